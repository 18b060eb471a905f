#pragma once
// The playfield effects: explosions, debris, sparks and wrecks. Each is a fixed pool of records in
// arcade layout that begin like an enemy entity (+2 long-axis position y, +4 short-axis position
// x, both in 1/64 pixel; sprite offsets, code and size words), so that the runtime core's entity
// draws draw them unchanged. The objects task runs one update per pool each frame; enemies,
// bosses and the player weapons spawn into them. Records are free when word 0 is 0 (wrecks: while
// bit 15 of word 0 is clear) and taken first-free from the start of their pool.
//
// Byte fields (direction +26, speed +27 and the like) are read and written through
// arcade_byte_read/arcade_byte_write, as the motion library reads them.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"

// ---- Explosions ----

inline constexpr std::size_t EXPLOSION_COUNT = 80;
// Kinds: bit 7 chooses the second script table, bits 0-6 its entry.
inline constexpr std::size_t EXPLOSION_SCRIPT_ENTRIES = 34;
inline constexpr std::uint16_t EXPLOSION_STARTED = 0x4000;

struct Explosion {
    std::uint16_t kind;            // 0x00  0 free; else 0x8000 | kind, bit 14 once started
    std::int16_t y, x;             // 0x02
    std::int16_t offset_y, offset_x;  // 0x06  from the frame list's header
    std::uint16_t sprite_word;     // 0x0A  the current frame entry's two words
    std::uint16_t sprite_code;     // 0x0C
    std::uint16_t size;            // 0x0E  from the frame list's header
    std::uint16_t ground;          // 0x10  non-zero: follows the ground scroll as well
    std::int16_t debris;           // 0x12  pieces - 1 to throw once; -1 none
    std::uint16_t debris_variant;  // 0x14  the debris spawn word's low half
    std::uint16_t unused16;        // 0x16
    std::uint16_t delay;           // 0x18  updates before it starts
    std::uint16_t drift;           // 0x1A  bytes +26 direction (256 steps), +27 speed
    std::uint16_t attribute;       // 0x1C  byte +28 = 0x1E after a spawn, +29 the caller's
    std::uint16_t draw_code;       // 0x1E  0, 4, 8, 12, 16: entity_draw_layer1 to _layer5
    std::uint16_t deceleration;    // 0x20  bytes +32 period, +33 countdown
    std::int16_t decel_y, decel_x;  // 0x22  taken off the drift velocity once a period
    ArcadeLong start_offset;       // 0x26  added once to the position pair at the start
    ArcadeLong frame_cursor;       // 0x2A  packed: the frame list item under the cursor
    ArcadeLong timing_cursor;      // 0x2E  packed: the next timing word
    std::int16_t frame_updates;    // 0x32  updates left for the shown frame
    std::int16_t velocity_y, velocity_x;  // 0x34  drift velocity
};
static_assert(sizeof(Explosion) == 56 && offsetof(Explosion, draw_code) == 30);
static_assert(offsetof(Explosion, start_offset) == 38 && offsetof(Explosion, frame_updates) == 50);
static_assert(std::is_trivially_copyable_v<Explosion> && std::is_standard_layout_v<Explosion>);

// The pool, and behind it the spare record that a spawn hands out when it has no real one to
// give; the spare is never updated or drawn, so a caller may fill it without effect.
struct ExplosionPool {
    Explosion records[EXPLOSION_COUNT];
    Explosion spare;
};
extern ExplosionPool g_explosion_pool;
inline constexpr Explosion* const g_explosions = g_explosion_pool.records;
inline constexpr Explosion* const explosion_spawn_buffer = &g_explosion_pool.spare;

// Zeroes the 80 records and the spare.
void explosions_clear();
// in: reg_d0.w = kind.  out: reg_a0 = the record to fill (the spare when the kind's entry is 34
// or more or the pool is full).  keeps: every other register.
void explosion_spawn();
// Once a frame from the objects task. Uses reg_a6 (each record) and reg_d7 (the countdown).
void explosions_update();
// A ring of delayed pieces flying outward. in: reg_d0.w = speed shift, reg_d1.b = base direction
// (256 steps), reg_d2 = position (y high, x low), reg_d3.w = draw code.  out: reg_d6 = the shift,
// reg_a0 = the last piece.
void explosion_burst_large();
void explosion_burst_medium();
void explosion_burst_small();
// in: reg_a6 = an entity. The wave cannon's cluster at its position: the medium ground explosion
// sound and eleven explosions (kinds 13 and 0x85 in turn) with their own delays, drifts, start
// offsets and one debris piece each, draw code 16. out: reg_a0 = the last record.
void wave_cannon_explode();
#if !EMBER_EDITION
// The Ivory Crown edition's final boss burst: clears every explosion, spawns 39 at the position
// (long axis for +2, short axis for +4; a boss passes its entity's y and x) and starts the boss
// shake.
void ivory_crown_boss_burst(std::int16_t long_axis, std::int16_t short_axis);
#endif

// ---- Debris ----

inline constexpr std::size_t DEBRIS_COUNT = 20;
// Records used while both sides play or in the second loop.
inline constexpr std::size_t DEBRIS_COUNT_LIMITED = 10;
inline constexpr std::uint16_t DEBRIS_LIVE = 0x8000;
inline constexpr std::uint16_t DEBRIS_NARROW = 0x0400;

struct Debris {
    std::uint16_t flags;           // 0x00  0 free, 0x8000 live, 0x8400 live narrow directed piece
    std::int16_t y, x;             // 0x02
    std::int16_t offset_y, offset_x;  // 0x06
    std::uint16_t sprite_word;     // 0x0A
    std::uint16_t sprite_code;     // 0x0C
    std::uint16_t size;            // 0x0E
    std::uint16_t frame_offset;    // 0x10  byte offset of the frame entry to show next
    std::uint16_t frame_restart;   // 0x12  where the offset goes after entry 0
    ArcadeLong frames;             // 0x14  packed: the frame list
    std::uint16_t blink;           // 0x18  the pattern's word; its low byte counts the blinking down
    std::uint16_t motion;          // 0x1A  bytes +26 direction (256 steps), +27 speed
    std::uint16_t attribute;       // 0x1C  0x1E; byte +29 bit 0x20 in the second half-turn
    std::int16_t variant;          // 0x1E  negative: a directed piece
    std::uint16_t rise;            // 0x20  pattern word 5; byte +33 the directed rise
    std::uint16_t life;            // 0x22  updates before blinking
    std::uint16_t draw_code;       // 0x24  0, 4, 8, 12, 16
    std::uint16_t unused[13];      // 0x26
};
static_assert(sizeof(Debris) == 64 && offsetof(Debris, frames) == 20 && offsetof(Debris, draw_code) == 36);
static_assert(std::is_trivially_copyable_v<Debris> && std::is_standard_layout_v<Debris>);

extern Debris g_debris[DEBRIS_COUNT];
// Live pieces.
extern std::int16_t g_debris_count;
// The spawn word of the spawn in progress.
extern std::uint32_t debris_spawn_state;

// Zeroes the 20 records and the count.
void debris_clear();
// in: reg_a6 = the source (its +2, +4 the start position), reg_d0 = spawn word: bits 0-15 the
// variant word, 16-23 pieces - 1, 24-31 the base direction of directed pieces (64 steps).
// out: cond_flag 0 when every piece found a record, 1 when the pool ran out (then reg_d1 =
// 0x0000FFFF), reg_a0 = the last record used, reg_d3 = the piece counter.  keeps: every other
// register, reg_d0 included.
void debris_spawn();
// Once a frame from the objects task, after the explosions.  keeps: reg_a5.
void debris_update();

// ---- Sparks ----

inline constexpr std::size_t SPARK_HALF_COUNT = 30;
// Records of a half used while both sides play.
inline constexpr std::size_t SPARK_HALF_COUNT_LIMITED = 15;

struct Spark {
    std::uint16_t flags;           // 0x00  0 free; else 0x8000 | the velocity code of its spawn
    std::uint16_t timer_mode;      // 0x02  0, 4, 8 or 12
    std::int16_t y, x;             // 0x04  one 32-bit pair for the motion (y high)
    std::uint16_t sprite_word;     // 0x08
    std::uint16_t sprite_code;     // 0x0A
    std::uint16_t size;            // 0x0C
    std::uint16_t attribute;       // 0x0E
    std::uint16_t unused16;        // 0x10
    std::uint16_t frame_timers;    // 0x12  the setup's word: low byte reload, high byte countdown
    std::uint16_t frame_offset;    // 0x14  byte offset of the next frame entry, counting down by 4
    ArcadeLong frames;             // 0x16  packed: the frame list
    std::uint16_t second_timers;   // 0x1A  the setup's word: low byte reload, high byte countdown
    std::int16_t velocity_y, velocity_x;  // 0x1C  one 32-bit pair added to the position
    std::uint16_t unused32;        // 0x20
};
static_assert(sizeof(Spark) == 34 && offsetof(Spark, frames) == 22 && offsetof(Spark, velocity_y) == 28);
static_assert(std::is_trivially_copyable_v<Spark> && std::is_standard_layout_v<Spark>);

// Player 1's half, then player 2's (g_sparks_second_half).
extern Spark g_sparks[2 * SPARK_HALF_COUNT];
inline constexpr Spark* const g_sparks_second_half = g_sparks + SPARK_HALF_COUNT;
// Live sparks in both halves.
extern std::int16_t g_spark_count;

// Zeroes both halves and the count.
void sparks_clear();
// The spawns keep every register in save bank 4 and restore them; result cond_flag: 0 = every
// requested spark placed, 1 = the half ran out of records (or the spawn refused). reg_a6 = the
// source (+2, +4 origin, byte +26 direction, word +28 attribute).
// One spark of a random shot setup; reg_d0.w = velocity code, reg_a4 = the shooter's record
// (g_player1: first half), reg_d7 = passed on. Refused in the second loop.
void sparks_spawn_for_shot();
// Two laser sparks: the second half when word +26 of the source is 0, else the first.
void sparks_spawn_for_laser();
void sparks_spawn_for_laser_first_half();
void sparks_spawn_for_laser_second_half();
// One spark of a random bomb setup, in the half of the running bomb's side.
void sparks_spawn_for_bomb();
// Once a frame from the objects task: moves the sparks and writes their sprites into the spark
// queue from its start.
void sparks_update();

// ---- Wrecks ----

inline constexpr std::size_t WRECK_COUNT = 30;
// Records used unless exactly one side plays in the first loop.
inline constexpr std::size_t WRECK_COUNT_LIMITED = 15;
inline constexpr std::uint16_t WRECK_LIVE = 0x8000;

struct Wreck {
    std::uint16_t flags;           // 0x00  bit 15 live; 0x8000 | kind x 4
    std::int16_t y, x;             // 0x02
    std::int16_t offset_y, offset_x;  // 0x06
    std::uint16_t sprite_word;     // 0x0A
    std::uint16_t sprite_code;     // 0x0C
    std::uint16_t size;            // 0x0E
    std::uint16_t frame_offset;    // 0x10  byte offset of the next frame entry
    std::uint16_t frame_restart;   // 0x12  where the offset goes after entry 0
    ArcadeLong frames;             // 0x14  packed: the frame list
    std::uint16_t setup_word4;     // 0x18
    std::uint16_t unused26;        // 0x1A
    std::uint16_t attribute;       // 0x1C  byte +28 0x1E, +29 0x20 (mirror) or 0
    std::uint16_t draw;            // 0x1E  byte +30 0, +31 the draw code (0, 4, ..., 16)
    std::int16_t release_line;     // 0x20  released once its y is below this
    std::uint16_t unused[7];       // 0x22
};
static_assert(sizeof(Wreck) == 48 && offsetof(Wreck, frames) == 20 && offsetof(Wreck, release_line) == 32);
static_assert(std::is_trivially_copyable_v<Wreck> && std::is_standard_layout_v<Wreck>);

extern Wreck g_wrecks[WRECK_COUNT];
// Live wrecks, and the two allowances of the crowding check of the last spawn (records at the
// new wreck's x; kind-1 wrecks in the second loop).
extern std::int16_t g_wreck_count;
extern std::int16_t g_wreck_same_x_allowance;
extern std::int16_t g_wreck_kind1_allowance;

// Zeroes the pool, the count and both allowances.
void wrecks_clear();
// in: reg_d0 = wreck code (bits 2-5 the kind, 0-3), reg_d1.b = draw code, reg_a6 = the destroyed
// entity. wreck_spawn places it at the entity's +2, +4; wreck_spawn_a there plus reg_d2 (one
// 32-bit add, y high); wreck_spawn_b at reg_d2 (y high, x low).
// out: reg_a0 = the record used; cond_flag 0 when a free record was found (also when the spot was
// too crowded and nothing was made), 1 when every usable record is live (then reg_d3 =
// 0x0000FFFF).  keeps: every other data register.
void wreck_spawn();
void wreck_spawn_a();
void wreck_spawn_b();
// Once a frame from the objects task, before every other object update.
void wrecks_update();

// ---- The effects in the gameplay snapshot ----

// The pools' places in the combat block (`block` = its start): copy out; check a stored block
// (every live record's frame-list link, offsets, draw code and timer mode, and the counts);
// copy back a block the check accepted.
void effects_state_capture(std::uint8_t* block);
bool effects_state_check(const std::uint8_t* block);
void effects_state_apply(const std::uint8_t* block);
