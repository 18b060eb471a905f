// The colours of the warning placard are unknown to this program: the neutral colours of palette
// 11, the first stage's placard palette.
#include "game/enemies/warning_sign.hpp"

#include "game/tables/neutral_colours.hpp"

const std::array<std::uint16_t, 32> warning_sign_start_table = neutral_palette(11);
