// headless-runner --edition play|ember [--mode N] --disc IMAGE --frames N
//                 [--script FILE | --random-pads SEED] [--card-save-every FRAMES] [--verify-cards]
//                 [--quick-state FILE] [--state-digests] [--until-boot] [--png FILE]
//                 [--png-at FRAME:FILE ...]
//                 [--game P1SHIP:STYLE[,P2SHIP:STYLE] [--stage N | --second-loop] [--take-ships FRAME]
//                  [--save-replay FILE] | --boss-start N | --play-replay FILE | --simulation-task MASK]
//                 [--invincible] [--until-stage-clear] [--replay-digests] [--replay-save] [--replay-slots]
//                 [--take-ships-position P] [--take-ships-score BCD] [--clear-stage-position P]
//                 [--attract-steps] [--task-types] [--ships] [--clock MM:SS]
//
// Runs a game module's code for N frames on a disc image without a visible window, without sound
// and without waiting for fields, with pad input from a script, then prints a digest of the
// module's globals as the last line of standard output, "digest %016llx". The game's own output
// comes before it, line by line as the game writes it. Exit status 0 on success, 1 with a message
// on standard error on any failure. Two runs of the same binary with the same arguments and
// script print the same digest: the base of end-to-end tests and benchmarks. The console clock
// reads a fixed moment (2002-04-05 12:34:56), so dates the game stamps repeat too.
//
// The game code comes from a runner module (game-runner-play / game-runner-ember), built from the
// same objects as the game module, beside this program.
//
// Script: one line per change of a pad, "FRAME PORT BUTTONS": the frame from which the buttons
// are held (0 is the first frame), port 0 or 1, and the pad button word in hexadecimal (active
// high, at most four digits, "0x" optional). Frames never decrease from line to line. '#' starts
// a comment; blank lines are allowed. A line "FRAME key F1" or "FRAME key F2" presses that quick
// savestate key before the step of FRAME (F1 saves, F2 loads), served as the module entry serves
// it: after the boot, while the memory card is idle, the state file given by --quick-state (none
// without it). Each key served prints "quick-state FRAME F1|F2 ok" or "... failed: REASON".
//
// --state-digests     after each frame from the end of the boot on, prints "state-digest FRAME
//                     %016llx", a hash of a gameplay snapshot of the game: runs whose game states
//                     are equal print equal values, whatever happened outside the game state. Each
//                     digest takes a snapshot, which first waits for a disc read in flight, as
//                     an F1 does: compare runs that both print digests.
// --until-boot        ends the run with the frame in which the boot ends (at most --frames), after
//                     printing "booted FRAME": tests find where the boot ends without paying
//                     for the frames after it.
// --png FILE          after the last frame, writes the presented picture, read back from the
//                     renderer (the window's 768 x 576), to FILE as an RGBA PNG. Without it the
//                     frames are drawn up to SDL but not rasterised: no picture is read, and the
//                     pixels are most of a run's time.
// --png-at FRAME:FILE a test seam, given once per picture: after the step of FRAME writes the frame
//                     it presented to FILE as --png does. Only that frame is rasterised (the
//                     screen modes draw each frame whole), so one run takes pictures of several
//                     screens at the cost of one frame each. FRAMEs are increasing.
// --game P1SHIP:STYLE[,P2SHIP:STYLE]
//                     a test seam until the front end starts games: at the end of the first frame
//                     after the boot, whatever runs is ended and a game starts at stage --stage
//                     (0 to 4, default 0); once its game task waits for the ships they are
//                     handed over as the ship select does, ship type and power style of player 1
//                     and of player 2 (no second pair: player 2 does not play; ship type 255:
//                     that side does not play, and joins later), printing "game started FRAME".
// --second-loop       a test seam, with --game at stage 0: once a side is in play, the first loop
//                     ends as the ending ends it and the second-loop select starts at stage 0 of
//                     the second loop, launching the sides again ("game started FRAME" then);
//                     with --save-replay the select keeps the run start state and the part
//                     begins at the players' first frame, as in a game.
// --take-ships FRAME  a test seam, with --game: at the end of FRAME every side in play loses all
//                     its ships at once (the test stages have no enemies to take them), printing
//                     "ships taken FRAME"; from then on each change of the attract task's step
//                     prints "attract step STEP FRAME" (the after-game step is 18).
// --take-ships-score BCD  a test seam, with --take-ships or --take-ships-position: as the ships
//                     are taken, each side in play has the score BCD, in packed decimal digits as
//                     written (1 to 8 digits, "15000000" is fifteen million points), so that a
//                     score that places leads from GAME OVER to the name entry.
// --take-ships-position P  the same test seam for a recorded game (--save-replay) or a playback
//                     (--play-replay, or one that the menus start): the sides lose their ships
//                     at the end of the frame that used the running part's input byte at
//                     position P, so that a recording and its playback lose them at the same
//                     point of the game; a replay played again in the same run (chosen once
//                     more on the REPLAY page) loses them at the same position again. With
//                     --clear-stage-position the position counts in the part that begins after
//                     that stage clear.
// --clear-stage-position P  a test seam for a recorded game or a playback, as --take-ships-position:
//                     at the end of the frame that used the running part's input byte at position
//                     P the stage ends as a beaten boss ends it and the stage clear towards the
//                     next stage runs (the test stages have no bosses), printing "stage cleared
//                     FRAME".
// --attract-steps     once the boot has finished, each change of the attract task's step prints
//                     "attract step STEP FRAME" (the demo is step 5, the ranking after it 2).
// --task-types        once the boot has finished, each change of the set of running task types
//                     prints "tasks T T ... FRAME", the types in increasing order (7 the ending, 12
//                     the name entry, 14 GAME OVER, 15 the staff roll, 21 the simulation task).
// --boss-start N      in place of --game: player 1 alone (ship type 0, power style 2) starts at
//                     the boss of stage N (1 to 5), as the simulation game (game mode 2) does: the
//                     stage loads and the ground runs on to the boss line with nothing drawn.
// --simulation-task MASK
//                     a test seam, in place of --game: at the end of the first frame after the
//                     boot the simulation task (task 21) starts the simulation game as play-mode's
//                     attract mode-2 step would (ember-mode: its first round, as that edition's
//                     ship select hands it over with ship type 0 and doll value 2), with MASK
//                     (1 to 3) as the sides that started (bit 0: player 1, else player 2 plays);
//                     in the frame in which the task has stopped prints "simulation ended FRAME
//                     p1 A p2 B rank R boss S loop L": each side in play (0/1), the rank start
//                     rule, the boss-start rule and the loop the game runs with.
// --invincible        from the game's start on (--game, --boss-start), or without either from the
//                     end of the boot on, in every game that the menus start: the ships in play
//                     keep the held invincibility of a boss's defeat, so that a ship that never
//                     moves outlasts a boss's fire.
// --until-stage-clear ends the run with the frame in which a stage clear begins (at most
//                     --frames), after printing "stage clear FRAME".
// --save-replay FILE  with --game: the game is recorded, its part beginning when the stage has
//                     loaded (as every part after a stage clear begins); after the last frame the
//                     part recorded last is written to FILE as a replay file image (131,816
//                     bytes, the form of a card's and the disc's replays).
// --play-replay FILE  in place of --game: at the end of the first frame after the boot the replay
//                     file is checked and played as the menus would start it; a file the game
//                     refuses ends the run with exit status 1.
// --replay-digests    after each frame in which a replay part's input ran (recording or
//                     playback), prints "replay-position P INPUT %016llx FRAME": the position P of
//                     the input byte used last, that byte (the recorded side's decoded input, two
//                     hex digits), a hash of the gameplay state alone (the player and combat
//                     blocks of the gameplay snapshot, without what a stage-0 part's playback
//                     start leaves different outside play and without the ids of the tasks that
//                     the player slots name, only whether they name one) and the frame, so a
//                     recording and its playback compare position by position.
// --replay-save      a test seam, with --game: the game starts with the arcade page's REPLAY SAVE
//                     setting on (the boot's defaults have it off), so that a recorded game
//                     (--save-replay) that ends past its first stage offers the save prompt; the
//                     game is dated from the console clock as the menu's game start dates it.
// --ships             once the boot has finished, each change of a side's ship prints "ship SIDE
//                     ALONG ACROSS FRAME" while it is in play (side 1 or 2, the record's two
//                     position words) or "ship SIDE - FRAME" when it is not.
// --clock MM:SS       a test seam: the console clock reads 12:MM:SS of its fixed day instead of
//                     12:34:56 (minute and second 0 to 59), so that a game dated by it
//                     (--replay-save) gets another date and its recording another key.
// --replay-slots      after each frame from the end of the boot on, each change of the replay slot
//                     list's state (0 closed, 3 ready, 4 selecting, 5 saving, 6 loading, 7 closing)
//                     prints "replay-slots STATE FRAME"; on a change to 4 ten lines follow,
//                     "replay-slot TEXTS", the texts each row shows ("NO.01 STG 1-1 NORMAL ATYPE
//                     SHOT  4/5 12:34", "NO.02 NO DATA").
//
// Soak runs, which keep the process running long on a steady load:
// --random-pads SEED  in place of a script: both ports hold random button words (L3 and R3 never,
//                     as from a real pad), each word for 1 to 8 frames, drawn from SEED (a
//                     decimal number), so the same seed gives the same input and digest.
// --card-save-every FRAMES  once the boot has finished, every FRAMES frames (from 1 up) the game
//                     saves its game file on the card of port 0 with its own card save operation
//                     (as its autosave starts it), the runner answering its questions as a player
//                     (see card_saves.hpp); the frames go on while the card works. A save that
//                     falls due while the game uses the card, or while the save before still
//                     runs, is made once the card is free; after the last frame the steps go on
//                     until every due save has been made (not after the game asked for a mode:
//                     a save under way is then left unfinished, uncounted and unchecked). A save
//                     that ends without writing its file ends the run with exit status 1.
// --restart-on-mode-request  a mode request of the game (another edition, the gallery) does
//                     not end the run: the runner module is unloaded, loaded afresh and booted
//                     again, as the launcher would load the edition's module once more, and the
//                     frames go on in the game module. The card saves of the ended module run
//                     stop there as at a run's end on a mode request; the card keeps its files.
//                     Each restart prints "module-restart FRAME MODE"; a soak line
//                     "module-restarts %u" comes before "card-saves".
// --verify-cards      at the end, the game file is read back through the card calls and checked
//                     with the game's own check (size and checksum) and against what the game
//                     held when it wrote its last save; a bad one ends the run with exit status 1.
// With any of these, two lines come before the digest: "card-saves %u", the saves completed, and
// "peak-rss-kib %ld", the process's peak resident memory.
//
// Test seam: ILKROVAN_RUNNER_MODULE_GAP_MIB=N in the environment (1 to 65536) keeps N MiB of
// address space unused before the runner module is loaded, so that the module and what is
// mapped after it lie elsewhere than without it, in the same place on every run.

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/pad/pad.hpp"
#include "tools/headless_runner/card_saves.hpp"
#include "tools/headless_runner/module_digest.hpp"
#include "tools/headless_runner/png_writer.hpp"
#include "tools/headless_runner/runner_entry.hpp"

#ifndef ILKROVAN_MODULE_SUFFIX
#error "ILKROVAN_MODULE_SUFFIX must name the platform's shared-library suffix"
#endif

namespace {

constexpr char program_name[] = "headless-runner";
// Set in the environment of the re-executed runner, so that it does not re-execute again.
constexpr char no_randomisation_marker[] = "ILKROVAN_RUNNER_NO_ASLR";

void print_usage() {
    std::fprintf(stderr,
                 "Usage: %s --edition play|ember [--mode N] --disc IMAGE --frames N\n"
                 "       [--script FILE | --random-pads SEED] [--card-save-every FRAMES] [--verify-cards]\n"
                 "       [--quick-state FILE] [--state-digests] [--until-boot] [--png FILE]\n"
                 "       [--png-at FRAME:FILE ...]\n"
                 "       [--game P1SHIP:STYLE[,P2SHIP:STYLE] [--stage N | --second-loop] [--take-ships FRAME]\n"
                 "        [--save-replay FILE] | --boss-start N | --play-replay FILE | --simulation-task MASK]\n"
                 "       [--invincible] [--until-stage-clear]\n"
                 "       [--replay-digests] [--replay-save] [--replay-slots] [--take-ships-position P]\n"
                 "       [--take-ships-score BCD] [--clear-stage-position P] [--attract-steps] [--task-types]\n"
                 "       [--ships] [--clock MM:SS]\n",
                 program_name);
}

// The digest hashes native pointers in the module's globals by what they point at (see
// module_digest), so it does not follow the address-space layout. Address randomisation is still
// turned off, for what that cannot see: a pointer kept unaligned or folded into another value, a
// word of game data whose value happens to lie inside the module.
// The runner runs itself once more with randomisation off; the marker in the environment stops a
// second round. Where the system refuses (some container sandboxes do), the run goes on with a
// warning.
void run_without_address_randomisation(char** argv) {
    const int persona = personality(0xffffffff);
    if (persona == -1) {
        std::fprintf(stderr, "%s: could not read the process personality (%s); digests may vary\n",
                     program_name, std::strerror(errno));
        return;
    }
    if ((persona & ADDR_NO_RANDOMIZE) != 0 || std::getenv(no_randomisation_marker) != nullptr) return;
    if (personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) == -1) {
        std::fprintf(stderr, "%s: could not turn address-space randomisation off (%s); digests may vary\n",
                     program_name, std::strerror(errno));
        return;
    }
    if (setenv(no_randomisation_marker, "1", 1) == 0) execv("/proc/self/exe", argv);
    std::fprintf(stderr, "%s: could not restart without address-space randomisation (%s); digests may vary\n",
                 program_name, std::strerror(errno));
}

struct Options {
    std::string edition;  // "play" or "ember"
    int mode_index = 0;   // 0 until given: the edition's own mode
    std::string disc;
    std::uint32_t frames = 0;
    std::string script;  // empty: no script, both pads stay up
    bool frames_given = false;
    bool random_pads = false;
    std::uint64_t random_seed = 0;
    std::uint32_t card_save_every = 0;  // 0: no card saves
    bool verify_cards = false;
    std::string quick_state;  // empty: no quick savestate file
    bool state_digests = false;
    bool until_boot = false;
    bool restart_on_mode_request = false;
    std::string png;  // empty: no picture written
    struct PngAt {
        std::uint32_t frame;
        std::string path;
    };
    std::vector<PngAt> png_at;  // increasing frames
    bool game = false;  // --game given
    int game_ships[4] = {255, 0, 255, 0};
    int stage = 0;
    bool stage_given = false;
    bool second_loop = false;
    bool boss_start = false;  // --boss-start given: the stage is its value
    bool take_ships = false;  // --take-ships given
    std::uint32_t take_ships_frame = 0;
    std::uint32_t take_ships_score = 0;  // --take-ships-score, packed decimal
    bool take_ships_at_position = false;  // --take-ships-position given
    std::uint32_t take_ships_position = 0;
    bool clear_stage_at_position = false;  // --clear-stage-position given
    std::uint32_t clear_stage_position = 0;
    bool invincible = false;
    bool until_stage_clear = false;
    std::string save_replay;  // empty: no replay file written
    std::string play_replay;  // empty: no replay played
    bool replay_digests = false;
    bool attract_steps = false;
    bool ships = false;
    bool task_types = false;
    bool replay_save = false;
    bool replay_slots = false;
    int clock[2] = {-1, -1};  // --clock minute and second; -1: the fixed 34:56
    int simulation_mask = 0;  // 0: no simulation task started

    bool soak() const { return random_pads || card_save_every != 0 || verify_cards || restart_on_mode_request; }
};

template <class T>
bool parse_decimal(std::string_view text, T& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    return error == std::errc{} && end == text.data() + text.size();
}

// "SHIP:STYLE" or "SHIP:STYLE,SHIP:STYLE", decimal numbers 0 to 255.
bool parse_game(std::string_view text, int (&ships)[4]) {
    for (int side = 0; side < 2 && !text.empty(); ++side) {
        const std::size_t comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        const std::size_t colon = pair.find(':');
        if (colon == std::string_view::npos || !parse_decimal(pair.substr(0, colon), ships[2 * side]) ||
            !parse_decimal(pair.substr(colon + 1), ships[2 * side + 1]) || ships[2 * side] > 255 ||
            ships[2 * side + 1] > 255 || ships[2 * side] < 0 || ships[2 * side + 1] < 0) {
            return false;
        }
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (comma != std::string_view::npos && text.empty()) return false;
    }
    return text.empty();
}

std::optional<Options> parse_arguments(int argc, char** argv) {
    Options options;
    bool seen_mode = false, seen_script = false, seen_card_saves = false, seen_quick_state = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--restart-on-mode-request") {
            if (options.restart_on_mode_request) {
                std::fprintf(stderr, "%s: %s given twice\n", program_name, argv[i]);
                return std::nullopt;
            }
            options.restart_on_mode_request = true;
            continue;
        }
        if (name == "--verify-cards") {
            if (options.verify_cards) {
                std::fprintf(stderr, "%s: %s given twice\n", program_name, argv[i]);
                return std::nullopt;
            }
            options.verify_cards = true;
            continue;
        }
        if (name == "--state-digests" || name == "--until-boot" || name == "--invincible" ||
            name == "--until-stage-clear" || name == "--replay-digests" || name == "--attract-steps" ||
            name == "--second-loop" || name == "--replay-save" || name == "--replay-slots" ||
            name == "--task-types" || name == "--ships") {
            bool& flag = name == "--until-boot"          ? options.until_boot
                         : name == "--invincible"        ? options.invincible
                         : name == "--until-stage-clear" ? options.until_stage_clear
                         : name == "--replay-digests"    ? options.replay_digests
                         : name == "--attract-steps"     ? options.attract_steps
                         : name == "--second-loop"       ? options.second_loop
                         : name == "--replay-save"       ? options.replay_save
                         : name == "--replay-slots"      ? options.replay_slots
                         : name == "--task-types"        ? options.task_types
                         : name == "--ships"             ? options.ships
                                                         : options.state_digests;
            if (flag) {
                std::fprintf(stderr, "%s: %s given twice\n", program_name, argv[i]);
                return std::nullopt;
            }
            flag = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s needs a value\n", program_name, argv[i]);
            return std::nullopt;
        }
        const char* value = argv[++i];
        bool repeated = false, bad = false;
        if (name == "--edition") {
            repeated = !options.edition.empty();
            options.edition = value;
            bad = options.edition != "play" && options.edition != "ember";
        } else if (name == "--mode") {
            repeated = seen_mode;
            seen_mode = true;
            bad = !parse_decimal(value, options.mode_index);
        } else if (name == "--disc") {
            repeated = !options.disc.empty();
            options.disc = value;
            bad = options.disc.empty();
        } else if (name == "--frames") {
            repeated = options.frames_given;
            options.frames_given = true;
            bad = !parse_decimal(value, options.frames);
        } else if (name == "--script") {
            repeated = seen_script;
            seen_script = true;
            options.script = value;
            bad = options.script.empty();
        } else if (name == "--random-pads") {
            repeated = options.random_pads;
            options.random_pads = true;
            bad = !parse_decimal(value, options.random_seed);
        } else if (name == "--png") {
            repeated = !options.png.empty();
            options.png = value;
            bad = options.png.empty();
        } else if (name == "--png-at") {
            const std::string_view text = value;
            const std::size_t colon = text.find(':');
            Options::PngAt at{0, colon == std::string_view::npos ? std::string{} : std::string(text.substr(colon + 1))};
            bad = colon == std::string_view::npos || !parse_decimal(text.substr(0, colon), at.frame) ||
                  at.path.empty() || (!options.png_at.empty() && options.png_at.back().frame >= at.frame);
            options.png_at.push_back(std::move(at));
        } else if (name == "--quick-state") {
            repeated = seen_quick_state;
            seen_quick_state = true;
            options.quick_state = value;
            bad = options.quick_state.empty();
        } else if (name == "--game") {
            repeated = options.game;
            options.game = true;
            bad = !parse_game(value, options.game_ships);
        } else if (name == "--stage") {
            repeated = options.stage_given;
            options.stage_given = true;
            bad = !parse_decimal(value, options.stage) || options.stage > 4;
        } else if (name == "--boss-start") {
            repeated = options.boss_start;
            options.boss_start = true;
            // Counted as players count stages, from 1; the stage index is one less.
            bad = !parse_decimal(value, options.stage) || options.stage < 1 || options.stage > 5;
            if (!bad) --options.stage;
        } else if (name == "--take-ships") {
            repeated = options.take_ships;
            options.take_ships = true;
            bad = !parse_decimal(value, options.take_ships_frame);
        } else if (name == "--take-ships-score") {
            // Packed decimal: the digits as written ("15000000" is fifteen million points).
            const std::string_view digits = value;
            repeated = options.take_ships_score != 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), options.take_ships_score, 16);
            bad = digits.empty() || digits.size() > 8 || error != std::errc{} || end != digits.data() + digits.size() ||
                  digits.find_first_not_of("0123456789") != std::string_view::npos || options.take_ships_score == 0;
        } else if (name == "--take-ships-position") {
            repeated = options.take_ships_at_position;
            options.take_ships_at_position = true;
            bad = !parse_decimal(value, options.take_ships_position);
        } else if (name == "--clear-stage-position") {
            repeated = options.clear_stage_at_position;
            options.clear_stage_at_position = true;
            bad = !parse_decimal(value, options.clear_stage_position);
        } else if (name == "--clock") {
            repeated = options.clock[0] >= 0;
            const std::string_view text(value);
            const std::size_t colon = text.find(':');
            bad = colon == std::string_view::npos || !parse_decimal(text.substr(0, colon), options.clock[0]) ||
                  !parse_decimal(text.substr(colon + 1), options.clock[1]) || options.clock[0] < 0 ||
                  options.clock[0] > 59 || options.clock[1] < 0 || options.clock[1] > 59;
        } else if (name == "--save-replay") {
            repeated = !options.save_replay.empty();
            options.save_replay = value;
            bad = options.save_replay.empty();
        } else if (name == "--play-replay") {
            repeated = !options.play_replay.empty();
            options.play_replay = value;
            bad = options.play_replay.empty();
        } else if (name == "--simulation-task") {
            repeated = options.simulation_mask != 0;
            bad = !parse_decimal(value, options.simulation_mask) || options.simulation_mask < 1 ||
                  options.simulation_mask > 3;
        } else if (name == "--card-save-every") {
            repeated = seen_card_saves;
            seen_card_saves = true;
            bad = !parse_decimal(value, options.card_save_every) || options.card_save_every == 0;
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", program_name, argv[i - 1]);
            return std::nullopt;
        }
        if (repeated) {
            std::fprintf(stderr, "%s: %s given twice\n", program_name, argv[i - 1]);
            return std::nullopt;
        }
        if (bad) {
            std::fprintf(stderr, "%s: bad value for %s: %s\n", program_name, argv[i - 1], value);
            return std::nullopt;
        }
    }
    if (options.edition.empty() || options.disc.empty() || !options.frames_given) {
        std::fprintf(stderr, "%s: --edition, --disc and --frames are required\n", program_name);
        return std::nullopt;
    }
    if (options.boss_start && (options.game || options.stage_given)) {
        std::fprintf(stderr, "%s: --boss-start excludes --game and --stage\n", program_name);
        return std::nullopt;
    }
    if (options.second_loop && (!options.game || options.stage_given)) {
        std::fprintf(stderr, "%s: --second-loop needs --game and excludes --stage\n", program_name);
        return std::nullopt;
    }
    if (options.take_ships_at_position && options.take_ships) {
        std::fprintf(stderr, "%s: --take-ships-position excludes --take-ships\n", program_name);
        return std::nullopt;
    }
    if (options.take_ships_score != 0 && !options.take_ships && !options.take_ships_at_position) {
        std::fprintf(stderr, "%s: --take-ships-score needs --take-ships or --take-ships-position\n", program_name);
        return std::nullopt;
    }
    if (options.replay_save && !options.game) {
        std::fprintf(stderr, "%s: --replay-save needs --game\n", program_name);
        return std::nullopt;
    }
    if (options.take_ships && !options.game) {
        std::fprintf(stderr, "%s: --take-ships needs --game\n", program_name);
        return std::nullopt;
    }
    if (!options.save_replay.empty() && !options.game) {
        std::fprintf(stderr, "%s: --save-replay needs --game\n", program_name);
        return std::nullopt;
    }
    if (!options.play_replay.empty() && (options.game || options.boss_start)) {
        std::fprintf(stderr, "%s: --play-replay excludes --game and --boss-start\n", program_name);
        return std::nullopt;
    }
    if (options.simulation_mask != 0 && (options.game || options.boss_start || !options.play_replay.empty())) {
        std::fprintf(stderr, "%s: --simulation-task excludes --game, --boss-start and --play-replay\n", program_name);
        return std::nullopt;
    }
    if (options.stage_given && !options.game) {
        std::fprintf(stderr, "%s: --stage needs --game\n", program_name);
        return std::nullopt;
    }
    if (seen_script && options.random_pads) {
        std::fprintf(stderr, "%s: --script and --random-pads exclude each other\n", program_name);
        return std::nullopt;
    }
    // play-mode runs modes 1 and 4 (the Ivory Crown edition), ember-mode mode 2.
    const bool play = options.edition == "play";
    if (options.mode_index == 0) options.mode_index = play ? 1 : 2;
    if (play ? options.mode_index != 1 && options.mode_index != 4 : options.mode_index != 2) {
        std::fprintf(stderr, "%s: the %s edition does not run mode %d\n", program_name, options.edition.c_str(),
                     options.mode_index);
        return std::nullopt;
    }
    return options;
}

struct PadChange {
    std::uint32_t frame;
    int port;
    std::uint16_t buttons;
    int key;  // SDL scancode of a quick savestate key pressed at frame; 0 for a pad change
};

constexpr int key_f1 = 58, key_f2 = 59;  // SDL_SCANCODE_F1, SDL_SCANCODE_F2

// The script is outside input: every field is checked, and the first bad line stops the run.
bool parse_script(const std::string& path, std::vector<PadChange>& changes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: could not read the script %s\n", program_name, path.c_str());
        return false;
    }
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto fail = [&](const char* what) {
            std::fprintf(stderr, "%s: %s line %zu: %s\n", program_name, path.c_str(), number, what);
            return false;
        };
        std::string_view text = line;
        text = text.substr(0, text.find('#'));
        std::vector<std::string_view> fields;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t start = text.find_first_not_of(" \t\r", at);
            if (start == std::string_view::npos) break;
            const std::size_t end = std::min(text.find_first_of(" \t\r", start), text.size());
            fields.push_back(text.substr(start, end - start));
            at = end;
        }
        if (fields.empty()) continue;
        if (fields.size() != 3) return fail("expected FRAME PORT BUTTONS");

        PadChange change{};
        if (!parse_decimal(fields[0], change.frame)) return fail("FRAME must be a decimal frame number");
        if (!changes.empty() && change.frame < changes.back().frame) {
            return fail("its frame comes before the frame of an earlier line");
        }
        if (fields[1] == "key") {
            if (fields[2] != "F1" && fields[2] != "F2") return fail("the key must be F1 or F2");
            change.key = fields[2] == "F1" ? key_f1 : key_f2;
            changes.push_back(change);
            continue;
        }
        if (fields[1] != "0" && fields[1] != "1") return fail("PORT must be 0 or 1");
        change.port = fields[1][0] - '0';
        std::string_view digits = fields[2];
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), change.buttons, 16);
        if (digits.empty() || digits.size() > 4 || error != std::errc{} || end != digits.data() + digits.size()) {
            return fail("BUTTONS must be a hexadecimal word of at most four digits");
        }
        changes.push_back(change);
    }
    if (in.bad()) {
        std::fprintf(stderr, "%s: could not read the script %s\n", program_name, path.c_str());
        return false;
    }
    return true;
}

struct Runner {
    void* handle = nullptr;
    RunnerStartFunction start = nullptr;
    RunnerSetPadFunction set_pad = nullptr;
    RunnerStepFunction step = nullptr;
    RunnerStopFunction stop = nullptr;
    RunnerBootedFunction booted = nullptr;
    RunnerCardCallsFunction card_calls = nullptr;
    RunnerSetQuickStateFunction set_quick_state = nullptr;
    RunnerPressKeyFunction press_key = nullptr;
    RunnerKeyResultFunction key_result = nullptr;
    RunnerStateDigestFunction state_digest = nullptr;
    RunnerStartGameFunction start_game = nullptr;
    RunnerStartSecondLoopFunction start_second_loop = nullptr;
    RunnerStartBossFunction start_boss = nullptr;
    RunnerGameStartedFunction game_started = nullptr;
    RunnerTakeShipsFunction take_ships = nullptr;
    RunnerClearStageFunction clear_stage = nullptr;
    RunnerAttractStepFunction attract_step = nullptr;
    RunnerShipFunction ship = nullptr;
    RunnerTaskTypesFunction task_types = nullptr;
    RunnerSetInvincibleFunction set_invincible = nullptr;
    RunnerStageClearFunction stage_clear = nullptr;
    RunnerRecordReplayFunction record_replay = nullptr;
    RunnerReplayFileFunction replay_file = nullptr;
    RunnerPlayReplayFunction play_replay = nullptr;
    RunnerReplayPositionFunction replay_position = nullptr;
    RunnerSetReplaySaveFunction set_replay_save = nullptr;
    RunnerSetClockFunction set_clock = nullptr;
    RunnerReplaySlotsStateFunction replay_slots_state = nullptr;
    RunnerReplaySlotRowFunction replay_slot_row = nullptr;
    RunnerStartSimulationFunction start_simulation = nullptr;
    RunnerSimulationEndedFunction simulation_ended = nullptr;
    RunnerCardSaveStartFunction card_save_start = nullptr;
    RunnerCardSaveStateFunction card_save_state = nullptr;
    RunnerCardFileFunction card_file = nullptr;
    RunnerCardFileCheckFunction card_file_check = nullptr;
    std::string path;  // the runner module's file
};

// Random pad input: a fixed generator (splitmix64), so a seed gives the same words on every
// machine and build.
class RandomPads {
public:
    explicit RandomPads(std::uint64_t seed) : state_(seed) {}

    // Before each step: a port whose word has been held long enough gets a new one.
    void frame(const Runner& runner) {
        for (int port = 0; port < 2; ++port) {
            if (held_[port] == 0) {
                const std::uint64_t draw = next();
                const auto buttons = static_cast<std::uint16_t>(draw & ~std::uint64_t{pad_button_l3 | pad_button_r3});
                held_[port] = 1 + static_cast<std::uint32_t>((draw >> 32) % max_hold_frames);
                runner.set_pad(port, buttons);
            }
            --held_[port];
        }
    }

private:
    static constexpr std::uint32_t max_hold_frames = 8;

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
    std::uint32_t held_[2] = {0, 0};
};

// The test seam ILKROVAN_RUNNER_MODULE_GAP_MIB: address space reserved once, before the first
// module load, never touched, and kept for the process's life. False with a message when the value is not a number of MiB in range or
// the space cannot be had.
bool reserve_module_gap() {
    const char* text = std::getenv("ILKROVAN_RUNNER_MODULE_GAP_MIB");
    if (!text) return true;
    unsigned mib = 0;
    if (!parse_decimal(std::string_view(text), mib) || mib == 0 || mib > 65536) {
        std::fprintf(stderr, "%s: ILKROVAN_RUNNER_MODULE_GAP_MIB must be a number of MiB from 1 to 65536\n",
                     program_name);
        return false;
    }
    const std::size_t bytes = std::size_t{mib} << 20;
    if (mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) == MAP_FAILED) {
        std::fprintf(stderr, "%s: could not reserve %u MiB of address space: %s\n", program_name, mib,
                     std::strerror(errno));
        return false;
    }
    return true;
}

bool load_runner(const std::string& edition, Runner& runner) {
    const char* base = SDL_GetBasePath();
    if (!base) {
        std::fprintf(stderr, "%s: could not find the program's folder: %s\n", program_name, SDL_GetError());
        return false;
    }
    const std::string path = std::string(base) + "game-runner-" + edition + ILKROVAN_MODULE_SUFFIX;
    runner.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!runner.handle) {
        std::fprintf(stderr, "%s: could not load %s: %s\n", program_name, path.c_str(), dlerror());
        return false;
    }
    runner.start = reinterpret_cast<RunnerStartFunction>(dlsym(runner.handle, "runner_start"));
    runner.set_pad = reinterpret_cast<RunnerSetPadFunction>(dlsym(runner.handle, "runner_set_pad"));
    runner.step = reinterpret_cast<RunnerStepFunction>(dlsym(runner.handle, "runner_step"));
    runner.stop = reinterpret_cast<RunnerStopFunction>(dlsym(runner.handle, "runner_stop"));
    runner.booted = reinterpret_cast<RunnerBootedFunction>(dlsym(runner.handle, "runner_booted"));
    runner.card_calls = reinterpret_cast<RunnerCardCallsFunction>(dlsym(runner.handle, "runner_card_calls"));
    runner.set_quick_state =
        reinterpret_cast<RunnerSetQuickStateFunction>(dlsym(runner.handle, "runner_set_quick_state"));
    runner.press_key = reinterpret_cast<RunnerPressKeyFunction>(dlsym(runner.handle, "runner_press_key"));
    runner.key_result = reinterpret_cast<RunnerKeyResultFunction>(dlsym(runner.handle, "runner_key_result"));
    runner.state_digest = reinterpret_cast<RunnerStateDigestFunction>(dlsym(runner.handle, "runner_state_digest"));
    runner.start_game = reinterpret_cast<RunnerStartGameFunction>(dlsym(runner.handle, "runner_start_game"));
    runner.start_second_loop =
        reinterpret_cast<RunnerStartSecondLoopFunction>(dlsym(runner.handle, "runner_start_second_loop"));
    runner.start_boss = reinterpret_cast<RunnerStartBossFunction>(dlsym(runner.handle, "runner_start_boss"));
    runner.game_started = reinterpret_cast<RunnerGameStartedFunction>(dlsym(runner.handle, "runner_game_started"));
    runner.take_ships = reinterpret_cast<RunnerTakeShipsFunction>(dlsym(runner.handle, "runner_take_ships"));
    runner.clear_stage = reinterpret_cast<RunnerClearStageFunction>(dlsym(runner.handle, "runner_clear_stage"));
    runner.attract_step = reinterpret_cast<RunnerAttractStepFunction>(dlsym(runner.handle, "runner_attract_step"));
    runner.ship = reinterpret_cast<RunnerShipFunction>(dlsym(runner.handle, "runner_ship"));
    runner.task_types = reinterpret_cast<RunnerTaskTypesFunction>(dlsym(runner.handle, "runner_task_types"));
    runner.set_invincible = reinterpret_cast<RunnerSetInvincibleFunction>(dlsym(runner.handle, "runner_set_invincible"));
    runner.stage_clear = reinterpret_cast<RunnerStageClearFunction>(dlsym(runner.handle, "runner_stage_clear"));
    runner.record_replay = reinterpret_cast<RunnerRecordReplayFunction>(dlsym(runner.handle, "runner_record_replay"));
    runner.replay_file = reinterpret_cast<RunnerReplayFileFunction>(dlsym(runner.handle, "runner_replay_file"));
    runner.play_replay = reinterpret_cast<RunnerPlayReplayFunction>(dlsym(runner.handle, "runner_play_replay"));
    runner.replay_position =
        reinterpret_cast<RunnerReplayPositionFunction>(dlsym(runner.handle, "runner_replay_position"));
    runner.start_simulation =
        reinterpret_cast<RunnerStartSimulationFunction>(dlsym(runner.handle, "runner_start_simulation"));
    runner.simulation_ended =
        reinterpret_cast<RunnerSimulationEndedFunction>(dlsym(runner.handle, "runner_simulation_ended"));
    runner.set_replay_save = reinterpret_cast<RunnerSetReplaySaveFunction>(dlsym(runner.handle, "runner_set_replay_save"));
    runner.set_clock = reinterpret_cast<RunnerSetClockFunction>(dlsym(runner.handle, "runner_set_clock"));
    runner.replay_slots_state =
        reinterpret_cast<RunnerReplaySlotsStateFunction>(dlsym(runner.handle, "runner_replay_slots_state"));
    runner.replay_slot_row = reinterpret_cast<RunnerReplaySlotRowFunction>(dlsym(runner.handle, "runner_replay_slot_row"));
    runner.card_save_start =
        reinterpret_cast<RunnerCardSaveStartFunction>(dlsym(runner.handle, "runner_card_save_start"));
    runner.card_save_state =
        reinterpret_cast<RunnerCardSaveStateFunction>(dlsym(runner.handle, "runner_card_save_state"));
    runner.card_file = reinterpret_cast<RunnerCardFileFunction>(dlsym(runner.handle, "runner_card_file"));
    runner.card_file_check =
        reinterpret_cast<RunnerCardFileCheckFunction>(dlsym(runner.handle, "runner_card_file_check"));
    runner.path = path;
    if (!runner.set_replay_save || !runner.set_clock || !runner.replay_slots_state || !runner.replay_slot_row ||
        !runner.card_save_start || !runner.card_save_state || !runner.card_file || !runner.card_file_check ||
        !runner.start_simulation || !runner.simulation_ended ||
        !runner.take_ships || !runner.clear_stage || !runner.attract_step || !runner.ship || !runner.task_types || !runner.start_game || !runner.start_boss || !runner.game_started ||
        !runner.start_second_loop || !runner.set_invincible || !runner.stage_clear || !runner.record_replay || !runner.replay_file ||
        !runner.play_replay || !runner.replay_position || !runner.start || !runner.set_pad || !runner.step ||
        !runner.stop || !runner.booted || !runner.card_calls ||
        !runner.set_quick_state || !runner.press_key || !runner.key_result || !runner.state_digest) {
        std::fprintf(stderr, "%s: %s lacks the runner's entry points\n", program_name, path.c_str());
        return false;
    }
    return true;
}

// A run that writes no picture leaves SDL's rasterising out: the game, the drawing layer and
// the digest run as before, at a fraction of the time.
bool leave_out_pixels(const Runner& runner, bool leave_out) {
    const auto set = reinterpret_cast<RunnerLeaveOutPixelsFunction>(dlsym(runner.handle, "runner_leave_out_pixels"));
    if (!set) {
        std::fprintf(stderr, "%s: %s lacks the runner's entry points\n", program_name, runner.path.c_str());
        return false;
    }
    set(leave_out);
    return true;
}

// Writes the last presented frame, read back from the renderer, as a PNG file. The software
// renderer draws into the window's surface, which keeps the picture after the presentation.
bool write_frame_png(SDL_Renderer* renderer, const std::string& path) {
    SDL_Surface* read = SDL_RenderReadPixels(renderer, nullptr);
    SDL_Surface* rgba = read ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_ABGR8888) : nullptr;
    bool ok = rgba != nullptr;
    if (ok) {
        // Rows without their padding.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * 4 * static_cast<std::size_t>(rgba->h));
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        ok = png_write(path, pixels.data(), rgba->w, rgba->h);
    }
    if (!ok) std::fprintf(stderr, "%s: could not write %s: %s\n", program_name, path.c_str(), SDL_GetError());
    SDL_DestroySurface(rgba);
    SDL_DestroySurface(read);
    return ok;
}

// The replay file to play, read whole and handed to the runner module, which checks it.
bool load_replay(const std::string& path, const Runner& runner) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        std::fprintf(stderr, "%s: could not read the replay file %s\n", program_name, path.c_str());
        return false;
    }
    if (!runner.play_replay(bytes.data(), bytes.size())) {
        std::fprintf(stderr, "%s: out of memory for the replay file %s\n", program_name, path.c_str());
        return false;
    }
    return true;
}

// The file image of the part recorded last, written to path.
bool save_replay(const std::string& path, const Runner& runner) {
    std::size_t size = 0;
    const std::uint8_t* image = runner.replay_file(&size);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: could not write the replay file %s\n", program_name, path.c_str());
        return false;
    }
    return true;
}

// Steps the started runner for the requested frames, applying the script or the random pads and
// making the card saves, and prints the digest.
// Ends the module run and starts the edition's module afresh on the same renderer, as the
// launcher loads a module again; false when it cannot (the message is on standard error).
bool restart_runner(const Options& options, Runner& runner, SDL_Renderer* renderer) {
    runner.stop();
    dlclose(runner.handle);
    runner = Runner{};
    if (!load_runner(options.edition, runner) || !leave_out_pixels(runner, options.png.empty())) return false;
    runner.set_quick_state(runner.path.c_str(), options.quick_state.empty() ? nullptr : options.quick_state.c_str());
    if (options.clock[0] >= 0) runner.set_clock(options.clock[0], options.clock[1]);
    if (!runner.start(renderer, options.disc.c_str(), options.mode_index)) {
        std::fprintf(stderr, "%s: could not start the run again: %s\n", program_name, SDL_GetError());
        return false;
    }
    return true;
}

bool run_frames(const Options& options, const std::vector<PadChange>& script, Runner& runner,
                SDL_Renderer* renderer) {
    std::size_t next_change = 0;
    std::size_t next_png = 0;  // the next --png-at picture
    RandomPads random_pads(options.random_seed);
    // The saves are the game's own; the check reads through the module's calls, the storage that
    // the game itself uses. After the last frame the steps that an owed save still needs go on
    // with the pads as they are.
    const CardSaveCalls game_saves{runner.card_save_start, runner.card_save_state, runner.card_file,
                                   runner.card_file_check,
                                   [](void* user) {
                                       const int result = static_cast<const Runner*>(user)->step();
                                       if (result < 0) {
                                           std::fprintf(stderr, "%s: a step for a card save failed: %s\n",
                                                        program_name, SDL_GetError());
                                       }
                                       return result;
                                   },
                                   const_cast<Runner*>(&runner)};
    std::optional<CardSaves> card_saves_run;
    const auto card_saves_start = [&]() {
        CardSaveCalls calls = game_saves;
        calls.start = runner.card_save_start;
        calls.state = runner.card_save_state;
        calls.file = runner.card_file;
        calls.check = runner.card_file_check;
        card_saves_run.emplace(*runner.card_calls(), calls, options.card_save_every,
                               options.mode_index == 4 ? card_save_path_ivory : card_save_path);
    };
    card_saves_start();
    std::uint32_t saves_before = 0;  // completed in module runs that a restart ended
    std::uint32_t restarts = 0;
    if (options.game) {
        runner.start_game(options.stage, options.game_ships[0], options.game_ships[1], options.game_ships[2],
                          options.game_ships[3]);
        if (options.second_loop) runner.start_second_loop();
    }
    if (options.boss_start) runner.start_boss(options.stage);
    if (options.simulation_mask != 0) runner.start_simulation(options.simulation_mask);
    if (options.invincible) runner.set_invincible(true);
    if (options.replay_save) runner.set_replay_save();
    if (!options.save_replay.empty()) runner.record_replay();
    if (!options.play_replay.empty() && !load_replay(options.play_replay, runner)) return false;
    bool game_started = false;
    bool simulation_ended = false;
    int attract_step = -1;
    std::array<int, 3> ship_seen[2] = {{-1, 0, 0}, {-1, 0, 0}};  // in play, coordinates
    std::uint32_t task_types = 0;
    int slots_state = 0;
    bool ships_taken = false;
    bool stage_cleared = false;
    bool part_after_clear = false;  // a part began after the seam's stage clear
    std::uint32_t used_before = 0;  // replay input bytes used up to the last frame
    std::uint32_t last_replay_used = 0;
    bool mode_asked = false;
    for (std::uint32_t frame = 0; frame < options.frames; ++frame) {
        for (; next_change < script.size() && script[next_change].frame == frame; ++next_change) {
            if (script[next_change].key != 0) {
                runner.press_key(script[next_change].key);
            } else {
                runner.set_pad(script[next_change].port, script[next_change].buttons);
            }
        }
        if (options.random_pads) random_pads.frame(runner);
        if (options.take_ships && frame == options.take_ships_frame) runner.take_ships(options.take_ships_score);
        // The take is served at the end of the next step: asked for when that step's input byte
        // will be the one at the position.
        const bool take_now = options.take_ships_at_position && !ships_taken &&
                              (!options.clear_stage_at_position || part_after_clear) &&
                              used_before == options.take_ships_position;
        if (take_now) runner.take_ships(options.take_ships_score);
        const bool clear_now = options.clear_stage_at_position && !stage_cleared &&
                               used_before == options.clear_stage_position;
        if (clear_now) runner.clear_stage();
        const bool png_now = next_png < options.png_at.size() && options.png_at[next_png].frame == frame;
        if (png_now && options.png.empty() && !leave_out_pixels(runner, false)) return false;
        const int result = runner.step();
        if (result < 0) {
            std::fprintf(stderr, "%s: frame %u failed: %s\n", program_name, frame, SDL_GetError());
            return false;
        }
        if (png_now && result == 0) {
            if (!write_frame_png(renderer, options.png_at[next_png].path)) return false;
            ++next_png;
            if (options.png.empty() && !leave_out_pixels(runner, true)) return false;
        }
        if (result > 0 && options.restart_on_mode_request) {
            std::printf("module-restart %u %d\n", frame, result);
            if (options.card_save_every != 0 && !card_saves_run->finish(false)) return false;
            saves_before += card_saves_run->completed();
            card_saves_run.reset();
            if (!restart_runner(options, runner, renderer)) return false;
            ++restarts;
            card_saves_start();
            continue;
        }
        if (result > 0) {
            // The module run would end here and the launcher load the requested mode.
            std::fprintf(stderr, "%s: the game asked for mode %d at frame %u; the run ends there\n", program_name,
                         result, frame);
            mode_asked = true;
            break;
        }
        if ((options.game || options.boss_start) && !game_started && runner.game_started()) {
            game_started = true;
            std::printf("game started %u\n", frame);
        }
        int simulation[RUNNER_SIMULATION_VALUES] = {};
        if (options.simulation_mask != 0 && !simulation_ended && runner.simulation_ended(simulation)) {
            simulation_ended = true;
            std::printf("simulation ended %u p1 %d p2 %d rank %d boss %d loop %d\n", frame, simulation[0],
                        simulation[1], simulation[2], simulation[3], simulation[4]);
        }
        if (options.take_ships && frame == options.take_ships_frame) std::printf("ships taken %u\n", frame);
        if (take_now) {
            ships_taken = true;
            std::printf("ships taken %u\n", frame);
        }
        if (clear_now) {
            stage_cleared = true;
            std::printf("stage cleared %u\n", frame);
        }
        if (options.take_ships_at_position || options.clear_stage_at_position) {
            std::uint32_t used = 0;
            std::uint8_t input = 0;
            std::uint64_t gameplay = 0;
            if (runner.replay_position(&used, &input, &gameplay)) {
                // Positions start again with each part. Without the stage clear, a part that
                // starts again after the take is a replay played once more: it has its take too.
                if (stage_cleared && used < used_before) part_after_clear = true;
                if (!options.clear_stage_at_position && ships_taken && used < used_before) ships_taken = false;
                used_before = used;
            }
        }
        if ((options.take_ships && frame >= options.take_ships_frame) || ships_taken ||
            (options.attract_steps && runner.booted())) {
            const int step = runner.attract_step();
            if (step != attract_step) {
                attract_step = step;
                std::printf("attract step %d %u\n", step, frame);
            }
        }
        if (options.ships && runner.booted()) {
            for (int side = 0; side < 2; ++side) {
                int along = 0, across = 0;
                const bool in_play = runner.ship(side, &along, &across);
                const std::array<int, 3> now{in_play ? 1 : 0, along, across};
                if (now == ship_seen[side]) continue;
                ship_seen[side] = now;
                if (in_play) {
                    std::printf("ship %d %d %d %u\n", side + 1, along, across, frame);
                } else {
                    std::printf("ship %d - %u\n", side + 1, frame);
                }
            }
        }
        if (options.task_types && runner.booted()) {
            const std::uint32_t types = runner.task_types();
            if (types != task_types) {
                task_types = types;
                std::string line = "tasks";
                for (int type = 0; type < 32; ++type) {
                    if ((types >> type & 1u) != 0) line += " " + std::to_string(type);
                }
                std::printf("%s %u\n", line.c_str(), frame);
            }
        }
        const int key = runner.key_result();
        if (key >= 0) {
            // The key served is the last one pressed up to this frame.
            int pressed = 0;
            for (std::size_t i = 0; i < next_change; ++i) {
                if (script[i].key != 0) pressed = script[i].key;
            }
            const char* name = pressed == key_f1 ? "F1" : "F2";
            if (key == 1) {
                std::printf("quick-state %u %s ok\n", frame, name);
            } else {
                std::printf("quick-state %u %s failed: %s\n", frame, name, SDL_GetError());
            }
        }
        if (options.state_digests && runner.booted()) {
            std::uint64_t state = 0;
            if (!runner.state_digest(&state)) {
                std::fprintf(stderr, "%s: frame %u: could not capture the game state: %s\n", program_name, frame,
                             SDL_GetError());
                return false;
            }
            std::printf("state-digest %u %016llx\n", frame, static_cast<unsigned long long>(state));
        }
        if (options.replay_digests) {
            std::uint32_t used = 0;
            std::uint8_t input = 0;
            std::uint64_t gameplay = 0;
            // A paused part uses no input: its next position is printed once, after the pause.
            if (runner.replay_position(&used, &input, &gameplay)) {
                if (used != last_replay_used) {
                    std::printf("replay-position %u %02x %016llx %u\n", used - 1, input,
                                static_cast<unsigned long long>(gameplay), frame);
                }
                last_replay_used = used;
            }
        }
        if (options.replay_slots && runner.booted()) {
            const int state = runner.replay_slots_state();
            if (state != slots_state) {
                slots_state = state;
                std::printf("replay-slots %d %u\n", state, frame);
                for (int row = 0; state == 4 && row < 10; ++row) {
                    char texts[128];
                    runner.replay_slot_row(row, texts, sizeof texts);
                    std::printf("replay-slot %s\n", texts);
                }
            }
        }
        if (options.card_save_every != 0 && !card_saves_run->frame(frame, runner.booted())) return false;
        if (options.until_boot && runner.booted()) {
            std::printf("booted %u\n", frame);
            break;
        }
        if (options.until_stage_clear && runner.stage_clear()) {
            std::printf("stage clear %u\n", frame);
            break;
        }
    }
    if (next_png < options.png_at.size()) {
        std::fprintf(stderr, "%s: the run ended before frame %u of --png-at\n", program_name,
                     options.png_at[next_png].frame);
        return false;
    }
    if (!options.save_replay.empty() && !save_replay(options.save_replay, runner)) return false;
    CardSaves& card_saves = *card_saves_run;
    if (!card_saves.finish(!mode_asked)) return false;
    if (options.verify_cards && !card_saves.verify()) return false;
    if (options.soak()) {
        rusage usage{};
        if (getrusage(RUSAGE_SELF, &usage) != 0) {
            std::fprintf(stderr, "%s: could not read the peak memory (%s)\n", program_name, std::strerror(errno));
            return false;
        }
        if (options.restart_on_mode_request) std::printf("module-restarts %u\n", restarts);
        std::printf("card-saves %u\n", saves_before + card_saves.completed());
        std::printf("peak-rss-kib %ld\n", usage.ru_maxrss);
    }
    std::uint64_t digest = 0;
    if (!module_digest(runner.handle, digest)) {
        std::fprintf(stderr, "%s: could not find the runner module's writable segments\n", program_name);
        return false;
    }
    std::printf("digest %016llx\n", static_cast<unsigned long long>(digest));
    return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    run_without_address_randomisation(argv);
    // The game's lines reach standard output as they are written, even into a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::optional<Options> options = parse_arguments(argc, argv);
    if (!options) {
        print_usage();
        return 1;
    }
    std::vector<PadChange> script;
    if (!options->script.empty() && !parse_script(options->script, script)) return 1;

    // Nothing reaches a screen or a sound device, and the gamepad subsystem stays down so that a
    // pad plugged into the machine cannot reach a scripted run.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO)) {
        std::fprintf(stderr, "%s: could not start SDL: %s\n", program_name, SDL_GetError());
        return 1;
    }
    bool ok = false;
    Runner runner;
    SDL_Window* window = SDL_CreateWindow(program_name, 768, 576, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "%s: could not create the hidden window and renderer: %s\n", program_name, SDL_GetError());
    } else if (reserve_module_gap() && load_runner(options->edition, runner) &&
               leave_out_pixels(runner, options->png.empty())) {
        runner.set_quick_state(runner.path.c_str(), options->quick_state.empty() ? nullptr : options->quick_state.c_str());
        if (options->clock[0] >= 0) runner.set_clock(options->clock[0], options->clock[1]);
        if (!runner.start(renderer, options->disc.c_str(), options->mode_index)) {
            std::fprintf(stderr, "%s: could not start the run: %s\n", program_name, SDL_GetError());
        } else {
            ok = run_frames(*options, script, runner, renderer);
            if (ok && !options->png.empty()) ok = write_frame_png(renderer, options->png);
            runner.stop();
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (runner.handle) dlclose(runner.handle);
    SDL_Quit();
    return ok ? 0 : 1;
}
