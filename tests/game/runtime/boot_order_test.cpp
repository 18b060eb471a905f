// The boot order and the frame step against recorders: main.cpp and system.cpp are linked with
// recorders in place of every routine they call (boot_recorders.cpp).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/edition/white_fade.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/runtime/boot_recorders.hpp"

namespace {

using Calls = std::vector<std::string>;

// Joins the parts in order, and an empty part adds nothing. A row with no calls of its own, such
// as the empty `presents` of screen modes 0 and 1, can therefore go through the same expression as
// the others.
Calls concat(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Entries with parentheses pin the recorded arguments as well as the name. This list is expected
// as one block between the three first boot calls and `boot_steps_after_sys_start`, so a step
// moved across either border fails the boot test.
const Calls sys_start_calls{
    "pc_gs_game_reset", "sceDmaGetChan(2)",
    "display_reset",    "render_target_init(g_render_target,g_gif_buf,4800,512,256)",
    "pad_init_system",  "disc_files_locate",
    "tex_load_common",  "clut_tables_reserve", "font_init",
    "sceMcInit",        "mc_init"};

// The five `text_palette_load` entries look alike because that recorder logs only its name. The
// boot test tells them apart by sampling the registers in each call, so a swap of two palettes is
// caught there and not by this list.
const Calls boot_steps_after_sys_start{"pointer_tables_init",
                                       "checked_pointers_store",
                                       "startup_pointers_store_a",
                                       "startup_pointers_store_b",
                                       "sound_init",
                                       "arcade_sprite_init",
                                       "test_mode_init",
                                       "settings_reset",
                                       "display_control_init",
                                       "hud_setup",
                                       "frame_counters_init",
                                       "sound_unused",
                                       "collision_reset",
                                       "slowdown_init",
                                       "zoom_init",
                                       "layers_clear_all",
                                       "coin_init",
                                       "input_clear",
                                       "palettes_init",
                                       "fades_reset",
                                       "sprite_lists_reset",
                                       "task_reset_all",
                                       "game_init",
                                       "layers_reset",
                                       "ending_state_clear",
                                       "players_clear",
                                       "attract_demo_state_clear",
                                       "scores_reset",
                                       "rankings_set_defaults",
                                       "display_control_bit_0_on",
                                       "display_control_unused",
                                       "text_palette_load",
                                       "text_palette_load",
                                       "text_palette_load",
                                       "text_palette_load",
                                       "text_palette_load",
                                       "task_start",
                                       "disc_notice_begin"};

// Screen mode 0: the frame is drawn straight into the display.
const Calls begin_frame_calls{"text_queue_clear", "pad_update", "input_read", "pc_gs_begin_frame",
                              "framebuffer_begin"};

// Builds the draws of a frame in which neither the replay label nor a fade is active. When they
// are, `label_draw` comes right after `text_layer_draw` and the fade box right after
// `disc_notice_draw`, so the tests for those cut the log with `recorders::from` instead of
// comparing it with this list.
Calls draw_calls() {
    Calls draws{"bg_layer_draw"};
    // The splash image is drawn second, directly over the background layer, and the other edition
    // has no such step at all.
    if constexpr (!edition::ember) draws.push_back("splash_image_draw");
    for (const char* name : {"arcade_sprite_draw", "text_layer_draw", "menu_draw",
                             "menu_overlay_draw", "pause_menu_draw", "replay_save_prompt_draw",
                             "result_menu_items_draw", "mc_frame_draw", "disc_notice_draw"}) {
        draws.push_back(name);
    }
    return draws;
}

// No pause check or slowdown field in play: one field per frame.
Calls end_frame_calls() {
    // One `sceGsSyncV` stands for one display field waited. Frames that are slowed down log more
    // of them, which is how the slowdown tests count fields. Calls that present a render target
    // would come between the draws and `stage_map_update`, and this list has none because it
    // describes screen mode 0.
    return concat({draw_calls(),
                   {"stage_map_update", "text_flush_rects", "sound_update", "vibration_update",
                    "sceGsSyncPath", "sceGsSyncV", "sceGsSyncPath"}});
}

class BootOrder : public testing::Test {
protected:
    // Runs before each test. Tests that need a fresh state for each row of a table call
    // `recorders::reset()` again inside their loop, while those that only clear the log keep the
    // effects and globals of the earlier steps.
    void SetUp() override { recorders::reset(); }
};

// Fills the state with nonzero values, boots once, and then checks the printed text, the full call
// log, the arguments passed in registers and the cleared globals. Starting from dirty values
// matters: a clear that was left out would go unnoticed if the memory were already 0.
TEST_F(BootOrder, BootBeginCallsEveryStepInItsOrderAndPrintsTheSizes) {
    std::vector<std::pair<std::uint16_t, const std::uint8_t*>> palettes;
    // The loader takes its palette number in `reg_d0` and its source pointer in `reg_a0`. Both
    // have to be read during the call, because the registers are shared and later calls may
    // overwrite them.
    recorders::effects["text_palette_load"] = [&] { palettes.emplace_back(reg_w(reg_d0), reg_a0); };
    std::uint16_t task_type = 0xFFFF;
    // Keeps a copy of the default effect before the entry is replaced. That effect hands out the
    // task record examined below as `started_task`, so the replacement has to call it too.
    const auto hand_out = recorders::effects["task_start"];
    recorders::effects["task_start"] = [&] {
        // The type is read before the default effect runs, so nothing that effect does to the
        // registers can change the recorded value.
        task_type = reg_w(reg_d0);
        hand_out();
    };
    // Marking the last byte, at `REPLAY_IMAGE_BYTES - 1`, catches a clear that stops one byte
    // short, and marking byte 0 catches one that starts late.
    pc_replay[0] = pc_replay[REPLAY_IMAGE_BYTES - 1] = 0x77;
    g_replay_file_loaded[REPLAY_IMAGE_BYTES - 1] = 0x77;
    g_cd_async_state = 3;
    boot_phase = 4;

    testing::internal::CaptureStdout();
    game_boot_begin();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(
        out, "--card   size[2472]\n--replay size[132844]\n--replay_data size[131816]\n--start--\n");
    // The whole log is compared, so an extra call fails the test just as a missing or swapped one
    // does. A new boot step has to be added to the lists above at its exact place.
    EXPECT_EQ(
        recorders::log,
        concat({{"pc_arcade_address_init", "replay_slot_infos_clear", "sim_rules_set_defaults"},
                sys_start_calls,
                boot_steps_after_sys_start}));
    EXPECT_EQ(g_game_mode, edition::ember ? 2 : 0)
        << "ember-mode boots in the simulation game mode";

    // The addresses are compared and not the colours: load number i has to be given table i
    // itself, and a copy with the same contents would fail.
    const std::uint8_t* const expected_palettes[] = {
        reinterpret_cast<const std::uint8_t*>(text_palette_0.data()),
        reinterpret_cast<const std::uint8_t*>(text_palette_1.data()),
        reinterpret_cast<const std::uint8_t*>(text_palette_2.data()),
        reinterpret_cast<const std::uint8_t*>(text_palette_3.data()),
        reinterpret_cast<const std::uint8_t*>(text_palette_4.data())};
    // Stops the test when the count is wrong, since the loop below reads five entries and would
    // run past the end of a shorter vector.
    ASSERT_EQ(palettes.size(), 5u);
    for (std::uint16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(palettes[i].first, i);
        EXPECT_EQ(palettes[i].second, expected_palettes[i]);
    }
    EXPECT_EQ(task_type, 8) << "the attract task";
    EXPECT_EQ(arcade_word_read(&recorders::started_task, 4), 17);

    EXPECT_EQ(pc_replay[0], 0);
    EXPECT_EQ(pc_replay[REPLAY_IMAGE_BYTES - 1], 0);
    EXPECT_EQ(g_replay_file_loaded[REPLAY_IMAGE_BYTES - 1], 0);
    EXPECT_EQ(boot_phase, 0);
    EXPECT_EQ(g_cd_async_state, 0);
    EXPECT_EQ(g_loaded_stage, 255) << "no stage loaded";
    EXPECT_EQ(g_frame_counter, 0u);
    EXPECT_EQ(g_pad_dma_buf, g_pad_dma_area);
    EXPECT_NE(g_dma_gif, nullptr);
}

#if !EMBER_EDITION
// With the flag set before the boot begins, three extra init calls slip in between
// `pc_arcade_address_init` and `replay_slot_infos_clear`. Only the first five log entries are
// compared, as the rest of the order is covered by the test above.
TEST_F(BootOrder, TheIvoryCrownEditionSetsUpItsTitleMenusAndCardsFirst) {
    g_ivory_crown_active = 1;
    testing::internal::CaptureStdout();
    game_boot_begin();
    testing::internal::GetCapturedStdout();
    const Calls first(recorders::log.begin(), recorders::log.begin() + 5);
    EXPECT_EQ(first,
              (Calls{"pc_arcade_address_init", "ivory_crown_title_init", "ivory_crown_menu_init",
                     "ivory_crown_card_init", "replay_slot_infos_clear"}));
    EXPECT_EQ(g_game_mode, 0);
}
#endif

// Walks one boot from phase 0 to phase 5. The default effects of the load recorders finish their
// read at once, so each of the first four frames completes one load and moves on by one phase.
// Phase 4 has no load and only waits for the notice to close.
TEST_F(BootOrder, BootFramesLoadInPhasesAndEndWhenTheNoticeHasClosed) {
    testing::internal::CaptureStdout();
    game_boot_begin();
    testing::internal::GetCapturedStdout();
    // The notice closes only at the second frame after its end was asked for.
    recorders::effects["disc_notice_end"] = [] {};

    struct Frame {
        // A null value also means that `disc_notice_end` must not be logged, since the end of the
        // notice is asked for once and not again while waiting.
        const char* load;  // the load step of this frame, or nullptr
        std::int32_t phase_after;
    };
    // The last two rows both end in phase 4. The first of them finishes the stage load and asks
    // the notice to end, and the second is a frame that only waits, so it draws and returns false
    // without loading.
    const Frame frames[] = {{"font_load_async", 1},
                            {"sprite_header_load_async", 2},
                            {"sprite_pixels_load_async", 3},
                            {"stage_load_step", 4},
                            {nullptr, 4}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.load ? f.load : "waiting for the notice");
        recorders::log.clear();
        // False tells the caller that the boot is unfinished and has to be called again for the
        // next frame.
        EXPECT_FALSE(game_boot_frame());
        Calls expected = begin_frame_calls;
        if (f.load) expected.push_back(f.load);
        // The request to close the notice comes in the same frame as the end of the last load,
        // after the load step and before the frame's draws.
        if (f.phase_after == 4 && f.load) expected.push_back("disc_notice_end");
        EXPECT_EQ(recorders::log, concat({expected, end_frame_calls()}));
        EXPECT_EQ(boot_phase, f.phase_after);
        // Before the next phase begins its load, the read has to be marked busy and its state put
        // back to 0. With a state left over from the finished read, the next load would not start
        // from its first step.
        if (f.phase_after < 4) {
            EXPECT_EQ(g_cd_async_busy, 1) << "the next phase starts a new read";
            EXPECT_EQ(g_cd_async_state, 0);
        }
        // Entering phase 3 selects stage 0 and rewinds the stage loader, so that `stage_load_step`
        // in the next frame starts from the beginning.
        if (f.phase_after == 3) {
            EXPECT_EQ(g_stage, 0);
            EXPECT_EQ(g_stage_load_state, 0);
        }
    }

    // Plays the part of the notice closing. The `disc_notice_end` effect was replaced by an empty
    // one above, so the kind stays as it was until this line, which gives the loop its waiting
    // frame.
    g_disc_notice_kind = 0;
    recorders::log.clear();
    EXPECT_TRUE(game_boot_frame());
    // The frame that finds the notice closed is still drawn and synced in full, and the menu
    // wallpapers are loaded only after its end. Phase 5 then marks the boot as finished.
    EXPECT_EQ(recorders::log, concat({begin_frame_calls,
                                      end_frame_calls(),
                                      {"wallpaper_load(5301,g_menu_wallpapers_1)"}}));
    EXPECT_EQ(boot_phase, 5);

    // Once finished, the call has no side effects and keeps returning true, so calling it again is
    // harmless.
    recorders::log.clear();
    EXPECT_TRUE(game_boot_frame()) << "a finished boot draws nothing more";
    EXPECT_TRUE(recorders::log.empty());
}

// While the font read is pending the phase stays at 0, but the frame is still drawn, waits for one
// field and raises the frame counter from 0 to 1. The notice is thus on screen from the first
// frame and does not depend on a load having finished.
TEST_F(BootOrder, TheFirstBootFrameAlreadyDrawsAndWaitsForTheField) {
    recorders::effects["font_load_async"] = [] {};  // the font read takes more than one field
    testing::internal::CaptureStdout();
    game_boot_begin();
    testing::internal::GetCapturedStdout();
    recorders::log.clear();
    EXPECT_FALSE(game_boot_frame());
    EXPECT_EQ(boot_phase, 0);
    EXPECT_EQ(recorders::count("disc_notice_draw"), 1);
    EXPECT_EQ(recorders::count("sceGsSyncV"), 1);
    EXPECT_EQ(g_frame_counter, 1u);
}

// ---- The game step ----

const Calls running_step_calls{"task_run_all", "frame_counters_advance", "fades_update",
                               "sprite_lists_build", "slowdown_update"};

// A pending replay is started only after the frame end. This step's tasks have already run by
// then, so a replay begun here first affects the tasks of the next step.
TEST_F(BootOrder, AGameStepRunsTheTasksThenClosesTheFrameThenStartsAPendingReplay) {
    game_run_frame();
    EXPECT_EQ(recorders::log, concat({begin_frame_calls,
                                      {"input_update_pressed"},
                                      running_step_calls,
                                      end_frame_calls(),
                                      {"replay_begin_pending"}}));
}

// The result of `replay_begin_pending` is passed through unchanged. A paused step does not make
// that call and returns 0 instead, so a caller cannot mistake a paused step for one that started a
// replay.
TEST_F(BootOrder, AGameStepReturnsThePendingReplayStartsResultAndAPausedStepZero) {
    recorders::replay_begin_result = 0x5A17;
    EXPECT_EQ(game_run_frame(), 0x5A17);
    g_paused = 3;
    recorders::log.clear();
    EXPECT_EQ(game_run_frame(), 0);
    EXPECT_EQ(recorders::count("replay_begin_pending"), 0);
}

// While paused, the tasks, frame counters, fades and sprite lists stand still and no pending
// replay is started. `slowdown_update` still runs, ahead of the same frame end as in a running
// step.
TEST_F(BootOrder, WhilePausedOnlyThePauseMenuRunsBeforeTheFrameEnd) {
    g_paused = 3;
    game_run_frame();
    EXPECT_EQ(recorders::log, concat({begin_frame_calls,
                                      {"input_update_pressed", "pause_update", "slowdown_update"},
                                      end_frame_calls()}));
}

// Three steps in a row: the first saves the six input values, the second runs paused and leaves
// the changed values alone, and in the third the pause ends and the saved values return. Without
// this, buttons used in the pause menu would reach the game as its own input.
TEST_F(BootOrder, TheEndOfAPausePutsBackTheInputOfTheLastUnpausedFrame) {
    g_input_p1_previous = 0x11;
    g_input_p2_previous = 0x22;
    g_input_p1_pressed = 0x33;
    g_input_p2_pressed = 0x44;
    g_arcade_input_port[0] = 0x55;
    g_arcade_input_port[1] = 0x66;
    game_run_frame();  // saves the copy

    // 0x99 stands for whatever the pads leave behind during a pause. It differs from the six saved
    // values, so a field that is not put back shows up below.
    g_input_p1_previous = g_input_p2_previous = g_input_p1_pressed = g_input_p2_pressed = 0x99;
    g_arcade_input_port[0] = g_arcade_input_port[1] = 0x99;
    g_paused = 3;
    game_run_frame();
    EXPECT_EQ(g_input_p1_pressed, 0x99) << "still paused: nothing put back";

    // The pause ends in the middle of the step: `g_paused` is nonzero on entry and 0 after
    // `pause_update`. The saved input has to come back within that same call, because the checks
    // follow it directly.
    recorders::effects["pause_update"] = [] { g_paused = 0; };
    game_run_frame();
    EXPECT_EQ(g_input_p1_previous, 0x11);
    EXPECT_EQ(g_input_p2_previous, 0x22);
    EXPECT_EQ(g_input_p1_pressed, 0x33);
    EXPECT_EQ(g_input_p2_pressed, 0x44);
    EXPECT_EQ(g_arcade_input_port[0], 0x55);
    EXPECT_EQ(g_arcade_input_port[1], 0x66);
}

// The first step saves 0x01. In the second the tasks set `g_paused`, so its 0x02 must not replace
// the saved copy. When the third step ends the pause, 0x01 comes back and not 0x02.
TEST_F(BootOrder, AFramePausedByItsTasksSavesNoInputCopy) {
    g_input_p1_pressed = 0x01;
    game_run_frame();
    g_input_p1_pressed = 0x02;
    recorders::effects["task_run_all"] = [] { g_paused = 1; };
    game_run_frame();
    // Removed so that the tasks cannot set `g_paused` again once `pause_update` has cleared it.
    recorders::effects.erase("task_run_all");
    recorders::effects["pause_update"] = [] { g_paused = 0; };
    game_run_frame();
    EXPECT_EQ(g_input_p1_pressed, 0x01);
}

// With the stage load finished, a paused step leaves `g_game_frame_ran` at 0 and the first running
// step sets it to 1. The replay label depends on this mark, so it must not be set before a game
// frame has really run.
TEST_F(BootOrder, TheStageLoadedMarkIsSetOnlyByARunningStep) {
    g_game_frame_ran = 0;
    g_stage_load_finished = 1;
    g_paused = 3;
    game_run_frame();
    EXPECT_EQ(g_game_frame_ran, 0);
    g_paused = 0;
    game_run_frame();
    EXPECT_EQ(g_game_frame_ran, 1);
    g_game_frame_ran = 0;
}

// The edges are cleared in demo phases up to 3, and phase 4 is the first that leaves them alone.
// The paused row shows that a pause makes no difference. The clearing comes after
// `slowdown_update` and before the first draw, so it already shows in the same frame.
TEST_F(BootOrder, TheAttractDemoKeepsTheTextEdgesClearInItsFirstPhasesInPlayModeOnly) {
    struct Case {
        std::uint16_t demo;
        std::uint8_t phase;
        bool paused;
        bool clears;  // in play-mode; ember-mode never clears
    };
    const Case cases[] = {{1, 0, false, true},
                          {1, 3, false, true},
                          {1, 3, true, true},
                          {1, 4, false, false},
                          {0, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "demo " << c.demo << " phase " << int(c.phase) << " paused " << c.paused);
        recorders::log.clear();
        g_attract_demo = c.demo;
        g_attract_demo_step = c.phase;
        g_paused = c.paused ? 3 : 0;
        game_run_frame();
        // `recorders::from` gives the log from the named call onward with that call at index 0, so
        // index 1 is whatever follows `slowdown_update` directly.
        const Calls after = recorders::from("slowdown_update");
        ASSERT_GE(after.size(), 3u);
        const bool clears = !edition::ember && c.clears;
        if (clears) {
            EXPECT_EQ(Calls(after.begin(), after.begin() + 4),
                      (Calls{"slowdown_update", "text_layer_clear_edge_top",
                             "text_layer_clear_edge_bottom", "bg_layer_draw"}));
        } else {
            // With nothing to clear, the frame end and its first draw follow at once.
            EXPECT_EQ(after[1], "bg_layer_draw");
        }
    }
}

// ---- The frame's opening and close ----

TEST_F(BootOrder, TheFrameOpensIntoTheDisplayOrTheRenderTargetByScreenMode) {
    // Only the last call of the opening depends on the mode: 0 and 1 draw straight into the
    // display, while 2, 3 and 5 draw into the render target, which the frame end then has to
    // present.
    struct Case {
        std::int32_t mode;
        const char* opening;
    };
    for (const Case& c : {Case{0, "framebuffer_begin"}, Case{1, "framebuffer_begin"},
                          Case{2, "render_target_begin"}, Case{3, "render_target_begin"},
                          Case{5, "render_target_begin"}}) {
        SCOPED_TRACE(c.mode);
        recorders::log.clear();
        g_screen_mode = c.mode;
        sys_begin_frame();
        EXPECT_EQ(recorders::log, (Calls{"text_queue_clear", "pad_update", "input_read",
                                         "pc_gs_begin_frame", c.opening}));
    }
}

// The reset falls between reading the input and opening the frame, so no drawing is under way when
// the display changes. The flag is cleared in the same call, otherwise the display would be set up
// again in each frame.
TEST_F(BootOrder, APendingDisplayResetIsAppliedOnceAtTheFrameStart) {
    g_display_reset_pending = 1;
    sys_begin_frame();
    EXPECT_EQ(recorders::log,
              (Calls{"text_queue_clear", "pad_update", "input_read", "screen_setting_apply",
                     "display_reset", "pc_gs_begin_frame", "framebuffer_begin"}));
    EXPECT_EQ(g_display_reset_pending, 0);
}

TEST_F(BootOrder, TheFrameEndDrawsInItsFixedOrderThenPresentsByScreenMode) {
    struct Case {
        std::int32_t mode;
        std::uint16_t wallpaper;
        Calls presents;
    };
    // Modes 2 and 3 present the render target over a wallpaper, and setting 5 drops only the
    // wallpaper call. Modes 4 and 5 use the wide present instead, with no wallpaper and no
    // separate display opening. Modes 0 and 1 have nothing to present, as they were drawn straight
    // into the display.
    const Case cases[] = {
        {0, 0, {}},
        {1, 0, {}},
        {2, 0, {"framebuffer_begin_present", "wallpaper_draw", "render_target_present"}},
        {3, 4, {"framebuffer_begin_present", "wallpaper_draw", "render_target_present"}},
        {3, 5, {"framebuffer_begin_present", "render_target_present"}},  // 5: no wallpaper
        {4, 0, {"render_target_present_wide"}},
        {5, 0, {"render_target_present_wide"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " wallpaper " << c.wallpaper);
        recorders::log.clear();
        g_screen_mode = c.mode;
        g_setting_wallpaper = c.wallpaper;
        sys_end_frame();
        // Presenting comes after the last draw and before the `stage_map_update` group, so the
        // render target is complete when it is copied to the display.
        EXPECT_EQ(recorders::log, concat({draw_calls(),
                                          c.presents,
                                          {"stage_map_update", "text_flush_rects", "sound_update",
                                           "vibration_update", "sceGsSyncPath", "sceGsSyncV",
                                           "sceGsSyncPath"}}));
    }
}

// A screen mode or display shape outside the video mode table (a damaged save) sets the display
// up as mode 0 of a 4:3 display, so the frame opens and closes as in mode 0 too.
TEST_F(BootOrder, ScreenSettingsOutsideTheTableDrawAndPresentAsModeZero) {
    // Runs one full frame and returns its log by value, so clearing the log for the next call does
    // not touch the result kept in `mode_0`. The wallpaper is fixed at 0, which leaves mode and
    // shape as the only inputs that differ.
    const auto frame_calls = [](std::int32_t mode, std::uint8_t wide) {
        recorders::log.clear();
        g_screen_mode = mode;
        g_screen_wide = wide;
        g_setting_wallpaper = 0;
        sys_begin_frame();
        sys_end_frame();
        return recorders::log;
    };
    const Calls mode_0 = frame_calls(0, 0);
    struct Case {
        std::int32_t mode;
        std::uint8_t wide;
    };
    // Modes 6 and -1 lie just outside the range 0 to 5 at either end. The last two rows pair a
    // valid mode with a bad shape, which shows that one bad value is enough to drop both and fall
    // back to mode 0.
    for (const Case c : {Case{6, 0}, Case{-1, 0}, Case{0x7FFFFFFF, 1}, Case{3, 2}, Case{5, 255}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " shape " << int(c.wide));
        EXPECT_EQ(frame_calls(c.mode, c.wide), mode_0);
    }
    // A counter-check: if the log were the same for any mode, the comparisons above would pass
    // without proving anything.
    EXPECT_NE(frame_calls(3, 1), mode_0) << "a mode of the table draws by its row";
    g_screen_wide = 0;
}

// `g_stage_map_progress` only moves forward: a scroll line of 90 leaves it at 100, and 120 raises
// it to 120. The slowdown state is used up by the frame end and goes back to 0.
TEST_F(BootOrder, TheFrameEndCountsTheFrameAndKeepsTheFurthestScrollLine) {
    g_frame_counter = 41;
    g_slowdown_setting = 0;
    g_slowdown_frame_state = 1;
    g_stage_map_progress = 100;
    g_scroll_line = 90;
    sys_end_frame();
    EXPECT_EQ(g_frame_counter, 42u);
    EXPECT_EQ(g_slowdown_setting, 1) << "a 0 loaded from a card lasts only until the frame end";
    EXPECT_EQ(g_slowdown_frame_state, 0);
    EXPECT_EQ(g_stage_map_progress, 100);
    g_scroll_line = 120;
    sys_end_frame();
    EXPECT_EQ(g_stage_map_progress, 120);
}

// ---- Start-button pause ----

struct PauseCase {
    const char* name;
    std::uint8_t lock;                 // g_pause_lock_timer before
    std::uint32_t start_p1, start_p2;  // Start newly pressed on pad 1 / pad 2
    bool p1_plays, p2_plays;
    // Replay mode 2 is playback. There `menu_pad` chooses the one pad whose Start counts, and
    // `taken_over` brings the players in play back into the decision.
    std::uint8_t replay_mode, menu_pad, taken_over;
    // Also serves as the expected number of `sfx_confirm` calls, so it has to be 0 or 1.
    std::uint8_t paused_after;
    // Counts from 0, so pad 2 gives 1. It is compared only in rows that pause; in the others the
    // test expects its marker value 7 to be untouched.
    std::uint16_t pause_player;
    std::uint8_t lock_after;
};
constexpr std::uint32_t S = pad_button_start;
// Lock values 1 and 127 drop by one and skip the check, even when the count reaches 0. Values 128
// and 200 are set to 0 and the check runs in the same frame, while 255 stays and keeps skipping.
// Outside playback a pad can pause only if its own player is in play. In a replay that was taken
// over, one player in play is enough, whichever pad pressed.
const PauseCase pause_cases[] = {
    {"pad 1 pauses", 0, S, 0, true, false, 0, 0, 0, 1, 0, 0},
    {"pad 2 pauses", 0, 0, S, false, true, 0, 0, 0, 1, 1, 0},
    {"both press: pad 0 wins", 0, S, S, true, true, 0, 0, 0, 1, 0, 0},
    {"player 1 not in play", 0, S, 0, false, true, 0, 0, 0, 0, 0, 0},
    {"player 1 out, pad 2 pauses", 0, S, S, false, true, 0, 0, 0, 1, 1, 0},
    {"nobody pressed Start", 0, 0, 0, true, true, 0, 0, 0, 0, 0, 0},
    {"lock 255 skips", 255, S, 0, true, false, 0, 0, 0, 0, 0, 255},
    {"lock 1 counts to 0 and skips", 1, S, 0, true, false, 0, 0, 0, 0, 0, 0},
    {"lock 127 counts down", 127, S, 0, true, false, 0, 0, 0, 0, 0, 126},
    {"lock 200 checks and clears", 200, S, 0, true, false, 0, 0, 0, 1, 0, 0},
    {"lock 128 checks and clears", 128, 0, 0, true, false, 0, 0, 0, 0, 0, 0},
    {"replay: menu pad 2 pauses", 0, 0, S, false, false, 2, 1, 0, 1, 1, 0},
    {"replay: other pad ignored", 0, S, 0, true, true, 2, 1, 0, 0, 0, 0},
    {"taken over, both left: no pause", 0, S, 0, false, false, 2, 0, 1, 0, 0, 0},
    {"taken over, one plays: pause", 0, S, 0, false, true, 2, 0, 1, 1, 0, 0},
};

TEST_F(BootOrder, StartPausesByTheLockTimerTheReplayAndThePlayersInPlay) {
    for (const PauseCase& c : pause_cases) {
        SCOPED_TRACE(c.name);
        recorders::reset();
        // The pause check runs only with this flag set; the "no play" row of a later test shows it
        // being skipped at 0.
        g_replay_file_finalized = 1;
        g_pause_lock_timer = c.lock;
        g_pad_trigger[0] = c.start_p1;
        g_pad_trigger[1] = c.start_p2;
        // Entry 2 holds both pads' presses combined, so it has to agree with entries 0 and 1.
        g_pad_trigger[2] = c.start_p1 | c.start_p2;
        g_player1[0] = c.p1_plays ? PLAYER_IN_PLAY : 0;
        g_player2[0] = c.p2_plays ? PLAYER_IN_PLAY : 0;
        g_replay_mode = c.replay_mode;
        g_menu_pad = c.menu_pad;
        g_replay_taken_over = c.taken_over;
        // 7 matches neither pad, so a frame that does not pause but still writes the player is
        // noticed.
        g_pause_player = 7;
        sys_end_frame();
        EXPECT_EQ(g_paused, c.paused_after);
        EXPECT_EQ(g_pause_lock_timer, c.lock_after);
        EXPECT_EQ(recorders::count("sfx_confirm"), c.paused_after);
        EXPECT_EQ(g_pause_player, c.paused_after ? c.pause_player : 7);
    }
}

// The first frame end takes the lock from 1 to 0 and skips the check. The trigger is still set at
// the second one, which finds the lock at 0 and pauses.
TEST_F(BootOrder, StartInTheFrameTheLockRunsOutPausesOnlyInTheNextFrame) {
    g_replay_file_finalized = 1;
    g_pause_lock_timer = 1;
    g_pad_trigger[0] = g_pad_trigger[2] = pad_button_start;
    g_player1[0] = PLAYER_IN_PLAY;
    sys_end_frame();
    EXPECT_EQ(g_paused, 0);
    sys_end_frame();
    EXPECT_EQ(g_paused, 1);
}

TEST_F(BootOrder, NoPauseCheckWithoutPlayDuringALoadInTheDemoOrWhenPaused) {
    struct Case {
        const char* name;
        std::uint8_t finalized, load_state;
        std::uint16_t demo;
        std::uint8_t paused;
    };
    // Each row breaks one condition of the pause check and leaves the others met. The lock of 5
    // shows whether the check was reached at all, since a frame that got that far would have
    // counted it down to 4.
    for (const Case& c : {Case{"no play", 0, 0, 0, 0}, Case{"stage loading", 1, 2, 0, 0},
                          Case{"attract demo", 1, 0, 1, 0}, Case{"already paused", 1, 0, 0, 3}}) {
        SCOPED_TRACE(c.name);
        recorders::reset();
        g_replay_file_finalized = c.finalized;
        g_stage_load_state = c.load_state;
        g_attract_demo = c.demo;
        g_paused = c.paused;
        g_pause_lock_timer = 5;
        g_pad_trigger[0] = g_pad_trigger[2] = pad_button_start;
        g_player1[0] = PLAYER_IN_PLAY;
        sys_end_frame();
        EXPECT_EQ(g_paused, c.paused);
        EXPECT_EQ(g_pause_lock_timer, 5) << "the lock does not count either";
    }
}

// ---- Slowdown fields ----

TEST_F(BootOrder, SlowdownAddsFieldsByTheFrameDecisionAndTheForcedFrames) {
    struct Case {
        const char* name;
        std::uint8_t jump, state, timer;
        std::uint16_t game_frame;
        // Counts the calls of `sceGsSyncV`, including the one field that a frame without slowdown
        // waits too.
        int fields;
        std::uint8_t timer_after, jump_after;
    };
    // State 2 adds one field and leaves the timer alone. Otherwise a running timer drops by one
    // first, and the extra field needs a count above 0 and an odd game frame: 5 becomes 4 on frame
    // 1 and waits two fields, while 1 becomes 0 and waits only one. A jump state of 1 suppresses
    // both kinds, keeps the timer at 5 and is itself cleared. 255 does not count as a jump and
    // stays.
    const Case cases[] = {
        {"none", 0, 1, 0, 1, 1, 0, 0},
        {"slow frame", 0, 2, 0, 0, 2, 0, 0},
        {"slow frame leaves the timer", 0, 2, 5, 1, 2, 5, 0},
        {"state 3 is not slow here", 0, 3, 0, 1, 1, 0, 0},
        {"forced, odd frame", 0, 0, 5, 1, 2, 4, 0},
        {"forced, even frame", 0, 1, 5, 2, 1, 4, 0},
        {"forced, last count", 0, 0, 1, 1, 1, 0, 0},
        {"stage jump adds none", 1, 2, 5, 1, 1, 5, 0},
        {"jump state 255 is no jump", 255, 2, 0, 1, 2, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorders::reset();
        g_stage_jump_state = c.jump;
        g_slowdown_frame_state = c.state;
        g_slowdown_timer = c.timer;
        g_game_frame = c.game_frame;
        sys_end_frame();
        EXPECT_EQ(recorders::count("sceGsSyncV"), c.fields);
        EXPECT_EQ(g_slowdown_timer, c.timer_after);
        EXPECT_EQ(g_stage_jump_state, c.jump_after);
        // The decision holds for a single frame, so `slowdown_update` has to make it anew before
        // the next frame end.
        EXPECT_EQ(g_slowdown_frame_state, 0);
    }
}

TEST_F(BootOrder, ForcedSlowdownOfFiveAddsFieldsForFourDownToOneOnOddFrames) {
    g_slowdown_timer = 5;
    std::vector<int> fields;
    // The game frame number is set by hand, because `sys_end_frame` does not run the step that
    // advances it. Frame 5 is odd as well, but the count has reached 0 by then, so it waits a
    // single field.
    for (std::uint16_t frame = 1; frame <= 6; ++frame) {
        recorders::log.clear();
        g_game_frame = frame;
        sys_end_frame();
        fields.push_back(recorders::count("sceGsSyncV"));
    }
    // Counts 4, 3, 2, 1, 0 after the frames 1 to 5: extra fields on 1, 3 (4 and 2 left) only.
    EXPECT_EQ(fields, (std::vector<int>{2, 1, 2, 1, 1, 1}));
}

#if !EMBER_EDITION
// Here the state itself is the number of fields, and 0 still waits one. The timer of 5 on an odd
// game frame would add a field in the other mode of play; the rows with states 0 and 1 show that
// it adds none here. In the demo, one script input is fed for each extra field, so four fields
// take three inputs.
TEST_F(BootOrder, TheIvoryCrownEditionWaitsTheDecidedFieldsAndFeedsTheDemoScript) {
    struct Case {
        std::uint8_t state;
        std::uint16_t demo;
        int fields, demo_inputs;
    };
    for (const Case& c : {Case{0, 0, 1, 0}, Case{1, 1, 1, 0}, Case{2, 0, 2, 0}, Case{4, 0, 4, 0},
                          Case{4, 1, 4, 3}}) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " demo " << c.demo);
        recorders::reset();
        g_ivory_crown_active = 1;
        g_slowdown_frame_state = c.state;
        g_slowdown_timer = 5;
        g_game_frame = 1;
        g_attract_demo = c.demo;
        sys_end_frame();
        EXPECT_EQ(recorders::count("sceGsSyncV"), c.fields);
        EXPECT_EQ(recorders::count("ivory_crown_demo_input"), c.demo_inputs);
        const Calls tail = recorders::from("sceGsSyncV");
        // With four fields the tail alternates sync and input from index 0 to 6 and closes with
        // `sceGsSyncPath` at index 7. Odd indices 1, 3 and 5 must be inputs, and the bound `i + 1
        // < tail.size()` keeps the closing call out of the check.
        for (std::size_t i = 1; i + 1 < tail.size(); i += 2) {
            if (c.demo) {
                EXPECT_EQ(tail[i], "ivory_crown_demo_input") << "before each extra field";
            }
        }
    }
}
#endif

// ---- Full-screen fade ----

// The fade box alphas drawn in each frame, empty where nothing is drawn.
std::vector<std::string> fade_frames(int frames) {
    // Holds one entry per frame, with an empty string where nothing was drawn, so the position in
    // the vector is the frame number and the expected lists also check the timing.
    std::vector<std::string> drawn;
    for (int i = 0; i < frames; ++i) {
        recorders::log.clear();
        fade_update_and_draw();
        drawn.push_back(recorders::log.empty() ? "" : recorders::log.front());
        // Only the first call of a frame is returned, so a second box in the same frame would be
        // lost without this check.
        EXPECT_LE(recorders::log.size(), 1u);
    }
    return drawn;
}

// The alpha goes from 0 to 128 in steps of 8. That makes one empty frame, 16 boxes and three more
// at 128, 20 frames in all.
TEST_F(BootOrder, AFadeOutDrawsNothingFirstThenDarkensAndStaysDark) {
    fade_reset();
    fade_start_out();
    std::vector<std::string> expected{""};
    for (int alpha = 8; alpha <= 128; alpha += 8)
        expected.push_back("fade_box(" + std::to_string(alpha) + ")");
    expected.insert(expected.end(), 3, "fade_box(128)");  // the 17th ends it; dark until reset
    EXPECT_EQ(fade_frames(20), expected);
    // An idle state does not mean a clear screen, since the box at 128 is still drawn. Only
    // `fade_reset` or a new fade takes the darkness away.
    EXPECT_EQ(g_fade_state, 0);
    fade_reset();
    EXPECT_EQ(fade_frames(1), (std::vector<std::string>{""}));
}

// The first frame already draws the box at 128, with no empty frame ahead of it as in the
// fade-out. The 16 boxes from 128 down to 8 and two empty frames make 18, and the state goes idle
// in the last of them.
TEST_F(BootOrder, AFadeInStartsOpaqueAndEndsTheFrameAfterReachingClear) {
    fade_reset();
    fade_start_in();
    std::vector<std::string> expected;
    for (int alpha = 128; alpha >= 8; alpha -= 8)
        expected.push_back("fade_box(" + std::to_string(alpha) + ")");
    expected.push_back("");  // alpha 0
    expected.push_back("");  // the frame after: ends
    EXPECT_EQ(fade_frames(18), expected);
    EXPECT_EQ(g_fade_state, 0);
    EXPECT_EQ(g_fade_alpha, 0);
}

#if EMBER_EDITION
// The white fade-out reaches full white on the 17th frame, goes idle on the 18th and keeps the
// screen white; any fade start or reset after it is dark at once.
TEST_F(BootOrder, TheWhiteFadeWhitensTheScreenUntilTheNextFadeStartOrReset) {
    fade_reset();
    fade_white_start();
    EXPECT_EQ(g_fade_white, 1);
    std::vector<std::string> expected{""};
    for (int alpha = 8; alpha <= 128; alpha += 8)
        expected.push_back("white_fade_box(" + std::to_string(alpha) + ")");
    // One empty frame and 16 boxes make 17. The state is still 3 at that point, and the next frame
    // turns it to 0 while the white box stays.
    EXPECT_EQ(fade_frames(17), expected);
    EXPECT_EQ(g_fade_state, 3);
    EXPECT_EQ(fade_frames(3), std::vector<std::string>(3, "white_fade_box(128)"));
    EXPECT_EQ(g_fade_state, 0);
    EXPECT_EQ(g_fade_alpha, 128);

    struct Case {
        const char* name;
        void (*after)();
        const char* first_frame;
    };
    // Each row interrupts a white fade that has only been started. The fade-in shows its dark box
    // in the first frame, while the fade-out begins at alpha 0 and the reset has no fade to draw.
    const Case cases[] = {{"fade-in", fade_start_in, "fade_box(128)"},
                          {"fade-out", fade_start_out, ""},
                          {"reset", fade_reset, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fade_reset();
        fade_white_start();
        c.after();
        EXPECT_EQ(g_fade_white, 0);
        EXPECT_EQ(fade_frames(1), (std::vector<std::string>{c.first_frame}));
        // A second frame is needed because a fade-out draws nothing in its first, so its colour
        // shows only here. `rfind` with position 0 looks just at the start of the string, and
        // `npos` means that it does not begin with "white".
        EXPECT_EQ(fade_frames(1).front().rfind("white", 0), std::string::npos);
    }
    g_fade_white = 1;
    testing::internal::CaptureStdout();
    sys_start();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_fade_white, 0) << "the system start clears it with the fade state";
    fade_reset();
}
#endif

// The box follows `disc_notice_draw`, the last of the regular draws, so it covers the notice and
// the menus along with the game picture.
TEST_F(BootOrder, TheFadeIsTheLastDrawOfTheFrame) {
    fade_start_in();
    sys_end_frame();
    const Calls after = recorders::from("disc_notice_draw");
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[1], "fade_box(128)");
    fade_reset();
}

// ---- Replay label ----

TEST_F(BootOrder, TheReplayLabelShowsOnlyInAPlayedBackReplayOfAGameFrame) {
    struct Case {
        const char* name;
        std::uint8_t ran, panel;
        std::uint16_t demo;
        std::uint8_t buffer, mode, taken_over;
        std::uint16_t p1_doll;
        const char* label;  // nullptr: none
    };
    // OVERRIDE lowers the second number by 8 (144 to 136, 32 to 24), and a player 1 value of 255
    // lowers it by 112 (144 to 32, 136 to 24). The rows named "no game frame yet", "no bomb panel
    // yet", "buffer armed" and "recording" each change one condition of the first row, so each
    // condition is shown to hide the label by itself.
    const Case cases[] = {
        {"replay", 1, 1, 0, 1, 2, 0, 3, "label_draw(2,144,REPLAY)"},
        {"taken over", 1, 1, 0, 1, 2, 1, 3, "label_draw(2,136,OVERRIDE)"},
        {"player 1 absent", 1, 1, 0, 1, 2, 0, 255, "label_draw(2,32,REPLAY)"},
        {"player 1 absent, taken over", 1, 1, 0, 1, 2, 1, 255, "label_draw(2,24,OVERRIDE)"},
        {"no game frame yet", 0, 1, 0, 1, 2, 0, 3, nullptr},
        {"no bomb panel yet", 1, 0, 0, 1, 2, 0, 3, nullptr},
        // The second edition labels a replay during its attract demo too.
        {"attract demo", 1, 1, 1, 1, 2, 0, 3, edition::ember ? "label_draw(2,144,REPLAY)" : nullptr},
        {"attract demo, player 1 absent, taken over", 1, 1, 1, 1, 2, 1, 255,
         edition::ember ? "label_draw(2,24,OVERRIDE)" : nullptr},
        {"buffer armed", 1, 1, 0, 2, 2, 0, 3, nullptr},
        {"recording", 1, 1, 0, 1, 1, 0, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorders::reset();
        g_game_frame_ran = c.ran;
        g_bomb_panel_seen = c.panel;
        g_attract_demo = c.demo;
        g_replay_buffer_state = c.buffer;
        g_replay_mode = c.mode;
        g_replay_taken_over = c.taken_over;
        // The label code reads player 1's doll from the word at byte 4 of the replay image, where
        // 255 means that player 1 is absent.
        arcade_word_write(pc_replay, 4, c.p1_doll);
        sys_draw_replay_label();
        EXPECT_EQ(recorders::log, c.label ? Calls{c.label} : Calls{});
    }
    // Cleared by hand so that the mark does not outlive this test.
    g_game_frame_ran = 0;
}

// The label is drawn over the text layer but before the menus, so an open menu covers it.
TEST_F(BootOrder, TheReplayLabelIsDrawnBetweenTheTextLayerAndTheMenus) {
    g_game_frame_ran = g_bomb_panel_seen = 1;
    g_replay_buffer_state = 1;
    g_replay_mode = 2;
    sys_end_frame();
    const Calls after = recorders::from("text_layer_draw");
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[1], "label_draw(2,144,REPLAY)");
    EXPECT_EQ(after[2], "menu_draw");
    g_game_frame_ran = 0;
}

TEST_F(BootOrder, ExecutableLaunchTwoAsksForModeOne) {
    executable_launch(2);
    EXPECT_EQ(recorders::log, (Calls{"game_request_mode(1)"}));
}

#if !EMBER_EDITION
TEST_F(BootOrder, BootScratchClearZeroesAllOfIt) {
    // A nonzero fill in each element makes the zeros afterwards proof that `boot_scratch_clear`
    // reached the whole array.
    for (auto& b : g_boot_scratch) b = 0xEE;
    boot_scratch_clear();
    for (auto b : g_boot_scratch) EXPECT_EQ(b, 0);
}
#endif

}  // namespace
