/*
 * Tests one side's ship and shots against the enemy bullets, items, pickups and entities of a
 * pass, then hands over to the laser and bomb tests. A full pass enters at player_collisions with
 * its records and credit words in registers; player_bullet_collisions runs the bullet part alone.
 * The credit words are saved first, because the ship's box is then built in the same registers.
 * Results are left as flag bits and lowered hit points in the records themselves. Shots meet the
 * first entity pool before the second, and what a shot spends on one entity is gone for the next.
 */
#include "game/play/collision.hpp"

#include <cstddef>
#include <cstdint>

#include "game/enemies/enemies.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/bullets.hpp"
#include "game/play/collision_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/items.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"

// The side's credit bit from reg_d0, or-ed into the flags of whatever this side hits or collects.
// It holds for one pass, so each entry point has to store it before any test runs.
std::uint16_t g_collision_hit_bits;
// Both come in with the credit bit: the laser tests take a non-zero first word as the hyper
// running and use the second as its level, counting 0 as 1.
std::uint16_t g_hyper_hit_scratch, g_hyper_level_hit_scratch;
// Shared work area with two layouts. The shot tests store long high, long low, short high, short
// low, which is the order bounds_box reads; bomb_bounds_get stores the short pair first. Contents
// are valid only until the next bounds call.
std::uint16_t g_collision_bounds[4];
// Cleared by ship_tests and set by bullet_hits_player_check. The bullets-only pass does not clear
// it, so there a 1 may come from an earlier pass.
std::uint16_t g_player_was_hit;
std::uint16_t g_collision_state[2];
std::uint16_t g_laser_bomb_hit_position;

namespace {

// Any one of these bits lets a bullet pass through the ship. BULLET_HIT_SHIP is among them so that
// a bullet which has hit once cannot hit again.
constexpr std::uint16_t BULLET_NO_HIT = BULLET_CANCELLED | BULLET_HIT_SHIP | BULLET_FIRST_FRAME;
constexpr std::uint16_t SHOT_HIT = 0x0080;
// A shot with either bit is skipped by the second pool's walk only; the first pool does not look
// at them.
constexpr std::uint16_t SHOT_NOT_SECOND_POOL = 0x1000 | 0x2000;
constexpr std::uint16_t ITEM_TAKEN_OR_REFUSED = 0x0080 | 0x0040;
constexpr std::uint16_t PICKUP_TAKEN = 0x0080;
#if EMBER_EDITION
// The edition's own bullet type: it never hits a ship.
constexpr std::uint16_t BULLET_TYPE_HARMLESS = 0x24;
bool harmless_bullet(const std::uint8_t* bullet) { return (cw(bullet, CO_FLAGS) & BULLET_TYPE_MASK) == BULLET_TYPE_HARMLESS; }
#endif

std::uint8_t* shot_at(std::uint8_t* shots, std::size_t i) { return shots + i * PLAYER_SHOT_BYTES; }
std::uint8_t* entity_at(std::size_t i) { return reinterpret_cast<std::uint8_t*>(&g_enemy_entities[i]); }

// S4: the first live air target whose box meets the ship's takes one hit point and hits the
// ship. The walk covers both pools as one array and ends after the live ones the counts give.
// In ember-mode the attract demo's ship flies through bodies: the one it meets keeps its hit bits
// and hit points.
void ship_vs_bodies(std::uint8_t* ship, const CollisionBox& box) {
    // A sum of 0 has to leave here: seen is raised before it is compared, so it would not match 0
    // and the whole array would be walked.
    const auto live = static_cast<std::uint16_t>(g_enemy_count + g_enemy_count_second);
    if (live == 0) return;
    std::uint16_t seen = 0;
    for (std::size_t i = 0; i < ENEMY_ENTITY_ALL; ++i) {
        std::uint8_t* e = entity_at(i);
        const std::uint16_t flags = cw(e, CO_FLAGS);
        if ((flags & ENTITY_LIVE) == 0) continue;
        if ((flags & ENTITY_AIR) != 0) {
            const CollisionBox eb = record_box(e, COLLISION_BIAS);
            // The limit drops boxes whose low edge wrapped: biased 0xF800 to 0xFFFF stands for
            // unbiased 0xD000 to 0xD7FF, far below the near edge.
            if (boxes_overlap(eb, box) && eb.long_lo <= 0xF7FF) {
#if EMBER_EDITION
                if (g_attract_demo != 0) return;
#endif
                cw_or(ship, CO_FLAGS, PLAYER_HIT);
                cw_or(e, CO_FLAGS, g_collision_hit_bits);
                entity_hp_sub(e, 1);
                return;
            }
        }
        // Live ground entities count too, since the two totals cover every live entity. Counting
        // only air targets would carry the walk past the last live one.
        if (++seen == live) return;
    }
}

// The item and pickup walks step through raw bytes by these constants, so a changed record layout
// has to stop the build here.
static_assert(sizeof(Item) == COLLISION_ITEM_BYTES && ITEM_RECORDS == COLLISION_ITEM_RECORDS);
static_assert(sizeof(ScorePickup) == COLLISION_PICKUP_BYTES);

// S1-S4. A ship that a bullet hit collects nothing and takes no body hit in the same pass.
void ship_tests(std::uint8_t* ship) {
    g_player_was_hit = 0;
    reg_a4 = ship;
    player_vs_bullets();
    if (cond_flag != 0) return;
    // player_vs_bullets leaves the ship's edges in reg_d0 to reg_d3 without a bias. The other
    // tests compare biased edges, so the bias is added here, after the bullet test.
    const CollisionBox box{u16(reg_w(reg_d0) + COLLISION_BIAS), u16(reg_w(reg_d1) + COLLISION_BIAS),
                           u16(reg_w(reg_d2) + COLLISION_BIAS), u16(reg_w(reg_d3) + COLLISION_BIAS)};
    if (g_item_count != 0) ship_vs_items(reinterpret_cast<std::uint8_t*>(&g_item_block), g_item_count, box);
    if (g_bullet_count != 0)
        ship_vs_pickups(reinterpret_cast<std::uint8_t*>(pickups_active_pool()), pickups_active_slots(), g_bullet_count,
                        box);
    ship_vs_bodies(ship, box);
}

// A shot's box in the shot tests: long [y + reach16 - reach18, y + reach16], short
// [x + reach20 - 2 x reach22, x + reach20].
CollisionBox shot_box(const std::uint8_t* s, std::uint16_t bias) {
    // Reach18 is measured down from the top edge, not from the position as in record_box. With y
    // 0x1000, reach16 0x200 and reach18 0x300 the unbiased long range is 0x0F00 to 0x1200, where
    // record_box would give 0x0D00 to 0x1200.
    const auto hi_long = u16(cw(s, CO_LONG) + cw(s, CO_REACH_UP) + bias);
    const auto hi_short = u16(cw(s, CO_SHORT) + cw(s, CO_REACH_RIGHT) + bias);
    return {hi_long, u16(hi_long - cw(s, CO_REACH_DOWN)), hi_short, u16(hi_short - 2 * cw(s, CO_REACH_LEFT))};
}

CollisionBox bounds_box() {
    return {g_collision_bounds[0], g_collision_bounds[1], g_collision_bounds[2], g_collision_bounds[3]};
}

// T2: the first pool. A shot stronger than the entity keeps the excess and flies on; an entity
// not yet on the field (beyond 0x6EFF) ends the shot but keeps its hit points.
void shots_vs_first_pool(std::uint8_t* shots) {
    const CollisionBox bounds = bounds_box();
    const std::uint16_t live = g_enemy_count;
    std::uint16_t seen = 0;
    for (std::size_t i = 0; i < ENEMY_ENTITY_COUNT && seen != live; ++i) {
        std::uint8_t* e = entity_at(i);
        const std::uint16_t flags = cw(e, CO_FLAGS);
        if ((flags & ENTITY_LIVE) == 0) continue;
        ++seen;
        if ((flags & ENTITY_HITTABLE) == 0) continue;
        const CollisionBox eb = record_box(e, COLLISION_BIAS);
        // The joint box of all live shots rejects most far entities before the inner loop. 0x96FF
        // is 0x6EFF plus the bias, so an entity whose low edge is beyond 0x6EFF is left alone.
        if (!boxes_overlap(eb, bounds) || eb.long_lo > 0x96FF) continue;
        for (std::size_t k = 0; k < PLAYER_SHOT_COUNT; ++k) {
            std::uint8_t* s = shot_at(shots, k);
            if ((cw(s, CO_FLAGS) & 0x8000) == 0) continue;
            const std::int16_t power = cs(s, CO_HP);
            if (power < 0 || !boxes_overlap(shot_box(s, COLLISION_BIAS), eb)) continue;
            cw_or(e, CO_FLAGS, g_collision_hit_bits);
            const std::int16_t damage = damage_shared_quarter(power);
            cw_or(s, CO_FLAGS, SHOT_HIT);
            // Must come before the entity's hit points are lowered, as the shot pays with what the
            // entity had. Power 10 against 6 leaves 4 and the shot can hit again; power 5 against
            // 8 leaves -3 and later tests skip it. Exactly 0 still counts as able to hit.
            cw_set(s, CO_HP, u16(power - cs(e, CO_HP)));
            // An entity at 0x7000 with reach18 0x200 has its low edge at 0x6E00, so it passes the
            // box limit above and uses up shot power, yet loses nothing because its position is
            // beyond 0x6EFF.
            if (entity_long_at_most(e, 0x6EFF)) entity_hp_sub(e, damage);
            // Below 0 means destroyed, so the remaining shots keep their power for other entities.
            if (cs(e, CO_HP) < 0) break;
        }
    }
}

// T3: the second pool, with the lower bias and without the position limit.
void shots_vs_second_pool(std::uint8_t* shots) {
    // Moves the stored bounds down by 0x1000 in place, from bias 0x2800 to 0x1800. This relies on
    // shots_bounds_get having just run with the higher bias; a second call without it would shift
    // them again.
    for (std::uint16_t& w : g_collision_bounds) w = u16(w - (COLLISION_BIAS - COLLISION_BIAS_SECOND));
    const CollisionBox bounds = bounds_box();
    const std::uint16_t live = g_enemy_count_second;
    std::uint16_t seen = 0;
    for (std::size_t i = ENEMY_ENTITY_COUNT; i < ENEMY_ENTITY_ALL && seen != live; ++i) {
        std::uint8_t* e = entity_at(i);
        const std::uint16_t flags = cw(e, CO_FLAGS);
        if ((flags & ENTITY_LIVE) == 0) continue;
        ++seen;
        if ((flags & ENTITY_HITTABLE) == 0) continue;
        const CollisionBox eb = record_box(e, COLLISION_BIAS_SECOND);
        if (!boxes_overlap(eb, bounds) || eb.long_lo > 0x87FF) continue;
        for (std::size_t k = 0; k < PLAYER_SHOT_COUNT; ++k) {
            std::uint8_t* s = shot_at(shots, k);
            const std::uint16_t shot_flags = cw(s, CO_FLAGS);
            // Power already spent on the first pool carries over: a shot driven below 0 there is
            // dropped by the power test below.
            if ((shot_flags & 0x8000) == 0 || (shot_flags & SHOT_NOT_SECOND_POOL) != 0) continue;
            const std::int16_t power = cs(s, CO_HP);
            if (power < 0 || !boxes_overlap(shot_box(s, COLLISION_BIAS_SECOND), eb)) continue;
            cw_or(e, CO_FLAGS, g_collision_hit_bits);
            cw_or(s, CO_FLAGS, SHOT_HIT);
            cw_set(s, CO_HP, u16(power - cs(e, CO_HP)));
            entity_hp_sub(e, damage_shared_quarter(power));
            if (cs(e, CO_HP) < 0) break;
        }
    }
}

// T1-T3. With no live shot the entity pools are not walked.
void shot_tests(std::uint8_t* shots) {
    bool any = false;
    // Besides saving the walks, this keeps shots_bounds_get from returning its starting values,
    // which form an inverted box when no shot is live.
    for (std::size_t k = 0; k < PLAYER_SHOT_COUNT && !any; ++k) any = (cw(shot_at(shots, k), CO_FLAGS) & 0x8000) != 0;
    if (!any) return;
    reg_a0 = shots;
    reg_set_w(reg_d7, COLLISION_BIAS);
    shots_bounds_get();
    shots_vs_first_pool(shots);
    shots_vs_second_pool(shots);
}

// Has to run before player_vs_bullets, which overwrites reg_d0 to reg_d2 with the ship's edges.
void scratch_words_store() {
    g_collision_hit_bits = reg_w(reg_d0);
    g_hyper_hit_scratch = reg_w(reg_d1);
    g_hyper_level_hit_scratch = reg_w(reg_d2);
}

}  // namespace

// With g_two_player_game at 0, 10 becomes 10 - 2 = 8, while 3 stays 3 because 3 / 4 is 0.
// Otherwise d is returned unchanged.
std::int16_t damage_shared_quarter(std::int16_t d) {
    return g_two_player_game == 0 ? static_cast<std::int16_t>(d - d / 4) : d;
}
// With g_two_player_game at 0, 7 becomes 7 - 3 = 4, and 1 stays 1.
std::int16_t damage_shared_half(std::int16_t d) {
    return g_two_player_game == 0 ? static_cast<std::int16_t>(d - d / 2) : d;
}

void collision_reset() {
    g_collision_state[0] = 0;
    g_collision_state[1] = 0;
}

void player_collisions() {
    std::uint8_t* const shots = reg_a0;
    std::uint8_t* const header = reg_a1;
    std::uint8_t* const part27 = reg_a2;
    std::uint8_t* const part30 = reg_a3;
    std::uint8_t* const ship = reg_a4;
    scratch_words_store();
    // Read once before the tests, so a hit taken in this pass does not change whether the laser
    // and bomb tests run.
    const bool in_play = (cw(ship, CO_FLAGS) & PLAYER_IN_PLAY) != 0;
    if (in_play) ship_tests(ship);
    // Runs even when the ship is not in play, so shots already flying still hit.
    shot_tests(shots);
    if (in_play) lasers_and_bomb_tests(ship, header, part27, part30);
}

void player_bullet_collisions() {
    scratch_words_store();
    if ((cw(reg_a4, CO_FLAGS) & PLAYER_IN_PLAY) != 0) player_vs_bullets();
}

void player_vs_bullets() {
    const std::uint8_t* ship = reg_a4;
    const std::uint16_t y = cw(ship, CO_LONG), x = cw(ship, CO_SHORT);
    reg_set_w(reg_d0, u16(y + cw(ship, CO_REACH_UP)));
    reg_set_w(reg_d1, u16(y - cw(ship, CO_REACH_DOWN)));
    reg_set_w(reg_d2, u16(x + cw(ship, CO_REACH_RIGHT)));
    reg_set_w(reg_d3, u16(x - cw(ship, CO_REACH_LEFT)));
    // Cleared here as well as in the check, because with a limit of 0 no check runs and ship_tests
    // would read a stale flag.
    cond_flag = 0;
    const std::size_t limit = bullet_search_limit();
    // The pointer sits 2 bytes into the record. The check steps back 2 to find the start and moves
    // reg_a6 on by 2, so the loop adds the record size less 2 to reach the next bullet.
    reg_a6 = reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[0]) + 2;
    for (std::size_t i = 0; i < limit; ++i) {
        // Bullets still to come after this one: with a limit of 3 it runs 2, 1, 0.
        reg_set_w(reg_d7, u16(static_cast<int>(limit - 1 - i)));
#if EMBER_EDITION
        if (harmless_bullet(reg_a6 - 2)) {
            reg_a6 += sizeof(EnemyBullet);
            continue;
        }
#endif
        bullet_hits_player_check();
        if (cond_flag != 0) return;
        reg_a6 += sizeof(EnemyBullet) - 2;
    }
}

void bullet_hits_player_check() {
    std::uint8_t* bullet = reg_a6 - 2;
    reg_a6 += 2;
    cond_flag = 0;
#if EMBER_EDITION
    // A type-0x24 bullet never hits, and no bullet hits the demo's ship.
    if (harmless_bullet(bullet) || g_attract_demo != 0) return;
#endif
    const std::uint16_t y = cw(bullet, CO_LONG), x = cw(bullet, CO_SHORT);
    // The bullet is tested as a point against the ship's unbiased edges, and a bullet exactly on
    // an edge hits.
    if (y > reg_w(reg_d0) || y < reg_w(reg_d1) || x > reg_w(reg_d2) || x < reg_w(reg_d3)) return;
    if ((cw(bullet, CO_FLAGS) & BULLET_NO_HIT) != 0) return;
    cw_or(bullet, CO_FLAGS, BULLET_HIT_SHIP);
    cw_or(reg_a4, CO_FLAGS, PLAYER_HIT);
    g_player_was_hit = 1;
    cond_flag = 1;
}

void shots_bounds_get() {
    // The starting values let the first live shot replace them, but also bound the result: the
    // high edges never fall below 0, nor do the low ones rise above 0x7000 and 0x3800.
    std::int16_t long_hi = 0, long_lo = 0x7000, short_hi = 0, short_lo = 0x3800;
    for (std::size_t k = 0; k < PLAYER_SHOT_COUNT; ++k) {
        const std::uint8_t* s = shot_at(reg_a0, k);
        if ((cw(s, CO_FLAGS) & 0x8000) == 0) continue;
        const auto top = static_cast<std::int16_t>(cs(s, CO_LONG) + cs(s, CO_REACH_UP));
        const auto bottom = static_cast<std::int16_t>(top - cs(s, CO_REACH_DOWN));
        const auto right = static_cast<std::int16_t>(cs(s, CO_SHORT) + cs(s, CO_REACH_RIGHT));
        const auto left = static_cast<std::int16_t>(cs(s, CO_SHORT) - cs(s, CO_REACH_LEFT));
        if (top > long_hi) long_hi = top;
        if (bottom < long_lo) long_lo = bottom;
        if (right > short_hi) short_hi = right;
        if (left < short_lo) short_lo = left;
    }
    // The caller chooses the bias through reg_d7. It is added only after the signed minimum and
    // maximum are found; edges 0x2200 and 0x1F00 become 0x4A00 and 0x4700 with 0x2800.
    const std::uint16_t bias = reg_w(reg_d7);
    g_collision_bounds[0] = u16(long_hi + bias);
    g_collision_bounds[1] = u16(long_lo + bias);
    g_collision_bounds[2] = u16(short_hi + bias);
    g_collision_bounds[3] = u16(short_lo + bias);
}

void ship_vs_items(std::uint8_t* items, std::uint16_t count, const CollisionBox& ship) {
    std::uint16_t seen = 0;
    for (std::size_t i = 0; i < COLLISION_ITEM_RECORDS && seen != count; ++i) {
        std::uint8_t* item = items + i * COLLISION_ITEM_BYTES;
        if (cw(item, CO_LONG) == 0) continue;
        ++seen;
        const std::uint16_t y = u16(cw(item, CO_LONG) + COLLISION_BIAS), x = u16(cw(item, CO_SHORT) + COLLISION_BIAS);
        const std::uint16_t r = cw(item, CO_REACH_UP), s = cw(item, CO_REACH_DOWN);
        // Items use the first two reach words as half sizes, one for each axis, so their box is
        // centred on the position and record_box would not fit.
        const CollisionBox box{u16(y + r), u16(y - r), u16(x + s), u16(x - s)};
        if (!boxes_overlap(box, ship)) continue;
        // The walk goes on after a hit, so several items can be collected in one pass; one already
        // taken or refused gets no new credit.
        if ((cw(item, CO_FLAGS) & ITEM_TAKEN_OR_REFUSED) == 0) cw_or(item, CO_FLAGS, g_collision_hit_bits);
    }
}

void ship_vs_pickups(std::uint8_t* pickups, std::size_t records, std::uint16_t count, const CollisionBox& ship) {
    std::uint16_t seen = 0;
    for (std::size_t i = 0; i < records && seen != count; ++i) {
        std::uint8_t* p = pickups + i * COLLISION_PICKUP_BYTES;
        const std::uint16_t flags = cw(p, CO_FLAGS);
        if ((flags & 0x8000) == 0) continue;
        // Counted before the position test, because count covers every record with bit 15,
        // including those whose long position is 0.
        ++seen;
        if (cw(p, CO_LONG) == 0 || !boxes_overlap(record_box(p, COLLISION_BIAS), ship)) continue;
        if ((flags & PICKUP_TAKEN) == 0) cw_or(p, CO_FLAGS, g_collision_hit_bits);
    }
}
