// Cost of a full game frame from the runtime's queues to presented pixels on SDL's software
// renderer, in screen mode 3 (the picture drawn into the render target, then turned onto the
// display): the whole background layer in view (135 tiles through the tile cache), 498 sprites
// of the quad queue, a full text layer (2048 cells) and a line of tile-font glyphs, then the
// display clear and the turned presentation.
//
// The floor is SDL doing the same final work in the fewest calls it needs: one frame's drawing
// calls are recorded as our path makes them (targets, clips, colours, blend and scale modes,
// clears, geometry with its vertices and indices, lines and rectangles); consecutive geometry of
// one texture with nothing between that changes how it is drawn is joined into one call, calls
// that set a state to the value it has are left out, and the rest is replayed alone with the
// textures our path has already made. Both are timed in the same run and printed as a share of a
// field (16.683 ms) with their ratio, which is our own overhead. The targets: the frame in at most
// 50% of a field, and at most 1.15 times the floor.
//
// Before timing, the picture our path drew is compared pixel for pixel with the floor's and with
// the same frame drawn unbatched (every quad in a call of its own): the benchmark stops with an
// error when either differs, and then the program exits with status 1.
//
// The recording sits in front of SDL: this program defines the drawing entry points itself, so
// the platform layer's calls land here first and go on to SDL's own (found with RTLD_NEXT).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "game/menus/settings.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/system.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_state.hpp"
#include "platform/gs/gs_vocabulary.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/render_floor.hpp"

namespace {

constexpr int sprite_count = 498;
constexpr char glyph_text[] = "PRESS START BUTTON TO PLAY AGAIN";

void upload(std::uint32_t block, int dbw, int psm, int w, int h, const void* pixels) {
    gfx_image_upload(block, static_cast<std::uint32_t>(dbw), static_cast<std::uint32_t>(psm), 0, 0,
                     w, h, pixels);
}

// Textures, tables, tiles and layers with recognisable content.
void prepare_scene() {
    std::vector<std::uint8_t> page(1024 * 512);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 31 / 7);
    upload(GS_COMMON_TEXTURE_BLOCK, 16, gs_psm_t4, 1024, 512, page.data());
    upload(GS_BULLET_PICTURE_BLOCK, 8, gs_psm_t8, 512, 512, page.data());
    upload(GS_BG_TILE_CACHE_BLOCK, 8, gs_psm_t8, 512, 512, page.data());
    std::vector<std::uint16_t> table(256);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint16_t>((i * 0x1357) | (i % 5 == 0 ? 0 : 0x8000));
    }
    for (std::uint32_t p = 0; p < 16; ++p) upload(GS_TEXT_CLUT_BLOCK + p, 1, gs_psm_ct16, 8, 2, table.data());
    upload(GS_DEFAULT_TEXT_CLUT_BLOCK, 1, gs_psm_ct16, 8, 2, table.data());
    upload(GS_BG_CLUT_BLOCK, 1, gs_psm_ct16, 16, 16, table.data());
    upload(GS_SPRITE_CLUT_BLOCK, 1, gs_psm_ct16, 16, 16, table.data());

    // 64 raw background tiles.
    glyph_cache_init();
    for (std::size_t c = 0; c < 64; ++c) {
        g_bg_tile_offsets[c] = static_cast<std::int32_t>(1024 * c);
        for (std::size_t i = 0; i < 1024; ++i) {
            g_bg_tile_pixels[1024 * c + i] = static_cast<std::uint8_t>((c * 3 + i / 32 + i % 32) % 32);
        }
    }
    for (std::size_t i = 0; i < BG_LAYER_CELLS; ++i) g_bg_layer[i] = static_cast<TileCell>((i % 64) << 16);
    for (std::size_t i = 0; i < TEXT_LAYER_CELLS; ++i) {
        g_text_layer[i] = static_cast<TileCell>((33 + i % 90) << 16 | (i % 16) << 1);
    }
    g_bg_scroll_x = 13;
    g_bg_scroll_y = 0;
}

void queue_sprites() {
    g_quad_count = 0;
    for (int i = 0; i < sprite_count; ++i) {
        queue_bullet_sprite((i * 97) % (448 - 16), (i * 61) % (224 - 16), 16, i % 32 * 16, i / 32 % 32 * 16);
    }
    quad_flush();
}

void glyph_line() {
    glyph_queue_clear();
    static char text[] = "PRESS START BUTTON TO PLAY AGAIN";
    reg_a0 = reinterpret_cast<std::uint8_t*>(text);
    glyph_queue_add(200, 20, 100, 0, 0x80, 0x80, 1);
    glyph_queue_flush();
}

void game_frame() {
    pc_gs_begin_frame();
    render_target_begin(&g_render_target, g_gif_buf);
    bg_layer_draw();
    queue_sprites();
    text_layer_draw();
    glyph_line();
    framebuffer_begin_present(g_gif_buf);
    render_target_present(&g_render_target, g_gif_buf);
    sceGsSyncPath(0, 0);
}

// ---- The recording in front of SDL's drawing calls ----

enum class CallKind : std::uint8_t {
    set_target,
    set_clip,
    set_colour,
    set_colour_float,
    set_draw_blend,
    set_texture_blend,
    set_texture_scale,
    set_scale,
    set_logical_presentation,
    clear,
    geometry,
    fill_rect,
    line,
};

struct Call {
    CallKind kind;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    bool has_rect;
    SDL_Rect rect;
    SDL_FRect frect;
    float f[4];
    int i[4];
    std::size_t first_vertex, vertex_count, first_index, index_count;
};

struct Recording {
    bool on = false;
    std::vector<Call> calls;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::size_t texture_updates = 0;  // locks and creations: our path's work, not replayed

    void add(const Call& call) { calls.push_back(call); }
};
Recording recording;

// SDL's own entry point of a name.
template <class F>
F sdl_entry(const char* name) {
    void* entry = dlsym(RTLD_NEXT, name);
    if (!entry) {
        std::fprintf(stderr, "frame_bench: SDL has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(entry);
}

#define SDL_ENTRY(name) static const auto real = sdl_entry<decltype(&name)>(#name)

Call call_of(CallKind kind, SDL_Renderer* renderer, SDL_Texture* texture = nullptr) {
    Call c{};
    c.kind = kind;
    c.renderer = renderer;
    c.texture = texture;
    return c;
}

}  // namespace

extern "C" {

bool SDL_SetRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture) {
    SDL_ENTRY(SDL_SetRenderTarget);
    if (recording.on) recording.add(call_of(CallKind::set_target, renderer, texture));
    return real(renderer, texture);
}

bool SDL_SetRenderClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    SDL_ENTRY(SDL_SetRenderClipRect);
    if (recording.on) {
        Call c = call_of(CallKind::set_clip, renderer);
        c.has_rect = rect != nullptr;
        if (rect) c.rect = *rect;
        recording.add(c);
    }
    return real(renderer, rect);
}

bool SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_ENTRY(SDL_SetRenderDrawColor);
    if (recording.on) {
        Call c = call_of(CallKind::set_colour, renderer);
        c.i[0] = r, c.i[1] = g, c.i[2] = b, c.i[3] = a;
        recording.add(c);
    }
    return real(renderer, r, g, b, a);
}

bool SDL_SetRenderDrawColorFloat(SDL_Renderer* renderer, float r, float g, float b, float a) {
    SDL_ENTRY(SDL_SetRenderDrawColorFloat);
    if (recording.on) {
        Call c = call_of(CallKind::set_colour_float, renderer);
        c.f[0] = r, c.f[1] = g, c.f[2] = b, c.f[3] = a;
        recording.add(c);
    }
    return real(renderer, r, g, b, a);
}

bool SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
    SDL_ENTRY(SDL_SetRenderDrawBlendMode);
    if (recording.on) {
        Call c = call_of(CallKind::set_draw_blend, renderer);
        c.i[0] = static_cast<int>(mode);
        recording.add(c);
    }
    return real(renderer, mode);
}

bool SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    SDL_ENTRY(SDL_SetTextureBlendMode);
    if (recording.on) {
        Call c = call_of(CallKind::set_texture_blend, nullptr, texture);
        c.i[0] = static_cast<int>(mode);
        recording.add(c);
    }
    return real(texture, mode);
}

bool SDL_SetTextureScaleMode(SDL_Texture* texture, SDL_ScaleMode mode) {
    SDL_ENTRY(SDL_SetTextureScaleMode);
    if (recording.on) {
        Call c = call_of(CallKind::set_texture_scale, nullptr, texture);
        c.i[0] = static_cast<int>(mode);
        recording.add(c);
    }
    return real(texture, mode);
}

bool SDL_SetRenderScale(SDL_Renderer* renderer, float x, float y) {
    SDL_ENTRY(SDL_SetRenderScale);
    if (recording.on) {
        Call c = call_of(CallKind::set_scale, renderer);
        c.f[0] = x, c.f[1] = y;
        recording.add(c);
    }
    return real(renderer, x, y);
}

bool SDL_SetRenderLogicalPresentation(SDL_Renderer* renderer, int w, int h, SDL_RendererLogicalPresentation mode) {
    SDL_ENTRY(SDL_SetRenderLogicalPresentation);
    if (recording.on) {
        Call c = call_of(CallKind::set_logical_presentation, renderer);
        c.i[0] = w, c.i[1] = h, c.i[2] = static_cast<int>(mode);
        recording.add(c);
    }
    return real(renderer, w, h, mode);
}

bool SDL_RenderClear(SDL_Renderer* renderer) {
    SDL_ENTRY(SDL_RenderClear);
    if (recording.on) recording.add(call_of(CallKind::clear, renderer));
    return real(renderer);
}

bool SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int num_vertices,
                        const int* indices, int num_indices) {
    SDL_ENTRY(SDL_RenderGeometry);
    if (recording.on) {
        Call c = call_of(CallKind::geometry, renderer, texture);
        c.first_vertex = recording.vertices.size();
        c.vertex_count = static_cast<std::size_t>(num_vertices);
        c.first_index = recording.indices.size();
        c.index_count = indices ? static_cast<std::size_t>(num_indices) : 0;
        recording.vertices.insert(recording.vertices.end(), vertices, vertices + num_vertices);
        if (indices) recording.indices.insert(recording.indices.end(), indices, indices + num_indices);
        recording.add(c);
    }
    return real(renderer, texture, vertices, num_vertices, indices, num_indices);
}

bool SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_FRect* rect) {
    SDL_ENTRY(SDL_RenderFillRect);
    if (recording.on) {
        Call c = call_of(CallKind::fill_rect, renderer);
        c.has_rect = rect != nullptr;
        if (rect) c.frect = *rect;
        recording.add(c);
    }
    return real(renderer, rect);
}

bool SDL_RenderLine(SDL_Renderer* renderer, float x1, float y1, float x2, float y2) {
    SDL_ENTRY(SDL_RenderLine);
    if (recording.on) {
        Call c = call_of(CallKind::line, renderer);
        c.f[0] = x1, c.f[1] = y1, c.f[2] = x2, c.f[3] = y2;
        recording.add(c);
    }
    return real(renderer, x1, y1, x2, y2);
}

bool SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
    SDL_ENTRY(SDL_LockTexture);
    if (recording.on) ++recording.texture_updates;
    return real(texture, rect, pixels, pitch);
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, SDL_PixelFormat format, SDL_TextureAccess access, int w, int h) {
    SDL_ENTRY(SDL_CreateTexture);
    if (recording.on) ++recording.texture_updates;
    return real(renderer, format, access, w, h);
}

}  // extern "C"

namespace {

// The real entry points, called straight by the replay so that it carries no recording cost.
struct SdlCalls {
    decltype(&SDL_SetRenderTarget) set_target = sdl_entry<decltype(&SDL_SetRenderTarget)>("SDL_SetRenderTarget");
    decltype(&SDL_SetRenderClipRect) set_clip = sdl_entry<decltype(&SDL_SetRenderClipRect)>("SDL_SetRenderClipRect");
    decltype(&SDL_SetRenderDrawColor) set_colour = sdl_entry<decltype(&SDL_SetRenderDrawColor)>("SDL_SetRenderDrawColor");
    decltype(&SDL_SetRenderDrawColorFloat) set_colour_float =
        sdl_entry<decltype(&SDL_SetRenderDrawColorFloat)>("SDL_SetRenderDrawColorFloat");
    decltype(&SDL_SetRenderDrawBlendMode) set_draw_blend =
        sdl_entry<decltype(&SDL_SetRenderDrawBlendMode)>("SDL_SetRenderDrawBlendMode");
    decltype(&SDL_SetTextureBlendMode) set_texture_blend =
        sdl_entry<decltype(&SDL_SetTextureBlendMode)>("SDL_SetTextureBlendMode");
    decltype(&SDL_SetTextureScaleMode) set_texture_scale =
        sdl_entry<decltype(&SDL_SetTextureScaleMode)>("SDL_SetTextureScaleMode");
    decltype(&SDL_SetRenderScale) set_scale = sdl_entry<decltype(&SDL_SetRenderScale)>("SDL_SetRenderScale");
    decltype(&SDL_SetRenderLogicalPresentation) set_logical_presentation =
        sdl_entry<decltype(&SDL_SetRenderLogicalPresentation)>("SDL_SetRenderLogicalPresentation");
    decltype(&SDL_RenderClear) clear = sdl_entry<decltype(&SDL_RenderClear)>("SDL_RenderClear");
    decltype(&SDL_RenderGeometry) geometry = sdl_entry<decltype(&SDL_RenderGeometry)>("SDL_RenderGeometry");
    decltype(&SDL_RenderFillRect) fill_rect = sdl_entry<decltype(&SDL_RenderFillRect)>("SDL_RenderFillRect");
    decltype(&SDL_RenderLine) line = sdl_entry<decltype(&SDL_RenderLine)>("SDL_RenderLine");
};

// Replays the recorded calls; false when any of them fails (a texture gone, say), which would make
// the floor cheaper than the work it stands for.
bool replay(const SdlCalls& sdl, const Recording& r) {
    bool ok = true;
    for (const Call& c : r.calls) {
        switch (c.kind) {
        case CallKind::set_target: ok &= sdl.set_target(c.renderer, c.texture); break;
        case CallKind::set_clip: ok &= sdl.set_clip(c.renderer, c.has_rect ? &c.rect : nullptr); break;
        case CallKind::set_colour:
            ok &= sdl.set_colour(c.renderer, static_cast<Uint8>(c.i[0]), static_cast<Uint8>(c.i[1]),
                                 static_cast<Uint8>(c.i[2]), static_cast<Uint8>(c.i[3]));
            break;
        case CallKind::set_colour_float: ok &= sdl.set_colour_float(c.renderer, c.f[0], c.f[1], c.f[2], c.f[3]); break;
        case CallKind::set_draw_blend: ok &= sdl.set_draw_blend(c.renderer, static_cast<SDL_BlendMode>(c.i[0])); break;
        case CallKind::set_texture_blend:
            ok &= sdl.set_texture_blend(c.texture, static_cast<SDL_BlendMode>(c.i[0]));
            break;
        case CallKind::set_texture_scale:
            ok &= sdl.set_texture_scale(c.texture, static_cast<SDL_ScaleMode>(c.i[0]));
            break;
        case CallKind::set_scale: ok &= sdl.set_scale(c.renderer, c.f[0], c.f[1]); break;
        case CallKind::set_logical_presentation:
            ok &= sdl.set_logical_presentation(c.renderer, c.i[0], c.i[1],
                                               static_cast<SDL_RendererLogicalPresentation>(c.i[2]));
            break;
        case CallKind::clear: ok &= sdl.clear(c.renderer); break;
        case CallKind::geometry:
            ok &= sdl.geometry(c.renderer, c.texture, r.vertices.data() + c.first_vertex, static_cast<int>(c.vertex_count),
                               c.index_count ? r.indices.data() + c.first_index : nullptr,
                               static_cast<int>(c.index_count));
            break;
        case CallKind::fill_rect: ok &= sdl.fill_rect(c.renderer, c.has_rect ? &c.frect : nullptr); break;
        case CallKind::line: ok &= sdl.line(c.renderer, c.f[0], c.f[1], c.f[2], c.f[3]); break;
        }
    }
    return ok;
}

// The floor: the recorded frame in the fewest calls SDL needs. Consecutive geometry of one texture
// with nothing between that changes how it is drawn (blend and scale modes, target, clip) becomes
// one call; calls that set a state to the value it already has are left out.
Recording fewest_calls(const Recording& r) {
    Recording out;
    struct Modes {
        SDL_Texture* texture;
        int blend, scale;
    };
    std::vector<Modes> modes;
    auto mode_of = [&](SDL_Texture* t) -> Modes& {
        for (Modes& m : modes) {
            if (m.texture == t) return m;
        }
        modes.push_back({t, -1, -1});
        return modes.back();
    };
    int draw_blend = -1;
    bool open = false;  // the last call out is geometry that later geometry may join
    for (const Call& c : r.calls) {
        switch (c.kind) {
        case CallKind::set_texture_blend:
        case CallKind::set_texture_scale: {
            int& value = c.kind == CallKind::set_texture_blend ? mode_of(c.texture).blend : mode_of(c.texture).scale;
            if (value == c.i[0]) continue;
            value = c.i[0];
            break;
        }
        case CallKind::set_draw_blend:
            if (draw_blend == c.i[0]) continue;
            draw_blend = c.i[0];
            break;
        case CallKind::set_colour:
        case CallKind::set_colour_float:
            // Geometry draws with its vertices' colours: a colour between two pieces of it
            // separates nothing.
            out.add(c);
            if (open) std::swap(out.calls[out.calls.size() - 1], out.calls[out.calls.size() - 2]);
            continue;
        case CallKind::geometry: {
            Call* last = open ? &out.calls.back() : nullptr;
            if (last && last->texture == c.texture && last->renderer == c.renderer) {
                const int base = static_cast<int>(last->vertex_count);
                if (last->index_count == 0) {
                    for (std::size_t i = 0; i < last->vertex_count; ++i) out.indices.push_back(static_cast<int>(i));
                    last->first_index = out.indices.size() - last->vertex_count;
                    last->index_count = last->vertex_count;
                }
                const std::size_t n = c.index_count ? c.index_count : c.vertex_count;
                for (std::size_t i = 0; i < n; ++i) {
                    out.indices.push_back(base + (c.index_count ? r.indices[c.first_index + i] : static_cast<int>(i)));
                }
                last->index_count += n;
                out.vertices.insert(out.vertices.end(), r.vertices.begin() + static_cast<std::ptrdiff_t>(c.first_vertex),
                                    r.vertices.begin() + static_cast<std::ptrdiff_t>(c.first_vertex + c.vertex_count));
                last->vertex_count += c.vertex_count;
                continue;
            }
            Call g = c;
            g.first_vertex = out.vertices.size();
            g.first_index = out.indices.size();
            out.vertices.insert(out.vertices.end(), r.vertices.begin() + static_cast<std::ptrdiff_t>(c.first_vertex),
                                r.vertices.begin() + static_cast<std::ptrdiff_t>(c.first_vertex + c.vertex_count));
            out.indices.insert(out.indices.end(), r.indices.begin() + static_cast<std::ptrdiff_t>(c.first_index),
                               r.indices.begin() + static_cast<std::ptrdiff_t>(c.first_index + c.index_count));
            out.add(g);
            open = true;
            continue;
        }
        default: break;
        }
        out.add(c);
        open = false;
    }
    return out;
}

// The recorded frame unbatched: every quad (two triangles of shared vertices) and every other
// triangle in a call of its own, as the platform layer would draw without collecting primitives.
Recording piece_by_piece(const Recording& r) {
    Recording out;
    for (const Call& c : r.calls) {
        if (c.kind != CallKind::geometry) {
            out.add(c);
            continue;
        }
        const std::size_t n = c.index_count ? c.index_count : c.vertex_count;
        auto vertex_at = [&](std::size_t k) {
            return c.index_count ? static_cast<std::size_t>(r.indices[c.first_index + k]) : k;
        };
        for (std::size_t i = 0; i + 3 <= n;) {
            // A quad's second triangle shares two vertices with its first.
            std::size_t shared = 0;
            if (i + 6 <= n) {
                for (std::size_t a = i; a < i + 3; ++a) {
                    for (std::size_t b = i + 3; b < i + 6; ++b) shared += vertex_at(a) == vertex_at(b) ? 1 : 0;
                }
            }
            const std::size_t take = shared == 2 ? 6 : 3;
            Call piece = c;
            piece.first_vertex = out.vertices.size();
            piece.first_index = out.indices.size();
            piece.index_count = take;
            std::vector<std::size_t> used;
            for (std::size_t k = i; k < i + take; ++k) {
                const std::size_t v = vertex_at(k);
                std::size_t at = 0;
                while (at < used.size() && used[at] != v) ++at;
                if (at == used.size()) {
                    used.push_back(v);
                    out.vertices.push_back(r.vertices[c.first_vertex + v]);
                }
                out.indices.push_back(static_cast<int>(at));
            }
            piece.vertex_count = used.size();
            out.add(piece);
            i += take;
        }
    }
    return out;
}

// The picture on the renderer's current target after a replay, or none when a call failed.
SDL_Surface* picture_of(const SdlCalls& sdl, SDL_Renderer* renderer, const Recording& r) {
    if (!replay(sdl, r)) return nullptr;
    return SDL_RenderReadPixels(renderer, nullptr);
}

bool same_picture(const SDL_Surface* a, const SDL_Surface* b) {
    return a && b && a->w == b->w && a->h == b->h && a->format == b->format &&
           std::memcmp(a->pixels, b->pixels, static_cast<std::size_t>(a->pitch) * a->h) == 0;
}

std::size_t geometry_calls_of(const Recording& r) {
    std::size_t n = 0;
    for (const Call& c : r.calls) n += c.kind == CallKind::geometry ? 1 : 0;
    return n;
}

// Set when the benchmark stopped with an error: the program then exits with status 1, so that the
// test command fails on it.
bool stopped_with_error = false;

void stop_with_error(benchmark::State& state, const char* reason) {
    stopped_with_error = true;
    state.SkipWithError(reason);
}

void BM_FullFrameVersusRecordedFloor(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("frame bench", 768, 576, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
    if (!renderer) {
        stop_with_error(state, SDL_GetError());
        return;
    }
    pc_gs_bind_game(renderer);
    game_video_start(3);
    prepare_scene();
    // Twice: the first fills the tile and glyph caches and converts the textures; the second is a
    // frame like every later one.
    game_frame();
    game_frame();
    SDL_FlushRenderer(renderer);

    recording = Recording{};
    recording.on = true;
    game_frame();
    recording.on = false;
    SDL_Surface* ours = SDL_RenderReadPixels(renderer, nullptr);
    const SdlCalls sdl;
    const Recording floor = fewest_calls(recording);
    if (!pc_gs_ok() || !ours) {
        stop_with_error(state, SDL_GetError());
        return;
    }
    // The floor and the same frame drawn quad by quad must show the very picture our path drew.
    SDL_Surface* floors = picture_of(sdl, renderer, floor);
    SDL_Surface* unbatched = picture_of(sdl, renderer, piece_by_piece(recording));
    const bool floor_same = same_picture(ours, floors);
    const bool unbatched_same = same_picture(ours, unbatched);
    SDL_DestroySurface(ours);
    SDL_DestroySurface(floors);
    SDL_DestroySurface(unbatched);
    if (!floor_same || !unbatched_same) {
        stop_with_error(state, !floor_same ? "the floor draws another picture"
                                        : "the picture differs from the same frame drawn quad by quad");
        return;
    }
    std::size_t triangles = 0;
    for (const Call& c : recording.calls) {
        if (c.kind == CallKind::geometry) triangles += (c.index_count ? c.index_count : c.vertex_count) / 3;
    }

    std::chrono::duration<double> game_time{0};
    std::chrono::duration<double> floor_time{0};
    bool replayed = true;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game_frame();
        SDL_FlushRenderer(renderer);
        auto t1 = std::chrono::steady_clock::now();
        replayed &= replay(sdl, floor);
        SDL_FlushRenderer(renderer);
        auto t2 = std::chrono::steady_clock::now();
        game_time += t1 - t0;
        floor_time += t2 - t1;
    }
    if (!pc_gs_ok()) stop_with_error(state, SDL_GetError());
    if (!replayed) stop_with_error(state, "a replayed call failed");
    report_against_floor(state, "frame", game_time, floor_time);
    state.counters["sdl_calls"] = static_cast<double>(recording.calls.size());
    state.counters["geometry_calls"] = static_cast<double>(geometry_calls_of(recording));
    state.counters["floor_geometry_calls"] = static_cast<double>(geometry_calls_of(floor));
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["texture_updates"] = static_cast<double>(recording.texture_updates);

    pc_gs_bind_gallery(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK(BM_FullFrameVersusRecordedFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return stopped_with_error ? 1 : 0;
}
