// The play colour tables whose colours are unknown to this program, filled with the neutral
// colours (game/tables/neutral_colours.hpp).
#include "game/tables/neutral_colours.hpp"

NeutralColourList neutral_colour_tables_play() { return {}; }
