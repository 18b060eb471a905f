#pragma once
// The arcade zoom table and port, set up at boot. The sprite renderer scales by its own zoom
// table (g_sprite_zoom_table) and reads neither.

#include <array>
#include <cstdint>

// The 32 line masks of the zoom steps, from 0x5555 down to 0.
extern const std::array<std::uint16_t, 32> g_zoom_patterns;
extern std::uint16_t g_arcade_zoom_table[32];
extern std::uint16_t g_arcade_zoom_port;

// Boot: copies g_zoom_patterns into g_arcade_zoom_table and sets g_arcade_zoom_port to 528.
// out: reg_d0 = 528.
void zoom_init();
