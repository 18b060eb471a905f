#pragma once
// The launcher program: command line, start-up, the choice and check of the disc image, and the
// loop that runs one game module after another.

#include <array>
#include <cstddef>
#include <string>

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#ifndef ILKROVAN_MODULE_SUFFIX
#error "ILKROVAN_MODULE_SUFFIX must name the platform's shared-library suffix"
#endif

// Mode numbers 1 to 4 index these tables; 0 means that no further mode follows. Modes 1 and 4
// load the same module, which tells them apart by the mode index it is given.
inline constexpr int mode_count = 5;
inline constexpr std::array<const char*, mode_count> modules{
    nullptr,
    "play-mode" ILKROVAN_MODULE_SUFFIX,
    "ember-mode" ILKROVAN_MODULE_SUFFIX,
    "album-mode" ILKROVAN_MODULE_SUFFIX,
    "play-mode" ILKROVAN_MODULE_SUFFIX,
};
inline constexpr std::array<const char*, mode_count> titles{
    nullptr,
    "Quellmarch Ilk-Ro-Van",
    "Quellmarch Ilk-Ro-Van - Ember Crown",
    "Quellmarch Ilk-Ro-Van - Gallery",
    "Quellmarch Ilk-Ro-Van - Ivory Crown",
};

// The boot file whose presence marks the right disc.
inline constexpr const char* disc_boot_file = "QTRX_418.06";

// The module export, bound by name "pc_run_mode".
using RunModeFunction = bool (*)(SDL_Renderer* renderer, const char* disc_path, const char* module_path,
                                 const char* quick_state_path, int mode_index, int* next_mode);

// Hand-over from the open-file dialog's callback, which may run on another thread, to the main
// thread. Starts all zero; `done` is written last.
struct DiscDialogState {
    SDL_AtomicInt done;  // 1 once the callback has run
    char* path;          // the chosen path (SDL_malloc'd, owned here), or nullptr
    bool cancelled;
};

// The whole program after the platform entry point: returns the process exit code. `first_mode`
// is 1 for `launcher`, 2 for `ember-launcher` and 3 for `album-launcher`.
int launcher_main(int argc, char* argv[], int first_mode);

// Runs the chain of modes from `first_mode`: true when a module returned next mode 0, false on
// any failure (SDL's error string says why). With no window, renderer and disc path it only
// checks that the first module loads and exports "pc_run_mode".
bool run_modes(SDL_Window* window, SDL_Renderer* renderer, const char* disc_path, int first_mode);

// The text of the preference file "disc-path" (SDL_malloc'd and NUL-terminated), or nullptr
// when there is none. It is outside input: the launcher takes it only when disc_check accepts it.
char* load_disc_location();
// True when the image at path opens and holds the boot file; otherwise false, with SDL's error
// naming the path.
bool disc_check(const char* path);

// Writes a preference file atomically: a temporary file beside it, then a rename over it. A
// failure leaves no temporary file behind.
bool save_preference(const char* path, const char* text);

// The text broken into lines of at most `width` bytes for a message box, which on some desktops
// is as wide as its longest line: breaks go at spaces, and a word longer than a line (a path) is
// cut after its last '/' or '\\' that fits, else at the width, never inside a UTF-8 sequence.
// Line breaks already in the text stay.
std::string message_box_text(const char* text, std::size_t width = 60);

// The open-file dialog's callback (SDL_DialogFileCallback); `state` is the DiscDialogState.
void SDLCALL disc_selected(void* state, const char* const* file_list, int filter);
