#pragma once
// Internals shared by the HUD's panel and boss bar files.

#include <algorithm>
#include <cstdint>

#include "game/play/hud.hpp"
#include "game/play/scoring_local.hpp"

// The caption frame text over each side's gauge, and its place (row offset, then player 1's and
// player 2's column).
inline constexpr std::uint32_t HUD_CAPTION_FRAME_TEXT = 0x054F000A;
inline constexpr std::uint16_t HUD_CAPTION_ROW = 212, HUD_TEXT_COLUMN_P1 = 512, HUD_TEXT_COLUMN_P2 = 0x1400;
// The size word of the ship and stock rows.
inline constexpr std::uint16_t HUD_SHIP_ROW_SIZE = 0x208;
inline constexpr std::int16_t HUD_MARKS_MAX = 6;

// A side takes part in the HUD's panels and moves while its lives word is not negative.
inline bool hud_side_takes_part(const ScoreSide& s) { return s.lives >= 0; }
inline std::uint16_t hud_text_column(const ScoreSide& s) {
    return s.index == 0 ? HUD_TEXT_COLUMN_P1 : HUD_TEXT_COLUMN_P2;
}
// The ship marks shown, less 1 (negative for none).
inline std::int16_t hud_marks_less_1(const ScoreSide& s) {
    return static_cast<std::int16_t>(std::min<std::int16_t>(s.lives, HUD_MARKS_MAX) - 1);
}

// The side's caption frame text.
void hud_caption_frame_put(const ScoreSide& s);
// The side's sprite row of ship marks and stock count (hud_p1_ship_and_hyper_count_draw).
void hud_ship_row_draw(const ScoreSide& s, std::int16_t marks_less_1, std::uint16_t long_axis,
                       std::uint16_t short_axis, std::uint16_t size_word);
// The gauge plate and gauge at short offset b (hud_p1_gauge_plate_draw), for a side taking part.
void hud_plate_draw(const ScoreSide& s, std::uint16_t b);
// The side's hyper gauge at the offsets (hud_p1_hyper_gauge_draw_at), for a side taking part.
void hud_gauge_draw(const ScoreSide& s, std::uint16_t d6, std::uint16_t d7);
