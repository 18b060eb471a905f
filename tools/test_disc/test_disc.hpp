#pragma once
// The synthetic test disc: every file the game reads, written by the project itself with
// recognisable content, in the formats the game expects. Each file family has one function
// that adds its files to the tree; `build_test_disc` calls them all.

#include <cstdint>
#include <vector>

#include "tools/iso/iso_writer.hpp"

namespace test_disc {

// The boot file the launcher looks for to recognise the game's disc.
inline constexpr char boot_file_name[] = "QTRX_418.06";

// The whole disc tree, ready for iso::build_image.
iso::Image build_test_disc();

// File families.
std::vector<std::uint8_t> boot_file_contents();
void add_boot_file(iso::Image& image);

}  // namespace test_disc
