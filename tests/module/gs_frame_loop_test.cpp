// The frame loop with the real graphics synthesiser: a graphics failure during a frame ends the
// run with the failure's reason, which the launcher prints as "Game stopped. %s". The other
// platform services and the game are stand-ins here; the game's frames draw real packets.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/game.hpp"
#include "platform/sound/bgm.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/frame/mode.hpp"
#include "module/mode_runtime.hpp"
#include "platform/pad/pad.hpp"
#include "platform/state/quick_state_services.hpp"
#include "platform/sound/sfx.hpp"
#include "platform/state/state_slot.hpp"
#include "platform/frame/vblank.hpp"
#include "tests/platform/gs/gs_packets.hpp"

namespace {

// The game's frames: each draws, then waits for its field as the real frames do.
std::function<void(int)> g_draw_frame;
int g_run_frames;

}  // namespace

// Stand-ins for the services the frame loop starts and stops.
void pc_pad_open_connected() {}
void pc_pad_handle_event(const SDL_Event*) {}
void pc_pad_capture() {}
void pc_pad_shutdown() {}
bool pc_key_held(int) { return false; }
bool pc_cdvd_mount(const char*) { return true; }
void pc_cdvd_unmount() {}
bool pc_sfx_load(const char*) { return true; }
bool pc_sfx_open_device() { return true; }
void pc_sfx_shutdown() {}
bool pc_bgm_open(const char*) { return true; }
void pc_bgm_close() {}
bool pc_mc_idle() { return true; }
void pc_mc_close_storage() {}
bool pc_game_save(const char*, int, std::uint64_t) { return true; }
void pc_quick_state_services_install() {}
void pc_quick_state_services_remove() {}
bool pc_game_load(const char*, int, std::uint64_t) { return true; }

// The game: the runtime core's start-up resets the drawing and makes the target; each frame
// opens the drawing, sends its packets and syncs.
void game_boot_begin() {
    pc_gs_game_reset();
    pc_gs_game_target(target_block, 64, 64);
}
bool game_boot_frame() {
    sceGsSyncV(0);
    return true;
}
int game_run_frame() {
    const int frame = ++g_run_frames;
    pc_gs_begin_frame();
    if (g_draw_frame) g_draw_frame(frame);
    sceGsSyncPath(0, 0);
    if (frame == 50) game_request_mode(3);  // a run that should have ended long before
    sceGsSyncV(0);
    return 0;
}

namespace {

class GraphicsFrameLoop : public testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("graphics frame loop", 64, 64, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, "software");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        pc_field_clock_install(&clock);
        g_run_frames = 0;
        g_draw_frame = nullptr;
    }
    void TearDown() override {
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    bool run(int& next_mode) { return pc_run_mode(renderer, "disc.iso", "module.bin", nullptr, 1, &next_mode); }

    ManualClock clock;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(GraphicsFrameLoop, AGraphicsFailureEndsTheRunWithItsReason) {
    g_draw_frame = [](int frame) {
        send({{gs_frame_1, frame_target}, {gs_xyoffset_1, offset_8}});
        send(rect(0, 0, 16, 16, rgbaq(255, 0, 0, 0x80)));
        if (frame == 3) {
            const std::uint64_t bad[] = {gif_tag({.nloop = 1, .flg = gif_flg_bad}).lo, 0};
            sceDmaSendN(sceDmaGetChan(2), bad, 1);
            EXPECT_EQ(sceGsSyncPath(0, 0), -1);
        }
    };
    int next_mode = -1;
    EXPECT_FALSE(run(next_mode));
    EXPECT_EQ(g_run_frames, 3) << "the failing frame is the last";
    EXPECT_EQ(next_mode, 0);
    EXPECT_STREQ(SDL_GetError(), "Graphics: a malformed GIF packet");
    EXPECT_FALSE(pc_gs_ok()) << "the run unbinds the drawing";
}

TEST_F(GraphicsFrameLoop, ARefusedSdlCallNamesTheRendererAndKeepsSdlsReason) {
    g_draw_frame = [](int frame) {
        send({{gs_frame_1, frame_target}, {gs_xyoffset_1, offset_8}});
        // The software renderer subtracts by hand: no failure.
        send(Writes{{gs_alpha_1, 0x80000000A1}} + rect(0, 0, 16, 16, rgbaq(1, 2, 3, 0x80), true));
        // A render target of no width, which SDL refuses.
        if (frame == 2) pc_gs_game_target(0x3000, 0, 16);
    };
    int next_mode = -1;
    EXPECT_FALSE(run(next_mode));
    EXPECT_EQ(g_run_frames, 2);
    const std::string reason = SDL_GetError();
    const std::string head = "Graphics: the \"software\" renderer refused a render target texture: ";
    EXPECT_EQ(reason.rfind(head, 0), 0u) << reason;
    EXPECT_GT(reason.size(), head.size() + 10) << "SDL's text follows: " << reason;
}

TEST_F(GraphicsFrameLoop, AHealthyRunEndsOnlyWhenTheGameAsks) {
    g_draw_frame = [](int) {
        send({{gs_frame_1, frame_target}, {gs_xyoffset_1, offset_8}});
        send(rect(0, 0, 16, 16, rgbaq(255, 0, 0, 0x80)));
    };
    int next_mode = -1;
    EXPECT_TRUE(run(next_mode)) << SDL_GetError();
    EXPECT_EQ(next_mode, 3);
    EXPECT_EQ(g_run_frames, 50);
}

}  // namespace
