// Draws the console's blend modes with the graphics synthesiser on the renderer SDL picks (the
// test runs it with "opengl" under a private X server, and with "software") and prints the pixels
// it reads back: "renderer NAME", then "probe NAME R G B A" lines. Exits 0 when everything was
// drawn. First into the game's render target, then into the window as the gallery draws: its
// 640 x 448 canvas letter-boxed into a 900 x 600 window, 50 pixels in from the left.

#include <cstdio>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/gs/gs.hpp"
#include "platform/gs/gs_state.hpp"
#include "tests/platform/gs/gs_packets.hpp"
#include "tests/support/video_fixture.hpp"

namespace {

constexpr std::uint64_t alpha_subtract = 0x80000000A1;
constexpr int window_w = 900;
constexpr int window_h = 600;

// The gallery's canvas positions: x from 1728, y in half pixels from 1936.
std::uint64_t canvas_xyz(int x, int y) { return gs_xyz2_value((x + 1728) * 16, y * 8 + 0x7900); }
Writes canvas_rect(int x0, int y0, int x1, int y1, std::uint64_t colour, bool abe) {
    return {{gs_prim, prim({.type = gs_prim_sprite, .abe = abe})},
            {gs_rgbaq, colour},
            {gs_xyz2, canvas_xyz(x0, y0)},
            {gs_xyz2, canvas_xyz(x1, y1)}};
}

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

// A canvas point of the gallery's picture: the logical presentation's area, read whole, holds
// the canvas.
void print_canvas_probe(SDL_Renderer* renderer, const char* name, int x, int y) {
    const RgbaImage read = read_rgba(renderer);
    if (read.pixels.empty()) return;
    const Rgba p = read.pixels[static_cast<std::size_t>(y * read.height / 448 * read.width + x * read.width / 640)];
    std::printf("probe %s %d %d %d %d\n", name, p.r, p.g, p.b, p.a);
}

Writes textured_sprite(int x0, int y0, int x1, int y1) {
    return {{gs_prim, prim({.type = 6, .tme = true, .abe = true})},
            {gs_rgbaq, rgbaq(0x80, 0x80, 0x80, 0x80)},
            {gs_uv, uv(0, 0)},
            {gs_xyz2, xyz(x0, y0)},
            {gs_uv, uv(8, 8)},
            {gs_xyz2, xyz(x1, y1)}};
}

}  // namespace

int main() {
    if (!SDL_Init(SDL_INIT_VIDEO)) return fail("init");
    SDL_Window* window = SDL_CreateWindow("gs probe", window_w, window_h, SDL_WINDOW_HIDDEN);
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
    const Writes texture = {{gs_alpha_1, alpha_subtract}, {gs_tex0_1, 500 | (3ull << 26) | (3ull << 30) | (1ull << 34)}};
    send(texture + textured_sprite(0, 16, 16, 32));
    // Two sprites that overlap, sent together: the overlap loses both.
    send(texture + textured_sprite(32, 16, 48, 32) + textured_sprite(40, 16, 56, 32));
    // Clipped to columns 0 to 7: the rectangle's right half stays.
    send(Writes{{gs_scissor_1, gs_scissor_value(0, 7, 32, 47)}, {gs_alpha_1, alpha_subtract}} +
         rect(0, 32, 16, 48, rgbaq(50, 100, 150, 0x80), true) +
         Writes{{gs_scissor_1, gs_scissor_value(0, 63, 0, 63)}});
    if (!pc_gs_ok()) return fail("drawing");

    print_probe(renderer, "subtract", 8, 8);
    print_probe(renderer, "blend", 24, 8);
    print_probe(renderer, "add", 40, 8);
    print_probe(renderer, "subtract_texture", 8, 24);
    print_probe(renderer, "subtract_once", 36, 24);
    print_probe(renderer, "subtract_twice", 44, 24);
    print_probe(renderer, "clipped_in", 4, 40);
    print_probe(renderer, "clipped_out", 12, 40);
    print_probe(renderer, "untouched", 56, 56);

    // The gallery's window: a background, a fade over the whole canvas and a smaller rectangle.
    if (pc_gs_bind_gallery(renderer)) return fail("gallery presentation");
    if (!pc_gs_begin_frame()) return fail("gallery frame");
    send(canvas_rect(0, 0, 640, 448, rgbaq(200, 150, 100, 0x80), false));
    send(Writes{{gs_alpha_1, alpha_subtract}} + canvas_rect(0, 0, 640, 448, rgbaq(20, 20, 20, 0x80), true));
    send(canvas_rect(100, 100, 300, 200, rgbaq(50, 100, 150, 0x80), true));
    if (!pc_gs_ok()) return fail("gallery drawing");
    print_canvas_probe(renderer, "window_fade", 50, 50);
    print_canvas_probe(renderer, "window_subtract", 200, 150);
    print_canvas_probe(renderer, "window_inside_corner", 102, 102);
    print_canvas_probe(renderer, "window_outside_corner", 97, 97);
    print_canvas_probe(renderer, "window_inside_far_corner", 297, 197);
    print_canvas_probe(renderer, "window_outside_far_corner", 303, 203);

    pc_gs_bind_gallery(nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
