#pragma once
// The stage-5 ground guns and hatches. Kind routines: reg_a5 = the slot, reg_a6 = the first
// entity (enemies.hpp). All ride the ground scroll from their path's start position.
//
// Kind 69, the small turret: a hatch that waits 32 frames closed, opens over 28, fires aimed
// three-shot volleys until it has scrolled down to long 0x13FF, then closes for good.
// Kinds 72/74 (small/large spider turret): aimed bullet fans in volleys until they blow
// themselves up on reaching long 0x2800. Kinds 73/75 (small/large spider head): a bullet sweep
// back and forth over 30 steps; each holds its stage signal word (g_enemy_signal_4 to _7, by its
// spawn line) at 1 while it lives. The variants spawned at lines 499 and 665 (heads) and 513 and
// 694 (turrets) are drawn and aim mirrored.
// Kind 70, the bee hatch: opens after a delay while in the upper band and releases one bee drone
// (kind 85), which rises out of it, bobs and fires paired fan volleys every 114 frames. Kind 84,
// the spiderling: a small flyer dashing at the player in bursts (no list places it).

#include <array>
#include <cstdint>

#include "game/runtime/registers.hpp"

// The explosion-list walk of these kinds (explosions_by_table_walk, game/bosses/midboss_explode.hpp)
// at draw priority 4: reg_a1 = the list, reg_d2 = the position pair.
void stage5_explosions_from_table();

// Spawn lines of the mirrored variants.
inline constexpr std::uint16_t MIRRORED_HEAD_LINES[2] = {499, 665};
inline constexpr std::uint16_t MIRRORED_TURRET_LINES[2] = {513, 694};

// Explosion lists (six words a row, -1 ends).
// The bee drone's and the spiderling's sprite palettes, both loaded into palette 21. Their colours
// are unknown to this program: the neutral colours of palette 21.
extern const std::array<std::uint16_t, 32> bee_drone_palette, spiderling_palette;
extern const std::array<std::uint16_t, 5 * 6 + 1> stage5_small_spider_turret_table;
extern const std::array<std::uint16_t, 4 * 6 + 1> stage5_small_spider_head_table_5;
extern const std::array<std::uint16_t, 8 * 6 + 1> stage5_large_spider_turret_table_2;
extern const std::array<std::uint16_t, 6 * 6 + 1> stage5_large_spider_head_table_2;
extern const std::array<std::uint16_t, 5 * 6 + 1> stage5_bee_drone_table_2;

// The heads' sweeps by swing step (30): 256-step directions, muzzle offsets (long, short),
// sprite codes.
struct Stage5Offset {
    std::int16_t y, x;
};
inline constexpr std::size_t SWEEP_STEPS = 30;
extern const std::array<std::uint8_t, SWEEP_STEPS> stage5_small_spider_head_table_4;
extern const std::array<Stage5Offset, SWEEP_STEPS> stage5_small_spider_head_table_2;
extern const std::array<std::uint8_t, SWEEP_STEPS> stage5_large_spider_head_table_4;
extern const std::array<std::uint8_t, SWEEP_STEPS> stage5_large_spider_head_table_5;
extern const std::array<Stage5Offset, SWEEP_STEPS> stage5_large_spider_head_table_3;
extern const std::array<std::uint16_t, SWEEP_STEPS> stage5_large_spider_head_table;
// Frame sprites by frame / 4.
extern const std::array<std::uint16_t, 8> stage5_small_turret_table;
extern const std::array<std::uint16_t, 8> stage5_small_spider_turret_draw_table;
extern const std::array<std::uint16_t, 8> stage5_large_spider_turret_table;
extern const std::array<std::uint16_t, 8> stage5_bee_hatch_table;
// The bee drone's frames by frame / 16: code, offset, size word.
struct BeeDroneFrame {
    std::uint16_t code;
    Stage5Offset offset;
    std::uint16_t size;
};
extern const std::array<BeeDroneFrame, 16> stage5_bee_drone_table;
// The spiderling's frames (frame 0 and 4) and its after-image zoom words by zoom / 4.
extern const std::array<std::uint16_t, 2> stage5_spiderling_table_2;
extern const std::array<std::uint16_t, 16> stage5_spiderling_table;

void stage5_small_turret_first();
void stage5_small_turret_start();
void stage5_small_turret();
void stage5_small_spider_turret_first();
void stage5_small_spider_turret_start();
void stage5_small_spider_turret();
void stage5_small_spider_turret_draw();
void stage5_small_spider_head_first();
void stage5_small_spider_head_start();
void stage5_small_spider_head();
void stage5_large_spider_turret_first();
void stage5_large_spider_turret_start();
void stage5_large_spider_turret();
void stage5_large_spider_head_first();
void stage5_large_spider_head_start();
void stage5_large_spider_head();

void stage5_bee_hatch_first();
void stage5_bee_hatch_start();
void stage5_bee_hatch();
void stage5_bee_drone_first();
void stage5_bee_drone_start();
void stage5_bee_drone();
void stage5_spiderling_first();
void stage5_spiderling_start();
void stage5_spiderling();
