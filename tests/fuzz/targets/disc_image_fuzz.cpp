// The ISO 9660 image reader: the input is a whole image file. A refused image opens as none; an
// accepted one has an index of normalised, sorted paths whose extents lie inside the image, and
// each indexed file is found by its path (unless the path is there twice) and can be read.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/disc/disc_image.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

// Set once by fuzz_setup and then reused: each input overwrites the same scratch file before it is
// opened.
std::string image_path;

// The scan is bounded, so a path with no terminator within disc_path_capacity fails instead of
// being read past its end. "A/NAME.WITH.DOTS" passes; "A//B", "A./B" and "A/B." do not.
bool normalised(const char* path) {
    const std::size_t length = strnlen(path, disc_path_capacity);
    if (length == 0 || length == disc_path_capacity) return false;
    if (path[0] == '/' || path[length - 1] == '/') return false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = path[i];
        if (c == ';' || c == '\\' || (c >= 'a' && c <= 'z')) return false;
        // Both neighbours exist here: a leading or trailing slash was already turned away, so i is
        // neither the first nor the last character.
        if (c == '/' && (path[i + 1] == '/' || path[i - 1] == '.')) return false;
    }
    return path[length - 1] != '.';
}

// Looking at the two neighbours is enough because the index is sorted, which puts equal paths side
// by side.
bool same_path_beside(const DiscImage& image, std::uint32_t i) {
    const auto same = [&](std::uint32_t j) { return std::strcmp(image.entries[i].path, image.entries[j].path) == 0; };
    return (i > 0 && same(i - 1)) || (i + 1 < image.count && same(i + 1));
}

void check_index(DiscImage& image) {
    FUZZ_REQUIRE(image.count >= 1 && image.count <= disc_max_files && image.count <= image.capacity,
                 "an accepted image has between one and disc_max_files files");
    std::vector<std::uint8_t> buffer;
    for (std::uint32_t i = 0; i < image.count; ++i) {
        const DiscIndexEntry& entry = image.entries[i];
        FUZZ_REQUIRE(normalised(entry.path), "an indexed path is normalised");
        FUZZ_REQUIRE(i == 0 || std::strcmp(image.entries[i - 1].path, entry.path) <= 0, "the index is sorted");
        // Widening before the multiplication keeps a large sector number from wrapping to a small
        // offset that would pass the bound below.
        const std::uint64_t start = std::uint64_t{entry.extent.sector} * disc_sector_size;
        FUZZ_REQUIRE(start + entry.extent.size <= static_cast<std::uint64_t>(image.size),
                     "an indexed file lies inside the image");

        DiscExtent found{};
        const bool ambiguous = same_path_beside(image, i);
        // The inequality works as an exclusive or: a unique path must be found, and a duplicated
        // one must not be.
        FUZZ_REQUIRE(disc_image_find(&image, entry.path, &found) != ambiguous,
                     "an indexed path is found exactly when it is there once");
        if (ambiguous) continue;
        FUZZ_REQUIRE(found.sector == entry.extent.sector && found.size == entry.extent.size,
                     "a lookup gives the indexed extent");
        // "A/NAME.WITH.DOTS" becomes "cdrom0:\A\NAME.WITH.DOTS;1", so the lookup has to strip the
        // device and version and accept backslashes.
        std::string console = std::string("cdrom0:\\") + entry.path + ";1";
        std::replace(console.begin(), console.end(), '/', '\\');
        DiscExtent again{};
        FUZZ_REQUIRE(disc_image_find(&image, console.c_str(), &again) && again.sector == found.sector,
                     "the console form of a path finds the same file");

        // The cap keeps the buffer small whatever size the entry claims; an empty file asks for
        // zero bytes, which must also succeed.
        const std::uint64_t length = std::min<std::uint64_t>(entry.extent.size, 4096);
        buffer.resize(static_cast<std::size_t>(length));
        FUZZ_REQUIRE(disc_image_read(&image, start, buffer.data(), length), "an indexed file can be read");
        // Asks for one byte more than remains: with a size of 10000 and a start of 4096, 5905
        // instead of 5904. The buffer holds at most 4096 bytes, so the refusal must come before
        // anything is copied.
        FUZZ_REQUIRE(!disc_image_read(&image, start, buffer.data(), static_cast<std::uint64_t>(image.size) - start + 1),
                     "a read past the image's end is refused");
    }
}

std::vector<std::uint8_t> small_tree_image() {
    // The test disc's tree with every file cut short: its directories as they are, small data.
    iso::Image tree = test_disc::build_test_disc();
    // The minimum matters because resize would otherwise pad files shorter than 64 bytes with
    // zeros.
    for (iso::File& file : tree.files) file.data.resize(std::min<std::size_t>(file.data.size(), 64));
    return iso::build_image(tree);
}

}  // namespace

void fuzz_setup() { image_path = fuzz_scratch_path("image.iso"); }

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add("test-disc-tree.iso", small_tree_image());

    iso::Image one;
    one.files.push_back({"QTRX_418.06;1", {'b', 'o', 'o', 't'}});
    seeds.add("one-file.iso", iso::build_image(one));

    iso::Image nested;
    nested.files.push_back({"A/B/C/D/E/F/G/H/DEEP.BIN;1", std::vector<std::uint8_t>(3000, 0x5A)});
    nested.files.push_back({"A/NAME.WITH.DOTS;1", {1, 2, 3}});
    // These two differ only in version, which an indexed path may not carry, so they exercise the
    // ambiguous case in check_index.
    nested.files.push_back({"A/TWICE.BIN;1", {1}});
    nested.files.push_back({"A/TWICE.BIN;2", {2}});
    // Lower-case letters fail normalised, so the reader has to fold this path to upper case.
    nested.files.push_back({"a/lower.bin;1", {3}});
    nested.empty_directories.push_back("EMPTY");
    // With other descriptors placed first, the reader has to search for the primary one.
    nested.descriptors_before_primary.push_back({0});
    nested.descriptors_before_primary.push_back({2});
    seeds.add("nested.iso", iso::build_image(nested));

    iso::Image many;
    // Text order differs from creation order here: "F10.DAT" sorts before "F2.DAT", so the index
    // must really be sorted.
    for (int i = 0; i < 120; ++i) many.files.push_back({"MANY/F" + std::to_string(i) + ".DAT;1", {static_cast<std::uint8_t>(i)}});
    seeds.add("many-files.iso", iso::build_image(many));
}

void fuzz_one_input(FuzzBytes input) {
    if (!fuzz_write_file(image_path, input)) return;
    DiscImage* image = disc_image_open(image_path.c_str());
    // Refusal is a valid outcome for arbitrary bytes, and there is then nothing to close.
    if (!image) return;
    check_index(*image);
    disc_image_close(image);
}
