#pragma once
// Score pickups: the stars that destroyed enemies, ground installations, cancelled bullets and
// surplus hyper items leave behind, and the bees (bees.cpp). A ship collects one by touching it
// (the collision pass ORs its credit bit into the flag word); the pickup then pays a packed-BCD
// score, counts toward the side's stage star tally and, for most kinds, becomes a small value
// display that grows, holds and shrinks. Twenty kinds, each with a record template, a start
// routine and a per-frame routine. Game thread only; register-file routines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// One score pickup, 44 bytes in the arcade layout (16-bit words at their offsets; the single
// bytes +20, +21, +24, +25, +26, +27, +30 and +31 through arcade_byte_read/write, as the motion
// library reads +26 and +27). The first 32 bytes have the hit-entity layout that the sprite
// queues and the collision pass read.
struct ScorePickup {
    std::uint16_t flags;       // 0x00  PICKUP_* bits, kind in bits 2-6; 0 = free
    std::uint16_t y;           // 0x02  long axis; 0 once freed (the collision pass skips it)
    std::uint16_t x;           // 0x04  short axis
    std::int16_t sprite_dy;    // 0x06
    std::int16_t sprite_dx;    // 0x08
    ArcadeLong code;           // 0x0A  sprite code
    std::uint16_t size;        // 0x0E  sprite size word
    std::uint16_t reach[4];    // 0x10  collision reaches; the value display's words while it runs
    std::uint16_t anim;        // 0x18  bytes +24 delay reload, +25 delay counter; bees: wing beat
    std::uint16_t motion;      // 0x1A  bytes +26 direction, +27 speed or re-aim mask; drift
    std::uint16_t attribute;   // 0x1C  sprite attribute word
    std::uint16_t course;      // 0x1E  bytes +30, +31: flight entry / first aim; multiplier
    std::int16_t vy;           // 0x20  velocity per frame
    std::int16_t vx;           // 0x22
    ArcadeLong target;         // 0x24  homing stars: packed link of g_player1 or g_player2
    ArcadeLong draw;           // 0x28  ground stars and bees: packed link of their draw routine
};
static_assert(sizeof(ScorePickup) == 44 && offsetof(ScorePickup, target) == 0x24 &&
              offsetof(ScorePickup, draw) == 0x28 && offsetof(ScorePickup, course) == 0x1E);
static_assert(std::is_trivially_copyable_v<ScorePickup> && std::is_standard_layout_v<ScorePickup>);

// Field offsets.
namespace sp {
inline constexpr std::size_t flags = 0, y = 2, x = 4, sprite_dy = 6, sprite_dx = 8, code = 10, size = 14;
inline constexpr std::size_t value_index = 16, value_set = 18, step_reload = 20, step_counter = 21;
inline constexpr std::size_t code_step = 22, anim = 24, steps_left = 24, anim_counter = 25, growing = 25;
inline constexpr std::size_t direction = 26, speed = 27, drift = 26, attribute = 28;
inline constexpr std::size_t course_frames = 30, course_next = 31, first_aim = 31, multiplier = 30;
inline constexpr std::size_t vy = 32, vx = 34, target = 36, draw = 40;
}  // namespace sp

// Flag word bits.
inline constexpr std::uint16_t PICKUP_LIVE = 0x8000;
inline constexpr std::uint16_t PICKUP_DOUBLED = 0x2000;     // a doubled bee
inline constexpr std::uint16_t PICKUP_TOUCHED_P1 = 0x1000;  // ORed in by the collision pass
inline constexpr std::uint16_t PICKUP_TOUCHED_P2 = 0x0800;
inline constexpr std::uint16_t PICKUP_COLLECTED = 0x0080;   // a star's value display runs
inline constexpr std::uint16_t PICKUP_KIND_MASK = 0x007C;
inline constexpr std::uint16_t PICKUP_GROUND_BEE = 0x0004;
inline constexpr std::uint16_t PICKUP_BEE_COLLECTED = 0x0001;  // a bee's value display runs

inline constexpr std::size_t PICKUP_KIND_COUNT = 20;
inline constexpr std::uint16_t PICKUP_KIND_GROUND_BEE = 1, PICKUP_KIND_FLYING_BEE = 16;
// Records every spawn searches; the Ivory Crown pool's records after them hold only bees.
inline constexpr std::size_t PICKUP_SPAWN_SLOTS = 70;
inline constexpr std::size_t PICKUP_SLOTS = 70;
#if !EMBER_EDITION
inline constexpr std::size_t IVORY_CROWN_PICKUP_SLOTS = 80;
#endif

// The pools: g_pickups; in the Ivory Crown edition ivory_crown_pickups instead (g_pickups unused).
extern ScorePickup g_pickups[PICKUP_SLOTS];
#if !EMBER_EDITION
extern ScorePickup ivory_crown_pickups[IVORY_CROWN_PICKUP_SLOTS];
#endif
// The edition's pool and its record count.
ScorePickup* pickups_active_pool();
std::size_t pickups_active_slots();

// Live records of the active pool; the walk and the collision scan stop after that many.
extern std::uint16_t g_bullet_count;
// Stage star tallies (capped at 999): air and homing stars count small, ground stars large.
extern std::uint16_t g_p1_stage_stars_small, g_p1_stage_stars_large;
extern std::uint16_t g_p2_stage_stars_small, g_p2_stage_stars_large;
inline constexpr std::uint16_t PICKUP_TALLY_MAX = 999;
// Bees collected in the stage by both sides; 4 x the bee value index (0 to 60).
extern std::uint16_t g_stage_bees_collected;
extern std::uint16_t g_bee_value_step;
inline constexpr std::uint16_t BEE_VALUE_STEP_MAX = 60;
// The spawn's save cells: the caller's reg_d7 and reg_a0, which pickup_spawn_init restores when
// it ends, and the offset. Single cells: spawns never nest.
extern std::uint32_t D_0028DE90;
extern std::uint8_t* D_0028DE8C;
extern std::uint32_t D_0028DE94;

// ---- Spawning ----
// in: reg_a6 = the source record (+2/+4 its position), reg_d0.w = kind x 4 (0..76); reg_d1 = the
// offset pair (high word y, low word x) for the plain and variant entries; reg_d2 = the draw-layer
// index (0..5) for the variant entries (ground stars and ground bees draw through it).
// out: cond_flag 1 when the first 70 records were all live (nothing changed), else 0, also when
// the pickup was dropped for lying outside the field. keeps: reg_d7, reg_a0, reg_a1.
void pickup_spawn_plain();
void pickup_spawn_here();
void pickup_spawn_variant();
void pickup_spawn_variant_here();
// The common body: in: reg_a0 = the free record, reg_d0.w = kind x 4, reg_d1 = offset pair,
// reg_d2.w = draw-layer code (index x 4), reg_a6 = the source, reg_d7.w = the slot search counter
// (69 - slot), D_0028DE90 / D_0028DE8C = the caller's reg_d7 / reg_a0, which it restores.
// keeps: reg_a1. A kind past the table leaves the record free.
void pickup_spawn_init();

// ---- Frame and clears ----
// Once a frame from the objects task: every live record, by its kind or its value display.
void pickups_update();
void pickups_update_loop();
// The active pool, the tallies, the bee counts and g_bullet_count zeroed (game start).
void pickups_clear();
// The four tallies and g_stage_bees_collected zeroed (stage start, next stage).
void stage_counts_reset();
// The side's two tallies and g_stage_bees_collected zeroed (a ship lost).
void p1_stage_counts_reset();
void p2_stage_counts_reset();
// As stage_counts_reset, and g_bee_value_step = 0 (a continue).
void bee_counts_reset();

// ---- Kinds (the tables' routines; in: reg_a0 = the record for the start routines, reg_a6 =
// the record and reg_d1 = its flag word for the per-frame routines) ----
void pickup_init_scatter_0();
void pickup_init_scatter_1();
void pickup_init_scatter_2();
void pickup_init_scatter_3();
void pickup_init_spread_a();
void pickup_init_spread_b();
void pickup_init_spread_c();
void pickup_init_spread_reset();
void pickup_init_random_delay_a();
void pickup_init_random_delay_b();
void pickup_init_to_player1_offsets_0();
void pickup_init_to_player1_offsets_1();
void pickup_init_to_player1_offsets_2();
void pickup_init_to_player1_offsets_3();
void pickup_init_to_player2_offsets_0();
void pickup_init_to_player2_offsets_1();
void pickup_init_to_player2_offsets_2();
void pickup_init_to_player2_offsets_3();
void pickup_init_timer();
void score_pickup_kind0();
void score_pickup_air_star_medium();
void score_pickup_air_star_large();
void score_pickup_air_star_huge();
void score_pickup_ground_star_small();
void score_pickup_ground_star_large();
void score_pickup_p1_homing_star_small();
void score_pickup_p1_homing_star_medium();
void score_pickup_p1_homing_star_large();
void score_pickup_p1_homing_star_huge();
void score_pickup_p2_homing_star_small();
void score_pickup_p2_homing_star_medium();
void score_pickup_p2_homing_star_large();
void score_pickup_p2_homing_star_huge();
void score_pickup_bee();

// The value display (reg_a6 = the record): its start from +16 (value index) and +18 (set x 4),
// and its step, which frees the record at its end.
void pickup_collected_begin();
void pickup_collected_update();
// Field bounds of ground stars and bees. out: cond_flag 1 outside.
void pickup_bounds_check();

// ---- Bees (bees.cpp) ----
#if !EMBER_EDITION
// The bee container's spawn: in: reg_a6 = source, reg_d0.w = kind x 4 (4 ground bee, 64 flying
// bee), reg_d2 = draw-layer index. Normal edition: the first free of the 70 records; Ivory Crown
// edition: of records 70 to 79. out and keeps as the spawn entries. The second edition has no
// reserved bee records and no such spawn: its container calls pickup_spawn_variant_here.
void bee_pickup_spawn();
#endif
// The collecting side's miss count, chain timer and hit count for bee_collected (out: reg_d3.w,
// reg_d4.w, reg_d5.w; during a stage boss's fight the boss hit count and its timer), and the
// hyper gauge feed of the hit count (not during the side's hyper).
void p1_bee_value_update();
void p2_bee_value_update();
// in: reg_a6 = the touched bee, reg_d3-reg_d5 from the value update. Counts, doubles, values and
// pays it.
void bee_collected();
// The collected bee's display step, with the multiplier and, when doubled, the blinking marker.
void pickup_collected_update_blinking();
// in: reg_a6 = the bee, reg_d1 = position pair P. Draws the multiplier (word +30); out: reg_d1 =
// the position it leaves. keeps: reg_d6, reg_d7.
void pickup_draw_value_large();

// ---- Tables (pickups_data.cpp) ----
// Record template: the words copied into +6 .. +24 and +28.
struct PickupTemplate {
    std::int16_t sprite_dy, sprite_dx;
    std::uint16_t code_high, code_low, size;
    std::uint16_t reach[4];
    std::uint16_t anim;
    std::uint16_t attribute;
};
extern const std::array<const PickupTemplate*, PICKUP_KIND_COUNT> pickup_init_routines;
extern const std::array<Routine, PICKUP_KIND_COUNT> pickup_spawn_init_table;
extern const std::array<Routine, PICKUP_KIND_COUNT> pickups_update_loop_table;
// Draw routines by draw-layer index: 0 and 1 layer 1, 2 to 5 layers 2 to 5, 6 and 7 none.
extern const std::array<Routine, 8> entity_draw_layer_routines;
// Start-code offsets 0, 2, .. 14, read at byte offset (rng & 0x0E).
extern const std::array<std::uint16_t, 8> pickup_start_offsets_0, pickup_start_offsets_1,
    pickup_start_offsets_2, pickup_start_offsets_3;
// The value display's first codes by set, ten each.
extern const std::array<std::array<std::uint32_t, 10>, 3> pickup_collection_sprites;

// The bee flight course, also the hyper items' path: 26 entries of (frames, byte offset of the
// next entry, dy, dx), each naming the one before it.
struct CourseEntry {
    std::uint8_t frames;
    std::uint8_t next;
    std::int16_t dy, dx;
};
inline constexpr std::size_t COURSE_ENTRIES = 26, COURSE_ENTRY_BYTES = 6;
inline constexpr std::uint8_t COURSE_START = 150;
extern const std::array<CourseEntry, COURSE_ENTRIES> D_00269490;
// Whether a byte offset names an entry of the course.
constexpr bool course_offset_valid(std::uint32_t offset) {
    return offset % COURSE_ENTRY_BYTES == 0 && offset / COURSE_ENTRY_BYTES < COURSE_ENTRIES;
}
// Bee values by g_bee_value_step / 4 (packed BCD), their display (value index, set x 4), and the
// doubled bee's five marker codes.
extern const std::array<std::uint32_t, 16> bee_collected_table;
extern const std::array<std::array<std::uint16_t, 2>, 16> bee_collected_table_2;
extern const std::array<std::uint32_t, 5> pickup_draw_value_table;

// Whether the incoming pickup records of a restore are ones the walk can run: every link in a
// live record is one of its own targets and a flying bee's course offset names an entry.
bool pickups_records_check(const ScorePickup* records, std::size_t count);
