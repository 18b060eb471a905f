#pragma once
// Scores, score cells, extends and chain; the rankings are in rankings.hpp.
//
// Every score is packed BCD: one decimal digit per 4 bits, the most significant in the top nibble,
// so a kill value of 0x19 is nineteen units. Each side's score is a group of globals (eight low
// digits, the high digit above them and the continue digit shown after them); additions go into
// the side's pending score during a frame and the score task applies them once a frame. Game
// thread only; the routines follow the register-file convention unless they take C arguments.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/play/hyper.hpp"
#include "game/runtime/arcade_long.hpp"

// ---- Scores (player 1, player 2, high score) ----
// Eight low digits; the digit above them (0-9); the continue digit shown after the score (0-9, +1
// at each join or continue); the additions of the current frame.
extern std::uint32_t g_p1_score, g_p2_score, g_high_score;
extern std::uint16_t g_p1_score_billions, g_p2_score_billions, g_high_score_billions;
extern std::uint16_t g_p1_score_digits, g_p2_score_digits, g_high_score_digits;
extern std::uint32_t g_p1_score_pending, g_p2_score_pending;
// The operand of the BCD adds; the score of the side being applied before its pending add, which
// the digit refresh compares with.
extern std::uint32_t g_score_scratch;
extern std::uint32_t g_score_check_scratch;
extern std::uint16_t g_score_check_billions;

// Credit bits of reg_d1: who hit or killed, and how.
inline constexpr std::uint16_t CREDIT_P1 = 0x10, CREDIT_P2 = 0x08, CREDIT_LASER = 0x04;
// Doubles a count: Ivory Crown laser contact, boss hits in both editions.
inline constexpr std::uint16_t CREDIT_DOUBLE = 0x40;
// In the low word of reg_d1: the combo timer step feeds no hyper gauge.
inline constexpr std::uint16_t CREDIT_NO_GAUGE = 0x8000;

// ---- Chain state (player 1's, then player 2's twin) ----
// Hit counter of the running chain and the highest reached this game (4 BCD digits each); the
// count the big hit counter shows; the chain's running value and the value of the kill that
// opened it (BCD); frames before the chain breaks (0: no chain); frames one kill adds to the
// combo timer; frames until laser contact counts its next hit, and feeds the gauge next; the big
// hit counter's display and colour timers and animation count; set when the side bombs while
// its combo timer runs.
extern std::uint16_t g_p1_hits, g_p2_hits, g_p1_max_hits, g_p2_max_hits;
extern std::uint16_t g_p1_hits_shown, g_p2_hits_shown;
extern std::uint32_t g_p1_chain_points, g_p2_chain_points;
extern std::uint32_t g_p1_chain_first_score, g_p2_chain_first_score;
extern std::uint16_t g_p1_combo_timer, g_p2_combo_timer;
// Player 2's chain step stores its step in player 1's cell, where both combo steps read it; the
// player 2 cell is only ever cleared.
extern std::uint16_t g_p1_laser_hit_step, g_p2_laser_hit_step;
extern std::uint16_t g_p1_laser_hit_timer, g_p2_laser_hit_timer;
extern std::uint16_t g_p1_laser_hyper_timer, g_p2_laser_hyper_timer;
extern std::uint16_t g_p1_hit10_display_timer, g_p2_hit10_display_timer;
extern std::uint16_t g_p1_hit10_color_timer, g_p2_hit10_color_timer;
extern std::uint16_t g_p1_hit10_anim_count, g_p2_hit10_anim_count;
extern std::uint16_t g_p1_combo_at_bomb, g_p2_combo_at_bomb;
// Cleared with the side's hyper state by the player's hyper clears; scoring does not read it.
extern std::uint16_t g_p1_combo_decay, g_p2_combo_decay;
// The combo timer's ceiling, set on every kill from the loop.
extern std::uint16_t g_max_combo_time;

// Frames a kill adds to the combo timer by ship type (0, 2 as a byte offset), followed by the
// combo ceilings of the first and second loop.
extern const std::array<std::uint16_t, 4> laser_hit_step_by_ship;
inline constexpr std::size_t COMBO_TIME_BY_LOOP_FIRST = 2;
// Hyper gauge feed by stage outside a hyper and inside one; the feed added for the stocks held.
extern const std::array<std::uint16_t, 5> D_0026B8A8;
extern const std::array<std::uint16_t, 5> D_0026B8B8;
extern const std::array<std::int16_t, 6> D_0026B898;

// Adds the eight BCD digits at p to those at q and stores the sum at q; returns 1 when a carry
// leaves the top digit (the carry is not kept). A nibble above 9 counts with its face value: a
// column whose sum reaches 10 keeps sum - 10 (modulo 16) and carries 1.
int bcd_add_registers(const std::uint32_t* p, std::uint32_t* q);
// in: reg_a0 = a u16 BCD cell. The cell + 1. out: reg_d0 = 1, reg_d2 = the 32-bit sum.
void bcd_word_increment();
// in: reg_d0 = BCD value, reg_a0 = a u32 BCD cell. cell += value.
// out: reg_a1 = &g_score_scratch, reg_d2.w = 0.
void score_value_add();
// in: reg_d0 = BCD value. The side's pending score += value.
// out: reg_a0 = the pending cell, reg_a1 = &g_score_scratch, reg_d2.w = 0.
void score_add_p1();
void score_add_p2();
// in: reg_d0 = BCD value, reg_d1 = credit bits. Pending += value for player 1 (0x10), then
// player 2 (0x08); no chain effect.
void score_add_masked();
// in: reg_d0 = kill value, reg_d1 = credit bits. The kill step: each credited side's chain step,
// repeated per hyper level while its hyper runs.
void score_add();
// in: reg_a6 = the hit entity, reg_d1 = credit bits. The per-hit step of every hit on an enemy.
void score_add_no_chain();
// in: reg_d0 = kill value, reg_d1 = credit bits. The side's chain step.
// out: reg_d0 = reg_d3 = the value.
void p1_laser_hit();
void p2_laser_hit();
// in: reg_d1 = credit bits. Combo timer step and gauge feed (the chain step's).
void p1_combo_timer_add();
void p2_combo_timer_add();
// in: reg_d0 = hit value, reg_d1 = credit bits. The laser-contact step (the boss step while a
// boss fight counts boss hits).
void p1_boss_hit();
void p2_boss_hit();
#if !EMBER_EDITION
// The laser-contact step's gauge feed: a feed every 9 calls.
void p1_laser_hyper_gauge_tick();
void p2_laser_hyper_gauge_tick();
// The Ivory Crown edition's hyper repetition of a kill; side 0 player 1, 1 player 2.
void ivory_crown_hyper_kill(int side);
#endif
// Drop the side's chain. out: reg_d0 = 0.
void p1_chain_reset();
void p2_chain_reset();
// Zero the side's chain state with its maximum hits (join, player task start).
void p1_chain_state_clear();
void p2_chain_state_clear();
// Zero both sides' chain state, keeping the maximum hits (stage clear start).
void chain_states_clear();

// ---- Score cells ----
// One text-layer cell of a score display: written into the text layer at the next flush while
// its flag is set.
struct ScoreCell {
    std::uint16_t changed;  // 0x00  1: write at the next flush
    ArcadeLong address;     // 0x02  arcade address of the text-layer cell
    ArcadeLong value;       // 0x06  tile code (high) and attributes (low); 0 blank
};
static_assert(sizeof(ScoreCell) == 10);
inline constexpr std::size_t SCORE_BANK_CELLS = 9;
// Cell 0 the high digit, cells 1-8 the low digits from the most significant.
using Bank90 = std::array<ScoreCell, SCORE_BANK_CELLS>;
struct Pair90 {
    Bank90 p1;
    Bank90 p2;
};
static_assert(sizeof(Pair90) == 180);
extern Pair90 g_score_cells;
inline constexpr Bank90& g_p1_score_cells = g_score_cells.p1;
inline constexpr Bank90& g_p2_score_cells = g_score_cells.p2;
// Player 1's continue-digit cell, then player 2's.
extern std::array<ScoreCell, 2> g_extra_score_cells;

// The cells of the score displays as text-layer address codes: the high digit of each bank, the
// next digits one layer row (0x100 bytes) further each, and the continue digit in the tenth place.
inline constexpr std::uint32_t SCORE_CELLS_P1_ADDRESS = TEXT_LAYER_ADDRESS_BASE + 0xD8;
inline constexpr std::uint32_t SCORE_CELLS_P2_ADDRESS = TEXT_LAYER_ADDRESS_BASE + 0x11D8;
inline constexpr std::uint32_t SCORE_CONTINUE_P1_ADDRESS = TEXT_LAYER_ADDRESS_BASE + 0x9D8;
inline constexpr std::uint32_t SCORE_CONTINUE_P2_ADDRESS = TEXT_LAYER_ADDRESS_BASE + 0x1AD8;
inline constexpr std::uint16_t SCORE_DIGIT_TILE = 0xC030;
// Where a flushed cell goes whose address lies outside the text layer.
extern std::uint32_t g_score_cell_discard;

// Extend state: the score of the side's next extend (0xFFFFFFFF none) and its byte offset into
// the extend tables.
extern std::uint32_t g_p1_extend_score, g_p2_extend_score;
extern std::uint16_t g_p1_extend_setting, g_p2_extend_setting;
inline constexpr std::uint32_t EXTEND_NONE = 0xFFFFFFFF;
inline constexpr std::size_t EXTEND_SETTINGS = 4;
using ExtendTable = std::array<std::uint32_t, EXTEND_SETTINGS>;
extern const ExtendTable extend_scores_first, extend_scores_later;
#if !EMBER_EDITION
extern const ExtendTable ivory_crown_first_extend, ivory_crown_later_extend;
#endif
// Lives marks by ship type (0, 2), as text values.
extern const std::array<std::uint32_t, 2> lives_text_p1, lives_text_p2;
// The most lives extends give.
inline constexpr std::int16_t LIVES_MAX = 20;

// Build both banks blank and both continue cells at digit 0 (game task start, replay start).
void score_cells_init();
// First start of a side: bank blank; score, high digit, panel flags and continue digit 0, the
// continue cell at digit 0 and flagged. The short form (a continue) keeps the continue digit.
void p1_score_cells_reset();
void p2_score_cells_reset();
void p1_score_cells_reset_short();
void p2_score_cells_reset_short();
// Continue digit + 1 (held at 9), its cell's tile with it, flagged.
void p1_score_digits_grow();
void p2_score_digits_grow();
// Flag the side's 9 cells and its continue cell. keeps: every register.
void p1_score_cells_mark();
void p2_score_cells_mark();
// in: reg_a0 = a cell. Its tile code + 1, flagged.
void score_cell_bump();
// in: reg_d0 = score, reg_a0 = the side's bank, reg_a6 = its high digit (u16). Writes the digits
// against the old score in g_score_check_scratch / g_score_check_billions.
void score_cells_refresh();
void p1_score_cells_refresh();
void p2_score_cells_refresh();
// Writes every flagged cell into the text layer while the score task runs (frame end).
void score_cells_flush();
// Applies player 1's, then player 2's pending score (score task, every frame).
void score_pending_apply();
// in: reg_a0 = score, reg_a1 = pending, reg_a2 = extend score, reg_a3 = lives, reg_a4 = extend
// setting, reg_a6 = high digit, reg_d7.w = side (0, 1).
void score_pending_apply_side();
// The side's first extend, from the extend setting (the replay header's in a simulation run).
void p1_extend_score_set();
void p2_extend_score_set();
// The same into reg_a0 (extend score, u32) and reg_a1 (setting offset, u16).
void extend_score_set();
// in: reg_a2 = extend score (u32), reg_a4 = setting offset (u16). The next extend.
void extend_score_advance();
// The side's lives marks. keeps: every register.
void hud_p1_lives_put();
void hud_p2_lives_put();
// Side captions. keep: every register.
void hud_p1_caption_put();
void hud_p2_caption_put();
void hud_p1_caption_refresh();
void hud_p2_caption_refresh();
void hud_p1_caption_clear();
void hud_p2_caption_clear();
void hud_p1_caption_clear_shifted();
void hud_p2_caption_clear_shifted();

// Zeroes the whole scoring state: scores, high score, pending scores, extends, score cells (their
// addresses too: score_cells_init rebuilds them), chain, hyper, boss hits and the HUD's state.
void scores_reset();

// Each side's pending score (8 packed BCD digits), added to its score by the score task; the
// scratch word of a BCD add.
extern std::uint32_t g_p1_score_pending, g_p2_score_pending;
extern std::uint32_t g_score_scratch;
// Each side's combo timer (the chain runs while it is non-zero), the mark that a bomb fell while
// it ran, and the combo decay.
extern std::uint16_t g_p1_combo_timer, g_p2_combo_timer;
extern std::uint16_t g_p1_combo_at_bomb, g_p2_combo_at_bomb;
extern std::uint16_t g_p1_combo_decay, g_p2_combo_decay;
