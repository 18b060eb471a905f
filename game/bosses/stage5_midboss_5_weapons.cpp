// The kinds the stage-5 carrier releases: small and large missiles, their blasts, drones and spin
// drones. Each is one entity; each starts at its request's first two state words.
#include "game/bosses/stage5_midboss_5.hpp"

#include "game/bosses/stage5_midboss_5_local.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"

using namespace stage5_midboss5_local;

namespace {

// HARMFUL is PRESENT with bit 0 added. HIT_BITS covers the four flag bits that drone_hits tests
// and clears.
constexpr std::uint16_t PRESENT = 0x8000, HARMFUL = 0x8001, HIT_BITS = 0x5C00;
// A drone hit in successive frames alternates between palettes 19 and 31, since 19 ^ 12 is 31.
constexpr std::uint8_t DRONE_PALETTE = 19, DRONE_FLASH_MASK = 0x0C;
constexpr std::uint16_t POP_EXPLOSION = 4, DRONE_EXPLOSION = 20;

// Templates in the 14-word form (flag word, then bytes 6 to 31); the motion word holds the
// direction in its low byte and the speed in its high byte.
constexpr std::array<std::uint16_t, 14> one(std::uint16_t flags, std::uint16_t up, std::uint16_t down,
                                            std::uint16_t side, std::uint16_t hp, std::uint16_t motion,
                                            std::uint16_t palette) {
    // Word n from 1 on lands at byte 4 + 2n, so the palette, word 12, fills bytes 28 and 29, where
    // drone_hits writes its flash.
    return {flags, 0, 0, 0, 0, 0, up, down, side, side, hp, motion, palette, 0};
}
constexpr auto stage5_midboss5_small_missile_table = one(HARMFUL, 0x600, 0x600, 0x180, 0, arcade_byte_pair(32, 10), 18);
constexpr auto stage5_midboss5_small_blast_start_table = one(HARMFUL, 0x400, 0x400, 0x280, 0, arcade_byte_pair(0, 16), 20);
constexpr auto stage5_midboss5_large_missile_table = one(HARMFUL, 0x800, 0x800, 0x200, 0, arcade_byte_pair(32, 8), 18);
// Starts without bit 0, unlike the small blast; blast() sets HARMFUL when the rise ends.
constexpr auto stage5_midboss5_large_blast_start_table = one(PRESENT, 0x400, 0x400, 0x400, 0, arcade_byte_pair(0, 24), 20);
constexpr auto stage5_midboss5_drone_start_table = one(0xA001, 0x200, 0x200, 0x200, 0x200, arcade_byte_pair(0, 32), DRONE_PALETTE);
constexpr auto stage5_midboss5_spin_drone_start_table = one(0xA001, 0x200, 0x200, 0x200, 0x200, arcade_byte_pair(0, 12), DRONE_PALETTE);

// Slot byte offsets past the request's three words.
constexpr std::size_t LIFE = 28;                                                          // missiles
// These offsets overlap those of the other kinds, so each start routine must set up its own
// fields. PHASE and ON_FIELD form one word, as do ANIM_RELOAD and ANIM_COUNT, and blast_start
// writes each pair with one word write.
constexpr std::size_t PHASE = 28, ON_FIELD = 29, ANIMATION = 30, ANIM_RELOAD = 32, ANIM_COUNT = 33;  // blasts
// DRONE_TIMER and TARGET_DIRECTION are the two bytes of one word.
constexpr std::size_t ANIMATED = 28, DRONE_ANIMATION = 30, DRONE_LIFE = 32, FLAPS = 34, NO_TARGET = 36, SHOTS = 38,
                      DRONE_TIMER = 40, TARGET_DIRECTION = 41;                            // drones
constexpr std::size_t SPIN_ANIMATION = 28, FIRE_DIRECTION = 30, VELOCITY = 32, VOLLEY_RELOAD = 36, VOLLEY_COUNT = 37,
                      VOLLEYS = 38;                                                       // spin drones
// Modes are bits because several run together: LAUNCH overlaps OPENING and then FLAPPING, and
// BOUNCED is a marker beside them. AIM, FIRE, TURN and PAUSE are each set alone.
constexpr std::uint8_t LAUNCH = 0x08, OPENING = 0x01, FLAPPING = 0x02, AIM = 0x04, FIRE = 0x10, TURN = 0x20,
                       PAUSE = 0x40, BOUNCED = 0x80;

// These four accessors work on the slot at reg_a5, while body() and the direction and speed
// helpers work on the entity at reg_a6.
std::uint16_t sw(std::size_t o) { return arcade_word_read(reg_a5, o); }
void sw_set(std::size_t o, std::uint16_t v) { arcade_word_write(reg_a5, o, v); }
std::uint8_t sb(std::size_t o) { return arcade_byte_read(reg_a5, o); }
void sb_set(std::size_t o, std::uint8_t v) { arcade_byte_write(reg_a5, o, v); }

// The entity from its template at the request's position.
void start_from(const std::array<std::uint16_t, 14>& table) {
    // enemy_init_entities takes the template through reg_a0. The template has no position words,
    // so the position comes from the request afterwards.
    reg_a0 = as_bytes(table.data());
    enemy_init_entities();
    body().y = static_cast<std::int16_t>(sw(S5MB5_REQUEST_LONG));
    body().x = static_cast<std::int16_t>(sw(S5MB5_REQUEST_SHORT));
}

// Packs the long velocity in the high half and the short one in the low half, the layout of
// pair(). The call overwrites reg_d0 to reg_d3, so callers must not keep values there.
std::uint32_t velocity(std::uint8_t direction, std::uint16_t speed) {
    reg_set_w(reg_d0, speed);
    reg_set_w(reg_d1, static_cast<std::uint16_t>(direction & 63));
    velocity_from_direction();
    return pair(static_cast<std::int16_t>(reg_w(reg_d2)), static_cast<std::int16_t>(reg_w(reg_d3)));
}
// Each half moves by its own velocity half (no carry between them).
void move_by(std::uint32_t v) {
    body().y = static_cast<std::int16_t>(body().y + static_cast<std::int16_t>(v >> 16));
    body().x = static_cast<std::int16_t>(body().x + static_cast<std::int16_t>(v));
}

void stage5_midboss5_missile_explode() {
    explosion_here(POP_EXPLOSION);
    enemy_remove();
}

void drone_explode() {
    // The explosion is placed at the entity in reg_a6, so it must be made before the entity is
    // removed.
    explosion_here(DRONE_EXPLOSION);
    sfx_explosion_ground_medium();
    enemy_remove();
}

// Per-hit score and flash; true when the hits have used up the drone.
bool drone_hits() {
    const std::uint16_t bits = body().flags & HIT_BITS;
    if (bits == 0) {
        // A frame without a hit puts the normal palette back, which ends the flash.
        arcade_byte_write(reg_a6, 28, DRONE_PALETTE);
        return false;
    }
    body().flags = static_cast<std::uint16_t>(body().flags & ~HIT_BITS);
    // The score call gets the hit bits moved down a byte: 0x1000 becomes 0x10. The flags were
    // cleared just before, so one hit is not counted again in the next frame.
    reg_d1 = bits >> 8;
    score_add_no_chain();
    arcade_byte_write(reg_a6, 28, static_cast<std::uint8_t>(arcade_byte_read(reg_a6, 28) ^ DRONE_FLASH_MASK));
    // hp is only read here. A drone left with exactly 0 survives, and the test is made only in a
    // frame with a hit.
    return body().hp < 0;
}

void fire_fast(std::uint8_t direction, int speed) {
    // The speed goes in the high half and type 7 in the low half; speed -4 gives 0xFFFC0007.
    reg_d0 = type_speed(7, speed);
    reg_d1 = direction;
    reg_d2 = position_of(body());
    reg_d3 = 0;
    reg_d4 = 0;
    bullet_fire_fast();
}

// Only directions from 13 to 51 fire; the others are skipped, not turned into the arc.
void bullet_fire_fast_in_arc(std::uint8_t direction, int speed) {
    const auto signed_direction = static_cast<std::int8_t>(direction);
    if (signed_direction >= 13 && signed_direction <= 51) fire_fast(direction, speed);
}

// The blasts: rise while slowing to a stop, then fall faster and faster until off the field.
template <bool Large>
void blast() {
    if (g_no_enemy_bullets != 0) {
        enemy_remove();
        return;
    }
    // Only the small blast depends on this signal; a large one carries on when it drops to 0.
    if (!Large && g_enemy_signal_4 == 0) {
        stage5_midboss5_missile_explode();
        return;
    }
    entity_check_bounds();
    // A blast that starts outside the bounds is kept until it has been inside once; after that,
    // leaving them removes it.
    if (cond_flag == 0) {
        sb_set(ON_FIELD, 1);
    } else if (sb(ON_FIELD) != 0) {
        enemy_remove();
        return;
    }
    // The move uses the speed from before this frame's change, so a small blast rises at 16, 15
    // and so on down to 1, and a large one starts from 24.
    move_by(velocity(direction_byte(), speed_byte()));
    if (sb(PHASE) == 0) {
        const auto speed = static_cast<std::uint8_t>(speed_byte() - 1);
        speed_set(speed);
        if (speed == 0) {
            sb_set(PHASE, 1);
            // 32 is half of the 64 directions, so the fall reverses the rise, starting from speed
            // 0.
            direction_set(32);
            // The large blast is harmless while it rises.
            if (Large) body().flags = HARMFUL;
        }
    } else if (!Large) {
        speed_set(static_cast<std::uint8_t>(speed_byte() + (g_loop == 0 ? 1 : 2)));
    } else if (g_loop == 0) {
        if (speed_byte() < 28) speed_set(static_cast<std::uint8_t>(speed_byte() + 1));
    } else if (speed_byte() < 60) {
        speed_set(static_cast<std::uint8_t>(speed_byte() + 4));
    }
    if (due(reg_a5, ANIM_COUNT, ANIM_RELOAD)) {
        auto offset = static_cast<std::uint16_t>(sw(ANIMATION) + 4);
        // Offsets count 4 per picture. After the opening pictures the large blast repeats offsets
        // 40 to 52, codes 0x1EDB to 0x1EDE, and the small one repeats 20 to 40, codes 0x1EE4 to
        // 0x1EE9.
        if (offset > (Large ? 55 : 43)) offset = Large ? 40 : 20;
        sw_set(ANIMATION, offset);
    }
    // draw() loads only reg_d1 to reg_d4, so the zoom routines' extra register is set here first.
    reg_d6 = 0xF800F800u;
    const auto code = static_cast<std::uint16_t>((Large ? 0x1ED1 : 0x1EDF) + sw(ANIMATION) / 4);
    // One 32-bit subtraction, so a borrow from the short half takes 1 from the long half: a small
    // blast at 0x2000, 0x300 gets the long value 0x1A00, not 0x1A01.
    const std::uint32_t where = position_of(body()) - (Large ? pair(0x9FF, 0x600) : pair(0x5FF, 0x400));
    draw(where, code, Large ? 0xA30 : 0x620, body().colour,
         g_frame_mod4 != 0 ? sprite_draw_with_bullets_zoom : sprite_draw_layer5_zoom);
}

void blast_start(const std::array<std::uint16_t, 14>& table) {
    start_from(table);
    // The word write also clears ON_FIELD.
    sw_set(PHASE, 0);
    sw_set(ANIMATION, 0);
    // Reload and count both start at 1, so the picture changes in the second frame and every
    // second frame after it.
    sw_set(ANIM_RELOAD, arcade_byte_pair(1, 1));
}

// ---- The drone's modes ----

std::uint8_t mode() { return sb(S5DRONE_MODE); }
// Replaces the whole byte. A caller that wants to keep LAUNCH or BOUNCED must merge it with mode()
// first.
void mode_set(std::uint8_t v) { sb_set(S5DRONE_MODE, v); }

void drone_launch() {
    // Each wall test reads the bounced bit afresh: the first wall met turns the drone and the
    // others are passed over, so a drone in a corner turns once per launch (a second half turn in
    // the same frame would undo the first and send it on off the field).
    const bool walls[3] = {body().x < 0, body().x > 0x3800, body().y <= 0x31FF};
    for (const bool wall : walls) {
        if ((mode() & BOUNCED) != 0 || !wall) continue;
        direction_set(static_cast<std::uint8_t>((direction_byte() + 32) & 63));
        mode_set(static_cast<std::uint8_t>(mode() | BOUNCED));
    }
    const auto speed = static_cast<std::uint8_t>(speed_byte() - 1);
    speed_set(speed);
    // The test is for equality, so a launch must start above 8. From 32 it lasts 24 frames, from
    // 39 it lasts 31.
    if (speed != 8) return;
    // AIM alone also drops OPENING, FLAPPING and BOUNCED, so any wing animation stops here and the
    // next launch may bounce again.
    mode_set(AIM);
    sb_set(ANIMATED, 0);
}

void drone_opening() {
    sb_set(ANIMATED, 1);
    if ((g_game_frame & 1) != 0) return;
    const auto offset = static_cast<std::uint16_t>(sw(DRONE_ANIMATION) + 4);
    // A row holds three codes, so offsets 0, 4 and 8 are valid; 12 ends the opening.
    if (offset <= 11) {
        sw_set(DRONE_ANIMATION, offset);
        return;
    }
    sw_set(DRONE_ANIMATION, 0);
    // LAUNCH and BOUNCED are kept. The drone's update tests FLAPPING after OPENING, so the first
    // flap comes in this same frame.
    mode_set(static_cast<std::uint8_t>((mode() & ~OPENING) | FLAPPING));
    sw_set(FLAPS, 8);
}

void drone_flapping() {
    sb_set(ANIMATED, 1);
    const std::uint16_t flaps = sw(FLAPS);
    if (flaps == 0) {
        sw_set(DRONE_ANIMATION, 0);
        mode_set(static_cast<std::uint8_t>(mode() & ~FLAPPING));
        sb_set(ANIMATED, 0);
        return;
    }
    if ((g_game_frame & 1) != 0) return;
    sw_set(FLAPS, static_cast<std::uint16_t>(flaps - 1));
    const std::uint16_t offset = sw(DRONE_ANIMATION);
    // Flapping swaps between offsets 4 and 8, the second and third codes; offset 0 is left to the
    // opening. Eight flaps on even frames take about 16 frames.
    sw_set(DRONE_ANIMATION, static_cast<std::uint16_t>(offset == 8 ? 4 : offset + 4));
}

void drone_aim() {
    const std::uint8_t before = direction_byte();
    entity_turn_to_target_player();
    const bool nobody = cond_flag != 0;
    // Keeps turning, one call a frame, until a call leaves the direction unchanged, which means
    // the drone faces its target. With no target it goes on at once.
    if (!nobody && direction_byte() != before) return;
    sb_set(NO_TARGET, nobody ? 1 : 0);
    mode_set(FIRE);
    sw_set(SHOTS, 4);
    sb_set(DRONE_TIMER, 15);
}

// true while the timer byte was still running this frame.
bool drone_waiting() {
    const std::uint8_t t = sb(DRONE_TIMER);
    if (t == 0) return false;
    sb_set(DRONE_TIMER, static_cast<std::uint8_t>(t - 1));
    return true;
}

void drone_fire() {
    if (drone_waiting()) return;
    const std::uint16_t shots = sw(SHOTS);
    if (shots == 0) {
        rng_next();
        // The random byte is added to the present direction and wrapped to 0 to 63. drone_turn
        // compares for equality with a masked direction, so an unmasked target might never be
        // reached.
        sb_set(TARGET_DIRECTION, static_cast<std::uint8_t>((reg_b(reg_d0) + direction_byte()) & 63));
        mode_set(TURN);
        sb_set(DRONE_TIMER, 15);
        return;
    }
    // With no target the four shots are counted off one a frame and nothing is fired.
    if (sb(NO_TARGET) != 0) {
        sw_set(SHOTS, static_cast<std::uint16_t>(shots - 1));
        return;
    }
    // A pair is fired only when the game frame is a multiple of 8, so the four pairs are 8 frames
    // apart.
    if ((g_game_frame & 7) != 0) return;
    const std::uint8_t d = direction_byte();
    fire_fast(static_cast<std::uint8_t>((d + 1) & 63), 8);
    fire_fast(static_cast<std::uint8_t>((d - 1) & 63), 8);
    // A recoil of one frame at speed 48, nearly opposite to the aim: direction 10 moves the drone
    // along 41. The drone's own direction and speed stay as they were.
    move_by(velocity(static_cast<std::uint8_t>((d - 1 + 32) & 63), 48));
    sw_set(SHOTS, static_cast<std::uint16_t>(shots - 1));
}

void drone_turn() {
    if (drone_waiting()) return;
    reg_set_w(reg_d0, direction_byte());
    reg_set_w(reg_d1, sb(TARGET_DIRECTION));
    // Takes the present direction in reg_d0 and the wanted one in reg_d1, and leaves the new
    // direction in reg_d0.
    direction_turn_toward();
    const auto d = static_cast<std::uint8_t>(reg_w(reg_d0) & 63);
    direction_set(d);
    if (d != sb(TARGET_DIRECTION)) return;
    mode_set(PAUSE);
    sb_set(DRONE_TIMER, 15);
}

void drone_pause() {
    // Decremented before the test, so the timer must not be 0 on entry: it would wrap to 255.
    // drone_turn sets it to 15 just before entering this mode.
    const auto t = static_cast<std::uint8_t>(sb(DRONE_TIMER) - 1);
    sb_set(DRONE_TIMER, t);
    if (t != 0) return;
    // LAUNCH was already tested in this frame, so the new launch begins in the next one, at a
    // speed from 32 to 39.
    mode_set(LAUNCH | OPENING);
    rng_next_unsigned();
    speed_set(static_cast<std::uint8_t>(32 + (reg_b(reg_d0) & 7)));
}

void drone_draw() {
    const std::uint8_t d = direction_byte();
    std::uint16_t code = stage5_midboss5_drone_draw_flying_table[(d >> 1) & 7];
    std::uint16_t palette = body().colour;
    if (sb(ANIMATED) != 0) {
        // One row serves two directions. Direction 40 picks row 20, which uses the codes of row 12
        // with 0x40 added to the palette word; at offset 8 the code is 0x1ECB.
        const Stage5DroneRow& row = stage5_midboss5_drone_draw_animated_table[(d >> 1) & 31];
        code = row.codes[(sw(DRONE_ANIMATION) / 4) % row.codes.size()];
        palette = static_cast<std::uint16_t>(palette + row.add);
    }
    draw(position_of(body()) - pair(0x5FF, 0x400), code, 0x620, palette, sprite_draw_layer5);
}

}  // namespace

void stage5_midboss5_small_missile_first() { enemy_set_entity_count(0); }

void stage5_midboss5_small_missile_start() {
    start_from(stage5_midboss5_small_missile_table);
    sw_set(LIFE, 40);
}

void stage5_midboss5_small_missile() {
    // Removed here, the missile leaves no blasts behind.
    if (g_no_enemy_bullets != 0) {
        enemy_remove();
        return;
    }
    move_by(velocity(direction_byte(), speed_byte()));
    const auto life = static_cast<std::uint16_t>(sw(LIFE) - 1);
    sw_set(LIFE, life);
    // The 40th update releases the blasts instead of drawing the missile.
    if (life != 0) {
        draw(position_of(body()) - pair(0x5FF, 0x100), 0x1E94, 0x608, body().colour, sprite_draw_layer3);
        return;
    }
    // The second blast 0xA00 along and the side offset across, as one 32-bit sum.
    const auto side = static_cast<std::int16_t>(sw(S5MB5_REQUEST_WORD));
    // Both requests read the missile's position, so they come before its removal.
    request(STAGE5_SMALL_BLAST_KIND, position_of(body()), 0);
    request(STAGE5_SMALL_BLAST_KIND, coord_pair_add(position_of(body()), coord_pair_offset(0xA00, side)), 0);
    enemy_remove();
}

void stage5_midboss5_small_blast_first() { enemy_set_entity_count(0); }
void stage5_midboss5_small_blast_start() { blast_start(stage5_midboss5_small_blast_start_table); }
void stage5_midboss5_small_blast() { blast<false>(); }

void stage5_midboss5_large_missile_first() { enemy_set_entity_count(0); }

void stage5_midboss5_large_missile_start() {
    start_from(stage5_midboss5_large_missile_table);
    sw_set(LIFE, 48);
}

void stage5_midboss5_large_missile() {
    if (g_no_enemy_bullets != 0) {
        enemy_remove();
        return;
    }
    // Tested before the life count, so a missile that loses the signal explodes without releasing
    // its blast.
    if (g_enemy_signal_4 == 0) {
        stage5_midboss5_missile_explode();
        return;
    }
    move_by(velocity(direction_byte(), speed_byte()));
    const auto life = static_cast<std::uint16_t>(sw(LIFE) - 1);
    sw_set(LIFE, life);
    if (life != 0) {
        draw(position_of(body()) - pair(0x9FF, 0x200), 0x1E93, 0xA10, body().colour, sprite_draw_layer3);
        return;
    }
    request(STAGE5_LARGE_BLAST_KIND, position_of(body()), 0);
    enemy_remove();
}

void stage5_midboss5_large_blast_first() { enemy_set_entity_count(0); }
void stage5_midboss5_large_blast_start() { blast_start(stage5_midboss5_large_blast_start_table); }
void stage5_midboss5_large_blast() { blast<true>(); }

void stage5_midboss5_drone_first() { enemy_set_entity_count(0); }

void stage5_midboss5_drone_start() {
    start_from(stage5_midboss5_drone_start_table);
    direction_set(static_cast<std::uint8_t>(sw(S5MB5_REQUEST_WORD) & 63));
    sb_set(ANIMATED, 0);
    mode_set(LAUNCH | OPENING);
    sw_set(DRONE_ANIMATION, 0);
    // The drone explodes in its 480th update if nothing destroys it sooner.
    sw_set(DRONE_LIFE, 480);
    sw_set(FLAPS, 0);
    sw_set(NO_TARGET, 0);
    sw_set(SHOTS, 0);
    // Clears TARGET_DIRECTION as well, the other byte of this word.
    sw_set(DRONE_TIMER, 0);
}

void stage5_midboss5_drone() {
    entity_velocity();
    const auto life = static_cast<std::uint16_t>(sw(DRONE_LIFE) - 1);
    sw_set(DRONE_LIFE, life);
    // The order matters: when life or the signal has run out, drone_hits is not called and that
    // frame's hits give no score.
    if (life == 0 || g_enemy_signal_3 == 0 || drone_hits()) {
        drone_explode();
        return;
    }
    // Each test reads the mode again, so a change to a later mode in this list takes effect in the
    // same frame: a launch that ends can aim at once.
    if ((mode() & LAUNCH) != 0) drone_launch();
    if ((mode() & OPENING) != 0) drone_opening();
    if ((mode() & FLAPPING) != 0) drone_flapping();
    if ((mode() & AIM) != 0) drone_aim();
    if ((mode() & FIRE) != 0) drone_fire();
    if ((mode() & TURN) != 0) drone_turn();
    if ((mode() & PAUSE) != 0) drone_pause();
    drone_draw();
}

void stage5_midboss5_spin_drone_first() { enemy_set_entity_count(0); }

void stage5_midboss5_spin_drone_start() {
    start_from(stage5_midboss5_spin_drone_start_table);
    direction_set(static_cast<std::uint8_t>(sw(S5MB5_REQUEST_WORD) & 63));
    // The velocity is worked out once and kept in the slot; the update then changes it directly
    // and no longer uses direction or speed.
    arcade_long_write(reg_a5, VELOCITY, velocity(direction_byte(), speed_byte()));
    direction_to_target_player();
    // With no target the aim starts at 32.
    sb_set(FIRE_DIRECTION, cond_flag != 0 ? 32 : static_cast<std::uint8_t>(reg_w(reg_d1) & 63));
    sw_set(SPIN_ANIMATION, 0);
    // Reload 3 and count 16: the first volley comes in the 17th update, then one every 4 updates,
    // eight in all.
    sw_set(VOLLEY_RELOAD, arcade_byte_pair(3, 16));
    sw_set(VOLLEYS, 8);
}

void stage5_midboss5_spin_drone() {
    if (body().y < -0x3FF) {
        enemy_remove();
        return;
    }
    // One 32-bit sum: a carry out of the short half moves the long half.
    const std::uint32_t v = arcade_long_read(reg_a5, VELOCITY);
    position_set(body(), position_of(body()) + v);
    // Takes 2 from the long half after the move, so the drone is pulled down harder each frame,
    // whatever its launch direction.
    arcade_long_write(reg_a5, VELOCITY, v - 0x20000u);
    if (g_enemy_signal_3 == 0 || drone_hits()) {
        drone_explode();
        return;
    }
    if ((g_game_frame & 3) == 0) sw_set(SPIN_ANIMATION, static_cast<std::uint16_t>((sw(SPIN_ANIMATION) + 4) & 31));
    // The volley count is tested first, so the countdown stops once all volleys are spent.
    if (sw(VOLLEYS) != 0 && due(reg_a5, VOLLEY_COUNT, VOLLEY_RELOAD)) {
        const auto f = static_cast<std::uint8_t>((sb(FIRE_DIRECTION) + 3) & 63);
        sb_set(FIRE_DIRECTION, f);
        // Three directions about a third of a turn apart, moving on by 3 each volley. With f = 35
        // they are 35, 56 and 13; 56 lies outside the arc, so two bullets are fired.
        for (const int turn : {0, 21, 42}) bullet_fire_fast_in_arc(static_cast<std::uint8_t>((f + turn) & 63), -4);
        sw_set(VOLLEYS, static_cast<std::uint16_t>(sw(VOLLEYS) - 1));
    }
    draw(position_of(body()) - pair(0x5FF, 0x400), static_cast<std::uint16_t>(0x1E95 + sw(SPIN_ANIMATION) / 4), 0x620,
         body().colour, sprite_draw_layer5);
}
