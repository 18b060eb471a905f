#pragma once
// The third stage's mid-boss (kind 18) and its pods (kind 19). Kind routines: reg_a5 = the slot,
// reg_a6 = the first entity (enemies.hpp).
//
// Kind 18 is a body that drifts between four points with a side unit on each flank. The units
// trail the body through a ten-pair position history kept in the first 40 bytes of
// g_spare_entities (pair 0 this frame, pair k k frames ago; every pair corrected for the side
// scroll of each frame), so each unit stands where the body stood nine frames before, 0x1000 to
// its side. The units slide guns out for seven-way fans (attack a) and aimed double shots
// (attack b), in the cycle a, b, a, b; each can be shot off. The body opens its panels to launch
// pods in batches of five (ten once a unit is gone). Both units are blown off when the timer
// falls to 600 or the body's hit points to 10240; only after that can the body die, in a later
// frame, and 600 timer frames later it leaves. It holds the stage scroll until it leaves or dies.
//
// Entities of kind 18: 0 the body (its hit-point word only gathers a frame's damage), 1 and 2 the
// side units, 3 to 6 work records of the modes, the panels and the pod launcher.
//
// Stage signal words: g_enemy_signal_e = 1 from the start until the scroll is released (the
// stage-3 cloud and the pods read it); g_enemy_signal_4 = 1 until the destruction or the timer's
// end (the pods read it: in the normal edition they explode when it falls, in the Ivory Crown
// edition they fly on).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"

inline constexpr std::int32_t STAGE3_MIDBOSS_HIT_POINTS = 30720;
// The body's hit points at or below which the side units are blown off.
inline constexpr std::int32_t STAGE3_MIDBOSS_SIDES_HIT_POINTS = 10240;
inline constexpr std::uint16_t STAGE3_MIDBOSS_TIMER = 1800, STAGE3_MIDBOSS_SIDES_TIMER = 600;
// Frames a side unit trails the body.
inline constexpr std::size_t STAGE3_MIDBOSS_TRAIL = 9;
// Mode words: entry, attacks a and b (twice each in the cycle), the body's fans, the leave.
inline constexpr std::uint16_t STAGE3_MIDBOSS_ENTRY = 0, STAGE3_MIDBOSS_BODY_FANS = 5, STAGE3_MIDBOSS_LEAVE = 6;

// Slot byte offsets of the kind's state (state word k at 20 + 2k).
inline constexpr std::size_t S3MB_MODE = 24, S3MB_STEP = 27, S3MB_CYCLE = 28, S3MB_SIDES_GONE = 30,
                             S3MB_HIT_POINTS = 32, S3MB_DYING = 37, S3MB_DYING_STATE = 36, S3MB_VISIBLE = 44,
                             S3MB_TIMER = 46, S3MB_REMOVAL = 48;
// Entity byte offsets: a side unit's gun frame and blown-off byte, the body's panel frame.
inline constexpr std::size_t S3MB_GUN_FRAME = 10, S3MB_BLOWN_OFF = 15, S3MB_PANEL_FRAME = 10;
// Entity 5: the attack-b reload (low byte of its countdown word) and interval base (low byte of
// word 8).
inline constexpr std::size_t S3MB_B_RELOAD = 10, S3MB_B_BASE = 16;
// Pod slot byte offsets: shots left, on-screen flag, zoom index (word).
inline constexpr std::size_t S3POD_SHOTS = 40, S3POD_SEEN = 41, S3POD_ZOOM = 38;
inline constexpr std::uint16_t S3POD_ZOOM_FULL = 92;

// Drift points (long, short).
struct Stage3MidbossPoint {
    std::int16_t y, x;
};
extern const std::array<Stage3MidbossPoint, 4> stage3_midboss2_state_routines_0;
// Sprite codes: the body by panel frame / 4, its short-axis extents by the same index; the side
// units' frames by side animation / 4 and their guns by gun frame / 4.
// The sprite palettes loaded at the start: 18, 19 and 10.
extern const std::array<std::uint16_t, 32> stage3_midboss_start_table, stage3_midboss_start_table_2,
    stage3_midboss_start_table_3;
// The death flash's fade script and its three targets (sprite palettes 30 and 23, background
// palette 0); the links are stored at boot.
extern std::array<std::uint16_t, 1 + 3 * 7> stage3_midboss_flash_palettes;
extern const std::array<std::array<ArcadeColor, 32>, 3> stage3_midboss_flash_targets;
extern const std::array<std::uint16_t, 8> stage3_midboss_hit_box_set_table;
extern const std::array<std::int16_t, 8> stage3_midboss_hit_box_set_table_2;
extern const std::array<std::uint16_t, 8> stage3_midboss_side1_draw_table, stage3_midboss_side2_draw_table;
extern const std::array<std::uint16_t, 8> stage3_midboss_side1_draw_table_2, stage3_midboss_side2_draw_table_2;
// Explosion lists in the explosion-list walk's format: a side unit's blow-off and the final blow.
extern const std::array<std::uint16_t, 61> D_00263470;
extern const std::array<std::uint16_t, 37> stage3_midboss_dying_table_2;
// The timed blasts of the dying: six rows of six words (delay, kind, attribute, offset long,
// offset short, unread).
extern const std::array<std::uint16_t, 36> stage3_midboss_dying_table;
// The pod: sprite codes of its 16 frames; 24 zoom pairs (long, short) by zoom index / 4.
extern const std::array<std::uint16_t, 16> stage3_midboss_pod_table;
extern const std::array<std::uint32_t, 24> stage3_midboss_pod_table_2;

// Mode routines by mode word; the shot routines of attack b by shot routine index / 4.
extern const std::array<Routine, 7> stage3_midboss_mode_routines;
extern const std::array<Routine, 8> stage3_midboss2_state_routines_1;

void stage3_midboss_first();
void stage3_midboss_start();
void stage3_midboss_main();
void stage3_midboss_pod_first();
void stage3_midboss_pod_start();
void stage3_midboss_pod();

// The modes, each one frame with reg_a5 = the slot and reg_a6 = the body.
void stage3_midboss_mode_00();
void stage3_midboss_mode_attack_a();
void stage3_midboss_mode_attack_b();
void stage3_midboss_mode_05();
void stage3_midboss_mode_leave();
// One shot of attack b: reg_d1.b = the aim (Direction64), reg_d2 = the unit's position pair,
// reg_d3 = its draw offset pair, reg_a0 = the unit. Two double shots at 4 x aim - 2 and + 2.
void stage3_midboss_shot();
