// Ember-mode's twin final boss: its attacks. Each attack has one core working on reg_a6 as the
// shooter and, per twin, wrappers that make that twin's fire point the shooter: the fire point
// takes its twin's position first. The fire points keep each twin's escalation counters. Every
// shot goes through bullet_fire256_direct, so the twin form's speed limit and thinning apply.
#include <array>
#include <cstdint>
#include <cstdio>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/bosses/final_boss_local.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"

using namespace stage5_boss;

// Each pair is a y and x offset from the fire point. twin_boss_fire_jet picks the row as slot word
// 14 divided by 4; that word runs 20, 16, 12, 8, 4, 0 and back to 20, so rows 5 down to 0 take
// turns.
const std::array<std::array<std::int16_t, 2>, 8> twin_boss_jet_muzzles{{
    {128, -1248}, {-1216, -1248}, {-2496, -1248}, {-256, 1184}, {-1408, 1184}, {-2624, 1184}, {0, 0}, {0, 0},
}};

namespace {

// A bullet's speed word (high) and type (low) as the one long the fire entries take.
constexpr std::uint32_t speed_and_type(int speed, int type) {
    // A negative speed is cut to its 16-bit pattern: speed -6 with type 0x1B packs to 0xFFFA001B,
    // and speed_of gets the -6 back through its signed cast.
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | static_cast<std::uint16_t>(type);
}

// ---- The attack slot's bytes, words and longs, placed as the game lays them out ----

BossSlot& sl() { return own_slot(); }
std::uint8_t b(std::size_t n) { return arcade_byte_read(&sl(), n); }
// Values wrap to a byte, so signed ones such as turns and swing angles must be read back through
// an int8_t cast: -2 is held as 254.
void b_set(std::size_t n, int v) { arcade_byte_write(&sl(), n, static_cast<std::uint8_t>(v)); }
std::int16_t w(std::size_t n) { return static_cast<std::int16_t>(arcade_word_read(&sl(), n)); }
void w_set(std::size_t n, int v) { arcade_word_write(&sl(), n, static_cast<std::uint16_t>(v)); }
std::uint32_t l(std::size_t n) { return arcade_long_read(&sl(), n); }
void l_set(std::size_t n, int speed, int type) {
    arcade_long_write(&sl(), n, speed_and_type(speed, type));
}
int speed_of(std::uint32_t v) { return static_cast<std::int16_t>(v >> 16); }
std::uint16_t type_of(std::uint32_t v) { return static_cast<std::uint16_t>(v); }

// The shooter's (reg_a6's) bytes and words.
std::uint8_t fb(std::size_t n) { return arcade_byte_read(reg_a6, n); }
void fb_set(std::size_t n, int v) { arcade_byte_write(reg_a6, n, static_cast<std::uint8_t>(v)); }
std::int16_t fw(std::size_t n) { return static_cast<std::int16_t>(arcade_word_read(reg_a6, n)); }
void fw_set(std::size_t n, int v) { arcade_word_write(reg_a6, n, static_cast<std::uint16_t>(v)); }

// A countdown byte: true when it had run out (it is then reloaded by the caller), else it counts.
bool due(std::size_t n) {
    // The test comes before the decrement, so a reload of n gives one true result in n + 1 calls:
    // 5 means every sixth call, and a first value of 16 lets 16 calls pass.
    if (b(n) != 0) {
        b_set(n, b(n) - 1);
        return false;
    }
    return true;
}

// Takes the first twin's attack number and adds one when reg_a6 is not the first fire point: 24
// stays 24 for the first twin and becomes 25 for the second. It must therefore run while the
// reg_a6 set by as_twin is still in place.
void attack_end(std::uint16_t first_twins) {
    const auto index = static_cast<std::uint16_t>(first_twins + (twin_boss_fire_point_is_first() ? 0 : 1));
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_attack_stop();
    });
}

std::uint32_t shooter_pair() {
    const auto* e = reinterpret_cast<const EnemyEntity*>(reg_a6);
    return coord_pair_make(static_cast<ArcadeCoord>(e->y), static_cast<ArcadeCoord>(e->x));
}

// The direction is cut to a byte, 256 to the full turn, so callers may pass sums below 0 or above
// 255.
void shot(int speed, std::uint16_t type, int direction, std::uint32_t offset, std::uint32_t d4, std::uint32_t d5) {
    kept([&] {
        reg_d0 = speed_and_type(speed, type);
        reg_d1 = static_cast<std::uint8_t>(direction);
        reg_d2 = shooter_pair();
        reg_d3 = offset;
        reg_d4 = d4;
        reg_d5 = d5;
        bullet_fire256_direct();
    });
}
std::uint32_t step_offset(const CoordOffset* table, int direction) {
    // Rounds the direction to the nearest of 64 table steps. Direction 21 gives 23 & 0xFC = 20,
    // entry 5; direction 255 gives 257, whose ninth bit the mask drops, so it wraps to entry 0.
    const CoordOffset& o = table[((static_cast<std::uint8_t>(direction) + 2) & 0xFC) / 4];
    return coord_pair_offset(o.y, o.x);
}

// The result is copied out of reg_d0 inside the kept block, while the register still holds the
// generator's value.
std::uint8_t draw(void (*rng)()) {
    std::uint8_t v = 0;
    kept([&] {
        rng();
        v = static_cast<std::uint8_t>(reg_d0);
    });
    return v;
}
void switch_target() { call_kept(enemy_switch_target_player); }
const std::uint16_t* target() {
    const std::uint16_t* t = nullptr;
    kept([&] { t = boss_target_player(); });
    return t;
}
std::uint8_t aim(const std::uint16_t* t) {
    std::uint8_t d = 0;
    kept([&] { d = boss_aim_from(shooter_pair(), t); });
    return d;
}
// ST_HP counts words, hence the doubling to a byte offset.
std::int32_t boss_hp() { return static_cast<std::int32_t>(arcade_long_read(slot().state, 2 * ST_HP)); }

// ---- The wrappers: the twin's fire point as the shooter, at its twin's place ----

std::uint8_t* fire_point(bool first) { return first ? g_twin_boss_first_fire_point : twin_boss_second_fire_point(); }
const EnemyEntity* twin_body(bool first) { return first ? enemy_entities_second() : twin_boss_second(); }

// The position is copied on each call, before the core runs, so shots leave from where the twin is
// now. The core finds its counters through reg_a6, and attack_end tells the twins apart by it; the
// caller's reg_a6 is put back afterwards.
void as_twin(bool first, void (*core)(), const char* line = nullptr) {
    std::uint8_t* const a6 = reg_a6;
    std::uint8_t* const point = fire_point(first);
    arcade_word_write(point, 2, static_cast<std::uint16_t>(twin_body(first)->y));
    arcade_word_write(point, 4, static_cast<std::uint16_t>(twin_body(first)->x));
    reg_a6 = point;
    if (line != nullptr) std::puts(line);
    core();
    reg_a6 = a6;
}

constexpr std::uint32_t FORWARD_0600 = coord_pair_offset(-0x600, 0), FORWARD_0200 = coord_pair_offset(-0x200, 0);
// The stinger's spread leaves from the twin's own place: the twin body has no stinger tip.
constexpr std::uint32_t STINGER_SPREAD_OFFSET = 0;

// ---- Stinger ----

void twin_boss_fire_stinger_start() {
    b_set(2, 0x80);
    b_set(3, 96);
    b_set(4, 79 + fb(15));
    // The volley count grows with the fire point's byte 15. At 0 the counter is 79, which makes 80
    // volleys because due is true only on the call after it reaches zero; at 20 it makes 100.
    b_set(5, 79 + fb(15));
    b_set(7, 5);
    l_set(12, 10, 0x17);
    b_set(16, 3);
    b_set(17, draw(rng_next_masked) - 32);
    // The top bit of a second draw decides whether the fan starts swinging by +3 or by -3.
    if ((draw(rng_next_unsigned) & 0x80) != 0) b_set(16, -static_cast<std::int8_t>(b(16)));
}

void twin_boss_fire_stinger() {
    // While bullets are blocked the setup is redone on each call, so the full 96-call wait and the
    // full volley count begin again once the block lifts.
    if (g_bullets_blocked != 0) return twin_boss_fire_stinger_start();
    if (!due(3)) return;
    b_set(3, b(7));
    if (const std::uint16_t* t = target(); t != nullptr) {
        const auto* me = reinterpret_cast<const EnemyEntity*>(reg_a6);
        // The three aimed shots need a target whose y is at least the shooter's; the fan further
        // down is fired for either position.
        if (t[1] >= static_cast<std::uint16_t>(me->y)) {
            const std::uint8_t d = aim(t);
            std::int8_t j = 0;
            kept([&] {
                rng_next_d5();
                j = static_cast<std::int8_t>(static_cast<std::int8_t>(reg_d5) >> 1);
            });
            // Sign-extended to a full long for d5, so a spread of -3 is passed as 0xFFFFFFFD.
            const auto half = static_cast<std::uint32_t>(static_cast<std::int32_t>(j));
            shot(8, 0x13, d + j, 0, 0, half);
            shot(12, 0x13, d + j - 2, 0, 0, half);
            shot(16, 0x13, d + j + 2, 0, 0, half);
        }
        const auto s = static_cast<std::int8_t>(b(17));
        const std::uint32_t spread = l(12);
        for (int k = 0; k < 7; ++k) {
            // With the swing at 0 the seven directions are -45, -30 and so on to 45, and the
            // speeds fall from 10 by 2 each to -2. Each has a partner leaving from the same offset
            // in the opposite direction, 2 slower and one type higher.
            const int e = s - 45 + 15 * k;
            const std::uint32_t offset =
                coord_pair_add(step_offset(g_direction64_offsets_166, e), STINGER_SPREAD_OFFSET);
            shot(speed_of(spread) - 2 * k, type_of(spread), e, offset, 0x02020020, 66);
            shot(speed_of(spread) - 2 * k - 2, static_cast<std::uint16_t>(type_of(spread) + 1), e + 128, offset,
                 0x2C03FFE0, 46);
        }
        const auto step = static_cast<std::int8_t>(b(16));
        const auto next = static_cast<std::int8_t>(s + step);
        b_set(17, next);
        // Checking the sign of the step as well as the limit keeps the swing from reversing twice:
        // from 48 it goes to 51 and the step turns to -3, then 48 again, and it carries on down
        // until it passes -48.
        if ((step > 0 && next > 48) || (step < 0 && next < -48)) b_set(16, -step);
    }
    switch_target();
    // Volleys are counted even when there was no target and nothing was fired, so the attack still
    // ends.
    if (!due(5)) return;
    // This setup reads byte 15 before it is raised below, so the longer count is picked up by the
    // setup after this one.
    twin_boss_fire_stinger_start();
    b_set(3, b(2));
    if (fb(15) < 40) fb_set(15, fb(15) + 20);
    attack_end(24);
}

// ---- Attack B ----

void twin_boss_fire_attack_b_start() {
    b_set(3, 16);
    const int volleys = 119 + fb(16);
    // The cap keeps the count within a byte: a growth of 138 would make 257, which would be stored
    // as 1 and end the attack after two volleys.
    b_set(4, volleys > 254 ? 255 : volleys);
    b_set(5, volleys > 254 ? 255 : volleys);
    b_set(7, 5);
    l_set(8, 6 + fw(18), 0x1C);
    l_set(12, 3 + fw(20), 0x16);
    b_set(16, draw(rng_next_unsigned));
    // The fan's turn per volley. Byte 17 of the fire point is inverted when the attack ends, so
    // this twin's next attack B turns the other way.
    b_set(17, fb(17) == 0 ? -2 : 2);
}

void twin_boss_fire_attack_b() {
    kept([] { nearest_player_distance(); });
    g_enemy_signal_2 = reg_w(reg_d0) <= 0x1FFF ? 1 : 0;
    if (!due(3)) return;
    b_set(3, b(7));
    const std::uint32_t bullet = l(8);
    const int fan = b(16);
    // Twelve shots 21 apart span 231 of the 256 directions, leaving a gap of 25 between the last
    // and the first, so the ring is almost even.
    for (int k = 0; k < 12; ++k) {
        const int d = fan + 21 * k;
        const std::uint32_t offset = coord_pair_add(step_offset(g_direction64_offsets_166, d), FORWARD_0600);
        shot(speed_of(bullet), type_of(bullet), d, offset, l(12), 0xFA000000u);
    }
    b_set(16, fan + static_cast<std::int8_t>(b(17)));
    if (!due(5)) return;
    b_set(5, b(4));
    fb_set(17, ~fb(17));
    // The growth lasts into this twin's next attack B: 10 more volleys while byte 16 is at most
    // 128, and 1 more on the two packed speeds until word 18 reaches 2 and word 20 reaches 3.
    if (fb(16) <= 128) fb_set(16, fb(16) + 10);
    if (fw(18) <= 1) fw_set(18, fw(18) + 1);
    if (fw(20) <= 2) fw_set(20, fw(20) + 1);
    attack_end(16);
}

// ---- Attack C ----

constexpr int ATTACK_C_TYPE_STEPS[9] = {0, 1, 2, 3, 2, 1, 0, 1, 2};

void twin_boss_fire_attack_c_start() {
    b_set(3, 16);
    b_set(4, 179);
    b_set(5, 179);
    b_set(6, 128);
    b_set(7, 1);
    l_set(8, 19, 3);
    b_set(12, 4);
    b_set(13, 4);
}

void twin_boss_fire_attack_c() {
    // A block ends this attack for good instead of restarting its setup as the stinger does.
    if (g_bullets_blocked != 0) {
        switch_target();
        attack_end(18);
        return;
    }
    if (!due(3)) return;
    b_set(3, b(7));
    const std::uint16_t* t = target();
    if (b(5) == b(4) && t != nullptr) b_set(6, 128);
    if (t != nullptr) {
        const int base = b(6), c = b(5);
        const std::uint32_t bullet = l(8);
        for (const int side : {-1, 1}) {
            // Two mirrored arms close over the attack as c falls by 1 per volley. At c = 179 they
            // start at 128 - 252 and 128 + 252, which wrap to 132 and 124; at c = 0 they start at
            // 55 and 201. Along an arm each shot is 22 further round and 3 faster, from 19 to 43.
            const int first = base + side * (c + 73);
            for (int k = 0; k < 9; ++k)
                shot(speed_of(bullet) + 3 * k, static_cast<std::uint16_t>(type_of(bullet) + ATTACK_C_TYPE_STEPS[k]),
                     first + side * 22 * k, FORWARD_0600, 0, 0);
        }
    }
    // Volleys come in groups of four: two calls apart within a group, then five calls before the
    // next, because the reload of 1 set above is replaced by 4.
    b_set(13, b(13) - 1);
    if (b(13) == 0) {
        b_set(13, b(12));
        b_set(3, 4);
    }
    if (!due(5)) return;
    switch_target();
    attack_end(18);
}

// ---- Rage ----

void twin_boss_fire_rage_start() {
    b_set(2, 4);
    b_set(3, 1);
    b_set(4, 3);
    b_set(5, 32);
    b_set(6, 4);
    b_set(7, 64);
    b_set(8, 48);
    b_set(9, 48);
    l_set(10, 10, 11);
    l_set(14, -6, 0x1B);
    l_set(18, 5, 11);
    // Each turn byte sits directly below its angle byte (22 and 23, 24 and 25, 26 and 27);
    // rage_four depends on this when it reads angle - 1.
    b_set(22, -2);
    b_set(24, -6);
    b_set(26, 3);
    w_set(28, 256);
    w_set(30, 256);
    b_set(23, draw(rng_next_unsigned));
    b_set(25, draw(rng_next_unsigned));
    b_set(27, draw(rng_next_unsigned));
    // Byte 29, which holds the direction of the swing, is not set here, so it keeps its earlier
    // value.
    fw_set(30, 5);
    fb_set(28, 8);
}

// Four shots 64 apart from the angle at byte `angle`, turned by byte `angle - 1` afterwards.
void rage_four(std::size_t bullet, std::size_t angle, const CoordOffset* offsets) {
    const std::uint32_t v = l(bullet);
    const int a = b(angle);
    for (int k = 0; k < 4; ++k) {
        const int d = a + 64 * k;
        shot(speed_of(v), type_of(v), d, coord_pair_add(step_offset(offsets, d), FORWARD_0200), 0, 0);
    }
    b_set(angle, a + static_cast<std::int8_t>(b(angle - 1)));
}

// Acts on every eighth call and moves one thing at a time. With byte 29 odd, the ring's turn rises
// to 6, then word 30 falls to -5, then both hold for 48 steps before the bit flips; even runs the
// opposite way. A full change from -6 and 5 takes 12 + 10 + 48 = 70 steps, or 560 calls.
void rage_oscillate() {
    fb_set(28, fb(28) - 1);
    if (fb(28) != 0) return;
    fb_set(28, 8);
    auto turn = static_cast<std::int8_t>(b(24));
    if ((fb(29) & 1) != 0) {
        if (turn < 6) {
            b_set(24, turn + 1);
            return;
        }
        if (fw(30) > -5) {
            fw_set(30, fw(30) - 1);
            return;
        }
    } else {
        if (turn > -6) {
            b_set(24, turn - 1);
            return;
        }
        if (fw(30) < 5) {
            fw_set(30, fw(30) + 1);
            return;
        }
    }
    b_set(9, b(9) - 1);
    if (b(9) != 0) return;
    b_set(9, b(8));
    fb_set(29, fb(29) ^ 1);
}

void twin_boss_fire_rage() {
    if (due(3)) {
        b_set(3, b(2));
        rage_four(10, 23, g_direction64_offsets_166);
    }
    // First stage: for 256 calls only the first four-way spiral fires, unless the boss's hit
    // points are down to 0x1F7FF or less, which lets the second spiral in early.
    if (w(28) != 0) {
        w_set(28, w(28) - 1);
        if (boss_hp() > 0x1F7FF) return rage_oscillate();
    }
    if (due(7)) {
        b_set(7, b(6));
        rage_four(18, 27, g_direction64_offsets_432);
    }
    // This wait starts counting only once the first stage lets control through, and hit points of
    // 0x1BFFF or less skip it. With high hit points the second spiral first fires on call 321 (256
    // + 64 + 1) and the ring on call 545 (512 + 32 + 1).
    if (w(30) != 0) {
        w_set(30, w(30) - 1);
        if (boss_hp() > 0x1BFFF) return;
    }
    if (due(5)) {
        b_set(5, b(4));
        g_enemy_signal_0 = 0;
        g_enemy_signal_1 = 0;
        const std::uint32_t v = l(14);
        const int a = b(25);
        // Word 30 goes in the low half as 16 bits, so -5 gives 0x0101FFFB without its sign
        // spilling into the upper half.
        const std::uint32_t d4 = (0x0101u << 16) | static_cast<std::uint16_t>(fw(30));
        for (int k = 0; k < 10; ++k) {
            const int d = a + 25 * k;
            const std::uint32_t offset = coord_pair_add(step_offset(g_direction64_offsets_2CC, d), FORWARD_0200);
            shot(speed_of(v), type_of(v), d, offset, d4, 0x01010001);
        }
        b_set(25, a + static_cast<std::int8_t>(b(24)));
    }
    rage_oscillate();
}

// ---- Jet ----

void twin_boss_fire_jet_start() {
    b_set(3, 32);
    b_set(7, 3);
    w_set(10, 0x13);
    w_set(12, 0x13);
    w_set(14, 20);
}

void twin_boss_fire_jet() {
    if (g_bullets_blocked != 0) return twin_boss_fire_jet_start();
    if (!due(3)) return;
    b_set(3, b(7));
    const std::uint16_t* t = target();
    // Without a target nothing is fired and the muzzle does not advance; the next volley uses the
    // same one.
    if (t == nullptr) return switch_target();
    // The random part is drawn once per volley, so the ten shots keep their formation while the
    // whole of it strays from the aim.
    const int d = aim(t) + draw(rng_next_masked) - 32;
    const auto& m = twin_boss_jet_muzzles[static_cast<std::size_t>(w(14)) / 4];
    const std::uint32_t offset = coord_pair_offset(m[0], m[1]);
    // The three tables are read in step and form four rows: two shots at speed 0 turned by 1
    // either way, three at 4 turned by 0 and 2 either way, then the same pair at 8 and triple at
    // 12.
    constexpr int turns[10] = {-1, 1, 0, -2, 2, -1, 1, 0, -2, 2};
    constexpr int speeds[10] = {0, 0, 4, 4, 4, 8, 8, 12, 12, 12};
    constexpr bool second_type[10] = {false, false, true, true, true, false, false, true, true, true};
    for (int k = 0; k < 10; ++k)
        shot(speeds[k], static_cast<std::uint16_t>(w(second_type[k] ? 12 : 10)), d + turns[k], offset, 0, 0);
    w_set(14, w(14) == 0 ? 20 : w(14) - 4);
    switch_target();
}

// Attacks that nothing starts (the spiral and the first-form rage of the twins) end at once.
void twin_boss_fire_unused() { own_slot().word = 0; }

}  // namespace

// The start wrappers also pass a line for as_twin to print; the per-frame ones leave it out, so it
// appears once per start.
void twin_boss_first_fire_stinger_start() { as_twin(true, twin_boss_fire_stinger_start, "att doku1"); }
void twin_boss_first_fire_stinger() { as_twin(true, twin_boss_fire_stinger); }
void twin_boss_second_fire_stinger_start() { as_twin(false, twin_boss_fire_stinger_start, "att doku2"); }
void twin_boss_second_fire_stinger() { as_twin(false, twin_boss_fire_stinger); }
void twin_boss_first_fire_attack_b_start() { as_twin(true, twin_boss_fire_attack_b_start, "att b1"); }
void twin_boss_first_fire_attack_b() { as_twin(true, twin_boss_fire_attack_b); }
void twin_boss_second_fire_attack_b_start() { as_twin(false, twin_boss_fire_attack_b_start, "att b2"); }
void twin_boss_second_fire_attack_b() { as_twin(false, twin_boss_fire_attack_b); }
void twin_boss_first_fire_attack_c_start() { as_twin(true, twin_boss_fire_attack_c_start, "att c1"); }
void twin_boss_first_fire_attack_c() { as_twin(true, twin_boss_fire_attack_c); }
void twin_boss_second_fire_attack_c_start() { as_twin(false, twin_boss_fire_attack_c_start, "att c2"); }
void twin_boss_second_fire_attack_c() { as_twin(false, twin_boss_fire_attack_c); }
// These skip as_twin because the core touches only its own slot and needs no shooter.
void twin_boss_first_fire_spiral_start() { twin_boss_fire_unused(); }
void twin_boss_first_fire_spiral() { twin_boss_fire_unused(); }
void twin_boss_second_fire_spiral_start() { twin_boss_fire_unused(); }
void twin_boss_second_fire_spiral() { twin_boss_fire_unused(); }
void twin_boss_first_fire_rage_start() { as_twin(true, twin_boss_fire_rage_start, "att hak1"); }
void twin_boss_first_fire_rage() { as_twin(true, twin_boss_fire_rage); }
void twin_boss_second_fire_rage_start() { as_twin(false, twin_boss_fire_rage_start, "att hak2"); }
void twin_boss_second_fire_rage() { as_twin(false, twin_boss_fire_rage); }
void twin_boss_first_fire_form1_rage_start() { twin_boss_fire_unused(); }
void twin_boss_first_fire_form1_rage() { twin_boss_fire_unused(); }
void twin_boss_second_fire_form1_rage_start() { twin_boss_fire_unused(); }
void twin_boss_second_fire_form1_rage() { twin_boss_fire_unused(); }
void twin_boss_first_fire_jet_start() { as_twin(true, twin_boss_fire_jet_start, "att jet1"); }
void twin_boss_first_fire_jet() { as_twin(true, twin_boss_fire_jet); }
void twin_boss_second_fire_jet_start() { as_twin(false, twin_boss_fire_jet_start, "att jet2"); }
void twin_boss_second_fire_jet() { as_twin(false, twin_boss_fire_jet); }
