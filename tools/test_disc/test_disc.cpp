#include "tools/test_disc/test_disc.hpp"

#include <string>
#include <string_view>

#include "tools/test_disc/test_disc_local.hpp"

namespace test_disc {
namespace {

struct Family {
    void (*add)(iso::Image&);
    std::vector<std::string> (*paths)();
};

// One row per file family; `build_test_disc` and `console_paths` both walk it, so the list of
// paths cannot drift from the tree. Each reader of a disc file adds its family here.
constexpr Family families[] = {
    {add_boot_file, boot_file_paths},
    {add_music_files, music_paths},
    {add_stage_background_files, stage_background_paths},
    {add_sprite_files, sprite_paths},
    {add_data_files, data_paths},
    {add_picture_files, picture_paths},
    {add_demo_replays, demo_replay_paths},
    {add_sound_banks, sound_bank_paths},
    {add_card_icons, card_icon_paths},
    {add_gallery_archive, gallery_paths},
};

}  // namespace

std::vector<std::uint8_t> boot_file_contents() {
    // Only its presence matters to the launcher; the text says what the disc is when a person
    // looks inside the image.
    constexpr std::string_view text = "IlkRoVan synthetic test disc: boot file QTRX_418.06\n";
    return {text.begin(), text.end()};
}

std::vector<std::string> boot_file_paths() {
    std::string path = "\\";
    path += boot_file_name;
    path += ";1";
    return {path};
}

void add_boot_file(iso::Image& image) {
    add_file(image, boot_file_paths().front(), boot_file_contents());
}

iso::Image build_test_disc() {
    iso::Image image;
    for (const Family& family : families) family.add(image);
    return image;
}

std::vector<std::string> console_paths() {
    std::vector<std::string> paths;
    for (const Family& family : families) {
        for (std::string& path : family.paths()) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace test_disc
