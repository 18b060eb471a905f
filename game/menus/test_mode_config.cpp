// The operator test mode's settings screens: system configuration (coin mode, continue, demo
// sound, chute type) and game configuration (difficulty, extend, ship stock, rapid fire). A
// change takes effect at once and stays after the screen is left; nothing here saves it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "game/menus/settings.hpp"
#include "game/menus/test_mode.hpp"
#include "game/menus/test_mode_local.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"

using namespace test_mode;

// Indexed directly by g_setting_coin_mode: 0-8 are 1 coin for 1-9 credits, 9-16 are 2-9 coins for
// 1 credit, then 17 and 18. The order is the meaning of the stored setting, and the last index
// must agree with the limit 18 in system_change.
const std::array<TestName, 19> test_coin_mode_names{{
    name("1 COIN  1 CREDIT"),  name("1 COIN  2 CREDITS"), name("1 COIN  3 CREDITS"), name("1 COIN  4 CREDITS"),
    name("1 COIN  5 CREDITS"), name("1 COIN  6 CREDITS"), name("1 COIN  7 CREDITS"), name("1 COIN  8 CREDITS"),
    name("1 COIN  9 CREDITS"), name("2 COINS 1 CREDIT"),  name("3 COINS 1 CREDIT"),  name("4 CONIS 1 CREDIT"),
    name("5 COINS 1 CREDIT"),  name("6 COINS 1 CREDIT"),  name("7 COINS 1 CREDIT"),  name("8 COINS 1 CREDIT"),
    name("9 COINS 1 CREDIT"),  name("2 COINS START"),     name("FREE PLAY"),
}};
const std::array<TestName, 3> test_chute_type_names{{
    name("2 CHUTES SINGLE"), name("2 CHUTES MULTI"), name("1 CHUTE  SINGLE"),
}};
const std::array<TestName, 2> test_on_off_names{{name("OFF"), name("ON")}};
const std::array<TestName, 4> test_difficulty_names{{name("EASY"), name("NORMAL"), name("HARD"), name("VERY HARD")}};
const std::array<TestName, 4> test_extend_first_names{{
    name("1ST 10000000PTS"), name("1ST  50000000PTS"), name("1ST  5000000PTS"), name("NO EXTEND"),
}};
// Paired by index with test_extend_first_names. Entry 3 is all blanks, so choosing NO EXTEND wipes
// the second line left by the previous choice.
const std::array<TestName, 4> test_extend_second_names{{
    name("2ND 30000000PTS"), name("2ND 100000000PTS"), name("2ND 20000000PTS"), name(""),
}};
// The setting is an index, not the number of ships: 0 shows 3, 2 shows 5, 3 shows 1. Stepping
// right from 0 therefore reads 3, 4, 5, 1, 2 and then 3 again.
const std::array<TestName, 5> test_ship_stock_names{{name("3"), name("4"), name("5"), name("1"), name("2")}};

// Indexed from the bottom up: cursor 0 reads entry 4, row 44, the row of the first label, and EXIT
// reads entry 0, row 20. A label moved to another row needs its entry here moved too.
const std::array<std::uint8_t, 5> test_system_cursor_rows{{20, 26, 32, 38, 44}};
const std::array<std::uint8_t, 5> test_game_cursor_rows{{20, 26, 32, 38, 44}};

namespace {

// Index of "2 COINS START" in test_coin_mode_names, the one mode that prints a second line.
constexpr std::uint8_t COIN_MODE_WITH_NOTE = 17;
constexpr TestName coin_continue_note = name("1 COIN CONTINUE");
constexpr std::uint32_t VALUE_COLUMN = 7;
// Each value sits two rows below its label (label 44, value 42), since rows grow upwards; the NOTE
// and SECOND rows lie directly under the value.
constexpr std::uint32_t ROW_ITEM_1 = 42, ROW_ITEM_1_NOTE = 41, ROW_ITEM_2 = 36, ROW_ITEM_2_SECOND = 35,
                        ROW_ITEM_3 = 30, ROW_ITEM_4 = 24;

constexpr TextLine SELECT_HELP[] = {{1, 8, "SELECT  = 1P UP or DOWN"}, {1, 7, "SETTING = 1P LEFT or RIGHT"}};

constexpr TextLine SYSTEM_TITLE_LINES[] = {{5, 50, "SYSTEM CONFIGURATION"}, SELECT_HELP[0], SELECT_HELP[1]};
constexpr auto system_title = record_list<record_list_bytes(SYSTEM_TITLE_LINES)>(SYSTEM_TITLE_LINES);
constexpr TextLine GAME_TITLE_LINES[] = {{6, 50, "GAME CONFIGURATION"}, SELECT_HELP[0], SELECT_HELP[1]};
constexpr auto game_title = record_list<record_list_bytes(GAME_TITLE_LINES)>(GAME_TITLE_LINES);

constexpr TextLine SYSTEM_ITEM_LINES[] = {
    {4, 44, "1. COIN MODE"}, {4, 38, "2. CONTINUE"}, {4, 32, "3. DEMO SOUND"}, {4, 26, "4. CHUTE TYPE"}, {4, 20, "5. EXIT"},
};
constexpr TextLine GAME_ITEM_LINES[] = {
    {4, 44, "1. DIFFICULTY"}, {4, 38, "2. EXTEND"}, {4, 32, "3. SHIP STOCK"}, {4, 26, "4. RAPID FIRE (SHOT C)"},
    {4, 20, "5. EXIT"},
};
// One more than TEST_SETTING_ITEMS, because EXIT has a label but no value.
constexpr std::size_t SETTING_ROWS = 5;
// Each item on its own list, so that the current one can be printed again on its own.
constexpr std::size_t ITEM_BYTES = 32;
using ItemList = std::array<std::uint8_t, ITEM_BYTES>;
constexpr std::array<ItemList, SETTING_ROWS> item_lists(const TextLine (&lines)[SETTING_ROWS]) {
    std::array<ItemList, SETTING_ROWS> out{};
    for (std::size_t i = 0; i < SETTING_ROWS; ++i) {
        const TextLine one[] = {lines[i]};
        // Both callers initialise constexpr objects, so reaching this throw stops the build
        // instead of failing at run time.
        if (record_list_bytes(one) > ITEM_BYTES) throw "item label too long";
        out[i] = record_list<ITEM_BYTES>(one);
    }
    return out;
}
constexpr auto system_items = item_lists(SYSTEM_ITEM_LINES);
constexpr auto game_items = item_lists(GAME_ITEM_LINES);

// The printers are called through a table without arguments, so the colour travels in the low word
// of reg_d7, which must be set before any of them runs.
std::uint16_t value_attribute() { return reg_w(reg_d7); }

// Names are padded to 31 characters, so a shorter text fully covers a longer one printed before it
// and no separate erase is needed.
void print_value(const TestName& text, std::uint32_t row) { print_at(text.data(), VALUE_COLUMN, row, value_attribute()); }

// Left (-1) or right (+1) with wrap-around over 0..last; a value out of range comes back in.
std::uint8_t stepped(std::uint8_t value, int step, std::uint8_t last) {
    // With last = 18, stepping left takes 0 to 18, 5 to 4 and a stray 200 to 18; stepping right
    // takes 18 and 200 to 0.
    if (step < 0) return value == 0 || value > last ? last : static_cast<std::uint8_t>(value - 1);
    return value >= last ? 0 : static_cast<std::uint8_t>(value + 1);
}
// Any nonzero value counts as on and becomes 0, so the setting is 0 or 1 after one press.
std::uint8_t toggled(std::uint8_t value) { return value == 0 ? 1 : 0; }

// What differs between the two settings screens.
struct ConfigScreen {
    const std::uint8_t* title;
    const std::array<ItemList, SETTING_ROWS>* items;
    const std::array<std::uint8_t, 5>* cursor_rows;
    const std::array<Routine, TEST_SETTING_ITEMS>* value_printers;
    // Receives the cursor as item, 0-3 only, since config_update filters out EXIT; step is -1 or
    // +1.
    void (*change)(std::uint8_t item, int step);
};

// The case numbers follow the order of the labels and of test_system_value_printers. Each limit
// passed to stepped is the last index of that setting's name table.
void system_change(std::uint8_t item, int step) {
    switch (item) {
    case 0: g_setting_coin_mode = stepped(g_setting_coin_mode, step, 18); break;
    case 1: g_setting_continue = toggled(g_setting_continue); break;
    case 2: g_setting_demo_sound = toggled(g_setting_demo_sound); break;
    case 3: g_setting_chute_type = stepped(g_setting_chute_type, step, 2); break;
    default: break;
    }
}

void game_change(std::uint8_t item, int step) {
    switch (item) {
    case 0: g_setting_difficulty = stepped(g_setting_difficulty, step, 3); break;
    case 1: g_setting_extend = stepped(g_setting_extend, step, 3); break;
    case 2: g_setting_ship_stock = stepped(g_setting_ship_stock, step, 4); break;
    case 3: g_setting_rapid_fire = toggled(g_setting_rapid_fire); break;
    default: break;
    }
}

// Only the addresses of the tables are stored here, so it does not matter that the printer table
// is defined further down.
const ConfigScreen system_screen{system_title.data(), &system_items, &test_system_cursor_rows,
                                 &test_system_value_printers, system_change};
const ConfigScreen game_screen{game_title.data(), &game_items, &test_game_cursor_rows, &test_game_value_printers,
                               game_change};

void cursor(const ConfigScreen& screen, bool shown) {
    // The row comes from the current g_test_cursor, so the old mark must be erased before the
    // cursor changes.
    const std::uint8_t row = routine_at(*screen.cursor_rows, SETTING_EXIT - g_test_cursor);
    cursor_put(SETTING_CURSOR_COLUMN, row, shown);
}

void print_items(const ConfigScreen& screen) {
    for (const ItemList& item : *screen.items) print_lines(item.data(), ATTR_NORMAL);
    // Printed after the normal pass, over the same cells, so the highlight wins and the item left
    // behind returns to normal.
    if (g_test_cursor < SETTING_ROWS) print_lines((*screen.items)[g_test_cursor].data(), ATTR_HIGHLIGHT);
}

void print_values(const ConfigScreen& screen) {
    // Saves the registers, because reg_d7 is overwritten below as the printers' attribute; they
    // are put back at the end.
    const RegisterImage kept;
    reg_d7 = ATTR_NORMAL;
    for (Routine printer : *screen.value_printers) call_routine(printer);
    // On EXIT the cursor is 4, past the printer table, so no value is highlighted.
    if (g_test_cursor < TEST_SETTING_ITEMS) {
        reg_d7 = ATTR_HIGHLIGHT;
        call_routine((*screen.value_printers)[g_test_cursor]);
    }
    kept.restore();
}

void config_begin(const ConfigScreen& screen) {
    begin_screen();
    g_test_cursor = 0;
    // Only labels are printed here; the set flag makes the first update print the values and the
    // highlight.
    g_test_redraw = 1;
    print_lines(screen.title, ATTR_NORMAL);
    for (const ItemList& item : *screen.items) print_lines(item.data(), ATTR_NORMAL);
    cursor(screen, true);
}

void config_update(const ConfigScreen& screen) {
    const std::uint16_t pressed = p1_pressed();
    if (pressed & UP) {
        g_test_redraw = 1;
        sfx_cursor_move();
        cursor(screen, false);
        // Up from the first item wraps to EXIT, and down from EXIT wraps to the first item.
        g_test_cursor = g_test_cursor == 0 ? SETTING_EXIT : static_cast<std::uint8_t>(g_test_cursor - 1);
        cursor(screen, true);
    }
    if (pressed & DOWN) {
        g_test_redraw = 1;
        sfx_cursor_move();
        cursor(screen, false);
        g_test_cursor = g_test_cursor >= SETTING_EXIT ? 0 : static_cast<std::uint8_t>(g_test_cursor + 1);
        cursor(screen, true);
    }
    // Left is handled before right, so both in one frame cancel out for a value in range: 5
    // becomes 4, then 5 again.
    for (const auto& [button, step] : {std::pair{LEFT, -1}, std::pair{RIGHT, 1}}) {
        if ((pressed & button) == 0) continue;
        g_test_redraw = 1;
        if (g_test_cursor == SETTING_EXIT) continue;
        sfx_cursor_move();
        screen.change(g_test_cursor, step);
    }
    // Tested with the cursor as already moved this frame. Leaving takes precedence over a pending
    // redraw, so the settings are not drawn over once the menu has been requested.
    if ((pressed & SHOT1) && g_test_cursor == SETTING_EXIT) {
        sfx_confirm();
        request(TEST_SCREEN_MENU);
    } else if (g_test_redraw != 0) {
        g_test_redraw = 0;
        print_items(screen);
        print_values(screen);
    }
    cond_flag = 0;
}

}  // namespace

// ---- Screen 6: system configuration ----

void test_system_print_items() { print_items(system_screen); }
void test_system_print_values() { print_values(system_screen); }

void test_system_print_coin_mode() {
    print_value(name_at(test_coin_mode_names, g_setting_coin_mode), ROW_ITEM_1);
    if (g_setting_coin_mode == COIN_MODE_WITH_NOTE) {
        print_value(coin_continue_note, ROW_ITEM_1_NOTE);
    } else {
        // Stepping from 17 to 18 would otherwise leave the note standing under FREE PLAY.
        test_system_print_blank_note();
    }
}
void test_system_print_blank_note() { print_value(test_blank_name, ROW_ITEM_1_NOTE); }
void test_system_print_continue() { print_value(name_at(test_on_off_names, g_setting_continue), ROW_ITEM_2); }
void test_system_print_demo_sound() { print_value(name_at(test_on_off_names, g_setting_demo_sound), ROW_ITEM_3); }
void test_system_print_chute_type() {
    print_value(name_at(test_chute_type_names, g_setting_chute_type), ROW_ITEM_4);
}

void test_system_cursor_draw() { cursor(system_screen, true); }
void test_system_cursor_erase() { cursor(system_screen, false); }
void test_system_begin() { config_begin(system_screen); }
void test_system_update() { config_update(system_screen); }

// ---- Screen 7: game configuration ----

void test_game_print_items() { print_items(game_screen); }
void test_game_print_values() { print_values(game_screen); }

void test_game_print_difficulty() {
    print_value(name_at(test_difficulty_names, g_setting_difficulty), ROW_ITEM_1);
}
// Both lines come from the one setting: 0 shows 10000000 and 30000000, 3 shows NO EXTEND and a
// blank line.
void test_game_print_extend() {
    print_value(name_at(test_extend_first_names, g_setting_extend), ROW_ITEM_2);
    print_value(name_at(test_extend_second_names, g_setting_extend), ROW_ITEM_2_SECOND);
}
void test_game_print_ship_stock() {
    print_value(name_at(test_ship_stock_names, g_setting_ship_stock), ROW_ITEM_3);
}
void test_game_print_rapid_fire() { print_value(name_at(test_on_off_names, g_setting_rapid_fire), ROW_ITEM_4); }

void test_game_cursor_draw() { cursor(game_screen, true); }
void test_game_cursor_erase() { cursor(game_screen, false); }
void test_game_begin() { config_begin(game_screen); }
void test_game_update() { config_update(game_screen); }

// The position is the cursor value, so the order must match the labels and the cases of
// system_change; otherwise the wrong value would be highlighted.
const std::array<Routine, TEST_SETTING_ITEMS> test_system_value_printers{{
    test_system_print_coin_mode, test_system_print_continue, test_system_print_demo_sound,
    test_system_print_chute_type,
}};
// Bound in the same way to GAME_ITEM_LINES and game_change.
const std::array<Routine, TEST_SETTING_ITEMS> test_game_value_printers{{
    test_game_print_difficulty, test_game_print_extend, test_game_print_ship_stock, test_game_print_rapid_fire,
}};
