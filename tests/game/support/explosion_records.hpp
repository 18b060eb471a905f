#pragma once
// An explosion as every boss and mid-boss table compares it: what its record of the pool holds
// before its first update (kind, position, start delay, start offset, drift bytes, attribute
// byte, draw priority, ground flag, debris), with the frame the test counts it in; the records a
// frame has started; and one comparison that names each field that differs.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/runtime/arcade_long.hpp"
#include "platform/host/arcade_address.hpp"

namespace test_support {

struct BlastRow {
    int frame;
    std::uint16_t kind;    // the kind's low byte
    std::uint32_t at;      // the position pair
    std::uint16_t delay;   // the start delay
    std::uint32_t offset;  // the start offset pair
    std::uint8_t direction, speed, attribute;  // the drift (256 steps, speed byte) and the caller's attribute byte
    std::uint16_t draw_code, ground;
    std::int16_t debris;
    std::uint16_t variant;
    auto operator<=>(const BlastRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const BlastRow& b) {
    return os << std::hex << "{frame " << std::dec << b.frame << std::hex << " kind 0x" << b.kind << " at 0x" << b.at
              << " delay " << std::dec << b.delay << std::hex << " offset 0x" << b.offset << " dir 0x" << int{b.direction}
              << " speed " << std::dec << int{b.speed} << std::hex << " attr 0x" << int{b.attribute} << " draw "
              << b.draw_code << " ground " << b.ground << std::dec << " debris " << b.debris << " variant 0x" << std::hex
              << b.variant << "}" << std::dec;
}
inline void PrintTo(const BlastRow& b, std::ostream* os) { *os << b; }

// A record of the pool as a row of `frame`.
inline BlastRow blast_row_of(const Explosion& e, int frame) {
    return {frame,
            static_cast<std::uint16_t>(e.kind & 0xFF),
            static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.y)) << 16 | static_cast<std::uint16_t>(e.x),
            e.delay,
            arcade_long_get(e.start_offset),
            arcade_byte_read(&e, 26),
            arcade_byte_read(&e, 27),
            arcade_byte_read(&e, 29),
            e.draw_code,
            e.ground,
            e.debris,
            e.debris_variant};
}

// The records in use, in pool order (the order of their spawns after a clear pool), as rows of
// `frame`.
inline std::vector<BlastRow> started_blast_rows(int frame = 0) {
    std::vector<BlastRow> out;
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i)
        if (g_explosions[i].kind != 0) out.push_back(blast_row_of(g_explosions[i], frame));
    return out;
}

// The fields in which two rows differ, as " kind 0x85, expected 0xc; ...".
inline std::string blast_fields_differing(const BlastRow& s, const BlastRow& e) {
    std::ostringstream why;
    const auto field = [&why](const char* name, long seen, long expected, bool hex) {
        if (seen == expected) return;
        why << " " << name << " " << (hex ? std::hex : std::dec) << (hex ? "0x" : "") << seen << ", expected "
            << (hex ? "0x" : "") << expected << std::dec << ";";
    };
    field("frame", s.frame, e.frame, false);
    field("kind", s.kind, e.kind, true);
    field("at", s.at, e.at, true);
    field("delay", s.delay, e.delay, false);
    field("offset", s.offset, e.offset, true);
    field("dir", s.direction, e.direction, true);
    field("speed", s.speed, e.speed, false);
    field("attr", s.attribute, e.attribute, true);
    field("draw", s.draw_code, e.draw_code, false);
    field("ground", s.ground, e.ground, false);
    field("debris", s.debris, e.debris, false);
    field("variant", s.variant, e.variant, true);
    return why.str();
}

// The rows seen against the rows expected, in order: on failure the counts and each row that
// differs (at most 12), with the fields that differ.
inline testing::AssertionResult same_blasts(const std::vector<BlastRow>& seen, const std::vector<BlastRow>& expected) {
    if (seen == expected) return testing::AssertionSuccess();
    std::ostringstream why;
    why << seen.size() << " explosions seen, " << expected.size() << " expected";
    int lines = 0;
    for (std::size_t i = 0; i < std::max(seen.size(), expected.size()) && lines < 12; ++i) {
        if (i < seen.size() && i < expected.size() && seen[i] == expected[i]) continue;
        why << "\n  row " << i << ": ";
        if (i >= expected.size()) why << "extra " << seen[i];
        else if (i >= seen.size()) why << "missing " << expected[i];
        else why << seen[i] << ":" << blast_fields_differing(seen[i], expected[i]);
        ++lines;
    }
    return testing::AssertionFailure() << why.str();
}

inline void expect_blasts(const std::vector<BlastRow>& seen, const std::vector<BlastRow>& expected) {
    EXPECT_TRUE(same_blasts(seen, expected));
}

}  // namespace test_support
