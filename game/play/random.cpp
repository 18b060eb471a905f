#include "game/play/random.hpp"

#include "game/runtime/registers.hpp"

std::uint16_t rng_cursor;

namespace {

// Advances the position byte and returns the index for a table of mask + 1 entries. The high
// byte is 0 in every state the game produces; masking here keeps a cursor restored from a saved
// state inside the tables without changing any draw of a valid one.
std::size_t rng_advance(std::uint16_t mask) {
    rng_cursor = static_cast<std::uint16_t>((rng_cursor & 0xFF00) | ((rng_cursor + 1) & 0x00FF));
    return rng_cursor & mask;
}

// The unsigned byte of an rng_values entry in a zero-extended low word.
void rng_next_into(std::uint32_t& cell) {
    reg_set_w(cell, static_cast<std::uint8_t>(rng_values[rng_advance(0xFF)]));
}

void rng_next_bit_into(std::uint32_t& cell) { reg_set_w(cell, rng_values_0_1[rng_advance(0xFF)]); }

void rng_next_pair_into(std::uint32_t& cell, const std::array<std::int16_t, 128>& pairs) {
    const std::size_t pair = rng_advance(0x3F);
    cell = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(pairs[2 * pair])) << 16) |
           static_cast<std::uint16_t>(pairs[2 * pair + 1]);
}

}  // namespace

void rng_next() { rng_next_into(reg_d0); }
void rng_next_d1() { rng_next_into(reg_d1); }
void rng_next_d5() { rng_next_into(reg_d5); }

void rng_next_wide() {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(rng_signed_word_values[rng_advance(0xFF)]));
}

void rng_next_unsigned() { reg_set_w(reg_d0, rng_unsigned_values[rng_advance(0xFF)]); }

void rng_next_bit() { rng_next_bit_into(reg_d0); }
void rng_next_bit_d5() { rng_next_bit_into(reg_d5); }

void rng_next_masked() { reg_d0 = rng_masked_values[rng_advance(0x7F)]; }
void rng_next_0_to_2() { reg_d0 = rng_values_0_2[rng_advance(0x7F)]; }
void rng_next_0_to_3() { reg_d0 = rng_values_0_3[rng_advance(0x3F)]; }
void rng_next_0_to_3_d1() { reg_d1 = rng_values_0_3[rng_advance(0x3F)]; }

void rng_next_word() { reg_d0 = static_cast<std::uint16_t>(rng_word_values[rng_advance(0x7F)]); }

void rng_next_pair_small_d1() { rng_next_pair_into(reg_d1, rng_pair_values_small); }
void rng_next_pair_medium_d4() { rng_next_pair_into(reg_d4, rng_pair_values_medium); }
void rng_next_pair_large_d1() { rng_next_pair_into(reg_d1, rng_pair_values_large); }
