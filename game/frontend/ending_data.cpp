// The ending's tables: the text scripts and their lists, the picture codes, the fade scripts,
// the colours and the offer's positions and digits. The scripts keep their given lines, glyph
// counts, pacing, waits, fades and pictures; the glyphs themselves (the ending's words) and the
// colours are unknown to this program, so every glyph is glyph code 0 and each palette holds the
// neutral colours of the sprite palette it is loaded into.
#include "game/frontend/ending.hpp"

#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace {

// A script under construction; the words after its end stay 0.
struct Script {
    // Value-initialised to zero, and 0 is also a valid glyph code, so the unused tail reads as
    // more glyphs. Only the ENDING_END word keeps a reader out of it, and each script has to
    // finish through end().
    EndingScript w{};
    // Index of the next free word, which is also the number of words written so far.
    std::size_t n = 0;
    constexpr Script& word(std::uint16_t v) {
        // Every script here is a constexpr variable, so reaching this throw stops the build
        // instead of failing at run time. The longest script, offer_message, takes 105 of the 128
        // words: 30 for pacing, 24 for positions, 50 glyphs and the end word.
        if (n >= w.size()) throw "ending script too long";
        w[n++] = v;
        return *this;
    }
    // The high byte delays only the next glyph, the low byte each glyph after it. 0x3000 holds the
    // first glyph for 48 frames and then adds no delay, 0x0404 spaces all of them by 4 frames, and
    // 0x0005 starts at once and then waits 5 frames per glyph.
    constexpr Script& pace(std::uint16_t v) { return word(ENDING_PACE).word(v); }
    // Costs three words. The default short-axis start 0x0200 is the common left edge of the lines;
    // scenes that begin elsewhere pass their own.
    constexpr Script& at(std::uint16_t long_axis, std::uint16_t short_axis = 0x0200) {
        return word(ENDING_AT).word(long_axis).word(short_axis);
    }
    // A word below 0x8000 is a glyph and not a command, so each 0 written here places one glyph of
    // code 0. The count therefore sets both the length of the line and the time it takes under the
    // current pacing.
    constexpr Script& glyphs(int count) {
        for (int i = 0; i < count; ++i) word(0);
        return *this;
    }
    constexpr Script& line(std::uint16_t long_axis, int count) { return at(long_axis).glyphs(count); }
    constexpr Script& wait(std::uint16_t frames) { return word(ENDING_WAIT).word(frames); }
    // The entry indexes ending_common and must be 0 to 4. The script stands still until the fade
    // has ended, so anything meant to happen alongside the fade has to be written before it.
    constexpr Script& fade(std::uint16_t entry) { return word(ENDING_FADE).word(entry); }
    // The group must exist in the fade tables: 0 to 8 for fading the old picture out, but only 0
    // to 4 for fading a new one in. The scripts below use groups above 4 only with picture 0.
    constexpr Script& picture(std::uint16_t p, std::uint16_t group) { return word(ENDING_PICTURE).word(p).word(group); }
    // Returns the word array by value, so the finished constant does not depend on the temporary
    // builder. The end word needs room too, which leaves 127 words for the rest.
    constexpr EndingScript end() { return word(ENDING_END).w; }
};

// The common part.
constexpr EndingScript common_1 = Script{}.pace(0x3000).at(0x3C00, 0x0800).glyphs(10).wait(96).fade(0).end();
constexpr EndingScript common_2 =
    Script{}.pace(0).line(0x4800, 5).line(0x4000, 9).line(0x3800, 12).wait(192).fade(0).end();
// The third scene is the only common one that differs by power style, and only in the length of
// its first line: 11, 10 or 9 glyphs. With style 2 the script takes 2 + 9 + 31 + 2 + 2 + 1 = 47
// words.
constexpr EndingScript common_3(int a, int b, int c) {
    return Script{}.pace(0).line(0x4800, a).line(0x4000, b).line(0x3800, c).wait(192).fade(0).end();
}
constexpr EndingScript common_3_style_2 = common_3(11, 12, 8);
constexpr EndingScript common_3_style_4 = common_3(10, 12, 8);
constexpr EndingScript common_3_style_6 = common_3(9, 12, 8);
constexpr EndingScript common_4 =
    Script{}.pace(0).line(0x4800, 13).line(0x4000, 13).line(0x3800, 11).line(0x3000, 6).wait(256).fade(0).end();
// The last three glyphs have no position of their own, so they continue the second line after its
// 5 glyphs, now at 8 frames each.
constexpr EndingScript common_5 =
    Script{}.pace(0).line(0x4800, 8).line(0x4000, 5).pace(0x0808).glyphs(3).wait(128).fade(4).end();

// Three lines at 0x3000, 0x2800, 0x2000 (and a fourth at 0x1800), the shape of most doll scenes.
constexpr Script lines_3(Script s, int a, int b, int c) { return s.line(0x3000, a).line(0x2800, b).line(0x2000, c); }
// Takes and returns the builder by value, so the caller's opening commands come first and more
// commands can be chained onto the result.
constexpr Script lines_4(Script s, int a, int b, int c, int d) { return lines_3(s, a, b, c).line(0x1800, d); }

// Power style 2.
constexpr EndingScript doll_b_1 = lines_3(Script{}.picture(1, 3).pace(0x2000), 10, 8, 8).wait(192).fade(0).end();
constexpr EndingScript doll_b_2 = lines_3(Script{}.pace(0), 12, 8, 7).wait(192).fade(0).end();
constexpr EndingScript doll_b_3 = lines_3(Script{}.pace(0x0404), 13, 13, 8).wait(96).fade(0).end();
// The picture change is requested before the text fade because fade() holds the script until it is
// done; in this order the old picture starts to go while the text is still fading.
constexpr EndingScript doll_b_4 = lines_3(Script{}.pace(0), 9, 11, 13).wait(192).picture(2, 4).fade(0).end();
constexpr EndingScript doll_b_5 = Script{}.pace(0).line(0x3000, 9).wait(96).fade(0).end();
constexpr EndingScript doll_b_6 = Script{}.pace(0).line(0x3000, 11).line(0x2800, 12).wait(96).fade(0).end();
constexpr EndingScript doll_b_7 = Script{}.pace(0).line(0x3000, 9).wait(96).fade(0).end();
constexpr EndingScript doll_b_8 =
    lines_3(Script{}.pace(0), 11, 9, 6).at(0x1800).pace(0x0202).glyphs(12).wait(192).picture(0, 3).fade(3).end();
constexpr EndingScript doll_b_9 = Script{}
                                      .pace(0x0404)
                                      .at(0x4000, 0x0800)
                                      .glyphs(8)
                                      .at(0x3800, 0x0800)
                                      .glyphs(7)
                                      .pace(0x1010)
                                      .glyphs(3)
                                      .wait(96)
                                      .fade(4)
                                      .end();

// Power style 4.
constexpr EndingScript doll_c_1 = lines_4(Script{}.picture(3, 3).pace(0x2000), 11, 11, 10, 6).wait(256).fade(0).end();
constexpr EndingScript doll_c_2 = lines_3(Script{}.pace(0), 12, 11, 11).wait(192).fade(0).end();
constexpr EndingScript doll_c_3 = Script{}.pace(0x0404).line(0x3000, 11).line(0x2800, 11).wait(96).fade(0).end();
// Picture group 3 and text fade 3 both run at speed 3, so the picture and the text go to black at
// the same rate. doll_b_8 and doll_d_3 end the same way.
constexpr EndingScript doll_c_4 = lines_4(Script{}.pace(0), 7, 13, 10, 13).wait(256).picture(0, 3).fade(3).end();
constexpr EndingScript doll_c_5 = Script{}
                                      .pace(0x0808)
                                      .line(0x5000, 6)
                                      .pace(0x2002)
                                      .line(0x4800, 13)
                                      .line(0x4000, 7)
                                      .line(0x3800, 9)
                                      .pace(0x4002)
                                      .line(0x2800, 10)
                                      .line(0x2000, 13)
                                      .wait(256)
                                      .fade(0)
                                      .end();
constexpr EndingScript doll_c_6 = lines_4(Script{}.picture(4, 4).pace(0x2000), 12, 6, 12, 10).wait(256).fade(0).end();
// Group 7 is valid here because picture 0 is requested: it exists in picture_change_update_table,
// while ending_picture_fades stops at group 4.
constexpr EndingScript doll_c_7 =
    Script{}.picture(0, 7).pace(0x0404).line(0x3000, 9).pace(0x1818).glyphs(3).wait(96).fade(4).end();

// Power style 6.
constexpr EndingScript doll_d_1 = lines_3(Script{}.picture(5, 3).pace(0x2000), 12, 5, 11).wait(192).fade(0).end();
constexpr EndingScript doll_d_2 = lines_3(Script{}.pace(0), 9, 12, 13).wait(192).fade(0).end();
constexpr EndingScript doll_d_3 = Script{}.pace(0x0404).line(0x3000, 13).wait(96).picture(0, 3).fade(3).end();
constexpr EndingScript doll_d_4 = Script{}
                                      .pace(0)
                                      .line(0x5000, 8)
                                      .line(0x4800, 10)
                                      .line(0x4000, 9)
                                      .pace(0x4002)
                                      .line(0x3000, 5)
                                      .wait(128)
                                      .fade(0)
                                      .end();
constexpr EndingScript doll_d_5 = Script{}
                                      .picture(6, 4)
                                      .pace(0x1000)
                                      .line(0x3000, 8)
                                      .line(0x2800, 6)
                                      .pace(0x0808)
                                      .glyphs(3)
                                      .wait(96)
                                      .fade(0)
                                      .end();
// The picture is sent away in the middle of the fourth line: 4 glyphs come before the request,
// then 6 more and a slower 3 continue on the same line, 13 in all.
constexpr EndingScript doll_d_6 = lines_4(Script{}.pace(0x0005), 5, 10, 5, 4)
                                      .picture(0, 6)
                                      .glyphs(6)
                                      .pace(0x1010)
                                      .glyphs(3)
                                      .wait(96)
                                      .fade(4)
                                      .end();

// The second-loop offer: the message, then the two choices; 50 glyphs, no wait and no fade, so
// the lines stay for the choice.
constexpr EndingScript offer_message = Script{}
                                           .pace(0x4004)
                                           .at(0x5000, 0x0600)
                                           .glyphs(6)
                                           .at(0x4800, 0x0600)
                                           .pace(0x3030)
                                           .glyphs(1)
                                           .pace(0x0004)
                                           .glyphs(3)
                                           .at(0x4000, 0x0600)
                                           .pace(0x3030)
                                           .glyphs(1)
                                           .pace(0x0004)
                                           .glyphs(4)
                                           .at(0x3800, 0x0600)
                                           .pace(0x1010)
                                           .glyphs(1)
                                           .pace(0x0003)
                                           .glyphs(6)
                                           .at(0x3000, 0x0600)
                                           .pace(0x2020)
                                           .glyphs(1)
                                           .pace(0x0003)
                                           .glyphs(10)
                                           .at(0x2000, 0x0600)
                                           .pace(0x4040)
                                           .glyphs(1)
                                           .pace(0x2020)
                                           .glyphs(3)
                                           .pace(0x3030)
                                           .glyphs(1)
                                           .pace(0x0303)
                                           .glyphs(7)
                                           .pace(0x2020)
                                           .at(0x1000, 0x0C00)
                                           .glyphs(1)
                                           .pace(0x0404)
                                           .glyphs(1)
                                           .at(0x1000, 0x2600)
                                           .glyphs(3)
                                           .end();

// last_colour is an index, so 31 covers the 32 colours of one palette, which occupy palette_bytes.
constexpr std::uint16_t sprite_area = 0, palette_bytes = 64, last_colour = 31;

// The first word counts the ranges; each range then takes four words: area, byte offset, last
// colour and speed. This single range at offset 0 is the text's palette, so the picture's palettes
// stay as they are.
constexpr EndingBlackFade1 text_to_black(std::uint16_t speed) { return {1, sprite_area, 0, last_colour, speed}; }
// The palette numbers become byte offsets, so 1 and 2 give 64 and 128. The casts are needed
// because the products are int, which a braced list of 16-bit words does not accept.
constexpr EndingBlackFade2 two_to_black(std::uint16_t first, std::uint16_t second, std::uint16_t speed) {
    return {2,           sprite_area, static_cast<std::uint16_t>(first * palette_bytes), last_colour, speed,
            sprite_area, static_cast<std::uint16_t>(second * palette_bytes), last_colour, speed};
}
// Fade-in ranges of sprite palettes from black; the target links are stored at boot.
template <std::size_t N>
consteval std::array<std::uint16_t, 1 + 7 * N> fade_in_of(const std::uint16_t (&palettes)[N], std::uint16_t speed) {
    // The number of palettes is deduced from the array and sets the result's size at seven words
    // per range: two palettes give the 15 words of EndingFadeIn2, three the 22 of EndingFadeIn3.
    return neutral_fade_in(neutral_sprite_ranges_of(palettes), speed);
}
constexpr std::uint16_t picture_palettes[] = {1, 2};
constexpr std::uint16_t ending_palettes[] = {0, 1, 2};

}  // namespace

// Rows follow the style index and differ only in their third entry. Five of the ten entries are
// filled; the rest are null, and the first null ends the list.
const EndingScriptList ending_common_lists[3] = {
    {common_1.data(), common_2.data(), common_3_style_2.data(), common_4.data(), common_5.data()},
    {common_1.data(), common_2.data(), common_3_style_4.data(), common_4.data(), common_5.data()},
    {common_1.data(), common_2.data(), common_3_style_6.data(), common_4.data(), common_5.data()},
};
// Nine scripts leave exactly one null entry in the ten. A tenth would still compile but leave the
// list without its end mark, so ENDING_LIST_ENTRIES has to grow first.
const EndingScriptList ending_doll_b = {doll_b_1.data(), doll_b_2.data(), doll_b_3.data(), doll_b_4.data(),
                                        doll_b_5.data(), doll_b_6.data(), doll_b_7.data(), doll_b_8.data(),
                                        doll_b_9.data()};
const EndingScriptList ending_doll_c = {doll_c_1.data(), doll_c_2.data(), doll_c_3.data(), doll_c_4.data(),
                                        doll_c_5.data(), doll_c_6.data(), doll_c_7.data()};
// Holds the six scripts of power style 6.
const EndingScriptList ending_mode_second_loop_message_table = {doll_d_1.data(), doll_d_2.data(), doll_d_3.data(),
                                                                doll_d_4.data(), doll_d_5.data(), doll_d_6.data()};
const EndingScriptList ending_mode_doll_a_table_4 = {offer_message.data()};

// Entry 0 is no picture. The scripts of style 2 use pictures 1 and 2, style 4 uses 3 and 4, style
// 6 uses 5 and 6.
const std::uint32_t ending_task_table[ENDING_PICTURES] = {0, 5476, 5477, 5474, 5475, 5472, 5473};

// The index equals the speed, so fade(3) in a script means speed 3; keep the order when adding
// entries.
const EndingBlackFade1 ending_common[ENDING_TEXT_FADES] = {text_to_black(0), text_to_black(1), text_to_black(2),
                                                           text_to_black(3), text_to_black(4)};
const EndingBlackFade2 picture_change_update_table[PICTURE_OUT_GROUPS] = {
    two_to_black(1, 2, 0), two_to_black(1, 2, 1), two_to_black(1, 2, 2), two_to_black(1, 2, 3), two_to_black(1, 2, 4),
    two_to_black(1, 2, 5), two_to_black(1, 2, 6), two_to_black(1, 2, 7), two_to_black(1, 2, 8),
};
// Not const, because the target links are written into these arrays at boot. constinit guarantees
// that the other words are in place before any start-up code runs.
constinit EndingFadeIn2 ending_picture_fades[PICTURE_IN_GROUPS] = {
    fade_in_of(picture_palettes, 0), fade_in_of(picture_palettes, 1), fade_in_of(picture_palettes, 2),
    fade_in_of(picture_palettes, 3), fade_in_of(picture_palettes, 4),
};
constinit EndingFadeIn3 ending_fade_in_table = fade_in_of(ending_palettes, 0);
// Covers sprite palettes 0 and 3, offsets 0 and 192, at speed 4; the picture's palettes 1 and 2
// are left out.
const EndingBlackFade2 ending_mode_doll_a_table = two_to_black(0, 3, 4);

// The text fades drive this palette to black, so these colours have to be loaded again before the
// next script's glyphs can be seen.
const std::array<ArcadeColor, PALETTE_COLORS> ending_fade_in_table_at_4 = neutral_palette(0);
const std::array<ArcadeColor, PALETTE_COLORS> ending_fade_in_05 = neutral_palette(1);
const std::array<ArcadeColor, PALETTE_COLORS> ending_fade_in_09 = neutral_palette(2);

// Long axis in the high word, short axis in the low. Both share 0x1200, and the short values
// 0x0580 and 0x2180 lie before the two choices that offer_message places at 0x0C00 and 0x2600.
const std::uint32_t ending_mode_doll_a_table_3[2] = {0x12000580, 0x12002180};
// Seconds 0 to 9 map to 240 plus the digit, so 7 gives 247. Entry 10 is 0, so no digit shows
// during the tenth second.
const std::uint32_t ending_mode_doll_a_table_2[11] = {240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 0};
