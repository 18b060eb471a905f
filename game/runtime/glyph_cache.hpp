#pragma once
// The font file, the text palettes made from it and the glyph caches.

// Start-up: points the font buffer and builds the text palettes. Does nothing yet.
void font_init();
// One step of the asynchronous read of the font file (data file 0). Reads nothing yet: no font
// buffer exists, so it reports the read finished at once (g_cd_async_busy 0, state 0).
void font_load_async();
