#pragma once
// The arcade sprite pictures and their renderer.

#include <cstddef>
#include <cstdint>

// The stage sprite buffer: the unpacked stage sprites from its start, the packed stream read to
// byte 6146048 by the stage loader. g_stage_sprite_buf points at its fixed area,
// g_stage_sprite_area, once arcade_sprite_init has run.
inline constexpr std::size_t STAGE_SPRITE_BUF_BYTES = 8935424;
extern std::uint8_t* g_stage_sprite_buf;
alignas(16) extern std::uint8_t g_stage_sprite_area[STAGE_SPRITE_BUF_BYTES];

// Boot: sets the stage sprite buffer pointer and reads the pictures that stay in memory with
// their colour tables (picture_files_load). It reads no bullet, explosion or frame picture.
void arcade_sprite_init();
// Frame end: draws the merged sprite list. Draws nothing yet.
void arcade_sprite_draw();
// One step of the asynchronous read of the sprite image records / the sprite pixels. Read
// nothing yet: no sprite buffers exist, so each reports the read finished at once
// (g_cd_async_busy 0, state 0).
void sprite_header_load_async();
void sprite_pixels_load_async();
// Starts unpacking the current stage's packed sprite stream, at most chunk output bytes per step.
// Unpacks nothing yet.
void stage_sprite_unpack_begin(int chunk);
// The next step's share of the unpacking; 1 when the stream has been consumed. Reports it
// consumed at once: nothing is unpacked yet.
int stage_sprite_unpack_step();
