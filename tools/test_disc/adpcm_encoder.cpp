/*
 * Turns 16-bit samples into ADPCM blocks and lays finished blocks out as bank entries and banks.
 * For each block adpcm_encode runs try_block over the filter and shift pairs, passing in the best
 * error so far so that a losing pair stops early. try_block picks codes by running model_sample,
 * which also advances the prediction history. The winner's history seeds the next block, so blocks
 * must be encoded in order. vag_entry and sound_bank encode nothing; they only put headers and
 * offsets around the bytes they are given.
 */
#include "tools/test_disc/adpcm_encoder.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/host/byte_io.hpp"
#include "platform/sound/sfx_adpcm.hpp"  // the format's constants only

namespace test_disc {
namespace {

// The encoder's own model of the decoder (kept separate from the platform's, so round trips
// check one against the other): code -8..7 scaled by the shift, plus the prediction, clamped.
std::int16_t model_sample(std::int32_t code, unsigned filter, unsigned shift, AdpcmHistory& h) {
    const auto& c = adpcm_filters[filter];
    // The coefficients are in 64ths, and adding 32 rounds the prediction to nearest. Code 3 at
    // shift 8 adds 3 * 4096 >> 8 = 48 to it.
    std::int32_t sample = ((code * 4096) >> shift) + ((c[0] * h.s1 + c[1] * h.s2 + 32) >> 6);
    sample = std::clamp<std::int32_t>(sample, -32768, 32767);
    // The clamped sample, not the raw sum, becomes history, and s1 must move to s2 before it is
    // overwritten.
    h.s2 = h.s1;
    h.s1 = sample;
    return static_cast<std::int16_t>(sample);
}

struct BlockChoice {
    // The maximum stands for no usable result, so a completed block beats a fresh BlockChoice;
    // history_after is meaningful only when the error is below it.
    std::uint64_t error = std::numeric_limits<std::uint64_t>::max();
    unsigned filter = 0;
    unsigned shift = 0;
    std::array<std::uint8_t, adpcm_block_samples> codes{};
    AdpcmHistory history_after;
};

// Quantises one block with a given filter and shift, choosing for each sample the code whose
// decoded value (computed by the decoder itself, clamping included) lies nearest the input.
// Gives up (error at the maximum) as soon as the error passes `limit`, the best found so far.
BlockChoice try_block(std::span<const std::int16_t, adpcm_block_samples> input, unsigned filter, unsigned shift,
                      AdpcmHistory history, std::uint64_t limit) {
    BlockChoice choice;
    choice.error = 0;
    choice.filter = filter;
    choice.shift = shift;
    // The distance between neighbouring codes in sample units: 4096 at shift 0 down to 1 at shift
    // 12. A shift above 12 would make the count negative.
    const std::int32_t step = 1 << (12 - shift);
    const auto& c = adpcm_filters[filter];
    for (std::size_t i = 0; i < adpcm_block_samples; ++i) {
        const std::int32_t prediction = (c[0] * history.s1 + c[1] * history.s2 + 32) >> 6;
        // The residual is rounded to whole steps, halves away from zero: with step 16, 40 gives
        // (40 + 8) / 16 = 3 and -40 gives -3.
        const std::int32_t residual = input[i] - prediction;
        // Nearest code and its neighbours: clamping can make a neighbour the better one.
        std::int32_t guess = residual >= 0 ? (residual + step / 2) / step : -((-residual + step / 2) / step);
        std::uint64_t best_error = std::numeric_limits<std::uint64_t>::max();
        unsigned best_code = 0;
        AdpcmHistory best_history;
        for (std::int32_t code = guess - 1; code <= guess + 1; ++code) {
            if (code < -8 || code > 7) continue;
            AdpcmHistory h = history;
            const unsigned nibble = static_cast<unsigned>(code) & 0x0F;
            const std::int32_t d = model_sample(code, filter, shift, h) - input[i];
            // The difference can reach 65535, whose square does not fit in 32 bits.
            const auto e = static_cast<std::uint64_t>(static_cast<std::int64_t>(d) * d);
            if (e < best_error) {
                best_error = e;
                best_code = nibble;
                best_history = h;
            }
        }
        if (best_error == std::numeric_limits<std::uint64_t>::max()) {  // residual beyond the code range
            // Takes the end code on the residual's side. With step 16 a residual of 200 gives
            // guess 13, so 12 to 14 are all skipped and 7 is used.
            const std::int32_t code = residual < 0 ? -8 : 7;
            AdpcmHistory h = history;
            best_code = static_cast<unsigned>(code) & 0x0F;
            const std::int32_t d = model_sample(code, filter, shift, h) - input[i];
            best_error = static_cast<std::uint64_t>(static_cast<std::int64_t>(d) * d);
            best_history = h;
        }
        choice.codes[i] = static_cast<std::uint8_t>(best_code);
        choice.error += best_error;
        // Equality also gives up, so on a tie the filter and shift tried earlier stay chosen.
        if (choice.error >= limit) {
            choice.error = std::numeric_limits<std::uint64_t>::max();
            return choice;
        }
        history = best_history;
    }
    choice.history_after = history;
    return choice;
}

}  // namespace

std::vector<std::uint8_t> adpcm_encode(std::span<const std::int16_t> samples, const AdpcmEncodeOptions& options) {
    if (samples.empty()) throw std::invalid_argument("adpcm_encode: no samples");
    // Rounds up: 29 samples make (29 + 27) / 28 = 2 blocks.
    const std::size_t block_count = (samples.size() + adpcm_block_samples - 1) / adpcm_block_samples;
    const std::size_t last = block_count - 1;
    if (options.loop) {
        const std::size_t start = options.loop->start_block;
        if (start > last) throw std::invalid_argument("adpcm_encode: loop starts past the last block");
        if (start == last && start != 0)
            throw std::invalid_argument("adpcm_encode: a one-block loop can only start at block 0");
    }

    std::vector<std::uint8_t> out;
    out.reserve((block_count + 1) * adpcm_block_bytes);
    AdpcmHistory history;
    for (std::size_t b = 0; b < block_count; ++b) {
        // Zeroed afresh for each block, which is what pads a short last block with silence.
        std::array<std::int16_t, adpcm_block_samples> input{};
        const std::size_t first = b * adpcm_block_samples;
        const std::size_t n = std::min(adpcm_block_samples, samples.size() - first);
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(first), n, input.begin());

        // The first pair runs against the maximum as its limit and so always completes, which
        // guarantees a real choice after the loops.
        BlockChoice best;
        for (unsigned filter = 0; filter <= adpcm_filter_max; ++filter)
            for (unsigned shift = 0; shift <= adpcm_shift_max; ++shift) {
                BlockChoice c = try_block(input, filter, shift, history, best.error);
                if (c.error < best.error) best = c;
            }
        history = best.history_after;

        std::uint8_t flags = 0;
        // With a loop set, the ending no longer affects the flags of the sample blocks; it only
        // decides whether an empty block follows.
        if (options.loop) {
            // A loop starting at block 0 needs no start flag; leaving it off keeps a one-block
            // loop from reading as an empty end block.
            if (b == options.loop->start_block && !(b == last && b == 0)) flags |= adpcm_flag_loop_start;
            if (b == last) flags |= adpcm_flag_end | adpcm_flag_loop_end;
        } else if (b == last && options.ending == AdpcmEnding::last_block_flag) {
            flags |= adpcm_flag_end;
        }
        // Filter in the high nibble, shift in the low: filter 2 with shift 9 gives 0x29.
        out.push_back(static_cast<std::uint8_t>(best.filter << 4 | best.shift));
        out.push_back(flags);
        // The earlier sample goes in the low nibble: codes 3 then 14 give 0xE3.
        for (std::size_t i = 0; i < adpcm_block_samples; i += 2)
            out.push_back(static_cast<std::uint8_t>(best.codes[i] | best.codes[i + 1] << 4));
    }
    if (options.ending == AdpcmEnding::empty_end_block) {
        out.push_back(0);
        out.push_back(adpcm_flags_empty_end);
        out.insert(out.end(), adpcm_block_bytes - 2, 0);
    }
    return out;
}

std::vector<std::uint8_t> vag_entry(std::span<const std::uint8_t> blocks, std::uint32_t rate) {
    std::vector<std::uint8_t> out;
    ByteWriter w{out};
    // The size counts the blocks alone, without the header.
    w.chars("VAGp").fill(0, 8).u32be(static_cast<std::uint32_t>(blocks.size())).u32be(rate);
    w.fill(0, vag_header_bytes - w.position()).bytes(blocks);
    return out;
}

std::vector<std::uint8_t> sound_bank(std::span<const std::vector<std::uint8_t>> entries) {
    std::vector<std::uint8_t> out;
    ByteWriter w{out};
    w.u32le(static_cast<std::uint32_t>(entries.size()));
    // Offsets count from the start of the bank: with two entries the first lies at 4 + 4 * 2 = 12,
    // and if it is 64 bytes long the second lies at 76.
    std::size_t at = 4 + 4 * entries.size();
    for (const std::vector<std::uint8_t>& entry : entries) {
        w.u32le(static_cast<std::uint32_t>(at));
        at += entry.size();
    }
    for (const std::vector<std::uint8_t>& entry : entries) w.bytes(entry);
    return out;
}

}  // namespace test_disc
