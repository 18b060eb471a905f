#include "tools/test_disc/test_disc.hpp"

#include <string>
#include <string_view>

namespace test_disc {

std::vector<std::uint8_t> boot_file_contents() {
    // Only its presence matters to the launcher; the text says what the disc is when a person
    // looks inside the image.
    constexpr std::string_view text = "IlkRoVan synthetic test disc: boot file QTRX_418.06\n";
    return {text.begin(), text.end()};
}

void add_boot_file(iso::Image& image) {
    image.files.push_back({std::string(boot_file_name) + ";1", boot_file_contents()});
}

iso::Image build_test_disc() {
    iso::Image image;
    // One call per file family; each reader of a disc file adds its generator here.
    add_boot_file(image);
    return image;
}

}  // namespace test_disc
