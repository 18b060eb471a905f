#pragma once
// Shared pieces of the graphics tests: a software renderer drawing into a surface whose pixels
// the tests read back, image transfers, and TEX0 values.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/gs/gs.hpp"
#include "platform/gs/gs_texture.hpp"
#include "platform/gs/gs_vocabulary.hpp"

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

inline Rgba rgba_of(std::uint32_t packed) {
    return Rgba{static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24)};
}

// SDL's software renderer drawing into a surface.
class SoftwareCanvas {
public:
    explicit SoftwareCanvas(int width = 256, int height = 256) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        surface_ = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_ABGR8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~SoftwareCanvas() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroySurface(surface_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    // The pixels of a rectangle of the current render target, row after row.
    std::vector<Rgba> read(int x, int y, int w, int h) const {
        std::vector<Rgba> out;
        const SDL_Rect rect{x, y, w, h};
        SDL_Surface* read = SDL_RenderReadPixels(renderer_, &rect);
        if (!read) {
            ADD_FAILURE() << SDL_GetError();
            return out;
        }
        SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_ABGR8888);
        SDL_DestroySurface(read);
        if (!rgba) return out;
        for (int r = 0; r < h; ++r) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + r * rgba->pitch;
            for (int c = 0; c < w; ++c) out.push_back(Rgba{row[4 * c], row[4 * c + 1], row[4 * c + 2], row[4 * c + 3]});
        }
        SDL_DestroySurface(rgba);
        return out;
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
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

struct Transfer {
    int dbp = 0;
    int dbw = 16;  // 1024 pixels
    int psm = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

inline GsLoadImage load_image(const Transfer& t) {
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, static_cast<short>(t.dbp), static_cast<short>(t.dbw), static_cast<short>(t.psm),
                         static_cast<short>(t.x), static_cast<short>(t.y), static_cast<short>(t.w),
                         static_cast<short>(t.h));
    return d;
}

inline bool upload(const Transfer& t, const void* pixels) {
    const GsLoadImage d = load_image(t);
    return pc_gs_texture_upload(&d, pixels);
}

// TEX0 with the tests' defaults: a 16 x 16 texture whose alpha is used.
struct Tex0Fields {
    std::uint64_t tbp0 = 0;
    std::uint64_t psm = 0;
    std::uint64_t tw = 4, th = 4;  // log2 of the size
    bool tcc = true;
    std::uint64_t cbp = 0;
    std::uint64_t cpsm = 0;
    std::uint64_t csm = 0;
    std::uint64_t csa = 0;
    std::uint64_t cld = 0;
};

inline std::uint64_t tex0(const Tex0Fields& f) {
    const auto i = [](std::uint64_t v) { return static_cast<int>(v); };
    return gs_tex0_value({.tbp0 = i(f.tbp0), .psm = i(f.psm), .tw = i(f.tw), .th = i(f.th), .tcc = f.tcc ? 1 : 0,
                          .cbp = i(f.cbp), .cpsm = i(f.cpsm), .csm = i(f.csm), .csa = i(f.csa), .cld = i(f.cld)});
}

inline std::uint64_t texa(std::uint8_t ta0, bool aem, std::uint8_t ta1) { return gs_texa_value(ta0, aem, ta1); }

// The console's alpha range 0 to 0x80 mapped to 0 to 255.
inline std::uint8_t expanded_alpha(unsigned a) { return static_cast<std::uint8_t>(((a < 128 ? a : 128) * 255 + 64) >> 7); }
