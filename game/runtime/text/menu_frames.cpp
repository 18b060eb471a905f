#include "game/runtime/text/menu_frames.hpp"

#include <initializer_list>

#include "game/runtime/text/text.hpp"

namespace {

// Tiles are placed every 16 pixels in 27-pixel boxes, so neighbours overlap.
constexpr int tile_step = 16;
constexpr int middle_rows = 12;
constexpr int last_row = (middle_rows + 1) * tile_step;  // 208

void column(int x, int top, int first, int middle, int last, int alpha) {
    text_queue_tile(x, top, first, alpha, FRAME_TILE_DEPTH);
    for (int k = 1; k <= middle_rows; ++k) {
        text_queue_tile(x, top + k * tile_step, middle, alpha, FRAME_TILE_DEPTH);
    }
    text_queue_tile(x, top + last_row, last, alpha, FRAME_TILE_DEPTH);
}

// The drawing order every panel keeps: low-X column, low-Y side, high-Y side, high-X column.
void panel(int low_x, int first_side, int sides, int top, int alpha) {
    column(low_x, top, FRAME_TILE_LOW_X_LOW_Y, FRAME_TILE_LOW_X_SIDE, FRAME_TILE_LOW_X_HIGH_Y,
           alpha);
    for (int row : {top, top + last_row}) {
        const int glyph = row == top ? FRAME_TILE_LOW_Y_SIDE : FRAME_TILE_HIGH_Y_SIDE;
        for (int k = 0; k < sides; ++k) {
            text_queue_tile(first_side + k * tile_step, row, glyph, alpha, FRAME_TILE_DEPTH);
        }
    }
    column(first_side + sides * tile_step, top, FRAME_TILE_HIGH_X_LOW_Y, FRAME_TILE_HIGH_X_SIDE,
           FRAME_TILE_HIGH_X_HIGH_Y, alpha);
}

}  // namespace

void frame_draw_left_panel(int alpha) { panel(-6, 10, 3, 0, alpha); }

void frame_draw_right_panel(int alpha) { panel(218, 234, 3, 0, alpha); }

void frame_draw_wide_left_panel(int alpha) { panel(-6, 10, 6, 0, alpha); }

void frame_draw_column(int x, int y, int alpha) {
    // One side tile each way, 6 past x; the high-X column 4 past that, not a whole step.
    column(x - 10, y, FRAME_TILE_LOW_X_LOW_Y, FRAME_TILE_LOW_X_SIDE, FRAME_TILE_LOW_X_HIGH_Y, alpha);
    text_queue_tile(x + 6, y, FRAME_TILE_LOW_Y_SIDE, alpha, FRAME_TILE_DEPTH);
    text_queue_tile(x + 6, y + last_row, FRAME_TILE_HIGH_Y_SIDE, alpha, FRAME_TILE_DEPTH);
    column(x + 10, y, FRAME_TILE_HIGH_X_LOW_Y, FRAME_TILE_HIGH_X_SIDE, FRAME_TILE_HIGH_X_HIGH_Y,
           alpha);
}
