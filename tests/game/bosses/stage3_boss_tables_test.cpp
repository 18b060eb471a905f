// The stage-3 boss's own values written out and compared whole: its entities' flag words, boxes
// and start words, the pictures and places of the entrance and of the lids, the lids' slide step
// by step, the phase explosion's blasts from set draws and the final explosion's chain.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/stage3_boss_bench.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage3_boss_tables_test_cases {

using test_support::EnemyScenario;
using test_support::Stage3Bench;

std::uint16_t entity_word(EnemyScenario& s, std::size_t e, std::size_t w) { return arcade_word_read(s.entity(e), 2 * w); }

// The ten entities after the first frame, words counted from the flag word: the hittable five
// held at exactly 0x8000 until the entrance ends, each with its box (long +, long -, short +,
// short -; the lids' first extent negative); the palette holder's 0x1011 and 0x1211; the turret
// directions 32 and 32 in entity 5's words 8 and 9; entity 8's six-gun delay word 0x7000 and
// every escalation counter of entities 8 and 9 at 0, as the boss-wide words of entity 4.
TEST(Stage3BossTables, TheEntitiesStartWithTheirFlagsBoxesAndWords) {
    Stage3Bench b;
    b.s.run(1);
    struct Row {
        std::size_t entity;
        std::uint16_t flags;
        std::uint16_t box[4];
    };
    const Row rows[] = {
        {0, 0x8000, {0x1400, 0x1800, 0x1000, 0x1000}},
        {1, 0x8000, {0xFC00, 0x1600, 0x0800, 0x0100}},  // -0x0400
        {2, 0x8000, {0xFC00, 0x1600, 0x0100, 0x0800}},
        {6, 0x8000, {0x1600, 0x0A00, 0x0800, 0x0700}},
        {7, 0x8000, {0x1600, 0x0A00, 0x0700, 0x0800}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entity);
        EXPECT_EQ(b.s.entity(r.entity)->flags, r.flags);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(entity_word(b.s, r.entity, 8 + i), r.box[i]) << i;
    }
    EXPECT_EQ(entity_word(b.s, S3_PALETTES, 3), 0x1011);
    EXPECT_EQ(entity_word(b.s, S3_PALETTES, 4), 0x1211);
    EXPECT_EQ(entity_word(b.s, S3_ANIM, 8), 32);
    EXPECT_EQ(entity_word(b.s, S3_ANIM, 9), 32);
    for (const std::size_t e : {S3_WORDS, S3_COUNTERS_A, S3_COUNTERS_B}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(b.s.entity(e)->flags, 0x8000);
        for (std::size_t w = 3; w <= 15; ++w) EXPECT_EQ(entity_word(b.s, e, w), e == S3_COUNTERS_A && w == 10 ? 0x7000 : 0) << w;
    }
    b.to_fight();
    for (const Row& r : rows) EXPECT_EQ(b.s.entity(r.entity)->flags, 0xA001) << r.entity;
}

// The entrance, frame by frame: part 9 alone on layer 2, its record by the entrance frame / 12:
// code 0x1C3A + the record, at the body's pair + the record's offsets - 0x09000000 as 32-bit sums;
// records 0 to 15 off by (-7680, -4608) with size 0x1E90 and attribute 0x13, 16 to 31 by (-9216,
// -4608), 0x2490, 0x13, 32 to 39 by (-10240, -5888), 0x28B8, 0x14. Every record shows on the way
// but 16: the second part starts at frame 192 and steps to 204 in that same call.
TEST(Stage3BossTables, TheEntranceShowsEachOfItsFortyRecordsWhereTheyBelong) {
    Stage3Bench b;
    std::set<int> shown;
    int frames = 0;
    b.s.add_probe([&](EnemyScenario& s, int) {
        if (Stage3Bench::shown_parts() != std::vector<int>{9}) return;
        const int record = arcade_word_read(s.entity(S3_ANIM), 2 * S3_ENTRANCE_FRAME) / 12;
        ASSERT_LT(record, 40);
        shown.insert(record);
        ++frames;
        const int along = record < 16 ? -7680 : record < 32 ? -9216 : -10240;
        const int across = record < 32 ? -4608 : -5888;
        const std::uint16_t size = record < 16 ? 0x1E90 : record < 32 ? 0x2490 : 0x28B8;
        const std::uint16_t attribute = record < 32 ? 0x13 : 0x14;
        const std::uint32_t at =
            test_support::plus(test_support::pair_of(s.entity(S3_BODY)), along, across) - 0x09000000u;
        EXPECT_EQ(test_support::queued(SpriteCategory::layer2),
                  std::vector<test_support::Drawn>{
                      test_support::drawn_at(at, static_cast<std::uint16_t>(0x1C3A + record), size, attribute)})
            << "record " << record;
    });
    b.to_fight();
    EXPECT_GT(frames, 100);
    std::set<int> all;
    for (int i = 0; i < 40; ++i)
        if (i != 16) all.insert(i);
    EXPECT_EQ(shown, all);
}

// The lids in the fight: each lid idle frame f (0 to 28, one step a frame) shows the left lid as
// 0x1BFB + f / 4 and the right as 0x1C0A - f / 4, at their pairs less 0x1BFF0900, size 0x1C48,
// in the lid palette 17.
TEST(Stage3BossTables, TheLidsShowTheirEightIdlePictures) {
    Stage3Bench b;
    b.to_first_mode();
    std::set<int> frames;
    for (int n = 0; n < 10; ++n) {
        b.s.run(1);
        const int f = b.anim_word(S3_LID_IDLE_FRAME);
        frames.insert(f);
        const std::vector<test_support::Drawn> sprites = test_support::queued(SpriteCategory::layer2);
        ASSERT_EQ(sprites.size(), 9u);
        const std::uint32_t left = test_support::pair_of(b.s.entity(S3_LID_LEFT));
        const std::uint32_t right = test_support::pair_of(b.s.entity(S3_LID_RIGHT));
        EXPECT_EQ(sprites[4], test_support::drawn_at(left - 0x1BFF0900u, static_cast<std::uint16_t>(0x1BFB + f / 4), 0x1C48, 17))
            << f;
        EXPECT_EQ(sprites[5], test_support::drawn_at(right - 0x1BFF0900u, static_cast<std::uint16_t>(0x1C0A - f / 4), 0x1C48, 17))
            << f;
    }
    EXPECT_EQ(frames, (std::set<int>{0, 4, 8, 12, 16, 20, 24, 28}));
}

// The lids' slide through the second phase: opening, the left slide offset takes pair 1, 2, ...
// 36 of the lid table, one every 2 frames; closing, pair 33 down to 0. Pair 0 = (0, 0), 1 = (64,
// 0), 2 to 9 = (64 - 8 (i - 1), -32 (i - 1)), 10 to 35 = (-32 (i - 9), -256 - 64 (i - 9)), 36 =
// (-800, -1856). The right lid takes the same pair with the short half negated.
TEST(Stage3BossTables, TheLidsSlideOpenAndShutThroughTheirPairs) {
    const auto lid_pair = [](int i) -> std::pair<int, int> {
        if (i == 0) return {0, 0};
        if (i == 1) return {64, 0};
        if (i <= 9) return {64 - 8 * (i - 1), -32 * (i - 1)};
        if (i <= 35) return {-32 * (i - 9), -256 - 64 * (i - 9)};
        return {-800, -1856};
    };
    Stage3Bench b;
    b.to_first_mode();
    b.set_hp(71679);
    std::vector<std::pair<int, int>> left, right;
    b.s.add_probe([&](EnemyScenario& s, int) {
        const auto slide = [&](std::size_t lid) {
            return std::pair<int, int>{static_cast<std::int16_t>(entity_word(s, lid, S3_LID_SLIDE_LONG)),
                                       static_cast<std::int16_t>(entity_word(s, lid, S3_LID_SLIDE_SHORT))};
        };
        if (left.empty() || left.back() != slide(S3_LID_LEFT) || right.back() != slide(S3_LID_RIGHT)) {
            left.push_back(slide(S3_LID_LEFT));
            right.push_back(slide(S3_LID_RIGHT));
        }
    });
    // The phase explosion, 128 frames of mode 8, 128 more of the lid open's first countdown, 72
    // frames of opening, 97 of the close's countdown and 68 of closing.
    b.s.run(120 + 128 + 129 + 72 + 97 + 68 + 4);
    std::vector<std::pair<int, int>> want_left{{0, 0}}, want_right{{0, 0}};
    for (int i = 1; i <= 36; ++i) want_left.push_back(lid_pair(i));
    for (int i = 33; i >= 0; --i) want_left.push_back(lid_pair(i));
    for (std::size_t i = 1; i < want_left.size(); ++i) want_right.push_back({want_left[i].first, -want_left[i].second});
    ASSERT_GE(left.size(), want_left.size());
    left.resize(want_left.size());
    right.resize(want_right.size());
    EXPECT_EQ(left, want_left);
    EXPECT_EQ(right, want_right);
}

// Mode 9's 24 blasts from a set draw (cursor 0x10 on the frame the hit points fall below 71680,
// the boss held still so that nothing else draws): per blast the sound's unsigned draw, the kind
// by the next unsigned draw AND 7 from {13, 133, 13, 133, 132, 12, 10, 4}, the direction 96 + a
// masked draw, then two pair draws for the start offset; each at the body, draw priority 16,
// debris 0 with parameter 0x0800, speed byte 2, the first on the 5th frame (its countdown of 4)
// and one every 5 frames. The first: 205, 96 -> 0 -> kind 13, masked 15 -> 111; the third: 27,
// 94 -> 6 -> kind 10, masked 27 -> 123. The 24 draws reach every entry of the kind list.
TEST(Stage3BossTables, ThePhaseExplosionsBlastKindsByTheirDraws) {
    Stage3Bench b;
    b.to_first_mode();
    b.s.add_probe([](EnemyScenario&, int) { boss_movement_stop(); });
    boss_movement_stop();
    b.s.run(2);
    struct Seen {
        int frame;
        test_support::BlastRow row;
    };
    std::vector<Seen> seen;
    b.s.add_pass_probe([&](EnemyScenario&, int frame) {
        for (const test_support::BlastRow& r : test_support::started_blast_rows(0))
            if (r.draw_code == 16) seen.push_back({frame, r});
        explosions_clear();
    });
    explosions_clear();
    const std::uint32_t held = test_support::pair_of(b.s.entity(S3_BODY));
    b.set_hp(71679);
    b.s.rng(0x10);
    const int start = b.s.frame() + 1;
    b.s.run(125);
    ASSERT_EQ(seen.size(), 24u);
    test_support::written::Draws draws(0x10);
    const int kinds[8] = {13, 133, 13, 133, 132, 12, 10, 4};
    std::set<int> entries;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        draws.unsigned_byte();
        const int entry = draws.unsigned_byte() & 7;
        entries.insert(entry);
        const int direction = 96 + draws.masked();
        draws.advance();
        draws.advance();
        const test_support::BlastRow& r = seen[i].row;
        EXPECT_EQ(seen[i].frame - start, 4 + 5 * static_cast<int>(i));
        EXPECT_EQ(r.kind, kinds[entry]);
        EXPECT_EQ(r.direction, direction);
        EXPECT_EQ(r.speed, 2);
        EXPECT_EQ(r.at, held);
        EXPECT_EQ(r.debris, 0);
        EXPECT_EQ(r.variant, 0x0800);
    }
    EXPECT_EQ(entries.size(), 8u);
    EXPECT_EQ(seen[0].row.kind, 13);
    EXPECT_EQ(seen[0].row.direction, 111);
    EXPECT_EQ(seen[2].row.kind, 10);
    EXPECT_EQ(seen[2].row.direction, 123);
}

// The final explosion's chain, 16 rows of (kind, long, short): its first pass spawns them in
// order one every 2 frames (the start's countdown of 1 runs out on the frame after the defeat's)
// at the body, draw priority 8, no debris, attribute byte 0; the normal
// edition's last blast spawns the whole chain at once, row i started i frames late, each at the
// speed byte of a signed draw + 14 (the speed bonus it reached) + 4 and the direction of the
// unsigned draw after it (cursor set to 0x20 the frame before).
TEST(Stage3BossTables, TheFinalChainsRowsInOrder) {
    const int chain[16][3] = {{9, 0, 0},        {133, -6144, 2560}, {12, -4096, -1536}, {133, -9216, -512},
                              {9, -1024, 2048}, {12, 2048, -2560},  {9, -2048, -3072},  {133, -7168, 3072},
                              {9, 0, 0},        {133, -6144, -2560}, {12, -4096, 1536}, {133, -9216, 512},
                              {9, -1024, -2048}, {12, 2048, 2560},  {9, -2048, 3072},   {133, -7168, -3072}};
    Stage3Bench b;
    b.to_fight();
    b.set_hp(10);
    b.s.add_probe([](EnemyScenario&, int) { boss_movement_stop(); });  // the body held still
    b.s.damage(b.s.frame() + 1, S3_BODY, 100).run(1);
    ASSERT_TRUE(Stage3Bench::mode_running(1));
    std::vector<test_support::BlastRow> first, last;
    std::vector<std::uint32_t> first_at;
    const int start = b.s.frame();
    bool cursor_set = false;
    b.s.add_pass_probe([&](EnemyScenario& s, int frame) {
        const BossSlot* mode = Stage3Bench::mode_slot(1);
        const std::uint16_t state = mode == nullptr ? 0xFFFF : arcade_word_read(mode, 2);
        for (const test_support::BlastRow& r : test_support::started_blast_rows(frame - start)) {
            if (r.draw_code != 8) continue;
            if (first.size() < 16) {
                first.push_back(r);
                first_at.push_back(test_support::pair_of(s.entity(S3_BODY)));
            } else if (state == 4) {
                last.push_back(r);
            }
        }
        explosions_clear();
    });
    b.s.add_probe([&](EnemyScenario&, int) {
        const BossSlot* mode = Stage3Bench::mode_slot(1);
        if (!cursor_set && mode != nullptr && arcade_word_read(mode, 2) == 3) {
            rng_cursor = 0x20;
            cursor_set = true;
        }
    });
    while (b.s.removal_frame() == 0 && b.s.frame() < 3000 && last.empty()) b.s.run(1);
    ASSERT_EQ(first.size(), 16u);
    std::vector<test_support::BlastRow> want;
    for (int i = 0; i < 16; ++i)
        want.push_back({1 + 2 * i, static_cast<std::uint16_t>(chain[i][0]), first_at[static_cast<std::size_t>(i)], 0,
                        test_support::constant(chain[i][1], chain[i][2]), 0, 0, 0, 8, 0, 0, 0});
    std::vector<test_support::BlastRow> seen = first;
    for (test_support::BlastRow& r : seen) r.ground = 0;
    test_support::expect_blasts(seen, want);

    ASSERT_TRUE(cursor_set);
    ASSERT_EQ(last.size(), 16u);
    const std::uint32_t body = last[0].at;
    test_support::written::Draws draws(0x20);
    want.clear();
    for (int i = 0; i < 16; ++i) {
        const int speed = draws.next() + 14 + 4;
        const int direction = draws.unsigned_byte();
        want.push_back({last[0].frame, static_cast<std::uint16_t>(chain[i][0]), body, static_cast<std::uint16_t>(i),
                        test_support::constant(chain[i][1], chain[i][2]), static_cast<std::uint8_t>(direction),
                        static_cast<std::uint8_t>(speed), 0, 8, 0, 0, 0});
    }
    for (test_support::BlastRow& r : last) r.ground = 0;
    test_support::expect_blasts(last, want);
}

}  // namespace stage3_boss_tables_test_cases
