#include "game/saves/card_screens.hpp"

#include "game/menus/settings.hpp"

std::uint8_t g_mc_operation_done;
std::uint8_t g_mc_startup_flags;
std::uint32_t g_mc_file_loaded[4];
std::uint8_t g_mc_frame_visible;
std::uint32_t g_autosave_unread_flag;
std::uint8_t g_mc_load_succeeded;

void mc_init() {}

void mc_frame_draw() {}

void mc_startup_load_begin() {
    g_mc_startup_flags = 0;
    g_mc_operation_done = 1;
}

void mc_autoload_update() {
    for (std::uint32_t& loaded : g_mc_file_loaded) loaded = 0;
    g_mc_operation_done = 1;
}

int autosave_update() { return 1; }

void mc_save_update(int) { g_mc_operation_done = 1; }

void mc_load_update(int) {
    g_mc_load_succeeded = 0;
    g_mc_operation_done = 1;
}

int unlock_notice_reset() {
    g_autosave_unread_flag = 0;
    g_unlocked_options_shown = g_unlocked_options;
    return 1;
}
