#pragma once
// The table random generator: every draw advances rng_cursor by one and reads the entry under it
// from the constant table that suits the wanted range. Replays, the demo replays on the disc and
// the attract demo reproduce a run only if every caller draws in the same order, so a draw whose
// value goes unused still has to be made.

#include <array>
#include <cstdint>

// Cursor: low byte the position (one step per draw, wrapping from 255 to 0 without carrying),
// high byte the table page, always 0. The frame counter resets set it to 0, so replays and
// demos start from the same draws; the first draw after a reset reads entry 1.
extern std::uint16_t rng_cursor;

// The tables, indexed by the cursor after the advance (the narrower ones by its low bits).
extern const std::array<std::int8_t, 256> rng_values;  // -7..7: 0 32 times, the rest 16 times
extern const std::array<std::int8_t, 256> rng_signed_word_values;  // the same values
extern const std::array<std::uint8_t, 256> rng_unsigned_values;  // a permutation of 0..255
extern const std::array<std::uint8_t, 256> rng_values_0_1;  // rng_unsigned_values & 1
extern const std::array<std::uint8_t, 128> rng_masked_values;  // two permutations of 0..63
extern const std::array<std::uint8_t, 128> rng_values_0_2;
extern const std::array<std::uint8_t, 64> rng_values_0_3;
extern const std::array<std::int16_t, 128> rng_word_values;  // k x 1024, k in -6..6
// 64 (first, second) pairs each: the k of rng_word_values in order, times 512/5, 256 and 1024/3
// truncated toward zero.
extern const std::array<std::int16_t, 128> rng_pair_values_small;
extern const std::array<std::int16_t, 128> rng_pair_values_medium;
extern const std::array<std::int16_t, 128> rng_pair_values_large;

// Each draw takes no arguments, advances rng_cursor and writes only its result cell.

// out: reg_d0.w = 0x00vv, vv the rng_values entry as an unsigned byte (-3 reads as 0xFD).
void rng_next();
// out: reg_d1.w as rng_next.
void rng_next_d1();
// out: reg_d5.w as rng_next.
void rng_next_d5();
// out: reg_d0.w = the rng_signed_word_values entry sign-extended (-7..7).
void rng_next_wide();
// out: reg_d0.w = the rng_unsigned_values entry (0..255).
void rng_next_unsigned();
// out: reg_d0.w = 0 or 1.
void rng_next_bit();
// out: reg_d5.w = 0 or 1.
void rng_next_bit_d5();
// out: reg_d0 = 0..63 from rng_masked_values (cursor & 0x7F), whole register.
void rng_next_masked();
// out: reg_d0 = 0..2 (cursor & 0x7F), whole register.
void rng_next_0_to_2();
// out: reg_d0 = 0..3 (cursor & 0x3F), whole register.
void rng_next_0_to_3();
// out: reg_d1 = 0..3 (cursor & 0x3F), whole register.
void rng_next_0_to_3_d1();
// out: reg_d0 = the rng_word_values entry (cursor & 0x7F) in the low word, high word 0.
void rng_next_word();
// The pair draws read pair (cursor & 0x3F) and leave a CoordPair offset: y (first) in the high
// word, x (second) in the low word.
// out: reg_d1 = pair of rng_pair_values_small.
void rng_next_pair_small_d1();
// out: reg_d4 = pair of rng_pair_values_medium.
void rng_next_pair_medium_d4();
// out: reg_d1 = pair of rng_pair_values_large.
void rng_next_pair_large_d1();
