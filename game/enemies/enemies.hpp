#pragma once
// The enemy engine: enemy slots and their hit entities, the kind routine tables, the stage spawn
// lists and the spawn-request queue, and the enemy animation records.
//
// Every record keeps the arcade layout: words stored natively, 32-bit fields as ArcadeLong and
// links as packed arcade addresses, so quick-states and replay snapshots copy the pools byte for
// byte. Single-byte fields are reached through arcade_byte_read/arcade_byte_write at their
// offset (the motion library reads the direction and speed bytes and the slot's target
// byte that way too). The one exception is the flag byte of an entity (and of every record drawn
// like one): it is the high byte of word 0 and is only touched as part of that word.
//
// Register contract of every kind routine (first, start, per-frame): reg_a5 = the slot, reg_a6 =
// the current entity (the first entity on entry to start routines), cond_flag = 1 for failure,
// not found or no room.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

inline constexpr std::size_t ENEMY_SLOT_COUNT = 58;
inline constexpr std::size_t ENEMY_ENTITY_COUNT = 100;
inline constexpr std::size_t ENEMY_ENTITY_SECOND_COUNT = 50;
inline constexpr std::size_t ENEMY_ENTITY_ALL = ENEMY_ENTITY_COUNT + ENEMY_ENTITY_SECOND_COUNT;
inline constexpr std::size_t SPARE_ENTITY_COUNT = 50;
inline constexpr std::size_t SPAWN_REQUEST_COUNT = 40;
inline constexpr std::size_t ENEMY_KIND_COUNT = 256;

// One enemy: 80 bytes. Offsets as in the comments; bytes at +2, +3, +12, +13, +16, +17 through
// the byte accessors.
struct EnemySlot {
    std::uint16_t in_use;          // 0x00  0 free; 0x8000 | index within its group (bit 0: target player)
    std::uint8_t side_control[2];  // 0x02  byte +2 target side, byte +3 control flags
    std::uint16_t entity_count;    // 0x04  entities minus one
    ArcadeLong first_entity;       // 0x06  packed
    std::uint16_t column;          // 0x0A  placement column word
    std::uint8_t flags_kind[2];    // 0x0C  byte +12 spawn flags, byte +13 kind
    std::uint16_t kind_word;       // 0x0E  the kind's own
    std::uint8_t path_bytes[2];    // 0x10  byte +16 the kind's own, byte +17 path repeat counter
    ArcadeLong path;               // 0x12  packed address of the current path byte; 0 = none
    std::uint16_t state[20];       // 0x16  the kind's state area, +22 to +61
    std::uint16_t word62;          // 0x3E  cleared before the start routine
    std::int16_t velocity_y;       // 0x40  cached path velocity, long axis
    std::int16_t velocity_x;       // 0x42  cached path velocity, short axis
    ArcadeLong anim_cursor;        // 0x44  packed animation list cursor
    std::uint16_t start_y;         // 0x48  start position with control flag 0x40
    std::uint16_t start_x;         // 0x4A
    ArcadeLong routine;            // 0x4C  packed per-frame routine
};
static_assert(sizeof(EnemySlot) == 80 && offsetof(EnemySlot, first_entity) == 6);
static_assert(offsetof(EnemySlot, path) == 18 && offsetof(EnemySlot, state) == 22);
static_assert(offsetof(EnemySlot, velocity_y) == 64 && offsetof(EnemySlot, anim_cursor) == 68);
static_assert(offsetof(EnemySlot, start_y) == 72 && offsetof(EnemySlot, routine) == 76);
static_assert(std::is_trivially_copyable_v<EnemySlot> && std::is_standard_layout_v<EnemySlot>);

// Byte offsets of the slot's byte fields.
inline constexpr std::size_t SLOT_TARGET = 2, SLOT_CONTROL = 3, SLOT_SPAWN_FLAGS = 12, SLOT_KIND = 13;
inline constexpr std::size_t SLOT_KIND_BYTE = 16, SLOT_REPEAT = 17;
inline constexpr std::uint8_t SLOT_CONTROL_START_POSITION = 0x40;  // start at +72/+74, no path header
inline constexpr std::uint8_t SLOT_CONTROL_RECOMPUTE = 0x20;       // path velocity to recompute
inline constexpr std::uint8_t SPAWN_GROUND = 0x01;                 // follows the ground scroll
inline constexpr std::uint8_t SPAWN_SECOND_POOL = 0x80, SPAWN_SECOND_POOL_ALT = 0x20;
inline constexpr std::uint16_t SLOT_IN_USE = 0x8000;

// One hit entity: 32 bytes, the common object layout that the draw routines and the collision
// pass read. Direction (+26), speed (+27), draw layer (+30) and the kind's byte (+31) through the
// byte accessors.
struct EnemyEntity {
    std::uint16_t flags;       // 0x00  high byte: the flag byte; low byte: bit 0 air target
    std::int16_t y;            // 0x02  long axis, 1/64 pixel
    std::int16_t x;            // 0x04  short axis
    std::int16_t sprite_dy;    // 0x06
    std::int16_t sprite_dx;    // 0x08
    std::uint16_t sprite[3];   // 0x0A  sprite words
    std::int16_t hit_up;       // 0x10  added to y
    std::int16_t hit_down;     // 0x12  subtracted from y
    std::int16_t hit_right;    // 0x14  added to x
    std::int16_t hit_left;     // 0x16  subtracted from x
    std::int16_t hp;           // 0x18  negative = destroyed
    std::uint8_t motion[2];    // 0x1A  byte +26 direction, byte +27 speed
    std::uint16_t colour;      // 0x1C  sprite word copied into the sprite entry
    std::uint8_t layer[2];     // 0x1E  byte +30 draw layer, byte +31 the kind's own
};
static_assert(sizeof(EnemyEntity) == 32 && offsetof(EnemyEntity, hp) == 24);
static_assert(std::is_trivially_copyable_v<EnemyEntity> && std::is_standard_layout_v<EnemyEntity>);

inline constexpr std::size_t ENTITY_DIRECTION = 26, ENTITY_SPEED = 27, ENTITY_LAYER = 30, ENTITY_OWN = 31;
// Flag bits of the flag word (the flag byte is its high byte).
inline constexpr std::uint16_t ENTITY_LIVE = 0x8000, ENTITY_HITTABLE = 0x2000, ENTITY_CLEAR_ALL = 0x4000;
inline constexpr std::uint16_t ENTITY_AIR = 0x0001;
inline std::uint8_t entity_flag_byte(const void* record) {
    return static_cast<std::uint8_t>(arcade_word_read(record, 0) >> 8);
}
inline void entity_flag_byte_set(void* record, std::uint8_t value) {
    arcade_word_write(record, 0, static_cast<std::uint16_t>((arcade_word_read(record, 0) & 0xFF) | (value << 8)));
}

// One queued spawn: 80 bytes; +18 to +75 are copied into the claimed slot unchanged.
struct SpawnRequest {
    std::uint16_t unused0;
    std::uint8_t kind_control[2];  // 0x02  byte +2 kind, byte +3 control flags
    std::uint16_t flags;           // 0x04  low byte: spawn flags; bit 15: slots 0-1
    std::uint16_t unused6[6];
    std::uint8_t slot_copy[58];    // 0x12  the slot's +18 to +75
    std::uint8_t unused76[4];
};
static_assert(sizeof(SpawnRequest) == 80 && offsetof(SpawnRequest, slot_copy) == 18);
inline constexpr std::size_t REQUEST_KIND = 2, REQUEST_CONTROL = 3;
inline constexpr std::uint16_t REQUEST_RESERVED_SLOTS = 0x8000;

// The pools. g_enemy_slots ends with the spare slot that a failed claim hands out; the two entity
// pools are one array (the second pool from index 100) followed by the scratch entities.
extern EnemySlot g_enemy_slots[ENEMY_SLOT_COUNT + 1];
extern EnemyEntity g_enemy_entities[ENEMY_ENTITY_ALL];
extern EnemyEntity g_spare_entities[SPARE_ENTITY_COUNT];
inline EnemySlot& enemy_spare_slot() { return g_enemy_slots[ENEMY_SLOT_COUNT]; }
inline EnemyEntity* enemy_entities_second() { return g_enemy_entities + ENEMY_ENTITY_COUNT; }
extern SpawnRequest g_spawn_requests[SPAWN_REQUEST_COUNT];
extern SpawnRequest g_spawn_request_spare;
// Byte offset of the end of the queued requests (0 to 3200, steps of 80).
extern std::uint16_t g_spawn_request_end;
// Entity counts of the live enemies of each pool, recounted by every enemies_run.
extern std::uint16_t g_enemy_count, g_enemy_count_second;
// Per-frame counters of other kinds; enemies_run clears the first two after the slot pass.
extern std::uint16_t D_0028E7EC, D_0028E7E0, D_0028E7DC, D_0028E7D8;

// The cursor of the stage's spawn list: packed next placement, path offset table and path block
// (the symbol reserves 32 bytes).
struct StageEnemyCursor {
    ArcadeLong placement;
    ArcadeLong path_offsets;
    ArcadeLong paths;
    std::uint8_t reserved[20];
};
static_assert(sizeof(StageEnemyCursor) == 32);
extern StageEnemyCursor g_stage_enemy_cursor;

// A placement of a spawn list: 8 bytes, lists sorted by line and ended by line -1.
struct SpawnListEntry {
    std::int16_t line;
    std::uint16_t column;
    std::uint16_t flags_kind;  // low byte spawn flags, high byte kind
    std::uint16_t path;        // bits 0-11: index into the stage's path offset table
};
static_assert(sizeof(SpawnListEntry) == 8);
inline constexpr SpawnListEntry SPAWN_LIST_END{-1, 0, 0, 0};

// One stage's enemy tables: the row of g_stage_enemies and g_stage_boss_start_enemies. The
// counts bound the data-driven indices: a path index outside the offset table, or an offset
// outside the path block, gives a placement without a path.
struct StageEnemyTables {
    const SpawnListEntry* placements;
    const std::uint16_t* path_offsets;
    const std::uint8_t* paths;
    std::size_t path_offset_count;
    std::size_t path_bytes;
};
inline constexpr std::size_t STAGE_COUNT = 5;
extern const std::array<StageEnemyTables, STAGE_COUNT> g_stage_enemies;
extern const std::array<StageEnemyTables, STAGE_COUNT> g_stage_boss_start_enemies;

// The battleship's start data (arcade layout, 16-bit words): the four words its start routine
// copies into its slot from +22 (+22 the on-screen word, bytes +24/+25 the hull's flash mask
// 0x0F and colour 0x10, +26 the damage total 0x3000 as an ArcadeLong), then the two link slots
// of its ground shot routines at +8 and +12, which the boot's stores fill and nothing reads. The
// slots lie behind the copied words, so a store can never change the damage total.
inline constexpr std::size_t BATTLESHIP_START_STATE_WORDS = 4;
inline constexpr std::size_t BATTLESHIP_START_LINKS_AT = 2 * BATTLESHIP_START_STATE_WORDS;
inline constexpr std::size_t BATTLESHIP_START_WORDS = BATTLESHIP_START_STATE_WORDS + 4;
extern std::array<std::uint16_t, BATTLESHIP_START_WORDS> battleship_start_data;

// The kind tables: native routines; kinds 128-255 in the _high tables at kind - 128.
extern const std::array<Routine, 128> g_enemy_first_routines;
extern const std::array<Routine, 256> g_enemy_routines;
extern const std::array<Routine, 128> g_enemy_first_routines_high;
extern const std::array<Routine, 256> g_enemy_routines_high;

// in: nothing.  Clears the slots (spare included), both entity pools, the scratch entities, the
// request queue (spare included), its end offset and the six counters after it; then
// stage_enemies_select.  out: reg_a0 = g_stage_enemies' row, reg_a4 = &g_stage_enemy_cursor.
void enemies_reset();
// One frame of the engine: enemies_start_due, then enemies_run; reg_a5 restored.
void enemies_frame();
// in: reg_a5 = a freshly claimed slot with its kind byte.  out: reg_d0.w = number of entities;
// on failure (no run of free entities) the slot's word 0 is 0.
void enemy_start();
// in: reg_d0.w = entities minus one, reg_a5 = slot (+12 picks the pool).  Returns 0 with the run
// marked live, reg_a6 = its first entity and reg_d0.w = -1; nonzero when no run exists.
int enemy_entities_claim();
// Slot reg_a5 +4 = n (entities minus one). First routines call it.
void enemy_set_entity_count(std::uint16_t n);
// in: reg_d7.w = entities minus one, reg_a0 = first template, reg_a6 = first entity.
// out: reg_a0 past the last template, reg_a1 past the last entity, reg_d7.w = -1.
void enemy_init_entities_n();
// The same with reg_d7 taken from slot reg_a5 +4.
void enemy_init_entities();
// Copies reg_d0.w + 1 words from reg_a0 into slot reg_a5 from +22 (at most the 20 words of the
// state area). keeps: reg_d0, reg_a0, reg_a1.
void enemy_set_task_state();
// Releases enemy reg_a5: its entities get flag byte 1 (freed by the next sweep), word 0 = 0.
// out: reg_a6 past the last entity, reg_d0 = 1, reg_d1.w = -1.
void enemy_remove();
// The same with flag byte 0 (free at once) and reg_d0 = 0.
void enemy_remove_now();
// Destroys every hittable (or clear-all) entity of the first pool: hit points -1, the credit
// bits of the players in play ORed into the flag byte of hittable ones.
void enemies_remove_all();
// The per-frame pass over the slots.
void enemies_run();

// Spawn lists and requests.
// Chooses the stage's row (g_stage_x4 / 4; the boss-start table in game mode 2 and in a
// simulation run started at the boss) and sets the cursor; g_spawn_request_end = 0.
// out: reg_a0 = g_stage_enemies, reg_a4 = the cursor.
void stage_enemies_select();
// Starts the placements due at g_scroll_line, then drains the requests (last queued first).
void enemies_start_due();
// in: reg_d0.w = kind, reg_d1.w = request flags.  out: reg_a0 = the claimed slot and cond_flag 0,
// or the spare slot and cond_flag 1.  keeps: reg_d0, reg_d1, reg_d2.  reg_d3.w = the in-use word
// written (the final count on failure); slots 0-1 and 2-9 count on from reg_d3.w on entry.
void enemy_slot_claim();
// in: reg_d0.w = kind word (low byte kind, high byte control flags).  out: reg_a0 = the request
// for the caller to fill from +18 on, or the spare when 40 are queued.  keeps: reg_d0-reg_d2.
void enemy_request_start();         // request flags 128 (second entity pool)
void spawn_request_add();           // request flags 0
void enemy_request_start_flags();   // request flags from reg_d1.w

// The null kind and the dummy kind.
void enemy_pattern_count_0();
void enemy_remove_entry_entry();
void enemy_remove_entry();
void dummy_enemy_first();
void dummy_enemy_main();
void dummy_enemy_main_b();

// Enemy animation records: 10 of 38 bytes, the live count and the stagger (384 bytes).
struct EnemyAnim {
    std::uint16_t word0;        // 0x00  0 free; 0x8000 | kind x 4, +0x80 last, +0x100, +0x200 detached
    std::int16_t y;             // 0x02
    std::int16_t x;             // 0x04
    std::int16_t sprite_dy;     // 0x06
    std::int16_t sprite_dx;     // 0x08
    std::uint16_t frame_word;   // 0x0A
    std::uint16_t frame_code;   // 0x0C
    std::uint16_t sprite_word;  // 0x0E
    ArcadeLong owner;           // 0x10  packed owner entity
    ArcadeLong offset;          // 0x14  long (high), short (low)
    ArcadeLong spawn_flags;     // 0x18  draw code (high), flags (low)
    std::uint8_t bytes28[2];    // 0x1C  byte +28 sprite word low byte, +29 flags byte
    ArcadeLong sequence;        // 0x1E  packed next word of the code sequence
    std::uint16_t countdown;    // 0x22
    std::int16_t frame_index;   // 0x24  in bytes
};
static_assert(sizeof(EnemyAnim) == 38 && offsetof(EnemyAnim, sequence) == 30);
struct EnemyAnimPool {
    EnemyAnim anims[10];
    std::uint16_t count;    // g_enemy_anim_count
    std::uint16_t stagger;  // 12, 8, 4, 0, 12, ... subtracted from each start index
};
static_assert(sizeof(EnemyAnimPool) == 384);
inline constexpr std::size_t ENEMY_ANIMS_BYTES = sizeof(EnemyAnimPool);
extern EnemyAnimPool g_enemy_anims;

void enemy_anims_clear();
// in: reg_a5 = slot, reg_a6 = entity: spawns the list entries (at slot +68) whose one-word
// threshold is at least the entity's hit points (unsigned). cond_flag = 0.
void enemy_anims_spawn_listed();
// The same with two-word thresholds compared (signed) with reg_d0, which is kept.
void enemy_anims_spawn_listed_long();
// in: reg_a5 = slot, reg_a1 = list cursor past the threshold. cond_flag 1 (reg_d0.w = 0xFFFF)
// when all 10 records are live; the slot's cursor advances past the entry either way.
void enemy_anim_spawn();
// in: reg_a0 = record, reg_a2 = code sequence, reg_d1 = packed owner, reg_d2 = offset pair,
// reg_d3 = spawn flags.  keeps: reg_a0.
void enemy_anim_init();
// The sweep of released entities, then a step and draw of every live animation on odd frames.
void enemy_anims_update();

// Whether a routine is one that a slot may hold as its per-frame routine: a routine of the kind
// tables (or of a kind the tests put in). A stored snapshot naming any other is refused.
bool enemy_routine_known(Routine routine);

// Test seam: runs a kind number with the given routines instead of its own (nullptr puts them
// back). Scenario tests use it for kinds of their own.
struct EnemyKindRoutines {
    Routine first, start, frame;
};
void enemy_kind_override(std::uint8_t kind, const EnemyKindRoutines* routines);

// Test seam: replaces g_stage_enemies (rows 0-4) and g_stage_boss_start_enemies (rows 5-9) with
// the ten rows given (nullptr puts the stage's own tables back).
void enemy_stage_tables_override(const StageEnemyTables* rows);
