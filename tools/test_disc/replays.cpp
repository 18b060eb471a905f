// The ten demo replays "\REP\SP00.DAT;1" to "\REP\SP09.DAT;1": stored replay images of 131816
// bytes (the size the disc replay load copies out of the 307200-byte load buffer), each a part of
// a game that the headless runner recorded on this test disc (demo_replays/README tells how). The
// images are kept in demo_replays/spNN.inc in a packed form that this file writes and reads back:
// the image's non-zero runs with the snapshot's running sums undone (the links stay the
// position-free codes the file holds) and without the input bytes, which are kept as runs of the
// recorded side's decoded input. Unpacking applies the running sums again and masks the input
// with the image's key, giving back the recorded file byte for byte.
#include "tools/test_disc/test_disc_local.hpp"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int demo_replay_count = 10;
constexpr std::size_t replay_image_bytes = 131816;
constexpr std::size_t snapshot_offset = 0x400, snapshot_bytes = 21812;
constexpr std::size_t key_offset = 0x5CE8, key_bytes = 32, input_offset = 0x5D08;
// Zero bytes between two runs that are kept inside one run rather than starting a new one.
constexpr std::size_t run_gap = 8;

struct ImageRun {
    std::uint32_t offset;
    const char* hex;  // the run's bytes, two hex digits each
};

struct InputRun {
    std::uint32_t frames;
    std::uint8_t input;  // the recorded side's decoded input byte
};

struct PackedReplay {
    const ImageRun* runs;
    std::size_t run_count;
    const InputRun* inputs;
    std::size_t input_count;
};

#include "tools/test_disc/demo_replays/sp00.inc"
#include "tools/test_disc/demo_replays/sp01.inc"
#include "tools/test_disc/demo_replays/sp02.inc"
#include "tools/test_disc/demo_replays/sp03.inc"
#include "tools/test_disc/demo_replays/sp04.inc"
#include "tools/test_disc/demo_replays/sp05.inc"
#include "tools/test_disc/demo_replays/sp06.inc"
#include "tools/test_disc/demo_replays/sp07.inc"
#include "tools/test_disc/demo_replays/sp08.inc"
#include "tools/test_disc/demo_replays/sp09.inc"

template <std::size_t runs, std::size_t inputs>
constexpr PackedReplay packed(const ImageRun (&r)[runs], const InputRun (&i)[inputs]) {
    return {r, runs, i, inputs};
}

const PackedReplay packed_replays[demo_replay_count] = {
    packed(sp00_runs, sp00_inputs), packed(sp01_runs, sp01_inputs), packed(sp02_runs, sp02_inputs),
    packed(sp03_runs, sp03_inputs), packed(sp04_runs, sp04_inputs), packed(sp05_runs, sp05_inputs),
    packed(sp06_runs, sp06_inputs), packed(sp07_runs, sp07_inputs), packed(sp08_runs, sp08_inputs),
    packed(sp09_runs, sp09_inputs),
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::runtime_error("a packed demo replay holds a bad hex digit");
}

// Snapshot bytes 1 to 21810 become running sums (stored form) or differences (working form);
// byte 0 and the last byte stay as they are.
void running_sums(std::uint8_t* snapshot) {
    for (std::size_t k = 1; k < snapshot_bytes - 1; ++k) {
        snapshot[k] = static_cast<std::uint8_t>(snapshot[k] + snapshot[k - 1]);
    }
}

void differences(std::uint8_t* snapshot) {
    for (std::size_t k = snapshot_bytes - 2; k >= 1; --k) {
        snapshot[k] = static_cast<std::uint8_t>(snapshot[k] - snapshot[k - 1]);
    }
}

std::vector<std::uint8_t> unpack(const PackedReplay& packed) {
    std::vector<std::uint8_t> bytes(replay_image_bytes);
    for (std::size_t r = 0; r < packed.run_count; ++r) {
        const ImageRun& run = packed.runs[r];
        const std::size_t length = std::strlen(run.hex) / 2;
        if (run.offset + length > replay_image_bytes) throw std::runtime_error("a packed demo replay run is too long");
        for (std::size_t i = 0; i < length; ++i) {
            const int high = hex_digit(run.hex[2 * i]), low = hex_digit(run.hex[2 * i + 1]);
            bytes[run.offset + i] = static_cast<std::uint8_t>(high << 4 | low);
        }
    }
    running_sums(bytes.data() + snapshot_offset);
    std::size_t position = 0;
    for (std::size_t r = 0; r < packed.input_count; ++r) {
        const InputRun& run = packed.inputs[r];
        if (position + run.frames > replay_image_bytes - input_offset) {
            throw std::runtime_error("a packed demo replay holds too many input bytes");
        }
        for (std::uint32_t i = 0; i < run.frames; ++i, ++position) {
            const std::uint8_t key = bytes[key_offset + position % key_bytes];
            bytes[input_offset + position] = static_cast<std::uint8_t>(run.input ^ key);
        }
    }
    return bytes;
}

}  // namespace

std::string pack_demo_replay(const std::string& name, const std::vector<std::uint8_t>& image) {
    if (image.size() != replay_image_bytes) throw std::runtime_error("a replay image is 131816 bytes");
    std::vector<std::uint8_t> working(image);
    differences(working.data() + snapshot_offset);
    // The recorded input: every byte up to the last one that is not zero, decoded with the key.
    std::size_t recorded = replay_image_bytes - input_offset;
    while (recorded > 0 && image[input_offset + recorded - 1] == 0) --recorded;
    std::vector<InputRun> inputs;
    for (std::size_t n = 0; n < recorded; ++n) {
        const auto input = static_cast<std::uint8_t>(image[input_offset + n] ^ image[key_offset + n % key_bytes]);
        if (inputs.empty() || inputs.back().input != input) inputs.push_back({0, input});
        ++inputs.back().frames;
    }
    std::vector<std::pair<std::size_t, std::string>> runs;  // offset, hex digits
    char number[48];
    for (std::size_t at = 0; at < input_offset;) {
        if (working[at] == 0) {
            ++at;
            continue;
        }
        std::size_t end = at, zeros = 0;
        for (std::size_t i = at; i < input_offset && zeros <= run_gap; ++i) {
            if (working[i] != 0) {
                end = i + 1;
                zeros = 0;
            } else {
                ++zeros;
            }
        }
        std::string hex;
        for (std::size_t i = at; i < end; ++i) {
            std::snprintf(number, sizeof number, "%02x", working[i]);
            hex += number;
        }
        runs.emplace_back(at, std::move(hex));
        at = end;
    }
    // The packed form must give back the very image.
    std::vector<ImageRun> image_runs;
    for (const auto& [offset, hex] : runs) image_runs.push_back({static_cast<std::uint32_t>(offset), hex.c_str()});
    const PackedReplay check{image_runs.data(), image_runs.size(), inputs.data(), inputs.size()};
    if (unpack(check) != image) throw std::runtime_error("the packed demo replay does not give back the image");

    std::string text = "// " + name + ": a demo replay packed by make-test-disc --pack-demo-replay.\n";
    text += "constexpr ImageRun " + name + "_runs[] = {\n";
    for (const auto& [offset, hex] : runs) {
        std::snprintf(number, sizeof number, "    {0x%04zX, \"", offset);
        text += number + hex + "\"},\n";
    }
    text += "};\nconstexpr InputRun " + name + "_inputs[] = {\n";
    for (const InputRun& run : inputs) {
        std::snprintf(number, sizeof number, "    {%u, 0x%02X},\n", run.frames, run.input);
        text += number;
    }
    text += "};\n";
    return text;
}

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
    return unpack(packed_replays[n]);
}

void add_demo_replays(iso::Image& image) {
    const std::vector<std::string> paths = demo_replay_paths();
    for (int n = 0; n < demo_replay_count; ++n) {
        add_file(image, paths[static_cast<std::size_t>(n)], demo_replay_contents(n));
    }
}

}  // namespace test_disc
