#pragma once
// The arcade sprite pictures and their renderer: the boot loads of the sprite files, the bullet
// and explosion texture pages and the frame picture, the in-place unpacking of a stage's sprite
// stream during its load, and the per-frame drawing of the merged arcade sprite list as one
// textured quad and one GIF packet per sprite.
//
// The sprite files are outside input. Every image record is checked once both sprite files are
// in (against the buffer its pixels lie in and the texture page it is drawn from); a record that
// fails draws as code 0. A packed picture that does not decode draws nothing. The stage stream
// unpacker refuses a back-reference before the output start and any output past the buffer or
// over input it has not read yet, and stops the run with a message naming the file.
//
// Byte order: the sprite files are little-endian, the console's (records, packed-picture words).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/video/wallpaper.hpp"

// The stage sprite buffer: the unpacked stage sprites from its start, the packed stream read to
// byte 6146048 by the stage loader. g_stage_sprite_buf points at its fixed area,
// g_stage_sprite_area, once arcade_sprite_init has run.
inline constexpr std::size_t STAGE_SPRITE_BUF_BYTES = 8935424;
extern std::uint8_t* g_stage_sprite_buf;
alignas(16) extern std::uint8_t g_stage_sprite_area[STAGE_SPRITE_BUF_BYTES];

// "\SPRITE\SPHED.PRS;1": one SpriteImage record per sprite code.
inline constexpr std::size_t SPRITE_IMAGE_RECORDS = 8192;
inline constexpr std::size_t SPRITE_IMAGES_BYTES = SPRITE_IMAGE_RECORDS * sizeof(SpriteImage);
alignas(16) extern SpriteImage g_sprite_image_area[SPRITE_IMAGE_RECORDS];
// "\SPRITE\SPDAT.PRS;1": the pictures of codes up to SPRITE_LAST_DATA_CODE.
inline constexpr std::size_t SPRITE_PIXELS_BYTES = 12713984;
alignas(16) extern std::uint8_t g_sprite_pixel_area[SPRITE_PIXELS_BYTES];
// 1 for each record that passed the load check; a code whose record failed draws as code 0.
extern std::uint8_t g_sprite_image_ok[SPRITE_IMAGE_RECORDS];
// Codes above this one take their pixels from the unpacked stage sprites, never packed.
inline constexpr std::uint32_t SPRITE_LAST_DATA_CODE = 6493;
// Codes from this one on draw as code 0; codes from SPRITE_IMAGE_RECORDS on draw nothing.
inline constexpr std::uint32_t SPRITE_CODE_LIMIT = 8041;
// Zoom index to scale in 1/10000: 0 for index 0, else 10000 + (index - 16) x 333 (16 natural).
extern const std::array<std::int32_t, 32> g_sprite_zoom_table;

// "\DATA\WAKU.8;1", the card-message frame: a 256-colour table, then 320 x 208 8-bit pixels.
inline constexpr int FRAME_PICTURE_WIDTH = 320;
inline constexpr int FRAME_PICTURE_HEIGHT = 208;
inline constexpr std::size_t FRAME_FILE_BYTES = 512 + FRAME_PICTURE_WIDTH * FRAME_PICTURE_HEIGHT;
// Room for the file in whole sectors.
inline constexpr std::size_t FRAME_FILE_BUF_BYTES = (FRAME_FILE_BYTES + 2047) / 2048 * 2048;
alignas(16) extern std::uint8_t g_frame_file_buf[FRAME_FILE_BUF_BYTES];

// Each stage's packed sprite stream length; a shorter file is unpacked to its own end.
extern const std::array<std::uint32_t, 5> g_stage_sprite_packed_size;
// The unpacker: input start and cursor, output cursor (all inside the stage sprite buffer), the
// steps done and the output bytes each step may add.
extern std::uint8_t* g_unpack_src_start;
extern std::uint8_t* g_unpack_src;
extern std::uint8_t* g_unpack_dst;
extern std::uint32_t g_unpack_step;
extern std::uint32_t g_unpack_chunk_size;

// One (u, v) of a fixed texture page: the image's top-left texel.
struct SpriteUv {
    std::int16_t u, v;
};
// A code whose place on its page is not known is drawn from its own picture instead.
inline constexpr SpriteUv SPRITE_UV_UNKNOWN{-1, -1};
enum class SpritePage : std::uint8_t { bullets, explosions };
// A range of codes drawn from a fixed page, entry k of table for code first + k.
struct FixedPageRange {
    std::uint32_t first, last;
    const SpriteUv* table;
    SpritePage page;
};
inline constexpr std::size_t FIXED_PAGE_RANGES = 9;
extern const std::array<FixedPageRange, FIXED_PAGE_RANGES> g_fixed_page_ranges;

// Boot: reads and uploads the bullet and explosion pages, points the sprite buffers at their
// areas, reads the frame picture with its colour table, then the pictures that stay in memory
// (picture_files_load). Blocking reads; a file larger than its area stops the run.
void arcade_sprite_init();
// Frame end: draws g_arcade_sprites up to its all-zero entry, one quad (g_quad_queue from entry
// 0) and one packet per drawn sprite; leaves g_quad_count at the quads written.
void arcade_sprite_draw();
// One step each of the asynchronous read of the image records / the sprite pixels; the boot
// calls each until g_cd_async_busy is 0. The pixel read's end checks every record.
void sprite_header_load_async();
void sprite_pixels_load_async();
// Checks every loaded record against its buffer and page and stores each record in the host's
// byte order; run when the sprite pixels are in.
void sprite_images_check();
// Starts unpacking the current stage's packed sprite stream, at most chunk output bytes per step.
void stage_sprite_unpack_begin(int chunk);
// The next step's share of the unpacking; 1 when the stream has been consumed (or refused).
int stage_sprite_unpack_step();
// Draws the card-message frame picture with alpha 0-128 over a darkened field.
void frame_image_draw(unsigned alpha);

// The stage stream decoder over one buffer of size bytes: output from offset 0 at out, input at
// in up to in_end. Decodes tokens until the input is consumed (done) or, after a token, out
// exceeds out_limit (more). Malformed: a back-reference before offset 0, output past size or
// past the input not yet read, or a count byte past in_end.
enum class StageUnpackResult : std::uint8_t { more, done, malformed };
StageUnpackResult stage_sprite_decode(std::uint8_t* buffer, std::size_t size, std::size_t& out,
                                      std::size_t& in, std::size_t in_end, std::size_t out_limit);
