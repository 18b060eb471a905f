// Register writes of the GIF stream and the drawing they cause on the bound SDL renderer.
// Consecutive textured or flat triangles and sprites with the same texture and blend mode are
// collected and reach SDL as one SDL_RenderGeometry call: drawing quad by quad costs SDL's
// software rasterizer about 1.7 times as much. The batch is issued before anything else touches
// the renderer (lines, rectangles, target and clip changes, texture updates, clears) and at every
// sync, so the picture SDL presents is always complete and in packet order. A texture's blend
// and scale modes reach SDL only when they change: each setter is a checked call into SDL, and
// three of them for every batch cost as much as a tenth of the frame.
//
// A renderer that refuses the console's subtractive blend (SDL's software renderer takes no
// custom blend mode) still shows it: the primitives' own colours are drawn, those of a batch
// added together, into a scratch texture over the rectangle they cover, and subtracted from the
// target's pixels there on the CPU, clipped as SDL clips. The target is a texture, whose pixels SDL reads and updates,
// or the window's surface where the renderer draws into one.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/gs/gs_state.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "platform/gs/gs_vocabulary.hpp"

const GifSink sink{write_register, write_packed, write_image};
std::uint64_t pc_gs_geometry_calls;

namespace {

// ---- The batch: geometry of one texture and blend mode not yet handed to SDL ----
constexpr int batch_vertex_capacity = 16384;
constexpr int batch_index_capacity = batch_vertex_capacity / 4 * 6;

struct Batch {
    SDL_Texture* texture;  // none for flat triangles
    GsTextureModes* modes;  // the texture's record of its modes
    float texture_w, texture_h;
    SDL_BlendMode blend;
    SDL_ScaleMode scale;
    int vertex_count;
    int index_count;
    SDL_Vertex vertices[batch_vertex_capacity];
    int indices[batch_index_capacity];
};
Batch batch;

// colour = destination - source, alpha = destination. The alpha half is written as
// destination x 1 - source x 0 rather than destination x 1 + source x 0: the same result, and
// SDL's "opengl" renderer takes only modes whose colour and alpha operations agree.
SDL_BlendMode subtractive_blend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_REV_SUBTRACT);
}

bool subtracted_by_hand(SDL_BlendMode mode) { return gs.subtract_by_hand && mode == subtractive_blend(); }

// ---- Subtracting by hand ----

// The pixels of one subtraction, RGBA bytes: the target's, the colours to subtract, and the
// target's format. Kept from call to call so that a fade over the whole window allocates nothing.
struct SubtractBuffers {
    std::vector<Uint8> pixels, colours, converted;
    std::vector<SDL_Vertex> vertices;  // a batch's, moved to the scratch texture's pixels
};
SubtractBuffers subtract_buffers;

// How the current render target's view maps drawing coordinates to its pixels, and the pixels
// drawing may touch there.
struct PixelView {
    float sx, sy, ox, oy;
    SDL_Rect clip;
};

bool pixel_view(PixelView& view) {
    int w = 0;
    int h = 0;
    if (!SDL_GetCurrentRenderOutputSize(gs.renderer, &w, &h) || !SDL_GetRenderScale(gs.renderer, &view.sx, &view.sy)) {
        return false;
    }
    view.ox = 0.0f;
    view.oy = 0.0f;
    view.clip = SDL_Rect{0, 0, w, h};
    int logical_w = 0;
    int logical_h = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    if (!SDL_GetRenderLogicalPresentation(gs.renderer, &logical_w, &logical_h, &mode)) return false;
    if (mode != SDL_LOGICAL_PRESENTATION_DISABLED && logical_w > 0 && logical_h > 0) {
        SDL_FRect shown{};
        if (!SDL_GetRenderLogicalPresentationRect(gs.renderer, &shown)) return false;
        view.sx *= shown.w / static_cast<float>(logical_w);
        view.sy *= shown.h / static_cast<float>(logical_h);
        view.ox = shown.x;
        view.oy = shown.y;
        const SDL_Rect pixels{static_cast<int>(shown.x), static_cast<int>(shown.y), static_cast<int>(shown.w),
                              static_cast<int>(shown.h)};
        if (!SDL_GetRectIntersection(&view.clip, &pixels, &view.clip)) view.clip = SDL_Rect{};
    }
    if (SDL_RenderClipEnabled(gs.renderer)) {
        SDL_Rect clip{};
        if (!SDL_GetRenderClipRect(gs.renderer, &clip)) return false;
        // As SDL turns a clip rectangle into pixels: the corner rounded down, the size up.
        const SDL_Rect pixels{static_cast<int>(view.ox) + static_cast<int>(std::floor(static_cast<float>(clip.x) * view.sx)),
                              static_cast<int>(view.oy) + static_cast<int>(std::floor(static_cast<float>(clip.y) * view.sy)),
                              static_cast<int>(std::ceil(static_cast<float>(clip.w) * view.sx)),
                              static_cast<int>(std::ceil(static_cast<float>(clip.h) * view.sy))};
        if (!SDL_GetRectIntersection(&view.clip, &pixels, &view.clip)) view.clip = SDL_Rect{};
    }
    return true;
}

SDL_FPoint to_pixels(const PixelView& view, SDL_FPoint p, const SDL_Rect& area) {
    return SDL_FPoint{p.x * view.sx + view.ox - static_cast<float>(area.x),
                      p.y * view.sy + view.oy - static_cast<float>(area.y)};
}

// The pixels of the current target within a drawn box (drawing coordinates), a pixel wider on
// every side for the rasteriser's rounding, and within the clip; false when that is empty.
bool pixel_area(const PixelView& view, float x0, float y0, float x1, float y1, SDL_Rect& area) {
    const float left = std::floor(x0 * view.sx + view.ox) - 1.0f;
    const float top = std::floor(y0 * view.sy + view.oy) - 1.0f;
    const float right = std::ceil(x1 * view.sx + view.ox) + 1.0f;
    const float bottom = std::ceil(y1 * view.sy + view.oy) + 1.0f;
    const float limit = 65536.0f;
    const SDL_Rect box{static_cast<int>(std::clamp(left, -limit, limit)), static_cast<int>(std::clamp(top, -limit, limit)),
                       static_cast<int>(std::clamp(right - left, 0.0f, 2 * limit)),
                       static_cast<int>(std::clamp(bottom - top, 0.0f, 2 * limit))};
    return SDL_GetRectIntersection(&box, &view.clip, &area);
}

// The surface that a renderer drawing into memory draws the window into, or none.
SDL_Surface* window_surface() {
    const SDL_PropertiesID properties = SDL_GetRendererProperties(gs.renderer);
    auto* surface = static_cast<SDL_Surface*>(SDL_GetPointerProperty(properties, SDL_PROP_RENDERER_SURFACE_POINTER, nullptr));
    if (surface) return surface;
    const char* name = SDL_GetRendererName(gs.renderer);
    SDL_Window* window = SDL_GetRenderWindow(gs.renderer);
    if (!name || SDL_strcmp(name, SDL_SOFTWARE_RENDERER) != 0 || !window) return nullptr;
    return SDL_GetWindowSurface(window);
}

// Copies a surface's pixels at (x, y) into RGBA bytes, or back.
bool surface_to_rgba(const SDL_Surface* surface, int x, int y, int w, int h, std::vector<Uint8>& rgba) {
    const auto* bytes = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                        static_cast<std::ptrdiff_t>(x) * SDL_BYTESPERPIXEL(surface->format);
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    return SDL_ConvertPixels(w, h, surface->format, bytes, surface->pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4);
}

// Draws into the scratch texture, whose pixel (0, 0) stands for the target's pixel at the area's
// corner, the colours to subtract, on black: one primitive's copied, a batch's added together.
template <typename Draw>
bool draw_colours(const SDL_Rect& area, Draw draw, std::vector<Uint8>& colours) {
    if (!gs.subtract_scratch || gs.subtract_scratch_w < area.w || gs.subtract_scratch_h < area.h) {
        const int w = std::max(area.w, gs.subtract_scratch_w);
        const int h = std::max(area.h, gs.subtract_scratch_h);
        if (gs.subtract_scratch) SDL_DestroyTexture(gs.subtract_scratch);
        gs.subtract_scratch = SDL_CreateTexture(gs.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
        gs.subtract_scratch_w = gs.subtract_scratch ? w : 0;
        gs.subtract_scratch_h = gs.subtract_scratch ? h : 0;
        if (!gs.subtract_scratch) return pc_gs_refused("a texture for subtracting by hand");
    }
    const SDL_Rect local{0, 0, area.w, area.h};
    const SDL_FRect fill{0.0f, 0.0f, static_cast<float>(area.w), static_cast<float>(area.h)};
    if (!SDL_SetRenderTarget(gs.renderer, gs.subtract_scratch) || !SDL_SetRenderClipRect(gs.renderer, &local) ||
        !SDL_SetRenderDrawBlendMode(gs.renderer, SDL_BLENDMODE_NONE) ||
        !SDL_SetRenderDrawColor(gs.renderer, 0, 0, 0, 0) || !SDL_RenderFillRect(gs.renderer, &fill)) {
        return pc_gs_refused("drawing into a texture for subtracting by hand");
    }
    if (!draw()) return false;
    SDL_Surface* drawn = SDL_RenderReadPixels(gs.renderer, &local);
    const bool read = drawn && drawn->w == area.w && drawn->h == area.h &&
                      surface_to_rgba(drawn, 0, 0, area.w, area.h, colours);
    SDL_DestroySurface(drawn);
    if (!read) return pc_gs_refused("reading back a texture for subtracting by hand");
    return true;
}

// destination - colour per colour channel, clamped at zero; the destination's alpha stays (the
// colours' alpha is cleared first). Eight bytes at a time: each byte's difference without a
// borrow into its neighbour, and zero where the colour was the larger.
void subtract_colours(std::vector<Uint8>& destination, std::vector<Uint8>& colours) {
    for (std::size_t i = 3; i < colours.size(); i += 4) colours[i] = 0;
    const std::size_t n = std::min(destination.size(), colours.size());
    Uint8* d = destination.data();
    const Uint8* c = colours.data();
    constexpr std::uint64_t high = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, d + i, 8);
        std::memcpy(&b, c + i, 8);
        const std::uint64_t difference = ((a | high) - (b & ~high)) ^ ((a ^ ~b) & high);
        const std::uint64_t borrow = ((~a & b) | ((~a | b) & difference)) & high;
        const std::uint64_t result = difference & ~((borrow >> 7) * 0xFFu);
        std::memcpy(d + i, &result, 8);
    }
    for (; i < n; ++i) d[i] = static_cast<Uint8>(d[i] > c[i] ? d[i] - c[i] : 0);
}

// Subtracts the colours that draw puts into the scratch texture from the current target over
// area (its pixels). draw gets the scratch texture as the target, with no blend mode set.
template <typename Draw>
bool subtract_over(const SDL_Rect& area, Draw draw) {
    SDL_Texture* target = SDL_GetRenderTarget(gs.renderer);
    SDL_Surface* surface = target ? nullptr : window_surface();
    if (!target && !surface) {
        SDL_SetError("it draws the window into no surface this program can reach");
        return pc_gs_refused("the subtractive blend");
    }
    std::vector<Uint8>& colours = subtract_buffers.colours;
    const bool drawn = draw_colours(area, draw, colours);
    if (!SDL_SetRenderTarget(gs.renderer, target)) return pc_gs_refused("the render target");
    if (!drawn) return false;

    std::vector<Uint8>& pixels = subtract_buffers.pixels;
    if (target) {
        SDL_Surface* read = SDL_RenderReadPixels(gs.renderer, &area);
        const bool ok = read && read->w == area.w && read->h == area.h &&
                        surface_to_rgba(read, 0, 0, area.w, area.h, pixels);
        SDL_DestroySurface(read);
        if (!ok) return pc_gs_refused("reading back the render target");
        subtract_colours(pixels, colours);
        const int pitch = area.w * SDL_BYTESPERPIXEL(target->format);
        std::vector<Uint8>& converted = subtract_buffers.converted;
        converted.resize(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(area.h));
        if (!SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4, target->format,
                               converted.data(), pitch) ||
            !SDL_UpdateTexture(target, &area, converted.data(), pitch)) {
            return pc_gs_refused("an update of the render target");
        }
        return true;
    }
    // The window's surface: what SDL has queued for it is drawn first.
    if (!SDL_FlushRenderer(gs.renderer)) return pc_gs_refused("drawing into the window");
    if (area.x + area.w > surface->w || area.y + area.h > surface->h) {
        SDL_SetError("the window's surface is smaller than its output");
        return pc_gs_refused("the subtractive blend");
    }
    if (SDL_MUSTLOCK(surface) && !SDL_LockSurface(surface)) return pc_gs_refused("access to the window's pixels");
    bool ok = surface_to_rgba(surface, area.x, area.y, area.w, area.h, pixels);
    if (ok) {
        subtract_colours(pixels, colours);
        auto* bytes = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(area.y) * surface->pitch +
                      static_cast<std::ptrdiff_t>(area.x) * SDL_BYTESPERPIXEL(surface->format);
        ok = SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4, surface->format,
                               bytes, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return ok || pc_gs_refused("access to the window's pixels");
}

// Subtracts by hand over the target's pixels under a drawn box (drawing coordinates): draw(view,
// area) puts the colours into the scratch texture, its positions moved by to_pixels. Nothing
// happens when pixels are left out or the box covers none.
template <typename Draw>
bool subtract_box(float x0, float y0, float x1, float y1, Draw draw) {
    if (leave_out_pixels) return true;
    PixelView view{};
    if (!pixel_view(view)) return pc_gs_refused("a question about its view");
    SDL_Rect area{};
    if (!pixel_area(view, x0, y0, x1, y1, area)) return true;
    return subtract_over(area, [&] { return draw(view, area); });
}

// Gives the batch's texture the blend mode blend and the batch's scale mode where its record says
// it has others.
bool set_texture_modes(SDL_BlendMode blend) {
    GsTextureModes& known = *batch.modes;
    const bool blend_known = known.known && known.blend == blend;
    const bool scale_known = known.known && known.scale == batch.scale;
    if (blend_known && scale_known) return true;
    known.known = 0;
    if (!blend_known && !SDL_SetTextureBlendMode(batch.texture, blend)) return pc_gs_refused("a texture's blend mode");
    if (!scale_known && !SDL_SetTextureScaleMode(batch.texture, batch.scale)) return pc_gs_refused("a texture's scale mode");
    known = GsTextureModes{blend, batch.scale, 1};
    return true;
}

// The batch's colours, added together, drawn into the scratch texture and subtracted from the
// target.
bool subtract_batch() {
    float x0 = batch.vertices[0].position.x;
    float y0 = batch.vertices[0].position.y;
    float x1 = x0;
    float y1 = y0;
    for (int i = 1; i < batch.vertex_count; ++i) {
        const SDL_FPoint p = batch.vertices[i].position;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return subtract_box(x0, y0, x1, y1, [&](const PixelView& view, const SDL_Rect& area) {
        std::vector<SDL_Vertex>& moved = subtract_buffers.vertices;
        moved.assign(batch.vertices, batch.vertices + batch.vertex_count);
        for (SDL_Vertex& v : moved) {
            v.position = to_pixels(view, v.position, area);
            v.color.a = 1.0f;
        }
        const bool modes = batch.texture ? set_texture_modes(SDL_BLENDMODE_ADD_PREMULTIPLIED)
                                         : SDL_SetRenderDrawBlendMode(gs.renderer, SDL_BLENDMODE_ADD_PREMULTIPLIED) ||
                                               pc_gs_refused("the added blend");
        return modes && (SDL_RenderGeometry(gs.renderer, batch.texture, moved.data(), batch.vertex_count,
                                            batch.index_count ? batch.indices : nullptr, batch.index_count) ||
                         pc_gs_refused("drawing triangles"));
    });
}

bool issue_batch() {
    if (batch.vertex_count == 0) return true;
    bool ok = true;
    if (subtracted_by_hand(batch.blend)) {
        ok = subtract_batch();
    } else {
        if (batch.texture) {
            ok = set_texture_modes(batch.blend);
        } else {
            ok = SDL_SetRenderDrawBlendMode(gs.renderer, batch.blend) || pc_gs_refused("a blend mode");
        }
        ok = ok && (leave_out_pixels ||
                    SDL_RenderGeometry(gs.renderer, batch.texture, batch.vertices, batch.vertex_count,
                                       batch.index_count ? batch.indices : nullptr, batch.index_count) ||
                    pc_gs_refused("drawing triangles"));
    }
    ++pc_gs_geometry_calls;
    batch.vertex_count = 0;
    batch.index_count = 0;
    batch.texture = nullptr;
    batch.modes = nullptr;
    return ok;
}

// Makes room for vertices and indices of one primitive drawn with texture, blend and scale;
// issues the batch first when the state differs or it is full.
bool open_batch(const GsDrawTexture& texture, SDL_BlendMode blend, SDL_ScaleMode scale, int vertices, int indices) {
    if (batch.vertex_count > 0 &&
        (batch.texture != texture.texture || batch.blend != blend || batch.scale != scale ||
         batch.vertex_count + vertices > batch_vertex_capacity || batch.index_count + indices > batch_index_capacity)) {
        if (!issue_batch()) return false;
    }
    if (batch.vertex_count == 0) {
        batch.texture = texture.texture;
        batch.modes = texture.modes;
        batch.texture_w = static_cast<float>(texture.width);
        batch.texture_h = static_cast<float>(texture.height);
        batch.blend = blend;
        batch.scale = scale;
    }
    return true;
}

// Triangles without indices are drawn as a plain list; once a batch holds indexed sprites every
// later triangle adds its own indices too.
void append_triangle(const SDL_Vertex* v) {
    const int base = batch.vertex_count;
    std::copy(v, v + 3, batch.vertices + base);
    batch.vertex_count += 3;
    for (int i = 0; i < 3; ++i) batch.indices[batch.index_count++] = base + i;
}

// Corners in the order top-left, top-right, bottom-left, bottom-right (as drawn; a mirrored
// sprite's texture coordinates run backwards). The two triangles share the diagonal from the first
// corner to the last: SDL's software renderer recognises such a pair of one colour as a rectangle
// and copies it (mirrored where the coordinates run backwards) instead of rasterising two
// triangles, about seven times as fast for the game's sprites and cells.
void append_quad(const SDL_Vertex* corners) {
    const int base = batch.vertex_count;
    std::copy(corners, corners + 4, batch.vertices + base);
    batch.vertex_count += 4;
    for (int i : {0, 1, 3, 0, 3, 2}) batch.indices[batch.index_count++] = base + i;
}

void fail() { gs.error = true; }

void fail_refused(const char* what) {
    pc_gs_refused(what);
    fail();
}

// A fault that no SDL call reported: named for the frame loop's "Game stopped." line.
void fault(const char* what) {
    SDL_SetError("Graphics: %s", what);
    fail();
}

// The blend mode of the current primitive; false for an ALPHA_1 value the game never uses.
bool blend_mode(bool store_texture_with_alpha, SDL_BlendMode& mode) {
    if (!gs_prim_abe(gs.prim)) {
        mode = store_texture_with_alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        return true;
    }
    switch (gs.alpha_1) {
    case gs_alpha_blend: mode = SDL_BLENDMODE_BLEND; return true;
    case gs_alpha_add: mode = SDL_BLENDMODE_ADD; return true;
    case gs_alpha_subtract:
        mode = subtractive_blend();
        if (!gs.subtract_checked) {
            // Asked once per binding; a refusal is not an error.
            gs.subtract_checked = true;
            gs.subtract_by_hand = !SDL_SetRenderDrawBlendMode(gs.renderer, mode);
            if (gs.subtract_by_hand) SDL_ClearError();
        }
        return true;
    default: return SDL_SetError("Graphics: unsupported ALPHA_1 value 0x%llx", static_cast<unsigned long long>(gs.alpha_1));
    }
}

bool draw_line() {
    if (gs_prim_tme(gs.prim)) return SDL_SetError("Graphics: a textured line");
    SDL_BlendMode mode{};
    if (!blend_mode(false, mode)) return false;
    if (!issue_batch()) return false;
    const SDL_Vertex& a = gs.vertex_queue[0];
    const SDL_Vertex& b = gs.vertex_queue[1];
    const SDL_FPoint from{std::floor(a.position.x), std::floor(a.position.y)};
    const SDL_FPoint to{std::floor(b.position.x), std::floor(b.position.y)};
    if (subtracted_by_hand(mode)) {
        return subtract_box(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1.0f,
                            std::max(from.y, to.y) + 1.0f, [&](const PixelView& view, const SDL_Rect& area) {
            const SDL_FPoint p = to_pixels(view, from, area);
            const SDL_FPoint q = to_pixels(view, to, area);
            return (SDL_SetRenderDrawBlendMode(gs.renderer, SDL_BLENDMODE_NONE) &&
                    SDL_SetRenderDrawColorFloat(gs.renderer, b.color.r, b.color.g, b.color.b, 1.0f) &&
                    SDL_RenderLine(gs.renderer, std::floor(p.x), std::floor(p.y), std::floor(q.x), std::floor(q.y))) ||
                   pc_gs_refused("drawing a line");
        });
    }
    return (SDL_SetRenderDrawBlendMode(gs.renderer, mode) || pc_gs_refused("a blend mode")) &&
           (SDL_SetRenderDrawColorFloat(gs.renderer, b.color.r, b.color.g, b.color.b, b.color.a) ||
            pc_gs_refused("a drawing colour")) &&
           (leave_out_pixels || SDL_RenderLine(gs.renderer, from.x, from.y, to.x, to.y) || pc_gs_refused("drawing a line"));
}

bool draw_flat_sprite() {
    SDL_BlendMode mode{};
    if (!blend_mode(false, mode)) return false;
    if (!issue_batch()) return false;
    const SDL_FPoint a = gs.vertex_queue[0].position;
    const SDL_FPoint b = gs.vertex_queue[1].position;
    const SDL_FRect rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    const auto alpha = static_cast<Uint8>(gs.a >= 128 ? 255 : (gs.a * 255 + 64) >> 7);
    if (subtracted_by_hand(mode)) {
        return subtract_box(rect.x, rect.y, rect.x + rect.w, rect.y + rect.h,
                            [&](const PixelView& view, const SDL_Rect& area) {
            const SDL_FPoint corner = to_pixels(view, SDL_FPoint{rect.x, rect.y}, area);
            const SDL_FRect moved{corner.x, corner.y, rect.w * view.sx, rect.h * view.sy};
            return (SDL_SetRenderDrawBlendMode(gs.renderer, SDL_BLENDMODE_NONE) &&
                    SDL_SetRenderDrawColor(gs.renderer, gs.r, gs.g, gs.b, 255) &&
                    SDL_RenderFillRect(gs.renderer, &moved)) ||
                   pc_gs_refused("filling a rectangle");
        });
    }
    return (SDL_SetRenderDrawBlendMode(gs.renderer, mode) || pc_gs_refused("a blend mode")) &&
           (SDL_SetRenderDrawColor(gs.renderer, gs.r, gs.g, gs.b, alpha) || pc_gs_refused("a drawing colour")) &&
           (leave_out_pixels || SDL_RenderFillRect(gs.renderer, &rect) || pc_gs_refused("filling a rectangle"));
}

bool draw_flat_triangle() {
    SDL_BlendMode mode{};
    if (!blend_mode(false, mode)) return false;
    if (!open_batch(GsDrawTexture{}, mode, SDL_SCALEMODE_NEAREST, 3, 3)) return false;
    append_triangle(gs.vertex_queue);
    return true;
}

// The texture a textured primitive samples, with its blend and scale modes.
bool texture_for(int vertices, GsDrawTexture& texture, SDL_BlendMode& blend, SDL_ScaleMode& scale) {
    const bool linear = gs_tex1_mmag(gs.tex1_1);
    const bool from_target = gs.target_texture && gs_tex0_tbp0(gs.tex0_1) == gs.target_block;
    if (from_target) {
        float w = 0.0f;
        float h = 0.0f;
        if (!SDL_GetTextureSize(gs.target_texture, &w, &h)) return pc_gs_refused("a question about the render target");
        texture = GsDrawTexture{gs.target_texture, static_cast<int>(w), static_cast<int>(h), &gs.target_modes};
#if SDL_VERSION_ATLEAST(3, 4, 0)
        scale = linear ? SDL_SCALEMODE_PIXELART : SDL_SCALEMODE_NEAREST;
#else
        scale = SDL_SCALEMODE_NEAREST;
#endif
    } else {
        texture = pc_gs_texture_for_drawing(gs.renderer, gs.tex0_1, gs.texa, gs.vertex_queue, gs.game ? vertices : 0,
                                            linear);
        if (!texture.texture) return false;
        scale = linear ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST;
    }
    if (!blend_mode(!from_target && gs_tex0_tcc(gs.tex0_1), blend)) return false;
    if (!gs_prim_fst(gs.prim)) return SDL_SetError("Graphics: a textured primitive without UV coordinates");
    return true;
}

bool draw_textured(int vertices) {
    GsDrawTexture texture{};
    SDL_BlendMode blend{};
    SDL_ScaleMode scale{};
    if (!texture_for(vertices, texture, blend, scale)) return false;
    if (!open_batch(texture, blend, scale, 4, 6)) return false;
    const float tw = batch.texture_w;
    const float th = batch.texture_h;

    if (vertices == 2) {
        const SDL_Vertex& a = gs.vertex_queue[0];
        const SDL_Vertex& b = gs.vertex_queue[1];
        SDL_Vertex corners[4] = {
            {{a.position.x, a.position.y}, b.color, {a.tex_coord.x, a.tex_coord.y}},
            {{b.position.x, a.position.y}, b.color, {b.tex_coord.x, a.tex_coord.y}},
            {{a.position.x, b.position.y}, b.color, {a.tex_coord.x, b.tex_coord.y}},
            {{b.position.x, b.position.y}, b.color, {b.tex_coord.x, b.tex_coord.y}},
        };
        if (gs_prim_iip(gs.prim)) corners[0].color = a.color;
        for (SDL_Vertex& c : corners) {
            c.tex_coord.x /= tw;
            c.tex_coord.y /= th;
        }
        append_quad(corners);
    } else {
        SDL_Vertex tri[3] = {gs.vertex_queue[0], gs.vertex_queue[1], gs.vertex_queue[2]};
        for (SDL_Vertex& c : tri) {
            if (!gs_prim_iip(gs.prim)) c.color = gs.vertex_queue[2].color;
            c.tex_coord.x /= tw;
            c.tex_coord.y /= th;
        }
        append_triangle(tri);
    }
    return true;
}

bool draw_triangle() { return gs_prim_tme(gs.prim) ? draw_textured(3) : draw_flat_triangle(); }

void vertex_kick(std::uint32_t x_bits, std::uint32_t y_bits) {
    if (skip_window_draws && !gs.on_target) return;
    const float f = static_cast<float>(gs.current_factor);
    SDL_Vertex& v = gs.vertex_queue[gs.vertex_count];
    v.position.x = static_cast<float>(static_cast<std::int32_t>(x_bits) - gs.offset_x) / 16.0f;
    v.position.y = static_cast<float>(static_cast<std::int32_t>(y_bits) - gs.offset_y) / 16.0f * f;
    if (gs.game) {
        v.position.x += 0.5f;
        v.position.y += 0.5f * f;
    }
    const float d = gs_prim_tme(gs.prim) ? 128.0f : 255.0f;
    v.color.r = std::min(static_cast<float>(gs.r) / d, 1.0f);
    v.color.g = std::min(static_cast<float>(gs.g) / d, 1.0f);
    v.color.b = std::min(static_cast<float>(gs.b) / d, 1.0f);
    v.color.a = gs.a >= 128 ? 1.0f : static_cast<float>(gs.a) / 128.0f;
    v.tex_coord = SDL_FPoint{gs.u, gs.v};
    ++gs.vertex_count;

    switch (gs_prim_type(gs.prim)) {
    case gs_prim_line:
        if (gs.vertex_count == 2) {
            if (!draw_line()) fail();
            gs.vertex_count = 0;
        }
        break;
    case gs_prim_tristrip:
    case gs_prim_trifan:
        if (gs.vertex_count == 3) {
            if (!draw_triangle()) fail();
            if (gs_prim_type(gs.prim) == gs_prim_tristrip) gs.vertex_queue[0] = gs.vertex_queue[1];
            gs.vertex_queue[1] = gs.vertex_queue[2];
            gs.vertex_count = 2;
        }
        break;
    case gs_prim_sprite:
        if (gs.vertex_count == 2) {
            if (!(gs_prim_tme(gs.prim) ? draw_textured(2) : draw_flat_sprite())) fail();
            gs.vertex_count = 0;
        }
        break;
    default:  // POINT, LINESTRIP, TRIANGLE and 7: the game never draws them
        fault("an unsupported primitive type");
        gs.vertex_count = 0;
        break;
    }
}

void select_frame(std::uint64_t value) {
    const std::uint32_t block = gs_frame_fbp(value) * 32;
    if (block == gs.target_block && gs.target_texture) {
        if (!gs.on_target) {
            if (!issue_batch()) fail();
            if (!SDL_SetRenderTarget(gs.renderer, gs.target_texture)) fail_refused("the render target");
            gs.on_target = true;
        }
        gs.current_adjust_x = 0;
        gs.current_adjust_y = 0;
        gs.current_factor = 1;
        return;
    }
    if (gs.on_target) {
        if (!issue_batch()) fail();
        if (!SDL_SetRenderTarget(gs.renderer, nullptr)) fail_refused("the window as the render target");
        gs.on_target = false;
    }
    gs.current_adjust_x = gs.window_adjust_x;
    gs.current_adjust_y = gs.window_adjust_y;
    gs.current_factor = gs.window_factor;
}

void set_scissor(std::uint64_t value) {
    const auto scax0 = static_cast<int>(gs_scissor_x0(value));
    const auto scax1 = static_cast<int>(gs_scissor_x1(value));
    const auto scay0 = static_cast<int>(gs_scissor_y0(value));
    const auto scay1 = static_cast<int>(gs_scissor_y1(value));
    const int f = gs.current_factor;
    // x: nearest whole pixel, halves away from zero; y: truncated toward zero.
    const auto adjust_x = static_cast<int>(std::lround(static_cast<double>(gs.current_adjust_x) / 16.0));
    const int adjust_y = gs.current_adjust_y / 16;
    const SDL_Rect clip{scax0 + adjust_x, f * (scay0 + adjust_y), scax1 < scax0 ? 0 : scax1 - scax0 + 1,
                        f * (scay1 < scay0 ? 0 : scay1 - scay0 + 1)};
    if (!issue_batch()) fail();
    if (!SDL_SetRenderClipRect(gs.renderer, &clip)) fail_refused("a clip rectangle");
}

}  // namespace

bool pc_gs_refused(const char* what) {
    const std::string reason = SDL_GetError();
    const char* name = gs.renderer ? SDL_GetRendererName(gs.renderer) : nullptr;
    SDL_SetError("Graphics: the \"%s\" renderer refused %s: %s", name ? name : "unknown", what,
                 reason.empty() ? "no reason given" : reason.c_str());
    return false;
}

void pc_gs_flush_draws() {
    if (batch.vertex_count > 0 && !issue_batch()) fail();
}

void pc_gs_discard_draws() {
    batch.vertex_count = 0;
    batch.index_count = 0;
    batch.texture = nullptr;
    batch.modes = nullptr;
}

void write_register(void* /*state*/, std::uint8_t address, std::uint64_t value) {
    if (gs.error) return;
    switch (address) {
    case gs_prim:
        gs.prim = value;
        gs.vertex_count = 0;
        break;
    case gs_rgbaq:
        gs.r = gs_rgbaq_r(value);
        gs.g = gs_rgbaq_g(value);
        gs.b = gs_rgbaq_b(value);
        gs.a = gs_rgbaq_a(value);
        break;
    case gs_uv:
        gs.u = static_cast<float>(gs_uv_u(value)) / 16.0f;
        gs.v = static_cast<float>(gs_uv_v(value)) / 16.0f;
        break;
    case gs_xyzf2:
    case gs_xyz2:
        vertex_kick(gs_xyz_x(value), gs_xyz_y(value));
        break;
    case gs_tex0_1: gs.tex0_1 = value; break;
    case gs_tex1_1: gs.tex1_1 = value; break;
    case gs_xyoffset_1:
        if (gs.game) {
            gs.offset_x = static_cast<std::int32_t>(gs_xyoffset_ofx(value)) - gs.current_adjust_x;
            gs.offset_y = static_cast<std::int32_t>(gs_xyoffset_ofy(value)) - gs.current_adjust_y;
        }
        break;
    case gs_texa: gs.texa = value; break;
    case gs_scissor_1:
        if (gs.game) set_scissor(value);
        break;
    case gs_alpha_1: gs.alpha_1 = value; break;
    case gs_frame_1:
        if (gs.game) select_frame(value);
        break;
    default: break;  // ST, TEX0_2, CLAMP, FOG, TEST, ZBUF and the rest do not matter here
    }
}

void write_packed(void* /*state*/, std::uint8_t descriptor, std::uint64_t low, std::uint64_t high) {
    if (gs.error) return;
    switch (descriptor) {
    case gif_desc_rgbaq:
        gs.r = gif_packed_r(low);
        gs.g = gif_packed_g(low);
        gs.b = gif_packed_b(high);
        gs.a = gif_packed_a(high);
        break;
    case gif_desc_uv:
        gs.u = static_cast<float>(gif_packed_u(low)) / 16.0f;
        gs.v = static_cast<float>(gif_packed_v(low)) / 16.0f;
        break;
    case gif_desc_xyzf2:
    case gif_desc_xyz2:
        if (!gif_packed_adc(high)) vertex_kick(gif_packed_x(low), gif_packed_y(low));
        break;
    default:
        SDL_SetError("Graphics: unsupported PACKED register descriptor 0x%x", descriptor);
        fail();
        break;
    }
}

void write_image(void* /*state*/, const std::uint8_t* /*data*/, std::size_t /*bytes*/) {
    // Images reach graphics memory only through sceGsExecLoadImage.
    fault("IMAGE data in a GIF packet");
}
