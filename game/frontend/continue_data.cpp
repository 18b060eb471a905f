// Tables of the continue panels and the GAME OVER screen. The panels' text colours, the game
// over fade's colours and the bomb palettes are unknown to this program: each holds the neutral
// colours of the palette it is loaded into (text palette 13, sprite palette 2, sprite palette 6).
#include "game/frontend/continue.hpp"

#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::uint32_t PANEL_ATTRIBUTE = 0x001A;
constexpr std::uint32_t cell(std::uint32_t code) { return code << 16 | PANEL_ATTRIBUTE; }

consteval std::array<std::array<std::uint32_t, CONTINUE_DIGIT_FRAMES>, 10> digit_frames() {
    std::array<std::array<std::uint32_t, CONTINUE_DIGIT_FRAMES>, 10> t{};
    for (std::uint32_t n = 0; n < 10; ++n) {
        for (std::uint32_t k = 0; k < CONTINUE_DIGIT_FRAMES; ++k) t[n][k] = cell(0x0BCF + 0x60 * n + 4 * k);
    }
    return t;
}

}  // namespace

// 17 frames are shown; the table's last entry is never reached.
const std::array<std::uint32_t, CONTINUE_TITLE_FRAMES> continue_title_frames{
    cell(0x0F8F), cell(0x102F), cell(0x107F), cell(0x10CF), cell(0x111F), cell(0x116F),
    cell(0x11BF), cell(0x120F), cell(0x125F), cell(0x12AF), cell(0x12FF), cell(0x134F),
    cell(0x139F), cell(0x13EF), cell(0x143F), cell(0x148F), cell(0x14DF), 0,
};
const std::array<std::array<std::uint32_t, CONTINUE_DIGIT_FRAMES>, 10> continue_digit_frames = digit_frames();
const char continue_text_blank[15] = "              ";
const char continue_text_continue[15] = " CONTINUE     ";
const std::array<ArcadeColor, TEXT_PALETTE_COLORS> continue_palette = neutral_text_palette(CONTINUE_TEXT_PALETTE);

const std::array<std::uint32_t, 8> game_over_task_table{0x11C7, 0x11C8, 0x11C9, 0x11CA,
                                                        0x11CB, 0x11CC, 0x11CE, 0x11CF};
const std::array<std::uint32_t, 8> game_over_task_table_2{0x11C7, 0x11C8, 0x11C9, 0x11CA,
                                                          0x11CB, 0x11CD, 0x11CE, 0x11CF};
const std::array<std::uint32_t, 8> game_over_task_table_3{0x11D0, 0x11D1, 0x11D2, 0x11D3,
                                                          0x11D4, 0x11D5, 0x11D6, 0x11D7};
const std::array<ArcadeColor, PALETTE_COLORS> game_over_fade_palette = neutral_palette(GAME_OVER_PALETTE);
constinit std::array<std::uint16_t, GAME_OVER_FADE_WORDS> game_over_fade_script =
    slot_placeholders_stamp(std::array<std::uint16_t, GAME_OVER_FADE_WORDS>{1, 0, 0, 2 * 64, 0, 0, 31, 2}, {8, 14, 1});

const std::array<ArcadeColor, PALETTE_COLORS> bomb_palette_load_first_table = neutral_palette(BOMB_PALETTE);
const std::array<ArcadeColor, PALETTE_COLORS> bomb_palette_load_second_table = neutral_palette(BOMB_PALETTE);
