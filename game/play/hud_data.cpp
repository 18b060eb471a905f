// The HUD's tables (arcade data): caption sprites and texts, the big hit counter's digits, label
// and palettes, the combo gauge levels, the ship marks and stock counts. The palettes' colours
// are unknown to this program and are its neutral colours; the combo gauge's falling levels
// between its first and last entries are unknown too: frame 0.
#include <array>
#include <cstdint>

#include "game/play/hud.hpp"
#include "game/tables/neutral_colours.hpp"

namespace {

constexpr std::uint32_t text_of(std::uint32_t tile) { return (tile << 16) | 0x000A; }

constexpr std::array<ArcadeLong, MAXIMUM_TEXT_ENTRIES> maximum_text_block() {
    std::array<ArcadeLong, MAXIMUM_TEXT_ENTRIES> t{};
    for (std::uint32_t i = 0; i < 44; ++i) t[i] = arcade_long_make(0xE91 - i);
    const std::uint32_t suffixes[3] = {0x522, 0x525, 0x528};
    for (std::size_t i = 0; i < 3; ++i) t[MAXIMUM_TEXT_SUFFIXES + i] = arcade_long_make(text_of(suffixes[i]));
    for (std::uint32_t digit = 0; digit < 10; ++digit)
        t[MAXIMUM_TEXT_DIGITS + digit] = arcade_long_make(text_of(0x4C8 + 9 * digit));
    for (std::uint32_t tens = 1; tens < 10; ++tens)
        t[MAXIMUM_TEXT_TENS + tens] = arcade_long_make(text_of(0x492 + 6 * (tens - 1)));
    return t;
}

template <std::size_t N>
constexpr std::array<std::uint32_t, N> codes_falling(std::uint32_t first) {
    std::array<std::uint32_t, N> t{};
    for (std::size_t i = 0; i < N; ++i) t[i] = first - static_cast<std::uint32_t>(i);
    return t;
}

constexpr std::array<std::uint32_t, 10> digit_texts(std::uint32_t first, std::uint32_t zero) {
    std::array<std::uint32_t, 10> t{};
    t[0] = text_of(zero);
    for (std::uint32_t digit = 1; digit < 10; ++digit) t[digit] = text_of(first + digit - 1);
    return t;
}

template <std::size_t N>
constexpr std::array<std::uint8_t, N> combo_levels() {
    std::array<std::uint8_t, N> t{};
    t[1] = 31;
    return t;
}

}  // namespace

const std::array<ArcadeLong, MAXIMUM_TEXT_ENTRIES> g_maximum_text = maximum_text_block();
const std::array<std::uint32_t, 15> hyper_text_frames = codes_falling<15>(0xD3E);
const std::array<std::uint32_t, 10> multiplier_ones_text = [] {
    std::array<std::uint32_t, 10> t{};
    for (std::uint32_t digit = 0; digit < 10; ++digit) t[digit] = text_of(0x4CA + 9 * digit);
    return t;
}();
// Row 0's digit 0 is tile 0: a leading place that is never shown.
const std::array<std::array<std::uint32_t, 10>, 4> hit_count_digit_text{
    digit_texts(0x5AA, 0), digit_texts(0x5C8, 0x5C7), digit_texts(0x5E6, 0x5E5), digit_texts(0x604, 0x603)};
const std::array<std::uint32_t, 4> hud_hit_digit_sets{0xCA3, 0xCAD, 0xCB7, 0xCC1};
const std::array<std::uint16_t, 10> hud_digit_offsets{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::array<std::uint32_t, 12> hud_hit_label_frames = codes_falling<12>(0xD78);
// Unknown to this program: the neutral colours of sprite palettes 8 and 7, into which the boss bar
// loads them.
const std::array<std::uint16_t, 32> hit_count_base_palette = neutral_palette(8);
const std::array<std::uint16_t, 32> hit_count_flash_palette = neutral_palette(7);
const std::array<std::uint8_t, 57> combo_gauge_levels_loop1 = combo_levels<57>();
const std::array<std::uint8_t, 91> combo_gauge_levels_loop2 = combo_levels<91>();
const std::array<std::uint32_t, 2> lives_sprites_p1{0xA4C, 0xA4E};
const std::array<std::uint32_t, 2> lives_sprites_p2{0xA4D, 0xA4F};
const std::array<std::uint32_t, 6> hyper_item_count_sprites = [] {
    std::array<std::uint32_t, 6> t{};
    for (std::uint32_t stocks = 0; stocks < t.size(); ++stocks) t[stocks] = 0xD2A + stocks;
    return t;
}();
