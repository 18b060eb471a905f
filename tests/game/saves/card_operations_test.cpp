// The card operations on temporary cards: the autosave (off, nothing changed, changed), the
// replay list and its slot states, the next part of a replay, the card watch, and a menu save
// that the boot's card check and automatic load bring back.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"
#include "tests/game/saves/card_fixture.hpp"
#include "tests/game/support/replay_part.hpp"

namespace card_test {
namespace card_operations_test_cases {

namespace fs = std::filesystem;

const std::function<void()> replay_list = [] { mc_watch_check_begin(); };
const std::function<void()> next_part = [] { mc_replay_autosave_begin(); };

struct ReplayFile {
    std::uint16_t version = SLOT_VERSION;
    std::uint8_t session[6] = {1, 2, 3, 4, 5, 1};
    std::size_t size = CARD_REPLAY_FILE_BYTES;
    std::uint8_t fill = 0;
    // The image's difficulty word: out of range, the replay engine's check refuses the image
    // although the card checksum (made afterwards) holds.
    bool engine_refuses = false;
};

class CardOperations : public CardTest {
protected:
    fs::path slot_dir(int slot) const { return card() / ("BIQTRX-41806REPLAY" + std::to_string(slot)); }
    // A replay file as a replay save writes it: the image (its header's version and session id,
    // its input bytes `fill`), the image's checksum, the carried bytes (`fill`).
    // A file image the replay engine's check accepts: a part begun on the booted game, player 1
    // present; its input bytes are `fill`.
    static std::string valid_image(std::uint8_t fill) {
        const std::uint8_t mode = g_replay_mode, begun = g_replay_mode_begun, buffer = g_replay_buffer_state;
        const std::uint32_t position = g_replay_position;
        replay_record_begin();
        test_support::replay_part_of_player1(pc_replay + REPLAY_IMAGE_SNAPSHOT, 2);
        replay_image_word_set(pc_replay, rh::p1_ship_type, 0);
        replay_image_word_set(pc_replay, rh::p1_doll, 2);
        replay_image_word_set(pc_replay, rh::p2_ship_type, REPLAY_SIDE_ABSENT);
        replay_image_word_set(pc_replay, rh::p2_doll, REPLAY_SIDE_ABSENT);
        replay_file_image_make();
        std::string bytes(reinterpret_cast<const char*>(g_replay_file_loaded), REPLAY_IMAGE_BYTES);
        std::memset(&bytes[REPLAY_IMAGE_INPUT], fill, REPLAY_IMAGE_INPUT_BYTES);
        EXPECT_TRUE(replay_file_image_check(reinterpret_cast<const std::uint8_t*>(bytes.data())));
        std::memset(pc_replay, 0, sizeof pc_replay);
        std::memset(g_replay_file_loaded, 0, sizeof g_replay_file_loaded);
        g_replay_mode = mode;
        g_replay_mode_begun = begun;
        g_replay_buffer_state = buffer;
        g_replay_position = position;
        return bytes;
    }
    std::string put_replay(int slot, const ReplayFile& file) const {
        std::string bytes = valid_image(file.fill);
        bytes.resize(CARD_REPLAY_FILE_BYTES, static_cast<char>(file.fill));
        std::memcpy(&bytes[SLOT_VERSION_OFFSET], &file.version, 2);
        std::memcpy(&bytes[SLOT_SESSION_OFFSET], file.session, 6);
        if (file.engine_refuses) replay_image_word_set(reinterpret_cast<std::uint8_t*>(bytes.data()), rh::difficulty, 0x7FFF);
        const std::uint32_t sum =
            mc_checksum(reinterpret_cast<const std::uint8_t*>(bytes.data()), REPLAY_IMAGE_BYTES);
        std::memcpy(&bytes[REPLAY_IMAGE_BYTES], &sum, 4);
        bytes.resize(file.size);
        fs::create_directories(slot_dir(slot));
        EXPECT_TRUE(write_file(slot_dir(slot) / ("BIQTRX-41806REPLAY" + std::to_string(slot)), bytes));
        return bytes;
    }
    void answer(const std::function<void()>& driver, const std::string& question, bool yes) {
        ASSERT_TRUE(until_shown(driver, question)) << question;
        frames(driver, 3);
        if (yes == (g_mc_choice != 0)) frame(driver, yes ? left : right);
        frame(driver, circle);
    }
};

TEST_F(CardOperations, AutosaveOffOnlyTakesTheSnapshot) {
    g_setting_autosave = 0;
    g_setting_difficulty = 5;
    EXPECT_EQ(autosave_update(), 1);
    EXPECT_EQ(save_snapshot_changed_check(), 0) << "the snapshot holds the changed setting";
    EXPECT_TRUE(folder_names(card()).empty());
    EXPECT_EQ(g_mc_frame_visible, 0);
}

TEST_F(CardOperations, AutosaveWithNothingChangedTouchesNoCard) {
    g_setting_autosave = 1;
    save_snapshot_take();
    testing::internal::CaptureStdout();
    EXPECT_EQ(autosave_update(), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(folder_names(card()).empty());
    EXPECT_EQ(g_mc_operation_phase, MC_PHASE_BEGIN);
}

TEST_F(CardOperations, AutosaveOfAChangeSavesWithoutTheSaveQuestion) {
    g_setting_autosave = 1;
    save_snapshot_take();
    g_setting_difficulty = 3;
    int result = 0;
    const std::function<void()> autosave = [&] { result = autosave_update(); };
    testing::internal::CaptureStdout();
    frame(autosave);
    EXPECT_EQ(result, 0);
    answer(autosave, "ゲームデータの／セーブには40KB以上の／空き容量が必要です。／セーブしますか？￥", true);
    ASSERT_TRUE(until_shown(autosave, "セーブが完了しました。￥"));
    EXPECT_EQ(result, 0) << "the save-done message waits for circle also here";
    frame(autosave, circle);
    for (int i = 0; i < 40 && result == 0; ++i) frame(autosave);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    for (const Frame& f : trace) {
        EXPECT_FALSE(f.has("ゲームデータを、／メモリーカード（PS2）に／セーブしますか？￥"));
    }
    EXPECT_TRUE(trace[3].has_at(348, " 　　オートセーブ　　 ￥"));
    EXPECT_EQ(g_autosave_step, 0);
    EXPECT_EQ(save_snapshot_changed_check(), 0);
    const std::string data = read_file(card() / "BIQTRX-41806" / "BIQTRX-41806");
    ASSERT_EQ(data.size(), 2472u);
    EXPECT_EQ(static_cast<std::uint8_t>(data[0x261]), 3);
}

TEST_F(CardOperations, TheReplayListMarksEachSlotsState) {
    put_replay(1, {});
    put_replay(2, {.size = CARD_REPLAY_FILE_BYTES - 1});
    // A replay of the other edition (each writes its own header version).
    constexpr std::uint16_t other_version = SLOT_VERSION == 203 ? 110 : 203;
    put_replay(3, {.version = other_version});
    // A directory without its data file, as a first save that failed after its icon leaves it.
    fs::create_directories(slot_dir(6));
    ASSERT_TRUE(write_file(slot_dir(6) / "icon.sys", std::string(964, 'i')));
    testing::internal::CaptureStdout();
    ASSERT_GT(until_done(replay_list), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::uint16_t expected[10] = {SLOT_VALID, SLOT_DAMAGED, SLOT_OTHER_VERSION, SLOT_EMPTY, SLOT_EMPTY,
                                        SLOT_DAMAGED, SLOT_EMPTY, SLOT_EMPTY, SLOT_EMPTY, SLOT_EMPTY};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g_replay_slot_infos[i].state, expected[i]) << "slot " << i + 1;
    const std::string version_err =
        "--version err-[3] [" + std::to_string(other_version) + "][" + std::to_string(REPLAY_HEADER_VERSION) + "]\n";
    EXPECT_NE(out.find(version_err), std::string::npos) << out;
    EXPECT_NE(out.find("--hason[2]\n"), std::string::npos) << out;
    EXPECT_EQ(g_replay_slot_infos[0].header[SLOT_SESSION_OFFSET - 2 + 5], 1);
    // The automatic list has the empty title: only the slot line stands above it.
    EXPECT_TRUE(runs_at(348).empty() || runs_at(348).front().rfind("￥", 0) == 0);
    EXPECT_FALSE(runs_at(328).empty());
}

TEST_F(CardOperations, TheNextPartComesFromTheLowerSlotAndPartTenHasNone) {
    put_replay(7, {.session = {1, 2, 3, 4, 5, 2}, .fill = 7});
    const std::string lower = put_replay(4, {.session = {1, 2, 3, 4, 5, 2}, .fill = 4});
    put_replay(2, {.session = {1, 2, 3, 4, 6, 2}});  // another game
    const std::uint8_t id[8] = {1, 2, 3, 4, 5, 1, 0, 0};
    std::memcpy(pc_loaded_replay_id, id, 8);
    testing::internal::CaptureStdout();
    const int frames_taken = until_done(next_part);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_GT(frames_taken, 0);
    EXPECT_NE(out.find("---next load file no[4]\n"), std::string::npos) << out;
    EXPECT_EQ(g_mc_load_succeeded, 1) << "the chained load ends without a confirm";
    EXPECT_EQ(std::memcmp(g_replay_file_loaded, lower.data(), lower.size()), 0);
    EXPECT_EQ(runs_at(248).back(), "ロードが完了しました。￥ x60");
    EXPECT_TRUE(runs_at(88).empty());

    pc_loaded_replay_id[SESSION_DATE_PART] = 10;
    testing::internal::CaptureStdout();
    EXPECT_EQ(replay_slot_infos_next(), REPLAY_NO_NEXT_PART);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc_loaded_replay_id[SESSION_DATE_PART], 11);
    std::memset(pc_loaded_replay_id, 0, 8);
}

// A replay slot loaded on its own: the card reads the file into the loaded image and checks it
// (card checksum, then the replay engine's check); the working image is the replay engine's to
// adopt afterwards. Drives the load to its end, answering each message with circle.
TEST_F(CardOperations, AReplayThatPassesItsSumButNotTheReplayCheckDoesNotLoad) {
    const std::function<void()> load_slot_3 = [] { mc_replay_load_begin(3); };
    const auto load = [&] {
        g_mc_operation_done = 0;
        g_mc_load_succeeded = 0;
        testing::internal::CaptureStdout();
        for (int i = 0; i < 2000 && g_mc_operation_done == 0; ++i) frame(load_slot_3, i % 8 == 7 ? circle : 0);
        testing::internal::GetCapturedStdout();
        EXPECT_NE(g_mc_operation_done, 0) << "the load ends";
    };
    // The control: the same file with the engine's check passing loads.
    const std::string good = put_replay(3, {.fill = 3});
    load();
    EXPECT_EQ(g_mc_load_succeeded, 1);
    EXPECT_EQ(std::memcmp(g_replay_file_loaded, good.data(), REPLAY_IMAGE_BYTES), 0);

    // The refused one: its sum holds, the replay check says no.
    put_replay(3, {.fill = 3, .engine_refuses = true});
    std::vector<std::uint8_t> bad(CARD_REPLAY_FILE_BYTES);
    std::FILE* f = std::fopen((slot_dir(3) / "BIQTRX-41806REPLAY3").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(bad.data(), 1, bad.size(), f), bad.size());
    std::fclose(f);
    std::uint32_t stored = 0;
    std::memcpy(&stored, bad.data() + REPLAY_IMAGE_BYTES, 4);
    ASSERT_EQ(mc_checksum(bad.data(), REPLAY_IMAGE_BYTES), stored) << "the card checksum holds";
    ASSERT_FALSE(replay_file_image_check(bad.data()));
    std::memset(pc_replay, 0x5A, REPLAY_IMAGE_BYTES);
    const std::vector<std::uint8_t> working(pc_replay, pc_replay + REPLAY_IMAGE_BYTES);
    const std::vector<std::uint8_t> loaded(g_replay_file_loaded, g_replay_file_loaded + CARD_REPLAY_FILE_BYTES);
    const std::uint8_t id[8] = {9, 8, 7, 6, 5, 4, 0, 0};
    std::memcpy(pc_loaded_replay_id, id, 8);
    std::vector<std::uint8_t> before(REPLAY_SNAPSHOT_BYTES), after(REPLAY_SNAPSHOT_BYTES);
    capture_replay_snapshot(before.data(), 0);
    const std::uint8_t mode = g_replay_mode, buffer = g_replay_buffer_state;
    const std::uint32_t checksum = g_replay_checksum;
    trace.clear();
    load();
    EXPECT_EQ(g_mc_load_succeeded, 0);
    bool damaged_shown = false;
    for (const Frame& fr : trace) damaged_shown = damaged_shown || fr.has("ロードに失敗しました。￥");
    EXPECT_TRUE(damaged_shown) << "the load reports its failure";
    EXPECT_TRUE(pc_mc_idle()) << "the file is closed";
    // Nothing adopted, no global changed.
    EXPECT_TRUE(std::equal(working.begin(), working.end(), pc_replay)) << "the working image is untouched";
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), g_replay_file_loaded))
        << "the loaded image keeps what it held before";
    EXPECT_EQ(std::memcmp(pc_loaded_replay_id, id, 8), 0);
    capture_replay_snapshot(after.data(), 0);
    EXPECT_EQ(after, before) << "the game state is untouched";
    EXPECT_EQ(g_replay_mode, mode);
    EXPECT_EQ(g_replay_buffer_state, buffer);
    EXPECT_EQ(g_replay_checksum, checksum);
    std::memset(pc_replay, 0, REPLAY_IMAGE_BYTES);
    std::memset(pc_loaded_replay_id, 0, 8);
}

TEST_F(CardOperations, TheWatchReadsTheListThenChecksTheCardEveryThirtyFrames) {
    put_replay(1, {});
    testing::internal::CaptureStdout();
    int result = -1;
    const std::function<void()> watch = [&] { result = memcard_watch_update(); };
    frame(watch);
    EXPECT_EQ(result, 0);
    int reading = 0;
    while (result == 0 && reading < 200) {
        frame(watch);
        ++reading;
    }
    ASSERT_EQ(result, 1);
    EXPECT_EQ(g_replay_slot_infos[0].state, SLOT_VALID);
    EXPECT_EQ(g_memcard_watch_step, 2u);
    // A changed card: the watch returns 0 in the frame it finds it and reads again.
    McFaults faults{};
    faults.info = true;
    faults.info_result = -1;
    pc_mc_set_faults(&faults);
    int checks = 0;
    while (result == 1 && checks < 100) {
        frame(watch);
        ++checks;
    }
    EXPECT_EQ(result, 0);
    EXPECT_GT(checks, 30);
    EXPECT_EQ(g_memcard_watch_step, 0u);
    // No card: the records are emptied and the watch goes on.
    faults.info_result = -10;
    pc_mc_set_faults(nullptr);
    while (g_memcard_watch_step != 2) frame(watch);
    pc_mc_set_faults(&faults);
    for (int i = 0; i < 60; ++i) frame(watch);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_replay_slot_infos[0].state, SLOT_EMPTY);
}

TEST_F(CardOperations, AMenuSaveComesBackAtTheNextBoot) {
    g_setting_difficulty = 3;
    answer(save_game, "ゲームデータを、／メモリーカード（PS2）に／セーブしますか？￥", true);
    answer(save_game, "ゲームデータの／セーブには40KB以上の／空き容量が必要です。／セーブしますか？￥", true);
    ASSERT_TRUE(until_shown(save_game, "セーブが完了しました。￥"));
    frame(save_game, circle);
    ASSERT_GT(until_done(save_game), 0);
    settings_reset();
    ASSERT_NE(g_setting_difficulty, 3);

    // The next boot: its attract sequence begins with the card check and the automatic load.
    testing::internal::CaptureStdout();
    game_boot_begin();
    bool booted = false;
    for (int i = 0; i < 100 && !booted; ++i) {
        booted = game_boot_frame();
        sceCdSync(0);
    }
    ASSERT_TRUE(booted);
    bool card_step_seen = false;
    for (int i = 0; i < 2000; ++i) {
        pc_pad_capture();
        game_run_frame();
        sceCdSync(0);
        pc_mc_wait_performed();
        if (g_attract_step == ATTRACT_STEP_CARD_LOAD) card_step_seen = true;
        if (card_step_seen && g_attract_step != ATTRACT_STEP_CARD_LOAD) break;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(card_step_seen);
    EXPECT_NE(out.find("-----[4]---\n"), std::string::npos) << out;
    EXPECT_NE(out.find("kaku load ok[0]\n"), std::string::npos) << out;
    EXPECT_EQ(g_setting_difficulty, 3);
}

}  // namespace card_operations_test_cases
}  // namespace card_test
