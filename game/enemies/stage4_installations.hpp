#pragma once
// The moving installations of the fourth stage: the gate (kind 155), the lift (kind 156) and the
// mounted tanks that ride on a lift. The tanks have no slot of their own: the lift's start
// routine sets each up and its per-frame routine runs each, with reg_a5 = the lift's slot and
// reg_a6 = the tank's body entity.
//
// Byte fields named by these kinds: the flag byte is the high byte of word 0 and the "low flag
// byte" its low byte (0x40 damaged or a lift's burst phase, 0x80 destroyed); the colour byte is
// the low byte of the attribute word +28 and the byte beside it (the flip bits 0x20, 0x40) its
// high byte, so a template's attribute word 0x0017 has colour byte 0x17. Direction (+26), draw
// layer (+30) and the kind's own byte (+31) go through the byte accessors, as the path
// code and the motion library use them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemies/small_tanks.hpp"
#include "game/play/motion.hpp"

// Mounted tanks. Every routine keeps every data and address register.
// in: reg_a6 = the tank's body entity, reg_a5 = the lift's slot, reg_a3 = three words (long-axis
// offset, short-axis offset, direction word) that the lift steps over itself.
void mounted_tank_a_start();
void mounted_tank_b_start();
// in: reg_a6 = body, reg_a5 = the lift's slot. One frame of one tank.
void mounted_tank_a();
void mounted_tank_b();

// Gate and lift: the enemy contract (reg_a5 = slot, reg_a6 = first entity).
void stage4_gate_first();
void stage4_gate_start();
void stage4_gate();
void stage4_lift_first();
void stage4_lift_start();
void stage4_lift();

// Tank tables shared with the small tanks.
extern const std::array<std::uint16_t, 128> small_tank_a_body_sprites;   // 64 ArcadeLong codes
extern const std::array<std::uint16_t, 128> small_tank_b_body_sprites;
extern const std::array<std::uint16_t, 64> small_tank_a_turret_sprites;  // 32 ArcadeLong codes
extern const std::array<std::uint16_t, 64> small_tank_b_turret_sprites;
// The muzzles (small_tank_a_muzzles, small_tank_b_muzzles) and the draw pairs by layer
// (small_tank_draw_routines) are the small tanks' (small_tanks.hpp).
// Two-entity templates of the tanks (body, state record; long form), the state record's links to
// the layer-1 draws stored at boot.
inline constexpr std::size_t MOUNTED_TANK_TEMPLATE_WORDS = 28;
inline constexpr std::size_t MOUNTED_TANK_TEMPLATE_BODY_DRAW = 40;    // byte offset of state +48
inline constexpr std::size_t MOUNTED_TANK_TEMPLATE_SPRITE_DRAW = 44;  // byte offset of state +52
extern std::array<std::uint16_t, MOUNTED_TANK_TEMPLATE_WORDS> D_00242020;
extern std::array<std::uint16_t, MOUNTED_TANK_TEMPLATE_WORDS> D_00242070;
// Packed links to the three wreck frame tables of a destroyed tank, stored at boot.
extern std::array<std::uint16_t, 6> D_002420A8;
extern const std::array<std::uint16_t, 8> D_002420C0;
extern const std::array<std::uint16_t, 8> D_002420D0;
extern const std::array<std::uint16_t, 8> D_002420E0;

// Gate and lift data.
extern const std::array<std::uint16_t, 28> stage4_gate_start_table_2;    // E0, E1 templates
extern const std::array<std::uint16_t, 32> stage4_gate_start_table;      // 32 colours
extern const std::array<std::uint16_t, 14> stage4_lift_start_table_3;    // E0 template
extern const std::array<std::uint16_t, 12> stage4_lift_start_table_2;    // slot words from +22
extern const std::array<std::int16_t, 15> stage4_lift_start_value;       // five type-b tanks
extern const std::array<std::int16_t, 6> stage4_lift_start_table;        // two type-a tanks
extern const std::array<std::uint16_t, 8> stage4_lift_table;             // travel frames
extern const std::array<std::uint16_t, 32> stage4_scroll_palettes_at_48;  // 32 colours

// Heavy cannon (kind 157) and its spent casing (kind 158).
void stage4_heavy_cannon_first();
void stage4_heavy_cannon_start();
void stage4_heavy_cannon();
// in: reg_a5 = slot, reg_a6 = E0. The left (a) and right (b) side gun's next direction.
void heavy_cannon_target_pick_a();
void heavy_cannon_target_pick_b();
// in: reg_a6 = the entity that blows up. Nine explosions around it and a medium ground blast.
void heavy_cannon_part_explode();
void stage4_heavy_cannon_casing_first();
void stage4_heavy_cannon_casing_start();
void stage4_heavy_cannon_casing();

// The cannon's three entity templates (long form) followed by its damage-animation list, whose
// four code-sequence links are stored at boot.
inline constexpr std::size_t HEAVY_CANNON_ANIMS_AT = 84;  // byte offset of the list
inline constexpr std::size_t HEAVY_CANNON_WORDS = 42 + 4 * 7 + 1;
extern std::array<std::uint16_t, HEAVY_CANNON_WORDS> D_002638B0;
extern const std::array<std::uint16_t, 16> stage4_heavy_cannon_start_table_4;  // slot words from +22
extern const std::array<std::uint16_t, 32> stage4_heavy_cannon_start_table;    // palette 15
extern const std::array<std::uint16_t, 32> stage4_heavy_cannon_start_table_2;  // palette 16
extern const std::array<std::uint16_t, 32> stage4_heavy_cannon_start_table_3;  // palette 17
// The muzzle flash (4 longs) directly followed by the cannon's sixteen animation longs.
extern const std::array<std::uint16_t, 40> stage4_heavy_cannon_tables_3_2;
extern const std::array<std::uint8_t, 8> stage4_heavy_cannon_table;            // explosion kinds
extern const std::array<std::uint16_t, 14> stage4_heavy_cannon_casing_start_table;
extern const std::array<std::uint16_t, 8> stage4_heavy_cannon_casing_start_table_2;
extern const std::array<std::uint16_t, 64> D_00263A50;                        // casing spin
// The fade-in script of the final blast: sprite palettes 15, 16 and 17 from black to the cannon's
// three palettes (target links stored at boot).
inline constexpr std::size_t HEAVY_CANNON_FADE_RANGES = 3;
inline constexpr std::size_t HEAVY_CANNON_FADE_WORDS = 1 + 7 * HEAVY_CANNON_FADE_RANGES;
extern std::array<std::uint16_t, HEAVY_CANNON_FADE_WORDS> D_002639B0;
// The code sequences that the damage-animation lists of the heavy cannon and the wave cannon
// link (through links stored at boot).
extern const std::array<std::uint16_t, 2> D_0028C0C8;
extern const std::array<std::uint16_t, 2> large_tank_entities_at_47;
