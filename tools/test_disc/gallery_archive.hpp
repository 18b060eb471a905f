#pragma once
// The picture gallery's archive on the test disc, "\GALLERY\GALLERY.DA;1": its first sector is
// the table of contents (38, then the 38 offsets of entries 1 to 37 and the end), each entry a
// BMP picture compressed with LZSS and stored with the byte-difference transform.
//
// Every picture shows four quadrants of flat colour that no other picture uses, so a pixel probe
// names the picture and the quadrant it sees. Entry 1 is the background (512 x 448), entry 2 the
// interface picture (512 x 488, 4-bit), entry 3 the thumbnail sheet (1024 x 456: 37 cells of
// 128 x 90, eight a row, cell n showing picture n's quadrants) and entries 4 to 37 the pictures
// 0 to 33 in the sizes the grid and viewer draw, 4- and 8-bit, one with an unaligned width.

#include <array>
#include <cstdint>
#include <vector>

namespace test_disc {

struct GalleryPictureShape {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bits;  // 4 or 8
};

inline constexpr int gallery_entry_count = 37;
inline constexpr int gallery_picture_count = 34;

// The shape of archive entry 1 to 37.
GalleryPictureShape gallery_entry_shape(int entry);
// The colour (red, green, blue) of quadrant q (0 top left, 1 top right, 2 bottom left, 3 bottom
// right) of entry 1 to 37; never black.
std::array<std::uint8_t, 3> gallery_quadrant_color(int entry, int quadrant);

// The BMP file of entry 1 to 37: bottom-up rows of the standard stride, a palette of 16 or 256
// entries whose index 0 is black and unused.
std::vector<std::uint8_t> gallery_bmp(int entry);
// An LZSS stream of data: output size, stream size, flag byte count, flag bytes (most
// significant bit first), then tokens; runs become distance-1 references that overlap the
// bytes they produce.
std::vector<std::uint8_t> gallery_lzss_encode(const std::vector<std::uint8_t>& data);
// The stored form of an entry of any size: bytes 5 to n - 6 as the running sum modulo 256.
void gallery_difference_encode(std::vector<std::uint8_t>& entry);
// The whole archive.
std::vector<std::uint8_t> gallery_archive_bytes();

}  // namespace test_disc
