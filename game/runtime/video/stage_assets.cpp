#include "game/runtime/video/stage_assets.hpp"

#include <cstdio>
#include <cstring>

#include "game/play/arcade_sprites.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "platform/disc/cdvd.hpp"

alignas(16) std::int32_t g_bg_tile_offsets[BG_TILE_CODES];
alignas(16) std::uint8_t g_bg_tile_pixels[BG_TILE_PIXELS_BYTES];
std::uint8_t g_stage_load_state;
std::uint16_t g_loaded_stage;
std::uint32_t g_stage_unpack_state;

namespace {

constexpr std::uint8_t last_step = 6;
// The stage's sprite stream is data file 5 + stage; its background files are entries 2 s and
// 2 s + 1 of the stage background table.
constexpr std::size_t first_stage_sprite_file = 5;

// The stage as an index into the file tables. A stage past them has no files: its reads are
// refused like any other file that does not fit (the run stops with a message).
std::size_t stage_index() { return g_stage; }

bool stage_has_files() {
    return 2 * stage_index() + 1 < STAGE_BG_FILE_COUNT &&
           first_stage_sprite_file + stage_index() < DATA_FILE_COUNT;
}

// Runs the asynchronous reader once for file into buffer; true when the read has completed, after
// which the reader is armed for the next file.
bool read_step(void* buffer, std::size_t capacity, const DiscFileEntry& file) {
    cd_read_async(buffer, capacity, file.size, file.sector);
    if (g_cd_async_busy) return false;
    g_cd_async_busy = 1;
    g_cd_async_state = 0;
    return true;
}

// A file the loader cannot have: reading it into no room stops the run with the reader's message.
const DiscFileEntry missing_file{0xFFFFFFFFu, 0};

const DiscFileEntry& tile_offset_file() {
    return stage_has_files() ? g_stage_bg_files[2 * stage_index()] : missing_file;
}
const DiscFileEntry& tile_pixel_file() {
    return stage_has_files() ? g_stage_bg_files[2 * stage_index() + 1] : missing_file;
}
const DiscFileEntry& sprite_file() {
    return stage_has_files() ? g_data_files[first_stage_sprite_file + stage_index()] : missing_file;
}

}  // namespace

void stage_load_step() {
    if (g_stage == g_loaded_stage) {
        glyph_cache_init();
        g_stage_load_state = 0;
        return;
    }
    switch (g_stage_load_state) {
    case 0:
        if constexpr (edition::ember) {
            std::puts("stage load start");
        } else {
            std::printf("stage load start[%d]\n", static_cast<int>(g_stage));
        }
        music_stop();
        glyph_cache_init();
        g_stage_load_state = 1;
        return;
    case 1:
        g_stage_load_state = 2;
        // Another client's read still under way is waited out before the loader's own.
        if (g_cd_async_state != 0) sceCdBreak();
        g_cd_async_state = 0;
        g_cd_async_busy = 1;
        return;
    case 2:
        if (!read_step(g_bg_tile_offsets, BG_TILE_OFFSETS_BYTES, tile_offset_file())) return;
        g_stage_load_state = 3;
        [[fallthrough]];
    case 3:
        if (!read_step(g_bg_tile_pixels, BG_TILE_PIXELS_BYTES, tile_pixel_file())) return;
        g_stage_load_state = 4;
        [[fallthrough]];
    case 4:
        if (!read_step(g_stage_sprite_buf + STAGE_SPRITE_PACKED_AT,
                       STAGE_SPRITE_BUF_BYTES - STAGE_SPRITE_PACKED_AT, sprite_file())) {
            return;
        }
        g_stage_unpack_state = 0;
        g_stage_load_state = 5;
        return;
    case 5:
        if (g_stage_unpack_state == 0) {
            stage_sprite_unpack_begin(STAGE_SPRITE_UNPACK_CHUNK);
            g_stage_unpack_state = 1;
        }
        if (stage_sprite_unpack_step() != 0) g_stage_load_state = 6;
        return;
    case last_step:
        std::puts("stage load end");
        g_stage_load_state = 0;
        g_loaded_stage = g_stage;
        return;
    default:
        return;
    }
}

bool bg_tile_unpack(std::size_t code, std::uint8_t* out) {
    if (code >= BG_TILE_CODES) return false;
    const std::int32_t offset = g_bg_tile_offsets[code];
    if (offset < 0 || static_cast<std::size_t>(offset) >= BG_TILE_PIXELS_BYTES) return false;
    const std::uint8_t* tile = g_bg_tile_pixels + offset;
    const std::size_t available = BG_TILE_PIXELS_BYTES - static_cast<std::size_t>(offset);
    const std::size_t room = BG_TILE_PIXEL_COUNT + 4 * PACKED_IMAGE_RUN_SLACK_WORDS;
    static_assert(BG_TILE_PIXEL_COUNT + 4 * PACKED_IMAGE_RUN_SLACK_WORDS <= IMAGE_UNPACK_BUF_BYTES);
    if (packed_image_unpack(tile, available, g_image_unpack_buf, room, BG_TILE_PIXEL_COUNT) !=
        PackedImageResult::ok) {
        return false;
    }
    std::memcpy(out, g_image_unpack_buf, BG_TILE_PIXEL_COUNT);
    return true;
}
