// Score cells, the once-a-frame application of the pending scores with the high score and the
// extends, the lives marks and side captions, and the reset of the whole scoring state.
#include "game/play/scores.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/hud.hpp"
#include "game/play/player_support.hpp"
#include "game/play/scoring_local.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"

// Turns the pending points into scores and shows them through cells, each with a tile, a
// text-layer address and a changed mark. For each side, score_pending_apply loads the registers,
// then the side step adds the points, may give an extra life, refreshes the cells and raises the
// high score. score_cells_flush later writes just the marked cells to the text layer, so code that
// alters a cell must also mark it. The lives marks, the captions and the full scoring reset are
// here too.
Pair90 g_score_cells;
std::array<ScoreCell, 2> g_extra_score_cells;
std::uint32_t g_score_cell_discard;
std::uint32_t g_p1_extend_score, g_p2_extend_score;
std::uint16_t g_p1_extend_setting, g_p2_extend_setting;

namespace {

constexpr std::uint32_t CELL_ROW_STEP = 0x100;
constexpr std::uint32_t TEXT_LAYER_LAST_LONG = 0x1FFC;
constexpr std::size_t LIVES_MARKS = 6;
constexpr std::uint16_t EXTEND_OFFSET_NONE = 12;
// Flag on a later-extend entry: the same step is used again after each extend. It is masked off
// before the entry is added as BCD.
constexpr std::uint32_t EXTEND_REPEATING = 0x80000000;
// The replay header word of a simulation run's extend setting.
constexpr std::size_t REPLAY_HEADER_SIM_EXTEND = 0x28;
constexpr std::uint32_t CAPTION_P1 = 0x0404000A, CAPTION_P2 = 0x03EE000A;
constexpr std::uint16_t HYPER_TEXT_FIRST_FRAME = 56;
constexpr std::uint16_t HYPER_TEXT_DELAY_START = 0x0001;  // reload 1 (low byte), countdown 0 (high byte)

std::uint16_t tile_of(const ScoreCell& cell) { return cell.value.hi; }
bool blank(const ScoreCell& cell) { return arcade_long_get(cell.value) == 0; }
// Puts the tile code in the high half and zero in the low half. It doesn't mark the cell, so the
// caller has to set changed for the digit to reach the screen.
void cell_digit_set(ScoreCell& cell, std::uint32_t digit) {
    cell.value = arcade_long_make(static_cast<std::uint32_t>(SCORE_DIGIT_TILE + digit) << 16);
}

// Places the cells CELL_ROW_STEP apart, so the third lies at first_address + 0x200. They start
// blank and unmarked, so a flush writes nothing for them until a refresh changes them.
void bank_build(Bank90& bank, std::uint32_t first_address) {
    for (std::size_t k = 0; k < bank.size(); ++k) {
        bank[k].changed = 0;
        bank[k].address = arcade_long_make(first_address + static_cast<std::uint32_t>(CELL_ROW_STEP * k));
        bank[k].value = arcade_long_make(0);
    }
}

std::uint32_t bank_address(const ScoreSide& s) {
    return s.index == 0 ? SCORE_CELLS_P1_ADDRESS : SCORE_CELLS_P2_ADDRESS;
}

// With keep_digit the continue count and its tile survive the reset. Pending points aren't cleared
// here, so any still waiting go onto the zeroed score.
void cells_reset_body(const ScoreSide& s, bool keep_digit) {
    bank_build(s.cells, bank_address(s));
    if (!keep_digit) {
        s.digits = 0;
        cell_digit_set(s.continue_cell, 0);
    }
    s.continue_cell.changed = 1;
    s.score = 0;
    s.billions = 0;
    s.panel_flags = 0;
}

// The count and the tile move together and both stop at 9; the cell is marked even then, so it is
// drawn again.
void digits_grow_body(const ScoreSide& s) {
    if (s.digits < 9) {
        ++s.digits;
        s.continue_cell.value.hi = static_cast<std::uint16_t>(tile_of(s.continue_cell) + 1);
    }
    s.continue_cell.changed = 1;
}

void cells_mark_body(const ScoreSide& s) {
    for (ScoreCell& cell : s.cells) cell.changed = 1;
    s.continue_cell.changed = 1;
}

void cells_refresh_of(const ScoreSide& s) {
    const ScoringRegisters kept;
    reg_d0 = s.score;
    reg_a0 = reinterpret_cast<std::uint8_t*>(s.cells.data());
    reg_a6 = reinterpret_cast<std::uint8_t*>(&s.billions);
    score_cells_refresh();
    kept.restore();
}

// The text-layer write of one flushed cell: a long at its byte offset in the layer, tile code
// first; an address outside the layer goes to the discard cell.
void cell_write(const ScoreCell& cell) {
    const std::uint32_t address = arcade_long_get(cell.address);
    const std::uint32_t offset = address - TEXT_LAYER_ADDRESS_BASE;
    const std::uint32_t value = arcade_long_get(cell.value);
    // The offset is unsigned, so an address below the layer wraps to a huge value and fails this
    // same test. The limit also keeps the split write below inside the layer.
    if (offset > TEXT_LAYER_LAST_LONG || (address & 1) != 0) {
        g_score_cell_discard = value;
        return;
    }
    const std::size_t index = offset / 4;
    if (offset % 4 == 0) {
        g_text_layer[index] = value;
    } else {
        // An address halfway into a long spreads the value over two longs. At offset 6 the tile
        // goes to the low half of long 1 and the rest to the high half of long 2, and the other
        // halves are kept.
        g_text_layer[index] = (g_text_layer[index] & 0xFFFF0000u) | (value >> 16);
        g_text_layer[index + 1] = (g_text_layer[index + 1] & 0x0000FFFFu) | (value << 16);
    }
}

void cell_flush(ScoreCell& cell) {
    if (cell.changed == 0) return;
    cell.changed = 0;
    cell_write(cell);
}

// No extra lives are given in a simulation whose replay header has a ship stock of 20, nor when
// the start round setting is not 0.
bool extends_given() {
    if (g_simulation_active != 0 && replay_header_sim_ship_stock() == 20) return false;
    return g_setting_start_round == 0;
}

const ExtendTable& first_extends() {
#if !EMBER_EDITION
    if (ivory_crown_active()) return ivory_crown_first_extend;
#endif
    return extend_scores_first;
}
const ExtendTable& later_extends() {
#if !EMBER_EDITION
    if (ivory_crown_active()) return ivory_crown_later_extend;
#endif
    return extend_scores_later;
}
// A setting past the tables (a replay header's word) gives no extends.
std::size_t extend_index(std::uint16_t offset) {
    // The stored offset is four times the setting, so 8 selects entry 2, and larger offsets stop
    // at the last entry.
    return std::min<std::size_t>(offset / 4, EXTEND_SETTINGS - 1);
}

void extend_score_set_body(const ScoreSide& s) {
    const ScoringRegisters kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(&s.extend_score);
    reg_a1 = reinterpret_cast<std::uint8_t*>(&s.extend_setting);
    extend_score_set();
    kept.restore();
}

void caption_put_at(const ScoreSide& s, std::uint16_t column_p1, std::uint16_t column_p2) {
    text_block_put(212, s.index == 0 ? column_p1 : column_p2, 1, 7, s.index == 0 ? CAPTION_P1 : CAPTION_P2);
}

// Clears eight columns, more than the two the caption uses. Player 2's run from 0x1400 to 0x1B00
// and so cover the caption at 0x1A00.
void caption_clear_body(const ScoreSide& s) { text_block_clear(212, s.index == 0 ? 0 : 0x1400, 7, 7); }

void caption_clear_shifted_body(const ScoreSide& s) {
    if (!boss_layout()) {
        caption_clear_body(s);
        return;
    }
    // The boss layout uses a smaller block of six by six at row 204, and it is touched only while
    // flag 0x10 is set.
    if (g_boss_bar_flags & 0x10) text_block_clear(204, s.index == 0 ? 0 : 0x1600, 5, 5);
}

#if EMBER_EDITION
// A second-round simulation start: both players' scores back to their copies, the continue cell
// at digit 0, in place of the pending addition.
void ember_scores_restore() {
    const struct {
        const ScoreSide& side;
        std::uint32_t score;
        std::uint16_t billions;
    } copies[] = {{score_side_p1, g_replay_start_p1_score, g_replay_start_p1_score_billions},
                  {score_side_p2, g_replay_start_p2_score, g_replay_start_p2_score_billions}};
    for (const auto& c : copies) {
        // A side that is not in play keeps its present score.
        if (!record_in_play(c.side)) continue;
        c.side.continue_cell.changed = 1;
        cell_digit_set(c.side.continue_cell, 0);
        c.side.score = c.score;
        c.side.billions = c.billions;
    }
    // With the old score taken as zero, the refresh that follows marks every nonzero digit for
    // drawing.
    g_score_check_billions = 0;
    g_score_check_scratch = 0;
}
#endif

// Clears one side's score, chain, hyper and effect state. The lives are left alone, and the digit
// cells are cleared by scores_reset.
void scores_side_reset(const ScoreSide& s) {
    s.score = 0;
    s.billions = 0;
    s.digits = 0;
    s.pending = 0;
    s.extend_score = 0;
    s.extend_setting = 0;
    s.panel_flags = 0;
    s.hits = s.max_hits = s.hits_shown = 0;
    s.chain_points = s.first_score = 0;
    s.combo_timer = s.laser_hit_step = s.laser_hit_timer = s.laser_hyper_timer = 0;
    s.hit10_display_timer = s.hit10_color_timer = s.hit10_anim_count = 0;
    s.combo_at_bomb = s.combo_decay = 0;
    s.hyper_gauge = s.hyper_items = s.hyper_items_pending = s.hyper_in_effect = 0;
    s.hyper_active = s.hyper_level = s.hyper_total = s.hyper_time = 0;
    s.effect_flag = 0;
    s.effect_sprite = 0;
    s.effect_delay = s.effect_frame = 0;
    s.stage_start_timer = 0;
}

}  // namespace

// Packs the two positions into D1, long axis in the high half: 0x0010 and 0x0020 become
// 0x00100020. The registers are saved and put back, so a caller can draw in the middle of a
// register-based step.
void score_sprite_put(std::uint16_t long_axis, std::uint16_t short_axis, std::uint32_t code,
                      std::uint16_t attribute_d3, std::uint16_t attribute_d4) {
    const ScoringRegisters kept;
    reg_d1 = (static_cast<std::uint32_t>(long_axis) << 16) | short_axis;
    reg_d2 = code;
    reg_set_w(reg_d3, attribute_d3);
    reg_set_w(reg_d4, attribute_d4);
    sprite_draw_with_score();
    kept.restore();
}

void hyper_display_sprite_put(std::uint32_t position, std::uint32_t code, std::uint16_t attribute_d3,
                              std::uint16_t attribute_d4) {
    const ScoringRegisters kept;
    reg_d1 = position;
    reg_d2 = code;
    reg_set_w(reg_d3, attribute_d3);
    reg_set_w(reg_d4, attribute_d4);
    sprite_draw_with_hyper_display();
    kept.restore();
}

// Width and height are passed as one less than the size, so 0 means a single cell. Width goes to
// D3 and height to D2, the reverse of what the argument order suggests.
void text_block_put(std::uint16_t row, std::uint16_t column, std::uint16_t width_less_1,
                    std::uint16_t height_less_1, std::uint32_t value) {
    const ScoringRegisters kept;
    reg_d0 = row;
    reg_d1 = column;
    reg_d3 = width_less_1;
    reg_d2 = height_less_1;
    reg_d4 = value;
    deferred_text_put();
    kept.restore();
}

void text_block_clear(std::uint16_t row, std::uint16_t column, std::uint16_t width_less_1,
                      std::uint16_t height_less_1) {
    const ScoringRegisters kept;
    reg_d0 = row;
    reg_d1 = column;
    reg_d3 = width_less_1;
    reg_d2 = height_less_1;
    deferred_text_clear();
    kept.restore();
}

// Sets the addresses of both banks and both continue cells. The continue cells start at digit 0
// but unmarked, so something else must mark them before they are drawn.
void score_cells_init() {
    bank_build(g_p1_score_cells, SCORE_CELLS_P1_ADDRESS);
    bank_build(g_p2_score_cells, SCORE_CELLS_P2_ADDRESS);
    const std::uint32_t continue_addresses[2] = {SCORE_CONTINUE_P1_ADDRESS, SCORE_CONTINUE_P2_ADDRESS};
    for (std::size_t side = 0; side < g_extra_score_cells.size(); ++side) {
        ScoreCell& cell = g_extra_score_cells[side];
        cell.changed = 0;
        cell.address = arcade_long_make(continue_addresses[side]);
        cell_digit_set(cell, 0);
    }
}

void p1_score_cells_reset() { cells_reset_body(score_side_p1, false); }
void p2_score_cells_reset() { cells_reset_body(score_side_p2, false); }
void p1_score_cells_reset_short() { cells_reset_body(score_side_p1, true); }
void p2_score_cells_reset_short() { cells_reset_body(score_side_p2, true); }
void p1_score_digits_grow() { digits_grow_body(score_side_p1); }
void p2_score_digits_grow() { digits_grow_body(score_side_p2); }
void p1_score_cells_mark() { cells_mark_body(score_side_p1); }
void p2_score_cells_mark() { cells_mark_body(score_side_p2); }

// Moves the cell at A0 on to the next tile with no stop at 9, unlike digits_grow_body.
void score_cell_bump() {
    auto* cell = reinterpret_cast<ScoreCell*>(reg_a0);
    cell->value.hi = static_cast<std::uint16_t>(tile_of(*cell) + 1);
    cell->changed = 1;
}

// Expects the new score in D0, the bank in A0 and the billions word in A6, with the previous
// values in the two check cells. Zeros before the first nonzero digit are left blank, so 0x1050
// shows as 1050 and a score of 0 shows nothing.
void score_cells_refresh() {
    const std::uint32_t score = reg_d0;
    auto* bank = reinterpret_cast<ScoreCell*>(reg_a0);
    const std::uint16_t billions = *reinterpret_cast<const std::uint16_t*>(reg_a6);
    const std::uint32_t old_score = g_score_check_scratch;
    bool shown = false;
    if (billions != g_score_check_billions) {
        cell_digit_set(bank[0], billions);
        bank[0].changed = 1;
        shown = true;
    } else if (billions != 0) {
        shown = true;
    }
    for (std::size_t k = 1; k < SCORE_BANK_CELLS; ++k) {
        // The last cell takes the lowest digit with a shift of 0, and each cell to its left shifts
        // 4 bits more.
        const int shift = static_cast<int>(4 * (SCORE_BANK_CELLS - 1 - k));
        const std::uint32_t digit = (score >> shift) & 0xF;
        ScoreCell& cell = bank[k];
        if (!shown && digit == 0) {
            if (!blank(cell)) cell.changed = 1;
            cell.value = arcade_long_make(0);
            continue;
        }
        shown = true;
        // An equal digit isn't enough, because the cell may have been blank as a leading zero.
        // Going from 95 to 1005, the hundreds digit is 0 both times but must now be drawn.
        const bool same = !blank(cell) && ((old_score >> shift) & 0xF) == digit;
        cell_digit_set(cell, digit);
        if (!same) cell.changed = 1;
    }
}

void p1_score_cells_refresh() { cells_refresh_of(score_side_p1); }
void p2_score_cells_refresh() { cells_refresh_of(score_side_p2); }

void score_cells_flush() {
    // Marks stay set while the score task is off, so changes made meanwhile are written once it
    // runs.
    if (g_score_task_active == 0) return;
    for (ScoreCell& cell : g_p1_score_cells) cell_flush(cell);
    for (ScoreCell& cell : g_p2_score_cells) cell_flush(cell);
    for (ScoreCell& cell : g_extra_score_cells) cell_flush(cell);
}

// Loads the registers that the side step and its helpers read: A0 score, A1 pending, A2 next
// extend score, A3 lives, A4 extend offset, A6 billions, D7 the side.
void score_pending_apply() {
    for (const ScoreSide* s : {&score_side_p1, &score_side_p2}) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(&s->score);
        reg_a1 = reinterpret_cast<std::uint8_t*>(&s->pending);
        reg_a2 = reinterpret_cast<std::uint8_t*>(&s->extend_score);
        reg_a3 = reinterpret_cast<std::uint8_t*>(&s->lives);
        reg_a4 = reinterpret_cast<std::uint8_t*>(&s->extend_setting);
        reg_a6 = reinterpret_cast<std::uint8_t*>(&s->billions);
        reg_set_w(reg_d7, static_cast<std::uint16_t>(s->index));
        score_pending_apply_side();
    }
}

void score_pending_apply_side() {
    auto& score = *reinterpret_cast<std::uint32_t*>(reg_a0);
    auto& pending = *reinterpret_cast<std::uint32_t*>(reg_a1);
    auto& extend = *reinterpret_cast<std::uint32_t*>(reg_a2);
    auto& lives = *reinterpret_cast<std::int16_t*>(reg_a3);
    auto& billions = *reinterpret_cast<std::uint16_t*>(reg_a6);
    const ScoreSide& s = score_side(reg_w(reg_d7) == 0 ? 0 : 1);
    bool restored = false;
#if EMBER_EDITION
    if (ember_D_00290DBC != 0) {
        ember_scores_restore();
        restored = true;
    }
#endif
    if (pending == 0 && !restored) return;
    // Points that arrive when the lives are below zero are dropped and reach neither the score nor
    // the high score.
    if (lives < 0) {
        pending = 0;
        return;
    }
    if (!restored) {
        // The old score must be saved before the add below, because the cell refresh compares
        // against it to find the digits that changed.
        g_score_check_scratch = score;
        g_score_check_billions = billions;
    }
    // The add itself happens inside this test. 0x99999950 + 0x100 leaves 0x00000050 with a carry,
    // which raises the billions word; past 9 the whole score is held at its highest value. The
    // extend test runs only when there was no carry.
    if (!restored && bcd_add_registers(&pending, &score)) {
        ++billions;
        if (billions >= 10) {
            billions = 9;
            score = 0x99999999;
        }
    } else if (extends_given() && extend != EXTEND_NONE && score >= extend && lives < LIVES_MAX) {
        // One life at most is given per call, even if the points pass two extend scores.
        // extend_score_advance finds its cells through A2 and A4, which still hold what the caller
        // loaded.
        ++lives;
        const ScoringRegisters kept;
        extend_score_advance();
        sfx_extend();
        lives_put_body(s);
        kept.restore();
    }
    pending = 0;
    {
        const ScoringRegisters kept;
        // A6 already points at this side's billions word, so only D0 and A0 need loading for the
        // refresh.
        reg_d0 = score;
        reg_a0 = reinterpret_cast<std::uint8_t*>(s.cells.data());
        score_cells_refresh();
        kept.restore();
    }
    // The billions word decides first, and the eight BCD digits then compare correctly as a plain
    // integer. A tie leaves the old high score and its digit in place.
    if (billions > g_high_score_billions || (billions == g_high_score_billions && score > g_high_score)) {
        g_high_score = score;
        g_high_score_billions = billions;
        g_high_score_digits = s.digits;
    }
}

// Writes the offset through A1 and the first extend score through A0. In a simulation the setting
// comes from the replay header instead of the current settings. A setting of 2 stores offset 8 and
// takes entry 2.
void extend_score_set() {
    const std::uint16_t setting =
        g_simulation_active != 0 ? g_replay_header[REPLAY_HEADER_SIM_EXTEND / 2] : g_setting_extend;
    const auto offset = static_cast<std::uint16_t>(4 * setting);
    *reinterpret_cast<std::uint16_t*>(reg_a1) = offset;
    *reinterpret_cast<std::uint32_t*>(reg_a0) = first_extends()[extend_index(offset)];
}

void p1_extend_score_set() { extend_score_set_body(score_side_p1); }
void p2_extend_score_set() { extend_score_set_body(score_side_p2); }

// Works out the next extend score from the cells at A2 and A4. An entry of 0x80300000 would move
// 0x00200000 on to 0x00500000 and keep the offset, so the step repeats. Without the flag the step
// is added once, and offset 12 then selects entry 3 for the next advance.
void extend_score_advance() {
    auto& extend = *reinterpret_cast<std::uint32_t*>(reg_a2);
    auto& offset = *reinterpret_cast<std::uint16_t*>(reg_a4);
    const std::uint32_t entry = later_extends()[extend_index(offset)];
    if (entry == EXTEND_NONE) {
        extend = EXTEND_NONE;
        return;
    }
    std::uint32_t step = entry & ~EXTEND_REPEATING;
    bcd_add_registers(&step, &extend);
    if ((entry & EXTEND_REPEATING) == 0) offset = EXTEND_OFFSET_NONE;
}

// Fills six slots and clears those beyond the count, so a lost life disappears. With 2 lives,
// player 1 gets marks at columns 0x200 and 0x300 and blanks up to 0x700, while player 2 counts
// down from 0x1900. In the boss layout the marks move to row 192 at the screen edges and are
// skipped unless flag 0x10 is set.
void lives_put_body(const ScoreSide& s) {
    const bool p2 = s.index != 0;
    std::uint16_t row = 188;
    std::uint16_t column = p2 ? 0x1900 : 512;
    if (boss_layout()) {
        if ((g_boss_bar_flags & 0x10) == 0) return;
        row = 192;
        column = p2 ? 0x1B00 : 0;
    }
    const auto& texts = p2 ? lives_text_p2 : lives_text_p1;
    const std::uint32_t value = texts[(s.ship_type >> 1) & 1];
    const std::size_t marks = static_cast<std::size_t>(std::clamp<int>(s.lives, 0, LIVES_MARKS));
    for (std::size_t i = 0; i < LIVES_MARKS; ++i) {
        if (i < marks)
            text_block_put(row, column, 0, 1, value);
        else
            text_block_clear(row, column, 0, 1);
        column = static_cast<std::uint16_t>(p2 ? column - 0x100 : column + 0x100);
    }
}

void hud_p1_lives_put() { lives_put_body(score_side_p1); }
void hud_p2_lives_put() { lives_put_body(score_side_p2); }

void hud_p1_caption_put() { caption_put_at(score_side_p1, 0, 0x1A00); }
void hud_p2_caption_put() { caption_put_at(score_side_p2, 0, 0x1A00); }
// Does nothing in the boss layout, where the normal caption position isn't used.
void hud_p1_caption_refresh() {
    if (!boss_layout()) hud_p1_caption_put();
}
void hud_p2_caption_refresh() {
    if (!boss_layout()) hud_p2_caption_put();
}
void hud_p1_caption_clear() { caption_clear_body(score_side_p1); }
void hud_p2_caption_clear() { caption_clear_body(score_side_p2); }
void hud_p1_caption_clear_shifted() { caption_clear_shifted_body(score_side_p1); }
void hud_p2_caption_clear_shifted() { caption_clear_shifted_body(score_side_p2); }

void scores_reset() {
    scores_side_reset(score_side_p1);
    scores_side_reset(score_side_p2);
    g_high_score = 0;
    g_high_score_billions = g_high_score_digits = 0;
    g_score_scratch = g_score_check_scratch = 0;
    g_score_check_billions = 0;
    g_max_combo_time = 0;
    // This wipes the cell addresses as well as the tiles, so score_cells_init has to run again
    // before digits can land in their places.
    std::memset(&g_score_cells, 0, sizeof g_score_cells);
    std::memset(&g_extra_score_cells, 0, sizeof g_extra_score_cells);
    g_boss_hyper_wait = 0;
    boss_hit_state_clear();
    // Also stops score_cells_flush from writing until the task is started again.
    g_score_task_active = 0;
    g_score_panel_intro = 0;
    g_hyper_text_anim_frame = HYPER_TEXT_FIRST_FRAME;
    g_hyper_text_anim_delay = HYPER_TEXT_DELAY_START;
    g_maximum_text_anim_sprite = g_hyper_text_anim_sprite = 0;
    std::fill(std::begin(g_p1_position_trail), std::end(g_p1_position_trail), std::uint16_t{0});
    std::fill(std::begin(g_p2_position_trail), std::end(g_p2_position_trail), std::uint16_t{0});
}
