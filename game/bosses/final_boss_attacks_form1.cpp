// The final boss's first-form attacks (attack table entries 0 to 4: aimed arm guns, mouth, fixed
// arm guns, horns, rage) in their two versions: the first-loop set and the second-loop set, which
// differ in their parameters, in the fire entries they use and in the second-loop set's restart
// while bullets are blocked.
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
#include "game/play/rank.hpp"
#include "game/play/slowdown.hpp"

using namespace stage5_boss;

// Runs five attacks as countdown machines kept in the slot's numbered work words. A start function
// loads the words; the run function, called repeatedly, counts a delay down, fires one step
// through shot(), reloads the delay and moves on to the next step, volley or cycle. Four attacks
// finish with attack_stop after raising escalation values kept on the boss's entities, which their
// next start reads, so repeats grow harder; the rage escalates inside its own words and has no
// ending here. Start must come before run, because the same word numbers mean different things in
// different attacks.
const std::array<std::array<std::int16_t, 2>, 6> stage5_boss_arm_gun_offsets{{
    {0x14C0, -0x0E80}, {-0x0500, -0x11C0}, {-0x1780, -0x1140}, {0x0740, 0x1040}, {-0x0880, 0x14C0}, {-0x1AC0, 0x1040},
}};

// Entry 0 points along positive long and entry 16 along positive short, so one entry spans four of
// the 256 firing directions. The values are not an exact circle; index the table only with a
// direction masked to 0-63, as gun_direction returns it.
const std::array<std::array<std::int16_t, 2>, 64> stage5_boss_arm_gun_muzzle_offsets{{
    {0x0E00, 0x0000},   {0x0E00, 0x0100},   {0x0D40, 0x0200},   {0x0D00, 0x0300},   {0x0C40, 0x03C0},
    {0x0BC0, 0x04C0},   {0x0A80, 0x0580},   {0x0A00, 0x0640},   {0x0900, 0x0700},   {0x0800, 0x0780},
    {0x0700, 0x07C0},   {0x05C0, 0x0800},   {0x04C0, 0x0840},   {0x03C0, 0x0880},   {0x02C0, 0x08C0},
    {0x0180, 0x08C0},   {0x0080, 0x08C0},   {-0x00C0, 0x08C0},  {-0x01C0, 0x08C0},  {-0x0280, 0x0880},
    {-0x0400, 0x0880},  {-0x04C0, 0x0800},  {-0x05C0, 0x0780},  {-0x06C0, 0x0740},  {-0x0800, 0x06C0},
    {-0x0900, 0x0640},  {-0x0980, 0x0580},  {-0x0A40, 0x04C0},  {-0x0AC0, 0x03C0},  {-0x0B80, 0x0300},
    {-0x0C00, 0x0200},  {-0x0C00, 0x0100},  {-0x0C40, 0x0000},  {-0x0C00, -0x0100}, {-0x0C00, -0x01C0},
    {-0x0BC0, -0x0280}, {-0x0B80, -0x0340}, {-0x0B00, -0x0400}, {-0x0A80, -0x04C0}, {-0x09C0, -0x0580},
    {-0x0900, -0x0640}, {-0x0840, -0x06C0}, {-0x0740, -0x0780}, {-0x0640, -0x0800}, {-0x0500, -0x0840},
    {-0x0380, -0x0880}, {-0x0280, -0x0900}, {-0x0100, -0x0900}, {0x0080, -0x0940},  {0x0200, -0x0900},
    {0x0380, -0x08C0},  {0x0500, -0x08C0},  {0x0600, -0x0840},  {0x0780, -0x0800},  {0x0880, -0x0780},
    {0x0980, -0x0700},  {0x0A40, -0x0640},  {0x0B00, -0x0580},  {0x0B80, -0x04C0},  {0x0C00, -0x0400},
    {0x0C80, -0x0340},  {0x0D00, -0x0280},  {0x0D40, -0x01C0},  {0x0D80, -0x0100},
}};

namespace {

// Work words are read back as signed, so speeds and steps such as -7 survive the unsigned storage;
// the index counts words and is doubled into a byte offset.
std::int16_t w(std::size_t i) { return static_cast<std::int16_t>(work(2 * i)); }
// Takes an int and keeps the low 16 bits, so callers can pass sums without casting.
void w_set(std::size_t i, int v) { work_set(2 * i, static_cast<std::uint16_t>(v)); }

// An escalation word or byte of entity 9 or 14, raised by `step` while at most `ceiling`.
std::uint16_t esc_word(std::size_t e, std::size_t word) { return word_of(e, 2 * word); }
// The high byte of a word sits at the odd offset, so one escalation word can hold two independent
// byte counters.
std::uint8_t esc_high(std::size_t e, std::size_t word) { return byte_of(e, 2 * word + 1); }
std::uint8_t esc_low(std::size_t e, std::size_t word) { return byte_of(e, 2 * word); }
// The ceiling is tested before the step is added, so the final value can exceed it: step 2 with
// ceiling 7 runs 0, 2, 4, 6, 8 and then stays at 8.
void raise_word(std::size_t e, std::size_t word, int step, int ceiling) {
    if (esc_word(e, word) <= ceiling) word_set(e, 2 * word, static_cast<std::uint16_t>(esc_word(e, word) + step));
}
// Works on one byte, so a raise does not carry into the other half of the word.
void raise_byte(std::size_t e, std::size_t offset, int step, int ceiling) {
    if (byte_of(e, offset) <= ceiling) byte_set(e, offset, static_cast<std::uint8_t>(byte_of(e, offset) + step));
}
void raise_high(std::size_t e, std::size_t word, int step, int ceiling) { raise_byte(e, 2 * word + 1, step, ceiling); }
void raise_low(std::size_t e, std::size_t word, int step, int ceiling) { raise_byte(e, 2 * word, step, ceiling); }

// Expects the attack's table number. The attacks call it last, once their escalations are raised
// and any held guns released.
void attack_stop(std::uint16_t index) {
    kept([&] {
        reg_set_w(reg_d0, index);
        boss_attack_stop();
    });
}

// One shot from the body through `entry`; the fire entry adds the offset pair to the body's
// position each half by itself.
void shot(Routine entry, int speed, std::uint16_t type, int direction, std::uint32_t offset) {
    // Both pointers are saved around the call because the run functions go on using the slot and
    // the body after each shot.
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a6 = reg_a6;
    // Speed goes in the high half and type in the low half; the cast to 16 bits keeps a negative
    // speed from spilling over, so speed -9 with type 5 packs as 0xFFF70005.
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    // The direction wraps to a byte here, so callers may pass sums below 0 or above 255.
    reg_d1 = static_cast<std::uint8_t>(direction);
    reg_d2 = body_pair();
    reg_d3 = offset;
    reg_d4 = 0;
    entry();
    reg_a4 = a4;
    reg_a6 = a6;
}
std::uint32_t offset_166(int direction) {
    // Rounds a 256-step direction to the nearest of 64 table entries: 0x5E becomes 0x60 and picks
    // entry 24. For 254 and 255 the sum passes 255 and the mask brings it back to entry 0.
    const CoordOffset& o = stage1_midboss_direction64_offsets_166[((static_cast<std::uint8_t>(direction) + 2) & 0xFC) / 4];
    return coord_pair_offset(o.y, o.x);
}

constexpr std::uint16_t HORNS = 3, RAGE = 4;

// ---- Arm guns ----

constexpr std::uint16_t ARM_GUNS_AIMED = 0, MOUTH = 1, ARM_GUNS_FIXED = 2;
constexpr std::uint32_t MOUTH_MUZZLE = coord_pair_offset(-0x0F40, 0);

// The hold word of every arm gun: while set the tracking animation leaves the guns alone.
void guns_hold(bool on) {
    // An attack that sets the hold has to clear it before it stops, or the guns would stay frozen
    // afterwards.
    for (std::size_t gun = GUN_FIRST; gun <= GUN_LAST; ++gun) word_set(gun, LAST_WORD, on ? 1 : 0);
}
// The mask keeps the value inside the 64-entry muzzle table whatever else the byte holds.
std::uint8_t gun_direction(std::size_t gun) { return byte_of(gun, ENTITY_DIRECTION) & 63; }
// The offset of a gun's muzzle from the body: the gun's place plus the muzzle of its direction,
// one long added to the other (a short half that wraps carries into the long half).
std::uint32_t gun_muzzle(std::size_t gun) {
    // Example: gun 4 at direction 48 adds (0x0740, 0x1040) and (0x0080, -0x0940). The short halves
    // give 0x0700 with a carry, so the long half ends at 0x07C1 instead of 0x07C0.
    const auto& g = stage5_boss_arm_gun_offsets[gun - GUN_FIRST];
    const auto& m = stage5_boss_arm_gun_muzzle_offsets[gun_direction(gun)];
    return coord_pair_add(coord_pair_offset(g[0], g[1]), coord_pair_offset(m[0], m[1]));
}
// Six scatter bytes (-7 to 7), gun 1 first, from the work byte at `at` on.
void scatter_draw(std::size_t at) {
    // Uses six random draws per call, one per gun, and keeps the low byte of each.
    for (std::size_t i = 0; i < 6; ++i) {
        rng_next();
        work_byte_set(at + i, static_cast<std::uint8_t>(reg_d0));
    }
}
// Read back as a signed byte, so the guns can stray to either side of their direction.
int scatter(std::size_t at, std::size_t gun) { return static_cast<std::int8_t>(work_byte(at + gun - GUN_FIRST)); }
// Halves a scatter value with an arithmetic shift, which rounds downwards: -7 to 7 becomes -4 to
// 3.
std::int8_t jitter() {
    rng_next();
    return static_cast<std::int8_t>(static_cast<std::int8_t>(reg_d0) >> 1);
}

// ---- Attack 0: aimed arm guns ----

enum : std::size_t { A_DELAY = 0, A_RELOAD, A_VOLLEYS, A_CYCLES, A_PAUSE, A_SPEED, A_FAN_SPEED };
// The scatter bytes start right after the seven words above, so adding a word to the enum means
// moving this offset too.
constexpr std::size_t A_SCATTER = 2 * 7;

// One fan: its middle direction, its shot type, a speed to which the escalated fan speed is added,
// and its centre's offset from the body.
struct FanRow {
    std::int16_t speed;
    std::uint16_t type;
    std::uint8_t direction;
    std::int16_t along, across;
};
// The last three rows mirror the first three across the body: across changes sign and the
// directions lie equally far from 0x80, as 0x5C and 0xA4 do at 36 steps either side.
constexpr std::array<FanRow, 6> ARM_GUNS_AIMED_LOOP1_ROWS{{
    {-9, 5, 0x5C, 0x0DC0, -0x12C0}, {-10, 4, 0x6E, 0x0940, -0x0D00}, {-11, 5, 0x80, 0x06C0, -0x06C0},
    {-9, 5, 0xA4, 0x0DC0, 0x12C0},  {-10, 4, 0x92, 0x0940, 0x0D00},  {-11, 5, 0x80, 0x06C0, 0x06C0},
}};
constexpr std::array<FanRow, 6> ARM_GUNS_AIMED_ROWS{{
    {2, 4, 0x78, 0x0DC0, -0x12C0}, {-5, 4, 0x7C, 0x0940, -0x0D00}, {-12, 4, 0x80, 0x06C0, -0x06C0},
    {2, 4, 0x88, 0x0DC0, 0x12C0},  {-5, 4, 0x84, 0x0940, 0x0D00},  {-12, 4, 0x80, 0x06C0, 0x06C0},
}};

// The count is tested after firing, so 2 gives three volleys and 3 gives four, the big fan coming
// in the same call as the last one.
int aimed_volleys(bool second_loop) { return second_loop ? 3 : 2; }

void arm_guns_aimed_start(bool second_loop) {
    w_set(A_DELAY, 32);
    // The escalation byte shortens the gap between volleys. Counting from 0 it stops at 3 in the
    // second-loop set and 2 in the first-loop set, so the reload does not fall below 2 in either.
    w_set(A_RELOAD, (second_loop ? 5 : 4) - esc_high(ATTACK_A, 4));
    w_set(A_VOLLEYS, aimed_volleys(second_loop));
    w_set(A_CYCLES, (second_loop ? 4 : 6) + esc_high(ATTACK_A, 3));
    // Rest after each big fan: 64 calls at first, down to 32 once the low byte has climbed to 32.
    w_set(A_PAUSE, 64 - esc_low(ATTACK_A, 4));
    w_set(A_SPEED, (second_loop ? -7 : -5) + static_cast<std::int16_t>(esc_word(ATTACK_A, 5)));
    w_set(A_FAN_SPEED, static_cast<std::int16_t>(esc_word(ATTACK_A, 12)));
    scatter_draw(A_SCATTER);
}

void arm_guns_aimed_run(bool second_loop) {
    // Reloading the start values on every blocked call also reloads the delay, so the attack
    // begins again from its first volley, 32 idle calls after bullets are allowed.
    if (second_loop && g_bullets_blocked != 0) return arm_guns_aimed_start(true);
    if (w(A_DELAY) != 0) {
        w_set(A_DELAY, w(A_DELAY) - 1);
        return;
    }
    w_set(A_DELAY, w(A_RELOAD));
    // Set at each volley so the guns keep their direction through the volleys and the fan; the
    // release after the fan lets them track again during the pause.
    guns_hold(true);
    const Routine entry = second_loop ? bullet_fire256_fixed : bullet_fire256;
    for (std::size_t gun = GUN_FIRST; gun <= GUN_LAST; ++gun) {
        // Gun directions have 64 steps and shots 256, hence the factor 4; the gun's scatter stays
        // the same until the fan redraws it.
        const int d = gun_direction(gun) * 4 + scatter(A_SCATTER, gun);
        const std::uint32_t muzzle = gun_muzzle(gun);
        const auto fire = [&](int direction) { shot(entry, w(A_SPEED), 7, direction, muzzle); };
        // Guns pair up by their place on each side: the first of a side fires three ways, the
        // second one shot or a split pair, the third one shot. A volley is 10 shots in the
        // first-loop set and 12 in the second-loop set.
        switch (gun - GUN_FIRST) {
            case 0:
            case 3:
                fire(d);
                fire(d + 24);
                fire(d - 24);
                break;
            case 1:
            case 4:
                if (second_loop) {
                    fire(d + 12);
                    fire(d - 12);
                } else {
                    fire(d);
                }
                break;
            default: fire(d); break;
        }
    }
    if (w(A_VOLLEYS) != 0) {
        w_set(A_VOLLEYS, w(A_VOLLEYS) - 1);
        return;
    }
    // The big fan: six fans from the arms and the chest.
    const int half = second_loop ? 4 : 3;
    for (const FanRow& row : second_loop ? ARM_GUNS_AIMED_ROWS : ARM_GUNS_AIMED_LOOP1_ROWS) {
        for (int k = -half; k <= half; ++k) {
            const int direction = row.direction + 8 * k;
            // The start point is the fan's centre moved by the table offset for that shot's own
            // direction.
            shot(entry, row.speed + w(A_FAN_SPEED), row.type, direction,
                 coord_pair_add(coord_pair_offset(row.along, row.across), offset_166(direction)));
        }
    }
    w_set(A_VOLLEYS, aimed_volleys(second_loop));
    scatter_draw(A_SCATTER);
    // The gun shots speed up by one per cycle until they reach 16; the fan speed is fixed for the
    // whole attack.
    if (w(A_SPEED) <= 15) w_set(A_SPEED, w(A_SPEED) + 1);
    // Overwrites the short reload set at the top of this call, so the pause applies only after a
    // fan.
    w_set(A_DELAY, w(A_PAUSE));
    guns_hold(false);
    if (!second_loop) enemy_switch_target_player();
    if (w(A_CYCLES) != 0) {
        w_set(A_CYCLES, w(A_CYCLES) - 1);
        return;
    }
    // These take effect at the next start. Counting from 0, extra cycles stop at 6, the pause cut
    // at 32 and the gun speed bonus at 16.
    raise_high(ATTACK_A, 3, 2, 5);
    raise_low(ATTACK_A, 4, 8, 31);
    raise_high(ATTACK_A, 4, 1, second_loop ? 2 : 1);
    raise_word(ATTACK_A, 5, 1, 15);
    if (second_loop) {
        raise_word(ATTACK_A, 12, 1, 3);
    } else {
        raise_word(ATTACK_A, 12, 2, 7);
    }
    attack_stop(ARM_GUNS_AIMED);
}

// ---- Attack 1: mouth ----

enum : std::size_t {
    M_DELAY = 0, M_RELOAD, M_COUNT, M_AIM_SPEED, M_SPEED_B, M_SPEED_C, M_SPEED_D, M_SWEEP_1, M_SWEEP_2, M_STEP_1,
    M_STEP_2, M_DIRECTION, M_FIRST
};
constexpr std::uint32_t SWEEP_1_MUZZLE = coord_pair_offset(-0x0D40, -0x0400),
                        SWEEP_2_MUZZLE = coord_pair_offset(-0x0D40, 0x0400);

void mouth_start(bool second_loop) {
    w_set(M_DELAY, second_loop ? 32 : 112);
    int reload = 3;
    // Integer division makes this move in steps of four: a value of 3 leaves the reload at 7 and
    // 16 brings it down to 3.
    if (!second_loop && ivory_crown_active()) reload = 7 - g_rank_1_16 / 4;
    w_set(M_RELOAD, reload);
    // Steps run from this count down to 0 inclusive, so 140 at first. The bonus byte grows by 20
    // up to 60, giving at most 200.
    w_set(M_COUNT, 139 + esc_high(ATTACK_A, 6));
    w_set(M_AIM_SPEED, (second_loop ? -7 : -6) + static_cast<std::int16_t>(esc_word(ATTACK_A, 7)));
    const auto sweep = static_cast<std::int16_t>(esc_word(ATTACK_A, 8));
    w_set(M_SPEED_B, (second_loop ? 2 : -1) + sweep);
    w_set(M_SPEED_C, (second_loop ? -3 : -2) + sweep);
    w_set(M_SPEED_D, (second_loop ? -11 : -7) + sweep);
    int step_1 = second_loop ? 5 : 6, step_2 = -step_1;
    rng_next_unsigned();
    // Half of the starts swap the two turning senses and add 0 to 3 to each step. With base 5 the
    // steps become -5 to -2 and 5 to 8, so the sweeps then need not mirror each other.
    if ((reg_d0 & 0x80) != 0) {
        step_1 = -step_1;
        step_2 = -step_2;
        rng_next_0_to_3();
        step_1 += static_cast<int>(reg_d0 & 3);
        rng_next_0_to_3();
        step_2 += static_cast<int>(reg_d0 & 3);
    }
    w_set(M_STEP_1, step_1);
    w_set(M_STEP_2, step_2);
    w_set(M_FIRST, 1);
    // The guns are held from the start, through the opening delay, until the last step.
    guns_hold(true);
}

// One sweep's shots at direction s; the fourth on odd step counters.
void mouth_sweep(bool second_loop, int s, std::uint32_t muzzle, bool odd) {
    // The shots leave at s, an eighth turn on, directly opposite, and on odd steps an eighth turn
    // past opposite, so one sweep covers two sides of the boss at once.
    const Routine single = second_loop ? bullet_fire256_fixed : bullet_fire256;
    const Routine pair_entry = second_loop ? bullet_fire256_2way : bullet_fire256;
    shot(pair_entry, w(M_SPEED_B), 4, s, muzzle);
    shot(pair_entry, w(M_SPEED_C), 5, s + 32, muzzle);
    shot(single, w(M_SPEED_D), 6, s + 128, muzzle);
    if (odd) shot(single, second_loop ? 1 : 9, 3, s + 160, muzzle);
}

void mouth_run(bool second_loop) {
    if (second_loop && g_bullets_blocked != 0) return mouth_start(true);
    if (w(M_DELAY) != 0) {
        w_set(M_DELAY, w(M_DELAY) - 1);
        return;
    }
    w_set(M_DELAY, w(M_RELOAD));
    const int n = w(M_COUNT);
    const bool odd = (n & 1) != 0;
    bool fires = true, aimed = false;
    // The second-loop set aims on every other step, the first-loop set on one step in sixteen. The
    // count starts at 139, so the former aims on its first step if there is a target, while the
    // latter first aims at 128.
    if (second_loop ? odd : n % 16 == 0) {
        if (const std::uint16_t* target = boss_target_player(); target != nullptr) {
            const std::uint32_t mouth = coord_pair_add(body_pair(), MOUTH_MUZZLE);
            const std::uint8_t d = static_cast<std::uint8_t>(boss_aim_from(mouth, target) + jitter());
            const int speed = w(M_AIM_SPEED);
            if (second_loop) {
                shot(bullet_fire256_fixed, speed, 19, d, MOUTH_MUZZLE);
            } else {
                // Seven shots in three ranks: two at the base speed, three wider ones 2 faster and
                // two 4 faster.
                for (const auto& [turn, faster] : {std::pair{-3, 0}, {3, 0}, {0, 2}, {-6, 2}, {6, 2}, {-3, 4}, {3, 4}})
                    shot(bullet_fire256, speed + faster, 11, d + turn, MOUTH_MUZZLE);
            }
            enemy_switch_target_player();
            w_set(M_DIRECTION, d);
            aimed = true;
        } else {
            // With no target the first-loop set drops this step's sweeps as well and leaves their
            // directions where they were; the second-loop set still fires them.
            fires = second_loop;
        }
    }
    if (fires) {
        if (w(M_FIRST) != 0) {
            // A first step that did not aim takes the direction value the movement step leaves
            // behind: the low byte of the body's short coordinate + 0x1040.
            const int d = aimed ? w(M_DIRECTION) : static_cast<std::uint8_t>(entity(BODY).x + 0x1040);
            // The two directions add up to 128 modulo 256, which makes them mirror images: d =
            // 0x90 gives 0xD0 and 0xB0.
            w_set(M_SWEEP_1, static_cast<std::uint8_t>(d + 64));
            w_set(M_SWEEP_2, static_cast<std::uint8_t>(64 - d));
            w_set(M_FIRST, 0);
        }
        mouth_sweep(second_loop, w(M_SWEEP_1), SWEEP_1_MUZZLE, odd);
        mouth_sweep(second_loop, w(M_SWEEP_2), SWEEP_2_MUZZLE, odd);
        // Stored as bytes so the directions wrap at 256 instead of growing through the attack.
        w_set(M_SWEEP_1, static_cast<std::uint8_t>(w(M_SWEEP_1) + w(M_STEP_1)));
        w_set(M_SWEEP_2, static_cast<std::uint8_t>(w(M_SWEEP_2) + w(M_STEP_2)));
    }
    if (n != 0) {
        w_set(M_COUNT, n - 1);
        return;
    }
    guns_hold(false);
    // Read by the next start. Counting from 0, the extra steps stop at 60, the aimed-speed bonus
    // at 4 or 8 and the sweep-speed bonus at 26.
    raise_high(ATTACK_A, 6, 20, 59);
    raise_word(ATTACK_A, 7, 1, second_loop ? 3 : 7);
    raise_word(ATTACK_A, 8, 1, 25);
    attack_stop(MOUTH);
}

// ---- Attack 2: fixed arm guns ----

enum : std::size_t { F_DELAY = 0, F_RELOAD, F_COUNT, F_CYCLES, F_AIM_SPEED, F_TURN };
// Follows the six words above and has to move if one is added.
constexpr std::size_t F_SCATTER = 2 * 6;
constexpr std::uint16_t F_PAUSE = 8;
// Each gun's two fixed directions.
constexpr std::uint8_t FIXED_DIRECTIONS[6][2] = {{0x70, 0xC0}, {0x7C, 0xB8}, {0x98, 0xB0},
                                                 {0x90, 0x40}, {0x84, 0x48}, {0x68, 0x50}};
// Entity 9 word 14 high: inverted at each end; non-zero turns the guns the other way.
constexpr std::size_t F_TOGGLE = 2 * 14 + 1;

// One less than the number of steps in the first burst, since the step at count 0 also fires.
int fixed_steps(bool second_loop) { return second_loop ? 11 : 9; }

void arm_guns_fixed_start(bool second_loop) {
    w_set(F_DELAY, 32);
    w_set(F_RELOAD, second_loop ? 2 : 4);
    w_set(F_COUNT, fixed_steps(second_loop));
    w_set(F_CYCLES, (second_loop ? 17 : 15) + esc_high(ATTACK_A, 9));
    w_set(F_AIM_SPEED, (second_loop ? -8 : -9) + static_cast<std::int16_t>(esc_word(ATTACK_A, 10)));
    // The toggle lives on the animation entity, not in the work words, so it carries over from one
    // run of this attack to the next.
    w_set(F_TURN, byte_of(ANIMATION, F_TOGGLE) != 0 ? -1 : 1);
    scatter_draw(F_SCATTER);
    // The hold lasts for the whole attack, because this attack turns the guns itself.
    guns_hold(true);
}

void arm_guns_fixed_run(bool second_loop) {
    if (second_loop && g_bullets_blocked != 0) return arm_guns_fixed_start(true);
    if (w(F_DELAY) != 0) {
        w_set(F_DELAY, w(F_DELAY) - 1);
        return;
    }
    w_set(F_DELAY, w(F_RELOAD));
    const Routine entry = second_loop ? bullet_fire256_fixed : bullet_fire256;
    const int n = w(F_COUNT);
    // Odd counts aim in the second-loop set, every other step. In the first-loop set bit 1 gives
    // two aimed steps, then two without: from 9 down, it aims at 7, 6, 3 and 2.
    if ((n & (second_loop ? 1 : 2)) != 0) {
        if (const std::uint16_t* target = boss_target_player(); target != nullptr) {
            const std::uint8_t d = boss_aim_from(coord_pair_add(body_pair(), MOUTH_MUZZLE), target);
            const std::uint16_t type = second_loop ? 22 : 5;
            const int speed = w(F_AIM_SPEED);
            // A target more than 0x0A00 below the body's y gets one shot aimed straight at it.
            // Otherwise three faster shots share one randomly turned direction; from a base speed
            // of -8 they fly at 8, 12 and 16.
            if (static_cast<std::int16_t>(target[1]) < static_cast<std::int16_t>(entity(BODY).y - 0x0A00)) {
                shot(entry, speed, type, d, MOUTH_MUZZLE);
            } else {
                rng_next_d5();
                const int turned = d + (static_cast<std::int8_t>(reg_d5) >> 1);
                for (const int faster : {16, 20, 24}) shot(entry, speed + faster, type, turned, MOUTH_MUZZLE);
            }
            enemy_switch_target_player();
        }
    }
    // The directions come from the fixed table plus scatter, but the muzzle follows the gun's
    // current direction, so the streams keep their heading while their origins move with the
    // turning guns.
    for (std::size_t gun = GUN_FIRST; gun <= GUN_LAST; ++gun) {
        const int s = scatter(F_SCATTER, gun);
        const std::uint32_t muzzle = gun_muzzle(gun);
        shot(entry, 3, 19, FIXED_DIRECTIONS[gun - GUN_FIRST][0] + s, muzzle);
        shot(entry, 3 + (second_loop ? 12 : 13), 19, FIXED_DIRECTIONS[gun - GUN_FIRST][1] + s, muzzle);
    }
    for (std::size_t gun = GUN_FIRST; gun <= GUN_LAST; ++gun) {
        // Neighbouring guns turn opposite ways, one step of 64 per firing step, after the shots
        // have left. The mask wraps -1 to 63.
        const int turn = (gun - GUN_FIRST) % 2 == 0 ? w(F_TURN) : -w(F_TURN);
        byte_set(gun, ENTITY_DIRECTION, static_cast<std::uint8_t>((gun_direction(gun) + turn) & 63));
    }
    if (n != 0) {
        w_set(F_COUNT, n - 1);
        return;
    }
    w_set(F_DELAY, F_PAUSE);
    // Later bursts vary in length: a jitter of -4 to 3 on 11 gives 8 to 15 steps. The lowest
    // possible count stays above zero for both sets.
    w_set(F_COUNT, fixed_steps(second_loop) + jitter());
    // The second-loop set keeps one scatter for the whole attack; the first-loop set draws a new
    // one for each burst.
    if (!second_loop) scatter_draw(F_SCATTER);
    if (w(F_CYCLES) != 0) {
        w_set(F_CYCLES, w(F_CYCLES) - 1);
        return;
    }
    // Inverting swaps zero and 0xFF, which reverses the turning sense at the next start.
    byte_set(ANIMATION, F_TOGGLE, static_cast<std::uint8_t>(~byte_of(ANIMATION, F_TOGGLE)));
    raise_word(ATTACK_A, 9, 1, 3);
    raise_word(ATTACK_A, 10, 1, 3);
    guns_hold(false);
    attack_stop(ARM_GUNS_FIXED);
}

// ---- Attack 3: horns ----

enum : std::size_t { H_DELAY = 0, H_COUNT, H_COUNT_RELOAD, H_VOLLEYS, H_PAUSE, H_SPEED, H_SPEED_START, H_INDEX, H_SHIFT };

// A pair of mirrored shots: a on the negative across side, b on the positive, with bends of
// opposite sign added to their aimed directions.
struct HornRow {
    std::int16_t along_a, across_a, bend_a, along_b, across_b, bend_b;
};
constexpr std::array<HornRow, 5> HORN_ROWS{{
    {0x0DC0, -0x12C0, 16, 0x0DC0, 0x12C0, -16},
    {0x0B40, -0x1000, 8, 0x0B40, 0x1000, -8},
    {0x0940, -0x0D00, 0, 0x0940, 0x0D00, 0},
    {0x0800, -0x09C0, -8, 0x0800, 0x09C0, 8},
    {0x06C0, -0x06C0, -16, 0x06C0, 0x06C0, 16},
}};

void horn_start(bool second_loop) {
    // Ember-mode's first-loop horn keeps the table's countdowns; play-mode adds 2 and 4.
    const bool table_timing = edition::ember && !second_loop;
    // The second-loop set gets the longer countdowns in ember-mode too, because table timing
    // requires the first-loop set.
    w_set(H_DELAY, table_timing ? 32 : 32 + 2);
    w_set(H_COUNT, 29);
    w_set(H_COUNT_RELOAD, 29);
    w_set(H_VOLLEYS, 3 + esc_high(ATTACK_A, 11));
    // The escalation byte climbs by 2 to 24, so the second-loop pause shrinks from 30 to 6 and
    // stays positive.
    w_set(H_PAUSE, (second_loop ? 26 : 32) - esc_low(ATTACK_A, 11) + (table_timing ? 0 : 4));
    const int speed = (second_loop ? -2 : -1) + static_cast<std::int16_t>(esc_word(ANIMATION, 15));
    w_set(H_SPEED, speed);
    // A second copy of the speed is needed because the working one rises with every shot pair and
    // has to be put back at the next volley.
    w_set(H_SPEED_START, speed);
    // Twelve times the row number: 48 starts at the last row, and the index steps down to 0 before
    // returning to 48.
    w_set(H_INDEX, 48);
}

void horn_run(bool second_loop) {
    if (second_loop && g_bullets_blocked != 0) return horn_start(true);
    if (w(H_DELAY) != 0) {
        w_set(H_DELAY, w(H_DELAY) - 1);
        return;
    }
    // The two counts match only on a volley's first step, so one shift holds for the whole volley.
    if (w(H_COUNT) == w(H_COUNT_RELOAD)) {
        rng_next_0_to_3();
        w_set(H_SHIFT, static_cast<int>(reg_d0 & 3));
    }
    // Without a target nothing is fired, but the row, speed and count still advance, so the volley
    // keeps its length.
    if (const std::uint16_t* target = boss_target_player(); target != nullptr) {
        const std::uint8_t d1 = boss_aim_from(coord_pair_add(body_pair(), coord_pair_offset(0x0940, 0x0D00)), target);
        const std::uint8_t d2 = boss_aim_from(coord_pair_add(body_pair(), coord_pair_offset(0x0940, -0x0D00)), target);
        const HornRow& row = HORN_ROWS[static_cast<std::size_t>(w(H_INDEX)) / 12];
        const int k = w(H_SHIFT);
        const Routine entry = second_loop ? bullet_fire256_double : bullet_fire256;
        // The shift narrows the spread: 16 becomes 16, 8, 4 or 2. The bends are multiples of 8, so
        // even a shift of 3 is exact and both sides stay symmetrical.
        shot(entry, w(H_SPEED), 11, d1 + (row.bend_a >> k), coord_pair_offset(row.along_a, row.across_a));
        shot(entry, w(H_SPEED), 11, d2 + (row.bend_b >> k), coord_pair_offset(row.along_b, row.across_b));
    }
    w_set(H_INDEX, w(H_INDEX) == 0 ? 48 : w(H_INDEX) - 12);
    // The delay is still 0 within a volley, so pairs leave on consecutive calls, each one faster
    // than the last.
    w_set(H_SPEED, w(H_SPEED) + 1);
    if (w(H_COUNT) != 0) {
        w_set(H_COUNT, w(H_COUNT) - 1);
        return;
    }
    enemy_switch_target_player();
    // Volleys lengthen from 30 steps to 45 and then 60, where the limit stops them; the next
    // volley also starts one speed step higher.
    if (w(H_COUNT_RELOAD) <= 58) w_set(H_COUNT_RELOAD, w(H_COUNT_RELOAD) + 15);
    w_set(H_COUNT, w(H_COUNT_RELOAD));
    w_set(H_DELAY, w(H_PAUSE));
    w_set(H_SPEED_START, w(H_SPEED_START) + 1);
    w_set(H_SPEED, w(H_SPEED_START));
    if (w(H_VOLLEYS) != 0) {
        w_set(H_VOLLEYS, w(H_VOLLEYS) - 1);
        return;
    }
    // The two bytes of word 11 rise separately: the pause cut to 24 and the extra volleys to 2.
    // The speed bonus is kept on the animation entity instead and stops at 6.
    raise_low(ATTACK_A, 11, 2, 23);
    raise_high(ATTACK_A, 11, 1, 1);
    raise_word(ANIMATION, 15, 1, 5);
    attack_stop(HORNS);
}

// ---- Attack 4: rage ----

enum : std::size_t {
    R_DELAY = 0, R_RELOAD, R_COUNT, R_COUNT_RELOAD, R_VOLLEYS, R_VOLLEYS_RELOAD, R_SPEED, R_SWEEP, R_STEP, R_PAUSE
};

// The hit-point level under which the rage fires faster and sweeps wider; it is lower in the Ivory
// Crown game.
bool below_warning() { return hp() < (ivory_crown_active() ? 0xEB33 : 0x15000); }

// Nothing is read from the escalation records, so a start, including a restart while bullets are
// blocked, returns the rage to its slowest and shortest pattern.
void rage_start(bool second_loop) {
    w_set(R_DELAY, 32);
    w_set(R_RELOAD, 11);
    w_set(R_COUNT, second_loop ? 99 : 69);
    w_set(R_COUNT_RELOAD, second_loop ? 99 : 69);
    w_set(R_VOLLEYS, second_loop ? 1 : 0);
    w_set(R_VOLLEYS_RELOAD, second_loop ? 1 : 0);
    w_set(R_SPEED, second_loop ? -8 : -6);
    w_set(R_SWEEP, 0x40);
    w_set(R_STEP, 1);
    w_set(R_PAUSE, 64);
}

void rage_run(bool second_loop) {
    if (second_loop && g_bullets_blocked != 0) return rage_start(true);
    if (w(R_DELAY) != 0) {
        w_set(R_DELAY, w(R_DELAY) - 1);
        return;
    }
    const bool low = below_warning();
    // The cut is taken from the stored reload without changing it. The reload bottoms out at 5 in
    // the second-loop set and 7 in the first-loop set, so the delay stays at 1 or more.
    w_set(R_DELAY, w(R_RELOAD) - (low ? (second_loop ? 4 : 2) : 0));
    const int s = w(R_SWEEP);
    // Four starts a quarter turn apart. The first-loop set uses all four with two shots each; the
    // second-loop set takes entries 0 and 2, which face opposite ways, with four each. Both make
    // eight shots a step.
    const int fan_starts[4] = {s, s + 64, s - 128, s - 64};
    const int fans = second_loop ? 2 : 4, shots = second_loop ? 4 : 2;
    for (int f = 0; f < fans; ++f) {
        const int start = second_loop ? fan_starts[2 * f] : fan_starts[f];
        for (int k = 0; k < shots; ++k) {
            const int dir = start + 16 * k;
            shot(second_loop ? bullet_fire256_direct : bullet_fire256, w(R_SPEED), 25, dir,
                 coord_pair_add(MOUTH_MUZZLE, offset_166(dir)));
        }
    }
    if (!second_loop && low) kept(slowdown_allow_with_boss);
    // Low hit points multiply the turn by 4 or 2, so the pattern sweeps faster as well as firing
    // more often.
    w_set(R_SWEEP, static_cast<std::uint8_t>(s + w(R_STEP) * (low ? (second_loop ? 4 : 2) : 1)));
    if (w(R_COUNT) != 0) {
        w_set(R_COUNT, w(R_COUNT) - 1);
        return;
    }
    w_set(R_COUNT, w(R_COUNT_RELOAD));
    w_set(R_DELAY, w(R_PAUSE));
    // The sweep turns back after each volley, continuing from the direction it had reached.
    w_set(R_STEP, -w(R_STEP));
    // Speed climbs by 2 per volley, from -8 to 8 in the second-loop set and from -6 to 6 in the
    // first-loop set.
    if (w(R_SPEED) <= (second_loop ? 7 : 5)) w_set(R_SPEED, w(R_SPEED) + 2);
    if (w(R_VOLLEYS) != 0) {
        w_set(R_VOLLEYS, w(R_VOLLEYS) - 1);
        return;
    }
    w_set(R_VOLLEYS, w(R_VOLLEYS_RELOAD));
    // Reached once per round of volleys: two in the second-loop set, one in the first. The reload
    // drops 11, 9, 7 and, in the second-loop set only, 5.
    if (w(R_RELOAD) > (second_loop ? 5 : 7)) {
        w_set(R_RELOAD, w(R_RELOAD) - 2);
        if (!second_loop && w(R_RELOAD) < 8) kept(slowdown_allow_with_boss);
    }
    // Volleys lengthen by 20 steps a round until the count reaches 199 in the second-loop set or
    // 209 in the first.
    if (w(R_COUNT_RELOAD) <= 198) w_set(R_COUNT_RELOAD, w(R_COUNT_RELOAD) + 20);
    // Replaces the count loaded above, so the longer length applies to the very next volley; the
    // rage then carries on without stopping itself.
    w_set(R_COUNT, w(R_COUNT_RELOAD));
}

}  // namespace

// Wrappers without parameters that fix the set for the shared functions: false for the loop1
// names, true for the others. A start and its run must pass the same value, since the loaded words
// suit only that set.
void stage5_boss_fire_loop1_form1_arm_guns_aimed_start() { arm_guns_aimed_start(false); }
void stage5_boss_fire_loop1_form1_arm_guns_aimed() { arm_guns_aimed_run(false); }
void stage5_boss_fire_form1_arm_guns_aimed_start() { arm_guns_aimed_start(true); }
void stage5_boss_fire_form1_arm_guns_aimed() { arm_guns_aimed_run(true); }
void stage5_boss_fire_loop1_form1_mouth_start() { mouth_start(false); }
void stage5_boss_fire_loop1_form1_mouth() { mouth_run(false); }
void stage5_boss_fire_form1_mouth_start() { mouth_start(true); }
void stage5_boss_fire_form1_mouth() { mouth_run(true); }
void stage5_boss_fire_loop1_form1_arm_guns_fixed_start() { arm_guns_fixed_start(false); }
void stage5_boss_fire_loop1_form1_arm_guns_fixed() { arm_guns_fixed_run(false); }
void stage5_boss_fire_form1_arm_guns_fixed_start() { arm_guns_fixed_start(true); }
void stage5_boss_fire_form1_arm_guns_fixed() { arm_guns_fixed_run(true); }
void stage5_boss_fire_loop1_form1_horn_start() { horn_start(false); }
void stage5_boss_fire_loop1_form1_horn() { horn_run(false); }
void stage5_boss_fire_form1_horn_start() { horn_start(true); }
void stage5_boss_fire_form1_horn() { horn_run(true); }
void stage5_boss_fire_loop1_form1_rage_start() { rage_start(false); }
void stage5_boss_fire_loop1_form1_rage() { rage_run(false); }
void stage5_boss_fire_form1_rage_start() { rage_start(true); }
void stage5_boss_fire_form1_rage() { rage_run(true); }
