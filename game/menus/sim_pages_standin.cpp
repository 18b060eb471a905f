// The records of the simulation pages that the replay list pages share, and the menu's closing
// for a run or a playback, until the simulation pages themselves are built.
#include "game/menus/sim_pages.hpp"

#include "game/menus/menu.hpp"
#include "game/runtime/system.hpp"

MenuPageState g_menu_simulation, g_menu_file_select;

void sim_menu_records_clear() {
    g_menu_simulation = MenuPageState{};
    g_menu_file_select = MenuPageState{};
}

void menu_close_begin() {
    g_menu_box_fade_state = 2;
    g_menu_exit_code = MENU_EXIT_SIMULATION_RUN;
    g_menu_task_phase = 2;
    g_menu_page = 0;
    fade_start_out();
}
