#pragma once
// Small accessors that the stage-3 kinds (guns, flyers, gunners, tank c, cloud, signal timer)
// share inside their routines: reg_a5 = the slot, reg_a6 = the current entity.

#include <cstddef>
#include <cstdint>

#include "game/enemies/enemies.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"

namespace stage3_kinds {

inline EnemyEntity& entity() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
inline std::uint8_t slot_byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
inline void slot_byte_set(std::size_t offset, unsigned value) {
    arcade_byte_write(reg_a5, offset, static_cast<std::uint8_t>(value));
}
inline std::uint16_t slot_word(std::size_t offset) { return arcade_word_read(reg_a5, offset); }
inline void slot_word_set(std::size_t offset, unsigned value) {
    arcade_word_write(reg_a5, offset, static_cast<std::uint16_t>(value));
}

// A position or offset pair: long axis high, short axis low.
inline std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
inline std::uint32_t pair_of(const EnemyEntity& e) { return pair(e.y, e.x); }
inline std::uint32_t pair_of(const CoordOffset& o) { return pair(o.y, o.x); }

// The byte an entity is drawn in (+29, the low byte of its colour word).
inline std::uint8_t colour_byte(const EnemyEntity& e) { return static_cast<std::uint8_t>(e.colour); }
inline void colour_byte_set(EnemyEntity& e, unsigned value) {
    e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00) | (value & 0xFF));
}

// A slot countdown byte with its reload: the old value is tested; while it is not 0 it is
// decremented, and on the frame it was 0 it is reloaded and the caller acts.
inline bool countdown(std::size_t offset, unsigned reload) {
    const std::uint8_t value = slot_byte(offset);
    if (value != 0) {
        slot_byte_set(offset, value - 1);
        return false;
    }
    slot_byte_set(offset, reload);
    return true;
}

// Aims from (y, x) at the slot's target player; true with the direction in reg_d1.w.
inline bool aim_from(int y, int x) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(x));
    aim_at_player();
    return cond_flag == 0;
}

// Aims from the point `at` (long half high); true with the direction in reg_d1.w.
inline bool aim_from(CoordPair at) { return aim_from(coord_pair_y(at), coord_pair_x(at)); }

// The entity start and the slot state of a kind: enemy_init_entities from `entities`, then
// `words` words of `state` copied into the slot from +22.
inline void init_from(const std::uint16_t* entities, const std::uint16_t* state, std::size_t words) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(entities));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(state));
    reg_set_w(reg_d0, static_cast<std::uint16_t>(words - 1));
    enemy_set_task_state();
}

// Calls the routine held as a packed link at `offset` of `table`.
inline void call_packed(const void* table, std::size_t offset) {
    call_routine(reinterpret_cast<Routine>(pc_arcade_address_decode(arcade_long_read(table, offset))));
}

}  // namespace stage3_kinds
