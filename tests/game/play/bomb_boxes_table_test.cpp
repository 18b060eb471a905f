// The bombs' hit boxes and damage, phase by phase, checked on every frame of a real bomb: the
// spread bomb's box words and word +24 in each of its three phases and the damage its pass does
// to an enemy on the field; the laser bomb's base and beam segment boxes and what its parts do.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/collision.hpp"
#include "game/play/collision_local.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/play/bomb_bench.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace bomb_boxes_table_test_cases {

std::uint8_t* part(std::size_t i) { return reinterpret_cast<std::uint8_t*>(g_bomb_entities) + i * BOMB_PART_BYTES; }
std::uint16_t word(const void* r, std::size_t o) { return arcade_word_read(r, o); }
std::uint8_t* rec(int side) { return player_record(side); }

struct Box {
    std::uint16_t up, down, right, left;  // words +16, +18, +20, +22
    bool operator==(const Box&) const = default;
};
void PrintTo(const Box& b, std::ostream* os) {
    *os << std::hex << "{0x" << b.up << ", 0x" << b.down << ", 0x" << b.right << ", 0x" << b.left << "}" << std::dec;
}
Box box_of(const void* r) { return {word(r, 16), word(r, 18), word(r, 20), word(r, 22)}; }

class BombBoxes : public bomb_bench::BombBench {
protected:
    // Player 1 sets a bomb off, as the player update writes its header.
    // Player 1's bomb.
    static void start(std::uint16_t type, bool laser) { BombBench::start(0, type, laser); }
    // Player 1's collision pass with nothing else in play but one enemy entity, hittable, with a
    // box of 0x0100 each way: entity `index` of the pools (0 the first pool's first, 100 the
    // second pool's first) at (y, x) with `hp` hit points. The hit points it is left with.
    static std::int16_t hit_points_after_a_pass(std::size_t index = 0, std::uint16_t y = 0x3000,
                                                std::uint16_t x = 0x1C00, std::int16_t hp = 1000) {
        std::memset(g_enemy_entities, 0, sizeof g_enemy_entities);
        EnemyEntity& e = g_enemy_entities[index];
        arcade_word_write(&e, 0, 0xA000);
        arcade_word_write(&e, 2, y);
        arcade_word_write(&e, 4, x);
        for (std::size_t o : {16, 18, 20, 22}) arcade_word_write(&e, o, 0x0100);
        arcade_word_write(&e, 24, static_cast<std::uint16_t>(hp));
        g_enemy_count = index < ENEMY_ENTITY_COUNT ? 1 : 0;
        g_enemy_count_second = index < ENEMY_ENTITY_COUNT ? 0 : 1;
        bullets_clear();
        std::memset(D_0029E390, 0, sizeof D_0029E390);
        std::memset(g_p1_laser_entities, 0, sizeof g_p1_laser_entities);
        std::memset(g_p1_laser_segments, 0, sizeof g_p1_laser_segments);
        reg_a0 = reinterpret_cast<std::uint8_t*>(D_0029E390);
        reg_a1 = reinterpret_cast<std::uint8_t*>(g_p1_laser_segments);
        reg_a2 = reinterpret_cast<std::uint8_t*>(g_p1_laser_entities) + 27 * LASER_PART_BYTES;
        reg_a3 = reinterpret_cast<std::uint8_t*>(g_p1_laser_entities) + 30 * LASER_PART_BYTES;
        reg_a4 = rec(0);
        reg_d0 = 0x1000;
        reg_d1 = g_p1_hyper_active;
        reg_d2 = g_p1_hyper_level;
        player_collisions();
        EXPECT_NE(word(&e, 0) & 0x1000, 0) << "player 1's credit";
        const auto left = static_cast<std::int16_t>(word(&e, 24));
        std::memset(g_enemy_entities, 0, sizeof g_enemy_entities);
        g_enemy_count = g_enemy_count_second = 0;
        return left;
    }
};

// Each phase of the spread bomb, for both ship types, on every frame it runs: its box words, its
// word +24 and the damage its pass does to an enemy anywhere on the field (80 while it runs).
TEST_F(BombBoxes, TheSpreadBombsPhasesHaveTheirBoxesAndDamage) {
    struct Row {
        const char* name;
        Box box;
        std::uint16_t word24;
        std::int16_t damage;
    };
    const Row rows[3] = {
        {"phase 1", {0x1800, 0x1800, 0x1800, 0x1800}, 2, 80},
        {"phase 2", {0x1E00, 0x1E00, 0x1E00, 0x1E00}, 256, 80},
        {"phase 3", {0x1400, 0x1400, 0x1400, 0x1400}, 16, 80},
    };
    for (const std::uint16_t type : {0, 2}) {
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        start(type, false);
        int seen[3] = {0, 0, 0};
        for (int i = 0; i < 200; ++i) {
            step();
            if (!(word(part(0), 0) & 0x8000)) break;
            const std::uint16_t phase = word(part(0), 40);
            ASSERT_LT(phase, 3);
            const Row& row = rows[phase];
            SCOPED_TRACE(testing::Message() << "ship type " << type << ", " << row.name << ", frame " << i + 1);
            ++seen[phase];
            EXPECT_EQ(box_of(part(0)), row.box);
            EXPECT_EQ(word(part(0), 24), row.word24);
            EXPECT_EQ(1000 - hit_points_after_a_pass(), row.damage);
        }
        EXPECT_EQ(word(part(0), 0), 0) << "the bomb ended";
        for (int p = 0; p < 3; ++p) EXPECT_GT(seen[p], 0) << rows[p].name << " ran";
    }
}

// The laser bomb's base (record 0) and every live beam segment (records 1 to 41) on every frame
// of its main phase, and the damage of its parts, for both ship types.
TEST_F(BombBoxes, TheLaserBombsBaseAndSegmentsHaveTheirBoxesAndDamage) {
    const Box base{0x1200, 0x0E00, 0x0E00, 0x0E00};
    const Box segment{0x0200, 0x0200, 0x0800, 0x0800};
    for (const std::uint16_t type : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "ship type " << type);
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        start(type, true);
        g_p1_laser_bomb_active = 1;
        int segments = 0;
        for (int i = 0; i < 119; ++i) {
            step();
            ASSERT_EQ(word(part(0), 24), 0) << "the main phase";
            EXPECT_EQ(box_of(part(0)), base) << "frame " << i + 1;
            for (std::size_t p = 1; p <= 41; ++p) {
                if (!(word(part(p), 0) & 0x8000)) continue;
                ++segments;
                EXPECT_EQ(box_of(part(p)), segment) << "frame " << i + 1 << ", segment " << p;
            }
        }
        EXPECT_GT(segments, 0);
        // The damage on the last main frame, to an entity on the beam 0x1000 beyond the ship: one
        // of the first pool takes 480 from each part it touches until it is below 0 (100 - 480 =
        // -380); one of the second pool stops the beam and takes 520 (1000 - 520 = 480).
        const std::uint16_t y = static_cast<std::uint16_t>(word(rec(0), pr::pos_long) + 0x1000);
        const std::uint16_t x = word(rec(0), pr::pos_short);
        EXPECT_EQ(hit_points_after_a_pass(0, y, x, 100), -380);
        EXPECT_EQ(hit_points_after_a_pass(100, y, x, 1000), 480);
        g_laser_bomb_hit_entity = 0;
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        g_p1_laser_bomb_active = 0;
    }
}

}  // namespace bomb_boxes_table_test_cases
