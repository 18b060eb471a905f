// The arcade sprite renderer at a full list: 498 sprites and the 9 filler entries of a full frame
// list, drawn on SDL's software renderer. 200 of them come from the bullet page; the others are
// 32 x 32 packed pictures in runs of eight entries of one code, so the picture area is reloaded
// (decoded and uploaded) at every run and at every filler, as a busy stage's list makes it. The
// figure that matters is one list's drawing as a share of one field (16.683 ms); the quads alone
// (without the pictures' reloads) are printed beside it.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "game/play/arcade_sprites.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/gs/gs.hpp"
#include "tests/support/game_video.hpp"

namespace {

constexpr double field_seconds = 0.016683;
constexpr int sprites = 498;
constexpr int fillers = 9;
constexpr int picture_side = 32;

ArcadeSpriteEntry entry(int i, std::uint32_t code, int side) {
    return ArcadeSpriteEntry{static_cast<std::uint16_t>(0x8000 | (i * 37 % 440)),
                             static_cast<std::uint16_t>(0x8000 | (i * 23 % 216)),
                             static_cast<std::uint16_t>((i % 8) << 8), static_cast<std::uint16_t>(code),
                             static_cast<std::uint16_t>((side / 16) << 9 | side)};
}

// Records and pixels: image 0 (the fillers'), 63 packed 32 x 32 pictures, the bullet codes.
void install_sprites() {
    std::vector<std::uint8_t> pixels(64, 1);
    std::memset(g_sprite_image_area, 0, sizeof g_sprite_image_area);
    g_sprite_image_area[0] = SpriteImage{0, 8, 8};
    for (std::uint32_t code = 1; code < 64; ++code) {
        g_sprite_image_area[code] = SpriteImage{static_cast<std::uint32_t>(pixels.size()), picture_side, picture_side};
        for (int row = 0; row < picture_side; ++row) {
            const std::uint32_t words[] = {0x80000000u | (code * 0x01010101u & 0x1F1F1F1Fu), 0x40000006u,
                                           static_cast<std::uint32_t>(row % 31) * 0x01010101u};
            for (std::uint32_t w : words) {
                for (int b = 0; b < 4; ++b) pixels.push_back(static_cast<std::uint8_t>(w >> (8 * b)));
            }
        }
    }
    for (std::uint32_t code = 320; code <= 322; ++code) g_sprite_image_area[code] = SpriteImage{0, 8, 8};
    std::memcpy(g_sprite_pixel_area, pixels.data(), pixels.size());
    g_sprite_images = g_sprite_image_area;
    g_sprite_image_count = SPRITE_IMAGE_RECORDS;
    g_sprite_pixels = g_sprite_pixel_area;
    g_sprite_pixels_bytes = pixels.size();
    g_stage_sprite_buf = g_stage_sprite_area;
    sprite_images_check();
}

// The full list: a filler before the 52nd, 102nd, ... sprite, as the list build places them.
void fill_list(bool reloads) {
    std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
    std::size_t n = 0;
    for (int i = 0; i < sprites; ++i) {
        if (i >= 51 && (i - 51) % 50 == 0) g_arcade_sprites[n++] = SPRITE_FILLER;
        if (i % 5 < 2) {
            g_arcade_sprites[n++] = entry(i, 320 + static_cast<std::uint32_t>(i % 3), 8);
        } else {
            g_arcade_sprites[n++] = entry(i, reloads ? 1 + static_cast<std::uint32_t>(i / 8 % 63) : 5, picture_side);
        }
    }
}

void draw_list(benchmark::State& state, bool reloads) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("sprite bench", 768, 576, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    pc_gs_bind_game(renderer);
    game_video_start(0);
    upload_video_textures();
    install_sprites();
    fill_list(reloads);
    arcade_sprite_draw();
    const std::uint32_t quads = g_quad_count;
    SDL_FlushRenderer(renderer);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        arcade_sprite_draw();
        SDL_FlushRenderer(renderer);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!pc_gs_ok()) state.SkipWithError(SDL_GetError());
    if (quads != sprites + fillers) state.SkipWithError("not every entry was drawn");
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["field_percent"] = elapsed.count() / static_cast<double>(state.iterations()) / field_seconds * 100.0;

    pc_gs_bind_gallery(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_SpriteListDrawFull(benchmark::State& state) { draw_list(state, true); }
void BM_SpriteListDrawOnePicture(benchmark::State& state) { draw_list(state, false); }
BENCHMARK(BM_SpriteListDrawFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpriteListDrawOnePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
