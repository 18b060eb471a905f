// A picture of the gallery's archive: the input is one archive entry as the disc holds it (the
// difference-coded LZSS stream of a BMP file), read into the work area's entry buffer as a disc
// read leaves it. The gallery's decoding then undoes the difference pass, unpacks the stream a
// sixteenth at a time and uploads the BMP over several frames, or sets the work area's error
// flag. The work area holds all of the gallery's buffers in one allocation, so the bytes past
// the read (whole sectors; the entry's last one filled with zeros, as the disc's padding) and
// past the decoded picture are poisoned: the decoder must read neither.
#include <cstdlib>
#include <cstring>

#include "gallery/gallery_local.hpp"
#include "platform/gs/gs.hpp"
#include "tests/fuzz/support/asan_poison.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tools/test_disc/gallery_archive.hpp"

namespace {

using namespace gallery;

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

// Calls step once a frame until it reports completion (1) or the error flag rises; true when it
// completed.
template <class Step>
bool run_frames(Step step) {
    for (int frame = 0; frame < 64; ++frame) {
        if (step() == 1) return true;
        if (g_gallery->error_flag) return false;
    }
    return false;
}

}  // namespace

void fuzz_setup() {
    FUZZ_REQUIRE(!pc_gs_bind_gallery(fuzz_renderer()), "the gallery's drawing binds to the renderer");
    g_gallery = static_cast<GalleryWork*>(std::calloc(1, sizeof(GalleryWork)));
    FUZZ_REQUIRE(g_gallery != nullptr, "the work area is allocated");
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const std::vector<std::uint8_t> archive = test_disc::gallery_archive_bytes();
    for (int entry = 1; entry <= test_disc::gallery_entry_count; ++entry) {
        const std::uint32_t begin = le32(archive.data() + 4 * entry);
        const std::uint32_t end = le32(archive.data() + 4 * (entry + 1));
        seeds.add("entry" + std::to_string(entry),
                  FuzzBytes(archive).subspan(begin, end - begin));
    }
}

void fuzz_one_input(FuzzBytes entry) {
    // The archive's table of contents keeps every entry within the entry buffer.
    if (entry.empty() || entry.size() > area_bytes) return;
    GalleryWork& w = *g_gallery;
    const std::size_t sectors = (entry.size() + 2047) / 2048 * 2048;
    std::memcpy(w.entry_buffer, entry.data(), entry.size());
    std::memset(w.entry_buffer + entry.size(), 0, sectors - entry.size());
    fuzz_poison(w.entry_buffer + sectors, area_bytes - sectors);
    g_cd_last_read_size = static_cast<std::uint32_t>(entry.size());
    w.error_flag = 0;
    w.sub_state = 0;

    difference_pass(w.entry_buffer, static_cast<std::uint32_t>(entry.size()));
    if (run_frames([&] { return lzss_decompress_step(w.picture_area, w.entry_buffer); })) {
        FUZZ_REQUIRE(w.decoded_size >= 16 && w.decoded_size <= area_bytes, "a decoded picture fits its area");
        fuzz_poison(w.picture_area + w.decoded_size, area_bytes - w.decoded_size);
        w.sub_state = 0;
        GalleryTexture texture{};
        if (run_frames([&] { return bmp_upload_texture(&texture, tbp_picture, cbp_picture, w.picture_area, 0, 0); })) {
            FUZZ_REQUIRE(texture.width >= 1 && texture.width <= 1024 && texture.height >= 8 && texture.height <= 1024 &&
                             texture.height % 8 == 0,
                         "an uploaded picture has a size the gallery draws");
            FUZZ_REQUIRE(pc_gs_ok(), "an accepted picture uploads");
        }
    }
    fuzz_unpoison(w.entry_buffer, area_bytes);
    fuzz_unpoison(w.picture_area, area_bytes);
}
