#include "game/runtime/video/packed_image.hpp"

#include <cstring>

alignas(16) std::uint8_t g_image_unpack_buf[IMAGE_UNPACK_BUF_BYTES];

namespace {

std::uint32_t word_at(const std::uint8_t* data, std::size_t index) {
    const std::uint8_t* p = data + 4 * index;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

void put_word(std::uint8_t* out, std::size_t index, std::uint32_t word) {
    std::uint8_t* p = out + 4 * index;
    p[0] = static_cast<std::uint8_t>(word);
    p[1] = static_cast<std::uint8_t>(word >> 8);
    p[2] = static_cast<std::uint8_t>(word >> 16);
    p[3] = static_cast<std::uint8_t>(word >> 24);
}

}  // namespace

bool packed_image_is_packed(const void* data, std::size_t bytes) {
    return bytes >= 4 && (word_at(static_cast<const std::uint8_t*>(data), 0) & PACKED_IMAGE_FLAG) != 0;
}

PackedImageResult packed_image_unpack(const void* data, std::size_t bytes, void* out,
                                      std::size_t out_bytes, std::size_t pixel_count) {
    const auto* in = static_cast<const std::uint8_t*>(data);
    auto* dest = static_cast<std::uint8_t*>(out);
    const std::size_t wanted = (pixel_count + 3) / 4;
    const std::size_t out_words = out_bytes / 4;
    if (wanted > out_words) return PackedImageResult::overlong;
    if (!packed_image_is_packed(data, bytes)) {
        if (bytes < pixel_count) return PackedImageResult::truncated;
        std::memcpy(dest, in, pixel_count);
        return PackedImageResult::ok;
    }
    const std::size_t in_words = bytes / 4;
    std::size_t read = 0;
    std::size_t written = 0;
    while (written < wanted) {
        if (read >= in_words) return PackedImageResult::truncated;
        const std::uint32_t word = word_at(in, read++);
        std::size_t repeat = 1;
        std::uint32_t value = word;
        if ((word & PACKED_IMAGE_RUN) != 0) {
            if (read >= in_words) return PackedImageResult::truncated;
            repeat = (word & PACKED_IMAGE_RUN_COUNT) + std::size_t{1};
            value = word_at(in, read++);
        }
        if (repeat > out_words - written) return PackedImageResult::overlong;
        value &= PACKED_IMAGE_PIXEL_MASK;
        for (std::size_t i = 0; i < repeat; ++i) put_word(dest, written++, value);
    }
    return PackedImageResult::ok;
}
