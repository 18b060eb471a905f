// The ranking screen's fade scripts and their own source palettes. The colours are unknown to this
// program: each source holds the neutral colours of the sprite palette it fades in.
#include "game/frontend/ranking_screen.hpp"

#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::uint16_t speed = 2;


constexpr std::uint16_t fade_palettes[RANKING_FADE_PALETTES] = {0, 1, 4, 5, 6, 7, 8};
// The fade to black takes background palette 0 after the sprite palettes.
consteval std::array<NeutralFadeRange, RANKING_FADE_PALETTES + 1> fade_out_ranges() {
    std::array<NeutralFadeRange, RANKING_FADE_PALETTES + 1> r{};
    for (std::size_t i = 0; i < RANKING_FADE_PALETTES; ++i) r[i] = {NEUTRAL_FADE_SPRITES, fade_palettes[i]};
    r[RANKING_FADE_PALETTES] = {NEUTRAL_FADE_BACKGROUND, 0};
    return r;
}

}  // namespace

const std::uint16_t ranking_fade_palette_numbers[RANKING_FADE_PALETTES] = {0, 1, 4, 5, 6, 7, 8};
const std::array<ArcadeColor, PALETTE_COLORS> D_00262230 = neutral_palette(0);
const std::array<ArcadeColor, PALETTE_COLORS> D_00262270 = neutral_palette(1);
const std::array<ArcadeColor, PALETTE_COLORS> D_002622F0 = neutral_palette(4);
const std::array<ArcadeColor, PALETTE_COLORS> D_00262330 = neutral_palette(5);
const std::array<ArcadeColor, PALETTE_COLORS> D_00262370 = neutral_palette(6);
constinit std::array<std::uint16_t, RANKING_FADE_IN_WORDS> ranking_fade_in_script =
    neutral_fade_in(neutral_sprite_ranges_of(fade_palettes), speed);
const std::array<std::uint16_t, 1 + 4 * (RANKING_FADE_PALETTES + 1)> ranking_fade_out_script =
    neutral_fade_to_black(fade_out_ranges(), speed);
