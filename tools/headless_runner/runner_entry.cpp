#include "tools/headless_runner/runner_entry.hpp"

#include <SDL3/SDL.h>

#include "game/game.hpp"
#include "module/frame_step.hpp"
#include "module/mode_runtime.hpp"
#include "module/quick_state.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/sound_virtual.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/gs/gs.hpp"

namespace {

// The runner around the frame step: no events (its keys come from runner_press_key), no
// fast-forward (a scripted run steps one field per frame), and fields that take no real time.
struct RunnerHost final : FrameHost {
    bool take_events(int* /*hotkey*/) override { return true; }
    bool fast_forward() override { return false; }
    void end_field() override {
        // A read queued during the step ends before the next one, as the drive would have served
        // it within the field; waiting here keeps runs repeatable whatever the worker thread's
        // timing.
        sceCdSync(0);
        // Likewise a card request queued during the step has been performed by the next one;
        // the game still collects it with its own poll.
        pc_mc_wait_performed();
        pc_sound_virtual_field();
    }
};

// Field time moves only when the pacing sleeps: no step waits.
constinit ManualClock virtual_clock;

// The console clock reads one fixed moment, so a game's start date, and the digest with it,
// repeat from run to run: 2002-04-05 12:34:56, or another minute and second (runner_set_clock).
constinit int clock_minute = 34, clock_second = 56;
bool fixed_calendar(CdCalendarTime* time) {
    *time = CdCalendarTime{2002, 4, 5, 12, clock_minute, clock_second};
    return true;
}
constinit RunnerHost runner_host;

constexpr RunnerCardCalls card_calls{sceMcSync, sceMcGetDir, sceMcOpen, sceMcClose, sceMcRead};

// The runner's card save: what the save started last has come to (runner_card_save_state).
constexpr int card_save_none = -1, card_save_running = 0;
constinit int card_save_state = card_save_none;

// The run: what the module entry's frame loop keeps in locals.
constinit FrameRun run;
// A game to start after the boot: none, waiting for the boot, waiting for the game task, waiting
// for a side in play to go on in the second loop, waiting for the stage load that begins a
// recorded game's part, started.
enum class GameStart { none, after_boot, ships, second_loop, recording, started };
constinit GameStart game_start = GameStart::none;
constinit int game_stage, game_ships[4];
constinit bool game_at_boss, game_second_loop;
// --replay-save: the game starts with the REPLAY SAVE setting on.
constinit bool replay_save_on;
// A --take-ships request for the end of the next step.
constinit bool ships_take;
constinit std::uint32_t ships_take_score;
// A --clear-stage-position request for the end of the next step.
constinit bool stage_clear_request;
// --invincible: the ships in play are kept invincible from the runner game's start on, or without
// one from the end of the boot on.
constinit bool ships_invincible;

// The simulation task to start after the boot (the sides that started in its mask): none,
// waiting for the boot, running, stopped.
enum class SimulationStart { none, after_boot, running, ended };
constinit SimulationStart simulation_start = SimulationStart::none;
constinit int simulation_mask;

// A replay to record with the game started, or a replay file to play after the boot (a copy).
constinit bool record_replay;
std::uint8_t* replay_to_play;
std::size_t replay_to_play_size;

// The work area of the state digest's fixed part, kept from frame to frame while a run lasts.
std::uint8_t* digest_work;
std::size_t digest_work_size;

// The quick savestate's paths, owned here; the run points at them.
char* quick_state_module_path;
char* quick_state_file_path;

}  // namespace

RUNNER_EXPORT bool runner_start(SDL_Renderer* renderer, const char* disc_path, int mode_index) {
    run = FrameRun{renderer, &runner_host, quick_state_module_path, quick_state_file_path, mode_index};
    pc_field_clock_install(&virtual_clock);
    pc_cdvd_calendar_install(&fixed_calendar);
    // Sound on the virtual device: it plays one field of audio per step, never by the wall clock.
    pc_sound_use_virtual_device(true);
    if (pc_mode_start(renderer, disc_path, mode_index)) return true;
    // No stop follows a refused start: the paths kept for the quick savestate go now.
    runner_set_quick_state(nullptr, nullptr);
    pc_field_clock_install(nullptr);
    pc_cdvd_calendar_install(nullptr);
    pc_gs_leave_out_pixels(false);
    run.renderer = nullptr;
    return false;
}

RUNNER_EXPORT void runner_leave_out_pixels(bool leave_out) { pc_gs_leave_out_pixels(leave_out); }

RUNNER_EXPORT void runner_set_pad(int port, std::uint16_t buttons) { pc_pad_script(port, buttons); }

RUNNER_EXPORT int runner_step() {
    const int result = pc_frame_step(run);
    if (result != 0 || !run.booted) return result;
    // The runner's card save takes its frame after the game's step, as a caller of the card
    // operation would in its own task.
    if (card_save_state == card_save_running) card_save_state = game_test_card_save_frame();
    if (ships_take) {
        if (ships_take_score != 0) game_test_score_set(ships_take_score);
        game_test_ships_take();
        ships_take = false;
    }
    if (stage_clear_request) {
        game_test_stage_clear();
        stage_clear_request = false;
    }
    if (replay_to_play) {
        const bool played = game_test_replay_play(replay_to_play, replay_to_play_size);
        SDL_free(replay_to_play);
        replay_to_play = nullptr;
        if (!played) return SDL_SetError("the replay file was refused: not a replay this game can play"), -1;
    }
    if (simulation_start == SimulationStart::after_boot) {
        game_test_simulation_start(simulation_mask);
        simulation_start = SimulationStart::running;
    } else if (simulation_start == SimulationStart::running && !game_test_simulation_report().task_running) {
        simulation_start = SimulationStart::ended;
    }
    if (game_start == GameStart::after_boot) {
        if (game_at_boss) {
            game_test_boss_start(game_stage);
            game_at_boss = false;  // the runner's own state leaves the module digest as it was
        } else {
            game_test_start(game_stage);
        }
        if (record_replay) game_test_replay_arm();
        if (replay_save_on) game_test_replay_save_on();
        game_start = GameStart::ships;
    } else if (game_start == GameStart::ships &&
               game_test_ships_apply(game_ships[0], game_ships[1], game_ships[2], game_ships[3])) {
        game_start = game_second_loop ? GameStart::second_loop
                     : record_replay  ? GameStart::recording
                                      : GameStart::started;
    } else if (game_start == GameStart::second_loop && game_test_second_loop_start(record_replay)) {
        // A recorded second loop's part is begun by the game itself, at the players' first frame.
        game_start = GameStart::started;
        game_second_loop = false;  // the runner's own state leaves the module digest as it was
    } else if (game_start == GameStart::recording && game_test_replay_record()) {
        game_start = GameStart::started;
    } else if (game_start == GameStart::started && ships_invincible) {
        game_test_invincible();
    } else if (game_start == GameStart::none && ships_invincible) {
        // No runner game: the games that the menus start.
        game_test_invincible();
    }
    return result;
}

RUNNER_EXPORT void runner_start_game(int stage, int p1_ship, int p1_style, int p2_ship, int p2_style) {
    game_stage = stage;
    game_ships[0] = p1_ship;
    game_ships[1] = p1_style;
    game_ships[2] = p2_ship;
    game_ships[3] = p2_style;
    game_at_boss = false;
    game_second_loop = false;
    game_start = GameStart::after_boot;
}

RUNNER_EXPORT void runner_start_second_loop() { game_second_loop = true; }

RUNNER_EXPORT void runner_start_boss(int stage) {
    runner_start_game(stage, RUNNER_BOSS_SHIP, RUNNER_BOSS_STYLE, 255, 0);
    game_at_boss = true;
}

RUNNER_EXPORT bool runner_game_started() { return game_start == GameStart::started; }

RUNNER_EXPORT void runner_take_ships(std::uint32_t score) {
    ships_take = true;
    ships_take_score = score;
}

RUNNER_EXPORT void runner_clear_stage() { stage_clear_request = true; }

RUNNER_EXPORT int runner_attract_step() { return game_test_attract_step(); }
RUNNER_EXPORT bool runner_ship(int side, int* along, int* across) { return game_test_ship(side, along, across); }
RUNNER_EXPORT std::uint32_t runner_task_types() { return game_test_task_types(); }
RUNNER_EXPORT void runner_set_invincible(bool on) { ships_invincible = on; }

RUNNER_EXPORT bool runner_stage_clear() { return game_test_stage_clear_running(); }

RUNNER_EXPORT void runner_start_simulation(int start_mask) {
    simulation_mask = start_mask;
    simulation_start = SimulationStart::after_boot;
}

RUNNER_EXPORT bool runner_simulation_ended(int* values) {
    if (simulation_start != SimulationStart::ended) return false;
    const GameTestSimulationReport report = game_test_simulation_report();
    const int found[RUNNER_SIMULATION_VALUES] = {report.p1_in_play, report.p2_in_play, report.rank_rule,
                                                 report.boss_start, report.loop};
    for (int i = 0; i < RUNNER_SIMULATION_VALUES; ++i) values[i] = found[i];
    return true;
}

RUNNER_EXPORT void runner_stop() {
    pc_mode_clean_up(run.renderer);
    card_save_state = card_save_none;
    simulation_start = SimulationStart::none;
    simulation_mask = 0;
    game_start = GameStart::none;
    game_at_boss = false;
    game_second_loop = false;
    ships_take = false;
    ships_take_score = 0;
    stage_clear_request = false;
    ships_invincible = false;
    record_replay = false;
    replay_save_on = false;
    SDL_free(replay_to_play);
    replay_to_play = nullptr;
    runner_set_quick_state(nullptr, nullptr);
    pc_field_clock_install(nullptr);
    pc_cdvd_calendar_install(nullptr);
    pc_gs_leave_out_pixels(false);
    SDL_free(digest_work);
    digest_work = nullptr;
    digest_work_size = 0;
    run.renderer = nullptr;
}

RUNNER_EXPORT bool runner_booted() { return run.booted; }

RUNNER_EXPORT void runner_record_replay() { record_replay = true; }

RUNNER_EXPORT const std::uint8_t* runner_replay_file(std::size_t* size) { return game_test_replay_file(size); }

RUNNER_EXPORT bool runner_play_replay(const std::uint8_t* bytes, std::size_t size) {
    SDL_free(replay_to_play);
    replay_to_play = static_cast<std::uint8_t*>(SDL_malloc(size == 0 ? 1 : size));
    if (!replay_to_play) return false;
    if (size != 0) SDL_memcpy(replay_to_play, bytes, size);
    replay_to_play_size = size;
    return true;
}

RUNNER_EXPORT bool runner_replay_position(std::uint32_t* used, std::uint8_t* input, std::uint64_t* digest) {
    if (!game_test_replay_position(used, input)) return false;
    *digest = game_test_gameplay_digest();
    return true;
}

RUNNER_EXPORT void runner_set_replay_save() { replay_save_on = true; }

RUNNER_EXPORT void runner_set_clock(int minute, int second) {
    clock_minute = minute;
    clock_second = second;
}

RUNNER_EXPORT int runner_replay_slots_state() { return game_test_replay_slots_state(); }

RUNNER_EXPORT void runner_replay_slot_row(int row, char* out, std::size_t size) {
    game_test_replay_slot_row(row, out, size);
}

RUNNER_EXPORT void runner_set_quick_state(const char* module_path, const char* quick_state_path) {
    SDL_free(quick_state_module_path);
    SDL_free(quick_state_file_path);
    quick_state_module_path = module_path ? SDL_strdup(module_path) : nullptr;
    quick_state_file_path = quick_state_path ? SDL_strdup(quick_state_path) : nullptr;
    run.module_path = quick_state_module_path;
    run.quick_state_path = quick_state_file_path;
}

RUNNER_EXPORT void runner_press_key(int scancode) {
    if (scancode == SDL_SCANCODE_F1 || scancode == SDL_SCANCODE_F2) run.hotkey = scancode;
}

RUNNER_EXPORT int runner_key_result() { return run.key_result; }

RUNNER_EXPORT bool runner_state_digest(std::uint64_t* digest) {
    // The snapshot is hashed as it is written, without a stream to hold it: a capture's copy
    // of some 14 MB into a growing stream, on fresh memory every frame, cost ten times the hash.
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    if (fixed_size != digest_work_size) {
        SDL_free(digest_work);
        digest_work = static_cast<std::uint8_t*>(SDL_malloc(fixed_size));
        digest_work_size = digest_work ? fixed_size : 0;
        if (!digest_work) return SDL_OutOfMemory();
    }
    SDL_IOStreamInterface hashing;
    SDL_INIT_INTERFACE(&hashing);
    hashing.write = [](void* userdata, const void* data, std::size_t size, SDL_IOStatus* /*status*/) {
        auto* hash = static_cast<std::uint64_t*>(userdata);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::uint64_t h = *hash;
        for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001B3u;
        *hash = h;
        return size;
    };
    std::uint64_t hash = 0xCBF29CE484222325u;
    SDL_IOStream* stream = SDL_OpenIO(&hashing, &hash);
    if (!stream) return false;
    const bool written = pc_snapshot_write(stream, digest_work, fixed_size);
    SDL_CloseIO(stream);
    if (!written) return false;
    *digest = hash;
    return true;
}

RUNNER_EXPORT const RunnerCardCalls* runner_card_calls() { return &card_calls; }

RUNNER_EXPORT bool runner_card_save_start() {
    // A request of the game's own not yet collected, or a file it holds open, keeps the card.
    if (!run.booted || card_save_state == card_save_running || !pc_mc_idle()) return false;
    if (!game_test_card_save_start()) return false;
    card_save_state = card_save_running;
    return true;
}

RUNNER_EXPORT int runner_card_save_state() { return card_save_state; }

RUNNER_EXPORT const std::uint8_t* runner_card_file(std::size_t* size) { return game_test_card_file(size); }

RUNNER_EXPORT bool runner_card_file_check(const std::uint8_t* bytes, std::size_t size) {
    return game_test_card_file_check(bytes, size);
}
