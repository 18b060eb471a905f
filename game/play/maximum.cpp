/*
 * Carries the MAXIMUM bonus from bomb item to score. An item first fills the side's stock; the
 * item that fills it and those taken at full stock raise a counter and a value, which
 * maximum_digits_update turns into BCD. maximum_score_add adds that BCD value to the pending score
 * when maximum_delay is 0, and the countdown of that delay sits in the mark drawing, so the pace
 * of scoring depends on maximum_marks_draw being called. Clearing a stage with the bonus running
 * raises the level and shortens the delay. Drawing arguments travel in shared reg_ cells, which is
 * why several routines save and restore them.
 */
#include "game/play/maximum.hpp"

#include <algorithm>
#include <cstddef>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_util.hpp"
#include "game/play/hud.hpp"
#include "game/play/player_tables.hpp"
#include "game/play/players_local.hpp"
#include "game/play/scores.hpp"
#include "game/play/side_panel.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

using namespace player_detail;

const std::uint32_t maximum_mark_attrs[3] = {25, 25, 26};
const std::uint32_t bomb_capacity_glyphs[6] = {0x02DE000A, 0x0302000A, 0x0326000A,
                                               0x034A000A, 0x034A000A, 0x034A000A};

// Level records: colour link (stored at boot), palette number, colour count less 1.
constinit std::array<std::uint16_t, 12> p1_maximum_level_texts =
    slot_placeholders_stamp(std::array<std::uint16_t, 12>{0, 0, 7, 6, 0, 0, 7, 6, 0, 0, 7, 2}, {0, 8, 3});
constinit std::array<std::uint16_t, 12> p2_maximum_level_texts =
    slot_placeholders_stamp(std::array<std::uint16_t, 12>{0, 0, 8, 2, 0, 0, 8, 2, 0, 0, 8, 2}, {0, 8, 3});
const std::array<std::uint16_t, 32> hit_count_high_palette = neutral_palette(12);
const std::array<std::uint16_t, 16> D_00261E30 = neutral_palette<16>(14);
const std::array<std::uint16_t, 16> D_00261E70 = neutral_palette<16>(9);

namespace {

constexpr std::uint32_t SHEET_END_P1 = 0x02D8000A, SHEET_END_P2 = 0x02D8008A;
constexpr std::uint32_t PLACE_STOCK = 0x02CC000A, PLACE_FREE = 0x02C0000A, PLACE_LOCKED = 0x02C6000A;
constexpr std::uint32_t ROW_END = 0x02D2000A;
constexpr std::uint32_t ROW_OFFSET = 8;
// A two-cell place takes 512, so one cell is 256 wide here. Player 1's row grows rightwards from
// 256 and player 2's leftwards from 6400; after six places both reach 3328, where the end piece
// goes.
constexpr std::uint32_t P1_START = 0, P2_START = 6912;
constexpr std::uint32_t P1_FIRST_PLACE = 256, P2_FIRST_PLACE = 6400, PLACE_STEP = 512;
// A label of 12 cells spans 3072, exactly the six places: 256 to 3328 for player 1, 3840 to 6912
// for player 2.
constexpr std::uint32_t P1_LABEL = 256, P2_LABEL = 3840;
constexpr std::uint8_t BOMB_PLACES = 6;

// One block of the row: width columns, three cells high.
void block_put(std::uint32_t column, std::uint32_t width, std::uint32_t cell) {
    reg_d0 = ROW_OFFSET;
    reg_d1 = column;
    // Width and height are both passed less 1, so the 2 below means three cells.
    reg_d3 = width - 1;
    reg_d2 = 2;
    reg_d4 = cell;
    deferred_text_put();
}

// The row: the sheet end, stock places, free places, places beyond the capacity, the end piece.
void bomb_row_draw(int side, std::uint8_t stock, std::uint8_t capacity) {
    // Capacity is cut to six first and stock to that capacity second, so stock can never run past
    // the row. Stock 2 with capacity 3 gives two stock, one free and three locked places.
    capacity = std::min(capacity, BOMB_PLACES);
    stock = std::min(stock, capacity);
    reg_d0 = ROW_OFFSET;
    reg_d1 = side == 0 ? P1_START : P2_START;
    reg_d3 = 0;
    reg_d2 = 2;
    reg_d4 = side == 0 ? SHEET_END_P1 : SHEET_END_P2;
    reg_d5 = 2;
    deferred_text_put_sheet();
    std::uint32_t column = side == 0 ? P1_FIRST_PLACE : P2_FIRST_PLACE;
    const auto next = [&] { column = side == 0 ? column + PLACE_STEP : column - PLACE_STEP; };
    for (std::uint8_t i = 0; i < BOMB_PLACES; ++i, next())
        block_put(column, 2, i < stock ? PLACE_STOCK : i < capacity ? PLACE_FREE : PLACE_LOCKED);
    block_put(column, 2, ROW_END);
}

// Clamping lets capacity 0 use the first glyph and anything above 6 the last. Capacities 4 to 6
// share one cell.
void capacity_label_draw(int side, std::uint8_t capacity) {
    const std::size_t index = std::clamp<std::size_t>(capacity, 1, 6) - 1;
    block_put(side == 0 ? P1_LABEL : P2_LABEL, 12, bomb_capacity_glyphs[index]);
}

// The flag and the value are separate, so a suspended bonus can still hold a value; both must be
// tested.
bool maximum_running(const std::uint8_t* rec, const SideState& s) {
    return !(flags(rec) & PLAYER_MAXIMUM_SUSPENDED) && word(s.maximum(), mr::value) != 0;
}

// Three cases: stock still below capacity after the item, stock just filled, and stock already
// full. The last two clear the suspension and count towards the bonus, so a suspended bonus
// resumes with its old value plus the new item.
void bomb_item_take(const SideState& s) {
    std::uint8_t* const rec = s.record();
    const std::uint16_t v = ivory_crown_active() ? 77 : 22;
    const std::uint8_t k = byte(rec, pr::bomb_stock), c = byte(rec, pr::bomb_capacity);
    // Counter and value rise together and stop together at counter 99. At 22 a count, two counts
    // on an empty record give counter 2 and value 44.
    const auto count = [&](std::uint16_t times) {
        for (std::uint16_t i = 0; i < times; ++i) {
            const std::uint16_t counter = word(s.maximum(), mr::counter);
            if (counter >= 99) return;
            word_set(s.maximum(), mr::counter, static_cast<std::uint16_t>(counter + 1));
            word_set(s.maximum(), mr::value, static_cast<std::uint16_t>(word(s.maximum(), mr::value) + v));
        }
    };
    if (k < c) {
        byte_set(rec, pr::bomb_stock, static_cast<std::uint8_t>(k + 1));
        // Only the newly filled place is redrawn: for player 1, stock going from 1 to 2 draws at
        // 256 + 512 = 768. With hyper stock held the capacity label lies over the row, so drawing
        // a place would spoil it.
        if (k + 1 < c) {
            if (s.hyper_items == 0) {
                const ShipRegisterImage kept;
                block_put(s.side == 0 ? P1_FIRST_PLACE + PLACE_STEP * k : P2_FIRST_PLACE - PLACE_STEP * k, 2,
                          PLACE_STOCK);
                kept.restore();
            }
        } else {
            flags_clear(rec, PLAYER_MAXIMUM_SUSPENDED);
            flags_or(rec, PLAYER_MAXIMUM_STARTED);
            if (word(s.maximum(), mr::counter) != 99) {
                count(1);
                maximum_digits_update(s.maximum());
                s.bomb_capacity_draw();
            }
        }
    } else {
        count(1);
        // The flags are read before the clear because the test below needs the old state. An item
        // at full stock with the bonus neither suspended nor started counts twice, once for the
        // item and once for the start.
        const std::uint16_t f = flags(rec);
        flags_clear(rec, PLAYER_MAXIMUM_SUSPENDED);
        if (!(f & PLAYER_MAXIMUM_SUSPENDED) && !(f & PLAYER_MAXIMUM_STARTED)) {
            flags_or(rec, PLAYER_MAXIMUM_STARTED);
            count(1);
        }
        maximum_digits_update(s.maximum());
        s.bomb_capacity_draw();
    }
    cond_flag = 0;
}

// Level 4 gives byte offset 8, so the link is the long at words 4 and 5, the palette is word 6 and
// the count word 7. Levels above 8 fall back to the last record.
void maximum_level_show(const SideState& s) {
    const std::array<std::uint16_t, 12>& texts = s.side == 0 ? p1_maximum_level_texts : p2_maximum_level_texts;
    // Levels are 0, 4 and 8; a record lies every 8 bytes.
    const std::size_t record = 8 * std::min<std::size_t>(s.maximum_level / 4, 2);
    reg_a0 = static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(texts.data(), record)));
    reg_set_w(reg_d0, texts[record / 2 + 2]);
    reg_set_w(reg_d1, texts[record / 2 + 3]);
    palette_bank_load_for_maximum();
}

// The reward runs before the stage counters are cleared, so it still finds the values of the stage
// just ended. The level then rises only for an unsuspended bonus whose BCD value is nonzero, which
// relies on the digits having been updated.
void next_stage_setup(const SideState& s) {
    std::uint8_t* const rec = s.record();
    if (!(flags(rec) & PLAYER_IN_PLAY)) return;
    (s.side == 0 ? p1_stage_clear_reward : p2_stage_clear_reward)();
    s.stage_misses = 0;
    s.stage_bomb_used = 0;
    if ((flags(rec) & PLAYER_MAXIMUM_SUSPENDED) || arcade_long_read(s.maximum(), mr::value_bcd) == 0 ||
        s.maximum_level >= 8)
        return;
    s.maximum_level = static_cast<std::uint16_t>(s.maximum_level + 4);
    maximum_level_show(s);
    // The reset value falls by one with each level gained and stops at 0. Going from 3 to 2 turns
    // one addition every four frames into one every three.
    if (s.maximum_delay_reset != 0) --s.maximum_delay_reset;
    s.maximum_delay = s.maximum_delay_reset;
}

// The delay runs from its reset value down to 0 and then reloads, so a reset of 2 gives 2, 1, 0,
// 2. It stands still while the side is out of play or its bonus is not running.
void maximum_mark_draw(const SideState& s) {
    std::uint8_t* const rec = s.record();
    if (!(flags(rec) & PLAYER_IN_PLAY) || !maximum_running(rec, s)) return;
    if (s.maximum_delay != 0)
        --s.maximum_delay;
    else
        s.maximum_delay = s.maximum_delay_reset;
    std::uint32_t palette = s.side == 0 ? 7 : 8;
    // Alternating frames switch between the side's own palette, the one its level records name,
    // and one chosen by level; this makes the mark flicker.
    if (g_frame_mod2 != 0) palette = maximum_mark_attrs[std::min<std::uint16_t>(s.maximum_level / 4, 2)];
    std::uint32_t code = arcade_long_read(rec, pr::maximum_mark);
    // The mark cycles through codes 3137 to 3232. During a boss it finishes the cycle and then
    // rests on 3137; maximum_score_add stops adding under the same boss conditions.
    const bool held = (boss_present_b1() & 0x01) || g_true_last_boss != 0;
    if (!(held && code == 3137)) {
        ++code;
        if (code == 3233) code = 3137;
    }
    arcade_long_write(rec, pr::maximum_mark, code);
    reg_d1 = s.side == 0 ? 0xFF010200u : 0xFF011E00u;
    reg_d2 = code;
    reg_set_w(reg_d3, 0x460);
    reg_set_w(reg_d4, static_cast<std::uint16_t>(palette));
    sprite_draw_with_maximum();
}

// The label uses the same cells as the six places, so it must be drawn after the row.
void bomb_panel_draw(const SideState& s) {
    g_bomb_panel_seen = 1;
    const ShipRegisterImage kept;
    std::uint8_t* const rec = s.record();
    bomb_row_draw(s.side, byte(rec, pr::bomb_stock), byte(rec, pr::bomb_capacity));
    if (s.hyper_items != 0 || maximum_running(rec, s)) capacity_label_draw(s.side, byte(rec, pr::bomb_capacity));
    kept.restore();
}

}  // namespace

namespace player_detail {

// Must follow any change of value or counter, because scoring reads the BCD copy. The half is
// rounded down: value 77 gives 38. binary_to_bcd takes reg_d0 and answers in reg_d2, so both are
// put back at the end.
void maximum_digits_update(std::uint8_t* maximum) {
    const std::uint32_t d0 = reg_d0, d2 = reg_d2;
    const std::uint16_t value = arcade_word_read(maximum, mr::value);
    reg_set_w(reg_d0, value);
    binary_to_bcd();
    arcade_long_write(maximum, mr::value_bcd, reg_d2);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(value >> 1));
    binary_to_bcd();
    arcade_long_write(maximum, mr::half_bcd, reg_d2);
    reg_set_w(reg_d0, arcade_word_read(maximum, mr::counter));
    binary_to_bcd();
    arcade_word_write(maximum, mr::counter_bcd, static_cast<std::uint16_t>(reg_d2));
    reg_d0 = d0;
    reg_d2 = d2;
}

// Adds nothing on a frame that did not run, during bosses or prompts, while suspended, or while
// the delay is counting. When g_loop is nonzero the value goes in twice: 44 adds 88 to the pending
// score.
void maximum_score_add(std::uint8_t* record) {
    const SideState& s = side_of_record(record);
    if (!g_game_frame_ran || (boss_present_b1() & 0x01) || g_replay_save_prompt_active || g_select_screen_active ||
        g_true_last_boss != 0 || (flags(record) & PLAYER_MAXIMUM_SUSPENDED) || s.maximum_delay != 0)
        return;
    for (int pass = g_loop != 0 ? 2 : 1; pass > 0; --pass) {
        g_score_scratch = arcade_long_read(s.maximum(), mr::value_bcd);
        bcd_add(&s.score_pending, &g_score_scratch);
    }
}

void bomb_stock_draw_side(int side, std::uint8_t* record) {
    const ShipRegisterImage kept;
    bomb_row_draw(side, byte(record, pr::bomb_stock), byte(record, pr::bomb_capacity));
    kept.restore();
}

}  // namespace player_detail

// Adds digit by digit from the lowest, taking 10 off and carrying 1 when a sum passes 9. 0x95 plus
// 0x17 gives 0x112: 12 leaves 2, then 11 leaves 1, then the carry. 99999999 plus 1 gives 0 with
// reg_tmp1 = 1.
void bcd_add(std::uint32_t* destination, const std::uint32_t* source) {
    std::uint32_t a = *destination, b = *source, result = 0, carry = 0;
    for (int digit = 0; digit < 8; ++digit) {
        std::uint32_t sum = (a & 0xF) + (b & 0xF) + carry;
        carry = sum > 9 ? 1 : 0;
        if (carry) sum -= 10;
        result |= (sum & 0xF) << (4 * digit);
        a >>= 4;
        b >>= 4;
    }
    *destination = result;
    reg_d2 = result;
    reg_tmp = *source;
    reg_tmp1 = carry;
}

void p1_bomb_item_take() { bomb_item_take(side_state(0)); }
void p2_bomb_item_take() { bomb_item_take(side_state(1)); }
void p1_next_stage_setup() { next_stage_setup(side_state(0)); }
void p2_next_stage_setup() { next_stage_setup(side_state(1)); }

// Returning here also freezes both delay counters, since their countdown is part of the mark
// drawing.
void maximum_marks_draw() {
    if (g_select_screen_active) return;
    maximum_mark_draw(side_state(0));
    maximum_mark_draw(side_state(1));
}

void p1_maximum_level_show() { maximum_level_show(side_state(0)); }
void p2_maximum_level_show() { maximum_level_show(side_state(1)); }
void p1_maximum_digits_update() { maximum_digits_update(side_state(0).maximum()); }
void p2_maximum_digits_update() { maximum_digits_update(side_state(1).maximum()); }

// The record is taken from reg_a6 and the side is fixed by the function, so the caller must have
// the matching ship in reg_a6.
void p1_bomb_stock_draw() { bomb_stock_draw_side(0, reg_a6); }
void p2_bomb_stock_draw() { bomb_stock_draw_side(1, reg_a6); }

void bomb_stock_draw_for_task() { bomb_stock_draw_side(arcade_byte_read(reg_a5, 6) == 0 ? 0 : 1, reg_a6); }

void p1_bomb_stock_draw_empty() {
    const ShipRegisterImage kept;
    bomb_row_draw(0, 0, 0);
    kept.restore();
}
void p2_bomb_stock_draw_empty() {
    const ShipRegisterImage kept;
    bomb_row_draw(1, 0, 0);
    kept.restore();
}

void p1_bomb_capacity_draw() {
    const ShipRegisterImage kept;
    capacity_label_draw(0, byte(side_state(0).record(), pr::bomb_capacity));
    kept.restore();
}
void p2_bomb_capacity_draw() {
    const ShipRegisterImage kept;
    capacity_label_draw(1, byte(side_state(1).record(), pr::bomb_capacity));
    kept.restore();
}

void p1_bomb_panel_draw() { bomb_panel_draw(side_state(0)); }
void p2_bomb_panel_draw() { bomb_panel_draw(side_state(1)); }
