#pragma once
// The developer test objects: enemy kinds a stage list can place like any enemy, steered and
// triggered from player 2's pad. Kind 1 drops items, kind 2 shows the explosion scripts in sets
// of nine, kind 3 throws debris, kind 4 leaves wrecks, kinds 86 and 87 loop an animation, kind
// 127 marks a map cell. Each holds one entity (sprite 235;
// the animation tests' own sprite is never drawn)
// that starts at the field's centre (y 0x3800, x 0x1C00). Routines follow the kind contract
// (reg_a5 = the slot, reg_a6 = the entity).

#include <array>
#include <cstdint>

#include "game/runtime/registers.hpp"

// The explosion test's labels: two packed links (ArcadeLong, 16-bit words), filled at boot, one
// per set of nine kinds; each names the two sprite words of the label drawn beside every marker.
extern std::array<std::uint16_t, 4> g_explosion_test_labels;
extern const std::array<std::uint16_t, 2> g_explosion_test_labels_at_0;
extern const std::array<std::uint16_t, 2> g_explosion_test_labels_at_2;

// Test seam: the item spawn the item test calls (item_spawn).
extern Routine g_item_test_spawn;

// Kind 1: on a newly pressed button C of player 2 (after a four-frame start delay) an item of
// code 4 x the debug number (0 to 4) at the entity.
void item_test_count_0();
void item_test_begin();
void item_test_update();
// Kind 2: nine explosions of one set (kinds 0-8 or 9-17, the second script table while player 2
// holds button B) 17 frames after the start and every 113 frames after; up or down of player 2
// switches the set. Markers show the nine places every frame.
void explosion_test_first();
void explosion_test_setup();
void explosion_test_main();
// Kind 3: as kind 1, throwing three pieces of debris pattern n (debug number 0 to 4).
void debris_test_first();
void debris_test_setup();
void debris_test_main();
// Kind 4: after a four-frame start delay, a wreck of kind n (debug number 0 to 3) at the entity
// on a newly pressed button C of player 2.
void wreck_test_first();
void wreck_test_setup();
void wreck_test_main();
// Kinds 86 and 87: a sprite animation (16 or 8 frames, a frame every third update) looping where
// player 2's stick moves the object; hits are never taken in.
void stage5_anim_test_a_first();
void stage5_anim_test_a_start();
void stage5_anim_test_a();
void stage5_anim_test_b_first();
void stage5_anim_test_b_start();
void stage5_anim_test_b();
extern const std::array<std::uint16_t, 16> stage5_anim_test_a_table;
extern const std::array<std::uint16_t, 8> stage5_anim_test_b_table;
// Sprite palette 21 of the animation tests (and of the stage-4 boss's entrance). Its colours are
// unknown to this program: the neutral colours of palette 21.
extern const std::array<std::uint16_t, 32> D_0025FF30;
// Kind 127: moved by player 2's stick, drawn into the bullets queue.
void map_cell_test_first();
void map_cell_test_setup();
void map_cell_test_main();
