#pragma once
// The arcade sprite pictures and their renderer.

// Boot: reads and uploads the bullet, explosion and frame pictures. Reads nothing yet.
void arcade_sprite_init();
// Frame end: draws the merged sprite list. Draws nothing yet.
void arcade_sprite_draw();
// One step of the asynchronous read of the sprite image records / the sprite pixels. Read
// nothing yet: no sprite buffers exist, so each reports the read finished at once
// (g_cd_async_busy 0, state 0).
void sprite_header_load_async();
void sprite_pixels_load_async();
