#pragma once
// What the stage-1 boss's sources share: its entities and words, its tables, the side twins and
// the small helpers its routines use. Every helper expects the registers of a boss routine
// (reg_a5 = the boss's slot, reg_a6 = its entity 0, reg_a4 = the routine's own slot) and keeps
// reg_a5 and reg_a6.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_slots.hpp"
#include "game/bosses/stage1_boss.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace stage1_boss {

// Entities from entity 0.
inline constexpr std::size_t BODY = 0, RIGHT = 1, RIGHT_ROTOR = 2, LEFT = 3, LEFT_ROTOR = 4, GATLING = 5,
                             TURRETS = 6, WORDS = 7, COUNTERS = 8, ENTITY_COUNT = 9;
inline constexpr std::size_t TEMPLATE_WORDS = 14;

// Words of entity 8: the cycle index (a byte offset into the normal rounds), the turret burst
// number, the shot-wait reduction (low byte), the volley growth (high byte), the beam speed
// growth, the spin word and the gatling burst growth; word 13 the entrance picture index.
inline constexpr std::size_t CYCLE = 3, TURRET_BURST = 4, SHOT_WAIT_CUT = 5, VOLLEY_GROWTH = 6, BEAM_GROWTH = 8,
                             SPIN = 10, GATLING_GROWTH = 12, ENTRANCE_INDEX = 13;
// Words of the sides (1, 3), rotors (2, 4), gatling (5) and turrets (6).
inline constexpr std::size_t BOB_LONG = 3, BOB_SHORT = 4, SIDE_FRAME = 5;
inline constexpr std::size_t ZOOM_LONG = 3, ZOOM_SHORT = 4, ORBIT = 5, LIFT = 6;
inline constexpr std::size_t GATLING_OFFSET = 3, BARREL = 5, GUN = 6, SPIN_WORD = 7;
inline constexpr std::size_t TURRET_FRAMES = 3;
// Entity word 12 (the damage accumulator of a hittable part), 13 (direction, speed), 14 (palette
// in the low byte); the destroyed byte is the low byte of word 15.
inline constexpr std::size_t ACCUMULATOR = 12, MOTION = 13, PALETTE = 14, DESTROYED_BYTE = 30;

// State words of the slot: hit points (ArcadeLong) of the body, right side and left side, the
// time limit and the bullet-cancel counter.
inline constexpr std::size_t HP_BODY = 0, HP_RIGHT = 2, HP_LEFT = 4, TIME_LIMIT = 6, CANCEL = 7, STATE_WORDS = 8;

// Modes, movements, attacks and animations by number.
enum Mode : std::uint8_t { MODE_ENTER, MODE_NORMAL, MODE_VULCAN, MODE_SIDE_ATTACK, MODE_ONE_SIDE_LOST,
                           MODE_BOTH_SIDES_LOST, MODE_GATLING };
enum Move : std::uint8_t { MOVE_ENTER, MOVE_DYING, MOVE_WANDER, MOVE_UP, MOVE_SWAY, MOVE_DOWN, MOVE_UP_B, MOVE_SWAY_B,
                           MOVE_UP_C };
enum Attack : std::uint8_t { FIRE_PORTS_RAGE, FIRE_TURRETS, FIRE_GATLING_A, FIRE_RIGHT_BEAM, FIRE_LEFT_BEAM,
                             FIRE_RIGHT_MAIN_GUN, FIRE_LEFT_MAIN_GUN, FIRE_GATLING_B, FIRE_MAIN_GUNS_BURST,
                             FIRE_PORTS_RAPID, FIRE_PORTS_AIMED, FIRE_FRONT_GUNS_RAGE, FIRE_FRONT_GUNS_SPREAD,
                             FIRE_GATLING_C, FIRE_SIDE_SPREAD };
enum Anim : std::uint8_t { ANIM_RIGHT_HOVER, ANIM_LEFT_HOVER, ANIM_RIGHT_ROTOR, ANIM_LEFT_ROTOR, ANIM_RIGHT_WRECK,
                           ANIM_LEFT_WRECK, ANIM_BODY_EXPLODE, ANIM_GATLING_SPIN, ANIM_RIGHT_OPEN, ANIM_LEFT_OPEN,
                           ANIM_RIGHT_ROTOR_OPENED, ANIM_LEFT_ROTOR_OPENED, ANIM_RIGHT_CLOSE, ANIM_LEFT_CLOSE,
                           ANIM_SPIN, ANIM_GATLING_RECENTER, ANIM_RIGHT_OPEN_WIDE, ANIM_LEFT_OPEN_WIDE,
                           ANIM_RIGHT_CLOSE_WIDE, ANIM_LEFT_CLOSE_WIDE, ANIM_GATLING_FAST_SPIN };
// Part draw entries.
inline constexpr std::uint16_t PART_RIGHT = 0, PART_LEFT = 1, PART_BODY = 2, PART_GATLING = 3, PART_CORE = 4,
                               PART_TURRETS = 5, PART_ENTRANCE = 6;

inline constexpr std::uint8_t PALETTE_BODY = 19, PALETTE_SIDE = 21, PALETTE_GATLING = 22, PALETTE_TURRETS = 23,
                              PALETTE_SHELL = 17, PALETTE_WHITE = 18;

// The twins: what differs between the right and the left side.
struct Side {
    std::size_t side, rotor, other;  // the side's entity, its rotor, the other side
    std::size_t hp_word;
    std::uint8_t hover, rotor_anim, wreck, open, rotor_opened, close, open_wide, close_wide;
    std::uint16_t part;
    CoordPair follow_offset;   // added (right) to the placed pair's short axis
    bool follow_subtract;      // the left side subtracts it
    CoordPair muzzle;          // subtracted from the side's pair
    std::uint8_t orbit_rest;   // orbit direction at rest
};
extern const Side right_side, left_side;

// Tables (stage1_boss_data.cpp).
using Template = std::array<std::uint16_t, TEMPLATE_WORDS>;
extern const std::array<Template, ENTITY_COUNT> stage1_boss_entities;
extern const std::array<std::uint16_t, STATE_WORDS> stage1_boss_state_init;
inline constexpr std::uint16_t stage1_boss_start_value = 2 * STATE_WORDS;
inline constexpr std::int32_t IVORY_SIDE_HP = 40960;
extern const std::array<std::uint8_t, 8> stage1_boss_turret_volleys, stage1_boss_turret_shot_waits,
    stage1_boss_beam_waits;
extern const std::array<std::int16_t, 8> stage1_boss_beam_speeds;
struct LevelPair {
    std::uint16_t first, second;
};
extern const std::array<LevelPair, 8> stage1_boss_gatling_levels;
extern const std::array<std::int16_t, 3> stage1_boss_normal_rounds;

extern const std::array<CoordOffset, 8> stage1_boss_wander_waypoints, stage1_boss_sway_waypoints,
    stage1_boss_sway_b_waypoints;
struct ZoomPair {
    std::uint16_t long_axis, short_axis;
};
extern const std::array<ZoomPair, 32> stage1_boss_rotor_offsets;
extern const std::array<ArcadeLong, 32> stage1_boss_right_side_sprites, stage1_boss_left_side_sprites,
    stage1_boss_turret_sprites;
inline constexpr std::size_t GATLING_ROWS = 15, GATLING_FRAMES = 8;
extern const std::array<std::array<ArcadeLong, GATLING_FRAMES>, GATLING_ROWS> stage1_boss_gatling_sprites;
extern const ArcadeLong stage1_boss_core_sprite;
// Records of 8 words: code (ArcadeLong), offset pair (long, short), size word, 3 spare words.
inline constexpr std::size_t ENTRANCE_RECORDS = 26, ENTRANCE_RECORD_WORDS = 8;
extern const std::array<std::uint16_t, ENTRANCE_RECORDS * ENTRANCE_RECORD_WORDS> stage1_entrance_data;

// Explosion lists, ended by a first word of -1: six words an entry.
struct ListEntry {
    std::int16_t delay, kind, attribute, offset_long, offset_short, last;
};
extern const ListEntry stage1_boss_right_wreck_debris[], stage1_boss_left_wreck_debris[],
    stage1_boss_right_wreck_blasts[], stage1_boss_left_wreck_blasts[], stage1_boss_body_debris[],
    stage1_boss_body_debris_b[], stage1_boss_final_blasts[];
struct ChainRecord {
    std::int16_t kind, attribute, offset_long, offset_short;
    std::uint16_t motion;
    std::uint16_t spare[3];
};
inline constexpr std::size_t CHAIN_RECORDS = 16;
extern const std::array<ChainRecord, CHAIN_RECORDS> stage1_boss_blast_chain;

extern const std::array<CoordOffset, 4> stage1_boss_port_offsets, stage1_boss_front_gun_offsets,
    stage1_boss_turret_offsets;
extern const std::array<CoordOffset, GATLING_ROWS> stage1_boss_gatling_muzzles;
extern const std::array<std::int16_t, 8> stage1_boss_turret_speeds, stage1_boss_shell_burst_speed_levels;
extern const std::array<std::uint8_t, 8> stage1_boss_rage_shots, stage1_boss_rage_spread_steps,
    stage1_boss_front_gun_shots, stage1_boss_front_spread_waits, D_0028DC38;

// Sub-objects.
extern const std::array<ArcadeLong, 16> stage1_boss_shell_table, stage1_boss_entrance_table;
extern const Template stage1_boss_shell_start_table, stage1_boss_entrance_start_table_2;
extern const std::array<Template, 2> stage1_boss_breakable_bullet_b_start_table;

// ---- Helpers ----

inline EnemySlot& slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
inline EnemyEntity& entity(std::size_t index) { return reinterpret_cast<EnemyEntity*>(reg_a6)[index]; }
inline std::uint16_t& word(std::size_t index, std::size_t w) {
    return reinterpret_cast<std::uint16_t*>(&entity(index))[w];
}
inline CoordPair pair_of(const EnemyEntity& e) {
    return coord_pair_make(static_cast<ArcadeCoord>(e.y), static_cast<ArcadeCoord>(e.x));
}
inline CoordPair pair_of(std::size_t index) { return pair_of(entity(index)); }
inline void pair_set(std::size_t index, CoordPair p) {
    entity(index).y = static_cast<std::int16_t>(coord_pair_y(p));
    entity(index).x = static_cast<std::int16_t>(coord_pair_x(p));
}
inline CoordPair pair_of(const CoordOffset& o) {
    return coord_pair_make(static_cast<ArcadeCoord>(o.y), static_cast<ArcadeCoord>(o.x));
}
inline std::uint8_t palette_of(std::size_t index) { return static_cast<std::uint8_t>(entity(index).colour); }
inline void palette_set(std::size_t index, std::uint8_t palette) {
    entity(index).colour = static_cast<std::uint16_t>((entity(index).colour & 0xFF00u) | palette);
}
inline bool destroyed(std::size_t index) { return arcade_byte_read(&entity(index), DESTROYED_BYTE) != 0; }
inline std::uint8_t direction_of(std::size_t index) { return arcade_byte_read(&entity(index), ENTITY_DIRECTION); }
inline std::uint8_t speed_of(std::size_t index) { return arcade_byte_read(&entity(index), ENTITY_SPEED); }
inline void direction_set(std::size_t index, std::uint8_t v) { arcade_byte_write(&entity(index), ENTITY_DIRECTION, v); }
inline void speed_set(std::size_t index, std::uint8_t v) { arcade_byte_write(&entity(index), ENTITY_SPEED, v); }
inline std::int32_t hp(std::size_t hp_word) { return static_cast<std::int32_t>(arcade_long_read(slot().state, 2 * hp_word)); }
inline void hp_set(std::size_t hp_word, std::int32_t v) { arcade_long_write(slot().state, 2 * hp_word, static_cast<std::uint32_t>(v)); }
inline bool both_sides_destroyed() { return destroyed(RIGHT) && destroyed(LEFT); }

// The routine's own slot: word 0 the slot word, words 1 to 15 its work words.
inline std::uint16_t* work() { return reinterpret_cast<std::uint16_t*>(reg_a4); }
inline std::uint16_t* work_of(std::uint8_t* slot_address) { return reinterpret_cast<std::uint16_t*>(slot_address); }
// Ends the calling routine (stage1_boss_anim_clear and stage1_boss_fire_clear).
inline void slot_end() { work()[0] = 0; }

// A countdown of this boss: found at 0 it acts and takes its reload, otherwise it counts down.
inline bool countdown(std::uint16_t& count, std::uint16_t reload) {
    if (count == 0) {
        count = reload;
        return true;
    }
    count = static_cast<std::uint16_t>(count - 1);
    return false;
}
// A wait that is decremented first and acts when it reaches 0.
inline bool decrement_to_zero(std::uint16_t& count) {
    count = static_cast<std::uint16_t>(count - 1);
    return count == 0;
}

// Framework calls that keep reg_a4 to reg_a6; the starts return the slot taken (the spare when
// none was free).
std::uint16_t* phase_start(std::uint8_t mode);
bool phase_running(std::uint8_t mode);
std::uint16_t* attack_start(std::uint8_t attack);
bool attack_running(std::uint8_t attack);
void attack_stop(std::uint8_t attack);
std::uint16_t* animation_start(std::uint8_t anim);
bool animation_running(std::uint8_t anim);
void animation_stop(std::uint8_t anim);
void movement_start(std::uint8_t move);
std::uint16_t movement_current();
void part_show(std::uint16_t part);
void part_hide(std::uint16_t part);
// Any routine of the game called with the boss's registers put back afterwards.
void call_kept(Routine routine);
// The entry of a per-level table (boss_level_get_from_58 always leaves 4).
std::size_t level_index();
// rng_next's value as a signed byte.
std::int8_t random_byte();

// The explosion lists at a position pair: the debris form (draw priority 12, flag numbers set
// bits of `flags`) and the blast form (priority 4, a random turn of the direction).
void explode_by_table(const ListEntry* list, CoordPair at, std::uint16_t* flags);
void explosions_spawn(const ListEntry* list, CoordPair at);
// One explosion with its priority, speed byte, direction, start offset; the record in reg_a0.
void explosion_at(std::uint16_t kind, CoordPair at, std::uint16_t priority, std::uint8_t speed,
                  std::uint8_t direction, std::int16_t offset_long, std::int16_t offset_short);

// Parts follow the body (every movement but the dying one).
void stage1_boss_parts_follow();
// The end of the entrance.
void entrance_end();
// The side pieces shared by the damage routine and the defeat.
void side_destroyed(const Side& s);

}  // namespace stage1_boss

// The enemy bullets' attribute byte of each of the 32 looks.
extern const std::array<std::uint16_t, 32> D_0024EEF0;
