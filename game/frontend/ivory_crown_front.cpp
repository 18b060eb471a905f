#include "game/frontend/ivory_crown_front.hpp"

#include <cstring>

#include "game/frontend/title_screens.hpp"

// The Ivory Crown edition's extend scores and title colours replace the first edition's; "NO
// EXTEND" stays.
void ivory_crown_title_init() {
    for (std::size_t i = 0; i < std::size(extend_points); ++i) {
        std::memcpy(settings_notice_extend_texts[i], extend_points[i], sizeof extend_points[i]);
    }
    std::memcpy(settings_notice_fade_palettes_at_4, lettering, sizeof settings_notice_fade_palettes_at_4);
    std::memcpy(settings_notice_bank_a_palette, lettering + 32, sizeof settings_notice_bank_a_palette);
    std::memcpy(settings_notice_fade_palettes_at_11, emblem, sizeof settings_notice_fade_palettes_at_11);
}

std::uint16_t g_ivory_crown_single_loop;
