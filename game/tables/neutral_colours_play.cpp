// The play colour tables whose colours are unknown to this program, filled with the neutral
// colours (game/tables/neutral_colours.hpp).
#include "game/tables/neutral_colours.hpp"

#include "game/play/hud.hpp"
#include "game/play/player_tables.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"

namespace {
// Arrays of palettes are spelled out one palette per row, with the last index running fastest. The
// 12 rows of ship_palette_sprite_colours start at row 16, so [s][k] sits at 16 + 3s + k: [2][1] is
// row 23. The four ship_palette_text_colours rows follow from row 28, so [2] is row 30. These
// indices are written by hand: if an array gains an element, the file still compiles but the new
// palette is not listed until a row is added. Inserting a row higher up shifts the later
// positions.
constexpr NeutralColourTable tables[] = {
    {"D_00261F30", D_00261F30},
    {"stage_clear_screen_update_table", stage_clear_screen_update_table},
    {"stage_clear_screen_update_table_2", stage_clear_screen_update_table_2},
    {"stage_clear_screen_update_table_3", stage_clear_screen_update_table_3},
    {"stage_clear_screen_update_table_4", stage_clear_screen_update_table_4},
    {"stage_clear_screen_update_table_5", stage_clear_screen_update_table_5},
    {"D_00260FF0", D_00260FF0},
    {"hit_count_base_palette", hit_count_base_palette},
    {"hit_count_flash_palette", hit_count_flash_palette},
    {"hit_count_high_palette", hit_count_high_palette},
    {"D_00261E30", D_00261E30},
    {"D_00261E70", D_00261E70},
    {"stage_sprite_palettes[0]", stage_sprite_palettes[0]},
    {"stage_sprite_palettes[1]", stage_sprite_palettes[1]},
    {"stage_sprite_palettes[2]", stage_sprite_palettes[2]},
    {"stage_sprite_palettes[3]", stage_sprite_palettes[3]},
    {"ship_palette_sprite_colours[0][0]", ship_palette_sprite_colours[0][0]},
    {"ship_palette_sprite_colours[0][1]", ship_palette_sprite_colours[0][1]},
    {"ship_palette_sprite_colours[0][2]", ship_palette_sprite_colours[0][2]},
    {"ship_palette_sprite_colours[1][0]", ship_palette_sprite_colours[1][0]},
    {"ship_palette_sprite_colours[1][1]", ship_palette_sprite_colours[1][1]},
    {"ship_palette_sprite_colours[1][2]", ship_palette_sprite_colours[1][2]},
    {"ship_palette_sprite_colours[2][0]", ship_palette_sprite_colours[2][0]},
    {"ship_palette_sprite_colours[2][1]", ship_palette_sprite_colours[2][1]},
    {"ship_palette_sprite_colours[2][2]", ship_palette_sprite_colours[2][2]},
    {"ship_palette_sprite_colours[3][0]", ship_palette_sprite_colours[3][0]},
    {"ship_palette_sprite_colours[3][1]", ship_palette_sprite_colours[3][1]},
    {"ship_palette_sprite_colours[3][2]", ship_palette_sprite_colours[3][2]},
    {"ship_palette_text_colours[0]", ship_palette_text_colours[0]},
    {"ship_palette_text_colours[1]", ship_palette_text_colours[1]},
    {"ship_palette_text_colours[2]", ship_palette_text_colours[2]},
    {"ship_palette_text_colours[3]", ship_palette_text_colours[3]},
};
}  // namespace

// The array converts to a span over all its rows, 32 as listed, so adding or removing a row
// changes the returned length with no count to update.
NeutralColourList neutral_colour_tables_play() { return tables; }
