// The common texture picture: the input is "\DATA\QMRC3_02.DAT;1" on the test disc, which the
// start-up reads into the load buffer and uploads as the 1024 x 512 4-bit common texture. A file
// larger than the load buffer stops the run naming it and is not read; any other is read whole
// and uploaded.
#include <cstring>
#include <memory>
#include <vector>

#include "game/runtime/video/gfx_upload.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/gs/gs.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

constexpr const char* texture_path = "\\DATA\\QMRC3_02.DAT;1";
constexpr std::uint8_t untouched = 0xEE;
std::unique_ptr<FuzzDisc> disc;

}  // namespace

void fuzz_setup() {
    disc = std::make_unique<FuzzDisc>(std::vector<FuzzDiscFile>{{texture_path, LOAD_BUF_BYTES + 2048}});
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    std::vector<std::uint8_t> texture = test_disc_file(texture_path);
    seeds.add("QMRC3_02.DAT", texture);
    seeds.add("half", FuzzBytes(texture).first(texture.size() / 2));
    texture.resize(LOAD_BUF_BYTES + 1, 0x33);
    seeds.add("one-byte-over", texture);
}

void fuzz_one_input(FuzzBytes texture) {
    pc_cdvd_unmount();
    if (!disc->write({texture})) return;
    FUZZ_REQUIRE(fuzz_game_mount(disc->path()), "the disc mounts and its files are found");
    std::memset(g_load_buf, untouched, LOAD_BUF_BYTES);
    tex_load_common();
    if ((texture.size() + 2047) / 2048 * 2048 > LOAD_BUF_BYTES) {
        FUZZ_REQUIRE(pc_mode_stopped() && std::strstr(pc_mode_stop_message(), "QMRC3_02.DAT") != nullptr,
                     "a texture larger than the load buffer stops the run naming it");
        FUZZ_REQUIRE(fuzz_all_bytes(g_load_buf, LOAD_BUF_BYTES, untouched), "nothing of it is read");
        return;
    }
    FUZZ_REQUIRE(!pc_mode_stopped() && std::memcmp(g_load_buf, texture.data(), texture.size()) == 0,
                 "a texture that fits is read whole");
    FUZZ_REQUIRE(pc_gs_ok(), "the texture uploads");
}
