#include "platform/sound/sfx_adpcm.hpp"

#include <algorithm>

namespace {

std::uint32_t read_u32le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint32_t read_u32be(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

}  // namespace

std::int16_t adpcm_decode_sample(unsigned code, unsigned filter, unsigned shift, AdpcmHistory& history) {
    const std::int32_t signed_code = static_cast<std::int32_t>(code & 0x0F) - ((code & 0x08) ? 16 : 0);
    // Arithmetic shifts on purpose: negative codes round towards minus infinity, as on the console.
    std::int32_t sample = (signed_code * 4096) >> shift;
    const auto& c = adpcm_filters[filter];
    sample += (c[0] * history.s1 + c[1] * history.s2 + 32) >> 6;
    sample = std::clamp<std::int32_t>(sample, -32768, 32767);
    history.s2 = history.s1;
    history.s1 = sample;
    return static_cast<std::int16_t>(sample);
}

bool adpcm_decode_block(std::span<const std::uint8_t, adpcm_block_bytes> block, AdpcmHistory& history,
                        std::span<std::int16_t, adpcm_block_samples> out) {
    const unsigned filter = block[0] >> 4;
    const unsigned shift = block[0] & 0x0F;
    if (filter > adpcm_filter_max || shift > adpcm_shift_max) return false;
    for (std::size_t i = 0; i < adpcm_block_samples; ++i) {
        const std::uint8_t byte = block[2 + i / 2];
        const unsigned code = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
        out[i] = adpcm_decode_sample(code, filter, shift, history);
    }
    return true;
}

bool pc_sfx_decode_entry(std::span<const std::uint8_t> entry, EffectSound& out) {
    if (entry.size() < vag_header_bytes) return false;
    if (entry[0] != 'V' || entry[1] != 'A' || entry[2] != 'G' || entry[3] != 'p') return false;
    const std::uint32_t data_size = read_u32be(entry, 12);
    const std::uint32_t rate = read_u32be(entry, 16);
    if (data_size == 0 || data_size % adpcm_block_bytes != 0 || data_size != entry.size() - vag_header_bytes)
        return false;
    if (rate == 0 || rate > vag_rate_max) return false;

    const std::size_t block_count = data_size / adpcm_block_bytes;
    std::vector<std::int16_t> samples(block_count * adpcm_block_samples);
    AdpcmHistory history;
    std::size_t count = 0;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_end = 0;
    for (std::size_t b = 0; b < block_count; ++b) {
        const auto block = entry.subspan(vag_header_bytes + b * adpcm_block_bytes).first<adpcm_block_bytes>();
        const std::uint8_t flags = block[1];
        if ((flags & adpcm_flags_empty_end) == adpcm_flags_empty_end) {
            if (count == 0) return false;  // a sound needs at least one block of samples
            break;
        }
        if (flags & adpcm_flag_loop_start) loop_start = static_cast<std::uint32_t>(count);
        const std::span<std::int16_t, adpcm_block_samples> into{samples.data() + count, adpcm_block_samples};
        if (!adpcm_decode_block(block, history, into)) return false;
        count += adpcm_block_samples;
        if (flags & adpcm_flag_end) {
            if (flags & adpcm_flag_loop_end) {
                if (loop_start > count - 1) return false;
                loop_end = static_cast<std::uint32_t>(count);
            }
            break;
        }
    }
    samples.resize(count);
    out.samples = std::move(samples);
    out.length = static_cast<std::uint32_t>(count);
    out.rate = rate;
    out.loop_start = loop_start;
    out.loop_end = loop_end;
    return true;
}

bool pc_sfx_decode_bank(std::span<const std::uint8_t> bank, std::uint32_t max_sounds,
                        std::vector<EffectSound>& sounds) {
    if (bank.size() < sfx_bank_bytes_min || bank.size() > sfx_bank_bytes_max) return false;
    const std::uint32_t n = read_u32le(bank, 0);
    if (n == 0 || n > max_sounds) return false;
    // The table must fit: 4 + 4n bytes, computed in 64 bits (n is at most 2^32 - 1).
    const std::uint64_t table_end = 4 + 4 * static_cast<std::uint64_t>(n);
    if (table_end > bank.size()) return false;

    std::vector<EffectSound> decoded(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint64_t begin = read_u32le(bank, 4 + 4 * static_cast<std::size_t>(k));
        const std::uint64_t end = (k + 1 < n) ? read_u32le(bank, 4 + 4 * static_cast<std::size_t>(k + 1)) : bank.size();
        if (begin < table_end || begin >= end || end > bank.size()) return false;
        if (end - begin < vag_header_bytes) return false;
        const auto entry = bank.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
        if (!pc_sfx_decode_entry(entry, decoded[k])) return false;
    }
    for (auto& sound : decoded) sounds.push_back(std::move(sound));
    return true;
}
