#include "tools/headless_runner/card_saves.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <SDL3/SDL.h>

#include "platform/host/byte_io.hpp"

namespace {

constexpr int card_port = 0;
constexpr int card_slot = 0;
constexpr int sync_poll = 1;  // sceMcSync mode: answer at once
constexpr int sync_wait = 0;  // sceMcSync mode: wait for the request

const char* step_name(int step) {
    static constexpr const char* names[] = {"idle", "folder listing", "folder creation", "open", "write", "close"};
    return names[step];
}

}  // namespace

std::uint32_t card_save_checksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
        sum ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(bytes[i])));
    }
    return sum;
}

std::array<std::uint8_t, card_save_size> card_save_content(std::uint32_t frame) {
    std::array<std::uint8_t, card_save_size> content{};
    ByteWriter out{content};
    out.u32le(frame);
    // xorshift32 from the frame number: every save differs from the one before in most bytes.
    std::uint32_t state = frame * 0x9E3779B9u + 0x7F4A7C15u;
    if (state == 0) state = 1;
    for (std::size_t i = 4; i < card_save_size; ++i) {
        if (i == card_save_checksum_offset) i += 4;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        content[i] = static_cast<std::uint8_t>(state >> 24);
    }
    out.seek(card_save_checksum_offset).u32le(card_save_checksum(content.data(), card_save_checksum_offset));
    return content;
}

bool card_save_checksum_valid(const std::uint8_t* content, std::size_t size) {
    if (size != card_save_size) return false;
    const std::uint32_t stored = ByteReader{content, size}.seek(card_save_checksum_offset).u32le();
    return stored == card_save_checksum(content, card_save_checksum_offset);
}

bool CardSaves::fail(const char* what, int code) const {
    std::fprintf(stderr, "headless-runner: card save: %s (%d)\n", what, code);
    return false;
}

bool CardSaves::frame(std::uint32_t frame, bool booted) {
    if (!booted) return true;
    if (!boot_seen_) {
        boot_seen_ = true;
        first_frame_ = frame;
    }
    const std::uint32_t since_boot = frame - first_frame_;
    if (since_boot > 0 && since_boot % every_ == 0) {
        // The runner's frames take microseconds, not a field each, so a save can span far more
        // frames here than in the game. One still working when the next falls due is waited for
        // now, as if the frames between had taken their field time: every due save is made, and
        // their number follows the frame count alone.
        if (!finish()) return false;
        // While the game uses the card itself, the save waits for it: the two must not take
        // each other's requests.
        if (game_busy()) {
            postponed_ = true;
            postponed_frame_ = frame;
            return true;
        }
        return start_save(frame);
    }
    if (step_ == Step::idle) {
        if (!postponed_ || game_busy()) return true;
        postponed_ = false;
        return start_save(postponed_frame_);
    }

    int cmd = 0, result = 0;
    const int answer = calls_.sceMcSync(sync_poll, &cmd, &result);
    if (answer == 0) return true;  // the card is still working: the frames go on
    if (answer != 1) return fail("sceMcSync found no request to collect", answer);
    return advance(result);
}

bool CardSaves::game_busy() const { return calls_.game_card_busy && calls_.game_card_busy(); }

bool CardSaves::start_save(std::uint32_t frame) {
    postponed_ = false;
    if (!initialised_) {
        const int result = calls_.sceMcInit();
        if (result != 0) return fail("sceMcInit failed", result);
        initialised_ = true;
    }
    saving_frame_ = frame;
    content_ = card_save_content(frame);
    if (folder_known_) return issue(Step::open, calls_.sceMcOpen(card_port, card_slot, card_save_path, mc_open_write));
    return issue(Step::look_up_folder,
                 calls_.sceMcGetDir(card_port, card_slot, card_save_folder, 0, 1, listing_.data()));
}

bool CardSaves::issue(Step step, int call_result) {
    if (call_result != 0) {
        step_ = Step::idle;
        std::fprintf(stderr, "headless-runner: card save: the %s was refused (%d)\n",
                     step_name(static_cast<int>(step)), call_result);
        return false;
    }
    step_ = step;
    return true;
}

// Takes a collected result and queues the save's next request, if any.
bool CardSaves::advance(int result) {
    switch (step_) {
    case Step::look_up_folder:
        if (result == 0) return issue(Step::make_folder, calls_.sceMcMkdir(card_port, card_slot, card_save_folder));
        if (result != 1 || listing_[0].attributes != mc_attr_folder) {
            return fail("the game-data folder is not a folder", result);
        }
        folder_known_ = true;
        return issue(Step::open, calls_.sceMcOpen(card_port, card_slot, card_save_path, mc_open_write));
    case Step::make_folder:
        if (result != 0) return fail("the game-data folder could not be made", result);
        folder_known_ = true;
        return issue(Step::open, calls_.sceMcOpen(card_port, card_slot, card_save_path, mc_open_write));
    case Step::open:
        if (result < 0) return fail("the game-data file could not be opened for writing", result);
        descriptor_ = result;
        return issue(Step::write, calls_.sceMcWrite(descriptor_, content_.data(), static_cast<int>(content_.size())));
    case Step::write:
        if (result != static_cast<int>(content_.size())) return fail("the game-data file was not written whole", result);
        return issue(Step::close, calls_.sceMcClose(descriptor_));
    case Step::close: {
        if (result != 0) return fail("the game-data file could not be closed", result);
        step_ = Step::idle;
        ++completed_;
        const auto known = std::find_if(written_.begin(), written_.end(),
                                        [](const Written& w) { return w.path == card_save_path; });
        if (known != written_.end()) {
            known->frame = saving_frame_;
        } else {
            written_.push_back({card_save_path, saving_frame_});
        }
        return true;
    }
    case Step::idle:
        break;
    }
    return fail("a card result came with no request of the save", result);
}

bool CardSaves::finish() {
    while (step_ != Step::idle) {
        int cmd = 0, result = 0;
        const int answer = calls_.sceMcSync(sync_wait, &cmd, &result);
        if (answer != 1) return fail("sceMcSync found no request to collect", answer);
        if (!advance(result)) return false;
    }
    return true;
}

bool CardSaves::wait_for(int call_result, int& result) const {
    if (call_result != 0) return false;
    int cmd = 0;
    return calls_.sceMcSync(sync_wait, &cmd, &result) == 1;
}

bool CardSaves::verify() {
    for (const Written& file : written_) {
        const auto bad = [&](const char* what, int code) {
            std::fprintf(stderr, "headless-runner: card check: %s: %s (%d)\n", file.path.c_str(), what, code);
            return false;
        };
        int result = 0;
        std::array<McDirEntry, 1> entry{};
        if (!wait_for(calls_.sceMcGetDir(card_port, card_slot, file.path.c_str(), 0, 1, entry.data()), result) ||
            result != 1) {
            return bad("not listed", result);
        }
        if (entry[0].attributes != mc_attr_file || entry[0].size != card_save_size) {
            return bad("listed with another kind or size", static_cast<int>(entry[0].size));
        }
        if (!wait_for(calls_.sceMcOpen(card_port, card_slot, file.path.c_str(), mc_open_read), result) || result < 0) {
            return bad("could not be opened for reading", result);
        }
        const int fd = result;
        // One byte more than a save, so that a longer file shows.
        std::array<std::uint8_t, card_save_size + 1> read{};
        const bool got = wait_for(calls_.sceMcRead(fd, read.data(), static_cast<int>(read.size())), result);
        int closed = 0;
        if (!wait_for(calls_.sceMcClose(fd), closed) || closed != 0) return bad("could not be closed", closed);
        if (!got || result != static_cast<int>(card_save_size)) return bad("could not be read whole", result);
        if (!card_save_checksum_valid(read.data(), card_save_size)) return bad("its checksum does not match", 0);
        const auto expected = card_save_content(file.frame);
        if (std::memcmp(read.data(), expected.data(), expected.size()) != 0) {
            return bad("it does not hold the last save, of frame", static_cast<int>(file.frame));
        }
    }
    return true;
}
