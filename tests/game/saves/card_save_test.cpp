// The card's files and the save side of the card flow on temporary cards: the checksum, the
// names, the save to an empty card with its icon record, the overwrite, the continue question,
// the format, the folder a failed first save left without its data file, a failing overwrite,
// a card lost during a question, the carried bytes and the Ivory Crown directories.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/menus/settings.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/save_block.hpp"
#include "tests/game/saves/card_fixture.hpp"

namespace card_test {
namespace card_save_test_cases {

namespace fs = std::filesystem;

std::string file_bytes(const fs::path& path) { return read_file(path); }


// The 964 bytes of "icon.sys" as the game file's icon record holds them, built here by hand.
std::string golden_icon_sys(const std::string& title_utf8) {
    // Starting from zeros means each byte not written below is expected to be zero on the card
    // too, including the terminators of the title and the file names.
    std::string b(964, '\0');
    // memcpy stores the value in the host's byte order and works at any offset, so the offsets
    // below need no alignment.
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    const auto putf = [&](std::size_t at, float v) { std::memcpy(&b[at], &v, 4); };
    std::memcpy(&b[0], "PS2D", 4);
    b[6] = 14;
    put32(0x0C, 96);
    const std::uint32_t colors[4][4] = {{128, 0, 0, 0}, {0, 128, 0, 0}, {0, 0, 128, 0}, {128, 128, 128, 0}};
    for (int i = 0; i < 4; ++i) {
        // Each row takes 16 bytes: i = 3, j = 3 lands at 0x10 + 48 + 12 = 0x4C, so the table ends
        // at 0x50, where the floats begin.
        for (int j = 0; j < 4; ++j) put32(0x10 + 16 * i + 4 * j, colors[i][j]);
    }
    for (int i = 0; i < 3; ++i) {
        // Only the second and third float of each 16-byte row are set. For i = 2 they land at 0x74
        // and 0x78, and the first and fourth stay zero.
        putf(0x50 + 16 * i + 4, 1.0f);
        putf(0x50 + 16 * i + 8, 1.0f);
    }
    for (int j = 0; j < 3; ++j) putf(0x80 + 4 * j, 0.5f);
    for (int j = 0; j < 3; ++j) putf(0xB0 + 4 * j, 0.2f);
    // The title is compared in its card encoding, two bytes a character. It is copied without a
    // terminator, and it must end before 0x104, where the first icon name starts: the 13
    // characters of the game data title take 26 bytes and end at 0xDA.
    const std::string title = sjis(title_utf8);
    std::memcpy(&b[0xC0], title.data(), title.size());
    // The three name fields lie 64 bytes apart and all name the same icon file, which is why a
    // save leaves a single icon file beside the record.
    for (std::size_t at : {0x104u, 0x144u, 0x184u}) std::memcpy(&b[at], "icon1.ico", 9);
    return b;
}

TEST(CardChecksum, SignExtendedExclusiveOr) {
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    const std::uint8_t one[] = {0x80};
    const std::uint8_t two[] = {0x80, 0x80};
    // 0x61 ^ 0x62 ^ 0x63 = 0x60. With no high bit set in the bytes, sign extension adds nothing
    // here.
    EXPECT_EQ(mc_checksum(abc, 3), 0x60u);
    // 0x80 is negative as a signed byte, so it enters the sum as 0xFFFFFF80. A second one cancels
    // it completely, and a length of zero gives 0.
    EXPECT_EQ(mc_checksum(one, 1), 0xFFFFFF80u);
    EXPECT_EQ(mc_checksum(two, 2), 0u);
    EXPECT_EQ(mc_checksum(abc, 0), 0u);
}

TEST(CardChecksum, CoversTheBlockAloneAndIsRefusedWhenItDiffers) {
    testing::internal::CaptureStdout();
    // The block's size depends on the selected file, and 0 is the game file, with 1444 bytes under
    // the checksum.
    g_mc_file = 0;
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    g_mc_save_buf[0] = 0x81;
    g_mc_save_buf[5] = 0x12;
    mc_buffer_checksum_put();
    std::uint32_t stored = 0;
    std::memcpy(&stored, g_mc_save_buf + 0x5A4, 4);
    // 0xFFFFFF81 ^ 0x12 = 0xFFFFFF93. The sum is stored at 0x5A4 = 1444, directly behind the bytes
    // it covers, so it never becomes part of its own input.
    EXPECT_EQ(stored, 0xFFFFFF93u);
    EXPECT_EQ(mc_buffer_checksum_check(), 0);
    // 0x5A8 is the first byte behind the stored sum. Changing it must leave the check at 0, which
    // means a match.
    g_mc_save_buf[0x5A8] = 0x77;  // a carried byte
    EXPECT_EQ(mc_buffer_checksum_check(), 0);
    // This byte is inside the block, so the computed sum becomes 0xFFFFFF93 ^ 1 = 0xFFFFFF92 while
    // the stored one stays, and the check returns 1.
    g_mc_save_buf[7] = 1;
    EXPECT_EQ(mc_buffer_checksum_check(), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("put flg[0]size[1444]sum[ffffff93]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("flg[0]size[1444]sum[ffffff92]\n"), std::string::npos) << out;
    // The buffer is global, so it is cleared to keep these bytes out of the tests that follow.
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
}

TEST(CardNames, DirectoriesPatternsAndDataFiles) {
    EXPECT_STREQ(g_mc_dir_names[0], "/BIQTRX-41806");
    EXPECT_STREQ(g_mc_dir_patterns[10], "/BIQTRX-41806REPLAY10/*");
    EXPECT_STREQ(g_mc_file_paths[1], "/BIQTRX-41806REPLAY1/BIQTRX-41806REPLAY1");
    // Index 0 is the game file and 1 to 10 are the replay slots. A null entry ends the name list,
    // and the size lookup below answers 0 for the same index.
    EXPECT_EQ(g_mc_dir_names[11], nullptr);
    EXPECT_STREQ(mc_icon_sys_path(10), "/BIQTRX-41806REPLAY10/icon.sys");
    EXPECT_EQ(mc_file_bytes(0), 2472u);
    EXPECT_EQ(mc_file_bytes(10), 132844u);
    EXPECT_EQ(mc_file_bytes(11), 0u);
}

TEST(CardIcon, ReplayTitlesCarryTheSlotInFullWidthDigits) {
    mc_icon_build(10);
    EXPECT_EQ(std::string(g_mc_icon.title), sjis("緋翼鋼鉄騎兵団リプレイデータ１０"));
    // Seven characters of name, seven of label and two digits make 16 characters of two bytes
    // each.
    EXPECT_EQ(std::strlen(g_mc_icon.title), 32u);
    // Building slot 3 after slot 10 also shows that a shorter title leaves no digit of the longer
    // one behind.
    mc_icon_build(3);
    EXPECT_EQ(std::string(g_mc_icon.title), sjis("緋翼鋼鉄騎兵団リプレイデータ３"));
    mc_icon_build(0);
    EXPECT_EQ(std::strlen(g_mc_icon.title), 26u);
}

TEST(CardPollCode, InformationResults) {
    EXPECT_EQ(mc_poll_code(0, 2, 1), 0u);
    EXPECT_EQ(mc_poll_code(0, 2, 0), 1u);
    EXPECT_EQ(mc_poll_code(0, 1, 1), 2u);
    // From here the first argument is not zero and decides alone: the other two are the values
    // that gave 0 above. -1 and -2 share code 4, while -3 and the positive 1 share code 3.
    EXPECT_EQ(mc_poll_code(-3, 2, 1), 3u);
    EXPECT_EQ(mc_poll_code(1, 2, 1), 3u);
    EXPECT_EQ(mc_poll_code(-1, 2, 1), 4u);
    EXPECT_EQ(mc_poll_code(-2, 2, 1), 4u);
}




// The marks "／" and "￥" stay in these texts because the recorded text the tests compare with keeps
// them.
const std::string save_ask = "ゲームデータを、／メモリーカード（PS2）に／セーブしますか？￥";
const std::string space_ask = "ゲームデータの／セーブには40KB以上の／空き容量が必要です。／セーブしますか？￥";
const std::string overwrite_ask = "ゲームデータが／存在します。／上書きセーブしますか？￥";
const std::string continue_ask = "セーブを続けますか？￥";
const std::string save_done = "セーブが完了しました。￥";
const std::string save_failed = "セーブに失敗しました。￥";
const std::string no_card = "メモリーカード（PS2）が／MEMORY CARD差込口1に／差されていません。￥";

// Walks the save operation through its screens frame by frame, on the temporary card the base
// fixture provides. Tests first lay out the card's files or faults, then answer the questions in
// the order they expect them, and finally look at the card's folder.
class CardSaveFlow : public CardTest {
protected:
    fs::path game_dir() const { return card() / "BIQTRX-41806"; }
    // Waits for a question, lets its first frames pass and answers it.
    void answer(const std::string& question, bool yes) {
        // A failed ASSERT leaves only this helper, not the calling test, so the test goes on and
        // later checks may fail as well.
        ASSERT_TRUE(until_shown(save_game, question)) << question;
        frames(save_game, 3);
        // A choice of 0 is "はい" and anything else is "いいえ", so the comparison is true when the
        // wrong word is chosen. For yes with choice 1 it presses left; for yes with choice 0 it
        // presses nothing, which keeps extra cursor sounds out of the record.
        if (yes == (g_mc_choice != 0)) frame(save_game, yes ? left : right);
        frame(save_game, circle);
    }
    void confirm(const std::string& message) {
        ASSERT_TRUE(until_shown(save_game, message)) << message;
        frame(save_game, circle);
    }
};

TEST_F(CardSaveFlow, EmptyCardSaveWritesIconsAndDataWithTheTextsAndSoundsOfEachStep) {
    // The value is read back from the written block at the end, which ties the file's contents to
    // the live settings.
    g_setting_difficulty = 3;
    ASSERT_TRUE(until_shown(save_game, "ゲームデータを、／メモリーカード（PS2）に／セーブしますか？￥"));
    EXPECT_TRUE(trace.back().has_at(348, "　　　　セーブ　　　　￥"));
    EXPECT_TRUE(trace.back().has_at(328, "　MEMORY CARD差込口1　￥"));
    EXPECT_TRUE(trace.back().has_at(84, "いいえ"));
    // The keys are pressed by hand here because the sound list below depends on every press. The
    // question opens on "いいえ", so left is needed before circle.
    frame(save_game, left);
    frame(save_game, circle);
    ASSERT_TRUE(until_shown(save_game, "ゲームデータの／セーブには40KB以上の／空き容量が必要です。／セーブしますか？￥"));
    frames(save_game, 3);
    frame(save_game, left);
    frame(save_game, circle);
    ASSERT_TRUE(until_shown(save_game, "セーブが完了しました。￥"));
    frame(save_game, circle);
    ASSERT_GT(until_done(save_game), 0);
    EXPECT_EQ(g_mc_save_succeeded, 1u);

    // runs_at joins successive frames with the same text at one x into a single entry, with the
    // number of frames behind it.
    const std::vector<std::string> main = runs_at(248);
    ASSERT_GE(main.size(), 5u);
    EXPECT_EQ(main[0].rfind("ゲームデータを、", 0), 0u) << main[0];
    // Only this run is compared whole, so the check must last exactly 65 frames. The others are
    // compared by their beginning, which leaves their lengths free.
    EXPECT_EQ(main[1], "メモリーカード（PS2）を／チェックしています。￥ x65") << main[1];
    EXPECT_EQ(main[2].rfind("ゲームデータの／セーブには40KB", 0), 0u) << main[2];
    EXPECT_EQ(main[3].rfind("ゲームデータを／セーブしています＠", 0), 0u) << main[3];
    EXPECT_EQ(main[4].rfind("セーブが完了しました。￥", 0), 0u) << main[4];
    // Each question gives "countdown" for the move to "はい" and "confirm" for circle. "extend"
    // comes with the finished save, and the last "confirm" closes its message.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"countdown", "confirm", "countdown", "confirm", "extend", "confirm"}));

    const fs::path dir = card() / "BIQTRX-41806";
    EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"BIQTRX-41806", "icon.sys", "icon1.ico"}));
    EXPECT_EQ(file_bytes(dir / "icon.sys"), golden_icon_sys("緋翼鋼鉄騎兵団ゲームデータ"));
    EXPECT_EQ(file_bytes(dir / "icon1.ico"), std::string(reinterpret_cast<const char*>(g_mc_game_icon_file), 33000));
    const std::string data = file_bytes(dir / "BIQTRX-41806");
    ASSERT_EQ(data.size(), 2472u);
    // The bytes are copied into a real SaveBlock instead of being read through a cast pointer. The
    // size assertion above must come first, as it guards the copy.
    SaveBlock block;
    std::memcpy(&block, data.data(), sizeof block);
    EXPECT_EQ(block.difficulty, 3);
    EXPECT_EQ(mc_checksum(reinterpret_cast<const std::uint8_t*>(data.data()), 1444),
              *reinterpret_cast<const std::uint32_t*>(data.data() + 0x5A4));
    // 2472 - 1448 = 1024 bytes follow the checksum, and on a new card they are written as zeros.
    EXPECT_EQ(data.substr(0x5A8), std::string(1024, '\0'));
}

TEST_F(CardSaveFlow, OverwritingAValidFileWritesOnlyTheDataFile) {
    fs::create_directories(game_dir());
    ASSERT_TRUE(write_file(game_dir() / "icon.sys", "OLD"));
    // The right size is enough to get the overwrite question. The contents do not pass the
    // checksum: 1444 equal bytes cancel to 0, while the stored word would be 0x78787878.
    ASSERT_TRUE(write_file(game_dir() / "BIQTRX-41806", std::string(2472, 'x')));
    g_setting_difficulty = 4;
    answer(save_ask, true);
    answer(overwrite_ask, true);
    confirm(save_done);
    ASSERT_GT(until_done(save_game), 0);
    EXPECT_EQ(g_mc_save_succeeded, 1u);
    // No "icon1.ico" appears and "icon.sys" keeps its three bytes, so neither icon file was
    // touched.
    EXPECT_EQ(folder_names(game_dir()), (std::vector<std::string>{"BIQTRX-41806", "icon.sys"}));
    EXPECT_EQ(read_file(game_dir() / "icon.sys"), "OLD");
    const std::string data = read_file(game_dir() / "BIQTRX-41806");
    ASSERT_EQ(data.size(), 2472u);
    // 0x261 is where the difficulty lies in the block. The cast keeps the comparison independent
    // of whether char is signed.
    EXPECT_EQ(static_cast<std::uint8_t>(data[0x261]), 4);
}

TEST_F(CardSaveFlow, NoToTheSpaceQuestionLeadsToTheContinueQuestionWithYesChosen) {
    answer(save_ask, true);
    answer(space_ask, false);
    ASSERT_TRUE(until_shown(save_game, continue_ask));
    // Unlike the save question, this one opens on "はい", so circle alone continues.
    EXPECT_EQ(g_mc_choice, 0);
    frame(save_game, circle);  // "はい": the save starts over from the card check
    // Without the clear, the check run of the first pass would satisfy the test below even if the
    // second pass skipped the check.
    trace.clear();
    answer(space_ask, false);
    ASSERT_GE(runs_at(248).size(), 2u);
    EXPECT_EQ(runs_at(248)[1], "メモリーカード（PS2）を／チェックしています。￥ x65");
    answer(continue_ask, false);
    ASSERT_GT(until_done(save_game), 0);
    EXPECT_EQ(g_mc_save_succeeded, 0u);
    EXPECT_FALSE(fs::exists(game_dir()));
}

TEST_F(CardSaveFlow, AnUnformattedCardIsFormattedAndTheSaveChecksAgain) {
    // A path beside the card's folder with this ending marks the card as unformatted. The format
    // must remove it, which is tested below.
    fs::create_directories(card().string() + ".unformatted");
    answer(save_ask, true);
    answer("MEMORY CARD差込口1の／メモリーカード（PS2）は／フォーマットされており／ません。フォーマットを／行ないますか？￥", true);
    ASSERT_TRUE(until_shown(save_game, "フォーマットをしていま／す＠"));
    confirm("フォーマットが／完了しました。￥");
    EXPECT_FALSE(fs::exists(card().string() + ".unformatted"));
    // The formatted card is empty, so the flow arrives at the space question and not at the
    // overwrite question.
    answer(space_ask, true);
    confirm(save_done);
    ASSERT_GT(until_done(save_game), 0);
    EXPECT_EQ(g_mc_save_succeeded, 1u);
    EXPECT_EQ(read_file(game_dir() / "BIQTRX-41806").size(), 2472u);
}

TEST_F(CardSaveFlow, ADirectoryWithoutItsDataFileIsWrittenWithoutMakingIt) {
    // What a first save that failed after its icon record leaves.
    fs::create_directories(game_dir());
    // Three bytes are easy to tell from the 964 of a full record, so the size below proves that
    // the icon record was written again.
    ASSERT_TRUE(write_file(game_dir() / "icon.sys", "OLD"));
    answer(save_ask, true);
    // The folder exists but the data file does not, and it is the data file that decides between
    // this question and the overwrite one.
    answer(space_ask, true);
    confirm(save_done);
    ASSERT_GT(until_done(save_game), 0);
    EXPECT_EQ(g_mc_save_succeeded, 1u);
    EXPECT_EQ(folder_names(game_dir()), (std::vector<std::string>{"BIQTRX-41806", "icon.sys", "icon1.ico"}));
    EXPECT_EQ(read_file(game_dir() / "icon.sys").size(), 964u);
    EXPECT_EQ(read_file(game_dir() / "BIQTRX-41806").size(), 2472u);
    for (const Frame& f : trace) EXPECT_FALSE(f.has("削除しないと／セーブできません。￥"));
}

TEST_F(CardSaveFlow, ADataFileOfWrongSizeStaysDamaged) {
    fs::create_directories(game_dir());
    // One byte short of the 2472 the game file must have.
    ASSERT_TRUE(write_file(game_dir() / "BIQTRX-41806", std::string(2471, 'x')));
    answer(save_ask, true);
    ASSERT_TRUE(until_shown(save_game, "削除しないと／セーブできません。￥"));
    EXPECT_TRUE(trace.back().has_at(148, "削除しないと／セーブできません。￥"));
    EXPECT_TRUE(trace.back().has_at(268, "現在保存されている／「ゲームデータ」は／破損しています。／“PlayStation 2”本体／ブラウザ画面にて／削除して下さい。￥"));
    frame(save_game, circle);
    answer(continue_ask, false);
    ASSERT_GT(until_done(save_game), 0);
    EXPECT_EQ(read_file(game_dir() / "BIQTRX-41806"), std::string(2471, 'x'));
}

TEST_F(CardSaveFlow, AFailingOverwriteLeavesTheOldFileByteIdentical) {
    fs::create_directories(game_dir());
    std::string old(2472, '\0');
    // The low byte of i * 7 runs through all 256 values before it repeats, for example 37 * 7 =
    // 259 gives 3, so a cut, shifted or partly replaced file would show.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(write_file(game_dir() / "BIQTRX-41806", old));
    McFaults faults{};
    faults.write_result = -4;
    pc_mc_set_faults(&faults);
    answer(save_ask, true);
    answer(overwrite_ask, true);
    confirm(save_failed);
    EXPECT_TRUE(pc_mc_idle()) << "the failed file is closed";
    EXPECT_EQ(read_file(game_dir() / "BIQTRX-41806"), old);
    // The failed attempt must not leave a second file behind either.
    EXPECT_EQ(folder_names(game_dir()), (std::vector<std::string>{"BIQTRX-41806"}));

    // A full card (-3) shows the needed-space composite with the game's figure.
    faults.write_result = -3;
    pc_mc_set_faults(&faults);
    // Continuing goes back through the card check. The old file is still whole, so the overwrite
    // question comes up again.
    answer(continue_ask, true);
    answer(overwrite_ask, true);
    ASSERT_TRUE(until_shown(save_game, "メモリーカード（PS2）の／空き容量が／不足しています。￥"));
    EXPECT_TRUE(trace.back().has_at(148, "　　　　 40 "));
    EXPECT_TRUE(trace.back().has_at(228, "ゲームデータをセーブ／するには￥"));
    frame(save_game, circle);
    answer(continue_ask, false);
    ASSERT_GT(until_done(save_game), 0);
    EXPECT_EQ(g_mc_save_succeeded, 0u);
    EXPECT_EQ(read_file(game_dir() / "BIQTRX-41806"), old);
    std::vector<std::string> errors;
    for (const std::string& sound : sounds()) {
        if (sound == "error") errors.push_back(sound);
    }
    // One error sound for each of the two failed writes, counted over the whole test.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(CardSaveFlow, ACardLostDuringAQuestionShowsTheNoCardMessage) {
    answer(save_ask, true);
    ASSERT_TRUE(until_shown(save_game, space_ask));
    McFaults faults{};
    // The fault is set while the question is already on screen, so only a check made during the
    // question can notice it.
    faults.info = true;
    faults.info_result = -10;
    pc_mc_set_faults(&faults);
    // The watch tests the card about once a second.
    int frames_to_message = 0;
    while (!frame(save_game).has_at(248, no_card)) ASSERT_LT(++frames_to_message, 90);
    // The counter holds the frames without the message, so together with the loop's limit it must
    // end between 61 and 89.
    EXPECT_GT(frames_to_message, 60);
    frame(save_game, circle);
    ASSERT_TRUE(until_shown(save_game, continue_ask));
}

TEST_F(CardSaveFlow, TheCardsThatCannotTakeTheSaveShowTheirMessages) {
    struct Case {
        const char* name;
        McFaults faults;
        const char* message;  // at x 248, or the no-space lines at 288
        McFreeSpaceQuery host_free = nullptr;  // what the host's disk has free; nullptr: the host's
    };
    // A host disk with 39 KB and 1,000 bytes free: the card in its folder reports 39 KB.
    const McFreeSpaceQuery nearly_full = [](const char*, std::uint64_t* bytes) {
        *bytes = 39 * 1024 + 1000;
        return true;
    };
    // The space cases sit just under the 40 KB limit: a reported 39, and a disk with 39 * 1024 +
    // 1000 = 40,936 bytes, 24 short of 40 KB, which would pass if the figure were rounded up. The
    // last case sets no faults, so only the disk's free space can stop it.
    const Case cases[] = {
        {"another console", {.info = true, .info_result = 0, .type = 1, .free = 8192, .format = 1}, "no card"},
        {"no card", {.info = true, .info_result = -10, .type = 2, .free = 8192, .format = 1}, "no card"},
        {"changed card", {.info = true, .info_result = -1, .type = 2, .free = 8192, .format = 1}, "no card"},
        {"little space", {.info = true, .info_result = 0, .type = 2, .free = 39, .format = 1}, "no space"},
        {"a nearly full host disk", {}, "no space", nearly_full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves the operation marked as done and its screens in the trace. Both
        // are reset so that this case starts a new save and matches only its own messages.
        g_mc_operation_done = 0;
        trace.clear();
        pc_mc_set_faults(&c.faults);
        pc_mc_set_free_space_query(c.host_free);
        answer(save_ask, true);
        if (std::string(c.message) == "no card") {
            ASSERT_TRUE(until_shown(save_game, no_card));
            EXPECT_TRUE(trace.back().has_at(248, no_card));
        } else {
            ASSERT_TRUE(until_shown(save_game, "メモリーカード（PS2）の／空き容量が／不足しています。￥"));
            EXPECT_TRUE(trace.back().has_at(188, "MEMORY CARD差込口1の／メモリーカード（PS2）に／空き容量   KB以上が／必要です。￥"));
            // The figure is drawn as a text of its own and falls into the three-space gap of the
            // message above.
            EXPECT_TRUE(trace.back().has_at(148, "　　　　 40 "));
        }
        frame(save_game, circle);
        answer(continue_ask, false);
        ASSERT_GT(until_done(save_game), 0);
        EXPECT_EQ(g_mc_save_succeeded, 0u);
    }
    // None of the cases may have created a folder before giving up.
    EXPECT_TRUE(folder_names(card()).empty());
}

TEST_F(CardSaveFlow, TheAnswerInputAndTheGrowingChoice) {
    const auto input = [&](std::uint32_t pressed) {
        // The press is visible to one call only and is taken back at once, as a real trigger would
        // be.
        g_pad_trigger[2] = pressed;
        mc_answer_input();
        g_pad_trigger[2] = 0;
        std::vector<std::string> names;
        for (const SoundCommand& command : recorder.take()) {
            for (const auto& [name, commands] : sound_names) {
                // A sound may consist of several commands, so it is recognised by its first one
                // and is counted once.
                if (commands.front() == command) names.push_back(name);
            }
        }
        return names;
    };
    g_mc_choice = 1;
    g_mc_choice_cursor = 4;
    EXPECT_TRUE(input(right).empty()) << "right on \"いいえ\" changes nothing";
    EXPECT_EQ(g_mc_choice, 1);
    EXPECT_EQ(g_mc_choice_cursor, 4);
    // Left is handled before right: the choice goes to "はい" and back to "いいえ", with a sound for
    // each move. The choice ends where it began, but the cursor falls from 4 to 0, so the word
    // grows again.
    EXPECT_EQ(input(left | right), (std::vector<std::string>{"countdown", "countdown"}));
    EXPECT_EQ(g_mc_choice, 1);
    EXPECT_EQ(g_mc_choice_cursor, 0);
    EXPECT_EQ(input(left), (std::vector<std::string>{"countdown"}));
    EXPECT_EQ(g_mc_choice, 0);
    // The chosen word grows over two frames and then keeps its size.
    for (int expected : {2, 4, 4}) {
        // Cleared before each draw so that the list compared below holds one frame's texts.
        current.clear();
        mc_choice_draw();
        EXPECT_EQ(g_mc_choice_cursor, expected);
        EXPECT_EQ(current, (std::vector<std::string>{"84:はい", "84:／", "84:いいえ"}));
    }
}

// Where the question box stands: "はい", "／" and "いいえ" down the column at x 84 from y 48, 104
// and 136, 20 x 14 a character at depth 100 in palette 0; the chosen word in palette 4, 2 and then
// 4 units larger, moved by half of that to the right and up, so it grows about its place.
TEST_F(CardSaveFlow, TheQuestionBoxPlacesItsWordsAndGrowsTheChosenOne) {
    struct Glyph {
        int x, y, w, h, palette;
    };
    const auto queued = [] {
        std::vector<Glyph> glyphs;
        for (int i = 0; i < g_overlay_queue_count; ++i) {
            const TextQueueEntry& e = g_overlay_queue[i];
            EXPECT_EQ(e.z, 100);
            // 96 is the message alpha set further down, so this shows that the box takes its alpha
            // from the message.
            EXPECT_EQ(e.alpha, 96);
            glyphs.push_back({e.x, e.y, e.w, e.h, e.palette});
        }
        return glyphs;
    };
    const auto same = [](const std::vector<Glyph>& got, const std::vector<Glyph>& want) {
        // The sizes must match before the loop indexes both lists. A failure here leaves only the
        // lambda, and the remaining frames are still compared.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].x, want[i].x) << "glyph " << i;
            EXPECT_EQ(got[i].y, want[i].y) << "glyph " << i;
            EXPECT_EQ(got[i].w, want[i].w) << "glyph " << i;
            EXPECT_EQ(got[i].h, want[i].h) << "glyph " << i;
            EXPECT_EQ(got[i].palette, want[i].palette) << "glyph " << i;
        }
    };
    const std::uint32_t kept_alpha = g_mc_message_alpha;
    g_mc_message_alpha = 96;
    struct Case {
        std::uint8_t choice;
        std::vector<std::vector<Glyph>> frames;  // the queue after each of three frames
    };
    // For "いいえ" the first frame adds 2: 22 x 16 at x 84 + 1 and y 136 - 1 = 135, with the next
    // characters one height on at 151 and 167. The second adds 4: 24 x 18 from y 134, then 152 and
    // 170. The third equals the second, because the growth stops at 4.
    const Case cases[] = {
        {1,
         {{{84, 48, 20, 14, 0}, {84, 62, 20, 14, 0}, {84, 104, 20, 14, 0},
           {85, 135, 22, 16, 4}, {85, 151, 22, 16, 4}, {85, 167, 22, 16, 4}},
          {{84, 48, 20, 14, 0}, {84, 62, 20, 14, 0}, {84, 104, 20, 14, 0},
           {86, 134, 24, 18, 4}, {86, 152, 24, 18, 4}, {86, 170, 24, 18, 4}},
          {{84, 48, 20, 14, 0}, {84, 62, 20, 14, 0}, {84, 104, 20, 14, 0},
           {86, 134, 24, 18, 4}, {86, 152, 24, 18, 4}, {86, 170, 24, 18, 4}}}},
        {0,
         {{{85, 47, 22, 16, 4}, {85, 63, 22, 16, 4}, {84, 104, 20, 14, 0},
           {84, 136, 20, 14, 0}, {84, 150, 20, 14, 0}, {84, 164, 20, 14, 0}},
          {{86, 46, 24, 18, 4}, {86, 64, 24, 18, 4}, {84, 104, 20, 14, 0},
           {84, 136, 20, 14, 0}, {84, 150, 20, 14, 0}, {84, 164, 20, 14, 0}},
          {{86, 46, 24, 18, 4}, {86, 64, 24, 18, 4}, {84, 104, 20, 14, 0},
           {84, 136, 20, 14, 0}, {84, 150, 20, 14, 0}, {84, 164, 20, 14, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice == 0 ? "はい chosen" : "いいえ chosen");
        g_mc_choice = c.choice;
        // Growth starts from 0 for each choice; the previous case leaves it at 4.
        g_mc_choice_cursor = 0;
        for (const auto& want : c.frames) {
            // Entries pile up in the queue, so it is emptied to leave only the characters of the
            // next draw.
            text_queue_clear_all();
            mc_choice_draw();
            same(queued(), want);
        }
    }
    // The queue and the alpha are globals and are handed back as later tests expect them.
    text_queue_clear_all();
    g_mc_message_alpha = kept_alpha;
}

TEST_F(CardSaveFlow, TheReplayNeededSpaceFigureIs170) {
    g_mc_file = 4;
    current.clear();
    // The message is drawn directly, without running a save. The figure is set to the right in
    // three places, so 170 fills the place where 40 has a leading space.
    mc_no_space_message_draw(4);
    EXPECT_EQ(current, (std::vector<std::string>{"288:メモリーカード（PS2）の／空き容量が／不足しています。￥",
                                                 "228:リプレイデータをセーブ／するには￥",
                                                 "188:MEMORY CARD差込口1の／メモリーカード（PS2）に／空き容量   KB以上が／必要です。￥",
                                                 "148:　　　　170 "}));
    // Back to the game file, which the save tests work on.
    g_mc_file = 0;
}

#if !EMBER_EDITION
TEST_F(CardSaveFlow, TheIvoryCrownEditionKeepsItsFilesInItsOwnDirectories) {
    g_ivory_crown_active = 1;
    ivory_crown_card_init();
    // The suffix goes on the directory names only. The data file inside keeps its plain name, as
    // the path of slot 10 shows.
    EXPECT_STREQ(g_mc_dir_names[0], "/BIQTRX-41806QZ");
    EXPECT_STREQ(g_mc_dir_patterns[10], "/BIQTRX-41806REPLAY10QZ/*");
    EXPECT_STREQ(g_mc_file_paths[10], "/BIQTRX-41806REPLAY10QZ/BIQTRX-41806REPLAY10");
    answer(save_ask, true);
    answer(space_ask, true);
    confirm(save_done);
    ASSERT_GT(until_done(save_game), 0);
    // The edition's directory is the only one on the card, so a save here cannot replace the
    // regular game's file.
    EXPECT_EQ(folder_names(card()), (std::vector<std::string>{"BIQTRX-41806QZ"}));
    EXPECT_EQ(folder_names(card() / "BIQTRX-41806QZ"),
              (std::vector<std::string>{"BIQTRX-41806", "icon.sys", "icon1.ico"}));
}
#endif

}  // namespace card_save_test_cases
}  // namespace card_test
