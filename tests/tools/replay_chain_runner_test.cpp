// A recording in two parts, chained on playback, end to end in the headless runner. A scripted
// one-player game from the second stage is recorded with the REPLAY SAVE setting on
// (--replay-save); a test seam ends its stage as a beaten boss would (--clear-stage-position: the
// test stages have no bosses), and the stage clear's save prompt saves the first part to slot 1,
// answering the card's questions. The game goes on into the third stage, whose part is the
// second; its ships are taken (--take-ships-position, counted in that part), and GAME OVER's
// prompt saves it to slot 2. A new runner process on the same card opens the REPLAY page, loads
// NO.01 and plays it: at the first part's end the next-part lookup finds NO.02 (same date, next
// part), loads it, finds its start scores equal to the first part's end and plays on into it,
// both parts in step with the live game. A second new process on a copy of the card, where one
// start score in NO.02's file is changed (with the file's checksums made good again, so the card
// load accepts it), loads the part but does not adopt it: the playback ends after the first part.
// The live game runs twice with one digest. Only the first edition offers the save prompt at a
// stage clear between stages: the second edition's stage clear goes straight on to the next part,
// and only its GAME OVER offers a save.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/replay_positions.hpp"
#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 240;
// The stage clear: at the end of the frame that used the first part's input position 60; the
// take: position 100 of the second part. The live game's stage clear runs on into the second part
// until the doors have opened (position 72), and a continue countdown stands still while a stage
// clear runs; a playback's part has no stage clear running. A take before then makes the live
// countdown last longer than the played one, so the playback's GAME OVER comes sooner: the take
// comes after it.
constexpr const char* clear_position = "60";
constexpr const char* take_position = "100";
constexpr std::uint32_t take_at = 100;

// The live game. Player 1 flies and fires from frame 90; the part begins when the stage has
// loaded (frame 69) and the stage clear begins at 129. Its save prompt's list is ready at 449:
// circle saves to NO.01 (463); the card asks whether to save (left to YES and circle, 533 and
// 543) and, with no replay file on the card yet, whether to save with 170 KB free (623, 633);
// circle acknowledges the finished save (793) and cross closes the list (1000). The second part
// begins at 1086, once the stage clear's fades have ended, and its ships are taken at 1186; GAME
// OVER's list is ready at 2138: down to NO.02 (2151) and the same answers (2161 to 2551); the save
// has finished at 2744.
constexpr char record_script[] =
    "0 0 0000\n"
    "90 0 1080\n"
    "120 0 2080\n"
    "140 0 0080\n"
    "150 0 0000\n"
    "463 0 0020\n465 0 0000\n"
    "533 0 8000\n535 0 0000\n"
    "543 0 0020\n545 0 0000\n"
    "623 0 8000\n625 0 0000\n"
    "633 0 0020\n635 0 0000\n"
    "793 0 0020\n795 0 0000\n"
    "1000 0 0040\n1002 0 0000\n"
    "2151 0 4000\n2153 0 0000\n"
    "2161 0 0020\n2163 0 0000\n"
    "2231 0 8000\n2233 0 0000\n"
    "2241 0 0020\n2243 0 0000\n"
    "2381 0 8000\n2383 0 0000\n"
    "2391 0 0020\n2393 0 0000\n"
    "2551 0 0020\n2553 0 0000\n";

// The new process: START during the ranking (830) and on the title (900) open the menu; down to
// SIMULATION MODE and circle (980, 1000); down three times to REPLAY and circle (1060 to 1090).
// The card's list is ready at 1268: circle on NO.01 (1280) loads it, circle acknowledges the
// finished load (1490), and the playback begins at frame 1632. Its stage clear comes at 1692;
// the second part begins at 2497 and uses its last position at 3210.
constexpr char play_script[] =
    "830 0 0800\n832 0 0000\n"
    "900 0 0800\n902 0 0000\n"
    "980 0 4000\n982 0 0000\n"
    "1000 0 0020\n1002 0 0000\n"
    "1060 0 4000\n1062 0 0000\n"
    "1070 0 4000\n1072 0 0000\n"
    "1080 0 4000\n1082 0 0000\n"
    "1090 0 0020\n1092 0 0000\n"
    "1280 0 0020\n1282 0 0000\n"
    "1490 0 0020\n1492 0 0000\n";

std::filesystem::path card_file(const std::string& home, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.is_regular_file() && entry.path().filename() == name) return entry.path();
    }
    return {};
}

// The replay image in a card file and the card's checksum behind it: the XOR of the image's
// bytes, each sign-extended to 32 bits, stored little-endian.
constexpr std::size_t image_bytes = 131816;
// The image's packed snapshot (running sums over bytes 1 to 21810), the checksum of its first
// 21808 unpacked bytes (little-endian), and player 1's stored score in it.
constexpr std::size_t snapshot_at = 0x400, running_sum_last = 21810, snapshot_checksum_at = 0x5CE4;
constexpr std::size_t p1_score_at = 0x367C;

// Adds 1 to the unpacked byte at image offset `at` inside the snapshot, keeping the packing,
// the snapshot checksum and the card checksum good.
void bump_snapshot_byte(std::vector<std::uint8_t>& file, std::size_t at) {
    for (std::size_t k = at - snapshot_at; k <= running_sum_last; ++k) ++file[snapshot_at + k];
    std::uint32_t sum = 0;
    std::memcpy(&sum, &file[snapshot_checksum_at], 4);
    sum += 1;
    std::memcpy(&file[snapshot_checksum_at], &sum, 4);
    std::uint32_t card = 0;
    for (std::size_t i = 0; i < image_bytes; ++i) {
        card ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(file[i])));
    }
    std::memcpy(&file[image_bytes], &card, 4);
}

ProcessResult play_from_card(const std::string& disc, const std::string& script, const std::string& home,
                             const char* frames) {
    return run_headless_runner({"--edition", "play", "--mode", "1", "--disc", disc, "--frames", frames, "--script",
                                script, "--clear-stage-position", clear_position, "--take-ships-position",
                                take_position, "--replay-digests"},
                               home, home, guard_seconds);
}

TEST(ReplayChainRunner, APartSavedAtAStageClearChainsIntoThePartSavedAtGameOverUnlessItsStartScoreDiffers) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string record = temp.file("record.txt"), play = temp.file("play.txt");
    std::ofstream(record, std::ios::binary) << record_script;
    std::ofstream(play, std::ios::binary) << play_script;
    const std::string home = temp.file("home"), again_home = temp.file("home-again"),
                      ember_home = temp.file("home-ember"), changed_home = temp.file("home-changed");
    // The live game twice (one digest), and the second edition's, side by side.
    const auto record_game = [&](const std::string& edition, const std::string& at, const char* frames) {
        std::filesystem::create_directories(at);
        return run_headless_runner({"--edition", edition, "--mode", edition == "play" ? "1" : "2", "--disc", disc,
                                    "--frames", frames, "--script", record, "--game", "0:2", "--stage", "1",
                                    "--clear-stage-position", clear_position, "--take-ships-position", take_position,
                                    "--save-replay", at + "/live.rep", "--replay-save", "--replay-slots",
                                    "--replay-digests"},
                                   at, at, guard_seconds);
    };
    auto first_live = std::async(std::launch::async, record_game, "play", home, "2760");
    auto second_live = std::async(std::launch::async, record_game, "play", again_home, "2760");
    auto ember_live = std::async(std::launch::async, record_game, "ember", ember_home, "1190");
    const ProcessResult live = first_live.get(), again = second_live.get(), ember = ember_live.get();
    ASSERT_FALSE(live.timed_out);
    ASSERT_EQ(live.exit_code, 0) << live.err;
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(runner_digest(live.out).size(), 16u) << live.out;
    EXPECT_EQ(runner_digest(live.out), runner_digest(again.out));

    // The second edition's stage clear offers no save: the second part begins at once after it,
    // and only GAME OVER opens the prompt.
    ASSERT_EQ(ember.exit_code, 0) << ember.err;
    const std::size_t ember_take = ember.out.find("ships taken ");
    ASSERT_NE(ember_take, std::string::npos) << ember.out;
    EXPECT_EQ(ember.out.find("replay-slots 1 "), ember.out.find("replay-slots 1 ", ember_take)) << ember.out;
    EXPECT_NE(ember.out.find("replay-slots 1 ", ember_take), std::string::npos) << ember.out;
    EXPECT_EQ(replay_parts(ember.out).size(), 2u) << ember.out;
    EXPECT_NE(live.out.find("stage cleared 129\n"), std::string::npos) << live.out;
    EXPECT_NE(live.out.find("ships taken 1186\n"), std::string::npos) << live.out;
    // The list after the second save: the first part from stage 2, the second from stage 3.
    const std::size_t listed = live.out.rfind("replay-slots 4 ");
    ASSERT_NE(listed, std::string::npos) << live.out;
    EXPECT_NE(live.out.find("replay-slot NO.01 STG 1-2 NORMAL ATYPE SHOT  4/5 12:34\n", listed), std::string::npos)
        << live.out;
    EXPECT_NE(live.out.find("replay-slot NO.02 STG 1-3 NORMAL ATYPE SHOT  4/5 12:34\n", listed), std::string::npos)
        << live.out;

    // The two files: one game's id (the fixed clock's date), parts 1 and 2.
    const std::filesystem::path first_file = card_file(home, "BIQTRX-41806REPLAY1");
    const std::filesystem::path second_file = card_file(home, "BIQTRX-41806REPLAY2");
    ASSERT_FALSE(first_file.empty());
    ASSERT_FALSE(second_file.empty());
    const std::vector<std::uint8_t> first = file_bytes(first_file), second = file_bytes(second_file);
    ASSERT_GT(first.size(), image_bytes + 4);
    ASSERT_GT(second.size(), image_bytes + 4);
    EXPECT_EQ(std::vector<std::uint8_t>(first.begin() + 0x38, first.begin() + 0x40),
              (std::vector<std::uint8_t>{4, 5, 12, 34, 56, 1, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(second.begin() + 0x38, second.begin() + 0x40),
              (std::vector<std::uint8_t>{4, 5, 12, 34, 56, 2, 0, 0}));

    // A copy of the card whose second part starts with another score for player 1.
    std::filesystem::copy(home, changed_home, std::filesystem::copy_options::recursive);
    std::vector<std::uint8_t> changed = second;
    bump_snapshot_byte(changed, p1_score_at);
    const std::filesystem::path changed_file = card_file(changed_home, "BIQTRX-41806REPLAY2");
    ASSERT_FALSE(changed_file.empty());
    std::ofstream(changed_file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));

    auto chained = std::async(std::launch::async, play_from_card, disc, play, home, "3240");
    auto refused = std::async(std::launch::async, play_from_card, disc, play, changed_home, "2560");
    const ProcessResult played = chained.get(), ended = refused.get();

    // The chain: both parts played whole, in step with the live game: the same positions, input
    // bytes and gameplay state at every one (the take, which is the runner's, lands on the same
    // position in both runs).
    ASSERT_FALSE(played.timed_out);
    ASSERT_EQ(played.exit_code, 0) << played.err;
    const std::vector<ReplayPart> recorded = replay_parts(live.out), replayed = replay_parts(played.out);
    ASSERT_EQ(recorded.size(), 2u) << live.out;
    ASSERT_EQ(replayed.size(), 2u) << played.out;
    EXPECT_GT(recorded[1].size(), take_at + 600) << "the second part runs through the continue countdown";
    for (int part = 0; part < 2; ++part) {
        SCOPED_TRACE(part == 0 ? "first part" : "second part");
        EXPECT_EQ(replayed[part].size(), recorded[part].size());
        for (const auto& [position, got] : replayed[part]) {
            const auto expected = recorded[part].find(position);
            ASSERT_NE(expected, recorded[part].end()) << "position " << position << " was not recorded";
            EXPECT_EQ(got.input, expected->second.input) << "position " << position;
            ASSERT_EQ(got.digest, expected->second.digest) << "position " << position;
        }
    }
    std::size_t moving = 0;
    for (const auto& [position, p] : recorded[0]) moving += p.input != "00";
    EXPECT_GT(moving, 20u) << "the script's moves and fire reached the first part";
    EXPECT_NE(played.out.find("stage load start[2]\n"), std::string::npos) << played.out;

    // The changed part: the card load accepts the file, the lookup compares the start scores
    // (one pair differs) and adopts nothing; the playback ends after the first part.
    ASSERT_FALSE(ended.timed_out);
    ASSERT_EQ(ended.exit_code, 0) << ended.err;
    const std::size_t lookup = ended.out.find("---next load file no[2]\n");
    ASSERT_NE(lookup, std::string::npos) << ended.out;
    std::istringstream lines(ended.out.substr(lookup));
    std::string line;
    int compared = 0, differing = 0;
    while (std::getline(lines, line)) {
        unsigned start = 0, stored = 0;
        char name[16] = {};
        if (std::sscanf(line.c_str(), "%15s [%x] -> [%x]", name, &start, &stored) != 3) continue;
        ++compared;
        differing += start != stored;
    }
    EXPECT_EQ(compared, 6) << ended.out;
    EXPECT_EQ(differing, 1) << ended.out;
    const std::vector<ReplayPart> refused_parts = replay_parts(ended.out);
    ASSERT_EQ(refused_parts.size(), 1u) << ended.out;
    EXPECT_EQ(refused_parts[0].size(), recorded[0].size());
    EXPECT_EQ(ended.out.find("stage load start[2]\n"), std::string::npos) << ended.out;
    EXPECT_NE(ended.out.find("stage load start[0]\n", lookup), std::string::npos)
        << "the playback leaves for the menus" << ended.out;
}

}  // namespace
