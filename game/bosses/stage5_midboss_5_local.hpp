#pragma once
// Helpers shared by the stage-5 carrier and the kinds it releases (reg_a6 = the first entity).

#include <cstddef>
#include <cstdint>

#include "game/enemies/enemies.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace stage5_midboss5_local {

inline std::uint8_t* as_bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
inline EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }

// A position pair: long in the high half, short in the low half.
inline std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
inline std::uint32_t position_of(const EnemyEntity& e) { return pair(e.y, e.x); }
inline void position_set(EnemyEntity& e, std::uint32_t p) {
    e.y = static_cast<std::int16_t>(p >> 16);
    e.x = static_cast<std::int16_t>(p);
}
inline std::uint32_t type_speed(std::uint16_t type, int speed) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
}

inline std::uint8_t direction_byte() { return arcade_byte_read(reg_a6, ENTITY_DIRECTION); }
inline void direction_set(std::uint8_t v) { arcade_byte_write(reg_a6, ENTITY_DIRECTION, v); }
inline std::uint8_t speed_byte() { return arcade_byte_read(reg_a6, ENTITY_SPEED); }
inline void speed_set(std::uint8_t v) { arcade_byte_write(reg_a6, ENTITY_SPEED, v); }

// One sprite at `where` through a register entry routine.
inline void draw(std::uint32_t where, std::uint16_t code, std::uint16_t attribute, std::uint16_t palette,
                 Routine layer) {
    reg_d1 = where;
    reg_d2 = code;
    reg_d3 = attribute;
    reg_d4 = palette;
    layer();
}

// A countdown byte tested before it is decremented: true (reloaded) when found at 0.
inline bool due(std::uint8_t* record, std::size_t count, std::size_t reload) {
    const std::uint8_t v = arcade_byte_read(record, count);
    if (v != 0) {
        arcade_byte_write(record, count, static_cast<std::uint8_t>(v - 1));
        return false;
    }
    arcade_byte_write(record, count, arcade_byte_read(record, reload));
    return true;
}

// Requests `kind` at `where` with its third start word; every register kept.
void request(std::uint8_t kind, std::uint32_t where, std::uint16_t word);
// An explosion of `kind` at the entity reg_a6, draw priority 16.
void explosion_here(std::uint16_t kind);

}  // namespace stage5_midboss5_local
