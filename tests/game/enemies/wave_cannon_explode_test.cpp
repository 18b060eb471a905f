// The wave cannon's explosion cluster: its sound, and eleven explosions at the entity with the
// rows' kinds, delays, drifts, debris and start offsets; a full pool loses the rest quietly.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/attract.hpp"
#include "tests/game/enemies/effects_fixture.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"

namespace effects_test {
namespace wave_cannon_explode_test_cases {

using WaveCannonExplode = EffectsTest;

TEST_F(WaveCannonExplode, ElevenExplosionsAtTheEntity) {
    SoundCommandRecorder sounds;
    sounds.install();
    g_attract_demo = 0;
    EnemyEntity entity{};
    entity.y = 0x3000;
    entity.x = 0x2000;
    // The function takes no parameters: it finds its entity through reg_a6, so this must be set
    // before the call. The entity is a local, so the pointer is only good within this test.
    reg_a6 = reinterpret_cast<std::uint8_t*>(&entity);
    wave_cannon_explode();
    const std::vector<SoundCommand> played = sounds.take();
    // Taken and uninstalled before the first ASSERT, because a failing ASSERT returns from the
    // test at once and would leave the recorder installed.
    SoundCommandRecorder::uninstall();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].code, 0x580);
    EXPECT_EQ(played[0].a, 11) << "the medium ground explosion";
    EXPECT_EQ(reinterpret_cast<Explosion*>(reg_a0), &g_explosions[10]) << "reg_a0 = the last record";

    struct Row {
        std::uint16_t kind, delay;
        std::uint8_t direction, speed;
        std::uint16_t variant;
        std::int16_t offset_long, offset_short;
    };
    // Rows stand in spawn order, kinds 0x0D and 0x85 alternating from 0x0D; the full-pool test
    // below relies on that order too.
    const Row rows[11] = {
        {0x0D, 0, 0x00, 0, 0x400, 0x2800, 0},          {0x85, 2, 0x58, 6, 0, 0x2800, 0x0600},
        {0x0D, 2, 0xA8, 6, 0, 0x2000, -0x0200},        {0x85, 6, 0x88, 10, 0x400, 0x1800, -0x0400},
        {0x0D, 4, 0x78, 10, 0x400, 0x1A00, 0x0400},    {0x85, 10, 0x70, 10, 0x400, 0x0A00, 0x0A00},
        {0x0D, 8, 0x88, 5, 0x400, 0x0400, -0x0200},    {0x85, 8, 0xA0, 4, 0x400, -0x0C00, -0x0400},
        {0x0D, 8, 0x60, 4, 0x400, -0x1400, 0x0400},    {0x85, 10, 0xA0, 4, 0x400, -0x2400, -0x0400},
        {0x0D, 10, 0x60, 4, 0x400, -0x2C00, 0x0400},
    };
    for (std::size_t i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const Explosion& e = g_explosions[i];
        // A started record carries bit 15 on top of its kind, so row 0 reads 0x800D and row 1
        // reads 0x8085.
        EXPECT_EQ(e.kind, 0x8000 | rows[i].kind);
        EXPECT_EQ(e.y, 0x3000);
        EXPECT_EQ(e.x, 0x2000);
        EXPECT_EQ(e.delay, rows[i].delay);
        EXPECT_EQ(arcade_byte_read(&e, 26), rows[i].direction);
        EXPECT_EQ(arcade_byte_read(&e, 27), rows[i].speed);
        EXPECT_EQ(e.debris, 0) << "one piece";
        EXPECT_EQ(e.debris_variant, rows[i].variant);
        EXPECT_EQ(e.draw_code, 16);
        // The halves are compared as signed words: row 7's long offset -0x0C00 is the bit pattern
        // 0xF400.
        EXPECT_EQ(static_cast<std::int16_t>(e.start_offset.hi), rows[i].offset_long);
        EXPECT_EQ(static_cast<std::int16_t>(e.start_offset.lo), rows[i].offset_short);
    }
    EXPECT_EQ(g_explosions[11].kind, 0);
}

TEST_F(WaveCannonExplode, AFullPoolLosesTheRest) {
    // A nonzero kind marks a record as taken, which leaves only the last three free.
    for (std::size_t i = 0; i < EXPLOSION_COUNT - 3; ++i) g_explosions[i].kind = 0x8001;
    EnemyEntity entity{};
    reg_a6 = reinterpret_cast<std::uint8_t*>(&entity);
    wave_cannon_explode();
    // The free records get rows 0 to 2, kinds 0x0D, 0x85, 0x0D. The parity test matches this only
    // while EXPLOSION_COUNT is even, making the first free index odd; the mask drops bit 15.
    for (std::size_t i = EXPLOSION_COUNT - 3; i < EXPLOSION_COUNT; ++i) EXPECT_EQ(g_explosions[i].kind & 0xFF, i % 2 == 1 ? 0x0D : 0x85);
    // With eight of the eleven explosions lost, reg_a0 ends on the spawn buffer instead of a pool
    // record.
    EXPECT_EQ(reinterpret_cast<Explosion*>(reg_a0), explosion_spawn_buffer);
}

}  // namespace wave_cannon_explode_test_cases
}  // namespace effects_test
