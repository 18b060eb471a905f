// Where the attract's single screens put what the player sees: the caution text's lines and how
// long it holds, the title's sprites and glyph lines, the logo sprite, and the splash's hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif
#include "game/frontend/splash.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

namespace title_screens_test_cases {

// The text of a wide line as the caution step leaves it: the top tile of each of its 28 columns,
// turned back into the character whose wide glyph it is ('?' for none).
std::string wide_line(int top_row) {
    std::string text;
    for (int column = 0; column < 28; ++column) {
        const auto top = static_cast<std::uint16_t>(g_text_layer[column * 64 + top_row] >> 16);
        const auto bottom = static_cast<std::uint16_t>(g_text_layer[column * 64 + top_row - 1] >> 16);
        char found = '?';
        for (int c = 0x20; c < 0x80; ++c) {
            if (g_wide_font_codes[c - 0x20] == top && bottom == top + 16) {
                found = static_cast<char>(c);
                break;
            }
        }
        text += found;
    }
    return text;
}

class Caution : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        layers_clear_all();
        layers_reset();
        std::memset(task, 0, sizeof task);
        g_attract_step = ATTRACT_STEP_CAUTION;
    }
    void TearDown() override {
        layers_clear_all();
        layers_reset();
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
    // One frame of the step, with the frame end's flush of the text writes.
    void step() {
        reg_a5 = task;
        attract_step_caution_text();
        deferred_text_flush();
    }
    alignas(4) std::uint8_t task[64];
};

const char* const caution_lines[14] = {
    "  THIS GAME IS FOR USE IN   ", "           JAPAN            ", "  ONLY. SALES, EXPORT, OR   ",
    "  OPERATION OUTSIDE THIS    ", "  COUNTRY MAY BE CONSTRUED  ", "  AS COPYRIGHT AND          ",
    "  TRADEMARK INFRINGEMENT.   ", "  VIOLATORS ARE SUBJECT TO  ", "  SEVERE PENALTIES AND      ",
    "  WILL BE PROSECUTED TO     ", "  THE FULL EXTENT OF THE    ", "  LAW.                      ",
    // The second edition's thirteenth line names its library; the first edition's is blank.
    edition::ember ? " SCELIB 2.6   01/10 DVD     " : "                            ",
    "    2002.04.05.MASTER VER   ",
};

// Line k comes in the k-th frame at position 184 - 12k, which is the wide text's top row
// 46 - 3k; after 14 frames all fourteen stand, and the screen leaves for the ranking in its 300th.
TEST_F(Caution, FourteenLinesOneAFrameDownFromRow46ThenTheRankingAfter300Frames) {
    step();
    EXPECT_EQ(wide_line(46), caution_lines[0]);
    EXPECT_EQ(g_text_layer[0 * 64 + 43], 0u) << "one line a frame";
    for (int frame = 2; frame <= 14; ++frame) step();
    for (int k = 0; k < 14; ++k) EXPECT_EQ(wide_line(46 - 3 * k), caution_lines[k]) << "line " << k;
    EXPECT_EQ(g_text_layer[2 * 64 + 4], 0u) << "nothing below the last line";
    for (int frame = 15; frame < 300; ++frame) step();
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_CAUTION) << "frame 299";
    EXPECT_NE(g_text_layer[2 * 64 + 46], 0u);
    step();
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_RANKING) << "frame 300";
    EXPECT_EQ(g_text_layer[2 * 64 + 46], 0u) << "the text is cleared as it leaves";
}

#if !EMBER_EDITION
TEST_F(Caution, TheIvoryCrownEditionPrintsItsOwnVersionLine) {
    g_ivory_crown_active = 1;
    for (int frame = 1; frame <= 14; ++frame) step();
    EXPECT_EQ(wide_line(46 - 3 * 13), "    2002.10.07.IVORY VER    ");
    EXPECT_EQ(wide_line(46 - 3 * 12), std::string(28, ' '));
}
#endif

struct Drawn {
    std::uint32_t code;
    int long_px, short_px;
    std::uint16_t size, attribute;
};

std::vector<Drawn> queued_layer1() {
    std::vector<Drawn> out;
    const std::size_t count = sprite_queue_used(SpriteCategory::layer1) / SPRITE_ENTRY_BYTES;
    for (std::size_t i = 0; i < count; ++i) {
        SpriteEntry e;
        std::memcpy(&e, g_sprite_queues + sprite_queue_offset(SpriteCategory::layer1) + i * SPRITE_ENTRY_BYTES,
                    sizeof e);
        out.push_back({static_cast<std::uint32_t>(e.code_high) << 16 | e.code_low, e.position_long & 0x7FF,
                       e.position_short & 0x3FF, e.size, e.attribute});
    }
    return out;
}

// The title's sprites in their order (positions in 1/64 pixel become whole pixels), then the three
// glyph lines; the Ivory Crown edition leaves sprite 5464 out. The first piece draws with palette
// 1, the other four with palette 0, or 1 in the second edition.
TEST(TitleSprites, TheTitlePiecesAndGlyphLinesStandAtTheirPlaces) {
    pc_arcade_address_init();
    for (const bool ivory : {false, true}) {
#if EMBER_EDITION
        if (ivory) break;
#else
        g_ivory_crown_active = ivory ? 1 : 0;
#endif
        SCOPED_TRACE(ivory ? "Ivory Crown" : "first edition");
        sprite_lists_reset();
        settings_notice_draw();
        EXPECT_EQ(cond_flag, 1);
        const std::vector<Drawn> drawn = queued_layer1();
        const std::uint16_t rest = edition::ember ? 1 : 0;
        std::vector<Drawn> pieces = {
            {5466, 0x1A00 / 64, 0x0800 / 64, 0x20A0, 1}, {5468, 0x0E00 / 64, 0x0200 / 64, 0x30C0, rest},
            {5465, 0x4A00 / 64, 0x1C00 / 64, 0x0260, rest}, {5464, 0x6400 / 64, 0x3000 / 64, 0x0410, rest},
            {5467, 0x0400 / 64, 0x0400 / 64, 0x0620, rest},
        };
        if (ivory) pieces.erase(pieces.begin() + 3);
        ASSERT_EQ(drawn.size(), pieces.size() + 59);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(pieces[i].code);
            EXPECT_EQ(drawn[i].code, pieces[i].code);
            EXPECT_EQ(drawn[i].long_px, pieces[i].long_px);
            EXPECT_EQ(drawn[i].short_px, pieces[i].short_px);
            EXPECT_EQ(drawn[i].size, pieces[i].size);
            EXPECT_EQ(drawn[i].attribute, pieces[i].attribute);
        }
        // 19 glyphs at long axis 0x0F00, 25 at 0x0C00, 15 at 0x0900, each on the short-axis
        // steps 0x0100 + 0x0200 n (n 0-26).
        const struct {
            int long_px, count;
        } lines[] = {{0x0F00 / 64, 19}, {0x0C00 / 64, 25}, {0x0900 / 64, 15}};
        std::size_t at = pieces.size();
        for (const auto& line : lines) {
            for (int g = 0; g < line.count; ++g, ++at) {
                const Drawn& d = drawn[at];
                EXPECT_EQ(d.long_px, line.long_px) << "glyph " << at;
                EXPECT_EQ((d.short_px - 0x0100 / 64) % (0x0200 / 64), 0) << "glyph " << at;
                EXPECT_LE(d.short_px, 0x3500 / 64) << "glyph " << at;
                EXPECT_EQ(d.size, 0x0208) << "glyph " << at;
                EXPECT_EQ(d.attribute, 2) << "glyph " << at;
            }
        }
    }
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
    sprite_lists_reset();
    logo_sprite_draw();
    const std::vector<Drawn> logo = queued_layer1();
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_EQ(logo[0].code, 5469u);
    EXPECT_EQ(logo[0].long_px, 0x2000 / 64);
    EXPECT_EQ(logo[0].short_px, 0x0E00 / 64);
    EXPECT_EQ(logo[0].size, 0x1870);
    EXPECT_EQ(logo[0].attribute, 0);
    sprite_lists_reset();
}

// The timed notice and the static title load their colours at once: the panel's into background
// palette 0, the three sprite palettes 0, 1 and 2 from their own tables.
TEST(TitlePalettes, TheTimedNoticeAndTheStaticTitleLoadTheirPalettesAtOnce) {
    pc_arcade_address_init();
    for (void (*const routine)() : {settings_notice_update_timed, settings_notice_draw_static}) {
        settings_notice_begin();
        std::fill_n(g_palette_bank_a, 32, ArcadeColor{0x7C1F});
        std::fill_n(g_palette_bank_b, 3 * 32, ArcadeColor{0x7C1F});
        routine();
        EXPECT_EQ(std::memcmp(g_palette_bank_a, settings_notice_bank_a_palette.data(), 64), 0);
        EXPECT_EQ(std::memcmp(&g_palette_bank_b[0], settings_notice_fade_palettes_at_4.data(), 64), 0);
        EXPECT_EQ(std::memcmp(&g_palette_bank_b[32], settings_notice_fade_palettes_at_11.data(), 64), 0);
        EXPECT_EQ(std::memcmp(&g_palette_bank_b[64], settings_notice_fade_palettes_at_18.data(), 64), 0);
    }
    sprite_lists_reset();
    layers_clear_all();
    layers_reset();
}

#if !EMBER_EDITION
// The Ivory Crown edition's title set-up: its three extend pairs replace the first three (rows 16
// and 15 of its notice), NO EXTEND stays; its lettering and emblem colours replace three palettes.
TEST(TitlePalettes, TheIvoryCrownTitleTakesItsExtendLinesAndColours) {
    pc_arcade_address_init();
    NoticeLine kept_texts[4][2];
    std::memcpy(kept_texts, settings_notice_extend_texts, sizeof kept_texts);
    const auto kept_4 = settings_notice_fade_palettes_at_4, kept_11 = settings_notice_fade_palettes_at_11,
               kept_a = settings_notice_bank_a_palette;
    ivory_crown_title_init();
    g_ivory_crown_active = 1;
    const auto line = [](int row) {
        std::string text;
        for (int c = 0; c < 28; ++c) text += static_cast<char>(g_text_layer[c * 64 + row] >> 16);
        return text;
    };
    const char* const expected[4][2] = {
        {"       1ST 20000000PTS      ", "       2ND 50000000PTS      "},
        {"      1ST  60000000PTS      ", "      2ND 120000000PTS      "},
        {"       1ST  7000000PTS      ", "       2ND 18000000PTS      "},
        {"          NO EXTEND         ", "                            "},
    };
    for (std::uint8_t extend = 0; extend < 4; ++extend) {
        SCOPED_TRACE(int{extend});
        g_setting_extend = extend;
        settings_notice_begin();
        EXPECT_EQ(line(16), expected[extend][0]);
        EXPECT_EQ(line(15), expected[extend][1]);
    }
    EXPECT_TRUE(std::equal(lettering.begin(), lettering.begin() + 32, settings_notice_fade_palettes_at_4.begin()));
    EXPECT_TRUE(std::equal(lettering.begin() + 32, lettering.end(), settings_notice_bank_a_palette.begin()));
    EXPECT_EQ(settings_notice_fade_palettes_at_11, emblem);
    std::memcpy(settings_notice_extend_texts, kept_texts, sizeof kept_texts);
    settings_notice_fade_palettes_at_4 = kept_4;
    settings_notice_fade_palettes_at_11 = kept_11;
    settings_notice_bank_a_palette = kept_a;
    g_ivory_crown_active = 0;
    g_setting_extend = 0;
    layers_clear_all();
    layers_reset();
}
#endif

// The splash picture shows from its first frame; it holds 240 frames counted from the frame in
// which the fade-in has ended, then fades out and is taken down when that fade is over.
TEST(Splash, HoldsTwoHundredFortyFramesBetweenItsFades) {
    g_splash_step = 0;
    g_splash_timer = SPLASH_FRAMES;
    g_splash_visible = 0;
    g_fade_state = 1;  // the fade-in still runs
    splash_update();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(g_splash_visible, 1) << "shown while it fades in";
    g_fade_state = 0;
    splash_update();  // the fade-in is over
    EXPECT_EQ(cond_flag, 1);
    int held = 0;
    while (g_fade_state == 0 && held < 1000) {
        splash_update();
        EXPECT_EQ(cond_flag, 1);
        ++held;
    }
    EXPECT_EQ(held, 240) << "the fade-out starts in the 240th frame of the hold";
    EXPECT_EQ(g_splash_visible, 1);
    splash_update();
    EXPECT_EQ(cond_flag, 1) << "while the fade-out runs";
    EXPECT_EQ(g_splash_visible, 1);
    g_fade_state = 0;
    splash_update();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_splash_visible, 0);
    fade_reset();
}

}  // namespace title_screens_test_cases
