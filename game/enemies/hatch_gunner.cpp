#include "game/enemies/hatch_gunner.hpp"

#include <cstddef>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

const std::array<TankOffset, 4> hatch_gunner_explosion_offsets{{{0x400, 0x280}, {0x400, -0x280}, {-0x400, -0x280}, {-0x400, 0x280}}};

// Body, then the tread entity: word 3 tread step countdown (high) and interval (low), word 4
// tread frame index, words 5-6 tread sprite code, word 7 bob counter; then the damage-animation
// list: threshold, offset pair, mode pair (4, 0) and the record's link (stored at boot), end mark -1.
constinit std::array<std::uint16_t, HATCH_GUNNER_ENTITIES_WORDS> hatch_gunner_entities = slot_placeholders_stamp(
    std::array<std::uint16_t, HATCH_GUNNER_ENTITIES_WORDS>{
        0xA000, static_cast<std::uint16_t>(-0xC00), static_cast<std::uint16_t>(-0x900), 0, 0x18EB, 0x0C48, 0xA00, 0xA00,
        0x700,  0x700, 3584, arcade_byte_pair(16, 0), 0, 0,
        0x8000, arcade_byte_pair(1, 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2800, 0x600, 0x400, 4, 0, 0, 0,
        1400, static_cast<std::uint16_t>(-0x400), static_cast<std::uint16_t>(-0x400), 4, 0, 0, 0,
        0xFFFF},
    {HATCH_GUNNER_ANIM_LINKS_AT, 14, 2});

namespace {


// Words 0-14 (word 15, the pair speed, is set when the hatch opens).
constexpr std::uint16_t hatch_gunner_state[15] = {0, 0, 0, arcade_byte_pair(0x15, 0x0A), arcade_byte_pair(48, 64), arcade_byte_pair(11, 11), arcade_byte_pair(1, 1),
                                                  0, 0, 0x18EC, 0, 0, arcade_byte_pair(4, 4), arcade_byte_pair(96, 96), 0};
constexpr std::uint8_t hatch_gunner_hatch_sprites_first = 0xEC;  // 0x18EC + frame offset / 4
constexpr std::array<std::uint16_t, 4> hatch_gunner_part_sprites{0x18F7, 0x18F6, 0x18F5, 0x18F4};

// Offsets in the slot: of a word holding two bytes, the first named is its high byte (+1).
constexpr std::size_t ON_SCREEN = 23, HATCH_STATE = 24, HATCH_COUNT = 31, CLOSED_TIME = 30,
                      PAIRS_LEFT = 33, PAIRS_PER = 32, STEP_COUNT = 35, STEP_INTERVAL = 34, FRAME_OFFSET = 36,
                      HATCH_SPRITE = 38, PAIR_INTERVAL = 47, FAN_INTERVAL = 46, FAN_COUNT = 49, FAN_PAUSE = 48,
                      FANS_LEFT = 51, FANS_PER = 50, PAIR_SPEED = 52;
// Tread entity: word 4 the frame index.
constexpr std::size_t TREAD_INDEX = 8, TREAD_SPRITE = 10, BOB = 14;
constexpr std::uint16_t CLOSED = 0, OPENING = 1, FIRING = 2, CLOSING = 3;
constexpr std::uint16_t BLINK_BELOW = 895;

EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint8_t* tread() { return reg_a6 + sizeof(EnemyEntity); }
std::uint8_t byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void byte_set(std::size_t offset, std::uint8_t value) { arcade_byte_write(reg_a5, offset, value); }
// A countdown byte: minus 1, true when it was already 0 (then it is left as it was: the caller
// reloads it).
bool count_down(std::size_t offset) {
    const std::uint8_t v = byte(offset);
    if (v != 0) {
        byte_set(offset, static_cast<std::uint8_t>(v - 1));
        return false;
    }
    return true;
}
std::uint32_t pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}

// Every way a gunner leaves lowers the count once. The stage-2 mid-boss writes 1 and 0 to the same
// word; a gunner leaving after such a 0 must not wrap it to 0xFFFF (which would silence the small
// tanks of the stage for good), so the count stops at 0.
void gunner_count_release() {
    if (g_enemy_signal_0 != 0) g_enemy_signal_0 = static_cast<std::uint16_t>(g_enemy_signal_0 - 1);
}
// After a path start or step that ended the enemy: its slot is free, and so is its count.
bool path_ended() {
    if (enemy_move_end_requested == 0) return false;
    if (reinterpret_cast<EnemySlot*>(reg_a5)->in_use == 0) gunner_count_release();
    return true;
}

void set_hatch_sprite() {
    arcade_long_write(reg_a5, HATCH_SPRITE, 0x1800u + hatch_gunner_hatch_sprites_first + arcade_word_read(reg_a5, FRAME_OFFSET) / 4);
}

void explosion(std::uint16_t kind, std::uint16_t parameter, std::uint32_t offset) {
    ground_tank_blast(kind, 1, parameter, offset);
}

void destroyed(std::uint32_t credit) {
    reg_d0 = 0x130;
    reg_d1 = credit;
    score_add();
    sfx_explosion_air_large();
    // The gunner gives no offset of its own: its wreck lies under its position.
    reg_d0 = 12;
    reg_set_b(reg_d1, 8);
    reg_d2 = 0;
    wreck_spawn_a();
    explosion(13, 0x400, pair(0x400, 0));
    explosion(12, 0, pair(-0x600, 0x600));
    explosion(0x84, 0, pair(-0x600, -0x600));
    gunner_count_release();
    for (const TankOffset& o : hatch_gunner_explosion_offsets) {
        reg_set_w(reg_d0, 8);
        reg_d1 = pair(o.y, o.x);
        reg_d2 = 3;
        pickup_spawn_variant();
    }
    enemy_remove();
}

// The bob lifts the body's sprite.
void tread_and_bob() {
    const int next = ground_tank_treads(-0xC00, -1, BOB);
    if (next >= 0) arcade_long_write(tread(), TREAD_SPRITE, hatch_gunner_part_sprites[static_cast<std::size_t>(next) / 4]);
}

void fire_pair() {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(body().y + 0xA80));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(body().x));
    aim256_at_player();
    const std::uint8_t aim = reg_b(reg_d1);
    const auto speed = static_cast<std::uint16_t>(arcade_word_read(reg_a5, PAIR_SPEED));
    for (const std::uint32_t offset : {pair(0xA80, 0x400), pair(0xA7F, -0x400)}) {
        rng_next();
        const auto spread = static_cast<std::int8_t>(static_cast<std::int8_t>(reg_b(reg_d0)) >> 1);
        reg_d0 = (static_cast<std::uint32_t>(speed) << 16) | 19u;
        reg_d1 = static_cast<std::uint8_t>(aim + spread);
        reg_d2 = pair(body().y, body().x);
        reg_d3 = offset;
        bullet_fire256_fast();
    }
    arcade_word_write(reg_a5, PAIR_SPEED, static_cast<std::uint16_t>(speed + 1));
}

void hatch_step() {
    switch (arcade_word_read(reg_a5, HATCH_STATE)) {
    case CLOSED:
        if (count_down(HATCH_COUNT)) {
            byte_set(HATCH_COUNT, 16);
            arcade_word_write(reg_a5, HATCH_STATE, OPENING);
        }
        break;
    case OPENING:
        if (!count_down(STEP_COUNT)) break;
        byte_set(STEP_COUNT, byte(STEP_INTERVAL));
        if (body().y > 0x6BFF) break;
        arcade_word_write(reg_a5, FRAME_OFFSET, static_cast<std::uint16_t>(arcade_word_read(reg_a5, FRAME_OFFSET) + 4));
        set_hatch_sprite();
        if (arcade_word_read(reg_a5, FRAME_OFFSET) >= 28) {
            arcade_word_write(reg_a5, PAIR_SPEED, static_cast<std::uint16_t>(-2));
            arcade_word_write(reg_a5, HATCH_STATE, FIRING);
        }
        break;
    case FIRING:
        if (!count_down(HATCH_COUNT)) break;
        byte_set(HATCH_COUNT, byte(PAIR_INTERVAL));
        fire_pair();
        if (count_down(PAIRS_LEFT)) {
            byte_set(PAIRS_LEFT, byte(PAIRS_PER));
            if (byte(PAIRS_PER) != 0) {
                arcade_word_write(reg_a5, HATCH_STATE, CLOSING);
                byte_set(STEP_COUNT, 16);
                byte_set(HATCH_COUNT, byte(CLOSED_TIME));
            }
        }
        break;
    default:
        if (!count_down(STEP_COUNT)) break;
        byte_set(STEP_COUNT, byte(STEP_INTERVAL));
        arcade_word_write(reg_a5, FRAME_OFFSET, static_cast<std::uint16_t>(arcade_word_read(reg_a5, FRAME_OFFSET) - 4));
        set_hatch_sprite();
        if (arcade_word_read(reg_a5, FRAME_OFFSET) == 0) arcade_word_write(reg_a5, HATCH_STATE, CLOSED);
        break;
    }
}

void fan() {
    if (!count_down(FAN_COUNT)) return;
    byte_set(FAN_COUNT, byte(FAN_INTERVAL));
    for (std::uint8_t k = 0; k < 8; ++k) {
        reg_d0 = 0xFFFE0000u | 4u;
        reg_d1 = static_cast<std::uint8_t>(107 + 7 * k);
        reg_d2 = pair(body().y, body().x);
        reg_d3 = pair(-0x200, 0);
        bullet_fire256_fast();
    }
    if (!count_down(FANS_LEFT)) return;
    byte_set(FANS_LEFT, byte(FANS_PER));
    byte_set(FAN_COUNT, byte(FAN_PAUSE));
}

// The tread and the hatch are placed from the position pair by one 32-bit subtraction and one
// 32-bit addition: a borrow or carry out of the short half moves the long half by one.
void draw() {
    const std::uint16_t bob = arcade_word_read(tread(), BOB);
    const CoordPair at = pair(body().y, body().x);
    reg_d1 = coord_pair_sub(at, coord_pair_offset(0xE00, 0x600));
    reg_d2 = arcade_long_read(tread(), TREAD_SPRITE);
    reg_d3 = 0x0230;
    reg_d4 = body().colour;
    sprite_draw_layer4();
    entity_draw_layer4();
    reg_d1 = coord_pair_add(at, coord_pair_offset(0x800 - (bob & 0x40), -0x600));
    reg_d2 = arcade_long_read(reg_a5, HATCH_SPRITE);
    reg_d3 = 0x0430;
    reg_d4 = body().colour;
    sprite_draw_layer4();
}

}  // namespace

void hatch_gunner_first() { enemy_set_entity_count(1); }

void hatch_gunner_start() {
    ground_tank_init(hatch_gunner_entities.data(), hatch_gunner_state);
    if (g_stage >= 2) {
        byte_set(PAIR_INTERVAL, 0);
        byte_set(FAN_INTERVAL, 3);
    }
    arcade_long_write(tread(), TREAD_SPRITE, hatch_gunner_part_sprites[(arcade_word_read(tread(), TREAD_INDEX) / 4) & 3]);
    g_enemy_signal_0 = static_cast<std::uint16_t>(g_enemy_signal_0 + 1);
    enemy_path_start();
    path_ended();
}

void hatch_gunner() {
    enemy_path_step();
    if (path_ended()) return;
    if (static_cast<std::uint16_t>(body().y + 0xC00) < 0x8800) {
        byte_set(ON_SCREEN, 1);
    } else if (byte(ON_SCREEN) != 0) {
        gunner_count_release();
        enemy_remove();
        return;
    }
    if (ground_tank_damage_step(BLINK_BELOW, destroyed)) return;
    if (g_enemies_stopped == 0) {
        tread_and_bob();
        if (g_bullets_blocked == 0 && body().y > 0xFFF) hatch_step();
    }
    draw();
    if (g_enemies_stopped == 0 && g_bullets_blocked == 0 && body().y >= 0x1000) fan();
}
