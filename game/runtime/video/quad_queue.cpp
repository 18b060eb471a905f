#include "game/runtime/video/quad_queue.hpp"

#include <algorithm>

#include "game/runtime/video/gfx.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"

QuadQueueEntry g_quad_queue[QUAD_QUEUE_CAPACITY];
std::uint32_t g_quad_count;

namespace {

// Seven A+D loops that set the texture state of the rectangle, then one packed loop of its two
// vertices: colour, texel coordinate and position of each corner (a textured, blended sprite
// with texel coordinates).
constexpr GifTag tag_state = gif_ad_tag(7, true);
constexpr std::uint64_t prim_sprite =
    gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .fst = true});
constexpr GifTag tag_sprite =
    gif_tag({.nloop = 1, .nreg = 6,
             .regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyzf2}, 2), .eop = true,
             .pre = true, .prim = prim_sprite});
// Texels with bit 15 clear get alpha 0, with it set alpha 0x80.
constexpr std::uint64_t texa_bit15 = gs_texa_value(0, false, 0x80);
constexpr int origin_x = 1792, origin_y = 1936;
constexpr int pixel_centre = 8;

// The layouts' TEX0 without the blocks: texture alpha used, modulated, a 16-bit colour table
// loaded with the draw.
constexpr std::uint64_t layout_tex0(int tbw, int psm, int tw, int th) {
    return gs_tex0_value(
        {.tbw = tbw, .psm = psm, .tw = tw, .th = th, .tcc = 1, .cpsm = gs_psm_ct16, .cld = 1});
}

// The entry's blocks are ORed in whole rather than masked to their fields' widths.
std::uint64_t texture_register(const QuadQueueEntry& e) {
    std::uint64_t bits = 0;
    switch (e.mode) {
    case QUAD_MODE_TILES4: bits = layout_tex0(16, gs_psm_t4, 10, 10); break;
    case QUAD_MODE_PICTURE8: bits = layout_tex0(8, gs_psm_t8, 9, 9); break;
    case QUAD_MODE_EXPLOSION8: bits = layout_tex0(16, gs_psm_t8, 10, 9); break;
    default: break;  // no other layout is ever queued
    }
    return bits | e.tex | static_cast<std::uint64_t>(e.clut) << gs_tex0_cbp_shift;
}

std::uint32_t depth(const QuadQueueEntry& e) { return static_cast<std::uint16_t>(e.z); }

}  // namespace

std::size_t quad_build_packet(void* buffer, int first, int count) {
    const int n = std::max(count, 0);
    GifPacket pk;
    sceGifPkInit(&pk, buffer);
    pc_gif_pk_add_quadword(&pk, dma_tag(static_cast<std::uint32_t>(QUAD_QWORDS * n), dma_id_cnt));
    for (int i = 0; i < n; ++i) {
        const QuadQueueEntry& e = g_quad_queue[first + i];
        pc_gif_pk_add_quadword(&pk, tag_state);
        sceGifPkAddGsAD(&pk, gs_texflush, 0);
        sceGifPkAddGsAD(&pk, gs_tex0_1, texture_register(e));
        sceGifPkAddGsAD(&pk, gs_tex1_1, gs_tex1_nearest);
        sceGifPkAddGsAD(&pk, gs_clamp_1, 0);
        sceGifPkAddGsAD(&pk, gs_test_1, gs_test_alpha_nonzero);
        sceGifPkAddGsAD(&pk, gs_texa, texa_bit15);
        sceGifPkAddGsAD(&pk, gs_alpha_1, gs_alpha_blend);
        pc_gif_pk_add_quadword(&pk, tag_sprite);
        for (int corner = 0; corner < 2; ++corner) {
            const int grey = e.brightness;
            pc_gif_pk_add_quadword(&pk, gif_packed_rgbaq(grey, grey, grey, e.alpha));
            pc_gif_pk_add_quadword(&pk, gif_packed_uv(e.u[corner] * 16, e.v[corner] * 16));
            const int x = (e.x[corner] + origin_x) * 16 + pixel_centre;
            const int y = (e.y[corner] + origin_y) * 16 + pixel_centre;
            pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(x, y, depth(e)));
        }
    }
    pc_gif_pk_add_quadword(&pk, dma_tag(0, dma_id_end));
    return static_cast<std::size_t>(QUAD_QWORDS * n + 1) * 16;
}

void quad_flush() {
    int first = 0;
    int half = 0;
    while (g_quad_count > 0) {
        const int k = static_cast<int>(std::min<std::uint32_t>(g_quad_count, QUAD_BATCH));
        std::uint8_t* buffer = g_gif_buf + static_cast<std::size_t>(half) * QUAD_HALF_BYTES;
        quad_build_packet(buffer, first, k);
        sceGsSyncPath(0, 0);
        pc_dma_send_chain(g_dma_gif, buffer, QUAD_HALF_BYTES);
        first += k;
        g_quad_count -= static_cast<std::uint32_t>(k);
        half = 1 - half;
    }
    if (first > 0) sceGsSyncPath(0, 0);
}

QuadQueueEntry* quad_queue_next() {
    if (g_quad_count >= QUAD_QUEUE_CAPACITY) return nullptr;
    return &g_quad_queue[g_quad_count++];
}

void quad_set_rect(QuadQueueEntry& e, int x0, int y0, int x1, int y1, int u0, int v0, int u1,
                   int v1) {
    const auto s16 = [](int value) { return static_cast<std::int16_t>(value); };
    e.x[0] = s16(x0);
    e.x[1] = s16(x1);
    e.y[0] = s16(y0);
    e.y[1] = s16(y1);
    e.u[0] = s16(u0);
    e.u[1] = s16(u1);
    e.v[0] = s16(v0);
    e.v[1] = s16(v1);
}
