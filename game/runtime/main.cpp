/*
 * Boots the game and then runs it one frame at a time. game_boot_begin resets the modules and
 * starts the attract task; game_boot_frame then moves boot_phase through the loads, call by call,
 * until it returns true. After that game_run_frame runs either the pause menu or the game's tasks.
 * The boot loads share g_cd_async_busy and g_cd_async_state, which are set up again between
 * phases. g_input_copy carries the game's input across a pause.
 */
#include "game/runtime/main.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/ivory_crown_menu.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/play/collision.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/zoom.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/frame/mode.hpp"

std::int32_t boot_phase;
InputCopy g_input_copy;

namespace {

constexpr std::int32_t phase_font = 0, phase_sprite_headers = 1, phase_sprite_pixels = 2,
                       phase_first_stage = 3, phase_notice_closing = 4, phase_booted = 5;

constexpr std::uint16_t attract_task_type = 8;
constexpr std::size_t attract_task_work_word = 4;  // slot offset of the first work-area word
constexpr std::uint16_t attract_first_step = 17;
constexpr int first_menu_wallpaper = 5301;

// Keeps the edge state of the last unpaused frame. The held words are left out, so a restore does
// not bring back old ones.
void input_copy_save() {
    g_input_copy = {g_input_p1_previous, g_input_p2_previous, g_input_p1_pressed, g_input_p2_pressed,
                   {g_arcade_input_port[0], g_arcade_input_port[1]}};
}

void input_copy_restore() {
    g_input_p1_previous = g_input_copy.p1_previous;
    g_input_p2_previous = g_input_copy.p2_previous;
    g_input_p1_pressed = g_input_copy.p1_pressed;
    g_input_p2_pressed = g_input_copy.p2_pressed;
    g_arcade_input_port[0] = g_input_copy.ports[0];
    g_arcade_input_port[1] = g_input_copy.ports[1];
}

// While the attract demo starts up, its text-layer edge rows are kept clear every frame.
void attract_edges_clear() {
#if !EMBER_EDITION
    if (g_attract_demo != 0 && g_attract_demo_step <= 3) {
        text_layer_clear_edge_top();
        text_layer_clear_edge_bottom();
    }
#endif
}

// text_palette_load takes its arguments in registers: the palette number in reg_d0 and the colours
// in reg_a0, both set anew for each call.
void load_text_palettes() {
    ArcadeColor* const palettes[] = {text_palette_0.data(), text_palette_1.data(), text_palette_2.data(),
                                     text_palette_3.data(), text_palette_4.data()};
    for (std::uint16_t i = 0; i < 5; ++i) {
        reg_set_w(reg_d0, i);
        reg_a0 = reinterpret_cast<std::uint8_t*>(palettes[i]);
        text_palette_load();
    }
}

// The next boot phase reads with a fresh request of the asynchronous reader.
void hand_over_read() {
    g_cd_async_busy = 1;
    g_cd_async_state = 0;
}

}  // namespace

// Runs once, before the first game_boot_frame: it ends by setting boot_phase to the font load and
// beginning the disc notice, which the boot frames later end.
void game_boot_begin() {
    pc_arcade_address_init();
    if constexpr (edition::ember) g_game_mode = 2;
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        ivory_crown_title_init();
        ivory_crown_menu_init();
        ivory_crown_card_init();
    }
#endif
    g_cd_async_state = 0;
    std::printf("--card   size[%d]\n", static_cast<int>(CARD_GAME_FILE_BYTES));
    std::printf("--replay size[%d]\n", static_cast<int>(CARD_REPLAY_FILE_BYTES));
    std::printf("--replay_data size[%d]\n", static_cast<int>(REPLAY_IMAGE_BYTES));
    replay_slot_infos_clear();
    std::memset(pc_replay, 0, REPLAY_IMAGE_BYTES);
    std::memset(g_replay_file_loaded, 0, REPLAY_IMAGE_BYTES);
    sim_rules_set_defaults();
    sys_start();

    pointer_tables_init();
    checked_pointers_store();
    startup_pointers_store_a();
    startup_pointers_store_b();

    sound_init();
    arcade_sprite_init();
    test_mode_init();
    settings_reset();
    display_control_init();
    hud_setup();
    frame_counters_init();
    sound_unused();
    collision_reset();
    slowdown_init();
    zoom_init();
    layers_clear_all();
    coin_init();
    input_clear();
    palettes_init();
    fades_reset();
    sprite_lists_reset();
    task_reset_all();
    game_init();
    layers_reset();
    ending_state_clear();
    players_clear();
    attract_demo_state_clear();
    scores_reset();
    rankings_set_defaults();
    display_control_bit_0_on();
    display_control_unused();

    load_text_palettes();

    reg_set_w(reg_d0, attract_task_type);
    task_start();
    // task_start leaves the new task's slot in reg_a0, so this write must come before anything
    // else changes that register.
    arcade_word_write(reg_a0, attract_task_work_word, attract_first_step);

    boot_phase = phase_font;
    g_cd_async_state = 0;
    disc_notice_begin();
}

// Runs at most one phase per call, each in its own frame, so the fifth call is the earliest that
// can return true. Once booted it returns true without beginning a frame.
bool game_boot_frame() {
    if (boot_phase == phase_booted) return true;
    sys_begin_frame();
    switch (boot_phase) {
    case phase_font:
        font_load_async();
        // Busy is set to 1 again on the way out; otherwise the next phase could take the end of
        // this read for the end of its own.
        if (!g_cd_async_busy) {
            hand_over_read();
            boot_phase = phase_sprite_headers;
        }
        break;
    case phase_sprite_headers:
        sprite_header_load_async();
        if (!g_cd_async_busy) {
            hand_over_read();
            boot_phase = phase_sprite_pixels;
        }
        break;
    case phase_sprite_pixels:
        sprite_pixels_load_async();
        if (!g_cd_async_busy) {
            hand_over_read();
            g_stage_load_state = 0;
            g_stage = 0;
            boot_phase = phase_first_stage;
        }
        break;
    case phase_first_stage:
        stage_load_step();
        // State 0 means idle as well as finished, so the test has to follow a load step; before
        // it, the phase would end with nothing loaded.
        if (g_stage_load_state == 0) {
            g_cd_async_state = 0;
            g_cd_async_busy = 1;
            disc_notice_end();
            boot_phase = phase_notice_closing;
        }
        break;
    case phase_notice_closing:
        if (g_disc_notice_kind == 0) {
            // This path returns early, so it ends the frame itself before the wallpaper is loaded.
            sys_end_frame();
            boot_phase = phase_booted;
            wallpaper_load(first_menu_wallpaper, g_menu_wallpapers_1.data());
            return true;
        }
        break;
    default:
        break;
    }
    sys_end_frame();
    return false;
}

// Paused frames skip the tasks, frame counters, fades and sprite lists and return 0; other frames
// return what replay_begin_pending gives.
int game_run_frame() {
    sys_begin_frame();
    input_update_pressed();
    if (g_paused != 0) {
        pause_update();
        // On the frame the pause ends, the input from before it comes back, so presses made in the
        // menu are not taken as the game's.
        if (g_paused == 0) input_copy_restore();
        slowdown_update();
        attract_edges_clear();
        sys_end_frame();
        return 0;
    }
    task_run_all();
    frame_counters_advance();
    fades_update();
    sprite_lists_build();
    if (g_stage_load_finished) g_game_frame_ran = 1;
    // Tested again because a task may have opened the pause in this frame; the copy then stays
    // that of an earlier frame.
    if (g_paused == 0) input_copy_save();
    slowdown_update();
    attract_edges_clear();
    sys_end_frame();
    return replay_begin_pending();
}

// Index 0 requests mode 3, 1 requests mode 2 and 3 requests mode 4; any other index, and 3 in the
// ember edition, requests mode 1.
int executable_launch(int index) {
    int mode = 1;
    switch (index) {
    case 0:
        mode = 3;
        break;
    case 1:
        mode = 2;
        break;
    case 3:
        // Only play-mode carries the Ivory Crown edition.
        if constexpr (!edition::ember) mode = 4;
        break;
    default:
        break;
    }
    game_request_mode(mode);
    return 0;
}
