/*
 * Reads packet data as a run of GIF tags, each followed by the payload that its format and counts
 * imply. A tag's payload size is checked against the bytes left before the sink sees anything of
 * that tag; then the items are handed over in order and the cursor moves on to the next tag.
 * Nothing is remembered between calls.
 */
#include "platform/gs/gif_stream.hpp"

#include <bit>
#include <cstring>

#include "platform/gs/gs_vocabulary.hpp"

static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::size_t quadword_bytes = 16;

std::uint64_t load_word(const std::uint8_t* at) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

bool pc_gif_decode(const void* data, std::size_t bytes, const GifSink& sink, void* state) {
    if (bytes % quadword_bytes != 0) return false;
    // Tested before the null check, so an empty block succeeds even without a data pointer.
    if (bytes == 0) return true;
    if (data == nullptr) return false;

    const auto* at = static_cast<const std::uint8_t*>(data);
    std::size_t left = bytes;
    while (left > 0) {
        const std::uint64_t lo = load_word(at);
        const std::uint64_t regs = load_word(at + 8);
        at += quadword_bytes;
        left -= quadword_bytes;

        const std::size_t nloop = gif_tag_nloop(lo);
        const bool pre = gif_tag_pre(lo);
        const std::uint64_t prim = gif_tag_prim(lo);
        const std::uint64_t flg = gif_tag_flg(lo);
        const std::size_t nreg = gif_tag_register_count(lo);
        // At most 32767 x 16 items: no product here can overflow.
        const std::size_t n = nloop * nreg;

        if (flg == gif_flg_packed) {
            const std::size_t size = n * quadword_bytes;
            if (size > left) return false;
            if (nloop != 0) {
                // PRIM goes out ahead of the payload, and a tag with no loops writes nothing, not
                // even PRIM.
                if (pre) sink.write_register(state, gs_prim, prim);
                const std::uint8_t* q = at;
                for (std::size_t i = 0; i < n; ++i, q += quadword_bytes) {
                    // The descriptors repeat every nreg items: with 3 registers, item 4 uses
                    // descriptor 1.
                    const std::uint8_t d = gif_tag_descriptor(regs, i % nreg);
                    if (d == gif_desc_nop) continue;
                    if (d == gif_desc_ad) {
                        // In an A+D quadword the low word is the value and byte 8 is the register
                        // address.
                        sink.write_register(state, q[8], load_word(q));
                    } else {
                        sink.write_packed(state, d, load_word(q), load_word(q + 8));
                    }
                }
            }
            at += size;
            left -= size;
        } else if (flg == gif_flg_reglist) {
            // Items of 8 bytes are rounded up to whole quadwords: 3 items fill 24 bytes but occupy
            // 32, so the next tag is found after the filler.
            const std::size_t size = (n * 8 + quadword_bytes - 1) / quadword_bytes * quadword_bytes;
            if (size > left) return false;
            const std::uint8_t* w = at;
            for (std::size_t i = 0; i < n; ++i, w += 8) {
                const std::uint8_t d = gif_tag_descriptor(regs, i % nreg);
                if (d == gif_desc_nop) continue;
                sink.write_register(state, d, load_word(w));
            }
            at += size;
            left -= size;
        } else if (flg == gif_flg_image) {
            // Image data has no register list, so the size comes from NLOOP alone and nreg is
            // ignored.
            const std::size_t size = nloop * quadword_bytes;
            if (size > left) return false;
            if (nloop != 0) sink.write_image(state, at, size);
            at += size;
            left -= size;
        } else {
            return false;
        }
    }
    return true;
}
