// The final boss on the scenario bench, run by the enemy engine through the whole objects task:
// the start's choice of forms and attack table, the single-form entrance, cycle, rage and end,
// the all-forms fight through its three forms, the intake rules (the most damaged part, the
// bomb barrier, the simulation game's gains), the time limits, and the arm guns' tracking.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/input.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/bosses/final_boss_fixture.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/random_tables.hpp"

namespace final_boss_test_cases {

using test_support::EnemyScenario;

constexpr std::size_t CONTROL = 8, ANIMATION = 9, CORE = 12;

struct Bench : final_boss_test::FinalBossBench {
    int mode0_frame = 0;  // the frame in which the entrance mode took its first step
    explicit Bench(std::uint16_t loop = 0, std::uint8_t game_mode = 0, bool ivory = false, bool single_loop = false)
        : FinalBossBench(loop, game_mode, ivory, single_loop) {
        s.add_probe([this](EnemyScenario&, int frame) {
            if (mode0_frame == 0 && (boss_phase_storage.slots[0].word & 0x1FF) == (BOSS_SLOT_STARTED | 0)) {
                if (s.slot() != nullptr) mode0_frame = frame;
            }
        });
    }
    std::uint16_t& time_limit() { return s.slot()->state[2]; }
    std::uint8_t control_byte(std::size_t offset) { return arcade_byte_read(s.entity(CONTROL), offset); }
    std::uint8_t form() { return control_byte(15); }
    static bool mode(std::uint8_t index) { return mode_running(index); }
    static int animation_copies(std::uint8_t index) {
        return static_cast<int>(std::count_if(std::begin(boss_animation_storage.slots), std::end(boss_animation_storage.slots),
                                              [index](const BossSlot& slot) { return slot.word != 0 && (slot.word & 0xFF) == index; }));
    }
    static bool part_shown(std::size_t part) { return (D_00295EA0[part].flags & BOSS_PART_SHOWN) != 0; }
    // Runs until `done` holds (at most `limit` frames); the frame it first held, or 0.
    template <class F>
    int until(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            s.run(1);
            if (done()) return s.frame();
        }
        return 0;
    }
    void to_fight() {
        ASSERT_NE(until([] { return mode(6); }, 800), 0);
    }
    void hit(std::size_t entity, std::int16_t amount) { s.damage(s.frame() + 1, entity, amount); }
    // A score of at least `value` was paid in the last frame.
    bool paid_at_least(std::uint32_t value) {
        return std::any_of(s.scores.begin(), s.scores.end(),
                           [&](const auto& sc) { return sc.frame == s.frame() && sc.value >= value; });
    }
    // Form 1 beaten by damage in the next frame.
    void beat_form(std::size_t entity) {
        set_hp(10);
        hit(entity, 100);
        s.run(1);
    }
};

// ---- The start's choice ----

TEST(FinalBoss, TheStartChoosesTheFormsAndTheAttackTable) {
    using A = Stage5BossAttacks;
    struct Case {
        bool ivory, second_loop, simulation, single_loop;
        bool all_forms;
        A attacks;
    };
    const Case cases[] = {
        {false, false, false, false, false, A::first_loop}, {false, false, false, true, false, A::first_loop},
        {false, false, true, false, true, A::second_loop},  {false, true, false, false, true, A::second_loop},
        {false, true, true, false, true, A::second_loop},   {true, false, false, false, false, A::first_loop},
        {true, false, false, true, true, A::single_loop},   {true, false, true, false, true, A::second_loop},
        {true, false, true, true, true, A::second_loop},    {true, true, false, false, true, A::second_loop},
        {true, true, false, true, true, A::second_loop},    {true, true, true, true, true, A::second_loop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ivory << c.second_loop << c.simulation << c.single_loop);
        const Stage5BossChoice choice = stage5_boss_choice(c.ivory, c.second_loop, c.simulation, c.single_loop);
        EXPECT_EQ(choice.all_forms, c.all_forms);
        EXPECT_EQ(choice.attacks, c.attacks);
    }
}

TEST(FinalBoss, TheStartHandsTheChosenTableToTheSlots) {
    struct Case {
        std::uint16_t loop;
        std::uint8_t game_mode;
        bool ivory, single_loop;
        const BossRoutineTables* table;
        std::uint16_t all_forms;
    };
    std::vector<Case> cases = {{0, 0, false, false, &stage5_boss_fire_loop1_table, 0},
                               {1, 0, false, false, &stage5_boss_fire_table, 1},
                               {0, 2, false, false, &stage5_boss_fire_table, 1}};
    if (!edition::ember) {
        cases.push_back({0, 0, true, true, &single_loop_attacks, 1});
        cases.push_back({0, 0, true, false, &stage5_boss_fire_loop1_table, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << int(c.game_mode) << c.ivory << c.single_loop);
        Bench b(c.loop, c.game_mode, c.ivory, c.single_loop);
        b.s.run(2);
        ASSERT_NE(b.s.slot(), nullptr);
        EXPECT_EQ(boss_attack_table, c.table);
        EXPECT_EQ(g_stage5_boss_all_forms, c.all_forms);
        EXPECT_EQ(g_bullet_limit_raised_3, 1);
        EXPECT_EQ(g_boss_present, 0) << "the start sets no presence bits";
    }
}

TEST(FinalBoss, ItsTablesHaveTheirSizesAndNoEmptyEntryAndTheQuickStateKnowsThem) {
    const std::pair<const BossRoutineTables*, std::size_t> tables[] = {
        {&stage5_boss_move_table, 2 * STAGE5_BOSS_MOVE_PAIRS},   {&stage5_boss_anim_table, 2 * STAGE5_BOSS_ANIM_PAIRS},
        {&stage5_boss_mode_table, 2 * STAGE5_BOSS_MODE_PAIRS},   {&stage5_boss_draw_table, STAGE5_BOSS_DRAW_PARTS},
        {&stage5_boss_fire_loop1_table, 2 * STAGE5_BOSS_FIRE_LOOP1_PAIRS},
        {&stage5_boss_fire_table, 2 * STAGE5_BOSS_FIRE_PAIRS}, {&single_loop_attacks, 2 * STAGE5_BOSS_FIRE_PAIRS},
    };
    for (const auto& [table, size] : tables) {
        EXPECT_EQ(table->routines.size(), size);
        EXPECT_TRUE(std::none_of(table->routines.begin(), table->routines.end(), [](Routine r) { return r == nullptr; }));
        EXPECT_NE(std::find(g_boss_routine_tables.begin(), g_boss_routine_tables.end(), table),
                  g_boss_routine_tables.end());
    }
    // The mix: the first-loop set's pairs, then the full set's from pair 5 on, filled at build
    // time so that a fresh module already has it.
    for (std::size_t i = 0; i < single_loop_attacks.routines.size(); ++i) {
        const Routine expected = i < 2 * STAGE5_BOSS_FIRE_LOOP1_PAIRS ? stage5_boss_fire_loop1_table.routines[i]
                                                                    : stage5_boss_fire_table.routines[i];
        EXPECT_EQ(single_loop_attacks.routines[i], expected) << i;
    }
}

// Ember-mode's twin form addresses entities 16 to 18 by their places in the second pool: the
// boss takes the pool's first 19 entities, and with any of them busy it does not start at all.
TEST(FinalBoss, InEmberModeTheBossOwnsTheSecondPoolsFirst19EntitiesOrDoesNotStart) {
    if (!edition::ember) GTEST_SKIP() << "play-mode's boss owns 16 entities wherever the pool has room";
    {
        Bench b;
        b.s.run(1);
        ASSERT_NE(b.s.slot(), nullptr);
        EXPECT_EQ(b.s.entity(0), enemy_entities_second());
        EXPECT_EQ(b.s.slot()->entity_count, 18);
        EXPECT_EQ(enemy_entities_second()[19].flags, 0);
    }
    {
        Bench b;
        enemy_entities_second()[18].flags = ENTITY_LIVE;
        b.s.run(2);
        EXPECT_EQ(b.s.slot(), nullptr);
        for (std::size_t i = 0; i < ENEMY_ENTITY_SECOND_COUNT; ++i)
            EXPECT_EQ(enemy_entities_second()[i].flags, i == 18 ? ENTITY_LIVE : 0) << i;
        enemy_entities_second()[18].flags = 0;
    }
}

// ---- The single-form fight ----

TEST(FinalBoss, TheSingleFormEntranceShowsTheBarAtFrame352AndFightsAtFrame608) {
    struct Case {
        bool ivory;
        std::int32_t hp;
        std::uint32_t unit;
    };
    std::vector<Case> cases = {{false, 0x69000, 1920}};
    if (!edition::ember) cases.push_back({true, 0x62000, 1792});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ivory);
        Bench b(0, 0, c.ivory);
        int bar = 0, fight = 0;
        b.s.add_probe([&](EnemyScenario&, int frame) {
            if (bar == 0 && g_boss_hp != nullptr) bar = frame;
            if (fight == 0 && (boss_present_b1() & 0x12) == 0x12) fight = frame;
        });
        b.to_fight();
        ASSERT_NE(b.mode0_frame, 0);
        EXPECT_EQ(bar - b.mode0_frame + 1, 352);
        EXPECT_EQ(fight - b.mode0_frame + 1, 608);
        EXPECT_EQ(b.hp(), c.hp);
        EXPECT_EQ(g_boss_hp_unit, c.unit);
        EXPECT_EQ(static_cast<std::uint32_t>(c.hp) / c.unit, 224u);
        EXPECT_EQ(g_boss_present, 0x1701);
        EXPECT_EQ(g_boss_hyper_wait, 1);
        EXPECT_EQ(g_true_last_boss, 0);
        for (const std::size_t e : {0, 1, 2, 3, 4, 5, 6, 13}) EXPECT_EQ(b.s.entity(e)->flags & 0xA001, 0xA001) << e;
    }
}

// The start loads its nine palettes, 16 to 23 and 15, and no other sprite palette; at the
// entrance's end the white fade whitens 16, 17, 18 and 22, leaves the other five as loaded, and
// at one unit a frame (speed code 3) every range has arrived after 32 frames.
TEST(FinalBoss, ItsStartLoadsNinePalettesAndTheEntrancesWhiteFades) {
    using namespace boss_palette_checks;
    Bench b;
    fill_sprite_bank();
    b.s.run(1);
    for (const std::size_t n : {16, 17, 18, 19, 20, 21, 22, 23, 15}) EXPECT_FALSE(untouched(g_palette_bank_b, n)) << n;
    expect_others_untouched(g_palette_bank_b, {16, 17, 18, 19, 20, 21, 22, 23, 15});
    std::array<std::array<ArcadeColor, PALETTE_COLORS>, 5> kept{};
    const std::size_t kept_numbers[5] = {19, 20, 21, 23, 15};
    for (std::size_t i = 0; i < 5; ++i) kept[i] = snapshot(sprite_palette(kept_numbers[i]));
    b.to_fight();
    for (const std::size_t n : {16, 17, 18, 22}) expect_filled(sprite_palette(n), WHITE);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(snapshot(sprite_palette(kept_numbers[i])), kept[i]) << kept_numbers[i];
    EXPECT_EQ(steps_until_done(), 32);
}

// The form-1 explosion's flash: sprite palette 30 at one unit every second step (speed code 4),
// sprite palettes 16 to 22 and background palettes 8, 10, 11, 22, 23 and 29 every third (speed
// code 5). Colour 30 of sprite palette 30, magenta (31, 12, 31), is back after 2 x 18 steps
// (green 31 down to 12 less the skipped 16); of background palette 10, green (12, 31, 12), after
// 3 x 18; every range after 3 x 32.
TEST(FinalBoss, TheFormOneFlashFadesTheBossAndTheGroundBackFromWhite) {
    using namespace boss_palette_checks;
    Bench b;
    b.s.run(1);
    fades_reset();
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage5_boss_flash_palettes_a.data());
    fade_in_and_release();
    for (const std::size_t n : {30, 16, 17, 18, 19, 20, 21, 22}) expect_filled(sprite_palette(n), WHITE);
    for (const std::size_t n : {8, 10, 11, 22, 23, 29}) expect_filled(background_palette(n), WHITE);
    EXPECT_EQ(steps_until_done(), 3 * 32);
}

// The form-2 explosion's flash: sprite palette 30 every second step (speed code 4), the core's
// and the barrier's palettes 23 and 15 and background palettes 8, 10, 11, 22, 23 and 29 every
// fourth (speed code 6). After the boss flash at the end the final flash whitens sprite palette 30
// and background palettes 8, 10, 11, 22 and 23 only: background palette 29, and the boss's sprite
// palettes, keep what they show. Colour 30 of background palette 11, blue (12, 18, 31), is back
// after 4 x 18 steps (red 31 down to 12 less the skipped 16); every range after 4 x 32.
TEST(FinalBoss, TheFormTwoAndFinalFlashesWhitenTheirOwnPalettes) {
    using namespace boss_palette_checks;
    const auto fade_script_start = [](std::uint16_t* script) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(script);
        fade_in_and_release();
    };
    Bench b;
    b.s.run(1);
    const auto kept16 = snapshot(sprite_palette(16));
    fades_reset();
    fade_script_start(stage5_boss_flash_palettes_b.data());
    for (const std::size_t n : {30, 23, 15}) expect_filled(sprite_palette(n), WHITE);
    for (const std::size_t n : {8, 10, 11, 22, 23, 29}) expect_filled(background_palette(n), WHITE);
    EXPECT_EQ(snapshot(sprite_palette(16)), kept16) << "palette 16 not in the flash";
    EXPECT_EQ(steps_until_done(), 4 * 32);

    constexpr ArcadeColor KEPT = 0x1234;
    std::fill_n(background_palette(29), PALETTE_COLORS, KEPT);
    const auto kept23 = snapshot(sprite_palette(23));
    fade_script_start(stage5_boss_flash_palettes_c.data());
    expect_filled(sprite_palette(30), WHITE);
    for (const std::size_t n : {8, 10, 11, 22, 23}) expect_filled(background_palette(n), WHITE);
    EXPECT_EQ(snapshot(sprite_palette(23)), kept23) << "palette 23 not in the final flash";
    EXPECT_EQ(steps_until_done(), 4 * 32);
    expect_filled(background_palette(29), KEPT);
}

TEST(FinalBoss, FormOneCyclesItsFourModesAndEachCycleAddsATrackingCopy) {
    Bench b;
    std::vector<std::pair<int, int>> modes;  // (mode, first frame)
    b.s.add_probe([&](EnemyScenario&, int frame) {
        for (const int m : {6, 7, 8, 9})
            if (Bench::mode(static_cast<std::uint8_t>(m)) && (modes.empty() || modes.back().first != m))
                modes.push_back({m, frame});
    });
    b.to_fight();
    EXPECT_EQ(Bench::animation_copies(2), 1);
    b.s.run(4000);
    ASSERT_GE(modes.size(), 6u);
    const int order[] = {6, 7, 8, 9, 6, 7};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(modes[i].first, order[i]) << i;
    // Mode 6 starts the aimed arm guns at once: a delay of 32, then seven cycles of three volleys
    // 5 frames apart, the cycles 65 frames apart. Mode 7 waits 96 frames, then the mouth: a
    // delay of 112 and 140 steps 4 frames apart. A successor that the framework puts into an
    // earlier phase slot takes its first step one frame later.
    EXPECT_NEAR(modes[1].second - modes[0].second, 1 + 32 + 6 * (10 + 65) + 10 + 1, 2);
    EXPECT_NEAR(modes[2].second - modes[1].second, 96 + 1 + 112 + 139 * 4 + 1, 2);
    // Mode 9 waits 96 frames, then the horns (a start frame, a delay of 34, volleys of 30, 45,
    // 60 and 60 shot frames with pauses of 36 between), then 64 more. Ember-mode's first-loop
    // horn keeps its table's delay of 32 and pauses of 32.
    const int delay = edition::ember ? 32 : 34, pause = edition::ember ? 32 : 36;
    EXPECT_NEAR(modes[4].second - modes[3].second,
                96 + (1 + delay + 30 + pause + 45 + pause + 60 + pause + 60) + 64, 2);
    EXPECT_EQ(Bench::animation_copies(2), 2);
}

TEST(FinalBoss, WithBulletsBlockedTheAttackWaitsStandStill) {
    int spans[2] = {};
    for (const bool blocked : {false, true}) {
        Bench b;
        b.to_fight();
        ASSERT_NE(b.until([] { return Bench::mode(7); }, 700), 0);
        const int start = b.s.frame();
        if (blocked) {
            g_bullets_blocked = 1;
            b.s.run(50);
            g_bullets_blocked = 0;
        }
        const int next = b.until([] { return Bench::mode(8); }, 1200);
        ASSERT_NE(next, 0);
        spans[blocked] = next - start;
    }
    EXPECT_EQ(spans[1], spans[0] + 50);
}

TEST(FinalBoss, TheRageComesBelowItsThresholdWhereTheFightHasOne) {
    struct Case {
        std::uint16_t loop;
        bool ivory, single_loop;
        std::int32_t threshold;  // 0: no rage
    };
    std::vector<Case> cases = {{0, false, false, 0x2A000}, {1, false, false, 0}};
    if (!edition::ember) {
        cases.push_back({0, true, false, 0x23000});
        cases.push_back({0, true, true, 0x23000});
        cases.push_back({1, true, false, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << c.ivory << c.single_loop);
        Bench b(c.loop, 0, c.ivory, c.single_loop);
        b.to_fight();
        const std::int32_t edge = c.threshold != 0 ? c.threshold : 0x2A000;
        b.set_hp(edge + 50);
        b.hit(0, 50);
        b.s.run(2);
        EXPECT_FALSE(Bench::mode(14)) << "exactly at the threshold is no rage";
        b.hit(0, 1);
        b.s.run(2);
        if (c.threshold == 0) {
            EXPECT_FALSE(Bench::mode(14));
            EXPECT_EQ(b.control_byte(13), 0);
            continue;
        }
        EXPECT_TRUE(Bench::mode(14));
        EXPECT_FALSE(Bench::mode(6) || Bench::mode(7));
        EXPECT_EQ(b.control_byte(13), 1);
        EXPECT_EQ(arcade_word_read(b.s.entity(CONTROL), 8), 1) << "shield on";
        // The shield goes off when the rage attack starts, 64 frames on.
        const int off = b.until([&] { return arcade_word_read(b.s.entity(CONTROL), 8) == 0; }, 100);
        EXPECT_NE(off, 0);
    }
}

TEST(FinalBoss, ASingleFormKillPaysTheBonusAndEndsInWrecksAndTheStageClear) {
    Bench b;
    b.to_fight();
    b.beat_form(13);
    const int defeat = b.s.frame();
    EXPECT_EQ(g_boss_score, 0x70000u);
    EXPECT_EQ(boss_present_b1() & 0xC0, 0xC0);
    EXPECT_TRUE(Bench::mode(1));
    EXPECT_EQ(b.s.entity(0)->flags, 0x8000);
    EXPECT_EQ(Bench::animation_copies(2), 0);
    const int afterglow = b.until([] { return Bench::mode(20); }, 300);
    ASSERT_NE(afterglow, 0);
    EXPECT_EQ(afterglow - defeat + 1, 192) << "the defeat frame is the explosion's first";
    EXPECT_GT(std::count_if(std::begin(g_wrecks), std::end(g_wrecks),
                            [](const Wreck& w) { return w.flags != 0; }),
              0);
    EXPECT_EQ(g_stage5_boss_all_forms, 0);
    const int end = b.until([&] { return b.s.removal_frame() != 0; }, 300);
    ASSERT_NE(end, 0);
    EXPECT_EQ(end - afterglow, 128);
    EXPECT_EQ(boss_present_b1() & 0x18, 0x08) << "the stage clear has begun";
}

// ---- Intake rules ----

TEST(FinalBoss, OfThreePartsHitInOneFrameOnlyTheLargestDamageCounts) {
    Bench b;
    b.to_fight();
    const std::int32_t before = b.hp();
    b.s.damage(b.s.frame() + 1, 0, 100).damage(b.s.frame() + 1, 3, 700).damage(b.s.frame() + 1, 13, 300);
    b.s.run(1);
    EXPECT_EQ(before - b.hp(), 700);
    for (const std::size_t e : {0, 3, 13}) EXPECT_EQ(b.s.entity(e)->hp, 0x7FFF);
    EXPECT_EQ(arcade_word_read(b.s.entity(CONTROL), 10), 0x10) << "credit word";
    // The weak point alone, the fight's first hit: its damage and no more.
    Bench first;
    first.to_fight();
    const std::int32_t fresh = first.hp();
    first.hit(13, 500);
    first.s.run(1);
    EXPECT_EQ(fresh - first.hp(), 500) << "the weak point's first hit";
}

TEST(FinalBoss, ASimulationGameHealsFormOneUpToItsCapButNeverLowersIt) {
    struct Case {
        bool ivory, single_loop;
        std::int32_t start, expected;
    };
    std::vector<Case> cases = {{false, false, 0x3E000, 0x3E100}, {false, false, 0x3EF80, 0x3F000}};
    // The Ivory Crown single-loop form 1 starts above the cap: a gain must leave it where it is.
    if (!edition::ember) cases.push_back({true, true, 0x62000, 0x62000});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start);
        Bench b(0, 2, c.ivory, c.single_loop);
        b.to_fight();
        if (c.single_loop) {
            EXPECT_EQ(b.hp(), 0x62000);
        }
        b.set_hp(c.start);
        b.hit(6, -0x100);  // an accumulator above 0x7FFF
        b.s.run(1);
        EXPECT_EQ(b.hp(), c.expected);
    }
    // The gain comes alike from the body, guns 1, 2, 3 and 6 and the weak point.
    Bench b(0, 2);
    b.to_fight();
    for (const std::size_t part : {0, 1, 2, 3, 6, 13}) {
        b.set_hp(0x3E000);
        b.hit(part, -0x100);
        b.s.run(1);
        EXPECT_EQ(b.hp(), 0x3E100) << "part " << part;
    }
}

// Ember-mode reads the gain over all eight accumulators; play-mode leaves out the guns of
// entities 4 and 5, whose accumulator above 0x7FFF then counts as damage.
TEST(FinalBoss, AFormOneGainComesFromEveryGunInEmberMode) {
    for (const std::size_t gun : {4, 5}) {
        SCOPED_TRACE(gun);
        Bench b(0, 2);
        b.to_fight();
        b.set_hp(0x3E000);
        b.hit(gun, -0x100);
        b.s.run(1);
        if (edition::ember) {
            EXPECT_EQ(b.hp(), 0x3E100);
        } else {
            EXPECT_LT(b.hp(), 0x3E000);
        }
    }
}

// Forms 2 and 3 reached quickly: form 1 and form 2 beaten by damage.
struct AllForms : Bench {
    explicit AllForms(bool ivory = false) : Bench(1, 0, ivory) {}
    void to_form2() {
        to_fight();
        beat_form(0);
        ASSERT_NE(until([&] { return form() == 1; }, 400), 0);
        ASSERT_NE(until([] { return Bench::mode(10); }, 400), 0);
    }
    void to_form3() {
        to_form2();
        beat_form(10);
        ASSERT_NE(until([&] { return form() == 2; }, 400), 0);
        ASSERT_NE(until([] { return Bench::mode(edition::ember ? 21 : 15); }, 400), 0);
    }
};

TEST(FinalBoss, AllFormsFightGoesThroughItsThreeFormsAndEndsTheStage) {
    AllForms b;
    std::uint16_t present_before_form3 = 0;
    b.s.add_probe([&](EnemyScenario&, int) {
        if (b.s.slot() != nullptr && b.form() < 2) present_before_form3 |= g_boss_present;
    });
    b.to_fight();
    EXPECT_EQ(g_true_last_boss, 1);
    EXPECT_EQ(g_boss_hp, nullptr);
    b.beat_form(0);
    EXPECT_EQ(g_boss_score, 0u);
    EXPECT_TRUE(b.paid_at_least(0x70000));
    EXPECT_TRUE(Bench::mode(1));
    EXPECT_EQ(b.time_limit(), 25200);
    ASSERT_NE(b.until([&] { return b.form() == 1; }, 400), 0);
    EXPECT_EQ(b.hp(), 0x23000);
    EXPECT_EQ(g_true_last_boss, 1);
    EXPECT_TRUE(Bench::part_shown(11) && !Bench::part_shown(0));
    ASSERT_NE(b.until([] { return Bench::mode(10); }, 400), 0);
    EXPECT_EQ(b.s.entity(10)->flags & 0xA001, 0xA001);

    b.beat_form(11);
    EXPECT_TRUE(b.paid_at_least(0x80000));
    EXPECT_TRUE(Bench::mode(3));
    EXPECT_EQ(g_boss_score, 0u);
    ASSERT_NE(b.until([&] { return b.form() == 2; }, 400), 0);
    EXPECT_EQ(present_before_form3, 0) << "no presence bits before form 3";
    EXPECT_EQ(g_true_last_boss, -1);
    EXPECT_EQ(b.hp(), 0x4D000);
    EXPECT_EQ(g_boss_hp_unit, 1408u);
    EXPECT_EQ(g_boss_present, 0x1701);
    EXPECT_EQ(g_bullets_clear_request, 1);

    std::vector<int> modes;
    // Ember-mode's twins cycle stinger, attack C, attack B.
    const int first = edition::ember ? 21 : 15, second = edition::ember ? 23 : 17, third = edition::ember ? 22 : 16;
    b.s.add_probe([&](EnemyScenario&, int) {
        for (const int m : {first, second, third})
            if (Bench::mode(static_cast<std::uint8_t>(m)) && (modes.empty() || modes.back() != m)) modes.push_back(m);
    });
    b.s.run(2400);
    ASSERT_GE(modes.size(), 4u);
    EXPECT_EQ(std::vector<int>(modes.begin(), modes.begin() + 4), (std::vector<int>{first, second, third, first}));

    b.beat_form(12);
    EXPECT_EQ(g_boss_score, 0x100000u);
    EXPECT_EQ(boss_present_b1() & 0xC0, 0xC0);
    EXPECT_TRUE(Bench::mode(5));
    ASSERT_NE(b.until([&] { return b.s.removal_frame() != 0; }, 2000), 0);
}

TEST(FinalBoss, FormTwoWaitsStillThenRisesToSpeedEightAndSlowsToFourBeforeItWanders) {
    AllForms b;
    b.to_fight();
    b.beat_form(0);
    ASSERT_NE(b.until([&] { return b.form() == 1; }, 400), 0);
    const std::int16_t y = b.s.entity(0)->y;
    EXPECT_EQ(b.s.entity(10)->flags, 0xA001) << "hittable from the change on";
    b.s.run(60);
    EXPECT_EQ(b.s.entity(0)->y, y);
    EXPECT_FALSE(Bench::part_shown(10)) << "the wings come with the end of the wait";
    int top = 0;
    const int wander = b.until([&] {
        top = std::max<int>(top, arcade_byte_read(b.s.entity(0), ENTITY_SPEED));
        return D_00295E50.current == 2;
    }, 400);
    ASSERT_NE(wander, 0);
    EXPECT_TRUE(Bench::part_shown(10) && Bench::part_shown(14));
    EXPECT_EQ(top, 8);
    EXPECT_EQ(arcade_byte_read(b.s.entity(0), ENTITY_SPEED), 4);
    EXPECT_GT(b.s.entity(0)->y, y) << "it rose";
}

TEST(FinalBoss, TheIvoryCrownFormTwoStartsAboveTheGainCapAndAGainKeepsIt) {
    if (edition::ember) GTEST_SKIP() << "no Ivory Crown edition here";
    AllForms b(true);
    b.to_form2();
    EXPECT_EQ(g_true_last_boss, 2);
    EXPECT_EQ(b.hp(), 0x2BC00);
    g_game_mode = 2;
    b.hit(10, -0x100);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 0x2BC00);
    b.set_hp(0x29F80);
    b.hit(11, -0x100);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 0x2A000);
}

TEST(FinalBoss, ARunRestoredFromItsSnapshotEndsTheSame) {
    AllForms b;
    b.to_fight();
    b.beat_form(0);
    b.s.run(100);
    const EnemyScenario::Mark mark = b.s.mark();
    b.s.run(400);
    ASSERT_EQ(b.form(), 1);
    const std::uint64_t first = EnemyScenario::digest();
    // The choice of forms is part of the snapshot: the explosion must lead to form 2 again.
    g_stage5_boss_all_forms = 0;
    ASSERT_TRUE(b.s.back_to(mark));
    b.s.run(400);
    EXPECT_EQ(b.form(), 1);
    EXPECT_EQ(EnemyScenario::digest(), first);
}

TEST(FinalBoss, AFormOneTimeOutLeadsToFormTwoWithoutScore) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's final boss has no time-out";
    AllForms b;
    b.to_fight();
    b.time_limit() = 2;
    b.s.run(2);
    EXPECT_TRUE(Bench::mode(1));
    EXPECT_EQ(arcade_word_read(b.s.entity(CONTROL), 10), 0) << "credit cleared";
    EXPECT_EQ(g_boss_score, 0u);
    EXPECT_FALSE(b.paid_at_least(1));
    ASSERT_NE(b.until([&] { return b.form() == 1; }, 400), 0);
    EXPECT_EQ(b.time_limit(), 25200);
}

// Ember-mode's forms never time out: the word is only compared with 0, and a fight left alone
// keeps its form and its 25200 whatever the time.
TEST(FinalBoss, NoFormTimesOutInEmberMode) {
    if (!edition::ember) GTEST_SKIP() << "play-mode's forms time out";
    for (const bool all_forms : {false, true}) {
        SCOPED_TRACE(all_forms);
        Bench b(all_forms ? 1 : 0);
        b.to_fight();
        const std::uint16_t limit = b.time_limit();
        b.s.run(26000);
        EXPECT_EQ(b.time_limit(), limit);
        EXPECT_EQ(b.form(), 0);
        EXPECT_FALSE(Bench::mode(1));
        if (!all_forms) continue;
        b.beat_form(0);
        ASSERT_NE(b.until([&] { return b.form() == 1; }, 400), 0);
        ASSERT_EQ(b.time_limit(), 25200);
        b.s.run(26000);
        EXPECT_EQ(b.time_limit(), 25200);
        EXPECT_EQ(b.form(), 1);
        EXPECT_FALSE(Bench::mode(3));
    }
}

TEST(FinalBoss, EachFormHas25200Frames) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's final boss has no time-out";
    Bench b;
    b.s.run(1);
    ASSERT_NE(b.s.slot(), nullptr);
    const std::uint16_t at_first_frame = b.time_limit();
    const int first = b.s.frame();
    const int defeat = b.until([] { return Bench::mode(1); }, 26000);
    ASSERT_NE(defeat, 0);
    EXPECT_EQ(defeat - first + (25200 - at_first_frame), 25200);
    EXPECT_EQ(g_boss_score, 0u);
}

TEST(FinalBoss, FormThreeKilledEndsItsIntakeThereAndTheFinalExplosionRuns) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's form 3 is the twins (final_boss_twin_test.cpp)";
    AllForms b;
    b.to_form3();
    ASSERT_EQ(b.control_byte(17), 0);
    // From a point above the rage threshold only a kill in the same frame as the rage test
    // shows whether the intake stopped at the kill.
    b.beat_form(12);
    EXPECT_TRUE(Bench::mode(5));
    EXPECT_FALSE(Bench::mode(19));
    EXPECT_EQ(b.control_byte(17), 0);
    EXPECT_EQ(b.s.entity(CORE)->flags, 0x8000);
}

TEST(FinalBoss, FormThreeRagesBelowItsThresholdWithAllBulletLimitsRaised) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's form 3 is the twins (final_boss_twin_test.cpp)";
    AllForms b;
    b.to_form3();
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = 0;
    g_bullets_clear_request = 0;
    b.set_hp(0x23000 + 20);
    b.hit(CORE, 20);
    b.s.run(1);
    EXPECT_FALSE(Bench::mode(19)) << "exactly at the threshold is no rage";
    b.hit(CORE, 1);
    b.s.run(1);
    EXPECT_TRUE(Bench::mode(19));
    EXPECT_FALSE(Bench::mode(15) || Bench::mode(16) || Bench::mode(17));
    EXPECT_EQ(D_00295E50.current, 11);
    EXPECT_EQ(b.control_byte(17), 1);
    EXPECT_EQ(g_bullet_limit_raised_1 + g_bullet_limit_raised_2 + g_bullet_limit_raised_3, 3);
    EXPECT_EQ(g_bullets_clear_request, 1);
    EXPECT_EQ(arcade_word_read(b.s.entity(CONTROL), 8), 1) << "shield on";
    const int rage = b.s.frame();
    const int off = b.until([&] { return arcade_word_read(b.s.entity(CONTROL), 8) == 0; }, 200);
    ASSERT_NE(off, 0);
    EXPECT_EQ(off - rage + 1, 96) << "the rage's first frame counts";
}

// The final explosion's slow fade (speed code 20: one unit every 18 steps) takes the core's and the
// bomb barrier's palettes toward their own colours, those they were loaded with at the start: 23
// and 15 keep them through the 576 steps a full fade would take, while the palette the boss flash
// draws with (14) turns white.
TEST(FinalBoss, TheFinalExplosionsFadeKeepsTheCoreAndBarrierColours) {
    using namespace boss_palette_checks;
    AllForms b;
    b.s.run(1);
    const auto core = snapshot(sprite_palette(23)), barrier = snapshot(sprite_palette(15));
    b.to_form3();
    b.beat_form(12);
    ASSERT_TRUE(Bench::mode(5));
    expect_filled(sprite_palette(14), WHITE);
    for (int step = 0; step < 18 * 32; ++step) fades_update();
    // A form flash before may have whitened one and faded it back, which leaves a level 16 at 17.
    const auto own = [](const auto& now, const auto& loaded) { return now == loaded || now == faded_from_white(loaded); };
    EXPECT_TRUE(own(snapshot(sprite_palette(23)), core));
    EXPECT_TRUE(own(snapshot(sprite_palette(15)), barrier));
}

#if !EMBER_EDITION
// The Ivory Crown edition ends form 2 and the boss with its burst of 39 explosions, spawned 0x1400
// ahead of the body along the long axis, level with it on the short axis. The modes run before the
// movement, so the burst starts where the body stood after the frame before.
struct BurstWatch {
    struct Burst {
        int frame;
        std::uint32_t body_before;  // long << 16 | short
        std::vector<std::uint32_t> at;
    };
    std::vector<Burst> bursts;
    std::uint32_t body_after_last_frame = 0;

    explicit BurstWatch(EnemyScenario& s) {
        s.add_pass_probe([this](EnemyScenario&, int frame) {
            std::vector<std::uint32_t> fresh;
            for (const Explosion& x : g_explosion_pool.records)
                if (x.kind != 0 && (x.kind & 0x4000) == 0)
                    fresh.push_back(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x.y)) << 16 |
                                    static_cast<std::uint16_t>(x.x));
            if (fresh.size() == 39) bursts.push_back({frame, body_after_last_frame, fresh});
        });
        s.add_probe([this](EnemyScenario& sc, int) {
            if (sc.slot() != nullptr)
                body_after_last_frame = static_cast<std::uint32_t>(static_cast<std::uint16_t>(sc.entity(0)->y)) << 16 |
                                        static_cast<std::uint16_t>(sc.entity(0)->x);
        });
    }
    static void expect_at_burst_point(const Burst& b) {
        const auto long_at = static_cast<std::uint16_t>((b.body_before >> 16) + 0x1400);
        const auto short_at = static_cast<std::uint16_t>(b.body_before);
        for (const std::uint32_t at : b.at) {
            EXPECT_EQ(at >> 16, long_at) << "frame " << b.frame;
            EXPECT_EQ(at & 0xFFFF, short_at) << "frame " << b.frame;
        }
    }
};

TEST(FinalBoss, TheIvoryCrownBurstsLandAheadOfTheBodyAtTheEndOfFormTwoAndOfTheBoss) {
    AllForms b(true);
    BurstWatch watch(b.s);
    b.to_form2();
    b.beat_form(10);
    ASSERT_NE(b.until([&] { return b.form() == 2; }, 400), 0);
    ASSERT_EQ(watch.bursts.size(), 1u) << "the form-2 explosion ends in the burst";
    // The body's two axes differ, so a burst given them the other way round lands elsewhere.
    EXPECT_NE(watch.bursts[0].body_before >> 16, watch.bursts[0].body_before & 0xFFFF);
    BurstWatch::expect_at_burst_point(watch.bursts[0]);

    ASSERT_NE(b.until([] { return Bench::mode(15); }, 400), 0);
    b.beat_form(12);
    ASSERT_NE(b.until([&] { return b.s.removal_frame() != 0; }, 3000), 0);
    ASSERT_EQ(watch.bursts.size(), 2u) << "the final explosion ends in the burst";
    BurstWatch::expect_at_burst_point(watch.bursts[1]);
}
#endif

TEST(FinalBoss, ABombHitOnFormThreeRaisesTheBarrierFor40FramesAfterTheLastOne) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's form 3 is the twins (final_boss_twin_test.cpp)";
    AllForms b;
    b.to_form3();
    const std::int32_t before = b.hp();
    g_bomb_entities[0] = 0x8000;
    for (int i = 0; i < 3; ++i) {
        b.hit(CORE, 500);
        b.s.run(2);
    }
    g_bomb_entities[0] = 0;
    EXPECT_EQ(b.hp(), before);
    EXPECT_TRUE(Bench::part_shown(18));
    EXPECT_EQ(b.s.entity(CORE)->hit_right, 0x800);
    EXPECT_EQ(b.s.entity(CORE)->hit_left, 0x800);
    // The last barrier hit set the timer to 40 two frames ago, and each frame counts it down:
    // the barrier shows until it has run out, the wide box stays through that frame.
    b.s.run(37);
    EXPECT_TRUE(Bench::part_shown(18));
    b.s.run(1);
    EXPECT_FALSE(Bench::part_shown(18));
    EXPECT_EQ(b.s.entity(CORE)->hit_right, 0x800);
    b.s.run(1);
    EXPECT_EQ(b.s.entity(CORE)->hit_right, 0x500);
    EXPECT_EQ(b.s.entity(CORE)->hit_left, 0x500);
    b.hit(CORE, 500);
    b.s.run(1);
    EXPECT_EQ(before - b.hp(), 500);
}

// ---- Drawing and tracking ----

TEST(FinalBoss, TheSwayingPartsCarryTheirHitBoxes) {
    Bench b;
    b.to_fight();
    std::vector<std::int16_t> forward;
    for (int i = 0; i < 40; ++i) {
        b.s.run(1);
        const EnemyEntity& body = *b.s.entity(0);
        const EnemyEntity& weak = *b.s.entity(13);
        EXPECT_EQ(body.hit_up + body.hit_down, 0x3600);
        EXPECT_EQ(body.hit_up - weak.hit_up, 0x3600);
        const EnemyEntity& gun = *b.s.entity(4);
        EXPECT_EQ(gun.hit_up + gun.hit_down, 0x1000);
        forward.push_back(body.hit_up);
    }
    EXPECT_GT(*std::max_element(forward.begin(), forward.end()), *std::min_element(forward.begin(), forward.end()));
}

// The palettes of the sprites queued on layer 2 in the last frame whose size word is `size`.
std::vector<int> layer2_palettes(std::uint16_t size) {
    std::vector<int> palettes;
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer2);
    for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer2) / SPRITE_ENTRY_BYTES; ++i) {
        if (arcade_word_read(&e[i], 8) != size) continue;
        const std::uint16_t attribute = arcade_word_read(&e[i], 10);
        palettes.push_back((attribute | attribute >> 8) & 0x1F);
    }
    return palettes;
}

// The six arm guns draw with their own palette word (22), so neither the hit flash nor the
// warning palette of the other form-1 parts reaches them; the chest shows both.
TEST(FinalBoss, TheArmGunsKeepTheirOwnPaletteThroughFlashAndWarning) {
    constexpr std::uint16_t GUN_SIZE = 0x0E50, CHEST_SIZE = 0x2120;
    const std::vector<int> guns_22(6, 22);
    Bench b;
    b.to_fight();
    b.s.run(1);
    EXPECT_EQ(layer2_palettes(GUN_SIZE), guns_22);
    EXPECT_EQ(layer2_palettes(CHEST_SIZE), std::vector<int>{17});
    b.hit(0, 1);
    b.s.run(1);
    EXPECT_EQ(layer2_palettes(CHEST_SIZE), std::vector<int>{31}) << "the hit flash";
    EXPECT_EQ(layer2_palettes(GUN_SIZE), guns_22);
    b.set_hp(0x14000);
    do {
        b.s.run(1);
    } while (g_damage_blink_counter != 0);
    ASSERT_EQ(layer2_palettes(CHEST_SIZE), std::vector<int>{25}) << "the warning";
    EXPECT_EQ(layer2_palettes(GUN_SIZE), guns_22);
}

// The tracking alone, on an enemy of our own: every free gun turns one step toward the target
// and flips the boss's target-player bit once.
TEST(FinalBoss, TheTrackingTurnsEachFreeGunAndSwitchesTheTargetOncePerGun) {
    for (const bool one_held : {false, true}) {
        SCOPED_TRACE(one_held);
        EnemySlot slot{};
        EnemyEntity entities[STAGE5_BOSS_ENTITIES]{};
        BossSlot anim{};
        for (std::size_t g = 1; g <= 6; ++g) {
            entities[g].y = 0x6000;
            entities[g].x = static_cast<std::int16_t>(0x1000 + 0x200 * g);
            arcade_byte_write(&entities[g], 26, 32);
        }
        if (one_held) entities[3].layer[0] = entities[3].layer[1] = 1;
        const std::uint16_t saved[3] = {g_player1[0], g_player1[1], g_player1[2]};
        const std::uint16_t saved2 = g_player2[0];
        g_player1[0] = PLAYER_IN_PLAY;
        g_player1[1] = 0x1000;
        g_player1[2] = 0x6000;
        g_player2[0] = 0;
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        reg_a6 = reinterpret_cast<std::uint8_t*>(entities);
        reg_a4 = reinterpret_cast<std::uint8_t*>(&anim);
        stage5_boss_arm_guns_track_start();
        stage5_boss_arm_guns_track();
        EXPECT_EQ(arcade_byte_read(&entities[1], 26), 32) << "every second frame";
        stage5_boss_arm_guns_track();
        g_player1[0] = saved[0];
        g_player1[1] = saved[1];
        g_player1[2] = saved[2];
        g_player2[0] = saved2;
        EXPECT_EQ(arcade_word_read(&entities[ANIMATION], 20), 0x1000);
        EXPECT_EQ(arcade_word_read(&entities[ANIMATION], 22), 0x6000);
        EXPECT_EQ(arcade_byte_read(&slot, SLOT_TARGET), one_held ? 1 : 0) << "six flips or five";
        int turned = 0;
        for (std::size_t g = 1; g <= 6; ++g)
            if (arcade_byte_read(&entities[g], 26) != 32) ++turned;
        EXPECT_EQ(turned, one_held ? 5 : 6);
        EXPECT_EQ(arcade_byte_read(&entities[3], 26) == 32, one_held);
    }
}


// Every palette a flash or the entrance's fade whitens is back at its darkest colour (colour 0,
// black: 30 unit moves from white, 16 skipped) after exactly 30 ticks of its range's speed code:
// 3 a tick every frame, 4 every second, 5 every third, 6 every fourth.
TEST(FinalBoss, EachFlashedPaletteDarkensBackAtItsRangesSpeed) {
    using namespace boss_palette_checks;
    struct Range {
        bool background;
        std::size_t number;
        int speed_code;
    };
    struct Script {
        const char* name;
        std::uint16_t* words;
        std::vector<Range> ranges;
    };
    const auto ground = [](int speed_code, std::initializer_list<std::size_t> numbers) {
        std::vector<Range> out;
        for (const std::size_t n : numbers) out.push_back({true, n, speed_code});
        return out;
    };
    std::vector<Script> scripts = {
        {"entrance", stage5_boss_fade_palettes_b.data(), {{false, 16, 3}, {false, 17, 3}, {false, 18, 3}, {false, 22, 3}}},
        {"form-1 explosion", stage5_boss_flash_palettes_a.data(), {{false, 30, 4}}},
        {"form-2 explosion", stage5_boss_flash_palettes_b.data(), {{false, 30, 4}, {false, 23, 6}, {false, 15, 6}}},
        {"final", stage5_boss_flash_palettes_c.data(), {{false, 30, 4}}},
    };
    for (std::size_t n = 16; n <= 22; ++n) scripts[1].ranges.push_back({false, n, 5});
    for (const Range& r : ground(5, {8, 10, 11, 22, 23, 29})) scripts[1].ranges.push_back(r);
    for (const Range& r : ground(6, {8, 10, 11, 22, 23, 29})) scripts[2].ranges.push_back(r);
    for (const Range& r : ground(6, {8, 10, 11, 22, 23})) scripts[3].ranges.push_back(r);
    Bench b;
    b.s.run(1);
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        fades_reset();
        reg_a0 = reinterpret_cast<std::uint8_t*>(script.words);
        fade_in_and_release();
        std::vector<int> dark(script.ranges.size(), -1);
        for (int step = 0; step <= 130; ++step) {
            for (std::size_t i = 0; i < script.ranges.size(); ++i) {
                const Range& r = script.ranges[i];
                const ArcadeColor* colours = r.background ? background_palette(r.number) : sprite_palette(r.number);
                if (dark[i] < 0 && colours[0] == 0) dark[i] = step;
            }
            fades_update();
        }
        for (std::size_t i = 0; i < script.ranges.size(); ++i)
            EXPECT_EQ(dark[i], 30 * (script.ranges[i].speed_code - 2))
                << (script.ranges[i].background ? "background " : "sprite ") << script.ranges[i].number;
    }
}

// A blow that would destroy form 1 while nobody is in play leaves it 512 hit points and the fight
// goes on; with a player back a hit of 512 leaves it alive at 0, and one more point destroys it.
TEST(FinalBoss, WithNobodyInPlayALethalHitLeavesTheForm512HitPoints) {
    AllForms b;
    b.to_fight();
    b.s.player1_out();
    b.set_hp(10);
    b.hit(0, 100);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 512);
    EXPECT_FALSE(Bench::mode(1)) << "no explosion";
    b.s.player1(0x1000, 0x1C00);
    b.hit(0, 512);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 0);
    EXPECT_FALSE(Bench::mode(1));
    b.hit(0, 1);
    b.s.run(1);
    EXPECT_TRUE(Bench::mode(1)) << "the form-1 explosion";
}

// The random blasts of the form-1 explosion take their kinds from 13, 133, 9, 5, 132, 12, 10, 4
// by the low three bits of their second draw: one blast of each, its cursor set before each frame
// so that the draw picks it.
TEST(FinalBoss, TheFormOneExplosionsRandomBlastsTakeEveryKindOfTheirTable) {
    constexpr int KINDS[8] = {13, 133, 9, 5, 132, 12, 10, 4};
    // For each kind the first cursor whose second unsigned draw has those low three bits: the
    // draws at 5 (192), 3 (233), 13 (66), 21 (115), 7 (124), 4 (37), 2 (118) and 6 (135).
    constexpr std::uint16_t cursors[8] = {3, 1, 11, 19, 5, 2, 0, 4};
    Bench b;
    b.to_fight();
    std::vector<int> kinds;
    b.s.add_probe([&](EnemyScenario&, int) {
        rng_cursor = cursors[kinds.size() % 8];
        explosions_clear();
    });
    b.s.add_pass_probe([&](EnemyScenario&, int) {
        for (const Explosion& x : g_explosion_pool.records)
            if (x.kind != 0 && x.draw_code == 16 && x.debris_variant == 0x800) kinds.push_back(x.kind & 0xFF);
    });
    b.beat_form(13);
    b.s.run(40);
    ASSERT_GE(kinds.size(), 8u);
    EXPECT_EQ(std::vector<int>(kinds.begin(), kinds.begin() + 8), std::vector<int>(std::begin(KINDS), std::end(KINDS)));
}

// From the fight's start, before the first volley holds them, the guns turn from their starting
// aim of 32 toward the player one step every second frame: with the player level with the body
// and 0x2800 to its + short side (every gun's aim to it between 8 and 21), eight steps down in
// sixteen frames.
TEST(FinalBoss, FromTheFightsStartTheGunsTurnFrom32TowardThePlayer) {
    Bench b;
    b.to_fight();
    const EnemyEntity& body = *b.s.entity(0);
    b.s.player1(static_cast<std::uint16_t>(body.y), static_cast<std::uint16_t>(body.x + 0x2800));
    for (std::size_t gun = 1; gun <= 6; ++gun) {
        SCOPED_TRACE(gun);
        EXPECT_EQ(arcade_byte_read(b.s.entity(gun), ENTITY_DIRECTION), 32);
    }
    std::vector<std::vector<int>> seen(6);
    for (int i = 0; i < 16; ++i) {
        b.s.run(1);
        for (std::size_t g = 0; g < 6; ++g) seen[g].push_back(arcade_byte_read(b.s.entity(g + 1), ENTITY_DIRECTION));
    }
    // The first turn comes in the first or second frame, then one every second frame.
    const std::size_t first = seen[0][0] == 31 ? 0 : 1;
    std::vector<int> expected;
    for (std::size_t i = 0; i < 16; ++i) expected.push_back(i < first ? 32 : 31 - static_cast<int>((i - first) / 2));
    for (std::size_t g = 0; g < 6; ++g) EXPECT_EQ(seen[g], expected) << "gun " << g + 1;
}

// ---- The wanders ----

// A wander on an enemy of our own, its body still (speed 0) just inside and just outside each
// edge of its movement's box, the short coordinate counted from -0x2800: a step draws r and, out
// of the box, wants 16 + r below the short edge S1, 48 + r above S2, r below the long edge L1 and
// 32 + r above L2 (the short edges first), and nothing inside; the next step turns the body one
// step toward what it wanted. Each start sets its speed and direction (a masked draw, movement
// 7's a draw halved) and runs the step once.
TEST(FinalBoss, EachWanderSteersBackIntoItsOwnBox) {
    struct Wander {
        const char* name;
        void (*start)();
        void (*step)();
        std::uint16_t s1, s2, l1, l2;
        int speed;      // set by the start (-1: the speed is kept)
        char direction;  // set by the start: 'm' a masked draw, 'h' a draw halved, '-' kept
    };
    const Wander wanders[] = {
        {"2", stage5_boss_move_form2_mouth_wander_start, stage5_boss_move_form2_mouth_wander, 0x3BFF, 0x4BFF, 0x5FFF, 0x67FF, 4, 'm'},
        {"4", stage5_boss_move_form3_wander_a_start, stage5_boss_move_form3_wander_a, 0x35FF, 0x51FF, 0x5DFF, 0x61FF, 6, '-'},
        {"5", stage5_boss_move_form2_jet_wander_start, stage5_boss_move_form2_jet_wander, 0x37FF, 0x4FFF, 0x63FF, 0x6BFF, 8, 'm'},
        {"6", stage5_boss_move_form2_horn_wander_start, stage5_boss_move_form2_horn_wander, 0x3FFF, 0x47FF, 0x53FF, 0x5BFF, 6, 'm'},
        {"7", stage5_boss_move_form2_stinger_wander_start, stage5_boss_move_form2_stinger_wander, 0x41FF, 0x45FF, 0x7B7F, 0x7C7F, -1, 'h'},
        {"8", stage5_boss_move_form3_wander_b_start, stage5_boss_move_form3_wander_b, 0x3FFF, 0x47FF, 0x51FF, 0x55FF, 2, '-'},
        {"9", stage5_boss_move_form3_wander_c_start, stage5_boss_move_form3_wander_c, 0x3FFF, 0x47FF, 0x61FF, 0x65FF, -1, '-'},
        {"11", stage5_boss_move_form3_rage_wander_start, stage5_boss_move_form3_rage_wander, 0x3FFF, 0x47FF, 0x47FF, 0x4FFF, 4, 'm'},
    };
    constexpr std::uint16_t CURSOR = 0x0030;
    constexpr int NONE = -1, KEPT_DIRECTION = 50, KEPT_SPEED = 3;
    EnemySlot slot{};
    EnemyEntity entities[STAGE5_BOSS_ENTITIES]{};
    std::uint8_t work[32]{};
    EnemyEntity& body = entities[0];
    const auto place = [&](std::uint16_t s, std::uint16_t l, int direction, int speed) {
        body.x = static_cast<std::int16_t>(s - 0x2800);
        body.y = static_cast<std::int16_t>(l);
        arcade_byte_write(&body, ENTITY_DIRECTION, static_cast<std::uint8_t>(direction));
        arcade_byte_write(&body, ENTITY_SPEED, static_cast<std::uint8_t>(speed));
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        reg_a6 = reinterpret_cast<std::uint8_t*>(entities);
        reg_a4 = work;
        rng_cursor = CURSOR;
    };
    const auto direction = [&] { return int{arcade_byte_read(&body, ENTITY_DIRECTION)}; };
    for (const Wander& w : wanders) {
        SCOPED_TRACE(testing::Message() << "movement " << w.name);
        const std::uint16_t s_mid = static_cast<std::uint16_t>((w.s1 + w.s2) / 2),
                            l_mid = static_cast<std::uint16_t>((w.l1 + w.l2) / 2);
        struct Edge {
            std::uint16_t s, l;
            int base;  // the direction it steers toward before r, or NONE
        };
        const Edge edges[] = {
            {w.s1, l_mid, 16},  {static_cast<std::uint16_t>(w.s1 + 1), l_mid, NONE},
            {w.s2, l_mid, NONE}, {static_cast<std::uint16_t>(w.s2 + 1), l_mid, 48},
            {s_mid, w.l1, 0},   {s_mid, static_cast<std::uint16_t>(w.l1 + 1), NONE},
            {s_mid, w.l2, NONE}, {s_mid, static_cast<std::uint16_t>(w.l2 + 1), 32},
            {w.s1, static_cast<std::uint16_t>(w.l2 + 1), 16},
        };
        for (const Edge& e : edges) {
            SCOPED_TRACE(testing::Message() << std::hex << "s " << e.s << ", l " << e.l);
            test_support::written::Draws rng(CURSOR);
            const int r = rng.next();
            const int wanted = e.base == NONE ? NONE : (e.base + r) & 63;
            // Eight steps off what it will want, so that the turn goes one step down.
            const int from = wanted == NONE ? KEPT_DIRECTION : (wanted + 8) & 63;
            std::fill(std::begin(work), std::end(work), std::uint8_t{0});
            place(e.s, e.l, from, 0);
            w.step();
            EXPECT_EQ(direction(), from) << "the first step only chooses";
            w.step();
            EXPECT_EQ(direction(), wanted == NONE ? from : (wanted + 7) & 63) << "one step toward it";
            EXPECT_EQ(body.x, static_cast<std::int16_t>(e.s - 0x2800)) << "the body stays at speed 0";
            // (l, x) + 0x14C0F180 as one long: the short half carries from x = 0x0E80 on.
            const int carry = static_cast<std::uint16_t>(e.s - 0x2800) >= 0x0E80 ? 1 : 0;
            EXPECT_EQ(entities[1].y, static_cast<std::int16_t>(e.l + 0x14C0 + carry)) << "the guns follow";
        }
        // The start, in the box's middle over a work area left full: its speed and direction, and
        // no turn left over from before, in its own step or the next.
        std::fill(std::begin(work), std::end(work), std::uint8_t{0xFF});
        place(s_mid, l_mid, KEPT_DIRECTION, KEPT_SPEED);
        test_support::written::Draws rng(CURSOR);
        const int drawn = w.direction == 'm' ? rng.masked() : w.direction == 'h' ? rng.next() >> 1 : KEPT_DIRECTION;
        w.start();
        EXPECT_EQ(arcade_byte_read(&body, ENTITY_SPEED), w.speed < 0 ? KEPT_SPEED : w.speed);
        EXPECT_EQ(direction(), drawn & 0xFF);
        w.step();
        EXPECT_EQ(direction(), drawn & 0xFF) << "inside the box it keeps its way";
    }
    reg_a4 = reg_a5 = reg_a6 = nullptr;
}

}  // namespace final_boss_test_cases

namespace final_boss_test_cases {

// The arm guns follow the body at their places (long, short) from it, each added to the body's
// position as one long: a short half that wraps carries into the long half.
TEST(FinalBossPairSums, TheArmGunsStandAtTheBodyPlusTheirPlacesAsOneLong) {
    struct Row {
        std::uint32_t body;
        std::uint32_t guns[6];
    };
    const Row rows[] = {
        // + 0x14C0F180, 0xFB00EE40, 0xE880EEC0: the short half carries; + 0x07401040,
        // 0xF78014C0, 0xE5401040: it does not.
        {0x60002000, {0x74C11180, 0x5B010E40, 0x48810EC0, 0x67403040, 0x578034C0, 0x45403040}},
        // Every short half carries.
        {0x6000F000, {0x74C1E180, 0x5B01DE40, 0x4881DEC0, 0x67410040, 0x578104C0, 0x45410040}},
    };
    EnemyEntity entities[STAGE5_BOSS_ENTITIES]{};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.body);
        entities[0].y = static_cast<std::int16_t>(r.body >> 16);
        entities[0].x = static_cast<std::int16_t>(r.body);
        reg_a6 = reinterpret_cast<std::uint8_t*>(entities);
        stage5_boss_parts_follow();
        for (std::size_t g = 0; g < 6; ++g) {
            const auto at = static_cast<std::uint32_t>(static_cast<std::uint16_t>(entities[g + 1].y)) << 16 |
                            static_cast<std::uint16_t>(entities[g + 1].x);
            EXPECT_EQ(at, r.guns[g]) << "gun " << g + 1 << ": " << std::hex << at;
        }
    }
    reg_a6 = nullptr;
}

}  // namespace final_boss_test_cases
