// The stage-3 boss's first phase over four cycles of its modes, and the second phase's side
// turrets: the mode order, the six-gun's opening delays, the six-gun's bursts, the streams of main
// gun b, the body six-gun's first delays and reloads as the counters of entities 8 and 9 grow, the
// lid bullets that pass through the spawn queue, and the side-turret rings that densen at low hit
// points. Every bullet fired is recorded and taken off the pool at once, so no shot is lost to a
// full pool and none hits the ship.
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/stage3_boss.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "tests/game/bosses/stage3_boss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage3_boss_attacks_test_cases {

using test_support::EnemyScenario;
using test_support::Stage3Bench;

// What a long run of the first phase did, recorded once for the tests below.
struct FirstPhase {
    std::vector<int> modes;                  // each mode index as it starts
    std::vector<int> mode_frames;            // and the frame
    std::vector<int> six_gun_gaps;           // mode 3's start to the six-gun's first opening step
    std::map<int, std::vector<int>> attack_frames;  // frames each attack ran in, by attack index
    std::vector<test_support::ScenarioBullet> bullets;
    int lid_bullet_requests = 0;
    bool lid_bullet_slot_seen = false;
    std::uint8_t six_gun_delay_after = 0;
};

const FirstPhase& first_phase() {
    static const FirstPhase recorded = [] {
        FirstPhase r;
        Stage3Bench b;
        std::vector<bool> was(10, false);
        int mode3_at = 0;
        std::uint16_t opening = 0;
        b.s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
        b.s.add_probe([&](EnemyScenario& s, int frame) {
            for (std::uint8_t m = 0; m < 10; ++m) {
                const bool now = Stage3Bench::mode_running(m);
                if (now && !was[m]) {
                    r.modes.push_back(m);
                    r.mode_frames.push_back(frame);
                    if (m == 3) mode3_at = frame;
                }
                was[m] = now;
            }
            const std::uint16_t o = b.anim_word(S3_SIX_GUN_OPENING);
            if (mode3_at != 0 && opening == 0 && o == 4) {
                r.six_gun_gaps.push_back(frame - mode3_at);
                mode3_at = 0;
            }
            opening = o;
            for (std::uint8_t a = 0; a < 9; ++a)
                if (Stage3Bench::attack_running(a)) r.attack_frames[a].push_back(frame);
            for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
                if (g_enemy_slots[i].in_use != 0 && arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) == 154)
                    r.lid_bullet_slot_seen = true;
            (void)s;
        });
        b.s.run(9000);
        r.bullets = b.s.bullets;
        for (const auto& q : b.s.requests) r.lid_bullet_requests += q.kind == 154 ? 1 : 0;
        r.six_gun_delay_after = arcade_byte_read(b.s.entity(S3_COUNTERS_A), 21);
        return r;
    }();
    return recorded;
}

// The frames in [from, to] at which bullets of the given types were fired.
std::vector<int> volley_frames(const FirstPhase& r, int from, int to, std::initializer_list<int> types) {
    std::vector<int> frames;
    for (const auto& bullet : r.bullets) {
        if (bullet.frame < from || bullet.frame > to) continue;
        if (std::find(types.begin(), types.end(), bullet.type) == types.end()) continue;
        if (frames.empty() || frames.back() != bullet.frame) frames.push_back(bullet.frame);
    }
    return frames;
}
std::vector<int> gaps(const std::vector<int>& frames) {
    std::vector<int> g;
    for (std::size_t i = 1; i < frames.size(); ++i) g.push_back(frames[i] - frames[i - 1]);
    return g;
}
// The first and the last frame of the n-th (from 0) run of an attack.
std::pair<int, int> attack_run(const FirstPhase& r, int attack, int n) {
    const auto it = r.attack_frames.find(attack);
    if (it == r.attack_frames.end()) return {0, 0};
    const std::vector<int>& f = it->second;
    int run = 0;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= f.size(); ++i) {
        if (i == f.size() || f[i] != f[i - 1] + 1) {
            // The routine that ends itself frees its slot in its last frame: that frame is one more.
            if (run == n) return {f[start], f[i - 1] + 1};
            ++run;
            start = i;
        }
    }
    return {0, 0};
}

TEST(Stage3BossFirstPhase, CyclesModes2_3_6_4_5_7) {
    const FirstPhase& r = first_phase();
    const std::vector<int> cycle{2, 3, 6, 4, 5, 7};
    // Mode 0 ends within its first frame: the first mode seen is mode 2.
    ASSERT_GE(r.modes.size(), 4 * cycle.size());
    for (std::size_t i = 0; i < r.modes.size(); ++i) EXPECT_EQ(r.modes[i], cycle[i % cycle.size()]) << i;
}

TEST(Stage3BossFirstPhase, TheSixGunOpensAfter112_64_16_16Frames) {
    const FirstPhase& r = first_phase();
    ASSERT_GE(r.six_gun_gaps.size(), 4u);
    const int c = r.six_gun_gaps[0] - 112;
    EXPECT_TRUE(c == 0 || c == 1) << r.six_gun_gaps[0];
    const int delays[] = {112, 64, 16, 16};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r.six_gun_gaps[i] - c, delays[i]) << i;
    EXPECT_EQ(r.six_gun_delay_after, 16);
}

// Fire 5: 28 volleys every 3 frames, a 16-frame pause, 43 volleys every 2 frames.
TEST(Stage3BossFirstPhase, TheSixGunFiresTwoBursts) {
    const FirstPhase& r = first_phase();
    const auto [from, to] = attack_run(r, 5, 0);
    ASSERT_NE(from, 0);
    const std::vector<int> frames = volley_frames(r, from, to, {3, 4});
    std::vector<int> expected(27, 3);
    expected.push_back(16);
    expected.insert(expected.end(), 42, 2);
    EXPECT_EQ(gaps(frames), expected);

    const auto six = std::count_if(r.bullets.begin(), r.bullets.end(),
                                   [&](const auto& b) { return b.frame == frames.front(); });
    EXPECT_EQ(six, 6) << "one bullet from each muzzle in the first loop";
}

// Fire 6: four streams of 4, 9, 13 and 13 shots, each shot 2 faster than the one before; the next
// cycle's streams start 3 faster.
TEST(Stage3BossFirstPhase, MainGunBGrowsItsStreams) {
    const FirstPhase& r = first_phase();
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        const auto [from, to] = attack_run(r, 6, cycle);
        ASSERT_NE(from, 0);
        std::vector<std::vector<std::uint16_t>> streams;
        int last = -100;
        for (const auto& b : r.bullets) {
            if (b.type != 11 || b.frame < from || b.frame > to) continue;
            if (b.frame - last > 5) streams.emplace_back();
            streams.back().push_back(b.speed);
            last = b.frame;
        }
        ASSERT_EQ(streams.size(), 4u);
        const std::size_t sizes[] = {4, 9, 13, 13};
        for (std::size_t s = 0; s < 4; ++s) {
            ASSERT_EQ(streams[s].size(), sizes[s]) << s;
            for (std::size_t i = 1; i < streams[s].size(); ++i) EXPECT_EQ(streams[s][i] - streams[s][i - 1], 2);
        }
        static std::uint16_t first_speed;
        if (cycle == 0) first_speed = streams[0][0];
        if (cycle == 1) {
            EXPECT_EQ(streams[0][0] - first_speed, 3) << "the main gun b speed bonus";
        }
    }
}

// Fire 4: the first delay 128 + 8 x the start delay shift in 8 bits (192, 0, 64, 128 as the shift
// grows 8, 16, 24, 32), the reload 13 on the first cycle and 15 after the reload change wraps.
TEST(Stage3BossFirstPhase, TheBodySixGunsDelaysAndReloadsWrapIn8Bits) {
    const FirstPhase& r = first_phase();
    std::vector<int> first_delays, spacings, volleys;
    for (int cycle = 0; cycle < 4; ++cycle) {
        const auto [from, to] = attack_run(r, 4, cycle);
        ASSERT_NE(from, 0) << cycle;
        // The aimed shots (type 11) of the body six-gun: main gun b does not run in mode 4.
        const std::vector<int> frames = volley_frames(r, from, to, {11});
        ASSERT_GE(frames.size(), 2u) << cycle;
        first_delays.push_back(frames.front() - from);
        spacings.push_back(frames[1] - frames[0]);
        volleys.push_back(static_cast<int>(frames.size()));
    }
    const int c = first_delays[1];
    EXPECT_TRUE(c == 0 || c == 1) << c;
    EXPECT_EQ(first_delays, (std::vector<int>{192 + c, c, 64 + c, 128 + c}));
    EXPECT_EQ(spacings, (std::vector<int>{14, 16, 16, 16}));
    EXPECT_EQ(volleys, (std::vector<int>{40, 56, 72, 88})) << "39 + 16 more volleys on each cycle";
}

// The lid six-gun's requests start kind 154, which removes itself as it starts.
TEST(Stage3BossFirstPhase, LidBulletsOnlyPassThroughTheSpawnQueue) {
    const FirstPhase& r = first_phase();
    EXPECT_GT(r.lid_bullet_requests, 0);
    EXPECT_FALSE(r.lid_bullet_slot_seen);
}

// Fire 2: three bullets a ring in the first loop, four once the hit points reach 35839.
TEST(Stage3BossSecondPhase, TheSideTurretRingsDensenAtLowHitPoints) {
    Stage3Bench b;
    b.s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
    b.to_first_mode();
    b.set_hp(40000);
    while (!Stage3Bench::attack_running(2) && b.s.frame() < 1200) b.s.run(1);
    ASSERT_TRUE(Stage3Bench::attack_running(2));
    const auto rings_per_volley = [&](int frames) {
        const std::size_t before = b.s.bullets.size();
        const int from = b.s.frame() + 1;
        b.s.run(frames);
        std::map<int, int> per_frame;
        for (std::size_t i = before; i < b.s.bullets.size(); ++i)
            if (b.s.bullets[i].type == 4 && b.s.bullets[i].frame >= from) ++per_frame[b.s.bullets[i].frame];
        std::vector<int> counts;
        for (const auto& [frame, count] : per_frame) counts.push_back(count);
        return counts;
    };
    const std::vector<int> high = rings_per_volley(100);
    ASSERT_FALSE(high.empty());
    for (const int n : high) EXPECT_EQ(n, 6) << "two rings of 3";
    b.set_hp(35839);
    const std::vector<int> low = rings_per_volley(100);
    ASSERT_FALSE(low.empty());
    for (const int n : low) EXPECT_EQ(n, 8) << "two rings of 4";
}

// Fire 2 volley by volley: the left ring, then the right ring mirrored (its first direction the
// negative of the left's), each of n bullets of type 4 `step` apart; the left ring turns +5 and
// the right -5 per volley; a volley every reload + 1 frames. First loop: 3 bullets 85 apart every
// 5 frames, at 35839 hit points or fewer 4 bullets 64 apart every 4 (from the second volley on);
// second loop: 5 bullets 51 apart, at 35839 or fewer 6 bullets 42 apart, every 4 frames. A bullet heading within 63 of
// direction 0 is 8 faster (16 in the second loop) than one that is not.
TEST(Stage3BossSecondPhase, TheSideTurretRingsTurnFiveAVolleyMirroredOnTime) {
    struct Case {
        std::uint16_t loop;
        std::int32_t hp;
        std::size_t count;
        int step, period, faster;
    };
    const Case cases[] = {
        {0, 40000, 3, 85, 5, 8},
        {0, 35839, 4, 64, 4, 8},
        {1, 40000, 5, 51, 4, 16},
        {1, 35839, 6, 42, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " hp " << c.hp);
        Stage3Bench b;
        b.s.loop(c.loop);
        b.s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
        b.to_first_mode();
        b.set_hp(40000);
        while (!Stage3Bench::attack_running(2) && b.s.frame() < 1200) b.s.run(1);
        ASSERT_TRUE(Stage3Bench::attack_running(2));
        b.set_hp(c.hp);
        const std::size_t before = b.s.bullets.size();
        b.s.run(46 + 60);  // the first volley after 46 frames
        std::map<int, std::vector<test_support::ScenarioBullet>> volleys;
        for (std::size_t i = before; i < b.s.bullets.size(); ++i)
            if (b.s.bullets[i].type == 4) volleys[b.s.bullets[i].frame].push_back(b.s.bullets[i]);
        ASSERT_GE(volleys.size(), 10u);
        int previous_frame = -1, previous_left = -1, n = 0;
        for (const auto& [frame, v] : volleys) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(v.size(), 2 * c.count);
            const int left = v[0].direction, right = v[c.count].direction;
            EXPECT_EQ(static_cast<std::uint8_t>(left + right), 0) << "the right ring mirrors the left";
            for (std::size_t i = 0; i < v.size(); ++i) {
                const int first = i < c.count ? left : right;
                const std::size_t k = i % c.count;
                EXPECT_EQ(v[i].direction, static_cast<std::uint8_t>(first + c.step * static_cast<int>(k)));
                const int d = v[i].direction;
                const bool forward = d <= 63 || d >= 193;
                for (const auto& o : v) {
                    const bool other_forward = o.direction <= 63 || o.direction >= 193;
                    if (forward && !other_forward) {
                        EXPECT_EQ(static_cast<std::int8_t>(v[i].speed - o.speed), c.faster);
                    }
                }
            }
            // The first volley's timer was reloaded before it set the reload of low hit points.
            if (previous_frame >= 0 && n++ > 0) {
                EXPECT_EQ(frame - previous_frame, c.period);
            }
            if (previous_frame >= 0) {
                EXPECT_EQ(static_cast<std::int8_t>(left - previous_left), 5);
            }
            previous_frame = frame;
            previous_left = left;
        }
    }
}

}  // namespace stage3_boss_attacks_test_cases

namespace stage3_boss_attacks_test_cases {

// ---- Where the first volley of each attack leaves, where it heads, its type and speed ----

std::uint32_t packed(int along, int across) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(along)) << 16 | static_cast<std::uint16_t>(across);
}

// Starts `attack` alone on a fighting boss and returns its first firing frame's bullets as rows
// (frame 0), each origin the bullet's origin less the body's position, half by half.
std::vector<test_support::ShotRow> first_volley(std::uint8_t attack) {
    std::vector<std::uint32_t> body_at;  // before the bench, which may run its probes to its end
    Stage3Bench b;
    b.s.add_pass_probe([&](EnemyScenario& s, int) {
        const EnemyEntity* body = s.entity(S3_BODY);
        body_at.push_back(body != nullptr ? packed(body->y, body->x) : 0);
        bullets_clear();  // an empty pool each frame: the bullets lie in the order they were fired
    });
    b.to_fight();
    boss_phase_stop_all();
    boss_attack_stop_all();
    // No mode runs again to start attacks of its own beside this one.
    b.s.add_probe([](EnemyScenario&, int) { boss_phase_stop_all(); });
    b.s.run(2);
    reg_d0 = attack;
    boss_attack_start();
    const std::size_t before = b.s.bullets.size();
    for (int f = 0; f < 300 && b.s.bullets.size() == before; ++f) b.s.run(1);
    std::vector<test_support::ShotRow> out;
    for (std::size_t k = before; k < b.s.bullets.size(); ++k) {
        const auto& x = b.s.bullets[k];
        const std::uint32_t at = body_at.at(body_at.size() - static_cast<std::size_t>(b.s.frame() - x.frame) - 1);
        const int add = test_support::type_speed_add(x.type);
        out.push_back({0, x.type, x.direction, static_cast<std::int8_t>(x.speed - add - g_bullet_speed_bonus - g_hyper_bullet_speed),
                       packed((x.origin >> 16) - (at >> 16), (x.origin & 0xFFFF) - (at & 0xFFFF))});
    }
    return out;
}

struct Expected {
    std::uint16_t type;
    int speed;
    int direction;  // absolute, or the turn from the first bullet when the case says so; -1: aimed
    std::uint32_t from;
};

// Six-gun (fire 5): the six muzzles in order with A (12, 4) at d + 19, B (12, 3) at d, A at d - 19
// and the same turned by 128 (k = 19). Main gun (fire 1): four ways from (-0x1E00, 0), type 0x13
// at speed -3, +8 for a way within 31 steps of straight up. Body six-gun (fire 4): two aimed
// (-2, 11) from (0x400, -+0x300); the fans from (-0x200, -+0x300) at 192.. and 64.. by 4 with A
// (10, 3), B (6, 4), A - 8, B - 8; the three-ways (5, 5) from (-0x800, -+0x300) at 128, 112, 96
// and 160, 144, 128.
TEST(Stage3BossAttacks, EachFirstVolleyLeavesItsMuzzlesAtItsDirectionsAndSpeeds) {
    const std::uint32_t m0 = packed(-1216, -2176), m1 = packed(-2752, -2496), m2 = packed(-3840, -1600),
                        m3 = packed(-1216, 2176), m4 = packed(-2752, 2496), m5 = packed(-3840, 1600);
    {
        SCOPED_TRACE("six-gun");
        const std::vector<test_support::ShotRow> v = first_volley(5);
        const std::vector<Expected> want = {{4, 12, 0, m0},   {3, 12, -19, m1}, {4, 12, -38, m2},
                                            {4, 12, 90, m3},  {3, 12, 109, m4}, {4, 12, -128, m5}};
        ASSERT_EQ(v.size(), want.size());
        const int d = (v[0].direction - 19) & 0xFF;
        EXPECT_TRUE(d == 0 || d >= 128) << "the burst direction is -|s|: " << d;
        for (std::size_t i = 0; i < v.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(v[i].type, want[i].type);
            EXPECT_EQ(v[i].speed, want[i].speed);
            EXPECT_EQ(static_cast<std::int8_t>(v[i].direction - v[0].direction), want[i].direction);
            EXPECT_EQ(v[i].origin, want[i].from) << std::hex << v[i].origin;
        }
    }
    {
        SCOPED_TRACE("main gun");
        const std::vector<test_support::ShotRow> v = first_volley(1);
        ASSERT_EQ(v.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(v[i].type, 0x13);
            EXPECT_EQ(v[i].direction, (v[0].direction + 64 * static_cast<int>(i)) & 0xFF);
            const bool up = v[i].direction <= 31 || v[i].direction >= 225;
            EXPECT_EQ(v[i].speed, up ? 5 : -3);
            EXPECT_EQ(v[i].origin, packed(-0x1E00, 0));
        }
    }
    {
        SCOPED_TRACE("body six-gun");
        const std::vector<test_support::ShotRow> v = first_volley(4);
        const std::uint32_t fan_l = packed(-0x200, -0x300), fan_r = packed(-0x200, 0x300);
        const std::uint32_t three_l = packed(-0x800, -0x300), three_r = packed(-0x800, 0x300);
        const std::vector<Expected> want = {
            {11, -2, -1, packed(0x400, -0x300)}, {11, -2, -1, packed(0x400, 0x300)},
            {3, 10, 192, fan_l}, {4, 6, 196, fan_l}, {3, 2, 200, fan_l}, {4, -2, 204, fan_l},
            {3, 10, 64, fan_r},  {4, 6, 60, fan_r},  {3, 2, 56, fan_r},  {4, -2, 52, fan_r},
            {5, 5, 128, three_l}, {5, 5, 112, three_l}, {5, 5, 96, three_l},
            {5, 5, 160, three_r}, {5, 5, 144, three_r}, {5, 5, 128, three_r},
        };
        ASSERT_EQ(v.size(), want.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(v[i].type, want[i].type);
            EXPECT_EQ(v[i].speed, want[i].speed);
            if (want[i].direction >= 0) {
                EXPECT_EQ(v[i].direction, want[i].direction);
            }
            EXPECT_EQ(v[i].origin, want[i].from) << std::hex << v[i].origin;
        }
    }
}

}  // namespace stage3_boss_attacks_test_cases

namespace stage3_boss_attacks_test_cases {

// The 400 muzzles, one (long, short) pair for each of the 32 sprite directions.
constexpr std::int16_t MUZZLES_400[32][2] = {
    {1024, 0},    {1024, 128},  {960, 256},    {896, 384},   {768, 512},   {640, 640},   {512, 704},   {320, 768},
    {128, 768},   {-64, 768},   {-256, 704},   {-384, 640},  {-512, 512},  {-640, 384},  {-704, 256},  {-768, 128},
    {-768, 0},    {-768, -128}, {-704, -256},  {-640, -384}, {-512, -512}, {-384, -640}, {-256, -704}, {-64, -768},
    {128, -768},  {320, -768},  {512, -704},   {640, -640},  {768, -512},  {896, -384},  {960, -256},  {1024, -128}};

// Side turrets (fire 2), above 35839 hit points: from each lid a ring of three (-2, 4) bullets 85
// steps apart, +8 for a bullet within 63 steps of straight up, each from the lid plus the 400 ring
// offset of its turret's direction plus the pivot (0x1100, +-0x80) as one 32-bit sum; the left
// ring turns +5 a volley and the right -5.
TEST(Stage3BossAttacks, TheSideTurretRingsLeaveTheTurretMuzzles) {
    std::vector<std::uint32_t> lids[2];
    std::vector<std::uint16_t> turrets[2];  // before the bench, which may run its probes to its end
    Stage3Bench b;
    b.s.add_pass_probe([&](EnemyScenario& s, int) {
        for (int side = 0; side < 2; ++side) {
            const EnemyEntity* lid = s.entity(side == 0 ? S3_LID_LEFT : S3_LID_RIGHT);
            lids[side].push_back(lid != nullptr ? packed(lid->y, lid->x) : 0);
            turrets[side].push_back(s.entity(S3_ANIM) != nullptr
                                        ? arcade_word_read(s.entity(S3_ANIM), 2 * (side == 0 ? S3_TURRET_DIR_LEFT : S3_TURRET_DIR_RIGHT))
                                        : 0);
        }
        bullets_clear();
    });
    b.to_fight();
    b.set_hp(40000);
    boss_phase_stop_all();
    boss_attack_stop_all();
    b.s.add_probe([](EnemyScenario&, int) { boss_phase_stop_all(); });
    b.s.run(2);
    reg_d0 = 2;
    boss_attack_start();
    const std::size_t before = b.s.bullets.size();
    for (int f = 0; f < 100 && b.s.bullets.size() == before; ++f) b.s.run(1);
    std::vector<test_support::ScenarioBullet> v(b.s.bullets.begin() + static_cast<std::ptrdiff_t>(before), b.s.bullets.end());
    ASSERT_EQ(v.size(), 6u);
    const std::size_t at = lids[0].size() - 1;
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int side = i < 3 ? 0 : 1;
        const auto& x = v[i];
        EXPECT_EQ(x.type, 4);
        EXPECT_EQ(static_cast<std::uint8_t>(x.direction - v[side * 3].direction), 85 * (i % 3));
        const int add = test_support::type_speed_add(4);
        const bool up = x.direction <= 63 || x.direction >= 193;
        EXPECT_EQ(static_cast<std::int8_t>(x.speed - add - g_bullet_speed_bonus - g_hyper_bullet_speed), up ? 6 : -2);
        const auto& ring = MUZZLES_400[(turrets[side][at] & 0x3E) / 2];
        const std::uint32_t offset = packed(ring[0], ring[1]) + (side == 0 ? 0x11000080u : 0x1100FF80u);
        const std::uint32_t lid = lids[side][at];
        EXPECT_EQ(x.origin, packed((lid >> 16) + (offset >> 16), (lid & 0xFFFF) + (offset & 0xFFFF))) << std::hex << x.origin;
    }
    // The two rings mirror: the right ring starts at minus the left ring's start.
    EXPECT_EQ(static_cast<std::uint8_t>(v[0].direction + v[3].direction), 0);
}

}  // namespace stage3_boss_attacks_test_cases

namespace stage3_boss_attacks_test_cases {

// Main gun b (fire 6): its first shot is (-3, 11) from (-0x1E00, 0) off the body. Side turrets b
// (fire 7): the left side fires first (delay 96 against 158), eleven shots 4 steps apart rising
// from its turret's direction - 20: the even ones of the count down from 10 a pair of (3, 4) and
// (6, 4), the odd ones one (0, 5).
TEST(Stage3BossAttacks, MainGunBAndSideTurretsBFirstShots) {
    {
        SCOPED_TRACE("main gun b");
        const std::vector<test_support::ShotRow> v = first_volley(6);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].type, 11);
        EXPECT_EQ(v[0].speed, -3);
        EXPECT_EQ(v[0].origin, packed(-0x1E00, 0));
    }
    {
        SCOPED_TRACE("side turrets b");
        const std::vector<test_support::ShotRow> v = first_volley(7);
        ASSERT_EQ(v.size(), 17u);
        std::size_t n = 0;
        for (int i = 10; i >= 0; --i) {
            SCOPED_TRACE(i);
            const int turn = 4 * (10 - i);
            if (i % 2 == 0) {
                for (const int speed : {3, 6}) {
                    ASSERT_LT(n, v.size());
                    EXPECT_EQ(v[n].type, 4);
                    EXPECT_EQ(v[n].speed, speed);
                    EXPECT_EQ(static_cast<std::uint8_t>(v[n].direction - v[0].direction), turn);
                    ++n;
                }
            } else {
                ASSERT_LT(n, v.size());
                EXPECT_EQ(v[n].type, 5);
                EXPECT_EQ(v[n].speed, 0);
                EXPECT_EQ(static_cast<std::uint8_t>(v[n].direction - v[0].direction), turn);
                ++n;
            }
        }
    }
}

}  // namespace stage3_boss_attacks_test_cases

namespace stage3_boss_attacks_test_cases {

// Main gun (fire 1) volley by volley, with its two draws set: the start direction d is the first
// unsigned draw and the rotation is -3 when the second has its top bit set, else +3. Started from
// outside a frame, its start half runs on the next frame, which counts down the first delay of 15;
// the first volley comes 15 frames later. Then a volley every reload + 1 frames (8, or 4 in the
// second loop), after every sixth volley the short pause (18: 19 frames), after every eighteenth
// the long pause (43: 44 frames), which also turns the rotation round. Each volley's first way is
// d plus the turns so far: +rot after each volley, the 18th's still with the old sign.
// Cursor 0: draws 16 and 118 (top bit clear): d = 16, +3. Cursor 3: draws 37 and 192: d = 37, -3.
TEST(Stage3BossAttacks, TheMainGunTurnsItsVolleysAndPausesAfterEverySixthAndEighteenth) {
    struct Case {
        std::uint16_t loop, cursor;
        int interval, d, rotation;
    };
    const Case cases[] = {{0, 0, 9, 16, 3}, {1, 3, 5, 37, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        std::vector<std::pair<int, int>> volleys;  // frame, first way's direction
        {
            Stage3Bench b;
            b.s.loop(c.loop);
            b.s.add_pass_probe([&](EnemyScenario& s, int frame) {
                for (const auto& x : s.bullets)
                    if (x.frame == frame && x.type == 0x13) {
                        volleys.push_back({frame, x.direction});
                        break;
                    }
                bullets_clear();
            });
            b.to_fight();
            boss_phase_stop_all();
            boss_attack_stop_all();
            b.s.add_probe([](EnemyScenario&, int) { boss_phase_stop_all(); });
            b.s.run(2);
            volleys.clear();
            reg_d0 = 1;
            boss_attack_start();
            rng_cursor = c.cursor;
            const int started = b.s.frame() + 1;
            b.s.run(15 + 40 * 9 + 6 * 10 + 2 * 35);
            ASSERT_GE(volleys.size(), 40u);
            int frame = started + 15, d = c.d, rotation = c.rotation;
            for (std::size_t n = 0; n < 40; ++n) {
                SCOPED_TRACE(n);
                EXPECT_EQ(volleys[n].first, frame);
                EXPECT_EQ(volleys[n].second, d & 0xFF);
                const std::size_t count = n + 1;
                d += rotation;
                if (count % 18 == 0) rotation = -rotation;
                frame += count % 18 == 0 ? 44 : count % 6 == 0 ? 19 : c.interval;
            }
        }
        g_loop = 0;
    }
}

}  // namespace stage3_boss_attacks_test_cases
