// Scroll events and the scenery runner on a synthetic stage, and the shipped event lists.
#include "game/enemies/scroll_events.hpp"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/enemies/ground_rig.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"

namespace scroll_events_test_cases {

using test_support::GroundRig;
using test_support::rig_cell;
using test_support::g_rig_setups_called;
constexpr std::uint16_t S = 0xFFFF;  // the skipped word

ArcadeColor g_palette_a[32], g_palette_b[32];

int g_delayed_calls;
void delayed_routine() { ++g_delayed_calls; }
void unarmed_routine() {}

std::uint32_t packed_routine(Routine r) { return pc_arcade_address_encode(reinterpret_cast<const void*>(r)); }

// Speeds of both planes, palette loads and the bullet flags at their lines.
TEST(ScrollEvents, EventsRunOnTheirLine) {
    GroundRig rig;
    for (std::size_t i = 0; i < 32; ++i) {
        g_palette_a[i] = static_cast<ArcadeColor>(0x100 + i);
        g_palette_b[i] = static_cast<ArcadeColor>(0x200 + i);
    }
    rig.palette_list({{g_palette_a, 3}, {g_palette_b, 4}});
    rig.plane1({0, S, GroundRig::SPEED, 64,
                2, S, GroundRig::PALETTES, 1,
                2, S, GroundRig::FLAGS, 2,
                3, S, GroundRig::PALETTES, 5},
               true);
    rig.plane2({1, S, GroundRig::SPEED, 16});
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = 0;
    rig.start();
    rig.frame();
    EXPECT_EQ(rig.word(GROUND_SPEED_A), 64);
    EXPECT_EQ(rig.word(GROUND_SPEED_B), 32);
    rig.frames(8);
    EXPECT_EQ(rig.word(GROUND_SPEED_B), 16);
    std::memset(g_palette_bank_b + 3 * 32, 0, 2 * 32 * sizeof(ArcadeColor));
    rig.frames(8);
    ASSERT_EQ(g_scroll_line, 2);
    EXPECT_EQ(g_palette_bank_b[3 * 32 + 5], 0x105);
    EXPECT_EQ(g_palette_bank_b[4 * 32 + 5], 0) << "one entry of the list";
    EXPECT_EQ(g_bullet_limit_raised_2, 1);
    EXPECT_EQ(g_bullet_limit_raised_3, 0) << "a flags value of 2 leaves the third limit";
    rig.frames(8);
    EXPECT_EQ(g_palette_bank_b[4 * 32 + 5], 0x205) << "the rest of the list, up to its end";
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
}

// A map loop with a line hold repeats a stretch of map while the line waits, then jumps the
// line 4 on.
TEST(ScrollEvents, AMapLoopRepeatsRowsWhileTheLineIsHeld) {
    GroundRig rig;
    rig.plane1({4, S, GroundRig::MAP_LOOP, static_cast<std::uint16_t>(-2), 2, 2,
                4, S, GroundRig::LINE_HOLD});
    rig.start();
    rig.frames(64);
    ASSERT_EQ(g_scroll_line, 4);
    // Rows put from here: the loop target (map row 14) and 15, then 14 and 15 again, then on;
    // the line jumps to 8 when the loop ends.
    std::vector<std::uint32_t> rows;
    for (int i = 0; i < 6 * 64; ++i) {
        const std::uint16_t ring = rig.ring_row();
        rig.frame();
        if (rig.ring_row() != ring) rows.push_back(GroundRig::ring_cell(ring, 0) >> 16);
        if (rows.size() < 5) {
            ASSERT_EQ(g_scroll_line, 4);
        }
    }
    // Map row r is stored as r + 1 in the cell's high half.
    EXPECT_EQ(rows, (std::vector<std::uint32_t>{14 + 1, 15 + 1, 14 + 1, 15 + 1, 16 + 1, 17 + 1}));
    EXPECT_EQ(rig.word(GROUND_LINE_HOLD), 0);
    EXPECT_GE(g_scroll_line, 8);
}

// A start at line 300 runs the events of lines 0-299 at once: speeds and palettes take effect,
// no scenery starts, no loop or hold stays; the events of line 300 run at the first step.
TEST(ScrollEvents, AStartAtALaterLineReplaysThePassedEvents) {
    GroundRig rig;
    rig.palette_list({{g_palette_a, 7}});
    rig.plane1({10, S, GroundRig::SPEED, 128,
                20, S, GroundRig::SCENERY, 1, 0x7000, 0,
                30, S, GroundRig::MAP_LOOP, static_cast<std::uint16_t>(-4), 4, 0xFFFF,
                30, S, GroundRig::LINE_HOLD,
                40, S, GroundRig::PALETTES, 1,
                300, S, GroundRig::SCENERY, 2, 0x7000, 0},
               true);
    std::memset(g_palette_bank_b + 7 * 32, 0, 32 * sizeof(ArcadeColor));
    rig.start(300);
    EXPECT_EQ(rig.word(GROUND_SPEED_A), 128);
    EXPECT_EQ(g_palette_bank_b[7 * 32], g_palette_a[0]);
    EXPECT_TRUE(g_rig_setups_called.empty());
    EXPECT_EQ(rig.word(GROUND_LINE_HOLD), 0);
    EXPECT_EQ(arcade_long_get(g_scroll_events.planes[0].loop_target), 0u);
    EXPECT_EQ(g_scroll_events.replaying, 0);
    EXPECT_EQ(GroundRig::ring_cell(0, 0), rig_cell(75, 0)) << "the map starts at the line's row";
    rig.frame();
    EXPECT_EQ(g_rig_setups_called, (std::vector<int>{2}));
}

// A delayed call with count n fires after n + 1 checks; count 0 fires at the end of the call
// that armed it. Music stop and fade come from the sound list.
TEST(ScrollEvents, TheSoundListArmsDelayedCalls) {
    GroundRig rig;
    SoundCommandRecorder sounds;
    sounds.install();
    const std::uint32_t routine = packed_routine(delayed_routine);
    rig.sound_list({0, 0, static_cast<std::uint16_t>(routine >> 16), static_cast<std::uint16_t>(routine),
                    0, 2, static_cast<std::uint16_t>(routine >> 16), static_cast<std::uint16_t>(routine),
                    1, 2, 77, 9});
    rig.plane1({1, S, GroundRig::SOUNDS, 1,
                2, S, GroundRig::SOUNDS, 1,
                3, S, GroundRig::SOUNDS, 5},
               true);
    g_delayed_calls = 0;
    rig.start();
    rig.frames(17);  // the events of line n run at step 16 n + 1
    EXPECT_EQ(g_delayed_calls, 1) << "count 0: in the same call";
    rig.frames(16);
    EXPECT_EQ(g_delayed_calls, 1);
    rig.frames(2);
    EXPECT_EQ(g_delayed_calls, 2) << "count 2: at the third check";
    sounds.take();
    rig.frames(14);
    EXPECT_FALSE(sounds.take().empty()) << "music stop and fade";
    EXPECT_EQ(arcade_long_get(g_scroll_events.planes[0].sound_cursor),
              pc_arcade_address_encode(test_support::rig_storage().sounds + 11))
        << "an unknown code stops the list on it";
    SoundCommandRecorder::uninstall();
}

// Scenery: eight objects at most; the position is corrected by the side scroll; the runner moves
// them by the side-scroll step and stops running a released one; an index past the stage's
// table starts nothing.
TEST(ScrollEvents, TheSceneryRunnerKeepsEightObjects) {
    GroundRig rig;
    rig.plane1({1, S, GroundRig::SCENERY, 0, 0x7000, 0x1000,
                1, S, GroundRig::SCENERY, 1, 0x7000, 0, 1, S, GroundRig::SCENERY, 2, 0x7000, 0,
                1, S, GroundRig::SCENERY, 0, 0x7000, 0, 1, S, GroundRig::SCENERY, 1, 0x7000, 0,
                1, S, GroundRig::SCENERY, 2, 0x7000, 0, 1, S, GroundRig::SCENERY, 0, 0x7000, 0,
                1, S, GroundRig::SCENERY, 1, 0x7000, 0, 1, S, GroundRig::SCENERY, 2, 0x7000, 0,
                1, S, GroundRig::SCENERY, 3, 0x7000, 0});
    rig.start();
    rig.frames(17);
    EXPECT_EQ(g_rig_setups_called.size(), 8u) << "the ninth is ignored";
    const SceneryObject& first = g_scenery.objects[0];
    EXPECT_EQ(first.y, 0x7000);
    EXPECT_EQ(first.x, 0x1000 - 2048);
    EXPECT_EQ(entity_flag_byte(&first), 0x80);
    g_scenery.objects[1].y = -1;
    const int updates = test_support::g_rig_updates;
    rig.frame();
    EXPECT_EQ(entity_flag_byte(&g_scenery.objects[1]), 0);
    rig.frame();
    EXPECT_EQ(test_support::g_rig_updates, updates + 8 + 7);
}

// In a simulation run's fast-forward to the stage index 2 boss (simulation on, the ground not
// drawn, stage 2) the scenery runner does nothing: no object moves by the side-scroll step or
// runs its update. Any one of the three off, it runs.
TEST(ScrollEvents, TheSceneryRunnerRestsOnlyInTheSimulationsStage3FastForward) {
    struct Case {
        std::uint8_t simulation, no_draw;
        std::uint16_t stage;
        bool runs;
    };
    for (const Case c : {Case{1, 1, 2, false}, Case{0, 1, 2, true}, Case{1, 0, 2, true}, Case{1, 1, 1, true}}) {
        SCOPED_TRACE(testing::Message() << int{c.simulation} << int{c.no_draw} << c.stage);
        GroundRig rig;
        rig.plane1({1, S, GroundRig::SCENERY, 0, 0x7000, 0x1000});
        rig.start();
        rig.frames(17);
        ASSERT_EQ(entity_flag_byte(&g_scenery.objects[0]), 0x80);
        const std::int16_t x = g_scenery.objects[0].x;
        const int updates = test_support::g_rig_updates;
        g_simulation_active = c.simulation;
        g_ground_no_draw = c.no_draw;
        g_stage = c.stage;
        g_side_scroll_step = 0x40;
        scenery_run();
        EXPECT_EQ(test_support::g_rig_updates, updates + (c.runs ? 1 : 0));
        EXPECT_EQ(g_scenery.objects[0].x, c.runs ? x - 0x40 : x);
        g_simulation_active = 0;
        g_ground_no_draw = 0;
        g_stage = 0;
        g_side_scroll_step = 0;
    }
}

// What a scenery object hands its drawing routine: the position pair (long high, short low), the
// sprite code long at +16, the size word +20 and the palette word +12; nothing while the ground is
// not drawn.
struct DrawnScenery {
    std::uint32_t d1, d2, d3, d4;
    int calls;
};
DrawnScenery g_drawn_scenery;
void scenery_draw_recorder() {
    g_drawn_scenery = {reg_d1, reg_d2, reg_w(reg_d3), reg_d4, g_drawn_scenery.calls + 1};
}
TEST(ScrollEvents, SceneryDrawHandsOverTheObjectsWords) {
    for (const std::uint8_t no_draw : {0, 1}) {
        SCOPED_TRACE(int{no_draw});
        SceneryObject object{};
        object.y = -0x0123;
        object.x = 0x1A40;
        object.colour = 0x0016;
        arcade_long_set(object.code, 0x00051F22);
        object.sprite_word = 0x0840;
        g_drawn_scenery = {};
        g_ground_no_draw = no_draw;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&object);
        reg_d4 = 0xFFFFFFFF;
        scenery_draw(scenery_draw_recorder);
        g_ground_no_draw = 0;
        if (no_draw != 0) {
            EXPECT_EQ(g_drawn_scenery.calls, 0);
            continue;
        }
        EXPECT_EQ(g_drawn_scenery.calls, 1);
        EXPECT_EQ(g_drawn_scenery.d1, 0xFEDD1A40u);
        EXPECT_EQ(g_drawn_scenery.d2, 0x00051F22u);
        EXPECT_EQ(g_drawn_scenery.d3, 0x0840u);
        EXPECT_EQ(g_drawn_scenery.d4, 0x00000016u);
    }
}

// A snapshot's armed delayed call is one the stages' sound lists arm: a call entry found behind a
// music stop (no words) and a fade (one word) is known; a routine no list arms is not.
TEST(ScrollEvents, ADelayedCallOfTheSoundListsIsKnown) {
    GroundRig rig;
    const std::uint32_t routine = packed_routine(delayed_routine);
    rig.sound_list({1, 2, 77, 0, 3, static_cast<std::uint16_t>(routine >> 16), static_cast<std::uint16_t>(routine)});
    rig.plane1({}, true);
    EXPECT_TRUE(scroll_delayed_routine_known(routine));
    EXPECT_FALSE(scroll_delayed_routine_known(packed_routine(unarmed_routine)));
}

// A setup routine that uses every register, as a scenery setup may.
void clobbering_setup() {
    test_support::rig_scenery_setup<0>();
    reg_d0 = reg_d1 = reg_d2 = reg_d3 = reg_d4 = reg_d5 = reg_d6 = reg_d7 = 0xDEADBEEF;
    static std::uint8_t scratch[8];
    reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = reg_a5 = reg_a6 = scratch;
}
constexpr Routine clobbering_setups[1] = {clobbering_setup};

// The scenery start keeps every register of its caller whatever the setup does: the event list
// reads on behind a scenery event, so the speed event of the same line takes effect.
TEST(ScrollEvents, TheSceneryStartKeepsEveryRegister) {
    GroundRig rig;
    ScrollStageOverride tables{};
    for (std::size_t i = 0; i < SCROLL_STAGES; ++i) {
        tables.lists[i] = StageScrollEvents{test_support::rig_storage().plane1, test_support::rig_storage().plane2};
        tables.setups[i] = ScenerySetups{clobbering_setups, 1};
    }
    scroll_events_override(&tables);
    rig.plane1({1, S, GroundRig::SCENERY, 0, 0x7000, 0x1000, 1, S, GroundRig::SPEED, 96});
    rig.start();
    rig.frames(17);
    ASSERT_EQ(g_scroll_line, 1);
    EXPECT_EQ(g_rig_setups_called.size(), 1u);
    EXPECT_EQ(rig.word(GROUND_SPEED_A), 96) << "the event behind the scenery event ran";

    std::uint8_t marks[7];
    reg_d0 = 0;  // setup index
    reg_d1 = 0x70001000;
    reg_d2 = 2, reg_d3 = 3, reg_d4 = 4, reg_d5 = 5, reg_d6 = 6, reg_d7 = 7;
    reg_a0 = &marks[0], reg_a1 = &marks[1], reg_a2 = &marks[2], reg_a3 = &marks[3];
    reg_a4 = &marks[4], reg_a5 = &marks[5], reg_a6 = &marks[6];
    scenery_start();
    EXPECT_EQ(g_rig_setups_called.size(), 2u);
    EXPECT_EQ(reg_d0, 0u);
    EXPECT_EQ(reg_d1, 0x70001000u);
    EXPECT_EQ(reg_d2 + reg_d3 + reg_d4 + reg_d5 + reg_d6, 20u);
    EXPECT_EQ(reg_d7, 7u);
    const std::uint8_t* const kept[7] = {reg_a0, reg_a1, reg_a2, reg_a3, reg_a4, reg_a5, reg_a6};
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(kept[i], &marks[i]) << "a" << i;
}

// The shipped lists: stage 1 opens with its speeds, the map loop and hold at 52 and the palette
// loads; every stage places its scenery by entries of its own table, in line order.
TEST(ScrollEvents, TheShippedListsAreWellFormed) {
    const std::size_t scenery_counts[] = {13, 8, 8, 5, 4};
    for (std::size_t stage = 0; stage < SCROLL_STAGES; ++stage) {
        SCOPED_TRACE(stage);
        for (const std::uint16_t* list : {stage_scroll_event_lists[stage].plane1, stage_scroll_event_lists[stage].plane2}) {
            std::size_t scenery = 0;
            std::int32_t last_line = -1;
            const std::uint16_t* e = list + 4;
            const std::size_t arguments[] = {1, 3, 1, 0, 3, 1, 1};
            while (e[0] != 0xFFFF) {
                EXPECT_GE(static_cast<std::int32_t>(e[0]), last_line);
                last_line = e[0];
                ASSERT_EQ(e[2] % 4, 0);
                ASSERT_LT(e[2] / 4u, 7u);
                if (e[2] == GroundRig::SCENERY) {
                    ++scenery;
                    EXPECT_LT(e[3], stage_scenery_setups[stage].count);
                }
                e += 3 + arguments[e[2] / 4];
            }
            if (list == stage_scroll_event_lists[stage].plane1) {
                EXPECT_EQ(scenery, scenery_counts[stage]);
            }
        }
    }
    const std::uint16_t* e = stage_scroll_event_lists[0].plane1 + 4;
    const std::uint16_t opening[] = {0,  S, 8, 512, 52, S, 4,  static_cast<std::uint16_t>(-28), 28, 2, 52, S, 12,
                                     56, S, 0, 1,   57, S, 0, 1, 58, S, 0, 1, 60, S, 8, 448};
    EXPECT_EQ(std::vector<std::uint16_t>(e, e + std::size(opening)),
              std::vector<std::uint16_t>(std::begin(opening), std::end(opening)));
    const std::size_t setup_counts[] = {13, 8, 14, 7, 4};
    for (std::size_t stage = 0; stage < SCROLL_STAGES; ++stage)
        EXPECT_EQ(stage_scenery_setups[stage].count, setup_counts[stage]);
}

}  // namespace scroll_events_test_cases
