#pragma once
// The option pods of both sides: each side's OptionSet opens the two pods out of the ship into
// the formation of its power style, animates them and fires their volleys; a held shot button
// swings them together into the laser emitter, loads the muzzle that starts the laser and runs
// the beam control; a release ends the laser and spreads them out again. The same code steers the
// ship's speed down to its laser speed and back, and pushes the emitter back during a laser bomb.
// Game thread only; register-file routines.

#include <cstddef>
#include <cstdint>

// Objects task: player 1's pods, then player 2's.
void p1_options_update();
// Player 2's pods alone (reg_d7 unchanged); nothing calls it.
void p2_options_update();
// reg_a6 = the OptionSet, reg_a4 = the PlayerRecord, reg_a2 = the side's LaserImpact, reg_d7 = 1
// for player 1, 0 for player 2; goes on with player 2 after player 1 when player 2's pods fly.
void options_update();

// Each side's OptionSet (112 bytes, arcade layout, 16-bit words): pod 1's record at +0 (also the
// set's header), pod 2's at +32.
inline constexpr std::size_t OPTION_SET_BYTES = 112;
extern std::uint16_t g_p1_options[OPTION_SET_BYTES / 2], g_p2_options[OPTION_SET_BYTES / 2];

// OptionSet fields (bytes through arcade_byte_read/write). A pod routine works on a pod record:
// pod 2's fields lie 32 bytes after pod 1's (+2/+34 position, +20/+52 aim angle, +26/+58 angle,
// +27/+59 radius, +28/+60 colour).
namespace os {
inline constexpr std::size_t flags = 0, pos_long = 2, pos_short = 4, offset_long = 6, offset_short = 8;
inline constexpr std::size_t sprite = 10, size = 14, style = 16, form_sixth = 18, aim = 20;
inline constexpr std::size_t form_block = 22;         // ArcadeLong link: current laser-form block
inline constexpr std::size_t angle = 26, radius = 27, colour = 28, emitter_offset = 30;
inline constexpr std::size_t pod2 = 32;               // pod 2's record
inline constexpr std::size_t first_form_block = 48;   // ArcadeLong link
inline constexpr std::size_t aim2 = 52, home2 = 54, home1 = 55, push = 56;
inline constexpr std::size_t angle2 = 58, radius2 = 59, colour2 = 60;
inline constexpr std::size_t charge = 62, swing = 63, pressed = 64, held = 65;
inline constexpr std::size_t anim_reload = 66, anim_counter = 67, anim_offset = 68;
inline constexpr std::size_t sprites = 70;             // ArcadeLong link: sprite frame list
inline constexpr std::size_t speed_counter = 74, speed_counter_2 = 75, anim_restart = 76;
inline constexpr std::size_t laser_state = 78, segment_frame = 80, gun_cycle = 82, gun_cycle_2 = 84;
inline constexpr std::size_t shake = 86;
inline constexpr std::size_t shadows = 88;             // ArcadeLong link: shadow code list
inline constexpr std::size_t shadow1 = 92, shadow2 = 96;  // ArcadeLong codes
// The part cleared when the ship is destroyed.
inline constexpr std::size_t cleared_bytes = 100;
}  // namespace os

// Flags word bits.
inline constexpr std::uint16_t OPTIONS_ACTIVE = 0x8000, OPTIONS_CHARGED = 0x4000, OPTIONS_LASER_RUNS = 0x2000,
                               OPTIONS_LASER_FORM = 0x1000, OPTIONS_FAST_TURN = 0x0800,
                               OPTIONS_TURN_LOCKED = 0x0400, OPTIONS_SKIPPED = 0x0200,
                               OPTIONS_BEAM_GROWS = 0x0080, OPTIONS_VOLLEY_FIRED = 0x0010,
                               OPTIONS_RAPID_PRESS = 0x0008, OPTIONS_LASER_MODE = 0x0004,
                               OPTIONS_FORMED = 0x0002, OPTIONS_SET_UP = 0x0001;
// The release clears bits 13, 5 and 2 together.
inline constexpr std::uint16_t OPTIONS_RELEASE_MASK = 0xDFDB;
// The charge count: frames the shot button is held before the pods swing in.
inline constexpr std::uint8_t OPTIONS_CHARGE_FRAMES = 10;

// The muzzle loads into laser part slot 28 of the side (reg_a4 = the PlayerRecord, reg_d7 =
// side): option_power_values_load from option_power_values by ship type and laser power;
// option_table_load from the table in reg_a0 at byte offset laser power x 2 (callers add 20 for
// ship type 2 where the table has two halves).
void option_power_values_load();
void option_table_load();
// Copies the 19-word muzzle template at reg_a0 into the record at reg_a1 (reg_a4 = the
// PlayerRecord, reg_d7 = side): +26 = reg_d7, the low byte of +28 = the ship's shot palette.
void option_setup_from_template();
// Pod routines: reg_a6 = a pod record (or the OptionSet), reg_a4 = the PlayerRecord.
void option_move();
// reg_d1.b = aim angle, reg_a2 = sprite list, reg_a3 = shadow list; out: reg_d6 = shadow code.
void option_aim();
void option_animate();
// out: cond_flag 1 at the end of the laser-form block list.
void option_frames_load();
// The laser branch: the beam control while the laser runs, then pod 1's single shadow and pod 1.
void options_laser_fire();
// Shadows of the pods (reg_a6 = the OptionSet).
void option_pair_shadows_draw();
void option_shadow_draw_single();
// reg_a6 = a pod, reg_d6 = the shadow code.
void option_shadow_draw();
// The speed steps held on their own; nothing calls them.
void options_narrow_step();
void options_widen_step();
