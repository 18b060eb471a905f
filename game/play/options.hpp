#pragma once
// Option pods of both sides. The option sets are kept; none flies yet.

#include <cstddef>
#include <cstdint>

// Updates the options of both sides.
void p1_options_update();

// Each side's OptionSet (arcade layout, 16-bit words). Word 0: bit 15 the options fly, bit 13 and
// bit 2 the laser formation, bit 7 the laser runs, bit 3 the shot press of this frame was a
// rapid-fire one.
inline constexpr std::size_t OPTION_SET_BYTES = 112;
extern std::uint16_t g_p1_options[OPTION_SET_BYTES / 2], g_p2_options[OPTION_SET_BYTES / 2];
