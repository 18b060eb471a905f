#pragma once
// The video model's drawing: the graphics-memory layout, the packet buffer, the render target and
// screen modes, the tile layer draws and the flat boxes.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "game/runtime/video/palette.hpp"
// The uploads (tex_load_common, the colour tables) and the stage asset loader (stage_load_step).
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/stage_assets.hpp"
// The quad queue and the tile, splash and stage map draws; the render target, presentation and
// video modes; the wallpaper.
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/runtime/video/tile_draw.hpp"
#include "game/runtime/video/wallpaper.hpp"
// The tile-font glyph queue and the replay label.
#include "game/runtime/text/glyph_queue.hpp"

struct DmaChannel;

// Graphics memory has one fixed layout, shared by every draw of the runtime and by the arcade
// sprite renderer. Addresses are in blocks of 256 bytes (the unit of a transfer's destination and
// of a draw's texture and colour-table base); a render target's frame base is in pages of 32
// blocks. Buffer widths are in pixels.
inline constexpr std::uint32_t GS_BLOCK_BYTES = 256;
inline constexpr std::uint32_t GS_PAGE_BLOCKS = 32;
// The two display framebuffers (16-bit colour).
inline constexpr std::uint32_t GS_FRAMEBUFFER_BLOCK = 0x0000;
// The off-screen render target of the turned and narrowed screen modes, 512 x 256, 16-bit.
inline constexpr std::uint32_t GS_RENDER_TARGET_BLOCK = 0x12C0;
inline constexpr std::uint32_t GS_RENDER_TARGET_PAGE = GS_RENDER_TARGET_BLOCK / GS_PAGE_BLOCKS;
inline constexpr std::uint32_t GS_RENDER_TARGET_WIDTH = 512;
inline constexpr std::uint32_t GS_RENDER_TARGET_HEIGHT = 256;
// The wallpaper picture (8-bit, buffer width 512) at (16, 16), and its 256-entry colour table.
inline constexpr std::uint32_t GS_WALLPAPER_BLOCK = 0x16C0;
inline constexpr std::uint32_t GS_WALLPAPER_BUFFER_WIDTH = 512;
inline constexpr std::uint32_t GS_WALLPAPER_X = 16;
inline constexpr std::uint32_t GS_WALLPAPER_Y = 16;
inline constexpr std::uint32_t GS_WALLPAPER_CLUT_BLOCK = 0x18C0;
// The background tile cache (8-bit, buffer width 512): 32 x 32 tiles in a 15 x 15 grid, tile
// (i, j) at (32 i + 16, 32 j + 16).
inline constexpr std::uint32_t GS_BG_TILE_CACHE_BLOCK = 0x1A40;
inline constexpr std::uint32_t GS_BG_TILE_CACHE_BUFFER_WIDTH = 512;
inline constexpr std::uint32_t GS_BG_TILE_SIZE = 32;
inline constexpr std::uint32_t GS_BG_TILE_GRID = 15;
inline constexpr std::uint32_t GS_BG_TILE_ORIGIN = 16;
// The common tile texture "\DATA\QMRC3_02.DAT;1": 1024 x 512, 4-bit, buffer width 1024.
inline constexpr std::uint32_t GS_COMMON_TEXTURE_BLOCK = 0x1E40;
inline constexpr std::uint32_t GS_COMMON_TEXTURE_BUFFER_WIDTH = 1024;
// The shared picture area (8-bit, buffer width 512): the splash picture, the current stage's map
// picture and single sprite pictures, each uploaded right before it is drawn.
inline constexpr std::uint32_t GS_PICTURE_AREA_BLOCK = 0x2240;
inline constexpr std::uint32_t GS_PICTURE_AREA_BUFFER_WIDTH = 512;
// The bullet picture, 512 x 512 (8-bit, buffer width 512).
inline constexpr std::uint32_t GS_BULLET_PICTURE_BLOCK = 0x2640;
inline constexpr std::uint32_t GS_BULLET_PICTURE_BUFFER_WIDTH = 512;
// The explosion picture, 1024 x 512 (8-bit, buffer width 1024).
inline constexpr std::uint32_t GS_EXPLOSION_PICTURE_BLOCK = 0x2A40;
inline constexpr std::uint32_t GS_EXPLOSION_PICTURE_BUFFER_WIDTH = 1024;
// Colour tables: a 256-entry table is a 16 x 16 image of 16-bit colours, 4 blocks apart; a
// 16-entry table an 8 x 2 image, 1 block apart.
inline constexpr std::uint32_t GS_CLUT256_BLOCKS = 4;
inline constexpr std::uint32_t GS_CLUT16_BLOCKS = 1;
// Background table p (0-31) at GS_BG_CLUT_BLOCK + 4 p; sprite table p (0-31) at
// GS_SPRITE_CLUT_BLOCK + 4 p; text table p (0-15) at GS_TEXT_CLUT_BLOCK + p.
inline constexpr std::uint32_t GS_BG_CLUT_BLOCK = 0x36B0;
inline constexpr std::uint32_t GS_SPRITE_CLUT_BLOCK = 0x3730;
inline constexpr std::uint32_t GS_TEXT_CLUT_BLOCK = 0x37B0;
inline constexpr std::uint32_t GS_DEFAULT_TEXT_CLUT_BLOCK = 0x3830;  // 16 entries
inline constexpr std::uint32_t GS_DEFAULT_CLUT_BLOCK = 0x3832;       // 16 entries
inline constexpr std::uint32_t GS_WAKU_CLUT_BLOCK = 0x3834;          // "\DATA\WAKU.8;1"
inline constexpr std::uint32_t GS_SPLASH_CLUT_BLOCK = 0x3836;        // the splash buffer's picture
inline constexpr std::uint32_t GS_STAGE_MAP_CLUT_BLOCK = 0x3838;     // "\DATA\MAP2.8;1"
inline constexpr std::uint32_t GS_WHITE_CLUT_BLOCK = 0x383A;         // all white, 256 entries
// ember-mode: "\DATA\NOIZU.8;1". Its table shares block 0x383C with the upper half of the white
// table, entries 128-255, which no palette of 32 colours reaches.
inline constexpr std::uint32_t GS_NOISE_CLUT_BLOCK = 0x383C;
static_assert(GS_RENDER_TARGET_PAGE == 150 && GS_RENDER_TARGET_PAGE * GS_PAGE_BLOCKS ==
                                                  GS_RENDER_TARGET_BLOCK);
static_assert(GS_SPRITE_CLUT_BLOCK == GS_BG_CLUT_BLOCK + 32 * GS_CLUT256_BLOCKS);
static_assert(GS_TEXT_CLUT_BLOCK == GS_SPRITE_CLUT_BLOCK + 32 * GS_CLUT256_BLOCKS);

// Packets are built here, in two halves of 64 KiB used in turn.
inline constexpr std::size_t GIF_BUF_BYTES = 131072;
extern std::uint8_t g_gif_buf[GIF_BUF_BYTES];
// The GIF DMA channel, taken at start-up.
extern DmaChannel* g_dma_gif;

// The flat and shaded boxes.
#include "game/runtime/text/boxes.hpp"
