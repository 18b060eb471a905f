// Every test of a game test program starts from the same game state, whatever ran before it, so
// that the program passes in any order (the plain build's ctest runs each case alone, the
// sanitized build's up to 8 cases of a suite in one process; a whole program runs them one after
// another, shuffled or not).
//
// The state is the gameplay snapshot's fixed part without the music and effect services: the
// task block, the combat, player and replay blocks and every frame region, which together hold
// every writable game global that a running game changes (snapshot_coverage_test keeps them
// complete). An image of it is taken when the program starts, before any test; each suite starts
// from that image, and its set-up (SetUpTestSuite: a booted game, a mounted disc) is taken as a
// second image at its first test, which every test of the suite starts from. The image also
// holds the globals that the snapshot leaves out because the boot sets them for the edition or the
// card holds them (texts and card names, the card buffers, the boot's step), which tests change.
//
// The test seams that tests install (routine overrides, recorders, observers) are not game state
// and are put back to the game's own at every test; the platform's seams and services (clock,
// calendar, key state, disc, card worker) at every suite, whose set-up may install its own for
// all its tests.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/game.hpp"
#include "game/play/objects_task.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/card_local.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/save_block.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/bgm.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"

namespace {

// Left out of the snapshot, plain data.
const FrameRegion outside_snapshot[] = {
    frame_region(g_mc_dir_names), frame_region(g_mc_dir_patterns), frame_region(g_mc_file_paths),
    frame_region(g_mc_ivory_dir_names), frame_region(g_mc_ivory_dir_patterns),
    frame_region(g_mc_ivory_file_paths), frame_region(g_menu_page_item_counts),
    frame_region(g_menu_main_items), frame_region(g_menu_main_help),
#if !EMBER_EDITION
    frame_region(g_menu_launch_ask), frame_region(g_menu_launch_warning),
#endif
    frame_region(g_menu_extend_names),
    frame_region(g_menu_simulation_items), frame_region(g_menu_simulation_help),
    frame_region(g_mc_save_buf), frame_region(settings_snapshot), frame_region(card_directory),
    frame_region(g_mc_icon), frame_region(boot_phase), frame_region(g_replay_file_headers),
};

class GameState {
public:
    void capture() {
        bytes_.resize(pc_snapshot_fixed_size());
        std::uint8_t* fixed = bytes_.data();
        pc_player_state_capture(fixed + SNAPSHOT_PLAYER_OFFSET);
        pc_combat_capture(fixed + SNAPSHOT_COMBAT_OFFSET);
        pc_tasks_capture(std::span<std::uint8_t, TASK_STATE_BYTES>(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES));
        pc_replay_frame_capture(fixed + SNAPSHOT_REPLAY_OFFSET);
        if (!pc_frame_regions_capture(fixed + SNAPSHOT_REGIONS_OFFSET, pc_frame_regions_size())) {
            std::fputs("state_reset: a frame-region link points outside the program image\n", stderr);
            std::abort();
        }
        outside_.clear();
        for (const FrameRegion& region : outside_snapshot) {
            const auto* bytes = static_cast<const std::uint8_t*>(region.address);
            outside_.insert(outside_.end(), bytes, bytes + region.size);
        }
    }
    void apply() const {
        const std::uint8_t* fixed = bytes_.data();
        pc_tasks_apply(std::span<const std::uint8_t, TASK_STATE_BYTES>(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES));
        pc_combat_apply(fixed + SNAPSHOT_COMBAT_OFFSET);
        pc_player_state_apply(fixed + SNAPSHOT_PLAYER_OFFSET);
        pc_replay_frame_apply(fixed + SNAPSHOT_REPLAY_OFFSET);
        pc_frame_regions_apply(fixed + SNAPSHOT_REGIONS_OFFSET, pc_frame_regions_size());
        const std::uint8_t* from = outside_.data();
        for (const FrameRegion& region : outside_snapshot) {
            std::memcpy(region.address, from, region.size);
            from += region.size;
        }
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> outside_;
};

void game_seams_reset() {
    for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
    for (std::size_t kind = 0; kind < ENEMY_KIND_COUNT; ++kind) {
        enemy_kind_override(static_cast<std::uint8_t>(kind), nullptr);
    }
    enemy_stage_tables_override(nullptr);
    objects_task_override(nullptr, nullptr);
    scroll_events_override(nullptr);
    ground_stage_override(nullptr);
    ground_stage_loader_override(nullptr);
    mc_text_observer_install(nullptr);
    SoundCommandRecorder::uninstall();
}

void platform_seams_reset() {
    // The card worker ends before anything it could write to is put back.
    pc_mc_set_work_gate(nullptr, nullptr);
    pc_mc_close_storage();
    pc_mc_set_faults(nullptr);
    pc_mc_set_free_space_query(nullptr);
    pc_cdvd_unmount();
    pc_cdvd_calendar_install(nullptr);
    pc_mode_stop_reset();
    pc_field_clock_install(nullptr);
    pc_field_pacing_reset();
    pc_key_held_install(nullptr);
    pc_bgm_set_read_hook(nullptr);
    pc_state_slot_write_install(nullptr);
    pc_snapshot_image_store_hooks_install(nullptr);
    pc_snapshot_music_hooks_install(nullptr);
    pc_snapshot_effects_hooks_install(nullptr);
}

// An image is taken only when something will start from it again: the program's when a second
// suite runs, a suite's when a second of its tests runs. ctest runs each case in a process of
// its own, which then copies no image (some 12 MB each, most of a short case's time).
class StateReset : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest& unit_test) override {
        pc_arcade_address_init();
        int suites_to_run = 0;
        for (int i = 0; i < unit_test.total_test_suite_count(); ++i) {
            if (unit_test.GetTestSuite(i)->test_to_run_count() > 0) ++suites_to_run;
        }
        // A repeated run (--gtest_repeat) starts every suite again.
        repeats_ = GTEST_FLAG_GET(repeat) != 1;
        program_taken_ = repeats_ || suites_to_run > 1;
        if (program_taken_) program_.capture();
    }
    void OnTestSuiteStart(const testing::TestSuite& suite) override {
        platform_seams_reset();
        if (program_taken_) program_.apply();
        suite_started_ = false;
        suite_taken_ = repeats_ || suite.test_to_run_count() > 1;
    }
    void OnTestStart(const testing::TestInfo&) override {
        game_seams_reset();
        if (!suite_started_) {
            if (suite_taken_) suite_.capture();
            suite_started_ = true;
        } else {
            suite_.apply();
        }
    }

    GameState program_;
    GameState suite_;
    bool repeats_ = false;
    bool program_taken_ = false;
    bool suite_started_ = false;
    bool suite_taken_ = false;
};

// Appended before main runs, so the image is taken before the first test.
const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new StateReset);
    return true;
}();

}  // namespace
