#pragma once
// The tasks that close a side's game: the continue countdown (task 13) with its two text panels,
// the GAME OVER screen (task 14) and its hand-off to the name entry; the join select (task 11) is
// join_select.cpp's, the name entry (task 12) name_entry.cpp's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/video/palette.hpp"

// Sides that won a ranking place and owe a name entry (bit 0 player 1, bit 1 player 2), and the
// pad of the name entry.
extern std::uint8_t g_name_entry_player;
extern std::uint8_t g_name_entry_player_pad;
// Player 2's and player 1's join-panel choice, negative for none.
extern std::int32_t D_0028E998, D_0028E99C;
// Continues left per side: 0 offers no continue and no mid-game join. An arcade game starts with
// 9, the attract cycle leaves 1.
extern std::uint16_t g_p1_continue_count, g_p2_continue_count;

// One continue panel (arcade layout); its byte fields through arcade_byte_read/write.
struct ContinuePanel {
    std::uint16_t step;         // 0x00 0 off, 1 small countdown, 2 erase small, 3 wide, 4 erase wide
    std::uint16_t started;      // 0x02 0 on the first frame of a step, then 1
    std::uint16_t side;         // 0x04 side that set the step
    std::uint16_t row;          // 0x06 text row of the small panel (51)
    std::uint16_t column;       // 0x08 1 for player 1, 15 for player 2
    std::uint16_t digit_word;   // 0x0A byte 10: the digit shown (the continue task writes it)
    std::uint16_t last_word;    // 0x0C byte 13: the digit shown last
    std::uint16_t title_div;    // 0x0E byte 14 reload (3), byte 15 divider
    std::uint16_t title_index;  // 0x10 0 to 64 in steps of 4
    std::uint16_t digit_div;    // 0x12 byte 18 reload (0), byte 19 divider
    std::uint16_t digit_index;  // 0x14 0 to 8 in steps of 4
};
static_assert(sizeof(ContinuePanel) == 22 && offsetof(ContinuePanel, digit_index) == 20);
static_assert(std::is_trivially_copyable_v<ContinuePanel> && std::is_standard_layout_v<ContinuePanel>);
inline constexpr std::size_t CONTINUE_PANEL_DIGIT = 10, CONTINUE_PANEL_LAST = 13;
inline constexpr std::size_t CONTINUE_PANEL_TITLE_RELOAD = 14, CONTINUE_PANEL_TITLE_DIV = 15;
inline constexpr std::size_t CONTINUE_PANEL_DIGIT_RELOAD = 18, CONTINUE_PANEL_DIGIT_DIV = 19;
// Panel 0 (player 1's small panel and the wide countdown), then panel 1 (player 2's).
extern ContinuePanel g_continue_panels[2];

// The continue task's record of each side (24 bytes, arcade layout): word 0 = 0x0036, word 2 =
// the panel column, then four links stored at boot: +4 the side's start-price reset, +8 its
// held-input routine, +12 its pressed-input routine, +16 the digit byte of its panel.
inline constexpr std::size_t CONTINUE_RECORD_WORDS = 12;
inline constexpr std::size_t CONTINUE_RECORD_PRICE_RESET = 4, CONTINUE_RECORD_HELD = 8,
                             CONTINUE_RECORD_PRESSED = 12, CONTINUE_RECORD_DIGIT = 16;
extern std::array<std::uint16_t, CONTINUE_RECORD_WORDS> continue_player1, continue_player2;

// Text-cell values of the wide countdown: the title's 17 frames (of 18 entries) and three frames
// of each digit; the 14 blanks and the small panel's line; the panels' text palette 13.
inline constexpr std::size_t CONTINUE_TITLE_FRAMES = 18, CONTINUE_DIGIT_FRAMES = 3;
extern const std::array<std::uint32_t, CONTINUE_TITLE_FRAMES> continue_title_frames;
extern const std::array<std::array<std::uint32_t, CONTINUE_DIGIT_FRAMES>, 10> continue_digit_frames;
extern const char continue_text_blank[15];
extern const char continue_text_continue[15];
inline constexpr std::uint16_t CONTINUE_TEXT_PALETTE = 13;
extern const std::array<ArcadeColor, TEXT_PALETTE_COLORS> continue_palette;

// The step routines of a panel, by step (entry 0, off, is never called).
inline constexpr std::size_t CONTINUE_STEP_COUNT = 5;
using ContinueRoutine = void (*)();
extern const std::array<ContinueRoutine, CONTINUE_STEP_COUNT> continue_step_routines;

// The frames of the GAME OVER sprite: normal, alternate (its sixth frame differs) and final.
extern const std::array<std::uint32_t, 8> game_over_task_table, game_over_task_table_2, game_over_task_table_3;
// The game over screen's fade-in: one range, sprite palette 2 from black to its colours (the
// link to them, at byte 8, is stored at boot).
inline constexpr std::size_t GAME_OVER_FADE_WORDS = 8;
inline constexpr std::uint16_t GAME_OVER_PALETTE = 2;
extern std::array<std::uint16_t, GAME_OVER_FADE_WORDS> game_over_fade_script;
extern const std::array<ArcadeColor, PALETTE_COLORS> game_over_fade_palette;

// Task callbacks of types 11, 13, 14 and 12 (reg_a5 = the slot; work byte +6 = side for the join
// select and the continue).
void join_select_task();
void continue_task();
void game_over_task();
void name_entry_task();
// Clears both continue panels and loads their text palette 13 (the game task's begin).
void continue_panels_clear();
// One frame of each panel whose step is not 0 (reg_a4 = the panel, reg_d7 = 1 for panel 0, 0 for
// panel 1); the game task runs it every running frame.
void continue_panels_update();
// in: reg_d0.w = step, reg_d1.w = panel (0/1). A step that differs from the panel's is set with
// started 0 and side = reg_d1.  keeps: every register.
void continue_panel_step_set();
// in: reg_d1.w = side. Closes the side's panel (the wide countdown when player 2 closes while it
// shows): small 1 -> 2, any other non-zero step -> 4.  keeps: every register.
void continue_panel_close();
// The panel steps, reg_a4 = the panel.
void continue_panel_step_countdown();
void continue_panel_step_erase_small();
void continue_panel_step_countdown_wide();
void continue_panel_step_erase_wide();
// in: reg_d0.w = side.  out: reg_a0 = the slot. Request step 1 (ship destroyed) or step 9 (bomb
// panel) of that side's player slot.
void player_slot_request_destroyed();
void player_slot_request_bomb_display();

// ---- The stage tally's drawing and the bomb palettes (stage_tally.cpp) ----

// The tally's digit sprites "0" to "9" (ArcadeLong sprite codes 5419 to 5428).
extern const std::array<std::uint16_t, 20> tally_players_draw_table;
// in: reg_a6 = the stage clear's tally record. One frame of the tally's frame: its two animated
// codes (+0x54, +0x58) step on their dividers, the panels, the frame and their pieces are queued,
// and for each side in play its plate, label and the two animated sprites.  keeps: every register.
void tally_frame_animate();
// in: reg_a6 = the tally record. Each side in play: its four counts in digit sprites (two packed
// decimal numbers, two plain counts shown times 100).  keeps: every register.
void tally_players_draw();

// The two bomb palettes, loaded into sprite palette 6.
inline constexpr std::uint16_t BOMB_PALETTE = 6;
extern const std::array<ArcadeColor, PALETTE_COLORS> bomb_palette_load_first_table, bomb_palette_load_second_table;
// in: reg_a0 = 32 colours. Sprite palette 6 from them.  keeps: every register.
void bomb_palette_load();
