// The stage-2 boss's movements, part animations and part draws.
#include <algorithm>
#include <cstdint>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage2_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/play/hyper.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_entry.hpp"

using namespace stage2_boss;

namespace {

// The value handed to phase_start once the descent ends.
constexpr std::uint8_t MODE_HIGH_SLOW = 3;
// The timer counts down from 448 by one a call. It reads 16 on the 433rd call, where the palette
// is loaded, and reaches 0 on the 448th.
constexpr std::uint16_t ENTER_WAIT = 448, ENTER_FLASH_13_AT = 16;
// The speed is added to y on each call of the descent: 3, 6, 9 and so on, 255 after 85 calls, then
// capped at 256. The descent ends once y is past 0x61FF.
constexpr std::int16_t ENTER_SPEED_STEP = 3, ENTER_SPEED_MAX = 256, ENTER_END_Y = 0x61FF;
// Arrival radii, in the units distance_to returns. A movement that tests for exact arrival could
// step over its target, so it counts as there inside one of these.
constexpr std::uint16_t NEAR = 256, NEAR_WIDE = 512;
constexpr CoordOffset DIVE_TARGET{0x5C00, 0x1C00};
constexpr std::uint8_t RIPPLE_KIND = 77;

EnemyEntity& torso() { return entity(TORSO); }
CoordPair target_pair(std::int16_t y, std::int16_t x) { return offset_pair(y, x); }


// entity_velocity takes its entity from reg_a6, so the torso's address goes there first, within
// the scope of a Kept object.
void velocity() {
    const Kept kept;
    reg_a6 = reinterpret_cast<std::uint8_t*>(&torso());
    entity_velocity();
}

// Takes one turn_toward step from the present direction, so the torso curves round. approach() and
// the rise sway set the direction outright instead.
void turn_to(CoordPair target) {
    direction_set(torso(), turn_toward(direction_of(torso()), direction_to(torso(), target)));
}

// Moves the speed by at most 1 a call. Both tests use the speed read at entry: with a target of 5,
// a speed of 3 becomes 4 and is not tested again. An equal speed is left alone.
void speed_step_to(std::int16_t target) {
    const std::uint8_t speed = speed_of(torso());
    if (speed < target) speed_set(torso(), static_cast<std::uint8_t>(speed + 1));
    if (speed > target) speed_set(torso(), static_cast<std::uint8_t>(speed - 1));
}

void follow() {
    const Kept kept;
    stage2_boss_parts_follow();
}

// ---- Shared by the dive and the rise: work words target (2), reload, countdown ----
constexpr std::size_t APPROACH_Y = 0, APPROACH_X = 1, APPROACH_RELOAD = 2, APPROACH_COUNT = 3, APPROACH_SPEED = 4;

// Countdown and reload start equal. The reload sets how often the speed may change: 4 for the dive
// and 1 for the rise, so the dive gains and loses speed more slowly.
void approach_start(std::int16_t reload) {
    move_word(APPROACH_Y) = DIVE_TARGET.y;
    move_word(APPROACH_X) = DIVE_TARGET.x;
    move_word(APPROACH_RELOAD) = reload;
    move_word(APPROACH_COUNT) = reload;
    follow();
}

// Each call aims straight at the target and derives a target speed from the distance, so the torso
// slows as it nears. At a distance of 0x1000, shift 8 gives 16 and shift 7 gives 32. The real
// speed follows by single steps, only when the countdown comes due.
void approach(int shift, bool drops_shield) {
    const CoordPair target = target_pair(move_word(APPROACH_Y), move_word(APPROACH_X));
    direction_set(torso(), direction_to(torso(), target));
    const std::uint16_t distance = distance_to(target);
    move_word(APPROACH_SPEED) = static_cast<std::int16_t>(distance >> shift);
    // The wander is requested at a distance of 256 or less. The call does not return here, so the
    // torso still moves and the parts still follow on this frame.
    if (distance <= NEAR) {
        movement_start(MOVE_WANDER);
        if (drops_shield) stage2_boss_shield_off();
    }
    if (tick(move_word(APPROACH_COUNT), move_word(APPROACH_RELOAD))) stage2_boss_speed_approach();
    velocity();
    follow();
}

// ---- Wander: home, target, target speed ----
constexpr std::size_t WANDER_HOME_Y = 0, WANDER_HOME_X = 1, WANDER_Y = 2, WANDER_X = 3, WANDER_SPEED = 4;

// Targets are offsets from the stored home, not from the torso's present place, so repeated picks
// do not add up to a drift.
void wander_target() {
    move_word(WANDER_Y) = static_cast<std::int16_t>(move_word(WANDER_HOME_Y) + (random_word() >> 2));
    move_word(WANDER_X) = static_cast<std::int16_t>(move_word(WANDER_HOME_X) + (random_word() >> 2));
}

// ---- Rise sway: target (the queued words), reload, countdown, target speed, arrived ----
constexpr std::size_t SWAY_Y = 0, SWAY_X = 1, SWAY_RELOAD = 2, SWAY_COUNT = 3, SWAY_SPEED = 4, SWAY_ARRIVED = 5;

}  // namespace

// Each part's place is worked out afresh from the torso plus its offset, so no error builds up. It
// has to run after the torso has moved, or the parts trail by a frame. The loop starts at LOWER,
// and the same index picks both the offset and the entity.
void stage2_boss_parts_follow() {
    const CoordPair at = pair_of(torso());
    for (std::size_t i = LOWER; i < part_offsets.size(); ++i) {
        const CoordPair p = coord_pair_add(at, offset_pair(part_offsets[i].y, part_offsets[i].x));
        entity(i).y = static_cast<std::int16_t>(coord_pair_y(p));
        entity(i).x = static_cast<std::int16_t>(coord_pair_x(p));
    }
}

// Stores a byte offset, not an index: a random 5 is kept as 20, and the dash divides by 4 to get
// back to 5. The pick may repeat the present waypoint.
void stage2_boss_waypoint_pick() { move_word(0) = static_cast<std::int16_t>((random_masked() & 7) * 4); }

// The approach movements keep their target speed in work word 4.
void stage2_boss_speed_approach() { speed_step_to(move_word(APPROACH_SPEED)); }

// ---- 0: enter. Work words: step, timer, speed ----

void stage2_boss_move_enter_start() {
    move_word(0) = 0;
    move_word(1) = static_cast<std::int16_t>(ENTER_WAIT);
    move_word(2) = 0;
    follow();
}

// Step 0 waits out the timer, step 1 accelerates the torso along y. In both, the torso is first
// carried by entity_follow_scroll. The call that takes y past the end also does the hand-over to
// the fight, after the parts have been put in their final place.
void stage2_boss_move_enter() {
    {
        const Kept kept;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&torso());
        entity_follow_scroll();
    }
    if (move_word(0) == 0) {
        // The timer passes 16 on a single call, so the test for equality loads the palette once.
        if (move_word(1) == static_cast<std::int16_t>(ENTER_FLASH_13_AT)) {
            const Kept kept;
            reg_set_w(reg_d0, 13);
            reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(stage2_boss_palettes[4].data()));
            sprite_palette_load();
        }
        // The step changes on this call, but the descent begins on the next one, as the branch
        // returns below.
        if (--move_word(1) == 0) {
            boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x01));
            move_word(0) = 1;
        }
        follow();
        return;
    }
    // The speed is kept in its work word between calls, so it builds up by 3 a frame until the
    // cap.
    move_word(2) = std::min<std::int16_t>(static_cast<std::int16_t>(move_word(2) + ENTER_SPEED_STEP), ENTER_SPEED_MAX);
    torso().y = static_cast<std::int16_t>(torso().y + move_word(2));
    follow();
    // Still on the way in while y is at or below the limit. The lines after this are the end of
    // the entrance.
    if (torso().y <= ENTER_END_Y) return;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x12));
    phase_start(MODE_HIGH_SLOW);
    stage2_boss_radome_show();
    {
        const Kept kept;
        boss_movement_stop();
    }
    if (ivory_crown_active()) g_boss_hyper_wait = 1;
    const Kept kept;
    // The fade works on a writable array, passed by address in reg_a0.
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage2_boss_enter_flash.data());
    fade_in_and_release();
}

// ---- 1: retreat ----

void stage2_boss_move_retreat() {
    // A fixed 16 units a call, against the direction of the entrance, without speed or direction.
    // No end is tested here, so something else has to change the movement.
    torso().y = static_cast<std::int16_t>(torso().y - 16);
    follow();
}

// ---- 2: hover high. Work word: waypoint index ----

void stage2_boss_move_hover_high_start() {
    move_word(0) = 0;
    speed_set(torso(), 4);
    // The first direction is set outright, so the torso sets off straight for waypoint 0. Later
    // waypoints are reached by gradual turns.
    direction_set(torso(), direction_to(torso(), target_pair(hover_waypoints[0].y, hover_waypoints[0].x)));
    follow();
}

// Flies round the waypoints in table order, and after the last goes back to the first. The
// distance is measured after the move, against the waypoint steered for in this call; a new one
// takes effect on the next call.
void stage2_boss_move_hover_high() {
    const CoordOffset& point = hover_waypoints[static_cast<std::size_t>(move_word(0)) % hover_waypoints.size()];
    turn_to(target_pair(point.y, point.x));
    velocity();
    if (distance_to(target_pair(point.y, point.x)) <= NEAR) {
        move_word(0) = static_cast<std::int16_t>((move_word(0) + 1) % static_cast<std::int16_t>(hover_waypoints.size()));
        // Each leg is flown at speed 4 or 3, as the random bit falls.
        speed_set(torso(), static_cast<std::uint8_t>(4 - random_bit()));
    }
    follow();
}

// ---- 3, 4: dive and rise ----

void stage2_boss_move_dive_start() { approach_start(4); }
// From 0x2000 away the dive aims for a speed of 32, and it drops the shield on arrival.
void stage2_boss_move_dive() { approach(8, true); }
void stage2_boss_move_rise_start() { approach_start(1); }
// Same target as the dive at twice the target speed: 64 from 0x2000 away. The shield is not
// touched.
void stage2_boss_move_rise() { approach(7, false); }

// ---- 5: wander ----

void stage2_boss_move_wander_start() {
    {
        // The attack to stop is named in reg_d0, within the scope of the Kept object.
        const Kept kept;
        reg_d0 = ATTACK_QUAD_GUN;
        boss_attack_stop();
    }
    move_word(WANDER_SPEED) = 2;
    // Home is wherever the torso stands when the wander begins. It must be stored before
    // wander_target, which adds to it.
    move_word(WANDER_HOME_Y) = torso().y;
    move_word(WANDER_HOME_X) = torso().x;
    wander_target();
    follow();
}

// The speed is not set at the start but brought to 2 by one a call, so a torso arriving fast slows
// down smoothly. A new target picked here is steered for from the next call on.
void stage2_boss_move_wander() {
    const CoordPair target = target_pair(move_word(WANDER_Y), move_word(WANDER_X));
    turn_to(target);
    speed_step_to(move_word(WANDER_SPEED));
    velocity();
    if (distance_to(target) <= NEAR) wander_target();
    follow();
}

// ---- 6: rise sway ----

void stage2_boss_move_rise_sway_start() {
    // The target words are left alone on purpose of the queue: they already hold the place to fly
    // to, so the start must not clear them.
    move_word(SWAY_RELOAD) = 4;
    move_word(SWAY_COUNT) = 4;
    move_word(SWAY_ARRIVED) = 0;
    follow();
}

// Before arrival the target speed is distance / 128, but at least 2: 0x1000 away gives 32. Within
// 512 the arrived word latches, the target speed becomes 2 and the reload 1, so the torso brakes
// faster. The wander begins only when the speed has really come down to 2.
void stage2_boss_move_rise_sway() {
    const CoordPair target = target_pair(move_word(SWAY_Y), move_word(SWAY_X));
    direction_set(torso(), direction_to(torso(), target));
    const std::uint16_t distance = distance_to(target);
    if (move_word(SWAY_ARRIVED) == 0) {
        move_word(SWAY_SPEED) = static_cast<std::int16_t>(std::max(distance >> 7, 2));
        if (distance <= NEAR_WIDE) {
            move_word(SWAY_ARRIVED) = 1;
            move_word(SWAY_SPEED) = 2;
            move_word(SWAY_RELOAD) = 1;
        }
    }
    if (move_word(SWAY_ARRIVED) != 0 && speed_of(torso()) <= 2) {
        // The speed can also be below 2 here, so it is set to exactly 2 for the wander.
        speed_set(torso(), 2);
        movement_start(MOVE_WANDER);
    }
    if (tick(move_word(SWAY_COUNT), move_word(SWAY_RELOAD))) speed_step_to(move_word(SWAY_SPEED));
    velocity();
    follow();
}

// ---- 7: dash sideways. Work word: waypoint byte offset ----

void stage2_boss_move_dash_sideways_start() {
    // No direction is set: the torso turns from whichever way it faces, at a speed of 8 that this
    // movement never changes.
    move_word(0) = 0;
    speed_set(torso(), 8);
    follow();
}

// The work word is a byte offset, so 20 means waypoint 5. The next waypoint is drawn at random,
// unlike the fixed round of the high hover.
void stage2_boss_move_dash_sideways() {
    const CoordOffset& point = dash_waypoints[static_cast<std::size_t>(move_word(0) / 4) % dash_waypoints.size()];
    turn_to(target_pair(point.y, point.x));
    velocity();
    if (distance_to(target_pair(point.y, point.x)) <= NEAR_WIDE) stage2_boss_waypoint_pick();
    follow();
}

// ---- Animations ----

namespace {

constexpr std::size_t A_COUNT = 0, A_RELOAD = 1;

// A reload/countdown pair in the slot's first two words.
bool anim_tick() { return tick(w(A_COUNT), w(A_RELOAD)); }
// Has to run before an animation's first step, since the start functions call that step at once
// and it ticks these words.
void anim_counters(std::int16_t reload) {
    w(A_COUNT) = reload;
    w(A_RELOAD) = reload;
}
void anim_end() { slot_free(); }

// The added angle is taken modulo 64, the number of directions in a circle: an aim of 60 plus 20
// gives 16. When aim_from returns false, that turret keeps its direction and the other is still
// tried.
void aim_shoulders(std::uint8_t add_a, std::uint8_t add_b) {
    for (const auto& [index, add] : {std::pair<std::size_t, std::uint8_t>{SHOULDER_A, add_a}, {SHOULDER_B, add_b}}) {
        EnemyEntity& turret = entity(index);
        std::uint8_t aimed = 0;
        if (!aim_from(pair_of(turret), aimed)) continue;
        direction_set(turret, turn_toward(direction_of(turret), static_cast<std::uint8_t>((aimed + add) & 63)));
    }
}

}  // namespace

// The countdown pair is kept in bytes of the lower part's entity, not in the slot's words.
void stage2_boss_lower_splash_start() {
    EnemyEntity& lower = entity(LOWER);
    frame_set(lower, 4);
    arcade_byte_write(&lower, ENTITY_SPLASH_RELOAD, 2);
    arcade_byte_write(&lower, ENTITY_SPLASH_COUNT, 2);
}
void stage2_boss_lower_splash() {
    EnemyEntity& lower = entity(LOWER);
    std::uint8_t count = arcade_byte_read(&lower, ENTITY_SPLASH_COUNT);
    // The count is ticked in a local copy and must be written back, or it would never advance.
    const bool due = tick(count, arcade_byte_read(&lower, ENTITY_SPLASH_RELOAD));
    arcade_byte_write(&lower, ENTITY_SPLASH_COUNT, count);
    // Frames go up in fours and wrap at 32, so the draw sees sprites 0 to 7 in turn.
    if (due) frame_set(lower, (frame_of(lower) + 4) % 32);
}

// Radome idle. Work words: wait, turn reload, turn countdown, target frame, turning.
void stage2_boss_radome_idle_pick() {
    w(0) = random_masked();
    // The turn reload is 0 or 1, drawn anew for each turn, and the countdown starts from it.
    w(1) = random_bit();
    w(2) = w(1);
    w(3) = random_masked();
    w(4) = 0;
}
void stage2_boss_radome_idle_start() {
    stage2_boss_radome_idle_pick();
    stage2_boss_radome_idle();
}
// A wait of 3 uses up three calls; the fourth sets the turning word and goes straight on to the
// turn countdown. Once the radome faces its target, a new wait, pace and target are drawn.
void stage2_boss_radome_idle() {
    if (w(4) == 0) {
        if (w(0) != 0) {
            --w(0);
            return;
        }
        w(4) = 1;
    }
    if (!tick(w(2), w(1))) return;
    EnemyEntity& radome = entity(RADOME);
    direction_set(radome, turn_toward(direction_of(radome), static_cast<std::uint8_t>(w(3))));
    if (direction_of(radome) == static_cast<std::uint8_t>(w(3))) stage2_boss_radome_idle_pick();
}

// Torso idle. Work words: countdown, reload, table index.
void stage2_boss_torso_idle_start() {
    anim_counters(3);
    w(2) = 0;
    stage2_boss_torso_idle();
}
void stage2_boss_torso_idle() {
    if (!anim_tick()) return;
    // The index is kept inside the table both when read and when advanced, so the idle frames
    // repeat without end.
    frame_set(torso(), torso_idle_table[static_cast<std::size_t>(w(2)) % torso_idle_table.size()]);
    w(2) = static_cast<std::int16_t>((w(2) + 1) % static_cast<std::int16_t>(torso_idle_table.size()));
}

// The sign is drawn once and kept, so a spin holds the same sense of rotation until it is started
// again.
void stage2_boss_radome_spin_start() {
    w(0) = random_bit() == 0 ? -1 : 1;
    stage2_boss_radome_spin();
}
void stage2_boss_radome_spin() {
    EnemyEntity& radome = entity(RADOME);
    // The mask wraps both ways: 0 - 1 becomes 63 and 63 + 1 becomes 0.
    direction_set(radome, static_cast<std::uint8_t>((direction_of(radome) + w(0)) & 63));
}

void stage2_boss_shoulder_turrets_aim() { aim_shoulders(0, 0); }
// 44 is -20 modulo 64, so the two turrets aim 20 steps to either side of the target, 112.5 degrees
// each.
void stage2_boss_shoulder_turrets_aim_wide() { aim_shoulders(20, 44); }

void stage2_boss_torso_open_start() {
    anim_counters(2);
    stage2_boss_torso_open();
}
// From frame 0 it takes seven due ticks to reach 28, the last frame. The frame is then pinned
// there and the slot given up, so the torso stays open.
void stage2_boss_torso_open() {
    if (!anim_tick()) return;
    frame_set(torso(), frame_of(torso()) + 4);
    if (frame_of(torso()) >= 28) {
        frame_set(torso(), 28);
        anim_end();
    }
}

// Torso close. Work words: countdown, reload, wait.
void stage2_boss_torso_close_start() {
    anim_counters(2);
    // Holds the torso open for 32 calls, the first of them the one made just below.
    w(2) = 32;
    stage2_boss_torso_close();
}
void stage2_boss_torso_close() {
    if (w(2) != 0) {
        --w(2);
        return;
    }
    if (!anim_tick()) return;
    frame_set(torso(), frame_of(torso()) - 4);
    if (frame_of(torso()) > 0) return;
    frame_set(torso(), 0);
    // The slot is given up before the idle animation is asked for. Without that request the torso
    // would stay at frame 0.
    anim_end();
    animation_start(ANIM_TORSO_IDLE);
}

// Recoil. Work word 2: the phase.
void stage2_boss_recoil_start() {
    w(2) = 1;
    stage2_boss_recoil();
}
// Phase 1 kicks back 256 a call while the cannon frame offset rises by 16. From 0 that takes two
// calls, leaving 512 and 32. Phase 2 eases back by 32 while the cannon rises by 4: after eight
// calls the cannon is at 64, the recoil at 256, and both drop to 0.
void stage2_boss_recoil() {
    if (w(2) == 1) {
        anim_offset_set(OFFSET_RECOIL, anim_offset(OFFSET_RECOIL) + 256);
        anim_offset_set(OFFSET_CANNON, anim_offset(OFFSET_CANNON) + 16);
        if (anim_offset(OFFSET_CANNON) >= 32) w(2) = 2;
        return;
    }
    anim_offset_set(OFFSET_RECOIL, std::max(anim_offset(OFFSET_RECOIL) - 32, 0));
    anim_offset_set(OFFSET_CANNON, anim_offset(OFFSET_CANNON) + 4);
    if (anim_offset(OFFSET_CANNON) < 64) return;
    anim_offset_set(OFFSET_RECOIL, 0);
    anim_offset_set(OFFSET_CANNON, 0);
    anim_end();
}

void stage2_boss_shoulder_cannon_open_start() {
    anim_counters(1);
    stage2_boss_shoulder_cannon_open();
}
// Eight due ticks take the cannon offset from 0 to 32, where it stays for the draw after the slot
// is freed.
void stage2_boss_shoulder_cannon_open() {
    if (!anim_tick()) return;
    anim_offset_set(OFFSET_CANNON, anim_offset(OFFSET_CANNON) + 4);
    if (anim_offset(OFFSET_CANNON) < 32) return;
    anim_offset_set(OFFSET_CANNON, 32);
    anim_end();
}

void stage2_boss_shoulder_cannon_close_start() {
    anim_counters(1);
    stage2_boss_shoulder_cannon_close();
}
// The reverse of the opening, clamped at 0 so a starting offset that is no multiple of 4 cannot
// leave it negative.
void stage2_boss_shoulder_cannon_close() {
    if (!anim_tick()) return;
    anim_offset_set(OFFSET_CANNON, anim_offset(OFFSET_CANNON) - 4);
    if (anim_offset(OFFSET_CANNON) > 0) return;
    anim_offset_set(OFFSET_CANNON, 0);
    anim_end();
}

void stage2_boss_shoulder_turret_anim_start() {
    anim_counters(2);
    stage2_boss_shoulder_turret_anim();
}
void stage2_boss_shoulder_turret_anim() {
    if (!anim_tick()) return;
    const std::int16_t next = static_cast<std::int16_t>(anim_offset(OFFSET_MOUNT) + 4);
    // Runs through 0, 4 up to 52 and back to 0, fourteen frames, and does not end by itself.
    anim_offset_set(OFFSET_MOUNT, next > 52 ? 0 : next);
}

void stage2_boss_side_gun_anim_start() {
    anim_counters(1);
    // Each gun starts at its own random frame out of 16, so the pair need not turn in step.
    for (const std::size_t i : {SIDE_GUN_A, SIDE_GUN_B}) frame_set(entity(i), (random_unsigned() & 15) * 4);
    stage2_boss_side_gun_anim();
}
void stage2_boss_side_gun_anim() {
    if (!anim_tick()) return;
    for (const std::size_t i : {SIDE_GUN_A, SIDE_GUN_B}) frame_set(entity(i), (frame_of(entity(i)) + 4) % 64);
}

// Ripple requests. Work word: the table index.
void stage2_boss_ripple_request_start() {
    w(0) = 0;
    stage2_boss_ripple_request();
}
// No countdown here: one request goes out per call, placed around the lower part by the next table
// entry.
void stage2_boss_ripple_request() {
    const CoordOffset& offset = ripple_request_table[static_cast<std::size_t>(w(0)) % ripple_request_table.size()];
    w(0) = static_cast<std::int16_t>((w(0) + 1) % static_cast<std::int16_t>(ripple_request_table.size()));
    const CoordPair at = coord_pair_add(pair_of(entity(LOWER)), offset_pair(offset.y, offset.x));
    const Kept kept;
    reg_set_w(reg_d0, RIPPLE_KIND);
    spawn_request_add();
    // spawn_request_add leaves the new request in reg_a0, so the position can be filled in only
    // after it.
    arcade_word_write(reg_a0, offsetof(SpawnRequest, slot_copy) + 4, coord_pair_y(at));
    arcade_word_write(reg_a0, offsetof(SpawnRequest, slot_copy) + 6, coord_pair_x(at));
}

// ---- Part draws ----

namespace {

// Hands one sprite to the draw through registers. An index beyond the table draws its last entry.
// The palette comes from the part, but the high byte of the colour word from the torso, so the
// parts share it.
template <std::size_t N>
void draw_part(CoordPair at, const std::array<ArcadeLong, N>& table, std::size_t index, CoordPair taken_off,
               std::uint16_t size, PaletteIndex p) {
    const Kept kept;
    reg_d1 = coord_pair_sub(at, taken_off);
    reg_d2 = arcade_long_get(table[std::min(index, N - 1)]);
    reg_d3 = size;
    reg_d4 = static_cast<std::uint16_t>((torso().colour & 0xFF00u) | palette(p));
    sprite_draw_layer2_keep();
}
// Frame offsets step by 4 per sprite: 28 gives 7. Negative offsets give 0.
std::size_t by_frame(std::int32_t offset) { return static_cast<std::size_t>(std::max(offset, 0) / 4); }
// Folds 64 directions onto 32 sprites, rounding to the nearest: 1 and 2 give sprite 1, and 63
// wraps to 0 beside direction 0.
std::size_t by_direction(std::uint8_t direction) { return static_cast<std::size_t>(((direction + 1) >> 1) & 31); }
// The recoil moves only the drawn place along y; the entity's own position is unchanged.
CoordPair with_recoil(const EnemyEntity& e) {
    return offset_pair(static_cast<std::int16_t>(e.y + anim_offset(OFFSET_RECOIL)), e.x);
}

}  // namespace

void stage2_boss_draw_lower() {
    const EnemyEntity& lower = entity(LOWER);
    draw_part(offset_pair(lower.y, static_cast<std::int16_t>(lower.x - 0x300)), draw_lower_table, by_frame(frame_of(lower)),
              0x13FF1000u, 0x1480, PAL_LOWER);
}
// The cannon has no entity of its own here: it is drawn at the torso, with its sprite taken from
// the cannon offset that opening, closing and recoil share.
void stage2_boss_draw_shoulder_cannon() {
    draw_part(with_recoil(torso()), draw_shoulder_cannon_table, by_frame(anim_offset(OFFSET_CANNON)), 0x0DFF1300u, 0x1298,
              PAL_CANNON);
}
// Unlike the cannon, the mount is drawn without the recoil.
void stage2_boss_draw_shoulder_turret_mount() {
    draw_part(pair_of(torso()), draw_shoulder_turret_mount_table, by_frame(anim_offset(OFFSET_MOUNT)), 0x15FF1300u,
              0x0C98, PAL_MOUNT);
}
void stage2_boss_draw_torso() {
    draw_part(pair_of(torso()), draw_torso_table, by_frame(frame_of(torso())), 0x11FF0600u, 0x1230, PAL_TORSO);
}
void stage2_boss_draw_side_gun_a() {
    const EnemyEntity& gun = entity(SIDE_GUN_A);
    draw_part(with_recoil(gun), draw_side_gun_a_table, by_frame(frame_of(gun)), 0x09FF0400u, 0x0A20, PAL_SIDE_GUN_A);
}
void stage2_boss_draw_side_gun_b() {
    const EnemyEntity& gun = entity(SIDE_GUN_B);
    draw_part(with_recoil(gun), draw_side_gun_b_table, by_frame(frame_of(gun)), 0x09FF0400u, 0x0A20, PAL_SIDE_GUN_B);
}
// Both small turrets use one table and differ only in entity and palette.
void stage2_boss_draw_turret_2() {
    const EnemyEntity& t = entity(TURRET_2);
    draw_part(pair_of(t), draw_turret_table, by_direction(direction_of(t)), 0x05FF0400u, 0x0620, PAL_TURRET_2);
}
void stage2_boss_draw_turret_3() {
    const EnemyEntity& t = entity(TURRET_3);
    draw_part(pair_of(t), draw_turret_table, by_direction(direction_of(t)), 0x05FF0400u, 0x0620, PAL_TURRET_3);
}
void stage2_boss_draw_shoulder_turret_a() {
    const EnemyEntity& t = entity(SHOULDER_A);
    draw_part(pair_of(t), draw_shoulder_turret_table, by_direction(direction_of(t)), 0x09FF0600u, 0x0A30,
              PAL_SHOULDER_A);
}
void stage2_boss_draw_shoulder_turret_b() {
    const EnemyEntity& t = entity(SHOULDER_B);
    draw_part(pair_of(t), draw_shoulder_turret_table, by_direction(direction_of(t)), 0x09FF0600u, 0x0A30,
              PAL_SHOULDER_B);
}
// Drawn from its direction, so idle turns and spins show without a frame of their own.
void stage2_boss_draw_radome() {
    const EnemyEntity& r = entity(RADOME);
    draw_part(pair_of(r), draw_radome_table, by_direction(direction_of(r)), 0x03FF0300u, 0x0418, PAL_RADOME);
}
