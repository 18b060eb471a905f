// The attract demo on the game objects booted from the test disc: the disc demo replays played in
// turn, the caption, a coin during the demo, a refused replay and a playback that cannot go on;
// the Ivory Crown edition's scripted demos on stages 0, 1 and 2, their button script in fields
// and after its end. The demo lasts 2400 frames; the tests shorten a demo that has started where
// its length is not the point.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/attract_demo.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/pad/pad.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/replay_part.hpp"
#include "tests/game/support/attract_boot.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

#if !EMBER_EDITION

namespace attract_demo_test_cases {

constexpr int frame_limit = 8000;
constexpr std::uint16_t shortened_demo = 30;

class AttractDemo : public test_support::AttractBootTest {
protected:
    AttractDemo() : AttractBootTest(frame_limit) {}

    void TearDown() override {
        AttractBootTest::TearDown();
        g_ivory_crown_active = 0;
        g_slowdown_forced_frames = 0;
        // A demo stopped in the middle leaves its flags: later suites expect none.
        attract_demo_state_clear();
        g_attract_demo_stage = 0;
        attract_demo_start_state = 0;
        attract_demo_start_state_2 = 0;
        g_attract_picture_frame = 0;
        demo_wait = demo_input_index = demo_input_ticks = 0;
        demo_buttons = 0;
        g_replay_mode = 0;
        g_replay_buffer_state = 0;
        g_simulation_active = 0;
        std::memset(g_session_date, 0, sizeof g_session_date);
        std::memset(pc_loaded_replay_id, 0, sizeof pc_loaded_replay_id);
    }

    // Boots from the test disc, or from the test disc as `change` leaves it.
    template <class Change>
    void boot_with(Change change) {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc(change));
        coin = test_support::sound_command_of(sfx_coin);
        // The demo's counters live from one demo to the next (an earlier suite may have run one):
        // the tests start from the first demo replay.
        attract_demo_start_state = 0;
        attract_demo_start_state_2 = 0;
        g_attract_picture_frame = 0;
        ASSERT_NO_FATAL_FAILURE(AttractBootTest::boot());
    }
    void boot() {
        boot_with([](iso::Image&) {});
    }

    // Boots, then makes three demo replays the replay engine accepts (parts begun on the booted
    // game, player 1 alone, told apart by their start second 0, 1, 2) and mounts the test disc
    // with them as "\REP\SP00.DAT;1" to "\REP\SP02.DAT;1" (`change` may spoil one first); the
    // boot's locating of the demo replays runs again.
    template <class Change>
    void boot_with_demo_replays(Change change) {
        ASSERT_NO_FATAL_FAILURE(boot());
        const std::uint8_t mode = g_replay_mode, begun = g_replay_mode_begun, buffer = g_replay_buffer_state;
        for (std::uint8_t n = 0; n < 3; ++n) {
            const std::uint8_t date[8] = {4, 5, 12, 34, n, 0, 0, 0};
            std::memcpy(g_session_date, date, sizeof date);
            replay_record_begin();
            test_support::replay_part_of_player1(pc_replay + REPLAY_IMAGE_SNAPSHOT, 4);
            replay_image_word_set(pc_replay, rh::p1_ship_type, 2);
            replay_image_word_set(pc_replay, rh::p1_doll, 4);
            replay_image_word_set(pc_replay, rh::p2_ship_type, REPLAY_SIDE_ABSENT);
            replay_image_word_set(pc_replay, rh::p2_doll, REPLAY_SIDE_ABSENT);
            replay_file_image_make();
            demo_replays[n].assign(g_replay_file_loaded, g_replay_file_loaded + REPLAY_IMAGE_BYTES);
            ASSERT_TRUE(replay_file_image_check(demo_replays[n].data()));
        }
        std::memset(pc_replay, 0, sizeof pc_replay);
        std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
        std::memset(g_session_date, 0, sizeof g_session_date);
        g_replay_mode = mode;
        g_replay_mode_begun = begun;
        g_replay_buffer_state = buffer;
        g_replay_position = 0;
        iso::Image tree = test_disc::build_test_disc();
        for (iso::File& f : tree.files) {
            for (int n = 0; n < 3; ++n) {
                if (f.path == "REP/SP0" + std::to_string(n) + ".DAT;1") f.data = demo_replays[n];
            }
        }
        change(tree);
        const std::string disc = folder.file("demo-disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(tree)));
        pc_cdvd_unmount();
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        testing::internal::CaptureStdout();
        replay_files_locate();
        testing::internal::GetCapturedStdout();
    }
    void boot_with_demo_replays() {
        boot_with_demo_replays([](iso::Image&) {});
    }
    // Which of the three demo replays the last disc load read, or -1.
    int demo_replay_loaded() const {
        for (int n = 0; n < 3; ++n) {
            if (std::memcmp(demo_replays[n].data(), g_replay_file_loaded, REPLAY_IMAGE_BYTES) == 0) return n;
        }
        return -1;
    }

    SoundCommand coin{};
    std::vector<std::uint8_t> demo_replays[3];
};

// ---- The normal edition: the disc's demo replays ----

// The text layer's cell (column, row).
TileCell text_cell(int column, int row) { return g_text_layer[column * 64 + row]; }

// Runs the attract cycle until the next demo's replay plays (its step 4), then shortens it.
#define PLAY_NEXT_DEMO()                                                                                        \
    do {                                                                                                      \
        ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_DEMO; }));                           \
        ASSERT_TRUE(run_until([] { return g_attract_demo_step == ATTRACT_DEMO_STEP_PLAYING; }));              \
    } while (false)

TEST_F(AttractDemo, TheDiscReplaysPlayInTurnAndTheFourthDemoIsTheFirstAgain) {
    ASSERT_NO_FATAL_FAILURE(boot_with_demo_replays());
    std::vector<int> played;
    for (int demo = 0; demo < 4; ++demo) {
        SCOPED_TRACE(demo);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_DEMO; }));
        const bool playing = run_until([] { return g_attract_demo_step == ATTRACT_DEMO_STEP_PLAYING; });
        const std::string run = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(playing) << run;
        EXPECT_NE(run.find("repdat load end"), std::string::npos);
        EXPECT_EQ(g_replay_mode, 2);
        played.push_back(demo_replay_loaded());
        EXPECT_EQ(pc_loaded_replay_id[4], played.back()) << "the working image is the replay read";
        // 2400 frames count from here; the test lets 20 of them run.
        EXPECT_EQ(g_attract_demo_time, ATTRACT_DEMO_FRAMES);
        g_attract_demo_time = 20;
        for (int i = 0; i < 19; ++i) frame();
        EXPECT_EQ(g_attract_step, ATTRACT_STEP_DEMO);
        EXPECT_EQ(g_attract_demo, 1);
        testing::internal::CaptureStdout();
        frame();
        frame();
        const std::string end = testing::internal::GetCapturedStdout();
        EXPECT_NE(end.find("demo end\n"), std::string::npos);
        EXPECT_EQ(g_attract_demo, 0);
        EXPECT_EQ(g_replay_mode, 0);
        EXPECT_EQ(g_replay_buffer_state, 0);
        EXPECT_EQ(g_attract_step, ATTRACT_STEP_RANKING);
    }
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(AttractDemo, TheCaptionStepsThroughItsFourFramesEveryOtherFrame) {
    ASSERT_NO_FATAL_FAILURE(boot_with_demo_replays());
    ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_DEMO; }));
    frame();  // the demo's begin
    std::vector<std::uint16_t> offsets;
    bool playing_seen = false;
    for (int i = 0; i < 40; ++i) {
        const std::uint16_t drawn = g_attract_picture_frame;
        frame();
        playing_seen = playing_seen || g_attract_demo_step == ATTRACT_DEMO_STEP_PLAYING;
        offsets.push_back(drawn);
        // The block of 28 x 6 cells at row 34 down to row 29 holds the frame's 168 tiles.
        const std::uint32_t first = attract_picture_frames[drawn / 4] >> 16;
        EXPECT_EQ(text_cell(0, 34) >> 16, first) << "frame " << i;
        for (int column = 0; column < 28; ++column) {
            for (int row = 29; row <= 34; ++row) {
                const std::uint32_t code = text_cell(column, row) >> 16;
                ASSERT_TRUE(code >= first && code < first + 168) << column << "," << row;
                ASSERT_EQ(text_cell(column, row) & 0xFFFF, 0x0018u);
            }
        }
    }
    EXPECT_TRUE(playing_seen) << "the caption runs on while the replay plays";
    ASSERT_GE(offsets.size(), 20u);
    // Each offset is held two frames and they run 0, 4, 8, 12, 0, ...
    std::size_t start = offsets[0] == offsets[1] ? 0 : 1;
    for (std::size_t i = start; i + 1 < offsets.size(); i += 2) {
        EXPECT_EQ(offsets[i], offsets[i + 1]) << i;
        if (i + 2 < offsets.size()) {
            EXPECT_EQ(offsets[i + 2], (offsets[i] + 4) & 15) << i;
        }
    }
    const std::vector<std::uint16_t> seen(offsets.begin(), offsets.end());
    for (std::uint16_t v : {0, 4, 8, 12}) EXPECT_NE(std::find(seen.begin(), seen.end(), v), seen.end()) << v;
}

// One caption frame is one deferred block of 28 x 6 cells: 168 writes, the frame's first cell in
// the first and the tile codes running on by one.
TEST(DemoCaption, OneFrameIsABlockOf28By6Cells) {
    pc_arcade_address_init();
    deferred_text_reset();
    g_attract_picture_frame = 8;
    attract_picture_draw();
    std::size_t count = 0;
    while (count < DEFERRED_TEXT_CAPACITY && g_deferred_text.entries[count].cell != DEFERRED_TEXT_END) ++count;
    EXPECT_EQ(count, 168u);
    EXPECT_EQ(g_deferred_text.entries[0].value, 0x09170018u);  // frame 2: tile 0x0917, attribute 0x18
    EXPECT_EQ(g_deferred_text.entries[167].value, 0x09170018u + (167u << 16));
    deferred_text_reset();
    g_attract_picture_frame = 0;
}

// The scripted demos' ships and the openings of their button scripts, and the caption's colours.
TEST(DemoCaption, TheScriptedDemosShipsScriptsAndTheCaptionsColours) {
    struct Demo {
        std::uint16_t ship_code, power_style, power_level;
        std::uint32_t pairs;
        std::uint8_t opening[8];
    };
    const Demo demos[3] = {
        {2, 2, 0, 306, {76, 0x00, 24, 0x01, 46, 0x05, 1, 0x15}},
        {0, 4, 4, 295, {106, 0x00, 18, 0x01, 37, 0x09, 43, 0x08}},
        {2, 6, 8, 314, {65, 0x00, 9, 0x01, 19, 0x05, 32, 0x04}},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(demo_ships[i].ship_code, demos[i].ship_code);
        EXPECT_EQ(demo_ships[i].power_style, demos[i].power_style);
        EXPECT_EQ(demo_ships[i].power_level, demos[i].power_level);
        EXPECT_EQ(demo_ships[i].pairs, demos[i].pairs);
        EXPECT_EQ(std::memcmp(demo_ships[i].script, demos[i].opening, 8), 0);
    }
    const ArcadeColor caption[16] = {0x00AD, 0x00F1, 0x0136, 0x013C, 0x019D, 0x09DB, 0x01DE, 0x061E,
                                     0x067E, 0x0EBE, 0x0EDE, 0x0B1F, 0x133F, 0x137F, 0x1FBF, 0x0000};
    EXPECT_EQ(std::memcmp(attract_picture_palette, caption, sizeof caption), 0);
}

TEST_F(AttractDemo, ACoinDuringTheDemoEndsItWithTheCoinSoundAndTheSettingsBack) {
    ASSERT_NO_FATAL_FAILURE(boot_with_demo_replays());
    menu_game_option_adjust_buffer[1] = 3;
    g_setting_difficulty = 3;
    PLAY_NEXT_DEMO();
    for (int i = 0; i < 30; ++i) frame();
    // The replay plays with the settings it was recorded with.
    g_setting_difficulty = 0;
    g_setting_coin_mode = 12;
    g_setting_chute_type = 0;
    g_credit_display_last = 1;
    frame();
    EXPECT_TRUE(sent(coin)) << "the demo had muted the coin; it sounds as the demo ends";
    EXPECT_EQ(g_attract_demo, 0);
    EXPECT_EQ(g_replay_mode, 0);
    EXPECT_EQ(g_replay_buffer_state, 0);
    EXPECT_EQ(g_setting_difficulty, 3);
    frame();
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_TITLE);
}

TEST_F(AttractDemo, ARefusedReplayEndsItsDemoAndTheNextOneIsArmedNeverTheMenu) {
    ASSERT_NO_FATAL_FAILURE(boot_with_demo_replays([](iso::Image& image) {
        for (iso::File& f : image.files) {
            if (f.path == "REP/SP01.DAT;1") f.data.at(REPLAY_IMAGE_CHECKSUM) ^= 0x5A;  // a stored checksum that fails
        }
    }));
    attract_demo_start_state_2 = 1;
    std::vector<std::uint16_t> steps;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_DEMO; }));
    for (int i = 0; i < 100; ++i) {
        frame();
        if (steps.empty() || steps.back() != g_attract_step) steps.push_back(g_attract_step);
        ASSERT_NE(g_attract_step, ATTRACT_STEP_MENU);
        ASSERT_NE(g_attract_demo_step, ATTRACT_DEMO_STEP_PLAYING) << "the refused replay never plays";
    }
    const std::string run = testing::internal::GetCapturedStdout();
    EXPECT_EQ(steps, (std::vector<std::uint16_t>{ATTRACT_STEP_DEMO, ATTRACT_STEP_RANKING}));
    EXPECT_NE(run.find("demo end\n"), std::string::npos);
    EXPECT_EQ(attract_demo_start_state_2, 2);
    EXPECT_EQ(g_attract_demo, 0);
    EXPECT_EQ(g_replay_mode, 0);
    // The next demo plays the third replay.
    ASSERT_TRUE(run_until([] { return g_attract_demo_step == ATTRACT_DEMO_STEP_PLAYING; }));
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_DEMO);
    attract_demo_start_state_2 = 0;
}

// A playback part that ends (a stage clear) or a run that ends (its check refused, its last stage
// cleared) inside the demo ends the demo as its time-out does: no exit screen, no menu, no card.
TEST_F(AttractDemo, APlaybackThatCannotGoOnEndsTheDemoAsItsTimeOutDoes) {
    struct Case {
        const char* name;
        void (*leave)();
    };
    const Case cases[] = {{"part end", replay_start_run_end}, {"run end", replay_start_result}};
    ASSERT_NO_FATAL_FAILURE(boot_with_demo_replays());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLAY_NEXT_DEMO();
        const std::uint8_t next = static_cast<std::uint8_t>((attract_demo_start_state_2 + 1) % 3);
        for (int i = 0; i < 10; ++i) frame();
        testing::internal::CaptureStdout();
        reg_d0 = 0x1234;
        c.leave();
        EXPECT_EQ(reg_d0, 0x1234u);
        const std::string run = testing::internal::GetCapturedStdout();
        EXPECT_NE(run.find("demo end\n"), std::string::npos);
        EXPECT_EQ(g_attract_demo, 0);
        EXPECT_EQ(g_replay_mode, 0);
        EXPECT_EQ(attract_demo_start_state_2, next);
        frame();
        EXPECT_EQ(g_attract_step, ATTRACT_STEP_RANKING);
        for (int i = 0; i < 40; ++i) {
            frame();
            ASSERT_NE(g_attract_step, ATTRACT_STEP_MENU);
        }
        EXPECT_EQ(g_mc_operation_done, 0);
    }
}

#undef PLAY_NEXT_DEMO

// ---- The Ivory Crown edition's scripted demos ----

TEST_F(AttractDemo, TheScriptedDemosPlayStagesZeroOneTwoEachPreloadedByTheTitleBeforeIt) {
    g_ivory_crown_active = 1;
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_EQ(g_setting_coin_mode, COIN_MODE_FREE_PLAY);
    std::vector<std::uint16_t> played, preloaded, powers;
    for (int demo = 0; demo < 4; ++demo) {
        SCOPED_TRACE(demo);
        ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_DEMO; }));
        // The title before the demo loaded the demo's stage; the demo's game plays it.
        preloaded.push_back(g_loaded_stage);
        ASSERT_TRUE(run_until([] { return g_attract_demo != 0 && demo_wait == 0; }));
        EXPECT_EQ(g_attract_demo_step, ATTRACT_DEMO_STEP_PLAYING);
        played.push_back(g_stage);
        powers.push_back(ivory_crown_demo_power());
        EXPECT_EQ(demo_input_index, 1u) << "the script's first pair is taken as the ship starts";
        EXPECT_EQ(demo_input_ticks, demo_ships[g_attract_demo_stage].script[0]);
        g_attract_demo_time = shortened_demo;
        testing::internal::CaptureStdout();
        const bool ended = run_until([] { return g_attract_step == ATTRACT_STEP_RANKING; });
        const std::string run = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended);
        EXPECT_NE(run.find("demo end\n"), std::string::npos);
        EXPECT_EQ(g_attract_demo, 0);
    }
    EXPECT_EQ(played, (std::vector<std::uint16_t>{0, 1, 2, 0}));
    EXPECT_EQ(preloaded, (std::vector<std::uint16_t>{0, 1, 2, 0}));
    EXPECT_EQ(powers, (std::vector<std::uint16_t>{0, 4, 8, 0}));
}

// The script's state after n fields from a given state, as the input read steps it.
struct ScriptState {
    std::uint32_t index, ticks;
    std::uint8_t buttons;
    bool operator==(const ScriptState&) const = default;
};
ScriptState script_state() { return {demo_input_index, demo_input_ticks, demo_buttons}; }
ScriptState script_after(ScriptState from, int fields) {
    const ScriptState kept = script_state();
    demo_input_index = from.index;
    demo_input_ticks = from.ticks;
    demo_buttons = from.buttons;
    for (int i = 0; i < fields; ++i) ivory_crown_demo_input();
    const ScriptState after = script_state();
    demo_input_index = kept.index;
    demo_input_ticks = kept.ticks;
    demo_buttons = kept.buttons;
    return after;
}

TEST_F(AttractDemo, InSlowdownTheScriptStepsOncePerDisplayedField) {
    g_ivory_crown_active = 1;
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_TRUE(run_until([] { return g_attract_demo != 0 && demo_wait == 0; }));
    for (int i = 0; i < 10; ++i) frame();
    // Without slowdown, one step a frame.
    ScriptState from = script_state();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(script_state(), script_after(from, 30));
    // Forced slowdown shows every third frame for two fields.
    g_slowdown_forced_frames = 1000;
    from = script_state();
    for (int i = 0; i < 30; ++i) frame();
    const int slow_frames = 1000 - g_slowdown_forced_frames;
    EXPECT_EQ(slow_frames, 10);
    EXPECT_EQ(script_state(), script_after(from, 30 + slow_frames));
    EXPECT_NE(script_state(), script_after(from, 30));
}

TEST_F(AttractDemo, TheScriptHoldsEachPairAndGivesNoButtonsAfterItsEnd) {
    g_ivory_crown_active = 1;
    g_attract_demo_stage = 0;
    demo_wait = 1;
    EXPECT_EQ(ivory_crown_demo_input(), 0) << "nothing before the ship starts";
    demo_wait = 0;
    demo_input_index = 0;
    demo_input_ticks = 0;
    demo_buttons = 0x7F;
    // Stage 1's opening: (76, 0x00), (24, 0x01), (46, 0x05), (1, 0x15), then pairs without buttons.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 150; ++i) bytes.push_back(ivory_crown_demo_input());
    EXPECT_EQ(std::count(bytes.begin(), bytes.begin() + 76, 0x00), 76);
    EXPECT_EQ(std::count(bytes.begin() + 76, bytes.begin() + 100, 0x01), 24);
    EXPECT_EQ(std::count(bytes.begin() + 100, bytes.begin() + 146, 0x05), 46);
    EXPECT_EQ(bytes[146], 0x15);
    EXPECT_EQ(bytes[147], 0x00);
    // An exhausted script: player 1 gets no buttons, whatever the last pair held.
    demo_input_index = static_cast<std::uint32_t>(DEMO_STAGE_1_PAIRS);
    demo_input_ticks = 1;
    demo_buttons = 0x15;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ivory_crown_demo_input(), 0);
    EXPECT_EQ(demo_buttons, 0);
    EXPECT_EQ(demo_input_index, DEMO_STAGE_1_PAIRS);
    g_attract_demo_stage = 0;
    demo_input_index = demo_input_ticks = 0;
}

}  // namespace attract_demo_test_cases

#endif
