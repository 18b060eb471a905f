/*
 * Moves pictures and colour tables from main memory into graphics memory, with gfx_image_upload as
 * the one path to the hardware. Callers set a destination cursor first, g_tex_upload_tbp for
 * textures or g_clut_upload_cbp for colour tables, and then call the upload that reads it. Picture
 * files are read whole into their own buffers; their colour tables go up at load time, while the
 * pictures wait there until a draw needs the shared picture area.
 */
#include "game/runtime/video/gfx_upload.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/palette.hpp"
#include "platform/gs/gs.hpp"

// Buffer widths count units of 64 pixels, so 16 means 1024 pixels and 8 means 512.
const TexUploadRow g_tex_upload_table[TEX_UPLOAD_ROWS] = {
    {0, 16, 0, 0, 256, 128},
    {1, 16, 0, 0, 256, 192},
    {0, 16, 0, 0, 1024, 512},
    {1, 8, 0, 0, 256, 192},
    {1, 8, 0, 0, 512, 256},
    {1, 8, 0, 0, 48, 416},
};
GsLoadImage g_gs_load_image;
std::uint32_t g_tex_upload_tbp;
// Destination block of the next colour table; clut_upload moves it on, so consecutive calls fill
// consecutive tables unless it is set again.
std::uint32_t g_clut_upload_cbp;
alignas(16) std::uint8_t g_clut_storage[CLUT_STORAGE_BYTES];
alignas(16) std::uint8_t g_load_buf[LOAD_BUF_BYTES];
alignas(16) std::uint8_t g_splash_file_buf[SPLASH_FILE_BUF_BYTES];
alignas(16) std::uint8_t g_stage_map_file_buf[STAGE_MAP_FILE_BUF_BYTES];
#if EMBER_EDITION
alignas(16) std::uint8_t g_noise_file_buf[NOISE_FILE_BUF_BYTES];
#endif

namespace {

constexpr int strip_source_bytes = 131072;
constexpr int strip_width = 1024;
constexpr int common_texture_data_file = 10;
// The second edition reads the speech scene's picture where play-mode reads the splash picture.
constexpr std::size_t splash_data_file = edition::ember ? 14 : 12;
constexpr std::size_t stage_map_data_file = 13;
#if EMBER_EDITION
constexpr std::size_t noise_data_file = 15;
#endif
constexpr std::uint32_t clut16_width = 8, clut16_height = 2, clut256_side = 16;
constexpr std::uint16_t alpha_bit = 0x8000;

// Sends picture (row-major at the row's format) with the row's placement; 1024-pixel rows go in
// strips so that no transfer is larger than one strip.
void upload_with_row(const TexUploadRow& row, std::uint32_t block, const std::uint8_t* picture) {
    std::uint32_t psm;
    int strip_rows;
    if (row.format == 0) {
        psm = gs_psm_t4;
        strip_rows = strip_source_bytes * 2 / strip_width;
    } else if (row.format == 1) {
        psm = gs_psm_t8;
        strip_rows = strip_source_bytes / strip_width;
    } else {
        return;
    }
    const auto buffer_width = static_cast<std::uint32_t>(row.buffer_width);
    if (row.width != strip_width) {
        gfx_image_upload(block, buffer_width, psm, row.x, row.y, row.width, row.height, picture);
        return;
    }
    for (int first = 0, k = 0; first < row.height; first += strip_rows, ++k) {
        const int rows = row.height - first < strip_rows ? row.height - first : strip_rows;
        gfx_image_upload(block, buffer_width, psm, row.x, row.y + first, row.width, rows,
                         picture + static_cast<std::size_t>(k) * strip_source_bytes);
    }
}

// With opaque set and a count of 32, entries 0-30 gain bit 15 and entry 31 is stored as it came.
// The caller must leave 2 x count bytes of room after at.
void store_colors(std::size_t at, const ArcadeColor* colors, std::size_t count, bool opaque) {
    for (std::size_t i = 0; i < count; ++i) {
        // The last entry keeps its stored alpha bit: a stored 0 stays transparent.
        const bool last = i + 1 == count;
        const ArcadeColor c = opaque && !last ? static_cast<ArcadeColor>(colors[i] | alpha_bit) : colors[i];
        std::memcpy(g_clut_storage + at + 2 * i, &c, sizeof c);
    }
}

}  // namespace

void gfx_image_upload(std::uint32_t block, std::uint32_t buffer_width, std::uint32_t psm, int x, int y,
                      int w, int h, const void* pixels) {
    sceGsSetDefLoadImage(&g_gs_load_image, static_cast<short>(block), static_cast<short>(buffer_width),
                         static_cast<short>(psm), static_cast<short>(x), static_cast<short>(y),
                         static_cast<short>(w), static_cast<short>(h));
    // Writes the data cache back, so that the DMA transfer reads the pixels the CPU has just
    // stored; it has to come before the load starts.
    FlushCache(0);
    sceGsExecLoadImage(&g_gs_load_image, pixels);
    // Waits for the transfer to end, which lets callers reuse both the pixel buffer and
    // g_gs_load_image straight away.
    sceGsSyncPath(0, 0);
}

void tex_upload(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= TEX_UPLOAD_ROWS) return;
    upload_with_row(g_tex_upload_table[row], g_tex_upload_tbp, g_load_buf);
}

// Kind 0 sends 16-entry tables and kind 1 sends 256-entry ones. Source tables sit CLUT_SLOT_BYTES
// apart for both kinds, while the destination advances by 1 or 4 blocks. A bad kind or count
// returns with the cursor unmoved.
void clut_upload(const void* tables, int kind, int count) {
    if ((kind != 0 && kind != 1) || count < 1) return;
    const auto* source = static_cast<const std::uint8_t*>(tables);
    for (int i = 0; i < count; ++i) {
        if (kind == 0) {
            gfx_image_upload(g_clut_upload_cbp, 1, gs_psm_ct16, 0, 0, clut16_width, clut16_height, source);
            g_clut_upload_cbp += GS_CLUT16_BLOCKS;
        } else {
            gfx_image_upload(g_clut_upload_cbp, 1, gs_psm_ct16, 0, 0, clut256_side, clut256_side, source);
            g_clut_upload_cbp += GS_CLUT256_BLOCKS;
        }
        source += CLUT_SLOT_BYTES;
    }
}

void clut_tables_reserve() {
    // Sized for a 256-entry table, 512 bytes; the 16-entry uploads read just its first 32.
    static const std::uint8_t zeros[clut256_side * clut256_side * 2] = {};
    for (std::uint32_t p = 0; p < PALETTE_COUNT; ++p) {
        gfx_image_upload(GS_BG_CLUT_BLOCK + GS_CLUT256_BLOCKS * p, 1, gs_psm_ct16, 0, 0, clut256_side, clut256_side, zeros);
        gfx_image_upload(GS_SPRITE_CLUT_BLOCK + GS_CLUT256_BLOCKS * p, 1, gs_psm_ct16, 0, 0, clut256_side, clut256_side,
                         zeros);
    }
    for (std::uint32_t p = 0; p < TEXT_PALETTE_COUNT; ++p) {
        gfx_image_upload(GS_TEXT_CLUT_BLOCK + GS_CLUT16_BLOCKS * p, 1, gs_psm_ct16, 0, 0, clut16_width, clut16_height,
                         zeros);
    }
}

void tex_load_common() {
    g_tex_upload_tbp = GS_COMMON_TEXTURE_BLOCK;
    const DiscFileEntry& file = g_data_files[common_texture_data_file];
    // A nonzero result skips the upload, so a picture that was not read in full is never sent from
    // g_load_buf.
    if (cd_read_sync(g_load_buf, LOAD_BUF_BYTES, file.size, file.sector) != 0) return;
    tex_upload(TEX_UPLOAD_ROW_COMMON);
    std::puts("tex load end");
}

namespace {
// One picture file read whole into buffer, then its colour table uploaded to block; false when
// the run stopped.
bool picture_file_load(std::uint8_t* buffer, std::size_t capacity, std::size_t data_file, std::uint32_t block) {
    const DiscFileEntry& file = g_data_files[data_file];
    if (cd_read_sync(buffer, capacity, file.size, file.sector) != 0) return false;
    g_clut_upload_cbp = block;
    clut_upload(buffer, 1, 1);
    return true;
}
static_assert(PICTURE_FILE_TABLE_BYTES == clut256_side * clut256_side * 2, "the table is one 16 x 16 upload");
}  // namespace

void picture_files_load() {
    // A failed read ends the whole sequence, and the files after it are not read.
    if (!picture_file_load(g_splash_file_buf, sizeof g_splash_file_buf, splash_data_file, GS_SPLASH_CLUT_BLOCK)) {
        return;
    }
    if (!picture_file_load(g_stage_map_file_buf, sizeof g_stage_map_file_buf, stage_map_data_file,
                           GS_STAGE_MAP_CLUT_BLOCK)) {
        return;
    }
#if EMBER_EDITION
    // This table shares block 0x383C with the white table sent by clut_upload_defaults, so the
    // noise colours survive only if this upload comes after that one.
    picture_file_load(g_noise_file_buf, sizeof g_noise_file_buf, noise_data_file, GS_NOISE_CLUT_BLOCK);
#endif
}

void splash_image_upload() {
    g_tex_upload_tbp = GS_PICTURE_AREA_BLOCK;
    upload_with_row(g_tex_upload_table[TEX_UPLOAD_ROW_SPLASH], g_tex_upload_tbp,
                    g_splash_file_buf + PICTURE_FILE_TABLE_BYTES);
}

// Writes the same area as splash_image_upload, so whichever ran last is the picture a draw will
// find.
void stage_map_image_upload() {
    g_tex_upload_tbp = GS_PICTURE_AREA_BLOCK;
    const std::size_t at = PICTURE_FILE_TABLE_BYTES + STAGE_MAP_PICTURE_BYTES * std::size_t{g_stage};
    // A stage whose picture would run past the buffer uploads nothing and leaves the area's
    // earlier contents in place.
    if (at + STAGE_MAP_PICTURE_BYTES > STAGE_MAP_FILE_BUF_BYTES) return;
    upload_with_row(g_tex_upload_table[TEX_UPLOAD_ROW_STAGE_MAP], g_tex_upload_tbp,
                    g_stage_map_file_buf + at);
}

// All three tables are built in the same piece of g_clut_storage. That works because each upload
// has finished before the next store_colors overwrites it, so every store must stay paired with
// the upload that follows.
void clut_upload_defaults() {
    // Stored without the opaque flag, so this palette keeps the alpha bits it came with, unlike
    // the two below.
    store_colors(CLUT_STORAGE_TEXT, g_default_palette.data(), 16, false);
    g_clut_upload_cbp = GS_DEFAULT_CLUT_BLOCK;
    clut_upload(g_clut_storage + CLUT_STORAGE_TEXT, 0, 1);

    store_colors(CLUT_STORAGE_TEXT, g_default_text_palette.data(), 16, true);
    g_clut_upload_cbp = GS_DEFAULT_TEXT_CLUT_BLOCK;
    clut_upload(g_clut_storage + CLUT_STORAGE_TEXT, 0, 1);

    store_colors(CLUT_STORAGE_TEXT, palette_white, 32, true);
    g_clut_upload_cbp = GS_WHITE_CLUT_BLOCK;
    clut_upload(g_clut_storage + CLUT_STORAGE_TEXT, 1, 1);
    g_clut_upload_cbp = GS_WHITE_CLUT_BLOCK + GS_CLUT256_BLOCKS;
}
