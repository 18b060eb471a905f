// The "quick.state" file's own layer through the load key (pc_game_load): header, length and
// checksum in front of a payload. The input is 32 bytes laid over the header that the state writer
// would give the payload (each byte XORed in: zeros keep the writer's header), then the payload
// itself, short of a snapshot's fixed part: the header's length and CRC-32 are those of the payload
// before the input's bytes are laid over them, so that a payload reaches the snapshot's check and
// a changed header field is still tried. Every file is refused, with the reason of the first field
// that fails, and leaves the running game byte-identical. The payload's blocks and image store are
// quick_state_fuzz.cpp's and quick_state_store_fuzz.cpp's, which check a whole snapshot in memory
// at a fraction of the cost of writing, reading and summing its 14 MB; the seeds load the running
// game's own state file once, which is accepted and plays its next frames.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "module/quick_state.hpp"
#include "platform/host/byte_io.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::vector<std::uint8_t> running;
std::string state_path;
std::vector<std::uint8_t> file;

std::vector<std::uint8_t> seed(FuzzBytes header_change, FuzzBytes payload) {
    std::vector<std::uint8_t> input(QUICK_STATE_HEADER_BYTES, 0);
    std::copy(header_change.begin(), header_change.end(), input.begin());
    input.insert(input.end(), payload.begin(), payload.end());
    return input;
}

// The reason pc_game_load gives a file whose header is `header` and payload `payload` (shorter
// than a snapshot), the header's checks in the reader's order.
const char* refusal(FuzzBytes header, FuzzBytes payload) {
    const std::vector<std::uint8_t> writer = fuzz_game_state_header(payload);
    constexpr std::size_t length_at = offsetof(QuickStateHeader, payload_length);
    constexpr std::size_t crc_at = offsetof(QuickStateHeader, payload_crc);
    if (std::memcmp(header.data(), writer.data(), length_at) != 0) {
        return "Savestate format, build or game mode does not match";
    }
    if (std::memcmp(header.data() + length_at, writer.data() + length_at, 4) != 0 || payload.empty()) {
        return "Invalid savestate length";
    }
    if (std::memcmp(header.data() + crc_at, writer.data() + crc_at, 4) != 0) return "Damaged savestate payload";
    return "Could not restore gameplay snapshot";
}

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    state_path = fuzz_scratch_path("quick.state");
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const std::vector<std::uint8_t> start(running.begin(), running.begin() + 64);
    seeds.add("payload-start", seed({}, start));
    // The writer's header with mode 2 in place of 1, with another version, with a CRC off by one
    // bit, with a length one longer; an empty payload.
    seeds.add("other-mode", seed(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, start));
    seeds.add("other-version", seed(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 2}, start));
    std::vector<std::uint8_t> crc(QUICK_STATE_HEADER_BYTES, 0);
    crc[offsetof(QuickStateHeader, payload_crc)] = 1;
    seeds.add("damaged", seed(crc, start));
    std::vector<std::uint8_t> length(QUICK_STATE_HEADER_BYTES, 0);
    length[offsetof(QuickStateHeader, payload_length)] = 1;
    seeds.add("length", seed(length, start));
    seeds.add("empty", seed({}, {}));
    // The running game's own state file, whole, through the load key: accepted, and its next
    // frames play (once, here: a whole state costs more than a thousand inputs).
    const std::vector<std::uint8_t> header = fuzz_game_state_header(running);
    file.assign(header.begin(), header.end());
    file.insert(file.end(), running.begin(), running.end());
    FUZZ_REQUIRE(fuzz_write_file(state_path, file), "the state file is written");
    FUZZ_REQUIRE(fuzz_game_load_state(state_path, running, running), "the running game's own state file loads");
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    const FuzzBytes header_change = cursor.take(QUICK_STATE_HEADER_BYTES);
    // A payload as long as the fixed part would be read as a snapshot: the input stops short of it.
    FuzzBytes payload = cursor.rest();
    payload = payload.first(std::min(payload.size(), fuzz_game_fixed_size()));
    const std::vector<std::uint8_t> header = fuzz_game_state_header(payload);
    file.assign(header.begin(), header.end());
    for (std::size_t i = 0; i < header_change.size(); ++i) file[i] ^= header_change[i];
    file.insert(file.end(), payload.begin(), payload.end());
    FUZZ_REQUIRE(fuzz_write_file(state_path, file), "the state file is written");
    FUZZ_REQUIRE(!fuzz_game_load_state(state_path, payload, running), "a file shorter than a snapshot is refused");
    FUZZ_REQUIRE(std::strcmp(SDL_GetError(), refusal(FuzzBytes(file).first(QUICK_STATE_HEADER_BYTES), payload)) == 0,
                 "a refused state file gives the reason of its first failing field");
}
