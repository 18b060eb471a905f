/*
 * Converts between 16-bit binary values and packed decimal digits in the register file. One
 * direction peels digits off by division from the highest place down, the other weighs each nibble
 * by its power of ten; both leave the result in reg_d2.
 */
#include "game/play/game_util.hpp"

#include <array>
#include <cstdint>

#include "game/runtime/registers.hpp"

namespace {

const std::array<std::int64_t, 4> decimal_place_values{{10000, 1000, 100, 10}};

}  // namespace

void binary_to_bcd() {
    std::int64_t remainder = reg_w(reg_d0);
    std::uint32_t digits = 0;
    int shift = 16;
    for (const std::int64_t place : decimal_place_values) {
        if (place <= remainder) {
            digits |= static_cast<std::uint32_t>(remainder / place) << shift;
            remainder %= place;
        }
        // Moves on for a zero digit too, so 305 becomes 0x305.
        shift -= 4;
    }
    reg_d2 = digits | static_cast<std::uint32_t>(remainder);
}

void bcd_to_binary() {
    const std::uint16_t bcd = reg_w(reg_d0);
    const std::uint32_t units = bcd & 0xF, tens = (bcd >> 4) & 0xF;
    const std::uint32_t hundreds = (bcd >> 8) & 0xF, thousands = (bcd >> 12) & 0xF;
    reg_tmp = units | (tens << 8) | (hundreds << 16) | (thousands << 24);
    reg_d2 = 1000 * thousands + 100 * hundreds + 10 * tens + units;
}
