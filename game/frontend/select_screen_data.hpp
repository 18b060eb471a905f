#pragma once
// Tables of the ship select and the join panel: the side records with their input links, the doll
// objects' links, the join tables, and the art of the screen (palettes, and the sprite codes and
// places of the doll pictures, doll texts, flashes, zoom pieces, sparkles, arrows, highlight and
// countdown). The art comes with the game's data and is not part of this program: the screen's
// palette and the three doll palettes hold the program's neutral colours, and every art sprite
// code is 0, at the places given here.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/video/palette.hpp"

// Ship choice (figsel_data_1p / _2p) and doll choice (doll_select_p1 / _p2) records, 16 bytes in
// arcade layout: word 0 attribute, +2 link to the side's held-input routine, +6 link to its
// pressed-input routine, word +10 the long-axis position of the side's text row, word +12 a
// short-axis position. The links are stored at boot.
inline constexpr std::size_t SELECT_INPUT_RECORD_WORDS = 8;
inline constexpr std::size_t SELECT_HELD_LINK = 2, SELECT_PRESSED_LINK = 6, SELECT_TEXT_ROW_LONG = 10;
using SelectInputRecord = std::array<std::uint16_t, SELECT_INPUT_RECORD_WORDS>;
extern SelectInputRecord figsel_data_1p, figsel_data_2p, doll_select_p1, doll_select_p2;

// One pair of links per doll (power style 2, 4, 6): the doll object's zoom-piece animation data,
// then its palette.
extern std::array<std::uint16_t, 12> sel_win_kyok_tbl;
// A doll object's zoom-piece animation: five pieces of 8 bytes in arcade layout (ArcadeLong
// CoordPair offset from the object, ArcadeLong sprite code), indexed by the object's sub-step
// index (0 to 32 in steps of 8).
inline constexpr std::size_t DOLL_ANIMATION_PIECES = 5;
using DollAnimation = std::array<std::uint16_t, 4 * DOLL_ANIMATION_PIECES>;
extern const std::array<DollAnimation, 3> select_doll_animations;
extern const std::array<std::array<ArcadeColor, 32>, 3> select_doll_palettes;

// Join tables (sel_game_tbl_1p / _2p), arcade layout: word 0 the prompt's text row, word 2 its
// column, links at +4 (held input), +8 (pressed input), +12 (credit spend), +16 (the side's choice
// record), word +20 the panel's palette and priority word, words +22 and +24 the priority words
// of the two labels.
inline constexpr std::size_t JOIN_TABLE_WORDS = 13;
inline constexpr std::size_t JOIN_ROW = 0, JOIN_COLUMN = 2, JOIN_HELD_LINK = 4, JOIN_PRESSED_LINK = 8,
                             JOIN_CREDIT_LINK = 12, JOIN_RECORD_LINK = 16, JOIN_PALETTE = 20, JOIN_LABEL_1 = 22,
                             JOIN_LABEL_2 = 24;
using JoinTable = std::array<std::uint16_t, JOIN_TABLE_WORDS>;
extern JoinTable join_select_p1_table, join_select_p2_table;

// The screen's art.
struct SelectScreenArt {
    // Every 32-colour palette table of the screen.
    std::array<ArcadeColor, 32> palette;
    // The launch's ship, by side and ship cursor, and the ship flash's two codes by ship cursor.
    std::array<std::array<std::uint16_t, 2>, 2> ship_codes;
    std::array<std::array<std::uint16_t, 2>, 2> flash_codes;
    // The doll picture by doll cursor and frame (frame set 0, 4 or 8, plus the animation step of
    // set 4), the doll's name sprite, and its text sprites (CoordPair offset from the picture,
    // code; a zero pair ends the list).
    std::array<std::array<std::uint16_t, 12>, 3> doll_pictures;
    std::array<std::uint16_t, 3> doll_names;
    std::array<std::array<std::uint32_t, 2>, 3> doll_texts;
    // The two choice arrows, the arrived highlight's 12 frames, the countdown label and digits.
    std::array<std::uint16_t, 2> arrow_codes;
    std::array<std::uint16_t, 12> highlight_codes;
    std::uint16_t countdown_label;
    std::array<std::uint16_t, 10> digit_codes;
    // The doll objects' second zoomed piece (16 codes by game frame) and the zoom pairs of their
    // attribute pieces (16 by game frame).
    std::array<std::uint16_t, 16> sparkle_codes;
    std::array<std::uint32_t, 16> sparkle_zooms;
};
extern const SelectScreenArt select_screen_art;

// The places of the screen's pieces, CoordPair halves in 1/64 pixel (long axis, short axis). The
// game gives the movements; these are the rest positions they start from.
namespace select_layout {
inline constexpr std::uint16_t CENTRE_SHORT = 0x1C00;
inline constexpr std::uint16_t BANNER_OUTER = 0x0600, BANNER_INNER = 0x0200;  // from the text row
inline constexpr std::uint16_t PLATE_BELOW_ROW = 0x0C00;
inline constexpr std::uint16_t PICTURE_BELOW_ROW = 0x1400;
inline constexpr std::uint16_t CURSOR_SHORT_STEP = 0x0600;
inline constexpr std::uint16_t COUNTDOWN_SHORT = 0x3000, DIGIT_STEP = 0x03C0;
inline constexpr std::uint16_t FLAME_BEHIND = 0x0400;
inline constexpr std::uint16_t FRAME_LONG = 0x3800;
}  // namespace select_layout
