#pragma once
// Palette banks: the sprite, background and text colours. Code that changes colours writes into a
// bank and raises its dirty flag (the loads here, the fades, a few HUD loaders); once a frame
// palette_banks_flush copies each dirty bank to its graphics-side copy and has it converted to
// colour tables and uploaded, at most once per bank however often it changed. The flush also
// pulses four background colours of the first stage's opening.
//
// Conversion to colour tables (bg_palette_upload, sprite_palette_upload, text_palette_upload):
// every entry is copied with bit 15 (its alpha bit: set = opaque) set, except the last entry of
// each palette, which keeps its stored bit 15. A 32-colour palette is stored in the graphics
// synthesiser's 256-entry table order: its entries 8-15 and 16-23 change places.

#include <cstddef>
#include <cstdint>

// A 16-bit colour: red in bits 0-4, green in bits 5-9, blue in bits 10-14 (the bit order of the
// graphics synthesiser's 16-bit colour).
using ArcadeColor = std::uint16_t;

inline constexpr std::size_t PALETTE_COLORS = 32;       // sprite and background palettes
inline constexpr std::size_t PALETTE_COUNT = 32;
inline constexpr std::size_t TEXT_PALETTE_COLORS = 16;
inline constexpr std::size_t TEXT_PALETTE_COUNT = 16;    // in the graphics-side copy
inline constexpr std::size_t TEXT_BANK_PALETTES = 15;    // in the bank: 15 is never flushed
inline constexpr std::size_t BANK_COLORS = PALETTE_COUNT * PALETTE_COLORS;

// The banks and their dirty flags (non-zero: changed since the last flush).
extern ArcadeColor g_palette_bank_b[BANK_COLORS];  // sprite palettes
extern std::uint16_t fade_areas_1;                 // sprite bank dirty
extern ArcadeColor g_palette_bank_a[BANK_COLORS];  // background palettes
extern std::uint16_t fade_areas_3;                 // background bank dirty
extern ArcadeColor fade_areas_4[TEXT_BANK_PALETTES * TEXT_PALETTE_COLORS];  // text palettes
extern std::uint16_t fade_areas_5;                                         // text bank dirty

// The graphics-side copies: the converters' whole input.
extern ArcadeColor g_sprite_palette[BANK_COLORS];
extern ArcadeColor g_bg_palette[BANK_COLORS];
extern ArcadeColor g_text_palette[TEXT_PALETTE_COUNT * TEXT_PALETTE_COLORS];

// The fade area table: entry n is named by fade scripts as n x 8. 0 the sprite bank, 1 the
// background bank, 2 the text bank, 3 none.
struct FadeArea {
    ArcadeColor* bank;
    std::uint16_t* dirty;
};
inline constexpr std::size_t FADE_AREA_COUNT = 4;
extern const FadeArea fade_areas[FADE_AREA_COUNT];

// The brightness pulse: period then countdown; the step (+1 or -1); the brightness (32 = the
// colours unchanged).
extern std::uint8_t g_palette_pulse_timer[2];
extern std::int16_t g_palette_pulse_step;
extern std::uint16_t g_palette_pulse_brightness;
// The pulse runs on colours 0-3 of this background palette while g_stage is 0 and g_scroll_line
// is at most 303.
inline constexpr std::size_t PALETTE_PULSE_PALETTE = 21;
inline constexpr std::int16_t PALETTE_PULSE_LAST_LINE = 303;

// Boot: clears the banks and flags; pulse period and countdown 1, step +1, brightness 32.
void palettes_init();
// Per frame, paused or not: uploads each dirty bank once, then the pulse.
void palette_banks_flush();
// Zeroes the graphics-side copies: text, then background, then sprite. Marks no bank for upload,
// so the colours on screen change only when a palette is next loaded.
// out: reg_a0 = past g_sprite_palette, reg_d0.w = 0xFFFF.
void palettes_clear();
// in: reg_d0.w = palette 0-31, reg_a0 = 32 colours. Copies them into the sprite bank and raises
// its flag. A palette number above 31 is ignored. keeps: every register.
void sprite_palette_load();
// in: reg_d0.w = palette 0-14, reg_a0 = 16 colours. Copies them into the text bank and raises its
// flag. A palette number above 14 is ignored. keeps: every register.
void text_palette_load();
// in: reg_a0 = source, reg_a1 = destination, reg_d0.w = colour pairs - 1. Copies 2 (d0.w + 1)
// colours and raises no flag.  out: reg_a0, reg_a1 past the copied colours, reg_d0.w = 0xFFFF.
void palette_run_copy();
// in: reg_a0 = source, reg_a1 = destination. Copies 16 colours.  out: reg_a0, reg_a1 + 32.
void palette_words_copy();

// The converters: each rebuilds every table of its graphics-side copy in the staging area and
// uploads them in palette order (background 0x36B0 + 4 p, sprite 0x3730 + 4 p, text 0x37B0 + p),
// leaving the upload block at 0x3730, 0x37B0 or 0x37C0.
void bg_palette_upload();
void sprite_palette_upload();
void text_palette_upload();
// One 32-colour palette converted into table order (with the alpha rule) at out (32 entries).
void palette_convert_32(const ArcadeColor* palette, ArcadeColor* out);
