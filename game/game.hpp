#pragma once
// What the host calls of the game: the edition of a run, the boot, one game step per field, the
// mode request, and the gameplay snapshot that the quick savestates carry. The module glue
// (module/) reaches the game through this header alone; everything else of game/ is the game's
// own business.

#include <cstddef>
#include <cstdint>

// The mode request (game_take_mode_request) is the platform's: the gallery, which has no game
// code, asks for modes the same way.
#include "platform/frame/mode.hpp"
#include "platform/state/quick_state_hooks.hpp"

// The run's edition from the launcher's mode index (1 to 4): 4 is the Ivory Crown edition, which
// only play-mode has. Called at the start of every run, before the boot.
void game_select_edition(int mode_index);

// One-time boot, called once the platform services have started.
void game_boot_begin();
// One boot frame per field; true once the boot is complete.
bool game_boot_frame();
// True while a card operation of the game runs (from its first frame to the one that ends it).
bool game_card_operation_running();
// One game step; ends by waiting for the field. An unpaused step ends with the pending replay
// start and returns its result; a paused step returns 0.
int game_run_frame();

// The gameplay snapshot's fixed part: every structured block and the frame regions of the running
// game (game/runtime/snapshot/snapshot.hpp gives its layout).
// The fixed part's size: SNAPSHOT_FIXED_BYTES plus the frame regions.
std::size_t pc_snapshot_fixed_size();

// Fills fixed (pc_snapshot_fixed_size() bytes) with the running state. False when a part cannot
// be captured (a frame-region link outside the module, a service hook that fails).
bool pc_snapshot_fixed_capture(std::uint8_t* fixed, std::size_t size);
// Whether every block of fixed is one its apply takes: its size, the zero word after the regions,
// and each block's own check, the counts and links of the frame regions that index arrays among
// them. Changes nothing.
bool pc_snapshot_fixed_check(const std::uint8_t* fixed, std::size_t size);
// Whether the image store whose shapes are images (SNAPSHOT_IMAGE_BLOCKS entries, by block) holds
// what the drawing of the game in fixed (a fixed part that pc_snapshot_fixed_check accepted) names:
// each image it draws from without uploading it first, in the format and colour-table shape that
// the draw reads, and nothing at a block that the game never writes. Changes nothing.
bool pc_snapshot_images_check(const SnapshotImage* images, const std::uint8_t* fixed, std::size_t size);
// Installs a fixed part that pc_snapshot_fixed_check accepted: task block, combat, player,
// replay, frame regions, music, effects. The game's own blocks cannot refuse once checked; false
// when a service (music, effects) fails during its install, with part of the state replaced
// then, which the quick load answers with its backup.
bool pc_snapshot_fixed_apply(const std::uint8_t* fixed, std::size_t size);

// Applies the video mode row of g_screen_mode and g_screen_wide, then the stored offset. A
// screen mode or shape outside the table (from a damaged save) is taken as mode 0 of a 4:3
// display. The host calls it after a restored snapshot, whose screen settings may differ.
void display_reset();

// The headless runner's way into a game before the front end can start one: game_test_start ends
// whatever runs (tasks, fades, sounds), zeroes the frame counters and starts the game task at the
// stage (0 to 4); once that task waits for the ships, game_test_ships_apply hands them over as
// the ship select does (ship type 255: the side does not play) and returns true; before, it does
// nothing and returns false.
void game_test_start(int stage);
// As game_test_start in the simulation game (game mode 2), whose stages start at their bosses.
void game_test_boss_start(int stage);
bool game_test_ships_apply(int p1_ship, int p1_style, int p2_ship, int p2_style);
// The end of the first loop as the ending leaves it, for the headless runner: once a side is in
// play on the loaded stage 0, whatever runs is ended, the game goes on in the second loop at
// stage 0 and the second-loop select starts, which launches the sides in play again; with
// `record` the replay is in recording mode, armed as after a stage clear, so that the select
// keeps the run start state and the players' first frame begins the part. False (nothing done)
// while no side is in play or another stage is loaded.
bool game_test_second_loop_start(bool record);
// A test seam of the headless runner, never called by the game: every side in play loses its
// ships at once (its lives to 0, its ship task stopped, a ship loss requested of its player slot),
// so that a run on stages without enemies reaches the continue, GAME OVER and name entry.
void game_test_ships_take();
// A test seam of the headless runner, never called by the game: every side in play has the packed
// decimal score `bcd` (its eight low digits), as if it had scored it, so that a game on stages
// without enemies can reach the name entry of a score that places in the ranking.
void game_test_score_set(std::uint32_t bcd);
// The attract task's current step (g_attract_step), for the runner's report.
int game_test_attract_step();
// Whether the side's ship (0 player 1, 1 player 2) is in play, and then its two coordinates
// (the record's position words, long axis then short axis), for the headless runner.
bool game_test_ship(int side, int* along, int* across);
// The types of the running tasks, bit t for type t (0 to 21), for the headless runner.
std::uint32_t game_test_task_types();
// Gives every ship in play the held invincibility that a boss's defeat gives (it does not count
// down): the runner calls it each frame for runs whose ship must outlast a boss's fire.
void game_test_invincible();
// True while a stage clear runs (the ships fly out of a cleared stage).
bool game_test_stage_clear_running();
// A test seam of the headless runner, never called by the game: the stage ends as a beaten boss
// ends it (the defeat's start, then the stage clear towards the next stage), so that a run on
// stages without bosses reaches the stage clear, its save prompt and the next stage.
void game_test_stage_clear();

// Replays for the headless runner. game_test_replay_arm makes the game just started an arcade game
// (game mode 0, as the arcade page sets it: the simulation game records nothing), to be recorded;
// game_test_replay_record then starts the recording of a part as the
// stage clear does for every stage after the first: once the stage has loaded (false before, and
// nothing done), recording is armed and begins at once, as at the end of that step.
// game_test_replay_file makes the file image of the part recorded so far and returns it (131,816
// bytes, the form the cards and the disc hold). game_test_replay_play checks a file image from
// outside (size, checksum, header, snapshot) and, when it passes, adopts it and starts its
// playback as the menus would, ending whatever runs; false when refused, with nothing changed.
void game_test_replay_arm();
bool game_test_replay_record();
const std::uint8_t* game_test_replay_file(std::size_t* size);
bool game_test_replay_play(const std::uint8_t* image, std::size_t size);
// While a replay part's input runs (recording or playback): the number of input bytes used so
// far and the last one, decoded (the low byte of the recorded side's input word); false when no
// part runs.
bool game_test_replay_position(std::uint32_t* used, std::uint8_t* last_input);
// A 64-bit hash (FNV-1a) of the gameplay state alone: the player block (the run-state snapshot of
// a replay part, without the text layer, and the player tails) and the combat block (enemies,
// bullets, effects) of the gameplay snapshot.
std::uint64_t game_test_gameplay_digest();
// The save prompt and the replay slot list for the headless runner. game_test_replay_save_on turns
// the REPLAY SAVE setting on and dates the game from the console clock, as the menu's game start
// dates it; game_test_replay_slots_state is the list's state (0 closed to 7 closing);
// game_test_replay_slot_row writes the texts that row (0 to 9) shows, joined by single spaces,
// into out (size bytes, NUL-terminated).
void game_test_replay_save_on();
int game_test_replay_slots_state();
void game_test_replay_slot_row(int row, char* out, std::size_t size);

// The headless runner's card saves, a test seam that nothing in the game calls: the game's own
// save of the game file (the automatic save, as the autosave starts it) made at the runner's
// request. game_test_card_save_start starts it when no card operation of the game runs, the boot's
// card check and load (the attract sequence's card-load step) are over (false, nothing done,
// otherwise); game_test_card_save_frame then steps it once a frame after the game
// step, answering its questions as a player would ("はい" to the save and overwrite questions,
// circle on each message, "いいえ" to formatting and to going on after a failure) through the
// merged pads' new presses of that call alone, and returns -1 when none runs, 0 while it runs,
// 1 when it has ended with the file written and 2 when it ended without. While it runs, the
// game's own card callers wait, as for a slow card. game_test_card_file gives the game file's
// buffer (2472 bytes: the save block, its checksum, the carried bytes), which holds what the
// last save wrote until a load or save replaces it; game_test_card_file_check is the game's check
// of a game file read from a card: its size and its checksum.
bool game_test_card_save_start();
int game_test_card_save_frame();
const std::uint8_t* game_test_card_file(std::size_t* size);
bool game_test_card_file_check(const std::uint8_t* bytes, std::size_t size);

// The simulation game for the headless runner, whose menus cannot reach it: ends whatever runs
// (sounds, fades) and starts the simulation task as the attract sequence's mode-2 step does, with
// start_mask as the sides that started (bit 0: player 1; else player 2 plays). In the second
// edition it starts the first round as that edition's ship select hands it over: the game task
// running and the starting side with ship type 0 and doll value 2.
// game_test_simulation_report tells whether that task still runs (started or queued) and what
// the game runs with: each side in play, the rank start rule, the boss-start rule and the loop.
struct GameTestSimulationReport {
    bool task_running;
    bool p1_in_play, p2_in_play;
    int rank_rule, boss_start, loop;
};
void game_test_simulation_start(int start_mask);
GameTestSimulationReport game_test_simulation_report();
