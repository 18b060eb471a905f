// The load side of the card flow on temporary cards: the boot's card check and its flags, the
// automatic load of the game file (no file, a damaged size, a wrong checksum, a short read), the
// manual load and its continue question, and the carried bytes of a loaded file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/save_block.hpp"
#include "tests/game/saves/card_fixture.hpp"

namespace card_test {
namespace card_load_test_cases {

namespace fs = std::filesystem;

// A game file as the game writes it, from the live settings; `tail` fills the carried bytes.
std::string game_file(std::uint8_t tail = 0) {
    // Builds 1444 bytes of block, 4 of checksum and 1024 of tail, 2472 in all. The buffer is
    // cleared first so that bytes the settings do not fill are zero, and cleared again at the end
    // so that a test cannot mistake this block for one loaded from the card.
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    save_block_from_settings();
    // The sum covers the 1444 bytes of the block and not the tail, so any tail value gives a file
    // that passes the check.
    const std::uint32_t sum = mc_checksum(g_mc_save_buf, 1444);
    std::string bytes(reinterpret_cast<const char*>(g_mc_save_buf), 1444);
    bytes.append(reinterpret_cast<const char*>(&sum), 4);
    bytes.append(1024, static_cast<char>(tail));
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    return bytes;
}

class CardLoad : public CardTest {
protected:
    // The directory on the card and the file inside it have the same name.
    fs::path game_dir() const { return card() / "BIQTRX-41806"; }
    // A failed assertion here leaves this helper only; the calling test goes on.
    void put_game_file(const std::string& bytes) const {
        fs::create_directories(game_dir());
        ASSERT_TRUE(write_file(game_dir() / "BIQTRX-41806", bytes));
    }
};

TEST_F(CardLoad, AutomaticLoadWithoutAFileShowsNoDataFor180FramesAndEndsWithoutConfirm) {
    ASSERT_GT(until_done(autoload), 0);
    EXPECT_EQ(g_mc_file_loaded[0], 0u);
    const std::vector<std::string> main = runs_at(248);
    // The checking message, then the no-data lines for 180 frames; no button was pressed.
    ASSERT_EQ(main.size(), 2u) << testing::PrintToString(main);
    EXPECT_EQ(main[0], "メモリーカード（PS2）を／チェックしています。￥ x63");
    EXPECT_EQ(main[1], "MEMORY CARD差込口1の／メモリーカード（PS2）に￥ x180");
    EXPECT_EQ(runs_at(208), (std::vector<std::string>{"ゲームデータが／存在しません。￥ x180"}));
    // Comparing the list with its own first entry asks for one unbroken run without fixing its
    // length. The next line checks which text it is.
    EXPECT_EQ(runs_at(348), (std::vector<std::string>{runs_at(348).front()}));
    EXPECT_EQ(runs_at(348).front().rfind(" 　　オートロード　　 ￥", 0), 0u);
    EXPECT_TRUE(sounds().empty());
    // The confirm prompt is drawn at x 88, so nothing there means the screens did not ask for a
    // button.
    EXPECT_TRUE(runs_at(88).empty());
}

TEST_F(CardLoad, AutomaticLoadReadsAGoodFileAndItsBlockApplies) {
    // The file is made with difficulty 3 and the live setting then moved to 1, so the 3 at the end
    // can only have come from the card.
    g_setting_difficulty = 3;
    put_game_file(game_file(0x5C));
    g_setting_difficulty = 1;
    testing::internal::CaptureStdout();
    ASSERT_GT(until_done(autoload), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("kaku load ok[0]\n"), std::string::npos) << out;
    EXPECT_EQ(g_mc_file_loaded[0], 1u);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"extend"}));
    // The test applies the block itself: the load is checked up to the buffer, and this call takes
    // the settings out of it.
    save_block_to_settings();
    EXPECT_EQ(g_setting_difficulty, 3);
}

TEST_F(CardLoad, AGameFileOfWrongSizeIsDamagedAndClosed) {
    // 2471 bytes, one less than a whole file. Block and checksum are intact, so it is the size
    // that gets the file refused.
    put_game_file(game_file().substr(0, 2471));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(until_shown(autoload, "現在保存されている／「ゲームデータ」は／破損しています。／“PlayStation 2”本体／ブラウザ画面にて／削除して下さい。￥"));
    EXPECT_TRUE(pc_mc_idle()) << "the file it opened is closed";
    EXPECT_TRUE(trace.back().has_at(268, "現在保存されている／「ゲームデータ」は／破損しています。／“PlayStation 2”本体／ブラウザ画面にて／削除して下さい。￥"));
    // Two screens follow each other, damaged and then failed, and each waits for its own circle.
    // That gives the sounds error, confirm, error, confirm checked below.
    frame(autoload, circle);
    ASSERT_TRUE(until_shown(autoload, "ロードに失敗しました。￥"));
    frame(autoload, circle);
    ASSERT_GT(until_done(autoload), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("--file size[2471]--\n"), std::string::npos) << out;
    EXPECT_EQ(sounds(), (std::vector<std::string>{"error", "confirm", "error", "confirm"}));
    EXPECT_EQ(g_mc_file_loaded[0], 0u);
    EXPECT_TRUE(pc_mc_idle());
}

TEST_F(CardLoad, AWrongChecksumPrintsItsLineAndShowsDamagedThenFailed) {
    // One bit is flipped at byte 100, inside the 1444 bytes the checksum covers. The size stays
    // right, so the file gets past the size check and fails on its sum.
    std::string bytes = game_file();
    bytes[100] = static_cast<char>(bytes[100] ^ 1);
    put_game_file(bytes);
    // What the game file's buffer held before: the refused file does not replace it.
    std::memset(g_mc_save_buf, 0xA5, sizeof g_mc_save_buf);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(until_shown(autoload, "現在保存されている／「ゲームデータ」は／破損しています。／“PlayStation 2”本体／ブラウザ画面にて／削除して下さい。￥"));
    frame(autoload, circle);
    ASSERT_TRUE(until_shown(autoload, "ロードに失敗しました。￥"));
    frame(autoload, circle);
    ASSERT_GT(until_done(autoload), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("--chksum err--"), std::string::npos) << out;
    EXPECT_EQ(g_mc_file_loaded[0], 0u);
    // The count of 0xA5 bytes equals the buffer's full size only if not one byte was changed, so a
    // partly copied block would be caught too.
    EXPECT_EQ(std::count(std::begin(g_mc_save_buf), std::end(g_mc_save_buf), 0xA5), std::ssize(g_mc_save_buf))
        << "the buffer holds what it held before the load";
}

TEST_F(CardLoad, AShortReadFailsTheLoadAndClosesTheFile) {
    put_game_file(game_file());
    // This fill has to come after game_file(), which leaves the buffer zeroed.
    std::memset(g_mc_save_buf, 0xA5, sizeof g_mc_save_buf);
    McFaults faults{};
    faults.read_short = 1;
    pc_mc_set_faults(&faults);
    ASSERT_TRUE(until_shown(autoload, "ロードに失敗しました。￥"));
    // Asked while the failure message is still up: the file must be closed by then, not at the end
    // of the operation.
    EXPECT_TRUE(pc_mc_idle());
    frame(autoload, circle);
    ASSERT_GT(until_done(autoload), 0);
    EXPECT_EQ(g_mc_file_loaded[0], 0u);
    EXPECT_EQ(std::count(std::begin(g_mc_save_buf), std::end(g_mc_save_buf), 0xA5), std::ssize(g_mc_save_buf))
        << "the short read leaves the buffer as it was";

    // The manual load: the failure leads to the continue question with "いいえ" chosen.
    g_mc_operation_done = 0;
    trace.clear();
    ASSERT_TRUE(until_shown(load_game, "ゲームデータを／メモリーカード（PS2）／からロードしますか？￥"));
    frame(load_game, left);
    frame(load_game, circle);
    ASSERT_TRUE(until_shown(load_game, "ロードに失敗しました。￥"));
    frame(load_game, circle);
    ASSERT_TRUE(until_shown(load_game, "ロードを続けますか？￥"));
    EXPECT_EQ(g_mc_choice, 1);
    // The fault is lifted before the question is answered, so that the second attempt can succeed
    // within the same operation.
    pc_mc_set_faults(nullptr);
    // The choice stands at 1, "いいえ". Left moves it to "はい" and circle takes it; circle alone would
    // end the load.
    frame(load_game, left);
    frame(load_game, circle);
    // "はい" starts the load over from the card check, which now reads the file whole.
    ASSERT_TRUE(until_shown(load_game, "ロードが完了しました。￥"));
    frame(load_game, circle);
    ASSERT_GT(until_done(load_game), 0);
    EXPECT_EQ(g_mc_load_succeeded, 1);
}

TEST_F(CardLoad, TheCarriedBytesOfALoadedFileAreWrittenBackByTheNextSave) {
    put_game_file(game_file(0xA7));
    ASSERT_GT(until_done(autoload), 0);
    ASSERT_EQ(g_mc_file_loaded[0], 1u);
    g_mc_operation_done = 0;
    // Changed after the load, so that the file read back at the end can be told from the one put
    // on the card: its difficulty byte must be 2.
    g_setting_difficulty = 2;
    ASSERT_TRUE(until_shown(save_game, "ゲームデータを、／メモリーカード（PS2）に／セーブしますか？￥"));
    // Two questions have to be answered with "はい": whether to save, and, as the card already holds
    // a game file, whether to overwrite it.
    frame(save_game, left);
    frame(save_game, circle);
    ASSERT_TRUE(until_shown(save_game, "ゲームデータが／存在します。／上書きセーブしますか？￥"));
    frames(save_game, 3);
    frame(save_game, left);
    frame(save_game, circle);
    ASSERT_TRUE(until_shown(save_game, "セーブが完了しました。￥"));
    frame(save_game, circle);
    ASSERT_GT(until_done(save_game), 0);
    const std::string data = read_file(game_dir() / "BIQTRX-41806");
    ASSERT_EQ(data.size(), 2472u);
    // The tail starts at 0x5A8 = 1448, after 1444 bytes of block and 4 of checksum, and its 1024
    // bytes run to the end at 2472. The settings do not hold these bytes, so the save has to carry
    // them over from the loaded file.
    EXPECT_EQ(data.substr(0x5A8), std::string(1024, static_cast<char>(0xA7)));
    // Offset 0x261 = 609 lies in the block and holds the difficulty.
    EXPECT_EQ(static_cast<std::uint8_t>(data[0x261]), 2);
}

TEST_F(CardLoad, StartUpCheckFlagsWithoutAQuestion) {
    // A formatted card holding the game directory: 0x04.
    fs::create_directories(game_dir());
    testing::internal::CaptureStdout();
    ASSERT_GT(until_done(startup), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_mc_startup_flags, 0x04);
    // The printed size is 0 because the game directory is already there. On a card without it the
    // same line says size[40], as the test of a card without room shows.
    EXPECT_NE(out.find("free[8192] size[0] nasi[10]\n"), std::string::npos) << out;
    // A question would draw its "はい" choice, so its absence from the whole trace shows that
    // nothing was asked.
    for (const Frame& f : trace) EXPECT_FALSE(f.has("はい"));
    EXPECT_TRUE(runs_at(348).empty()) << "the start-up check draws no title";

    // An unformatted card: 0x10.
    g_mc_operation_done = 0;
    trace.clear();
    // A folder named like the card with ".unformatted" added, beside it and not in it, makes the
    // card count as unformatted. The game directory made above stays where it is.
    fs::create_directories(card().string() + ".unformatted");
    ASSERT_GT(until_done(startup), 0);
    EXPECT_EQ(g_mc_startup_flags, 0x10);
    for (const Frame& f : trace) EXPECT_FALSE(f.has("はい"));
}

// The boot's card step runs the automatic load, with its title and messages, only when the check
// found room for the game data (0x04); an unformatted card (0x10) goes straight on to the caution.
TEST_F(CardLoad, TheBootStepShowsTheAutomaticLoadOnlyAfterACheckWithRoom) {
    // Both passes share one temporary card. The unformatted one comes first and leaves its marker
    // folder behind, so the formatted one has to remove it.
    for (const bool formatted : {false, true}) {
        SCOPED_TRACE(formatted ? "formatted card with the game directory" : "unformatted card");
        trace.clear();
        g_mc_operation_done = 0;
        if (formatted) {
            fs::remove_all(card().string() + ".unformatted");
            fs::create_directories(game_dir());
        } else {
            fs::create_directories(card().string() + ".unformatted");
        }
        // Stands in for the task slot the step would have in the running game. reg_a5 is pointed
        // at it before each call, and it outlives the loop that makes the calls.
        TaskSlot slot{};
        g_attract_step = ATTRACT_STEP_CARD_LOAD;
        const auto step = [&] {
            reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
            attract_step_card_load();
        };
        testing::internal::CaptureStdout();
        // Ends when the step hands over to another one or after 600 frames; the check of
        // g_attract_step below tells the two apart.
        for (int i = 0; i < 600 && g_attract_step == ATTRACT_STEP_CARD_LOAD; ++i) frame(step);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(g_attract_step, ATTRACT_STEP_CARD_LOAD);
        // The flags are printed in decimal: 0x04 as 4 and 0x10 as 16.
        EXPECT_NE(out.find(formatted ? "-----[4]---\n" : "-----[16]---\n"), std::string::npos) << out;
        const std::vector<std::string> title = runs_at(348);
        // Compared with `formatted`, so one line asks for the title in one pass and for its
        // absence in the other. The empty check keeps front() from being called on an empty list.
        EXPECT_EQ(!title.empty() && title.front().rfind(" 　　オートロード　　 ￥", 0) == 0, formatted);
        EXPECT_EQ(runs_at(208).empty(), !formatted) << "the load's no-data message";
    }
    // The fixture's TearDown does not reset this step, so the test does it.
    g_attract_step = 0;
}

TEST_F(CardLoad, StartUpWithoutACardAsksAndNoChecksAgainFromTheStart) {
    // The card query is made to answer -10, which the game takes as no card in the slot, although
    // the card's folder exists.
    McFaults faults{};
    faults.info = true;
    faults.info_result = -10;
    pc_mc_set_faults(&faults);
    const std::string question =
        "MEMORY CARD差込口1に／メモリーカード（PS2）が／差されていません。／このゲームのデータを／セーブするには空き容量／ 40KB以上必要です。／このまま開始しますか？￥";
    ASSERT_TRUE(until_shown(startup, question));
    EXPECT_TRUE(trace.back().has_at(328, question));
    EXPECT_EQ(g_mc_startup_flags, 0x01);
    frame(startup, circle);  // "いいえ"
    // Cleared so that the run counted below belongs to the second check alone.
    trace.clear();
    ASSERT_TRUE(until_shown(startup, question));
    // 60 frames of the timer, then a check that spends all its six attempts.
    EXPECT_EQ(runs_at(248).front(), "メモリーカード（PS2）を／チェックしています。￥ x73");
    frame(startup, left);
    frame(startup, circle);
    ASSERT_GT(until_done(startup), 0);
    // Going on without a card does not clear its flag: 0x01 is still there after "はい".
    EXPECT_EQ(g_mc_startup_flags, 0x01);
}

// The manual load's card check: each screen at its line, held until circle, then the continue
// question with "いいえ" chosen; no error sound before it.
TEST_F(CardLoad, EachLoadCheckScreenHoldsUntilCircleThenAsksToContinue) {
    const std::string no_card = "メモリーカード（PS2）が／MEMORY CARD差込口1に／差されていません。￥";
    // One way for the load's check to fail. `faults` is used only with use_faults, the other two
    // flags prepare the card on disk, and `shown` lists the texts that have to stand together,
    // with their x.
    struct Case {
        const char* name;
        int file;
        McFaults faults;
        bool use_faults, unformatted, short_replay;
        std::vector<std::pair<int, std::string>> shown;
    };
    const Case cases[] = {
        {"no card", 0, {true, -10, 2, 8192, 1, 0, 0}, true, false, false, {{248, no_card}}},
        {"another console's card", 0, {true, 0, 1, 8192, 1, 0, 0}, true, false, false, {{248, no_card}}},
        {"unformatted", 0, {}, false, true, false,
         {{248, "MEMORY CARD差込口1の／メモリーカード（PS2）は／フォーマットされて／いません。￥"}}},
        {"no game data", 0, {}, false, false, false,
         {{248, "MEMORY CARD差込口1の／メモリーカード（PS2）に￥"}, {208, "ゲームデータが／存在しません。￥"}}},
        {"a replay file one byte short", 4, {}, false, false, true,
         {{268, "現在保存されている／「リプレイデータ」は／破損しています。／“PlayStation 2”本体／ブラウザ画面にて／削除して下さい。￥"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.use_faults) pc_mc_set_faults(&c.faults);
        if (c.unformatted) fs::create_directories(card().string() + ".unformatted");
        if (c.short_replay) {
            // A replay file also lies in a directory of its own name, which ends in the file's
            // number: file 4 is "BIQTRX-41806REPLAY4".
            const std::string name = "BIQTRX-41806REPLAY" + std::to_string(c.file);
            fs::create_directories(card() / name);
            ASSERT_TRUE(write_file(card() / name / name, std::string(132843, '\0')));
        }
        const std::function<void()> load = [&] { mc_load_update(c.file); };
        g_mc_operation_done = 0;
        trace.clear();
        const std::string ask = c.file == 0 ? "ゲームデータを／メモリーカード（PS2）／からロードしますか？￥"
                                            : "リプレイデータを／メモリーカード（PS2）／からロードしますか？￥";
        ASSERT_TRUE(until_shown(load, ask));
        EXPECT_TRUE(trace.back().has_at(248, ask));
        frame(load, left);
        frame(load, circle);
        ASSERT_TRUE(until_shown(load, c.shown.front().second));
        // The index of the frame that first showed the message. With the 100 frames run next, the
        // loop checks 101 frames, so a message that vanished or moved for a single frame would
        // fail.
        const std::size_t first = trace.size() - 1;
        frames(load, 100);
        for (std::size_t i = first; i < trace.size(); ++i) {
            for (const auto& [x, text] : c.shown) EXPECT_TRUE(trace[i].has_at(x, text)) << x << " frame " << i - first;
            EXPECT_TRUE(trace[i].has_at(88, "　　　　　　　　確認○￥"));
        }
        // The countdown sound comes from left and the confirm sound from circle, both at the
        // opening question. The failed check and the 100 frames of waiting add nothing.
        EXPECT_EQ(sounds(), (std::vector<std::string>{"countdown", "confirm"})) << "no error sound";
        frame(load, circle);
        // Five frames are allowed, so the question has to follow the press almost at once.
        ASSERT_TRUE(until_shown(load, "ロードを続けますか？￥", 5));
        EXPECT_TRUE(trace.back().has_at(248, "ロードを続けますか？￥"));
        EXPECT_EQ(g_mc_choice, 1);
        // Circle alone takes "いいえ", which ends the operation with nothing loaded.
        frame(load, circle);
        ASSERT_GT(until_done(load), 0);
        EXPECT_EQ(g_mc_load_succeeded, 0);
        // TearDown runs once per test and not per case, so the loop cleans up itself: faults off,
        // marker folder gone, and the card emptied, or the next case would meet this one's
        // leftovers.
        pc_mc_set_faults(nullptr);
        fs::remove_all(card().string() + ".unformatted");
        fs::remove_all(card());
        fs::create_directories(card());
    }
}

// At boot a card without room for the game directory asks whether to start without saving:
// "はい" ends with the flags 0, "いいえ" checks again from the start.
TEST_F(CardLoad, StartUpWithoutRoomAsksToStartWithoutSaving) {
    // 39 free is one short of the 40 the game directory needs. Further down, 40 is enough, so the
    // two runs fix the limit from both sides.
    McFaults faults{true, 0, 2, 39, 1, 0, 0};
    pc_mc_set_faults(&faults);
    const std::string no_space = "メモリーカード（PS2）の／空き容量が／不足しています。／・ゲームデータ／(空き容量:40KB以上）￥";
    const std::string without_save = "このままゲームを／開始すると、／ゲームデータを／セーブできません。／よろしいですか？￥";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(until_shown(startup, no_space));
    EXPECT_TRUE(trace.back().has_at(328, no_space));
    // The message and the question are up in the same frame, at x 328 and 208.
    EXPECT_TRUE(trace.back().has_at(208, without_save));
    EXPECT_EQ(g_mc_choice, 1);
    frame(startup, circle);  // "いいえ": the check again, from its 60 frames
    trace.clear();
    ASSERT_TRUE(until_shown(startup, no_space));
    EXPECT_EQ(runs_at(248).front().rfind("メモリーカード（PS2）を／チェックしています。￥ x", 0), 0u);
    frame(startup, left);
    frame(startup, circle);
    ASSERT_GT(until_done(startup), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("free[39] size[40] nasi[10]\n"), std::string::npos) << out;
    // Neither the bit for room (0x04) nor the one for a missing card (0x01) is set: the player
    // chose to start without saving.
    EXPECT_EQ(g_mc_startup_flags, 0);

    // With the room the game directory needs, no question and 0x04.
    faults.free = 40;
    pc_mc_set_faults(&faults);
    g_mc_operation_done = 0;
    trace.clear();
    ASSERT_GT(until_done(startup), 0);
    EXPECT_EQ(g_mc_startup_flags, 0x04);
    for (const Frame& f : trace) EXPECT_FALSE(f.has(no_space));
}

// The system-data check: a usable card passes after its 60 checking frames; without one the
// message holds until circle and nothing is loaded.
TEST_F(CardLoad, TheSystemDataCheckHoldsItsNoCardMessageUntilCircle) {
    // Starts the system-data operation directly, as no driver of the fixture does. The operation,
    // file and mode are set again before every update.
    const std::function<void()> check = [] {
        g_mc_operation = MC_OP_SYSTEM_DATA;
        g_mc_file = 0;
        g_mc_auto = 0;
        mc_operation_update();
    };
    ASSERT_GT(until_done(check), 0);
    // The fixture's card is an empty folder here: the check asks for a usable card, not for a game
    // directory or file on it.
    EXPECT_EQ(g_mc_load_succeeded, 1);
    EXPECT_TRUE(sounds().empty());

    McFaults faults{true, -10, 2, 8192, 1, 0, 0};
    pc_mc_set_faults(&faults);
    g_mc_operation_done = 0;
    trace.clear();
    const std::string message =
        "MEMORY CARD差込口1に／メモリーカード（PS2）が／差されていません。／このままでは／システムデータを／作成出来ません。￥";
    ASSERT_TRUE(until_shown(check, message));
    EXPECT_TRUE(trace.back().has_at(248, message));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"error"}));
    // Longer than the 180 frames the automatic load keeps its no-data message, so a message that
    // ran on that timer would be gone by now.
    frames(check, 200);
    EXPECT_TRUE(trace.back().has_at(248, message));
    EXPECT_TRUE(trace.back().has_at(88, "　　　　　　　　確認○￥"));
    // Still waiting after 200 frames: it is the circle below that ends the operation, and it ends
    // as not succeeded.
    EXPECT_EQ(g_mc_operation_done, 0u);
    frame(check, circle);
    ASSERT_GT(until_done(check), 0);
    EXPECT_EQ(g_mc_load_succeeded, 0);
}

}  // namespace card_load_test_cases
}  // namespace card_test
