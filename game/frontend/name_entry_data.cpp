// Tables of the name entry: the board's neighbours and cursor positions, the replaced names, and
// the screen's palettes and fades. The colours are unknown to this program: the four sprite
// palettes hold the neutral colours of sprite palettes 2 to 5, which the fade-in moves to.
#include "game/frontend/name_entry.hpp"

#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::int8_t NONE = -1;
constexpr std::uint16_t UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8;

// Per cell and direction code the neighbour, -1 past the board's edge (no wrap-around) and for
// codes that name no direction.
consteval std::array<std::array<std::int8_t, NAME_DIRECTIONS>, NAME_BOARD_CELLS> neighbours() {
    std::array<std::array<std::int8_t, NAME_DIRECTIONS>, NAME_BOARD_CELLS> t{};
    for (std::size_t cell = 0; cell < NAME_BOARD_CELLS; ++cell) {
        const int row = static_cast<int>(cell / NAME_BOARD_COLUMNS), column = static_cast<int>(cell % NAME_BOARD_COLUMNS);
        for (std::uint16_t code = 0; code < NAME_DIRECTIONS; ++code) {
            const bool up = (code & UP) != 0, down = (code & DOWN) != 0, left = (code & LEFT) != 0,
                       right = (code & RIGHT) != 0;
            const bool named = code != 0 && !(up && down) && !(left && right);
            const int r = row + (down ? 1 : 0) - (up ? 1 : 0);
            const int c = column + (right ? 1 : 0) - (left ? 1 : 0);
            const bool inside = r >= 0 && r < static_cast<int>(NAME_BOARD_ROWS) && c >= 0 &&
                                c < static_cast<int>(NAME_BOARD_COLUMNS);
            t[cell][code] = named && inside ? static_cast<std::int8_t>(r * NAME_BOARD_COLUMNS + c) : NONE;
        }
    }
    return t;
}

consteval std::array<std::array<std::uint16_t, 2>, NAME_BOARD_CELLS> positions() {
    constexpr std::uint16_t rows[NAME_BOARD_ROWS] = {13568, 11712, 9728, 7808};
    constexpr std::uint16_t columns[NAME_BOARD_COLUMNS] = {2624, 4096, 5632, 7040, 8704, 10176, 11648};
    std::array<std::array<std::uint16_t, 2>, NAME_BOARD_CELLS> t{};
    for (std::size_t cell = 0; cell < NAME_BOARD_CELLS; ++cell)
        t[cell] = {rows[cell / NAME_BOARD_COLUMNS], columns[cell % NAME_BOARD_COLUMNS]};
    return t;
}

// "A".."Z" as letter codes, "_" the blank.
consteval std::array<std::uint32_t, 3> name(const char (&text)[4]) {
    std::array<std::uint32_t, 3> n{};
    for (int i = 0; i < 3; ++i) n[i] = text[i] == '_' ? 112u : static_cast<std::uint32_t>(text[i] - 'A') * 4u;
    return n;
}

constexpr std::uint16_t SPRITE_AREA = 0, PALETTE_BYTES = 64, LAST_COLOUR = 31, SPEED = 2;

}  // namespace

const std::array<std::array<std::int8_t, NAME_DIRECTIONS>, NAME_BOARD_CELLS> name_entry_neighbours = neighbours();
const std::array<std::array<std::uint16_t, 2>, NAME_BOARD_CELLS> name_entry_cell_positions = positions();
const std::array<std::array<std::uint32_t, 3>, NAME_REPLACED_ROWS> name_entry_replaced_names{{
    name("AAA"), name("AHO"), name("ASS"), name("AUM"), name("DIE"), name("ETA"), name("FUC"),
    name("FUK"), name("HIV"), name("IRA"), name("KKK"), name("OSI"), name("PEE"), name("PIS"),
    name("PLO"), name("SEX"), name("___"), name("A__"), name("AA_"),
    {0xFFFFFFFFu, 0, 0},
}};
const std::array<std::array<ArcadeColor, PALETTE_COLORS>, NAME_ENTRY_PALETTES> name_entry_palettes =
    neutral_palettes<PALETTE_COLORS, NAME_ENTRY_PALETTES>(NAME_ENTRY_FIRST_PALETTE);
constinit std::array<std::uint16_t, NAME_ENTRY_FADE_IN_WORDS> name_entry_fade_in_script = slot_placeholders_stamp(
    std::array<std::uint16_t, NAME_ENTRY_FADE_IN_WORDS>{
        4,
        0, SPRITE_AREA, 2 * PALETTE_BYTES, 0, 0, LAST_COLOUR, SPEED,
        0, SPRITE_AREA, 3 * PALETTE_BYTES, 0, 0, LAST_COLOUR, SPEED,
        0, SPRITE_AREA, 4 * PALETTE_BYTES, 0, 0, LAST_COLOUR, SPEED,
        0, SPRITE_AREA, 5 * PALETTE_BYTES, 0, 0, LAST_COLOUR, SPEED,
    },
    {8, 14, 4});
// Sprite palettes 2 to 5 to black.
const std::array<std::uint16_t, 1 + 4 * 4> name_entry_fade_out_script{
    4,
    SPRITE_AREA, 2 * PALETTE_BYTES, LAST_COLOUR, SPEED,
    SPRITE_AREA, 3 * PALETTE_BYTES, LAST_COLOUR, SPEED,
    SPRITE_AREA, 4 * PALETTE_BYTES, LAST_COLOUR, SPEED,
    SPRITE_AREA, 5 * PALETTE_BYTES, LAST_COLOUR, SPEED,
};
