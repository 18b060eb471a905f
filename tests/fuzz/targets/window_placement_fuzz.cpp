// The window placement file: the input is its text, read as the launcher reads the file (the
// bytes and a terminating zero). The parser refuses it, or gives a rectangle of positive size
// whose far edges fit in 32 bits; applied to a hidden window, the placement comes back inside
// the display whenever it overlapped none of it, and what the launcher then stores parses again.
#include <cstdint>
#include <limits>
#include <string>

#include <SDL3/SDL.h>

#include "launcher/window_placement.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

SDL_Window* window;

bool fits(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return std::int64_t{a.x} < std::int64_t{b.x} + b.w && std::int64_t{b.x} < std::int64_t{a.x} + a.w &&
           std::int64_t{a.y} < std::int64_t{b.y} + b.h && std::int64_t{b.y} < std::int64_t{a.y} + a.h;
}

}  // namespace

void fuzz_setup() {
    FUZZ_REQUIRE(SDL_InitSubSystem(SDL_INIT_VIDEO), "SDL's video starts");
    window = SDL_CreateWindow("fuzz", 768, 576, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    FUZZ_REQUIRE(window != nullptr, "a window is made");
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add_text("saved", "100 80 768 576 0 0\n");
    seeds.add_text("maximised", "0 0 1024 768 1 0\n");
    seeds.add_text("full-screen", "-5 -5 640 480 0 1\n");
    seeds.add_text("off-screen", "-4000 9000 800 600 0 0\n");
    seeds.add_text("edges", "2147483000 -2147483648 647 1 0 0\n");
    seeds.add_text("short", "1 2 3\n");
}

void fuzz_one_input(FuzzBytes input) {
    const std::string text(input.begin(), input.end());  // the zero SDL_LoadFile adds
    PlacementText parsed{};
    if (!placement_parse(text.c_str(), &parsed)) return;
    const SDL_Rect& r = parsed.rect;
    FUZZ_REQUIRE(r.w > 0 && r.h > 0 && fits(std::int64_t{r.x} + r.w) && fits(std::int64_t{r.y} + r.h),
                 "a parsed rectangle has a positive size and far edges that fit");

    const SDL_Rect usable{0, 0, 1920, 1080};
    const SDL_Rect restored = placement_restored_rect(r, usable);
    if (!overlaps(r, usable)) {
        FUZZ_REQUIRE(restored.w > 0 && restored.h > 0 && restored.w <= usable.w && restored.h <= usable.h &&
                         restored.x >= usable.x && restored.y >= usable.y &&
                         std::int64_t{restored.x} + restored.w <= std::int64_t{usable.x} + usable.w &&
                         std::int64_t{restored.y} + restored.h <= std::int64_t{usable.y} + usable.h,
                     "a placement off the display comes back inside it");
    }

    SDL_SetWindowFullscreen(window, false);
    SDL_RestoreWindow(window);
    SDL_SetWindowSize(window, 768, 576);
    SDL_SetWindowPosition(window, 0, 0);
    WindowPlacement placement{};
    FUZZ_REQUIRE(pc_restore_window(&placement, window, text.c_str()), "the placement is followed");
    char saved[96];
    FUZZ_REQUIRE(pc_save_window(&placement, saved, sizeof saved), "the placement is stored whole");
    PlacementText again{};
    FUZZ_REQUIRE(placement_parse(saved, &again), "a stored placement parses again");
}
