// The loading notice against recorders of what it draws and of the disc break: disc_notice.cpp is
// linked alone with the register file, and this file defines the glyph queue, the box, the disc
// break and the asynchronous reader's state in place of their owners.
#include "game/menus/disc_notice.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/registers.hpp"

// ---- Recorders ----
std::uint8_t g_cd_async_state, g_cd_async_busy;

namespace {
struct Glyphs {
    std::string text;
    int x, y, z, extra, brightness, alpha, two_tile;
    bool operator==(const Glyphs&) const = default;
};
struct Box {
    int x, y, w, h, z, alpha, red, green, blue;
    bool operator==(const Box&) const = default;
};
std::vector<std::string> calls;
std::vector<Glyphs> queued;  // since the last clear
std::vector<Box> boxes;
bool read_pending = false;
}  // namespace

int sceCdBreak() {
    calls.push_back("sceCdBreak");
    read_pending = false;
    return 1;
}
void gfx_draw_color_box(int x, int y, int w, int h, int z, int alpha, int red, int green, int blue) {
    calls.push_back("box");
    boxes.push_back({x, y, w, h, z, alpha, red, green, blue});
}
void glyph_queue_clear() {
    calls.push_back("glyph_queue_clear");
    queued.clear();
}
void glyph_queue_add(int x, int y, int z, int extra, int brightness, int alpha, int two_tile) {
    calls.push_back("glyph_queue_add");
    queued.push_back({reinterpret_cast<const char*>(reg_a0), x, y, z, extra, brightness, alpha, two_tile});
}
void glyph_queue_flush() { calls.push_back("glyph_queue_flush"); }

namespace {

class DiscNotice : public testing::Test {
protected:
    void SetUp() override {
        g_disc_notice_kind = 0;
        g_disc_notice_step = 0;
        disc_notice_draw_state = 0;
        disc_notice_draw_state_2 = 0;
        g_cd_async_state = 0;
        g_cd_async_busy = 0;
        clear();
    }
    static void clear() {
        calls.clear();
        queued.clear();
        boxes.clear();
    }
    // One drawn frame; what it queued and whether it dimmed the screen.
    static void frame() {
        clear();
        disc_notice_draw();
    }
    static Glyphs text(const char* s, int x, int y, int alpha) { return {s, x, y, 400, 0, 128, alpha, 1}; }
};

TEST_F(DiscNotice, BeginWaitsOutAReadInProgressAndArmsTheReader) {
    struct Case {
        std::uint8_t state;
        bool breaks;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(int(c.state));
        SetUp();
        g_disc_notice_step = 2;
        g_cd_async_state = c.state;
        read_pending = c.state != 0;
        disc_notice_begin();
        EXPECT_EQ(calls, c.breaks ? std::vector<std::string>{"sceCdBreak"} : std::vector<std::string>{});
        EXPECT_FALSE(read_pending);
        EXPECT_EQ(g_cd_async_state, 0);
        EXPECT_EQ(g_cd_async_busy, 1);
        EXPECT_EQ(g_disc_notice_kind, DISC_NOTICE_FULL_SCREEN);
        EXPECT_EQ(g_disc_notice_step, 0) << "a notice showing starts again";
    }
    g_cd_async_state = 2;
    disc_notice_begin_for_stage();
    EXPECT_EQ(g_disc_notice_kind, DISC_NOTICE_STAGE_LOAD);
    EXPECT_EQ(g_cd_async_state, 0);
}

// Fade in over 16 frames under a dimmed screen, dots every 30 frames of a 120-frame cycle, then
// a 16-frame fade-out without the dimming and one last frame that ends the notice.
TEST_F(DiscNotice, FullScreenNoticeFadesInShowsItsDotsAndFadesOut) {
    disc_notice_begin();
    std::uint8_t caller_cell = 0;
    reg_a0 = &caller_cell;
    frame();
    EXPECT_EQ(reg_a0, &caller_cell) << "the text is handed over in reg_a0 and the caller's put back";
    EXPECT_EQ(calls, (std::vector<std::string>{"box", "glyph_queue_clear", "glyph_queue_add", "glyph_queue_flush"}));
    EXPECT_EQ(boxes, (std::vector<Box>{{0, 0, 450, 224, 399, 96, 1, 1, 1}}));
    EXPECT_EQ(queued, (std::vector<Glyphs>{text("NOW LOADING", 32, 104, 8)}));
    for (int f = 2; f <= 16; ++f) frame();
    EXPECT_EQ(disc_notice_draw_state, 128);
    EXPECT_EQ(g_disc_notice_step, 2);
    EXPECT_EQ(queued.back().alpha, 128);

    // Frame 17 is the first shown one, at frame 1 of the cycle: a dot from its frames 30, 60 and
    // 90, none again from its frame 120 (the next cycle's 0, frame 136), and the same again.
    struct Dots {
        int frame;  // since the begin, as drawn
        std::size_t dots;
    };
    int drawn = 16;
    for (const Dots d : {Dots{17, 0}, Dots{45, 0}, Dots{46, 1}, Dots{75, 1}, Dots{76, 2}, Dots{105, 2}, Dots{106, 3},
                         Dots{135, 3}, Dots{136, 0}, Dots{165, 0}, Dots{166, 1}, Dots{255, 3}, Dots{256, 0}}) {
        SCOPED_TRACE(d.frame);
        for (; drawn < d.frame; ++drawn) frame();
        ASSERT_EQ(queued.size(), 1 + d.dots);
        for (std::size_t k = 0; k < d.dots; ++k) {
            EXPECT_EQ(queued[1 + k], text(".", 32, 104 + 88 + 8 * static_cast<int>(k), 128));
        }
        EXPECT_EQ(boxes.size(), 1u);
    }

    disc_notice_end();
    EXPECT_EQ(g_disc_notice_kind, DISC_NOTICE_FULL_SCREEN) << "ending starts the fade-out only";
    for (int f = 1; f <= 16; ++f) {
        SCOPED_TRACE(f);
        frame();
        EXPECT_TRUE(boxes.empty()) << "the dimming goes with the first frame of the fade-out";
        EXPECT_EQ(queued.at(0).alpha, 128 - 8 * f);
    }
    EXPECT_EQ(g_disc_notice_step, DISC_NOTICE_LAST_STEP);
    EXPECT_EQ(g_disc_notice_kind, DISC_NOTICE_FULL_SCREEN);
    frame();
    EXPECT_EQ(g_disc_notice_kind, 0);
    EXPECT_EQ(queued, (std::vector<Glyphs>{text("NOW LOADING", 32, 104, 0)})) << "drawn at its place to the end";
    frame();
    EXPECT_TRUE(calls.empty()) << "nothing while no notice runs";
}

TEST_F(DiscNotice, StageLoadNoticeNeverDims) {
    disc_notice_begin_for_stage();
    for (int f = 0; f < 20; ++f) {
        frame();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(queued.at(0).x * 1000 + queued.at(0).y, 96 * 1000 + 72);
    }
}

TEST_F(DiscNotice, ANoticeEndedBeforeItsFirstFrameEndsWithinTwoFramesUnseen) {
    disc_notice_begin();
    disc_notice_end();
    frame();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(queued.at(0).alpha, 0);
    frame();
    EXPECT_EQ(g_disc_notice_kind, 0);
}

// A step past the last, as a damaged state could hold, ends the notice like the last step.
TEST_F(DiscNotice, AStepPastTheLastEndsTheNotice) {
    g_disc_notice_kind = DISC_NOTICE_FULL_SCREEN;
    g_disc_notice_step = 200;
    frame();
    EXPECT_EQ(g_disc_notice_kind, 0);
}

}  // namespace
