// The explosions of the stage-4 boss's break-up and of its final explosion, frame by frame: the
// kinds each frame starts, from the smoke emitters (kind 1 every 3 frames, kind 16 every 5), the
// blast lists of each step, the small bursts (kinds 4, 7, 4, 5, 5) and the final blast series
// (one every 13 frames, then every 7), against the steps' timers worked out by hand.
#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/play/player_support.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/enemies/effects.hpp"
#include "tests/game/bosses/stage4_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"

namespace stage4_boss_blasts_cases {

using test_support::EnemyScenario;
using Kinds = std::map<int, std::vector<int>>;  // frame -> the kinds started, sorted

const std::vector<int> SMALL_BURST = {4, 7, 4, 5, 5};

void add(Kinds& k, int frame, const std::vector<int>& kinds) {
    auto& v = k[frame];
    v.insert(v.end(), kinds.begin(), kinds.end());
    std::sort(v.begin(), v.end());
}

Kinds seen_from(const EnemyScenario& s, int from, int to) {
    Kinds k;
    for (const auto& x : s.explosions)
        if (x.frame >= from && x.frame <= to) add(k, x.frame - from, {x.kind});
    return k;
}

struct Bench {
    EnemyScenario s;
    Bench() {
        test_support::place_stage4_boss(s);
        test_support::run_stage4_to_fight(s);
        EXPECT_EQ(boss_present_b1(), 0x17);
        s.run(20);
    }
    ~Bench() {
        test_support::clear_stage4_boss();
        g_enemy_signal_e = g_enemy_signal_c = 0;
        stage4_boss_flash_palettes[STAGE4_FLASH_SPEED_WORD] = 4;
    }
    // The frame after which a slot runs mode `m` (its start runs on the next frame).
    int mode_queued(std::uint8_t m, int limit) {
        for (int i = 0; i < limit; ++i) {
            s.run(1);
            for (const BossSlot& slot : boss_phase_storage.slots)
                if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == m) return s.frame();
        }
        return -1;
    }
};

// The break-up from its start S (step 0 a frame later, its timer 1 running out): the gun's
// blasts a (5, 8) at S + 1; kind 1 smoke from S + 2 every 3 frames; at S + 10 the small burst and
// blasts b (5 at each spinner); kind 16 smoke at both spinners from S + 11 every 5 frames; at
// S + 19 blasts c (8, 133, 141, 8, 133); at S + 116 both smokes a last time, two small bursts and
// blasts d (8, 133, 141, 8, 133, 133), and nothing more.
TEST(Stage4BossBlasts, TheBreakUpsSmokeAndBlastsByItsSteps) {
    Bench b;
    arcade_long_write(b.s.slot()->state, 0, 0x22FFF);
    const int start = b.mode_queued(1, 3) + 1;
    ASSERT_GT(start, 0);
    b.s.run(150);
    Kinds expected;
    add(expected, 1, {5, 8});
    for (int f = 2; f <= 116; f += 3) add(expected, f, {1});
    add(expected, 10, SMALL_BURST);
    add(expected, 10, {5, 5});
    for (int f = 11; f <= 116; f += 5) add(expected, f, {16, 16});
    add(expected, 19, {8, 133, 141, 8, 133});
    add(expected, 116, SMALL_BURST);
    add(expected, 116, SMALL_BURST);
    add(expected, 116, {8, 133, 141, 8, 133, 133});
    EXPECT_EQ(seen_from(b.s, start, start + 149), expected);
}

// The defeat D blows both pods off; the final explosion starts at F = D + 1: the final blasts at
// P = F + 16 (its timer 16 falling below 0 on its 17th frame); from P + 1 kind 1 smoke every 3 frames and kind 16 every 5; the series (8, 133, 141, 8,
// 133, 141 in turn) from the frame the 80-frame wait runs out, its first 12 frames later at P +
// 92, six 13 frames apart, then eighteen 7 frames apart, the last at P + 283 = D + 300, where the smoke
// stops; after the flash (normal edition) the final blasts twice, the second set scattered, and
// two small bursts in one frame.
TEST(Stage4BossBlasts, TheFinalExplosionsSmokeAndSeriesByItsSteps) {
    Bench b;
    arcade_long_write(b.s.slot()->state, 0, 10);
    b.s.damage(b.s.frame() + 1, S4_CORE, 100);
    const int start = b.mode_queued(2, 3);  // the frame of the defeat
    ASSERT_GT(start, 0);
    b.s.run(420);
    const int p = 1 + 16;
    Kinds expected;
    // The defeat blows both pods off: each list (132, 135, 13) and a small burst.
    add(expected, 0, {132, 135, 13, 132, 135, 13});
    add(expected, 0, SMALL_BURST);
    add(expected, 0, SMALL_BURST);
    add(expected, p, {8, 133, 141, 8, 133, 141});
    for (int f = p + 1; f <= p + 283; f += 3) add(expected, f, {1});
    for (int f = p + 1; f <= p + 283; f += 5) add(expected, f, {16});
    const int series[6] = {8, 133, 141, 8, 133, 141};
    int at = p + 92;
    for (int i = 0; i < 6; ++i, at += 13) add(expected, at, {series[i]});
    at = p + 157 + 7;
    for (int i = 0; i < 18; ++i, at += 7) add(expected, at, {series[i % 6]});
    const Kinds seen = seen_from(b.s, start, start + 419);
    Kinds through_series, after;
    for (const auto& [f, k] : seen) (f <= p + 283 ? through_series : after)[f] = k;
    EXPECT_EQ(through_series, expected);
    ASSERT_FALSE(after.empty()) << "the last blasts after the flash";
    std::vector<int> last = {8, 133, 141, 8, 133, 141, 8, 133, 141, 8, 133, 141};
    last.insert(last.end(), SMALL_BURST.begin(), SMALL_BURST.end());
    last.insert(last.end(), SMALL_BURST.begin(), SMALL_BURST.end());
    std::sort(last.begin(), last.end());
    EXPECT_EQ(after.size(), 1u);
    EXPECT_EQ(after.begin()->second, last);
}

// The final explosion's blast sounds, the eight of its sound list in turn (air small, air medium,
// air small, air medium, ground small, air small, ground medium, ground small) from the start F:
// every 5 frames in step 0 (F, F + 5, F + 10, F + 15), none during the 80-frame wait, every 17
// frames from its end (F + 96) to the sixth series blast, then from the first again every 9
// frames from F + 174 to the flash (fourteen, the list wrapping after its eighth).
TEST(Stage4BossBlasts, TheFinalExplosionsBlastSoundsGoThroughTheirList) {
    Bench b;
    const Routine list[8] = {sfx_explosion_air_small,    sfx_explosion_air_medium, sfx_explosion_air_small,
                             sfx_explosion_air_medium,   sfx_explosion_ground_small, sfx_explosion_air_small,
                             sfx_explosion_ground_medium, sfx_explosion_ground_small};
    // The command each named sound sends.
    std::vector<SoundCommand> commands;
    for (const Routine r : list) {
        SoundCommandRecorder::current()->take();
        r();
        const std::vector<SoundCommand> sent = SoundCommandRecorder::current()->take();
        ASSERT_EQ(sent.size(), 1u);
        commands.push_back(sent[0]);
    }
    arcade_long_write(b.s.slot()->state, 0, 10);
    b.s.damage(b.s.frame() + 1, S4_CORE, 100);
    const int start = b.mode_queued(2, 3) + 1;  // F
    ASSERT_GT(start, 1);
    b.s.run(320);
    std::vector<std::pair<int, int>> seen, expected;  // (frame from F, entry)
    for (int f = start; f < start + 300; ++f)
        for (const SoundCommand& c : b.s.sounds().at(static_cast<std::size_t>(f - 1)))
            for (int k = 0; k < 8; ++k)
                if (c == commands[static_cast<std::size_t>(k)]) {
                    // The entries that send the same command are told apart by the order.
                    seen.push_back({f - start, k});
                    break;
                }
    int entry = 0;
    for (const int f : {0, 5, 10, 15}) expected.push_back({f, entry++ % 8});
    entry = 0;
    for (int f = 96; f <= 173; f += 17) expected.push_back({f, entry++ % 8});
    entry = 0;
    for (int f = 174; f < 300; f += 9) expected.push_back({f, entry++ % 8});
    // A sound that several entries share matches the first of them: compare by that.
    for (auto& e : expected)
        for (int k = 0; k < 8; ++k)
            if (commands[static_cast<std::size_t>(k)] == commands[static_cast<std::size_t>(e.second)]) {
                e.second = k;
                break;
            }
    EXPECT_EQ(seen, expected);
}

// The final explosion's two smokes on their first frame (P + 1), from a set cursor: kind 1 at the
// core drifting at speed byte 0x10 in direction 2 x a signed draw, offset long (word draw >> 3)
// - 2560 and short (word draw >> 3) + 1024; then kind 16 the same way with - 3072 and - 1536.
TEST(Stage4BossBlasts, TheFinalSmokesTakeTheirDriftAndOffsetsFromTheirDraws) {
    Bench b;
    arcade_long_write(b.s.slot()->state, 0, 10);
    b.s.damage(b.s.frame() + 1, S4_CORE, 100);
    const int defeat = b.mode_queued(2, 3);
    ASSERT_GT(defeat, 0);
    b.s.run(17);  // to the end of P = D + 17, the final blasts' frame
    constexpr std::uint16_t CURSOR = 0x5A;
    rng_cursor = CURSOR;
    struct Smoke {
        int kind, direction, speed;
        std::uint32_t offset;
        auto operator<=>(const Smoke&) const = default;
    };
    std::vector<Smoke> seen;
    b.s.add_pass_probe([&](EnemyScenario&, int) {
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& x = g_explosions[i];
            const int kind = x.kind & 0xFF;
            if ((x.kind & 0x4000) == 0 && (kind == 1 || kind == 16))
                seen.push_back({kind, arcade_byte_read(&x, 26), arcade_byte_read(&x, 27), arcade_long_get(x.start_offset)});
        }
    });
    b.s.run(1);
    test_support::written::Draws d(CURSOR);
    std::vector<Smoke> expected;
    for (const auto& [kind, along, across] : {std::tuple{1, -2560, 1024}, std::tuple{16, -3072, -1536}}) {
        const int direction = (2 * d.next()) & 0xFF;
        const int y = (d.word() >> 3) + along, x = (d.word() >> 3) + across;
        expected.push_back({kind, direction, 0x10, test_support::constant(y, x)});
    }
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

// The break-up's last step (S + 116) from a set cursor: after the two smokes' draws (kind 1: a
// signed draw and two word draws; kind 16 at each spinner: the same twice), two small bursts of
// kinds 4, 7, 4, 5, 5 (speeds 5, 7, 10, 14, 18; delays 0, 1, 2, 3, 6; priority 16): the first
// heading 2 x a signed draw + 48, the second a signed draw - 48, each piece turned by a further
// signed draw >> 2.
TEST(Stage4BossBlasts, TheBreakUpsLastBurstsHeadByTheirDraws) {
    Bench b;
    arcade_long_write(b.s.slot()->state, 0, 0x22FFF);
    const int start = b.mode_queued(1, 3) + 1;
    ASSERT_GT(start, 0);
    b.s.run(start + 115 - b.s.frame());
    constexpr std::uint16_t CURSOR = 0xC3;
    rng_cursor = CURSOR;
    struct Piece {
        int kind, direction, speed, delay, priority;
        auto operator<=>(const Piece&) const = default;
    };
    std::vector<Piece> seen;
    b.s.add_pass_probe([&](EnemyScenario&, int) {
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& x = g_explosions[i];
            const int kind = x.kind & 0xFF;
            if ((x.kind & 0x4000) == 0 && (kind == 4 || kind == 7 || kind == 5) && x.delay <= 6 && x.draw_code == 16)
                seen.push_back({kind, arcade_byte_read(&x, 26), arcade_byte_read(&x, 27), x.delay, x.draw_code});
        }
    });
    b.s.run(1);
    test_support::written::Draws d(CURSOR);
    for (int i = 0; i < 3; ++i) d.next(), d.word(), d.word();  // the smokes
    std::vector<Piece> expected;
    const int kinds[5] = {4, 7, 4, 5, 5}, speeds[5] = {5, 7, 10, 14, 18}, delays[5] = {0, 1, 2, 3, 6};
    const int first = 2 * d.next() + 48;
    for (int i = 0; i < 5; ++i) expected.push_back({kinds[i], (first + (d.next() >> 2)) & 0xFF, speeds[i], delays[i], 16});
    const int second = d.next() - 48;
    for (int i = 0; i < 5; ++i) expected.push_back({kinds[i], (second + (d.next() >> 2)) & 0xFF, speeds[i], delays[i], 16});
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}

}  // namespace stage4_boss_blasts_cases
