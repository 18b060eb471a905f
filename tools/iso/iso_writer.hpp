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

// A volume descriptor written ahead of the primary one. Only its header is filled; the rest of
// the sector stays zero.
struct Descriptor {
    std::uint8_t type;                  // 0 boot record, 2 supplementary, 3 partition, 255 terminator
    std::string standard_id = "CD001";  // the first five bytes are written
    std::uint8_t version = 1;
};

// A fault written into the directory record named by `Image::fault_path`.
enum class RecordFault {
    none,
    extended_attribute,      // extended attribute record length 1
    file_unit_size,          // interleaved: file unit size 1
    interleave_gap,          // interleaved: gap size 1
    multi_extent,            // file flag bit 7 set
    zero_length,             // data length 0 in both halves
    location_past_end,       // the extent starts one sector past the image's end
    length_past_end,         // the extent starts inside the image and runs one byte past its end
    location_halves_differ,  // big-endian location one more than the little-endian one
    length_halves_differ,    // big-endian data length one more than the little-endian one
    long_directory,          // a directory whose data length is `fault_length`: its records are
                             // moved to the image's end and followed by zero padding
    record_too_short,        // record length byte 33
    empty_identifier,        // identifier length 0
    identifier_overrun,      // identifier length one more than the record holds
};

struct Image {
    std::vector<File> files;
    std::vector<std::string> empty_directories;  // '/'-separated, written with no entries

    // Faults; the defaults give a well-formed image.
    std::vector<Descriptor> descriptors_before_primary;
    std::string primary_standard_id = "CD001";
    std::uint8_t primary_version = 1;
    std::uint16_t block_size_le = 2048;
    std::uint16_t block_size_be = 2048;
    std::uint8_t root_record_length = 34;  // the length byte of the primary's root record
    // The record that gets `record_fault`: a file or directory path as written in `files` or
    // `empty_directories` ("DATA/A.BIN;1", "DATA"); empty names the root record of the primary
    // descriptor.
    std::string fault_path;
    RecordFault record_fault = RecordFault::none;
    std::uint32_t fault_length = 0;  // data length for RecordFault::long_directory
};

// The whole image as bytes. Throws std::invalid_argument for a tree it cannot write (an empty
// path component, an identifier longer than a record holds, a `fault_path` that names nothing).
std::vector<std::uint8_t> build_image(const Image& image);
// Writes bytes to a host file; false on failure.
bool save_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace iso
