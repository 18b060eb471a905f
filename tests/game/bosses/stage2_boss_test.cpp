// The stage-2 boss (kind 48) run by the enemy engine in the scenario bench: its entrance, the
// first phase's attack plan, the damage intake and the phase changes it drives, the defeat and
// the final explosion, the attacks' bullets and its small kinds.
#include "game/bosses/stage2_boss.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace {

using test_support::EnemyScenario;
using test_support::ScenarioBossFrame;

constexpr std::size_t TORSO = 0, LOWER = 1, RADOME = 8, FLAGS = 10;
constexpr int ENTRANCE_WAIT = 448;

struct Bench {
    EnemyScenario s;
    explicit Bench(std::uint16_t loop = 0) {
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        s.objects().player1(0x2000, 0x1C00).loop(loop).record();
        s.place(STAGE2_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
    }
    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void hp_set(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    std::uint16_t flag(std::size_t offset) { return arcade_word_read(s.entity(FLAGS), offset); }
    std::uint8_t flag_byte(std::size_t offset) { return arcade_byte_read(s.entity(FLAGS), offset); }
    bool shielded() { return flag(8) != 0; }
    const ScenarioBossFrame& at(int f) { return s.boss_frames.at(static_cast<std::size_t>(f - 1)); }
    // Runs until the entrance is over; returns its last frame.
    int to_fight() {
        while (boss_present_b1() != 0x17 && s.frame() < 1000) s.run(1);
        EXPECT_EQ(boss_present_b1(), 0x17);
        return s.frame();
    }
    static bool phase_runs(const ScenarioBossFrame& f, std::uint8_t mode) {
        return std::any_of(f.phases.begin(), f.phases.end(),
                           [mode](std::uint16_t w) { return w != 0 && static_cast<std::uint8_t>(w) == mode; });
    }
    static bool attack_runs(const ScenarioBossFrame& f, std::uint8_t attack) {
        return std::any_of(f.attacks.begin(), f.attacks.end(),
                           [attack](std::uint16_t w) { return w != 0 && static_cast<std::uint8_t>(w) == attack; });
    }
};

TEST(Stage2Boss, TheEntranceRidesTheScrollThenComesInAndDropsTheShield) {
    Bench b;
    std::vector<std::int16_t> ys;
    b.s.add_probe([&](EnemyScenario& s, int) { ys.push_back(s.entity(TORSO)->y); });
    const int fight = b.to_fight();
    ASSERT_GT(ys.size(), static_cast<std::size_t>(ENTRANCE_WAIT + 2));
    int still = 0;
    while (still + 1 < static_cast<int>(ys.size()) && ys[static_cast<std::size_t>(still + 1)] == ys[0]) ++still;
    EXPECT_EQ(still + 1, ENTRANCE_WAIT + 1) << "the start frame and 448 frames riding a still scroll";
    EXPECT_EQ(b.s.entity(RADOME)->flags & 0xA000, 0xA000) << "the radome takes hits from the fight's start";
    EXPECT_TRUE(b.shielded());
    int dropped = fight;
    while (b.shielded() && dropped < fight + 200) {
        b.s.run(1);
        ++dropped;
    }
    EXPECT_EQ(dropped - fight, 65) << "mode 3 starts a frame after the entrance's end and counts 64 frames";
    EXPECT_TRUE(Bench::attack_runs(b.at(b.s.frame()), 6)) << "the first sweep";
}

}  // namespace
