// The sprite image records and pixels: the input is "\SPRITE\SPHED.PRS;1" (its length in the
// first two bytes, little-endian) and then "\SPRITE\SPDAT.PRS;1", both put on the test disc in
// place of its own. The boot's two asynchronous reads load them and check every record; then a
// sprite list that names every loaded code (and the codes past the records and the code limit)
// is drawn. A record is taken only when its picture fits the page it is drawn from and, when raw,
// lies inside the pixel data; the drawing reads only inside the data and uploads only pictures
// that fit the picture area (the sanitizers and the graphics error watch both).
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "game/play/arcade_sprites.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/frame/mode.hpp"
#include "platform/gs/gs.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

// The pixel file is cut to this much: the records' checks are the same for a short file.
constexpr std::size_t pixels_room = 262144;
constexpr std::size_t list_entries = 400;
std::unique_ptr<FuzzDisc> disc;

void read_async(void (*step)()) {
    g_cd_async_state = 0;
    g_cd_async_busy = 1;
    for (int frame = 0; frame < 100 && g_cd_async_busy && !pc_mode_stopped(); ++frame) {
        step();
        sceCdSync(0);
    }
}

ArcadeSpriteEntry entry(std::uint32_t code, std::size_t i) {
    // Natural size, 16 x 16 drawn, moving across the field; every fourth one mirrored.
    return ArcadeSpriteEntry{static_cast<std::uint16_t>(0x8000 | (i * 7 % 448)),
                             static_cast<std::uint16_t>(0x8000 | (i * 5 % 224)),
                             static_cast<std::uint16_t>((code >> 16 & 0x7F) | (i % 4 == 0 ? 0x6000 : 0)),
                             static_cast<std::uint16_t>(code), 0x0210};
}

// A code drawn from a fixed page at a known place, which takes none of the pixel data.
bool on_fixed_page(std::uint32_t code) {
    for (const FixedPageRange& range : g_fixed_page_ranges) {
        if (code >= range.first && code <= range.last) return range.table[code - range.first].u >= 0;
    }
    return false;
}

}  // namespace

void fuzz_setup() {
    // The pages and colour tables that the boot would have uploaded, as stand-ins.
    fuzz_game_bind_drawing();
    g_dma_gif = sceDmaGetChan(2);
    const std::vector<std::uint8_t> page(1024 * 512, 0);
    gfx_image_upload(GS_BULLET_PICTURE_BLOCK, 8, gs_psm_t8, 0, 0, 512, 512, page.data());
    gfx_image_upload(GS_EXPLOSION_PICTURE_BLOCK, 16, gs_psm_t8, 0, 0, 1024, 512, page.data());
    const std::vector<std::uint16_t> table(256, 0x801F);
    gfx_image_upload(GS_WHITE_CLUT_BLOCK, 1, gs_psm_ct16, 0, 0, 16, 16, table.data());
    for (std::uint32_t p = 0; p < 32; ++p) gfx_image_upload(GS_SPRITE_CLUT_BLOCK + 4 * p, 1, gs_psm_ct16, 0, 0, 16, 16, table.data());
    disc = std::make_unique<FuzzDisc>(std::vector<FuzzDiscFile>{{"\\SPRITE\\SPHED.PRS;1", SPRITE_IMAGES_BYTES + 2048},
                                                               {"\\SPRITE\\SPDAT.PRS;1", pixels_room}});
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    // The test disc's first records with the pixels they name, and the fixed-page codes'.
    const std::vector<std::uint8_t> header = test_disc::sprite_header_file();
    const std::vector<std::uint8_t> pixels = test_disc::sprite_pixel_file();
    for (const std::size_t records : {std::size_t{64}, std::size_t{330}}) {
        std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(records * 8), static_cast<std::uint8_t>(records * 8 >> 8)};
        seed.insert(seed.end(), header.begin(), header.begin() + static_cast<std::ptrdiff_t>(records * 8));
        seed.insert(seed.end(), pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(records * 256));
        seeds.add("records" + std::to_string(records), seed);
    }
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    const FuzzBytes header = cursor.take(cursor.u16());
    const FuzzBytes pixels = cursor.rest().first(std::min(pixels_room, input.size() - std::min(input.size(), header.size() + 2)));
    pc_cdvd_unmount();
    if (!disc->write({header, pixels})) return;
    FUZZ_REQUIRE(fuzz_game_mount(disc->path()), "the disc mounts and its files are found");
    read_async(sprite_header_load_async);
    read_async(sprite_pixels_load_async);
    FUZZ_REQUIRE(!pc_mode_stopped(), "files that fit their areas load");
    FUZZ_REQUIRE(g_sprite_image_count == header.size() / 8, "one record per 8 bytes");
    FUZZ_REQUIRE(g_sprite_pixels_bytes == pixels.size(), "the pixel data is the file");

    for (std::size_t code = 0; code < SPRITE_IMAGE_RECORDS; ++code) {
        if (g_sprite_image_ok[code] == 0) continue;
        FUZZ_REQUIRE(code < g_sprite_image_count, "only a loaded record is taken");
        const SpriteImage& r = g_sprite_images[code];
        FUZZ_REQUIRE(r.width > 0 && r.height > 0, "a taken record has a size");
        if (code <= SPRITE_LAST_DATA_CODE && !on_fixed_page(static_cast<std::uint32_t>(code)) && r.width <= 496 && r.height <= 496 &&
            !packed_image_is_packed(g_sprite_pixels + r.offset, g_sprite_pixels_bytes - r.offset)) {
            FUZZ_REQUIRE(std::size_t{r.offset} + std::size_t(r.width) * std::size_t(r.height) <= g_sprite_pixels_bytes,
                         "a taken raw picture lies inside the pixel data");
        }
    }

    std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
    std::size_t n = 0;
    for (std::uint32_t code = 0; code < g_sprite_image_count && n < list_entries; ++code, ++n) {
        g_arcade_sprites[n] = entry(code, n);
    }
    for (const std::uint32_t code : {std::uint32_t{8040}, std::uint32_t{8041}, std::uint32_t{0x1FE00},
                                     static_cast<std::uint32_t>(g_sprite_image_count)}) {
        g_arcade_sprites[n] = entry(code, n);
        ++n;
    }
    arcade_sprite_draw();
    FUZZ_REQUIRE(g_quad_count <= n, "at most one quad per entry");
    FUZZ_REQUIRE(pc_gs_ok(), "every upload and packet is accepted");
    g_quad_count = 0;
    std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
}
