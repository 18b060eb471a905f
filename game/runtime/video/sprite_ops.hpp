#pragma once
// The bodies shared by the layer operations and the category operations: each reserves the next
// entry of its queue (the scratch entry when the queue is full) and runs one of the builders.
// Internal to the sprite queue units.

#include <cstdint>

#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"

namespace sprite_ops {

inline void reserve(SpriteCategory category) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(sprite_queue_reserve(category));
}

template <SpriteCategory C>
void take_entry() {
    reserve(C);
}

template <SpriteCategory C>
void entity() {
    reserve(C);
    sprite_entry_from_entity();
}

template <SpriteCategory C>
void entity_keep() {
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    std::uint8_t* const a1 = reg_a1;
    entity<C>();
    reg_d0 = d0;
    reg_a0 = a0;
    reg_a1 = a1;
}

template <SpriteCategory C>
void entity_zoom() {
    sprite_zoom_prepare_entity();
    reserve(C);
    sprite_entry_from_entity_zoomed();
}

template <SpriteCategory C>
void regs() {
    reserve(C);
    sprite_entry_from_regs();
}

template <SpriteCategory C>
void regs_keep() {
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    regs<C>();
    reg_d0 = d0;
    reg_a0 = a0;
}

template <SpriteCategory C>
void regs_zoom() {
    sprite_zoom_prepare_regs();
    reserve(C);
    sprite_entry_from_regs_zoomed();
}

template <SpriteCategory C>
void regs_zoom_keep() {
    const std::uint32_t d4 = reg_d4;
    const std::uint32_t d7 = reg_d7;
    std::uint8_t* const a0 = reg_a0;
    regs_zoom<C>();
    reg_d4 = d4;
    reg_d7 = d7;
    reg_a0 = a0;
}

}  // namespace sprite_ops
