// The frontend colour tables whose colours are unknown to this program, filled with the neutral
// colours (game/tables/neutral_colours.hpp).
#include "game/tables/neutral_colours.hpp"

#include "game/frontend/continue.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/name_entry.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/select_screen_data.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/frontend/title_screens.hpp"

namespace {
// A row must view one flat run of colours, so name_entry_palettes and select_doll_palettes are
// listed element by element, and select_screen_art gives only its palette member. lettering is one
// flat array with two palettes back to back: with 32 colours each, the first row views colours 0
// to 31 and the second 32 to 63. Those two spans are built from a pointer and a count, so their
// length does not follow the array's size as the other rows' does. Row position is not the palette
// number: text_palette_11 directly follows text_palette_8 and sits at index 9.
constexpr NeutralColourTable tables[] = {
    {"text_palette_0", text_palette_0},
    {"text_palette_1", text_palette_1},
    {"text_palette_2", text_palette_2},
    {"text_palette_3", text_palette_3},
    {"text_palette_4", text_palette_4},
    {"text_palette_5", text_palette_5},
    {"text_palette_6", text_palette_6},
    {"text_palette_7", text_palette_7},
    {"text_palette_8", text_palette_8},
    {"text_palette_11", text_palette_11},
    {"settings_notice_bank_a_palette", settings_notice_bank_a_palette},
    {"settings_notice_fade_palettes_at_4", settings_notice_fade_palettes_at_4},
    {"settings_notice_fade_palettes_at_11", settings_notice_fade_palettes_at_11},
    {"settings_notice_fade_palettes_at_18", settings_notice_fade_palettes_at_18},
    {"logo_sprite_palette", logo_sprite_palette},
    {"logo_bank_a_palette", logo_bank_a_palette},
    {"lettering (sprite palette 0)", std::span<const ArcadeColor>(lettering.data(), PALETTE_COLORS)},
    {"lettering (the panel)", std::span<const ArcadeColor>(lettering.data() + PALETTE_COLORS, PALETTE_COLORS)},
    {"emblem", emblem},
    {"D_00262230", D_00262230},
    {"D_00262270", D_00262270},
    {"D_002622F0", D_002622F0},
    {"D_00262330", D_00262330},
    {"D_00262370", D_00262370},
    {"continue_palette", continue_palette},
    {"game_over_fade_palette", game_over_fade_palette},
    {"bomb_palette_load_first_table", bomb_palette_load_first_table},
    {"bomb_palette_load_second_table", bomb_palette_load_second_table},
    {"name_entry_palettes[0]", name_entry_palettes[0]},
    {"name_entry_palettes[1]", name_entry_palettes[1]},
    {"name_entry_palettes[2]", name_entry_palettes[2]},
    {"name_entry_palettes[3]", name_entry_palettes[3]},
    {"ending_fade_in_table_at_4", ending_fade_in_table_at_4},
    {"ending_fade_in_05", ending_fade_in_05},
    {"ending_fade_in_09", ending_fade_in_09},
    {"select_screen_art.palette", select_screen_art.palette},
    {"select_doll_palettes[0]", select_doll_palettes[0]},
    {"select_doll_palettes[1]", select_doll_palettes[1]},
    {"select_doll_palettes[2]", select_doll_palettes[2]},
};
}  // namespace

// The unnamed namespace gives this table internal linkage, so the sibling files can each call
// theirs tables without a clash, and other files reach the rows through this function.
NeutralColourList neutral_colour_tables_frontend() { return tables; }
