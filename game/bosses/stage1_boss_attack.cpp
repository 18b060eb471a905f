// The stage-1 boss's fire routines: the fifteen entries of its attack table, started by its
// modes and its body spin; each keeps its counters in its own slot, and a mode hands an attack its
// parameters in the slot's first work words before the attack's start runs.
#include <algorithm>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage1_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"

namespace stage1_boss {

namespace {

// Work words: the parameters a mode fills, then the attack's own.
constexpr std::size_t PARAM_0 = 1, PARAM_1 = 2, PARAM_2 = 3;
// Several of these words change meaning with the attack. STEP is the growth of the spread in
// ports_rage but counts volleys in main_gun, DIRECTION is a left or right flag in main_guns_burst,
// and SPREAD is the size of a burst in side_spread. Read an attack's start and its step routine
// together before reusing a word.
constexpr std::size_t COUNT = 4, RELOAD = 5, SPEED = 6, DIRECTION = 7, SHOTS = 8, SPREAD = 9, STEP = 10,
                      MUZZLE = 11;  // 11 and 12: a position pair
// PHASE and SWEEP sit in words 13 and 14, so the four turret targets are split over 12 and 15.
// Word 12 is also the x half of the muzzle pair; the two uses don't meet, because the turrets keep
// no muzzle in their slot.
constexpr std::size_t PHASE = 13, SWEEP = 14, TARGETS = 15;  // turrets: TARGETS and 12 hold the four targets

constexpr std::uint8_t TYPE_PORTS = 3, TYPE_TURRETS = 12, TYPE_BEAMS = 7, TYPE_MAIN_GUNS = 19, TYPE_FRONT = 19,
                       TYPE_RING = 11, TYPE_ROWS = 7;
// The test against this is "greater than", so a body with exactly 18635 points left already fires.
constexpr std::int32_t RAGE_HOLD_HP = 18635;
constexpr std::uint8_t SHELL_KIND = 30;

bool ivory() { return ivory_crown_active(); }
// True on every loop after the first, not just on the second.
bool second_loop() { return g_loop != 0; }

// The y half is in word 11 and becomes the high half of the pair, x in word 12 the low half.
// muzzle_set must keep the same order, or a stored position comes back with its axes swapped.
CoordPair muzzle_get(const std::uint16_t* w) { return static_cast<CoordPair>(w[MUZZLE]) << 16 | w[MUZZLE + 1]; }
void muzzle_set(std::uint16_t* w, CoordPair p) {
    w[MUZZLE] = coord_pair_y(p);
    w[MUZZLE + 1] = coord_pair_x(p);
}
// Worked out from the side's present position on each call, so an attack that calls it per shot
// follows the side, while one that stores the result fires from a fixed point.
CoordPair side_muzzle(const Side& s) { return coord_pair_sub(pair_of(s.side), s.muzzle); }

// One call of the fire family: speed (signed) and type, direction, position, offset.
void fire(Routine call, int speed, std::uint8_t type, std::uint8_t direction, CoordPair at, CoordPair offset = 0) {
    // Speed goes in the high word and type in the low word. Cutting the speed to 16 bits first
    // keeps its sign bits inside its own half: speed -7 with type 11 gives 0xFFF9000B.
    reg_d0 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16 | type;
    reg_d1 = direction;
    reg_d2 = at;
    reg_d3 = offset;
    reg_d4 = 0;
    call_kept(call);
}

// The rage attacks of the Ivory Crown edition hold their fire while the body is strong.
bool rage_held() { return ivory() && hp(HP_BODY) > RAGE_HOLD_HP; }

// ---- 0: body ports rage ----

void ports_rage_start() {
    // Only prepares the slot, unlike most starts here, which run their first step themselves.
    // COUNT at 16 holds back the first volley, and RELOAD at 1 then lets the rest follow closely.
    std::uint16_t* const w = work();
    call_kept(enemy_switch_target_player);
    const std::size_t level = level_index();
    w[COUNT] = 16;
    w[RELOAD] = 1;
    w[SPEED] = 0;
    w[SPREAD] = 8;
    // 128 is the fallback direction. It is set before the aim call because a nonzero cond_flag
    // leaves it in place, without the random turn that is added to a real aim.
    w[DIRECTION] = 128;
    call_kept(direction256_to_target_player);
    if (cond_flag == 0) {
        const auto aim = static_cast<std::uint8_t>(reg_d1);
        w[DIRECTION] = static_cast<std::uint8_t>(aim + random_byte());
    }
    w[SHOTS] = stage1_boss_rage_shots[level];
    w[STEP] = stage1_boss_rage_spread_steps[level];
}
void ports_rage() {
    std::uint16_t* const w = work();
    // The hold is tested before the countdown, so while the body is too strong the counter stands
    // still and no volley is lost; the attack carries on from the same point later.
    if (rage_held() || !countdown(w[COUNT], w[RELOAD])) return;
    const CoordPair body = pair_of(BODY);
    const auto speed = static_cast<std::int16_t>(w[SPEED]);
    const auto d = static_cast<std::uint8_t>(w[DIRECTION]), spread = static_cast<std::uint8_t>(w[SPREAD]);
    if (!ivory()) {
        fire(bullet_fire256_2way, speed, TYPE_PORTS, static_cast<std::uint8_t>(d + 2), body, pair_of(stage1_boss_port_offsets[2]));
        fire(bullet_fire256_2way, speed, TYPE_PORTS, static_cast<std::uint8_t>(d - 2), body, pair_of(stage1_boss_port_offsets[3]));
    }
    // These two ports open outwards from the aim as SPREAD grows. At level index 0, with 3 shots
    // and a step of 11, the three volleys use spreads of 8, 19 and 30 and, outside the Ivory Crown
    // edition, speeds of 0, 4 and 8.
    fire(bullet_fire256_2way, speed, TYPE_PORTS, static_cast<std::uint8_t>(d + spread), body, pair_of(stage1_boss_port_offsets[0]));
    fire(bullet_fire256_2way, speed, TYPE_PORTS, static_cast<std::uint8_t>(d - spread), body, pair_of(stage1_boss_port_offsets[1]));
    w[SPEED] = static_cast<std::uint16_t>(speed + (ivory() ? 2 : 4));
    w[SPREAD] = static_cast<std::uint16_t>(w[SPREAD] + w[STEP]);
    w[SHOTS] = static_cast<std::uint16_t>(w[SHOTS] - 1);
    if (w[SHOTS] == 0) slot_end();
}

// ---- 1: turrets scatter ----

std::uint8_t turret_get(std::size_t i) {
    // Four directions are packed in two words: turrets 0 and 2 in the high bytes, 1 and 3 in the
    // low bytes.
    const std::uint16_t v = word(TURRETS, TURRET_FRAMES + i / 2);
    return static_cast<std::uint8_t>(i % 2 == 0 ? v >> 8 : v);
}
// Replaces one byte and keeps its neighbour, so the turrets can be updated one after another in
// any order.
void turret_set(std::size_t i, std::uint8_t d) {
    std::uint16_t& v = word(TURRETS, TURRET_FRAMES + i / 2);
    v = static_cast<std::uint16_t>(i % 2 == 0 ? (v & 0x00FF) | d << 8 : (v & 0xFF00) | d);
}
// The four targets in two words (12 and 15), high byte first.
std::uint8_t target_get(const std::uint16_t* w, std::size_t i) {
    const std::uint16_t v = w[i < 2 ? 12 : TARGETS];
    return static_cast<std::uint8_t>(i % 2 == 0 ? v >> 8 : v);
}
void target_set(std::uint16_t* w, std::size_t i, std::uint8_t d) {
    std::uint16_t& v = w[i < 2 ? 12 : TARGETS];
    v = static_cast<std::uint16_t>(i % 2 == 0 ? (v & 0x00FF) | d << 8 : (v & 0xFF00) | d);
}

// Relies on the mode having filled PARAM_0 with the wait between volleys, PARAM_1 with the number
// of volleys and PARAM_2 with the base speed. The table value is added to that speed, so it lowers
// it at the first levels and raises it at the last two.
void turrets_start() {
    std::uint16_t* const w = work();
    w[SWEEP] = 0;
    w[PHASE] = 0;
    w[COUNT] = 0;
    const std::int16_t cut = ivory() ? -5 : stage1_boss_turret_speeds[level_index()];
    w[SPEED] = static_cast<std::uint16_t>(w[PARAM_2] + cut);
    for (std::size_t i = 0; i < 4; ++i) target_set(w, i, static_cast<std::uint8_t>(32 + random_byte()));
}
// Each turret swings between 16 and 48, its bit in SWEEP set while it moves down. From 47 it steps
// to 48, which sets the bit; it then falls to 16, which clears it, and rises again. The turrets
// keep separate bits because their random targets start them at different points of the swing.
void fire_turrets_sweep() {
    std::uint16_t* const w = work();
    for (std::size_t i = 0; i < 4; ++i) {
        auto d = turret_get(i);
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << i);
        if ((w[SWEEP] & bit) == 0) {
            ++d;
            if (d > 47) w[SWEEP] |= bit;
        } else {
            --d;
            if (d <= 16) w[SWEEP] &= static_cast<std::uint16_t>(~bit);
        }
        turret_set(i, d);
    }
}
// Runs in two phases: first the turrets turn to their targets without firing, then they sweep and
// fire. The slot ends after PARAM_1 volleys; that word must not start at 0, since it is lowered
// before the test and would wrap to 65535.
void turrets() {
    std::uint16_t* const w = work();
    if (w[PHASE] == 0) {
        bool all = true;
        for (std::size_t i = 0; i < 4; ++i) {
            reg_d0 = turret_get(i);
            reg_d1 = target_get(w, i);
            call_kept(direction_turn_toward);
            turret_set(i, static_cast<std::uint8_t>(reg_d0 & 63));
            // Targets are kept as whole bytes while turret directions are cut to 0 to 63, so the
            // target needs the same mask or a value such as 70 would never match. The turret is
            // moved before this test, so all four keep turning even after one has failed it.
            all = all && turret_get(i) == (target_get(w, i) & 63);
        }
        if (all) w[PHASE] = 1;
        return;
    }
    // Leaving before the sweep freezes the turrets and their countdown as well as their fire while
    // bullets are blocked.
    if (g_bullets_blocked != 0) return;
    fire_turrets_sweep();
    if (!countdown(w[COUNT], w[PARAM_0])) return;
    const CoordPair body = pair_of(BODY);
    for (std::size_t i = 0; i < 4; ++i)
        fire(bullet_fire_3way, static_cast<std::int16_t>(w[SPEED]), TYPE_TURRETS, turret_get(i), body,
             pair_of(stage1_boss_turret_offsets[i]));
    w[PARAM_1] = static_cast<std::uint16_t>(w[PARAM_1] - 1);
    if (w[PARAM_1] == 0) slot_end();
}

// ---- 3, 4: beams ----

void fire_beam_fan(const std::uint16_t* w) {
    const CoordPair muzzle = muzzle_get(w);
    const auto d = static_cast<std::uint8_t>(w[DIRECTION]);
    const auto speed = static_cast<std::int16_t>(w[PARAM_2]);
    // Later loops fire seven bullets, from 30 below the aim to 30 above in steps of 10; the first
    // loop fires three, 20 apart.
    if (second_loop()) {
        for (int k = -30; k <= 30; k += 10) fire(bullet_fire256_fast, speed, TYPE_BEAMS, static_cast<std::uint8_t>(d + k), muzzle);
    } else {
        for (int k : {-20, 0, 20}) fire(bullet_fire256_fast, speed, TYPE_BEAMS, static_cast<std::uint8_t>(d + k), muzzle);
    }
}
template <bool Left>
void beam() {
    const Side& s = Left ? left_side : right_side;
    std::uint16_t* const w = work();
    if (destroyed(s.side)) return slot_end();
    if (!countdown(w[COUNT], w[RELOAD])) return;
    // Only the fan depends on blocked bullets and on PARAM_1. The speed still rises by 4 and
    // PARAM_0 still falls, so a silent beam lasts as long as a firing one and resumes at the speed
    // it would have reached.
    if (g_bullets_blocked == 0 && w[PARAM_1] != 0) fire_beam_fan(w);
    w[PARAM_2] = static_cast<std::uint16_t>(w[PARAM_2] + 4);
    w[PARAM_0] = static_cast<std::uint16_t>(w[PARAM_0] - 1);
    if (w[PARAM_0] == 0) slot_end();
}
template <bool Left>
void beam_start() {
    const Side& s = Left ? left_side : right_side;
    std::uint16_t* const w = work();
    call_kept(enemy_switch_target_player);
    w[RELOAD] = 4;
    w[COUNT] = 0;
    w[DIRECTION] = 128;
    call_kept(rng_next_bit);
    // Position and direction are fixed here for the whole beam, and fire_beam_fan reads both from
    // the slot, so the shots stay on one line even if the side moves or the player does.
    muzzle_set(w, side_muzzle(s));
    reg_set_w(reg_d0, coord_pair_y(muzzle_get(w)));
    reg_set_w(reg_d1, coord_pair_x(muzzle_get(w)));
    call_kept(aim256_at_player);
    if (cond_flag == 0) {
        w[DIRECTION] = static_cast<std::uint8_t>(reg_d1);
        // With PARAM_1 at 2 and a valid aim, the first fan is left to the next call of the step
        // routine. Without a valid aim the beam begins at once in direction 128.
        if (w[PARAM_1] == 2) return;
    }
    // A side already destroyed isn't ended here; the slot stays until beam runs and ends it.
    if (!destroyed(s.side)) beam<Left>();
}

// ---- 5, 6: main guns ----

template <bool Left>
void main_gun() {
    // This attack doesn't end its own slot. When the side is destroyed it just returns, so
    // whatever started it has to stop it.
    const Side& s = Left ? left_side : right_side;
    std::uint16_t* const w = work();
    if (destroyed(s.side)) return;
    const CoordPair muzzle = side_muzzle(s);
    if (!countdown(w[COUNT], w[RELOAD])) return;
    // Every fifth volley shortens the wait by one, never below 3. STEP runs 4, 3, 2, 1, 0 over
    // four volleys and the fifth resets it. From a RELOAD of 6 the wait becomes 5, 4 and 3 after
    // volleys 5, 10 and 15.
    if (w[STEP] == 0) {
        w[STEP] = 4;
        w[RELOAD] = static_cast<std::uint16_t>(std::max(w[RELOAD] - 1, 3));
    } else {
        w[STEP] = static_cast<std::uint16_t>(w[STEP] - 1);
    }
    const auto d = static_cast<std::uint8_t>(w[DIRECTION]);
    const auto speed = static_cast<std::int16_t>(w[SPEED]);
    fire(bullet_fire256_2way, speed, TYPE_MAIN_GUNS, d, muzzle);
    fire(bullet_fire256_2way, speed, TYPE_MAIN_GUNS, static_cast<std::uint8_t>(d + 128), muzzle);
    if (second_loop()) {
        fire(bullet_fire256_fixed, speed, TYPE_MAIN_GUNS, static_cast<std::uint8_t>(d + 192), muzzle);
        fire(bullet_fire256_fixed, speed, TYPE_MAIN_GUNS, static_cast<std::uint8_t>(d + 64), muzzle);
    }
    // Left and right turn opposite ways. Both 11 and 15 are odd, so the direction byte passes
    // through all 256 values before it repeats.
    const int turn = ivory() ? 15 : 11;
    w[DIRECTION] = static_cast<std::uint8_t>(d + (Left ? -turn : turn));
}
template <bool Left>
void main_gun_start() {
    std::uint16_t* const w = work();
    // The right gun starts 24 counts after the left, which keeps the two streams out of step.
    w[COUNT] = Left ? 32 : 56;
    w[DIRECTION] = static_cast<std::uint8_t>((Left ? 192 : 64) + 4 * random_byte());
    if (second_loop()) {
        w[RELOAD] = ivory() ? 5 : 3;
        w[SPEED] = static_cast<std::uint16_t>(ivory() ? -7 : -5);
    } else {
        w[RELOAD] = ivory() ? 8 : 6;
        w[SPEED] = static_cast<std::uint16_t>(-6);
    }
    w[STEP] = 4;
    main_gun<Left>();
}

// ---- 8: main guns burst (shells) ----

void shell_request(CoordPair at, std::uint16_t motion, std::uint16_t adjustment) {
    // spawn_request_add leaves the new request in reg_a0, so the pointer is taken before any other
    // call can change that register.
    reg_set_w(reg_d0, SHELL_KIND);
    call_kept(spawn_request_add);
    std::uint8_t* const r = reg_a0;
    arcade_word_write(r, 22, coord_pair_y(at));
    arcade_word_write(r, 24, coord_pair_x(at));
    arcade_word_write(r, 26, motion);
    arcade_word_write(r, 28, adjustment);
}
// DIRECTION flips between 1 for left and 0 for right after each shot. With SHOTS at 2 each side
// gets one turn, and a destroyed side's turn is used up without a shell. SPEED rises by one
// between the turns.
void main_guns_burst() {
    std::uint16_t* const w = work();
    if (!countdown(w[COUNT], w[RELOAD])) return;
    const bool left = w[DIRECTION] != 0;
    const Side& s = left ? left_side : right_side;
    if (!destroyed(s.side)) {
        shell_request(side_muzzle(s), ivory() ? arcade_byte_pair(32, 28) : arcade_byte_pair(32, 32), w[SPEED]);
        // The extra shell's first motion byte is 24 on the left and 40 on the right, 8 to either
        // side of the 32 used by the main shell, so the two sides mirror each other.
        if (second_loop()) shell_request(side_muzzle(s), left ? arcade_byte_pair(24, 26) : arcade_byte_pair(40, 26), w[SPEED]);
    }
    w[SPEED] = static_cast<std::uint16_t>(w[SPEED] + 1);
    w[DIRECTION] ^= 1;
    w[SHOTS] = static_cast<std::uint16_t>(w[SHOTS] - 1);
    if (w[SHOTS] == 0) slot_end();
}
void main_guns_burst_start() {
    std::uint16_t* const w = work();
    w[SPEED] = static_cast<std::uint16_t>(ivory() ? -3 : stage1_boss_shell_burst_speed_levels[level_index()]);
    w[RELOAD] = 24;
    w[COUNT] = 0;
    w[SHOTS] = 2;
    call_kept(rng_next_unsigned);
    w[DIRECTION] = static_cast<std::uint16_t>(reg_d0 & 1);
    main_guns_burst();
}

// ---- 11, 12: front guns ----

void front_guns_rage() {
    std::uint16_t* const w = work();
    if (rage_held() || !countdown(w[COUNT], w[RELOAD])) return;
    const CoordPair body = pair_of(BODY);
    // The four offsets form two columns, 1024 to either side of the body and two bullets deep, all
    // fired in direction 128 without aiming.
    for (const std::size_t gun : {1, 3, 0, 2})
        fire(bullet_fire256_fixed, 8, TYPE_FRONT, 128, body, pair_of(stage1_boss_front_gun_offsets[gun]));
    w[SHOTS] = static_cast<std::uint16_t>(w[SHOTS] - 1);
    if (w[SHOTS] == 0) slot_end();
}
void front_guns_rage_start() {
    std::uint16_t* const w = work();
    w[RELOAD] = 8;
    w[COUNT] = 0;
    w[SHOTS] = stage1_boss_front_gun_shots[level_index()];
    front_guns_rage();
}

void front_guns_spread() {
    std::uint16_t* const w = work();
    if (rage_held() || !countdown(w[COUNT], w[RELOAD])) return;
    const CoordPair body = pair_of(BODY);
    // Two fans of five directions, one per gun. Normally both cover 104 to 152 in steps of 12. In
    // the Ivory Crown edition the first covers 96 to 168 and the second 88 to 160, in steps of 18,
    // so their bullets interleave instead of running parallel.
    const int d = ivory() ? 132 : 128, e = ivory() ? 124 : 128, s = ivory() ? 18 : 12;
    for (const int k : {0, 1, 2, -1, -2})
        fire(bullet_fire256_2way, 0, TYPE_FRONT, static_cast<std::uint8_t>(d + k * s), body,
             pair_of(stage1_boss_front_gun_offsets[0]));
    for (const int k : {0, 1, 2, -1, -2})
        fire(bullet_fire256_2way, 0, TYPE_FRONT, static_cast<std::uint8_t>(e + k * s), body,
             pair_of(stage1_boss_front_gun_offsets[1]));
    w[SHOTS] = static_cast<std::uint16_t>(w[SHOTS] - 1);
    if (w[SHOTS] == 0) slot_end();
}
void front_guns_spread_start() {
    std::uint16_t* const w = work();
    w[RELOAD] = stage1_boss_front_spread_waits[level_index()];
    w[COUNT] = 0;
    w[SHOTS] = 2;
    front_guns_spread();
}

// ---- 13: gatling burst ----

void gatling_c_start() {
    std::uint16_t* const w = work();
    // Fallback when there is no valid aim: the gun's own position turned into a 256-step
    // direction. GUN 0 gives 128 and GUN 3 gives 140; GUN -2, held as 0xFFFE, gives 120 once the
    // sum is cut to a byte.
    w[DIRECTION] = static_cast<std::uint8_t>(4 * word(GATLING, GUN) - 128);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(entity(GATLING).y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(entity(GATLING).x));
    call_kept(aim256_at_player);
    if (cond_flag == 0) w[DIRECTION] = static_cast<std::uint8_t>(reg_d1);
    // The switch comes after the aim, so this burst goes at the current target and the next aim
    // uses the new one.
    call_kept(enemy_switch_target_player);
}
void gatling_c() {
    std::uint16_t* const w = work();
    if (g_bullets_blocked != 0) return slot_end();
    // GUN is read as signed and shifted by 7, so -7 to 7 become rows 0 to 14 and the centre is row
    // 7. The clamp keeps a value beyond that range inside the muzzle table.
    const int row = std::clamp(static_cast<std::int16_t>(word(GATLING, GUN)) + 7, 0, static_cast<int>(GATLING_ROWS) - 1);
    const CoordPair muzzle =
        coord_pair_add(pair_of(GATLING), pair_of(stage1_boss_gatling_muzzles[static_cast<std::size_t>(row)]));
    call_kept(rng_next_unsigned);
    auto r = static_cast<std::uint8_t>(reg_d0);
    // Sixteen pairs, 16 apart and each pair 4 wide, make a ring of 32 bullets turned by one random
    // byte.
    for (int step = 0; step < 16; ++step) {
        for (const std::uint8_t d : {r, static_cast<std::uint8_t>(r + 4)}) {
            // Rounds the direction to the nearest of 64 offsets: 5 gives entry 1 and 6 gives entry
            // 2. From 254 on, the mask drops the carry and the index returns to 0.
            const CoordOffset& o = g_direction64_offsets_432[((d + 2) & 0xFC) / 4];
            fire(bullet_fire256, -7, TYPE_RING, d, muzzle, pair_of(o));
        }
        r = static_cast<std::uint8_t>(r + 16);
    }
    const auto d = static_cast<std::uint8_t>(w[DIRECTION]);
    int base = static_cast<std::int16_t>(w[PARAM_0]);
    const Routine call = ivory() ? bullet_fire256_fast : bullet_fire256_fixed;
    // Moves the muzzle by a random -4096 to 4095 along x only, drawn afresh for each bullet. It
    // runs as an argument of fire, before fire loads its registers, so its use of reg_d0 can't
    // spoil the call.
    const auto jittered = [&] {
        call_kept(rng_next_word);
        const auto jitter = static_cast<std::int16_t>(static_cast<std::int16_t>(reg_w(reg_d0)) >> 3);
        return coord_pair_make(coord_pair_y(muzzle), static_cast<ArcadeCoord>(coord_pair_x(muzzle) + jitter));
    };
    // All rows leave in this one call and are drawn apart by speed. With PARAM_0 at 0, the first
    // row outside the Ivory Crown edition has speeds -20, -19 and -20, the next -18, -17 and -18.
    for (std::uint16_t row_index = 0; row_index < w[PARAM_1]; ++row_index) {
        fire(call, base - 20, TYPE_ROWS, d, jittered());
        base += ivory() ? 1 : 2;
        fire(call, base - 21, TYPE_ROWS, static_cast<std::uint8_t>(d + 3), jittered());
        fire(call, base - 22, TYPE_ROWS, static_cast<std::uint8_t>(d - 3), jittered());
    }
    slot_end();
}

// ---- 14: side spread ----

void fire_gatling_fan(CoordPair muzzle, std::uint8_t aim) {
    if (!second_loop()) {
        for (const int k : {-2, 0, 2}) fire(bullet_fire256_fixed, -2, 4, static_cast<std::uint8_t>(aim + k), muzzle);
        return;
    }
    const int first = ivory() ? -9 : -12, step = ivory() ? 3 : 4;
    const std::uint8_t type = ivory() ? 4 : 3;
    for (int i = 0; i < 7; ++i) fire(bullet_fire256_fixed, 0, type, static_cast<std::uint8_t>(aim + first + i * step), muzzle);
}
void side_spread() {
    std::uint16_t* const w = work();
    // SHOTS at 0 means the pause between bursts, counted in PARAM_0 while COUNT stands still. The
    // pauses run 144, 76, 72 and so on down to 16. PARAM_0 is written again after PARAM_1 is
    // lowered, so the shorter pause applies at once.
    if (w[SHOTS] == 0) {
        if (!countdown(w[PARAM_0], w[PARAM_1])) return;
        if (w[PARAM_1] > 16) w[PARAM_1] = static_cast<std::uint16_t>(w[PARAM_1] - 4);
        w[PARAM_0] = w[PARAM_1];
        w[SHOTS] = w[SPREAD];
    }
    if (!countdown(w[COUNT], w[RELOAD])) return;
    call_kept(enemy_switch_target_player);
    for (const Side* s : {&right_side, &left_side}) {
        if (destroyed(s->side)) continue;
        // The aim point: (long - 2368, short + 320; the left side short - 320) from the side's
        // pair as one long, which is the side's muzzle.
        const CoordPair at = pair_of(s->side);
        const CoordPair from = s == &left_side ? coord_pair_sub(at, coord_pair_offset(2368, 320))
                                               : coord_pair_add(at, coord_pair_offset(-2368, 320));
        reg_set_w(reg_d0, coord_pair_y(from));
        reg_set_w(reg_d1, coord_pair_x(from));
        call_kept(aim256_at_player);
        if (cond_flag == 0) fire_gatling_fan(side_muzzle(*s), static_cast<std::uint8_t>(reg_d1));
    }
    w[SHOTS] = static_cast<std::uint16_t>(w[SHOTS] - 1);
}
// Overwrites PARAM_0 and PARAM_1, so anything a mode put there has no effect. SHOTS starts at 1,
// which puts the first volley before the first pause.
void side_spread_start() {
    std::uint16_t* const w = work();
    w[PARAM_1] = 80;
    w[PARAM_0] = 144;
    w[SPREAD] = 1;
    w[SHOTS] = 1;
    w[RELOAD] = 12;
    w[COUNT] = 0;
    side_spread();
}

// Attacks that no mode of this boss starts: they end on their first call.
void fire_clear() { slot_end(); }

// Two entries per attack, start then step: attack n is at 2n and 2n + 1, so the gatling burst,
// attack 13, is at 26 and 27. Unused attacks need both fillers, or every later pair would shift.
constexpr std::array<Routine, 30> fire_routines{
    ports_rage_start,      ports_rage,           turrets_start,       turrets,
    fire_clear,            fire_clear,           beam_start<false>,   beam<false>,
    beam_start<true>,      beam<true>,           main_gun_start<false>, main_gun<false>,
    main_gun_start<true>,  main_gun<true>,       fire_clear,          fire_clear,
    main_guns_burst_start, main_guns_burst,      fire_clear,          fire_clear,
    fire_clear,            fire_clear,           front_guns_rage_start, front_guns_rage,
    front_guns_spread_start, front_guns_spread,  gatling_c_start,     gatling_c,
    side_spread_start,     side_spread};

}  // namespace

}  // namespace stage1_boss

const BossRoutineTables stage1_boss_fire_routines{stage1_boss::fire_routines};
