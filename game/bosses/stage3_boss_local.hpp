#pragma once
// Record access of the stage-3 boss's sources: its entities by number, their words counted with
// the flag word as word 0, byte fields through the byte accessors (a word's low byte at its offset), the routine's
// own framework slot and the boss's slot words.

#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace stage3 {

inline EnemySlot& slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
inline EnemyEntity* entities() { return reinterpret_cast<EnemyEntity*>(reg_a6); }
inline EnemyEntity& entity(std::size_t index) { return entities()[index]; }
inline std::uint16_t word(std::size_t index, std::size_t w) { return arcade_word_read(&entity(index), 2 * w); }
inline void word_set(std::size_t index, std::size_t w, std::uint16_t value) {
    arcade_word_write(&entity(index), 2 * w, value);
}
// The high and low bytes of an entity word.
inline std::uint8_t high(std::size_t index, std::size_t w) { return arcade_byte_read(&entity(index), 2 * w + 1); }
inline std::uint8_t low(std::size_t index, std::size_t w) { return arcade_byte_read(&entity(index), 2 * w); }
inline void high_set(std::size_t index, std::size_t w, std::uint8_t v) { arcade_byte_write(&entity(index), 2 * w + 1, v); }
inline void low_set(std::size_t index, std::size_t w, std::uint8_t v) { arcade_byte_write(&entity(index), 2 * w, v); }

inline std::uint32_t pair_of(const EnemyEntity& e) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.y)) << 16) | static_cast<std::uint16_t>(e.x);
}
inline void pair_store(EnemyEntity& e, std::uint32_t p) {
    e.y = static_cast<std::int16_t>(p >> 16);
    e.x = static_cast<std::int16_t>(p);
}
inline constexpr std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
inline std::uint32_t body_pair() { return pair_of(entity(S3_BODY)); }

// The running routine's framework slot (reg_a4): its work bytes and words by byte offset from
// the slot's start (word 0 is the framework's).
inline std::uint8_t* own() { return reg_a4; }
inline std::uint8_t b(std::size_t at) { return arcade_byte_read(own(), at); }
inline void b_set(std::size_t at, std::uint8_t v) { arcade_byte_write(own(), at, v); }
inline std::uint16_t w(std::size_t at) { return arcade_word_read(own(), at); }
inline void w_set(std::size_t at, std::uint16_t v) { arcade_word_write(own(), at, v); }
inline void end_own() { arcade_word_write(own(), 0, 0); }

// A countdown byte tested before it is decremented: found at 0 it runs out, takes its reload and
// the caller acts.
inline bool tick(std::size_t countdown_at, std::uint8_t reload) {
    const std::uint8_t c = b(countdown_at);
    if (c != 0) {
        b_set(countdown_at, static_cast<std::uint8_t>(c - 1));
        return false;
    }
    b_set(countdown_at, reload);
    return true;
}

// The boss's hit points (the first state words) and its second-phase flag.
inline std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(slot().state, 0)); }
inline bool second_phase() { return high(S3_WORDS, S3_WORD_PHASE) != 0; }

// Framework calls that keep the boss's registers.
inline void start_phase(std::uint8_t index) {
    std::uint8_t* const a4 = reg_a4;
    reg_set_w(reg_d0, index);
    boss_phase_start();
    reg_a4 = a4;
}
inline std::uint8_t* start_attack(std::uint8_t index) {
    reg_set_w(reg_d0, index);
    boss_attack_start();
    return reg_a0;
}
inline std::uint8_t* start_animation(std::uint8_t index) {
    reg_set_w(reg_d0, index);
    boss_animation_start();
    return reg_a0;
}
inline void start_movement(std::uint8_t index) {
    reg_d0 = index;
    boss_movement_start();
}
inline bool attack_running(std::uint8_t index) {
    reg_set_w(reg_d0, index);
    boss_attack_running();
    return cond_flag != 0;
}
inline bool animation_running(std::uint8_t index) {
    reg_set_w(reg_d0, index);
    boss_animation_running();
    return cond_flag != 0;
}
inline void stop_attack(std::uint8_t index) {
    reg_set_w(reg_d0, index);
    boss_attack_stop();
}
inline void stop_animation(std::uint8_t index) {
    reg_set_w(reg_d0, index);
    boss_animation_stop();
}
inline void show_part(std::uint32_t part) {
    reg_d0 = part;
    boss_part_show();
}
inline void hide_part(std::uint32_t part) {
    reg_d0 = part;
    boss_part_hide();
}

// Work bytes of an animation slot: reload and countdown.
inline constexpr std::size_t ANIM_RELOAD = 2, ANIM_COUNTDOWN = 3;

}  // namespace stage3
