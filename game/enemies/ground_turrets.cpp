/*
 * Runs four ground guns that turn in 64 directions and fire bursts, with the burst pace set by
 * rank. A start routine loads a kind's template and state through start_common, then sets the
 * first fire delay, which the shared state block leaves at zero. In each frame head runs first and
 * may report the gun gone, in which case the routine must stop at once; turning, the fire
 * countdown and drawing follow in that order. Counters live in the slot at reg_a5, while flags,
 * hit points and sprite code live in the entity at reg_a6. Two of the kinds survive their first
 * destruction as a broken body that no longer turns or shoots.
 */
#include "game/enemies/ground_turrets.hpp"

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/fire_checks.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/midsize_frame.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/sound_rpc.hpp"

namespace {

// Narrows explicitly, because a negative int in a braced list of 16-bit words would not compile:
// N(-0x0280) gives 0xFD80.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }
constexpr std::uint8_t B(int v) { return static_cast<std::uint8_t>(v); }

// Byte i of the turret_state block belongs at slot offset 22 + i: byte 4 is T_FIRE_COUNT (26) and
// byte 18 starts F_BOB (40). Offsets and block must change together.
constexpr std::size_t T_INTERVAL = MID_OWN, T_FIRE_COUNT = 26, T_SHOTS = 27, T_SHOTS_RELOAD = 28, T_TURN = 29,
                      T_TURN_RELOAD = 30, T_DIR = 31, F_PETAL_CODE = 32, F_PETAL_COUNT = 36, F_PETAL_RELOAD = 37,
                      F_PETAL_INDEX = 38, F_PHASE = 39, F_BOB = 40;
// Entity: the sprite code the gun's direction chooses.
constexpr std::size_t E_CODE = 10;
constexpr std::uint16_t NO_HIT_SCORE = 0x0200;
constexpr std::uint8_t BROKEN = 0x80;

// Templates (full form: flags, sprite offsets, code, size, box, hit points, motion, palette,
// layer), then the damage-animation list, unknown to this program: only its end mark.
constexpr std::uint16_t ground_turret_a_entities[14 + 1] = {
    0xA000, N(-0x0280), N(-0x0300), 0, 0, 0, 0x0500, 0x0500, 0x0700, 0x0700, 1280, 0, 0, 0, 0xFFFF};
constexpr std::uint16_t ground_turret_b_entities[14 + 1] = {
    0xA000, N(-0x0800), N(-0x0700), 0, 0, 0, 0x0600, 0x0600, 0x0500, 0x0500, 1152, 0, 0, 0, 0xFFFF};
constexpr std::uint16_t ground_turret_c_entities[14 + 1] = {
    0xA200, N(-0x0800), N(-0x0500), 0, 0, 0, 0x0800, 0x0900, 0x0600, 0x0600, 768, 0, 0, 0, 0xFFFF};
constexpr std::uint16_t water_flower_turret_entities[14 + 1] = {
    0xA200, N(-0x0800), N(-0x0400), 0, 0, 0, 0x0800, 0x0800, 0x0500, 0x0500, 320, 0, 0, 0, 0xFFFF};

// The state of all four, then the flower's own.
constexpr std::array<std::uint16_t, 10> turret_state(std::uint8_t shots) {
    const std::uint8_t bytes[20] = {
        0, 0,                // fire interval, seen
        0, 0,                // base palette, flash
        0, shots, shots,     // fire countdown; shot counter, reload
        1, 1,                // turn countdown, reload
        0,                   // gun direction
        0, 0, 0, 0,          // petal sprite code
        0, 3, 20,            // petal countdown, reload; petal index
        0,                   // bob phase
        0, 0};               // bob offset
    return mid_state_words(bytes);
}
constexpr auto ground_turret_a_state = turret_state(4);
constexpr auto ground_turret_b_state = turret_state(3);
// The zero shot count plays no part in aiming here: turret c turns without asking shots_at_rest.
constexpr auto ground_turret_c_state = turret_state(0);
constexpr auto water_flower_turret_state = turret_state(2);

struct TurretKind {
    const std::uint16_t* entities;
    const std::array<std::uint16_t, 10>* state;
    const std::array<ArcadeLong, DIRECTION_SPRITES>* sprites;
    MidPalettes palettes;
    MidKind frame;
};
constexpr MidWindow turret_window{MidWindowKind::bounds, 0, 0, false, 0, 0};
// In all four kinds the number after the window is a quarter of the template's hit points less
// one: 1280 / 4 - 1 = 319 here, 320 / 4 - 1 = 79 for the flower.
const TurretKind turret_a{ground_turret_a_entities, &ground_turret_a_state, &g_direction_sprites_c,
                          {{{16, 15}, {0, 30}, {0, 30}, {0, 30}, {17, 14}}}, {turret_window, 319, false}};
const TurretKind turret_b{ground_turret_b_entities, &ground_turret_b_state, &g_direction_sprites_e,
                          {{{14, 17}, {17, 14}, {17, 14}, {17, 14}, {17, 14}}}, {turret_window, 287, false}};
const TurretKind turret_c{ground_turret_c_entities, &ground_turret_c_state, &g_direction_sprites_f,
                          {{{17, 14}, {14, 17}, {17, 14}, {13, 18}, {13, 18}}}, {turret_window, 191, false}};
const TurretKind flower{water_flower_turret_entities, &water_flower_turret_state, &water_flower_turret_sprites,
                        {{{16, 15}, {20, 11}, {16, 15}, {16, 15}, {16, 15}}}, {turret_window, 79, false}};

bool broken() { return (mid_body().flags & BROKEN) != 0; }

// The gun's direction chooses the body's own sprite.
void body_code_from_gun(const TurretKind& k) {
    // Two neighbouring directions share a sprite: 36 and 37 both give index 18, and 63 gives 31,
    // the last entry.
    const std::uint8_t d = mid_byte(T_DIR);
    arcade_long_write(reg_a6, E_CODE, arcade_long_get((*k.sprites)[(d & 0x3E) / 2]));
}

// False means mid_start refused; the callers then return without writing their own counters.
bool start_common(const TurretKind& k) {
    if (!mid_start(k.entities, 14, k.state->data(), k.state->size() - 1)) return false;
    std::uint8_t d = 0;
    // With no aim available the gun starts in the entity's own direction, cut to 0-63 below so
    // that the table lookups stay in range.
    if (!mid_aim64(0, d)) d = arcade_byte_read(reg_a6, ENTITY_DIRECTION);
    mid_byte_set(T_DIR, B(d & 63));
    body_code_from_gun(k);
    mid_palettes_set(k.palettes);
    return true;
}

// The check answers through the global cond_flag, so it is read before any other call can change
// it.
bool player_too_close() {
    enemy_fire_distance_check();
    return cond_flag != 0;
}

void turn(const TurretKind& k, bool gate) {
    if (!mid_turns_allowed() || !mid_countdown(T_TURN)) return;
    // The countdown is reloaded before the gate is looked at, so a closed gate uses up this turn
    // instead of saving it for later.
    mid_byte_set(T_TURN, mid_byte(T_TURN_RELOAD));
    if (!gate) return;
    std::uint8_t wanted = 0;
    if (!mid_aim64(0, wanted)) return;
    // direction_turn_toward works on registers: current direction in reg_d0, wanted in reg_d1, new
    // direction back in reg_d0. They are loaded after the aim call so that it cannot disturb them.
    reg_d0 = mid_byte(T_DIR);
    reg_d1 = wanted;
    direction_turn_toward();
    mid_byte_set(T_DIR, B(reg_b(reg_d0) & 63));
    body_code_from_gun(k);
}

// Counter equal to its reload means that no burst is under way; gating turns on this keeps the gun
// still from the first shot of a burst to the last.
bool shots_at_rest() { return mid_byte(T_SHOTS) == mid_byte(T_SHOTS_RELOAD); }

// The fire countdown; true when a shot is due and no player is too close. `interval` reloads it.
bool fire_due(std::uint8_t interval) {
    if (!mid_attack_allowed() || !mid_countdown(T_FIRE_COUNT)) return false;
    // Reloaded before the distance test: a player who is too close costs the gun this shot, and
    // the next try comes a full interval later.
    mid_byte_set(T_FIRE_COUNT, interval);
    return !player_too_close();
}

void after_shot(std::uint8_t pause) {
    // Overwrites the short interval that fire_due has just stored, so it has to run after fire_due
    // and after the bullets have left.
    if (mid_counter_step(T_SHOTS, T_SHOTS_RELOAD)) mid_byte_set(T_FIRE_COUNT, pause);
}

CoordPair offset_500(std::uint8_t d) {
    const CoordOffset& o = g_direction_offsets_500[(d & 0x3E) / 2];
    return mid_pair(o.y, o.x);
}

// Explosions here follow the ground and throw one piece of debris.
void turret_blast(std::uint16_t kind, int offset_long, int offset_short, MidPriority priority) {
    mid_blast({kind, static_cast<std::int16_t>(offset_long), static_cast<std::int16_t>(offset_short), 0, 0, 0, 1, 0,
               false},
              true, priority);
}

// The common end of turrets a, b and c: a wreck, a score star and the blast, then away.
void wreck_star_blast(int offset_long, int offset_short) {
    enemy_variant_word_get();
    reg_d0 = 8;
    // Arguments travel in the shared registers, so reg_d0 is loaded again for the pickup and not
    // expected to survive this call. enemy_remove stays last, since the steps before it still work
    // for this enemy.
    wreck_spawn();
    reg_d0 = 8;
    reg_d2 = 0;
    enemy_variant_get();
    pickup_spawn_variant_here();
    turret_blast(12, offset_long, offset_short, MidPriority::layer_a);
    enemy_remove();
}

// Turret c and the flower: the first kill breaks them (hits score from then on), the second
// removes them. True when the enemy has gone.
bool second_life(std::uint32_t credit, bool is_flower) {
    EnemyEntity& b = mid_body();
    if (!broken()) {
        // Marks the body broken and opens it to hit scores in one step: 0xA200 becomes 0xA080. The
        // mark is what sends the next destruction down the removal path.
        b.flags = static_cast<std::uint16_t>((b.flags | BROKEN) & ~NO_HIT_SCORE);
        mid_kill_score(is_flower ? 0x11 : 0x08, credit);
        if (is_flower) {
            turret_blast(11, 0, 0, MidPriority::layer_a);
            arcade_long_write(reg_a6, E_CODE, 0x1957);
            b.hp = 320;
        } else {
            turret_blast(132, -0x0200, -0x0200, MidPriority::layer_b);
            arcade_long_write(reg_a6, E_CODE, 0x1626);
            // The broken body gets the template's full hit points again, 768 here and 320 for the
            // flower.
            b.hp = 768;
        }
        return false;
    }
    sfx_explosion_air_small();
    mid_kill_score(0x08, credit);
    if (is_flower) {
        turret_blast(12, -0x0400, 0, MidPriority::layer_a);
        enemy_remove();
    } else {
        wreck_star_blast(-0x0400, -0x0200);
    }
    return true;
}

// The frame up to the turning: false when the turret has gone.
bool head(const TurretKind& k, bool two_lives, bool is_flower, std::uint32_t value, int blast_long) {
    const MidStep step = mid_frame_begin(k.frame);
    if (step.status == MidFrame::gone) return false;
    if (step.status != MidFrame::destroyed) return true;
    if (two_lives) {
        // Kinds with two lives take their scores and blasts from second_life, so value and
        // blast_long go unused for them. After the first destruction the frame goes on and the
        // broken body is still drawn.
        if (second_life(step.credit, is_flower)) return false;
        mid_anims();
        return true;
    }
    mid_kill_score(value, step.credit);
    sfx_explosion_air_small();
    wreck_star_blast(blast_long, 0);
    return false;
}

// ---- The water flower ----

void petals_and_bob() {
    if (mid_countdown(F_PETAL_COUNT)) {
        mid_byte_set(F_PETAL_COUNT, mid_byte(F_PETAL_RELOAD));
        const std::uint8_t index = mid_byte(F_PETAL_INDEX);
        arcade_long_write(reg_a5, F_PETAL_CODE, water_flower_turret_table[(index / 4) % water_flower_turret_table.size()]);
        // The index runs 20, 16, ... 0 and back to 20, so the table is read from entry 5 down to
        // entry 0: codes 0x1958 up to 0x195D.
        mid_byte_set(F_PETAL_INDEX, B(index == 0 ? 20 : index - 4));
    }
    const std::uint8_t phase = mid_byte(F_PHASE);
    const std::int16_t bob = water_flower_turret_table_3[phase];
    arcade_word_write(reg_a5, F_BOB, static_cast<std::uint16_t>(bob));
    // The bob is added to the template's -0x0800 instead of to the last offset, so it cannot
    // drift: a wave value of 172 gives -1876.
    mid_body().sprite_dy = static_cast<std::int16_t>(bob - 0x0800);
    // Wraps as a byte (254 + 3 becomes 1), which keeps the phase inside the 256-entry wave; as 3
    // and 256 share no factor, every entry is reached.
    mid_byte_set(F_PHASE, B(phase + 3));
}

void flower_draw() {
    enemy_variant_offset_a_get();
    // Uses the bob that petals_and_bob stored this frame, so petals and body move together; that
    // call must come first.
    const auto bob = static_cast<std::int16_t>(arcade_word_read(reg_a5, F_BOB));
    mid_sprite_palette(enemy_variant_offset_c_get, mid_pair(bob - 0x0400, -0x0500), arcade_long_read(reg_a5, F_PETAL_CODE),
                       0x0428, 13);
    if (broken() && g_frame_mod2 != 0)
        mid_sprite_palette(enemy_variant_offset_c_get, mid_pair(bob + 0x0100, -0x0200),
                           water_flower_turret_table_4[(g_game_frame >> 1) & 3], 0x0410, 30);
}

}  // namespace

void ground_turret_a_first() { enemy_set_entity_count(0); }

void ground_turret_a_start() {
    if (!start_common(turret_a)) return;
    mid_byte_set(T_INTERVAL, 4);
    // A higher rank value shortens the first wait: 10 gives 70 instead of 80.
    mid_byte_set(T_FIRE_COUNT, B(80 - g_rank_5_16));
}

void ground_turret_a() {
    if (!head(turret_a, false, false, 0x20, 0)) return;
    turn(turret_a, shots_at_rest());
    if (fire_due(mid_byte(T_INTERVAL))) {
        const std::uint8_t d = mid_byte(T_DIR);
        mid_fire(bullet_fire_fixed, 6, 2, d, coord_pair_add(offset_500(d), mid_pair(8, 0)));
        after_shot(B(68 - g_rank_2_16));
    }
    reg_d6 = 0xF800F800u;
    enemy_variant_offset_b_get();
}

void ground_turret_b_first() { enemy_set_entity_count(0); }

void ground_turret_b_start() {
    if (!start_common(turret_b)) return;
    if (g_stage == 0 && g_scroll_line > 341) mid_body().hp = 640;
    mid_byte_set(T_INTERVAL, 4);
    mid_byte_set(T_FIRE_COUNT, B(80 - g_rank_5_16));
}

void ground_turret_b() {
    if (!head(turret_b, false, false, 0x34, -0x0200)) return;
    turn(turret_b, shots_at_rest() && !player_too_close());
    if (fire_due(mid_byte(T_INTERVAL))) {
        const std::uint8_t d = mid_byte(T_DIR);
        const TwinOffset& twin = g_direction_twin_offsets_840[(d & 0x3E) / 2];
        // Both barrels fire in the same frame, and the pair counts as one shot of the burst.
        for (const CoordOffset& o : twin.muzzles) mid_fire(bullet_fire_fixed, 6, 0, d, mid_pair(o.y, o.x));
        after_shot(B(72 - g_rank_4_16));
    }
    enemy_variant_offset_a_get();
}

void ground_turret_c_first() { enemy_set_entity_count(0); }

void ground_turret_c_start() {
    if (!start_common(turret_c)) return;
    mid_byte_set(T_INTERVAL, 4);
    mid_byte_set(T_FIRE_COUNT, B(68 - g_rank_4_16));
}

void ground_turret_c() {
    // Taken before head, which may break the turret in this very frame. In that frame turning is
    // skipped but the fire countdown still runs; from the next frame on both stop.
    const bool was_broken = (mid_body().flags & BROKEN) != 0;
    if (!head(turret_c, true, false, 0, 0)) return;
    if (!was_broken) {
        if (!broken()) turn(turret_c, true);
        if (fire_due(mid_byte(T_INTERVAL)) && !(g_stage == 3 && g_scroll_line < 46)) {
            const std::uint8_t d = mid_byte(T_DIR);
            // Rounds to the nearest multiple of 4, leaving 16 firing directions: 5 gives 4, 6
            // gives 8, 62 wraps to 0. The muzzle offset keeps the unrounded direction and so
            // matches the sprite.
            const auto aligned = B((d + 2) & 0x3C);
            mid_fire(bullet_fire_fixed, 13, ivory_crown_active() ? -1 : 0, aligned, offset_500(d), mid_owner_link());
            after_shot(B(68 - g_rank_4_16));
        }
    }
    enemy_variant_offset_a_get();
}

void water_flower_turret_first() { enemy_set_entity_count(0); }

void water_flower_turret_start() {
    if (!start_common(flower)) return;
    if (ivory_crown_active()) {
        mid_byte_set(T_SHOTS, 1);
        mid_byte_set(T_SHOTS_RELOAD, 1);
    }
    // Entry 5 matches the starting petal index of 20 (20 / 4), so the first drawn petals fit the
    // cycle.
    arcade_long_write(reg_a5, F_PETAL_CODE, water_flower_turret_table[5]);
    rng_next_unsigned();
    // A random phase keeps flowers that start together from bobbing in step.
    mid_byte_set(F_PHASE, reg_b(reg_d0));
    rng_next_masked();
    // Adds 0 to 127 at random to the first wait; the largest sum, 68 + 127 = 195, still fits the
    // byte.
    mid_byte_set(T_FIRE_COUNT, B(68 - g_rank_4_16 + (reg_d0 & 0xFF) / 2));
}

void water_flower_turret() {
    const bool was_broken = (mid_body().flags & BROKEN) != 0;
    if (!head(flower, true, true, 0, 0)) return;
    if (!was_broken) {
        if (!broken()) turn(flower, shots_at_rest());
        // The interval is worked out from the current rank instead of T_INTERVAL, which the flower
        // leaves at 0: a rank value of 8 gives 6.
        if (fire_due(B(8 - g_rank_1_16 / 4))) {
            const std::uint8_t d = mid_byte(T_DIR);
            const CoordOffset& o = water_flower_turret_table_2[(d & 0x3E) / 2];
            // Must be chosen before after_shot steps the counter. A burst that starts at 2 opens
            // with the double shot; the Ivory Crown edition loads 1, so its bursts open with the
            // fixed one.
            const Routine routine = mid_byte(T_SHOTS) == 2 ? bullet_fire_double : bullet_fire_fixed;
            mid_fire(routine, 12, 0, d, mid_pair(o.y, o.x), mid_owner_link());
            after_shot(B(84 - g_rank_5_16));
        }
    }
    petals_and_bob();
    flower_draw();
}
