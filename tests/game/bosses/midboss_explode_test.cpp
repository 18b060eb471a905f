// The explosion-list walk: every row becomes an explosion at the given point with its delay,
// kind, mirror bit, first-frame offset and motion, the caller's draw priority and one debris
// piece; the walk stops at the end word and leaves the cursor past it; a full pool loses rows.
#include "game/bosses/midboss_explode.hpp"

#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace midboss_explode_test_cases {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

// Two lists back to back: the walk must stop at the first end word.
constexpr std::array<std::uint16_t, 6 * 3 + 1 + 6 + 1> lists{
    0, 135, 0,  0,        512,  0,       //
    1, 130, 64, N(-1536), N(-512), 0x0730,  //
    6, 0x85, 0, 0x1C00,   N(-0x400), 0x08C0,  //
    0xFFFF,
    2, 7, 0, 0, 0, 0,  //
    0xFFFF};

struct Case {
    void (*walk)();
    std::uint16_t priority;
};
void walk_ground() { explosions_by_table_walk(GROUND_LIST_EXPLOSION_PRIORITY); }

TEST(MidbossExplode, OneExplosionPerRowWithTheCallersPriority) {
    for (const Case c : {Case{midboss_explode_by_table, 16}, Case{walk_ground, 4}}) {
        SCOPED_TRACE(c.priority);
        explosions_clear();
        reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(lists.data()));
        reg_d2 = 0x30001C00;
        reg_d0 = 0x12345678;
        c.walk();
        EXPECT_EQ(reg_a1, reinterpret_cast<const std::uint8_t*>(lists.data() + 19));
        EXPECT_EQ(reg_d0, 0x12345678u);
        EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_explosions[2]));
        EXPECT_EQ(g_explosions[3].kind, 0) << "the second list is not walked";
        for (std::size_t i = 0; i < 3; ++i) {
            const Explosion& x = g_explosions[i];
            const std::uint16_t* row = lists.data() + 6 * i;
            EXPECT_EQ(x.kind & 0xFF, row[1] & 0xFF) << i;
            EXPECT_EQ(x.y, 0x3000);
            EXPECT_EQ(x.x, 0x1C00);
            EXPECT_EQ(x.delay, row[0]);
            EXPECT_EQ(arcade_byte_read(&x, 29), row[2]);
            EXPECT_EQ(arcade_long_read(&x, offsetof(Explosion, start_offset)), (std::uint32_t{row[3]} << 16) | row[4]);
            EXPECT_EQ(arcade_byte_read(&x, 26), row[5] & 0xFF) << "direction";
            EXPECT_EQ(arcade_byte_read(&x, 27), row[5] >> 8) << "speed";
            EXPECT_EQ(x.draw_code, c.priority);
            EXPECT_EQ(x.debris, 0);
            EXPECT_EQ(x.debris_variant, 0);
            EXPECT_EQ(x.ground, 0);
        }
    }
}

// A full pool: the rows go to the spare record, the walk still ends past the end word.
TEST(MidbossExplode, FullPoolLosesTheRows) {
    explosions_clear();
    for (Explosion& x : g_explosion_pool.records) x.kind = 0x8001;
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(lists.data()));
    reg_d2 = 0x30001C00;
    midboss_explode_by_table();
    EXPECT_EQ(reg_a1, reinterpret_cast<const std::uint8_t*>(lists.data() + 19));
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(explosion_spawn_buffer));
    for (const Explosion& x : g_explosion_pool.records) EXPECT_EQ(x.kind, 0x8001);
    explosions_clear();
}

}  // namespace midboss_explode_test_cases
