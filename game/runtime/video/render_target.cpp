/*
 * Builds and sends the packets that point drawing at an off-screen 16-bit target or at this
 * frame's display buffer, and that lay the finished target over the display. display_reset must
 * run first, because the framebuffer and present functions read the width, margin and frame
 * registers it sets. On a turned screen framebuffer_begin_present prepares the state that
 * render_target_present relies on, while render_target_present_wide sets its own. Register
 * settings outlast the packet that made them, so the order of these calls decides where later
 * drawing lands.
 */
#include "game/runtime/video/render_target.hpp"

#include "game/menus/settings.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/system.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"

RenderTarget g_render_target;
const VideoMode g_video_modes[VIDEO_MODE_ROWS] = {
    {0, 1, 448, 224}, {0, 1, 448, 224}, {1, 0, 384, 448},
    {1, 0, 384, 448}, {0, 1, 448, 224}, {0, 1, 448, 224},
    {0, 1, 640, 224}, {0, 1, 640, 224}, {1, 0, 512, 448},
    {1, 0, 512, 448}, {0, 1, 640, 224}, {0, 1, 640, 224},
};
std::int32_t g_screen_width;
// Columns to the left of the picture: 0 on a 448-wide display, 96 on a 640-wide one, 80 on the
// turned 384-wide one.
std::int32_t g_screen_margin;
std::uint64_t g_gs_dbuff[2];

namespace {

constexpr int game_width = 448, game_height = 224;
// Depth buffer at block 0 with depth writes masked.
constexpr std::uint64_t zbuf_masked = gs_zbuf_value(0, 0, true);
// A sprite with texel coordinates (untextured: a clear), and a textured, unblended fan.
constexpr std::uint64_t prim_clear = gs_prim_value({.type = gs_prim_sprite, .fst = true});
constexpr std::uint64_t prim_fan =
    gs_prim_value({.type = gs_prim_trifan, .tme = true, .fst = true});
constexpr std::uint64_t colour_clear_transparent = gs_rgbaq_value(0, 0, 0, 0, 1.0f);
constexpr std::uint64_t colour_clear_opaque = gs_rgbaq_value(0, 0, 0, 0x80, 1.0f);
// Modulation treats 0x80 as one, so the texture's colours pass unchanged.
constexpr std::uint64_t colour_own = gs_rgbaq_value(0x80, 0x80, 0x80, 0x80, 1.0f);
// Register lists of one loop: primitive, colour and two positions (a clear) / primitive, colour
// and four texel coordinate and position pairs (a fan).
constexpr GifTag tag_clear =
    gif_tag({.nloop = 1, .flg = gif_flg_reglist, .nreg = 4,
             .regs = gif_regs({gif_desc_prim, gif_desc_rgbaq, gif_desc_xyz2, gif_desc_xyz2}),
             .eop = true});
// Ten 64-bit values fill five quadwords, so the packet stays aligned for the next tag. The first
// two descriptors take four bits each, hence the shift by 8.
constexpr GifTag tag_fan =
    gif_tag({.nloop = 1, .flg = gif_flg_reglist, .nreg = 10,
             .regs = gif_regs({gif_desc_prim, gif_desc_rgbaq}) |
                     gif_regs({gif_desc_uv, gif_desc_xyz2}, 4) << 8,
             .eop = true});

// A display buffer in the display's 16-bit colour; the render target's format word says the same.
std::uint64_t frame_register(std::uint32_t page, std::uint32_t width) {
    // The register counts the width in units of 64 pixels, rounded up here: 448 gives 7 and 640
    // gives 10.
    return gs_frame_value(page, (width + 63) / 64, gs_psm_ct16);
}
// The target as a texture: 16-bit, its size exponents, texture alpha used, modulated.
std::uint64_t target_texture(const RenderTarget& t) {
    // The buffer width is rounded down here but up in frame_register, so a target's width must be
    // a multiple of 64 for drawing and reading to agree.
    return gs_tex0_value({.tbp0 = t.frame_base, .tbw = static_cast<int>(t.width / 64),
                          .psm = gs_psm_ct16, .tw = t.width_exp, .th = t.height_exp, .tcc = 1});
}

// Finds the smallest exponent, at least 1, whose power of two holds the size: 448 gives 9 and 224
// gives 8.
std::uint16_t size_exponent(std::uint32_t size) {
    std::uint16_t e = 1;
    while ((std::uint32_t{1} << e) < size) ++e;
    return e;
}

// The display buffer drawn in this frame.
std::uint64_t frame_display_buffer() { return g_gs_dbuff[(g_frame_counter & 1) == 0 ? 1 : 0]; }

// Packets are written with the console's packet writer and sent as one DMA send.
struct Packet {
    GifPacket pk;
    explicit Packet(void* buffer) {
        sceGifPkInit(&pk, buffer);
        sceGifPkReset(&pk);
    }
    // The count must equal the number of ad calls that follow, or the graphics synthesiser takes
    // the next data for the wrong thing.
    void ad_tag(int registers) {
        pc_gif_pk_add_quadword(&pk, gif_ad_tag(static_cast<std::uint64_t>(registers), true));
    }
    void ad(std::uint32_t address, std::uint64_t value) { sceGifPkAddGsAD(&pk, address, value); }
    void words(std::uint64_t a, std::uint64_t b) {
        sceGifPkAddGsData(&pk, a);
        sceGifPkAddGsData(&pk, b);
    }
    // Waits for the transfer and the drawing to end, so the caller may reuse the buffer on return.
    void send() {
        sceGifPkTerminate(&pk);
        sceDmaSendN(g_dma_gif, pk.buffer_start, sceGifPkSize(&pk));
        sceGsSyncPath(0, 0);
    }
};

// The target's frame, offset (its centre at 2048), scissor, tests and depth buffer.
void select_target(Packet& p, const RenderTarget& t, bool with_filter) {
    const auto w = static_cast<int>(t.width), h = static_cast<int>(t.height);
    p.ad_tag(with_filter ? 6 : 5);
    // The base counts blocks and the frame register counts pages of 32 blocks, so the base must be
    // a multiple of 32.
    p.ad(gs_frame_1, frame_register(t.frame_base / 32u, t.width));
    // Offsets are in sixteenths of a pixel. A 512 x 256 target starts at 1792, 1920, so the quad
    // queue's row 0, at 1936 and a half, falls 16 and a half rows down.
    p.ad(gs_xyoffset_1, gs_xyoffset_value((2048 - w / 2) * 16, (2048 - h / 2) * 16));
    // Scissor limits are inclusive, hence the minus one.
    p.ad(gs_scissor_1, gs_scissor_value(0, w - 1, 0, h - 1));
    p.ad(gs_test_1, gs_test_alpha_nonzero);
    p.ad(gs_zbuf_1, zbuf_masked);
    if (with_filter) p.ad(gs_tex1_1, gs_tex1_nearest);
}

// A clear sprite over width x height from the current offset's origin.
void clear_sprite(Packet& p, int origin_x, int origin_y, int width, int height,
                  std::uint64_t colour) {
    pc_gif_pk_add_quadword(&p.pk, tag_clear);
    p.words(prim_clear, colour);
    // The origin must equal the offset in force, already in sixteenths, for the sprite to start at
    // pixel 0, 0.
    p.words(gs_xyz2_value(origin_x, origin_y),
            gs_xyz2_value(origin_x + width * 16, origin_y + height * 16));
}

}  // namespace

// Only appends, so the caller must send the packet. The corners must go round the outline, since
// the fan draws triangles 0-1-2 and 0-2-3. Their coordinates are in sixteenths.
void render_fan_append(GifPacket* packet, const std::array<FanCorner, 4>& corners) {
    pc_gif_pk_add_quadword(packet, tag_fan);
    sceGifPkAddGsData(packet, prim_fan);
    sceGifPkAddGsData(packet, colour_own);
    for (const FanCorner& c : corners) {
        sceGifPkAddGsData(packet, gs_uv_value(c.u, c.v));
        sceGifPkAddGsData(packet, gs_xyz2_value(c.x, c.y));
    }
}

// Settings outside the table fall back to row 0, a 448 x 224 display. Mode 2 with wide 0 picks row
// 2, 384 x 448.
std::size_t video_mode_row(std::int32_t screen_mode, std::uint8_t wide) {
    if (!screen_settings_in_table(screen_mode, wide)) return 0;
    return static_cast<std::size_t>(screen_mode) + VIDEO_MODES_PER_SHAPE * wide;
}

void render_target_init(RenderTarget* target, void* buffer, int frame_block, int width,
                        int height) {
    // The fields must be filled before select_target, which reads them back.
    target->frame_base = static_cast<std::uint16_t>(frame_block);
    target->pixel_format = static_cast<std::uint16_t>(gs_psm_ct16);
    target->width = static_cast<std::uint32_t>(width);
    target->height = static_cast<std::uint32_t>(height);
    target->width_exp = size_exponent(target->width);
    target->height_exp = size_exponent(target->height);
    pc_gs_game_target(static_cast<std::uint32_t>(frame_block), width, height);
    Packet p(buffer);
    select_target(p, *target, false);
    clear_sprite(p, (2048 - width / 2) * 16, (2048 - height / 2) * 16, width, height,
                 colour_clear_transparent);
    p.send();
}

void render_target_begin(const RenderTarget* target, void* buffer) {
    const auto w = static_cast<int>(target->width), h = static_cast<int>(target->height);
    Packet p(buffer);
    select_target(p, *target, true);
    clear_sprite(p, (2048 - w / 2) * 16, (2048 - h / 2) * 16, w, h, colour_clear_opaque);
    p.send();
}

void framebuffer_begin(void* buffer) {
    Packet p(buffer);
    p.ad_tag(3);
    p.ad(gs_frame_1, frame_display_buffer());
    // Game column 0 is drawn at 1792, so taking the margin off the offset moves it right by that
    // much: with a margin of 96 the offset is 1696. Nothing is cleared here, and the tests and
    // depth setting stay as they were.
    p.ad(gs_xyoffset_1, gs_xyoffset_value((1792 - g_screen_margin) * 16, 1936 * 16));
    p.ad(gs_scissor_1, gs_scissor_value(g_screen_margin + 1, g_screen_margin + game_width - 1, 1,
                               game_height - 1));
    p.send();
}

void framebuffer_begin_present(void* buffer) {
    const int w = g_screen_width;
    // 1824 is 2048 - 224, which centres the 448 rows of a turned screen.
    const int origin_x = (2048 - w / 2) * 16, origin_y = 1824 * 16;
    Packet p(buffer);
    p.ad_tag(6);
    p.ad(gs_frame_1, frame_display_buffer());
    p.ad(gs_xyoffset_1, gs_xyoffset_value(origin_x, origin_y));
    p.ad(gs_scissor_1, gs_scissor_value(0, w - 1, 0, 2 * game_height - 1));
    p.ad(gs_tex1_1, screen_mode_in_use() == 2 ? gs_tex1_nearest : gs_tex1_bilinear);
    // With the alpha test off, the clear and the target's picture are written whatever their
    // alpha.
    p.ad(gs_test_1, gs_test_alpha_off);
    // The target has just been drawn, so texels cached from its earlier contents must be dropped
    // before it is read.
    p.ad(gs_texflush, 0);
    clear_sprite(p, origin_x, origin_y, w, 2 * game_height, colour_clear_opaque);
    p.send();
}

// Sets only the scissor and the texture; the frame, offset, filter and tests must come from
// framebuffer_begin_present.
void render_target_present(const RenderTarget* target, void* buffer) {
    const int origin_x = (2048 - g_screen_width / 2) * 16, origin_y = 1824 * 16;
    const int left = origin_x + g_screen_margin * 16 + 8;
    const int right = left + game_height * 16;
    const int bottom = origin_y + 2 * game_height * 16;
    Packet p(buffer);
    p.ad_tag(2);
    p.ad(gs_scissor_1, gs_scissor_value(0, g_screen_width - 1, 0, 2 * game_height - 2));
    p.ad(gs_tex0_1, target_texture(*target));
    // Turns the picture a quarter: the game's x runs from the bottom of the screen to the top and
    // its y from left to right. The 448 x 224 texels cover 224 x 448 pixels, one to one.
    render_fan_append(&p.pk, {{{448 * 16, 17 * 16, left, origin_y},
                               {448 * 16, 241 * 16, right, origin_y},
                               {0, 241 * 16, right, bottom},
                               {0, 17 * 16, left, bottom}}});
    p.send();
}

// Draws the picture upright. Its 448 texels across are squeezed into 416 pixels, 16 in from each
// side, while the 224 rows keep their size; with a margin of 96 it spans columns 112 to 528.
void render_target_present_wide(const RenderTarget* target, void* buffer) {
    const int origin_x = (2048 - g_screen_width / 2) * 16, origin_y = 1936 * 16;
    const int left = origin_x + (g_screen_margin + 16) * 16 + 8;
    const int right = origin_x + (g_screen_margin + 432) * 16 + 8;
    const int top = origin_y + 8, bottom = origin_y + game_height * 16 + 8;
    Packet p(buffer);
    p.ad_tag(7);
    p.ad(gs_tex1_1, screen_mode_in_use() == 4 ? gs_tex1_nearest : gs_tex1_bilinear);
    p.ad(gs_test_1, gs_test_alpha_off);
    p.ad(gs_texflush, 0);
    p.ad(gs_frame_1, frame_display_buffer());
    p.ad(gs_xyoffset_1, gs_xyoffset_value(origin_x, origin_y));
    p.ad(gs_scissor_1, gs_scissor_value(1, g_screen_margin + game_width - 1, 1, game_height - 1));
    p.ad(gs_tex0_1, target_texture(*target));
    render_fan_append(&p.pk, {{{449 * 16, 17 * 16, right, top},
                               {449 * 16, 241 * 16, right, bottom},
                               {1 * 16, 241 * 16, left, bottom},
                               {1 * 16, 17 * 16, left, top}}});
    p.send();
}

void display_reset() {
    const VideoMode& row = g_video_modes[video_mode_row(g_screen_mode, g_screen_wide)];
    const auto width = static_cast<std::uint32_t>(row.width);
    const auto height = static_cast<std::uint32_t>(row.height);
    g_screen_width = row.width;
    // A turned picture is 224 pixels across instead of 448, so a 512-wide turned display has a
    // margin of 144.
    g_screen_margin = (row.width - (row.turned ? game_height : game_width)) / 2;
    // First page of the second display buffer, after the first: 7 x 7 = 49 for 448 x 224, and 6 x
    // 14 = 84 for 384 x 448.
    const std::uint32_t second_page = ((width + 63) / 64) * ((height + 31) / 32);
    g_gs_dbuff[0] = frame_register(0, width);
    g_gs_dbuff[1] = frame_register(second_page, width);
    pc_gs_game_display(row.width, row.height, screen_wide_in_use() != 0);
    // Comes last because the step depends on the new g_screen_width.
    display_set_offset(g_display_offset_x, g_display_offset_y);
}

void display_set_offset(int x, int y) {
    // A step is 8 pixels on the displays that show the picture 1:1 across, 2 on the others.
    const int step = g_screen_width == 448 || g_screen_width == 640 ? 8 : 2;
    // The product must fit a signed byte: x from -16 to 15 with step 8, or -64 to 63 with step 2.
    // Values beyond that wrap round.
    const auto dx = static_cast<std::int8_t>(x * step);
    const auto dy = static_cast<std::int8_t>(y);
    pc_gs_game_offset(g_screen_width, dx, dy);
}

// The rectangle is in pixels of the current frame buffer, unaffected by the drawing offset, and
// holds until another packet sets the scissor.
void scissor_set(void* buffer, int x, int y, int width, int height) {
    Packet p(buffer);
    p.ad_tag(1);
    p.ad(gs_scissor_1, gs_scissor_value(x, x + width - 1, y, y + height - 1));
    p.send();
}
