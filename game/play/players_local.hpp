#pragma once
// Internals shared by the ship's files (players, player drawing, player support, MAXIMUM): the
// record accessors and each side's globals, gathered once so the player 1 / player 2 twins run
// one body.

#include <cstddef>
#include <cstdint>

#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace player_detail {

// The data and address cells and, for the ship's routines, the scratch cells too.
struct ShipRegisterImage : ::RegisterImage {
    std::uint32_t t[8]{reg_tmp, reg_tmp1, reg_tmp2, reg_tmp3, reg_tmp4, reg_tmp5, reg_tmp6, reg_tmp7};
    void restore() const {
        ::RegisterImage::restore();
        reg_tmp = t[0], reg_tmp1 = t[1], reg_tmp2 = t[2], reg_tmp3 = t[3];
        reg_tmp4 = t[4], reg_tmp5 = t[5], reg_tmp6 = t[6], reg_tmp7 = t[7];
    }
};

inline std::uint16_t word(const std::uint8_t* record, std::size_t offset) {
    return arcade_word_read(record, offset);
}
inline std::int16_t sword(const std::uint8_t* record, std::size_t offset) {
    return static_cast<std::int16_t>(arcade_word_read(record, offset));
}
inline void word_set(std::uint8_t* record, std::size_t offset, std::uint16_t value) {
    arcade_word_write(record, offset, value);
}
inline std::uint8_t byte(const std::uint8_t* record, std::size_t offset) {
    return arcade_byte_read(record, offset);
}
inline void byte_set(std::uint8_t* record, std::size_t offset, std::uint8_t value) {
    arcade_byte_write(record, offset, value);
}
inline std::uint16_t flags(const std::uint8_t* record) { return word(record, pr::flags); }
inline void flags_set(std::uint8_t* record, std::uint16_t value) { word_set(record, pr::flags, value); }
inline void flags_or(std::uint8_t* record, std::uint16_t bits) { flags_set(record, flags(record) | bits); }
inline void flags_clear(std::uint8_t* record, std::uint16_t bits) {
    flags_set(record, static_cast<std::uint16_t>(flags(record) & ~bits));
}
inline std::uint8_t* as_bytes(std::uint16_t* words) { return reinterpret_cast<std::uint8_t*>(words); }

// The side of a record (player 2's record comes first).
inline int record_side(const std::uint8_t* record) {
    return record == reinterpret_cast<const std::uint8_t*>(g_player2) ? 1 : 0;
}

// One side's globals.
struct SideState {
    int side;
    std::uint16_t* record_words;
    std::uint16_t* other_record_words;
    std::uint16_t* option_words;
    std::uint16_t* maximum_words;  // the MaximumRecord
    std::int16_t& lives;
    std::uint16_t& ship_type;
    std::uint16_t& power_style;
    std::uint16_t& missed;
    std::uint16_t& past_first_ship;
    std::uint16_t& continued;
    std::uint16_t& death_count;
    std::uint16_t& died_in_hyper;
    std::uint16_t& stage_misses;
    std::uint16_t& stage_bomb_used;
    std::uint16_t& bombs_used;
    ArcadeLong& weapon_level_data;
    ArcadeLong& option_level_data;
    std::uint16_t& maximum_level;
    std::uint16_t& maximum_delay;
    std::uint16_t& maximum_delay_reset;
    std::uint16_t& hyper_ready_delay;
    ArcadeLong& hyper_ready_sprite;
    std::uint16_t* position_trail;
    std::uint16_t& hyper_items;
    std::uint16_t& hyper_items_pending;
    std::uint16_t& hyper_gauge;
    std::uint16_t& hyper_in_effect;
    std::uint16_t& hyper_active;
    std::uint16_t& hyper_level;
    std::uint16_t& hyper_total;
    std::uint16_t& hyper_time;
    std::uint16_t& hyper_effect_flag;
    std::uint16_t& stage_start_timer;
    std::uint16_t& combo_timer;
    std::uint16_t& combo_at_bomb;
    std::uint16_t& combo_decay;
    std::uint32_t& score_pending;
    std::uint16_t& laser_bomb_active;
    std::uint16_t* laser_entities;
    std::uint16_t* laser_header;
    std::uint16_t* laser_impact;
    const std::int16_t* hyper_cancel_kinds;
    Routine hyper_end;
    Routine hyper_items_update;
    Routine laser_stop;
    Routine laser_clear;
    Routine bullet_cancel;
    Routine lives_put;
    Routine hyper_count_put;
    Routine bomb_capacity_draw;
    Routine maximum_level_show;
    Routine hyper_gauge_bonus_add;
    Routine hyper_gauge_check_full;
    Routine stage_counts_reset;
    Routine chain_state_clear;
    Routine hyper_item_take;
    void (*vibration_start)(std::uint16_t, std::uint16_t);

    std::uint8_t* record() const { return as_bytes(record_words); }
    std::uint8_t* other_record() const { return as_bytes(other_record_words); }
    std::uint8_t* options() const { return as_bytes(option_words); }
    std::uint8_t* maximum() const { return as_bytes(maximum_words); }
};
const SideState& side_state(int side);
inline const SideState& side_of_record(const std::uint8_t* record) { return side_state(record_side(record)); }

// The starting bomb capacity of the record's style.
std::uint8_t start_capacity_of(const std::uint8_t* record);
// The MAXIMUM BCD words recomputed from the binary value and counter of a MaximumRecord.
void maximum_digits_update(std::uint8_t* maximum);
// The MAXIMUM score add of the tail of every update (reg_a6 = the ship).
void maximum_score_add(std::uint8_t* record);
// The bomb row of a side for a record (registers kept).
void bomb_stock_draw_side(int side, std::uint8_t* record);

}  // namespace player_detail
