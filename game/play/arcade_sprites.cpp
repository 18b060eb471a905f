#include "game/play/arcade_sprites.hpp"

#include "game/runtime/cd_io.hpp"

void arcade_sprite_init() {}

void arcade_sprite_draw() {}

void sprite_header_load_async() {
    g_cd_async_busy = 0;
    g_cd_async_state = 0;
}

void sprite_pixels_load_async() {
    g_cd_async_busy = 0;
    g_cd_async_state = 0;
}
