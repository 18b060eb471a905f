// The final boss's second- and third-form attacks (attack table entries 5 to 13): the form-2
// mouth, jet, horns and stinger, the form-3 fans, rings and waves, and the form-3 rage. Each
// keeps its counters in the work bytes of its attack slot; the records of entities 14 and 15 hold
// what each attack raises at its end so that every repetition within the fight is harder.
#include <array>
#include <cstdint>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/bosses/final_boss_local.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"

using namespace stage5_boss;

// rage_second_volley reads this with an index that steps 0, 6, 4, 2 and is halved, so the types
// come out in the order 27, 37, 27, 36.
const std::array<std::uint16_t, 4> rotating_bullets{27, 36, 27, 37};

// Each row is a y and an x offset from the body. The jet walks the rows from last to first, so
// three nozzles at positive x fire before the three at negative x.
const std::array<std::array<std::int16_t, 2>, 6> stage5_boss_fire_form2_jet_table{{
    {0x0080, -0x09C0}, {-0x04C0, -0x09C0}, {-0x09C0, -0x09C0},
    {-0x0100, 0x0940}, {-0x0580, 0x0940}, {-0x0A40, 0x0940},
}};

namespace {

// ---- Escalation record (entity 14 or 15; word 0 is the flag word) ----

struct Field {
    // The word number is doubled into a byte offset by get and put; the high byte of a word lies
    // at the odd offset.
    std::size_t entity, word;
    enum Part { whole, high_byte, low_byte } part;
};
// Byte parts come back zero-extended, so values that callers read as signed, such as the speeds,
// are kept in whole words.
std::uint16_t get(const Field& f) {
    switch (f.part) {
        case Field::high_byte: return byte_of(f.entity, 2 * f.word + 1);
        case Field::low_byte: return byte_of(f.entity, 2 * f.word);
        default: return word_of(f.entity, 2 * f.word);
    }
}
// A byte part writes that byte alone. Word 8 of ATTACK_B, for one, holds rings_extra_steps and
// rings_turn, so a whole-word write there would wipe the neighbour.
void put(const Field& f, std::uint16_t v) {
    switch (f.part) {
        case Field::high_byte: byte_set(f.entity, 2 * f.word + 1, static_cast<std::uint8_t>(v)); break;
        case Field::low_byte: byte_set(f.entity, 2 * f.word, static_cast<std::uint8_t>(v)); break;
        default: word_set(f.entity, 2 * f.word, v); break;
    }
}
// The value is tested before the step is added, so it can end above the ceiling: step 10 with
// ceiling 39 gives 10, 20, 30, 40 and then stays at 40. For a byte field, ceiling plus step has to
// stay below 256.
void raise_while(const Field& f, int step, int ceiling) {
    if (get(f) <= ceiling) put(f, static_cast<std::uint16_t>(get(f) + step));
}

constexpr Field mouth_extra_steps{ATTACK_A, 13, Field::high_byte};
constexpr Field mouth_aim_speed{ATTACK_A, 14, Field::whole};
constexpr Field mouth_sweep_speed{ATTACK_A, 15, Field::whole};
constexpr Field jet_extra_steps{ATTACK_B, 3, Field::high_byte};
// The Ivory Crown rage steps word 5 as its type index, so there the horns keep their pause cut
// in word 3's low byte.
Field horn_pause_cut() {
    // The choice is made anew on each call, so the start's read and the end's raise agree only
    // while the mode stays the same. jet_extra_steps owns the other half of word 3.
    return ivory_crown_active() ? Field{ATTACK_B, 3, Field::low_byte} : Field{ATTACK_B, 5, Field::high_byte};
}
constexpr Field horn_speed{ATTACK_B, 6, Field::whole};
constexpr Field stinger_extra_steps{ATTACK_B, 7, Field::high_byte};
constexpr Field rings_extra_steps{ATTACK_B, 8, Field::low_byte};
constexpr Field rings_turn{ATTACK_B, 8, Field::high_byte};
constexpr Field rings_speed{ATTACK_B, 9, Field::whole};
constexpr Field rings_parameter{ATTACK_B, 10, Field::whole};
constexpr Field fans_extra_steps{ATTACK_B, 11, Field::high_byte};
constexpr Field fans_speed{ATTACK_B, 12, Field::whole};
// Unlike the escalation fields above, this field and the next two are set anew by the rage's
// start.
constexpr Field rage_ticks{ATTACK_B, 14, Field::low_byte};
constexpr Field rage_swing_way{ATTACK_B, 14, Field::high_byte};
constexpr Field rage_parameter{ATTACK_B, 15, Field::whole};
// The rage's start does not set this; rage_second_volley masks it into 0 to 7 each time it steps
// it.
constexpr Field rage_type_index{ATTACK_B, 5, Field::whole};

// ---- Work words of the attack slot ----

std::int16_t w(std::size_t i) { return static_cast<std::int16_t>(work(2 * i)); }
void w_set(std::size_t i, int v) { work_set(2 * i, static_cast<std::uint16_t>(v)); }

// These are word numbers within the slot. Attacks 10, 11 and 13 lay their own names over the same
// words, so a word's meaning depends on the attack that is running.
enum : std::size_t { DELAY = 0, RELOAD, COUNT, COUNT_RELOAD, SPEED, SPEED2, DIR, STEP, INDEX, VOLLEYS, PAUSE };

// The delay runs down; true on the frame it has run out (it is then reloaded by the caller).
bool delay_due() {
    // A reload of n gives one step every n + 1 calls: with 6, six calls count down to 0 and the
    // seventh acts. The zero is left standing, so a caller that did not reload it would act on
    // every call.
    if (w(DELAY) != 0) {
        w_set(DELAY, w(DELAY) - 1);
        return false;
    }
    return true;
}
// The step counter is tested before it counts: true when it had run out.
bool count_out() {
    // The attacks call this after firing, so a count of n gives n + 1 steps: 39 means 40 steps,
    // the last one taken with the counter at 0.
    if (w(COUNT) == 0) return true;
    w_set(COUNT, w(COUNT) - 1);
    return false;
}

void attack_stop(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_attack_stop();
    });
}

// ---- Shots ----

void shot(int speed, std::uint16_t type, int direction, std::uint32_t offset, std::uint32_t d4 = 0,
          std::uint32_t d5 = 0) {
    // a4 and a6 are put back after the call, but d0 to d5 are overwritten. A caller has to read a
    // random draw out of its register before it fires.
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a6 = reg_a6;
    // Speed goes in the upper half and type in the lower. Speeds may be negative: -6 with type 27
    // packs to 0xFFFA001B.
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    // The cast wraps the direction to 0 to 255, so callers can pass plain sums: -60 becomes 196.
    reg_d1 = static_cast<std::uint8_t>(direction);
    reg_d2 = body_pair();
    reg_d3 = offset;
    reg_d4 = d4;
    reg_d5 = d5;
    bullet_fire256_direct();
    reg_a4 = a4;
    reg_a6 = a6;
}
// The offset of a 256-step direction in a 64-step table.
std::uint32_t step_offset(const CoordOffset* table, int direction) {
    // Adding 2 rounds to the nearest multiple of 4, and the mask wraps the top end to entry 0.
    // Direction 5 gives entry 1, 6 gives entry 2 and 254 gives entry 0.
    const CoordOffset& o = table[((static_cast<std::uint8_t>(direction) + 2) & 0xFC) / 4];
    return coord_pair_offset(o.y, o.x);
}
std::uint32_t offset_166(int direction) { return step_offset(stage1_midboss_direction64_offsets_166, direction); }

void switch_target() { enemy_switch_target_player(); }

std::uint8_t draw_unsigned() {
    rng_next_unsigned();
    return static_cast<std::uint8_t>(reg_d0);
}
std::uint8_t draw_masked() {
    rng_next_masked();
    return static_cast<std::uint8_t>(reg_d0);
}
// A step of +n, negated when the draw's top bit is set.
int signed_step(int n) { return (draw_unsigned() & 0x80) != 0 ? -n : n; }

// The offsets the shots leave from (the fire entry adds them to the body each half by itself).
constexpr std::uint32_t MOUTH = coord_pair_offset(-0x0F40, 0), CORE_MUZZLE = coord_pair_offset(-0x0600, 0),
                        STINGER = coord_pair_offset(-0x2800, 0), RAGE_MUZZLE = coord_pair_offset(-0x0200, 0);

// These are the numbers attack_stop is given. Attacks 12 and 13 have none here because neither
// calls it.
enum : std::uint16_t { MOUTH_ATTACK = 5, JET = 6, HORNS = 7, STINGER_ATTACK = 8, FANS = 9, RINGS = 10, WAVES = 11 };

}  // namespace

// ---- Attack 5: form-2 mouth ----

void stage5_boss_fire_form2_mouth_start() {
    w_set(DELAY, 32);
    w_set(RELOAD, 6);
    // The extra steps rise by 10 up to 40, so the attack grows from 40 steps to 80. The count
    // stays odd, which makes the first step an aimed one.
    w_set(COUNT, 39 + get(mouth_extra_steps));
    w_set(SPEED, 0 + static_cast<std::int16_t>(get(mouth_aim_speed)));
    w_set(SPEED2, (ivory_crown_active() ? 4 : 6) + static_cast<std::int16_t>(get(mouth_sweep_speed)));
    w_set(DIR, static_cast<std::uint8_t>(draw_masked() + 96));
    w_set(STEP, signed_step(6));
}

void stage5_boss_fire_form2_mouth() {
    // While bullets are blocked, every call sets the attack up again, so it begins from its full
    // opening delay once the block ends.
    if (g_bullets_blocked != 0) return stage5_boss_fire_form2_mouth_start();
    if (!delay_due()) return;
    w_set(DELAY, w(RELOAD));
    // Odd steps add an aimed fan to the sweeping one. With no target, an odd step fires neither
    // and leaves the sweep where it is, but still uses up a step.
    const bool odd = (w(COUNT) & 1) != 0;
    bool fires = true;
    if (odd) {
        const std::uint16_t* target = boss_target_player();
        fires = target != nullptr;
        if (fires) {
            // The aim is taken from the mouth, not the body centre, to match where the shots
            // leave. The seven shots span 54 either side of it.
            const std::uint8_t d = boss_aim_from(coord_pair_add(body_pair(), MOUTH), target);
            for (int k = 0; k < 7; ++k) {
                const int dir = d - 54 + 18 * k;
                shot(w(SPEED), 11, dir, coord_pair_add(MOUTH, offset_166(dir)));
            }
            switch_target();
        }
    }
    if (fires) {
        const int s = w(DIR);
        for (int k = 0; k < 13; ++k) {
            const int dir = s - 60 + 10 * k;
            shot(w(SPEED2), 4, dir, coord_pair_add(MOUTH, offset_166(dir)));
        }
        const std::uint8_t next = static_cast<std::uint8_t>(s + w(STEP));
        w_set(DIR, next);
        // The sweep turns round only after passing a bound, so it overshoots slightly: from 174
        // with step 6 it reaches 180, and the next step goes back to 174. The bounds lie around
        // 128.
        if ((w(STEP) > 0 && next > 176) || (w(STEP) < 0 && next <= 79)) w_set(STEP, -w(STEP));
    }
    if (!count_out()) return;
    // The raises touch only the record. The slot's own counters were loaded by the start, so the
    // harder values count from the next start on.
    raise_while(mouth_extra_steps, 10, 39);
    raise_while(mouth_aim_speed, 1, 3);
    raise_while(mouth_sweep_speed, 1, 25);
    attack_stop(MOUTH_ATTACK);
}

// ---- Attack 6: form-2 jet ----

void stage5_boss_fire_form2_jet_start() {
    const bool ivory = ivory_crown_active();
    w_set(DELAY, 32);
    // The jet fires every third call with the Ivory Crown active and every fourth otherwise.
    w_set(RELOAD, ivory ? 2 : 3);
    w_set(COUNT, 59 + get(jet_extra_steps));
    w_set(INDEX, 20);
}

// Ten shots from a nozzle in four layers.
void stage5_boss_jet_fire(int d, std::uint32_t nozzle) {
    const bool ivory = ivory_crown_active();
    const int layer[4] = {0, ivory ? 5 : 4, ivory ? 10 : 8, ivory ? 14 : 12};
    // Even layers use only their first two turns, one step either side of the aim; odd layers fire
    // at 0 and two steps either side, so successive layers fill each other's gaps.
    const int turns[4][3] = {{-1, 1, 0}, {0, -2, 2}, {-1, 1, 0}, {0, -2, 2}};
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < (l % 2 == 0 ? 2 : 3); ++k) shot(layer[l], 19, d + turns[l][k], nozzle);
}

void stage5_boss_fire_form2_jet() {
    if (g_bullets_blocked != 0) return stage5_boss_fire_form2_jet_start();
    if (!delay_due()) return;
    w_set(DELAY, w(RELOAD));
    if (const std::uint16_t* target = boss_target_player(); target != nullptr) {
        // One random turn is shared by all ten shots, so the whole jet strays from the aim
        // together. The sum may leave 0 to 255; shot wraps it.
        const int d = boss_aim_from(body_pair(), target) + draw_masked() - 32;
        const auto& o = stage5_boss_fire_form2_jet_table[static_cast<std::size_t>(w(INDEX)) / 4];
        stage5_boss_jet_fire(d, coord_pair_offset(o[0], o[1]));
        // The index runs 20, 16 and so on to 0, then back to 20. It moves only when the jet fires,
        // so a step without a target skips no nozzle.
        w_set(INDEX, w(INDEX) == 0 ? 20 : w(INDEX) - 4);
    }
    switch_target();
    if (!count_out()) return;
    raise_while(jet_extra_steps, 10, 19);
    attack_stop(JET);
}

// ---- Attack 7: form-2 horns ----

namespace {
struct HornEntry {
    std::int16_t along, across, speed, bend;
};
// List n's outer and inner bends; the offsets are common to all four lists.
constexpr int HORN_BENDS[4][2] = {{16, 8}, {14, 7}, {12, 6}, {10, 5}};
// Position is a multiple of 16 from 0 to 64. Horn b mirrors horn a by flipping both the across
// offset and the bend: list 2 at position 64 gives -0x06C0 with bend -12 for horn a, and 0x06C0
// with bend 12 for horn b.
HornEntry horn_entry(int list, int position, bool horn_b) {
    static constexpr std::int16_t along[5] = {0x0DC0, 0x0B40, 0x0940, 0x0800, 0x06C0};
    static constexpr std::int16_t across[5] = {0x12C0, 0x1000, 0x0D00, 0x09C0, 0x06C0};
    const int o = HORN_BENDS[list][0], i = HORN_BENDS[list][1];
    const int bend_a[5] = {o, i, 0, -i, -o};
    const int p = position / 16;
    return {along[p], static_cast<std::int16_t>(horn_b ? across[p] : -across[p]), 0,
            static_cast<std::int16_t>(horn_b ? -bend_a[p] : bend_a[p])};
}
}  // namespace

void stage5_boss_fire_form2_horn_start() {
    w_set(DELAY, 96);
    w_set(RELOAD, 1);
    // Together with the reload raise in the attack, this gives three volleys of 30, 45 and 60
    // steps.
    w_set(COUNT, 29);
    w_set(COUNT_RELOAD, 29);
    // This is both the number of volleys still to follow and the bend list, so the outer bend
    // widens from 12 to 14 to 16 as it falls.
    w_set(VOLLEYS, 2);
    // The cut rises by 8 and ends at 16, so the pause shrinks from 48 to no less than 32.
    w_set(PAUSE, 48 - get(horn_pause_cut()));
    w_set(SPEED, 5 + static_cast<std::int16_t>(get(horn_speed)));
    w_set(SPEED2, 2);
    w_set(INDEX, 64);
}

// Both horns' two shots at the list position.
void stage5_boss_form2_horn_fire(int d) {
    for (const bool horn_b : {false, true}) {
        const HornEntry e = horn_entry(w(VOLLEYS), w(INDEX), horn_b);
        const std::uint32_t offset = coord_pair_offset(e.along, e.across);
        const int speed = w(SPEED) + e.speed;
        shot(speed, 3, d + e.bend, offset);
        // The second shot bends the other way by about five eighths. The shifts round down, so the
        // horns are not exact mirrors: bend 12 gives d - 7, while bend -12 gives d + 8.
        shot(speed + w(SPEED2), 4, d - (e.bend >> 1) - (e.bend >> 3), offset);
    }
}

void stage5_boss_fire_form2_horn() {
    if (g_bullets_blocked != 0) return stage5_boss_fire_form2_horn_start();
    if (!delay_due()) return;
    w_set(DELAY, w(RELOAD));
    if (const std::uint16_t* target = boss_target_player(); target != nullptr)
        stage5_boss_form2_horn_fire(boss_aim_from(body_pair(), target));
    // Unlike the jet's index, this one moves even when there was no target.
    w_set(INDEX, w(INDEX) == 0 ? 64 : w(INDEX) - 16);
    if (!count_out()) return;
    switch_target();
    if (w(COUNT_RELOAD) <= 58) w_set(COUNT_RELOAD, w(COUNT_RELOAD) + 15);
    // This replaces the short reload set above, so the pause falls between volleys.
    w_set(DELAY, w(PAUSE));
    // Each volley is 2 faster than the one before, and the lead of the second shot grows by 1.
    w_set(SPEED, w(SPEED) + 2);
    w_set(SPEED2, w(SPEED2) + 1);
    w_set(COUNT, w(COUNT_RELOAD));
    if (w(VOLLEYS) != 0) {
        w_set(VOLLEYS, w(VOLLEYS) - 1);
        return;
    }
    raise_while(horn_pause_cut(), 8, 15);
    raise_while(horn_speed, 2, 10);
    attack_stop(HORNS);
}

// ---- Attack 8: form-2 stinger ----

void stage5_boss_fire_form2_stinger_start() {
    w_set(DELAY, 96);
    w_set(RELOAD, 5);
    w_set(COUNT, 79 + get(stinger_extra_steps));
    // This direction is kept signed and swings around 0, with its turning points just past 48 and
    // -48.
    w_set(DIR, static_cast<std::int8_t>(draw_masked() - 32));
    w_set(STEP, signed_step(3));
}

void stage5_boss_fire_form2_stinger() {
    if (g_bullets_blocked != 0) return stage5_boss_fire_form2_stinger_start();
    if (!delay_due()) return;
    w_set(DELAY, w(RELOAD));
    if (const std::uint16_t* target = boss_target_player(); target != nullptr) {
        const auto tip = static_cast<std::uint16_t>(entity(BODY).y - 0x2800);
        // The aimed shots are fired only when the target's y is at or beyond the stinger's tip;
        // the spray below needs just a target.
        if (target[1] >= tip) {
            const std::uint8_t d = boss_aim_from(coord_pair_add(body_pair(), STINGER), target);
            rng_next_d5();
            // The draw is copied out before firing because shot overwrites reg_d5. Halving the
            // signed byte keeps it within -64 to 63, and all three shots share it.
            const int j = static_cast<std::int8_t>(reg_d5) >> 1;
            shot(8, 19, d + j, STINGER);
            shot(12, 19, d + j - 2, STINGER);
            shot(16, 19, d + j + 2, STINGER);
        }
        const int s = w(DIR);
        // Seven pairs spread 45 either side of the sweep, each with a second shot in the opposite
        // direction. Speeds fall by 2 per pair, from 10 to -2 and from 8 to -4.
        for (int k = 0; k < 7; ++k) {
            const int e = s - 45 + 15 * k;
            const std::uint32_t offset = coord_pair_add(STINGER, offset_166(e));
            shot(10 - 2 * k, 23, e, offset, 0x02020020, 66);
            shot(8 - 2 * k, 24, e + 128, offset, 0x2C03FFE0, 46);
        }
        const auto next = static_cast<std::int8_t>(s + w(STEP));
        w_set(DIR, next);
        if ((w(STEP) > 0 && next > 48) || (w(STEP) < 0 && next < -48)) w_set(STEP, -w(STEP));
    }
    switch_target();
    if (!count_out()) return;
    // This reload runs before the raise, so it still uses the old extra steps. It also takes two
    // more random draws.
    stage5_boss_fire_form2_stinger_start();
    raise_while(stinger_extra_steps, 20, 39);
    attack_stop(STINGER_ATTACK);
}

// ---- Attack 9: form-3 fans ----

void stage5_boss_fire_form3_attack_a_start() {
    w_set(DELAY, 16);
    w_set(RELOAD, 3);
    w_set(COUNT, 69 + get(fans_extra_steps));
    w_set(SPEED, 9 + static_cast<std::int16_t>(get(fans_speed)));
    w_set(DIR, 32);
    w_set(STEP, signed_step(1));
}

void stage5_boss_fire_form3_attack_a() {
    if (!delay_due()) return;
    w_set(DELAY, w(RELOAD));
    if (const std::uint16_t* target = boss_target_player(); target != nullptr) {
        const std::uint8_t d = boss_aim_from(body_pair(), target);
        const int s = w(DIR);
        // Odd and even steps put the fan on opposite sides of the aim, so two fans cross over the
        // target as s passes through 0.
        const int base = (w(COUNT) & 1) != 0 ? d + s : d - s;
        // The sixteen shots run from -35 to +40, so the fan leans 5 to one side of its base.
        for (int k = 0; k < 16; ++k) shot(w(SPEED), 7, base - 35 + 5 * k, CORE_MUZZLE);
        const auto next = static_cast<std::int8_t>(s + w(STEP));
        // The start sets the direction to 32. With the limit at 16, the fans first close in from
        // there and then swing between 17 and -17; with 32 they keep the full width.
        const int limit = ivory_crown_active() ? 32 : 16;
        w_set(DIR, next);
        if ((w(STEP) > 0 && next > limit) || (w(STEP) < 0 && next < -limit)) w_set(STEP, -w(STEP));
    }
    switch_target();
    if (!count_out()) return;
    raise_while(fans_extra_steps, 20, 29);
    raise_while(fans_speed, 1, 1);
    attack_stop(FANS);
}

// ---- Attack 10: form-3 rings ----

namespace {
enum : std::size_t { RING_PARAMETER = INDEX };
// The bullets of the rings speed up near a player: the bullet code reads this signal.
void rings_signal() {
    std::uint8_t* const a0 = reg_a0;
    std::uint8_t* const a6 = reg_a6;
    // nearest_player_distance takes its entity from reg_a6 and leaves the distance in reg_d0.
    reg_a6 = reinterpret_cast<std::uint8_t*>(&entity(BODY));
    nearest_player_distance();
    g_enemy_signal_2 = static_cast<std::uint16_t>(reg_d0) <= 0x1FFF ? 1 : 0;
    reg_a0 = a0;
    reg_a6 = a6;
}
}  // namespace

void stage5_boss_fire_form3_attack_b_start() {
    rings_signal();
    const bool ivory = ivory_crown_active();
    w_set(DELAY, 16);
    w_set(RELOAD, ivory ? 6 : 5);
    // The extra steps can reach 150, which takes the attack from 120 steps to 270 and still fits
    // in a byte.
    w_set(COUNT, 119 + get(rings_extra_steps));
    w_set(SPEED, (ivory ? 5 : 6) + static_cast<std::int16_t>(get(rings_speed)));
    w_set(RING_PARAMETER, 3 + static_cast<std::int16_t>(get(rings_parameter)));
    w_set(DIR, draw_unsigned());
    w_set(STEP, get(rings_turn) == 0 ? -2 : 2);
}

// Twelve shots around the ring's direction.
void stage5_boss_form3_b_fire() {
    const int r = w(DIR);
    const std::uint32_t d4 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(w(RING_PARAMETER))) << 16) | 22;
    // Twelve shots 21 apart cover 231 of the 256 steps, which leaves one wider gap of 25 that
    // turns with the ring.
    for (int k = 0; k < 12; ++k) {
        const int dir = r + 21 * k;
        shot(w(SPEED), 28, dir, coord_pair_add(CORE_MUZZLE, offset_166(dir)), d4);
    }
}

void stage5_boss_fire_form3_attack_b() {
    // The signal is renewed before the delay is tested, so it follows the players on waiting calls
    // too.
    rings_signal();
    if (!delay_due()) return;
    w_set(DELAY, w(RELOAD));
    stage5_boss_form3_b_fire();
    w_set(DIR, static_cast<std::uint8_t>(w(DIR) + w(STEP)));
    if (!count_out()) return;
    // The byte flips between 0x00 and 0xFF, so the rings turn the opposite way at the next start.
    put(rings_turn, static_cast<std::uint8_t>(~get(rings_turn)));
    raise_while(rings_extra_steps, 10, 148);
    raise_while(rings_speed, 1, 1);
    raise_while(rings_parameter, 1, 2);
    attack_stop(RINGS);
}

// ---- Attack 11: form-3 waves ----

namespace {
enum : std::size_t { WAVE_START = COUNT_RELOAD, WAVE_BASE = DIR, WAVE_PAUSE = PAUSE, WAVE_PAUSE_RELOAD = STEP };
}  // namespace

void stage5_boss_fire_form3_attack_c_start() {
    w_set(DELAY, 16);
    w_set(RELOAD, 1);
    w_set(COUNT, 179);
    w_set(WAVE_START, 179);
    w_set(SPEED, 19);
    w_set(WAVE_BASE, 0);
    w_set(WAVE_PAUSE, 4);
    w_set(WAVE_PAUSE_RELOAD, 4);
}

// Two waves of nine that close in as the step counter falls.
void stage5_boss_form3_c_fire(int c) {
    static constexpr std::uint16_t type_step[9] = {0, 1, 2, 3, 2, 1, 0, 1, 2};
    const int a = w(WAVE_BASE);
    // The nearest shots stand c + 73 either side of the base. With base 128 they begin at 132 and
    // 124 when c is 179 and end at 55 and 201 when c is 0, moving one direction step per wave.
    for (int k = 0; k < 9; ++k) shot(w(SPEED) + 3 * k, 3 + type_step[k], a - c - 73 - 22 * k, CORE_MUZZLE);
    for (int k = 0; k < 9; ++k) shot(w(SPEED) + 3 * k, 3 + type_step[k], a + c + 73 + 22 * k, CORE_MUZZLE);
}

void stage5_boss_fire_form3_attack_c() {
    // A block ends this attack outright, where the form-2 attacks start over.
    if (g_bullets_blocked != 0) {
        switch_target();
        return attack_stop(WAVES);
    }
    if (!delay_due()) return;
    const int c = w(COUNT);
    bool fires = true;
    // The base is settled only on the first step. With no target then, that step is silent and the
    // later waves keep base 0.
    if (c == w(WAVE_START)) {
        fires = boss_target_player() != nullptr;
        if (fires) w_set(WAVE_BASE, 128);
    }
    if (fires) stage5_boss_form3_c_fire(c);
    w_set(WAVE_PAUSE, w(WAVE_PAUSE) - 1);
    // Every fourth step is followed by a delay of 4 instead of 1, so the waves come in groups of
    // four: gaps of 2, 2, 2 and then 5 calls.
    if (w(WAVE_PAUSE) == 0) {
        w_set(WAVE_PAUSE, w(WAVE_PAUSE_RELOAD));
        w_set(DELAY, 4);
    } else {
        w_set(DELAY, w(RELOAD));
    }
    if (!count_out()) return;
    switch_target();
    attack_stop(WAVES);
}

// ---- Attack 12: nothing starts it; it fires nothing and frees its slot at once ----

void stage5_boss_fire_form3_spiral_start() { own_slot().word = 0; }
void stage5_boss_fire_form3_spiral() { own_slot().word = 0; }

// ---- Attack 13: form-3 rage ----

namespace {
enum : std::size_t {
    R_FIRST = 0, R_FIRST_RELOAD, R_THIRD, R_THIRD_RELOAD, R_SECOND, R_SECOND_RELOAD, R_HOLD1, R_HOLD2, R_A, R_C,
    R_B, R_TURN, R_PAUSE, R_PAUSE_RELOAD
};
// A timer that acts when it has run out and is then reloaded.
bool timer_due(std::size_t timer, std::size_t reload) {
    // Unlike delay_due, this reloads itself. The timer only counts when it is called, so a volley
    // behind a hold keeps its opening wait until the hold lifts.
    if (w(timer) != 0) {
        w_set(timer, w(timer) - 1);
        return false;
    }
    w_set(timer, w(reload));
    return true;
}
// The hold opens for good once its counter reaches 0, or earlier on any call where hp is at or
// below the limit. It counts down on each call either way.
bool hold_lifts(std::size_t hold, std::int32_t above) {
    if (w(hold) == 0) return true;
    w_set(hold, w(hold) - 1);
    return hp() <= above;
}
}  // namespace

void stage5_boss_fire_form3_rage_start() {
    w_set(R_FIRST, 1);
    w_set(R_FIRST_RELOAD, 4);
    w_set(R_THIRD, 64);
    w_set(R_THIRD_RELOAD, 4);
    w_set(R_SECOND, 32);
    w_set(R_SECOND_RELOAD, 3);
    w_set(R_HOLD1, 256);
    w_set(R_HOLD2, 256);
    w_set(R_A, draw_unsigned());
    w_set(R_C, draw_unsigned());
    w_set(R_B, draw_unsigned());
    // Turn and parameter start at the settled end of the swing for way 0, so the first thing
    // rage_swing does is run down the pause.
    w_set(R_TURN, -6);
    w_set(R_PAUSE, 48);
    w_set(R_PAUSE_RELOAD, 48);
    put(rage_ticks, 8);
    put(rage_swing_way, 0);
    put(rage_parameter, 5);
}

void stage5_boss_form3_rage_first_volley() {
    for (int k = 0; k < 4; ++k) {
        const int dir = w(R_A) + 64 * k;
        shot(10, 11, dir, coord_pair_add(RAGE_MUZZLE, offset_166(dir)));
    }
    // The first volley's cross turns by -2 each time and the third's by +3, so the two rotate
    // against each other.
    w_set(R_A, static_cast<std::uint8_t>(w(R_A) - 2));
}

void stage5_boss_form3_rage_third_volley() {
    for (int k = 0; k < 4; ++k) {
        const int dir = w(R_B) + 64 * k;
        shot(5, 11, dir, coord_pair_add(RAGE_MUZZLE, step_offset(g_direction64_offsets_432, dir)));
    }
    w_set(R_B, static_cast<std::uint8_t>(w(R_B) + 3));
}

namespace {
void rage_second_volley() {
    g_enemy_signal_0 = g_enemy_signal_1 = 0;
    std::uint16_t type = 27;
    if (ivory_crown_active()) {
        const std::uint16_t index = get(rage_type_index);
        type = rotating_bullets[(index / 2) & 3];
        put(rage_type_index, static_cast<std::uint16_t>((index - 2) & 7));
    }
    // The parameter comes back as 16 bits, so a negative one stays in the lower half: -5 gives
    // 0x0101FFFB.
    const std::uint32_t d4 = 0x01010000u | get(rage_parameter);
    // Ten shots 25 apart span 225 steps and leave a wider gap of 31. That gap turns with R_TURN,
    // which the swing carries between -6 and 6.
    for (int k = 0; k < 10; ++k) {
        const int dir = w(R_C) + 25 * k;
        shot(-6, type, dir, coord_pair_add(RAGE_MUZZLE, step_offset(g_direction64_offsets_2CC, dir)), d4, 0x01010001);
    }
    w_set(R_C, static_cast<std::uint8_t>(w(R_C) + w(R_TURN)));
}
void rage_swing() {
    // With a reload of 8, the swing acts on every ninth call.
    if (get(rage_ticks) != 0) {
        put(rage_ticks, get(rage_ticks) - 1);
        return;
    }
    put(rage_ticks, 8);
    const bool back = (get(rage_swing_way) & 1) != 0;
    const int way = back ? 1 : -1;
    const auto parameter = static_cast<std::int16_t>(get(rage_parameter));
    // One change is made per tick, in a fixed order: the turn goes to its end, then the parameter
    // to the opposite end, then the pause runs out, and only then does the way flip. For way 1
    // that is the turn from -6 to 6 and the parameter from 5 to -5.
    if (w(R_TURN) != 6 * way) {
        w_set(R_TURN, w(R_TURN) + way);
    } else if (parameter != -5 * way) {
        put(rage_parameter, static_cast<std::uint16_t>(parameter - way));
    } else if (w(R_PAUSE) != 0) {
        w_set(R_PAUSE, w(R_PAUSE) - 1);
    } else {
        w_set(R_PAUSE, w(R_PAUSE_RELOAD));
        put(rage_swing_way, static_cast<std::uint8_t>(get(rage_swing_way) ^ 1));
    }
}
}  // namespace

void stage5_boss_fire_form3_rage() {
    if (timer_due(R_FIRST, R_FIRST_RELOAD)) stage5_boss_form3_rage_first_volley();
    if (hold_lifts(R_HOLD1, 0x1F7FF)) {
        if (timer_due(R_THIRD, R_THIRD_RELOAD)) stage5_boss_form3_rage_third_volley();
        // The second hold starts counting only after the first has lifted. While it stands, the
        // call ends here, so the swing also waits; before the first hold lifts, the swing does
        // run.
        if (!hold_lifts(R_HOLD2, 0x1BFFF)) return;
        if (timer_due(R_SECOND, R_SECOND_RELOAD)) rage_second_volley();
    }
    rage_swing();
}
