#pragma once
// The stage-4 boss's own helpers, shared by its sources: its entities and words under the
// framework's registers, and the small starts of its slots.

#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace stage4 {

inline std::uint8_t* entity(std::size_t index) { return reg_a6 + index * sizeof(EnemyEntity); }
inline EnemyEntity& ent(std::size_t index) { return *reinterpret_cast<EnemyEntity*>(entity(index)); }
inline std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
inline std::uint32_t position(std::size_t index) { return pair(ent(index).y, ent(index).x); }
inline void position_set(std::size_t index, std::uint32_t p) {
    ent(index).y = static_cast<std::int16_t>(p >> 16);
    ent(index).x = static_cast<std::int16_t>(p);
}

inline std::uint8_t eb(std::size_t index, std::size_t offset) { return arcade_byte_read(entity(index), offset); }
inline void eb_set(std::size_t index, std::size_t offset, std::uint8_t v) { arcade_byte_write(entity(index), offset, v); }
inline std::uint16_t ew(std::size_t index, std::size_t offset) { return arcade_word_read(entity(index), offset); }
inline void ew_set(std::size_t index, std::size_t offset, std::uint16_t v) { arcade_word_write(entity(index), offset, v); }
inline std::int16_t ews(std::size_t index, std::size_t offset) { return static_cast<std::int16_t>(ew(index, offset)); }

inline std::uint8_t palette(std::size_t byte) { return eb(S4_PALETTES, byte); }
inline void palette_set(std::size_t byte, std::uint8_t v) { eb_set(S4_PALETTES, byte, v); }

// The routine's own slot (reg_a4): bytes and words by byte offset, word 0 being the slot word.
inline std::uint8_t sb(std::size_t offset) { return arcade_byte_read(reg_a4, offset); }
inline void sb_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(reg_a4, offset, v); }
inline std::uint16_t sw(std::size_t offset) { return arcade_word_read(reg_a4, offset); }
inline std::int16_t sws(std::size_t offset) { return static_cast<std::int16_t>(sw(offset)); }
inline void sw_set(std::size_t offset, std::uint16_t v) { arcade_word_write(reg_a4, offset, v); }
inline void slot_free() { arcade_word_write(reg_a4, 0, 0); }
// The work bytes after the slot word, cleared by the boss's own starts so that no count of an
// earlier routine of the slot carries over.
inline void slot_work_clear() {
    for (std::size_t i = 2; i < sizeof(BossSlot); ++i) arcade_byte_write(reg_a4, i, 0);
}

// A countdown byte of the slot tested before it is decremented: true when found at 0 (the caller
// reloads it).
inline bool due(std::size_t offset) {
    const std::uint8_t v = sb(offset);
    if (v == 0) return true;
    sb_set(offset, static_cast<std::uint8_t>(v - 1));
    return false;
}

// Framework calls that keep the boss's registers.
struct KeepRegs {
    std::uint8_t *a4 = reg_a4, *a5 = reg_a5, *a6 = reg_a6;
    ~KeepRegs() {
        reg_a4 = a4;
        reg_a5 = a5;
        reg_a6 = a6;
    }
};
inline void call_with(Routine routine, std::uint32_t d0) {
    KeepRegs keep;
    reg_d0 = d0;
    routine();
}
inline bool running(Routine query, std::uint8_t index) {
    KeepRegs keep;
    reg_d0 = index;
    query();
    return cond_flag != 0;
}
inline bool attack_running(std::uint8_t i) { return running(boss_attack_running, i); }
inline bool animation_running(std::uint8_t i) { return running(boss_animation_running, i); }
inline bool phase_running(std::uint8_t i) { return running(boss_phase_running, i); }
inline void phase_start(std::uint8_t i) { call_with(boss_phase_start, i); }
inline void phase_stop(std::uint8_t i) { call_with(boss_phase_stop, i); }
inline void attack_stop(std::uint8_t i) { call_with(boss_attack_stop, i); }
inline void animation_start(std::uint8_t i) { call_with(boss_animation_start, i); }
inline void animation_stop(std::uint8_t i) { call_with(boss_animation_stop, i); }
inline void part_show(std::uint8_t i) { call_with(boss_part_show, i); }
inline void part_hide(std::uint8_t i) { call_with(boss_part_hide, i); }
// Starts an attack; returns its slot (the spare when all are busy) for the parameter words.
inline std::uint8_t* attack_start(std::uint8_t i) {
    KeepRegs keep;
    reg_d0 = i;
    boss_attack_start();
    return reg_a0;
}
// Starts a movement with a cleared parameter block.
inline void movement_start(std::uint8_t i) {
    KeepRegs keep;
    reg_d0 = i;
    boss_movement_start();
    for (std::size_t k = 0; k < BOSS_MOVE_BLOCK_WORDS; ++k) reinterpret_cast<std::uint16_t*>(reg_a0)[k] = 0;
}

// One explosion at `where`: kind, draw priority, drift bytes (direction, speed) and start offset.
std::uint8_t* explosion_at(std::uint16_t kind, std::uint32_t where, std::uint16_t priority, std::uint8_t direction,
                           std::uint8_t speed, std::uint32_t offset);
// A random draw of each kind, keeping the registers but reg_d0.
std::uint8_t rng_byte();
std::uint8_t rng_unsigned();
std::int16_t rng_word();

// The spinner at `entity` turned one step up or back.
void spinner_turn(std::size_t entity, int step);

}  // namespace stage4
