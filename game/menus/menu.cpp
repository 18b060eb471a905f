/*
 * Drives the menu task and holds what its pages share: the current page, the cursor, the fades and
 * the row records. menu_task_update resets the menu on its first frame, then calls the routine of
 * g_menu_page once a frame until the phase changes to leaving, when it waits for the screen fade
 * and publishes an exit code. The row functions use one page index for the item counts, positions
 * and records, so those tables and the routine table must keep the same page numbering.
 */
#include "game/menus/menu.hpp"

#include <cstdlib>
#include <cstring>

#include "game/edition/ember_option_page.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_replay_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/practice_ranking.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"

MenuItem g_menu_items[MENU_ITEM_BLOCKS][MENU_ROWS_PER_PAGE];
#if EMBER_EDITION
// Indexed by page number. Each count includes row 0, which menu_cursor_input passes over: 6 on
// page 0 gives the cursor rows 1 to 5.
std::int8_t g_menu_page_item_counts[MENU_PAGE_COUNT] = {6,  7, 5, 8, 0, 0, 0, 6, 6, 6, 12, 1, 12,
                                                        15, 6, 14, 0, 8, 12, 9, 0, 0, 0, 4, 0};
#else
std::int8_t g_menu_page_item_counts[MENU_PAGE_COUNT] = {10, 7, 5, 6, 0, 0, 0, 6, 6, 6, 12, 1, 12,
                                                        15, 6, 14, 0, 8, 12, 9, 0, 0, 0, 4, 0};
#endif

// Row 0 stands 40 apart from row 1, the following rows are 24 apart, and the last two are set off
// by a gap of 48.
const MenuPosition g_menu_item_positions_a[MENU_ROWS_PER_PAGE] = {
    {396, 8}, {356, 8}, {332, 8}, {308, 8}, {284, 8}, {260, 8}, {236, 8}, {212, 8},
    {188, 8}, {164, 8}, {140, 8}, {116, 8}, {92, 8},  {68, 8},  {20, 8},  {-4, 8},
};
// The same spacing as the first table with each x raised by 24; only the system option page takes
// it.
const MenuPosition g_menu_item_positions_b[MENU_ROWS_PER_PAGE] = {
    {420, 8}, {380, 8}, {356, 8}, {332, 8}, {308, 8}, {284, 8}, {260, 8}, {236, 8},
    {212, 8}, {188, 8}, {164, 8}, {140, 8}, {116, 8}, {92, 8},  {44, 8},  {20, 8},
};
const MenuPosition g_menu_item_positions_c[5] = {{382, 8}, {311, 8}, {240, 8}, {169, 8}, {98, 8}};
// Only the first entry is read here. 1830 is 1 + 2 + ... + 60, the distance covered, in units of
// the acceleration, by a speed that starts at 60 units and loses one each frame.
const std::array<std::int32_t, 4> menu_items_slide_in_table{{1830, 1891, 1953, 2016}};
const std::int16_t g_menu_value_column[14] = {0, 96, 96, 96, 96, 96, 96, 96, 96, 96, 96, 96, 96, 96};

std::uint8_t g_menu_task_phase;
std::uint8_t g_menu_page;
std::uint8_t g_menu_exit_code;
std::int8_t g_menu_cursor;
std::uint8_t g_menu_fade_state;
std::int32_t g_menu_alpha, g_menu_left_panel_alpha;
std::uint8_t g_menu_box_fade_state, g_menu_box_alpha;
std::int32_t g_menu_alpha_b;
std::uint8_t g_menu_alpha_b_fade_state;
std::uint8_t g_menu_main_step, g_menu_main_fade_state;
std::int8_t g_menu_main_cursor;
std::int32_t g_menu_main_alpha;
std::uint8_t g_menu_game_option_step, g_menu_game_option_fade_state;
std::int8_t g_menu_game_option_cursor;
std::int32_t g_menu_game_option_alpha;
std::uint8_t g_menu_save_load_step, g_menu_save_load_fade_state;
std::int8_t g_menu_save_load_cursor;
std::int32_t g_menu_save_load_alpha;
std::uint8_t g_menu_debug_option_step, g_menu_debug_option_fade_state;
std::int8_t g_menu_debug_option_cursor;
std::int32_t g_menu_debug_option_alpha;
std::uint8_t g_menu_arcade_step, g_menu_arcade_fade_state;
std::int8_t g_menu_arcade_cursor;
std::int32_t g_menu_arcade_alpha;
std::uint8_t g_menu_system_option_step, g_menu_system_option_fade_state;
std::int8_t g_menu_system_option_cursor;
std::int32_t g_menu_system_option_alpha;
std::uint8_t g_menu_launch_step, g_menu_launch_cursor, g_menu_ranking_step, g_menu_ranking_cursor;
std::int32_t g_menu_ranking_state_a, g_menu_ranking_state_b, g_menu_notice_alpha;
std::int32_t g_menu_notice_step;
std::int8_t g_pause_item_shrink;
std::uint8_t g_menu_replay_chosen;
#if EMBER_EDITION
std::uint8_t ember_D_00290CA8, ember_D_00290C4C, ember_D_00290C74;
std::int32_t ember_D_00290CE4;
#endif

namespace {

constexpr std::uint8_t phase_reset = 0, phase_running = 1, phase_leaving = 2;
constexpr int page_system_option = 15, page_sim_rules = 18;
constexpr std::int8_t system_option_header_row = 8;
constexpr std::int8_t sim_rules_hyper_time_row = 7;
constexpr std::size_t sim_hyper_rule_offset = 0x6A;
constexpr std::int8_t ranking_entries = 5;
constexpr std::int32_t notice_open = 3, notice_opening = 1, notice_closing = 2;

// The simulation pages and the practice ranking read only the pad that entered simulation mode.
bool reads_menu_pad(int page) {
    return (page >= 7 && page <= 11) || page == 13 || page == 17 || page == 18;
}

// A page outside the table counts as having no rows, and other counts are held to 0 to
// MENU_ROWS_PER_PAGE, so the loops over rows stay inside the position tables.
int item_count(int page) {
    if (page < 0 || page >= static_cast<int>(MENU_PAGE_COUNT)) return 0;
    const int count = g_menu_page_item_counts[page];
    return count < 0 ? 0 : (count > static_cast<int>(MENU_ROWS_PER_PAGE) ? static_cast<int>(MENU_ROWS_PER_PAGE) : count);
}

const MenuPosition* positions_of(int page) {
    return page == page_system_option ? g_menu_item_positions_b : g_menu_item_positions_a;
}

// The rule counts as off only when both neighbouring bytes are zero.
bool sim_hyper_rule_off() {
    return (g_sim_menu_options[sim_hyper_rule_offset] | g_sim_menu_options[sim_hyper_rule_offset + 1]) == 0;
}

// One axis of a slide frame, toward its target.
void slide_axis(std::int32_t& at, std::int32_t target, std::int32_t& fixed, std::int32_t& velocity,
                std::int32_t acceleration) {
    // An axis already at its target does not move, which is why a y axis that starts at its target
    // stays still.
    if (at == target) return;
    const bool rising = at < target;
    // The position comes from the fixed-point value before this frame's advance, so it trails by
    // one step and the first update shows the starting place again.
    at = fixed / MENU_FIXED_UNIT;
    fixed = rising ? fixed + velocity : fixed - velocity;
    velocity -= acceleration;
    // Clamps an overshoot in either direction; from then on the test at the top ends the movement.
    if (rising ? at > target : at < target) at = target;
}

}  // namespace

// ---- The menu task ----

void menu_exit_when_faded() {
    if (g_fade_state != 0) return;
    // The next menu_task_update therefore starts a fresh menu and overwrites the exit code, so the
    // code has to be read before that.
    g_menu_task_phase = phase_reset;
    switch (g_menu_exit_code) {
    case 2:
        g_menu_exit_code = 20;
        break;
    case 3:
        g_menu_exit_code = 30;
        break;
    case 4:
        g_menu_exit_code = 40;
        break;
    default:
        g_menu_exit_code = 10;
        break;
    }
}

void menu_task_update() {
    // The register image and the condition flag are saved separately and put back after the phase
    // has run, so that page routines can change them without affecting the task's caller.
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    switch (g_menu_task_phase) {
    case phase_reset:
        // The main page runs in the same frame as the reset, so no frame passes without a page.
        menu_reset();
        menu_page_dispatch();
        break;
    case phase_running:
        menu_page_dispatch();
        break;
    case phase_leaving:
        menu_exit_when_faded();
        break;
    default:
        break;
    }
    cond_flag = kept_flag;
    kept.restore();
}

void menu_reset() {
    g_menu_page = 0;
    g_menu_main_step = g_menu_main_fade_state = 0;
    g_menu_main_cursor = 0;
    g_menu_main_alpha = 0;
    g_menu_game_option_step = g_menu_game_option_fade_state = 0;
    g_menu_game_option_cursor = 0;
    g_menu_game_option_alpha = 0;
    g_menu_save_load_step = g_menu_save_load_fade_state = 0;
    g_menu_save_load_cursor = 0;
    g_menu_save_load_alpha = 0;
    g_menu_debug_option_step = g_menu_debug_option_fade_state = 0;
    g_menu_debug_option_cursor = 0;
    g_menu_debug_option_alpha = 0;
    g_menu_arcade_step = g_menu_arcade_fade_state = 0;
    g_menu_arcade_cursor = 0;
    g_menu_arcade_alpha = 0;
    g_menu_system_option_step = g_menu_system_option_fade_state = 0;
    g_menu_system_option_cursor = 0;
    g_menu_system_option_alpha = 0;
    g_menu_launch_step = g_menu_launch_cursor = g_menu_ranking_step = g_menu_ranking_cursor = 0;
    g_menu_alpha = g_menu_left_panel_alpha = g_menu_alpha_b = 0;
    g_menu_alpha_b_fade_state = 0;
    g_menu_cursor = 0;
    g_menu_box_alpha = g_menu_box_fade_state = 0;
    g_menu_fade_state = 0;
    g_menu_ranking_state_a = g_menu_ranking_state_b = g_menu_notice_alpha = 0;
    replay_slots_reset();
    g_replay_file_finalized = 0;
    g_menu_replay_chosen = 0;
    sim_menu_records_clear();
    g_result_notice_step = g_result_notice_state = 0;
    g_menu_ranking_alpha = 0;
    menu_items_clear();
    std::memset(menu_game_option_adjust_buffer, 0, sizeof menu_game_option_adjust_buffer);
    std::memset(menu_save_load_adjust_buffer, 0, sizeof menu_save_load_adjust_buffer);
    std::memset(menu_debug_option_adjust_buffer, 0, sizeof menu_debug_option_adjust_buffer);
#if EMBER_EDITION
    ember_D_00290CA8 = ember_D_00290C4C = ember_D_00290C74 = 0;
    ember_D_00290CE4 = 0;
#endif
    g_menu_task_phase = phase_running;
    // Replaces the 0 stored above: row 0 is not a cursor row, so the main page begins on row 1.
    g_menu_main_cursor = 1;
    g_menu_exit_code = MENU_EXIT_RUNNING;
    // Stays after the clears, so that none of them can wipe what it loads.
    menu_values_from_settings();
}

void menu_page_dispatch() {
    // A page number past the table is ignored, and the frame passes without a page.
    if (g_menu_page >= MENU_PAGE_COUNT) return;
    call_routine(routine_at(menu_page_routines, g_menu_page, "Menu page without routine"));
}

namespace {
// Fills the places of pages without work of their own, so that the later pages keep their numbers.
void menu_page_none() {}
}  // namespace

// The position in this table is the value of g_menu_page. A page may have rows without a routine:
// pages 9 and 12 have 6 and 12 rows but run the empty one.
const std::array<Routine, MENU_PAGE_COUNT> menu_page_routines{{
    menu_main_page,              // 0
    menu_game_option_page,       // 1
    menu_save_load_page,         // 2
    menu_debug_option_page,      // 3
    menu_page_none,              // 4
    menu_card_save_page,         // 5
    menu_card_load_page,         // 6
    menu_simulation_page,        // 7
    menu_sim_setting_page,       // 8
    menu_page_none,              // 9
    menu_stage_select_page,      // 10
    menu_file_select_page,       // 11
    menu_page_none,              // 12
    menu_practice_ranking_page,  // 13
    menu_arcade_page,            // 14
    menu_system_option_page,     // 15
    menu_screen_adjust_page,     // 16
    menu_sim_player_page,        // 17
    menu_sim_rules_page,         // 18
    menu_sim_param_page,         // 19
    menu_settings_load_page,     // 20
    menu_launch_page,            // 21
    menu_super_replay_page,      // 22
#if EMBER_EDITION
    menu_ember_option_page,      // 23
#else
    menu_page_none,              // 23
#endif
    menu_ranking_page,           // 24
}};

// ---- Row records ----

void menu_items_slide_in(int page) {
    const int count = item_count(page);
    const MenuPosition* positions = positions_of(page);
    const std::int32_t divisor = menu_items_slide_in_table[0];
    for (int r = 0; r < count; ++r) {
        MenuItem& item = g_menu_items[page][r];
        const std::int32_t x = positions[r].x, y = positions[r].y;
        item.target_x = x;
        item.target_y = y;
        item.x = -x;
        item.y = y;
        item.depth = 100 + page;
        item.visible = 1;
        item.timer = MENU_SLIDE_FRAMES;
        item.alpha = 0;
        // The distance is scaled to fixed point before the division, which would otherwise round
        // most of it away.
        item.acceleration_x = (std::abs(2 * x) * MENU_FIXED_UNIT) / divisor;
        item.acceleration_y = 0;
        item.velocity_x = MENU_SLIDE_FRAMES * item.acceleration_x;
        item.velocity_y = 0;
        item.x_fixed = -x * MENU_FIXED_UNIT;
        item.y_fixed = y * MENU_FIXED_UNIT;
    }
}

// Puts the rows at their targets at once but still loads the full timer, so
// menu_items_slide_update reports them as arrived only after the usual number of calls.
void menu_items_place(int page) {
    const int count = item_count(page);
    const MenuPosition* positions = positions_of(page);
    for (int r = 0; r < count; ++r) {
        MenuItem& item = g_menu_items[page][r];
        item.x = item.target_x = positions[r].x;
        item.y = item.target_y = positions[r].y;
        item.timer = MENU_SLIDE_FRAMES;
        item.alpha = 0;
        item.depth = 100 + page;
        item.visible = 1;
    }
}

// Returns 1 once every row has arrived, and again on each later call; a page without rows gives 1
// at once.
int menu_items_slide_update(int page) {
    const int count = item_count(page);
    int arrived = 0;
    for (int r = 0; r < count; ++r) {
        MenuItem& item = g_menu_items[page][r];
        // The timer has the last word: when it runs out the row is set on its target, whatever
        // rounding left over.
        if (item.timer <= 1) {
            item.timer = 0;
            item.x = item.target_x;
            item.y = item.target_y;
            ++arrived;
            continue;
        }
        --item.timer;
        slide_axis(item.x, item.target_x, item.x_fixed, item.velocity_x, item.acceleration_x);
        slide_axis(item.y, item.target_y, item.y_fixed, item.velocity_y, item.acceleration_y);
    }
    return arrived == count ? 1 : 0;
}

void menu_items_clear() {
    // Only these pages are hidden; the rows of the others keep their visible flag.
    for (int page : {0, 1, 2, 3, 4, 12}) {
        for (MenuItem& item : g_menu_items[page]) item.visible = 0;
    }
}

// ---- Cursor ----

int menu_cursor_input(int page) {
    // The mask keeps the pad index at 0 or 1; pages not tied to one pad read entry 2.
    const std::size_t pad = reads_menu_pad(page) ? (g_menu_pad & 1u) : 2;
    const PadButtons repeat = g_pad_repeat[pad];
    const int count = item_count(page);
    const bool hyper_rows_skipped = page == page_sim_rules && sim_hyper_rule_off();
    if ((repeat & pad_button_up) != 0) {
        sfx_menu_move();
        --g_menu_cursor;
        // Skips the header row going up, from 9 to 7. Skips come before the wrap test and the
        // cursor moves one row at a time, so one correction is enough.
        if (page == page_system_option && g_menu_cursor == system_option_header_row) g_menu_cursor = 7;
        if (hyper_rows_skipped && g_menu_cursor == sim_rules_hyper_time_row) g_menu_cursor = 6;
        // Row 0 is never a stop: on a page of 14 rows, up from row 1 goes to 13 and down from 13
        // to 1.
        if (g_menu_cursor <= 0) g_menu_cursor = static_cast<std::int8_t>(count - 1);
        return 1;
    }
    if ((repeat & pad_button_down) != 0) {
        sfx_menu_move();
        ++g_menu_cursor;
        if (page == page_system_option && g_menu_cursor == system_option_header_row) g_menu_cursor = 9;
        if (hyper_rows_skipped && g_menu_cursor == sim_rules_hyper_time_row) g_menu_cursor = 8;
        if (g_menu_cursor >= count) g_menu_cursor = 1;
        return 1;
    }
    return 0;
}

// Unlike menu_cursor_input this list uses row 0: the cursor runs from 0 to 4, and up from 0 gives
// 4.
int menu_ranking_cursor_move() {
    const PadButtons repeat = g_pad_repeat[2];
    if ((repeat & pad_button_up) != 0) {
        sfx_menu_move();
        --g_menu_cursor;
        if (g_menu_cursor < 0) g_menu_cursor = ranking_entries - 1;
        return 1;
    }
    if ((repeat & pad_button_down) != 0) {
        sfx_menu_move();
        ++g_menu_cursor;
        if (g_menu_cursor >= ranking_entries) g_menu_cursor = 0;
        return 1;
    }
    return 0;
}

// ---- Post-game password notice ----

int menu_notice_update() {
    if (g_ranking_entry_index == RANKING_NO_ENTRY) return 1;
    switch (g_menu_notice_step) {
    case 0:
        g_menu_ranking_state_a = notice_opening;
        g_menu_cursor = static_cast<std::int8_t>(g_ranking_entry_index);
        g_menu_notice_alpha = 0;
        g_menu_notice_step = 1;
        return 0;
    case 1:
        // Circle counts only once the notice is fully open, so a press during the opening is
        // ignored.
        if (g_menu_ranking_state_a == notice_open && (g_pad_trigger[2] & pad_button_circle) != 0) {
            sfx_menu_confirm();
            g_menu_notice_step = 2;
            g_menu_ranking_state_a = notice_closing;
        }
        return 0;
    case 2:
        if (g_menu_ranking_state_a != 0) return 0;
        // The ranking entry stays set, so another call after this 1 would open the notice again.
        g_menu_notice_step = 0;
        return 1;
    default:
        return 0;
    }
}
