#pragma once
// The front-end menu system: numbered pages (0-24), each a small step machine driven once a frame
// by the attract sequence's menu step, over a shared toolkit: row records that slide in when a
// page opens, cursor handling, fading texts and highlight boxes, the help box, the Shift-JIS text
// layout with its control glyphs, the password panel and the two frame-end draw hooks.
//
// Coordinates are those of the text and label queues: x selects the line and falls by 20 from one
// text line to the next, y runs along a line. Game thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"

// One row's animation record.
struct MenuItem {
    std::int32_t x, y;                 // current position
    std::int32_t target_x, target_y;   // position at rest
    std::int32_t x_fixed, y_fixed;     // position in 1/10000 during a slide
    std::int32_t velocity_x, velocity_y;
    std::int32_t acceleration_x, acceleration_y;  // fall of the velocity each frame
    std::int32_t timer;                // frames left of the slide, 60 at its start
    std::int32_t alpha;                // alpha the row was last drawn with
    std::int32_t depth;                // 100 + page number
    std::int32_t visible;              // 1 while the row is drawn
};
static_assert(sizeof(MenuItem) == 14 * 4 && std::is_trivially_copyable_v<MenuItem>);

inline constexpr std::size_t MENU_PAGE_COUNT = 25, MENU_ITEM_BLOCKS = 40, MENU_ROWS_PER_PAGE = 16;
// Block n belongs to page n; row r of a page is record r of its block; row 0 is the title.
extern MenuItem g_menu_items[MENU_ITEM_BLOCKS][MENU_ROWS_PER_PAGE];
// Rows of each page, title included (the Ivory Crown edition gives page 7 five).
extern std::int8_t g_menu_page_item_counts[MENU_PAGE_COUNT];

struct MenuPosition {
    std::int16_t x, y;
};
// Rows at rest: all pages but 15 / page 15 / the five ranking entries of page 24.
extern const MenuPosition g_menu_item_positions_a[MENU_ROWS_PER_PAGE];
extern const MenuPosition g_menu_item_positions_b[MENU_ROWS_PER_PAGE];
extern const MenuPosition g_menu_item_positions_c[5];
// The slide's divisor is the first entry: 1 + 2 + ... + 60.
extern const std::array<std::int32_t, 4> menu_items_slide_in_table;
// Where the option pages start a row's value (before their page offset).
extern const std::int16_t g_menu_value_column[14];

// 0 the menu starts afresh at its next frame, 1 running, 2 leaving (waiting for the screen fade).
extern std::uint8_t g_menu_task_phase;
extern std::uint8_t g_menu_page;
// 0 menu not running, 1 running (or left through EXIT), 2 start an arcade game, 3 a simulation run
// or a replay, 4 the second edition's GAME START (set by no page of play-mode); after the leave
// fade 10, 20, 30 or 40.
extern std::uint8_t g_menu_exit_code;
// The row under the cursor of the current page; -1 no row.
extern std::int8_t g_menu_cursor;
// Help box: fade (0 idle, 1 in, 2 out), the help text's alpha 0-128 and its frame panel's alpha.
extern std::uint8_t g_menu_fade_state;
extern std::int32_t g_menu_alpha, g_menu_left_panel_alpha;
// Highlight box: fade (0, 1 in, 2 out) and alpha.
extern std::uint8_t g_menu_box_fade_state, g_menu_box_alpha;
// The ranking panel of page 24: alpha (0 while it is not shown) and fade.
extern std::int32_t g_menu_alpha_b;
extern std::uint8_t g_menu_alpha_b_fade_state;
// The page states (step, remembered cursor, fade, alpha) of pages 0, 1, 2, 3, 14 and 15.
extern std::uint8_t g_menu_main_step, g_menu_main_fade_state;
extern std::int8_t g_menu_main_cursor;
extern std::int32_t g_menu_main_alpha;
extern std::uint8_t g_menu_game_option_step, g_menu_game_option_fade_state;
extern std::int8_t g_menu_game_option_cursor;
extern std::int32_t g_menu_game_option_alpha;
extern std::uint8_t g_menu_save_load_step, g_menu_save_load_fade_state;
extern std::int8_t g_menu_save_load_cursor;
extern std::int32_t g_menu_save_load_alpha;
extern std::uint8_t g_menu_debug_option_step, g_menu_debug_option_fade_state;
extern std::int8_t g_menu_debug_option_cursor;
extern std::int32_t g_menu_debug_option_alpha;
extern std::uint8_t g_menu_arcade_step, g_menu_arcade_fade_state;
extern std::int8_t g_menu_arcade_cursor;
extern std::int32_t g_menu_arcade_alpha;
extern std::uint8_t g_menu_system_option_step, g_menu_system_option_fade_state;
extern std::int8_t g_menu_system_option_cursor;
extern std::int32_t g_menu_system_option_alpha;
// Step and cursor of the launch question (page 21) and the ranking page (24).
extern std::uint8_t g_menu_launch_step, g_menu_launch_cursor, g_menu_ranking_step, g_menu_ranking_cursor;
// Password panel: state a (0 closed, 1 opening, 2 closing, 3 open), state b (1 while page 24 has
// it open), alpha 0-128.
extern std::int32_t g_menu_ranking_state_a, g_menu_ranking_state_b, g_menu_notice_alpha;
// The post-game password notice: 0 off, 1 shown, 2 closing.
extern std::int32_t g_menu_notice_step;
// Growth of the chosen word of a yes/no line: 0, 2, then 4 (shared with the pause menu).
extern std::int8_t g_pause_item_shrink;
// 1 when the menu closed to play back a replay; cleared by the menu reset.
extern std::uint8_t g_menu_replay_chosen;
#if EMBER_EDITION
// The edition option page (page 23): its step (0 set-up, 1 slide-in, 2 input, 3 left), the row
// last seen under its cursor, its text fade (0 none, 1 in, 2 out) and text alpha 0-128. The menu
// reset clears all four.
extern std::uint8_t ember_D_00290CA8, ember_D_00290C4C, ember_D_00290C74;
extern std::int32_t ember_D_00290CE4;
#endif

// The first menu wallpaper's 32-colour palette.
extern std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_1;
// The 32-colour palettes of wallpapers 2 to 5.
extern const std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_3, g_menu_wallpapers_5, g_menu_wallpapers_7,
    g_menu_wallpapers_9;

inline constexpr std::uint8_t MENU_EXIT_RUNNING = 1, MENU_EXIT_ARCADE = 2, MENU_EXIT_SIMULATION_RUN = 3;
inline constexpr int MENU_ALPHA_FULL = 128, MENU_ALPHA_HELP = 64;
inline constexpr std::int32_t MENU_SLIDE_FRAMES = 60, MENU_FIXED_UNIT = 10000;

// One frame of the menu: phase 0 resets it and runs the page, phase 1 runs the page, phase 2 waits
// for the screen fade and then maps the exit code (2 to 20, 3 to 30, 4 to 40, anything else to
// 10) and starts afresh. The attract step reads g_menu_exit_code after it. Keeps the register
// file.
void menu_task_update();
// The page machine of g_menu_page; a page above 24 does nothing.
void menu_page_dispatch();
// The opening state: page 0, every page's step, cursor, fade and alpha 0, the value buffers of
// pages 1-3 refilled from the settings, exit code 1, main cursor 1, phase 1.
void menu_reset();
// Phase 2 of the menu task as a routine of its own.
void menu_exit_when_faded();
extern const std::array<Routine, MENU_PAGE_COUNT> menu_page_routines;

// Row records of one page: start the slide-in, put the rows at rest, one slide frame (1 once every
// row has arrived; a page without rows has always arrived), hide the rows of pages 0-4 and 12.
void menu_items_slide_in(int page);
void menu_items_place(int page);
int menu_items_slide_update(int page);
void menu_items_clear();

// Up/down on the page's pad: the cursor moves (never onto row 0, wrapping both ways; row 8 of
// page 15 is passed over). Returns 1 when it moved.
int menu_cursor_input(int page);
// Up/down on both pads over the five ranking entries 0-4, with wrap. Returns 1 when it moved.
int menu_ranking_cursor_move();

// Frame-end hooks (in this order, after the text layer and the replay label); both keep the
// register file.
void menu_draw();
void menu_overlay_draw();
// The highlight boxes: the ranking entry box and the cursor bar, each stepping its fade.
void menu_box_draw();
void menu_box_draw_wide();
// The ranking panel's fade step.
void menu_alpha_b_update();
// "<" before and ">" after the value text at reg_a0, pulsing with the frame counter; reg_a0 kept.
void menu_arrows_draw(int x, int y, int depth, int intensity, int alpha);
// Shift-JIS text layout of the text at reg_a0 (at most 256 characters, up to "￥" or "＠"); reg_a0
// is left behind the last byte read. The plain form goes on the overlay queue and also stops at a
// NUL; the message form takes g_menu_alpha.
void menu_text_queue(int x, int y, int alpha);
void menu_text_queue_plain(int x, int y, int alpha);
void menu_message_draw(int x, int y);
// The help box (last of menu_draw) and the launch question's yes/no line.
void menu_help_draw();
void menu_help_item_draw(int p, int q);
// The password panel of ranking entry g_menu_cursor.
void menu_notice_draw();
// One frame of the post-game password notice; 1 when done (at once without a ranking entry).
int menu_notice_update();

// Frame end: the result menu over its darkened screen while it is shown (result_menu.hpp); keeps
// the register file.
void result_menu_items_draw();
