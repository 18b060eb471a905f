/*
 * Runs the ground installations of stage 4: a gate whose halves slide apart, a lift that carries
 * tanks and sweeps bullets, and a cannon with two side guns that throws out casings. Arguments
 * travel in the emulated registers, reg_a5 for the slot and reg_a6 for the entity. For each kind a
 * first routine sets the entity count, a start routine fills entities and slot state from tables,
 * and a per-frame routine moves, takes hits, fires and draws. The lift starts and runs its tanks
 * itself, after it has moved. Cannon and casing are tied by g_enemy_signal_0: once it drops, the
 * casings burst.
 */
#include "game/enemies/stage4_installations.hpp"

#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/fire_checks.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/items.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// ---- Shared record access ----

EnemyEntity& entity_at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }
// Drops const because the address registers are plain byte pointers, even where they only point at
// a constant table.
std::uint8_t* bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
// The long at slot +6 is a packed link, so it has to be decoded before use. The tanks need this
// way to their carrier because reg_a6 points at the tank while they run.
std::uint8_t* lift_entity(std::uint8_t* slot) {
    return static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(slot, 6)));
}
// The low half holds the damaged and destroyed state. The hit bits sit in the high half, which is
// read with entity_flag_byte.
std::uint8_t low_flags(const EnemyEntity& e) { return static_cast<std::uint8_t>(e.flags); }
std::uint8_t colour_byte(const EnemyEntity& e) { return static_cast<std::uint8_t>(e.colour); }
// The sprite word whose low byte is the colour byte, for the shared hit step.
std::uint8_t* colour_word(EnemyEntity& e) { return reinterpret_cast<std::uint8_t*>(&e.colour); }
// Keeps the high half, where the flip bits live; stage4_lift later reads that half to learn
// whether it is mirrored.
void colour_byte_set(EnemyEntity& e, std::uint8_t c) {
    e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00) | c);
}
// Each half goes through uint16 first, so a negative x cannot spread its sign into y: pair(0, -1)
// is 0x0000FFFF.
std::uint32_t pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
// Packed links are what the records store for pointers; a link has to pass through the decode
// step, as in call_link, before it is used.
std::uint32_t link_of(const void* p) { return pc_arcade_address_encode(p); }
void call_link(std::uint32_t link) { call_routine(reinterpret_cast<Routine>(pc_arcade_address_decode(link))); }

// Tested in the high flag byte and cleared with the word mask 0xA3FF, the complement of 0x5C00.
// Change one and the other must follow.
constexpr std::uint8_t HIT_BITS = 0x5C;
// Assigned, not or-ed in: it sets LOW_DESTROYED and wipes the damaged bit, the hit bits and the
// other flags in one store.
constexpr std::uint16_t DESTROYED_WORD = 0x8080;
// A tank goes through both: the first time its hit points fall below 0 it becomes damaged and is
// refilled, the second time it is destroyed.
constexpr std::uint8_t LOW_DAMAGED = 0x40, LOW_DESTROYED = 0x80;

// ---- Mounted tanks ----

// State record fields, counted from the body (bytes unless named words).
constexpr std::size_t T_TURRET_CODE = 34, T_TURRET_RELOAD = 38, T_TURRET_COUNT = 39;
// A burst is T_BURST_SIZE + 1 shots long, T_BURST_GAP frames apart, because the shot taken at a
// count of 0 still goes out before the reload.
constexpr std::size_t T_BURST_GAP = 40, T_BURST_SIZE = 42, T_BURST_LEFT = 43, T_OVERLAY = 44;
// The two draw fields are packed links chosen once in tank_start from the lift's layer, so the
// frame code needs no layer test.
constexpr std::size_t T_FIRE_COUNT = 47, T_BODY_DRAW = 48, T_SPRITE_DRAW = 52, T_FLASH = 56;
constexpr std::size_t T_REST_COLOUR = 57, T_OFFSET_Y = 58, T_OFFSET_X = 60, T_TURRET_DIR = 63;
// Wreck animation fields in the body's hit box words.
constexpr std::size_t W_TABLE = 16, W_RELOAD = 20, W_COUNT = 21, W_OFFSET = 22;

// Colour byte and flash mask by stage: type a always (11, 20); type b (10, 21) on the lifts'
// stage.
struct StageColour {
    // The mask is XORed into the colour on hit frames, so steady fire alternates two colours: 11 ^
    // 20 = 31 and 31 ^ 20 = 11. The pair 10 and 21 also meets at 31.
    std::uint8_t colour, mask;
};
constexpr StageColour mounted_tank_a_start_table[5] = {{11, 20}, {11, 20}, {11, 20}, {11, 20}, {11, 20}};
constexpr StageColour D_00242058[5] = {{11, 20}, {11, 20}, {11, 20}, {10, 21}, {11, 20}};

// Holds what differs between the two tanks as data. The flag `a` selects the remaining differences
// in behaviour: burst fire, rank scaling and scoring.
struct TankType {
    bool a;
    const std::uint16_t* entity_template;
    // Two longs for each of 32 directions, against one long per direction in turret_sprites, hence
    // the doubled index in tank_start.
    const std::uint16_t* body_sprites;
    const std::uint16_t* turret_sprites;
    const CoordOffset* muzzles;
    // The hit points a tank gets when it turns damaged, not a threshold it is compared with.
    std::int16_t damaged_hp;
    std::uint16_t destroyed_explosion;
    // Being one 32-bit sum, the short half can carry: 0x0000FE00 moves x by -0x0200, and adds 1 to
    // y whenever the unsigned x is at least 0x0200.
    std::uint32_t overlay_offset;     // added to the position pair (32 bits)
    std::uint32_t turret_offset;      // subtracted from it
    std::uint16_t size_word;
    std::uint16_t bullet_type;
    const StageColour* stage_colours;  // by stage index
};
const TankType tank_a{true, D_00242020.data(), small_tank_a_body_sprites.data(), small_tank_a_turret_sprites.data(),
                      small_tank_a_muzzles.data(), 224, 4, 0x0000FE00, 0x05FF0600, 0x0830, 12, mounted_tank_a_start_table};
const TankType tank_b{false, D_00242070.data(), small_tank_b_body_sprites.data(), small_tank_b_turret_sprites.data(),
                      small_tank_b_muzzles.data(), 112, 7, 0x0100FE00, 0x03FF0400, 0x0620, 13, D_00242058};

// Row i gives the draw code and row i + 1 the deceleration, which is why five layers need six
// entries. Layer 3 reads 12 and 16 here.
constexpr std::uint16_t small_tank_damaged_explosions[6] = {4, 4, 8, 12, 16, 16};
constexpr std::uint16_t small_tank_destroyed_explosions[6] = {0, 0, 4, 8, 12, 16};

// The tables are word arrays holding longs, so the index counts longs and not array elements.
std::uint32_t code_at(const std::uint16_t* longs, std::size_t index) {
    return arcade_long_read(longs, 4 * index);
}

// The lift's position plus the tank's offset pair, one 32-bit sum: a negative short offset
// carries into the long half.
void tank_position(std::uint8_t* tank, const std::uint8_t* lift) {
    EnemyEntity& t = entity_at(tank);
    const EnemyEntity& l = *reinterpret_cast<const EnemyEntity*>(lift);
    // With lift x 0x2000 and a tank offset of 0xF000 the short half becomes 0x1000, and the carry
    // moves the tank one unit along the long axis.
    const CoordPair at = coord_pair_add(pair(l.y, l.x), coord_pair_make(arcade_word_read(tank, T_OFFSET_Y),
                                                                        arcade_word_read(tank, T_OFFSET_X)));
    t.y = static_cast<std::int16_t>(coord_pair_y(at));
    t.x = static_cast<std::int16_t>(coord_pair_x(at));
}

// Expects reg_a6 at the tank, reg_a5 at the slot and reg_a3 at three setup words: long offset,
// short offset, then speed in the high byte and direction in the low one. All registers are put
// back, and stage4_lift_start relies on that to step from tank to tank.
void tank_start(const TankType& type) {
    const RegisterImage kept;
    std::uint8_t* const tank = reg_a6;
    const std::uint8_t* const lift = lift_entity(reg_a5);
    reg_set_w(reg_d7, 1);
    reg_a0 = bytes(type.entity_template);
    enemy_init_entities_n();
    EnemyEntity& t = entity_at(tank);
    // Taken from the saved image because the entity set-up above may have changed the live reg_a3.
    const auto* words = reinterpret_cast<const std::uint16_t*>(kept.a[3]);
    arcade_word_write(tank, T_OFFSET_Y, words[0]);
    arcade_word_write(tank, T_OFFSET_X, words[1]);
    // A setup word of 0x0340 means direction 0x40 and speed 3.
    arcade_byte_write(tank, ENTITY_DIRECTION, static_cast<std::uint8_t>(words[2]));
    arcade_byte_write(tank, ENTITY_SPEED, static_cast<std::uint8_t>(words[2] >> 8));
    std::uint8_t fire = arcade_byte_read(tank, T_FIRE_COUNT);
    if (type.a) {
        // Size and remaining count start equal. That equality marks the first shot of a burst in
        // tank_frame_steps, where the turret must already face the player. A g_stage of 3 gives (3
        // >> 1) + 2 = 3.
        const auto burst = static_cast<std::uint8_t>((g_stage >> 1) + 2);
        arcade_byte_write(tank, T_BURST_SIZE, burst);
        arcade_byte_write(tank, T_BURST_LEFT, burst);
        fire = static_cast<std::uint8_t>(fire - g_rank_5_16);
    } else {
        fire = static_cast<std::uint8_t>(fire - g_rank_6_16);
        rng_next_masked();
        // Half the random value is added to the first delay, so tanks started in the same frame
        // need not fire together.
        fire = static_cast<std::uint8_t>(fire + (reg_d0 >> 1));
    }
    arcade_byte_write(tank, T_FIRE_COUNT, fire);
    // Has to follow the offset writes above, since the position is computed from them.
    tank_position(tank, lift);
    std::uint8_t layer = arcade_byte_read(lift, ENTITY_LAYER);
    // Layers above 5 share the last row. A row is two packed links of 4 bytes: layer 3 takes its
    // body routine from byte 24 and its sprite routine from byte 28.
    const std::size_t row = layer < 6 ? layer : 5;
    arcade_long_write(tank, T_BODY_DRAW, arcade_long_read(small_tank_draw_routines.data(), 8 * row));
    arcade_long_write(tank, T_SPRITE_DRAW, arcade_long_read(small_tank_draw_routines.data(), 8 * row + 4));
    const std::uint8_t own = arcade_byte_read(tank, ENTITY_OWN);
    // Stored doubled, with the lift's layer standing in when the template leaves it 0;
    // tank_explosion halves it again to pick its table row.
    arcade_byte_write(tank, ENTITY_OWN, static_cast<std::uint8_t>(2 * (own != 0 ? own : layer)));
    const std::uint8_t d = arcade_byte_read(tank, ENTITY_DIRECTION);
    // Of 64 directions every two share a body sprite: direction 16 gives step 8, long 16, byte 64.
    // The body sprite is set here and then stays, while the turret's is renewed as it turns.
    arcade_long_write(tank, 10, code_at(type.body_sprites, 2 * ((d >> 1) & 31)));
    arcade_byte_write(tank, T_TURRET_DIR, d);
    arcade_long_write(tank, T_TURRET_CODE, code_at(type.turret_sprites, (d >> 1) & 31));
    // g_stage_x2 counts in twos, so half of it is the stage index, held at 4 to stay inside the
    // table.
    const StageColour c = type.stage_colours[g_stage_x2 / 2 < 5 ? g_stage_x2 / 2 : 4];
    colour_byte_set(t, c.colour);
    arcade_byte_write(tank, T_REST_COLOUR, c.colour);
    arcade_byte_write(tank, T_FLASH, c.mask);
    kept.restore();
}

// Explosion record fields shared by the damaged and the destroyed explosion.
void tank_explosion(const EnemyEntity& t, std::uint16_t kind, const std::uint16_t* table) {
    reg_set_w(reg_d0, kind);
    // Takes the kind in reg_d0 and leaves the new record in reg_a0; the fields below are written
    // over what it set.
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = t.y;
    x.x = t.x;
    const std::size_t layer = arcade_byte_read(&t, ENTITY_OWN) / 2;
    // Capped at 4 because entry i + 1 is read as well and the tables end at index 5.
    const std::size_t i = layer < 5 ? layer : 4;
    x.draw_code = table[i];
    x.deceleration = table[i + 1];
    x.start_offset = arcade_long_make(0xFE000000u);
    x.ground = 1;
    x.debris = 0;
    x.debris_variant = 0;
}

// Steps the wreck through four sprites, offsets 12, 8, 4, 0 and back to 12, then draws it. With
// the reload of 1 set in tank_destroy a new sprite appears every second frame.
void wreck_step(std::uint8_t* tank) {
    const std::uint8_t count = arcade_byte_read(tank, W_COUNT);
    if (count != 0) {
        arcade_byte_write(tank, W_COUNT, static_cast<std::uint8_t>(count - 1));
    } else {
        arcade_byte_write(tank, W_COUNT, arcade_byte_read(tank, W_RELOAD));
        const std::uint16_t offset = arcade_word_read(tank, W_OFFSET);
        // The animation table is itself held as a packed link in the tank's record, picked at
        // random when the tank was destroyed.
        const auto* table = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(tank, W_TABLE)));
        arcade_long_write(tank, 10, arcade_long_read(table, offset));
        arcade_word_write(tank, W_OFFSET, static_cast<std::uint16_t>(offset < 4 ? 12 : offset - 4));
    }
    reg_a6 = tank;
    call_link(arcade_long_read(tank, T_BODY_DRAW));
}

// The destruction steps; the wreck animation's first step follows.
void tank_destroy(std::uint8_t* tank, const TankType& type) {
    EnemyEntity& t = entity_at(tank);
    tank_explosion(t, type.destroyed_explosion, small_tank_destroyed_explosions);
    // From the next frame on this state sends tank_frame into its wreck branch, so neither the
    // turret nor the fire steps run again.
    t.flags = DESTROYED_WORD;
    // Both tank types take the same wreck offsets, size word and colour, whatever their own
    // sprites used.
    t.sprite_dy = -1536;
    t.sprite_dx = -1024;
    t.sprite[2] = 0x0620;
    t.colour = 0x001E;
    rng_next_bit();
    // One of the two random outcomes sets an extra bit in the high colour half, so wrecks do not
    // all look alike.
    if (reg_w(reg_d0) == 0) t.colour = static_cast<std::uint16_t>(t.colour | 0x2000);
    rng_next_0_to_2();
    // The W_ fields lie over the hit box words, so they may be written only once the tank is
    // destroyed. The index is held at 2 because there are three animation tables.
    arcade_long_write(tank, W_TABLE, arcade_long_read(D_002420A8.data(), 4 * (reg_d0 < 3 ? reg_d0 : 2)));
    arcade_byte_write(tank, W_RELOAD, 1);
    // A count of 0 makes the wreck_step below act at once, so the body sprite is replaced in this
    // same frame.
    arcade_byte_write(tank, W_COUNT, 0);
    arcade_word_write(tank, W_OFFSET, 12);
    sfx_explosion_air_small();
    // Draws the wreck now: tank_frame returns right after a kill and would otherwise skip the tank
    // for one frame.
    wreck_step(tank);
}

// Both axes are compared unsigned, so a negative position reads as 0x8000 or more and fails
// without a test of its own. x may run from 0 to 0x37FF, y from the lower bound to 0x6DFF.
bool in_fire_window(const EnemyEntity& t) {
    const std::uint16_t low = ivory_crown_active() ? 0x1C00 : 0x1000;
    const auto y = static_cast<std::uint16_t>(t.y);
    return static_cast<std::uint16_t>(t.x) < 0x3800 && y >= low && y <= 0x6DFF;
}

void tank_fire(std::uint8_t* tank, const TankType& type, std::uint8_t direction) {
    const EnemyEntity& t = entity_at(tank);
    // The muzzle follows the turret as drawn, not the bullet's direction. Rounding to 32 steps
    // wraps: direction 63 gives 64 >> 1 = 32, and 32 & 31 is 0.
    const CoordOffset m = type.muzzles[((arcade_byte_read(tank, T_TURRET_DIR) + 1) >> 1) & 31];
    reg_d2 = coord_pair_add(pair(t.y, t.x), coord_pair_offset(m.y, m.x));
    reg_d1 = direction;
    reg_d0 = type.bullet_type;
    reg_d3 = 0x02000000;
    bullet_fire_fast();
}

// Steps 7 to 11 of a frame; true when a type-b shot asks for the second pass.
bool tank_frame_steps(std::uint8_t* tank, const TankType& type) {
    EnemyEntity& t = entity_at(tank);
    reg_a6 = tank;
    call_link(arcade_long_read(tank, T_BODY_DRAW));
    // A damaged tank neither turns nor fires. It draws a four-frame overlay, codes 0x13D8 to
    // 0x13DB, on the frames where g_frame_mod2 is set, and leaves here.
    if ((low_flags(t) & LOW_DAMAGED) != 0) {
        if (g_frame_mod2 != 0) {
            const auto frame = static_cast<std::uint16_t>((arcade_word_read(tank, T_OVERLAY) + 1) & 3);
            arcade_word_write(tank, T_OVERLAY, frame);
            reg_d1 = pair(t.y, t.x) + type.overlay_offset;
            reg_d2 = 0x13D8u + frame;
            reg_d3 = 0x0410;
            reg_d4 = 0x001E;
            reg_a6 = tank;
            call_link(arcade_long_read(tank, T_SPRITE_DRAW));
        }
        return false;
    }
    // The body is already drawn by now, so stopped enemies stay visible while turret and fire
    // countdowns stand still.
    if (g_enemies_stopped != 0) return false;
    const std::uint8_t count = arcade_byte_read(tank, T_TURRET_COUNT);
    if (count != 0) {
        arcade_byte_write(tank, T_TURRET_COUNT, static_cast<std::uint8_t>(count - 1));
    } else {
        arcade_byte_write(tank, T_TURRET_COUNT, arcade_byte_read(tank, T_TURRET_RELOAD));
        // Aims from a point 0x0200 further along the long axis than the tank's position; the
        // type-a shot below uses the same point.
        reg_set_w(reg_d0, static_cast<std::uint16_t>(t.y + 0x0200));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(t.x));
        reg_a6 = tank;
        aim_at_player();
        // With nobody to aim at the whole frame ends here, so the fire countdown does not advance
        // on this frame either.
        if (cond_flag != 0) return false;
        reg_d0 = arcade_byte_read(tank, T_TURRET_DIR);
        direction_turn_toward();
        const auto turned = static_cast<std::uint8_t>(reg_d0);
        arcade_byte_write(tank, T_TURRET_DIR, turned);
        // Rounds up to the next sprite step: direction 15 shows step 8.
        arcade_long_write(tank, T_TURRET_CODE, code_at(type.turret_sprites, ((turned + 1) >> 1) & 31));
    }
    // While this bit is clear the fire countdown is frozen rather than running on, so no shot is
    // saved up.
    if ((entity_flag_byte(&t) & 0x20) == 0) return false;
    // The decrement comes before the test: a count of 1 fires now, while a count of 0 wraps to 255
    // and waits 256 frames.
    const auto fire = static_cast<std::uint8_t>(arcade_byte_read(tank, T_FIRE_COUNT) - 1);
    arcade_byte_write(tank, T_FIRE_COUNT, fire);
    if (fire != 0) return false;
    if (type.a) {
        // The retry delay if a test below refuses the shot; a shot that does go out overwrites it
        // with the burst gap or the long pause.
        arcade_byte_write(tank, T_FIRE_COUNT, static_cast<std::uint8_t>(24 - g_rank_1_16));
        if (!in_fire_window(t)) return false;
        reg_a6 = tank;
        enemy_fire_distance_check();
        if (cond_flag != 0) return false;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(t.y + 0x0200));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(t.x));
        aim_at_player();
        if (cond_flag != 0) return false;
        // Rounds to the nearest of 16 directions in steps of 4: 13 becomes 12, 14 becomes 16, and
        // 62 wraps to 0.
        const auto aim = static_cast<std::uint8_t>((reg_w(reg_d1) + 2) & 0x3C);
        const std::uint8_t size = arcade_byte_read(tank, T_BURST_SIZE);
        const std::uint8_t left = arcade_byte_read(tank, T_BURST_LEFT);
        // Holds back the opening shot until turret and aim agree after rounding. Later shots of
        // the burst follow the player even if the turret lags behind.
        if (aim != ((arcade_byte_read(tank, T_TURRET_DIR) + 2) & 0x3C) && left == size) return false;
        arcade_byte_write(tank, T_FIRE_COUNT, arcade_byte_read(tank, T_BURST_GAP));
        // With a size of 3 the shots leave at counts 3, 2, 1 and 0, four in all. The one at 0
        // reloads the burst and sets the long pause.
        if (left != 0) {
            arcade_byte_write(tank, T_BURST_LEFT, static_cast<std::uint8_t>(left - 1));
        } else {
            arcade_byte_write(tank, T_BURST_LEFT, size);
            arcade_byte_write(tank, T_FIRE_COUNT, static_cast<std::uint8_t>(64 - g_rank_3_16));
        }
        tank_fire(tank, type, aim);
        return false;
    }
    // Set before the checks, so a refused shot also costs a full delay, unlike type a with its
    // short retry.
    arcade_byte_write(tank, T_FIRE_COUNT, static_cast<std::uint8_t>(164 - g_rank_10_16));
    if (!in_fire_window(t)) return false;
    reg_a6 = tank;
    enemy_fire_distance_check();
    if (cond_flag != 0 || (entity_flag_byte(&t) & 0x20) == 0) return false;
    // Type b shoots where its turret points, rounded to 16 directions, and does not aim again for
    // the shot.
    tank_fire(tank, type, static_cast<std::uint8_t>((arcade_byte_read(tank, T_TURRET_DIR) + 2) & 0x3C));
    return true;
}

// Expects reg_a6 at the tank and reg_a5 at the slot. Every exit puts the registers back, so a new
// early return needs kept.restore() too.
void tank_frame(const TankType& type) {
    const RegisterImage kept;
    std::uint8_t* const tank = reg_a6;
    EnemyEntity& t = entity_at(tank);
    const std::uint8_t* const lift = lift_entity(reg_a5);
    if (type.a && (low_flags(*reinterpret_cast<const EnemyEntity*>(lift)) & LOW_DESTROYED) != 0) {
        tank_destroy(tank, type);
        kept.restore();
        return;
    }
    tank_position(tank, lift);
    // A tank carried past 0x6FFF is marked destroyed without score or explosion, which lets
    // lift_tanks_run count it as gone.
    if (t.y > 0x6FFF) {
        t.flags = DESTROYED_WORD;
    } else if ((low_flags(t) & LOW_DESTROYED) != 0) {
        wreck_step(tank);
        kept.restore();
        return;
    } else {
        const std::uint8_t hits = entity_flag_byte(&t) & HIT_BITS;
        if (hits != 0) {
            // Cleared at once, so the next frame sees just the hits taken in between.
            t.flags = static_cast<std::uint16_t>(t.flags & 0xA3FF);
            reg_a6 = tank;
            reg_d1 = hits;
            score_add_no_chain();
            // The toggle lasts as long as hits keep coming; the first frame without one puts the
            // resting colour back in the else branch below.
            colour_byte_set(t, static_cast<std::uint8_t>(colour_byte(t) ^ arcade_byte_read(tank, T_FLASH)));
            // Zero hit points is still alive; the tank gives way only below 0.
            if (t.hp < 0) {
                if ((low_flags(t) & LOW_DAMAGED) != 0) {
                    reg_d0 = 0x10;
                    reg_d1 = hits;
                    score_add();
                    tank_destroy(tank, type);
                    kept.restore();
                    return;
                }
                if (type.a) t.flags = static_cast<std::uint16_t>(t.flags & ~0x0200);
                // A refill, not an addition: damage beyond 0 is dropped, so a type-a tank at -30
                // goes on with 224.
                t.hp = type.damaged_hp;
                reg_d0 = 0x08;
                reg_d1 = hits;
                if (type.a) score_add(); else score_add_masked();
                t.flags = static_cast<std::uint16_t>(t.flags | LOW_DAMAGED);
                tank_explosion(t, 3, small_tank_damaged_explosions);
            }
        } else {
            colour_byte_set(t, arcade_byte_read(tank, T_REST_COLOUR));
        }
    }
    // A type-b shot runs the steps once more (second body draw, turret and countdown steps).
    if (tank_frame_steps(tank, type)) tank_frame_steps(tank, type);
    if ((low_flags(t) & LOW_DAMAGED) == 0) {
        // Subtracted as one long, so a small x borrows from y: for type a, y 0x3000 and x 0x0400
        // give 0x2A00 and 0xFE00, while x 0x1000 gives 0x2A01 and 0x0A00.
        reg_d1 = pair(t.y, t.x) - type.turret_offset;
        reg_d2 = arcade_long_read(tank, T_TURRET_CODE);
        reg_d3 = type.size_word;
        reg_d4 = t.colour;
        reg_a6 = tank;
        call_link(arcade_long_read(tank, T_SPRITE_DRAW));
    }
    kept.restore();
}

}  // namespace

// These entry points hold no state of their own. The starts need reg_a3 at the tank's setup words,
// the per-frame ones just the tank and the slot.
void mounted_tank_a_start() { tank_start(tank_a); }
void mounted_tank_b_start() { tank_start(tank_b); }
void mounted_tank_a() { tank_frame(tank_a); }
void mounted_tank_b() { tank_frame(tank_b); }

// ---- Gate ----

namespace {

// Offsets into the slot, not the entity. G_OPENED is a word that sums how far the halves have
// slid.
constexpr std::size_t G_SEEN = 23, G_OPENED = 24;
constexpr std::size_t L_SEEN = 23, L_TRAVEL_Y = 24, L_TRAVEL_X = 26, L_BUDGET = 28, L_ANIM_RELOAD = 30;
constexpr std::size_t L_ANIM_COUNT = 31, L_FRAME = 32, L_FLASH = 34, L_COLOUR = 35, L_CLOSING = 36;
constexpr std::size_t L_PAUSE = 38, L_SHOT_COUNT = 39, L_SHOTS = 40, L_FIRED = 41, L_BASE_DIR = 42;
constexpr std::size_t L_SHOT_GAP = 43, L_MUZZLE_X = 44;
// Value of the whole high colour half of a mirrored lift. stage4_lift compares it for equality, so
// another bit set there would make the lift pass for an unmirrored one.
constexpr std::uint8_t MIRROR_FLIP = 0x40;

void palette_load(std::uint16_t palette, const std::uint16_t* colours) {
    reg_set_w(reg_d0, palette);
    reg_a0 = bytes(colours);
    sprite_palette_load();
}

// Tanks sit on entities 1, 3, 5, 7 and 9, two places apart; a mirrored lift has tanks on 1 and 3
// alone. Each is tested after it has run, so a tank lost this frame already counts, and once all
// are gone the lift's own flag bit 0x20 is set.
void lift_tanks_run(std::uint8_t* e0, bool mirrored) {
    const int tanks = mirrored ? 2 : 5;
    bool all_destroyed = true;
    for (int i = 0; i < tanks; ++i) {
        std::uint8_t* const tank = e0 + sizeof(EnemyEntity) * (1 + 2 * i);
        reg_a6 = tank;
        if (mirrored) mounted_tank_a(); else mounted_tank_b();
        if ((low_flags(entity_at(tank)) & LOW_DESTROYED) == 0) all_destroyed = false;
    }
    reg_a6 = e0;
    if (all_destroyed) entity_flag_byte_set(e0, static_cast<std::uint8_t>(entity_flag_byte(e0) | 0x20));
}

struct LiftExplosion {
    std::uint16_t kind, delay;
    // When false, bytes +26 and +27 keep whatever explosion_spawn left in them.
    bool motion_given;
    // The motion word is stored low byte first: 0x0740 puts 0x40 at +26 and 7 at +27, the bytes
    // the cannon's part explosions use for direction and speed.
    std::uint16_t motion, word20;
    std::int16_t dy, dx;
};
// Delays rise by 2 from 0 to 16, so the blasts run across the lift instead of starting together.
constexpr LiftExplosion lift_explosions[9] = {
    {0x85, 0, true, 0x0700, 0x0400, 0, 0},
    {0x85, 2, true, 0x0740, 0x0400, -0x0400, 0x0800},
    {0x85, 4, true, 0x0880, 0x0400, -0x0E00, 0},
    {0x85, 6, true, 0x07C0, 0x0400, -0x0400, -0x0800},
    {0x85, 8, true, 0x04D0, 0, 0x0600, -0x0A00},
    {0x0D, 10, true, 0x0430, 0x0400, 0x0200, 0x0600},
    {0x85, 12, true, 0x0450, 0, -0x1000, 0x0A00},
    {0x0D, 14, true, 0x04B0, 0x0400, -0x1000, -0x0600},
    {0x0D, 16, false, 0, 0x0400, -0x0C00, 0},
};

void lift_destroy(std::uint8_t* e0, std::uint8_t hits) {
    EnemyEntity& l = entity_at(e0);
    reg_d0 = 0x133;
    reg_d1 = hits;
    score_add();
    sfx_explosion_ground_large();
    l.flags = DESTROYED_WORD;
    l.hit_up = 24;
    colour_byte_set(l, arcade_byte_read(reg_a5, L_COLOUR));
    for (std::size_t i = 0; i < 9; ++i) {
        const LiftExplosion& p = lift_explosions[i];
        reg_set_w(reg_d0, p.kind);
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.y = l.y;
        x.x = l.x;
        x.draw_code = 8;
        x.ground = 1;
        x.debris = 0;
        x.delay = p.delay;
        if (p.motion_given) {
            arcade_byte_write(&x, 26, static_cast<std::uint8_t>(p.motion));
            arcade_byte_write(&x, 27, static_cast<std::uint8_t>(p.motion >> 8));
        }
        x.debris_variant = p.word20;
        x.start_offset = arcade_long_make(pair(p.dy, p.dx));
        if (i == 4) arcade_byte_write(&x, 29, 0x40);
    }
    reg_a6 = e0;
    enemy_remove();
}

}  // namespace

// The count leaves out E0: 1 means the gate's two halves, as 10 on the lift means five tanks of
// two entities each.
void stage4_gate_first() { enemy_set_entity_count(1); }

void stage4_gate_start() {
    std::uint8_t* const e0 = reg_a6;
    reg_a0 = bytes(stage4_gate_start_table_2.data());
    enemy_init_entities();
    // These two words cover the seen byte at 23 and the opened distance at 24, which the per-frame
    // routine expects to start at 0.
    arcade_word_write(reg_a5, 22, 0);
    arcade_word_write(reg_a5, 24, 0);
    reg_a6 = e0;
    enemy_path_start();
    // When the path ends at once, the halves are left unplaced and no palette is loaded.
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& a = entity_at(e0);
    EnemyEntity& b = entity_at(e0 + sizeof(EnemyEntity));
    // The path places just the first half. The second copies that position before the two are
    // moved apart, so this must come ahead of the x changes below.
    b.y = a.y;
    b.x = a.x;
    a.x = static_cast<std::int16_t>(a.x + 0x1600);
    // The second half is not driven by the path, so it takes the side scroll here and
    // g_side_scroll_step on each later frame.
    b.x = static_cast<std::int16_t>(b.x - (g_side_scroll_x + 0x0800));
    palette_load(g_scroll_line == 25 ? 20 : 22, stage4_gate_start_table.data());
    reg_a6 = e0;
}

void stage4_gate() {
    std::uint8_t* const e0 = reg_a6;
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& a = entity_at(e0);
    EnemyEntity& b = entity_at(e0 + sizeof(EnemyEntity));
    // Adding 0x2000 turns a two-sided range into one unsigned compare: y = -0x2000 gives 0 and
    // passes, -0x2001 gives 0xFFFF and fails. Removal waits for the seen byte, so a gate still on
    // its way in is kept.
    if (static_cast<std::uint16_t>(a.y + 0x2000) < 0xB000) {
        arcade_byte_write(reg_a5, G_SEEN, 1);
    } else if (arcade_byte_read(reg_a5, G_SEEN) != 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    b.y = a.y;
    b.x = static_cast<std::int16_t>(b.x - g_side_scroll_step);
    // The halves are treated as one target. A hit on either scores, and both are refilled below;
    // no hit point test follows, so gunfire does not destroy the gate.
    const std::uint8_t hits = static_cast<std::uint8_t>((entity_flag_byte(&a) | entity_flag_byte(&b)) & HIT_BITS);
    if (hits != 0) {
        a.flags = static_cast<std::uint16_t>(a.flags & 0xA3FF);
        b.flags = static_cast<std::uint16_t>(b.flags & 0xA3FF);
        reg_a6 = e0;
        reg_d1 = hits;
        score_add_no_chain();
        a.hp = 0x7FFF;
        b.hp = 0x7FFF;
    }
    // The halves wait until E0's own byte becomes nonzero, then part by 64 a frame each.
    if (g_enemies_stopped == 0 && arcade_byte_read(e0, ENTITY_OWN) != 0) {
        a.x = static_cast<std::int16_t>(a.x + 64);
        b.x = static_cast<std::int16_t>(b.x - 64);
        const auto opened = static_cast<std::uint16_t>(arcade_word_read(reg_a5, G_OPENED) + 64);
        arcade_word_write(reg_a5, G_OPENED, opened);
        // 170 steps of 64 make 10880, the first sum past the limit, so the gate is removed on the
        // 170th step.
        if (opened > 10879) {
            reg_a6 = e0;
            enemy_remove();
            return;
        }
    }
    reg_a6 = e0;
    entity_draw_layer2();
    // The second half stops being drawn at 9856, after 154 steps, while the first is drawn until
    // removal.
    if (arcade_word_read(reg_a5, G_OPENED) <= 9855) {
        reg_a6 = e0 + sizeof(EnemyEntity);
        entity_draw_layer2();
    }
    reg_a6 = e0;
}

// ---- Lift ----

void stage4_lift_first() { enemy_set_entity_count(10); }

void stage4_lift_start() {
    std::uint8_t* const e0 = reg_a6;
    reg_set_w(reg_d7, 0);
    reg_a0 = bytes(stage4_lift_start_table_3.data());
    enemy_init_entities_n();
    // Number of words less one: 12 words from slot +22 fill everything up to L_MUZZLE_X at 44. A
    // new field after it needs a larger count and a longer table.
    reg_set_w(reg_d0, 11);
    reg_a0 = bytes(stage4_lift_start_table_2.data());
    enemy_set_task_state();
    reg_a6 = e0;
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& l = entity_at(e0);
    l.y = static_cast<std::int16_t>(l.y - 0x1440);
    l.x = static_cast<std::int16_t>(l.x - 0x1D40);
    palette_load(23, stage4_scroll_palettes_at_48.data());
    rng_next_unsigned();
    // A random start for the bit that stage4_lift flips after each full sweep of shots.
    if ((reg_d0 & 0x80) != 0) l.flags = static_cast<std::uint16_t>(l.flags | 0x40);
    const std::uint8_t layer = arcade_byte_read(e0, ENTITY_LAYER);
    const bool mirrored = (layer & 0x80) != 0;
    const std::int16_t* setup = stage4_lift_start_value.data();
    if (mirrored) {
        // The top bit marks a mirrored lift and the real layer is the complement: 0xFC means layer
        // 3. It has to be decoded before the tanks start, since they read their layer from here.
        arcade_byte_write(e0, ENTITY_LAYER, static_cast<std::uint8_t>(~layer));
        l.colour = static_cast<std::uint16_t>((l.colour & 0x00FF) | (MIRROR_FLIP << 8));
        // Mirroring negates the sideways travel, the muzzle offset and the base direction. In 256
        // steps the byte negation is a reflection: 0x30 becomes 0xD0.
        arcade_word_write(reg_a5, L_TRAVEL_X, static_cast<std::uint16_t>(-arcade_word_read(reg_a5, L_TRAVEL_X)));
        arcade_word_write(reg_a5, L_MUZZLE_X, static_cast<std::uint16_t>(-arcade_word_read(reg_a5, L_MUZZLE_X)));
        arcade_byte_write(reg_a5, L_BASE_DIR, static_cast<std::uint8_t>(-arcade_byte_read(reg_a5, L_BASE_DIR)));
        l.x = static_cast<std::int16_t>(l.x + 0x3A80);
        // Entities 5 to 10 belong to tanks three to five, which a mirrored lift does not have. The
        // slot's word at +4 drops by those six, and their flags are cleared below.
        arcade_word_write(reg_a5, 4, static_cast<std::uint16_t>(arcade_word_read(reg_a5, 4) - 6));
        for (std::size_t i = 5; i <= 10; ++i) entity_at(e0 + sizeof(EnemyEntity) * i).flags = 0;
        setup = stage4_lift_start_table.data();
    }
    // The setup pointer advances 6 bytes, three words, for each tank, while reg_a6 advances two
    // entities.
    reg_a3 = bytes(setup);
    reg_a6 = e0 + sizeof(EnemyEntity);
    for (int i = 0; i < (mirrored ? 2 : 5); ++i) {
        if (mirrored) mounted_tank_a_start(); else mounted_tank_b_start();
        reg_a6 += 2 * sizeof(EnemyEntity);
        reg_a3 += 6;
    }
    reg_a6 = e0;
}

void stage4_lift() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& l = entity_at(e0);
    // Both axes must be inside for the lift to count as seen. x is taken with the side scroll
    // added back, so panning sideways does not remove it.
    if (static_cast<std::uint16_t>(l.x + g_side_scroll_x + 0x1C00) < 0x7000 &&
        static_cast<std::uint16_t>(l.y + 0x1A00) < 0xA400) {
        arcade_byte_write(slot, L_SEEN, 1);
    } else if (arcade_byte_read(slot, L_SEEN) != 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    if ((low_flags(l) & LOW_DESTROYED) != 0) {
        const auto left = static_cast<std::int16_t>(arcade_word_read(slot, L_CLOSING) - 1);
        arcade_word_write(slot, L_CLOSING, static_cast<std::uint16_t>(left));
        reg_a6 = e0;
        if (left < 0) enemy_remove(); else entity_draw_layer3();
        return;
    }
    std::uint32_t credit = 0;
    reg_a6 = e0;
    // Returns true on a kill and leaves in credit the hit bits that lift_destroy passes on to the
    // score.
    if (enemy_hit_flash_step(colour_word(l), arcade_byte_read(slot, L_COLOUR), arcade_byte_read(slot, L_FLASH), 0x047F,
                             credit)) {
        lift_destroy(e0, static_cast<std::uint8_t>(credit));
        return;
    }
    const bool mirrored = (l.colour >> 8) == MIRROR_FLIP;
    if (g_enemies_stopped == 0) {
        // The lift holds its fire until it is more than 0x07FF up the long axis; the shot
        // countdown does not run before that.
        if (l.y > 0x07FF) {
            const std::uint8_t count = arcade_byte_read(slot, L_SHOT_COUNT);
            if (count != 0) {
                arcade_byte_write(slot, L_SHOT_COUNT, static_cast<std::uint8_t>(count - 1));
            } else {
                arcade_byte_write(slot, L_SHOT_COUNT, arcade_byte_read(slot, L_SHOT_GAP));
                const std::uint8_t fired = arcade_byte_read(slot, L_FIRED);
                // Each shot turns 3 of 256 steps further from the base. A base of 0x30 gives 0x30,
                // 0x33, 0x36, and its mirror 0xD0 gives 0xCD, 0xCA.
                const int sweep = 3 * fired;
                const auto direction =
                    static_cast<std::uint8_t>(arcade_byte_read(slot, L_BASE_DIR) + (mirrored ? -sweep : sweep));
                // Rounds 256 directions to the table's 64: 51 gives 53 >> 2 = 13, and 255 wraps to
                // entry 0.
                const CoordOffset o = g_direction64_offsets_2CC[((direction + 2) >> 2) & 63];
                // The table's offset plus (0x0600, +44) as one long; the fire routine then adds
                // that offset to the position half by half.
                const auto muzzle_x = static_cast<std::int16_t>(arcade_word_read(slot, L_MUZZLE_X));
                reg_d3 = coord_pair_add(coord_pair_offset(o.y, o.x), coord_pair_offset(0x0600, muzzle_x));
                reg_d2 = pair(l.y, l.x);
                reg_d4 = link_of(e0);
                // The high half is a signed speed change, packed as in cannon_fire_at: -2 while
                // ivory_crown_active(), otherwise 0.
                reg_d0 = ivory_crown_active() ? 0xFFFE0013u : 0x00000013u;
                reg_d1 = direction;
                reg_a6 = e0;
                bullet_fire256_2way();
                const auto next = static_cast<std::uint8_t>(fired + 1);
                if (next == arcade_byte_read(slot, L_SHOTS)) {
                    // The sweep starts again from the base direction, and L_PAUSE replaces the
                    // shorter gap stored above.
                    arcade_byte_write(slot, L_FIRED, 0);
                    l.flags = static_cast<std::uint16_t>(l.flags ^ 0x40);
                    arcade_byte_write(slot, L_SHOT_COUNT, arcade_byte_read(slot, L_PAUSE));
                } else {
                    arcade_byte_write(slot, L_FIRED, next);
                }
            }
        }
        // The lift stands still until its own byte is set; travel and its sprite cycle then start
        // together.
        if (arcade_byte_read(e0, ENTITY_OWN) != 0) {
            const std::uint8_t count = arcade_byte_read(slot, L_ANIM_COUNT);
            if (count != 0) {
                arcade_byte_write(slot, L_ANIM_COUNT, static_cast<std::uint8_t>(count - 1));
            } else {
                arcade_byte_write(slot, L_ANIM_COUNT, arcade_byte_read(slot, L_ANIM_RELOAD));
                const std::uint16_t frame = arcade_word_read(slot, L_FRAME);
                arcade_long_write(e0, 10, arcade_long_read(stage4_lift_table.data(), frame & 12));
                // Runs backwards through four longs: 12, 8, 4, 0, then 12 again.
                arcade_word_write(slot, L_FRAME, static_cast<std::uint16_t>(frame == 0 ? 12 : frame - 4));
            }
            const auto travel_y = static_cast<std::int16_t>(arcade_word_read(slot, L_TRAVEL_Y));
            l.y = static_cast<std::int16_t>(l.y + travel_y);
            l.x = static_cast<std::int16_t>(l.x + static_cast<std::int16_t>(arcade_word_read(slot, L_TRAVEL_X)));
            arcade_word_write(slot, L_BUDGET, static_cast<std::uint16_t>(arcade_word_read(slot, L_BUDGET) - travel_y));
        }
    }
    reg_a6 = e0;
    entity_draw_layer3();
    // Called after the lift has moved, because the tanks take their position from it; run earlier,
    // they would trail it by a frame.
    lift_tanks_run(e0, mirrored);
    reg_a5 = slot;
}

// ---- Heavy cannon ----

namespace {

// H_MODE is 0 while waiting, 1 while the animation leads up to the shot and 2 from the shot to the
// end of the cycle.
constexpr std::size_t H_SEEN = 23, H_MODE = 24, H_FLASH = 26, H_COLOUR = 27, H_WAIT = 29;
constexpr std::size_t H_VOLLEYS = 30, H_VOLLEYS_LEFT = 31, H_ANIM = 32, H_MUZZLE_FLASH = 34;
// H_SEQUENCE counts the frames of scattered blasts between the kill and the large explosion.
constexpr std::size_t H_SEQUENCE = 36, H_BOOM_PERIOD = 38, H_BOOM_COUNT = 39, H_STEP_PERIOD = 40;
constexpr std::size_t H_STEP_COUNT = 41, H_PROTECTION = 42, H_GUN_PAUSE = 44, H_GUN_COUNT = 45;
constexpr std::size_t H_EXTEND = 46, H_SIGNAL = 48, H_CREDIT = 50, H_BURST = 52, H_BURST_LEFT = 53;
constexpr std::size_t ENTITY_BYTES = sizeof(EnemyEntity);
// GUN_SIDE is where the side guns aim and shoot from, wider than the 0x1400 at which their
// entities are placed. MUZZLE_BACK is taken off the body's y for the main gun.
constexpr std::int16_t GUN_SIDE = 0x1780, MUZZLE_BACK = 0x2A00;

const std::uint8_t* cannon_table_3() { return bytes(stage4_heavy_cannon_tables_3_2.data()); }
// The first table is four longs, 16 bytes, and the second follows it directly in the same array.
const std::uint8_t* cannon_table_2() { return cannon_table_3() + 16; }

bool destroyed(const EnemyEntity& e) { return (low_flags(e) & LOW_DESTROYED) != 0; }
bool in_play(const std::uint16_t* player) { return (player[0] & PLAYER_IN_PLAY) != 0; }

// The target player of the slot (byte +2), or the other one when it is out; nullptr for none.
const std::uint16_t* cannon_target(std::uint8_t* slot) {
    // Just reads the choice. Callers change it with enemy_switch_target_player, so asking twice
    // gives the same player.
    const std::uint16_t* current = arcade_byte_read(slot, SLOT_TARGET) == 0 ? g_player1 : g_player2;
    const std::uint16_t* other = current == g_player1 ? g_player2 : g_player1;
    if (in_play(current)) return current;
    return in_play(other) ? other : nullptr;
}

// Overwrites reg_d0 to reg_d3, so callers load their fire arguments afterwards. Words 1 and 2 of a
// player record are its y and x.
std::uint8_t direction256_from(CoordPair from, const std::uint16_t* player) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(coord_pair_y(from)));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(coord_pair_x(from)));
    reg_set_w(reg_d2, player[1]);
    reg_set_w(reg_d3, player[2]);
    direction256_between();
    return static_cast<std::uint8_t>(reg_d1);
}

// Aims one side gun and stores the direction in that gun's entity, where it stays for the whole
// burst. The target is read before the switch, so the next pick starts from whichever player the
// switch leaves selected.
void target_pick(std::size_t gun, std::int16_t side) {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    const std::uint16_t* target = cannon_target(slot);
    if (target == nullptr) {
        // With no player to aim at, this replaces the long pause that the caller has just stored;
        // the old direction is kept.
        arcade_byte_write(slot, H_GUN_COUNT, 4);
        return;
    }
    enemy_switch_target_player();
    const EnemyEntity& body = entity_at(e0);
    // The aim point as one long: (long - 0x1F00, short - 0x1780) for the left gun,
    // (long - 0x1F00, short + 0x1780) for the right one.
    const CoordPair at = pair(body.y, body.x);
    const CoordPair from = side < 0 ? coord_pair_sub(at, coord_pair_offset(0x1F00, -side))
                                    : coord_pair_add(at, coord_pair_offset(-0x1F00, side));
    const std::uint8_t d = direction256_from(from, target);
    arcade_byte_write(e0 + gun * ENTITY_BYTES, ENTITY_DIRECTION, d);
    reg_a6 = e0;
    reg_a5 = slot;
}

// Hits on one entity; returns true on a kill.
bool cannon_hits(EnemyEntity& e, std::uint8_t* slot, std::uint16_t damaged_at, std::uint8_t& hits) {
    // Body and guns share one resting colour and one flash mask, both held in the slot.
    std::uint32_t credit = 0;
    reg_a6 = bytes(&e);
    const bool killed =
        enemy_hit_flash_step(colour_word(e), arcade_byte_read(slot, H_COLOUR), arcade_byte_read(slot, H_FLASH), damaged_at,
                             credit);
    hits = static_cast<std::uint8_t>(credit);
    return killed;
}

// The timer is a word in the gun's own entity. The wreck sprite is written once, on the tick from
// 1 to 0; after that the routine does nothing.
void gun_wreck_timer(EnemyEntity& gun, std::uint16_t wreck_code) {
    const std::uint16_t timer = arcade_word_read(&gun, 30);
    if (timer == 0) return;
    arcade_word_write(&gun, 30, static_cast<std::uint16_t>(timer - 1));
    if (timer == 1) arcade_long_write(&gun, 10, wreck_code);
}

void part_explode_at(std::uint8_t* entity) {
    // The explosion routine takes its entity in reg_a6, so the caller's value is set aside around
    // the call.
    std::uint8_t* const kept = reg_a6;
    reg_a6 = entity;
    heavy_cannon_part_explode();
    reg_a6 = kept;
}

void cannon_draw(std::uint8_t* e0, std::uint8_t* slot, bool body) {
    // The guns are drawn even when the body no longer is, which keeps their wrecks in view to the
    // end.
    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        reg_a6 = e0 + i * ENTITY_BYTES;
        entity_draw_layer4();
    }
    reg_a6 = e0;
    if (!body) return;
    entity_draw_layer4();
    const auto flash = static_cast<std::int16_t>(arcade_word_read(slot, H_MUZZLE_FLASH));
    // The flash offset runs 12, 8, 4, 0 and then goes negative. Without the sign test -4 & 12
    // would be 12 and show the first flash frame again.
    if (arcade_word_read(slot, H_MODE) == 2 && !destroyed(entity_at(e0)) && flash >= 0) {
        const EnemyEntity& b = entity_at(e0);
        reg_d2 = arcade_long_read(cannon_table_3(), static_cast<std::size_t>(flash) & 12);
        reg_d1 = coord_pair_add(pair(b.y, b.x), coord_pair_offset(-0x4800, -0x0E00));
        reg_d3 = 0x2470;
        reg_d4 = 17;
        reg_a6 = e0;
        sprite_draw_layer4();
    }
    reg_a6 = e0;
}

// One bullet at direction d from the muzzle of direction `muzzle`.
void cannon_fire_at(const EnemyEntity& b, std::uint8_t muzzle, std::uint8_t d, std::uint16_t type, std::int16_t speed,
                    Routine fire) {
    const CoordOffset m = g_direction64_offsets_432[((muzzle + 2) >> 2) & 63];
    reg_d2 = pair(b.y, b.x);
    reg_d3 = pair(static_cast<std::int16_t>(m.y - MUZZLE_BACK), m.x);
    reg_d4 = 0;
    // The cast to 16 bits keeps a negative speed out of trouble with the type: -10 with type 4
    // makes 0xFFF60004.
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    reg_d1 = d;
    fire();
}

// The cannon's shot: the aimed volley while volleys are left in the attack, else the wide fan.
void cannon_shot(std::uint8_t* e0, std::uint8_t* slot) {
    const EnemyEntity& b = entity_at(e0);
    const std::uint16_t* target = cannon_target(slot);
    // With no player in play the cannon goes through its motions without a shot, yet the target
    // switch at the end still happens.
    if (target != nullptr) {
        const auto from_y = static_cast<std::int16_t>(b.y - MUZZLE_BACK);
        const std::uint8_t a = direction256_from(pair(from_y, b.x), target);
        reg_a6 = e0;
        reg_a5 = slot;
        const bool ivory = ivory_crown_active();
        if (arcade_byte_read(slot, H_VOLLEYS_LEFT) != 0) {
            const std::uint16_t type = ivory ? 5 : 4;
            for (int k = 0; k <= 6; ++k) {
                // Seven steps of 4 centred on the aim: for a = 128 they run from 116 to 140.
                const auto d = static_cast<std::uint8_t>(a - 12 + 4 * k);
                const auto d2 = static_cast<std::uint8_t>(d + 2);
                // Every shot of a step leaves from the muzzle of d, the fixed ones too.
                cannon_fire_at(b, d, d, type, -10, bullet_fire256_double);
                // The last step leaves out the shots at d + 2, which would reach past the right
                // edge of the volley. That makes 6 * 4 + 2 = 26 fire calls.
                if (k < 6) {
                    cannon_fire_at(b, d, d2, type, -6, bullet_fire256_fixed);
                    cannon_fire_at(b, d, d, type, -2, bullet_fire256_double);
                    cannon_fire_at(b, d, d2, type, 2, bullet_fire256_fixed);
                } else {
                    cannon_fire_at(b, d, d, type, -2, bullet_fire256_double);
                }
            }
        } else {
            // The aimed shot each fan step prepares (speed -8, direction a - 56 + 4k) is not fired.
            const std::uint16_t type = ivory ? 4 : 3;
            // The fan is not aimed, it just faces one of two ways: -56 to 56 around direction 0
            // when the player's y is above the muzzle's, otherwise 72 to 184 around direction 128.
            const int s = from_y < static_cast<std::int16_t>(target[1]) ? -56 : 72;
            for (int k = 0; k <= 28; ++k) {
                const auto d = static_cast<std::uint8_t>(s + 4 * k);
                // Of the 29 directions the 15 with even k get the double shot and the 14 between
                // them the fixed one.
                if ((28 - k) % 2 == 0) cannon_fire_at(b, d, d, type, -4, bullet_fire256_double);
                else cannon_fire_at(b, d, d, type, -2, bullet_fire256_fixed);
            }
        }
    }
    reg_a6 = e0;
    reg_a5 = slot;
    enemy_switch_target_player();
}

// Advances the firing animation by one long per step. The shot leaves at 36, the casing at 40, and
// at 64 the cycle either repeats or hands back to waiting.
void cannon_attack(std::uint8_t* e0, std::uint8_t* slot) {
    const std::uint8_t count = arcade_byte_read(slot, H_STEP_COUNT);
    if (count != 0) {
        arcade_byte_write(slot, H_STEP_COUNT, static_cast<std::uint8_t>(count - 1));
        return;
    }
    // A period of 0 steps on every frame and a period of 1 on every second one.
    arcade_byte_write(slot, H_STEP_COUNT, arcade_byte_read(slot, H_STEP_PERIOD));
    auto anim = static_cast<std::uint16_t>(arcade_word_read(slot, H_ANIM) + 4);
    arcade_word_write(slot, H_ANIM, anim);
    if (arcade_word_read(slot, H_MODE) == 1) {
        if (anim == 36) {
            cannon_shot(e0, slot);
            arcade_word_write(slot, H_MODE, 2);
        }
    } else {
        arcade_word_write(slot, H_MUZZLE_FLASH, static_cast<std::uint16_t>(arcade_word_read(slot, H_MUZZLE_FLASH) - 4));
        if (anim == 40) {
            const EnemyEntity& b = entity_at(e0);
            const std::uint32_t d0 = reg_d0;
            reg_set_w(reg_d0, 158);
            spawn_request_add();
            // Words 22 and 24 of the request carry the position; the casing's start routine reads
            // the same two offsets from its slot.
            arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(b.y + 0x1E00));
            arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(b.x));
            reg_d0 = d0;
        } else if (anim == 64) {
            // The local copy is cleared as well, because the sprite write at the end uses it.
            anim = 0;
            arcade_word_write(slot, H_ANIM, 0);
            arcade_word_write(slot, H_MUZZLE_FLASH, 12);
            arcade_word_write(slot, H_MODE, 1);
            // Repeated volleys run at full speed; the slower period comes back once the attack is
            // over.
            arcade_byte_write(slot, H_STEP_PERIOD, 0);
            arcade_byte_write(slot, H_STEP_COUNT, 0);
            const std::uint8_t left = arcade_byte_read(slot, H_VOLLEYS_LEFT);
            // With two volleys set, the shots at counts 2 and 1 are aimed and the one at 0 is the
            // wide fan, after which the count is reloaded and the cannon waits.
            if (left != 0) {
                arcade_byte_write(slot, H_VOLLEYS_LEFT, static_cast<std::uint8_t>(left - 1));
            } else {
                arcade_byte_write(slot, H_VOLLEYS_LEFT, arcade_byte_read(slot, H_VOLLEYS));
                arcade_byte_write(slot, H_STEP_PERIOD, 1);
                arcade_byte_write(slot, H_STEP_COUNT, 1);
                arcade_byte_write(slot, H_WAIT, static_cast<std::uint8_t>(160 - g_rank_6_16));
                arcade_word_write(slot, H_MODE, 0);
            }
        }
    }
    arcade_long_write(e0, 10, arcade_long_read(cannon_table_2(), anim & 63));
}

void cannon_kill(std::uint8_t* e0, std::uint8_t* slot, std::uint8_t hits) {
    EnemyEntity& b = entity_at(e0);
    // Kept in the slot because cannon_destroyed_frame goes on cancelling bullets with this credit
    // for many frames.
    arcade_word_write(slot, H_CREDIT, hits);
    reg_d0 = 0x683;
    reg_d1 = hits;
    score_add();
    sfx_explosion_ground_large();
    // Makes casings still in flight burst on their next frame.
    g_enemy_signal_0 = 0;
    b.flags = DESTROYED_WORD;
    colour_byte_set(b, arcade_byte_read(slot, H_COLOUR));
    reg_d1 = hits;
    bullet_cancel_with_flags_plain();
    for (std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        EnemyEntity& gun = entity_at(e0 + i * ENTITY_BYTES);
        // A gun that outlived the body goes down with it and clears H_EXTEND, which cancels the
        // item. The item is thus earned by destroying both guns first.
        if (destroyed(gun)) continue;
        gun.flags = DESTROYED_WORD;
        part_explode_at(bytes(&gun));
        colour_byte_set(gun, arcade_byte_read(slot, H_COLOUR));
        arcade_word_write(slot, H_EXTEND, 0);
    }
    // A bomb in progress at the moment of the kill forfeits the item as well.
    if (g_bomb_entities[0] != 0) arcade_word_write(slot, H_EXTEND, 0);
}

// One frame after the body's kill; true when the body is still drawn.
bool cannon_destroyed_frame(std::uint8_t* e0, std::uint8_t* slot) {
    EnemyEntity& b = entity_at(e0);
    // The stages run one after another: scattered blasts, the large explosion, a hold with the
    // body still shown, and last the signal and item countdowns with the body gone.
    const std::uint16_t left = arcade_word_read(slot, H_SEQUENCE);
    if (left != 0) {
        reg_d1 = arcade_word_read(slot, H_CREDIT);
        bullet_cancel_with_flags_plain();
        arcade_word_write(slot, H_SEQUENCE, static_cast<std::uint16_t>(left - 1));
        // Acts on the last tick, so the large explosion happens exactly once.
        if (left == 1) {
            part_explode_at(e0);
            reg_a0 = bytes(D_002639B0.data());
            fade_in_and_release();
            vibration_start_pad1(180, 100);
            vibration_start_pad2(180, 100);
            sfx_explosion_extra_1();
            return true;
        }
        const std::uint8_t count = arcade_byte_read(slot, H_BOOM_COUNT);
        if (count != 0) {
            arcade_byte_write(slot, H_BOOM_COUNT, static_cast<std::uint8_t>(count - 1));
            return true;
        }
        arcade_byte_write(slot, H_BOOM_COUNT, arcade_byte_read(slot, H_BOOM_PERIOD));
        installation_random_blast(b.y, b.x, stage4_heavy_cannon_table, false);
        return true;
    }
    // The hold length is the word at +30 of the body entity, the same offset the guns use for
    // their wreck timers.
    const std::uint16_t hold = arcade_word_read(e0, 30);
    if (hold != 0) {
        reg_d1 = arcade_word_read(slot, H_CREDIT);
        bullet_cancel_with_flags_plain();
        arcade_word_write(e0, 30, static_cast<std::uint16_t>(hold - 1));
        return true;
    }
    const std::uint16_t signal = arcade_word_read(slot, H_SIGNAL);
    // g_enemy_signal_2 falls later than g_enemy_signal_0, which cannon_kill dropped at once.
    if (signal != 0) {
        arcade_word_write(slot, H_SIGNAL, static_cast<std::uint16_t>(signal - 1));
        if (signal == 1) g_enemy_signal_2 = 0;
    }
    const std::uint16_t extend = arcade_word_read(slot, H_EXTEND);
    if (extend != 0) {
        arcade_word_write(slot, H_EXTEND, static_cast<std::uint16_t>(extend - 1));
        if (extend == 1) {
            const std::int16_t y = b.y;
            // The item is spawned from the body's position, so y is raised to 0x1000 for the call
            // and put back afterwards: a body at 0x0400 drops its item at 0x1000.
            if (b.y <= 0x0FFF) b.y = 0x1000;
            reg_set_w(reg_d0, 16);
            reg_a6 = e0;
            item_spawn();
            b.y = y;
        }
    }
    return false;
}

struct PartExplosion {
    std::uint16_t kind, delay;
    std::uint8_t direction, speed;
    std::uint16_t word20;
    std::int16_t dy, dx;
};
// The explosions are spread along the part from +0x1400 to -0x2800, with delays from 0 to 10.
constexpr PartExplosion part_explosions[9] = {
    {0x0D, 0, 0, 0, 0x0400, 0x1400, 0},          {0x85, 2, 0x58, 6, 0, 0x1400, 0x0600},
    {0x0D, 2, 0xA8, 6, 0, 0x0C00, -0x0200},      {0x85, 6, 0x88, 10, 0x0400, 0x0400, -0x0400},
    {0x0D, 4, 0x78, 10, 0x0400, 0x0600, 0x0400}, {0x85, 10, 0x70, 10, 0x0400, -0x0A00, 0x0A00},
    {0x0D, 8, 0x88, 5, 0x0400, -0x1000, -0x0200}, {0x85, 8, 0xA0, 4, 0x0400, -0x2000, -0x0400},
    {0x0D, 8, 0x60, 4, 0x0400, -0x2800, 0x0400},
};

}  // namespace

void heavy_cannon_target_pick_a() { target_pick(1, static_cast<std::int16_t>(-GUN_SIDE)); }
void heavy_cannon_target_pick_b() { target_pick(2, GUN_SIDE); }

// Takes the exploding entity in reg_a6. reg_d0 and reg_a0 are kept because the spawns overwrite
// both.
void heavy_cannon_part_explode() {
    const EnemyEntity& e = entity_at(reg_a6);
    const std::uint32_t d0 = reg_d0;
    std::uint8_t* const a0 = reg_a0;
    sfx_explosion_ground_medium();
    for (const PartExplosion& p : part_explosions) {
        reg_set_w(reg_d0, p.kind);
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.y = e.y;
        x.x = e.x;
        x.draw_code = 16;
        x.debris = 0;
        x.delay = p.delay;
        arcade_byte_write(&x, 26, p.direction);
        arcade_byte_write(&x, 27, p.speed);
        x.debris_variant = p.word20;
        x.start_offset = arcade_long_make(pair(p.dy, p.dx));
    }
    reg_d0 = d0;
    reg_a0 = a0;
}

void stage4_heavy_cannon_first() { enemy_set_entity_count(2); }

void stage4_heavy_cannon_start() {
    std::uint8_t* const e0 = reg_a6;
    reg_a0 = bytes(D_002638B0.data());
    enemy_init_entities();
    arcade_long_write(reg_a5, 68, link_of(bytes(D_002638B0.data()) + HEAVY_CANNON_ANIMS_AT));
    // 16 words from slot +22, which reach as far as H_BURST_LEFT at 53.
    reg_set_w(reg_d0, 15);
    reg_a0 = bytes(stage4_heavy_cannon_start_table_4.data());
    enemy_set_task_state();
    reg_a6 = e0;
    enemy_path_start();
    // The signals go up only after this test, so a cannon whose path ends at once does not leave
    // them raised.
    if (enemy_move_end_requested != 0) return;
    g_enemy_signal_0 = 1;
    g_enemy_signal_2 = 1;
    g_bullet_limit_raised_1 = 1;
    palette_load(15, stage4_heavy_cannon_start_table.data());
    palette_load(16, stage4_heavy_cannon_start_table_2.data());
    palette_load(17, stage4_heavy_cannon_start_table_3.data());
    reg_a6 = e0;
}

void stage4_heavy_cannon() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& b = entity_at(e0);
    EnemyEntity* const guns[2] = {&entity_at(e0 + ENTITY_BYTES), &entity_at(e0 + 2 * ENTITY_BYTES)};
    constexpr std::uint16_t wreck_codes[2] = {0x1D9A, 0x1D9C};
    if (static_cast<std::uint16_t>(b.y + 0x3400) < 0xD800) {
        arcade_byte_write(slot, H_SEEN, 1);
    } else if (arcade_byte_read(slot, H_SEEN) != 0) {
        // Without this, casings would go on as if the cannon were still there after it has
        // scrolled away.
        g_enemy_signal_0 = 0;
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    // The guns at the body less (0x1400, 0x1400) and plus (-0x1400, +0x1400), each as one long.
    const CoordPair at = pair(b.y, b.x);
    // Done before the destroyed branch so that wrecks keep moving with the body. The subtraction
    // borrows: at x = 0x1000 the left gun lands at 0xFC00, with y lower by 0x1401.
    const CoordPair gun_at[2] = {coord_pair_sub(at, coord_pair_offset(0x1400, 0x1400)),
                                 coord_pair_add(at, coord_pair_offset(-0x1400, 0x1400))};
    for (int i = 0; i < 2; ++i) {
        guns[i]->y = static_cast<std::int16_t>(coord_pair_y(gun_at[i]));
        guns[i]->x = static_cast<std::int16_t>(coord_pair_x(gun_at[i]));
    }
    if (destroyed(b)) {
        for (int i = 0; i < 2; ++i)
            if (destroyed(*guns[i])) gun_wreck_timer(*guns[i], wreck_codes[i]);
        // The argument is evaluated before the call, so the state advances first and the drawing
        // shows its result.
        cannon_draw(e0, slot, cannon_destroyed_frame(e0, slot));
        reg_a5 = slot;
        return;
    }
    const std::uint16_t protection = arcade_word_read(slot, H_PROTECTION);
    // The refill comes before the hit step, so damage taken during the protected frames is lost.
    if (protection != 0) {
        arcade_word_write(slot, H_PROTECTION, static_cast<std::uint16_t>(protection - 1));
        b.hp = 0x7000;
        guns[0]->hp = 0x2200;
        guns[1]->hp = 0x2200;
    }
    std::uint8_t hits = 0;
    // 0x1BFF is one below a quarter of the body's 0x7000; the guns' 0x087F stands in the same
    // relation to their 0x2200.
    if (cannon_hits(b, slot, 0x1BFF, hits)) {
        cannon_kill(e0, slot, hits);
        reg_a5 = slot;
        cannon_draw(e0, slot, true);
        return;
    }
    bool guns_fire = false;
    const std::uint8_t gun_count = arcade_byte_read(slot, H_GUN_COUNT);
    if (gun_count != 0) {
        arcade_byte_write(slot, H_GUN_COUNT, static_cast<std::uint8_t>(gun_count - 1));
        // The guns fire as the count goes from 1 to 0, and the next frame reloads it with 4, so
        // shots in a burst come every 5 frames.
        guns_fire = gun_count == 1;
    } else {
        arcade_byte_write(slot, H_GUN_COUNT, 4);
        const std::uint8_t left = arcade_byte_read(slot, H_BURST_LEFT);
        arcade_byte_write(slot, H_BURST_LEFT, static_cast<std::uint8_t>(left - 1));
        // At 0 the decrement above has stored 255, which this reload replaces. The pause and the
        // new aim follow, so a burst keeps one direction from start to end.
        if (left == 0) {
            arcade_byte_write(slot, H_BURST_LEFT, arcade_byte_read(slot, H_BURST));
            arcade_byte_write(slot, H_GUN_COUNT, arcade_byte_read(slot, H_GUN_PAUSE));
            reg_a6 = e0;
            reg_a5 = slot;
            heavy_cannon_target_pick_a();
            heavy_cannon_target_pick_b();
        }
    }
    for (int i = 0; i < 2; ++i) {
        EnemyEntity& gun = *guns[i];
        if (destroyed(gun)) {
            gun_wreck_timer(gun, wreck_codes[i]);
            continue;
        }
        if (guns_fire) {
            const std::int16_t shift = i == 0 ? static_cast<std::int16_t>(-GUN_SIDE) : GUN_SIDE;
            // nearest_player_by_x measures from the entity in reg_a6, so the body is moved to the
            // gun's place for the call. It must be moved back before anything else uses its x.
            b.x = static_cast<std::int16_t>(b.x + shift);
            reg_a6 = e0;
            nearest_player_by_x();
            b.x = static_cast<std::int16_t>(b.x - shift);
            // A side gun shoots only while a player is less than 0x0C00 away from it in x.
            if (reg_w(reg_d0) <= 0x0BFF) {
                reg_d0 = 0x0006000B;
                reg_d1 = arcade_byte_read(&gun, ENTITY_DIRECTION);
                reg_d2 = pair(b.y, b.x);
                // The same points target_pick aims from: 0xE100 is -0x1F00, and 0xE880 is -0x1780.
                reg_d3 = i == 0 ? 0xE100E880u : 0xE1001780u;
                reg_d4 = 0;
                reg_a6 = e0;
                reg_a5 = slot;
                bullet_fire256_3way();
            }
        }
        std::uint8_t gun_hits = 0;
        if (cannon_hits(gun, slot, 0x087F, gun_hits)) {
            reg_d0 = 0x385;
            reg_d1 = gun_hits;
            score_add();
            sfx_explosion_ground_large();
            gun.flags = DESTROYED_WORD;
            part_explode_at(bytes(&gun));
            colour_byte_set(gun, arcade_byte_read(slot, H_COLOUR));
        }
    }
    reg_a6 = e0;
    reg_a5 = slot;
    enemy_anims_spawn_listed();
    if (g_enemies_stopped == 0) {
        const std::uint16_t mode = arcade_word_read(slot, H_MODE);
        if (g_scroll_line > 551) {
            g_enemy_signal_2 = 0;
            if (mode != 0) cannon_attack(e0, slot);
        } else if (mode == 0) {
            if (g_scroll_line <= 539) {
                const std::uint8_t wait = arcade_byte_read(slot, H_WAIT);
                // The attack begins on the frame that finds the wait at 0, and cannon_attack first
                // runs on the frame after.
                if (wait == 0) arcade_word_write(slot, H_MODE, 1);
                else arcade_byte_write(slot, H_WAIT, static_cast<std::uint8_t>(wait - 1));
            }
        } else {
            cannon_attack(e0, slot);
        }
    }
    cannon_draw(e0, slot, true);
    reg_a5 = slot;
}

// ---- Casing ----

namespace {

constexpr std::size_t C_SEEN = 23, C_FLASH = 24, C_COLOUR = 25, C_VELOCITY = 26, C_DRIFT = 28;
// C_PHASE goes 0 launching, 1 slowing, 2 drifting, and does not go back. C_TRAVEL sums the y
// velocity and drives the changes.
constexpr std::size_t C_TRAVEL = 30, C_DRIFT_PERIOD = 32, C_DRIFT_COUNT = 33, C_SPIN = 34, C_PHASE = 36;

// Shared end of a casing, whether shot down or lost with the cannon; the score is added by the
// caller in the first case.
void casing_burst(std::uint8_t* e0) {
    const EnemyEntity& c = entity_at(e0);
    reg_set_w(reg_d0, 0x85);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = c.y;
    x.x = c.x;
    x.draw_code = 12;
    x.debris = 0;
    x.debris_variant = 0x0400;
    sfx_explosion_air_medium();
    reg_a6 = e0;
    enemy_remove();
}

}  // namespace

void stage4_heavy_cannon_casing_first() { enemy_set_entity_count(0); }

void stage4_heavy_cannon_casing_start() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    reg_a0 = bytes(stage4_heavy_cannon_casing_start_table.data());
    enemy_init_entities();
    EnemyEntity& c = entity_at(e0);
    // Must be read before enemy_set_task_state, which overwrites the slot from +22 and with it
    // these two words.
    c.y = static_cast<std::int16_t>(arcade_word_read(slot, 22));
    c.x = static_cast<std::int16_t>(arcade_word_read(slot, 24));
    reg_set_w(reg_d0, 7);
    reg_a0 = bytes(stage4_heavy_cannon_casing_start_table_2.data());
    enemy_set_task_state();
    rng_next();
    const auto r = static_cast<std::int8_t>(reg_b(reg_d0));
    // A signed random byte times 8 varies the drift by -1024 to +1016 around the table's value.
    auto drift = static_cast<std::int16_t>(arcade_word_read(slot, C_DRIFT) + 8 * r);
    rng_next_unsigned();
    // In half the cases the casing is flipped, with the same bit a mirrored lift uses, and drifts
    // the other way.
    if (reg_b(reg_d0) >= 128) {
        c.colour = static_cast<std::uint16_t>((c.colour & 0x00FF) | 0x4000);
        drift = static_cast<std::int16_t>(-drift);
    }
    arcade_word_write(slot, C_DRIFT, static_cast<std::uint16_t>(drift));
    reg_a6 = e0;
}

void stage4_heavy_cannon_casing() {
    std::uint8_t* const e0 = reg_a6;
    std::uint8_t* const slot = reg_a5;
    EnemyEntity& c = entity_at(e0);
    // Here the casing vanishes without explosion or score, unlike the burst that follows the loss
    // of the cannon.
    if (g_no_enemy_bullets != 0) {
        enemy_remove();
        return;
    }
    if (g_enemy_signal_0 == 0) {
        casing_burst(e0);
        return;
    }
    std::uint32_t credit = 0;
    reg_a6 = e0;
    if (enemy_hit_flash_step(colour_word(c), arcade_byte_read(slot, C_COLOUR), arcade_byte_read(slot, C_FLASH), 0x00FF,
                             credit)) {
        reg_d0 = 0;
        reg_d1 = credit;
        score_add();
        casing_burst(e0);
        return;
    }
    // The first frame sets this bit and nothing more, so the casing is shown once where it was
    // thrown out before it moves.
    if ((low_flags(c) & 0x20) == 0) {
        c.flags = static_cast<std::uint16_t>(c.flags | 0x20);
    } else {
        auto velocity = static_cast<std::int16_t>(arcade_word_read(slot, C_VELOCITY));
        c.y = static_cast<std::int16_t>(c.y + velocity);
        std::uint16_t phase = arcade_word_read(slot, C_PHASE);
        bool launching = false;
        if (phase == 0) {
            // The switch to the slowing phase goes on into it in the same frame, as the switch to
            // drifting does.
            const auto travel = static_cast<std::uint16_t>(arcade_word_read(slot, C_TRAVEL) + velocity);
            arcade_word_write(slot, C_TRAVEL, travel);
            // Up to 0x15FF the velocity stays as it was and neither spin nor drift runs.
            if (travel <= 0x15FF) launching = true;
            else arcade_word_write(slot, C_PHASE, phase = 1);
        }
        if (!launching) {
            // Loses 0x80 a frame until it is below -0x01FF: from 0x0100 it passes 0 and settles at
            // -0x0200.
            if (velocity >= -0x01FF) {
                velocity = static_cast<std::int16_t>(velocity - 0x80);
                arcade_word_write(slot, C_VELOCITY, static_cast<std::uint16_t>(velocity));
            }
            const std::uint16_t spin = arcade_word_read(slot, C_SPIN);
            arcade_long_write(e0, 10, arcade_long_read(D_00263A50.data(), spin & 124));
            // Runs backwards through 32 longs, so one full turn takes 32 frames.
            arcade_word_write(slot, C_SPIN, static_cast<std::uint16_t>(spin < 4 ? 124 : spin - 4));
            if (phase == 1) {
                const auto travel = static_cast<std::uint16_t>(arcade_word_read(slot, C_TRAVEL) + velocity);
                arcade_word_write(slot, C_TRAVEL, travel);
                // The sum is unsigned, so either climbing past 0x2FFF or falling back below 0,
                // which wraps to a large value, starts the drift.
                if (travel > 0x2FFF) arcade_word_write(slot, C_PHASE, phase = 2);
            }
            if (phase == 2) {
                const std::uint8_t count = arcade_byte_read(slot, C_DRIFT_COUNT);
                if (count != 0) {
                    arcade_byte_write(slot, C_DRIFT_COUNT, static_cast<std::uint8_t>(count - 1));
                } else {
                    arcade_byte_write(slot, C_DRIFT_COUNT, arcade_byte_read(slot, C_DRIFT_PERIOD));
                    // Sideways movement comes in single jumps, one every C_DRIFT_PERIOD + 1
                    // frames.
                    c.x = static_cast<std::int16_t>(c.x - static_cast<std::int16_t>(arcade_word_read(slot, C_DRIFT)));
                }
            }
        }
        // The bounds are tested only at full falling speed, so a casing still rising or slowing is
        // not removed. Inside means y from -0x0A00 to 0x41FF and x from -0x0E00 to 0x7DFF.
        if (static_cast<std::int16_t>(arcade_word_read(slot, C_VELOCITY)) < -0x01FF) {
            if (static_cast<std::uint16_t>(c.y + 0x0A00) < 0x4C00 && static_cast<std::uint16_t>(c.x + 0x0E00) < 0x8C00) {
                arcade_byte_write(slot, C_SEEN, 1);
            } else if (arcade_byte_read(slot, C_SEEN) != 0) {
                reg_a6 = e0;
                enemy_remove();
                return;
            }
        }
    }
    c.flags = static_cast<std::uint16_t>(c.flags | ENTITY_AIR);
    reg_a6 = e0;
    // Below y = 0 the casing loses its air flag and is not drawn, but it stays alive until the
    // bounds test removes it.
    if (c.y < 0) {
        c.flags = static_cast<std::uint16_t>(c.flags & ~ENTITY_AIR);
    } else if (static_cast<std::int16_t>(arcade_word_read(slot, C_VELOCITY)) < 0) {
        entity_draw_with_bullets();
    } else {
        entity_draw_layer3();
    }
    reg_a6 = e0;
}
