#pragma once
// The end-to-end scene: a test disc's common texture, font and stage-1 background tiles, a
// text-layer string, a few sprites, Shift-JIS menu text in a frame panel and the replay label,
// drawn by the runtime's draws through the platform's graphics synthesiser and presented in a
// screen mode. Shared by the scene probe (which draws it) and the scene test (which computes
// where each element must land).

#include <cstdint>

namespace scene {

// Colours of the scene's palettes, as 5-bit channels.
struct Rgb5 {
    int r, g, b;
};
// Background palette 2: tile pixels 0-15 blue, 16-31 green.
inline constexpr int bg_palette = 2;
inline constexpr Rgb5 bg_low{0, 0, 31}, bg_high{0, 31, 0};
// Every text table: indices 0-14 white, 15 transparent.
inline constexpr Rgb5 text_colour{31, 31, 31};
// Sprite palette 0: index 7 red.
inline constexpr Rgb5 sprite_colour{31, 0, 0};
inline constexpr int sprite_index = 7;

// The background: tile code 2 of stage 1 in every visible cell of rows 0-8, except column 0 of
// rows 4-8, which is left empty (the label's box lies there over black).
inline constexpr int bg_code = 2;
inline constexpr int bg_stage_file = 1;  // "\SPRITE\ST1BG..."
// Text-layer string, from layer column 2, row 20.
inline constexpr char text_string[] = "HELLO";
inline constexpr int text_column = 2, text_row = 20;
// Three 32 x 32 sprites of the bullet picture, top-left corners in game coordinates.
inline constexpr int sprite_count = 3;
inline constexpr int sprite_x[sprite_count] = {300, 340, 380};
inline constexpr int sprite_y[sprite_count] = {40, 100, 160};
inline constexpr int sprite_size = 32;
// The menu text (two kanji) at this box position, 26 x 26 glyphs, with the left frame panel.
inline constexpr char menu_text[] = "\x88\x9f\x89\x7e";
inline constexpr int menu_x = 40, menu_y = 60;
// The label: "REPLAY" with its box at (2, 128), 17 x 64.
inline constexpr int label_x = 2, label_y = 144;

// Draws one frame of the scene in the current screen mode and leaves it in the renderer's window,
// not yet presented. False when the drawing failed.
bool draw_frame(int screen_mode);
// Loads the disc's assets and sets the palettes and layers. False when something failed.
bool prepare(const char* disc_path);

}  // namespace scene
