#include "game/frontend/ivory_crown_front.hpp"

#include <algorithm>
#include <cstring>

#include "game/frontend/title_screens.hpp"

// The Ivory Crown edition's extend scores and title colours replace the first edition's; "NO
// EXTEND" stays.
void ivory_crown_title_init() {
    for (std::size_t i = 0; i < std::size(extend_points); ++i) {
        std::memcpy(settings_notice_extend_texts[i], extend_points[i], sizeof extend_points[i]);
    }
    std::copy_n(lettering.begin(), PALETTE_COLORS, settings_notice_fade_palettes_at_4.begin());
    std::copy_n(lettering.begin() + PALETTE_COLORS, PALETTE_COLORS, settings_notice_bank_a_palette.begin());
    settings_notice_fade_palettes_at_11 = emblem;
}

std::uint16_t g_ivory_crown_single_loop;
