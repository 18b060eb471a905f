// Adding files by console path, and the placeholder content of files whose real format the
// builder does not write yet.
#include "tools/test_disc/test_disc_local.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

// FNV-1a: a seed that differs from path to path and stays the same from build to build.
std::uint32_t path_seed(std::string_view path) {
    std::uint32_t hash = 2166136261u;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

std::string placeholder_tag(std::string_view console_path) {
    return "IlkRoVan test disc: " + std::string(console_path) + "\n";
}

std::string iso_path(std::string_view console_path) {
    std::string path(console_path);
    if (!path.empty() && path.front() == '\\') path.erase(0, 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void add_file(iso::Image& image, std::string_view console_path, std::vector<std::uint8_t> data) {
    image.files.push_back({iso_path(console_path), std::move(data)});
}

void fill_pattern(std::uint8_t* bytes, std::size_t size, std::string_view console_path) {
    // A linear congruential generator, top byte of each step: no byte run repeats within a
    // file, so a read from the wrong offset never looks right by chance.
    std::uint32_t state = path_seed(console_path);
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<std::uint8_t>(state >> 24);
    }
}

std::vector<std::uint8_t> placeholder_bytes(std::string_view console_path, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    const std::string tag = placeholder_tag(console_path);
    const std::size_t tag_size = std::min(tag.size(), size);
    std::memcpy(bytes.data(), tag.data(), tag_size);
    fill_pattern(bytes.data() + tag_size, size - tag_size, console_path);
    return bytes;
}

void add_placeholder(iso::Image& image, const PlaceholderFile& file) {
    add_file(image, file.path, placeholder_bytes(file.path, file.size));
}

}  // namespace test_disc
