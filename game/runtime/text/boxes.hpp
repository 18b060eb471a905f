#pragma once
// Untextured boxes, sent to the graphics synthesiser at once, one packet per box, from the start
// of the packet buffer. Coordinates are pixels of the game's frame.

#include <cstddef>

// The box packet: DMA chain of 14 quadwords.
inline constexpr std::size_t BOX_PACKET_BYTES = 14 * 16;

// One flat box covering x..x + w and y..y + h at depth z in (red, green, blue, alpha); sent and
// waited for before returning. (Declared with the other drawing of the frame in gfx.hpp.)
void gfx_draw_color_box(int x, int y, int w, int h, int z, int alpha, int red, int green, int blue);
// The slanted label box: its high-X edge 4 pixels further along Y than its low-X edge, reaching
// 8 pixels past h, shaded from red 0x7F at the low-Y edge to 0x5F at the high-Y edge.
void gfx_draw_shaded_box(int x, int y, int w, int h, int z, int alpha);
