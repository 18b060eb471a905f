#pragma once
// The front-end menu pages a player walks through before a game: the main menu (page 0), the
// arcade page (14) and its game options (1), save/load (2) with the card save and load pages (5,
// 6), the debug options (3), the system options with the button assignment (15), the launch
// question (21) and the ranking page (24); and their texts. Controls read both pads merged:
// up/down move, left/right change a value (both with key repeat), circle confirms, cross takes the
// page's EXIT row.

#include <cstddef>
#include <cstdint>

// Texts: Shift-JIS help texts and questions ("／" breaks the line, "￥" ends, "○" and "×" are the
// button icons), ASCII row labels and value names. The Ivory Crown edition replaces entries of
// the writable tables at boot.
inline constexpr std::size_t MENU_MAIN_TEXTS = EMBER_EDITION ? 7 : 11, MENU_ARCADE_ROWS = 6, MENU_GAME_OPTION_ROWS = 7,
                             MENU_SAVE_LOAD_TEXTS = 7,
                             MENU_DEBUG_OPTION_ROWS = EMBER_EDITION ? 8 : 6, MENU_SYSTEM_OPTION_ROWS = 14,
                             MENU_SIMULATION_ROWS = 6, MENU_LAUNCH_KINDS = 3, MENU_EXTEND_NAMES = 7;
extern const char* g_menu_main_items[MENU_MAIN_TEXTS];
extern const char* g_menu_main_help[MENU_MAIN_TEXTS];
extern const char* const g_menu_arcade_items[MENU_ARCADE_ROWS];
extern const char* const g_menu_arcade_help[MENU_ARCADE_ROWS];
extern const char* const g_menu_game_option_items[MENU_GAME_OPTION_ROWS];
extern const char* const g_menu_game_option_help[MENU_GAME_OPTION_ROWS];
extern const char* const g_menu_save_load_items[MENU_SAVE_LOAD_TEXTS];
extern const char* const g_menu_save_load_help[MENU_SAVE_LOAD_TEXTS];
extern const char* const g_menu_debug_option_items[MENU_DEBUG_OPTION_ROWS];
extern const char* const g_menu_debug_option_help[MENU_DEBUG_OPTION_ROWS];
extern const char* const g_menu_unlock_condition_help[1];
extern const char* const g_menu_system_option_items[MENU_SYSTEM_OPTION_ROWS];
extern const char* const g_menu_system_option_help[MENU_SYSTEM_OPTION_ROWS];
extern const char* const g_menu_lever_set_help[2];
#if EMBER_EDITION
// The launch question and its warning by launch kind; only kind 1 (play-mode) is asked.
inline constexpr std::size_t MENU_HELP_LAUNCH_KINDS = 2;
extern const char* const menu_help_draw_table_2[MENU_HELP_LAUNCH_KINDS];
extern const char* const menu_help_draw_table_3[MENU_HELP_LAUNCH_KINDS];
#else
extern const char* g_menu_launch_ask[MENU_LAUNCH_KINDS];
extern const char* g_menu_launch_warning[MENU_LAUNCH_KINDS];
#endif
extern const char* const g_menu_ranking_help[1];
extern const char* const g_menu_password_title;
extern const char* g_menu_simulation_items[MENU_SIMULATION_ROWS];
extern const char* g_menu_simulation_help[MENU_SIMULATION_ROWS];
extern const char* const g_menu_locked_item_text;
// Value names.
extern const char* const g_menu_difficulty_names[4];
extern const char* const g_menu_ship_stock_names[5];
// Two lines (first and second extend) for values 0-2, then "NO EXTEND".
extern const char* g_menu_extend_names[MENU_EXTEND_NAMES];
extern const char* const g_menu_off_on_names[2];
extern const char* const g_menu_map_display_names[2];
extern const char* const g_menu_lever_set_names[2];
extern const char* const g_menu_monitor_mode_names[4];
extern const char* const g_menu_monitor_mode_tate_names[2];
extern const char* const g_menu_monitor_type_names[2];
extern const char* const menu_system_option_draw_table[6];
extern const char* const g_menu_original_arrange_names[2];
extern const char* const menu_debug_option_draw_table[2];
extern const char* const menu_debug_option_draw_table_2[2];
extern const char* const menu_debug_option_draw_table_3[2];
extern const char* const menu_debug_option_draw_table_4[2];
#if EMBER_EDITION
// Row 6 of the debug page (TAMA MABIKI); row 5 (TAMA LIMIT) shows "  0" to " 99" of
// g_menu_numbers_0_to_500.
extern const char* const D_0028DD60[2];
// The edition option page (page 23): row texts, the values of row 1 (player type) and of row 2
// (doll type), and the help texts by row.
inline constexpr std::size_t MENU_EMBER_OPTION_ROWS = 4;
extern const char* const menu_ember_option_draw_table[MENU_EMBER_OPTION_ROWS];
extern const char* const menu_ember_option_draw_table_3[2];
extern const char* const menu_ember_option_draw_table_2[3];
extern const char* const menu_help_draw_table[MENU_EMBER_OPTION_ROWS];
#endif
#if !EMBER_EDITION
// The Ivory Crown edition's main page row 4.
extern const char* const g_menu_replay_save_on_text;
extern const char* const g_menu_replay_save_off_text;
#endif
// The yes/no line's words (NUL-ended).
extern const char* const g_menu_yes_text;
extern const char* const g_menu_slash_text;
extern const char* const g_menu_no_text;
extern const char* const g_menu_arrow_text[2];

// Value counts by row (values 0 to count - 1, wrapping both ways).
extern const std::uint8_t menu_game_option_adjust_table[5];
extern const std::uint8_t menu_debug_option_adjust_table[EMBER_EDITION ? 7 : 6];
extern const std::uint8_t menu_system_option_adjust_table[7];
extern const std::uint8_t menu_system_option_adjust_table_2[7];
// Font glyphs of the pad buttons 0-7 (L2, R2, L1, R1, triangle, circle, cross, square).
extern const std::uint16_t menu_system_option_draw_table_2[8];

#if EMBER_EDITION
// The launch question: which program it is about (1 play-mode, the only one asked; with kind 3
// "はい" goes back to the main page as "いいえ" does).
extern std::uint8_t g_menu_launch_kind;
#else
// The launch question: which program it is about (1 the gallery, 2 the second edition) and the
// kind confirmed with "はい".
extern std::uint8_t g_menu_launch_kind, g_menu_launch_choice;
#endif
// Card save and load pages: step (0 enter, 1 working, 2 back to page 2) and inner state.
extern std::uint8_t g_menu_card_save_step, menu_card_save_page_state;
extern std::uint8_t g_menu_card_load_step, menu_card_load_page_state;

// Page routines, one a frame while their page is current.
void menu_main_page();
void menu_game_option_page();
void menu_save_load_page();
void menu_debug_option_page();
void menu_card_save_page();
void menu_card_load_page();
void menu_arcade_page();
void menu_system_option_page();
void menu_launch_page();
void menu_ranking_page();
// Their steps: 0 enter, 1 slide in, 2 input, and where the page has them 3 (wait for the page's
// fade) and 4 (the autosave).
void menu_main_step0();
void menu_main_step1();
void menu_main_step2();
void menu_main_step3();
void menu_main_step4();
void menu_game_option_step0();
void menu_game_option_step1();
void menu_game_option_step2();
void menu_save_load_step0();
void menu_save_load_step1();
void menu_save_load_step2();
void menu_debug_option_step0();
void menu_debug_option_step1();
void menu_debug_option_step2();
void menu_arcade_step0();
void menu_arcade_step1();
void menu_arcade_step2();
void menu_arcade_step3();
void menu_arcade_step4();
void menu_system_option_step0();
void menu_system_option_step1();
void menu_system_option_step2();
void menu_system_option_step3();
void menu_launch_step0();
void menu_launch_step1();
void menu_launch_step2();
#if !EMBER_EDITION
void menu_launch_when_faded();
#endif
void menu_ranking_step0();
void menu_ranking_step1();
void menu_ranking_step2();
// Value changers of the cursor's row (left/right).
void menu_game_option_adjust();
void menu_save_load_adjust();
void menu_debug_option_adjust();
void menu_arcade_adjust();
void menu_system_option_adjust();
// Rows 9-11 of page 15: the lowest newly pressed button 0-7 of each pad becomes that player's
// SHOT, BOMBER or RAPID button; the slot that held it takes the row's old button (in the second
// edition the player's fourth slot as well, and row 12 assigns that fourth slot).
void menu_button_assign_input();

// Draw routines, called by menu_draw in this order; each steps its page's fade and draws only
// while the page's alpha is not 0.
void menu_main_draw();
void menu_game_option_draw();
void menu_save_load_draw();
void menu_debug_option_draw();
void menu_arcade_draw();
void menu_system_option_draw();

// The simulation pages (sim_pages.hpp), the replay pages and the practice ranking page.
void menu_simulation_page();
void menu_sim_setting_page();
void menu_stage_select_page();
void menu_file_select_page();
void menu_practice_ranking_page();
void menu_sim_player_page();
void menu_sim_rules_page();
void menu_sim_param_page();
void menu_settings_load_page();
void menu_super_replay_page();
