#pragma once
// The ending (task 7): after the last stage of a loop it either offers the second loop (a message,
// a two-way choice and a ten-second countdown) or plays the ending texts: a common part whose
// third scene depends on the doll (power style), then that doll's own ending, and in a game of
// two players the second player's doll ending. Then the staff-roll task (15) follows, or, when
// the second loop is taken, the second-loop select (17).
//
// The texts are glyph sprites placed one by one along lines by small scripts of 16-bit words; a
// picture sprite behind them changes through palette fades. The second edition plays its speech
// scene (game/edition/speech_scene.hpp) in their place.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"

// 1 while the ending runs; cleared at the staff roll's end.
extern std::uint8_t g_ending_started;

// The ending's work record (64 bytes, arcade layout; zeroed when the task begins).
inline constexpr std::size_t ENDING_WORK_BYTES = 64;
extern std::uint16_t g_ending_work[ENDING_WORK_BYTES / 2];
namespace ending_work {
inline constexpr std::size_t mode_step = 6;
inline constexpr std::size_t mode = 8;            // 0 common, 1-3 doll endings of styles 2/4/6, 4 offer
inline constexpr std::size_t list_position = 12;  // in steps of 4, one script list entry each
inline constexpr std::size_t style_index = 14;    // 0, 1, 2 for power style 2, 4, 6
inline constexpr std::size_t players = 16;        // players in play when the ending began
inline constexpr std::size_t endings_played = 18;
inline constexpr std::size_t offer_fade = 20;     // ArcadeLong fade handle
inline constexpr std::size_t offer_input = 24;    // ArcadeLong packed link to the input routine
}  // namespace ending_work
enum : std::uint16_t {
    ENDING_MODE_COMMON = 0,
    ENDING_MODE_STYLE_2 = 1,
    ENDING_MODE_STYLE_4 = 2,
    ENDING_MODE_STYLE_6 = 3,
    ENDING_MODE_OFFER = 4,
};

// Script state, all cleared with the text lines. The pacing word holds the frames to wait before
// the next glyph in its high byte and the value reloaded after each glyph in its low byte.
extern std::uint16_t g_ending_script_offset;  // byte offset of the next script word
extern std::uint16_t g_ending_glyph_speed;
extern std::uint16_t g_ending_wait;         // frames counted by the wait command
extern std::uint32_t g_ending_script_fade;  // the text fade's handle, 0 when none runs
extern std::uint32_t g_ending_glyph_pos;    // long axis in the high word, short axis in the low

// The picture behind the texts (0 none, 1-6), its change in progress (state 0 idle, 1 requested,
// 2 old picture fading out, 3 new picture to fade in, 4 new picture fading in) and its blink.
extern std::uint16_t g_ending_picture;
extern std::uint16_t g_picture_change_state, g_picture_change_next, g_picture_change_group;
extern std::uint32_t g_picture_change_fade;
extern std::uint8_t g_ending_picture_blink_reload, g_ending_picture_blink;
extern std::uint16_t g_ending_picture_phase;

// The second-loop offer: cursor 0 accept, 1 decline; frames left; 0 no offer, 1 shown, 2 loading.
extern std::uint16_t g_ending_offer_cursor, g_ending_offer_time, g_ending_offer_state;

// Text lines: 200 glyph records of 8 bytes over the first 1,600 bytes of g_spare_entities: sprite
// code (ArcadeLong), long axis, short axis; code 0 marks a free record.
inline constexpr std::size_t ENDING_GLYPH_RECORDS = 200;
inline constexpr std::size_t ENDING_GLYPH_RECORD_BYTES = 8;
#if !EMBER_EDITION
// Ivory Crown: each record's layer choice (non-zero: sprite layer 2, else layer 3).
extern std::uint16_t ending_glyph_priority[ENDING_GLYPH_RECORDS];
#endif
// The sprite code of glyph code g is this plus g.
inline constexpr std::uint32_t ENDING_GLYPH_CODE_BASE = 0x10AB;

// ---- Tables (ending_data.cpp) ----
// A script: 16-bit words, glyph codes (0-0x7FFF) and the commands below, ended by ENDING_END.
enum : std::uint16_t {
    ENDING_PACE = 0x8000,     // w: the pacing word
    ENDING_AT = 0x8001,       // a, b: glyph position (long, short)
    ENDING_WAIT = 0x8002,     // n: wait n frames
    ENDING_FADE = 0x8003,     // k: text fade ending_common[k], wait for its end
    ENDING_END = 0x8004,      // end of the script; so is any value from 0x8006 on
    ENDING_PICTURE = 0x8005,  // p, g: request picture p with fade group g
};
inline constexpr std::size_t ENDING_SCRIPT_WORDS = 128;
using EndingScript = std::array<std::uint16_t, ENDING_SCRIPT_WORDS>;
// A script list: scripts in playing order, ended by a null entry.
inline constexpr std::size_t ENDING_LIST_ENTRIES = 10;
using EndingScriptList = std::array<const std::uint16_t*, ENDING_LIST_ENTRIES>;
extern const EndingScriptList ending_common_lists[3];  // the common part by style index
extern const EndingScriptList ending_doll_b, ending_doll_c, ending_mode_second_loop_message_table;
extern const EndingScriptList ending_mode_doll_a_table_4;  // the offer's message
// Picture sprite codes by picture number 0-6.
inline constexpr std::size_t ENDING_PICTURES = 7;
extern const std::uint32_t ending_task_table[ENDING_PICTURES];
// Fade scripts: the text to black (entries 0-4 at speeds 0-4), the picture to black (groups 0-8),
// the picture in (groups 0-4, links stored at boot), the offer's fade-out.
inline constexpr std::size_t ENDING_TEXT_FADES = 5, PICTURE_OUT_GROUPS = 9, PICTURE_IN_GROUPS = 5;
using EndingBlackFade1 = std::array<std::uint16_t, 1 + 4>;
using EndingBlackFade2 = std::array<std::uint16_t, 1 + 2 * 4>;
using EndingFadeIn2 = std::array<std::uint16_t, 1 + 2 * 7>;
using EndingFadeIn3 = std::array<std::uint16_t, 1 + 3 * 7>;
extern const EndingBlackFade1 ending_common[ENDING_TEXT_FADES];
extern const EndingBlackFade2 picture_change_update_table[PICTURE_OUT_GROUPS];
extern EndingFadeIn2 ending_picture_fades[PICTURE_IN_GROUPS];
extern EndingFadeIn3 ending_fade_in_table;
extern const EndingBlackFade2 ending_mode_doll_a_table;
// Colours: the text (sprite palette 0) and the picture's two palettes (sprite palettes 1 and 2).
extern const std::array<ArcadeColor, PALETTE_COLORS> ending_fade_in_table_at_4;
extern const std::array<ArcadeColor, PALETTE_COLORS> ending_fade_in_05, ending_fade_in_09;
// Offer: cursor positions by cursor, countdown digit codes by seconds left (10: none).
extern const std::uint32_t ending_mode_doll_a_table_3[2];
extern const std::uint32_t ending_mode_doll_a_table_2[11];

// ---- Routines ----
// Task 7 (reg_a5 = the slot; phase byte +3: 0 begin, 1 run, 2 finish).
void ending_task();
void ending_task_begin();
void ending_finish();
// Clears the text lines and the picture and chooses the mode of the next ending.
void ending_task_reset();
// out: cond_flag = 1 to offer the second loop, 0 to play the ending. Ends running hypers.
void ending_second_loop_check();
// in: reg_d0.w = mode. Into the work record, mode step 0.
void ending_mode_set();
// Clears the 200 records and the script state, reloads the text colours.
void ending_text_lines_clear();
// in: reg_d0 = sprite code, reg_d1 = position pair, reg_d2.w = layer choice (Ivory Crown).
// The first free record takes them; with none free nothing is placed. keeps: every register.
void ending_text_lines_place();
#if !EMBER_EDITION
// Mode routines (reg_a6 = g_ending_work), by mode through ending_task_table_2.
void ending_mode_common();
void ending_mode_doll_b();
void ending_mode_doll_c();
void ending_mode_second_loop_message();
void ending_mode_doll_a();
// in: reg_a0 = script. One frame of it.  out: cond_flag = 1 while it runs, 0 at its end.
void ending_text_script_step();
// Queues every placed glyph.
void ending_text_lines_draw();
// One frame of a picture change; in: reg_d0.w = picture, reg_d1.w = group for the request
// (ignored while a change runs).
void picture_change_update();
void picture_change_request();
inline constexpr std::size_t ENDING_MODES = 5;
extern const std::array<Routine, ENDING_MODES> ending_task_table_2;
#endif
void picture_change_reset();

// Two ending work words that ending_state_clear zeroes; nothing else uses them.
extern std::uint16_t ending_state_clear_buffer, ending_state_clear_buffer_2;
// Clears the ending-started flag and the two ending work words, then the game-flow debug words as
// game_flow_debug_clear does (at boot and at the end of the name entry). Leaves reg_a0 =
// &ending_state_clear_buffer and reg_d0 = 0.
void ending_state_clear();
