// A stage's packed sprite stream: the input is "\SPRITE\ST1SP.PRS;1", put on the test disc in
// place of stage 1's, with its length as the file's size. The stage loader reads it behind the
// unpacked sprites or, for a file larger than its area, stops the run naming the file; then the
// unpacking runs one step a frame. A stream whose back-reference reaches before the buffer, whose
// count byte is missing, or whose output would overtake the input not yet read stops the run
// naming the file; any other stream unpacks to the bytes its tokens give, writing nothing past
// them, within one step per 81920 output bytes and one more.
#include <cstring>
#include <memory>
#include <vector>

#include "game/play/arcade_sprites.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "platform/frame/mode.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr std::uint8_t untouched = 0xEE;
constexpr std::size_t stream_room = STAGE_SPRITE_BUF_BYTES - STAGE_SPRITE_PACKED_AT;
std::unique_ptr<FuzzDisc> disc;

bool stop_names(const char* file) { return std::strstr(pc_mode_stop_message(), file) != nullptr; }

// The tokens walked on their own: the output they give, or none for a malformed stream. The
// output starts as the area does (untouched), so a copy from 0 back keeps that byte.
bool expected_output(FuzzBytes stream, std::vector<std::uint8_t>& out) {
    out.clear();
    for (std::size_t in = 0; in < stream.size();) {
        const std::uint8_t token = stream[in++];
        std::size_t n = 1, back = 0;
        if (token >= 0x80) {
            if (in >= stream.size()) return false;
            n = std::size_t{stream[in++]} + 1;
            back = token & 0x7F;
        } else if (token >= 0x40) {
            n = 2;
            back = token & 0x3F;
        }
        if (out.size() + n > STAGE_SPRITE_PACKED_AT + in) return false;
        if (token < 0x40) {
            out.push_back(token);
            continue;
        }
        if (back > out.size()) return false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = out.size();
            out.push_back(back == 0 ? untouched : out[at - back]);
        }
    }
    return true;
}

}  // namespace

void fuzz_setup() {
    disc = std::make_unique<FuzzDisc>(std::vector<FuzzDiscFile>{{"\\SPRITE\\ST1SP.PRS;1", stream_room + 2048}});
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    for (int stage = 1; stage <= 5; ++stage) {
        // A few rows of each stage's stream, cut at a picture's end.
        const std::vector<std::uint8_t> stream = test_disc::stage_sprite_file(stage);
        seeds.add("stage" + std::to_string(stage), FuzzBytes(stream).first(std::min<std::size_t>(stream.size(), 16 * 52)));
    }
    seeds.add("long copies", std::vector<std::uint8_t>{1, 2, 3, 0x83, 0xFF, 0xFF, 0xFF, 0x40, 0x7F});
    seeds.add("back before the start", std::vector<std::uint8_t>{5, 0x42});
    seeds.add("count missing", std::vector<std::uint8_t>{5, 0x81});
}

void fuzz_one_input(FuzzBytes input) {
    pc_cdvd_unmount();
    if (!disc->write({input})) return;
    FUZZ_REQUIRE(fuzz_game_mount(disc->path()), "the disc mounts and its files are found");
    std::vector<std::uint8_t> expected;
    const bool well_formed = expected_output(input, expected);
    const std::size_t watched = std::min(STAGE_SPRITE_PACKED_AT, expected.size() + 4096);
    std::memset(g_stage_sprite_area, untouched, watched);

    g_stage = 0;
    g_loaded_stage = 255;
    g_stage_load_state = 0;
    int unpack_steps = 0;
    for (int frame = 0; frame < 400 && g_loaded_stage != g_stage && !pc_mode_stopped(); ++frame) {
        if (g_stage_load_state == 5) ++unpack_steps;
        stage_load_step();
        sceCdSync(0);
    }
    if ((input.size() + 2047) / 2048 * 2048 > stream_room || !well_formed) {
        FUZZ_REQUIRE(pc_mode_stopped() && stop_names("ST1SP.PRS"), "a stream too large or malformed stops the run");
        pc_mode_stop_reset();
        return;
    }
    FUZZ_REQUIRE(!pc_mode_stopped() && g_loaded_stage == 0, "a well-formed stream unpacks");
    FUZZ_REQUIRE(expected.empty() || std::memcmp(g_stage_sprite_area, expected.data(), expected.size()) == 0,
                 "the output is the tokens'");
    FUZZ_REQUIRE(fuzz_all_bytes(g_stage_sprite_area + expected.size(), watched - expected.size(), untouched),
                 "nothing is written past the output");
    FUZZ_REQUIRE(static_cast<std::size_t>(unpack_steps) <= expected.size() / STAGE_SPRITE_UNPACK_CHUNK + 1,
                 "one step per chunk of output, and one more");
}
