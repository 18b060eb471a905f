// The stage-4 boss's fire routines on the scenario bench, each driven on its own attack slot: the
// shots, bullet types and timing of the aimed gun, the pods, the cutter bays and the rage attacks,
// and the spawn requests of the centre hatch and the cutter launches.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/player_support.hpp"
#include "game/play/game_flow.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage4_boss_weapons_test_cases {

using test_support::EnemyScenario;

using test_support::ShotRow;

struct Bench {
    EnemyScenario s;
    BossSlot slot{};
    explicit Bench(std::uint16_t loop = 0) {
        g_boss_present = 0;
        g_player_shots_disabled = 0;
        s.objects().loop(loop).player1(0x1000, 0x1C00).record();
        s.place(STAGE4_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
        s.run(1);
        boss_slots_init();  // nothing else runs: the routine under test owns the frame
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_enemy_signal_e = g_enemy_signal_c = 0;
    }
    std::uint8_t* bytes(std::size_t i) { return reinterpret_cast<std::uint8_t*>(s.entity(i)); }
    std::uint32_t position(std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(s.entity(i)->y)) << 16 |
               static_cast<std::uint16_t>(s.entity(i)->x);
    }
    void regs() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
        reg_a6 = bytes(0);
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    }
    // Runs fire routine `n` from its start for up to `frames` frames (frame 0 = the start) or
    // until it frees its slot; returns the shots of each frame and leaves the requests queued.
    std::map<int, std::vector<ShotRow>> run(std::uint8_t n, int frames, int* ended = nullptr) {
        std::map<int, std::vector<ShotRow>> shots;
        slot.word = static_cast<std::uint16_t>(0x8000 | n);
        bullets_clear();
        g_spawn_request_end = 0;
        for (int f = 0; f < frames && slot.word != 0; ++f) {
            regs();
            stage4_boss_fire_routines.routines[2 * n + (f == 0 ? 0 : 1)]();
            for (EnemyBullet& bullet : g_bullets.bullets) {
                if (bullet.flags == 0) continue;
                const auto type = static_cast<std::uint16_t>(bullet.flags & 0x3F);
                shots[f].push_back({f, type, bullet.direction & 0xFF,
                                    static_cast<std::int8_t>(bullet.speed - test_support::type_speed_add(type) -
                                                             g_bullet_speed_bonus - g_hyper_bullet_speed),
                                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(bullet.y)) << 16 |
                                        static_cast<std::uint16_t>(bullet.x)});
            }
            bullets_clear();
            if (slot.word == 0 && ended != nullptr) *ended = f;
        }
        return shots;
    }
    std::vector<int> frames_of(const std::map<int, std::vector<ShotRow>>& shots) {
        std::vector<int> v;
        for (const auto& [f, list] : shots) v.push_back(f);
        return v;
    }
    SpawnRequest& request(std::size_t i) { return g_spawn_requests[i]; }
};

TEST(Stage4BossWeapons, TheUnusedEntriesEndAtOnce) {
    Bench b;
    for (const std::uint8_t n : {0, 4, 7, 12}) {
        int ended = -1;
        EXPECT_TRUE(b.run(n, 5, &ended).empty());
        EXPECT_EQ(ended, 0) << int(n);
    }
}

TEST(Stage4BossWeapons, TheAimedGunFiresNineteenBulletsEvery33Frames) {
    Bench b;
    const auto shots = b.run(3, 120);
    EXPECT_EQ(b.frames_of(shots), (std::vector<int>{13, 46, 79, 112}));
    for (const auto& [f, list] : shots) {
        ASSERT_EQ(list.size(), 19u) << f;
        std::set<std::uint8_t> types;
        std::multiset<std::uint8_t> directions;
        for (const ShotRow& s : list) types.insert(s.type), directions.insert(s.direction);
        EXPECT_EQ(types, (std::set<std::uint8_t>{11}));
        const std::uint8_t d = list[0].direction;
        for (const int k : {3, 6, 9, -3, -6, -9, 26, 66, -26, -66})
            EXPECT_EQ(directions.count(static_cast<std::uint8_t>(d + k)), 1u) << k;
    }
    g_bullets_blocked = 1;
    EXPECT_TRUE(b.run(3, 60).empty()) << "no shots while bullets are blocked";
    g_bullets_blocked = 0;
}

// The aimed gun written out: the gun put at (0x5000, 0x1C00), straight above player 1 at (0x1000,
// 0x1C00), so D = 128 (straight down); the muzzle the 500 entry ((128 >> 2) + 1) >> 1 = 16,
// (-1152, 0): 0x5000 - 0x480 = 0x4B80; type 11: at -4 the directions D, D + 3, D + 6, D + 9 and
// D - 3, D - 6, D - 9; at -8 D +- 26 to D +- 66, 8 apart.
TEST(Stage4BossWeapons, TheAimedGunWithThePlayerBelowFiresItsFanStraightDown) {
    Bench b;
    b.s.entity(S4_GUN)->y = 0x5000;
    b.s.entity(S4_GUN)->x = 0x1C00;
    const auto shots = b.run(3, 14);
    ASSERT_EQ(shots.count(13), 1u) << "the first tick 13 frames on";
    const std::uint32_t from = 0x4B801C00;
    std::vector<ShotRow> expected;
    for (const int d : {128, 131, 134, 137, 125, 122, 119}) expected.push_back({13, 11, d, -4, from});
    for (const int d : {154, 162, 170, 178, 186, 194, 102, 94, 86, 78, 70, 62}) expected.push_back({13, 11, d, -8, from});
    test_support::expect_shots(shots.at(13), expected, test_support::InFrame::any_order);
    EXPECT_EQ(b.position(S4_GUN), 0x50001C00u) << "the gun stood still";
}

TEST(Stage4BossWeapons, AHatchEntryWithBothSidesLaunchesTwoMissilesSideOneFirst) {
    Bench b;
    arcade_word_write(&b.slot, 2, 0x0300);
    arcade_word_write(&b.slot, 8, 2);
    arcade_word_write(&b.slot, 4, 0x0402);
    int ended = -1;
    b.run(5, 20, &ended);
    EXPECT_EQ(ended, 7) << "launches after 4 frames and 3 frames later";
    ASSERT_EQ(g_spawn_request_end, 4 * sizeof(SpawnRequest));
    const std::uint32_t bar = b.position(S4_CROSSBAR);
    const std::int16_t points[4][2] = {{1920, -448}, {1920, 448}, {896, -448}, {896, 448}};
    for (std::size_t i = 0; i < 4; ++i) {
        SpawnRequest& r = b.request(i);
        EXPECT_EQ(arcade_byte_read(&r, REQUEST_KIND), 65);
        const std::uint32_t at = bar + (static_cast<std::uint32_t>(static_cast<std::uint16_t>(points[i][0])) << 16 |
                                        static_cast<std::uint16_t>(points[i][1]));
        EXPECT_EQ(arcade_word_read(&r, 22), at >> 16) << i;
        EXPECT_EQ(arcade_word_read(&r, 24), at & 0xFFFF) << i;
        EXPECT_GE(arcade_byte_read(&r, 27), 0) << "speed byte";
    }
}

TEST(Stage4BossWeapons, PodsFireThreeWaysInTheFirstLoopAndFourWaysInTheSecond) {
    for (const std::uint16_t loop : {0, 1}) {
        Bench b(loop);
        const auto shots = b.run(6, 40);
        EXPECT_EQ(b.frames_of(shots).front(), 3);
        EXPECT_EQ(b.frames_of(shots)[1], 7);
        const auto& first = shots.at(3);
        const std::size_t per_pod = loop == 0 ? 3 : 4;
        ASSERT_EQ(first.size(), 2 * per_pod * (loop == 0 ? 1 : 1)) << "loop " << loop;
        std::map<std::uint32_t, std::set<std::uint8_t>> by_origin;
        for (const ShotRow& s : first) {
            EXPECT_EQ(s.type, 22);
            by_origin[s.origin].insert(s.direction);
        }
        ASSERT_EQ(by_origin.size(), 2u);
        const std::set<std::uint8_t> expected =
            loop == 0 ? std::set<std::uint8_t>{0, 0x55, 0xAA} : std::set<std::uint8_t>{0, 64, 128, 192};
        for (const auto& [origin, directions] : by_origin) EXPECT_EQ(directions, expected);
        // The right pod turns down 4 a tick and 8 on every seventh.
        std::vector<std::uint8_t> right;
        for (const auto& [f, list] : shots) right.push_back(list[0].direction);
        EXPECT_EQ(right[1], 252);
        EXPECT_EQ(right[7], static_cast<std::uint8_t>(-4 * 7 - 4));
    }
}

TEST(Stage4BossWeapons, TheCutterBaySidesKeepTheirOwnRhythm) {
    Bench b;
    const auto shots = b.run(8, 170);
    std::map<std::uint32_t, std::vector<int>> by_pod;
    for (const auto& [f, list] : shots) {
        EXPECT_EQ(list.size() % 4, 0u);
        for (const ShotRow& s : list) EXPECT_EQ(s.type, 5);
        std::set<std::uint32_t> origins;
        for (const ShotRow& s : list) origins.insert(s.origin);
        for (const std::uint32_t o : origins) by_pod[o].push_back(f);
    }
    const std::uint32_t right = b.position(S4_RIGHT_POD) + 0xF9400200, left = b.position(S4_LEFT_POD) + 0xF93FFE00;
    EXPECT_EQ(by_pod[right], (std::vector<int>{4, 82, 160}));
    EXPECT_EQ(by_pod[left], (std::vector<int>{4, 37, 70, 103, 136, 169}));
}

TEST(Stage4BossWeapons, CutterBayBWidensWithItsCounterWhichStopsAt16) {
    Bench b;
    arcade_word_write(b.bytes(S4_OFFSETS), S4_BAY_COUNTER, 0);
    std::vector<std::vector<std::size_t>> per_cycle;
    for (int cycle = 0; cycle < 4; ++cycle) {
        int ended = -1;
        const auto shots = b.run(10, 1000, &ended);
        ASSERT_GT(ended, 0);
        std::vector<std::size_t> sizes;
        for (const auto& [f, list] : shots) {
            for (const ShotRow& s : list) EXPECT_EQ(s.type, 19);
            sizes.push_back(list.size());
        }
        ASSERT_EQ(sizes.size(), 40u + 10u) << "four bursts of ten, then ten volleys";
        per_cycle.push_back({sizes[0], sizes[10], sizes[20], sizes[30], sizes[40]});
        EXPECT_EQ(shots.begin()->first, 64);
    }
    EXPECT_EQ(per_cycle[0], (std::vector<std::size_t>{1, 1, 2, 2, 4}));
    EXPECT_EQ(per_cycle[1], (std::vector<std::size_t>{2, 2, 3, 3, 6}));
    EXPECT_EQ(per_cycle[2], (std::vector<std::size_t>{3, 3, 4, 4, 8}));
    EXPECT_EQ(per_cycle[3], per_cycle[2]);
    EXPECT_EQ(arcade_word_read(b.bytes(S4_OFFSETS), S4_BAY_COUNTER), 16);
}

TEST(Stage4BossWeapons, TheCutterLaunchesQueueTheirRingsAndWaitForTheCount) {
    Bench b;
    std::uint8_t* const offsets = b.bytes(S4_OFFSETS);
    arcade_word_write(offsets, S4_CUTTER_COUNTER, 5);
    g_enemy_signal_e = 3;
    b.run(9, 8);
    EXPECT_EQ(g_enemy_signal_e, 0);
    EXPECT_EQ(arcade_word_read(offsets, S4_CUTTER_COUNTER), 0);
    const std::size_t n = g_spawn_request_end / sizeof(SpawnRequest);
    ASSERT_TRUE(n == 8 || n == 9) << n;
    const std::uint32_t core = b.position(S4_CORE);
    for (std::size_t i = 0; i < n; ++i) {
        SpawnRequest& r = b.request(i);
        EXPECT_EQ(arcade_byte_read(&r, REQUEST_KIND), 66);
        EXPECT_EQ(arcade_word_read(&r, 22), core >> 16);
        EXPECT_EQ(arcade_word_read(&r, 32), 72 << 8 | 255);
        EXPECT_NE(arcade_long_read(&r, 28), 0u) << "the link to the boss";
    }
    EXPECT_EQ(arcade_byte_read(&b.request(0), 26), 0) << "the first cutter starts at direction 0";
    // One short: the routine waits; the full count starts the 80-frame wait.
    auto step = [&](int frames) {
        for (int f = 0; f < frames && b.slot.word != 0; ++f) {
            b.regs();
            stage4_boss_fire_routines.routines[2 * 9 + 1]();
        }
    };
    arcade_word_write(offsets, S4_CUTTER_COUNTER, static_cast<std::uint16_t>(n - 1));
    step(300);
    EXPECT_NE(b.slot.word, 0);
    EXPECT_EQ(g_enemy_signal_e, 0);
    arcade_word_write(offsets, S4_CUTTER_COUNTER, static_cast<std::uint16_t>(n));
    step(79);
    EXPECT_NE(b.slot.word, 0);
    step(1);
    EXPECT_EQ(b.slot.word, 0);
    EXPECT_EQ(g_enemy_signal_e, 1);
}

TEST(Stage4BossWeapons, TheRageRingHasTenBladesWithTheirOrderBytes) {
    Bench b;
    g_enemy_signal_c = 1;
    int ended = -1;
    b.run(11, 20, &ended);
    EXPECT_EQ(ended, 7);
    EXPECT_EQ(g_enemy_signal_c, 0);
    ASSERT_EQ(g_spawn_request_end, 10 * sizeof(SpawnRequest));
    const std::uint8_t directions[10] = {0, 240, 224, 208, 128, 112, 96, 80, 232, 104};
    const std::uint8_t orders[10] = {0, 1, 2, 3, 4, 5, 6, 7, 112, 113};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(arcade_word_read(&b.request(i), 26), 14 << 8 | directions[i]);
        EXPECT_EQ(arcade_word_read(&b.request(i), 32), 72 << 8 | orders[i]);
    }
}

TEST(Stage4BossWeapons, BothSidesAlternateFansAAndB) {
    Bench b;
    arcade_word_write(&b.slot, 16, 3);
    int ended = -1;
    const auto shots = b.run(13, 60, &ended);
    EXPECT_EQ(b.frames_of(shots), (std::vector<int>{8, 17, 26}));
    EXPECT_EQ(ended, 26);
    EXPECT_EQ(shots.at(8).size(), 11u);
    EXPECT_EQ(shots.at(17).size(), 10u);
    std::set<std::uint8_t> a;
    for (const ShotRow& s : shots.at(8)) {
        a.insert(s.direction);
        EXPECT_EQ(s.type, 11);
    }
    EXPECT_EQ(a, (std::set<std::uint8_t>{128, 134, 140, 146, 152, 158, 122, 116, 110, 104, 98}));
}

TEST(Stage4BossWeapons, RageWingsFireGrowingLinesOfAcceleratingBullets) {
    Bench b;
    arcade_word_write(&b.slot, 16, 8);
    int ended = -1;
    const auto shots = b.run(14, 2000, &ended);
    ASSERT_GT(ended, 0);
    std::vector<int> frames = b.frames_of(shots);
    ASSERT_EQ(frames.size(), 5u + 6 + 7 + 8 + 9 + 10 + 11 + 12);
    EXPECT_EQ(frames[0], 7) << "burst after 4 frames, its first shot 3 later";
    EXPECT_EQ(frames[1], 11);
    EXPECT_EQ(frames[5], frames[4] + 5 + 3) << "the next burst 5 frames after the last shot";
    std::vector<std::int16_t> speeds;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(shots.at(frames[i]).size(), 1u);
        EXPECT_EQ(shots.at(frames[i])[0].type, 19);
        speeds.push_back(shots.at(frames[i])[0].speed);
    }
    for (int i = 1; i < 5; ++i) EXPECT_GT(speeds[i], speeds[i - 1]);
}

// The fixed-shot family, from direction d = 100 (and the fans' second base b = 200), every shot
// from the given place with the given bullet: its directions in firing order.
TEST(Stage4BossWeapons, EachFixedShotMemberFiresItsDirectionsInOrder) {
    struct Member {
        const char* name;
        Routine fire;
        std::vector<int> directions;
    };
    const Member members[] = {
        {"1", stage4_boss_fire_fixed_1, {100}},
        {"2way", stage4_boss_fire_fixed_2way, {90, 110}},
        {"3way", stage4_boss_fire_fixed_3way, {100, 114, 86}},
        {"4way", stage4_boss_fire_fixed_4way, {91, 73, 109, 127}},
        {"fan a", stage4_boss_fire_fixed_fan_a, {100, 106, 112, 118, 124, 130, 194, 188, 182, 176, 170}},
        {"fan b", stage4_boss_fire_fixed_fan_b, {103, 109, 115, 121, 127, 197, 191, 185, 179, 173}},
    };
    Bench b;
    for (const Member& m : members) {
        SCOPED_TRACE(m.name);
        bullets_clear();
        b.regs();
        reg_d0 = 11;  // speed adjustment 0, type 11
        reg_d1 = 100;
        reg_d7 = 200;
        reg_d2 = 0x40001800;
        reg_d3 = 0;
        m.fire();
        std::vector<int> directions;
        for (const EnemyBullet& bullet : g_bullets.bullets) {
            if (bullet.flags == 0) continue;
            directions.push_back(bullet.direction);
            EXPECT_EQ(bullet.flags & 0x3F, 11);
            EXPECT_EQ(bullet.y, 0x4000);
            EXPECT_EQ(bullet.x, 0x1800);
            EXPECT_EQ(bullet.speed, g_bullets.bullets[0].speed);
        }
        EXPECT_EQ(directions, m.directions);
    }
    bullets_clear();
}

}  // namespace stage4_boss_weapons_test_cases

namespace stage4_boss_weapons_test_cases {


// The first volley of the aimed gun, the pods, the cutter bay and both sides: the speed words,
// the directions and the muzzles (a packed offset is added to the part's position as one 32-bit
// value).
TEST(Stage4BossWeapons, EachFirstVolleysSpeedsDirectionsAndMuzzles) {
    {
        SCOPED_TRACE("aimed gun: D..D+9 and D-3..D-9 by 3 at -4, D+-26..66 by 8 at -8");
        Bench b;
        const auto shots = b.run(3, 20);
        ASSERT_EQ(shots.count(13), 1u);
        const auto& list = shots.at(13);
        ASSERT_EQ(list.size(), 19u);
        const std::uint8_t d = list[0].direction;
        std::map<int, int> speed_by_turn;
        for (const ShotRow& s : list) speed_by_turn[static_cast<std::int8_t>(s.direction - d)] = s.speed;
        std::map<int, int> want;
        for (const int k : {0, 3, 6, 9, -3, -6, -9}) want[k] = -4;
        for (const int k : {26, 34, 42, 50, 58, 66}) want[k] = want[-k] = -8;
        EXPECT_EQ(speed_by_turn, want);
    }
    {
        SCOPED_TRACE("pods: type 22 at -4, right pod + 0xF94001C0, left pod + 0xF93FFE40");
        Bench b;
        const auto shots = b.run(6, 5);
        ASSERT_EQ(shots.count(3), 1u);
        const auto& list = shots.at(3);
        ASSERT_EQ(list.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list[i].speed, -4);
            EXPECT_EQ(list[i].origin, i < 3 ? b.position(S4_RIGHT_POD) + 0xF94001C0u : b.position(S4_LEFT_POD) + 0xF93FFE40u);
        }
    }
    {
        SCOPED_TRACE("cutter bay: type 5 at 0, right 68, 76, 60, 52 and left 196, 204, 188, 180");
        Bench b;
        const auto shots = b.run(8, 6);
        ASSERT_EQ(shots.count(4), 1u);
        std::map<std::uint32_t, std::vector<int>> by_origin;
        for (const ShotRow& s : shots.at(4)) {
            EXPECT_EQ(s.speed, 0);
            by_origin[s.origin].push_back(s.direction);
        }
        EXPECT_EQ(by_origin[b.position(S4_RIGHT_POD) + 0xF9400200u], (std::vector<int>{68, 76, 60, 52}));
        EXPECT_EQ(by_origin[b.position(S4_LEFT_POD) + 0xF93FFE00u], (std::vector<int>{196, 204, 188, 180}));
    }
    {
        SCOPED_TRACE("both sides: fan a of type 11 at 8 from the core + (0x800, 0)");
        Bench b;
        arcade_word_write(&b.slot, 16, 1);
        const auto shots = b.run(13, 12);
        ASSERT_EQ(shots.count(8), 1u);
        std::vector<int> directions;
        for (const ShotRow& s : shots.at(8)) {
            EXPECT_EQ(s.speed, 8);
            EXPECT_EQ(s.origin, b.position(S4_CORE) + 0x08000000u);
            directions.push_back(s.direction);
        }
        EXPECT_EQ(directions, (std::vector<int>{128, 134, 140, 146, 152, 158, 122, 116, 110, 104, 98}));
    }
}

}  // namespace stage4_boss_weapons_test_cases
