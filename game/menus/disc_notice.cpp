/*
 * Runs the loading notice as a small state machine that moves on once per disc_notice_draw call.
 * Both begin functions go through start, which stores the kind and puts the step back to 0;
 * disc_notice_end jumps the step to the fade-out. The kind decides whether and where the text is
 * drawn, the step how alpha and dots change. In this code only the draw sets the kind back to 0,
 * so it must keep being called for the notice to finish.
 */
#include "game/menus/disc_notice.hpp"

#include "game/runtime/cd_io.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "platform/disc/cdvd.hpp"

std::uint8_t g_disc_notice_kind;
std::uint8_t g_disc_notice_step;
std::int16_t disc_notice_draw_state;
std::int8_t disc_notice_draw_state_2;

namespace {

constexpr std::uint8_t step_starting = 0, step_fading_in = 1, step_shown = 2, step_fading_out = 3,
                       step_ending = DISC_NOTICE_LAST_STEP;
constexpr std::int16_t alpha_step = 8, alpha_full = 128;
// Counter values 0 to 29 show no dot, 30 to 59 one, 60 to 89 two and 90 to 119 three.
constexpr std::int8_t dot_cycle_frames = 120, frames_per_dot = 30;

// The dimming box of the full-screen notice: the whole picture, under the text.
constexpr int dim_width = 450, dim_height = 224, dim_depth = 399, dim_alpha = 96;
// The text: double-width tile-font glyphs, one character every 8 pixels along y; the dots follow
// the text on its line.
constexpr int text_depth = 400, text_brightness = 128, text_extra = 0;
constexpr int full_screen_x = 32, full_screen_y = 104, stage_load_x = 96, stage_load_y = 72;
// 88 is the text's eleven characters times 8, so the first dot takes the next character place.
constexpr int first_dot_offset = 88, dot_spacing = 8;

constexpr char g_menu_now_loading_text[] = "NOW LOADING";
constexpr char g_menu_dot_text[] = ".";

void start(std::uint8_t kind) {
    g_disc_notice_step = step_starting;
    // The state is tested before it is cleared; the other order would never break off a running
    // read.
    if (g_cd_async_state != 0) sceCdBreak();
    g_cd_async_state = 0;
    g_disc_notice_kind = kind;
    g_cd_async_busy = 1;
}

void add_text(const char* text, int x, int y, int alpha) {
    // The glyph queue only reads the string.
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    glyph_queue_add(x, y, text_depth, text_extra, text_brightness, alpha, 1);
}

}  // namespace

void disc_notice_begin() { start(DISC_NOTICE_FULL_SCREEN); }

void disc_notice_begin_for_stage() { start(DISC_NOTICE_STAGE_LOAD); }

// Leaves kind and alpha alone: a fade-in stopped at alpha 64 fades out from there in eight frames.
void disc_notice_end() { g_disc_notice_step = step_fading_out; }

void disc_notice_draw() {
    // Copied because step 4 clears the global below, while that last frame still queues its text
    // at alpha 0.
    const std::uint8_t kind = g_disc_notice_kind;
    if (kind == 0) return;
    const std::uint8_t step = g_disc_notice_step;
    switch (step) {
    case step_starting:
        g_disc_notice_step = step_fading_in;
        disc_notice_draw_state_2 = 0;
        disc_notice_draw_state = alpha_step;
        break;
    case step_fading_in:
        disc_notice_draw_state = static_cast<std::int16_t>(disc_notice_draw_state + alpha_step);
        if (disc_notice_draw_state >= alpha_full) {
            disc_notice_draw_state = alpha_full;
            g_disc_notice_step = step_shown;
        }
        break;
    case step_shown:
        disc_notice_draw_state_2 = static_cast<std::int8_t>(disc_notice_draw_state_2 + 1);
        if (disc_notice_draw_state_2 >= dot_cycle_frames || disc_notice_draw_state_2 < 0) {
            disc_notice_draw_state_2 = 0;
        }
        break;
    case step_fading_out:
        disc_notice_draw_state = static_cast<std::int16_t>(disc_notice_draw_state - alpha_step);
        if (disc_notice_draw_state <= 0) {
            disc_notice_draw_state = 0;
            g_disc_notice_step = step_ending;
        }
        break;
    default:
        // Step 4, and any later step a damaged state could hold: the notice is over.
        g_disc_notice_kind = 0;
        break;
    }
    // The box has a fixed alpha and is dropped on the first fade-out frame; only the text fades.
    if (step <= step_shown && kind == DISC_NOTICE_FULL_SCREEN) {
        gfx_draw_color_box(0, 0, dim_width, dim_height, dim_depth, dim_alpha, 1, 1, 1);
    }

    // add_text passes its string through reg_a0, so the caller's value is put back at the end.
    std::uint8_t* const kept_a0 = reg_a0;
    const bool full_screen = kind == DISC_NOTICE_FULL_SCREEN;
    const int x = full_screen ? full_screen_x : stage_load_x;
    const int y = full_screen ? full_screen_y : stage_load_y;
    const int alpha = disc_notice_draw_state;
    glyph_queue_clear();
    add_text(g_menu_now_loading_text, x, y, alpha);
    for (int dot = 0; dot < 3; ++dot) {
        if (disc_notice_draw_state_2 >= frames_per_dot * (dot + 1)) {
            add_text(g_menu_dot_text, x, y + first_dot_offset + dot_spacing * dot, alpha);
        }
    }
    glyph_queue_flush();
    reg_a0 = kept_a0;
}
