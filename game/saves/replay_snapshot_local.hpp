#pragma once
// The replay snapshot's internals shared by its capture, its codes and their tests: the places of
// the records that hold links, and the code tables.

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/runtime/registers.hpp"
#include "game/saves/replay_snapshot.hpp"

namespace replay_snapshot_detail {

// Records of the snapshot that hold links (offsets in the snapshot).
inline constexpr std::size_t PICKUP_RECORD_BYTES = 44, PICKUP_RECORDS = 70;
inline constexpr std::uint16_t PICKUP_POOL_BYTES = PICKUP_RECORD_BYTES * PICKUP_RECORDS;
inline constexpr std::uint16_t PLAYER_RECORD_SNAPSHOT_BYTES = 98, OPTION_SET_SNAPSHOT_BYTES = 100;
inline constexpr std::uint16_t PLAYER1_RECORD = 0x0C16, PLAYER2_RECORD = 0x0C78;
inline constexpr std::uint16_t OPTIONS_P1 = 0x0CDA, OPTIONS_P2 = 0x0D3E;
inline constexpr std::uint16_t SHOTS = 0x0DA2;
inline constexpr std::size_t SHOT_RECORDS = 72, SHOT_RECORD_BYTES = 48;
inline constexpr std::uint16_t LASER_PARTS_P1 = 0x1B22, LASER_PARTS_P2 = 0x2122;
inline constexpr std::size_t LASER_PART_RECORDS = 32, LASER_PART_RECORD_BYTES = 48;
inline constexpr std::uint16_t BOMB_PARTS = 0x27A2;
inline constexpr std::size_t BOMB_PART_RECORDS = 45, BOMB_PART_RECORD_BYTES = 48;
inline constexpr std::uint16_t LEVEL_LINKS = REPLAY_SNAPSHOT_LEVEL_LINKS;
// Player 1's missed and past-first-ship words, each followed by player 2's.
inline constexpr std::uint16_t MISSED = 0x3164, PAST_FIRST_SHIP = 0x3168;
inline constexpr std::uint16_t LASER_BOMB_HIT_ENTITY = 0x318C;
inline constexpr std::uint16_t PLAYER_SLOTS = 0x321E;
inline constexpr std::size_t PLAYER_SLOT_RECORD_BYTES = 36;
inline constexpr std::uint16_t SCORE_CELLS = 0x32B4;
inline constexpr std::size_t SCORE_CELL_BANK_CELLS = 9, SCORE_CELL_BYTES = 10;
inline constexpr std::uint16_t BOSS_HP_BAR_MOVE_COUNT = REPLAY_SNAPSHOT_BOSS_HP_BAR_MOVE_COUNT;
inline constexpr std::uint16_t BOSS_HP_LINK = 0x3420;
inline constexpr std::size_t TEXT_LAYER_BYTES = 8192;
// The start state's two score cell banks.
inline constexpr std::size_t START_STATE_SCORE_CELLS_P1 = 0x1EC, START_STATE_SCORE_CELLS_P2 = 0x246;

// The boss HP link names the HP field (+22) of one of the 59 enemy slots of 80 bytes.
inline constexpr std::size_t ENEMY_SLOT_RECORD_BYTES = 80, BOSS_HP_FIELD = 22, BOSS_HP_LINK_LAST = 0x126F;
bool boss_hp_offset_valid(std::size_t offset);

// Codes: a u16 value, the mark byte, a kind byte.
inline constexpr std::uint8_t CODE_MARK = 0x99;
inline constexpr std::uint8_t CODE_TABLE = 0x80, CODE_BLOCK = 0x81, CODE_TEXT = 0x82, CODE_ENTITY = 0x83;
inline constexpr std::uint32_t ENTITY_CODE_LAST = 0x63F, ENTITY_BYTES = 32;

// One entry of a code table: a data object (plus a byte offset), a routine, a null entry (both
// null), or an entry whose object this game does not have (named false): such an entry is never
// coded, and a code that names it is refused.
struct CodeTarget {
    const void* object;
    Routine routine;
    std::uint32_t offset;
    bool named;
};
// One block of a block list: links anywhere inside it (at an even offset below its size) are
// coded as block and offset.
struct CodeBlock {
    const void* object;
    std::uint16_t size;
    bool named;
};

// The packed address of a table entry (0 for a null or unnamed entry) and of a block's start.
std::uint32_t code_target_link(const CodeTarget& target);
std::uint32_t code_block_link(const CodeBlock& block);

// The tables and block lists, by name. The last three are format tables followed by this
// program's own entries, for the links its laser parts hold that no format entry names: the
// segments', fronts' and ship glows' frame lists (option_sprites, then 44 on), the option glow's
// frame-set tables (option_sprites, then 44 on) and its frame lists (option_params_b, then 20 on).
enum class CodeTable : std::uint8_t {
    players, lives, draw_routines, option_style_a, option_style_b, option_style_c, option_params_a,
    option_params_b, option_sprites, bomb, shot_lists, laser_sprites, glow_sprites, glow_params, count
};
enum class CodeBlocks : std::uint8_t { weapon_levels, bomb, option_params, none };
std::span<const CodeTarget> code_table(CodeTable table);
std::span<const CodeBlock> code_blocks(CodeBlocks blocks);

}  // namespace replay_snapshot_detail
