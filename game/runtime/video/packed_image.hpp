#pragma once
// PackedImage: the run-length packed form of an 8-bit picture, used by the background tiles, the
// wallpaper and the sprite pictures. The picture is a sequence of 32-bit little-endian words. With
// bit 31 of the first word clear the bytes are the raw pixels, row by row. With it set, every
// word from the first on is read as: bit 30 set, a run header whose bits 0-13 hold n, and the
// next word is output n + 1 times; otherwise the word is output once. Every packed output word is
// masked with 0x1F1F1F1F, so a pixel keeps 5 bits (values 0-31) and the top three bits of each
// byte are free for the marks. Decoding stops as soon as the output holds the picture's words; a
// run may carry the output past them, which is why the output area has room for
// PACKED_IMAGE_RUN_SLACK_WORDS more.
//
// Pictures come from the disc: the decoder never reads past its input nor writes past its
// output, and refuses a stream that ends before the picture is complete or a run that would
// overflow the output area.

#include <cstddef>
#include <cstdint>

inline constexpr std::uint32_t PACKED_IMAGE_FLAG = 0x80000000u;
inline constexpr std::uint32_t PACKED_IMAGE_RUN = 0x40000000u;
inline constexpr std::uint32_t PACKED_IMAGE_RUN_COUNT = 0x3FFFu;
inline constexpr std::uint32_t PACKED_IMAGE_PIXEL_MASK = 0x1F1F1F1Fu;
inline constexpr std::size_t PACKED_IMAGE_RUN_SLACK_WORDS = 16384;

// Unpacked pictures are uploaded from here.
inline constexpr std::size_t IMAGE_UNPACK_BUF_BYTES = 786432;
alignas(16) extern std::uint8_t g_image_unpack_buf[IMAGE_UNPACK_BUF_BYTES];

enum class PackedImageResult : std::uint8_t {
    ok,
    truncated,  // the input ended before the picture was complete
    overlong,   // the picture or a run does not fit the output area
};

// True when the picture at data (bytes long) is packed; false for raw pixels or fewer than 4
// bytes.
bool packed_image_is_packed(const void* data, std::size_t bytes);
// Decodes a picture of pixel_count pixels from data (bytes long) into out (out_bytes long). Raw
// pictures are copied as they are; packed ones are expanded and masked, and a run may write up
// to PACKED_IMAGE_RUN_SLACK_WORDS words past the picture while it fits out_bytes. On a refusal
// out may hold part of the picture.
PackedImageResult packed_image_unpack(const void* data, std::size_t bytes, void* out,
                                      std::size_t out_bytes, std::size_t pixel_count);
