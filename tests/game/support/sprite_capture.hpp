#pragma once
// A drawn sprite as a test compares it: what a sprite queue holds, and where a sprite at a
// 1/64-pixel pair is put.

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/runtime/video/sprite_queue.hpp"

namespace test_support {

// A drawn sprite as the queue holds it: the pixel position words at natural size, the code, the
// size word and the palette word.
struct Drawn {
    std::uint16_t at_long, at_short, code, size, palette;
    bool operator==(const Drawn& o) const {
        return at_long == o.at_long && at_short == o.at_short && code == o.code && size == o.size && palette == o.palette;
    }
};
inline void PrintTo(const Drawn& d, std::ostream* os) {
    *os << std::hex << "{" << d.at_long << "," << d.at_short << " code " << d.code << " size " << d.size << " pal "
        << d.palette << "}";
}
// A sprite at the 1/64-pixel pair `p`: its long half as 11 pixel bits, its short half as 10.
inline Drawn drawn_at(std::uint32_t p, std::uint16_t code, std::uint16_t size, std::uint16_t palette) {
    return {static_cast<std::uint16_t>(0x8000 | ((static_cast<std::int32_t>(p) >> 22) & 0x7FF)),
            static_cast<std::uint16_t>(0x8000 | ((p >> 6) & 0x3FF)), code, size, palette};
}
// The position words (long in the high half) of a sprite at the 1/64-pixel pair `p`, by the same
// rule: the pair shifted down by 6 as one signed long, masked to 11 and 10 pixel bits, each half's
// top bit set.
inline std::uint32_t sprite_words_at(std::uint32_t p) {
    const Drawn d = drawn_at(p, 0, 0, 0);
    return static_cast<std::uint32_t>(d.at_long) << 16 | d.at_short;
}
// The sprites queued on `category`, in order.
inline std::vector<Drawn> queued(SpriteCategory category) {
    std::vector<Drawn> out;
    const SpriteEntry* e = sprite_queue_entries(category);
    for (std::size_t i = 0; i < sprite_queue_used(category) / SPRITE_ENTRY_BYTES; ++i)
        out.push_back({e[i].position_long, e[i].position_short, e[i].code_low, e[i].size, e[i].attribute});
    return out;
}

}  // namespace test_support
