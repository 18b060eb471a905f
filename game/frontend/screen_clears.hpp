#pragma once
// The clears that a front-end screen makes when it takes the display over (the attract sequence,
// the menus, the ending, game over, the game screen teardown, the test screens). Each zeroes one
// area of the video model. None marks a palette bank for upload: the colours on screen change
// only when a palette is next loaded.
//
// The loops leave reg_a0 past the area they cleared and reg_d0's low word at 0xFFFF; the scroll
// resets touch no register. The whole-display clear (layers_clear_all), the background layer's
// (bg_layer_clear), the sprite list's (arcade_sprites_clear) and the palettes' (palettes_clear)
// are the video model's own.

#include "game/runtime/video/palette.hpp"

// g_text_layer zeroed.
void text_layer_clear();
// Both tile layers zeroed. out: reg_a0 = past g_bg_layer.
void text_and_bg_layers_clear();
// One graphics-side palette copy zeroed: text, background, sprite.
void text_palette_clear();
void bg_palette_clear();
void sprite_palette_clear();
// The background scroll, long and short axis, to 0.
void bg_scroll_reset();
void scroll_state_reset();
// Clear nothing that is read or shown.
void scroll_shadow_reset();
void screen_clear_unused();

// Unlike the clears above, these load a palette and mark the text bank for upload.
// Text palette 0 loaded from `colours`. out: reg_d0.w = 0, reg_a0 = colours.
void text_palette_0_load(ArcadeColor* colours);
// The text layer cleared and text palette 0 loaded from the default text colours.
// out: reg_d0.w = 0, reg_a0 = g_default_text_palette.
void text_layer_default_palette();
