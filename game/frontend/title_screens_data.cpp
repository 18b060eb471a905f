// Tables of the attract's single screens: their texts, the title panel, the glyph lines, the
// palettes and the fade scripts. The colours of the palettes and the text of the glyph lines are
// unknown to this program: each palette holds the neutral colours of the palette it is loaded
// into, and every glyph is sprite code 0, at the lines' given places.
#include "game/frontend/title_screens.hpp"

#include "game/edition/edition.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

const NoticeLine attract_step_caution_text_table[CAUTION_LINES] = {
    "  THIS GAME IS FOR USE IN   ", "           JAPAN            ", "  ONLY. SALES, EXPORT, OR   ",
    "  OPERATION OUTSIDE THIS    ", "  COUNTRY MAY BE CONSTRUED  ", "  AS COPYRIGHT AND          ",
    "  TRADEMARK INFRINGEMENT.   ", "  VIOLATORS ARE SUBJECT TO  ", "  SEVERE PENALTIES AND      ",
    "  WILL BE PROSECUTED TO     ", "  THE FULL EXTENT OF THE    ", "  LAW.                      ",
#if EMBER_EDITION
    " SCELIB 2.6   01/10 DVD     ",
#else
    "                            ",
#endif
    "    2002.04.05.MASTER VER   ",
};

const NoticeLine settings_notice_rank_texts[4] = {
    "         RANK: EASY         ", "        RANK: NORMAL        ", "         RANK: HARD         ",
    "      RANK: VERY HARD       ",
};

NoticeLine settings_notice_extend_texts[4][2] = {
    {"      1ST 10000000PTS       ", "      2ND 30000000PTS       "},
    {"      1ST  50000000PTS      ", "      2ND 100000000PTS      "},
    {"      1ST  5000000PTS       ", "      2ND 20000000PTS       "},
    {"          NO EXTEND         ", "                            "},
};

const NoticeLine extend_points[3][2] = {
    {"       1ST 20000000PTS      ", "       2ND 50000000PTS      "},
    {"      1ST  60000000PTS      ", "      2ND 120000000PTS      "},
    {"       1ST  7000000PTS      ", "       2ND 18000000PTS      "},
};

const NoticeLine settings_notice_rapid_fire[2] = {"                            ",
                                                  "     C BUTTON FULL-AUTO     "};

namespace {

constexpr std::array<TileCell, NOTICE_PANEL_COLUMNS * NOTICE_PANEL_ROWS> panel_cells() {
    std::array<TileCell, NOTICE_PANEL_COLUMNS * NOTICE_PANEL_ROWS> cells{};
    for (std::uint32_t c = 0; c < NOTICE_PANEL_COLUMNS; ++c) {
        for (std::uint32_t r = 0; r < NOTICE_PANEL_ROWS; ++r) cells[7 * c + r] = (92 - 7 * c + r) << 16;
    }
    return cells;
}

// Three lines along the short axis from 0x0100 in steps of 0x0200: 19 glyphs at long axis
// 0x0F00, 25 at 0x0C00, 15 at 0x0900, each line centred on the 27 steps.
constexpr std::array<NoticeGlyph, NOTICE_GLYPHS + 1> glyph_lines() {
    std::array<NoticeGlyph, NOTICE_GLYPHS + 1> glyphs{};
    struct Line {
        std::uint32_t long_axis, count;
    };
    constexpr Line lines[] = {{0x0F00, 19}, {0x0C00, 25}, {0x0900, 15}};
    std::size_t n = 0;
    for (const Line& line : lines) {
        const std::uint32_t first = (27 - line.count) / 2;
        for (std::uint32_t i = 0; i < line.count; ++i) {
            glyphs[n++] = {line.long_axis << 16 | (0x0100 + 0x0200 * (first + i)), 0};
        }
    }
    glyphs[n] = {NOTICE_GLYPHS_END, NOTICE_GLYPHS_END};
    return glyphs;
}

constexpr std::uint16_t sprite_area = NEUTRAL_FADE_SPRITES, background_area = NEUTRAL_FADE_BACKGROUND;

// Fade-in ranges of 32 colours from black: sprite palettes (area 0) or background palette 0
// (area 8); the target links are stored at boot.
using FadeRange = NeutralFadeRange;
template <std::size_t N>
consteval std::array<std::uint16_t, 1 + 7 * N> fade_in(const FadeRange (&ranges)[N], std::uint16_t speed) {
    return neutral_fade_in(std::to_array(ranges), speed);
}
template <std::size_t N>
consteval std::array<std::uint16_t, 1 + 4 * N> to_black(const FadeRange (&ranges)[N], std::uint16_t speed) {
    return neutral_fade_to_black(std::to_array(ranges), speed);
}

// The Ivory Crown lettering: sprite palette 0's colours, then the panel's (background palette 0).
constexpr std::array<ArcadeColor, 2 * PALETTE_COLORS> lettering_colours() {
    std::array<ArcadeColor, 2 * PALETTE_COLORS> colours{};
    const std::array<ArcadeColor, PALETTE_COLORS> sprites = neutral_palette(0), panel = neutral_palette(0);
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
        colours[i] = sprites[i];
        colours[PALETTE_COLORS + i] = panel[i];
    }
    return colours;
}

constexpr FadeRange notice_ranges[] = {{sprite_area, 0}, {sprite_area, 1}, {sprite_area, 2}, {background_area, 0}};
constexpr FadeRange logo_ranges[] = {{sprite_area, 0}, {background_area, 0}};
constexpr std::uint16_t notice_speed = 6, logo_speed = 3;

}  // namespace

const std::array<TileCell, NOTICE_PANEL_COLUMNS * NOTICE_PANEL_ROWS> settings_notice_panel_cells = panel_cells();
const std::array<NoticeGlyph, NOTICE_GLYPHS + 1> settings_notice_sprites = glyph_lines();

std::array<ArcadeColor, PALETTE_COLORS> settings_notice_bank_a_palette = neutral_palette(0);
std::array<ArcadeColor, PALETTE_COLORS> settings_notice_fade_palettes_at_4 = neutral_palette(0);
std::array<ArcadeColor, PALETTE_COLORS> settings_notice_fade_palettes_at_11 = neutral_palette(1);
const std::array<ArcadeColor, PALETTE_COLORS> settings_notice_fade_palettes_at_18 = neutral_palette(2);
const std::array<ArcadeColor, PALETTE_COLORS> logo_sprite_palette = neutral_palette(0);
const std::array<ArcadeColor, PALETTE_COLORS> logo_bank_a_palette = neutral_palette(0);
const std::array<ArcadeColor, 2 * PALETTE_COLORS> lettering = lettering_colours();
const std::array<ArcadeColor, PALETTE_COLORS> emblem = neutral_palette(1);

constinit std::array<std::uint16_t, NOTICE_FADE_IN_WORDS> settings_notice_fade_palettes =
    fade_in(notice_ranges, notice_speed);
const std::array<std::uint16_t, 1 + 4 * 4> settings_notice_fade_palettes_b = to_black(notice_ranges, notice_speed);
constinit std::array<std::uint16_t, LOGO_FADE_IN_WORDS> logo_fade_in_script = fade_in(logo_ranges, logo_speed);
const std::array<std::uint16_t, 1 + 4 * 2> logo_screen_update_table = to_black(logo_ranges, logo_speed);
