#include "platform/gs.hpp"

#include <SDL3/SDL.h>

namespace {

// Nothing draws yet: only the gallery's presentation can set the error flag.
struct GsBinding {
    SDL_Renderer* renderer;
    bool skip_window;  // leave out drawing into the window this frame
    bool error;        // sticky until the next binding
};
GsBinding gs;

// The gallery's canvas: 640 x 448 drawn at 1.2 and 1.2857143 into 768 x 576.
constexpr int gallery_logical_width = 768;
constexpr int gallery_logical_height = 576;
constexpr float gallery_scale_x = 1.2f;
constexpr float gallery_scale_y = 1.2857143f;

}  // namespace

void pc_gs_bind_game(SDL_Renderer* renderer) {
    gs = GsBinding{};
    gs.renderer = renderer;
}

bool pc_gs_bind_gallery(SDL_Renderer* renderer) {
    gs = GsBinding{};
    if (renderer) {
        const bool presented = SDL_SetRenderLogicalPresentation(renderer, gallery_logical_width,
                                                                gallery_logical_height,
                                                                SDL_LOGICAL_PRESENTATION_LETTERBOX);
        const bool scaled = SDL_SetRenderScale(renderer, gallery_scale_x, gallery_scale_y);
        gs.error = !presented || !scaled;
    }
    gs.renderer = renderer;
    return gs.error;
}

void pc_gs_skip_window_draws(bool skip) { gs.skip_window = skip; }

bool pc_gs_ok() { return gs.renderer != nullptr && !gs.error; }

namespace {
DmaChannel gif_channel{2};
}  // namespace

void pc_gs_game_reset() {
    SDL_Renderer* renderer = gs.renderer;
    gs = GsBinding{};
    gs.renderer = renderer;
}

bool pc_gs_begin_frame() { return pc_gs_ok(); }

DmaChannel* sceDmaGetChan(int id) { return id == 2 ? &gif_channel : nullptr; }

int sceGsSyncPath(int /*mode*/, int /*timeout*/) { return pc_gs_ok() ? 0 : -1; }
