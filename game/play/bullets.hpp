#pragma once
// Enemy bullets: one fixed pool of records that every enemy and boss fires into through the fire
// entries, and the once-a-frame update that starts, moves, draws, fades and frees them.
//
// The pool and its eight control words are one block (BULLET_BLOCK_BYTES), cleared, snapshotted
// and searched as the arcade layout has them. Spawns and walks consider only the first
// bullet_search_limit() records; the cancel's credit sweep alone walks the whole pool.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// One enemy bullet. Like every arcade-layout record its bytes lie at their own offsets: the set-ups
// store words from the registers that the movement reads back as bytes (+40 = 0x1410 is byte +40
// = 0x10 and byte +41 = 0x14). The target byte +43, which the motion library's
// bullet_target_player_get reads, goes through arcade_byte_read/arcade_byte_write.
struct EnemyBullet {
    std::uint16_t flags;       // 0x00  BULLET_* flag bits, type in bits 0-5; 0 = free
    std::uint16_t y;           // 0x02  long axis; 0xFFFF while free
    std::uint16_t x;           // 0x04  short axis
    std::int16_t sprite_dy;    // 0x06  added to the position when drawn
    std::int16_t sprite_dx;    // 0x08
    ArcadeLong code;           // 0x0A  sprite code; animations add 1 to the whole long
    std::uint16_t size;        // 0x0E  sprite size word
    std::uint8_t look[10];     // 0x10  look state of the movement type
    std::uint8_t direction;    // 0x1A  Direction256 (a Direction64 is stored times 4)
    std::uint8_t speed;        // 0x1B
    std::uint16_t attribute;   // 0x1C  sprite attribute word
    std::int16_t vy;           // 0x1E  per-frame velocity, set on the first frame
    std::int16_t vx;           // 0x20
    ArcadeLong move_case;      // 0x22  per-frame case of the movement
    std::uint8_t params[20];   // 0x26  parameters of the movement type
    std::uint8_t fired_direction;  // 0x3A
    std::uint8_t fired_speed;      // 0x3B
    std::int16_t pickup_kind;  // 0x3C  pickup kind x 4 left when a fade ends; negative: none
    std::uint16_t spare;       // 0x3E
};
static_assert(sizeof(EnemyBullet) == 64 && offsetof(EnemyBullet, code) == 0x0A &&
              offsetof(EnemyBullet, direction) == 0x1A && offsetof(EnemyBullet, move_case) == 0x22 &&
              offsetof(EnemyBullet, params) == 0x26 && offsetof(EnemyBullet, pickup_kind) == 0x3C);
static_assert(std::is_trivially_copyable_v<EnemyBullet> && std::is_standard_layout_v<EnemyBullet>);

// Flag word bits.
inline constexpr std::uint16_t BULLET_LIVE = 0x8000;
inline constexpr std::uint16_t BULLET_CANCELLED = 0x4000;    // fades out
inline constexpr std::uint16_t BULLET_FADE_STARTED = 0x2000;
inline constexpr std::uint16_t BULLET_HIT_SHIP = 0x1000;     // freed by the next update
inline constexpr std::uint16_t BULLET_BLINK = 0x0800;        // toggles every other frame
inline constexpr std::uint16_t BULLET_DIR256 = 0x0200;       // fired with a 256-step direction
inline constexpr std::uint16_t BULLET_FIRST_FRAME = 0x0100;
inline constexpr std::uint16_t BULLET_TYPE_MARK = 0x0080;    // carried from some type records
inline constexpr std::uint16_t BULLET_TYPE_MASK = 0x003F;

// Bullet types with a record and a movement of their own in this edition: 0-35, and in ember-mode
// its own type 36. Types 14 and 15 have all-zero records; spawns of them are refused.
inline constexpr std::size_t BULLET_TYPE_COUNT = edition::ember ? 37 : 36;
#if !EMBER_EDITION
// The Ivory Crown edition's types 36-38 take type 27's record, set-up and movement.
inline constexpr std::uint16_t BULLET_IVORY_FIRST_TYPE = 36, BULLET_IVORY_LAST_TYPE = 38;
#endif

// The pool and its control words, in this order (BULLET_BLOCK_BYTES).
struct BulletBlock {
    EnemyBullet bullets[BULLET_POOL_SIZE];
    std::uint16_t alive;           // live bullets counted by the last update
    std::uint16_t look_phase;      // 0, 1, 2: advanced by every bullet that runs its first frame
    std::uint16_t cancel;          // frames the bullet cancel still runs
    std::int16_t cancel_kind;      // what the running cancel does to each live bullet
    std::uint16_t limit_raised_1;  // the search limit's flags; each counts only when all the
    std::uint16_t limit_raised_2;  // earlier ones are set
    std::uint16_t limit_raised_3;
    std::uint16_t clear_request;
};
static_assert(sizeof(BulletBlock) == BULLET_BLOCK_BYTES);
static_assert(std::is_trivially_copyable_v<BulletBlock> && std::is_standard_layout_v<BulletBlock>);

extern BulletBlock g_bullets;
inline constexpr std::uint16_t& g_bullets_alive = g_bullets.alive;
inline constexpr std::uint16_t& D_00299762 = g_bullets.look_phase;
inline constexpr std::uint16_t& g_bullet_cancel = g_bullets.cancel;
inline constexpr std::int16_t& g_bullet_cancel_kind = g_bullets.cancel_kind;
// Set every frame in the second loop and by bosses, mid-bosses, big enemies and scroll events;
// the stage clear clears all four flags.
inline constexpr std::uint16_t& g_bullet_limit_raised_1 = g_bullets.limit_raised_1;
inline constexpr std::uint16_t& g_bullet_limit_raised_2 = g_bullets.limit_raised_2;
inline constexpr std::uint16_t& g_bullet_limit_raised_3 = g_bullets.limit_raised_3;
inline constexpr std::uint16_t& g_bullets_clear_request = g_bullets.clear_request;

// Records from the start of the pool that spawns, the update and the collision scan consider:
// one of BULLET_SEARCH_LIMITS by the limit flags.
std::size_t bullet_search_limit();

// Register cells that the spawns keep across their work (the cancel and the update keep reg_d7
// in g_bullet_spawn_saved_d7 across a pickup spawn), and those of the multi-bullet entries.
// Single cells: the families never nest.
extern std::uint32_t g_bullet_spawn_saved_d0, g_bullet_spawn_saved_d7;
extern std::uint8_t *g_bullet_spawn_saved_a0, *g_bullet_spawn_saved_a1;
extern std::uint32_t g_bullet_fire_saved_d0, g_bullet_fire_saved_d1;
extern std::uint8_t* g_bullet_fire_saved_a0;

// Fire entries.
// in: reg_d0 = speed (high word, signed) << 16 | bullet type (low word); reg_d1.b = direction
// (Direction64 for the entries without 256 in their name, Direction256 for the others);
// reg_d2 = CoordPair position; reg_d3 = CoordPair offset added to it (0 none) and a set-up
// argument; reg_d4, reg_d5 = set-up arguments of the type; reg_a5 = the firing EnemySlot (type 28
// and the second-loop fire of bullet_fire and bullet_fire256 read it).
// out: cond_flag 1 when the last spawn found no free record, 0 when it made its bullet or was
// refused (enemies stopped, bullets blocked, a bomb other than the laser bomb, a type outside the
// edition's table or 14 or 15); not written while g_no_enemy_bullets holds every shot back.
// keeps: every cell but cond_flag, reg_tmp and reg_tmp3, except that the single 64-step spawns
// leave reg_d1.b = direction & 63.
void bullet_spawn();
void bullet_fire_direct();
void bullet_fire_fixed();
void bullet_fire();
void bullet_fire_fast();
void bullet_fire_double();
void bullet_fire_2way();
void bullet_fire_3way();
void bullet_spawn256();
void bullet_fire256_direct();
void bullet_fire256_fixed();
void bullet_fire256();
void bullet_fire256_fast();
void bullet_fire256_double();
void bullet_fire256_2way();
void bullet_fire256_3way();
// The second-loop forms, as the entries above call them in the second loop (any loop here).
void bullet_fire_loop2();
void bullet_fire256_loop2();
void bullet_fire_loop2_double();
void bullet_fire_loop2_2way();
void bullet_fire_loop2_3way();
void bullet_fire_loop2_double_from_task();
void bullet_fire256_loop2_double();
void bullet_fire256_loop2_2way();
void bullet_fire256_loop2_3way();
void bullet_fire256_loop2_double_from_task();

// Zeroes the block and the second bullet queue's cursor and sets every record's y to -1.
void bullets_clear();
// A stored block (BULLET_BLOCK_BYTES, as the snapshot keeps g_bullets) that the update can run:
// every live record holds a type this run fires, and the fields the update indexes with (the
// look list and its index, type 33's frame index, the parent link of an attached bullet, the
// pickup of a cancelled one) lie within their tables. Changes nothing.
bool bullets_block_check(const std::uint8_t* block);

// Frees the bullet at reg_a6: flag word 0, y -1.
void bullet_slot_reset();
// Once a frame from the objects task: the cancel, then the walk over the live bullets (first
// frames, fades, moves, sprites, movement cases), the queues' counts and the boss slowdown test.
// changes: reg_a0, reg_a4, reg_a6, reg_d0-reg_d7, reg_tmp.
void bullets_update();
// Applies the running bullet cancel to the records within the search limit; the first step of
// bullets_update. Kind -1: every live bullet is marked cancelled with no pickup, and fades. Kind 0
// or more: every live bullet becomes a pickup of kind value / 4 (a full pickup pool leaves none;
// in ember-mode a type-36 bullet leaves none) and is freed.
void bullets_cancel_update();
// in: reg_d1.b = Direction256, reg_d0.w = speed.  out: reg_d2 = y velocity, reg_d3 = x velocity
// (velocity_from_dir256).
void bullet_velocity_from_dir256();

#if EMBER_EDITION
// 1 when the bullet at reg_a6 is of the edition's type 36 (a plain C result; no cell written).
bool bullet_is_type_24();
// Turns the bullet at reg_a6 into a score star of kind reg_d0.w / 4 (pickup_spawn_here), except a
// type-36 bullet, which leaves none.
void bullet_cancel_to_pickup();
#endif

// Test seam: the update calls these in place of pickup_spawn_here and spawn_request_add;
// nullptr puts the game's own routine back.
void bullets_neighbour_calls_for_test(Routine pickup_spawn_here, Routine spawn_request_add);

// The bullet cancel (bullet_cancel.cpp). A request sets g_bullet_cancel and g_bullet_cancel_kind;
// bullets_cancel_update applies them in each bullet update while the timer runs, and the player
// support's bullets_hold_timer_tick ends the cancel. Every request first asks whether a hyper
// cancel (kind 32 to 60 with the timer running) is under way and is refused then: out: cond_flag
// 1 when refused (nothing changed), else 0.
// The plain cancel (timer 1, kind -1: the bullets fade and leave nothing). keeps: every register.
void bullet_cancel_begin();
void bullet_cancel_on_boss_hit();
// The plain cancel, then, unless a stage boss's fight is on (g_boss_present_b1 bit 0x02), the
// credit sweep: 0x23 (Ivory Crown edition 0x46) per live bullet of the whole pool to the sides in
// play / player 1 alone / player 2 alone / the credit bits of reg_d1.b (0x10 player 1, 0x08
// player 2). The sweep keeps every register through save bank 1.
void bullet_cancel_for_alive_players();
void bullet_cancel_by_player1();
void bullet_cancel_by_player2();
void bullet_cancel_with_flags();
// As bullet_cancel_with_flags, with kind 0: the live bullets become kind-0 stars at once.
void bullet_cancel_with_flags_plain();
// out: cond_flag 1 while a hyper cancel runs, else 0.
void bullet_cancel_hyper_active();
// The steps the starters share: the sides-in-play credit (returns at once during a stage boss's
// fight), the same without that test, the sweep with the credit bits of reg_d1.b, and the empty
// routine through which the starters end when they do not sweep.
void bullet_cancel_credit_players();
void bullet_cancel_credit_alive();
void bullets_cancel_sweep();
void bullet_cancel_skip();
