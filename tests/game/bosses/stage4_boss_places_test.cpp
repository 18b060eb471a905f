// Where the stage-4 boss stands between its forms, frame by frame: from the break-up it backs
// away along the decreasing long axis, its speed rising by one every 4 frames, then heads
// straight for its station (0x6000, 0x1C00) at up to speed 32, slows by one a frame once within
// 0x1400 and stops within 0x200, where the second form starts. The places are worked out from
// the movement rules (64-step directions and velocities, the measured distance), never read from
// the game.
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/play/player_support.hpp"
#include "tests/game/support/direction_rules.hpp"
#include "tests/game/bosses/stage4_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace stage4_boss_places_cases {

using test_support::EnemyScenario;

// The body as the movement rules move it: heading (64 steps), speed, and the speed approach
// (target, period, countdown).
struct Body {
    int y, x;
    int heading = 32, speed = 0;
    int target = 0, period = 0, count = 0;
    // One frame's common step: the speed approach, then the velocity of heading and speed.
    void step() {
        if (count == 0) {
            count = period;
            if (speed < target) ++speed;
            else if (speed > target) --speed;
        } else {
            --count;
        }
        const auto [dy, dx] = test_support::rule_velocity64(heading, speed);
        y = static_cast<std::int16_t>(y + dy);
        x = static_cast<std::int16_t>(x + dx);
    }
    std::uint32_t pair() const { return test_support::pair_of(static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)); }
};

struct Frame {
    std::int16_t movement;
    std::uint32_t body;
};

TEST(Stage4BossPlaces, BetweenTheFormsItBacksAwayThenHeadsForItsStation) {
    // The break-up started at 40 delays into the fight, so that the body sets out from many
    // places and passes the 0x1400 mark at many distances.
    for (int delay = 40; delay < 40 + 7 * 40; delay += 7) {
        SCOPED_TRACE(delay);
        EnemyScenario s;
        test_support::place_stage4_boss(s);
        test_support::run_stage4_to_fight(s);
        ASSERT_EQ(boss_present_b1(), 0x17);
        s.run(delay);
        std::vector<Frame> frames;
        s.add_probe([&](EnemyScenario& sc, int) { frames.push_back({D_00295E50.current, test_support::pair_of(sc.entity(S4_BODY))}); });
        arcade_long_write(s.slot()->state, 0, 0x22FFF);  // the break-up
        s.run(400);

        // The frames of the two movements as the run saw them.
        std::size_t leave = 0, station = 0, arrived = 0;
        while (leave < frames.size() && frames[leave].movement != 2) ++leave;
        station = leave;
        while (station < frames.size() && frames[station].movement != 3) ++station;
        arrived = station;
        while (arrived < frames.size() && frames[arrived].movement == 3) ++arrived;
        ASSERT_LT(arrived, frames.size()) << "the station reached";
        ASSERT_GT(leave, 0u);
        const std::uint32_t before = frames[leave - 1].body;  // where the first form's wander left it
        EXPECT_EQ(station - leave, 1u + 9 + 9 + 97) << "the leave lasts the break-up's four steps";

        // The leave: heading 32, from speed 0 toward 32 one step every 4 frames, the first at once.
        Body b{static_cast<std::int16_t>(before >> 16), static_cast<std::int16_t>(before & 0xFFFF)};
        b.target = 32, b.period = 3, b.count = 0;
        std::vector<std::uint32_t> expected, seen;
        for (std::size_t f = leave; f < station; ++f) {
            b.step();
            expected.push_back(b.pair());
            seen.push_back(frames[f].body);
        }
        EXPECT_EQ(seen, expected) << "the leave";
        // The station: the start frame holds the body; then each frame it points straight at
        // (0x6000, 0x1C00), the speed target 32 while farther than 0x1400, else 4 with the approach
        // stepping every frame from then on; within 0x200 the speed drops to 0 before the step.
        expected.clear();
        seen.clear();
        expected.push_back(b.pair());
        seen.push_back(frames[station].body);
        b.target = 4, b.period = 2, b.count = 2;
        bool near = false;
        std::size_t stop = 0;
        for (std::size_t f = station + 1; f < frames.size() && stop == 0; ++f) {
            b.heading = test_support::rule_aim64(b.pair(), 0x6000, 0x1C00);
            const int distance = test_support::distance_to(b.pair(), 0x6000, 0x1C00);
            if (distance > 0x1400) {
                b.target = 32;
            } else {
                b.target = 4;
                if (!near) near = true, b.period = 0, b.count = 0;
            }
            if (distance <= 0x200) {
                b.speed = 0;
                stop = f;
            }
            b.step();
            expected.push_back(b.pair());
            seen.push_back(frames[f].body);
        }
        EXPECT_EQ(seen, expected) << "the way to the station";
        EXPECT_EQ(stop, arrived) << "the movement ends on the frame it comes within 0x200";
        for (std::size_t f = arrived; f < arrived + 20 && f < frames.size(); ++f)
            EXPECT_EQ(frames[f].body, b.pair()) << "the body holds at its station";
    }
}

// The first form's wander: from the end of the entrance at (0x6940, 0x1C00), heading 32 and speed
// 0, each frame the heading turns one step toward the current waypoint (0x7800, 0x1C00), (0x7600,
// 0x1E00), (0x7400, 0x1600), (0x7200, 0x1800) in turn, the next one once within 512, and the body
// moves with its speed rising to 4 one step a frame.
TEST(Stage4BossPlaces, TheFirstFormWandersByItsFourWaypoints) {
    EnemyScenario s;
    test_support::place_stage4_boss(s);
    std::vector<Frame> frames;
    s.add_probe([&](EnemyScenario& sc, int) { frames.push_back({D_00295E50.current, test_support::pair_of(sc.entity(S4_BODY))}); });
    s.run(1100);
    std::size_t first = 0;
    while (first < frames.size() && frames[first].movement != 1) ++first;
    ASSERT_GT(first, 0u);
    ASSERT_EQ(frames[first - 1].body, 0x69401C00u) << "the entrance's end";
    EXPECT_EQ(frames[first].body, 0x69401C00u) << "the start moves nothing";
    const int points[4][2] = {{0x7800, 0x1C00}, {0x7600, 0x1E00}, {0x7400, 0x1600}, {0x7200, 0x1800}};
    Body b{0x6940, 0x1C00};
    b.target = 4, b.period = 0, b.count = 0;
    int waypoint = 0, laps = 0;
    std::vector<std::uint32_t> expected, seen;
    for (std::size_t f = first + 1; f < frames.size() && frames[f].movement == 1; ++f) {
        const int y = points[waypoint][0], x = points[waypoint][1];
        b.heading = test_support::rule_turned64(b.heading, test_support::rule_aim64(b.pair(), y, x));
        if (test_support::distance_to(b.pair(), y, x) <= 512) {
            waypoint = (waypoint + 1) % 4;
            if (waypoint == 0) ++laps;
        }
        b.step();
        expected.push_back(b.pair());
        seen.push_back(frames[f].body);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_GE(seen.size(), 900u);
    EXPECT_GE(laps, 1) << "every waypoint reached";
}

// The second form and the rage move the core on its own offset from the still body: each frame
// its heading turns one step toward its waypoint (aimed from the core's place), the core moves by
// its heading and speed, and the next waypoint comes once the core is within reach of this one.
// The wander b goes at speed 6 by (0x6000, 0x0C00), (0x5E00, 0x2E00), (0x5C00, 0x0A00), (0x5A00,
// 0x2C00), reach 1024; the hover by (0x6800, 0x1A00), (0x6600, 0x1E00), (0x6400, 0x1800), (0x6200,
// 0x2000), reach 512, its speed one less every 9 frames down to 2; the rage at speed 4 by its
// eight points from the second, reach 1024. A movement's start frame moves nothing.
TEST(Stage4BossPlaces, TheCoreSteersByTheWaypointsOfEachSecondFormMovement) {
    EnemyScenario s;
    test_support::place_stage4_boss(s);
    test_support::run_stage4_to_fight(s);
    arcade_long_write(s.slot()->state, 0, 0x22FFF);
    struct CoreFrame {
        std::int16_t movement;
        std::uint32_t body, core, offset;
        int heading, speed;
    };
    std::vector<CoreFrame> frames;
    s.add_probe([&](EnemyScenario& sc, int) {
        auto* const core = reinterpret_cast<std::uint8_t*>(sc.entity(S4_CORE));
        frames.push_back({D_00295E50.current, test_support::pair_of(sc.entity(S4_BODY)), test_support::pair_of(sc.entity(S4_CORE)),
                          arcade_long_read(reinterpret_cast<std::uint8_t*>(sc.entity(S4_OFFSETS)), S4_CORE_OFFSET),
                          arcade_byte_read(core, ENTITY_DIRECTION) & 63, arcade_byte_read(core, ENTITY_SPEED)});
    });
    s.run(2200);
    arcade_long_write(s.slot()->state, 0, 0xC3FF);  // the rage
    s.run(900);

    const std::vector<std::pair<int, int>> wander_b = {{0x6000, 0x0C00}, {0x5E00, 0x2E00}, {0x5C00, 0x0A00}, {0x5A00, 0x2C00}};
    const std::vector<std::pair<int, int>> hover = {{0x6800, 0x1A00}, {0x6600, 0x1E00}, {0x6400, 0x1800}, {0x6200, 0x2000}};
    const std::vector<std::pair<int, int>> rage = {{0x6600, 0x1A00}, {0x6400, 0x2000}, {0x6200, 0x1800}, {0x6000, 0x1E00},
                                                   {0x5E00, 0x1800}, {0x6000, 0x2000}, {0x6200, 0x1A00}, {0x6400, 0x2000}};
    std::size_t first = 0;
    while (first < frames.size() && frames[first].movement != 4) ++first;
    ASSERT_GT(first, 0u);
    int oy = static_cast<std::int16_t>(frames[first - 1].offset >> 16), ox = static_cast<std::int16_t>(frames[first - 1].offset);
    int heading = frames[first - 1].heading, speed = frames[first - 1].speed;
    int waypoint = 0, decay = 0;
    std::set<std::int16_t> movements;
    std::vector<std::uint32_t> seen, expected;
    int body_moved = 0;
    for (std::size_t f = first; f < frames.size(); ++f) {
        const std::int16_t m = frames[f].movement;
        const bool start = m != frames[f - 1].movement;
        const std::uint32_t body = frames[f].body;
        if (m == 4 || m == 7 || m == 8) {
            movements.insert(m);
            if (start) {
                waypoint = m == 8 ? 1 : 0;
                decay = 8;
            } else {
                if (m == 4) speed = 6;
                if (m == 8) speed = 4;
                if (m == 7) {
                    if (decay == 0) {
                        decay = 8;
                        if (speed > 2) --speed;
                    } else {
                        --decay;
                    }
                }
                const auto& points = m == 4 ? wander_b : m == 7 ? hover : rage;
                const auto [y, x] = points[waypoint];
                const std::uint32_t core = test_support::halves(body, oy, ox);
                heading = test_support::rule_turned64(heading, test_support::rule_aim64(core, y, x));
                const auto [dy, dx] = test_support::rule_velocity64(heading, speed);
                oy = static_cast<std::int16_t>(oy + dy), ox = static_cast<std::int16_t>(ox + dx);
                if (test_support::distance_to(test_support::halves(body, oy, ox), y, x) <= (m == 7 ? 512 : 1024))
                    waypoint = (waypoint + 1) % static_cast<int>(points.size());
            }
        }
        expected.push_back(test_support::halves(body, oy, ox));
        seen.push_back(frames[f].core);
        if (body != frames[first - 1].body) ++body_moved;
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(movements, (std::set<std::int16_t>{4, 7, 8})) << "every one of the three movements ran";
    EXPECT_EQ(body_moved, 0) << "the body holds at its station, its speed and speed target 0";
}

// The entrance frame by frame from (0xC800, 0x1C00): each frame the sway angle grows by 2 (256
// steps) and S = 8 x the short part of the velocity of (approach >> 2) in that direction; the
// body's short axis is 0x1C00 + S, its long axis grows by the approach speed (640, then 5 less
// each frame), and the lower hull banks at frame 4k (k = (-S >> 10) + 7, held to 0..60). Once
// the approach runs out the hull rises: 4 every 2 frames from 0, and when it would pass 28 the
// fight opens (the hull at frame 0, the parts shown, movement 1).
TEST(Stage4BossPlaces, TheEntranceSwaysInAndRaisesItsHull) {
    EnemyScenario s;
    test_support::place_stage4_boss(s);
    struct Entrance {
        std::uint32_t body;
        int bank, rise;
        std::int16_t movement;
    };
    std::vector<Entrance> frames;
    s.add_probe([&](EnemyScenario& sc, int) {
        if (sc.slot() == nullptr) return;
        auto* const hull = reinterpret_cast<std::uint8_t*>(sc.entity(S4_HULL));
        frames.push_back({test_support::pair_of(sc.entity(S4_BODY)), arcade_word_read(hull, S4_WORD_A),
                          arcade_word_read(hull, S4_WORD_B), D_00295E50.current});
    });
    s.run(200);
    std::size_t first = 0;
    while (first < frames.size() && frames[first].body == 0xC8001C00u) ++first;
    ASSERT_GT(first, 0u);
    ASSERT_LT(first, frames.size());
    EXPECT_EQ(frames[first - 1].bank, 28) << "the hull's bank frame at the start";
    std::vector<Entrance> expected, seen;
    int y = 0xC800 - 0x10000, approach = 640, sway = 0;
    std::size_t f = first;
    while (approach > 0) {
        sway = (sway + 2) & 0xFF;
        const int across = test_support::rules::velocity(approach >> 2, sway).second;
        const int shift = static_cast<std::int16_t>(across * 8);
        const int k = (-shift >> 10) + 7;
        y += approach;
        approach -= 5;
        expected.push_back({test_support::pair_of(static_cast<std::int16_t>(y), static_cast<std::int16_t>(0x1C00 + shift)),
                            k > 15 ? 60 : k < 0 ? 0 : 4 * k, 0, 0});
    }
    EXPECT_EQ(y, 0x6940) << "640 + 635 + ... + 5 = 41280 from -14336";
    const int bank = expected.back().bank;
    for (int rise = 0; rise <= 28; rise += 4) {
        if (rise != 0) expected.push_back({expected.back().body, bank, rise, 0});
        expected.push_back({expected.back().body, bank, rise, 0});
    }
    // The rise passing 28 ends the entrance: the hull back at 0, and the wander on the next frame.
    expected.push_back({expected.back().body, bank, 0, 0});
    expected.push_back({expected.back().body, bank, 0, 1});
    for (std::size_t i = 0; i < expected.size() && f + i < frames.size(); ++i) seen.push_back(frames[f + i]);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].body, expected[i].body);
        EXPECT_EQ(seen[i].bank, expected[i].bank);
        EXPECT_EQ(seen[i].rise, expected[i].rise);
        EXPECT_EQ(seen[i].movement, expected[i].movement);
    }
}

}  // namespace stage4_boss_places_cases
