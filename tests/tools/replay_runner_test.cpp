// Replays end to end in the headless runner: a scripted stage is recorded, saved as a replay file
// and played back from it; the gameplay state and the input byte agree at every position, also
// across a quick save and load in the middle of the playback. Likewise a second loop's first
// stage with its run start state, paused and quick-saved and loaded in the middle of both the
// recording and the playback, and in the playback's first frames before the part starts. Both
// editions.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/replay_positions.hpp"
#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 180;

// The replay-position lines of a run; a position printed again (after a quick load) must repeat
// its first line, which repeated counts. The frame of each line, in order.
struct Positions {
    std::map<std::uint32_t, ReplayPosition> first;
    std::size_t repeated = 0;
    std::vector<std::string> disagreements;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;  // position, frame
};

Positions positions_of(const std::string& out) {
    Positions result;
    for (const ReplayPositionLine& line : replay_position_lines(out)) {
        result.lines.emplace_back(line.position, line.frame);
        const auto [at, inserted] = result.first.emplace(line.position, line.at);
        if (inserted) continue;
        ++result.repeated;
        if (!(at->second == line.at)) result.disagreements.push_back(line.text);
    }
    return result;
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Player 1 flies and fires through the stage's first seconds: up and right with the shot, left, a
// bomb, the shot again. The part begins when the stage has loaded (frame 68 or so).
// Each edition's name and mode.
constexpr struct {
    const char* edition;
    const char* mode;
} editions[] = {{"play", "1"}, {"ember", "2"}};

// The test disc saved in the folder, or "" when it could not be.
std::string saved_test_disc(const TempFolder& temp) {
    const std::string disc = temp.file("disc.iso");
    return iso::save_file(disc, iso::build_image(test_disc::build_test_disc())) ? disc : std::string();
}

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
    const std::string disc = saved_test_disc(temp);
    ASSERT_FALSE(disc.empty());
    const std::string script = temp.file("record.txt");
    write_file(script, record_script);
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

// The second loop's first stage, recorded from the players' first frame after the second-loop
// select (about frame 460): moves, fire and a bomb, a quick save (530) and its load (560) while
// the pad holds still, so that the positions replayed after the load see the same input, and the
// pause menu opened with START (660) and closed with it (710).
constexpr char second_loop_record_script[] =
    "0 0 0000\n"
    "480 0 1080\n"
    "520 0 0080\n"
    "530 key F1\n"
    "560 key F2\n"
    "600 0 2080\n"
    "620 0 8000\n"
    "640 0 00C0\n"
    "650 0 0000\n"
    "660 0 0800\n"
    "662 0 0000\n"
    "710 0 0800\n"
    "712 0 0000\n"
    "720 0 0080\n"
    "740 0 0000\n";
// Its playback begins at about frame 180, when the opening's scroll has reached the recorded line.
// Before that (100, 110) the ship is in play with the level links the playback's clear left 0,
// which the part's snapshot sets: a quick save and load there as well.
constexpr char second_loop_play_script[] =
    "100 key F1\n"
    "110 key F2\n"
    "300 key F1\n"
    "330 key F2\n"
    "400 0 0800\n"
    "402 0 0000\n"
    "450 0 0800\n"
    "452 0 0000\n";

// The pause: one step from a position to the next that took many frames, every position once.
void expect_one_pause(const Positions& run) {
    std::size_t pauses = 0;
    for (std::size_t i = 1; i < run.lines.size(); ++i) {
        if (run.lines[i].first == run.lines[i - 1].first + 1 && run.lines[i].second >= run.lines[i - 1].second + 40) {
            ++pauses;
        }
    }
    EXPECT_EQ(pauses, 1u) << "the paused frames used no position";
    ASSERT_FALSE(run.first.empty());
    EXPECT_EQ(run.first.rbegin()->first + 1, run.first.size()) << "no position skipped";
}

struct SecondLoopRuns {
    ProcessResult recorded, played;
    std::string image;
};

SecondLoopRuns second_loop_runs(const std::string& disc, const TempFolder& temp, const std::string& edition,
                                const std::string& mode) {
    SecondLoopRuns runs;
    const std::string home = temp.file("home-" + edition);
    std::filesystem::create_directories(home);
    const std::string record = temp.file("loop2-record-" + edition + ".txt");
    const std::string play = temp.file("loop2-play-" + edition + ".txt");
    write_file(record, second_loop_record_script);
    write_file(play, second_loop_play_script);
    const std::string replay = temp.file("loop2-" + edition + ".rep");
    const std::string quick = temp.file("loop2-" + edition + ".state");
    runs.recorded = run_headless_runner({"--edition", edition, "--mode", mode, "--disc", disc, "--frames", "780",
                                         "--script", record, "--game", "0:2", "--second-loop", "--save-replay",
                                         replay, "--replay-digests", "--quick-state", quick},
                                        home, home, guard_seconds, {});
    if (runs.recorded.timed_out || runs.recorded.exit_code != 0) return runs;
    std::ifstream in(replay, std::ios::binary);
    runs.image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    runs.played = run_headless_runner({"--edition", edition, "--mode", mode, "--disc", disc, "--frames", "560",
                                       "--script", play, "--play-replay", replay, "--replay-digests",
                                       "--quick-state", quick},
                                      home, home, guard_seconds, {});
    return runs;
}

std::uint16_t image_word(const std::string& image, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(image[at]) |
                                      static_cast<std::uint8_t>(image[at + 1]) << 8);
}

TEST(ReplayRunner, ASecondLoopPartPlaysBackWithItsStartStateThroughPausesAndQuickStates) {
    TempFolder temp;
    const std::string disc = saved_test_disc(temp);
    ASSERT_FALSE(disc.empty());
    std::vector<std::future<SecondLoopRuns>> pending;
    for (const auto& [edition, mode] : editions) {
        pending.push_back(std::async(std::launch::async, second_loop_runs, disc, std::cref(temp), edition, mode));
    }
    for (std::size_t e = 0; e < pending.size(); ++e) {
        SCOPED_TRACE(editions[e].edition);
        const SecondLoopRuns runs = pending[e].get();
        ASSERT_FALSE(runs.recorded.timed_out);
        ASSERT_EQ(runs.recorded.exit_code, 0) << runs.recorded.err;
        ASSERT_FALSE(runs.played.timed_out);
        ASSERT_EQ(runs.played.exit_code, 0) << runs.played.err;

        // The part is the second loop's first stage, and the file holds the run start state that
        // the second-loop select kept (its loop word).
        constexpr std::size_t header_round = 0x0C, header_stage = 0x0E, start_state = 0x5934, start_loop = 0x15C;
        ASSERT_EQ(runs.image.size(), 131816u);
        EXPECT_EQ(image_word(runs.image, header_round), 1);
        EXPECT_EQ(image_word(runs.image, header_stage), 0);
        EXPECT_EQ(image_word(runs.image, start_state + start_loop), 1);
        EXPECT_NE(runs.played.out.find("replay play start!!"), std::string::npos) << runs.played.out;

        const Positions record = positions_of(runs.recorded.out);
        const Positions playback = positions_of(runs.played.out);
        ASSERT_GT(record.first.size(), 200u) << runs.recorded.out;
        std::size_t moving = 0;
        for (const auto& [position, p] : record.first) moving += p.input != "00";
        EXPECT_GT(moving, 50u);
        for (const ProcessResult* run : {&runs.recorded, &runs.played}) {
            EXPECT_NE(run->out.find(run == &runs.recorded ? "quick-state 530 F1 ok" : "quick-state 300 F1 ok"),
                      std::string::npos);
            EXPECT_NE(run->out.find(run == &runs.recorded ? "quick-state 560 F2 ok" : "quick-state 330 F2 ok"),
                      std::string::npos);
        }
        EXPECT_NE(runs.played.out.find("quick-state 100 F1 ok"), std::string::npos);
        EXPECT_NE(runs.played.out.find("quick-state 110 F2 ok"), std::string::npos) << "before the part's start";
        // After each quick load the positions since the save come again, alike.
        EXPECT_GT(record.repeated, 20u);
        EXPECT_GT(playback.repeated, 20u);
        EXPECT_TRUE(record.disagreements.empty()) << record.disagreements.front();
        EXPECT_TRUE(playback.disagreements.empty()) << playback.disagreements.front();
        expect_one_pause(record);
        expect_one_pause(playback);

        for (const auto& [position, expected] : record.first) {
            const auto at = playback.first.find(position);
            ASSERT_NE(at, playback.first.end()) << "position " << position << " was not played";
            EXPECT_EQ(at->second.input, expected.input) << "position " << position;
            ASSERT_EQ(at->second.digest, expected.digest) << "position " << position;
        }
    }
}

// A replay file damaged at the level of a side's record, its snapshot checksum made right again,
// as a player might be sent one: the side a part plays with its record zeroed (player 1's part,
// player 2's part), with the two records swapped, or with the level links of another ship's row,
// is refused by --play-replay in both editions with no playback started; the undamaged parts play.
namespace damage {

constexpr std::size_t snapshot = 0x400, snapshot_bytes = 21812, running_sum_last = 21810, checksum_bytes = 21808;
constexpr std::size_t checksum = 0x5CE4, record_bytes = 98;
constexpr std::size_t records[2] = {0x0C16, 0x0C78};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file with `change` made to its snapshot (running sums undone) and the checksum made right.
std::string damaged(std::string file, void (*change)(std::uint8_t* snapshot)) {
    auto* s = reinterpret_cast<std::uint8_t*>(file.data()) + snapshot;
    for (std::size_t k = running_sum_last; k >= 1; --k) s[k] = static_cast<std::uint8_t>(s[k] - s[k - 1]);
    change(s);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < checksum_bytes; ++i) sum += s[i];
    for (std::size_t i = 0; i < 4; ++i) file[checksum + i] = static_cast<char>(sum >> (8 * i));
    for (std::size_t k = 1; k <= running_sum_last; ++k) s[k] = static_cast<std::uint8_t>(s[k] + s[k - 1]);
    return file;
}

void player1_zeroed(std::uint8_t* s) { std::fill_n(s + records[0], record_bytes, 0); }
void player2_zeroed(std::uint8_t* s) { std::fill_n(s + records[1], record_bytes, 0); }
void records_swapped(std::uint8_t* s) {
    std::swap_ranges(s + records[0], s + records[0] + record_bytes, s + records[1]);
}
void unchanged(std::uint8_t*) {}

// A side's two level links (file form: block codes, 0x99 0x81 after the value) naming the first
// words of row `row` of the level tables, whose shot levels are code block 2 x row and laser levels
// block 2 x row + 1 (1024 per block).
constexpr std::size_t level_links = 0x301C;
void links_in_row(std::uint8_t* s, std::size_t side, int row) {
    for (int table = 0; table < 2; ++table) {
        std::uint8_t* at = s + level_links + 8 * side + 4 * table;
        const int code = 1024 * (2 * row + table);
        at[0] = static_cast<std::uint8_t>(code);
        at[1] = static_cast<std::uint8_t>(code >> 8);
        at[2] = 0x99;
        at[3] = 0x81;
    }
}
// Player 1's part plays ship type 0 with style 2 (row 0): the links of type 2 with style 2.
void player1_links_of_another_ship(std::uint8_t* s) { links_in_row(s, 0, 1); }
// Player 2's part plays ship type 2 with style 4 (row 3): the links of type 0 with style 4.
void player2_links_of_another_ship(std::uint8_t* s) { links_in_row(s, 1, 2); }

}  // namespace damage

TEST(ReplayRunner, APartWhoseRecordDisagreesWithItsPlayerTaskIsRefused) {
    TempFolder temp;
    const std::string disc = saved_test_disc(temp);
    ASSERT_FALSE(disc.empty());
    const std::string script = temp.file("record.txt");
    write_file(script, record_script);
    // Each edition's part of player 1 alone and of player 2 alone.
    const struct {
        const char* name;
        const char* ships;
    } sides[] = {{"p1", "0:2"}, {"p2", "255:255,2:4"}};
    std::vector<std::vector<std::string>> recordings;
    for (const auto& e : editions)
        for (const auto& side : sides)
            recordings.push_back({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "160",
                                  "--script", script, "--game", side.ships, "--stage", "1", "--save-replay",
                                  temp.file(std::string(e.edition) + "-" + side.name + ".rep")});
    for (const RunnerOutcome& r :
         run_headless_runners_side_by_side(recordings, temp.path(), guard_seconds, "record-")) {
        ASSERT_FALSE(r.process.timed_out);
        ASSERT_EQ(r.process.exit_code, 0) << r.process.err;
    }

    const struct {
        const char* side;
        const char* what;
        void (*change)(std::uint8_t*);
        bool played;
    } cases[] = {
        {"p1", "undamaged", damage::unchanged, true},
        {"p1", "player-1-zeroed", damage::player1_zeroed, false},
        {"p1", "records-swapped", damage::records_swapped, false},
        {"p1", "links-of-another-ship", damage::player1_links_of_another_ship, false},
        {"p2", "undamaged", damage::unchanged, true},
        {"p2", "player-2-zeroed", damage::player2_zeroed, false},
        {"p2", "records-swapped", damage::records_swapped, false},
        {"p2", "links-of-another-ship", damage::player2_links_of_another_ship, false},
    };
    std::vector<std::vector<std::string>> plays;
    std::vector<std::string> names;
    for (const auto& e : editions) {
        for (const auto& c : cases) {
            const std::string part = temp.file(std::string(e.edition) + "-" + c.side + ".rep");
            const std::string file = temp.file(std::string(e.edition) + "-" + c.side + "-" + c.what + ".rep");
            write_file(file, damage::damaged(damage::read_file(part), c.change));
            plays.push_back({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "300",
                             "--play-replay", file});
            names.push_back(std::string(e.edition) + " " + c.side + " " + c.what);
        }
    }
    const std::vector<RunnerOutcome> runs =
        run_headless_runners_side_by_side(plays, temp.path(), guard_seconds, "play-");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const ProcessResult& run = runs[i].process;
        const bool played = cases[i % std::size(cases)].played;
        ASSERT_FALSE(run.timed_out);
        if (played) {
            EXPECT_EQ(run.exit_code, 0) << run.err;
            EXPECT_NE(run.out.find("replay play start!!"), std::string::npos);
        } else {
            EXPECT_EQ(run.exit_code, 1) << run.err;
            EXPECT_NE(run.err.find("the replay file was refused"), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("replay play start!!"), std::string::npos);
        }
    }
}

}  // namespace
