// Draws the console's blend modes with the graphics synthesiser on the renderer SDL picks (the
// test runs it with "opengl" under a private X server) and prints the pixels it reads back:
// "renderer NAME", then "probe NAME R G B A" lines. Exits 0 when everything was drawn.

#include <cstdio>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/gs/gs.hpp"
#include "platform/gs/gs_state.hpp"
#include "tests/platform/gs/gs_packets.hpp"
#include "tests/support/video_fixture.hpp"

namespace {

constexpr std::uint64_t alpha_subtract = 0x80000000A1;

int fail(const char* what) {
    std::printf("error %s: %s\n", what, SDL_GetError());
    return 1;
}

void print_probe(SDL_Renderer* renderer, const char* name, int x, int y) {
    const SDL_Rect rect{x, y, 1, 1};
    const RgbaImage read = read_rgba(renderer, &rect);
    if (read.pixels.empty()) return;
    const Rgba p = read.pixels[0];
    std::printf("probe %s %d %d %d %d\n", name, p.r, p.g, p.b, p.a);
}

}  // namespace

int main() {
    if (!SDL_Init(SDL_INIT_VIDEO)) return fail("init");
    SDL_Window* window = SDL_CreateWindow("gs probe", 128, 128, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
    if (!renderer) return fail("renderer");
    std::printf("renderer %s\n", SDL_GetRendererName(renderer));

    pc_gs_bind_game(renderer);
    pc_gs_game_target(target_block, 64, 64);
    send({{gs_frame_1, frame_target}, {gs_xyoffset_1, offset_8}});
    if (!pc_gs_begin_frame()) return fail("begin frame");

    std::vector<std::uint8_t> texels(8 * 8 * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
        texels[i] = 20;
        texels[i + 1] = 30;
        texels[i + 2] = 40;
        texels[i + 3] = 0x80;
    }
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, 500, 1, gs_psm_ct32, 0, 0, 8, 8);
    if (sceGsExecLoadImage(&d, texels.data()) != 0) return fail("upload");

    send(rect(0, 0, 64, 64, rgbaq(200, 150, 100, 0x80)));
    send(Writes{{gs_alpha_1, alpha_subtract}} + rect(0, 0, 16, 16, rgbaq(50, 100, 150, 0x80), true));
    send(Writes{{gs_alpha_1, 0x44}} + rect(16, 0, 32, 16, rgbaq(0, 0, 0, 0x40), true));
    send(Writes{{gs_alpha_1, 0x48}} + rect(32, 0, 48, 16, rgbaq(40, 40, 40, 0x80), true));
    send({{gs_alpha_1, alpha_subtract},
          {gs_tex0_1, 500 | (3ull << 26) | (3ull << 30) | (1ull << 34)},
          {gs_prim, prim({.type = 6, .tme = true, .abe = true})},
          {gs_rgbaq, rgbaq(0x80, 0x80, 0x80, 0x80)},
          {gs_uv, uv(0, 0)},
          {gs_xyz2, xyz(0, 16)},
          {gs_uv, uv(8, 8)},
          {gs_xyz2, xyz(16, 32)}});
    if (!pc_gs_ok()) return fail("drawing");

    print_probe(renderer, "subtract", 8, 8);
    print_probe(renderer, "blend", 24, 8);
    print_probe(renderer, "add", 40, 8);
    print_probe(renderer, "subtract_texture", 8, 24);
    print_probe(renderer, "untouched", 56, 56);

    pc_gs_bind_gallery(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
