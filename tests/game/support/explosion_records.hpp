#pragma once
// The explosions a frame has started, as a test compares them: what each record of the pool
// holds before its first update (kind, position, start delay, start offset, drift bytes,
// attribute byte, draw priority, ground flag, debris).

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/enemies/effects.hpp"
#include "game/runtime/arcade_long.hpp"
#include "platform/host/arcade_address.hpp"

namespace test_support {

struct StartedBlast {
    std::uint16_t kind;
    std::uint32_t at;      // the position pair
    std::uint16_t delay;
    std::uint32_t offset;  // the start offset pair
    std::uint8_t direction, speed, attribute;
    std::uint16_t draw_code, ground;
    std::int16_t debris;
    std::uint16_t variant;
    bool operator==(const StartedBlast& o) const {
        return kind == o.kind && at == o.at && delay == o.delay && offset == o.offset && direction == o.direction &&
               speed == o.speed && attribute == o.attribute && draw_code == o.draw_code && ground == o.ground &&
               debris == o.debris && variant == o.variant;
    }
};
inline void PrintTo(const StartedBlast& b, std::ostream* os) {
    *os << std::hex << "{kind " << b.kind << " at " << b.at << " delay " << std::dec << b.delay << std::hex << " offset "
        << b.offset << " dir " << int{b.direction} << " speed " << int{b.speed} << " attr " << int{b.attribute} << " draw "
        << b.draw_code << " ground " << b.ground << " debris " << b.debris << " variant " << b.variant << "}";
}

// The records in use, in pool order (the order of their spawns after a clear pool).
inline std::vector<StartedBlast> started_blasts() {
    std::vector<StartedBlast> out;
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
        const Explosion& e = g_explosions[i];
        if (e.kind == 0) continue;
        out.push_back({static_cast<std::uint16_t>(e.kind & 0xFF),
                       static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.y)) << 16 | static_cast<std::uint16_t>(e.x),
                       e.delay, arcade_long_get(e.start_offset), arcade_byte_read(&e, 26), arcade_byte_read(&e, 27),
                       arcade_byte_read(&e, 29), e.draw_code, e.ground, e.debris, e.debris_variant});
    }
    return out;
}

}  // namespace test_support
