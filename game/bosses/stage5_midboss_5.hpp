#pragma once
// The fifth mid-boss of stage 5 (kind 76), a carrier, and the six kinds it releases: small
// missiles (78) that burst into two small blasts (79), large missiles (80) that burst into a
// large blast (81), drones (82) and spin drones (88). Kind routines: reg_a5 = the slot, reg_a6 =
// the first entity (enemies.hpp).
//
// The carrier rises from below the lower edge (not hittable until it has slowed to a stop), then
// cruises between two points for 300 frames with both launchers firing, parks to open its hull and
// release a swarm (16 drone pairs, or on the next visit two batches of 8 spin-drone pairs while it
// visits two points), closes, parks and cruises again. On scroll line 496 it stops its launchers
// and leaves upward, taking no more hit points, and is removed once its long coordinate has
// wrapped past the top of the signed range. Killed, it scores, sinks with its explosions and goes.
//
// Entities of kind 76: 0 the body, 1 the move variables, 2 the small launchers (its palette byte
// is theirs), 3 the large launchers (likewise), 4 the dying variables.
//
// Every released kind takes its start position from its request's first two state words (long,
// short); the third word is the small missile's side offset or a drone's direction.
//
// g_enemy_signal_3: 1 while the carrier lives; drones and spin drones explode once it is 0.
// g_enemy_signal_4: 1 until the carrier is destroyed; small blasts and large missiles pop once it
// is 0.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"

inline constexpr std::int32_t STAGE5_MIDBOSS5_HIT_POINTS = 0x12000;
// The scroll line on which the carrier begins to leave.
inline constexpr std::uint16_t STAGE5_MIDBOSS5_LEAVE_LINE = 496;
inline constexpr std::uint8_t STAGE5_MIDBOSS5_KIND = 76, STAGE5_SMALL_MISSILE_KIND = 78, STAGE5_SMALL_BLAST_KIND = 79,
                              STAGE5_LARGE_MISSILE_KIND = 80, STAGE5_LARGE_BLAST_KIND = 81, STAGE5_DRONE_KIND = 82,
                              STAGE5_SPIN_DRONE_KIND = 88;

// Slot byte offsets of the carrier: the layer byte (0 layer 1, 1 layer 4), the leaving byte, the
// drone alternation word (0 drones next, 1 spin drones), the 32-bit hit points, the hull opening
// word (0 to 0x600), the launchers-stopped word.
inline constexpr std::size_t S5MB5_LAYER = 22, S5MB5_LEAVING = 23, S5MB5_ALTERNATION = 24, S5MB5_HIT_POINTS = 26,
                             S5MB5_HULL = 30, S5MB5_LAUNCHERS_STOPPED = 32;
// Entity 1: the move type and sub-state words. Entity 4: the dying and removal flag bytes.
inline constexpr std::size_t S5MB5_MOVE_TYPE = 6, S5MB5_MOVE_STATE = 8, S5MB5_DYING = 16, S5MB5_REMOVAL = 17;
// Move types.
inline constexpr std::uint16_t S5MB5_ARRIVE = 0, S5MB5_BETWEEN_POINTS = 1, S5MB5_LAUNCH_DRONES = 2,
                               S5MB5_AFTER_DRONES = 3, S5MB5_LAUNCH_SPIN_DRONES = 4, S5MB5_AFTER_SPIN_DRONES = 5,
                               S5MB5_DYING_MOVE = 6, S5MB5_AWAY = 7;

// Slot byte offsets of the released kinds: the request's start words and third word.
inline constexpr std::size_t S5MB5_REQUEST_LONG = 22, S5MB5_REQUEST_SHORT = 24, S5MB5_REQUEST_WORD = 26;
// A drone's mode byte: 0x08 launch, 0x01 opening, 0x02 flapping, 0x04 aim, 0x10 fire, 0x20 turn,
// 0x40 pause, 0x80 bounced during this launch.
inline constexpr std::size_t S5DRONE_MODE = 29;

// Tables (long, short pairs in 1/64 pixel; the short coordinate before the side scroll).
struct Stage5Midboss5Point {
    std::int16_t y, x;
};
extern const std::array<Stage5Midboss5Point, 2> stage5_midboss5_move_between_points_table;
// The swarm's launch offsets, by pair count AND 7.
extern const std::array<Stage5Midboss5Point, 8> D_00266270;
// The two dying lists in the explosion-list walk's format (the timed rows, then the final list).
extern const std::array<std::uint16_t, 36> stage5_midboss5_dying_table;
extern const std::array<std::uint16_t, 37> stage5_midboss5_dying_table_2;
// The carrier's three sprite palettes (18 the carrier, 19 the drones, 20 the blasts).
extern const std::array<std::array<std::uint16_t, 32>, 3> stage5_midboss5_palettes;
// The drone's animated codes by row (direction / 2 AND 31): three codes by animation offset / 4
// and the palette word's add (0x40 mirrored); then its 8 flying codes.
struct Stage5DroneRow {
    std::array<std::uint16_t, 3> codes;
    std::uint16_t add;
};
extern const std::array<Stage5DroneRow, 32> stage5_midboss5_drone_draw_animated_table;
extern const std::array<std::uint16_t, 8> stage5_midboss5_drone_draw_flying_table;

// The carrier's move routines by move type; the dying move has none (no move step runs while
// the carrier is dying).
void stage5_midboss5_move_arrive();
void stage5_midboss5_move_between_points();
void stage5_midboss5_move_launch_drones();
void stage5_midboss5_move_after_drones();
void stage5_midboss5_move_launch_spin_drones();
void stage5_midboss5_move_after_spin_drones();
void stage5_midboss5_move_away();
extern const std::array<Routine, 8> stage5_midboss5_move_routines;

void stage5_midboss5_first();
void stage5_midboss5_start();
void stage5_midboss5_main();
void stage5_midboss5_small_missile_first();
void stage5_midboss5_small_missile_start();
void stage5_midboss5_small_missile();
void stage5_midboss5_small_blast_first();
void stage5_midboss5_small_blast_start();
void stage5_midboss5_small_blast();
void stage5_midboss5_large_missile_first();
void stage5_midboss5_large_missile_start();
void stage5_midboss5_large_missile();
void stage5_midboss5_large_blast_first();
void stage5_midboss5_large_blast_start();
void stage5_midboss5_large_blast();
void stage5_midboss5_drone_first();
void stage5_midboss5_drone_start();
void stage5_midboss5_drone();
void stage5_midboss5_spin_drone_first();
void stage5_midboss5_spin_drone_start();
void stage5_midboss5_spin_drone();
