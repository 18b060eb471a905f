#pragma once
// Internals shared by the test disc's file families: adding a file by its console path, the
// placeholder generator, and each family's list of paths.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/iso/iso_writer.hpp"

namespace test_disc {

inline constexpr std::uint32_t sector_size = 2048;

// A file whose real format the builder does not write yet: its path and its size in bytes.
struct PlaceholderFile {
    std::string_view path;  // console form
    std::uint32_t size;
};

// "\DATA\FONT.GF;1" as the writer takes it: "DATA/FONT.GF;1".
std::string iso_path(std::string_view console_path);
// Adds one file to the tree under its console path.
void add_file(iso::Image& image, std::string_view console_path, std::vector<std::uint8_t> data);
// `size` bytes: the file's tag, then the generator's bytes. A size shorter than the tag cuts it.
std::vector<std::uint8_t> placeholder_bytes(std::string_view console_path, std::size_t size);
// Fills `bytes` from the generator seeded by the path.
void fill_pattern(std::uint8_t* bytes, std::size_t size, std::string_view console_path);
void add_placeholder(iso::Image& image, const PlaceholderFile& file);

// Each family's paths, in the order its function adds them.
std::vector<std::string> boot_file_paths();
std::vector<std::string> music_paths();
std::vector<std::string> stage_background_paths();
std::vector<std::string> sprite_paths();
std::vector<std::string> data_paths();
std::vector<std::string> demo_replay_paths();
std::vector<std::string> sound_bank_paths();
std::vector<std::string> card_icon_paths();
std::vector<std::string> gallery_paths();
std::vector<std::string> picture_paths();

}  // namespace test_disc
