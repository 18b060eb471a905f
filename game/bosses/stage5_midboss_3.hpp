#pragma once
// The third mid-boss of stage 5 (kind 71): an armoured ground installation that rides the ground
// scroll. After a quiet entry (384 frames, then 28 more) and a 192-frame delay it alternates a
// spiral of opposite pairs and a mirrored sweep, 600 frames each, until it is destroyed or
// scrolls out. Kind routines: reg_a5 = the slot, reg_a6 = the first entity (enemies.hpp).
//
// Entities: 0 the body (its hit-point word only gathers a frame's damage; the 32-bit hit points
// are slot state words 14-15), 1 and 2 hold the attack and dying variables, 3 is unused storage.
//
// g_enemy_signal_2: 1 from its start until it is destroyed, removed or scrolls out.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t STAGE5_MIDBOSS3_HIT_POINTS = 0x1C000;
inline constexpr std::uint16_t STAGE5_MIDBOSS3_QUIET_FRAMES = 384, STAGE5_MIDBOSS3_ATTACK_DELAY = 192,
                               STAGE5_MIDBOSS3_ATTACK_FRAMES = 600, STAGE5_MIDBOSS3_CANCELS = 96;
// The long-axis position at or below which, once it has been above it, the mid-boss has left.
inline constexpr std::int16_t STAGE5_MIDBOSS3_LEAVE_LINE = -0x3800;

// Slot byte offsets (state word k at 22 + 2k): phase (0, 1, 2) and entered flag (word 0 low and
// high), attack state (0 none, 1 delay, 2 spiral, 3 sweep; word 12 high), the 32-bit hit points.
inline constexpr std::size_t S5MB3_PHASE = 22, S5MB3_ENTERED = 23, S5MB3_ATTACK = 47, S5MB3_HIT_POINTS = 50;
// Entity 1 byte offsets: the spiral's total (its direction accumulator) and count, the sweep's
// direction and alternation word.
inline constexpr std::size_t S5MB3_SPIRAL_COUNT = 10, S5MB3_SPIRAL_TOTAL = 11, S5MB3_SWEEP_DIRECTION = 16,
                             S5MB3_SWEEP_ALTERNATION = 18;

// The destruction's explosion list in the explosion-list walk's format; the body's sprite code.
// The mid-boss palette, loaded into sprite palette 16 every frame.
extern const std::array<std::uint16_t, 32> stage5_midboss3_palette;
extern const std::array<std::uint16_t, 14 * 6 + 1> stage5_midboss3_explosions;
extern const std::array<std::uint16_t, 1> stage5_midboss3_main_table;

void stage5_midboss3_first();
void stage5_midboss3_start();
void stage5_midboss3_main();
