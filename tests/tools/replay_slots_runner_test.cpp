// The replay save prompt and the REPLAY page end to end in the headless runner. A scripted
// one-player game from the second stage is recorded with the REPLAY SAVE setting on (--replay-save,
// a test seam; a game over on the first stage of the first loop offers no save) and its ships are
// taken (--take-ships-position, the test seam; the test stages have no enemies): the continue
// countdown runs out, and GAME OVER offers the save prompt, where the script saves the recording
// to slots 1 and 2, answering the card's questions, and closes the list; the game goes on to the
// after-game step. A new runner process on the same card (the card folder under the runner's
// home) opens SIMULATION MODE and REPLAY from the title, finds the recording listed as NO.01 and
// NO.02 with the fixed clock's date, loads NO.01 and plays it back: with the same take at the
// same replay position, the gameplay state and the input byte agree with the live game at every
// replay position to the end of the part. Both editions save their own recordings; the second
// edition, whose menu reaches the card's list only when a replay is left, plays its card file
// back through --play-replay (see run_edition), leaves it and chooses it again on the REPLAY page,
// where it plays in step once more. The card's recording, placed as the first demo replay on a
// test disc, plays in step from SUPER REPLAY.
#include <cstdint>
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
#include "tests/support/super_replay_script.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 240;
// The take: at the end of the frame that used this input position (frame 150 of the live game).
constexpr const char* take_position = "81";
constexpr std::uint32_t take_at = 81;

// The live game (the same frames in both editions). Player 1 flies and fires from frame 90; the part begins when
// the stage has loaded (frame 69). GAME OVER opens the save prompt at frame 932 and its list is
// ready at 1096. Circle saves to the row under the cursor (1110); the card asks whether to save
// (left to YES and circle, 1180 and 1190) and, with no replay file on the card yet, whether to
// save with 170 KB free (1270, 1280); circle acknowledges the finished save (1440). Down to row 2
// (1640) and the same once more (1650 to 2040). Cross closes the list (2245); the after-game
// step follows at 2328.
constexpr char record_script[] =
    "0 0 0000\n"
    "90 0 1080\n"
    "120 0 2080\n"
    "140 0 0080\n"
    "150 0 0000\n"
    "1110 0 0020\n1112 0 0000\n"
    "1180 0 8000\n1182 0 0000\n"
    "1190 0 0020\n1192 0 0000\n"
    "1270 0 8000\n1272 0 0000\n"
    "1280 0 0020\n1282 0 0000\n"
    "1440 0 0020\n1442 0 0000\n"
    "1640 0 4000\n1642 0 0000\n"
    "1650 0 0020\n1652 0 0000\n"
    "1720 0 8000\n1722 0 0000\n"
    "1730 0 0020\n1732 0 0000\n"
    "1870 0 8000\n1872 0 0000\n"
    "1880 0 0020\n1882 0 0000\n"
    "2040 0 0020\n2042 0 0000\n"
    "2245 0 0040\n2247 0 0000\n";

// The new process: the boot finds no game data on the card (frame 383); START as the ranking
// begins (735) and on the title (745) open the menu; down to SIMULATION MODE and circle (825,
// 845); down three times to REPLAY and circle (905 to 935). The card's list is ready at 1113:
// circle on NO.01 (1125) loads it, circle acknowledges the finished load (1335), and the
// playback begins at frame 1477.
constexpr char play_script[] =
    "735 0 0800\n737 0 0000\n"
    "745 0 0800\n747 0 0000\n"
    "825 0 4000\n827 0 0000\n"
    "845 0 0020\n847 0 0000\n"
    "905 0 4000\n907 0 0000\n"
    "915 0 4000\n917 0 0000\n"
    "925 0 4000\n927 0 0000\n"
    "935 0 0020\n937 0 0000\n"
    "1125 0 0020\n1127 0 0000\n"
    "1335 0 0020\n1337 0 0000\n";

constexpr const char* listed_row = "replay-slot NO.01 STG 1-2 NORMAL ATYPE SHOT  4/5 12:34\n";
constexpr const char* listed_second_row = "replay-slot NO.02 STG 1-2 NORMAL ATYPE SHOT  4/5 12:34\n";

// The one part that a run recorded or played.
ReplayPart the_part(const std::string& out) {
    const std::vector<ReplayPart> parts = replay_parts(out);
    EXPECT_EQ(parts.size(), 1u) << out;
    return parts.empty() ? ReplayPart{} : parts.front();
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// On a disc whose first demo replay is the card's recording: from the title to SIMULATION MODE
// as above, down four times to SUPER REPLAY and circle (905 to 945); the disc's list is ready
// at once, circle on NO.01 (965) loads it and the playback begins at frame 1094.
constexpr const char* super_script = test_support::super_replay_first_slot_script;

// A playback's positions against the live recording's: every position played, with its input
// byte and the same gameplay state, also after the take (the same seam at the same position in
// both) to the end of the part.
void expect_in_step(const ReplayPart& recorded, const ReplayPart& replayed) {
    EXPECT_EQ(replayed.size(), recorded.size());
    EXPECT_GT(recorded.rbegin()->first, take_at + 500) << "the part runs on well past the take";
    for (const auto& [position, expected] : recorded) {
        const auto at = replayed.find(position);
        ASSERT_NE(at, replayed.end()) << "position " << position << " was not played";
        EXPECT_EQ(at->second.input, expected.input) << "position " << position;
        ASSERT_EQ(at->second.digest, expected.digest) << "position " << position;
    }
}

struct EditionRuns {
    ProcessResult live, played, super, replayed;
    std::vector<std::filesystem::path> card_files;
};

// The second edition's new process on a copy of the live game's card: the card's recording is
// played as the menus' game start would play it (--play-replay); with the ships taken at the same
// position the part ends and the menu comes back on the stage select (frame 1039). Cross goes
// back to SIMULATION (1100), down to REPLAY and circle (1140, 1160); the card's list is ready at
// 1338, circle on NO.01 (1350) loads it and circle acknowledges the finished load (1560). The
// menu runs in game mode 2, whose frames drop the playback mode the list set; the recording plays
// back all the same (from 1597), is taken at the same position, and the menu comes back on the
// REPLAY page (2590).
constexpr char replay_again_script[] =
    "1100 0 0040\n1102 0 0000\n"
    "1140 0 4000\n1142 0 0000\n"
    "1160 0 0020\n1162 0 0000\n"
    "1350 0 0020\n1352 0 0000\n"
    "1560 0 0020\n1562 0 0000\n";

// The live game and the new process on its card, one edition.
EditionRuns run_edition(const std::string& edition, const std::string& mode, const std::string& disc,
                        const std::string& record, const std::string& play, const std::string& home) {
    EditionRuns runs;
    std::filesystem::create_directories(home);
    runs.live = run_headless_runner(
        {"--edition", edition, "--mode", mode, "--disc", disc, "--frames", "2340", "--script", record, "--game",
         "0:2", "--stage", "1", "--take-ships-position", take_position, "--save-replay", home + "/live.rep",
         "--replay-save", "--replay-slots", "--replay-digests"},
        home, home, guard_seconds);
    if (runs.live.exit_code != 0) return runs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find("REPLAY") != std::string::npos) runs.card_files.push_back(entry.path());
    }
    std::future<ProcessResult> replayed;
    if (edition == "ember" && !runs.card_files.empty()) {
        std::vector<std::uint8_t> image = file_bytes(runs.card_files[0]);
        image.resize(131816);
        const std::string replay_home = home + "-replay", replay = home + "-card.rep";
        const std::string again = home + "-again.txt";
        std::filesystem::copy(home, replay_home, std::filesystem::copy_options::recursive);
        std::ofstream(replay, std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                       static_cast<std::streamsize>(image.size()));
        std::ofstream(again, std::ios::binary) << replay_again_script;
        replayed = std::async(std::launch::async, [edition, mode, disc, replay, replay_home, again] {
            return run_headless_runner({"--edition", edition, "--mode", mode, "--disc", disc, "--frames", "2600",
                                        "--script", again, "--play-replay", replay, "--take-ships-position",
                                        take_position, "--replay-digests", "--replay-slots", "--attract-steps"},
                                       replay_home, replay_home, guard_seconds);
        });
    }
    // The first edition also plays the card's recording as the disc's first demo replay, from
    // SUPER REPLAY, in a home of its own.
    std::future<ProcessResult> super;
    if (edition == "play" && runs.card_files.size() == 2) {
        iso::Image tree = test_disc::build_test_disc();
        std::vector<std::uint8_t> image = file_bytes(runs.card_files[0]);
        image.resize(131816);
        for (iso::File& file : tree.files) {
            if (file.path == "REP/SP00.DAT;1") file.data = image;
        }
        const std::string super_disc = home + "-super.iso", super_home = home + "-super";
        std::filesystem::create_directories(super_home);
        std::ofstream(super_home + "/super.txt", std::ios::binary) << super_script;
        if (iso::save_file(super_disc, iso::build_image(tree))) {
            super = std::async(std::launch::async, [super_disc, super_home, mode] {
                return run_headless_runner({"--edition", "play", "--mode", mode, "--disc", super_disc, "--frames",
                                            "1795", "--script", super_home + "/super.txt", "--take-ships-position",
                                            take_position, "--replay-slots", "--replay-digests"},
                                           super_home, super_home, guard_seconds);
            });
        }
    }
    if (edition == "play") {
        runs.played = run_headless_runner({"--edition", edition, "--mode", mode, "--disc", disc, "--frames", "2185",
                                           "--script", play, "--take-ships-position", take_position, "--replay-slots",
                                           "--replay-digests"},
                                          home, home, guard_seconds);
    }
    if (super.valid()) runs.super = super.get();
    if (replayed.valid()) runs.replayed = replayed.get();
    return runs;
}

TEST(ReplaySlotsRunner, AGameSavedAtGameOverIsListedLoadedAndPlayedInStepByANewProcess) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string record = temp.file("record.txt"), play = temp.file("play.txt");
    std::ofstream(record, std::ios::binary) << record_script;
    std::ofstream(play, std::ios::binary) << play_script;
    auto play_runs = std::async(std::launch::async, run_edition, "play", "1", disc, record, play, temp.file("home-play"));
    auto ember_runs =
        std::async(std::launch::async, run_edition, "ember", "2", disc, record, play, temp.file("home-ember"));
    const EditionRuns results[] = {play_runs.get(), ember_runs.get()};

    for (const EditionRuns& r : results) {
        const bool ember = &r == &results[1];
        SCOPED_TRACE(ember ? "ember" : "play");
        const ProcessResult& live = r.live;
        ASSERT_FALSE(live.timed_out);
        ASSERT_EQ(live.exit_code, 0) << live.err;
        EXPECT_NE(live.out.find("ships taken 150\n"), std::string::npos) << live.out;
        // Two saves; after the second the list shows both rows with the recording; it closes and
        // the game goes on to the after-game step.
        EXPECT_EQ(count_of(live.out, "replay-slots 5 "), 2u) << live.out;
        const std::size_t second_list = live.out.rfind("replay-slots 4 ");
        ASSERT_NE(second_list, std::string::npos) << live.out;
        EXPECT_NE(live.out.find(listed_row, second_list), std::string::npos) << live.out;
        EXPECT_NE(live.out.find(listed_second_row, second_list), std::string::npos) << live.out;
        EXPECT_NE(live.out.find("replay-slot NO.03 NO DATA\n", second_list), std::string::npos) << live.out;
        const std::size_t closed = live.out.find("replay-slots 0 ", second_list);
        ASSERT_NE(closed, std::string::npos) << live.out;
        EXPECT_NE(live.out.find("attract step 18 ", closed), std::string::npos) << live.out;

        // Both card files hold the same image, the recording's, with its id: the fixed clock's
        // 04-05 12:34:56 and part 1 (the second stage of the first loop).
        ASSERT_EQ(r.card_files.size(), 2u);
        const std::vector<std::uint8_t> first = file_bytes(r.card_files[0]);
        ASSERT_GE(first.size(), 131816u);
        EXPECT_EQ(first, file_bytes(r.card_files[1]));
        const std::vector<std::uint8_t> id(first.begin() + 0x38, first.begin() + 0x40);
        EXPECT_EQ(id, (std::vector<std::uint8_t>{4, 5, 12, 34, 56, 1, 0, 0}));

        const ReplayPart recorded = the_part(live.out);
        ASSERT_GT(recorded.size(), 600u) << live.out;
        std::size_t moving = 0;
        for (const auto& [position, expected] : recorded) moving += expected.input != "00";
        EXPECT_GT(moving, 40u) << "the script's moves and fire reached the recording";
        if (ember) {
            // The card's file plays in step when the game is started with it (above); left, it is
            // chosen again on the REPLAY page and plays in step again, not as a practice run.
            const std::string& out = r.replayed.out;
            ASSERT_FALSE(r.replayed.timed_out);
            ASSERT_EQ(r.replayed.exit_code, 0) << r.replayed.err;
            const std::vector<ReplayPart> parts = replay_parts(out);
            ASSERT_EQ(parts.size(), 2u) << out;
            expect_in_step(recorded, parts[0]);
            expect_in_step(recorded, parts[1]);
            const std::size_t left = out.find("attract step 15 1039\n");
            ASSERT_NE(left, std::string::npos) << out;
            const std::size_t listed = out.find("replay-slots 4 1338\n", left);
            ASSERT_NE(listed, std::string::npos) << out;
            EXPECT_NE(out.find(listed_row, listed), std::string::npos) << out;
            const std::size_t loaded = out.find("replay-slots 6 1350\n", listed);
            ASSERT_NE(loaded, std::string::npos) << out;
            EXPECT_NE(out.find("replay play start!!\n", loaded), std::string::npos) << out;
            EXPECT_EQ(count_of(out, "replay play start!!\n"), 2u);
            EXPECT_EQ(count_of(out, "ships taken "), 2u);
            EXPECT_NE(out.find("attract step 15 2590\nreplay-slots 2 ", loaded), std::string::npos)
                << "the menu comes back on the REPLAY page";
            continue;
        }
        // The new process lists the build's own recording as valid rows and loads NO.01.
        const ProcessResult& played = r.played;
        ASSERT_FALSE(played.timed_out);
        ASSERT_EQ(played.exit_code, 0) << played.err;
        const std::size_t listed = played.out.find("replay-slots 4 ");
        ASSERT_NE(listed, std::string::npos) << played.out;
        EXPECT_NE(played.out.find(listed_row, listed), std::string::npos) << played.out;
        EXPECT_NE(played.out.find(listed_second_row, listed), std::string::npos) << played.out;
        EXPECT_NE(played.out.find("replay-slots 6 ", listed), std::string::npos) << played.out;
        EXPECT_NE(played.out.find("head load ok[1]\n"), std::string::npos) << played.out;

        expect_in_step(recorded, the_part(played.out));

        // The same recording as the disc's SP00, from SUPER REPLAY.
        const ProcessResult& super = r.super;
        ASSERT_FALSE(super.timed_out);
        ASSERT_EQ(super.exit_code, 0) << super.err;
        const std::size_t disc_list = super.out.find("replay-slots 4 ");
        ASSERT_NE(disc_list, std::string::npos) << super.out;
        EXPECT_NE(super.out.find(listed_row, disc_list), std::string::npos) << super.out;
        EXPECT_NE(super.out.find("replay-slots 6 ", disc_list), std::string::npos) << super.out;
        expect_in_step(recorded, the_part(super.out));
    }
}

}  // namespace
