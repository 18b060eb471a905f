// The stage-4 boss's movements, the placement of its parts after every movement step, its
// animations and its part draws.
#include <array>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/bosses/stage4_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"

using namespace stage4;

namespace {

// The movement work area: speed target, period and countdown, the waypoint; then each
// movement's own fields.
constexpr std::size_t MV_TARGET = 0, MV_PERIOD = 1, MV_COUNT = 2, MV_WAYPOINT = 4;
constexpr std::size_t MV_APPROACH = 6, MV_SWAY = 8, MV_STAGE = 9, MV_RISE_PERIOD = 10, MV_RISE_COUNT = 11;
// These reuse bytes 6 and 7, which the entrance holds as its approach word, so a movement's start
// must write its own fields before its step reads them.
constexpr std::size_t MV_NEAR = 6, MV_DECAY_PERIOD = 6, MV_DECAY_COUNT = 7;

// Two bits, 0x10 and 0x02, which entrance_end ORs in together so that the other bits of the byte
// keep their state.
constexpr std::uint8_t FLAG_ENTRANCE_OVER = 0x12;
// The entrance takes 640 / 5 = 128 gliding steps: the first adds 640 to the body's long
// coordinate, the second 635, the last 5. A speed that is no multiple of the slowdown also ends
// properly, because the end test is <= 0.
constexpr std::int16_t ENTRANCE_SPEED = 640, ENTRANCE_SLOWDOWN = 5;

std::uint8_t mv(std::size_t offset) { return sb(offset); }
void mv_set(std::size_t offset, std::uint8_t v) { sb_set(offset, v); }
void speed_setup(std::uint8_t target, std::uint8_t period, std::uint8_t count) {
    mv_set(MV_TARGET, target);
    mv_set(MV_PERIOD, period);
    mv_set(MV_COUNT, count);
}
// Takes effect at once, whereas a target given to speed_setup is approached one unit at a time by
// stage4_boss_speed_approach.
void body_motion(std::uint8_t heading, std::uint8_t speed) {
    eb_set(S4_BODY, ENTITY_DIRECTION, heading);
    eb_set(S4_BODY, ENTITY_SPEED, speed);
}

// `from` is a packed pair with y in the high half and x in the low half. Arguments and result
// travel in d0 to d3, which are left changed, so the callers here hold a KeepRegs around the call.
std::uint8_t direction_to(std::uint32_t from, std::int16_t y, std::int16_t x) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(from >> 16));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(from));
    reg_set_w(reg_d2, static_cast<std::uint16_t>(y));
    reg_set_w(reg_d3, static_cast<std::uint16_t>(x));
    direction_between();
    return reg_b(reg_d1);
}
// Unlike direction_to, this assigns the whole registers, so the upper halves are zero when
// distance_between runs. The result is compared as an unsigned word.
std::uint16_t distance_to(std::uint32_t from, std::int16_t y, std::int16_t x) {
    reg_d0 = static_cast<std::uint16_t>(from >> 16);
    reg_d1 = static_cast<std::uint16_t>(from);
    reg_d2 = static_cast<std::uint16_t>(y);
    reg_d3 = static_cast<std::uint16_t>(x);
    distance_between();
    return reg_w(reg_d0);
}
std::uint8_t turned_toward(std::uint8_t from, std::uint8_t to) {
    reg_d0 = from;
    reg_d1 = to;
    direction_turn_toward();
    return reg_b(reg_d0);
}

// An offset pair of the offset entity, long half first.
CoordPair offset_pair(std::size_t at) { return arcade_long_read(entity(S4_OFFSETS), at); }

// The core's place: the body + the core's offset, each axis on its own.
CoordPair core_place() { return coord_pair_add_halves(position(S4_BODY), offset_pair(S4_CORE_OFFSET)); }

// Movements 4, 7 and 8 steer the core on its offset, not the body.
template <std::size_t N>
void core_steer(const std::array<Stage4Point, N>& points, std::uint16_t near, std::uint8_t speed) {
    // The remainder keeps the index inside the table whatever the stored word holds.
    const Stage4Point& p = points[sw(MV_WAYPOINT) % N];
    const std::uint8_t wanted = direction_to(core_place(), p.y, p.x);
    const std::uint8_t heading = turned_toward(eb(S4_CORE, ENTITY_DIRECTION), wanted);
    eb_set(S4_CORE, ENTITY_DIRECTION, heading);
    eb_set(S4_CORE, ENTITY_SPEED, speed);
    // The heading and speed give a velocity in d2 (long axis) and d3 (short axis). It is added to
    // the core's offset and not to its position, because stage4_boss_parts_follow recomputes the
    // position from body + offset and would overwrite a direct change.
    reg_d1 = heading;
    reg_d0 = speed;
    velocity_from_direction();
    // The two halves are added as separate 16-bit words, so a wrap on one axis does not carry into
    // the other.
    ew_set(S4_OFFSETS, S4_CORE_OFFSET, static_cast<std::uint16_t>(ew(S4_OFFSETS, S4_CORE_OFFSET) + reg_w(reg_d2)));
    ew_set(S4_OFFSETS, S4_CORE_OFFSET + 2, static_cast<std::uint16_t>(ew(S4_OFFSETS, S4_CORE_OFFSET + 2) + reg_w(reg_d3)));
    // core_place is worked out again here so that the distance is measured after the step.
    // Reaching the point moves on to the next, and after point N - 1 comes point 0.
    if (distance_to(core_place(), p.y, p.x) <= near) sw_set(MV_WAYPOINT, static_cast<std::uint16_t>((sw(MV_WAYPOINT) + 1) % N));
}

// Called once the last rise frame has been shown. It swaps the single hull picture, part 11, for
// the six separate parts and hands over to the wander. The registers are kept because the palette
// load and the fade take their arguments in d0 and a0.
void entrance_end() {
    KeepRegs keep;
    part_hide(11);
    reg_set_w(reg_d0, S4_PALETTE_WINGS);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage4_boss_enter_flash_at_18.data()));
    sprite_palette_load();
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | FLAG_ENTRANCE_OVER));
    if (ivory_crown_active()) g_boss_hyper_wait = 1;
    // By the tables below, movement 1 is the high wander, and animations 9 and 10 are the gun's
    // tracking and the body's frame cycle. Those two do not free their slots, so they keep running
    // from here on.
    movement_start(1);
    phase_start(3);
    animation_start(9);
    animation_start(10);
    for (std::uint8_t part = 0; part <= 5; ++part) part_show(part);
    // The routine gets an entity as its index times 32. The pods are left out: they are still
    // hidden and get the same call at the end of stage4_boss_form2_spin.
    for (const std::size_t e : {S4_CORE, S4_SPINE, S4_CROSSBAR}) call_with(stage4_boss_part_take_hits, static_cast<std::uint32_t>(e * 32));
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage4_boss_enter_flash.data());
    fade_in_and_release();
}

}  // namespace

// Moves the body's speed one unit toward MV_TARGET whenever the countdown falls due, so going from
// 0 to 32 needs 32 due steps. Both values are signed bytes. The two tests read the speed taken
// before any change, so at most one applies and the target is not overshot.
void stage4_boss_speed_approach() {
    if (!due(MV_COUNT)) return;
    mv_set(MV_COUNT, mv(MV_PERIOD));
    const auto speed = static_cast<std::int8_t>(eb(S4_BODY, ENTITY_SPEED));
    const auto target = static_cast<std::int8_t>(mv(MV_TARGET));
    if (speed < target) eb_set(S4_BODY, ENTITY_SPEED, static_cast<std::uint8_t>(speed + 1));
    if (speed > target) eb_set(S4_BODY, ENTITY_SPEED, static_cast<std::uint8_t>(speed - 1));
}

// The common last step of the movements: ease the speed, move the body, then place the parts from
// the body's new position. A part placed before entity_velocity would trail the body by one step.
void stage4_boss_parts_follow() {
    KeepRegs keep;
    stage4_boss_speed_approach();
    reg_a6 = entity(S4_BODY);
    entity_velocity();
    // a6 goes back to the caller's entity straight away, not just at the end of the scope, so the
    // rest of the function runs with it restored.
    reg_a6 = keep.a6;
    // The core and the spinners each axis on its own; the spine, crossbar and gun a long step back
    // from the core at its short coordinate; the pods and the hull by one 32-bit sum each.
    const CoordPair body = position(S4_BODY);
    const CoordPair core = core_place();
    // The halves are split into signed words so that the three parts below can be set back along y
    // alone while sharing the core's x.
    const auto cy = static_cast<std::int16_t>(coord_pair_y(core));
    const auto cx = static_cast<std::int16_t>(coord_pair_x(core));
    position_set(S4_CORE, core);
    position_set(S4_SPINE, pair(cy - 0x2200, cx));
    position_set(S4_CROSSBAR, pair(cy - 0x1800, cx));
    position_set(S4_GUN, pair(cy - 0x26C0, cx));
    // The pods hang from the body, not the core, so they do not follow when core_steer moves the
    // core. Their own offset pair is added on top of the fixed distance.
    position_set(S4_RIGHT_POD, coord_pair_add(coord_pair_sub(body, 0x0D400B00u), offset_pair(S4_RIGHT_POD_OFFSET)));
    // The low half 0xF540 is -0x0AC0 and borrows from the high half, so this means 0x0D00 back and
    // 0x0AC0 toward higher x. A body at 0x40001000 gives 0x33001AC0 before the pod's own offset.
    position_set(S4_LEFT_POD, coord_pair_add(coord_pair_sub(body, 0x0CFFF540u), offset_pair(S4_LEFT_POD_OFFSET)));
    // The spinners sit 0x17C0 behind the core, mirrored at 0x0A40 to either side.
    position_set(S4_RIGHT_SPINNER, coord_pair_add_halves(core, coord_pair_offset(-0x17C0, -0x0A40)));
    position_set(S4_LEFT_SPINNER, coord_pair_add_halves(core, coord_pair_offset(-0x17C0, 0x0A40)));
    position_set(S4_HULL, coord_pair_sub(body, 0x14000000u));
}

// ---- Movement 0: the entrance ----

void stage4_boss_move_enter_start() {
    // Speed and target are both zero because the entrance writes the body's coordinates itself;
    // any speed left here would be added again by stage4_boss_parts_follow.
    body_motion(32, 0);
    speed_setup(0, 0, 0);
    sw_set(MV_APPROACH, static_cast<std::uint16_t>(ENTRANCE_SPEED));
    mv_set(MV_SWAY, 0);
    mv_set(MV_STAGE, 0);
    mv_set(MV_RISE_PERIOD, 1);
    mv_set(MV_RISE_COUNT, 1);
    // 28 is frame 7 of the hull picture, the one stage4_boss_move_enter works out for no sideways
    // swing (4 * 7).
    ew_set(S4_HULL, S4_WORD_A, 28);
    ew_set(S4_HULL, S4_WORD_B, 0);
    stage4_boss_shield_off();
}

// Stage 0 glides the hull in with a sway that dies out; stage 1 holds the body and steps through
// the frames of part 11. The step after the last frame ends the entrance.
void stage4_boss_move_enter() {
    if (mv(MV_STAGE) == 0) {
        // Two units a step over 128 gliding steps makes 256, so the byte goes round exactly once
        // and the sway ends where it began.
        const auto sway = static_cast<std::uint8_t>(mv(MV_SWAY) + 2);
        mv_set(MV_SWAY, sway);
        const std::int16_t approach = sws(MV_APPROACH);
        {
            KeepRegs keep;
            // The swing's strength is a quarter of the remaining approach speed, so it shrinks
            // from 160 on the first step to 1 on the last.
            reg_set_w(reg_d0, static_cast<std::uint16_t>(approach >> 2));
            reg_set_w(reg_d1, sway);
            velocity_from_dir256();
        }
        const auto s = static_cast<std::int16_t>(reg_w(reg_d3) * 8);
        // Picks the banking frame from the swing, with 7 as the middle. The shift rounds down: s =
        // 1280 gives -2 + 7 = 5, while s = -1280 gives 1 + 7 = 8. The result is held to 0..15, and
        // 60 is 4 * 15, the last of the sixteen frames that piece 10 draws.
        const auto k = static_cast<std::int16_t>((static_cast<std::int16_t>(-s) >> 10) + 7);
        ew_set(S4_HULL, S4_WORD_A, k > 15 ? 60 : k < 0 ? 0 : static_cast<std::uint16_t>(4 * k));
        // x is set afresh from the swing, the side scroll and a fixed centre, while y below
        // accumulates. An x changed elsewhere during stage 0 is therefore lost.
        ent(S4_BODY).x = static_cast<std::int16_t>(s - static_cast<std::int16_t>(g_side_scroll_x) + 0x1C00);
        ent(S4_BODY).y = static_cast<std::int16_t>(ent(S4_BODY).y + approach);
        const auto slower = static_cast<std::int16_t>(approach - ENTRANCE_SLOWDOWN);
        sw_set(MV_APPROACH, static_cast<std::uint16_t>(slower));
        if (slower <= 0) {
            sw_set(MV_APPROACH, 0);
            mv_set(MV_STAGE, 1);
            // Parts 10 and 11 both draw at the hull's position, part 10 by word A and part 11 by
            // word B, so one must go as the other comes.
            part_hide(10);
            part_show(11);
        }
    } else if (due(MV_RISE_COUNT)) {
        mv_set(MV_RISE_COUNT, mv(MV_RISE_PERIOD));
        // Word B runs 0, 4, ... 28, the eight frames of piece 11. The due step after 28 puts it
        // back to 0 and ends the entrance, so the last frame stays up for a full period.
        const auto rise = static_cast<std::uint16_t>(ew(S4_HULL, S4_WORD_B) + 4);
        if (rise > 28) {
            ew_set(S4_HULL, S4_WORD_B, 0);
            entrance_end();
        } else {
            ew_set(S4_HULL, S4_WORD_B, rise);
        }
    }
    // Runs in both stages, and after entrance_end too, so the parts it has just shown get their
    // positions in the same call.
    stage4_boss_parts_follow();
}

// ---- Movement 1: wander high ----

void stage4_boss_move_wander_high_start() {
    // Passing the present countdown back leaves it as it was; only the target and the period
    // change.
    speed_setup(4, 0, mv(MV_COUNT));
    sw_set(MV_WAYPOINT, 0);
}

void stage4_boss_move_wander_high() {
    {
        KeepRegs keep;
        const Stage4Point& p = stage4_boss_wander_waypoints[sw(MV_WAYPOINT) % stage4_boss_wander_waypoints.size()];
        const std::uint8_t wanted = direction_to(position(S4_BODY), p.y, p.x);
        // The heading is turned toward the waypoint through direction_turn_toward instead of being
        // set to it, so the body curves round. It advances to the next point once within 512
        // units.
        eb_set(S4_BODY, ENTITY_DIRECTION, turned_toward(eb(S4_BODY, ENTITY_DIRECTION), wanted));
        if (distance_to(position(S4_BODY), p.y, p.x) <= 512)
            sw_set(MV_WAYPOINT, static_cast<std::uint16_t>((sw(MV_WAYPOINT) + 1) % stage4_boss_wander_waypoints.size()));
    }
    stage4_boss_parts_follow();
}

// ---- Movements 2 and 3: leave, then the station ----

void stage4_boss_move_to_form2_start() {
    // The body starts from rest on heading 32 and gathers speed up to 32. The step routine has no
    // end test of its own, so the movement lasts until another one is started.
    body_motion(32, 0);
    speed_setup(32, 3, mv(MV_COUNT));
    stage4_boss_parts_follow();
}
void stage4_boss_move_to_form2() { stage4_boss_parts_follow(); }

void stage4_boss_move_to_form2_b_start() {
    speed_setup(4, 2, 2);
    mv_set(MV_NEAR, 0);
    // Animation 0 is stage4_boss_form2_spin, so the change of shape plays while the body travels
    // to its station.
    animation_start(0);
}

void stage4_boss_move_to_form2_b() {
    {
        KeepRegs keep;
        const auto y = static_cast<std::int16_t>(stage4_form2_volley[2]);
        // The table's x does not include the side scroll, so the scroll is taken off to match the
        // body's coordinates.
        const auto x = static_cast<std::int16_t>(stage4_form2_volley[3] - g_side_scroll_x);
        // The heading is set directly, without the gradual turn of the wander, so the body makes
        // straight for the station.
        eb_set(S4_BODY, ENTITY_DIRECTION, direction_to(position(S4_BODY), y, x));
        const std::uint16_t distance = distance_to(position(S4_BODY), y, x);
        if (distance > 0x1400) {
            mv_set(MV_TARGET, 32);
        } else {
            mv_set(MV_TARGET, 4);
            // On the first step within 0x1400 the period drops from 2 to 0 so that braking is
            // quicker. The flag makes this happen once, and later steps leave the countdown alone.
            if (mv(MV_NEAR) == 0) {
                mv_set(MV_NEAR, 1);
                mv_set(MV_PERIOD, 0);
                mv_set(MV_COUNT, 0);
            }
        }
        // Any distance this small has also passed the 0x1400 test above. Arrival starts phase 5
        // and stops this movement.
        if (distance <= 0x200) {
            eb_set(S4_BODY, ENTITY_SPEED, 0);
            phase_start(5);
            boss_movement_stop();
        }
    }
    stage4_boss_parts_follow();
}

// ---- Movements 4, 7 and 8: the core's own wander, hover and rage ----

void stage4_boss_move_wander_high_b_start() {
    // The body is held still, and core_steer moves the core by its offset.
    body_motion(32, 0);
    speed_setup(0, 0, mv(MV_COUNT));
    sw_set(MV_WAYPOINT, 0);
}
void stage4_boss_move_wander_high_b() {
    {
        KeepRegs keep;
        core_steer(stage4_boss_wander_b_waypoints, 1024, 6);
    }
    stage4_boss_parts_follow();
}

// The body's speed is not cut here but eases down to the zero target. The core likewise starts
// from the speed the previous movement left in its entity.
void stage4_boss_move_hover_high_start() {
    speed_setup(0, 0, mv(MV_COUNT));
    sw_set(MV_WAYPOINT, 0);
    mv_set(MV_DECAY_PERIOD, 8);
    mv_set(MV_DECAY_COUNT, 8);
}
void stage4_boss_move_hover_high() {
    {
        KeepRegs keep;
        std::uint8_t speed = eb(S4_CORE, ENTITY_SPEED);
        if (due(MV_DECAY_COUNT)) {
            mv_set(MV_DECAY_COUNT, mv(MV_DECAY_PERIOD));
            // The core slows to 2 and no further: from 6 it takes four due steps. A speed already
            // at or below 2 is kept. core_steer writes the value back, which is how the loss lasts
            // into the next step.
            if (speed > 2) --speed;
        }
        core_steer(stage4_boss_hover_waypoints, 512, speed);
    }
    stage4_boss_parts_follow();
}

void stage4_boss_move_rage_start() {
    body_motion(32, 0);
    speed_setup(0, 0, mv(MV_COUNT));
    // Starts at the second waypoint; the first is reached only after the index wraps.
    sw_set(MV_WAYPOINT, 1);
}
void stage4_boss_move_rage() {
    {
        KeepRegs keep;
        core_steer(stage4_boss_rage_waypoints, 1024, 4);
    }
    stage4_boss_parts_follow();
}

// ---- Movements 5 and 6: the wreck's drift, a wait ----

void stage4_boss_move_final_explosion_start() {
    // Only the heading is set, so the body keeps its speed and eases toward 1.
    eb_set(S4_BODY, ENTITY_DIRECTION, 32);
    speed_setup(1, 0, mv(MV_COUNT));
    stage4_boss_parts_follow();
}
void stage4_boss_move_final_explosion() { stage4_boss_parts_follow(); }

void stage4_boss_move_wait_start() {
    body_motion(32, 0);
    speed_setup(0, 0, mv(MV_COUNT));
    stage4_boss_parts_follow();
}
void stage4_boss_move_wait() { stage4_boss_parts_follow(); }

// ---- Animations ----

namespace {

constexpr std::size_t AN_PERIOD = 2, AN_COUNT = 3;

// A stepped animation: its start sets the period and first countdown and runs it once.
void stepped_start(std::uint8_t period, std::uint8_t count, Routine run) {
    sb_set(AN_PERIOD, period);
    sb_set(AN_COUNT, count);
    run();
}
bool stepped_due() {
    if (!due(AN_COUNT)) return false;
    sb_set(AN_COUNT, sb(AN_PERIOD));
    return true;
}

// Adds 4 for each due step, which is one picture frame, stops exactly at the cap and frees the
// slot on that same step. From 0, the centre hatch's cap of 28 takes seven due steps.
void frame_open(std::size_t e, std::size_t word, std::uint16_t cap) {
    if (!stepped_due()) return;
    const auto v = static_cast<std::uint16_t>(ew(e, word) + 4);
    if (v >= cap) {
        ew_set(e, word, cap);
        slot_free();
    } else {
        ew_set(e, word, v);
    }
}
// The reverse of frame_open: 4 less for each due step. The word is read as signed, so a value of 4
// or less, negative ones included, becomes 0 and ends the animation.
void frame_close(std::size_t e, std::size_t word) {
    if (!stepped_due()) return;
    const auto v = ews(e, word);
    if (v <= 4) {
        ew_set(e, word, 0);
        slot_free();
    } else {
        ew_set(e, word, static_cast<std::uint16_t>(v - 4));
    }
}

}  // namespace

// Parts 0 and 6 both draw at the core's position, so the still picture is hidden as the spinning
// one appears.
void stage4_boss_form2_spin_start() {
    part_hide(0);
    part_show(6);
    stepped_start(2, 2, stage4_boss_form2_spin);
}
void stage4_boss_form2_spin() {
    if (!stepped_due()) return;
    const std::uint16_t old = ew(S4_GUN, S4_WORD_A);
    // The test is for equality, so the word must begin as a multiple of 4 no higher than 56. From
    // 0 it passes through fifteen frames, 56 / 4 = 14 being the last.
    if (old != 56) {
        ew_set(S4_GUN, S4_WORD_A, static_cast<std::uint16_t>(old + 4));
        return;
    }
    // The cutter bay animations and piece 9 use this same word, so it must be back at 0, the
    // closed frame, before part 9 is shown.
    ew_set(S4_GUN, S4_WORD_A, 0);
    part_hide(6);
    part_show(9);
    part_show(7);
    part_show(8);
    EnemyEntity& core = ent(S4_CORE);
    core.hit_up = 0x0C00;
    core.hit_down = 0x0D80;
    core.hit_right = 0x0900;
    core.hit_left = 0x0900;
    // The pods have just become visible, and they begin to take hits here.
    for (const std::size_t e : {S4_RIGHT_POD, S4_LEFT_POD}) call_with(stage4_boss_part_take_hits, static_cast<std::uint32_t>(e * 32));
    stage4_boss_shield_off();
    slot_free();
}

void stage4_boss_center_hatch_open_start() { stepped_start(2, 2, stage4_boss_center_hatch_open); }
// The caps match the pictures drawn: 28 / 4 = 7 is the crossbar's last frame, 60 / 4 = 15 the
// bay's, and 32 / 4 = 8 the last of the nine pod door frames.
void stage4_boss_center_hatch_open() { frame_open(S4_CROSSBAR, S4_WORD_A, 28); }
void stage4_boss_center_hatch_close_start() { stepped_start(2, 2, stage4_boss_center_hatch_close); }
void stage4_boss_center_hatch_close() { frame_close(S4_CROSSBAR, S4_WORD_A); }
void stage4_boss_cutter_bay_open_start() { stepped_start(1, 0, stage4_boss_cutter_bay_open); }
void stage4_boss_cutter_bay_open() { frame_open(S4_GUN, S4_WORD_A, 60); }
void stage4_boss_cutter_bay_close_start() { stepped_start(1, 1, stage4_boss_cutter_bay_close); }
void stage4_boss_cutter_bay_close() { frame_close(S4_GUN, S4_WORD_A); }
void stage4_boss_right_pod_open_start() { stepped_start(1, 1, stage4_boss_right_pod_open); }
// The doors use word B because stage4_boss_body_anim keeps cycling the pods' word A.
void stage4_boss_right_pod_open() { frame_open(S4_RIGHT_POD, S4_WORD_B, 32); }
void stage4_boss_right_pod_close_start() { stepped_start(1, 1, stage4_boss_right_pod_close); }
void stage4_boss_right_pod_close() { frame_close(S4_RIGHT_POD, S4_WORD_B); }
void stage4_boss_left_pod_open_start() { stepped_start(1, 1, stage4_boss_left_pod_open); }
void stage4_boss_left_pod_open() { frame_open(S4_LEFT_POD, S4_WORD_B, 32); }
void stage4_boss_left_pod_close_start() { stepped_start(1, 1, stage4_boss_left_pod_close); }
void stage4_boss_left_pod_close() { frame_close(S4_LEFT_POD, S4_WORD_B); }

void stage4_boss_aimed_gun_track_start() { stage4_boss_aimed_gun_track(); }
void stage4_boss_aimed_gun_track() {
    KeepRegs keep;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(ent(S4_GUN).y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(ent(S4_GUN).x));
    aim_at_player();
    // A nonzero flag from aim_at_player leaves the gun on its old heading.
    if (cond_flag != 0) return;
    eb_set(S4_GUN, ENTITY_DIRECTION, turned_toward(eb(S4_GUN, ENTITY_DIRECTION), reg_b(reg_d1)));
}

void stage4_boss_body_anim_start() { stage4_boss_body_anim(); }
void stage4_boss_body_anim() {
    // The mask wraps 28 + 4 = 32 to 0, giving eight frames. The crossbar and gun are left out
    // because their word A holds the hatch and bay frames.
    for (const std::size_t e : {S4_CORE, S4_SPINE, S4_RIGHT_POD, S4_LEFT_POD})
        ew_set(e, S4_WORD_A, static_cast<std::uint16_t>((ew(e, S4_WORD_A) + 4) & 0x1F));
}

// ---- Part draws ----

namespace {

// Draws `code` at the entity's position minus `back` (one 32-bit subtraction of the pair).
void draw(Routine layer, std::uint32_t at, std::uint32_t back, std::uint32_t code, std::uint16_t size,
          std::uint8_t palette_byte_value) {
    KeepRegs keep;
    // A borrow from the low half reaches y. With `back` 0x11FF1200, a position of 0x40002000 gives
    // 0x2E010E00, but 0x40001000 gives 0x2E00FE00, one unit less in y.
    reg_d1 = at - back;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = palette_byte_value;
    layer();
}
std::uint16_t quarter(std::size_t e, std::size_t word, std::uint16_t count) {
    // Frame words count in fours, so 60 is frame 15; the remainder keeps the frame within the
    // picture run.
    return static_cast<std::uint16_t>((ew(e, word) / 4) % count);
}
void pod_draw(std::size_t e, std::uint32_t first_code, std::uint32_t door_back, std::size_t palette_byte) {
    const std::uint8_t p = palette(palette_byte);
    draw(sprite_draw_layer2, position(e), 0x0FFF0800, first_code + quarter(e, S4_WORD_A, 8), 0x1040, p);
    // Nine door frames, then empty codes.
    const std::uint16_t door = quarter(e, S4_WORD_B, 16);
    draw(sprite_draw_layer2, position(e), door_back, door < 9 ? 0x1D39u + door : 0u, 0x0620, p);
}

}  // namespace

void stage4_boss_piece_0_draw() {
    draw(sprite_draw_layer4_keep, position(S4_CORE), 0x11FF1200, 0x1CD5u + quarter(S4_CORE, S4_WORD_A, 8), 0x1290,
         palette(S4_PAL_CORE));
}
void stage4_boss_piece_1_draw() {
    draw(sprite_draw_layer4_keep, position(S4_SPINE), 0x17FF1400, 0x1CDDu + quarter(S4_SPINE, S4_WORD_A, 8), 0x18A0,
         palette(S4_PAL_SPINE));
}
void stage4_boss_piece_2_draw() {
    draw(sprite_draw_layer4_keep, position(S4_CROSSBAR), 0x09FF0600, 0x1CE5u + quarter(S4_CROSSBAR, S4_WORD_A, 8), 0x0A30,
         palette(S4_PAL_CROSSBAR));
}
void stage4_boss_piece_3_draw() {
    // The spinner's word is an angle from 0 to 23 that moves by single units, so it is not divided
    // by 4. With barrels 8 units apart, eight pictures cover the whole turn.
    draw(sprite_draw_layer4_keep, position(S4_RIGHT_SPINNER), 0x07FF0600, 0x1CEEu + ew(S4_RIGHT_SPINNER, S4_WORD_A) % 8,
         0x0830, palette(S4_PAL_RIGHT_SPINNER));
}
void stage4_boss_piece_4_draw() {
    draw(sprite_draw_layer4_keep, position(S4_LEFT_SPINNER), 0x07FF0600, 0x1CEEu + ew(S4_LEFT_SPINNER, S4_WORD_A) % 8,
         0x0830, palette(S4_PAL_LEFT_SPINNER));
}
void stage4_boss_piece_5_draw() {
    const auto heading = eb(S4_GUN, ENTITY_DIRECTION);
    // Halves the heading with rounding to choose one of 32 pictures: headings 1 and 2 both give 1,
    // and 63 gives 32, which the mask turns into 0.
    draw(sprite_draw_layer4_keep, position(S4_GUN), 0x05FF0500, 0x1D4Au + (((heading + 1u) >> 1) & 31u), 0x0628,
         palette(S4_PAL_GUN));
}
void stage4_boss_piece_6_draw() {
    // Fifteen spin frames, then an empty code.
    const std::uint16_t frame = quarter(S4_GUN, S4_WORD_A, 16);
    draw(sprite_draw_layer4_keep, position(S4_CORE), 0x1DFF1600, frame < 15 ? 0x1CF6u + frame : 0u, 0x1AB0,
         palette(S4_PAL_CORE));
}
void stage4_boss_piece_7_draw() { pod_draw(S4_RIGHT_POD, 0x1D29, 0x0CBF0200, S4_PAL_RIGHT_POD); }
void stage4_boss_piece_8_draw() { pod_draw(S4_LEFT_POD, 0x1D31, 0x0CBF05C0, S4_PAL_LEFT_POD); }
void stage4_boss_piece_9_draw() {
    const std::uint8_t p = palette(S4_PAL_CORE);
    draw(sprite_draw_layer4_keep, position(S4_CORE), 0x15FF1D00, 0x1D19u + quarter(S4_GUN, S4_WORD_A, 16), 0x14E8, p);
    // The low half 0xF600 is -0x0A00, so this second, fixed picture sits 0x0300 further along y
    // and 0x0A00 toward lower x, give or take the carry into y.
    draw(sprite_draw_layer4_keep, position(S4_CORE) + 0x0300F600u, 0, 0x1D05, 0x0A50, p);
}
void stage4_boss_piece_10_draw() {
    draw(sprite_draw_layer5, position(S4_HULL), 0x27FF1800, 0x1D6Au + quarter(S4_HULL, S4_WORD_A, 16), 0x28C0,
         S4_PALETTE_WINGS);
}
void stage4_boss_piece_11_draw() {
    draw(sprite_draw_layer5, position(S4_HULL), 0x23FF1200, 0x1D7Au + quarter(S4_HULL, S4_WORD_B, 8), 0x2490,
         S4_PALETTE_WINGS);
}

namespace {

// Movement n has its start at 2n and its step at 2n + 1, so the order here fixes the numbers given
// to movement_start.
constexpr std::array<Routine, 18> move_routines{
    stage4_boss_move_enter_start,           stage4_boss_move_enter,
    stage4_boss_move_wander_high_start,     stage4_boss_move_wander_high,
    stage4_boss_move_to_form2_start,        stage4_boss_move_to_form2,
    stage4_boss_move_to_form2_b_start,      stage4_boss_move_to_form2_b,
    stage4_boss_move_wander_high_b_start,   stage4_boss_move_wander_high_b,
    stage4_boss_move_final_explosion_start, stage4_boss_move_final_explosion,
    stage4_boss_move_wait_start,            stage4_boss_move_wait,
    stage4_boss_move_hover_high_start,      stage4_boss_move_hover_high,
    stage4_boss_move_rage_start,            stage4_boss_move_rage,
};
// Paired in the same way: eleven animations, numbered by the order of the pairs.
constexpr std::array<Routine, 22> anim_routines{
    stage4_boss_form2_spin_start,          stage4_boss_form2_spin,
    stage4_boss_center_hatch_open_start,   stage4_boss_center_hatch_open,
    stage4_boss_center_hatch_close_start,  stage4_boss_center_hatch_close,
    stage4_boss_cutter_bay_open_start,     stage4_boss_cutter_bay_open,
    stage4_boss_cutter_bay_close_start,    stage4_boss_cutter_bay_close,
    stage4_boss_right_pod_open_start,      stage4_boss_right_pod_open,
    stage4_boss_right_pod_close_start,     stage4_boss_right_pod_close,
    stage4_boss_left_pod_open_start,       stage4_boss_left_pod_open,
    stage4_boss_left_pod_close_start,      stage4_boss_left_pod_close,
    stage4_boss_aimed_gun_track_start,     stage4_boss_aimed_gun_track,
    stage4_boss_body_anim_start,           stage4_boss_body_anim,
};
// One routine for each part, without pairs; the index is the number used by part_show and
// part_hide.
constexpr std::array<Routine, 12> draw_routines{
    stage4_boss_piece_0_draw, stage4_boss_piece_1_draw, stage4_boss_piece_2_draw,  stage4_boss_piece_3_draw,
    stage4_boss_piece_4_draw, stage4_boss_piece_5_draw, stage4_boss_piece_6_draw,  stage4_boss_piece_7_draw,
    stage4_boss_piece_8_draw, stage4_boss_piece_9_draw, stage4_boss_piece_10_draw, stage4_boss_piece_11_draw,
};

}  // namespace

const BossRoutineTables stage4_boss_move_routines{move_routines};
const BossRoutineTables stage4_boss_anim_routines{anim_routines};
const BossRoutineTables stage4_boss_draw_routines{draw_routines};
