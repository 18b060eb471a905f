// The second edition's speech scene: the script's elements page by page, the interpreter's stop at
// the script's end, the noise quad's random draws, and the whole scene played by the ending task
// on the test disc with the frames read back from a software canvas: the picture's fade-in and
// flicker in its band, the characters' places and pacing, the page fades, the dark last page, and
// the ending's finish.
#include "game/edition/speech_scene.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if EMBER_EDITION
#include "game/frontend/ending.hpp"
#include "game/game.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/video/render_target.hpp"
#include "platform/gs/gs.hpp"
#include "tests/game/support/disc_boot.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace speech_scene_test_cases {

// ---- The script ----

// The script as tokens: command elements as written, "#n" for a run of n characters, "NL", "FF",
// "END".
std::vector<std::string> script_tokens(const std::uint8_t* bytes, std::size_t size, std::size_t* end_at) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t b = bytes[i];
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
            int n = 0;
            while (i + 1 < size && ((bytes[i] >= 0x81 && bytes[i] <= 0x9F) || (bytes[i] >= 0xE0 && bytes[i] <= 0xEF))) {
                const std::uint8_t trail = bytes[i + 1];
                EXPECT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << "trail byte at " << i + 1;
                i += 2;
                ++n;
            }
            tokens.push_back("#" + std::to_string(n));
        } else if (b == '\n') {
            tokens.emplace_back("NL");
            ++i;
        } else if (b == '\f') {
            tokens.emplace_back("FF");
            ++i;
        } else if (b == 0) {
            tokens.emplace_back("END");
            *end_at = i;
            return tokens;
        } else {
            const std::size_t n = b == 'g' || b == 'c' ? 3 : 5;
            tokens.emplace_back(reinterpret_cast<const char*>(bytes + i), n);
            i += n;
        }
    }
    return tokens;
}

TEST(SpeechScript, HoldsTheSixPagesElementByElement) {
    const std::vector<std::string> expected = {
        // Page 1
        "g07", "p1601", "c00", "b2614", "i0008", "#9", "w0100", "#1", "NL", "i0008", "#10", "NL", "#11", "NL",
        "w0192", "f0001", "FF",
        // Page 2
        "p1601", "i0012", "#11", "NL", "#11", "NL", "#15", "NL", "w0120", "f0001", "FF",
        // Page 3
        "p1601", "#8", "NL", "#11", "NL", "w0120", "f0001", "FF",
        // Page 4
        "p1601", "#13", "NL", "w0120", "f0001", "FF",
        // Page 5
        "p1601", "#12", "NL", "#8", "NL", "w0150", "f0003", "FF",
        // Page 6
        "p2809", "i0024", "c01", "c01", "#1", "c00", "#5", "w0192", "f0005", "FF", "END"};
    std::size_t end_at = 0;
    EXPECT_EQ(script_tokens(intro_text_update_table.data(), intro_text_update_table.size(), &end_at), expected);
    EXPECT_EQ(end_at, 404u);
    for (std::size_t i = 405; i < INTRO_TEXT_SCRIPT_BYTES; ++i) EXPECT_EQ(intro_text_update_table[i], ' ') << i;
    EXPECT_EQ(intro_picture_update_table,
              (std::array<std::uint32_t, INTRO_PICTURE_CODES>{0, 5476, 5477, 5474, 5475, 5472, 5473, 0}));
}

// ---- The interpreter at the script's end ----

// A script at the start of a buffer whose bytes past the script are digits: an interpreter that
// read past the script's end would find a well-formed element there.
struct EndCase {
    const char* script;
    int steps_to_end;  // steps returning 0 before the one that returns 1
};

TEST(SpeechScriptEnd, ElementsThatWouldReachPastTheEndEndTheScript) {
    const EndCase cases[] = {
        {"w01", 0},   // a wait whose digits run past the end
        {"b26", 0},   // size and spacing
        {"i0", 0},    // a character delay
        {"p160", 0},  // a page position
        {"f", 0},     // fades
        {"c", 0},     // a colour
        {"g0", 0},    // a picture
        {"z", 1},     // an unknown last byte steps to the end, not past it
        {"zzz", 2},   // the second one is the last byte
        {"zz", 1},    // two bytes: one step to the end
        // Elements that end exactly at the end still run, and the next step ends the script.
        {"w0000", 1}, {"b2614", 1}, {"i0008", 1}, {"p1601", 1}, {"f0000", 1}, {"c01", 1},
    };
    for (const EndCase& c : cases) {
        std::uint8_t buffer[32];
        std::memset(buffer, '0', sizeof buffer);
        const std::size_t n = std::strlen(c.script);
        std::memcpy(buffer, c.script, n);
        const std::uint8_t* end = buffer + n;
        IntroTextState s{};
        s.page_start = s.cursor = buffer;
        s.text_fade_level = 128;
        int steps = 0;
        int result = 0;
        for (; steps < 8 && (result = intro_text_step(s, end)) == 0; ++steps) {
            ASSERT_LE(s.cursor, end) << c.script;
            s.wait = 0;
        }
        EXPECT_EQ(result, 1) << c.script;
        EXPECT_EQ(steps, c.steps_to_end) << c.script;
        EXPECT_LE(s.cursor, end) << c.script;
        EXPECT_EQ(s.wait, 0) << c.script << ": nothing read from past the end";
        EXPECT_EQ(s.picture, 0) << c.script;
    }
}

TEST(SpeechScriptEnd, TheFillingAfterTheEndByteIsRevealedUpToTheEndAndNoFurther) {
    // From the first space after the end byte: 405, 407, ..., 415, then the end.
    IntroTextState s{};
    s.page_start = s.cursor = intro_text_update_table.data() + 405;
    s.text_fade_level = 128;
    const std::uint8_t* end = intro_text_update_table.data() + INTRO_TEXT_SCRIPT_BYTES;
    std::vector<std::ptrdiff_t> at;
    for (int i = 0; i < 10; ++i) {
        if (intro_text_step(s) == 1) break;
        at.push_back(s.cursor - intro_text_update_table.data());
    }
    EXPECT_EQ(at, (std::vector<std::ptrdiff_t>{407, 409, 411, 413, 415, 416}));
    EXPECT_EQ(s.cursor, end);
}

// ---- The scene on the test disc ----

constexpr int canvas_width = 768, canvas_height = 576;

// The ending task (task 7) started alone on the booted test disc, every frame a whole game frame
// drawn on a software canvas in screen mode 0. The staff-roll task that follows does nothing here.
class SpeechScene : public test_support::DiscBootTest {
protected:
    void SetUp() override { ASSERT_TRUE(canvas.ready()) << SDL_GetError(); }
    void TearDown() override {
        task_routine_override(TASK_STAFF_ROLL, nullptr);
        DiscBootTest::TearDown();
    }
    // Boots (with the noise picture's colours all transparent when asked) and starts the ending.
    void start(bool transparent_noise = false) {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc([&](iso::Image& image) {
            if (!transparent_noise) return;
            for (iso::File& f : image.files) {
                if (f.path == "DATA/NOIZU.8;1") std::fill(f.data.begin(), f.data.begin() + 512, 0);
            }
        }));
        ASSERT_NO_FATAL_FAILURE(boot());
        g_screen_mode = 0;
        g_screen_wide = 0;
        display_reset();
        task_reset_all();
        task_routine_override(TASK_STAFF_ROLL, [] {});
        fade_reset();
        std::memset(g_ending_work, 0, sizeof g_ending_work);
        reg_set_w(reg_d0, TASK_ENDING);
        task_start();
    }
    static const TaskSlot* slot_of(std::uint16_t type) {
        for (const TaskSlot& slot : active_tasks) {
            if (slot.type == (TASK_TYPE_BUSY | type)) return &slot;
        }
        return nullptr;
    }
    static int ending_phase() {
        const TaskSlot* slot = slot_of(TASK_ENDING);
        return slot ? arcade_byte_read(slot, 3) : -1;
    }

    // The canvas pixel of game point (x, y) of screen mode 0.
    Rgba at(double x, double y) const {
        return canvas.pixel(static_cast<int>((x + 1) * canvas_width / 448), static_cast<int>((2 * y + 2) * canvas_height / 448));
    }
    static bool dark(const Rgba& p) { return p.r < 12 && p.g < 12 && p.b < 12; }
    // How many canvas pixels of the game rectangle are lit.
    int lit_in(int x, int y, int w, int h) const {
        const int cx0 = (x + 1) * canvas_width / 448, cx1 = (x + w) * canvas_width / 448;
        const int cy0 = (2 * y + 2) * canvas_height / 448, cy1 = (2 * (y + h)) * canvas_height / 448;
        int lit = 0;
        for (const Rgba& p : canvas.read(cx0, cy0, cx1 - cx0, cy1 - cy0)) lit += !dark(p);
        return lit;
    }

    static constexpr std::uint16_t TASK_ENDING = 7, TASK_STAFF_ROLL = 15;
    SoftwareCanvas canvas{canvas_width, canvas_height, CanvasBinding::game};
};

TEST_F(SpeechScene, TheNoiseAlphaTakesTheFirstRandomDrawThenTheTexelOrigin) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const int frame_count : {4, 5}) {
        IntroTextState s{};
        s.picture = 7;
        s.picture_fade_length = 32;
        s.frame_count = frame_count;
        std::srand(1234);
        intro_picture_draw(s);
        const QuadQueueEntry e = g_quad_queue[0];  // the noise quad, queued last
        std::srand(1234);
        int alpha = 0;
        if (frame_count % 2 == 0) alpha = 64 + (std::rand() & 31);
        const int u = std::rand() % 272;
        const int v = std::rand() % 32;
        EXPECT_EQ(e.alpha, alpha) << frame_count;
        EXPECT_EQ(e.u[0], u) << frame_count;
        EXPECT_EQ(e.u[1], u + 240) << frame_count;
        EXPECT_EQ(e.v[0], v) << frame_count;
        EXPECT_EQ(e.v[1], v + 224) << frame_count;
        EXPECT_EQ(e.x[0], 176);
        EXPECT_EQ(e.x[1], 448);
        EXPECT_EQ(e.y[0], 0);
        EXPECT_EQ(e.y[1], 224);
        EXPECT_EQ(e.clut, 0x383Cu);
        EXPECT_EQ(e.tex, 8768u);
        EXPECT_EQ(e.brightness, 128);
    }
    EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
}

// The scene's state is not in the quick-state: one loaded in the middle of the scene by a fresh
// run finds the work record marking the scene begun and a state that points nowhere. The scene
// starts over instead of reading through it.
TEST_F(SpeechScene, AStateThatPointsOutsideTheScriptStartsTheSceneOver) {
    ASSERT_NO_FATAL_FAILURE(start());
    frames(60);
    ASSERT_EQ(ending_phase(), 1);
    ASSERT_EQ(arcade_word_read(g_ending_work, 6), 1);
    intro_text_update_state = IntroTextState{};
    frame();
    EXPECT_EQ(intro_text_update_state.cursor, intro_text_update_table.data() + 3) << "\"g07\" again";
    EXPECT_EQ(intro_text_update_state.picture, 7);
    EXPECT_EQ(intro_text_update_state.text_fade_level, 128);
    EXPECT_EQ(intro_text_update_state.frame_count, 1);
    EXPECT_EQ(ending_phase(), 1);
    EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
}

// Scene frame k is the scene's k-th call (the ending's begin takes the game frame before the
// first). From the script: "g07" runs in frame 1 and its fade-in holds the script to frame 33;
// page 1's first character is revealed in frame 37 and shows from frame 38, the next every 9 frames;
// the wait of 100 puts the tenth at frame 219; page 1's text fade runs from frame 614, its form feed
// in frame 630; page 5's "f0003" in frame 2366 starts the picture's 48-frame fade-out; page 6 begins
// at frame 2415 with "p2809", its first character revealed in frame 2419; the end byte runs in frame
// 2892.
constexpr int FIRST_CHARACTER = 37, PAGE_1_FADE = 614, PAGE_1_FORM_FEED = 630, PICTURE_FADE_OUT = 2366,
              PAGE_6 = 2415, SCENE_END = 2892;

// Game points in the picture's band, away from the text.
const double band_points[][2] = {{180, 10}, {250, 60}, {320, 120}, {400, 170}, {444, 215}};

bool near(const Rgba& p, double r, double g, double b, double tolerance = 4) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

class SpeechScenePlayed : public SpeechScene {
protected:
    // Plays scene frames up to `last`, rasterising only the frames of `drawn` and calling
    // look(k) after each of them. after[k] is the scene state after frame k, phase[k] the ending
    // task's phase byte.
    template <class Look>
    void play(int last, const std::vector<int>& drawn, Look look) {
        pc_gs_leave_out_pixels(true);
        frame();  // the ending's begin
        after.assign(1, IntroTextState{});
        phase.assign(1, ending_phase());
        for (int k = 1; k <= last; ++k) {
            const bool draw = std::find(drawn.begin(), drawn.end(), k) != drawn.end();
            pc_gs_leave_out_pixels(!draw);
            frame();
            after.push_back(intro_text_update_state);
            phase.push_back(ending_phase());
            if (draw) look(k);
        }
        pc_gs_leave_out_pixels(false);
    }
    void TearDown() override {
        pc_gs_leave_out_pixels(false);
        SpeechScene::TearDown();
    }
    // The script offset of the cursor after frame k.
    std::ptrdiff_t cursor_after(int k) const { return after[static_cast<std::size_t>(k)].cursor - intro_text_update_table.data(); }
    // The frames in which a character was revealed, in order.
    std::vector<int> reveals(int last) const {
        std::vector<int> frames;
        for (int k = 2; k <= last; ++k) {
            const std::uint8_t b = intro_text_update_table[static_cast<std::size_t>(cursor_after(k - 1))];
            const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF);
            if (lead && cursor_after(k) == cursor_after(k - 1) + 2) frames.push_back(k);
        }
        return frames;
    }
    // Whether the character box at (x, y), 26 x 14, shows its glyph.
    bool glyph_at(int x, int y) const { return lit_in(x + 2, y + 1, 22, 12) > 40; }

    std::vector<IntroTextState> after;
    std::vector<int> phase;
};

TEST_F(SpeechScenePlayed, NothingIsDrawnBeforeThePictureWhichFadesInInItsBandAndFlickers) {
    ASSERT_NO_FATAL_FAILURE(start(true));  // the noise picture drawn fully transparent
    std::vector<int> drawn;
    for (int k = 1; k <= 38; ++k) drawn.push_back(k);
    std::vector<std::vector<Rgba>> band(39);
    int lit_first = -1;
    play(38, drawn, [&](int k) {
        if (k == 1) lit_first = lit_in(0, 0, 447, 223);
        for (const auto& p : band_points) band[static_cast<std::size_t>(k)].push_back(at(p[0], p[1]));
        if (k == 36) {
            // The band's edges: x 176 to 448, y 0 to 224.
            EXPECT_TRUE(dark(at(173, 100)));
            EXPECT_FALSE(dark(at(178, 100)));
            EXPECT_FALSE(dark(at(446, 100)));
            EXPECT_FALSE(dark(at(300, 0.5)));
            EXPECT_FALSE(dark(at(300, 222)));
            EXPECT_EQ(lit_in(0, 0, 150, 223), 0) << "no text yet";
        }
    });
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_EQ(lit_first, 0) << "frame 1 draws nothing";
    EXPECT_EQ(after[1].picture, 7) << "\"g07\" ran in frame 1";
    EXPECT_EQ(cursor_after(32), 3) << "the fade-in holds the script";
    EXPECT_EQ(cursor_after(33), 8) << "\"p1601\" in frame 33";

    // Frame 36 (frame count 35, odd): the picture opaque, the noise and the box invisible: the
    // band shows the test disc's KEL picture, texel u = 272 + (x - 176) x 240 / 272, v = y.
    const std::vector<std::uint8_t> kel = test_disc::picture_file_contents("\\DATA\\KEL.8;1");
    ASSERT_EQ(kel.size(), 512u + 512u * 256u);
    // A 256-colour table is laid out 16 x 16 in blocks of 32 whose second and third eights trade
    // places.
    const auto colour = [&](std::size_t pixel) {
        const std::size_t index = (pixel & ~std::size_t{0x18}) | (pixel & 8) << 1 | (pixel & 0x10) >> 1;
        const unsigned c = kel[2 * index] | kel[2 * index + 1] << 8;
        return Rgba{static_cast<std::uint8_t>((c & 31) << 3), static_cast<std::uint8_t>((c >> 5 & 31) << 3),
                    static_cast<std::uint8_t>((c >> 10 & 31) << 3), 255};
    };
    for (std::size_t i = 0; i < std::size(band_points); ++i) {
        const Rgba p = band[36][i];
        const int u = 272 + static_cast<int>((band_points[i][0] - 176) * 240 / 272);
        const int v = static_cast<int>(band_points[i][1]);
        bool found = false;
        for (int du = -2; du <= 2 && !found; ++du) {
            for (int dv = -2; dv <= 2 && !found; ++dv) {
                const int uu = std::clamp(u + du, 0, 511), vv = std::clamp(v + dv, 0, 255);
                const Rgba c = colour(kel[512 + static_cast<std::size_t>(vv) * 512 + static_cast<std::size_t>(uu)]);
                found = c.r == p.r && c.g == p.g && c.b == p.b;
            }
        }
        EXPECT_TRUE(found) << "point " << i << ": " << testing::PrintToString(p);
    }
    // The fade-in: in frame k the box's alpha is (34 - k) x 4 (count 34 - k of 32 before the
    // frame's step); on the odd frame counts (even k) the band is the picture under the box.
    for (int k = 2; k <= 34; k += 2) {
        const double keep = (128.0 - (34 - k) * 4) / 128;
        for (std::size_t i = 0; i < std::size(band_points); ++i) {
            const Rgba c = band[36][i], p = band[static_cast<std::size_t>(k)][i];
            EXPECT_TRUE(near(p, c.r * keep, c.g * keep, c.b * keep)) << "frame " << k << " point " << i << ": "
                                                                      << testing::PrintToString(p);
        }
    }
    // After the fade-in the picture flickers: alpha 96 on even frame counts, 128 on odd ones.
    for (std::size_t i = 0; i < std::size(band_points); ++i) {
        const Rgba c = band[36][i];
        EXPECT_TRUE(near(band[37][i], c.r * 0.75, c.g * 0.75, c.b * 0.75)) << testing::PrintToString(band[37][i]);
        EXPECT_EQ(band[38][i], c);
    }
}

TEST_F(SpeechScenePlayed, CharactersAppearOneByOneDownTheirColumns) {
    ASSERT_NO_FATAL_FAILURE(start());
    bool shown_37 = true, shown_38 = false, second_38 = true, second_46 = true, second_47 = false;
    std::vector<std::pair<int, int>> missing, extra;
    play(PAGE_1_FORM_FEED + 30, {37, 38, 46, 47, 420}, [&](int k) {
        // Page 1: column c at x = 128 - 32c, row r at y = 8 + 14r.
        if (k == 37) shown_37 = glyph_at(128, 8);
        if (k == 38) shown_38 = glyph_at(128, 8), second_38 = glyph_at(128, 22);
        if (k == 46) second_46 = glyph_at(128, 22);
        if (k == 47) second_47 = glyph_at(128, 22);
        if (k != 420) return;
        // The whole page: columns of 10, 10 and 11 characters; nothing past them.
        const int rows[] = {10, 10, 11, 0};
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r <= rows[c]; ++r) {
                const bool shown = glyph_at(128 - 32 * c, 8 + 14 * r);
                if (r < rows[c] && !shown) missing.emplace_back(c, r);
                if (r == rows[c] && shown) extra.emplace_back(c, r);
            }
        }
    });
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_FALSE(shown_37) << "revealed in frame 37, drawn from the next";
    EXPECT_TRUE(shown_38);
    EXPECT_FALSE(second_38);
    EXPECT_FALSE(second_46);
    EXPECT_TRUE(second_47);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing, the first at column "
                                 << (missing.empty() ? 0 : missing[0].first) << " row " << (missing.empty() ? 0 : missing[0].second);
    EXPECT_TRUE(extra.empty());

    // Page 1 reveals every 9 frames (delay 8), with the wait of 100 frames before the tenth; page 2
    // every 13 (delay 12).
    const std::vector<int> seen = reveals(PAGE_1_FORM_FEED + 30);
    ASSERT_GE(seen.size(), 33u);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(seen[static_cast<std::size_t>(j)], FIRST_CHARACTER + 9 * j) << j;
    EXPECT_EQ(seen[9], 219);
    EXPECT_EQ(seen[10], 230) << "after the newline and \"i0008\"";
    EXPECT_EQ(seen[11], 239);
    EXPECT_EQ(seen[31], PAGE_1_FORM_FEED + 3) << "page 2: \"p1601\", \"i0012\", then the first character";
    EXPECT_EQ(seen[32], PAGE_1_FORM_FEED + 3 + 13);

    // Page 1's text fade: 16 frames from "f0001", the level count x 128 / 16; the form feed puts
    // it back to 128 and starts the page at the cursor.
    std::vector<int> levels;
    for (int k = PAGE_1_FADE; k <= PAGE_1_FORM_FEED; ++k) levels.push_back(after[static_cast<std::size_t>(k)].text_fade_level);
    std::vector<int> expected{128};
    for (int count = 15; count >= 1; --count) expected.push_back(count * 8);
    expected.push_back(128);
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(after[PAGE_1_FORM_FEED].page_start, after[PAGE_1_FORM_FEED].cursor);
    EXPECT_EQ(cursor_after(PAGE_1_FORM_FEED), 107);
}

TEST_F(SpeechScenePlayed, ThePictureFadesOutAndTheLastPageStandsOnTheDarkScreenUntilTheEnd) {
    ASSERT_NO_FATAL_FAILURE(start());
    const int odd_counts[] = {PICTURE_FADE_OUT, PICTURE_FADE_OUT + 2, PICTURE_FADE_OUT + 24, PICTURE_FADE_OUT + 48,
                              PAGE_6 + 5};
    std::vector<int> drawn(std::begin(odd_counts), std::end(odd_counts));
    drawn.push_back(2450);
    std::vector<std::vector<Rgba>> band;
    bool first_shown = false, second_shown = true, second_later = false, third_later = true;
    Rgba first_colour{}, second_colour{};
    const auto mean = [&](int x, int y) {
        long r = 0, g = 0, n = 0;
        const int cx = (x + 4) * canvas_width / 448, cy = (2 * y + 4) * canvas_height / 448;
        for (const Rgba& p : canvas.read(cx, cy, 30, 24)) {
            if (dark(p)) continue;
            r += p.r, g += p.g, ++n;
        }
        return n ? Rgba{static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), 0, 255} : Rgba{};
    };
    play(SCENE_END, drawn, [&](int k) {
        if (k == 2450) {
            first_colour = mean(224, 72);
            second_colour = mean(224, 86);
            second_later = glyph_at(224, 86);
            third_later = glyph_at(224, 100);
            return;
        }
        std::vector<Rgba> row;
        for (const auto& p : band_points) row.push_back(at(p[0], p[1]));
        band.push_back(row);
        if (k == PAGE_6 + 5) first_shown = glyph_at(224, 72), second_shown = glyph_at(224, 86);
    });
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    // Frame 2366 ran "f0003": the box starts at alpha 0 and closes over 48 frames as
    // 128 - count x 128 / 48; from frame 2415 it stays opaque.
    const double keeps[] = {1.0, 1 - (128 - 47 * 128 / 48) / 128.0, 1 - (128 - 25 * 128 / 48) / 128.0,
                            1 - (128 - 1 * 128 / 48) / 128.0, 0.0};
    for (std::size_t f = 0; f < std::size(keeps); ++f) {
        for (std::size_t i = 0; i < std::size(band_points); ++i) {
            const Rgba c = band[0][i], p = band[f][i];
            EXPECT_TRUE(near(p, c.r * keeps[f], c.g * keeps[f], c.b * keeps[f]))
                << "frame " << odd_counts[f] << " point " << i << ": " << testing::PrintToString(p);
        }
    }
    EXPECT_EQ(after[PICTURE_FADE_OUT].picture_fade_mode, 1);
    EXPECT_EQ(after[PICTURE_FADE_OUT].text_fade_length, 16);
    EXPECT_EQ(after[PAGE_6 - 1].text_fade_level, 128) << "the form feed after the fade-out";

    // Page 6 at column 28, row 9 (x 224, y 72) over the opaque box: its first character, revealed
    // in frame 2419, shows in frame 2420; "c01" twice takes two frames, and the first character is
    // drawn in colour 1, the next in colour 0.
    EXPECT_TRUE(first_shown);
    EXPECT_FALSE(second_shown);
    EXPECT_TRUE(second_later) << "revealed in frame 2445";
    EXPECT_FALSE(third_later) << "revealed in frame 2470";
    EXPECT_EQ(cursor_after(PAGE_6 + 1) - cursor_after(PAGE_6), 5) << "\"i0024\"";
    EXPECT_EQ(cursor_after(PAGE_6 + 2) - cursor_after(PAGE_6 + 1), 3) << "the first \"c01\"";
    EXPECT_EQ(cursor_after(PAGE_6 + 3) - cursor_after(PAGE_6 + 2), 3) << "the second \"c01\"";
    EXPECT_EQ(cursor_after(PAGE_6 + 4) - cursor_after(PAGE_6 + 3), 2) << "the character";
    EXPECT_NE(first_colour, second_colour);

    // The end byte: phase 2 in the frame that runs it, then the ending's finish starts the staff
    // roll and ends the task (both served at the start of the frame after).
    EXPECT_EQ(phase[SCENE_END - 1], 1);
    EXPECT_EQ(phase[SCENE_END], 2);
    EXPECT_EQ(cursor_after(SCENE_END), 404);
    frame();
    EXPECT_NE(slot_of(TASK_ENDING), nullptr);
    frame();
    EXPECT_EQ(slot_of(TASK_ENDING), nullptr);
    EXPECT_NE(slot_of(TASK_STAFF_ROLL), nullptr);
}
}  // namespace speech_scene_test_cases
#endif
