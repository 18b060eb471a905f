// The enemies colour tables whose colours are unknown to this program, filled with the neutral
// colours (game/tables/neutral_colours.hpp).
#include "game/tables/neutral_colours.hpp"

#include "game/enemies/enemy_mid_test.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/stage4_installations.hpp"
#include "game/enemies/stage5_enemy.hpp"
#include "game/enemies/test_objects.hpp"
#include "game/enemies/warning_sign.hpp"
#include "game/enemies/wave_cannon.hpp"

namespace {
// Each row views its array in place and copies no colours, and the span takes its length from the
// array's type, so a resized table needs no edit here. The name is a separate string: renaming an
// array means changing both halves of its row. Nothing registers itself, so a newly filled table
// is listed only once a row is added.
constexpr NeutralColourTable tables[] = {
    {"stage_background_palettes", stage_background_palettes},
    {"D_0025FF30", D_0025FF30},
    {"D_002623B0", D_002623B0},
    {"bee_drone_palette", bee_drone_palette},
    {"spiderling_palette", spiderling_palette},
    {"warning_sign_start_table", warning_sign_start_table},
    {"stage4_gate_start_table", stage4_gate_start_table},
    {"stage4_scroll_palettes_at_48", stage4_scroll_palettes_at_48},
    {"stage4_heavy_cannon_start_table", stage4_heavy_cannon_start_table},
    {"stage4_heavy_cannon_start_table_2", stage4_heavy_cannon_start_table_2},
    {"stage4_heavy_cannon_start_table_3", stage4_heavy_cannon_start_table_3},
    {"D_002618B0", D_002618B0},
    {"stage4_wave_cannon_start_table_2", stage4_wave_cannon_start_table_2},
    {"stage4_wave_cannon_start_table", stage4_wave_cannon_start_table},
    {"stage4_wave_cannon_table", stage4_wave_cannon_table},
};
}  // namespace

// Callers may keep the result, since the rows have static storage.
NeutralColourList neutral_colour_tables_enemies() { return tables; }
