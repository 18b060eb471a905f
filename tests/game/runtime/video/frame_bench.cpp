// Cost of a full game frame from the runtime's queues to presented pixels on SDL's software
// renderer, in screen mode 3 (the picture drawn into the render target, then turned onto the
// display): the whole background layer in view (135 tiles through the tile cache), 498 sprites
// of the quad queue, a full text layer (2048 cells) and a line of tile-font glyphs, then the
// display clear and the turned presentation. In the same run the same final geometry is drawn
// with one SDL_RenderGeometry call per texture and one for the presentation: SDL's own
// rasterizer, the floor. Both are printed as a share of a field (16.683 ms) with their ratio;
// the target is a ratio of at most 1.4.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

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

namespace {

constexpr double field_seconds = 0.016683;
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
        QuadQueueEntry* e = quad_queue_next();
        const int x = (i * 97) % (448 - 16), y = (i * 61) % (224 - 16);
        const int u = i % 32 * 16, v = i / 32 % 32 * 16;
        quad_set_rect(*e, x, y, x + 16, y + 16, u, v, u + 16, v + 16);
        e->z = 50;
        e->tex = GS_BULLET_PICTURE_BLOCK;
        e->clut = GS_SPRITE_CLUT_BLOCK;
        e->mode = QUAD_MODE_PICTURE8;
        e->alpha = QUAD_OPAQUE;
        e->brightness = QUAD_OWN_COLOUR;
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

// The floor: the quads of one draw, as the graphics synthesiser places them in the target
// (game x + 1, y + 17), in one vertex list for one texture.
struct Floor {
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

Floor floor_of(SDL_Renderer* renderer, std::size_t count) {
    Floor f;
    const QuadQueueEntry& first = g_quad_queue[0];
    const bool tiles = first.mode == QUAD_MODE_TILES4;
    const std::uint64_t tex0 = gs_tex0_value({.tbp0 = static_cast<int>(first.tex), .tbw = tiles ? 16 : 8,
                                              .psm = static_cast<int>(tiles ? gs_psm_t4 : gs_psm_t8),
                                              .tw = tiles ? 10 : 9,
                                              .th = tiles ? 10 : 9, .tcc = 1, .cbp = static_cast<int>(first.clut),
                                              .cpsm = gs_psm_ct16, .cld = 1});
    f.texture = pc_gs_texture_get(renderer, tex0, gs_texa_value(0, false, 0x80), nullptr, 0, false);
    float tw = 1, th = 1;
    if (f.texture) SDL_GetTextureSize(f.texture, &tw, &th);
    const SDL_FColor white{1, 1, 1, 1};
    for (std::size_t i = 0; i < count; ++i) {
        const QuadQueueEntry& q = g_quad_queue[i];
        const int base = static_cast<int>(f.vertices.size());
        const float x0 = q.x[0] + 1.0f, y0 = q.y[0] + 17.0f, x1 = q.x[1] + 1.0f, y1 = q.y[1] + 17.0f;
        const float u0 = q.u[0] / tw, v0 = q.v[0] / th, u1 = q.u[1] / tw, v1 = q.v[1] / th;
        f.vertices.insert(f.vertices.end(), {{{x0, y0}, white, {u0, v0}}, {{x1, y0}, white, {u1, v0}},
                                             {{x0, y1}, white, {u0, v1}}, {{x1, y1}, white, {u1, v1}}});
        for (int k : {0, 2, 1, 1, 2, 3}) f.indices.push_back(base + k);
    }
    return f;
}

void BM_FullFrameVersusBatchedFloor(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("frame bench", 768, 576, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    pc_gs_bind_game(renderer);
    pc_gs_game_reset();
    g_dma_gif = sceDmaGetChan(2);
    g_screen_mode = 3;
    g_screen_wide = 0;
    display_reset();
    render_target_init(&g_render_target, g_gif_buf, GS_RENDER_TARGET_BLOCK, 512, 256);
    prepare_scene();
    game_frame();  // fills the tile cache and converts the textures once
    if (!pc_gs_ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }

    // The same final geometry, draw by draw: the queue keeps each draw's rectangles.
    std::vector<Floor> floors;
    bg_layer_draw();
    floors.push_back(floor_of(renderer, BG_VISIBLE_COLUMNS * BG_VISIBLE_ROWS));
    queue_sprites();
    floors.push_back(floor_of(renderer, sprite_count));
    text_layer_draw();
    floors.push_back(floor_of(renderer, TEXT_LAYER_CELLS));
    glyph_line();
    floors.push_back(floor_of(renderer, 2 * (sizeof glyph_text - 1)));
    std::size_t quads = 0;
    for (const Floor& f : floors) quads += f.indices.size() / 6;
    // The turned presentation of the target onto the display.
    SDL_Texture* target = gs.target_texture;
    const SDL_FColor white{1, 1, 1, 1};
    const float sx = 2.0f, sy = 576.0f / 448.0f;
    const SDL_Vertex present[4] = {
        {{81 * sx, 0.5f * sy}, white, {448 / 512.0f, 17 / 256.0f}},
        {{305 * sx, 0.5f * sy}, white, {448 / 512.0f, 241 / 256.0f}},
        {{305 * sx, 448.5f * sy}, white, {0, 241 / 256.0f}},
        {{81 * sx, 448.5f * sy}, white, {0, 17 / 256.0f}},
    };
    const int present_indices[6] = {0, 1, 2, 0, 2, 3};
    if (!pc_gs_ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }

    std::chrono::duration<double> game_time{0};
    std::chrono::duration<double> floor_time{0};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game_frame();
        SDL_FlushRenderer(renderer);
        auto t1 = std::chrono::steady_clock::now();
        SDL_SetRenderTarget(renderer, target);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Floor& f : floors) {
            SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(f.texture, SDL_SCALEMODE_NEAREST);
            SDL_RenderGeometry(renderer, f.texture, f.vertices.data(), static_cast<int>(f.vertices.size()),
                               f.indices.data(), static_cast<int>(f.indices.size()));
        }
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderClear(renderer);
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer, target, present, 4, present_indices, 6);
        SDL_FlushRenderer(renderer);
        auto t2 = std::chrono::steady_clock::now();
        game_time += t1 - t0;
        floor_time += t2 - t1;
    }
    if (!pc_gs_ok()) state.SkipWithError(SDL_GetError());
    const double n = static_cast<double>(state.iterations());
    const double game_frame_s = game_time.count() / n;
    const double floor_frame_s = floor_time.count() / n;
    state.counters["frame_field_percent"] = game_frame_s / field_seconds * 100.0;
    state.counters["floor_field_percent"] = floor_frame_s / field_seconds * 100.0;
    state.counters["ratio"] = game_frame_s / floor_frame_s;
    state.counters["quads"] = static_cast<double>(quads);

    pc_gs_bind_gallery(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_FullFrameVersusBatchedFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
