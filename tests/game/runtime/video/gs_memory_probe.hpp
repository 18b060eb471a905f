#pragma once
// Graphics memory as the game's uploads left it: the platform's drawing bound for the game to a
// software canvas so that image transfers are stored, and the image store read back through its
// snapshot form (one record per block address that holds an image).

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/gs/gs.hpp"
#include "platform/gs/gs_texture.hpp"
#include "tests/support/video_fixture.hpp"

struct GsImage {
    std::uint32_t psm = 0;
    std::uint32_t width = 0, height = 0;
    std::uint32_t last_x = 0, last_y = 0, last_w = 0, last_h = 0;  // the latest transfer
    std::vector<std::uint8_t> pixels;  // rows of width pixels; PSMT4 one index per byte

    std::uint8_t index_at(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
    std::uint16_t color_at(std::uint32_t x, std::uint32_t y) const {
        const std::size_t at = 2 * (std::size_t{y} * width + x);
        return static_cast<std::uint16_t>(pixels[at] | (pixels[at + 1] << 8));
    }
};

class GsMemoryProbe {
public:
    bool ready() const { return canvas_.ready() && pc_gs_ok(); }

    // Every stored image by block address.
    std::map<std::uint32_t, GsImage> images() const {
        std::map<std::uint32_t, GsImage> out;
        SDL_IOStream* stream = SDL_IOFromDynamicMem();
        if (!stream) return out;
        if (!pc_gs_textures_save(stream)) {
            ADD_FAILURE() << "image store not saved";
            SDL_CloseIO(stream);
            return out;
        }
        const Sint64 size = SDL_TellIO(stream);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        SDL_SeekIO(stream, 0, SDL_IO_SEEK_SET);
        SDL_ReadIO(stream, bytes.data(), bytes.size());
        SDL_CloseIO(stream);
        std::size_t at = 0;
        auto u16 = [&](std::size_t p) { return static_cast<std::uint32_t>(bytes[p] | (bytes[p + 1] << 8)); };
        while (at + 2 <= bytes.size()) {
            const std::uint32_t slot = u16(at);
            if (slot == 0x4000) break;
            GsImage image;
            image.psm = u16(at + 2);
            image.width = u16(at + 4);
            image.height = u16(at + 6);
            image.last_x = u16(at + 8);
            image.last_y = u16(at + 10);
            image.last_w = u16(at + 12);
            image.last_h = u16(at + 14);
            const std::size_t bpp = image.psm == gs_psm_ct16 ? 2 : image.psm == gs_psm_ct32 ? 4
                                                                : image.psm == gs_psm_ct24 ? 3 : 1;
            const std::size_t n = std::size_t{image.width} * image.height * bpp;
            at += 20;
            if (at + n > bytes.size()) {
                ADD_FAILURE() << "image store record cut short";
                break;
            }
            image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
            out[slot] = std::move(image);
        }
        return out;
    }

    // Forgets every stored image (a fresh graphics memory).
    void clear() { pc_gs_bind_game(canvas_.renderer()); }

private:
    SoftwareCanvas canvas_{64, 64, CanvasBinding::game};
};
