// The picture gallery's archive "\GALLERY\GALLERY.DA;1": a table of contents in its first
// sector and the encoded pictures after it, each entry starting on a sector.
#include "tools/test_disc/gallery_archive.hpp"

#include <cstring>
#include <span>

#include "platform/host/byte_io.hpp"
#include "tools/test_disc/test_disc.hpp"
#include "tools/test_disc/test_disc_local.hpp"

namespace test_disc {
namespace {

constexpr char archive_path[] = "\\GALLERY\\GALLERY.DA;1";
constexpr std::uint32_t toc_offsets = 38;

// The pictures 0 to 33 cycle through these shapes: full canvas, wider than the canvas (fitted by
// its width), small (centred at full size), the 1024-texel edge (fitted by its height), small
// 8-bit, and larger than the canvas in 4 bits (fitted by its height).
constexpr GalleryPictureShape picture_shapes[6] = {
    {640, 448, 8}, {1024, 448, 8}, {320, 240, 4}, {1024, 1024, 8}, {300, 200, 8}, {800, 600, 4},
};
// Picture 4 is 297 pixels wide in 4 bits: 148.5 bytes a row, padded to a stride of 152.
constexpr GalleryPictureShape unaligned_picture{297, 200, 4};
constexpr int unaligned_picture_number = 4;

std::uint32_t stride_of(const GalleryPictureShape& s) { return (s.width * s.bits + 31) / 32 * 4; }

// A BMP whose pixel (x, y) (y from the top) has index(x, y), with the palette given.
std::vector<std::uint8_t> make_bmp(const GalleryPictureShape& s, const std::vector<std::array<std::uint8_t, 3>>& palette,
                                   int (*index)(int, std::uint32_t, std::uint32_t, const GalleryPictureShape&),
                                   int entry) {
    const std::uint32_t colours = s.bits == 4 ? 16 : 256;
    const std::uint32_t offset = 54 + 4 * colours;
    const std::uint32_t stride = stride_of(s);
    std::vector<std::uint8_t> b(offset + stride * s.height, 0);
    ByteWriter header{std::span(b)};
    header.chars("BM").u32le(static_cast<std::uint32_t>(b.size())).skip(4).u32le(offset);
    header.u32le(40).u32le(s.width).u32le(s.height).u16le(1).u16le(static_cast<std::uint16_t>(s.bits));
    header.skip(4).u32le(stride * s.height).skip(8).u32le(colours);  // no compression; no resolution
    for (std::size_t i = 0; i < palette.size() && i < colours; ++i) {
        b[54 + 4 * i] = palette[i][2];
        b[54 + 4 * i + 1] = palette[i][1];
        b[54 + 4 * i + 2] = palette[i][0];
    }
    for (std::uint32_t y = 0; y < s.height; ++y) {
        std::uint8_t* row = b.data() + offset + (s.height - 1 - y) * stride;
        for (std::uint32_t x = 0; x < s.width; ++x) {
            const auto v = static_cast<std::uint8_t>(index(entry, x, y, s));
            if (s.bits == 8) {
                row[x] = v;
            } else if (x % 2 == 0) {
                row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | v << 4);
            } else {
                row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | v);
            }
        }
    }
    return b;
}

int quadrant_of(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
    return (x < w / 2 ? 0 : 1) + (y < h / 2 ? 0 : 2);
}

// Pictures, background and interface: palette indices 1 to 4 are the quadrants.
int picture_index(int, std::uint32_t x, std::uint32_t y, const GalleryPictureShape& s) {
    return 1 + quadrant_of(x, y, s.width, s.height);
}

// The thumbnail sheet: cell n (eight a row) shows picture n's quadrants at indices 1 + 4n + q.
int sheet_index(int, std::uint32_t x, std::uint32_t y, const GalleryPictureShape&) {
    const std::uint32_t cell = (y / 90) * 8 + x / 128;
    if (cell >= static_cast<std::uint32_t>(gallery_picture_count) || y >= 450) return 0;
    return static_cast<int>(1 + 4 * cell + static_cast<std::uint32_t>(quadrant_of(x % 128, y % 90, 128, 90)));
}

}  // namespace

GalleryPictureShape gallery_entry_shape(int entry) {
    if (entry == 1) return {512, 448, 8};
    if (entry == 2) return {512, 488, 4};
    if (entry == 3) return {1024, 456, 8};
    const int picture = entry - 4;
    if (picture == unaligned_picture_number) return unaligned_picture;
    return picture_shapes[picture % 6];
}

std::array<std::uint8_t, 3> gallery_quadrant_color(int entry, int quadrant) {
    // Red steps with the entry, green with the quadrant, blue against the entry: no two
    // (entry, quadrant) pairs share a colour, and none is black.
    return {static_cast<std::uint8_t>(16 + 6 * entry), static_cast<std::uint8_t>(40 + 60 * quadrant),
            static_cast<std::uint8_t>(250 - 6 * entry)};
}

std::vector<std::uint8_t> gallery_bmp(int entry) {
    const GalleryPictureShape s = gallery_entry_shape(entry);
    std::vector<std::array<std::uint8_t, 3>> palette(1, {0, 0, 0});
    if (entry == 3) {
        for (int n = 0; n < gallery_picture_count; ++n) {
            for (int q = 0; q < 4; ++q) palette.push_back(gallery_quadrant_color(n + 4, q));
        }
        return make_bmp(s, palette, sheet_index, entry);
    }
    for (int q = 0; q < 4; ++q) palette.push_back(gallery_quadrant_color(entry, q));
    return make_bmp(s, palette, picture_index, entry);
}

std::vector<std::uint8_t> gallery_lzss_encode(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> flags;
    std::vector<std::uint8_t> tokens;
    std::size_t bit = 0;
    auto push_flag = [&](bool reference) {
        if (bit % 8 == 0) flags.push_back(0);
        if (reference) flags.back() = static_cast<std::uint8_t>(flags.back() | 0x80 >> (bit % 8));
        ++bit;
    };
    for (std::size_t p = 0; p < data.size();) {
        std::size_t run = 0;
        if (p > 0) {
            while (run < 34 && p + run < data.size() && data[p + run] == data[p - 1]) ++run;
        }
        if (run >= 3) {
            // Distance 1: each copied byte is the one just written.
            push_flag(true);
            tokens.push_back(0);
            tokens.push_back(static_cast<std::uint8_t>(1 << 5 | (run - 3)));
            p += run;
        } else {
            push_flag(false);
            tokens.push_back(data[p]);
            ++p;
        }
    }
    std::vector<std::uint8_t> stream;
    ByteWriter w{stream};
    w.u32le(static_cast<std::uint32_t>(data.size()));
    w.u32le(static_cast<std::uint32_t>(12 + flags.size() + tokens.size()));
    w.u32le(static_cast<std::uint32_t>(flags.size())).bytes(flags).bytes(tokens);
    return stream;
}

void gallery_difference_encode(std::vector<std::uint8_t>& entry) {
    const std::size_t n = entry.size();
    if (n <= 10) return;
    for (std::size_t i = 5; i <= n - 6; ++i) entry[i] = static_cast<std::uint8_t>(entry[i] + entry[i - 1]);
}

std::vector<std::uint8_t> gallery_archive_bytes() {
    std::vector<std::uint8_t> archive(sector_size, 0);
    ByteWriter toc{archive};
    toc.seek(0).u32le(toc_offsets);
    for (int entry = 1; entry <= gallery_entry_count; ++entry) {
        toc.seek(4 * static_cast<std::size_t>(entry)).u32le(static_cast<std::uint32_t>(archive.size()));
        std::vector<std::uint8_t> stored = gallery_lzss_encode(gallery_bmp(entry));
        stored.resize((stored.size() + sector_size - 1) / sector_size * sector_size, 0);
        gallery_difference_encode(stored);
        archive.insert(archive.end(), stored.begin(), stored.end());
    }
    toc.seek(4 * toc_offsets).u32le(static_cast<std::uint32_t>(archive.size()));
    return archive;
}

std::vector<std::string> gallery_paths() { return {std::string(archive_path)}; }

void add_gallery_archive(iso::Image& image) { add_file(image, archive_path, gallery_archive_bytes()); }

}  // namespace test_disc
