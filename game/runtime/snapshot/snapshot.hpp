#pragma once
// The gameplay snapshot's fixed part: every structured block and the frame regions of the running
// game, at fixed offsets, as the quick savestate stores them (the graphics-memory image store
// follows the fixed part; module/quick_state.hpp puts the two together). All multi-byte
// integers are little-endian; gaps inside blocks are zero.
//
//   SNAPSHOT_PLAYER_OFFSET   player block: the replay snapshot of the run state, the player record
//                            tails, option sets, player slots, the boss hit-point and base-rank
//                            links (packed) and rng_cursor
//   SNAPSHOT_COMBAT_OFFSET   combat block: enemy, bullet and effect arrays (SNAPSHOT_COMBAT_BYTES)
//   SNAPSHOT_TASK_OFFSET     task scheduler (TASK_STATE_BYTES)
//   SNAPSHOT_REPLAY_OFFSET   replay images, headers and state values
//   SNAPSHOT_MUSIC_OFFSET    two music stream records
//   SNAPSHOT_EFFECTS_OFFSET  sound-effect voices
//   SNAPSHOT_REGIONS_OFFSET  the frame regions (pc_frame_regions_size() bytes), then 4 zero bytes
//
// A snapshot is read back only by the module build that wrote it (the quick-state header carries
// the build identity), so the layout needs no version of its own.

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/edition/edition.hpp"
#include "game/game.hpp"
#include "game/runtime/task.hpp"
#include "platform/state/quick_state_hooks.hpp"

inline constexpr std::size_t SNAPSHOT_PLAYER_OFFSET = 0;
inline constexpr std::size_t SNAPSHOT_PLAYER_BYTES = 21888;
inline constexpr std::size_t SNAPSHOT_COMBAT_OFFSET = SNAPSHOT_PLAYER_OFFSET + SNAPSHOT_PLAYER_BYTES;
inline constexpr std::size_t SNAPSHOT_TASK_OFFSET = SNAPSHOT_COMBAT_OFFSET + SNAPSHOT_COMBAT_BYTES;
inline constexpr std::size_t SNAPSHOT_REPLAY_OFFSET = SNAPSHOT_TASK_OFFSET + TASK_STATE_BYTES;
inline constexpr std::size_t SNAPSHOT_REPLAY_BYTES = 264840;
inline constexpr std::size_t SNAPSHOT_MUSIC_OFFSET = SNAPSHOT_REPLAY_OFFSET + SNAPSHOT_REPLAY_BYTES;
inline constexpr std::size_t SNAPSHOT_EFFECTS_OFFSET = SNAPSHOT_MUSIC_OFFSET + SNAPSHOT_MUSIC_BYTES;
inline constexpr std::size_t SNAPSHOT_REGIONS_OFFSET = SNAPSHOT_EFFECTS_OFFSET + SNAPSHOT_EFFECTS_BYTES;
static_assert(SNAPSHOT_REGIONS_OFFSET + 4 == SNAPSHOT_FIXED_BYTES,
              "the regions start 4 bytes before the fixed size; the zero word after them makes up the rest");
static_assert(edition::ember || (SNAPSHOT_COMBAT_OFFSET == 0x05580 && SNAPSHOT_TASK_OFFSET == 0x0E848 &&
                                 SNAPSHOT_REPLAY_OFFSET == 0x0FB60 && SNAPSHOT_MUSIC_OFFSET == 0x505E8 &&
                                 SNAPSHOT_EFFECTS_OFFSET == 0x50628 && SNAPSHOT_REGIONS_OFFSET == 0x507AC));
static_assert(!edition::ember || (SNAPSHOT_TASK_OFFSET == 0x1BA48 && SNAPSHOT_REPLAY_OFFSET == 0x1CD60 &&
                                  SNAPSHOT_MUSIC_OFFSET == 0x5D7E8 && SNAPSHOT_EFFECTS_OFFSET == 0x5D828 &&
                                  SNAPSHOT_REGIONS_OFFSET == 0x5D9AC));

// Player block fields (offsets inside the block).
inline constexpr std::size_t SNAPSHOT_PLAYER_REPLAY_SNAPSHOT_BYTES = 0x5534;  // the replay snapshot, first
inline constexpr std::size_t SNAPSHOT_PLAYER1_TAIL = 0x5534;   // player record 1 from 0x62, 14 bytes
inline constexpr std::size_t SNAPSHOT_PLAYER2_TAIL = 0x5542;   // player record 2 from 0x62, 14 bytes
inline constexpr std::size_t SNAPSHOT_PLAYER_RECORD_TAIL_FROM = 0x62;
inline constexpr std::size_t SNAPSHOT_OPTIONS1_TAIL = 0x5550;  // option set 1 from 0x64, 12 bytes
inline constexpr std::size_t SNAPSHOT_OPTIONS2_TAIL = 0x555C;  // option set 2 from 0x64, 12 bytes
inline constexpr std::size_t SNAPSHOT_OPTION_SET_TAIL_FROM = 0x64, SNAPSHOT_OPTION_SET_TAIL_BYTES = 12;
inline constexpr std::size_t SNAPSHOT_PLAYER_SLOTS = 0x5568;   // 8 bytes of the player slots from 0x48
inline constexpr std::size_t SNAPSHOT_BOSS_HP_LINK = 0x5570;   // packed
inline constexpr std::size_t SNAPSHOT_BASE_RANKS_LINK = 0x5574;  // packed
inline constexpr std::size_t SNAPSHOT_RNG_CURSOR = 0x5578;

// Combat block fields (offsets inside the block). Everything behind the bullet block moves with
// its size, which the edition sets.
inline constexpr std::size_t SNAPSHOT_COMBAT_SCROLL_EVENTS = 0x0000;   // g_scroll_events, 64 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_SCENERY = 0x0040;         // the 8 scenery objects, 256 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_SCENERY_LINK = 0x0140;  // packed, 0 for none
inline constexpr std::size_t SNAPSHOT_COMBAT_ENEMY_SLOTS = 0x0144;     // 59 slots, 4720 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_ENEMY_ENTITIES = 0x13B4;  // both pools, 4800 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_SPARE_ENTITIES = 0x2674;  // 1600 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_SPAWN_REQUESTS = 0x2CB4;  // 40 requests, 3200 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_SPAWN_REQUEST_SPARE = 0x3934;  // 80 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_ENEMY_CURSOR = 0x5E08;    // g_stage_enemy_cursor, 32 bytes
inline constexpr std::size_t SNAPSHOT_COMBAT_BULLETS = 0x5E28;
inline constexpr std::size_t SNAPSHOT_COMBAT_SPAWN_REQUEST_END = SNAPSHOT_COMBAT_BULLETS + BULLET_BLOCK_BYTES;
static_assert(SNAPSHOT_COMBAT_SPAWN_REQUEST_END + 16 == SNAPSHOT_COMBAT_BYTES,
              "seven 16-bit counters and a zero word end the block");
// The effect pools (the same place in both editions): the 80 explosions, the spare explosion
// (its 56 bytes of 64), both spark halves and the spark count (2042 bytes of 2048), the wrecks,
// the wreck count and the two crowding allowances (6 bytes of 16), the debris, the debris count
// (2 bytes of 16) and the debris spawn word.
inline constexpr std::size_t SNAPSHOT_COMBAT_EXPLOSIONS = 0x3984;
inline constexpr std::size_t SNAPSHOT_COMBAT_EXPLOSION_SPARE = 0x4B04;
inline constexpr std::size_t SNAPSHOT_COMBAT_SPARKS = 0x4B44;
inline constexpr std::size_t SNAPSHOT_COMBAT_WRECKS = 0x5344;
inline constexpr std::size_t SNAPSHOT_COMBAT_WRECK_COUNTS = 0x58E4;
inline constexpr std::size_t SNAPSHOT_COMBAT_DEBRIS = 0x58F4;
inline constexpr std::size_t SNAPSHOT_COMBAT_DEBRIS_COUNT = 0x5DF4;
inline constexpr std::size_t SNAPSHOT_COMBAT_DEBRIS_SPAWN_STATE = 0x5E04;
// The enemy counters behind the request end, in this order: g_enemy_count, g_enemy_count_second,
// D_0028E7EC, D_0028E7E0, D_0028E7DC, D_0028E7D8.
inline constexpr std::size_t SNAPSHOT_COMBAT_ENEMY_COUNTERS = SNAPSHOT_COMBAT_SPAWN_REQUEST_END + 2;
// The spawn-request queue's end offset: 40 requests of 80 bytes.
inline constexpr std::uint16_t COMBAT_SPAWN_REQUEST_BYTES = 80;
inline constexpr std::uint16_t COMBAT_SPAWN_REQUEST_END_LIMIT = 3200;

// Replay block fields (offsets inside the block).
inline constexpr std::size_t SNAPSHOT_REPLAY_WORKING_IMAGE = 0;       // pc_replay
inline constexpr std::size_t SNAPSHOT_REPLAY_FILE_IMAGE = 131824;     // g_replay_file_loaded
inline constexpr std::size_t SNAPSHOT_REPLAY_HEADER = 264668;         // g_replay_header
inline constexpr std::size_t SNAPSHOT_REPLAY_STATE = 264804;          // state values
// The replay position's bound: the number of input bytes of a replay.
inline constexpr std::uint32_t REPLAY_INPUT_BYTES = 108000;

// The host's calls (size, capture, check, restore) are in game/game.hpp.

// The structured blocks: each check reads its block and changes nothing; each apply installs a
// block that its check accepted.
void pc_combat_capture(std::uint8_t* block);
bool pc_combat_check(const std::uint8_t* block);
void pc_combat_apply(const std::uint8_t* block);
// The enemy part of pc_combat_check (snapshot_regions_enemies.cpp).
bool pc_enemies_combat_check(const std::uint8_t* block);
void pc_player_state_capture(std::uint8_t* block);
// The player block with the task block of the same state: the sides whose player tasks the state
// runs as ships (a task of type 2 or 3, in the table or queued, past its first call) are held to
// what their update follows (replay_snapshot_play_check). playback_waits: the state's replay block
// is a playback waiting for its part's start (pc_replay_playback_waits), which loads the part's
// snapshot, with the level links, before any input reaches the ships.
bool pc_player_state_check(const std::uint8_t* block, std::span<const std::uint8_t, TASK_STATE_BYTES> tasks,
                           bool playback_waits);
// The player block with the frame regions of the same state (the section at
// SNAPSHOT_REGIONS_OFFSET, which pc_frame_regions_check accepted): both hold the ships' records
// and the four level links, and the regions are installed after the block, so they must hold the
// same record fields (the bytes before SNAPSHOT_PLAYER_RECORD_TAIL_FROM) and the same links as
// the block, whose check judges what the ships' update and their shots follow from them. Every
// state the game saves has them equal. The links must also fit the ships that move them, each
// side's choice of ship (the regions' ship type and power style) among them, with the task block
// telling which side's next start keeps its record (replay_snapshot_level_links_check).
bool pc_player_state_regions_check(const std::uint8_t* block, const std::uint8_t* regions,
                                   std::span<const std::uint8_t, TASK_STATE_BYTES> tasks);
void pc_player_state_apply(const std::uint8_t* block);
void pc_replay_frame_capture(std::uint8_t* block);
bool pc_replay_frame_check(const std::uint8_t* block);
// Whether a replay block is a playback waiting for its part's start (mode 2, its input not yet
// running): the part's snapshot is loaded before any input reaches the ships.
bool pc_replay_playback_waits(const std::uint8_t* block);
void pc_replay_frame_apply(const std::uint8_t* block);
