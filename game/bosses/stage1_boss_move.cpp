// The stage-1 boss's movements: the entrance approach that ends the entrance, the waypoint
// wanders at three heights, the straight climbs and descents between them, the drift while it
// explodes; and how the sides, rotors and gatling follow the body.
#include <algorithm>

#include "game/bosses/stage1_boss_local.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/random.hpp"

namespace stage1_boss {

namespace {

// Work words of a movement (its 16 words, from reg_a4).
constexpr std::size_t WAYPOINT = 0, TARGET_SPEED = 1, PHASE = 2, SLOW_COUNT = 3, INDEX_COUNT = 4;
// Five body positions are kept; the sides read the last of them, which makes them trail the body.
constexpr std::size_t HISTORY = 5;

std::uint16_t* move_work() { return reinterpret_cast<std::uint16_t*>(reg_a4); }

// The body's position history in the spare entities, newest first, ArcadeLong pairs.
CoordPair history(std::size_t i) { return arcade_long_read(g_spare_entities, 4 * i); }
void history_set(std::size_t i, CoordPair p) { arcade_long_write(g_spare_entities, 4 * i, p); }

// Picks one of eight waypoints and a target speed from 2 to 5, with a separate draw for each.
void waypoint_pick() {
    call_kept(rng_next_masked);
    move_work()[WAYPOINT] = static_cast<std::uint16_t>(reg_d0 & 7);
    call_kept(rng_next_masked);
    move_work()[TARGET_SPEED] = static_cast<std::uint16_t>((reg_d0 & 3) + 2);
}

// Changes the speed by at most one per call. Both tests use the speed read at the top, so the
// second cannot undo the first.
void speed_approach() {
    const auto speed = static_cast<std::int8_t>(speed_of(BODY));
    const auto target = static_cast<std::int8_t>(move_work()[TARGET_SPEED]);
    if (speed < target) speed_set(BODY, static_cast<std::uint8_t>(speed + 1));
    if (speed > target) speed_set(BODY, static_cast<std::uint8_t>(speed - 1));
}

void body_move() { call_kept(entity_velocity); }

// The 64-step direction from the body to the point, and the distance to it.
std::uint8_t direction_to(ArcadeCoord y, ArcadeCoord x) {
    reg_set_w(reg_d2, y);
    reg_set_w(reg_d3, x);
    call_kept(direction_to_point);
    return static_cast<std::uint8_t>(reg_w(reg_d1) & 63);
}
std::uint16_t distance_to(ArcadeCoord y, ArcadeCoord x) {
    reg_set_w(reg_d2, y);
    reg_set_w(reg_d3, x);
    call_kept(entity_distance_to);
    return reg_w(reg_d0);
}

// The direction is kept in 0 to 63, so the result is masked after the turn.
void turn_toward(std::uint8_t wanted) {
    reg_d0 = direction_of(BODY);
    reg_d1 = wanted;
    call_kept(direction_turn_toward);
    direction_set(BODY, static_cast<std::uint8_t>(reg_w(reg_d0) & 63));
}

// Steers toward the current waypoint, moves, and picks a new one when the body has come within 256
// of it. The distance is measured after the move, and the parts follow last so that they see the
// new position.
void wander(const std::array<CoordOffset, 8>& points) {
    const CoordOffset& p = points[move_work()[WAYPOINT] & 7];
    turn_toward(direction_to(static_cast<ArcadeCoord>(p.y), static_cast<ArcadeCoord>(p.x)));
    speed_approach();
    body_move();
    if (distance_to(static_cast<ArcadeCoord>(p.y), static_cast<ArcadeCoord>(p.x)) < 257) waypoint_pick();
    stage1_boss_parts_follow();
}

void move_wander_start() {
    direction_set(BODY, 32);
    speed_set(BODY, 0);
    waypoint_pick();
}
void move_wander() { wander(stage1_boss_wander_waypoints); }
// Leaves direction and speed alone, so a climb runs into the sway without a jolt.
void move_sway_start() { waypoint_pick(); }
void move_sway() { wander(stage1_boss_sway_waypoints); }
void move_sway_b() { wander(stage1_boss_sway_b_waypoints); }

void straight(ArcadeCoord y, ArcadeCoord x, std::uint8_t next) {
    direction_set(BODY, direction_to(y, x));
    const std::uint16_t distance = distance_to(y, x);
    // The target speed falls with the distance, which brakes the body as it arrives: 0x800 away
    // gives 16, 0x100 away gives 2.
    move_work()[TARGET_SPEED] = static_cast<std::uint8_t>(distance >> 7);
    // The rest of the routine still runs after the switch, so the body moves and the parts follow
    // on the arrival frame too.
    if (distance <= 256) movement_start(next);
    speed_approach();
    body_move();
    stage1_boss_parts_follow();
}
void move_straight_start() { move_work()[TARGET_SPEED] = speed_of(BODY); }
void move_up() { straight(0x6A00, 0x1C00, MOVE_SWAY); }
void move_up_b() { straight(0x7400, 0x1C00, MOVE_SWAY_B); }
void move_up_c() { straight(0x7400, 0x1C00, MOVE_SWAY); }

// Holds the speed set by its start routine all the way down instead of braking like the climbs.
void move_down() {
    direction_set(BODY, direction_to(0x5C00, 0x1C00));
    if (distance_to(0x5C00, 0x1C00) <= 256) movement_start(MOVE_WANDER);
    body_move();
    stage1_boss_parts_follow();
}
// With both sides lost the descent is twice as fast and begins on the next run; otherwise the
// first step is taken here at once.
void move_down_start() {
    const bool both = both_sides_destroyed();
    speed_set(BODY, both ? 8 : 4);
    if (!both) move_down();
}

void move_enter_start() {
    std::uint16_t* const w = move_work();
    direction_set(BODY, 32);
    speed_set(BODY, 30);
    w[SLOW_COUNT] = 1;
    w[INDEX_COUNT] = 1;
    w[PHASE] = 0;
}
void move_enter() {
    std::uint16_t* const w = move_work();
    const auto target_x = static_cast<ArcadeCoord>(0x1C00 - g_side_scroll_x);
    turn_toward(direction_to(0x5400, target_x));
    body_move();
    // Filling the whole history with the present position keeps the sides from trailing during the
    // entrance.
    for (std::size_t i = 0; i < HISTORY; ++i) history_set(i, pair_of(BODY));
    // Inside 0x1800 the speed of 30 is worn down one at a time until it is 0. PHASE is not set
    // back, so the index below keeps climbing from then on.
    if (distance_to(0x5400, target_x) <= 0x1800) {
        w[PHASE] = 1;
        if (countdown(w[SLOW_COUNT], 1) && speed_of(BODY) != 0) speed_set(BODY, static_cast<std::uint8_t>(speed_of(BODY) - 1));
    }
    std::uint16_t& index = word(COUNTERS, ENTRANCE_INDEX);
    if (w[PHASE] == 0) {
        // While approaching, the index goes round in steps of 16 within 64: 0, 16, 32, 48, 0.
        index = static_cast<std::uint16_t>((index + 16) & 0x3F);
    } else if (countdown(w[INDEX_COUNT], 1)) {
        index = static_cast<std::uint16_t>(index + 16);
        // The equality is met because the index moves in sixteens and 384 is a multiple of 16:
        // from 48 it takes 21 steps. Another step size could pass over it and the entrance would
        // not end.
        if (index == 384) entrance_end();
    }
    stage1_boss_parts_follow();
}

CoordPair gatling_offset() { return coord_pair_make(word(GATLING, GATLING_OFFSET), word(GATLING, GATLING_OFFSET + 1)); }

void move_dying_start() {}
void move_dying() {
    entity(BODY).y = static_cast<std::int16_t>(entity(BODY).y - 16);
    // Only the gatling is carried along while the boss explodes, 0x2200 below the sum in y instead
    // of the usual 0x2000.
    pair_set(GATLING, coord_pair_sub(coord_pair_add(pair_of(BODY), gatling_offset()), 0x22000000u));
}

// Places a side from the oldest body position, its bob, its fixed offset and a point on the
// rotor's orbit. A destroyed side keeps its last position.
void side_follow(const Side& s) {
    if (destroyed(s.side)) return;
    CoordPair p =
        coord_pair_add(history(HISTORY - 1), coord_pair_make(word(s.side, BOB_LONG), word(s.side, BOB_SHORT)));
    p = s.follow_subtract ? coord_pair_sub(p, s.follow_offset) : coord_pair_add(p, s.follow_offset);
    // The high byte of the orbit word is the speed and the low byte the 256-step direction, so the
    // velocity returned serves as the point on the orbit.
    const std::uint16_t orbit = word(s.rotor, ORBIT);
    reg_d0 = static_cast<std::uint32_t>(orbit >> 8);
    reg_d1 = static_cast<std::uint32_t>(orbit & 0xFF);
    call_kept(velocity_from_dir256);
    const auto along = static_cast<std::int16_t>(reg_w(reg_d2)), across = static_cast<std::int16_t>(reg_w(reg_d3));
    // Doubling y and taking x four times stretches the circle into an ellipse twice as wide as it
    // is high.
    const auto y = static_cast<ArcadeCoord>(coord_pair_y(p) + (2 * along - 640) - word(s.rotor, LIFT));
    const auto x = static_cast<ArcadeCoord>(coord_pair_x(p) + 4 * across);
    pair_set(s.side, coord_pair_make(y, x));
}

// Start and frame routines in pairs, in the order of the movement numbers. The climbs share one
// start routine, and so do both sways.
constexpr std::array<Routine, 18> move_routines{
    move_enter_start,    move_enter,  move_dying_start,    move_dying,   move_wander_start,   move_wander,
    move_straight_start, move_up,     move_sway_start,     move_sway,    move_down_start,     move_down,
    move_straight_start, move_up_b,   move_sway_start,     move_sway_b,  move_straight_start, move_up_c};

}  // namespace

void stage1_boss_parts_follow() {
    pair_set(GATLING, coord_pair_sub(coord_pair_add(pair_of(BODY), gatling_offset()), 0x20000000u));
    // Shifted from the old end, since going the other way would copy the newest position into all
    // the entries. The sides are placed afterwards and so read the position of four calls ago.
    for (std::size_t i = HISTORY - 1; i > 0; --i) history_set(i, history(i - 1));
    history_set(0, pair_of(BODY));
    side_follow(right_side);
    side_follow(left_side);
}

}  // namespace stage1_boss

const BossRoutineTables stage1_boss_move_routines{stage1_boss::move_routines};
