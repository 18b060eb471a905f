// The stage-1, stage-2 and stage-3 mid-bosses through a synthetic fight each, on the whole objects task
// with players in place, hits on the way and the scroll line stepping: the same start twice gives
// one digest of the gameplay snapshot, and a run saved midway and restored ends the same.
#include <cstdint>

#include <gtest/gtest.h>

#include "game/bosses/stage1_midboss.hpp"
#include "game/bosses/stage2_midboss.hpp"
#include "game/bosses/stage3_midboss.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_fight.hpp"

namespace midboss_digest_test_cases {

using test_support::EnemyScenario;

struct Fight {
    std::uint8_t kind;
    std::uint16_t first_line;
    int frames;
};

void set_up(EnemyScenario& s, const Fight& f) {
    s.objects().record();
    if (f.kind == 13) {
        s.place(13, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, static_cast<std::int16_t>(f.first_line));
        // The core opens every 17 + 93 frames or so; the hits land in openings and between them.
        for (int frame = 150; frame < 320; frame += 37) s.damage(frame, 0, 1200);
        s.damage(300, 3, 1500).damage(330, 0, 14000);
    } else if (f.kind == 18) {
        // Its pods and cloud on the way: a unit shot off, then the body's hits blow the other one
        // off and, later, kill it.
        s.place(18, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, static_cast<std::int16_t>(f.first_line));
        s.damage(200, 2, 16385, 1);
        for (int frame = 120; frame < 900; frame += 45) s.damage(frame, 0, 2500, frame % 2);
    } else {
        s.place(140, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 30, 0x88, 0x01, 0x40, 0x00}), 0, 4,
                static_cast<std::int16_t>(f.first_line));
        for (int frame = 40; frame < 900; frame += 45) s.damage(frame, frame % 2, 2500);
    }
    s.player1(0x1000, 0x1800).player2(0x1400, 0x2400);
    s.add_probe([f](EnemyScenario&, int frame) {
        g_scroll_line = static_cast<std::uint16_t>(f.first_line + frame / 6);
    });
}

const test_support::MidbossFight fights{&g_enemy_signal_0, &g_enemy_signal_1, &g_enemy_signal_4, &g_enemy_signal_e};

std::uint64_t fight(const Fight& f) {
    return fights.run([&](EnemyScenario& s) { set_up(s, f); }, f.frames, [&](EnemyScenario& s) {
        // The fight must really happen: shots, and for the fortress its death and the crater.
        EXPECT_GT(s.bullets.size(), 100u);
        if (f.kind == 13) {
            EXPECT_EQ(s.removal_frame(), 330 + STAGE1_MIDBOSS_BLOW_UP_FRAMES);
            EXPECT_EQ(g_bg_layer[STAGE1_CRATER_FIRST_BYTE / sizeof(TileCell)], STAGE1_CRATER_TILE_ADD);
        }
        if (f.kind == 18) {
            EXPECT_EQ(s.removal_frame(), 660 + 140) << "killed by the hit of frame 660";
        }
    });
}

TEST(MidbossDigest, EachFightTwiceGivesOneDigest) {
    for (const Fight& f : {Fight{13, 190, 700}, Fight{140, 300, 1000}, Fight{18, 200, 900}}) {
        SCOPED_TRACE(static_cast<int>(f.kind));
        const std::uint64_t first = fight(f);
        EXPECT_EQ(first, fight(f));
        // Saved midway and restored: the rest of the run ends where the whole run did.
        fights.clean_start();
        EnemyScenario s;
        set_up(s, f);
        s.run(f.frames / 2);
        const auto mark = s.mark();
        s.run(f.frames - f.frames / 2);
        const std::uint64_t whole = EnemyScenario::digest();
        EXPECT_EQ(whole, first);
        ASSERT_TRUE(s.back_to(mark));
        s.run(f.frames - f.frames / 2);
        EXPECT_EQ(EnemyScenario::digest(), whole);
        fights.tidy();
    }
}

}  // namespace midboss_digest_test_cases
