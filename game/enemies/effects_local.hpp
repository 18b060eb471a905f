#pragma once
// Helpers shared by the effect pools' own files.

#include <cstdint>

#include "game/enemies/effects_tables.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"

// A record as the register file's address cells hold it.
template <class Record>
std::uint8_t* effect_bytes(Record& record) {
    return reinterpret_cast<std::uint8_t*>(&record);
}

// The position pair (y high, x low) that positions are moved by as one 32-bit value, so a carry
// out of x reaches y.
inline std::uint32_t effect_pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
inline void effect_pair_store(std::uint32_t pair, std::int16_t& y, std::int16_t& x) {
    y = static_cast<std::int16_t>(pair >> 16);
    x = static_cast<std::int16_t>(pair);
}

// Draws the record at reg_a6 with the entity draw of its draw code (0, 4, ..., 16).
inline void effect_draw(std::uint16_t draw_code) {
    call_routine(routine_at(effect_draw_routines, draw_code / 4u, "Effect draw code past the draw routines"));
}

// A packed link of a snapshot's record as an address, or 0 when it is none or outside the
// module (the quick-state checks compare it with the lists it may name).
std::uintptr_t effect_link_address(ArcadeLong link);
// True when `link` names the start of `list`.
template <class List>
bool effect_link_names(ArcadeLong link, const List& list) {
    return effect_link_address(link) == reinterpret_cast<std::uintptr_t>(list.data());
}
