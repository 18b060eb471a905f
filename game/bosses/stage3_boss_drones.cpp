// The stage-3 boss's sub-objects: the drone (kind 153) that unfolds out of a side bar when the
// lids have opened, flies off firing aimed pairs and explodes when its two boxes' shared hit
// points run out or the boss is beaten; and the lid bullet (kind 154), which removes itself as it
// starts, so the lid six-gun's requests only pass through the spawn queue and an enemy slot.
#include <algorithm>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"

namespace {

// Slot fields by byte offset (state words from +22, the first named byte of a word its high byte
// at +1; the flight word comes from the request).
constexpr std::size_t ON_SCREEN = 23, FLIGHT_PHASE = 24, FLASH_MASK = 27, NORMAL_PALETTE = 26, FIRE_COUNTDOWN = 29,
                      ALTERNATE_RELOAD = 28, GROUP_RELOAD = 31, GROUP_COUNTDOWN = 30, FIRE_RELOAD = 33,
                      ACCEL_RELOAD = 35, ACCEL_COUNTDOWN = 34, MUZZLE_INDEX = 36, BAR_RELOAD = 39, BAR_COUNTDOWN = 38,
                      BAR_FRAME = 40, DRONE_RELOAD = 43, DRONE_COUNTDOWN = 42, DRONE_FRAME = 44, BULLET_SPEED = 46,
                      BULLET_TYPE = 48, FLIGHT_WORD = 52;
// The request's start position and attribute words.
constexpr std::size_t START_LONG = 22, START_SHORT = 24, ATTRIBUTE = 26;
// The hit timer: the high byte of the body's word 15.
constexpr std::size_t HIT_TIMER = 31;
// The clear mask 0xA3 is the bitwise complement of 0x5C, so clearing drops exactly the bits that
// hits() tests. Change one and the other must follow, and LASER_HIT has to stay one of the bits in
// the first mask.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3, LASER_HIT = 0x04;
constexpr std::uint8_t PALETTE_WARNING = 25;
constexpr std::uint16_t PHASE_BIT = 0x0040;

std::uint8_t* slot() { return reg_a5; }
// The entity is looked up through reg_a6 on every call, so code that calls out to other routines
// saves reg_a6 and puts it back before using body() again. A stale register would make the helpers
// below work on another entity.
EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
// The second box is the entity directly after the body in memory, so the two must stay adjacent.
EnemyEntity& second_box() { return reinterpret_cast<EnemyEntity*>(reg_a6)[1]; }
std::uint8_t sb(std::size_t at) { return arcade_byte_read(slot(), at); }
void sb_set(std::size_t at, std::uint8_t v) { arcade_byte_write(slot(), at, v); }
std::uint16_t sw(std::size_t at) { return arcade_word_read(slot(), at); }
void sw_set(std::size_t at, std::uint16_t v) { arcade_word_write(slot(), at, v); }
// Counts a slot byte down and returns true on the call that finds it at zero, which also reloads
// it. The period is therefore reload + 1 calls: a reload of 2 with a countdown of 0 fires on calls
// 1, 4 and 7.
bool slot_tick(std::size_t countdown, std::uint8_t reload) {
    if (sb(countdown) != 0) {
        sb_set(countdown, static_cast<std::uint8_t>(sb(countdown) - 1));
        return false;
    }
    sb_set(countdown, reload);
    return true;
}
std::uint8_t drone_speed() { return arcade_byte_read(&body(), ENTITY_SPEED); }
void drone_speed_set(std::uint8_t v) { arcade_byte_write(&body(), ENTITY_SPEED, v); }
// The low byte is the direction and the high byte the speed.
void motion_word_set(std::uint16_t word) {
    arcade_byte_write(&body(), ENTITY_DIRECTION, static_cast<std::uint8_t>(word));
    arcade_byte_write(&body(), ENTITY_SPEED, static_cast<std::uint8_t>(word >> 8));
}
void palette_set(std::uint8_t palette) {
    body().colour = static_cast<std::uint16_t>((body().colour & 0xFF00) | palette);
}
// Packs y into the high half and x into the low half. The casts to 16 bits stop a negative x from
// sign-extending over y.
std::uint32_t body_pair() {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(body().y)) << 16) | static_cast<std::uint16_t>(body().x);
}

// Spawns three explosions at the drone's position, offset 1536, 0 and -1536 and delayed 4, 2 and
// 0, so the one at -1536 starts first. Each inherits the drone's direction and speed. The enemy is
// removed at the end, so callers must return without touching the drone again.
void explode() {
    EnemyEntity& e0 = body();
    const std::uint8_t direction = arcade_byte_read(&e0, ENTITY_DIRECTION), speed = drone_speed();
    constexpr struct {
        std::int16_t offset;
        std::uint16_t delay;
    } blasts[3] = {{1536, 4}, {0, 2}, {-1536, 0}};
    for (const auto& blast : blasts) {
        reg_set_w(reg_d0, 10);
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.y = e0.y;
        x.x = e0.x;
        x.draw_code = 12;
        x.debris = 0;
        x.debris_variant = 0x0400;
        arcade_byte_write(&x, 26, direction);
        arcade_byte_write(&x, 27, speed);
        x.start_offset = arcade_long_make(static_cast<std::uint32_t>(static_cast<std::uint16_t>(blast.offset)) << 16);
        x.delay = blast.delay;
    }
    sfx_explosion_air_large();
    enemy_remove();
}

// true when the drone exploded.
bool hits() {
    EnemyEntity& e0 = body();
    EnemyEntity& e1 = second_box();
    const auto bits = static_cast<std::uint8_t>((entity_flag_byte(&e0) | entity_flag_byte(&e1)) & HIT_BITS);
    if (bits == 0) {
        // This branch also restores the normal palette after a hit flash, on the first frame
        // without a hit.
        const bool warn = static_cast<std::uint16_t>(e0.hp) < 384 && g_damage_blink_counter == 0;
        palette_set(warn ? PALETTE_WARNING : sb(NORMAL_PALETTE));
        return false;
    }
    entity_flag_byte_set(&e0, static_cast<std::uint8_t>(entity_flag_byte(&e0) & HIT_BITS_CLEAR));
    entity_flag_byte_set(&e1, static_cast<std::uint8_t>(entity_flag_byte(&e1) & HIT_BITS_CLEAR));
    std::uint8_t* const a6 = reg_a6;
    reg_set_w(reg_d1, bits);
    score_add_no_chain();
    reg_a6 = a6;
    arcade_byte_write(&e0, HIT_TIMER, 2);
    // A laser hit slows the drone more; it never falls below speed 3.
    const int slower = drone_speed() - ((bits & LASER_HIT) != 0 ? 2 : 1);
    // The subtraction is done in int, so speed 1 less 2 gives -1 and is raised to 3 instead of
    // wrapping to 255.
    drone_speed_set(static_cast<std::uint8_t>(std::max(slower, 3)));
    const auto current = static_cast<std::uint8_t>(e0.colour);
    // Hits on successive frames toggle the palette: 17 ^ 0x0E is 31, and 31 ^ 0x0E is 17 again.
    // The warning palette is swapped for the normal one first, since 25 ^ 0x0E would give 23,
    // outside that pair.
    palette_set(static_cast<std::uint8_t>((current == PALETTE_WARNING ? sb(NORMAL_PALETTE) : current) ^ sb(FLASH_MASK)));
    // The two boxes share one count: both take the lower.
    const std::int16_t shared = std::min(e0.hp, e1.hp);
    e0.hp = shared;
    e1.hp = shared;
    // A count of exactly 0 still survives; the drone explodes only below zero.
    if (shared >= 0) return false;
    explode();
    return true;
}

// Fires the two muzzles of one pair, each aimed from its own position. The muzzle index falls by
// 12 from 96 to 0 and wraps, so index 96 picks rows 16 and 17 of the table and nine calls use all
// 18 rows.
void fire_pair() {
    const std::int16_t* records = stage3_boss_drone_table_2[2 * (sw(MUZZLE_INDEX) / 12)];
    const std::uint32_t bullet = (static_cast<std::uint32_t>(sw(BULLET_SPEED)) << 16) | sw(BULLET_TYPE);
    for (int i = 0; i < 2; ++i) {
        const std::int16_t* r = records + 3 * i;
        const std::uint32_t offset = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(r[1])) << 16) |
                                     static_cast<std::uint16_t>(r[2]);
        const std::uint32_t from = body_pair() + offset;
        std::uint8_t* const a6 = reg_a6;
        reg_d0 = from >> 16;
        reg_d1 = from & 0xFFFF;
        aim256_at_player();
        reg_a6 = a6;
        // Ends the pair without firing this shot, yet the muzzle index and the group countdown
        // below still advance.
        if (cond_flag != 0) break;
        reg_d1 = static_cast<std::uint8_t>(reg_d1);
        reg_d0 = bullet;
        reg_d2 = body_pair();
        reg_d3 = offset;
        reg_d4 = 0;
        reg_d5 = static_cast<std::uint16_t>(r[0]);
        bullet_fire256_fixed();
        reg_a6 = a6;
    }
    sw_set(MUZZLE_INDEX, sw(MUZZLE_INDEX) <= 11 ? 96 : static_cast<std::uint16_t>(sw(MUZZLE_INDEX) - 12));
    // With a reload of 8 this passes on every ninth pair, once per sweep of the muzzles. Only then
    // is the countdown set by the caller replaced, by the alternate and the normal reload in turn.
    if (!slot_tick(GROUP_COUNTDOWN, sb(GROUP_RELOAD))) return;
    sb_set(FIRE_COUNTDOWN, sb(ALTERNATE_RELOAD));
    body().flags ^= PHASE_BIT;
    if ((body().flags & PHASE_BIT) == 0) sb_set(FIRE_COUNTDOWN, sb(FIRE_RELOAD));
}

}  // namespace

void stage3_boss_drone_first() { enemy_set_entity_count(1); }

void stage3_boss_drone_start() {
    std::uint8_t* const a6 = reg_a6;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(&stage3_boss_drone_start_table_3[0][0]));
    enemy_init_entities();
    reg_a6 = a6;
    // The request's words at +22 to +26 must be read before enemy_set_task_state() writes the
    // state words over them. The flight word at +52 lies beyond those 15 words and survives.
    body().y = static_cast<std::int16_t>(sw(START_LONG));
    body().x = static_cast<std::int16_t>(sw(START_SHORT));
    body().colour = sw(ATTRIBUTE);
    // Direction 0 at speed 8 (the template's motion word 0x0800).
    motion_word_set(0x0800);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage3_boss_drone_start_table_2));
    reg_set_w(reg_d0, S3_DRONE_STATE_WORDS - 1);
    enemy_set_task_state();
    boss_level_get_from_78();
    const Stage3DroneLevel& level = stage3_boss_drone_start_table[reg_d0 & 7];
    sb_set(ALTERNATE_RELOAD, level.alternate_reload);
    sb_set(FIRE_COUNTDOWN, level.fire_countdown);
    sb_set(ACCEL_RELOAD, level.acceleration_reload);
    sb_set(FIRE_RELOAD, level.fire_reload);
    sw_set(BULLET_SPEED, static_cast<std::uint16_t>(level.speed));
    body().hp = level.hp;
    second_box().hp = level.hp;
    // Comes after the level's values so that it overrides them: a pair every 14 ticks, and bullet
    // speed 1.
    if (g_loop != 0) {
        sb_set(FIRE_RELOAD, 13);
        sw_set(BULLET_SPEED, 1);
    }
    reg_a6 = a6;
    stage3_boss_drone();
}

void stage3_boss_drone() {
    std::uint8_t* const a6 = reg_a6;
    EnemyEntity& e0 = body();
    if (arcade_byte_read(&e0, HIT_TIMER) != 0)
        arcade_byte_write(&e0, HIT_TIMER, static_cast<std::uint8_t>(arcade_byte_read(&e0, HIT_TIMER) - 1));
    if ((boss_present_b1() & 0x40) != 0) {
        explode();
        return;
    }
    entity_advance256();
    reg_a6 = a6;
    // Adding 0x1000 turns the range -0x1000 to 0x7FFF into one unsigned compare. Leaving it
    // removes the drone only once it has been inside, so it may start outside.
    if (static_cast<std::uint16_t>(e0.y + 0x1000) < 0x9000) {
        sb_set(ON_SCREEN, 1);
    } else if (sb(ON_SCREEN) != 0) {
        enemy_remove();
        return;
    }
    second_box().y = e0.y;
    second_box().x = e0.x;
    if (hits()) return;
    bool flying = sw(FLIGHT_PHASE) != 0;
    // The bar frame counts in steps of 4, so the eighth step reaches 32. That same call goes on
    // into the flying branch, whose first tick replaces the bar's last code with 0x1C2B.
    if (!flying && slot_tick(BAR_COUNTDOWN, sb(BAR_RELOAD))) {
        arcade_long_write(&e0, 10, stage3_boss_bar_draw_table[(sw(BAR_FRAME) / 4) & 7]);
        sw_set(BAR_FRAME, static_cast<std::uint16_t>(sw(BAR_FRAME) + 4));
        if (sw(BAR_FRAME) >= 32) {
            // The bar unfolds into the drone and flies off along its flight word.
            e0.sprite_dy = -4608;
            e0.sprite_dx = -1024;
            e0.sprite[2] = 0x1220;
            motion_word_set(sw(FLIGHT_WORD));
            sw_set(FLIGHT_PHASE, 1);
            flying = true;
        }
    }
    if (flying) {
        if (slot_tick(DRONE_COUNTDOWN, sb(DRONE_RELOAD))) {
            arcade_long_write(&e0, 10, stage3_boss_drone_table[(sw(DRONE_FRAME) / 4) & 7]);
            sw_set(DRONE_FRAME, sw(DRONE_FRAME) <= 3 ? 28 : static_cast<std::uint16_t>(sw(DRONE_FRAME) - 4));
        }
        // The tick stands first so that the countdown keeps running at top speed. From 64 with a
        // reload of 3, speed rises on the 65th flying frame and every fourth after it, up to 18.
        if (slot_tick(ACCEL_COUNTDOWN, sb(ACCEL_RELOAD)) && drone_speed() <= 17)
            drone_speed_set(static_cast<std::uint8_t>(drone_speed() + 1));
    }
    entity_draw_layer5();
    reg_a6 = a6;
    // The fire countdown stands still while any of these conditions holds; it does not run on and
    // fire at once afterwards.
    if (!flying || g_enemies_stopped != 0 || g_bullets_blocked != 0 || e0.y <= 0x11FF) return;
    if (slot_tick(FIRE_COUNTDOWN, sb(FIRE_RELOAD))) fire_pair();
    reg_a6 = a6;
}

void stage3_boss_lid_bullet_first() { enemy_set_entity_count(0); }
void stage3_boss_lid_bullet_start() { enemy_remove(); }
// Never runs: the start has removed the enemy.
void stage3_boss_lid_bullet() {}
