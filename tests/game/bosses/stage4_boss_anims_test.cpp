// The stage-4 boss's stepped animations, each run from its start on a slot of its own: the frame
// word after every frame (each countdown tested before it drops, so a period p steps every p + 1
// frames) and the frame it ends on, and what the form-2 spin shows, hides and opens at its end.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/play/player_support.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/hyper.hpp"
#include "tests/game/bosses/stage4_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace stage4_boss_anims_cases {

using test_support::EnemyScenario;

struct Bench {
    EnemyScenario s;
    Bench() {
        test_support::place_stage4_boss(s);
        test_support::run_stage4_to_fight(s);
        EXPECT_EQ(boss_present_b1(), 0x17);
    }
    ~Bench() {
        test_support::clear_stage4_boss();
    }
    std::uint8_t* bytes(std::size_t e) { return reinterpret_cast<std::uint8_t*>(s.entity(e)); }
    // Runs an animation from its start (frame 0): the word after each frame, until it ends.
    std::vector<int> run(Routine start, Routine step, std::size_t e, std::size_t word, int from, int* end) {
        arcade_word_write(bytes(e), word, static_cast<std::uint16_t>(from));
        BossSlot slot{};
        slot.word = 0x8001;
        std::vector<int> seen;
        *end = -1;
        for (int f = 0; f < 80 && slot.word != 0; ++f) {
            reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
            reg_a6 = bytes(0);
            reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
            (f == 0 ? start : step)();
            seen.push_back(arcade_word_read(bytes(e), word));
            if (slot.word == 0) *end = f;
        }
        return seen;
    }
};

// The word's values frame by frame: `from` until the first step on `first`, then `by` every
// `every` frames up to and including `last`.
std::vector<int> steps(int from, int first, int every, int by, int last) {
    std::vector<int> v;
    int value = from, f = 0;
    for (; f < first; ++f) v.push_back(value);
    while (true) {
        value += by;
        v.push_back(value);
        if (value == last) break;
        for (int i = 1; i < every; ++i) v.push_back(value);
    }
    return v;
}

TEST(Stage4BossAnims, EachSteppedAnimationStepsItsWordToItsEnd) {
    Bench b;
    const struct {
        const char* name;
        Routine start, step;
        std::size_t entity, word;
        int from;
        std::vector<int> expected;
    } cases[] = {
        // Period 2 with a first countdown of 2: the first step on frame 2, then every 3 frames.
        {"hatch open", stage4_boss_center_hatch_open_start, stage4_boss_center_hatch_open, S4_CROSSBAR, S4_WORD_A, 0,
         steps(0, 2, 3, 4, 28)},
        {"hatch close", stage4_boss_center_hatch_close_start, stage4_boss_center_hatch_close, S4_CROSSBAR, S4_WORD_A, 28,
         steps(28, 2, 3, -4, 0)},
        // Period 1, the first step at once: every 2 frames from frame 0, to 60.
        {"cutter bay open", stage4_boss_cutter_bay_open_start, stage4_boss_cutter_bay_open, S4_GUN, S4_WORD_A, 0,
         steps(0, 0, 2, 4, 60)},
        // Period 1 with a first countdown of 1: the first step on frame 1; a value of 4 steps to 0.
        {"cutter bay close", stage4_boss_cutter_bay_close_start, stage4_boss_cutter_bay_close, S4_GUN, S4_WORD_A, 60,
         steps(60, 1, 2, -4, 0)},
        {"right pod open", stage4_boss_right_pod_open_start, stage4_boss_right_pod_open, S4_RIGHT_POD, S4_WORD_B, 0,
         steps(0, 1, 2, 4, 32)},
        {"right pod close", stage4_boss_right_pod_close_start, stage4_boss_right_pod_close, S4_RIGHT_POD, S4_WORD_B, 32,
         steps(32, 1, 2, -4, 0)},
        {"left pod open", stage4_boss_left_pod_open_start, stage4_boss_left_pod_open, S4_LEFT_POD, S4_WORD_B, 0,
         steps(0, 1, 2, 4, 32)},
        {"left pod close", stage4_boss_left_pod_close_start, stage4_boss_left_pod_close, S4_LEFT_POD, S4_WORD_B, 32,
         steps(32, 1, 2, -4, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int end = -1;
        EXPECT_EQ(b.run(c.start, c.step, c.entity, c.word, c.from, &end), c.expected);
        EXPECT_EQ(end, static_cast<int>(c.expected.size()) - 1) << "it ends on its last step";
    }
}

// The form-2 spin: its start shows part 6 in place of part 0; the spin frame steps by 4 on frame
// 2 and every 3 frames to 56; the 15th step (frame 44) finds 56: the frame back at 0, part 9 and
// the pods' parts 7 and 8 shown in place of 6, the core's second hit box (0x0C00, 0x0D80, 0x0900,
// 0x0900), both pods taking hits and the shield off.
TEST(Stage4BossAnims, TheSpinOpensTheSecondForm) {
    Bench b;
    const auto shown = [](int part) { return (D_00295EA0[part].flags & BOSS_PART_SHOWN) != 0; };
    arcade_word_write(b.bytes(S4_STATE), S4_SHIELD, 1);
    for (const std::size_t pod : {S4_RIGHT_POD, S4_LEFT_POD}) b.s.entity(pod)->flags = 0x8000;
    int end = -1;
    std::vector<bool> zero_shown, six_shown;
    const std::vector<int> seen = [&] {
        arcade_word_write(b.bytes(S4_GUN), S4_WORD_A, 0);
        BossSlot slot{};
        slot.word = 0x8001;
        std::vector<int> v;
        for (int f = 0; f < 80 && slot.word != 0; ++f) {
            reg_a5 = reinterpret_cast<std::uint8_t*>(b.s.slot());
            reg_a6 = b.bytes(0);
            reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
            (f == 0 ? stage4_boss_form2_spin_start : stage4_boss_form2_spin)();
            v.push_back(arcade_word_read(b.bytes(S4_GUN), S4_WORD_A));
            zero_shown.push_back(shown(0));
            six_shown.push_back(shown(6));
            if (slot.word == 0) end = f;
        }
        return v;
    }();
    std::vector<int> expected = steps(0, 2, 3, 4, 56);
    expected.insert(expected.end(), {56, 56, 0});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(end, 44);
    EXPECT_FALSE(zero_shown.front());
    EXPECT_TRUE(six_shown.front());
    EXPECT_FALSE(six_shown.back());
    for (const int part : {7, 8, 9}) EXPECT_TRUE(shown(part)) << part;
    const EnemyEntity& core = *b.s.entity(S4_CORE);
    EXPECT_EQ((std::vector<int>{core.hit_up, core.hit_down, core.hit_right, core.hit_left}),
              (std::vector<int>{0x0C00, 0x0D80, 0x0900, 0x0900}));
    for (const std::size_t pod : {S4_RIGHT_POD, S4_LEFT_POD}) EXPECT_EQ(b.s.entity(pod)->flags, 0xA001);
    EXPECT_EQ(arcade_word_read(b.bytes(S4_STATE), S4_SHIELD), 0);
}

}  // namespace stage4_boss_anims_cases

namespace stage4_boss_anims_cases {

// From the end of the entrance the aimed gun turns one 64-step a frame toward the player and then
// keeps pointing at it: with player 1 held at (0x1000, 0x2C00) its heading is the aim from the
// gun at the player.
TEST(Stage4BossAnims, TheAimedGunTurnsToThePlayer) {
    Bench b;
    b.s.player1(0x1000, 0x2C00);
    b.s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
    boss_phase_stop_all();
    boss_attack_stop_all();
    b.s.run(2);
    boss_movement_stop();
    b.s.run(70);
    const std::uint32_t gun = test_support::pair_of(b.s.entity(S4_GUN));
    EXPECT_EQ(arcade_byte_read(b.bytes(S4_GUN), ENTITY_DIRECTION) & 63, test_support::rule_aim64(gun, 0x1000, 0x2C00));
}

#if !EMBER_EDITION
// The Ivory Crown edition sets the boss's hyper wait again when the entrance ends.
TEST(Stage4BossAnims, InTheIvoryCrownEditionTheFightOpensWithTheHyperWait) {
    g_ivory_crown_active = 1;
    {
        EnemyScenario s;
        g_boss_present = 0;
        s.objects().player1(0x1000, 0x1C00).record();
        s.place(STAGE4_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
        s.run(2);
        g_boss_hyper_wait = 0;
        test_support::run_stage4_to_fight(s);
        EXPECT_EQ(g_boss_hyper_wait, 1);
        boss_slots_init();
        g_boss_present = 0;
    }
    g_ivory_crown_active = 0;
}
#endif

}  // namespace stage4_boss_anims_cases
