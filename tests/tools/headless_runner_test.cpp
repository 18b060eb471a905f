// The headless runner as tests and benchmarks use it: a program run on the synthetic test disc,
// whose digest must repeat exactly for the same inputs and change with the state it covers.
#include <cstdlib>
#include <filesystem>
#include <future>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;

struct EditionCase {
    const char* edition;
    const char* mode;  // the edition's own mode index
};
const EditionCase editions[] = {{"play", "1"}, {"ember", "2"}};

using RunResult = RunnerOutcome;

class HeadlessRunner : public ::testing::Test {
protected:
    void SetUp() override {
        disc = temp.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    }

    RunResult run(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& extra_environment = {}) const {
        RunResult result;
        result.process = run_headless_runner(arguments, temp.path().string(), temp.path().string(), guard_seconds,
                                             extra_environment);
        result.digest = runner_digest(result.process.out);
        return result;
    }

    RunResult run_frames(const EditionCase& e, const std::string& frames, const std::string& script = {}) const {
        std::vector<std::string> arguments = {"--edition", e.edition, "--mode", e.mode, "--disc", disc,
                                              "--frames", frames};
        if (!script.empty()) {
            arguments.push_back("--script");
            arguments.push_back(script);
        }
        return run(arguments);
    }

    std::string write_script(const std::string& name, const std::string& text) const {
        const std::string path = temp.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    TempFolder temp;
    std::string disc;
};

// The first output line holding text, empty when there is none.
std::string line_with(const std::string& out, const std::string& text) {
    const std::size_t at = out.find(text);
    if (at == std::string::npos) return {};
    const std::size_t begin = out.find_last_of('\n', at) + 1;  // npos + 1 is 0: the first line
    return out.substr(begin, out.find('\n', at) - begin);
}

void expect_success(const RunResult& r) { expect_runner_success(r); }

TEST_F(HeadlessRunner, SixHundredFramesTwiceGiveTheSameDigestAfterTheBootLines) {
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const RunResult first = run_frames(e, "600");
        const RunResult second = run_frames(e, "600");
        expect_success(first);
        expect_success(second);
        EXPECT_EQ(first.digest, second.digest);
        EXPECT_EQ(first.process.out, second.process.out);
        // The game's own lines, in the order it writes them, before the digest.
        const std::string& out = first.process.out;
        std::size_t at = 0;
        for (const char* line : {"--card   size[2472]\n", "--replay size[132844]\n", "--replay_data size[131816]\n",
                                 "--start--\n", "digest "}) {
            const std::size_t found = out.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << " in\n" << out;
            at = found + 1;
        }
    }
}

// The attract cycle of a free-play boot into its logo: the card check, the caution text and the
// ranking over the stage preload (the whole cycle's steps and times are the game tests'). The
// console clock is the runner's fixed one, so the run repeats to the digest. The four runs are
// long: they run side by side, each in a home of its own.
TEST_F(HeadlessRunner, TheAttractCycleRepeatsItsDigest) {
    const std::vector<RunResult> results = run_each_edition_twice(
        [this](int) { return std::vector<std::string>{"--disc", disc, "--frames", "720"}; }, temp.path(), guard_seconds,
        "attract-home-");
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(editions[e].edition);
        const RunResult& first = results[2 * e];
        const RunResult& second = results[2 * e + 1];
        expect_success(first);
        expect_success(second);
        EXPECT_EQ(first.digest, second.digest);
        EXPECT_EQ(first.process.out, second.process.out);
        std::size_t at = 0;
        // The runner's card has room for the game data.
        for (const char* line : {"-----[4]---\n", "digest "}) {
            const std::size_t found = first.process.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << " in\n" << first.process.out;
            at = found + 1;
        }
    }
}

TEST_F(HeadlessRunner, TheDigestFollowsTheFramesRun) {
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const RunResult one = run_frames(e, "1");
        const RunResult many = run_frames(e, "600");
        expect_success(one);
        expect_success(many);
        EXPECT_NE(one.digest, many.digest);
    }
}

TEST_F(HeadlessRunner, TheModeIndexReachesTheModule) {
    const RunResult normal = run_frames({"play", "1"}, "10");
    const RunResult ivory_crown = run_frames({"play", "4"}, "10");
    expect_success(normal);
    expect_success(ivory_crown);
    EXPECT_NE(normal.digest, ivory_crown.digest);
}

// The heap, the stack and the libraries move with the length of a path, and the module and what
// is mapped after it with the address space kept unused before it: pointers to them are not game
// state. (Each layout is the same on every run: under address-space randomisation a word of game
// data would now and then lie, by its value alone, inside the module that moved under it.)
TEST_F(HeadlessRunner, TheDigestDoesNotFollowTheAddressLayout) {
    const std::string long_disc = temp.file("a-disc-image-with-a-much-longer-name-than-the-first.iso");
    ASSERT_TRUE(iso::save_file(long_disc, iso::build_image(test_disc::build_test_disc())));
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const RunResult plain = run_frames(e, "600");
        expect_success(plain);
        const std::vector<std::string> arguments = {"--edition", e.edition, "--mode", e.mode, "--disc", long_disc,
                                                    "--frames", "600"};
        for (const char* gap : {"67", "257", "4099"}) {
            SCOPED_TRACE(gap);
            const RunResult moved = run(arguments, {std::string("ILKROVAN_RUNNER_MODULE_GAP_MIB=") + gap});
            expect_success(moved);
            EXPECT_EQ(moved.digest, plain.digest);
            // The font's buffer, mapped after the module, lies elsewhere: the layout did move.
            EXPECT_NE(line_with(moved.process.out, "mozi buf["), line_with(plain.process.out, "mozi buf["));
        }
    }
}

// A gap that is no number of MiB in range is refused before anything runs.
TEST_F(HeadlessRunner, AModuleGapOutOfRangeIsRefused) {
    for (const char* gap : {"0", "65537", "12x", ""}) {
        SCOPED_TRACE(gap);
        const RunResult r = run({"--edition", "play", "--disc", disc, "--frames", "1"},
                                {std::string("ILKROVAN_RUNNER_MODULE_GAP_MIB=") + gap});
        EXPECT_EQ(r.process.exit_code, 1);
        EXPECT_NE(r.process.err.find("ILKROVAN_RUNNER_MODULE_GAP_MIB must be a number of MiB from 1 to 65536"),
                  std::string::npos)
            << r.process.err;
        EXPECT_TRUE(r.digest.empty());
    }
}

// A change counts from its frame on: one set at the last frame changes the digest, one set just
// beyond the run does not.
TEST_F(HeadlessRunner, ScriptedPadsReachTheModuleAtTheirFrame) {
    const std::string inside = write_script("inside.txt",
                                            "# start pressed late in the run\r\n"
                                            "\n"
                                            "0 1 0x0000   # port 1 stays up\r\n"
                                            "59\t0\t0800\n");
    const std::string beyond = write_script("beyond.txt", "60 0 0800\n");
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const RunResult none = run_frames(e, "60");
        const RunResult held = run_frames(e, "60", inside);
        const RunResult held_again = run_frames(e, "60", inside);
        const RunResult late = run_frames(e, "60", beyond);
        for (const RunResult* r : {&none, &held, &held_again, &late}) expect_success(*r);
        EXPECT_NE(none.digest, held.digest);
        EXPECT_EQ(held.digest, held_again.digest);
        EXPECT_EQ(none.digest, late.digest);
    }
}

TEST_F(HeadlessRunner, AMalformedScriptLineIsRefusedByNumber) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"0 0\n", 1},                        // a field missing
        {"# fine\n0 0 1 2\n", 2},            // one too many
        {"\n\nx 0 0040\n", 3},               // frame not a number
        {"-1 0 0040\n", 1},                  // negative frame
        {"99999999999 0 0040\n", 1},         // frame out of range
        {"0 2 0040\n", 1},                   // no such port
        {"0 00 0040\n", 1},                  // port written loosely
        {"0 0 10000\n", 1},                  // more than a word
        {"0 0 0x\n", 1},                     // prefix without digits
        {"0 0 00g0\n", 1},                   // not hexadecimal
        {"0 0 +040\n", 1},                   // signs are not digits
        {"5 0 0001\n3 0 0002\n", 2},         // frames go back
    };
    const EditionCase& e = editions[0];
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string script = write_script("bad" + std::to_string(index++) + ".txt", c.text);
        const RunResult r = run_frames(e, "10", script);
        EXPECT_EQ(r.process.exit_code, 1);
        EXPECT_NE(r.process.err.find(" line " + std::to_string(c.line) + ":"), std::string::npos) << r.process.err;
        EXPECT_TRUE(r.digest.empty());
    }
}

// The game-start seam: the boot, then a game of one or two players from the ship choice.
TEST_F(HeadlessRunner, AGameStartedFromTheShipChoiceRepeatsItsDigest) {
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const auto game = [&](const std::string& ships) {
            return run({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "640", "--game", ships});
        };
        const RunResult one = game("0:0");
        const RunResult again = game("0:0");
        const RunResult two = game("0:0,1:1");
        const RunResult attract = run_frames(e, "640");
        for (const RunResult* r : {&one, &again, &two, &attract}) expect_success(*r);
        EXPECT_NE(one.process.out.find("game started "), std::string::npos) << one.process.out;
        EXPECT_EQ(attract.process.out.find("game started "), std::string::npos);
        EXPECT_EQ(one.digest, again.digest);
        EXPECT_EQ(one.process.out, again.process.out);
        EXPECT_NE(one.digest, two.digest);
        EXPECT_NE(one.digest, attract.digest);
    }
}

// The boss start: the simulation game's own fast-forward to the stage's boss. The boss of stage 2
// enters within the run, the same way each time.
TEST_F(HeadlessRunner, TheStageTwoBossStartRepeatsItsDigest) {
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const auto boss = [&] {
            return run({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "640", "--boss-start", "2"});
        };
        const RunResult first = boss();
        const RunResult again = boss();
        expect_success(first);
        EXPECT_NE(first.process.out.find("game started "), std::string::npos) << first.process.out;
        EXPECT_EQ(first.digest, again.digest);
    }
}

// The same for the boss of stage 3. The ember edition plays every game that way, so there it
// equals the plain game start of the same ship.
TEST_F(HeadlessRunner, ABossStartRepeatsItsDigest) {
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const auto boss = [&] {
            return run({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "640", "--boss-start", "3"});
        };
        const RunResult at_boss = boss();
        const RunResult again = boss();
        const RunResult plain =
            run({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "640", "--game", "0:2", "--stage", "2"});
        for (const RunResult* r : {&at_boss, &again, &plain}) expect_success(*r);
        EXPECT_NE(at_boss.process.out.find("game started "), std::string::npos) << at_boss.process.out;
        EXPECT_EQ(at_boss.digest, again.digest);
        if (std::string(e.edition) == "ember") {
            EXPECT_EQ(at_boss.digest, plain.digest);
        } else {
            EXPECT_NE(at_boss.digest, plain.digest);
        }
    }
}

// A game whose ship holds the shot button (the square button, button A's default) from frame 560
// on: the pods swing in and the laser runs by the end, the same way on every run.
TEST_F(HeadlessRunner, AGameHoldingShotForTheLaserRepeatsItsDigest) {
    const std::string hold = write_script("hold.txt", "0 0 0000\n560 0 0080\n");
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const auto game = [&](const std::string& script) {
            std::vector<std::string> arguments = {"--edition", e.edition, "--mode", e.mode, "--disc", disc,
                                                  "--frames", "700", "--game", "0:2"};
            if (!script.empty()) arguments.insert(arguments.end(), {"--script", script});
            return run(arguments);
        };
        const RunResult laser = game(hold);
        const RunResult again = game(hold);
        const RunResult idle = game({});
        for (const RunResult* r : {&laser, &again, &idle}) expect_success(*r);
        EXPECT_EQ(laser.digest, again.digest);
        EXPECT_EQ(laser.process.out, again.process.out);
        EXPECT_NE(laser.digest, idle.digest);
    }
}

// A game whose ship fires (square, the default shot button) and then bombs (cross): the same
// script gives the same digest, and the shots and the bomb change the state.
TEST_F(HeadlessRunner, AGameThatFiresAndBombsRepeatsItsDigest) {
    const std::string fire = write_script("fire.txt", "200 0 0080\n");
    const std::string bomb = write_script("bomb.txt", "200 0 0080\n400 0 00C0\n410 0 0080\n");
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const auto game = [&](const std::string& ships, const std::string& script) {
            return run({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "600", "--game", ships,
                        "--script", script});
        };
        const RunResult bombed = game("0:2", bomb);
        const RunResult again = game("0:2", bomb);
        const RunResult fired = game("0:2", fire);
        const RunResult other_ship = game("2:4", bomb);
        for (const RunResult* r : {&bombed, &again, &fired, &other_ship}) expect_success(*r);
        EXPECT_EQ(bombed.digest, again.digest);
        EXPECT_NE(bombed.digest, fired.digest);
        EXPECT_NE(bombed.digest, other_ship.digest);
    }
}

TEST_F(HeadlessRunner, BadRunsFailWithAMessage) {
    const std::string missing_disc = temp.file("missing.iso");
    const std::string missing_script = temp.file("missing.txt");
    const std::vector<std::vector<std::string>> cases = {
        {"--edition", "play", "--disc", missing_disc, "--frames", "10"},
        {"--edition", "ember", "--disc", missing_disc, "--frames", "10"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--script", missing_script},
        {"--edition", "play", "--disc", disc},                          // no frame count
        {"--edition", "album", "--disc", disc, "--frames", "10"},       // no such edition
        {"--edition", "ember", "--mode", "4", "--disc", disc, "--frames", "10"},  // not its mode
        {"--edition", "play", "--disc", disc, "--frames", "ten"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--frames", "20"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--fast"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:0,"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "256:0"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:0,1:1,2:2"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:0", "--stage", "5"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--stage", "1"},  // no game
        {"--edition", "play", "--disc", disc, "--frames", "10", "--boss-start", "6"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--boss-start", "0"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--boss-start", "1", "--game", "0:0"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--boss-start", "1", "--boss-start", "2"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--boss-start", "1", "--invincible", "--invincible"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--until-stage-clear", "--until-stage-clear"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--second-loop"},  // no game
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:2", "--stage", "0", "--second-loop"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--replay-save"},  // no game
        {"--edition", "play", "--disc", disc, "--frames", "10", "--replay-slots", "--replay-slots"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:2", "--take-ships", "5",
         "--take-ships-position", "5"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--take-ships-position", "x"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:2", "--take-ships-score", "100"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:2", "--take-ships", "5",
         "--take-ships-score", "12A"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:2", "--take-ships", "5",
         "--take-ships-score", "123456789"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--game", "0:2", "--take-ships", "5",
         "--take-ships-score", "0"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--clear-stage-position", "-1"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--clear-stage-position", "5", "--clear-stage-position",
         "6"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--clock", "60:00"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--clock", "10:60"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--clock", "1007"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--clock", "10:07", "--clock", "10:08"},
        {"--edition", "play", "--disc", disc, "--frames", "10", "--ships", "--ships"},
    };
    for (const auto& arguments : cases) {
        std::string joined;
        for (const auto& a : arguments) joined += a + " ";
        SCOPED_TRACE(joined);
        const RunResult r = run(arguments);
        EXPECT_FALSE(r.process.timed_out);
        EXPECT_EQ(r.process.exit_code, 1);
        EXPECT_FALSE(r.process.err.empty());
        EXPECT_TRUE(r.digest.empty());
    }
}

// The stage-4 boss enters about 630 frames into its boss start: by frame
// 800 its entrance is over and its first attack mode runs, the same way on every run.
TEST_F(HeadlessRunner, TheStageFourBossStartRepeatsItsDigest) {
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        const auto boss = [&] {
            return run({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "800", "--boss-start", "4"});
        };
        const RunResult first = boss();
        const RunResult again = boss();
        for (const RunResult* r : {&first, &again}) expect_success(*r);
        EXPECT_FALSE(first.digest.empty());
        EXPECT_EQ(first.digest, again.digest);
    }
}

}  // namespace
