/*
 * Puts recorders in the place of the platform services and a scripted game in the place of the
 * real one, so that a test can compare what the frame loop did as a list of plain text. The fakes
 * append their calls to g_fake, and those that can fail take their answer from its flags. The
 * game's frames count themselves, run the test's hook and then wait for the field. Since calls,
 * counters, flags and hooks share one global, a test assigns a fresh FakeWorld before each run and
 * sets its hooks after that.
 */
#include "tests/module/mode_runtime_fakes.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/game.hpp"
#include "platform/sound/bgm.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/sfx.hpp"
#include "platform/state/quick_state_services.hpp"
#include "platform/state/state_slot.hpp"
#include "platform/frame/vblank.hpp"

FakeWorld g_fake;

namespace {

void record(std::string call) { g_fake.calls.push_back(std::move(call)); }

// Turns the pointer into a word that can be compared as text. The test must have put its own
// renderer into g_fake first, or the right one is recorded as "other".
std::string renderer_name(SDL_Renderer* renderer) {
    if (!renderer) return "none";
    return renderer == g_fake.renderer ? "renderer" : "other";
}

// The fixture of the frame-loop tests builds the same text by itself, so the two formats must stay
// alike. Mode 4 with build 0x9CBF43926 gives " 4 00000009cbf43926" after the name and path. The
// number part needs at most 30 bytes with its terminator, so 64 are enough.
std::string state_call(const char* name, const char* path, int mode, std::uint64_t build) {
    char text[64];
    std::snprintf(text, sizeof text, " %d %016llx", mode, static_cast<unsigned long long>(build));
    return std::string(name) + " " + (path ? path : "(none)") + text;
}

void guard_against_a_stuck_run() {
    // Both frame functions count up by one and then call this, so the sum cannot step over the
    // limit, and testing for equality reports the failure and pushes the quit once. With the limit
    // at 400 and one boot frame, that is run frame 399.
    if (g_fake.boot_frame_calls + g_fake.run_frame_calls == g_fake.frame_limit) {
        ADD_FAILURE() << "the run did not end after " << g_fake.frame_limit << " frames";
        push_quit();
    }
}

}  // namespace

// These are the texts the fakes below record: "gs_skip 0" for skipping turned off and "none" for a
// null renderer. Changing a fake's text means changing it here too.
const std::vector<std::string> clean_up_calls = {
    "bgm_close",    "mc_close_storage", "gs_skip 0",           "sfx_shutdown",
    "cdvd_unmount", "pad_shutdown",     "gs_bind_gallery none",
};

std::vector<std::string> last_calls(std::size_t count) {
    // Without the clamp the start iterator would lie before the beginning of a short list.
    count = std::min(count, g_fake.calls.size());
    return {g_fake.calls.end() - static_cast<std::ptrdiff_t>(count), g_fake.calls.end()};
}

std::vector<std::string> calls_starting_with(std::initializer_list<std::string_view> prefixes) {
    std::vector<std::string> result;
    for (const std::string& call : g_fake.calls) {
        for (std::string_view prefix : prefixes) {
            // A call shorter than the prefix gives a shorter substr and so does not match.
            if (std::string_view(call).substr(0, prefix.size()) == prefix) {
                result.push_back(call);
                // A call that matches two of the prefixes is still listed once.
                break;
            }
        }
    }
    return result;
}

void push_key_down(SDL_Scancode scancode, bool repeat) {
    // Zeroed first, so the fields not set below, such as the key code and the window ID, read as
    // 0. Code under test has to go by the scancode.
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.scancode = scancode;
    event.key.down = true;
    event.key.repeat = repeat;
    ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
}

void push_quit() {
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
}

// Pads.
void pc_pad_open_connected() { record("pad_open_connected"); }
// Stores a copy, since the pointer need not outlive the call. It goes to a list of its own, so
// input does not disturb the comparison of the call order.
void pc_pad_handle_event(const SDL_Event* event) { g_fake.pad_events.push_back(*event); }
void pc_pad_capture() { record("pad_capture"); }
void pc_pad_shutdown() { record("pad_shutdown"); }
// The key seam lives with the pads; the frame loop reads Tab through it.
namespace {
KeyHeldFunction fake_key_held_function;
}
void pc_key_held_install(KeyHeldFunction function) { fake_key_held_function = function; }
// With no function installed every key counts as released.
bool pc_key_held(int scancode) { return fake_key_held_function && fake_key_held_function(scancode); }

// Disc drive.
bool pc_cdvd_mount(const char* disc_path) {
    record(std::string("cdvd_mount ") + disc_path);
    // SDL_SetError returns false, so the right-hand side both sets the text and makes the result
    // false. On success it is not evaluated and SDL's error stays as it was. The other fakes that
    // can fail use the same form.
    return !g_fake.fail_cdvd_mount || SDL_SetError("fake disc failed");
}
void pc_cdvd_unmount() { record("cdvd_unmount"); }
// The runner's fixed clock: no fake disc reads it.
void pc_cdvd_calendar_install(CdCalendarFunction) {}

// Sound effects.
bool pc_sfx_load(const char* disc_path) {
    record(std::string("sfx_load ") + disc_path);
    return !g_fake.fail_sfx_load || SDL_SetError("fake sound banks failed");
}
bool pc_sfx_open_device() {
    record("sfx_open_device");
    return !g_fake.fail_sfx_device || SDL_SetError("fake audio device failed");
}
void pc_sfx_shutdown() { record("sfx_shutdown"); }

// Music. Closing leaves an error text behind, as SDL calls in a real clean-up may: a failed run
// must still report the failure's own text.
bool pc_bgm_open(const char* disc_path) {
    record(std::string("bgm_open ") + disc_path);
    return !g_fake.fail_bgm_open || SDL_SetError("fake music failed");
}
void pc_bgm_close() {
    record("bgm_close");
    SDL_SetError("noise from the clean-up");
}

// Memory cards.
bool pc_mc_idle() { return !g_fake.card_busy; }
void pc_mc_close_storage() { record("mc_close_storage"); }
void pc_mc_wait_performed() {}

// Drawing.
void pc_gs_bind_game(SDL_Renderer* renderer) { record("gs_bind_game " + renderer_name(renderer)); }
bool pc_gs_bind_gallery(SDL_Renderer* renderer) {
    record("gs_bind_gallery " + renderer_name(renderer));
    return false;
}
void pc_gs_skip_window_draws(bool skip) { record(skip ? "gs_skip 1" : "gs_skip 0"); }
bool pc_gs_ok() { return !g_fake.gs_failed; }
// The runner's choice for runs that read no picture; not part of either loop's order.
void pc_gs_leave_out_pixels(bool /*leave_out*/) {}

// Quick savestates. The services' parts of the snapshot have nothing to register here.
void pc_quick_state_services_install() {}
void pc_quick_state_services_remove() {}
bool pc_game_save(const char* path, int mode, std::uint64_t build) {
    record(state_call("game_save", path, mode, build));
    // The text goes in as an argument, not as the format, so a percent sign in it is harmless.
    return g_fake.save_result || SDL_SetError("%s", g_fake.state_error.c_str());
}
bool pc_game_load(const char* path, int mode, std::uint64_t build) {
    record(state_call("game_load", path, mode, build));
    return g_fake.load_result || SDL_SetError("%s", g_fake.state_error.c_str());
}

// The game. Each frame ends by waiting for its field, as the real frames do.
void game_boot_begin() { record("boot_begin"); }

bool game_boot_frame() {
    const int frame = ++g_fake.boot_frame_calls;
    record("boot_frame");
    // The hook runs after the frame is counted and recorded but before it waits for its field, so
    // events it pushes are queued while the frame is still in progress.
    if (g_fake.on_boot_frame) g_fake.on_boot_frame(frame);
    guard_against_a_stuck_run();
    sceGsSyncV(0);
    // Read after the hook, which may therefore still change boot_frames. With 2, frame 1 answers
    // false and frame 2 true; with 0 the boot goes on until something else ends the run.
    return g_fake.boot_frames != 0 && frame >= g_fake.boot_frames;
}

int game_run_frame() {
    const int frame = ++g_fake.run_frame_calls;
    record("run_frame");
    if (g_fake.on_run_frame) g_fake.on_run_frame(frame);
    // Comes after the hook, so a quit pushed by the test in this very frame does not stop the
    // count from being checked.
    guard_against_a_stuck_run();
    sceGsSyncV(0);
    return 0;
}

// The runner's game start; the runner's own tests drive the real one.
void game_test_start(int /*stage*/) { record("test_start"); }
void game_test_boss_start(int /*stage*/) { record("test_boss_start"); }
bool game_test_ships_apply(int, int, int, int) { return true; }
bool game_test_second_loop_start(bool) { return true; }
void game_test_ships_take() { record("test_ships_take"); }
void game_test_score_set(std::uint32_t) { record("test_score_set"); }
void game_test_stage_clear() { record("test_stage_clear"); }
int game_test_attract_step() { return 0; }
bool game_test_ship(int, int*, int*) { return false; }
std::uint32_t game_test_task_types() { return 0; }
void game_test_invincible() { record("test_invincible"); }
bool game_test_stage_clear_running() { return false; }
bool game_card_operation_running() { return false; }
void game_test_replay_arm() { record("test_replay_arm"); }
bool game_test_replay_record() { return true; }
const std::uint8_t* game_test_replay_file(std::size_t* size) {
    *size = 0;
    return nullptr;
}
bool game_test_replay_play(const std::uint8_t*, std::size_t) { return false; }
bool game_test_replay_position(std::uint32_t*, std::uint8_t*) { return false; }
std::uint64_t game_test_gameplay_digest() { return 0; }
void game_test_replay_save_on() { record("test_replay_save_on"); }
int game_test_replay_slots_state() { return 0; }
void game_test_replay_slot_row(int, char* out, std::size_t size) {
    // A buffer of size zero has no room even for the terminator and is left alone.
    if (size != 0) out[0] = 0;
}
void game_test_simulation_start(int /*start_mask*/) { record("test_simulation_start"); }
GameTestSimulationReport game_test_simulation_report() { return {}; }
bool game_test_card_save_start() { return false; }
int game_test_card_save_frame() { return -1; }
const std::uint8_t* game_test_card_file(std::size_t* size) {
    *size = 0;
    return nullptr;
}
bool game_test_card_file_check(const std::uint8_t*, std::size_t) { return false; }
