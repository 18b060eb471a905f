/*
 * Implements two enemy kinds: a drone steered by the second player's stick that fires a selectable
 * bullet type, and a craft that follows a path, turns a gun toward the player and shoots on a
 * signal. Each has a routine that sets its entity count, a start that fills entity and slot state
 * from templates, and a per-frame routine. reg_a6 holds the entity and reg_a5 the slot throughout;
 * helpers may change reg_a6, so it is saved and put back around calls. Slot state is reached by
 * byte offset.
 */
#include "game/enemies/enemy_mid_test.hpp"

#include <cstddef>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/neutral_colours.hpp"
#include "platform/host/arcade_address.hpp"

const std::array<ArcadeColor, 32> D_002623B0 = neutral_palette(22);

namespace {

constexpr std::array<std::uint16_t, 32> codes_from(std::uint16_t first) {
    std::array<std::uint16_t, 32> codes{};
    for (std::size_t k = 0; k < codes.size(); ++k) codes[k] = static_cast<std::uint16_t>(first + k);
    return codes;
}

}  // namespace

// Runs from 0x1727 to 0x1746; the second table carries on at 0x1747. Both are indexed by half the
// gun direction.
const std::array<std::uint16_t, 32> D_0025AF40 = codes_from(0x1727);
const std::array<std::uint16_t, 32> D_0025AFC0 = codes_from(0x1747);
// Muzzle offset from the craft's centre, long axis first, one entry per two of the 64 directions.
// Entries k and 32 - k mirror each other across the short axis, so a change to one needs the same
// change in its partner.
const std::array<MidTestOffset, 32> mid_test_update_table{{
    {0x680, 0},     {0x640, 0xC0},   {0x600, 0x180},   {0x580, 0x1C0},   {0x480, 0x240},   {0x380, 0x300},
    {0x300, 0x380}, {0x200, 0x3C0},  {0x80, 0x400},    {-0x100, 0x3C0},  {-0x280, 0x380},  {-0x380, 0x300},
    {-0x400, 0x240}, {-0x440, 0x1C0}, {-0x4C0, 0x180}, {-0x500, 0xC0},   {-0x5C0, 0},      {-0x500, -0xC0},
    {-0x4C0, -0x180}, {-0x440, -0x1C0}, {-0x400, -0x240}, {-0x380, -0x300}, {-0x280, -0x380}, {-0x100, -0x3C0},
    {0x80, -0x400}, {0x200, -0x3C0}, {0x300, -0x380},  {0x380, -0x300},  {0x480, -0x240},  {0x580, -0x1C0},
    {0x600, -0x180}, {0x640, -0xC0},
}};
// Indexed by g_stage; entry 3 has the two palettes swapped.
const std::array<MidTestPalette, 5> mid_test_begin_table{{{18, 13}, {18, 13}, {18, 13}, {13, 18}, {18, 13}}};

namespace {

constexpr std::uint16_t HIT_BITS = 0x5C00;
constexpr std::uint8_t BLINK_PALETTE = 25;
constexpr std::int16_t CENTRE_Y = 0x3800, CENTRE_X = 0x1C00;

EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
// The casts to 16 bits stop a negative x from sign-extending over y: (-0x200, -0x200) packs to
// 0xFE00FE00.
std::uint32_t pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t position_pair() { return pair(body().y, body().x); }
std::uint8_t* bytes(const void* table) { return static_cast<std::uint8_t*>(const_cast<void*>(table)); }

void init_from(const std::uint16_t* entity_template, const std::uint16_t* state, std::uint16_t state_words) {
    enemy_entities_and_state(entity_template, state, state_words);
}

// ---- Shooter drone ----

// Flags 0xA001, offset (-0x200, -0x200), sprite 0x0118 size 0x0210, box 0x200 all round, HP 32767,
// direction 0 and speed 16 (the stick steers its direction), palette 0, draw layer 0.
constexpr std::uint16_t DRONE_MOTION = arcade_byte_pair(0, 16);
constexpr std::uint16_t shooter_drone_start_table_2[14] = {
    0xA001, static_cast<std::uint16_t>(-0x200), static_cast<std::uint16_t>(-0x200), 0, 0x0118, 0x0210, 0x200, 0x200,
    0x200,  0x200, 32767, DRONE_MOTION, 0, 0};
// A spare word, the damage reserve (ArcadeLong 0x7FFFF), six words the drone does not use.
constexpr std::uint16_t shooter_drone_start_table[9] = {0, 0x0007, 0xFFFF, 0, 0, 0, 0, 0, 0};

// Word n of the state template lies at slot byte 22 + 2n, so 24 is word 1, where the reserve
// 0x7FFFF begins.
constexpr std::size_t DRONE_RESERVE = 24;
constexpr std::int16_t DRONE_HP = 32767;
constexpr std::uint32_t DRONE_BLINK_BELOW = 0x1FFFF;
constexpr std::uint16_t DRONE_LAST_TYPE = 26;
constexpr std::uint16_t MUZZLE_FLASH = 7;

// Fires once in 128 frames while the drone is inside the shot limits. The muzzle flash comes
// first, so a debug number above 26 still shows the flash but fires nothing.
void drone_test_fire() {
    entity_in_shot_limits();
    if (cond_flag != 0 || (g_game_frame & 0x7F) != 0) return;
    std::uint8_t* const entity = reg_a6;
    reg_set_w(reg_d0, MUZZLE_FLASH);
    explosion_spawn();
    auto& flash = *reinterpret_cast<Explosion*>(reg_a0);
    flash.y = body().y;
    flash.x = body().x;
    // With nobody in play the aim leaves reg_d1 as it was: the shot then goes straight down the
    // field (direction 0).
    reg_d1 = 0;
    direction_to_target_player();
    reg_a6 = entity;
    const std::uint8_t direction = reg_b(reg_d1);
    debug_number_get();
    const std::uint16_t type = reg_w(reg_d0);
    if (static_cast<std::uint8_t>(type) > DRONE_LAST_TYPE) return;
    reg_d0 = type;
    reg_d1 = direction;
    reg_d2 = position_pair();
    reg_d3 = 0;
    reg_d4 = pc_arcade_address_encode(entity);
    reg_d5 = 0;
    bullet_fire();
    reg_a6 = entity;
}

// Moves damage from hp into the larger reserve. If hp has dropped to 32757, 10 is taken off the
// reserve, 0x7FFFF becoming 0x7FFF5, and hp is refilled so that hits cannot use it up.
void drone_hits() {
    std::uint8_t* const palette = reg_a6 + 28;
    if ((body().flags & HIT_BITS) != 0) {
        reg_d1 = (body().flags >> 8) & 0x5C;
        // Cleared so that the next frame sees just new hits.
        body().flags = static_cast<std::uint16_t>(body().flags & ~HIT_BITS);
        score_add_no_chain();
        const std::uint8_t current = arcade_byte_read(palette, 0);
        // Exclusive-or with 0x1F swaps palettes 0 and 31 on successive hits; a drone caught in its
        // blink palette goes to 31.
        arcade_byte_write(palette, 0, current == BLINK_PALETTE ? 31 : static_cast<std::uint8_t>(current ^ 0x1F));
        const auto taken = static_cast<std::uint32_t>(DRONE_HP - body().hp);
        arcade_long_write(reg_a5, DRONE_RESERVE, arcade_long_read(reg_a5, DRONE_RESERVE) - taken);
        body().hp = DRONE_HP;
        return;
    }
    const auto reserve = static_cast<std::int32_t>(arcade_long_read(reg_a5, DRONE_RESERVE));
    // The comparison is signed, so a reserve that has gone below zero keeps blinking.
    const bool blink = reserve < static_cast<std::int32_t>(DRONE_BLINK_BELOW) && g_damage_blink_counter == 0;
    arcade_byte_write(palette, 0, blink ? BLINK_PALETTE : 0);
}

// The readout hands the printer a turning direction and its velocity at speed 32; the printer
// shows nothing.
void drone_readout() {
    const std::uint32_t keep_d0 = reg_d0, keep_d1 = reg_d1, keep_d2 = reg_d2, keep_d3 = reg_d3;
    reg_set_w(reg_d1, static_cast<std::uint16_t>((g_game_frame >> 1) & 63));
    reg_set_w(reg_d0, 32);
    velocity_from_direction();
    shooter_drone_debug_print();
    reg_d0 = keep_d0;
    reg_d1 = keep_d1;
    reg_d2 = keep_d2;
    reg_d3 = keep_d3;
}

// ---- Mid test craft ----

// Flags 0xA201, offset (-0x800, -0x500), the sprite set at start, size 0x0828, box (0x600, 0x600,
// 0x400, 0x400), HP 112, motion word 0x1000, palette 0, draw layer 0; then the word the slot's
// animation cursor names (an empty list).
constexpr std::uint16_t mid_test_begin_table_3[15] = {
    0xA201, static_cast<std::uint16_t>(-0x800), static_cast<std::uint16_t>(-0x500), 0, 0, 0x0828, 0x600, 0x600,
    0x400,  0x400, 112, arcade_byte_pair(0, 16), 0, 0, 0xFFFF};
// The word here is 0xFFFF, negative as a signed threshold, so the animation list ends before its
// first entry.
constexpr std::size_t MID_TEST_ANIM_LIST_AT = 14;
// Seen flag; palettes (set at start); four words of no use; the second sprite; the gun direction.
constexpr std::uint16_t mid_test_begin_table_2[9] = {0, 0, 0x1020, 0, arcade_byte_pair(1, 1), 0x0400, 0, 0, 32};

// Seen flag: the high byte of word 0; word 1 holds the flash mask low and the normal palette high.
constexpr std::size_t SEEN = 23, NORMAL = 25, FLASH = 24, SECOND_SPRITE = 34, GUN = 38;
constexpr std::int16_t CRAFT_BLINK_BELOW = 27;
constexpr std::uint16_t STAGE_4 = 3, STAGE_4_SLOW_LINE = 576;
constexpr std::uint16_t CRAFT_BULLET = 7, PARTING_BULLET = 12;

std::uint8_t slot_byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }

// Halves the 64 directions to 32 pictures and keeps both sprites in step: gun 32 gives index 16,
// codes 0x1737 and 0x1757.
void craft_sprites_follow(std::uint16_t gun) {
    const std::size_t k = (gun >> 1) & 31;
    body().sprite[0] = 0;
    body().sprite[1] = D_0025AF40[k];
    arcade_long_write(reg_a5, SECOND_SPRITE, D_0025AFC0[k]);
}

// Adding the margin and comparing unsigned tests both edges at once: y passes from -0x600 up to
// 0x75FF. Removal needs the seen mark, so a craft that starts outside can still fly in.
void craft_window() {
    const auto short_axis = static_cast<std::uint16_t>(body().x + g_side_scroll_x + 0xE00);
    const auto long_axis = static_cast<std::uint16_t>(body().y + 0x600);
    if (short_axis < 0x5400 && long_axis < 0x7C00) {
        arcade_byte_write(reg_a5, SEEN, 1);
    } else if (slot_byte(SEEN) != 0) {
        enemy_remove();
    }
}

void craft_destroyed(std::uint32_t credit) {
    std::uint8_t* const entity = reg_a6;
    reg_d0 = 0x11;
    reg_d1 = credit;
    score_add();
    // From the second loop on, a destroyed craft with a target fires a parting bullet; reg_d1
    // keeps the direction the aim has just left there.
    if (g_loop != 0) {
        direction256_to_target_player();
        if (cond_flag == 0) {
            reg_a6 = entity;
            reg_d0 = (1u << 16) | PARTING_BULLET;
            reg_d2 = position_pair();
            reg_d3 = 0;
            reg_d4 = 0;
            bullet_fire256_double();
        }
    }
    reg_a6 = entity;
    reg_set_w(reg_d0, 2);
    explosion_spawn();
    auto& blast = *reinterpret_cast<Explosion*>(reg_a0);
    blast.y = body().y;
    blast.x = body().x;
    blast.draw_code = 16;
    blast.debris = 0;
    blast.debris_variant = 0;
    // Times 4 turns a 64-step direction into a 256-step one, 16 becoming 64. The entity is read
    // here, so its removal has to come last.
    arcade_byte_write(&blast, 26, static_cast<std::uint8_t>(arcade_byte_read(entity, ENTITY_DIRECTION) * 4));
    arcade_byte_write(&blast, 27, static_cast<std::uint8_t>(arcade_byte_read(entity, ENTITY_SPEED) + 8));
    sfx_explosion_ground_small();
    reg_a6 = entity;
    enemy_remove();
}

std::uint16_t craft_speed_adjustment() {
    // Tested before the crown, so this stretch of the stage wins. The -2 becomes 0xFFFE and goes
    // into the upper half of reg_d0, next to the bullet type.
    if (g_stage == STAGE_4 && g_scroll_line >= STAGE_4_SLOW_LINE) return g_loop != 0 ? 0 : static_cast<std::uint16_t>(-2);
    if (ivory_crown_active()) return g_loop != 0 ? 3 : 1;
    return g_loop != 0 ? 5 : 3;
}

void craft_turn_and_fire() {
    std::uint8_t* const entity = reg_a6;
    std::uint16_t gun = arcade_word_read(reg_a5, GUN);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(body().y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(body().x));
    aim_at_player();
    reg_a6 = entity;
    // Without a target the gun holds its direction, and the shot below can still go out along it.
    if (cond_flag == 0) {
        reg_set_w(reg_d0, gun);
        direction_turn_toward();
        gun = reg_w(reg_d0);
        arcade_word_write(reg_a5, GUN, gun);
        craft_sprites_follow(gun);
    }
    // Turning goes on regardless; shots need a y above 0xFFF and the signal.
    if (body().y <= 0xFFF || g_enemy_signal_1 == 0) return;
    const MidTestOffset muzzle = mid_test_update_table[(gun >> 1) & 31];
    reg_d0 = (static_cast<std::uint32_t>(craft_speed_adjustment()) << 16) | CRAFT_BULLET;
    reg_d1 = gun;
    reg_d2 = position_pair();
    reg_d3 = pair(muzzle.y, muzzle.x);
    reg_d4 = 0;
    bullet_fire_fast();
    reg_a6 = entity;
}

void craft_draw() {
    std::uint8_t* const entity = reg_a6;
    entity_draw_layer5();
    reg_a6 = entity;
    // The second sprite is drawn just on frames with a nonzero g_frame_mod2, so it flickers over
    // the body.
    if (g_frame_mod2 == 0) return;
    // Placed from the position pair by one 32-bit addition: a carry out of the short half lifts
    // the long half by one.
    reg_d1 = coord_pair_add(position_pair(), coord_pair_offset(-0x1200, 0x200));
    reg_d2 = arcade_long_read(reg_a5, SECOND_SPRITE);
    reg_d3 = 0x0410;
    reg_d4 = static_cast<std::uint16_t>((body().colour & 0xFF00) | 24);
    sprite_draw_layer4();
    reg_a6 = entity;
}

}  // namespace

void shooter_drone_first() { enemy_set_entity_count(0); }

void shooter_drone_start() {
    init_from(shooter_drone_start_table_2, shooter_drone_start_table, 9);
    // Set after the templates, which would overwrite the position.
    body().y = CENTRE_Y;
    body().x = CENTRE_X;
    reg_set_w(reg_d0, 22);
    reg_a0 = bytes(D_002623B0.data());
    sprite_palette_load();
}

void shooter_drone() {
    std::uint8_t* const entity = reg_a6;
    drone_test_fire();
    reg_a6 = entity;
    entity_move_by_p2_stick();
    reg_a6 = entity;
    // Hits are handled before drawing, so a palette change shows in the same frame.
    drone_hits();
    entity_draw_layer2();
    reg_a6 = entity;
    drone_readout();
}

void mid_test_count_0() { enemy_set_entity_count(0); }

void mid_test_begin() {
    if (g_stage == STAGE_4 && g_enemy_signal_2 != 0) {
        enemy_remove();
        return;
    }
    std::uint8_t* const entity = reg_a6;
    init_from(mid_test_begin_table_3, mid_test_begin_table_2, 9);
    arcade_long_set(reinterpret_cast<EnemySlot*>(reg_a5)->anim_cursor,
                    pc_arcade_address_encode(mid_test_begin_table_3 + MID_TEST_ANIM_LIST_AT));
    enemy_path_start();
    // The path may ask for the end at once; nothing more is set up then.
    if (enemy_move_end_requested != 0) return;
    reg_a6 = entity;
    // Default for the aim, which leaves reg_d1 alone when nobody is in play.
    reg_d1 = arcade_byte_read(entity, ENTITY_DIRECTION);
    direction_to_target_player();
    reg_a6 = entity;
    const auto gun = static_cast<std::uint16_t>(reg_w(reg_d1) & 63);
    arcade_word_write(reg_a5, GUN, gun);
    craft_sprites_follow(gun);
    // A stage beyond the table uses entry 0. The state template leaves both palettes zero, so they
    // are written after it.
    const MidTestPalette colours = mid_test_begin_table[g_stage < mid_test_begin_table.size() ? g_stage : 0];
    arcade_byte_write(reg_a5, NORMAL, colours.normal);
    arcade_byte_write(reg_a5, FLASH, colours.flash);
}

void mid_test_update() {
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    craft_window();
    // craft_window may have removed the craft, and a freed slot must not be hit-tested or drawn.
    if (reinterpret_cast<EnemySlot*>(reg_a5)->in_use == 0) return;
    std::uint32_t credit = 0;
    if (enemy_hit_flash_step(reg_a6 + 28, slot_byte(NORMAL), slot_byte(FLASH), CRAFT_BLINK_BELOW, credit)) {
        craft_destroyed(credit);
        return;
    }
    // Stopped enemies or blocked bullets halt both turning and firing, but the craft is still
    // drawn.
    if (g_enemies_stopped == 0 && g_bullets_blocked == 0) craft_turn_and_fire();
    craft_draw();
}
