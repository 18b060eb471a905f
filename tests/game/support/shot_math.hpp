#pragma once
// The sums a shot test works its expected values out with: the speed byte a speed word gives a
// bullet, a 1/64-pixel pair moved half by half (as a bullet takes its muzzle), the aims (64 and
// 256 steps, by the aiming rule) from a muzzle at a point and the distance between two points:
// the one set of direction and distance helpers of the boss and mid-boss tests.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "game/enemies/enemies.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/rank.hpp"
#include "tests/game/support/direction_vectors.hpp"

namespace test_support {

// The speed add of each bullet type's record, 0 to 36: 20 in every record, but for the all-zero
// records of types 14 and 15.
inline constexpr std::array<int, 37> TYPE_SPEED_ADDS = {
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 0,  0,  20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
};
// The speed-word add of bullet type `type`.
inline int type_speed_add(std::uint16_t type) { return TYPE_SPEED_ADDS.at(type); }
// The speed byte a speed word gives a bullet of `type` under the speed bonus `bonus`.
inline std::uint16_t fired_speed(int word, std::uint16_t type, int bonus) {
    return static_cast<std::uint8_t>(word + type_speed_add(type) + bonus);
}
// The same under the game's speed bonuses of the moment.
inline std::uint16_t fired_speed(int word, std::uint16_t type) {
    return fired_speed(word, type, g_bullet_speed_bonus + g_hyper_bullet_speed);
}

// A pair from its long half `y` and short half `x`.
inline std::uint32_t pair_of(std::int16_t y, std::int16_t x) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
}
// An entity's position as one pair.
inline std::uint32_t pair_of(const EnemyEntity* e) { return pair_of(e->y, e->x); }
// An offset pair as one 32-bit constant (a negative short half borrows from the long half).
inline std::uint32_t constant(int along, int across) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(along)) << 16) | static_cast<std::uint16_t>(across);
}
// Each half moved on its own (a muzzle added as two words).
inline std::uint32_t halves(std::uint32_t p, int along, int across) {
    return ((((p >> 16) + static_cast<std::uint32_t>(along)) & 0xFFFF) << 16) |
           (((p & 0xFFFF) + static_cast<std::uint32_t>(across)) & 0xFFFF);
}
// The position plus a start offset, each half added on its own (as a bullet takes its offset).
inline std::uint32_t offset_from(std::uint32_t p, std::uint32_t offset) {
    return halves(p, static_cast<std::int16_t>(offset >> 16), static_cast<std::int16_t>(offset & 0xFFFF));
}
// The position plus a table muzzle.
inline std::uint32_t muzzle(std::uint32_t p, const CoordOffset& o) { return halves(p, o.y, o.x); }

// The distance the game measures from the pair `from` to (y, x), worked out from its rule: with
// A = |long difference| - |long difference| / 4 and B = |short difference| (shifts rounding
// down), the larger plus half the smaller.
inline int distance_to(std::uint32_t from, int y, int x) {
    const int dy = std::abs(static_cast<std::int16_t>(y) - static_cast<std::int16_t>(from >> 16));
    const int dx = std::abs(static_cast<std::int16_t>(x) - static_cast<std::int16_t>(from & 0xFFFF));
    const int a = dy - dy / 4, b = dx;
    return a >= b ? a + b / 2 : b + a / 2;
}

// The position plus the offset pair (along, across) as the game adds it: one 32-bit sum, so a
// carry out of the short half moves the long half (a negative short half carries whenever the
// short position is at least its size).
inline std::uint32_t plus(std::uint32_t p, int along, int across) { return p + constant(along, across); }

// ---- The same sums from the motion library's own rules and numbers, with no call into the game:
// a test's expected rows may be generated with these (the direction's unit vectors, the ratio
// angles and octant bases as the motion library lists them). ----

// The signed (long, short) unit vector of a 256-step direction: folded into the first quarter,
// then the long half negated in the second quarter, both in the third, the short in the fourth.
inline std::pair<int, int> rule_unit(int d256) {
    const UnitPair v = scaled256(d256, 1, 0);
    return {v.along, v.across};
}
// The ring offset of a 64-step direction `d64` at `times` the unit vector (6, 4 and 2: the three
// 64-step ring tables), as the one pair a bullet takes its offset from (each half its own).
inline std::uint32_t rule_ring(int d64, int times) { return ring_entry64(times, d64); }
// The velocity (long, short) of a 256-step direction (or a 64-step one) at `speed`: each amplitude times the speed,
// shifted down by 4, then signed by the quarter.
inline std::pair<int, int> rule_velocity256(int d256, int speed) {
    return rules::signed_scaled(d256, static_cast<std::uint16_t>(speed), 4);
}
inline std::pair<int, int> rule_velocity64(int d64, int speed) { return rule_velocity256(4 * (d64 & 63), speed); }
// One 64-step turn of `d` toward `target`: up when their difference (mod 64) is 1..31, down when
// it is 32..63, none when 0.
inline int rule_turned64(int d, int target) { return rules::turned64(d, target); }

// The aims from the pair `from` to (y, x) worked out by the motion library's rule.
inline int rule_aim64(std::uint32_t from, std::uint16_t y, std::uint16_t x) { return rules::aim64(from, y, x); }
inline int rule_aim256(std::uint32_t from, std::uint16_t y, std::uint16_t x) { return rules::aim(from, y, x); }

}  // namespace test_support
