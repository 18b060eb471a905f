// The headless runner's card saves (game_test_card_save_*): the game's own automatic save of the
// game file, its questions answered as a player would, on temporary cards; the game's own card
// callers wait while it runs; and the game's check of a game file read back.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/menus/settings.hpp"
#include "game/saves/save_block.hpp"
#include "tests/game/saves/card_fixture.hpp"

namespace card_test {
namespace card_runner_save_test_cases {

namespace fs = std::filesystem;

class RunnerCardSave : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
#if !EMBER_EDITION
        g_ivory_crown_active = 0;  // the ordinary edition's names, whatever ran before
#endif
    }
    void TearDown() override {
        pc_mc_set_faults(nullptr);
        // A save left running by a failed expectation ends here, so the next test starts free.
        for (int i = 0; i < 2000 && game_test_card_save_frame() == 0; ++i) {
            g_pad_trigger[2] = circle;
            pc_mc_wait_performed();
        }
        g_pad_trigger[2] = 0;
        CardTest::TearDown();
    }

    fs::path game_path() const { return card() / "BIQTRX-41806" / "BIQTRX-41806"; }

    // Steps the runner's save until it ends; its last state (1 written, 2 not), or 0 after
    // `limit` frames.
    int until_saved(int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            current.clear();
            g_pad_trigger[2] = 0;
            const int state = game_test_card_save_frame();
            pc_mc_wait_performed();
            trace.push_back(Frame{current, {}});
            if (state != 0) return state;
        }
        return 0;
    }

    std::vector<std::uint8_t> file_bytes() const {
        const std::string bytes = read_file(game_path());
        return {bytes.begin(), bytes.end()};
    }
};

// The file is the game's own: the save block of the live settings, its checksum, and the carried
// bytes of the file loaded before; its questions are answered with "はい" by the runner alone.
TEST_F(RunnerCardSave, SavesTheLiveBlockWithTheCarriedBytesOfTheLoadedFile) {
    // A file on the card, loaded as at boot: its carried bytes stay in the buffer.
    g_setting_difficulty = 3;
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    save_block_from_settings();
    const std::uint32_t sum = mc_checksum(g_mc_save_buf, 1444);
    std::memcpy(g_mc_save_buf + 1444, &sum, 4);
    std::memset(g_mc_save_buf + 1448, 0x5C, 1024);
    fs::create_directories(card() / "BIQTRX-41806");
    ASSERT_TRUE(write_file(game_path(), std::string(reinterpret_cast<const char*>(g_mc_save_buf), 2472)));
    std::memset(g_mc_save_buf, 0, sizeof g_mc_save_buf);
    ASSERT_GT(until_done(autoload), 0);
    ASSERT_EQ(g_mc_file_loaded[0], 1u);
    g_mc_operation_done = 0;
    trace.clear();

    g_setting_difficulty = 2;  // a setting changed since the load
    ASSERT_TRUE(game_test_card_save_start());
    EXPECT_FALSE(game_test_card_save_start()) << "one save at a time";
    EXPECT_EQ(until_saved(), 1);
    EXPECT_EQ(g_mc_operation_done, 0) << "the runner's end is not left for the game's callers";
    EXPECT_FALSE(game_card_operation_running());
    EXPECT_TRUE(pc_mc_idle());

    // The existing file was overwritten after the overwrite question, answered "はい".
    bool asked = false;
    for (const Frame& f : trace) asked = asked || f.has(utf8(g_mc_msg_overwrite_ask[0]));
    EXPECT_TRUE(asked);
    const std::vector<std::uint8_t> bytes = file_bytes();
    ASSERT_EQ(bytes.size(), 2472u);
    std::size_t size = 0;
    const std::uint8_t* held = game_test_card_file(&size);
    ASSERT_EQ(size, 2472u);
    EXPECT_EQ(std::memcmp(bytes.data(), held, size), 0) << "the file is the game's buffer";
    EXPECT_EQ(bytes[offsetof(SaveBlock, difficulty)], 2) << "the live setting, not the loaded one";
    EXPECT_EQ(bytes[2471], 0x5C) << "the carried bytes of the loaded file";
    EXPECT_TRUE(game_test_card_file_check(bytes.data(), bytes.size()));
}

TEST_F(RunnerCardSave, AnEmptyCardGetsTheDirectoryAndItsThreeFiles) {
    ASSERT_TRUE(game_test_card_save_start());
    EXPECT_EQ(until_saved(), 1);
    bool asked = false;
    for (const Frame& f : trace) asked = asked || f.has(utf8(g_mc_msg_save_ask[0]));
    EXPECT_TRUE(asked) << "the needed-space question, answered \"はい\"";
    EXPECT_TRUE(fs::exists(card() / "BIQTRX-41806" / "icon.sys"));
    EXPECT_TRUE(fs::exists(card() / "BIQTRX-41806" / "icon1.ico"));
    const std::vector<std::uint8_t> bytes = file_bytes();
    ASSERT_EQ(bytes.size(), 2472u);
    EXPECT_TRUE(game_test_card_file_check(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes[2471], 0) << "no file was loaded: the carried bytes are zero";
}

TEST_F(RunnerCardSave, AFailedWriteEndsWithoutTheFileAfterDecliningToGoOn) {
    McFaults faults{};
    faults.write_result = -4;
    pc_mc_set_faults(&faults);
    ASSERT_TRUE(game_test_card_save_start());
    EXPECT_EQ(until_saved(), 2);
    bool asked = false;
    for (const Frame& f : trace) asked = asked || f.has(utf8(g_mc_msg_save_continue));
    EXPECT_TRUE(asked) << "the continue question, answered \"いいえ\"";
    EXPECT_FALSE(fs::exists(game_path()));
    EXPECT_FALSE(game_card_operation_running());
    EXPECT_TRUE(pc_mc_idle());
}

// The game's own callers wait while the runner's save runs, and run their own operation after it.
TEST_F(RunnerCardSave, TheGamesCardCallersWaitForIt) {
    ASSERT_TRUE(game_test_card_save_start());
    g_setting_autosave = 1;
    g_autosave_step = 1;  // the autosave has found a change to store
    int runner_state = 0;
    for (int i = 0; i < 2000 && runner_state == 0; ++i) {
        g_pad_trigger[2] = 0;
        // The game's callers first in the frame, as from their tasks; then the runner.
        EXPECT_EQ(autosave_update(), 0);
        EXPECT_EQ(memcard_watch_update(), 0);
        runner_state = game_test_card_save_frame();
        pc_mc_wait_performed();
    }
    EXPECT_EQ(runner_state, 1);
    EXPECT_EQ(g_autosave_step, 1) << "the autosave has not gone on";
    EXPECT_EQ(g_memcard_watch_step, 0u) << "the watch has not gone on";
    EXPECT_EQ(g_mc_operation_done, 0);
    const std::vector<std::uint8_t> runners = file_bytes();
    EXPECT_TRUE(game_test_card_file_check(runners.data(), runners.size()));

    // The game's operation may not start the runner's beside it.
    ASSERT_EQ(memcard_watch_update(), 0);
    ASSERT_EQ(memcard_watch_update(), 0);
    pc_mc_wait_performed();
    EXPECT_TRUE(game_card_operation_running());
    EXPECT_FALSE(game_test_card_save_start());
    int frames = 0;
    while (memcard_watch_update() == 0 && ++frames < 2000) pc_mc_wait_performed();
    EXPECT_EQ(g_memcard_watch_step, 2u) << "the watch has read its list";
}

TEST_F(RunnerCardSave, TheGamesCheckTakesOnlyAWholeFileWithItsChecksum) {
    ASSERT_TRUE(game_test_card_save_start());
    ASSERT_EQ(until_saved(), 1);
    const std::vector<std::uint8_t> good = file_bytes();
    ASSERT_EQ(good.size(), 2472u);
    ASSERT_TRUE(game_test_card_file_check(good.data(), good.size()));
    std::vector<std::uint8_t> block_flipped = good;
    block_flipped[100] ^= 0x01;
    std::vector<std::uint8_t> sum_flipped = good;
    sum_flipped[1444] ^= 0x01;
    std::vector<std::uint8_t> carried_flipped = good;
    carried_flipped[2000] ^= 0x80;  // outside the checksum
    EXPECT_FALSE(game_test_card_file_check(block_flipped.data(), block_flipped.size()));
    EXPECT_FALSE(game_test_card_file_check(sum_flipped.data(), sum_flipped.size()));
    EXPECT_TRUE(game_test_card_file_check(carried_flipped.data(), carried_flipped.size()));
    EXPECT_FALSE(game_test_card_file_check(good.data(), good.size() - 1));
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(game_test_card_file_check(longer.data(), longer.size()));
}

}  // namespace card_runner_save_test_cases
}  // namespace card_test
