// The colours of the warning placard are not part of this program: black until they are given.
#include "game/enemies/warning_sign.hpp"

const std::array<std::uint16_t, 32> warning_sign_start_table{};
