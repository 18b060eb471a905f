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

// The replay header in effect (the ReplayHeader of every replay image): 33 words, the ship types
// and dolls of player 1 and player 2 in words 1 to 4 (bytes 2 to 9), 255 for a side that takes
// no part. A simulation run fills it, a playback copies it from the image.
inline constexpr std::size_t REPLAY_HEADER_BYTES = 66;
inline constexpr std::size_t REPLAY_HEADER_SIDE_WORDS_FIRST = 1, REPLAY_HEADER_SIDE_WORDS_END = 5;
inline constexpr std::uint16_t REPLAY_SIDE_ABSENT = 255;
extern std::uint16_t g_replay_header[REPLAY_HEADER_BYTES / 2];
// The ship stock of a simulation run (D_006E5C06), the header word at byte 0x26: spare ships,
// 20 for a stock that never runs out.
inline constexpr std::size_t REPLAY_HEADER_SIM_SHIP_STOCK = 0x26;
inline std::uint16_t replay_header_sim_ship_stock() {
    return g_replay_header[REPLAY_HEADER_SIM_SHIP_STOCK / 2];
}
// The other simulation settings of the header (words, by byte offset), read by the ship spawn:
// laser and shot level (D_006E5BF0, D_006E5BF2), maximum bomb and bomb stock setting (D_006E5BF4,
// D_006E5BF6), hyper stock (D_006E5BFC), MAXIMUM level and bomb count (D_006E5C0E, D_006E5C10),
// hyper count (D_006E5C12) and power-up item count (D_006E5C14).
inline constexpr std::size_t REPLAY_HEADER_SIM_LASER_LEVEL = 0x10, REPLAY_HEADER_SIM_SHOT_LEVEL = 0x12,
                             REPLAY_HEADER_SIM_MAX_BOMBS = 0x14, REPLAY_HEADER_SIM_BOMB_STOCK = 0x16,
                             REPLAY_HEADER_SIM_HYPER_STOCK = 0x1C, REPLAY_HEADER_SIM_MAXIMUM_LEVEL = 0x2E,
                             REPLAY_HEADER_SIM_MAXIMUM_BOMBS = 0x30, REPLAY_HEADER_SIM_HYPER_COUNT = 0x32,
                             REPLAY_HEADER_SIM_POWER_ITEMS = 0x34;
inline std::uint16_t replay_header_word(std::size_t offset) { return g_replay_header[offset / 2]; }
// The RANK rule of a simulation run (D_006E5C02), the header word at byte 0x22: non-zero, the run
// starts its rank from g_start_rule_rank.
inline constexpr std::size_t REPLAY_HEADER_SIM_RANK_SET = 0x22;
inline std::uint16_t replay_header_sim_rank_set() { return g_replay_header[REPLAY_HEADER_SIM_RANK_SET / 2]; }

// 0 no replay, 1 recording, 2 playback.
extern std::uint8_t g_replay_mode;
// 1 once the watcher has taken over a replay in playback.
extern std::uint8_t g_replay_taken_over;
// 0 idle, 1 running, 2 armed, 3 held by the pause menu.
extern std::uint8_t g_replay_buffer_state;
// 1 while gameplay runs after a stage has loaded (or after a replay run ended).
extern std::uint8_t g_replay_file_finalized;
// 1 during a practice (simulation) run.
extern std::uint8_t g_simulation_active;
// Set by the stage start while recording or playing back: the recording or playback begins at
// the end of this frame.
extern std::uint8_t g_replay_begin_pending;
// 1 while the replay save prompt is up: play time, the MAXIMUM score and the hyper time stand
// still meanwhile.
extern std::uint8_t g_replay_save_prompt_active;
// Frames played of the replay being recorded or played back.
extern std::uint32_t g_replay_position;
// 1 while a playback waits for its stored scroll position (the stage doors hold meanwhile).
extern std::uint8_t g_replay_start_pending;
// Cleared when the boss bonus tally ends.
extern std::uint8_t g_replay_save_asked;
// The game's start date (bytes 0-4 month, day, hour, minute, second; byte 5 the part number, the
// loop x 5 + stage where the current part began; bytes 6-7 zero): a saved replay's session id.
inline constexpr std::size_t SESSION_DATE_PART = 5;
extern std::uint8_t g_session_date[8];
// The furthest stage (loop x 5 + stage) a game that has not continued reached; it opens stages
// of the stage select.
extern std::uint8_t g_session_stage_reached;
// The session id of the replay loaded last; byte 5 is its part number.
extern std::uint8_t pc_loaded_replay_id[8];

// Zeroes the ten replay slot records (card_screens.hpp).
void replay_slot_infos_clear();
// Zeroes g_replay_header and marks both players absent: ship type and doll of each side 255, so
// applying the cleared header offers no side.
void replay_header_clear();
// Saves the run start state of a recording into the replay image. Saves nothing yet: the replay
// image is not kept.
void replay_start_state_save();
// End of every unpaused game step. In game mode 2, where no run is recorded, any pending start is
// dropped each frame: the buffer armed (2), the pending flag and g_replay_mode 0. In a practice
// run only the pending flag is dropped. Otherwise a pending start is left as it is: no recording
// or playback is begun here. Returns 0, in the place of a recording start's result.
int replay_begin_pending();
// Frame end: the replay save prompt. Draws nothing yet.
void replay_save_prompt_draw();

// 1 once a game over may offer the recorded run for saving: set by a game over that is not on
// the first stage of the first loop.
extern std::uint8_t g_game_over_after_continue;
// 1 when the recorded run may be offered for saving: not the simulation game, the replay-save
// setting on, recording, no practice run, no start-round option, not both players in the run and
// no continue used by either side; else 0.
int replay_save_wanted_check();
// One frame of the save offer for the recorded run; non-zero on the call on which it has
// finished. No save offer is kept yet: it finishes at once, changing nothing.
int replay_file_finalize();
