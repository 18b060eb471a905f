#pragma once
// The common start of the stage-3 kinds' scenarios: the boot's link stores once per program, the
// effect and bullet pools empty, rank and scores at 0, stage index 2, and a bench that records
// bullets, scores, explosions and requests.
#include <cstdint>
#include <vector>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/wing_gunners.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace stage3_rig {

using test_support::EnemyScenario;
using test_support::ScenarioBullet;

inline void boot_links() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(D_00258760.data(), 0) == arcade_long_get(slot_placeholder(0))) pointer_tables_init();
}

// Clears what a scenario leaves behind in the pools and words the stage-3 kinds read.
inline void fresh() {
    boot_links();
    explosions_clear();
    wrecks_clear();
    bullets_clear();
    rank_clear();
    scores_reset();
    sprite_lists_reset();
    g_bullets_blocked = 0;
    g_no_enemy_bullets = 0;
    g_bomb_entities[0] = 0;
    g_layer_b_shift = 0;
    game_stage_signals_clear();
}

// A recording bench on stage index 2 with player 1 at (y, x).
inline void stage3(EnemyScenario& s, std::uint16_t y = 0x1000, std::uint16_t x = 0x1C00) {
    s.stage(2).rank(0).player1(y, x).record();
}

// A path that starts at (y, x) and stands still for good.
inline std::uint16_t still_path(EnemyScenario& s, std::int16_t y, std::int16_t x) {
    const auto uy = static_cast<std::uint16_t>(y), ux = static_cast<std::uint16_t>(x);
    return s.path({static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy), static_cast<std::uint8_t>(ux >> 8),
                   static_cast<std::uint8_t>(ux), 0x40, 0x00});
}
// A path that starts at (y, x) and moves for good in `direction` (64 steps) at `speed`.
inline std::uint16_t heading_path(EnemyScenario& s, std::int16_t y, std::int16_t x, std::uint8_t direction,
                                  std::uint8_t speed) {
    const auto uy = static_cast<std::uint16_t>(y), ux = static_cast<std::uint16_t>(x);
    return s.path({static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy), static_cast<std::uint8_t>(ux >> 8),
                   static_cast<std::uint8_t>(ux), 0xC0, speed, direction, 0x00});
}

// The frames on which bullets appeared, in order, without repeats.
inline std::vector<int> shot_frames(const EnemyScenario& s) {
    std::vector<int> frames;
    for (const auto& b : s.bullets)
        if (frames.empty() || frames.back() != b.frame) frames.push_back(b.frame);
    return frames;
}
inline int bullets_on(const std::vector<ScenarioBullet>& bullets, int frame) {
    int n = 0;
    for (const auto& b : bullets) n += b.frame == frame;
    return n;
}

}  // namespace stage3_rig
