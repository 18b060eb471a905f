// Bees: the score pickups of the bee container, resting on the ground (kind 1) or flying the
// looping course (kind 16). The tenth bee of a stage collected by a side without a miss in it is
// doubled and raises the bee value for the rest of the game; a running chain (or, in a stage
// boss's fight, the boss hit count) multiplies the value and feeds the hyper gauge.
#include <algorithm>

#include "game/bosses/boss_state.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_util.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups.hpp"
#include "game/play/pickups_local.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"

using namespace pickups_detail;

namespace {

// Carries a bee from its spawn to the last drawing of its collected value, passing arguments and
// results through the shared reg_ registers and cond_flag. A live bee flaps, moves and draws in
// score_pickup_bee until a touch is flagged. The side's value update then leaves misses, timer and
// hits in D3, D4 and D5 for bee_collected, so the two must run in that order with those registers
// intact. bee_collected stores the value indices and multiplier in the record, and later updates
// draw from them. Both sides share the stage's bee count and the value step.
constexpr std::uint32_t WING_UP = 3005, WING_DOWN = 3006;
constexpr std::uint16_t FLIGHT_DRIFT = 0x60;
constexpr std::uint16_t TENTH_BEE = 10;
constexpr std::uint16_t HITS_FED_MAX = 0x200;  // packed BCD 200
constexpr std::uint16_t GAUGE_PER_20_HITS = 72;
constexpr std::uint32_t SIGN_CODE = 4576, FIRST_STAGE_CODE = 4577;
// A single digit 1 to 9 is drawn as 4156 plus the digit; a pair 00 to 99 is drawn as 4166 plus its
// decimal value, so 23 gives 4189.
constexpr std::uint32_t SINGLE_DIGIT_CODE = 4156, DIGIT_PAIR_CODE = 4166;
constexpr std::uint16_t MARK_SIZE = 0x0210, DIGIT_SIZE = 0x0410, MARKER_SIZE = 0x0420;
constexpr std::uint16_t VALUE_ATTRIBUTE = arcade_byte_pair(0x1D, 0);  // palette 29
constexpr std::uint16_t CELL = 0x400;

// The step moves in fours, so step 8 selects table entry 2; the clamp keeps a larger step on the
// last entry.
std::size_t step_index(std::uint16_t step) { return std::min<std::uint16_t>(step, BEE_VALUE_STEP_MAX) / 4u; }

// References to one side's globals, so that value_update serves both sides and writes straight
// through to the right gauge.
struct BeeSide {
    std::uint16_t& stage_misses;
    std::uint16_t& hits;
    std::uint16_t& combo_timer;
    std::uint16_t& hyper_active;
    std::uint16_t& hyper_gauge;
    Routine gauge_check_full;
};
const BeeSide bee_side_p1{g_p1_stage_misses, g_p1_hits, g_p1_combo_timer, g_p1_hyper_active, g_p1_hyper_gauge,
                          p1_hyper_gauge_check_full};
const BeeSide bee_side_p2{g_p2_stage_misses, g_p2_hits, g_p2_combo_timer, g_p2_hyper_active, g_p2_hyper_gauge,
                          p2_hyper_gauge_check_full};

// Leaves the misses in D3, the timer in D4 and the packed BCD hits in D5. D4 or D5 at zero means
// no multiplier for bee_collected.
void value_update(const BeeSide& s) {
    reg_set_w(reg_d3, s.stage_misses);
    reg_set_w(reg_d5, s.hits);
    reg_set_w(reg_d4, s.combo_timer);
    if (boss_present_b1() & 0x02) {
        if (g_boss_hits < 0) {
            // A negative boss hit count turns the multiplier off: the zero timer sends
            // bee_collected to its single-value branch.
            reg_d4 = 0;
            return;
        }
        // The conversion takes its input in D0 and answers in D2; D0 is put back afterwards, while
        // D2 keeps the converted count.
        const std::uint32_t d0 = reg_d0;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(g_boss_hits));
        binary_to_bcd();
        reg_d5 = reg_d2;
        reg_d0 = d0;
        reg_set_w(reg_d4, g_boss_hit_decay_timer);
    }
    // The hits are tested as a signed word, so a packed count of 0x8000 or more feeds nothing.
    if (s.hyper_active != 0 || reg_w(reg_d4) == 0 || static_cast<std::int16_t>(reg_w(reg_d5)) <= 0) return;
    // The conversion and the gauge check work through the same registers, and bee_collected still
    // needs D3, D4 and D5 after this returns.
    const std::uint32_t kept[6] = {reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5};
    // Packed BCD values sort like the numbers they show, so the cap can be applied before the
    // conversion.
    reg_set_w(reg_d0, std::min<std::uint16_t>(reg_w(reg_d5), HITS_FED_MAX));
    bcd_to_binary();
    // Whole twenties count: 45 hits give 45 / 20 = 2 and add 144, and the cap of 200 hits limits
    // one bee to 720.
    s.hyper_gauge = static_cast<std::uint16_t>(s.hyper_gauge + GAUGE_PER_20_HITS * (reg_w(reg_d2) / 20));
    s.gauge_check_full();
    reg_d0 = kept[0], reg_d1 = kept[1], reg_d2 = kept[2], reg_d3 = kept[3], reg_d4 = kept[4], reg_d5 = kept[5];
}

void sprite_at(CoordPair at, std::uint32_t code, std::uint16_t size) {
    reg_d1 = at;
    reg_d2 = code;
    reg_set_w(reg_d3, size);
    reg_set_w(reg_d4, VALUE_ATTRIBUTE);
    sprite_draw_with_special_items_keep();
}

// A place the offset pair (dy, dx) away, added as one long: a carry out of x reaches y.
CoordPair offset_by(CoordPair p, std::int16_t dy, std::int16_t dx) { return coord_pair_add(p, coord_pair_offset(dy, dx)); }
// A move along one axis only: that half by itself, the other untouched.
CoordPair along_x(CoordPair p, std::int16_t dx) { return coord_pair_add_halves(p, coord_pair_offset(0, dx)); }
CoordPair along_y(CoordPair p, std::int16_t dy) { return coord_pair_add_halves(p, coord_pair_offset(dy, 0)); }

}  // namespace

void pickup_init_timer() {
    // One frame left makes the first flying update run the count out and load the course entry at
    // COURSE_START.
    b_set(reg_a0, sp::course_frames, 1);
    b_set(reg_a0, sp::course_next, COURSE_START);
}

#if !EMBER_EDITION
// Takes the first free record of the permitted slots. On success A0 points at it and cond_flag is
// 0; with no free slot A0 and D7 get their old values back and cond_flag is 1.
void bee_pickup_spawn() {
    D_0028DE90 = reg_d7;
    D_0028DE8C = reg_a0;
    reg_d1 = 0;
    // Turns the low byte of D2 into an offset in steps of four; higher bits drop out, so 0x101
    // gives 4, the same as 1.
    reg_set_w(reg_d2, static_cast<std::uint16_t>((reg_w(reg_d2) * 4) & 0x3FC));
    ScorePickup* pool = pickups_active_pool();
    std::size_t first = 0, last = PICKUP_SPAWN_SLOTS;
    if (ivory_crown_active()) first = PICKUP_SPAWN_SLOTS, last = IVORY_CROWN_PICKUP_SLOTS;
    for (std::size_t i = first; i < last; ++i) {
        if (pool[i].flags != 0) continue;
        reg_a0 = reinterpret_cast<std::uint8_t*>(&pool[i]);
        // D7 receives the number of slots still unsearched after this one, as a count-down loop
        // would leave it.
        reg_set_w(reg_d7, static_cast<std::uint16_t>(last - 1 - i));
        pickup_spawn_init();
        cond_flag = 0;
        return;
    }
    reg_a0 = D_0028DE8C;
    reg_d7 = D_0028DE90;
    cond_flag = 1;
}
#endif

void score_pickup_bee() {
    std::uint8_t* r = reg_a6;
    const std::uint16_t flags = w(r, sp::flags);
    if (flags & PICKUP_BEE_COLLECTED) {
        pickup_collected_update_blinking();
        return;
    }
    if (flags & (PICKUP_TOUCHED_P1 | PICKUP_TOUCHED_P2)) {
        // When both sides touch the bee in the same frame, the first player gets it.
        if (flags & PICKUP_TOUCHED_P1)
            p1_bee_value_update();
        else
            p2_bee_value_update();
        bee_collected();
        sfx_bee_pickup();
        // The flags are read again because bee_collected may have just set PICKUP_DOUBLED, which
        // the copy taken at entry lacks.
        w_set(r, sp::flags, static_cast<std::uint16_t>(w(r, sp::flags) | PICKUP_BEE_COLLECTED));
        pickup_collected_begin();
        return;
    }
    l_set(r, sp::code, WING_UP);
    // A three-frame wing cycle: from 2 the counter gives 1 and 0 with the wings up, then -1 shows
    // them down and reloads 2.
    const auto beat = static_cast<std::int16_t>(w(r, sp::anim) - 1);
    w_set(r, sp::anim, static_cast<std::uint16_t>(beat));
    if (beat < 0) {
        w_set(r, sp::anim, 2);
        l_set(r, sp::code, WING_DOWN);
    }
    pickup_bounds_check();
    if (cond_flag) {
        record_free(r);
        return;
    }
    if (flags & PICKUP_GROUND_BEE) {
        // A ground bee moves with layer B's shift, and stands still while the enemies are stopped.
        if (g_enemies_stopped == 0) w_set(r, sp::y, static_cast<std::uint16_t>(w(r, sp::y) + g_layer_b_shift));
        record_draw_by_link(r);
        return;
    }
    w_set(r, sp::y, static_cast<std::uint16_t>(w(r, sp::y) - FLIGHT_DRIFT));
    // The count is a byte, so an entry of 0 frames would wrap to 255 and last 256 updates.
    const auto frames = static_cast<std::uint8_t>(b(r, sp::course_frames) - 1);
    b_set(r, sp::course_frames, frames);
    if (frames == 0) {
        // course_next is a byte offset, hence the division. The new speeds are used in this same
        // update.
        const CourseEntry& e = D_00269490[b(r, sp::course_next) / COURSE_ENTRY_BYTES];
        b_set(r, sp::course_frames, e.frames);
        b_set(r, sp::course_next, e.next);
        w_set(r, sp::vy, static_cast<std::uint16_t>(e.dy));
        w_set(r, sp::vx, static_cast<std::uint16_t>(e.dx));
    }
    w_set(r, sp::y, static_cast<std::uint16_t>(w(r, sp::y) + w(r, sp::vy)));
    w_set(r, sp::x, static_cast<std::uint16_t>(w(r, sp::x) + w(r, sp::vx)));
    entity_draw_with_special_items();
}

void p1_bee_value_update() { value_update(bee_side_p1); }
void p2_bee_value_update() { value_update(bee_side_p2); }

void bee_collected() {
    std::uint8_t* r = reg_a6;
    // The index is taken before the step can rise, so the tenth bee scores its double at the old
    // value and the next bee is the first at the new one.
    const std::size_t s = step_index(g_bee_value_step);
    ++g_stage_bees_collected;
    // The count covers both sides' bees, while D3 holds the misses of the side that took this one.
    if (g_stage_bees_collected == TENTH_BEE && reg_w(reg_d3) == 0) {
        w_set(r, sp::flags, static_cast<std::uint16_t>(w(r, sp::flags) | PICKUP_DOUBLED));
        g_bee_value_step = std::min<std::uint16_t>(static_cast<std::uint16_t>(g_bee_value_step + 4), BEE_VALUE_STEP_MAX);
    }
    std::uint32_t v = bee_collected_table[s];
    if (w(r, sp::flags) & PICKUP_DOUBLED) v += v;
    w_set(r, sp::value_index, bee_collected_table_2[s][0]);
    w_set(r, sp::value_set, bee_collected_table_2[s][1]);
    reg_set_b(reg_d1, static_cast<std::uint8_t>(w(r, sp::flags) >> 8));
    const std::uint16_t hits = reg_w(reg_d5);
    if (reg_w(reg_d4) != 0 && static_cast<std::int16_t>(hits) > 0) {
        w_set(r, sp::multiplier, hits);
        // Multiplies by the packed hits one decimal digit at a time, a shift of four bits being a
        // factor of ten. Hits 0x0123 add v three times, v << 4 twice and v << 8 once, 123 v in
        // all.
        for (unsigned position = 0; position < 4; ++position) {
            const unsigned digit = (hits >> (4 * position)) & 0xF;
            for (unsigned n = 0; n < digit; ++n) {
                reg_d0 = v << (4 * position);
                score_add_masked();
            }
        }
    } else {
        w_set(r, sp::multiplier, 1);
        reg_d0 = v;
        score_add_masked();
    }
}

void pickup_collected_update_blinking() {
    std::uint8_t* r = reg_a6;
    const bool doubled = (w(r, sp::flags) & PICKUP_DOUBLED) != 0;
    // The palette lies in the attribute word's low byte: the doubled bee's value blinks between
    // palettes 0x1D and 0x0D.
    if (doubled && g_frame_mod2 != 0) w_set(r, sp::attribute, static_cast<std::uint16_t>(w(r, sp::attribute) ^ 0x10));
    if (!pickup_display_step(r)) return;
    if (b(r, sp::step_counter) <= 2) return;
    reg_d1 = coord_pair_make(static_cast<std::uint16_t>(w(r, sp::y) + w(r, sp::sprite_dy)),
                             static_cast<std::uint16_t>(w(r, sp::x) - w(r, sp::sprite_dx)));
    pickup_draw_value_large();
    if (!doubled) return;
    // value_set now serves as the marker's animation counter: it is cut to 16 at most, then runs
    // 16, 12, 8, 4, 0 and round again, selecting table entries 4 down to 0.
    const std::uint16_t cycle = std::min<std::uint16_t>(w(r, sp::value_set), 16);
    // Placed relative to D1, which pickup_draw_value_large leaves at the end of the number, so
    // that call has to come first.
    sprite_at(offset_by(reg_d1, 64, 1024), pickup_draw_value_table[cycle / 4u], MARKER_SIZE);
    w_set(r, sp::value_set, cycle == 0 ? 16 : static_cast<std::uint16_t>(cycle - 4));
}

// Draws a sign and the packed multiplier from the position in D1, and returns in D1 the place
// where the drawing ended. D6 and D7 are preserved.
void pickup_draw_value_large() {
    const std::uint8_t* r = reg_a6;
    const std::uint32_t d6 = reg_d6, d7 = reg_d7;
    CoordPair at = offset_by(reg_d1, 512, -576);
    sprite_at(at, SIGN_CODE, MARK_SIZE);
    at = offset_by(at, -192, 1152);
    const std::uint16_t multiplier = w(r, sp::multiplier);
    bool drawn = false;
    for (int pair = 1; pair >= 0; --pair) {
        const unsigned digits = (multiplier >> (8 * pair)) & 0xFF;
        const unsigned high = digits >> 4, low = digits & 0xF;
        // Leading zeros are dropped. 0x0007 skips the upper pair without moving on and draws a
        // lone 7 half a cell back; 0x0105 draws a lone 1, then the full pair 05.
        if (high == 0 && !drawn) {
            if (low == 0) continue;
            sprite_at(along_x(at, -0x200), SINGLE_DIGIT_CODE + low, DIGIT_SIZE);
        } else {
            sprite_at(at, DIGIT_PAIR_CODE + 10 * high + low, DIGIT_SIZE);
        }
        drawn = true;
        at = along_x(at, CELL);
    }
    if (g_stage == 0 && g_loop == 0) {
        sprite_at(along_y(at, 0xC0), FIRST_STAGE_CODE, MARK_SIZE);
    } else {
        at = along_x(at, -CELL);
    }
    reg_d1 = at;
    reg_d6 = d6, reg_d7 = d7;
}
