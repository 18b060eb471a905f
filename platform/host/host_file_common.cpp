/*
 * Validates UTF-8 by decoding each sequence up to the terminator and checking the resulting value.
 */
#include "platform/host/host_file.hpp"

bool pc_host_utf8_valid(const char* text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const unsigned c = *s;
        int extra = 0;
        // The lead byte sets how many continuation bytes follow and the smallest value that length
        // may carry. E0 80 80 decodes to 0, below 0x800, so it is refused as overlong.
        std::uint32_t value = 0, minimum = 0;
        if (c < 0x80) {
            ++s;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, value = c & 0x1F, minimum = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, value = c & 0x0F, minimum = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, value = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        ++s;
        for (int i = 0; i < extra; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) return false;  // also stops at the terminator
            value = (value << 6) | (*s & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    }
    return true;
}
