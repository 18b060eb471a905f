/*
 * Turns an ISO 9660 disc image into a sorted array of full file paths, then answers lookups by
 * binary search and reads by byte range. Opening finds the primary volume descriptor, takes the
 * root extent from it, descends through the directories and sorts what it collected. One malformed
 * record, refused name or exceeded limit fails the whole open, so an open image has a complete
 * index. Names go through append_name both when indexing and when looking up, which makes the two
 * sides comparable. Lookups use only the index, while reads move the one file position, so two
 * reads must not overlap in time.
 */
#include "platform/disc/disc_image.hpp"

#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/host/byte_io.hpp"
#include "platform/host/host_file.hpp"

namespace {

// Sector 16 of 2048 bytes; the end is exclusive at sector 256, so at most 240 descriptors are
// looked at.
constexpr std::int64_t descriptor_scan_start = 0x8000;
constexpr std::int64_t descriptor_scan_end = 0x80000;
constexpr std::uint8_t descriptor_type_primary = 1;
constexpr std::uint8_t descriptor_type_terminator = 255;
constexpr std::size_t block_size_offset = 128;  // both-endian 16-bit logical block size
constexpr std::size_t root_record_offset = 156;
constexpr std::size_t directory_record_min = 34;  // 33 fixed bytes and a one-byte identifier
constexpr std::uint32_t index_initial_capacity = 64;
constexpr std::uint32_t path_max_chars = disc_path_capacity - 1;

// The fixed 33 bytes of a directory record, as stored; the identifier follows them.
struct RecordFields {
    std::uint8_t length;  // of the whole record
    std::uint8_t extended_length;
    // Numbers are stored twice, little-endian then big-endian; record_extent refuses a record
    // whose two copies differ.
    std::uint32_t location, location_be;
    std::uint32_t size, size_be;
    std::uint8_t flags;
    std::uint8_t unit_size, gap;  // interleaving
    std::uint8_t identifier_length;
};

// Consumes exactly 33 bytes, which leaves the reader on the identifier. A short record is not
// reported here: callers must check ok() before they trust the fields.
RecordFields read_record_fields(ByteReader& r) {
    RecordFields f{};
    f.length = r.u8();
    f.extended_length = r.u8();
    f.location = r.u32le();
    f.location_be = r.u32be();
    f.size = r.u32le();
    f.size_be = r.u32be();
    r.skip(7);  // recording date and time
    f.flags = r.u8();
    f.unit_size = r.u8();
    f.gap = r.u8();
    r.skip(4);  // volume sequence number
    f.identifier_length = r.u8();
    return f;
}

// Reads `length` bytes at `offset` whole, after checking they lie inside the image.
bool read_exact(std::FILE* file, std::int64_t image_size, std::uint64_t offset, void* buffer,
                std::uint64_t length) {
    const auto size = static_cast<std::uint64_t>(image_size);
    // Subtracts instead of adding, because offset + length could wrap around. With size 4096,
    // offset 2048 and length 4096, the 2048 bytes left are too few and the read is refused.
    if (offset > size || size - offset < length) return false;
    if (length == 0) return true;
    if (!pc_host_seek(file, static_cast<std::int64_t>(offset), SEEK_SET)) return false;
    return std::fread(buffer, 1, static_cast<std::size_t>(length), file) == length;
}

// Checks the fields of one directory record and takes its extent.
bool record_extent(const DiscImage& image, const RecordFields& record, bool expect_directory,
                   DiscExtent* extent) {
    if (record.extended_length != 0) return false;
    if (record.unit_size != 0 || record.gap != 0) return false;  // interleaved file
    if (record.flags & 0x80) return false;  // multi-extent: one file in several records
    // The directory walk passes the record's own flag, so this check decides only for the root,
    // which must be a directory.
    if (((record.flags & 0x02) != 0) != expect_directory) return false;
    if (record.location != record.location_be) return false;
    if (record.size != record.size_be) return false;
    // Widened before multiplying: sector 2097152 already starts at 4 GiB, which 32 bits cannot
    // hold.
    const std::uint64_t start = std::uint64_t{record.location} * disc_sector_size;
    const auto size = static_cast<std::uint64_t>(image.size);
    if (start > size || size - start < record.size) return false;
    extent->sector = record.location;
    extent->size = record.size;
    return true;
}

// Normalises one identifier into `path` at `path_length`; returns the new length or -1 when
// the name is refused. Callers rely on the result never exceeding 255 characters.
int append_name(char* path, std::size_t path_length, const char* identifier,
                std::size_t identifier_length) {
    // Cuts the version suffix first, then trailing dots, so "Readme.;1" becomes "README". Appended
    // to "DATA/" (length 5) it gives "DATA/README" and returns 11.
    std::size_t length = 0;
    while (length < identifier_length && identifier[length] != ';') ++length;
    while (length > 0 && identifier[length - 1] == '.') --length;
    // Nothing is left of ";1", "." or "..", nor of an empty component such as the middle of
    // "A//B", so a lookup cannot climb to a parent.
    if (length == 0) return -1;
    if (path_length + length >= disc_path_capacity) return -1;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = identifier[i];
        // A separator inside an identifier would pass for a further path component. The buffer may
        // already be partly overwritten here, so callers give up on -1.
        if (c == '/' || c == '\\' || c == '\0') return -1;
        path[path_length + i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    path[path_length + length] = '\0';
    return static_cast<int>(path_length + length);
}

// Sorting and searching must share this order. Extents are ignored, so equal paths end up as
// neighbours in no particular order.
int compare_files(const void* a, const void* b) {
    return std::strcmp(static_cast<const DiscIndexEntry*>(a)->path,
                       static_cast<const DiscIndexEntry*>(b)->path);
}

bool index_add(DiscImage& image, const char* path, DiscExtent extent) {
    if (image.count == image.capacity) {
        if (image.count >= disc_max_files) return false;
        const std::uint32_t capacity =
            image.capacity == 0 ? index_initial_capacity : image.capacity * 2;
        // The result is kept apart from image.entries until it is known to be good: on failure the
        // old array still belongs to the image and disc_image_open frees it.
        void* grown = std::realloc(image.entries, std::size_t{capacity} * sizeof(DiscIndexEntry));
        if (!grown) return false;
        image.entries = static_cast<DiscIndexEntry*>(grown);
        image.capacity = capacity;
    }
    DiscIndexEntry& entry = image.entries[image.count++];
    // Grown memory is uninitialised, and the copy below leaves out the terminator; this fill
    // supplies it.
    std::memset(entry.path, 0, sizeof entry.path);
    std::memcpy(entry.path, path, std::strlen(path));
    entry.extent = extent;
    return true;
}

// Walks depth first with one path buffer for all levels. The first path_length characters are this
// directory's prefix, empty for the root or ending in '/', and each record's name is written after
// them.
bool index_directory(DiscImage& image, DiscExtent directory, char* path,
                     std::size_t path_length, std::uint32_t depth, std::uint32_t& budget) {
    // The depth limit also ends the descent when a directory record points back to one of its
    // ancestors.
    if (depth > disc_max_depth || directory.size == 0) return false;
    if (budget < directory.size) return false;
    // The budget is shared by the whole walk and never given back, so it bounds the total
    // directory bytes read even when several records name the same extent.
    budget -= directory.size;

    // Each level needs its own sector buffer, since its remaining records are still to be read
    // after a subdirectory returns.
    std::uint8_t chunk[disc_sector_size];
    std::uint64_t offset = std::uint64_t{directory.sector} * disc_sector_size;
    std::uint32_t left = directory.size;
    while (left > 0) {
        const std::uint32_t chunk_length = left < disc_sector_size ? left : disc_sector_size;
        if (!read_exact(image.file, image.size, offset, chunk, chunk_length)) return false;

        ByteReader records{chunk, chunk_length};
        while (records.remaining() > 0) {
            const std::size_t at = records.position();
            const std::uint8_t record_length = records.u8();
            if (record_length == 0) break;  // the rest of the sector is padding
            if (record_length < directory_record_min) return false;
            // Steps back over the length byte, then confines the reader to this one record, so an
            // identifier length that runs past the record fails the check below.
            ByteReader record = records.seek(at).sub(record_length);
            const RecordFields fields = read_record_fields(record);
            const std::span<const std::uint8_t> name = record.view(fields.identifier_length);
            if (!record.ok() || fields.identifier_length == 0) return false;
            const char* identifier = reinterpret_cast<const char*>(name.data());
            const std::size_t identifier_length = name.size();
            // The directory's own "." and ".." records.
            if (identifier_length == 1 && (identifier[0] == 0 || identifier[0] == 1)) continue;

            const bool is_directory = (fields.flags & 0x02) != 0;
            DiscExtent extent{};
            if (!record_extent(image, fields, is_directory, &extent)) return false;
            const int named = append_name(path, path_length, identifier, identifier_length);
            if (named < 0) return false;
            const auto named_length = static_cast<std::size_t>(named);

            if (is_directory) {
                // Room is needed for both the '/' and the terminator, the latter at named_length +
                // 1.
                if (named_length >= path_max_chars) return false;
                path[named_length] = '/';
                path[named_length + 1] = '\0';
                if (!index_directory(image, extent, path, named_length + 1, depth + 1, budget))
                    return false;
            } else if (!index_add(image, path, extent)) {
                return false;
            }
            path[path_length] = '\0';
        }
        offset += chunk_length;
        left -= chunk_length;
    }
    return true;
}

// Finds the primary volume descriptor; other descriptor types before it are skipped.
bool find_primary(const DiscImage& image, std::uint8_t* descriptor) {
    for (std::int64_t offset = descriptor_scan_start; offset < descriptor_scan_end;
         offset += disc_sector_size) {
        if (!read_exact(image.file, image.size, static_cast<std::uint64_t>(offset), descriptor,
                        disc_sector_size))
            return false;
        ByteReader header{descriptor, disc_sector_size};
        const std::uint8_t type = header.u8();
        const bool standard = header.tag("CD001");
        const std::uint8_t version = header.u8();
        // A sector that is not a version 1 standard descriptor ends the search, as does the
        // terminator below: nothing beyond it is tried.
        if (!standard || version != 1) return false;
        if (type == descriptor_type_terminator) return false;
        if (type == descriptor_type_primary) return true;
    }
    return false;
}

// Builds the index of `image` (stream and size set, array empty); the array is left for the
// caller to free on failure.
bool index_image(DiscImage& image) {
    std::uint8_t descriptor[disc_sector_size];
    if (!find_primary(image, descriptor)) return false;
    ByteReader primary{descriptor, disc_sector_size};
    // The big-endian copy follows directly, so the next read continues from here without a seek.
    const std::uint16_t block_size = primary.seek(block_size_offset).u16le();
    const std::uint16_t block_size_be = primary.u16be();
    // The root record's identifier is not looked at: only its fixed fields.
    ByteReader root = primary.seek(root_record_offset).sub(directory_record_min);
    const RecordFields root_fields = read_record_fields(root);
    if (!root.ok()) return false;
    // Sector numbers are multiplied by disc_sector_size throughout, so an image with another block
    // size would be read at wrong places.
    if (block_size != block_size_be || block_size != disc_sector_size) return false;
    if (root_fields.length < directory_record_min) return false;
    DiscExtent root_extent{};
    if (!record_extent(image, root_fields, true, &root_extent)) return false;

    // Starting from an empty prefix gives indexed paths no leading '/', which is why
    // disc_image_find strips one.
    char path[disc_path_capacity] = {};
    std::uint32_t budget = disc_directory_budget;
    if (!index_directory(image, root_extent, path, 0, 0, budget)) return false;
    return image.count > 0;
}

}  // namespace

DiscImage* disc_image_open(const char* utf8_path) {
    std::FILE* file = pc_host_fopen_utf8(utf8_path, "rb");
    if (!file) return nullptr;

    // Size -1 stands until the file's end has been found, so a failed seek is refused below like a
    // failed tell.
    DiscImage building{file, -1, nullptr, 0, 0};
    DiscImage* image = nullptr;
    if (pc_host_seek(file, 0, SEEK_END)) building.size = pc_host_tell(file);
    if (building.size >= 0 && index_image(building)) {
        std::qsort(building.entries, building.count, sizeof(DiscIndexEntry), compare_files);
        image = static_cast<DiscImage*>(std::malloc(sizeof(DiscImage)));
    }
    // Every failure after the file was opened ends here. The entries may still be nullptr, which
    // free accepts; on success the file and the array pass to the returned image.
    if (!image) {
        std::free(building.entries);
        std::fclose(file);
        return nullptr;
    }
    *image = building;
    return image;
}

// The caller must have ended any read first; the drive joins its worker before it calls this.
void disc_image_close(DiscImage* image) {
    if (!image) return;
    std::fclose(image->file);
    std::free(image->entries);
    std::free(image);
}

// Rebuilds the path in indexed form: "cdrom0:\Data\a.bin;1" is searched as "DATA/A.BIN".
// Directories are not indexed, so their paths are not found, and *extent is written only on
// success.
bool disc_image_find(const DiscImage* image, const char* path, DiscExtent* extent) {
    if (!image || !path) return false;
    const char* p = path;
    if (std::strncmp(p, "cdrom0:", 7) == 0) p += 7;
    if (*p == '/' || *p == '\\') ++p;

    DiscIndexEntry key{};
    std::size_t key_length = 0;
    for (;;) {
        std::size_t component = 0;
        while (p[component] != '\0' && p[component] != '/' && p[component] != '\\') ++component;
        const int named = append_name(key.path, key_length, p, component);
        if (named < 0) return false;
        key_length = static_cast<std::size_t>(named);
        p += component;
        if (*p == '\0') break;
        ++p;  // the separator
        if (key_length >= path_max_chars) return false;
        key.path[key_length++] = '/';
    }

    // With equal entries the search may land on any of them, so both neighbours are compared
    // afterwards.
    const auto* found = static_cast<const DiscIndexEntry*>(
        std::bsearch(&key, image->entries, image->count, sizeof(DiscIndexEntry), compare_files));
    if (!found) return false;
    // The same normalised path twice (two versions of one file, or names differing only in
    // case) is ambiguous and counts as absent.
    if (found > image->entries && compare_files(found - 1, found) == 0) return false;
    if (found + 1 < image->entries + image->count && compare_files(found + 1, found) == 0)
        return false;
    *extent = found->extent;
    return true;
}

// True only when the whole range was read; after a failure the buffer may be partly filled. A zero
// length inside the image succeeds without touching the file.
bool disc_image_read(DiscImage* image, std::uint64_t offset, void* buffer, std::uint64_t length) {
    if (!image) return false;
    return read_exact(image->file, image->size, offset, buffer, length);
}
