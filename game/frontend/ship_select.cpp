// The ship select (task 9) and the second-loop select (task 17). Each side walks its record
// through the states 0-8: ship choice, doll choice, then the launch, during which the waiting game
// task gets the choices (launch frame 57) and, once the ships have lifted off, the players start
// where the launch left them (frame 406). The countdown of each choice is two packed decimal
// digits and a leading digit, stepped every second frame from 599.
#include "game/frontend/select_screens.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/select_screen_data.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif
#include "game/frontend/screen_clears.hpp"
#include "game/menus/settings.hpp"
#if EMBER_EDITION
#include "game/edition/white_fade.hpp"
#include "game/menus/simulation_task.hpp"
#endif
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

// Player 1's record and player 2's lie back to back, which Side::other_rec relies on when it steps
// one record size up or down. records_setup zeroes both before either task works on them.
std::uint8_t g_ship_select_state[2 * SELECT_SIDE_RECORD_SIZE];
std::uint8_t g_select_doll_objects[2 * SELECT_DOLL_OBJECT_SIZE];
std::uint8_t g_select_join_closed;
std::uint16_t g_select_launch_music_started, g_select_ships_started;
// The pulse scales the base colours into the buffer and loads the buffer. The base itself is left
// alone, so rounding does not build up from frame to frame.
ArcadeColor g_select_pulse_base_palette[32], ship_select_palette_pulse_buffer[32];
std::uint8_t ship_select_palette_pulse_state;
std::int32_t round_select_done, single_loop_highlighted;
std::uint16_t round_select_delay, round_select_blink;

namespace {

constexpr std::uint16_t TASK_GAME = 10;
#if EMBER_EDITION
constexpr std::uint16_t TASK_SIMULATION = 21;
constexpr std::uint8_t GAME_MODE_SIMULATION = 2;
#endif
// Both tasks treat phase 0 as their set-up call. select_frame moves the phase from 1 to 2, and the
// task stops itself on its following call.
constexpr std::uint8_t PHASE_RUN = 1, PHASE_FINISH = 2;
// Marks a ship, style or doll byte of the task record as not chosen. It has to stay outside the
// doll cursors 0-2 and keep its top bit set, since join_select_object_spawn skips a side by that
// bit.
constexpr std::uint8_t NONE = 255;

// Task record bytes.
constexpr std::size_t T_DRAWN = 2, T_PHASE = 3, T_P2_STYLE = 4, T_P1_STYLE = 5, T_P2_DOLL = 6, T_P1_DOLL = 7,
                      T_P2_SHIP = 8, T_P1_SHIP = 9, T_APPLIED = 11;
// Side record fields.
constexpr std::size_t S_STATE = 0x00, S_ACTIVE = 0x01, S_SHIP = 0x02, S_DOLL = 0x04, S_DOLL_MOVED = 0x28,
                      S_DOLL_TIMER = 0x2A, S_ARRIVED = 0x2C, S_COUNTDOWN = 0x2E, S_DIVIDER = 0x30, S_TIME_UP = 0x31,
                      S_LAUNCH = 0x32, S_BANNER_HIDDEN = 0x34, S_FRAME_A = 0x36, S_FRAME_B = 0x38,
                      S_FRAME_A_SPEED = 0x3A, S_FRAME_B_SPEED = 0x3C, S_FRAME_SPRITE = 0x3E, S_DESCENT = 0x40,
                      S_SHAKE_COUNT = 0x42, S_SHAKE = 0x44, S_BANNER_46 = 0x46, S_BANNER_48 = 0x48, S_LIFT = 0x4A,
                      S_LIFT_SPEED = 0x4C, S_ZOOM_BANNER_A = 0x4E, S_ZOOM_BANNER_B = 0x50, S_DRAW_INDEX = 0x52,
                      S_FLASH = 0x54, S_START_LONG = 0x56, S_START_SHORT = 0x58, S_LAUNCHED = 0x5A,
                      S_DOLL_FRAME_SET = 0x5C, S_PARTNER_SEEN = 0x5E, S_SHIP_ZOOM = 0x60, S_BANNER_SHOWN = 0x64,
                      S_HIGHLIGHT = 0x66, S_ZOOM_RELOAD = 0x6A,
                      S_ZOOM_DIVIDER = 0x6B, S_ZOOM_DELAY = 0x6C;

// The player record's ship type and power style words.
constexpr std::size_t SHIP_TYPE_WORD = 0x58, POWER_STYLE_WORD = 0x5A;
// Packed decimal, one digit per nibble, so 0x0599 stands for 599. With a step on every second call
// it takes 599 steps to reach 000 and one more to raise time up, 1200 calls in all.
constexpr std::uint16_t COUNTDOWN_START = 0x0599;
// Short-axis distance the ship still has to travel when the launch starts. It falls by 38 per
// launch frame, so 6848 runs out in launch frame 181.
constexpr std::uint16_t DESCENT_START = 0x1AC0;
constexpr std::uint8_t SHOT_BUTTONS = 0x70;
constexpr std::uint16_t START_BUTTON = 0x8000;

// Turns ship cursor 0 or 1 into the ship type 0 or 2 stored in the task record.
constexpr std::array<std::uint8_t, 2> ship_select_ship_confirm_table_2 = {0, 2};
constexpr std::array<std::uint8_t, 3> doll_select_values = {2, 4, 6};
// The order in which a side looks for a free doll when the other side already holds one: player 1
// from the low end, player 2 from the high end. If player 2 holds doll 0, player 1 gets doll 1.
constexpr std::array<std::uint8_t, 4> doll_select_order_p1 = {0, 1, 2, 0};
constexpr std::array<std::uint8_t, 4> doll_select_order_p2 = {2, 1, 0, 0};

// The zoomed banners' speed-up, one step per launch frame from frame 240; 256 repeats at the end.
constexpr std::array<std::uint16_t, 123> select_side_draw_table = [] {
    std::array<std::uint16_t, 123> t{};
    struct Run {
        std::uint16_t value, count;
    };
    constexpr Run runs[] = {{32, 1},  {0, 1},   {32, 1},  {0, 1},   {64, 1},  {0, 12},  {64, 1},  {0, 6},  {64, 1},
                            {0, 6},   {64, 1},  {0, 5},   {64, 1},  {0, 4},   {64, 1},  {0, 3},   {64, 1}, {0, 3},
                            {64, 1},  {0, 2},   {64, 1},  {0, 2},   {64, 2},  {0, 1},   {64, 1},  {0, 1},  {64, 2},
                            {0, 1},   {64, 2},  {0, 1},   {64, 3},  {0, 1},   {64, 4},  {128, 1}, {64, 3}, {128, 1},
                            {64, 3},  {128, 1}, {64, 2},  {128, 1}, {64, 2},  {128, 1}, {64, 1},  {128, 1}, {64, 1},
                            {128, 6}, {192, 1}, {128, 3}, {192, 1}, {128, 3}, {192, 1}, {128, 2}, {192, 1}, {128, 2},
                            {192, 1}, {128, 1}, {192, 1}, {128, 1}, {192, 4}, {256, 1}};
    std::size_t n = 0;
    for (const Run& r : runs)
        for (std::uint16_t i = 0; i < r.count; ++i) t[n++] = r.value;
    // The run counts add up to 122, so the end mark lands in the last element, t[122]. The table
    // is built as a constant expression, so a run list that overfills it fails to compile instead
    // of writing past the end.
    t[n] = 0xFFFF;
    return t;
}();

// A view of one side for the length of a call: the task record with the choices, and the side's
// own record. It owns neither, and its setters are const because they write through the pointers.
// p1 has to agree with rec, or other_rec points outside the array. select_side_begin and
// records_setup pass a null task, so tb and set_tb must not be used there.
struct Side {
    std::uint8_t* task;
    std::uint8_t* rec;
    bool p1;

    std::uint16_t w(std::size_t off) const { return arcade_word_read(rec, off); }
    void set_w(std::size_t off, std::uint16_t v) const { arcade_word_write(rec, off, v); }
    std::uint8_t b(std::size_t off) const { return arcade_byte_read(rec, off); }
    void set_b(std::size_t off, std::uint8_t v) const { arcade_byte_write(rec, off, v); }
    std::uint8_t state() const { return b(S_STATE); }
    void set_state(std::uint8_t s) const { set_b(S_STATE, s); }
    std::uint8_t* other_rec() const { return p1 ? rec + SELECT_SIDE_RECORD_SIZE : rec - SELECT_SIDE_RECORD_SIZE; }
    std::uint16_t side_number() const { return p1 ? 0 : 1; }
    std::uint8_t tb(std::size_t off) const { return arcade_byte_read(task, off); }
    void set_tb(std::size_t off, std::uint8_t v) const { arcade_byte_write(task, off, v); }
};

std::uint8_t* side_record(int side) { return g_ship_select_state + side * SELECT_SIDE_RECORD_SIZE; }

// The side's pressed input through the pressed-input link of its choice record.
std::uint16_t pressed_of(const SelectInputRecord& record) {
    // The link holds an arcade address, which has to be decoded into a host pointer before the
    // call. The routine hands the button bits back in reg_d0's low word. The boot must have stored
    // the link before the first call.
    call_routine(reinterpret_cast<Routine>(
        pc_arcade_address_decode(arcade_long_read(record.data(), SELECT_PRESSED_LINK))));
    return reg_w(reg_d0);
}

void choice_draw(const Side& s, std::uint8_t state);
void palettes_load(std::initializer_list<std::uint16_t> numbers);
std::uint16_t text_row(bool p1);

// Passes its arguments in reg_a0 and reg_d0 to reg_d2, so a caller that needs those registers has
// to save them itself.
void print(const char* text, std::uint16_t column, std::uint16_t row, std::uint16_t attribute = 0) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = attribute;
    text_layer_print();
}

// Fourteen characters, the width of the coin prompt strings, so one print wipes a whole line of
// them.
constexpr const char* BLANK14 = "              ";
constexpr std::uint16_t PROMPT_P1_ROW = 40, PROMPT_P1_COLUMN = 5, PROMPT_P2_ROW = 14, PROMPT_P2_COLUMN = 9;

// Blanks the side's two prompt lines, the second one row number below the first. No palette is
// touched.
void select_side_palette_load(int side) {
    const std::uint16_t row = side == 0 ? PROMPT_P1_ROW : PROMPT_P2_ROW;
    const std::uint16_t column = side == 0 ? PROMPT_P1_COLUMN : PROMPT_P2_COLUMN;
    print(BLANK14, column, row);
    print(BLANK14, column, static_cast<std::uint16_t>(row - 1));
}

// One two-frame step of the packed decimal countdown; time up two frames after it shows 000.
void countdown_step(const Side& s) {
    std::uint8_t divider = static_cast<std::uint8_t>(s.b(S_DIVIDER) - 1);
    s.set_b(S_DIVIDER, divider);
    if (divider != 0) return;
    s.set_b(S_DIVIDER, 2);
    std::uint16_t value = s.w(S_COUNTDOWN);
    // Zero is caught before the borrow below, which needs a hundreds digit of at least 1. Time up
    // stays set until countdown_restart clears it for the next choice.
    if (value == 0) {
        s.set_b(S_TIME_UP, 1);
        return;
    }
    // The decimal borrow is done by hand, because a plain decrement would leave hex digits behind:
    // 0x0500 becomes 0x0499, 0x0590 becomes 0x0589 and 0x0599 becomes 0x0598.
    if ((value & 0xFF) == 0)
        value = static_cast<std::uint16_t>(((value >> 8) - 1) << 8 | 0x99);
    else if ((value & 0x0F) == 0)
        value = static_cast<std::uint16_t>(value - 0x10 + 9);
    else
        --value;
    s.set_w(S_COUNTDOWN, value);
}

void countdown_restart(const Side& s) {
    s.set_w(S_COUNTDOWN, COUNTDOWN_START);
    s.set_b(S_DIVIDER, 2);
    s.set_b(S_TIME_UP, 0);
}

// State 0 prepares the record for the ship choice. The loop sets five plate movers of 6 bytes: two
// for the ships at 0x0A and 0x10, three for the dolls from 0x16 on. The first one, which belongs
// to cursor 0, starts at its in position. The others start at the out position, from where they
// ease in when chosen.
void ship_select_ship_begin(const Side& s) {
    s.set_w(S_SHIP, 0);
    for (std::size_t mover = 0x0A; mover < 0x28; mover += 6) {
        s.set_w(mover, 96);
        s.set_w(mover + 2, 3072);
        const bool first = mover == 0x0A;
        s.set_w(mover + 4, s.p1 ? (first ? 0x1A00 : 0xE600) : (first ? 0x1E40 : 0x5200));
    }
    // Clears bytes 0x34 to 0x55, mostly the launch's progress. The range stops before the start
    // position at 0x56, which stays 0xFFFF until the ship is drawn, and before the banner and zoom
    // values that records_setup stored. Raw byte writes are enough because the value is zero.
    for (std::size_t off = S_BANNER_HIDDEN; off < 0x56; ++off) s.rec[off] = 0;
    s.set_w(S_DESCENT, DESCENT_START);
    countdown_restart(s);
    palettes_load({24, 25, 27, 26, 28, 29, 30, 12, 13, 14, 15});
    s.set_state(1);
    // The update step runs in this same frame. Dropping the pressed bits and marking the buttons
    // as already down keeps the press that brought the side in from confirming a ship at once.
    // Both sides' input is reset, not just this one's.
    g_input_p1_previous = g_input_p2_previous = 0xFFFF;
    g_input_p1_pressed = g_input_p2_pressed = 0;
}

// State 1. The cursor is held to 0 and 1: at either end it stops, or wraps round while
// ivory_crown_active() is true. The sound compares the cursor before and after, so a press against
// a stop is silent.
void ship_select_ship_update(const Side& s) {
    const std::uint16_t in = pressed_of(s.p1 ? figsel_data_1p : figsel_data_2p);
    std::int16_t cursor = static_cast<std::int16_t>(s.w(S_SHIP));
    const std::int16_t before = cursor;
    const bool wrap = ivory_crown_active();
    if (in & 0x04) {
        --cursor;
        if (cursor < 0) cursor = wrap ? 1 : 0;
    }
    if (in & 0x08) {
        ++cursor;
        if (cursor > 1) cursor = wrap ? 0 : 1;
    }
    if (cursor != before) sfx_cursor_move();
    s.set_w(S_SHIP, static_cast<std::uint16_t>(cursor));
    // Running out of time confirms whatever the cursor stands on, exactly as a shot button does.
    if (s.b(S_TIME_UP) != 0 || (in & SHOT_BUTTONS) != 0) {
        sfx_confirm();
        s.set_state(2);
        // Palette sets are numbered across both sides: player 1 uses 0 and 1, player 2 uses 2 and
        // 3. Player 2 with cursor 1 therefore gets set 3.
        if (s.p1)
            g_p1_ship_palette_set = cursor;
        else
            g_p2_ship_palette_set = cursor + 2;
    }
    choice_draw(s, 1);
}

// State 2, reached in the same frame as the confirming press. The palette set must already be
// stored by the update step, because ship_palettes_load reads it besides the side in reg_d0 and
// the cursor in reg_d1.
void ship_select_ship_confirm(const Side& s) {
    const std::uint16_t cursor = s.w(S_SHIP);
    s.set_tb(s.p1 ? T_P1_SHIP : T_P2_SHIP, ship_select_ship_confirm_table_2[cursor & 1]);
    reg_d0 = s.side_number();
    reg_d1 = cursor;
    ship_palettes_load();
    print(BLANK14, 8, text_row(s.p1));
    s.set_state(3);
}

// The other side's doll cursor, 255 while it holds none.
std::uint8_t other_doll(const Side& s) { return s.tb(s.p1 ? T_P2_DOLL : T_P1_DOLL); }

// State 3. Without a doll on the other side, player 1 starts on doll 0 and player 2 on doll 2.
// Otherwise the side's order table is walked to the first doll that is not taken: with player 1 on
// doll 2, player 2 starts on doll 1.
void doll_select_start(const Side& s) {
    const std::uint8_t other = other_doll(s);
    std::uint8_t cursor;
    if (other == NONE) {
        cursor = s.p1 ? 0 : 2;
    } else {
        const auto& order = s.p1 ? doll_select_order_p1 : doll_select_order_p2;
        cursor = order[3];
        for (int i = 0; i < 3; ++i)
            if (order[i] != other) {
                cursor = order[i];
                break;
            }
    }
    s.set_w(S_DOLL, cursor);
    // Claims the doll in the task record straight away, so the other side's search and cursor skip
    // it from that side's next pass on.
    s.set_tb(s.p1 ? T_P1_DOLL : T_P2_DOLL, cursor);
    // Restores easing speed and threshold of the three doll plates. Their positions stay as they
    // are, so a plate continues from where it stands.
    for (std::size_t mover = 0x16; mover < 0x28; mover += 6) {
        s.set_w(mover, 96);
        s.set_w(mover + 2, 3072);
    }
    s.set_w(S_DOLL_TIMER, 180);
    countdown_restart(s);
    s.set_state(4);
}

// State 4. The doll held by the other side is stepped over; 255 matches no cursor, so a lone
// player can reach all three. At least two dolls are open to a side, so a press moves the cursor
// and the sound needs no comparison.
void doll_select_input(const Side& s) {
    const std::uint16_t in = pressed_of(s.p1 ? doll_select_p1 : doll_select_p2);
    const std::uint8_t other = other_doll(s);
    std::int16_t cursor = static_cast<std::int16_t>(s.w(S_DOLL));
    if (in & 0x04) {
        sfx_cursor_move();
        s.set_w(S_DOLL_MOVED, 1);
        // The loop ends because one doll at most is blocked. With the other side on doll 1, a step
        // down from 2 goes to 1, is refused, and ends on 0.
        do {
            if (--cursor < 0) cursor = 2;
        } while (cursor == other);
    }
    if (in & 0x08) {
        sfx_cursor_move();
        s.set_w(S_DOLL_MOVED, 1);
        do {
            // Wrapping past doll 2 goes to 0, or straight to 1 when the other side holds doll 0.
            if (++cursor > 2) cursor = other == 0 ? 1 : 0;
        } while (cursor == other);
    }
    s.set_w(S_DOLL, static_cast<std::uint16_t>(cursor));
    s.set_tb(s.p1 ? T_P1_DOLL : T_P2_DOLL, static_cast<std::uint8_t>(cursor));
    if (s.b(S_TIME_UP) != 0 || (in & SHOT_BUTTONS) != 0) {
        sfx_confirm();
        s.set_state(5);
        // The launch keeps drawing the countdown digits in the first loop, so they are set to 000
        // here rather than left at the time of the press.
        s.set_w(S_COUNTDOWN, 0);
    }
    choice_draw(s, 4);
}

// State 5 stores the power style: cursor 1 gives style 4. In the second loop the style already
// came from the player's record in select_step2_task_begin, and the cursor must not overwrite it.
void doll_select_confirm(const Side& s) {
    if (g_loop == 0) s.set_tb(s.p1 ? T_P1_STYLE : T_P2_STYLE, doll_select_values[s.w(S_DOLL) % 3]);
    print("           ", 8, text_row(s.p1));
    s.set_state(6);
}

void panel_message_4(std::uint16_t side) {
    reg_d0 = side;
    player_panel_show_unless_step_4();
}

// State 6 clears the prompts and zeroes the launch counters before state 7 begins to count. The
// other side's panel is switched here if that side does not play or this is the second loop. A
// partner still choosing keeps its panel until select_side_draw sees it arrive in state 7.
void select_palettes_load_both(const Side& s) {
    select_side_palette_load(0);
    select_side_palette_load(1);
    if (g_loop == 0) voice_ok();
    s.set_state(7);
    s.set_w(S_LAUNCH, 0);
    s.set_w(S_LAUNCHED, 0);
    s.set_w(S_PARTNER_SEEN, 0);
    s.set_w(S_SHIP_ZOOM, 0);
    panel_message_4(s.side_number());
    if (g_loop != 0 || arcade_byte_read(s.other_rec(), S_ACTIVE) == 0)
        panel_message_4(static_cast<std::uint16_t>(1 - s.side_number()));
}

// The ship's position as drawn: where the player starts once the lift ends.
void ship_position_store(const Side& s) {
    // Positions are in 1/64 pixel. Player 1 starts at 5312 - 6848 = -1536, 24 pixels below zero,
    // and settles at 5312; player 2 comes from 15808 down to 8960. Negative values are stored as
    // their low 16 bits and must be taken as signed again.
    const auto lift = static_cast<std::int16_t>(s.w(S_LIFT));
    const auto descent = static_cast<std::int16_t>(s.w(S_DESCENT));
    const auto shake = static_cast<std::int16_t>(s.w(S_SHAKE));
    s.set_w(S_START_LONG, static_cast<std::uint16_t>(0x3600 - lift));
    s.set_w(S_START_SHORT, static_cast<std::uint16_t>(s.p1 ? 5312 - descent - shake : descent + shake + 8960));
}

// Hands the choices to the game in registers; a side that does not play passes 255. The palette
// sets are saved and put back so that they hold the select's values after ship_select_apply,
// whatever that call does to them. reg_a5 is set again because the spawn reads the styles from the
// task record through it.
void choices_apply(const Side& s) {
    palettes_load({26});
    const std::int32_t p1_set = g_p1_ship_palette_set, p2_set = g_p2_ship_palette_set;
    reg_d0 = s.tb(T_P1_SHIP);
    reg_d1 = s.tb(T_P1_STYLE);
    reg_d2 = s.tb(T_P2_SHIP);
    reg_d3 = s.tb(T_P2_STYLE);
    reg_d4 = 0;
    ship_select_apply();
    g_p1_ship_palette_set = p1_set;
    g_p2_ship_palette_set = p2_set;
    reg_a5 = s.task;
    join_select_object_spawn();
}

// The update finds the task through reg_a5 and the side through reg_d7, where 1 means player 1,
// the reverse of side_number().
void doll_objects_update(const Side& s) {
    reg_a5 = s.task;
    reg_d7 = s.p1 ? 1 : 0;
    join_select_objects_update();
}

// Long axis in the high half, short axis in the low half. A side that was never drawn still holds
// 0xFFFF in both.
std::uint32_t start_pair(const std::uint8_t* rec) {
    return static_cast<std::uint32_t>(arcade_word_read(rec, S_START_LONG)) << 16 | arcade_word_read(rec, S_START_SHORT);
}

// Drawing.

void palette_load(std::uint16_t number, const ArcadeColor* colours) {
    reg_d0 = number;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(colours));
    sprite_palette_load();
}

void palettes_load(std::initializer_list<std::uint16_t> numbers) {
    for (const std::uint16_t n : numbers) palette_load(n, select_screen_art.palette.data());
}

// Each half is cut to 16 bits before joining, so a negative short-axis position cannot spill into
// the long-axis half.
std::uint32_t pair(std::int32_t long_axis, std::int32_t short_axis) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(long_axis)) << 16 |
           static_cast<std::uint16_t>(short_axis);
}

constexpr std::uint32_t NATURAL_ZOOM = 0x80008000u, DIGIT_ZOOM = 0x80005000u;

// One sprite through a queue adder; the select's own registers are kept.
void put(void (*adder)(), std::uint32_t at, std::uint16_t code, std::uint16_t size, std::uint16_t attribute,
         std::uint32_t zoom = NATURAL_ZOOM) {
    // The snapshot is taken before the arguments go into the registers and restored after the
    // adder, so drawing can be placed anywhere without upsetting register values in use.
    const RegisterImage kept;
    reg_d1 = at;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = attribute;
    reg_d6 = zoom;
    adder();
    kept.restore();
}

// The zoom pair of entry `index` (0-31) of the ship's zoom table: 16 pairs from 0xF800 down to
// 0x8000, then the same rising.
std::uint32_t ship_zoom_pair(unsigned index) {
    // Index 0 gives step 15 and 0xF800, index 15 gives 0x8000, index 16 gives 0x8000 again and
    // index 31 gives 0xF800. The ship uses the first half and the zoomed banners the second, so
    // the two change in opposite directions as the same counter grows.
    const unsigned step = index < 16 ? 15 - index : index - 16;
    const std::uint32_t z = 0x8000u + 0x0800u * step;
    return z << 16 | z;
}

// The long-axis position of the side's text row, from its ship choice record.
std::uint16_t text_row_long(bool p1) { return (p1 ? figsel_data_1p : figsel_data_2p)[SELECT_TEXT_ROW_LONG / 2]; }
// A text row is 512 units, 8 pixels, of the long axis, with the text 8 rows further on. Player 1's
// 0x5000 gives 40 + 8 = 48 and player 2's 0x1C00 gives 14 + 8 = 22.
std::uint16_t text_row(bool p1) { return static_cast<std::uint16_t>(text_row_long(p1) / 512 + 8); }

// Player 1's pieces leave towards larger long-axis values and player 2's towards smaller ones, so
// one positive distance serves both.
std::int32_t away(const Side& s, std::int32_t by) { return s.p1 ? by : -by; }

// Draws two banners, each as a left and right half that part from the centre of the short axis as
// the offsets grow. The shown flag drops in launch frame 170, which ends them; the hidden flag
// follows in frame 240.
void select_panel_piece_0_draw(const Side& s) {
    if (s.w(S_BANNER_SHOWN) == 0 || s.b(S_BANNER_HIDDEN) != 0) return;
    namespace l = select_layout;
    const std::int32_t row = text_row_long(s.p1);
    const std::int32_t outer = s.w(S_BANNER_46), inner = s.w(S_BANNER_48);
    put(sprite_draw_layer5_keep, pair(row + l::BANNER_OUTER, l::CENTRE_SHORT - outer), 2766, 3192, 19);
    put(sprite_draw_layer5_keep, pair(row + l::BANNER_OUTER, l::CENTRE_SHORT + outer), 2767, 3192, 19);
    put(sprite_draw_layer5_keep, pair(row - l::BANNER_INNER, l::CENTRE_SHORT - inner), 2779, 5712, 20);
    put(sprite_draw_layer5_keep, pair(row - l::BANNER_INNER, l::CENTRE_SHORT + inner), 2780, 5712, 20);
}

// Draws four corner pieces around the centre: pieces 0 and 1 on the lower long-axis side, 2 and 3
// on the upper, with even pieces on the lower short-axis side. The two offsets push the corners
// apart during the launch, and the shared zoom counter scales them.
void select_panel_piece_1_draw(const Side& s) {
    namespace l = select_layout;
    const std::uint32_t zoom = ship_zoom_pair(16 + s.w(S_SHIP_ZOOM) / 4);
    const std::int32_t row = text_row_long(s.p1);
    const std::int32_t along = s.w(S_ZOOM_BANNER_A), across = s.w(S_ZOOM_BANNER_B);
    for (int i = 0; i < 4; ++i) {
        const std::int32_t dl = i < 2 ? -1 : 1, ds = i % 2 == 0 ? -1 : 1;
        put(sprite_draw_layer1_zoom_keep,
            pair(row + dl * (l::BANNER_OUTER + along), l::CENTRE_SHORT + ds * (l::BANNER_OUTER + across)),
            static_cast<std::uint16_t>(2768 + i), 3192, 16, zoom);
    }
}

// Bit 0 of the drawn byte is cleared at the start of select_frame. With two sides in play, the
// first one to draw in a frame puts the banners up and the second skips them.
void banners_draw_once(const Side& s) {
    const std::uint8_t drawn = s.tb(T_DRAWN);
    if ((drawn & 1) != 0) return;
    s.set_tb(T_DRAWN, static_cast<std::uint8_t>(drawn | 1));
    select_panel_piece_0_draw(s);
    select_panel_piece_1_draw(s);
}

// Uses bit 1 of the drawn byte in the same way. The two copies of the sprite move apart around
// FRAME_LONG by the same slide, so at slide 0 they share one place.
void select_panel_piece_4_draw(const Side& s) {
    const std::uint8_t drawn = s.tb(T_DRAWN);
    if ((drawn & 2) != 0) return;
    s.set_tb(T_DRAWN, static_cast<std::uint8_t>(drawn | 2));
    const std::int32_t slide = s.w(S_FRAME_SPRITE);
    put(sprite_draw_layer5_keep, pair(select_layout::FRAME_LONG + slide, 0), 2764, 14560, 21);
    put(sprite_draw_layer5_keep, pair(select_layout::FRAME_LONG - slide, 0), 2764, 14560, 21 | 0x6000);
}

// The launch's ship with its flash and flame, where the players will start.
void select_panel_piece_3_draw(const Side& s) {
    const auto lift = static_cast<std::int16_t>(s.w(S_LIFT));
    const auto descent = static_cast<std::int16_t>(s.w(S_DESCENT));
    const auto shake = static_cast<std::int16_t>(s.w(S_SHAKE));
    // These are the same formulas as in ship_position_store. They have to change together, or the
    // players would start somewhere other than where the ship was last seen.
    const std::int32_t at_long = 0x3600 - lift;
    const std::int32_t at_short = s.p1 ? 5312 - descent - shake : descent + shake + 8960;
    const unsigned cursor = s.w(S_SHIP) & 1;
    const std::uint16_t side = s.side_number();
    put(sprite_draw_layer1_zoom_keep, pair(at_long, at_short), select_screen_art.ship_codes[side][cursor], 1568, side,
        ship_zoom_pair(s.w(S_SHIP_ZOOM) / 4));
    // The flash is put up on odd frames only once the lift has begun to slow down, and switches
    // between its two codes every second frame.
    if (g_frame_mod2 != 0 && s.w(S_FLASH) != 0)
        put(sprite_draw_layer5_keep, pair(at_long, at_short),
            select_screen_art.flash_codes[cursor][(g_frame_mod4 >> 1) & 1], 1568, 26);
    put(sprite_draw_layer1_zoom_keep, pair(at_long + select_layout::FLAME_BEHIND, at_short), 2765, 5736,
        s.p1 ? 17 : 81, ship_zoom_pair(s.w(S_SHIP_ZOOM) / 4));
}

// Plate movers: {speed, closeness threshold, position}.
constexpr std::size_t MOVER_SPEED = 0, MOVER_THRESHOLD = 2, MOVER_POSITION = 4;
constexpr std::uint16_t PLATE_SPEED = 96, PLATE_THRESHOLD = 3072;
// Offsets into the side record. They must match the offsets that the set-up loops of
// ship_select_ship_begin and doll_select_start walk through.
constexpr std::size_t SHIP_PLATE_MOVERS[2] = {0x0A, 0x10};
constexpr std::size_t DOLL_PLATE_MOVERS[3] = {0x16, 0x1C, 0x22};

std::int16_t plate_in(const Side& s) { return s.p1 ? 0x1A00 : 0x1E40; }
// The cast matters for player 1: 0xE600 has to become -6656 before it is compared with a signed
// position.
std::int16_t plate_out(const Side& s) { return static_cast<std::int16_t>(s.p1 ? 0xE600 : 0x5200); }

// Eases a plate to its in position: speed / 256 of the distance a frame, within the closeness
// threshold half of it, and it stands there once less than a pixel away. True once there.
bool select_piece_move(const Side& s, std::size_t mover) {
    // Traced for player 1 from -6656 to 6656: the distance 13312 is beyond the threshold, so the
    // first step is 13312 * 96 / 256 = 4992. Once the distance is under 3072 it is halved per
    // frame, and a distance below 64 is taken in one step. The plate stands still after 11 frames.
    const auto at = static_cast<std::int16_t>(s.w(mover + MOVER_POSITION));
    const std::int32_t distance = plate_in(s) - at;
    std::int32_t step;
    if (distance > -64 && distance < 64)
        step = distance;
    else if (distance > -static_cast<std::int32_t>(s.w(mover + MOVER_THRESHOLD)) &&
             distance < s.w(mover + MOVER_THRESHOLD))
        step = distance / 2;
    else
        step = distance * s.w(mover + MOVER_SPEED) / 256;
    s.set_w(mover + MOVER_POSITION, static_cast<std::uint16_t>(at + step));
    return at + step == plate_in(s);
}

// Slides a plate towards its out position; false once it has passed it.
bool plate_slide_out(const Side& s, std::size_t mover) {
    // A plate moves 0x600, 24 pixels, per frame. Player 1's goes from 6656 to -7168 in nine frames
    // and is reported as gone in the ninth. Being past the end, it is then left where it is, so
    // the position cannot run on and overflow.
    s.set_w(mover + MOVER_SPEED, PLATE_SPEED);
    s.set_w(mover + MOVER_THRESHOLD, PLATE_THRESHOLD);
    const auto at = static_cast<std::int16_t>(s.w(mover + MOVER_POSITION));
    const bool past = s.p1 ? at < plate_out(s) : at > plate_out(s);
    if (past) return false;
    const auto moved = static_cast<std::int16_t>(at + (s.p1 ? -0x600 : 0x600));
    s.set_w(mover + MOVER_POSITION, static_cast<std::uint16_t>(moved));
    return s.p1 ? moved >= plate_out(s) : moved <= plate_out(s);
}

// The plate's long-axis place includes S_FRAME_A, so during the launch it leaves together with the
// divider frame. A ship plate is a fixed sprite plus a second one that cycles through four codes;
// a doll plate is a single sprite.
void plate_draw(const Side& s, std::size_t mover, unsigned choice, bool ship) {
    const std::int32_t at_long = text_row_long(s.p1) - select_layout::PLATE_BELOW_ROW + away(s, s.w(S_FRAME_A));
    const std::uint32_t at = pair(at_long, static_cast<std::int16_t>(s.w(mover + MOVER_POSITION)));
    const std::uint16_t frame = g_game_frame & 3;
    if (ship) {
        if (choice == 1) {
            put(sprite_draw_layer5_keep, at, s.p1 ? 0x0ADE : 0x0AE0, 6864, 5);
            put(sprite_draw_layer5_keep, at, static_cast<std::uint16_t>((s.p1 ? 0x0AE5 : 0x0AED) + frame), 1664, 7);
        } else {
            put(sprite_draw_layer5_keep, at, s.p1 ? 0x0ADD : 0x0ADF, 6864, 6);
            put(sprite_draw_layer5_keep, at, static_cast<std::uint16_t>((s.p1 ? 0x0AE1 : 0x0AE9) + frame), 1152, 8);
        }
        return;
    }
    constexpr std::uint16_t codes_p1[3] = {0x0AF5, 0x0AF3, 0x0AF1}, codes_p2[3] = {0x0AF6, 0x0AF4, 0x0AF2};
    constexpr std::uint16_t priorities[3] = {24, 25, 27};
    put(sprite_draw_layer5_keep, at, (s.p1 ? codes_p1 : codes_p2)[choice], 6864, priorities[choice]);
}

// Moves the plates as well as drawing them: the chosen one eases in while the rest slide out. Any
// state other than 1 means the doll plates, so the launch's 7 does too. In the second loop the
// doll plates still move but are not drawn.
void select_panel_piece_5_draw(const Side& s, std::uint8_t state) {
    const bool ship = state == 1;
    const unsigned count = ship ? 2 : 3;
    const unsigned current = ship ? s.w(S_SHIP) & 1 : s.w(S_DOLL) % 3;
    for (unsigned choice = 0; choice < count; ++choice) {
        const std::size_t mover = ship ? SHIP_PLATE_MOVERS[choice] : DOLL_PLATE_MOVERS[choice];
        bool shown;
        if (choice == current) {
            // Tells the doll picture and the highlight, drawn later in the same frame, that the
            // chosen plate stands in place.
            s.set_w(S_ARRIVED, select_piece_move(s, mover) ? 1 : 0);
            shown = true;
        } else {
            shown = plate_slide_out(s, mover);
        }
        if (shown && (ship || g_loop == 0)) plate_draw(s, mover, choice, ship);
    }
}

// The doll picture of the doll cursor, its name and its text sprites.
void select_panel_piece_6_draw(const Side& s) {
    // A cursor move starts the picture at frame set 4 with a full 180 frames. After that the sets
    // follow as 8, 0, 4 and so on. Until the plate has arrived, set 0 is shown and the timer
    // waits.
    if (s.w(S_DOLL_MOVED) != 0) {
        s.set_w(S_DOLL_MOVED, 0);
        s.set_w(S_DOLL_TIMER, 180);
        s.set_w(S_DOLL_FRAME_SET, 4);
    }
    std::uint16_t set = 0;
    if (s.w(S_ARRIVED) != 0) {
        const std::uint16_t timer = static_cast<std::uint16_t>(s.w(S_DOLL_TIMER) - 1);
        s.set_w(S_DOLL_TIMER, timer);
        if (timer == 0) {
            s.set_w(S_DOLL_TIMER, 180);
            s.set_w(S_DOLL_FRAME_SET, static_cast<std::uint16_t>((s.w(S_DOLL_FRAME_SET) + 4) % 12));
        }
        set = s.w(S_DOLL_FRAME_SET);
    }
    const unsigned doll = s.w(S_DOLL) % 3;
    // Set 4 is the animated one: it shows pictures 4 to 7, changing every fourth frame. Sets 0 and
    // 8 show one picture each.
    const unsigned frame = set + (set == 4 ? (g_game_frame >> 2) & 3 : 0);
    const std::int32_t at_long = text_row_long(s.p1) - select_layout::PICTURE_BELOW_ROW;
    const std::uint32_t at = pair(at_long, select_layout::CENTRE_SHORT);
    put(sprite_draw_layer5_keep, at, select_screen_art.doll_pictures[doll][frame % 12], 6864, 28);
    if (g_frame_mod2 != 0) put(sprite_draw_layer5_keep, at, select_screen_art.doll_names[doll], 6864, 28);
    // The high half of an entry moves the sprite along the long axis and the low half is its code,
    // so both are taken from one long. A zero entry ends the list early.
    for (const std::uint32_t entry : select_screen_art.doll_texts[doll]) {
        if (entry == 0) break;
        const std::uint16_t code = static_cast<std::uint16_t>((entry & 0xFFFF) + (g_game_frame & 3));
        put(sprite_draw_layer5_keep, at + (entry & 0xFFFF0000u), code, 6864, 18);
    }
}

// The divider frame: each side's pass draws the other side's half, both halves when the other
// side does not play.
void select_other_side_piece_draw(const Side& s) {
    if (g_loop != 0) return;
    // Both halves move by this side's own frame offsets, even the one that belongs to the other
    // side's row. One part slides along the long axis and the other along the short axis.
    const auto half = [&](bool p1_half) {
        const std::int32_t row = text_row_long(p1_half);
        const std::int32_t dir = p1_half ? 1 : -1;
        const std::uint16_t priority = p1_half ? 118 : 22;
        put(sprite_draw_layer5_keep, pair(row + dir * s.w(S_FRAME_A), 0), 2776, 5856, priority);
        put(sprite_draw_layer5_keep, pair(row, select_layout::CENTRE_SHORT + dir * s.w(S_FRAME_B)),
            p1_half ? 2778 : 2777, 2624, priority);
    };
    half(!s.p1);
    if (arcade_byte_read(s.other_rec(), S_ACTIVE) == 0) half(s.p1);
}

// Draws the selection marks and the countdown. The marks belong to the choice states; the launch
// passes 7 and gets the countdown alone, which is absent in the second loop.
void select_panel_piece_9_draw(const Side& s, std::uint8_t state) {
    namespace l = select_layout;
    const std::int32_t row = text_row_long(s.p1);
    const std::int32_t plate_long = row - l::PLATE_BELOW_ROW;
    if (state <= 6) {
        const bool ship = state <= 2;
        if (g_frame_mod2 != 0)
            put(sprite_draw_layer5_keep, pair(plate_long + 0x0400, plate_in(s)), ship ? 2717 : 2718, 1112, 18);
        if (s.w(S_ARRIVED) != 0) {
            // The index runs from 0 to 44 in steps of 4 and then restarts, so index / 4 visits the
            // 12 highlight codes, one per frame.
            const std::uint16_t index = s.w(S_HIGHLIGHT);
            put(sprite_draw_layer5_keep, pair(plate_long, plate_in(s)), select_screen_art.highlight_codes[index / 4 % 12],
                3616, s.p1 ? 23 : 119);
            s.set_w(S_HIGHLIGHT, static_cast<std::uint16_t>(index >= 44 ? 0 : index + 4));
        }
        // An arrow is hidden when the ship cursor cannot move that way. The doll choice wraps, and
        // so does the ship choice while ivory_crown_active() is true, so both arrows stay there.
        const bool hide_first = !ivory_crown_active() && state == 1 && s.w(S_SHIP) == 0;
        const bool hide_second = !ivory_crown_active() && state == 1 && s.w(S_SHIP) == 1;
        if (!hide_first)
            put(sprite_draw_layer5_keep, pair(plate_long, plate_in(s) - l::CURSOR_SHORT_STEP * 2),
                select_screen_art.arrow_codes[0], 1584, 18);
        if (!hide_second)
            put(sprite_draw_layer5_keep, pair(plate_long, plate_in(s) + l::CURSOR_SHORT_STEP * 2),
                select_screen_art.arrow_codes[1], 1584, 18);
    }
    if (g_loop != 0) return;
    const std::uint16_t count = s.w(S_COUNTDOWN);
    put(sprite_draw_layer5_keep, pair(row, l::COUNTDOWN_SHORT - 2 * l::DIGIT_STEP), select_screen_art.countdown_label,
        536, 18);
    // The middle digit is drawn first, then the hundreds and units on either side. For 0x0598 the
    // digits are 9, 5 and 8. The modulo keeps the index within the ten codes.
    put(sprite_draw_layer5_zoom_keep, pair(row, l::COUNTDOWN_SHORT), select_screen_art.digit_codes[((count >> 4) & 0xF) % 10],
        2072, 18, DIGIT_ZOOM);
    put(sprite_draw_layer5_zoom_keep, pair(row, l::COUNTDOWN_SHORT - l::DIGIT_STEP),
        select_screen_art.digit_codes[(count >> 8) % 10], 1552, 18, DIGIT_ZOOM);
    put(sprite_draw_layer5_zoom_keep, pair(row, l::COUNTDOWN_SHORT + l::DIGIT_STEP),
        select_screen_art.digit_codes[(count & 0xF) % 10], 1552, 18, DIGIT_ZOOM);
}

// The pieces of the choice states 1 and 4, drawn after the state's input (`state` is the state
// the frame's input ran in, even when it confirmed).
void choice_draw(const Side& s, std::uint8_t state) {
    // Piece 5 has to come before pieces 6 and 9, because it updates the arrival flag that they
    // test.
    banners_draw_once(s);
    select_panel_piece_4_draw(s);
    select_panel_piece_5_draw(s, state);
    if (state == 4) select_panel_piece_6_draw(s);
    select_other_side_piece_draw(s);
    select_panel_piece_9_draw(s, state);
}

// The pieces of the launch.
void launch_draw(const Side& s) {
    banners_draw_once(s);
    select_panel_piece_3_draw(s);
    select_panel_piece_4_draw(s);
    select_panel_piece_5_draw(s, 7);
    select_other_side_piece_draw(s);
    select_panel_piece_9_draw(s, 7);
}

// State 7, one frame of the launch. A side whose partner is still choosing draws its ship and
// stores the position, but its launch counter stands still, so nothing below begins until both are
// in state 7. The doll objects are stepped before that test, and so run during the wait as well.
void select_side_draw(const Side& s) {
    doll_objects_update(s);
    std::uint8_t* other = s.other_rec();
    const std::uint16_t other_side = static_cast<std::uint16_t>(1 - s.side_number());
    if (g_loop != 0) {
        panel_message_4(other_side);
    } else if (arcade_byte_read(other, S_ACTIVE) != 0) {
        if (arcade_byte_read(other, S_STATE) != 7) {
            launch_draw(s);
            ship_position_store(s);
            return;
        }
        if (s.w(S_PARTNER_SEEN) == 0) {
            s.set_w(S_PARTNER_SEEN, 1);
            panel_message_4(other_side);
        }
    }
    // The flag is shared by the two sides, so the music starts with the first one to count a
    // launch frame.
    if (g_select_launch_music_started == 0) {
        g_select_launch_music_started = 1;
        music_play_bgm2();
    }
    const std::uint16_t count = static_cast<std::uint16_t>(s.w(S_LAUNCH) + 1);
    s.set_w(S_LAUNCH, count);

    // The speed grows by 9 per frame and is added to the offset, so after n frames it is 9 * n *
    // (n + 1) / 2. It passes 0x3800 in frame 56 with 14364 and then stops. The second offset grows
    // by 4 in the same way and stops in frame 60.
    if (s.w(S_FRAME_A) <= 0x37FF) {
        s.set_w(S_FRAME_A_SPEED, static_cast<std::uint16_t>(s.w(S_FRAME_A_SPEED) + 9));
        s.set_w(S_FRAME_A, static_cast<std::uint16_t>(s.w(S_FRAME_A) + s.w(S_FRAME_A_SPEED)));
    }
    if (s.w(S_FRAME_B) <= 0x1BFF) {
        s.set_w(S_FRAME_B_SPEED, static_cast<std::uint16_t>(s.w(S_FRAME_B_SPEED) + 4));
        s.set_w(S_FRAME_B, static_cast<std::uint16_t>(s.w(S_FRAME_B) + s.w(S_FRAME_B_SPEED)));
    }
    if (s.w(S_FRAME_SPRITE) <= 0x6FFF) s.set_w(S_FRAME_SPRITE, static_cast<std::uint16_t>(s.w(S_FRAME_SPRITE) + 0x200));

    // Banners, then the hand-off of the choices in the first frame the outer banner moves.
    if (static_cast<std::int16_t>(s.w(S_DESCENT)) <= 0x14BF && s.w(S_BANNER_48) <= 0x37FF)
        s.set_w(S_BANNER_48, static_cast<std::uint16_t>(s.w(S_BANNER_48) + 51));
    // The inner banner starts once the descent is down to 5311 or less. After 41 steps it is 5290,
    // so the banner first moves in frame 42. Sixteen moves of 51 make 816 in frame 57, the first
    // value above 767. The applied bit in the task record then lets the choices through once,
    // whichever side gets there first.
    if (s.w(S_BANNER_48) > 0x2FF && s.w(S_BANNER_46) <= 0x6FFF) {
        s.set_w(S_BANNER_46, static_cast<std::uint16_t>(s.w(S_BANNER_46) + 51));
        if ((s.tb(T_APPLIED) & 1) == 0) {
            s.set_tb(T_APPLIED, static_cast<std::uint8_t>(s.tb(T_APPLIED) | 1));
            choices_apply(s);
        }
    }
    // Runs before the descent, so the count of 3 set on landing takes effect a frame later: two
    // frames with the ship moved by 64, one pixel, and then a frame that puts it back to 0.
    if (s.w(S_SHAKE_COUNT) != 0) {
        const std::uint16_t left = static_cast<std::uint16_t>(s.w(S_SHAKE_COUNT) - 1);
        s.set_w(S_SHAKE_COUNT, left);
        s.set_w(S_SHAKE, left == 0 ? 0 : 64);
    }
    if (s.w(S_DESCENT) != 0) {
        const auto descent = static_cast<std::int16_t>(s.w(S_DESCENT) - 38);
        // The last step overshoots, from 8 to -30, and is held at 0. That also makes the landing
        // happen once, because the enclosing test skips a descent of 0.
        if (descent <= 0) {
            if (g_pad_vib_enabled) {
                (s.p1 ? g_pad_vib_state_p1 : g_pad_vib_state_p2) = 1;
                (s.p1 ? g_pad_vib_power_p1 : g_pad_vib_power_p2) = 160;
                (s.p1 ? g_pad_vib_timer_p1 : g_pad_vib_timer_p2) = 20;
            }
            s.set_w(S_DESCENT, 0);
            s.set_w(S_SHAKE_COUNT, 3);
        } else {
            s.set_w(S_DESCENT, static_cast<std::uint16_t>(descent));
        }
    }

    // The lift gains 1 unit of speed per frame from frame 240. In frame 350 it is 6216 at speed
    // 111, above 0x17FF. From there the speed drops by 2 per frame and reaches 0 in frame 406,
    // where the ships are handed over.
    if (count > 239) {
        s.set_b(S_BANNER_HIDDEN, 1);
        auto lift = static_cast<std::int16_t>(s.w(S_LIFT));
        auto speed = static_cast<std::int16_t>(s.w(S_LIFT_SPEED));
        if (lift <= 0x17FF) {
            if (speed <= 127) ++speed;
            lift = static_cast<std::int16_t>(lift + speed);
        } else if (s.w(S_LAUNCHED) != 0) {
            // Ends both records together, a frame after the hand-over. The other side may be a
            // launch frame behind, and select_frame waits until each active side is in state 8.
            arcade_byte_write(side_record(0), S_STATE, 8);
            arcade_byte_write(side_record(1), S_STATE, 8);
        } else {
            s.set_w(S_FLASH, 1);
            if (speed != 0) {
                lift = static_cast<std::int16_t>(lift + speed);
                speed = static_cast<std::int16_t>(speed - 2);
                if (speed <= 0) {
                    speed = 0;
                    s.set_w(S_LAUNCHED, 1);
                    // Both sides reach this point, but the game takes both start positions in one
                    // call, hence the shared flag. The positions are those stored at the end of
                    // the previous frame.
                    if (g_select_ships_started == 0) {
                        g_select_ships_started = 1;
                        reg_d0 = start_pair(side_record(0));
                        reg_d1 = start_pair(side_record(1));
                        game_ships_start();
                    }
                }
            }
        }
        s.set_w(S_LIFT, static_cast<std::uint16_t>(lift));
        s.set_w(S_LIFT_SPEED, static_cast<std::uint16_t>(speed));
    }
    if (count >= 170) s.set_w(S_BANNER_SHOWN, 0);

    // The delay of 320 launch frames runs first. Then the zoom counter rises by 4 every third
    // frame, as the reload is 2, and goes from 4 in frame 320 to 60 in frame 362. The cap at 60
    // keeps index / 4 within half of the zoom table.
    if (s.w(S_ZOOM_DELAY) != 0) {
        s.set_w(S_ZOOM_DELAY, static_cast<std::uint16_t>(s.w(S_ZOOM_DELAY) - 1));
        if (s.w(S_ZOOM_DELAY) == 0) {
            if (s.w(S_SHIP_ZOOM) < 60) s.set_w(S_SHIP_ZOOM, static_cast<std::uint16_t>(s.w(S_SHIP_ZOOM) + 4));
            s.set_b(S_ZOOM_DIVIDER, s.b(S_ZOOM_RELOAD));
        }
    } else if (s.b(S_ZOOM_DIVIDER) == 0) {
        if (s.w(S_SHIP_ZOOM) < 60) s.set_w(S_SHIP_ZOOM, static_cast<std::uint16_t>(s.w(S_SHIP_ZOOM) + 4));
        s.set_b(S_ZOOM_DIVIDER, s.b(S_ZOOM_RELOAD));
    } else {
        s.set_b(S_ZOOM_DIVIDER, static_cast<std::uint8_t>(s.b(S_ZOOM_DIVIDER) - 1));
    }

    if (count > 239) {
        // The index counts in bytes, two per entry. At the end mark it stays put and the entry
        // before it, 256, is used again, so the banners keep their top speed. The short axis takes
        // half of the step.
        std::uint16_t index = s.w(S_DRAW_INDEX);
        std::uint16_t step = select_side_draw_table[index / 2];
        if (step == 0xFFFF) {
            step = select_side_draw_table[index / 2 - 1];
        } else {
            s.set_w(S_DRAW_INDEX, static_cast<std::uint16_t>(index + 2));
        }
        if (s.w(S_ZOOM_BANNER_A) <= 0x37FF)
            s.set_w(S_ZOOM_BANNER_A, static_cast<std::uint16_t>(s.w(S_ZOOM_BANNER_A) + step));
        if (s.w(S_ZOOM_BANNER_B) <= 0x1BFF)
            s.set_w(S_ZOOM_BANNER_B, static_cast<std::uint16_t>(s.w(S_ZOOM_BANNER_B) + step / 2));
    }
    // The position is stored after this frame's movement, matching what launch_draw has just put
    // on screen.
    launch_draw(s);
    ship_position_store(s);
}

void prompt_lines(int side, const char* first, const char* second, int digit = -1) {
    const std::uint16_t row = side == 0 ? PROMPT_P1_ROW : PROMPT_P2_ROW;
    const std::uint16_t column = side == 0 ? PROMPT_P1_COLUMN : PROMPT_P2_COLUMN;
    print(first, column, row);
    print(second, column, static_cast<std::uint16_t>(row - 1));
    // The digit replaces the second of the three spaces that lead the line. Only one character is
    // printed, hence the modulo; a negative digit prints none.
    if (digit >= 0) {
        const char text[2] = {static_cast<char>('0' + digit % 10), 0};
        print(text, static_cast<std::uint16_t>(column + 1), static_cast<std::uint16_t>(row - 1));
    }
}

// out: 4 when the side may start now, 0 when it may not, -1 when a coin prompt was printed.
int select_side_palette_step(int side) {
    p1_credits_get();
    // Player 2 takes the count in reg_d1 when the chute setting is 1; in other cases both sides
    // look at reg_d0. Coin mode 18 lets a side start without credits.
    const std::uint16_t credits = side == 1 && g_setting_chute_type == 1 ? reg_w(reg_d1) : reg_w(reg_d0);
    if (credits != 0 || g_setting_coin_mode == 18) return 4;
    if (g_setting_coin_mode <= 8) return 0;
    (side == 0 ? credits_get : coins_get)();
    // Coins needed are in reg_d0 and coins already in are in reg_d1. With 3 needed and none in,
    // the prompt asks for 3 coins; with 1 in it asks for 2 more, and with 2 in it uses the text
    // for a single coin.
    const int need = static_cast<int>(reg_w(reg_d0)), have = static_cast<int>(reg_w(reg_d1));
    if (need == 1) return have != 0 ? 4 : 0;
    if (have == 0) {
        prompt_lines(side, " INSERT       ", "   COINS      ", need);
        return -1;
    }
    if (need - have <= 0) return 4;
    if (need - have == 1)
        prompt_lines(side, " INSERT       ", " 1 MORE COIN  ");
    else
        prompt_lines(side, " INSERT       ", "   MORE COIN  ", need - have);
    return -1;
}

// The coin prompt or start decision of a side that does not play.
void select_side_begin(int side) {
    // This side may be active too, in which case the test below just blanks its prompt lines. The
    // task pointer is not needed and is left null.
    const Side s{nullptr, side_record(side), side == 0};
    reg_d0 = static_cast<std::uint16_t>(side);
    player_panel_step_get();
    const bool panel_4 = reg_w(reg_d0) == 4;
    if (g_setting_start_round != 0 || g_select_join_closed != 0 || panel_4 || s.b(S_ACTIVE) != 0) {
        select_side_palette_load(side);
        return;
    }
    const int start = select_side_palette_step(side);
    // A coin prompt has been printed into the two lines, so they must not be blanked and no start
    // sprite is drawn. For the other results an old prompt is wiped first.
    if (start < 0) return;
    select_side_palette_load(side);
    reg_d1 = side == 0 ? 0x4C400440u : 0x18000B80u;
    reg_d2 = start == 0 ? 0x0A9C : side == 0 ? 0x0A7B : 0x0A81;
    reg_d3 = 0x06A0;
    reg_d4 = 11;
    sprite_draw_layer5_keep();
}

#if EMBER_EDITION
// The doll is chosen: the screen fades to white and the simulation task runs the game in game
// mode 2 with the side's ship and doll, the select task having stopped. With both sides started
// the side that confirmed its doll first plays (its choice is the one complete in the record).
void ember_game_hand_over(const Side& s) {
    fade_reset();
    fade_white_start();
    g_game_mode = GAME_MODE_SIMULATION;
    reg_d0 = 0;  // the whole register, not only its low word
    text_layer_default_palette();
    // Both sides are marked absent before one is filled in, so a partner's unfinished choice does
    // not reach the simulation.
    g_sim_rules.p1_ship_type = g_sim_rules.p1_doll = SIM_RULES_SIDE_ABSENT;
    g_sim_rules.p2_ship_type = g_sim_rules.p2_doll = SIM_RULES_SIDE_ABSENT;
    g_sim_rules.chosen_doll = SIM_RULES_SIDE_ABSENT;
    // doll_select_confirm must have run just before, since it writes the style read here.
    const std::uint8_t doll = s.tb(s.p1 ? T_P1_STYLE : T_P2_STYLE);
    if (s.p1) {
        g_sim_rules.p1_ship_type = s.tb(T_P1_SHIP);
        g_sim_rules.p1_doll = doll;
    } else {
        g_sim_rules.p2_ship_type = s.tb(T_P2_SHIP);
        g_sim_rules.p2_doll = doll;
    }
    g_sim_rules.chosen_doll = doll;
    // The stop works on the slot in reg_a5, which the calls above may have changed. It is set
    // again at the end so that the caller sees its own slot.
    reg_a5 = s.task;
    task_stop_self();
    voice_ok();
    music_stop();
    reg_set_w(reg_d0, TASK_SIMULATION);
    task_start();
    reg_a5 = s.task;
}
#endif

// out: true when the select task has handed the game over and stopped (the second edition).
bool side_run(const Side& s, bool first_loop_select) {
    using Step = void (*)(const Side&);
    if (first_loop_select) {
#if EMBER_EDITION
        constexpr std::array<std::pair<std::uint8_t, Step>, 5> order = {{{3, doll_select_start},
                                                                          {4, doll_select_input},
                                                                          {0, ship_select_ship_begin},
                                                                          {1, ship_select_ship_update},
                                                                          {2, ship_select_ship_confirm}}};
        // The state is looked up again before each step, so the table order decides what can
        // follow within a frame. State 5 is caught right after the doll input, and the game is
        // handed over there instead of going through a launch.
        for (const auto& [state, step] : order) {
            if (s.state() == state) step(s);
            if (state == 4 && s.state() == 5) {
                doll_select_confirm(s);
                ember_game_hand_over(s);
                return true;
            }
        }
#else
        constexpr std::array<std::pair<std::uint8_t, Step>, 8> order = {{{3, doll_select_start},
                                                                          {4, doll_select_input},
                                                                          {5, doll_select_confirm},
                                                                          {6, select_palettes_load_both},
                                                                          {7, select_side_draw},
                                                                          {0, ship_select_ship_begin},
                                                                          {1, ship_select_ship_update},
                                                                          {2, ship_select_ship_confirm}}};
        // The state is looked up again before each step, so the table order decides what runs
        // within one frame. A doll confirm goes from 4 through 5 and 6 to the first launch frame
        // at once. A new side runs 0 and then 1, but a confirmed ship reaches state 3 and waits
        // for the next frame, as that entry has been passed.
        for (const auto& [state, step] : order)
            if (s.state() == state) step(s);
#endif
        return false;
    }
    // The second loop offers no choice: the doll set-up runs for its timers and cursor, and the
    // state is then forced to 5 to skip the input. All the tests below fall through, so the launch
    // starts in the same frame.
    if (s.state() == 3) {
        doll_select_start(s);
        s.set_state(5);
    }
    if (s.state() == 5) doll_select_confirm(s);
    if (s.state() == 6) select_palettes_load_both(s);
    if (s.state() == 7) select_side_draw(s);
    return false;
}

// A side can join while its partner is in state 5 or below, with no start round set. It becomes
// active when the credit call returns cond_flag 0. Its record still has state 0 from the set-up,
// so it begins with the ship choice on the next frame.
void join_try(const Side& s) {
    if (g_setting_start_round != 0) return;
    (s.p1 ? input_get_p1_held : input_get_p2_held)();
    if ((reg_w(reg_d0) & START_BUTTON) == 0) return;
    const std::uint8_t* other = s.other_rec();
    if (arcade_byte_read(other, S_ACTIVE) != 0 && arcade_byte_read(other, S_STATE) > 5) return;
    (s.p1 ? p1_credit_spend_one : p2_credit_spend_one)();
    if (cond_flag == 0) s.set_b(S_ACTIVE, 1);
}

// While joining is open, palette 11 (the start sprites) pulses: the base colours at a brightness
// that swings with the angle.
void ship_select_palette_pulse() {
    if (g_select_join_closed != 0) return;
    // Once either side is past its doll choice the flag closes joining for the rest of this
    // select; ship_select_task_begin opens it again.
    if (arcade_byte_read(side_record(0), S_STATE) > 5 || arcade_byte_read(side_record(1), S_STATE) > 5) {
        g_select_join_closed = 1;
        return;
    }
    const RegisterImage kept;
    // The angle is a byte and wraps by itself. Steps of 6 bring it back to the same value after
    // 128 frames, which is three full turns.
    ship_select_palette_pulse_state = static_cast<std::uint8_t>(ship_select_palette_pulse_state + 6);
    reg_d0 = 80;
    reg_d1 = ship_select_palette_pulse_state;
    velocity_from_dir256();
    // With reg_d2 at 0 the brightness is 2048 >> 6 = 32. The inner cast makes a negative reg_d2
    // add: 0xFF00 stands for -256 and gives 2304 >> 6 = 36.
    const auto brightness = static_cast<std::uint16_t>(static_cast<std::uint16_t>(2048 - reg_w(reg_d2)) >> 6);
    for (std::size_t i = 0; i < 32; ++i) {
        reg_d0 = g_select_pulse_base_palette[i];
        reg_d1 = brightness;
        color_at_brightness();
        ship_select_palette_pulse_buffer[i] = reg_w(reg_d0);
    }
    palette_load(11, ship_select_palette_pulse_buffer);
    kept.restore();
}

// Phase 1 of both tasks: both sides, then the end test.
void select_frame(std::uint8_t* task, bool first_loop_select) {
    // Clears the once-per-frame bits before either side draws.
    arcade_byte_write(task, T_DRAWN, 0);
    for (int side = 0; side < 2; ++side) {
        const Side s{task, side_record(side), side == 0};
        if (s.b(S_ACTIVE) != 0) {
            // The select task has already been stopped at this point, so its record and the end
            // test are left alone.
            if (side_run(s, first_loop_select)) return;
            // Runs after the side's step, so a time up set here is acted on in the next frame.
            if (first_loop_select && s.state() <= 6) countdown_step(s);
        } else if (first_loop_select) {
            join_try(s);
        }
        // Comes after join_try, so a side that joined in this frame has its prompt wiped at once.
        if (first_loop_select) select_side_begin(side);
    }
    // Sides that do not play are ignored. With no active side at all the task ends on its first
    // run frame.
    bool finished = true;
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t* rec = side_record(side);
        if (arcade_byte_read(rec, S_ACTIVE) != 0 && arcade_byte_read(rec, S_STATE) != 8) finished = false;
    }
    if (finished) arcade_byte_write(task, T_PHASE, PHASE_FINISH);
    if (first_loop_select) ship_select_palette_pulse();
}

// Resets both sides, including their active bytes, so it has to come before sides are made active.
// The values set here lie outside the range that ship_select_ship_begin clears, and survive until
// the launch.
void records_setup() {
    std::memset(g_ship_select_state, 0, sizeof g_ship_select_state);
    for (int side = 0; side < 2; ++side) {
        const Side s{nullptr, side_record(side), side == 0};
        s.set_w(S_START_LONG, 0xFFFF);
        s.set_w(S_START_SHORT, 0xFFFF);
        s.set_w(S_BANNER_SHOWN, 1);
        s.set_b(S_ZOOM_RELOAD, 2);
        s.set_w(S_ZOOM_DELAY, 320);
    }
}

// Fills bytes 4 to 9 with 255. Byte 5 is also where the start mask arrives, so the mask has to be
// read before this call.
void task_bytes_setup(std::uint8_t* task) {
    arcade_byte_write(task, T_DRAWN, 0);
    for (std::size_t off = T_P2_STYLE; off <= T_P1_SHIP; ++off) arcade_byte_write(task, off, NONE);
    arcade_byte_write(task, 10, 0);
    arcade_byte_write(task, T_APPLIED, 0);
}

// task_start leaves the new slot in reg_a0, and the word at offset 4 of that slot is cleared
// through it.
void game_task_start() {
    reg_set_w(reg_d0, TASK_GAME);
    task_start();
    arcade_word_write(reg_a0, 4, 0);
}

// The text layer cleared and the screen's palettes loaded.
void screen_palettes_load() {
    reg_d0 = 0;  // the whole register, not only its low word
    text_layer_default_palette();
    palettes_load({2, 24, 25, 27, 26, 28, 18, 19, 20, 16, 21, 22, 23, 17});
}

// The first call of the ship select. It clears what a demo, simulation or earlier select left
// behind, marks the sides that pressed start and starts the game task, which waits for the
// choices.
void ship_select_task_begin(std::uint8_t* task) {
    if (ivory_crown_active() && g_loop == 0) {
        round_select_done = 0;
        single_loop_highlighted = 0;
        round_select_delay = 60;
        round_select_blink = 0;
#if !EMBER_EDITION
        g_ivory_crown_single_loop = 0;
#endif
        g_loop2_starting_lives[0] = g_loop2_starting_lives[1] = 0;
    }
    arcade_byte_write(task, T_PHASE, PHASE_RUN);
    join_select_objects_clear();
    attract_demo_state_clear();
    g_attract_demo = 0;
    g_simulation_active = 0;
    replay_header_clear();
    g_replay_mode = 1;
    g_replay_buffer_state = 2;
    slowdown_reset();
    g_select_launch_music_started = 0;
    g_select_join_closed = 0;
    records_setup();
    g_select_ships_started = 0;
    // Has to be taken before task_bytes_setup overwrites the byte, and the sides can be marked
    // only after records_setup has zeroed their records. A mask of 3 starts both.
    const std::uint8_t mask = arcade_byte_read(task, T_P1_STYLE);
    if (mask & 1) arcade_byte_write(side_record(0), S_ACTIVE, 1);
    if (mask & 2) arcade_byte_write(side_record(1), S_ACTIVE, 1);
    task_bytes_setup(task);
    screen_palettes_load();
    game_task_start();
    music_play_bgm1();
    voice_select();
    // The pulse needs its own copy of the colours to scale from in each frame.
    std::copy(select_screen_art.palette.begin(), select_screen_art.palette.end(), g_select_pulse_base_palette);
}

void select_step2_task_begin(std::uint8_t* task) {
    arcade_byte_write(task, T_PHASE, PHASE_RUN);
    join_select_objects_clear();
    g_select_launch_music_started = 0;
    g_select_screen_active = 1;
    records_setup();
    g_select_ships_started = 0;
    task_bytes_setup(task);
    // One side at most takes part here: player 1 if the top bit of its flags is set, otherwise
    // player 2.
    const bool p1 = (arcade_word_read(g_player1, pr::flags) & 0x8000) != 0;
    const bool p2 = !p1 && (arcade_word_read(g_player2, pr::flags) & 0x8000) != 0;
    if (p1 || p2) {
        const Side s{task, side_record(p1 ? 0 : 1), p1};
        const std::uint16_t* player = p1 ? g_player1 : g_player2;
        s.set_b(S_ACTIVE, 1);
        // Enters the states after the ship choice. The ship and style bytes are copied from the
        // player's record instead.
        s.set_state(3);
        s.set_tb(p1 ? T_P1_SHIP : T_P2_SHIP, static_cast<std::uint8_t>(arcade_word_read(player, SHIP_TYPE_WORD)));
        s.set_tb(p1 ? T_P1_STYLE : T_P2_STYLE, static_cast<std::uint8_t>(arcade_word_read(player, POWER_STYLE_WORD)));
        s.set_tb(p1 ? T_P1_DOLL : T_P2_DOLL, static_cast<std::uint8_t>(arcade_word_read(player, POWER_STYLE_WORD)));
        // Turns the ship type back into a cursor: 0 stays 0 and anything else becomes 1, the
        // reverse of the ship confirm table.
        const std::uint16_t cursor = (p1 ? g_p1_ship_type : g_p2_ship_type) != 0 ? 1 : 0;
        s.set_w(S_SHIP, cursor);
        reg_d0 = s.side_number();
        reg_d1 = cursor;
        ship_palettes_load();
        panel_message_4(s.side_number());
    }
    screen_palettes_load();
    if (g_replay_mode == 1) replay_start_state_save();
    game_task_start();
}

}  // namespace

void ship_select_task() {
    // The slot is kept in a local because the steps below load reg_a5 for other calls.
    // task_stop_self needs it back.
    std::uint8_t* const task = reg_a5;
    switch (arcade_byte_read(task, T_PHASE)) {
    case 0:
        ship_select_task_begin(task);
        break;
    case PHASE_RUN:
        select_frame(task, true);
        break;
    default:
        reg_a5 = task;
        task_stop_self();
        // A start round setting makes the game begin in the second loop. This waits until the
        // select has ended, because g_loop at 0 selects the first-loop behaviour throughout the
        // launch.
        if (g_setting_start_round != 0 && g_loop == 0) g_loop = 1;
        break;
    }
}

void select_step2_task() {
    std::uint8_t* const task = reg_a5;
    switch (arcade_byte_read(task, T_PHASE)) {
    case 0:
        select_step2_task_begin(task);
        break;
    case PHASE_RUN:
        select_frame(task, false);
        break;
    default:
        // Lowered in the finishing call, so the flag covers the whole life of the task from its
        // first call.
        g_select_screen_active = 0;
        reg_a5 = task;
        task_stop_self();
        break;
    }
}

// Doll objects.

namespace {

constexpr std::size_t O_FLAGS = 0x01, O_DELAY = 0x02, O_LONG = 0x04, O_SHORT = 0x06, O_BODY_RELOAD = 0x08,
                      O_BODY_DIVIDER = 0x09, O_FRAME = 0x0A, O_ZOOM = 0x0C, O_PALETTE = 0x0E, O_SUB_RELOAD = 0x10,
                      O_SUB_DIVIDER = 0x11, O_SUB_INDEX = 0x12, O_ATTRIBUTES = 0x14, O_PALETTE_LINK = 0x1C,
                      O_ANIMATION_LINK = 0x20;

std::uint8_t* doll_object(int side) { return g_select_doll_objects + side * SELECT_DOLL_OBJECT_SIZE; }

// Live and not finished: bit 0 is set and bit 2 is clear, whatever the palette bit says.
bool object_running(const std::uint8_t* obj) { return (arcade_byte_read(obj, O_FLAGS) & 5) == 1; }

}  // namespace

void join_select_objects_clear() { std::memset(g_select_doll_objects, 0, sizeof g_select_doll_objects); }

// Builds an object for each side that has a style in the task record, called once from
// choices_apply. The four size words start at 512, and the animation and palette links are copied
// from the boot-filled table, so later steps need no style.
void join_select_object_spawn() {
    const std::uint8_t* task = reg_a5;
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t style = arcade_byte_read(task, side == 0 ? T_P1_STYLE : T_P2_STYLE);
        // A side that does not play still has 255 here. Without the skip it would give an offset
        // far outside the link table.
        if (style & 0x80) continue;
        std::uint8_t* obj = doll_object(side);
        std::memset(obj, 0, SELECT_DOLL_OBJECT_SIZE);
        arcade_byte_write(obj, O_FLAGS, 1);
        arcade_word_write(obj, O_PALETTE, side == 0 ? 23 : 24);
        arcade_word_write(obj, O_LONG, side == 0 ? 0x5E00 : 0x1200);
        arcade_word_write(obj, O_SHORT, 0x1C00);
        arcade_byte_write(obj, O_SUB_RELOAD, 1);
        arcade_byte_write(obj, O_SUB_DIVIDER, 1);
        for (std::size_t i = 0; i < 4; ++i) arcade_word_write(obj, O_ATTRIBUTES + 2 * i, 512);
        // The doll's pair of links: power style 2, 4, 6 give pairs 0, 1, 2.
        const std::size_t at = static_cast<std::size_t>(style) * 4 - 8;
        arcade_long_write(obj, O_ANIMATION_LINK, arcade_long_read(sel_win_kyok_tbl.data(), at));
        arcade_long_write(obj, O_PALETTE_LINK, arcade_long_read(sel_win_kyok_tbl.data(), at + 4));
    }
}

void join_select_objects_update() {
    const RegisterImage saved;
    std::uint8_t* p1 = doll_object(0);
    std::uint8_t* p2 = doll_object(1);
    std::uint8_t* run = nullptr;
    // Player 1's pass takes its own object, or player 2's once its own is finished or absent.
    // Player 2's pass looks at its own alone.
    if (reg_w(reg_d7) != 0)
        run = object_running(p1) ? p1 : object_running(p2) ? p2 : nullptr;
    else if (object_running(p2))
        run = p2;
    if (run != nullptr) {
        reg_a6 = run;
        join_select_object_update();
    }
#if !EMBER_EDITION
    // An object that has finished forces the round choice to confirm, so the choice cannot outlast
    // the doll animation.
    if (ivory_crown_active() && g_loop == 0)
        ivory_crown_round_select((arcade_byte_read(p1, O_FLAGS) | arcade_byte_read(p2, O_FLAGS)) & 4);
#endif
    saved.restore();
}

// An object plays its body to frame value 88, holds it for 144 calls of zoomed pieces, and then
// plays to 152 and is marked finished. The reload is 0, so the body moves on every call: call 23
// starts the zoom part, call 168 resumes the body and call 183 ends it.
void join_select_object_update() {
    std::uint8_t* obj = reg_a6;
    if (arcade_word_read(obj, O_DELAY) != 0) {
        arcade_word_write(obj, O_DELAY, static_cast<std::uint16_t>(arcade_word_read(obj, O_DELAY) - 1));
        return;
    }
    const std::uint16_t palette = arcade_word_read(obj, O_PALETTE);
    // The palettes are loaded on the first step that draws, not at the spawn, and bit 1 keeps the
    // load from being repeated.
    if ((arcade_byte_read(obj, O_FLAGS) & 2) == 0) {
        arcade_byte_write(obj, O_FLAGS, static_cast<std::uint8_t>(arcade_byte_read(obj, O_FLAGS) | 2));
        palette_load(22, select_screen_art.palette.data());
        palette_load(palette, static_cast<const ArcadeColor*>(pc_arcade_address_decode(arcade_long_read(obj, O_PALETTE_LINK))));
    }
    const std::int32_t at_long = arcade_word_read(obj, O_LONG), at_short = arcade_word_read(obj, O_SHORT);
    // The body at the object's position less (0x0BFF, 0x1C00), as one long.
    put(sprite_draw_layer5, coord_pair_sub(pair(at_long, at_short), coord_pair_offset(0x0BFF, 0x1C00)),
        static_cast<std::uint16_t>(0x0AF7 + arcade_word_read(obj, O_FRAME) / 4), 3296, 22);
    if (arcade_word_read(obj, O_ZOOM) != 0) {
        arcade_word_write(obj, O_ZOOM, static_cast<std::uint16_t>(arcade_word_read(obj, O_ZOOM) - 1));
        const auto* animation = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(obj, O_ANIMATION_LINK)));
        const std::size_t piece = arcade_word_read(obj, O_SUB_INDEX);
        const std::uint32_t piece_at = coord_pair_add(pair(at_long, at_short), arcade_long_read(animation, piece));
        const auto piece_code = static_cast<std::uint16_t>(arcade_long_read(animation, piece + 4));
        put(sprite_draw_layer5_zoom_keep, piece_at, piece_code, 2624, palette, NATURAL_ZOOM);
        const unsigned by_frame = g_game_frame & 15;
        if (g_frame_mod8 != 0)
            put(sprite_draw_layer5_zoom_keep, piece_at, select_screen_art.sparkle_codes[by_frame], 2624, palette, DIGIT_ZOOM);
        // The break lets one word grow per call, so the sizes grow in turn. Each goes from 512 to
        // 640 in 16 calls, and all four are done after 64 of the 144.
        for (std::size_t i = 0; i < 4; ++i) {
            const std::uint16_t a = arcade_word_read(obj, O_ATTRIBUTES + 2 * i);
            if (a < 640) {
                arcade_word_write(obj, O_ATTRIBUTES + 2 * i, static_cast<std::uint16_t>(a + 8));
                break;
            }
        }
        if (g_frame_mod2 != 0) {
            for (std::size_t i = 0; i < 4; ++i) {
                const std::uint16_t size = arcade_word_read(obj, O_ATTRIBUTES + 2 * i);
                // The fourth copy is left out until the first three have reached 640 and its own
                // word has begun to grow.
                if (i == 3 && size == 512) break;
                if ((g_game_frame & 2) != 0)
                    put(sprite_draw_layer5_keep, piece_at, piece_code, size, palette);
                else
                    put(sprite_draw_layer5_zoom_keep, piece_at, piece_code, size, palette,
                        select_screen_art.sparkle_zooms[by_frame]);
            }
        }
        // The guard keeps a divider of 0 from wrapping to 255. With the spawn's reload of 1 the
        // index moves on every call, through 0, 8, 16, 24, 32 and back to 0.
        std::uint8_t divider = arcade_byte_read(obj, O_SUB_DIVIDER);
        if (divider != 0) --divider;
        if (divider == 0) {
            divider = arcade_byte_read(obj, O_SUB_RELOAD);
            const std::uint16_t index = arcade_word_read(obj, O_SUB_INDEX);
            arcade_word_write(obj, O_SUB_INDEX, static_cast<std::uint16_t>(index >= 32 ? 0 : index + 8));
        }
        arcade_byte_write(obj, O_SUB_DIVIDER, divider);
        // The body's frame is not advanced while the zoomed pieces run, so it stays on one
        // picture.
        return;
    }
    std::uint8_t divider = arcade_byte_read(obj, O_BODY_DIVIDER);
    if (divider != 0) {
        arcade_byte_write(obj, O_BODY_DIVIDER, static_cast<std::uint8_t>(divider - 1));
        return;
    }
    arcade_byte_write(obj, O_BODY_DIVIDER, arcade_byte_read(obj, O_BODY_RELOAD));
    const std::uint16_t frame = arcade_word_read(obj, O_FRAME);
    arcade_word_write(obj, O_FRAME, static_cast<std::uint16_t>(frame + 4));
    // The value tested is the one before the step, so the last body sprite drawn is 0x0AF7 + 152 /
    // 4, and the finished bit is set right after it.
    if (frame == 88) arcade_word_write(obj, O_ZOOM, 144);
    if (frame == 152) arcade_byte_write(obj, O_FLAGS, static_cast<std::uint8_t>(arcade_byte_read(obj, O_FLAGS) | 4));
}

#if !EMBER_EDITION
// The round choice.

namespace {

// With marked false both lines are printed plain, and the cursor column is overwritten with a
// space. Alternating the two forms makes the confirmed line blink.
void round_lines_print(bool marked) {
    const bool single = single_loop_highlighted != 0;
    print(marked && single ? ">" : " ", 7, 29, marked && single ? 2 : 0);
    print("1 ROUND GAME", 8, 29, marked && single ? 2 : 0);
    print(marked && !single ? ">" : " ", 7, 25, marked && !single ? 2 : 0);
    print("2 ROUND GAME", 8, 25, marked && !single ? 2 : 0);
}

}  // namespace

// Runs through a delay, the choice, a blink and done, held in globals that ship_select_task_begin
// resets. The counters count calls, not frames. After done it returns at once and leaves the text
// layer alone.
void ivory_crown_round_select(int force) {
    if (round_select_done != 0) return;
    if (round_select_delay != 0) {
        --round_select_delay;
        round_lines_print(false);
        return;
    }
    if (round_select_blink != 0) {
        // The blink counter starts at 31 and is lowered before use. Bit 1 flips the marking every
        // second call, and at 0 both lines and their cursor column are blanked.
        if (--round_select_blink == 0) {
            round_select_done = 1;
            for (std::uint16_t row : {29, 25}) {
                print(" ", 7, row);
                print("            ", 8, row);
            }
            return;
        }
        round_lines_print((round_select_blink & 2) == 0);
        return;
    }
    bool confirm = force != 0;
    if (!confirm) {
        const bool p1 = arcade_byte_read(side_record(0), S_ACTIVE) != 0;
        const bool p2 = arcade_byte_read(side_record(1), S_ACTIVE) != 0;
        // Player 2 moves the choice when playing, otherwise player 1 does. The confirm buttons
        // count from either active side.
        const std::uint16_t move = p2 ? g_input_p2_pressed : g_input_p1_pressed;
        const std::uint16_t buttons = static_cast<std::uint16_t>((p1 ? g_input_p1_pressed : 0) |
                                                                 (p2 ? g_input_p2_pressed : 0));
        // Bit 0 picks the single round and bit 1 alone picks two. Pressing towards the line
        // already marked changes nothing and makes no sound.
        if ((move & 0x03) != 0 && static_cast<std::int32_t>(move & 0x01) != single_loop_highlighted) {
            single_loop_highlighted = move & 0x01;
            sfx_menu_move();
        }
        confirm = (buttons & SHOT_BUTTONS) != 0;
    }
    // A forced confirm takes whichever line is highlighted. The result is stored before the blink
    // starts, so it does not depend on the blink running to its end.
    if (confirm) {
#if !EMBER_EDITION
        g_ivory_crown_single_loop = static_cast<std::uint16_t>(single_loop_highlighted);
#endif
        sfx_menu_confirm();
        round_select_blink = 31;
        round_lines_print(false);
        return;
    }
    round_lines_print(true);
}
#endif
