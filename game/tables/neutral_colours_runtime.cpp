// The runtime's colour tables whose colours are unknown to this program, filled with the neutral
// colours (game/tables/neutral_colours.hpp).
#include "game/tables/neutral_colours.hpp"

#include "game/runtime/video/gfx_upload.hpp"

namespace {
constexpr NeutralColourTable tables[] = {
    {"g_default_palette", g_default_palette},
    {"g_default_text_palette", g_default_text_palette},
};
}  // namespace

NeutralColourList neutral_colour_tables_runtime() { return tables; }
