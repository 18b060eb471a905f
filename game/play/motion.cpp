/*
 * Moves and aims the object whose record is at reg_a6, passing arguments and results in the shared
 * reg_ cells. For movement, a direction in reg_d1 and a speed in reg_d0 become a y velocity in
 * reg_d2 and an x velocity in reg_d3, which move_object adds to the position. Aiming goes the
 * other way: from the points (reg_d0, reg_d1) and (reg_d2, reg_d3), y before x, to a direction in
 * reg_d1. Target selection leaves the player in reg_a0 and sets cond_flag to 1 when neither is in
 * play, so that flag has to be tested before the result is used.
 */
#include "game/play/motion.hpp"

#include <utility>

#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/layers.hpp"

namespace {

constexpr std::size_t REC_Y = 2;
constexpr std::size_t REC_X = 4;
constexpr std::size_t REC_DIRECTION = 26;
constexpr std::size_t REC_SPEED = 27;
// The slot's target byte is read from reg_a5, the bullet's from its own record at reg_a6.
constexpr std::size_t SLOT_TARGET = 2;
constexpr std::size_t BULLET_TARGET = 43;
constexpr std::uint16_t PLAYER_DESTROYED = 0x0100;
// Added to every coordinate before unsigned comparison, so points a little below zero still sort
// correctly: 0xF000, which is -0x1000, becomes 0x0800 and lies below 0, which becomes 0x1800.
constexpr std::uint16_t AIM_BIAS = 0x1800;
// The largest signed 16-bit value, so a player out of play loses a comparison with any nearer one.
constexpr std::uint16_t FAR = 0x7FFF;

std::uint16_t obj_y() { return arcade_word_read(reg_a6, REC_Y); }
std::uint16_t obj_x() { return arcade_word_read(reg_a6, REC_X); }

std::uint8_t* player1() { return reinterpret_cast<std::uint8_t*>(g_player1); }
std::uint8_t* player2() { return reinterpret_cast<std::uint8_t*>(g_player2); }
bool in_play(const std::uint8_t* player) {
    return (arcade_word_read(player, 0) & PLAYER_IN_PLAY) != 0;
}
// Stricter than in_play: a destroyed ship can still be in play, and then it counts for targeting
// and distances but not for the player masks.
bool alive(const std::uint8_t* player) {
    const std::uint16_t flags = arcade_word_read(player, 0);
    return (flags & PLAYER_IN_PLAY) != 0 && (flags & PLAYER_DESTROYED) == 0;
}

// The velocity core: fold offset and quadrant of a 256-step value, the speed in reg_d0.w.
void velocity_core(std::uint16_t fold_offset, std::uint16_t quadrant, unsigned shift) {
    reg_set_w(reg_d1, quadrant);
    const DirectionVector u = direction_unit_vectors[fold_offset / 2];
    const std::uint32_t speed = reg_w(reg_d0);
    // An amplitude of 256 at speed 16 with shift 4 gives 256. Shifts of 32 and more are answered
    // with 0 because C++ leaves such a shift of a 32-bit value undefined.
    const auto scale = [&](std::uint16_t amplitude) {
        const std::int32_t product = static_cast<std::int32_t>(amplitude * speed);
        return static_cast<std::uint32_t>(shift >= 32 ? 0 : product >> shift);
    };
    reg_d2 = scale(u.y);
    reg_d3 = scale(u.x);
    const auto negate_low_word = [](std::uint32_t& cell) {
        reg_set_w(cell, static_cast<std::uint16_t>(-reg_w(cell)));
    };
    // The table holds one quadrant's magnitudes and the signs come from here. Only the low words
    // are negated, so the upper halves of reg_d2 and reg_d3 carry no meaning as signs.
    if (quadrant == 0x40 || quadrant == 0x80) negate_low_word(reg_d2);
    if (quadrant == 0x80 || quadrant == 0xC0) negate_low_word(reg_d3);
}

// Directions beyond the tables' ranges wrap by whole turns, as in-range ones do.
void velocity64(unsigned shift) {
    const unsigned v = 4u * reg_w(reg_d1);
    velocity_core(dir_vector_index_fine[v % 576], static_cast<std::uint16_t>(v & 0xC0), shift);
}
void velocity256(unsigned shift) {
    const unsigned v = reg_w(reg_d1);
    velocity_core(dir_vector_index[v % 288], static_cast<std::uint16_t>(v & 0xC0), shift);
}
unsigned scaled_shift() { return reg_w(reg_d4) & 63u; }

// The sums wrap at 16 bits, so a velocity word of 0xFFF0 moves the object back by 16.
void move_object() {
    arcade_word_write(reg_a6, REC_Y, static_cast<std::uint16_t>(obj_y() + reg_w(reg_d2)));
    arcade_word_write(reg_a6, REC_X, static_cast<std::uint16_t>(obj_x() + reg_w(reg_d3)));
}
// Stopped enemies: zero velocity, no move.
bool stopped_zero_velocity() {
    if (g_enemies_stopped == 0) return false;
    reg_d2 = 0;
    reg_d3 = 0;
    return true;
}
// Both registers are replaced whole, so their upper bytes are zero for the word reads that follow.
void load_direction_and_speed() {
    reg_d1 = arcade_byte_read(reg_a6, REC_DIRECTION);
    reg_d0 = arcade_byte_read(reg_a6, REC_SPEED);
}

// Steps 1-3 of aiming: the octant (reg_d4 = 2 x octant) and the ratio's terms. False when the
// points coincide (reg_d1.w = 0 then).
struct Ratio {
    unsigned octant;
    std::uint32_t smaller, larger;
};
bool aim_ratio(Ratio& r) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(reg_w(reg_d0) + AIM_BIAS));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(reg_w(reg_d1) + AIM_BIAS));
    reg_set_w(reg_d2, static_cast<std::uint16_t>(reg_w(reg_d2) + AIM_BIAS));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(reg_w(reg_d3) + AIM_BIAS));
    const std::uint16_t y0 = reg_w(reg_d0), x0 = reg_w(reg_d1);
    const std::uint16_t y1 = reg_w(reg_d2), x1 = reg_w(reg_d3);
    const bool x_greater = x1 > x0;
    const bool y_greater = y1 > y0;
    const auto dx = static_cast<std::uint16_t>(x_greater ? x1 - x0 : x0 - x1);
    const auto dy = static_cast<std::uint16_t>(y_greater ? y1 - y0 : y0 - y1);
    // The x distance is weighted by 1.5 before it is compared with y. From (0, 0) to y 0x300, x
    // 0x100 the terms are 384 and 768, y is the larger, and the octant is 2 + 1 = 3.
    const std::uint16_t dx15 = static_cast<std::uint16_t>(dx + (dx >> 1));
    unsigned pair = x_greater ? (y_greater ? 2 : 0) : (y_greater ? 6 : 4);
    const bool first = dx15 >= dy;
    r.octant = pair + (first ? 0 : 1);
    r.smaller = first ? dy : dx15;
    r.larger = first ? dx15 : dy;
    reg_d4 = 2 * r.octant;
    // The larger term is 0 only when both distances are, so this also keeps the callers from
    // dividing by zero.
    if (r.larger == 0) {
        reg_set_w(reg_d1, 0);
        return false;
    }
    reg_tmp = r.larger;
    reg_tmp1 = r.smaller;
    return true;
}

// The caller must already have the starting point in reg_d0 and reg_d1; only the target's position
// is loaded here. With no player in play it leaves with cond_flag 1 and no aim made.
void to_target_player(void (*aim)()) {
    target_player_get();
    if (cond_flag != 0) return;
    reg_set_w(reg_d2, arcade_word_read(reg_a0, REC_Y));
    reg_set_w(reg_d3, arcade_word_read(reg_a0, REC_X));
    aim();
    cond_flag = 0;
}

void load_object_position() {
    reg_set_w(reg_d0, obj_y());
    reg_set_w(reg_d1, obj_x());
}

// One 64-step turn of current toward target (both & 63).
std::uint16_t turned64(std::uint16_t current, std::uint16_t target) {
    current &= 63;
    target &= 63;
    const std::uint8_t d = static_cast<std::uint8_t>(target - current);
    if (d == 0) return current;
    return static_cast<std::uint16_t>(((d & 0x20) == 0 ? current + 1 : current - 1) & 63);
}
void turn_results(std::uint16_t result) {
    reg_set_w(reg_d0, result);
    reg_set_w(reg_d1, result);
    reg_d2 = 63;
}

// The difference is taken as signed 16-bit, so it works across the wrap: 0xFFF0 and 0x0010 are 32
// apart.
std::uint16_t abs_difference(std::uint16_t a, std::uint16_t b) {
    const std::int16_t d = static_cast<std::int16_t>(a - b);
    return static_cast<std::uint16_t>(d < 0 ? -d : d);
}

// True while c - low is below the width, which is stored negated. With low 0x0100 and neg_width
// 0xFF00, 0x01FF sums to 0xFFFF and is inside, while 0x0200 reaches 0x10000 and is outside. A c
// below low wraps to a large offset and fails too. The sum must stay 32 bits wide for this to
// work.
bool in_window(const ShotLimit& limit, std::uint16_t c) {
    const std::uint32_t from_low = static_cast<std::uint16_t>(c - limit.low);
    return from_low + static_cast<std::uint16_t>(limit.neg_width) < 0x10000u;
}

// Adding the margin first lets one unsigned comparison catch both edges, since a position too far
// below zero wraps to a large number. The x test includes the side scroll, and the shifted x stays
// in reg_d0.
void bounds_test(std::uint16_t x_margin, std::uint16_t x_limit, std::uint16_t y_margin,
                 std::uint32_t y_limit) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(obj_x() + g_side_scroll_x + x_margin));
    const bool x_out = reg_w(reg_d0) >= x_limit;
    const std::uint16_t y = static_cast<std::uint16_t>(obj_y() + y_margin);
    cond_flag = (x_out || y >= y_limit) ? 1 : 0;
}

// The preferred player goes in reg_a0 and the other in reg_a1; player_pair_pick_alive swaps them
// if only the other is in play.
void pick_target(bool prefer_player2) {
    reg_a0 = prefer_player2 ? player2() : player1();
    reg_a1 = prefer_player2 ? player1() : player2();
    player_pair_pick_alive();
}

}  // namespace

void velocity_from_direction() { velocity64(4); }
void velocity_from_dir() {
    velocity64(4);
    move_object();
}
void velocity_from_dir_unless_stopped() {
    if (stopped_zero_velocity()) return;
    velocity_from_dir();
}
void velocity_from_dir256() { velocity256(4); }
void entity_advance256_apply() {
    velocity256(4);
    move_object();
}
void velocity_from_dir_scaled() { velocity256(scaled_shift()); }
void entity_advance_scaled_apply() {
    if (stopped_zero_velocity()) return;
    velocity256(scaled_shift());
    move_object();
}

// The direction is masked to 64 steps here, while entity_advance256 uses the whole byte. When
// enemies are stopped, direction and speed are still loaded but the velocity is zero.
void entity_velocity() {
    load_direction_and_speed();
    reg_d1 &= 63;
    if (stopped_zero_velocity()) return;
    velocity_from_dir();
}
void entity_advance256() {
    load_direction_and_speed();
    if (stopped_zero_velocity()) return;
    entity_advance256_apply();
}
void entity_advance_scaled() {
    load_direction_and_speed();
    if (stopped_zero_velocity()) return;
    velocity256(scaled_shift());
    move_object();
}

// The low half of the shift is the y part and is the only one applied to the record.
// layer_b_shift_get returns the halves in reg_d2 and reg_d3, the places where a velocity would be.
void entity_follow_scroll() {
    if (g_enemies_stopped != 0) return;
    reg_d0 = g_layer_b_shift;
    arcade_word_write(reg_a6, REC_Y, static_cast<std::uint16_t>(obj_y() + reg_w(reg_d0)));
    reg_set_w(reg_tmp, reg_hi(reg_d0));
}
void layer_b_shift_get() {
    if (g_enemies_stopped != 0) {
        reg_d2 = 0;
        reg_d3 = 0;
        return;
    }
    reg_set_w(reg_d2, static_cast<std::uint16_t>(g_layer_b_shift));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(g_layer_b_shift >> 16));
}

// The index is the ratio in half steps of 1/64: 100 to 300 gives 21 remainder 100, which is under
// half, so 42. Equal terms give 128, the highest index used. For coinciding points it returns
// early with direction 0 in reg_d1.
void direction_between() {
    Ratio r;
    if (!aim_ratio(r)) return;
    const std::uint32_t q = 64 * r.smaller / r.larger;
    const std::uint32_t rem = 64 * r.smaller % r.larger;
    const std::uint32_t index = 2 * q + (2 * rem > r.larger ? 1 : 0);
    reg_set_w(reg_d0, direction_ratio_angles[index]);
    reg_set_w(reg_d1, static_cast<std::uint16_t>(direction_octant_bases[r.octant]));
    direction_octant_combines[r.octant]();
}
// Same method at half the ratio resolution: 100 to 300 gives 10 remainder 200, which is over half,
// so 21, and the highest index is 64. The angle is already in 256ths, so it is added to or taken
// from the octant's base directly.
void direction256_between() {
    Ratio r;
    if (!aim_ratio(r)) return;
    const std::uint32_t q = 32 * r.smaller / r.larger;
    const std::uint32_t rem = 32 * r.smaller % r.larger;
    const std::uint32_t index = 2 * q + (rem > (r.larger >> 1) ? 1 : 0);
    const std::uint16_t angle = direction256_ratio_angles[index];
    reg_set_w(reg_d0, angle);
    const std::uint16_t base = static_cast<std::uint16_t>(direction256_octant_bases[r.octant]);
    const unsigned o = r.octant;
    const bool add = o == 0 || o == 3 || o == 5 || o == 6;
    reg_set_w(reg_d1, static_cast<std::uint16_t>((add ? base + angle : base - angle) & 255));
}

void direction_to_point() {
    load_object_position();
    direction_between();
}
void direction256_to_point() {
    load_object_position();
    direction256_between();
}
void direction_to_entity() {
    reg_set_w(reg_d2, arcade_word_read(reg_a0, REC_Y));
    reg_set_w(reg_d3, arcade_word_read(reg_a0, REC_X));
    direction_to_point();
}
void direction256_to_entity() {
    reg_set_w(reg_d2, arcade_word_read(reg_a0, REC_Y));
    reg_set_w(reg_d3, arcade_word_read(reg_a0, REC_X));
    direction256_to_point();
}
void aim_at_player() { to_target_player(direction_between); }
void aim256_at_player() { to_target_player(direction256_between); }
// Testing for a target before loading the position leaves reg_d0 and reg_d1 untouched when nobody
// is in play. aim_at_player then picks again and arrives at the same player.
void direction_to_target_player() {
    target_player_get();
    if (cond_flag != 0) return;
    load_object_position();
    aim_at_player();
}
void direction256_to_target_player() {
    target_player_get();
    if (cond_flag != 0) return;
    load_object_position();
    aim256_at_player();
}
void entity_turn_to_target_player() {
    direction_to_target_player();
    if (cond_flag != 0) return;
    entity_turn_toward();
}

void entity_turn_toward() {
    const std::uint16_t result = turned64(arcade_byte_read(reg_a6, REC_DIRECTION), reg_w(reg_d1));
    arcade_byte_write(reg_a6, REC_DIRECTION, static_cast<std::uint8_t>(result));
    turn_results(result);
}
// Gives the same turn as entity_turn_toward but leaves the record's direction as it was.
void entity_dir_turned_toward() {
    turn_results(turned64(arcade_byte_read(reg_a6, REC_DIRECTION), reg_w(reg_d1)));
}
void direction_turn_toward() { turn_results(turned64(reg_w(reg_d0), reg_w(reg_d1))); }

// One step on the 256-step circle, the sign of the byte difference choosing the way: from 250
// toward 4 the difference is 10, so it goes to 251. A difference of 128 reads as negative and
// steps down.
void direction_step_toward() {
    const std::int8_t d = static_cast<std::int8_t>(reg_b(reg_d1) - reg_b(reg_d0));
    std::uint8_t result = reg_b(reg_d0);
    if (d > 0) ++result;
    if (d < 0) --result;
    reg_set_b(reg_d0, result);
    reg_set_w(reg_d1, result);
}
// Takes up to reg_d5.w steps along a way chosen once, stopping at the target. The count is tested
// after the step, so a count of 0 still moves one. From 250 toward 4 with a count of 3 it ends at
// 253 with reg_d5.w 0; if already on target, the count is not touched.
void direction_steps_toward() {
    const std::uint8_t target = reg_b(reg_d1);
    reg_set_w(reg_d2, target);
    std::uint8_t current = reg_b(reg_d0);
    const std::int8_t first = static_cast<std::int8_t>(target - current);
    if (first != 0) {
        const std::uint8_t way = first > 0 ? 1 : 0xFF;
        do {
            current = static_cast<std::uint8_t>(current + way);
            reg_set_w(reg_d5, static_cast<std::uint16_t>(reg_w(reg_d5) - 1));
        } while (current != target && static_cast<std::int16_t>(reg_w(reg_d5)) > 0);
    }
    reg_set_b(reg_d0, current);
    reg_set_w(reg_d1, current);
}

// Approximates the distance without a square root: three quarters of dy against dx, the larger
// plus half the smaller. dy 400 and dx 100 give 300 and 100, so 350. The half and the quarter also
// remain in reg_d1 and reg_d4.
void distance_between() {
    const std::uint16_t dy = abs_difference(reg_w(reg_d2), reg_w(reg_d0));
    const std::uint16_t dx = abs_difference(reg_w(reg_d3), reg_w(reg_d1));
    const std::uint16_t quarter = static_cast<std::uint16_t>(dy >> 2);
    const std::uint16_t a = static_cast<std::uint16_t>(dy - quarter);
    const std::uint16_t larger = a >= dx ? a : dx;
    const std::uint16_t half_smaller = static_cast<std::uint16_t>((a >= dx ? dx : a) >> 1);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(larger + half_smaller));
    reg_set_w(reg_d1, half_smaller);
    reg_set_w(reg_d4, quarter);
    cond_flag = 0;
}
void entity_distance_to() {
    load_object_position();
    distance_between();
}
void entity_distance_to_entity() {
    reg_set_w(reg_d2, arcade_word_read(reg_a0, REC_Y));
    reg_set_w(reg_d3, arcade_word_read(reg_a0, REC_X));
    entity_distance_to();
}
void player_distance_or_max() {
    if (!in_play(reg_a0)) {
        reg_set_w(reg_d0, FAR);
        cond_flag = 0;
        return;
    }
    entity_distance_to_entity();
}
// reg_d0 gets the smaller distance and reg_d1 player 1's, so equal values mean player 1 is nearest
// or tied. With nobody in play both are 0x7FFF. reg_a0 is left on player 2, not on the nearest
// player.
void nearest_player_distance() {
    reg_a0 = player1();
    player_distance_or_max();
    const std::uint16_t first = reg_w(reg_d0);
    reg_a0 = player2();
    player_distance_or_max();
    if (first < reg_w(reg_d0)) reg_set_w(reg_d0, first);
    reg_set_w(reg_d1, first);
}
void nearest_player_by_x() {
    reg_a0 = player1();
    reg_a1 = player2();
    const auto x_distance = [](const std::uint8_t* player) {
        return in_play(player) ? abs_difference(obj_x(), arcade_word_read(player, REC_X)) : FAR;
    };
    const std::uint16_t first = x_distance(reg_a0);
    const std::uint16_t second = x_distance(reg_a1);
    reg_set_w(reg_d0, first < second ? first : second);
    reg_set_w(reg_d1, first);
    cond_flag = 0;
}
void entity_x_distance() {
    reg_set_w(reg_d2, arcade_word_read(reg_a0, REC_X));
    reg_set_w(reg_d0, abs_difference(obj_x(), reg_w(reg_d2)));
    cond_flag = 0;
}

// In coordinates before the margins, this keeps x plus scroll from -0x1C00 to 0x53FF and y from
// -0x0800 to 0x77FF. The wide form stretches y to -0x1000 and 0x7FFF; the narrow one allows x
// -0x0C00 to 0x43FF and y -0x0600 to 0x75FF.
void entity_check_bounds() { bounds_test(0x1C00, 0x7000, 0x0800, 0x8000); }
void entity_bounds_check_wide() { bounds_test(0x1C00, 0x7000, 0x1000, 0x9000); }
void entity_bounds_check_narrow() { bounds_test(0x0C00, 0x5000, 0x0600, 0x7C00); }

// g_stage_x4 holds the stage times four, hence the division for the index. cond_flag is 0 when
// both coordinates are inside.
void entity_in_shot_limits() {
    const std::size_t stage = g_stage_x4 / 4u;
    const ShotLimit& y = (g_loop != 0 ? shot_limits_y_second_loop : shot_limits_y)[stage];
    const ShotLimit& x = (g_loop != 0 ? shot_limits_x_second_loop : shot_limits_x)[stage];
    cond_flag = in_window(y, obj_y()) && in_window(x, obj_x()) ? 0 : 1;
}
void entity_in_shot_limits_y() {
    cond_flag = in_window(shot_limits_y[g_stage_x4 / 4u], obj_y()) ? 0 : 1;
}

void target_player_get() { pick_target(arcade_byte_read(reg_a5, SLOT_TARGET) != 0); }
void bullet_target_player_get() { pick_target(arcade_byte_read(reg_a6, BULLET_TARGET) != 0); }
// Tests in_play, so a destroyed ship that is still in play can be picked. When neither is in play
// the pointers keep their order and cond_flag is 1.
void player_pair_pick_alive() {
    if (in_play(reg_a0)) {
        cond_flag = 0;
    } else if (in_play(reg_a1)) {
        std::swap(reg_a0, reg_a1);
        cond_flag = 0;
    } else {
        cond_flag = 1;
    }
}
void players_alive_mask() {
    reg_d0 = (alive(player1()) ? 1u : 0u) | (alive(player2()) ? 2u : 0u);
}
// The same test as players_alive_mask with other bits: both ships alive give 0x18 here and 3
// there.
void active_players_mask() {
    reg_d0 = (alive(player1()) ? 0x10u : 0u) | (alive(player2()) ? 0x08u : 0u);
}

// Angle and base are in eighths of a 64-step direction; adding 4 before the shift rounds to the
// nearest. 20 and 128 make 148, or 18.5 steps, giving 19. The mask wraps a full turn to 0.
void direction_octant_add() {
    const std::uint16_t sum = static_cast<std::uint16_t>(reg_w(reg_d0) + reg_w(reg_d1) + 4);
    reg_set_w(reg_d1, static_cast<std::uint16_t>((sum >> 3) & 63));
}
void direction_octant_subtract() {
    const std::uint16_t sum = static_cast<std::uint16_t>(reg_w(reg_d1) - reg_w(reg_d0) + 4);
    reg_set_w(reg_d1, static_cast<std::uint16_t>((sum >> 3) & 63));
}
void cond_flag_clear() { cond_flag = 0; }

// With the stick centred the direction is stored as 64, one past the 0 to 63 range, and the
// velocity is zeroed. Otherwise entity_velocity reloads direction and speed from the record and
// moves the object.
void entity_move_by_p2_stick() {
    input_get_p2_held();
    const std::uint8_t direction = g_stick_directions[reg_w(reg_d0) & 15];
    if (direction == 0xFF) {
        arcade_byte_write(reg_a6, REC_DIRECTION, 64);
        reg_d2 = 0;
        reg_set_w(reg_d3, 0);
        return;
    }
    arcade_byte_write(reg_a6, REC_DIRECTION, direction);
    entity_velocity();
}

// Keeps the object on the other side of x 0x1C00 from the targeted player, and reports the
// player's side in cond_flag. The added 0x0800 makes an x slightly below zero count as left.
void heli_x_limit_check() {
    const bool player2_targeted = (arcade_byte_read(reg_a5, SLOT_TARGET) & 1) != 0;
    const std::uint8_t* player = player2_targeted ? player2() : player1();
    reg_set_w(reg_d0, arcade_word_read(player, REC_X));
    const bool player_right = reg_w(reg_d0) > 0x1BFF;
    cond_flag = player_right ? 1 : 0;
    reg_set_w(reg_d6, static_cast<std::uint16_t>(obj_x() + 0x0800));
    const bool heli_right = reg_w(reg_d6) > 0x23FF;
    if (player_right == heli_right) {
        // Mirrors the object about 0x1C00: x 0x1000 becomes 0x2800. reg_d6 keeps the value from
        // before the jump.
        arcade_word_write(reg_a6, REC_X, static_cast<std::uint16_t>(0x3800 - obj_x()));
    }
}
