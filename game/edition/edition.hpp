#pragma once
// The edition switch of the game sources. Every capacity, size and version that differs between
// play-mode (EMBER_EDITION 0) and ember-mode (EMBER_EDITION 1) is named here; code that sizes,
// clears, copies, searches or snapshots these objects uses the names, never the numbers.
//
// The Ivory Crown edition exists only in play-mode, chosen per run: game code asks
// ivory_crown_active(), which is a constant false in ember-mode, where the flag does not exist.

#include <array>
#include <cstddef>
#include <cstdint>

#ifndef EMBER_EDITION
#error "EMBER_EDITION must be defined to 0 (play-mode) or 1 (ember-mode) by the build"
#endif
#if EMBER_EDITION != 0 && EMBER_EDITION != 1
#error "EMBER_EDITION must be 0 (play-mode) or 1 (ember-mode)"
#endif

namespace edition {
inline constexpr bool ember = EMBER_EDITION != 0;
}  // namespace edition

// Enemy bullets: 64-byte records in g_bullets.
inline constexpr std::size_t BULLET_POOL_SIZE = edition::ember ? 1050 : 210;
// The records followed by 16 bytes of control words; cleared and snapshotted as one block.
inline constexpr std::size_t BULLET_BLOCK_BYTES = edition::ember ? 67216 : 13456;
// Records that a bullet spawn examines for a free one: normally, then with the raised limits
// 1, 1+2, 1+2+3, and with the clear request as well. The search examines five per step.
inline constexpr std::array<std::size_t, 5> BULLET_SEARCH_LIMITS =
    edition::ember ? std::array<std::size_t, 5>{350, 550, 800, 950, 1050}
                   : std::array<std::size_t, 5>{70, 110, 160, 190, 210};

// Sprite queues (12-byte SpriteEntry).
inline constexpr std::size_t SPRITE_LAYER_QUEUE_BYTES = edition::ember ? 14016 : 5984;
inline constexpr std::size_t SPRITE_MERGE_LIMIT_BYTES = edition::ember ? 14016 : 5976;
inline constexpr std::size_t SPRITE_BUDGET_BYTES = edition::ember ? 14028 : 5988;
inline constexpr std::size_t SPRITE_BULLET_QUEUE_BYTES = edition::ember ? 12608 : 2528;
inline constexpr std::size_t SPRITE_WIDE_QUEUE_BYTES = edition::ember ? 28032 : 11952;
inline constexpr std::size_t SPRITE_QUEUES_BYTES = edition::ember ? 144496 : 60048;

// The frame sprite list g_arcade_sprites, cleared in 32-bit words; 10-byte ArcadeSpriteEntry.
inline constexpr std::size_t ARCADE_SPRITE_WORDS = edition::ember ? 3000 : 1280;
inline constexpr std::size_t ARCADE_SPRITE_ENTRY_COUNT = edition::ember ? 1200 : 512;

// 16-bit words of each of the two boss move parameter blocks; a move change copies this many.
inline constexpr std::size_t BOSS_MOVE_BLOCK_WORDS = edition::ember ? 32 : 16;
// Entries of g_data_file_paths and g_data_files.
inline constexpr std::size_t DATA_FILE_COUNT = edition::ember ? 16 : 14;
// Written into every replay header and required of those read from the card.
inline constexpr std::uint16_t REPLAY_HEADER_VERSION = edition::ember ? 110 : 203;
// FrameRegion groups that the quick-state walks.
inline constexpr std::size_t FRAME_REGION_GROUP_COUNT = edition::ember ? 31 : 32;
// GameSnapshot: the combat section (it holds the bullet block), and the sections up to and
// including the frame regions' start.
inline constexpr std::size_t SNAPSHOT_COMBAT_BYTES = edition::ember ? 91336 : 37576;
inline constexpr std::size_t SNAPSHOT_FIXED_BYTES = edition::ember ? 383408 : 329648;

// Address codes in the console's address form, kept as ArcadeLongs by the score cells and the
// replay pointer coding: base plus the byte offset in the 8192-byte text layer, or in
// g_enemy_slots. Replay files keep the offsets, never the codes.
inline constexpr std::uint32_t TEXT_LAYER_ADDRESS_BASE = edition::ember ? 0x2FAED0 : 0x2B4D50;
inline constexpr std::uint32_t ENEMY_SLOTS_ADDRESS_BASE = edition::ember ? 0x690C30 : 0x2BE0C0;

namespace edition::detail {
inline constexpr std::size_t sprite_entry_bytes = 12;
inline constexpr std::size_t arcade_sprite_entry_bytes = 10;
inline constexpr std::size_t bullet_record_bytes = 64;
inline constexpr std::size_t bullet_control_bytes = 16;

constexpr bool limits_rise_in_steps_of_five() {
    std::size_t previous = 0;
    for (std::size_t limit : BULLET_SEARCH_LIMITS) {
        if (limit <= previous || limit % 5 != 0) return false;
        previous = limit;
    }
    return true;
}
}  // namespace edition::detail

static_assert(BULLET_BLOCK_BYTES ==
              edition::detail::bullet_record_bytes * BULLET_POOL_SIZE +
                  edition::detail::bullet_control_bytes);
static_assert(BULLET_SEARCH_LIMITS.back() == BULLET_POOL_SIZE,
              "the widest search covers the whole pool");
static_assert(edition::detail::limits_rise_in_steps_of_five());
static_assert(SPRITE_MERGE_LIMIT_BYTES % edition::detail::sprite_entry_bytes == 0);
static_assert(SPRITE_BUDGET_BYTES == SPRITE_MERGE_LIMIT_BYTES + edition::detail::sprite_entry_bytes,
              "the budget is one entry more than the merged list takes");
static_assert(SPRITE_WIDE_QUEUE_BYTES == 2 * SPRITE_MERGE_LIMIT_BYTES,
              "layer 1 holds the direct adds and the merged list");
static_assert(SPRITE_BULLET_QUEUE_BYTES >= edition::detail::sprite_entry_bytes * BULLET_POOL_SIZE,
              "room for one sprite per bullet record");
static_assert(SPRITE_QUEUES_BYTES > 4 * SPRITE_LAYER_QUEUE_BYTES + 2 * SPRITE_BULLET_QUEUE_BYTES +
                                        2 * SPRITE_WIDE_QUEUE_BYTES);
static_assert(!edition::ember || SPRITE_MERGE_LIMIT_BYTES == SPRITE_LAYER_QUEUE_BYTES);
static_assert(ARCADE_SPRITE_WORDS * 4 ==
              ARCADE_SPRITE_ENTRY_COUNT * edition::detail::arcade_sprite_entry_bytes);
static_assert(SNAPSHOT_COMBAT_BYTES > BULLET_BLOCK_BYTES, "the combat section holds the bullets");
static_assert(SNAPSHOT_FIXED_BYTES > SNAPSHOT_COMBAT_BYTES);

#if EMBER_EDITION
constexpr bool ivory_crown_active() { return false; }
// The second edition's round: 0 the first, 1 the second; ranking entries record it as their loop.
// The menu's game start sets 0, the staff-roll task 1; the pause menu keeps it.
extern std::uint8_t ember_D_00290DC0;
#else
// 1 for a run started with mode index 4 (the Ivory Crown edition), else 0; set by
// game_select_edition (game/game.hpp) at the start of every run.
extern std::uint32_t g_ivory_crown_active;
inline bool ivory_crown_active() { return g_ivory_crown_active != 0; }
#endif
