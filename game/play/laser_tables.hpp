#pragma once
// The arcade-layout tables of the option pods and the lasers, shared by the option and laser code
// and the boot's link stores (game/tables). Every table is 16-bit words; links are ArcadeLong
// packed addresses stored at boot, and each slot ships its placeholder, k counting from the
// start of its own arcade table (each template below is an arcade table of its own).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/play/player_shot_tables.hpp"

// ---- Muzzle templates (19 words, copied into laser part slot 28 by option_setup_from_template):
// T0 kind, T1-T2 sprite offsets, T3 size, T4-T8 hit box and damage, T9 colour, T10-T11 the
// script link, T12 +34, T13 +36, T14 the long-axis offset ahead of the pods, T15-T16 the glow
// template link, T17-T18 the header template link.
inline constexpr std::size_t MUZZLE_TEMPLATE_WORDS = 19;
inline constexpr std::size_t MUZZLE_SCRIPT_SLOT = 20, MUZZLE_GLOW_SLOT = 30, MUZZLE_HEADER_SLOT = 34;
using MuzzleTemplate = std::array<std::uint16_t, MUZZLE_TEMPLATE_WORDS>;
// Laser kinds a and b (entries 0-4 ship type 0, 5-9 ship type 2), strong (the same halves) and
// hyper (one per laser power).
extern std::array<MuzzleTemplate, 10> option_power_value;
extern std::array<MuzzleTemplate, 10> option_strong_param;
extern std::array<MuzzleTemplate, 5> option_hyper_param;
// Their link tables: at byte offset laser power x 2, plus 20 for ship type 2 where there are two
// halves.
extern std::array<std::uint16_t, 20> option_power_values, option_strong_params;
extern std::array<std::uint16_t, 10> option_hyper_params;

// Muzzle scripts: entries of three words (control word, ArcadeLong sprite code). A control word
// with bit 15 set is stored complemented; 0xFF80 ends the muzzle, any other starts the laser.
inline constexpr std::size_t MUZZLE_SCRIPT_ENTRIES = 9;  // eight frames and the end
inline constexpr std::uint16_t MUZZLE_SCRIPT_END = 0xFF80, MUZZLE_SCRIPT_START = 0xFFFE;
using MuzzleScript = std::array<std::uint16_t, 3 * MUZZLE_SCRIPT_ENTRIES>;
extern const MuzzleScript laser_muzzle_script_a, laser_muzzle_script_b, laser_muzzle_script_strong,
    laser_muzzle_script_hyper;

// Header templates (seven words): flags, CoordPair offset (long, short), length, the two
// short-axis extents, +12. By laser power for kinds a and b and for strong; one for hyper.
using HeaderTemplate = std::array<std::uint16_t, 7>;
extern const std::array<HeaderTemplate, 5> laser_header_templates, laser_strong_header_templates;
extern const HeaderTemplate laser_hyper_header_template;

// Glow templates (21 words): 0-12 the ship glow (kind, offsets, size, hit box, colour, frame list
// link, restart offset, first offset), 13-20 the option glow (kind, colour, link to its table of
// five frame sets, delay word, first offset, restart offset, power 0xFFFF). Kinds a, b, strong of
// ship type 0, strong of ship type 2, hyper.
inline constexpr std::size_t GLOW_TEMPLATE_WORDS = 21;
inline constexpr std::size_t GLOW_SHIP_FRAMES_SLOT = 18, GLOW_OPTION_SETS_SLOT = 30;
using GlowTemplate = std::array<std::uint16_t, GLOW_TEMPLATE_WORDS>;
extern std::array<GlowTemplate, 5> laser_glow_templates;
// The option glow's frame sets by laser kind group (a and b, strong, hyper): five links (one per
// laser power) to sets of five words (frame list link, sprite offsets, size word).
extern std::array<std::array<std::uint16_t, 10>, 3> laser_option_glow_sets;
extern std::array<std::array<std::array<std::uint16_t, 5>, 5>, 3> laser_option_glow_frame_sets;
// Frame lists (ArcadeLong sprite codes): ship glow six frames, option glow three.
extern const std::array<std::array<std::uint16_t, 12>, 3> laser_ship_glow_frames;
extern const std::array<std::array<std::array<std::uint16_t, 6>, 5>, 3> laser_option_glow_frames;

// ---- Segment templates (seven words): kind, sprite offsets, frame list link, size word, list
// length in bytes.
inline constexpr std::size_t SEGMENT_TEMPLATE_WORDS = 7, SEGMENT_FRAMES_SLOT = 6;
using SegmentTemplate = std::array<std::uint16_t, SEGMENT_TEMPLATE_WORDS>;
// option_sprites_a_00_00..04, option_sprites_a_01_00..04, option_strong_sprite_a_00..04,
// option_hyper_sprite_a_00.
extern std::array<SegmentTemplate, 5> option_sprites_a_00_, option_sprites_a_01_, option_strong_sprite_a_;
extern SegmentTemplate option_hyper_sprite_a_00;
// Link tables: by ship type (two links), then by laser power (five links each).
extern std::array<std::uint16_t, 4> option_sprites_a_tables;
extern std::array<std::uint16_t, 10> option_sprites_a_00, option_sprites_a_01, option_strong_sprites_a,
    option_hyper_sprites_a;
// Ten-frame lists of the segments by kind group (a, b, strong, hyper).
extern const std::array<std::array<std::uint16_t, 20>, 4> laser_segment_frames;

// ---- Front templates (sixteen words): kind, sprite offsets, size, hit box, damage, colour, frame
// list link, spare, first frame offset, spark timer, start offset.
inline constexpr std::size_t FRONT_TEMPLATE_WORDS = 16, FRONT_FRAMES_SLOT = 20;
using FrontTemplate = std::array<std::uint16_t, FRONT_TEMPLATE_WORDS>;
extern std::array<FrontTemplate, 5> option_sprites_b_00_, option_sprites_b_01_, option_strong_sprites_b_00_,
    option_strong_sprites_b_01_, option_hyper_sprite_b_;
extern std::array<std::uint16_t, 4> option_sprites_b_tables;
extern std::array<std::uint16_t, 8> option_strong_sprites_b_tables;
extern std::array<std::uint16_t, 10> option_sprites_b_00, option_sprites_b_01, option_strong_sprites_b_00,
    option_strong_sprites_b_01, option_hyper_sprites_b;
// Two-frame lists of the fronts by kind group.
extern const std::array<std::array<std::uint16_t, 4>, 4> laser_front_frames;

// ---- Impacts: D_002576C0, 20 entries of 8 bytes (word 0, first frame offset 30, frame list
// link); the frame lists have four 10-byte frames (offsets long and short, ArcadeLong code, size).
inline constexpr std::size_t IMPACT_ENTRY_BYTES = 8, IMPACT_ENTRIES = 20;
extern std::array<std::uint16_t, IMPACT_ENTRIES * IMPACT_ENTRY_BYTES / 2> D_002576C0;
extern const std::array<std::array<std::uint16_t, 20>, 4> laser_impact_frames;

// The laser damage table, read at byte offset laser power + 5 x (style - 2) (+ 30 for ship type
// 2), or laser power + 60 in hyper.
extern const std::array<std::uint16_t, 35> laser_segment_spawn_table;

// ---- Option style templates (45 words each, for power styles 2, 4, 6), copied into the
// OptionSet at +6 to +32 and +38 to +98; links at the template's byte offsets below.
inline constexpr std::size_t STYLE_TEMPLATE_WORDS = 45;
inline constexpr std::size_t STYLE_FORM_SLOT = 16, STYLE_FIRST_FORM_SLOT = 38, STYLE_SPRITES_SLOT = 60,
                             STYLE_SHADOWS_SLOT = 78;
using StyleTemplate = std::array<std::uint16_t, STYLE_TEMPLATE_WORDS>;
extern std::array<StyleTemplate, 3> option_style_param;  // option_style_param_00 to _02
extern std::array<std::uint16_t, 6> option_style_params;
// Laser-form frame blocks (six words: sprite code, shadow code, emitter offset, -1), sprite and
// shadow lists (33 ArcadeLong codes; style 2 animates through the first 32, styles 4 and 6 the
// first 16, style 4 aims through all 33), by style.
extern const std::array<std::array<std::uint16_t, 6>, 3> option_laser_form_blocks;
extern const std::array<std::array<std::uint16_t, 66>, 3> option_sprite_lists, option_shadow_lists;

// Opening radius by ship row (type 0 styles 2, 4, 6; type 2 styles 2, 4, 6).
extern const std::array<std::uint16_t, 6> options_update_table;
// (long, short) offsets of a style-b pod by aim angle 0 to 32.
extern const std::array<std::int16_t, 66> option_aim_table;
// The laser-bomb push-back of the emitter by push index.
extern const std::array<std::uint16_t, 20> option_offsets;
// The laser-bomb shake: (speed, direction) by shake index 0, 4, 8.
extern const std::array<std::uint16_t, 6> D_0025F5A8;

// ---- Option shots ----
// ShotTemplate (player_shot_tables.hpp; the gun frame list link at byte 10, the flight frame list
// link at 30).
inline constexpr std::size_t SHOT_GUN_SLOT = 10, SHOT_FLIGHT_SLOT = 30;
static_assert(SHOT_TEMPLATE_WORDS == 19);
using OptionShotTemplate = std::array<std::uint16_t, SHOT_TEMPLATE_WORDS>;
using OptionShotPair = std::array<std::uint16_t, 2 * SHOT_TEMPLATE_WORDS>;
// Wide template (17 words): kind, placement table link (byte 2), offsets, gun frame list link
// (byte 10), size, hit box, damage, direction and speed, colour, spare, table offset.
inline constexpr std::size_t WIDE_TEMPLATE_WORDS = 17, WIDE_PLACEMENTS_SLOT = 2, WIDE_GUN_SLOT = 10;
using WideTemplate = std::array<std::uint16_t, WIDE_TEMPLATE_WORDS>;
// Templates by entry (0 ship type 0, 1 its hyper, 2 ship type 2, 3 its hyper) and shot power:
// index 5 x entry + power / 2. Lists 1 and 2 (style 2), list 3 (style 4, wide), list 4 (style 6,
// mirrored pairs).
inline constexpr std::size_t OPTION_SHOT_TEMPLATES = 20;
extern std::array<OptionShotTemplate, OPTION_SHOT_TEMPLATES> option_shot_list_1_templates,
    option_shot_list_2_templates;
extern std::array<WideTemplate, OPTION_SHOT_TEMPLATES> option_shot_list_3_templates;
extern std::array<OptionShotPair, OPTION_SHOT_TEMPLATES> option_shot_list_4_templates;
// The links: option_shot_lists_1 to _4 (four links by entry) lead to option_shot_list_L_E (five
// links by shot power).
extern std::array<std::array<std::uint16_t, 8>, 4> option_shot_lists;
extern std::array<std::array<std::array<std::uint16_t, 10>, 4>, 4> option_shot_list_entries;
// Placement tables of the wide shots (17 links by even aim angle 0 to 32) and their records (long
// offset, short offset, flight frame list link at byte 4): shot power 0-2, 4-6 and 8, then the
// hyper tables of ship type 0 and 2.
inline constexpr std::size_t WIDE_PLACEMENT_TABLES = 5, WIDE_PLACEMENTS = 17;
extern std::array<std::array<std::uint16_t, 2 * WIDE_PLACEMENTS>, WIDE_PLACEMENT_TABLES> wide_option_placements;
extern std::array<std::array<std::array<std::uint16_t, 4>, WIDE_PLACEMENTS>, WIDE_PLACEMENT_TABLES>
    wide_option_placement_records;
// Frame lists: the gun frames (three) and flight frames (four) by shot kind 2, 3, 6, 7, and the
// wide shots' flight frames by placement.
extern const std::array<std::array<std::uint16_t, 6>, 4> option_shot_gun_frames;
extern const std::array<std::array<std::uint16_t, 8>, 4> option_shot_flight_frames;
extern const std::array<std::array<std::uint16_t, 8>, WIDE_PLACEMENTS> wide_option_flight_frames;
// The option level during a hyper, by ship type / 2.
extern const std::array<std::uint8_t, 2> D_0028D960;
