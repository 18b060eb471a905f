// The kanji font: the input is "\DATA\FONT.GF;1" on the test disc. The boot's font read either
// stops the run with a message (a file smaller than the font's 8844 glyphs, or larger than the
// font buffer) and leaves the buffer as it was, or brings the whole file into the buffer, after
// which every glyph the text writers may name uploads from inside it.
#include <cstring>
#include <memory>
#include <vector>

#include "game/runtime/cd_io.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/text/text_font.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/gs/gs.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

constexpr const char* font_path = "\\DATA\\FONT.GF;1";
std::unique_ptr<FuzzDisc> disc;
std::vector<std::uint8_t> buffer_before;

std::size_t whole_sectors(std::size_t bytes) { return (bytes + 2047) / 2048 * 2048; }

void read_font() {
    g_cd_async_state = 0;
    g_cd_async_busy = 1;
    for (int frame = 0; frame < 200 && g_cd_async_busy && !pc_mode_stopped(); ++frame) {
        font_load_async();
        sceCdSync(0);
    }
}

}  // namespace

void fuzz_setup() {
    disc = std::make_unique<FuzzDisc>(std::vector<FuzzDiscFile>{{font_path, FONT_BUFFER_BYTES + 2048}});
    FUZZ_REQUIRE(disc->write({test_disc_file(font_path)}) && fuzz_game_mount(disc->path()), "the test disc mounts");
    font_init();
    buffer_before.resize(FONT_BUFFER_BYTES);
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    std::vector<std::uint8_t> font = test_disc_file(font_path);
    seeds.add("FONT.GF", font);
    seeds.add("one-byte-short", FuzzBytes(font).first(FONT_FILE_BYTES - 1));
    font.resize(FONT_BUFFER_BYTES, 0x11);
    seeds.add("fills-the-buffer", font);
    font.push_back(0x22);
    seeds.add("one-byte-over", font);
}

void fuzz_one_input(FuzzBytes font) {
    pc_cdvd_unmount();
    if (!disc->write({font})) return;
    FUZZ_REQUIRE(fuzz_game_mount(disc->path()), "the disc mounts and its files are found");
    std::memcpy(buffer_before.data(), g_font_file_buf, FONT_BUFFER_BYTES);
    read_font();
    if (font.size() < FONT_FILE_BYTES || whole_sectors(font.size()) > FONT_BUFFER_BYTES) {
        FUZZ_REQUIRE(pc_mode_stopped(), "a font that does not fit stops the run");
        FUZZ_REQUIRE(std::memcmp(buffer_before.data(), g_font_file_buf, FONT_BUFFER_BYTES) == 0,
                     "a refused font leaves the buffer as it was");
        return;
    }
    FUZZ_REQUIRE(!pc_mode_stopped() && !g_cd_async_busy, "a font that fits is read");
    FUZZ_REQUIRE(std::memcmp(g_font_file_buf, font.data(), font.size()) == 0, "the buffer holds the font");
    const int glyphs[] = {0, 1, FONT_HALF_WIDTH_BASE + 'A', FONT_FRAME_TILE_BASE, FONT_GLYPH_COUNT - 1};
    int slot = 0;
    for (const int glyph : glyphs) {
        FUZZ_REQUIRE(font_glyph_valid(glyph), "every glyph of the font is valid");
        font_glyph_upload(glyph, slot++, 0, 0);
    }
    FUZZ_REQUIRE(!font_glyph_valid(FONT_GLYPH_COUNT) && !font_glyph_valid(-1), "no glyph past the font is valid");
    FUZZ_REQUIRE(pc_gs_ok(), "the glyphs upload");
}
