// Gallery boot: the three disc files, the archive's table of contents, the work area, the item
// tables and the texture set-up; the loading mode; and the release of it all.
#include "gallery/gallery_local.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include <SDL3/SDL.h>

#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "platform/host/byte_io.hpp"
#include "platform/sound/sfx.hpp"

namespace gallery {

// Brings the gallery up and takes it down again. gallery_boot checks the three disc files and the
// archive's offset table before it allocates anything, then fills the item tables and uploads the
// font textures. After that, repeated calls of gallery_state_loading move three archive entries
// from disc into graphics or main memory, a small step at a time. Progress between calls lives in
// the work area behind g_gallery, so the loading functions need a successful boot first.
// gallery_end_frames stops disc activity before the memory goes.
GalleryWork* g_gallery;
std::uint32_t g_frame_count;
std::uint8_t g_image_unlock_flags[256];
std::uint8_t g_image_viewed_flags[256];
std::uint8_t* g_vram_load_buf;
std::uint8_t* g_font_glyph_buf;
std::uint32_t g_archive_toc[512];
DiscFileEntry g_gallery_archive;
DiscFileEntry g_data_files[16];

// Indexed by table position: position 0 gives image 12 and position 17 gives image 16. The numbers
// listed are 0 to 33 without 9, none repeated.
const std::uint8_t g_gallery_image_order[item_table_size] = {
    12, 13, 14, 17, 18, 24, 30, 29, 28, 27, 26, 25, 8, 7, 6, 4, 5, 16, 15, 11, 10, 33, 32, 31, 19, 20, 21, 22, 23, 2, 0, 1, 3,
};

namespace {

constexpr char archive_path[] = "\\GALLERY\\GALLERY.DA;1";
constexpr char font_path[] = "\\DATA\\FONT.GF;1";
constexpr char ascii_font_path[] = "\\DATA\\QMRC3_02.DAT;1";
constexpr std::uint32_t font_file_bytes = 2'989'272;
constexpr std::uint32_t ascii_font_bytes = 262'144;
constexpr std::uint32_t toc_offsets = 38;
constexpr std::uint32_t largest_entry = 1'050'625;
constexpr int item_count_max = 33;
constexpr int unselectable_item = 17;

// u, v, w and h cut a rectangle out of the second interface texture; the other four are canvas
// corners. The sizes may differ: the second shape stretches 512 texels over 640 pixels.
struct UiSpriteShape {
    int u, v, w, h, x1, y1, x2, y2;
    bool page_arrow;
};
constexpr UiSpriteShape ui_sprite_shapes[6] = {
    {0, 0, 374, 107, 128, -27, 502, 80, false},   {0, 109, 512, 235, 0, 72, 640, 307, false},
    {1, 347, 491, 94, 14, 317, 627, 411, false},  {99, 450, 95, 23, 218, 40, 411, 63, false},
    {216, 450, 36, 32, 172, 21, 208, 53, true},   {270, 450, 36, 32, 424, 21, 459, 53, true},
};

// The archive's first sector, as it was read.
alignas(16) std::uint8_t toc_sector[cd_sector_size];

void free_all() {
    std::free(g_gallery);
    g_gallery = nullptr;
    std::free(g_vram_load_buf);
    g_vram_load_buf = nullptr;
    // Only an alias of g_vram_load_buf, set by font_upload_default_cluts, so it is cleared here
    // and must not be freed itself.
    g_font_glyph_buf = nullptr;
}

void build_item_tables(GalleryWork& w) {
    std::memset(g_image_unlock_flags, 0, sizeof g_image_unlock_flags);
    for (int i = 0; i < item_count_max; ++i) g_image_unlock_flags[i] = 2;
    for (int k = 0; k < item_table_size; ++k) {
        if (g_image_unlock_flags[k] != 0) w.item_state[k] = g_image_unlock_flags[k];
        w.item_map[k] = g_gallery_image_order[k];
    }
    // 17 is a position in the tables, not an image number. Its unlock flag stays 2, so the count
    // below still includes it and comes to 33.
    w.item_state[unselectable_item] = 0;
    w.item_count = 0;
    for (std::uint8_t flag : g_image_unlock_flags) w.item_count += flag != 0;
}

void draw_loading_screen() {
    gallery_draw_solid_rect(0, 0, 640, 448, 0, 0, 0, 128, 0);
    AdPacket p;
    p.begin(packet_buffer());
    p.ad(gs_tex0_1, ascii_font_tex0);
    p.ad(gs_tex1_1, gs_tex1_nearest);
    static constexpr char text[] = "NOW LOADING";
    for (int i = 0; i < 11; ++i) bmp_draw_ascii_char(p, 384 + 16 * i, 416, text[i]);
    if (g_frame_count & 0x60) {
        // Gives 0 to 3 dots, changing every 32 frames: frame 70 gives 70 / 32 = 2 dots, and frame
        // 128 starts again with none.
        const int dots = static_cast<int>((g_frame_count / 32) % 4);
        for (int i = 0; i < dots; ++i) bmp_draw_ascii_char(p, 560 + 16 * i, 416, '.');
    }
    p.send();
    GalleryWork& w = *g_gallery;
    if (w.step_frames <= 31) ++w.step_frames;
}

// One interface entry through read, difference pass, decoding and (optionally) upload. base is
// the first of the entry's five steps; returns true when the entry is done.
bool load_entry(int entry, int base, std::uint8_t* target, GalleryTexture* texture, int tbp, int cbp) {
    GalleryWork& w = *g_gallery;
    const DiscFileEntry file = gallery_entry(entry);
    // With base 10, a ui_load_step of 12 selects case 2. A failed decode or upload returns the
    // same false as work still under way; error_flag, set by gallery_fail, tells them apart.
    switch (w.ui_load_step - base) {
    case 0:
        cd_start_async();
        w.ui_load_step = base + 1;
        [[fallthrough]];
    case 1:
        cd_read_async(w.entry_buffer, static_cast<std::int32_t>(file.size), file.sector);
        if (!g_cd_async_busy) w.ui_load_step = base + 2;
        return false;
    case 2:
        difference_pass(w.entry_buffer, file.size);
        // The decoder and the uploader both keep their progress in this field, so it must be 0
        // before either starts, or it would resume in the middle of earlier work.
        w.sub_state = 0;
        w.ui_load_step = base + 3;
        return false;
    case 3:
        if (lzss_decompress_step(target, w.entry_buffer) == 1) {
            if (target == w.thumbnail_sheet) {
                // The sheet stays in main memory and needs its own size, because the next entry
                // decoded overwrites decoded_size. Returning here skips the upload, for which the
                // caller passes no texture.
                w.sheet_decoded_size = w.decoded_size;
                return true;
            }
            w.ui_load_step = base + 4;
            w.sub_state = 0;
        }
        return false;
    case 4:
        return bmp_upload_texture(texture, tbp, cbp, target, 0, 0) == 1;
    default:
        return false;
    }
}

}  // namespace

bool gallery_validate_toc(const std::uint32_t* toc, std::uint32_t archive_size) {
    if (toc[0] != toc_offsets) {
        SDL_SetError("Gallery: the picture archive lists %u offsets, not 38", toc[0]);
        return false;
    }
    if (toc[1] < cd_sector_size) {
        SDL_SetError("Gallery: the picture archive's first entry starts inside its table of contents");
        return false;
    }
    for (std::uint32_t k = 1; k <= toc_offsets; ++k) {
        if (k <= entry_count && toc[k] % cd_sector_size != 0) {
            SDL_SetError("Gallery: picture archive entry %u does not start on a sector", k);
            return false;
        }
        // The order test comes first, so the unsigned subtraction cannot wrap. Strictly rising
        // offsets rule out empty entries and make the last offset the largest, so the one
        // comparison with archive_size below covers them all.
        if (k > 1 && (toc[k] <= toc[k - 1] || toc[k] - toc[k - 1] > largest_entry)) {
            SDL_SetError("Gallery: picture archive entry %u has a bad size", k - 1);
            return false;
        }
    }
    if (archive_size < toc[toc_offsets]) {
        SDL_SetError("Gallery: the picture archive is shorter than its table of contents says");
        return false;
    }
    return true;
}

// With 2,048-byte sectors, an archive at sector 1000 and an offset of 4,096 give sector 1002.
// entry starts at 1, since word 0 of the table is the number of offsets.
DiscFileEntry gallery_entry(int entry) {
    return DiscFileEntry{g_archive_toc[entry + 1] - g_archive_toc[entry],
                         g_gallery_archive.sector + g_archive_toc[entry] / cd_sector_size};
}

// Returns 1 on success, or 0 with the SDL error set. Nothing is allocated until the disc checks
// have passed, so those failures simply return; once the work area exists, a failure goes through
// free_all, which clears g_gallery so that boot can be tried again.
int gallery_boot() {
    if (g_gallery || !pc_gs_ok()) {
        SDL_SetError("Gallery: already booted or no drawing");
        return 0;
    }
    CdFile archive{};
    CdFile font{};
    CdFile ascii_font{};
    if (!sceCdSearchFile(&archive, archive_path) || !sceCdSearchFile(&font, font_path) ||
        !sceCdSearchFile(&ascii_font, ascii_font_path)) {
        SDL_SetError("Gallery: the disc image lacks the gallery's files");
        return 0;
    }
    if (archive.size < cd_sector_size) {
        SDL_SetError("Gallery: the picture archive is shorter than one sector");
        return 0;
    }
    if (font.size != font_file_bytes) {
        SDL_SetError("Gallery: the font file has %u bytes, not %u", font.size, font_file_bytes);
        return 0;
    }
    // tex_upload_init_vram uploads two bands of 131,072 bytes from this file, so a shorter one
    // would leave part of the texture without data.
    if (ascii_font.size != ascii_font_bytes) {
        SDL_SetError("Gallery: the ASCII font picture has %u bytes, not %u", ascii_font.size, ascii_font_bytes);
        return 0;
    }
    const CdReadMode mode{0, 1, 0, 0};
    if (!sceCdRead(archive.lsn, 1, toc_sector, &mode) || sceCdSync(0) != 0 || sceCdGetError() != 0) {
        SDL_SetError("Gallery: the picture archive's table of contents could not be read");
        return 0;
    }
    ByteReader toc{toc_sector};
    for (std::uint32_t& offset : g_archive_toc) offset = toc.u32le();
    if (!gallery_validate_toc(g_archive_toc, archive.size)) return 0;

    g_gallery = static_cast<GalleryWork*>(std::calloc(1, sizeof(GalleryWork)));
    if (!g_gallery) {
        SDL_SetError("Gallery: out of memory for the work area");
        return 0;
    }
    g_frame_count = 0;
    build_item_tables(*g_gallery);
    g_gallery->help_shown = 1;
    g_vram_load_buf = static_cast<std::uint8_t*>(std::calloc(1, font_buffer_bytes));
    if (!g_vram_load_buf) {
        free_all();
        SDL_SetError("Gallery: out of memory for the font");
        return 0;
    }
    g_data_files[data_file_font] = DiscFileEntry{font.size, font.lsn};
    g_data_files[data_file_ascii_font] = DiscFileEntry{ascii_font.size, ascii_font.lsn};
    g_gallery_archive = DiscFileEntry{archive.size, archive.lsn};

    sceDmaGetChan(2);
    pad_init_system();
    g_cd_total_bytes_read = 0;
    g_cd_io_error = 0;
    sprite_clear_queue();
    tex_upload_init_vram();
    font_upload_default_cluts();
    if (g_cd_io_error || !pc_gs_ok()) {
        if (!g_cd_io_error) SDL_SetError("Gallery: the font textures could not be uploaded: %s", SDL_GetError());
        free_all();
        return 0;
    }
    return 1;
}

void gallery_end_frames() {
    if (!g_gallery) return;
    pc_sfx_stop_all();
    // A read in progress writes into entry_buffer, which lies in the work area, so it is stopped
    // before free_all releases that memory.
    sceCdBreak();
    g_cd_async_state = 0;
    g_cd_async_busy = 0;
    free_all();
}

int gallery_load_ui_assets() {
    GalleryWork& w = *g_gallery;
    // Each entry owns a range of ten steps and uses the first five. 30 means that all three are
    // done; from then on a call fills the sprites and returns 1.
    if (w.ui_load_step < 10) {
        // Entries 1 and 2 decode into the same picture_area, so the first has to be uploaded
        // before the second is decoded.
        if (load_entry(1, 0, w.picture_area, &w.ui_textures[0], tbp_interface_1, cbp_interface_1)) w.ui_load_step = 10;
        return 0;
    }
    if (w.ui_load_step < 20) {
        if (load_entry(2, 10, w.picture_area, &w.ui_textures[1], tbp_interface_2, cbp_interface_2)) w.ui_load_step = 20;
        return 0;
    }
    if (w.ui_load_step < 30) {
        if (load_entry(3, 20, w.thumbnail_sheet, nullptr, 0, 0)) w.ui_load_step = 30;
        return 0;
    }
    if (w.ui_load_step != 30) return 0;
    for (int i = 0; i < 6; ++i) {
        const UiSpriteShape& s = ui_sprite_shapes[i];
        UiSprite& sprite = w.ui_sprites[i];
        sprite.texture = w.ui_textures[1];
        sprite.texture.u = static_cast<std::uint16_t>(sprite.texture.u + s.u);
        sprite.texture.v = static_cast<std::uint16_t>(sprite.texture.v + s.v);
        sprite.texture.width = static_cast<std::uint16_t>(s.w);
        sprite.texture.height = static_cast<std::uint16_t>(s.h);
        sprite.x1 = static_cast<std::int16_t>(s.x1);
        sprite.y1 = static_cast<std::int16_t>(s.y1);
        sprite.x2 = static_cast<std::int16_t>(s.x2);
        sprite.y2 = static_cast<std::int16_t>(s.y2);
        sprite.page_arrow = s.page_arrow;
    }
    return 1;
}

int gallery_state_loading() {
    GalleryWork& w = *g_gallery;
    switch (w.step) {
    case 0:
        w.background_shown = 0;
        w.fade_kind = 0;
        w.step_frames = 0;
        w.step = 1;
        [[fallthrough]];
    case 1:
        tex_upload_step();
        if (!g_cd_async_busy) w.step = 2;
        break;
    case 2:
        if (gallery_load_ui_assets() == 1) w.step = 3;
        break;
    case 3:
        w.step_frames = 0;
        w.fade_kind = 9;
        w.step = 4;
        break;
    case 4:
        // draw_loading_screen does the counting. Step 3 resets the count and its own drawing makes
        // it 1; 31 calls here bring it to 32, and the next call moves on without drawing the
        // loading screen.
        if (w.step_frames < 32) break;
        w.step_frames = 0;
        w.fade_kind = 0;
        w.step = 5;
        return 0;
    case 5:
        w.step = 6;
        return 0;
    case 6:
        w.grid_visible = 0;
        w.cursor = GridCursor{0, 6, {-3, 3, -1, 1, 0}, {0, 0, 1, 0, 0}, 0};
        for (ThumbSlot& slot : w.slots) slot.state = 0;
        w.background_shown = 1;
        w.first_item = 0;
        w.item_count = 0;
        for (std::uint8_t flag : g_image_unlock_flags) w.item_count += flag != 0;
        w.mode = mode_fade_in;
        w.step = 0;
        break;
    default:
        return 0;
    }
    draw_loading_screen();
    return 0;
}

}  // namespace gallery
