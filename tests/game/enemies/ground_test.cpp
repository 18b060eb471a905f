// The ground task on a synthetic stage: the load wait, the line and row clocks, the ring, line
// holds, the side scroll and the boss-start fast-forward.
#include "game/enemies/ground.hpp"

#include <algorithm>
#include <cstddef>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/saves/replay.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "tests/game/enemies/ground_rig.hpp"

namespace ground_test_cases {

using test_support::GroundRig;
using test_support::rig_cell;

// The task waits for the load and a game frame before it fills the ring and runs.
TEST(Ground, TheTaskWaitsForTheStageLoad) {
    GroundRig rig;
    rig.restart();
    rig.frame();
    EXPECT_EQ(arcade_byte_read(rig.task(), GROUND_STATE_BITS), GROUND_STARTED | GROUND_AT_START);
    EXPECT_EQ(rig.word(GROUND_SPEED_A), 32);
    rig.frame();
    EXPECT_EQ(g_stage_load_finished, 1);
    rig.frame();
    EXPECT_EQ(arcade_byte_read(rig.task(), GROUND_STATE_BITS) & GROUND_LOADED, 0) << "no game frame has run";
    g_game_frame_ran = 1;
    rig.frame();
    EXPECT_NE(arcade_byte_read(rig.task(), GROUND_STATE_BITS) & GROUND_LOADED, 0);
    EXPECT_EQ(g_stage_load_finished, 0);
    EXPECT_EQ(rig.ring_row(), 15);
    for (std::size_t ring = 0; ring < 15; ++ring) EXPECT_EQ(GroundRig::ring_cell(ring, 8), rig_cell(ring, 8));
    rig.frame();
    EXPECT_NE(arcade_byte_read(rig.task(), GROUND_STATE_BITS) & GROUND_RUNNING, 0);
}

// The start frame locks the pause for 60 frames; it starts the stage's loading notice for a
// practice run or a replay played back (in play-mode not in the attract demo) whose stage is not
// loaded yet; only the Ivory Crown edition's attract demo finds an already loaded stage marked
// finished at once.
TEST(Ground, TheStartFrameLocksThePauseAndStartsTheLoadingNotice) {
    const bool ember = edition::ember;
    struct Case {
        const char* name;
        std::uint32_t simulation, replay_mode, demo, ivory;
        bool loaded;
        std::uint8_t notice, finished;
    } const cases[] = {
        {"a game", 0, 0, 0, 0, false, 0, 0},
        {"recording a replay", 0, 1, 0, 0, false, 0, 0},
        {"a practice run", 1, 0, 0, 0, false, DISC_NOTICE_STAGE_LOAD, 0},
        {"a practice run, stage loaded", 1, 0, 0, 0, true, 0, 0},
        {"playing a replay back", 0, 2, 0, 0, false, DISC_NOTICE_STAGE_LOAD, 0},
        {"playing back in the attract demo", 0, 2, 1, 0, false, ember ? DISC_NOTICE_STAGE_LOAD : std::uint8_t{0}, 0},
        {"Ivory Crown demo, stage loaded", 0, 0, 1, 1, true, 0, 1},
        {"Ivory Crown demo, stage not loaded", 0, 0, 1, 1, false, 0, 0},
        {"Ivory Crown game, stage loaded", 0, 0, 0, 1, true, 0, 0},
        {"attract demo, stage loaded", 0, 0, 1, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundRig rig;
        g_simulation_active = static_cast<std::uint8_t>(c.simulation);
        g_replay_mode = static_cast<std::uint8_t>(c.replay_mode);
        g_attract_demo = static_cast<std::uint16_t>(c.demo);
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory;
#endif
        g_loaded_stage = c.loaded ? g_stage : 0xFF;
        g_disc_notice_kind = 0;
        g_cd_async_state = 0;
        g_pause_lock_timer = 0;
        g_stage_load_finished = 7;
        rig.restart();
        rig.frame();
        EXPECT_EQ(g_pause_lock_timer, 60);
        EXPECT_EQ(g_disc_notice_kind, c.notice);
        EXPECT_EQ(g_stage_load_finished, ember ? 0 : c.finished);
        g_simulation_active = 0;
        g_replay_mode = 0;
        g_attract_demo = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        g_disc_notice_kind = 0;
    }
}

// The ground's start loads the stage's 32 background palettes into bank A from the stage's entry of
// the map palette list, for every stage, and marks the bank for upload.
TEST(Ground, TheStartLoadsTheStagesBackgroundPalettesForEveryStage) {
    for (std::uint16_t stage = 0; stage < STAGE_MAP_STAGES_COUNT; ++stage) {
        SCOPED_TRACE(stage);
        const ArcadeColor* table = stage_map_palettes[stage];
        // Bank A filled with a colour the table does not hold throughout, so that the load shows.
        ASSERT_NE(std::count(table, table + BANK_COLORS, ArcadeColor{0x5A5A}), static_cast<std::ptrdiff_t>(BANK_COLORS));
        std::fill(std::begin(g_palette_bank_a), std::end(g_palette_bank_a), ArcadeColor{0x5A5A});
        fade_areas_3 = 0;
        g_stage = stage;
        g_stage_x4 = static_cast<std::uint16_t>(4 * stage);
        GroundRig rig;
        rig.restart();
        rig.frame();
        EXPECT_EQ(fade_areas_3, 1) << "bank A marked for upload";
        for (std::size_t i = 0; i < BANK_COLORS; ++i)
            ASSERT_EQ(g_palette_bank_a[i], table[i]) << "palette " << i / PALETTE_COLORS << " colour " << i % PALETTE_COLORS;
    }
    g_stage = 0;
    g_stage_x4 = 0;
}

// At speed 32 a line passes every 16 frames and a map row every 64; rows go round the 64-row
// ring.
TEST(Ground, SpeedThirtyTwoCountsLinesAndRows) {
    GroundRig rig;
    rig.start();
    for (int f = 1; f <= 64 * 60; ++f) {
        rig.frame();
        if (f % 16 == 0 || f % 16 == 15) {
            ASSERT_EQ(g_scroll_line, f / 16) << f;
        }
    }
    // 60 rows put after the first 15: map rows 15 to 74 in ring rows 15 to 63, then 0 to 10.
    EXPECT_EQ(rig.ring_row(), (15 + 60) % 64);
    EXPECT_EQ(g_ground_map_row, rig.ring_row());
    EXPECT_EQ(GroundRig::ring_cell(63, 0), rig_cell(63, 0));
    EXPECT_EQ(GroundRig::ring_cell(0, 3), rig_cell(64, 3));
    EXPECT_EQ(GroundRig::ring_cell(10, 8), rig_cell(74, 8));
    EXPECT_EQ(GroundRig::ring_cell(11, 8), rig_cell(11, 8)) << "not yet overwritten";
}

// A start at a later line begins the map at that line's row; rows outside the map are put
// empty.
TEST(Ground, AStartLaterInTheMapBeginsAtItsRow) {
    GroundRig rig;
    rig.start(40);
    EXPECT_EQ(g_scroll_line, 40);
    EXPECT_EQ(GroundRig::ring_cell(0, 0), rig_cell(10, 0));
    rig.stage().maps.fill(StageMap{nullptr, 0});
    rig.frames(64);
    EXPECT_EQ(GroundRig::ring_cell(15, 0), 0u);
}

// A held line stops the counter while the layers scroll and rows are put.
TEST(Ground, AHeldLineStopsTheCounterOnly) {
    GroundRig rig;
    rig.start();
    rig.frames(32);
    EXPECT_EQ(g_scroll_line, 2);
    g_ground_state.hold_request = 1;
    rig.frames(128);
    EXPECT_EQ(g_scroll_line, 2);
    EXPECT_EQ(rig.ring_row(), 17);
    scroll_line_release();
    rig.frames(16);
    EXPECT_EQ(g_scroll_line, 3);
}

// Speed requests take effect at the next step; a line passes once the line accumulator, 0 at the
// start, exceeds 511.
TEST(Ground, SpeedRequestsTakeEffectAtTheNextStep) {
    struct Case {
        std::uint16_t speed;
        int frames;
        std::uint16_t line, offset;
    } const cases[] = {
        {512, 1, 1, 0},
        {511, 1, 0, 511},  // 511 does not exceed 511
        {511, 2, 1, 510},  // 1022 - 512
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " for " << c.frames);
        GroundRig rig;
        rig.start();
        reg_set_w(reg_d0, c.speed);
        reg_set_w(reg_d1, 64);
        ground_speeds_request();
        EXPECT_EQ(rig.word(GROUND_SPEED_A), 32);
        rig.frames(c.frames);
        EXPECT_EQ(rig.word(GROUND_SPEED_A), c.speed);
        EXPECT_EQ(rig.word(GROUND_SPEED_B), 64);
        EXPECT_EQ(g_scroll_line, c.line);
        EXPECT_EQ(g_scroll_line_offset, c.offset);
    }
}

// While the enemies are stopped the ground stands; the scenery still runs.
TEST(Ground, StoppedEnemiesStopTheGroundButNotTheScenery) {
    GroundRig rig;
    rig.plane1({2, 0xFFFF, GroundRig::SCENERY, 0, 0x7000, 0x800});
    rig.start();
    rig.frames(40);
    ASSERT_EQ(test_support::g_rig_setups_called.size(), 1u);
    const int updates = test_support::g_rig_updates;
    const std::uint16_t line = g_scroll_line;
    g_enemies_stopped = 1;
    rig.frames(20);
    g_enemies_stopped = 0;
    EXPECT_EQ(g_scroll_line, line);
    EXPECT_EQ(test_support::g_rig_updates, updates + 20);
}

// Follow mode: one player in play and push mode off; the field centres on 0x1C00 and reaches
// -2048 at 0x300 and +2048 at 0x3500.
TEST(SideScroll, FollowModeTracksThePlayer) {
    GroundRig rig;
    rig.start();
    g_player1[0] = PLAYER_IN_PLAY;
    struct Case {
        std::uint16_t x;
        std::int16_t offset;
    };
    for (const Case c : {Case{0x1C00, 0}, Case{0x300, -2048}, Case{0x3500, 2048}, Case{0x1C00 + 400, 128}}) {
        SCOPED_TRACE(c.x);
        g_player1[2] = c.x;
        for (int i = 0; i < 2; ++i) {
            g_ground_state.push_mode = 0;
            rig.frame();
        }
        EXPECT_EQ(static_cast<std::int16_t>(g_side_scroll_x), c.offset);
    }
}

// Push mode: the stronger of two pushes the same way, the sum of opposite ones; a push toward an
// edge a player stands on is refused; the step is whole pixels.
TEST(SideScroll, PushesCombine) {
    struct Case {
        std::int16_t move1, move2;
        std::uint16_t x1, x2;
        std::int16_t push;
    };
    const Case cases[] = {
        {64, 32, 0x1000, 0x2000, 24},     // 64/4 + 64/8 = 24 wins over 12
        {64, -32, 0x1000, 0x2000, 12},    // 24 - 12
        {-64, -128, 0x1000, 0x2000, -48},
        {64, 0, 0x0300, 0x2000, 0},       // player 1 at the low edge: no push toward it
        {-64, 0, 0x0300, 0x2000, -24},
        {-64, 0, 0x3500, 0x2000, 0},      // at the high edge
        {3, 0, 0x1000, 0x2000, 0},        // 3 >> 2 is 0: no push
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move1 << " " << c.move2);
        GroundRig rig;
        rig.start();
        g_player1[0] = g_player2[0] = PLAYER_IN_PLAY;
        g_player1[2] = c.x1;
        g_player2[2] = c.x2;
        g_player1[46] = static_cast<std::uint16_t>(c.move1);
        g_player2[46] = static_cast<std::uint16_t>(c.move2);
        rig.frame();
        EXPECT_EQ(static_cast<std::int16_t>(rig.word(GROUND_SIDE_WANTED)), c.push);
        EXPECT_EQ(static_cast<std::int16_t>(g_side_scroll_x), c.push & ~63);
        EXPECT_EQ(g_player1[46], 0);
        // A push lasts its frame: with nobody moving the field stays put.
        rig.frames(64);
        EXPECT_EQ(static_cast<std::int16_t>(rig.word(GROUND_SIDE_WANTED)), c.push);
        EXPECT_EQ(static_cast<std::int16_t>(g_side_scroll_x), c.push & ~63);
    }
}

// The step of the side scroll is the change in whole pixels, and the pass moves enemies by it.
TEST(SideScroll, TheStepIsTheChangeInWholePixels) {
    GroundRig rig;
    rig.start();
    g_player1[0] = PLAYER_IN_PLAY;
    g_player1[2] = 0x1C00 - 400;
    g_ground_state.push_mode = 0;
    rig.frame();
    EXPECT_EQ(static_cast<std::int16_t>(g_side_scroll_x), -128);
    EXPECT_EQ(g_side_scroll_step, -128);
    EXPECT_EQ(g_side_scroll_x_prev, 0);
    g_ground_state.push_mode = 0;
    rig.frame();
    EXPECT_EQ(g_side_scroll_step, 0);
}

// The fast-forward of a boss start reaches each stage's boss line within the task's running
// frame, with the stage's own events, and draws nothing it queued.
TEST(Ground, TheBossStartReachesEveryBossLine) {
    const std::uint16_t lines[] = {463, edition::ember ? 470 : 469, edition::ember ? 409 : 410,
                                   edition::ember ? 710 : 709, 793};
    for (std::uint16_t stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        GroundRig rig;
        scroll_events_override(nullptr);
        rig.stage().boss_lines = ground_boss_lines;
        g_stage = stage;
        g_stage_x2 = static_cast<std::uint16_t>(2 * stage);
        g_stage_x4 = static_cast<std::uint16_t>(4 * stage);
        g_game_mode = 2;
        g_sprite_layer3_used = 36;
        rig.start();
        EXPECT_EQ(g_scroll_line, lines[stage]);
        EXPECT_EQ(g_ground_fast_forward_failed, 0);
        EXPECT_EQ(g_ground_no_draw, 1);
        EXPECT_EQ(g_sprite_layer3_used, 36);
        rig.frame();
        EXPECT_EQ(g_ground_no_draw, 0);
        g_game_mode = 0;
    }
    g_stage = g_stage_x2 = g_stage_x4 = 0;
}

// A line that never moves on ends the fast-forward at its bound with an error, not a hang; the
// stage-index-2 hold at line 228 is released once and the run goes on.
TEST(Ground, TheFastForwardIsBounded) {
    {
        GroundRig rig;
        rig.plane1({10, 0xFFFF, GroundRig::LINE_HOLD});
        g_game_mode = 2;
        rig.start();
        EXPECT_EQ(g_ground_fast_forward_failed, 1);
        EXPECT_EQ(g_scroll_line, 10);
    }
    for (const std::uint16_t stage : {std::uint16_t{2}, std::uint16_t{1}}) {
        SCOPED_TRACE(stage);
        GroundRig rig;
        rig.plane1({228, 0xFFFF, GroundRig::LINE_HOLD});
        rig.stage().boss_lines.fill(260);
        g_stage = stage;
        g_stage_x2 = static_cast<std::uint16_t>(2 * stage);
        g_stage_x4 = static_cast<std::uint16_t>(4 * stage);
        g_game_mode = 2;
        rig.start();
        EXPECT_EQ(g_ground_fast_forward_failed, stage == 2 ? 0 : 1);
        EXPECT_EQ(g_scroll_line, stage == 2 ? 260 : 228);
        g_game_mode = 0;
        g_stage = g_stage_x2 = g_stage_x4 = 0;
    }
    g_game_mode = 0;
}

}  // namespace ground_test_cases

namespace ground_test_cases {

struct StageStartCase {
    const char* name;
    std::uint8_t loop, stage, simulation, select_choice;
    bool p1_plays, p2_plays;
    std::uint16_t p1_items, p2_items;
    // Expected after the load: both sides' stage start timers and hyper times.
    std::uint16_t p1_timer, p2_timer, p1_time, p2_time;
};

// Timers and hyper times start at 7 and 500 so that both "set" and "left" show.
constexpr std::uint16_t OLD_TIMER = 7, OLD_TIME = 500;

// The stage start timers as a stage finishes loading: cleared in the first loop, a held hyper
// item spent at the second loop's first stage (player 1 first), cleared in a practice run
// unless the edition keeps them.
TEST(Ground, TheLoadSetsTheStageStartTimers) {
    const bool ember = edition::ember;
    const StageStartCase cases[] = {
        {"first loop", 0, 0, 0, 0, true, true, 1, 1, 0, 0, OLD_TIME, OLD_TIME},
        {"second loop, player 1 holds items", 1, 0, 0, 0, true, true, 1, 1, 120, OLD_TIMER, 0, OLD_TIME},
        {"second loop, only player 2 holds", 1, 0, 0, 0, true, true, 0, 2, OLD_TIMER, 120, OLD_TIME, 0},
        {"second loop, player 1 out", 1, 0, 0, 0, false, true, 1, 1, OLD_TIMER, 120, OLD_TIME, 0},
        {"second loop, no items", 1, 0, 0, 0, true, true, 0, 0, OLD_TIMER, OLD_TIMER, OLD_TIME, OLD_TIME},
        {"second loop, later stage", 1, 2, 0, 0, true, true, 1, 1, OLD_TIMER, OLD_TIMER, OLD_TIME, OLD_TIME},
        {"practice, first loop", 0, 0, 1, 0, true, true, 1, 1, 0, 0, OLD_TIME, OLD_TIME},
        {"practice, second loop", 1, 0, 1, 0, true, true, 1, 1, ember ? OLD_TIMER : std::uint16_t{0},
         ember ? OLD_TIMER : std::uint16_t{0}, OLD_TIME, OLD_TIME},
        {"practice, choice 5", 0, 0, 1, 5, true, true, 1, 1, ember ? std::uint16_t{0} : OLD_TIMER,
         ember ? std::uint16_t{0} : OLD_TIMER, OLD_TIME, OLD_TIME},
    };
    for (const StageStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        GroundRig rig;
        g_loop = c.loop;
        g_stage = c.stage;
        g_simulation_active = c.simulation;
#if !EMBER_EDITION
        g_stage_select_choice = c.select_choice;
#endif
        if (c.p1_plays) g_player1[0] |= PLAYER_IN_PLAY;
        if (c.p2_plays) g_player2[0] |= PLAYER_IN_PLAY;
        g_p1_hyper_items = c.p1_items;
        g_p2_hyper_items = c.p2_items;
        g_p1_stage_start_timer = g_p2_stage_start_timer = OLD_TIMER;
        g_p1_hyper_time = g_p2_hyper_time = OLD_TIME;
        rig.restart();
        rig.frames(2);
        g_game_frame_ran = 1;
        rig.frame();
        EXPECT_EQ(g_p1_stage_start_timer, c.p1_timer);
        EXPECT_EQ(g_p2_stage_start_timer, c.p2_timer);
        EXPECT_EQ(g_p1_hyper_time, c.p1_time);
        EXPECT_EQ(g_p2_hyper_time, c.p2_time);
        g_simulation_active = 0;
#if !EMBER_EDITION
        g_stage_select_choice = 0;
#endif
    }
}

// A fresh game (a side in play that has not continued) notes the stage reached as the replay's
// part number; a continued game, a playback and a practice run do not.
TEST(Ground, TheLoadNotesTheStageReached) {
    struct Case {
        const char* name;
        std::uint8_t loop, stage, start_round, replay_mode, simulation;
        std::uint16_t p1_digits;
        std::uint8_t reached;
    } const cases[] = {
        {"fresh game", 1, 3, 0, 0, 0, 0, 8},
        {"start round set", 1, 3, 1, 0, 0, 0, 8},
        {"start round, first loop", 0, 2, 1, 0, 0, 0, 7},
        {"first loop", 0, 2, 0, 0, 0, 0, 2},
        {"continued", 0, 2, 0, 0, 0, 1, 0xEE},
        {"playback", 0, 2, 0, 2, 0, 0, 0xEE},
        {"practice", 0, 2, 0, 0, 1, 0, 0xEE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroundRig rig;
        g_loop = c.loop;
        g_stage = c.stage;
        g_setting_start_round = c.start_round;
        g_replay_mode = c.replay_mode;
        g_simulation_active = c.simulation;
        g_player1[0] |= PLAYER_IN_PLAY;
        g_p1_score_digits = c.p1_digits;
        g_session_stage_reached = 0xEE;
        g_session_date[SESSION_DATE_PART] = 0xEE;
        rig.restart();
        rig.frames(2);
        g_game_frame_ran = 1;
        rig.frame();
        EXPECT_EQ(g_session_stage_reached, c.reached);
        EXPECT_EQ(g_session_date[SESSION_DATE_PART], c.reached);
        g_setting_start_round = 0;
        g_replay_mode = 0;
        g_simulation_active = 0;
        g_p1_score_digits = 0;
    }
}

// Short stage start timers run down with the ground and end the hyper start effect; long ones
// and stopped enemies leave them.
TEST(Ground, ShortStageStartTimersRunDownWithTheGround) {
    GroundRig rig;
    rig.start();
    g_p1_stage_start_timer = 2;
    g_p2_stage_start_timer = 61;
    g_p1_hyper_effect_flag = g_p2_hyper_effect_flag = 1;
    rig.frame();
    EXPECT_EQ(g_p1_stage_start_timer, 1);
    EXPECT_EQ(g_p1_hyper_effect_flag, 1);
    g_enemies_stopped = 1;
    rig.frame();
    EXPECT_EQ(g_p1_stage_start_timer, 1) << "a stopped ground counts nothing";
    g_enemies_stopped = 0;
    rig.frame();
    EXPECT_EQ(g_p1_stage_start_timer, 0);
    EXPECT_EQ(g_p1_hyper_effect_flag, 0);
    rig.frame();
    EXPECT_EQ(g_p1_stage_start_timer, 0);
    EXPECT_EQ(g_p2_stage_start_timer, 61);
    EXPECT_EQ(g_p2_hyper_effect_flag, 1);
}

// A playback waiting for its start position does not load while the panel intro runs.
TEST(Ground, APendingPlaybackStartHoldsTheLoad) {
    GroundRig rig;
    rig.restart();
    rig.frame();
    g_stage_load_state = 6;
    g_replay_mode = 2;
    g_replay_start_pending = 1;
    g_score_panel_intro = 1;
    g_loaded_stage = 0xFF;
    g_stage = 0;
    rig.frames(3);
    EXPECT_EQ(g_stage_load_finished, 0);
    EXPECT_EQ(g_loaded_stage, 0xFF);
    g_score_panel_intro = 0;
    rig.frame();
    EXPECT_EQ(g_loaded_stage, 0);
    g_replay_mode = 0;
    g_replay_start_pending = 0;
}

}  // namespace ground_test_cases
