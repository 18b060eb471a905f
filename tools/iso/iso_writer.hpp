#pragma once
// An ISO 9660 writer for tests and the test-disc builder: well-formed images, and images with
// one chosen structural fault so that the reader's refusals can be shown.

#include <cstdint>
#include <string>
#include <vector>

namespace iso {

struct File {
    std::string path;                 // '/'-separated identifiers as written: "DATA/FONT.GF;1"
    std::vector<std::uint8_t> data;
};

struct Image {
    std::vector<File> files;
    std::vector<std::string> empty_directories;  // '/'-separated, written with no entries
    // Fault options are added by the writer's owner; all default to a well-formed image.
};

// The whole image as bytes.
std::vector<std::uint8_t> build_image(const Image& image);
// Writes bytes to a host file; false on failure.
bool save_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace iso
