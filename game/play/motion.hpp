#pragma once
// The motion library shared by every moving object: velocities from a direction and a speed,
// aiming, turning, cheap distances, field bounds, the per-stage firing windows and the choice of
// the player an enemy aims at. All routines are register-file routines without state of their
// own. Coordinates and directions are the low words of the named cells; "the object" is the
// record at reg_a6 (word +2 = y, +4 = x, byte +26 = direction, byte +27 = speed). A word result
// changes only the low half of its cell; cells not named as results keep their values.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"

// A position in 1/64 of a sprite position unit; y grows toward the top of the screen, x to the
// right. The long axis is finer than the short one by about 1.5.
using ArcadeCoord = std::uint16_t;
// 64 steps a turn: 0 = +y, 16 = +x, 32 = -y, 48 = -x.
using Direction64 = std::uint8_t;
// 256 steps a turn, quadrant in bits 6-7: 0 = +y, 64 = +x, 128 = -y, 192 = -x.
using Direction256 = std::uint8_t;

// A position or offset in one 32-bit value: y in the high word, x in the low word. The halves
// are added and subtracted as one long, so a carry or borrow out of x reaches y; callers that
// hold positions this way rely on exactly that.
using CoordPair = std::uint32_t;
inline constexpr CoordPair coord_pair_make(ArcadeCoord y, ArcadeCoord x) {
    return (static_cast<std::uint32_t>(y) << 16) | x;
}
inline constexpr ArcadeCoord coord_pair_y(CoordPair p) { return static_cast<ArcadeCoord>(p >> 16); }
inline constexpr ArcadeCoord coord_pair_x(CoordPair p) { return static_cast<ArcadeCoord>(p); }
// The game's own way: an offset pair added to or subtracted from a position as one long.
inline constexpr CoordPair coord_pair_add(CoordPair a, CoordPair b) { return a + b; }
inline constexpr CoordPair coord_pair_sub(CoordPair a, CoordPair b) { return a - b; }
// The offset (long, short) as the one long the game adds: each half to 16 bits, so a negative
// short half is a large low word, and adding it to a pair carries into the long half.
inline constexpr CoordPair coord_pair_offset(std::int32_t along, std::int32_t across) {
    return coord_pair_make(static_cast<ArcadeCoord>(along), static_cast<ArcadeCoord>(across));
}
// Only where a routine moves each axis as a word of its own: each half added or subtracted by
// itself with 16-bit wrap, nothing crossing between them.
inline constexpr CoordPair coord_pair_add_halves(CoordPair a, CoordPair b) {
    return coord_pair_make(static_cast<ArcadeCoord>(coord_pair_y(a) + coord_pair_y(b)),
                           static_cast<ArcadeCoord>(coord_pair_x(a) + coord_pair_x(b)));
}
inline constexpr CoordPair coord_pair_sub_halves(CoordPair a, CoordPair b) {
    return coord_pair_make(static_cast<ArcadeCoord>(coord_pair_y(a) - coord_pair_y(b)),
                           static_cast<ArcadeCoord>(coord_pair_x(a) - coord_pair_x(b)));
}
static_assert(coord_pair_add(0x10000080u, coord_pair_offset(0x1100, -0x80)) == 0x21010000u);
static_assert(coord_pair_add_halves(0x10000080u, coord_pair_offset(0x1100, -0x80)) == 0x21000000u);
static_assert(coord_pair_sub(0x10000000u, 0x00000001u) == 0x0FFFFFFFu);
static_assert(coord_pair_sub_halves(0x10000000u, 0x00000001u) == 0x1000FFFFu);
// The sprite words of a pair: arithmetic shift right by 6, y to 11 bits, x to 10 bits, and the
// sprite-on bit of each word.
inline constexpr std::uint32_t coord_pair_sprite_words(CoordPair p) {
    const std::int32_t shifted = static_cast<std::int32_t>(p) >> 6;
    return (static_cast<std::uint32_t>(shifted) & 0x07FF03FFu) | 0x80008000u;
}

// Amplitudes of a direction inside the first quarter turn.
struct DirectionVector {
    std::uint16_t y;
    std::uint16_t x;
};

// Constant tables.
inline constexpr int DIRECTION_FOLDS = 65;
extern const DirectionVector direction_unit_vectors[DIRECTION_FOLDS];
// Twice the fold index of a 256-step value (288 entries) and of 4 x a 64-step value (576).
extern const std::uint16_t dir_vector_index[288];
extern const std::uint16_t dir_vector_index_fine[576];
// Angle (1/512 turn) of the ratio 128 x smaller / larger, and the octants' base angles.
extern const std::uint8_t direction_ratio_angles[129];
extern const std::int16_t direction_octant_bases[8];
extern void (*const direction_octant_combines[8])();
// Angle (1/256 turn) of the ratio 64 x smaller / larger, and the octants' base angles.
extern const std::uint8_t direction256_ratio_angles[65];
extern const std::int16_t direction256_octant_bases[8];
// Signed unit vector of each Direction64 (y, x) times 6, 4 and 2: muzzle and ring offsets.
struct CoordOffset {
    std::int16_t y;
    std::int16_t x;
};
extern const CoordOffset g_direction64_offsets_432[64];
extern const CoordOffset g_direction64_offsets_2CC[64];
extern const CoordOffset g_direction64_offsets_166[64];
// The stage-1 mid-boss's copy of the x 2 table, the same values.
extern const CoordOffset stage1_midboss_direction64_offsets_166[64];
// Turret pictures and muzzle offsets of the enemy and boss kinds, one entry per two steps of a
// Direction64 (callers index them by (direction AND 0x3E) / 2 unless they say otherwise): seven
// runs of 32 sprite codes (0x1566 + i, 0x1586 + i, 0x15A6 + i, 0x15C6 + i, 0x15E6 + i,
// 0x1606 + i, 0x1627 + i), muzzle offsets at four distances (long axis first), and the two
// muzzles of a twin gun.
inline constexpr std::size_t DIRECTION_SPRITES = 32;
extern const std::array<ArcadeLong, DIRECTION_SPRITES> g_direction_sprites_a, g_direction_sprites_b,
    g_direction_sprites_c, g_direction_sprites_d, g_direction_sprites_e, g_direction_sprites_f,
    g_direction_sprites_g;
extern const CoordOffset g_direction_offsets_400[DIRECTION_SPRITES], g_direction_offsets_500[DIRECTION_SPRITES],
    g_direction_offsets_540[DIRECTION_SPRITES], g_direction_offsets_600[DIRECTION_SPRITES];
struct TwinOffset {
    CoordOffset muzzles[2];
};
extern const TwinOffset g_direction_twin_offsets_840[DIRECTION_SPRITES];
// Direction64 of the four stick bits (0 up, 1 down, 2 left, 3 right); 0xFF for none.
extern const std::uint8_t g_stick_directions[16];
// Firing windows, one (negated width, low bound) pair per stage, read at byte offset g_stage_x4.
struct ShotLimit {
    std::int16_t neg_width;
    std::uint16_t low;
};
extern const ShotLimit shot_limits_y[5];
extern const ShotLimit shot_limits_x[5];
extern const ShotLimit shot_limits_y_second_loop[5];
extern const ShotLimit shot_limits_x_second_loop[5];

// Velocity. in: reg_d1.w = direction, reg_d0.w = speed (unsigned; 16 = one unit vector). out:
// reg_d2 = y velocity, reg_d3 = x velocity (amplitude x speed >> shift, signs on the low words),
// reg_d1.w = the quadrant bits (0x00, 0x40, 0x80, 0xC0). The moving ones add the low words to
// the object's y and x; the ones with a stopped test set reg_d2 = reg_d3 = 0 and move nothing
// while g_enemies_stopped is non-zero.
void velocity_from_direction();          // Direction64, shift 4
void velocity_from_dir();                // Direction64, shift 4, moves
void velocity_from_dir_unless_stopped(); // Direction64, shift 4, moves, stopped test
void velocity_from_dir256();             // Direction256, shift 4
void entity_advance256_apply();          // Direction256, shift 4, moves
void velocity_from_dir_scaled();         // Direction256, shift reg_d4.w
void entity_advance_scaled_apply();      // Direction256, shift reg_d4.w, moves, stopped test

// Entity movers: reg_d1 = direction byte +26, reg_d0 = speed byte +27 (upper bits clear), then
// as the velocity routines above, moving the object unless enemies are stopped (then reg_d2 =
// reg_d3 = 0). out: reg_d0, reg_d1, reg_d2, reg_d3.
void entity_velocity();        // direction & 63, Direction64, shift 4
void entity_advance256();      // Direction256, shift 4
void entity_advance_scaled();  // Direction256, shift reg_d4.w (1 or 3)

// Unless enemies are stopped: the object's y += low word of g_layer_b_shift; reg_d0 = the whole
// shift, reg_tmp.w = its high word. Stopped: nothing changes.
void entity_follow_scroll();
// reg_d2.w = low word of g_layer_b_shift, reg_d3.w = its high word; reg_d2 = reg_d3 = 0 while
// enemies are stopped.
void layer_b_shift_get();

// Aiming, from (reg_d0.w y, reg_d1.w x) to (reg_d2.w y, reg_d3.w x). out: reg_d1.w = the
// direction (0 when the points coincide), reg_d4 = 2 x octant, reg_d0.w = the ratio angle;
// reg_d2.w and reg_d3.w become the target's y + 0x1800 and x + 0x1800; reg_tmp = the larger
// and reg_tmp1 = the smaller of the ratio's terms. On coinciding points reg_d0 keeps the
// source y + 0x1800 and the scratch cells are not written.
void direction_between();
void direction256_between();
// From the object's position to (reg_d2.w, reg_d3.w); reg_d0.w, reg_d1.w = the object's y, x
// before the aim.
void direction_to_point();
void direction256_to_point();
// From the object to the record at reg_a0 (its words +2, +4).
void direction_to_entity();
void direction256_to_entity();
// From (reg_d0.w, reg_d1.w) to the target player of the slot at reg_a5 (target_player_get).
// out: cond_flag 0 and the aim's results, or cond_flag 1 and reg_d1 unchanged when nobody is in
// play; reg_a0 = the target player record, reg_a1 = the other one.
void aim_at_player();
void aim256_at_player();
// The same from the object's position.
void direction_to_target_player();
void direction256_to_target_player();
// direction_to_target_player, then (cond_flag 0) entity_turn_toward.
void entity_turn_to_target_player();

// Turning one 64-step toward reg_d1 & 63. Differences 1..31 turn up, 32..63 (opposite
// included) turn down. out: the result in reg_d0.w and reg_d1.w, reg_d2 = 63.
void entity_turn_toward();        // from the object's byte +26, stores the result there
void entity_dir_turned_toward();  // from the object's byte +26, object unchanged
void direction_turn_toward();     // from reg_d0 & 63
// Direction256 turning from reg_d0.b toward reg_d1.b: +1 for a positive signed byte difference,
// -1 for a negative one (a half turn goes down). out: reg_d0.b and reg_d1.w = the result.
void direction_step_toward();
// Up to reg_d5.w steps (one when reg_d5.w <= 0), the way taken once from the first difference,
// stopping on the target. out: reg_d0.b, reg_d1.w = the result, reg_d2.w = the target, reg_d5.w
// counted down by one per step.
void direction_steps_toward();

// Distances: max(A, B) + min(A, B) / 2 with A = |dy| - |dy| / 4 and B = |dx| (A taken when
// equal). out: reg_d0.w = the distance, reg_d1.w = half the smaller term, reg_d4.w = |dy| / 4,
// cond_flag 0.
void distance_between();           // (reg_d0, reg_d1) to (reg_d2, reg_d3)
void entity_distance_to();         // object to (reg_d2, reg_d3); reg_d0, reg_d1 as above
void entity_distance_to_entity();  // object to record reg_a0; reg_d2.w/reg_d3.w = its y/x
// Object to the player record reg_a0; reg_d0.w = 0x7FFF (and nothing else written but
// cond_flag 0) when that player is not in play.
void player_distance_or_max();
// reg_d0.w = the smaller (unsigned) of both players' player_distance_or_max values, reg_d1.w =
// player 1's; reg_a0 = g_player2; reg_d2, reg_d3, reg_d4 as the last distance left them.
void nearest_player_distance();
// reg_d0.w = the smaller |x difference| to the players in play (0x7FFF when none), reg_d1.w =
// player 1's (0x7FFF when not in play); reg_a0 = g_player1, reg_a1 = g_player2; cond_flag 0.
void nearest_player_by_x();
// reg_d0.w = |object x - x of record reg_a0|, reg_d2.w = that x; cond_flag 0.
void entity_x_distance();

// Bounds: cond_flag 1 = outside. Only reg_d0 (scratch) and cond_flag change.
void entity_check_bounds();       // x + scroll + 0x1C00 < 0x7000, y + 0x0800 < 0x8000
void entity_bounds_check_wide();  // same x test, y + 0x1000 < 0x9000
void entity_bounds_check_narrow();  // x + scroll + 0x0C00 < 0x5000, y + 0x0600 < 0x7C00
// The stage's firing window (second-loop tables while g_loop is non-zero): y, then x when y is
// inside. Only cond_flag changes.
void entity_in_shot_limits();
// The y window only, always from the first-loop table. Only cond_flag changes.
void entity_in_shot_limits_y();

// Players. A player is in play while bit 15 of its flags word is set (a destroyed player, bit 8,
// still is). reg_a0 = the target of slot reg_a5 (player 2 when its byte +2 is non-zero, else
// player 1, the other when that one is not in play), reg_a1 = the other; cond_flag 1 when
// neither is in play.
void target_player_get();
// The same choice from byte +43 of the enemy bullet at reg_a6.
void bullet_target_player_get();
// reg_a0 kept when in play (cond_flag 0); else, when reg_a1 is in play, reg_a0 and reg_a1 swap
// (cond_flag 0); else cond_flag 1.
void player_pair_pick_alive();
// reg_d0 = bit 0 for player 1 and bit 1 for player 2, each in play and not destroyed.
void players_alive_mask();
// reg_d0 = 0x10 for player 1 and 0x08 for player 2 under the same test.
void active_players_mask();

// reg_d1.w = ((reg_d0 + reg_d1 + 4) >> 3) & 63 and ((reg_d1 - reg_d0 + 4) >> 3) & 63, in 16
// bits: the aiming's last step for octants that add to and subtract from the base angle.
void direction_octant_add();
void direction_octant_subtract();
// cond_flag = 0.
void cond_flag_clear();

// Developer test objects: the object's byte +26 = g_stick_directions of player 2's held stick
// bits (reg_d0.w = the held word); no direction stores 64, sets reg_d2 = 0 and reg_d3.w = 0 and
// moves nothing; otherwise moves as entity_velocity.
void entity_move_by_p2_stick();
// Helicopters: mirrors the object's x about 0x1C00 when it is on the same half of the field as
// the player of bit 0 of slot reg_a5's byte +2 (no in-play test). out: cond_flag 1 when that
// player is on the right half; reg_d0.w = the player's x, reg_d6.w = the object's x + 0x0800.
void heli_x_limit_check();
