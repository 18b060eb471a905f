// The ranking screen's fade scripts and their source palettes. The colours are unknown to this
// program: each source holds the neutral colours of the sprite palette it fades in.
#include "game/frontend/ranking_screen.hpp"

#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::uint16_t sprite_area = 0, background_area = 8, palette_bytes = 64, last_colour = 31,
                        speed = 2;
constexpr std::size_t range_words = 7, target_word = 3;

consteval std::array<std::uint16_t, RANKING_FADE_IN_WORDS> fade_in_words() {
    constexpr std::uint16_t palettes[RANKING_FADE_PALETTES] = {0, 1, 4, 5, 6, 7, 8};
    std::array<std::uint16_t, RANKING_FADE_IN_WORDS> w{};
    w[0] = RANKING_FADE_PALETTES;
    for (std::size_t i = 0; i < RANKING_FADE_PALETTES; ++i) {
        const std::size_t at = 1 + i * range_words;
        w[at + 1] = sprite_area;
        w[at + 2] = static_cast<std::uint16_t>(palettes[i] * palette_bytes);
        w[at + 5] = last_colour;
        w[at + 6] = speed;
    }
    return slot_placeholders_stamp(w, {2 * (1 + target_word), 2 * range_words, RANKING_FADE_PALETTES});
}

constexpr std::array<std::array<ArcadeColor, PALETTE_COLORS>, RANKING_FADE_PALETTES> source_palettes() {
    constexpr std::uint16_t palettes[RANKING_FADE_PALETTES] = {0, 1, 4, 5, 6, 7, 8};
    std::array<std::array<ArcadeColor, PALETTE_COLORS>, RANKING_FADE_PALETTES> colours{};
    for (std::size_t i = 0; i < RANKING_FADE_PALETTES; ++i) colours[i] = neutral_palette(palettes[i]);
    return colours;
}

consteval std::array<std::uint16_t, 1 + 4 * (RANKING_FADE_PALETTES + 1)> fade_out_words() {
    constexpr std::uint16_t palettes[RANKING_FADE_PALETTES] = {0, 1, 4, 5, 6, 7, 8};
    std::array<std::uint16_t, 1 + 4 * (RANKING_FADE_PALETTES + 1)> w{};
    w[0] = RANKING_FADE_PALETTES + 1;
    for (std::size_t i = 0; i <= RANKING_FADE_PALETTES; ++i) {
        const bool bank_a = i == RANKING_FADE_PALETTES;
        w[1 + 4 * i] = bank_a ? background_area : sprite_area;
        w[2 + 4 * i] = bank_a ? 0 : static_cast<std::uint16_t>(palettes[i] * palette_bytes);
        w[3 + 4 * i] = last_colour;
        w[4 + 4 * i] = speed;
    }
    return w;
}

}  // namespace

const std::uint16_t ranking_fade_palette_numbers[RANKING_FADE_PALETTES] = {0, 1, 4, 5, 6, 7, 8};
const std::array<std::array<ArcadeColor, PALETTE_COLORS>, RANKING_FADE_PALETTES> ranking_fade_in_palettes =
    source_palettes();
constinit std::array<std::uint16_t, RANKING_FADE_IN_WORDS> ranking_fade_in_script = fade_in_words();
const std::array<std::uint16_t, 1 + 4 * (RANKING_FADE_PALETTES + 1)> ranking_fade_out_script = fade_out_words();
