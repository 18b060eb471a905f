#pragma once
// Helpers shared by the disc image tests and benchmark: recognisable file contents, images
// written to a temporary folder and opened, and whole-file reads through the reader.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disc/disc_image.hpp"
#include "tools/iso/iso_writer.hpp"

struct DiscImageCloser {
    void operator()(DiscImage* image) const { disc_image_close(image); }
};
using DiscImagePtr = std::unique_ptr<DiscImage, DiscImageCloser>;

inline std::vector<std::uint8_t> text_bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Bytes that differ from file to file and from sector to sector, so that a wrong extent or a
// read from the wrong offset shows.
inline std::vector<std::uint8_t> pattern_bytes(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

inline DiscImagePtr open_image_bytes(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    if (!iso::save_file(path, bytes)) return nullptr;
    return DiscImagePtr(disc_image_open(path.c_str()));
}

inline DiscImagePtr open_image(const iso::Image& image, const std::string& path) {
    return open_image_bytes(iso::build_image(image), path);
}

// The whole file named by `path`, or nothing when the lookup or the read fails.
inline std::optional<std::vector<std::uint8_t>> read_disc_file(DiscImage* image, const char* path) {
    DiscExtent extent{};
    if (!disc_image_find(image, path, &extent)) return std::nullopt;
    std::vector<std::uint8_t> bytes(extent.size);
    if (!disc_image_read(image, std::uint64_t{extent.sector} * disc_sector_size, bytes.data(),
                         bytes.size()))
        return std::nullopt;
    return bytes;
}
