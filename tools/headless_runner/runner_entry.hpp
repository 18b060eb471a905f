#pragma once
// The stepping interface of a runner module: a game module's code (the same game objects,
// platform services and frame step) driven one frame at a time by the headless runner instead of
// by pc_run_mode's loop, on a manual field clock so that nothing waits for real time. No launcher
// loads a runner module; only the headless runner does.

#include <cstddef>
#include <cstdint>

struct McDirEntry;
struct SDL_Renderer;

#if defined(_WIN32)
#define RUNNER_EXPORT extern "C" __declspec(dllexport)
#else
#define RUNNER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Starts the platform services in the module entry's order on renderer (hidden window, software
// renderer), with the disc image at disc_path, and begins the game's boot. mode_index 1 to 4 as
// for a module run. False with SDL's error string set when a service fails to start; everything
// started is then released again.
RUNNER_EXPORT bool runner_start(SDL_Renderer* renderer, const char* disc_path, int mode_index);

// With leave_out, the drawing's pixel-writing SDL calls are left out (see pc_gs_leave_out_pixels):
// for runs that read no picture back. Call before runner_start; runner_stop puts them back.
RUNNER_EXPORT void runner_leave_out_pixels(bool leave_out);

// Holds buttons (the pad button word, active high) on port 0 or 1 from the next step on.
RUNNER_EXPORT void runner_set_pad(int port, std::uint16_t buttons);

// One pass of the frame loop: the module entry's own frame step (module/frame_step.hpp) on the
// runner's host, which has no events and no fast-forward, and ends each field by waiting for the
// drive and playing one field on the virtual sound device. Returns 0 to go on, -1 when drawing
// or presenting failed or the game stopped its run (SDL's error string says why), or the mode
// (1 to 4) that the game asked for, which ends the run as it ends a module run.
RUNNER_EXPORT int runner_step();

// Stops every service and unbinds the drawing from the renderer, as a module run ends. Harmless
// when nothing was started.
RUNNER_EXPORT void runner_stop();

// True once the game's boot has finished and the steps run the game itself.
RUNNER_EXPORT bool runner_booted();

// Quick savestates as the module entry serves them. module_path is the runner module's own file
// (its build identity ties the states to it), quick_state_path the state file, nullptr for none;
// both are copied. Call before the first step.
RUNNER_EXPORT void runner_set_quick_state(const char* module_path, const char* quick_state_path);
// Presses F1 (SDL scancode 58, save) or F2 (59, load) for the next step, replacing a key still
// waiting, as a key press does in the frame loop: the key is served before a game step, after the
// boot and while the memory card is idle.
RUNNER_EXPORT void runner_press_key(int scancode);
// What the last step did with a key: -1 served none, 0 served one that failed (the reason is
// logged as "Savestate: %s" and in SDL's error string), 1 served one that succeeded.
RUNNER_EXPORT int runner_key_result();
// A 64-bit hash (FNV-1a) of a gameplay snapshot of the running game: equal for equal game
// states. False with SDL's error string set when the capture failed.
RUNNER_EXPORT bool runner_state_digest(std::uint64_t* digest);

// Starts a game in place of whatever the booted game shows, as the ship select would: at the end
// of the first step after the boot, the game task at the stage (0 to 4); once it waits for the
// ships, player 1's and player 2's ship type and power style (ship type 255: the side does not
// play). Call before the first step.
RUNNER_EXPORT void runner_start_game(int stage, int p1_ship, int p1_style, int p2_ship, int p2_style);
// As runner_start_game with player 1 alone (ship type 0, power style 2) in the simulation game,
// whose stages start at their bosses (the ground fast-forwards to the stage's boss line).
inline constexpr int RUNNER_BOSS_SHIP = 0, RUNNER_BOSS_STYLE = 2;
RUNNER_EXPORT void runner_start_boss(int stage);
// With runner_start_game at stage 0: once a side is in play, the first loop ends as the ending
// ends it and the second-loop select starts at stage 0 of the second loop, which launches the
// sides again (recorded with runner_record_replay: the select keeps the run start state and the
// part begins at the players' first frame, as in a game). Call after runner_start_game.
RUNNER_EXPORT void runner_start_second_loop();
// True from the end of the step in which the ships were handed over (with the second loop: in
// which the second-loop select started).
RUNNER_EXPORT bool runner_game_started();
// A test seam, never part of a game: at the end of the next step every side in play loses all
// its ships (the test stages have no enemies to take them), so that a scripted run reaches the
// continue countdown, GAME OVER and the name entry. Each side in play first has the packed decimal
// score `score` (0: its own), so that a score that places leads to the name entry.
RUNNER_EXPORT void runner_take_ships(std::uint32_t score);
// A test seam, never part of a game: at the end of the next step the stage ends as a beaten boss
// ends it, and the stage clear towards the next stage runs (the test stages have no bosses), so
// that a scripted run reaches the stage clear, its save prompt and the next stage.
RUNNER_EXPORT void runner_clear_stage();
// The attract task's current step (0 to 19).
RUNNER_EXPORT int runner_attract_step();
// Whether the side's ship (0 player 1, 1 player 2) is in play, and then its two coordinates.
RUNNER_EXPORT bool runner_ship(int side, int* along, int* across);
// The types of the running tasks: bit t set while a task of type t (0 to 21) runs.
RUNNER_EXPORT std::uint32_t runner_task_types();
// From the end of the step after the ships were handed over (without runner_start_game or
// runner_start_boss: from the end of the boot on, in every game that the menus start), every step
// ends by giving the ships in play the held invincibility of a boss's defeat: runs that must
// outlast a boss's fire with a ship that never moves. Call before the first step.
RUNNER_EXPORT void runner_set_invincible(bool on);
// True while a stage clear runs: from the frame a beaten boss hands the stage over until the
// next stage begins.
RUNNER_EXPORT bool runner_stage_clear();

// The simulation game (game mode 2), which no menu of the game reaches: at the end of the first
// step after the boot, whatever runs ends and the simulation task starts as the attract
// sequence's mode-2 step starts it, with start_mask as the sides that started (bit 0: player 1;
// else player 2 plays). Call before the first step. runner_simulation_ended is true from the end
// of the step in which that task has stopped, and then fills values with what the game runs
// with: player 1 in play (0/1), player 2 in play, the rank start rule, the boss-start rule and
// the loop.
inline constexpr int RUNNER_SIMULATION_VALUES = 5;
RUNNER_EXPORT void runner_start_simulation(int start_mask);
RUNNER_EXPORT bool runner_simulation_ended(int* values);

// Replays. runner_record_replay records the game that runner_start_game starts: its part begins
// when the stage has loaded, as every part after a stage clear does (with the second loop: at the
// players' first frame after the second-loop select). runner_replay_file makes the file image of
// the part recorded so far and returns it (size bytes, owned by the module). runner_play_replay keeps a copy of a replay file
// and plays it at the end of the first step after the boot, in place of whatever runs; a file
// that the game refuses ends that step with -1. Call both before the first step.
RUNNER_EXPORT void runner_record_replay();
RUNNER_EXPORT const std::uint8_t* runner_replay_file(std::size_t* size);
RUNNER_EXPORT bool runner_play_replay(const std::uint8_t* bytes, std::size_t size);
// While a part's input runs: the input bytes used so far, the last one and a hash of the gameplay
// state alone (player and combat blocks); false when no part runs.
RUNNER_EXPORT bool runner_replay_position(std::uint32_t* used, std::uint8_t* input, std::uint64_t* digest);

// A test seam, with runner_start_game: the game starts with the arcade page's REPLAY SAVE setting
// on (the boot's defaults have it off), so that a recorded game ends in the save prompt. Call
// before the first step.
RUNNER_EXPORT void runner_set_replay_save();
// A test seam: the console clock reads 12:MINUTE:SECOND of its fixed day (0-59 each) instead of
// 12:34:56 until the module is unloaded, so that games dated by it get other dates and keys.
RUNNER_EXPORT void runner_set_clock(int minute, int second);
// The replay slot list (the save prompt's, the REPLAY and SUPER REPLAY pages'): its state (0
// closed to 7 closing), and the texts that row (0 to 9) shows, joined by single spaces, into out
// (size bytes, NUL-terminated).
RUNNER_EXPORT int runner_replay_slots_state();
RUNNER_EXPORT void runner_replay_slot_row(int row, char* out, std::size_t size);

// The console card calls of the module's own platform services, for the runner's reads of the
// card. There is one card storage and one card worker per process, and they are the module's: a
// runner that linked the platform services itself would have a second pair that the game never
// sees.
struct RunnerCardCalls {
    int (*sceMcSync)(int mode, int* cmd, int* result);
    int (*sceMcGetDir)(int port, int slot, const char* name, unsigned mode, int maxent, McDirEntry* table);
    int (*sceMcOpen)(int port, int slot, const char* name, int mode);
    int (*sceMcClose)(int fd);
    int (*sceMcRead)(int fd, void* buf, int size);
};
RUNNER_EXPORT const RunnerCardCalls* runner_card_calls();

// A test seam, never part of a game: the game's own save of its game file, made at the runner's
// request. runner_card_save_start starts the game's card save operation as the autosave starts
// it (automatic: no save question) once the boot has finished; false, with nothing started,
// before the boot's card check and load are over (the game saves nothing before it has loaded
// the card), while the game uses the card (a card operation of its own, a request not yet
// collected, a file held open) or while the runner's save still runs. From the next step on, every step ends with one
// frame of that operation, in which the runner answers as a player would: "はい" to the save and
// overwrite questions, circle on each message, "いいえ" to formatting the card and to going on
// after a failure, without touching the pads that the script or the random pads hold. Meanwhile
// the game's own card work waits, as it would for a slow card. runner_card_save_state: -1 none
// started, 0 running, 1 ended with the game file written, 2 ended without it.
// runner_card_file gives the game's game-file buffer (2472 bytes: the save block, its checksum
// and the carried bytes), which holds what the game wrote until its next load or save, and
// runner_card_file_check is the game's own check of a game file read from a card (its size and
// checksum).
RUNNER_EXPORT bool runner_card_save_start();
RUNNER_EXPORT int runner_card_save_state();
RUNNER_EXPORT const std::uint8_t* runner_card_file(std::size_t* size);
RUNNER_EXPORT bool runner_card_file_check(const std::uint8_t* bytes, std::size_t size);

// The exports' types, for the runner that looks them up.
using RunnerStartFunction = bool (*)(SDL_Renderer*, const char*, int);
using RunnerSetPadFunction = void (*)(int, std::uint16_t);
using RunnerStepFunction = int (*)();
using RunnerStopFunction = void (*)();
using RunnerBootedFunction = bool (*)();
using RunnerCardCallsFunction = const RunnerCardCalls* (*)();
using RunnerSetQuickStateFunction = void (*)(const char*, const char*);
using RunnerPressKeyFunction = void (*)(int);
using RunnerKeyResultFunction = int (*)();
using RunnerStateDigestFunction = bool (*)(std::uint64_t*);
using RunnerLeaveOutPixelsFunction = void (*)(bool);
using RunnerStartGameFunction = void (*)(int, int, int, int, int);
using RunnerStartBossFunction = void (*)(int);
using RunnerStartSecondLoopFunction = void (*)();
using RunnerGameStartedFunction = bool (*)();
using RunnerTakeShipsFunction = void (*)(std::uint32_t);
using RunnerClearStageFunction = void (*)();
using RunnerAttractStepFunction = int (*)();
using RunnerShipFunction = bool (*)(int, int*, int*);
using RunnerTaskTypesFunction = std::uint32_t (*)();
using RunnerSetInvincibleFunction = void (*)(bool);
using RunnerStageClearFunction = bool (*)();
using RunnerStartSimulationFunction = void (*)(int);
using RunnerSimulationEndedFunction = bool (*)(int*);
using RunnerRecordReplayFunction = void (*)();
using RunnerReplayFileFunction = const std::uint8_t* (*)(std::size_t*);
using RunnerPlayReplayFunction = bool (*)(const std::uint8_t*, std::size_t);
using RunnerSetReplaySaveFunction = void (*)();
using RunnerSetClockFunction = void (*)(int, int);
using RunnerReplaySlotsStateFunction = int (*)();
using RunnerReplaySlotRowFunction = void (*)(int, char*, std::size_t);
using RunnerReplayPositionFunction = bool (*)(std::uint32_t*, std::uint8_t*, std::uint64_t*);
using RunnerCardSaveStartFunction = bool (*)();
using RunnerCardSaveStateFunction = int (*)();
using RunnerCardFileFunction = const std::uint8_t* (*)(std::size_t*);
using RunnerCardFileCheckFunction = bool (*)(const std::uint8_t*, std::size_t);
