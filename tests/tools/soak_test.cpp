// The soak of the console input and output: the headless runner stepping five minutes of game
// time with random pads and a card save every three seconds stays within a fixed memory bound
// and leaves every card file readable. The saves are the game's own: the file holds the game's
// save block with its checksum and the carried bytes of the file the game loaded, a new process
// loads it at its boot, and its save of what it loaded is the same file. The runner's side of
// the saves is also checked on its own, in this process, against the real card storage with a
// stand-in for the game: that due saves wait for the game and are all made, and that the final
// check rejects a file that does not hold the game's last save.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/card/memory_card.hpp"
#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/headless_runner/card_saves.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace fs = std::filesystem;

#ifndef SOAK_PEAK_RSS_LIMIT_KIB
#error "SOAK_PEAK_RSS_LIMIT_KIB must give the soak's absolute memory bound"
#endif

namespace {

// A guard against a hung run, not a time limit: a five-minute run under the sanitizers on a busy
// two-core machine takes minutes.
constexpr int guard_seconds = 600;
// Twenty minutes, five minutes and one minute of fields at 60000/1001 Hz.
constexpr std::uint32_t twenty_minutes = 71928;
constexpr std::uint32_t five_minutes = 17982;
constexpr std::uint32_t one_minute = 3596;
constexpr std::uint32_t save_every = 180;
// The boot of the test disc ends well within the first save period; a longer boot costs a save.
constexpr std::uint32_t boot_frames_at_most = save_every;
// Fifteen more minutes may not grow the peak by more than this: a leak of a few bytes per frame
// or of a save's buffers per save would. (The first minutes fill the graphics caches as the pads
// reach new screens; the caches are bounded, and the absolute bound holds them.)
constexpr long growth_limit_kib = 8 * 1024;

// The game file's checksum, written out again here: each byte sign-extended, all exclusive-or'ed.
std::uint32_t game_checksum(const std::uint8_t* data, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum ^= static_cast<std::uint32_t>(static_cast<std::int8_t>(data[i]));
    return sum;
}

std::uint32_t u32le(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}

struct SoakResult {
    ProcessResult process;
    long saves = -1;         // "card-saves", -1 when absent
    long restarts = -1;      // "module-restarts", -1 when absent
    long peak_rss_kib = -1;  // "peak-rss-kib", -1 when absent
    std::string digest;      // the value of the last line "digest ...", empty when absent
};

long value_of(const std::string& out, const std::string& name) {
    const std::size_t at = out.find("\n" + name + " ");
    if (at == std::string::npos) return -1;
    return std::strtol(out.c_str() + at + name.size() + 2, nullptr, 10);
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        disc = temp.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    }

    // A run in a data folder of its own under the temporary folder.
    SoakResult run(const std::string& data_folder, const std::vector<std::string>& arguments) const {
        const fs::path home = temp.path() / data_folder;
        fs::create_directories(home);
        SoakResult result;
        result.process = run_headless_runner(arguments, home.string(), temp.path().string(), guard_seconds);
        const std::string out = "\n" + result.process.out;
        result.saves = value_of(out, "card-saves");
        result.restarts = value_of(out, "module-restarts");
        result.peak_rss_kib = value_of(out, "peak-rss-kib");
        result.digest = runner_digest(result.process.out);
        return result;
    }

    // A mode request (the menus lead to the other edition and the gallery) loads the edition's
    // module afresh: the soak stays in the game module.
    SoakResult soak(const char* edition, const std::string& data_folder, std::uint32_t frames,
                    const char* seed = "20240917") const {
        return run(data_folder, {"--edition", edition, "--disc", disc, "--frames", std::to_string(frames),
                                 "--random-pads", seed, "--card-save-every", std::to_string(save_every),
                                 "--verify-cards", "--restart-on-mode-request"});
    }

    // Each module run boots and then saves every save_every frames; a restart costs at most a
    // boot, the save period it cut short and a save it left under way (one save period more).
    static long saves_at_least(std::uint32_t frames, long restarts) {
        return (static_cast<long>(frames) - 1 - (restarts + 1) * static_cast<long>(boot_frames_at_most) -
                restarts * 2 * static_cast<long>(save_every)) /
               static_cast<long>(save_every);
    }

    fs::path card_folder(const std::string& data_folder) const {
        return temp.path() / data_folder / "IlkRoVan" / "IlkRoVan" / "cards" / "card1";
    }

    // The game-data folder holds the game's three files and no unfinished write; the game file,
    // checked here apart from the runner's own check, has its checksum, and its carried bytes
    // are zero, as the game's save leaves them when no file was loaded before.
    void expect_game_save_on_card(const std::string& data_folder) const {
        const fs::path folder = card_folder(data_folder) / "BIQTRX-41806";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"BIQTRX-41806", "icon.sys", "icon1.ico"}))
            << "no unfinished write may stay behind";
        const std::vector<std::uint8_t> bytes = read_file(folder / "BIQTRX-41806");
        ASSERT_EQ(bytes.size(), 2472u);
        EXPECT_EQ(u32le(bytes, 0x5A4), game_checksum(bytes.data(), 0x5A4));
        EXPECT_TRUE(std::all_of(bytes.begin() + 0x5A8, bytes.end(), [](std::uint8_t b) { return b == 0; }));
    }

    TempFolder temp;
    std::string disc;
};

TEST_F(Soak, FiveMinutesOfRandomPadsAndCardSavesStayWithinAFixedMemoryBound) {
    for (const char* edition : {"play", "ember"}) {
        SCOPED_TRACE(edition);
        const std::string short_home = std::string(edition) + "-1min", long_home = std::string(edition) + "-5min";
        const SoakResult short_run = soak(edition, short_home, one_minute);
        const SoakResult long_run = soak(edition, long_home, five_minutes);
        const SoakResult longer_run = soak(edition, std::string(edition) + "-20min", twenty_minutes);
        for (const SoakResult* r : {&short_run, &long_run, &longer_run}) {
            EXPECT_FALSE(r->process.timed_out);
            ASSERT_EQ(r->process.exit_code, 0) << r->process.err;
            EXPECT_EQ(r->digest.size(), 16u) << r->process.out;
            EXPECT_GT(r->peak_rss_kib, 0) << r->process.out;
            EXPECT_LE(r->peak_rss_kib, SOAK_PEAK_RSS_LIMIT_KIB);
        }
        // A save falls due every 180 frames after the boot, and every due save is completed.
        EXPECT_GE(short_run.restarts, 0) << short_run.process.out;
        EXPECT_GE(long_run.restarts, 0) << long_run.process.out;
        EXPECT_GE(short_run.saves, saves_at_least(one_minute, short_run.restarts));
        EXPECT_LE(short_run.saves, (one_minute - 1) / save_every);
        EXPECT_GE(long_run.saves, saves_at_least(five_minutes, long_run.restarts));
        EXPECT_LE(long_run.saves, (five_minutes - 1) / save_every);
        EXPECT_LE(longer_run.peak_rss_kib, long_run.peak_rss_kib + growth_limit_kib)
            << "one minute: " << short_run.peak_rss_kib << " KiB, five minutes: " << long_run.peak_rss_kib
            << " KiB, twenty minutes: " << longer_run.peak_rss_kib << " KiB";
        std::printf("[ SOAK ] %s: peak %ld KiB after one minute, %ld after five, %ld after twenty\n", edition,
                    short_run.peak_rss_kib, long_run.peak_rss_kib, longer_run.peak_rss_kib);
        expect_game_save_on_card(short_home);
        expect_game_save_on_card(long_home);
    }
}

// A seed whose pads reach the menu's choice of the other edition at frame 28516: the module is
// loaded afresh and booted again, the frames go on in the game module and the saves with it.
TEST_F(Soak, FiveMinutesPastAModeRequestGoOnInTheGameModule) {
    constexpr std::uint32_t frames = 28516 + five_minutes;
    const SoakResult r = soak("play", "restart", frames, "1");
    EXPECT_FALSE(r.process.timed_out);
    ASSERT_EQ(r.process.exit_code, 0) << r.process.err;
    EXPECT_NE(r.process.out.find("\nmodule-restart 28516 2\n"), std::string::npos) << r.process.out;
    EXPECT_EQ(r.process.err.find("asked for mode"), std::string::npos) << r.process.err;
    EXPECT_GE(r.restarts, 1);
    EXPECT_GE(r.saves, saves_at_least(frames, r.restarts));
    EXPECT_LE(r.saves, static_cast<long>((frames - 1) / save_every));
    EXPECT_EQ(r.digest.size(), 16u);
    expect_game_save_on_card("restart");
}

// The random input reaches the game and repeats for a seed.
TEST_F(Soak, RandomPadsRepeatForASeedAndReachTheGame) {
    const auto digest = [&](const std::string& home, std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"--edition", "play", "--disc", disc, "--frames", "600"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const SoakResult r = run(home, arguments);
        EXPECT_EQ(r.process.exit_code, 0) << r.process.err;
        return r.digest;
    };
    const std::string none = digest("a", {});
    const std::string seed1 = digest("b", {"--random-pads", "1"});
    const std::string seed1_again = digest("c", {"--random-pads", "1"});
    const std::string seed2 = digest("d", {"--random-pads", "2"});
    EXPECT_EQ(seed1, seed1_again);
    EXPECT_NE(seed1, none);
    EXPECT_NE(seed1, seed2);
}

// The saves are the game's own file: a game file put on the card is loaded at the boot, and the
// saves write the setting it brought and its carried bytes back with the game's checksum; twice
// the same digest. A new process loads what the first one saved, and its save of it is the same
// file again.
TEST_F(Soak, TheSavesAreTheGamesFileAndAReloadedOneSavesTheSame) {
    std::vector<std::uint8_t> put(2472, 0);
    put[0x261] = 3;  // the difficulty, 1 at boot
    for (std::size_t i = 0x5A8; i < put.size(); ++i) put[i] = static_cast<std::uint8_t>(0xA0 + i % 7);
    const std::uint32_t sum = game_checksum(put.data(), 0x5A4);
    std::memcpy(put.data() + 0x5A4, &sum, 4);
    const auto saves = [&](const std::string& home) {
        return run(home, {"--edition", "play", "--disc", disc, "--frames", "250", "--card-save-every", "100",
                          "--verify-cards"});
    };
    const auto game_file = [&](const std::string& home) {
        return read_file(card_folder(home) / "BIQTRX-41806" / "BIQTRX-41806");
    };
    for (const char* home : {"first", "again"}) {
        fs::create_directories(card_folder(home) / "BIQTRX-41806");
        write_file(card_folder(home) / "BIQTRX-41806" / "BIQTRX-41806", put.data(), put.size());
    }
    const SoakResult first = saves("first");
    const SoakResult again = saves("again");
    for (const SoakResult* r : {&first, &again}) {
        ASSERT_EQ(r->process.exit_code, 0) << r->process.err;
        EXPECT_EQ(r->saves, 2) << r->process.out;
        EXPECT_NE(r->process.out.find("kaku load ok[0]\n"), std::string::npos) << r->process.out;
        EXPECT_EQ(r->process.out.find("--chksum err--"), std::string::npos) << r->process.out;
    }
    EXPECT_EQ(first.digest, again.digest);
    const std::vector<std::uint8_t> saved = game_file("first");
    ASSERT_EQ(saved.size(), 2472u);
    EXPECT_EQ(saved, game_file("again"));
    EXPECT_EQ(u32le(saved, 0x5A4), game_checksum(saved.data(), 0x5A4));
    EXPECT_EQ(saved[0x261], 3) << "the loaded setting, saved from the game's settings";
    EXPECT_TRUE(std::equal(saved.begin() + 0x5A8, saved.end(), put.begin() + 0x5A8)) << "the carried bytes";
    EXPECT_NE(saved, put) << "the game's block, not the file put there";

    const SoakResult reboot = saves("first");
    ASSERT_EQ(reboot.process.exit_code, 0) << reboot.process.err;
    EXPECT_NE(reboot.process.out.find("kaku load ok[0]\n"), std::string::npos) << reboot.process.out;
    EXPECT_EQ(reboot.saves, 2);
    EXPECT_EQ(game_file("first"), saved);
}

TEST_F(Soak, ACardThatCannotBeWrittenEndsTheRunWithAMessage) {
    // An unformatted card refuses the folder listing.
    fs::create_directories(card_folder("unformatted").string() + ".unformatted");
    const SoakResult r = run("unformatted", {"--edition", "ember", "--disc", disc, "--frames", "600",
                                             "--card-save-every", "180"});
    EXPECT_EQ(r.process.exit_code, 1);
    EXPECT_NE(r.process.err.find("card save"), std::string::npos) << r.process.err;
    EXPECT_TRUE(r.digest.empty());
}

TEST_F(Soak, BadSoakOptionsAreRefused) {
    const std::string script = temp.file("script.txt");
    std::ofstream(script) << "0 0 0040\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--random-pads", "1", "--script", script},
        {"--random-pads", "-1"},
        {"--random-pads", "1", "--random-pads", "2"},
        {"--card-save-every", "0"},
        {"--card-save-every", "often"},
        {"--verify-cards", "--verify-cards"},
    };
    for (const auto& extra : cases) {
        std::string joined;
        for (const auto& a : extra) joined += a + " ";
        SCOPED_TRACE(joined);
        std::vector<std::string> arguments = {"--edition", "play", "--disc", disc, "--frames", "10"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const SoakResult r = run("bad", arguments);
        EXPECT_EQ(r.process.exit_code, 1);
        EXPECT_FALSE(r.process.err.empty());
        EXPECT_TRUE(r.digest.empty());
    }
}

// The runner's card saves on the real card storage, in this process, with a stand-in for the
// game's save: it takes `save_frames` steps, then writes its file (the number of the save in its
// first four bytes, the checksum after 0x5A4 bytes) through the card calls.
const RunnerCardCalls real_card_calls{sceMcSync, sceMcGetDir, sceMcOpen, sceMcClose, sceMcRead};

struct StandInGame {
    bool busy = false;          // the game holds the card: no save may start
    bool fail = false;          // the next save ends without its file
    int save_frames = 4;
    int running_for = -1;       // steps of the save under way, -1 none
    int state = -1;             // as runner_card_save_state
    std::uint32_t started = 0;  // saves started
    std::vector<std::uint32_t> start_steps;
    std::uint32_t steps = 0;
    std::array<std::uint8_t, card_save_size> file{};
    std::string path;           // the host file the saves write
};
StandInGame game;

std::array<std::uint8_t, card_save_size> stand_in_content(std::uint32_t number) {
    std::array<std::uint8_t, card_save_size> content{};
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<std::uint8_t>(number * 7 + i * 13);
    std::memcpy(content.data(), &number, 4);
    const std::uint32_t sum = game_checksum(content.data(), 0x5A4);
    std::memcpy(content.data() + 0x5A4, &sum, 4);
    return content;
}

bool stand_in_start() {
    if (game.busy || game.running_for >= 0) return false;
    game.running_for = 0;
    game.state = 0;
    game.start_steps.push_back(game.steps);
    ++game.started;
    return true;
}
int stand_in_state() { return game.state; }
const std::uint8_t* stand_in_file(std::size_t* size) {
    *size = game.file.size();
    return game.file.data();
}
bool stand_in_check(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t stored = 0;
    if (size == card_save_size) std::memcpy(&stored, bytes + 0x5A4, 4);
    return size == card_save_size && stored == game_checksum(bytes, 0x5A4);
}
// One game step: the save under way goes on, and ends after its frames.
int stand_in_step(void*) {
    ++game.steps;
    if (game.running_for < 0) return 0;
    if (++game.running_for < game.save_frames) return 0;
    game.running_for = -1;
    if (game.fail) {
        game.state = 2;
        return 0;
    }
    game.file = stand_in_content(game.started);
    write_file(game.path, game.file.data(), game.file.size());
    game.state = 1;
    return 0;
}
const CardSaveCalls stand_in_calls{stand_in_start, stand_in_state, stand_in_file, stand_in_check, stand_in_step,
                                   nullptr};

class CardSavesOnStorage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pc_mc_open_storage(temp.file("cards").c_str()));
        fs::create_directories(save_file().parent_path());
        game = StandInGame{};
        game.path = save_file().string();
    }
    void TearDown() override { pc_mc_close_storage(); }
    fs::path save_file() const { return temp.path() / "cards" / "card1" / "BIQTRX-41806" / "BIQTRX-41806"; }

    // Frames as the runner steps them: the game's step, then the saves' frame.
    void frames(CardSaves& saves, std::uint32_t from, std::uint32_t to, bool booted) {
        for (std::uint32_t frame = from; frame < to; ++frame) {
            stand_in_step(nullptr);
            ASSERT_TRUE(saves.frame(frame, booted));
        }
    }

    TempFolder temp;
};

TEST_F(CardSavesOnStorage, DueSavesWaitForTheGameAndAreAllMade) {
    CardSaves saves(real_card_calls, stand_in_calls, 10, card_save_path);
    frames(saves, 0, 3, false);
    frames(saves, 3, 14, true);  // the first save falls due at frame 13
    ASSERT_EQ(game.started, 1u);
    game.busy = true;  // the game takes the card: the saves due at 23 and 33 wait
    frames(saves, 14, 40, true);
    EXPECT_EQ(game.started, 1u);
    EXPECT_EQ(saves.completed(), 1u);
    game.busy = false;
    game.save_frames = 15;  // longer than a period: the next falls due while one runs
    frames(saves, 40, 61, true);  // due at 43 and 53 too
    // After the last frame the steps go on until every due save (13, 23, 33, 43, 53) is made.
    ASSERT_TRUE(saves.finish());
    EXPECT_EQ(saves.completed(), 5u);
    EXPECT_EQ(game.started, 5u);
    for (std::size_t i = 1; i < game.start_steps.size(); ++i) {
        EXPECT_GE(game.start_steps[i] - game.start_steps[i - 1], i < 2 ? 5u : 16u) << "one save at a time, and a frame for the game between";
    }
    EXPECT_TRUE(saves.verify());
}

TEST_F(CardSavesOnStorage, ASaveThatEndsWithoutItsFileEndsTheRun) {
    CardSaves saves(real_card_calls, stand_in_calls, 5, card_save_path);
    game.fail = true;
    frames(saves, 0, 6, true);
    ASSERT_EQ(game.started, 1u);
    bool failed = false;
    for (std::uint32_t frame = 6; frame < 20 && !failed; ++frame) {
        stand_in_step(nullptr);
        failed = !saves.frame(frame, true);
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(saves.completed(), 0u);
}

TEST_F(CardSavesOnStorage, TheFinalCheckRejectsAFileThatIsNotTheGamesLastSave) {
    CardSaves saves(real_card_calls, stand_in_calls, 5, card_save_path);
    frames(saves, 0, 61, true);
    ASSERT_TRUE(saves.finish());
    ASSERT_EQ(saves.completed(), 12u);  // frames 5, 10, ..., 60
    ASSERT_TRUE(saves.verify());
    const auto last = stand_in_content(12);

    std::vector<std::uint8_t> flipped(last.begin(), last.end());
    flipped[100] ^= 0x01;
    std::vector<std::uint8_t> carried_flipped(last.begin(), last.end());
    carried_flipped[card_save_size - 1] ^= 0x80;  // outside the checksum: only the comparison sees it
    std::vector<std::uint8_t> longer(last.begin(), last.end());
    longer.push_back(0);
    const auto older = stand_in_content(11);  // a whole, valid save, but not the last one
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a bit flipped", flipped},
        {"a carried bit flipped", carried_flipped},
        {"cut short", std::vector<std::uint8_t>(last.begin(), last.end() - 1)},
        {"one byte longer", longer},
        {"the save before", std::vector<std::uint8_t>(older.begin(), older.end())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(save_file(), c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(saves.verify());
        EXPECT_TRUE(pc_mc_idle()) << "the check leaves no file open";
    }
    fs::remove(save_file());
    EXPECT_FALSE(saves.verify());
    write_file(save_file(), last.data(), last.size());
    EXPECT_TRUE(saves.verify());
}

}  // namespace
