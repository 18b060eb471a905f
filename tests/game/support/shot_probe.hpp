#pragma once
// A player's point shot put beside an enemy entity for one collision pass, to find where the
// entity's box begins and whether it can be hit at all; and the check of a box's four edges.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/enemies/enemies.hpp"
#include "game/play/collision.hpp"
#include "game/play/player_shots.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

// Player 1's point shot (no reach, damage 0x7FFF) at (y, x), one collision pass with no ship in
// play (so no ship, laser or bomb test runs and no bullet, item or pickup is touched): entity
// `index` of the followed enemy as the pass left it. The entities come back as they were and the
// shot is taken away.
inline EnemyEntity entity_after_shot_at(EnemyScenario& s, std::size_t index, std::uint16_t y, std::uint16_t x) {
    static std::uint16_t no_ship[256];
    std::memset(D_0029E390, 0, sizeof D_0029E390);
    static EnemyEntity kept[ENEMY_ENTITY_ALL];
    std::memcpy(kept, g_enemy_entities, sizeof kept);
    auto* shot = reinterpret_cast<std::uint8_t*>(D_0029E390);
    arcade_word_write(shot, 0, 0x8000);
    arcade_word_write(shot, 2, y);
    arcade_word_write(shot, 4, x);
    arcade_word_write(shot, 24, 0x7FFF);
    reg_a0 = shot;
    reg_a4 = reinterpret_cast<std::uint8_t*>(no_ship);
    reg_d0 = 0x1000;
    reg_d1 = reg_d2 = 0;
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

// A box's reaches from entity `index`'s place (long +, long -, short +, short -): a shot point on
// each edge meets it, one unit beyond it does not.
inline void expect_box_edges(EnemyScenario& s, std::size_t index, int up, int down, int right, int left) {
    struct Point {
        int dy, dx;
        bool hit;
    } const points[] = {
        {up, 0, true},    {up + 1, 0, false},    {-down, 0, true}, {-down - 1, 0, false},
        {0, right, true}, {0, right + 1, false}, {0, -left, true}, {0, -left - 1, false},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << "at " << p.dy << ", " << p.dx);
        EXPECT_EQ(shot_meets(s, index, p.dy, p.dx), p.hit);
    }
}

}  // namespace test_support
