// The system option page with the button assignment, the launch question and the ranking page.
#include "game/menus/menu_pages.hpp"

#include <cstdio>

#include "game/edition/edition.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages_local.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/text/text.hpp"

// Number of values for each row, indexed by the cursor row; entry 0 is a filler, since
// menu_system_option_adjust rejects row 0. Row 2 has 4 values here, which matches the mode mask 3
// in menu_system_option_commit.
const std::uint8_t menu_system_option_adjust_table[7] = {0, 2, 4, 2, 6, 2, 2};
// Used while g_setting_screen_mode is lever_tate. It differs in row 2 alone, with 2 values in
// place of 4, to match the mode mask 1 in menu_system_option_commit.
const std::uint8_t menu_system_option_adjust_table_2[7] = {0, 2, 2, 2, 6, 2, 2};
// Glyph numbers indexed by button number 0 to 7, the bit position that assign_from stores in a
// slot.
const std::uint16_t menu_system_option_draw_table_2[8] = {8833, 8835, 8832, 8834, 8830, 8828, 8829, 8831};

namespace {

constexpr int page_system_option = 15, page_screen_adjust = 16, page_launch = 21, page_ranking = 24;
constexpr int value_offset_system = 16;
constexpr std::int8_t row_screen_adjust = 7, row_shot = 9, row_rapid = 11, row_default = 12, row_exit = 13;
constexpr std::uint8_t lever_tate = 1;
// The low eight bits, the same bits 0 to 7 that assign_from searches. A wider mask would let a
// press through that assign_from then ignores.
constexpr PadButtons assignable_buttons = 0x00FF;
#if EMBER_EDITION
constexpr std::uint8_t launch_play_mode = 1, launch_back = 3;
// The answer "はい" sets the launch step to 64; it counts one a call from that call on, and the
// call that takes it to 96 (the 32nd) asks for play-mode.
constexpr std::uint8_t launch_counting = 64, launch_due = 96;
constexpr int executable_play_mode = 2;
#else
constexpr std::uint8_t launch_gallery = 1, launch_ember = 2;
#endif
// Values of g_menu_ranking_state_a. The ranking cursor moves only while that state is 0, so both
// of these hold it still.
constexpr std::int32_t panel_opening = 1, panel_closing = 2;

MenuPageRefs system_option_refs() {
    return {g_menu_system_option_step, g_menu_system_option_cursor, g_menu_system_option_fade_state,
            g_menu_system_option_alpha};
}

// Slot of a player's row 9-11 in page 15's buffer.
std::uint8_t* button_slots(bool player_2) {
    return menu_system_option_adjust_buffer + (player_2 ? SYSTEM_ROW_P2_BUTTONS : SYSTEM_ROW_P1_BUTTONS);
}

// Gives the slot the lowest set bit of pressed and hands the slot's old button to the other slot
// that held the new one, so the exchange creates no duplicate. Example: with slots 0, 1, 2,
// pressing button 2 on slot 0 stores 0 in slot 2 and then 2 in slot 0, giving 2, 1, 0.
void assign_from(PadButtons pressed, bool player_2, int slot) {
    int button = -1;
    for (int b = 0; b < 8; ++b) {
        if ((pressed & (1u << b)) != 0) {
            button = b;
            break;
        }
    }
    // A pad without a press in bits 0 to 7 leaves its player's slots alone and makes no sound.
    // This is the usual case for one of the two pads, as both are tried in each call.
    if (button < 0) return;
    sfx_menu_confirm();
    std::uint8_t* slots = button_slots(player_2);
    // Read before the loop, because the old button is what the other slot receives.
    const std::uint8_t previous = slots[slot];
    // The second edition's fourth function of the player takes part in the exchange too.
    constexpr int functions = edition::ember ? 4 : 3;
    for (int other = 0; other < functions; ++other) {
        if (other != slot && slots[other] == button) slots[other] = previous;
    }
    slots[slot] = static_cast<std::uint8_t>(button);
}

}  // namespace

// ---- System option page ----

void menu_system_option_step0() { menu_page_enter(page_system_option, system_option_refs()); }
void menu_system_option_step1() { menu_page_slide(page_system_option, system_option_refs()); }

// Changes the value of rows 1 to 6 in the buffer only; menu_system_option_commit carries it to the
// settings. The row check also keeps the index inside the 7-entry count tables. The table follows
// the live screen mode, not the lever value in the buffer, which may be a frame ahead of it.
void menu_system_option_adjust() {
    const int row = g_menu_cursor;
    if (row < 1 || row > 6) return;
    const std::uint8_t* counts =
        g_setting_screen_mode == lever_tate ? menu_system_option_adjust_table_2 : menu_system_option_adjust_table;
    menu_value_step(menu_system_option_adjust_buffer[row], counts[row]);
}

// Turns rows 9, 10 and 11 into slots 0, 1 and 2. Pad 0 writes player 1's slot and pad 1 player
// 2's, so both players can assign a button to the same function in one frame.
void menu_button_assign_input() {
    // The second edition's function also serves a fourth row, 12, for the fourth function; the
    // page never calls it there.
    const int slot = g_menu_cursor - row_shot;
    if (slot < 0 || slot > (edition::ember ? 3 : 2)) return;
    assign_from(g_pad_trigger[0], false, slot);
    assign_from(g_pad_trigger[1], true, slot);
}

// Input step, run once a frame. A frame that moves the cursor does nothing more than commit and
// remember the row, so a value change or a button press is not applied to a row that was just
// reached.
void menu_system_option_step2() {
    const bool moved = menu_cursor_input(page_system_option) != 0;
    if (!moved) menu_system_option_adjust();
    // Runs every frame, changed or not; the commit itself compares values before it asks for a
    // display reset or loads a wallpaper.
    menu_system_option_commit();
    g_menu_system_option_cursor = g_menu_cursor;
    if (moved) return;
    // On the button rows a press in the low eight bits is an assignment and ends the step, so it
    // is tested before cross and circle. Otherwise assigning one of those two buttons could also
    // trigger a menu action.
    if (g_menu_cursor >= row_shot && g_menu_cursor <= row_rapid && (g_pad_trigger[2] & assignable_buttons) != 0) {
        menu_button_assign_input();
        // The commit above ran before the assignment, so a second one brings the new buttons into
        // the settings in this same frame.
        menu_system_option_commit();
        return;
    }
    const bool cross = menu_newly_pressed(pad_button_cross);
    // Cross jumps to the exit row and then falls into the switch as if circle had been pressed
    // there, so leaving has a single path.
    if (cross) g_menu_cursor = g_menu_system_option_cursor = row_exit;
    if (!cross && !menu_newly_pressed(pad_button_circle)) return;
    switch (g_menu_cursor) {
    case row_screen_adjust:
        sfx_menu_confirm();
        g_menu_alpha = MENU_ALPHA_FULL;
        // The adjust page gets its own copy of the current display offsets. The step of this page
        // stays at 2, as only the page number changes.
        g_menu_display_offset_x = g_display_offset_x;
        g_menu_display_offset_y = g_display_offset_y;
        g_menu_page = page_screen_adjust;
        break;
    case row_default:
        sfx_menu_confirm();
        // The defaults go into the buffer, and the commit that follows makes them take effect.
        menu_system_option_defaults();
        menu_system_option_commit();
        break;
    case row_exit:
        menu_back_to_main(g_menu_system_option_step, &g_menu_system_option_fade_state, false);
        break;
    default:
        break;
    }
}

// Waits until the page's fade has ended, then hands input back to step 2 on the remembered row.
// The cursor has to be restored here because g_menu_cursor is shared with the other pages.
void menu_system_option_step3() {
    if (g_menu_system_option_fade_state != 0) return;
    g_menu_system_option_step = 2;
    g_menu_box_fade_state = 1;
    g_menu_cursor = g_menu_system_option_cursor;
}

void menu_system_option_page() {
    switch (g_menu_system_option_step) {
    case 0: menu_system_option_step0(); break;
    case 1: menu_system_option_step1(); break;
    case 2: menu_system_option_step2(); break;
    case 3: menu_system_option_step3(); break;
    default: break;
    }
}

void menu_system_option_draw() {
    // The fade advances before the alpha test. After the test, a page starting at alpha 0 would
    // return early each time and never fade in.
    menu_page_fade_step(g_menu_system_option_fade_state, g_menu_system_option_alpha);
    const std::int32_t alpha = g_menu_system_option_alpha;
    if (alpha == 0) return;
    constexpr int page = page_system_option;
    menu_page_rows_draw(page, alpha, g_menu_system_option_items, MENU_SYSTEM_OPTION_ROWS);
    const std::uint8_t* values = menu_system_option_adjust_buffer;
    // The monitor names depend on the live screen mode, as the value counts in
    // menu_system_option_adjust do, so name list and value range stay in step.
    const char* monitor = g_setting_screen_mode == lever_tate
                              ? menu_text_at(g_menu_monitor_mode_tate_names, values[SYSTEM_ROW_MONITOR_MODE])
                              : menu_text_at(g_menu_monitor_mode_names, values[SYSTEM_ROW_MONITOR_MODE]);
    // Entry 0 is a filler so that the row number can be used as the index.
    const char* shown[7] = {nullptr,
                            menu_text_at(g_menu_lever_set_names, values[SYSTEM_ROW_LEVER]),
                            monitor,
                            menu_text_at(g_menu_monitor_type_names, values[SYSTEM_ROW_MONITOR_TYPE]),
                            menu_text_at(menu_system_option_draw_table, values[SYSTEM_ROW_WALLPAPER]),
                            menu_text_at(g_menu_map_display_names, values[SYSTEM_ROW_MAP]),
                            menu_text_at(g_menu_original_arrange_names, values[SYSTEM_ROW_MUSIC])};
    for (int row = 1; row <= 6; ++row) menu_value_draw(page, row, shown[row], value_offset_system, alpha);
    for (int row = row_shot; row <= row_rapid; ++row) {
        const MenuItem& item = g_menu_items[page][row];
        if (item.visible == 0) continue;
        const int slot = row - row_shot;
        // The mask keeps the index inside the eight-entry glyph table, whatever byte the buffer
        // holds.
        const std::uint8_t p1 = button_slots(false)[slot] & 7, p2 = button_slots(true)[slot] & 7;
        text_queue_glyph(item.x - 22, 92, menu_system_option_draw_table_2[p1], 20, 32, 32, alpha, item.depth);
        text_queue_glyph(item.x - 22, 196, menu_system_option_draw_table_2[p2], 20, 32, 32, alpha, item.depth);
    }
}

// ---- Launch question ----

void menu_launch_step0() {
    // The question opens on answer 0, "いいえ", so pressing circle without moving first goes back to
    // the main page.
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_launch_cursor = 0;
    g_pause_item_shrink = 0;
    g_menu_fade_state = 1;
    g_menu_launch_step = 1;
}

// Takes the shared cursor one call after the opening step; answers are read from step 2 on.
void menu_launch_step1() {
    g_menu_launch_step = 2;
    g_menu_cursor = 0;
    g_menu_box_fade_state = 1;
    g_menu_fade_state = 1;
    g_menu_alpha = MENU_ALPHA_HELP;
}

namespace {

// The launch question's answer: left to "はい" (1), right to "いいえ" (0).
void launch_cursor_move() {
    // Each direction acts only from the opposite answer, so the choice does not wrap and a press
    // towards the current answer makes no sound.
    if (menu_newly_pressed(pad_button_left) && g_menu_launch_cursor == 0) {
        g_menu_launch_cursor = 1;
        g_pause_item_shrink = 0;
        sfx_menu_move();
    } else if (menu_newly_pressed(pad_button_right) && g_menu_launch_cursor == 1) {
        g_menu_launch_cursor = 0;
        g_pause_item_shrink = 0;
        sfx_menu_move();
    }
}

}  // namespace

// What circle starts differs between the editions: the play mode there, the gallery or the
// ember mode here.
#if EMBER_EDITION
void menu_launch_step2() {
    launch_cursor_move();
    if (!menu_newly_pressed(pad_button_circle)) return;
    // "はい" starts the play mode only for that kind. Answer 0 goes back for every kind, launch_back
    // goes back on either answer, and "はい" with another kind does nothing.
    if (g_menu_launch_cursor == 1 && g_menu_launch_kind == launch_play_mode) {
        streams_stop();
        sfx_menu_confirm();
        // No case of the page's switch matches 64 or the counts after it, so no further answer is
        // read while the count runs.
        g_menu_launch_step = launch_counting;
        fade_start_out();
        return;
    }
    if (g_menu_launch_cursor == 0 || g_menu_launch_kind == launch_back) menu_back_to_main(g_menu_launch_step, nullptr, true);
}

#else
// "いいえ" returns to the main page. "はい" stores the kind as the choice, starts the fade and moves to
// step 3, where menu_launch_when_faded does the launch; a kind other than the two known ones is
// ignored.
void menu_launch_step2() {
    launch_cursor_move();
    if (!menu_newly_pressed(pad_button_circle)) return;
    if (g_menu_launch_cursor == 1) {
        if (g_menu_launch_kind != launch_gallery && g_menu_launch_kind != launch_ember) return;
        g_menu_launch_choice = g_menu_launch_kind;
        fade_start_out();
        sfx_menu_confirm();
        g_menu_launch_step = 3;
        return;
    }
    menu_back_to_main(g_menu_launch_step, nullptr, true);
}

// Polled once a call in step 3. Nothing is launched until g_fade_state is back at 0, so the screen
// change stays hidden behind the fade.
void menu_launch_when_faded() {
    if (g_fade_state != 0) return;
    if (g_menu_launch_choice == launch_gallery) {
        executable_launch(ivory_crown_active() ? 2 : 0);
    } else if (g_menu_launch_choice == launch_ember) {
        executable_launch(1);
    }
}

#endif

void menu_launch_page() {
    switch (g_menu_launch_step) {
    case 0: menu_launch_step0(); break;
    case 1: menu_launch_step1(); break;
    case 2: menu_launch_step2(); break;
#if !EMBER_EDITION
    case 3: menu_launch_when_faded(); break;
#endif
    default: break;
    }
#if EMBER_EDITION
    // The play mode starts once the count after the answer is due.
    if (g_menu_launch_step < launch_counting) return;
    ++g_menu_launch_step;
    // Tests for equality, so the counts after 96 do not ask for the launch again.
    if (g_menu_launch_step != launch_due) return;
    executable_launch(executable_play_mode);
    std::printf("kidou");
#endif
}

// ---- Ranking page ----

void menu_ranking_step0() {
    g_menu_alpha_b = 0;
    g_menu_alpha_b_fade_state = 1;
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_fade_state = 1;
    g_menu_ranking_cursor = 0;
    g_menu_ranking_state_a = g_menu_ranking_state_b = 0;
    g_menu_notice_alpha = 0;
    ranking_screen_begin();
    g_menu_ranking_step = 1;
}

void menu_ranking_step1() {
    g_menu_ranking_step = 2;
    g_menu_cursor = 0;
    g_menu_box_fade_state = 1;
}

// Runs the ranking screen once a frame. State b tells whether the panel is open and state a which
// way it is moving, and the cursor is held while state a is not 0.
void menu_ranking_step2() {
    if (g_menu_ranking_state_a == 0) menu_ranking_cursor_move();
    g_ranking_opened_from_menu = 1;
    ranking_screen_update();
    // Cross is tested before circle and works with the panel open or closed, so the panel states
    // and alphas are cleared here as well.
    if (menu_newly_pressed(pad_button_cross)) {
        menu_back_to_main(g_menu_ranking_step, nullptr, true);
        g_menu_alpha_b = 0;
        g_menu_alpha_b_fade_state = 0;
        g_menu_ranking_state_a = g_menu_ranking_state_b = 0;
        g_menu_notice_alpha = 0;
        settings_notice_graphics_load();
        return;
    }
    if (!menu_newly_pressed(pad_button_circle)) return;
    sfx_menu_confirm();
    // Circle toggles the panel: from b = 0 it sets a = 1 and b = 1, and the next press sets b = 0
    // and a = 2.
    if (g_menu_ranking_state_b == 1) {
        g_menu_ranking_state_b = 0;
        g_menu_ranking_state_a = panel_closing;
    } else {
        g_menu_notice_alpha = 0;
        g_menu_ranking_state_a = panel_opening;
        g_menu_ranking_state_b = 1;
    }
}

void menu_ranking_page() {
    switch (g_menu_ranking_step) {
    case 0: menu_ranking_step0(); break;
    case 1: menu_ranking_step1(); break;
    case 2: menu_ranking_step2(); break;
    default: break;
    }
}
