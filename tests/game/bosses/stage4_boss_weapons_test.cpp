// The stage-4 boss's fire routines on the scenario bench, each driven on its own attack slot: the
// entries that end at once, the cutter bay b's counter, the cutter launches' wait for their
// count, the rage ring's signal and order bytes, and the fixed-shot family.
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

// Puts the boss in a scenario, then calls fire routines directly from the table, with the
// registers set by hand and an attack slot owned by the bench. The constructor and destructor both
// reset the shared globals, because those outlive a test and would carry state into the next one.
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
        // After regs(), reg_a4 points at this bench's own slot member, so it must not outlive the
        // object.
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_enemy_signal_e = g_enemy_signal_c = 0;
    }
    std::uint8_t* bytes(std::size_t i) { return reinterpret_cast<std::uint8_t*>(s.entity(i)); }
    std::uint32_t position(std::size_t i) {
        // Packs y in the high word and x in the low word. Going through uint16_t first keeps a
        // negative x from sign-extending over y.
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
        // Only frames that fired get a key, so the map's size is the number of firing frames and
        // an empty map means no shots at all.
        std::map<int, std::vector<ShotRow>> shots;
        // The top bit is set together with the routine number, so the word is nonzero even for
        // routine 0 and the loop below can take zero to mean a freed slot.
        slot.word = static_cast<std::uint16_t>(0x8000 | n);
        bullets_clear();
        g_spawn_request_end = 0;
        for (int f = 0; f < frames && slot.word != 0; ++f) {
            regs();
            // Each routine has two neighbouring table entries, the start and the per-frame
            // continuation: routine 9 uses entry 18 on frame 0 and entry 19 from then on.
            stage4_boss_fire_routines.routines[2 * n + (f == 0 ? 0 : 1)]();
            for (EnemyBullet& bullet : g_bullets.bullets) {
                if (bullet.flags == 0) continue;
                const auto type = static_cast<std::uint16_t>(bullet.flags & 0x3F);
                // Takes the type's own speed and the two global bonuses back out, leaving the
                // adjustment the routine asked for.
                shots[f].push_back({f, type, bullet.direction & 0xFF,
                                    static_cast<std::int8_t>(bullet.speed - test_support::type_speed_add(type) -
                                                             g_bullet_speed_bonus - g_hyper_bullet_speed),
                                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(bullet.y)) << 16 |
                                        static_cast<std::uint16_t>(bullet.x)});
            }
            // Emptying the pool after every frame means each shot is recorded once, under the
            // frame that fired it.
            bullets_clear();
            // Left untouched when the frames run out first, which is why callers start it at -1.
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
        // Frame 0 means the start entry itself cleared the slot word, so no continuation ran.
        EXPECT_EQ(ended, 0) << int(n);
    }
}

TEST(Stage4BossWeapons, CutterBayBWidensWithItsCounterWhichStopsAt16) {
    Bench b;
    // The counter lives in the boss's entity, not in the slot, so it carries over from one run to
    // the next; only its starting value is set here.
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
        // Samples the first firing frame of each burst and the first volley. The size assertion
        // above keeps index 40 in range.
        per_cycle.push_back({sizes[0], sizes[10], sizes[20], sizes[30], sizes[40]});
        EXPECT_EQ(shots.begin()->first, 64);
    }
    EXPECT_EQ(per_cycle[0], (std::vector<std::size_t>{1, 1, 2, 2, 4}));
    EXPECT_EQ(per_cycle[1], (std::vector<std::size_t>{2, 2, 3, 3, 6}));
    EXPECT_EQ(per_cycle[2], (std::vector<std::size_t>{3, 3, 4, 4, 8}));
    // Growth has stopped: the third cycle reached 3, 3, 4, 4, 8 and the fourth repeats it.
    EXPECT_EQ(per_cycle[3], per_cycle[2]);
    EXPECT_EQ(arcade_word_read(b.bytes(S4_OFFSETS), S4_BAY_COUNTER), 16);
}

TEST(Stage4BossWeapons, TheCutterLaunchesQueueTheirRingsAndWaitForTheCount) {
    Bench b;
    std::uint8_t* const offsets = b.bytes(S4_OFFSETS);
    // Nonzero starting values for the counter and the signal, so the zeros expected below can only
    // come from the routine.
    arcade_word_write(offsets, S4_CUTTER_COUNTER, 5);
    g_enemy_signal_e = 3;
    b.run(9, 8);
    EXPECT_EQ(g_enemy_signal_e, 0);
    EXPECT_EQ(arcade_word_read(offsets, S4_CUTTER_COUNTER), 0);
    // g_spawn_request_end is a byte offset, hence the division. The count found here is also the
    // one the wait is tested against later.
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
        // Calls only the continuation entry. Using run() again would rewrite the slot word and
        // start the attack over.
        for (int f = 0; f < frames && b.slot.word != 0; ++f) {
            b.regs();
            stage4_boss_fire_routines.routines[2 * 9 + 1]();
        }
    };
    arcade_word_write(offsets, S4_CUTTER_COUNTER, static_cast<std::uint16_t>(n - 1));
    // 300 frames is well beyond the 80-frame wait, so a wait begun one cutter early would have
    // freed the slot by now.
    step(300);
    EXPECT_NE(b.slot.word, 0);
    EXPECT_EQ(g_enemy_signal_e, 0);
    arcade_word_write(offsets, S4_CUTTER_COUNTER, static_cast<std::uint16_t>(n));
    // Checks the exact length: the slot survives 79 frames with the full count, and the 80th frees
    // it and raises the signal.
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
    // Frames count from 0, so the slot is freed on the eighth call.
    EXPECT_EQ(ended, 7);
    EXPECT_EQ(g_enemy_signal_c, 0);
    ASSERT_EQ(g_spawn_request_end, 10 * sizeof(SpawnRequest));
    // Directions wrap at 256. The first four step down by 16 (0 - 16 gives 240), the next four are
    // their opposites, 128 further round (240 + 128 gives 112), and the last two, 232 and 104, are
    // an opposite pair as well.
    const std::uint8_t directions[10] = {0, 240, 224, 208, 128, 112, 96, 80, 232, 104};
    const std::uint8_t orders[10] = {0, 1, 2, 3, 4, 5, 6, 7, 112, 113};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(arcade_word_read(&b.request(i), 26), 14 << 8 | directions[i]);
        EXPECT_EQ(arcade_word_read(&b.request(i), 32), 72 << 8 | orders[i]);
    }
}

// The fixed-shot family, from direction d = 100 (and the fans' second base b = 200), every shot
// from the given place with the given bullet: its directions in firing order.
TEST(Stage4BossWeapons, EachFixedShotMemberFiresItsDirectionsInOrder) {
    struct Member {
        const char* name;
        Routine fire;
        std::vector<int> directions;
    };
    // Offsets from d: 2way is -10 and +10, 3way is 0, +14 and -14, 4way is -9, -27, +9 and +27.
    // Fan a climbs from d in sixes to 130, then descends from b - 6 = 194 to 170. Fan b does the
    // same shifted by 3, so its shots fall in the gaps of fan a.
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
        // Registers are loaded afresh for every member, so none depends on what the one before
        // left in them.
        b.regs();
        reg_d0 = 11;  // speed adjustment 0, type 11
        reg_d1 = 100;
        reg_d7 = 200;
        // Same packing as position(): y 0x4000 in the high word, x 0x1800 in the low word.
        reg_d2 = 0x40001800;
        reg_d3 = 0;
        m.fire();
        std::vector<int> directions;
        // Array order stands for firing order here, which relies on the pool being emptied before
        // each member and filled from the front.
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
    // The bench's destructor does not empty the bullet pool, so the last member's shots are
    // removed here.
    bullets_clear();
}

}  // namespace stage4_boss_weapons_test_cases
