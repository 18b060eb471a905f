// The ten demo replays "\REP\SP00.DAT;1" to "\REP\SP09.DAT;1". Each is a stored replay image of
// 131816 bytes (the size the disc replay load copies out of the 307200-byte load buffer) that
// the replay engine's check accepts: the replay header (player 1 alone, ship type 0 or 2, doll 2,
// 4 or 6, a difficulty, round 0 and stage 0, version 203, the session id month 1, day n + 1,
// 12:n:30, part 0), a snapshot and start state at rest (all zero, so their running sums and
// checksum are zero too), the input key of the session date, and as input bytes the file's tag
// followed by bytes drawn from the path's generator. The boot copies the first 66 bytes into the
// replay slot list (with word 0 set to 1).
#include "tools/test_disc/test_disc_local.hpp"

#include <cstdio>
#include <cstring>

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int demo_replay_count = 10;
constexpr std::size_t replay_image_bytes = 131816;
constexpr std::size_t key_offset = 0x5CE8, key_bytes = 32, input_offset = 0x5D08;
constexpr std::size_t session_offset = 0x38;

void put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The input key: the C runtime's classic generator seeded with minute x second, the low bytes
// of 32 draws.
void put_key(std::vector<std::uint8_t>& bytes, std::uint32_t minute, std::uint32_t second) {
    std::uint32_t state = minute * second;
    for (std::size_t i = 0; i < key_bytes; ++i) {
        state = state * 1103515245u + 12345u;
        bytes[key_offset + i] = static_cast<std::uint8_t>((state >> 16) & 0x7FFF);
    }
}

std::vector<std::uint8_t> demo_replay(int n, const std::string& path) {
    std::vector<std::uint8_t> bytes(replay_image_bytes);
    put16(bytes, 0x02, static_cast<std::uint16_t>((n % 2) * 2));      // player 1's ship type
    put16(bytes, 0x04, static_cast<std::uint16_t>(2 + (n % 3) * 2));  // player 1's doll
    put16(bytes, 0x06, 255);                                           // player 2 takes no part
    put16(bytes, 0x08, 255);
    put16(bytes, 0x0A, static_cast<std::uint16_t>(n % 4));            // difficulty
    put16(bytes, 0x36, 203);                                           // version
    const std::uint8_t session[8] = {1, static_cast<std::uint8_t>(n + 1), 12, static_cast<std::uint8_t>(n), 30, 0,
                                     0, 0};
    std::memcpy(bytes.data() + session_offset, session, sizeof session);
    put_key(bytes, session[3], session[4]);
    const std::string tag = placeholder_tag(path);
    std::memcpy(bytes.data() + input_offset, tag.data(), tag.size());
    const std::size_t body = input_offset + tag.size();
    fill_pattern(bytes.data() + body, bytes.size() - body, path);
    return bytes;
}

}  // namespace

std::vector<std::string> demo_replay_paths() {
    std::vector<std::string> paths;
    for (int n = 0; n < demo_replay_count; ++n) {
        char path[24];
        std::snprintf(path, sizeof path, "\\REP\\SP%02d.DAT;1", n);
        paths.emplace_back(path);
    }
    return paths;
}

std::vector<std::uint8_t> demo_replay_contents(int n) {
    if (n < 0 || n >= demo_replay_count) return {};
    return demo_replay(n, demo_replay_paths()[static_cast<std::size_t>(n)]);
}

void add_demo_replays(iso::Image& image) {
    const std::vector<std::string> paths = demo_replay_paths();
    for (int n = 0; n < demo_replay_count; ++n) add_file(image, paths[static_cast<std::size_t>(n)], demo_replay(n, paths[static_cast<std::size_t>(n)]));
}

}  // namespace test_disc
