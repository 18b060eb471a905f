// The ship select's and the join panel's tables. The records ship their link slots holding their
// placeholders; the boot's checked link stores fill them.
#include "game/frontend/select_screen_data.hpp"

#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"

namespace {

// A 16-byte side record: attribute word, two link slots, the text row's long-axis position and a
// short-axis position.
consteval SelectInputRecord input_record(std::uint16_t attribute, std::uint16_t text_long, std::uint16_t short_axis) {
    return slot_placeholders_stamp(SelectInputRecord{attribute, 0, 0, 0, 0, text_long, short_axis, 0},
                                   {SELECT_HELD_LINK, 4, 2});
}

consteval JoinTable join_table(std::uint16_t column, std::uint16_t palette) {
    return slot_placeholders_stamp(JoinTable{55, column, 0, 0, 0, 0, 0, 0, 0, 0, palette, 25, 25},
                                   {JOIN_HELD_LINK, 4, 4});
}

// The screen's one palette table is loaded into many sprite palettes: it holds the neutral grey
// palette (number 0), the dolls' palettes the hues of their power styles.
constexpr unsigned screen_palette_number = 0;

}  // namespace

constinit SelectInputRecord figsel_data_1p = input_record(0, 0x5000, 0x1200);
constinit SelectInputRecord figsel_data_2p = input_record(0x0100, 0x1C00, 0x1200);
constinit SelectInputRecord doll_select_p1 = input_record(0, 0x5000, 0x0E00);
constinit SelectInputRecord doll_select_p2 = input_record(0x0200, 0x1C00, 0x0E00);

constinit std::array<std::uint16_t, 12> sel_win_kyok_tbl =
    slot_placeholders_stamp(std::array<std::uint16_t, 12>{}, {0, 4, 6});

constinit JoinTable join_select_p1_table = join_table(0, 0);
constinit JoinTable join_select_p2_table = join_table(14, 1);

const std::array<DollAnimation, 3> select_doll_animations = {};

// Each doll's palette: the neutral palette of its power style (2, 4, 6).
const std::array<std::array<ArcadeColor, 32>, 3> select_doll_palettes = {neutral_palette(2), neutral_palette(4),
                                                                         neutral_palette(6)};

const SelectScreenArt select_screen_art = {
    .palette = neutral_palette(screen_palette_number),
    .ship_codes = {},
    .flash_codes = {},
    .doll_pictures = {},
    .doll_names = {},
    .doll_texts = {},
    .arrow_codes = {},
    .highlight_codes = {},
    .countdown_label = 0,
    .digit_codes = {},
    .sparkle_codes = {},
    .sparkle_zooms = {0x80008000u, 0x80008000u, 0x80008000u, 0x80008000u, 0x80008000u, 0x80008000u,
                      0x80008000u, 0x80008000u, 0x80008000u, 0x80008000u, 0x80008000u, 0x80008000u,
                      0x80008000u, 0x80008000u, 0x80008000u, 0x80008000u},
};
