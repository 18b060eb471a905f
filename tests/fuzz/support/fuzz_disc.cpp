/*
 * Builds a disc image in memory from the test disc's tree, with the chosen files taken out and
 * added again at the end as zero-filled reserves, then searches the finished image for where each
 * one's directory record and data landed. Those offsets become the slots, in constructor order,
 * and `write` patches the image file by position through one open descriptor without moving any
 * data. The free functions at the end serve the unmodified test disc and share no state with the
 * class.
 */
#include "tests/fuzz/support/fuzz_disc.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr std::size_t sector_bytes = 2048;
constexpr std::size_t first_descriptor = 16 * sector_bytes;

// "\DATA\FONT.GF;1" as the writer takes it: "DATA/FONT.GF;1".
std::string writer_path(const std::string& console_path) {
    std::string path = console_path;
    if (!path.empty() && path.front() == '\\') path.erase(0, 1);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Rounds up, leaving exact multiples alone: 0 stays 0, 1 gives 2048, 3000 gives 4096.
std::size_t round_to_sectors(std::size_t bytes) { return (bytes + sector_bytes - 1) / sector_bytes * sector_bytes; }

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// ISO 9660 stores such numbers twice, little-endian and then big-endian: 0x0102 becomes 02 01 00
// 00 00 00 01 02.
void put_both32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
        p[4 + i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
    }
}

// The one file record named identifier ("SE1.VAG;1") that lies before `end` (the directories come
// before every file's data).
std::size_t find_record(const std::vector<std::uint8_t>& image, const std::string& identifier, std::size_t end) {
    std::size_t found = 0;
    int matches = 0;
    // The identifier starts 33 bytes into its record, so starting this far in keeps the
    // subtraction below from reaching before the first descriptor.
    for (std::size_t at = first_descriptor + 33; at + identifier.size() <= end; ++at) {
        if (std::memcmp(image.data() + at, identifier.data(), identifier.size()) != 0) continue;
        const std::size_t record = at - 33;
        // Byte 32 of a record is the identifier's length and bit 0x02 of byte 25 marks a
        // directory; both tests weed out chance matches of the text.
        if (image[record + 32] != identifier.size() || (image[record + 25] & 0x02) != 0) continue;
        found = record;
        ++matches;
    }
    // Only the last path component is compared, so the same file name in two directories also ends
    // here.
    if (matches != 1) throw std::runtime_error("fuzz disc: no single record for " + identifier);
    return found;
}

bool write_at(int descriptor, const void* bytes, std::size_t size, std::uint64_t offset) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        const ssize_t n = ::pwrite(descriptor, p, size, static_cast<off_t>(offset));
        // A short write goes on from where it stopped; size 0 succeeds without a call.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

FuzzDisc::FuzzDisc(std::vector<FuzzDiscFile> files, std::string name) : path_(fuzz_scratch_path(name)) {
    iso::Image tree = test_disc::build_test_disc();
    for (const FuzzDiscFile& file : files) {
        const std::string path = writer_path(file.console_path);
        // The disc's own copy must go, or the name would have two records and the lookup would
        // throw.
        std::erase_if(tree.files, [&](const iso::File& f) { return f.path == path; });
    }
    // Appended last, the chosen files' data come last, in this order.
    for (const FuzzDiscFile& file : files) {
        tree.files.push_back({writer_path(file.console_path), std::vector<std::uint8_t>(round_to_sectors(file.capacity), 0)});
    }
    std::vector<std::uint8_t> image = iso::build_image(tree);

    std::size_t data_end = image.size();
    // Capacities of 3000 and 100 reserve 4096 and 2048 bytes, so the search ends 6144 bytes before
    // the image's end.
    for (auto file = files.rbegin(); file != files.rend(); ++file) data_end -= round_to_sectors(file->capacity);
    for (const FuzzDiscFile& file : files) {
        const std::string path = writer_path(file.console_path);
        const std::string identifier = path.substr(path.rfind('/') + 1);
        const std::size_t record = find_record(image, identifier, data_end);
        // Bytes 2 to 5 of the record hold the first sector, little-endian: sector 300 gives offset
        // 614400. The whole reserve counts as written at first.
        slots_.push_back({file, record, std::uint64_t{le32(image.data() + record + 2)} * sector_bytes,
                          round_to_sectors(file.capacity)});
    }
    if (!fuzz_write_file(path_, image)) throw std::runtime_error("fuzz disc: cannot write " + path_);
    descriptor_ = ::open(path_.c_str(), O_RDWR);
    if (descriptor_ < 0) throw std::runtime_error("fuzz disc: cannot open " + path_);
}

FuzzDisc::~FuzzDisc() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool FuzzDisc::write(const std::vector<FuzzBytes>& contents) {
    static const std::vector<std::uint8_t> zeros(sector_bytes * 64, 0);
    std::uint64_t end = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        FuzzBytes bytes = i < contents.size() ? contents[i] : FuzzBytes{};
        if (bytes.size() > slot.file.capacity) bytes = bytes.first(slot.file.capacity);
        if (!write_at(descriptor_, bytes.data(), bytes.size(), slot.start)) return false;
        // The rest of the last sector and whatever the previous contents left behind become zero:
        // a read of whole sectors must not see an earlier input.
        const std::size_t sectors = round_to_sectors(bytes.size());
        // After 5000 bytes (three sectors), contents of 100 bytes are followed by zeros from 100
        // up to 6144.
        for (std::size_t at = bytes.size(); at < std::max(sectors, slot.written);) {
            const std::size_t n = std::min(zeros.size(), std::max(sectors, slot.written) - at);
            if (!write_at(descriptor_, zeros.data(), n, slot.start + at)) return false;
            at += n;
        }
        slot.written = sectors;
        std::uint8_t lengths[8];
        put_both32(lengths, static_cast<std::uint32_t>(bytes.size()));
        // The length field at byte 10 takes the exact byte count, not the rounded one.
        if (!write_at(descriptor_, lengths, sizeof lengths, slot.record + 10)) return false;
        end = slot.start + sectors;
    }
    return ::ftruncate(descriptor_, static_cast<off_t>(end)) == 0;
}

std::vector<std::uint8_t> test_disc_file(const std::string& console_path) {
    static const iso::Image tree = test_disc::build_test_disc();
    const std::string path = writer_path(console_path);
    for (const iso::File& file : tree.files) {
        if (file.path == path) return file.data;
    }
    return {};
}

const std::string& test_disc_image() {
    static const std::string path = [] {
        const std::string p = fuzz_scratch_path("test-disc.iso");
        if (!fuzz_write_file(p, iso::build_image(test_disc::build_test_disc()))) {
            throw std::runtime_error("fuzz disc: cannot write " + p);
        }
        return p;
    }();
    return path;
}
