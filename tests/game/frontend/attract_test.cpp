// The attract sequence on the game objects, booted from the test disc: the steps it walks in
// free play and their timing, START during the logo, a held button on the title, the coin
// prompt of a coin mode, and the start-round rule of a two-side start; in the second edition the
// boot's way to the menu and the white fade of a game's start.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/edition/white_fade.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/saves/replay.hpp"
#include "game/runtime/video/palette.hpp"
#include "platform/pad/pad.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/attract_boot.hpp"
#include "tests/game/support/palette_banks.hpp"
#include "tests/support/video_fixture.hpp"

namespace attract_test_cases {

constexpr int frame_limit = 3000;
// The whole cycle, with the test disc's first demo replay played to its 2400-frame time-out.
constexpr int cycle_frame_limit = frame_limit + 2400;

// The attract task's record, or null when none runs.
TaskSlot* attract_slot() {
    for (TaskSlot& slot : active_tasks) {
        if (slot.type == (0x8000 | ATTRACT_TASK_TYPE)) return &slot;
    }
    return nullptr;
}

class Attract : public test_support::AttractBootTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
        voice = test_support::sound_command_of(voice_logo);
        stop_effects = test_support::sound_command_of(sound_stop_effects);
    }
    void TearDown() override {
        AttractBootTest::TearDown();
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }

#if EMBER_EDITION
    // From the open menu: GAME START's step for player 1, then circle for the ship and for the
    // doll until the doll choice has started the white fade.
    void choose_ship_and_doll_from_the_menu() {
        frames(30);
        g_attract_start_mask = 1;
        g_attract_step = ATTRACT_STEP_MODE2_START;
        frames(20);
        ASSERT_EQ(arcade_byte_read(g_ship_select_state, 1), 1) << "player 1 chooses";
        for (int press = 0; press < 2; ++press) {
            pc_pad_script(0, pad_button_circle);
            frame();
            pc_pad_script(0, 0);
            if (g_fade_white != 0) break;
            frames(4);
        }
        ASSERT_EQ(g_fade_white, 1);
    }
#endif

    // Runs frames until the title has begun and its fade-in is over.
    bool title_shown() {
        return run_until([] { return g_attract_step == ATTRACT_STEP_TITLE; }) &&
               run_until([] { return g_settings_notice_shown != 0; });
    }

    SoundCommand voice{}, stop_effects{};
};

#if !EMBER_EDITION
// The first edition's cycle; the second edition goes from the card check to the menu (below).
TEST_F(Attract, AFreePlayBootWalksTheCycleWithItsTimes) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_EQ(g_setting_coin_mode, COIN_MODE_FREE_PLAY);

    std::vector<std::uint16_t> walk;
    std::vector<int> entered;  // frame at whose end each step of the walk was set
    int caution_done = -1, ranking_shown = -1, ranking_out = -1, logo_shown = -1, logo_out = -1,
        title_shown = -1, title_out = -1, voice_frame = -1;
    // The ranking state as an earlier screen left it: a change counts only once the step has begun.
    std::uint16_t last_ranking_state = g_ranking_screen_state, last_logo_state = 0, last_shown = 0, last_time = 1;
    testing::internal::CaptureStdout();
    std::uint16_t step_before = 0;
    while (frames_run < cycle_frame_limit && walk.size() < 8) {
        step_before = g_attract_step;
        frame();
        if (walk.empty() || walk.back() != g_attract_step) {
            walk.push_back(g_attract_step);
            entered.push_back(frames_run);
        }
        const TaskSlot* slot = attract_slot();
        if (g_attract_step == ATTRACT_STEP_CAUTION && slot && caution_done < 0 &&
            arcade_word_read(slot, 6) == 448) {
            caution_done = frames_run;
        }
        if (sent(voice)) voice_frame = frames_run;
        if (g_attract_step == ATTRACT_STEP_RANKING || g_attract_step == ATTRACT_STEP_LOGO) {
            if (g_ranking_screen_state != last_ranking_state) {
                if (g_ranking_screen_state == 1 && ranking_shown < 0) ranking_shown = frames_run;
                if (g_ranking_screen_state == 2 && ranking_out < 0) ranking_out = frames_run;
                last_ranking_state = g_ranking_screen_state;
            }
        }
        if (g_attract_step == ATTRACT_STEP_LOGO || g_attract_step == ATTRACT_STEP_SPLASH) {
            if (g_logo_state != last_logo_state) {
                if (g_logo_state == 1 && logo_shown < 0) logo_shown = frames_run;
                if (g_logo_state == 2 && logo_out < 0) logo_out = frames_run;
                last_logo_state = g_logo_state;
            }
        }
        // The title's own state, from its first frame on.
        if (g_attract_step == ATTRACT_STEP_TITLE && step_before == ATTRACT_STEP_TITLE) {
            if (g_settings_notice_shown != last_shown && title_shown < 0) title_shown = frames_run;
            if (g_settings_notice_time == 0 && last_time != 0 && title_out < 0) title_out = frames_run;
            last_shown = g_settings_notice_shown;
            last_time = g_settings_notice_time;
        }
    }
    const std::string run_output = testing::internal::GetCapturedStdout();
    ASSERT_EQ(walk, (std::vector<std::uint16_t>{17, 13, 2, 12, 9, 3, 5, 2}));
    // The test card has room for the game data: the flags say so, and the automatic load finds
    // no file.
    EXPECT_NE(run_output.find("-----[4]---\n"), std::string::npos) << "the card check reports its flags";
    EXPECT_NE(run_output.find("demo end\n"), std::string::npos);

    // Step 13 runs from the frame after it is set: its lines are all printed in its 14th frame,
    // and it hands over to the ranking in its 300th.
    const int caution_first = entered[1] + 1;
    EXPECT_EQ(caution_done - caution_first + 1, 14);
    EXPECT_EQ(entered[2] - caution_first + 1, 300);

    // The ranking counts 240 frames once its fade-in is over (stage 0 is in memory already, so
    // its preload ended in the step's first frame).
    ASSERT_GT(ranking_shown, entered[2]);
    EXPECT_EQ(ranking_out - ranking_shown + 1, 240);
    // The logo holds 240 frames from the frame its fade-in ends, when its voice starts.
    ASSERT_GT(logo_shown, entered[3]);
    EXPECT_EQ(voice_frame, logo_shown);
    EXPECT_EQ(logo_out - logo_shown + 1, 240);
    // The free-play title, reached by the cycle: fade-in, then 240 frames (480 in the Ivory
    // Crown edition, not active here).
    ASSERT_GT(title_shown, entered[5]);
    EXPECT_EQ(title_out - title_shown + 1, 240);
    EXPECT_EQ(g_p1_continue_count, 1);
    EXPECT_EQ(g_p2_continue_count, 1);
}

#if !EMBER_EDITION
TEST_F(Attract, TheIvoryCrownTitleStaysTwiceAsLong) {
    g_ivory_crown_active = 1;
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_TRUE(title_shown());
    const int shown = frames_run;
    ASSERT_TRUE(run_until([] { return g_settings_notice_time == 0; }));
    EXPECT_EQ(frames_run - shown + 1, 480);
}
#endif

TEST_F(Attract, StartDuringTheLogoCutsTheVoiceAndShowsTheTitleAtOnce) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_LOGO && g_logo_state == 1; }));
    for (int i = 0; i < 10; ++i) frame();
    pc_pad_script(0, pad_button_start);
    frame();
    pc_pad_script(0, 0);
    EXPECT_TRUE(sent(stop_effects)) << "the logo's voice is cut";
    EXPECT_EQ(g_attract_title_return, 1);
    frame();  // the new attract task begins
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_TITLE);
    frame();  // the title's first frame
    EXPECT_EQ(g_settings_notice_loaded, 1) << "the colours are loaded at once";
    EXPECT_EQ(settings_notice_begin_state & 1, 0) << "no fade-in is started";
    EXPECT_EQ(g_settings_notice_time, SETTINGS_NOTICE_FRAMES_HELD);
    ASSERT_TRUE(run_until([] { return g_settings_notice_time == 0; }));
    frame();
    EXPECT_EQ(g_attract_title_return, 1) << "still on the title until its fade-out ends";
}

// A button held on the title keeps it up: the title ends 600 frames after the button is let go.
TEST_F(Attract, AHeldButtonKeepsTheTitleFor600FramesAfterItIsLetGo) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_TRUE(title_shown());
    pc_pad_script(1, pad_button_cross);
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_EQ(g_settings_notice_time, SETTINGS_NOTICE_FRAMES_HELD);
    pc_pad_script(1, 0);
    const int released = frames_run + 1;
    ASSERT_TRUE(run_until([] { return g_settings_notice_time == 0; }));
    EXPECT_EQ(frames_run - released + 1, 600);
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_TITLE);
}

#if !EMBER_EDITION
// Coin mode 12 takes 5 coins a credit: with 3 in, the title's prompt asks for 2 more, shown 16
// frames and erased 16.
TEST_F(Attract, ACoinModeTitleBlinksTheMissingCoins) {
    ASSERT_NO_FATAL_FAILURE(boot());
    g_setting_coin_mode = 12;
    g_setting_chute_type = 0;
    g_credit_display_last = 3;
    ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_TITLE; })) << "coins leave for the title";
    const auto cell = [](int column, int row) { return static_cast<char>(g_text_layer[column * 64 + row] >> 16); };
    const auto prompt_shown = [&] {
        std::string line;
        for (int c = 0; c < 28; ++c) line += cell(c, 19);
        return line;
    };
    const std::string prompt = "     INSERT 2 MORE COINS    ", blank(28, ' ');
    std::vector<bool> on;
    frame();  // the title's first frame clears the text layer after its prompt
    for (int i = 0; i < 96; ++i) {
        frame();
        const std::string line = prompt_shown();
        EXPECT_TRUE(line == prompt || line == blank) << "frame " << i << ": " << line;
        on.push_back(line == prompt);
    }
    // Runs of 16 frames on and 16 off.
    int run = 1;
    std::vector<int> runs;
    for (std::size_t i = 1; i < on.size(); ++i) {
        if (on[i] == on[i - 1]) {
            ++run;
        } else {
            runs.push_back(run);
            run = 1;
        }
    }
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[1], 16);
    EXPECT_EQ(runs[2], 16);
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_TITLE) << "a coin-mode title never times out";
}
#endif

// The prompt by coin mode and counts: the shared lines at column 0 of rows 19, 18 and 17, with
// separate chutes each side's two lines at rows 10 and 9 (player 1 at column 0, player 2 at 14),
// a price or missing count as one digit cell inside its line.
TEST(StartPrompts, EachCoinModeAndCountPrintsItsLinesAndDigitAtTheirCells) {
    const auto cells = [](int column, int row, int width) {
        std::string text;
        for (int c = column; c < column + width; ++c) text += static_cast<char>(g_text_layer[c * 64 + row] >> 16);
        return text;
    };
    struct Case {
        std::uint8_t chute, mode, p1_coins, p1_credits, p2_coins, p2_credits;
        const char* rows[3];  // shared: rows 19, 18, 17; separate: player 1's rows 10, 9, then player 2's at 10
        const char* p2_row_9;
    };
    const std::string blank28(28, ' ');
    const Case cases[] = {
        {0, 17, 2, 0, 0, 0, {"    PRESS 1P OR 2P START    ", nullptr, nullptr}, nullptr},
        {0, 17, 1, 0, 0, 0, {"     INSERT 1 MORE COIN     ", nullptr, nullptr}, nullptr},
        {0, 17, 0, 0, 0, 0,
         {"       INSERT 2 COINS       ", "      CONTINUE REQUIRES     ", "         ONLY 1 COIN        "},
         nullptr},
        {2, 12, 0, 0, 0, 0, {"       INSERT 5 COINS       ", nullptr, nullptr}, nullptr},  // the price in column 14
        {2, 12, 3, 0, 0, 0, {"     INSERT 2 MORE COINS    ", nullptr, nullptr}, nullptr},  // 5 - 3 in column 12
        {2, 12, 4, 0, 0, 0, {"     INSERT 1 MORE COIN     ", nullptr, nullptr}, nullptr},
        {2, 3, 0, 0, 0, 0, {"         INSERT COIN        ", nullptr, nullptr}, nullptr},
        {2, 3, 0, 1, 0, 0, {"    PRESS 1P OR 2P START    ", nullptr, nullptr}, nullptr},
        // Separate chutes: the price replaces the "2" at side column + 3, the missing count goes
        // to side column + 2.
        {1, 12, 0, 0, 3, 0, {"   INSERT     ", "   5 COINS    ", "  INSERT      "}, "  2 MORE COINS"},
        {1, 12, 4, 0, 0, 1, {"  INSERT      ", "  1 MORE COIN ", "   PRESS      "}, "   2P START   "},
        {1, 17, 1, 0, 0, 0, {"  INSERT      ", "  1 MORE COIN ", "   INSERT     "}, "   2 COINS    "},
        {1, 17, 2, 0, 2, 0, {"   PRESS      ", "   1P START   ", "   PRESS      "}, "   2P START   "},
        {1, 3, 0, 0, 0, 0, {"  INSERT COIN ", "              ", "  INSERT COIN "}, "              "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chute " << int{c.chute} << ", mode " << int{c.mode} << ", coins "
                                        << int{c.p1_coins} << "/" << int{c.p2_coins});
        g_setting_chute_type = c.chute;
        g_setting_coin_mode = c.mode;
        g_coins_per_credit = 5;  // the ratio of a boot in mode 12
        g_stage_load_state = 0;
        g_credit_display_last = c.p1_coins;
        g_credit_display_last_coins = c.p1_credits;
        g_coin_counts = c.p2_coins;
        g_p2_credits = c.p2_credits;
        text_layer_clear();
        attract_prompt_draw();
        if (c.chute != 1) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(cells(0, 19 - i, 28), c.rows[i] != nullptr ? std::string(c.rows[i]) : blank28) << 19 - i;
            }
        } else {
            EXPECT_EQ(cells(0, 10, 14), c.rows[0]);
            EXPECT_EQ(cells(0, 9, 14), c.rows[1]);
            EXPECT_EQ(cells(14, 10, 14), c.rows[2]);
            EXPECT_EQ(cells(14, 9, 14), c.p2_row_9);
        }
    }
    g_setting_chute_type = 2;
    g_setting_coin_mode = COIN_MODE_FREE_PLAY;
    g_coins_per_credit = 0;
    g_credit_display_last = g_credit_display_last_coins = g_coin_counts = g_p2_credits = 0;
    text_layer_clear();
}

// The simulation run's start fills the replay header from the simulation options: the ship and
// doll through their tables ({0, 2}, {2, 4, 6}) on the side of the menu's pad, the stage index as
// round and stage, the two levels through {0, 2, 4, 6, 8}, every same-named option as it is.
TEST(GameStartHeader, EveryFieldComesFromItsSimulationOption) {
    struct Field {
        std::size_t option;
        int value;
        std::size_t header;
        std::uint16_t expected;
    };
    const Field same_name[] = {
        {sim::difficulty, 3, rh::difficulty, 3},       {sim::max_bomb, 3, rh::max_bomb, 3},
        {sim::stock_bomb, 5, rh::stock_bomb, 5},       {sim::start_point, 1, rh::start_point, 1},
        {sim::miss_rule, 1, rh::miss_rule, 1},         {sim::hyper_stock, 4, rh::hyper_stock, 4},
        {sim::hyper_gauge, 321, rh::hyper_gauge, 321}, {sim::rank, 200, rh::rank, 200},
        {sim::rank_set, 1, rh::rank_set, 1},           {sim::ship_stock, 7, rh::ship_stock, 7},
        {sim::extend, 2, rh::extend, 2},               {sim::hyper_rule, 1, rh::hyper_rule, 1},
        {sim::hyper_time, 55, rh::hyper_time, 55},     {sim::maxi_level, 2, rh::maxi_level, 2},
        {sim::maxi_bomb_count, 9, rh::maxi_bomb_count, 9}, {sim::hyper_count, 13, rh::hyper_count, 13},
        {sim::power_up_item, 8, rh::power_up_item, 8},
        {sim::laser_level, 3, rh::laser_level, 6},     {sim::shot_level, 4, rh::shot_level, 8},
        {sim::stage_index, 7, rh::round, 1},           {sim::stage_index, 7, rh::stage, 2},  // 7 = 1 x 5 + 2
    };
    for (std::uint8_t pad = 0; pad < 2; ++pad) {
        SCOPED_TRACE(int{pad});
        g_menu_pad = pad;
        g_replay_mode = 0;
        for (const Field& f : same_name) sim_option_set(f.option, f.value);
        sim_option_set(sim::ship_type, 1);
        sim_option_set(sim::doll, 2);
        replay_header_clear();
        g_replay_header[rh::no_enemy_bullets / 2] = 1;
        attract_step_game_start();
        for (const Field& f : same_name) EXPECT_EQ(replay_header_word(f.header), f.expected) << f.header;
        EXPECT_EQ(replay_header_word(rh::no_enemy_bullets), 0);
        EXPECT_EQ(replay_header_word(pad == 0 ? rh::p1_ship_type : rh::p2_ship_type), 2);
        EXPECT_EQ(replay_header_word(pad == 0 ? rh::p1_doll : rh::p2_doll), 6);
        EXPECT_EQ(replay_header_word(pad == 0 ? rh::p2_ship_type : rh::p1_ship_type), REPLAY_SIDE_ABSENT);
        EXPECT_EQ(replay_header_word(pad == 0 ? rh::p2_doll : rh::p1_doll), REPLAY_SIDE_ABSENT);
        task_reset_all();
    }
    g_menu_pad = 0;
    replay_header_clear();
}

// The logo fades its sprite palette 0 and the panel's background palette 0 in from black toward its
// two source palettes, the title its three sprite palettes and the panel toward the notice's four,
// a unit a tick (the logo a tick a frame, the title a tick every fourth frame): the light end of
// the first palette climbs a unit at a time, level 16 skipped, until it reaches its table's.
TEST_F(Attract, TheLogoAndTheTitleFadeInToVisibleColours) {
    using test_support::bg_bank_palette;
    using test_support::palette_near;
    using test_support::sprite_bank_palette;
    ASSERT_NO_FATAL_FAILURE(boot());
    // The light end of a palette per frame, from the step's first frame to the fade-in's end.
    const auto climb = [&](std::uint16_t step, auto faded_in, auto light_end) {
        std::vector<ArcadeColor> seen;
        if (!run_until([&] { return g_attract_step == step; })) return seen;
        while (!faded_in() && frames_run < cycle_frame_limit) {
            frame();
            seen.push_back(light_end());
        }
        return seen;
    };
    const auto distinct = [](std::vector<ArcadeColor> v) {
        std::sort(v.begin(), v.end());
        return std::unique(v.begin(), v.end()) - v.begin();
    };
    // The unit moves from black to a colour's brightest component: one a level, 16 skipped.
    const auto moves_to = [](ArcadeColor c) {
        const int top = std::max({c & 31, (c >> 5) & 31, (c >> 10) & 31});
        return top >= 17 ? top - 1 : top;
    };

    const std::vector<ArcadeColor> logo = climb(
        ATTRACT_STEP_LOGO, [] { return g_logo_state == 1; }, [] { return sprite_bank_palette(0)[30]; });
    ASSERT_FALSE(logo.empty());
    EXPECT_GE(distinct(logo), moves_to(logo_sprite_palette[30])) << "a unit a tick";
    EXPECT_TRUE(palette_near(sprite_bank_palette(0), logo_sprite_palette, 1));
    EXPECT_TRUE(palette_near(bg_bank_palette(0), logo_bank_a_palette, 1));

    const std::array<ArcadeColor, PALETTE_COLORS>* title_palettes[] = {
        &settings_notice_fade_palettes_at_4, &settings_notice_fade_palettes_at_11, &settings_notice_fade_palettes_at_18};
    const std::vector<ArcadeColor> title = climb(
        ATTRACT_STEP_TITLE, [] { return g_settings_notice_shown != 0; }, [] { return sprite_bank_palette(1)[30]; });
    ASSERT_FALSE(title.empty());
    EXPECT_GE(title.size(), 4u * 31) << "a tick every fourth frame";
    EXPECT_GE(distinct(title), moves_to(settings_notice_fade_palettes_at_11[30])) << "a unit a tick as well";
    for (unsigned p = 0; p < 3; ++p) EXPECT_TRUE(palette_near(sprite_bank_palette(p), *title_palettes[p], 1)) << p;
    EXPECT_TRUE(palette_near(bg_bank_palette(0), settings_notice_bank_a_palette, 1)) << "the panel";
}

// The title as the software renderer presents it, with plain colours of the test's own in the
// notice's palettes: the panel in background palette 0, the title sprites in sprite palette 0
// (piece 1, in palette 1, lies under piece 0 and does not show).
TEST_F(Attract, TheTitleScreenshotShowsThePanelAndTheTitleSprites) {
    SoftwareCanvas canvas{768, 576, CanvasBinding::game};
    ASSERT_TRUE(canvas.ready()) << SDL_GetError();
    const auto kept_panel = settings_notice_bank_a_palette, kept_0 = settings_notice_fade_palettes_at_4,
               kept_1 = settings_notice_fade_palettes_at_11;
    constexpr std::uint16_t blue = 0x7C00, red = 0x001F, green = 0x03E0;
    settings_notice_bank_a_palette.fill(blue);
    settings_notice_fade_palettes_at_4.fill(red);
    settings_notice_fade_palettes_at_11.fill(green);
    ASSERT_NO_FATAL_FAILURE(boot());
    const bool reached = title_shown();
    for (int i = 0; i < 4 && reached; ++i) frame();
    const RgbaImage picture = read_rgba(canvas.renderer());
    settings_notice_bank_a_palette = kept_panel;
    settings_notice_fade_palettes_at_4 = kept_0;
    settings_notice_fade_palettes_at_11 = kept_1;
    ASSERT_TRUE(reached);
    ASSERT_EQ(picture.pixels.size(), 768u * 576u);
    std::size_t blues = 0, reds = 0, blacks = 0;
    for (const Rgba& p : picture.pixels) {
        blues += p.b > 200 && p.r < 40 && p.g < 40;
        reds += p.r > 200 && p.g < 40 && p.b < 40;
        blacks += p.r < 16 && p.g < 16 && p.b < 16;
    }
    EXPECT_GT(blues, 10000u) << "the title panel";
    EXPECT_GT(reds, 100u) << "the title sprites of palette 0";
    EXPECT_GT(blacks, 10000u) << "around them the screen stays black";
}

#else
// The second edition's boot: the card check, then stage 0 loaded behind the "NOW LOADING"
// notice, then the menu; none of the cycle's screens is ever entered.
TEST_F(Attract, TheBootGoesFromTheCardCheckThroughTheLoadingNoticeToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(boot());
    std::vector<std::uint16_t> walk;
    int loading_frames = 0;
    bool notice_while_loading = true, stage_0_at_menu = false;
    testing::internal::CaptureStdout();
    while (frames_run < 900) {
        frame();
        if (walk.empty() || walk.back() != g_attract_step) {
            walk.push_back(g_attract_step);
            // Stage 0 is in memory since the boot: taken out, the step has to load it again.
            if (g_attract_step == ATTRACT_STEP_EMBER_CROWN_NOTICE) g_loaded_stage = 0xFF;
            if (g_attract_step == ATTRACT_STEP_MENU) stage_0_at_menu = g_loaded_stage == 0 && g_stage == 0;
        } else if (g_attract_step == ATTRACT_STEP_EMBER_CROWN_NOTICE) {
            ++loading_frames;
            notice_while_loading = notice_while_loading && g_disc_notice_kind == DISC_NOTICE_FULL_SCREEN;
        }
    }
    const std::string run_output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(walk, (std::vector<std::uint16_t>{ATTRACT_STEP_CARD_LOAD, ATTRACT_STEP_EMBER_CROWN_NOTICE,
                                                ATTRACT_STEP_MENU}));
    EXPECT_NE(run_output.find("-----[4]---\n"), std::string::npos) << "the card check ran";
    EXPECT_GT(loading_frames, 0) << "the step waits for the load";
    EXPECT_TRUE(notice_while_loading) << "the full-screen loading notice shows meanwhile";
    EXPECT_TRUE(stage_0_at_menu) << "the menu opens once stage 0 is loaded";
    EXPECT_EQ(attract_slot() != nullptr ? arcade_word_read(attract_slot(), 4) : 0xFFFF, ATTRACT_STEP_CARD_LOAD)
        << "one attract task, the boot's";
    // The cycle's screens never began: the logo and the title kept their states of the boot.
    EXPECT_EQ(g_logo_state, 0);
    EXPECT_EQ(g_settings_notice_shown, 0);
}

// The text layer's row as 28 characters (one cell a column, the character in the high half).
std::string text_row(int row) {
    std::string text;
    for (int c = 0; c < 28; ++c) text += static_cast<char>(g_text_layer[c * 64 + row] >> 16);
    return text;
}

// The menu's entry starts the settings notice (its time, its panel, its sprites behind the menu
// every frame) and then clears the text layer, as both editions' menus do: the lines show on the
// notice's own step, which keeps the edition's rows (rapid fire on row 12, the extends on 15 and
// 14, RANK on 13) with the booted game's settings.
TEST_F(Attract, TheMenuStartsTheNoticeAndTheNoticeStepShowsTheEditionsRows) {
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_MENU; }));
    g_settings_notice_time = 0;
    frame();
    EXPECT_EQ(g_settings_notice_time, SETTINGS_NOTICE_FRAMES) << "begun by the menu's entry";
    EXPECT_EQ(g_bg_layer[0] >> 16, 0x0C00u + 92) << "the notice's panel";
    for (int row = 12; row <= 15; ++row) EXPECT_EQ(text_row(row), std::string(28, '\0')) << row;
    ASSERT_TRUE(run_until([] { return g_menu_page == 0 && g_menu_main_step == 2; }));

    g_settings_notice_time = 0;
    g_setting_rapid_fire = 1;
    g_setting_difficulty = 2;
    g_setting_extend = 3;
    task_reset_all();
    reg_set_w(reg_d0, ATTRACT_STEP_SETTINGS_NOTICE);
    attract_task_start();
    ASSERT_TRUE(run_until([] { return g_settings_notice_time != 0; })) << "the task runs from the next frame";
    ASSERT_EQ(g_attract_step, ATTRACT_STEP_SETTINGS_NOTICE);
    EXPECT_EQ(text_row(12), "     C BUTTON FULL-AUTO     ");
    EXPECT_EQ(text_row(13), "         RANK: HARD         ");
    EXPECT_EQ(text_row(14), std::string(28, ' '));
    EXPECT_EQ(text_row(15), "          NO EXTEND         ");
    EXPECT_EQ(text_row(11), std::string(28, '\0'));
    EXPECT_EQ(text_row(16), std::string(28, '\0'));
    frames(60);
    EXPECT_EQ(text_row(12), "     C BUTTON FULL-AUTO     ") << "the lines stay while the notice runs";
    g_setting_difficulty = 1;
    g_setting_extend = 0;
}

// A game after the boot (GAME START on the menu, attract step 19) and the doll confirmed: the
// frame end covers the screen in white, brighter each frame, white all over from the 17th frame.
TEST_F(Attract, TheDollChoiceFadesTheScreenToWhite) {
    SoftwareCanvas canvas{768, 576, CanvasBinding::game};
    ASSERT_TRUE(canvas.ready()) << SDL_GetError();
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_MENU; }));
    task_routine_override(21, [] {});
    ASSERT_NO_FATAL_FAILURE(choose_ship_and_doll_from_the_menu());
    // After each frame: the mean brightness of the picture, the share of its pixels that are
    // white and the centre pixel.
    struct Seen {
        double mean;
        double white_share;
        Rgba centre;
    };
    const auto look = [&] {
        const RgbaImage picture = read_rgba(canvas.renderer());
        double sum = 0;
        std::size_t white = 0;
        for (const Rgba& p : picture.pixels) {
            sum += (p.r + p.g + p.b) / 3.0;
            white += p.r == 255 && p.g == 255 && p.b == 255;
        }
        const auto n = static_cast<double>(picture.pixels.size());
        const Rgba centre = picture.pixels.at(static_cast<std::size_t>(picture.width) * 288 + 384);
        return Seen{sum / n, static_cast<double>(white) / n, centre};
    };
    std::vector<Seen> seen{look()};  // the hand-over's frame: the fade's set-up, nothing drawn
    for (int i = 1; i <= 20; ++i) {
        frame();
        seen.push_back(look());
    }
    task_routine_override(21, nullptr);
    EXPECT_EQ(seen[0].white_share, 0.0);
    // Frames 2 to 16 of the fade draw the box at alpha 8 to 120: brighter each frame, nowhere white.
    for (int i = 1; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(seen[i].mean, seen[i - 1].mean + 4.0);
        EXPECT_EQ(seen[i].white_share, 0.0);
    }
    // Half-way (alpha 64) the centre stands half-way between what it showed and white.
    const int start_level = seen[0].centre.g, half = seen[8].centre.g;
    EXPECT_LT(start_level, 128);
    EXPECT_NEAR(half, (start_level + 255) / 2, 4);
    EXPECT_EQ(seen[8].centre.r, seen[8].centre.g) << "white, no tint";
    // The 17th frame: white over the whole box, and it stays.
    for (int i = 16; i <= 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(seen[i].white_share, 0.5);
        EXPECT_EQ(seen[i].centre, (Rgba{255, 255, 255, 255}));
    }
    EXPECT_EQ(g_fade_state, 0);
    EXPECT_EQ(g_fade_alpha, 128);
}
// The same choice with the simulation task running as it does in a game: the box rises in white
// until the task's run reaches its fade reset (step 2), which takes the box away at once.
TEST_F(Attract, TheWhiteFadeRisesUntilTheSimulationRunResetsIt) {
    SoftwareCanvas canvas{768, 576, CanvasBinding::game};
    ASSERT_TRUE(canvas.ready()) << SDL_GetError();
    ASSERT_NO_FATAL_FAILURE(boot());
    ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_MENU; }));
    ASSERT_NO_FATAL_FAILURE(choose_ship_and_doll_from_the_menu());
    const auto centre_g = [&] {
        const RgbaImage picture = read_rgba(canvas.renderer());
        return static_cast<int>(picture.pixels.at(static_cast<std::size_t>(picture.width) * 288 + 384).g);
    };
    const int before = centre_g();
    // Until the run's fade reset the box is white and 8 steps of alpha brighter every frame.
    int rising = 0;
    int last_alpha = g_fade_alpha;
    while (rising < 10) {
        frame();
        if (g_fade_white == 0) break;
        EXPECT_EQ(g_fade_alpha, last_alpha + 8) << "frame " << rising;
        EXPECT_GT(centre_g(), before) << "brighter than before the choice";
        last_alpha = g_fade_alpha;
        ++rising;
    }
    EXPECT_GE(rising, 1) << "the white box was drawn before the reset";
    EXPECT_LE(rising, 4) << "the reset comes with the run's step 2";
    EXPECT_EQ(g_sim_rules.step, 3) << "the reset was the run's step 2";
    EXPECT_EQ(g_fade_state, 0);
    EXPECT_EQ(g_fade_alpha, 0);
    frames(20);
    EXPECT_EQ(g_fade_white, 0);
    EXPECT_EQ(g_fade_alpha, 0);
    EXPECT_EQ(g_game_mode, 2);
}
#endif

}  // namespace attract_test_cases
