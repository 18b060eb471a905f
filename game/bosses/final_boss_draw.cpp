// The final boss's movements, animations and part draws. Movements move the body (entity 0) and
// place the other entities around it; animations step the frame words of the animation record
// and turn the arm guns toward a player; the draws queue the sprites, sway several of them and
// make the hit boxes of the swaying parts follow their sprites.
#include "game/bosses/final_boss.hpp"

#include <span>

#include "game/bosses/final_boss_local.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"

using namespace stage5_boss;

namespace {

// ---- Movements: the work bytes live in the movement work area (reg_a4) ----

std::uint8_t mv_byte(std::size_t offset) { return arcade_byte_read(reg_a4, offset); }
void mv_byte_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(reg_a4, offset, v); }
std::uint16_t mv_word(std::size_t offset) { return arcade_word_read(reg_a4, offset); }
void mv_word_set(std::size_t offset, std::uint16_t v) { arcade_word_write(reg_a4, offset, v); }

// The direction byte has two uses. While the body moves by its velocity it is the heading, 64
// steps to a turn; in form 1 the body rides the scroll instead and stage5_boss_draw_chest uses the
// byte as its sway phase, 256 steps to a turn.
void body_direction_set(std::uint8_t v) { byte_set(BODY, ENTITY_DIRECTION, v); }
void body_speed_set(std::uint8_t v) { byte_set(BODY, ENTITY_SPEED, v); }
std::uint8_t body_speed() { return byte_of(BODY, ENTITY_SPEED); }
// Runs a random-number routine and returns the word it leaves in d0. Callers cut it to a byte.
std::uint16_t draw_w(void (*draw)()) {
    kept(draw);
    return reg_w(reg_d0);
}
void body_velocity() { kept([] { entity_velocity(); }); }


// Wander: drift at the body's speed and, outside the box, steer back toward it with a random
// deviation of up to 7 steps.
constexpr std::size_t TURNING = 0, WANTED = 1;
// Limits for wander_step, as unsigned words: s1 and s2 bound x + 0x2800, l1 and l2 bound y. The
// lower limit is outside and the upper one inside, so box2 allows x from 0x1400 to 0x23FF and y
// from 0x6000 to 0x67FF.
struct WanderBox {
    std::uint16_t s1, s2, l1, l2;
};
// The number in each name is the movement that uses the box. All eight are centred on x 0x1C00,
// the place the entrance starts from before the side scroll is taken off; they differ in width and
// height.
constexpr WanderBox box2{0x3BFF, 0x4BFF, 0x5FFF, 0x67FF}, box4{0x35FF, 0x51FF, 0x5DFF, 0x61FF},
                    box5{0x37FF, 0x4FFF, 0x63FF, 0x6BFF}, box6{0x3FFF, 0x47FF, 0x53FF, 0x5BFF},
                    box7{0x41FF, 0x45FF, 0x7B7F, 0x7C7F}, box8{0x3FFF, 0x47FF, 0x51FF, 0x55FF},
                    box9{0x3FFF, 0x47FF, 0x61FF, 0x65FF}, box11{0x3FFF, 0x47FF, 0x47FF, 0x4FFF};

// One frame of a wander: move, turn toward the wanted heading if a turn is under way, then test
// the new place against the box. While the body stays outside, a fresh heading is chosen on each
// frame, so the turn keeps being aimed anew until it is back in.
void wander_step(const WanderBox& box) {
    body_velocity();
    if (mv_byte(TURNING) != 0) {
        const std::uint8_t wanted = mv_byte(WANTED);
        kept([&] {
            reg_set_w(reg_d1, wanted);
            entity_turn_toward();
        });
        // The heading is masked because the byte can hold more than six bits: the stinger wander
        // can start it at 0xFE, which is heading 62. WANTED is already below 64.
        if ((byte_of(BODY, ENTITY_DIRECTION) & 63) == wanted) mv_byte_set(TURNING, 0);
    }
    // Drawn on each frame, even when the body is inside and the number goes unused. Moving it into
    // the branch below would change the sequence of random numbers.
    const auto r = static_cast<std::uint8_t>(draw_w(rng_next));
    // The bias keeps a slightly negative x from looking huge in the unsigned tests. An x of
    // -0x0400 becomes 0x2400 and counts as too far left; unbiased it would be 0xFC00, too far
    // right.
    const auto s = static_cast<std::uint16_t>(entity(BODY).x + 0x2800);
    const auto l = static_cast<std::uint16_t>(entity(BODY).y);
    int base = -1;
    // x is tested before y, so in a corner the body first heads back sideways. The headings are 0
    // for up, 16 for rising x, 32 for down and 48 for falling x.
    if (s <= box.s1) {
        base = 16;
    } else if (s > box.s2) {
        base = 48;
    } else if (l <= box.l1) {
        base = 0;
    } else if (l > box.l2) {
        base = 32;
    }
    if (base >= 0) {
        // The mask wraps a negative deviation around the circle: base 0 with r at 0xFD, which is
        // -3, gives 253 & 63 = 61, three steps to the other side of 0.
        mv_byte_set(WANTED, static_cast<std::uint8_t>((base + r) & 63));
        mv_byte_set(TURNING, 1);
    }
    stage5_boss_parts_follow();
}

// Run by the start of each wander, so that a turn left in the work bytes is not carried on toward
// an old heading.
void wander_clear() {
    mv_byte_set(TURNING, 0);
    mv_byte_set(WANTED, 0);
}
void random_direction() { body_direction_set(static_cast<std::uint8_t>(draw_w(rng_next_masked))); }

// Ascent work.
constexpr std::size_t A_SLOWING = 0, A_RELOAD = 1, A_COUNT = 2, A_WAIT = 4;

// ---- Animations ----

struct FrameAnim {
    // Describes a looping frame word. It climbs by step up to last and then returns to wrap_to;
    // the draws divide it by the same step to get the sprite number, so it has to stay a multiple
    // of step.
    std::size_t word;
    std::uint8_t reload;
    std::uint16_t step, last, wrap_to;
};
// The head runs 0, 4 up to 20, six frames. The wings open through frames 0 to 23 (138 / 6) once
// and then repeat from frame 15 (90 / 6).
constexpr FrameAnim head_anim{AN_HEAD, 1, 4, 20, 0}, belly_anim{AN_BELLY, 2, 4, 20, 0},
                    exhaust_anim{AN_EXHAUST, 0, 4, 8, 0}, wings_anim{AN_WINGS, 1, 6, 138, 90},
                    body3_anim{AN_BODY3, 1, 4, 28, 0}, barrier_anim{AN_BARRIER, 1, 4, 60, 0};
constexpr std::size_t ANIM_RELOAD = 0, ANIM_COUNT = 1;

// The counter starts full, so frame 0 is held as long as the later ones.
void frame_anim_start(const FrameAnim& a) {
    work_byte_set(ANIM_RELOAD, a.reload);
    work_byte_set(ANIM_COUNT, a.reload);
    word_set(ANIMATION, a.word, 0);
}

// The delay counter is tested before it is decremented: true when it was found at 0.
bool anim_due() {
    const std::uint8_t count = work_byte(ANIM_COUNT);
    if (count != 0) {
        work_byte_set(ANIM_COUNT, static_cast<std::uint8_t>(count - 1));
        return false;
    }
    // The period is the reload value plus one: 1 gives a change on every second call, 2 on every
    // third, and 0 on every call.
    work_byte_set(ANIM_COUNT, work_byte(ANIM_RELOAD));
    return true;
}

void frame_anim(const FrameAnim& a) {
    if (!anim_due()) return;
    const std::uint16_t frame = word_of(ANIMATION, a.word);
    word_set(ANIMATION, a.word, frame >= a.last ? a.wrap_to : static_cast<std::uint16_t>(frame + a.step));
}

// ---- Draws ----

void queue(std::uint32_t at, std::uint32_t code, std::uint16_t size, std::uint8_t palette, void (*into)()) {
    // Passes the sprite in registers: place in d1, code in d2, size in d3 and palette in d4. The
    // routine passed as the last argument decides which queue the sprite joins.
    kept([&] {
        reg_d1 = at;
        reg_d2 = code;
        reg_set_w(reg_d3, size);
        reg_set_w(reg_d4, palette);
        into();
    });
}
void queue2(std::uint32_t at, std::uint32_t code, std::uint16_t size, std::uint8_t palette) {
    queue(at, code, size, palette, sprite_draw_layer2_keep);
}

// The long component of a sway of `amplitude` at `phase` (256 steps).
std::int16_t sway(std::uint16_t amplitude, std::uint8_t phase) {
    // The routine treats the amplitude as a speed and the phase as a direction and splits them
    // into two components. The one in d2 is the sway and the other is dropped.
    kept([&] {
        reg_set_w(reg_d0, amplitude);
        reg_set_w(reg_d1, phase);
        velocity_from_dir256();
    });
    return static_cast<std::int16_t>(reg_w(reg_d2));
}
// A phase byte at (entity, byte offset), advanced by `step` after it is read.
std::uint8_t phase_take(std::size_t e, std::size_t offset, std::uint8_t step) {
    // The byte wraps by itself, 254 + 2 giving 0, so a step of 2 repeats after 128 draws. The sway
    // advances once per draw, so drawing a part twice in a frame would double its pace.
    const std::uint8_t phase = byte_of(e, offset);
    byte_set(e, offset, static_cast<std::uint8_t>(phase + step));
    return phase;
}
// The body's place with the sway on its long half, less the part's anchor (one long).
std::uint32_t swayed(std::int16_t offset, std::uint32_t anchor) {
    // The anchor holds y in its high half and x in its low half: 0x11FF1400 takes 0x11FF off y and
    // 0x1400 off x.
    return coord_pair_sub(coord_pair_add(body_pair(), coord_pair_offset(offset, 0)), anchor);
}

// The gun has no phase of its own. It takes the sway stage5_boss_draw_chest last stored, so the
// chest has to be drawn first for both to move together in the same frame. Sprite and hit box
// shift by the same amount.
void draw_arm_gun(std::size_t gun) {
    EnemyEntity& g = entity(gun);
    const auto c = static_cast<std::int16_t>(word_of(ATTACK_B, CHEST_SWAY));
    // The two edges change by opposite amounts, so the box keeps its height of 0x1000: a sway of
    // 0x0100 gives 0x0B00 up and 0x0500 down.
    g.hit_up = static_cast<std::int16_t>(c + 0x0A00);
    g.hit_down = static_cast<std::int16_t>(0x0600 - c);
    const std::uint32_t gun_place = coord_pair_make(static_cast<ArcadeCoord>(g.y), static_cast<ArcadeCoord>(g.x));
    const std::uint32_t at =
        coord_pair_add(coord_pair_add(gun_place, coord_pair_offset(c, 0)), coord_pair_offset(g.sprite_dy, g.sprite_dx));
    // There is one sprite code per heading. Heading 63 gives 0x1E4F, the last code before the
    // chest's 0x1E50.
    queue2(at, 0x1E10u + byte_of(gun, ENTITY_DIRECTION), static_cast<std::uint16_t>(g.sprite[2]),
           static_cast<std::uint8_t>(g.colour));
}

// Shared by forms 1 and 2, which therefore continue the same phase and frame word.
void draw_head() {
    const std::int16_t offset = sway(16, phase_take(ANIMATION, AN_HEAD_PHASE, 2));
    queue2(swayed(offset, 0x11FF1400), 0x1DE8u + word_of(ANIMATION, AN_HEAD) / 4, 0x12A0, byte_of(PALETTES, PAL_16));
}

// Reads the belly's phase without advancing it, so the stinger swings along with the belly.
// Advancing it here as well would speed up both.
void draw_stinger(std::uint32_t anchor) {
    const std::int16_t offset = sway(26, byte_of(ANIMATION, AN_BELLY_PHASE));
    queue2(swayed(offset, anchor), 0x1DF4, 0x0C38, byte_of(PALETTES, PAL_18));
}

}  // namespace

// Each gun at the body's place plus its offset, one long added to the other.
void stage5_boss_parts_follow() {
    // Has to run after the body has moved, or the parts lag a frame behind.
    const EnemyEntity& body = entity(BODY);
    for (std::size_t i = 0; i < 6; ++i) {
        EnemyEntity& g = entity(GUN_FIRST + i);
        const auto& offset = stage5_boss_arm_gun_offsets[i];
        const std::uint32_t at = coord_pair_add(body_pair(), coord_pair_offset(offset[0], offset[1]));
        g.y = static_cast<std::int16_t>(coord_pair_y(at));
        g.x = static_cast<std::int16_t>(coord_pair_x(at));
    }
    // These entities sit exactly on the body; their hit box words alone set them apart, such as
    // the weak point's strip hanging below.
    for (std::size_t e = FORM2_A; e <= WEAK_POINT; ++e) {
        entity(e).y = body.y;
        entity(e).x = body.x;
    }
}

// ---- Movement 0: the form-1 entrance and fight, riding the ground scroll ----

void stage5_boss_move_enter_start() {
    entity(BODY).y = static_cast<std::int16_t>(0xB000);
    entity(BODY).x = static_cast<std::int16_t>(0x1C00 - g_side_scroll_x);
    // One random byte seeds three sways. The chest takes it as it is, through the body's direction
    // byte, the head 16 steps further and the belly 64, a quarter turn, so the parts do not sway
    // in unison. Sums past 255 wrap.
    const auto r = static_cast<std::uint8_t>(draw_w(rng_next_unsigned));
    body_direction_set(r);
    byte_set(ANIMATION, AN_HEAD_PHASE, static_cast<std::uint8_t>(r + 16));
    byte_set(ANIMATION, AN_BELLY_PHASE, static_cast<std::uint8_t>(r + 64));
    // The start ends by running the per-frame routine, so the first frame already moves and places
    // the parts. The other working movements start the same way.
    stage5_boss_move_enter();
}

// Leaves the body's velocity out, which is what frees its direction and speed bytes for the chest
// sway.
void stage5_boss_move_enter() {
    kept([] { entity_follow_scroll(); });
    stage5_boss_parts_follow();
}

// ---- Movement 1: form 2 rises ----

void stage5_boss_move_form2_ascend_start() {
    // The wait of 64 holds the body still before the climb. The reload of 8 is the first delay
    // between two steps of speed and shrinks as the body gets faster.
    mv_byte_set(A_SLOWING, 0);
    mv_byte_set(A_RELOAD, 8);
    mv_byte_set(A_COUNT, 8);
    mv_word_set(A_WAIT, 64);
    body_direction_set(0);
    body_speed_set(0);
    stage5_boss_move_form2_ascend();
}

void stage5_boss_move_form2_ascend() {
    // The first 63 calls, the start's own among them, just place the parts and return. The 64th
    // brings the wait to 0, runs the block below once and goes on to the climb; later calls skip
    // all of this.
    if (mv_word(A_WAIT) != 0) {
        mv_word_set(A_WAIT, static_cast<std::uint16_t>(mv_word(A_WAIT) - 1));
        if (mv_word(A_WAIT) != 0) {
            stage5_boss_parts_follow();
            return;
        }
        kept([] { music_play_bgm7(); });
        // Animations 3 and 4 are the exhaust and the wings, started together with the two parts
        // they drive, so the wings open from frame 0.
        animation_start(3);
        animation_start(4);
        part_show(PART_WINGS);
        part_show(PART_EXHAUST);
        entity(FORM2_B).hit_down = 0x1000;
        stage5_boss_form2_take_hits();
        stage5_boss_start_damage();
    }
    body_velocity();
    // The same counter paces both halves of the climb: a non-zero count just runs down, and the
    // speed changes on the call that finds it at 0.
    const std::uint8_t count = mv_byte(A_COUNT);
    if (count != 0) {
        mv_byte_set(A_COUNT, static_cast<std::uint8_t>(count - 1));
    } else if (mv_byte(A_SLOWING) == 0) {
        const std::uint8_t reload = mv_byte(A_RELOAD);
        mv_byte_set(A_COUNT, reload);
        // Each gain in speed shortens a later delay. The counts loaded are 8, 7, 6 and so on, so
        // the climb gathers pace; the slowing phase takes over before the reload could drop below
        // 0.
        mv_byte_set(A_RELOAD, static_cast<std::uint8_t>(reload - 1));
        const std::uint8_t speed = body_speed();
        body_speed_set(static_cast<std::uint8_t>(speed + 1));
        // speed is the value before the step, so the body has just reached 8, its top speed. From
        // here it loses one step on every fourth call.
        if (speed == 7) {
            mv_byte_set(A_RELOAD, 3);
            mv_byte_set(A_COUNT, 3);
            mv_byte_set(A_SLOWING, 1);
        }
    } else {
        mv_byte_set(A_COUNT, mv_byte(A_RELOAD));
        const std::uint8_t speed = body_speed();
        body_speed_set(static_cast<std::uint8_t>(speed - 1));
        // The speed has just dropped to 4, the same speed the mouth wander starts with, so there
        // is no jump at the handover.
        if (speed == 5) movement_start(2);
    }
    stage5_boss_parts_follow();
}

// ---- Movement 3: the beaten form 2 sinks ----

void stage5_boss_move_form2_death_descend_start() {
    // Heading 32 is half a turn from the ascent's 0, straight down.
    body_direction_set(32);
    body_speed_set(3);
    stage5_boss_move_form2_death_descend();
}
// The parts are not placed here. The form-2 sprites still sink, because they are drawn from the
// body's place, while the other entities stay where they were.
void stage5_boss_move_form2_death_descend() { body_velocity(); }

// ---- The wanders ----

void stage5_boss_move_form2_mouth_wander_start() {
    wander_clear();
    body_speed_set(4);
    random_direction();
    stage5_boss_move_form2_mouth_wander();
}
void stage5_boss_move_form2_mouth_wander() { wander_step(box2); }

// Draws no new heading, so the body drifts on in the direction it already had; wanders b and c do
// the same.
void stage5_boss_move_form3_wander_a_start() {
    wander_clear();
    body_speed_set(6);
    stage5_boss_move_form3_wander_a();
}
void stage5_boss_move_form3_wander_a() { wander_step(box4); }

void stage5_boss_move_form2_jet_wander_start() {
    wander_clear();
    body_speed_set(8);
    random_direction();
    stage5_boss_move_form2_jet_wander();
}
void stage5_boss_move_form2_jet_wander() { wander_step(box5); }

void stage5_boss_move_form2_horn_wander_start() {
    wander_clear();
    body_speed_set(6);
    random_direction();
    stage5_boss_move_form2_horn_wander();
}
void stage5_boss_move_form2_horn_wander() { wander_step(box6); }

void stage5_boss_move_form2_stinger_wander_start() {
    wander_clear();
    // The random byte is halved as a signed number, so headings on both sides of 0 survive: -3
    // becomes -2, stored as 0xFE. The speed is left as the previous movement set it.
    body_direction_set(static_cast<std::uint8_t>(static_cast<std::int8_t>(draw_w(rng_next)) >> 1));
    stage5_boss_move_form2_stinger_wander();
}
void stage5_boss_move_form2_stinger_wander() { wander_step(box7); }

void stage5_boss_move_form3_wander_b_start() {
    wander_clear();
    body_speed_set(2);
    stage5_boss_move_form3_wander_b();
}
void stage5_boss_move_form3_wander_b() { wander_step(box8); }

// Keeps both the heading and the speed of the movement before it.
void stage5_boss_move_form3_wander_c_start() {
    wander_clear();
    stage5_boss_move_form3_wander_c();
}
void stage5_boss_move_form3_wander_c() { wander_step(box9); }

// Movement 10: no mode starts it.
void stage5_boss_move_form3_wander_d_start() {}
void stage5_boss_move_form3_wander_d() {}

void stage5_boss_move_form3_rage_wander_start() {
    wander_clear();
    body_speed_set(4);
    random_direction();
    stage5_boss_move_form3_rage_wander();
}
void stage5_boss_move_form3_rage_wander() { wander_step(box11); }

// ---- Animations ----

void stage5_boss_head_anim_start() { frame_anim_start(head_anim); }
void stage5_boss_head_anim() { frame_anim(head_anim); }
void stage5_boss_belly_anim_start() { frame_anim_start(belly_anim); }
void stage5_boss_belly_anim() { frame_anim(belly_anim); }
void stage5_boss_form2_exhaust_anim_start() { frame_anim_start(exhaust_anim); }
void stage5_boss_form2_exhaust_anim() { frame_anim(exhaust_anim); }
void stage5_boss_form2_wings_anim_start() { frame_anim_start(wings_anim); }
void stage5_boss_form2_wings_anim() { frame_anim(wings_anim); }
void stage5_boss_form3_body_anim_start() { frame_anim_start(body3_anim); }
void stage5_boss_form3_body_anim() { frame_anim(body3_anim); }
void stage5_boss_form3_bomb_barrier_anim_start() { frame_anim_start(barrier_anim); }
void stage5_boss_form3_bomb_barrier_anim() { frame_anim(barrier_anim); }
// Animation 5: no mode starts it.
void stage5_boss_anim_unused_start() {}
void stage5_boss_anim_unused() {}

// Each running copy turns every free gun one step every second frame, so the copies that each
// form-1 cycle adds make the guns turn faster.
void stage5_boss_arm_guns_track_start() {
    // Uses the delay bytes of the frame animations but no frame word.
    work_byte_set(ANIM_RELOAD, 1);
    work_byte_set(ANIM_COUNT, 1);
}

void stage5_boss_arm_guns_track() {
    if (!anim_due()) return;
    kept([] { target_player_get(); });
    // With no target the guns keep their headings; the delay has already been reloaded, so the
    // next try comes two calls later.
    if (cond_flag != 0) return;
    // Copied before the loop, so all guns turned in this call aim at the same place, whatever the
    // target switch below does.
    const std::uint16_t ty = arcade_word_read(reg_a0, 2), tx = arcade_word_read(reg_a0, 4);
    word_set(ANIMATION, AN_TARGET_Y, ty);
    word_set(ANIMATION, AN_TARGET_X, tx);
    for (std::size_t gun = GUN_FIRST; gun <= GUN_LAST; ++gun) {
        // A gun whose last word is set is not free: it is left alone and does not switch the
        // target either.
        if (word_of(gun, LAST_WORD) != 0) continue;
        const EnemyEntity& g = entity(gun);
        // d0 carries the gun's y into direction_between and its present heading into
        // direction_turn_toward, so it has to be loaded again between the two calls.
        kept([&] {
            reg_set_w(reg_d0, static_cast<std::uint16_t>(g.y));
            reg_set_w(reg_d1, static_cast<std::uint16_t>(g.x));
            reg_set_w(reg_d2, ty);
            reg_set_w(reg_d3, tx);
            direction_between();
            reg_set_w(reg_d0, byte_of(gun, ENTITY_DIRECTION));
            direction_turn_toward();
        });
        byte_set(gun, ENTITY_DIRECTION, static_cast<std::uint8_t>(reg_w(reg_d0)));
        kept([] { enemy_switch_target_player(); });
    }
}

// ---- Part draws ----

void stage5_boss_draw_belly() {
    // The sway raises the sprite and both boxes by the same amount. With 0x0100 the body's box
    // becomes 0x1500 up and 0x2100 down, still 0x3600 high, and the weak point's strip moves up
    // with it, still 0x0400 high.
    const std::int16_t s = sway(26, phase_take(ANIMATION, AN_BELLY_PHASE, 2));
    entity(BODY).hit_up = static_cast<std::int16_t>(s + 0x1400);
    entity(BODY).hit_down = static_cast<std::int16_t>(0x2200 - s);
    entity(WEAK_POINT).hit_up = static_cast<std::int16_t>(s - 0x2200);
    entity(WEAK_POINT).hit_down = static_cast<std::int16_t>(0x2600 - s);
    queue2(swayed(s, 0x2FFF0E00), 0x1DEEu + word_of(ANIMATION, AN_BELLY) / 4, 0x1670, byte_of(PALETTES, PAL_18));
}

void stage5_boss_draw_chest() {
    // The body's speed byte is the amplitude here and its direction byte the phase, so a change to
    // either in form 1 alters the sway and not a movement.
    const std::int16_t c = sway(body_speed(), phase_take(BODY, ENTITY_DIRECTION, 2));
    word_set(ATTACK_B, CHEST_SWAY, static_cast<std::uint16_t>(c));
    queue2(swayed(c, 0x23FF2400), 0x1E50, 0x2120, byte_of(PALETTES, PAL_17));
}

void stage5_boss_draw_stinger() { draw_stinger(0x3BFF0700); }
// The guns are numbered from the top down on each side: 1 to 3 on the left, 4 to 6 on the right.
void stage5_boss_draw_left_arm_gun_low() { draw_arm_gun(3); }
void stage5_boss_draw_left_arm_gun_mid() { draw_arm_gun(2); }
void stage5_boss_draw_left_arm_gun_high() { draw_arm_gun(1); }
void stage5_boss_draw_right_arm_gun_low() { draw_arm_gun(6); }
void stage5_boss_draw_right_arm_gun_mid() { draw_arm_gun(5); }
void stage5_boss_draw_right_arm_gun_high() { draw_arm_gun(4); }
void stage5_boss_draw_head() { draw_head(); }

void stage5_boss_draw_form2_wings() {
    // Frames 0 to 15 use palette 20 and 16 to 23 palette 21. The loop returns to frame 15, so the
    // palette changes back for one frame of each round.
    const std::uint16_t index = word_of(ANIMATION, AN_WINGS) / 6;
    queue2(coord_pair_sub(body_pair(), 0x01FF2000u), 0x1DF8u + index, 0x0F00, index < 16 ? 20 : 21);
}

void stage5_boss_draw_form2_belly() {
    // Faster and slightly wider than in form 1, and it leaves the hit boxes alone.
    const std::int16_t s = sway(28, phase_take(ANIMATION, AN_BELLY_PHASE, 3));
    queue2(swayed(s, 0x27FF0E00), 0x1DEEu + word_of(ANIMATION, AN_BELLY) / 4, 0x1670, byte_of(PALETTES, PAL_18));
}

void stage5_boss_draw_form2_stinger() { draw_stinger(0x33FF0700); }

void stage5_boss_draw_form2_chest() {
    // Fixed to the body without a sway, since in form 2 the direction byte is the heading and
    // cannot serve as a phase.
    queue2(coord_pair_sub(body_pair(), 0x0BFE0C40u), 0x1E51, 0x0E60, byte_of(PALETTES, PAL_17));
}

void stage5_boss_draw_form2_exhaust() {
    queue2(coord_pair_sub(body_pair(), 0x1BFF2200u), 0x1DF5u + word_of(ANIMATION, AN_EXHAUST) / 4, 0x1110,
           byte_of(PALETTES, PAL_19));
}

void stage5_boss_draw_form2_head() { draw_head(); }

namespace {
// The positions the form-3 sprites are drawn at: the body, and in ember-mode then the second twin
// with the same frame and palette.
constexpr std::size_t form3_body_list[] = {BODY, TWIN_SECOND};
// The list names both bodies in every edition, but outside ember-mode the span stops after the
// first, so the second twin is not read.
std::span<const std::size_t> form3_bodies() { return {form3_body_list, edition::ember ? 2u : 1u}; }
std::uint32_t pair_of(std::size_t e) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(entity(e).y)) << 16) |
           static_cast<std::uint16_t>(entity(e).x);
}
}  // namespace

// The form-3 body goes into the last-boss queue on two frames of three while the fight lasts.

void stage5_boss_draw_form3_body() {
    // Once this byte is set, the sprite goes into layer 2 on every frame and no longer alternates
    // between the queues.
    const bool beaten = byte_of(FORM2_A, LAST_LOW) != 0;
    for (const std::size_t e : form3_bodies())
        queue(coord_pair_sub(pair_of(e), 0x0BFF0700u), 0x1E52u + word_of(ANIMATION, AN_BODY3) / 4, 0x0C38,
              byte_of(PALETTES, PAL_23),
              (g_frame_mod3 != 0 && !beaten) ? sprite_draw_with_last_boss_keep : sprite_draw_layer2_keep);
}

// Body part 17 is never shown.
void stage5_boss_draw_unused() {}

void stage5_boss_draw_form3_bomb_barrier() {
    // Skipping every second frame makes the barrier flicker, so what lies behind it shows through.
    // Its animation is stepped elsewhere and does not slow down.
    if (g_frame_mod2 == 0) return;
    for (const std::size_t e : form3_bodies())
        queue2(coord_pair_sub(pair_of(e), 0x107F0800u), 0x1E6Cu + word_of(ANIMATION, AN_BARRIER) / 4, 0x1040,
               byte_of(PALETTES, PAL_15));
}
