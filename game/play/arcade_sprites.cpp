/*
 * Reads the sprite files, checks their records and turns each frame's sprite list into quads sent
 * as GIF packets. Init points the shared buffers at their areas; the header read has to finish
 * before the pixel read, whose end runs the check that fills g_sprite_image_ok. Drawing relies on
 * those flags, because the picture loader does no bounds checks of its own. Stage pictures come
 * from a separate buffer in which a packed stream is expanded in place over several steps. The
 * unpack buffer and the picture area of video memory are scratch space, valid only until their
 * next use.
 */
#include "game/play/arcade_sprites.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/play/game_flow.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "platform/frame/mode.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"
#include "platform/host/byte_io.hpp"

std::uint8_t* g_stage_sprite_buf;
alignas(16) std::uint8_t g_stage_sprite_area[STAGE_SPRITE_BUF_BYTES];
alignas(16) SpriteImage g_sprite_image_area[SPRITE_IMAGE_RECORDS];
alignas(16) std::uint8_t g_sprite_pixel_area[SPRITE_PIXELS_BYTES];
std::uint8_t g_sprite_image_ok[SPRITE_IMAGE_RECORDS];
alignas(16) std::uint8_t g_frame_file_buf[FRAME_FILE_BUF_BYTES];

// Indexed by g_stage. stage_packed_length gives 0 for a stage past the last entry, so nothing is
// decoded then.
const std::array<std::uint32_t, 5> g_stage_sprite_packed_size{1355321, 2475303, 2619780, 2787147, 1251844};
std::uint8_t* g_unpack_src_start;
std::uint8_t* g_unpack_src;
std::uint8_t* g_unpack_dst;
// Counts from 1 within a run. The output limit is this count times the chunk size, a running total
// and not a fresh allowance per step.
std::uint32_t g_unpack_step;
std::uint32_t g_unpack_chunk_size;

// The index is the top five bits of a position word, so 32 entries cover every value. Index 1
// gives 10000 - 15 x 333 = 5005 and index 31 gives 14995.
const std::array<std::int32_t, 32> g_sprite_zoom_table = [] {
    std::array<std::int32_t, 32> table{};
    for (std::int32_t i = 1; i < 32; ++i) table[static_cast<std::size_t>(i)] = 10000 + (i - 16) * 333;
    return table;
}();

namespace {

// Indices into g_data_files; a stage's sprite file is first_stage_sprite_file + g_stage.
constexpr std::size_t bullet_data_file = 1;
constexpr std::size_t explosion_data_file = 2;
constexpr std::size_t pixels_data_file = 3;
constexpr std::size_t header_data_file = 4;
constexpr std::size_t first_stage_sprite_file = 5;
constexpr std::size_t frame_data_file = 11;

// Both pages are read whole into the unpack buffer for their upload.
constexpr std::size_t page_upload_bytes = 524288;
// The explosion page sets the size: 1024 x 512 one-byte texels are 524288 bytes, twice the bullet
// page.
static_assert(page_upload_bytes <= IMAGE_UNPACK_BUF_BYTES);
constexpr int bullet_page_side = 512;
constexpr int explosion_page_width = 1024, explosion_page_height = 512;
constexpr int explosion_half_rows = 256;

// A single picture goes to texel (16, 16) of the shared picture area, a 512 x 512 page.
constexpr int scratch_origin = 16;
constexpr int scratch_page_side = 512;
// Largest side of a single picture: 512 - 16 = 496 texels. record_ok refuses anything larger, so
// an unpacked picture needs at most 496 x 496 = 246016 bytes.
constexpr int scratch_room = scratch_page_side - scratch_origin;
static_assert(std::size_t{scratch_room} * scratch_room <= IMAGE_UNPACK_BUF_BYTES);

constexpr std::int16_t sprite_depth = 10;
constexpr std::uint32_t zoom_natural = 16;
constexpr std::int32_t zoom_unit = 10000;
// Matches no real code, since codes are below SPRITE_CODE_LIMIT by the time they are compared with
// it.
constexpr std::uint32_t no_code = 0xFFFFFFFFu;

struct PageInfo {
    std::uint32_t block;
    std::uint16_t mode;
    int width, height;
};
constexpr PageInfo bullet_page{GS_BULLET_PICTURE_BLOCK, QUAD_MODE_PICTURE8, bullet_page_side, bullet_page_side};
constexpr PageInfo explosion_page{GS_EXPLOSION_PICTURE_BLOCK, QUAD_MODE_EXPLOSION8, explosion_page_width,
                                  explosion_page_height};

const PageInfo& page_info(SpritePage page) { return page == SpritePage::bullets ? bullet_page : explosion_page; }

// The code's place on a fixed page; false for a code drawn from its own picture.
bool fixed_place(std::uint32_t code, SpriteUv& uv, SpritePage& page) {
    // Both ends of a range are inclusive and the ranges do not overlap, so the first hit is the
    // only one. Code 321 takes entry 1 of the first table, (2, 10).
    for (const FixedPageRange& range : g_fixed_page_ranges) {
        if (code < range.first || code > range.last) continue;
        uv = range.table[code - range.first];
        page = range.page;
        // Code 323 lies in the first range but its entry is SPRITE_UV_UNKNOWN, so the result is
        // false with uv already set to (-1, -1). A caller that goes on must put its own place in
        // uv.
        return uv.u >= 0 && uv.v >= 0;
    }
    return false;
}

// These codes use the all-white colour table whatever their palette.
bool white_code(std::uint32_t code) { return code == 4266 || (code >= 4547 && code <= 4550); }

// Decides whether the later unchecked reads of a picture stay inside its buffer and its page. The
// order follows the drawing code: fixed page first, then stage pixels or sprite data according to
// the code.
bool record_ok(std::uint32_t code, const SpriteImage& r) {
    // Sizes are signed in the file; a negative one must go before the casts below make it huge.
    if (r.width <= 0 || r.height <= 0) return false;
    const auto w = static_cast<std::size_t>(r.width), h = static_cast<std::size_t>(r.height);
    SpriteUv uv{};
    SpritePage page{};
    if (fixed_place(code, uv, page)) {
        const PageInfo& p = page_info(page);
        // A picture at (2, 2) on the 512-texel bullet page may be at most 510 wide and 510 high.
        return uv.u + w <= static_cast<std::size_t>(p.width) && uv.v + h <= static_cast<std::size_t>(p.height);
    }
    if (w > scratch_room || h > scratch_room) return false;
    const std::size_t pixels = w * h;
    // The offset is compared first so that the subtraction cannot wrap.
    if (code > SPRITE_LAST_DATA_CODE) return r.offset <= STAGE_SPRITE_BUF_BYTES && pixels <= STAGE_SPRITE_BUF_BYTES - r.offset;
    if (!g_sprite_pixels || r.offset >= g_sprite_pixels_bytes) return false;
    const std::size_t available = g_sprite_pixels_bytes - r.offset;
    // A packed picture's length shows only while it is decoded, which stops at the data's end.
    if (packed_image_is_packed(g_sprite_pixels + r.offset, available)) return true;
    return pixels <= available;
}

// The records arrive in the files' byte order (little-endian) and are kept in the host's.
void records_to_host_order() {
    // Run once per read of the file: on a big-endian host a second pass would swap the fields
    // back.
    for (std::size_t i = 0; i < g_sprite_image_count; ++i) {
        ByteReader r{&g_sprite_image_area[i], sizeof(SpriteImage)};
        SpriteImage record{};
        record.offset = r.u32le();
        record.width = static_cast<std::int16_t>(r.u16le());
        record.height = static_cast<std::int16_t>(r.u16le());
        g_sprite_image_area[i] = record;
    }
}

// Reads a texture page file whole into the unpack buffer; false when the run stopped.
bool page_read(std::size_t data_file) {
    // A file shorter than the page leaves zeros behind it instead of remains of the buffer's
    // previous use.
    std::memset(g_image_unpack_buf, 0, page_upload_bytes);
    const DiscFileEntry& file = g_data_files[data_file];
    return cd_read_sync(g_image_unpack_buf, page_upload_bytes, file.size, file.sector) == 0;
}

// Puts code's picture at (16, 16) of the shared picture area; false when it cannot be had.
bool scratch_load(std::uint32_t code) {
    // The code must have passed the record check; offset and size are used here as they stand.
    const SpriteImage& r = g_sprite_images[code];
    const int w = r.width, h = r.height;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::uint8_t* source = nullptr;
    if (code > SPRITE_LAST_DATA_CODE) {
        if (!g_stage_sprite_buf) return false;
        source = g_stage_sprite_buf + r.offset;
    } else {
        const std::uint8_t* data = g_sprite_pixels + r.offset;
        const std::size_t available = g_sprite_pixels_bytes - r.offset;
        if (packed_image_is_packed(data, available)) {
            // Decoding stops once w x h / 4 whole words are out.
            if (packed_image_unpack(data, available, g_image_unpack_buf, IMAGE_UNPACK_BUF_BYTES, pixels / 4 * 4) !=
                PackedImageResult::ok) {
                return false;
            }
            source = g_image_unpack_buf;
        } else {
            source = data;
        }
    }
    gfx_image_upload(GS_PICTURE_AREA_BLOCK, GS_PICTURE_AREA_BUFFER_WIDTH / 64, gs_psm_t8, scratch_origin,
                     scratch_origin, w, h, source);
    return true;
}

// Scales a size by a zoom index from 1 to 31. Shrinking truncates and adds one, so the result is
// never 0: 16 at index 8 is 16 x 7336 / 10000 + 1 = 12. Enlarging rounds to nearest: 16 at index
// 24 (12664) gives 20.
int zoomed(int size, std::uint32_t zoom) {
    if (zoom == zoom_natural) return size;
    const std::int32_t z = g_sprite_zoom_table[zoom];
    if (z < zoom_unit) return size * z / zoom_unit + 1;
    return (size * z + zoom_unit / 2) / zoom_unit;
}

// The low 11 bits as a signed number, -1024 to 1023: 0x7F0 is 2032 - 2048 = -16. The bits above
// them hold the zoom index.
int position_long(std::uint16_t word) {
    const int value = word & 0x7FF;
    return (value & 0x400) != 0 ? value - 2048 : value;
}

// Bit 8 acts as the sign: 0x1F0 is 496 - 512 = -16. With bit 8 clear, bit 9 still counts, so 0x210
// stays 528.
int position_short(std::uint16_t word) {
    return (word & 0x100) != 0 ? (word & 0x1FF) - 512 : word & 0x3FF;
}

// What the frame end draws of one list entry, with the scratch page's code kept across entries.
class ListDrawer {
public:
    void entry(const ArcadeSpriteEntry& e) {
        // The high word packs several fields: bits 0-6 extend the code, 8-12 are the palette, 13
        // and 14 the two flips.
        std::uint32_t code = static_cast<std::uint32_t>(e.code_high & 0x7F) << 16 | e.code_low;
        const std::uint32_t palette = (e.code_high >> 8) & 0x1F;
        // Chosen from the code as listed, before it may be replaced by 0, so a replaced sprite
        // keeps its own colours.
        const std::uint32_t clut = white_code(code) ? GS_WHITE_CLUT_BLOCK : GS_SPRITE_CLUT_BLOCK + GS_CLUT256_BLOCKS * palette;
        // Every code from the limit up, however large, draws image 0.
        if (code >= SPRITE_CODE_LIMIT) code = 0;
        if (code >= g_sprite_image_count) return;  // no record: nothing to draw
        // A failed record falls back to image 0, which must itself have passed or nothing is
        // drawn.
        if (g_sprite_image_ok[code] == 0) {
            code = 0;
            if (g_sprite_image_count == 0 || g_sprite_image_ok[0] == 0) return;
        }
        const SpriteImage& image = g_sprite_images[code];

        SpriteUv uv{};
        SpritePage page{};
        std::uint32_t block = GS_PICTURE_AREA_BLOCK;
        std::uint16_t mode = QUAD_MODE_PICTURE8;
        if (fixed_place(code, uv, page)) {
            block = page_info(page).block;
            mode = page_info(page).mode;
        } else {
            uv = SpriteUv{scratch_origin, scratch_origin};
            // Loaded even for an entry that is then not drawn.
            if (code != loaded_) {
                // Cleared before the attempt, so after a failed load the next entry with this code
                // tries again instead of drawing whatever the area holds.
                loaded_ = no_code;
                if (!scratch_load(code)) return;
                loaded_ = code;
            }
        }
        const std::uint32_t zoom0 = e.position_long >> 11, zoom1 = e.position_short >> 11;
        if (zoom0 == 0 || zoom1 == 0) return;  // section marks
        // Keeps count_ a valid index into g_quad_queue; sprites past its capacity are dropped.
        if (count_ >= QUAD_QUEUE_CAPACITY) return;

        // Bits 9-14 give the width in units of 16 pixels, the low nine bits the height in pixels:
        // 0x0420 is 32 x 32. The texture extent comes from the image record instead, so the
        // picture is stretched to the entry's size.
        const int s0 = zoomed(((e.size >> 9) & 0x3F) * 16, zoom0);
        const int s1 = zoomed(e.size & 0x1FF, zoom1);
        const int xa = position_long(e.position_long), ya = position_short(e.position_short);
        int ua = uv.u, ub = uv.u + image.width, va = uv.v, vb = uv.v + image.height;
        // Exchanging texture edges mirrors the picture while the screen rectangle stays put.
        if ((e.code_high & 0x2000) != 0) std::swap(ua, ub);
        if ((e.code_high & 0x4000) != 0) std::swap(va, vb);

        QuadQueueEntry& q = g_quad_queue[count_];
        q = QuadQueueEntry{};
        quad_set_rect(q, xa, ya, xa + s0, ya + s1, ua, va, ub, vb);
        q.z = sprite_depth;
        q.tex = block;
        q.clut = clut;
        q.mode = mode;
        q.alpha = QUAD_OPAQUE;
        q.brightness = QUAD_OWN_COLOUR;

        // Each sprite is sent before the next entry may load another picture over this one's.
        std::uint8_t* buffer = g_gif_buf + static_cast<std::size_t>(half_) * QUAD_HALF_BYTES;
        quad_build_packet(buffer, static_cast<int>(count_), 1);
        // The order matters: the packet has to leave the data cache, and the transfer before it
        // has to end, before the DMA starts reading this one.
        FlushCache(0);
        sceGsSyncPath(0, 0);
        pc_dma_send_chain(g_dma_gif, buffer, QUAD_HALF_BYTES);
        // The next packet is built in the other half, as this one may still be in transfer.
        half_ = 1 - half_;
        ++count_;
    }
    std::uint32_t count() const { return count_; }

private:
    // Lives as long as the drawer, one arcade_sprite_draw call. Each frame therefore uploads its
    // first picture afresh, which it must, since frame_image_draw overwrites the same area.
    std::uint32_t loaded_ = no_code;
    std::uint32_t count_ = 0;
    int half_ = 0;
};

const char* stage_sprite_path() {
    const std::size_t file = first_stage_sprite_file + g_stage;
    return file < DATA_FILE_COUNT ? g_data_file_paths[file] : "a stage sprite file";
}

// The current stage's stream length: the smaller of the known packed length and the file's size,
// within the area it was read into.
std::size_t stage_packed_length() {
    // With length 0 the input is already at its end, and the first unpack step reports completion.
    if (g_stage >= g_stage_sprite_packed_size.size()) return 0;
    const std::size_t file = first_stage_sprite_file + g_stage;
    std::size_t length = g_stage_sprite_packed_size[g_stage];
    if (file < DATA_FILE_COUNT) length = std::min<std::size_t>(length, g_data_files[file].size);
    // With the stream at byte 6146048 there is room for 2789376 bytes, just above the longest
    // listed stream, 2787147.
    return std::min(length, STAGE_SPRITE_BUF_BYTES - STAGE_SPRITE_PACKED_AT);
}

}  // namespace

// The pointers are set before any read. A read that reports failure ends the function, so the
// uploads and picture_files_load after it are skipped.
void arcade_sprite_init() {
    g_stage_sprite_buf = g_stage_sprite_area;
    g_sprite_images = g_sprite_image_area;
    g_sprite_pixels = g_sprite_pixel_area;

    if (!page_read(bullet_data_file)) return;
    gfx_image_upload(GS_BULLET_PICTURE_BLOCK, GS_BULLET_PICTURE_BUFFER_WIDTH / 64, gs_psm_t8, 0, 0, bullet_page_side,
                     bullet_page_side, g_image_unpack_buf);
    if (!page_read(explosion_data_file)) return;
    // Sent as two bands of 1024 x 256 texels; the second starts at row 256 and byte 262144 of the
    // buffer.
    for (int half = 0; half < 2; ++half) {
        gfx_image_upload(GS_EXPLOSION_PICTURE_BLOCK, GS_EXPLOSION_PICTURE_BUFFER_WIDTH / 64, gs_psm_t8, 0,
                         half * explosion_half_rows, explosion_page_width, explosion_half_rows,
                         g_image_unpack_buf + static_cast<std::size_t>(half) * explosion_page_width * explosion_half_rows);
    }

    const DiscFileEntry& frame = g_data_files[frame_data_file];
    if (cd_read_sync(g_frame_file_buf, sizeof g_frame_file_buf, frame.size, frame.sector) != 0) return;
    // The block that frame_texture names as its colour table. The file begins with that table, so
    // the buffer's start is passed unchanged.
    g_clut_upload_cbp = GS_WAKU_CLUT_BLOCK;
    clut_upload(g_frame_file_buf, 1, 1);
    picture_files_load();
}

void arcade_sprite_draw() {
    ListDrawer drawer;
    for (const ArcadeSpriteEntry& e : g_arcade_sprites) {
        // Only an entry with all five words zero ends the list; one with just a zero zoom is
        // skipped by the drawer. Without an end entry the loop stops at the array's end.
        if ((e.position_long | e.position_short | e.code_high | e.code_low | e.size) == 0) break;
        drawer.entry(e);
    }
    g_quad_count = drawer.count();
}

void sprite_header_load_async() {
    const DiscFileEntry& file = g_data_files[header_data_file];
    cd_read_async(g_sprite_image_area, SPRITE_IMAGES_BYTES, file.size, file.sector);
    // Still reading: nothing is published until a later call finds the read finished.
    if (g_cd_async_busy) return;
    g_sprite_images = g_sprite_image_area;
    // Counts whole records only; a partial one at the file's end is dropped.
    g_sprite_image_count = std::min<std::size_t>(file.size / sizeof(SpriteImage), SPRITE_IMAGE_RECORDS);
    records_to_host_order();
}

// Finish the header read first: the check at the end uses g_sprite_image_count, and with no
// records it marks every code as failed.
void sprite_pixels_load_async() {
    const DiscFileEntry& file = g_data_files[pixels_data_file];
    cd_read_async(g_sprite_pixel_area, SPRITE_PIXELS_BYTES, file.size, file.sector);
    if (g_cd_async_busy) return;
    g_sprite_pixels = g_sprite_pixel_area;
    g_sprite_pixels_bytes = std::min<std::size_t>(file.size, SPRITE_PIXELS_BYTES);
    sprite_images_check();
}

void sprite_images_check() {
    // Goes over the whole table and not just the loaded records, so codes past the count get 0 and
    // flags from an earlier check do not survive.
    for (std::size_t code = 0; code < SPRITE_IMAGE_RECORDS; ++code) {
        const bool ok = g_sprite_images && code < g_sprite_image_count &&
                        record_ok(static_cast<std::uint32_t>(code), g_sprite_images[code]);
        g_sprite_image_ok[code] = ok ? 1 : 0;
    }
}

// Tokens below 0x40 are literal bytes; 0x40-0x7F copy two bytes from the low six bits back; 0x80
// and up copy the next byte plus one, 1 to 256, from the low seven bits back. The input 05 41 81
// 03 gives one 05, then two, then four more. out and in are updated in place, so the next call
// resumes where this one stopped.
StageUnpackResult stage_sprite_decode(std::uint8_t* buffer, std::size_t size, std::size_t& out, std::size_t& in,
                                      std::size_t in_end, std::size_t out_limit) {
    in_end = std::min(in_end, size);
    while (in < in_end) {
        const std::uint8_t token = buffer[in++];
        std::size_t n = 1, back = 0;
        if (token >= 0x80) {
            if (in >= in_end) return StageUnpackResult::malformed;
            n = std::size_t{buffer[in++]} + 1;
            back = token & 0x7Fu;
        } else if (token >= 0x40) {
            n = 2;
            back = token & 0x3Fu;
        }
        // The output never overtakes the input still to be read, which lies further on in the
        // same buffer.
        if (out > in || n > in - out) return StageUnpackResult::malformed;
        if (token < 0x40) {
            buffer[out++] = token;
        } else {
            if (back > out) return StageUnpackResult::malformed;
            // Byte by byte: an overlapping copy repeats its source.
            for (std::size_t i = 0; i < n; ++i, ++out) buffer[out] = buffer[out - back];
        }
        // Tested after a whole token, so the output may pass the limit by up to 256 bytes. If the
        // last token does so, the result is still more, and the next call finds no input and
        // returns done.
        if (out > out_limit) return StageUnpackResult::more;
    }
    return StageUnpackResult::done;
}

// Only resets the cursors; the decoding is left to stage_sprite_unpack_step. A negative chunk
// becomes 0, and each step then decodes a single token.
void stage_sprite_unpack_begin(int chunk) {
    g_unpack_dst = g_stage_sprite_buf;
    g_unpack_src_start = g_stage_sprite_buf ? g_stage_sprite_buf + STAGE_SPRITE_PACKED_AT : nullptr;
    g_unpack_src = g_unpack_src_start;
    g_unpack_step = 0;
    g_unpack_chunk_size = static_cast<std::uint32_t>(std::max(chunk, 0));
}

int stage_sprite_unpack_step() {
    ++g_unpack_step;
    std::uint8_t* buffer = g_stage_sprite_buf;
    // Without a buffer there is nothing to wait for, so a caller polling for 1 is released.
    if (!buffer || !g_unpack_src_start || !g_unpack_src || !g_unpack_dst) return 1;
    std::size_t out = static_cast<std::size_t>(g_unpack_dst - buffer);
    std::size_t in = static_cast<std::size_t>(g_unpack_src - buffer);
    // Worked out from g_stage on each step, so the stage must not change until the stream is
    // finished.
    const std::size_t in_end = static_cast<std::size_t>(g_unpack_src_start - buffer) + stage_packed_length();
    // Total output allowed so far, in 64 bits so the product cannot wrap. With a chunk of 65536
    // the third step runs to 196608; what one step overshoots comes off the next.
    const std::uint64_t limit = std::uint64_t{g_unpack_step} * g_unpack_chunk_size;
    const StageUnpackResult result = stage_sprite_decode(
        buffer, STAGE_SPRITE_BUF_BYTES, out, in, in_end,
        static_cast<std::size_t>(std::min<std::uint64_t>(limit, STAGE_SPRITE_BUF_BYTES)));
    g_unpack_dst = buffer + out;
    g_unpack_src = buffer + in;
    if (result == StageUnpackResult::malformed) {
        char message[256];
        std::snprintf(message, sizeof message, "A stage sprite file on the disc is malformed: %s", stage_sprite_path());
        pc_mode_stop(message);
        return 1;
    }
    return result == StageUnpackResult::done ? 1 : 0;
}

namespace {

// Window coordinates in 1/16 pixel, half a pixel in.
constexpr int window(int pixels) { return pixels * 16 + 8; }
// The field is 448 x 224 and the 320 x 208 frame sits centred in it, 64 pixels in from each side
// and 8 from top and bottom.
constexpr int field_x0 = 1792, field_y0 = 1936, field_x1 = 2240, field_y1 = 2160;
constexpr int frame_x0 = 1856, frame_y0 = 1944;
constexpr std::uint64_t frame_texture =
    gs_tex0_value({.tbp0 = static_cast<int>(GS_PICTURE_AREA_BLOCK), .tbw = scratch_page_side / 64, .psm = gs_psm_t8,
                   .tw = 9, .th = 9, .tcc = 1, .cbp = static_cast<int>(GS_WAKU_CLUT_BLOCK), .cpsm = gs_psm_ct16,
                   .cld = 1});
// One colour and two corners. Not the end of the packet, as the textured sprite's tag follows.
constexpr GifTag flat_sprite_tag =
    gif_tag({.nloop = 1, .nreg = 3, .regs = gif_regs({gif_desc_rgbaq, gif_desc_xyzf2, gif_desc_xyzf2}),
             .eop = false, .pre = true,
             .prim = gs_prim_value({.type = gs_prim_sprite, .abe = true})});
constexpr GifTag textured_sprite_tag =
    gif_tag({.nloop = 1, .nreg = 5,
             .regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyzf2, gif_desc_uv, gif_desc_xyzf2}),
             .eop = true, .pre = true,
             .prim = gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .fst = true})});

}  // namespace

// Overwrites the shared picture area from its corner, then draws a black rectangle and the picture
// in one packet.
void frame_image_draw(unsigned alpha) {
    gfx_image_upload(GS_PICTURE_AREA_BLOCK, GS_PICTURE_AREA_BUFFER_WIDTH / 64, gs_psm_t8, 0, 0, FRAME_PICTURE_WIDTH,
                     FRAME_PICTURE_HEIGHT, g_frame_file_buf + PICTURE_FILE_TABLE_BYTES);
    const int a = static_cast<int>(alpha);
    GifPacket pk;
    sceGifPkInit(&pk, g_gif_buf);
    sceGifPkReset(&pk);
    // The count must match the seven register writes that follow.
    pc_gif_pk_add_quadword(&pk, gif_ad_tag(7, false));
    sceGifPkAddGsAD(&pk, gs_tex1_1, 0);
    sceGifPkAddGsAD(&pk, gs_clamp_1, 0);
    sceGifPkAddGsAD(&pk, gs_test_1, gs_test_alpha_nonzero);
    // Both values of the 16-bit colours' alpha bit become 0x80, so the picture's opacity depends
    // on the vertex alpha alone.
    sceGifPkAddGsAD(&pk, gs_texa, gs_texa_value(0x80, false, 0x80));
    sceGifPkAddGsAD(&pk, gs_alpha_1, gs_alpha_blend);
    // The picture area has just been rewritten, so texels cached from its old contents must be
    // discarded.
    sceGifPkAddGsAD(&pk, gs_texflush, 0);
    sceGifPkAddGsAD(&pk, gs_tex0_1, frame_texture);
    pc_gif_pk_add_quadword(&pk, flat_sprite_tag);
    // Black at half the picture's alpha: 128 gives 64, where 128 is full weight, so the field is
    // darkened and not blacked out.
    pc_gif_pk_add_quadword(&pk, gif_packed_rgbaq(0, 0, 0, a / 2));
    pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(window(field_x0), window(field_y0), 0));
    pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(window(field_x1), window(field_y1), 0));
    pc_gif_pk_add_quadword(&pk, textured_sprite_tag);
    // 0x80 is the neutral factor when texture and vertex colour are multiplied, so the picture
    // keeps its colours.
    pc_gif_pk_add_quadword(&pk, gif_packed_rgbaq(0x80, 0x80, 0x80, a));
    pc_gif_pk_add_quadword(&pk, gif_packed_uv(0, 0));
    pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(window(frame_x0), window(frame_y0), 0));
    // Texture coordinates are in 1/16 texel: 320 becomes 5120.
    pc_gif_pk_add_quadword(&pk, gif_packed_uv(FRAME_PICTURE_WIDTH * 16, FRAME_PICTURE_HEIGHT * 16));
    pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(window(frame_x0 + FRAME_PICTURE_WIDTH),
                                                 window(frame_y0 + FRAME_PICTURE_HEIGHT), 0));
    sceGifPkTerminate(&pk);
    FlushCache(0);
    sceDmaSendN(g_dma_gif, pk.buffer_start, sceGifPkSize(&pk));
    // Waiting here lets the caller reuse g_gif_buf and the picture area as soon as this returns.
    sceGsSyncPath(0, 0);
}
