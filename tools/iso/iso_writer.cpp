/*
 * Turns a list of files and empty directories into the bytes of an ISO 9660 image and saves such
 * bytes to disk, and on request plants one chosen defect in one directory record. The tree is
 * built as an array of nodes linked by index, its children are sorted, its directories numbered,
 * and every extent gets its sector before any byte is written. Each stage reads what the one
 * before left in the nodes, so their order is fixed. Sizes computed in the layout are computed
 * again by the same functions when writing, which keeps reserved and used space equal. Bad paths
 * and an unmatched defect path end in std::invalid_argument.
 */
#include "tools/iso/iso_writer.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/host/byte_io.hpp"

namespace iso {
namespace {

constexpr std::uint32_t sector_size = 2048;
// Sectors 0 to 15, the standard's system area, are never written and stay zero from the allocation
// in emit.
constexpr std::uint32_t first_descriptor_sector = 16;
constexpr std::size_t record_fixed_bytes = 33;
constexpr std::size_t max_identifier_length = 255 - record_fixed_bytes;

// One file or directory of the tree; children are indices into the node array so that the
// array may grow while the tree is built.
struct Node {
    std::string identifier;  // as written; the root's is empty
    std::string path;        // as given by the caller, for matching `fault_path`
    bool directory = false;
    // The root keeps 0, its own index, and so is its own parent, which is what its ".." record and
    // its path table entry need.
    std::size_t parent = 0;
    std::vector<std::size_t> children;
    // Points into the caller's Image and is null for a directory, so `directory` has to be tested
    // before it is followed.
    const File* file = nullptr;
    std::uint16_t number = 0;      // directory number in the path tables (1 for the root)
    std::uint32_t location = 0;    // first sector
    std::uint32_t length = 0;      // data length in bytes
    std::uint32_t sectors = 0;     // sectors reserved for the data
};

// The standard's both-byte-order fields: little-endian, then the same value big-endian.
ByteWriter& both16(ByteWriter& w, std::uint16_t v) { return w.u16le(v).u16be(v); }
ByteWriter& both32(ByteWriter& w, std::uint32_t v) { return w.u32le(v).u32be(v); }
// Fixed-width text field: short text is padded with spaces, long text is cut, and no terminator is
// written. Empty text gives a blank field.
void put_text(std::uint8_t* p, std::size_t width, std::string_view text) {
    std::memset(p, ' ', width);
    std::memcpy(p, text.data(), std::min(width, text.size()));
}

// Rounds up: 0 bytes take 0 sectors, 2048 take 1, 2049 take 2. The argument is 64-bit so that
// adding 2047 to a length near the 32-bit limit does not wrap.
std::uint32_t sectors_for(std::uint64_t bytes) {
    return static_cast<std::uint32_t>((bytes + sector_size - 1) / sector_size);
}

// A 1-byte identifier gives 34 bytes with no pad, and the 12 bytes of "README.TXT;1" give 33 + 12
// + 1 = 46.
std::size_t record_size(std::size_t identifier_length) {
    // A record's length is even: an even-length identifier is followed by one pad byte.
    return record_fixed_bytes + identifier_length + (identifier_length % 2 == 0 ? 1 : 0);
}

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        parts.push_back(path.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // An empty path yields one empty part, so it is refused here together with a leading, trailing
    // or doubled slash.
    for (const auto& part : parts) {
        if (part.empty()) throw std::invalid_argument("iso: empty component in \"" + path + "\"");
        if (part.size() > max_identifier_length)
            throw std::invalid_argument("iso: identifier too long in \"" + path + "\"");
    }
    return parts;
}

// The standard's record order: name, then extension, each compared as if padded with spaces,
// then the version, highest first.
bool identifier_less(const std::string& a, const std::string& b) {
    struct Parts {
        std::string_view name, extension;
        unsigned long version;
    };
    // "A.B;2" gives name "A", extension "B" and version 2. The min calls turn "not found" into the
    // end of the text, so a missing dot leaves the extension empty and a missing semicolon leaves
    // the version 0. The views point into the argument, which has to outlive them.
    auto parts_of = [](const std::string& id) {
        const std::string_view view(id);
        const std::size_t semicolon = std::min(view.find(';'), view.size());
        const std::string_view base = view.substr(0, semicolon);
        const std::size_t dot = std::min(base.find('.'), base.size());
        Parts p{base.substr(0, dot), dot < base.size() ? base.substr(dot + 1) : std::string_view{},
                0};
        // strtoul needs a terminated string, hence the read through id rather than through the
        // view.
        if (semicolon < view.size()) p.version = std::strtoul(id.c_str() + semicolon + 1, nullptr, 10);
        return p;
    };
    // "AB" and "AB " compare equal, and "AB" sorts before "ABC" because the padding space is below
    // 'C'. Bytes are compared unsigned, so values above 127 sort after ASCII.
    auto padded_compare = [](std::string_view x, std::string_view y) {
        const std::size_t n = std::max(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto cx = static_cast<unsigned char>(i < x.size() ? x[i] : ' ');
            const auto cy = static_cast<unsigned char>(i < y.size() ? y[i] : ' ');
            if (cx != cy) return cx < cy ? -1 : 1;
        }
        return 0;
    };
    const Parts pa = parts_of(a), pb = parts_of(b);
    if (int c = padded_compare(pa.name, pb.name)) return c < 0;
    if (int c = padded_compare(pa.extension, pb.extension)) return c < 0;
    // "X;2" comes before "X;1". Equal identifiers give false both ways, as a sort's ordering
    // requires.
    return pa.version > pb.version;
}

// Builds one image. It keeps a reference to the Image and pointers to its files, so the Image has
// to outlive it, and the members accumulate during build, so an object serves for a single call.
class Writer {
public:
    explicit Writer(const Image& image) : image_(image) {}

    std::vector<std::uint8_t> build() {
        nodes_.push_back(Node{});
        nodes_[0].directory = true;
        for (const auto& file : image_.files) add_file(file);
        for (const auto& directory : image_.empty_directories) add_directory_path(directory);
        find_fault_node();
        // Only the child lists are reordered. The nodes keep their indices, so parent links and
        // the fault node found above stay valid. Numbering and record offsets follow this order,
        // so the sort comes before both.
        for (auto& node : nodes_) {
            std::stable_sort(node.children.begin(), node.children.end(),
                             [this](std::size_t a, std::size_t b) {
                                 return identifier_less(nodes_[a].identifier,
                                                        nodes_[b].identifier);
                             });
        }
        number_directories();
        lay_out();
        return emit();
    }

private:
    const Image& image_;
    std::vector<Node> nodes_;
    std::vector<std::size_t> directories_;  // path-table order: by level, parent, identifier
    // SIZE_MAX matches no node, which means no fault.
    std::size_t fault_node_ = SIZE_MAX;
    std::uint32_t descriptor_count_ = 0;
    std::uint32_t path_table_bytes_ = 0;
    std::uint32_t path_table_l_ = 0, path_table_m_ = 0;
    std::uint32_t total_sectors_ = 0;

    // Asked by the layout, for the one fault that moves an extent; write_record applies the other
    // kinds.
    bool faulted(std::size_t node, RecordFault fault) const {
        return node == fault_node_ && image_.record_fault == fault;
    }

    std::size_t child_directory(std::size_t parent, const std::string& identifier,
                                const std::string& path) {
        // A file of the same identifier does not count as a match, so a directory is still created
        // beside it.
        for (std::size_t child : nodes_[parent].children)
            if (nodes_[child].directory && nodes_[child].identifier == identifier) return child;
        Node node;
        node.identifier = identifier;
        node.path = path;
        node.directory = true;
        node.parent = parent;
        nodes_.push_back(std::move(node));
        // Indexed afresh because the push_back may have moved the array.
        nodes_[parent].children.push_back(nodes_.size() - 1);
        return nodes_.size() - 1;
    }

    // Creates what is missing on the way down and returns the last component's index, so a
    // directory listed as empty that already holds files is simply found again. For "A/B" the
    // nodes get the paths "A" and "A/B", the form that `fault_path` is matched against.
    std::size_t add_directory_path(const std::string& path) {
        std::size_t at = 0;
        std::string so_far;
        for (const auto& part : split_path(path)) {
            so_far += (so_far.empty() ? "" : "/") + part;
            at = child_directory(at, part, so_far);
        }
        return at;
    }

    void add_file(const File& file) {
        const std::size_t slash = file.path.rfind('/');
        const std::size_t parent =
            slash == std::string::npos ? 0 : add_directory_path(file.path.substr(0, slash));
        const std::vector<std::string> parts = split_path(file.path);
        // A record's data length field has 32 bits.
        if (file.data.size() > UINT32_MAX) throw std::invalid_argument("iso: file too large");
        Node node;
        node.identifier = parts.back();
        node.path = file.path;
        node.parent = parent;
        node.file = &file;
        node.length = static_cast<std::uint32_t>(file.data.size());
        nodes_.push_back(std::move(node));
        nodes_[parent].children.push_back(nodes_.size() - 1);
    }

    void find_fault_node() {
        if (image_.record_fault == RecordFault::none) return;
        // An empty path selects the root, whose faulty record is the one inside the primary
        // descriptor.
        if (image_.fault_path.empty()) {
            fault_node_ = 0;
            return;
        }
        for (std::size_t i = 1; i < nodes_.size(); ++i) {
            if (nodes_[i].path == image_.fault_path) {
                fault_node_ = i;
                return;
            }
        }
        // A mistyped path fails here instead of quietly giving an image without the fault.
        throw std::invalid_argument("iso: no record \"" + image_.fault_path + "\" for the fault");
    }

    void number_directories() {
        directories_.push_back(0);
        // Breadth-first: the list grows while it is walked, so the loop goes by index and reads
        // the size each time. With A and B under the root and C under A, the numbers are root 1, A
        // 2, B 3, C 4; a parent's number is thus lower than its children's, as the path table
        // order wants.
        for (std::size_t i = 0; i < directories_.size(); ++i) {
            const std::size_t dir = directories_[i];
            // Directory numbers are 16-bit in the path tables.
            if (directories_.size() > UINT16_MAX) throw std::invalid_argument("iso: too many directories");
            nodes_[dir].number = static_cast<std::uint16_t>(i + 1);
            for (std::size_t child : nodes_[dir].children)
                if (nodes_[child].directory) directories_.push_back(child);
        }
    }

    // Offsets of each record in a directory's data: ".", "..", then the children. A record
    // that would cross a sector boundary starts at the next sector instead.
    std::vector<std::uint32_t> record_offsets(std::size_t dir, std::uint32_t* used) const {
        std::vector<std::uint32_t> offsets;
        std::uint32_t at = 0;
        auto place = [&](std::size_t size) {
            // At offset 2030 a 46-byte record would end at 2076, so it moves to 2048 and the 18
            // bytes skipped stay zero. One that ends exactly at 2048 stays where it is.
            if (at % sector_size + size > sector_size) at = sectors_for(at) * sector_size;
            offsets.push_back(at);
            at += static_cast<std::uint32_t>(size);
        };
        // "." and ".." have 1-byte identifiers and take 34 bytes each, so the first child's record
        // starts at 68.
        place(record_size(1));
        place(record_size(1));
        for (std::size_t child : nodes_[dir].children) place(record_size(nodes_[child].identifier.size()));
        *used = at;
        return offsets;
    }

    void lay_out() {
        for (std::size_t dir : directories_) {
            // The root's entry carries a single zero byte as its identifier and takes 8 + 1 + 1 =
            // 10 bytes; "DATA" takes 12.
            const std::size_t n = nodes_[dir].identifier.empty() ? 1 : nodes_[dir].identifier.size();
            path_table_bytes_ += static_cast<std::uint32_t>(8 + n + n % 2);
        }
        descriptor_count_ = static_cast<std::uint32_t>(image_.descriptors_before_primary.size());
        // The 2 are the primary descriptor and the set terminator. With no descriptors before the
        // primary, the first path table starts at sector 18.
        std::uint32_t next = first_descriptor_sector + descriptor_count_ + 2;
        path_table_l_ = next;
        next += sectors_for(path_table_bytes_);
        path_table_m_ = next;
        next += sectors_for(path_table_bytes_);

        std::size_t late_directory = SIZE_MAX;
        for (std::size_t dir : directories_) {
            std::uint32_t used = 0;
            record_offsets(dir, &used);
            Node& node = nodes_[dir];
            node.sectors = sectors_for(used);
            // A directory's length counts whole sectors, including the unused tail of the last
            // one.
            node.length = node.sectors * sector_size;
            // Left for the end of the image, where the length it claims can have sectors of its
            // own behind the file data.
            if (faulted(dir, RecordFault::long_directory)) {
                late_directory = dir;
                continue;
            }
            node.location = next;
            next += node.sectors;
        }
        // Files lie in the order the caller gave them, not in sorted order. An empty one takes no
        // sectors, so its location equals that of the next extent.
        for (auto& node : nodes_) {
            if (node.directory) continue;
            node.location = next;
            node.sectors = sectors_for(node.length);
            next += node.sectors;
        }
        if (late_directory != SIZE_MAX) {
            Node& node = nodes_[late_directory];
            node.location = next;
            node.length = image_.fault_length;
            // The real records still need their room when the claimed length is the smaller of the
            // two.
            node.sectors = std::max(node.sectors, sectors_for(image_.fault_length));
            next += node.sectors;
        }
        total_sectors_ = next;
    }

    // The identifier is passed apart from the node because "." and ".." name a directory by the
    // single bytes 0 and 1. Those two are written without faults, so a defect shows only in the
    // record that names the node from its parent, or in the root's record in the primary
    // descriptor.
    void write_record(std::uint8_t* out, std::size_t node_index, std::string_view identifier,
                      std::size_t target, bool apply_faults) const {
        const Node& node = nodes_[target];
        const std::size_t size = record_size(identifier.size());
        std::uint32_t location = node.location;
        std::uint32_t length = node.length;
        const bool fault = apply_faults && node_index == fault_node_;
        const RecordFault kind = fault ? image_.record_fault : RecordFault::none;
        // This and the changes below touch only the record; the node keeps its true extent and the
        // data is still written there.
        if (kind == RecordFault::zero_length) length = 0;
        // The last sector is total_sectors_ - 1, so this lies beyond the image.
        if (kind == RecordFault::location_past_end) location = total_sectors_ + 1;
        // One byte more than what remains: from sector 20 of 30 that is 10 * 2048 + 1 = 20481.
        if (kind == RecordFault::length_past_end)
            length = (total_sectors_ - location) * sector_size + 1;

        const bool location_differs = kind == RecordFault::location_halves_differ;
        const bool length_differs = kind == RecordFault::length_halves_differ;
        const std::uint8_t date[7] = {100, 1, 1, 0, 0, 0, 0};  // 2000-01-01 00:00:00 UTC
        ByteWriter w{out, size};
        w.u8(static_cast<std::uint8_t>(size)).u8(0);  // no extended attribute record
        // In the faults where the halves differ, the little-endian one stays true and the
        // big-endian one is higher by one.
        w.u32le(location).u32be(location_differs ? location + 1 : location);
        w.u32le(length).u32be(length_differs ? length + 1 : length);
        w.bytes(date, sizeof date).u8(node.directory ? 0x02 : 0x00).u8(0).u8(0);  // flags; not interleaved
        both16(w, 1);  // volume sequence number
        w.u8(static_cast<std::uint8_t>(identifier.size())).chars(identifier);

        // These faults patch single bytes of the finished record, so they have to come after the
        // writer. The kinds that fall to the default were applied above or in the layout.
        switch (kind) {
        case RecordFault::extended_attribute: out[1] = 1; break;
        case RecordFault::file_unit_size: out[26] = 1; break;
        case RecordFault::interleave_gap: out[27] = 1; break;
        case RecordFault::multi_extent: out[25] |= 0x80; break;
        // 33 covers the fixed part alone, one less than the smallest real record.
        case RecordFault::record_too_short: out[0] = 33; break;
        case RecordFault::empty_identifier: out[32] = 0; break;
        // A 46-byte record gets identifier length 14, and 33 + 14 = 47 ends one byte past the
        // record.
        case RecordFault::identifier_overrun: out[32] = static_cast<std::uint8_t>(out[0] - 32); break;
        default: break;
        }
    }

    std::uint8_t* sector(std::vector<std::uint8_t>& bytes, std::uint32_t index) const {
        return bytes.data() + std::size_t{index} * sector_size;
    }

    void write_descriptor_header(std::uint8_t* out, std::uint8_t type, std::string_view id,
                                 std::uint8_t version) const {
        ByteWriter w{out, 7};
        w.u8(type).chars(id.substr(0, 5));
        // The seek puts the version at byte 6 even when the identifier has fewer than 5
        // characters.
        w.seek(6).u8(version);
    }

    void write_primary(std::uint8_t* pvd) const {
        write_descriptor_header(pvd, 1, image_.primary_standard_id, image_.primary_version);
        put_text(pvd + 8, 32, "");
        put_text(pvd + 40, 32, "ILKROVAN_TEST");
        ByteWriter w{pvd, sector_size};
        both32(w.seek(80), total_sectors_);
        both16(w.seek(120), 1);  // volume set size
        both16(w, 1);            // volume sequence number
        // The two halves come separately from the caller and can disagree; the layout uses
        // 2048-byte sectors whatever they say.
        w.u16le(image_.block_size_le).u16be(image_.block_size_be);
        both32(w, path_table_bytes_);
        w.u32le(path_table_l_);
        // The seek skips the field for an optional second little-endian table, which stays zero,
        // meaning none.
        w.seek(148).u32be(path_table_m_);
        const char root_id[1] = {0};
        write_record(pvd + 156, 0, std::string_view(root_id, 1), 0, true);
        // Written after the record, so this value replaces both the computed length of 34 and the
        // one a record_too_short fault on the root would leave.
        pvd[156] = image_.root_record_length;
        put_text(pvd + 190, 128, "");  // volume set
        put_text(pvd + 318, 128, "");  // publisher
        put_text(pvd + 446, 128, "");  // data preparer
        put_text(pvd + 574, 128, "ILKROVAN ISO WRITER");
        put_text(pvd + 702, 37 * 3, "");  // copyright, abstract and bibliographic files
        // Each date field has 17 bytes: 16 digits, then a UTC offset byte that stays zero. Sixteen
        // '0' digits mean that the date is not specified.
        const char* created = "2000010100000000";
        const char* unset = "0000000000000000";
        std::memcpy(pvd + 813, created, 16);
        std::memcpy(pvd + 830, created, 16);
        std::memcpy(pvd + 847, unset, 16);
        std::memcpy(pvd + 864, unset, 16);
        pvd[881] = 1;  // file structure version
    }

    // Both tables hold the same entries in the same order and differ only in the byte order of
    // their numbers.
    void write_path_tables(std::vector<std::uint8_t>& bytes) const {
        ByteWriter l{sector(bytes, path_table_l_), path_table_bytes_};
        ByteWriter m{sector(bytes, path_table_m_), path_table_bytes_};
        for (std::size_t dir : directories_) {
            const Node& node = nodes_[dir];
            // Built by count, because a string made from the literal "\0" would be empty.
            const std::string id = node.identifier.empty() ? std::string(1, '\0') : node.identifier;
            const std::uint16_t parent = nodes_[node.parent].number;
            const auto id_length = static_cast<std::uint8_t>(id.size());
            // Identifier length, extended attribute length, location, parent, identifier, padding.
            l.u8(id_length).u8(0).u32le(node.location).u16le(parent).chars(id).fill(0, id.size() % 2);
            m.u8(id_length).u8(0).u32be(node.location).u16be(parent).chars(id).fill(0, id.size() % 2);
        }
    }

    void write_directory(std::vector<std::uint8_t>& bytes, std::size_t dir) const {
        std::uint32_t used = 0;
        // The same computation as in the layout, on child lists unchanged since, so the records
        // fit the sectors reserved.
        const std::vector<std::uint32_t> offsets = record_offsets(dir, &used);
        std::uint8_t* data = sector(bytes, nodes_[dir].location);
        const char self[1] = {0}, parent[1] = {1};
        write_record(data + offsets[0], dir, std::string_view(self, 1), dir, false);
        write_record(data + offsets[1], nodes_[dir].parent, std::string_view(parent, 1),
                     nodes_[dir].parent, false);
        for (std::size_t i = 0; i < nodes_[dir].children.size(); ++i) {
            const std::size_t child = nodes_[dir].children[i];
            // Offsets 0 and 1 belong to "." and "..", hence the shift by 2.
            write_record(data + offsets[i + 2], child, nodes_[child].identifier, child, true);
        }
    }

    std::vector<std::uint8_t> emit() const {
        // Zero-filled, and the padding, skipped record space and unset fields rely on it. The
        // buffer keeps its size from here on, so the pointers that sector() returns stay valid.
        std::vector<std::uint8_t> bytes(std::size_t{total_sectors_} * sector_size, 0);
        std::uint32_t at = first_descriptor_sector;
        for (const auto& d : image_.descriptors_before_primary)
            write_descriptor_header(sector(bytes, at++), d.type, d.standard_id, d.version);
        write_primary(sector(bytes, at++));
        write_descriptor_header(sector(bytes, at), 255, "CD001", 1);
        write_path_tables(bytes);
        for (std::size_t dir : directories_) write_directory(bytes, dir);
        for (const auto& node : nodes_) {
            // The directory test has to come first, since a directory has no file to look at.
            if (node.directory || node.file->data.empty()) continue;
            std::memcpy(sector(bytes, node.location), node.file->data.data(), node.file->data.size());
        }
        return bytes;
    }
};

}  // namespace

// The result is a whole number of 2048-byte sectors. Throws std::invalid_argument for a path, size
// or fault that cannot be laid out.
std::vector<std::uint8_t> build_image(const Image& image) {
    return Writer(image).build();
}

bool save_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Written beside the target and renamed over it, so that a failed write never leaves a
    // truncated image under the target's name.
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file) return false;
    // An empty vector may have a null data pointer, so fwrite is not called for it.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may fail only when they are flushed.
    ok = std::fclose(file) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(partial, path, error);
    if (!ok || error) {
        // Also reached when the rename failed. The removal's own error is ignored, as the answer
        // is false either way.
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace iso
