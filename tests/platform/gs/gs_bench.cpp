// Cost of drawing a heavy frame through the graphics synthesiser on SDL's software renderer into
// a 640 x 448 target: a full 4096-cell background layer, 498 sprites and a full 2048-cell text
// layer, all textured quads from indexed textures, sent as the quad queue sends them (15
// quadwords a rectangle, six rectangles a DMA send). In the same run the same final geometry is
// drawn with one SDL_RenderGeometry call per texture, which is the floor: SDL's own rasterizer.
// Both are printed as a share of a field (16.683 ms), with their ratio; the target is a ratio of
// at most 1.25.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_state.hpp"
#include "platform/gs/gs_vocabulary.hpp"
#include "tests/support/render_floor.hpp"
#include "tests/support/video_fixture.hpp"

namespace {

constexpr int width = 640;
constexpr int height = 448;
constexpr std::uint32_t target_block = 0x1000;
constexpr int rectangles_per_send = 6;
// Packet positions are (x + 1792) x 16 and (y + 1936) x 16; the drawing offset takes the
// 1792 and 1936 off again and the pixel centre completes the half pixel the packets leave out.
constexpr int origin_x = 1792 * 16 - 8;
constexpr int origin_y = 1936 * 16 - 8;

struct Quad {
    int x0, y0, x1, y1;  // pixels
    int u0, v0, u1, v1;  // texels
};

struct Layer {
    std::uint64_t tex0;
    std::uint64_t prim;
    int texture_w, texture_h;
    std::vector<Quad> quads;
};

std::uint64_t tex0_of(int tbp0, int psm, int tw, int th, int cbp) {
    return gs_tex0_value({.tbp0 = tbp0, .psm = psm, .tw = tw, .th = th, .tcc = 1, .cbp = cbp});
}

constexpr std::uint64_t sprite_prim = gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .fst = true});
constexpr std::uint64_t opaque_prim = gs_prim_value({.type = gs_prim_sprite, .tme = true, .fst = true});

std::vector<Layer> heavy_frame() {
    std::vector<Layer> layers;
    // Background: 64 x 64 cells of 8 x 8 pixels from a 512 x 256 tile page (rows past 448 are
    // clipped, as the game's are).
    Layer bg{tex0_of(0, 19, 9, 8, 0x3000), opaque_prim, 512, 256, {}};
    for (int cy = 0; cy < 64; ++cy) {
        for (int cx = 0; cx < 64; ++cx) {
            const int tile = (cx * 7 + cy * 13) % 1024;
            const int u = tile % 64 * 8, v = tile / 64 * 16;
            bg.quads.push_back({cx * 8, cy * 8, cx * 8 + 8, cy * 8 + 8, u, v, u + 8, v + 8});
        }
    }
    layers.push_back(bg);
    // Sprites: 498 of 16 x 16 from a 512 x 256 sheet, scattered over the picture.
    Layer sprites{tex0_of(0x400, 19, 9, 8, 0x3010), sprite_prim, 512, 256, {}};
    for (int i = 0; i < 498; ++i) {
        const int x = (i * 97) % (width - 16), y = (i * 61) % (height - 16);
        const int u = i % 32 * 16, v = i / 32 % 16 * 16;
        sprites.quads.push_back({x, y, x + 16, y + 16, u, v, u + 16, v + 16});
    }
    layers.push_back(sprites);
    // Text: 64 x 32 cells of 8 x 8 pixels from a 4-bit 256 x 256 font page.
    Layer text{tex0_of(0x800, 20, 8, 8, 0x3020), sprite_prim, 256, 256, {}};
    for (int cy = 0; cy < 32; ++cy) {
        for (int cx = 0; cx < 64; ++cx) {
            const int glyph = (cx + cy * 64) % 1024;
            const int u = glyph % 32 * 8, v = glyph / 32 * 8;
            text.quads.push_back({cx * 8, cy * 8, cx * 8 + 8, cy * 8 + 8, u, v, u + 8, v + 8});
        }
    }
    layers.push_back(text);
    return layers;
}

// One rectangle as the quad queue writes it: an A+D block of state, then a PACKED sprite.
void add_rectangle(GifPacket* p, const Layer& layer, const Quad& q) {
    pc_gif_pk_add_quadword(p, gif_ad_tag(7, false));
    sceGifPkAddGsAD(p, gs_texflush, 0);
    sceGifPkAddGsAD(p, gs_tex0_1, layer.tex0);
    sceGifPkAddGsAD(p, gs_tex1_1, gs_tex1_nearest);
    sceGifPkAddGsAD(p, gs_clamp_1, 0);
    sceGifPkAddGsAD(p, gs_test_1, gs_test_alpha_nonzero);
    sceGifPkAddGsAD(p, gs_texa, gs_texa_value(0, false, 0x80));
    sceGifPkAddGsAD(p, gs_alpha_1, gs_alpha_blend);
    // PACKED, NLOOP 1, PRE with the sprite's PRIM, six registers: RGBAQ UV XYZ2 RGBAQ UV XYZ2.
    pc_gif_pk_add_quadword(p, gif_tag({.nloop = 1, .nreg = 6,
                                       .regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyz2}, 2),
                                       .eop = true, .pre = true, .prim = layer.prim}));
    const int corners[2][4] = {{q.x0, q.y0, q.u0, q.v0}, {q.x1, q.y1, q.u1, q.v1}};
    for (const auto& c : corners) {
        pc_gif_pk_add_quadword(p, gif_packed_rgbaq(0x80, 0x80, 0x80, 0x80));
        pc_gif_pk_add_quadword(p, gif_packed_uv(c[2] * 16, c[3] * 16));
        pc_gif_pk_add_quadword(p, gif_packed_xyz2(c[0] * 16 + origin_x + 8, c[1] * 16 + origin_y + 8));
    }
}

struct Send {
    std::vector<std::uint64_t> words;
};

std::vector<Send> frame_sends(const std::vector<Layer>& layers) {
    std::vector<Send> sends;
    for (const Layer& layer : layers) {
        for (std::size_t first = 0; first < layer.quads.size(); first += rectangles_per_send) {
            const std::size_t count = std::min<std::size_t>(rectangles_per_send, layer.quads.size() - first);
            Send s;
            s.words.resize(count * 30);
            GifPacket p{};
            sceGifPkInit(&p, s.words.data());
            for (std::size_t i = 0; i < count; ++i) add_rectangle(&p, layer, layer.quads[first + i]);
            sceGifPkTerminate(&p);
            sends.push_back(std::move(s));
        }
    }
    return sends;
}

// The same geometry as the graphics synthesiser makes of it, one vertex list a texture.
struct Floor {
    SDL_Texture* texture;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

Floor floor_of(const Layer& layer, SDL_Texture* texture) {
    Floor f{texture, {}, {}};
    const SDL_FColor white{1, 1, 1, 1};
    const float tw = static_cast<float>(layer.texture_w), th = static_cast<float>(layer.texture_h);
    for (const Quad& q : layer.quads) {
        const int base = static_cast<int>(f.vertices.size());
        const float x0 = static_cast<float>(q.x0), y0 = static_cast<float>(q.y0);
        const float x1 = static_cast<float>(q.x1), y1 = static_cast<float>(q.y1);
        const float u0 = static_cast<float>(q.u0) / tw, v0 = static_cast<float>(q.v0) / th;
        const float u1 = static_cast<float>(q.u1) / tw, v1 = static_cast<float>(q.v1) / th;
        f.vertices.insert(f.vertices.end(), {{{x0, y0}, white, {u0, v0}}, {{x1, y0}, white, {u1, v0}},
                                             {{x0, y1}, white, {u0, v1}}, {{x1, y1}, white, {u1, v1}}});
        // Split along the top-left to bottom-right diagonal, the one SDL's software renderer
        // recognises as a rectangle and copies rather than rasterising two triangles.
        for (int i : {0, 1, 3, 0, 3, 2}) f.indices.push_back(base + i);
    }
    return f;
}

void upload(std::uint32_t block, int dbw, int psm, int w, int h, const void* pixels) {
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, static_cast<short>(block), static_cast<short>(dbw), static_cast<short>(psm), 0, 0,
                         static_cast<short>(w), static_cast<short>(h));
    sceGsExecLoadImage(&d, pixels);
}

void BM_GsHeavyFrameVersusBatchedFloor(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    const SoftwareCanvas canvas(width, height, CanvasBinding::game);
    SDL_Renderer* renderer = canvas.renderer();
    if (!canvas.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    pc_gs_game_target(target_block, width, height);

    // Indexed pages and their colour tables, with recognisable content.
    std::vector<std::uint8_t> page(512 * 256);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 31 / 7);
    std::vector<std::uint8_t> font(256 * 256 / 2);
    for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<std::uint8_t>(i * 5);
    std::vector<std::uint8_t> clut(256 * 4);
    for (std::size_t i = 0; i < clut.size(); ++i) clut[i] = static_cast<std::uint8_t>(i % 4 == 3 ? (i & 64 ? 0x80 : 0x40) : i * 3);
    upload(0, 8, 19, 512, 256, page.data());
    upload(0x400, 8, 19, 512, 256, page.data());
    upload(0x800, 4, 20, 256, 256, font.data());
    for (std::uint32_t cbp : {0x3000u, 0x3010u, 0x3020u}) upload(cbp, 1, 0, 16, 16, clut.data());

    const std::vector<Layer> layers = heavy_frame();
    const std::vector<Send> sends = frame_sends(layers);
    std::vector<std::uint64_t> opening(64);
    {
        GifPacket p{};
        sceGifPkInit(&p, opening.data());
        pc_gif_pk_add_quadword(&p, gif_ad_tag(3, true));
        sceGifPkAddGsAD(&p, gs_frame_1, gs_frame_value(target_block / 32, 0, gs_psm_ct32));  // the target
        sceGifPkAddGsAD(&p, gs_xyoffset_1, gs_xyoffset_value(origin_x, origin_y));
        sceGifPkAddGsAD(&p, gs_scissor_1, gs_scissor_value(0, width - 1, 0, height - 1));
        sceGifPkTerminate(&p);
    }
    DmaChannel* gif = sceDmaGetChan(2);
    auto draw_frame = [&] {
        sceDmaSendN(gif, opening.data(), 4);
        for (const Send& s : sends) sceDmaSendN(gif, s.words.data(), static_cast<int>(s.words.size() / 2));
        sceGsSyncPath(0, 0);
    };
    draw_frame();  // converts the textures once; every later frame finds them in the cache
    if (!pc_gs_ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }

    // The floor draws with the very textures the cache made, with the same modes.
    std::vector<Floor> floors;
    for (const Layer& layer : layers) {
        SDL_Texture* texture = pc_gs_texture_get(renderer, layer.tex0, 0x8000000000ull, nullptr, 0, false);
        floors.push_back(floor_of(layer, texture));
    }

    std::chrono::duration<double> gs_time{0};
    std::chrono::duration<double> floor_time{0};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        draw_frame();
        SDL_FlushRenderer(renderer);
        auto t1 = std::chrono::steady_clock::now();
        for (const Floor& f : floors) {
            SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(f.texture, SDL_SCALEMODE_NEAREST);
            SDL_RenderGeometry(renderer, f.texture, f.vertices.data(), static_cast<int>(f.vertices.size()),
                               f.indices.data(), static_cast<int>(f.indices.size()));
        }
        SDL_FlushRenderer(renderer);
        auto t2 = std::chrono::steady_clock::now();
        gs_time += t1 - t0;
        floor_time += t2 - t1;
    }
    if (!pc_gs_ok()) state.SkipWithError(SDL_GetError());
    report_against_floor(state, "gs", gs_time, floor_time);
    state.counters["quads"] = static_cast<double>(layers[0].quads.size() + layers[1].quads.size() + layers[2].quads.size());
}
BENCHMARK(BM_GsHeavyFrameVersusBatchedFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The gallery's heaviest fade on the software renderer, which refuses the subtractive blend: a
// background over the whole 640 x 448 canvas and the fade's rectangle subtracted over all of it,
// in a 768 x 576 window. Printed as a share of a field, with the background alone beside it.
void BM_GsGalleryFadeOnTheSoftwareRenderer(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "offscreen");
    const SoftwareCanvas canvas(768, 576, CanvasBinding::gallery);
    if (!canvas.ready()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    auto canvas_rect = [](std::uint64_t alpha, bool blended, int grey) {
        std::vector<std::uint64_t> words(16);
        GifPacket p{};
        sceGifPkInit(&p, words.data());
        pc_gif_pk_add_quadword(&p, gif_ad_tag(5, true));
        sceGifPkAddGsAD(&p, gs_alpha_1, alpha);
        sceGifPkAddGsAD(&p, gs_prim, gs_prim_value({.type = gs_prim_sprite, .abe = blended}));
        sceGifPkAddGsAD(&p, gs_rgbaq, gs_rgbaq_value(grey, grey + 20, grey + 40, 0x80));
        sceGifPkAddGsAD(&p, gs_xyz2, gs_xyz2_value(1728 * 16, 0x7900));
        sceGifPkAddGsAD(&p, gs_xyz2, gs_xyz2_value((640 + 1728) * 16, 448 * 8 + 0x7900));
        sceGifPkTerminate(&p);
        return words;
    };
    const std::vector<std::uint64_t> background = canvas_rect(gs_alpha_blend, false, 150);
    const std::vector<std::uint64_t> fade = canvas_rect(gs_alpha_subtract, true, 60);
    DmaChannel* gif = sceDmaGetChan(2);
    std::chrono::duration<double> fade_time{0};
    std::chrono::duration<double> background_time{0};
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pc_gs_begin_frame();
        sceDmaSendN(gif, background.data(), 6);
        sceGsSyncPath(0, 0);
        SDL_FlushRenderer(canvas.renderer());
        auto t1 = std::chrono::steady_clock::now();
        sceDmaSendN(gif, fade.data(), 6);
        sceGsSyncPath(0, 0);
        SDL_FlushRenderer(canvas.renderer());
        auto t2 = std::chrono::steady_clock::now();
        background_time += t1 - t0;
        fade_time += t2 - t1;
    }
    if (!pc_gs_ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["fade_field_percent"] = fade_time.count() / frames / field_seconds * 100.0;
    state.counters["background_field_percent"] = background_time.count() / frames / field_seconds * 100.0;
}
BENCHMARK(BM_GsGalleryFadeOnTheSoftwareRenderer)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
