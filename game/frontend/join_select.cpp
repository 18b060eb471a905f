// The join select of a side not in the game (task 11): its start or coin prompt, and after START
// with a credit a small panel on the playfield where the side picks a ship and a doll while the
// game goes on; the choice enters the side through player_join. It stands still during a stage
// clear, and it never offers the doll the only other player plays.
#include <array>

#include "game/edition/edition.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/select_screen_data.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/maximum.hpp"
#include "game/play/motion.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/frontend/attract.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// Runs one side's join as a task whose progress lives in the task's own bytes at the J_ offsets.
// The phase byte sends the first call to the setup and later ones to join_frame, where the step
// byte goes from 0 (waiting for START) to 1 (ship) to 2 (doll). Each choice is stored in the task
// and in the side's choice record, which the other side reads to learn which doll is taken.
// Arguments and results travel through the reg_ globals and cond_flag, so registers must be loaded
// right before a call and read right after it.
constexpr std::size_t J_PHASE = 3, J_SIDE = 6, J_TABLE = 8, J_MOVED = 12, J_STEP = 13, J_DOLL = 14, J_SHIP = 15, J_TIMER = 18;
// Counted down once per call of a choice step. The doll step uses all 1200, while the ship step
// ends as soon as the high byte is empty, at 255, so it lasts at most 945 calls.
constexpr std::uint16_t CHOICE_TIME = 1200;
constexpr std::uint8_t NONE = 255;
constexpr std::uint16_t SHOT_BUTTONS = 0x70, START_BUTTON = 0x8000;
constexpr std::uint8_t COIN_MODE_FREE_PLAY = 18;

// Indexed by the ship cursor, as the next table is by the doll cursor: ship 1 with doll 2 joins as
// type 2 with power style 6.
constexpr std::array<std::uint16_t, 2> join_select_ship_types = {0, 2};
constexpr std::array<std::uint16_t, 3> join_select_power_styles = {2, 4, 6};
// How far the cursor sprite moves along the short half for each choice, 0x0600 a place.
constexpr std::array<std::uint16_t, 2> join_select_ship_step_table = {0x0000, 0x0600};
constexpr std::array<std::uint16_t, 3> join_select_doll_step_table = {0x0000, 0x0600, 0x0C00};
constexpr std::array<std::uint16_t, 4> join_select_cursor_frames_p1 = {0x1549, 0x154A, 0x154B, 0x154C};
constexpr std::array<std::uint16_t, 4> join_select_cursor_frames_p2 = {0x154D, 0x154E, 0x154F, 0x1550};
constexpr std::uint16_t DOLL_TAKEN_MARK = 0x1557;

// The panel's colours (the game's art: the screen's neutral ramp here).
const ArcadeColor* const join_panel_palette = select_screen_art.palette.data();

// Any side byte other than 0 counts as side 1, so the result can be flipped with 1 - side.
int side_of(const std::uint8_t* task) { return arcade_byte_read(task, J_SIDE) == 0 ? 0 : 1; }
const JoinTable& join_table_of(int side) { return side == 0 ? join_select_p1_table : join_select_p2_table; }
std::uint16_t table_word(int side, std::size_t offset) { return arcade_word_read(join_table_of(side).data(), offset); }
// The join table holds its links as 32-bit arcade addresses, which have to be decoded into host
// pointers before use.
void* table_link(int side, std::size_t offset) {
    return pc_arcade_address_decode(arcade_long_read(join_table_of(side).data(), offset));
}
void table_call(int side, std::size_t offset) { call_routine(reinterpret_cast<Routine>(table_link(side, offset))); }
// The side's choice record (its join table links it as well).
std::uint8_t* choice_of(int side) { return side == 0 ? join_select_p1_table_at_8 : join_select_p2_table_at_8; }
std::uint16_t prompt_column(int side) { return table_word(side, JOIN_COLUMN); }
std::uint16_t prompt_row(int side) { return table_word(side, JOIN_ROW); }

// The const is cast away only because the register is a plain byte pointer. All four registers are
// overwritten, so a result still needed from reg_d0 or reg_d1 must be read before printing.
void print(const char* text, std::uint16_t column, std::uint16_t row) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    text_layer_print();
}

// Prints a single digit: the value is taken modulo 10, so 12 would show as 2.
void digit_print(unsigned digit, std::uint16_t column, std::uint16_t row) {
    const char text[2] = {static_cast<char>('0' + digit % 10), 0};
    print(text, column, row);
}

void panel(void (*show)(), int side) {
    reg_d0 = static_cast<std::uint16_t>(side);
    show();
}

bool stage_clear_runs() {
    stage_clear_running_check();
    return cond_flag != 0;
}

// The other side's doll when exactly one side plays, else none.
std::uint8_t excluded_doll(int side) {
    // For any other value nothing is excluded, and the other side's record is not read at all.
    // Byte 0 of a record is the doll, byte 1 the ship.
    if (g_two_player_game != 1) return NONE;
    return choice_of(1 - side)[0];
}

void sprite(std::uint32_t position, std::uint16_t code, std::uint16_t size, std::uint16_t attribute) {
    reg_d1 = position;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = attribute;
    sprite_draw_with_ship_select_keep();
}

// The long axis goes in the high half: 0x5BC0 and 0x2C00 give 0x5BC02C00.
std::uint32_t pair(std::uint16_t long_axis, std::uint16_t short_axis) {
    return static_cast<std::uint32_t>(long_axis) << 16 | short_axis;
}
// A place further along the short half alone (the "second half" of the pair).
CoordPair along_short(CoordPair at, std::uint16_t by) { return coord_pair_add_halves(at, coord_pair_offset(0, by)); }

std::uint16_t cursor_frame(int side) {
    const auto& frames = side == 0 ? join_select_cursor_frames_p1 : join_select_cursor_frames_p2;
    // Each frame of the cursor is held for two game frames, so the four take eight: game frame 6
    // gives index 3.
    return frames[(g_game_frame >> 1) & 3];
}

// The second line goes to the row numbered one less. All the texts are 14 characters wide, so a
// new prompt fully covers the one before it.
void join_prompt_text(int side, const char* first, const char* second) {
    print(first, prompt_column(side), prompt_row(side));
    print(second, prompt_column(side), static_cast<std::uint16_t>(prompt_row(side) - 1));
}

constexpr const char* BLANK14 = "              ";

// The first match wins: a credit asks for START, then comes free play, then coin modes up to 8 get
// the plain coin prompt, and higher modes work out the coins still due. With 3 needed and 1
// inserted the difference of 2 reaches the last branch, and a 2 is printed before MORE COIN.
void join_select_prompt_draw(int side) {
    p1_credits_get();
    std::uint16_t credits = reg_w(reg_d0);
    // p1_credits_get leaves two counts. Side 1 goes by the second only with chute type 1;
    // otherwise both sides go by the first.
    if (side == 1 && g_setting_chute_type == 1) credits = reg_w(reg_d1);
    if (credits != 0) return join_prompt_text(side, " PRESS START  ", BLANK14);
    if (g_setting_coin_mode == COIN_MODE_FREE_PLAY) return join_prompt_text(side, "  FREE PLAY   ", BLANK14);
    const auto coin_prompt = [side] {
        reg_d0 = static_cast<std::uint16_t>(side);
        player_panel_step_get();
        // At panel step 12 nothing is printed, so whatever text is already on the two rows stays.
        if (reg_w(reg_d0) != 12) join_prompt_text(side, " INSERT COIN  ", BLANK14);
    };
    if (g_setting_coin_mode <= 8) return coin_prompt();
    (side == 0 ? credits_get : coins_get)();
    // Both calls answer with the coins needed in reg_d0 and those already in as reg_d1. They are
    // copied before any print, which reloads the same registers.
    const int need = static_cast<int>(reg_w(reg_d0)), have = static_cast<int>(reg_w(reg_d1));
    if (need == 1) {
        if (have != 0) return join_prompt_text(side, " PRESS START  ", BLANK14);
        return coin_prompt();
    }
    // The counting texts leave this column blank for the digit, so the digit has to be printed
    // after them.
    const std::uint16_t column = static_cast<std::uint16_t>(prompt_column(side) + 1);
    if (have == 0) {
        join_prompt_text(side, " INSERT       ", "   COINS      ");
        return digit_print(static_cast<unsigned>(need), column, static_cast<std::uint16_t>(prompt_row(side) - 1));
    }
    if (need - have <= 0) return join_prompt_text(side, " PRESS START  ", BLANK14);
    if (need - have == 1) return join_prompt_text(side, " INSERT       ", " 1 MORE COIN  ");
    join_prompt_text(side, " INSERT       ", "   MORE COIN  ");
    digit_print(static_cast<unsigned>(need - have), column, static_cast<std::uint16_t>(prompt_row(side) - 1));
}

std::uint16_t pressed_of(int side) {
    table_call(side, JOIN_PRESSED_LINK);
    return reg_w(reg_d0);
}

void timer_set(std::uint8_t* task, std::uint16_t value) { arcade_word_write(task, J_TIMER, value); }

// out: true on the confirm.
bool join_select_ship_step(std::uint8_t* task, int side) {
    const std::uint16_t in = pressed_of(side);
    unsigned cursor = arcade_byte_read(task, J_SHIP);
    if (in & 0x04) {
        --cursor;
        arcade_byte_write(task, J_MOVED, 1);
        sfx_cursor_move();
    }
    if (in & 0x08) {
        ++cursor;
        arcade_byte_write(task, J_MOVED, 1);
        sfx_cursor_move();
    }
    // With two ships the lowest bit does the wrapping: 0 - 1 becomes 0xFFFFFFFF and masks to 1,
    // and 1 + 1 masks to 0. Both directions pressed at once cancel out.
    cursor &= 1;
    arcade_byte_write(task, J_SHIP, static_cast<std::uint8_t>(cursor));
    choice_of(side)[1] = static_cast<std::uint8_t>(cursor);
    const std::uint16_t timer = static_cast<std::uint16_t>(arcade_word_read(task, J_TIMER) - 1);
    timer_set(task, timer);
    if ((timer >> 8) == 0 || (in & SHOT_BUTTONS) != 0) {
        sfx_confirm();
        // The doll choice gets its own full time instead of what the ship choice left over.
        timer_set(task, CHOICE_TIME);
        // Palette sets 0 and 1 belong to side 0, 2 and 3 to side 1, so the two sides never pick
        // the same set.
        if (side == 0)
            g_p1_ship_palette_set = static_cast<std::int32_t>(cursor);
        else
            g_p2_ship_palette_set = static_cast<std::int32_t>(cursor + 2);
        return true;
    }
    const std::uint16_t palette = table_word(side, JOIN_PALETTE);
    const std::uint16_t short_axis = side == 0 ? 0x0000 : 0x2C00;
    const CoordPair panel = pair(0x5BC0, short_axis);
    sprite(panel, 0x1552, 0x0630, palette);
    // The labels at the panel plus (0x0400, 0x0100) as one long, the second a further 0x0600 on
    // the short half alone; the cursor its step on the short half.
    const CoordPair label = coord_pair_add(panel, coord_pair_offset(0x0400, 0x0100));
    sprite(label, side == 0 ? 0x1553 : 0x1555, 0x0410, table_word(side, JOIN_LABEL_1));
    sprite(along_short(label, 0x0600), side == 0 ? 0x1554 : 0x1556, 0x0410, table_word(side, JOIN_LABEL_2));
    sprite(along_short(panel, join_select_ship_step_table[cursor]), cursor_frame(side), 0x0618, palette);
    return false;
}

// The mask and the modulo keep both table indexes in range whatever the task bytes hold. reg_a5 is
// loaded again after player_join, so the stop does not depend on what that call left in it.
void join_select_task_finish(std::uint8_t* task, int side) {
    reg_d0 = join_select_ship_types[arcade_byte_read(task, J_SHIP) & 1];
    reg_d1 = join_select_power_styles[arcade_byte_read(task, J_DOLL) % 3];
    reg_d2 = static_cast<std::uint16_t>(side);
    player_join();
    reg_a5 = task;
    task_stop_self();
}

// out: true when the choice was applied and the task stopped.
bool join_select_doll_step(std::uint8_t* task, int side) {
    const std::uint8_t other = excluded_doll(side);
    int cursor = arcade_byte_read(task, J_DOLL);
    // The other side's doll can come to match this cursor between calls, so a cursor on it first
    // backs off one place: doll 0 taken with the cursor on 0 gives 2. The position to compare with
    // is noted afterwards, which keeps this forced move silent.
    if (other != NONE && cursor == other && --cursor < 0) cursor = 2;
    const int before = cursor;
    const std::uint16_t in = pressed_of(side);
    if (in & 0x04) {
        arcade_byte_write(task, J_MOVED, 1);
        // Moves at least once, then on past the taken doll: from 2 with doll 1 taken it lands on
        // 0. With three dolls and one excluded at most, the second turn is the last.
        do {
            if (--cursor < 0) cursor = 2;
        } while (other != NONE && cursor == other);
    }
    if (in & 0x08) {
        arcade_byte_write(task, J_MOVED, 1);
        do {
            if (++cursor > 2) cursor = 0;
        } while (other != NONE && cursor == other);
    }
    // Only the end position counts, so both directions in one frame, which bring the cursor back,
    // make no sound.
    if (cursor != before) sfx_cursor_move();
    arcade_byte_write(task, J_DOLL, static_cast<std::uint8_t>(cursor));
    choice_of(side)[0] = static_cast<std::uint8_t>(cursor);
    const std::uint16_t timer = static_cast<std::uint16_t>(arcade_word_read(task, J_TIMER) - 1);
    timer_set(task, timer);
    if (timer == 0 || (in & SHOT_BUTTONS) != 0) {
        sfx_confirm();
        join_select_task_finish(task, side);
        return true;
    }
    const std::uint16_t palette = table_word(side, JOIN_PALETTE);
    const std::uint16_t short_axis = side == 0 ? 0x0000 : 0x2600;
    const CoordPair panel = pair(0x5BC0, short_axis);
    sprite(panel, 0x1551, 0x0648, palette);
    sprite(along_short(panel, join_select_doll_step_table[cursor]), cursor_frame(side), 0x0618, palette);
    if (g_two_player_game == 1 && other != NONE)
        sprite(along_short(panel, join_select_doll_step_table[other % 3]), DOLL_TAKEN_MARK, 0x0618, palette);
    return false;
}

#if EMBER_EDITION
bool loop_refuses() { return g_loop != 0 || g_setting_start_round != 0 || g_simulation_active == 1; }

bool playback_not_taken_over() { return g_replay_mode == 2 && g_replay_taken_over == 0; }
#else
bool loop_refuses() {
    // g_loop 1 refuses the join unless the Ivory Crown edition is active, and then only at g_stage
    // 4. A start round setting or a running simulation refuses it in either edition.
    return (g_loop == 1 && (!ivory_crown_active() || g_stage == 4)) || g_setting_start_round != 0 ||
           g_simulation_active == 1;
}

// The attract demo is not treated as playback here, so join_frame goes on to draw the prompt;
// START is then ignored by its own test of g_attract_demo.
bool playback_not_taken_over() { return g_replay_mode == 2 && g_replay_taken_over == 0 && g_attract_demo == 0; }
#endif

std::uint16_t continues_of(int side) { return side == 0 ? g_p1_continue_count : g_p2_continue_count; }

// The setup takes up the whole first call. The timer loaded here stands still until a choice step
// runs, so waiting for START costs none of it.
void join_select_task_begin(std::uint8_t* task, int side) {
    arcade_byte_write(task, J_PHASE, 1);
    arcade_long_write(task, J_TABLE, pc_arcade_address_encode(&join_table_of(side)));
    (side == 0 ? p1_bomb_stock_draw_empty : p2_bomb_stock_draw_empty)();
    panel(player_panel_show, side);
    arcade_byte_write(task, J_STEP, 0);
    timer_set(task, CHOICE_TIME);
}

void join_frame(std::uint8_t* task, int side) {
    // Returning here leaves step, cursors and timer untouched, so a choice under way resumes after
    // the stage clear with the time it had.
    if (stage_clear_runs()) {
        panel(player_panel_show_unless_step_4, side);
        return;
    }
    std::uint8_t step = arcade_byte_read(task, J_STEP);
    if (step == 0) {
        // Tested in step 0 alone: once a side has begun choosing, these conditions no longer stop
        // it. The return also skips the prompt.
        if (loop_refuses() || playback_not_taken_over() || continues_of(side) == 0) {
            panel(player_panel_show_unless_step_4, side);
            return;
        }
        p1_credits_get();
        panel(reg_w(reg_d0) != 0 ? player_panel_show : player_panel_show_by_coin_mode, side);
        if (g_attract_demo == 0) {
            table_call(side, JOIN_HELD_LINK);
            // START is read as held rather than newly pressed, so keeping it down tries again on
            // each call until the credit routine answers with cond_flag 0.
            if ((reg_w(reg_d0) & START_BUTTON) != 0) {
                table_call(side, JOIN_CREDIT_LINK);
                if (cond_flag == 0) {
                    reg_a5 = task;
                    join_select_ship_get();
                    reg_a5 = task;
                    join_select_doll_next_free();
                    // The local copy advances along with the task's byte, so the ship choice below
                    // has its first frame within this same call.
                    step = 1;
                    arcade_byte_write(task, J_STEP, step);
                    panel(player_panel_show, side);
#if EMBER_EDITION
                    // A join uses up one of the side's credits (its continue count).
                    std::uint16_t& credits = side == 0 ? g_p1_continue_count : g_p2_continue_count;
                    // The count is unsigned: taking one from 0 would wrap to 65535 and look like
                    // credits left.
                    if (credits != 0) --credits;
#endif
                    reg_d0 = table_word(side, JOIN_PALETTE);
                    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(join_panel_palette));
                    sprite_palette_load();
                    reg_d0 = static_cast<std::uint16_t>(side);
                    reg_d1 = PLAYER_SLOT_CONTINUE_WAIT;
                    player_slot_request();
                    // Both rows are wiped at once, since the prompt drawn at the end of the call
                    // may print nothing over them.
                    join_prompt_text(side, BLANK14, BLANK14);
                }
            }
        }
    }
    if (step == 1) {
        panel(player_panel_show, side);
        if (join_select_ship_step(task, side)) {
            arcade_byte_write(task, J_MOVED, 1);
            arcade_byte_write(task, J_STEP, 2);
        }
    } else if (step == 2) {
        panel(player_panel_show, side);
        // True means the task has been stopped, so nothing more is drawn for it.
        if (join_select_doll_step(task, side)) return;
    }
    // The side's prompt stays up while it chooses as well.
    join_select_prompt_draw(side);
}

}  // namespace

// Takes the task in reg_a5 and the doll to test in the low byte of reg_d7, and answers 1 in
// cond_flag when the other side has it. With no doll excluded the answer is 0 for every value, 255
// included.
void join_select_doll_taken_check() {
    const int side = side_of(reg_a5);
    const std::uint8_t other = excluded_doll(side);
    cond_flag = other != NONE && other == (reg_d7 & 0xFF) ? 1 : 0;
}

void join_select_task() {
    // Kept in a local, so the later code does not rely on reg_a5 surviving the calls it makes.
    std::uint8_t* const task = reg_a5;
    const int side = side_of(task);
    if (arcade_byte_read(task, J_PHASE) == 0) {
        join_select_task_begin(task, side);
        return;
    }
    join_frame(task, side);
}
