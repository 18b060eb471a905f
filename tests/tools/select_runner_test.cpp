// Games through the real front end in the headless runner. play-mode: one- and two-player games
// from the title, START, the menu's arcade page and GAME START with circle on one pad or both,
// then a shot button for the ship and one for the doll; the launch hands the choices over and the
// game runs on. ember-mode: the menu follows the card check and the loading step at once; a game
// of player 1 or of player 2 (every press on that side's pad): GAME START, dated, opens the ship
// select, whose doll choice hands the game to the simulation task's first round. Two runs of each give one digest; the two
// games of an edition differ.
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 240;

// The boot's card check of an empty card takes the first 383 frames; then the menu's road to the
// ship select (it starts in frame 1079); GAME START with circle on port 0 alone or on both ports;
// the shot buttons (circle, cross, square) confirm the ship in frame 1100 and the doll in 1120. The launch ends 407 frames later, and the game runs on to the end.
std::string script(bool two_players) {
    std::string text =
        "830 0 0800\n832 0 0000\n"
        "900 0 0800\n902 0 0000\n"
        "980 0 0020\n982 0 0000\n";
    text += two_players ? "1060 0 0020\n1060 1 0020\n1062 0 0000\n1062 1 0000\n" : "1060 0 0020\n1062 0 0000\n";
    for (const char* at : {"1100", "1120"}) {
        text += std::string(at) + " 0 00E0\n";
        if (two_players) text += std::string(at) + " 1 00E0\n";
        text += std::to_string(std::stoi(at) + 2) + " 0 0000\n";
        if (two_players) text += std::to_string(std::stoi(at) + 2) + " 1 0000\n";
    }
    return text;
}
constexpr const char* frames = "1580";

// ember-mode: the menu opens in frame 431; START and circle on GAME START, on the playing side's
// port, fade the menu out and open the ship select in frame 598; the ship is confirmed in frame 620
// and the doll in 640, when the simulation task starts the first round.
std::string ember_script(int port) {
    std::string text;
    for (const char* line : {"500 0800", "502 0000", "580 0020", "582 0000", "620 00E0", "622 0000", "640 00E0",
                             "642 0000"}) {
        const std::string l = line;
        text += l.substr(0, 3) + " " + std::to_string(port) + l.substr(3) + "\n";
    }
    return text;
}
constexpr const char* ember_frames = "900";

struct RunnerRun {
    ProcessResult process;
    std::string digest;
};

void games_repeat_their_digests(const char* edition, const char* mode) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    std::vector<std::future<RunnerRun>> runs;
    for (int i = 0; i < 4; ++i) {
        const bool two = i >= 2;
        const std::string path = temp.file(two ? "two.txt" : "one.txt");
        std::ofstream(path, std::ios::binary) << script(two);
        const std::string home = temp.file("home-" + std::to_string(i));
        std::filesystem::create_directories(home);
        runs.push_back(std::async(std::launch::async, [=] {
            RunnerRun r;
            r.process = run_headless_runner(
                {"--edition", edition, "--mode", mode, "--disc", disc, "--frames", frames, "--script", path}, home, home,
                guard_seconds);
            r.digest = runner_digest(r.process.out);
            return r;
        }));
    }
    std::vector<RunnerRun> results;
    for (auto& run : runs) results.push_back(run.get());
    for (const RunnerRun& r : results) {
        EXPECT_FALSE(r.process.timed_out);
        EXPECT_EQ(r.process.exit_code, 0) << r.process.err;
        EXPECT_EQ(r.digest.size(), 16u) << r.process.out;
    }
    EXPECT_EQ(results[0].digest, results[1].digest) << "one player";
    EXPECT_EQ(results[2].digest, results[3].digest) << "two players";
    EXPECT_NE(results[0].digest, results[2].digest);
}

TEST(SelectRunner, OneAndTwoPlayerGamesRepeatTheirDigestsInPlay) { games_repeat_their_digests("play", "1"); }

TEST(SelectRunner, PlayerOneAndPlayerTwoGamesRepeatTheirDigestsInEmber) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    std::vector<std::future<RunnerRun>> runs;
    for (int i = 0; i < 4; ++i) {
        const int port = i >= 2 ? 1 : 0;
        const std::string path = temp.file("port" + std::to_string(port) + ".txt");
        std::ofstream(path, std::ios::binary) << ember_script(port);
        const std::string home = temp.file("home-" + std::to_string(i));
        std::filesystem::create_directories(home);
        runs.push_back(std::async(std::launch::async, [=] {
            RunnerRun r;
            r.process = run_headless_runner({"--edition", "ember", "--mode", "2", "--disc", disc, "--frames",
                                             ember_frames, "--script", path, "--attract-steps"},
                                            home, home, guard_seconds);
            r.digest = runner_digest(r.process.out);
            return r;
        }));
    }
    std::vector<RunnerRun> results;
    for (auto& run : runs) results.push_back(run.get());
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RunnerRun& r = results[i];
        EXPECT_FALSE(r.process.timed_out);
        EXPECT_EQ(r.process.exit_code, 0) << r.process.err;
        EXPECT_EQ(r.digest.size(), 16u) << r.process.out;
        // The card check, the loading step, the menu, GAME START (dated), the ship select, then the
        // first round.
        const std::string& out = r.process.out;
        const std::size_t menu = out.find("attract step 3 430\nattract step 15 431\n");
        const std::size_t date = out.find("--date [4][5][12][34][56]\nattract step 19 598\n");
        const std::size_t round = out.find("ember round[0]\n");
        EXPECT_NE(menu, std::string::npos) << out;
        EXPECT_NE(date, std::string::npos) << out;
        EXPECT_NE(round, std::string::npos) << out;
        EXPECT_LT(menu, date);
        EXPECT_LT(date, round);
    }
    EXPECT_EQ(results[0].digest, results[1].digest) << "player 1";
    EXPECT_EQ(results[2].digest, results[3].digest) << "player 2";
    EXPECT_NE(results[0].digest, results[2].digest);
}

// A whole ember-mode game from the first boss on (player 1 alone, shot held, invincible): the five
// stages of the first round, the ending's speech scene and the staff-roll task, then the second
// round ("ember round[1]") on the kept score, its five stages, the ranking entry of round 2 and
// the attract task's after-game step. Two runs give one digest.
TEST(SelectRunner, AWholeEmberGamePlaysBothRoundsAndEntersTheSecondRoundsRanking) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string path = temp.file("shot.txt");
    std::ofstream(path, std::ios::binary) << "0 0 0080\n";
    std::vector<std::future<RunnerRun>> runs;
    for (int i = 0; i < 2; ++i) {
        const std::string home = temp.file("home-" + std::to_string(i));
        std::filesystem::create_directories(home);
        runs.push_back(std::async(std::launch::async, [=] {
            RunnerRun r;
            r.process = run_headless_runner({"--edition", "ember", "--mode", "2", "--disc", disc, "--frames", "119000",
                                             "--boss-start", "1", "--script", path, "--invincible", "--attract-steps"},
                                            home, home, guard_seconds);
            r.digest = runner_digest(r.process.out);
            return r;
        }));
    }
    std::vector<RunnerRun> results;
    for (auto& run : runs) results.push_back(run.get());
    for (const RunnerRun& r : results) {
        EXPECT_FALSE(r.process.timed_out);
        ASSERT_EQ(r.process.exit_code, 0) << r.process.err;
        const std::string& out = r.process.out;
        const std::size_t second = out.find("ember round[1]\n");
        const std::size_t ranking = out.find("--roundhi[1]\n");
        const std::size_t after_game = out.find("attract step 18 ");
        ASSERT_NE(second, std::string::npos) << out;
        EXPECT_EQ(out.find("ember round[0]"), std::string::npos) << "one first round, started by the runner";
        ASSERT_NE(ranking, std::string::npos) << "the ranking entry of the second round";
        ASSERT_NE(after_game, std::string::npos);
        EXPECT_LT(second, ranking);
        EXPECT_LT(ranking, after_game);
        // Both rounds' scores: 81,129,463 on the test disc; the second round alone makes about 60.6
        // million (its clear bonuses are larger), so a lost first-round score falls below the bound.
        const std::size_t at = out.find("--scohi[");
        ASSERT_NE(at, std::string::npos);
        const long score = std::stol(out.substr(at + 8));
        EXPECT_GT(score, 70000000) << "the first round's score was kept";
    }
    EXPECT_EQ(results[0].digest, results[1].digest);
}

}  // namespace
