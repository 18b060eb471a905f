#pragma once
// Card saves made by the headless runner while the game runs, on the game's card worker: a save
// that falls due while the game uses the card (a request of its own, an open file, a card
// operation) waits until the game is done with it. The saves are made the way the game's card
// flow makes them: on port 0, the game-data folder made when it is missing, the game-data file opened for
// writing, written whole and closed, each request queued with a console card call and collected
// by one non-blocking sceMcSync poll per frame, so the frames go on while the card works. Saves
// fall due every N frames counted from the first frame after the boot (N, 2N, ...). At the
// end every file written is read back through the same calls and checked.
//
// The file is a game file in the game's own format, 2472 bytes: the save's frame number (u32,
// little-endian) and bytes drawn from it fill the 0x5A4 bytes of the save block, the game's
// checksum of those follows (each byte sign-extended to 32 bits, all exclusive-or'ed; u32,
// little-endian), and 1024 more drawn bytes are the carried bytes. The game's load accepts it
// and checks the block's fields as it checks any loaded block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/card/memory_card.hpp"
#include "tools/headless_runner/runner_entry.hpp"

inline constexpr char card_save_folder[] = "/BIQTRX-41806";
inline constexpr char card_save_path[] = "/BIQTRX-41806/BIQTRX-41806";
inline constexpr std::size_t card_save_size = 2472;
inline constexpr std::size_t card_save_checksum_offset = 0x5A4;

// The game file's checksum of size bytes.
std::uint32_t card_save_checksum(const std::uint8_t* bytes, std::size_t size);
// The content that a save made at frame holds.
std::array<std::uint8_t, card_save_size> card_save_content(std::uint32_t frame);
// True when content is a whole save whose checksum matches its first 0x5A4 bytes.
bool card_save_checksum_valid(const std::uint8_t* content, std::size_t size);

class CardSaves {
public:
    // every: frames from one save to the next, counted from the first frame after the boot.
    CardSaves(const RunnerCardCalls& calls, std::uint32_t every) : calls_(calls), every_(every) {}

    // Once per frame, after the frame's step: starts a save when one is due (waiting first for a
    // save still working), else polls the card once. False when a card call failed; the message is on standard error.
    bool frame(std::uint32_t frame, bool booted);
    // After the last frame: completes a save still in flight, now waiting for the card.
    bool finish();
    // Reads every file written back through the card calls and checks it against what was saved.
    bool verify();

    std::uint32_t completed() const { return completed_; }

private:
    enum class Step { idle, look_up_folder, make_folder, open, write, close };

    struct Written {
        std::string path;
        std::uint32_t frame;  // of the content the file must hold
    };

    bool start_save(std::uint32_t frame);
    bool game_busy() const;
    bool issue(Step step, int call_result);
    bool advance(int result);
    bool fail(const char* what, int code) const;
    // Queues with call_result and waits for the request; false unless both went well.
    bool wait_for(int call_result, int& result) const;

    const RunnerCardCalls& calls_;
    std::uint32_t every_;
    bool boot_seen_ = false;
    std::uint32_t first_frame_ = 0;  // the first frame after the boot
    bool initialised_ = false;
    bool folder_known_ = false;
    Step step_ = Step::idle;
    std::uint32_t saving_frame_ = 0;
    // A save that fell due while the game used the card, made once the card is the runner's.
    bool postponed_ = false;
    std::uint32_t postponed_frame_ = 0;
    int descriptor_ = 0;
    std::uint32_t completed_ = 0;
    std::vector<Written> written_;
    // The request's buffers belong to the card worker until its sync has collected it.
    std::array<std::uint8_t, card_save_size> content_{};
    std::array<McDirEntry, 1> listing_{};
};
