/*
 * Draws flat and shaded boxes without a texture by building a GIF packet and sending it to the
 * graphics synthesiser by DMA. The two public functions work out corner positions and colours and
 * hand them to send_box, which does the rest. The packet is written from the start of the shared
 * g_gif_buf, so anything still unsent there is overwritten.
 */
#include "game/runtime/text/boxes.hpp"

#include <cstdint>

#include "game/runtime/video/gfx.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"

namespace {

struct BoxVertex {
    int x, y;
    int red, green, blue;
};

// Moves frame pixels into the GS coordinate space: x = 0 becomes (0 + 1792) * 16 + 8 = 28680.
constexpr int origin_x = 1792, origin_y = 1936;
// Half a pixel in 1/16 pixel: the vertices sit on pixel centres.
constexpr int pixel_centre = 8;

// A Gouraud-shaded, blended strip of four vertices, each given as colour and position.
constexpr std::uint64_t prim_box =
    gs_prim_value({.type = gs_prim_tristrip, .iip = true, .abe = true, .fst = true});
constexpr GifTag box_tag =
    gif_tag({.nloop = 1, .nreg = 8, .regs = gif_regs({gif_desc_rgbaq, gif_desc_xyzf2}, 4),
             .eop = true, .pre = true, .prim = prim_box});

// The corners form a triangle strip, so they must come in zigzag order: both ends of the low-X
// edge, then both ends of the high-X edge.
void send_box(const BoxVertex (&corners)[4], int z, int alpha) {
    GifPacket pk;
    sceGifPkInit(&pk, g_gif_buf);
    // The count covers the quadwords up to the end tag: 1 register tag + 2 registers + 1 box tag +
    // 4 * 2 vertex words = 12. Another register or vertex must change it, and BOX_PACKET_BYTES
    // too.
    pc_gif_pk_add_quadword(&pk, dma_tag(12, dma_id_cnt));
    pc_gif_pk_add_quadword(&pk, gif_ad_tag(2, false));
    sceGifPkAddGsAD(&pk, gs_texflush, 0);
    sceGifPkAddGsAD(&pk, gs_alpha_1, gs_alpha_blend);
    pc_gif_pk_add_quadword(&pk, box_tag);
    for (const BoxVertex& c : corners) {
        pc_gif_pk_add_quadword(&pk, gif_packed_rgbaq(c.red, c.green, c.blue, alpha));
        pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2((c.x + origin_x) * 16 + pixel_centre,
                                                     (c.y + origin_y) * 16 + pixel_centre,
                                                     static_cast<std::uint32_t>(z)));
    }
    pc_gif_pk_add_quadword(&pk, dma_tag(0, dma_id_end));
    FlushCache(0);
    pc_dma_send_chain(g_dma_gif, g_gif_buf, GIF_BUF_BYTES / 2);
    // Waiting here lets the next box reuse the buffer from its start.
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
    // With x = 100, y = 20, w = 17, h = 40 the corners are (100, 20), (100, 68), (117, 24) and
    // (117, 72).
    send_box({{x, y, top_red, 0, 0},
              {x, y + h + 8, bottom_red, 0, 0},
              {x + w, y + 4, top_red, 0, 0},
              {x + w, y + h + 12, bottom_red, 0, 0}},
             z, alpha);
}
