// The player side panels: the panel task and its message steps, the message requests, the palette
// loads of play and the join choices.
#include "game/play/side_panel.hpp"

#include <algorithm>
#include <cstddef>

#include "game/edition/edition.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

// One request per side: the show and step calls write it, and the side's panel task takes it up on
// its next run.
PlayerPanelRecord g_player_panel_p1, g_player_panel_p2;
// Byte 0 is the doll cursor and byte 1 the ship cursor; both are 255 while the side has no choice.
std::uint8_t join_select_p1_table_at_8[2], join_select_p2_table_at_8[2];

// Entries of four words: the palette number, a spare word, then the 32-bit address of the colours
// at byte 4 of the entry. The 0xFFFF in word 16 ends the list after four entries.
constinit std::array<std::uint16_t, 17> D_0025F5F0 = slot_placeholders_stamp(
    std::array<std::uint16_t, 17>{5, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0, 0xFFFF}, {4, 8, 4});
const std::array<std::array<std::uint16_t, 32>, 4> stage_sprite_palettes{
    {neutral_palette(5), neutral_palette(7), neutral_palette(8), neutral_palette(9)}};
// By side: three sprite palette numbers, then the text palette number. Both sides name sprite
// palette 4 as their third.
const std::array<std::array<std::uint16_t, 4>, 2> ship_palette_numbers{{{0, 2, 4, 9}, {1, 3, 4, 10}}};
// Indexed by colour set, then by position in the side's list of sprite palette numbers; the set
// chooses colours, not where they are loaded.
const std::array<std::array<std::array<std::uint16_t, 32>, 3>, 4> ship_palette_sprite_colours = [] {
    std::array<std::array<std::array<std::uint16_t, 32>, 3>, 4> sets{};
    for (std::size_t set = 0; set < sets.size(); ++set) {
        for (std::size_t i = 0; i < 3; ++i) sets[set][i] = neutral_palette(ship_palette_sprite_numbers[set][i]);
    }
    return sets;
}();
const std::array<std::array<std::uint16_t, 16>, 4> ship_palette_text_colours{
    {neutral_text_palette(ship_palette_text_numbers[0]), neutral_text_palette(ship_palette_text_numbers[1]),
     neutral_text_palette(ship_palette_text_numbers[2]), neutral_text_palette(ship_palette_text_numbers[3])}};

namespace {

// Task slot fields (byte offsets).
constexpr std::size_t SLOT_SET_UP = 2, SLOT_PHASE = 3, SLOT_STEP = 4, SLOT_SIDE = 6, SLOT_REDRAW = 7,
                      SLOT_TEXT_ROW = 8, SLOT_TEXT_COLUMN = 10, SLOT_FRAME = 12, SLOT_DELAY_RELOAD = 14,
                      SLOT_DELAY_COUNT = 15, SLOT_FRAMES = 16;
constexpr std::uint16_t PANEL_ROW = 220;
// Steps are byte offsets into a table of four-byte entries, so the task divides by 4: STEP_START,
// 8, runs player_panel_step_2.
constexpr std::uint16_t STEP_BLANK = 0, STEP_JOIN = 4, STEP_START = 8, STEP_COIN = 12;
// Coin modes from this value up get a blank panel instead of a coin or join message.
constexpr std::uint8_t FREE_PLAY_FROM = 9;
constexpr std::uint8_t CHOICE_NONE = 255;
constexpr std::uint16_t SHIP_NOT_PLAYING = 255;

// What the message steps differ in.
struct PanelStep {
    // The block size has to match the spacing of the step's tile codes: 12 by 2 cells for join (24
    // codes), 7 by 1 for start (7) and 10 by 2 for coin (20).
    std::uint16_t width_less_1, height_less_1;
    std::uint16_t column_p1, column_p2;
    // A count of n lasts n + 1 calls. With reload 2 and countdown 1 the first frame stays for 2
    // calls and each later one for 3.
    std::uint8_t reload, countdown;
    std::uint16_t last_offset;  // the frame offset wraps to 0 past this
};
constexpr PanelStep step_join{11, 1, 0x0100, 0x0F00, 2, 1, 63};
constexpr PanelStep step_start{6, 0, 0x0100, 0x1200, 1, 0, 31};
constexpr PanelStep step_coin{9, 1, 0x0200, 0x1000, 2, 1, 63};

PlayerPanelRecord& panel_record(int side) { return side == 0 ? g_player_panel_p1 : g_player_panel_p2; }
// Only the low word counts: zero is player 1, any other value player 2.
int side_of(std::uint32_t cell) { return reg_w(cell) == 0 ? 0 : 1; }
int slot_side() { return arcade_byte_read(reg_a5, SLOT_SIDE) == 0 ? 0 : 1; }

// The record holds a single step, so a second request before the task runs replaces the first. The
// step stays in the record after the task has taken it, which is what the repeat tests and
// player_panel_step_get read.
void panel_request(int side, std::uint16_t step) {
    PlayerPanelRecord& record = panel_record(side);
    record.show = 1;
    record.step = step;
}

// Clears 14 by 2 cells. The two sides' blocks meet, since 14 columns of 0x100 end at 0xE00, where
// player 2's begins. The registers only carry arguments here, so the caller's values are put back.
void panel_clear(int side) {
    const RegisterImage kept;
    reg_d0 = PANEL_ROW;
    reg_d1 = side == 0 ? 0 : 0xE00;
    reg_d3 = 13;
    reg_d2 = 1;
    deferred_text_clear();
    kept.restore();
}

// The frame table of a step: step 8's through the slot's link, the others by step.
std::uint32_t frame_value(const PanelStep& step, std::uint16_t offset) {
    // The slot keeps a byte offset, hence the division by 4; the remainder taken below keeps the
    // index inside the table.
    const std::size_t frame = offset / 4;
    // The step is recognised by its address, so callers must pass the constants themselves. A copy
    // would fall through to the slot's link, which only the start step sets.
    if (&step == &step_join) return player_panel_step1_frames[frame % player_panel_step1_frames.size()];
    if (&step == &step_coin) return player_panel_step3_frames[frame % player_panel_step3_frames.size()];
    // Both sides' start tables have 8 entries, so player 1's size serves for either.
    const auto* frames = static_cast<const std::uint32_t*>(pc_arcade_address_decode(arcade_long_read(reg_a5, SLOT_FRAMES)));
    return frames[frame % player_panel_step2_frames_p1.size()];
}

// The first call after SLOT_SET_UP is zeroed clears the panel, resets the animation and draws
// frame 0. Later calls count down and draw again only when the frame changes.
void message_step(const PanelStep& step) {
    std::uint8_t* slot = reg_a5;
    const int side = slot_side();
    if (arcade_byte_read(slot, SLOT_SET_UP) == 0) {
        arcade_byte_write(slot, SLOT_SET_UP, 1);
        // The message shown before may be larger than the new one, 12 by 2 cells against 7 by 1,
        // so its remains have to go first.
        panel_clear(side);
        // Only the start message has a table per side, so its address is kept in the slot in
        // encoded form. This step also flags the side's score cells, to be written again at the
        // next flush.
        if (&step == &step_start) {
            (side == 0 ? p1_score_cells_mark : p2_score_cells_mark)();
            const auto& frames = side == 0 ? player_panel_step2_frames_p1 : player_panel_step2_frames_p2;
            arcade_long_write(slot, SLOT_FRAMES, pc_arcade_address_encode(frames.data()));
        }
        arcade_word_write(slot, SLOT_TEXT_ROW, PANEL_ROW);
        arcade_word_write(slot, SLOT_TEXT_COLUMN, side == 0 ? step.column_p1 : step.column_p2);
        arcade_word_write(slot, SLOT_FRAME, 0);
        arcade_byte_write(slot, SLOT_DELAY_RELOAD, step.reload);
        arcade_byte_write(slot, SLOT_DELAY_COUNT, step.countdown);
        arcade_byte_write(slot, SLOT_REDRAW, 1);
    } else {
        // Signed, so that a count of 0 steps to -1 and ends the frame; as an unsigned byte it
        // would wrap to 255 and hold the frame.
        auto countdown = static_cast<std::int8_t>(arcade_byte_read(slot, SLOT_DELAY_COUNT));
        --countdown;
        if (countdown < 0) {
            countdown = static_cast<std::int8_t>(arcade_byte_read(slot, SLOT_DELAY_RELOAD));
            arcade_byte_write(slot, SLOT_REDRAW, 1);
            auto offset = static_cast<std::uint16_t>(arcade_word_read(slot, SLOT_FRAME) + 4);
            // With last_offset 63 the offsets run 0 to 60, 16 frames, and 64 goes back to 0; with
            // 31 there are 8 frames.
            if (offset > step.last_offset) offset = 0;
            arcade_word_write(slot, SLOT_FRAME, offset);
        }
        arcade_byte_write(slot, SLOT_DELAY_COUNT, static_cast<std::uint8_t>(countdown));
    }
    // The frame has not changed since the last draw, so no new text is queued.
    if (arcade_byte_read(slot, SLOT_REDRAW) == 0) return;
    arcade_byte_write(slot, SLOT_REDRAW, 0);
    const RegisterImage kept;
    reg_d0 = arcade_word_read(slot, SLOT_TEXT_ROW);
    reg_d1 = arcade_word_read(slot, SLOT_TEXT_COLUMN);
    reg_d3 = step.width_less_1;
    reg_d2 = step.height_less_1;
    reg_d4 = frame_value(step, arcade_word_read(slot, SLOT_FRAME));
    deferred_text_put();
    kept.restore();
}

// For example, tile 0x6EF with attributes 0x16 gives 0x06EF0016.
constexpr std::uint32_t text_of(std::uint32_t tile, std::uint32_t attributes) { return (tile << 16) | attributes; }

// Each frame is a run of 7 tiles, the width of the start message. From 0x67F the eighth frame
// starts at 0x6B0 and ends just before 0x6B7, where player 2's frames begin.
constexpr std::array<std::uint32_t, 8> start_frames(std::uint32_t first, std::uint32_t attributes) {
    std::array<std::uint32_t, 8> t{};
    for (std::uint32_t k = 0; k < t.size(); ++k) t[k] = text_of(first + 7 * k, attributes);
    return t;
}

// An entry past the palettes is ignored, and the count is cut to the room left in the entry, so a
// copy cannot spill into the next palette. first_colour must not exceed PALETTE_COLORS, or the
// unsigned subtraction wraps. colours must hold as many colours as are copied.
void palette_copy(ArcadeColor* bank, std::size_t entry, std::size_t first_colour, std::size_t count,
                  const std::uint8_t* colours) {
    if (entry >= PALETTE_COUNT) return;
    std::copy_n(reinterpret_cast<const ArcadeColor*>(colours), std::min(count, PALETTE_COLORS - first_colour),
                bank + entry * PALETTE_COLORS + first_colour);
}

// Ship types 0 and 2 give ship cursors 0 and 1; power styles 2, 4 and 6 doll cursors 0 to 2.
constexpr std::array<std::uint16_t, 6> D_0028C120{2, 4, 6, 0, 0, 2};
// Finds the value's position within one part of the table: ship type 2 is looked up from index 4
// and gives 1, power style 6 from index 0 and gives 2. A value not in the part gives 0.
std::uint16_t cursor_of(std::size_t first, std::size_t count, std::uint16_t value) {
    for (std::size_t i = 0; i < count; ++i)
        if (D_0028C120[first + i] == value) return static_cast<std::uint16_t>(i);
    return 0;
}

// out: cond_flag = 1 when the side does not play.
void choice_of(std::uint16_t ship_type, std::uint16_t power_style, int side, std::uint16_t& ship,
               std::uint16_t& doll) {
    // The sides get different starting cursors, ship 0 and doll 0 against ship 1 and doll 2.
    // Callers that want no choice at all must test cond_flag.
    if (ship_type == SHIP_NOT_PLAYING) {
        ship = side == 0 ? 0 : 1;
        doll = side == 0 ? 0 : 2;
        cond_flag = 1;
        return;
    }
    ship = cursor_of(4, 2, ship_type);
    doll = cursor_of(0, 3, power_style);
    cond_flag = 0;
}

}  // namespace

// The blocks lie 24 tile codes apart. They rise to 0x7AF at frame 8 and come back down, so the
// wrap from 0x707 to 0x6EF is one more even step.
const std::array<std::uint32_t, 16> player_panel_step1_frames = [] {
    constexpr std::uint32_t tiles[16] = {0x6EF, 0x707, 0x71F, 0x737, 0x74F, 0x767, 0x77F, 0x797,
                                         0x7AF, 0x797, 0x77F, 0x767, 0x74F, 0x737, 0x71F, 0x707};
    std::array<std::uint32_t, 16> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = text_of(tiles[i], 0x16);
    return t;
}();
const std::array<std::uint32_t, 8> player_panel_step2_frames_p1 = start_frames(0x67F, 0x0E);
const std::array<std::uint32_t, 8> player_panel_step2_frames_p2 = start_frames(0x6B7, 0x10);
// Ten equal frames hold the full text for about 30 calls, then three other blocks, 20 codes apart,
// show for two frames each before the loop starts over.
const std::array<std::uint32_t, 16> player_panel_step3_frames = [] {
    std::array<std::uint32_t, 16> t{};
    for (std::size_t i = 0; i < 10; ++i) t[i] = text_of(0x66B, 0x0C);
    constexpr std::uint32_t closing[6] = {0x657, 0x657, 0x643, 0x643, 0x62F, 0x62F};
    for (std::size_t i = 0; i < 6; ++i) t[10 + i] = text_of(closing[i], 0x0C);
    return t;
}();

// The order must follow the STEP_ values divided by 4.
const std::array<Routine, 4> player_panel_steps{player_panel_step_0, player_panel_step_1, player_panel_step_2,
                                                player_panel_step_3};

// Setting the phase makes this run once per slot. The set-up byte is left at 0 so that the blank
// step clears the panel on the next call.
void player_panel_task_begin() {
    arcade_byte_write(reg_a5, SLOT_PHASE, 1);
    arcade_byte_write(reg_a5, SLOT_SET_UP, 0);
    arcade_word_write(reg_a5, SLOT_STEP, STEP_BLANK);
    // This also drops a request made before the task's first run.
    panel_record(slot_side()) = {};
}

// The first call only prepares the slot. From then on a pending request is taken before the step
// runs, so a new message is drawn in the same call.
void player_panel_task() {
    if (arcade_byte_read(reg_a5, SLOT_PHASE) == 0) {
        player_panel_task_begin();
        return;
    }
    PlayerPanelRecord& record = panel_record(slot_side());
    if (record.show != 0) {
        // Each request is consumed once; the step itself stays in the record.
        record.show = 0;
        // The step already shown goes on where it is: only another step starts over.
        if (record.step != arcade_word_read(reg_a5, SLOT_STEP)) {
            // Zeroing the set-up byte with the new step makes its routine clear the panel and
            // start from frame 0.
            arcade_word_write(reg_a5, SLOT_STEP, record.step);
            arcade_byte_write(reg_a5, SLOT_SET_UP, 0);
        }
    }
    call_routine(routine_at(player_panel_steps, arcade_word_read(reg_a5, SLOT_STEP) / 4u));
}

// A blank panel needs a single clear, so later calls do nothing until another step has been shown.
void player_panel_step_0() {
    if (arcade_byte_read(reg_a5, SLOT_SET_UP) != 0) return;
    arcade_byte_write(reg_a5, SLOT_SET_UP, 1);
    panel_clear(slot_side());
}
void player_panel_step_1() { message_step(step_join); }
void player_panel_step_2() { message_step(step_start); }
void player_panel_step_3() { message_step(step_coin); }

// In reg_d0 the side. It requests the blank step, so a message on show is removed; a panel that is
// already blank is not cleared again.
void player_panel_show() { panel_request(side_of(reg_d0), STEP_BLANK); }

// Compares with the last requested step, which may not have been drawn yet.
void player_panel_show_unless_step_4() {
    const int side = side_of(reg_d0);
    if (panel_record(side).step == STEP_JOIN) return;
    panel_request(side, STEP_JOIN);
}

void player_panel_show_step_8() { panel_request(side_of(reg_d0), STEP_START); }

void player_panel_show_by_coin_mode() {
    const int side = side_of(reg_d0);
    // These settings blank the panel before loop and stage are looked at.
    if (g_setting_coin_mode >= FREE_PLAY_FROM || g_setting_chute_type == 1) {
        panel_request(side, STEP_BLANK);
        return;
    }
    // In the first loop the coin message is always chosen. In later loops it is the join message,
    // except in an active Ivory Crown game on a stage other than 4.
    const bool coin_prompt = g_loop == 0 || (ivory_crown_active() && g_stage != 4);
    const std::uint16_t step = coin_prompt ? STEP_COIN : STEP_JOIN;
    if (panel_record(side).step == step) return;
    panel_request(side, step);
}

void player_panel_step_get() { reg_d0 = panel_record(side_of(reg_d0)).step; }

// Hands out the live record, not a copy: writes through reg_a4 act as requests to the task.
void player_panel_state_get() { reg_a4 = reinterpret_cast<std::uint8_t*>(&panel_record(side_of(reg_d0))); }

// Takes the side from reg_d2, unlike its neighbours, which use reg_d0. The step is left alone, so
// a running message comes back at its next frame change.
void player_panel_text_clear() { panel_clear(side_of(reg_d2)); }

// Every stage's list is D_0025F5F0.
void stage_palettes_load() {
    // Only the two registers that carry the arguments are kept; the others stay as
    // sprite_palette_load leaves them.
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    for (std::size_t entry = 0; D_0025F5F0[entry * 4] != 0xFFFF; ++entry) {
        reg_set_w(reg_d0, D_0025F5F0[entry * 4]);
        // The read takes a byte offset: entry 1 has its address at byte 12, words 6 and 7.
        reg_a0 = static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(D_0025F5F0.data(), entry * 8 + 4)));
        sprite_palette_load();
    }
    reg_d0 = d0;
    reg_a0 = a0;
}

void ship_palettes_load() {
    const RegisterImage kept;
    const int side = side_of(reg_d0);
    const std::int32_t choice = side == 0 ? D_0028E99C : D_0028E998;
    // A choice of 0 or more names the colour set directly. Otherwise each side has two sets,
    // picked by the low word of reg_d1: player 2 with a non-zero word gets 1 * 2 + 1 = 3.
    std::size_t set = choice >= 0 ? static_cast<std::size_t>(choice)
                                  : static_cast<std::size_t>(side * 2 + (reg_w(reg_d1) != 0 ? 1 : 0));
    // Holds the set inside the four that exist; a choice of 7 loads set 3.
    set = std::min<std::size_t>(set, std::size(ship_palette_text_colours) - 1);
    const auto& numbers = ship_palette_numbers[static_cast<std::size_t>(side)];
    for (std::size_t i = 0; i < 3; ++i) {
        reg_d0 = numbers[i];
        // The register is a plain byte pointer, so const is cast away. The tables are const
        // objects, and the loader may only read through it.
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(ship_palette_sprite_colours[set][i].data()));
        sprite_palette_load();
    }
    reg_d0 = numbers[3];
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(ship_palette_text_colours[set].data()));
    text_palette_load();
    kept.restore();
}

void palette_bank_a_load() {
    palette_copy(g_palette_bank_a, reg_d0, 0, PALETTE_COLORS, reg_a0);
    // Set even when the entry was out of range and nothing was copied.
    fade_areas_3 = 1;
}

void palette_bank_a_load_run() {
    const std::size_t first = reg_d0;
    // reg_d1 holds the number of palettes less 1, so 3 loads four, and the source moves on by one
    // palette each time. A run that reaches the end of the bank is cut short there.
    const std::size_t count = std::size_t{reg_d1} + 1;
    for (std::size_t i = 0; i < count && first + i < PALETTE_COUNT; ++i)
        palette_copy(g_palette_bank_a, first + i, 0, PALETTE_COLORS, reg_a0 + i * PALETTE_COLORS * sizeof(ArcadeColor));
    fade_areas_3 = 1;
}

void palette_bank_b_load_half() {
    // The low ten bits of reg_d0 give the entry. Only the upper half of its colours is written and
    // the lower half stays.
    palette_copy(g_palette_bank_b, reg_d0 & 0x3FF, PALETTE_COLORS / 2, PALETTE_COLORS / 2, reg_a0);
    fade_areas_1 = 1;
}

void palette_bank_load_for_maximum() {
    const std::size_t entry = reg_w(reg_d0);
    // Leaves before the flag below is set, unlike the bank A loads.
    if (entry >= PALETTE_COUNT) return;
    // The low word of reg_d1 is the number of colours less 1; palette_copy limits it to one
    // palette.
    palette_copy(g_palette_bank_b, entry, 0, std::size_t{reg_w(reg_d1)} + 1, reg_a0);
    fade_areas_1 = 1;
}

// In: ship type in reg_d6, power style in reg_d7, side in reg_d5. Out: the cursors in reg_d6 and
// reg_d7. Ship type 2 with style 4 becomes 1 and 1, with cond_flag 0.
void join_select_choice_from_game() {
    std::uint16_t ship = 0, doll = 0;
    choice_of(reg_w(reg_d6), reg_w(reg_d7), side_of(reg_d5), ship, doll);
    reg_d6 = ship;
    reg_d7 = doll;
}

void join_select_choices_init() {
    const RegisterImage kept;
    const std::uint8_t flag = cond_flag;
    std::uint8_t* const records[2] = {join_select_p1_table_at_8, join_select_p2_table_at_8};
    const std::uint16_t ship_types[2] = {reg_w(reg_d0), reg_w(reg_d1)};
    const std::uint16_t power_styles[2] = {reg_w(reg_d2), reg_w(reg_d3)};
    // Both records start at no choice, so a side that does not play keeps 255 and not the default
    // cursors of choice_of.
    for (std::uint8_t* record : records) record[0] = record[1] = CHOICE_NONE;
    for (int side = 0; side < 2; ++side) {
        std::uint16_t ship = 0, doll = 0;
        choice_of(ship_types[side], power_styles[side], side, ship, doll);
        if (cond_flag != 0) continue;
        records[side][0] = static_cast<std::uint8_t>(doll);
        records[side][1] = static_cast<std::uint8_t>(ship);
    }
    // choice_of writes cond_flag for each side, so the caller's value is put back.
    cond_flag = flag;
    kept.restore();
}

// Starts at the slot's doll and goes round 0 to 2 until the check leaves cond_flag at 0. From doll
// 1, with 1 and 2 taken, it settles on 0. If none is free, three steps lead back to the doll it
// began with.
void join_select_doll_next_free() {
    const int side = slot_side();
    std::uint8_t doll = arcade_byte_read(reg_a5, 14);
    for (int tries = 0; tries < 3; ++tries) {
        reg_d7 = doll;
        join_select_doll_taken_check();
        if (cond_flag == 0) break;
        doll = doll >= 2 ? 0 : static_cast<std::uint8_t>(doll + 1);
    }
    arcade_byte_write(reg_a5, 14, doll);
    (side == 0 ? join_select_p1_table_at_8 : join_select_p2_table_at_8)[0] = doll;
}

void join_select_ship_get() {
    const int side = slot_side();
    std::uint16_t ship = 0, doll = 0;
    choice_of(side == 0 ? g_p1_ship_type : g_p2_ship_type, side == 0 ? g_p1_power_style : g_p2_power_style, side,
              ship, doll);
    // Here slot bytes 14 and 15 are the doll and ship cursors, while the panel task uses the same
    // offsets for its frame delay. A side that does not play gets the default cursors, not 255.
    arcade_byte_write(reg_a5, 15, static_cast<std::uint8_t>(ship));
    arcade_byte_write(reg_a5, 14, static_cast<std::uint8_t>(doll));
}
