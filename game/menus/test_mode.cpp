// The operator test mode's task, its printers, and the menu, input, output, sound, colour, cross
// hatch, memory check and default screens. The settings screens are in test_mode_config.cpp.
#include "game/menus/test_mode.hpp"

#include <array>
#include <cstring>

#include "game/frontend/attract.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/test_mode_local.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"

std::uint8_t g_test_mode_entered;
// Index into test_screen_routines: 0 is the menu, and menu item n opens screen n + 1.
std::uint8_t g_test_screen;
// BEGIN asks the task to run the screen's begin routine once before its update; the task then sets
// RUN.
std::uint8_t g_test_screen_state;
// Its meaning depends on the screen: the chosen item in the menu, the sound code in the sound
// test, the next row in the memory check and the blink phase in the default screen. Each begin
// routine here sets it to 0 for that reason.
std::uint8_t g_test_cursor;
// Counts frames in two screens: down to 0 in the memory check, and up within a blink phase in the
// default screen.
std::uint8_t g_test_redraw;

using namespace test_mode;

namespace {

// The task record's phase byte: 0 on the first frame, 1 from then on.
constexpr std::size_t TASK_PHASE = 3;
constexpr std::uint8_t PHASE_RUN = 1;
// Handed to routine_at with the table and the index, for an index that finds no routine.
constexpr const char* SCREEN_FAULT = "Test mode screen without routine";
constexpr const char* SOUND_FAULT = "Test mode sound code without routine";

// One text cell: the character's tile code in the high half, the attribute in the low half.
void put_cell(std::uint32_t column, std::uint32_t row, std::uint8_t code, std::uint16_t attribute) {
    // Uses d0 to d4 and does not put them back, so a printer that must keep the registers takes a
    // RegisterImage first and reads its arguments from that copy.
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    reg_d3 = 0;
    reg_d4 = static_cast<std::uint32_t>(code) << 16 | attribute;
    text_layer_put();
}

// Indexed by a value masked to 4 bits; the string's closing zero is a seventeenth element that is
// not reached.
constexpr std::uint8_t HEX_DIGITS[] = "0123456789ABCDEF";

// ---- Fixed texts ----

constexpr TextLine EXIT_HELP_LINES[] = {{3, 8, "EXIT = 1P START & SHOT1 "}};
// The size is worked out from the same lines that fill the list, so a changed text resizes it at
// compile time. test_print_lines reads such a list as column, row, one byte it skips, the
// characters up to RECORD_END, then the next record or LIST_END.
constexpr auto exit_help = record_list<record_list_bytes(EXIT_HELP_LINES)>(EXIT_HELP_LINES);

// Row numbers grow up the screen: the title at 50 stands above the first item at 42, and the last
// item is at 24.
constexpr TextLine MENU_TITLE_LINES[] = {{10, 50, "TEST MENU"}};
constexpr auto menu_title = record_list<record_list_bytes(MENU_TITLE_LINES)>(MENU_TITLE_LINES);
// The menu items, one list each so that the current one can be printed again on its own.
constexpr TextLine MENU_ITEM_LINES[][1] = {
    {{7, 42, " 1. INPUT  "}},         {{7, 40, " 2. OUTPUT "}}, {{7, 38, " 3. SOUND   "}},
    {{7, 36, " 4. COLOR  "}},         {{7, 34, " 5. DOT CROSS HATCH"}}, {{7, 32, " 6. SYSTEM "}},
    {{7, 30, " 7. GAME   "}},         {{7, 28, " 8. MEMORY CHECK "}},   {{7, 26, " 9. DEFAULT"}},
    {{7, 24, "10. EXIT "}},
};
constexpr std::size_t MENU_ITEMS = std::size(MENU_ITEM_LINES);
// Item 4, the cross hatch, has the longest text, and its size serves all ten. A longer item would
// write past its array, which stops the build because the table is a constant expression, so this
// index must then point to the new longest one.
constexpr std::size_t MENU_ITEM_BYTES = record_list_bytes(MENU_ITEM_LINES[4]);
// Builds every item as a complete one-record list. Shorter texts leave zero bytes after LIST_END,
// which the printer does not reach.
constexpr std::array<std::array<std::uint8_t, MENU_ITEM_BYTES>, MENU_ITEMS> menu_items = [] {
    std::array<std::array<std::uint8_t, MENU_ITEM_BYTES>, MENU_ITEMS> out{};
    for (std::size_t i = 0; i < MENU_ITEMS; ++i) {
        const TextLine& line = MENU_ITEM_LINES[i][0];
        std::size_t at = 0;
        out[i][at++] = line.column;
        out[i][at++] = line.row;
        // The third byte of a record, which test_print_lines steps over.
        out[i][at++] = 0;
        for (char c : line.text) out[i][at++] = static_cast<std::uint8_t>(c);
        out[i][at++] = RECORD_END;
        // Each item ends its own list, so printing one does not run on into the next.
        out[i][at] = LIST_END;
    }
    return out;
}();
constexpr TextLine MENU_SELECT_LINES[] = {{2, 8, "SELECT = 1P UP or DOWN "}, {2, 7, "START  = 1P SHOT1      "}};
constexpr auto menu_select_help = record_list<record_list_bytes(MENU_SELECT_LINES)>(MENU_SELECT_LINES);
constexpr TextLine MENU_RESET_LINES[] = {{2, 7, "RESET  = 1P SHOT1      "}};
constexpr auto menu_reset_help = record_list<record_list_bytes(MENU_RESET_LINES)>(MENU_RESET_LINES);
// Item numbers count from 0, so item 9 is the line "10. EXIT" and item 8 the line "9. DEFAULT".
// The exit item is also the last one, which the cursor's wrap relies on.
constexpr std::uint8_t MENU_EXIT_ITEM = 9, MENU_DEFAULT_ITEM = 8, MENU_CURSOR_COLUMN = 5;

constexpr TextLine INPUT_TITLE_LINES[] = {{10, 50, "INPUT TEST "}};
constexpr auto input_title = record_list<record_list_bytes(INPUT_TITLE_LINES)>(INPUT_TITLE_LINES);
constexpr TextLine INPUT_LABEL_LINES[] = {
    {4, 44, "SERVICE    -  "},       {4, 42, "TEST       -  "},       {4, 38, "          1P      2P"},
    {4, 36, "COIN       -       -"}, {4, 34, "START      -       -"}, {4, 30, "LEVER    ---     ---"},
    {4, 29, "         - -     - -"}, {4, 28, "         ---     ---"}, {4, 24, "SHOT     ---     ---"},
};
constexpr auto input_labels = record_list<record_list_bytes(INPUT_LABEL_LINES)>(INPUT_LABEL_LINES);

constexpr TextLine OUTPUT_TITLE_LINES[] = {{9, 50, "OUTPUT TEST"}};
constexpr auto output_title = record_list<record_list_bytes(OUTPUT_TITLE_LINES)>(OUTPUT_TITLE_LINES);
constexpr TextLine OUTPUT_LABEL_LINES[] = {{3, 38, "COIN COUNTER (1P SHOT2)"}};
constexpr auto output_labels = record_list<record_list_bytes(OUTPUT_LABEL_LINES)>(OUTPUT_LABEL_LINES);

constexpr TextLine SOUND_TITLE_LINES[] = {{9, 50, "SOUND TEST"}};
constexpr auto sound_title = record_list<record_list_bytes(SOUND_TITLE_LINES)>(SOUND_TITLE_LINES);
constexpr TextLine SOUND_LABEL_LINES[] = {
    {4, 42, "SOUND CODE No."},       {4, 34, "CODE +01h = 1P UP"},    {4, 32, "CODE -01h = 1P DOWN"},
    {4, 30, "CODE +10h = 1P RIGHT"}, {4, 28, "CODE -10h = 1P LEFT"},  {4, 26, "REQUEST   = 1P SHOT1"},
    {4, 24, "STOP      = 1P SHOT2"},
};
constexpr auto sound_labels = record_list<record_list_bytes(SOUND_LABEL_LINES)>(SOUND_LABEL_LINES);
// The label starts at column 4 and takes 14 cells, up to column 17; the number follows after one
// blank.
constexpr std::uint32_t SOUND_CODE_COLUMN = 19, SOUND_CODE_ROW = 42;

constexpr TextLine COLOR_LINES[] = {{9, 50, "COLOR TEST"}, {6, 44, "0123456789ABCDEF"}};
constexpr auto color_texts = record_list<record_list_bytes(COLOR_LINES)>(COLOR_LINES);

constexpr TextLine CROSSHATCH_LINES[] = {{3, 0, "EXIT = 1P START & SHOT1 "}};
constexpr auto crosshatch_texts = record_list<record_list_bytes(CROSSHATCH_LINES)>(CROSSHATCH_LINES);

constexpr TextLine MEMORY_TITLE_LINES[] = {{9, 50, "MEMORY CHECK"}};
constexpr auto memory_title = record_list<record_list_bytes(MEMORY_TITLE_LINES)>(MEMORY_TITLE_LINES);
constexpr TextLine MEMORY_LABEL_LINES[] = {
    {3, 38, "WORK RAM"}, {3, 36, "BG RAM"}, {3, 34, "TEXT RAM"}, {3, 32, "LINE OFFSET RAM"}, {3, 30, "PALET RAM"},
};
constexpr auto memory_labels = record_list<record_list_bytes(MEMORY_LABEL_LINES)>(MEMORY_LABEL_LINES);
// The rows of the five memory labels, from top to bottom; a label that moves needs its row changed
// here too.
constexpr std::uint8_t MEMORY_OK_ROWS[] = {38, 36, 34, 32, 30};
// Clear of the longest label, which starts at column 3 and ends at column 17.
constexpr std::uint32_t MEMORY_OK_COLUMN = 21;
constexpr TestName memory_ok = name("OK");

constexpr std::uint32_t DEFAULT_COLUMN = 8, DEFAULT_ROW = 30;
constexpr TestName default_wait = name("PLEASE WAIT!!");

// ---- Input screen ----

constexpr std::uint8_t MARK = '/';
// The left cell of each player's drawing in the input labels: the text starts at column 4, with
// the first drawing 9 characters in (13) and the second 17 characters in (21). LEVER_ROW is the
// drawing's top row.
constexpr std::uint32_t P1_COLUMN = 13, P2_COLUMN = 21, LEVER_ROW = 30, SHOT_ROW = 24;
constexpr std::uint16_t COIN_PORT_SERVICE = 0x20, COIN_PORT_TEST = 0x10, COIN_PORT_COIN_1 = 0x01,
                        COIN_PORT_COIN_2 = 0x02;

void mark(std::uint32_t column, std::uint32_t row) { put_cell(column, row, MARK, ATTR_HIGHLIGHT); }

void mark_side(std::uint16_t held, std::uint32_t column) {
    // Just the four direction bits are kept, so the value stays within the 16 entries of the mark
    // table.
    const std::uint16_t lever = held & (UP | DOWN | LEFT | RIGHT);
    if (lever != 0) {
        const TestLeverMark& m = test_input_lever_marks[lever];
        // Added as signed numbers because the offsets can be negative. Down for player 1 marks
        // column 13 + 1 = 14 and row 30 - 2 = 28, the middle of the bottom row.
        mark(static_cast<std::uint32_t>(static_cast<int>(column) + m.column),
             static_cast<std::uint32_t>(static_cast<int>(LEVER_ROW) + m.row));
    }
    // The shots are tested separately, so several can be marked at once, in three neighbouring
    // cells.
    if (held & SHOT1) mark(column, SHOT_ROW);
    if (held & SHOT2) mark(column + 1, SHOT_ROW);
    if (held & SHOT3) mark(column + 2, SHOT_ROW);
}

// ---- Colour screen ----

constexpr std::size_t COLOR_RAMPS = 4, COLOR_CELLS = 15;
// Red, green and blue ramps and a grey one: colours 0-15 with 31, 29, ... 1 in the ramp's channels,
// colours 16-31 repeating them.
constexpr std::array<std::array<ArcadeColor, PALETTE_COLORS>, COLOR_RAMPS> color_ramps = [] {
    std::array<std::array<ArcadeColor, PALETTE_COLORS>, COLOR_RAMPS> out{};
    // Each channel takes 5 bits, so the shifts of 0, 5 and 10 place red, green and blue.
    constexpr ArcadeColor channel_shift[] = {0, 5, 10};
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
        // i = 0 gives 31 and i = 15 gives 1; at 16 the ramp starts again at 31.
        const auto v = static_cast<ArcadeColor>(31 - 2 * (i % 16));
        for (std::size_t c = 0; c < 3; ++c) out[c][i] = static_cast<ArcadeColor>(v << channel_shift[c]);
        // The same level in all three channels gives grey: 31 becomes 0x7FFF, where the single
        // ramps have 0x001F, 0x03E0 and 0x7C00.
        out[3][i] = static_cast<ArcadeColor>(v | v << 5 | v << 10);
    }
    return out;
}();
constexpr std::array<std::uint32_t, COLOR_CELLS> test_color_sprites{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// One start position per ramp, 0x800 apart. The three sprites of a cell are 0x200 apart, so a gap
// remains before the next ramp.
constexpr std::uint16_t COLOR_ROW_POSITIONS[COLOR_RAMPS] = {0x5000, 0x4800, 0x4000, 0x3800};
constexpr std::uint16_t COLOR_FIRST_SHORT = 0x0E00, COLOR_STEP = 0x200, COLOR_SIZE_WORD = 0x208;

constexpr std::uint32_t CROSSHATCH_SPRITE = 3119;
constexpr std::uint16_t CROSSHATCH_SIZE_WORD = 0x38E0;

// Music, effects and loops each have their own stop call; leaving one out would let that kind play
// on.
void sound_stop_all() {
    music_stop();
    sound_stop_effects();
    sound_stop_loops();
}

// Start and shot 1 held together: back to the menu.
bool exit_held() { return (p1_held() & EXIT_BUTTONS) == EXIT_BUTTONS; }

// The sound code stepped and kept within 0-46.
std::uint8_t sound_code_step(std::uint8_t code, int step) {
    // Worked out as an int so that a step below 0 can be seen: code 5 less 16 is -11 and gives 0,
    // and code 40 plus 16 is 56 and gives 46. The code stops at the ends and does not wrap.
    const int next = code + step;
    if (next < 0) return 0;
    if (next > TEST_SOUND_CODE_LAST) return TEST_SOUND_CODE_LAST;
    return static_cast<std::uint8_t>(next);
}

// The reset line covers the start line at row 7 with a text of the same length. Printing the
// normal help first brings the start line back when the cursor leaves DEFAULT.
void print_menu_help() {
    print_lines(menu_select_help.data(), ATTR_NORMAL);
    if (g_test_cursor == MENU_DEFAULT_ITEM) print_lines(menu_reset_help.data(), ATTR_NORMAL);
}

}  // namespace

// ---- Helpers ----

namespace test_mode {

// Lets C++ code call the register-file printer: the arguments go into a0 and the low word of d0,
// and the caller's registers come back afterwards. The const_cast is there because address
// registers hold plain pointers; the printer only reads the list.
void print_lines(const std::uint8_t* list, std::uint16_t attribute) {
    const RegisterImage kept;
    reg_a0 = const_cast<std::uint8_t*>(list);
    reg_set_w(reg_d0, attribute);
    test_print_lines();
    kept.restore();
}

void print_at(const std::uint8_t* text, std::uint32_t column, std::uint32_t row, std::uint16_t attribute) {
    const RegisterImage kept;
    reg_a0 = const_cast<std::uint8_t*>(text);
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = attribute;
    test_print_at();
    kept.restore();
}

void cursor_put(std::uint32_t column, std::uint32_t row, bool shown) {
    const RegisterImage kept;
    reg_d0 = column;
    reg_d1 = row;
    // The printer looks at the sign of the low word: 0 shows the cursor, while 0xFFFF is negative
    // as a 16-bit number and erases it.
    reg_d2 = shown ? 0 : 0xFFFF;
    test_cursor_put();
    kept.restore();
}

// Only records the wish. When an update routine asks, the present screen finishes its frame and
// the new one begins at the task's next call.
void request(std::uint8_t screen) {
    const RegisterImage kept;
    reg_set_b(reg_d0, screen);
    test_screen_request();
    kept.restore();
}

// Clears what the last screen drew and reloads the text palette, so a begin routine has to call
// this before it prints.
void begin_screen() {
    const RegisterImage kept;
    layers_clear_all();
    test_palettes_load();
    kept.restore();
}

std::uint16_t p1_pressed() {
    const RegisterImage kept;
    input_get_p1_pressed();
    // Taken before the restore, which puts the caller's old value back into d0.
    const std::uint16_t word = reg_w(reg_d0);
    kept.restore();
    return word;
}

// Gives the buttons that are down now, which exit_held needs because start and shot 1 need not go
// down in the same frame.
std::uint16_t p1_held() {
    const RegisterImage kept;
    input_get_p1_held();
    const std::uint16_t word = reg_w(reg_d0);
    kept.restore();
    return word;
}

}  // namespace test_mode

// ---- Task and register-file printers ----

void test_mode_init() {
    // The check answers in cond_flag; when it is set, all settings are reset.
    settings_validate();
    if (cond_flag) settings_reset();
}

// Runs once a frame on the task record in reg_a5. The first call only prepares the menu, silences
// the sound and clears the attract demo's state; the first screen routine runs on the call after
// it.
void test_mode_task() {
    if (arcade_byte_read(reg_a5, TASK_PHASE) == 0) {
        request(TEST_SCREEN_MENU);
        test_palettes_load();
        g_test_screen_state = TEST_STATE_BEGIN;
        arcade_byte_write(reg_a5, TASK_PHASE, PHASE_RUN);
        sound_stop_all();
        attract_demo_state_clear();
        return;
    }
    // Begin and the first update run in the same call, so a new screen has drawn its changing
    // parts by the end of its first frame.
    if (g_test_screen_state == TEST_STATE_BEGIN) {
        g_test_screen_state = TEST_STATE_RUN;
        call_routine(routine_at(test_screen_routines, g_test_screen, SCREEN_FAULT).begin);
    }
    call_routine(routine_at(test_screen_routines, g_test_screen, SCREEN_FAULT).update);
}

void test_screen_request() {
    // Takes just the low byte of d0, which is all that the request wrapper sets.
    g_test_screen = static_cast<std::uint8_t>(reg_d0);
    g_test_screen_state = TEST_STATE_BEGIN;
}

void test_print_lines() {
    const RegisterImage kept;
    // Arguments are read from the saved image, because put_cell overwrites the live d0 while the
    // list is being printed.
    const std::uint16_t attribute = reg_w(kept.d[0]);
    const std::uint8_t* p = kept.a[0];
    // A list that starts with LIST_END prints nothing.
    while (*p != LIST_END) {
        std::uint32_t column = p[0];
        const std::uint32_t row = p[1];
        // Skips the column, the row and the unused third byte, then prints one character per
        // column until the record ends.
        for (p += 3; *p != RECORD_END; ++p) put_cell(column++, row, *p, attribute);
        // Steps over RECORD_END to the next record's column or to LIST_END.
        ++p;
    }
    kept.restore();
}

// Prints one text that carries no position of its own: column in d0, row in d1, attribute in the
// low word of d2, text in a0. The text must end with TEXT_END, the loop's only stop.
void test_print_at() {
    const RegisterImage kept;
    const std::uint16_t attribute = reg_w(kept.d[2]);
    std::uint32_t column = kept.d[0];
    for (const std::uint8_t* p = kept.a[0]; *p != TEXT_END; ++p) put_cell(column++, kept.d[1], *p, attribute);
    kept.restore();
}

void test_cursor_put() {
    const RegisterImage kept;
    // Tests bit 15 of d2's low word, so any value from 0 to 0x7FFF shows the cursor.
    const bool shown = static_cast<std::int16_t>(reg_w(kept.d[2])) >= 0;
    put_cell(kept.d[0], kept.d[1], shown ? '>' : BLANK, ATTR_HIGHLIGHT);
    kept.restore();
}

void test_print_hex4() {
    const RegisterImage kept;
    // The value comes in d3 and the attribute in d2, in their low words; column and row are in d0
    // and d1 as in test_print_at.
    const std::uint16_t value = reg_w(kept.d[3]), attribute = reg_w(kept.d[2]);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Shifts of 12, 8, 4 and 0 print the highest digit first, with leading zeros: the last
        // sound code, 46, appears as 002E.
        put_cell(kept.d[0] + i, kept.d[1], HEX_DIGITS[(value >> (12 - 4 * i)) & 0xF], attribute);
    }
    kept.restore();
}

void test_palettes_load() {
    std::memcpy(g_text_palette, text_palette_4.data(), TEXT_PALETTE_COLORS * sizeof(ArcadeColor));
}

// Loads a text palette of the caller's choice; a0 must point to at least TEXT_PALETTE_COLORS
// colours.
void test_palette_load() { std::memcpy(g_text_palette, reg_a0, TEXT_PALETTE_COLORS * sizeof(ArcadeColor)); }

// ---- Screen 0: menu ----

void test_menu_print_items() {
    // All items are printed in the normal attribute first, which takes the highlight off the item
    // just left; the current one is then printed over its own text.
    for (const auto& item : menu_items) print_lines(item.data(), ATTR_NORMAL);
    if (g_test_cursor < MENU_ITEMS) print_lines(menu_items[g_test_cursor].data(), ATTR_HIGHLIGHT);
}

namespace {
// Follows the rows in MENU_ITEM_LINES, two apart: item 0 gives 9 * 2 + 24 = 42 and item 9 gives
// 24. If the items move, this must change with them.
std::uint32_t menu_cursor_row() { return static_cast<std::uint32_t>((MENU_EXIT_ITEM - g_test_cursor) * 2 + 24); }
}  // namespace

void test_menu_cursor_draw() { cursor_put(MENU_CURSOR_COLUMN, menu_cursor_row(), true); }
// Works out the row from g_test_cursor, so it has to be called before the cursor changes.
void test_menu_cursor_erase() { cursor_put(MENU_CURSOR_COLUMN, menu_cursor_row(), false); }

void test_menu_begin() {
    begin_screen();
    // Set before the printing below, which highlights the current item and chooses the help by it.
    // Coming back from a screen therefore starts at the first item again.
    g_test_cursor = 0;
    g_test_redraw = 0;
    print_lines(menu_title.data(), ATTR_NORMAL);
    test_menu_print_items();
    print_menu_help();
    test_menu_cursor_draw();
}

void test_menu_update() {
    cond_flag = 0;
    const std::uint16_t pressed = p1_pressed();
    if (pressed & UP) {
        sfx_cursor_move();
        // Erased at the old row first; after the next statement that row can no longer be worked
        // out.
        test_menu_cursor_erase();
        // Wraps from the first item to the last. With up and down pressed in the same frame both
        // blocks run, and the cursor ends where it began.
        g_test_cursor = g_test_cursor == 0 ? MENU_EXIT_ITEM : static_cast<std::uint8_t>(g_test_cursor - 1);
        test_menu_cursor_draw();
        test_menu_print_items();
        print_menu_help();
    }
    if (pressed & DOWN) {
        sfx_cursor_move();
        test_menu_cursor_erase();
        g_test_cursor = g_test_cursor >= MENU_EXIT_ITEM ? 0 : static_cast<std::uint8_t>(g_test_cursor + 1);
        test_menu_cursor_draw();
        test_menu_print_items();
        print_menu_help();
    }
    if (pressed & SHOT1) {
        sfx_confirm();
        // EXIT answers cond_flag 1, which nothing reads: the test mode keeps running.
        if (g_test_cursor >= MENU_EXIT_ITEM) {
            cond_flag = 1;
        } else {
            // Screen 0 is the menu itself, so the item number is one behind: item 0, INPUT, opens
            // screen 1.
            request(static_cast<std::uint8_t>(g_test_cursor + 1));
        }
    }
}

// ---- Screen 1: input ----

void test_input_print_labels() { print_lines(input_labels.data(), ATTR_NORMAL); }

void test_input_begin() {
    begin_screen();
    g_test_cursor = 0;
    g_test_redraw = 1;
    print_lines(input_title.data(), ATTR_NORMAL);
    test_input_print_labels();
    print_lines(exit_help.data(), ATTR_NORMAL);
}

void test_input_update() {
    // The labels printed again erase the marks of the last frame.
    test_input_print_labels();
    // These inputs read 0 when active, so a clear bit gets the mark. The buttons read below are
    // the other way round, with a set bit meaning held.
    const std::uint16_t port = g_arcade_coin_port;
    // Column 15 is the label's column 4 plus the 11 characters before the dash, so the mark covers
    // that dash; column 23 does the same for the second player.
    if ((port & COIN_PORT_SERVICE) == 0) mark(15, 44);
    if ((port & COIN_PORT_TEST) == 0) mark(15, 42);
    if ((port & COIN_PORT_COIN_1) == 0) mark(15, 36);
    if ((port & COIN_PORT_COIN_2) == 0) mark(23, 36);
    const std::uint16_t p1 = p1_held();
    // Player 2 has no wrapper like p1_held, so the registers are saved here around the call.
    const RegisterImage kept;
    input_get_p2_held();
    const std::uint16_t p2 = reg_w(reg_d0);
    kept.restore();
    if (p1 & START) mark(15, 34);
    if (p2 & START) mark(23, 34);
    mark_side(p1, P1_COLUMN);
    mark_side(p2, P2_COLUMN);
    // Shot 1 and start alone are only marked; both together, on player 1's side, leave the screen.
    if (exit_held()) request(TEST_SCREEN_MENU);
}

// ---- Screen 2: output ----

void test_output_print_labels() { print_lines(output_labels.data(), ATTR_NORMAL); }

void test_output_begin() {
    begin_screen();
    g_test_cursor = 0;
    g_test_redraw = 1;
    test_output_print_labels();
    print_lines(output_title.data(), ATTR_NORMAL);
    print_lines(exit_help.data(), ATTR_NORMAL);
}

void test_output_update() {
    test_output_print_labels();
    // One pending pulse on each meter; the coin intake gives them out, except in free play.
    if (p1_pressed() & SHOT2) coin_counters_pulse();
    if (exit_held()) request(TEST_SCREEN_MENU);
}

// ---- Screen 3: sound ----

void test_sound_print_labels() { print_lines(sound_labels.data(), ATTR_NORMAL); }

void test_sound_begin() {
    begin_screen();
    // The sound screen keeps its code in the cursor, so it opens at code 0.
    g_test_cursor = 0;
    g_test_redraw = 1;
    test_sound_print_labels();
    print_lines(sound_title.data(), ATTR_NORMAL);
    print_lines(exit_help.data(), ATTR_NORMAL);
}

void test_sound_update() {
    test_sound_print_labels();
    const std::uint16_t pressed = p1_pressed();
    // The four directions are tested one after another and can add up: up with right moves the
    // code by 17, within its limits.
    if (pressed & UP) g_test_cursor = sound_code_step(g_test_cursor, 1);
    if (pressed & DOWN) g_test_cursor = sound_code_step(g_test_cursor, -1);
    if (pressed & RIGHT) g_test_cursor = sound_code_step(g_test_cursor, 16);
    if (pressed & LEFT) g_test_cursor = sound_code_step(g_test_cursor, -16);
    if (pressed & SHOT1) {
        const RegisterImage kept;
        // The code was stepped above, so a direction and shot 1 in the same frame request the new
        // code. The clamp keeps it within the table.
        call_routine(routine_at(test_sound_requests, g_test_cursor, SOUND_FAULT));
        kept.restore();
    }
    if (pressed & SHOT2) sound_stop_all();
    {
        const RegisterImage kept;
        reg_d0 = SOUND_CODE_COLUMN;
        reg_d1 = SOUND_CODE_ROW;
        reg_d2 = ATTR_NORMAL;
        // Printed after the stepping, so the number shown is the one that shot 1 requests.
        reg_d3 = g_test_cursor;
        test_print_hex4();
        kept.restore();
    }
    if (exit_held()) {
        request(TEST_SCREEN_MENU);
        // Pressing shot 1 while start is held also requests the current sound earlier in this same
        // call, so the stop has to come last for the menu to be silent.
        sound_stop_all();
    }
}

// ---- Screen 4: colour ----

void test_color_begin() {
    begin_screen();
    g_test_cursor = 0;
    g_test_redraw = 1;
    print_lines(color_texts.data(), ATTR_NORMAL);
    print_lines(exit_help.data(), ATTR_NORMAL);
    const RegisterImage kept;
    // Ramp p goes into sprite palette p, the number that the update passes in d4 for that ramp's
    // sprites.
    for (std::size_t p = 0; p < COLOR_RAMPS; ++p) {
        reg_d0 = static_cast<std::uint32_t>(p);
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(color_ramps[p].data()));
        sprite_palette_load();
    }
    kept.restore();
}

void test_color_update() {
    const RegisterImage kept;
    for (std::size_t p = 0; p < COLOR_RAMPS; ++p) {
        for (std::size_t cell = 0; cell < COLOR_CELLS; ++cell) {
            // Cell 0 is at 0x0E00 and cell 14 at 0x0E00 + 14 * 0x200 = 0x2A00.
            const auto short_axis = static_cast<std::uint16_t>(COLOR_FIRST_SHORT + COLOR_STEP * cell);
            for (std::uint16_t below = 0; below < 3; ++below) {
                // Three sprites, one under another, make up a cell: the first ramp has them at
                // 0x5000, 0x4E00 and 0x4C00.
                const auto long_axis = static_cast<std::uint16_t>(COLOR_ROW_POSITIONS[p] - COLOR_STEP * below);
                // Both positions share one register, the long axis in the upper half and the short
                // axis in the lower.
                reg_d1 = static_cast<std::uint32_t>(long_axis) << 16 | short_axis;
                reg_d2 = test_color_sprites[cell];
                reg_d3 = COLOR_SIZE_WORD;
                reg_d4 = static_cast<std::uint32_t>(p);
                sprite_draw_keep();
            }
        }
    }
    kept.restore();
    if (exit_held()) request(TEST_SCREEN_MENU);
}

// ---- Screen 5: dot cross hatch ----

void test_crosshatch_begin() {
    begin_screen();
    g_test_cursor = 0;
    g_test_redraw = 1;
    const RegisterImage kept;
    // Palette 0 is loaded here once; the update draws the pattern with that same number in d4.
    reg_d0 = 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(palette_white);
    sprite_palette_load();
    kept.restore();
    print_lines(crosshatch_texts.data(), ATTR_NORMAL);
}

void test_crosshatch_update() {
    const RegisterImage kept;
    // The pattern is one large sprite, drawn anew in each update at position 0 on both axes.
    reg_d1 = 0;
    reg_d2 = CROSSHATCH_SPRITE;
    reg_d3 = CROSSHATCH_SIZE_WORD;
    reg_d4 = 0;
    sprite_draw();
    kept.restore();
    if (exit_held()) request(TEST_SCREEN_MENU);
}

// ---- Screen 8: memory check ----

void test_memory_print_labels() { print_lines(memory_labels.data(), ATTR_NORMAL); }

void test_memory_begin() {
    begin_screen();
    g_test_cursor = 0;
    // The screen's time in frames, counted down by the update.
    g_test_redraw = TEST_MEMORY_FRAMES;
    test_memory_print_labels();
    print_lines(memory_title.data(), ATTR_NORMAL);
}

// No memory is examined: every area reports OK in the first frame, and the screen goes back to
// the menu after its fixed time, with no way to leave it earlier.
void test_memory_update() {
    test_memory_print_labels();
    // Prints all five results in one go and leaves the cursor at 5, so later frames skip the loop.
    while (g_test_cursor < std::size(MEMORY_OK_ROWS)) {
        print_at(memory_ok.data(), MEMORY_OK_COLUMN, MEMORY_OK_ROWS[g_test_cursor], ATTR_HIGHLIGHT);
        ++g_test_cursor;
    }
    // Tested first so that a 0 does not wrap round to 255; a count already at 0 leaves the screen
    // at once.
    if (g_test_redraw != 0) --g_test_redraw;
    if (g_test_redraw == 0) request(TEST_SCREEN_MENU);
}

// ---- Screen 9: default ----

void test_default_begin() {
    begin_screen();
    // Both counters start from 0: the cursor counts blink phases and g_test_redraw the frames
    // within one.
    g_test_cursor = 0;
    g_test_redraw = 0;
}

// The message blinks for 8 phases of 7 frames; then every setting goes back to its boot default.
void test_default_update() {
    // Every seventh call starts a new phase, so the eighth phase change, which ends the screen,
    // comes on call 8 * 7 = 56.
    if (++g_test_redraw >= TEST_DEFAULT_PHASE_FRAMES) {
        g_test_redraw = 0;
        ++g_test_cursor;
    }
    // Even phases show the message and odd ones print the blank text over it.
    print_at((g_test_cursor & 1) == 0 ? default_wait.data() : test_blank_name.data(), DEFAULT_COLUMN, DEFAULT_ROW,
             ATTR_HIGHLIGHT);
    if (g_test_cursor >= TEST_DEFAULT_PHASES) {
        const RegisterImage kept;
        settings_reset();
        // The reset is a register-file routine, so the registers are kept around it; the menu is
        // requested once the settings are back.
        kept.restore();
        request(TEST_SCREEN_MENU);
    }
}

// ---- Tables ----

const std::array<TestScreenRoutines, TEST_SCREEN_COUNT> test_screen_routines{{
    {test_menu_begin, test_menu_update},
    {test_input_begin, test_input_update},
    {test_output_begin, test_output_update},
    {test_sound_begin, test_sound_update},
    {test_color_begin, test_color_update},
    {test_crosshatch_begin, test_crosshatch_update},
    {test_system_begin, test_system_update},
    {test_game_begin, test_game_update},
    {test_memory_begin, test_memory_update},
    {test_default_begin, test_default_update},
}};

// The position in this list is the sound code shown on screen: 0 to 12 are the music, 13 is the
// first explosion and 46, the cursor sound, is the last that can be chosen. An entry put in before
// that shifts every later code.
const std::array<Routine, TEST_SOUND_REQUEST_COUNT> test_sound_requests{{
    music_play_bgm1, music_play_bgm2, music_play_bgm3, music_play_bgm4, music_play_bgm5,
    music_play_bgm6, music_play_bgm7, music_play_bgm8, music_play_bgm9, music_play_bgm10,
    music_play_bgm11, music_play_bgm12, music_play_bgm13,
    sfx_explosion_air_small, sfx_explosion_air_medium, sfx_explosion_air_large,
    sfx_explosion_ground_small, sfx_explosion_ground_medium, sfx_explosion_ground_large,
    sfx_explosion_extra_0, sfx_explosion_extra_1, sfx_explosion_extra_2, sfx_explosion_extra_3,
    sfx_explosion_extra_4, sfx_explosion_extra_5,
    sfx_player_explosion, sfx_shot_a, sfx_shot_b, sfx_shot_hyper,
    sfx_p1_laser_a_start, sfx_p1_laser_b_start, sfx_p1_laser_hyper_start,
    sfx_laser_bomb_a, sfx_laser_bomb_b, sfx_spread_bomb_a, sfx_spread_bomb_b,
    sfx_coin, sfx_item_pickup, sfx_score_item_pickup, sfx_bee_pickup, sfx_hyper_pickup,
    sfx_extend, sfx_warning, sfx_countdown, sfx_bonus_count, sfx_confirm, sfx_cursor_move,
    // Beyond the sound test's code range.
    sfx_enemy_fire_0, sfx_enemy_fire_1, sfx_enemy_fire_2, sfx_enemy_fire_3,
    sfx_heli_start, sfx_shockwave,
    sfx_charge_begin, sfx_charge_loop_start, sfx_beam_fire, sfx_beam_loop_start,
    sfx_misc_0, sfx_misc_1, sfx_misc_2, sfx_misc_3,
    voice_power_up, voice_bomb, voice_continue, voice_game_over, voice_warning,
    voice_hyper, voice_select, voice_ok, voice_bye, voice_logo,
}};

// Indexed by the held direction bits, with up 1, down 2, left 4 and right 8, so up-right is entry
// 9. The offsets start from the top left cell of the lever drawing: first the row, 0 to -2 going
// down, then the column, 0 to 2 going right. Up with down falls one cell left of the drawing.
const std::array<TestLeverMark, 16> test_input_lever_marks{{
    {0, 0},    // none held: not marked
    {0, 1},    // up
    {-2, 1},   // down
    {-1, -1},  // up with down
    {-1, 0},   // left
    {0, 0},    // up-left
    {-2, 0},   // down-left
    {-1, -1},  // up with down, left
    {-1, 2},   // right
    {0, 2},    // up-right
    {-2, 2},   // down-right
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
}};

const TestName test_blank_name = name("");

// Checks saved test mode values before they are put back, so that a restored screen number or
// cursor cannot index outside its table.
bool test_mode_restore_valid(std::uint8_t screen, std::uint8_t state, std::uint8_t cursor) {
    if (screen >= TEST_SCREEN_COUNT || state > TEST_STATE_RUN) return false;
    // A screen whose begin has not run yet sets its own cursor first.
    if (state != TEST_STATE_RUN) return true;
    switch (screen) {
    case TEST_SCREEN_MENU:
        // The menu's cursor picks an item, and 9 is the highest one.
        return cursor <= MENU_EXIT_ITEM;
    case TEST_SCREEN_SOUND:
        // The sound code is an index into test_sound_requests and has to stay in the range that
        // the stepping allows.
        return cursor <= TEST_SOUND_CODE_LAST;
    case TEST_SCREEN_SYSTEM:
    case TEST_SCREEN_GAME:
        return cursor <= SETTING_EXIT;
    default:
        // The remaining screens index nothing with an unchecked cursor: the memory check tests its
        // bound before each use, and the default screen simply ends when the phase is too high.
        return true;
    }
}
