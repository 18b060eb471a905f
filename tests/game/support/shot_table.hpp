#pragma once
// A whole attack as a table: every bullet it fires (frame, type, direction, speed byte, origin)
// worked out by a test from the attack's rules, compared with what a recorded run fired. Within a
// frame the order of the shots does not matter (the pool decides where each one lands); the
// comparison sorts both sides and reports the first rows that differ.
//
// The random draws a table needs come from `Draws`: the test sets the generator's cursor before
// the attack starts and takes the same draws, in the same order, from the same tables.

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/random.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace test_support {

// One expected or fired bullet; the frame counts from the frame the attack started in.
struct TableShot {
    int frame;
    std::uint16_t type;
    std::uint8_t direction;
    std::uint16_t speed;
    std::uint32_t origin;
    auto key() const { return std::tuple(frame, direction, type, speed, origin); }
    bool operator==(const TableShot& o) const { return key() == o.key(); }
    bool operator<(const TableShot& o) const { return key() < o.key(); }
};
inline std::ostream& operator<<(std::ostream& os, const TableShot& s) {
    return os << std::hex << "{frame " << std::dec << s.frame << std::hex << " type " << s.type << " dir "
              << int{s.direction} << " speed " << s.speed << " from " << s.origin << "}" << std::dec;
}

// The bullets a scenario recorded, as table rows counted from `start`.
inline std::vector<TableShot> table_of(const std::vector<ScenarioBullet>& fired, int start) {
    std::vector<TableShot> out;
    for (const ScenarioBullet& b : fired)
        out.push_back({b.frame - start, b.type, static_cast<std::uint8_t>(b.direction), b.speed, b.origin});
    return out;
}

// Sorted equality of two tables, with the first differing rows and the sizes on failure.
inline testing::AssertionResult same_table(std::vector<TableShot> expected, std::vector<TableShot> fired) {
    std::sort(expected.begin(), expected.end());
    std::sort(fired.begin(), fired.end());
    if (expected == fired) return testing::AssertionSuccess();
    std::ostringstream why;
    why << expected.size() << " expected, " << fired.size() << " fired";
    int shown = 0;
    for (std::size_t i = 0; i < std::max(expected.size(), fired.size()) && shown < 6; ++i) {
        const bool e = i < expected.size(), f = i < fired.size();
        if (e && f && expected[i] == fired[i]) continue;
        why << "\n  row " << i << ": expected ";
        if (e) why << expected[i]; else why << "-";
        why << ", fired ";
        if (f) why << fired[i]; else why << "-";
        ++shown;
    }
    return testing::AssertionFailure() << why.str();
}

// One bullet of a frame without its frame: what the per-frame tables of a recorded run hold.
struct FrameShot {
    std::uint16_t type;
    int speed;
    std::uint8_t direction;
    std::uint32_t origin;
    bool operator==(const FrameShot&) const = default;
};
inline void PrintTo(const FrameShot& s, std::ostream* os) {
    *os << std::hex << "{type " << s.type << " speed " << s.speed << " dir " << int{s.direction} << " from " << s.origin
        << "}" << std::dec;
}
inline FrameShot frame_shot_of(const ScenarioBullet& b) {
    return {b.type, b.speed, static_cast<std::uint8_t>(b.direction), b.origin};
}
// An expected bullet, its speed as fired from its speed word with the speed bonus in effect (or
// the one given).
inline FrameShot frame_shot(std::uint16_t type, int speed_word, int direction, std::uint32_t origin) {
    return {type, fired_speed(speed_word, type), static_cast<std::uint8_t>(direction), origin};
}
inline FrameShot frame_shot(std::uint16_t type, int speed_word, int direction, std::uint32_t origin, int bonus) {
    return {type, fired_speed(speed_word, type, bonus), static_cast<std::uint8_t>(direction), origin};
}

// The generator's draws from a set cursor, each taken from the table its kind reads.
struct Draws {
    std::uint16_t cursor;
    explicit Draws(std::uint16_t c) : cursor(c) {}
    std::size_t advance() {
        cursor = static_cast<std::uint16_t>((cursor & 0xFF00) | ((cursor + 1) & 0xFF));
        return cursor & 0xFF;
    }
    int next() { return rng_values[advance()]; }                   // -7..7
    int unsigned_byte() { return rng_unsigned_values[advance()]; }  // 0..255
    int masked() { return rng_masked_values[advance() & 0x7F]; }    // 0..63
    int zero_to_3() { return rng_values_0_3[advance() & 0x3F]; }
    int word() { return rng_word_values[advance() & 0x7F]; }
};

}  // namespace test_support
