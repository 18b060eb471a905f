#pragma once
// Collision: once a frame, for one side, which enemy bullets, items, score pickups and enemy
// bodies touch the ship, and which enemy hit entities its shots, lasers and bomb damage. The
// pass destroys nothing: it ORs hit bits into the records of both parties and lowers hit points,
// and the owners react in their next update (the player task kills the ship, the enemies read
// their hit points and credit bits to award the score to the right side, items and pickups are
// collected by their own update). Game thread only; no state is kept from frame to frame.

#include <cstdint>

// The side's credit bit (0x1000 player 1, 0x0800 player 2), its hyper-active word and hyper
// level, stored at the start of each pass; the laser update also writes the hyper word.
extern std::uint16_t g_collision_hit_bits;
extern std::uint16_t g_hyper_hit_scratch, g_hyper_level_hit_scratch;
// The union box of the side's live shots (long high, long low, short high, short low) or of the
// laser bomb's parts (short high, short low, long high, long low), biased.
extern std::uint16_t g_collision_bounds[4];
// 1 when the bullet test of the last full pass hit the ship.
extern std::uint16_t g_player_was_hit;
// The two state words that collision_reset zeroes; nothing reads them.
extern std::uint16_t g_collision_state[2];
// Long-axis position at which the laser bomb's beam stops (0x7800 when nothing stops it); the
// laser bomb draws its beam up to it. Its stop entity is g_laser_bomb_hit_entity.
extern std::uint16_t g_laser_bomb_hit_position;

// At boot: zeroes the two collision state words.
void collision_reset();

// One side's full pass. in: reg_a0 = the side's 36 shots, reg_a1 = its laser header, reg_a2 =
// its laser part 27, reg_a3 = its laser part 30, reg_a4 = its PlayerRecord, reg_d0.w = credit bit
// (0x1000 player 1, 0x0800 player 2), reg_d1.w = hyper active, reg_d2.w = hyper level.
// Registers are not restored.
void player_collisions();
// The bullets-only pass: the same reg_a4, reg_d0, reg_d1, reg_d2; stores the scratch words and
// runs player_vs_bullets while the ship is in play (flag word bit 15).
void player_bullet_collisions();

// The ship reg_a4 against the enemy bullets within the search limit; at most one bullet hits.
// out: reg_d0.w = long high edge, reg_d1.w = long low, reg_d2.w = short high, reg_d3.w = short
// low (unbiased), cond_flag 1 when a bullet hit.  changes: reg_d7, reg_a6.
void player_vs_bullets();
// One bullet. in: reg_a6 = the bullet's long-axis word (+2), reg_a4 = the ship, reg_d0-reg_d3 =
// the ship's edges. A bullet hits when its point lies within the edges and it is neither
// cancelled (0x4000), nor has hit a ship already (0x1000), nor runs its first frame (0x0100):
// then the bullet's and the ship's flag words get 0x1000 and g_player_was_hit = 1.
// out: cond_flag 1 on a hit; reg_a6 advanced by 2.  keeps: every other cell.
void bullet_hits_player_check();
// Union box of the live shots of the 36 at reg_a0, with the bias reg_d7.w added, into
// g_collision_bounds.  keeps: every cell.
void shots_bounds_get();
// Union box of the live parts of the 45 bomb records, with the bias reg_d6.w added, into
// g_collision_bounds.  keeps: every cell.
void bomb_bounds_get();
// The beam of the laser header reg_a1 against the first and the second entity pool: damage, hit
// bits and the stop position (+16, unbiased at the end); the first goes on with the second.
// Called by the pass once the beam has been seen live.  keeps: every cell.
void laser_vs_enemies();
void laser_vs_enemies_second();
