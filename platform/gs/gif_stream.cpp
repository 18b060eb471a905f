#include "platform/gs/gif_stream.hpp"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::size_t quadword_bytes = 16;

constexpr std::uint8_t descriptor_ad = 0xE;
constexpr std::uint8_t descriptor_nop = 0xF;
constexpr std::uint8_t register_prim = 0x00;

enum : std::uint64_t { flg_packed = 0, flg_reglist = 1, flg_image = 2 };

std::uint64_t load_word(const std::uint8_t* at) {
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint8_t descriptor_at(std::uint64_t regs, std::size_t index) {
    return static_cast<std::uint8_t>((regs >> (4 * index)) & 0xF);
}

}  // namespace

bool pc_gif_decode(const void* data, std::size_t bytes, const GifSink& sink, void* state) {
    if (bytes % quadword_bytes != 0) return false;
    if (bytes == 0) return true;
    if (data == nullptr) return false;

    const auto* at = static_cast<const std::uint8_t*>(data);
    std::size_t left = bytes;
    while (left > 0) {
        const std::uint64_t lo = load_word(at);
        const std::uint64_t regs = load_word(at + 8);
        at += quadword_bytes;
        left -= quadword_bytes;

        const std::size_t nloop = lo & 0x7FFF;
        const bool pre = ((lo >> 46) & 1) != 0;
        const std::uint64_t prim = (lo >> 47) & 0x7FF;
        const std::uint64_t flg = (lo >> 58) & 3;
        std::size_t nreg = static_cast<std::size_t>(lo >> 60);
        if (nreg == 0) nreg = 16;
        // At most 32767 x 16 items: no product here can overflow.
        const std::size_t n = nloop * nreg;

        if (flg == flg_packed) {
            const std::size_t size = n * quadword_bytes;
            if (size > left) return false;
            if (nloop != 0) {
                if (pre) sink.write_register(state, register_prim, prim);
                const std::uint8_t* q = at;
                for (std::size_t i = 0; i < n; ++i, q += quadword_bytes) {
                    const std::uint8_t d = descriptor_at(regs, i % nreg);
                    if (d == descriptor_nop) continue;
                    if (d == descriptor_ad) {
                        sink.write_register(state, q[8], load_word(q));
                    } else {
                        sink.write_packed(state, d, load_word(q), load_word(q + 8));
                    }
                }
            }
            at += size;
            left -= size;
        } else if (flg == flg_reglist) {
            const std::size_t size = (n * 8 + quadword_bytes - 1) / quadword_bytes * quadword_bytes;
            if (size > left) return false;
            const std::uint8_t* w = at;
            for (std::size_t i = 0; i < n; ++i, w += 8) {
                const std::uint8_t d = descriptor_at(regs, i % nreg);
                if (d == descriptor_nop) continue;
                sink.write_register(state, d, load_word(w));
            }
            at += size;
            left -= size;
        } else if (flg == flg_image) {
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
