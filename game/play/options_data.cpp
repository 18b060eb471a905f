// The option pods' tables: the style templates with their laser-form blocks, sprite and shadow
// lists, the opening radii, the style-b aim offsets and the laser-bomb push-back and shake.
//
// The sprite and shadow codes of the lists and laser-form blocks are this program's own
// numbering (a run of codes per list, from OPTION_CODES), not the retail pictures.
#include <cstddef>
#include <cstdint>

#include "game/play/laser_tables.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::uint16_t w(int v) { return static_cast<std::uint16_t>(v); }
// The first argument lands at the even offset n and the second at n + 1: byte_pair(start2, start1)
// at 54 fills home2 at 54 and home1 at 55.
constexpr std::uint16_t byte_pair(int at_n, int at_next) {
    return arcade_byte_pair(static_cast<std::uint8_t>(at_n), static_cast<std::uint8_t>(at_next));
}

constexpr std::uint16_t OPTION_CODES = 0x0D00;                  // 0x40 per style
constexpr std::uint16_t OPTION_SHADOW_CODES = OPTION_CODES + 0x28;
constexpr std::uint16_t OPTION_LASER_FORM_CODES = OPTION_CODES + 0xC0;

// The template word that lands at OptionSet offset `o` (+6 to +32, then +38 to +98).
constexpr std::size_t style_word(std::size_t o) { return o <= 32 ? (o - 6) / 2 : 14 + (o - 38) / 2; }
// style_word counts words while the slot constants count bytes, hence the factor 2: offset 22 is
// word 8, byte 16, and offset 48 is word 19, byte 38. A slot that no longer matches its field
// stops the build here.
static_assert(2 * style_word(22) == STYLE_FORM_SLOT && 2 * style_word(48) == STYLE_FIRST_FORM_SLOT &&
              2 * style_word(70) == STYLE_SPRITES_SLOT && 2 * style_word(88) == STYLE_SHADOWS_SLOT);

struct StyleValues {
    int style, aim1, aim2, start1, start2, swing, offset;
};

// Offsets 34 and 36, pod 2's position, have no template word, and a word that is not set here
// stays 0. The start angles go in twice, as current and as home angles, and so does the animation
// offset, at 68 and as the restart value at 76.
consteval StyleTemplate style_template(const StyleValues& v, int index) {
    StyleTemplate t{};
    auto at = [&t](std::size_t o, std::uint16_t value) { t[style_word(o)] = value; };
    const std::uint16_t code = w(OPTION_CODES + 0x40 * index), shadow = w(OPTION_SHADOW_CODES + 0x40 * index);
    at(6, w(-1024)), at(8, w(-512)), at(12, code), at(14, 0x0410), at(16, w(v.style));
    at(20, byte_pair(v.aim1, 0)), at(26, byte_pair(v.start1, 0)), at(32, 0x8000);
    at(38, w(-1024)), at(40, w(-512)), at(44, code), at(46, 0x0410);
    at(52, byte_pair(v.aim2, 0)), at(54, byte_pair(v.start2, v.start1)), at(58, byte_pair(v.start2, 0));
    // The charge count starts at 10, the value of OPTIONS_CHARGE_FRAMES, so the two must change
    // together.
    at(60, 0x4000), at(62, byte_pair(10, v.swing)), at(66, byte_pair(1, 0)), at(68, w(v.offset));
    at(74, byte_pair(4, 0)), at(76, w(v.offset)), at(94, shadow), at(98, shadow);
    for (std::size_t slot : {STYLE_FORM_SLOT, STYLE_FIRST_FORM_SLOT, STYLE_SPRITES_SLOT, STYLE_SHADOWS_SLOT})
        t = slot_placeholders_stamp(t, {slot, 4, 1});
    return t;
}

// In each row start1 and start2 add up to 64, so the pods open at angles mirrored about 32: 16 and
// 48, 9 and 55, 24 and 40.
constexpr StyleValues style_values[3] = {
    {2, 0, 0, 16, 48, 2, 124},
    {4, 16, 48, 9, 55, 6, 60},
    {6, 0, 0, 24, 40, 8, 60},
};

template <std::size_t N>
constexpr std::array<std::uint16_t, 2 * N> code_run(std::uint16_t first) {
    // An entry is a long whose high word stays 0: code_run<33>(0x0D00) gives 0, 0x0D00, 0, 0x0D01
    // and so on up to 0x0D20.
    std::array<std::uint16_t, 2 * N> t{};
    for (std::size_t i = 0; i < N; ++i) t[2 * i + 1] = w(first + static_cast<int>(i));
    return t;
}

}  // namespace

constinit std::array<StyleTemplate, 3> option_style_param = {style_template(style_values[0], 0),
                                                             style_template(style_values[1], 1),
                                                             style_template(style_values[2], 2)};
constinit std::array<std::uint16_t, 6> option_style_params =
    slot_placeholders_stamp(std::array<std::uint16_t, 6>{}, {0, 4, 3});

const std::array<std::array<std::uint16_t, 6>, 3> option_laser_form_blocks = [] {
    std::array<std::array<std::uint16_t, 6>, 3> t{};
    for (std::size_t s = 0; s < 3; ++s)
        t[s] = {0, w(OPTION_LASER_FORM_CODES + static_cast<int>(s)), 0, w(OPTION_LASER_FORM_CODES + 8 + static_cast<int>(s)),
                0, 0xFFFF};
    return t;
}();
const std::array<std::array<std::uint16_t, 66>, 3> option_sprite_lists = {
    code_run<33>(OPTION_CODES), code_run<33>(OPTION_CODES + 0x40), code_run<33>(OPTION_CODES + 0x80)};
const std::array<std::array<std::uint16_t, 66>, 3> option_shadow_lists = {
    code_run<33>(OPTION_SHADOW_CODES), code_run<33>(OPTION_SHADOW_CODES + 0x40),
    code_run<33>(OPTION_SHADOW_CODES + 0x80)};

const std::array<std::uint16_t, 6> options_update_table = {224, 224, 240, 232, 232, 248};

// 33 pairs that trace half an oval: entries i and 32 - i share their second value, and their first
// values add up to 3072. Entry 4 is 2240, 640 and entry 28 is 832, 640. An edit to one half needs
// its mirror in the other.
const std::array<std::int16_t, 66> option_aim_table = {
    2304, 0,    2304, 128,  2304, 320,  2304, 448,  2240, 640,  2240, 832,  2176, 1024, 2112, 1216, 2048, 1408,
    1984, 1472, 1920, 1600, 1856, 1664, 1792, 1792, 1728, 1792, 1664, 1792, 1600, 1856, 1536, 1856, 1472, 1856,
    1408, 1792, 1344, 1792, 1280, 1792, 1216, 1664, 1152, 1600, 1088, 1472, 1024, 1408, 960,  1216, 896,  1024,
    832,  832,  832,  640,  768,  448,  768,  320,  768,  128,  768,  0,
};

const std::array<std::uint16_t, 20> option_offsets = {0,   0,   8,   16,  32,  48,  64,  88,  112, 136,
                                                      160, 192, 224, 256, 288, 320, 384, 448, 512, 256};

const std::array<std::uint16_t, 6> D_0025F5A8 = {0, 0, 8, 32, 8, 0};
