#pragma once
// The launcher's window keeps where the user left it between runs: an event watch follows its
// normal geometry and its maximised and full-screen states while the program runs, and the
// launcher stores the result as one text line at exit.

#include <cstddef>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_video.h>

struct WindowPlacement {
    SDL_Window* window;  // the window followed
    int x, y;            // last normal position, SDL window coordinates
    int width, height;   // last normal size
    bool maximised;
    bool full_screen;
    // The position restored from the stored text, to be given again once the window is shown.
    bool position_restored;
    int restored_x, restored_y;
};

// The stored placement text, once read.
struct PlacementText {
    SDL_Rect rect;
    bool maximised;
    bool full_screen;
};

// Reads "%d %d %d %d %d %d": any whitespace between the six numbers, a non-zero flag counts as
// set. False (text to be ignored) when fewer than six numbers can be read, a number does not fit
// in 32 bits, width or height is not positive, or the rectangle's far edge does not fit in 32 bits.
bool placement_parse(const char* text, PlacementText* out);

// Where a stored rectangle comes back, given the usable bounds of the display SDL finds for it:
// unchanged when it overlaps them by any amount; otherwise shrunk to at most their size and
// centred in them.
SDL_Rect placement_restored_rect(const SDL_Rect& stored, const SDL_Rect& usable);

// Binds the record to the window, applies a stored placement text (may be nullptr) and starts
// following the window. Returns whether the event watch could be installed.
bool pc_restore_window(WindowPlacement* placement, SDL_Window* window, const char* text);

// Called once the window is shown: moves it to the restored position again and waits until the
// move is done. On X11 a move of a window that is not yet mapped does not hold (the window maps
// where it was created, centred), with or without a window manager.
void pc_window_shown(WindowPlacement* placement);

// The event watch: follows the bound window's placement changes on the main thread.
bool SDLCALL placement_changed(void* placement, SDL_Event* event);

// Stops following the window and formats "%d %d %d %d %d %d\n" into the buffer. True when the
// text fitted whole.
bool pc_save_window(WindowPlacement* placement, char* buffer, std::size_t capacity);
