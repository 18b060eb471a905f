// The result menu against recorders of what it draws, sounds and reads: result_menu.cpp is linked
// alone with the register file, and this file defines the pads, the help box's fade, the boxes,
// the queues, the sounds and the replay slot list in place of their owners. The recorders of the
// draw calls overwrite registers, as the real ones may, so the hook's preservation shows.
#include "game/menus/result_menu.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "platform/pad/pad.hpp"
#include "tests/game/support/register_image.hpp"

// ---- Stand-ins of the neighbours ----
PadButtons g_pad_trigger[3], g_pad_repeat[3];
// Index into the pad arrays of the pad the menu reads. The tests use 0 and 1, the latter when
// player 2 entered.
std::uint8_t g_menu_pad;
// Direction of the help box's fade: 1 after opening, 2 once a row is chosen, 0 when it has come to
// rest.
std::uint8_t g_menu_fade_state;
std::int32_t g_menu_alpha, g_menu_left_panel_alpha;

namespace {
// Fields follow the argument order of gfx_draw_color_box, and the defaulted comparison lets a test
// check every box of a frame, with its order, in one vector.
struct Box {
    int x, y, w, h, z, alpha, red, green, blue;
    bool operator==(const Box&) const = default;
};
// Holds its own copy of the text, because the pointer register is overwritten right after
// recording. The arguments that are the same for each label are checked in the recorder and not
// kept.
struct Label {
    std::string text;
    int x, y, alpha;
    bool operator==(const Label&) const = default;
};
// Names of the recorded calls in order. Boxes, labels and the left panel go to their own
// recorders, so their order relative to these calls is not captured.
std::vector<std::string> calls;
std::vector<Box> boxes;
std::vector<Label> labels;
std::string help_text;
// Stays at -1 when the left panel was not drawn in the frame, which differs from a panel drawn at
// alpha 0.
int panel_alpha = -1;

// Puts junk in a few registers and the condition flag. Recorders that take text through reg_a0
// must copy it before calling this, since reg_a0 becomes null here.
void clobber() {
    reg_d0 = reg_d1 = reg_d7 = 0xDEADBEEF;
    reg_a0 = reg_a5 = nullptr;
    cond_flag = 0;
}
}  // namespace

void sfx_menu_confirm() { calls.push_back("confirm"); }
void sfx_menu_move() { calls.push_back("move"); }
void gfx_draw_color_box(int x, int y, int w, int h, int z, int alpha, int red, int green, int blue) {
    boxes.push_back({x, y, w, h, z, alpha, red, green, blue});
    clobber();
}
void frame_draw_left_panel(int alpha) {
    panel_alpha = alpha;
    clobber();
}
void text_queue_clear() { calls.push_back("text_queue_clear"); }
void text_flush() { calls.push_back("text_flush"); }
// The text comes in reg_a0 rather than as a parameter, so the caller must have set that register
// just before.
void menu_message_draw(int x, int y) {
    EXPECT_EQ(x, 54);
    EXPECT_EQ(y, 8);
    help_text = reinterpret_cast<const char*>(reg_a0);
    clobber();
}
// Empties the labels without logging a call, so it does not appear in the expected call lists. The
// flush leaves the labels in place, which lets a test read them after the frame.
void glyph_queue_clear() { labels.clear(); }
void glyph_queue_add(int x, int y, int z, int extra, int brightness, int alpha, int two_tile) {
    EXPECT_EQ(z, 300);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(brightness, 128);
    EXPECT_EQ(two_tile, 1);
    labels.push_back({reinterpret_cast<const char*>(reg_a0), x, y, alpha});
    clobber();
}
void glyph_queue_flush() { calls.push_back("glyph_queue_flush"); }
// The new-record notice: it closes after `notice_frames` updates.
int notice_frames = 0;
// Decrements before testing: with notice_frames at 3, three calls return 0, 0 and 1.
int result_notice_update() {
    calls.push_back("notice_update");
    clobber();
    return --notice_frames <= 0 ? 1 : 0;
}
void menu_ranking_draw() {
    calls.push_back("notice_draw");
    clobber();
}
void replay_slots_reset() { calls.push_back("slots_reset"); }
int replay_slots_draw() {
    calls.push_back("slots_draw");
    clobber();
    return 0;
}

namespace {

// The help texts are compared with help_text by content, not by pointer, so the menu's strings
// must match these byte for byte.
constexpr const char* retry_help = "\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xCC\x8D\xC5\x8F\x89\x82\xA9\x82\xE7\x81\x5E"
                                   "\x82\xE2\x82\xE8\x92\xBC\x82\xB5\x82\xDC\x82\xB7\x81\x42\x81\x8F";
constexpr const char* quit_help = "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xC4\x81\x5E\x83\x58"
                                  "\x83\x65\x81\x5B\x83\x57\x83\x5A\x83\x8C\x83\x4E\x83\x67\x89\xE6\x96\xCA\x82\xD6"
                                  "\x81\x5E\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x42\x81\x8F";

class ResultMenu : public testing::Test {
protected:
    // Also called by hand inside table loops, so each case starts from the same state. The alphas
    // begin at 77 and 33 so that a reset to 0 is visible.
    void SetUp() override {
        for (int p = 0; p < 3; ++p) g_pad_trigger[p] = g_pad_repeat[p] = 0;
        g_menu_pad = 0;
        g_menu_fade_state = 0;
        g_menu_alpha = g_menu_left_panel_alpha = 77;
        g_result_menu_step = 0;
        g_result_menu_cursor = RESULT_MENU_RETRY;  // as the menus leave it when they close for a run
        g_result_menu_box_alpha = 33;
        g_result_menu_box_fade_state = 0;
        forget();
    }
    // Clears the recordings and leaves the menu's own state and notice_frames untouched.
    static void forget() {
        calls.clear();
        boxes.clear();
        labels.clear();
        help_text.clear();
        panel_alpha = -1;
    }
    // One frame as the result screen and the frame end run it: the update with these pad words,
    // then the hook. Returns what the update returned.
    static int frame(PadButtons trigger = 0, PadButtons repeat = 0) {
        g_pad_trigger[g_menu_pad] = trigger;
        g_pad_repeat[g_menu_pad] = repeat;
        // Cleared before the update, not between update and hook, so sounds from the update and
        // drawing from the hook end up in the same record.
        forget();
        const int row = result_menu_update();
        // The words last for one update, so a press cannot leak into the next frame.
        g_pad_trigger[g_menu_pad] = g_pad_repeat[g_menu_pad] = 0;
        result_menu_items_draw();
        return row;
    }
    // The bar needs 15 frames to reach 60 in steps of 4; 40 frames leave ample room, so callers
    // start from a resting bar.
    static void open_faded_in() {
        result_menu_reset();
        for (int i = 0; i < 40; ++i) frame();
    }
};

TEST_F(ResultMenu, OpeningStartsTheFadesFromZeroAndClosesTheSlotList) {
    result_menu_reset();
    EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_INPUT);
    EXPECT_EQ(g_result_menu_cursor, RESULT_MENU_RETRY) << "the cursor the menus gave is kept";
    EXPECT_EQ(g_result_menu_box_alpha, 0);
    EXPECT_EQ(g_result_menu_box_fade_state, 1);
    EXPECT_EQ(g_menu_fade_state, 1);
    EXPECT_EQ(g_menu_alpha, 0);
    EXPECT_EQ(g_menu_left_panel_alpha, 0);
    // The exact list also shows that opening makes no sound and draws nothing by itself.
    EXPECT_EQ(calls, std::vector<std::string>{"slots_reset"});

    g_result_menu_cursor = RESULT_MENU_QUIT;
    result_menu_reset();
    EXPECT_EQ(g_result_menu_cursor, RESULT_MENU_QUIT);
    g_result_menu_cursor = 0;
    result_menu_reset();
    EXPECT_EQ(g_result_menu_cursor, RESULT_MENU_RETRY) << "a cursor on neither row starts on RETRY";
}

TEST_F(ResultMenu, InputMovesWithWrapAndCrossAlwaysChoosesQuit) {
    struct Case {
        const char* name;
        std::uint8_t cursor;
        PadButtons trigger, repeat;
        std::uint8_t menu_pad;
        std::uint8_t cursor_after, step_after;
        std::vector<std::string> sounds;
    };
    const std::vector<std::string> move{"move"}, confirm{"confirm"}, none{};
    // After the name come the cursor, trigger and repeat words, pad, then the expected cursor,
    // step and sounds. Row 1 is RETRY and 2 is QUIT. Directions come from the repeat word and
    // buttons from the trigger word, so up in repeat takes 1 to 2, while circle in repeat does
    // nothing.
    const Case cases[] = {
        {"up from RETRY wraps to QUIT", 1, 0, pad_button_up, 0, 2, 1, move},
        {"down from QUIT wraps to RETRY", 2, 0, pad_button_down, 0, 1, 1, move},
        {"up from QUIT", 2, 0, pad_button_up, 0, 1, 1, move},
        {"down from RETRY", 1, 0, pad_button_down, 0, 2, 1, move},
        {"cross on RETRY takes QUIT", 1, pad_button_cross, 0, 0, 2, 2, confirm},
        {"cross on QUIT", 2, pad_button_cross, 0, 0, 2, 2, confirm},
        {"circle on RETRY", 1, pad_button_circle, 0, 0, 1, 2, confirm},
        {"circle on QUIT", 2, pad_button_circle, 0, 0, 2, 2, confirm},
        {"cross wins over circle", 1, pad_button_cross | pad_button_circle, 0, 0, 2, 2, confirm},
        {"a press wins over a move", 2, pad_button_circle, pad_button_down, 0, 2, 2, confirm},
        {"up wins over down", 1, 0, pad_button_up | pad_button_down, 0, 2, 1, move},
        {"held circle only repeats", 1, 0, pad_button_circle, 0, 1, 1, none},
        {"player 2's pad when it entered", 1, pad_button_cross, 0, 1, 2, 2, confirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_result_menu_cursor = c.cursor;
        result_menu_reset();
        g_menu_pad = c.menu_pad;
        // Drops the slots_reset entry that opening logged, leaving the sounds of the update alone.
        calls.clear();
        g_pad_trigger[c.menu_pad] = c.trigger;
        g_pad_repeat[c.menu_pad] = c.repeat;
        // The other pad presses everything: it is never read.
        g_pad_trigger[1 - c.menu_pad] = g_pad_repeat[1 - c.menu_pad] = 0xFFFF;
        g_pad_trigger[2] = g_pad_repeat[2] = 0xFFFF;
        // The update is called without the hook, so no drawing calls mix with the sounds and the
        // fade states are seen before the hook can advance them.
        EXPECT_EQ(result_menu_update(), 0);
        EXPECT_EQ(g_result_menu_cursor, c.cursor_after);
        EXPECT_EQ(g_result_menu_step, c.step_after);
        EXPECT_EQ(calls, c.sounds);
        const bool chosen = c.step_after == RESULT_MENU_STEP_CHOSEN;
        EXPECT_EQ(g_result_menu_box_fade_state, chosen ? 2 : 1);
        EXPECT_EQ(g_menu_fade_state, chosen ? 2 : 1);
    }
}

// The row is reported once, in the frame after the press; the menu then waits for its bar to
// fade out, counts from 4 to 32 and goes back to 0.
TEST_F(ResultMenu, TheChoiceIsReportedOnceThenTheMenuFadesAndCountsDown) {
    for (const std::uint8_t row : {RESULT_MENU_RETRY, RESULT_MENU_QUIT}) {
        SCOPED_TRACE(int(row));
        SetUp();
        g_result_menu_cursor = row;
        open_faded_in();
        ASSERT_EQ(g_result_menu_box_alpha, RESULT_MENU_BOX_ALPHA_REST);
        EXPECT_EQ(frame(pad_button_circle), 0) << "the press frame reports nothing";
        EXPECT_EQ(frame(), row);
        EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_FADING);
        std::vector<std::int32_t> bar;
        int frames = 0;
        // The limit of 100 ends the loop if the fade never finishes, and the checks below then
        // fail instead of the test hanging.
        while (g_result_menu_step == RESULT_MENU_STEP_FADING && frames < 100) {
            bar.push_back(g_result_menu_box_alpha);
            EXPECT_EQ(frame(pad_button_circle), 0) << "no second report, and no input";
            ++frames;
        }
        // The bar fades from the press frame's hook on (56, then 52 in the report frame); the
        // update sees 0 in the frame after the hook that reached it.
        EXPECT_EQ(bar.front(), 52);
        EXPECT_EQ(bar.back(), 0);
        // Each alpha is stored before its frame runs: 52, 48 and so on down to 0 make 52 / 4 + 1 =
        // 14 values. The frame that starts with 0 is the one that moves on to step 4.
        EXPECT_EQ(frames, 14);
        EXPECT_EQ(g_result_menu_step, 4);
        for (int step = 5; step <= RESULT_MENU_STEP_LAST; ++step) {
            // Cross would choose QUIT during input; here it is ignored and the step still rises by
            // one a frame.
            EXPECT_EQ(frame(pad_button_cross), 0);
            ASSERT_EQ(g_result_menu_step, step);
        }
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(g_result_menu_step, 0);
        forget();
        EXPECT_EQ(frame(pad_button_circle), 0);
        EXPECT_TRUE(boxes.empty() && labels.empty() && calls.empty()) << "step 0 draws nothing";
    }
}

TEST_F(ResultMenu, TheBarRestsAtSixtyAndTheLabelsAtTwiceIt) {
    result_menu_reset();
    std::vector<std::int32_t> bar;
    // Fifteen frames reach 60, and two more show that the bar stays there.
    for (int i = 0; i < 17; ++i) {
        frame();
        bar.push_back(g_result_menu_box_alpha);
    }
    const std::vector<std::int32_t> expected{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 60, 60};
    EXPECT_EQ(bar, expected) << "64 is cut back to 60";
    EXPECT_EQ(g_result_menu_box_fade_state, 0);
    EXPECT_EQ(labels, (std::vector<Label>{{"RESULT MENU", 396, 8, 120}, {"RETRY", 356, 8, 120}, {"QUIT", 332, 8, 120}}));
}

TEST_F(ResultMenu, EachFrameDarkensDrawsTheBarTheHelpBoxAndTheLabelsInOrder) {
    result_menu_reset();
    frame();
    // First frame: the bar at 4, the help text at alpha 4.
    EXPECT_EQ(boxes, (std::vector<Box>{{0, 0, 450, 224, 80, 32, 1, 1, 1},
                                       {348, 0, 18, 224, 90, 4, 180, 1, 1},
                                       {12, 8, 64, 208, 300, 4, 1, 1, 64}}));
    EXPECT_EQ(panel_alpha, 4);
    EXPECT_EQ(help_text, retry_help);
    EXPECT_EQ(calls, (std::vector<std::string>{"text_queue_clear", "text_flush", "slots_draw", "glyph_queue_flush"}));
    // The label's alpha is twice the bar's from the first frame on: 2 * 4 = 8.
    EXPECT_EQ(labels.at(1), (Label{"RETRY", 356, 8, 8}));

    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(g_menu_alpha, 128);
    EXPECT_EQ(g_menu_fade_state, 0);
    // The box starts at the same alpha as the panel, 4 in the first frame, so this is a cap at 64
    // and not half of the panel's 128.
    EXPECT_EQ(boxes.at(2).alpha, 64) << "the help panel's box stops at 64";
    EXPECT_EQ(panel_alpha, 128);

    frame(0, pad_button_down);
    // The bar moves 24 from 348, the same distance as between the labels at 356 and 332, so it
    // stays 8 below its label's x.
    EXPECT_EQ(boxes.at(1).x, 324) << "the bar follows the cursor to QUIT";
    EXPECT_EQ(help_text, quit_help);
    frame(0, pad_button_up);
    EXPECT_EQ(help_text, retry_help);

    // After a choice the help box fades out; once its alpha is 0 it draws nothing.
    frame(pad_button_cross);
    for (int i = 0; i < 32 && g_menu_alpha != 0; ++i) frame();
    // One more frame, so that the recordings come from a frame that began with the help box
    // already at 0.
    frame();
    EXPECT_EQ(g_menu_alpha, 0);
    EXPECT_EQ(panel_alpha, -1);
    EXPECT_TRUE(help_text.empty());
    // The menu is still counting down here, since at step 0 the darkening would be gone too. The
    // labels are still queued, but at alpha 0.
    EXPECT_EQ(boxes.size(), 1u) << "only the darkening: the bar has faded too";
    EXPECT_EQ(labels.at(2).alpha, 0);
}

TEST_F(ResultMenu, TheFrameEndHookKeepsTheRegisterFile) {
    result_menu_reset();
    // Filled after the reset, so that any register the reset itself uses cannot affect the
    // comparison.
    test_support::fill_register_sentinels();
    const auto before = test_support::RegisterImage::capture();
    result_menu_items_draw();
    EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), std::vector<std::string>{});
    // Without these counts the test could pass on a hook that drew nothing and so had no registers
    // to restore.
    EXPECT_EQ(boxes.size(), 3u) << "every drawing recorder ran, and each overwrote registers";
    EXPECT_FALSE(help_text.empty());
    EXPECT_EQ(labels.size(), 3u);
}

// Steps 80 and 81: the new-record notice runs over the darkened screen alone until it reports it
// has closed; the next frame opens the menu on the row it held.
TEST_F(ResultMenu, TheNewRecordNoticeRunsAloneAndThenOpensTheMenuOnItsRow) {
    g_result_menu_cursor = RESULT_MENU_QUIT;
    // The step is set directly, without result_menu_reset, so the run begins in the notice with
    // the menu not yet opened.
    g_result_menu_step = RESULT_MENU_STEP_NOTICE;
    notice_frames = 3;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_NOTICE);
        EXPECT_EQ(calls, (std::vector<std::string>{"notice_update", "notice_draw"}));
        EXPECT_EQ(boxes, (std::vector<Box>{{0, 0, 450, 224, 80, 32, 1, 1, 1}})) << "only the darkening";
        EXPECT_TRUE(labels.empty());
        EXPECT_TRUE(help_text.empty());
    }
    // The third update reports the close, yet the notice is still drawn in this frame.
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_NOTICE_DONE);
    EXPECT_EQ(calls, (std::vector<std::string>{"notice_update", "notice_draw"}));
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_INPUT);
    EXPECT_EQ(g_result_menu_cursor, RESULT_MENU_QUIT);
    // The list has no slots_reset, so opening from the notice does not make that call, unlike
    // result_menu_reset.
    EXPECT_EQ(calls, (std::vector<std::string>{"text_queue_clear", "text_flush", "slots_draw", "glyph_queue_flush"}))
        << "the menu is drawn again";
}

}  // namespace
