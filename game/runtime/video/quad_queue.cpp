#include "game/runtime/video/quad_queue.hpp"

#include <algorithm>
#include <cstring>

#include "game/runtime/video/gfx.hpp"
#include "platform/gs/gs.hpp"

QuadQueueEntry g_quad_queue[QUAD_QUEUE_CAPACITY];
std::uint32_t g_quad_count;

namespace {

constexpr std::uint64_t dma_cnt = 0x10000000;
constexpr std::uint64_t dma_end = 0x70000000;
// Seven A+D loops that set the texture state of the rectangle, then one packed loop of its two
// vertices: colour, texel coordinate and position of each corner (a textured, blended sprite
// with texel coordinates).
constexpr std::uint64_t tag_state_lo = 0x1000000000008007ull, tag_state_hi = 0x0E;
constexpr std::uint64_t tag_sprite_lo = 0x60AB400000008001ull, tag_sprite_hi = 0x431431;
constexpr std::uint64_t reg_texflush = 0x3F, reg_tex0_1 = 0x06, reg_tex1_1 = 0x14,
                        reg_clamp_1 = 0x08, reg_test_1 = 0x47, reg_texa = 0x3B,
                        reg_alpha_1 = 0x42;
// Alpha test on (pass when alpha is not 0), depth test on with every depth passing.
constexpr std::uint64_t test_alpha_nonzero = 0x3000F;
// Texels with bit 15 clear get alpha 0, with it set alpha 0x80.
constexpr std::uint64_t texa_bit15 = 0x8000000000ull;
// (source - destination) x source alpha / 128 + destination.
constexpr std::uint64_t alpha_blend = 0x44;
constexpr int origin_x = 1792, origin_y = 1936;
constexpr int pixel_centre = 8;

std::uint64_t texture_register(const QuadQueueEntry& e) {
    std::uint64_t bits = 0;
    switch (e.mode) {
    case QUAD_MODE_TILES4: bits = 0x2010000680000000ull | 0x29440000; break;
    case QUAD_MODE_PICTURE8: bits = 0x2010000640000000ull | 0x25320000; break;
    case QUAD_MODE_EXPLOSION8: bits = 0x2010000640000000ull | 0x29340000; break;
    default: break;  // no other layout is ever queued
    }
    return bits | e.tex | static_cast<std::uint64_t>(e.clut) << 37;
}

std::uint64_t u16(int value) { return static_cast<std::uint64_t>(value) & 0xFFFF; }
std::uint64_t texel(int value) { return (static_cast<std::uint64_t>(value) * 16) & 0x3FFF; }

}  // namespace

std::size_t quad_build_packet(void* buffer, int first, int count) {
    auto* q = static_cast<std::uint64_t*>(buffer);
    const int n = std::max(count, 0);
    *q++ = dma_cnt + static_cast<std::uint64_t>(QUAD_QWORDS * n);
    *q++ = 0;
    for (int i = 0; i < n; ++i) {
        const QuadQueueEntry& e = g_quad_queue[first + i];
        const std::uint64_t head[16] = {
            tag_state_lo, tag_state_hi,
            0, reg_texflush,
            texture_register(e), reg_tex0_1,
            0, reg_tex1_1,
            0, reg_clamp_1,
            test_alpha_nonzero, reg_test_1,
            texa_bit15, reg_texa,
            alpha_blend, reg_alpha_1,
        };
        std::memcpy(q, head, sizeof head);
        q += 16;
        *q++ = tag_sprite_lo;
        *q++ = tag_sprite_hi;
        const std::uint64_t grey = e.brightness & 0xFF;
        const std::uint64_t alpha = static_cast<std::uint64_t>(e.alpha) & 0xFF;
        for (int corner = 0; corner < 2; ++corner) {
            *q++ = grey | grey << 32;
            *q++ = grey | alpha << 32;
            *q++ = texel(e.u[corner]) | texel(e.v[corner]) << 32;
            *q++ = 0;
            *q++ = u16((e.x[corner] + origin_x) * 16 + pixel_centre) |
                   u16((e.y[corner] + origin_y) * 16 + pixel_centre) << 32;
            *q++ = (static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.z)) & 0xFFFFFF) << 4;
        }
    }
    *q++ = dma_end;
    *q = 0;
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
