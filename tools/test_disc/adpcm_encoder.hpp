#pragma once
// An encoder for the console's ADPCM sounds and their bank files, so the test disc carries sound
// banks that the platform layer's decoder really has to decode.
//
// Each block of 28 samples is tried with every filter (0-4) and shift (0-12), quantising sample by
// sample with the decoder's own arithmetic from the history the decoder will really have; the pair
// with the least squared error wins.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace test_disc {

// How a sound's blocks end.
enum class AdpcmEnding {
    last_block_flag,  // the last block of samples carries the end flag
    empty_end_block,  // the samples' blocks carry no end flag; a block without samples follows
    none,             // no end flag at all: the sound ends where its data ends
};

struct AdpcmLoop {
    std::uint32_t start_block;  // the loop runs from this block to the last block of samples
};

struct AdpcmEncodeOptions {
    AdpcmEnding ending = AdpcmEnding::last_block_flag;
    // A looped sound always ends with the loop's last block (end and loop-end flags); an empty end
    // block may still follow it when ending is empty_end_block.
    std::optional<AdpcmLoop> loop;
};

// Encodes the samples (padded with silence to whole blocks of 28) into 16-byte blocks. Throws
// std::invalid_argument for no samples, or a loop that starts past the last block, or a one-block
// loop that does not start at block 0 (its flags would read as an empty end block).
std::vector<std::uint8_t> adpcm_encode(std::span<const std::int16_t> samples, const AdpcmEncodeOptions& options);

// One bank entry: the 48-byte "VAGp" header (big-endian data size and rate) and the blocks.
std::vector<std::uint8_t> vag_entry(std::span<const std::uint8_t> blocks, std::uint32_t rate);

// A bank file: the little-endian entry count and offsets, then the entries back to back.
std::vector<std::uint8_t> sound_bank(std::span<const std::vector<std::uint8_t>> entries);

}  // namespace test_disc
