// What a player sees, end to end: the headless runner on the test disc reaches each screen of the
// game (through the front end with scripted pads, or through the runner's test seams), writes the
// presented frame as a PNG (--png-at, one picture per screen in one run) and the test probes its
// pixels: where a screen draws its text or sprites a small area holds visible (non-black) pixels,
// and where it draws nothing the area stays black. The places come from the positions the game
// draws at, mapped to the window as the boot's screen mode 3 shows the game picture (below).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/png_reader.hpp"
#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 180;

// An area of the 768 x 576 window, right and bottom edges excluded.
struct Area {
    int x0, y0, x1, y1;
};

// Screen mode 3 turns the game's 448 x 224 picture a quarter turn into the middle of the window:
// the long axis (0 at the bottom) runs up, the short axis across from x 160; a game pixel is two
// window pixels wide and 576 / 448 tall.
Area game_area(int long0, int long1, int short0, int short1) {
    return {160 + 2 * short0, (448 - long1) * 576 / 448, 160 + 2 * short1, (448 - long0) * 576 / 448};
}

// Text layer cells: `columns` from `column` along the short axis, `rows` from `row` downwards (the
// rows of the text layer count 8 pixels each up the long axis).
Area text_cells(int column, int row, int columns, int rows) {
    return game_area(8 * (row - rows + 1), 8 * (row + 1), 8 * column, 8 * (column + columns));
}

// A label of the menus' glyph queue (8 x 16 glyphs, the long axis centred on the position): its
// first `glyphs` characters at renderer position (x long, y short).
Area label(int x, int y, int glyphs) { return game_area(x - 6, x + 6, y, y + 8 * glyphs); }

// Sprites: the frame sprite list places a sprite's corner 16 pixels further along the short axis
// than the text layer's cells (its short-axis origin lies in the border).
Area sprite_area(int long0, int long1, int short0, int short1) {
    return game_area(long0, long1, short0 + 16, short1 + 16);
}

// The area without a margin of `pixels`: an empty area's probe keeps clear of the filtered edges
// of the cells around it.
Area inset(Area a, int pixels) { return {a.x0 + pixels, a.y0 + pixels, a.x1 - pixels, a.y1 - pixels}; }

struct Probe {
    const char* what;
    Area area;
    bool drawn;  // false: the area must stay black
};

struct Shot {
    const char* screen;
    std::uint32_t frame;
    std::vector<Probe> probes;
};

struct RunnerRun {
    const char* name;
    const char* edition;
    std::vector<std::string> arguments;  // besides edition, mode, disc, frames and pictures
    const char* script;                  // nullptr: no script
    std::uint32_t frames;
    std::vector<Shot> shots;
};

// A pixel a player sees: one channel at least this bright.
constexpr int visible_level = 48;

double visible_share(const Png& png, const Area& a) {
    int visible = 0, all = 0;
    for (int y = a.y0; y < a.y1; ++y) {
        for (int x = a.x0; x < a.x1; ++x) {
            const std::uint8_t* p = png.at(x, y);
            ++all;
            if (p[0] >= visible_level || p[1] >= visible_level || p[2] >= visible_level) ++visible;
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(visible) / all;
}

std::string describe(const Area& a) {
    std::ostringstream out;
    out << "window x " << a.x0 << ".." << a.x1 - 1 << ", y " << a.y0 << ".." << a.y1 - 1;
    return out.str();
}

// The front end as a player walks it, on pad 1: the boot's card check of an empty card ends in
// frame 383, the caution text runs from 430, the ranking from 730; START at 830 leaves for the
// title, START at 900 opens the menu's main page (its rows at rest from about 960), circle on
// ARCADE MODE at 980 and on GAME START at 1060 reach the ship select (from 1079), the shot buttons
// confirm the ship at 1100 and the doll at 1120, the launch ends some 407 frames later; the shot
// button held from 1540 fires, START at 1610 pauses.
constexpr const char* front_end_script =
    "830 0 0800\n832 0 0000\n"
    "900 0 0800\n902 0 0000\n"
    "980 0 0020\n982 0 0000\n"
    "1060 0 0020\n1062 0 0000\n"
    "1100 0 00E0\n1102 0 0000\n"
    "1120 0 00E0\n1122 0 0000\n"
    "1540 0 0020\n1600 0 0000\n"
    "1610 0 0800\n1612 0 0000\n";

std::vector<Shot> front_end_shots() {
    std::vector<Shot> shots;
    // Caution: fourteen wide lines (two cells high) from text row 46 down in steps of 3 rows.
    shots.push_back({"caution text",
                     499,
                     {{"first line, THIS GAME IS FOR USE IN", text_cells(2, 46, 23, 2), true},
                      {"twelfth line, LAW.", text_cells(2, 13, 4, 2), true},
                      {"version line", text_cells(4, 7, 20, 2), true},
                      {"below the version line", inset(game_area(0, 40, 0, 224), 2), false}}});
    // Title (the settings notice, timed after START): the rank line on text row 13, the extend
    // lines on rows 15 and 14, and a title sprite.
    shots.push_back({"title",
                     869,
                     {{"rank line, RANK: NORMAL", text_cells(8, 13, 12, 1), true},
                      {"extend lines", text_cells(6, 15, 14, 2), true},
                      {"title sprite 5465 at 0x4A00, 0x1C00", sprite_area(0x4A00 / 64, 0x4A00 / 64 + 16, 0x1C00 / 64, 0x1C00 / 64 + 16), true}}});
    // Menu main page: row labels at their rest positions (renderer x long, y short).
    shots.push_back({"menu main page",
                     978,
                     {{"row 1 label, ARCADE MODE", label(356, 8, 11), true},
                      {"row 2 label, SIMULATION MODE", label(332, 8, 15), true},
                      {"row 9 label, EXIT", label(164, 8, 4), true},
                      {"beside EXIT", inset(label(164, 64, 12), 2), false}}});
    // Ship select: its pieces over the middle of the picture.
    shots.push_back({"ship select", 1090, {{"the select's pieces", game_area(160, 288, 48, 176), true}}});
    // A game: the ship near its start, its shots ahead of it, the HUD's texts: the score row at
    // the top (a score of 0 shows only the continue digit) and the ship marks below the caption.
    shots.push_back({"game",
                     1580,
                     {{"the ship at its start place (0x1000, 0x0E00)", sprite_area(56, 72, 56, 72), true},
                      {"its shots ahead of it", sprite_area(110, 170, 60, 76), true},
                      {"HUD: player 1's continue digit (text row 54, column 9)", text_cells(9, 54, 1, 1), true},
                      {"HUD: player 1's score cells 1-7, blank at a score of 0", inset(text_cells(1, 54, 7, 1), 2), false},
                      {"HUD: player 1's first ship mark (row 47, column 2, 1 x 2 cells)", text_cells(2, 47, 1, 2), true}}});
    // Pause menu: the PAUSE title and the row labels over the dimmed game.
    shots.push_back({"pause menu",
                     1690,
                     {{"PAUSE", label(352, 92, 5), true},
                      {"MONITOR MODE", label(320, 12, 12), true},
                      {"QUIT (at row 6's place)", label(160, 12, 4), true}}});
    return shots;
}

// ember-mode's front end on pad 1: the card check, then stage 0 loaded behind the loading notice
// and the menu open from frame 431; START at 500 opens the main page, circle on GAME START at 580
// fades it out into the ship select (from 598), the shot buttons confirm the ship at 620 and the
// doll at 640, which starts the first round.
constexpr const char* ember_front_end_script =
    "500 0 0800\n502 0 0000\n"
    "580 0 0020\n582 0 0000\n"
    "620 0 00E0\n622 0 0000\n"
    "640 0 00E0\n642 0 0000\n";

std::vector<Shot> ember_front_end_shots() {
    std::vector<Shot> shots;
    shots.push_back({"menu main page",
                     578,
                     {{"row 1 label, GAME START", label(356, 8, 10), true},
                      {"row 2 label, RANKING", label(332, 8, 7), true},
                      {"row 5 label, EXIT", label(260, 8, 4), true},
                      {"beside EXIT", inset(label(260, 64, 12), 2), false},
                      {"no row 9", inset(label(164, 8, 4), 2), false}}});
    shots.push_back({"ship select", 610, {{"the select's pieces", game_area(160, 288, 48, 176), true}}});
    // The first round's stage after the doll choice (its white fade ends with the run's fade reset).
    shots.push_back({"first round",
                     680,
                     {{"the playfield's corners and middle", game_area(0, 448, 0, 224), true},
                      {"beside the playfield", inset(Area{0, 0, 160, 576}, 2), false}}});
    return shots;
}

std::vector<RunnerRun> runs() {
    std::vector<RunnerRun> all;
    for (const char* edition : {"play", "ember"}) {
        if (edition[0] == 'p') {
            all.push_back({"front end", edition, {}, front_end_script, 1700, front_end_shots()});
        } else {
            all.push_back({"front end", edition, {}, ember_front_end_script, 720, ember_front_end_shots()});
        }
        // The stage-1 boss, started at its boss line.
        all.push_back({"stage-1 boss",
                       edition,
                       {"--boss-start", "1", "--invincible"},
                       nullptr,
                       700,
                       {{"stage-1 boss", 690, {{"the boss's body", game_area(300, 400, 80, 144), true}}}}});
        // One player whose ships are taken at frame 60: the wide continue countdown (title block
        // 20 x 4 cells from row 35, column 4; digit block 4 x 8 cells from row 29, column 12),
        // then GAME OVER (its sprite's corner at 0x2A01, 0x1C00, 208 x 224 pixels, clipped at the
        // screen's edge) once the count has run out.
        all.push_back({"continue and game over",
                       edition,
                       {"--game", "0:2", "--take-ships", "60"},
                       nullptr,
                       780,
                       {{"continue countdown",
                         300,
                         {{"CONTINUE title block", text_cells(4, 35, 20, 4), true},
                          {"countdown digit block", text_cells(12, 29, 4, 8), true},
                          {"below the digit", inset(text_cells(4, 18, 20, 4), 2), false}}},
                        {"GAME OVER", 760, {{"GAME OVER sprite (corner 0x2A01, 0x1C00; 208 long)", sprite_area(220, 320, 120, 200), true}}}}});
        // The same with a score that places (fifteen million points): after GAME OVER the name
        // entry's board, its letters' row and the rest of the screen beside the board stay black.
        all.push_back({"name entry",
                       edition,
                       {"--game", "0:2", "--take-ships", "60", "--take-ships-score", "15000000"},
                       nullptr,
                       1010,
                       {{"name entry",
                         1000,
                         {{"the board's top bar", game_area(380, 410, 60, 180), true},
                          {"the letters' row", game_area(262, 272, 26, 90), true},
                          {"beside the board", game_area(60, 130, 2, 12), false}}}}});
        // A recorded game whose stage ends as a beaten boss ends it (frame 81): the stage tally is
        // up from frame 150 on (to some 380 in the first edition, 240 in the second).
        all.push_back({"stage tally",
                       edition,
                       {"--game", "0:2", "--save-replay", "replay.bin", "--clear-stage-position", "30"},
                       nullptr,
                       240,
                       {{"stage tally",
                         220,
                         {{"player 1's first animated piece (long axis 0x4F01)", game_area(0x4F01 / 64 + 2, 0x4F01 / 64 + 14, 150, 154), true},
                          {"player 1's second animated piece (long axis 0x4381)", game_area(0x4381 / 64 + 2, 0x4381 / 64 + 14, 150, 154), true}}}}});
    }
    // The last stage cleared: the ending offers the second loop (its message's first line of
    // glyphs at 0x5000, 0x0600, one glyph each 0x0400 along the short axis). The second edition's
    // ending is a speech scene that this program does not have.
    all.push_back({"ending",
                   "play",
                   {"--game", "0:2", "--stage", "4", "--save-replay", "replay.bin", "--clear-stage-position", "30"},
                   nullptr,
                   620,
                   {{"ending's first page",
                     610,
                     {{"first line's glyphs", game_area(0x5000 / 64 - 8, 0x5000 / 64 + 8, 24, 24 + 6 * 16), true}}}}});
    return all;
}

struct Result {
    ProcessResult process;
    std::vector<Png> pictures;
};

TEST(ScreensRunner, EachScreenDrawsWhereThePlayerLooks) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::vector<RunnerRun> all = runs();
    // ILKROVAN_SCREENS_DIR names a folder that keeps the pictures, to look at them.
    const char* keep = std::getenv("ILKROVAN_SCREENS_DIR");
    std::vector<std::future<Result>> futures;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const RunnerRun& run = all[i];
        const std::string home = temp.file("home-" + std::to_string(i));
        std::filesystem::create_directories(home);
        const std::string pictures = keep ? std::string(keep) + "/" + run.edition + "-" + std::to_string(i) : home;
        std::filesystem::create_directories(pictures);
        futures.push_back(std::async(std::launch::async, [&run, home, pictures, &disc] {
            std::vector<std::string> arguments = {"--edition", run.edition, "--mode", run.edition[0] == 'p' ? "1" : "2",
                                                  "--disc", disc, "--frames", std::to_string(run.frames)};
            arguments.insert(arguments.end(), run.arguments.begin(), run.arguments.end());
            if (run.script) {
                const std::string script = home + "/script.txt";
                std::ofstream(script, std::ios::binary) << run.script;
                arguments.insert(arguments.end(), {"--script", script});
            }
            for (std::size_t s = 0; s < run.shots.size(); ++s) {
                arguments.push_back("--png-at");
                arguments.push_back(std::to_string(run.shots[s].frame) + ":" + pictures + "/shot-" + std::to_string(s) + ".png");
            }
            Result result;
            result.process = run_headless_runner(arguments, home, home, guard_seconds);
            for (std::size_t s = 0; s < run.shots.size(); ++s) {
                const std::string bytes = read_file(pictures + "/shot-" + std::to_string(s) + ".png");
                result.pictures.push_back(
                    bytes.empty() ? Png{} : png_decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
            }
            return result;
        }));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const RunnerRun& run = all[i];
        const Result result = futures[i].get();
        SCOPED_TRACE(std::string(run.edition) + ": " + run.name);
        EXPECT_FALSE(result.process.timed_out);
        ASSERT_EQ(result.process.exit_code, 0) << result.process.err;
        for (std::size_t s = 0; s < run.shots.size(); ++s) {
            const Shot& shot = run.shots[s];
            const Png& png = result.pictures[s];
            ASSERT_EQ(png.rgba.size(), 768u * 576u * 4u) << shot.screen;
            for (const Probe& probe : shot.probes) {
                const double share = visible_share(png, probe.area);
                if (probe.drawn) {
                    EXPECT_GE(share, 0.1) << shot.screen << " (frame " << shot.frame << "): " << probe.what
                                          << " shows no visible pixels at " << describe(probe.area);
                } else {
                    EXPECT_LT(share, 0.02) << shot.screen << " (frame " << shot.frame << "): " << probe.what
                                           << " is not empty at " << describe(probe.area);
                }
            }
        }
    }
}

}  // namespace
