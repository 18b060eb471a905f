// How long the card screens hold their busy lines and what stands with them: the saving and
// formatting lines at x 248 with the do-not-remove warning at x 148 on every one of their frames,
// for as many frames as the steps behind them take (the timer, then one frame a request or sync),
// and the operation titles at x 348 with the slot line at x 328.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/saves/card_fixture.hpp"

namespace card_test {
namespace card_screens_test_cases {

namespace fs = std::filesystem;

const std::string save_ask = "ゲームデータを、／メモリーカード（PS2）に／セーブしますか？￥";
const std::string space_ask = "ゲームデータの／セーブには40KB以上の／空き容量が必要です。／セーブしますか？￥";
const std::string overwrite_ask = "ゲームデータが／存在します。／上書きセーブしますか？￥";
const std::string format_ask =
    "MEMORY CARD差込口1の／メモリーカード（PS2）は／フォーマットされており／ません。フォーマットを／行ないますか？￥";
const std::string save_done = "セーブが完了しました。￥";
const std::string saving = "ゲームデータを／セーブしています＠";
const std::string formatting = "フォーマットをしていま／す＠";
const std::string do_not_remove = "メモリーカード（PS2）を／抜いたり、／電源を切ったり、／リセットしないで下さい。￥";
const std::string slot_line = "　MEMORY CARD差込口1　￥";

class CardScreens : public CardTest {
protected:
    void answer(const std::string& question, bool yes) {
        ASSERT_TRUE(until_shown(save_game, question)) << question;
        frames(save_game, 3);
        if (yes == (g_mc_choice != 0)) frame(save_game, yes ? left : right);
        frame(save_game, circle);
    }
    // The frames of the trace that show `line` at 248, and whether each also shows the warning.
    int busy_frames(const std::string& line) {
        int n = 0;
        for (const Frame& f : trace) {
            if (!f.has_at(248, line)) continue;
            ++n;
            EXPECT_TRUE(f.has_at(148, do_not_remove)) << "frame with " << line;
        }
        return n;
    }
};

// A save to an empty card: the directory's sync (1 frame), then the write: its first step, the
// 60-frame timer, the 14 request and sync steps of "icon.sys" and "icon1.ico" and the 6 of the
// data file: 1 + 1 + 60 + 14 + 6 = 82 frames of the saving line.
TEST_F(CardScreens, ANewSaveShowsItsSavingLineFor82Frames) {
    answer(save_ask, true);
    answer(space_ask, true);
    ASSERT_TRUE(until_shown(save_game, save_done));
    EXPECT_EQ(busy_frames(saving), 82);
    EXPECT_EQ(runs_at(248).size(), 5u) << "question, checking, question, saving, done";
    EXPECT_TRUE(trace.back().has_at(88, "　　　　　　　　確認○￥"));
}

// Over a valid file only the data file is written: 1 + 60 + 6 = 67 frames.
TEST_F(CardScreens, AnOverwriteShowsItsSavingLineFor67Frames) {
    fs::create_directories(card() / "BIQTRX-41806");
    ASSERT_TRUE(write_file(card() / "BIQTRX-41806" / "BIQTRX-41806", std::string(2472, 'x')));
    answer(save_ask, true);
    answer(overwrite_ask, true);
    ASSERT_TRUE(until_shown(save_game, save_done));
    EXPECT_EQ(busy_frames(saving), 67);
}

// The format: its first step, the 30-frame timer, then the information and format requests with
// their syncs: 1 + 30 + 4 = 35 frames of the formatting line.
TEST_F(CardScreens, AFormatShowsItsLineFor35Frames) {
    fs::create_directories(card().string() + ".unformatted");
    answer(save_ask, true);
    answer(format_ask, true);
    ASSERT_TRUE(until_shown(save_game, "フォーマットが／完了しました。￥"));
    EXPECT_EQ(busy_frames(formatting), 35);
}

// A manual load of the game file saved just before: the read's first step, the 60-frame timer and
// the open, read and close requests with their syncs: 1 + 60 + 6 = 67 frames of the loading line,
// then the done message held until circle.
TEST_F(CardScreens, ALoadShowsItsLoadingLineFor67FramesAndHoldsItsDoneMessage) {
    answer(save_ask, true);
    answer(space_ask, true);
    ASSERT_TRUE(until_shown(save_game, save_done));
    frame(save_game, circle);
    ASSERT_GT(until_done(save_game), 0);
    g_mc_operation_done = 0;
    trace.clear();
    const std::string load_ask = "ゲームデータを／メモリーカード（PS2）／からロードしますか？￥";
    ASSERT_TRUE(until_shown(load_game, load_ask));
    frames(load_game, 3);
    if (g_mc_choice != 0) frame(load_game, left);
    frame(load_game, circle);
    ASSERT_TRUE(until_shown(load_game, "ロードが完了しました。￥"));
    EXPECT_EQ(busy_frames("ゲームデータを／ロードしています＠"), 67);
    frames(load_game, 200);
    EXPECT_TRUE(trace.back().has_at(248, "ロードが完了しました。￥")) << "held until circle";
    EXPECT_TRUE(trace.back().has_at(88, "　　　　　　　　確認○￥"));
    frame(load_game, circle);
    ASSERT_GT(until_done(load_game), 0);
    EXPECT_EQ(g_mc_load_succeeded, 1u);
}

// Each operation's title at x 348 over the slot line at x 328, from its first drawn frame on.
TEST_F(CardScreens, EachOperationShowsItsTitleOverTheSlotLine) {
    struct Case {
        const char* name;
        const std::function<void()>* driver;
        const char* title;
    };
    const std::function<void()> autosave = [] { mc_autosave_update(0); };
    const Case cases[] = {
        {"save", &save_game, "　　　　セーブ　　　　￥"},
        {"load", &load_game, "　　　　ロード　　　　￥"},
        {"automatic save", &autosave, " 　　オートセーブ　　 ￥"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        ASSERT_TRUE(until_shown(*c.driver, slot_line, 10));
        EXPECT_TRUE(trace.back().has_at(328, slot_line));
        EXPECT_TRUE(trace.back().has_at(348, c.title));
        // Let it run out: no to every question, circle on every message.
        for (int i = 0; i < 600 && g_mc_operation_done == 0; ++i) {
            frame(*c.driver, i % 8 == 0 ? circle : (i % 8 == 4 ? right : 0));
        }
        ASSERT_NE(g_mc_operation_done, 0u);
        g_mc_operation_done = 0;
    }
}

}  // namespace card_screens_test_cases
}  // namespace card_test
