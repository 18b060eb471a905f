/*
 * Runs two kinds of two-box flyer through one shared frame routine, plus an invisible spawner that
 * requests the second kind. A start routine loads entity and slot words. Each later frame then
 * checks the bounds, moves, turns toward the target, resolves hits, fires and draws, in that
 * order. Damage from both boxes is charged to one 32-bit total in the slot, so the boxes' own hit
 * points are refilled after each hit. Helpers pass arguments through the global registers, so
 * values needed after a call are read again from the entity or slot.
 */
#include "game/enemies/small_flyers.hpp"

#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/stage3_kinds_local.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

using namespace stage3_kinds;

namespace {


// Slot bytes and words.
constexpr std::size_t ON_SCREEN = 23, FLASH = 24, NORMAL = 25, TURN_PERIOD = 26, TURN_COUNT = 27;
constexpr std::size_t TURNS_LEFT = 28, A_FIRE_COUNT = 31, B_FIRE_PERIOD = 32, B_FIRE_COUNT = 33;
// HIT_TOTAL is a 32-bit value over the words at +36 and +38, so the start words 0, 0x100 give
// flyer a 256 points and 0, 0x50 give flyer b 80.
constexpr std::size_t HIT_TOTAL = 36, PHASE = 40;
constexpr std::size_t STATE_WORDS = 10;

constexpr std::uint8_t HIT_BITS = 0x5C;
constexpr std::int16_t FULL = 0x7FFF;
constexpr std::int16_t A_FIRES_ABOVE = 0x27FF, B_LAST_SHOT_ABOVE = 0x31FF;
constexpr std::uint16_t STAGE_5 = 4;

// Templates D_00258240 (a) and D_002583A0 (b): E0 the small box (no per-hit score, air target),
// E1 the large one; the hit points only measure one frame's damage.
constexpr std::uint16_t flyer_a_entities[2 * 14] = {
    0xA201, 0, 0, 0, 0, 0, 0x0500, 0x0400, 0x0400, 0x0400, 0x7FFF, arcade_byte_pair(0x20, 0x10), 0, 0,
    0xA200, 0, 0, 0, 0, 0, 0x0C00, 0x1000, 0x0780, 0x0780, 0x7FFF, arcade_byte_pair(0x20, 0x30), 0, 0};
constexpr std::uint16_t flyer_b_entities[2 * 14] = {
    0xA201, 0, 0, 0, 0, 0, 0x0500, 0x0400, 0x0400, 0x0400, 0x7FFF, arcade_byte_pair(0x20, 0x30), 0, 0,
    0xA200, 0, 0, 0, 0, 0, 0x0C00, 0x1000, 0x0780, 0x0780, 0x7FFF, arcade_byte_pair(0x20, 0x30), 0, 0};
// Start words D_00258220 (a) and D_00258380 (b).
constexpr std::uint16_t flyer_a_state[STATE_WORDS] = {0, arcade_byte_pair(0x12, 0x0D), arcade_byte_pair(2, 2), 96, arcade_byte_pair(0, 12),
                                                      0, 0,                 0,           0x100, 0};
// The words are stored from slot +22. Bytes 4, 4 are the turn period and count, 96 the frames of
// turning, and 0x40, 8 the fire period and count.
constexpr std::uint16_t flyer_b_state[STATE_WORDS] = {0, arcade_byte_pair(0x12, 0x0D), arcade_byte_pair(4, 4), 96, 0,
                                                      arcade_byte_pair(0x40, 8), 0,    0,           0x50, 0};
// Template D_002583E0: live, not hittable, never drawn.
constexpr std::uint16_t flyer_spawner_entity[14] = {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The flyer sprites (D_00258280): two per entry k (the propeller phase).
constexpr std::uint32_t flyer_code(unsigned k, unsigned phase) { return 0x1787u + 2 * k + phase / 4; }

constexpr std::uint16_t FLYER_A_FIRST_SIGNAL_LINE = 17, FLYER_A_LAST_SIGNAL_LINE = 53;
constexpr std::int16_t SPAWNER_LAST_LINE = 155;
constexpr std::uint8_t SMALL_FLYER_B = 63;

EnemyEntity& box(std::size_t n) { return (&entity())[n]; }
std::uint8_t direction() { return arcade_byte_read(reg_a6, ENTITY_DIRECTION); }

// The direction is cut to a byte, so a fan may step past either end: 4 - 8 becomes 252. All four
// registers are loaded again for each shot because the bullet routine may change them.
void fire(Routine entry, std::uint32_t d0, unsigned direction, std::uint32_t offset) {
    reg_d0 = d0;
    reg_d1 = static_cast<std::uint8_t>(direction);
    reg_d2 = pair_of(entity());
    reg_d3 = offset;
    call_routine(entry);
}

// Scores the kill, hands the flyer's place, speed and direction to the explosion, and removes the
// flyer last because every earlier step still reads its entity. The direction is multiplied by 4
// to turn 64 steps a circle into 256.
void destroyed(std::uint8_t hits, bool b) {
    reg_d0 = 0x19;
    reg_d1 = hits;
    score_add();
    reg_set_w(reg_d0, 0x82);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = entity().y;
    x.x = entity().x;
    x.draw_code = 16;
    x.debris = 0;
    x.debris_variant = 0;
    arcade_byte_write(&x, 27, arcade_byte_read(reg_a6, ENTITY_SPEED));
    arcade_byte_write(&x, 26, static_cast<std::uint8_t>(direction() * 4));
    sfx_explosion_ground_small();
    // Flyer b answers its destruction with a last shot only while it is far enough along the long
    // axis. With ivory_crown_active the shot is aimed, and it is dropped when no direction to the
    // player is found.
    if (b && entity().y > B_LAST_SHOT_ABOVE) {
        if (ivory_crown_active()) {
            direction256_to_target_player();
            if (cond_flag == 0) fire(bullet_fire256_fixed, 0x0001000C, reg_b(reg_d1), 0);
        } else {
            fire(bullet_fire_2way, 0x0001000C, direction(), 0);
        }
    }
    enemy_remove();
}

// The hit step of both boxes; true when the flyer was destroyed.
bool take_hits(bool b) {
    // The bits of both boxes are merged, so a frame that hits both still scores once.
    const std::uint8_t hits = (entity_flag_byte(&box(0)) | entity_flag_byte(&box(1))) & HIT_BITS;
    if (hits == 0) {
        colour_byte_set(entity(), slot_byte(NORMAL));
        return false;
    }
    for (const std::size_t n : {0u, 1u})
        entity_flag_byte_set(&box(n), entity_flag_byte(&box(n)) & static_cast<std::uint8_t>(~HIT_BITS));
    reg_d1 = hits;
    score_add_no_chain();
    // Built from the normal colour and not from the current one, so consecutive hit frames keep
    // the flash: 0x0D ^ 0x12 = 0x1F on each of them.
    colour_byte_set(entity(), slot_byte(NORMAL) ^ slot_byte(FLASH));
    // The boxes overlap, so the larger loss counts and not the sum: losses of 10 and 30 take 30
    // from the total. A total of exactly 0 survives; the flyer dies below it.
    const int damage = std::max(FULL - box(0).hp, FULL - box(1).hp);
    const auto total = static_cast<std::int32_t>(arcade_long_read(reg_a5, HIT_TOTAL)) - damage;
    arcade_long_write(reg_a5, HIT_TOTAL, static_cast<std::uint32_t>(total));
    box(0).hp = FULL;
    box(1).hp = FULL;
    if (total >= 0) return false;
    destroyed(hits, b);
    return true;
}

void fire_a() {
    // The count is reloaded before the position test, so a fan that comes due too far down is
    // skipped, not postponed.
    if (!countdown(A_FIRE_COUNT, 58 - g_rank_3_16)) return;
    if (entity().y <= A_FIRES_ABOVE) return;
    // The byte cast drops the direction's top two bits, which matches the & 63 used for the muzzle
    // table.
    const auto d = static_cast<std::uint8_t>(direction() * 4);
    const std::uint32_t muzzle = pair_of(g_direction64_offsets_432[direction() & 63]);
    // g_stage counts from 0. Both branches spread the outer shots by 8 of 256 steps to each side;
    // this one adds a second pair at 4.
    if (g_stage == STAGE_5) {
        for (const int step : {0, 8, -8}) fire(bullet_fire256, 0x0006000C, d + step, muzzle);
        for (const int step : {4, -4}) fire(bullet_fire256, 0x0004000D, d + step, muzzle);
    } else {
        fire(bullet_fire256_3way, 0x0002000C, d, muzzle);
        for (const int step : {8, -8}) fire(bullet_fire256_fixed, 0x0002000C, d + step, muzzle);
    }
}

void fire_b() {
    // As in fire_a, a fan that falls outside the shot limits is lost and the next one waits for
    // the whole period.
    if (!countdown(B_FIRE_COUNT, slot_byte(B_FIRE_PERIOD))) return;
    entity_in_shot_limits_y();
    if (cond_flag != 0) return;
    const std::uint8_t d = direction();
    if (g_stage == STAGE_5) {
        fire(bullet_fire_2way, 0xFFFC000C, d, 0);
        fire(bullet_fire_fast, 0xFFFC000C, d + 2, 0);
        fire(bullet_fire_2way, 0xFFFC000C, d - 2, 0);
    } else {
        fire(bullet_fire_3way, 0x0001000C, d, 0);
    }
}

// A flyer may start outside the bounds: ON_SCREEN is set at its first frame inside, and only after
// that does leaving remove it.
void flyer_frame(bool b) {
    entity_check_bounds();
    if (cond_flag == 0) {
        slot_byte_set(ON_SCREEN, 1);
    } else if (slot_byte(ON_SCREEN) != 0) {
        enemy_remove();
        return;
    }
    entity_velocity();
    // TURNS_LEFT counts frames, not turns. Flyer a's period of 2 gives a turn every third frame,
    // so its 96 frames hold 32 turns. Both counts stand still while the enemies are stopped.
    if (g_enemies_stopped == 0 && slot_word(TURNS_LEFT) != 0) {
        slot_word_set(TURNS_LEFT, slot_word(TURNS_LEFT) - 1);
        if (countdown(TURN_COUNT, slot_byte(TURN_PERIOD))) entity_turn_to_target_player();
    }
    // Only the first box is moved, so the second must be set on it before the next hit test.
    box(1).y = box(0).y;
    box(1).x = box(0).x;
    if (take_hits(b)) return;
    b ? fire_b() : fire_a();
    small_flyer_draw();
}

}  // namespace

// The count is passed minus one: 1 reserves the two entities that the templates fill.
void small_flyer_a_first() { enemy_set_entity_count(1); }

void small_flyer_a_start() {
    init_from(flyer_a_entities, flyer_a_state, STATE_WORDS);
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    // Tested once, at the start, and with both lines included; a flyer already under way is not
    // affected. It follows the path check so that an ended enemy is not removed a second time.
    if (g_scroll_line >= FLYER_A_FIRST_SIGNAL_LINE && g_scroll_line <= FLYER_A_LAST_SIGNAL_LINE && g_enemy_signal_d != 0)
        enemy_remove();
}

void small_flyer_a() { flyer_frame(false); }

void small_flyer_b_first() { enemy_set_entity_count(1); }

void small_flyer_b_start() {
    init_from(flyer_b_entities, flyer_b_state, STATE_WORDS);
    // This stage uses no path: the flyer starts at a fixed long-axis position with its own
    // colours, whose flash is again 0x0F ^ 0x10 = 0x1F.
    if (g_stage == STAGE_5) {
        slot_byte_set(FLASH, 0x10);
        slot_byte_set(NORMAL, 0x0F);
        entity().y = 0x7400;
    } else {
        enemy_path_start();
        if (enemy_move_end_requested != 0) return;
    }
    rng_next_word();
    // The random word moves the flyer around 0x1C00, with 16-bit wrap. Position, direction and
    // speed are written after the path start so that these values hold. Direction 32 is half of
    // the 64-step circle.
    entity().x = static_cast<std::int16_t>(reg_w(reg_d0) + 0x1C00);
    arcade_byte_write(reg_a6, ENTITY_DIRECTION, 32);
    arcade_byte_write(reg_a6, ENTITY_SPEED, 40);
}

void small_flyer_b() { flyer_frame(true); }

void small_flyer_draw() {
    // The phase switches between 0 and 4 on odd frames, so each propeller picture stays for two
    // frames.
    if ((g_game_frame & 1) != 0) slot_word_set(PHASE, (slot_word(PHASE) + 4) & 7);
    // Rounds 64 directions to 32 sprite pairs: direction 32 gives entry 16, code 0x17A7, and
    // direction 63 wraps to entry 0.
    reg_d2 = flyer_code(((direction() + 1u) >> 1) & 31, slot_word(PHASE));
    // One 32-bit subtraction that moves both halves by about 0x600. The low half borrows from the
    // high one when x is below 0x600: 0x20001C00 becomes 0x1A011600.
    reg_d1 = pair_of(entity()) - 0x05FF0600u;
    reg_d3 = 0x0628;
    reg_d4 = colour_byte(entity());
    sprite_draw_layer5();
    reg_a0 = reg_a6;
}

void flyer_spawner_first() { enemy_set_entity_count(0); }

void flyer_spawner_start() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(flyer_spawner_entity));
    enemy_init_entities();
    // Period 6 and count 0: the first request comes at once and the others every seventh frame.
    slot_byte_set(24, 6);
    slot_byte_set(25, 0);
}

void flyer_spawner() {
    if (static_cast<std::int16_t>(g_scroll_line) > SPAWNER_LAST_LINE) {
        enemy_remove();
        return;
    }
    // The pause is tested before the countdown, so the count is frozen and the stream resumes
    // where it stopped.
    if (g_enemies_stopped != 0 || g_enemy_signal_0 != 0) return;
    if (!countdown(25, slot_byte(24))) return;
    reg_set_w(reg_d0, SMALL_FLYER_B);
    spawn_request_add();
}
