/*
 * Drives one frame of play: it calls the update routines in table order, then chooses one
 * collision pass and loads the registers that pass works from. The first call for a task slot only
 * empties the pools and advances the slot's phase byte. The pass is chosen after the updates, so
 * it depends on the player records and frame parity as they stand then. Two override pointers can
 * replace the update table and the collision call independently.
 */
#include "game/play/objects_task.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/collision.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/maximum.hpp"
#include "game/play/options.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_draw.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"

// The array size is fixed by the header's count. Too many entries fail to compile, but too few
// leave empty ones at the end that the frame loop would still call.
constexpr std::array<Routine, OBJECTS_FRAME_STEP_COUNT> objects_frame_steps{{
    wrecks_update,
    enemies_frame,
    enemy_anims_update,
    pickups_update,
    explosions_update,
    debris_update,
    bombs_update,
    player_shots_update,
    p1_options_update,
    player_lasers_update,
    laser_impacts_update,
    sparks_update,
    hyper_stock_draw,
    p1_draw_while_entering,
    p2_draw_while_entering,
    p1_draw,
    p2_draw,
    items_update,
    hyper_bullet_speed_update,
    bullets_update,
    bullets_hold_timer_tick,
    maximum_marks_draw,
    hyper_ready_marks_draw,
}};

namespace {

constexpr std::uint16_t P1_CREDIT = 0x1000, P2_CREDIT = 0x0800;

// Set only by tests.
const Routine* g_objects_steps_override;
void (*g_objects_collisions_override)(CollisionPass);

// Any set bit of the first word counts here, a wider test than the bit 15 one the motion library
// uses.
bool side_in_play(const std::uint16_t* record) { return record[0] != 0; }

// Whether a one-side game tests the ship against bullets on the frames between its full passes.
bool bullets_between_full_passes() {
#if !EMBER_EDITION
    // This rule replaces the plain one below. On loop 0 it answers true where the plain rule
    // answers false; on later loops both conditions must hold.
    if (ivory_crown_active()) {
        if (g_loop == 0) return true;
        return g_ivory_crown_single_loop != 0 && g_true_last_boss != 1;
    }
#endif
    return g_loop != 0;
}

void run_collisions(CollisionPass pass) {
    if (pass == CollisionPass::none) return;
    const bool p1 = pass == CollisionPass::p1_full || pass == CollisionPass::p1_bullets;
    auto* const lasers = reinterpret_cast<std::uint8_t*>(p1 ? g_p1_laser_entities : g_p2_laser_entities);
    // The collision routines take their input in registers, so all of them are loaded for the
    // chosen side before the call. The laser pointer is a byte pointer, which is why part numbers
    // 27 and 30 are multiplied by the part size.
    reg_a0 = reinterpret_cast<std::uint8_t*>(p1 ? D_0029E390 : D_0029EA50);
    reg_a1 = reinterpret_cast<std::uint8_t*>(p1 ? g_p1_laser_segments : g_p2_laser_segments);
    reg_a2 = lasers + 27 * LASER_PART_BYTES;
    reg_a3 = lasers + 30 * LASER_PART_BYTES;
    reg_a4 = reinterpret_cast<std::uint8_t*>(p1 ? g_player1 : g_player2);
    reg_d0 = p1 ? P1_CREDIT : P2_CREDIT;
    reg_d1 = p1 ? g_p1_hyper_active : g_p2_hyper_active;
    reg_d2 = p1 ? g_p1_hyper_level : g_p2_hyper_level;
    if (pass == CollisionPass::p1_full || pass == CollisionPass::p2_full)
        player_collisions();
    else
        player_bullet_collisions();
}

}  // namespace

CollisionPass objects_collision_pass() {
    const bool even = g_frame_mod2 == 0;
    // Any value but 1 alternates the sides by frame parity without asking whether they are in
    // play, so each side gets a full pass every second frame.
    if (g_two_player_game != 1) return even ? CollisionPass::p1_full : CollisionPass::p2_full;
    bool p1;
    // When both records have a non-zero first word, player 1 is taken.
    if (side_in_play(g_player1))
        p1 = true;
    else if (side_in_play(g_player2))
        p1 = false;
    else
        return CollisionPass::none;
    // A lone side keeps the parity it has when sides alternate: player 1 full on even frames,
    // player 2 on odd ones. Its other frames get the bullet pass or nothing.
    if (p1 == even) return p1 ? CollisionPass::p1_full : CollisionPass::p2_full;
    if (!bullets_between_full_passes()) return CollisionPass::none;
    return p1 ? CollisionPass::p1_bullets : CollisionPass::p2_bullets;
}

void objects_task_begin() {
    items_clear();
    bullets_clear();
    explosions_clear();
    debris_clear();
    wrecks_clear();
    enemy_anims_clear();
    sparks_clear();
    enemies_reset();
    // reg_a5 is read after the clears, so they must leave it on the task's slot. Without this
    // write every call would empty the pools again.
    arcade_byte_write(reg_a5, 3, 1);
}

void objects_task() {
    if (arcade_byte_read(reg_a5, 3) == 0) {
        objects_task_begin();
        return;
    }
    const Routine* steps = g_objects_steps_override ? g_objects_steps_override : objects_frame_steps.data();
    for (std::size_t i = 0; i < OBJECTS_FRAME_STEP_COUNT; ++i) call_routine(steps[i]);
    const CollisionPass pass = objects_collision_pass();
    if (g_objects_collisions_override)
        g_objects_collisions_override(pass);
    else
        run_collisions(pass);
}

void objects_task_override(const Routine* steps, void (*collisions)(CollisionPass)) {
    g_objects_steps_override = steps;
    g_objects_collisions_override = collisions;
}
