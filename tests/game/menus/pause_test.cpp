// The pause menu on a game started through the game flow services and booted from the test disc:
// when Start closes it and when it may open again, the rows outside practice runs, the wallpaper
// row, the screen adjust, and a quick state saved while paused.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "game/game.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_values.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/video/wallpaper.hpp"
#include "game/saves/replay.hpp"
#include "platform/pad/pad.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/menus/label_queue.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/disc_boot.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/video_fixture.hpp"

namespace pause_test_cases {

class Pause : public test_support::DiscBootTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
        ASSERT_NO_FATAL_FAILURE(start_game());
    }
    void TearDown() override {
        g_paused = 0;
        g_simulation_active = 0;
        DiscBootTest::TearDown();
    }

    static void press(int port, std::uint16_t buttons) {
        pc_pad_script(port, buttons);
        frame();
        pc_pad_script(port, 0);
        frame();
    }

    // Boots, then a one-player game on stage 1 as the game flow starts one, until Start may pause.
    void start_game() {
        ASSERT_NO_FATAL_FAILURE(boot());
        game_test_start(0);
        ASSERT_TRUE(run_until([] { return game_test_ships_apply(0, 2, 255, 0); }));
        ASSERT_TRUE(run_until([] {
            return g_replay_file_finalized == 1 && g_stage_load_state == 0 && g_pause_lock_timer == 0 &&
                   (g_player1[0] & PLAYER_IN_PLAY) != 0;
        }));
    }

    // Start on pad 1; returns after the frame in which the menu appeared (state 3).
    static void open_pause() {
        pc_pad_script(0, pad_button_start);
        frame();
        pc_pad_script(0, 0);
        ASSERT_EQ(g_paused, PAUSE_REQUESTED);
        frame();
        ASSERT_EQ(g_paused, PAUSE_OPENING);
        frame();
        ASSERT_EQ(g_paused, PAUSE_MENU);
    }
    // Start closes the open menu; returns after the frame in which the pause ended.
    static void close_pause() {
        ASSERT_TRUE(run_until([] { return g_pause_input_delay == 0; }));
        pc_pad_script(0, pad_button_start);
        frame();
        pc_pad_script(0, 0);
        ASSERT_EQ(g_paused, PAUSE_CLOSING);
        frame();
        ASSERT_EQ(g_paused, PAUSE_OFF);
    }
    // Waits out the reopen lock.
    static void wait_unlocked() { frames(PAUSE_REOPEN_LOCK + 1); }
};

TEST_F(Pause, StartClosesTheMenuFromItsFortiethFrameOn) {
    ASSERT_NO_FATAL_FAILURE(open_pause());
    frames(38);
    pc_pad_script(0, pad_button_start);
    frame();  // menu frame 39
    pc_pad_script(0, 0);
    EXPECT_EQ(g_paused, PAUSE_MENU);
    frame();
    pc_pad_script(0, pad_button_start);
    frame();
    pc_pad_script(0, 0);
    EXPECT_EQ(g_paused, PAUSE_CLOSING);
    frame();
    ASSERT_EQ(g_paused, PAUSE_OFF);

    wait_unlocked();
    ASSERT_NO_FATAL_FAILURE(open_pause());
    frames(39);
    pc_pad_script(0, pad_button_start);
    frame();  // menu frame 40
    pc_pad_script(0, 0);
    EXPECT_EQ(g_paused, PAUSE_CLOSING);
    frame();
    EXPECT_EQ(g_paused, PAUSE_OFF);
}

TEST_F(Pause, StartCannotPauseAgainForSixtyFramesAfterTheMenuClosed) {
    for (const int frames_after : {59, 60}) {
        SCOPED_TRACE(frames_after);
        ASSERT_NO_FATAL_FAILURE(open_pause());
        ASSERT_NO_FATAL_FAILURE(close_pause());
        EXPECT_EQ(g_pause_lock_timer, PAUSE_REOPEN_LOCK - 1) << "counted in the closing frame's end";
        frames(frames_after - 1);
        pc_pad_script(0, pad_button_start);
        frame();
        pc_pad_script(0, 0);
        EXPECT_EQ(g_paused, frames_after == 60 ? PAUSE_REQUESTED : PAUSE_OFF);
        if (g_paused != PAUSE_OFF) {
            frames(2);
            ASSERT_NO_FATAL_FAILURE(close_pause());
        }
        wait_unlocked();
    }
}

TEST_F(Pause, OutsideAPracticeRunTheCursorPassesRetryAndQuitTakesItsPlace) {
    ASSERT_NO_FATAL_FAILURE(open_pause());
    EXPECT_EQ(g_pause_menu_cursor, 1);
    for (int i = 0; i < 4; ++i) press(0, pad_button_down);
    EXPECT_EQ(g_pause_menu_cursor, 5);
    press(0, pad_button_down);
    EXPECT_EQ(g_pause_menu_cursor, 7);
    EXPECT_EQ(shown(160, 12), "QUIT");
    EXPECT_EQ(shown(128, 12), "");
    EXPECT_EQ(shown(352, 92), "PAUSE");
    press(0, pad_button_up);
    EXPECT_EQ(g_pause_menu_cursor, 5);
    press(0, pad_button_down);
    press(0, pad_button_down);
    EXPECT_EQ(g_pause_menu_cursor, 1) << "down from QUIT wraps";
    press(0, pad_button_up);
    EXPECT_EQ(g_pause_menu_cursor, 7);

    g_simulation_active = 1;
    press(0, pad_button_up);
    EXPECT_EQ(g_pause_menu_cursor, 6) << "a practice run has RETRY";
    EXPECT_EQ(shown(160, 12), "RETRY");
    EXPECT_EQ(shown(128, 12), "QUIT");
    g_simulation_active = 0;

    // QUIT's question: cross goes back to the menu without a change.
    press(0, pad_button_down);
    press(0, pad_button_circle);
    EXPECT_EQ(g_paused, PAUSE_QUESTION);
    EXPECT_EQ(g_pause_confirm_cursor, 1) << "NO preselected";
    press(0, pad_button_cross);
    EXPECT_EQ(g_paused, PAUSE_MENU);
}

// Right from wallpaper 4 shows OFF and loads nothing; right again shows "1" and loads picture
// 5301 with the first wallpaper's colours; each further right loads the next picture with its
// own colours, the neutral ramps 1 to 5 (opaque once in the wallpaper's table).
TEST_F(Pause, TheWallpaperRowWrapsThroughOffAndLoadsEachPictureWithItsColours) {
    std::vector<SpriteImage> records(5400, SpriteImage{0, 0, 0});
    for (std::size_t picture = 5301; picture <= 5305; ++picture) records[picture] = SpriteImage{0, 16, 16};
    const std::vector<std::uint8_t> pixels(256, 1);
    const SpriteImage* kept_images = g_sprite_images;
    const std::size_t kept_count = g_sprite_image_count;
    const std::uint8_t* kept_pixels = g_sprite_pixels;
    const std::size_t kept_bytes = g_sprite_pixels_bytes;
    const std::array<ArcadeColor, PALETTE_COLORS> kept_colours = g_menu_wallpapers_1;
    g_sprite_images = records.data();
    g_sprite_image_count = records.size();
    g_sprite_pixels = pixels.data();
    g_sprite_pixels_bytes = pixels.size();
    constexpr ArcadeColor marker = 0x1357;
    g_menu_wallpapers_1[0] = marker;
    // The wallpaper's table as the load leaves it, every entry with the opaque bit (entries 0, 1,
    // 30 and 31 keep their places).
    const auto colour_at = [](std::size_t entry) {
        std::uint16_t colour = 0;
        std::memcpy(&colour, g_clut_storage + CLUT_STORAGE_SPRITE + 2 * entry, sizeof colour);
        return colour;
    };
    const auto first_colour = [&] { return colour_at(0); };

    ASSERT_NO_FATAL_FAILURE(open_pause());
    press(0, pad_button_down);
    press(0, pad_button_down);
    ASSERT_EQ(g_pause_menu_cursor, 3);
    g_setting_wallpaper = 4;
    std::memset(g_clut_storage + CLUT_STORAGE_SPRITE, 0, 64);
    pc_pad_script(0, pad_button_right);
    frame();
    pc_pad_script(0, 0);
    EXPECT_EQ(g_setting_wallpaper, 5);
    EXPECT_EQ(shown(256, 132), "OFF");
    EXPECT_EQ(first_colour(), 0) << "nothing loaded";
    frame();
    pc_pad_script(0, pad_button_right);
    frame();
    pc_pad_script(0, 0);
    EXPECT_EQ(g_setting_wallpaper, 0);
    EXPECT_EQ(shown(256, 132), "1");
    EXPECT_EQ(first_colour(), marker | 0x8000) << "picture 5301 loaded with its colours";
    frame();
    press(0, pad_button_left);
    EXPECT_EQ(g_setting_wallpaper, 5) << "left from 1 wraps to OFF";
    // From OFF through wallpapers 1 to 5: each with its own table, every colour made opaque.
    const std::array<ArcadeColor, PALETTE_COLORS>* tables[] = {&g_menu_wallpapers_1, &g_menu_wallpapers_3,
                                                               &g_menu_wallpapers_5, &g_menu_wallpapers_7,
                                                               &g_menu_wallpapers_9};
    // The tables differ in the colours read back, so each load shows which table it took.
    const auto read_back = [](const std::array<ArcadeColor, PALETTE_COLORS>& t) {
        return std::array<ArcadeColor, 3>{t[1], t[30], t[31]};
    };
    for (std::size_t a = 0; a < 5; ++a)
        for (std::size_t b = a + 1; b < 5; ++b) ASSERT_NE(read_back(*tables[a]), read_back(*tables[b])) << a << ", " << b;
    for (std::uint16_t n = 0; n < 5; ++n) {
        pc_pad_script(0, pad_button_right);
        frame();
        pc_pad_script(0, 0);
        ASSERT_EQ(g_setting_wallpaper, n);
        for (const std::size_t entry : {1, 30, 31})
            EXPECT_EQ(colour_at(entry), 0x8000 | (*tables[n])[entry]) << "wallpaper " << n + 1 << ", colour " << entry;
        if (n > 0) {
            EXPECT_EQ(colour_at(0), 0x8000 | (*tables[n])[0]) << "wallpaper " << n + 1;
        }
        frame();
    }

    g_menu_wallpapers_1 = kept_colours;
    g_sprite_images = kept_images;
    g_sprite_image_count = kept_count;
    g_sprite_pixels = kept_pixels;
    g_sprite_pixels_bytes = kept_bytes;
}

// Switching VIBRATION on shakes the pad of each side in play for 20 frames at power 120, though
// the game's own vibration is held; a side out of play keeps its pad still.
TEST_F(Pause, VibrationOnShakesThePadsOfTheSidesInPlayWhileTheGamesVibrationIsHeld) {
    ASSERT_NO_FATAL_FAILURE(open_pause());
    press(0, pad_button_down);
    for (const bool p2_in_play : {false, true}) {
        SCOPED_TRACE(p2_in_play ? "both sides in play" : "player 1 alone");
        if (p2_in_play) g_player2[0] |= PLAYER_IN_PLAY;
        g_pad_vib_enabled = 0;
        g_pad_vib_state_p1 = g_pad_vib_state_p2 = 0;
        g_pad_vib_power_p1 = g_pad_vib_power_p2 = 0;
        g_pad_vib_timer_p1 = g_pad_vib_timer_p2 = 0;
        pc_pad_script(0, pad_button_left);
        frame();
        pc_pad_script(0, 0);
        EXPECT_EQ(g_pad_vib_enabled, 1);
        EXPECT_NE(g_pad_vib_state_p1, 0);
        EXPECT_EQ(g_pad_vib_power_p1, 120);
        EXPECT_GE(g_pad_vib_timer_p1, 19);
        EXPECT_LE(g_pad_vib_timer_p1, 20);
        if (p2_in_play) {
            EXPECT_NE(g_pad_vib_state_p2, 0);
            EXPECT_EQ(g_pad_vib_power_p2, 120);
            EXPECT_GE(g_pad_vib_timer_p2, 19);
            EXPECT_LE(g_pad_vib_timer_p2, 20);
        } else {
            EXPECT_EQ(g_pad_vib_state_p2, 0);
            EXPECT_EQ(g_pad_vib_power_p2, 0);
        }
        frame();
        press(0, pad_button_left);  // off again
        EXPECT_EQ(g_pad_vib_enabled, 0);
    }
    g_player2[0] &= static_cast<std::uint16_t>(~PLAYER_IN_PLAY);
}

// The screen adjust from the pause: SELECT clears the pair and a direction of the same frame
// still counts, the pair stays within -8..8, cross restores the stored offsets but keeps the
// pair, reopening starts from the stored offsets, circle stores the pair.
TEST_F(Pause, TheScreenAdjustKeepsItsPairInRangeAndStoresItOnlyWithCircle) {
    ASSERT_EQ(g_screen_mode, 3) << "the horizontal lever's first monitor mode: down moves y";
    g_display_offset_x = 3;
    g_display_offset_y = -8;
    ASSERT_NO_FATAL_FAILURE(open_pause());
    for (int i = 0; i < 4; ++i) press(0, pad_button_down);
    press(0, pad_button_circle);
    ASSERT_EQ(g_paused, PAUSE_SCREEN_ADJUST);
    EXPECT_EQ(g_menu_display_offset_x, 3);
    EXPECT_EQ(g_menu_display_offset_y, -8);
    press(0, pad_button_up);
    EXPECT_EQ(g_menu_display_offset_y, -8) << "held at -8";
    press(0, pad_button_select | pad_button_down);
    EXPECT_EQ(g_menu_display_offset_x, 0);
    EXPECT_EQ(g_menu_display_offset_y, 1);
    for (int i = 0; i < 10; ++i) press(0, pad_button_right);
    EXPECT_EQ(g_menu_display_offset_x, 8);
    press(0, pad_button_up | pad_button_down);
    EXPECT_EQ(g_menu_display_offset_y, 1) << "opposite buttons cancel";
    EXPECT_EQ(shown(216, 84), "  8,1");
    press(0, pad_button_cross);
    EXPECT_EQ(g_paused, PAUSE_MENU);
    EXPECT_EQ(g_display_offset_x, 3);
    EXPECT_EQ(g_display_offset_y, -8);
    EXPECT_EQ(g_menu_display_offset_x, 8) << "the pair keeps its values";
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_display_offset_x, 3) << "reopening starts from the stored offsets";
    press(0, pad_button_left);
    press(0, pad_button_circle);
    EXPECT_EQ(g_paused, PAUSE_MENU);
    EXPECT_EQ(g_display_offset_x, 2);
    EXPECT_EQ(g_display_offset_y, -8);
}

// The pause on SDL's software renderer, whose pixels the test reads back.
class PausePicture : public Pause {
protected:
    SoftwareCanvas canvas{768, 576, CanvasBinding::game};
};

// The screen adjust's grid lines are grey 128 (the vertical lines crossing a row of the picture).
TEST_F(PausePicture, TheScreenAdjustGridIsDrawnInGrey128) {
    ASSERT_TRUE(canvas.ready()) << SDL_GetError();
    ASSERT_NO_FATAL_FAILURE(open_pause());
    for (int i = 0; i < 4; ++i) press(0, pad_button_down);
    press(0, pad_button_circle);
    ASSERT_EQ(g_paused, PAUSE_SCREEN_ADJUST);
    frame();
    const std::vector<Rgba> row = canvas.read(0, 288, 768, 1);
    const auto grey = [&](std::uint8_t v) {
        return std::count(row.begin(), row.end(), Rgba{v, v, v, 255});
    };
    EXPECT_GE(grey(128), 20) << "ten lines or more, two pixels wide";
    EXPECT_EQ(grey(127), 0);
}

// The dimming box, alpha 96 of 128 in colour 1: a pixel of the red picture at the top left,
// (184, 80, 64) in the frame Start was pressed, keeps 32/128 of each channel and gains 96/128 of 1
// (184 - 183 x 3/4 = 46.75, 80 - 79 x 3/4 = 20.75, 64 - 63 x 3/4 = 16.75, the fractions dropped)
// in every frame of the pause. The help box, colour (1, 1, 64), over black below its text: blue
// 64 x a / 128 with a the menu alpha (4 a frame) capped at 64, so 32 from the 16th frame on.
TEST_F(PausePicture, TheDimmingAndTheHelpBoxBlendAtTheirAlphas) {
    ASSERT_TRUE(canvas.ready()) << SDL_GetError();
    const auto dimmed = [&] { return canvas.read(200, 60, 1, 1)[0]; };
    const auto help_blue = [&] { return int{canvas.read(500, 535, 1, 1)[0].b}; };
    pc_pad_script(0, pad_button_start);
    frame();
    pc_pad_script(0, 0);
    ASSERT_EQ(g_paused, PAUSE_REQUESTED);
    ASSERT_EQ(dimmed(), (Rgba{184, 80, 64, 255})) << "the picture under the pause";
    ASSERT_EQ(help_blue(), 0);
    struct Case {
        int frame, menu_alpha, blue;
    };
    const Case cases[] = {{1, 4, 2}, {2, 8, 4}, {16, 64, 32}, {17, 68, 32}, {18, 72, 32}, {32, 128, 32}};
    int at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        frames(c.frame - at);
        at = c.frame;
        ASSERT_EQ(g_menu_alpha, c.menu_alpha);
        EXPECT_EQ(help_blue(), c.blue);
        EXPECT_EQ(dimmed(), (Rgba{46, 20, 16, 255}));
    }
}

// A recording is held while paused (buffer state 3) and runs again when the pause closes; a quick
// state saved in the pause loads and brings the pause back.
TEST_F(Pause, AQuickStateSavedWhilePausedLoads) {
    g_game_mode = 0;  // an arcade game, which records (the second edition boots in game mode 2)
    g_replay_buffer_state = 1;
    ASSERT_NO_FATAL_FAILURE(open_pause());
    EXPECT_EQ(g_replay_buffer_state, 3);
    press(0, pad_button_down);
    const std::string path = folder.file("quick.state");
    constexpr std::uint64_t build = 0x0000'3000'CAFE'F00Dull;
    ASSERT_TRUE(pc_game_save(path.c_str(), 1, build)) << SDL_GetError();
    press(0, pad_button_down);
    ASSERT_EQ(g_pause_menu_cursor, 3);
    ASSERT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(g_paused, PAUSE_MENU);
    EXPECT_EQ(g_pause_menu_cursor, 2);
    EXPECT_EQ(g_replay_buffer_state, 3);
    ASSERT_NO_FATAL_FAILURE(close_pause());
    EXPECT_EQ(g_replay_buffer_state, 1);
}

// The characters of a label of n places at (x, y), one a step of 8 along y; a place without a
// glyph reads as a space (a label's space queues nothing).
std::string line_at(int x, int y, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        const std::string one = label_at(x, y + 8 * i);
        text += one.empty() ? ' ' : one[0];
    }
    return text;
}

// Every row label at its place, each of the first four rows' values 120 further along, and the
// arrows around the cursor row's value: "<" 8 before it, ">" right after its last character.
TEST_F(Pause, TheRowsTheirValuesAndTheCursorArrowsAreDrawnAtTheirPlaces) {
    g_pad_vib_enabled = 1;
    g_stage_map_enabled = 0;
    g_setting_wallpaper = 2;
    ASSERT_NO_FATAL_FAILURE(open_pause());
    frame();
    struct Row {
        int x, y;
        const char* label;
        const char* value;
    };
    const Row rows[] = {
        {352, 92, "PAUSE", nullptr},       {288, 12, "VIBRATION", "ON"},    {256, 12, "WALL PAPER", "3"},
        {224, 12, "MAP DISPLAY", "OFF"},  {192, 12, "SCREEN ADJUST", nullptr}, {160, 12, "QUIT", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        const int n = static_cast<int>(std::strlen(r.label));
        EXPECT_EQ(line_at(r.x, r.y, n), r.label);
        EXPECT_EQ(label_at(r.x, r.y + 8 * n), "");
        if (r.value != nullptr) {
            EXPECT_EQ(label_at(r.x, 132), r.value);
        }
    }
    EXPECT_EQ(line_at(320, 12, 12), "MONITOR MODE");
    EXPECT_EQ(label_at(128, 12), "") << "no seventh row outside a practice run";

    // The cursor on VIBRATION ("ON", two characters): "<" at y 124, ">" at 132 + 16.
    press(0, pad_button_down);
    ASSERT_EQ(g_pause_menu_cursor, 2);
    EXPECT_EQ(label_at(288, 124), "<ON>");
    EXPECT_EQ(label_at(256, 124), "") << "no arrows on the other rows";
    press(0, pad_button_down);
    EXPECT_EQ(label_at(256, 124), "<3>");
    press(0, pad_button_down);
    EXPECT_EQ(label_at(224, 124), "<OFF>");
    press(0, pad_button_down);
    EXPECT_EQ(label_at(192, 124), "") << "SCREEN ADJUST has no value";
    g_setting_wallpaper = 5;
    g_pad_vib_enabled = 0;
}

// MONITOR MODE: with the horizontal lever four names in turn, wrapping both ways; with the
// vertical lever two. The two vertical pictures of the horizontal lever turn the pad with them, so
// there the player's down is right and up is left. Each change reaches the setting.
TEST_F(Pause, TheMonitorModeRowCyclesItsNamesPerLeverSet) {
    std::uint8_t& lever = menu_system_option_adjust_buffer[SYSTEM_ROW_LEVER];
    std::uint8_t& variant_copy = menu_system_option_adjust_buffer[SYSTEM_ROW_MONITOR_MODE];
    const std::uint8_t kept_lever = lever;
    const std::uint8_t kept_variant = g_setting_screen_variant;
    const std::uint8_t kept_menu_variant = variant_copy;
    struct Case {
        std::uint8_t lever;
        std::uint8_t from;
        std::uint16_t button;
        std::uint8_t to;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, pad_button_right, 1, "YOKO"},      {0, 1, pad_button_right, 2, "TATE HOSEI"},
        {0, 2, pad_button_down, 3, "TATE"},       {0, 3, pad_button_down, 0, "YOKO ANTI"},
        {0, 0, pad_button_left, 3, "TATE"},       {0, 3, pad_button_up, 2, "TATE HOSEI"},
        {0, 2, pad_button_up, 1, "YOKO"},         {1, 0, pad_button_right, 1, "TATE"},
        {1, 1, pad_button_right, 0, "TATE HOSEI"}, {1, 0, pad_button_left, 1, "TATE"},
    };
    ASSERT_NO_FATAL_FAILURE(open_pause());
    ASSERT_EQ(g_pause_menu_cursor, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lever " << int{c.lever} << " from " << int{c.from} << " to " << c.name);
        lever = g_setting_screen_mode = c.lever;
        g_setting_screen_variant = variant_copy = c.from;
        frame();  // the pad turns with the picture from the next frame on
        pc_pad_script(0, c.button);
        frame();
        pc_pad_script(0, 0);
        EXPECT_EQ(g_pause_menu_cursor, 1);
        EXPECT_EQ(g_setting_screen_variant, c.to);
        EXPECT_EQ(variant_copy, c.to);
        const int n = static_cast<int>(std::strlen(c.name));
        EXPECT_EQ(line_at(320, 132, n), c.name);
        EXPECT_EQ(label_at(320, 132 + 8 * n), ">");
        frame();
    }
    lever = g_setting_screen_mode = kept_lever;
    g_setting_screen_variant = kept_variant;
    variant_copy = kept_menu_variant;
    g_display_reset_pending = 1;
}

// QUIT in an arcade game: left selects YES, right NO again; circle on YES ends the game and
// starts the attract sequence at its after-a-game step.
TEST_F(Pause, QuitWithYesEndsAnArcadeGameIntoTheAttractSequence) {
    ASSERT_NO_FATAL_FAILURE(open_pause());
    press(0, pad_button_up);
    ASSERT_EQ(g_pause_menu_cursor, 7);
    press(0, pad_button_circle);
    ASSERT_EQ(g_paused, PAUSE_QUESTION);
    press(0, pad_button_left);
    EXPECT_EQ(g_pause_confirm_cursor, 0) << "YES";
    press(0, pad_button_right);
    EXPECT_EQ(g_pause_confirm_cursor, 1) << "NO";
    // The answers' first glyph boxes as the last frame queued them (the flush empties the queue's
    // count, not its entries): the others at their places in palette 0, 20 x 16; the chosen NO in
    // palette 4, grown by 4 and moved back by 2 on both axes.
    struct Glyph {
        const char* what;
        int x, y, palette, w, h;
    };
    const Glyph glyphs[] = {
        {"YES", 18, 52, 0, 20, 16}, {"slash", 18, 102, 0, 20, 16}, {"NO", 16, 125, 4, 24, 20}};
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.what);
        const TextQueueEntry* found = nullptr;
        for (const TextQueueEntry& e : g_text_queue) {
            if (e.x == g.x && e.y == g.y && e.alpha == 128) found = &e;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->palette, g.palette);
        EXPECT_EQ(found->w, g.w);
        EXPECT_EQ(found->h, g.h);
    }
    press(0, pad_button_left);
    g_attract_step = 0;
    pc_pad_script(0, pad_button_circle);
    frame();
    pc_pad_script(0, 0);
    EXPECT_EQ(g_paused, PAUSE_OFF) << "the game's screen is torn down";
    for (int i = 0; i < 10 && g_attract_step == 0; ++i) frame();
    EXPECT_EQ(g_attract_step, 18) << "the attract task starts at its after-a-game step";
}

// While the attract sequence stands at its settings notice (step 1) or its menu (step 15), YES on
// QUIT in an arcade game does nothing: the question stays open on YES, no sound plays and the game
// goes on; at another step (16 here) the same answer ends the game.
TEST_F(Pause, QuitIsRefusedWhileTheAttractShowsTheSettingsNoticeOrTheMenu) {
    ASSERT_NO_FATAL_FAILURE(open_pause());
    press(0, pad_button_up);
    ASSERT_EQ(g_pause_menu_cursor, 7);
    press(0, pad_button_circle);
    ASSERT_EQ(g_paused, PAUSE_QUESTION);
    press(0, pad_button_left);
    ASSERT_EQ(g_pause_confirm_cursor, 0) << "YES";
    // The effects played in a frame (the driver's own per-frame tick aside).
    const auto effects_played = [](const std::vector<SoundCommand>& sent) {
        return std::count_if(sent.begin(), sent.end(),
                             [](const SoundCommand& c) { return c.code == 0x500 || c.code == 0x580; });
    };
    SoundCommandRecorder recorder;
    recorder.install();
    for (const std::uint16_t step : {1, 15}) {
        SCOPED_TRACE(step);
        g_attract_step = step;
        recorder.take();
        pc_pad_script(0, pad_button_circle);
        frame();
        pc_pad_script(0, 0);
        EXPECT_EQ(effects_played(recorder.take()), 0) << "no sound";
        EXPECT_EQ(g_paused, PAUSE_QUESTION);
        EXPECT_EQ(g_pause_confirm_cursor, 0);
        EXPECT_EQ(g_replay_file_finalized, 1) << "the game goes on";
        EXPECT_NE(g_player1[0] & PLAYER_IN_PLAY, 0);
        frame();
    }
    g_attract_step = 16;
    recorder.take();
    pc_pad_script(0, pad_button_circle);
    frame();
    pc_pad_script(0, 0);
    EXPECT_EQ(effects_played(recorder.take()), 1) << "the confirm sound";
    SoundCommandRecorder::uninstall();
    EXPECT_EQ(g_paused, PAUSE_OFF) << "the game's screen is torn down";
    for (int i = 0; i < 10 && g_attract_step == 16; ++i) frame();
    EXPECT_EQ(g_attract_step, 18);
}

#if EMBER_EDITION
// The pause keeps the edition round: it takes the round when it opens and writes it back in every
// menu frame; only ROUND SEL (row 8, beyond the cursor's reach) changes it.
TEST_F(Pause, ThePauseKeepsTheEditionRoundAndRoundSelToggles) {
    for (const std::uint8_t round : {0, 1}) {
        SCOPED_TRACE(int{round});
        ember_D_00290DC0 = round;
        g_pause_loop_choice = round == 0 ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(open_pause());
        EXPECT_EQ(g_pause_loop_choice, round);
        press(0, pad_button_down);
        frames(3);
        EXPECT_EQ(ember_D_00290DC0, round);
        ASSERT_NO_FATAL_FAILURE(close_pause());
        EXPECT_EQ(ember_D_00290DC0, round) << "pausing and resuming keeps the round";
        wait_unlocked();
    }
    ASSERT_NO_FATAL_FAILURE(open_pause());
    g_pause_menu_cursor = 7;
    press(0, pad_button_down);
    EXPECT_EQ(g_pause_menu_cursor, 1) << "the cursor never reaches row 8";
    const std::uint16_t loop = g_loop;
    g_pause_menu_cursor = 8;
    press(0, pad_button_left);
    EXPECT_EQ(g_pause_loop_choice, 0);
    EXPECT_EQ(ember_D_00290DC0, 0) << "written back in the same frame";
    press(0, pad_button_right);
    EXPECT_EQ(ember_D_00290DC0, 1);
    EXPECT_EQ(g_loop, loop) << "the game's loop is not the pause's";
    ember_D_00290DC0 = 0;
}
#endif

}  // namespace pause_test_cases
