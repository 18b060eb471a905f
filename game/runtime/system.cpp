/*
 * Wraps each game step in a frame: sys_begin_frame takes the input and opens a drawing target, and
 * sys_end_frame stacks the layers, presents them, looks for a pause and waits for the display. The
 * fade is a small state machine in between: the start calls only leave a request in g_fade_state,
 * and fade_update_and_draw acts on it once per frame. sys_start comes before the first frame,
 * since it sets up the graphics, pads and render target that the frame calls use.
 */
#include "game/runtime/system.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/edition/white_fade.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "platform/gs/gs.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/pad/pad.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "platform/frame/vblank.hpp"

std::uint8_t g_fade_state;
// Signed, because a fade steps past both ends before it is clamped: to -8 when fading in and to
// 136 when fading out.
std::int16_t g_fade_alpha;
std::int16_t g_fade_step;
std::uint8_t g_pause_lock_timer;
std::uint16_t g_pause_player;
std::uint8_t g_slowdown_setting;
std::uint32_t g_frame_counter;
std::int32_t g_stage_map_progress;
std::uint8_t g_game_frame_ran;
std::uint32_t sys_init_state;
#if !EMBER_EDITION
std::uint8_t g_boot_scratch[BOOT_SCRATCH_BYTES];
#endif

namespace {

constexpr int gif_dma_channel = 2;
constexpr int render_target_block = 0x12C0;
constexpr int render_target_width = 512;
constexpr int render_target_height = 256;
constexpr std::uint16_t no_stage_loaded = 255;

constexpr std::uint8_t fade_idle = 0, fade_in_requested = 1, fade_out_requested = 2,
                       fade_running = 3;

constexpr std::uint8_t pause_lock_locked = 255;
constexpr std::uint8_t pause_lock_last_wait = 127;
constexpr std::uint8_t replay_playing = 2;


// Screen modes: 0 and 1 draw straight into the display, 2 and 3 into the render target that is
// then turned onto the display, 4 and 5 into the target drawn unturned.
bool screen_mode_direct() { return screen_mode_in_use() <= 1; }

// ---- Start-button pause ----

bool start_pressed(std::size_t pad) { return (g_pad_trigger[pad] & pad_button_start) != 0; }
bool player_in_play(const std::uint16_t* player) { return (player[0] & PLAYER_IN_PLAY) != 0; }

// Returns the pad whose Start pauses the game this frame, or -1.
int pausing_pad() {
    // Entry 2 is a gate for every case below: without Start there, no single pad is looked at.
    if (!start_pressed(2)) return -1;
    if (g_replay_mode == replay_playing) {
        // A taken-over replay whose players have both left goes on without a pause.
        if (!start_pressed(g_menu_pad)) return -1;
        // Compares the whole first word with 0, which is stricter than player_in_play: one other
        // bit left set in either player still allows the pause.
        if (g_replay_taken_over && g_player1[0] == 0 && g_player2[0] == 0) return -1;
        return g_menu_pad;
    }
    // Pad 0 is asked first, so it owns the pause when both players press Start in the same frame.
    // A pad whose player is not in play cannot pause.
    if (start_pressed(0) && player_in_play(g_player1)) return 0;
    if (start_pressed(1) && player_in_play(g_player2)) return 1;
    return -1;
}

void pause_check() {
    // These exits come before the lock timer, so it stands still while the game is paused, loading
    // or in the demo. A lock of 70 therefore lasts 70 frames that could have paused, and Start is
    // looked at on the 71st.
    if (g_paused != 0 || !g_replay_file_finalized || g_stage_load_state != 0 || g_attract_demo != 0)
        return;
    if (g_pause_lock_timer == pause_lock_locked) return;
    if (g_pause_lock_timer >= 1 && g_pause_lock_timer <= pause_lock_last_wait) {
        --g_pause_lock_timer;
        return;
    }
    g_pause_lock_timer = 0;
    const int pad = pausing_pad();
    if (pad < 0) return;
    sfx_confirm();
    g_paused = 1;
    g_pause_player = static_cast<std::uint16_t>(pad);
}

// ---- Slowdown fields ----

void wait_extra_fields() {
    // State 1 is used up here: this frame skips every extra field, and the slowdown counters stay
    // as they are.
    if (g_stage_jump_state == 1) {
        g_stage_jump_state = 0;
        return;
    }
    if (!g_slowdown_setting) return;
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        // The scripted demo input advances once per field, so the script keeps pace with them.
        for (int extra = g_slowdown_frame_state - 1; extra > 0; --extra) {
            if (g_attract_demo != 0) ivory_crown_demo_input();
            sceGsSyncV(0);
        }
        return;
    }
#endif
    // State 2 costs exactly one extra field and leaves the timer alone; only in other states does
    // the timer run.
    if (g_slowdown_frame_state == 2) {
        sceGsSyncV(0);
    } else if (g_slowdown_timer != 0) {
        // Counted down before the test, so the last count never waits. A timer of 4 gives 3, 2, 1
        // and 0, and the first three add a field only when g_game_frame is odd.
        --g_slowdown_timer;
        if (g_slowdown_timer != 0 && (g_game_frame & 1) != 0) sceGsSyncV(0);
    }
}

// The fade box's colour level (red, green and blue alike) and the return to the dark box that
// every fade start and reset makes; the second edition's white fade is the only other colour.
#if EMBER_EDITION
int fade_box_level() { return g_fade_white ? 255 : 1; }
void fade_box_dark() { g_fade_white = 0; }
#else
int fade_box_level() { return 1; }
void fade_box_dark() {}
#endif

void draw_fade_box() {
    const int level = fade_box_level();
    gfx_draw_color_box(0, 0, FADE_BOX_WIDTH, FADE_BOX_HEIGHT, FADE_BOX_DEPTH, g_fade_alpha, level, level, level);
}

}  // namespace

void sys_start() {
    std::puts("--start--");
    g_stage_map_progress = 0;
    pc_gs_game_reset();
    g_dma_gif = sceDmaGetChan(gif_dma_channel);
    display_reset();
    render_target_init(&g_render_target, g_gif_buf, render_target_block, render_target_width,
                       render_target_height);
    pad_init_system();
    g_pad_dma_buf = g_pad_dma_area;
    g_fade_alpha = 0;
    g_loaded_stage = no_stage_loaded;
    g_frame_counter = 0;
    sys_init_state = 0;
    g_display_reset_pending = 0;
    g_menu_exit_code = 0;
    // Together with the alpha cleared above, this matches fade_reset: no box is drawn until a fade
    // is requested.
    g_fade_state = fade_idle;
    fade_box_dark();
    disc_files_locate();
    tex_load_common();
    clut_tables_reserve();
    font_init();
    sceMcInit();
    mc_init();
}

void sys_begin_frame() {
    text_queue_clear();
    pad_update();
    input_read();
    if (g_display_reset_pending) {
        // Cleared before the calls, so a request raised while they run would be kept for the next
        // frame. The reset is done ahead of pc_gs_begin_frame, so the display does not change
        // under a picture already being drawn.
        g_display_reset_pending = 0;
        screen_setting_apply();
        display_reset();
    }
    pc_gs_begin_frame();
    // sys_end_frame reads the mode again to choose how to present. A change in between would
    // present a target that this frame did not draw into.
    if (screen_mode_direct()) {
        framebuffer_begin(g_gif_buf);
    } else {
        render_target_begin(&g_render_target, g_gif_buf);
    }
}

void sys_end_frame() {
    // The draw order is the picture's layering: each step draws over the ones before it.
    bg_layer_draw();
#if !EMBER_EDITION
    splash_image_draw();
#endif
    arcade_sprite_draw();
    text_layer_draw();
    sys_draw_replay_label();
    menu_draw();
    menu_overlay_draw();
    pause_menu_draw();
    replay_save_prompt_draw();
    result_menu_items_draw();
    mc_frame_draw();
    disc_notice_draw();
    fade_update_and_draw();

    // Modes 0 and 1 match neither branch, as their picture is already in the display buffer.
    const std::int32_t mode = screen_mode_in_use();
    if (mode == 2 || mode == 3) {
        framebuffer_begin_present(g_gif_buf);
        // Drawn before the picture is presented, so that the picture lies over it; setting 5
        // leaves the wallpaper out.
        if (g_setting_wallpaper != 5) wallpaper_draw(g_gif_buf);
        render_target_present(&g_render_target, g_gif_buf);
    } else if (mode >= 4) {
        render_target_present_wide(&g_render_target, g_gif_buf);
    }

    // The pause menu's turn to draw is already over, so a pause taken here first shows in the next
    // frame.
    pause_check();

    stage_map_update();
    text_flush_rects();
    sound_update();

    vibration_update();  // held while the attract demo runs

    // Blocks until the drawing sent so far has finished, so the field wait below starts from a
    // complete picture.
    sceGsSyncPath(0, 0);
    ++g_frame_counter;
    g_slowdown_setting = 1;
    sceGsSyncV(0);
    wait_extra_fields();

    // Cleared only after wait_extra_fields has read it, so a slowdown lasts one frame unless it is
    // set again.
    g_slowdown_frame_state = 0;
    if (g_scroll_line > g_stage_map_progress) g_stage_map_progress = g_scroll_line;
    sceGsSyncPath(0, 0);
}

void fade_reset() {
    g_fade_state = fade_idle;
    g_fade_alpha = 0;
    fade_box_dark();
}

void fade_start_in() {
    fade_box_dark();
    g_fade_state = fade_in_requested;
}

// A request made while another fade runs does not continue from the current alpha: the next update
// starts from clear, just as a fade-in starts from opaque.
void fade_start_out() {
    fade_box_dark();
    g_fade_state = fade_out_requested;
}

void fade_update_and_draw() {
    switch (g_fade_state) {
    // Nothing is drawn on this update, since the alpha is 0. The next 16 updates draw 8, 16 and so
    // on up to 128.
    case fade_out_requested:
        g_fade_state = fade_running;
        g_fade_step = FADE_SPEED;
        g_fade_alpha = 0;
        return;
    // Draws the opaque box in the same update, so the picture does not show bright for a frame
    // before the fade begins.
    case fade_in_requested:
        g_fade_state = fade_running;
        g_fade_alpha = FADE_ALPHA_OPAQUE;
        g_fade_step = -FADE_SPEED;
        draw_fade_box();
        return;
    case fade_running:
        g_fade_alpha = static_cast<std::int16_t>(g_fade_alpha + g_fade_step);
        // An alpha of exactly 0 still counts as running. The 16th step after the request reaches 0
        // and draws no box, and the 17th gives -8 and turns the state idle, one update after the
        // picture is clear.
        if (g_fade_alpha < 0) {
            g_fade_state = fade_idle;
            g_fade_alpha = 0;
            return;
        }
        // Reaching 128 does not end the fade either: the following step gives 136, which is cut
        // back to 128 and drawn, so the dark has no gap when the state turns idle.
        if (g_fade_alpha > FADE_ALPHA_OPAQUE) {
            g_fade_state = fade_idle;
            g_fade_alpha = FADE_ALPHA_OPAQUE;
            draw_fade_box();
            return;
        }
        break;
    default:
        // A finished fade-out stays dark until fade_reset or a fade-in.
        break;
    }
    if (g_fade_alpha != 0) draw_fade_box();
}

void sys_draw_replay_label() {
    // The first edition's attract demo plays a replay without the label.
    if (!g_game_frame_ran || !g_bomb_panel_seen || (!edition::ember && g_attract_demo != 0) ||
        g_replay_buffer_state != 1 || g_replay_mode != replay_playing) {
        return;
    }
    constexpr std::uint16_t doll_absent = 255;
    const bool p1_absent = arcade_word_read(pc_replay, REPLAY_HEADER_P1_DOLL) == doll_absent;
    const bool taken_over = g_replay_taken_over != 0;
    // OVERRIDE sits 8 lines above the place of REPLAY, and a replay with player 1 in it puts both
    // 112 lines lower: 144 and 136 instead of 32 and 24.
    const int y = taken_over ? (p1_absent ? 24 : 136) : (p1_absent ? 32 : 144);
    label_draw(&g_render_target, 2, y, taken_over ? "OVERRIDE" : "REPLAY");
}

#if !EMBER_EDITION
void boot_scratch_clear() { std::memset(g_boot_scratch, 0, sizeof g_boot_scratch); }
#endif
