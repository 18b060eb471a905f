#pragma once
// Uploads into graphics memory: pictures through the upload table, colour tables through the
// staging area, the fixed default tables, and the picture files that stay in memory (the splash
// and the stage maps). Every upload is one image transfer, finished when the call returns, so an
// area can be reused for another picture between two draws. Block numbers: gfx.hpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "game/runtime/video/palette.hpp"
#include "platform/gs/gs_texture.hpp"

// One row of the upload table: six 32-bit signed integers.
struct TexUploadRow {
    std::int32_t format;        // 0 = 4-bit indexed, 1 = 8-bit indexed
    std::int32_t buffer_width;  // in units of 64 pixels
    std::int32_t x, y;
    std::int32_t width, height;  // pixels
};
static_assert(sizeof(TexUploadRow) == 24 && std::is_trivially_copyable_v<TexUploadRow>);
inline constexpr std::size_t TEX_UPLOAD_ROWS = 6;
// Row 2 is the common tile texture, 4 the splash picture, 5 a stage map picture; 0, 1 and 3 are
// not used.
extern const TexUploadRow g_tex_upload_table[TEX_UPLOAD_ROWS];
inline constexpr int TEX_UPLOAD_ROW_COMMON = 2;
inline constexpr int TEX_UPLOAD_ROW_SPLASH = 4;
inline constexpr int TEX_UPLOAD_ROW_STAGE_MAP = 5;

// The one transfer descriptor that every upload of the runtime fills and sends.
extern GsLoadImage g_gs_load_image;
// Destination block of the next tex_upload; each caller sets it first.
extern std::uint32_t g_tex_upload_tbp;
// Destination block of the next colour table; clut_upload advances it after each table.
extern std::uint32_t g_clut_upload_cbp;

// Colour tables are built here before their upload, 128 bytes per table: bytes 0-4095 the 32
// background tables, 4096-8191 the 32 sprite tables, 8192-10239 the 16 text tables. A 256-entry
// table uploaded from a 128-byte slot takes entries 32-255 from the bytes that follow.
inline constexpr std::size_t CLUT_STORAGE_BYTES = 10240;
inline constexpr std::size_t CLUT_SLOT_BYTES = 128;
inline constexpr std::size_t CLUT_STORAGE_SPRITE = 4096;
inline constexpr std::size_t CLUT_STORAGE_TEXT = 8192;
alignas(16) extern std::uint8_t g_clut_storage[CLUT_STORAGE_BYTES];

// The common tile texture is read here for its upload (1024 x 512 at 4 bits, 262144 bytes).
inline constexpr std::size_t LOAD_BUF_BYTES = 307200;
alignas(16) extern std::uint8_t g_load_buf[LOAD_BUF_BYTES];

// Indexed picture files (".8"): a 512-byte table of 256 colours, then the 8-bit pixels row by row
// (a 4-bit picture's pixels begin 128 bytes in).
inline constexpr std::size_t PICTURE_FILE_TABLE_BYTES = 512;
inline constexpr std::size_t PICTURE_FILE_TABLE_BYTES_4BIT = 128;
// The 512 x 256 splash picture, kept whole: "\DATA\ZOLTE.8;1" in play-mode; in ember-mode
// "\DATA\KEL.8;1", the speech scene's picture, which no frame end draws.
inline constexpr std::size_t SPLASH_FILE_BUF_BYTES = 133120;
alignas(16) extern std::uint8_t g_splash_file_buf[SPLASH_FILE_BUF_BYTES];
#if EMBER_EDITION
// "\DATA\NOIZU.8;1", the noise picture that the speech scene draws over the splash buffer's:
// a table, then 512 x 256 pixels, kept whole.
inline constexpr std::size_t NOISE_FILE_BUF_BYTES = SPLASH_FILE_BUF_BYTES;
alignas(16) extern std::uint8_t g_noise_file_buf[NOISE_FILE_BUF_BYTES];
#endif
// "\DATA\MAP2.8;1": one table, then one 48 x 416 picture per stage.
inline constexpr std::size_t STAGE_MAP_FILE_BUF_BYTES = 131072;
inline constexpr std::size_t STAGE_MAP_PICTURE_BYTES = 48 * 416;
alignas(16) extern std::uint8_t g_stage_map_file_buf[STAGE_MAP_FILE_BUF_BYTES];

// Fixed colour tables: the default 16-colour table, the default text table (both of the
// program's neutral colours), the all-white and the all-black 32-colour palettes.
extern std::array<ArcadeColor, 16> g_default_palette;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> g_default_text_palette;
extern ArcadeColor palette_white[32];
extern ArcadeColor palette_black[32];

// One image transfer of w x h pixels in format psm (gs_psm_*) to (x, y) of the image at block,
// buffer_width x 64 pixels wide, then a wait for the drawing path. Failures are the platform's
// sticky drawing error, reported at the end of the frame.
void gfx_image_upload(std::uint32_t block, std::uint32_t buffer_width, std::uint32_t psm, int x, int y,
                      int w, int h, const void* pixels);

// Uploads g_load_buf to block g_tex_upload_tbp with the format, buffer width, position and size
// of upload table row row; any other format uploads nothing. A row 1024 pixels wide goes in
// strips of 131072 source bytes (256 rows at 4 bits, 128 at 8 bits).
void tex_upload(int row);
// Uploads count colour tables from tables (128 bytes apart), each to block g_clut_upload_cbp:
// kind 0 as 8 x 2 (16 entries, then the block + 1), kind 1 as 16 x 16 (256 entries, + 4). Any
// other kind, or a count below 1, uploads nothing.
void clut_upload(const void* tables, int kind, int count);
// Boot: reads "\DATA\QMRC3_02.DAT;1" into g_load_buf, uploads it to block 0x1E40 with row 2 and
// prints "tex load end".
void tex_load_common();
// Boot: puts a transparent (all-zero) table at every background, sprite and text colour-table
// block before the palettes first fill them, so that graphics memory holds every table that a
// draw can name from the boot on and a quick state can be held to that. Touches no game state.
void clut_tables_reserve();
// Boot, from arcade_sprite_init: reads the pictures that stay in memory whole, each with a
// blocking read, and uploads each one's colour table (its first 512 bytes, one 16 x 16 table)
// right after it: the splash buffer's picture (data file 12, in ember-mode 14) to 0x3836, the
// stage maps (data file 13) to 0x3838, and in ember-mode the noise picture (data file 15) to
// 0x383C. A file larger than its buffer stops the run with a message naming it; nothing after it
// is read.
void picture_files_load();
// The splash picture of g_splash_file_buf to the shared picture area (row 4).
void splash_image_upload();
// The current stage's map picture of g_stage_map_file_buf to the shared picture area (row 5);
// nothing for a stage past the file's pictures.
void stage_map_image_upload();
// The fixed tables of blocks 0x3832, 0x3830 and 0x383A, built at byte 8192 of the staging area;
// leaves g_clut_upload_cbp at 0x383E.
void clut_upload_defaults();
