#pragma once
// The final boss's internals shared by its core, modes and drawing: entity numbers, the byte and
// word places of its record entities, and small accessors over the registers the framework sets.

#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace stage5_boss {

inline constexpr std::size_t BODY = 0, GUN_FIRST = 1, GUN_LAST = 6, PALETTES = 7, CONTROL = 8, ANIMATION = 9,
                             FORM2_A = 10, FORM2_B = 11, CORE = 12, WEAK_POINT = 13, ATTACK_A = 14, ATTACK_B = 15;
// Ember-mode's twin form: the second twin (body and hit entity) and the second twin's fire point.
// The first twin is entity 0 (hit by entity 12); its fire point is g_twin_boss_first_fire_point.
inline constexpr std::size_t TWIN_SECOND = 16, TWIN_SECOND_FIRE_POINT = 18;

// Byte offsets in the palette record (a word's low byte at its own offset, its high byte after).
inline constexpr std::size_t PAL_17 = 6, PAL_16 = 7, PAL_22 = 8, PAL_18 = 9, PAL_19 = 11, PAL_23 = 12, PAL_15 = 15;
// Control record: words and bytes.
inline constexpr std::size_t CTRL_STOP = 6, CTRL_SHIELD = 8, CTRL_CREDIT = 10, CTRL_RAGE1 = 13, CTRL_FORM = 15,
                             CTRL_RAGE3 = 17;
// Animation record.
inline constexpr std::size_t AN_HEAD = 6, AN_BELLY = 8, AN_EXHAUST = 10, AN_WINGS = 12, AN_HEAD_PHASE = 16,
                             AN_BODY3 = 18, AN_TARGET_Y = 20, AN_TARGET_X = 22, AN_BARRIER = 24,
                             AN_BARRIER_TIMER = 26, AN_BELLY_PHASE = 28;
// An entity's last word (an arm gun's hold word) and its high and low byte.
inline constexpr std::size_t LAST_WORD = 30, LAST_HIGH = 31, LAST_LOW = 30;
// Entity 15's direction/speed word: the chest sway offset.
inline constexpr std::size_t CHEST_SWAY = 26;

// State words of the slot.
inline constexpr std::size_t ST_HP = 0, ST_TIME = 2, ST_BACKUP = 3;

inline constexpr std::uint16_t TIME_LIMIT = 25200;
inline constexpr std::uint16_t TAKES_HITS = 0xA001, NO_HITS = 0x8000, ACC_FULL = 0x7FFF;
inline constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3, WARNING = 25, FLASH = 31;

// Parts of the draw list.
inline constexpr std::uint16_t PART_BELLY = 0, PART_CHEST = 1, PART_STINGER = 2, PART_HEAD = 9, PART_WINGS = 10,
                               PART_F2_BELLY = 11, PART_F2_STINGER = 12, PART_F2_CHEST = 13, PART_EXHAUST = 14,
                               PART_F2_HEAD = 15, PART_BODY3 = 16, PART_BARRIER = 18;

// The Ivory Crown edition's single-loop game was chosen.
inline bool single_loop_game() {
#if EMBER_EDITION
    return false;
#else
    return ivory_crown_active() && g_ivory_crown_single_loop != 0;
#endif
}

inline EnemySlot& slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
inline EnemyEntity* entities() { return reinterpret_cast<EnemyEntity*>(reg_a6); }
inline EnemyEntity& entity(std::size_t i) { return entities()[i]; }
inline std::uint8_t byte_of(std::size_t e, std::size_t offset) { return arcade_byte_read(&entity(e), offset); }
inline void byte_set(std::size_t e, std::size_t offset, std::uint8_t v) { arcade_byte_write(&entity(e), offset, v); }
inline std::uint16_t word_of(std::size_t e, std::size_t offset) { return arcade_word_read(&entity(e), offset); }
inline void word_set(std::size_t e, std::size_t offset, std::uint16_t v) { arcade_word_write(&entity(e), offset, v); }

inline std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(slot().state, 2 * ST_HP)); }
inline void hp_set(std::int32_t v) { arcade_long_write(slot().state, 2 * ST_HP, static_cast<std::uint32_t>(v)); }
inline std::int32_t hp_backup() { return static_cast<std::int32_t>(arcade_long_read(slot().state, 2 * ST_BACKUP)); }
inline void hp_backup_set(std::int32_t v) {
    arcade_long_write(slot().state, 2 * ST_BACKUP, static_cast<std::uint32_t>(v));
}
inline std::uint16_t& time_limit() { return slot().state[ST_TIME]; }
inline std::uint8_t form() { return byte_of(CONTROL, CTRL_FORM); }

// The running routine's slot and its work words (byte offsets into the slot's data).
inline BossSlot& own_slot() { return *reinterpret_cast<BossSlot*>(reg_a4); }
inline std::uint16_t work(std::size_t offset) { return arcade_word_read(own_slot().data, offset); }
inline void work_set(std::size_t offset, std::uint16_t v) { arcade_word_write(own_slot().data, offset, v); }
inline std::uint8_t work_byte(std::size_t offset) { return arcade_byte_read(own_slot().data, offset); }
inline void work_byte_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(own_slot().data, offset, v); }

// The framework operations keep the boss's registers for the caller.
template <class F>
inline void kept(F&& f) {
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    f();
    reg_a4 = a4;
    reg_a5 = a5;
    reg_a6 = a6;
}
inline void phase_start(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_phase_start();
    });
}
inline void attack_start(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_attack_start();
    });
}
inline bool attack_running(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_attack_running();
    });
    return cond_flag != 0;
}
inline void animation_start(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_animation_start();
    });
}
inline void animation_stop(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_animation_stop();
    });
}
inline void movement_start(std::uint16_t index) {
    kept([&] {
        reg_d0 = index;
        boss_movement_start();
    });
}
inline void part_show(std::uint16_t part) {
    kept([&] {
        reg_d0 = part;
        boss_part_show();
    });
}
inline void part_hide(std::uint16_t part) {
    kept([&] {
        reg_d0 = part;
        boss_part_hide();
    });
}
inline void call_kept(Routine r) { kept(r); }

// The arcade-data script at `words`, started with reg_a0 and released when done.
inline void fade_script(void (*start)(), const std::uint16_t* words) {
    kept([&] {
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(words));
        start();
    });
}

inline std::uint32_t body_pair() {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(entity(BODY).y)) << 16) |
           static_cast<std::uint16_t>(entity(BODY).x);
}

}  // namespace stage5_boss
