#pragma once
// The test disc with some of its files taken from the fuzz input, for targets whose reader finds
// its file on a disc image. The image is written once into the scratch folder with the chosen
// files last, each with room reserved for its largest contents; `write` then puts new contents
// in place and sets the files' lengths in their directory records, so one input costs a few
// writes, not a new image. The image ends right after the last file's last sector, as a written
// image does, so a read past a file's end is a read past the image's end.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_target.hpp"

struct FuzzDiscFile {
    std::string console_path;  // "\DATA\SE1.VAG;1"
    std::size_t capacity;      // largest contents; longer contents are cut to it
};

class FuzzDisc {
public:
    // Throws std::runtime_error when the image cannot be written.
    explicit FuzzDisc(std::vector<FuzzDiscFile> files, std::string name = "fuzz-disc.iso");
    ~FuzzDisc();
    FuzzDisc(const FuzzDisc&) = delete;
    FuzzDisc& operator=(const FuzzDisc&) = delete;

    // Sets the contents of every chosen file, in the order given to the constructor. False when
    // the image could not be written.
    bool write(const std::vector<FuzzBytes>& contents);
    const std::string& path() const { return path_; }

private:
    struct Slot {
        FuzzDiscFile file;
        std::size_t record;    // byte offset of the file's directory record in the image
        std::uint64_t start;   // byte offset of its data
        std::size_t written;   // bytes of sectors written by the last `write`
    };
    std::vector<Slot> slots_;
    std::string path_;
    int descriptor_ = -1;
};

// The test disc's file at a console path ("\DATA\SE1.VAG;1"); empty when the disc has none.
std::vector<std::uint8_t> test_disc_file(const std::string& console_path);
// The whole test disc image, written once into the scratch folder; its path.
const std::string& test_disc_image();
