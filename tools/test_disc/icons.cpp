// The memory-card icon files: "\DATA\QMRC3_1.ICO;1" (the game data icon) and
// "\DATA\QMRC3_2.ICO;1" (the replay icon). The game loads each whole into a 34816-byte buffer
// and writes exactly the file's size to the card as "icon1.ico".
//
// Their content is a placeholder that only names the file. The two sizes differ, and neither is a whole number of sectors, so a save that writes the wrong icon or the
// buffer's size instead of the file's shows.
#include "tools/test_disc/test_disc_local.hpp"

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

const PlaceholderFile card_icons[] = {
    {"\\DATA\\QMRC3_1.ICO;1", 33000},
    {"\\DATA\\QMRC3_2.ICO;1", 32000},
};

}  // namespace

std::vector<std::string> card_icon_paths() {
    std::vector<std::string> paths;
    for (const PlaceholderFile& file : card_icons) paths.emplace_back(file.path);
    return paths;
}

void add_card_icons(iso::Image& image) {
    for (const PlaceholderFile& file : card_icons) add_placeholder(image, file);
}

}  // namespace test_disc
