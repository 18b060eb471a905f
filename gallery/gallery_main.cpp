// The album-mode module entry: the platform services the gallery needs, the gallery's frame loop,
// the mode table and the two small modes fade-in and exit.
#include "gallery/gallery_main.hpp"

#include <cstring>

#include <SDL3/SDL.h>

#include "gallery/gallery_local.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/mode_run.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/sfx.hpp"
#include "platform/frame/vblank.hpp"

namespace gallery {

// Runs album mode from start-up to shutdown, one frame at a time. gallery_run_mode brings up pads,
// disc, sound and drawing, then loops over window events, pad capture and gallery_run_frame until
// that reports an end or a failure. Each frame refreshes the pads, runs the handler that the
// current mode picks from this table, then draws from the state left in g_gallery. Handlers change
// mode and step themselves, so the table's order must match the mode numbers. Leaving goes through
// a mode request, which gallery_run_mode collects before it shuts the gallery down.
const GalleryModeFunction g_gallery_modes[5] = {gallery_state_loading, gallery_state_fade_in, gallery_state_grid,
                                                gallery_state_viewer, gallery_state_exit};

namespace {

constexpr int fade_frames = 32;

// Also runs when start-up stopped halfway, so it can be reached before the gallery was bound or a
// later service was started.
void clean_up(SDL_Renderer* renderer) {
    pc_gs_skip_window_draws(false);
    pc_sfx_shutdown();
    pc_cdvd_unmount();
    pc_pad_shutdown();
    pc_gs_bind_gallery(nullptr);
    if (renderer) SDL_SetRenderClipRect(renderer, nullptr);
}

}  // namespace

// Any nonzero deflection counts as a held direction. Only held changes, so the stick adds nothing
// to pressed, and direction bits already set stay set.
void pad_fold_analog() {
    GalleryPad& merged = g_pads[pad_merged];
    if (merged.analog_x < 0) merged.held |= pad_button_left;
    if (merged.analog_x > 0) merged.held |= pad_button_right;
    if (merged.analog_y < 0) merged.held |= pad_button_up;
    if (merged.analog_y > 0) merged.held |= pad_button_down;
}

void gallery_exit_to_elf(int target) { game_request_mode(target == 0 ? 1 : target == 1 ? 2 : 3); }

// The first call sets step_frames to 1 and the 32nd brings it to 32, which hands over to the grid.
// That last call also sets fade_kind to 1, for which no fade rectangle is drawn.
int gallery_state_fade_in() {
    GalleryWork& w = *g_gallery;
    if (w.step == 0) {
        w.step = 1;
        w.fade_kind = 0;
        w.step_frames = 1;
    } else if (++w.step_frames >= fade_frames) {
        w.mode = mode_grid;
        w.step = 0;
        w.fade_kind = 1;
    }
    return 0;
}

// The 32nd call brings step_frames to 32 and the 33rd sets exit_flag, so the fade is drawn at full
// strength before the run ends.
int gallery_state_exit() {
    GalleryWork& w = *g_gallery;
    if (w.step == 0) {
        std::memset(g_image_viewed_flags, 0, sizeof g_image_viewed_flags);
        w.step = 1;
        w.fade_kind = 9;
        w.step_frames = 1;
    } else if (w.step_frames < fade_frames) {
        ++w.step_frames;
    } else {
        w.exit_flag = 1;
    }
    return 0;
}

void gallery_tick_and_render() {
    // A nonzero result asks for another pass in the same frame, with the mode looked up afresh.
    // g_gallery is tested on each pass in case a handler cleared it.
    while (g_gallery && g_gallery_modes[g_gallery->mode]()) {
    }
    if (!g_gallery) return;
    GalleryWork& w = *g_gallery;
    if (w.background_shown) {
        gallery_draw_background(128);
        if (w.grid_visible) {
            gallery_draw_grid_and_ui();
            // Lays the background over the grid again with what the level leaves of 128: level 32
            // passes 96, level 128 passes 0.
            if (w.grid_level != 0) gallery_draw_background((128 - w.grid_level) & 0xFF);
        }
        // The viewer flips viewer_index when it steps to another picture, so index ^ 1 is the
        // outgoing one. It is drawn first, beneath the incoming picture, and the nonzero result of
        // its last fade frame stops it.
        if (w.previous_fading && viewer_update_and_draw(&w.records[w.viewer_index ^ 1], 0) != 0) w.previous_fading = 0;
        if (w.current) {
            viewer_update_and_draw(w.current, 0);
            if (w.help) viewer_update_and_draw(w.help, 1);
        }
    }
    // Step 1 gives 8, so a fade-in starts at 247 and falls, while an exit starts at 8 and rises.
    // Step 32 would give 256, hence the limit.
    const int t = w.step_frames * 8 < 255 ? w.step_frames * 8 : 255;
    if (w.fade_kind == 0) gallery_draw_solid_rect(0, 0, 640, 448, 255 - t, 255 - t, 255 - t, 128, 2);
    else if (w.fade_kind > 8) gallery_draw_solid_rect(0, 0, 640, 448, t, t, t, 128, 2);
}

// Returns 1 to go on, 0 when finished and -1 on failure. Errors are tested again after the tick,
// so one raised during the frame ends the run at once.
int gallery_run_frame() {
    if (!g_gallery || g_gallery->exit_flag) return 0;
    if (g_gallery->error_flag || g_cd_io_error) return -1;
    if (!pc_gs_begin_frame()) {
        SDL_SetError("Gallery: the frame could not be started: %s", SDL_GetError());
        return -1;
    }
    gallery_init_frame_gs();
    pad_update();
    pad_fold_analog();
    gallery_tick_and_render();
    pad_update_vibration();
    ++g_frame_count;
    if (g_gallery->error_flag || g_cd_io_error) return -1;
    if (!pc_gs_ok()) {
        SDL_SetError("Gallery: drawing failed: %s", SDL_GetError());
        return -1;
    }
    if (!g_gallery->exit_flag) return 1;
    gallery_exit_to_elf(0);
    return 0;
}

}  // namespace gallery

bool gallery_run_mode(SDL_Renderer* renderer, const char* disc_path, int* next_mode) {
    using namespace gallery;
    pc_pad_open_connected();
    if (!pc_cdvd_mount(disc_path) || !pc_sfx_load(disc_path) || !pc_sfx_open_device()) {
        return pc_mode_fail(clean_up, renderer);
    }
    pc_gs_bind_gallery(renderer);
    if (gallery_boot() != 1) return pc_mode_fail(clean_up, renderer);

    for (;;) {
        pc_wait_to_poll_input(renderer);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_EVENT_QUIT) {
                gallery_end_frames();
                clean_up(renderer);
                return true;
            }
            pc_pad_handle_event(&event);
        }
        const bool present = pc_frame_should_present(pc_fast_forward_held(renderer));
        // A frame that will not be presented still runs its input and logic; only the window
        // drawing is skipped.
        pc_gs_skip_window_draws(!present);
        pc_pad_capture();

        const int result = gallery_run_frame();
        if (result < 0) {
            gallery_end_frames();
            return pc_mode_fail(clean_up, renderer);
        }
        if (result == 0) {
            *next_mode = game_take_mode_request();
            gallery_end_frames();
            clean_up(renderer);
            return true;
        }
        sceGsSyncV(0);
        // A finishing or failing frame has already returned above, so it is not presented.
        if (present && !SDL_RenderPresent(renderer)) {
            gallery_end_frames();
            return pc_mode_fail(clean_up, renderer);
        }
    }
}
