// The last tests of a side's full collision pass: its laser (the special parts 27 and 30 and the
// beam of its laser header) and its bomb against the enemy hit entities, and the laser bomb
// against the enemy bullets. The beams stop at the nearest entity they touch; the stop position
// goes back into the laser header (+16) or into g_laser_bomb_hit_position, and the laser and
// bomb code draw the beam up to it.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/collision.hpp"
#include "game/play/collision_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// LaserHeader words.
constexpr std::size_t LH_FLAGS = 0, LH_START = 2, LH_SHORT = 4, LH_LENGTH = 6, LH_REACH_RIGHT = 8, LH_REACH_LEFT = 10;
constexpr std::size_t LH_STOPPED_WORD = 12, LH_DAMAGE = 14, LH_STOP = 16, LH_PASS_THROUGH = 26, LH_BASE_DAMAGE = 28;
constexpr std::uint16_t LH_LIVE = 0x8000, LH_STOPPED = 0x1000 | 0x0001, LH_SEEN = 0x0200;
// Entity flag bits read by the laser tests only.
constexpr std::uint16_t ENTITY_LASER_TARGET = 0x0100, ENTITY_PASSED_THROUGH = 0x0200;
constexpr std::uint16_t LASER_CREDIT = 0x0400;
// Bomb block: header word +30, part bits.
constexpr std::size_t BOMB_FULL_SPREAD = 30;
constexpr std::uint16_t BOMB_LASER = 0x0001, BOMB_PART_IDLE = 0x0200, BOMB_PART_HIT = 0x1000;
constexpr std::uint8_t GAME_MODE_SIMULATION = 2;

std::uint8_t* entity_at(std::size_t i) { return reinterpret_cast<std::uint8_t*>(&g_enemy_entities[i]); }
std::uint8_t* bomb_part(std::size_t i) { return reinterpret_cast<std::uint8_t*>(g_bomb_entities) + i * BOMB_PART_BYTES; }
bool hyper_runs() { return g_hyper_hit_scratch != 0; }
bool entity_takes_laser(std::uint16_t flags, const std::uint8_t* e) {
    return (flags & ENTITY_LIVE) != 0 && (flags & ENTITY_HITTABLE) != 0 && cs(e, CO_HP) >= 0;
}

// Damage while the hyper runs: base + step x level, level at least 1.
std::uint16_t hyper_beam_damage(std::uint16_t base, std::uint16_t step) {
    return u16(base + step * std::max<std::uint16_t>(g_hyper_level_hit_scratch, 1));
}

bool last_boss_final_form_ivory() { return ivory_crown_active() && g_true_last_boss < 0; }

constexpr std::int16_t LASER_BOMB_DAMAGE = 520;
#if EMBER_EDITION
constexpr std::uint16_t STAGE_4 = 3, STAGE_5 = 4;
constexpr std::uint8_t BOSS_TWIN_FORM = 2;

// What a bomb of damage d does to an entity's hit points in game mode 2: a gain by the chosen
// power style, the round, the stage and the last boss's form, or the full damage where there is
// no gain (or the gain comes out 0). A style other than 2, 4 or 6 always gains d.
int simulation_bomb_change(int d) {
    const std::int16_t style = g_sim_rules.chosen_doll;
    const bool stage5 = g_stage == STAGE_5, twin = g_ember_boss_form == BOSS_TWIN_FORM;
    int gain = 0;
    if (style != 2 && style != 4 && style != 6)
        gain = d;
    else if (ember_D_00290DC0 != 0)
        gain = stage5 ? 0 : 2 * d;
    else if (style == 2)
        gain = 0;
    else if (stage5)
        gain = twin ? 0 : d / 10;
    else if (style == 4)
        gain = d / 5;
    else
        gain = g_stage == STAGE_4 ? d / 10 : 0;
    return gain != 0 ? gain : -d;
}
#endif

// The hit points a bomb of damage d takes from an entity (negative: gives). Outside game mode 2
// the full damage; in it, play-mode gives a quarter of it.
int bomb_hit_point_loss(int d) {
    if (g_game_mode != GAME_MODE_SIMULATION) return d;
#if EMBER_EDITION
    return -simulation_bomb_change(d);
#else
    return -(d / 4);
#endif
}

// Every overlapping entity is hit; the part does not stop.
void part27_test(std::uint8_t* part) {
    cw_set(part, CO_FLAGS, cw(part, CO_FLAGS) & ~0x1000u);
    if (cs(part, CO_LONG) > 0x6FFF) return;
    CollisionBox box = record_box(part, COLLISION_BIAS);
    box.long_hi = std::min<std::uint16_t>(box.long_hi, 0x97FF);
    const std::int16_t damage = damage_shared_half(cs(part, CO_HP));
    for (std::size_t i = 0; i < ENEMY_ENTITY_ALL; ++i) {
        std::uint8_t* e = entity_at(i);
        const std::uint16_t flags = cw(e, CO_FLAGS);
        if ((flags & ENTITY_LIVE) == 0) continue;
        if (!boxes_overlap(box, record_box(e, COLLISION_BIAS))) continue;
        if ((flags & (ENTITY_HITTABLE | ENTITY_LASER_TARGET)) == 0 || cs(e, CO_HP) < 0) continue;
        cw_or(e, CO_FLAGS, u16(g_collision_hit_bits | LASER_CREDIT));
        if (entity_long_at_most(e, 0x6EFF)) entity_hp_sub(e, damage);
    }
}

void part30_test(const std::uint8_t* part) {
    const CollisionBox box = record_box(part, COLLISION_BIAS);
    std::int16_t damage = cs(part, CO_HP);
    if (hyper_runs()) damage = static_cast<std::int16_t>(2 * damage);
    damage = damage_shared_half(damage);
    for (std::size_t i = 0; i < ENEMY_ENTITY_ALL; ++i) {
        std::uint8_t* e = entity_at(i);
        const std::uint16_t flags = cw(e, CO_FLAGS);
        if ((flags & ENTITY_LIVE) == 0) continue;
        const CollisionBox eb = record_box(e, COLLISION_BIAS);
        if (!boxes_overlap(box, eb) || eb.long_lo > 0x96FF || !entity_takes_laser(flags, e)) continue;
        cw_or(e, CO_FLAGS, u16(g_collision_hit_bits | 0x4000 | LASER_CREDIT));
        if (entity_long_at_most(e, 0x6EFF)) entity_hp_sub(e, damage);
    }
}

// The beam as a box: long [start, far], short from the header's reaches; far shrinks to the stop
// position once an entity stops the beam.
struct Beam {
    std::uint16_t start, far, short_hi, short_lo;
};
Beam beam_of(const std::uint8_t* h) {
    const auto start = u16(cw(h, LH_START) + COLLISION_BIAS);
    const auto x = u16(cw(h, LH_SHORT) + COLLISION_BIAS);
    const auto far = u16(start + cw(h, LH_LENGTH) + 0x400);
    return {start, std::min(far, cw(h, LH_STOP)), u16(x + cw(h, LH_REACH_RIGHT)), u16(x - cw(h, LH_REACH_LEFT))};
}
bool beam_candidate(const Beam& b, const std::uint8_t* e, const CollisionBox& eb) {
    if (!entity_takes_laser(cw(e, CO_FLAGS), e)) return false;
    return eb.long_lo <= b.far && eb.long_lo <= 0x97FF && eb.long_hi >= b.start && eb.short_hi >= b.short_lo &&
           b.short_hi >= eb.short_lo;
}
// The entity stops the beam when it lies below the current stop position.
bool beam_stops_at(std::uint8_t* h, const Beam& b, const CollisionBox& eb) {
    if (eb.long_lo >= cw(h, LH_STOP)) return false;
    cw_or(h, LH_FLAGS, LH_STOPPED);
    cw_set(h, LH_STOPPED_WORD, 0);
    cw_set(h, LH_STOP, eb.long_lo < b.start ? u16(b.start + 0x400) : eb.long_lo);
    return true;
}

// The beam is tested from the pass after the one that first sees it live.
void beam_test(std::uint8_t* h) {
    const std::uint16_t flags = cw(h, LH_FLAGS);
    if ((flags & LH_LIVE) == 0) return;
    cw_set(h, LH_FLAGS, flags | LH_SEEN);
    if ((flags & LH_SEEN) == 0) return;
    reg_a1 = h;
    laser_vs_enemies();
}

// The spread bomb hits every hittable entity on the field; its parts are not tested.
void spread_bomb() {
    const std::int16_t damage = cw(bomb_part(0), BOMB_FULL_SPREAD) != 0 ? 80 : 1;
    for (std::size_t i = 0; i < ENEMY_ENTITY_ALL; ++i) {
        std::uint8_t* e = entity_at(i);
        if (!entity_takes_laser(cw(e, CO_FLAGS), e)) continue;
        if (u16(cw(e, CO_LONG) + cw(e, CO_REACH_UP)) >= 0xD800) continue;
        const CollisionBox eb = record_box(e, COLLISION_BIAS);
        if (eb.long_lo > 0x9800 || static_cast<std::int16_t>(cw(e, CO_SHORT) + cw(e, CO_REACH_RIGHT)) < 0 ||
            eb.short_lo > 0x6000)
            continue;
        cw_or(e, CO_FLAGS, g_collision_hit_bits);
        entity_hp_sub(e, bomb_hit_point_loss(damage));
    }
}

// Part i of the bomb block overlaps the box.
bool bomb_part_touches(std::size_t i, const CollisionBox& box) {
    const std::uint8_t* p = bomb_part(i);
    const std::uint16_t flags = cw(p, CO_FLAGS);
    return (flags & 0x8000) != 0 && (flags & BOMB_PART_IDLE) == 0 && boxes_overlap(record_box(p, COLLISION_BIAS), box);
}

void laser_bomb(const std::uint8_t* ship) {
    reg_set_w(reg_d6, COLLISION_BIAS);
    bomb_bounds_get();
    const CollisionBox bounds{g_collision_bounds[2], g_collision_bounds[3], g_collision_bounds[0], g_collision_bounds[1]};
    const std::uint16_t nearest_allowed = u16(cw(ship, CO_LONG) + 0x0C00);

    // The stop entity: the nearest second-pool entity under parts 1-41.
    std::uint8_t* stop_entity = nullptr;
    for (std::size_t i = ENEMY_ENTITY_COUNT; i < ENEMY_ENTITY_ALL; ++i) {
        std::uint8_t* e = entity_at(i);
        const std::uint16_t flags = cw(e, CO_FLAGS);
        if ((flags & ENTITY_LIVE) == 0 || cs(e, CO_HP) < 0 || (flags & (ENTITY_HITTABLE | ENTITY_AIR)) == 0) continue;
        const CollisionBox eb = record_box(e, COLLISION_BIAS);
        if (!boxes_overlap(eb, bounds) || eb.long_lo > 0x97FF) continue;
        const auto edge = u16(cw(e, CO_LONG) - cw(e, CO_REACH_DOWN));
        for (std::size_t k = 1; k <= 41; ++k) {
            if (!bomb_part_touches(k, eb) || edge >= g_laser_bomb_hit_position) continue;
            g_laser_bomb_hit_position = std::max(edge, nearest_allowed);
            g_laser_bomb_hit_entity = pc_arcade_address_encode(e);
            stop_entity = e;
        }
    }
    if (stop_entity != nullptr) {
        cw_or(stop_entity, CO_FLAGS, u16(g_collision_hit_bits | LASER_CREDIT));
        entity_hp_sub(stop_entity, bomb_hit_point_loss(LASER_BOMB_DAMAGE));
    }

    // The first pool up to the stop entity: 480 from every part that touches, until destroyed.
    for (std::size_t i = 0; i < ENEMY_ENTITY_COUNT; ++i) {
        std::uint8_t* e = entity_at(i);
        const std::uint16_t flags = cw(e, CO_FLAGS);
        if ((flags & ENTITY_LIVE) == 0) continue;
        if (!(((flags & ENTITY_HITTABLE) != 0 && cs(e, CO_HP) >= 0) || (flags & ENTITY_AIR) != 0)) continue;
        const CollisionBox eb = record_box(e, COLLISION_BIAS);
        if (!boxes_overlap(eb, bounds) || !entity_long_at_most(e, 0x6FFF)) continue;
        if (stop_entity != nullptr && cs(e, CO_LONG) >= static_cast<int>(g_laser_bomb_hit_position)) continue;
        for (std::size_t k = 0; k < BOMB_PART_COUNT; ++k) {
            if (!bomb_part_touches(k, eb)) continue;
            cw_or(bomb_part(k), CO_FLAGS, BOMB_PART_HIT);
            cw_or(e, CO_FLAGS, u16(g_collision_hit_bits | LASER_CREDIT));
            entity_hp_sub(e, 480);
            if (cs(e, CO_HP) < 0) break;
        }
    }

    // Bullets in front of the stop entity under a part vanish, without a pickup.
    const std::size_t limit = bullet_search_limit();
    for (std::size_t i = 0; i < limit; ++i) {
        auto* b = reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[i]);
        const std::int16_t y = cs(b, CO_LONG);
        if (y < 0) continue;
        if (stop_entity != nullptr && static_cast<std::uint16_t>(y) >= g_laser_bomb_hit_position) continue;
        const auto by = u16(y + COLLISION_BIAS), bx = u16(cw(b, CO_SHORT) + COLLISION_BIAS);
        const CollisionBox point{by, by, bx, bx};
        if (!boxes_overlap(point, bounds)) continue;
        for (std::size_t k = 0; k < BOMB_PART_COUNT; ++k) {
            if (!bomb_part_touches(k, point)) continue;
            cw_set(b, CO_FLAGS, 0);
            cw_set(b, CO_LONG, 0xFFFF);
            break;
        }
    }
}

// Only the side that set the bomb off tests it.
void bomb_test(const std::uint8_t* ship) {
    const std::uint16_t header = cw(bomb_part(0), CO_FLAGS);
    if ((header & 0x8000) == 0 || (cw(ship, CO_FLAGS) & PLAYER_BOMBER) == 0) return;
    g_laser_bomb_hit_position = 0x7800;
    g_laser_bomb_hit_entity = 0;
    if ((header & BOMB_LASER) == 0)
        spread_bomb();
    else
        laser_bomb(ship);
}

}  // namespace

void lasers_and_bomb_tests(std::uint8_t* ship, std::uint8_t* header, std::uint8_t* part27, std::uint8_t* part30) {
    if ((cw(ship, CO_FLAGS) & PLAYER_RECOIL) != 0 || arcade_byte_read(ship, pr::laser_firing) == 0) {
        bomb_test(ship);
        return;
    }
    if ((cw(part27, CO_FLAGS) & 0x8000) != 0) part27_test(part27);
    if ((cw(part30, CO_FLAGS) & 0x8000) == 0) {
        beam_test(header);
        return;
    }
    part30_test(part30);
    beam_test(header);
    bomb_test(ship);
}

void laser_vs_enemies() {
    std::uint8_t* h = reg_a1;
    cw_set(h, LH_FLAGS, cw(h, LH_FLAGS) & ~0x1000u);
    cw_set(h, LH_STOP, u16(COLLISION_BIAS + 0x7400));
    const bool cancel = g_bullet_cancel != 0;
    if (hyper_runs() && !cancel) {
        const std::uint16_t base = cw(h, LH_BASE_DAMAGE);
        cw_set(h, LH_DAMAGE, hyper_beam_damage(base, u16(base / (last_boss_final_form_ivory() ? 8 : 4))));
    }
    // Entities that let the beam through (flag bit 9) take double damage and do not stop it.
    const bool pass_through = !(hyper_runs() && cancel) && cw(h, LH_PASS_THROUGH) != 0;
    for (std::size_t i = 0; i < ENEMY_ENTITY_COUNT; ++i) {
        std::uint8_t* e = entity_at(i);
        if ((cw(e, CO_FLAGS) & ENTITY_LIVE) == 0) continue;
        const Beam beam = beam_of(h);
        const CollisionBox eb = record_box(e, COLLISION_BIAS);
        if (!beam_candidate(beam, e, eb)) continue;
        std::int16_t d = cs(h, LH_DAMAGE);
        if (pass_through && (cw(e, CO_FLAGS) & ENTITY_PASSED_THROUGH) != 0)
            d = static_cast<std::int16_t>(2 * d);
        else if (!beam_stops_at(h, beam, eb))
            continue;
        d = damage_shared_quarter(d);
        cw_or(e, CO_FLAGS, u16(g_collision_hit_bits | LASER_CREDIT));
        if (entity_long_at_most(e, 0x6EFF)) entity_hp_sub(e, d);
    }
    laser_vs_enemies_second();
}

void laser_vs_enemies_second() {
    std::uint8_t* h = reg_a1;
    if (hyper_runs() && !last_boss_final_form_ivory()) {
        const std::uint16_t base = cw(h, LH_BASE_DAMAGE);
        const std::uint16_t step = u16((boss_present_b1() & 0x01) != 0 ? base / 2 : base / 4);
        cw_set(h, LH_DAMAGE, g_bullet_cancel != 0 ? 0 : hyper_beam_damage(base, step));
    }
    // The first entity hit takes the full damage, every further one an eighth of it.
    for (std::size_t i = ENEMY_ENTITY_COUNT; i < ENEMY_ENTITY_ALL; ++i) {
        std::uint8_t* e = entity_at(i);
        if ((cw(e, CO_FLAGS) & ENTITY_LIVE) == 0) continue;
        const Beam beam = beam_of(h);
        const CollisionBox eb = record_box(e, COLLISION_BIAS);
        if (!beam_candidate(beam, e, eb) || !beam_stops_at(h, beam, eb)) continue;
        std::int16_t d = cs(h, LH_DAMAGE);
        if (d >= 0)
            cw_set(h, LH_DAMAGE, u16(-(d / 8)));
        else
            d = static_cast<std::int16_t>(-d);
        d = damage_shared_quarter(d);
        cw_or(e, CO_FLAGS, u16(g_collision_hit_bits | LASER_CREDIT));
        entity_hp_sub(e, d);
    }
    cw_set(h, LH_STOP, u16(cw(h, LH_STOP) - COLLISION_BIAS));
}

void bomb_bounds_get() {
    std::int16_t short_hi = -0x800, short_lo = 0x4000, long_hi = -0x800, long_lo = 0x7C00;
    for (std::size_t k = 0; k < BOMB_PART_COUNT; ++k) {
        const std::uint8_t* p = bomb_part(k);
        if ((cw(p, CO_FLAGS) & 0x8000) == 0) continue;
        short_hi = std::max(short_hi, static_cast<std::int16_t>(cs(p, CO_SHORT) + cs(p, CO_REACH_RIGHT)));
        short_lo = std::min(short_lo, static_cast<std::int16_t>(cs(p, CO_SHORT) - cs(p, CO_REACH_LEFT)));
        long_hi = std::max(long_hi, static_cast<std::int16_t>(cs(p, CO_LONG) + cs(p, CO_REACH_UP)));
        long_lo = std::min(long_lo, static_cast<std::int16_t>(cs(p, CO_LONG) - cs(p, CO_REACH_DOWN)));
    }
    const std::uint16_t bias = reg_w(reg_d6);
    g_collision_bounds[0] = u16(short_hi + bias);
    g_collision_bounds[1] = u16(short_lo + bias);
    g_collision_bounds[2] = u16(long_hi + bias);
    g_collision_bounds[3] = u16(long_lo + bias);
}
