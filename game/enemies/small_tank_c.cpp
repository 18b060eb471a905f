// Small tank c (kind 61): small tank b's body, turret and muzzles on a stage-3 tank that dies in
// two steps (burning and harmless, then wrecked) and belongs to a section of the stage held by a
// large gun's signal word.
#include <cstdint>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/fire_checks.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/small_tanks.hpp"
#include "game/enemies/stage3_kinds_local.hpp"
#include "game/enemies/stage4_installations.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/table_checks.hpp"

using namespace stage3_kinds;

// Slot words from +22 as listed below; the two draw links at +42 and +46 (table bytes 0x14 and
// 0x18) are stored at boot and replaced by the start with those of sprite layer 2.
constinit std::array<std::uint16_t, SMALL_TANK_STATE_WORDS> D_002589B0 = slot_placeholders_stamp(
    std::array<std::uint16_t, SMALL_TANK_STATE_WORDS>{0, arcade_byte_pair(1, 1), 0, 0, 0, 0, 0, 0, 0x00C0, arcade_byte_pair(0, 0x60), 0, 0, 0, 0, 0, 0},
    {0x14, 4, 2});

// Pairs of normal colour and flash mask, indexed by the doubled stage number: index 4 reads 10 and
// 21, and 10 ^ 21 = 31 is the flash colour.
const std::array<std::uint8_t, 10> D_002589A0{10, 21, 10, 13, 10, 21, 18, 13, 18, 13};

namespace {


constexpr std::size_t ON_SCREEN = 22, AIM_PERIOD = 24, AIM_COUNT = 25, FLAME = 30, BURNING = 33;
// FIRE_COUNT is the low byte of the word at +40. BODY_DRAW and TURRET_DRAW are 32-bit packed
// addresses, and TURRET_SPRITE is a 32-bit sprite value.
constexpr std::size_t TURRET_SPRITE = 34, SECOND_LIFE = 38, FIRE_COUNT = 41, BODY_DRAW = 42, TURRET_DRAW = 46;
constexpr std::size_t TURRET = 50, FLASH = 52, NORMAL = 53;
constexpr std::uint8_t BURNING_BIT = 0x80, HIT_BITS = 0x5C, NO_MOTION = 0x40;

// Template D_002589D0: live, hittable, no per-hit score.
constexpr std::uint16_t tank_c_entity[14] = {0xA200, 0xFA00, 0xFC00, 0,      0,      0x0620,         0x0480,
                                             0x0600, 0x0440, 0x0440, 0x0060, arcade_byte_pair(0x10, 4), arcade_byte_pair(21, 0), 0};

// The section lines of stage 3 and how far along the long axis a tank must be to stay when its
// section's large gun is gone.
constexpr std::int16_t SECTION_1 = 72, SECTION_2 = 141, SECTION_3 = 172;

// Rounds 64 directions to 32 table entries of 4 bytes; direction 63 rounds up to 32 and wraps to
// entry 0.
std::uint32_t turret_sprite(unsigned direction) {
    return arcade_long_read(small_tank_b_turret_sprites.data(), 4 * (((direction + 1u) >> 1) & 31));
}

// The slot has 32 bits for a link, so the routine's address is stored packed and call_packed must
// be used to run it.
void write_link(std::size_t offset, Routine routine) {
    arcade_long_write(reg_a5, offset, pc_arcade_address_encode(reinterpret_cast<const void*>(routine)));
}

bool stays_in_section() {
    const auto line = static_cast<std::int16_t>(g_scroll_line);
    if (line < SECTION_1) return true;
    if (line < SECTION_2) return g_enemy_signal_0 != 0;
    if (line < SECTION_3)
        return static_cast<std::uint16_t>(entity().y + 0x3BFF) > 0x9FFE || g_enemy_signal_1 != 0;
    // Here only y from 0x6400 up stays without the signal. The unsigned test of the section before
    // also lets y from -0x8000 to -0x3C00 stay: 0x6400 + 0x3BFF = 0x9FFF passes, while 0x63FF
    // gives 0x9FFE and fails.
    return entity().y > 0x63FF || g_enemy_signal_2 != 0;
}

// Leaves the new explosion in reg_a0, which take_hits relies on to set the debris fields
// afterwards. The start offset is -0x200 on the long axis and 0 on the short one.
void explosion(std::uint16_t kind) {
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = entity().y;
    x.x = entity().x;
    x.ground = 2;
    x.draw_code = 8;
    arcade_long_set(x.start_offset, 0xFE000000u);
}

// The hit step; true when the tank was wrecked and removed.
bool take_hits() {
    // The bits are kept in a local because the flags are cleared below and the score calls need
    // them again.
    const std::uint8_t hits = entity_flag_byte(&entity()) & HIT_BITS;
    if (hits == 0) {
        colour_byte_set(entity(), slot_byte(NORMAL));
        return false;
    }
    entity_flag_byte_set(&entity(), entity_flag_byte(&entity()) & static_cast<std::uint8_t>(~HIT_BITS));
    // The mask is applied to the current colour, so a tank hit on consecutive frames alternates
    // between flash and normal; a frame without hits restores the normal colour.
    colour_byte_set(entity(), colour_byte(entity()) ^ slot_byte(FLASH));
    reg_d1 = hits;
    score_add_no_chain();
    if (entity().hp >= 0) return false;
    // The burning bit tells the two lives apart. Hit points below zero wreck a burning tank, but
    // only set fire to one that is not burning yet.
    if ((slot_byte(BURNING) & BURNING_BIT) != 0) {
        reg_d0 = 0x10;
        reg_d1 = hits;
        score_add();
        explosion(7);
        reinterpret_cast<Explosion*>(reg_a0)->debris = 0;
        reinterpret_cast<Explosion*>(reg_a0)->debris_variant = 0;
        reg_d0 = 4;
        reg_d1 = 4;
        wreck_spawn();
        sfx_explosion_air_small();
        enemy_remove();
        return true;
    }
    // The second life is a fresh 192 points. Damage beyond the first 96 is not carried over.
    entity().hp = static_cast<std::int16_t>(slot_word(SECOND_LIFE));
    reg_d0 = 8;
    reg_d1 = hits;
    score_add_masked();
    slot_byte_set(BURNING, slot_byte(BURNING) | BURNING_BIT);
    explosion(3);
    return false;
}

void aim_and_fire() {
    // The aim point lies 0x0200 further along the long axis, the same offset the shot is given in
    // reg_d3. The turret moves only on frames when the countdown ends and a direction is found.
    if (countdown(AIM_COUNT, slot_byte(AIM_PERIOD)) && aim_from(entity().y + 0x0200, entity().x)) {
        reg_set_w(reg_d0, slot_byte(TURRET));
        direction_turn_toward();
        slot_byte_set(TURRET, reg_b(reg_d0));
        arcade_long_write(reg_a5, TURRET_SPRITE, turret_sprite(slot_byte(TURRET)));
    }
    slot_byte_set(FIRE_COUNT, slot_byte(FIRE_COUNT) - 1);
    if (slot_byte(FIRE_COUNT) != 0) return;
    // Reloaded before the checks, so a shot that is refused costs the whole interval.
    slot_byte_set(FIRE_COUNT, 164 - g_rank_10_16);
    enemy_fire_zone_check();
    if (cond_flag != 0 || (entity().flags & ENTITY_HITTABLE) == 0) return;
    const std::uint8_t turret = slot_byte(TURRET);
    // Muzzle and shot direction are both rounded to 16 directions so that they agree: turret 5
    // gives entry 2 and direction 4, and turret 62 wraps to 0 for both.
    const TankOffset muzzle = small_tank_b_muzzles[2 * (((turret + 2u) >> 2) & 15)];
    reg_d0 = 13;
    reg_d1 = (turret + 2u) & 0x3C;
    reg_d2 = pair_of(entity()) + pair_of(muzzle);
    reg_d3 = 0x02000000u;
    bullet_fire_fast();
}

}  // namespace

void small_tank_c_first() { enemy_set_entity_count(0); }

void small_tank_c_start() {
    init_from(tank_c_entity, D_002589B0.data(), SMALL_TANK_STATE_WORDS);
    // The first shot comes after 96 frames, less the rank value, plus half a random byte, so tanks
    // that appear together don't fire together.
    slot_byte_set(FIRE_COUNT, slot_byte(FIRE_COUNT) - g_rank_6_16);
    rng_next_masked();
    slot_byte_set(FIRE_COUNT, slot_byte(FIRE_COUNT) + reg_b(reg_d0) / 2);
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    // Read after the path start, so that the turret begins in line with the body.
    slot_byte_set(TURRET, arcade_byte_read(reg_a6, ENTITY_DIRECTION));
    arcade_long_write(reg_a5, TURRET_SPRITE, turret_sprite(slot_byte(TURRET)));
    const std::size_t stage = g_stage_x2;
    colour_byte_set(entity(), D_002589A0[stage]);
    slot_byte_set(NORMAL, D_002589A0[stage]);
    slot_byte_set(FLASH, D_002589A0[stage + 1]);
    write_link(BODY_DRAW, entity_draw_layer2);
    write_link(TURRET_DRAW, sprite_draw_layer2);
    // The section test needs the tank's position, so it comes after the path start.
    if (!stays_in_section()) enemy_remove();
}

void small_tank_c() {
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    entity_bounds_check_narrow();
    // The tank may wait outside the bounds until it has been inside once; from then on leaving
    // removes it.
    if (cond_flag == 0) {
        slot_word_set(ON_SCREEN, 1);
    } else if (slot_word(ON_SCREEN) != 0) {
        enemy_remove();
        return;
    }
    if (take_hits()) return;
    if (g_enemies_stopped == 0) {
        const std::uint8_t d = arcade_byte_read(reg_a6, ENTITY_DIRECTION);
        // Bit 4 of the frame counter changes the tread picture every four frames, and a set
        // NO_MOTION bit holds it still. Direction 5 with tread 1 reads entry 4 + 1 = 5.
        const unsigned tread = (d & NO_MOTION) == 0 && (g_game_frame & 4) != 0 ? 1 : 0;
        arcade_long_write(reg_a6, 10, arcade_long_read(small_tank_b_body_sprites.data(), 4 * ((d & 0x3E) + tread)));
    }
    call_packed(reg_a5, BODY_DRAW);
    // A burning tank still drives and can be hit, but it has no turret, doesn't fire, and smokes
    // on every other frame.
    if ((slot_byte(BURNING) & BURNING_BIT) != 0) {
        if (g_frame_mod2 != 0) {
            reg_d1 = pair_of(entity()) + 0x0100FE00u;
            small_tank_smoke();
        }
        return;
    }
    if (g_enemies_stopped == 0) aim_and_fire();
    reg_d2 = arcade_long_read(reg_a5, TURRET_SPRITE);
    // Subtracts about 0x400 from both halves in one 32-bit step. The turret comes after the body
    // and after aiming, so it shows this frame's direction.
    reg_d1 = pair_of(entity()) - 0x03FF0400u;
    reg_d3 = 0x0620;
    reg_d4 = entity().colour;
    call_packed(reg_a5, TURRET_DRAW);
}
