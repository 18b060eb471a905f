#include "game/play/slowdown.hpp"

#include "game/frontend/coins.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"

std::uint8_t g_slowdown_frame_state;
std::uint8_t g_slowdown_timer;
std::uint16_t g_slowdown_forced_frames;
std::uint16_t g_slowdown_loop2_allowed;
#if !EMBER_EDITION
std::int16_t g_boss_shake_x, g_boss_shake_y;
#endif

void slowdown_init() {
    g_slowdown_frame_state = 0;
    g_slowdown_timer = 0;
}

void slowdown_reset() { g_slowdown_timer = 0; }

#if !EMBER_EDITION
void ivory_crown_shake_start() {}
#endif

void slowdown_update() {
    coin_update();
    coin_inputs_update();
    palette_banks_flush();
    layer_a_apply_scroll();
    deferred_text_flush();
    score_cells_flush();
    display_control_pulse_bit_3();
}
