// The stage-1 boss on the screen: the game booted from the test disc and started at the boss of
// stage 1 as the simulation game does, run on the software canvas until the fight is on. The
// boss's own colours are unknown to this program, so the test loads palette 19 with a red of its own:
// the body's picture then shows at the body's place.
#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/game.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace stage1_boss_screen_test_cases {

ArcadeColor body_colours[32];

TEST(Stage1BossScreen, TheBodyShowsAtItsPlace) {
    SoftwareCanvas canvas{768, 576, CanvasBinding::game};
    ASSERT_TRUE(canvas.ready()) << SDL_GetError();
    TempFolder folder;
    ManualClock clock;
    const std::string disc = folder.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
    pc_mode_stop_reset();
    pc_field_clock_install(&clock);
    pc_field_pacing_reset();

    testing::internal::CaptureStdout();
    bool booted = false;
    game_boot_begin();
    for (int f = 0; !booted && f < 300; ++f) {
        booted = game_boot_frame();
        sceCdSync(0);
    }
    ASSERT_TRUE(booted);
    g_screen_mode = 0;
    g_screen_wide = 0;
    display_reset();
    game_test_boss_start(0);
    bool ships = false;
    for (int f = 0; f < 1500 && boss_present_b1() != 0x17; ++f) {
        game_run_frame();
        sceCdSync(0);
        if (!ships) ships = game_test_ships_apply(0, 2, 255, 0);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
    ASSERT_EQ(boss_present_b1(), 0x17) << "the fight is on";

    for (ArcadeColor& c : body_colours) c = 0x801F;  // red
    reg_d0 = 19;
    reg_a0 = reinterpret_cast<std::uint8_t*>(body_colours);
    sprite_palette_load();
    for (int f = 0; f < 2; ++f) game_run_frame();
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();

    const EnemyEntity* body = nullptr;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT && body == nullptr; ++i) {
        const EnemySlot& slot = g_enemy_slots[i];
        if (slot.in_use != 0 && arcade_byte_read(&slot, SLOT_KIND) == 14)
            body = static_cast<const EnemyEntity*>(pc_arcade_address_decode(arcade_long_get(slot.first_entity)));
    }
    ASSERT_NE(body, nullptr);
    // The body's sprite: its pair less 0x19FF0C00, 208 pixels along the long axis (the screen's
    // x) and 96 along the short one; game point (x, y) lands on the canvas as the display of
    // screen mode 0 puts it, each line drawn twice.
    const int left = (static_cast<std::int16_t>(body->y - 0x19FF)) >> 6, top = (static_cast<std::int16_t>(body->x - 0x0C00)) >> 6;
    const auto red = [&](int x, int y) {
        const Rgba p = canvas.pixel((x + 1) * 768 / 448, (2 * y + 2) * 576 / 448);
        return p.r > 200 && p.g < 50 && p.b < 50;
    };
    int inside = 0, samples = 0;
    for (int x = left + 4; x < std::min(left + 204, 444); x += 8) {
        for (int y = top + 4; y < top + 92; y += 8) {
            ++samples;
            if (red(x, y)) ++inside;
        }
    }
    EXPECT_GT(inside, samples / 4) << "the body's picture in red at " << left << "," << top;
    int beside = 0;
    for (int y = top + 4; y < top + 92; y += 8) {
        if (left - 6 >= 0 && red(left - 6, y)) ++beside;
        if (top - 6 >= 0 && red(left + 20, top - 6)) ++beside;
    }
    EXPECT_EQ(beside, 0) << "nothing red beside it";

    pc_cdvd_unmount();
    pc_mode_stop_reset();
    pc_field_clock_install(nullptr);
    pc_field_pacing_reset();
}

}  // namespace stage1_boss_screen_test_cases
