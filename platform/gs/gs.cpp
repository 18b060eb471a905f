/*
 * Connects console-style graphics calls to one SDL renderer. Binding releases what the previous
 * binding made and sets up the shared state; DMA sends then check their arguments and decode
 * packets at once into the sink, which is given that state. Primitives can stay collected until a
 * flush, which pc_gs_ok, a new target or the start of a frame brings about. A fault sets the error
 * flag, after which sends decode nothing and uploads return -1 until the next bind or game reset.
 */
#include "platform/gs/gs.hpp"

#include <string>

#include <SDL3/SDL.h>

#include "platform/gs/gif_stream.hpp"
#include "platform/gs/gs_state.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "platform/gs/gs_vocabulary.hpp"

GsState gs;
// These two flags sit outside GsState, so release_and_reset leaves them as they were.
bool skip_window_draws;
bool leave_out_pixels;

namespace {

DmaChannel gif_channel{2};

// The gallery's canvas: 640 x 448 drawn at 1.2 and 1.2857143 into 768 x 576.
constexpr int gallery_logical_width = 768;
constexpr int gallery_logical_height = 576;
constexpr float gallery_scale_x = 1.2f;
constexpr float gallery_scale_y = 1.2857143f;
// The gallery's packets place the canvas's top left corner at (1728, 1936).
constexpr std::int32_t gallery_offset_x = 0x6C00;
// Both offsets count sixteenths of a pixel: 0x6C00 / 16 = 1728 and 0x7900 / 16 = 1936.
constexpr std::int32_t gallery_offset_y = 0x7900;

constexpr int display_height = 576;

// Releases the target texture and the image store and clears every field but the renderer.
void release_and_reset() {
    pc_gs_discard_draws();
    if (gs.target_texture) {
        // The window becomes the render target again before the texture that may be current is
        // destroyed.
        if (gs.renderer) SDL_SetRenderTarget(gs.renderer, nullptr);
        SDL_DestroyTexture(gs.target_texture);
    }
    if (gs.subtract_scratch) SDL_DestroyTexture(gs.subtract_scratch);
    pc_gs_textures_reset();
    SDL_Renderer* renderer = gs.renderer;
    gs = GsState{};
    gs.renderer = renderer;
}

void bind_for_game(SDL_Renderer* renderer) {
    // The release needs the old renderer to reset its target, so it runs before the new one is
    // stored.
    release_and_reset();
    gs.renderer = renderer;
    gs.game = true;
    gs.current_factor = 1;
    gs.window_factor = 1;
}

// Bound and free of error; unlike pc_gs_ok it leaves collected primitives collected.
bool drawing() { return gs.renderer != nullptr && !gs.error; }

// Sets the sticky error for a fault that no SDL call reported, naming it for the frame loop's
// "Game stopped." line.
void fault(const char* what) {
    SDL_SetError("Graphics: %s", what);
    gs.error = true;
}

// Compares the handle's address, not its id: only the pointer from sceDmaGetChan(2) passes, and
// the nullptr returned for other ids is caught here.
bool sendable(DmaChannel* channel) {
    if (channel != &gif_channel) {
        fault("a DMA send on a channel that is not the GIF path");
        return false;
    }
    return true;
}

}  // namespace

void pc_gs_bind_game(SDL_Renderer* renderer) { bind_for_game(renderer); }

void pc_gs_game_reset() { bind_for_game(gs.renderer); }

// True means failure here, the opposite of pc_gs_game_display. After a failure the renderer stays
// bound, but the error flag keeps anything from being drawn.
bool pc_gs_bind_gallery(SDL_Renderer* renderer) {
    release_and_reset();
    gs.renderer = nullptr;
    if (renderer) {
        const bool presented = SDL_SetRenderLogicalPresentation(renderer, gallery_logical_width,
                                                                gallery_logical_height,
                                                                SDL_LOGICAL_PRESENTATION_LETTERBOX);
        const bool scaled = presented && SDL_SetRenderScale(renderer, gallery_scale_x, gallery_scale_y);
        gs.renderer = renderer;
        if (!scaled) pc_gs_refused(presented ? "the gallery's scale" : "the gallery's presentation");
        gs.error = !scaled;
        gs.offset_x = gallery_offset_x;
        gs.offset_y = gallery_offset_y;
        gs.current_factor = 2;
    }
    return gs.error;
}

bool pc_gs_game_display(int width, int height, bool wide) {
    // A 224-line picture is drawn at double height: 224 x 2 = 448 lines, so its vertical scale is
    // 576 / 448, the same as for a 448-line picture.
    gs.window_factor = height == 224 ? 2 : 1;
    // While a target texture is current, its own factor stays in force and only the window's is
    // updated.
    if (!gs.on_target) gs.current_factor = gs.window_factor;
    if (!gs.renderer || width <= 0 || height <= 0) {
        gs.error = true;
        return false;
    }
    const int logical_width = wide ? 1024 : 768;
    // The scale belongs to the window's view, whichever target is current.
    if (gs.on_target) pc_gs_flush_draws();
    if (gs.on_target && !SDL_SetRenderTarget(gs.renderer, nullptr)) {
        pc_gs_refused("the window as the render target");
        gs.error = true;
        return false;
    }
    const bool presented = SDL_SetRenderLogicalPresentation(gs.renderer, logical_width, display_height,
                                                            SDL_LOGICAL_PRESENTATION_LETTERBOX);
    const bool scaled =
        presented && SDL_SetRenderScale(gs.renderer, static_cast<float>(logical_width) / static_cast<float>(width),
                                        static_cast<float>(display_height) /
                                            static_cast<float>(height * gs.window_factor));
    if (!scaled) pc_gs_refused(presented ? "the game's scale" : "the game's presentation");
    // Tried even when the scale failed, so that SDL's current target again agrees with on_target.
    const bool restored = !gs.on_target || SDL_SetRenderTarget(gs.renderer, gs.target_texture) ||
                          pc_gs_refused("the render target");
    if (!scaled || !restored) gs.error = true;
    return scaled && restored;
}

void pc_gs_game_offset(int width, int dx, int dy) {
    if (width <= 0) return;
    gs.window_adjust_y = dy * 16;
    // The divisor is 2560 / width rounded up, at least 1 for any positive width. At width 640 it
    // is 3199 / 640 = 4, so dx = 8 gives 128 / 4 = 32.
    gs.window_adjust_x = (dx * 16) / ((width + 2559) / width);
}

void pc_gs_game_target(std::uint32_t block, int width, int height) {
    // What was collected so far belongs to the old target state, so it is drawn before the fields
    // change.
    pc_gs_flush_draws();
    gs.target_block = block;
    gs.target_texture = gs.renderer ? SDL_CreateTexture(gs.renderer, SDL_PIXELFORMAT_ABGR8888,
                                                        SDL_TEXTUREACCESS_TARGET, width, height)
                                    : nullptr;
    gs.target_modes = GsTextureModes{};
    if (!gs.target_texture) {
        if (!gs.renderer) {
            SDL_SetError("Graphics: no renderer for the render target");
        } else {
            // The std::string copy is needed because SDL_SetError writes to the same buffer that
            // SDL_GetError points into.
            SDL_SetError("%s (%d x %d)", std::string(SDL_GetError()).c_str(), width, height);
            pc_gs_refused("a render target texture");
        }
        gs.error = true;
    }
}

void pc_gs_skip_window_draws(bool skip) { skip_window_draws = skip; }

void pc_gs_leave_out_pixels(bool leave_out) { leave_out_pixels = leave_out; }

// More than a query: it draws what has been collected, then reads the error flag again, since that
// drawing may have failed.
bool pc_gs_ok() {
    if (gs.renderer && !gs.error) pc_gs_flush_draws();
    return gs.renderer != nullptr && !gs.error;
}

bool pc_gs_begin_frame() {
    pc_gs_textures_frame();
    // A frame that is not presented skips the clear, but the texture store's per-frame step above
    // has still run.
    if (skip_window_draws && !gs.on_target) return pc_gs_ok();
    if (!pc_gs_ok()) return false;
    pc_gs_flush_draws();
    if (!SDL_SetRenderDrawColor(gs.renderer, 0, 0, 0, 255)) return pc_gs_refused("a drawing colour");
    if (gs.game && !SDL_SetRenderClipRect(gs.renderer, nullptr)) return pc_gs_refused("a clip rectangle");
    // With leave_out_pixels set the clear is skipped and the frame still counts as begun.
    return leave_out_pixels || SDL_RenderClear(gs.renderer) || pc_gs_refused("clearing the frame");
}

DmaChannel* sceDmaGetChan(int id) { return id == 2 ? &gif_channel : nullptr; }

void sceDmaSendN(DmaChannel* channel, const void* data, int quadword_count) {
    if (!sendable(channel)) return;
    if (quadword_count < 0) {
        fault("a DMA send of a negative size");
        return;
    }
    // Uses drawing() rather than pc_gs_ok, so that a send does not flush what earlier sends
    // collected.
    if (!drawing()) return;
    if (!pc_gif_decode(data, static_cast<std::size_t>(quadword_count) * 16, sink, &gs)) fault("a malformed GIF packet");
}

// Walks tags that each sit directly before their data. For example, a cnt tag with 2 quadwords and
// an end tag with 1 take 48 + 32 = 80 bytes. Every pass consumes at least the 16-byte tag, so the
// walk ends even when no end tag comes.
void pc_dma_send_chain(DmaChannel* channel, const void* chain, std::size_t bytes) {
    if (!sendable(channel)) return;
    if (!chain) {
        fault("a DMA chain without data");
        return;
    }
    const auto* at = static_cast<const std::uint8_t*>(chain);
    std::size_t left = bytes;
    for (;;) {
        if (left < 16) {
            fault("a DMA chain without an end tag");
            break;
        }
        std::uint32_t tag = 0;
        SDL_memcpy(&tag, at, sizeof tag);
        const std::size_t data_bytes = static_cast<std::size_t>(dma_tag_qwc(tag)) * 16;
        const std::uint32_t id = dma_tag_id(tag);
        at += 16;
        left -= 16;
        if (data_bytes > left || (id != dma_id_cnt && id != dma_id_end)) {
            fault("a malformed DMA chain");
            break;
        }
        // After an error the remaining tags are still walked and checked; only the decoding stops.
        // The end tag's own data is decoded before the loop is left.
        if (drawing() && !pc_gif_decode(at, data_bytes, sink, &gs)) fault("a malformed GIF packet");
        if (id == dma_id_end) break;
        at += data_bytes;
        left -= data_bytes;
    }
}

int sceGsSyncPath(int /*mode*/, int /*timeout*/) { return pc_gs_ok() ? 0 : -1; }

// Sends and uploads read the caller's memory through ordinary pointers, so there is nothing to
// write back.
void FlushCache(int /*mode*/) {}

int sceGsSetDefLoadImage(GsLoadImage* descriptor, short dbp, short dbw, short dpsm, short x, short y, short w,
                         short h) {
    // Each value keeps only its register field's width, so that none spills into the next.
    *descriptor = GsLoadImage{};
    // Only words 2, 4 and 6 are filled in; the others keep their initial values.
    descriptor->words[2] = gs_bitbltbuf_value(dbp, dbw, dpsm);
    descriptor->words[4] = gs_trxpos_value(x, y);
    descriptor->words[6] = gs_trxreg_value(w, h);
    return 0;
}

int sceGsExecLoadImage(GsLoadImage* descriptor, const void* pixels) {
    if (!drawing()) {
        // An earlier fault keeps its own reason.
        if (!gs.renderer) fault("an image upload while not bound");
        gs.error = true;
        return -1;
    }
    if (!pc_gs_texture_upload(descriptor, pixels)) {
        gs.error = true;  // the store named the reason
        return -1;
    }
    return 0;
}
