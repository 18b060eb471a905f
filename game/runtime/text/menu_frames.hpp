#pragma once
// Menu frames built of the font's eight frame tiles, queued on the text queue and drawn by the
// caller's next text_flush (after what was queued before them, under what is queued after).

// The frame tiles (glyph numbers), by their place in a frame in the game's frame coordinates.
inline constexpr int FRAME_TILE_HIGH_X_LOW_Y = 8836;   // corner
inline constexpr int FRAME_TILE_HIGH_X_SIDE = 8837;
inline constexpr int FRAME_TILE_HIGH_X_HIGH_Y = 8838;  // corner
inline constexpr int FRAME_TILE_LOW_Y_SIDE = 8839;
inline constexpr int FRAME_TILE_HIGH_Y_SIDE = 8840;
inline constexpr int FRAME_TILE_LOW_X_LOW_Y = 8841;    // corner
inline constexpr int FRAME_TILE_LOW_X_SIDE = 8842;
inline constexpr int FRAME_TILE_LOW_X_HIGH_Y = 8843;   // corner
inline constexpr int FRAME_TILE_DEPTH = 300;

// The fixed panels: 34, 34 and 40 tiles. A full text queue cuts a panel off where it fills.
void frame_draw_left_panel(int alpha);
void frame_draw_right_panel(int alpha);
void frame_draw_wide_left_panel(int alpha);
// A narrow frame of 30 tiles, starting at x - 10 and y.
void frame_draw_column(int x, int y, int alpha);
