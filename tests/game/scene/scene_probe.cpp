// scene-probe OUT_FOLDER DISC_IMAGE: draws the end-to-end scene in screen modes 0, 3 and 5 on the
// renderer that SDL_RENDER_DRIVER names (in a 768 x 576 window) and writes each presented frame,
// read back from the renderer, as OUT_FOLDER/mode-N.bmp (for the test) and mode-N.png (to look
// at). Prints "renderer NAME" first.
#include "tests/game/scene/scene.hpp"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/text/menu_frames.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/text/text_font.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/headless_runner/png_writer.hpp"

namespace scene {
namespace {

// Packs red into bits 0-4, green into 5-9 and blue into 10-14, with bit 15 set: the green {0, 31,
// 0} gives 0x83E0 and the red {31, 0, 0} gives 0x801F. The channels must lie in 0-31, or they
// spill into their neighbour's bits.
ArcadeColor colour(Rgb5 c) {
    return static_cast<ArcadeColor>(0x8000 | c.r | c.g << 5 | c.b << 10);
}

// Restarts the quad count, so that the flush draws just the sprites queued here and not what an
// earlier frame left.
void queue_sprites() {
    g_quad_count = 0;
    for (int i = 0; i < sprite_count; ++i) queue_bullet_sprite(sprite_x[i], sprite_y[i], sprite_size, 0, 0);
    quad_flush();
}

}  // namespace

bool prepare(const char* disc_path) {
    // The scene's empty cells and the label's glyph cells under its box are dark: the two fixed
    // default tables (their staging bytes are read past the last palettes' slots too) black, but
    // for their transparent last colours.
    g_default_text_palette.fill(0);
    g_default_palette.fill(0);
    if (!pc_cdvd_mount(disc_path)) return false;
    disc_files_locate();
    arcade_sprite_init();
    game_video_start(0);
    tex_load_common();
    font_init();
    // The font file, read whole as the boot's asynchronous read would leave it.
    if (cd_load_file(g_font_file_buf, FONT_BUFFER_BYTES, "\\DATA\\FONT.GF;1") != 0) {
        SDL_SetError("the font did not load");
        return false;
    }

    palettes_init();
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
        g_palette_bank_a[bg_palette * PALETTE_COLORS + i] = colour(i < 16 ? bg_low : bg_high);
    }
    g_palette_bank_b[sprite_index] = colour(sprite_colour);
    for (std::size_t p = 0; p < TEXT_BANK_PALETTES; ++p) {
        // Stops one short of the table's end, so the last colour of each table stays transparent.
        for (std::size_t i = 0; i + 1 < TEXT_PALETTE_COLORS; ++i) {
            fade_areas_4[p * TEXT_PALETTE_COLORS + i] = colour(text_colour);
        }
    }
    fade_areas_1 = fade_areas_3 = fade_areas_5 = 1;
    palette_banks_flush();

    g_stage = 0;
    // 255 differs from the stage wanted. A stale 0 here would end the loop below before its first
    // step.
    g_loaded_stage = 255;
    g_stage_load_state = 0;
    // Each step may start a disc read, and sceCdSync(0) waits for it before the next one. The
    // bound of 64 ends a load that makes no progress, and the check after the loop tells that exit
    // from success.
    for (int step = 0; step < 64 && g_loaded_stage != g_stage; ++step) {
        stage_load_step();
        sceCdSync(0);
    }
    if (g_loaded_stage != g_stage) {
        SDL_SetError("stage 1 did not load");
        return false;
    }

    // The bullet picture: a 32 x 32 square of sprite_index at its corner.
    std::vector<std::uint8_t> bullet(512 * 512, 0);
    for (int y = 0; y < sprite_size; ++y) {
        std::memset(bullet.data() + y * 512, sprite_index, sprite_size);
    }
    gfx_image_upload(GS_BULLET_PICTURE_BLOCK, 8, gs_psm_t8, 0, 0, 512, 512, bullet.data());

    std::memset(g_bg_layer, 0, sizeof g_bg_layer);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 15; ++c) {
            if (c == 0 && r >= 4) continue;
            // The tile code goes into the high half and the palette number from bit 1 up: code 2
            // with palette 2 gives 0x00020004.
            g_bg_layer[r * BG_LAYER_COLUMNS + c] = bg_code << 16 | bg_palette << 1;
        }
    }
    g_bg_scroll_x = 0;
    g_bg_scroll_y = 0;
    std::memset(g_text_layer, 0, sizeof g_text_layer);
    // A writable copy, since reg_a0 takes a pointer to non-const bytes. Its letters must match
    // text_string in the header.
    static char text[] = "HELLO";
    reg_a0 = reinterpret_cast<std::uint8_t*>(text);
    reg_d0 = text_column;
    reg_d1 = text_row;
    reg_d2 = 1 << 1;
    text_layer_print();
    return pc_gs_ok();
}

// Modes 0 and 1 draw straight into the framebuffer. The others draw into g_render_target, which
// must then be presented: by the plain path in modes 2 and 3, by the wide one from 4 up. The draws
// run back to front, so their order decides what covers what.
bool draw_frame(int screen_mode) {
    g_screen_mode = screen_mode;
    display_reset();
    g_frame_counter = 0;
    g_paused = 0;
    g_setting_wallpaper = 5;
    pc_gs_begin_frame();
    if (screen_mode == 0 || screen_mode == 1) {
        framebuffer_begin(g_gif_buf);
    } else {
        render_target_begin(&g_render_target, g_gif_buf);
    }
    bg_layer_draw();
    queue_sprites();
    text_layer_draw();
    label_draw(nullptr, 0, 0, nullptr);
    // Set after the call without text and right before the real one, so that "REPLAY" is drawn
    // with a fade of 96.
    g_label_fade = 96;
    label_draw(&g_render_target, label_x, label_y, "REPLAY");
    text_queue_clear();
    frame_draw_left_panel(0x80);
    static char menu[] = "\x88\x9f\x89\x7e";
    text_queue_sjis(menu_x, menu_y, menu, 0, 0, 0, 0x80, 0);
    text_flush();
    if (screen_mode == 2 || screen_mode == 3) {
        framebuffer_begin_present(g_gif_buf);
        render_target_present(&g_render_target, g_gif_buf);
    } else if (screen_mode >= 4) {
        render_target_present_wide(&g_render_target, g_gif_buf);
    }
    return pc_gs_ok();
}

}  // namespace scene

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s OUT_FOLDER DISC_IMAGE\n", argv[0]);
        return 1;
    }
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("scene", 768, 576, 0);
    // A failed window skips the renderer, so the one null check below covers both. The null name
    // leaves the choice of driver to SDL and its environment variable.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("renderer %s\n", SDL_GetRendererName(renderer));
    // Bound before prepare, which already uploads pictures and palettes.
    pc_gs_bind_game(renderer);
    int status = 0;
    if (!scene::prepare(argv[2])) {
        std::fprintf(stderr, "prepare: %s\n", SDL_GetError());
        status = 1;
    }
    // One mode for each way of presenting: 0 direct, 3 through the render target, 5 wide. A
    // failure in prepare or in an earlier mode leaves at the break, so the clean-up below still
    // runs and the exit code is 1.
    for (int mode : {0, 3, 5}) {
        if (status != 0) break;
        if (!scene::draw_frame(mode)) {
            std::fprintf(stderr, "mode %d: %s\n", mode, SDL_GetError());
            status = 1;
            break;
        }
        // Read before SDL_RenderPresent, after which the back buffer's contents are no longer
        // defined.
        RgbaImage frame = read_rgba(renderer);
        // The surface borrows the frame's pixels, so the frame must outlive it. A row is width * 4
        // bytes, 3072 at a width of 768.
        SDL_Surface* rgba = frame.pixels.empty() ? nullptr
                                                 : SDL_CreateSurfaceFrom(frame.width, frame.height, SDL_PIXELFORMAT_ABGR8888,
                                                                         frame.pixels.data(), frame.width * 4);
        const std::string base = std::string(argv[1]) + "/mode-" + std::to_string(mode);
        if (!rgba || !SDL_SaveBMP(rgba, (base + ".bmp").c_str())) {
            std::fprintf(stderr, "mode %d: read-back: %s\n", mode, SDL_GetError());
            status = 1;
        } else {
            png_write(base + ".png", reinterpret_cast<const std::uint8_t*>(frame.pixels.data()), frame.width,
                      frame.height);
            std::printf("frame %d %dx%d\n", mode, frame.width, frame.height);
        }
        // Accepts the null of an empty read-back, and leaves the borrowed pixels to the frame.
        SDL_DestroySurface(rgba);
        SDL_RenderPresent(renderer);
    }
    // Unbinds the renderer before it is destroyed. The renderer then goes before its window, and
    // SDL itself last.
    pc_gs_bind_gallery(nullptr);
    pc_cdvd_unmount();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
