#pragma once
// Internals shared by the stage-2 boss's sources: the entity roles, where its own state lives in
// the spare entities, its tables and the small steps every routine of it repeats.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace stage2_boss {

// Entity indexes from the torso.
inline constexpr std::size_t TORSO = 0, LOWER = 1, TURRET_2 = 2, TURRET_3 = 3, SHOULDER_A = 4, SHOULDER_B = 5,
                             SIDE_GUN_A = 6, SIDE_GUN_B = 7, RADOME = 8, PALETTES = 9, FLAGS = 10, OFFSETS = 11;
inline constexpr std::size_t ENTITIES = 12;

// Palette bytes of entity 9 (bytes from +6), one per drawn part.
enum PaletteIndex : std::uint8_t {
    PAL_TORSO, PAL_LOWER, PAL_TURRET_2, PAL_CANNON, PAL_SHOULDER_A, PAL_TURRET_3, PAL_SIDE_GUN_A,
    PAL_SHOULDER_B, PAL_RADOME, PAL_SIDE_GUN_B, PAL_SPARE, PAL_MOUNT, PALETTE_BYTES
};
inline constexpr std::array<std::uint8_t, PALETTE_BYTES> normal_palettes{16, 18, 17, 23, 18, 17, 19, 18, 17, 13, 0, 19};
inline constexpr std::uint8_t PALETTE_FLASH = 31, PALETTE_WARNING = 25;

// Byte offsets in the state entities. Entity 10: defeated, shield, last hit bits (words), rage
// and second-phase flags (bytes). Entity 11: cannon frame offset, recoil offset, mount frame
// offset.
inline constexpr std::size_t FLAG_DEFEATED = 6, FLAG_SHIELD = 8, FLAG_LAST_HITS = 10, FLAG_RAGE = 12,
                             FLAG_SECOND_PHASE = 13;
inline constexpr std::size_t OFFSET_CANNON = 6, OFFSET_RECOIL = 8, OFFSET_MOUNT = 10;
// In the torso, lower part and side guns: the frame offset word (+10), and the lower part's splash
// reload and countdown bytes (+12, +13). The variant byte of every entity: the blown-off flag of a
// part, the destroyed mark of the torso.
inline constexpr std::size_t ENTITY_FRAME = 10, ENTITY_SPLASH_RELOAD = 12, ENTITY_SPLASH_COUNT = 13;
inline constexpr std::size_t ENTITY_VARIANT = 31;

inline constexpr std::uint16_t FLAGS_HITTABLE = 0xA000, FLAGS_PRESENT = 0x8000;
inline constexpr std::uint16_t ACCUMULATOR_FULL = 0x7FFF;

// The offsets of the entities from the torso (long, short), torso first.
inline constexpr std::array<CoordOffset, 9> part_offsets{{{0, 0},
                                                          {-6144, 768},
                                                          {-4544, 1728},
                                                          {-4544, -1728},
                                                          {-64, 3264},
                                                          {-64, -3264},
                                                          {1344, 5248},
                                                          {1344, -5248},
                                                          {-768, 0}}};

inline EnemyEntity* entities() { return reinterpret_cast<EnemyEntity*>(reg_a6); }
inline EnemyEntity& entity(std::size_t i) { return entities()[i]; }
inline EnemySlot& slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
inline BossSlot& own() { return *reinterpret_cast<BossSlot*>(reg_a4); }
inline CoordPair pair_of(const EnemyEntity& e) {
    return coord_pair_make(static_cast<ArcadeCoord>(e.y), static_cast<ArcadeCoord>(e.x));
}
inline CoordPair offset_pair(std::int16_t y, std::int16_t x) {
    return coord_pair_make(static_cast<ArcadeCoord>(y), static_cast<ArcadeCoord>(x));
}
inline std::uint8_t direction_of(const EnemyEntity& e) { return arcade_byte_read(&e, ENTITY_DIRECTION); }
inline void direction_set(EnemyEntity& e, std::uint8_t d) { arcade_byte_write(&e, ENTITY_DIRECTION, d); }
inline std::uint8_t speed_of(const EnemyEntity& e) { return arcade_byte_read(&e, ENTITY_SPEED); }
inline void speed_set(EnemyEntity& e, std::uint8_t s) { arcade_byte_write(&e, ENTITY_SPEED, s); }

inline std::uint8_t palette(std::size_t index) { return arcade_byte_read(&entity(PALETTES), 6 + index); }
inline void palette_set(std::size_t index, std::uint8_t value) { arcade_byte_write(&entity(PALETTES), 6 + index, value); }
inline std::uint16_t flag_word(std::size_t offset) { return arcade_word_read(&entity(FLAGS), offset); }
inline void flag_word_set(std::size_t offset, std::uint16_t v) { arcade_word_write(&entity(FLAGS), offset, v); }
inline std::uint8_t flag_byte(std::size_t offset) { return arcade_byte_read(&entity(FLAGS), offset); }
inline void flag_byte_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(&entity(FLAGS), offset, v); }
inline std::int16_t anim_offset(std::size_t offset) {
    return static_cast<std::int16_t>(arcade_word_read(&entity(OFFSETS), offset));
}
inline void anim_offset_set(std::size_t offset, std::int32_t v) {
    arcade_word_write(&entity(OFFSETS), offset, static_cast<std::uint16_t>(v));
}
inline std::int16_t frame_of(const EnemyEntity& e) { return static_cast<std::int16_t>(arcade_word_read(&e, ENTITY_FRAME)); }
inline void frame_set(EnemyEntity& e, std::int32_t v) { arcade_word_write(&e, ENTITY_FRAME, static_cast<std::uint16_t>(v)); }

// The body hit points in the slot's first state words.
inline std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(slot().state, 0)); }
inline void hp_set(std::int32_t v) { arcade_long_write(slot().state, 0, static_cast<std::uint32_t>(v)); }
inline constexpr std::size_t STATE_TIME_LIMIT = 2;

// Work words and bytes of a BossSlot or of the movement work area (native words).
inline std::int16_t& word_at(std::uint8_t* base, std::size_t i) {
    return *reinterpret_cast<std::int16_t*>(base + 2 * i);
}
inline std::int16_t& w(std::size_t i) { return word_at(own().data, i); }
inline std::uint8_t& b(std::size_t i) { return own().data[i]; }
inline std::int16_t& move_word(std::size_t i) { return reinterpret_cast<std::int16_t*>(reg_a4)[i]; }
inline void slot_free() { own().word = 0; }

// A countdown tested before it drops: found at 0 it takes its reload and acts.
template <class T, class R>
inline bool tick(T& countdown, R reload) {
    if (countdown == 0) {
        countdown = static_cast<T>(reload);
        return true;
    }
    countdown = static_cast<T>(countdown - 1);
    return false;
}

// The registers a routine of the boss must hand back: the framework and the main go on with
// them after the call.
struct Kept {
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    void restore() const {
        reg_a4 = a4;
        reg_a5 = a5;
        reg_a6 = a6;
    }
    ~Kept() { restore(); }
};

// Random draws with the boss's registers handed back: one bit, a masked byte, a word, an
// unsigned byte.
std::uint8_t random_bit();
std::uint8_t random_masked();
std::int16_t random_word();
std::uint8_t random_unsigned();

// Framework calls by index; the slot taken comes back.
BossSlot* attack_start(std::uint8_t index);
bool attack_running(std::uint8_t index);
void animation_start(std::uint8_t index);
bool animation_running(std::uint8_t index);
void animation_stop(std::uint8_t index);
void phase_start(std::uint8_t index);
// Queues a movement; its parameter words come back.
std::uint16_t* movement_start(std::uint8_t index);
void part_hide(std::uint8_t index);

// One explosion: kind at the pair plus offset, its draw code, and one debris piece of the given
// parameter (negative: none). out: the record.
void explosion_at(std::uint16_t kind, CoordPair position, CoordPair offset, std::uint16_t draw_code,
                  std::int32_t debris_parameter, std::uint8_t attribute = 0, std::uint16_t delay = 0,
                  std::uint8_t drift_direction = 0, std::uint8_t drift_speed = 0);

// aim_at_player from the pair for the boss slot; false with nobody to aim at.
bool aim_from(CoordPair from, std::uint8_t& direction);
// The direction from the entity to the pair (direction_between), and its distance.
std::uint8_t direction_to(const EnemyEntity& e, CoordPair target);
std::uint16_t distance_to(CoordPair target);  // from the torso (reg_a6)
// One direction_turn_toward step.
std::uint8_t turn_toward(std::uint8_t from, std::uint8_t to);

// Tables of the boss.
struct BlastRow {
    std::int16_t delay;
    std::uint16_t kind;
    std::uint16_t attribute;
    std::int16_t offset_y, offset_x;
    std::uint16_t drift;  // direction in the low byte, speed in the high byte
};
inline constexpr std::int16_t TABLE_END = -1;
extern const std::array<BlastRow, 5> second_phase_blasts;
extern const std::array<BlastRow, 4> part4_blow_off_table, part5_blow_off_table;
struct FinalBlast {
    std::int16_t kind;
    std::uint16_t attribute;
    std::int16_t offset_y, offset_x;
    std::uint16_t spare;
};
extern const std::array<FinalBlast, 17> final_blasts;
struct AttackPick {
    std::uint8_t attack;
    std::uint16_t duration;
};
extern const std::array<AttackPick, 4> high_slow_attacks;
extern const std::array<Routine, 8> blast_sounds;
extern const std::array<CoordOffset, 16> hover_waypoints;
extern const std::array<CoordOffset, 8> dash_waypoints;
extern const std::array<CoordOffset, 4> ripple_request_table;
extern const std::array<std::int16_t, 6> torso_idle_table;
extern const std::array<CoordOffset, 3> rise_sway_waypoints;
extern const std::array<CoordOffset, 32> shoulder_muzzles;
extern const std::array<CoordOffset, 32> shoulder_spread_table;
extern const std::array<CoordOffset, 4> quad_gun_table;
extern const std::array<CoordOffset, 4> cannon_muzzles;
extern const std::array<ArcadeLong, 8> draw_lower_table;
extern const std::array<ArcadeLong, 9> draw_torso_table;
extern const std::array<ArcadeLong, 16> draw_shoulder_cannon_table;
extern const std::array<ArcadeLong, 14> draw_shoulder_turret_mount_table;
extern const std::array<ArcadeLong, 16> draw_side_gun_a_table, draw_side_gun_b_table;
extern const std::array<ArcadeLong, 32> draw_turret_table, draw_shoulder_turret_table, draw_radome_table;
extern const std::array<ArcadeLong, 8> ripple_table;
extern const std::array<ArcadeLong, 2> cannon_shell_table;
extern const std::array<std::uint8_t, 16> shoulder_bullet_buffer;

}  // namespace stage2_boss

namespace stage2_boss {

// Attack and animation indexes.
enum Attack : std::uint8_t {
    ATTACK_SHOULDER_SPREAD, ATTACK_TORSO_RAPID, ATTACK_QUAD_GUN, ATTACK_SIDE_GUN, ATTACK_SHOULDER_SHOT,
    ATTACK_SHOULDER_TRIPLE, ATTACK_SWEEP_A, ATTACK_SWEEP_B, ATTACK_SWEEP_C, ATTACK_SWEEP_D, ATTACK_KNEE_GUN,
    ATTACK_SHOULDER_MISSILE, ATTACK_ROTATING_SPREAD, ATTACK_SHOULDER_CANNON, ATTACK_BODY_SPREAD, ATTACK_BODY_RAGE
};
enum Animation : std::uint8_t {
    ANIM_LOWER_SPLASH, ANIM_RADOME_IDLE, ANIM_TORSO_IDLE, ANIM_RADOME_SPIN, ANIM_SHOULDER_AIM, ANIM_SHOULDER_AIM_WIDE,
    ANIM_TORSO_OPEN, ANIM_TORSO_CLOSE, ANIM_RECOIL, ANIM_CANNON_OPEN, ANIM_CANNON_CLOSE, ANIM_MOUNT, ANIM_SIDE_GUN,
    ANIM_RIPPLE_REQUEST
};
enum Movement : std::uint8_t {
    MOVE_ENTER, MOVE_RETREAT, MOVE_HOVER_HIGH, MOVE_DIVE, MOVE_RISE, MOVE_WANDER, MOVE_RISE_SWAY, MOVE_DASH
};

// Where a mode writes an attack's parameters in the attack's slot data (native words and
// bytes). The attacks read them there in their start halves and keep their own fields behind.
inline constexpr std::size_t PARAM_SIGN = 0, PARAM_COUNT = 1;        // torso rapid: words
inline constexpr std::size_t PARAM_DURATION = 0;                     // sweeps: word
inline constexpr std::size_t PARAM_VOLLEYS = 0;                      // knee gun: word
inline constexpr std::size_t PARAM_MISSILE_RELOAD = 0, PARAM_MISSILE_COUNTDOWN = 1;  // bytes
inline constexpr std::size_t PARAM_CANNON_WORK = 0, PARAM_CANNON_SHOTS = 1;          // words
inline constexpr std::size_t PARAM_SPREAD_FANS = 0, PARAM_SPREAD_STEP = 1;           // bytes
inline constexpr std::size_t PARAM_SPREAD_SPEED = 1, PARAM_SPREAD_TYPE_1 = 2, PARAM_SPREAD_TYPE_2 = 3;  // words
inline constexpr std::size_t PARAM_QUAD_SIGN = 0, PARAM_SIDE = 0;    // words
inline constexpr std::size_t PARAM_PASSES = 0;                       // rotating spread: byte
inline constexpr std::size_t PARAM_PATTERN = 0;                      // shoulder spread: word

inline std::int16_t& word_of(BossSlot* s, std::size_t i) { return word_at(s->data, i); }

}  // namespace stage2_boss
