#pragma once
// Items: the pickups that change a ship's state: power-up, maximum power-up, bomb, the hyper items
// of each side and the extend. Enemies, bosses and a lost ship drop them (item_spawn); the hyper
// gauge releases hyper items from the top of the field (item_spawn_at_y). Once a frame
// items_update moves and draws each by its kind, or plays the short taken animation of an item a
// ship has collected (the collision pass sets the taking side's bit). Game thread only;
// register-file routines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// One item, 64 bytes in the arcade layout (16-bit words at their offsets; the single bytes +12,
// +13, +26, +27, +30 and +31 through arcade_byte_read/write).
struct Item {
    std::uint16_t flags;      // 0x00  ITEM_* bits, code (4 x kind) in bits 2-5; 0 = free
    std::uint16_t y;          // 0x02  long axis; 0 once freed
    std::uint16_t x;          // 0x04  short axis
    ArcadeLong taken;         // 0x06  template sprite offsets; once taken, the animation's link
    std::uint16_t taken_frame;  // 0x0A  byte offset of the taken animation's frame
    std::uint16_t delay;      // 0x0C  bytes +12 reload, +13 counter
    std::uint16_t frame;      // 0x0E  byte offset into the kind's frames; -1: placed at a y position
    std::uint16_t box[4];     // 0x10  hit box: toward +2, -2, +4, -4
    std::uint16_t timer;      // 0x18  bounce or circling time; hyper items: phase in the low byte
    std::uint16_t motion;     // 0x1A  bytes +26 direction, +27 speed; hyper items: long step
    std::uint16_t step_short; // 0x1C  hyper items: short step
    std::uint16_t path;       // 0x1E  bomb: turn period, frames to turn; hyper: frames, next entry
    std::uint8_t spare[32];   // 0x20
};
static_assert(sizeof(Item) == 64 && offsetof(Item, box) == 0x10 && offsetof(Item, path) == 0x1E);
static_assert(std::is_trivially_copyable_v<Item> && std::is_standard_layout_v<Item>);

namespace it {
inline constexpr std::size_t flags = 0, y = 2, x = 4, taken = 6, taken_frame = 10;
inline constexpr std::size_t delay_reload = 12, delay_counter = 13, frame = 14;
inline constexpr std::size_t timer = 24, direction = 26, speed = 27, step_long = 26, step_short = 28;
inline constexpr std::size_t turn_period = 30, turn_wait = 31, path_frames = 30, path_next = 31, path = 30;
}  // namespace it

// Flag word bits.
inline constexpr std::uint16_t ITEM_LIVE = 0x8000;
inline constexpr std::uint16_t ITEM_STARTED = 0x2000;
inline constexpr std::uint16_t ITEM_TAKEN_P1 = 0x1000;  // set by the collision pass
inline constexpr std::uint16_t ITEM_TAKEN_P2 = 0x0800;
inline constexpr std::uint16_t ITEM_CIRCLING = 0x0100;  // the bomb item circles its point
inline constexpr std::uint16_t ITEM_REFUSED = 0x0080;   // taken, but the ship could not use it
inline constexpr std::uint16_t ITEM_CODE_MASK = 0x003C;
inline constexpr std::uint16_t ITEM_APPLIED = 0x0001;   // taken and applied

// Item codes.
inline constexpr std::uint16_t ITEM_POWER_UP = 0, ITEM_MAX_POWER_UP = 4, ITEM_BOMB = 8;
inline constexpr std::uint16_t ITEM_HYPER_P1 = 12, ITEM_EXTEND = 16, ITEM_HYPER_P2 = 20;

// The pools, contiguous and walked as one array of 25 records: 8 power-ups, 2 maximum power-ups,
// 2 bombs, 6 hyper items of each side, 1 extend.
struct ItemBlock {
    Item powerup[8];
    Item max_powerup[2];
    Item bomb[2];
    Item hyper_p1[6];
    Item hyper_p2[6];
    Item extend[1];
};
static_assert(sizeof(ItemBlock) == 25 * sizeof(Item));
inline constexpr std::size_t ITEM_RECORDS = 25;
extern ItemBlock g_item_block;
inline constexpr Item (&g_items)[8] = g_item_block.powerup;
inline constexpr Item (&g_items_max_powerup)[2] = g_item_block.max_powerup;
inline constexpr Item (&g_items_bomb)[2] = g_item_block.bomb;
inline constexpr Item (&g_items_hyper_p1)[6] = g_item_block.hyper_p1;
inline constexpr Item (&g_items_hyper_p2)[6] = g_item_block.hyper_p2;
inline constexpr Item (&g_item_extend)[1] = g_item_block.extend;
// Non-free records; the first path offset of the next hyper item spawned at a y position (0, 12,
// .. 144, then on round the course's 156 bytes).
extern std::uint16_t g_item_count;
extern std::uint16_t g_item_test_cursor;

// in: reg_d0.w = code, reg_a6 = the entity whose position (+2, +4) the item takes.
// out: cond_flag 0 and reg_a0 past the filled words (record + 32); full pool: cond_flag 1 and
// reg_d2 = 0x0000FFFF. keeps: reg_d0, reg_d1.
void item_spawn();
// As item_spawn, with the long axis from reg_d6.w, the short axis left to the first update, +14 =
// -1 and the path offset from g_item_test_cursor, which steps on.
void item_spawn_at_y();
// in: reg_d0.w = code. out: reg_a0 = the first record of its pool, reg_d2 = its size less 1.
void item_pool_for_kind();
// Every pool, g_item_count and g_item_test_cursor zeroed.
void items_clear();
// Once a frame from the objects task: each live record by its kind, or its taken animation.
void items_update();

// The kind routines (reg_a6 = the item, reg_d1 = its flag word, reg_d0 = its code).
void item_powerup();
void item_max_powerup();
void item_bomb();
void item_hyper_p1();
void item_extend();
void item_hyper_p2();
void item_kind6();
void item_kind7();
extern const std::array<Routine, 8> item_kind_routines;
// The taken start (reg_a6 = the item, reg_a0 = its taken animation): 10 points to the taking
// side; the refused start: 1000 points and the refused animation.
void item_taken_begin();
void item_taken_begin_with_sound();
// Frees the item at reg_a6. out: reg_d0 = 0, cond_flag 1.
void item_release();

// Tables (items_data.cpp). Templates: the 13 words copied to +6 .. +30, by kind.
using ItemTemplate = std::array<std::uint16_t, 13>;
extern const std::array<ItemTemplate, 8> D_0026B090;
extern const std::array<std::uint32_t, 4> item_powerup_frames, item_max_powerup_frames, item_bomb_frames,
    item_extend_frames;
extern const std::array<std::uint32_t, 16> item_hyper_frames;
// Taken animations: long offset, short offset, size word, spare word, then the frames' sprite
// codes as (high, low) word pairs.
inline constexpr std::size_t ITEM_TAKEN_FRAMES = 30, ITEM_REFUSED_FRAMES = 17;
extern const std::array<std::uint16_t, 4 + 2 * ITEM_TAKEN_FRAMES> D_0026AFC0, D_0026AF40, item_bomb_table,
    item_extend_table;
extern const std::array<std::uint16_t, 4 + 2 * ITEM_REFUSED_FRAMES> item_taken_begin_with_sound_table;

// Whether the incoming item records of a restore are ones the walk can run: a taken item's link
// is one of the taken animations with its frame inside it, and a hyper item's path offset names
// an entry of the course.
bool items_records_check(const Item* records, std::size_t count);
