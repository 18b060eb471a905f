// The stage-4 boss's attack modes as runs of events: which fire routines (with their patterns),
// animations and movements start when in attack mode a and in the second form's attack mode c,
// against the modes' steps and timers worked out by hand.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/play/player_support.hpp"
#include "tests/game/bosses/stage4_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/random_tables.hpp"

namespace stage4_boss_modes_cases {

using test_support::EnemyScenario;

struct Event {
    int frame;
    std::string what;  // "fire 6", "anim 5", "move 7", "end fire 10", ...
    bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Event& e) { return os << "{" << e.frame << " " << e.what << "}"; }

TEST(Stage4BossModes, AttackModeCsCycleOfPodsBayAndCutters) {
    EnemyScenario s;
    test_support::place_stage4_boss(s);
    test_support::run_stage4_to_fight(s);
    arcade_long_write(s.slot()->state, 0, 0x22FFF);
    int mode5 = -1;
    std::set<int> attacks, animations;
    int movement = -2;
    std::vector<Event> events;
    int slide_end = -1;
    s.add_probe([&](EnemyScenario& sc, int frame) {
        bool on = false;
        for (const BossSlot& slot : boss_phase_storage.slots)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == 5) on = true;
        if (on && mode5 < 0) mode5 = frame;
        if (mode5 < 0) return;
        std::set<int> a, n;
        for (const BossSlot& slot : D_002960B0)
            if (slot.word != 0) a.insert(static_cast<std::uint8_t>(slot.word));
        for (const BossSlot& slot : boss_animation_storage.slots)
            if (slot.word != 0) n.insert(static_cast<std::uint8_t>(slot.word));
        for (int x : a) if (!attacks.count(x)) events.push_back({frame - mode5, "fire " + std::to_string(x)});
        for (int x : attacks) if (!a.count(x)) events.push_back({frame - mode5, "end fire " + std::to_string(x)});
        for (int x : n) if (!animations.count(x) && x != 9 && x != 10) events.push_back({frame - mode5, "anim " + std::to_string(x)});
        for (int x : animations) if (!n.count(x) && x != 9 && x != 10) events.push_back({frame - mode5, "end anim " + std::to_string(x)});
        if (D_00295E50.current != movement) events.push_back({frame - mode5, "move " + std::to_string(D_00295E50.current)});
        attacks = a, animations = n, movement = D_00295E50.current;
        if (slide_end < 0 && arcade_word_read(reinterpret_cast<std::uint8_t*>(sc.entity(S4_OFFSETS)), S4_LEFT_POD_OFFSET + 2) == 0xE00)
            slide_end = frame - mode5;
    });
    s.run(2600);
    // The frame of the n-th event `what` (-1: none).
    const auto at = [&](const std::string& what, int n = 0) {
        for (const Event& e : events)
            if (e.what == what && n-- == 0) return e.frame;
        return -1;
    };
    std::set<std::string> fires;
    for (const Event& e : events)
        if (e.what.rfind("fire ", 0) == 0) fires.insert(e.what);
    EXPECT_EQ(fires, (std::set<std::string>{"fire 6", "fire 8", "fire 9", "fire 10"})) << "no other fire routine";
    // Frame 0: the arrival queues the mode; its start runs on frame 1 and starts the wander b.
    EXPECT_EQ(at("move 4"), 1);
    // The slide: speed 4, 8, 12, ...; the left offset 2k(k + 1) passes 0xDFF on the 42nd step.
    EXPECT_EQ(slide_end, 42);
    // The pod fire's timer 16 counts down from that frame: the pods and the cutter bay b at 57,
    // the pods open the frame after.
    EXPECT_EQ(at("fire 6"), 42 + 15);
    EXPECT_EQ(at("fire 10"), 42 + 15);
    EXPECT_EQ(at("anim 5"), 58);
    EXPECT_EQ(at("anim 7"), 58);
    // The cutter bay b ends on its 347th frame; the frame after, the pods stop and close and the
    // 64-frame wait starts, ending with the bay opening and the hover.
    const int bay_b_end = at("end fire 10");
    EXPECT_EQ(bay_b_end, 57 + 347);
    for (const char* e : {"end fire 6", "anim 6", "anim 8"}) EXPECT_EQ(at(e), bay_b_end + 1) << e;
    EXPECT_EQ(at("anim 3"), bay_b_end + 1 + 63);
    EXPECT_EQ(at("move 7"), bay_b_end + 1 + 63);
    EXPECT_EQ(at("anim 5", 1), at("anim 3") + 1) << "the pods open again";
    EXPECT_EQ(at("anim 7", 1), at("anim 3") + 1);
    EXPECT_EQ(at("fire 8"), at("end anim 5", 1) + 1) << "the cutter bay once the pods are open";
    EXPECT_EQ(at("fire 9"), at("end anim 3") + 1) << "the cutters once the bay is open";
    // 224 idle frames after the cutters are back: the wander b and the bay closing; 64 frames
    // after it has closed the next cycle's pods and cutter bay b, the cutter bay stopped.
    ASSERT_GT(at("end fire 9"), 0);
    EXPECT_EQ(at("anim 4"), at("end fire 9") + 224);
    EXPECT_EQ(at("move 4", 1), at("end fire 9") + 224);
    const int cycle = at("end anim 4") + 64;
    for (const char* e : {"fire 6", "fire 10"}) EXPECT_EQ(at(e, 1), cycle) << e;
    EXPECT_EQ(at("end fire 8"), cycle);
    EXPECT_EQ(at("anim 5", 2), cycle + 1);
    // The second cycle: the cutter countdown, reloaded with 4 at the first launch, holds the
    // cutters 4 frames more.
    EXPECT_EQ(at("end fire 10", 1), cycle + 347);
    EXPECT_EQ(at("anim 3", 1), cycle + 347 + 1 + 63);
    EXPECT_EQ(at("fire 9", 1), at("end anim 3", 1) + 5);
}

}  // namespace stage4_boss_modes_cases

namespace stage4_boss_modes_cases {

// Attack mode a from the end of the entrance E (the mode queued, both spinners at angle 0, the
// random cursor set): its start draws the spinners' targets (unsigned draws AND 15, right first);
// the right spinner turns up, the left down, one step a frame, both from E + 1, and the mode
// goes on to its volleys on the frame both stand on their targets (E + n); 38 volleys follow,
// the first 33 frames later and the last 334 frames later (L); after the 96-frame delay the
// right spinner's volleys b come every 7 frames from L + 103 and the left arms start at L + 105
// (the arms countdown 8 running out); 164 frames after they end the mirror half starts the right
// arms (L + 287); after them, 16 frames more, both sweeps (L + 476); the frame after the sweeps'
// 459 frames, attack mode b.
TEST(Stage4BossModes, AttackModeAsTurnVolleysArmsAndSweepsOnTheirFrames) {
    for (const std::uint16_t cursor : {0x20, 0x87, 0x0E, 0x1A}) {
        SCOPED_TRACE(cursor);
        EnemyScenario s;
        test_support::place_stage4_boss(s);
        int queued = -1, mode4 = -1;
        std::set<int> attacks;
        std::vector<Event> events;
        std::vector<int> turns;  // frames on which a spinner turned
        std::uint16_t right = 0, left = 0;
        s.add_probe([&](EnemyScenario& sc, int frame) {
            const auto angle = [&](std::size_t e) {
                return arcade_word_read(reinterpret_cast<std::uint8_t*>(sc.entity(e)), S4_WORD_A);
            };
            if (queued < 0) {
                for (const BossSlot& slot : boss_phase_storage.slots)
                    if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == 3) queued = frame;
                if (queued < 0) return;
                EXPECT_EQ(angle(S4_RIGHT_SPINNER), 0);
                EXPECT_EQ(angle(S4_LEFT_SPINNER), 0);
                rng_cursor = cursor;
                return;
            }
            if (angle(S4_RIGHT_SPINNER) != right || angle(S4_LEFT_SPINNER) != left) turns.push_back(frame - queued);
            right = angle(S4_RIGHT_SPINNER), left = angle(S4_LEFT_SPINNER);
            std::set<int> a;
            for (const BossSlot& slot : D_002960B0)
                if (slot.word != 0) a.insert(static_cast<std::uint8_t>(slot.word));
            for (const BossSlot& slot : D_002960B0) {
                const int x = static_cast<std::uint8_t>(slot.word);
                if (slot.word != 0 && !attacks.count(x) && (x == 1 || x == 2))
                    events.push_back({frame - queued, "fire " + std::to_string(x) + " pattern " + std::to_string(arcade_word_read(&slot, 2))});
            }
            attacks = a;
            for (const BossSlot& slot : boss_phase_storage.slots)
                if (mode4 < 0 && slot.word != 0 && static_cast<std::uint8_t>(slot.word) == 4) mode4 = frame - queued;
        });
        s.run(1500);
        ASSERT_GT(queued, 0);
        test_support::written::Draws draws(cursor);
        const int right_target = draws.unsigned_byte() & 15, left_target = draws.unsigned_byte() & 15;
        const int n = std::max(right_target, (24 - left_target) % 24);
        const int last = n + 1 + 334;
        // The turns: one a frame to the targets, then one per volley (38), then the volleys b.
        ASSERT_GE(turns.size(), static_cast<std::size_t>(n + 38 + 1));
        EXPECT_EQ(turns[n - 1], n) << "both on their targets";
        EXPECT_EQ(turns[n], n + 1 + 33) << "the first volley";
        EXPECT_EQ(turns[n + 37], last) << "the 38th volley";
        EXPECT_EQ(turns[n + 38], last + 103) << "the first volley b after the delay";
        const std::vector<Event> expected = {{last + 105, "fire 2 pattern 2"},
                                             {last + 287, "fire 1 pattern 2"},
                                             {last + 476, "fire 1 pattern 3"},
                                             {last + 476, "fire 2 pattern 3"}};
        EXPECT_EQ(events, expected);
        EXPECT_EQ(mode4, last + 476 + 459);
    }
}

// The rage's pulse to the cutters: the mode starts the rage ring (fire routine 11) once the cutter
// bay is open; from the frame after, its timer 384 counts down, and on the frame it runs out
// g_enemy_signal_d is 1 for that frame alone; the next pulse comes 448 to 575 frames later.
TEST(Stage4BossModes, TheRageSignalsItsCuttersEvery384FramesFirst) {
    EnemyScenario s;
    test_support::place_stage4_boss(s);
    test_support::run_stage4_to_fight(s);
    arcade_long_write(s.slot()->state, 0, 0x22FFF);
    for (int i = 0; i < 2000; ++i) {
        s.run(1);
        bool on = false;
        for (const BossSlot& slot : boss_phase_storage.slots)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == 5) on = true;
        if (on) break;
    }
    s.run(100);
    arcade_long_write(s.slot()->state, 0, 0xC3FF);  // the rage
    int ring = -1;
    std::vector<int> pulses;
    s.add_probe([&](EnemyScenario&, int frame) {
        for (const BossSlot& slot : D_002960B0)
            if (ring < 0 && slot.word != 0 && static_cast<std::uint8_t>(slot.word) == 11) ring = frame;
        if (g_enemy_signal_d != 0) pulses.push_back(frame);
    });
    s.run(1100);
    ASSERT_GT(ring, 0);
    ASSERT_GE(pulses.size(), 2u);
    EXPECT_EQ(pulses[0], ring + 384);
    EXPECT_NE(pulses[1], pulses[0] + 1) << "one frame alone";
    EXPECT_GE(pulses[1] - pulses[0], 448);
    EXPECT_LE(pulses[1] - pulses[0], 576);
}

}  // namespace stage4_boss_modes_cases
