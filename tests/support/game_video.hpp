#pragma once
// The game's side of the video seam, on a renderer that the graphics synthesiser is bound to for
// the game (a software canvas, or the probe program's window): the drawing reset as the boot
// leaves it, the screen mode and its render target, stand-in contents for every texture and
// colour table that the runtime's draws name, and opaque sprites of the bullet picture. Used by
// the runtime's video tests, the end-to-end scene probe and the frame benchmark.

#include <cstdint>
#include <vector>

#include "game/menus/settings.hpp"
#include "game/runtime/video/gfx.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_texture.hpp"

// The graphics synthesiser reset for the game on its bound renderer, and the GIF channel that the
// runtime's packets go out on.
inline void game_video_reset() {
    pc_gs_game_reset();
    g_dma_gif = sceDmaGetChan(2);
}

// The render target at its block, 512 x 256, as the boot makes it.
inline void game_render_target_init() {
    render_target_init(&g_render_target, g_gif_buf, GS_RENDER_TARGET_BLOCK, 512, 256);
}

// The reset, a narrow screen mode's display and the render target: ready for a frame's draws.
inline void game_video_start(int screen_mode) {
    game_video_reset();
    g_screen_mode = screen_mode;
    g_screen_wide = 0;
    display_reset();
    game_render_target_init();
}

// Stand-ins so that the platform's drawing (which refuses a draw from an empty image) can run a
// draw through: zero pixels, and tables whose entries all hold one opaque colour.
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

// Queues a square sprite of the bullet picture with the sprite colour table, opaque, in its own
// colours, at depth 50: game position (x, y), texels from (u, v).
inline void queue_bullet_sprite(int x, int y, int size, int u, int v) {
    QuadQueueEntry* e = quad_queue_next();
    quad_set_rect(*e, x, y, x + size, y + size, u, v, u + size, v + size);
    e->z = 50;
    e->tex = GS_BULLET_PICTURE_BLOCK;
    e->clut = GS_SPRITE_CLUT_BLOCK;
    e->mode = QUAD_MODE_PICTURE8;
    e->alpha = QUAD_OPAQUE;
    e->brightness = QUAD_OWN_COLOUR;
}
