#pragma once
// Internals shared by the scoring files: one side's scoring words gathered by reference, so that
// the p1_/p2_ twins share their bodies, and the reads of the player record and bomb header that
// scoring makes.

#include <cstdint>

#include "game/bosses/boss_state.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/bombs.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

struct ScoreSide {
    int index;                   // 0 player 1, 1 player 2
    std::uint16_t credit_bit;    // CREDIT_P1 / CREDIT_P2
    std::uint16_t bomb_owner;    // bomb header bit 7 of this side's bomb: 0 or 0x80
    std::uint16_t item_code;     // hyper item code
    std::uint16_t cancel_kind;   // hyper cancel kind
    std::uint16_t* record;       // the PlayerRecord
    std::int16_t& lives;
    std::uint16_t& ship_type;
    std::uint32_t& score;
    std::uint16_t& billions;
    std::uint16_t& digits;
    std::uint32_t& pending;
    std::uint32_t& extend_score;
    std::uint16_t& extend_setting;
    Bank90& cells;
    ScoreCell& continue_cell;
    std::uint8_t& panel_flags;
    std::uint16_t& hits;
    std::uint16_t& max_hits;
    std::uint16_t& hits_shown;
    std::uint32_t& chain_points;
    std::uint32_t& first_score;
    std::uint16_t& combo_timer;
    std::uint16_t& laser_hit_step;
    std::uint16_t& laser_hit_timer;
    std::uint16_t& laser_hyper_timer;
    std::uint16_t& hit10_display_timer;
    std::uint16_t& hit10_color_timer;
    std::uint16_t& hit10_anim_count;
    std::uint16_t& combo_at_bomb;
    std::uint16_t& combo_decay;
    std::uint16_t& hyper_gauge;
    std::uint16_t& hyper_items;
    std::uint16_t& hyper_items_pending;
    std::uint16_t& hyper_in_effect;
    std::uint16_t& hyper_active;
    std::uint16_t& hyper_level;
    std::uint16_t& hyper_total;
    std::uint16_t& hyper_time;
    std::uint16_t& effect_flag;
    std::uint32_t& effect_sprite;
    std::uint16_t& effect_delay;
    std::uint16_t& effect_frame;
    std::uint16_t& stage_start_timer;
};

extern const ScoreSide score_side_p1, score_side_p2;
inline const ScoreSide& score_side(int side) { return side == 0 ? score_side_p1 : score_side_p2; }

// PlayerRecord fields that scoring reads (byte offsets).
inline constexpr std::size_t PR_FLAGS = 0, PR_POSITION = 2, PR_LASER_POWER = 34, PR_BOMB_STOCK = 37,
                             PR_SHIP_TYPE = 88, PR_POWER_STYLE = 90;
inline std::uint16_t record_flags(const ScoreSide& s) { return arcade_word_read(s.record, PR_FLAGS); }
inline bool record_in_play(const ScoreSide& s) { return (record_flags(s) & PLAYER_IN_PLAY) != 0; }
inline std::uint16_t record_word(const ScoreSide& s, std::size_t offset) {
    return arcade_word_read(s.record, offset);
}
inline std::uint8_t record_byte(const ScoreSide& s, std::size_t offset) {
    return arcade_byte_read(s.record, offset);
}

// The bomb header: bit 15 while a bomb runs, bit 7 player 2's, bit 0 a laser bomb.
inline std::uint16_t bomb_header() { return g_bomb_entities[0]; }
inline bool bomb_active() { return (bomb_header() & 0x8000) != 0; }
inline bool bomb_is_sides(const ScoreSide& s) {
    return bomb_active() && (bomb_header() & 0x80) == s.bomb_owner;
}

inline bool boss_on_stage() { return (boss_present_b0() & 0x01) != 0; }
// A boss on stage with its HP bar up: the side texts move to the boss bar or stay away.
inline bool boss_layout() { return boss_on_stage() && (g_boss_hp_bar_flags & 0x80) == 0; }

// pending (or any BCD cell) += value through g_score_scratch.
void score_cell_add(std::uint32_t& cell, std::uint32_t value);
// Hits (4 BCD digits) + 1.
void bcd_hits_increment(std::uint16_t& hits);
// The chain step and the combo timer step of a side.
void laser_hit_body(const ScoreSide& s);
void combo_timer_add_body(const ScoreSide& s);
// The award of a full gauge without the gauge and stock tests, and the rule the gauge steps run
// after they raised the gauge: held at 2399 with 5 stocks, else the award.
void hyper_gauge_award(const ScoreSide& s);
void hyper_gauge_after_feed(const ScoreSide& s);
void hyper_items_release(const ScoreSide& s);
void hyper_count_put_body(const ScoreSide& s);
// The laser-contact gauge feeds: +16 (24 in the Ivory Crown edition) every 9 calls outside a boss
// count, +4 (48 in hyper) while boss hits count.
void laser_hyper_gauge_tick(const ScoreSide& s);
void boss_hyper_gauge_tick(const ScoreSide& s);
// The boss step of the laser contact and its sub-steps.
void boss_hit_late_phase_body(const ScoreSide& s);
void boss_hits_continue_body(const ScoreSide& s);
void boss_hits_add_body(const ScoreSide& s);
void boss_hits_restart(const ScoreSide& s);
// The lives marks of a side.
void lives_put_body(const ScoreSide& s);

// The register file as a routine found it (game/runtime/registers.hpp).
using ScoringRegisters = RegisterImage;

// A sprite of the score queue or the hyper display queue at (long, short) with the two attribute
// words; every register kept.
void score_sprite_put(std::uint16_t long_axis, std::uint16_t short_axis, std::uint32_t code,
                      std::uint16_t attribute_d3, std::uint16_t attribute_d4);
void hyper_display_sprite_put(std::uint32_t position, std::uint32_t code, std::uint16_t attribute_d3,
                              std::uint16_t attribute_d4);
// A deferred text block (reg_d0 row offset, reg_d1 column offset, reg_d3 + 1 by reg_d2 + 1
// cells); value 0 clears it. Every register kept.
void text_block_put(std::uint16_t row, std::uint16_t column, std::uint16_t width_less_1,
                    std::uint16_t height_less_1, std::uint32_t value);
void text_block_clear(std::uint16_t row, std::uint16_t column, std::uint16_t width_less_1,
                      std::uint16_t height_less_1);
