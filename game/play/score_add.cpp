// Score adding and the chain: the BCD adder, the pending adds, the kill step with its hyper
// repetitions, the per-hit step, the laser-contact step and the combo timer's gauge feed.
#include "game/play/scores.hpp"

#include <algorithm>

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scoring_local.hpp"
#include "game/runtime/registers.hpp"

// Turns kills, hits and laser contact into points held as packed BCD, and runs the chain that
// makes later kills worth more. Values arrive in D0 with the credit bits in D1, and the steps add
// to a side's pending cell, not to its score. A combo timer of zero means that no chain is open.
// Filling that timer to its limit also feeds the hyper gauge, so score_add sets the limit for the
// current loop before either side's step reads it.
std::uint32_t g_p1_score, g_p2_score, g_high_score;
// Counts the carries out of the score's eight BCD digits, so it acts as the digit above them; the
// pending apply holds it at 9.
std::uint16_t g_p1_score_billions, g_p2_score_billions, g_high_score_billions;
std::uint16_t g_p1_score_digits, g_p2_score_digits, g_high_score_digits;
std::uint32_t g_p1_score_pending, g_p2_score_pending;
std::uint32_t g_score_scratch;
std::uint32_t g_score_check_scratch;
std::uint16_t g_score_check_billions;

std::uint16_t g_p1_hits, g_p2_hits, g_p1_max_hits, g_p2_max_hits;
std::uint16_t g_p1_hits_shown, g_p2_hits_shown;
std::uint32_t g_p1_chain_points, g_p2_chain_points;
// Nonzero while a kill has been scored on its own but not yet counted into a chain; the next
// chained hit folds it in and zeroes it.
std::uint32_t g_p1_chain_first_score, g_p2_chain_first_score;
std::uint16_t g_p1_combo_timer, g_p2_combo_timer;
std::uint16_t g_p1_laser_hit_step, g_p2_laser_hit_step;
std::uint16_t g_p1_laser_hit_timer, g_p2_laser_hit_timer;
std::uint16_t g_p1_laser_hyper_timer, g_p2_laser_hyper_timer;
std::uint16_t g_p1_hit10_display_timer, g_p2_hit10_display_timer;
std::uint16_t g_p1_hit10_color_timer, g_p2_hit10_color_timer;
std::uint16_t g_p1_hit10_anim_count, g_p2_hit10_anim_count;
std::uint16_t g_p1_combo_at_bomb, g_p2_combo_at_bomb;
std::uint16_t g_p1_combo_decay, g_p2_combo_decay;
std::uint16_t g_max_combo_time;

namespace {

constexpr std::uint16_t HITS_BIG_COUNTER = 0x10;  // ten hits, BCD
constexpr std::uint16_t HIT10_DISPLAY_FRAMES = 240;
constexpr std::uint16_t KILL_LASER_TIMER = 30, KILL_LASER_TIMER_HYPER = 1;
constexpr std::uint16_t LASER_CHAIN_COMBO = 10, LASER_COMBO_FLOOR = 10, LASER_COMBO_FLOOR_HYPER = 25;
constexpr std::uint16_t LASER_GAUGE_FEED = 16, LASER_GAUGE_FEED_IVORY_CROWN = 24;
constexpr std::int16_t LASER_GAUGE_RESTART = 8;

std::uint16_t stage_index() { return std::min<std::uint16_t>(g_stage, 4); }

// The big hit counter comes up at ten hits and follows the combo timer's colour.
void big_counter_set(const ScoreSide& s) {
    s.hits_shown = s.hits;
    s.hit10_display_timer = HIT10_DISPLAY_FRAMES;
    s.hit10_color_timer = s.combo_timer;
}

// Makes the opening kill hit number 1 of the chain, with its value as the first chain points. A
// kill of 100 followed by one of 50 gives 2 hits and chain points of 150, and pending receives 100
// and then 150.
void first_score_fold(const ScoreSide& s) {
    if (s.first_score == 0) return;
    s.chain_points = s.first_score;
    s.hits = 1;
    s.first_score = 0;
}

// Packed BCD sorts in the same order as the numbers it holds, so a plain max is enough.
void max_hits_update(const ScoreSide& s) { s.max_hits = std::max(s.max_hits, s.hits); }

void score_add_side(const ScoreSide& s) {
    score_cell_add(s.pending, reg_d0);
    reg_a0 = reinterpret_cast<std::uint8_t*>(&s.pending);
}

void laser_hit_of(const ScoreSide& s) { (s.index == 0 ? p1_laser_hit : p2_laser_hit)(); }

// A kill of a side whose hyper runs: the chain step again per hyper level (once at level 0) with
// value 0 and the chain points less their last digit, which adds a tenth of them each time.
void hyper_repeat(const ScoreSide& s, std::uint32_t bits) {
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        ivory_crown_hyper_kill(s.index);
        return;
    }
#endif
    // Each pass overwrites the chain points, so the full value is kept here and put back at the
    // end. With 0x1230 and level 3, a chained kill adds 0x123 three times, and each pass also
    // counts a hit.
    const std::uint32_t kept = s.chain_points;
    const int repeats = std::max<int>(s.hyper_level, 1);
    for (int i = 0; i < repeats; ++i) {
        s.chain_points = kept >> 4;
        reg_d0 = 0;
        reg_d1 = bits;
        laser_hit_of(s);
    }
    s.chain_points = kept;
}

// Laser credit goes through the contact step with its timers and chain; other credit adds 1, or 2
// under a hyper, straight to pending and leaves the chain alone.
void per_hit_side(const ScoreSide& s, std::uint32_t bits) {
    if ((bits & s.credit_bit) == 0) return;
    const std::uint32_t value = s.hyper_active != 0 ? 2 : 1;
    if (bits & CREDIT_LASER) {
        reg_d0 = value;
        reg_d1 = bits;
        (s.index == 0 ? p1_boss_hit : p2_boss_hit)();
    } else {
        score_cell_add(s.pending, value);
    }
}

// Ends the chain but keeps the shown hit count and its display timer, which chain_state_clear_body
// also clears.
void chain_reset_body(const ScoreSide& s) {
    s.first_score = 0;
    s.combo_timer = 0;
    s.hit10_color_timer = 0;
    s.hits = 0;
    s.chain_points = 0;
    reg_d0 = 0;
}

void chain_state_clear_body(const ScoreSide& s) {
    s.laser_hit_timer = 0;
    s.hits = 0;
    s.hits_shown = 0;
    s.chain_points = 0;
    s.hit10_display_timer = s.hit10_color_timer = s.hit10_anim_count = 0;
    s.combo_timer = 0;
    s.first_score = 0;
}

// The laser-contact step outside a boss count: open a laser chain, or feed the gauge and count a
// hit on their timers, and keep the combo timer up while the laser touches.
void boss_hit_body(const ScoreSide& s) {
    if (boss_present_b1() & 0x04) {
        boss_hit_late_phase_body(s);
        return;
    }
    const std::uint32_t value = reg_d0;
    const std::uint32_t bits = reg_d1;
    const auto l = static_cast<std::int16_t>(record_word(s, PR_LASER_POWER));
    // One and a half times the distance of the laser power from 8, so a stronger laser waits less:
    // power 4 gives 4 + 2 = 6, power 8 gives 0.
    const auto t = static_cast<std::int16_t>((8 - l) + (8 - l) / 2);
    // The first contact only opens the chain and loads the timers; it scores nothing and counts no
    // hit. During a bomb this is skipped and contact counts at once.
    if (!bomb_active() && s.combo_timer == 0) {
        s.combo_timer = LASER_CHAIN_COMBO;
        s.first_score = 0;
        s.chain_points = 0;
        s.hits = 0;
        s.laser_hyper_timer = static_cast<std::uint16_t>(t + 18);
        s.laser_hit_timer = static_cast<std::uint16_t>(s.hyper_active != 0 ? t + 6 : t + 18);
        return;
    }
    laser_hyper_gauge_tick(s);
    s.laser_hit_timer = static_cast<std::uint16_t>(s.laser_hit_timer - 1);
    // The test is for below zero, so a reload of n gives one hit every n + 1 calls. Hyper level 1
    // reloads 5 and hits on every sixth call.
    if (static_cast<std::int16_t>(s.laser_hit_timer) < 0) {
        if (s.hyper_active != 0)
            s.laser_hit_timer = static_cast<std::uint16_t>(6 - s.hyper_level);
        else
            s.laser_hit_timer =
                static_cast<std::uint16_t>(record_word(s, PR_POWER_STYLE) == 2 ? t + 18 : t + 15);
        first_score_fold(s);
        bcd_hits_increment(s.hits);
        if (ivory_crown_active() && (bits & CREDIT_DOUBLE)) bcd_hits_increment(s.hits);
        max_hits_update(s);
        score_cell_add(s.chain_points, value);
        score_cell_add(s.pending, s.chain_points);
    }
    // Raises a low timer to the floor but never shortens a longer one left by a kill.
    s.combo_timer = std::max(s.combo_timer, s.hyper_active != 0 ? LASER_COMBO_FLOOR_HYPER : LASER_COMBO_FLOOR);
    if (s.hits >= HITS_BIG_COUNTER) {
        // Has to come before big_counter_set, which loads the colour timer with the combo timer
        // and would hide that the counter had gone out.
        if (s.hit10_color_timer == 0) s.hit10_anim_count = 0;
        big_counter_set(s);
    }
}

}  // namespace

// Feeds the gauge when the timer drops below zero, then reloads 8, so contact feeds it on every
// ninth call after the first feed.
void laser_hyper_gauge_tick(const ScoreSide& s) {
    s.laser_hyper_timer = static_cast<std::uint16_t>(s.laser_hyper_timer - 1);
    if (static_cast<std::int16_t>(s.laser_hyper_timer) >= 0) return;
    s.hyper_gauge = static_cast<std::uint16_t>(
        s.hyper_gauge + (ivory_crown_active() ? LASER_GAUGE_FEED_IVORY_CROWN : LASER_GAUGE_FEED));
    if (s.hyper_gauge >= HYPER_GAUGE_FULL) hyper_gauge_after_feed(s);
    s.laser_hyper_timer = LASER_GAUGE_RESTART;
}

void p1_laser_hyper_gauge_tick() { laser_hyper_gauge_tick(score_side_p1); }
void p2_laser_hyper_gauge_tick() { laser_hyper_gauge_tick(score_side_p2); }

// The value is copied to the scratch cell first, so one cell can be added to another. A carry out
// of the eighth digit is dropped, A1 is left on the scratch cell and the low word of D2 is
// cleared.
void score_cell_add(std::uint32_t& cell, std::uint32_t value) {
    g_score_scratch = value;
    bcd_add_registers(&g_score_scratch, &cell);
    reg_a1 = reinterpret_cast<std::uint8_t*>(&g_score_scratch);
    reg_set_w(reg_d2, 0);
}

void bcd_hits_increment(std::uint16_t& hits) {
    std::uint32_t one = 1, sum = hits;
    bcd_add_registers(&one, &sum);
    hits = static_cast<std::uint16_t>(sum);
}

// Adds eight packed digits from the lowest up and returns the carry out of the top one. For 0x58 +
// 0x67, 8 + 7 = 15 leaves 5 and carries, 5 + 6 + 1 = 12 leaves 2 and carries, giving 0x125. Both
// inputs are read before the result is stored, so p and q may be the same cell.
int bcd_add_registers(const std::uint32_t* p, std::uint32_t* q) {
    const std::uint32_t a = *p, b = *q;
    std::uint32_t sum = 0, carry = 0;
    for (int shift = 0; shift < 32; shift += 4) {
        std::uint32_t column = ((a >> shift) & 0xF) + ((b >> shift) & 0xF) + carry;
        carry = column >= 10 ? 1 : 0;
        if (carry) column = (column + 6) & 0xF;
        sum |= column << shift;
    }
    *q = sum;
    return static_cast<int>(carry);
}

void bcd_word_increment() {
    auto* cell = reinterpret_cast<std::uint16_t*>(reg_a0);
    reg_d0 = 1;
    reg_d2 = *cell;
    bcd_add_registers(&reg_d0, &reg_d2);
    *cell = reg_w(reg_d2);
}

void score_value_add() { score_cell_add(*reinterpret_cast<std::uint32_t*>(reg_a0), reg_d0); }

void score_add_p1() { score_add_side(score_side_p1); }
void score_add_p2() { score_add_side(score_side_p2); }

// With both credit bits set, each side receives the whole value, not a share, and no chain is
// touched.
void score_add_masked() {
    const std::uint32_t value = reg_d0;
    if (reg_d1 & CREDIT_P1) score_cell_add(g_p1_score_pending, value);
    if (reg_d1 & CREDIT_P2) score_cell_add(g_p2_score_pending, value);
}

void score_add() {
    const std::uint32_t value = reg_d0;
    const std::uint32_t bits = reg_d1;
    g_max_combo_time = laser_hit_step_by_ship[COMBO_TIME_BY_LOOP_FIRST + (g_loop != 0 ? 1 : 0)];
    for (const ScoreSide* s : {&score_side_p1, &score_side_p2}) {
        if ((bits & s->credit_bit) == 0) continue;
        // The registers are loaded again for each side because the steps take their input from
        // them and may change them.
        reg_d0 = value;
        reg_d1 = bits;
        laser_hit_of(*s);
        if (s->hyper_active != 0) hyper_repeat(*s, bits);
    }
    reg_d0 = value;
    reg_d1 = bits;
}

void score_add_no_chain() {
    if (arcade_byte_read(reg_a6, 1) & 0x02) return;  // the flag byte
    const std::uint32_t bits = reg_d1;
    const std::uint16_t header = bomb_header();
    // This boss step comes on top of the per-hit steps below, which still run, and it takes its
    // value of 1 or 2 in D3.
    if ((boss_present_b1() & 0x04) && (header & 0x8000) && (header & 0x01) && !(header & 0x80) &&
        (bits & CREDIT_P1)) {
        reg_d3 = g_p1_hyper_active != 0 ? 2 : 1;
        p1_laser_bomb_boss_hit();
    }
    per_hit_side(score_side_p1, bits);
    per_hit_side(score_side_p2, bits);
    reg_d1 = bits;
}

void laser_hit_body(const ScoreSide& s) {
    const std::uint32_t value = reg_d0;
    reg_d3 = value;
    // Both sides' combo steps read the step from player 1's cell.
    g_p1_laser_hit_step = laser_hit_step_by_ship[(record_word(s, PR_SHIP_TYPE) >> 1) & 3];
    // Decides whether the kill scores only its own value. That is so under this side's bomb when
    // the combo at the bomb was 0, with a boss on stage, or when no chain is open. Only the last
    // case starts the combo timer; the boss case leaves the hit count as it is.
    const bool plain = [&] {
        if (bomb_is_sides(s) && s.combo_at_bomb == 0) {
            s.hits = 0;
            return true;
        }
        if (boss_on_stage()) return true;
        // A kill pushes the next laser hit back, to the 31st contact call normally but only to the
        // second under a hyper.
        s.laser_hit_timer = s.hyper_active != 0 ? KILL_LASER_TIMER_HYPER : KILL_LASER_TIMER;
        if (s.combo_timer == 0) {
            combo_timer_add_body(s);
            s.hits = 0;
            return true;
        }
        return false;
    }();
    if (plain) {
        score_cell_add(s.pending, value);
        s.first_score = value;
        s.chain_points = 0;
    } else {
        first_score_fold(s);
        bcd_hits_increment(s.hits);
        max_hits_update(s);
        score_cell_add(s.chain_points, value);
        combo_timer_add_body(s);
        score_cell_add(s.pending, s.chain_points);
        if (s.hits >= HITS_BIG_COUNTER) {
            big_counter_set(s);
            // Hits rise by one at a time here, so the animation restarts once, on the tenth hit.
            if (s.hits == HITS_BIG_COUNTER) s.hit10_anim_count = 0;
        }
    }
    reg_d0 = value;
    reg_d3 = value;
}

void p1_laser_hit() { laser_hit_body(score_side_p1); }
void p2_laser_hit() { laser_hit_body(score_side_p2); }

// Reads the credit bits from D1 and the step from player 1's cell, so both must be set for this
// side just before the call. After the first loop, a kill without laser credit skips the step and
// fills the timer at once.
void combo_timer_add_body(const ScoreSide& s) {
    const std::uint32_t bits = reg_d1;
    if ((bits & CREDIT_LASER) || g_loop == 0) {
        s.combo_timer = static_cast<std::uint16_t>(s.combo_timer + g_p1_laser_hit_step);
        if (s.combo_timer < g_max_combo_time) return;
    }
    // Reached only when the timer gets to its limit; a partial fill has already returned without
    // feeding the gauge.
    s.combo_timer = g_max_combo_time;
    if (reg_w(bits) & CREDIT_NO_GAUGE) return;
    const std::uint16_t stage = stage_index();
    int amount;
    if (s.hyper_active != 0) {
        amount = D_0026B8B8[stage];
    } else {
        amount = D_0026B8A8[stage] + D_0026B898[std::min<std::uint16_t>(s.hyper_items, HYPER_STOCKS_MAX)];
        if (ivory_crown_active()) amount += 2;
    }
    if (!(bits & CREDIT_LASER) && s.hyper_items < HYPER_STOCKS_MAX) amount *= 2;
    s.hyper_gauge = static_cast<std::uint16_t>(s.hyper_gauge + amount);
    if (s.hyper_gauge >= HYPER_GAUGE_FULL) hyper_gauge_after_feed(s);
}

void p1_combo_timer_add() { combo_timer_add_body(score_side_p1); }
void p2_combo_timer_add() { combo_timer_add_body(score_side_p2); }

void p1_boss_hit() { boss_hit_body(score_side_p1); }
void p2_boss_hit() { boss_hit_body(score_side_p2); }

#if !EMBER_EDITION
// Unlike hyper_repeat, this folds in an opening kill first and does nothing more at level 0. With
// chain points 0x1230 and level 2, a chained kill in the first loop adds 5 x 123 per level, 1230
// in all; in later loops each level adds the full 1230.
void ivory_crown_hyper_kill(int side) {
    const ScoreSide& s = score_side(side);
    first_score_fold(s);
    if (s.hyper_level == 0) return;
    const std::uint32_t kept = s.chain_points;
    const std::uint32_t bits = reg_d1;
    for (int i = 0; i < s.hyper_level; ++i) {
        if (g_loop == 0) s.chain_points = kept >> 4;
        reg_d0 = 0;
        reg_d1 = bits;
        laser_hit_of(s);
        if (g_loop == 0) {
            for (int k = 0; k < 4; ++k) score_cell_add(s.pending, s.chain_points);
        }
    }
    s.chain_points = kept;
}
#endif

void p1_chain_reset() { chain_reset_body(score_side_p1); }
void p2_chain_reset() { chain_reset_body(score_side_p2); }

void p1_chain_state_clear() {
    chain_state_clear_body(score_side_p1);
    g_p1_max_hits = 0;
}
void p2_chain_state_clear() {
    chain_state_clear_body(score_side_p2);
    g_p2_max_hits = 0;
}

// Leaves both sides' maximum hits standing, while the one-side clears above zero them.
void chain_states_clear() {
    g_p1_laser_hit_step = g_p2_laser_hit_step = 0;
    chain_state_clear_body(score_side_p1);
    chain_state_clear_body(score_side_p2);
}
