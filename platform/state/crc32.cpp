/*
 * Checksums a buffer through eight lookup tables built at compile time. The main loop folds eight
 * bytes per step, and a tail loop takes the last 0 to 7 through the first table alone. Inverting
 * on entry and on return lets a result passed back as crc continue over the next piece.
 */
#include "platform/state/crc32.hpp"

#include <array>

namespace {

constexpr std::uint32_t polynomial = 0xEDB88320u;

// tables[k][b]: the CRC of byte b followed by k zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> make_tables() {
    std::array<std::array<std::uint32_t, 256>, 8> tables{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) != 0 ? (c >> 1) ^ polynomial : c >> 1;
        tables[0][b] = c;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::uint32_t b = 0; b < 256; ++b) {
            const std::uint32_t previous = tables[k - 1][b];
            // Appends one zero byte to the entry of the table before, so tables[0] has to be
            // complete first.
            tables[k][b] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr auto tables = make_tables();

}  // namespace

std::uint32_t pc_crc32(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    std::uint32_t c = ~crc;
    for (; size >= 8; size -= 8, at += 8) {
        // Bytes in file order, so the result does not depend on the machine's byte order.
        const std::uint32_t low = c ^ (std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                                       std::uint32_t{at[3]} << 24);
        // at[0] still has seven bytes after it in this step, hence tables[7]; at[7] has none,
        // hence tables[0].
        c = tables[7][low & 0xFFu] ^ tables[6][(low >> 8) & 0xFFu] ^ tables[5][(low >> 16) & 0xFFu] ^
            tables[4][low >> 24] ^ tables[3][at[4]] ^ tables[2][at[5]] ^ tables[1][at[6]] ^ tables[0][at[7]];
    }
    for (; size > 0; --size, ++at) c = (c >> 8) ^ tables[0][(c ^ *at) & 0xFFu];
    return ~c;
}
