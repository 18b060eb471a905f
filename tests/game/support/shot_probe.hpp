#pragma once
// A player's point shot put beside an enemy entity for one collision pass, to find where the
// entity's box begins and whether it can be hit at all.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/enemies/enemies.hpp"
#include "game/play/bombs.hpp"
#include "game/play/collision.hpp"
#include "game/play/hyper.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

// Player 1's point shot (no reach, damage 0x7FFF) at (y, x), one collision pass: entity `index`
// of the followed enemy as the pass left it. The entities come back as they were and the shot is
// taken away.
inline EnemyEntity entity_after_shot_at(EnemyScenario& s, std::size_t index, std::uint16_t y, std::uint16_t x) {
    std::memset(D_0029E390, 0, sizeof D_0029E390);
    std::memset(g_p1_laser_entities, 0, sizeof g_p1_laser_entities);
    std::memset(g_p1_laser_segments, 0, sizeof g_p1_laser_segments);
    std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
    static EnemyEntity kept[ENEMY_ENTITY_ALL];
    std::memcpy(kept, g_enemy_entities, sizeof kept);
    auto* shot = reinterpret_cast<std::uint8_t*>(D_0029E390);
    arcade_word_write(shot, 0, 0x8000);
    arcade_word_write(shot, 2, y);
    arcade_word_write(shot, 4, x);
    arcade_word_write(shot, 24, 0x7FFF);
    reg_a0 = shot;
    reg_a1 = reinterpret_cast<std::uint8_t*>(g_p1_laser_segments);
    reg_a2 = reinterpret_cast<std::uint8_t*>(g_p1_laser_entities) + 27 * LASER_PART_BYTES;
    reg_a3 = reinterpret_cast<std::uint8_t*>(g_p1_laser_entities) + 30 * LASER_PART_BYTES;
    reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
    reg_d0 = 0x1000;
    reg_d1 = g_p1_hyper_active;
    reg_d2 = g_p1_hyper_level;
    player_collisions();
    const EnemyEntity after = *s.entity(index);
    std::memcpy(g_enemy_entities, kept, sizeof kept);
    std::memset(D_0029E390, 0, sizeof D_0029E390);
    return after;
}

// Whether that shot, at the entity's place plus (dy, dx), hit it (player 1's hit mark set).
inline bool shot_meets(EnemyScenario& s, std::size_t index, int dy, int dx) {
    const EnemyEntity& e = *s.entity(index);
    const auto y = static_cast<std::uint16_t>(e.y + dy), x = static_cast<std::uint16_t>(e.x + dx);
    return (entity_after_shot_at(s, index, y, x).flags & 0x1000) != 0;
}

}  // namespace test_support
