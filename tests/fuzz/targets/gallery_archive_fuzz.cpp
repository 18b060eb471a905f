// The gallery's picture archive: the input is "\GALLERY\GALLERY.DA;1" on the test disc. The
// gallery's boot checks the table of contents in its first sector against the archive's size and
// refuses (nothing allocated) or boots; a booted gallery's entries lie inside the archive and fit
// the entry buffer, its loading mode reads and decodes the three interface entries (or raises
// the error flag), and every picture entry reads into the entry buffer.
#include <memory>
#include <vector>

#include "gallery/gallery_local.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tools/test_disc/gallery_archive.hpp"

namespace {

using namespace gallery;

constexpr const char* archive_path = "\\GALLERY\\GALLERY.DA;1";
constexpr std::size_t archive_capacity = 4 * 1024 * 1024;
std::unique_ptr<FuzzDisc> disc;

void check_entries(std::size_t archive_size) {
    for (int entry = 1; entry <= entry_count; ++entry) {
        const DiscFileEntry file = gallery_entry(entry);
        FUZZ_REQUIRE(file.size > 0 && file.size <= area_bytes, "an entry fits the entry buffer");
        FUZZ_REQUIRE(g_archive_toc[entry + 1] <= archive_size, "an entry lies inside the archive");
    }
}

void load_interface() {
    for (int frame = 0; frame < 400; ++frame) {
        if (gallery_load_ui_assets() == 1 || g_gallery->error_flag || g_cd_io_error) return;
        sceCdSync(0);
    }
    fuzz_contract_broken("the interface entries load within 400 frames", __FILE__, __LINE__);
}

void read_pictures() {
    for (int entry = 4; entry <= entry_count && !g_cd_io_error; ++entry) {
        const DiscFileEntry file = gallery_entry(entry);
        cd_start_async();
        for (int frame = 0; frame < 400 && g_cd_async_busy && !g_cd_io_error; ++frame) {
            cd_read_async(g_gallery->entry_buffer, static_cast<std::int32_t>(file.size), file.sector);
            sceCdSync(0);
        }
        FUZZ_REQUIRE(!g_cd_io_error && !g_cd_async_busy, "a picture entry reads into the entry buffer");
    }
}

}  // namespace

void fuzz_setup() {
    FUZZ_REQUIRE(!pc_gs_bind_gallery(fuzz_renderer()), "the gallery's drawing binds to the renderer");
    disc = std::make_unique<FuzzDisc>(std::vector<FuzzDiscFile>{{archive_path, archive_capacity}});
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const std::vector<std::uint8_t> archive = test_disc::gallery_archive_bytes();
    seeds.add("GALLERY.DA", archive);
    seeds.add("contents-only", FuzzBytes(archive).first(2048));
}

void fuzz_one_input(FuzzBytes archive) {
    pc_cdvd_unmount();
    if (!disc->write({archive})) return;
    FUZZ_REQUIRE(pc_cdvd_mount(disc->path().c_str()), "the disc mounts");
    g_cd_io_error = 0;
    if (gallery_boot() != 1) {
        FUZZ_REQUIRE(g_gallery == nullptr && g_vram_load_buf == nullptr, "a refused archive leaves nothing allocated");
        return;
    }
    check_entries(std::min(archive.size(), archive_capacity));
    load_interface();
    if (!g_gallery->error_flag && !g_cd_io_error) read_pictures();
    gallery_end_frames();
    FUZZ_REQUIRE(g_gallery == nullptr, "the gallery's end frees the work area");
}
