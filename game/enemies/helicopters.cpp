/*
 * Runs eight helicopter enemies, a to h, whose state is split between the slot at reg_a5 and the
 * entity at reg_a6. A start routine copies two tables into them, starts the path and sets the
 * first sprite and fire delay. The frame routine then handles hits and bounds before the kind's
 * own step, which moves, steers, shoots and normally finishes by drawing. Results pass between
 * routines through the register globals and cond_flag, so each must be read before the next call
 * overwrites it. Directions count 64 steps to the circle, and the flight direction is kept apart
 * from the facing that c to h turn toward the player.
 */
#include "game/enemies/helicopters.hpp"

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

namespace {

// Used as a template argument, so the differences between kinds are settled at compile time by if
// constexpr.
enum class Heli : std::uint8_t { a, b, c, d, e, f, g, h };

// Slot state (byte offsets; the words at +28, +32, +38 (c to e) and +40 (a, b, h) are
// whole words).
constexpr std::size_t BURST_INTERVAL = 24, FIRE = 25, TURN_INTERVAL = 26, TURN = 27, MODE = 28, TURN_STEP = 30;
// The entity's direction byte steers the motion, while FACING is where the nose points. An
// interval byte holds the reload value for its running count.
constexpr std::size_t ROTOR = 32, FACING = 34, RETURN_HEADING = 35, SPEED_INTERVAL = 36, SPEED_COUNT = 37;
// SHADOW is a 32-bit sprite code at +44 to +47. The 11-word state tables end at +43 and do not
// reach it, so sprite_from has to run before the first draw.
constexpr std::size_t PHASE = 38, BUDGET = 40, FLASH = 42, COLOUR = 43, SHADOW = 44;
// Kind g's own bytes inside the +38 and +40 words.
constexpr std::size_t G_SHOTS = 38, G_PHASE = 39, G_FIRE_INTERVAL = 40, G_FIRE = 41;

// The two masks are exact complements (0x5C + 0xA3 = 0xFF): HIT_CLEAR removes the bits HIT_BITS
// tests and keeps the rest. Change them together.
constexpr std::uint16_t HIT_BITS = 0x5C, HIT_CLEAR = 0xA3, KILL_VALUE = 0x08;
constexpr std::uint16_t BULLET_TYPE = 0x000D;
constexpr std::uint8_t NO_PLAYER_FACING = 32;


// The entity templates (14-word form): equal but for the speed byte.
constexpr std::array<std::uint16_t, 14> entity_template(std::uint8_t speed) {
    return {0xA201, 0xFA00, 0xFB00, 0, 0, 0x0628, 0x0780, 0x0400, 0x0480, 0x0480, 32, arcade_byte_pair(0, speed), arcade_byte_pair(20, 0), 0};
}
constexpr auto heli_a_start_table_2 = entity_template(20);
constexpr auto heli_b_start_table_2 = entity_template(22);
constexpr auto heli_c_start_table_2 = entity_template(29);
constexpr auto heli_d_start_table_2 = entity_template(29);
constexpr auto heli_e_start_table_2 = entity_template(29);
constexpr auto heli_f_start_table_2 = entity_template(20);
constexpr auto heli_g_start_table_2 = entity_template(36);
constexpr auto heli_h_start_table_2 = entity_template(20);

// The slot state from +22 (a copies 13 words, the others 11).
constexpr std::array<std::uint16_t, 13> heli_a_start_table{
    0, arcade_byte_pair(0x50, 32), arcade_byte_pair(2, 2), 0, 0, 0, 0, 0, 0, 50, arcade_byte_pair(0x14, 0x0B), 0, 0};
// The last word holds flash and colour, both 0 for b, so heli_take_hits writes colour 0 whether b
// was hit or not.
constexpr std::array<std::uint16_t, 11> heli_b_start_table{0, arcade_byte_pair(0x50, 32), arcade_byte_pair(2, 2), 0, 0, 0, 0, 0, 0, 50, 0};
// MODE, TURN_STEP and PHASE all start at 0, which means braking first with no turn chosen yet. d
// relies on TURN_STEP staying 0, because its stop never sets it.
constexpr std::array<std::uint16_t, 11> heli_cde_start_table{
    0, arcade_byte_pair(0x50, 32), arcade_byte_pair(4, 4), 0, 0, 0, 0, arcade_byte_pair(2, 1), 0, 50, arcade_byte_pair(0x14, 0x0B)};
constexpr auto heli_c_start_table = heli_cde_start_table;
constexpr auto heli_d_start_table = heli_cde_start_table;
constexpr auto heli_e_start_table = heli_cde_start_table;
constexpr std::array<std::uint16_t, 11> heli_f_start_table{
    0, arcade_byte_pair(0x50, 32), arcade_byte_pair(4, 4), 0, 0, 0, 0, 0, 0, 50, arcade_byte_pair(0x14, 0x0B)};
constexpr std::array<std::uint16_t, 11> heli_g_start_table{
    0, arcade_byte_pair(4, 32), arcade_byte_pair(4, 4), 0, 0, 0, 0, arcade_byte_pair(1, 0), arcade_byte_pair(4, 0), arcade_byte_pair(80, 32), arcade_byte_pair(0x14, 0x0B)};
constexpr std::array<std::uint16_t, 11> heli_h_start_table{
    0, arcade_byte_pair(0x50, 64), arcade_byte_pair(4, 4), 0, 0, 0, 0, 0, 0, 50, arcade_byte_pair(0x14, 0x0B)};

EnemyEntity& entity() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint8_t slot_byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void slot_byte_set(std::size_t offset, unsigned value) {
    arcade_byte_write(reg_a5, offset, static_cast<std::uint8_t>(value));
}
std::uint16_t slot_word(std::size_t offset) { return arcade_word_read(reg_a5, offset); }
void slot_word_set(std::size_t offset, unsigned value) {
    arcade_word_write(reg_a5, offset, static_cast<std::uint16_t>(value));
}
std::uint8_t direction() { return arcade_byte_read(reg_a6, ENTITY_DIRECTION); }
void direction_set(unsigned value) { arcade_byte_write(reg_a6, ENTITY_DIRECTION, static_cast<std::uint8_t>(value)); }
std::uint8_t speed() { return arcade_byte_read(reg_a6, ENTITY_SPEED); }
void speed_set(unsigned value) { arcade_byte_write(reg_a6, ENTITY_SPEED, static_cast<std::uint8_t>(value)); }
void colour_set(std::uint8_t colour) {
    entity().colour = static_cast<std::uint16_t>((entity().colour & 0xFF00) | colour);
}

std::uint32_t position_pair() {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(entity().y)) << 16) |
           static_cast<std::uint16_t>(entity().x);
}
// Each half goes through uint16_t first, so a negative x cannot spread sign bits into the y half:
// pair(0, -1) is 0x0000FFFF.
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}

// Body sprite code and shadow code from a direction.
void sprite_from(std::uint8_t d) {
    // Two neighbouring directions share a picture, rounding down: 4 and 5 both give entry 2. The
    // mask also drops bit 6, so a direction of 70 shows the same picture as 6.
    const std::size_t i = (d >> 1) & 31;
    arcade_long_write(reg_a6, 10, arcade_long_get(D_002578D0[i]));
    arcade_long_write(reg_a5, SHADOW, arcade_long_get(D_00257950[i]));
}

// A countdown byte of the fire step. Test-then-count: fires when the value before the decrement
// was 0; count-then-test: fires when the decrement reaches 0.
bool countdown(std::size_t offset, bool test_first) {
    const std::uint8_t before = slot_byte(offset);
    // The decrement is stored even when it wraps from 0 to 255, so a caller that gets true on a
    // test-then-count must reload the byte. With reload N, test-then-count fires every N + 1
    // frames and count-then-test every N frames.
    slot_byte_set(offset, before - 1);
    return test_first ? before == 0 : static_cast<std::uint8_t>(before - 1) == 0;
}

// One type-13 bullet at speed s along `aim` from the muzzle of direction m.
void shoot(std::uint8_t muzzle, std::uint16_t bullet_speed, std::uint8_t aim) {
    // This comes first because it returns the offset in reg_d2 and also overwrites reg_a0. The
    // other bullet registers are loaded afterwards.
    heli_muzzle_offset(muzzle);
    reg_d2 = coord_pair_add(position_pair(), reg_d2);
    reg_d1 = aim;
    reg_d0 = BULLET_TYPE | (static_cast<std::uint32_t>(bullet_speed) << 16);
    reg_d3 = 0;
    bullet_fire();
}

// An aimed shot when inside the firing window and a player is in play; the aimed direction goes
// to `aim`. Muzzle: the given direction, or (aim_muzzle) that of the aimed direction.
bool aimed_shot(bool aim_muzzle, std::uint8_t muzzle, std::uint16_t bullet_speed, std::uint8_t& aim) {
    // Both checks answer through cond_flag, so each is tested before the next call. On a false
    // return `aim` is left untouched, and callers must then use their own direction instead.
    entity_in_shot_limits();
    if (cond_flag != 0) return false;
    direction_to_target_player();
    if (cond_flag != 0) return false;
    aim = static_cast<std::uint8_t>(reg_w(reg_d1));
    shoot(aim_muzzle ? aim : muzzle, bullet_speed, aim);
    return true;
}

// The fire step with countdown byte C: on its frame C = 90 - g_rank_5_16, then the aimed shot.
bool fire_step(std::size_t c, bool test_first, bool aim_muzzle, std::uint8_t muzzle, std::uint16_t bullet_speed,
               std::uint8_t& aim) {
    if (!countdown(c, test_first)) return false;
    // The reload comes before the shot is tried, so a shot refused by the window or for want of a
    // player is lost, not postponed: the next chance comes a full interval later. A higher
    // g_rank_5_16 shortens that interval.
    slot_byte_set(c, 90 - g_rank_5_16);
    return aimed_shot(aim_muzzle, muzzle, bullet_speed, aim);
}

// One step of the facing toward the target player; with no player, toward the direction byte
// when asked (h), else unchanged.
void facing_turn(bool toward_direction_without_player) {
    direction_to_target_player();
    if (cond_flag != 0) {
        if (!toward_direction_without_player) return;
        // Stands in for the player's direction, so the nose swings back to the line of flight.
        reg_set_w(reg_d1, direction());
    }
    reg_set_w(reg_d0, slot_byte(FACING));
    direction_turn_toward();
    slot_byte_set(FACING, reg_w(reg_d0));
}
void facing_every_fourth_frame() {
    if (g_frame_mod4 == 0) facing_turn(false);
}

// Braking, test-then-count on +37 with reload +36: returns true on the frame the speed reaches 0.
bool brake() {
    // A helicopter already at rest returns false, so true is seen on one frame only and the
    // caller's stop actions run once. The speed drops by 1 every SPEED_INTERVAL + 1 frames.
    if (speed() == 0) return false;
    if (slot_byte(SPEED_COUNT) != 0) {
        slot_byte_set(SPEED_COUNT, slot_byte(SPEED_COUNT) - 1);
        return false;
    }
    slot_byte_set(SPEED_COUNT, slot_byte(SPEED_INTERVAL));
    speed_set(speed() - 1);
    return speed() == 0;
}
// Acceleration by `step` up to `top`, the same countdown.
void accelerate(std::uint8_t top, std::uint8_t step) {
    // The test is for equality, so `step` must land exactly on `top`. The callers start from speed
    // 0 and use 28 by 1 or 32 by 2; a step that jumped over `top` would go on accelerating.
    if (speed() == top) return;
    if (slot_byte(SPEED_COUNT) != 0) {
        slot_byte_set(SPEED_COUNT, slot_byte(SPEED_COUNT) - 1);
        return;
    }
    slot_byte_set(SPEED_COUNT, slot_byte(SPEED_INTERVAL));
    speed_set(speed() + step);
}
// The stop of c, d and g: heading = facing AND 0x3C, and (c, g) the turn step toward the return
// heading.
void stop_heading(bool turn_step) {
    // The mask leaves a multiple of 4 from 0 to 60. RETURN_HEADING is masked the same way, so
    // steps of 4 are sure to meet it exactly in turn_back. The 48 below is the wait before the
    // first step.
    direction_set(slot_byte(FACING) & 0x3C);
    slot_byte_set(TURN, 48);
    // 0xFC is -4 in a byte. With return heading 32 and direction 40 the step is +4, so the turn
    // runs 44, 48 and so on through 60 and 0 up to 32, 14 steps in all. When the two are already
    // equal the step is left as it was.
    if (turn_step && direction() != slot_byte(RETURN_HEADING))
        slot_byte_set(TURN_STEP, slot_byte(RETURN_HEADING) < direction() ? 4 : 0xFC);
}
// The turn back toward the return heading while +28 is 0.
void turn_back() {
    if (slot_word(MODE) != 0) return;
    if (slot_byte(TURN) != 0) {
        slot_byte_set(TURN, slot_byte(TURN) - 1);
        return;
    }
    slot_byte_set(TURN, slot_byte(TURN_INTERVAL));
    // The mask wraps the heading within the circle: 60 + 4 gives 0, and 0 + 0xFC gives 60. Once
    // the return heading is met, MODE becomes 1 and later calls do nothing.
    direction_set((direction() + slot_byte(TURN_STEP)) & 0x3C);
    if (direction() == slot_byte(RETURN_HEADING)) slot_word_set(MODE, 1);
}

// The homing turn: +27 reloaded from +26, one step toward the target player (cond_flag 1: none).
void homing_turn() {
    slot_byte_set(TURN, slot_byte(TURN_INTERVAL));
    entity_turn_to_target_player();
}

template <Heli K>
constexpr bool reads_signal_f = K == Heli::b || K == Heli::c || K == Heli::d || K == Heli::g || K == Heli::h;

// Second check on stage index 4, made once the helicopter is fully set up, so the caller has to
// remove it again. b, c, e and f are not subject to it.
template <Heli K>
bool cancelled_after_set_up() {
    if (g_stage != 4) return false;
    if constexpr (K == Heli::a) {
        return (g_enemy_signal_1 | g_enemy_signal_2 | g_enemy_signal_3 | g_enemy_signal_4 | g_enemy_signal_5) != 0;
    } else if constexpr (K == Heli::d) {
        return (g_enemy_signal_4 | g_enemy_signal_5 | g_enemy_signal_6 | g_enemy_signal_7) != 0;
    } else if constexpr (K == Heli::h) {
        return (g_enemy_signal_4 | g_enemy_signal_5) != 0;
    } else if constexpr (K == Heli::g) {
        // Read as signed, so a line of 0x8000 or more counts as negative and does not cancel.
        const auto line = static_cast<std::int16_t>(g_scroll_line);
        if (line <= 508) return false;
        if (line <= 655)
            return (g_enemy_signal_4 != 0 && (line < 576 || line > 628)) || (g_enemy_signal_5 != 0 && line > 552) ||
                   g_enemy_signal_6 != 0 || g_enemy_signal_7 != 0;
        return g_enemy_signal_7 != 0;
    } else {
        return false;
    }
}

// Common start for the eight kinds. The signal checks come first, so a refused helicopter leaves
// before its entity is built. Template and State are reference parameters, so they must name
// tables with static storage.
template <Heli K, const auto& Template, const auto& State>
void heli_start() {
    heli_remove_on_signal_0();
    if (cond_flag != 0) return;
    if constexpr (reads_signal_f<K>) {
        heli_remove_on_signal_f();
        if (cond_flag != 0) return;
    }
    // The cast only fits the register's non-const pointer type. The tables are constants, so
    // nothing may write through reg_a0 here.
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(Template.data()));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(State.data()));
    // The length is passed as the number of words less one: 12 for a's table, 10 for the others.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(State.size() - 1));
    enemy_set_task_state();
    colour_set(slot_byte(COLOUR));
    enemy_path_start();
    // The path may end the enemy at once, and its slot must then not be touched further.
    if (enemy_move_end_requested != 0) return;
    sprite_from(direction());
    constexpr bool faces = K != Heli::a && K != Heli::b;
    constexpr bool faces_first = K == Heli::f || K == Heli::h;
    auto take_facing = [] {
        direction_to_target_player();
        slot_byte_set(FACING, cond_flag != 0 ? NO_PLAYER_FACING : reg_w(reg_d1));
    };
    if constexpr (faces_first) take_facing();
    if ((arcade_byte_read(reg_a5, SLOT_KIND) & 0x20) != 0) heli_x_limit_check();
    // The opposite of the starting direction, rounded down to a multiple of 4: a start at 17 gives
    // 49, stored as 48.
    if constexpr (K == Heli::c || K == Heli::e || K == Heli::g)
        slot_byte_set(RETURN_HEADING, (direction() + 32) & 0x3C);
    if constexpr (faces && !faces_first) take_facing();
    if constexpr (K == Heli::h) {
        slot_byte_set(FIRE, slot_byte(FIRE) + 8 - g_rank_4_16);
    } else if constexpr (K == Heli::c) {
        // On stage index 2 the first delay of c is a fixed 10. Otherwise a higher rank shortens
        // the first delay.
        slot_byte_set(FIRE, g_stage == 2 ? 10 : slot_byte(FIRE) + 8 - g_rank_2_16);
    } else {
        slot_byte_set(FIRE, slot_byte(FIRE) + 8 - g_rank_2_16);
    }
    // take_facing may have left the flag set because no player was found, which is not an error
    // here.
    cond_flag = 0;
    if (cancelled_after_set_up<K>()) enemy_remove();
}

// Steps 1 to 3 of every frame; false when the frame ends here (removed, or stopped and drawn).
template <Heli K>
bool frame_begin() {
    // Hits come before bounds, and both report a removed helicopter through cond_flag. Neither is
    // skipped while enemies are stopped, so a frozen helicopter can still be shot down.
    heli_take_hits(KILL_VALUE);
    if (cond_flag != 0) return false;
    cond_flag = 0;
    heli_bounds_check();
    if (cond_flag != 0) return false;
    if (g_enemies_stopped != 0) {
        // The second edition's a is not drawn either while the enemies are stopped.
        if constexpr (edition::ember && K == Heli::a) return false;
        if constexpr (K != Heli::a && K != Heli::b) sprite_from(slot_byte(FACING));
        heli_draw();
        return false;
    }
    return true;
}

// Flies with no path step after the start: a homes for a limited number of turns, then goes
// straight on.
void frame_a() {
    entity_velocity();
    if (slot_word(BUDGET) != 0) {
        if (slot_byte(TURN) != 0) {
            slot_byte_set(TURN, slot_byte(TURN) - 1);
        } else {
            // The budget is spent even if no player is found. It starts at 50 with a turn every
            // third frame, so homing ends after 150 frames.
            slot_word_set(BUDGET, slot_word(BUDGET) - 1);
            homing_turn();
            // With no player the frame ends here, drawn with the old sprite; the fire countdown
            // does not advance.
            if (cond_flag != 0) {
                heli_draw();
                return;
            }
            sprite_from(direction());
        }
    }
    std::uint8_t aim = 0;
    fire_step(FIRE, true, false, direction(), 3, aim);
    heli_draw();
}

// Path, then free flight once the path gives a direction byte above 63 (h also drops bit 6).
bool path_or_flight(bool drop_bit6) {
    // MODE 0 follows the path and 1 flies freely; nothing here sets it back. False means the path
    // ended the enemy, so the caller must not draw or fire.
    if (slot_word(MODE) == 0) {
        enemy_path_step();
        if (enemy_move_end_requested != 0) return false;
    } else {
        entity_velocity();
    }
    if (direction() > 63) {
        slot_word_set(MODE, 1);
        // A path direction of 70 becomes 6, back in the range 0 to 63 that h uses as a turning
        // target in facing_turn.
        if (drop_bit6) direction_set(direction() - 64);
    }
    return true;
}

void frame_b() {
    if (!path_or_flight(false)) return;
    bool turned_sprite = true;
    if (slot_word(MODE) == 1 && slot_word(BUDGET) != 0) {
        if (slot_byte(TURN) != 0) {
            slot_byte_set(TURN, slot_byte(TURN) - 1);
            turned_sprite = false;
        } else {
            // Only the budget word's other byte is counted while the whole word is tested: b's
            // homing never runs out.
            const std::uint16_t budget = slot_word(BUDGET);
            // The word starts at 0x0032 and becomes 0xFF32 after the first turn. Its low byte
            // stays 0x32, so the word never tests as 0.
            slot_word_set(BUDGET, (budget & 0x00FF) | (static_cast<std::uint16_t>((budget >> 8) - 1) << 8));
            homing_turn();
        }
    }
    if (turned_sprite) sprite_from(direction());
    std::uint8_t aim = 0;
    fire_step(FIRE, true, false, direction(), 3, aim);
    heli_draw();
}

// The second edition's d leaving: the speed rises by 2 every third frame while below 32, and
// while +28 is set the direction turns one step toward the target player each time the turn
// countdown +27 runs out (reload +26), counting the turn word +40 down.
void leave_toward_player() {
    if (speed() < 32) {
        if (slot_byte(SPEED_COUNT) != 0) {
            slot_byte_set(SPEED_COUNT, slot_byte(SPEED_COUNT) - 1);
        } else {
            slot_byte_set(SPEED_COUNT, slot_byte(SPEED_INTERVAL));
            speed_set(speed() + 2);
        }
    }
    if (slot_word(MODE) != 0) {
        if (slot_byte(TURN) != 0) {
            slot_byte_set(TURN, slot_byte(TURN) - 1);
        } else {
            slot_word_set(BUDGET, slot_word(BUDGET) - 1);
            homing_turn();
        }
    }
}

// PHASE 0 brakes to a halt while turning the nose and shooting; PHASE 1 leaves without shooting.
// The two kinds differ in whether they pick a turn step at the stop and in how fast they pick up
// speed.
template <Heli K>
void frame_c_d() {
    entity_velocity();
    if (slot_word(PHASE) == 0) {
        if (brake()) {
            stop_heading(K == Heli::c);
            // Now paces the departure. For c, a reload of 3 adds 1 speed every fourth frame, and
            // the cleared count makes the first step immediate, so 28 is reached on the 109th
            // leaving frame. The first turn step comes on the 49th.
            slot_byte_set(SPEED_INTERVAL, K == Heli::c ? 3 : 2);
            slot_byte_set(SPEED_COUNT, 0);
        }
        facing_every_fourth_frame();
        // Placed after the braking block, so the frame that halts still turns and may shoot.
        // Leaving begins on the next one.
        if (speed() == 0) slot_word_set(PHASE, 1);
        std::uint8_t aim = 0;
        const bool fired = fire_step(FIRE, true, true, 0, 3, aim);
        // On a firing frame the body is drawn along the aim, matching the muzzle the bullet left
        // from. FACING itself is not changed and returns on the next frame.
        sprite_from(fired ? aim : slot_byte(FACING));
    } else if constexpr (edition::ember && K == Heli::d) {
        leave_toward_player();
        sprite_from(direction());
    } else {
        accelerate(28, 1);
        // d still has a TURN_STEP of 0, so this leaves its heading as it was at the stop.
        turn_back();
        sprite_from(direction());
    }
    heli_draw();
}

// Brakes, waits, then flies back the way it came with its nose still following the player. Unlike
// c and d it goes on shooting throughout.
void frame_e() {
    entity_velocity();
    std::uint8_t aim = 0;
    fire_step(FIRE, false, true, 0, 0, aim);
    if (slot_word(PHASE) == 0) {
        if (brake()) {
            slot_byte_set(SPEED_INTERVAL, 2);
            slot_byte_set(SPEED_COUNT, 0);
            slot_word_set(PHASE, 1);
            // FIRE and TURN get the same 48, but fire_step runs at the top of the frame and counts
            // before testing. Both therefore reach 0 on the 48th frame after the stop: a shot is
            // tried there, and the first speed step follows on the 49th.
            slot_byte_set(FIRE, 48);
            direction_set(slot_byte(RETURN_HEADING));
            slot_byte_set(TURN, 48);
        }
    } else if (slot_byte(TURN) != 0) {
        slot_byte_set(TURN, slot_byte(TURN) - 1);
    } else {
        accelerate(32, 2);
    }
    facing_every_fourth_frame();
    sprite_from(slot_byte(FACING));
    heli_draw();
}

// Its direction and speed are left alone here, so it crosses in a straight line while only the
// nose turns. The shot uses FACING as it was before this frame's turn.
void frame_f() {
    entity_velocity();
    std::uint8_t aim = 0;
    fire_step(FIRE, false, false, slot_byte(FACING), 0, aim);
    facing_every_fourth_frame();
    sprite_from(slot_byte(FACING));
    heli_draw();
}

// G_PHASE 0 approaches with aimed shots on G_FIRE, whose reload does not depend on rank. G_PHASE 1
// stands still for a burst of G_SHOTS bullets and then leaves.
void frame_g() {
    entity_velocity();
    std::uint8_t aim = 0;
    if (slot_byte(G_PHASE) == 0) {
        slot_byte_set(G_FIRE, slot_byte(G_FIRE) - 1);
        if (slot_byte(G_FIRE) == 0) {
            slot_byte_set(G_FIRE, slot_byte(G_FIRE_INTERVAL));
            aimed_shot(false, slot_byte(FACING), 0, aim);
        }
        if (brake()) {
            slot_byte_set(G_PHASE, 1);
            slot_byte_set(SPEED_INTERVAL, 2);
            slot_byte_set(SPEED_COUNT, 0);
            // Counted down before it is tested, so the burst opens on the very next frame.
            slot_byte_set(FIRE, 1);
            stop_heading(true);
        }
        facing_every_fourth_frame();
        sprite_from(slot_byte(FACING));
    } else {
        if (slot_byte(G_SHOTS) != 0) {
            slot_byte_set(FIRE, slot_byte(FIRE) - 1);
            if (slot_byte(FIRE) == 0) {
                slot_byte_set(G_SHOTS, slot_byte(G_SHOTS) - 1);
                slot_byte_set(FIRE, slot_byte(BURST_INTERVAL));
                entity_in_shot_limits();
                // The burst goes straight along FACING, which is no longer turned in this phase,
                // and needs no player. A shot outside the limits is still taken off G_SHOTS, so
                // the burst always ends.
                if (cond_flag == 0) shoot(slot_byte(FACING), 0, slot_byte(FACING));
            }
        } else {
            accelerate(28, 1);
            // TURN was set to 48 at the stop but is only counted here, so that wait begins after
            // the burst is spent.
            turn_back();
        }
        sprite_from(direction());
    }
    heli_draw();
}

// Follows a path like b, then homes, but its nose turns independently and on every frame, not
// every fourth.
void frame_h() {
    if (!path_or_flight(true)) return;
    if (slot_word(MODE) == 1 && slot_word(BUDGET) != 0) {
        if (slot_byte(TURN) != 0) {
            slot_byte_set(TURN, slot_byte(TURN) - 1);
        } else {
            // The whole word is counted, so 50 turns at one every five frames end the homing after
            // 250 frames.
            slot_word_set(BUDGET, slot_word(BUDGET) - 1);
            homing_turn();
        }
    }
    facing_turn(true);
    std::uint8_t aim = 0;
    const bool fired = fire_step(FIRE, true, true, 0, 3, aim);
    sprite_from(fired ? aim : slot_byte(FACING));
    heli_draw();
}

template <Heli K, Routine Body>
void heli_frame() {
    if (frame_begin<K>()) Body();
}

}  // namespace

// Applies this frame's hits. cond_flag 1 means the helicopter was destroyed and its slot given up,
// so the caller must stop there. The hp is only tested here, not reduced.
void heli_take_hits(std::uint16_t score) {
    EnemyEntity& e = entity();
    const std::uint8_t hits = entity_flag_byte(&e) & HIT_BITS;
    if (hits == 0) {
        colour_set(slot_byte(COLOUR));
        cond_flag = 0;
        return;
    }
    entity_flag_byte_set(&e, entity_flag_byte(&e) & HIT_CLEAR);
    reg_set_b(reg_d0, HIT_CLEAR);
    reg_d1 = hits;
    score_add_no_chain();
    reg_set_b(reg_d2, slot_byte(FLASH));
    // The flash lasts while hits keep arriving, since a frame without hits restores COLOUR above.
    // For kinds with the bytes 0x14 and 0x0B the flash colour is 0x1F.
    colour_set(slot_byte(FLASH) ^ slot_byte(COLOUR));
    // An hp of exactly 0 still survives; only a negative value destroys.
    if (e.hp >= 0) {
        cond_flag = 0;
        return;
    }
    reg_d0 = score;
    reg_d1 = hits;
    score_add();
    reg_set_w(reg_d0, 2);
    explosion_spawn();
    // explosion_spawn hands back the new explosion in reg_a0. Position and motion are copied from
    // the entity now, before enemy_remove gives it up.
    auto* x = reinterpret_cast<Explosion*>(reg_a0);
    x->y = e.y;
    x->x = e.x;
    // Scales 64 directions to 256: 16 becomes 64. The byte cast drops bit 6, so 70 gives 24, the
    // same as 6.
    arcade_byte_write(x, 26, static_cast<std::uint8_t>(arcade_byte_read(&e, ENTITY_DIRECTION) * 4));
    arcade_byte_write(x, 27, static_cast<std::uint8_t>(arcade_byte_read(&e, ENTITY_SPEED) + 8));
    x->draw_code = 16;
    sfx_explosion_ground_small();
    enemy_remove();
    cond_flag = 1;
}

void heli_muzzle_offset(std::uint8_t d) {
    // Rounds up where sprite_from rounds down: direction 5 takes muzzle entry 3 but picture 2, and
    // 63 wraps to entry 0.
    const std::size_t i = ((d + 1u) >> 1) & 31;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::int16_t*>(heli_muzzle_offset_table.data()));
    reg_d2 = pair(heli_muzzle_offset_table[2 * i], heli_muzzle_offset_table[2 * i + 1]);
}

// g_enemy_signal_0 counts living hatch gunners, so on stage index 1 no helicopter starts while one
// is about.
void heli_remove_on_signal_0() {
    cond_flag = 0;
    if (g_stage != 1 || g_enemy_signal_0 == 0) return;
    enemy_remove();
    cond_flag = 1;
}

void heli_remove_on_signal_f() {
    cond_flag = 0;
    if (g_stage != 2 || g_enemy_signal_f == 0) return;
    enemy_remove();
    cond_flag = 1;
}

void heli_draw() {
    entity_draw_layer5();
    heli_draw_rotor_and_shadow();
}

// Takes the direction from the low byte of reg_d1, for callers that have just computed one there.
void heli_set_direction_sprite() {
    sprite_from(static_cast<std::uint8_t>(reg_d1));
    heli_draw();
}

// Rotor and shadow take turns, one on odd frames and the other on even ones, so each is drawn at
// half the frame rate.
void heli_draw_rotor_and_shadow() {
    const EnemyEntity& e = entity();
    if (g_frame_mod2 != 0) {
        const std::uint16_t rotor = slot_word(ROTOR);
        reg_d1 = coord_pair_sub(position_pair(), coord_pair_offset(0x0700, 0x0500));
        reg_set_w(reg_d3, 0x0828);
        reg_set_w(reg_d4, e.colour);
        reg_d2 = arcade_long_get(heli_draw_rotor_and_shadow_table[(rotor / 4) & 3]);
        sprite_draw_layer5();
        // ROTOR runs 0, 4, 8, 12 and moves only when drawn, so the four pictures take eight
        // frames.
        slot_word_set(ROTOR, (rotor + 4) & 15);
        return;
    }
    if (g_loop != 0 || g_stage == 2) return;
    reg_d1 = coord_pair_add(position_pair(), coord_pair_offset(-0x1400, 0x0400));
    reg_set_w(reg_d3, 0x0410);
    // The shadow keeps the high byte of the body's colour word but has its own low byte, so a hit
    // flash does not show in it.
    reg_set_w(reg_d4, static_cast<std::uint16_t>((e.colour & 0xFF00) | 0x18));
    reg_d2 = arcade_long_read(reg_a5, SHADOW);
    sprite_draw_layer4();
}

// The argument is the number of entities less one: a helicopter has a single body, whereas the
// hatch gunner, with body and tread, passes 1.
void heli_a_first() { enemy_set_entity_count(0); }
void heli_b_first() { enemy_set_entity_count(0); }
void heli_c_first() { enemy_set_entity_count(0); }
void heli_d_first() { enemy_set_entity_count(0); }
void heli_e_first() { enemy_set_entity_count(0); }
void heli_f_first() { enemy_set_entity_count(0); }
void heli_g_first() { enemy_set_entity_count(0); }
void heli_h_first() { enemy_set_entity_count(0); }

void heli_a_start() { heli_start<Heli::a, heli_a_start_table_2, heli_a_start_table>(); }
void heli_b_start() { heli_start<Heli::b, heli_b_start_table_2, heli_b_start_table>(); }
void heli_c_start() { heli_start<Heli::c, heli_c_start_table_2, heli_c_start_table>(); }
void heli_d_start() { heli_start<Heli::d, heli_d_start_table_2, heli_d_start_table>(); }
void heli_e_start() { heli_start<Heli::e, heli_e_start_table_2, heli_e_start_table>(); }
void heli_f_start() { heli_start<Heli::f, heli_f_start_table_2, heli_f_start_table>(); }
void heli_g_start() { heli_start<Heli::g, heli_g_start_table_2, heli_g_start_table>(); }
void heli_h_start() { heli_start<Heli::h, heli_h_start_table_2, heli_h_start_table>(); }

void heli_a() { heli_frame<Heli::a, frame_a>(); }
void heli_b() { heli_frame<Heli::b, frame_b>(); }
void heli_c() { heli_frame<Heli::c, frame_c_d<Heli::c>>(); }
void heli_d() { heli_frame<Heli::d, frame_c_d<Heli::d>>(); }
void heli_e() { heli_frame<Heli::e, frame_e>(); }
void heli_f() { heli_frame<Heli::f, frame_f>(); }
void heli_g() { heli_frame<Heli::g, frame_g>(); }
void heli_h() { heli_frame<Heli::h, frame_h>(); }
