/*
 * Shows one picture through a four-step sequence: splash_begin arms it, then splash_update, called
 * once a frame, moves on as g_fade_state returns to 0 and the hold runs out.
 */
#include "game/frontend/splash.hpp"

#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/gfx_upload.hpp"

std::uint8_t g_splash_visible;
std::uint16_t g_splash_step;
std::uint16_t g_splash_timer;

namespace {
constexpr std::uint16_t step_fading_in = 0, step_shown = 1, step_fading_out = 2, step_done = 3;
}  // namespace

void splash_begin() {
    g_splash_timer = SPLASH_FRAMES;
    g_splash_step = step_fading_in;
    splash_image_upload();
    fade_reset();
    fade_start_in();
}

void splash_update() {
    switch (g_splash_step) {
    case step_fading_in:
        g_splash_visible = 1;
        if (g_fade_state == 0) g_splash_step = step_shown;
        cond_flag = 1;
        return;
    case step_shown:
        // The frame that ends the fade-in does not count, so a timer of 240 requests the fade-out
        // on the 240th call in this step.
        if (--g_splash_timer == 0) {
            fade_start_out();
            g_splash_step = step_fading_out;
        }
        cond_flag = 1;
        return;
    case step_fading_out:
        if (g_fade_state != 0) {
            cond_flag = 1;
            return;
        }
        g_splash_step = step_done;
        break;
    default:
        break;
    }
    fade_reset();
    g_splash_visible = 0;
    cond_flag = 0;
}
