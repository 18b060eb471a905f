// Games through the real front end in the headless runner. play-mode: one- and two-player games
// from the title, START, the menu's arcade page and GAME START with circle on one pad or both,
// then a shot button for the ship and one for the doll; the launch hands the choices over and the
// game runs on. ember-mode: the menu follows the card check and the loading step at once; a game
// of player 1 or of player 2 (every press on that side's pad): GAME START, dated, opens the ship
// select, whose doll choice hands the game to the simulation task's first round. Two runs of each give one digest; the two
// games of an edition differ. A whole ember-mode game runs from the boss start and, as a player
// plays it, from the menu's GAME START through both rounds back to the menu with its ranking
// saved on the card.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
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

void games_repeat_their_digests(const char* edition, const char* mode) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    std::vector<std::vector<std::string>> argument_lists;
    for (int i = 0; i < 4; ++i) {
        const bool two = i >= 2;
        const std::string path = temp.file(two ? "two.txt" : "one.txt");
        std::ofstream(path, std::ios::binary) << script(two);
        argument_lists.push_back(
            {"--edition", edition, "--mode", mode, "--disc", disc, "--frames", frames, "--script", path});
    }
    const std::vector<RunnerOutcome> results =
        run_headless_runners_side_by_side(argument_lists, temp.path(), guard_seconds);
    {
        SCOPED_TRACE("one player");
        expect_runs_alike(results[0], results[1]);
    }
    {
        SCOPED_TRACE("two players");
        expect_runs_alike(results[2], results[3]);
    }
    EXPECT_NE(results[0].digest, results[2].digest);
}

TEST(SelectRunner, OneAndTwoPlayerGamesRepeatTheirDigestsInPlay) { games_repeat_their_digests("play", "1"); }

TEST(SelectRunner, PlayerOneAndPlayerTwoGamesRepeatTheirDigestsInEmber) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    std::vector<std::vector<std::string>> argument_lists;
    for (int i = 0; i < 4; ++i) {
        const int port = i >= 2 ? 1 : 0;
        const std::string path = temp.file("port" + std::to_string(port) + ".txt");
        std::ofstream(path, std::ios::binary) << ember_script(port);
        argument_lists.push_back({"--edition", "ember", "--mode", "2", "--disc", disc, "--frames", ember_frames,
                                  "--script", path, "--attract-steps"});
    }
    const std::vector<RunnerOutcome> results =
        run_headless_runners_side_by_side(argument_lists, temp.path(), guard_seconds);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RunnerOutcome& r = results[i];
        expect_runner_success(r);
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
    const std::vector<std::string> arguments = {"--edition", "ember", "--mode",  "2",          "--disc",
                                                disc,        "--frames", "119000", "--boss-start", "1",
                                                "--script",  path,       "--invincible", "--attract-steps"};
    const std::vector<RunnerOutcome> results =
        run_headless_runners_side_by_side({arguments, arguments}, temp.path(), guard_seconds);
    for (const RunnerOutcome& r : results) {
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
        // Both rounds' scores: 51,580,360 on the test disc; the first round ends near 20.6 million
        // (its fifth stage ends at 26.8 million less the second round's first stage, some 6 million),
        // so the second round alone makes about 31 million and a lost first-round score falls below
        // the bound.
        const std::size_t at = out.find("--scohi[");
        ASSERT_NE(at, std::string::npos);
        const long score = std::stol(out.substr(at + 8));
        EXPECT_GT(score, 40000000) << "the first round's score was kept";
    }
    EXPECT_EQ(results[0].digest, results[1].digest);
}

// A whole ember-mode game as a player starts it, pad 1 only (--invincible keeps the ship of a
// menu-started game in play; it holds square, the shot, from frame 1250). The menu opens in frame
// 431: down to SAVE/LOAD and circle (540 to 580), down to AUTO SAVE and right to turn it on (660
// to 680), cross back to the main page (700), whose autosave of the change asks to save on the
// empty card: left to YES and circle (830, 840), circle on the finished save (1010). Up to GAME
// START and circle (1080 to 1120): the ship select opens at 1138, the ship and the doll are
// confirmed at 1160 and 1180. After the second round's GAME OVER and name entry the after-game
// step (18, frame 79212) shows the new-record notice: circle (79540); the autosave of the new
// ranking asks to overwrite: left to YES and circle (79900, 79910), circle on the finished save
// (80010); the loading step and the menu follow at 80030 and 80031.
constexpr char whole_game_script[] =
    "500 0 0800\n502 0 0000\n"
    "540 0 4000\n542 0 0000\n550 0 4000\n552 0 0000\n560 0 4000\n562 0 0000\n580 0 0020\n582 0 0000\n"
    "660 0 4000\n662 0 0000\n670 0 4000\n672 0 0000\n680 0 2000\n682 0 0000\n700 0 0040\n702 0 0000\n"
    "830 0 8000\n832 0 0000\n840 0 0020\n842 0 0000\n1010 0 0020\n1012 0 0000\n"
    "1080 0 1000\n1082 0 0000\n1090 0 1000\n1092 0 0000\n1100 0 1000\n1102 0 0000\n1120 0 0020\n1122 0 0000\n"
    "1160 0 00E0\n1162 0 0000\n1180 0 00E0\n1182 0 0000\n"
    "1250 0 0080\n"
    "79540 0 00A0\n79542 0 0080\n"
    "79900 0 8080\n79902 0 0080\n79910 0 00A0\n79912 0 0080\n"
    "80010 0 00A0\n80012 0 0080\n";

// The frames of the "tasks" lines in which task type `type` began to run, in order.
std::vector<std::uint32_t> task_starts(const std::string& out, int type) {
    std::vector<std::uint32_t> starts;
    std::istringstream lines(out);
    std::string line;
    bool running = false;
    while (std::getline(lines, line)) {
        if (line.rfind("tasks", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        std::vector<std::uint32_t> numbers;
        for (std::uint32_t n = 0; fields >> n;) numbers.push_back(n);
        if (numbers.empty()) continue;
        const std::uint32_t frame = numbers.back();
        numbers.pop_back();
        const bool now = std::find(numbers.begin(), numbers.end(), static_cast<std::uint32_t>(type)) != numbers.end();
        if (now && !running) starts.push_back(frame);
        running = now;
    }
    return starts;
}

std::uint32_t frame_of(const std::string& out, const std::string& prefix) {
    const std::size_t at = out.find(prefix);
    return at == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoul(out.substr(at + prefix.size())));
}

// GAME START by pad 1, the ship select, the first round's five stages (five stage clears), the
// ending's speech scene (the ending task) and the staff-roll task's fade, "ember round[1]", the
// second round's five stages, GAME OVER, the name entry, the after-game step with its autosave of
// the new ranking to the card folder, and the menu again. Two runs give one digest.
TEST(SelectRunner, AWholeEmberGameFromTheMenuEndsInTheMenuWithItsRankingSaved) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string path = temp.file("game.txt");
    std::ofstream(path, std::ios::binary) << whole_game_script;
    const std::vector<std::string> arguments = {"--edition",    "ember",           "--mode",       "2",
                                                "--disc",       disc,              "--frames",     "80100",
                                                "--script",     path,              "--invincible", "--attract-steps",
                                                "--task-types"};
    const std::vector<RunnerOutcome> results =
        run_headless_runners_side_by_side({arguments, arguments}, temp.path(), guard_seconds);
    // The homes the helper gave the two runs.
    const std::vector<std::string> homes = {temp.file("home-0"), temp.file("home-1")};
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RunnerOutcome& r = results[i];
        SCOPED_TRACE(i);
        ASSERT_FALSE(r.process.timed_out);
        ASSERT_EQ(r.process.exit_code, 0) << r.process.err;
        const std::string& out = r.process.out;
        // GAME START, dated, hands over to the ship select (type 9), whose doll choice starts the
        // simulation task (21) and the first round.
        const std::uint32_t select = frame_of(out, "--date [4][5][12][34][56]\nattract step 19 ");
        ASSERT_NE(select, 0u) << out;
        ASSERT_EQ(task_starts(out, 9).size(), 1u);
        const std::vector<std::uint32_t> simulation = task_starts(out, 21);
        ASSERT_EQ(simulation.size(), 2u) << "one simulation task a round";
        const std::size_t first_round = out.find("ember round[0]\n"), second_round = out.find("ember round[1]\n");
        ASSERT_NE(first_round, std::string::npos);
        ASSERT_NE(second_round, std::string::npos);
        EXPECT_LT(first_round, second_round);
        // Five stage clears a round; the fifth of the first round leads to the ending (7: the
        // speech scene) and the staff-roll task (15: its fade), which starts the second round.
        const std::vector<std::uint32_t> clears = task_starts(out, 6);
        const std::vector<std::uint32_t> ending = task_starts(out, 7), roll = task_starts(out, 15);
        ASSERT_EQ(clears.size(), 10u) << out;
        ASSERT_EQ(ending.size(), 1u);
        ASSERT_EQ(roll.size(), 1u);
        EXPECT_LT(simulation[0], clears[0]);
        EXPECT_LT(clears[4], ending[0]);
        EXPECT_LT(ending[0], roll[0]);
        EXPECT_LT(roll[0], simulation[1]);
        EXPECT_LT(simulation[1], clears[5]);
        // After the second round's fifth stage: GAME OVER (14), the name entry (12), the
        // after-game step (18), the loading step (3) and the menu (15).
        const std::vector<std::uint32_t> game_over = task_starts(out, 14), name_entry = task_starts(out, 12);
        ASSERT_EQ(game_over.size(), 1u);
        ASSERT_EQ(name_entry.size(), 1u);
        EXPECT_LT(clears[9], game_over[0]);
        EXPECT_LT(game_over[0], name_entry[0]);
        const std::uint32_t after_game = frame_of(out, "attract step 18 ");
        const std::uint32_t menu_again = frame_of(out, "attract step 3 " + std::to_string(80030) + "\nattract step 15 ");
        EXPECT_LT(name_entry[0], after_game);
        EXPECT_EQ(menu_again, 80031u) << out;
        // The round-2 ranking entry, and the autosave wrote it: the card's game file holds the
        // game's score, packed decimal, low byte first.
        const std::size_t ranking = out.find("--roundhi[1]\n");
        ASSERT_NE(ranking, std::string::npos);
        const std::size_t score_at = out.find("--scohi[");
        ASSERT_NE(score_at, std::string::npos);
        const std::uint32_t score = static_cast<std::uint32_t>(std::stoul(out.substr(score_at + 8), nullptr, 16));
        EXPECT_GT(score, 0u);
        std::filesystem::path file;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(homes[i])) {
            if (entry.is_regular_file() && entry.path().filename() == "BIQTRX-41806") file = entry.path();
        }
        ASSERT_FALSE(file.empty()) << "no game file on the card";
        EXPECT_EQ(file.parent_path().filename(), "BIQTRX-41806");
        const std::vector<std::uint8_t> data = file_bytes(file);
        ASSERT_EQ(data.size(), 2472u);
        const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(score), static_cast<std::uint8_t>(score >> 8),
                                       static_cast<std::uint8_t>(score >> 16), static_cast<std::uint8_t>(score >> 24)};
        EXPECT_NE(std::search(data.begin(), data.end(), std::begin(bytes), std::end(bytes)), data.end())
            << "the autosave wrote the new ranking";
        // The block was written after the game: between the after-game step and the menu.
        const std::size_t saved = out.find("put flg", out.find("attract step 18 "));
        EXPECT_LT(saved, out.find("attract step 3 80030\n"));
    }
    EXPECT_EQ(results[0].digest.size(), 16u);
    EXPECT_EQ(results[0].digest, results[1].digest);
}

}  // namespace
