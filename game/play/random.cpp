#include "game/play/random.hpp"

std::uint16_t rng_cursor;
