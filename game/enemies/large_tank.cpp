/*
 * Runs a tank that follows its path with a turning turret and two side guns. large_tank_start sets
 * up the slot, then large_tank goes each frame through path, field bounds, damage, treads, main
 * gun, drawing and side guns, and returns early once the tank is gone. Counters and gun directions
 * live in the slot at reg_a5, while position, colour and hit points sit in the entity at reg_a6,
 * so both registers must be right whenever a helper here runs. The turret turns only between
 * series of fans, and the side guns aim once per volley.
 */
#include "game/enemies/small_tanks.hpp"

#include <cstddef>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

// Indexed by the tread frame index divided by 4, because that index moves in steps of 4: 0, 4, 8
// and 12 pick 0x18DD down to 0x18DA.
const std::array<std::uint16_t, 4> large_tank_part_sprites{0x18DD, 0x18DC, 0x18DB, 0x18DA};

namespace {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

// Body, then the tread entity (word 3 tread step countdown high and interval low, word 4 tread
// frame index, word 11 bob counter), then the damage-animation list: threshold, offset pair, mode
// pair (4, 0) and the burning record's link (stored at boot), end mark -1.
constinit std::array<std::uint16_t, LARGE_TANK_ENTITIES_WORDS> large_tank_entities = slot_placeholders_stamp(
    std::array<std::uint16_t, LARGE_TANK_ENTITIES_WORDS>{
        0xA000, N(-0x1000), N(-0xC00), 0, 0x18DA, 0x1060, 0xC00, 0xE00, 0xB00, 0xB00, 7936, arcade_byte_pair(16, 0), 0, 0,
        0x8000, arcade_byte_pair(1, 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        7110, 0x400, 0x400, 4, 0, 0, 0,
        5530, N(-0x600), N(-0x200), 4, 0, 0, 0,
        3160, N(-0x200), 0x800, 4, 0, 0, 0,
        1975, 0x800, N(-0x800), 4, 0, 0, 0,
        0xFFFF},
    {LARGE_TANK_ANIM_LINKS_AT, 14, 4});

namespace {

// The word at index i belongs at slot offset 22 + 2 * i: index 5 is +32, the fans per series and
// their counter, both 3. Moving a word here means moving the matching offset below.
constexpr std::uint16_t large_tank_state[15] = {0, 0, 0, 0, arcade_byte_pair(48, 64), arcade_byte_pair(3, 3), 0, 0, 0, 0, arcade_byte_pair(4, 4), 0,
                                                arcade_byte_pair(96, 96), arcade_byte_pair(11, 0), 0};
// Normal palette (high) and flash mask by stage index.
constexpr std::uint16_t LARGE_TANK_PALETTE_A = arcade_byte_pair(0x0A, 0x15), LARGE_TANK_PALETTE_B = arcade_byte_pair(0x15, 0x0A);
constexpr std::array<std::uint16_t, 5> large_tank_palettes{LARGE_TANK_PALETTE_A, LARGE_TANK_PALETTE_A, LARGE_TANK_PALETTE_A,
                                                           LARGE_TANK_PALETTE_A, LARGE_TANK_PALETTE_B};

// Offsets in the slot: of a word holding two bytes, the first named is its high byte (+1).
constexpr std::size_t ON_SCREEN = 23, PALETTES = 28, MAIN_COUNT = 31, SERIES_PAUSE = 30,
                      FAN_COUNTER = 33, FANS_PER = 32, TURN_COUNT = 35, TURN_INTERVAL = 34, TURRET_SPRITE = 36,
                      TURRET = 40, SIDE_INTERVAL = 43, FAN_INTERVAL = 42, SIDE_COUNT = 47, PAIRS_LEFT = 49,
                      VOLLEY_LENGTH = 48, GUN_1 = 51, GUN_2 = 50;
// Tread entity: word 4 the frame index.
constexpr std::size_t TREAD_INDEX = 8, BOB = 22;
// One less than a quarter of the 7936 hit points in large_tank_entities: 7936 / 4 - 1 = 1983.
constexpr std::uint16_t BLINK_BELOW = 1983;

EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint8_t* tread() { return reg_a6 + sizeof(EnemyEntity); }
std::uint8_t byte(std::size_t offset) { return arcade_byte_read(reg_a5, offset); }
void byte_set(std::size_t offset, std::uint8_t v) { arcade_byte_write(reg_a5, offset, v); }
std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t pair_of(const CoordOffset& o) { return pair(o.y, o.x); }
// Counted down first; true on reaching 0.
bool reaches_zero(std::size_t offset) {
    // A byte that already holds 0 wraps to 255 and then needs 255 more calls, so a reload value
    // should be at least 1.
    const auto v = static_cast<std::uint8_t>(byte(offset) - 1);
    byte_set(offset, v);
    return v == 0;
}

void set_turret_sprite() {
    // The 64 turret directions share 32 sprites, two neighbours to each: directions 12 and 13 both
    // give index 6.
    const std::uint16_t turret = arcade_word_read(reg_a5, TURRET);
    arcade_long_write(reg_a5, TURRET_SPRITE, arcade_long_get(g_direction_sprites_a[(turret & 0x3E) / 2]));
}

void blast(std::uint16_t kind, std::uint16_t parameter, std::uint32_t offset) {
    ground_tank_blast(kind, 0, parameter, offset);
}

// Handed to ground_tank_damage_step as the action on a kill. The calls take their arguments in the
// shared registers, so reg_d0 to reg_d2 are loaded afresh before each wreck, and enemy_remove
// comes last.
void destroyed(std::uint32_t credit) {
    reg_d0 = ivory_crown_active() ? 0x350 : 0x550;
    reg_d1 = credit;
    score_add();
    sfx_explosion_ground_large();
    reg_d0 = 12;
    reg_set_b(reg_d1, 0);
    reg_d2 = pair(-0x800, 0);
    wreck_spawn_a();
    if (g_stage == 4 && g_scroll_line <= 687) {
        reg_d0 = 12;
        reg_set_b(reg_d1, 0);
        reg_d2 = pair(0x800, 0);
        wreck_spawn_a();
    }
    blast(13, 0, pair(0x400, 0));
    blast(5, 0x400, pair(-0x800, 0x600));
    blast(5, 0x400, pair(-0xA00, -0x600));
    enemy_remove();
}

// The bob lowers the body's sprite; the tread frame is the body's own sprite.
void treads() {
    const int next = ground_tank_treads(-0x1000, 1, BOB);
    // A negative result means there is no new tread frame, and the body keeps the sprite it has.
    if (next >= 0) arcade_long_write(reg_a6, 10, large_tank_part_sprites[static_cast<std::size_t>(next) / 4]);
}

void fire_fan() {
    const std::uint16_t turret = arcade_word_read(reg_a5, TURRET);
    rng_next_d5();
    // Times 4 turns the 64-step turret direction into the 256-step one the bullets use, and the
    // signed random byte shifts the whole fan together.
    const auto base = static_cast<std::uint8_t>(turret * 4 + static_cast<std::int8_t>(reg_b(reg_d5)));
    const CoordPair muzzle =
        coord_pair_add(pair_of(g_direction_offsets_540[(turret / 2) & 31]), coord_pair_offset(0xB00, 0));
    for (unsigned k = 0; k < 7; ++k) {
        // The seven shots lie 12 steps apart around the base. With turret 16 and no random shift
        // the base is 64 and the shots go out at 28, 40, 52, 64, 76, 88 and 100.
        const auto d = static_cast<std::uint8_t>(base - 36 + 12 * k);
        reg_d0 = 5;
        reg_d1 = d;
        reg_d2 = pair(body().y, body().x);
        // Adding 2 before the mask rounds to the nearest of 64 directions, and the mask also wraps
        // the top end: 255 + 2 = 257 gives entry 0.
        reg_d3 = coord_pair_add(muzzle, pair_of(g_direction64_offsets_2CC[((d + 2) & 0xFC) / 4]));
        bullet_fire256_double();
    }
}

// Returns false when nobody is in play (the frame goes on to the drawing).
bool turret_and_main_gun() {
    if (byte(TURN_COUNT) == 0) {
        byte_set(TURN_COUNT, byte(TURN_INTERVAL));
        // The counter equals its reload only before the first fan of a series, so the turret
        // stands still from that fan until the last one has been fired.
        if (byte(FAN_COUNTER) == byte(FANS_PER)) {
            target_player_get();
            if (cond_flag != 0) return false;
            reg_set_w(reg_d2, arcade_word_read(reg_a0, 2));
            reg_set_w(reg_d3, arcade_word_read(reg_a0, 4));
            reg_set_w(reg_d0, static_cast<std::uint16_t>(body().y + 0xB00));
            reg_set_w(reg_d1, static_cast<std::uint16_t>(body().x));
            direction_between();
            // Only reg_d0 is reloaded between the two calls; the wanted direction stays in the
            // registers from direction_between.
            reg_d0 = arcade_word_read(reg_a5, TURRET);
            direction_turn_toward();
            arcade_word_write(reg_a5, TURRET, reg_w(reg_d0));
            set_turret_sprite();
        }
    } else {
        byte_set(TURN_COUNT, static_cast<std::uint8_t>(byte(TURN_COUNT) - 1));
    }
    // The main count runs only while the tank is at 0x1000 or beyond on the long axis, so no fan
    // is fired or prepared nearer the edge.
    if (body().y <= 0xFFF || !reaches_zero(MAIN_COUNT)) return true;
    byte_set(MAIN_COUNT, byte(FAN_INTERVAL));
    fire_fan();
    // The counter is tested before it is lowered, so a reload of 3 gives four fans (3, 2, 1, 0),
    // and then the longer series pause replaces the fan interval.
    if (byte(FAN_COUNTER) != 0) {
        byte_set(FAN_COUNTER, static_cast<std::uint8_t>(byte(FAN_COUNTER) - 1));
    } else {
        byte_set(FAN_COUNTER, byte(FANS_PER));
        byte_set(MAIN_COUNT, byte(SERIES_PAUSE));
    }
    return true;
}

// aim256_at_player from the point `from` (a position pair).
void aim_from(CoordPair from) {
    reg_set_w(reg_d0, coord_pair_y(from));
    reg_set_w(reg_d1, coord_pair_x(from));
    aim256_at_player();
}

// Each gun aims from the position moved by one 32-bit operation, so a carry or borrow out of the
// short half moves the long half by one: the first gun's point is the position plus
// (-0x600, 0x680), the second's the position minus (0x600, 0x680).
void side_guns() {
    if (byte(PAIRS_LEFT) == 0) {
        if (!reaches_zero(SIDE_COUNT)) return;
        // Both guns get direction 128 first, so a volley started without a target still has a
        // direction to fire in.
        byte_set(GUN_1, 128);
        byte_set(GUN_2, 128);
        byte_set(SIDE_COUNT, byte(SIDE_INTERVAL));
        byte_set(PAIRS_LEFT, 11);
        const CoordPair at = pair(body().y, body().x);
        aim_from(coord_pair_add(at, coord_pair_offset(-0x600, 0x680)));
        if (cond_flag != 0) return;
        byte_set(GUN_1, reg_b(reg_d1));
        aim_from(coord_pair_sub(at, coord_pair_offset(0x600, 0x680)));
        byte_set(GUN_2, reg_b(reg_d1));
        return;
    }
    // Here the count is tested before it is lowered, so an interval of 4 means a pair every five
    // frames, and 3 means every four.
    if (byte(SIDE_COUNT) != 0) {
        byte_set(SIDE_COUNT, static_cast<std::uint8_t>(byte(SIDE_COUNT) - 1));
        return;
    }
    byte_set(SIDE_COUNT, byte(SIDE_INTERVAL));
    // The second offset is minus (0x600, 0x680) written as one 32-bit number, 0xF9FFF980, whose
    // borrow makes the long half -0x601.
    for (const auto& [gun, offset] : {std::pair{GUN_1, pair(-0x600, 0x680)}, std::pair{GUN_2, pair(-0x601, -0x680)}}) {
        rng_next();
        // The shift keeps the sign and limits the spread to -32 to 31: random byte 0xF0 is -16 and
        // gives -4.
        const auto spread = static_cast<std::int8_t>(static_cast<std::int8_t>(reg_b(reg_d0)) >> 2);
        reg_d0 = 0x00020000u | 0x16u;
        reg_d1 = static_cast<std::uint8_t>(byte(gun) + spread);
        reg_d2 = pair(body().y, body().x);
        reg_d3 = offset;
        bullet_fire256_fast();
    }
    byte_set(PAIRS_LEFT, static_cast<std::uint8_t>(byte(PAIRS_LEFT) - 1));
}

}  // namespace

void large_tank_first() { enemy_set_entity_count(1); }

void large_tank_start() {
    ground_tank_init(large_tank_entities.data(), large_tank_state);
    if (g_stage >= 2) {
        byte_set(FAN_INTERVAL, 6);
        byte_set(SIDE_INTERVAL, 3);
    }
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(body().y + 0xB00));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(body().x));
    aim_at_player();
    // Without a target the turret starts out along the tank's own heading.
    const std::uint16_t turret = cond_flag == 0 ? reg_w(reg_d1) : arcade_byte_read(reg_a6, ENTITY_DIRECTION);
    arcade_word_write(reg_a5, TURRET, turret);
    set_turret_sprite();
    arcade_long_write(reg_a6, 10, large_tank_part_sprites[(arcade_word_read(tread(), TREAD_INDEX) / 4) & 3]);
    arcade_word_write(reg_a5, PALETTES, large_tank_palettes[g_stage < 5 ? g_stage : 4]);
}

void large_tank() {
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    // The unsigned test accepts positions from -0x1000 up to 0x81FF in one comparison. Leaving
    // that range removes the tank only after it has been inside once, so a tank still on its way
    // in is kept.
    if (static_cast<std::uint16_t>(body().y + 0x1000) < 0x9200) {
        byte_set(ON_SCREEN, 1);
    } else if (byte(ON_SCREEN) != 0) {
        enemy_remove();
        return;
    }
    // Damage comes before the stop test, so the tank can be hit and destroyed while enemies are
    // stopped.
    if (ground_tank_damage_step(BLINK_BELOW, destroyed)) return;
    if (g_enemies_stopped == 0) {
        treads();
        if (g_bullets_blocked == 0) turret_and_main_gun();
    }
    entity_draw_layer1();
    // The turret's place: each half of the position moved by itself.
    reg_d1 = coord_pair_add_halves(pair(body().y, body().x), coord_pair_offset(0x500, -0x400));
    reg_d2 = arcade_long_read(reg_a5, TURRET_SPRITE);
    reg_d3 = 0x0620;
    reg_d4 = body().colour;
    sprite_draw_layer1();
    if (g_enemies_stopped == 0 && g_bullets_blocked == 0 && body().y > 0xFFF) side_guns();
}
