// The stage-3 boss's movement (the entrance walk and the three wander windows), its animations
// (legs, turret tracking, lids, six-gun, entrance) and its ten part draws.
#include <algorithm>
#include <array>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/bosses/stage3_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_entry.hpp"

using namespace stage3;

namespace {

enum : std::uint8_t { MODE_ENTER = 0, MODE_LOW_MAIN_GUN_B = 2 };
enum : std::uint8_t { FIRE_DRONE = 0 };
// The numbers follow the pairs of stage3_boss_anim_routines: animation n has its start routine at
// entry 2n and its step at 2n + 1, so ANIM_LID_OPEN = 2 is entries 4 and 5. Reorder both together.
enum : std::uint8_t {
    ANIM_LEGS = 0, ANIM_TURRETS, ANIM_LID_OPEN, ANIM_LID_CLOSE, ANIM_SIX_GUN_OPEN, ANIM_SIX_GUN_CLOSE, ANIM_LID_IDLE,
    ANIM_ENTRANCE
};

std::uint8_t direction() { return arcade_byte_read(&entity(S3_BODY), ENTITY_DIRECTION); }
std::uint8_t speed() { return arcade_byte_read(&entity(S3_BODY), ENTITY_SPEED); }

// entity() counts from reg_a6, so the pointer is put back after the velocity service; a moved base
// would send the later entity accesses to the wrong records.
void move_body() {
    std::uint8_t* const a6 = reg_a6;
    entity_velocity();
    reg_a6 = a6;
}

// ---- Movement ----

// The entrance: walks in from beyond the short-axis edge, slowing from speed 12 to 4 by one every
// 25 frames, and starts the first fighting mode once the entrance animation has ended.
constexpr std::size_t MOVE_RELOAD = 0, MOVE_COUNTDOWN = 1;
// Moves on each call but acts on the speed only when the countdown is found at 0. From 24 that is
// the 25th call, so speed 12 reaches 4 after 8 * 25 = 200 calls. At speed 4 the animation is
// tested at that same rhythm, so the mode can change up to 24 calls after the animation has ended.
void move_enter() {
    if (b(MOVE_COUNTDOWN) != 0) {
        b_set(MOVE_COUNTDOWN, static_cast<std::uint8_t>(b(MOVE_COUNTDOWN) - 1));
        move_body();
    } else {
        b_set(MOVE_COUNTDOWN, b(MOVE_RELOAD));
        if (speed() != 4) {
            arcade_byte_write(&entity(S3_BODY), ENTITY_SPEED, static_cast<std::uint8_t>(speed() - 1));
            move_body();
        } else if (animation_running(ANIM_ENTRANCE)) {
            move_body();
        } else {
            // The entrance mode is stopped before the fighting mode is started, and the body is
            // not moved in this call.
            reg_set_w(reg_d0, MODE_ENTER);
            boss_phase_stop();
            start_phase(MODE_LOW_MAIN_GUN_B);
        }
    }
    // Runs after every branch, so the lids and turrets take the position the body has just
    // reached.
    stage3_boss_parts_follow();
}
// Places the body and sets its motion, then takes the first step in the same call; the step reads
// all of these values, so it has to come last.
void move_enter_start() {
    b_set(MOVE_RELOAD, 24);
    b_set(MOVE_COUNTDOWN, 24);
    EnemyEntity& body = entity(S3_BODY);
    arcade_byte_write(&body, ENTITY_DIRECTION, 14);
    arcade_byte_write(&body, ENTITY_SPEED, 12);
    body.y = 0x4400;
    body.x = -0x1400;
    move_enter();
}

// A wander window: targets by the short coordinate + 0x2800 and the long coordinate; 0 for a test
// the window does not make.
struct Window {
    std::uint16_t short_low, short_high, long_low, long_high;
};
// Each bound is the last value that still triggers or passes its test: in the low window s is left
// alone from 0x3A00 to 0x4DFF and l from 0x5C00 to 0x63FF. The high window has 0 for short_high,
// so that edge is not tested.
constexpr Window window_low{0x39FF, 0x4DFF, 0x5BFF, 0x63FF};
constexpr Window window_mid{0x3BFF, 0x4BFF, 0x5DFF, 0x65FF};
constexpr Window window_high{0x35FF, 0, 0x65FF, 0x69FF};
// These are the same two bytes the entrance uses for its reload and countdown, so each movement's
// start routine has to set both before its step reads them.
constexpr std::size_t MOVE_TURNING = 0, MOVE_TARGET = 1;

// Moves first, then turns toward the target picked on an earlier call, then tests the edges at the
// new position. A target picked now therefore steers from the next call on.
void wander(const Window& window) {
    move_body();
    if (b(MOVE_TURNING) != 0) {
        std::uint8_t* const a6 = reg_a6;
        reg_d1 = b(MOVE_TARGET);
        entity_turn_toward();
        reg_a6 = a6;
        // Turning ends only on an exact match; after that the body flies straight until an edge
        // picks a new target.
        if (direction() == b(MOVE_TARGET)) b_set(MOVE_TURNING, 0);
    }
    // Drawn on every call, also when no edge is met, so the number of draws does not depend on
    // where the body is.
    rng_next();
    const auto r = static_cast<std::uint8_t>(reg_d0);
    const auto s = static_cast<std::uint16_t>(entity(S3_BODY).x + 0x2800);
    const auto l = static_cast<std::uint16_t>(entity(S3_BODY).y);
    // -1 stands for a body inside the window, which keeps its present target. The first matching
    // edge wins, so the short axis goes before the long one. With r = 200 at the low short edge
    // the target is (200 + 16) & 63 = 24.
    int target = -1;
    if (s <= window.short_low) {
        target = (r + 16) & 63;
    } else if (window.short_high != 0 && s > window.short_high) {
        target = (r + 48) & 63;
    } else if (l <= window.long_low) {
        target = r & 63;
    } else if (l > window.long_high) {
        target = (r + 32) & 63;
    }
    // A body that is still outside on the next call picks again, so the target can change from
    // call to call until it is back inside.
    if (target >= 0) {
        b_set(MOVE_TARGET, static_cast<std::uint8_t>(target));
        b_set(MOVE_TURNING, 1);
    }
    stage3_boss_parts_follow();
}
// Leaves position, direction and speed as the previous movement had them; only the turning state
// is cleared before the first step.
void wander_start(const Window& window) {
    b_set(MOVE_TURNING, 0);
    b_set(MOVE_TARGET, 0);
    wander(window);
}
void move_wander_low_start() { wander_start(window_low); }
void move_wander_low() { wander(window_low); }
void move_wander_high_start() { wander_start(window_high); }
void move_wander_high() { wander(window_high); }
void move_wander_mid_start() { wander_start(window_mid); }
void move_wander_mid() { wander(window_mid); }

// ---- Animations ----

bool anim_tick() { return tick(ANIM_COUNTDOWN, b(ANIM_RELOAD)); }
// With reload r a step comes every r + 1 calls, and with countdown c the first one comes on call c
// + 1. Setting (1, 0) acts at once and then on every second call.
void anim_setup(std::uint8_t reload, std::uint8_t countdown) {
    b_set(ANIM_RELOAD, reload);
    b_set(ANIM_COUNTDOWN, countdown);
}

// Legs: every 2 frames, every frame once the second phase has begun.
void legs_walk() {
    // In the second phase the countdown is not even read, so it stands still. The mask keeps 16
    // frames in steps of 4: 60 + 4 = 64 wraps to 0.
    if (!second_phase() && !anim_tick()) return;
    word_set(S3_ANIM, S3_LEGS_FRAME, static_cast<std::uint16_t>((word(S3_ANIM, S3_LEGS_FRAME) + 4) & 0x3C));
}
void legs_walk_start() {
    anim_setup(1, 0);
    // Both paths leave frame 4 after the start call: here it is written directly, below it comes
    // from 0 plus one step.
    if (second_phase()) {
        word_set(S3_ANIM, S3_LEGS_FRAME, 4);
        return;
    }
    word_set(S3_ANIM, S3_LEGS_FRAME, 0);
    legs_walk();
}

// A turret's pivot: its lid's position + (0x1100, +-0x80) as one 32-bit sum, the same pivot its
// muzzles fire from.
void turret_turn(std::size_t lid, std::int16_t pivot_short, std::size_t direction_word, std::size_t stop_word,
                 const std::uint16_t* target) {
    // A nonzero stop word freezes this turret's direction without affecting the other one.
    if (word(S3_ANIM, stop_word) != 0) return;
    const CoordPair pivot = coord_pair_add(pair_of(entity(lid)), coord_pair_offset(0x1100, pivot_short));
    reg_d0 = coord_pair_y(pivot);
    reg_d1 = coord_pair_x(pivot);
    reg_d2 = target[1];
    reg_d3 = target[2];
    direction_between();
    // direction_between leaves the wanted direction in reg_d1, where the turn service expects it.
    // Only reg_d0 is replaced, by the turret's current direction; a call placed between the two
    // would lose the result.
    reg_d0 = word(S3_ANIM, direction_word);
    direction_turn_toward();
    word_set(S3_ANIM, direction_word, reg_w(reg_d0));
}
// The target is fetched once for both turrets. With no target in play cond_flag is set and both
// keep their direction, though the countdown has already taken its reload.
void side_turrets_track() {
    if (!anim_tick()) return;
    std::uint8_t* const a0 = reg_a0;
    target_player_get();
    const auto* target = reinterpret_cast<const std::uint16_t*>(reg_a0);
    // The service returns its record in reg_a0, so the pointer is copied out before the caller's
    // value is put back.
    reg_a0 = a0;
    if (cond_flag != 0) return;
    turret_turn(S3_LID_LEFT, 0x80, S3_TURRET_DIR_LEFT, S3_TRACK_STOP_LEFT, target);
    turret_turn(S3_LID_RIGHT, -0x80, S3_TURRET_DIR_RIGHT, S3_TRACK_STOP_RIGHT, target);
}
void side_turrets_track_start() {
    anim_setup(1, 0);
    side_turrets_track();
}

// The lids slide by their table: the left lid by a pair as it stands, the right one mirrored.
void lid_slide() {
    // Each lid uses its own frame word. The index is clamped, so a frame below 0 takes the first
    // pair and one past the end takes the last.
    const auto left = static_cast<std::int16_t>(word(S3_LID_LEFT, S3_LID_FRAME));
    const auto right = static_cast<std::int16_t>(word(S3_LID_RIGHT, S3_LID_FRAME));
    const auto pair_at = [](std::int16_t frame) {
        return stage3_boss_lid_frames[std::clamp(frame / 4, 0, static_cast<int>(std::size(stage3_boss_lid_frames)) - 1)];
    };
    const std::int16_t* l = pair_at(left);
    const std::int16_t* r = pair_at(right);
    word_set(S3_LID_LEFT, S3_LID_SLIDE_LONG, static_cast<std::uint16_t>(l[0]));
    word_set(S3_LID_LEFT, S3_LID_SLIDE_SHORT, static_cast<std::uint16_t>(l[1]));
    word_set(S3_LID_RIGHT, S3_LID_SLIDE_LONG, static_cast<std::uint16_t>(r[0]));
    word_set(S3_LID_RIGHT, S3_LID_SLIDE_SHORT, static_cast<std::uint16_t>(-r[1]));
}
void lid_frames_set(std::uint16_t frame) {
    word_set(S3_LID_LEFT, S3_LID_FRAME, frame);
    word_set(S3_LID_RIGHT, S3_LID_FRAME, frame);
}

// Opens over 37 steps; its last step starts the drone launch and the closing.
void lid_open() {
    if (!anim_tick()) return;
    // The slide uses the frame before it is advanced, so frame 144 is still shown by the closing
    // step. Only the left lid's word is counted; writing the result to both keeps the lids in
    // step.
    const std::uint16_t before = word(S3_LID_LEFT, S3_LID_FRAME);
    lid_slide();
    const auto after = static_cast<std::uint16_t>(before + 4);
    word_set(S3_LID_LEFT, S3_LID_FRAME, after);
    word_set(S3_LID_RIGHT, S3_LID_FRAME, after);
    // Frames 4 to 144 make 36 steps. Only the exact value 144 ends the slot, so a start frame that
    // is not a multiple of 4 would run past it.
    if (before != 144) return;
    end_own();
    start_attack(FIRE_DRONE);
    start_animation(ANIM_LID_CLOSE);
}
// The countdown of 128 holds the lids for 128 calls; the first slide comes on the 129th and the
// others on every second call after it.
void lid_open_start() {
    anim_setup(1, 128);
    lid_frames_set(4);
    lid_open();
}

// Counts from 132 down to 0, which makes 34 steps, and ends when the next frame is negative. It
// then starts the opening again, so the two animations follow each other in a loop; parts 2 and 3,
// shown here, are the two bar draws.
void lid_close() {
    if (!anim_tick()) return;
    lid_slide();
    const auto after = static_cast<std::int16_t>(word(S3_LID_LEFT, S3_LID_FRAME) - 4);
    word_set(S3_LID_LEFT, S3_LID_FRAME, static_cast<std::uint16_t>(after));
    word_set(S3_LID_RIGHT, S3_LID_FRAME, static_cast<std::uint16_t>(after));
    if (after >= 0) return;
    end_own();
    start_animation(ANIM_LID_OPEN);
    show_part(2);
    show_part(3);
}
void lid_close_start() {
    anim_setup(1, 96);
    lid_frames_set(132);
    lid_close();
}

// The routine table lists this step as its own start, so nothing here sets the reload and
// countdown: they are whatever the slot holds when it first runs. From 0 it ends after six steps,
// at 24.
void six_gun_open() {
    if (!anim_tick()) return;
    const auto opening = static_cast<std::uint16_t>(word(S3_ANIM, S3_SIX_GUN_OPENING) + 4);
    word_set(S3_ANIM, S3_SIX_GUN_OPENING, opening);
    if (opening >= 24) end_own();
}
void six_gun_close() {
    if (!anim_tick()) return;
    // Signed, so that a gun already at 0 steps to -4 and ends too. The stored 0xFFFC then gives an
    // index far past the draw table, and six_gun_draw skips it.
    const auto opening = static_cast<std::int16_t>(word(S3_ANIM, S3_SIX_GUN_OPENING) - 4);
    word_set(S3_ANIM, S3_SIX_GUN_OPENING, static_cast<std::uint16_t>(opening));
    if (opening <= 0) end_own();
}
void six_gun_close_start() {
    anim_setup(1, 0);
    six_gun_close();
}

void lid_idle() {
    if (!anim_tick()) return;
    word_set(S3_ANIM, S3_LID_IDLE_FRAME, static_cast<std::uint16_t>((word(S3_ANIM, S3_LID_IDLE_FRAME) + 4) & 0x1C));
}
// Reload 0 makes a step on each call, through eight frames of 4. As with the legs, both paths
// leave frame 4 after the start.
void lid_idle_start() {
    anim_setup(0, 0);
    if (second_phase()) {
        word_set(S3_ANIM, S3_LID_IDLE_FRAME, 4);
        return;
    }
    word_set(S3_ANIM, S3_LID_IDLE_FRAME, 0);
    lid_idle();
}

// The entrance effect: frames 0 to 180 in a loop, then from 192 (or 96) up to 468; at its end
// the fight begins.
constexpr std::size_t EN_SECOND_RELOAD = 2, EN_SECOND_COUNTDOWN = 3, EN_FIRST_RELOAD = 4,
                      EN_FIRST_COUNTDOWN = 5, EN_LENGTH = 6;
// Part numbers are indices into stage3_boss_draw_routines: 9 is the entrance effect, 0 to 8 the
// boss's own sprites. Ending the slot is also what lets move_enter leave the entrance mode.
void entrance_end() {
    end_own();
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x12));
    if (ivory_crown_active()) g_boss_hyper_wait = 1;
    stage3_boss_shield_off();
    stage3_boss_parts_flags_set();
    hide_part(9);
    for (std::uint32_t part = 0; part <= 8; ++part) show_part(part);
    start_animation(ANIM_LEGS);
    start_animation(ANIM_TURRETS);
    start_animation(ANIM_LID_IDLE);
    // Set after the animation starts, because those return their slot in reg_a0 and would
    // overwrite the flash table's address.
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage3_boss_enter_flash.data());
    fade_in_and_release();
}
void entrance_anim() {
    // The length falls by one on each call and by one more at each wrap. A loop is 16 frames of 3
    // calls, so 192 leaves 143, 94 and 45 at the wraps and runs out on the 189th call. That call
    // sets frame 192 and goes straight on to the second part.
    if (w(EN_LENGTH) != 0) {
        w_set(EN_LENGTH, static_cast<std::uint16_t>(w(EN_LENGTH) - 1));
        if (w(EN_LENGTH) == 0) {
            word_set(S3_ANIM, S3_ENTRANCE_FRAME, 192);
        } else {
            if (!tick(EN_FIRST_COUNTDOWN, b(EN_FIRST_RELOAD))) return;
            const std::uint16_t frame = word(S3_ANIM, S3_ENTRANCE_FRAME);
            if (frame != 180) {
                word_set(S3_ANIM, S3_ENTRANCE_FRAME, static_cast<std::uint16_t>(frame + 12));
                return;
            }
            word_set(S3_ANIM, S3_ENTRANCE_FRAME, 0);
            w_set(EN_LENGTH, static_cast<std::uint16_t>(w(EN_LENGTH) - 1));
            if (w(EN_LENGTH) != 0) return;
            // Taken only when the extra count at a wrap uses up the length; the second part then
            // starts from the earlier frame 96.
            word_set(S3_ANIM, S3_ENTRANCE_FRAME, 96);
        }
    }
    if (!tick(EN_SECOND_COUNTDOWN, b(EN_SECOND_RELOAD))) return;
    const std::uint16_t frame = word(S3_ANIM, S3_ENTRANCE_FRAME);
    word_set(S3_ANIM, S3_ENTRANCE_FRAME, static_cast<std::uint16_t>(frame + 12));
    // frame is the value before the step. From 192 the 24th step finds 468, stores 480 and ends
    // the entrance.
    if (frame == 468) entrance_end();
}
void entrance_anim_start() {
    b_set(EN_SECOND_RELOAD, 1);
    b_set(EN_SECOND_COUNTDOWN, 0);
    b_set(EN_FIRST_RELOAD, 2);
    b_set(EN_FIRST_COUNTDOWN, 2);
    w_set(EN_LENGTH, 192);
    word_set(S3_ANIM, S3_ENTRANCE_FRAME, 0);
    entrance_anim();
}

// ---- Part draws ----

void draw(std::uint32_t position, std::uint32_t code, std::uint16_t size, std::uint16_t attribute) {
    reg_d1 = position;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = attribute;
    sprite_draw_layer2_keep();
}
// Keeps the attribute's high byte and replaces the low one, so a palette change cannot disturb the
// other attribute bits.
std::uint16_t with_palette(std::uint16_t attribute, std::uint8_t palette) {
    return static_cast<std::uint16_t>((attribute & 0xFF00) | palette);
}
std::uint8_t body_palette() { return high(S3_PALETTES, 3); }
std::uint8_t lid_palette() { return low(S3_PALETTES, 3); }
std::uint8_t legs_palette() { return high(S3_PALETTES, 4); }
std::uint8_t bar_palette() { return low(S3_PALETTES, 4); }

void legs_draw() {
    // The subtraction works on both coordinates as one 32-bit number, so a short half below 0x1800
    // borrows from the long half: 0x60002000 gives 0x30410800, but 0x60001000 gives 0x3040F800.
    draw(body_pair() - 0x2FBF1800, stage3_boss_legs_draw_table[(word(S3_ANIM, S3_LEGS_FRAME) / 4) & 15], 0x14C0,
         with_palette(entity(S3_BODY).colour, legs_palette()));
}
void body_draw() {
    draw(body_pair() - 0x21FF1400, 0x1BFA, 0x22A0, with_palette(entity(S3_BODY).colour, body_palette()));
}
void bar_left_draw() {
    draw(body_pair() + pair(1216, -2560) - 0x0FFF0400, stage3_boss_bar_draw_table[(word(S3_ANIM, S3_BAR_LEFT) / 4) & 7],
         0x1020, bar_palette());
}
void bar_right_draw() {
    // Differs from the left bar in the sign of the short offset, its own frame word and the 0x4000
    // attribute bit; a change to the shape has to be made in both.
    draw(body_pair() + pair(1216, 2560) - 0x0FFF0400, stage3_boss_bar_draw_table[(word(S3_ANIM, S3_BAR_RIGHT) / 4) & 7],
         0x1020, static_cast<std::uint16_t>(0x4000 | bar_palette()));
}
std::size_t lid_idle_index() { return (word(S3_ANIM, S3_LID_IDLE_FRAME) / 4) & 7; }
void lid_left_draw() {
    draw(pair_of(entity(S3_LID_LEFT)) - 0x1BFF0900, stage3_boss_lid_left_draw_table[lid_idle_index()], 0x1C48,
         lid_palette());
}
void lid_right_draw() {
    draw(pair_of(entity(S3_LID_RIGHT)) - 0x1BFF0900, stage3_boss_lid_right_draw_table[lid_idle_index()], 0x1C48,
         lid_palette());
}
// The turret sprites stand off their lids each axis on its own: long + 0x0D00, short + the offset.
void turret_draw(std::size_t lid, int short_offset, std::size_t direction_word) {
    // Directions run from 0 to 63 and two neighbours share a sprite: direction 37 is masked to 36
    // and takes entry 18.
    const std::uint32_t code = arcade_long_get(g_direction_sprites_c[(word(S3_ANIM, direction_word) & 0x3E) / 2]);
    draw(coord_pair_add_halves(pair_of(entity(lid)), coord_pair_offset(0x0D00, short_offset)), code, 0x0418,
         lid_palette());
}
// Each sprite's short offset is its turret's pivot offset less 0x300: 0x80 - 0x300 = -0x280 here
// and -0x80 - 0x300 = -0x380 on the right.
void turret_left_draw() { turret_draw(S3_LID_LEFT, -0x0280, S3_TURRET_DIR_LEFT); }
void turret_right_draw() { turret_draw(S3_LID_RIGHT, -0x0380, S3_TURRET_DIR_RIGHT); }
void six_gun_draw() {
    const std::size_t index = word(S3_ANIM, S3_SIX_GUN_OPENING) / 4;
    if (index >= std::size(stage3_boss_six_gun_draw_table)) return;
    draw(body_pair() - 0x13BF0C00, stage3_boss_six_gun_draw_table[index], 0x0A60, lid_palette());
}
void entrance_draw() {
    // A record is six words, or 12 bytes, which is why the entrance frame moves in steps of 12.
    const std::size_t index = word(S3_ANIM, S3_ENTRANCE_FRAME) / 12;
    // The entrance's last step lies one record past the table, in the frame that hides this part.
    if (index >= std::size(stage3_boss_entrance_draw_table)) return;
    const std::uint16_t* r = stage3_boss_entrance_draw_table[index];
    // Record words 2 and 3 are the long and short offsets, and the constant takes another 0x0900
    // from the long half only.
    draw(body_pair() + pair(static_cast<std::int16_t>(r[2]), static_cast<std::int16_t>(r[3])) - 0x09000000,
         (static_cast<std::uint32_t>(r[0]) << 16) | r[1], r[4], r[5]);
}

}  // namespace

// Places each lid at the body plus its current slide plus a fixed offset, and gives the turret the
// same position. The movement routines call it last; without that call a slide set by the lid
// animations would not show.
void stage3_boss_parts_follow() {
    const std::uint32_t body = body_pair();
    const std::uint32_t left =
        body + pair(static_cast<std::int16_t>(word(S3_LID_LEFT, S3_LID_SLIDE_LONG)),
                    static_cast<std::int16_t>(word(S3_LID_LEFT, S3_LID_SLIDE_SHORT))) + pair(-2048, -3072);
    const std::uint32_t right =
        body + pair(static_cast<std::int16_t>(word(S3_LID_RIGHT, S3_LID_SLIDE_LONG)),
                    static_cast<std::int16_t>(word(S3_LID_RIGHT, S3_LID_SLIDE_SHORT))) + pair(-2048, 3072);
    pair_store(entity(S3_LID_LEFT), left);
    pair_store(entity(S3_TURRET_LEFT), left);
    pair_store(entity(S3_LID_RIGHT), right);
    pair_store(entity(S3_TURRET_RIGHT), right);
}

constexpr std::array<Routine, 2 * STAGE3_BOSS_MOVES> stage3_boss_move_routines{
    move_enter_start, move_enter, move_wander_low_start, move_wander_low,
    move_wander_high_start, move_wander_high, move_wander_mid_start, move_wander_mid,
};
// Start and step alternate in the order of the ANIM numbers. An animation without a start of its
// own repeats its step, as six_gun_open does.
constexpr std::array<Routine, 2 * STAGE3_BOSS_ANIMS> stage3_boss_anim_routines{
    legs_walk_start,     legs_walk,     side_turrets_track_start, side_turrets_track,
    lid_open_start,      lid_open,      lid_close_start,          lid_close,
    six_gun_open,        six_gun_open,  six_gun_close_start,      six_gun_close,
    lid_idle_start,      lid_idle,      entrance_anim_start,      entrance_anim,
};
// The position in this list is the part number that show_part and hide_part take, so moving an
// entry changes which sprite the animations switch.
constexpr std::array<Routine, STAGE3_BOSS_PARTS> stage3_boss_draw_routines{
    legs_draw, body_draw, bar_left_draw, bar_right_draw, lid_left_draw,
    lid_right_draw, turret_left_draw, turret_right_draw, six_gun_draw, entrance_draw,
};
constexpr BossRoutineTables stage3_boss_move_table{stage3_boss_move_routines};
constexpr BossRoutineTables stage3_boss_anim_table{stage3_boss_anim_routines};
constexpr BossRoutineTables stage3_boss_draw_table{stage3_boss_draw_routines};
