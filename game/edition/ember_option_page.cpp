/*
 * Runs and draws a menu page with two adjustable rows and an exit row. A step byte leads from
 * setup through the slide-in to input, one step function a frame. The input step copies the cursor
 * into remembered_row, and the drawing and help code read that copy instead of the cursor. Setup
 * starts the text fade, which the draw function then advances.
 */
#include "game/edition/ember_option_page.hpp"

#include "game/menus/menu.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_pages_local.hpp"
#include "game/menus/menu_values.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/text/text.hpp"

namespace {

constexpr int page_ember_option = 23;
constexpr std::uint8_t step_setup = 0, step_slide = 1, step_input = 2;
constexpr std::int8_t row_player_type = 1, row_doll_type = 2, row_exit = 3;
constexpr std::uint8_t text_fade_in = 1;
constexpr int value_offset = 16;

// Number of values of rows 0, 1 and 2.
constexpr std::uint8_t menu_ember_option_adjust_table[3] = {0, 2, 3};

std::uint8_t& page_step() { return ember_D_00290CA8; }
std::uint8_t& remembered_row() { return ember_D_00290C4C; }
std::uint8_t& text_fade() { return ember_D_00290C74; }
std::int32_t& text_alpha() { return ember_D_00290CE4; }

bool value_row(int row) { return row == row_player_type || row == row_doll_type; }

void leave() {
    std::uint8_t& step = page_step();
    menu_back_to_main(step, &text_fade(), true);
}

}  // namespace

void menu_ember_option_step0() {
    page_step() = step_slide;
    text_alpha() = 0;
    menu_items_slide_in(page_ember_option);
    g_menu_alpha = MENU_ALPHA_HELP;
    // Row 0 has neither arrows nor help text, so both stay hidden until the input step stores a
    // real row.
    remembered_row() = 0;
    text_fade() = text_fade_in;
    g_menu_fade_state = 1;
}

void menu_ember_option_step1() {
    if (menu_items_slide_update(page_ember_option) != 1) return;
    page_step() = step_input;
    g_menu_cursor = row_player_type;
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_box_fade_state = 1;
    g_menu_fade_state = 1;
}

void menu_ember_option_adjust() {
    const int row = g_menu_cursor;
    // Also keeps the index in range: the exit row is 3, one past the end of the table of value
    // counts.
    if (!value_row(row)) return;
    menu_value_step(menu_ember_option_adjust_buffer[row], menu_ember_option_adjust_table[row]);
}

void menu_ember_option_step2() {
    // Left and right count only in a frame without up or down.
    if (menu_cursor_input(page_ember_option) == 0) menu_ember_option_adjust();
    if (menu_newly_pressed(pad_button_cross)) {
        g_menu_cursor = row_exit;
        // The early return skips the copy below, so the exit row is remembered here.
        remembered_row() = row_exit;
        leave();
        return;
    }
    remembered_row() = static_cast<std::uint8_t>(g_menu_cursor);
    // Circle does nothing on the value rows; they change with left and right.
    if (menu_newly_pressed(pad_button_circle) && g_menu_cursor == row_exit) leave();
}

void menu_ember_option_page() {
    switch (page_step()) {
    case step_setup:
        menu_ember_option_step0();
        break;
    case step_slide:
        menu_ember_option_step1();
        break;
    case step_input:
        menu_ember_option_step2();
        break;
    default:
        break;
    }
}

void menu_ember_option_draw() {
    // The fade is advanced before alpha is read, so this frame is drawn with the new value.
    menu_page_fade_step(text_fade(), text_alpha());
    const std::int32_t alpha = text_alpha();
    if (alpha == 0) {
        // While the text is fully transparent, the visible items are made transparent too and no
        // text is queued.
        for (MenuItem& item : g_menu_items[page_ember_option]) {
            if (item.visible != 0) item.alpha = 0;
        }
        return;
    }
    text_queue_clear();
    const char* const values[3] = {
        nullptr,
        menu_text_at(menu_ember_option_draw_table_3, menu_ember_option_adjust_buffer[row_player_type]),
        menu_text_at(menu_ember_option_draw_table_2, menu_ember_option_adjust_buffer[row_doll_type]),
    };
    for (int row = 0; row < static_cast<int>(MENU_EMBER_OPTION_ROWS); ++row) {
        MenuItem& item = g_menu_items[page_ember_option][row];
        if (item.visible == 0) continue;
        item.alpha = alpha;
        menu_label_draw(menu_ember_option_draw_table[row], item.x, item.y, item.depth, alpha);
        if (!value_row(row)) continue;
        const int y = g_menu_value_column[row] + value_offset;
        menu_label_draw(values[row], item.x, y, item.depth, alpha);
        if (remembered_row() != row) continue;
        // menu_arrows_draw is not passed the value's text, so reg_a0 is loaded with it just before
        // the call.
        reg_a0 = menu_text_pointer(values[row]);
        menu_arrows_draw(item.x, y, item.depth, 128, alpha);
    }
    text_flush();
}

const char* menu_ember_option_help_text() {
    const int row = remembered_row();
    // Row 0, held during the slide-in, gives no help text.
    if (row < row_player_type || row > row_exit) return nullptr;
    return menu_help_draw_table[row];
}
