#pragma once
// A booted-looking gallery for tests: a zeroed work area in g_gallery, the item tables as the
// boot builds them, and (on request) an SDL window and software renderer with the drawing bound
// in its gallery form.

#include <cstdlib>
#include <cstring>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "platform/gs/gs.hpp"

class GalleryWorkArea : public testing::Test {
protected:
    void SetUp() override {
        gallery::g_gallery = static_cast<gallery::GalleryWork*>(std::calloc(1, sizeof(gallery::GalleryWork)));
        ASSERT_NE(gallery::g_gallery, nullptr);
        gallery::g_cd_io_error = 0;
        gallery::g_cd_last_read_size = 0;
        std::memset(gallery::g_pads, 0, sizeof gallery::g_pads);
        gallery::GalleryWork& w = *gallery::g_gallery;
        w.item_count = 33;
        for (int k = 0; k < 33; ++k) w.item_state[k] = 2;
        w.item_state[17] = 0;
        for (int k = 0; k < gallery::item_table_size; ++k) w.item_map[k] = gallery::g_gallery_image_order[k];
        w.cursor = gallery::GridCursor{0, 6, {-3, 3, -1, 1, 0}, {0, 0, 1, 0, 0}, 0};
        w.help_shown = 1;
    }
    void TearDown() override {
        if (renderer_) {
            pc_gs_bind_gallery(nullptr);
            SDL_DestroyRenderer(renderer_);
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        std::free(gallery::g_gallery);
        gallery::g_gallery = nullptr;
    }
    // A hidden window with the software renderer, bound for the gallery.
    void bind_renderer() {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        window_ = SDL_CreateWindow("gallery test", 768, 576, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateRenderer(window_, "software");
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        ASSERT_FALSE(pc_gs_bind_gallery(renderer_)) << SDL_GetError();
    }
    gallery::GalleryWork& work() { return *gallery::g_gallery; }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
