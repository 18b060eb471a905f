#pragma once
// Sound-effect banks: the bank file's entry table and the console's ADPCM sounds inside it.
//
// A bank comes from the disc image, so it is outside input: every count, offset and size read
// from it is checked before it is used, and a damaged bank is refused as a whole (nothing of it is
// kept). The loader turns a refusal into its own error message naming the bank's file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A decoded sound; an entry of the mixer's sound table, which owns the samples.
struct EffectSound {
    std::vector<std::int16_t> samples;
    std::uint32_t length = 0;      // number of samples
    std::uint32_t rate = 0;        // Hz
    std::uint32_t loop_start = 0;  // first sample of the loop
    std::uint32_t loop_end = 0;    // one past the loop's last sample (= length); 0: no loop
};

inline constexpr std::size_t adpcm_block_bytes = 16;
inline constexpr std::size_t adpcm_block_samples = 28;
inline constexpr std::size_t vag_header_bytes = 48;
inline constexpr std::uint32_t vag_rate_max = 192000;
inline constexpr std::size_t sfx_bank_bytes_min = 4;
inline constexpr std::size_t sfx_bank_bytes_max = 1048576;
inline constexpr unsigned adpcm_filter_max = 4;
inline constexpr unsigned adpcm_shift_max = 12;

// Block flag bits (byte 1 of a block).
inline constexpr std::uint8_t adpcm_flag_end = 0x01;         // last block of the sound
inline constexpr std::uint8_t adpcm_flag_loop_end = 0x02;    // with the end bit: last block of a loop
inline constexpr std::uint8_t adpcm_flag_loop_start = 0x04;  // the loop begins with this block
inline constexpr std::uint8_t adpcm_flags_empty_end = 0x07;  // an end block without samples

// The five prediction filters, as (c1, c2) in 1/64: sample += (c1 * s1 + c2 * s2 + 32) >> 6.
inline constexpr std::array<std::array<int, 2>, 5> adpcm_filters{{
    {0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}}};

// The two previous samples, carried from block to block of one sound.
struct AdpcmHistory {
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
};

// One sample: the 4-bit code (0-15, taken as -8..7) scaled by the shift, plus the prediction
// from the history, clamped to 16 bits. Updates the history. The filter and shift must be valid.
std::int16_t adpcm_decode_sample(unsigned code, unsigned filter, unsigned shift, AdpcmHistory& history);

// Decodes the 28 samples of one block (the low nibble of each byte first) into out. False, with
// nothing written, when the filter is above 4 or the shift above 12. The flags are not looked at.
bool adpcm_decode_block(std::span<const std::uint8_t, adpcm_block_bytes> block, AdpcmHistory& history,
                        std::span<std::int16_t, adpcm_block_samples> out);

// Decodes one bank entry: the 48-byte header ("VAGp", big-endian data size = entry size - 48, not
// 0 and a multiple of 16, big-endian rate 1..192000) and its blocks, honouring the loop and end
// flags. False on any fault; out is only written on success.
bool pc_sfx_decode_entry(std::span<const std::uint8_t> entry, EffectSound& out);

// Decodes a whole bank file (size 4..1048576; u32 count 1..max_sounds; the entry offsets, each
// entry after the table and before the next, at least 48 bytes). On success appends the bank's
// sounds to sounds in entry order; on any fault returns false and leaves sounds as it was.
bool pc_sfx_decode_bank(std::span<const std::uint8_t> bank, std::uint32_t max_sounds,
                        std::vector<EffectSound>& sounds);
