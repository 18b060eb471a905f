/*
 * Zeroes one area of display memory at a time through a shared array template, and can load the
 * default text colours afterwards so that text printed next has a palette.
 */
#include "game/frontend/screen_clears.hpp"

#include <cstring>
#include <iterator>

#include "game/runtime/registers.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"

namespace {

// Taking the array by reference keeps its full size, so sizeof and std::end cover the whole area;
// a pointer parameter would lose both.
template <class T, std::size_t N>
void zero(T (&area)[N]) {
    std::memset(area, 0, sizeof area);
    reg_a0 = reinterpret_cast<std::uint8_t*>(std::end(area));
    reg_set_w(reg_d0, 0xFFFF);
}

}  // namespace

void text_layer_clear() { zero(g_text_layer); }

void text_and_bg_layers_clear() {
    zero(g_text_layer);
    zero(g_bg_layer);
}

void text_palette_clear() { zero(g_text_palette); }
void bg_palette_clear() { zero(g_bg_palette); }
void sprite_palette_clear() { zero(g_sprite_palette); }

void bg_scroll_reset() {
    g_bg_scroll_y = 0;
    g_bg_scroll_x = 0;
}

void scroll_state_reset() { bg_scroll_reset(); }

void scroll_shadow_reset() {}
void screen_clear_unused() {}

void text_palette_0_load(ArcadeColor* colours) {
    reg_set_w(reg_d0, 0);
    reg_a0 = reinterpret_cast<std::uint8_t*>(colours);
    text_palette_load();
}

void text_layer_default_palette() {
    text_layer_clear();
    text_palette_0_load(g_default_text_palette.data());
}
