#include "tools/headless_runner/card_saves.hpp"

#include <cstdio>
#include <cstring>

namespace {

constexpr int card_port = 0;
constexpr int card_slot = 0;
constexpr int sync_wait = 0;  // sceMcSync mode: wait for the request

// The states of runner_card_save_state.
constexpr int save_running = 0, save_written = 1, save_failed = 2;

// A guard after the last frame: one save takes a few hundred frames at most.
constexpr std::uint32_t finish_frames_per_save = 2000;

}  // namespace

bool CardSaves::fail(const char* what, int code) const {
    std::fprintf(stderr, "headless-runner: card save: %s (%d)\n", what, code);
    return false;
}

bool CardSaves::collect() {
    if (!running_) return true;
    const int state = game_.state();
    if (state == save_running) return true;
    running_ = false;
    ended_now_ = true;
    if (state != save_written) return fail("the game's save did not write the game file", state);
    std::size_t size = 0;
    const std::uint8_t* file = game_.file(&size);
    last_written_.assign(file, file + size);
    ++completed_;
    return true;
}

bool CardSaves::start_owed() {
    // The frame in which a save ended belongs to the game's callers that waited for the card: an
    // owed save starts one frame later, after they have had their step.
    const bool gave_way = ended_now_;
    ended_now_ = false;
    if (owed_ == 0 || running_ || gave_way) return true;
    if (!game_.start()) return true;  // the game holds the card: the save waits
    running_ = true;
    --owed_;
    return true;
}

bool CardSaves::frame(std::uint32_t frame, bool booted) {
    if (!booted) return true;
    if (!boot_seen_) {
        boot_seen_ = true;
        first_frame_ = frame;
    }
    if (!collect()) return false;
    const std::uint32_t since_boot = frame - first_frame_;
    if (since_boot > 0 && since_boot % every_ == 0) ++owed_;
    return start_owed();
}

bool CardSaves::finish(bool may_step) {
    if (!may_step) {
        // The run ended as a module run ends (a mode asked for): no step may follow. Owed saves
        // are dropped; a save under way stays unfinished, and the card is not checked.
        owed_ = 0;
        if (running_) {
            running_ = false;
            abandoned_ = true;
            std::fprintf(stderr, "headless-runner: card save: the run ended during a save, which is not counted\n");
        }
        return true;
    }
    std::uint32_t guard = (owed_ + 1) * finish_frames_per_save;
    while (running_ || owed_ != 0) {
        if (guard-- == 0) return fail("the game's save did not end", static_cast<int>(owed_));
        const int result = game_.step(game_.user);
        if (result != 0) return fail("the run ended while a save was owed", result);
        if (!collect() || !start_owed()) return false;
    }
    return true;
}

bool CardSaves::wait_for(int call_result, int& result) const {
    if (call_result != 0) return false;
    int cmd = 0;
    return calls_.sceMcSync(sync_wait, &cmd, &result) == 1;
}

bool CardSaves::verify() {
    if (completed_ == 0 || abandoned_) return true;
    const auto bad = [&](const char* what, int code) {
        std::fprintf(stderr, "headless-runner: card check: %s: %s (%d)\n", path_, what, code);
        return false;
    };
    int result = 0;
    std::array<McDirEntry, 1> entry{};
    if (!wait_for(calls_.sceMcGetDir(card_port, card_slot, path_, 0, 1, entry.data()), result) ||
        result != 1) {
        return bad("not listed", result);
    }
    if (entry[0].attributes != mc_attr_file || entry[0].size != card_save_size) {
        return bad("listed with another kind or size", static_cast<int>(entry[0].size));
    }
    if (!wait_for(calls_.sceMcOpen(card_port, card_slot, path_, mc_open_read), result) || result < 0) {
        return bad("could not be opened for reading", result);
    }
    const int fd = result;
    // One byte more than a game file, so that a longer file shows.
    std::array<std::uint8_t, card_save_size + 1> read{};
    const bool got = wait_for(calls_.sceMcRead(fd, read.data(), static_cast<int>(read.size())), result);
    int closed = 0;
    if (!wait_for(calls_.sceMcClose(fd), closed) || closed != 0) return bad("could not be closed", closed);
    if (!got || result < 0) return bad("could not be read", result);
    const std::size_t size = static_cast<std::size_t>(result);
    if (!game_.check(read.data(), size)) return bad("the game's check refuses it", result);
    if (size != last_written_.size() || std::memcmp(read.data(), last_written_.data(), size) != 0) {
        return bad("it does not hold the game's last save", static_cast<int>(completed_));
    }
    return true;
}
