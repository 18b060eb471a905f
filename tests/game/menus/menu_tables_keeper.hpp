/*
 * Copies the global menu tables into arrays on construction and writes them back on destruction,
 * so the object's lifetime brackets whatever a test changes. As a fixture member it is built
 * before SetUp and destroyed after TearDown.
 */
#pragma once
// Keeps the menu tables that the Ivory Crown edition rewords at boot and puts them back, so a
// test that boots that edition leaves the normal wording to the tests after it.

#include <algorithm>
#include <cstdint>

#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"

struct MenuTablesKeeper {
    // Only the pointers are saved: restoring undoes an entry pointed at another string, not an
    // edit to the characters themselves.
    const char* main_items[MENU_MAIN_TEXTS];
    const char* main_help[MENU_MAIN_TEXTS];
#if !EMBER_EDITION
    const char* ask[MENU_LAUNCH_KINDS];
    const char* warning[MENU_LAUNCH_KINDS];
#endif
    const char* extend[MENU_EXTEND_NAMES];
    const char* sim_items[MENU_SIMULATION_ROWS];
    const char* sim_help[MENU_SIMULATION_ROWS];
    std::int8_t counts[MENU_PAGE_COUNT];

    // Whatever the tables hold now becomes the state restored later, so construct this before
    // anything rewords them.
    MenuTablesKeeper() {
        std::copy_n(g_menu_main_items, MENU_MAIN_TEXTS, main_items);
        std::copy_n(g_menu_main_help, MENU_MAIN_TEXTS, main_help);
#if !EMBER_EDITION
        std::copy_n(g_menu_launch_ask, MENU_LAUNCH_KINDS, ask);
        std::copy_n(g_menu_launch_warning, MENU_LAUNCH_KINDS, warning);
#endif
        std::copy_n(g_menu_extend_names, MENU_EXTEND_NAMES, extend);
        std::copy_n(g_menu_simulation_items, MENU_SIMULATION_ROWS, sim_items);
        std::copy_n(g_menu_simulation_help, MENU_SIMULATION_ROWS, sim_help);
        std::copy_n(g_menu_page_item_counts, MENU_PAGE_COUNT, counts);
    }
    // Runs even when a failed ASSERT returns early from the test body. Every table saved above
    // needs its copy back here, under the same edition condition.
    ~MenuTablesKeeper() {
        std::copy_n(main_items, MENU_MAIN_TEXTS, g_menu_main_items);
        std::copy_n(main_help, MENU_MAIN_TEXTS, g_menu_main_help);
#if !EMBER_EDITION
        std::copy_n(ask, MENU_LAUNCH_KINDS, g_menu_launch_ask);
        std::copy_n(warning, MENU_LAUNCH_KINDS, g_menu_launch_warning);
#endif
        std::copy_n(extend, MENU_EXTEND_NAMES, g_menu_extend_names);
        std::copy_n(sim_items, MENU_SIMULATION_ROWS, g_menu_simulation_items);
        std::copy_n(sim_help, MENU_SIMULATION_ROWS, g_menu_simulation_help);
        std::copy_n(counts, MENU_PAGE_COUNT, g_menu_page_item_counts);
    }
    // A copy would write the tables back a second time, at the end of its own lifetime.
    MenuTablesKeeper(const MenuTablesKeeper&) = delete;
    MenuTablesKeeper& operator=(const MenuTablesKeeper&) = delete;
};
