// The bullet movement types: the first-frame routine of each type (linked from
// bullet_move_routines) and the per-frame cases (bullet_case_routines). reg_a6 = the bullet.
#include "game/play/bullets_local.hpp"

#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/frame_services.hpp"
#include "platform/host/arcade_address.hpp"

#if EMBER_EDITION
#include "game/bosses/boss_state.hpp"
#endif

namespace {

std::uint8_t* bullet() { return reg_a6; }

// The case is a long that indexes bullet_case_routines; 14, 15 and numbers past the table end the
// walk, so a first frame must store one of the others.
void case_set(std::uint8_t* b, std::uint32_t c) { bl_set(b, BF_CASE, c); }
// Clears just this one bit: the same word holds the type that type_of reads and the blink bit.
void first_frame_done(std::uint8_t* b) {
    bw_set(b, BF_FLAGS, static_cast<std::uint16_t>(bw(b, BF_FLAGS) & ~BULLET_FIRST_FRAME));
}
void look_set(std::uint8_t* b, std::int16_t dy, std::int16_t dx, std::uint32_t code, std::uint16_t size) {
    bw_set(b, BF_SPRITE_DY, static_cast<std::uint16_t>(dy));
    bw_set(b, BF_SPRITE_DX, static_cast<std::uint16_t>(dx));
    bl_set(b, BF_CODE, code);
    bw_set(b, BF_SIZE, size);
}
std::uint32_t code_of(const std::uint8_t* b) { return bl(b, BF_CODE); }
// Code + 1, from one past `last` back to `first`.
void code_cycle(std::uint8_t* b, std::uint32_t first, std::uint32_t last) {
    // The wrap tests for equality with last + 1, so a code below `first` is a lead-in that counts
    // up into the range: with 0x287 to 0x296, a start at 0x283 runs through 0x284, 0x285 and so on
    // to 0x296, then falls back to 0x287. A code already past last + 1 would not be caught.
    const std::uint32_t code = code_of(b) + 1;
    bl_set(b, BF_CODE, code == last + 1 ? first : code);
}
// Toggles the blink bit; true on the frames on which it comes on.
bool blink_step(std::uint8_t* b) {
    // The bit lives in the bullet itself, so its result is true on alternate calls and callers use
    // it to run an animation at half rate, independent of the global frame parity.
    const auto flags = static_cast<std::uint16_t>(bw(b, BF_FLAGS) ^ BULLET_BLINK);
    bw_set(b, BF_FLAGS, flags);
    return (flags & BULLET_BLINK) != 0;
}
// The saves must come before the zeros. release() reads the same two words, +48 and +50, to set
// the bullet moving again.
void velocity_save_and_stop(std::uint8_t* b) {
    bw_set(b, BF_P48, bw(b, BF_VY));
    bw_set(b, BF_P50, bw(b, BF_VX));
    bw_set(b, BF_VY, 0);
    bw_set(b, BF_VX, 0);
}
// Uses reg_d0 to reg_d3 for input and result, so a caller must hold nothing in them. A new
// direction or speed has to be in the record before the call.
void velocity_from_own_direction(std::uint8_t* b) {
    reg_d1 = bb(b, BF_DIRECTION);
    reg_d0 = bb(b, BF_SPEED);
    bullet_velocity_from_dir256();
    bw_set(b, BF_VY, reg_w(reg_d2));
    bw_set(b, BF_VX, reg_w(reg_d3));
}
std::uint16_t type_of(const std::uint8_t* b) { return bw(b, BF_FLAGS) & BULLET_TYPE_MASK; }

// Byte counters: a countdown that reloads at 0; true on the reload.
bool counter_step(std::uint8_t* b, std::size_t counter, std::size_t reload) {
    // The test comes before the decrement, so a reload of n gives true once in n + 1 calls: with
    // 4, one true call and then four false ones. A reload of 0 gives true on each call.
    if (bb(b, counter) != 0) {
        bb_set(b, counter, static_cast<std::uint8_t>(bb(b, counter) - 1));
        return false;
    }
    bb_set(b, counter, bb(b, reload));
    return true;
}

// The three-code cycle of types 7 and 26 from the start code their direction picks.
void cycle_by_direction(std::uint8_t* b, const ArcadeLong* starts) {
    // Adding 4 rounds to the nearest 1/32 turn and the mask drops the carry: direction 0x1D gives
    // 0x20 and entry 4, while 0xFC gives 0x100, masked to entry 0. The table holds byte offsets,
    // hence the division by 4 below.
    const std::uint16_t offset = D_0024EEB0[((bb(b, BF_DIRECTION) + 4) & 0xF8) / 8];
    const std::uint32_t start = arcade_long_get(starts[offset / 4]);
    bl_set(b, BF_CODE, start);
    // The end is one past the last code; case_delayed_cycle steps back by the length when it gets
    // there. These two longs cover the bytes of BF_LOOK_LIST and BF_LOOK_INDEX, so a bullet can't
    // use a look list and this cycle together.
    bl_set(b, BF_CYCLE_END, start + 3);
    bl_set(b, BF_CYCLE_LENGTH, 3);
    bb_set(b, BF_DELAY, 1);
    bb_set(b, BF_DELAY_RELOAD, 1);
}

// Types 23 and 24: every (byte +44) + 1 frames vy -= +46, for +54 steps (negative: endless).
void velocity_steps_23(std::uint8_t* b) {
    const auto steps = static_cast<std::int16_t>(bw(b, BF_P54));
    // With no steps left the counter is not touched either, because the test for 0 comes first.
    // Byte +45 counts down and byte +44 is its reload.
    if (steps == 0 || !counter_step(b, BF_P44 + 1, BF_P44)) return;
    bw_set(b, BF_VY, static_cast<std::uint16_t>(bw(b, BF_VY) - bw(b, BF_P46)));
    if (steps > 0) bw_set(b, BF_P54, static_cast<std::uint16_t>(steps - 1));
}

// Types 19, 22 and 24 leave their parent: the saved velocity comes back.
void release(std::uint8_t* b) {
    // Bit 3 of byte +53 marks the bullet as free; the other bits of the byte are kept. From the
    // next frame attached() takes its first branch and no longer reads the parent link.
    bb_set(b, BF_P52 + 1, static_cast<std::uint8_t>(bb(b, BF_P52 + 1) | 8));
    bw_set(b, BF_VY, bw(b, BF_P48));
    bw_set(b, BF_VX, bw(b, BF_P50));
}
bool released(const std::uint8_t* b) { return (bb(b, BF_P52 + 1) & 8) != 0; }

// Until release the bullet has no velocity of its own and is placed at its parent plus an offset
// on each frame. Its code counts up on alternate frames, and reaching release_code sets it free;
// that code lies inside first to last, so the free animation carries on from it.
void attached(std::uint32_t release_code, std::uint32_t first, std::uint32_t last) {
    std::uint8_t* b = bullet();
    if (released(b)) {
        if (blink_step(b)) code_cycle(b, first, last);
        return;
    }
    const std::uint32_t link = bl(b, BF_P44);
    // Without a parent the bullet is freed at once, from where it stands, whatever its code has
    // reached.
    if (link == 0) return release(b);
    const auto* parent = static_cast<const std::uint8_t*>(pc_arcade_address_decode(link));
    const std::uint16_t parent_flags = arcade_word_read(parent, 0);
    // The bullet is removed with its parent: bit 15 clear or bit 7 set in the parent's first word
    // ends it before its position is read.
    if ((parent_flags & 0x8000u) == 0 || (parent_flags & 0x0080u) != 0) return bullet_slot_reset();
    // Words +2 and +4 of the parent are its y and x, in the same order as the bullet's offsets at
    // +40 and +42.
    const CoordPair at = coord_pair_add(coord_pair_make(arcade_word_read(parent, 2), arcade_word_read(parent, 4)),
                                        coord_pair_make(bw(b, BF_P40), bw(b, BF_P42)));
    bw_set(b, BF_Y, coord_pair_y(at));
    bw_set(b, BF_X, coord_pair_x(at));
    if (!blink_step(b)) return;
    bl_set(b, BF_CODE, code_of(b) + 1);
    if (code_of(b) == release_code) release(b);
}

// Types 25, 29 and 34 while bounces are left; then the two-range animation of every bounce type.
enum class Edge { none, left, right, top, bottom };
void bounce(std::uint16_t type) {
    std::uint8_t* b = bullet();
    // Word +44 is the number of bounces left. Edges are tested on each frame while it is not 0,
    // even while the animation below still waits for its delay.
    if (bw(b, BF_P44) != 0) {
        const std::uint16_t x = bw(b, BF_X), y = bw(b, BF_Y);
        Edge edge = Edge::none;
        // The first match wins, so in a corner a side edge goes before top or bottom and one
        // bounce is spent, not two. Type 25 has no bottom edge.
        if (x <= 0x01FF) edge = Edge::left;
        else if (x > 0x3600) edge = Edge::right;
        else if (y > 0x6E00) edge = Edge::top;
        else if (type != 25 && y <= 0x05FF) edge = Edge::bottom;
        if (edge != Edge::none) {
            const bool side = edge == Edge::left || edge == Edge::right;
            std::uint8_t direction = bb(b, BF_DIRECTION);
            if (type == 25) {
                // Type 25 mirrors its direction in 8-bit arithmetic: at a side 0x10 becomes 0xF0,
                // and at the top 0x70 becomes 0x10.
                direction = static_cast<std::uint8_t>(side ? -direction : 0x80 - direction);
            } else if (type == 29) {
                // Type 29 ignores the direction it came with and leaves at a right angle to the
                // edge.
                direction = edge == Edge::left ? 0x40 : edge == Edge::right ? 0xC0 : edge == Edge::top ? 0x80 : 0;
            } else {
                // Type 34 turns back the way it came: 0x30 becomes 0xB0.
                direction = static_cast<std::uint8_t>(direction + 0x80);
            }
            bb_set(b, BF_DIRECTION, direction);
            bw_set(b, BF_ATTRIBUTE, static_cast<std::uint16_t>(bw(b, BF_ATTRIBUTE) ^ (side ? 0x4000 : 0x2000)));
            // Must follow the store of the new direction, which the helper reads back from the
            // record.
            velocity_from_own_direction(b);
            if (type == 29) {
                // Halves the signed components, so negative ones keep their sign. BF_SPEED keeps
                // its full value, so anything that computes the velocity from it again loses the
                // halving.
                bw_set(b, BF_VY, static_cast<std::uint16_t>(static_cast<std::int16_t>(bw(b, BF_VY)) >> 1));
                bw_set(b, BF_VX, static_cast<std::uint16_t>(static_cast<std::int16_t>(bw(b, BF_VX)) >> 1));
            }
            // 20 is the distance between the two ranges below: 0x287 + 20 is 0x29B and 0x296 + 20
            // is 0x2AA. This fits the single bounce that hidden_bouncing grants: the count drops
            // to 0 here, and the second range takes over at the same phase.
            bl_set(b, BF_CODE, code_of(b) + 20);
            bw_set(b, BF_P44, static_cast<std::uint16_t>(bw(b, BF_P44) - 1));
        }
    }
    // The delay is not reloaded, so it holds the animation back once; after that the code changes
    // on each frame.
    if (bb(b, BF_DELAY) != 0) {
        bb_set(b, BF_DELAY, static_cast<std::uint8_t>(bb(b, BF_DELAY) - 1));
        return;
    }
    if (bw(b, BF_P44) != 0) code_cycle(b, 0x287, 0x296);
    else code_cycle(b, 0x29B, 0x2AA);
}

// Types 27 and 32: drift by +40/+42, turn by byte +46 every (byte +44) + 1 frames, speed up by
// byte +56 every (byte +54) + 1 frames, and a new velocity after either.
void steer(std::uint8_t* b, bool speed_limited) {
    // The drift goes straight into the position and is not part of vy and vx, so a later velocity
    // change leaves it as it is.
    bw_set(b, BF_Y, static_cast<std::uint16_t>(bw(b, BF_Y) + bw(b, BF_P40)));
    bw_set(b, BF_X, static_cast<std::uint16_t>(bw(b, BF_X) + bw(b, BF_P42)));
    bool changed = false;
    if (counter_step(b, BF_P44 + 1, BF_P44)) {
        bb_set(b, BF_DIRECTION, static_cast<std::uint8_t>(bb(b, BF_DIRECTION) + bb(b, BF_P46)));
        changed = true;
    }
    if (counter_step(b, BF_P54 + 1, BF_P54)) {
        // The sum wraps at 8 bits, so adding 0xFF slows the bullet by 1.
        auto speed = static_cast<std::uint8_t>(bb(b, BF_SPEED) + bb(b, BF_P56));
#if EMBER_EDITION
        // The cap is applied on a speed step, after the addition; a limit lowered in between does
        // not slow the bullet until its next step.
        if (speed_limited && g_ember_boss_form == 2 && g_twin_boss_bullet_speed_limit < speed) {
            speed = g_twin_boss_bullet_speed_limit;
        }
#else
        static_cast<void>(speed_limited);
#endif
        bb_set(b, BF_SPEED, speed);
        changed = true;
    }
    if (changed) velocity_from_own_direction(b);
}

// Types 28 and ember-mode's 36: at the end of the countdown in byte +41, one bullet of type
// +46 at speed +44, toward the target player while g_enemy_signal_2 is set, else 0x50 short of
// the bullet's own direction. ember-mode's type 28 spawns its child directly, past the twin
// form's thinning gate; type 36 fires it through bullet_fire256_direct, which gates it.
void fire_child(std::uint8_t* b, bool gated) {
    // A count of 0 means no shot is due. The count is not reloaded, so a bullet fires its child at
    // most once: from 20, on the twentieth call.
    if (bb(b, BF_P40 + 1) == 0) return;
    bb_set(b, BF_P40 + 1, static_cast<std::uint8_t>(bb(b, BF_P40 + 1) - 1));
    if (bb(b, BF_P40 + 1) != 0) return;
    bullet_target_player_get();
    // The countdown is already spent here, so a shot without a target is dropped and not tried
    // again.
    if (cond_flag != 0) return;
    direction256_to_entity();
    // Replaces the aimed direction in the low byte of reg_d1, wrapping at 8 bits: 0x10 becomes
    // 0xC0.
    if (g_enemy_signal_2 == 0) reg_set_b(reg_d1, static_cast<std::uint8_t>(bb(b, BF_DIRECTION) - 0x50));
    // Speed goes in the high word and type in the low word: speed 0x20 and type 23 make
    // 0x00200017.
    reg_d0 = (static_cast<std::uint32_t>(bw(b, BF_P44)) << 16) | bw(b, BF_P46);
    reg_d2 = coord_pair_make(bw(b, BF_Y), bw(b, BF_X));
    reg_d3 = 0;
    reg_d4 = 0;
    // Set again in case the calls above changed the register.
    reg_a6 = b;
    if (edition::ember && !gated) {
        bullet_spawn256();
    } else {
        bullet_fire256_direct();
    }
}

// Per-frame cases.
void case_00() { code_cycle(bullet(), 0x140, 0x145); }
// Type 1 cycles the six codes that follow type 0's.
void case_01() { code_cycle(bullet(), 0x146, 0x14B); }
void case_look_list() {
    std::uint8_t* b = bullet();
    // Uses the global frame parity, so bullets on this case change their look on the same frames.
    if (g_frame_mod2 == 0) return;
    const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(bl(b, BF_LOOK_LIST)));
    const std::uint16_t index = bw(b, BF_LOOK_INDEX);
    bl_set(b, BF_CODE, arcade_long_read(list, index));
    // Walks the four pairs backwards: 8, 4, 0, then (0 - 4) & 12 = 12. The first frame has already
    // shown pair 12 and left the index at 8.
    bw_set(b, BF_LOOK_INDEX, static_cast<std::uint16_t>((index - 4) & 12));
}
// `First` must match the code that hidden_cycle_3_to_6 stores for the type; the four codes then
// change on alternate frames.
template <std::uint32_t First>
void case_blink4() {
    if (blink_step(bullet())) code_cycle(bullet(), First, First + 3);
}
void case_delayed_cycle() {
    std::uint8_t* b = bullet();
    if (!counter_step(b, BF_DELAY, BF_DELAY_RELOAD)) return;
    const std::uint32_t code = code_of(b) + 1;
    // With a start of 0x100 the end is 0x103 and the length 3, so 0x102 is followed by 0x100.
    bl_set(b, BF_CODE, code == bl(b, BF_CYCLE_END) ? code - bl(b, BF_CYCLE_LENGTH) : code);
}
template <std::uint32_t First, std::uint32_t Last>
void case_cycle() {
    code_cycle(bullet(), First, Last);
}
// The first frame leaves code 0x20E, below this range, so the bullet first runs through 0x20F to
// 0x217 and then repeats 0x214 to 0x217.
void case_13() { code_cycle(bullet(), 0x214, 0x217); }
// Cases 16 to 18 set this on each frame, which replaces the small look that
// bullet_look_set_small_by_dir gave them.
void look_16(std::uint8_t* b) { look_set(b, -1024, -512, 0x1A6, 0x0410); }
void case_16() { look_16(bullet()); }
void case_17() {
    std::uint8_t* b = bullet();
    look_16(b);
    // The first frame sets reloads of 1 and 4 with both counters at 0: the direction turns by byte
    // +53 every 2 frames and the speed rises by 1 every 5, both starting on the first frame of
    // this case. The velocity words are not rewritten here.
    if (counter_step(b, BF_P42 + 1, BF_P42)) {
        bb_set(b, BF_DIRECTION, static_cast<std::uint8_t>(bb(b, BF_DIRECTION) + bb(b, BF_P52 + 1)));
    }
    if (counter_step(b, BF_P44 + 1, BF_P44)) bb_set(b, BF_SPEED, static_cast<std::uint8_t>(bb(b, BF_SPEED) + 1));
}
// The fused bullet: when its fuse runs out it leaves a blast (enemy kind 53) where it is.
void case_18() {
    std::uint8_t* b = bullet();
    look_16(b);
    // The fuse ends on going below 0, so a value of 3 lasts three frames and blasts on the fourth,
    // and 0 blasts at once.
    const auto fuse = static_cast<std::int16_t>(bw(b, BF_P52) - 1);
    bw_set(b, BF_P52, static_cast<std::uint16_t>(fuse));
    if (fuse >= 0) return;
    reg_d0 = 53;
    bullets_call_spawn_request_add();
    // The request is taken from reg_a0 as the call leaves it; its words at 22 and 24 take the
    // bullet's y and x.
    arcade_word_write(reg_a0, 22, bw(b, BF_Y));
    arcade_word_write(reg_a0, 24, bw(b, BF_X));
    // bullet_slot_reset works on the bullet in reg_a6, so the register has to point back at this
    // one after the spawn request.
    reg_a6 = b;
    bullet_slot_reset();
}
// The code starts at 0x283, so five steps on alternate frames bring it to 0x288 and the release.
// Type 22 does the same from 0x297 to 0x29C.
void case_19() { attached(0x288, 0x287, 0x296); }
void case_20() {
    if (g_frame_mod2 != 0) code_cycle(bullet(), 0x1AE, 0x1B3);
}
void case_22() { attached(0x29C, 0x29B, 0x2AA); }
void case_23() {
    code_cycle(bullet(), 0x220, 0x223);
    velocity_steps_23(bullet());
}
void case_24() {
    std::uint8_t* b = bullet();
    // No parent is consulted: the first frame of this case gives the saved velocity back. The
    // steps to vy start a frame later, since a release after them would overwrite their result.
    if (!released(b)) return release(b);
    if (blink_step(b)) code_cycle(b, 0x29B, 0x2AA);
    velocity_steps_23(b);
}
void case_25() { bounce(25); }
void case_27() {
    std::uint8_t* b = bullet();
    // Acts on the entry most recently put in queue A, so nothing else may be queued between this
    // bullet's sprite and this call.
    bullet_sprite_to_second_queue();
    std::uint32_t end = 0x1A2;
#if !EMBER_EDITION
    const std::uint16_t type = type_of(b);
    // Each type from this one on has its own four codes, matching the base in bullet_move_type_27:
    // for a type value of 37, the end is 0x1AA and the codes are 0x1A6 to 0x1A9.
    if (type >= BULLET_IVORY_FIRST_TYPE) end = 0x1A2 + 4u * (type - 35u);
#endif
    const std::uint32_t code = code_of(b) + 1;
    bl_set(b, BF_CODE, code == end ? end - 4 : code);
    // Word +48 is the steering time left, 32 frames from the first frame. At 0 the drift, turns
    // and speed steps all stop and the last velocity stays.
    if (bw(b, BF_P48) == 0) return;
    bw_set(b, BF_P48, static_cast<std::uint16_t>(bw(b, BF_P48) - 1));
    steer(b, true);
}
void case_28() {
    std::uint8_t* b = bullet();
    // Runs before the delay test, so the shot's countdown goes on while the animation waits.
    fire_child(b, false);
    if (bb(b, BF_DELAY) != 0) {
        bb_set(b, BF_DELAY, static_cast<std::uint8_t>(bb(b, BF_DELAY) - 1));
        return;
    }
    code_cycle(b, 0x287, 0x296);
}
void case_29() { bounce(29); }
void case_30() {
    std::uint8_t* b = bullet();
    code_cycle(b, 0x220, 0x223);
    // Word +52 counts the remaining velocity steps: 0 stops them, and a negative count is never
    // reduced, so it goes on without end.
    const auto steps = static_cast<std::int16_t>(bw(b, BF_P52));
    if (steps == 0 || !counter_step(b, BF_P44 + 1, BF_P44)) return;
    bw_set(b, BF_VY, static_cast<std::uint16_t>(bw(b, BF_VY) + bw(b, BF_P48)));
    bw_set(b, BF_VX, static_cast<std::uint16_t>(bw(b, BF_VX) + bw(b, BF_P50)));
    if (steps > 0) bw_set(b, BF_P52, static_cast<std::uint16_t>(steps - 1));
}
void case_32() {
    std::uint8_t* b = bullet();
    code_cycle(b, 0x1E6, 0x1E9);
    steer(b, false);
}
void case_33() {
    std::uint8_t* b = bullet();
    if (!counter_step(b, BF_P46 + 1, BF_P46)) return;
    const std::uint16_t index = bw(b, BF_P44);
    bl_set(b, BF_CODE, (static_cast<std::uint32_t>(D_0024EE90[index / 2]) << 16) | D_0024EE90[index / 2 + 1]);
    // The first frame starts the index at 20, so the six pairs 20, 16, 12, 8, 4, 0 are shown once;
    // after that it returns to 12 and the last four repeat.
    const auto next = static_cast<std::int16_t>(index - 4);
    bw_set(b, BF_P44, next < 0 ? 12 : static_cast<std::uint16_t>(next));
}
void case_34() { bounce(34); }
void case_35() {
    std::uint8_t* b = bullet();
    if (!blink_step(b)) return;
    code_cycle(b, 0x1A6, 0x1A9);
    // Decrements before the test, unlike counter_step, so a reload of 4 means 4 steps and not 5.
    // With steps on alternate frames, the speed rises by 1 every 8 frames.
    bb_set(b, BF_P40 + 1, static_cast<std::uint8_t>(bb(b, BF_P40 + 1) - 1));
    if (bb(b, BF_P40 + 1) != 0) return;
    bb_set(b, BF_P40 + 1, bb(b, BF_P40));
    bb_set(b, BF_SPEED, static_cast<std::uint8_t>(bb(b, BF_SPEED) + 1));
}
#if EMBER_EDITION
void case_36() {
    std::uint8_t* b = bullet();
    fire_child(b, true);
    if (bb(b, BF_DELAY) != 0) bb_set(b, BF_DELAY, static_cast<std::uint8_t>(bb(b, BF_DELAY) - 1));
}
#endif

// First frames that share a shape.
void oriented(std::int16_t dy, std::int16_t dx, std::uint32_t code, std::uint16_t size, std::uint32_t c) {
    std::uint8_t* b = bullet();
    // Must come first: it queues the sprite with the oriented look, and look_set then stores the
    // look of the later frames. In the other order its code would replace the cycle's start code.
    bullet_move_and_emit();
    look_set(b, dy, dx, code, size);
    first_frame_done(b);
    case_set(b, c);
}
void oriented_by_direction(std::uint32_t c) {
    std::uint8_t* b = bullet();
    bullet_move_and_emit();
    // Also clears the first-frame bit and picks the list by type, so no separate first_frame_done
    // is needed.
    bullet_look_set_small_by_dir();
    case_set(b, c);
}
void hidden_from_parent(std::uint32_t code, std::uint32_t c) {
    std::uint8_t* b = bullet();
    // No sprite is queued here, unlike in the oriented first frames. The code lies below the range
    // of the later case and serves as its lead-in.
    look_set(b, -1024, -512, code, 0x0410);
    velocity_save_and_stop(b);
    first_frame_done(b);
    case_set(b, c);
}
void hidden_bouncing(std::uint32_t c) {
    std::uint8_t* b = bullet();
    look_set(b, -1024, -512, 0x283, 0x0410);
    // One bounce; the code shift in bounce() relies on this count.
    bw_set(b, BF_P44, 1);
    first_frame_done(b);
    case_set(b, c);
}
template <std::uint32_t Type>
void hidden_cycle_3_to_6() {
    std::uint8_t* b = bullet();
    // Four codes per type: type 5 gets 0x1A6, the start of its case_blink4 entry in the case
    // table.
    bl_set(b, BF_CODE, 0x19E + 4 * (Type - 3));
    bw_set(b, BF_P48, bw(b, BF_VY));
    bw_set(b, BF_P50, bw(b, BF_VX));
    first_frame_done(b);
    case_set(b, Type);
}
void steering_bullet_stepped(std::uint32_t c) {
    std::uint8_t* b = bullet();
    bullet_move_and_emit();
    look_set(b, -1024, -512, 0x220, 0x0410);
    // Byte +54 turns the direction back, modulo 256, to find the pull's direction. An eighth of
    // the velocity that way becomes the step that case_30 adds; the shift is signed, so negative
    // components stay negative.
    reg_d1 = static_cast<std::uint8_t>(bb(b, BF_DIRECTION) - bb(b, BF_P54));
    reg_d0 = bb(b, BF_SPEED);
    bullet_velocity_from_dir256();
    bw_set(b, BF_P48, static_cast<std::uint16_t>(static_cast<std::int16_t>(reg_w(reg_d2)) >> 3));
    bw_set(b, BF_P50, static_cast<std::uint16_t>(static_cast<std::int16_t>(reg_w(reg_d3)) >> 3));
    first_frame_done(b);
    case_set(b, c);
}

}  // namespace

void bullet_move_and_emit() {
    std::uint8_t* b = bullet();
    // Rounds to one of 32 looks, wrapping at the top: directions 4 to 11 take entry 1, and 0xFC to
    // 0xFF take entry 0 together with 0 to 3.
    const std::size_t k = ((bb(b, BF_DIRECTION) + 4u) & 0xF8u) / 8;
    const std::uint16_t* e = &D_0024EF30[k * BULLET_ORIENTED_LOOK_WORDS];
    const auto half = [](std::uint16_t v) { return static_cast<std::uint16_t>(static_cast<std::int16_t>(v) >> 1); };
    const std::uint16_t dx = half(e[0]), dy = half(e[1]);
    // Position and sprite offset each take half of the table's shift: at direction 64 the 384 in x
    // is split into 192 and 192. The position keeps its half, while a look_set afterwards
    // overwrites the sprite offset.
    bw_set(b, BF_Y, static_cast<std::uint16_t>(bw(b, BF_Y) + dy));
    bw_set(b, BF_SPRITE_DY, static_cast<std::uint16_t>(bw(b, BF_SPRITE_DY) + dy));
    bw_set(b, BF_X, static_cast<std::uint16_t>(bw(b, BF_X) + dx));
    bw_set(b, BF_SPRITE_DX, static_cast<std::uint16_t>(bw(b, BF_SPRITE_DX) + dx));
    bl_set(b, BF_CODE, ((static_cast<std::uint32_t>(e[2]) << 16) | e[3]) + D_00299762);
    bw_set(b, BF_ATTRIBUTE, static_cast<std::uint16_t>(bw(b, BF_ATTRIBUTE) | e[4]));
    bullet_sprite_emit();
}

void bullet_look_set_small_by_dir() {
    std::uint8_t* b = bullet();
    first_frame_done(b);
    look_set(b, -512, -512, 0, 0x0210);
    // The table is addressed by byte offset in words, so the rounded direction is halved: 0x20
    // reads word 16. Its value is again a byte offset, into links of four bytes.
    const std::uint16_t offset = D_0024EC80[((bb(b, BF_DIRECTION) + 4u) & 0xF8u) / 2];
    const auto& lists = type_of(b) == 21 ? D_0024EDB0 : D_0024EBC0;
    const std::uint32_t link = arcade_long_get(lists[offset / 4]);
    bl_set(b, BF_LOOK_LIST, link);
    const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(link));
    // Shows the last pair now and leaves 8 as the next index, from which case_look_list goes on
    // downwards.
    bl_set(b, BF_CODE, arcade_long_read(list, 12));
    bw_set(b, BF_LOOK_INDEX, 8);
}

void bullet_move_type_00() { oriented(-512, -256, 0x140, 0x0208, 0); }
void bullet_move_type_01() { oriented(-512, -512, 0x146, 0x0210, 1); }
void bullet_move_type_02() { oriented_by_direction(2); }
void bullet_move_type_03() { hidden_cycle_3_to_6<3>(); }
void bullet_move_type_04() { hidden_cycle_3_to_6<4>(); }
void bullet_move_type_05() { hidden_cycle_3_to_6<5>(); }
void bullet_move_type_06() { hidden_cycle_3_to_6<6>(); }
void bullet_move_type_07() {
    oriented(-1024, -512, 0, 0x0410, 7);
    // Must follow oriented(), which stores code 0; this puts in the real start code.
    cycle_by_direction(bullet(), D_0024ED80);
}
void bullet_move_type_08() { oriented(-1024, -512, 0x1E6, 0x0410, 8); }
void bullet_move_type_09() { oriented(-512, -512, 0x1B9, 0x0210, 9); }
void bullet_move_type_10() { oriented(-512, -512, 0x1BF, 0x0210, 10); }
void bullet_move_type_11() { oriented(-1024, -512, 0x220, 0x0410, 11); }
void bullet_move_type_12() { oriented(-512, -512, 0x20E, 0x0210, 12); }
void bullet_move_type_13() { oriented(-512, -512, 0x20E, 0x0210, 13); }
void bullet_move_type_16() { oriented_by_direction(16); }
void bullet_move_type_17() {
    oriented_by_direction(17);
    std::uint8_t* b = bullet();
    bb_set(b, BF_P42 + 1, 0);
    bb_set(b, BF_P42, 1);
    bb_set(b, BF_P44 + 1, 0);
    bb_set(b, BF_P44, 4);
}
void bullet_move_type_18() { oriented_by_direction(18); }
void bullet_move_type_19() { hidden_from_parent(0x283, 19); }
void bullet_move_type_20() { oriented(-512, -512, 0x1AE, 0x0210, 20); }
void bullet_move_type_21() { oriented_by_direction(21); }
void bullet_move_type_22() { hidden_from_parent(0x297, 22); }
void bullet_move_type_23() { oriented(-1024, -512, 0x220, 0x0410, 23); }
void bullet_move_type_24() { hidden_from_parent(0x297, 24); }
void bullet_move_type_25() { hidden_bouncing(25); }
void bullet_move_type_26() {
    oriented(-512, -512, 0, 0x0210, 26);
    cycle_by_direction(bullet(), D_0024EE60);
}
void bullet_move_type_27() {
    std::uint8_t* b = bullet();
    first_frame_done(b);
    bb_set(b, BF_ATTRIBUTE, 0x1A);
    // Saves vx alone and then stops the bullet, so it moves by steer's drift until a turn or speed
    // step computes a new velocity.
    bw_set(b, BF_P50, bw(b, BF_VX));
    bw_set(b, BF_VY, 0);
    bw_set(b, BF_VX, 0);
    bw_set(b, BF_P48, 32);
    std::uint32_t base = 0x19D;
#if !EMBER_EDITION
    if (type_of(b) >= BULLET_IVORY_FIRST_TYPE) base = 273 + 4u * type_of(b);
#endif
    // Takes the starting code from the game clock: at frame 13, (13 >> 2) & 3 is 3, so the plain
    // base 0x19D gives 0x1A1, the last code before case_27 wraps.
    bl_set(b, BF_CODE, base + 1 + ((g_game_frame >> 2) & 3u));
    case_set(b, 27);
}
void bullet_move_type_28() {
    std::uint8_t* b = bullet();
    look_set(b, -1024, -512, 0x283, 0x0410);
    bb_set(b, BF_P40, 16);
    bb_set(b, BF_P40 + 1, 20);
    first_frame_done(b);
    case_set(b, 28);
}
void bullet_move_type_29() { hidden_bouncing(29); }
void bullet_move_type_30() { steering_bullet_stepped(30); }
void bullet_move_type_31() { steering_bullet_stepped(31); }
void bullet_move_type_32() { oriented(-1024, -512, 0x1E6, 0x0410, 32); }
void bullet_move_type_33() {
    std::uint8_t* b = bullet();
    bl_set(b, BF_CODE, 0x1B4);
    bw_set(b, BF_P44, 20);
    bb_set(b, BF_P46, 1);
    bb_set(b, BF_P46 + 1, 1);
    first_frame_done(b);
    case_set(b, 33);
}
void bullet_move_type_34() { hidden_bouncing(34); }
void bullet_move_type_35() {
    std::uint8_t* b = bullet();
    bl_set(b, BF_CODE, 0x1A6);
    // The bullet starts at rest with speed 0, and case_35 raises the speed from there.
    bb_set(b, BF_SPEED, 0);
    velocity_save_and_stop(b);
    bb_set(b, BF_P40, 4);
    bb_set(b, BF_P40 + 1, 4);
    first_frame_done(b);
    case_set(b, 35);
}
#if EMBER_EDITION
void bullet_type_24_setup() {
    std::uint8_t* b = bullet();
    bw_set(b, BF_P40, 0x1410);
    // 0x24 is 36, so the bullet goes on with case_36.
    case_set(b, 0x24);
    first_frame_done(b);
    look_set(b, -1024, -512, 0x0283, 0);
    bb_set(b, BF_ATTRIBUTE, 0x1A);
}
#endif

// The position is the case number, so the order must hold and slots 14 and 15 must stay filled, or
// the later cases would shift. Types 2 and 21, 7 and 26, and 30 and 31 share a routine and differ
// in what their first frames stored.
const std::array<Routine, BULLET_CASE_COUNT> bullet_case_routines{
    case_00, case_01, case_look_list, case_blink4<0x19E>, case_blink4<0x1A2>, case_blink4<0x1A6>,
    case_blink4<0x1AA>, case_delayed_cycle, case_cycle<0x1E6, 0x1E9>, case_cycle<0x1B9, 0x1BC>,
    case_cycle<0x1BF, 0x1C2>, case_cycle<0x220, 0x223>, case_cycle<0x20E, 0x211>, case_13,
    case_cycle<0x1BF, 0x1C2>, case_cycle<0x1BF, 0x1C2>, case_16, case_17, case_18, case_19, case_20,
    case_look_list, case_22, case_23, case_24, case_25, case_delayed_cycle, case_27, case_28, case_29,
    case_30, case_30, case_32, case_33, case_34, case_35,
#if EMBER_EDITION
    case_36,
#endif
};
