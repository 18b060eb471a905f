// The stage map: its fades and marker pulse, the screen modes it is drawn in, and where the
// progress puts the cover and the marker.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/runtime/system.hpp"
#include "platform/gs/gs.hpp"
#include "tests/game/runtime/video/gs_memory_probe.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/gif_recorder.hpp"

namespace stage_map_test_cases {

class StageMap : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe_.ready());
        game_video_reset();
        upload_video_textures();
        saved_mode_ = g_screen_mode;
        g_screen_mode = 3;
        g_stage_map_enabled = 1;
        g_paused = 0;
        g_stage = 0;
        stage_map_reset();
    }
    void TearDown() override {
        EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
        stage_map_reset();
        g_screen_mode = saved_mode_;
        g_paused = 0;
    }
    // Runs one update and says whether the strip was queued.
    bool update() {
        std::memset(g_quad_queue, 0, sizeof(QuadQueueEntry));
        stage_map_update();
        return g_quad_queue[0].tex == GS_PICTURE_AREA_BLOCK;
    }
    // The last box sent: the marker's high-X edge, at (422, m).
    static int marker_top() {
        GifRecorder gif;
        EXPECT_TRUE(gif.decode(g_gif_buf + 16, 12 * 16));
        const auto v = gif.vertices();
        EXPECT_EQ(v.at(0).x, (422u + 1792) * 16 + 8);
        return static_cast<int>(v.at(0).y) / 16 - 1936;
    }
    GsMemoryProbe probe_;
    std::int32_t saved_mode_ = 0;
};

TEST_F(StageMap, FadesInAndOutOver16Frames) {
    EXPECT_FALSE(update()) << "inactive: nothing steps or draws";
    EXPECT_EQ(g_stage_map_marker_level, 128);
    stage_map_show();
    for (int frame = 1; frame <= 15; ++frame) {
        ASSERT_TRUE(update());
        EXPECT_EQ(g_stage_map_alpha, 8 * frame);
        EXPECT_EQ(g_quad_queue[0].alpha, 8 * frame);
    }
    update();
    EXPECT_EQ(g_stage_map_alpha, 128);
    EXPECT_EQ(g_stage_map_state, STAGE_MAP_SHOWN);
    stage_map_hide();
    for (int frame = 1; frame <= 15; ++frame) {
        update();
        EXPECT_EQ(g_stage_map_alpha, 128 - 8 * frame);
    }
    EXPECT_FALSE(update());
    EXPECT_EQ(g_stage_map_state, STAGE_MAP_OFF);
    EXPECT_EQ(g_stage_map_active, 0);
}

TEST_F(StageMap, MarkerPulsesBetween128And255UnlessPaused) {
    stage_map_show();
    for (int frame = 0; frame < 127; ++frame) update();
    EXPECT_EQ(g_stage_map_marker_level, 255);
    EXPECT_EQ(g_stage_map_marker_step, -1);
    for (int frame = 0; frame < 127; ++frame) update();
    EXPECT_EQ(g_stage_map_marker_level, 128);
    EXPECT_EQ(g_stage_map_marker_step, 1);
    stage_map_hide();
    g_paused = 1;
    update();
    EXPECT_EQ(g_stage_map_marker_level, 128) << "paused: the marker stands";
    EXPECT_EQ(g_stage_map_alpha, 120) << "paused: the fade goes on";
}

TEST_F(StageMap, DrawnOnlyInTheTurnedModesButStepsInAll) {
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        g_screen_mode = mode;
        stage_map_show();
        EXPECT_EQ(update(), mode == 2 || mode == 3);
        EXPECT_EQ(g_stage_map_alpha, 8);
        EXPECT_EQ(g_stage_map_marker_level, 129);
    }
    // A turned mode with a display shape outside the table is drawn as mode 0 of a 4:3 display.
    g_screen_mode = 3;
    g_screen_wide = 2;
    stage_map_show();
    EXPECT_FALSE(update());
    g_screen_wide = 0;
    g_stage_map_enabled = 0;
    stage_map_show();
    EXPECT_FALSE(update()) << "the player's setting turns it off";
}

TEST_F(StageMap, StripCoverAndMarkerFollowTheProgress) {
    stage_map_show();
    update();
    const QuadQueueEntry& strip = g_quad_queue[0];
    EXPECT_EQ((std::vector<int>{strip.x[0], strip.y[0], strip.x[1], strip.y[1], strip.u[1], strip.v[1]}),
              (std::vector<int>{384, -88, 432, 328, 48, 416}));
    EXPECT_EQ(strip.clut, 0x3838u);
    EXPECT_EQ(strip.z, 10);
    // Progress 0: v = 2, the marker at 286.
    EXPECT_EQ(marker_top(), 286);
    struct Case {
        std::uint16_t stage;
        std::int32_t progress;
        int marker;  // the marker's top
    };
    const Case cases[] = {
        {0, 500, 66},    // v = 222
        {2, 430, -79},   // v = 367: the last position with a cover
        {2, 432, -80},   // v = 369: past the strip, the marker parked
        {4, 2000, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        g_stage = c.stage;
        g_stage_map_progress = c.progress;
        update();
        EXPECT_EQ(marker_top(), c.marker);
    }
    g_stage = 0;
}

}  // namespace stage_map_test_cases
