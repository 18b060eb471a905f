// Files under "\DATA\" that the game reads at boot and no other family writes: the kanji font
// (font.cpp). The common tile texture and the indexed pictures are the picture family's
// (textures.cpp).
#include "tools/test_disc/test_disc_local.hpp"

#include "tools/test_disc/font.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace test_disc {

std::vector<std::string> data_paths() { return {"\\DATA\\FONT.GF;1"}; }

void add_data_files(iso::Image& image) { add_font_file(image); }

}  // namespace test_disc
