/*
 * Checks that a combat snapshot carries the effect pools faithfully and that damaged ones are
 * refused. Both tests fill the pools with a few live records of each effect, run them for five
 * frames and capture them into a byte block. One test then replays 30 frames from the live state
 * and again from the restored state, and compares the queued sprites byte for byte. The other
 * damages the block in place, one field at a time, and expects the check to fail.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/play/players.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "tests/game/enemies/effects_fixture.hpp"

namespace effects_test {
namespace effects_state_test_cases {

class EffectsStateTest : public EffectsTest {
protected:
    Source source{0x3000, 0x2000};
    // Sized for the whole combat part of a snapshot, since capture, check and apply are handed
    // only its start address.
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(SNAPSHOT_COMBAT_BYTES);

    // One of each effect, all started.
    void fill() {
        reg_d0 = 11;
        explosion_spawn();
        auto& e = *reinterpret_cast<Explosion*>(reg_a0);
        e.y = 0x3000;
        e.x = 0x2000;
        e.draw_code = 8;
        // One load of reg_a6 serves both debris spawns, because debris_spawn leaves that register
        // alone.
        reg_a6 = source.bytes();
        // The high word holds the pieces less one: 1 here gives two and 0 in the next call gives
        // one, which makes the three asserted below.
        reg_d0 = 0x00010400;
        debris_spawn();
        reg_d0 = 0x0000FB00;
        debris_spawn();
        reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
        reg_d0 = 4;
        sparks_spawn_for_shot();
        sparks_spawn_for_bomb();
        reg_d0 = 4;
        reg_d1 = 4;
        reg_d2 = 0x30002000;
        wreck_spawn_b();
        // Five frames take the records past their start, so the snapshot holds cursors and timers
        // already in use.
        for (int update = 0; update < 5; ++update) {
            next_frame();
            wrecks_update();
            explosions_update();
            debris_update();
            sparks_update();
        }
        ASSERT_NE(g_explosions[0].kind & EXPLOSION_STARTED, 0);
        ASSERT_EQ(g_debris_count, 3);
        ASSERT_EQ(g_spark_count, 2);
        ASSERT_EQ(g_wreck_count, 1);
    }
    // Gives a typed reference into the block at a byte offset. Writing through it changes the
    // stored snapshot and not the live pools.
    template <class T>
    T& in_block(std::size_t offset) {
        return *reinterpret_cast<T*>(block.data() + offset);
    }
};

// A state saved and restored goes on exactly as the original does.
TEST_F(EffectsStateTest, ARestoredStateGoesOnAsTheOriginal) {
    fill();
    pc_combat_capture(block.data());
    ASSERT_TRUE(pc_combat_check(block.data()));
    // Collects the raw queue bytes of 30 frames. next_frame empties the queues first, so each
    // frame adds only its own sprites.
    const auto run = [] {
        std::vector<std::uint8_t> frames;
        for (int update = 0; update < 30; ++update) {
            next_frame();
            wrecks_update();
            explosions_update();
            debris_update();
            sparks_update();
            for (const SpriteCategory c : {SpriteCategory::layer1, SpriteCategory::layer3, SpriteCategory::sparks}) {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(sprite_queue_entries(c));
                frames.insert(frames.end(), bytes, bytes + sprite_queue_used(c));
            }
        }
        return frames;
    };
    // Read before the first run, which advances the frame and may move the random cursor.
    const std::uint16_t frame = g_game_frame, cursor = rng_cursor;
    const std::vector<std::uint8_t> original = run();
    // The pools are emptied so that the second run can only draw on what the block restores, not
    // on records left by the first.
    explosions_clear();
    debris_clear();
    sparks_clear();
    wrecks_clear();
    pc_combat_apply(block.data());
    // Both runs have to begin at the same frame and random cursor, or their sprites could differ
    // even with identical pools.
    at_frame(frame);
    rng_cursor = cursor;
    EXPECT_EQ(run(), original);
}

TEST_F(EffectsStateTest, AStoredIndexOutsideItsTableIsRefused) {
    fill();
    pc_combat_capture(block.data());
    const std::size_t explosion = SNAPSHOT_COMBAT_EXPLOSIONS;
    const std::size_t debris = SNAPSHOT_COMBAT_DEBRIS;
    const std::size_t spark = SNAPSHOT_COMBAT_SPARKS;
    const std::size_t wreck = SNAPSHOT_COMBAT_WRECKS;
    const auto packed = [](const void* p) { return pc_arcade_address_encode(p); };
    // Moves a stored link by a number of bytes, going through the packed form in which the block
    // keeps its addresses.
    const auto shift_link = [&](std::size_t at, int bytes) {
        auto& link = in_block<ArcadeLong>(at);
        arcade_long_set(link, arcade_long_get(link) + bytes);
    };
    struct Fault {
        const char* name;
        std::function<void()> apply;
    };
    // Each entry spoils a single field, so a fault that is accepted points to one missing bound.
    // The counts 21, 61 and 31 are one more than the pools of 20, 60 and 30 hold, and the debris
    // frame list is given a valid address that belongs to the wrong object.
    const Fault faults[] = {
        {"explosion draw code", [&] { in_block<Explosion>(explosion).draw_code = 20; }},
        {"unstarted explosion kind", [&] { in_block<Explosion>(explosion).kind = 0x8000 | 34; }},
        {"explosion timing cursor before its list", [&] { shift_link(explosion + 46, -4); }},
        {"explosion timing cursor past its end mark", [&] { shift_link(explosion + 46, 200); }},
        {"explosion timing cursor between two timing words", [&] { shift_link(explosion + 46, 1); }},
        {"explosion frame cursor inside an entry", [&] { shift_link(explosion + 42, 2); }},
        {"explosion frame cursor short of frames", [&] { shift_link(explosion + 42, 4 * 30); }},
        {"explosion frame cursor outside the module", [&] { arcade_long_set(in_block<Explosion>(explosion).frame_cursor, pc_arcade_image_size + 1); }},
        {"debris draw code", [&] { in_block<Debris>(debris).draw_code = 20; }},
        {"debris frame offset", [&] { in_block<Debris>(debris).frame_offset = 128; }},
        {"debris frame offset between entries", [&] { in_block<Debris>(debris).frame_offset = 122; }},
        {"debris restart offset", [&] { in_block<Debris>(debris).frame_restart = 0x8000; }},
        {"debris frame list", [&] { arcade_long_set(in_block<Debris>(debris).frames, packed(&g_debris[0])); }},
        {"debris count", [&] { in_block<std::int16_t>(SNAPSHOT_COMBAT_DEBRIS_COUNT) = 21; }},
        {"negative debris count", [&] { in_block<std::int16_t>(SNAPSHOT_COMBAT_DEBRIS_COUNT) = -1; }},
        {"spark timer mode", [&] { in_block<Spark>(spark).timer_mode = 16; }},
        {"spark frame offset", [&] { in_block<Spark>(spark).frame_offset = 144; }},
        {"spark frame list", [&] { shift_link(spark + 22, 4); }},
        {"spark count", [&] { in_block<std::int16_t>(spark + sizeof g_sparks) = 61; }},
        {"wreck draw code", [&] { arcade_byte_write(&in_block<Wreck>(wreck), 31, 20); }},
        {"wreck frame offset", [&] { in_block<Wreck>(wreck).frame_offset = 16; }},
        {"wreck frame list", [&] { shift_link(wreck + 20, 4); }},
        {"wreck count", [&] { in_block<std::int16_t>(SNAPSHOT_COMBAT_WRECK_COUNTS) = 31; }},
    };
    const std::vector<std::uint8_t> good = block;
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // Starts again from the good block. Otherwise an earlier fault would still be there and
        // would hide one that the check lets through.
        block = good;
        f.apply();
        EXPECT_FALSE(pc_combat_check(block.data()));
    }
    // Free records are not looked at.
    block = good;
    // Only three pieces are live, so the last of the 20 records is free. The same field is refused
    // at 128 in the first record, which is in use.
    Debris& last = in_block<Debris>(debris + (DEBRIS_COUNT - 1) * sizeof(Debris));
    last.frame_offset = 0xFFFF;
    EXPECT_TRUE(pc_combat_check(block.data()));
}

}  // namespace effects_state_test_cases
}  // namespace effects_test
