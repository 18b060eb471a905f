#pragma once
// Stand-in contents for every texture and colour table that the runtime's draws name, so that
// the platform's drawing (which refuses a draw from an empty image) can run a draw through:
// zero pixels, and tables whose entries all hold one opaque colour.

#include <cstdint>
#include <vector>

#include "game/runtime/video/gfx.hpp"
#include "platform/gs/gs_texture.hpp"

inline void upload_video_textures(std::uint16_t colour = 0x801F) {
    const std::vector<std::uint8_t> zeros(1024 * 512, 0);
    gfx_image_upload(GS_COMMON_TEXTURE_BLOCK, 16, gs_psm_t4, 0, 0, 1024, 512, zeros.data());
    gfx_image_upload(GS_BG_TILE_CACHE_BLOCK, 8, gs_psm_t8, 0, 0, 512, 512, zeros.data());
    gfx_image_upload(GS_PICTURE_AREA_BLOCK, 8, gs_psm_t8, 0, 0, 512, 512, zeros.data());
    gfx_image_upload(GS_WALLPAPER_BLOCK, 8, gs_psm_t8, 0, 0, 512, 256, zeros.data());
    gfx_image_upload(GS_BULLET_PICTURE_BLOCK, 8, gs_psm_t8, 0, 0, 512, 512, zeros.data());
    const std::vector<std::uint16_t> table(256, colour);
    for (std::uint32_t p = 0; p < 16; ++p) {
        gfx_image_upload(GS_TEXT_CLUT_BLOCK + p, 1, gs_psm_ct16, 0, 0, 8, 2, table.data());
    }
    gfx_image_upload(GS_DEFAULT_TEXT_CLUT_BLOCK, 1, gs_psm_ct16, 0, 0, 8, 2, table.data());
    for (std::uint32_t p = 0; p < 64; ++p) {
        gfx_image_upload(GS_BG_CLUT_BLOCK + 4 * p, 1, gs_psm_ct16, 0, 0, 16, 16, table.data());
    }
    for (std::uint32_t block : {GS_SPLASH_CLUT_BLOCK, GS_STAGE_MAP_CLUT_BLOCK, GS_WALLPAPER_CLUT_BLOCK}) {
        gfx_image_upload(block, 1, gs_psm_ct16, 0, 0, 16, 16, table.data());
    }
}
