// Replays end to end in the headless runner: a scripted stage is recorded, saved as a replay file
// and played back from it; the gameplay state and the input byte agree at every position, also
// across a quick save and load in the middle of the playback. Both editions.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 180;

struct Position {
    std::string input, digest;
    bool operator==(const Position&) const = default;
};

// "replay-position P II DIGEST" lines; a position printed again (after a quick load) must repeat
// its first line, which repeated counts.
struct Positions {
    std::map<std::uint32_t, Position> first;
    std::size_t repeated = 0;
    std::vector<std::string> disagreements;
};

Positions positions_of(const std::string& out) {
    Positions result;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word;
        std::uint32_t position = 0;
        Position p;
        if (!(fields >> word) || word != "replay-position" || !(fields >> position >> p.input >> p.digest)) continue;
        const auto [at, inserted] = result.first.emplace(position, p);
        if (inserted) continue;
        ++result.repeated;
        if (!(at->second == p)) result.disagreements.push_back(line);
    }
    return result;
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Player 1 flies and fires through the stage's first seconds: up and right with the shot, left, a
// bomb, the shot again. The part begins when the stage has loaded (frame 68 or so).
constexpr char record_script[] =
    "0 0 0000\n"
    "100 0 1080\n"
    "140 0 0080\n"
    "165 0 2080\n"
    "190 0 8000\n"
    "212 0 00C0\n"
    "220 0 0000\n"
    "225 0 0080\n"
    "250 0 0000\n";

TEST(ReplayRunner, ARecordedStagePlaysBackFromItsFileInStep) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("record.txt");
    write_file(script, record_script);
    const struct {
        const char* edition;
        const char* mode;
    } editions[] = {{"play", "1"}, {"ember", "2"}};
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const std::string replay = temp.file(std::string("part-") + e.edition + ".rep");
        const ProcessResult recorded = run_headless_runner(
            {"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "300", "--script", script,
             "--game", "0:2", "--stage", "1", "--save-replay", replay, "--replay-digests"},
            temp.path().string(), temp.path().string(), guard_seconds, {});
        ASSERT_FALSE(recorded.timed_out);
        ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
        const Positions record = positions_of(recorded.out);
        ASSERT_GT(record.first.size(), 200u) << recorded.out;
        // The script's moves, fire and bomb reached the recorded bytes.
        std::size_t moving = 0;
        for (const auto& [position, p] : record.first) moving += p.input != "00";
        EXPECT_GT(moving, 50u);
        EXPECT_EQ(record.repeated, 0u);

        // The playback: a quick save in the middle and its load a little later replay the same
        // positions once more, with the same state.
        const std::string keys = temp.file(std::string("keys-") + e.edition + ".txt");
        write_file(keys, "200 key F1\n230 key F2\n");
        const ProcessResult played = run_headless_runner(
            {"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "440", "--script", keys,
             "--play-replay", replay, "--replay-digests", "--quick-state", temp.file("quick.state")},
            temp.path().string(), temp.path().string(), guard_seconds, {});
        ASSERT_FALSE(played.timed_out);
        ASSERT_EQ(played.exit_code, 0) << played.err;
        const Positions playback = positions_of(played.out);
        EXPECT_NE(played.out.find("quick-state 200 F1 ok"), std::string::npos) << played.out;
        EXPECT_NE(played.out.find("quick-state 230 F2 ok"), std::string::npos) << played.out;
        EXPECT_GT(playback.repeated, 0u) << "the quick load replays positions";
        EXPECT_TRUE(playback.disagreements.empty()) << playback.disagreements.front();

        std::size_t compared = 0;
        for (const auto& [position, expected] : record.first) {
            const auto at = playback.first.find(position);
            ASSERT_NE(at, playback.first.end()) << "position " << position << " was not played";
            EXPECT_EQ(at->second.input, expected.input) << "position " << position;
            ASSERT_EQ(at->second.digest, expected.digest) << "position " << position;
            ++compared;
        }
        EXPECT_EQ(compared, record.first.size());
    }
}

}  // namespace
