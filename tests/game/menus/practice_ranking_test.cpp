// The practice ranking page (menu page 13) and the new-record notice against recorders of what
// they draw and play: practice_ranking.cpp is linked alone with the register file, and this file
// defines the menu framework's globals, the row slide, the queues, the box and the sounds in
// place of their owners. Nothing in the game opens either display; the tests open them as a
// caller would: page 13 by making it the current page at its step 0, the notice by running its
// update in the result menu's place.
#include "game/menus/practice_ranking.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay.hpp"

// ---- Stand-ins ----
MenuPageState g_menu_simulation, g_menu_practice_ranking;
MenuItem g_menu_items[MENU_ITEM_BLOCKS][MENU_ROWS_PER_PAGE];
const MenuPosition g_menu_item_positions_a[MENU_ROWS_PER_PAGE] = {
    {396, 8}, {356, 8}, {332, 8}, {308, 8}, {284, 8}, {260, 8}, {236, 8}, {212, 8},
    {188, 8}, {164, 8}, {140, 8}, {116, 8}, {92, 8},  {68, 8},  {20, 8},  {-4, 8},
};
std::uint8_t g_menu_page;
std::int8_t g_menu_cursor;
std::uint8_t g_menu_fade_state;
std::int32_t g_menu_alpha;
std::uint8_t g_menu_box_fade_state, g_menu_box_alpha;
std::uint8_t g_menu_pad;
PadButtons g_pad_trigger[3], g_pad_repeat[3];
std::uint32_t g_frame_counter;
std::int32_t g_practice_ranking[PRACTICE_STAGES][PRACTICE_DIFFICULTIES][PRACTICE_PLACES];
std::uint8_t pc_replay[PC_REPLAY_BYTES];
const char* const g_menu_arrow_text[2] = {"<", ">"};
const char* const g_menu_difficulty_names[4] = {"EASY", "NORMAL", "HARD", "VERY HARD"};

namespace {

struct Label {
    std::string text;
    int x, y, depth, alpha;
};
struct Box {
    int x, y, w, h, z, alpha, red, green, blue;
    bool operator==(const Box&) const = default;
};
struct Message {
    std::string text;
    int x, y, alpha;
};
std::vector<Label> labels;
std::vector<Box> boxes;
std::vector<Message> messages;
std::vector<std::string> sounds;
int slide_frames_left[MENU_ITEM_BLOCKS];

// The rows slide in from -x and arrive in their 60th frame, as the framework's slide does.
constexpr int slide_frames = 60;

}  // namespace

void menu_items_slide_in(int page) {
    const int count = page == MENU_PAGE_PRACTICE_RANKING ? 15 : 12;
    for (int r = 0; r < count; ++r) {
        MenuItem& item = g_menu_items[page][r];
        item = MenuItem{};
        item.target_x = g_menu_item_positions_a[r].x;
        item.target_y = item.y = g_menu_item_positions_a[r].y;
        item.x = -item.target_x;
        item.depth = 100 + page;
        item.visible = 1;
    }
    slide_frames_left[page] = slide_frames;
}
int menu_items_slide_update(int page) {
    if (--slide_frames_left[page] > 0) return 0;
    for (MenuItem& item : g_menu_items[page]) item.x = item.target_x;
    return 1;
}
void menu_message_draw(int x, int y) { messages.push_back({reinterpret_cast<const char*>(reg_a0), x, y, g_menu_alpha}); }
void glyph_queue_clear() { labels.clear(); }
void glyph_queue_add(int x, int y, int z, int, int brightness, int alpha, int two_tile) {
    EXPECT_EQ(brightness, 128);
    EXPECT_EQ(two_tile, 1);
    labels.push_back({reinterpret_cast<const char*>(reg_a0), x, y, z, alpha});
}
void glyph_queue_flush() {}
void text_queue_clear() {}
void text_flush() {}
void gfx_draw_color_box(int x, int y, int w, int h, int z, int alpha, int red, int green, int blue) {
    boxes.push_back({x, y, w, h, z, alpha, red, green, blue});
}
void sfx_menu_tick() { sounds.emplace_back("tick"); }
void sfx_menu_confirm() { sounds.emplace_back("confirm"); }

namespace {

// The label drawn at (x, y), or "" when none.
std::string label_at(int x, int y) {
    for (const Label& l : labels) {
        if (l.x == x && l.y == y) return l.text;
    }
    return "";
}
int alpha_at(int x, int y) {
    for (const Label& l : labels) {
        if (l.x == x && l.y == y) return l.alpha;
    }
    return -1;
}

int row_x(int row) { return g_menu_item_positions_a[row].x; }
constexpr int y_left = 8 + 16, y_right = 8 + 128;
constexpr PadButtons left = 0x8000, right = 0x2000, circle = 0x20, cross = 0x40;

class PracticeRanking : public testing::Test {
protected:
    void SetUp() override {
        std::memset(g_menu_items, 0, sizeof g_menu_items);
        std::memset(g_practice_ranking, 0, sizeof g_practice_ranking);
        std::memset(pc_replay, 0, sizeof pc_replay);
        std::memset(g_pad_trigger, 0, sizeof g_pad_trigger);
        std::memset(g_pad_repeat, 0, sizeof g_pad_repeat);
        g_menu_simulation = g_menu_practice_ranking = MenuPageState{};
        g_result_notice_step = g_result_notice_state = 0;
        g_menu_ranking_alpha = 0;
        result_notice_slide_state = 0;
        menu_ranking_scores_format_state = 0;
        g_menu_page = MENU_PAGE_PRACTICE_RANKING;
        g_menu_pad = 0;
        g_menu_cursor = 0;
        g_menu_box_fade_state = g_menu_box_alpha = 0;
        g_menu_alpha = 0;
        g_frame_counter = 0;
        labels.clear();
        boxes.clear();
        messages.clear();
        sounds.clear();
    }

    // One frame of page 13 and its drawing, as the menu runs and draws a current page.
    static void page_frame(PadButtons repeat = 0, PadButtons trigger = 0) {
        g_pad_repeat[g_menu_pad & 1] = repeat;
        g_pad_trigger[g_menu_pad & 1] = trigger;
        if (g_menu_page == MENU_PAGE_PRACTICE_RANKING) menu_practice_ranking_page();
        labels.clear();
        messages.clear();
        menu_practice_ranking_draw();
        g_pad_repeat[g_menu_pad & 1] = g_pad_trigger[g_menu_pad & 1] = 0;
        ++g_frame_counter;
    }
    // Enters page 13 and runs it until it takes input and its fade-in is over.
    static void page_open() {
        for (int i = 0; i < 100 && !(g_menu_practice_ranking.step == 2 && g_menu_practice_ranking.fade == 0); ++i) {
            page_frame();
        }
        ASSERT_EQ(g_menu_practice_ranking.step, 2);
        ASSERT_EQ(g_menu_practice_ranking.alpha, 128);
    }

    // One frame of the notice, as the result menu's step 80 runs it, and its drawing; the result.
    static int notice_frame(PadButtons trigger = 0) {
        g_pad_trigger[g_menu_pad & 1] = trigger;
        const int done = result_notice_update();
        boxes.clear();
        messages.clear();
        menu_ranking_draw();
        g_pad_trigger[g_menu_pad & 1] = 0;
        return done;
    }
    // Starts the notice and runs it until its bars and its text have faded in.
    static void notice_open() {
        for (int i = 0; i < 100 && !(g_result_notice_step == 2 && g_menu_box_fade_state == 0 &&
                                     g_result_notice_state == 0);
             ++i) {
            ASSERT_EQ(notice_frame(), 0);
        }
        ASSERT_EQ(g_result_notice_step, 2);
    }
};

TEST_F(PracticeRanking, ScoreTextsReadTheWholeScoreRightAligned) {
    struct Case {
        std::int32_t stored;
        const char* text;
    };
    const Case cases[] = {
        {0, "         0"},  {5, "        50"},  {-7, "         0"}, {123456789, "1234567890"},
        {1000000000, "9999999990"},  // ten digits cannot be shown: the largest that can
        {40, "       400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        g_practice_ranking[6][3][4] = c.stored;
        menu_ranking_scores_format_state = c.stored;
        std::memset(g_menu_ranking_score_texts, 'x', sizeof g_menu_ranking_score_texts);
        menu_ranking_scores_format(6, 3);
        EXPECT_STREQ(g_menu_ranking_score_texts[4], c.text);
        EXPECT_STREQ(g_menu_ranking_score_texts[5], c.text) << "the run's score";
        for (int p = 0; p < 4; ++p) EXPECT_STREQ(g_menu_ranking_score_texts[p], "         0");
    }
    // An entry outside the block, as an unchecked header may name it, shows empty places.
    g_practice_ranking[0][0][0] = 9;
    for (const auto& [stage, difficulty] : {std::pair{10, 0}, std::pair{-1, 0}, std::pair{0, 4}}) {
        menu_ranking_scores_format(stage, difficulty);
        EXPECT_STREQ(g_menu_ranking_score_texts[0], "         0");
    }
}

TEST_F(PracticeRanking, AnEmptyBlockShowsTwentyZeroFieldsUnderStageOneOne) {
    ASSERT_NO_FATAL_FAILURE(page_open());
    page_frame();
    for (int k = 0; k < 5; ++k) {
        for (int row : {3 + k, 9 + k}) {
            SCOPED_TRACE(row);
            EXPECT_EQ(label_at(row_x(row), y_left), "         0");
            EXPECT_EQ(label_at(row_x(row), y_right), "         0");
            EXPECT_EQ(alpha_at(row_x(row), y_left), 128);
        }
    }
    EXPECT_EQ(label_at(row_x(0), 8), "PRACTICE STAGE RANKING");
    EXPECT_EQ(label_at(row_x(1), 8), "1   STAGE                 ");
    EXPECT_EQ(label_at(row_x(1), 8 + 112), "1-1");
    EXPECT_EQ(label_at(row_x(1), 8 - 8), "<");
    EXPECT_EQ(label_at(row_x(1), 8 + 208), ">");
    EXPECT_EQ(label_at(row_x(3), 8), "1.            1.");
    EXPECT_EQ(label_at(row_x(13), 8), "5.            5.");
    EXPECT_EQ(label_at(row_x(14), 8), "              EXIT");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "\x81\x7E\x81\x8F");
    EXPECT_EQ(messages[0].x, row_x(14) - 10);
    EXPECT_EQ(messages[0].y, 8 + 88);
    EXPECT_EQ(messages[0].alpha, 128);
    EXPECT_EQ(g_menu_items[13][5].depth, 113);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(PracticeRanking, EachDifficultyFillsItsOwnColumn) {
    g_practice_ranking[0][0][0] = 1;
    g_practice_ranking[0][1][1] = 22;
    g_practice_ranking[0][2][2] = 5;
    g_practice_ranking[0][3][4] = 999999999;
    ASSERT_NO_FATAL_FAILURE(page_open());
    page_frame();
    EXPECT_EQ(label_at(row_x(3), y_left), "        10") << "EASY, 1ST";
    EXPECT_EQ(label_at(row_x(4), y_right), "       220") << "NORMAL, 2ND";
    EXPECT_EQ(label_at(row_x(11), y_left), "        50") << "HARD, 3RD";
    EXPECT_EQ(label_at(row_x(13), y_right), "9999999990") << "VERY HARD, 5TH";
    EXPECT_EQ(label_at(row_x(3), y_right), "         0");
}

TEST_F(PracticeRanking, LeftAndRightWrapOverTheTenStagesWithTheTick) {
    g_practice_ranking[9][0][0] = 7;
    g_practice_ranking[0][0][0] = 3;
    ASSERT_NO_FATAL_FAILURE(page_open());
    page_frame(left);
    EXPECT_EQ(g_menu_practice_ranking.row, 9);
    EXPECT_EQ(sounds, std::vector<std::string>{"tick"});
    EXPECT_EQ(label_at(row_x(1), 8 + 112), "2-5");
    EXPECT_EQ(label_at(row_x(3), y_left), "        70") << "the scores change in the same frame";
    sounds.clear();
    page_frame(right);
    EXPECT_EQ(g_menu_practice_ranking.row, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"tick"});
    EXPECT_EQ(label_at(row_x(1), 8 + 112), "1-1");
    EXPECT_EQ(label_at(row_x(3), y_left), "        30");
    page_frame(right);
    page_frame(right);
    EXPECT_EQ(label_at(row_x(1), 8 + 112), "1-3");
    // Only the pad that entered simulation mode steers the page.
    g_pad_repeat[1] = right;
    page_frame();
    g_pad_repeat[1] = 0;
    EXPECT_EQ(g_menu_practice_ranking.row, 2);
}

TEST_F(PracticeRanking, CrossLeavesForTheSimulationPageAndCircleDoesNothing) {
    // Entered with the cursor bar of the page before still showing.
    g_menu_box_fade_state = 1;
    g_menu_box_alpha = 40;
    ASSERT_NO_FATAL_FAILURE(page_open());
    page_frame(0, circle);
    page_frame(0x1000 | 0x4000, 0);  // up and down
    EXPECT_EQ(g_menu_practice_ranking.step, 2);
    EXPECT_EQ(g_menu_page, MENU_PAGE_PRACTICE_RANKING);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(g_menu_box_fade_state, 0) << "no cursor bar on this page";
    EXPECT_EQ(g_menu_box_alpha, 0);
    g_menu_simulation.step = 2;
    page_frame(0, cross);
    EXPECT_EQ(g_menu_box_fade_state, 0) << "no cursor bar fades in under the leaving page";
    EXPECT_EQ(g_menu_box_alpha, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"confirm"});
    EXPECT_EQ(g_menu_page, MENU_PAGE_SIMULATION);
    EXPECT_EQ(g_menu_simulation.step, 0);
    EXPECT_EQ(g_menu_simulation.row, 4);
    EXPECT_EQ(g_menu_practice_ranking.step, 3);
    EXPECT_EQ(g_menu_practice_ranking.alpha, 0);
    EXPECT_EQ(g_menu_fade_state, 1);
    EXPECT_EQ(g_menu_alpha, 0);
    EXPECT_TRUE(labels.empty()) << "the rows vanish at once";
    EXPECT_TRUE(messages.empty());
    // Until the menu is reset the page rests at step 3; entered again then, it starts at 1-1.
    g_menu_page = MENU_PAGE_PRACTICE_RANKING;
    page_frame(right);
    EXPECT_EQ(g_menu_practice_ranking.step, 3);
    g_menu_practice_ranking = MenuPageState{};
    ASSERT_NO_FATAL_FAILURE(page_open());
    EXPECT_EQ(g_menu_practice_ranking.row, 0);
}

TEST_F(PracticeRanking, TheZeroRecordDrawsNothing) {
    g_menu_page = 0;
    page_frame();
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PracticeRanking, TheNoticeBarsMarkThePlaceAndTheScore) {
    const Box score_bar{164 - 8, 0, 18, 224, 90, 64, 180, 1, 1};
    struct Case {
        std::uint8_t place;
        std::vector<Box> bars;
    };
    const Case cases[] = {
        {0, {{308 - 8, 0, 18, 224, 90, 64, 180, 1, 1}, score_bar}},
        {4, {{212 - 8, 0, 18, 224, 90, 64, 180, 1, 1}, score_bar}},
        {5, {score_bar}},
        {200, {score_bar}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.place});
        SetUp();
        result_notice_slide_state = c.place;
        ASSERT_NO_FATAL_FAILURE(notice_open());
        notice_frame();
        EXPECT_EQ(boxes, c.bars);
        EXPECT_EQ(g_menu_ranking_alpha, 128);
        EXPECT_EQ(alpha_at(row_x(3), 8), 128);
    }
}

TEST_F(PracticeRanking, TheNoticeShowsTheStageDifficultyAndScoresOfTheHeader) {
    replay_image_word_set(pc_replay, rh::round, 1);
    replay_image_word_set(pc_replay, rh::stage, 2);
    replay_image_word_set(pc_replay, rh::difficulty, 3);
    g_practice_ranking[7][3][0] = 12345;
    g_practice_ranking[7][3][4] = 8;
    menu_ranking_scores_format_state = 600;
    ASSERT_NO_FATAL_FAILURE(notice_open());
    notice_frame();
    EXPECT_EQ(label_at(row_x(0), 8), "PRACTICE STAGE RANKING");
    EXPECT_EQ(alpha_at(row_x(0), 8), 128);
    EXPECT_EQ(label_at(row_x(1), 8), "STAGE ");
    EXPECT_EQ(label_at(row_x(1), 8 + 56), "2-3");
    EXPECT_EQ(label_at(row_x(1), 8 + 120), "VERY HARD");
    EXPECT_EQ(label_at(row_x(3), 8), "  1ST             PTS");
    EXPECT_EQ(label_at(row_x(3), 8 + 56), "    123450");
    EXPECT_EQ(label_at(row_x(7), 8 + 56), "        80");
    EXPECT_EQ(label_at(row_x(9), 8), "SCORE             PTS");
    EXPECT_EQ(label_at(row_x(9), 8 + 56), "      6000");
    EXPECT_EQ(label_at(row_x(11), 8), "            EXIT");
    EXPECT_EQ(g_menu_items[12][0].depth, 112);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "\x81\x9B\x81\x7E\x81\x8F");
    EXPECT_EQ(messages[0].x, row_x(11) - 10);
    EXPECT_EQ(messages[0].y, 64);
    // A header out of the tables' range shows no names and empty places.
    replay_image_word_set(pc_replay, rh::round, 3);
    replay_image_word_set(pc_replay, rh::difficulty, 9);
    notice_frame();
    EXPECT_EQ(label_at(row_x(1), 8 + 56), "");
    EXPECT_EQ(label_at(row_x(1), 8 + 120), "");
    EXPECT_EQ(label_at(row_x(3), 8 + 56), "         0");
}

TEST_F(PracticeRanking, TheNoticeTextAndBarsFadeFourAFrame) {
    // The text from the notice's first frame: 4 a frame up to 128 in its 32nd.
    const std::pair<int, int> text_in[] = {{1, 4}, {2, 8}, {16, 64}, {31, 124}, {32, 128}, {33, 128}};
    int frame = 0;
    for (const auto& [at, alpha] : text_in) {
        SCOPED_TRACE(at);
        while (frame < at) {
            ASSERT_EQ(notice_frame(), 0);
            ++frame;
        }
        // The rows are still sliding in: at their current places.
        EXPECT_EQ(alpha_at(g_menu_items[MENU_NOTICE_BLOCK][0].x, 8), alpha);
        EXPECT_EQ(alpha_at(g_menu_items[MENU_NOTICE_BLOCK][3].x, 8 + 56), alpha);
    }
    // The bars from the frame the rows arrive: 4 a frame up to 64 in its 16th.
    for (int i = 0; i < 100 && g_result_notice_step != 2; ++i) ASSERT_EQ(notice_frame(), 0);
    ASSERT_EQ(g_result_notice_step, 2);
    const std::pair<int, int> bars_in[] = {{1, 4}, {2, 8}, {15, 60}, {16, 64}, {17, 64}};
    frame = 1;
    for (const auto& [at, alpha] : bars_in) {
        SCOPED_TRACE(at);
        while (frame < at) {
            notice_frame();
            ++frame;
        }
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].alpha, alpha);
        EXPECT_EQ(boxes[1].alpha, alpha);
    }
    // From the frame of the button: the bars 4 a frame down and gone in the 16th, the text 4 a
    // frame down from 128 and gone in the 32nd.
    struct Out {
        int frame, bars, text;
    };
    const Out out[] = {{1, 60, 124}, {2, 56, 120}, {15, 4, 68}, {16, 0, 64}, {31, 0, 4}, {32, 0, -1}};
    notice_frame(circle);
    frame = 1;
    for (const Out& o : out) {
        SCOPED_TRACE(o.frame);
        while (frame < o.frame) {
            notice_frame();
            ++frame;
        }
        if (o.bars == 0) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[0].alpha, o.bars);
            EXPECT_EQ(boxes[1].alpha, o.bars);
        }
        EXPECT_EQ(alpha_at(row_x(0), 8), o.text);
    }
}

TEST_F(PracticeRanking, CircleOrCrossClosesTheNoticeAndItsLastFadeFrameHandsOver) {
    for (PadButtons button : {circle, cross}) {
        SCOPED_TRACE(button);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(notice_open());
        EXPECT_EQ(notice_frame(0x1000), 0) << "another button does nothing";
        EXPECT_EQ(notice_frame(button), 0);
        EXPECT_EQ(sounds, std::vector<std::string>{"confirm"});
        EXPECT_EQ(g_result_notice_step, 3);
        int frames = 1;
        int done = 0;
        for (; frames < 100 && done == 0; ++frames) done = notice_frame();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(frames, 33) << "the notice fades out over 32 frames; the update after that hands over";
        EXPECT_EQ(g_menu_ranking_alpha, 0);
        EXPECT_EQ(g_menu_box_alpha, 0);
        EXPECT_TRUE(boxes.empty());
        // Started again before the menu is reset, the notice ends at once.
        EXPECT_EQ(notice_frame(), 1);
    }
}

}  // namespace
