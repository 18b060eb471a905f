#pragma once
// The save block: the 1444-byte image of the rankings, settings, button maps, screen position,
// unlocks and practice ranking at the start of the memory card's game file; its build from the
// live globals, its checked application after a card load, and the autosave's snapshot of the
// same layout with its change check.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/menus/menu_values.hpp"
#include "game/play/rankings.hpp"
#include "game/saves/replay.hpp"

static_assert(std::endian::native == std::endian::little, "the block is a byte copy of little-endian globals");

// One ranking set as the block holds it.
struct RankingSetImage {
    std::uint16_t ship_types[RANKING_ROWS];                 // 0x00
    std::uint16_t power_styles[RANKING_ROWS];               // 0x0A
    std::uint16_t loops[RANKING_ROWS];                      // 0x14
    std::uint16_t stages[RANKING_ROWS];                     // 0x1E
    std::uint16_t hits[RANKING_ROWS];                       // 0x28  packed decimal
    std::uint8_t reserved[2];                               // 0x32
    std::uint32_t names[RANKING_ROWS][RANKING_NAME_WORDS];  // 0x34  letter-board codes
    std::uint32_t scores[RANKING_ROWS];                     // 0x70  eight packed decimal digits
    std::uint16_t score_tops[RANKING_ROWS];                 // 0x84
    std::uint16_t continues[RANKING_ROWS];                  // 0x8E
};
static_assert(sizeof(RankingSetImage) == 152);
static_assert(offsetof(RankingSetImage, power_styles) == 0x0A && offsetof(RankingSetImage, loops) == 0x14 &&
              offsetof(RankingSetImage, stages) == 0x1E && offsetof(RankingSetImage, hits) == 0x28 &&
              offsetof(RankingSetImage, reserved) == 0x32 && offsetof(RankingSetImage, names) == 0x34 &&
              offsetof(RankingSetImage, scores) == 0x70 && offsetof(RankingSetImage, score_tops) == 0x84 &&
              offsetof(RankingSetImage, continues) == 0x8E);

struct SaveBlock {
    RankingSetImage first;                                          // 0x000  ordinary play
    RankingSetImage second;                                         // 0x098  game mode 2
    std::uint8_t first_texts[RANKING_ROWS][RANKING_TEXT_BYTES];     // 0x130  g_ember_crown_ranking_texts
    std::uint8_t second_texts[RANKING_ROWS][RANKING_TEXT_BYTES];    // 0x1C6  g_stored_ranking_texts
    std::uint8_t coin_mode;                                         // 0x25C
    std::uint8_t continue_on;                                       // 0x25D
    std::uint8_t demo_sound;                                        // 0x25E
    std::uint8_t chute_type;                                        // 0x25F
    std::uint8_t lever;                                             // 0x260
    std::uint8_t difficulty;                                        // 0x261
    std::uint8_t extend;                                            // 0x262
    std::uint8_t ship_stock;                                        // 0x263
    std::uint8_t rapid_fire;                                        // 0x264
    std::uint8_t slowdown;                                          // 0x265
    std::uint8_t vib_state_p1;                                      // 0x266
    std::uint8_t vib_state_p2;                                      // 0x267
    std::uint16_t wallpaper;                                        // 0x268
    std::uint8_t vib_enabled;                                       // 0x26A
    std::uint8_t autosave;                                          // 0x26B
    std::uint8_t buttons[8];                                        // 0x26C  player 1 a-d, player 2 a-d
    std::int8_t offset_x;                                           // 0x274
    std::int8_t offset_y;                                           // 0x275
    std::uint8_t stage_select;                                      // 0x276
    std::uint8_t reserved_277;                                      // 0x277
    std::uint16_t unlocked_options;                                 // 0x278
    std::uint8_t reserved_27a[2];                                   // 0x27A
    std::int32_t practice[PRACTICE_STAGES][PRACTICE_DIFFICULTIES][PRACTICE_PLACES];  // 0x27C
    std::uint8_t music_set;                                         // 0x59C
    std::uint8_t monitor_type;                                      // 0x59D
    std::uint8_t replay_save;                                       // 0x59E
    std::uint8_t monitor_mode;                                      // 0x59F
    std::uint8_t map_display;                                       // 0x5A0
    std::uint8_t reserved_5a1[3];                                   // 0x5A1
};
inline constexpr std::size_t SAVE_BLOCK_BYTES = 1444;
static_assert(sizeof(SaveBlock) == SAVE_BLOCK_BYTES);
static_assert(std::is_trivially_copyable_v<SaveBlock> && std::is_standard_layout_v<SaveBlock>);
static_assert(offsetof(SaveBlock, second) == 0x098 && offsetof(SaveBlock, first_texts) == 0x130 &&
              offsetof(SaveBlock, second_texts) == 0x1C6 && offsetof(SaveBlock, coin_mode) == 0x25C &&
              offsetof(SaveBlock, lever) == 0x260 && offsetof(SaveBlock, slowdown) == 0x265 &&
              offsetof(SaveBlock, wallpaper) == 0x268 && offsetof(SaveBlock, vib_enabled) == 0x26A &&
              offsetof(SaveBlock, buttons) == 0x26C && offsetof(SaveBlock, offset_x) == 0x274 &&
              offsetof(SaveBlock, stage_select) == 0x276 && offsetof(SaveBlock, reserved_277) == 0x277 &&
              offsetof(SaveBlock, unlocked_options) == 0x278 && offsetof(SaveBlock, reserved_27a) == 0x27A &&
              offsetof(SaveBlock, practice) == 0x27C && offsetof(SaveBlock, music_set) == 0x59C &&
              offsetof(SaveBlock, monitor_type) == 0x59D && offsetof(SaveBlock, replay_save) == 0x59E &&
              offsetof(SaveBlock, monitor_mode) == 0x59F && offsetof(SaveBlock, map_display) == 0x5A0 &&
              offsetof(SaveBlock, reserved_5a1) == 0x5A1);

// The game file's buffer: the card save writes it, the card load fills it. The save block is its
// first 1444 bytes; the checksum and the carried bytes follow.
extern std::uint8_t g_mc_save_buf[CARD_GAME_FILE_BYTES];
static_assert(CARD_GAME_FILE_BYTES >= SAVE_BLOCK_BYTES);
// The live state at the last snapshot, in the block's layout (reserved bytes zero).
extern std::uint8_t settings_snapshot[SAVE_BLOCK_BYTES];
// The autosave's step; a snapshot starts it again at 0.
extern std::uint8_t g_autosave_step;

// Builds the block in g_mc_save_buf from the live globals; the reserved bytes keep what the buffer
// held. In game mode 2 the first set comes from the stored copy and the second from the live
// columns; the text rows never swap.
void save_block_from_settings();
// Applies the block in g_mc_save_buf. The block is outside input: it is checked first, and a
// setting outside its range takes its boot default, a button outside 0-7 its slot's default, an
// offset outside -8..8 0, and every field of a ranking entry that is not one the game writes
// takes that entry's default (text-row bytes outside the password letters become dashes). Then
// the first set goes into the live columns and the stored copy, the second into the second-set
// columns (and the live ones in game mode 2), the settings into their globals and the option
// pages' buffers, the display is reset to the offsets, and a wallpaper other than 5 is loaded.
// g_mc_save_buf is not changed.
void save_block_to_settings();
// The display part of applying a block: display reset, offsets, wallpaper.
void display_settings_apply();
// Copies the live state into settings_snapshot (first set from the live columns, second from the
// second-set columns, in every game mode) and sets g_autosave_step to 0.
void save_snapshot_take();
// 0 when the live state equals settings_snapshot ("--Data Ok!--"), 1 at the first difference in
// the fixed order of 29 comparisons ("--Data Chg!-[code]-").
int save_snapshot_changed_check();

// The checked copy of a block that save_block_to_settings applies: out-of-range fields replaced
// as described there, reserved bytes kept.
SaveBlock save_block_checked(const SaveBlock& block);
