// The second stage's gunship on the kind bench: unarmed until its path sets the user byte, then
// the cycle beam (volleys of 12), pincer (passes of 18, 24, 30 with spread bases 8, 6, 5, 5) and
// rings (16 and 32); hits of one frame cost only the larger; the 32-bit reserve behind the low-HP
// palette; the destruction and its 112 dying frames; leaving the screen; the extra sprite of the
// first loop.
#include "game/bosses/stage2_midboss.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage2_midboss_test_cases {

using test_support::EnemyScenario;
using test_support::ShotRow;

constexpr std::uint8_t GUNSHIP = 140;
constexpr int ARMED_AT = 31;  // the path holds 30 frames, then sets the user byte
// Byte offsets: the body's palette is the low byte of its attribute word; the spread base is
// the low byte of state word 19.
constexpr std::size_t RESERVE = 28, BEAM_INDEX = 14, PALETTE_BYTE = 28;
constexpr std::size_t MODE = 24, SPREAD_BASE = 60;

// Bullets fired per frame by type, the mode after each frame, sprite entries of layer 1.
struct GunshipRun {
    std::map<int, std::map<std::uint16_t, int>> fired;
    std::map<int, std::uint16_t> mode;
    std::map<int, std::uint8_t> spread_base;
    std::map<int, int> layer1;
    std::map<int, std::int32_t> reserve;
    std::map<int, std::uint8_t> palette;
    // Layer-1 sprites of a frame: (code low word, attribute word) in drawing order.
    std::map<int, std::vector<std::pair<std::uint16_t, std::uint16_t>>> sprites;
};

class Stage2Midboss : public testing::Test {
protected:
    void SetUp() override {
        test_support::midboss_bench_start_fresh_rank();
    }
    void TearDown() override {
        g_enemy_signal_0 = 0;
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
        g_scroll_line = 0;
    }
    // The gunship at (0x4000, 0x1C00), holding still; armed after 30 frames unless `armed` is false.
    std::shared_ptr<GunshipRun> place(EnemyScenario& s, bool armed = true) {
        const auto path = armed ? s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 30, 0x88, 0x01, 0x40, 0x00})
                                : s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00});
        s.place(GUNSHIP, path, 0, 4, 100).player1(0x1000, 0x1800).player2(0x1000, 0x2000).record();
        auto run = std::make_shared<GunshipRun>();
        s.add_pass_probe([run](EnemyScenario& sc, int frame) {
            for (const auto& b : sc.bullets)
                if (b.frame == frame) ++run->fired[frame][b.type];
            bullets_clear();
            run->layer1[frame] = g_sprite_layer1_used / 12;
            const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::layer1);
            for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer1) / SPRITE_ENTRY_BYTES; ++i)
                run->sprites[frame].push_back({entries[i].code_low, entries[i].attribute});
            sprite_lists_reset();
            if (sc.removal_frame() != 0 || sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            run->mode[frame] = arcade_word_read(sc.slot(), MODE);
            run->spread_base[frame] = arcade_byte_read(sc.slot(), SPREAD_BASE);
            run->reserve[frame] = static_cast<std::int32_t>(arcade_long_read(sc.entity(1), RESERVE));
            run->palette[frame] = arcade_byte_read(sc.entity(0), PALETTE_BYTE);
        });
        return run;
    }
};

// Runs of consecutive frames that began in `mode` (the step that ends a mode fires in it), each
// with the bullets of `type` of the frames that fired some.
std::vector<std::vector<int>> phases(const GunshipRun& r, std::uint16_t mode, std::uint16_t type) {
    std::vector<std::vector<int>> out;
    bool in = false;
    for (const auto& entry : r.mode) {
        const int frame = entry.first;
        const auto before = r.mode.find(frame - 1);
        if (before == r.mode.end() || before->second != mode) {
            in = false;
            continue;
        }
        if (!in) out.emplace_back();
        in = true;
        const auto f = r.fired.find(frame);
        if (f != r.fired.end() && f->second.count(type) != 0) out.back().push_back(f->second.at(type));
    }
    return out;
}

// Three whole cycles: beams of 10 volleys of 12, pincers of 18, 24 and 30 passes of four with the
// spread base 8, 6, 5, then 5 for good, rings of 16, 32, 16, 32 with their slower half.
// The gunship's entry fades its three palettes 21, 22 and 23 in from black at one unit a frame
// (speed code 3), every range arrived after 32. Its destruction flashes the fifteen map
// palettes from white at one unit every third step (speed code 5): colour 30 of background
// palette 3, blue (12, 18, 31), is back after 3 x 18 steps, every range after 3 x 32.
TEST_F(Stage2Midboss, TheEntryFadesItsPalettesInAndTheDestructionFlashesTheMap) {
    using namespace boss_palette_checks;
    pointers_store_part_8();
    fades_reset();
    EnemyScenario s;
    place(s);
    s.run(1);
    for (const std::size_t n : {21, 22, 23}) expect_filled(sprite_palette(n), 0);
    EXPECT_EQ(steps_until_done(), 32);

    reg_a0 = reinterpret_cast<std::uint8_t*>(D_00263290.data());
    fade_in_and_release();
    for (std::size_t n = 0; n < 15; ++n) expect_filled(background_palette(n), WHITE);
    EXPECT_EQ(steps_until_done(), 96);
}

TEST_F(Stage2Midboss, CyclesBeamPincerRings) {
    EnemyScenario s;
    auto run = place(s);
    s.run(2400);
    const auto beams = phases(*run, 0, 19), pincers = phases(*run, 1, 7), rings = phases(*run, 2, 3);
    ASSERT_GE(beams.size(), 3u);
    ASSERT_GE(pincers.size(), 3u);
    ASSERT_GE(rings.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(beams[i], std::vector<int>(10, 12));
        EXPECT_EQ(pincers[i], std::vector<int>(18 + 6 * i, 4));
        EXPECT_EQ(rings[i], std::vector<int>({16, 32, 16, 32}));
    }
    std::vector<std::uint8_t> bases;
    for (const auto& [frame, mode] : run->mode)
        if (mode == 1 && (bases.empty() || run->mode[frame - 1] != 1)) bases.push_back(run->spread_base[frame]);
    ASSERT_GE(bases.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(bases.begin(), bases.begin() + 4), std::vector<std::uint8_t>({8, 6, 5, 5}));
}

// The palettes drawn: the body (and the turrets, which take its attribute word) 21, the beam
// 23, the body frame 22; a hit frame XORs each with its own flash mask (10, 8 and 9), so all
// show 31, and a hit in the next frame turns them back.
TEST_F(Stage2Midboss, EachPartFlashesFromItsOwnPaletteBytes) {
    EnemyScenario s;
    auto run = place(s);
    const int hit = ARMED_AT + 10;
    s.damage(hit, 0, 100).damage(hit + 1, 1, 100).run(hit + 2);
    using Drawn = std::vector<std::uint16_t>;
    const auto attributes = [&](int frame) {
        Drawn out;
        for (const auto& [code, attribute] : run->sprites[frame]) out.push_back(attribute);
        if (out.size() > 5) out.resize(5);  // the extra sprite of every other frame
        return out;
    };
    // Body, beam, turret A, turret B, body frame.
    EXPECT_EQ(attributes(hit - 1), (Drawn{21, 23, 21, 21, 22}));
    EXPECT_EQ(attributes(hit), (Drawn{31, 31, 31, 31, 31}));
    EXPECT_EQ(attributes(hit + 1), (Drawn{21, 23, 21, 21, 22}));
    EXPECT_EQ(attributes(hit + 2), (Drawn{21, 23, 21, 21, 22}));
}

// The first beam: 96 frames of waiting, then one step every 2 frames to full length (23 steps),
// its first volley 16 frames after that; the first pincer waits 64 frames, then a pass every 3.
TEST_F(Stage2Midboss, BeamAndPincerTimings) {
    EnemyScenario s;
    auto run = place(s);
    s.run(700);
    const auto first_with_beam_step = [&](std::uint16_t step) {
        for (const auto& [frame, drawn] : run->sprites)
            if (drawn.size() > 1 && drawn[1].first == 0x1B87 + step) return frame;
        return -1;
    };
    const int one = first_with_beam_step(1), two = first_with_beam_step(2), full = first_with_beam_step(23);
    int first_volley = -1;
    for (const auto& [frame, types] : run->fired)
        if (first_volley < 0 && types.count(19) != 0) first_volley = frame;
    int pincer_mode = -1, first_pass = -1, second_pass = -1;
    for (const auto& [frame, mode] : run->mode)
        if (mode == 1 && pincer_mode < 0) pincer_mode = frame;
    for (const auto& [frame, types] : run->fired) {
        if (frame < pincer_mode || types.count(7) == 0) continue;
        if (first_pass < 0)
            first_pass = frame;
        else if (second_pass < 0)
            second_pass = frame;
    }
    // Frame 1 is the first of the beam countdown (96 down to 0); the 97th finds it at 0 and
    // starts the extension, whose step countdown is 0: the first step in the 98th frame.
    EXPECT_EQ(one, 98);
    EXPECT_EQ(two, one + 2);
    EXPECT_EQ(full, one + 22 * 2);
    EXPECT_EQ(first_volley, full + 17) << "a countdown of 16 taken when the extension began";
    ASSERT_GT(pincer_mode, full);
    EXPECT_EQ(first_pass, pincer_mode + 64) << "the retraction's last frame counts the pincer wait's first";
    EXPECT_EQ(second_pass, first_pass + 3);
}

// Unarmed, two frames of full damage leave the reserve whole; armed, the same kills. Two hits of
// one frame, on the body and on the beam box, cost only the larger.
TEST_F(Stage2Midboss, UnarmedUntilItsPathMarksIt) {
    {
        EnemyScenario s;
        auto run = place(s, false);
        s.damage(40, 0, 32767).damage(41, 0, 32767).run(42);
        EXPECT_EQ(run->reserve[42], STAGE2_MIDBOSS_HIT_POINTS);
        EXPECT_EQ(s.removal_frame(), 0);
        EXPECT_EQ(s.entity(0)->flags & 0x0080, 0);
    }
    {
        EnemyScenario s;
        auto run = place(s);
        s.damage(ARMED_AT + 9, 0, 1000).damage(ARMED_AT + 9, 1, 3000).run(ARMED_AT + 9);
        EXPECT_EQ(run->reserve[ARMED_AT + 9], STAGE2_MIDBOSS_HIT_POINTS - 3000);
        EXPECT_EQ(s.entity(0)->hp, 32767);
        EXPECT_EQ(s.entity(1)->hp, 32767);
        s.damage(ARMED_AT + 10, 1, 32767).damage(ARMED_AT + 11, 0, 32767).run(2);
        EXPECT_EQ(s.entity(0)->flags, 0x8080) << "destroyed";
    }
}

// The low-HP palette follows the 32-bit reserve: 25 on blink frames once it is at or below
// 0x2BFF, never before.
TEST_F(Stage2Midboss, LowReservePaletteFollowsTheReserve) {
    EnemyScenario s;
    auto run = place(s);
    const int drop = ARMED_AT + 20;
    s.damage(drop, 0, 32767).damage(drop + 1, 0, 2000).run(drop + 40);
    for (const auto& [frame, palette] : run->palette) {
        if (frame <= drop) {
            EXPECT_NE(palette, 25) << frame;
        }
    }
    ASSERT_GT(run->reserve[drop], 0x2BFF);
    ASSERT_LE(run->reserve[drop + 1], 0x2BFF);
    EXPECT_EQ(s.entity(0)->hp, 32767) << "the body's word is only the frame's damage";
    int blinks = 0;
    for (int f = drop + 2; f <= drop + 40; ++f) blinks += run->palette[f] == 25;
    EXPECT_GE(blinks, 4);
}

// The destruction: 12 explosions at once, 112 undrawn dying frames, signal 0 cleared with 48 to
// go, the kill's score.
TEST_F(Stage2Midboss, DestroyedDiesOverOneHundredTwelveFrames) {
    EnemyScenario s;
    auto run = place(s);
    const int kill = ARMED_AT + 50;
    s.damage(kill - 1, 0, 32767).damage(kill, 1, 32767).run(kill + 150);
    EXPECT_EQ(s.removal_frame(), kill + STAGE2_MIDBOSS_DYING_FRAMES - 1);
    int at_kill = 0;
    for (const auto& e : s.explosions) {
        EXPECT_EQ(e.frame, kill);
        at_kill += e.frame == kill;
    }
    EXPECT_EQ(at_kill, 12);
    for (int f = kill; f < kill + 111; ++f) EXPECT_EQ(run->layer1[f], 0) << f;
    EXPECT_GT(run->layer1[kill - 1], 0);
    std::vector<std::pair<std::string, int>> signals;
    for (const auto& sig : s.signals()) signals.push_back({std::string(sig.name) + "=" + std::to_string(sig.value), sig.frame});
    EXPECT_EQ(signals, (std::vector<std::pair<std::string, int>>{{"g_enemy_signal_0=1", 1}, {"g_enemy_signal_0=0", kill + 64}}));
    bool scored = false;
    for (const auto& sc : s.scores) scored = scored || (sc.frame == kill && sc.credit == 0x10);
    EXPECT_TRUE(scored);
}

// With nobody in play the beam waits in its volley state without counting, and no volley flies.
TEST_F(Stage2Midboss, NoVolleyWithNobodyInPlay) {
    EnemyScenario s;
    auto run = place(s);
    s.player1_out().player2_out();
    s.run(600);
    int volley_bullets = 0;
    for (const auto& [frame, types] : run->fired)
        if (const auto t = types.find(19); t != types.end()) volley_bullets += t->second;
    EXPECT_EQ(volley_bullets, 0) << "no volley bullet in 600 frames";
    EXPECT_EQ(run->mode[600], 0);
    EXPECT_EQ(arcade_word_read(s.entity(1), BEAM_INDEX), STAGE2_MIDBOSS_BEAM_FULL);
}

// Leaving the screen after being on it: removed, signal 0 cleared. Its start raises the bullet
// limit, a second time in the second loop.
TEST_F(Stage2Midboss, LeavesTheScreen) {
    EnemyScenario s;
    s.place(GUNSHIP, s.path({0x40, 0x00, 0x1C, 0x00, 0xC0, 0x40, 0x20, 0x00}), 0, 4, 100).player1(0x1000, 0x1800);
    s.run(1);
    EXPECT_EQ(g_bullet_limit_raised_1, 1);
    EXPECT_EQ(g_bullet_limit_raised_2, 0);
    s.run(199);
    EXPECT_GT(s.removal_frame(), 1);
    EXPECT_EQ(g_enemy_signal_0, 0);
}

// The extra sprite shows on every other frame of the first loop and never in the second.
TEST_F(Stage2Midboss, ExtraSpriteOnlyInTheFirstLoop) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        EnemyScenario s;
        auto run = place(s);
        s.loop(loop);
        s.run(8);
        std::vector<int> counts;
        for (int f = 3; f <= 8; ++f) counts.push_back(run->layer1[f]);
        const auto most = *std::max_element(counts.begin(), counts.end());
        const auto least = *std::min_element(counts.begin(), counts.end());
        EXPECT_EQ(most, loop == 0 ? 6 : 5);
        EXPECT_EQ(least, 5);
    }
}

}  // namespace stage2_midboss_test_cases

namespace stage2_midboss_test_cases {

// The kill pays 0x457 beside the killing frame's hit, credited to the side that shot it.
TEST_F(Stage2Midboss, TheKillPays457) {
    p1_chain_state_clear();
    p2_chain_state_clear();
    EnemyScenario s;
    place(s);
    const int kill = ARMED_AT + 50;
    s.damage(kill - 1, 0, 32767).damage(kill, 1, 32767).run(kill + 4);
    ASSERT_EQ(s.explosions.empty() ? 0 : s.explosions.front().frame, kill);
    std::map<int, std::uint32_t> paid;
    for (const auto& sc : s.scores) {
        EXPECT_EQ(sc.credit, 0x10);
        paid[sc.frame] = sc.value;
    }
    ASSERT_NE(paid[kill - 1], 0u);
    EXPECT_EQ(paid[kill], test_support::bcd_add(paid[kill - 1], 0x457)) << std::hex << paid[kill];
}

}  // namespace stage2_midboss_test_cases

namespace stage2_midboss_test_cases {

// The first beam volley, the first pincer pass and the first ring volley: where each bullet
// leaves the gunship, its direction, type and speed. A start offset built of two pairs is one
// 32-bit sum (a negative short half borrows from the long one); the bullet adds it to the
// gunship's position half by half.
TEST_F(Stage2Midboss, EachVolleyLeavesItsMuzzlesWithItsTypesAndSpeeds) {
    const auto packed = [](int along, int across) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(along)) << 16 | static_cast<std::uint16_t>(across);
    };
    std::map<int, std::uint32_t> body_at;  // before the bench, which may run its probes to its end
    EnemyScenario s;
    place(s);
    s.add_pass_probe([&](EnemyScenario& sc, int frame) {
        if (const EnemyEntity* e = sc.removal_frame() == 0 ? sc.entity(0) : nullptr) body_at[frame] = packed(e->y, e->x);
    });
    // The bullets of the first frame that fires `type` as rows, their origins less the gunship's
    // position.
    const auto first = [&](std::uint16_t type) {
        std::vector<ShotRow> v;
        for (int f = 0; f < 2000 && v.empty(); ++f) {
            const std::size_t before = s.bullets.size();
            s.run(1);
            bool fired = false;
            for (std::size_t k = before; k < s.bullets.size(); ++k) fired = fired || s.bullets[k].type == type;
            if (!fired) continue;
            const std::uint32_t at = body_at.at(s.frame());
            for (std::size_t k = before; k < s.bullets.size(); ++k) {
                ShotRow row = test_support::shot_row_of(s.bullets[k], 0, g_bullet_speed_bonus + g_hyper_bullet_speed);
                row.origin = packed((row.origin >> 16) - (at >> 16), (row.origin & 0xFFFF) - (at & 0xFFFF));
                v.push_back(row);
            }
        }
        return v;
    };
    {
        SCOPED_TRACE("beam volley: twelve type 19 at -2, each off its muzzle and the 166 ring of its direction");
        const std::uint32_t muzzles[12] = {packed(-0xA00, -0x500),  packed(-0xE00, 0x880),  packed(-0xC40, -0x500),
                                           packed(-0x7C0, 0x880),   packed(-0x1080, 0x500), packed(-0xC40, 0x500),
                                           packed(-0xB00, -0x880),  packed(-0x1080, -0x500), packed(-0xB00, 0x880),
                                           packed(-0x7C0, -0x880),  packed(-0xE00, -0x880), packed(-0xA00, 0x500)};
        const std::vector<ShotRow> v = first(19);
        ASSERT_EQ(v.size(), 12u);
        for (std::size_t i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(v[i].type, 19);
            EXPECT_EQ(v[i].speed, -2);
            EXPECT_EQ((v[i].direction - v[0].direction) % 8, 0) << "the aim plus 8 x a draw";
            EXPECT_EQ(v[i].origin, muzzles[i] + test_support::ring_entry(2, v[i].direction)) << std::hex << v[i].origin;
        }
    }
    {
        SCOPED_TRACE("pincer pass: type 7 at 24 along each turret, then the fast one 42 steps out");
        const std::vector<ShotRow> v = first(7);
        ASSERT_EQ(v.size(), 4u);
        for (const ShotRow& x : v) {
            EXPECT_EQ(x.type, 7);
            EXPECT_EQ(x.speed, 24);
        }
        EXPECT_EQ(static_cast<std::int8_t>(v[1].direction - v[0].direction), -42);
        EXPECT_EQ(static_cast<std::int8_t>(v[3].direction - v[2].direction), 42);
        const test_support::UnitPair& oa = test_support::turret_muzzle_400(v[0].direction);
        const test_support::UnitPair& ob = test_support::turret_muzzle_400(v[2].direction);
        // The muzzle and the turret's place on the body summed as one long.
        EXPECT_EQ(v[0].origin, packed(oa.along, oa.across) + packed(0xAC0, 0x780));
        EXPECT_EQ(v[1].origin, v[0].origin);
        EXPECT_EQ(v[2].origin, packed(ob.along, ob.across) + packed(0xAC0, -0x780));
        EXPECT_EQ(v[3].origin, v[2].origin);
    }
    {
        SCOPED_TRACE("ring volley 12: sixteen type 3 at (16 - 12) / 2 every 16 steps, eight type 4 six slower");
        const std::vector<ShotRow> v = first(3);
        ASSERT_EQ(v.size(), 16u + 8u);
        int d = v[0].direction, count_left = 15;
        std::size_t i = 0;
        while (i < v.size()) {
            SCOPED_TRACE(i);
            const std::uint32_t from = packed(-0xA00, 0x280) + test_support::ring_entry(6, d);
            EXPECT_EQ(v[i].type, 3);
            EXPECT_EQ(v[i].speed, 2);
            EXPECT_EQ(v[i].direction, d & 0xFF);
            EXPECT_EQ(v[i].origin, from) << std::hex << v[i].origin;
            ++i;
            if (count_left % 2 == 1) {
                ASSERT_LT(i, v.size());
                EXPECT_EQ(v[i].type, 4);
                EXPECT_EQ(v[i].speed, -4);
                EXPECT_EQ(v[i].direction, d & 0xFF);
                EXPECT_EQ(v[i].origin, from);
                ++i;
            }
            d += 16;
            --count_left;
        }
    }
}

}  // namespace stage2_midboss_test_cases
