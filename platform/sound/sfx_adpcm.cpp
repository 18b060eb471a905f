/*
 * Turns a sound bank into 16-bit samples with loop points. pc_sfx_decode_bank cuts the bank into
 * entries, pc_sfx_decode_entry checks each header and walks its blocks, and the two adpcm
 * functions expand a block code by code. One AdpcmHistory runs through all blocks of an entry, so
 * they must be decoded in order. Any fault refuses the whole bank.
 */
#include "platform/sound/sfx_adpcm.hpp"

#include <algorithm>

#include "platform/host/byte_io.hpp"

// Codes are signed 4-bit values: 9 becomes 9 - 16 = -7. The filter's weights count in 64ths, and
// the + 32 rounds their sum to nearest. filter indexes a table unchecked, so the caller must check
// it and shift first.
std::int16_t adpcm_decode_sample(unsigned code, unsigned filter, unsigned shift, AdpcmHistory& history) {
    const std::int32_t signed_code = static_cast<std::int32_t>(code & 0x0F) - ((code & 0x08) ? 16 : 0);
    // Arithmetic shifts on purpose: negative codes round towards minus infinity, as on the console.
    std::int32_t sample = (signed_code * 4096) >> shift;
    const auto& c = adpcm_filters[filter];
    sample += (c[0] * history.s1 + c[1] * history.s2 + 32) >> 6;
    sample = std::clamp<std::int32_t>(sample, -32768, 32767);
    history.s2 = history.s1;
    // Stored after clamping, so the next prediction builds on the sample actually put out.
    history.s1 = sample;
    return static_cast<std::int16_t>(sample);
}

bool adpcm_decode_block(std::span<const std::uint8_t, adpcm_block_bytes> block, AdpcmHistory& history,
                        std::span<std::int16_t, adpcm_block_samples> out) {
    const unsigned filter = block[0] >> 4;
    const unsigned shift = block[0] & 0x0F;
    if (filter > adpcm_filter_max || shift > adpcm_shift_max) return false;
    for (std::size_t i = 0; i < adpcm_block_samples; ++i) {
        // Codes start at byte 2, low half first: samples 0 and 1 come from byte 2, sample 2 from
        // byte 3.
        const std::uint8_t byte = block[2 + i / 2];
        const unsigned code = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
        out[i] = adpcm_decode_sample(code, filter, shift, history);
    }
    return true;
}

bool pc_sfx_decode_entry(std::span<const std::uint8_t> entry, EffectSound& out) {
    ByteReader r{entry};
    ByteReader header = r.sub(vag_header_bytes);
    const bool magic = header.tag("VAGp");
    const std::uint32_t data_size = header.skip(8).u32be();  // after the version and 4 reserved bytes
    const std::uint32_t rate = header.u32be();
    if (!header.ok() || !magic) return false;
    // Whole blocks that fill the entry exactly, so the loop below can neither run out of input nor
    // overrun samples.
    if (data_size == 0 || data_size % adpcm_block_bytes != 0 || data_size != r.remaining()) return false;
    if (rate == 0 || rate > vag_rate_max) return false;

    const std::size_t block_count = data_size / adpcm_block_bytes;
    std::vector<std::int16_t> samples(block_count * adpcm_block_samples);
    AdpcmHistory history;
    std::size_t count = 0;
    std::uint32_t loop_start = 0;
    std::uint32_t loop_end = 0;
    for (std::size_t b = 0; b < block_count; ++b) {
        const auto block = r.view(adpcm_block_bytes).first<adpcm_block_bytes>();
        const std::uint8_t flags = block[1];
        // This end mark carries no audio, so its block is left undecoded.
        if ((flags & adpcm_flags_empty_end) == adpcm_flags_empty_end) {
            if (count == 0) return false;  // a sound needs at least one block of samples
            break;
        }
        if (flags & adpcm_flag_loop_start) loop_start = static_cast<std::uint32_t>(count);
        const std::span<std::int16_t, adpcm_block_samples> into{samples.data() + count, adpcm_block_samples};
        if (!adpcm_decode_block(block, history, into)) return false;
        count += adpcm_block_samples;
        if (flags & adpcm_flag_end) {
            // Without this flag loop_end stays 0, which the mixer takes as no loop, even if a loop
            // start was seen.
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
    ByteReader r{bank};
    const std::uint32_t n = r.u32le();
    if (!r.ok() || n == 0 || n > max_sounds) return false;
    // The table must fit: 4n bytes after the count, which cannot wrap in 64 bits.
    static_assert(sizeof(std::size_t) >= 8);
    ByteReader table = r.sub(std::size_t{n} * 4);
    if (!table.ok()) return false;
    const std::size_t table_end = r.position();

    std::vector<EffectSound> decoded(n);
    std::uint64_t begin = table.u32le();
    for (std::uint32_t k = 0; k < n; ++k) {
        // An entry ends where the next begins, the last at the bank's end. With n = 2 the table
        // ends at 4 + 8 = 12; offsets 12 and 5000 in a bank of 9000 bytes give 12-5000 and
        // 5000-9000.
        const std::uint64_t end = (k + 1 < n) ? table.u32le() : bank.size();
        if (begin < table_end || begin >= end || end > bank.size()) return false;
        if (end - begin < vag_header_bytes) return false;
        const auto entry = ByteReader{bank}.seek(static_cast<std::size_t>(begin)).view(static_cast<std::size_t>(end - begin));
        if (!pc_sfx_decode_entry(entry, decoded[k])) return false;
        begin = end;
    }
    // Appends only once every entry has decoded, so a failure leaves sounds as it was.
    for (auto& sound : decoded) sounds.push_back(std::move(sound));
    return true;
}
