// The simulation hub (page 7), the stage select (page 10), the setting load (page 20), the menu's
// closing for a run or a playback and its return afterwards.
#include "game/menus/sim_pages.hpp"

#include <cstdio>

#include "game/menus/menu.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_replay_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/result_menu.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages_local.hpp"
#include "game/menus/simulation.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"
#include "game/saves/save_block.hpp"

// Runs the menu pages that lead into a practice run as small state machines, each working on a
// MenuPageState record. A page function switches on the record's step: the opening steps place the
// rows and start the fades, a later one reads the pad through sim_page_input, and a chosen row
// sets g_menu_page and the next page's step. Step 0 enters a page, so code that changes the page
// has to set the target's step as well. The draw functions advance a record's fade and read its
// alpha, so a fade moves only while its page is being drawn. Page 20 works on g_menu_file_select,
// which the replay pages share.
MenuPageState g_menu_simulation, g_menu_stage_select, g_menu_file_select, g_menu_sim_setting, g_menu_sim_player,
    g_menu_sim_rules, g_menu_sim_param, g_menu_practice_ranking;

namespace {

constexpr int page_main = 0, page_simulation = 7, page_sim_setting = 8, page_stage_select = 10,
              page_replay = 11, page_settings_load = 20, page_super_replay = 22;
// Row 0 is the heading, and the exit row is found as count - 1, so neither has a name here.
enum : std::uint8_t { sim_row_setting = 1, sim_row_stage_select = 2, sim_row_replay = 3, sim_row_super_replay = 4 };
constexpr std::uint8_t stage_select_input_step = 3, stage_select_rows = 10;
constexpr int dim_intensity = 64;
constexpr int list_closed = 0, list_loaded = 3;

// Page 7's input: a chosen row leaves for its page.
void simulation_choose(std::uint8_t row) {
    const int count = sim_page_count(page_simulation);
    // Step 3 has no case in menu_simulation_page, so the page reads no more input until its step
    // is set to 0 or 10 again.
    g_menu_simulation.step = 3;
    // On the way to the main page the rows fade out (fade 2) instead of vanishing, while the main
    // page's own fade starts.
    if (row == count - 1) {
        menu_items_place(page_main);
        g_menu_main_step = 3;
        g_menu_page = page_main;
        g_menu_alpha = MENU_ALPHA_HELP;
        g_menu_main_fade_state = 1;
        g_menu_fade_state = 1;
        g_menu_box_fade_state = 2;
        g_menu_simulation.fade = 2;
        return;
    }
    // A page below replaces this one at once: with alpha 0 and no fade running,
    // menu_simulation_draw returns before drawing a row.
    g_menu_simulation.fade = 0;
    g_menu_simulation.alpha = 0;
    g_menu_box_fade_state = 0;
    g_menu_box_alpha = 0;
    switch (row) {
    case sim_row_setting:
        g_menu_sim_setting.step = 0;
        g_menu_sim_setting.row = 1;
        g_menu_page = page_sim_setting;
        break;
    case sim_row_stage_select:
        g_menu_stage_select.step = 0;
        g_menu_page = page_stage_select;
        break;
    case sim_row_replay:
        g_menu_file_select.step = 0;
        g_menu_page = page_replay;
        break;
    case sim_row_super_replay:
        g_menu_file_select.step = 0;
        g_menu_page = page_super_replay;
        break;
    default:
        break;
    }
}

// The exit row puts the stage option back to its default, a locked stage is refused and leaves the
// page at its input step, and an open stage is stored and closes the menu.
void stage_select_choose(std::uint8_t row) {
    const int count = sim_page_count(page_stage_select);
    if (row == count - 1) {
        sfx_menu_confirm();
        // The defaults table has one entry for every two units of option offset counted from
        // sim::start_group, hence the halving: an option 4 past the group start reads entry 2.
        sim_option_set(sim::stage_index, sim_default_start[(sim::stage_index - sim::start_group) / 2]);
        g_menu_stage_select.alpha = 0;
        g_menu_stage_select.fade = 0;
        sim_page_back(g_menu_simulation, page_simulation, sim_row_stage_select);
        return;
    }
    if (row < 1 || row > stage_select_rows) return;
    // Row 1 is stage 0. The unlock value is compared as the highest open stage index: at 3, rows 1
    // to 4 start and row 5 (stage 4) is refused, and at 0 the first stage is still open.
    const int stage = row - 1;
    if (stage > g_stage_select_unlocked) {
        sfx_menu_denied();
        return;
    }
#if !EMBER_EDITION
    g_stage_select_choice = static_cast<std::uint8_t>(stage);
    std::printf("----stage[%d]\n", stage);
#endif
    sfx_menu_confirm();
    // Step 4 has no case in the page function, which ends the input, but it still passes the draw
    // function's step test, so the rows can stay visible during the fade.
    g_menu_stage_select.step = 4;
    sim_option_set(sim::stage_index, stage);
    menu_close_begin();
}


}  // namespace

// ---- Shared steps of the simulation pages ----

int sim_page_count(int page) {
    // Bounded to 0 and MENU_ROWS_PER_PAGE, because callers use the result as a loop limit and as
    // the exit row plus one.
    const int count = g_menu_page_item_counts[page];
    return count < 0 ? 0 : (count > static_cast<int>(MENU_ROWS_PER_PAGE) ? static_cast<int>(MENU_ROWS_PER_PAGE) : count);
}

// The mask keeps the index at 0 or 1 whatever g_menu_pad holds.
std::size_t sim_menu_pad() { return g_menu_pad & 1u; }

// A cursor move wins over a button pressed in the same call, since the triggers are read only
// afterwards. Cross jumps to the last row and reports it as chosen, so cancelling and picking the
// exit row take the same path in the caller. The record's row follows the cursor in each outcome.
SimChoice sim_page_input(int page, MenuPageState& rec) {
    if (menu_cursor_input(page) != 0) {
        rec.row = static_cast<std::uint8_t>(g_menu_cursor);
        return SimChoice::moved;
    }
    const PadButtons trigger = g_pad_trigger[sim_menu_pad()];
    if ((trigger & pad_button_cross) != 0) {
        g_menu_cursor = static_cast<std::int8_t>(sim_page_count(page) - 1);
        rec.row = static_cast<std::uint8_t>(g_menu_cursor);
        return SimChoice::chosen;
    }
    rec.row = static_cast<std::uint8_t>(g_menu_cursor);
    if ((trigger & pad_button_circle) != 0) return SimChoice::chosen;
    return SimChoice::none;
}

void sim_page_back(MenuPageState& to, int page, std::uint8_t row) {
    to.step = 0;
    to.row = row;
    g_menu_page = static_cast<std::uint8_t>(page);
}

// Moves alpha by 4 a call and clears fade at the end, so the range 0-128 takes 32 calls. The
// clamps catch a start value that is not a multiple of 4; alpha is signed, so a step below 0 is
// seen.
void sim_page_fade_step(MenuPageState& rec) {
    if (rec.fade == 1) {
        rec.alpha = static_cast<std::int16_t>(rec.alpha + 4);
        if (rec.alpha >= MENU_ALPHA_FULL) {
            rec.alpha = MENU_ALPHA_FULL;
            rec.fade = 0;
        }
    } else if (rec.fade == 2) {
        rec.alpha = static_cast<std::int16_t>(rec.alpha - 4);
        if (rec.alpha <= 0) {
            rec.alpha = 0;
            rec.fade = 0;
        }
    }
}

// A new page record has to join this list, or it keeps its old step and row after the clear.
void sim_menu_records_clear() {
    for (MenuPageState* rec : {&g_menu_simulation, &g_menu_stage_select, &g_menu_file_select, &g_menu_sim_setting,
                               &g_menu_sim_player, &g_menu_sim_rules, &g_menu_sim_param, &g_menu_practice_ranking}) {
        *rec = MenuPageState{};
    }
}

// ---- Page 7 ----

void menu_simulation_step2() {
    if (sim_page_input(page_simulation, g_menu_simulation) != SimChoice::chosen) return;
    sfx_menu_confirm();
    simulation_choose(g_menu_simulation.row);
}

// Two ways in meet at the input step 2: steps 10 and 11 slide the rows in, steps 0 and 1 put them
// straight in place.
void menu_simulation_page() {
    MenuPageState& rec = g_menu_simulation;
    switch (rec.step) {
    case 10:  // from the main page: the rows slide in
        rec.step = 11;
        rec.fade = 1;
        rec.row = 0;
        rec.alpha = 0;
        g_menu_cursor = 0;
        g_menu_alpha = MENU_ALPHA_HELP;
        g_menu_fade_state = 1;
        g_menu_box_fade_state = 0;
        g_menu_box_alpha = 0;
        menu_items_slide_in(page_simulation);
        break;
    case 11:
        if (menu_items_slide_update(page_simulation) != 1) break;
        rec.step = 2;
        g_menu_cursor = 1;
        g_menu_alpha = MENU_ALPHA_HELP;
        g_menu_box_fade_state = 1;
        g_menu_fade_state = 1;
        break;
    case 0:  // back from a page below: the rows in place
        rec.step = 1;
        rec.fade = 1;
        rec.alpha = MENU_ALPHA_HELP;
        g_menu_alpha = MENU_ALPHA_HELP;
        g_menu_fade_state = 1;
        g_menu_box_fade_state = 0;
        g_menu_box_alpha = 0;
        menu_items_place(page_simulation);
        break;
    case 1:
        rec.step = 2;
        // A remembered row of 0 would be the heading, so it becomes 1; coming back from the stage
        // select brings row 2.
        g_menu_cursor = static_cast<std::int8_t>(rec.row == 0 ? 1 : rec.row);
        g_menu_alpha = MENU_ALPHA_HELP;
        g_menu_box_fade_state = 1;
        g_menu_fade_state = 1;
        break;
    case 2:
        menu_simulation_step2();
        break;
    default:
        break;
    }
}

// ---- Page 10 ----

void menu_stage_select_step3() {
    if (sim_page_input(page_stage_select, g_menu_stage_select) != SimChoice::chosen) return;
    stage_select_choose(g_menu_stage_select.row);
}

void menu_stage_select_page() {
    MenuPageState& rec = g_menu_stage_select;
    switch (rec.step) {
    case 0:
        rec.step = 1;
        rec.fade = 1;
        rec.row = 1;
        rec.alpha = MENU_ALPHA_HELP;
        g_menu_alpha = MENU_ALPHA_HELP;
        g_menu_fade_state = 1;
        g_menu_box_fade_state = 0;
        g_menu_box_alpha = 0;
        menu_items_place(page_stage_select);
        // Restarts the autosave; step 1 then calls autosave_update on each pass and holds the page
        // until it returns non-zero, so no stage can be chosen before that.
        g_autosave_step = 0;
        break;
    case 1:
        if (autosave_update() != 0) rec.step = 2;
        break;
    case 2:
        rec.step = stage_select_input_step;
        // The cursor opens on the stage held in the option, taken from its low byte: stage 5 gives
        // row 6, 2-1 START.
        g_menu_cursor = static_cast<std::int8_t>((sim_option(sim::stage_index) & 0xFF) + 1);
        g_menu_alpha = MENU_ALPHA_HELP;
        g_menu_box_fade_state = 1;
        g_menu_fade_state = 1;
        break;
    case stage_select_input_step:
        menu_stage_select_step3();
        break;
    default:
        break;
    }
}

// ---- Page 20 ----

void menu_settings_load_result(int list_result) {
    if (list_result == list_closed) {
        sim_page_back(g_menu_sim_setting, page_sim_setting, 4);
        g_menu_box_fade_state = 0;
        g_menu_box_alpha = 0;
        g_menu_file_select.fade = 0;
        g_menu_file_select.alpha = 0;
    } else if (list_result == list_loaded) {
        menu_settings_load_apply();
        replay_slots_close();
    }
}

void menu_settings_load_page() {
    // Nothing here advances the step; that is left to the functions called. Only step 2 can leave
    // the page, through the list's result.
    switch (g_menu_file_select.step) {
    case 0:
        menu_file_select_open(0);
        break;
    case 1:
        menu_file_select_take_cursor();
        break;
    case 2:
        menu_settings_load_result(replay_slots_update());
        break;
    default:
        break;
    }
}

// ---- Leaving for a run or a playback, and back ----

void menu_close_begin() {
    g_menu_box_fade_state = 2;
    g_menu_exit_code = MENU_EXIT_SIMULATION_RUN;
    g_menu_task_phase = 2;
    g_menu_page = page_main;
    fade_start_out();
    g_result_menu_cursor = 1;
}

// The restore and the page choice follow menu_reset, so that they have the last word over what the
// reset writes. Entering the stage select at step 0 runs its autosave again and puts the cursor on
// the stored stage.
void menu_reset_keep_sim_rules() {
    menu_reset();
    menu_settings_restore();
    g_menu_stage_select.step = 0;
    g_menu_page = page_stage_select;
    fade_start_in();
}

void menu_reset_keep_sim_rules_and_page() {
    menu_reset();
    menu_settings_restore();
    menu_replay_pages_reopen();
}

// ---- Drawing ----

void menu_simulation_draw() {
    // The fade has to step before the alpha test: a fade-in starts at alpha 0 and would otherwise
    // never begin.
    sim_page_fade_step(g_menu_simulation);
    if (g_menu_simulation.alpha == 0) return;
    menu_page_rows_draw(page_simulation, g_menu_simulation.alpha, g_menu_simulation_items, MENU_SIMULATION_ROWS);
}

void menu_stage_select_draw() {
    MenuPageState& rec = g_menu_stage_select;
    if (rec.step < stage_select_input_step) return;
    sim_page_fade_step(rec);
    const std::int32_t alpha = rec.alpha;
    if (alpha == 0) return;
    const int count = sim_page_count(page_stage_select);
    for (int r = 0; r < count && r < static_cast<int>(MENU_STAGE_SELECT_ROWS); ++r) {
        MenuItem& item = g_menu_items[page_stage_select][r];
        if (item.visible == 0) continue;
        // The same test as in stage_select_choose, so a row shown as dashes is also one that is
        // refused; change both together. The heading and the exit row are never locked.
        const bool locked = r >= 1 && r <= stage_select_rows && r - 1 > g_stage_select_unlocked;
        // The text pointer goes in through reg_a0, so it must be set before glyph_queue_add is
        // called.
        reg_a0 = menu_text_pointer(locked ? g_menu_dashes_text : g_menu_stage_select_items[r]);
        glyph_queue_add(item.x, item.y, item.depth, 0, locked ? dim_intensity : MENU_ALPHA_FULL, alpha, 1);
        item.alpha = alpha;
    }
}

const char* sim_page_help_text(int page) {
    switch (page) {
    case page_simulation:
        return menu_text_at(g_menu_simulation_help, g_menu_simulation.row);
    case page_sim_setting:
        return menu_text_at(g_menu_sim_setting_help, g_menu_sim_setting.row);
    case page_stage_select:
        // Before the input step the cursor has not yet been placed on this page, so it cannot pick
        // a text.
        if (g_menu_stage_select.step < stage_select_input_step) return nullptr;
        return g_menu_stage_select_start_help[g_menu_cursor == sim_page_count(page_stage_select) - 1 ? 1 : 0];
    case 17:
        return menu_text_at(g_menu_sim_player_help, g_menu_sim_player.row);
    case 18:
        return menu_text_at(g_menu_sim_rules_help, g_menu_sim_rules.row);
    case 19:
        return menu_text_at(g_menu_sim_param_help, g_menu_sim_param.row);
    default:
        return nullptr;
    }
}
