// The stage-3 boss's drones and lid bullets, each started alone through a spawn request as the
// boss's fire routines start them: the drone's unfolding, flight and aimed pairs, its shared hit
// points, its slowing on hits, its play-area rule and its end at the boss's defeat; the lid
// bullet's removal as it starts.
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_probe.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage3_boss_drones_test_cases {

using test_support::EnemyScenario;

struct DroneBench {
    EnemyScenario s;
    DroneBench() {
        g_boss_present = 0;
        s.objects().player1(0x1000, 0x1C00).record();
        s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
    }
    ~DroneBench() { g_boss_present = 0; }
    // A drone request as the drone launch makes it (left: flight word 388, right: 380).
    void launch(std::int16_t y, std::int16_t x, bool right = false) {
        s.request(STAGE3_BOSS_DRONE_KIND, -1);
        arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(y));
        arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(x));
        arcade_word_write(reg_a0, 26, right ? 0x4011 : 0x0011);
        arcade_word_write(reg_a0, 52, right ? 380 : 388);
        arcade_byte_write(reg_a0, 55, 0x5A);
    }
    std::uint8_t speed(std::size_t slot) { return arcade_byte_read(EnemyScenario::slot_entity(slot), ENTITY_SPEED); }
    bool flying(std::size_t slot) { return arcade_word_read(&g_enemy_slots[slot], 24) != 0; }
    std::vector<int> pair_frames() const {
        std::vector<int> frames;
        for (const auto& b : s.bullets)
            if (b.type == 7 && (frames.empty() || frames.back() != b.frame)) frames.push_back(b.frame);
        return frames;
    }
};

TEST(Stage3BossDrone, UnfoldsAndFliesOffAlongItsFlightWord) {
    DroneBench d;
    d.launch(0x5000, 0x1000);
    d.s.run(1);
    const std::size_t slot = static_cast<std::size_t>(d.s.slot_index());
    EnemyEntity* e = EnemyScenario::slot_entity(slot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->hp, 1664);
    EXPECT_EQ(EnemyScenario::slot_entity(slot, 1)->hp, 1664);
    EXPECT_EQ(e->colour, 0x0011);
    int unfolded_at = 0;
    while (unfolded_at == 0 && d.s.frame() < 100) {
        d.s.run(1);
        if (d.flying(slot)) unfolded_at = d.s.frame();
    }
    // The start's own pass and the engine's first pass both run in the request's frame: the first
    // two bar steps come on frames 1 and 3, the other six every 3 frames.
    EXPECT_EQ(unfolded_at, 21) << "eight bar frames";
    EXPECT_EQ(arcade_byte_read(e, ENTITY_DIRECTION), 132);
    EXPECT_EQ(d.speed(slot), 1);
    EXPECT_EQ(e->sprite[2], 0x1220);
    d.s.run(64 + 4 * 17);
    EXPECT_EQ(d.speed(slot), 18) << "faster every 4 frames after the first 65, up to 18";
}

// A pair of aimed bullets every 19 frames (14 in the second loop), 13 frames after the ninth.
TEST(Stage3BossDrone, FiresAimedPairs) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        DroneBench d;
        d.s.loop(loop);
        d.launch(0x5000, 0x1000);
        d.s.run(1);
        EXPECT_EQ(arcade_word_read(d.s.slot(), 46), loop) << "the bullet's speed adjustment";
        d.s.run(399);
        const std::vector<int> frames = d.pair_frames();
        ASSERT_GE(frames.size(), 10u);
        const int every = loop == 0 ? 19 : 14;
        for (std::size_t i = 1; i < 9; ++i) EXPECT_EQ(frames[i] - frames[i - 1], every) << i;
        EXPECT_EQ(frames[9] - frames[8], 13) << "after the ninth pair";
        for (const int f : frames)
            EXPECT_EQ(std::count_if(d.s.bullets.begin(), d.s.bullets.end(), [&](const auto& b) { return b.frame == f; }), 2);
    }
}

TEST(Stage3BossDrone, HitsSlowItDownToThreeAndItsBoxesShareTheirHitPoints) {
    DroneBench d;
    d.launch(0x5000, 0x1000);
    d.s.run(120);
    const std::size_t slot = static_cast<std::size_t>(d.s.slot_index());
    ASSERT_GE(d.speed(slot), 8);
    // The acceleration held off, so each frame shows the hit's loss alone.
    arcade_byte_write(&g_enemy_slots[slot], 34, 255);
    arcade_byte_write(&g_enemy_slots[slot], 35, 255);
    struct Hit {
        std::uint16_t bits;
        int loss;
    };
    // The collision pass's bits: player 1 (0x10), player 2 (0x08), the lasers' 0x04.
    const std::uint8_t layer = arcade_byte_read(EnemyScenario::slot_entity(slot), ENTITY_LAYER);
    for (const Hit h : {Hit{0x1000, 1}, Hit{0x0800, 1}, Hit{0x1400, 2}}) {
        const std::uint8_t was = d.speed(slot);
        EnemyScenario::slot_entity(slot, 1)->flags |= h.bits;
        d.s.run(1);
        EXPECT_EQ(was - d.speed(slot), h.loss) << std::hex << h.bits;
        // The hit timer is the high byte of the draw-layer word; the layer it draws on stays.
        EXPECT_EQ(arcade_byte_read(EnemyScenario::slot_entity(slot), ENTITY_LAYER + 1), 2);
        EXPECT_EQ(arcade_byte_read(EnemyScenario::slot_entity(slot), ENTITY_LAYER), layer);
    }
    d.s.run(1);
    EXPECT_EQ(arcade_byte_read(EnemyScenario::slot_entity(slot), ENTITY_LAYER + 1), 1) << "counted down";
    for (int i = 0; i < 10; ++i) {
        EnemyScenario::slot_entity(slot)->flags |= 0x1400;
        d.s.run(1);
    }
    EXPECT_EQ(d.speed(slot), 3);
    // Damage to one box is the drone's: both take the lower count.
    d.s.damage_slot(d.s.frame() + 1, slot, 1, 600).run(1);
    EXPECT_EQ(EnemyScenario::slot_entity(slot, 0)->hp, 1664 - 600);
    EXPECT_EQ(EnemyScenario::slot_entity(slot, 1)->hp, 1664 - 600);
    const std::size_t explosions = d.s.explosions.size();
    d.s.damage_slot(d.s.frame() + 1, slot, 0, 1100).run(1);
    EXPECT_EQ(d.s.removal_frame(), d.s.frame());
    EXPECT_EQ(d.s.explosions.size() - explosions, 3u);
    EXPECT_TRUE(d.s.scores.size() > 0) << "hits score per hit";
}

// A hit shows palette 31 (17 XOR the flash mask 0x0E) for its frame; the next quiet frame shows 17
// again, and a hit on that frame 31 once more.
TEST(Stage3BossDrone, AHitFlashesItToPalette31ForOneFrame) {
    DroneBench d;
    d.launch(0x5000, 0x1000);
    d.s.run(30);
    const std::size_t slot = static_cast<std::size_t>(d.s.slot_index());
    EnemyEntity* e = EnemyScenario::slot_entity(slot);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->colour & 0xFF, 17);
    std::vector<int> shown;
    for (const bool hit : {true, false, true, true}) {
        if (hit) e->flags |= 0x1000;
        d.s.run(1);
        shown.push_back(e->colour & 0xFF);
    }
    EXPECT_EQ(shown, (std::vector<int>{31, 17, 31, 17}));
}

TEST(Stage3BossDrone, EveryDroneExplodesWhenTheBossIsBeaten) {
    DroneBench d;
    d.launch(0x5000, 0x1000);
    d.launch(0x5000, 0x2800, true);
    d.s.run(40);
    std::vector<std::size_t> drones;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
        if (g_enemy_slots[i].in_use != 0) drones.push_back(i);
    ASSERT_EQ(drones.size(), 2u);
    const std::size_t explosions = d.s.explosions.size();
    boss_present_b1_set(0xD7);
    d.s.run(1);
    for (const std::size_t i : drones) EXPECT_EQ(g_enemy_slots[i].in_use, 0) << i;
    EXPECT_EQ(d.s.explosions.size() - explosions, 6u);
    for (std::size_t i = explosions; i < d.s.explosions.size(); ++i) EXPECT_EQ(d.s.explosions[i].kind, 10);
}

// Off the play area before it ever entered it, a drone flies on; once it has been inside, leaving
// removes it.
TEST(Stage3BossDrone, LeavesOnlyAfterItHasBeenInThePlayArea) {
    DroneBench d;
    d.launch(static_cast<std::int16_t>(0x8800), 0x1000);
    d.s.run(60);
    EXPECT_EQ(d.s.removal_frame(), 0) << "never inside: it keeps flying";
    DroneBench inside;
    inside.launch(0x0200, 0x1000);
    inside.s.run(300);
    EXPECT_NE(inside.s.removal_frame(), 0);
}

TEST(Stage3BossLidBullet, RemovesItselfAsItStarts) {
    EnemyScenario s;
    s.objects().record();
    s.request(STAGE3_BOSS_LID_BULLET_KIND, -1);
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 1);
    EXPECT_TRUE(s.bullets.empty());
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) EXPECT_EQ(g_enemy_slots[i].in_use, 0) << i;
}

// ---- The drone written out frame by frame ----

// A left drone launched at (0x7000, 0x1000), each frame's sprite on layer 5 and the body's pair
// after the enemy pass, and its pairs as shot rows (frames counted as the bench counts them).
struct DroneTape {
    std::map<int, std::vector<test_support::Drawn>> sprites;
    std::map<int, std::uint32_t> body;
    std::vector<test_support::ShotRow> shots;
};

DroneTape drone_tape(int frames, std::uint16_t loop = 0) {
    DroneTape t;
    DroneBench d;
    d.s.loop(loop);
    test_support::ShotRecorder shots(d.s);
    shots.start_at(0);
    d.launch(0x7000, 0x1000);
    d.s.add_pass_probe([&t](EnemyScenario& s, int frame) {
        if (s.slot_index() >= 0 && g_enemy_slots[s.slot_index()].in_use != 0)
            t.body[frame] = test_support::pair_of(EnemyScenario::slot_entity(static_cast<std::size_t>(s.slot_index())));
    });
    d.s.add_probe([&t](EnemyScenario&, int frame) {
        for (const test_support::Drawn& x : test_support::queued(SpriteCategory::layer5))
            if (x.code >= 0x1C23 && x.code <= 0x1C32) t.sprites[frame].push_back(x);
    });
    d.s.run(frames);
    t.shots = shots.rows();
    g_loop = 0;
    return t;
}

// The bar shows its eight pictures 0x1C23 to 0x1C2A every 3 frames, the first two on frames 1
// and 3 (the start runs the drone once beside the engine's own pass), so 0x1C23 on frame 2,
// 0x1C24 on frames 3 to 5, ... 0x1C29 on 18 to 20; the eighth bar step (frame 21) unfolds it and
// the same frame's flight step shows 0x1C2B at once: the bar's last picture never shows. In
// flight the pictures run 0x1C2B, 0x1C2C, ... 0x1C32, then 0x1C2B again, one every 2 frames.
// The bar draws at its position less (4096, 1024) with size 0x1020, the drone less (4608, 1024)
// with size 0x1220, each axis on its own; the attribute word is the request's 0x0011 (palette 17).
TEST(Stage3BossDrone, ItsBarAndFlightPicturesAndWhereTheyAreDrawn) {
    const DroneTape t = drone_tape(60);
    for (int frame = 2; frame <= 60; ++frame) {
        SCOPED_TRACE(frame);
        std::uint16_t code = 0, size = 0x1220;
        int along = -4608;
        if (frame <= 20) {
            code = static_cast<std::uint16_t>(0x1C23 + frame / 3);  // 2 -> 0x1C23, 3..5 -> 0x1C24, ...
            size = 0x1020;
            along = -4096;
        } else {
            code = static_cast<std::uint16_t>(0x1C2B + ((frame - 21) / 2) % 8);
        }
        ASSERT_EQ(t.sprites.count(frame), 1u);
        const std::uint32_t at = t.body.at(frame);
        const test_support::Drawn want = test_support::drawn_at(test_support::halves(at, along, -1024), code, size, 0x0011);
        EXPECT_EQ(t.sprites.at(frame), std::vector<test_support::Drawn>{want});
    }
}

// The drone's aimed pairs: the first on frame 35 (flying from frame 21, the fire countdown of 14
// runs out on the 15th flying frame), then every 19 frames, the tenth 13 frames after the ninth.
// Each pair comes from two muzzles, (long, -short) then (long, +short), each aimed at player 1 from
// the body's pair + the muzzle as one 32-bit sum, and leaving the body with each half of the muzzle
// added on its own (as a bullet takes its offset); type 7 at speed word 0 (1 in the
// second loop, which fires every 14 frames). The pairs go from the last muzzle pair down to the
// first, then the last again: (3072, 320), (1856, 640), (1792, 320), (640, 640), (576, 320),
// (-512, 640), (-576, 320), (-1792, 640), (-1856, 320).
TEST(Stage3BossDrone, ItsPairsLeaveTheMuzzlePairsInTurnAimedAtThePlayer) {
    const int muzzles[9][2] = {{3072, 320},  {1856, 640},  {1792, 320},   {640, 640},  {576, 320},
                               {-512, 640}, {-576, 320}, {-1792, 640}, {-1856, 320}};
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        const DroneTape t = drone_tape(205, loop);
        std::vector<test_support::ShotRow> want;
        int frame = 35;
        for (int n = 0; frame <= 205; ++n) {
            const int* m = muzzles[n % 9];
            for (const int across : {-m[1], m[1]}) {
                const std::uint32_t aim_from = test_support::plus(t.body.at(frame), m[0], across);
                want.push_back({frame, 7, test_support::rule_aim256(aim_from, 0x1000, 0x1C00), loop,
                                test_support::halves(t.body.at(frame), m[0], across)});
            }
            frame += (n + 1) % 18 == 9 ? 13 : loop == 0 ? 19 : 14;
        }
        ASSERT_GE(want.size(), loop == 0 ? 20u : 26u);
        test_support::expect_shots(t.shots, want);
    }
}

// Beaten with the boss, the drone leaves three explosions of kind 10 at its position, drawn at
// priority 12 with debris kind 0 and parameter 0x0400, each carrying the drone's direction and
// speed bytes: start offsets +1536, 0 and -1536 along, started 4, 2 and 0 frames late.
TEST(Stage3BossDrone, ItsExplosionsWhenTheBossIsBeaten) {
    DroneBench d;
    d.launch(0x5000, 0x1000);
    d.s.run(40);
    const std::size_t slot = static_cast<std::size_t>(d.s.slot_index());
    EnemyEntity* e = EnemyScenario::slot_entity(slot);
    ASSERT_NE(e, nullptr);
    const std::uint8_t direction = arcade_byte_read(e, ENTITY_DIRECTION), speed = d.speed(slot);
    EXPECT_EQ(direction, 132);
    const std::uint32_t at = test_support::pair_of(e);
    explosions_clear();
    boss_present_b1_set(0xD7);
    std::vector<test_support::BlastRow> seen;
    const int beaten = d.s.frame() + 1;
    d.s.add_pass_probe([&seen, beaten](EnemyScenario&, int frame) {
        if (frame != beaten) return;
        for (test_support::BlastRow r : test_support::started_blast_rows(0)) {
            r.attribute = 0;  // the pool's own
            r.ground = 0;
            seen.push_back(r);
        }
    });
    d.s.run(1);
    std::vector<test_support::BlastRow> want;
    for (const auto& [along, delay] : {std::pair{1536, 4}, {0, 2}, {-1536, 0}})
        want.push_back({0, 10, at, static_cast<std::uint16_t>(delay), test_support::constant(along, 0), direction, speed, 0,
                        12, 0, 0, 0x0400});
    test_support::expect_blasts(seen, want);
}

// ---- Its boxes, its last hit point, the fight and the top edge ----

// A shot meets the body's box 56 pixels ahead, 52 behind and 11 to either side (0x0E00, 0x0D00,
// 0x02C0, 0x02C0) and the second box, on the same place, 62 ahead and behind and 24 to either side
// (0x0F80, 0x0F80, 0x0600, 0x0600): the drone's two entities both take hits.
TEST(Stage3BossDrone, BothItsBoxesTakeShots) {
    DroneBench d;
    d.launch(0x5000, 0x1000);
    d.s.run(30);
    test_support::expect_box_edges(d.s, 0, 0x0E00, 0x0D00, 0x02C0, 0x02C0);
    test_support::expect_box_edges(d.s, 1, 0x0F80, 0x0F80, 0x0600, 0x0600);
}

// The shared count at exactly 0 leaves the drone flying; one more point below 0 explodes it.
TEST(Stage3BossDrone, ItExplodesOnlyBelowZero) {
    DroneBench d;
    d.launch(0x5000, 0x1000);
    d.s.run(30);
    const std::size_t slot = static_cast<std::size_t>(d.s.slot_index());
    d.s.damage_slot(d.s.frame() + 1, slot, 0, 1664).run(1);
    EXPECT_EQ(EnemyScenario::slot_entity(slot)->hp, 0);
    EXPECT_EQ(d.s.removal_frame(), 0);
    d.s.damage_slot(d.s.frame() + 1, slot, 1, 1).run(1);
    EXPECT_EQ(d.s.removal_frame(), d.s.frame());
}

// While the boss fights (its present bits 0x17 in byte 1) the drones fly on; its defeat bit 0x40
// alone ends them.
TEST(Stage3BossDrone, TheFightGoingOnLeavesItFlying) {
    DroneBench d;
    boss_present_b1_set(0x17);
    d.launch(0x5000, 0x1000);
    d.s.run(60);
    EXPECT_EQ(d.s.removal_frame(), 0);
    EXPECT_TRUE(d.s.explosions.empty());
    boss_present_b1_set(0x40);
    d.s.run(1);
    EXPECT_EQ(d.s.removal_frame(), d.s.frame());
}

// The play area's top edge: inside while (long + 0x1000) is below 0x9000, so up to 0x7FFF. As a
// bar it climbs at speed 8 along direction 0, 179 x 8 / 16 = 89 a frame, twice in the request's
// frame: from 0x7E00 it stands at 0x7E00 + 89 (k + 1) after frame k, inside through frame 4
// (0x7FBD) and past the edge in frame 5 (0x8016), where it is removed.
TEST(Stage3BossDrone, ItLeavesOverTheTopEdgeTheFrameItCrossesIt) {
    DroneBench d;
    std::vector<int> y;
    d.s.add_pass_probe([&y](EnemyScenario& s, int) {
        if (s.slot_index() >= 0 && g_enemy_slots[s.slot_index()].in_use != 0)
            y.push_back(EnemyScenario::slot_entity(static_cast<std::size_t>(s.slot_index()))->y);
    });
    d.launch(0x7E00, 0x1000);
    d.s.run(8);
    EXPECT_EQ(y, (std::vector<int>{0x7E00 + 89 * 3, 0x7E00 + 89 * 4, 0x7E00 + 89 * 5})) << "after frames 2 to 4";
    EXPECT_EQ(d.s.removal_frame(), 5);
}

}  // namespace stage3_boss_drones_test_cases
