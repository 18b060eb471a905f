// The stage-3 boss's nine fire routines: the drone launch and the second phase's main gun and
// side turrets, and the first phase's pairs (main gun b with side turrets b, the six-gun, the lid
// six-gun with the body six-gun, six-gun b). The counters of entities 8 and 9 make the first
// phase's attacks denser on every cycle and are never reset during the fight.
#include <algorithm>
#include <array>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/bosses/stage3_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "platform/host/arcade_address.hpp"

using namespace stage3;

namespace {

// Each value is the attack's place in stage3_boss_fire_routines, whose start and run routines sit
// at entries 2n and 2n + 1: FIRE_BODY_SIX_GUN is 4, so its pair is at 8 and 9. stop_attack is
// given these numbers, so the enum and the table have to be reordered together.
enum : std::uint8_t {
    FIRE_DRONE = 0, FIRE_MAIN_GUN, FIRE_SIDE_TURRETS, FIRE_LID_SIX_GUN, FIRE_BODY_SIX_GUN, FIRE_SIX_GUN,
    FIRE_MAIN_GUN_B, FIRE_SIDE_TURRETS_B, FIRE_SIX_GUN_B
};
enum : std::uint8_t { ANIM_SIX_GUN_CLOSE = 5 };
constexpr std::uint8_t BULLET_TYPE_13 = 0x13;

// ---- Escalation counters (entity 8 and 9 words; bytes high first) ----

struct Counter {
    // Names one counter by its entity, its word and the part of the word it uses. Two byte
    // counters can share a word, as the extra volleys and the reload change do in word 3 of entity
    // 8, so a write has to go through put to leave the neighbouring byte alone.
    std::size_t entity, word;
    enum Part { whole, high_byte, low_byte } part;
};
constexpr Counter body_six_gun_extra_volleys{S3_COUNTERS_A, 3, Counter::high_byte};
constexpr Counter body_six_gun_reload_change{S3_COUNTERS_A, 3, Counter::low_byte};
constexpr Counter body_six_gun_speed_bonus{S3_COUNTERS_A, 4, Counter::whole};
constexpr Counter lid_six_gun_pause_cut{S3_COUNTERS_A, 5, Counter::high_byte};
constexpr Counter side_turrets_b_speed_bonus{S3_COUNTERS_A, 6, Counter::whole};
constexpr Counter side_turrets_b_extra_shots{S3_COUNTERS_A, 7, Counter::whole};
constexpr Counter side_turrets_b_fan_widening{S3_COUNTERS_A, 8, Counter::whole};
constexpr Counter six_gun_b_extra_bursts{S3_COUNTERS_A, 11, Counter::low_byte};
constexpr Counter six_gun_b_extra_volleys{S3_COUNTERS_A, 11, Counter::high_byte};
constexpr Counter six_gun_b_speed_bonus{S3_COUNTERS_A, 12, Counter::whole};
constexpr Counter main_gun_b_speed_bonus{S3_COUNTERS_B, 3, Counter::whole};
// Raised by main gun b at its end and read by four start routines. Fires 6 and 7 subtract it from
// their first delays, fire 3 adds it twice and fire 4 adds it eight times in 8-bit arithmetic.
constexpr Counter start_delay_shift{S3_COUNTERS_B, 5, Counter::low_byte};

std::uint16_t get(const Counter& c) {
    switch (c.part) {
        case Counter::high_byte: return high(c.entity, c.word);
        case Counter::low_byte: return low(c.entity, c.word);
        default: return word(c.entity, c.word);
    }
}
void put(const Counter& c, std::uint16_t v) {
    switch (c.part) {
        case Counter::high_byte: high_set(c.entity, c.word, static_cast<std::uint8_t>(v)); break;
        case Counter::low_byte: low_set(c.entity, c.word, static_cast<std::uint8_t>(v)); break;
        default: word_set(c.entity, c.word, v); break;
    }
}
// Raised by `step` while at most `ceiling`.
void raise_while(const Counter& c, int step, int ceiling) {
    // The test comes before the step, so the counter can end above the ceiling: from 0 with step 3
    // and ceiling 5 it goes 3, 6 and then stays at 6.
    if (get(c) <= ceiling) put(c, static_cast<std::uint16_t>(get(c) + step));
}
// Raised by `step`, never above `limit`.
void raise_to(const Counter& c, int step, int limit) {
    // The sum is formed as an int and clamped before it is stored, so the limit is exact: with
    // step 4 and limit 12, a counter at 10 becomes 12.
    put(c, static_cast<std::uint16_t>(std::min<int>(get(c) + step, limit)));
}

// ---- Shots ----

struct Bullet {
    std::int16_t speed;
    std::uint16_t type;
};
// Loads the bullet routine's registers and calls it. reg_d0 packs the signed speed in the high
// half and the type in the low half: speed -3 with type 0x13 gives 0xFFFD0013. Position and muzzle
// offset go in separately, in reg_d2 and reg_d3, so a caller that aims has to add them itself.
void fire(Routine entry, Bullet bullet, std::uint8_t direction, std::uint32_t position, std::uint32_t offset,
          std::uint32_t setup = 0) {
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a6 = reg_a6;
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(bullet.speed)) << 16) | bullet.type;
    reg_d1 = direction;
    reg_d2 = position;
    reg_d3 = offset;
    reg_d4 = setup;
    entry();
    // The attack routines keep using their own slot through reg_a4 and the boss through reg_a6
    // between shots, so both pointers are put back whatever the bullet routine left in them.
    reg_a4 = a4;
    reg_a6 = a6;
}
Bullet plus(Bullet b, int speed) { return {static_cast<std::int16_t>(b.speed + speed), b.type}; }

// The side turrets and the body six-gun fire one way in the normal edition, another in the Ivory
// Crown edition.
#if EMBER_EDITION
Routine fast_or_spread() { return bullet_fire256_fast; }
#else
// Read again at each use, because the edition is a run-time choice in this build. The spread
// routine differs from bullet_fire256_fixed only in the second loop.
Routine fast_or_spread() { return ivory_crown_active() ? stage3_boss_fire_loop_spread : bullet_fire256_fast; }
#endif

void switch_target() { enemy_switch_target_player(); }

// A turret's muzzle: the 4-pixel offset of its direction plus its pivot, as one 32-bit sum.
std::uint32_t turret_muzzle(std::size_t direction_word, std::uint32_t pivot) {
    // The direction word counts 64 steps to a turn and the table has one entry for two steps, so
    // bit 0 is dropped: directions 10 and 11 both read entry 5.
    const CoordOffset& o = g_direction_offsets_400[(word(S3_ANIM, direction_word) & 0x3E) / 2];
    // A carry out of the short half moves the long half up by one: a short offset of 0x0100 plus
    // the right pivot's 0xFF80 leaves 0x0080 and a carry. Adding the halves separately would give
    // a different long coordinate.
    return pair(o.y, o.x) + pivot;
}
constexpr std::uint32_t PIVOT_LEFT = 0x11000080, PIVOT_RIGHT = 0x1100FF80;

// True inside a cone centred on direction 0, which lies across the wrap of the 256-step circle. A
// span of 31 accepts 0 to 31 and 225 to 255.
bool within(std::uint8_t direction, int span) { return direction <= span || direction >= 256 - span; }

// ---- Fire 0: drone launch ----

constexpr std::size_t DR_LAUNCHED = 2;
// Works in two calls. The first requests both drones and sets the launched flag; the next finds
// the flag set, hides draw parts 2 and 3 and ends the routine. The parts therefore stay for one
// more call after the request.
void launch_drone() {
    if (b(DR_LAUNCHED) != 0) {
        hide_part(2);
        hide_part(3);
        end_own();
        return;
    }
    rng_next();
    // Taken before the loop because reg_d0 is reloaded with the drone kind there. One draw serves
    // both drones, so the pair starts with the same random byte.
    const auto random = static_cast<std::uint8_t>(reg_d0);
    const std::uint8_t bar = low(S3_PALETTES, 4);
    const struct {
        std::uint32_t offset;
        std::uint16_t attribute, flight;
    } drones[2] = {{pair(1216, -2560), bar, 388}, {pair(1216, 2560), static_cast<std::uint16_t>(0x4000 + bar), 380}};
    std::uint8_t* const a4 = reg_a4;
    for (const auto& d : drones) {
        const std::uint32_t at = body_pair() + d.offset;
        // The kind and reg_a4 are set again for each request, as the call works on the shared
        // registers. It leaves the new request in reg_a0, through which the start position,
        // attribute, flight value and random byte are handed to the drone.
        reg_set_w(reg_d0, STAGE3_BOSS_DRONE_KIND);
        spawn_request_add();
        reg_a4 = a4;
        arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(at >> 16));
        arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(at));
        arcade_word_write(reg_a0, 26, d.attribute);
        arcade_word_write(reg_a0, 52, d.flight);
        arcade_byte_write(reg_a0, 55, random);
    }
    b_set(DR_LAUNCHED, 1);
}
void launch_drone_start() {
    b_set(DR_LAUNCHED, 0);
    launch_drone();
}

// ---- Fire 1: main gun (second phase) ----

constexpr std::size_t MG_TIMER = 2, MG_RELOAD = 3, MG_SHORT = 4, MG_LONG = 5, MG_DIRECTION = 6, MG_ROTATION = 7;
constexpr Bullet main_gun_bullet{-3, BULLET_TYPE_13};
constexpr std::uint32_t MAIN_GUN_MUZZLE = 0xE2000000;  // (-0x1E00, 0)

// A volley is four bullets a quarter turn apart, and the cross then turns by the rotation. Two
// counters shape the rhythm: after every 6 volleys there is a short pause, and after every 18 a
// long one, at which the rotation reverses and the target changes.
void main_gun() {
    if (!tick(MG_TIMER, b(MG_RELOAD))) return;
    const auto d = b(MG_DIRECTION);
    for (int i = 0; i < 4; ++i) {
        reg_d1 = static_cast<std::uint8_t>(d + 64 * i);
        reg_d2 = body_pair();
        stage3_boss_main_gun_shot();
    }
    b_set(MG_DIRECTION, static_cast<std::uint8_t>(d + static_cast<std::int8_t>(b(MG_ROTATION))));
    b_set(MG_SHORT, static_cast<std::uint8_t>(b(MG_SHORT) - 1));
    if (b(MG_SHORT) == 0) {
        b_set(MG_TIMER, 18);
        b_set(MG_SHORT, 6);
    }
    // The counter runs from 17 to 0, so the branch below is reached on the 18th volley. That is
    // also the end of a group of 6, so the short pause of 18 has just been written; the 43 has to
    // be stored after it to win.
    if (b(MG_LONG) != 0) {
        b_set(MG_LONG, static_cast<std::uint8_t>(b(MG_LONG) - 1));
        return;
    }
    b_set(MG_ROTATION, static_cast<std::uint8_t>(-static_cast<std::int8_t>(b(MG_ROTATION))));
    switch_target();
    b_set(MG_LONG, 17);
    b_set(MG_TIMER, 43);
}
void main_gun_start() {
    // The run routine is called at the end of the start, so the first count is taken in the same
    // frame. A count of n runs out on call n + 1: the first volley comes on the 16th call, and
    // later ones follow every 5 frames in the second loop or every 9 in the first.
    b_set(MG_TIMER, 15);
    b_set(MG_RELOAD, g_loop != 0 ? 4 : 8);
    b_set(MG_SHORT, 6);
    b_set(MG_LONG, 17);
    rng_next_unsigned();
    b_set(MG_DIRECTION, static_cast<std::uint8_t>(reg_d0));
    rng_next_unsigned();
    // The rotation is kept as a byte, so -3 is stored as 253 and is read back through a signed
    // cast.
    b_set(MG_ROTATION, (reg_d0 & 0x80) != 0 ? static_cast<std::uint8_t>(-3) : 3);
    main_gun();
}

// ---- Fire 2: side turrets (second phase) ----

constexpr std::size_t ST_TIMER = 2, ST_RELOAD = 3, ST_LEFT = 4, ST_LEFT_ROTATION = 5, ST_RIGHT = 6,
                      ST_RIGHT_ROTATION = 7;

// The comparison is unsigned, so a count below zero turns into a very large number and does not
// read as low.
bool hp_low() { return static_cast<std::uint32_t>(hp()) <= STAGE3_BOSS_WARNING_HP; }

// Turns the ring before firing it, so the stored direction is that of the ring last fired. The
// bullets start from the lid's position plus the turret muzzle, which makes them follow the lid's
// slide.
void side_ring(std::size_t direction_word, std::uint32_t pivot, std::size_t lid, std::size_t ring, std::size_t rotation) {
    const auto d = static_cast<std::uint8_t>(b(ring) + b(rotation));
    b_set(ring, d);
    reg_d1 = d;
    reg_d2 = pair_of(entity(lid));
    reg_d3 = turret_muzzle(direction_word, pivot);
    stage3_boss_side_turrets_shot();
}
void side_turrets() {
    // The timer is reloaded here with the old value, so a reload changed by the low hit-point
    // branch below takes effect one volley later.
    if (!tick(ST_TIMER, b(ST_RELOAD))) return;
    if (hp_low()) {
        b_set(ST_LEFT_ROTATION, 5);
        b_set(ST_RIGHT_ROTATION, static_cast<std::uint8_t>(-5));
        if (g_loop != 0) {
            b_set(ST_RELOAD, 3);
        } else if (ivory_crown_active()) {
            b_set(ST_RELOAD, 2);
        } else {
            b_set(ST_RELOAD, 3);
        }
        // The Ivory Crown edition mirrors the two rings from here on.
        if (ivory_crown_active()) b_set(ST_RIGHT, static_cast<std::uint8_t>(-b(ST_LEFT)));
    }
    side_ring(S3_TURRET_DIR_LEFT, PIVOT_LEFT, S3_LID_LEFT, ST_LEFT, ST_LEFT_ROTATION);
    side_ring(S3_TURRET_DIR_RIGHT, PIVOT_RIGHT, S3_LID_RIGHT, ST_RIGHT, ST_RIGHT_ROTATION);
    switch_target();
}
void side_turrets_start() {
    b_set(ST_TIMER, 46);
    b_set(ST_RELOAD, g_loop != 0 ? 3 : 4);
    rng_next_unsigned();
    const auto r = static_cast<std::uint8_t>(reg_d0);
    b_set(ST_LEFT, r);
    b_set(ST_LEFT_ROTATION, 5);
    auto right = static_cast<std::uint8_t>(-r);
    if (ivory_crown_active()) {
        rng_next_unsigned();
        right = static_cast<std::uint8_t>(right + ((reg_d0 & 0x80) != 0 ? -6 : 6));
    }
    b_set(ST_RIGHT, right);
    b_set(ST_RIGHT_ROTATION, static_cast<std::uint8_t>(-5));
    side_turrets();
}

// ---- Fire 3: lid six-gun (first phase) ----
// Each side requests three lid bullets 13 frames apart, then pauses 37 frames (the left pause
// shrinks by the pause cut).

constexpr std::size_t LS_TIMER_LEFT = 2, LS_TIMER_RIGHT = 3, LS_RELOAD = 4, LS_GROUP_LEFT = 5, LS_GROUP_RIGHT = 6,
                      LS_PAUSE_LEFT = 7, LS_PAUSE_RIGHT = 8, LS_FRAME = 10;

// One side's step. Nothing in this attack ends it: the body six-gun, which runs beside it, stops
// both when its own volleys are used up.
void lid_side(std::size_t timer, std::size_t group, std::size_t pause, int short_offset) {
    if (!tick(timer, b(LS_RELOAD))) return;
    const std::uint32_t at = body_pair() + pair(-0x2380, short_offset);
    std::uint8_t* const a4 = reg_a4;
    reg_set_w(reg_d0, STAGE3_BOSS_LID_BULLET_KIND);
    spawn_request_add();
    reg_a4 = a4;
    arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(at >> 16));
    arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(at));
    arcade_byte_write(reg_a0, 26, 128);
    arcade_byte_write(reg_a0, 27, 13);
    arcade_word_write(reg_a0, 28, w(LS_FRAME));
    // The frame word is shared by both sides and goes 8, 4, 0 and back to 8, one step per request
    // from either side.
    w_set(LS_FRAME, w(LS_FRAME) <= 3 ? 8 : static_cast<std::uint16_t>(w(LS_FRAME) - 4));
    // The timer was already reloaded with the short gap by the first tick, so the pause has to be
    // written afterwards. A group count of 2 lets three requests through.
    if (tick(group, 2)) b_set(timer, b(pause));
}
void lid_six_gun() {
    lid_side(LS_TIMER_LEFT, LS_GROUP_LEFT, LS_PAUSE_LEFT, -0x800);
    lid_side(LS_TIMER_RIGHT, LS_GROUP_RIGHT, LS_PAUSE_RIGHT, 0x800);
}
void lid_six_gun_start() {
    const auto shift = static_cast<std::uint8_t>(2 * get(start_delay_shift));
    b_set(LS_TIMER_LEFT, static_cast<std::uint8_t>(92 + shift));
    b_set(LS_TIMER_RIGHT, static_cast<std::uint8_t>(124 + shift));
    b_set(LS_RELOAD, 12);
    b_set(LS_GROUP_LEFT, 2);
    b_set(LS_GROUP_RIGHT, 2);
    // Only the left side gets shorter, so the two sides drift against each other once the cut is
    // above 0.
    b_set(LS_PAUSE_LEFT, static_cast<std::uint8_t>(36 - get(lid_six_gun_pause_cut)));
    b_set(LS_PAUSE_RIGHT, 36);
    w_set(LS_FRAME, 8);
    lid_six_gun();
}

// ---- Fire 4: body six-gun (first phase) ----

constexpr std::size_t BS_TIMER = 2, BS_RELOAD = 3, BS_VOLLEYS = 4, BS_FAN = 5, BS_FAN_STEP = 6, BS_THREE = 7,
                      BS_THREE_STEP = 8, BS_BONUS = 10;

// A sweep between directions 64 and 192, turning back at either end.
void sweep(std::size_t direction, std::size_t step) {
    // The subtraction is done in a byte, so a negative step works as an addition: 64 - 252 wraps
    // to 68. At a turn the end value is stored again and only the step changes sign, so direction
    // 64 is used for two volleys in a row.
    const auto next = static_cast<std::uint8_t>(b(direction) - b(step));
    if (next <= 63) {
        b_set(direction, 64);
        b_set(step, static_cast<std::uint8_t>(-b(step)));
    } else if (next >= 193) {
        b_set(direction, 192);
        b_set(step, static_cast<std::uint8_t>(-b(step)));
    } else {
        b_set(direction, next);
    }
}
void body_six_gun() {
    if (tick(BS_TIMER, b(BS_RELOAD))) {
        // Without a target the shots and both sweeps are skipped, but the volley count below still
        // runs, so the attack ends in any case.
        if (const std::uint16_t* target = boss_target_player()) {
            const auto bonus = static_cast<std::int16_t>(w(BS_BONUS));
            const Bullet aimed{static_cast<std::int16_t>(-2 + bonus), 11};
            const Bullet a{static_cast<std::int16_t>(10 + bonus), 3}, bb{static_cast<std::int16_t>(6 + bonus), 4};
            const Bullet three{static_cast<std::int16_t>(5 + bonus), 5};
            const std::uint32_t body = body_pair();
            for (const int side : {-0x300, 0x300}) {
                const std::uint32_t offset = pair(0x400, side);
                fire(fast_or_spread(), aimed, boss_aim_from(body + offset, target), body, offset);
            }
            // Done after the two aimed shots, which need the current target; the fans that follow
            // use the sweep directions and no target.
            switch_target();
            const auto f = b(BS_FAN);
            const Bullet fan[4] = {a, bb, plus(a, -8), plus(bb, -8)};
            for (int i = 0; i < 4; ++i)
                fire(bullet_fire256_2way, fan[i], static_cast<std::uint8_t>(f + 4 * i), body, pair(-0x200, -0x300));
            // The same four bullets at the negated directions: with the fan at 192 the first loop
            // uses 192, 196, 200, 204 and this one 64, 60, 56, 52.
            for (int i = 0; i < 4; ++i)
                fire(bullet_fire256_2way, fan[i], static_cast<std::uint8_t>(-f - 4 * i), body, pair(-0x200, 0x300));
            const auto t = b(BS_THREE);
            for (int i = 0; i < 3; ++i)
                fire(bullet_fire256_3way, three, static_cast<std::uint8_t>(t - 16 * i), body, pair(-0x800, -0x300));
            // Mirrors the three shots above in reverse order. With t at 128 they use 128, 112, 96
            // and these use 160, 144, 128, which are the negatives of 96, 112 and 128.
            for (int i = 0; i < 3; ++i)
                fire(bullet_fire256_3way, three, static_cast<std::uint8_t>(-t + 32 - 16 * i), body, pair(-0x800, 0x300));
            sweep(BS_FAN, BS_FAN_STEP);
            sweep(BS_THREE, BS_THREE_STEP);
        }
        if (tick(BS_VOLLEYS, 0)) {
            raise_while(body_six_gun_extra_volleys, 16, 95);
            // The byte wraps: from 0 it becomes 254, which fails this test from then on, so the
            // value is left alone afterwards.
            if (get(body_six_gun_reload_change) <= 3)
                put(body_six_gun_reload_change, static_cast<std::uint8_t>(get(body_six_gun_reload_change) - 2));
            raise_while(body_six_gun_speed_bonus, 1, 4);
            raise_while(lid_six_gun_pause_cut, 2, 9);
            // The end of this attack is also the end of the lid six-gun. The counters raised above
            // are read by the start routines, so they count from the next cycle on.
            stop_attack(FIRE_BODY_SIX_GUN);
            stop_attack(FIRE_LID_SIX_GUN);
        }
    }
}
void body_six_gun_start() {
    // 8-bit sums: with the start delay shift at 16, 24 and 32 the first delay is 0, 64 and 128 again,
    // and the reload change of 254 makes the reload 15.
    b_set(BS_TIMER, static_cast<std::uint8_t>(128 + 8 * get(start_delay_shift)));
    b_set(BS_RELOAD, static_cast<std::uint8_t>(13 - get(body_six_gun_reload_change)));
    b_set(BS_VOLLEYS, static_cast<std::uint8_t>(39 + get(body_six_gun_extra_volleys)));
    b_set(BS_FAN, 192);
    b_set(BS_FAN_STEP, 4);
    b_set(BS_THREE, 128);
    b_set(BS_THREE_STEP, 4);
    w_set(BS_BONUS, get(body_six_gun_speed_bonus));
    body_six_gun();
}

// ---- Fire 5: six-gun (first phase) ----
// A first burst of 28 volleys every 3 frames, a pause of 16 frames, a second burst of 43 volleys
// every 2 frames turning the other way.

constexpr std::size_t SG_TIMER = 2, SG_RELOAD = 3, SG_VOLLEYS = 4, SG_BURSTS = 5, SG_ROTATION = 6, SG_DIRECTION = 7,
                      SG_NEW_BURST = 8;
constexpr std::uint8_t SIX_GUN_SPREAD = 19;

void six_gun() {
    if (!tick(SG_TIMER, b(SG_RELOAD))) return;
    if (b(SG_NEW_BURST) != 0) {
        b_set(SG_NEW_BURST, 0);
        rng_next_unsigned();
        const auto s = static_cast<std::int8_t>(reg_d0);
        // Folds a random signed byte into -128 to 0, so a burst begins in one half of the circle:
        // 40 and -40 both give 216.
        b_set(SG_DIRECTION, static_cast<std::uint8_t>(-(s < 0 ? -s : s)));
    }
    const Bullet a = ivory_crown_active() ? Bullet{11, 4} : Bullet{12, 4};
    const Bullet bb = ivory_crown_active() ? Bullet{11, 3} : Bullet{12, 3};
    const std::uint8_t d = b(SG_DIRECTION), k = SIX_GUN_SPREAD;
    const struct {
        Routine entry;
        Bullet bullet;
        int direction;
    } shots[6] = {{bullet_fire256_fixed, a, d + k},       {bullet_fire256_3way, bb, d},
                  {bullet_fire256_2way, a, d - k},        {bullet_fire256_fixed, a, d - k + 128},
                  {bullet_fire256_3way, bb, d + 128},     {bullet_fire256_2way, a, d + k + 128}};
    for (int i = 0; i < 6; ++i)
        fire(shots[i].entry, shots[i].bullet, static_cast<std::uint8_t>(shots[i].direction), body_pair(),
             pair(stage3_boss_six_gun_muzzles[i][0], stage3_boss_six_gun_muzzles[i][1]));
    b_set(SG_DIRECTION, static_cast<std::uint8_t>(d + b(SG_ROTATION)));
    // The start routine's 27 gives the first burst 28 volleys; the 42 loaded here gives the second
    // 43. The lines below prepare that second burst and have to follow the timer's own reload
    // above.
    if (!tick(SG_VOLLEYS, 42)) return;
    b_set(SG_RELOAD, 1);
    b_set(SG_TIMER, 15);
    b_set(SG_ROTATION, static_cast<std::uint8_t>(-b(SG_ROTATION)));
    b_set(SG_NEW_BURST, 1);
    if (!tick(SG_BURSTS, 0)) return;
    stop_attack(FIRE_SIX_GUN);
    start_animation(ANIM_SIX_GUN_CLOSE);
}
void six_gun_start() {
    b_set(SG_TIMER, 16);
    b_set(SG_RELOAD, 2);
    b_set(SG_VOLLEYS, 27);
    b_set(SG_BURSTS, 1);
    b_set(SG_ROTATION, 7);
    b_set(SG_NEW_BURST, 1);
    six_gun();
}

// ---- Fire 6: main gun b (first phase) ----
// Four streams of 4, 9, 13 and 13 shots, each shot 2 faster than the one before.

constexpr std::size_t MB_TIMER = 2, MB_RELOAD = 3, MB_LENGTH = 4, MB_LEFT = 5, MB_STREAMS = 6, MB_BASE = 8;

// Fires one aimed shot every 5 frames. With no target the shot is left out but the counts go on,
// so streams and attack keep their length.
void main_gun_b() {
    if (!tick(MB_TIMER, b(MB_RELOAD))) return;
    if (const std::uint16_t* target = boss_target_player()) {
        const std::uint32_t body = body_pair();
        // Length minus shots left is 0 for the first shot of a stream and grows by one each time.
        // With a base of -3 the first stream has speeds -3, -1, 1 and 3.
        const Bullet bullet{static_cast<std::int16_t>(static_cast<std::int16_t>(w(MB_BASE)) +
                                                      2 * (b(MB_LENGTH) - b(MB_LEFT))),
                            11};
        fire(bullet_fire256_fixed, bullet, boss_aim_from(body + MAIN_GUN_MUZZLE, target), body, MAIN_GUN_MUZZLE,
             pc_arcade_address_encode(&entity(S3_BODY)));
    }
    if (!tick(MB_LEFT, b(MB_LEFT))) return;
    switch_target();
    b_set(MB_TIMER, 24);
    // The stored length is one less than the number of shots: 3, 8, 12, 12. The new length must be
    // set before it is copied to the shots left, and a pause of 24 replaces the timer's reload.
    b_set(MB_LENGTH, static_cast<std::uint8_t>(std::min(b(MB_LENGTH) + 5, 12)));
    b_set(MB_LEFT, b(MB_LENGTH));
    if (!tick(MB_STREAMS, 0)) return;
    raise_while(main_gun_b_speed_bonus, 3, 5);
    raise_while(start_delay_shift, 8, 31);
    raise_while(side_turrets_b_speed_bonus, 3, 14);
    // Both counters move together to keep the fan centred. Two more shots at 4 steps each widen it
    // by 8, which needs 4 more on each half: 10 shots with half width 20 become 12 with 24.
    if (get(side_turrets_b_extra_shots) <= 5) {
        put(side_turrets_b_extra_shots, static_cast<std::uint16_t>(get(side_turrets_b_extra_shots) + 2));
        put(side_turrets_b_fan_widening, static_cast<std::uint16_t>(get(side_turrets_b_fan_widening) + 4));
    }
    // The side turrets b have no end of their own and stop here together with the main gun b.
    stop_attack(FIRE_MAIN_GUN_B);
    stop_attack(FIRE_SIDE_TURRETS_B);
}
void main_gun_b_start() {
    b_set(MB_TIMER, static_cast<std::uint8_t>(48 - get(start_delay_shift)));
    b_set(MB_RELOAD, 4);
    b_set(MB_LENGTH, 3);
    b_set(MB_LEFT, 3);
    b_set(MB_STREAMS, 3);
    w_set(MB_BASE, static_cast<std::uint16_t>(-3 + get(main_gun_b_speed_bonus)));
    main_gun_b();
}

// ---- Fire 7: side turrets b (first phase) ----

constexpr std::size_t SB_TIMER_LEFT = 2, SB_TIMER_RIGHT = 3, SB_RELOAD = 4, SB_SHOTS = 6, SB_HALF_WIDTH = 8,
                      SB_BONUS = 10;

void fan_side(std::size_t timer, std::size_t lid, std::size_t direction_word, std::uint32_t pivot, int way) {
    if (!tick(timer, b(SB_RELOAD))) return;
    const auto bonus = static_cast<std::int16_t>(w(SB_BONUS));
    const Bullet a{static_cast<std::int16_t>(3 + bonus), 4}, bb{bonus, 5};
    const std::uint32_t offset = turret_muzzle(direction_word, pivot);
    const std::uint32_t position = pair_of(entity(lid));
    const std::uint32_t setup = pc_arcade_address_encode(&entity(lid));
    // The turret's 64-step direction is scaled to the bullets' 256 steps. The left fan starts half
    // a width below it and counts up, the right one starts above it and counts down, so the two
    // open in mirrored order.
    int direction = 4 * word(S3_ANIM, direction_word) - way * static_cast<std::int16_t>(w(SB_HALF_WIDTH));
    // The count includes 0, so a value of 10 gives 11 directions from -20 to 20 around the turret.
    // Even positions fire two bullets, the second 3 faster, and odd ones a single bullet; an even
    // count puts a double shot at both ends.
    for (int i = static_cast<std::int16_t>(w(SB_SHOTS)); i >= 0; --i) {
        const auto d = static_cast<std::uint8_t>(direction);
        if (i % 2 == 0) {
            fire(bullet_fire256, a, d, position, offset, setup);
            fire(bullet_fire256, plus(a, 3), d, position, offset, setup);
        } else {
            fire(bullet_fire256, bb, d, position, offset, setup);
        }
        direction += 4 * way;
    }
}
void side_turrets_b() {
    fan_side(SB_TIMER_LEFT, S3_LID_LEFT, S3_TURRET_DIR_LEFT, PIVOT_LEFT, 1);
    fan_side(SB_TIMER_RIGHT, S3_LID_RIGHT, S3_TURRET_DIR_RIGHT, PIVOT_RIGHT, -1);
}
void side_turrets_b_start() {
    const std::uint16_t shift = get(start_delay_shift);
    b_set(SB_TIMER_LEFT, static_cast<std::uint8_t>(96 - shift));
    // The right side starts 62 frames after the left and both repeat every 125, so the fans come
    // from alternate sides at nearly equal intervals.
    b_set(SB_TIMER_RIGHT, static_cast<std::uint8_t>(158 - shift));
    b_set(SB_RELOAD, 124);
    w_set(SB_SHOTS, static_cast<std::uint16_t>(10 + get(side_turrets_b_extra_shots)));
    w_set(SB_HALF_WIDTH, static_cast<std::uint16_t>(20 + get(side_turrets_b_fan_widening)));
    w_set(SB_BONUS, get(side_turrets_b_speed_bonus));
    side_turrets_b();
}

// ---- Fire 8: six-gun b (first phase) ----

constexpr std::size_t SX_TIMER = 2, SX_RELOAD = 3, SX_VOLLEYS = 4, SX_VOLLEY_RELOAD = 5, SX_BURSTS = 6, SX_DRIFT = 7,
                      SX_AIM = 8, SX_REAIM = 9, SX_SPEED_A = 10, SX_SPEED_B = 12;

void six_gun_b() {
    if (!tick(SX_TIMER, b(SX_RELOAD))) return;
    const std::uint16_t* target = boss_target_player();
    // The aim is taken once per burst and then drifts. If there is no target the flag stays set,
    // no shots are fired, and the aim is taken on the first volley that finds one.
    if (target != nullptr && b(SX_REAIM) != 0) {
        b_set(SX_AIM, boss_aim_from(body_pair() - 0x0AC00000, target));
        b_set(SX_REAIM, 0);
    }
    if (target != nullptr && b(SX_REAIM) == 0) {
        const bool left = static_cast<std::int8_t>(b(SX_DRIFT)) < 0;
        // The drift's sign picks the muzzle set. Only indices 0 to 2 are used, so of the six-row
        // table just the first three rows serve here.
        const auto& muzzles = left ? stage3_boss_six_gun_muzzles : stage3_boss_six_gun_muzzles_b;
        const auto muzzle = [&](int i) { return pair(muzzles[i][0], muzzles[i][1]); };
        const int s = g_loop != 0 ? 10 : 8, k = g_loop != 0 ? 1 : 2;
        const Bullet a{static_cast<std::int16_t>(w(SX_SPEED_A)), 4}, bb{static_cast<std::int16_t>(w(SX_SPEED_B)), 3};
        const Bullet ak{static_cast<std::int16_t>(a.speed + k), 5}, a2k{static_cast<std::int16_t>(a.speed + 2 * k), 5};
        const std::uint32_t body = body_pair();
        const int aim = b(SX_AIM);
        const auto at = [](int d) { return static_cast<std::uint8_t>(d); };
        fire(bullet_fire256_fixed, a, at(aim + 20), body, muzzle(0));
        // The first loop fires at -20, -12, 0, 12 and 20 around the aim. The second adds two shots
        // and uses a step of 10, which gives seven directions evenly spaced from -30 to 30.
        if (g_loop != 0) {
            fire(bullet_fire256_fixed, ak, at(aim + 20 + s), body, muzzle(0));
            fire(bullet_fire256_fixed, a2k, at(aim + 20 - s), body, muzzle(0));
        } else {
            fire(bullet_fire256_fixed, ak, at(aim + 20 - s), body, muzzle(0));
        }
        fire(bullet_fire256_3way, bb, at(aim), body, muzzle(1));
        fire(bullet_fire256_fixed, a, at(aim - 20), body, muzzle(2));
        fire(bullet_fire256_fixed, ak, at(aim - 20 + s), body, muzzle(2));
        if (g_loop != 0) fire(bullet_fire256_fixed, a2k, at(aim - 20 - s), body, muzzle(2));
        b_set(SX_AIM, static_cast<std::uint8_t>(aim + b(SX_DRIFT)));
    }
    // The reload given here does not last, since the count is set again below once it runs out.
    // From a start value of 4 the bursts have 5, 7, 9 and 11 volleys, and both speeds rise by 1
    // per burst.
    if (!tick(SX_VOLLEYS, b(SX_VOLLEYS))) return;
    b_set(SX_TIMER, 20);
    b_set(SX_DRIFT, static_cast<std::uint8_t>(-b(SX_DRIFT)));
    b_set(SX_REAIM, 1);
    switch_target();
    b_set(SX_VOLLEY_RELOAD, static_cast<std::uint8_t>(std::min(b(SX_VOLLEY_RELOAD) + 2, 14)));
    b_set(SX_VOLLEYS, b(SX_VOLLEY_RELOAD));
    w_set(SX_SPEED_A, static_cast<std::uint16_t>(w(SX_SPEED_A) + 1));
    w_set(SX_SPEED_B, static_cast<std::uint16_t>(w(SX_SPEED_B) + 1));
    if (!tick(SX_BURSTS, 0)) return;
    raise_to(six_gun_b_extra_volleys, 2, 14);
    raise_to(six_gun_b_extra_bursts, 1, 4);
    raise_to(six_gun_b_speed_bonus, 4, 12);
    stop_attack(FIRE_SIX_GUN_B);
    start_animation(ANIM_SIX_GUN_CLOSE);
}
void six_gun_b_start() {
    const auto volleys = static_cast<std::uint8_t>(std::min<int>(4 + get(six_gun_b_extra_volleys), 14));
    const std::uint16_t bonus = get(six_gun_b_speed_bonus);
    // A zero timer makes the first volley leave in the start frame itself.
    b_set(SX_TIMER, 0);
    b_set(SX_RELOAD, 3);
    b_set(SX_VOLLEYS, volleys);
    b_set(SX_VOLLEY_RELOAD, volleys);
    b_set(SX_BURSTS, static_cast<std::uint8_t>(3 + get(six_gun_b_extra_bursts)));
    b_set(SX_DRIFT, 2);
    b_set(SX_REAIM, 1);
    w_set(SX_SPEED_A, static_cast<std::uint16_t>(11 + bonus));
    w_set(SX_SPEED_B, static_cast<std::uint16_t>(12 + bonus));
    six_gun_b();
}

}  // namespace

#if !EMBER_EDITION
void stage3_boss_fire_loop_spread() {
    if (g_loop == 0) {
        bullet_fire256_fixed();
        return;
    }
    const std::uint32_t d0 = reg_d0;
    // The speed is in the high half, so this adds 2 to it and leaves the type alone: 0xFFFE0004,
    // speed -2, becomes 0x00000004, speed 0. reg_d0 is restored so the caller finds its own value.
    reg_d0 += 2u << 16;
    bullet_fire256_fixed();
    reg_d0 = d0;
}
#endif

void stage3_boss_main_gun_shot() {
    const auto direction = static_cast<std::uint8_t>(reg_d1);
    // Bullets within 31 steps of direction 0 get speed 5 in place of -3.
    fire(bullet_fire256_fast, within(direction, 31) ? plus(main_gun_bullet, 8) : main_gun_bullet, direction, reg_d2,
         MAIN_GUN_MUZZLE);
}

void stage3_boss_side_turrets_shot() {
    // The inputs are copied first because fire overwrites reg_d1 to reg_d3 with each bullet.
    const auto first = static_cast<std::uint8_t>(reg_d1);
    const std::uint32_t position = reg_d2, offset = reg_d3;
    const bool low = hp_low(), second = g_loop != 0;
    const int count = second ? (low ? 6 : 5) : (low ? 4 : 3);
    // Roughly 256 divided by the count: 3 by 85, 4 by 64, 5 by 51 and 6 by 42. Where it does not
    // divide evenly the last gap is a little wider, 46 in place of 42 for six bullets.
    const int step = second ? (low ? 42 : 51) : (low ? 64 : 85);
    const Routine entry = second ? fast_or_spread() : bullet_fire256_fixed;
    const Bullet bullet = low && ivory_crown_active() ? Bullet{-5, 5} : Bullet{-2, 4};
    for (int i = 0; i < count; ++i) {
        const auto d = static_cast<std::uint8_t>(first + step * i);
        fire(entry, within(d, 63) ? plus(bullet, second ? 16 : 8) : bullet, d, position, offset);
    }
}

// Start and run routines alternate in the order of the fire enum. Each start sets up the slot and
// then calls its run routine, so a new entry needs both.
constexpr std::array<Routine, 2 * STAGE3_BOSS_FIRES> stage3_boss_fire_routines{
    launch_drone_start,  launch_drone,  main_gun_start,       main_gun,       side_turrets_start,  side_turrets,
    lid_six_gun_start,   lid_six_gun,   body_six_gun_start,   body_six_gun,   six_gun_start,       six_gun,
    main_gun_b_start,    main_gun_b,    side_turrets_b_start, side_turrets_b, six_gun_b_start,     six_gun_b,
};
constexpr BossRoutineTables stage3_boss_fire_table{stage3_boss_fire_routines};
