#pragma once
// The video seam of the tests: SDL's software renderer drawing into a surface whose pixels the
// tests read back, with the graphics synthesiser bound to it in its game or gallery form on
// request, and the read-back of any renderer's current target as RGBA rows (the probe programs
// read their window's renderer the same way).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/gs/gs.hpp"

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
// Rows of Rgba are copied from and handed to SDL surfaces and the PNG writer as bytes.
static_assert(sizeof(Rgba) == 4 && std::is_trivially_copyable_v<Rgba>);

inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

inline Rgba rgba_of(std::uint32_t packed) {
    return Rgba{static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // row after row
};

// A rectangle of the renderer's current target (the whole of it when rect is null). No pixels,
// with SDL's error set, when it cannot be read.
inline RgbaImage read_rgba(SDL_Renderer* renderer, const SDL_Rect* rect = nullptr) {
    RgbaImage image;
    SDL_Surface* read = SDL_RenderReadPixels(renderer, rect);
    if (!read) return image;
    SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_ABGR8888);
    SDL_DestroySurface(read);
    if (!rgba) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    const auto row_pixels = static_cast<std::size_t>(rgba->w);
    image.pixels.resize(row_pixels * static_cast<std::size_t>(rgba->h));
    for (int r = 0; r < rgba->h; ++r) {
        std::memcpy(image.pixels.data() + row_pixels * static_cast<std::size_t>(r),
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(r) * rgba->pitch,
                    row_pixels * sizeof(Rgba));
    }
    SDL_DestroySurface(rgba);
    return image;
}

// What the canvas binds the graphics synthesiser to it as, from its construction to its end.
enum class CanvasBinding { none, game, gallery };

// SDL's software renderer drawing into a surface.
class SoftwareCanvas {
public:
    explicit SoftwareCanvas(int width = 256, int height = 256, CanvasBinding binding = CanvasBinding::none)
        : binding_(binding) {
        video_ = SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface_ = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ABGR8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) return;
        if (binding_ == CanvasBinding::game) {
            pc_gs_bind_game(renderer_);
            bound_ = pc_gs_ok();
        } else if (binding_ == CanvasBinding::gallery) {
            bound_ = !pc_gs_bind_gallery(renderer_);
        }
    }
    ~SoftwareCanvas() {
        if (binding_ != CanvasBinding::none && renderer_) pc_gs_bind_gallery(nullptr);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroySurface(surface_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // SDL's video started, the renderer made and, when asked for, the binding taken without error.
    bool ready() const { return video_ && renderer_ && (binding_ == CanvasBinding::none || bound_); }

    // The pixels of a rectangle of the current render target, row after row.
    std::vector<Rgba> read(int x, int y, int w, int h) const {
        const SDL_Rect rect{x, y, w, h};
        RgbaImage image = read_rgba(renderer_, &rect);
        if (image.pixels.empty()) ADD_FAILURE() << SDL_GetError();
        return std::move(image.pixels);
    }
    Rgba pixel(int x, int y) const {
        const std::vector<Rgba> p = read(x, y, 1, 1);
        return p.empty() ? Rgba{} : p[0];
    }

    // A texture's texels, copied unblended into the top left of the surface and read back.
    std::vector<Rgba> texels(SDL_Texture* texture, int w, int h) const {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 1, 2, 3, 4);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);
        const SDL_FRect rect{0, 0, static_cast<float>(w), static_cast<float>(h)};
        EXPECT_TRUE(SDL_RenderTexture(renderer_, texture, &rect, &rect)) << SDL_GetError();
        return read(0, 0, w, h);
    }

private:
    CanvasBinding binding_;
    bool video_ = false;
    bool bound_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
