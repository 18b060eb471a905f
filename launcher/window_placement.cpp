#include "launcher/window_placement.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <SDL3/SDL_init.h>

namespace {

// The most that a window manager's frame is seen to shift a window that is moved.
constexpr int frame_allowance = 64;

// Reads one decimal integer after optional whitespace, as "%d" does, refusing values that do not
// fit in 32 bits instead of letting them wrap.
bool parse_int(const char*& cursor, int* value) {
    const char* s = cursor;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r' || *s == '\v' || *s == '\f') ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (*s < '0' || *s > '9') return false;
    std::int64_t magnitude = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        magnitude = magnitude * 10 + (*s - '0');
        if (magnitude > std::int64_t{std::numeric_limits<int>::max()} + 1) return false;
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max()) return false;
    *value = static_cast<int>(result);
    cursor = s;
    return true;
}

bool fits_int(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The state the window is in now. A minimised window changes nothing, and a maximised or
// full-screen one keeps its last normal geometry, so the record always holds the size to return to.
void take_present_state(WindowPlacement* placement) {
    const SDL_WindowFlags flags = SDL_GetWindowFlags(placement->window);
    if (flags & SDL_WINDOW_MINIMIZED) return;
    placement->full_screen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (placement->full_screen) return;
    placement->maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (placement->maximised) return;
    SDL_GetWindowSize(placement->window, &placement->width, &placement->height);
    SDL_GetWindowPosition(placement->window, &placement->x, &placement->y);
}

}  // namespace

bool placement_parse(const char* text, PlacementText* out) {
    if (!text) return false;
    int values[6];
    const char* cursor = text;
    for (int& value : values) {
        if (!parse_int(cursor, &value)) return false;
    }
    const SDL_Rect rect{values[0], values[1], values[2], values[3]};
    if (rect.w <= 0 || rect.h <= 0) return false;
    // SDL adds width to x and height to y when it looks for the display.
    if (!fits_int(std::int64_t{rect.x} + rect.w) || !fits_int(std::int64_t{rect.y} + rect.h)) return false;
    out->rect = rect;
    out->maximised = values[4] != 0;
    out->full_screen = values[5] != 0;
    return true;
}

SDL_Rect placement_restored_rect(const SDL_Rect& stored, const SDL_Rect& usable) {
    const std::int64_t left = std::max<std::int64_t>(stored.x, usable.x);
    const std::int64_t top = std::max<std::int64_t>(stored.y, usable.y);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{stored.x} + stored.w, std::int64_t{usable.x} + usable.w);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{stored.y} + stored.h, std::int64_t{usable.y} + usable.h);
    if (left < right && top < bottom) return stored;

    SDL_Rect result{};
    result.w = std::min(stored.w, usable.w);
    result.h = std::min(stored.h, usable.h);
    result.x = usable.x + (usable.w - result.w) / 2;
    result.y = usable.y + (usable.h - result.h) / 2;
    return result;
}

bool pc_restore_window(WindowPlacement* placement, SDL_Window* window, const char* text) {
    placement->window = window;
    take_present_state(placement);

    PlacementText stored{};
    if (placement_parse(text, &stored)) {
        SDL_Rect usable{};
        const SDL_DisplayID display = SDL_GetDisplayForRect(&stored.rect);
        if (display != 0 && SDL_GetDisplayUsableBounds(display, &usable)) {
            const SDL_Rect rect = placement_restored_rect(stored.rect, usable);
            placement->x = rect.x;
            placement->y = rect.y;
            placement->width = rect.w;
            placement->height = rect.h;
            placement->maximised = stored.maximised;
            placement->full_screen = stored.full_screen;
            // Size and position first, so that leaving the maximised or full-screen state later
            // returns to the stored normal geometry.
            SDL_SetWindowSize(window, rect.w, rect.h);
            SDL_SetWindowPosition(window, rect.x, rect.y);
            placement->position_restored = true;
            placement->restored_x = rect.x;
            placement->restored_y = rect.y;
            if (stored.maximised) SDL_MaximizeWindow(window);
            if (stored.full_screen) SDL_SetWindowFullscreen(window, true);
        }
    }
    return SDL_AddEventWatch(placement_changed, placement);
}

void pc_window_shown(WindowPlacement* placement) {
    if (!placement->position_restored) return;
    placement->position_restored = false;
    // A full-screen window keeps its display; its normal position is already in the record.
    if (SDL_GetWindowFlags(placement->window) & SDL_WINDOW_FULLSCREEN) return;
    const int x = placement->restored_x, y = placement->restored_y;
    SDL_SetWindowPosition(placement->window, x, y);
    SDL_SyncWindow(placement->window);
    // Some window managers put the window's inside where its frame was asked to go, a border
    // away from the place asked for; saved again at exit, the window would creep by that much
    // with every start. One move by the difference puts the inside where it was left.
    // A maximised window shows elsewhere; its normal position waits in SDL for its return.
    int seen_x = x, seen_y = y;
    if (!(SDL_GetWindowFlags(placement->window) & SDL_WINDOW_MAXIMIZED) &&
        SDL_GetWindowPosition(placement->window, &seen_x, &seen_y) && (seen_x != x || seen_y != y) &&
        SDL_abs(seen_x - x) <= frame_allowance && SDL_abs(seen_y - y) <= frame_allowance) {
        SDL_SetWindowPosition(placement->window, x + (x - seen_x), y + (y - seen_y));
        SDL_SyncWindow(placement->window);
    }
    take_present_state(placement);
}

bool SDLCALL placement_changed(void* placement, SDL_Event* event) {
    auto* record = static_cast<WindowPlacement*>(placement);
    // Events may be pushed from any thread; the record is only ever touched on the main thread.
    if (event->type >= SDL_EVENT_WINDOW_MOVED && event->type <= SDL_EVENT_WINDOW_RESTORED && SDL_IsMainThread() &&
        event->window.windowID == SDL_GetWindowID(record->window)) {
        take_present_state(record);
    }
    return true;
}

bool pc_save_window(WindowPlacement* placement, char* buffer, std::size_t capacity) {
    SDL_RemoveEventWatch(placement_changed, placement);
    take_present_state(placement);
    const int length = std::snprintf(buffer, capacity, "%d %d %d %d %d %d\n", placement->x, placement->y,
                                     placement->width, placement->height, placement->maximised ? 1 : 0,
                                     placement->full_screen ? 1 : 0);
    return length > 0 && static_cast<std::size_t>(length) < capacity;
}
