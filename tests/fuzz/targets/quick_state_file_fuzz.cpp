// The whole "quick.state" file through the load key (pc_game_load): header, length, checksum and
// payload. The input is 32 bytes laid over the header that the state writer would give the file
// (each byte XORed in: zeros keep the writer's header), then a patch input over the running game's
// own payload (fuzz_game_patched: a cut, then patches). The length and the CRC-32 in the header
// are those of the patched payload before the input's bytes are laid over them, so that a changed
// payload reaches the snapshot's checks and a changed header field is still tried. The state file
// is kept between inputs and only the changed bytes are written (and put back after); its CRC is
// updated from the changes. A refused file leaves the running game byte-identical; an accepted one
// plays its next frames, drawing included.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "module/quick_state.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

constexpr std::uint32_t polynomial = 0xEDB88320u;

std::vector<std::uint8_t> running;
std::vector<std::uint8_t> payload;  // the payload as the state file holds it now
std::uint32_t payload_crc;
std::string state_path;
int state_file = -1;

// a x b modulo the CRC polynomial (reflected, as zlib's crc32_combine works).
std::uint32_t multiply(std::uint32_t a, std::uint32_t b) {
    std::uint32_t product = 0;
    for (std::uint32_t m = 1u << 31; m != 0; m >>= 1) {
        if (a & m) product ^= b;
        b = (b & 1) ? (b >> 1) ^ polynomial : b >> 1;
    }
    return product;
}

// x^(8 n) modulo the polynomial: the factor that n zero bytes after a change apply to its CRC.
std::uint32_t zero_bytes_factor(std::size_t n) {
    static const auto powers = [] {
        std::array<std::uint32_t, 64> p{};
        p[0] = 1u << 30;  // x^1
        for (std::size_t k = 1; k < p.size(); ++k) p[k] = multiply(p[k - 1], p[k - 1]);
        return p;
    }();
    std::uint32_t factor = 1u << 31;  // x^0
    std::size_t bits = n * 8;
    for (std::size_t k = 0; bits != 0; bits >>= 1, ++k) {
        if (bits & 1) factor = multiply(powers[k], factor);
    }
    return factor;
}

// The CRC register of bytes from zero, without the initial and final inversions: the part of a
// CRC-32 that a change of these bytes makes.
std::uint32_t raw_crc(FuzzBytes bytes) {
    std::uint32_t c = 0;
    for (const std::uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ polynomial : c >> 1;
    }
    return c;
}

void write_at(std::size_t at, FuzzBytes bytes) {
    FUZZ_REQUIRE(pwrite(state_file, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size()),
                 "the state file is written");
}

// The state file's payload made next whole: written afresh, its CRC computed afresh.
void lay_out_whole(const std::vector<std::uint8_t>& next) {
    FUZZ_REQUIRE(ftruncate(state_file, 0) == 0, "the state file is cut");
    payload = next;
    payload_crc = fuzz_game_crc32(payload);
    write_at(QUICK_STATE_HEADER_BYTES, payload);
}

// Patches of the same length as the payload: each written over the bytes it changes, its change
// folded into the CRC, the old bytes kept in undo.
struct Change {
    std::size_t at;
    std::vector<std::uint8_t> old;
};
std::vector<Change> undo;

void change(std::size_t at, FuzzBytes bytes) {
    std::vector<std::uint8_t> delta(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) delta[i] = static_cast<std::uint8_t>(bytes[i] ^ payload[at + i]);
    payload_crc ^= multiply(zero_bytes_factor(payload.size() - at - bytes.size()), raw_crc(delta));
    undo.push_back({at, std::vector<std::uint8_t>(payload.begin() + static_cast<std::ptrdiff_t>(at),
                                                  payload.begin() + static_cast<std::ptrdiff_t>(at + bytes.size()))});
    std::copy(bytes.begin(), bytes.end(), payload.begin() + static_cast<std::ptrdiff_t>(at));
    write_at(QUICK_STATE_HEADER_BYTES + at, bytes);
}

// Whether the patch input keeps the payload's length: no cut, no patch past the end.
bool same_length(FuzzBytes patch_input) {
    FuzzCursor cursor(patch_input);
    if (cursor.u32() != 0) return false;
    while (!cursor.empty()) {
        const std::size_t at = cursor.u32() % (running.size() + 1);
        if (at + cursor.take(cursor.u8()).size() > running.size()) return false;
    }
    return true;
}

// Lays the patched running payload into the state file; false when it was written whole.
bool lay_out(FuzzBytes patch_input) {
    if (!same_length(patch_input)) {
        lay_out_whole(fuzz_game_patched(running, patch_input));
        return false;
    }
    FuzzCursor cursor(patch_input);
    cursor.u32();
    while (!cursor.empty()) {
        const std::size_t at = cursor.u32() % (running.size() + 1);
        const FuzzBytes bytes = cursor.take(cursor.u8());
        if (!bytes.empty()) change(at, bytes);
    }
    return true;
}

// Puts the running payload back into the state file.
void put_back(bool patched_in_place, std::uint32_t running_crc) {
    if (!patched_in_place) {
        lay_out_whole(running);
        return;
    }
    for (auto c = undo.rbegin(); c != undo.rend(); ++c) {
        std::copy(c->old.begin(), c->old.end(), payload.begin() + static_cast<std::ptrdiff_t>(c->at));
        write_at(QUICK_STATE_HEADER_BYTES + c->at, c->old);
    }
    undo.clear();
    payload_crc = running_crc;
}

std::vector<std::uint8_t> seed(FuzzBytes header_change, FuzzBytes patch_input) {
    std::vector<std::uint8_t> input(QUICK_STATE_HEADER_BYTES, 0);
    std::copy(header_change.begin(), header_change.end(), input.begin());
    input.insert(input.end(), patch_input.begin(), patch_input.end());
    return input;
}

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    state_path = fuzz_scratch_path("quick.state");
    state_file = open(state_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    FUZZ_REQUIRE(state_file >= 0, "the state file opens");
    lay_out_whole(running);
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const std::vector<std::uint8_t> keep{0, 0, 0, 0};
    seeds.add("saved", seed({}, keep));
    // The writer's header with mode 2 in place of 1, with another version, with a CRC off by one
    // bit, with a length one longer.
    seeds.add("other-mode", seed(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, keep));
    seeds.add("other-version", seed(std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 2}, keep));
    std::vector<std::uint8_t> crc(QUICK_STATE_HEADER_BYTES, 0);
    crc[offsetof(QuickStateHeader, payload_crc)] = 1;
    seeds.add("damaged", seed(crc, keep));
    std::vector<std::uint8_t> length(QUICK_STATE_HEADER_BYTES, 0);
    length[offsetof(QuickStateHeader, payload_length)] = 1;
    seeds.add("length", seed(length, keep));
    // The payload cut to its fixed part.
    const auto store = static_cast<std::uint32_t>(running.size() - fuzz_game_fixed_size());
    seeds.add("fixed-part-only", seed({}, std::vector<std::uint8_t>{static_cast<std::uint8_t>(store), static_cast<std::uint8_t>(store >> 8),
                                                                  static_cast<std::uint8_t>(store >> 16), static_cast<std::uint8_t>(store >> 24)}));
    FUZZ_REQUIRE(fuzz_game_step(7), "the game plays on");
    const std::vector<std::uint8_t> later = fuzz_game_snapshot();
    const std::vector<std::uint8_t> to_later = fuzz_game_patch_between(running, FuzzBytes(later).first(fuzz_game_fixed_size()));
    seeds.add("later", seed({}, to_later));
    // The CRC kept from the changes is the file's own.
    const std::uint32_t running_crc = payload_crc;
    FUZZ_REQUIRE(lay_out(to_later) && payload_crc == fuzz_game_crc32(payload), "the CRC follows the changes");
    put_back(true, running_crc);
    FUZZ_REQUIRE(pc_snapshot_restore(running.data(), running.size()), "the running game's own snapshot restores");
    FUZZ_REQUIRE(fuzz_game_matches(running), "the running game's own snapshot restores byte for byte");
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    const FuzzBytes header_change = cursor.take(QUICK_STATE_HEADER_BYTES);
    const std::uint32_t running_crc = payload_crc;
    const bool in_place = lay_out(cursor.rest());
    // The writer's header for this payload, then the input's bytes laid over it.
    std::vector<std::uint8_t> header = fuzz_game_state_header({});
    for (int i = 0; i < 4; ++i) {
        header[offsetof(QuickStateHeader, payload_length) + i] = static_cast<std::uint8_t>(payload.size() >> (8 * i));
        header[offsetof(QuickStateHeader, payload_crc) + i] = static_cast<std::uint8_t>(payload_crc >> (8 * i));
    }
    for (std::size_t i = 0; i < header_change.size(); ++i) header[i] ^= header_change[i];
    write_at(0, header);
    fuzz_game_load_state(state_path, payload, running);
    put_back(in_place, running_crc);
}
