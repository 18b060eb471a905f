// Ember-mode's twin final boss as the player sees it: the bullet limits each twin mode loads; the
// second twin drawn, warned, shielded and blown up where it stands; no time-out; the kill's score;
// the rage's three volleys, the stinger's aimed shots and sweep, attack B's bullets that fire
// bullets; the cycle of modes, wanders and speeds, the jet's and the rage's wanders, the wanders'
// bands and the side scroll. Expected numbers are worked out from the boss's tables by hand.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/bullets.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/final_boss_twin_bench.hpp"

#if EMBER_EDITION
namespace final_boss_twin_screen_test_cases {

using test_support::ScenarioBullet;

using final_boss_test::at;
using final_boss_test::off;
using final_boss_test::speed_of;
using final_boss_test::step_offset;
using final_boss_test::turn;

constexpr std::size_t CONTROL = final_boss_test::TWIN_CONTROL, FIRST_HIT = 12, SECOND = 16;
constexpr int TYPE_SPEED_ADD = final_boss_test::TWIN_TYPE_SPEED_ADD;

// The standing twins with the side scroll stopped; with `open` each frame's bullets kept as fired.
struct Twins : final_boss_test::TwinBench {
    explicit Twins(bool open) : TwinBench(open, true) {}
    static void start_mode(std::uint16_t index) {
        reg_set_w(reg_d0, index);
        boss_phase_start();
    }
    void place(std::size_t entity, int y, int x) {
        s.entity(entity)->y = static_cast<std::int16_t>(y);
        s.entity(entity)->x = static_cast<std::int16_t>(x);
    }
    std::uint16_t& time_limit() { return s.slot()->state[2]; }
};

// Each twin mode loads its own attack's entry of the limit table for the edition round and the
// power style: stinger, attack C, attack B, jet, rage by round and level (limit, thinning).
TEST(FinalBossTwinScreen, EachTwinModeLoadsItsOwnAttacksBulletLimit) {
    struct Limit {
        std::uint8_t limit, halved;
    };
    // [round][level][stinger, C, B, jet, rage]
    const Limit table[2][3][5] = {
        {{{42, 1}, {24, 1}, {24, 1}, {10, 1}, {24, 1}},
         {{24, 1}, {42, 1}, {42, 1}, {24, 1}, {42, 1}},
         {{42, 1}, {42, 1}, {42, 1}, {24, 1}, {42, 1}}},
        {{{42, 0}, {42, 0}, {42, 0}, {24, 0}, {24, 1}},
         {{42, 0}, {42, 0}, {42, 0}, {24, 0}, {42, 1}},
         {{42, 0}, {42, 0}, {42, 0}, {24, 0}, {42, 1}}},
    };
    struct Mode {
        std::uint16_t mode;
        int column;
    };
    const Mode modes[] = {{21, 0}, {23, 1}, {22, 2}, {26, 3}, {25, 4}};
    const std::uint8_t round = ember_D_00290DC0;
    const SimRules rules = g_sim_rules;
    Twins t(false);
    for (int r = 0; r < 2; ++r)
        for (int level = 0; level < 3; ++level)
            for (const Mode& m : modes) {
                SCOPED_TRACE(testing::Message() << "round " << r << " level " << level << " mode " << m.mode);
                ember_D_00290DC0 = static_cast<std::uint8_t>(r);
                arcade_word_write(&g_sim_rules, 0x12, static_cast<std::uint16_t>(2 * (level + 1)));
                g_twin_boss_bullet_speed_limit = 0;
                g_twin_boss_bullets_halved = 9;
                Twins::start_mode(m.mode);
                t.s.run(1);
                EXPECT_EQ(g_twin_boss_bullet_speed_limit, table[r][level][m.column].limit);
                EXPECT_EQ(g_twin_boss_bullets_halved, table[r][level][m.column].halved);
                boss_phase_stop_all();
                boss_attack_stop_all();
            }
    ember_D_00290DC0 = round;
    g_sim_rules = rules;
}

// Both twins show the same body frame and palette, each where it stands: two body sprites, the
// second 0x2800 (160 pixels) further along the short axis.
TEST(FinalBossTwinScreen, TheSecondTwinIsDrawnAtItsOwnPlaceWithTheFirstsFrame) {
    constexpr std::uint16_t BODY_SIZE = 0x0C38;
    Twins t(false);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        t.place(0, 0x5000, 0x0800);
        t.place(SECOND, 0x5000, 0x3000);
        t.s.run(1);
        std::vector<SpriteEntry> bodies;
        for (const SpriteCategory c : {SpriteCategory::layer2, SpriteCategory::last_boss}) {
            const SpriteEntry* e = sprite_queue_entries(c);
            for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i)
                if (arcade_word_read(&e[i], 8) == BODY_SIZE) bodies.push_back(e[i]);
        }
        ASSERT_EQ(bodies.size(), 2u);
        EXPECT_EQ(arcade_word_read(&bodies[0], 0), arcade_word_read(&bodies[1], 0)) << "same long-axis place";
        EXPECT_EQ((arcade_word_read(&bodies[1], 2) - arcade_word_read(&bodies[0], 2)) & 0x3FF, 160);
        for (const std::size_t w : {4u, 6u, 10u}) EXPECT_EQ(arcade_word_read(&bodies[0], w), arcade_word_read(&bodies[1], w));
    }
}

// The defeat blows up both twins: every blast of the explosion that is placed at a body comes
// twice in its frame, once at each twin (unless the explosion pool ran full in that frame).
TEST(FinalBossTwinScreen, TheDefeatExplosionBlastsAtBothTwins) {
    Twins t(false);
    t.place(0, 0x5000, 0x0800);
    t.place(SECOND, 0x5000, 0x3000);
    const std::uint32_t first = t.body(0), second = t.body(SECOND);
    t.set_hp(10);
    t.s.damage(t.s.frame() + 1, FIRST_HIT, 100);
    t.s.run(1);
    ASSERT_TRUE(Twins::mode_running(5));
    boss_movement_stop();
    t.s.explosions.clear();
    std::vector<int> full;
    t.s.add_probe([&](test_support::EnemyScenario&, int frame) {
        std::size_t live = 0;
        for (const Explosion& x : g_explosion_pool.records) live += x.kind != 0 ? 1 : 0;
        if (live == EXPLOSION_COUNT) full.push_back(frame);
    });
    for (int i = 0; i < 1500 && boss_phase_storage.ended == 0; ++i) t.s.run(1);
    EXPECT_NE(boss_phase_storage.ended, 0);
    std::map<int, std::pair<int, int>> by_frame;
    int firsts = 0;
    for (const auto& x : t.s.explosions) {
        if (x.position == first) ++by_frame[x.frame].first, ++firsts;
        if (x.position == second) ++by_frame[x.frame].second;
    }
    EXPECT_GT(firsts, 20);
    for (const auto& [frame, n] : by_frame) {
        if (std::find(full.begin(), full.end(), frame) != full.end()) {
            EXPECT_GT(n.second, 0) << "frame " << frame;
        } else {
            EXPECT_EQ(n.first, n.second) << "frame " << frame;
        }
    }
}

// The twin form has no time-out: the word keeps its value, and even at 1 it never ends the fight.
TEST(FinalBossTwinScreen, TheTwinFormNeverTimesOut) {
    Twins t(false);
    EXPECT_EQ(t.time_limit(), 25200);
    t.s.run(200);
    EXPECT_EQ(t.time_limit(), 25200);
    t.time_limit() = 1;
    t.s.run(200);
    EXPECT_EQ(t.time_limit(), 1);
    EXPECT_FALSE(Twins::mode_running(5));
    EXPECT_GE(t.hp(), 0);
}

// The rage at low hit points, all three volleys from the start (the first twin's):
// the first volley every 5 frames, four at speed 10 type 11 from the 166 offsets, turning -2;
// the third volley from frame 63 on every 5 frames, four at speed 5 type 11 from the 432
// offsets, turning +3; the ring from frame 31 on every 4 frames, ten 25 apart at speed -6 type
// 0x1B from the 2CC offsets, turning -6 until the oscillation flips on its 48th tick (frame 384
// of the attack), then one step more every 8 frames up to +6. Frames count from the first
// volley's, which is the attack's second.
TEST(FinalBossTwinScreen, TheRagesThreeVolleysLeaveOnTimeAndTurnTheirOwnWay) {
    Twins t(true);
    const std::uint32_t origin = t.body(0);
    t.set_hp(0x1BFFF);
    Twins::start_attack(22);
    t.s.run(560);
    struct Volley {
        int speed;
        std::uint16_t type;
        std::size_t count;
        int spacing;
        int units;  // the offset table: 2 (0x166), 4 (0x2CC) or 6 (0x432) unit vectors
        int first, period;
    };
    const Volley kinds[3] = {
        {10, 11, 4, 64, 2, 0, 5},
        {5, 11, 4, 64, 6, 63, 5},
        {-6, 0x1B, 10, 25, 4, 31, 4},
    };
    ASSERT_FALSE(t.volleys.empty());
    const int f0 = t.volleys.begin()->first;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Volley& v = kinds[k];
        std::vector<std::pair<int, std::vector<ScenarioBullet>>> seen;
        for (const auto& [frame, shots] : t.volleys) {
            std::vector<ScenarioBullet> mine;
            for (const ScenarioBullet& b : shots)
                if (b.type == v.type && speed_of(b) == v.speed) mine.push_back(b);
            if (!mine.empty()) seen.emplace_back(frame - f0, mine);
        }
        ASSERT_GT(seen.size(), 10u);
        for (std::size_t n = 0; n < seen.size(); ++n) {
            SCOPED_TRACE(n);
            const auto& [frame, shots] = seen[n];
            EXPECT_EQ(frame, v.first + v.period * static_cast<int>(n));
            ASSERT_EQ(shots.size(), v.count);
            for (std::size_t i = 0; i < shots.size(); ++i) {
                EXPECT_EQ(turn(shots[0].direction, shots[i].direction), static_cast<std::int8_t>(v.spacing * i));
                const CoordOffset o = step_offset(v.units, shots[i].direction);
                EXPECT_EQ(shots[i].origin, off(origin, o.y - 0x200, o.x));
            }
            if (n == 0) continue;
            int expected = k == 0 ? -2 : 3;
            if (k == 2) {
                // The turn added after the previous ring: -6, and after the flip at attack frame 384
                // one more at each tick (every 8 frames) up to 6. Attack frame = frame + 2.
                const int ring = seen[n - 1].first + 2;
                const int ticks = ring > 392 ? (ring - 1 - 392) / 8 + 1 : 0;
                expected = std::min(6, -6 + ticks);
            }
            EXPECT_EQ(turn(seen[n - 1].second[0].direction, shots[0].direction), expected);
        }
    }
}

// The wanders' speeds at their start (A 6, B 2, C keeps the twins' own, D 4, E 4) and their bands:
// at each edge of a twin's band, with a known draw r, the twin turns to 16 + r below the short-axis
// band, 48 + r at or above it, and inside it to 0 + r at or below the long-axis lower limit and
// 32 + r above the upper one; inside both it keeps its course.
TEST(FinalBossTwinScreen, EachWanderHasItsSpeedAndKeepsEachTwinInItsBand) {
    struct Wander {
        const char* name;
        Routine start, run;
        int bands[2][2];       // short axis + 0x2800: [lower, upper) per twin
        int long_lower, long_upper;
        int speed;             // -1: unchanged
    };
    const Wander wanders[] = {
        {"A", twin_boss_move_wander_a_start, twin_boss_move_wander_a, {{0x3400, 0x4000}, {0x4800, 0x5400}}, 0x5DFF,
         0x61FF, 6},
        {"B", twin_boss_move_wander_b_start, twin_boss_move_wander_b, {{0x3000, 0x3C00}, {0x4C00, 0x5800}}, 0x51FF,
         0x55FF, 2},
        {"C", twin_boss_move_wander_c_start, twin_boss_move_wander_c, {{0x2C00, 0x4000}, {0x4800, 0x5C00}}, 0x61FF,
         0x65FF, -1},
        {"D", twin_boss_move_wander_d_start, twin_boss_move_wander_d, {{0x3000, 0x3E00}, {0x4A00, 0x5800}}, 0x5DFF,
         0x61FF, 4},
        {"E", twin_boss_move_wander_e_start, twin_boss_move_wander_e, {{0x3000, 0x3A00}, {0x4E00, 0x5800}}, 0x47FF,
         0x4FFF, 4},
    };
    Twins t(false);
    EnemyEntity* twins[2] = {t.s.entity(0), t.s.entity(SECOND)};
    auto* block = reinterpret_cast<std::uint8_t*>(D_00295E50.work);
    const auto call = [&](Routine r) {
        reg_a4 = block;
        reg_a5 = reinterpret_cast<std::uint8_t*>(t.s.slot());
        reg_a6 = reinterpret_cast<std::uint8_t*>(twins[0]);
        r();
    };
    const int r[2] = {4, 0};  // the signed draws at cursors 1 and 2
    for (const Wander& w : wanders) {
        SCOPED_TRACE(w.name);
        for (EnemyEntity* e : twins) arcade_byte_write(e, ENTITY_SPEED, 12);
        call(w.start);
        for (EnemyEntity* e : twins) EXPECT_EQ(arcade_byte_read(e, ENTITY_SPEED), w.speed < 0 ? 12 : w.speed);
        struct Case {
            const char* where;
            int s_edge;  // 0 lower, 1 upper
            int s_step;  // added to the edge
            int l;       // long axis
            int base;    // -1: no turn
        };
        const int l_in = w.long_lower + 1;
        const Case cases[] = {
            {"below the band", 0, -1, l_in, 16},
            {"at its upper edge", 1, 0, l_in, 48},
            {"at its lower edge, long axis at the lower limit", 0, 0, w.long_lower, 0},
            {"under its upper edge, long axis past the upper limit", 1, -1, w.long_upper + 1, 32},
            {"at its lower edge, long axis just inside", 0, 0, l_in, -1},
            {"under its upper edge, long axis at the upper limit", 1, -1, w.long_upper, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            for (std::size_t i = 0; i < 2; ++i) {
                twins[i]->y = static_cast<std::int16_t>(c.l);
                twins[i]->x = static_cast<std::int16_t>(w.bands[i][c.s_edge] + c.s_step - 0x2800);
                arcade_byte_write(twins[i], ENTITY_SPEED, 0);
            }
            for (std::size_t i = 0; i < 32; ++i) block[i] = 0;
            rng_cursor = 0;
            call(w.run);
            for (std::size_t i = 0; i < 2; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(arcade_byte_read(block, 16 * i), c.base < 0 ? 0 : 1);
                if (c.base >= 0) {
                    EXPECT_EQ(arcade_byte_read(block, 16 * i + 1), (c.base + r[i]) & 63);
                }
            }
        }
    }
}

// The stinger with the player at or past the fire point on the long axis: before the spread, three
// aimed bullets of type 0x13 from the fire point itself, at speeds 8, 12 and 16, the second 2
// short of the first's direction and the third 2 past it; the first within half a turn's quarter
// of the player's direction (a signed random half byte is added to the aim).
TEST(FinalBossTwinScreen, TheStingerAimsThreeBulletsAtAPlayerPastItsFirePoint) {
    Twins t(true);
    const std::uint32_t origin = t.body(0);
    const auto* body = t.s.entity(0);
    t.s.player1(static_cast<std::uint16_t>(body->y + 0x1000), static_cast<std::uint16_t>(body->x));
    Twins::start_attack(24);
    t.s.run(96 + 6 * 4);
    ASSERT_GE(t.volleys.size(), 4u);
    for (const auto& [frame, v] : t.volleys) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(v.size(), 3u + 14u);
        const int speeds[3] = {8, 12, 16}, turns[3] = {0, -2, 2};
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(v[k].type, 0x13);
            EXPECT_EQ(speed_of(v[k]), speeds[k]);
            EXPECT_EQ(turn(v[0].direction, v[k].direction), turns[k]);
            EXPECT_EQ(v[k].origin, origin);
        }
        // The player straight down the long axis: direction 0, give or take the random half byte.
        EXPECT_LE(std::abs(static_cast<int>(static_cast<std::int8_t>(v[0].direction))), 64);
        EXPECT_EQ(v[3].type, 0x17);
    }
}

// The twin cycle as it runs: stinger (21), attack C (23), attack B (22), stinger again, each mode's
// attacks 96 frames after its start; attack C's mode hands the twins wander C at speed 12, which
// drops to 4 when attack C fires; attack B's mode wander B (speed 2); the stinger's wander E (4).
TEST(FinalBossTwinScreen, TheTwinCycleChangesModeMovementAndSpeedInOrder) {
    final_boss_test::FinalBossBench b(0, 2, false, false);
    const auto beat = [&](std::size_t entity) {
        b.set_hp(10);
        b.s.damage(b.s.frame() + 1, entity, 100);
        b.s.run(1);
    };
    for (int i = 0; i < 800 && !b.mode_running(6); ++i) b.s.run(1);
    beat(0);
    for (int i = 0; i < 400 && !b.mode_running(10); ++i) b.s.run(1);
    beat(10);
    for (int i = 0; i < 400 && !b.mode_running(21); ++i) b.s.run(1);
    ASSERT_TRUE(b.mode_running(21));
    struct Seen {
        int mode, frame, movement, first_speed, second_speed;
    };
    std::vector<Seen> modes;
    std::vector<std::pair<int, int>> attacks;  // (first twin's attack, frame)
    const auto speed = [&](std::size_t e) { return int{arcade_byte_read(b.s.entity(e), ENTITY_SPEED)}; };
    // A routine whose start has run.
    const auto started = [](const auto& slots, int index) {
        return std::any_of(std::begin(slots), std::end(slots), [index](const BossSlot& slot) {
            return (slot.word & 0xFF) == index && (slot.word & BOSS_SLOT_STARTED) != 0;
        });
    };
    int mode = 21, attack = -1;
    modes.push_back({21, b.s.frame(), D_00295E50.current, speed(0), speed(SECOND)});
    for (int i = 0; i < 3000 && modes.size() < 5; ++i) {
        b.s.run(1);
        for (const int m : {21, 22, 23})
            if (m != mode && started(boss_phase_storage.slots, m)) {
                mode = m;
                b.s.run(1);  // the movement's start has run
                modes.push_back({m, b.s.frame() - 1, D_00295E50.current, speed(0), speed(SECOND)});
            }
        for (const int a : {24, 18, 16})
            if (a != attack && started(D_002960B0, a)) {
                attack = a;
                attacks.push_back({a, b.s.frame()});
                if (a == 18) {
                    EXPECT_EQ(speed(0), 4);
                    EXPECT_EQ(speed(SECOND), 4);
                }
            }
    }
    ASSERT_EQ(modes.size(), 5u);
    modes[0].frame = -1;  // the first stinger's start was before the watch
    const int order[5] = {21, 23, 22, 21, 23}, movements[5] = {16, 14, 13, 16, 14};
    const int speeds[5] = {4, 12, 2, 4, 12}, first_attacks[4] = {24, 18, 16, 24};
    for (std::size_t n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(modes[n].mode, order[n]);
        EXPECT_EQ(modes[n].movement, movements[n]);
        EXPECT_EQ(modes[n].first_speed, speeds[n]);
        EXPECT_EQ(modes[n].second_speed, speeds[n]);
        if (n < 4) {
            ASSERT_GT(attacks.size(), n);
            EXPECT_EQ(attacks[n].first, first_attacks[n]);
            // The wait of 96 counts the start's own frame: the attacks start 95 frames later.
            if (n > 0) {
                EXPECT_EQ(attacks[n].second - modes[n].frame, 95);
            }
        }
    }
}

// The palettes of the two twins' body sprites queued in the last frame.
std::vector<int> body_palettes() {
    std::vector<int> palettes;
    for (const SpriteCategory c : {SpriteCategory::layer2, SpriteCategory::last_boss}) {
        const SpriteEntry* e = sprite_queue_entries(c);
        for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i) {
            if (arcade_word_read(&e[i], 8) != 0x0C38) continue;
            const std::uint16_t attribute = arcade_word_read(&e[i], 10);
            palettes.push_back((attribute | attribute >> 8) & 0x1F);
        }
    }
    return palettes;
}

// Both twins show palette 23, and the warning 25 on the frames whose blink counter is 0 once the
// shared hit points are at most 126155; a hit turns the code by 8 (25 to 31), so hits flicker.
TEST(FinalBossTwinScreen, BothTwinsWarnAt126155HitPointsAndFlashOnAHit) {
    Twins t(false);
    for (const std::int32_t hp : {126156, 126155}) {
        SCOPED_TRACE(hp);
        int warned = 0;
        for (int f = 0; f < 32; ++f) {
            t.set_hp(hp);
            t.s.run(1);
            const std::vector<int> p = body_palettes();
            ASSERT_EQ(p.size(), 2u);
            EXPECT_EQ(p[0], p[1]);
            const bool warn = hp <= 126155 && g_damage_blink_counter == 0;
            EXPECT_EQ(p[0], warn ? 25 : 23);
            warned += warn ? 1 : 0;
        }
        EXPECT_EQ(warned > 0, hp <= 126155);
    }
    // A hit after a quiet frame shows 31 (from 23 or 25); a hit on the next frame turns 31 back
    // to 23, so that a stream of hits flickers.
    for (const std::int32_t hp : {0x40000, 126155}) {
        SCOPED_TRACE(hp);
        t.set_hp(hp);
        t.s.run(1);
        t.s.damage(t.s.frame() + 1, SECOND, 10);
        t.s.run(1);
        EXPECT_EQ(body_palettes(), (std::vector<int>{31, 31}));
        t.s.damage(t.s.frame() + 1, 12, 10);
        t.s.run(1);
        EXPECT_EQ(body_palettes(), (std::vector<int>{23, 23}));
    }
}

// Under a bomb the barrier (part 18) shows on every second frame at both twins: the same picture,
// the second twin's 160 pixels further along the short axis; once the bomb is over it is gone.
TEST(FinalBossTwinScreen, TheBombBarrierShowsAtBothTwins) {
    constexpr std::uint16_t BARRIER_SIZE = 0x1040;
    const auto barriers = [] {
        std::vector<SpriteEntry> found;
        for (std::size_t c = 0; c < SPRITE_CATEGORY_COUNT; ++c) {
            const auto category = static_cast<SpriteCategory>(c);
            const SpriteEntry* e = sprite_queue_entries(category);
            for (std::size_t i = 0; i < sprite_queue_used(category) / SPRITE_ENTRY_BYTES; ++i)
                if (arcade_word_read(&e[i], 8) == BARRIER_SIZE) found.push_back(e[i]);
        }
        return found;
    };
    Twins t(false);
    g_bomb_entities[0] = 1;
    int shown = 0;
    for (int f = 0; f < 4; ++f) {
        t.place(0, 0x5000, 0x0800);
        t.place(SECOND, 0x5000, 0x3000);
        t.s.run(1);
        const std::vector<SpriteEntry> b = barriers();
        if (b.empty()) continue;
        ++shown;
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(arcade_word_read(&b[0], 0), arcade_word_read(&b[1], 0));
        EXPECT_EQ((arcade_word_read(&b[1], 2) - arcade_word_read(&b[0], 2)) & 0x3FF, 160);
        for (const std::size_t w : {4u, 6u, 10u}) EXPECT_EQ(arcade_word_read(&b[0], w), arcade_word_read(&b[1], w));
    }
    EXPECT_EQ(shown, 2) << "every second frame";
    g_bomb_entities[0] = 0;
    t.s.run(2);
    EXPECT_TRUE(barriers().empty());
}

// The second twin follows the side scroll through its movement only: a wander step takes the
// scroll step off its short axis (the first twin's step does not), and with the movement stopped
// it stays where it is.
TEST(FinalBossTwinScreen, TheSecondTwinFollowsTheSideScrollThroughItsMovement) {
    Twins t(false);
    EnemyEntity* first = t.s.entity(0);
    EnemyEntity* second = t.s.entity(SECOND);
    t.place(0, 0x4C00, 0x3400 - 0x2800);  // inside wander E's bands
    t.place(SECOND, 0x4C00, 0x5000 - 0x2800);
    arcade_byte_write(first, ENTITY_SPEED, 0);
    arcade_byte_write(second, ENTITY_SPEED, 0);
    g_side_scroll_step = 16;
    reg_a4 = reinterpret_cast<std::uint8_t*>(D_00295E50.work);
    reg_a5 = reinterpret_cast<std::uint8_t*>(t.s.slot());
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    twin_boss_move_wander_e();
    EXPECT_EQ(first->x, 0x3400 - 0x2800);
    EXPECT_EQ(second->x, 0x5000 - 0x2800 - 16);
    g_side_scroll_step = 0;
    const std::int16_t x = second->x;
    g_side_scroll_step = 16;
    t.s.run(1);
    EXPECT_EQ(second->x, x) << "no movement, no scroll";
    g_side_scroll_step = 0;
}

// The stinger's spread sweeps 3 a volley and turns back once it has passed 48 (rising) or -48
// (falling): it never goes past 51 either way.
TEST(FinalBossTwinScreen, TheStingerSweepTurnsBackPast48) {
    Twins t(true);
    Twins::start_attack(24);
    t.s.run(96 + 6 * 80);
    std::vector<int> sweep;
    for (const auto& [frame, v] : t.volleys) sweep.push_back(static_cast<std::int8_t>(v[0].direction + 45));
    ASSERT_GE(sweep.size(), 60u);
    int turns = 0;
    for (std::size_t n = 1; n + 1 < sweep.size(); ++n) {
        SCOPED_TRACE(n);
        const int before = sweep[n] - sweep[n - 1], after = sweep[n + 1] - sweep[n];
        EXPECT_EQ(std::abs(before), 3);
        EXPECT_LE(std::abs(sweep[n]), 51);
        const bool due = (before > 0 && sweep[n] > 48) || (before < 0 && sweep[n] < -48);
        EXPECT_EQ(after == -before, due);
        turns += due ? 1 : 0;
    }
    EXPECT_GE(turns, 2);
}

// Attack B's bullets (type 0x1C, the bullet that fires a bullet) each let go one bullet of type
// 0x16 at speed 3 twenty updates after their set-up frame (which is the frame they are fired in):
// with the player far from the fire point (nearest distance above 8191) 0x50 short of the
// parent's heading.
TEST(FinalBossTwinScreen, AttackBsBulletsLetGoTheirOwnBulletTwentyUpdatesLater) {
    Twins t(false);
    struct Child {
        int direction, speed, frame;
    };
    std::vector<Child> children;
    std::vector<bool> was_child(BULLET_POOL_SIZE, false);
    int bonus = 0;
    t.s.add_probe([&](test_support::EnemyScenario&, int frame) {
        g_twin_boss_bullet_speed_limit = 255;
        g_twin_boss_bullets_halved = 0;
        bonus = g_bullet_speed_bonus + g_hyper_bullet_speed;
        for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
            const EnemyBullet& b = g_bullets.bullets[i];
            const bool child = b.flags != 0 && (b.flags & BULLET_TYPE_MASK) == 0x16;
            if (child && !was_child[i]) children.push_back({b.fired_direction, b.fired_speed, frame});
            was_child[i] = child;
        }
    });
    t.place(0, 0x4000, 0x1000);  // in the field, 0x3000 from the player
    t.s.run(1);
    Twins::start_attack(16);
    t.s.run(50);
    std::vector<ScenarioBullet> parents;
    for (const ScenarioBullet& b : t.s.bullets)
        if (b.type == 0x1C) parents.push_back(b);
    ASSERT_FALSE(parents.empty());
    ASSERT_FALSE(children.empty());
    const int first = parents.front().frame, child_frame = children.front().frame;
    EXPECT_EQ(child_frame - first, 20);
    std::multiset<int> heading;
    for (const ScenarioBullet& p : parents)
        if (p.frame == first) heading.insert(p.direction);
    int n = 0;
    for (const Child& c : children) {
        if (c.frame != child_frame) continue;
        ++n;
        EXPECT_EQ(heading.count(static_cast<std::uint8_t>(c.direction + 0x50)), 1u) << c.direction;
        EXPECT_EQ(c.speed, 3 + TYPE_SPEED_ADD + bonus);
    }
    EXPECT_GE(n, 6) << "most of the first volley is still in the field";
}

// The killing hit on either twin: the boss score of 0x100000 for the clear, both twins no longer
// hittable, the explosion mode at once.
TEST(FinalBossTwinScreen, KillingATwinScoresTheBossAndEndsBothTwinsHits) {
    for (const std::size_t twin : {FIRST_HIT, SECOND}) {
        SCOPED_TRACE(twin);
        Twins t(false);
        g_boss_score = 0;
        t.set_hp(10);
        t.s.damage(t.s.frame() + 1, twin, 100);
        t.s.run(1);
        EXPECT_EQ(g_boss_score, 0x100000u);
        EXPECT_TRUE(Twins::mode_running(5));
        EXPECT_EQ(t.hp(), -1);
        EXPECT_EQ(t.s.entity(FIRST_HIT)->flags, 0x8000);
        EXPECT_EQ(t.s.entity(SECOND)->flags, 0x8000);
        EXPECT_EQ(boss_present_b1() & 0xC0, 0xC0);
    }
}

// Below 143360 the twins turn to the jet: wander A at speed 6 at once, the jet's fire 96 frames
// later; below 95424 to the rage: wander E at speed 4 at once, its fire 96 frames later.
TEST(FinalBossTwinScreen, TheJetAndTheRageBringTheirOwnWander) {
    Twins t(false);
    arcade_byte_write(t.s.entity(CONTROL), 17, 0);
    struct Step {
        std::int32_t hp;
        std::uint8_t mode, attack;
        int movement, speed;
    };
    const Step steps[] = {{143360 + 10, 26, 28, 12, 6}, {95424 + 10, 25, 22, 16, 4}};
    for (const Step& st : steps) {
        SCOPED_TRACE(int{st.mode});
        t.set_hp(st.hp);
        t.s.damage(t.s.frame() + 1, SECOND, 100);
        t.s.run(1);
        const int hit = t.s.frame();
        t.s.run(1);
        EXPECT_TRUE(Twins::mode_running(st.mode));
        EXPECT_EQ(D_00295E50.current, st.movement);
        EXPECT_EQ(arcade_byte_read(t.s.entity(0), ENTITY_SPEED), st.speed);
        EXPECT_EQ(arcade_byte_read(t.s.entity(SECOND), ENTITY_SPEED), st.speed);
        int fired = 0;
        for (int i = 0; i < 200 && fired == 0; ++i) {
            t.s.run(1);
            if (Twins::attack_running(st.attack) && Twins::attack_running(static_cast<std::uint8_t>(st.attack + 1)))
                fired = t.s.frame();
        }
        EXPECT_NEAR(fired - hit, 96, 1);
    }
}

}  // namespace final_boss_twin_screen_test_cases
#endif
