#pragma once
// The simulation (practice) pages of the front-end menu: the mode's hub (page 7), the stage select
// (10), the setting hub (8) with the player (17), rules (18) and parameter (19) pages and the
// setting load (20); the closing of the menu for a run or a playback and the menu's return after
// one. They read only the pad that entered simulation mode (g_menu_pad), page 19's up and down
// aside (both pads).

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A simulation page's state: step, fade (0 idle, 1 in, 2 out), remembered row, alpha 0-128.
struct MenuPageState {
    std::uint8_t step;    // 0x00
    std::uint8_t fade;    // 0x01
    std::uint8_t row;     // 0x02
    std::uint8_t pad_;    // 0x03
    std::int16_t alpha;   // 0x04
    std::uint8_t pad_2[2];
};
static_assert(sizeof(MenuPageState) == 8 && offsetof(MenuPageState, alpha) == 4);
static_assert(std::is_trivially_copyable_v<MenuPageState> && std::is_standard_layout_v<MenuPageState>);

// Page 7, page 10, pages 11, 20 and 22 (shared), 8, 17, 18, 19 and 13.
extern MenuPageState g_menu_simulation, g_menu_stage_select, g_menu_file_select, g_menu_sim_setting,
    g_menu_sim_player, g_menu_sim_rules, g_menu_sim_param, g_menu_practice_ranking;
// Every record above back to 0 (the menu's opening state).
void sim_menu_records_clear();

// Texts ("￥" ends the Shift-JIS help texts, "／" breaks their lines).
inline constexpr std::size_t MENU_STAGE_SELECT_ROWS = 12, MENU_SIM_SETTING_ROWS = 6, MENU_SIM_PLAYER_ROWS = 8,
                             MENU_SIM_RULES_ROWS = 12, MENU_SIM_PARAM_ROWS = 9;
extern const char* const g_menu_stage_select_items[MENU_STAGE_SELECT_ROWS];
// Entry 0 on a stage row, 1 on EXIT.
extern const char* const g_menu_stage_select_start_help[2];
extern const char* const g_menu_dashes_text;
extern const char* const g_menu_load_file_help[1];
extern const char* const g_menu_sim_setting_items[MENU_SIM_SETTING_ROWS];
extern const char* const g_menu_sim_setting_help[MENU_SIM_SETTING_ROWS];
extern const char* const g_menu_sim_player_items[MENU_SIM_PLAYER_ROWS];
extern const char* const g_menu_sim_player_help[MENU_SIM_PLAYER_ROWS];
extern const char* const g_menu_sim_rules_items[MENU_SIM_RULES_ROWS];
extern const char* const g_menu_sim_rules_help[MENU_SIM_RULES_ROWS];
extern const char* const g_menu_sim_param_items[MENU_SIM_PARAM_ROWS];
extern const char* const g_menu_sim_param_help[MENU_SIM_PARAM_ROWS];
// Value texts.
extern const char* const g_menu_sim_difficulty_names[4];
extern const char* const g_menu_ship_type_names[2];
extern const char* const g_menu_doll_names[3];
extern const char* const g_menu_numbers_0_to_20[21];
// Two lines (first and second extend) for values 0-2, then "NO EXTEND".
extern const char* const g_menu_sim_extend_names[7];
extern const char* const g_menu_start_point_names[2];
extern const char* const g_menu_sim_death_off_on[2];
extern const char* const g_menu_numbers_1_to_7[7];
extern const char* const g_menu_sim_level_names_a[9];
extern const char* const g_menu_sim_off_on[2];
extern const char* const g_menu_sim_level_names_b[6];
extern const char* const g_menu_sim_param_values[6][16];
extern const char* const g_menu_percent_text;
extern const char* const g_menu_default_text;
extern const char* const g_menu_blank_text_a;
// "  0" to "500", right-aligned.
extern const char g_menu_numbers_0_to_500[501][4];

// Field offsets of g_sim_menu_options edited by each value row (index 0 for row 1).
extern const std::size_t g_menu_sim_player_value_tables[5];
extern const std::uint16_t g_menu_sim_player_value_counts[5];
extern const std::size_t g_menu_sim_rules_value_tables[9];
extern const std::uint16_t g_menu_sim_rules_value_counts[9];
extern const std::size_t g_menu_sim_param_value_tables[6];
extern const std::uint16_t g_menu_sim_param_value_counts[6];

// Page routines (the whole machine of each page) and their input steps.
void menu_simulation_step2();
void menu_stage_select_step3();
void menu_sim_setting_step0();
void menu_sim_setting_step1();
void menu_sim_setting_step2();
void menu_sim_player_step0();
void menu_sim_player_step1();
void menu_sim_player_step2();
void menu_sim_rules_step0();
void menu_sim_rules_step1();
void menu_sim_rules_step2();
void menu_sim_param_step0();
void menu_sim_param_step1();
void menu_sim_param_step2();
// Page 20 once its list has answered: 0 the list closed (back to page 8), 3 a replay was loaded
// into the working image (its settings are taken and the list closes).
void menu_settings_load_result(int list_result);

// Closes the menu for a run or a playback: exit code 3, phase 2, page 0, the screen fades out,
// the result menu's cursor on RETRY.
void menu_close_begin();
// The replay task's exit screen after a practice run: the menu opens afresh, the settings the run
// replaced come back, and the menu reopens on the stage select (autosave check first); the
// practice settings keep their values.
void menu_reset_keep_sim_rules();
// The same after a playback chosen in the replay pages: the menu reopens on the replay list.
void menu_reset_keep_sim_rules_and_page();

// Draw routines, run by menu_draw.
void menu_simulation_draw();
void menu_stage_select_draw();
void menu_sim_setting_draw();
void menu_sim_player_draw();
void menu_sim_rules_draw();
void menu_sim_param_draw();
// The gauge of rules value index 2 (rank, full at 255), 6 (hyper time, full at 100) or 8 (hyper
// gauge, full at 500) at (x, y); intensity 128 bright, else dim.
void menu_sim_rule_gauge_draw(int x, int y, int alpha, int intensity, int value_index);
// The help text of a simulation page (7, 8, 10, 17, 18, 19), or null.
const char* sim_page_help_text(int page);
