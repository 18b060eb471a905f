#pragma once
// The second edition's speech scene: the ending of the edition's first round. The ending task calls
// intro_text_update every frame of its run phase; a byte script shows a picture that fades in, lays
// out Shift-JIS text page by page as vertical columns revealed one character at a time, fades the
// text out between pages and the picture out before the last page, and at its end byte the task
// goes on to its finish. ember-mode only.
//
// The script (intro_text_update_table) is interpreted from its first byte; numbers are fixed counts
// of ASCII digits:
//   lead byte 0x81-0x9F or 0xE0-0xEF and its trail byte   a character
//   0x0A newline (next column, 32 pixels to the left)      0x0C form feed (a new page)
//   0x00 end        "b" nn mm size and spacing    "c" nn colour      "f" nnnn fades
//   "g" nn picture  "i" nnnn character delay      "p" nn mm page position (units of 8 pixels)
//   "w" nnnn wait
// Any other byte is revealed like a character (two bytes and the character delay) and stepped over
// one byte at a time by the drawing.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"

#if EMBER_EDITION
struct IntroTextState {
    const std::uint8_t* page_start;  // first byte of the current page
    const std::uint8_t* cursor;      // next byte to reveal or execute
    std::int32_t first_column;       // page origin in units of 8 pixels ("p")
    std::int32_t first_row;
    std::int32_t picture;            // "g": 0 none, 1-6 a sprite, 7 and above the full-screen picture
    std::int32_t wait;               // frames left before the next element
    std::int32_t character_delay;    // frames waited after each revealed character ("i")
    std::int32_t text_fade_count;    // frames left of the text fade
    std::int32_t text_fade_length;   // 16 or 128
    std::int32_t text_fade_level;    // the text's alpha: 128 on a new page, count x 128 / length in a fade
    std::int32_t picture_fade_mode;  // 0 fade-in (after "g"), 1 fade-out (after "f" bit 1)
    std::int32_t picture_fade_count;
    std::int32_t picture_fade_length;  // 32 (in) or 48 (out)
    std::int32_t frame_count;          // + 1 after every frame of the scene
    std::int32_t colour;               // "c"
    std::int32_t character_size;       // "b" first number
    std::int32_t character_spacing;    // "b" second number: the row step
};

// The one scene's state. It is not part of the quick-state: intro_text_update starts the scene over
// when the state does not point into the script (a quick-state loaded in the scene by a fresh run).
extern IntroTextState intro_text_update_state;

// The script: the end byte at byte 404, then 11 spaces.
inline constexpr std::size_t INTRO_TEXT_SCRIPT_BYTES = 416;
extern const std::array<std::uint8_t, INTRO_TEXT_SCRIPT_BYTES> intro_text_update_table;
// Sprite codes of pictures 1 to 6 (entries 0 and 7 are 0).
inline constexpr std::size_t INTRO_PICTURE_CODES = 8;
extern const std::array<std::uint32_t, INTRO_PICTURE_CODES> intro_picture_update_table;

// Screen and texture places of the full-screen picture and its noise (game coordinates, texels of
// the 512 x 256 picture uploaded to the shared picture area, block 8768).
inline constexpr int INTRO_PICTURE_X0 = 176, INTRO_PICTURE_X1 = 448;
inline constexpr int INTRO_PICTURE_Y0 = 0, INTRO_PICTURE_Y1 = 224;
inline constexpr int INTRO_PICTURE_U0 = 272, INTRO_PICTURE_U1 = 512;
inline constexpr int INTRO_NOISE_WIDTH = 240, INTRO_NOISE_HEIGHT = 224;

// The value of four / two ASCII digits at text (each digit minus 0x30, most significant first).
int four_digits_parse(const std::uint8_t* text);
int two_digits_parse(const std::uint8_t* text);

// The ending task's run phase: reg_a6 = the ending work record, reg_a5 = the task slot. On the
// first call (work word 6 is 0) sets word 6 to 1 and word 12 to 0, clears the text layer and starts
// the script; every call draws the picture and the page and steps the script; at the end byte the
// slot's phase byte becomes 2.
void intro_text_update();
// Draws the current page and advances the script by at most one element. 1 when the end byte is
// executed, else 0. The second form reads no byte at or past script_end: an element that would
// reach past it ends the script as the end byte does.
int intro_text_step(IntroTextState& state);
int intro_text_step(IntroTextState& state, const std::uint8_t* script_end);
// The sprite of pictures 1 to 6, then intro_picture_draw for any picture other than 0.
void intro_picture_update(IntroTextState& state);
// Pictures above 6: the full-screen picture of g_splash_file_buf and the noise of g_noise_file_buf
// over it. Any picture: the dark fade box over the whole frame.
void intro_picture_draw(IntroTextState& state);
// Uploads the 512 x 256 8-bit pixels of a picture file (after its 512-byte colour table) to block
// the shared picture area (block 8768).
void intro_picture_upload(const std::uint8_t* buffer);
#endif
