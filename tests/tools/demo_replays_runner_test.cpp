// The test disc's demo replays, recorded games of this program, played in the headless runner: the
// first edition's attract demo plays "\REP\SP00.DAT;1" to "\REP\SP02.DAT;1" in turn, each with
// player 1's ship in play and moving as the file's input bytes drive it; and SP00 played from
// SUPER REPLAY runs on past the end of its recorded input and past the end of the input buffer
// (position 107,999) without a crash, where the second edition refuses it. By hand
// (`ctest -L long`) the same past frame 523,620.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

constexpr std::size_t key_offset = 0x5CE8, key_bytes = 32, input_offset = 0x5D08;

// The recorded side's input byte at a position of a stored replay image, as two hex digits.
std::string recorded_input(const std::vector<std::uint8_t>& image, std::uint32_t position) {
    const unsigned byte = image[input_offset + position] ^ image[key_offset + position % key_bytes];
    char text[3];
    std::snprintf(text, sizeof text, "%02x", byte);
    return text;
}

struct ShipLine {
    int side;
    bool in_play;
    int along, across;
    std::uint32_t frame;
};

// The runner's "ship SIDE ALONG ACROSS FRAME" and "ship SIDE - FRAME" lines (--ships).
std::vector<ShipLine> ship_lines(const std::string& out) {
    std::vector<ShipLine> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ship ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        ShipLine ship{};
        std::string along;
        fields >> ship.side >> along;
        ship.in_play = along != "-";
        if (ship.in_play) {
            ship.along = std::stoi(along);
            fields >> ship.across;
        }
        fields >> ship.frame;
        lines.push_back(ship);
    }
    return lines;
}

// The frames at which the attract task entered step STEP.
std::vector<std::uint32_t> step_frames(const std::string& out, int step) {
    std::vector<std::uint32_t> frames;
    const std::string tag = "attract step " + std::to_string(step) + " ";
    for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) {
        if (at != 0 && out[at - 1] != '\n') continue;
        frames.push_back(static_cast<std::uint32_t>(std::stoul(out.substr(at + tag.size()))));
    }
    return frames;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// Three turns of the free-play cycle: the demos begin at frames 2079, about 5830 and 9590.
TEST(DemoReplaysRunner, TheAttractDemoPlaysTheRecordedGamesWithTheShipInPlay) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const ProcessResult run = run_headless_runner({"--edition", "play", "--mode", "1", "--disc", disc, "--frames",
                                                   "12100", "--attract-steps", "--ships", "--replay-digests"},
                                                  temp.path().string(), temp.path().string(), 180);
    ASSERT_FALSE(run.timed_out);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string& out = run.out;
    const std::vector<std::uint32_t> demos = step_frames(out, 5), after = step_frames(out, 2);
    ASSERT_GE(demos.size(), 3u) << out;
    const std::vector<ReplayPart> parts = replay_parts(out);
    ASSERT_EQ(parts.size(), 3u) << "each demo's playback ran its input";
    const std::vector<ShipLine> ships = ship_lines(out);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const std::vector<std::uint8_t> image = test_disc::demo_replay_contents(n);
        // The playback fed the file's recorded input, position by position, for most of the demo's
        // 2400 frames.
        const ReplayPart& part = parts[static_cast<std::size_t>(n)];
        EXPECT_GT(part.size(), 2250u) << "the 2400 frames less the playback's start";
        std::size_t moving = 0;
        for (const auto& [position, at] : part) {
            ASSERT_EQ(at.input, recorded_input(image, position)) << "position " << position;
            moving += at.input != "00";
        }
        EXPECT_GT(moving, 1000u) << "the recording flies and fires";
        // Player 1's ship is in play from the playback's start to the demo's end and goes about
        // the field; player 2's never plays.
        std::uint32_t end = 0;
        for (const std::uint32_t frame : after) {
            if (frame > demos[static_cast<std::size_t>(n)]) {
                end = frame;
                break;
            }
        }
        ASSERT_NE(end, 0u) << out;
        std::size_t places = 0;
        bool out_of_play_after_start = false, started = false;
        int lowest = 1 << 30, highest = -(1 << 30);
        for (const ShipLine& ship : ships) {
            if (ship.frame <= demos[static_cast<std::size_t>(n)] || ship.frame >= end) continue;
            if (ship.side == 2) {
                EXPECT_FALSE(ship.in_play) << "frame " << ship.frame;
                continue;
            }
            if (ship.in_play) {
                started = true;
                ++places;
                lowest = std::min(lowest, ship.along);
                highest = std::max(highest, ship.along);
            } else if (started) {
                out_of_play_after_start = true;
            }
        }
        EXPECT_TRUE(started) << "player 1's ship came into play";
        EXPECT_FALSE(out_of_play_after_start);
        EXPECT_GT(places, 500u) << "the ship moved in many frames";
        EXPECT_GT(highest - lowest, 1000) << "the ship crossed a good part of the field";
    }
}

// SP00 from the menus (START on the ranking and on the title, down to SIMULATION MODE, down four
// times to SUPER REPLAY, circle on NO.01), run for `frames`. The second edition refuses the file
// as the other edition's replay (its version word), and starts no playback.
constexpr const char* super_replay_script = test_support::super_replay_first_slot_script;

void expect_plays_without_a_crash(const std::string& frames, int guard_seconds) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("super.txt"), replay = temp.file("sp00.dat");
    ASSERT_TRUE(write_file(script, super_replay_script));
    const std::vector<std::uint8_t> image = test_disc::demo_replay_contents(0);
    ASSERT_TRUE(write_file(replay, std::string(image.begin(), image.end())));
    const std::vector<RunnerOutcome> runs = run_headless_runners_side_by_side(
        {{"--edition", "play", "--mode", "1", "--disc", disc, "--frames", frames, "--script", script, "--replay-slots",
          "--ships"},
         {"--edition", "ember", "--mode", "2", "--disc", disc, "--frames", "600", "--play-replay", replay}},
        temp.path(), guard_seconds);
    const ProcessResult& menu_run = runs[0].process;
    const ProcessResult& ember = runs[1].process;
    ASSERT_FALSE(menu_run.timed_out);
    ASSERT_EQ(menu_run.exit_code, 0) << menu_run.err;
    EXPECT_EQ(runner_digest(menu_run.out).size(), 16u);
    EXPECT_EQ(count_of(menu_run.out, "replay play start!!"), 1u);
    // The input ran to the end of the buffer and holds its last byte there.
    EXPECT_NE(menu_run.out.find("replay buffer over!!!\n"), std::string::npos);
    EXPECT_NE(menu_run.out.find("\nship 1 "), std::string::npos);
    const std::string& menu = menu_run.out;
    const std::size_t loading = menu.find("replay-slots 6 ");
    ASSERT_NE(loading, std::string::npos) << "NO.01 was loaded from the disc";
    EXPECT_NE(menu.find("replay play start!!", loading), std::string::npos);

    ASSERT_FALSE(ember.timed_out);
    EXPECT_NE(ember.exit_code, 0);
    EXPECT_NE(ember.err.find("the replay file was refused"), std::string::npos) << ember.err;
    EXPECT_EQ(count_of(ember.out, "replay play start!!"), 0u);
}

// Position 107,999 is reached about frame 109,100.
TEST(DemoReplaysRunner, SP00PlaysFromTheMenuPastTheEndOfItsInput) { expect_plays_without_a_crash("112000", 240); }

TEST(DemoReplaysRunner, SP00PlaysFromTheMenuPastFrame523620) { expect_plays_without_a_crash("530000", 900); }

}  // namespace
