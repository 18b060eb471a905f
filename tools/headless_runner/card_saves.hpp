#pragma once
// Card saves requested by the headless runner while the game runs: each is the game's own save of
// its game file (the game's card save operation, started as the autosave starts it, through the
// game's card tasks, in the game's format: the save block built from the live settings and
// rankings, its checksum, and the carried bytes), asked for through the runner module's seam
// (runner_card_save_start and its neighbours in runner_entry.hpp). Saves fall due every N frames
// counted from the first frame after the boot (N, 2N, ...). A due save starts as soon as the
// game lets it: not before the boot's card check and load are over (a save before them would
// replace the player's file with the boot defaults), not while a card operation of the game's
// own runs or the game holds the card, and not before the save before it has ended and the
// game's own card callers, which wait while it runs, have had a frame to take the card; until
// then it is owed. The operation runs one frame with each step, so the frames go on while the
// card works; after the last frame the steps go on until every owed save has been made, so their
// number follows the frame count alone.
//
// Where it may run: the game's own saves start from the front end (the menu's card page, the
// autosave, the replay slot screens), but nothing in the operation needs the front end: it reads
// only the settings and rankings into the save block, and while it runs it empties the text
// queues and shows its message frame each frame, as any card operation does. So it runs at any
// frame after the boot's card load, in the front end as in a game (the soak's random pads keep
// the game mostly in the front end), and the game's own card callers wait until it has ended,
// as for a slow card.
//
// At the end the game file is read back through the module's card calls and checked with the
// game's own check (size and checksum) and against the bytes the game held when it wrote its
// last save.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/card/memory_card.hpp"
#include "tools/headless_runner/runner_entry.hpp"

// The game file's path on the card, in the Ivory Crown edition (mode 4) and in the others.
inline constexpr char card_save_path[] = "/BIQTRX-41806/BIQTRX-41806";
inline constexpr char card_save_path_ivory[] = "/BIQTRX-41806QZ/BIQTRX-41806";
inline constexpr std::size_t card_save_size = 2472;

// The runner module's seam to the game's save (runner_entry.hpp), and a step to go on with.
struct CardSaveCalls {
    RunnerCardSaveStartFunction start;
    RunnerCardSaveStateFunction state;
    RunnerCardFileFunction file;
    RunnerCardFileCheckFunction check;
    // One more runner step after the last frame; 0 to go on, anything else ends the run.
    int (*step)(void* user);
    void* user;
};

class CardSaves {
public:
    // every: frames from one save to the next, counted from the first frame after the boot.
    // path: where the game keeps its game file (card_save_path or card_save_path_ivory).
    CardSaves(const RunnerCardCalls& calls, const CardSaveCalls& game, std::uint32_t every, const char* path)
        : calls_(calls), game_(game), every_(every), path_(path) {}

    // Once per frame, after the frame's step: collects a save that has ended, counts a save
    // that falls due, and starts an owed save when the game lets it. False when a save ended
    // without its file; the message is on standard error.
    bool frame(std::uint32_t frame, bool booted);
    // After the last frame: steps on until every owed save has been made. Without may_step (the
    // run ended on a mode request) owed saves are dropped and one under way is left unfinished.
    bool finish(bool may_step = true);
    // Reads the game file back through the card calls and checks it; nothing is read after a
    // save was left unfinished, whose requests may still be the game's.
    bool verify();

    std::uint32_t completed() const { return completed_; }

private:
    bool collect();
    bool start_owed();
    bool fail(const char* what, int code) const;
    // Queues with call_result and waits for the request; false unless both went well.
    bool wait_for(int call_result, int& result) const;

    const RunnerCardCalls& calls_;
    CardSaveCalls game_;
    std::uint32_t every_;
    const char* path_;
    bool boot_seen_ = false;
    std::uint32_t first_frame_ = 0;  // the first frame after the boot
    bool running_ = false;
    bool ended_now_ = false;  // a save ended in this frame
    bool abandoned_ = false;  // the run ended during a save
    std::uint32_t owed_ = 0;  // due saves not started yet
    std::uint32_t completed_ = 0;
    // The game file as the game held it when its last save had written it; empty before.
    std::vector<std::uint8_t> last_written_;
};
