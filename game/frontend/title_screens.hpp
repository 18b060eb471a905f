#pragma once
// The single screens of the attract sequence: the logo (a sprite over the title panel, faded in,
// held 240 frames with its voice, faded out), the caution text (fourteen wide lines, 300 frames)
// and the settings notice, which is the title: the panel on the background layer, the title
// sprites, three glyph lines, and the RANK, extend and rapid-fire lines (the rapid-fire line in
// the Ivory Crown edition and the second edition only). The
// notice runs timed with a fade-in (240 frames, 480 in the Ivory Crown edition), timed without
// (600 frames, the title reached by a player), or static behind the menu. Any button held keeps
// a timed notice up: its time goes back to 600.
//
// Screen routines report through cond_flag: 1 while the screen runs, 0 in the frame it ends.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"

// Logo: 0 fading in, 1 shown, 2 fading out; frames left while shown; fade handle.
extern std::uint16_t g_logo_state;
extern std::uint16_t g_logo_time;
extern std::uint32_t g_logo_fade;
inline constexpr std::uint16_t LOGO_FRAMES = 240;

// Settings notice: frames left; fade handle; palettes loaded; fade-in over; bit 1 fade-in
// started, bit 2 fade-in over.
extern std::uint16_t g_settings_notice_time;
extern std::uint32_t g_settings_notice_fade;
extern std::uint16_t g_settings_notice_loaded;
extern std::uint16_t g_settings_notice_shown;
extern std::uint16_t settings_notice_begin_state;
inline constexpr std::uint16_t SETTINGS_NOTICE_FRAMES = 240, SETTINGS_NOTICE_FRAMES_IVORY = 480,
                               SETTINGS_NOTICE_FRAMES_HELD = 600;

// 32-byte text lines: 28 characters and NULs.
using NoticeLine = char[32];
inline constexpr std::size_t CAUTION_LINES = 14;
extern const NoticeLine attract_step_caution_text_table[CAUTION_LINES];
extern const NoticeLine settings_notice_rank_texts[4];
// Two lines per extend setting; the Ivory Crown edition replaces entries 0-2 at boot.
extern NoticeLine settings_notice_extend_texts[4][2];
extern const NoticeLine extend_points[3][2];
extern const NoticeLine settings_notice_rapid_fire[2];
#if EMBER_EDITION
// The rapid-fire line by g_setting_rapid_fire: the rows of settings_notice_rapid_fire.
extern const char* const settings_notice_rapid_fire_texts[2];
#endif
inline constexpr std::size_t CAUTION_TIMER = 300;

// The title panel: 14 columns of 7 background cells.
inline constexpr std::size_t NOTICE_PANEL_COLUMNS = 14, NOTICE_PANEL_ROWS = 7;
extern const std::array<TileCell, NOTICE_PANEL_COLUMNS * NOTICE_PANEL_ROWS> settings_notice_panel_cells;
inline constexpr std::uint32_t NOTICE_PANEL_TILE_BASE = 0x0C00;

// The glyph lines: position pair (long axis high) and sprite code of each glyph, 59 entries, then
// the end mark.
struct NoticeGlyph {
    std::uint32_t position;
    std::uint32_t code;
};
inline constexpr std::size_t NOTICE_GLYPHS = 59;
inline constexpr std::uint32_t NOTICE_GLYPHS_END = 0xFFFFFFFF;
extern const std::array<NoticeGlyph, NOTICE_GLYPHS + 1> settings_notice_sprites;

// Palettes of 32 colours: background palette 0 (the panel) and sprite palettes 0, 1, 2; the Ivory
// Crown edition overwrites three of them at boot. The logo's two sources: sprite palette 0 and
// background palette 0.
extern std::array<ArcadeColor, PALETTE_COLORS> settings_notice_bank_a_palette;
extern std::array<ArcadeColor, PALETTE_COLORS> settings_notice_fade_palettes_at_4;
extern std::array<ArcadeColor, PALETTE_COLORS> settings_notice_fade_palettes_at_11;
extern const std::array<ArcadeColor, PALETTE_COLORS> settings_notice_fade_palettes_at_18;
extern const std::array<ArcadeColor, PALETTE_COLORS> logo_sprite_palette;
extern const std::array<ArcadeColor, PALETTE_COLORS> logo_bank_a_palette;
// The Ivory Crown edition's title colours: 64 lettering colours (the first 32 for sprite palette
// 0, the last 32 for the panel) and 32 emblem colours (sprite palette 1).
extern const std::array<ArcadeColor, 2 * PALETTE_COLORS> lettering;
extern const std::array<ArcadeColor, PALETTE_COLORS> emblem;

// Fade scripts. Fade-ins hold links to their sources, stored at boot.
inline constexpr std::size_t NOTICE_FADE_IN_WORDS = 1 + 7 * 4, LOGO_FADE_IN_WORDS = 1 + 7 * 2;
extern std::array<std::uint16_t, NOTICE_FADE_IN_WORDS> settings_notice_fade_palettes;
extern const std::array<std::uint16_t, 1 + 4 * 4> settings_notice_fade_palettes_b;
extern std::array<std::uint16_t, LOGO_FADE_IN_WORDS> logo_fade_in_script;
extern const std::array<std::uint16_t, 1 + 4 * 2> logo_screen_update_table;

// Logo. Registers kept (the update changes cond_flag).
void logo_screen_begin();
void logo_screen_update();
void logo_sprite_draw();

// Attract step 13 (reg_a5 = the attract task): the caution text; moves the attract to step 2
// after 300 frames.
void attract_step_caution_text();

// Settings notice.
void settings_notice_begin();
void settings_notice_update_with_fade_in();
void settings_notice_update_timed();
void settings_notice_update_until_fade_out();
void settings_notice_draw_static();
void settings_notice_draw();
void settings_notice_objects_draw();
void settings_notice_draw_piece_0();
void settings_notice_draw_piece_1();
void settings_notice_draw_piece_2();
void settings_notice_draw_piece_3();
void settings_notice_draw_piece_4();
void settings_notice_print_rank();
void settings_notice_print_extend();
void settings_notice_print_rapid_fire();
void settings_notice_layers_setup();
void settings_notice_graphics_load();
void settings_notice_palettes_load();
