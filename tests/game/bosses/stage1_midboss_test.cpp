// The first stage's mid-boss on the kind bench, with the scroll line stepped one line every
// eight frames from line 200: harmless before line 216, hurt only while its core is open,
// attacking until line 248; its blow-up, the arms it blows off, and the crater it stamps into the
// background layer until line 261.
#include "game/bosses/stage1_midboss.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/sprite_capture.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage1_midboss_test_cases {

using test_support::EnemyScenario;
using test_support::ShotRow;

constexpr std::uint8_t MIDBOSS = 13, CRATER = 28;
constexpr int FRAMES_PER_LINE = 8;
constexpr std::uint16_t FIRST_LINE = 200;
// The first frame at a scroll line.
constexpr int frame_at(int line) { return (line - FIRST_LINE) * FRAMES_PER_LINE + 1; }
constexpr std::size_t CORE_FRAME = 8;
constexpr std::size_t ARM_STATE_ANGLE = 14;

// What the fortress did, frame by frame.
struct FortressRun {
    std::map<int, int> bullets;       // frame -> bullets fired
    std::map<int, int> layer4;        // frame -> sprite entries of layer 4
    std::map<int, std::int16_t> hp;   // frame -> the body's hit points after it
    std::map<int, std::uint16_t> core;  // frame -> the core frame after it
    std::map<int, std::vector<std::pair<std::uint16_t, std::uint16_t>>> sprites;  // layer 4: code, attribute
};

class Stage1Midboss : public testing::Test {
protected:
    void SetUp() override {
        test_support::midboss_bench_start_fresh_rank();
        g_layer_b_shift = 0;
    }
    void TearDown() override {
        g_enemy_signal_0 = g_enemy_signal_1 = 0;
        g_layer_b_shift = 0;
        g_simulation_active = 0;
        g_replay_mode = 0;
        g_attract_demo = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }

    // The fortress placed at line 200 with a player in front of it; the line steps on.
    std::shared_ptr<FortressRun> place(EnemyScenario& s) {
        const auto path = s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00});
        s.place(MIDBOSS, path, 0, 4, FIRST_LINE).player1(0x1000, 0x1C00).record();
        auto run = std::make_shared<FortressRun>();
        s.add_pass_probe([run](EnemyScenario& sc, int frame) {
            run->layer4[frame] = g_sprite_layer4_used / 12;
            const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::layer4);
            for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer4) / SPRITE_ENTRY_BYTES; ++i)
                run->sprites[frame].push_back({entries[i].code_low, entries[i].attribute});
            sprite_lists_reset();
            int fired = 0;
            for (const auto& b : sc.bullets) fired += b.frame == frame;
            if (fired != 0) run->bullets[frame] = fired;
            bullets_clear();  // room for every volley; the bench keeps what was fired
            if (const EnemyEntity* body = sc.removal_frame() == 0 ? sc.entity(0) : nullptr) {
                run->hp[frame] = body->hp;
                run->core[frame] = arcade_word_read(body, CORE_FRAME);
            }
        });
        s.add_probe([](EnemyScenario&, int frame) {
            g_scroll_line = static_cast<std::uint16_t>(FIRST_LINE + frame / FRAMES_PER_LINE);
        });
        return run;
    }
};

// Before line 216 a hit restores the body; from 216 a hit on the shut core changes nothing, a
// hit on the opening core counts. Bullets start only once the line is 216.
TEST_F(Stage1Midboss, HarmlessBeforeTheAttackLineAndWhileTheCoreIsShut) {
    EnemyScenario s;
    auto run = place(s);
    const int attack = frame_at(216);
    s.damage(50, 0, 20000).damage(attack, 0, 5000);
    s.run(attack + 30);
    EXPECT_EQ(run->hp[50], STAGE1_MIDBOSS_HIT_POINTS);
    EXPECT_EQ(run->hp[attack], STAGE1_MIDBOSS_HIT_POINTS) << "the core is shut on the first attacking frame";
    EXPECT_EQ(run->core[attack], 0);
    ASSERT_FALSE(run->bullets.empty());
    EXPECT_GT(run->bullets.begin()->first, attack);
    // The core opens on the 17th attacking frame and steps every third frame.
    EXPECT_EQ(run->core[attack + 16], 0);
    EXPECT_EQ(run->core[attack + 18], 4);
    s.damage(attack + 31, 0, 3000).run(1);
    EXPECT_EQ(run->hp[attack + 31], STAGE1_MIDBOSS_HIT_POINTS - 3000);
    EXPECT_EQ(s.removal_frame(), 0);
}

// The palettes: the core draws in the body's palette 0x10, the arms and hatches in theirs, 0x0F;
// a hit frame XORs them with the flash masks (0x0F and 0x10) to 0x1F, a frame without hits puts
// them back. Each palette is the low byte of its entity's attribute word, the mask its high byte.
TEST_F(Stage1Midboss, HitsFlashTheCoreAndTheArmsFromTheirPaletteBytes) {
    EnemyScenario s;
    auto run = place(s);
    const int hit = 40;
    s.damage(hit, 0, 100).damage(hit, 1, 100).run(hit + 1);
    EXPECT_EQ(arcade_word_read(s.entity(0), 28), 0x0F10);
    EXPECT_EQ(arcade_word_read(s.entity(1), 28), 0x100F);
    // (core, arm 0, hatch 0, arm 1) palettes of a frame; the arms are drawn in order, each
    // before its hatch.
    const auto palettes = [&](int frame) {
        std::vector<std::uint16_t> core, arms, hatches;
        for (const auto& [code, attribute] : run->sprites[frame]) {
            if (code >= 0x1A73 && code <= 0x1A92) core.push_back(attribute);
            if (code >= 0x1A98 && code <= 0x1AB7) arms.push_back(attribute);
            if (code >= 0x1AB8 && code <= 0x1ABF) hatches.push_back(attribute);
        }
        EXPECT_EQ(core.size(), 1u);
        EXPECT_EQ(arms.size(), 8u);
        EXPECT_EQ(hatches.size(), 8u);
        if (core.empty() || arms.size() < 2 || hatches.empty()) return std::vector<std::uint16_t>{};
        return std::vector<std::uint16_t>{core[0], arms[0], hatches[0], arms[1]};
    };
    EXPECT_EQ(palettes(hit - 1), (std::vector<std::uint16_t>{0x10, 0x0F, 0x0F, 0x0F}));
    EXPECT_EQ(palettes(hit), (std::vector<std::uint16_t>{0x1F, 0x1F, 0x1F, 0x0F})) << "the first arm and the body hit";
    EXPECT_EQ(palettes(hit + 1), (std::vector<std::uint16_t>{0x10, 0x0F, 0x0F, 0x0F}));
}

// From line 248 no new attack starts: the bullets end with the core's last cycle, the core stays
// shut, and a hit on it sets 32767.
TEST_F(Stage1Midboss, StopsAttackingAtTheRetreatLine) {
    EnemyScenario s;
    auto run = place(s);
    const int retreat = frame_at(248);
    s.run(retreat + 300);
    ASSERT_FALSE(run->bullets.empty());
    EXPECT_LT(run->bullets.rbegin()->first, retreat + 200);
    EXPECT_GE(run->bullets.rbegin()->first, retreat - 50) << "it attacked up to the line";
    EXPECT_EQ(run->core[retreat + 300], 0);
    s.damage(retreat + 301, 0, 100).run(1);
    EXPECT_EQ(run->hp[retreat + 301], 32767);
}

// The body's kill: the crater requested, the arm already shot off blown again at its last
// place, the rest blown off in the same frame, 14 timed blasts at the body, 112 frames of
// blow-up with the body drawn for the first 40, the stage signals.
// Its start loads palettes 16, 17 and 15 from the three source tables of its destruction's fade
// and no other; its destruction whitens all three and fades them back to those tables at one
// unit every second step (speed code 4), every range arrived after 2 x 32 steps.
TEST_F(Stage1Midboss, ItsPalettesShowAndItsDestructionFlashesThemFromWhite) {
    using namespace boss_palette_checks;
    stage1_midboss_pointers_store();
    fades_reset();
    EnemyScenario s;
    place(s);
    const int kill = frame_at(216) + 40;
    s.damage(kill, 0, 14000);
    const std::pair<std::size_t, const std::array<std::uint16_t, 32>*> loads[] = {
        {16, &stage1_midboss_fade_script_at_11}, {17, &stage1_midboss_fade_script_at_18},
        {15, &stage1_midboss_fade_script_at_25}};
    for (const auto& [n, table] : loads) ASSERT_TRUE(differs_from_fill(*table)) << n;
    fill_sprite_bank();
    s.run(1);
    for (const auto& [n, table] : loads) EXPECT_TRUE(holds(sprite_palette(n), *table)) << "palette " << n;
    expect_others_untouched(g_palette_bank_b, {16, 17, 15});
    s.run(kill - 1);
    for (const std::size_t n : {16, 17, 15}) expect_filled(sprite_palette(n), WHITE);
    EXPECT_EQ(steps_until_done(), 64);
    for (const auto& [n, table] : loads) EXPECT_EQ(snapshot(sprite_palette(n)), faded_from_white(*table)) << "palette " << n;
}

TEST_F(Stage1Midboss, BlowsUpOverOneHundredTwelveFrames) {
    EnemyScenario s;
    auto run = place(s);
    const int arm_kill = frame_at(216) + 20, kill = frame_at(216) + 40;
    s.damage(30, 1, 2000);  // before the attack line: restored
    s.damage(arm_kill, 1, 2000).damage(kill, 0, 14000);
    s.run(arm_kill);
    EXPECT_EQ(s.entity(1)->flags, 0x8000) << "the arm is gone";
    // A shot-off arm still turns with the others: where it is when the body dies counts.
    s.run(kill - 1 - arm_kill);
    const std::uint32_t arm_at = static_cast<std::uint32_t>(static_cast<std::uint16_t>(s.entity(1)->y) << 16) |
                                 static_cast<std::uint16_t>(s.entity(1)->x);
    s.run(1);
    ASSERT_NE(run->core[kill - 1], 0);
    s.run(200);

    EXPECT_EQ(s.removal_frame(), kill + STAGE1_MIDBOSS_BLOW_UP_FRAMES);
    std::map<int, std::vector<test_support::ScenarioExplosion>> blasts;
    for (const auto& e : s.explosions) blasts[e.frame].push_back(e);
    ASSERT_EQ(blasts[arm_kill].size(), 1u);
    EXPECT_EQ(blasts[arm_kill][0].kind, 0x85);
    const auto& at_kill = blasts[kill];
    const auto count = [&](std::uint16_t kind) {
        return std::count_if(at_kill.begin(), at_kill.end(), [&](const auto& e) { return e.kind == kind; });
    };
    EXPECT_EQ(at_kill.size(), 14u + 1u + 7u);
    EXPECT_EQ(count(0x85), 7) << "the seven arms left blown off";
    EXPECT_EQ(std::count_if(at_kill.begin(), at_kill.end(),
                            [&](const auto& e) { return e.kind == 12 && e.position == arm_at; }), 1)
        << "the arm shot off before blown again where it was";
    for (const auto& [frame, list] : blasts)
        EXPECT_TRUE(frame == arm_kill || frame == kill) << "a blast at frame " << frame;

    EXPECT_EQ(run->layer4[kill + 1], 1);
    EXPECT_EQ(run->layer4[kill + 40], 1);
    EXPECT_EQ(run->layer4[kill + 41], 0);
    EXPECT_EQ(run->layer4[kill + 111], 0);
    EXPECT_GT(run->layer4[kill - 1], 1) << "alive it draws arms and core too";

    std::vector<std::pair<std::string, int>> signals;
    for (const auto& sig : s.signals()) signals.push_back({std::string(sig.name) + "=" + std::to_string(sig.value), sig.frame});
    EXPECT_NE(std::find(signals.begin(), signals.end(), std::make_pair(std::string("g_enemy_signal_1=1"), kill)), signals.end());
    EXPECT_NE(std::find(signals.begin(), signals.end(), std::make_pair(std::string("g_enemy_signal_0=0"), kill + 64)),
              signals.end());
    ASSERT_FALSE(s.requests.empty());
    EXPECT_EQ(s.requests.front().kind, CRATER);
    EXPECT_EQ(s.requests.front().frame, kill);
    EXPECT_EQ(g_ground_state.speed_a_request, 32);
}

// A spin that ends in the attack opens the arms; they stand still while open. Each arm fires 8
// volleys at its angle + 4 x volleys left; an arm turned outside 0x19..0xE8 (0xE7 in the second
// edition) fires none but counts them, so the arms all close again and the spin goes on.
TEST_F(Stage1Midboss, OpenArmsFireEightVolleysInsideTheirRange) {
    EnemyScenario s;
    const auto path = s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00});
    s.place(MIDBOSS, path, 0, 4, 216).player1(0x1000, 0x1C00).record();
    s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
    constexpr std::size_t ARMS_OPEN = 34, STATE = 9;
    int opened = 0;
    for (int f = 0; f < 1500 && opened == 0; ++f) {
        s.run(1);
        if (arcade_byte_read(s.slot(), ARMS_OPEN) != 0) opened = s.frame();
    }
    ASSERT_GT(opened, 0) << "the first spin ends within 1500 frames";
    arcade_word_write(s.entity(2), ARM_STATE_ANGLE, 0x10);
    arcade_word_write(s.entity(4), ARM_STATE_ANGLE, 0x80);
    s.run(1);
    const auto muzzle = [&](std::size_t arm) {
        const EnemyEntity* e = s.entity(1 + 2 * arm);
        return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(e->y + 0x200)) << 16) | static_cast<std::uint16_t>(e->x);
    };
    const std::uint32_t arm0 = muzzle(0), arm1 = muzzle(1);
    const std::size_t seen = s.bullets.size();
    int closed = 0;
    for (int f = 0; f < 300 && closed == 0; ++f) {
        s.run(1);
        EXPECT_EQ(muzzle(1), arm1) << "open arms stand still";
        if (arcade_byte_read(s.slot(), ARMS_OPEN) == 0) closed = s.frame();
    }
    ASSERT_GT(closed, 0) << "every arm closes again";
    std::vector<std::uint16_t> from_arm1;
    for (std::size_t i = seen; i < s.bullets.size(); ++i) {
        const auto& b = s.bullets[i];
        if (b.type != 7 || b.frame > closed) continue;
        EXPECT_NE(b.origin, arm0) << "arm 0 is outside its firing range";
        if (b.origin == arm1) from_arm1.push_back(b.direction);
    }
    EXPECT_EQ(from_arm1, (std::vector<std::uint16_t>{0xA0, 0x9C, 0x98, 0x94, 0x90, 0x8C, 0x88, 0x84}));
    for (std::size_t arm = 0; arm < STAGE1_MIDBOSS_ARMS; ++arm)
        EXPECT_EQ(arcade_byte_read(s.entity(2 + 2 * arm), STATE), 0) << arm;
}

// The closed arms' idle shots: each leaves an arm's muzzle along the arm's angle, and only while
// that angle lies within 0x21..0xE0; every arm takes its turn.
TEST_F(Stage1Midboss, IdleShotsOnlyInsideTheirRange) {
    EnemyScenario s;
    const auto path = s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00});
    s.place(MIDBOSS, path, 0, 4, 216).player1(0x1000, 0x1C00).record();
    struct Shot {
        int arm;
        std::uint8_t angle;
        std::uint16_t direction;
    };
    auto shots = std::make_shared<std::vector<Shot>>();
    s.add_pass_probe([shots](EnemyScenario& sc, int frame) {
        for (const auto& b : sc.bullets) {
            if (b.frame != frame || b.type != 7) continue;
            int arm = -1;
            std::uint8_t angle = 0;
            for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
                const EnemyEntity* e = sc.entity(1 + 2 * k);
                const std::uint32_t muzzle =
                    (static_cast<std::uint32_t>(static_cast<std::uint16_t>(e->y + 0x200)) << 16) | static_cast<std::uint16_t>(e->x);
                if (muzzle != b.origin) continue;
                arm = static_cast<int>(k);
                angle = static_cast<std::uint8_t>(arcade_word_read(sc.entity(2 + 2 * k), ARM_STATE_ANGLE));
            }
            shots->push_back({arm, angle, b.direction});
        }
        bullets_clear();
    });
    s.run(400);
    ASSERT_GT(shots->size(), 20u);
    std::array<int, STAGE1_MIDBOSS_ARMS> per_arm{};
    for (const Shot& shot : *shots) {
        ASSERT_GE(shot.arm, 0) << "every shot leaves an arm's muzzle";
        EXPECT_GE(shot.angle, 0x21);
        EXPECT_LE(shot.angle, 0xE0);
        EXPECT_EQ(shot.direction, shot.angle);
        ++per_arm[static_cast<std::size_t>(shot.arm)];
    }
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) EXPECT_GT(per_arm[k], 0) << k;
}

// The ends of the arms' fire windows: the regular volley (along the arm's angle, while the arms
// are closed) fires up to angle 224 (223 in the second edition), the volleys of an arm that has
// just opened (at its angle + 4 x volleys left) up to 232 (231). The arms are held at the angle under test: after each frame the spin's
// fraction is set to cancel the next frame's spin speed.
TEST_F(Stage1Midboss, TheArmsFireWindowsEndAtTheirLastAngle) {
    constexpr std::size_t SPIN_DIRECTION = 25, SPIN_SPEED = 27, ARMS_OPEN = 34, ARM_STATE_FRACTION = 16;
    const int regular_last = edition::ember ? 223 : 224, opened_last = edition::ember ? 231 : 232;
    for (const int angle : {regular_last, regular_last + 1}) {
        SCOPED_TRACE(angle);
        EnemyScenario s;
        const auto path = s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00});
        s.place(MIDBOSS, path, 0, 4, 216).player1(0x1000, 0x1C00).record();
        s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
        s.add_probe([angle](EnemyScenario& sc, int) {
            if (sc.removal_frame() != 0) return;
            const auto speed = static_cast<std::int8_t>(arcade_byte_read(sc.slot(), SPIN_SPEED));
            const int fraction = arcade_byte_read(sc.slot(), SPIN_DIRECTION) == 1 ? speed : -speed;
            for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
                arcade_word_write(sc.entity(2 + 2 * k), ARM_STATE_ANGLE, static_cast<std::uint16_t>(angle));
                arcade_word_write(sc.entity(2 + 2 * k), ARM_STATE_FRACTION, static_cast<std::uint16_t>(fraction));
            }
        });
        int opened = 0;
        for (int f = 0; f < 1500 && opened == 0; ++f) {
            s.run(1);
            if (arcade_byte_read(s.slot(), ARMS_OPEN) != 0) opened = s.frame();
        }
        ASSERT_GT(opened, 0);
        int regular = 0;  // every type-7 shot before the arms open
        for (const auto& b : s.bullets) {
            if (b.type != 7 || b.frame >= opened) continue;
            EXPECT_EQ(b.direction, angle);
            ++regular;
        }
        if (angle == regular_last)
            EXPECT_GT(regular, 0) << "the closed arms fire at their last angle";
        else
            EXPECT_EQ(regular, 0) << "one step past the window";
    }
    for (const int angle : {opened_last, opened_last + 1}) {
        SCOPED_TRACE(angle);
        EnemyScenario s;
        const auto path = s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00});
        s.place(MIDBOSS, path, 0, 4, 216).player1(0x1000, 0x1C00).record();
        s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
        int opened = 0;
        for (int f = 0; f < 1500 && opened == 0; ++f) {
            s.run(1);
            if (arcade_byte_read(s.slot(), ARMS_OPEN) != 0) opened = s.frame();
        }
        ASSERT_GT(opened, 0);
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k)
            arcade_word_write(s.entity(2 + 2 * k), ARM_STATE_ANGLE, static_cast<std::uint16_t>(angle));
        const std::size_t seen = s.bullets.size();
        for (int f = 0; f < 300 && arcade_byte_read(s.slot(), ARMS_OPEN) != 0; ++f) s.run(1);
        ASSERT_EQ(arcade_byte_read(s.slot(), ARMS_OPEN), 0) << "every arm closes again";
        std::vector<std::uint16_t> directions;
        for (std::size_t i = seen; i < s.bullets.size(); ++i)
            if (s.bullets[i].type == 7) directions.push_back(s.bullets[i].direction);
        if (angle == opened_last) {
            std::vector<std::uint16_t> expected;
            for (int volleys = 8; volleys >= 1; --volleys)
                expected.insert(expected.end(), STAGE1_MIDBOSS_ARMS, static_cast<std::uint8_t>(angle + 4 * volleys));
            EXPECT_EQ(directions, expected) << "eight volleys from every arm, at the angle + 4 x volleys left";
        } else {
            EXPECT_TRUE(directions.empty()) << "one step past the window";
        }
    }
}

// Destroying the mid-boss forces the processing slowdown for 84 frames (90 in the second
// edition).
TEST_F(Stage1Midboss, ItsDestructionForcesTheSlowdown) {
    EnemyScenario s;
    auto run = place(s);
    const int kill = frame_at(216) + 40;
    s.damage(kill, 0, 14000);
    std::map<int, std::uint8_t> timer;
    s.add_probe([&timer](EnemyScenario&, int frame) { timer[frame] = g_slowdown_timer; });
    g_slowdown_timer = 0;
    s.run(kill + 2);
    EXPECT_EQ(timer[kill - 1], 0);
    EXPECT_EQ(timer[kill], edition::ember ? 90 : 84);
    g_slowdown_timer = 0;
}

#if !EMBER_EDITION
// The Ivory Crown edition keeps the body at 512 up to line 230; from 231 the same hit kills.
TEST_F(Stage1Midboss, IvoryCrownNoKillBeforeLine231) {
    for (const int line : {230, 231}) {
        SCOPED_TRACE(line);
        explosions_clear();
        EnemyScenario s;
        auto run = place(s);
        g_ivory_crown_active = 1;
        // The core is open from the 19th frame of each cycle; the kill frame lands in an opening.
        int kill = frame_at(line);
        s.run(kill - 1);
        while (run->core[s.frame()] == 0) s.run(1);
        kill = s.frame() + 1;
        s.damage(kill, 0, 14000).run(1);
        if (static_cast<int>(FIRST_LINE + (kill - 1) / FRAMES_PER_LINE) <= 230) {
            EXPECT_EQ(run->hp[kill], 512);
            EXPECT_EQ(s.removal_frame(), 0);
            EXPECT_EQ(s.entity(0)->flags & 0xFF00, 0xA000);
        } else {
            EXPECT_EQ(s.entity(0)->flags, 0x8080) << "destroyed";
        }
    }
}
#endif

// Off the bottom of the screen after having been on it: removed, signal 0 cleared.
TEST_F(Stage1Midboss, LeavesBelowTheScreen) {
    EnemyScenario s;
    place(s);
    g_layer_b_shift = 0x0000FF00;  // the ground carries it down 0x100 a frame
    s.run(120);
    EXPECT_GT(s.removal_frame(), 0);
    EXPECT_LT(s.positions()[static_cast<std::size_t>(s.removal_frame()) - 2].y, -0x2300);
    EXPECT_EQ(g_enemy_signal_0, 0);
}

// The crater's stamp: 23 columns of 9 cells, from byte 188 (164 in a practice run, a replay or
// the attract demo), 4 bytes a column wrapping within the first 256, 256 a row; every other cell
// of the layer, and the layer's neighbours, untouched. It leaves at line 261 exactly.
TEST_F(Stage1Midboss, CraterStampsInsideTheLayerUntilLine261) {
    enum Mode { plain, practice, replay, demo };
    for (const Mode mode : {plain, practice, replay, demo}) {
        SCOPED_TRACE(static_cast<int>(mode));
        g_simulation_active = mode == practice ? 1 : 0;
        g_replay_mode = mode == replay ? 2 : 0;
        g_attract_demo = mode == demo ? 1 : 0;
        constexpr TileCell SENTINEL = 0xDEADBEEF;
        std::fill(std::begin(g_bg_layer), std::end(g_bg_layer), SENTINEL);
        const std::uint32_t before_text = g_text_layer[TEXT_LAYER_CELLS - 1];
        EnemyScenario s;
        s.place(CRATER, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 250);
        s.run(3);
        EXPECT_EQ(s.entity(0)->y, 0x3800);
        EXPECT_EQ(s.entity(0)->x, 0x1C00);
        const std::size_t first = mode == plain ? 188 : 164;
        std::vector<bool> expected(BG_LAYER_CELLS, false);
        for (std::size_t c = 0; c < 23; ++c)
            for (std::size_t r = 0; r < 9; ++r) expected[((first + 4 * c) % 256 + 256 * r) / 4] = true;
        std::size_t stamped = 0;
        for (std::size_t i = 0; i < BG_LAYER_CELLS; ++i) {
            if (expected[i]) {
                ++stamped;
                EXPECT_EQ(g_bg_layer[i], 0x08000000u) << "cell " << i;
            } else if (g_bg_layer[i] != SENTINEL) {
                ADD_FAILURE() << "cell " << i << " written";
            }
        }
        EXPECT_EQ(stamped, 23u * 9u);
        if (mode == plain) {
            EXPECT_TRUE(expected[0]) << "the columns wrap to the row's start";
        } else {
            EXPECT_TRUE(expected[252 / 4] && !expected[0]) << "the last column ends the row";
        }
        EXPECT_EQ(g_text_layer[TEXT_LAYER_CELLS - 1], before_text);
        g_scroll_line = 260;
        s.run(1);
        EXPECT_EQ(s.removal_frame(), 0);
        g_scroll_line = 261;
        s.run(1);
        EXPECT_EQ(s.removal_frame(), 5);
    }
}

}  // namespace stage1_midboss_test_cases

namespace stage1_midboss_test_cases {

// The core's two volleys of an opening. The first (two volleys left, even) is the singles of the
// fan: 44 directions aim - 86 + 4j in groups of four, of which the six even groups fire, type 3 at
// speed 5, each from the body + (0x1200, 0) + the 432 ring offset of its direction as one 32-bit
// sum. The second (one left, odd) is the aimed burst of seven, type 3 at speed 3 from aim - 12 to
// aim + 12 by 4, from the body + (0x2700, 0), then the five odd groups as type-4 pairs at speed 5
// from the body + (0x2700, 0) + the ring offset (one bullet each in the first loop).
TEST_F(Stage1Midboss, TheCoreFiresTheFanSinglesThenTheAimedBurstAndThePairs) {
    std::map<int, std::uint32_t> body_at;  // before the bench, which runs its probes to its end
    EnemyScenario s;
    const auto path = s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00});
    s.place(MIDBOSS, path, 0, 4, 216).player1(0x1000, 0x1C00).record();
    s.add_pass_probe([&](EnemyScenario& sc, int frame) {
        if (const EnemyEntity* body = sc.removal_frame() == 0 ? sc.entity(0) : nullptr)
            body_at[frame] = static_cast<std::uint32_t>(static_cast<std::uint16_t>(body->y)) << 16 |
                             static_cast<std::uint16_t>(body->x);
        bullets_clear();
    });
    test_support::ShotRecorder shots(s);
    shots.start_at(0);
    std::vector<int> frames;  // frames with core bullets (types 3 and 4)
    for (int f = 0; f < 800 && frames.size() < 2; ++f) {
        s.run(1);
        for (const auto& b : s.bullets)
            if (b.frame == s.frame() && (b.type == 3 || b.type == 4)) {
                frames.push_back(s.frame());
                break;
            }
    }
    ASSERT_EQ(frames.size(), 2u);
    // The aim: from the muzzle straight down the long axis at the player, whose short coordinate
    // is the body's: 128.
    const int aim = 128;
    // The bullet takes the body's pair plus the offset pair half by half; the ring, six times the
    // unit pair of the direction's 64-step entry, joins the muzzle as one long.
    const auto from = [](std::uint32_t body, std::uint32_t offset) { return test_support::offset_from(body, offset); };
    const auto ring = [&](std::uint32_t body, int along, int d) {
        return from(body, test_support::constant(along, 0) + test_support::ring_entry(6, d));
    };
    const std::uint32_t body1 = body_at.at(frames[0]), body2 = body_at.at(frames[1]);
    std::vector<ShotRow> expected;
    for (int j = 0; j < 44; ++j)
        if ((j / 4) % 2 == 0) expected.push_back({frames[0], 3, (aim - 86 + 4 * j) & 0xFF, 5, ring(body1, 0x1200, aim - 86 + 4 * j)});
    for (int i = 0; i < 7; ++i) expected.push_back({frames[1], 3, aim - 12 + 4 * i, 3, from(body2, 0x27000000)});
    for (int j = 0; j < 44; ++j)
        if ((j / 4) % 2 == 1) expected.push_back({frames[1], 4, (aim - 86 + 4 * j) & 0xFF, 5, ring(body2, 0x2700, aim - 86 + 4 * j)});
    // By hand, the first single: 42, entry 44 / 4, 6 x (83, 104) = (0x1F2, 0x270) past (0x1200, 0);
    // the last pair: 42 + 4 x 39 = 198, entry 200 / 4 (fourth quarter, fold 56: (33, 116)),
    // 6 x (33, -116) = (0xC6, -0x2B8) past (0x2700, 0) as one long.
    EXPECT_EQ(expected.front().origin, from(body1, 0x13F20270));
    EXPECT_EQ(expected.back().origin, from(body2, 0x27C6FD48));
    std::vector<ShotRow> seen;
    for (const ShotRow& r : shots.rows(frames[0], frames[1]))
        if (r.type == 3 || r.type == 4) seen.push_back(r);
    SCOPED_TRACE("the core's two volleys");
    EXPECT_TRUE(test_support::same_shots(seen, expected));
}

}  // namespace stage1_midboss_test_cases

namespace stage1_midboss_test_cases {

// The kill values: an arm shot off pays 0x26 beside its hit, the fortress 0x353 beside its hit,
// credited to the side that shot (player 1 here); the arms blown off with it pay nothing more.
// Each kill on a bench of its own, so that no chain joins them.
TEST_F(Stage1Midboss, AShotOffArmPays26AndTheFortress353) {
    struct Case {
        const char* name;
        std::size_t entity;
        int hit, kill;
        std::int16_t damage;
        std::uint32_t value;
    };
    const Case cases[] = {{"arm", 1, frame_at(216) + 18, frame_at(216) + 20, 2000, 0x26},
                          {"fortress", 0, frame_at(216) + 38, frame_at(216) + 40, 14000, 0x353}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p1_chain_state_clear();
        p2_chain_state_clear();
        EnemyScenario s;
        place(s);
        s.damage(c.hit, c.entity, 10).damage(c.kill, c.entity, c.damage);
        s.run(c.kill + 4);
        std::map<int, std::uint32_t> paid;
        for (const auto& sc : s.scores) {
            EXPECT_EQ(sc.credit, 0x10);
            paid[sc.frame] = sc.value;
        }
        ASSERT_NE(paid[c.hit], 0u);
        EXPECT_EQ(s.entity(c.entity)->flags & 0xFF00, 0x8000) << "shot off";
        EXPECT_EQ(paid[c.kill], test_support::bcd_add(paid[c.hit], c.value)) << std::hex << paid[c.kill];
    }
}

}  // namespace stage1_midboss_test_cases

namespace stage1_midboss_test_cases {

// Where the fortress draws on layer 4: the body at its pair less (0x23FF, 0x1A00), the core at
// (long - 0x400, short - 0xC00), each arm at its pair less (0x5FF, 0x400) and its hatch less
// (0x3FF, 0x400) (a pair less an offset is one 32-bit subtraction); found by their size words.
TEST_F(Stage1Midboss, TheBodyCoreArmsAndHatchesAreDrawnAtTheirOffsets) {
    std::multimap<std::uint16_t, std::uint32_t> drawn;  // size word -> position words, last frame
    std::uint32_t body = 0;
    std::vector<std::uint32_t> arms;
    EnemyScenario s;
    const auto pair_of = [](const EnemyEntity* e) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(e->y)) << 16 | static_cast<std::uint16_t>(e->x);
    };
    // Before the bench's own probe, which empties the queues.
    s.add_pass_probe([&](EnemyScenario& sc, int) {
        drawn.clear();
        arms.clear();
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer4);
        for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer4) / SPRITE_ENTRY_BYTES; ++i)
            drawn.insert({e[i].size, static_cast<std::uint32_t>(e[i].position_long) << 16 | e[i].position_short});
        if (sc.removal_frame() != 0 || sc.entity(0) == nullptr) return;
        body = pair_of(sc.entity(0));
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) arms.push_back(pair_of(sc.entity(1 + 2 * k)));
    });
    place(s);
    s.run(40);
    ASSERT_EQ(arms.size(), STAGE1_MIDBOSS_ARMS);
    const auto words = [](std::uint32_t p) { return test_support::sprite_words_at(p); };
    const auto positions = [&](std::uint16_t size) {
        std::multiset<std::uint32_t> out;
        const auto [from, to] = drawn.equal_range(size);
        for (auto it = from; it != to; ++it) out.insert(it->second);
        return out;
    };
    EXPECT_EQ(positions(0x24D0), (std::multiset<std::uint32_t>{words(body - 0x23FF1A00u)}));
    EXPECT_EQ(positions(0x1A60), (std::multiset<std::uint32_t>{words(body - 0x04000C00u)}));
    std::multiset<std::uint32_t> arm_words, hatch_words;
    for (const std::uint32_t a : arms) {
        arm_words.insert(words(a - 0x05FF0400u));
        hatch_words.insert(words(a - 0x03FF0400u));
    }
    EXPECT_EQ(positions(0x0620), arm_words);
    EXPECT_EQ(positions(0x0420), hatch_words);
}

// The core's place is the body's pair less (0x400, 0xC00) in one 32-bit subtraction: with the
// short half below 0xC00 it borrows one from the long half. The fortress placed at short 0x0500
// (its long half 0x4000 + 0xA40 = 0x4A40, a pixel's edge, so that the unit moves the sprite) and
// at 0x1C00 (no borrow); the core's sprite words after its second frame.
TEST_F(Stage1Midboss, PairSumsBorrowIntoWhereTheCoreIsDrawn) {
    const struct {
        std::uint8_t short_high;
        std::uint32_t body, core_words;
    } rows[] = {
        {0x05, 0x4A400500, 0x811883E4},  // 0x4A400500 - 0x04000C00 = 0x463FF900: pixels 0x118, 0x3E4
        {0x1C, 0x4A401C00, 0x81198040},  // 0x4A401C00 - 0x04000C00 = 0x46401000: pixels 0x119, 0x040
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.body);
        std::uint32_t body = 0, core = 0;
        EnemyScenario s;
        s.add_pass_probe([&](EnemyScenario& sc, int) {
            const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer4);
            for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer4) / SPRITE_ENTRY_BYTES; ++i)
                if (e[i].size == 0x1A60) core = static_cast<std::uint32_t>(e[i].position_long) << 16 | e[i].position_short;
            if (sc.removal_frame() == 0 && sc.entity(0) != nullptr)
                body = static_cast<std::uint32_t>(static_cast<std::uint16_t>(sc.entity(0)->y)) << 16 |
                       static_cast<std::uint16_t>(sc.entity(0)->x);
        });
        s.place(MIDBOSS, s.path({0x40, 0x00, r.short_high, 0x00, 0x40, 0x00}), 0, 4, FIRST_LINE)
            .player1(0x1000, 0x1C00)
            .record();
        s.add_pass_probe([](EnemyScenario&, int) { sprite_lists_reset(); });
        s.run(2);
        ASSERT_EQ(body, r.body);
        EXPECT_EQ(core, r.core_words) << std::hex << core;
    }
}

}  // namespace stage1_midboss_test_cases
