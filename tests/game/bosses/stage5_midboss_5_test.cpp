// The fifth stage-5 mid-boss and its swarm on the kind bench: the arrival that takes no hits, the
// launcher timings in both loops, the ring held back by the players' height, the leave on line
// 496 only with its wrap past the top, the kill score and what the kill does to the swarm, the
// drones' one bounce and their blind shots, the spin drones' skipped shots, and the no-bullet game.
#include "game/bosses/stage5_midboss_5.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"

namespace stage5_midboss_5_test_cases {

using test_support::EnemyScenario;

class Stage5Midboss5 : public testing::Test {
protected:
    void SetUp() override {
        test_support::midboss_bench_start_no_chains();
    }
    void TearDown() override {
        g_enemy_signal_3 = g_enemy_signal_4 = 0;
        g_bullet_limit_raised_1 = 0;
        g_no_enemy_bullets = 0;
        g_scroll_line = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
    // The carrier requested, the bullets of each frame emptied after the enemy pass (so the pool
    // never fills).
    static void carrier(EnemyScenario& s) {
        s.record();
        s.request(STAGE5_MIDBOSS5_KIND, -1);
        s.add_pass_probe([](EnemyScenario&, int) {
            bullets_clear();
            sprite_lists_reset();
        });
    }
    // A released kind requested at (y, x) with its third word.
    static void release(EnemyScenario& s, std::uint8_t kind, std::int16_t y, std::int16_t x, std::uint16_t word) {
        s.request(kind, -1);
        arcade_word_write(reg_a0, S5MB5_REQUEST_LONG, static_cast<std::uint16_t>(y));
        arcade_word_write(reg_a0, S5MB5_REQUEST_SHORT, static_cast<std::uint16_t>(x));
        arcade_word_write(reg_a0, S5MB5_REQUEST_WORD, word);
    }
    static std::uint16_t move_type(EnemyScenario& s) { return arcade_word_read(s.entity(1), S5MB5_MOVE_TYPE); }
};

// The live slot of the first enemy of `kind` at or after slot `from`, or -1.
int slot_of(std::uint8_t kind, int from = 0) {
    for (int i = from; i < static_cast<int>(ENEMY_SLOT_COUNT); ++i)
        if (g_enemy_slots[i].in_use != 0 && arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) == kind) return i;
    return -1;
}

std::vector<int> gaps(const std::vector<int>& frames) {
    std::vector<int> out;
    for (std::size_t i = 1; i < frames.size(); ++i) out.push_back(frames[i] - frames[i - 1]);
    return out;
}

// Not hittable while it rises and slows (drawn in layer 1); at speed 0 it becomes hittable, moves
// to layer 4 and starts cruising with its launchers.
// Its start loads sprite palettes 18, 19 and 20 and no other sprite palette.
TEST_F(Stage5Midboss5, ItsStartLoadsSpritePalettes18To20Only) {
    using namespace boss_palette_checks;
    EnemyScenario s;
    carrier(s);
    fill_sprite_bank();
    s.run(1);
    for (const std::size_t n : {18, 19, 20}) EXPECT_FALSE(untouched(g_palette_bank_b, n));
    expect_others_untouched(g_palette_bank_b, {18, 19, 20});
}

TEST_F(Stage5Midboss5, ArrivalTakesNoHits) {
    EnemyScenario s;
    carrier(s);
    s.player1(0x1000, 0x1C00);
    std::map<int, std::uint16_t> flags, moves;
    std::map<int, std::int16_t> y;
    s.add_probe([&](EnemyScenario& sc, int frame) {
        flags[frame] = sc.entity(0)->flags;
        moves[frame] = move_type(sc);
        y[frame] = sc.entity(0)->y;
    });
    s.run(200);
    int arrived = 0;
    for (const auto& m : moves)
        if (arrived == 0 && m.second == S5MB5_BETWEEN_POINTS) arrived = m.first;
    ASSERT_NE(arrived, 0);
    EXPECT_LE(y[1], -0xC00 + 22 * 179 / 16) << "rises from below the lower edge";
    EXPECT_EQ(y[3] - y[2], 22 * 179 / 16) << "at speed 22";
    for (int f = 1; f < arrived; ++f) {
        EXPECT_EQ(flags[f], 0x8000) << f;
        EXPECT_EQ(moves[f], S5MB5_ARRIVE) << f;
    }
    EXPECT_GE(y[arrived], 0x2000);
    EXPECT_EQ(flags[arrived], 0xA001);
    EXPECT_EQ(arcade_byte_read(s.slot(), S5MB5_LAYER), 1);
    for (const auto& r : s.requests) EXPECT_GT(r.frame, arrived) << "no launcher fires while it arrives";
    EXPECT_EQ(g_enemy_signal_3, 1);
    EXPECT_EQ(g_enemy_signal_4, 1);
    // Hit from then on.
    s.damage(s.frame() + 1, 0, 1000).run(2);
    EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), S5MB5_HIT_POINTS)), STAGE5_MIDBOSS5_HIT_POINTS - 1000);
}

// While cruising: a pair of small missiles every 11 frames, a large missile every 25 frames (20
// in the second loop, held back by the kick); none once the launchers are disabled for the swarm.
TEST_F(Stage5Midboss5, LauncherTimings) {
    for (const int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        EnemyScenario s;
        s.loop(static_cast<std::uint16_t>(loop));
        carrier(s);
        s.player1(0x1000, 0x1C00);
        std::map<int, std::uint16_t> moves;
        s.add_probe([&](EnemyScenario& sc, int frame) { moves[frame] = move_type(sc); });
        s.run(520);
        int cruise_from = 0, cruise_to = 0;
        for (const auto& m : moves) {
            if (cruise_from == 0 && m.second == S5MB5_BETWEEN_POINTS) cruise_from = m.first;
            if (cruise_from != 0 && cruise_to == 0 && m.second != S5MB5_BETWEEN_POINTS) cruise_to = m.first;
        }
        ASSERT_NE(cruise_to, 0);
        EXPECT_EQ(cruise_to - cruise_from, 301) << "300 frames counted down, then the swarm";
        std::map<int, int> small;
        std::vector<int> large;
        for (const auto& r : s.requests) {
            if (r.kind == STAGE5_SMALL_MISSILE_KIND) {
                ++small[r.frame];
                EXPECT_LE(r.frame, cruise_to);
            }
            if (r.kind == STAGE5_LARGE_MISSILE_KIND) {
                large.push_back(r.frame);
                EXPECT_LE(r.frame, cruise_to);
            }
        }
        std::vector<int> small_frames;
        for (const auto& f : small) {
            EXPECT_EQ(f.second, 2) << "a pair";
            small_frames.push_back(f.first);
        }
        ASSERT_GE(small_frames.size(), 20u);
        for (const int g : gaps(small_frames)) EXPECT_EQ(g, 11);
        ASSERT_GE(large.size(), 10u);
        EXPECT_EQ(large.front(), cruise_from + (loop == 0 ? 25 : 5));
        for (const int g : gaps(large)) EXPECT_EQ(g, loop == 0 ? 25 : 20);
        // The small missiles' pairs leave from both sides with opposite side offsets.
        std::set<std::uint16_t> sides;
        for (const auto& r : s.requests)
            if (r.kind == STAGE5_SMALL_MISSILE_KIND) sides.insert(r.state[2]);
        EXPECT_EQ(sides, (std::set<std::uint16_t>{0x600, 0xFA00}));
    }
}

// The 37-bullet ring every 16 frames only while a player in play is at the carrier's long
// coordinate minus 0x400 or above.
TEST_F(Stage5Midboss5, RingOnlyWithAPlayerLevelOrAbove) {
    for (const int above : {0x100, -0x100}) {
        SCOPED_TRACE(above);
        EnemyScenario s;
        s.record();
        s.request(STAGE5_MIDBOSS5_KIND, -1);
        s.player1(0x0800, 0x1C00);
        std::map<int, std::set<std::uint16_t>> ring;
        std::map<int, int> counts;
        bool cruising = false;
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            for (const auto& b : sc.bullets)
                if (b.frame == frame && b.type == 7) {
                    ++counts[frame];
                    ring[frame].insert(static_cast<std::uint16_t>(b.direction / 4));
                }
            bullets_clear();
            sprite_lists_reset();
            if (sc.entity(0) == nullptr) return;
            cruising = move_type(sc) == S5MB5_BETWEEN_POINTS;
            // Player 1 follows the carrier at the offset under test.
            g_player1[1] = static_cast<std::uint16_t>(sc.entity(0)->y - 0x400 + above);
        });
        s.run(130);
        ASSERT_TRUE(cruising);
        s.run(100);
        if (above < 0) {
            EXPECT_TRUE(counts.empty());
            continue;
        }
        ASSERT_GE(counts.size(), 5u);
        std::vector<int> frames;
        for (const auto& c : counts) {
            EXPECT_EQ(c.second, 37);
            frames.push_back(c.first);
            EXPECT_EQ(c.first % 16, 0) << "on frames where the frame counter AND 15 is 0";
        }
        for (const int g : gaps(frames)) EXPECT_EQ(g, 16);
        std::set<std::uint16_t> expected;
        for (int d = 46; d < 46 + 37; ++d) expected.insert(static_cast<std::uint16_t>(d & 63));
        EXPECT_EQ(ring.begin()->second, expected);
    }
}

// The leave is an equality with line 496; leaving, hits score but take no hit points, the
// launchers stop, and the carrier flies up until its long coordinate wraps past 0x7FFF, then goes.
TEST_F(Stage5Midboss5, LeavesOnLine496OnlyWrappingPastTheTop) {
    for (const std::uint16_t line : {495, 496, 497}) {
        SCOPED_TRACE(line);
        EnemyScenario s;
        carrier(s);
        s.player1(0x1000, 0x1C00);
        s.run(150);
        ASSERT_EQ(move_type(s), S5MB5_BETWEEN_POINTS);
        g_scroll_line = line;
        s.damage(152, 0, 1000);
        s.run(3);
        g_scroll_line = 0;
        const bool leaving = arcade_byte_read(s.slot(), S5MB5_LEAVING) != 0;
        EXPECT_EQ(leaving, line == STAGE5_MIDBOSS5_LEAVE_LINE);
        EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), S5MB5_HIT_POINTS)),
                  STAGE5_MIDBOSS5_HIT_POINTS - (leaving ? 0 : 1000));
        EXPECT_FALSE(s.scores.empty());
        if (!leaving) continue;
        const int left_at = s.frame();
        s.run(400);
        ASSERT_NE(s.removal_frame(), 0);
        for (const auto& r : s.requests)
            if (r.kind == STAGE5_SMALL_MISSILE_KIND || r.kind == STAGE5_LARGE_MISSILE_KIND) {
                EXPECT_LE(r.frame, left_at - 2) << "the launchers stopped";
            }
        const auto& at = s.positions();
        const auto last = static_cast<std::size_t>(s.removal_frame() - 2);
        EXPECT_LT(at[last].y, -0x67FF) << "removed once the long coordinate has wrapped";
        int highest = 0;
        for (std::size_t f = 153; f <= last; ++f) highest = std::max(highest, static_cast<int>(at[f].y));
        EXPECT_GT(highest, 0x7F00) << "it went up to the top of the signed range";
        EXPECT_EQ(g_enemy_signal_3, 0);
        EXPECT_EQ(g_enemy_signal_4, 1) << "only the kill clears the blasts' signal";
    }
}

using test_support::bcd_add;

// The kill: its score to the killer (0x700 in the Ivory Crown edition), both signals cleared,
// the swarm's drones and spin drones explode, its small blasts and large missiles pop, small
// missiles and large blasts go on and the small missiles' blasts pop at once; the carrier sinks
// with its explosions and goes.
TEST_F(Stage5Midboss5, KillScoresAndEndsTheSwarm) {
    const bool editions[] = {false, !EMBER_EDITION};
    for (const bool ivory : editions) {
        SCOPED_TRACE(ivory);
#if !EMBER_EDITION
        g_ivory_crown_active = ivory ? 1 : 0;
#endif
        p2_chain_state_clear();
        EnemyScenario s;
        carrier(s);
        s.player1(0x1000, 0x1C00);
        s.run(1);
        // The launchers stopped, so only the kinds below are about.
        arcade_word_write(s.slot(), S5MB5_LAUNCHERS_STOPPED, 1);
        s.run(129);
        ASSERT_EQ(move_type(s), S5MB5_BETWEEN_POINTS);
        release(s, STAGE5_DRONE_KIND, 0x4000, 0x1000, 0);
        release(s, STAGE5_SPIN_DRONE_KIND, 0x4000, 0x2800, 8);
        release(s, STAGE5_SMALL_BLAST_KIND, 0x3000, 0x1000, 0);
        release(s, STAGE5_LARGE_MISSILE_KIND, 0x5000, 0x2000, 0);
        release(s, STAGE5_SMALL_MISSILE_KIND, 0x5000, 0x1000, 0x600);
        release(s, STAGE5_LARGE_BLAST_KIND, 0x3000, 0x2800, 0);
        s.run(2);
        for (const std::uint8_t kind : {STAGE5_DRONE_KIND, STAGE5_SPIN_DRONE_KIND, STAGE5_SMALL_BLAST_KIND,
                                        STAGE5_LARGE_MISSILE_KIND, STAGE5_SMALL_MISSILE_KIND, STAGE5_LARGE_BLAST_KIND})
            ASSERT_GE(slot_of(kind), 0) << static_cast<int>(kind);
        // Three full hits pass the hit points.
        const int kill = s.frame() + 3;
        s.damage(kill - 2, 0, 0x7FFF, 1).damage(kill - 1, 0, 0x7FFF, 1).damage(kill, 0, 0x7FFF, 1);
        std::map<std::uint8_t, int> gone;
        std::map<std::uint8_t, std::uint32_t> last_at;
        s.add_pass_probe([&](EnemyScenario&, int frame) {
            for (const std::uint8_t kind : {STAGE5_DRONE_KIND, STAGE5_SPIN_DRONE_KIND, STAGE5_SMALL_BLAST_KIND,
                                            STAGE5_LARGE_MISSILE_KIND, STAGE5_SMALL_MISSILE_KIND, STAGE5_LARGE_BLAST_KIND}) {
                const int slot = slot_of(kind);
                if (slot >= 0) {
                    const EnemyEntity* e = EnemyScenario::slot_entity(static_cast<std::size_t>(slot));
                    last_at[kind] = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(e->y)) << 16) |
                                    static_cast<std::uint16_t>(e->x);
                } else if (gone.count(kind) == 0) {
                    gone[kind] = frame;
                }
            }
        });
        s.run(200);
        int killed = 0;
        for (const auto& sig : s.signals())
            if (std::string(sig.name) == "g_enemy_signal_4" && sig.value == 0) killed = sig.frame;
        ASSERT_EQ(killed, kill);
        bool cleared3 = false;
        for (const auto& sig : s.signals())
            if (std::string(sig.name) == "g_enemy_signal_3" && sig.value == 0) cleared3 = sig.frame == killed;
        EXPECT_TRUE(cleared3);
        std::uint32_t hit_only = 0, with_kill = 0;
        for (const auto& sc : s.scores) {
            if (sc.credit != 0x08) continue;
            if (sc.frame == killed - 1) hit_only = sc.value;
            if (sc.frame == killed) with_kill = sc.value;
        }
        EXPECT_EQ(with_kill, bcd_add(hit_only, ivory ? 0x700 : 0x1000));
        // The drones explode and the blast and the large missile pop on the kill frame or the next.
        for (const auto& [kind, explosion] :
             std::map<std::uint8_t, std::uint16_t>{{STAGE5_DRONE_KIND, 20}, {STAGE5_SPIN_DRONE_KIND, 20},
                                                   {STAGE5_SMALL_BLAST_KIND, 4}, {STAGE5_LARGE_MISSILE_KIND, 4}}) {
            SCOPED_TRACE(static_cast<int>(kind));
            ASSERT_EQ(gone.count(kind), 1u);
            EXPECT_GE(gone[kind], killed);
            EXPECT_LE(gone[kind], killed + 1);
            int found = 0;
            for (const auto& e : s.explosions)
                if (e.kind == explosion && e.frame == gone[kind]) ++found;
            EXPECT_GE(found, 1);
        }
        // The small missile flies on its 40 frames and bursts; its blasts pop at once.
        ASSERT_EQ(gone.count(STAGE5_SMALL_MISSILE_KIND), 1u);
        EXPECT_GT(gone[STAGE5_SMALL_MISSILE_KIND], killed + 30);
        int blasts = 0;
        for (const auto& r : s.requests) blasts += r.kind == STAGE5_SMALL_BLAST_KIND && r.frame > killed + 1 ? 1 : 0;
        EXPECT_EQ(blasts, 2);
        int pops = 0;
        for (const auto& e : s.explosions) pops += e.kind == 4 && e.frame == gone[STAGE5_SMALL_MISSILE_KIND] + 1 ? 1 : 0;
        EXPECT_EQ(pops, 2);
        // The large blast does not watch the signal: it falls on.
        EXPECT_GT(gone.count(STAGE5_LARGE_BLAST_KIND) == 0 ? 1000 : gone[STAGE5_LARGE_BLAST_KIND], killed + 20);
        // The carrier sank and was removed after its explosions.
        ASSERT_NE(s.removal_frame(), 0);
        EXPECT_EQ(s.removal_frame(), killed + 12 * 9 + 16 + 1);
        int dying_explosions = 0;
        for (const auto& e : s.explosions) dying_explosions += e.frame > killed && e.frame < s.removal_frame() ? 1 : 0;
        EXPECT_GE(dying_explosions, 12 + 6);
    }
}

// A launching drone turns once, at the first wall it meets: in a corner (short below 0 and long
// at most 0x31FF) it is turned by a half turn, not twice.
TEST_F(Stage5Midboss5, DroneTurnsOnceAtACorner) {
    EnemyScenario s;
    g_enemy_signal_3 = 1;
    s.record();
    s.player1(0x1000, 0x1C00);
    release(s, STAGE5_DRONE_KIND, 0x3000, -0x100, 40);
    std::vector<std::uint8_t> directions;
    s.add_probe([&](EnemyScenario& sc, int) {
        if (sc.entity(0) != nullptr) directions.push_back(arcade_byte_read(sc.entity(0), ENTITY_DIRECTION));
    });
    s.run(3);
    ASSERT_FALSE(directions.empty());
    for (const std::uint8_t d : directions) EXPECT_TRUE(d == 40 || d == 8) << static_cast<int>(d);
    EXPECT_EQ(directions.back(), 8) << "40 turned by 32 once, and once per launch";
    EXPECT_NE(arcade_byte_read(s.slot(), S5DRONE_MODE) & 0x80, 0);
}

// With a target: four pairs on every eighth frame after the 15-frame wait, then a turn, a pause
// and a relaunch. With nobody in play: the four shots count down one a frame, nothing is fired,
// and it still turns and relaunches.
TEST_F(Stage5Midboss5, DroneShotsAndBlindCountdown) {
    for (const bool nobody : {false, true}) {
        SCOPED_TRACE(nobody);
        EnemyScenario s;
        g_enemy_signal_3 = 1;
        s.record();
        if (!nobody) s.player1(0x1000, 0x1C00);
        release(s, STAGE5_DRONE_KIND, 0x5000, 0x1C00, 0);
        std::vector<std::uint8_t> modes;
        std::map<int, int> shots;
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            for (const auto& b : sc.bullets)
                if (b.frame == frame) ++shots[frame];
            bullets_clear();
            if (sc.slot() != nullptr && sc.slot()->in_use != 0) modes.push_back(arcade_byte_read(sc.slot(), S5DRONE_MODE));
        });
        s.run(200);
        ASSERT_EQ(s.removal_frame(), 0);
        std::vector<std::uint8_t> sequence;
        for (const std::uint8_t m : modes)
            if (sequence.empty() || sequence.back() != m) sequence.push_back(m);
        // Launch (with its animations), aim, fire, turn, pause, launch again.
        // With nobody in play the aim ends on its first frame.
        const std::vector<std::uint8_t> order =
            nobody ? std::vector<std::uint8_t>{0x10, 0x20, 0x40, 0x09} : std::vector<std::uint8_t>{0x04, 0x10, 0x20, 0x40, 0x09};
        std::size_t at = 0;
        for (const std::uint8_t m : sequence)
            if (at < order.size() && m == order[at]) ++at;
        EXPECT_EQ(at, order.size());
        if (nobody) {
            EXPECT_TRUE(shots.empty());
            continue;
        }
        std::vector<int> frames;
        for (const auto& f : shots) {
            EXPECT_EQ(f.second, 2);
            EXPECT_EQ(f.first % 8, 0);
            frames.push_back(f.first);
        }
        ASSERT_GE(frames.size(), 5u);
        const auto g = gaps(frames);
        EXPECT_EQ(g[0], 8);
        EXPECT_EQ(g[1], 8);
        EXPECT_EQ(g[2], 8);
        EXPECT_GT(g[3], 8 + 15 + 15 + 24) << "four pairs, then the turn, the pause and the next launch";
    }
}

// A spin drone with nobody in play fires from direction 32 on: 8 volleys every 4 frames from
// its 17th frame, each of the three shots only when its direction lies from 13 to 51.
TEST_F(Stage5Midboss5, SpinDroneSkipsShotsOutsideItsArc) {
    EnemyScenario s;
    g_enemy_signal_3 = 1;
    s.record();
    release(s, STAGE5_SPIN_DRONE_KIND, 0x3000, 0x1C00, 0);
    std::map<int, std::multiset<int>> volleys;
    s.add_pass_probe([&](EnemyScenario& sc, int frame) {
        for (const auto& b : sc.bullets)
            if (b.frame == frame) volleys[frame].insert(b.direction / 4);
        bullets_clear();
    });
    int first = 0;
    s.add_probe([&](EnemyScenario& sc, int frame) {
        if (first == 0 && sc.slot() != nullptr) first = frame;
    });
    s.run(60);
    ASSERT_NE(first, 0);
    std::map<int, std::multiset<int>> expected;
    int f = 32;
    for (int v = 0; v < 8; ++v) {
        f = (f + 3) & 63;
        std::multiset<int> shots;
        for (const int turn : {0, 21, 42}) {
            const int d = (f + turn) & 63;
            if (d >= 13 && d <= 51) shots.insert(d);
        }
        // The volleys on its 17th frame and every fourth after.
        if (!shots.empty()) expected[first + 16 + 4 * v] = shots;
    }
    EXPECT_EQ(volleys, expected);
}

// The no-bullet game: missiles and blasts remove themselves on their first update; drones and
// spin drones fly on.
TEST_F(Stage5Midboss5, NoBulletGame) {
    for (const std::uint8_t kind : {STAGE5_SMALL_MISSILE_KIND, STAGE5_SMALL_BLAST_KIND, STAGE5_LARGE_MISSILE_KIND,
                                    STAGE5_LARGE_BLAST_KIND, STAGE5_DRONE_KIND, STAGE5_SPIN_DRONE_KIND}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EnemyScenario s;
        g_enemy_signal_3 = g_enemy_signal_4 = 1;
        g_no_enemy_bullets = 1;
        s.player1(0x1000, 0x1C00);
        release(s, kind, 0x5000, 0x1C00, 8);
        s.run(5);
        const bool flies_on = kind == STAGE5_DRONE_KIND || kind == STAGE5_SPIN_DRONE_KIND;
        if (flies_on) {
            EXPECT_EQ(s.removal_frame(), 0);
        } else {
            EXPECT_NE(s.removal_frame(), 0);
            EXPECT_LE(s.removal_frame(), 2) << "on its first update";
        }
        g_no_enemy_bullets = 0;
    }
}

// Saved with its drones and missiles in flight and restored: the rest of the run ends where the
// run without the restore did.
TEST_F(Stage5Midboss5, RestoredMidSwarmRunsOnAlike) {
    EnemyScenario s;
    carrier(s);
    s.player1(0x1000, 0x1C00);
    s.run(530);
    ASSERT_EQ(move_type(s), S5MB5_LAUNCH_DRONES);
    ASSERT_GE(slot_of(STAGE5_DRONE_KIND), 0);
    const auto mark = s.mark();
    s.run(150);
    const std::uint64_t whole = EnemyScenario::digest();
    ASSERT_TRUE(s.back_to(mark));
    s.run(150);
    EXPECT_EQ(EnemyScenario::digest(), whole);
}

}  // namespace stage5_midboss_5_test_cases
