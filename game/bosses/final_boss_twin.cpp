// Ember-mode's twin final boss: the bullet limits of its attacks, its modes (the stinger, attack
// C and attack B cycle, the jet and the rage) and the wanders that keep each twin in its own band,
// the first on the left and the second on the right.
#include <array>
#include <cstdint>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/bosses/final_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"

using namespace stage5_boss;

// (limit, thinning) by round, power-style level and attack (stinger, C, B, jet, rage).
const std::array<TwinBossBulletLimit, 30> g_twin_boss_bullet_limits{{
    {42, 1}, {24, 1}, {24, 1}, {10, 1}, {24, 1},
    {24, 1}, {42, 1}, {42, 1}, {24, 1}, {42, 1},
    {42, 1}, {42, 1}, {42, 1}, {24, 1}, {42, 1},
    {42, 0}, {42, 0}, {42, 0}, {24, 0}, {24, 1},
    {42, 0}, {42, 0}, {42, 0}, {24, 0}, {42, 1},
    {42, 0}, {42, 0}, {42, 0}, {24, 0}, {42, 1},
}};

void twin_boss_set_bullet_limits(std::uint16_t attack) {
    const std::uint8_t round = ember_D_00290DC0;
    const std::int16_t style = g_sim_rules.chosen_doll;
    if (round > 1 || (style != 2 && style != 4 && style != 6) || attack > TWIN_RAGE) {
        g_twin_boss_bullet_speed_limit = 42;
        g_twin_boss_bullets_halved = 1;
        return;
    }
    const TwinBossBulletLimit& l = g_twin_boss_bullet_limits[round * 15u + (style / 2u - 1u) * 5u + attack];
    g_twin_boss_bullet_speed_limit = l.speed_limit;
    g_twin_boss_bullets_halved = l.halved;
}

EnemyEntity* twin_boss_second() { return enemy_entities_second() + TWIN_SECOND; }
std::uint8_t* twin_boss_second_fire_point() {
    return reinterpret_cast<std::uint8_t*>(enemy_entities_second() + TWIN_SECOND_FIRE_POINT);
}
bool twin_boss_fire_point_is_first() { return reg_a6 == g_twin_boss_first_fire_point; }

namespace {

// ---- Modes ----

constexpr std::size_t WAIT = 0;
constexpr std::uint16_t TWIN_WAIT = 96;

void speeds_set(std::uint8_t v) {
    arcade_byte_write(enemy_entities_second(), ENTITY_SPEED, v);
    arcade_byte_write(twin_boss_second(), ENTITY_SPEED, v);
}

struct TwinMode {
    std::uint16_t attack;   // the first twin's fire routine; the second twin's is the next
    std::uint16_t limits;   // the bullet-limit entry
    std::uint16_t next, next_move;
    std::uint8_t fire_speed, next_speed;  // 0: no change
};
constexpr TwinMode stinger_mode{24, TWIN_STINGER, 23, 14, 0, 12};
constexpr TwinMode attack_c_mode{18, TWIN_ATTACK_C, 22, 13, 4, 0};
constexpr TwinMode attack_b_mode{16, TWIN_ATTACK_B, 21, 16, 0, 0};

// Counts the wait down (standing still while bullets are blocked); true in the frame it ends.
bool wait_ends() {
    if (work(WAIT) == 0 || g_bullets_blocked != 0) return false;
    work_set(WAIT, static_cast<std::uint16_t>(work(WAIT) - 1));
    return work(WAIT) == 0;
}

void cycle_step(const TwinMode& m) {
    if (work(WAIT) != 0) {
        if (!wait_ends()) return;
        attack_start(m.attack);
        attack_start(static_cast<std::uint16_t>(m.attack + 1));
        if (m.fire_speed != 0) speeds_set(m.fire_speed);
    }
    if (attack_running(m.attack) || attack_running(static_cast<std::uint16_t>(m.attack + 1))) return;
    BossSlot& own = own_slot();
    phase_start(m.next);
    movement_start(m.next_move);
    if (m.next_speed != 0) speeds_set(m.next_speed);
    own.word = 0;
}

void cycle_start(const TwinMode& m) {
    work_set(WAIT, TWIN_WAIT);
    twin_boss_set_bullet_limits(m.limits);
    cycle_step(m);
}

// The jet and the rage: their movement at once, their attacks after the wait, then the shield
// lifts; they run until something else replaces them.
void lasting_start(std::uint16_t limits, std::uint16_t move) {
    work_set(WAIT, TWIN_WAIT);
    twin_boss_set_bullet_limits(limits);
    movement_start(move);
}
void lasting_step(std::uint16_t attack) {
    if (!wait_ends()) return;
    attack_start(attack);
    attack_start(static_cast<std::uint16_t>(attack + 1));
    stage5_boss_shield_off();
}

// ---- Wanders ----

struct Band {
    std::uint16_t lower, upper;
};
struct Wander {
    Band bands[2];                     // short axis + 0x2800, per twin: [lower, upper)
    std::uint16_t long_lower, long_upper;  // kept above lower, at most upper
    std::uint8_t speed;                // 0: unchanged
    bool random_direction;
};
constexpr Wander twin_boss_wander_a_ranges{{{0x3400, 0x4000}, {0x4800, 0x5400}}, 0x5DFF, 0x61FF, 6, false};
constexpr Wander twin_boss_wander_b_ranges{{{0x3000, 0x3C00}, {0x4C00, 0x5800}}, 0x51FF, 0x55FF, 2, false};
constexpr Wander twin_boss_wander_c_ranges{{{0x2C00, 0x4000}, {0x4800, 0x5C00}}, 0x61FF, 0x65FF, 0, false};
constexpr Wander twin_boss_wander_d_ranges{{{0x3000, 0x3E00}, {0x4A00, 0x5800}}, 0x5DFF, 0x61FF, 4, false};
constexpr Wander twin_boss_wander_e_ranges{{{0x3000, 0x3A00}, {0x4E00, 0x5800}}, 0x47FF, 0x4FFF, 4, true};

constexpr std::size_t TURNING = 0, TARGET = 1;

// One twin's step with reg_a6 = its body and reg_a4 = its half of the movement block.
void wander_step(const Wander& w, std::size_t twin) {
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a6 = reg_a6;
    entity_velocity();
    reg_a4 = a4;
    reg_a6 = a6;
    if (arcade_byte_read(a4, TURNING) != 0) {
        const std::uint8_t target = arcade_byte_read(a4, TARGET);
        reg_d1 = target;
        entity_turn_toward();
        reg_a4 = a4;
        reg_a6 = a6;
        if (arcade_byte_read(a6, ENTITY_DIRECTION) == target) arcade_byte_write(a4, TURNING, 0);
    }
    rng_next();
    reg_a4 = a4;
    reg_a6 = a6;
    const auto r = static_cast<std::int8_t>(reg_d0);
    const auto* body = reinterpret_cast<const EnemyEntity*>(a6);
    const auto s = static_cast<std::uint16_t>(body->x + 0x2800);
    const auto l = static_cast<std::uint16_t>(body->y);
    int target;
    if (s < w.bands[twin].lower) {
        target = 16 + r;
    } else if (s >= w.bands[twin].upper) {
        target = 48 + r;
    } else if (l <= w.long_lower) {
        target = 0 + r;
    } else if (l > w.long_upper) {
        target = 32 + r;
    } else {
        return;
    }
    arcade_byte_write(a4, TARGET, static_cast<std::uint8_t>(target & 63));
    arcade_byte_write(a4, TURNING, 1);
}

void wander_start_twin(const Wander& w) {
    arcade_byte_write(reg_a4, TURNING, 0);
    arcade_byte_write(reg_a4, TARGET, 0);
    if (w.speed != 0) arcade_byte_write(reg_a6, ENTITY_SPEED, w.speed);
    if (w.random_direction) {
        std::uint8_t* const a4 = reg_a4;
        std::uint8_t* const a6 = reg_a6;
        rng_next_masked();
        reg_a4 = a4;
        reg_a6 = a6;
        arcade_byte_write(reg_a6, ENTITY_DIRECTION, static_cast<std::uint8_t>(reg_d0 & 63));
    }
}

// Both twins' steps (the second one also follows the side scroll), then the parts follow the
// first twin.
void wander_run(const Wander& w, bool start) {
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    reg_a6 = reinterpret_cast<std::uint8_t*>(enemy_entities_second());
    if (start) wander_start_twin(w);
    wander_step(w, 0);
    EnemyEntity* second = twin_boss_second();
    second->x = static_cast<std::int16_t>(second->x - g_side_scroll_step);
    reg_a6 = reinterpret_cast<std::uint8_t*>(second);
    reg_a4 = a4 + 16;
    if (start) wander_start_twin(w);
    wander_step(w, 1);
    reg_a4 = a4;
    reg_a5 = a5;
    reg_a6 = a6;
    call_kept(stage5_boss_parts_follow);
}

}  // namespace

void twin_boss_mode_stinger_start() {
    g_ember_boss_form = 2;
    cycle_start(stinger_mode);
}
void twin_boss_mode_stinger() { cycle_step(stinger_mode); }
void twin_boss_mode_attack_b_start() { cycle_start(attack_b_mode); }
void twin_boss_mode_attack_b() { cycle_step(attack_b_mode); }
void twin_boss_mode_attack_c_start() { cycle_start(attack_c_mode); }
void twin_boss_mode_attack_c() { cycle_step(attack_c_mode); }
// Mode 24: nothing starts it, and it ends at once.
void twin_boss_mode_spiral_start() { own_slot().word = 0; }
void twin_boss_mode_spiral() { own_slot().word = 0; }
void twin_boss_mode_rage_start() {
    lasting_start(TWIN_RAGE, 16);
    twin_boss_mode_rage();
}
void twin_boss_mode_rage() { lasting_step(22); }
void twin_boss_mode_jet_start() {
    lasting_start(TWIN_JET, 12);
    twin_boss_mode_jet();
}
void twin_boss_mode_jet() { lasting_step(28); }

void twin_boss_move_wander_a_start() { wander_run(twin_boss_wander_a_ranges, true); }
void twin_boss_move_wander_a() { wander_run(twin_boss_wander_a_ranges, false); }
void twin_boss_move_wander_b_start() { wander_run(twin_boss_wander_b_ranges, true); }
void twin_boss_move_wander_b() { wander_run(twin_boss_wander_b_ranges, false); }
void twin_boss_move_wander_c_start() { wander_run(twin_boss_wander_c_ranges, true); }
void twin_boss_move_wander_c() { wander_run(twin_boss_wander_c_ranges, false); }
void twin_boss_move_wander_d_start() { wander_run(twin_boss_wander_d_ranges, true); }
void twin_boss_move_wander_d() { wander_run(twin_boss_wander_d_ranges, false); }
void twin_boss_move_wander_e_start() { wander_run(twin_boss_wander_e_ranges, true); }
void twin_boss_move_wander_e() { wander_run(twin_boss_wander_e_ranges, false); }
