#pragma once
// The players' lasers: each side's LaserHeader (the beam as one hit box for the collision pass),
// its 32 LaserPart sprites (segments flowing forward from the pods, the muzzle, the front and the
// ship and option glows) and its LaserImpact where the beam stops on an enemy. The option pods
// load the muzzle and run the beam control each frame; the objects task runs the parts and the
// impacts. Game thread only; register-file routines.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"

// Runs both sides' laser parts through their part routine tables. Keeps reg_a5.
void player_lasers_update();
// Moves, animates and draws both sides' impacts.
void laser_impacts_update();

// Each side's laser: 32 LaserPart records of 48 bytes, the 32-byte LaserHeader and the 32-byte
// LaserImpact (player 1's D_0029D730, player 2's D_0029D710), arcade layout, 16-bit words; the
// stop line copies; the number of laser parts run in this frame.
inline constexpr std::size_t LASER_PART_COUNT = 32, LASER_PART_BYTES = 48, LASER_HEADER_BYTES = 32,
                             LASER_IMPACT_BYTES = 32;
extern std::uint16_t g_p1_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
extern std::uint16_t g_p2_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
extern std::uint16_t g_p1_laser_segments[LASER_HEADER_BYTES / 2], g_p2_laser_segments[LASER_HEADER_BYTES / 2];
extern std::uint16_t D_0029D730[LASER_IMPACT_BYTES / 2], D_0029D710[LASER_IMPACT_BYTES / 2];
extern std::uint16_t g_p1_laser_stop_y, g_p2_laser_stop_y;
extern std::uint16_t g_player_laser_count;
// g_hyper_hit_scratch (collision.hpp) holds the hyper flag of the side whose lasers run; the
// collision pass uses the same word for its own side.

// Part slots of a side: 0-28 segments (27 the front and 28 the muzzle while they are live), 30
// the ship glow, 31 the option glow.
inline constexpr std::size_t LASER_SEGMENT_SLOTS = 29, LASER_FRONT_SLOT = 27, LASER_MUZZLE_SLOT = 28,
                             LASER_SHIP_GLOW_SLOT = 30, LASER_OPTION_GLOW_SLOT = 31;

// LaserPart fields.
namespace lp {
inline constexpr std::size_t flags = 0;  // bit 15 live, bits 0-4 kind; front: bits 7 and 8
inline constexpr std::size_t pos_long = 2, pos_short = 4, offset_long = 6, offset_short = 8;
inline constexpr std::size_t sprite = 10, size = 14, box = 16, damage = 24, side = 26, colour = 28;
inline constexpr std::size_t frames = 30;       // ArcadeLong link: frame list (muzzle: script)
inline constexpr std::size_t control = 34;      // muzzle: last control word; ship glow: restart;
                                                // option glow: delay (low reload, high counter)
inline constexpr std::size_t frame = 36;        // frame offset in bytes
inline constexpr std::size_t step = 38;         // muzzle: long offset; front: spark timer;
                                                // option glow: restart offset
inline constexpr std::size_t glow_link = 40;    // muzzle: glow template; option glow: +40 power
inline constexpr std::size_t glow_frames = 42;  // option glow: current frame list link
inline constexpr std::size_t header_link = 44;  // muzzle: header template
}  // namespace lp
inline constexpr std::uint16_t LASER_PART_LIVE = 0x8000, LASER_FRONT_RESUMED = 0x0080,
                               LASER_FRONT_WAITING = 0x0100;

// LaserHeader fields.
namespace lh {
inline constexpr std::size_t flags = 0;  // bit 15 active, 12 struck, 9 first look, 0 see below
inline constexpr std::size_t base_long = 2, base_short = 4, length = 6, extent_high = 8, extent_low = 10;
inline constexpr std::size_t edge = 12, damage = 14, stop = 16, stop_taken = 18;
inline constexpr std::size_t ship_type = 24, style = 26, base_damage = 28;
}  // namespace lh
inline constexpr std::uint16_t LASER_ACTIVE = 0x8000, LASER_STRUCK = 0x1000, LASER_LOOKED = 0x0200,
                               LASER_RESUMES = 0x0001;
// The far edge of the field for segments and fronts.
inline constexpr std::uint16_t LASER_FAR_EDGE = 0x77FF;

// LaserImpact fields.
namespace li {
inline constexpr std::size_t flags = 0, pos_long = 2, pos_short = 4, offset_long = 6, offset_short = 8;
inline constexpr std::size_t sprite = 10, size = 14, frame = 16, frames = 18, linger = 22, restart = 24,
                             colour = 28;
}  // namespace li
inline constexpr std::uint16_t LASER_IMPACT_LINGER = 9;

// The part routine tables, by part kind (word 0 & 0x1F): five per laser kind (a, b, strong,
// hyper) in the order segment, front, muzzle, ship glow, option glow. Each runs with reg_a6 =
// the part and keeps reg_a6 and reg_d7.
inline constexpr std::size_t LASER_PART_KINDS = 20;
extern const std::array<Routine, LASER_PART_KINDS> p1_laser_part_routines, p2_laser_part_routines;
void p1_laser_segment_a();
void p1_laser_front_a();
void p1_laser_muzzle_a();
void p1_laser_ship_glow_a();
void p1_laser_option_glow_a();
void p1_laser_segment_b();
void p1_laser_front_b();
void p1_laser_muzzle_b();
void p1_laser_ship_glow_b();
void p1_laser_option_glow_b();
void p1_laser_segment_strong();
void p1_laser_front_strong();
void p1_laser_muzzle_strong();
void p1_laser_ship_glow_strong();
void p1_laser_option_glow_strong();
void p1_laser_segment_hyper();
void p1_laser_front_hyper();
void p1_laser_muzzle_hyper();
void p1_laser_ship_glow_hyper();
void p1_laser_option_glow_hyper();
void p2_laser_segment_a();
void p2_laser_front_a();
void p2_laser_muzzle_a();
void p2_laser_ship_glow_a();
void p2_laser_option_glow_a();
void p2_laser_segment_b();
void p2_laser_front_b();
void p2_laser_muzzle_b();
void p2_laser_ship_glow_b();
void p2_laser_option_glow_b();
void p2_laser_segment_strong();
void p2_laser_front_strong();
void p2_laser_muzzle_strong();
void p2_laser_ship_glow_strong();
void p2_laser_option_glow_strong();
void p2_laser_segment_hyper();
void p2_laser_front_hyper();
void p2_laser_muzzle_hyper();
void p2_laser_ship_glow_hyper();
void p2_laser_option_glow_hyper();

// The laser start, from the muzzle (reg_a6 = the muzzle, reg_a4 = the side's OptionSet): sets
// the OptionSet's laser bit (13), fills the header and the two glows. out: reg_a2 = the header,
// reg_a5 = the PlayerRecord, reg_a4 = the side's stop line copy.
void laser_segment_spawn();
// The glows: slot 30 from words 0-12 and slot 31 from words 13-20 of the glow template at the
// muzzle's +40 (reg_a6 = the muzzle, reg_d0.w = the damage value). Keeps every register.
void laser_parts_spawn();
// The beam control of one side (reg_a6 = the OptionSet, reg_a4 = the PlayerRecord, reg_d7 non-zero
// for player 1), once a frame while the laser runs: moves the base, grows or stops the beam, makes
// the front and a new segment. Keeps reg_a4, reg_a6 and reg_d7.
void laser_beam_control();
// From a segment routine: reg_a6 = the segment, reg_d0.w = its new long-axis position, reg_d1.w =
// the side's stop line copy; the impact and linger decisions, then the segment's removal or draw.
void laser_segment_hit_check();
// reg_a0 = the impact, reg_a6 = the segment, reg_a5 = the PlayerRecord, reg_d1.w = the position.
void laser_impact_start();
// The front's frame (reg_a6 = the front, reg_a0 = the header, reg_a1 = the impact, reg_d1.w = the
// ship's long-axis movement of this frame, reg_d2.w = its short-axis position).
void laser_front_update();
// The option glow's frame (reg_a6 = the glow, reg_d0 = the OptionSet position as a CoordPair,
// reg_d1.w = the laser power).
void laser_option_glow_update();
