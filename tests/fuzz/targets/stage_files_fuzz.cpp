// A stage's background files: the input is the tile offset file "\SPRITE\ST1BG.PHD;1" (its
// length in the first two bytes, little-endian) and then the tile pixel file
// "\SPRITE\ST1BG.PRS;1", both put on the test disc in place of stage 1's. The stage loader reads
// them into their areas or, for a file larger than its area, stops the run naming the file and
// reads nothing of it; then every tile code unpacks within the tile pixel area or is refused with
// its output untouched, and a packed tile gives 5-bit pixels.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/play/game_flow.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "platform/frame/mode.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr std::uint8_t untouched = 0xEE;
std::unique_ptr<FuzzDisc> disc;

std::size_t whole_sectors(std::size_t bytes) { return (bytes + 2047) / 2048 * 2048; }

bool area_untouched(const void* area, std::size_t size) { return fuzz_all_bytes(area, size, untouched); }

bool stop_names(const char* file) { return std::strstr(pc_mode_stop_message(), file) != nullptr; }

void load_stage_one() {
    g_stage = 0;
    g_loaded_stage = 255;
    g_stage_load_state = 0;
    for (int frame = 0; frame < 200 && g_loaded_stage != g_stage && !pc_mode_stopped(); ++frame) {
        stage_load_step();
        sceCdSync(0);
    }
}

void check_tiles() {
    // A tile depends only on its offset: each offset once, and a code past the table.
    std::vector<std::pair<std::int32_t, std::size_t>> by_offset;
    for (std::size_t code = 0; code < BG_TILE_CODES; ++code) by_offset.emplace_back(g_bg_tile_offsets[code], code);
    std::sort(by_offset.begin(), by_offset.end());
    std::vector<std::size_t> codes;
    for (std::size_t i = 0; i < by_offset.size(); ++i) {
        if (i == 0 || by_offset[i].first != by_offset[i - 1].first) codes.push_back(by_offset[i].second);
    }
    codes.push_back(BG_TILE_CODES);
    std::vector<std::uint8_t> out(BG_TILE_PIXEL_COUNT);
    for (const std::size_t code : codes) {
        std::fill(out.begin(), out.end(), untouched);
        if (!bg_tile_unpack(code, out.data())) {
            FUZZ_REQUIRE(area_untouched(out.data(), out.size()), "a refused tile leaves its output untouched");
            continue;
        }
        FUZZ_REQUIRE(code < BG_TILE_CODES, "a code past the table is refused");
        const auto offset = static_cast<std::size_t>(g_bg_tile_offsets[code]);
        if (packed_image_is_packed(g_bg_tile_pixels + offset, BG_TILE_PIXELS_BYTES - offset)) {
            FUZZ_REQUIRE(fuzz_all_at_most(out.data(), out.size(), 0x1F), "a packed tile gives 5-bit pixels");
        }
    }
}

}  // namespace

void fuzz_setup() {
    disc = std::make_unique<FuzzDisc>(std::vector<FuzzDiscFile>{
        {"\\SPRITE\\ST1BG.PHD;1", BG_TILE_OFFSETS_BYTES + 2048}, {"\\SPRITE\\ST1BG.PRS;1", BG_TILE_PIXELS_BYTES + 2048}});
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    for (int stage = 1; stage <= 5; ++stage) {
        const std::vector<std::uint8_t> offsets = test_disc::stage_tile_offsets_file(stage);
        std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(offsets.size()), static_cast<std::uint8_t>(offsets.size() >> 8)};
        seed.insert(seed.end(), offsets.begin(), offsets.end());
        const std::vector<std::uint8_t> tiles = test_disc::stage_tile_file(stage);
        seed.insert(seed.end(), tiles.begin(), tiles.end());
        seeds.add("stage" + std::to_string(stage), seed);
    }
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    const FuzzBytes offsets = cursor.take(cursor.u16());
    const FuzzBytes tiles = cursor.rest();
    pc_cdvd_unmount();
    if (!disc->write({offsets, tiles})) return;
    FUZZ_REQUIRE(fuzz_game_mount(disc->path()), "the disc mounts and its files are found");

    std::memset(g_bg_tile_offsets, untouched, sizeof g_bg_tile_offsets);
    std::memset(g_bg_tile_pixels, untouched, sizeof g_bg_tile_pixels);
    load_stage_one();
    if (whole_sectors(offsets.size()) > BG_TILE_OFFSETS_BYTES) {
        FUZZ_REQUIRE(pc_mode_stopped() && stop_names("ST1BG.PHD"), "an offset file larger than its area stops the run");
        FUZZ_REQUIRE(area_untouched(g_bg_tile_offsets, sizeof g_bg_tile_offsets), "nothing of it is read");
        return;
    }
    if (whole_sectors(tiles.size()) > BG_TILE_PIXELS_BYTES) {
        FUZZ_REQUIRE(pc_mode_stopped() && stop_names("ST1BG.PRS"), "a tile file larger than its area stops the run");
        FUZZ_REQUIRE(area_untouched(g_bg_tile_pixels, sizeof g_bg_tile_pixels), "nothing of it is read");
        return;
    }
    FUZZ_REQUIRE(!pc_mode_stopped() && g_loaded_stage == 0, "files that fit their areas load");
    FUZZ_REQUIRE(std::memcmp(g_bg_tile_offsets, offsets.data(), offsets.size()) == 0 &&
                     std::memcmp(g_bg_tile_pixels, tiles.data(), tiles.size()) == 0,
                 "the areas hold the files");
    check_tiles();
}
