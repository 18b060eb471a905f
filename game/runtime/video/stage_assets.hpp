#pragma once
// The stage asset loader: one step per frame brings a stage's background tile offsets, its tile
// pixels and its packed sprite stream in from the disc, then has the sprites unpacked. Its
// waiters (the boot's stage phase, stage start, attract, ending, replay exit, stage clear) set
// g_stage_load_state to 0 and call stage_load_step once a frame until g_loaded_stage equals
// g_stage.
//
// The files are outside input: each read is refused when the file is larger than its area (the
// run stops with a message naming the file), and a tile's offset is checked against the tile
// pixel area before the tile is read (bg_tile_unpack).

#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"

// One signed 32-bit byte offset per background tile code into g_bg_tile_pixels.
inline constexpr std::size_t BG_TILE_OFFSETS_BYTES = edition::ember ? 18496 : 18432;
inline constexpr std::size_t BG_TILE_CODES = BG_TILE_OFFSETS_BYTES / 4;
alignas(16) extern std::int32_t g_bg_tile_offsets[BG_TILE_CODES];
// The stage's 32 x 32 tiles, each a PackedImage of 1024 pixels or 1024 raw bytes.
inline constexpr std::size_t BG_TILE_PIXELS_BYTES = 2129920;
inline constexpr std::size_t BG_TILE_SIDE = 32;
inline constexpr std::size_t BG_TILE_PIXEL_COUNT = BG_TILE_SIDE * BG_TILE_SIDE;
alignas(16) extern std::uint8_t g_bg_tile_pixels[BG_TILE_PIXELS_BYTES];
// The packed stage sprite stream is read this far into the stage sprite buffer and unpacked to
// its start, 81920 output bytes per step.
inline constexpr std::size_t STAGE_SPRITE_PACKED_AT = 6146048;
inline constexpr int STAGE_SPRITE_UNPACK_CHUNK = 81920;

// The loader's step, 0 to 6 (0 idle; above 6 does nothing).
extern std::uint8_t g_stage_load_state;
// The stage whose assets are in memory; 255 = none (set at start-up).
extern std::uint16_t g_loaded_stage;
// 0 until step 5 has begun the sprite unpacking.
extern std::uint32_t g_stage_unpack_state;

// One step of loading stage g_stage's assets. With the stage loaded it only resets both glyph
// caches and the step. Prints "stage load start[%d]\n" ("stage load start\n" in ember-mode) when
// it begins and "stage load end" when the stage is in memory.
void stage_load_step();

// Unpacks background tile code into out (BG_TILE_PIXEL_COUNT bytes, pixel values 0-31 when
// packed). False, with out untouched, when the code has no offset entry, its offset lies outside
// the tile pixel area, or the tile's data is cut short or malformed.
bool bg_tile_unpack(std::size_t code, std::uint8_t* out);
