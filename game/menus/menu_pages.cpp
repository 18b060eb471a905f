// The main page, the arcade page and its game options, save/load with the card pages, and the
// debug options.
#include "game/menus/menu_pages.hpp"

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages_local.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"

#if EMBER_EDITION
// Runs the menu pages as step machines: a page routine looks at its page's step variable once a
// frame, enters and slides in the rows, then handles input, and on the main and arcade pages also
// waits out a fade and the autosave on the way back. The pages share g_menu_page, g_menu_cursor
// and the box and help fades, while each page keeps its own step, cursor, fade and alpha. The draw
// routines step those page fades whether or not the page is current, so a page that has handed
// over g_menu_page still fades out behind its successor. Edited values live in adjust buffers,
// from which the setting is written on a change or by a commit call each input frame.
std::uint8_t g_menu_launch_kind;
#else
std::uint8_t g_menu_launch_kind, g_menu_launch_choice;
#endif
std::uint8_t g_menu_card_save_step, menu_card_save_page_state;
std::uint8_t g_menu_card_load_step, menu_card_load_page_state;

// Entry 0 belongs to the title row; its count of 0 makes menu_value_step refuse it. The others
// must fit what the draw routine can show: 4 difficulties, 5 ship stocks, 4 extend choices (three
// pairs of lines and the single last text) and off/on.
const std::uint8_t menu_game_option_adjust_table[5] = {0, 4, 5, 4, 2};
#if EMBER_EDITION
// Row 5 runs from 0 to 99, and the draw routine checks the value against this same entry before it
// indexes the number texts.
const std::uint8_t menu_debug_option_adjust_table[7] = {0, 2, 2, 2, 2, 100, 2};
#else
const std::uint8_t menu_debug_option_adjust_table[6] = {0, 2, 2, 2, 2, 2};
#endif

namespace {

// These numbers are the values of g_menu_page and also the first index of g_menu_items, so a
// page's number ties its routine to its row layout.
constexpr int page_main = 0, page_game_option = 1, page_save_load = 2, page_debug_option = 3,
              page_card_save = 5, page_card_load = 6, page_simulation = 7, page_arcade = 14,
              page_system_option = 15, page_launch = 21, page_ranking = 24;
#if !EMBER_EDITION
constexpr std::uint8_t launch_gallery = 1, launch_ember = 2;
#endif
// Added to the row's g_menu_value_column entry, which lets pages with different layouts share one
// column table. Rows drawn by hand, such as the extend row, must add the same offset themselves.
constexpr int value_offset_game_option = 0, value_offset_save_load = 16, value_offset_debug = 16,
              value_offset_arcade = 32;
constexpr std::uint16_t vibration_test_power = 120, vibration_test_frames = 20;

// Main page rows.
#if EMBER_EDITION
enum : std::int8_t {
    // Rows count from 1 because row 0 is the title row. The names that main_shared_row uses must
    // exist in both enums, though their numbers differ.
    main_game_start = 1,
    main_ranking = 2,
    main_system_option = 3,
    main_save_load = 4,
    main_exit = 5,
    main_debug_option = 6,
};
constexpr std::uint8_t launch_play_mode = 1;
constexpr std::uint8_t exit_game_start = 4;
constexpr std::uint8_t game_mode_simulation = 2;
#else
enum : std::int8_t {
    // The names fit the case where ivory() is false. When it is true the same numbers do other
    // work: row 3 starts the arcade game without enemy bullets, row 4 is the replay save value,
    // row 5 opens the game options and row 9 asks the launch question.
    main_arcade = 1,
    main_simulation = 2,
    main_ember = 3,
    main_ivory = 4,
    main_gallery = 5,
    main_ranking = 6,
    main_system_option = 7,
    main_save_load = 8,
    main_exit = 9,
    main_debug_option = 10,
};
#endif
// Three different pages: row 4 of the arcade page, row 3 of save/load and row 4 of the game
// options. Each number is both the row on the page and the index in that page's adjust buffer.
constexpr std::size_t replay_save_row = 4, autosave_row = 3, vibration_row = 4;

bool ivory() { return ivory_crown_active(); }

// The arcade game start of the arcade page and of the Ivory Crown main page. The second
// edition's arcade page leaves the ranking entry as it is.
void arcade_game_start(bool no_bullets) {
    if constexpr (!edition::ember) g_ranking_entry_index = RANKING_NO_ENTRY;
    // The one flag sets two variables that have to agree: game mode 1 goes with no enemy bullets,
    // mode 0 with the normal game.
    g_game_mode = no_bullets ? 1 : 0;
    g_no_enemy_bullets = no_bullets ? 1 : 0;
    start_buttons_take_credits();
    fade_start_out();
    g_menu_task_phase = 2;
    g_menu_exit_code = MENU_EXIT_ARCADE;
}

}  // namespace

// ---- Shared page steps ----

bool menu_newly_pressed(PadButtons buttons) { return (g_pad_trigger[2] & buttons) != 0; }
// Entry 2 is both pads merged, so either player can work the menu. Code that must know which pad
// acted looks at entry 0 instead. One matching button out of the mask is enough.
bool menu_repeated(PadButtons buttons) { return (g_pad_repeat[2] & buttons) != 0; }

// The step has to go back to 0 because a page left through its EXIT row stands at step 3, past its
// input step, and would otherwise not slide in again. The caller starts its own fade-out; nothing
// here touches it.
void menu_open_page(int page, std::uint8_t& step, std::int8_t& cursor) {
    step = 0;
    cursor = 0;
    g_menu_page = static_cast<std::uint8_t>(page);
}

// The refs are passed by value but write through to the page's own variables, which is how one
// routine serves several pages. With alpha at 0 and fade state 1 the rows take 32 draws to reach
// 128 in steps of 4.
void menu_page_enter(int page, MenuPageRefs p) {
    p.alpha = 0;
    menu_items_slide_in(page);
    g_menu_alpha = MENU_ALPHA_HELP;
    p.cursor = 0;
    p.fade = 1;
    g_menu_fade_state = 1;
    p.step = 1;
}

// Stays on step 1 until the slide reports 1, so no input is read while rows move. The cursor then
// starts on row 1, the first below the title; the page's own copy is still 0 and catches up in the
// first input frame.
void menu_page_slide(int page, MenuPageRefs p) {
    if (menu_items_slide_update(page) != 1) return;
    p.step = 2;
    g_menu_cursor = 1;
    g_menu_box_fade_state = 1;
    g_menu_fade_state = 1;
    g_menu_alpha = MENU_ALPHA_HELP;
}

// Hands control back to the main page without a new slide: its rows are put in place and its step
// is set to 3, so it first waits for its fade, then for the autosave, and only then takes input. A
// page without a fade of its own passes null for own_fade.
void menu_back_to_main(std::uint8_t& own_step, std::uint8_t* own_fade, bool stop_streams) {
    if (stop_streams) streams_stop();
    menu_items_place(page_main);
    // Moves the leaving page from 2 to 3, off its input step; menu_open_page sets it to 0 on the
    // next visit.
    ++own_step;
    g_menu_main_step = 3;
    g_menu_page = page_main;
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_main_fade_state = 1;
    g_menu_box_fade_state = 2;
    if (own_fade != nullptr) *own_fade = 2;
    g_menu_fade_state = 1;
    sfx_menu_confirm();
}

// Returns true when a button acted, so callers write the setting or rumble only then. With count
// 5, right takes 4 to 0 and left takes 0 to 4. A value beyond the range is pulled back in: with
// count 2, a 7 becomes 0 on right and 1 on left. A count of 0 or less changes nothing, and right
// wins if both directions repeat in one frame.
bool menu_value_step(std::uint8_t& value, int count) {
    if (count <= 0) return false;
    if (menu_repeated(pad_button_right)) {
        sfx_menu_tick();
        value = static_cast<std::uint8_t>(value + 1 >= count ? 0 : value + 1);
        return true;
    }
    if (menu_repeated(pad_button_left)) {
        sfx_menu_tick();
        value = static_cast<std::uint8_t>(value == 0 || value > count ? count - 1 : value - 1);
        return true;
    }
    return false;
}

// ---- Main page ----

void menu_main_step0() {
    // Unlike menu_page_enter this leaves the main cursor alone, so the menu comes up on the row it
    // last stood on.
    g_menu_main_alpha = 0;
    menu_items_slide_in(page_main);
    g_menu_main_fade_state = 1;
    g_menu_main_step = 1;
    g_replay_file_finalized = 0;
}

void menu_main_step1() {
    if (menu_items_slide_update(page_main) != 1) return;
    g_menu_main_step = 2;
    // The shared cursor takes the main page's remembered row, where the other pages start on row
    // 1.
    g_menu_cursor = g_menu_main_cursor;
    g_menu_box_fade_state = 1;
    g_menu_fade_state = 1;
}

namespace {

// The confirm of a main-page row: the page fades out, the confirm sound, the box goes.
void main_decide_begin() {
    g_menu_main_fade_state = 2;
    sfx_menu_confirm();
    // The box is cleared at once; the arcade page and the way back to the main page use state 2
    // and let it fade.
    g_menu_box_alpha = 0;
    g_menu_box_fade_state = 0;
}

// The main-page rows both editions share: the ranking, the system option, save/load and the
// debug option page. False for another row.
bool main_shared_row(std::int8_t row) {
    // Only opens the page. The fade and the sound have already been started by main_decide_begin,
    // which must run first.
    switch (row) {
    case main_ranking:
        g_menu_ranking_step = 0;
        g_menu_ranking_cursor = 0;
        g_menu_page = page_ranking;
        return true;
    case main_system_option:
        menu_open_page(page_system_option, g_menu_system_option_step, g_menu_system_option_cursor);
        return true;
    case main_save_load:
        menu_open_page(page_save_load, g_menu_save_load_step, g_menu_save_load_cursor);
        return true;
    case main_debug_option:
        menu_open_page(page_debug_option, g_menu_debug_option_step, g_menu_debug_option_cursor);
        return true;
    default:
        return false;
    }
}

// The other rows are each edition's own (their rows and what they start differ).
#if EMBER_EDITION
void main_decide() {
    main_decide_begin();
    // Shared rows come first; the switch below then sees only the rows this edition has for
    // itself.
    if (main_shared_row(g_menu_cursor)) return;
    switch (g_menu_cursor) {
    case main_game_start:
        g_ranking_entry_index = RANKING_NO_ENTRY;
        g_no_enemy_bullets = 0;
        g_game_mode = game_mode_simulation;
        g_setting_start_round = 1;
        start_buttons_take_credits();
        fade_start_out();
        g_menu_task_phase = 2;
        g_menu_exit_code = exit_game_start;
        break;
    // EXIT does not leave directly but opens the launch question, with the kind telling that page
    // what is being asked.
    case main_exit:
        g_menu_launch_step = 0;
        g_menu_launch_cursor = 0;
        g_menu_page = page_launch;
        g_menu_launch_kind = launch_play_mode;
        break;
    default:
        break;
    }
}
#else
void main_decide() {
    main_decide_begin();
    const std::int8_t row = g_menu_cursor;
    const auto launch_question = [](std::uint8_t kind) {
        g_menu_launch_kind = kind;
        g_menu_launch_step = 0;
        g_menu_launch_cursor = 0;
        g_menu_page = page_launch;
    };
    // Has to come before the shared rows and the normal switch, since rows 1, 3, 5 and 9 mean
    // something else here. Rows not listed, such as the simulation and the ranking, fall through
    // to the common handling.
    if (ivory()) {
        switch (row) {
        case main_arcade:
        case main_ember:
            arcade_game_start(row == main_ember);
            return;
        case main_gallery:
            menu_open_page(page_game_option, g_menu_game_option_step, g_menu_game_option_cursor);
            return;
        case main_exit:
            launch_question(launch_gallery);
            return;
        default:
            break;
        }
    }
    if (main_shared_row(row)) return;
    switch (row) {
    case main_arcade:
        menu_open_page(page_arcade, g_menu_arcade_step, g_menu_arcade_cursor);
        break;
    case main_simulation:
        // The confirm came from the merged pads, so the one that pressed is worked out here: 0 if
        // the first pad newly pressed circle, otherwise 1. If both pressed in the same frame the
        // first pad wins.
        g_menu_pad = (g_pad_trigger[0] & pad_button_circle) != 0 ? 0 : 1;
        g_menu_simulation.step = 10;
        g_menu_simulation.row = 0;
        g_menu_page = page_simulation;
        break;
    case main_ember:
        launch_question(launch_ember);
        break;
    // Reached only when ivory() is false; otherwise menu_main_step2 treats row 4 as a value row
    // and returns before main_decide.
    case main_ivory:
        executable_launch(3);
        break;
    case main_gallery:
        launch_question(launch_gallery);
        break;
    case main_exit:
        fade_start_out();
        g_menu_task_phase = 2;
        break;
    default:
        break;
    }
}
#endif

}  // namespace

void menu_main_step2() {
    // A frame that moves the cursor ends here, so a circle pressed in the same frame does not
    // confirm the row just reached.
    if (menu_cursor_input(page_main) != 0) {
        g_menu_main_cursor = g_menu_cursor;
        return;
    }
    if (menu_newly_pressed(pad_button_cross)) {
        // Cross acts as if EXIT had been chosen and confirmed. Both cursors move, because
        // main_decide reads the shared one and the main page returns to its own.
        g_menu_cursor = g_menu_main_cursor = main_exit;
        main_decide();
        return;
    }
    g_menu_main_cursor = g_menu_cursor;
#if !EMBER_EDITION
    // Left and right change the value here and circle does nothing. The test must follow the cross
    // check, or EXIT could not be taken from this row.
    if (ivory() && g_menu_cursor == main_ivory) {
        // The Ivory Crown edition's replay save row: the arcade page's value row.
        menu_arcade_adjust();
        return;
    }
#endif
    if (menu_newly_pressed(pad_button_circle)) main_decide();
}

// The fade is stepped in menu_main_draw, not here, so this wait ends only if the draw routine runs
// as well.
void menu_main_step3() {
    if (g_menu_main_fade_state == 0) g_menu_main_step = 4;
}

// Called again each frame until autosave_update returns 1; input stays off until then. The shared
// cursor is restored last because the page just left used it for its own rows.
void menu_main_step4() {
    if (autosave_update() != 1) return;
    g_menu_main_step = 2;
    g_menu_box_fade_state = 1;
    g_menu_cursor = g_menu_main_cursor;
}

// A fresh menu goes 0, 1, 2. Coming back from another page starts at 3 and goes by 4 to 2,
// skipping the slide. A step outside 0 to 4 does nothing.
void menu_main_page() {
    switch (g_menu_main_step) {
    case 0: menu_main_step0(); break;
    case 1: menu_main_step1(); break;
    case 2: menu_main_step2(); break;
    case 3: menu_main_step3(); break;
    case 4: menu_main_step4(); break;
    default: break;
    }
}

void menu_main_draw() {
    // Must run before the alpha test: at alpha 0 a fade-in could otherwise never begin.
    menu_page_fade_step(g_menu_main_fade_state, g_menu_main_alpha);
    if (g_menu_main_alpha == 0) return;
    // The labels are copied so that one of them can be swapped for this frame without writing to
    // the shared item table.
    const char* labels[MENU_MAIN_TEXTS];
    for (std::size_t r = 0; r < MENU_MAIN_TEXTS; ++r) labels[r] = g_menu_main_items[r];
#if !EMBER_EDITION
    // Row 4 of the Ivory Crown edition is the replay save value row: its label carries the value.
    if (ivory()) labels[main_ivory] = g_setting_replay_save != 0 ? g_menu_replay_save_on_text : g_menu_replay_save_off_text;
#endif
    menu_page_rows_draw(page_main, g_menu_main_alpha, labels, MENU_MAIN_TEXTS);
}

// ---- Arcade page ----

namespace {
MenuPageRefs arcade_refs() {
    return {g_menu_arcade_step, g_menu_arcade_cursor, g_menu_arcade_fade_state, g_menu_arcade_alpha};
}
}  // namespace

void menu_arcade_step0() { menu_page_enter(page_arcade, arcade_refs()); }
void menu_arcade_step1() { menu_page_slide(page_arcade, arcade_refs()); }

// Serves two places, row 4 of the arcade page and row 4 of the Ivory Crown main page. Both edit
// the same buffer entry, so they show the same value, and the setting is written only when a
// button changed it.
void menu_arcade_adjust() {
    std::uint8_t& value = menu_arcade_adjust_buffer[replay_save_row];
    if (menu_value_step(value, 2)) g_setting_replay_save = value;
}

void menu_arcade_step2() {
    if (menu_cursor_input(page_arcade) != 0) {
        g_menu_arcade_cursor = g_menu_cursor;
        return;
    }
    g_menu_arcade_cursor = g_menu_cursor;
    const bool cross = menu_newly_pressed(pad_button_cross);
    // Cross puts the cursor on EXIT, row 5, and goes on into the switch below. The value row is
    // skipped for it, so cross leaves the page even from row 4.
    if (cross) g_menu_cursor = g_menu_arcade_cursor = 5;
    if (!cross && g_menu_cursor == 4) {
        menu_arcade_adjust();
        return;
    }
    if (!cross && !menu_newly_pressed(pad_button_circle)) return;
    switch (g_menu_cursor) {
    case 1:
    case 2:
        g_menu_arcade_fade_state = 2;
        g_menu_box_fade_state = 2;
        sfx_menu_confirm();
        // Row 1 passes false and row 2 true, the start without enemy bullets.
        arcade_game_start(g_menu_cursor == 2);
        break;
    // This page's step stays at 2 while the game options are open; their EXIT sets it to 3 to
    // bring the page back.
    case 3:
        g_menu_arcade_fade_state = 2;
        g_menu_box_fade_state = 2;
        sfx_menu_confirm();
        menu_open_page(page_game_option, g_menu_game_option_step, g_menu_game_option_cursor);
        break;
    case 5:
        menu_back_to_main(g_menu_arcade_step, &g_menu_arcade_fade_state, false);
        break;
    default:
        break;
    }
}

// Entered when the game options hand back. menu_arcade_draw brings the fade state to 0 when the
// fade-in ends.
void menu_arcade_step3() {
    if (g_menu_arcade_fade_state == 0) g_menu_arcade_step = 4;
}

// As on the main page, changed options go through the autosave before the cursor and box return.
void menu_arcade_step4() {
    if (autosave_update() != 1) return;
    g_menu_arcade_step = 2;
    g_menu_box_fade_state = 1;
    g_menu_cursor = g_menu_arcade_cursor;
}

void menu_arcade_page() {
    switch (g_menu_arcade_step) {
    case 0: menu_arcade_step0(); break;
    case 1: menu_arcade_step1(); break;
    case 2: menu_arcade_step2(); break;
    case 3: menu_arcade_step3(); break;
    case 4: menu_arcade_step4(); break;
    default: break;
    }
}

void menu_arcade_draw() {
    menu_page_fade_step(g_menu_arcade_fade_state, g_menu_arcade_alpha);
    if (g_menu_arcade_alpha == 0) return;
    menu_page_rows_draw(page_arcade, g_menu_arcade_alpha, g_menu_arcade_items, MENU_ARCADE_ROWS);
    menu_value_draw(page_arcade, static_cast<int>(replay_save_row),
                    menu_text_at(g_menu_off_on_names, menu_arcade_adjust_buffer[replay_save_row]), value_offset_arcade,
                    g_menu_arcade_alpha);
}

// ---- Game option page ----

namespace {
MenuPageRefs game_option_refs() {
    return {g_menu_game_option_step, g_menu_game_option_cursor, g_menu_game_option_fade_state,
            g_menu_game_option_alpha};
}
}  // namespace

void menu_game_option_step0() { menu_page_enter(page_game_option, game_option_refs()); }
void menu_game_option_step1() { menu_page_slide(page_game_option, game_option_refs()); }

// Rows 5 and 6 are the defaults and EXIT. They have no entry in the count table, so the range
// check also keeps the index inside it.
void menu_game_option_adjust() {
    const int row = g_menu_cursor;
    if (row < 1 || row > 4) return;
    std::uint8_t& value = menu_game_option_adjust_buffer[row];
    if (!menu_value_step(value, menu_game_option_adjust_table[row])) return;
    // Only switching the row to on gives the test rumble; switching it off changes the value
    // silently.
    if (row == static_cast<int>(vibration_row) && value == 1) {
        // The test rumble goes to the pad whose button changed the value.
        if (g_pad_repeat[0] != 0) {
            g_pad_vib_state_p1 = 1;
            g_pad_vib_power_p1 = vibration_test_power;
            g_pad_vib_timer_p1 = vibration_test_frames;
        } else {
            g_pad_vib_state_p2 = 1;
            g_pad_vib_power_p2 = vibration_test_power;
            g_pad_vib_timer_p2 = vibration_test_frames;
        }
    }
}

void menu_game_option_step2() {
    const bool moved = menu_cursor_input(page_game_option) != 0;
    if (!moved) menu_game_option_adjust();
    // Runs on every input frame, even one that only moved the cursor, and before the EXIT check,
    // so a value changed in the frame that leaves the page is still committed.
    menu_game_option_commit();
    g_menu_game_option_cursor = g_menu_cursor;
    if (moved) return;
    const bool cross = menu_newly_pressed(pad_button_cross);
    if (cross) g_menu_cursor = g_menu_game_option_cursor = 6;
    if (!cross && !menu_newly_pressed(pad_button_circle)) return;
    if (g_menu_cursor == 5) {
        sfx_menu_confirm();
        menu_game_option_defaults();
        // The commit above ran before the defaults were loaded, so they need one of their own.
        menu_game_option_commit();
        return;
    }
    if (g_menu_cursor != 6) return;
    // The page goes back to where it was opened from: the main page under Ivory Crown, where row 5
    // leads here, and the arcade page otherwise.
    if (ivory()) {
        menu_back_to_main(g_menu_game_option_step, &g_menu_game_option_fade_state, false);
        return;
    }
    sfx_menu_confirm();
    menu_items_place(page_arcade);
    // The same handover as menu_back_to_main, aimed at the arcade page: rows placed, not slid, and
    // step 3 so that its fade and the autosave come before input.
    g_menu_arcade_step = 3;
    g_menu_page = page_arcade;
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_arcade_fade_state = 1;
    ++g_menu_game_option_step;
    g_menu_box_fade_state = 2;
    g_menu_game_option_fade_state = 2;
    g_menu_fade_state = 1;
}

void menu_game_option_page() {
    switch (g_menu_game_option_step) {
    case 0: menu_game_option_step0(); break;
    case 1: menu_game_option_step1(); break;
    case 2: menu_game_option_step2(); break;
    default: break;
    }
}

void menu_game_option_draw() {
    menu_page_fade_step(g_menu_game_option_fade_state, g_menu_game_option_alpha);
    const std::int32_t alpha = g_menu_game_option_alpha;
    if (alpha == 0) return;
    menu_page_rows_draw(page_game_option, alpha, g_menu_game_option_items, MENU_GAME_OPTION_ROWS);
    const std::uint8_t* values = menu_game_option_adjust_buffer;
    menu_value_draw(page_game_option, 1, menu_text_at(g_menu_difficulty_names, values[1]), value_offset_game_option, alpha);
    menu_value_draw(page_game_option, 2, menu_text_at(g_menu_ship_stock_names, values[2]), value_offset_game_option, alpha);
    const MenuItem& extend = g_menu_items[page_game_option][3];
    // The two-line values are queued by hand, so the visibility test has to be made here as well.
    if (extend.visible != 0) {
        const int y = g_menu_value_column[3] + value_offset_game_option;
        // Values of 3 and above have a single text, entry 6, and can use the ordinary value
        // drawing.
        if (values[3] >= 3) {
            menu_value_draw(page_game_option, 3, menu_text_at(g_menu_extend_names, 6), value_offset_game_option, alpha);
        } else {
            // Each value from 0 to 2 owns two neighbouring entries: value 0 uses 0 and 1, value 2
            // uses 4 and 5.
            const int first = 2 * values[3];
            // glyph_queue_add has no text parameter; the string goes through reg_a0, which must be
            // set right before each call. The second line is queued 8 to the left at the same y.
            reg_a0 = menu_text_pointer(g_menu_extend_names[first]);
            glyph_queue_add(extend.x, y, extend.depth, 0, 128, alpha, 0);
            reg_a0 = menu_text_pointer(g_menu_extend_names[first + 1]);
            glyph_queue_add(extend.x - 8, y, extend.depth, 0, 128, alpha, 0);
            // The page test matters because the rows are still drawn while fading out, when
            // g_menu_cursor already belongs to another page.
            if (g_menu_page == page_game_option && g_menu_cursor == 3) {
                menu_arrows_draw(extend.x, y, extend.depth, 128, alpha);
            }
        }
    }
    menu_value_draw(page_game_option, 4, menu_text_at(g_menu_off_on_names, values[4]), value_offset_game_option, alpha);
}

// ---- Save/load page ----

namespace {
MenuPageRefs save_load_refs() {
    return {g_menu_save_load_step, g_menu_save_load_cursor, g_menu_save_load_fade_state, g_menu_save_load_alpha};
}
constexpr int sound_test_priority = 10, sound_test_volume = 255;
}  // namespace

void menu_save_load_step0() { menu_page_enter(page_save_load, save_load_refs()); }
void menu_save_load_step1() { menu_page_slide(page_save_load, save_load_refs()); }

// Row 3 is the only one changed here; on other rows left and right have no effect through this
// routine.
void menu_save_load_adjust() {
    if (g_menu_cursor != static_cast<int>(autosave_row)) return;
    std::uint8_t& value = menu_save_load_adjust_buffer[autosave_row];
    if (menu_value_step(value, 2)) g_setting_autosave = value;
}

void menu_save_load_step2() {
    if (menu_cursor_input(page_save_load) != 0) {
        g_menu_save_load_cursor = g_menu_cursor;
        return;
    }
    g_menu_save_load_cursor = g_menu_cursor;
    const bool cross = menu_newly_pressed(pad_button_cross);
    if (cross) g_menu_cursor = g_menu_save_load_cursor = 4;
    if (!cross && g_menu_cursor == static_cast<int>(autosave_row)) {
        menu_save_load_adjust();
        return;
    }
    if (!cross && !menu_newly_pressed(pad_button_circle)) return;
    switch (g_menu_cursor) {
    case 1:
        sfx_menu_confirm();
        g_menu_card_load_step = 0;
        // The card pages borrow control without a fade or a step change here. This page stays at
        // step 2 and reads input again as soon as they set g_menu_page back.
        g_menu_page = page_card_load;
        break;
    case 2:
        sfx_menu_confirm();
        g_menu_card_save_step = 0;
        g_menu_page = page_card_save;
        break;
    case 4:
        // True stops the streams, since row 6 of this page can have started music.
        menu_back_to_main(g_menu_save_load_step, &g_menu_save_load_fade_state, true);
        break;
    case 5:
        g_se_volume = sound_test_volume;
        g_se_priority = sound_test_priority;
        // The row's value counts from 0 and the sounds played from 1, so a value of 0 plays sound
        // 1.
        sfx_play_on_channel(menu_save_load_adjust_buffer[5] + 1);
        break;
    case 6:
        music_play(menu_save_load_adjust_buffer[6], true);
        break;
    default:
        break;
    }
}

void menu_save_load_page() {
    switch (g_menu_save_load_step) {
    case 0: menu_save_load_step0(); break;
    case 1: menu_save_load_step1(); break;
    case 2: menu_save_load_step2(); break;
    default: break;
    }
}

void menu_save_load_draw() {
    menu_page_fade_step(g_menu_save_load_fade_state, g_menu_save_load_alpha);
    if (g_menu_save_load_alpha == 0) return;
    menu_page_rows_draw(page_save_load, g_menu_save_load_alpha, g_menu_save_load_items, MENU_SAVE_LOAD_TEXTS);
    menu_value_draw(page_save_load, static_cast<int>(autosave_row),
                    menu_text_at(g_menu_off_on_names, menu_save_load_adjust_buffer[autosave_row]),
                    value_offset_save_load, g_menu_save_load_alpha);
}

// ---- Card save and load pages ----

void menu_card_save_page() {
    // Step 0 falls through into step 1, so the first card update runs in the entry frame. The done
    // flag must be cleared first, or one left from an earlier operation would end the save at
    // once.
    if (g_menu_card_save_step == 0) {
        menu_card_save_page_state = 0;
        g_menu_card_save_step = 1;
        g_mc_operation_done = 0;
    }
    if (g_menu_card_save_step == 1) {
        // mc_save_update is called each frame until the done flag is set. The frame after that
        // clears the flag and sets step 2, and one frame later the save/load page is current
        // again.
        if (menu_card_save_page_state == 0) {
            mc_save_update(0);
            if (g_mc_operation_done == 0) return;
            save_snapshot_take();
            menu_card_save_page_state = 1;
            return;
        }
        g_menu_card_save_step = 2;
        g_mc_operation_done = 0;
        return;
    }
    g_menu_page = page_save_load;
}

// Runs like the save page, except that the result is handled in the frame after the operation
// reports done.
void menu_card_load_page() {
    if (g_menu_card_load_step == 0) {
        menu_card_load_page_state = 0;
        g_menu_card_load_step = 1;
        g_mc_operation_done = 0;
    }
    if (g_menu_card_load_step == 1) {
        if (menu_card_load_page_state == 0) {
            mc_load_update(0);
            if (g_mc_operation_done != 0) menu_card_load_page_state = 1;
            return;
        }
        g_mc_operation_done = 0;
        // A load that did not succeed leaves settings and snapshot as they were. After a good one
        // the block goes into the settings before the snapshot is taken.
        if (g_mc_load_succeeded != 0) {
            save_block_to_settings();
            save_snapshot_take();
        }
        g_menu_card_load_step = 2;
        return;
    }
    g_menu_page = page_save_load;
}

// ---- Debug option page ----

namespace {
MenuPageRefs debug_option_refs() {
    return {g_menu_debug_option_step, g_menu_debug_option_cursor, g_menu_debug_option_fade_state,
            g_menu_debug_option_alpha};
}
// Row r is opened by bit r - 1 of g_unlocked_options; a value of 0x05 opens rows 1 and 3. Entry 0
// is the title row and has no bit.
constexpr std::uint16_t debug_row_bits[5] = {0, 0x01, 0x02, 0x04, 0x08};
// The rows with a value: 1-4, and in the second edition the twin boss's bullet limits, rows 5
// and 6, which no unlock hides. EXIT follows them.
constexpr int debug_last_value_row = edition::ember ? 6 : 4;
// Row 7 in the second edition, row 5 otherwise; with the title row this makes up
// MENU_DEBUG_OPTION_ROWS.
constexpr std::int8_t debug_exit_row = debug_last_value_row + 1;
// False for the title and EXIT rows too, so callers can use it as their index check. Where the
// last value row is 4 the first test cannot hold.
bool debug_row_unlocked(int row) {
    if (row > 4 && row <= debug_last_value_row) return true;
    return row >= 1 && row <= 4 && (g_unlocked_options & debug_row_bits[row]) != 0;
}
}  // namespace

void menu_debug_option_step0() { menu_page_enter(page_debug_option, debug_option_refs()); }
void menu_debug_option_step1() { menu_page_slide(page_debug_option, debug_option_refs()); }

void menu_debug_option_adjust() {
    const int row = g_menu_cursor;
    // Keeps locked rows unchanged and also stops the EXIT row from indexing the buffer and the
    // count table.
    if (!debug_row_unlocked(row)) return;
    menu_value_step(menu_debug_option_adjust_buffer[row], menu_debug_option_adjust_table[row]);
}

void menu_debug_option_step2() {
    const bool moved = menu_cursor_input(page_debug_option) != 0;
    if (!moved) menu_debug_option_adjust();
    // Committed each input frame, before EXIT is looked at, in the same order as on the game
    // option page.
    menu_debug_option_commit();
    g_menu_debug_option_cursor = g_menu_cursor;
    if (moved) return;
    const bool cross = menu_newly_pressed(pad_button_cross);
    if (cross) g_menu_cursor = g_menu_debug_option_cursor = debug_exit_row;
    // Circle counts only on the EXIT row; on a value row it does nothing.
    if ((cross || menu_newly_pressed(pad_button_circle)) && g_menu_cursor == debug_exit_row) {
        menu_back_to_main(g_menu_debug_option_step, &g_menu_debug_option_fade_state, false);
    }
}

void menu_debug_option_page() {
    switch (g_menu_debug_option_step) {
    case 0: menu_debug_option_step0(); break;
    case 1: menu_debug_option_step1(); break;
    case 2: menu_debug_option_step2(); break;
    default: break;
    }
}

void menu_debug_option_draw() {
    menu_page_fade_step(g_menu_debug_option_fade_state, g_menu_debug_option_alpha);
    const std::int32_t alpha = g_menu_debug_option_alpha;
    if (alpha == 0) return;
    const char* labels[MENU_DEBUG_OPTION_ROWS];
    for (std::size_t r = 0; r < MENU_DEBUG_OPTION_ROWS; ++r) {
        // A locked row shows the locked text as its label, and the value loop below skips it, so
        // neither its name nor its setting is visible.
        const bool locked = r >= 1 && r <= 4 && !debug_row_unlocked(static_cast<int>(r));
        labels[r] = locked ? g_menu_locked_item_text : g_menu_debug_option_items[r];
    }
    menu_page_rows_draw(page_debug_option, alpha, labels, MENU_DEBUG_OPTION_ROWS);
    const char* const* value_tables[5] = {nullptr, menu_debug_option_draw_table, menu_debug_option_draw_table_2,
                                          menu_debug_option_draw_table_3, menu_debug_option_draw_table_4};
    for (int row = 1; row <= 4; ++row) {
        if (!debug_row_unlocked(row)) continue;
        // The mask keeps the index inside the two-entry tables whatever the buffer holds: a stored
        // 3 shows entry 1.
        menu_value_draw(page_debug_option, row, value_tables[row][menu_debug_option_adjust_buffer[row] & 1],
                        value_offset_debug, alpha);
    }
#if EMBER_EDITION
    // TAMA LIMIT and TAMA MABIKI, with their arrows on the row the page's cursor last stood on.
    constexpr int row_limit = 5, row_halved = 6;
    const std::uint8_t limit = menu_debug_option_adjust_buffer[row_limit];
    // The limit is checked against its own count of 100, not against the longer number table, so
    // 99 is the highest shown and anything above falls back to entry 0.
    const char* const shown[2] = {
        g_menu_numbers_0_to_500[limit < menu_debug_option_adjust_table[row_limit] ? limit : 0],
        menu_text_at(D_0028DD60, menu_debug_option_adjust_buffer[row_halved])};
    for (int row = row_limit; row <= row_halved; ++row) {
        const MenuItem& item = g_menu_items[page_debug_option][row];
        if (item.visible == 0) continue;
        const int y = g_menu_value_column[row] + value_offset_debug;
        const char* value = shown[row - row_limit];
        menu_label_draw(value, item.x, y, item.depth, alpha);
        if (g_menu_debug_option_cursor != row) continue;
        reg_a0 = menu_text_pointer(value);
        menu_arrows_draw(item.x, y, item.depth, 128, alpha);
    }
#endif
}

// The replay pages are in menu_replay_pages.cpp, the practice ranking page in practice_ranking.cpp.

