// The stage-1 boss's animations (the sides' hover, rotors, opening and closing, the body spin,
// the gatling's spins and recentre, the wrecks of the sides and the final body explosion) and the
// draws of its seven parts.
#include <algorithm>

#include "game/bosses/stage1_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_entry.hpp"

namespace stage1_boss {

namespace {

// Work words of the animations.
constexpr std::size_t PHASE = 1, WAIT = 2, COUNT = 3, RELOAD = 4, SENSE = 5, RATE = 6;
// The groups of names reuse the same word numbers, since each running animation has its own work
// words. Names of different animations must not be mixed within one routine.
constexpr std::size_t LONG_PHASE = 1, SHORT_PHASE = 2;
// EMITTER is the first of three counters, words 6 to 8, one for each row of the emitters table.
constexpr std::size_t FALL = 2, DROP_COUNT = 3, DROP_RELOAD = 4, FLAGS = 5, EMITTER = 6;
// Body explosion: its flag word has a word of its own, apart from the sparks' counters.
constexpr std::size_t STEP = 1, BODY_FLAGS = 2, SPARK_A_RELOAD = 3, SPARK_A_COUNT = 4, SPARK_B_RELOAD = 5,
                      SPARK_B_COUNT = 6, TIMER = 7, CHAIN_RELOAD = 8, CHAIN_COUNT = 9, CHAIN_INDEX = 10, TOGGLE = 11,
                      SOUND_RELOAD = 12, SOUND_COUNT = 13, SOUND_INDEX = 14;

const Side& side_of(bool left) { return left ? left_side : right_side; }
std::uint8_t* address(const void* p) { return reinterpret_cast<std::uint8_t*>(const_cast<void*>(p)); }

// Ends the animation when its side is gone; true when it did.
bool side_gone(const Side& s) {
    // The side animations ask this first, in their start as well as in their frame routine, so
    // none goes on moving a side that has become a wreck.
    if (!destroyed(s.side)) return false;
    slot_end();
    return true;
}

// The ORBIT word packs two bytes: the radius in the high one and the direction, 0 to 255, in the
// low one.
std::uint8_t orbit_direction(const Side& s) { return static_cast<std::uint8_t>(word(s.rotor, ORBIT)); }
void orbit_direction_set(const Side& s, std::uint8_t d) {
    word(s.rotor, ORBIT) = static_cast<std::uint16_t>((word(s.rotor, ORBIT) & 0xFF00) | d);
}
// Works on the high byte alone and wraps there, so a negative step cannot spill into the
// direction.
void orbit_radius_add(const Side& s, int delta) {
    const auto r = static_cast<std::uint8_t>((word(s.rotor, ORBIT) >> 8) + delta);
    word(s.rotor, ORBIT) = static_cast<std::uint16_t>((r << 8) | (word(s.rotor, ORBIT) & 0xFF));
}

// ---- The sides ----

template <bool Left>
void hover_start() {
    // Each side draws two random phases, so the two sides do not bob in step.
    if (side_gone(side_of(Left))) return;
    call_kept(rng_next_unsigned);
    work()[LONG_PHASE] = static_cast<std::uint8_t>(reg_d0);
    call_kept(rng_next_unsigned);
    work()[SHORT_PHASE] = static_cast<std::uint8_t>(reg_d0);
}
template <bool Left>
void hover() {
    const Side& s = side_of(Left);
    if (side_gone(s)) return;
    std::uint16_t* const w = work();
    // The phase serves as a direction: its long component at speed 2 moves one axis, and a second
    // phase at speed 1 gives the short component for the other.
    reg_d0 = 2;
    reg_d1 = static_cast<std::uint8_t>(w[LONG_PHASE]);
    call_kept(velocity_from_dir256);
    word(s.side, BOB_LONG) = static_cast<std::uint16_t>(word(s.side, BOB_LONG) + reg_w(reg_d2));
    reg_d0 = 1;
    reg_d1 = static_cast<std::uint8_t>(w[SHORT_PHASE]);
    call_kept(velocity_from_dir256);
    word(s.side, BOB_SHORT) = static_cast<std::uint16_t>(word(s.side, BOB_SHORT) + reg_w(reg_d3));
    // The long phase gains 2 a frame and comes round in 128 frames, the short one gains 1 and
    // takes 256, so the path is a slow loop and not a straight swing.
    w[LONG_PHASE] = static_cast<std::uint8_t>(w[LONG_PHASE] + 2);
    w[SHORT_PHASE] = static_cast<std::uint8_t>(w[SHORT_PHASE] + 1);
}

// The side's frame steps by 4 from `first` to `last` and starts again.
template <bool Left, std::uint16_t First, std::uint16_t Last>
void rotor_turn() {
    const Side& s = side_of(Left);
    if (side_gone(s)) return;
    std::uint16_t& frame = word(s.side, SIDE_FRAME);
    // With 0 and 12 the frames run 0, 4, 8, 12, 0. Coming from the closing animation the frame is
    // 16, so the first step gives 20, which is past the end and falls back to 0.
    frame = static_cast<std::uint16_t>(frame + 4);
    if (frame > Last) frame = First;
}

template <bool Left, int Radius>
void open_start() {
    if (side_gone(side_of(Left))) return;
    work()[PHASE] = 0;
}
template <bool Left, int Radius>
void open() {
    const Side& s = side_of(Left);
    if (side_gone(s)) return;
    std::uint16_t* const w = work();
    std::uint16_t& frame = word(s.side, SIDE_FRAME);
    if (w[PHASE] == 0) {
        // Waits for the closed rotor cycle to reach its first frame, so that the opening pictures
        // join on without a jump. The rotor animation must be stopped before frame 16 is set, or
        // it would pull the frame back to 0.
        if (frame != 0) return;
        animation_stop(s.rotor_anim);
        frame = 16;
        w[PHASE] = 1;
        return;
    }
    // From 16 to 104 in steps of 4 makes 22 frames, so the lift grows by 22 * 192 = 4224 and the
    // radius changes by 44 in the sense of Radius.
    word(s.rotor, LIFT) = static_cast<std::uint16_t>(word(s.rotor, LIFT) + 192);
    orbit_radius_add(s, Radius);
    frame = static_cast<std::uint16_t>(frame + 4);
    if (frame != 104) return;
    // Frame 104 is also the first frame of the opened rotor cycle, which takes over from here.
    animation_start(s.rotor_opened);
    slot_end();
}

template <bool Left, int Radius>
void close_start() {
    if (side_gone(side_of(Left))) return;
    work()[PHASE] = 0;
    work()[WAIT] = 32;
}
template <bool Left, int Radius>
void close() {
    const Side& s = side_of(Left);
    if (side_gone(s)) return;
    std::uint16_t* const w = work();
    std::uint16_t& frame = word(s.side, SIDE_FRAME);
    if (w[PHASE] == 0) {
        // The frame is tested only once the wait has run out, and closing begins only from frame
        // 104, the start of the opened cycle.
        if (!countdown(w[WAIT], 0) || frame != 104) return;
        animation_stop(s.rotor_opened);
        w[PHASE] = 1;
        return;
    }
    // Undoes the opening step by step: 22 frames from 104 down to 16 take back the 4224 of lift.
    // The radius returns to its old value only if Radius is the negative of the one used to open,
    // as the pairs in the routine table are.
    word(s.rotor, LIFT) = static_cast<std::uint16_t>(word(s.rotor, LIFT) - 192);
    orbit_radius_add(s, Radius);
    frame = static_cast<std::uint16_t>(frame - 4);
    if (frame != 16) return;
    animation_start(s.rotor_anim);
    slot_end();
}

// ---- The wrecks ----

struct Emitter {
    // reload is the countdown between two sparks, and doubled picks how the random byte is turned
    // into a direction.
    std::uint16_t reload, kind, priority;
    std::uint8_t speed;
    bool doubled;
    std::int16_t offset_long, offset_short;
};
// Row i belongs to bit i of the wreck's FLAGS word, which the debris list sets.
constexpr Emitter emitters[3] = {{8, 16, 4, 16, true, -3584, 512},
                                 {5, 6, 8, 12, true, -2561, -1024},
                                 {7, 16, 4, 16, false, -513, -1024}};

template <bool Left>
void wreck_start() {
    std::uint16_t* const w = work();
    w[STEP] = 0;
    w[FALL] = 0;
    // The first shrink step comes after a count of 16; from then on the reload of 8 sets the pace.
    w[DROP_COUNT] = 16;
    w[DROP_RELOAD] = 8;
    w[FLAGS] = 0;
    for (std::size_t i = 0; i < 3; ++i) w[EMITTER + i] = 0;
}
template <bool Left>
void wreck() {
    const Side& s = side_of(Left);
    std::uint16_t* const w = work();
    EnemyEntity& side = entity(s.side);
    // The wreck no longer hovers with the boss, so the sideways scroll is taken off each frame to
    // keep it in place on the ground.
    side.x = static_cast<std::int16_t>(side.x - g_side_scroll_step);
    switch (w[STEP]) {
    case 0:
        call_kept(sfx_explosion_ground_medium);
        // The list also sets bits in FLAGS, which open the emitters at the end of this routine.
        explode_by_table(Left ? stage1_boss_left_wreck_debris : stage1_boss_right_wreck_debris, pair_of(s.side),
                         &w[FLAGS]);
        w[STEP] = 1;
        break;
    case 1:
        if (!countdown(w[DROP_COUNT], w[DROP_RELOAD])) break;
        // The reload drops by one after each step, from 8 down to 0, so the fall and the shrinking
        // speed up.
        if (w[DROP_RELOAD] != 0) w[DROP_RELOAD] = static_cast<std::uint16_t>(w[DROP_RELOAD] - 1);
        // FALL is a speed, not a distance: it is taken off the position every frame below, and
        // each step makes it 16 larger.
        w[FALL] = static_cast<std::uint16_t>(w[FALL] + 16);
        word(s.rotor, ZOOM_LONG) = static_cast<std::uint16_t>(word(s.rotor, ZOOM_LONG) - 2048);
        word(s.rotor, ZOOM_SHORT) = static_cast<std::uint16_t>(word(s.rotor, ZOOM_SHORT) - 2048);
        // Starting from a zoom of 0x4000, eight steps reach 0 and the ninth goes below it. Then
        // the zoom is held at 0, the fall stops and the part is hidden before the last blasts.
        if (static_cast<std::int16_t>(word(s.rotor, ZOOM_SHORT)) < 0) {
            word(s.rotor, ZOOM_LONG) = word(s.rotor, ZOOM_SHORT) = 0;
            w[FALL] = 0;
            w[STEP] = 2;
            part_hide(s.part);
        }
        break;
    default:
        call_kept(sfx_explosion_ground_small);
        explosions_spawn(Left ? stage1_boss_left_wreck_blasts : stage1_boss_right_wreck_blasts, pair_of(s.side));
        slot_end();
        break;
    }
    side.y = static_cast<std::int16_t>(side.y - w[FALL]);
    if (!Left) return;
    for (std::size_t i = 0; i < 3; ++i) {
        // The flag is tested before the countdown, so an emitter's counter stands still until its
        // bit is set.
        if ((w[FLAGS] & (1u << i)) == 0 || !countdown(w[EMITTER + i], emitters[i].reload)) continue;
        const Emitter& e = emitters[i];
        const std::int8_t r = random_byte();
        // Doubling gives even directions around the whole circle: 100 becomes 200, and -100
        // becomes -200, which wraps to 56.
        explosion_at(e.kind, pair_of(s.side), e.priority, e.speed, static_cast<std::uint8_t>(e.doubled ? 2 * r : r),
                     e.offset_long, e.offset_short);
    }
}

// ---- The gatling ----

void gatling_spin() {
    std::uint16_t& spin = word(GATLING, SPIN_WORD);
    // The high byte counts the frames to the next barrel step, the low byte holds the wait that is
    // loaded after it.
    auto count = static_cast<std::uint8_t>(spin >> 8), reload = static_cast<std::uint8_t>(spin);
    if (count == 0) {
        count = reload;
        // The wait moves by one toward 2 with each step, so the spin settles at one step every
        // three frames. From 0 it slows down to that pace, from a larger value it speeds up to it.
        if (reload < 2) ++reload;
        else if (reload > 2) --reload;
        std::uint16_t& barrel = word(GATLING, BARREL);
        barrel = static_cast<std::uint16_t>(barrel + 4);
        if (barrel > 27) barrel = 0;
    } else {
        --count;
    }
    spin = static_cast<std::uint16_t>(count << 8 | reload);
}

// Clears the wait byte only, so when the normal spin takes over again it starts quickly and slows
// to its steady pace.
void gatling_fast_spin_start() { word(GATLING, SPIN_WORD) &= 0xFF00; }
void gatling_fast_spin() {
    std::uint16_t& barrel = word(GATLING, BARREL);
    barrel = static_cast<std::uint16_t>(barrel + 4);
    // Unlike the normal spin, which steps every few frames through 0 to 24, this one steps every
    // frame through 0 to 20.
    if (barrel > 23) barrel = 0;
}

void gatling_recenter_start() { work()[COUNT] = 1; }
void gatling_recenter() {
    std::uint16_t& gun = word(GATLING, GUN);
    if (gun == 0) return slot_end();
    if (!countdown(work()[COUNT], 1)) return;
    // The word is read as signed and moves one unit toward zero from either side: 0xFFFD is -3 and
    // needs three steps.
    gun = static_cast<std::uint16_t>(static_cast<std::int16_t>(gun) < 0 ? gun + 1 : gun - 1);
}

// ---- The body spin ----

void spin_start() {
    std::uint16_t* const w = work();
    word(COUNTERS, SPIN) = 0;
    call_kept(rng_next_bit);
    // 0xFFFF acts as -1, because the sum is cut to the direction byte: 64 + 0xFFFF leaves 63.
    w[SENSE] = reg_w(reg_d0) == 0 ? 0xFFFF : 1;
    w[RATE] = w[SENSE];
    w[COUNT] = w[RELOAD] = 64;
    w[PHASE] = 0;
    w[WAIT] = 96;
    // The attacks start together with the wait of 96, before the sides begin to turn.
    attack_start(FIRE_RIGHT_MAIN_GUN);
    attack_start(FIRE_LEFT_MAIN_GUN);
    attack_start(FIRE_SIDE_SPREAD);
}
void spin() {
    std::uint16_t* const w = work();
    const auto advance = [&] {
        // Both sides get the same rate, so they stay opposite each other while turning.
        for (const Side* s : {&right_side, &left_side})
            orbit_direction_set(*s, static_cast<std::uint8_t>(orbit_direction(*s) + w[RATE]));
    };
    switch (w[PHASE]) {
    case 0:
        if (!decrement_to_zero(w[WAIT])) return;
        // Marks the spin for side_kill, which drops a second item while this is set.
        word(COUNTERS, SPIN) = 1;
        w[PHASE] = 1;
        return;
    case 1:
        advance();
        if (!countdown(w[COUNT], w[RELOAD])) return;
        // Adding the sense once more doubles the rate, from 1 to 2 or from -1 to -2, once the slow
        // first turn is over.
        w[RATE] = static_cast<std::uint16_t>(w[RATE] + w[SENSE]);
        w[PHASE] = 2;
        w[WAIT] = 255;
        return;
    case 2:
        advance();
        // At two units a frame an odd direction would never hit 64 exactly, so 64 and 65 both
        // count. The two lines below then set the exact resting directions.
        if (!countdown(w[WAIT], 0) || (orbit_direction(right_side) & 0xFE) != 64) return;
        orbit_direction_set(right_side, 64);
        orbit_direction_set(left_side, 192);
        attack_stop(FIRE_RIGHT_MAIN_GUN);
        attack_stop(FIRE_LEFT_MAIN_GUN);
        attack_stop(FIRE_SIDE_SPREAD);
        w[PHASE] = 3;
        return;
    default:
        // Cleared one frame after the attacks were stopped, just before the slot is given up.
        word(COUNTERS, SPIN) = 0;
        slot_end();
        return;
    }
}

// ---- The final body explosion ----

void fade_start(std::uint16_t* script) {
    reg_a0 = address(script);
    call_kept(fade_in_and_release);
}

void large_burst(CoordPair at, std::uint8_t direction) {
    reg_d0 = 0;
    reg_d1 = direction;
    reg_d2 = at;
    reg_d3 = 12;
    call_kept(explosion_burst_large);
}

void body_explode_start() {
    std::uint16_t* const w = work();
    w[STEP] = 0;
    w[BODY_FLAGS] = 0;
    // The spark counters are ready from the start but stand still until their bits in BODY_FLAGS
    // are set.
    w[SPARK_A_RELOAD] = 8;
    w[SPARK_A_COUNT] = 0;
    w[SPARK_B_RELOAD] = 9;
    w[SPARK_B_COUNT] = 18;
    w[TIMER] = 32;
    w[CHAIN_RELOAD] = 12;
    w[CHAIN_COUNT] = 0;
    w[CHAIN_INDEX] = 0;
    w[TOGGLE] = 0;
    w[SOUND_RELOAD] = w[SOUND_COUNT] = 16;
    w[SOUND_INDEX] = 0;
}

// The chain's sounds and records; true after the record `last` (1-based).
bool chain_step(std::uint16_t* w, bool flashes, std::uint16_t last) {
    // Sounds and blasts run on separate countdowns, so a sound can come on a frame without a
    // blast. The index is cut to the eight entries of the sound table.
    if (countdown(w[SOUND_COUNT], w[SOUND_RELOAD])) {
        call_kept(routine_at(stage1_boss_blast_sounds, w[SOUND_INDEX] & 7u));
        w[SOUND_INDEX] = static_cast<std::uint16_t>(w[SOUND_INDEX] + 1);
    }
    if (!countdown(w[CHAIN_COUNT], w[CHAIN_RELOAD])) return false;
    const ChainRecord& r = stage1_boss_blast_chain[w[CHAIN_INDEX] % CHAIN_RECORDS];
    const CoordPair body = pair_of(BODY);
    explosion_at(static_cast<std::uint16_t>(r.kind), body, 12, static_cast<std::uint8_t>(r.motion >> 8),
                 static_cast<std::uint8_t>(r.motion), r.offset_long, r.offset_short);
    // Taken right after explosion_at, while reg_a0 still points at the new record.
    auto& e = *reinterpret_cast<Explosion*>(reg_a0);
    e.debris_variant = 0x0800;
    arcade_byte_write(&e, 29, static_cast<std::uint8_t>(r.attribute));
    w[TOGGLE] ^= 1;
    // The toggle starts at 0 and flips with each record, so the flash, the slowdown and the extra
    // burst come with the second, fourth, sixth and eighth record of the first pass.
    if (flashes && w[TOGGLE] == 0) {
        g_slowdown_timer = 10;
        fade_start(stage1_boss_blast_flash.data());
        call_kept(rng_next_unsigned);
        reg_d1 = static_cast<std::uint8_t>(reg_d0);
        reg_d0 = 0;
        reg_d2 = body;
        reg_d3 = 12;
        call_kept(explosion_burst_small);
        call_kept(sfx_explosion_ground_small);
    }
    w[CHAIN_INDEX] = static_cast<std::uint16_t>(w[CHAIN_INDEX] + 1);
    // The index has already moved on, so a `last` of 8 is true right after the eighth record.
    return w[CHAIN_INDEX] == last;
}

void body_explode() {
    std::uint16_t* const w = work();
    // Handled before the sparks: in this step the routine only waits for the timer, then ends the
    // boss's slots and its own.
    if (w[STEP] == 6) {
        if (!countdown(w[TIMER], 0)) return;
        call_kept(boss_slots_end);
        slot_end();
        return;
    }
    const CoordPair body = pair_of(BODY);
    // The sparks run ahead of the steps, so a bit set by a step below takes effect on the next
    // frame.
    if ((w[BODY_FLAGS] & 2) != 0 && countdown(w[SPARK_B_COUNT], w[SPARK_B_RELOAD]))
        explosion_at(5, body, 12, 20, static_cast<std::uint8_t>(random_byte()), -2048, 0);
    if ((w[BODY_FLAGS] & 1) != 0 && countdown(w[SPARK_A_COUNT], w[SPARK_A_RELOAD])) {
        explosion_at(16, body, 12, 24, static_cast<std::uint8_t>(random_byte()), -6144, 1024);
        explosion_at(16, body, 12, 20, static_cast<std::uint8_t>(random_byte()), -3073, -2048);
    }
    switch (w[STEP]) {
    case 0:
        w[STEP] = 1;
        call_kept(sfx_explosion_ground_medium);
        explode_by_table(stage1_boss_body_debris, body, &w[BODY_FLAGS]);
        return;
    case 1:
        if (!countdown(w[TIMER], 0)) return;
        // The second debris list comes when the timer of 32 has run out. The gatling is hidden in
        // the same frame, and the second spark group is switched on whatever the list has set.
        explode_by_table(stage1_boss_body_debris_b, body, &w[BODY_FLAGS]);
        w[STEP] = 2;
        w[BODY_FLAGS] |= 2;
        w[TIMER] = 128;
        part_hide(PART_GATLING);
        return;
    case 2:
        // The timer stays at 0 once it is used up, so after this pause the chain runs on every
        // frame.
        if (w[TIMER] != 0) {
            w[TIMER] = static_cast<std::uint16_t>(w[TIMER] - 1);
            return;
        }
        if (!chain_step(w, true, 8)) return;
        w[STEP] = 3;
        // The second pass starts again at the first record and runs through the whole table,
        // without flashes and with a blast countdown of 4 instead of 12.
        w[CHAIN_INDEX] = 0;
        w[CHAIN_RELOAD] = 4;
        // Ends both spark groups for the rest of the explosion.
        w[BODY_FLAGS] &= static_cast<std::uint16_t>(~3u);
        w[SOUND_RELOAD] = w[SOUND_COUNT] = 8;
        return;
    case 3:
        if (!chain_step(w, false, CHAIN_RECORDS)) return;
        w[STEP] = 4;
        reg_set_w(reg_d0, PALETTE_WHITE);
        call_kept(boss_flash_start);
        call_kept(sfx_explosion_ground_medium);
        return;
    case 4:
        // Holds the step until the white flash is over; the parts are hidden only after that, as
        // the final fade starts.
        call_kept(boss_flash_running);
        if (cond_flag != 0) return;
        g_slowdown_timer = 10;
        // Has to be written before the fade is started, since the script is read from this array.
        if (ivory_crown_active()) stage1_boss_final_flash[7] = 3;
        fade_start(stage1_boss_final_flash.data());
        for (const std::uint16_t part : {PART_BODY, PART_CORE, PART_TURRETS}) part_hide(part);
        w[STEP] = 5;
        if (ivory_crown_active()) w[TIMER] = 8;
        return;
    default:
#if !EMBER_EDITION
        // In builds that have this branch, the Ivory Crown waits out the timer of 8 and shows its
        // own burst in place of the blasts below. Both ways lead to step 6 with the same timer of
        // 128.
        if (ivory_crown_active()) {
            if (!countdown(w[TIMER], 0)) return;
            call_kept(sfx_explosion_boss);
            ivory_crown_boss_burst(entity(BODY).y, entity(BODY).x);
            w[TIMER] = 128;
            w[STEP] = 6;
            return;
        }
#endif
        call_kept(sfx_explosion_boss);
        explosions_spawn(stage1_boss_final_blasts, body);
        // Four times a signed byte gives multiples of 4 around the whole circle: 100 makes 400 +
        // 64 = 464, which wraps to 208. The three bursts use different offsets from the body and
        // different base directions.
        large_burst(coord_pair_sub(body, 0x07FFF600u), static_cast<std::uint8_t>(4 * random_byte() + 0x40));
        large_burst(coord_pair_sub(body, 0x800u), static_cast<std::uint8_t>(4 * random_byte() - 0x50));
        large_burst(coord_pair_sub(body, 0x0C000000u), static_cast<std::uint8_t>(4 * random_byte() - 0x80));
        w[TIMER] = 128;
        w[STEP] = 6;
        return;
    }
}

// ---- Part draws ----

// A sprite from registers: position pair, code, size word, palette.
void sprite_regs(CoordPair at, std::uint32_t code, std::uint16_t size, std::uint16_t palette) {
    reg_d1 = at;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = palette;
}

template <bool Left>
void draw_side() {
    const Side& s = side_of(Left);
    const std::uint8_t orbit = orbit_direction(s);
    // While the side lives, its zoom follows the orbit direction, one table entry per 8 units.
    // Once it is destroyed the values are left alone, so that the wreck animation can shrink them.
    if (!destroyed(s.side)) {
        const ZoomPair& z = stage1_boss_rotor_offsets[orbit / 8];
        word(s.rotor, ZOOM_LONG) = z.long_axis;
        word(s.rotor, ZOOM_SHORT) = z.short_axis;
    }
    const auto& sprites = Left ? stage1_boss_left_side_sprites : stage1_boss_right_side_sprites;
    const ArcadeLong code = sprites[(word(s.side, SIDE_FRAME) / 4) % sprites.size()];
    const auto draw = [&](Routine routine) {
        sprite_regs(coord_pair_sub(pair_of(s.side), 0x13FF0C00u), arcade_long_get(code), 0x1460, palette_of(s.side));
        reg_d6 = coord_pair_make(word(s.rotor, ZOOM_LONG), word(s.rotor, ZOOM_SHORT));
        call_kept(routine);
    };
    // 192 is the left side's resting direction and is kept in layer 3. By the table, 192 / 32 = 6
    // would put it in layer 4.
    if (orbit == 192) return draw(sprite_draw_layer3_zoom_keep);
    draw(routine_at(stage1_boss_rotor_draw_routines, orbit / 32u));
    if (Left) draw(sprite_draw_layer3_zoom_keep);
}

void draw_body() {
    sprite_regs(coord_pair_sub(pair_of(BODY), 0x19FF0C00u), 0x195E, 0x1A60, palette_of(BODY));
    call_kept(sprite_draw_layer3_keep);
}

void draw_gatling() {
    // The gun position is signed: 0 picks row 7, and -7 or less picks row 0. The clamp holds
    // values beyond the table on its outer rows.
    const int row = std::clamp(static_cast<std::int16_t>(word(GATLING, GUN)) + 7, 0, static_cast<int>(GATLING_ROWS) - 1);
    const std::size_t column = (word(GATLING, BARREL) / 4) % GATLING_FRAMES;
    sprite_regs(coord_pair_sub(pair_of(GATLING), 0x09FF0800u), arcade_long_get(stage1_boss_gatling_sprites[row][column]),
                0x0A40, palette_of(GATLING));
    call_kept(sprite_draw_layer3_keep);
}

void draw_core() {
    // Uses a fixed palette number, so the core does not flash when the body is hit.
    sprite_regs(coord_pair_sub(pair_of(BODY), 0x11FF0400u), arcade_long_get(stage1_boss_core_sprite), 0x0420, PALETTE_SIDE);
    call_kept(sprite_draw_layer3_keep);
}

void draw_turrets() {
    const CoordPair body = pair_of(BODY), base = coord_pair_sub(body, 0x03FF0300u);
    const CoordPair at[4] = {coord_pair_add(body, 0x05C10100u), coord_pair_add(base, 0x09BFFC40u),
                             coord_pair_add(base, 0x0F400600u), coord_pair_add(base, 0x0F3FF9C0u)};
    const std::uint16_t frames[2] = {word(TURRETS, TURRET_FRAMES), word(TURRETS, TURRET_FRAMES + 1)};
    for (std::size_t i = 0; i < 4; ++i) {
        // Two words hold four frames, high byte first: turrets 0 and 1 come from the first word, 2
        // and 3 from the second.
        const auto frame = static_cast<std::uint8_t>(i % 2 == 0 ? frames[i / 2] >> 8 : frames[i / 2]);
        // Only bits 1 to 5 count, giving a picture number of 0 to 31: 0x47 leaves 6, which is
        // picture 3.
        sprite_regs(at[i], arcade_long_get(stage1_boss_turret_sprites[(frame & 0x3E) / 2]), 0x0418, PALETTE_TURRETS);
        call_kept(sprite_draw_layer3_keep);
    }
}

void draw_entrance_part() {
    const std::uint16_t index = word(COUNTERS, ENTRANCE_INDEX);
    // Each record lasts 16 index steps, so index 40 reads record 2; beyond the table the last
    // record stays.
    const std::size_t record = std::min<std::size_t>(index / 16, ENTRANCE_RECORDS - 1) * ENTRANCE_RECORD_WORDS;
    const std::uint16_t* r = &stage1_entrance_data[record];
    const CoordPair at =
        coord_pair_add(coord_pair_sub(pair_of(BODY), index < 177 ? 0x09FFFE80u : 0x07FFFF80u), coord_pair_make(r[2], r[3]));
    sprite_regs(at, static_cast<std::uint32_t>(r[0]) << 16 | r[1], r[4], PALETTE_BODY);
    call_kept(sprite_draw_layer5_keep);
}

// Two routines per animation, start then frame, in the order of the ANIM_ numbers: 21 pairs make
// the 42 entries. The rotor cycles and the gatling spin need no setup, so they use the frame
// routine for both.
constexpr std::array<Routine, 42> anim_routines{
    hover_start<false>,          hover<false>,
    hover_start<true>,           hover<true>,
    rotor_turn<false, 0, 12>,    rotor_turn<false, 0, 12>,
    rotor_turn<true, 0, 12>,     rotor_turn<true, 0, 12>,
    wreck_start<false>,          wreck<false>,
    wreck_start<true>,           wreck<true>,
    body_explode_start,          body_explode,
    gatling_spin,                gatling_spin,
    open_start<false, 2>,        open<false, 2>,
    open_start<true, 2>,         open<true, 2>,
    rotor_turn<false, 104, 116>, rotor_turn<false, 104, 116>,
    rotor_turn<true, 104, 116>,  rotor_turn<true, 104, 116>,
    close_start<false, -2>,      close<false, -2>,
    close_start<true, -2>,       close<true, -2>,
    spin_start,                  spin,
    gatling_recenter_start,      gatling_recenter,
    open_start<false, -2>,       open<false, -2>,
    open_start<true, -2>,        open<true, -2>,
    close_start<false, 2>,       close<false, 2>,
    close_start<true, 2>,        close<true, 2>,
    gatling_fast_spin_start,     gatling_fast_spin};

// One routine per part, in the order of the PART_ numbers, so a new part has to go in at the
// matching place.
constexpr std::array<Routine, 7> draw_routines{draw_side<false>, draw_side<true>, draw_body,         draw_gatling,
                                               draw_core,        draw_turrets,    draw_entrance_part};

}  // namespace

}  // namespace stage1_boss

const BossRoutineTables stage1_boss_anim_routines{stage1_boss::anim_routines};

const std::array<Routine, 8> stage1_boss_blast_sounds{
    sfx_explosion_air_small, sfx_explosion_air_medium, sfx_explosion_air_small,   sfx_explosion_air_medium,
    sfx_explosion_ground_small, sfx_explosion_air_small, sfx_explosion_ground_medium, sfx_explosion_ground_small};
// Indexed by orbit direction / 32, so a turning side changes layers: 0 to 63 is layer 4, 64 to 95
// layer 3, 96 to 191 layer 2 and 192 to 255 layer 4 again. The right side's resting 64 falls in
// layer 3.
const std::array<Routine, 8> stage1_boss_rotor_draw_routines{
    sprite_draw_layer4_zoom_keep, sprite_draw_layer4_zoom_keep, sprite_draw_layer3_zoom_keep,
    sprite_draw_layer2_zoom_keep, sprite_draw_layer2_zoom_keep, sprite_draw_layer2_zoom_keep,
    sprite_draw_layer4_zoom_keep, sprite_draw_layer4_zoom_keep};
const BossRoutineTables stage1_boss_draw_routines{stage1_boss::draw_routines};
