#pragma once
// Internals of the enemy bullets: the arcade tables they read (bullets_data.cpp; their links are
// stored at boot by checked_pointers_store), the record's field offsets, the routines those
// tables link to, and the helpers that the fire and movement files share.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/play/bullets.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// BulletType: ten words per type.
inline constexpr std::size_t BULLET_TYPE_WORDS = 10;
enum BulletTypeWord : std::size_t {
    TYPE_FLAGS = 0,
    TYPE_SPRITE_DY = 1,
    TYPE_SPRITE_DX = 2,
    TYPE_CODE_HIGH = 3,
    TYPE_CODE_LOW = 4,
    TYPE_SIZE = 5,
    TYPE_ATTRIBUTE = 6,
    TYPE_SPEED_ADD = 7,
    TYPE_RUNS_SETUP = 8,
    TYPE_NEXT_CANCEL_LOOK = 9,
};
// The records in one run, each preceded by the word that chooses its cancel look (word 0 here
// for type 0, then word 9 of the record before): the fade reads the word before a record.
inline constexpr std::size_t BULLET_TYPE_RECORD_WORDS = 1 + BULLET_TYPE_WORDS * BULLET_TYPE_COUNT;
extern const std::array<std::uint16_t, BULLET_TYPE_RECORD_WORDS> bullet_type_record_words;
// Byte offset of type t's record in bullet_type_record_words.
constexpr std::uint32_t bullet_type_record_offset(std::size_t type) {
    return static_cast<std::uint32_t>(2 + 2 * BULLET_TYPE_WORDS * type);
}

// Link tables, one slot per type, filled at boot: "shot_tbl", "shot_para_tbl", "bulljmp".
using BulletLinkTable = std::array<ArcadeLong, BULLET_TYPE_COUNT>;
extern BulletLinkTable bullet_type_records;
extern BulletLinkTable bullet_type_setup_routines;
extern BulletLinkTable bullet_move_routines;

// The four-frame look lists by direction ("bull_n02tbl", "bull_n15tbl": nine links each) and the
// lists they link to, four (code high, code low) pairs each.
inline constexpr std::size_t BULLET_LOOK_LISTS = 9;
inline constexpr std::size_t BULLET_LOOK_LIST_BYTES = 16;
extern std::array<ArcadeLong, BULLET_LOOK_LISTS> D_0024EBC0;
extern std::array<ArcadeLong, BULLET_LOOK_LISTS> D_0024EDB0;
extern const std::uint16_t bullet_look_lists_n02[BULLET_LOOK_LISTS][BULLET_LOOK_LIST_BYTES / 2];
extern const std::uint16_t bullet_look_lists_n15[BULLET_LOOK_LISTS][BULLET_LOOK_LIST_BYTES / 2];
// For a direction byte d, the word at byte offset (d + 4) & 0xF8: the byte offset of the list's
// link in D_0024EBC0 or D_0024EDB0.
extern const std::uint16_t D_0024EC80[128];

// The oriented first looks, 32 entries of six words (x offset, y offset, sprite code high and
// low, attribute bits, spare), one per 1/32 turn; behind them "bull_spdjmp", eight link slots
// 8 bytes apart, stored at boot and never read.
inline constexpr std::size_t BULLET_ORIENTED_LOOKS = 32;
inline constexpr std::size_t BULLET_ORIENTED_LOOK_WORDS = 6;
inline constexpr std::size_t BULLET_SPEED_JUMP_AT = 0x180;
inline constexpr std::size_t BULLET_SPEED_JUMP_SLOTS = 8;
extern std::array<std::uint16_t, (BULLET_SPEED_JUMP_AT + 8 * BULLET_SPEED_JUMP_SLOTS) / 2> D_0024EF30;

// The three-code cycles of types 7 and 26: for a direction rounded to 1/32 turn, the byte offset
// of its start code in D_0024ED80 (type 7) or D_0024EE60 (type 26).
extern const std::uint16_t D_0024EEB0[32];
inline constexpr std::size_t BULLET_CYCLE_STARTS = 32;
extern const ArcadeLong D_0024ED80[BULLET_CYCLE_STARTS];
extern const ArcadeLong D_0024EE60[BULLET_CYCLE_STARTS];
// Type 33's (code high, code low) pairs at byte offsets 0-20.
extern const std::uint16_t D_0024EE90[12];

// Boss slowdown thresholds in bullet sprites, by stage.
#if EMBER_EDITION
extern const std::int16_t bullets_update_table[8];
extern const std::int16_t bullets_update_table_2[8];
#else
extern const std::uint16_t D_0024F330[5];
#endif

// Field offsets of EnemyBullet used with the record accessors.
enum BulletField : std::size_t {
    BF_FLAGS = 0x00,
    BF_Y = 0x02,
    BF_X = 0x04,
    BF_SPRITE_DY = 0x06,
    BF_SPRITE_DX = 0x08,
    BF_CODE = 0x0A,
    BF_SIZE = 0x0E,
    BF_CYCLE_END = 0x10,  // types 7, 26
    BF_LOOK_LIST = 0x12,  // types 2, 16, 17, 18, 21: packed link of the look list
    BF_CYCLE_LENGTH = 0x14,
    BF_LOOK_INDEX = 0x16,  // look-list byte index; the fade's frames left
    BF_DELAY = 0x18,
    BF_DELAY_RELOAD = 0x19,
    BF_DIRECTION = 0x1A,
    BF_SPEED = 0x1B,
    BF_ATTRIBUTE = 0x1C,
    BF_VY = 0x1E,
    BF_VX = 0x20,
    BF_CASE = 0x22,
    BF_P40 = 0x28,
    BF_P42 = 0x2A,
    BF_P44 = 0x2C,
    BF_P46 = 0x2E,
    BF_P48 = 0x30,
    BF_P50 = 0x32,
    BF_P52 = 0x34,
    BF_P54 = 0x36,
    BF_P56 = 0x38,
    BF_FIRED_DIRECTION = 0x3A,
    BF_FIRED_SPEED = 0x3B,
    BF_PICKUP_KIND = 0x3C,
};

// Record access: words at their offset; bytes at their native address (see EnemyBullet).
inline std::uint16_t bw(const std::uint8_t* b, std::size_t off) { return arcade_word_read(b, off); }
inline void bw_set(std::uint8_t* b, std::size_t off, std::uint16_t v) { arcade_word_write(b, off, v); }
inline std::uint32_t bl(const std::uint8_t* b, std::size_t off) { return arcade_long_read(b, off); }
inline void bl_set(std::uint8_t* b, std::size_t off, std::uint32_t v) { arcade_long_write(b, off, v); }
inline std::uint8_t bb(const std::uint8_t* b, std::size_t off) { return b[off]; }
inline void bb_set(std::uint8_t* b, std::size_t off, std::uint8_t v) { b[off] = v; }

// The routines the link tables name. Set-ups: in: reg_a0 = the bullet + 16, the fire entry's
// registers. First frames: in: reg_a6 = the bullet.
void bullet_type_setup_00();
void bullet_type_setup_03();
void bullet_type_setup_17();
void bullet_type_setup_18();
void bullet_type_setup_19();
void bullet_type_setup_23();
void bullet_type_setup_27();
void bullet_init_from_task();
void bullet_type_setup_30();
void bullet_type_setup_31();
void bullet_type_setup_32();
void bullet_move_type_00();
void bullet_move_type_01();
void bullet_move_type_02();
void bullet_move_type_03();
void bullet_move_type_04();
void bullet_move_type_05();
void bullet_move_type_06();
void bullet_move_type_07();
void bullet_move_type_08();
void bullet_move_type_09();
void bullet_move_type_10();
void bullet_move_type_11();
void bullet_move_type_12();
void bullet_move_type_13();
void bullet_move_type_16();
void bullet_move_type_17();
void bullet_move_type_18();
void bullet_move_type_19();
void bullet_move_type_20();
void bullet_move_type_21();
void bullet_move_type_22();
void bullet_move_type_23();
void bullet_move_type_24();
void bullet_move_type_25();
void bullet_move_type_26();
void bullet_move_type_27();
void bullet_move_type_28();
void bullet_move_type_29();
void bullet_move_type_30();
void bullet_move_type_31();
void bullet_move_type_32();
void bullet_move_type_33();
void bullet_move_type_34();
void bullet_move_type_35();
#if EMBER_EDITION
void bullet_type_24_setup();
#endif

// The per-frame cases, by case number; 14 and 15 end the walk before the lookup (their entries
// repeat case 10 as the move table's slots do).
inline constexpr std::size_t BULLET_CASE_COUNT = BULLET_TYPE_COUNT;
extern const std::array<Routine, BULLET_CASE_COUNT> bullet_case_routines;
// True for the case numbers that end the walk: 14, 15 and those past the table.
constexpr bool bullet_case_ends_walk(std::uint32_t c) {
    return c >= BULLET_CASE_COUNT || c == 14 || c == 15;
}
// True for the types a spawn makes.
bool bullet_type_fires(std::uint16_t type);

// The update's state shared with the cases: queue A's write cursor (bytes into the bullets2
// queue) and queue B's (into the bullets queue, D_00299770).
extern std::uint16_t D_00299770;
extern std::uint16_t g_bullet_queue_a_used;
// Queues the bullet at reg_a6 as one sprite entry into queue A (dropped when A is full).
void bullet_sprite_emit();
// Moves the entry just queued in queue A on to queue B (dropped when B is full).
void bullet_sprite_to_second_queue();
// The oriented first look, then bullet_sprite_emit.
void bullet_move_and_emit();
// The look by direction of types 2, 16, 17, 18 (bull_n02tbl) and 21 (bull_n15tbl).
void bullet_look_set_small_by_dir();
// The per-frame walk of bullets_update.
void bullets_update_loop();
// The neighbour calls, through the test seam.
void bullets_call_pickup_spawn_here();
void bullets_call_spawn_request_add();
