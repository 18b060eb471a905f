#pragma once
// The picture gallery's internals: the work area, its records and the functions that the
// gallery's files share. Everything lives in namespace gallery, so that the gallery's globals
// never meet the runtime core's names of the same meaning in a program that links both.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs_vocabulary.hpp"
#include "platform/pad/pad.hpp"

namespace gallery {

// ---------------------------------------------------------------------------------------------
// Records

// One of the gallery's textures: texel origin, size and the TEX0 value that draws it.
struct GalleryTexture {
    std::uint16_t u;
    std::uint16_t v;
    std::uint16_t width;
    std::uint16_t height;
    std::uint64_t tex0;
};
static_assert(sizeof(GalleryTexture) == 16 && offsetof(GalleryTexture, tex0) == 8);
static_assert(std::is_trivially_copyable_v<GalleryTexture> && std::is_standard_layout_v<GalleryTexture>);

// The viewer's enable bytes.
enum ViewerEnable : int {
    enable_next = 0,
    enable_previous = 1,
    enable_scroll = 2,
    enable_zoom = 3,
    enable_back = 4,
    enable_help = 5,
    enable_unused = 6,
    enable_full_size = 7,
};

// The viewer's animation modes.
enum ViewerAnimation : std::int32_t {
    anim_none = 0,
    anim_fade_in = 1,
    anim_fade_out = 2,
    anim_zoom = 3,
    anim_help_in = 4,
    anim_help_out = 5,
};

struct ViewerImage {
    std::uint8_t enable[8];
    std::int32_t help_x1, help_y1, help_x2, help_y2;
    std::uint8_t help_r, help_g, help_b, help_a;
    std::int32_t help_alpha;  // 0 to 128
    GalleryTexture* texture;
    // The picture's own size: the descriptor keeps a 1024-texel side as 1023 for its texel
    // coordinates, but the picture is placed and sized on the canvas by its true size.
    std::int32_t picture_width, picture_height;
    std::int32_t anim_mode;
    std::int32_t anim_counter;
    std::int32_t scroll_x, scroll_y;  // the picture centre's offset from the canvas centre
    std::int32_t scroll_x_min, scroll_y_min, scroll_x_max, scroll_y_max;
    std::int32_t fit_scale;  // 4096 = full size
};

// The grid cursor: position 0 to 5 (row x 3 + column), the steps of up, down, left, right and
// SELECT and the enables of START, square, circle, triangle and cross.
struct GridCursor {
    std::int32_t position;
    std::int32_t count;
    std::int32_t step[5];
    std::int32_t enable[5];
    std::int32_t repeat;
};

struct LzssState {
    std::int32_t flag_index;
    std::int32_t bit_index;
    std::int32_t flag_count;
    std::int32_t output_size;
    std::int32_t stream_size;
    std::int32_t threshold;
    std::int32_t output_pos;
    std::int32_t input_pos;
};

// One of the six interface sprites cut out of the interface picture.
struct UiSprite {
    GalleryTexture texture;
    std::int16_t x1, y1, x2, y2;  // screen rectangle on the canvas
    std::uint8_t page_arrow;      // drawn in the page-arrow state
};

struct ThumbSlot {
    GalleryTexture texture;
    std::uint8_t state;  // 0 none, 1 plain, 2 faded, 4 pulsing
};

enum GalleryMode : std::int32_t {
    mode_loading = 0,
    mode_fade_in = 1,
    mode_grid = 2,
    mode_viewer = 3,
    mode_exit = 4,
};

inline constexpr std::size_t area_bytes = 1'052'672;  // 514 sectors
inline constexpr std::size_t font_buffer_bytes = 3'145'728;
inline constexpr int item_table_size = 144;
inline constexpr int picture_count = 34;
inline constexpr int entry_count = 37;
inline constexpr int thumb_sprite_count = 37;

struct GalleryWork {
    std::uint8_t entry_buffer[area_bytes];     // the raw archive entry; the LZSS input
    std::uint8_t picture_area[area_bytes];     // decoded BMP of the picture being opened
    std::uint8_t flag_area[area_bytes];        // an LZSS stream's flag bytes
    std::uint8_t staging_area[area_bytes];     // BMP rows converted for upload, then palettes
    std::uint8_t thumbnail_sheet[area_bytes];  // decoded entry 3, kept for the whole run

    std::int32_t mode;             // GalleryMode
    std::int32_t step;             // step within the mode
    std::int32_t step_frames;      // frame counter of the step
    std::int32_t countdown;
    std::int32_t mode_after_fade;  // 3 viewer or 4 exit
    std::int32_t ui_load_step;
    std::int32_t sub_state;        // decoder and upload sub-state
    std::int32_t exit_flag;
    std::int32_t error_flag;
    std::uint8_t background_shown;
    std::int16_t grid_visible;
    std::int16_t grid_level;   // 0 to 128
    std::int16_t fade_kind;    // 0 fade in, 1 none, 2 grid fading, 9 fade out
    std::uint8_t previous_fading;
    ViewerImage* current;
    ViewerImage* help;
    std::uint8_t viewer_index;  // 0 or 1
    std::uint8_t dialog_state;  // 0 none, 1 question, 255 leaving
    std::uint8_t dialog_choice; // 0 yes, 1 no
    std::uint8_t grid_shown_once;
    std::int16_t page_offset;
    std::int16_t page_direction;
    std::int32_t slots_used;
    std::int32_t current_picture;
    std::int32_t selected_item;
    std::int32_t current_entry;
    GridCursor cursor;
    ViewerImage records[2];
    ThumbSlot slots[6];
    GalleryTexture thumb_sprites[thumb_sprite_count];
    GalleryTexture thumb_sheet;  // the sheet's own descriptor, filled by each grid upload
    GalleryTexture picture_textures[2];
    GalleryTexture ui_textures[2];  // interface 1 (background) and 2 (sprites)
    UiSprite ui_sprites[6];
    LzssState lzss;
    std::uint32_t decoded_size;       // output size of the most recent LZSS stream
    std::uint32_t sheet_decoded_size; // output size of the thumbnail sheet's stream
    std::uint8_t item_state[item_table_size];
    std::uint8_t item_map[item_table_size];
    std::int32_t help_shown;
    std::int32_t item_count;
    std::int32_t first_item;
};
static_assert(std::is_trivially_copyable_v<GalleryWork>);

// ---------------------------------------------------------------------------------------------
// Globals (zero at load; the module is loaded afresh for each run)

extern GalleryWork* g_gallery;                 // null while the gallery is not booted
extern std::uint32_t g_frame_count;            // gallery frames since boot
extern std::uint8_t g_image_unlock_flags[256];
extern std::uint8_t g_image_viewed_flags[256];
extern std::uint8_t* g_vram_load_buf;          // the font buffer
extern std::uint8_t* g_font_glyph_buf;         // glyph source for the text sprites
extern std::uint32_t g_archive_toc[512];       // the archive's first sector

// A file on the disc image as the runtime's file table keeps it.
struct DiscFileEntry {
    std::uint32_t size;
    std::uint32_t sector;
};
extern DiscFileEntry g_gallery_archive;
extern DiscFileEntry g_data_files[16];  // 0 the kanji font, 10 the ASCII font picture
inline constexpr int data_file_font = 0;
inline constexpr int data_file_ascii_font = 10;

// Which picture each grid item shows.
extern const std::uint8_t g_gallery_image_order[item_table_size];

// ---------------------------------------------------------------------------------------------
// Input, disc reads and sounds

struct GalleryPad {
    alignas(16) PadData data;
    std::uint32_t held;
    std::uint32_t pressed;       // newly pressed this frame
    std::uint32_t previous_held;
    std::uint32_t raw;
    std::int8_t analog_x;        // offset from the stick centre
    std::int8_t analog_y;
    std::uint8_t connection_step;
    std::uint8_t pad_id;
    std::uint8_t previous_pad_id;
    std::uint8_t kind;  // 1 digital, 2 analog, 4 analog with actuators, 8 pressure
};
inline constexpr int pad_merged = 2;
extern GalleryPad g_pads[3];

struct Vibration {
    std::uint8_t state;  // 0 idle, 1 start, 2 running, 3 stop
    std::int16_t timer;
    std::uint8_t power;
};
extern Vibration g_vibration[2];
extern std::uint8_t g_pad_act_direct[6];

extern DiscFileEntry g_cd_file;
extern std::uint8_t g_cd_async_state;
extern std::uint8_t g_cd_async_busy;
extern std::uint8_t g_cd_retry_timer;
extern std::uint32_t g_cd_last_read_size;
extern std::uint32_t g_cd_total_bytes_read;
extern std::int32_t g_cd_io_error;

extern std::int32_t g_se_volume;
extern std::int32_t g_se_priority;
extern std::int32_t g_se_last_result;
extern std::uint8_t g_system_mute;

void pad_init_system();
void pad_poll_hardware();
void pad_update();
void pad_update_vibration();
// Folds the merged stick (already zero inside the dead zone) into the merged held word as
// directions; the newly-pressed word never gets them.
void pad_fold_analog();
void cd_read_sync(void* buffer, std::int32_t size, std::uint32_t sector);
void cd_read_async(void* buffer, std::int32_t size, std::uint32_t sector);
// Starts a new asynchronous read: cd_read_async is then called every frame until not busy.
void cd_start_async();
void tex_upload_step();
void sound_play_cursor_se();
void sound_play_page_se();
void sound_play_confirm_se();

// ---------------------------------------------------------------------------------------------
// Drawing

// The primitives the gallery draws: textured sprites, plain or blended, blended flat sprites, the
// loading screen's character fans, and the text sprites and strips.
inline constexpr std::uint64_t prim_sprite_textured = gs_prim_value({.type = gs_prim_sprite, .tme = true, .fst = true});
inline constexpr std::uint64_t prim_sprite_textured_blended =
    gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .fst = true});
inline constexpr std::uint64_t prim_sprite_blended = gs_prim_value({.type = gs_prim_sprite, .abe = true, .fst = true});
inline constexpr std::uint64_t prim_ascii_fan = gs_prim_value({.type = gs_prim_trifan, .tme = true, .fst = true});
inline constexpr std::uint64_t prim_text_glyph =
    gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .aa1 = true, .fst = true});
inline constexpr std::uint64_t prim_font_strip =
    gs_prim_value({.type = gs_prim_tristrip, .tme = true, .abe = true, .fst = true});

// Texture memory places.
inline constexpr int tbp_glyph_page = 14336;
inline constexpr int tbp_ascii_font = 7744;
inline constexpr int cbp_font_palettes = 14312;
inline constexpr int cbp_font_alt = 14330;
inline constexpr int cbp_ascii_font = 14384;
inline constexpr int cbp_glyph_frame = 14386;
inline constexpr int cbp_white = 14394;
inline constexpr int tbp_interface_1 = 4480;
inline constexpr int cbp_interface_1 = 6016;
inline constexpr int tbp_interface_2 = 4992;
inline constexpr int cbp_interface_2 = 6020;
inline constexpr int tbp_thumbnails = 6024;
inline constexpr int cbp_thumbnails = 10120;
inline constexpr int tbp_picture = 6024;   // + 4096 x record
inline constexpr int cbp_picture = 14216;  // + 4 x record

// A canvas point as XYZ2.
constexpr std::uint64_t canvas_xyz(int x, int y) { return gs_xyz2_value((x + 1728) * 16, y * 8 + 0x7900); }
// Colours are written with Q = 1.0.
constexpr std::uint64_t canvas_rgbaq(int r, int g, int b, int a) { return gs_rgbaq_value(r, g, b, a, 1.0f); }

// The ASCII font texture as the loading screen selects it.
inline constexpr std::uint64_t ascii_font_tex0 =
    gs_tex0_value({tbp_ascii_font, 16, gs_psm_t4, 10, 10, 1, 0, cbp_ascii_font, gs_psm_ct16, 0, 0, 1});
// The glyph page with palette p (32-bit) selected.
constexpr std::uint64_t glyph_page_tex0(int cbp, int cpsm) {
    return gs_tex0_value({tbp_glyph_page, 16, gs_psm_t4, 10, 10, 1, 0, cbp, cpsm, 0, 0, 1});
}

// A packet under construction: the writer and an open A+D tag counted on close.
struct AdPacket {
    GifPacket pk;
    void begin(void* buffer);
    void ad(std::uint32_t address, std::uint64_t value) { sceGifPkAddGsAD(&pk, address, value); }
    // Closes the A+D tag and sends the packet on the GIF path.
    void send();
};
// The shared packet buffer of the drawing functions (one packet at a time).
std::uint64_t* packet_buffer();

void gallery_init_frame_gs();
void gallery_draw_solid_rect(int x1, int y1, int x2, int y2, int r, int g, int b, int a, int mode);
void bmp_draw_ascii_char(AdPacket& packet, int x, int y, int ch);
void sprite_clear_queue();
void sprite_queue_sjis_text(int x, int y, const char* text, int palette, int width, int height, int alpha, int depth);
void sprite_queue_glyph(int x, int y, int glyph, int alpha, int depth);
void sprite_flush_rects();
void sprite_flush_quads();
void font_upload_default_cluts();
void tex_upload_init_vram();
// The buffer that the ASCII font picture is read into.
inline constexpr std::size_t tex_bitmap_work_bytes = 307'200;
std::uint8_t* tex_bitmap_work_buf();
// The platform's GS entry points as the gallery uses them: a GIF packet of qwc quadwords, a DMA
// chain of bytes, and one image transfer into graphics memory (a refusal turns into the GS's
// sticky error, which ends the run).
void gs_send_packet(const void* data, int qwc);
void gs_send_chain(const void* chain, std::size_t bytes);
void gs_load_image(int tbp, int tbw, int psm, int x, int y, int w, int h, const void* pixels);

struct GlyphSprite {
    std::int16_t x;
    std::int16_t y;
    std::uint16_t depth;
    std::uint16_t u;
    std::uint16_t v;
    std::uint16_t palette;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t alpha;
};
inline constexpr int sprite_queue_capacity = 512;
extern GlyphSprite g_sprite_queue[sprite_queue_capacity];
extern std::int32_t g_sprite_queue_count;
inline constexpr int font_glyph_bytes = 338;
inline constexpr int font_glyph_count = 2'989'272 / font_glyph_bytes;  // 8844

// ---------------------------------------------------------------------------------------------
// Decoding

// Restores the true bytes of an entry of n bytes in place.
void difference_pass(std::uint8_t* entry, std::uint32_t n);
int lzss_decompress_step(std::uint8_t* output, const std::uint8_t* input);
int bmp_upload_texture(GalleryTexture* texture, int tbp, int cbp, const std::uint8_t* file, int x, int y);
void bmp_upload_clut(int cbp, const std::uint8_t* palette, int count);
// The CLUT table that bmp_upload_clut uploads (256 entries of R, G, B, A, CSM1 order).
void bmp_build_clut(std::uint32_t* table, const std::uint8_t* palette, int count);
// Sets the work area's error flag with a reason in SDL's error string.
void gallery_fail(const char* reason);

// ---------------------------------------------------------------------------------------------
// Boot, modes and frame

int gallery_boot();
void gallery_end_frames();
int gallery_run_frame();
void gallery_tick_and_render();
void gallery_exit_to_elf(int target);
int gallery_state_loading();
int gallery_state_fade_in();
int gallery_state_grid();
int gallery_state_viewer();
int gallery_state_exit();
int gallery_load_ui_assets();
// Validates the table of contents against the archive's size; false with SDL's error set.
bool gallery_validate_toc(const std::uint32_t* toc, std::uint32_t archive_size);
// An entry's size and first sector (entry 1 to 37).
DiscFileEntry gallery_entry(int entry);

using GalleryModeFunction = int (*)();
extern const GalleryModeFunction g_gallery_modes[5];

// Grid
int viewer_update_grid_cursor(GridCursor* cursor, GalleryPad& pad);
void viewer_draw_yes_no_dialog(int choice, int x, int y, int spread);
void gallery_draw_background(int alpha);
void gallery_draw_grid_and_ui();
// The picture an item shows; values past the archive's pictures count as picture 0.
int item_picture(int item);
extern std::uint8_t g_dialog_selection;
extern std::int32_t g_dialog_anim_step;
extern std::int32_t g_thumb_pulse;
extern std::int32_t g_cursor_pulse;

// Viewer
void viewer_init_image(ViewerImage* record, GalleryTexture* texture, const char* caption);
int viewer_update_and_draw(ViewerImage* record, int kind);
// The picture's place and size on the canvas for this draw (no side effects).
struct ViewerPlacement {
    int x, y, w, h;
};
ViewerPlacement viewer_placement(const ViewerImage& record);

}  // namespace gallery
