/*
 * Keeps a small fade machine and a pulsing marker level in shared globals, and turns the stage
 * progress into a picture strip with a cover and a marker box. stage_map_show and stage_map_hide
 * only set the state. stage_map_update then moves the alpha and the marker and, when the map is
 * visible, calls stage_map_draw before it puts the boxes over the strip. The strip and boxes share
 * one alpha, so they fade together.
 */
#include "game/runtime/video/stage_map.hpp"

#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/system.hpp"

std::uint8_t g_stage_map_active;
std::int32_t g_stage_map_state;
std::int32_t g_stage_map_alpha;
std::int32_t g_stage_map_marker_level;
std::int32_t g_stage_map_marker_step;
const std::int32_t g_stage_map_scale[STAGE_MAP_STAGES] = {440, 601, 851, 471, 388};

namespace {

// A full fade between 0 and 128 takes 16 updates in either direction.
constexpr std::int32_t fade_step = 8;
constexpr std::int32_t alpha_opaque = 128;
constexpr std::int32_t marker_low = 128, marker_high = 255;
// The strip: 48 x 416 texels at (384, -88) of the game picture; the cover and the marker run
// over its 32 pixels from x 392.
constexpr int strip_x = 384, strip_y = -88, strip_w = 48, strip_h = 416;
constexpr int strip_depth = 10, cover_depth = 12;
constexpr int track_x = 392, track_top = -80, track_w = 32;
// The cover is strip_end + 1 - v pixels high: 1 pixel at v = 367, none from 368 on.
constexpr int strip_end = 367;  // the last position that leaves part of the strip covered
constexpr int marker_size = 32, marker_line = 2;

// Turns round at both ends of the range: 127 calls lift the level from 128 to 255 and 127 more
// bring it back.
void marker_pulse() {
    g_stage_map_marker_level += g_stage_map_marker_step;
    if (g_stage_map_marker_step < 0) {
        if (g_stage_map_marker_level <= marker_low) {
            g_stage_map_marker_level = marker_low;
            g_stage_map_marker_step = 1;
        }
    } else if (g_stage_map_marker_level > marker_high - 1) {
        g_stage_map_marker_level = marker_high;
        g_stage_map_marker_step = -1;
    }
}

}  // namespace

void stage_map_reset() {
    g_stage_map_marker_level = marker_low;
    g_stage_map_marker_step = 1;
    g_stage_map_alpha = 0;
    g_stage_map_state = STAGE_MAP_OFF;
    g_stage_map_progress = 0;
    g_stage_map_active = 0;
}

void stage_map_show() {
    g_stage_map_marker_level = marker_low;
    g_stage_map_marker_step = 1;
    g_stage_map_progress = 0;
    g_stage_map_alpha = 0;
    g_stage_map_state = STAGE_MAP_FADING_IN;
    g_stage_map_active = 1;
}

// Starts from full alpha whatever the current value, so the fade-out lasts 16 updates even when it
// cuts a fade-in short.
void stage_map_hide() {
    g_stage_map_state = STAGE_MAP_FADING_OUT;
    g_stage_map_alpha = alpha_opaque;
    g_stage_map_active = 1;
}

void stage_map_draw() {
    // The upload fills the picture area that the quad below samples, so it has to come before the
    // flush.
    stage_map_image_upload();
    g_quad_count = 0;
    QuadQueueEntry* e = quad_queue_next();
    quad_set_rect(*e, strip_x, strip_y, strip_x + strip_w, strip_y + strip_h, 0, 0, strip_w,
                  strip_h);
    e->z = strip_depth;
    e->tex = GS_PICTURE_AREA_BLOCK;
    e->clut = GS_STAGE_MAP_CLUT_BLOCK;
    e->mode = QUAD_MODE_PICTURE8;
    e->alpha = static_cast<std::int16_t>(g_stage_map_alpha);
    e->brightness = QUAD_OWN_COLOUR;
    quad_flush();
}

void stage_map_update() {
    if (g_stage_map_active == 0) return;
    if (g_stage_map_state == STAGE_MAP_FADING_IN) {
        g_stage_map_alpha += fade_step;
        if (g_stage_map_alpha > alpha_opaque - 1) {
            g_stage_map_alpha = alpha_opaque;
            g_stage_map_state = STAGE_MAP_SHOWN;
        }
    } else if (g_stage_map_state == STAGE_MAP_FADING_OUT) {
        // Testing before subtracting makes the fade end at exactly 0. The update that gets there
        // also clears the active flag, then leaves at the alpha test below.
        if (g_stage_map_alpha - fade_step <= 0) {
            g_stage_map_alpha = 0;
            g_stage_map_state = STAGE_MAP_OFF;
            g_stage_map_active = 0;
        } else {
            g_stage_map_alpha -= fade_step;
        }
    }
    if (g_paused == 0) marker_pulse();

    const std::int32_t mode = screen_mode_in_use();
    const bool turned = mode == 2 || mode == 3;
    // The steps above run in all screen modes, so a change to a turned mode finds the fade where
    // it should be by now.
    if (!turned || g_stage_map_alpha == 0 || !g_stage_map_enabled) return;
    // Stages past the scale table have no strip.
    if (g_stage >= STAGE_MAP_STAGES) return;
    stage_map_draw();
    // For stage 0 at progress 500, v = 440 x 500 / 1000 + 2 = 222. The cover is then 146 pixels
    // high, from -80 to 66, and m = 288 - 222 = 66, so the marker begins where the cover ends. The
    // 64-bit product keeps a large progress from overflowing.
    const int v = static_cast<int>(
        static_cast<std::int64_t>(g_stage_map_scale[g_stage]) * g_stage_map_progress / 1000 + 2);
    int m = track_top;
    if (v <= strip_end) {
        gfx_draw_color_box(track_x, track_top, track_w, strip_end + 1 - v, cover_depth,
                           g_stage_map_alpha, 1, 1, 1);
        m = 288 - v;
    }
    const int red = g_stage_map_marker_level, alpha = g_stage_map_alpha;
    // This bottom line lies below the 32-pixel sides, which makes the marker box 34 pixels high.
    gfx_draw_color_box(track_x, m + marker_size, marker_size, marker_line, cover_depth, alpha, red,
                       0, 0);
    gfx_draw_color_box(track_x, m, marker_size, marker_line, cover_depth, alpha, red, 0, 0);
    gfx_draw_color_box(track_x, m, marker_line, marker_size, cover_depth, alpha, red, 0, 0);
    gfx_draw_color_box(track_x + marker_size - marker_line, m, marker_line, marker_size,
                       cover_depth, alpha, red, 0, 0);
}
