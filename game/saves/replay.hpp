#pragma once
// Replays: the working replay image, the loaded replay file and the recording and playback state.

#include <cstddef>
#include <cstdint>

// The replay image (header, pickup lists, snapshot, start state, checksum, key, input bytes).
inline constexpr std::size_t REPLAY_IMAGE_BYTES = 131816;
// The card files: the game data file and a replay file.
inline constexpr std::size_t CARD_GAME_FILE_BYTES = 2472;
inline constexpr std::size_t CARD_REPLAY_FILE_BYTES = 132844;
// Storage of the working image, 8 bytes past the image, carried whole by the frame capture.
inline constexpr std::size_t PC_REPLAY_BYTES = 131824;
static_assert(PC_REPLAY_BYTES >= REPLAY_IMAGE_BYTES);
static_assert(CARD_REPLAY_FILE_BYTES >= REPLAY_IMAGE_BYTES);

// The working replay image and the loaded replay file image; the boot zeroes the replay image
// part of each. The replay label reads player 1's doll, the header word at offset 4 (255 when
// player 1 took no part).
extern std::uint8_t pc_replay[PC_REPLAY_BYTES];
extern std::uint8_t g_replay_file_loaded[CARD_REPLAY_FILE_BYTES];
inline constexpr std::size_t REPLAY_HEADER_P1_DOLL = 4;

// 0 no replay, 1 recording, 2 playback.
extern std::uint8_t g_replay_mode;
// 1 once the watcher has taken over a replay in playback.
extern std::uint8_t g_replay_taken_over;
// 0 idle, 1 running, 2 armed.
extern std::uint8_t g_replay_buffer_state;
// 1 while gameplay runs after a stage has loaded (or after a replay run ended).
extern std::uint8_t g_replay_file_finalized;
// 1 during a practice (simulation) run.
extern std::uint8_t g_simulation_active;

// Zeroes the ten replay slot records. Clears nothing yet: no slot records are kept.
void replay_slot_infos_clear();
// Zeroes the replay header and marks both players absent. Clears nothing yet: no header is kept.
void replay_header_clear();
// End of every unpaused game step: starts a pending recording or playback. None can be pending
// yet: does nothing.
void replay_begin_pending();
// Frame end: the replay save prompt. Draws nothing yet.
void replay_save_prompt_draw();
