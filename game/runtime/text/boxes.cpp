#include "game/runtime/text/boxes.hpp"

#include <cstdint>
#include <cstring>

#include "game/runtime/video/gfx.hpp"
#include "platform/gs/gs.hpp"

namespace {

struct BoxVertex {
    int x, y;
    int red, green, blue;
};

constexpr int origin_x = 1792, origin_y = 1936;
// Half a pixel in 1/16 pixel: the vertices sit on pixel centres.
constexpr int pixel_centre = 8;

void send_box(const BoxVertex (&corners)[4], int z, int alpha) {
    auto* q = reinterpret_cast<std::uint64_t*>(g_gif_buf);
    const std::uint64_t head[10] = {
        0x1000000C, 0,                           // DMA tag: continue, 12 quadwords
        0x1000000000000002ull, 0xE,              // GIF tag: 2 A+D loops
        0, 0x3F,                                 // TEXFLUSH
        0x44, 0x42,                              // ALPHA_1: (Cs - Cd) x As + Cd
        0x80A6400000008001ull, 0x41414141ull,    // GIF tag: Gouraud triangle strip, 4 vertices
    };
    std::memcpy(q, head, sizeof head);
    q += 10;
    const auto byte = [](int value) { return static_cast<std::uint64_t>(value & 0xFF); };
    const auto word = [](int value) { return static_cast<std::uint64_t>(value & 0xFFFF); };
    for (const BoxVertex& c : corners) {
        q[0] = byte(c.red) | byte(c.green) << 32;
        q[1] = byte(c.blue) | byte(alpha) << 32;
        q[2] = word((c.x + origin_x) * 16 + pixel_centre) |
               word((c.y + origin_y) * 16 + pixel_centre) << 32;
        q[3] = (static_cast<std::uint64_t>(z) & 0xFFFFFF) << 4;
        q += 4;
    }
    q[0] = 0x70000000;  // DMA tag: end
    q[1] = 0;
    FlushCache(0);
    pc_dma_send_chain(g_dma_gif, g_gif_buf, GIF_BUF_BYTES / 2);
    sceGsSyncPath(0, 0);
}

}  // namespace

void gfx_draw_color_box(int x, int y, int w, int h, int z, int alpha, int red, int green, int blue) {
    send_box({{x, y, red, green, blue},
              {x, y + h, red, green, blue},
              {x + w, y, red, green, blue},
              {x + w, y + h, red, green, blue}},
             z, alpha);
}

void gfx_draw_shaded_box(int x, int y, int w, int h, int z, int alpha) {
    constexpr int top_red = 0x7F, bottom_red = 0x5F;
    send_box({{x, y, top_red, 0, 0},
              {x, y + h + 8, bottom_red, 0, 0},
              {x + w, y + 4, top_red, 0, 0},
              {x + w, y + h + 12, bottom_red, 0, 0}},
             z, alpha);
}
