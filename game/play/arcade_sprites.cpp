#include "game/play/arcade_sprites.hpp"

#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx_upload.hpp"

std::uint8_t* g_stage_sprite_buf;
alignas(16) std::uint8_t g_stage_sprite_area[STAGE_SPRITE_BUF_BYTES];

void arcade_sprite_init() {
    g_stage_sprite_buf = g_stage_sprite_area;
    picture_files_load();
}

void arcade_sprite_draw() {}

void sprite_header_load_async() {
    g_cd_async_busy = 0;
    g_cd_async_state = 0;
}

void sprite_pixels_load_async() {
    g_cd_async_busy = 0;
    g_cd_async_state = 0;
}

void stage_sprite_unpack_begin(int /*chunk*/) {}

int stage_sprite_unpack_step() { return 1; }
