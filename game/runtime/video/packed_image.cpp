/*
 * Copies raw pictures or expands run-length packed ones into the caller's buffer, testing the
 * output room before it writes and the input after each read, so that a bad stream ends in a
 * result code.
 */
#include "game/runtime/video/packed_image.hpp"

#include <span>

#include "platform/host/byte_io.hpp"

alignas(16) std::uint8_t g_image_unpack_buf[IMAGE_UNPACK_BUF_BYTES];

bool packed_image_is_packed(const void* data, std::size_t bytes) {
    ByteReader r{data, bytes};
    const std::uint32_t first = r.u32le();
    return r.ok() && (first & PACKED_IMAGE_FLAG) != 0;
}

PackedImageResult packed_image_unpack(const void* data, std::size_t bytes, void* out,
                                      std::size_t out_bytes, std::size_t pixel_count) {
    // Rounds up to whole words: 10 pixels need 3.
    const std::size_t wanted = (pixel_count + 3) / 4;
    ByteWriter output{out, out_bytes / 4 * 4};  // whole words only
    if (wanted > output.remaining() / 4) return PackedImageResult::overlong;
    ByteReader input{data, bytes};
    if (!packed_image_is_packed(data, bytes)) {
        // Raw pixels are copied by exact count and unmasked, so they keep all 8 bits.
        const std::span<const std::uint8_t> pixels = input.view(pixel_count);
        if (!input.ok()) return PackedImageResult::truncated;
        output.bytes(pixels);
        return PackedImageResult::ok;
    }
    std::size_t written = 0;
    while (written < wanted) {
        // The first word is read again here as data, since the packed test used a reader of its
        // own.
        const std::uint32_t word = input.u32le();
        if (!input.ok()) return PackedImageResult::truncated;
        std::size_t repeat = 1;
        std::uint32_t value = word;
        if ((word & PACKED_IMAGE_RUN) != 0) {
            repeat = (word & PACKED_IMAGE_RUN_COUNT) + std::size_t{1};
            value = input.u32le();
            if (!input.ok()) return PackedImageResult::truncated;
        }
        // Tested before any of the run is written. With 3 words wanted, header 0xC0000003 writes 4
        // if they fit, and the loop ends.
        if (repeat > output.remaining() / 4) return PackedImageResult::overlong;
        value &= PACKED_IMAGE_PIXEL_MASK;
        for (std::size_t i = 0; i < repeat; ++i) output.u32le(value);
        written += repeat;
    }
    return PackedImageResult::ok;
}
