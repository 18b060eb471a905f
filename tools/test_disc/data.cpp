// Files under "\DATA\" that the game reads at boot: the kanji font, the common tile texture,
// and the indexed pictures (the frame, the logo, the stage maps, and the second edition's speech
// scene picture and noise picture).
//
// All of them are placeholders today: later issues replace each placeholder with the real
// format when the game's reader of that file is built. Each placeholder has the size of the real
// file where the format fixes it, and always fits the buffer the game reads the file into, in
// whole sectors.
#include "tools/test_disc/test_disc_local.hpp"

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

// An indexed picture file: a 256-colour table of 16-bit colours, then 8-bit pixels row by row.
constexpr std::uint32_t picture_file_size(std::uint32_t width, std::uint32_t height) {
    return 512 + width * height;
}

const PlaceholderFile data_set[] = {
    // The kanji font: 8844 glyphs of 26 x 26 pixels at 4 bits (338 bytes each); the font
    // buffer holds 3145728 bytes and the gallery requires exactly this size.
    {"\\DATA\\FONT.GF;1", 8844 * 338},
    // The common tile texture: 1024 x 512 raw 4-bit pixels, read into the 307200-byte load
    // buffer; the gallery requires exactly this size.
    {"\\DATA\\QMRC3_02.DAT;1", 1024 * 512 / 2},
    // The frame picture, 320 x 208.
    {"\\DATA\\WAKU.8;1", picture_file_size(320, 208)},
    // The logo picture, 512 x 256 (the splash buffer holds 133120 bytes).
    {"\\DATA\\ZOLTE.8;1", picture_file_size(512, 256)},
    // The stage map pictures: one 48 x 416 picture per stage after one table (the buffer holds
    // 131072 bytes).
    {"\\DATA\\MAP2.8;1", 512 + 5 * 48 * 416},
    // Read only by the second edition: the speech scene's picture, 512 x 256, into the splash
    // buffer, and the noise picture drawn over it, 512 x 256, into its own 133120-byte buffer.
    {"\\DATA\\KEL.8;1", picture_file_size(512, 256)},
    {"\\DATA\\NOIZU.8;1", picture_file_size(512, 256)},
};

}  // namespace

std::vector<std::string> data_paths() {
    std::vector<std::string> paths;
    for (const PlaceholderFile& file : data_set) paths.emplace_back(file.path);
    return paths;
}

void add_data_files(iso::Image& image) {
    // Later issues replace these placeholders with the real format.
    for (const PlaceholderFile& file : data_set) add_placeholder(image, file);
}

}  // namespace test_disc
