#include "game/enemies/stage4_installations.hpp"

#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// ---- Shared record access ----

EnemyEntity& entity_at(std::uint8_t* p) { return *reinterpret_cast<EnemyEntity*>(p); }
std::uint8_t* bytes(const void* p) { return static_cast<std::uint8_t*>(const_cast<void*>(p)); }
std::uint8_t* lift_entity(std::uint8_t* slot) {
    return static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(slot, 6)));
}
std::uint8_t low_flags(const EnemyEntity& e) { return static_cast<std::uint8_t>(e.flags); }
std::uint8_t colour_byte(const EnemyEntity& e) { return static_cast<std::uint8_t>(e.colour); }
void colour_byte_set(EnemyEntity& e, std::uint8_t c) {
    e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00) | c);
}
std::uint32_t pair(std::int16_t y, std::int16_t x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t link_of(const void* p) { return pc_arcade_address_encode(p); }
void call_link(std::uint32_t link) { call_routine(reinterpret_cast<Routine>(pc_arcade_address_decode(link))); }

constexpr std::uint8_t HIT_BITS = 0x5C;
constexpr std::uint16_t DESTROYED_WORD = 0x8080;
constexpr std::uint8_t LOW_DAMAGED = 0x40, LOW_DESTROYED = 0x80;

// The octagonal distance of the entity at reg_a6 to the nearer player in play; cond_flag 1 when
// it is inside the stage's firing limit (a player too close to be fired at).
constexpr std::uint16_t enemy_fire_distances[5] = {7168, 7168, 6144, 5120, 4096};
void fire_distance_check() {
    const EnemyEntity& e = entity_at(reg_a6);
    auto distance = [&](const std::uint16_t* player) -> std::int32_t {
        if ((player[0] & PLAYER_IN_PLAY) == 0) return 0x7FFF;
        std::int32_t dy = static_cast<std::int16_t>(player[1]) - e.y;
        std::int32_t dx = static_cast<std::int16_t>(player[2]) - e.x;
        dy = dy < 0 ? -dy : dy;
        dx = dx < 0 ? -dx : dx;
        const std::int32_t big = dy > dx ? dy : dx, small = dy > dx ? dx : dy;
        return big - big / 4 + small / 2;
    };
    const std::int32_t d1 = distance(g_player1), d2 = distance(g_player2);
    const std::int32_t nearest = d1 < d2 ? d1 : d2;
    const std::uint16_t limit = enemy_fire_distances[g_stage < 5 ? g_stage : 4];
    reg_set_w(reg_d0, static_cast<std::uint16_t>(nearest));
    reg_set_w(reg_d4, limit);
    cond_flag = nearest < limit ? 1 : 0;
}

// ---- Mounted tanks ----

// State record fields, counted from the body (arcade bytes unless named words).
constexpr std::size_t T_TURRET_CODE = 34, T_TURRET_RELOAD = 38, T_TURRET_COUNT = 39;
constexpr std::size_t T_BURST_GAP = 40, T_BURST_SIZE = 42, T_BURST_LEFT = 43, T_OVERLAY = 44;
constexpr std::size_t T_FIRE_COUNT = 47, T_BODY_DRAW = 48, T_SPRITE_DRAW = 52, T_FLASH = 56;
constexpr std::size_t T_REST_COLOUR = 57, T_OFFSET_Y = 58, T_OFFSET_X = 60, T_TURRET_DIR = 63;
// Wreck animation fields in the body's hit box words.
constexpr std::size_t W_TABLE = 16, W_RELOAD = 20, W_COUNT = 21, W_OFFSET = 22;

struct TankType {
    bool a;
    const std::uint16_t* entity_template;
    const std::uint16_t* body_sprites;
    const std::uint16_t* turret_sprites;
    const CoordOffset* muzzles;
    std::int16_t damaged_hp;
    std::uint16_t destroyed_explosion;
    std::uint32_t overlay_offset;     // added to the position pair (32 bits)
    std::uint32_t turret_offset;      // subtracted from it
    std::uint16_t size_word;
    std::uint16_t bullet_type;
};
const TankType tank_a{true, D_00242020.data(), small_tank_a_body_sprites.data(), small_tank_a_turret_sprites.data(),
                      small_tank_a_muzzles.data(), 224, 4, 0x0000FE00, 0x05FF0600, 0x0830, 12};
const TankType tank_b{false, D_00242070.data(), small_tank_b_body_sprites.data(), small_tank_b_turret_sprites.data(),
                      small_tank_b_muzzles.data(), 112, 7, 0x0100FE00, 0x03FF0400, 0x0620, 13};

// Colour byte and flash mask by stage: type a always (11, 20); type b (10, 21) on the lifts'
// stage.
struct StageColour {
    std::uint8_t colour, mask;
};
constexpr StageColour mounted_tank_a_start_table[5] = {{11, 20}, {11, 20}, {11, 20}, {11, 20}, {11, 20}};
constexpr StageColour D_00242058[5] = {{11, 20}, {11, 20}, {11, 20}, {10, 21}, {11, 20}};

constexpr std::uint16_t small_tank_damaged_explosions[6] = {4, 4, 8, 12, 16, 16};
constexpr std::uint16_t small_tank_destroyed_explosions[6] = {0, 0, 4, 8, 12, 16};

std::uint32_t code_at(const std::uint16_t* longs, std::size_t index) {
    return arcade_long_read(longs, 4 * index);
}

void tank_position(std::uint8_t* tank, const std::uint8_t* lift) {
    EnemyEntity& t = entity_at(tank);
    const EnemyEntity& l = *reinterpret_cast<const EnemyEntity*>(lift);
    t.y = static_cast<std::int16_t>(l.y + static_cast<std::int16_t>(arcade_word_read(tank, T_OFFSET_Y)));
    t.x = static_cast<std::int16_t>(l.x + static_cast<std::int16_t>(arcade_word_read(tank, T_OFFSET_X)));
}

void tank_start(const TankType& type) {
    const RegisterImage kept;
    std::uint8_t* const tank = reg_a6;
    const std::uint8_t* const lift = lift_entity(reg_a5);
    reg_set_w(reg_d7, 1);
    reg_a0 = bytes(type.entity_template);
    enemy_init_entities_n();
    EnemyEntity& t = entity_at(tank);
    const auto* words = reinterpret_cast<const std::uint16_t*>(kept.a[3]);
    arcade_word_write(tank, T_OFFSET_Y, words[0]);
    arcade_word_write(tank, T_OFFSET_X, words[1]);
    arcade_byte_write(tank, ENTITY_DIRECTION, static_cast<std::uint8_t>(words[2]));
    arcade_byte_write(tank, ENTITY_SPEED, static_cast<std::uint8_t>(words[2] >> 8));
    std::uint8_t fire = arcade_byte_read(tank, T_FIRE_COUNT);
    if (type.a) {
        const auto burst = static_cast<std::uint8_t>((g_stage >> 1) + 2);
        arcade_byte_write(tank, T_BURST_SIZE, burst);
        arcade_byte_write(tank, T_BURST_LEFT, burst);
        fire = static_cast<std::uint8_t>(fire - g_rank_5_16);
    } else {
        fire = static_cast<std::uint8_t>(fire - g_rank_6_16);
        rng_next_masked();
        fire = static_cast<std::uint8_t>(fire + (reg_d0 >> 1));
    }
    arcade_byte_write(tank, T_FIRE_COUNT, fire);
    tank_position(tank, lift);
    std::uint8_t layer = arcade_byte_read(lift, ENTITY_LAYER);
    const std::size_t row = layer < 6 ? layer : 5;
    arcade_long_write(tank, T_BODY_DRAW, arcade_long_read(small_tank_draw_routines.data(), 8 * row));
    arcade_long_write(tank, T_SPRITE_DRAW, arcade_long_read(small_tank_draw_routines.data(), 8 * row + 4));
    const std::uint8_t own = arcade_byte_read(tank, ENTITY_OWN);
    arcade_byte_write(tank, ENTITY_OWN, static_cast<std::uint8_t>(2 * (own != 0 ? own : layer)));
    const std::uint8_t d = arcade_byte_read(tank, ENTITY_DIRECTION);
    arcade_long_write(tank, 10, code_at(type.body_sprites, 2 * ((d >> 1) & 31)));
    arcade_byte_write(tank, T_TURRET_DIR, d);
    arcade_long_write(tank, T_TURRET_CODE, code_at(type.turret_sprites, (d >> 1) & 31));
    const StageColour c = (type.a ? mounted_tank_a_start_table : D_00242058)[g_stage_x2 / 2 < 5 ? g_stage_x2 / 2 : 4];
    colour_byte_set(t, c.colour);
    arcade_byte_write(tank, T_REST_COLOUR, c.colour);
    arcade_byte_write(tank, T_FLASH, c.mask);
    kept.restore();
}

// Explosion record fields shared by the damaged and the destroyed explosion.
void tank_explosion(const EnemyEntity& t, std::uint16_t kind, const std::uint16_t* table) {
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = t.y;
    x.x = t.x;
    const std::size_t layer = arcade_byte_read(&t, ENTITY_OWN) / 2;
    const std::size_t i = layer < 5 ? layer : 4;
    x.draw_code = table[i];
    x.deceleration = table[i + 1];
    x.start_offset = arcade_long_make(0xFE000000u);
    x.ground = 1;
    x.debris = 0;
    x.debris_variant = 0;
}

void wreck_step(std::uint8_t* tank) {
    const std::uint8_t count = arcade_byte_read(tank, W_COUNT);
    if (count != 0) {
        arcade_byte_write(tank, W_COUNT, static_cast<std::uint8_t>(count - 1));
    } else {
        arcade_byte_write(tank, W_COUNT, arcade_byte_read(tank, W_RELOAD));
        const std::uint16_t offset = arcade_word_read(tank, W_OFFSET);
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
    t.flags = DESTROYED_WORD;
    t.sprite_dy = -1536;
    t.sprite_dx = -1024;
    t.sprite[2] = 0x0620;
    t.colour = 0x001E;
    rng_next_bit();
    if (reg_w(reg_d0) == 0) t.colour = static_cast<std::uint16_t>(t.colour | 0x2000);
    rng_next_0_to_2();
    arcade_long_write(tank, W_TABLE, arcade_long_read(D_002420A8.data(), 4 * (reg_d0 < 3 ? reg_d0 : 2)));
    arcade_byte_write(tank, W_RELOAD, 1);
    arcade_byte_write(tank, W_COUNT, 0);
    arcade_word_write(tank, W_OFFSET, 12);
    sfx_explosion_air_small();
    wreck_step(tank);
}

bool in_fire_window(const EnemyEntity& t) {
    const std::uint16_t low = ivory_crown_active() ? 0x1C00 : 0x1000;
    const auto y = static_cast<std::uint16_t>(t.y);
    return static_cast<std::uint16_t>(t.x) < 0x3800 && y >= low && y <= 0x6DFF;
}

void tank_fire(std::uint8_t* tank, const TankType& type, std::uint8_t direction) {
    const EnemyEntity& t = entity_at(tank);
    const CoordOffset m = type.muzzles[((arcade_byte_read(tank, T_TURRET_DIR) + 1) >> 1) & 31];
    reg_d2 = pair(static_cast<std::int16_t>(t.y + m.y), static_cast<std::int16_t>(t.x + m.x));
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
    if (g_enemies_stopped != 0) return false;
    const std::uint8_t count = arcade_byte_read(tank, T_TURRET_COUNT);
    if (count != 0) {
        arcade_byte_write(tank, T_TURRET_COUNT, static_cast<std::uint8_t>(count - 1));
    } else {
        arcade_byte_write(tank, T_TURRET_COUNT, arcade_byte_read(tank, T_TURRET_RELOAD));
        reg_set_w(reg_d0, static_cast<std::uint16_t>(t.y + 0x0200));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(t.x));
        reg_a6 = tank;
        aim_at_player();
        if (cond_flag != 0) return false;
        reg_d0 = arcade_byte_read(tank, T_TURRET_DIR);
        direction_turn_toward();
        const auto turned = static_cast<std::uint8_t>(reg_d0);
        arcade_byte_write(tank, T_TURRET_DIR, turned);
        arcade_long_write(tank, T_TURRET_CODE, code_at(type.turret_sprites, ((turned + 1) >> 1) & 31));
    }
    if ((entity_flag_byte(&t) & 0x20) == 0) return false;
    const auto fire = static_cast<std::uint8_t>(arcade_byte_read(tank, T_FIRE_COUNT) - 1);
    arcade_byte_write(tank, T_FIRE_COUNT, fire);
    if (fire != 0) return false;
    if (type.a) {
        arcade_byte_write(tank, T_FIRE_COUNT, static_cast<std::uint8_t>(24 - g_rank_1_16));
        if (!in_fire_window(t)) return false;
        reg_a6 = tank;
        fire_distance_check();
        if (cond_flag != 0) return false;
        reg_set_w(reg_d0, static_cast<std::uint16_t>(t.y + 0x0200));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(t.x));
        aim_at_player();
        if (cond_flag != 0) return false;
        const auto aim = static_cast<std::uint8_t>((reg_w(reg_d1) + 2) & 0x3C);
        const std::uint8_t size = arcade_byte_read(tank, T_BURST_SIZE);
        const std::uint8_t left = arcade_byte_read(tank, T_BURST_LEFT);
        if (aim != ((arcade_byte_read(tank, T_TURRET_DIR) + 2) & 0x3C) && left == size) return false;
        arcade_byte_write(tank, T_FIRE_COUNT, arcade_byte_read(tank, T_BURST_GAP));
        if (left != 0) {
            arcade_byte_write(tank, T_BURST_LEFT, static_cast<std::uint8_t>(left - 1));
        } else {
            arcade_byte_write(tank, T_BURST_LEFT, size);
            arcade_byte_write(tank, T_FIRE_COUNT, static_cast<std::uint8_t>(64 - g_rank_3_16));
        }
        tank_fire(tank, type, aim);
        return false;
    }
    arcade_byte_write(tank, T_FIRE_COUNT, static_cast<std::uint8_t>(164 - g_rank_10_16));
    if (!in_fire_window(t)) return false;
    reg_a6 = tank;
    fire_distance_check();
    if (cond_flag != 0 || (entity_flag_byte(&t) & 0x20) == 0) return false;
    tank_fire(tank, type, static_cast<std::uint8_t>((arcade_byte_read(tank, T_TURRET_DIR) + 2) & 0x3C));
    return true;
}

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
    if (t.y > 0x6FFF) {
        t.flags = DESTROYED_WORD;
    } else if ((low_flags(t) & LOW_DESTROYED) != 0) {
        wreck_step(tank);
        kept.restore();
        return;
    } else {
        const std::uint8_t hits = entity_flag_byte(&t) & HIT_BITS;
        if (hits != 0) {
            t.flags = static_cast<std::uint16_t>(t.flags & 0xA3FF);
            reg_a6 = tank;
            reg_d1 = hits;
            score_add_no_chain();
            colour_byte_set(t, static_cast<std::uint8_t>(colour_byte(t) ^ arcade_byte_read(tank, T_FLASH)));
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

void mounted_tank_a_start() { tank_start(tank_a); }
void mounted_tank_b_start() { tank_start(tank_b); }
void mounted_tank_a() { tank_frame(tank_a); }
void mounted_tank_b() { tank_frame(tank_b); }

// ---- Gate ----

namespace {

constexpr std::size_t G_SEEN = 23, G_OPENED = 24;
constexpr std::size_t L_SEEN = 23, L_TRAVEL_Y = 24, L_TRAVEL_X = 26, L_BUDGET = 28, L_ANIM_RELOAD = 30;
constexpr std::size_t L_ANIM_COUNT = 31, L_FRAME = 32, L_FLASH = 34, L_COLOUR = 35, L_CLOSING = 36;
constexpr std::size_t L_PAUSE = 38, L_SHOT_COUNT = 39, L_SHOTS = 40, L_FIRED = 41, L_BASE_DIR = 42;
constexpr std::size_t L_SHOT_GAP = 43, L_MUZZLE_X = 44;
constexpr std::uint8_t LIFT_DAMAGED_COLOUR = 0x19;
constexpr std::uint8_t MIRROR_FLIP = 0x40;

void palette_load(std::uint16_t palette, const std::uint16_t* colours) {
    reg_set_w(reg_d0, palette);
    reg_a0 = bytes(colours);
    sprite_palette_load();
}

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
    bool motion_given;
    std::uint16_t motion, word20;
    std::int16_t dy, dx;
};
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

void stage4_gate_first() { enemy_set_entity_count(1); }

void stage4_gate_start() {
    std::uint8_t* const e0 = reg_a6;
    reg_a0 = bytes(stage4_gate_start_table_2.data());
    enemy_init_entities();
    arcade_word_write(reg_a5, 22, 0);
    arcade_word_write(reg_a5, 24, 0);
    reg_a6 = e0;
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    EnemyEntity& a = entity_at(e0);
    EnemyEntity& b = entity_at(e0 + sizeof(EnemyEntity));
    b.y = a.y;
    b.x = a.x;
    a.x = static_cast<std::int16_t>(a.x + 0x1600);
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
    if (static_cast<std::uint16_t>(a.y + 0x2000) < 0xB000) {
        arcade_byte_write(reg_a5, G_SEEN, 1);
    } else if (arcade_byte_read(reg_a5, G_SEEN) != 0) {
        reg_a6 = e0;
        enemy_remove();
        return;
    }
    b.y = a.y;
    b.x = static_cast<std::int16_t>(b.x - g_side_scroll_step);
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
    if (g_enemies_stopped == 0 && arcade_byte_read(e0, ENTITY_OWN) != 0) {
        a.x = static_cast<std::int16_t>(a.x + 64);
        b.x = static_cast<std::int16_t>(b.x - 64);
        const auto opened = static_cast<std::uint16_t>(arcade_word_read(reg_a5, G_OPENED) + 64);
        arcade_word_write(reg_a5, G_OPENED, opened);
        if (opened > 10879) {
            reg_a6 = e0;
            enemy_remove();
            return;
        }
    }
    reg_a6 = e0;
    entity_draw_layer2();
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
    if ((reg_d0 & 0x80) != 0) l.flags = static_cast<std::uint16_t>(l.flags | 0x40);
    const std::uint8_t layer = arcade_byte_read(e0, ENTITY_LAYER);
    const bool mirrored = (layer & 0x80) != 0;
    const std::int16_t* setup = stage4_lift_start_value.data();
    if (mirrored) {
        arcade_byte_write(e0, ENTITY_LAYER, static_cast<std::uint8_t>(~layer));
        l.colour = static_cast<std::uint16_t>((l.colour & 0x00FF) | (MIRROR_FLIP << 8));
        arcade_word_write(reg_a5, L_TRAVEL_X, static_cast<std::uint16_t>(-arcade_word_read(reg_a5, L_TRAVEL_X)));
        arcade_word_write(reg_a5, L_MUZZLE_X, static_cast<std::uint16_t>(-arcade_word_read(reg_a5, L_MUZZLE_X)));
        arcade_byte_write(reg_a5, L_BASE_DIR, static_cast<std::uint8_t>(-arcade_byte_read(reg_a5, L_BASE_DIR)));
        l.x = static_cast<std::int16_t>(l.x + 0x3A80);
        arcade_word_write(reg_a5, 4, static_cast<std::uint16_t>(arcade_word_read(reg_a5, 4) - 6));
        for (std::size_t i = 5; i <= 10; ++i) entity_at(e0 + sizeof(EnemyEntity) * i).flags = 0;
        setup = stage4_lift_start_table.data();
    }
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
    const std::uint8_t hits = entity_flag_byte(&l) & HIT_BITS;
    if (hits != 0) {
        l.flags = static_cast<std::uint16_t>(l.flags & 0xA3FF);
        reg_a6 = e0;
        reg_d1 = hits;
        score_add_no_chain();
        std::uint8_t c = colour_byte(l);
        if (c == LIFT_DAMAGED_COLOUR) c = arcade_byte_read(slot, L_COLOUR);
        if (l.hp < 0) {
            lift_destroy(e0, hits);
            return;
        }
        colour_byte_set(l, static_cast<std::uint8_t>(c ^ arcade_byte_read(slot, L_FLASH)));
    } else {
        const bool low = static_cast<std::uint16_t>(l.hp) <= 0x047F && g_damage_blink_counter == 0;
        colour_byte_set(l, low ? LIFT_DAMAGED_COLOUR : arcade_byte_read(slot, L_COLOUR));
    }
    const bool mirrored = (l.colour >> 8) == MIRROR_FLIP;
    if (g_enemies_stopped == 0) {
        if (l.y > 0x07FF) {
            const std::uint8_t count = arcade_byte_read(slot, L_SHOT_COUNT);
            if (count != 0) {
                arcade_byte_write(slot, L_SHOT_COUNT, static_cast<std::uint8_t>(count - 1));
            } else {
                arcade_byte_write(slot, L_SHOT_COUNT, arcade_byte_read(slot, L_SHOT_GAP));
                const std::uint8_t fired = arcade_byte_read(slot, L_FIRED);
                const int sweep = 3 * fired;
                const auto direction =
                    static_cast<std::uint8_t>(arcade_byte_read(slot, L_BASE_DIR) + (mirrored ? -sweep : sweep));
                const CoordOffset o = g_direction64_offsets_2CC[((direction + 2) >> 2) & 63];
                reg_d3 = pair(static_cast<std::int16_t>(o.y + 0x0600),
                              static_cast<std::int16_t>(o.x + static_cast<std::int16_t>(arcade_word_read(slot, L_MUZZLE_X))));
                reg_d2 = pair(l.y, l.x);
                reg_d4 = link_of(e0);
                reg_d0 = ivory_crown_active() ? 0xFFFE0013u : 0x00000013u;
                reg_d1 = direction;
                reg_a6 = e0;
                bullet_fire256_2way();
                const auto next = static_cast<std::uint8_t>(fired + 1);
                if (next == arcade_byte_read(slot, L_SHOTS)) {
                    arcade_byte_write(slot, L_FIRED, 0);
                    l.flags = static_cast<std::uint16_t>(l.flags ^ 0x40);
                    arcade_byte_write(slot, L_SHOT_COUNT, arcade_byte_read(slot, L_PAUSE));
                } else {
                    arcade_byte_write(slot, L_FIRED, next);
                }
            }
        }
        if (arcade_byte_read(e0, ENTITY_OWN) != 0) {
            const std::uint8_t count = arcade_byte_read(slot, L_ANIM_COUNT);
            if (count != 0) {
                arcade_byte_write(slot, L_ANIM_COUNT, static_cast<std::uint8_t>(count - 1));
            } else {
                arcade_byte_write(slot, L_ANIM_COUNT, arcade_byte_read(slot, L_ANIM_RELOAD));
                const std::uint16_t frame = arcade_word_read(slot, L_FRAME);
                arcade_long_write(e0, 10, arcade_long_read(stage4_lift_table.data(), frame & 12));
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
    lift_tanks_run(e0, mirrored);
    reg_a5 = slot;
}
