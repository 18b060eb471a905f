// Pages 11 "REPLAY" and 22 "SUPER REPLAY": the replay slot list on the card's replays or the
// disc's demo replays, steered by the pad that entered simulation mode. Leaving the list goes
// back to the simulation page; a loaded replay closes the menu for its playback.
#include "game/menus/menu_replay_pages.hpp"

#include <cstdint>

#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"

#if EMBER_EDITION
const char* const g_menu_replay_help[1] = {
    "\x83\x8D\x81\x5B\x83\x68\x82\xB7\x82\xE9\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x91\x49\x91\xF0\x81\x5E\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42\x81\x5E      \x81\x9B\x8C\x88\x92\xE8  \x81\x7E\x96\xDF\x82\xE9\x81\x8F",  // ロードするファイルを選択／して下さい。／      ○決定  ×戻る￥
};
#else
const char* const g_menu_replay_help[1] = {
    "\x83\x8A\x83v\x83\x8C\x83""C\x82\xF0\x8D\xC4\x90\xB6\x82\xB5\x82\xDC\x82\xB7\x81""B\x81\x8F",  // リプレイを再生します。￥
};
const char* const g_menu_super_replay_help[1] = {
    "\x83X\x81[\x83p\x81[\x83\x8A\x83v\x83\x8C\x83""C\x82\xF0\x81^\x8D\xC4\x90\xB6\x82\xB5\x82\xDC\x82\xB7\x81""B"
    "\x81\x8F",  // スーパーリプレイを／再生します。￥
};
#endif

namespace {

constexpr int page_simulation = 7, page_replay = 11, page_settings_load = 20, page_super_replay = 22;
// The rows of the simulation page that open these pages, remembered when the list is left.
constexpr std::uint8_t row_replay = 3, row_super_replay = 4;
constexpr std::uint8_t fade_idle = 0, fade_in = 1, fade_out = 2;
constexpr std::int16_t alpha_full = 128, alpha_step = 4;
constexpr std::int32_t help_alpha = 64;
constexpr std::uint8_t playback = 2;

}  // namespace

void menu_file_select_open(std::uint8_t from_disc) {
    MenuPageState& page = g_menu_file_select;
    page.step = 1;
    page.fade = fade_in;
    page.row = 1;
    page.alpha = help_alpha;
    g_menu_alpha = help_alpha;
    g_menu_fade_state = 1;
    g_menu_box_fade_state = 0;
    g_menu_box_alpha = 0;
    menu_items_place(page_replay);
    g_menu_replay_chosen = 0;
    g_replay_slots_saving = 0;
    g_replay_mode = 0;
    g_replay_slots_state = REPLAY_SLOTS_OPENING;
    g_replay_slots_pad = g_menu_pad;
    g_replay_slots_from_disc = from_disc;
}

void menu_file_select_take_cursor() {
    g_menu_file_select.step = 2;
    g_menu_cursor = 1;
    g_menu_alpha = help_alpha;
    g_menu_fade_state = 1;
    g_menu_box_fade_state = 0;
}

namespace {

// Step 2: back to the simulation page once the list has closed; a replay loaded into the working
// image closes the menu for its playback.
void list_page_run(std::uint8_t back_row) {
    MenuPageState& page = g_menu_file_select;
    if (g_replay_slots_state == REPLAY_SLOTS_CLOSED) {
        g_menu_simulation.step = 0;
        g_menu_simulation.row = back_row;
        g_menu_page = page_simulation;
        g_menu_box_fade_state = 0;
        g_menu_box_alpha = 0;
        page.fade = fade_idle;
        page.alpha = 0;
        return;
    }
    if (replay_slots_update() != REPLAY_SLOTS_RESULT_LOADED) return;
    ++page.step;
    g_menu_replay_chosen = 1;
    g_replay_mode = playback;
    menu_close_begin();
}

void list_page(void (*step0)(), void (*step2)()) {
    switch (g_menu_file_select.step) {
    case 0: step0(); break;
    case 1: menu_file_select_take_cursor(); break;
    case 2: step2(); break;
    default: break;
    }
}

}  // namespace

void menu_file_select_step0() { menu_file_select_open(0); }
void menu_super_replay_step0() { menu_file_select_open(1); }
void menu_replay_step2() { list_page_run(row_replay); }
void menu_super_replay_step2() { list_page_run(row_super_replay); }

void menu_file_select_page() { list_page(menu_file_select_step0, menu_replay_step2); }
void menu_super_replay_page() { list_page(menu_super_replay_step0, menu_super_replay_step2); }

void menu_file_select_draw() {
    MenuPageState& page = g_menu_file_select;
    if (page.fade == fade_in) {
        page.alpha = static_cast<std::int16_t>(page.alpha + alpha_step);
        if (page.alpha >= alpha_full) {
            page.alpha = alpha_full;
            page.fade = fade_idle;
        }
    } else if (page.fade == fade_out) {
        page.alpha = static_cast<std::int16_t>(page.alpha - alpha_step);
        if (page.alpha <= 0) {
            page.alpha = 0;
            page.fade = fade_idle;
        }
    }
    // The save prompt's overlay draws the list while it runs.
    const bool list_page_shown =
        g_menu_page == page_replay || g_menu_page == page_settings_load || g_menu_page == page_super_replay;
    if (list_page_shown && g_replay_save_prompt_step == 0) replay_slots_draw();
}

const char* menu_replay_page_help(int page) {
#if EMBER_EDITION
    if (page == page_super_replay) return g_menu_replay_help[0];
#else
    if (page == page_super_replay) return g_menu_super_replay_help[0];
#endif
    if (page != page_replay) return nullptr;
    switch (g_replay_slots_state) {
    case REPLAY_SLOTS_CLOSED:
    case REPLAY_SLOTS_OPENING:
    case REPLAY_SLOTS_SCANNING:
    case REPLAY_SLOTS_SAVING:
    case REPLAY_SLOTS_LOADING:
        return nullptr;
    default:
        return g_menu_replay_help[0];
    }
}

void menu_replay_pages_reopen() {
    if (g_replay_slots_from_disc != 0) {
        g_menu_page = page_super_replay;
        menu_file_select_open(1);
    } else {
        g_menu_page = page_replay;
        menu_file_select_step0();
    }
    menu_file_select_take_cursor();
    fade_start_in();
}
