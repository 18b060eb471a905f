// The ten demo replays "\REP\SP00.DAT;1" to "\REP\SP09.DAT;1". Each is a whole replay image of
// 131816 bytes, the size the disc replay load copies out of the 307200-byte load buffer. Its
// first 66 bytes are the replay header, which the boot copies into the replay slot list (with
// its first word set to 1); here the header is all zero. The rest of the image is placeholder
// content, its tag right after the header, where the real format holds the snapshot, start
// state, checksum, key and input bytes.
#include "tools/test_disc/test_disc_local.hpp"

#include <cstdio>
#include <cstring>

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int demo_replay_count = 10;
constexpr std::size_t replay_header_bytes = 66;
constexpr std::size_t replay_image_bytes = 131816;

std::vector<std::uint8_t> demo_replay(const std::string& path) {
    std::vector<std::uint8_t> bytes(replay_image_bytes);  // the header stays zero
    const std::string tag = placeholder_tag(path);
    std::memcpy(bytes.data() + replay_header_bytes, tag.data(), tag.size());
    const std::size_t body = replay_header_bytes + tag.size();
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

void add_demo_replays(iso::Image& image) {
    for (const std::string& path : demo_replay_paths()) add_file(image, path, demo_replay(path));
}

}  // namespace test_disc
