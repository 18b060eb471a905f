// The stage-4 boss on the scenario bench: its entrance, the first form's alternating attack
// modes and spinner patterns, the damage intake with the pods' hand-over, the thresholds and
// time limits of its forms, the break-up and the second form's pods, the rage, the defeat and
// the final explosion's timing.
#include <algorithm>
#include <functional>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/random.hpp"
#include "game/play/stage_clear.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace {

using test_support::EnemyScenario;

struct Bench {
    EnemyScenario s;
    explicit Bench(std::uint16_t loop = 0) {
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        g_player_shots_disabled = 0;
        s.objects().loop(loop).player1(0x6000, 0x1C00).record();
        s.place(STAGE4_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_enemies_stopped = 0;
        stage4_boss_flash_palettes[STAGE4_FLASH_SPEED_WORD] = 4;
    }
    std::uint8_t byte1() const { return boss_present_b1(); }
    EnemyEntity& e(std::size_t i) { return *s.entity(i); }
    std::uint8_t* bytes(std::size_t i) { return reinterpret_cast<std::uint8_t*>(s.entity(i)); }
    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void hp_set(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    std::uint16_t& limit(std::size_t w) { return s.slot()->state[w]; }
    std::uint16_t word(std::size_t entity, std::size_t offset) { return arcade_word_read(bytes(entity), offset); }
    std::uint8_t byte(std::size_t entity, std::size_t offset) { return arcade_byte_read(bytes(entity), offset); }
    std::uint8_t palette(std::size_t b) { return byte(S4_PALETTES, b); }
    // The phase slot running mode `m`, or null.
    static BossSlot* mode(std::uint8_t m) {
        for (BossSlot& slot : boss_phase_storage.slots)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == m) return &slot;
        return nullptr;
    }
    void run_until(const std::function<bool()>& done, int limit_frames) {
        const int end = s.frame() + limit_frames;
        while (!done() && s.frame() < end) s.run(1);
        ASSERT_TRUE(done()) << "not reached by frame " << s.frame();
    }
    void to_fight() { run_until([&] { return byte1() == 0x17; }, 400); }
    // The break-up, the spin and the arrival: mode 5 runs.
    void to_second_form() {
        to_fight();
        hp_set(STAGE4_BOSS_SECOND_FORM_HP);
        run_until([&] { return mode(5) != nullptr; }, 2000);
    }
    // The boss's registers for a direct call of one of its routines.
    void regs() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
        reg_a6 = bytes(0);
    }
    // Where a barrel's bullets start: the spinner's position plus the muzzle, axis by axis.
    std::uint32_t muzzle(std::size_t spinner, std::uint8_t angle) {
        const Stage4Point m = D_0026EBF0[angle];
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(e(spinner).y + m.y)) << 16 |
               static_cast<std::uint16_t>(e(spinner).x + m.x);
    }
};

TEST(Stage4Boss, TheEntranceEndsAtItsStationAndOpensTheFight) {
    Bench b;
    std::vector<std::int16_t> ys;
    b.s.add_probe([&](EnemyScenario& s, int) {
        if (s.entity() != nullptr) ys.push_back(s.entity()->y);
    });
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0x05);
    EXPECT_EQ(b.word(S4_STATE, S4_SHIELD), 0) << "the entrance movement switches the shield off at once";
    EXPECT_EQ(g_boss_hp_unit, 1280u);
    EXPECT_EQ(g_boss_hp, b.s.slot()->state);
    EXPECT_EQ(g_boss_hyper_wait, 1);
    b.to_fight();
    const auto moving = std::count_if(ys.begin() + 1, ys.end(), [&, prev = ys[0]](std::int16_t y) mutable {
        const bool moved = y != prev;
        prev = y;
        return moved;
    });
    EXPECT_EQ(moving, 128);
    EXPECT_EQ(static_cast<std::uint16_t>(b.e(S4_BODY).y), 0x6940);
    EXPECT_EQ(b.e(S4_BODY).x, 0x1C00) << "the sway has died out with the speed";
    for (const std::size_t part : {S4_CORE, S4_SPINE, S4_CROSSBAR}) EXPECT_EQ(b.e(part).flags, 0xA001);
    for (const std::size_t part : {S4_RIGHT_POD, S4_LEFT_POD}) EXPECT_EQ(b.e(part).flags, 0x8000);
    b.s.run(1);
    EXPECT_NE(Bench::mode(3), nullptr);
    EXPECT_EQ(D_00295E50.current, 1) << "wander high";
    EXPECT_EQ(b.e(S4_CORE).y, b.e(S4_BODY).y);
    EXPECT_EQ(b.e(S4_SPINE).y, b.e(S4_BODY).y - 0x2200);
}

// Mode 3's volleys turn their spinner once each, so the turns count the volleys.
TEST(Stage4Boss, AttackModeAVolleysThenVolleysBAndArmsThenSweepsThenModeB) {
    Bench b;
    b.to_fight();
    std::vector<int> volleys;
    std::vector<int> right_turns_step2, left_turns_step2;
    std::vector<std::uint8_t> modes;
    int step1_from = 0;
    std::uint8_t before = 0xFF;  // the step the frame started in
    std::uint16_t right = 0, left = 0;
    b.s.add_probe([&](EnemyScenario&, int frame) {
        const std::uint16_t r = b.word(S4_RIGHT_SPINNER, S4_WORD_A), l = b.word(S4_LEFT_SPINNER, S4_WORD_A);
        BossSlot* a = Bench::mode(3);
        const std::uint8_t step = before;
        before = a == nullptr ? 0xFF : arcade_byte_read(a, 2);
        if (before == 1 && step1_from == 0) step1_from = frame;
        const bool first_run = modes.size() <= 1;
        if (first_run && step == 1 && (r != right || l != left)) volleys.push_back(frame);
        if (first_run && step == 2 && r != right) right_turns_step2.push_back(frame);
        if (first_run && step == 2 && l != left) left_turns_step2.push_back(frame);
        right = r, left = l;
        for (std::uint8_t m = 3; m <= 4; ++m)
            if (Bench::mode(m) != nullptr && (modes.empty() || modes.back() != m)) modes.push_back(m);
    });
    b.s.run(2400);
    ASSERT_EQ(volleys.size(), 38u);
    EXPECT_EQ(volleys.front() - step1_from, 33) << "the first volley 33 frames after both spinners reach their targets";
    EXPECT_EQ(volleys.back() - volleys.front(), 301) << "38 volleys in 334 frames";
    std::vector<int> gaps;
    for (std::size_t i = 1; i < 14; ++i) gaps.push_back(volleys[i] - volleys[i - 1]);
    EXPECT_EQ(gaps, (std::vector<int>{13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8, 7}));
    ASSERT_GE(right_turns_step2.size(), 3u);
    EXPECT_EQ(right_turns_step2[1] - right_turns_step2[0], 7) << "the right spinner's volleys b";
    ASSERT_GE(left_turns_step2.size(), 100u) << "the left spinner's arms turn it every frame";
    EXPECT_EQ(modes, (std::vector<std::uint8_t>{3, 4, 3}));
}

TEST(Stage4Boss, SpinnerVolleysComeFromThreeBarrelsThatWrapAt24) {
    Bench b;
    b.to_fight();
    b.regs();
    bullets_clear();
    arcade_word_write(b.bytes(S4_RIGHT_SPINNER), S4_WORD_A, 19);  // the volley turns it to 20
    BossSlot slot{};
    slot.word = 0x8001;
    arcade_word_write(&slot, 2, 8);  // pattern 8 is pattern 0 of the eight
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    stage4_boss_fire_right_spinner_start();
    EXPECT_EQ(slot.word, 0) << "one tick";
    EXPECT_EQ(b.word(S4_RIGHT_SPINNER, S4_WORD_A), 20);
    std::map<std::uint32_t, std::set<std::uint8_t>> by_origin;
    int count = 0;
    for (const EnemyBullet& bullet : g_bullets.bullets) {
        if (bullet.flags == 0) continue;
        ++count;
        by_origin[static_cast<std::uint32_t>(bullet.y) << 16 | bullet.x].insert(bullet.direction);
    }
    EXPECT_EQ(count, 30);
    for (const std::uint8_t angle : {20, 4, 12}) {
        const std::uint32_t origin = b.muzzle(S4_RIGHT_SPINNER, angle);
        SCOPED_TRACE(angle);
        ASSERT_EQ(by_origin.count(origin), 1u);
        const std::uint8_t d = D_0026EC60[angle];
        EXPECT_EQ(by_origin[origin].count(d), 1u);
        EXPECT_EQ(by_origin[origin].count(static_cast<std::uint8_t>(d + 32 - 6)), 1u);
    }
}

TEST(Stage4Boss, VolleysBThirdBarrelFiresOnlyFastShots) {
    Bench b(1);
    b.to_fight();
    b.regs();
    bullets_clear();
    arcade_word_write(b.bytes(S4_LEFT_SPINNER), S4_WORD_A, 1);  // turned back to 0: barrels 0, 8, 16
    BossSlot slot{};
    slot.word = 0x8002;
    arcade_word_write(&slot, 2, 1);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    stage4_boss_fire_left_spinner_start();
    EXPECT_EQ(b.word(S4_LEFT_SPINNER, S4_WORD_A), 0);
    std::map<std::uint32_t, std::multiset<std::uint8_t>> speeds;
    for (const EnemyBullet& bullet : g_bullets.bullets)
        if (bullet.flags != 0) speeds[static_cast<std::uint32_t>(bullet.y) << 16 | bullet.x].insert(bullet.speed);
    const auto barrel = [&](std::uint8_t angle) { return speeds[b.muzzle(S4_LEFT_SPINNER, angle)]; };
    // The second loop doubles a plain shot and speeds up a fast one: six bullets from a barrel
    // whose first shot is plain, five of one speed from the barrel whose shots are all fast.
    EXPECT_EQ(barrel(0).size(), 6u);
    EXPECT_EQ(barrel(8).size(), 6u);
    const auto third = barrel(16);
    ASSERT_EQ(third.size(), 5u);
    EXPECT_EQ(third.count(*third.begin()), 5u);
    EXPECT_EQ(barrel(0).count(*third.begin()), 4u);
}

// The sweep parts its two bullets by twice its offset, a byte that wraps after 255 frames.
TEST(Stage4Boss, TheSweepOffsetWrapsAsAByte) {
    Bench b;
    b.to_fight();
    b.regs();
    arcade_word_write(b.bytes(S4_RIGHT_SPINNER), S4_WORD_A, 0);
    BossSlot slot{};
    slot.word = 0x8001;
    arcade_word_write(&slot, 2, 3);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    std::vector<int> spreads;
    int frames = 0;
    const auto record = [&] {
        std::vector<std::uint8_t> first, second;
        for (const EnemyBullet& bullet : g_bullets.bullets) {
            if (bullet.flags == 0) continue;
            ((bullet.flags & 0x3F) == 4 ? first : second).push_back(bullet.direction);
        }
        if (!first.empty()) {
            ASSERT_EQ(first.size(), 3u);
            ASSERT_EQ(second.size(), 3u);
            spreads.push_back(static_cast<std::uint8_t>(second[0] - first[0]));
        }
        bullets_clear();
    };
    bullets_clear();
    stage4_boss_fire_right_spinner_start();
    record();
    while (slot.word != 0 && frames < 1000) {
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
        b.regs();
        stage4_boss_fire_right_spinner();
        record();
        ++frames;
    }
    ASSERT_EQ(spreads.size(), 80u);
    EXPECT_EQ(frames + 1, 64 + 79 * 5) << "64 frames of turning and rest, the last of them the first volley, then 5 frames apart";
    EXPECT_EQ(b.word(S4_RIGHT_SPINNER, S4_WORD_A), 0) << "two full turns back";
    for (std::size_t k = 0; k < spreads.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(spreads[k], static_cast<std::uint8_t>(2 * static_cast<std::uint8_t>(2 + 5 * k)));
    }
    EXPECT_EQ(spreads[51], 2) << "late volleys come together again";
}

}  // namespace
