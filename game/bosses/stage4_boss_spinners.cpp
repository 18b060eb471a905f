// The stage-4 boss's spinners: fire routines 1 and 2 choose a pattern of their spinner (volleys,
// volleys b, arms, sweep) by word 1 of their attack slot.
#include <array>

#include "game/bosses/stage4_boss.hpp"
#include "game/bosses/stage4_boss_local.hpp"
#include "game/play/bullets.hpp"
#include "game/play/motion.hpp"

using namespace stage4;

namespace {

// Three barrels 8 units apart fill the ring of 24 exactly.
constexpr std::uint8_t ANGLES = 24, BARREL_STEP = 8;
constexpr std::uint16_t TYPE_VOLLEY = 4, TYPE_SWEEP_B = 9, TYPE_ARMS = 11;
// Slot words of a pattern: word 1 is the pattern number; its own bytes follow.
constexpr std::size_t P_PATTERN = 2, P_PERIOD = 4, P_COUNT = 5, P_TICKS = 6, P_SPEED = 8, P_BARREL = 10, P_PRETURN = 11,
                      P_SWEEP = 12, P_STEP_PERIOD = 13, P_STEP_COUNT = 14, P_PHASE = 15;

// One subtraction is enough while `a` is below 24 and the barrel at most 2: 23 + 16 = 39 becomes
// 15.
std::uint8_t barrel_angle(std::uint8_t a, unsigned barrel) {
    const unsigned v = a + BARREL_STEP * barrel;
    return static_cast<std::uint8_t>(v >= ANGLES ? v - ANGLES : v);
}
std::uint32_t muzzle(std::uint8_t angle) {
    const Stage4Point& m = D_0026EBF0[angle % ANGLES];
    return pair(m.y, m.x);
}
std::uint8_t direction_of(std::uint8_t angle) { return D_0026EC60[angle % ANGLES]; }

void shot(Routine entry, std::uint16_t type, std::int16_t speed, std::uint8_t direction, std::uint32_t where,
          std::uint32_t offset) {
    KeepRegs keep;
    // The speed goes in the high half and the type in the low half, so speed -1 with type 4 is
    // 0xFFFF0004. The inner cast to 16 bits stops a negative speed from spreading into other bits.
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    reg_d1 = direction;
    reg_d2 = where;
    reg_d3 = offset;
    reg_d4 = 0;
    entry();
}

// The pattern being run: the spinner's entity and its turning step.
struct Spinner {
    std::size_t entity;
    int turn;       // +1 for the right spinner's volleys and arms, -1 for the left's
};
constexpr Spinner right_spinner{S4_RIGHT_SPINNER, 1}, left_spinner{S4_LEFT_SPINNER, -1};

std::uint8_t angle_of(const Spinner& s) { return static_cast<std::uint8_t>(ew(s.entity, S4_WORD_A) % ANGLES); }

// Reloads the countdown from the period only when it falls due, so the patterns can simply return
// on false.
bool tick_due() {
    if (!due(P_COUNT)) return false;
    sb_set(P_COUNT, sb(P_PERIOD));
    return true;
}

template <const Spinner& S>
void volleys_start() {
    sb_set(P_PERIOD, 0);
    sb_set(P_COUNT, 0);
    sb_set(P_TICKS, 1);
    sw_set(P_SPEED, 0);
}

template <const Spinner& S>
void volleys() {
    if (!tick_due()) return;
    // The turn comes after the due test and before the angle is read, so the volley leaves from
    // the new angle.
    spinner_turn(S.entity, S.turn);
    const std::uint8_t a = angle_of(S);
    const std::uint32_t where = position(S.entity);
    for (unsigned barrel = 0; barrel < 3; ++barrel) {
        const std::uint8_t angle = barrel_angle(a, barrel);
        const std::uint8_t d = direction_of(angle);
        // Each barrel fires two fans of five, one about its own direction and one 32 units on, an
        // eighth of the 256-unit circle, at speed -1. That is 30 shots in all, and the byte casts
        // wrap directions past 255.
        for (const auto& [base, speed] : {std::pair{d, std::int16_t{0}}, std::pair{static_cast<std::uint8_t>(d + 32), std::int16_t{-1}}})
            for (const int spread : {0, 3, 6, -3, -6})
                shot(bullet_fire256, TYPE_VOLLEY, speed, static_cast<std::uint8_t>(base + spread), where, muzzle(angle));
    }
    slot_free();
}

template <const Spinner& S>
void volleys_b() {
    if (!tick_due()) return;
    spinner_turn(S.entity, S.turn);
    const std::uint8_t a = angle_of(S);
    const std::uint32_t where = position(S.entity);
    for (unsigned barrel = 0; barrel < 3; ++barrel) {
        const std::uint8_t angle = barrel_angle(a, barrel);
        const std::uint8_t d = direction_of(angle);
        // For barrels 0 and 1 the middle shot uses bullet_fire256 and the other four the fast
        // routine; barrel 2 uses the fast one for all five.
        bool first = barrel < 2;
        for (const int spread : {0, 10, 20, -10, -20}) {
            shot(first ? bullet_fire256 : bullet_fire256_fast, TYPE_VOLLEY, 0, static_cast<std::uint8_t>(d + spread), where,
                 muzzle(angle));
            first = false;
        }
    }
    slot_free();
}

template <const Spinner& S>
void arms_start() {
    sb_set(P_PERIOD, 32);
    sb_set(P_COUNT, 32);
    sb_set(P_TICKS, 5);
    sw_set(P_SPEED, 4);
    sb_set(P_BARREL, 0);
}

template <const Spinner& S>
void arms() {
    // The turn stands before the due test, so the spinner keeps rotating between shots, unlike in
    // the volleys.
    spinner_turn(S.entity, S.turn);
    if (!tick_due()) return;
    const std::uint8_t angle = barrel_angle(angle_of(S), sb(P_BARREL));
    const std::uint32_t where = position(S.entity);
    // The aim is taken from the muzzle itself, while the shot is still given the centre and the
    // muzzle offset separately.
    const std::uint32_t from = where + muzzle(angle);
    std::uint8_t direction;
    {
        KeepRegs keep;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(from >> 16));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(from));
        aim256_at_player();
        // The random byte is added to the aimed direction and the sum wraps within the 256-unit
        // circle.
        direction = static_cast<std::uint8_t>(reg_b(reg_d1) + rng_byte());
    }
    // The mask gives 0 to 3, so the table must have at least four entries.
    const Routine fire = stage4_boss_spinner_arms_table[rng_unsigned() & 3];
    shot(fire, TYPE_ARMS, sws(P_SPEED), direction, where, muzzle(angle));
    // The five shots come from barrels 0, 1, 2, 0, 1; the slot is freed after the fifth.
    sb_set(P_BARREL, static_cast<std::uint8_t>(sb(P_BARREL) >= 2 ? 0 : sb(P_BARREL) + 1));
    sb_set(P_TICKS, static_cast<std::uint8_t>(sb(P_TICKS) - 1));
    if (sb(P_TICKS) == 0) slot_free();
}

template <const Spinner& S>
void sweep_start() {
    sb_set(P_PERIOD, 4);
    sb_set(P_COUNT, 0);
    sb_set(P_TICKS, 80);
    // Stored as an unsigned word and read back through sws as -4.
    sw_set(P_SPEED, static_cast<std::uint16_t>(-4));
    sb_set(P_PRETURN, 64);
    sb_set(P_SWEEP, 1);
    sb_set(P_STEP_PERIOD, 8);
    sb_set(P_STEP_COUNT, 8);
    sb_set(P_PHASE, 0);
}

template <const Spinner& S>
void sweep() {
    if (sb(P_PHASE) == 0) {
        // The count runs from 64 and the spinner turns while it is above 16. That makes 48 steps
        // back, two full rounds of 24, followed by a pause at the starting angle. Both spinners
        // turn by -1 here, whatever their own turn is.
        if (sb(P_PRETURN) > 16) spinner_turn(S.entity, -1);
        sb_set(P_PRETURN, static_cast<std::uint8_t>(sb(P_PRETURN) - 1));
        if (sb(P_PRETURN) != 0) return;
        // There is no return here: the call that ends the wind-up goes straight on to the firing
        // part.
        sb_set(P_PHASE, 1);
    }
    // The sweep angle grows on each call of this phase, not just on firing ones, so successive
    // volleys lie several units apart.
    const auto s = static_cast<std::uint8_t>(sb(P_SWEEP) + 1);
    sb_set(P_SWEEP, s);
    if (!tick_due()) return;
    const std::uint8_t a = angle_of(S);
    const std::uint32_t where = position(S.entity);
    const auto v = sws(P_SPEED);
    for (unsigned barrel = 0; barrel < 3; ++barrel) {
        const std::uint8_t angle = barrel_angle(a, barrel);
        const std::uint8_t d = direction_of(angle);
        // The two shots sweep opposite ways from the barrel's direction, and the second is 4
        // slower: at the start the speeds are -4 and -8.
        shot(bullet_fire256, TYPE_VOLLEY, v, static_cast<std::uint8_t>(d - s), where, muzzle(angle));
        shot(bullet_fire256, TYPE_SWEEP_B, static_cast<std::int16_t>(v - 4), static_cast<std::uint8_t>(d + s), where,
             muzzle(angle));
    }
    // Reached only after a volley, so this countdown counts volleys, not calls. The speed gains
    // one each time it falls due.
    if (due(P_STEP_COUNT)) {
        sb_set(P_STEP_COUNT, sb(P_STEP_PERIOD));
        sw_set(P_SPEED, static_cast<std::uint16_t>(v + 1));
    }
    sb_set(P_TICKS, static_cast<std::uint8_t>(sb(P_TICKS) - 1));
    if (sb(P_TICKS) == 0) slot_free();
}

// Entries 4 to 7, which no mode selects, end at once.
void pattern_none_start() {}
void pattern_none() { slot_free(); }

constexpr std::array<Routine, 16> right_patterns{
    volleys_start<right_spinner>, volleys<right_spinner>, volleys_start<right_spinner>, volleys_b<right_spinner>,
    arms_start<right_spinner>,    arms<right_spinner>,    sweep_start<right_spinner>,   sweep<right_spinner>,
    pattern_none_start,           pattern_none,           pattern_none_start,           pattern_none,
    pattern_none_start,           pattern_none,           pattern_none_start,           pattern_none,
};
constexpr std::array<Routine, 16> left_patterns{
    volleys_start<left_spinner>, volleys<left_spinner>, volleys_start<left_spinner>, volleys_b<left_spinner>,
    arms_start<left_spinner>,    arms<left_spinner>,    sweep_start<left_spinner>,   sweep<left_spinner>,
    pattern_none_start,          pattern_none,          pattern_none_start,          pattern_none,
    pattern_none_start,          pattern_none,          pattern_none_start,          pattern_none,
};

// The mask keeps the number within the eight start and step pairs of the tables.
std::size_t pattern_index() { return sw(P_PATTERN) & 7u; }

// Calls the entry four times with the speed falling by 2: from 4 it gives 4, 2, 0 and -2. The type
// in the low half stays the same, and d0 is restored so that a further line starts from the full
// speed.
void line_of_four(Routine entry) {
    const std::uint32_t d0 = reg_d0;
    const auto speed = static_cast<std::int16_t>(d0 >> 16);
    for (int k = 0; k < 4; ++k) {
        reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed - 2 * k)) << 16) | (d0 & 0xFFFF);
        entry();
    }
    reg_d0 = d0;
}

void line_at(Routine entry, std::uint8_t direction) {
    const std::uint32_t d1 = reg_d1;
    reg_d1 = direction;
    line_of_four(entry);
    reg_d1 = d1;
}

}  // namespace

const BossRoutineTables stage4_boss_right_spinner_routines{right_patterns};
const BossRoutineTables stage4_boss_left_spinner_routines{left_patterns};

namespace stage4 {

// Works in a signed int so that 0 - 1 can be caught and becomes 23. The single correction needs a
// step smaller than 24 either way, and the stored angle is then within 0..23.
void spinner_turn(std::size_t e, int step) {
    int a = static_cast<int>(ew(e, S4_WORD_A) % ANGLES) + step;
    if (a >= ANGLES) a -= ANGLES;
    if (a < 0) a += ANGLES;
    ew_set(e, S4_WORD_A, static_cast<std::uint16_t>(a));
}

}  // namespace stage4

void stage4_boss_right_spinner_turn() { spinner_turn(S4_RIGHT_SPINNER, 1); }
void stage4_boss_right_spinner_turn_back() { spinner_turn(S4_RIGHT_SPINNER, -1); }
// Here +1 is the forward turn for both spinners; in the volleys and arms the left one turns by -1.
void stage4_boss_left_spinner_turn() { spinner_turn(S4_LEFT_SPINNER, 1); }
void stage4_boss_left_spinner_turn_back() { spinner_turn(S4_LEFT_SPINNER, -1); }

// The start and the first step run in one call, so the step can rely on its slot bytes being set
// and may already fire.
void stage4_boss_fire_right_spinner_start() {
    const std::size_t p = pattern_index();
    right_patterns[2 * p]();
    right_patterns[2 * p + 1]();
}
void stage4_boss_fire_right_spinner() { right_patterns[2 * pattern_index() + 1](); }
void stage4_boss_fire_left_spinner_start() {
    const std::size_t p = pattern_index();
    left_patterns[2 * p]();
    left_patterns[2 * p + 1]();
}
void stage4_boss_fire_left_spinner() { left_patterns[2 * pattern_index() + 1](); }

void stage4_boss_fire_doubles() { line_of_four(bullet_fire256_double); }
void stage4_boss_fire_doubles_3way() {
    const auto d = reg_b(reg_d1);
    const std::uint32_t d0 = reg_d0;
    // The offset is 3 to 10 units. The random call may change d0, so the speed and type are saved
    // before it and put back for line_of_four.
    const auto k = static_cast<std::uint8_t>((rng_unsigned() & 7) + 3);
    reg_d0 = d0;
    // Two lines of four, one to each side, with none along d itself.
    line_at(bullet_fire256_double, static_cast<std::uint8_t>(d - k));
    line_at(bullet_fire256_double, static_cast<std::uint8_t>(d + k));
}
void stage4_boss_fire_2ways_3way() {
    const auto d = reg_b(reg_d1);
    const std::uint32_t d0 = reg_d0;
    // The offset is 6 to 21 units here, and a middle line at d makes three lines of four calls.
    const auto k = static_cast<std::uint8_t>((rng_unsigned() & 15) + 6);
    reg_d0 = d0;
    line_at(bullet_fire256_2way, d);
    line_at(bullet_fire256_2way, static_cast<std::uint8_t>(d - k));
    line_at(bullet_fire256_2way, static_cast<std::uint8_t>(d + k));
}

void stage4_boss_fire_end() { slot_free(); }
