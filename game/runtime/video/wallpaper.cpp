/*
 * Fetches a sprite picture, uploads it with a reordered colour table, and later draws it as two
 * turned bands. wallpaper_load has wallpaper_pixels check and, if needed, unpack the picture
 * before anything is sent, so a refused image leaves the previous picture and colours in place.
 * wallpaper_draw relies on that upload and only builds a packet from the fixed vertex table,
 * shifted to the centre of the drawing space.
 */
#include "game/runtime/video/wallpaper.hpp"

#include <array>
#include <cstring>

#include "game/menus/settings.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/render_target.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"

const SpriteImage* g_sprite_images;
std::size_t g_sprite_image_count;
const std::uint8_t* g_sprite_pixels;
std::size_t g_sprite_pixels_bytes;

namespace {

// Converts whole pixels and texels to sixteenths: px(80, 0, 463, 96) becomes 1280, 0, 7408, 1536.
constexpr WallpaperVertex px(int x, int y, int u, int v) { return {x * 16, y * 16, u * 16, v * 16}; }

// The picture (8-bit, buffer width 512, 512 x 256) with its 16-bit colour table at 0x18C0,
// loaded with the draw; texture alpha used, modulated.
constexpr std::uint64_t wallpaper_texture =
    gs_tex0_value({.tbp0 = static_cast<int>(GS_WALLPAPER_BLOCK),
                   .tbw = static_cast<int>(GS_WALLPAPER_BUFFER_WIDTH / 64), .psm = gs_psm_t8,
                   .tw = 9, .th = 8, .tcc = 1, .cbp = static_cast<int>(GS_WALLPAPER_CLUT_BLOCK),
                   .cpsm = gs_psm_ct16, .cld = 1});
// Bit 15 is the alpha bit of a 16-bit GS colour. It matters here because the texture's alpha is
// used.
constexpr std::uint16_t colour_opaque_bit = 0x8000;

// Position of palette entry i in a 256-entry table: entries 8-15 and 16-23 change places.
std::size_t table_position(std::size_t i) {
    // The GS reads a 256-entry table stored in this swapped order, so entry 8 goes to position 16
    // and entry 16 to position 8.
    if (i >= 8 && i < 16) return i + 8;
    if (i >= 16 && i < 24) return i - 8;
    return i;
}

// The picture's pixels, checked against the sprite data; nullptr when refused.
const std::uint8_t* wallpaper_pixels(int image, int& w, int& h) {
    // The order of the checks matters: the index is tested before the record is read, and the
    // offset before it is subtracted, so available cannot wrap round. An unpacked result lives in
    // the shared g_image_unpack_buf and lasts only until the next unpack, such as one by
    // bg_tile_unpack.
    if (!g_sprite_images || !g_sprite_pixels || image < 0 ||
        static_cast<std::size_t>(image) >= g_sprite_image_count) {
        return nullptr;
    }
    const SpriteImage& record = g_sprite_images[image];
    w = record.width;
    h = record.height;
    if (w <= 0 || h <= 0 || w > WALLPAPER_MAX_WIDTH || h > WALLPAPER_MAX_HEIGHT) return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (pixels > IMAGE_UNPACK_BUF_BYTES) return nullptr;
    if (record.offset >= g_sprite_pixels_bytes) return nullptr;
    const std::uint8_t* source = g_sprite_pixels + record.offset;
    const std::size_t available = g_sprite_pixels_bytes - record.offset;
    if (!packed_image_is_packed(source, available)) return pixels <= available ? source : nullptr;
    // Unpacking stops once w x h / 4 words are out.
    const PackedImageResult result = packed_image_unpack(source, available, g_image_unpack_buf,
                                                         IMAGE_UNPACK_BUF_BYTES, pixels / 4 * 4);
    return result == PackedImageResult::ok ? g_image_unpack_buf : nullptr;
}

}  // namespace

// In each band u falls from 463 to 16 down the screen while v grows across it, which turns the
// picture a quarter. Both shapes leave 224 pixels free between the bands: 80 to 304 and 144 to
// 368.
const WallpaperVertex g_wallpaper_vertices[2][2][4] = {
    {{px(0, 0, 463, 16), px(80, 0, 463, 96), px(80, 448, 16, 96), px(0, 448, 16, 16)},
     {px(304, 0, 463, 160), px(384, 0, 463, 240), px(384, 448, 16, 240), px(304, 448, 16, 160)}},
    {{px(0, 0, 463, 16), px(144, 0, 463, 160), px(144, 448, 16, 160), px(0, 448, 16, 16)},
     {px(368, 0, 463, 96), px(512, 0, 463, 240), px(512, 448, 16, 240), px(368, 448, 16, 96)}},
};

void wallpaper_load(int image, const ArcadeColor* palette) {
    int w = 0, h = 0;
    const std::uint8_t* pixels = wallpaper_pixels(image, w, h);
    if (!pixels) return;
    gfx_image_upload(GS_WALLPAPER_BLOCK, GS_WALLPAPER_BUFFER_WIDTH / 64, gs_psm_t8,
                     static_cast<int>(GS_WALLPAPER_X), static_cast<int>(GS_WALLPAPER_Y), w, h,
                     pixels);
    std::uint8_t* table = g_clut_storage + CLUT_STORAGE_SPRITE;
    // The palette must hold at least 32 entries.
    for (std::size_t i = 0; i < 32; ++i) {
        const auto colour = static_cast<std::uint16_t>(palette[i] | colour_opaque_bit);
        std::memcpy(table + 2 * table_position(i), &colour, sizeof colour);
    }
    // The target block is passed through this global, so it has to be set before clut_upload runs.
    g_clut_upload_cbp = GS_WALLPAPER_CLUT_BLOCK;
    clut_upload(table, 1, 1);
}

void wallpaper_draw(void* buffer) {
    // Centres the display on 2048 in sixteenths, plus half a pixel in x. A width of 384 gives
    // (2048 - 192) x 16 + 8 = 29704.
    const int origin_x = (2048 - g_screen_width / 2) * 16 + 8, origin_y = 1824 * 16;
    const std::size_t shape = screen_wide_in_use() != 0 ? 1 : 0;
    GifPacket pk;
    sceGifPkInit(&pk, buffer);
    sceGifPkReset(&pk);
    pc_gif_pk_add_quadword(&pk, gif_ad_tag(1, true));
    sceGifPkAddGsAD(&pk, gs_tex0_1, wallpaper_texture);
    for (const auto& band : g_wallpaper_vertices[shape]) {
        std::array<FanCorner, 4> corners{};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const WallpaperVertex& c = band[i];
            corners[i] = FanCorner{c.u, c.v, c.x + origin_x, c.y + origin_y};
        }
        render_fan_append(&pk, corners);
    }
    sceGifPkTerminate(&pk);
    sceDmaSendN(g_dma_gif, pk.buffer_start, sceGifPkSize(&pk));
    // Waits for the transfer to finish, so the caller may reuse the buffer after the return.
    sceGsSyncPath(0, 0);
}
