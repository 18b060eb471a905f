// The HUD on the screen: a boot on the test disc, then the score task drawing the panels and the
// boss bar through the whole frame path (score queue, merged sprite list, the sprite renderer's
// pictures from the disc's sprite data, the graphics synthesiser on a software canvas). Pixel
// probes at the places the HUD's positions give find each side's combo gauge and the HP bar with
// the length of the boss's remaining HP.
#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/game.hpp"
#include "game/menus/settings.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace hud_screen_test_cases {

// Sprite palette 9, the HUD's: every index the test disc's pictures use is a bright colour.
ArcadeColor hud_colours[32];
std::uint16_t boss_hp[2];

// In place of the boot's type-8 task: the score task itself, with palette 9 loaded each frame.
void hud_scene_task() {
    reg_d0 = 9;
    reg_a0 = reinterpret_cast<std::uint8_t*>(hud_colours);
    sprite_palette_load();
    score_task();
}

class HudScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas_.ready()) << SDL_GetError();
        const std::string disc = folder_.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        pc_mode_stop_reset();
        pc_field_clock_install(&clock_);
        pc_field_pacing_reset();
        const auto colour = [](int r, int g, int b) { return static_cast<ArcadeColor>(0x8000 | r | g << 5 | b << 10); };
        std::fill(std::begin(hud_colours), std::end(hud_colours), colour(31, 31, 0));
        hud_colours[0] = 0;
        hud_colours[20] = colour(31, 0, 0);
        hud_colours[4] = colour(0, 0, 31);
        hud_colours[12] = colour(0, 31, 0);
        task_routine_override(8, hud_scene_task);
    }
    void TearDown() override {
        task_routine_override(8, nullptr);
        g_boss_hp = nullptr;
        g_boss_hp_unit = 0;
        g_boss_present = 0;
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
    }
    void boot() {
        testing::internal::CaptureStdout();
        game_boot_begin();
        for (int frame = 0; frame < 200 && !game_boot_frame(); ++frame) sceCdSync(0);
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
        g_screen_mode = 0;
        g_screen_wide = 0;
        display_reset();
    }
    // Whether game point (x, y) of screen mode 0 shows something other than black.
    bool lit(double x, double y) const {
        const Rgba p = canvas_.pixel(static_cast<int>((x + 1) * 768 / 448), static_cast<int>((2 * y + 2) * 576 / 448));
        return p.r + p.g + p.b > 60;
    }
    SoftwareCanvas canvas_{768, 576, CanvasBinding::game};
    TempFolder folder_;
    ManualClock clock_;
};

TEST_F(HudScreen, ThePanelsAndTheBossBarShowWhereTheirPositionsSay) {
    boot();
    // Player 1 plays with a running chain; player 2 does not play.
    scores_reset();
    score_cells_init();
    g_p1_lives = 2;
    g_p2_lives = -1;
    g_p1_combo_timer = 40;
    g_p2_combo_timer = 40;
    for (int frame = 0; frame < 2; ++frame) game_run_frame();
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    // The combo gauge: long 0x5BC0, 64 long by 16 short, at the panel's edge (player 1 short 0,
    // player 2 short 0x3400). Nothing of player 2's panel is drawn.
    EXPECT_TRUE(lit(0x5BC0 / 64 + 32, 8));
    EXPECT_FALSE(lit(0x5BC0 / 64 + 32, 30));
    EXPECT_FALSE(lit(0x5BC0 / 64 + 32, 0x3400 / 64 + 8));
    g_p2_lives = 1;
    game_run_frame();
    EXPECT_TRUE(lit(0x5BC0 / 64 + 32, 0x3400 / 64 + 8));

    // The boss bar standing with 100 whole units of HP: the HP bar 16 long from long 0x67C0,
    // from short 0x01C0 as many pixels as units. The panels' caption texts, which the text layer
    // draws over the sprites there, are cleared first, as the bar's set-up does.
    std::fill(std::begin(g_text_layer), std::end(g_text_layer), TileCell{0});
    g_boss_present = 0x1201;
    g_boss_bar_flags = 0x9F;
    arcade_long_write(boss_hp, 0, 100 * 1000 + 999);
    g_boss_hp = boss_hp;
    g_boss_hp_unit = 1000;
    game_run_frame();
    const double bar_long = 0x67C0 / 64 + 8, bar_short = 0x01C0 / 64;
    EXPECT_TRUE(lit(bar_long, bar_short + 50));
    EXPECT_TRUE(lit(bar_long, bar_short + 95));
    EXPECT_FALSE(lit(bar_long, bar_short + 110));
    EXPECT_FALSE(lit(0x5BC0 / 64 + 32, 8)) << "the panels' gauge is gone while the bar stands";
    // The boss loses HP: the bar shortens to 40 units (above the low-HP mark, so in palette 9).
    arcade_long_write(boss_hp, 0, 40 * 1000);
    game_run_frame();
    EXPECT_TRUE(lit(bar_long, bar_short + 35));
    EXPECT_FALSE(lit(bar_long, bar_short + 50));
}

}  // namespace hud_screen_test_cases
