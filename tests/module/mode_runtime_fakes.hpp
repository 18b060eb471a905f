#pragma once
// Stand-ins for everything pc_run_mode calls besides SDL and the pacing: recorders for the
// platform services and a scriptable game. Linked into the frame-loop test instead of
// platform_core and the game objects.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL.h>

struct FakeWorld {
    // Every service and game call in order: "cdvd_mount disc.iso", "gs_skip 1", "run_frame", ...
    std::vector<std::string> calls;
    // The events handed to the pads, in order.
    std::vector<SDL_Event> pad_events;
    // The renderer that pc_gs_bind_game and pc_gs_bind_gallery were given, by name in `calls`.
    SDL_Renderer* renderer = nullptr;

    // Start-up steps that fail, each with an SDL error of its own.
    bool fail_cdvd_mount = false;
    bool fail_sfx_load = false;
    bool fail_sfx_device = false;
    bool fail_bgm_open = false;
    // A card request in flight: pc_mc_idle answers false.
    bool card_busy = false;
    // pc_gs_ok answers false from now on.
    bool gs_failed = false;
    // Results of the quick-state calls; a false result sets `state_error`.
    bool save_result = true;
    bool load_result = true;
    std::string state_error = "fake state failed";

    // The game: the boot completes in the boot frame numbered boot_frames (1-based; 0 never).
    int boot_frames = 1;
    int boot_frame_calls = 0;
    int run_frame_calls = 0;
    // Run inside the numbered boot or run frame (1-based), before the frame waits for its field.
    std::function<void(int frame)> on_boot_frame;
    std::function<void(int frame)> on_run_frame;
    // A run that goes on this many frames is stuck: the game closes the window and the test fails.
    int frame_limit = 400;
};

extern FakeWorld g_fake;

// The calls whose text starts with one of the prefixes, in order.
std::vector<std::string> calls_starting_with(std::initializer_list<std::string_view> prefixes);
// The last `count` calls (all of them when there are fewer).
std::vector<std::string> last_calls(std::size_t count);
// The clean-up that ends every run of pc_run_mode, however it ended, in its order.
extern const std::vector<std::string> clean_up_calls;

// Pushes a key press (or a repeat of a held key) onto SDL's event queue.
void push_key_down(SDL_Scancode scancode, bool repeat = false);
// Pushes the event SDL sends when the last window is closed.
void push_quit();
