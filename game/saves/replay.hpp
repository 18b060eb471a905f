#pragma once
// Replays: the working replay image, the loaded replay file and the recording and playback state.

#include <cstddef>
#include <cstdint>

#include "game/saves/replay_snapshot.hpp"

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

// SaveHeader: the replay image, byte for byte as a file image is stored on a card and as the
// disc's demo replays are. All multi-byte numbers are little-endian; the snapshot and the start
// state keep the arcade records' own layout inside.
struct SaveHeader {
    std::uint8_t header[66];           // 0x0000 ReplayHeader
    std::uint8_t zero_0042[446];       // 0x0042
    std::uint8_t pickup_list[440];     // 0x0200 Ivory Crown edition: pickup slots 70-79; else zero
    std::uint8_t zero_03b8[72];        // 0x03B8
    std::uint8_t snapshot[21812];      // 0x0400 the run state when recording began
    std::uint8_t start_state[932];     // 0x5934 the run state when the second-loop select began
    std::uint8_t start_inputs[12];     // 0x5CD8 six u16 input words at the start
    std::uint8_t checksum[4];          // 0x5CE4 u32 snapshot checksum of a file image
    std::uint8_t key[32];              // 0x5CE8 input key
    std::uint8_t input[108000];        // 0x5D08 one input byte per recorded frame
};
inline constexpr std::size_t REPLAY_IMAGE_HEADER = 0x0000;
inline constexpr std::size_t REPLAY_IMAGE_PICKUP_LIST = 0x0200, REPLAY_PICKUP_LIST_BYTES = 440;
inline constexpr std::size_t REPLAY_IMAGE_LIST_BYTES = 0x400;  // what the slot lists read
inline constexpr std::size_t REPLAY_IMAGE_SNAPSHOT = REPLAY_SNAPSHOT_IMAGE_OFFSET;
inline constexpr std::size_t REPLAY_IMAGE_START_STATE = REPLAY_START_STATE_IMAGE_OFFSET;
inline constexpr std::size_t REPLAY_IMAGE_START_INPUTS = 0x5CD8;
inline constexpr std::size_t REPLAY_IMAGE_CHECKSUM = 0x5CE4;
inline constexpr std::size_t REPLAY_IMAGE_KEY = 0x5CE8, REPLAY_KEY_BYTES = 32;
inline constexpr std::size_t REPLAY_IMAGE_INPUT = 0x5D08, REPLAY_IMAGE_INPUT_BYTES = 108000;
static_assert(sizeof(SaveHeader) == REPLAY_IMAGE_BYTES);
static_assert(offsetof(SaveHeader, pickup_list) == REPLAY_IMAGE_PICKUP_LIST &&
              sizeof(SaveHeader::pickup_list) == REPLAY_PICKUP_LIST_BYTES);
static_assert(offsetof(SaveHeader, zero_03b8) == 0x03B8 && offsetof(SaveHeader, zero_0042) == 0x0042);
static_assert(REPLAY_IMAGE_SNAPSHOT == 0x0400 && REPLAY_IMAGE_START_STATE == 0x5934);
static_assert(offsetof(SaveHeader, snapshot) == REPLAY_IMAGE_SNAPSHOT &&
              sizeof(SaveHeader::snapshot) == REPLAY_SNAPSHOT_BYTES);
static_assert(offsetof(SaveHeader, start_state) == REPLAY_IMAGE_START_STATE &&
              sizeof(SaveHeader::start_state) == REPLAY_START_STATE_BYTES);
static_assert(offsetof(SaveHeader, start_inputs) == REPLAY_IMAGE_START_INPUTS);
static_assert(offsetof(SaveHeader, checksum) == REPLAY_IMAGE_CHECKSUM);
static_assert(offsetof(SaveHeader, key) == REPLAY_IMAGE_KEY && sizeof(SaveHeader::key) == REPLAY_KEY_BYTES);
static_assert(offsetof(SaveHeader, input) == REPLAY_IMAGE_INPUT &&
              sizeof(SaveHeader::input) == REPLAY_IMAGE_INPUT_BYTES);

// ReplayHeader fields (byte offsets, u16 little-endian each).
namespace rh {
inline constexpr std::size_t slot_state = 0x00, p1_ship_type = 0x02, p1_doll = 0x04, p2_ship_type = 0x06,
                             p2_doll = 0x08, difficulty = 0x0A, round = 0x0C, stage = 0x0E, laser_level = 0x10,
                             shot_level = 0x12, max_bomb = 0x14, stock_bomb = 0x16, start_point = 0x18,
                             miss_rule = 0x1A, hyper_stock = 0x1C, hyper_gauge = 0x1E, rank = 0x20,
                             rank_set = 0x22, no_enemy_bullets = 0x24, ship_stock = 0x26, extend = 0x28,
                             hyper_rule = 0x2A, hyper_time = 0x2C, maxi_level = 0x2E, maxi_bomb_count = 0x30,
                             hyper_count = 0x32, power_up_item = 0x34, version = 0x36, session_id = 0x38,
                             reserved = 0x40;
}  // namespace rh
inline constexpr std::uint16_t REPLAY_VERSION = 203;
// The session id's part number (loop x 5 + stage where the part begins).
inline constexpr std::size_t REPLAY_SESSION_ID_BYTES = 8;

// The snapshot's fields that the replay code itself reads (offsets inside the snapshot).
inline constexpr std::size_t REPLAY_SNAPSHOT_PLAYER1 = 0x0C16, REPLAY_SNAPSHOT_PLAYER2 = 0x0C78;
inline constexpr std::size_t REPLAY_SNAPSHOT_PLAY_TIME = 0x31E8;
inline constexpr std::size_t REPLAY_SNAPSHOT_SCROLL_LINE = 0x31F0, REPLAY_SNAPSHOT_SCROLL_OFFSET = 0x31F4;
inline constexpr std::size_t REPLAY_SNAPSHOT_GAME_FRAME = 0x3500, REPLAY_SNAPSHOT_SETTINGS = 0x350C;
inline constexpr std::size_t REPLAY_TEXT_LAYER_BYTES = 8192;
// The checksum covers the snapshot's first 21,808 bytes; the running sums cover bytes 1 to 21,810.
inline constexpr std::size_t REPLAY_CHECKSUM_BYTES = 21808;
inline constexpr std::size_t REPLAY_RUNNING_SUM_LAST = 21810;

// Recording and playback state (all zero at load).
extern std::uint8_t g_replay_mode_begun;       // the mode the running buffer was begun in (1, 2)
extern std::uint8_t g_replay_watch_after_run;  // the next part of the played replay was adopted
extern std::uint32_t g_replay_fade_id;         // the result menu's fade handle
// 1 once a game over may offer the recorded run for saving: set by a game over that is not on
// the first stage of the first loop; cleared when recording starts.
extern std::uint8_t g_game_over_after_continue;
extern std::uint32_t g_replay_checksum;        // snapshot checksum of the last adopted file image
// The header saved when a run or playback part begins; the retries put it back.
extern std::uint16_t g_replay_header_saved[REPLAY_HEADER_BYTES / 2];

// Little-endian words of an image's header.
inline std::uint16_t replay_image_word(const std::uint8_t* image, std::size_t offset) {
    return static_cast<std::uint16_t>(image[offset] | image[offset + 1] << 8);
}
inline void replay_image_word_set(std::uint8_t* image, std::size_t offset, std::uint16_t value) {
    image[offset] = static_cast<std::uint8_t>(value);
    image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// --- The image: checksum, packing, key, conversions and the check of outside images ----------

// The unsigned sum of a snapshot area's first 21,808 bytes (its last four bytes are not summed).
std::uint32_t replay_snapshot_checksum(const std::uint8_t* snapshot);
// Running sums over a snapshot area: byte k (1 to 21,810) becomes bytes 0..k summed mod 256;
// bytes 0 and 21,811 stay. The packing of a file image.
void delta_decode(std::uint8_t* snapshot);
// The inverse: byte k (1 to 21,810) becomes stored byte k - stored byte k-1 (mod 256).
void delta_encode(std::uint8_t* snapshot);
// The 32-byte input key from the session date: the generator seeded with minute x second, the
// low bytes of 32 draws.
void replay_key_make(std::uint8_t* key, const std::uint8_t* session_date);
// The image-level position-free codes: the edition pickup list (Ivory Crown edition), the
// snapshot and the start state. The encode also stores the checksum of the encoded snapshot at
// 0x5CE4; the decode computes the checksum of the still-encoded snapshot into g_replay_checksum.
void replay_file_pointers_encode(std::uint8_t* image);
void replay_file_pointers_decode(std::uint8_t* image);
// Makes the file image g_replay_file_loaded from the working image: session id from
// g_session_date, copy, codes, checksum, running sums. The working image keeps its form.
void replay_file_image_make();

// The check of a file image from outside (card, disc, a replay file): the snapshot checksum
// stored at 0x5CE4, the header's version word this edition's (REPLAY_HEADER_VERSION), the
// snapshot of a decoded scratch copy accepted by the snapshot check (with what play follows from
// it), the header's ships, dolls, difficulty, round and stage in range with at least one side
// present, and the snapshot's stage and loop equal to the header's round and stage. Changes
// nothing; false on any mismatch.
bool replay_file_image_check(const std::uint8_t* image);
// Parts of that check: the u32 stored at 0x5CE4, and the header's sides, difficulty, round and
// stage in range with at least one side present.
std::uint32_t replay_image_stored_checksum(const std::uint8_t* image);
bool replay_image_header_check(const std::uint8_t* image);
// Adopts the file image g_replay_file_loaded as the working image pc_replay (copy, running sums
// undone, codes decoded, g_replay_checksum computed, pc_loaded_replay_id from the session id),
// only when replay_file_image_check accepts it; false and nothing changed otherwise.
bool replay_file_adopt();

// --- Recording and playback ----------------------------------------------------------------

// The input filter, once per unpaused frame from the input read: reg_d0.w = player 1's and
// reg_d1.w = player 2's input word in and out; reg_d6 and reg_d7 kept. Idle: both low bytes
// 0x80 and the position 0. Running: records the recorded side's low byte (XOR the key) or, in
// playback, replaces it by the stored one, until the watcher takes over (from position 3, a
// direction or button of the menu pad's side), after which the live words drive the recorded
// ship. Armed or paused: the words pass unchanged. Nothing is done in a practice run, nor in
// ember-mode while the attract demo plays.
void replay_filter_input();
// Starts the recording of a part into the working image: snapshot and header, start state kept
// only for a part at stage 0 of the second loop, a new key and the six start input words.
void replay_record_begin();
// Playback start of the working image's part (the first step of the playback start screen):
// header in effect from the image, the start state for a second-loop stage-0 part, continues.
void replay_playback_begin();
// The end-of-frame start of a playback's input (from replay_begin_pending): the working image is
// checked first (its checksum against g_replay_checksum, the header, the snapshot's links, stage
// and loop); only an image that passes loads its snapshot and starts the input. One that fails
// changes nothing of the game and leaves through the game screen teardown.
void replay_playback_input_begin();
// Whether the working image may be played: the check of replay_playback_input_begin.
bool replay_working_image_check();
// The six start input words stored in an image (player 1 held, pressed, previous, then player 2).
inline constexpr std::size_t REPLAY_START_INPUT_WORDS = 6;

// --- Leaving a run (each keeps reg_d0 and reg_a0) -------------------------------------------

// The saved header back in effect and the replay task at the practice run start.
void replay_start_run();
// Game screen teardown, then the replay task at the result menu (practice run, not playback) or
// the exit to the menus.
void replay_start_result();
// Playback part ended at a stage clear: start scores kept, teardown, the replay task at the end of
// the part (next part or leave).
void replay_start_run_end();
// Task 20 itself (replay_task) is declared in game/saves/replay_task.hpp; its sub-screens, for the
// byte +5 of its start record:
inline constexpr std::uint8_t REPLAY_SCREEN_RUN_START = 0, REPLAY_SCREEN_RESULT = 1, REPLAY_SCREEN_EXIT = 2,
                              REPLAY_SCREEN_PLAYBACK_START = 3, REPLAY_SCREEN_RUN_END = 4;

// --- After a recorded run --------------------------------------------------------------------

// Non-zero when the run just finished may be offered for saving: not game mode 2, the replay save
// setting on, recording, no practice run, start round 0, not both sides seen, nobody continued.
int replay_save_wanted_check();
// The save prompt after a recorded run, one call per frame (game/saves/replay_slots.cpp): makes
// the file image from the working image on its first call and opens the card's slot list for
// saving; returns 1 in the frame it has finished (16 frames after the list has closed), else 0.
int replay_file_finalize();
// Both sides' score, shown-digit count and high part into the start scores.
void replay_scores_snapshot();
extern std::uint16_t g_replay_start_p1_score_digits, g_replay_start_p2_score_digits;
extern std::uint32_t g_replay_start_p1_score, g_replay_start_p2_score;
extern std::uint16_t g_replay_start_p1_score_billions, g_replay_start_p2_score_billions;

// Zeroes the ten replay slot records (card_screens.hpp).
void replay_slot_infos_clear();
// Zeroes g_replay_header and marks both players absent: ship type and doll of each side 255, so
// applying the cleared header offers no side.
void replay_header_clear();
// The run start state (ReplayStartState) of the working image: filled from the game by the
// second-loop select screen while recording; loaded back (after the game's clears) by the
// playback of a part at stage 0 of the second loop.
void replay_start_state_save();
void replay_start_state_load();
// The snapshot's text layer (8,192 bytes at snapshot offset 0x3511) into g_text_layer.
void replay_text_layer_load(const std::uint8_t* snapshot);
// g_replay_header into g_replay_header_saved.
void replay_header_save();
// Hands the header's ship choice to the gameplay (ship_select_apply) and prints the header; the
// register file is kept.
void replay_header_apply();
void replay_header_print(const std::uint16_t* header);
// End of every unpaused game step. In game mode 2, where no run is recorded, any pending start is
// dropped each frame: the buffer armed (2), the pending flag and g_replay_mode 0. In a practice
// run only the pending flag is dropped. Otherwise a pending start begins: recording when armed
// (mode 1), or playback (mode 2) after the image's checksum test; a playback whose image fails
// the test changes nothing of the game and leaves for the result or exit screen. Returns 0.
int replay_begin_pending();
// Frame end: the replay save prompt's overlay (its dim box, message and slot list) while the
// prompt or the next-part look-up runs; keeps the register file.
void replay_save_prompt_draw();
