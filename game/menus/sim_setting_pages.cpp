// The simulation setting pages: the setting hub (page 8), the player page (17), the rules page
// (18) with its gauges and the parameter page (19). Values change at once in g_sim_menu_options;
// each page returns to page 8 on the row it was opened from.
#include "game/menus/sim_pages.hpp"

#include <cstring>

#include "game/edition/edition.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/sim_pages_local.hpp"
#include "game/menus/simulation.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"

namespace {

// Each page number also indexes g_menu_items, and nothing checks that the record passed beside it
// belongs to the same page, so the callers have to keep the two paired.
constexpr int page_simulation = 7, page_sim_setting = 8, page_settings_load = 20, page_sim_player = 17,
              page_sim_rules = 18, page_sim_param = 19;
// A page's record runs through step 0 (enter), 1 (input start) and 2 (input). Leaving makes it 3,
// which the page functions ignore until something sets the step back to 0.
constexpr std::uint8_t input_step = 2;
// Row 0 is the title, so choices start at 1. EXIT has to stay the last row, because cross in
// sim_page_input takes the last row and chooses it.
enum : std::uint8_t { setting_player = 1, setting_rules = 2, setting_param = 3, setting_load = 4, setting_exit = 5 };
enum : std::uint8_t { player_doll = 3, player_extend = 5, player_default = 6, player_exit = 7 };
enum : std::uint8_t {
    rules_rank = 3,
    rules_max_bomb = 4,
    rules_stock_bomb = 5,
    rules_hyper = 6,
    rules_hyper_time = 7,
    rules_hyper_stock = 8,
    rules_hyper_gauge = 9,
    rules_default = 10,
    rules_exit = 11,
};
enum : std::uint8_t { param_default = 7, param_exit = 8 };
// These are the rules rows less 1, as the value tables have no entry for the title: rank is row 3
// and index 2, hyper time row 7 and index 6, hyper gauge row 9 and index 8.
constexpr int value_index_rank = 2, value_index_hyper_time = 6, value_index_hyper_gauge = 8;
constexpr int gauge_depth = 200, gauge_length = 60, bright = 128, dim = 64;
// Bombs a doll holds by default (MAX BOM "DEFAULT").
constexpr int doll_bomb_capacity[3] = {3, 2, 1};

// ---- Entering a page ----

void page_enter(int page, MenuPageState& rec, bool keep_cursor) {
    menu_items_place(page);
    rec.step = 1;
    rec.fade = 1;
    rec.alpha = MENU_ALPHA_HELP;
    // Page 8 keeps its row, so a return lands on the one sim_page_back stored; the editing pages
    // start just below the title.
    if (!keep_cursor) rec.row = 1;
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_fade_state = 1;
    g_menu_box_fade_state = 0;
    g_menu_box_alpha = 0;
}

// Second step of opening a page. g_menu_cursor is one global used by all these pages, so it is
// loaded from this page's choice of row before the first input frame reads it.
void page_input_start(MenuPageState& rec, bool keep_cursor) {
    rec.step = input_step;
    g_menu_cursor = static_cast<std::int8_t>(keep_cursor ? rec.row : 1);
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_box_fade_state = 1;
    g_menu_fade_state = 1;
}

// A chosen row that leaves the page: the page vanishes, the highlight goes.
void page_leave(MenuPageState& rec) {
    sfx_menu_confirm();
    // Step 2 becomes 3, so the page function takes no more input, and with alpha at 0
    // page_rows_draw returns before it draws a row.
    ++rec.step;
    rec.fade = 0;
    rec.alpha = 0;
    g_menu_box_fade_state = 0;
    g_menu_box_alpha = 0;
}

// The first call changes the editing page's own record, the second the record of page 8, which
// then opens from step 0 again.
void editing_page_exit(MenuPageState& rec, std::uint8_t row_on_page_8) {
    page_leave(rec);
    sim_page_back(g_menu_sim_setting, page_sim_setting, row_on_page_8);
}

// One frame of an editing page: up/down, then left/right (on a value row the adjuster runs), then
// the choice. Returns true when a row was chosen.
template <class Adjust>
bool editing_input(int page, MenuPageState& rec, PadButtons left_right, Adjust adjust) {
    // A cursor move uses up the frame, so left or right held together with up or down changes no
    // value.
    if (menu_cursor_input(page) != 0) {
        rec.row = static_cast<std::uint8_t>(g_menu_cursor);
        return false;
    }
    // With both bits set, right wins. The frame is spent even on a row without a value, where the
    // adjuster returns at once, so the choice is not read in that frame.
    if ((left_right & (pad_button_left | pad_button_right)) != 0) {
        rec.row = static_cast<std::uint8_t>(g_menu_cursor);
        adjust(rec.row, (left_right & pad_button_right) != 0);
        return false;
    }
    return sim_page_input(page, rec) == SimChoice::chosen;
}

// Right adds 1 (count wraps to 0), left takes 1 (below 0 to count - 1).
int wrapped(int v, int count) { return v >= count ? 0 : (v < 0 ? count - 1 : v); }

// Writes the working group alone, while the sim_options default functions set the copy too.
// Offsets count bytes and fields are two bytes wide: word 3 of the player group goes to 0x48 + 6 =
// 0x4E, the ship stock.
void working_group_set(std::size_t group, const std::int16_t* values, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) sim_option_set(group + 2 * i, values[i]);
}

// ---- Page 17 ----

void player_adjust(std::uint8_t row, bool right) {
    if (row < 1 || row > player_extend) return;
    const std::size_t field = g_menu_sim_player_value_tables[row - 1];
    const int count = g_menu_sim_player_value_counts[row - 1];
    sfx_menu_tick();
    // The MAX BOM values a doll allows differ, and the stock limit follows from them. A value of 4
    // fits doll 0 but not doll 2, so a doll change puts both fields back to DEFAULT, which every
    // doll has.
    if (row == player_doll) {
        sim_option_set(sim::max_bomb, sim::max_bomb_default);
        sim_option_set(sim::stock_bomb, sim::stock_bomb_default);
    }
    // With a count of 3, right from 2 gives 3 and wraps to 0, and left from 0 gives -1 and wraps
    // to 2.
    sim_option_set(field, wrapped(sim_option(field) + (right ? 1 : -1), count));
}

// ---- Page 18 ----

bool rules_fast_row(std::uint8_t row) {
    // These are the rows drawn as gauges. They step on the fast repeat and stop at their ends,
    // where the other rows wrap.
    return row == rules_rank || row == rules_hyper_time || row == rules_hyper_gauge;
}

// The largest plain number STOCK BOM may take. A MAX BOM value n stands for n + 1 bombs, so value
// 2 gives 3; on DEFAULT the doll's own capacity counts, and a doll out of range gets that of doll
// 2.
int stock_bomb_limit() {
    const int max_bomb = sim_option(sim::max_bomb);
    if (max_bomb != sim::max_bomb_default) return max_bomb + 1;
    const int doll = sim_option(sim::doll);
    return doll >= 0 && doll < 3 ? doll_bomb_capacity[doll] : doll_bomb_capacity[2];
}

// MAX BOM steps over the values the doll allows: doll 0 2-6, doll 1 1-3 and 6, doll 2 0, 1 and 6.
int max_bomb_step(int n, bool right) {
    // n is the value already stepped by one, possibly out of range. For doll 1, right from 3
    // arrives as 4 and jumps to 6, and left from 6 arrives as 5 and falls to 3. Doll 2 going right
    // from 6 passes through as 7, and wrapped() in rules_adjust brings it to 0.
    const int doll = sim_option(sim::doll);
    if (right) {
        if (doll == 0 && n == 7) return 2;
        if (doll == 1 && n == 4) return 6;
        if (doll == 1 && n == 7) return 1;
        if (doll == 2 && n == 2) return 6;
    } else {
        if (doll == 0 && n == 1) return 6;
        if (doll == 1 && n == 5) return 3;
        if (doll == 1 && n == 0) return 6;
        if (doll == 2 && n == 5) return 1;
    }
    return n;
}

// Order matters here: the old value is read first, the fields that depend on the row are reset,
// then the new value is stepped, moved over gaps, bounded and stored. The limit on stock and gauge
// together comes last, as it works on the stored values.
void rules_adjust(std::uint8_t row, bool right) {
    if (row < 1 || row > rules_hyper_gauge) return;
    // While the rank is left on default its number is not shown, so left and right must not change
    // it unseen; choosing the row switches rank_set.
    if (row == rules_rank && sim_option(sim::rank_set) != 1) return;
    const std::size_t field = g_menu_sim_rules_value_tables[row - 1];
    const int count = g_menu_sim_rules_value_counts[row - 1];
    const bool fast = rules_fast_row(row);
    const int v = sim_option(field);
    if (!fast) {
        sfx_menu_tick();
    } else {
        const std::uint32_t timer = g_pad_fast_repeat_timer[sim_menu_pad()];
        const bool at_end = (v == 0 && !right) || (v == count - 1 && right);
        // A held button steps a fast row again and again, so the tick sounds just at these two
        // timer values, and not when the value already stands at the end it is pushed against.
        if ((timer == 0 || timer == 14) && !at_end) sfx_menu_tick();
    }
    if (row == rules_hyper) {
        // hyper_rule still holds the setting before this press. A 1 means the hyper is being
        // switched off, which clears stock and gauge; a 0 means it is being switched on, which
        // needs a stock of at least 1.
        if (sim_option(sim::hyper_rule) == 1) {
            sim_option_set(sim::hyper_stock, 0);
            sim_option_set(sim::hyper_gauge, 0);
        } else if (sim_option(sim::hyper_stock) == 0) {
            sim_option_set(sim::hyper_stock, 1);
        }
    }
    // The stock limit depends on MAX BOM, so a stock chosen under the old maximum is dropped.
    if (row == rules_max_bomb) sim_option_set(sim::stock_bomb, sim::stock_bomb_default);
    const int limit = stock_bomb_limit();
    int n = v + (right ? 1 : -1);
    if (row == rules_max_bomb) n = max_bomb_step(n, right);
    if (row == rules_stock_bomb) {
        // Numbers above the limit are skipped up to MAXIMUM (7). With a limit of 3, right from 3
        // gives 4 and becomes 7, and left from 7 gives 6 and becomes 3.
        if (right && n > limit && n <= 6) n = sim::stock_bomb_maximum;
        if (!right && n == 6) n = limit;
    }
    if (row == rules_hyper_stock && sim_option(sim::hyper_rule) == 1) {
        // With the hyper on, the stock goes round 1 to 5 and never steps to 0, which keeps the
        // minimum set when the hyper was switched on.
        if (right && n == 6) n = 1;
        if (!right && n == 0) n = 5;
    }
    // Fast rows are clamped, so holding right on the gauge stops at its top instead of starting
    // over from 0.
    n = fast ? (n < 0 ? 0 : (n > count - 1 ? count - 1 : n)) : wrapped(n, count);
    sim_option_set(field, n);
    // Read after the store above, so a press that switches the hyper off already goes on to the
    // limit; stock and gauge were just cleared, and the limit changes nothing.
    if (sim_option(sim::hyper_rule) != 0) return;
    // Without a hyper at the start, stock and gauge hold at most five hypers together.
    const int stock = sim_option(sim::hyper_stock), gauge = sim_option(sim::hyper_gauge);
#if EMBER_EDITION
    // The second edition takes one hyper back from the other value, one change at a time.
    if (gauge != 0 && stock + gauge / 100 > 5) {
        // Stock raised from 3 to 4 with a gauge of 250 makes 4 + 2 = 6, so the gauge drops to 150
        // and keeps its part hyper.
        if (row == rules_hyper_stock && gauge >= 100) sim_option_set(sim::hyper_gauge, gauge - 100);
        if (row == rules_hyper_gauge && stock > 0) sim_option_set(sim::hyper_stock, stock - 1);
    } else if (gauge == 0 && stock > 5 && row == rules_hyper_gauge) {
        sim_option_set(sim::hyper_stock, stock - 1);
    }
#else
    // The division drops the part hyper: stock 3 with a gauge of 299 counts as 5 and is still
    // allowed.
    if (stock + gauge / 100 <= 5) return;
    // The row being changed wins and the other value gives way. Stock 4 leaves room for one whole
    // hyper, so the gauge becomes 1 * 100 + 99 = 199, the most that still counts as 1.
    if (row == rules_hyper_stock) sim_option_set(sim::hyper_gauge, (5 - stock) * 100 + 99);
    // A gauge going from 299 to 300 beside a stock of 3 makes 6, and the stock becomes (500 - 300)
    // / 100 = 2.
    if (row == rules_hyper_gauge) sim_option_set(sim::hyper_stock, (500 - gauge) / 100);
#endif
}

// ---- Page 19 ----

void param_adjust(std::uint8_t row, bool right) {
    // Rows 1 to 6 are the values. None of them depends on another, so a plain wrapping step is
    // enough.
    if (row < 1 || row > 6) return;
    const std::size_t field = g_menu_sim_param_value_tables[row - 1];
    sfx_menu_tick();
    sim_option_set(field, wrapped(sim_option(field) + (right ? 1 : -1), g_menu_sim_param_value_counts[row - 1]));
}

// ---- Drawing ----

int label_length(const char* label) { return static_cast<int>(std::strlen(label)); }

// The value text after the row's label, tall or small; arrows on the remembered row.
void value_draw(const MenuItem& item, int y, const char* text, int intensity, std::int32_t alpha, bool arrows,
                int tall = 1) {
    // reg_a0 carries the text to the draw call that follows, so it has to be loaded before each
    // one, even when the text is the same.
    reg_a0 = menu_text_pointer(text);
    glyph_queue_add(item.x, y, item.depth, 0, intensity, alpha, tall);
    if (arrows) {
        reg_a0 = menu_text_pointer(text);
        menu_arrows_draw(item.x, y, item.depth, intensity, alpha);
    }
}

// Labels of every visible row below the count; calls value(row, item, value y) for each.
template <class Value>
void page_rows_draw(int page, MenuPageState& rec, const char* const* labels, std::size_t label_count, Value value) {
    // The fade advances here, once for each draw call, so drawing a page twice in a frame would
    // double its speed.
    sim_page_fade_step(rec);
    const std::int32_t alpha = rec.alpha;
    if (alpha == 0) return;
    const int count = sim_page_count(page);
    // Both bounds are needed: the page's row count for g_menu_items and the label count for the
    // label table.
    for (int r = 0; r < count && r < static_cast<int>(label_count); ++r) {
        MenuItem& item = g_menu_items[page][r];
        if (item.visible == 0) continue;
        // Text runs along y at 8 units a character, so a label of 10 characters puts its value at
        // item.y + 80. The callback draws the label as well as the value.
        value(r, item, item.y + 8 * label_length(labels[r]), alpha);
        item.alpha = alpha;
    }
}

template <std::size_t N>
const char* value_text(const char* const (&table)[N], int v) {
    // The table's size comes from its type. The sign is tested before the cast, since a negative
    // value would turn into a huge index; null tells the caller to draw no value.
    return v >= 0 && static_cast<std::size_t>(v) < N ? table[v] : nullptr;
}

}  // namespace

// ---- Page 8 ----

void menu_sim_setting_step0() { page_enter(page_sim_setting, g_menu_sim_setting, true); }
void menu_sim_setting_step1() { page_input_start(g_menu_sim_setting, true); }

void menu_sim_setting_step2() {
    MenuPageState& rec = g_menu_sim_setting;
    if (sim_page_input(page_sim_setting, rec) != SimChoice::chosen) return;
    const std::uint8_t row = rec.row;
    // A row outside the choices leaves the page open, since page_leave has not run yet.
    if (row < setting_player || row > setting_exit) return;
    page_leave(rec);
    switch (row) {
    case setting_player:
        // The last visit left this record at step 3, which its page function ignores; a fresh
        // record lets the page open again from step 0.
        g_menu_sim_player = MenuPageState{};
        g_menu_page = page_sim_player;
        break;
    case setting_rules:
        g_menu_sim_rules = MenuPageState{};
        g_menu_page = page_sim_rules;
        break;
    case setting_param:
        g_menu_sim_param = MenuPageState{};
        g_menu_page = page_sim_param;
        break;
    case setting_load:
        // Just the step is reset here, so the rest of the file select record stays as it was.
        g_menu_file_select.step = 0;
        g_menu_page = page_settings_load;
        break;
    default:
        sim_page_back(g_menu_simulation, page_simulation, 1);
        break;
    }
}

void menu_sim_setting_page() {
    switch (g_menu_sim_setting.step) {
    case 0: menu_sim_setting_step0(); break;
    case 1: menu_sim_setting_step1(); break;
    case input_step: menu_sim_setting_step2(); break;
    default: break;
    }
}

// ---- Page 17 ----

void menu_sim_player_step0() { page_enter(page_sim_player, g_menu_sim_player, false); }
void menu_sim_player_step1() { page_input_start(g_menu_sim_player, false); }

void menu_sim_player_step2() {
    MenuPageState& rec = g_menu_sim_player;
    if (!editing_input(page_sim_player, rec, g_pad_repeat[sim_menu_pad()], player_adjust)) return;
    // DEFAULT rewrites the five player words and stays on the page. Choosing a value row does
    // nothing, as those rows change by left and right.
    if (rec.row == player_default) {
        sfx_menu_confirm();
        working_group_set(sim::ship_group, sim_default_ship, sim::ship_words);
    } else if (rec.row == player_exit) {
        editing_page_exit(rec, setting_player);
    }
}

void menu_sim_player_page() {
    switch (g_menu_sim_player.step) {
    case 0: menu_sim_player_step0(); break;
    case 1: menu_sim_player_step1(); break;
    case input_step: menu_sim_player_step2(); break;
    default: break;
    }
}

// ---- Page 18 ----

void menu_sim_rules_step0() { page_enter(page_sim_rules, g_menu_sim_rules, false); }
void menu_sim_rules_step1() { page_input_start(g_menu_sim_rules, false); }

void menu_sim_rules_step2() {
    MenuPageState& rec = g_menu_sim_rules;
    const std::size_t pad = sim_menu_pad();
    // The cursor is read before editing_input can move it, so the repeat belongs to the row the
    // frame began on. If the cursor moves in this frame, left and right are not used at all.
    const bool fast = g_menu_cursor >= 0 && rules_fast_row(static_cast<std::uint8_t>(g_menu_cursor));
    const PadButtons left_right = fast ? g_pad_fast_repeat[pad] : g_pad_repeat[pad];
    if (!editing_input(page_sim_rules, rec, left_right, rules_adjust)) return;
    switch (rec.row) {
    case rules_rank:
        sfx_menu_confirm();
        // Choosing the row switches between the default rank and a set one. sim::rank itself is
        // not touched, so the number returns when the rank is switched on again.
        sim_option_set(sim::rank_set, sim_option(sim::rank_set) == 0 ? 1 : 0);
        break;
    case rules_default:
        sfx_menu_confirm();
        // All eleven words of the group go back, including two that have no value row of their
        // own: the stage index and rank_set.
        working_group_set(sim::start_group, sim_default_start, sim::start_words);
        break;
    case rules_exit:
        editing_page_exit(rec, setting_rules);
        break;
    default:
        break;
    }
}

void menu_sim_rules_page() {
    switch (g_menu_sim_rules.step) {
    case 0: menu_sim_rules_step0(); break;
    case 1: menu_sim_rules_step1(); break;
    case input_step: menu_sim_rules_step2(); break;
    default: break;
    }
}

// ---- Page 19 ----

void menu_sim_param_step0() { page_enter(page_sim_param, g_menu_sim_param, false); }
void menu_sim_param_step1() { page_input_start(g_menu_sim_param, false); }

void menu_sim_param_step2() {
    MenuPageState& rec = g_menu_sim_param;
    if (!editing_input(page_sim_param, rec, g_pad_repeat[sim_menu_pad()], param_adjust)) return;
    if (rec.row == param_default) {
        sfx_menu_confirm();
        // Parameters go back to the table's zeros, and the page stays open.
        working_group_set(sim::power_group, sim_default_power, sim::power_words);
    } else if (rec.row == param_exit) {
        editing_page_exit(rec, setting_param);
    }
}

void menu_sim_param_page() {
    switch (g_menu_sim_param.step) {
    case 0: menu_sim_param_step0(); break;
    case 1: menu_sim_param_step1(); break;
    case input_step: menu_sim_param_step2(); break;
    default: break;
    }
}

// ---- Drawing ----

void menu_sim_setting_draw() {
    page_rows_draw(page_sim_setting, g_menu_sim_setting, g_menu_sim_setting_items, MENU_SIM_SETTING_ROWS,
                   [](int r, MenuItem& item, int, std::int32_t alpha) {
                       menu_label_draw(g_menu_sim_setting_items[r], item.x, item.y, item.depth, alpha);
                   });
}

void menu_sim_player_draw() {
    page_rows_draw(page_sim_player, g_menu_sim_player, g_menu_sim_player_items, MENU_SIM_PLAYER_ROWS,
                   [](int r, MenuItem& item, int y, std::int32_t alpha) {
                       menu_label_draw(g_menu_sim_player_items[r], item.x, item.y, item.depth, alpha);
                       // The title, DEFAULT and EXIT have a label but no value, and r - 1 would be
                       // no valid index for them.
                       if (r < 1 || r > player_extend) return;
                       const int v = sim_option(g_menu_sim_player_value_tables[r - 1]);
                       const bool arrows = g_menu_sim_player.row == r;
                       const char* text = nullptr;
                       switch (r) {
                       case 1: text = value_text(g_menu_sim_difficulty_names, v); break;
                       case 2: text = value_text(g_menu_ship_type_names, v); break;
                       case 3: text = value_text(g_menu_doll_names, v); break;
                       case 4: text = value_text(g_menu_numbers_0_to_20, v); break;
                       default: break;
                       }
                       if (r != player_extend) {
                           // A stored value beyond its name table leaves text null, and the row
                           // shows its label alone.
                           if (text != nullptr) value_draw(item, y, text, bright, alpha, arrows);
                           return;
                       }
                       if (v == sim::extend_none) {
                           // Index 6 follows the three pairs of score texts at 0 to 5, so this
                           // name is a single text and is drawn tall.
                           value_draw(item, y, g_menu_sim_extend_names[6], bright, alpha, arrows);
                       } else if (v >= 0 && v < sim::extend_none) {
                           // The edition's own extend scores read as on the game option page.
                           const char* const* names = ivory_crown_active() ? g_menu_extend_names : g_menu_sim_extend_names;
                           // A score is two small texts side by side, the second 8 units lower in
                           // x. Value 1 takes entries 2 and 3.
                           value_draw(item, y, names[2 * v], bright, alpha, arrows, 0);
                           reg_a0 = menu_text_pointer(names[2 * v + 1]);
                           glyph_queue_add(item.x - 8, y, item.depth, 0, bright, alpha, 0);
                       }
                   });
}

void menu_sim_rules_draw() {
    page_rows_draw(page_sim_rules, g_menu_sim_rules, g_menu_sim_rules_items, MENU_SIM_RULES_ROWS,
                   [](int r, MenuItem& item, int y, std::int32_t alpha) {
                       const bool hyper_off = sim_option(sim::hyper_rule) == 0;
                       // Hyper time is dimmed while the hyper is off, yet rules_adjust still lets
                       // it change.
                       const int intensity = r == rules_hyper_time && hyper_off ? dim : bright;
                       reg_a0 = menu_text_pointer(g_menu_sim_rules_items[r]);
                       glyph_queue_add(item.x, item.y, item.depth, 0, intensity, alpha, 1);
                       if (r < 1 || r > rules_hyper_gauge) return;
                       const int v = sim_option(g_menu_sim_rules_value_tables[r - 1]);
                       const bool arrows = g_menu_sim_rules.row == r;
                       const char* text = nullptr;
                       switch (r) {
                       case 1: text = value_text(g_menu_start_point_names, v); break;
                       case 2: text = value_text(g_menu_sim_death_off_on, v); break;
                       case rules_max_bomb: text = value_text(g_menu_numbers_1_to_7, v); break;
                       case rules_stock_bomb: text = value_text(g_menu_sim_level_names_a, v); break;
                       case rules_hyper: text = value_text(g_menu_sim_off_on, v); break;
                       case rules_hyper_stock: text = value_text(g_menu_sim_level_names_b, v); break;
                       case rules_rank:
                           if (sim_option(sim::rank_set) == 0) {
                               // No arrows here, because rules_adjust ignores left and right on
                               // this row until rank_set is 1.
                               value_draw(item, y, g_menu_default_text, intensity, alpha, false);
                               return;
                           }
                           [[fallthrough]];
                       default:
                           // Rows 3 (with a set rank), 7 and 9 arrive here, and r - 1 gives the
                           // gauge the index it selects its field by.
                           menu_sim_rule_gauge_draw(item.x, y, alpha, intensity, r - 1);
                           if (arrows) {
                               // The gauge takes the place of a value text, but the arrows still
                               // need a text in reg_a0, so a blank one is loaded.
                               reg_a0 = menu_text_pointer(g_menu_blank_text_a);
                               menu_arrows_draw(item.x, y, item.depth, intensity, alpha);
                           }
                           return;
                       }
                       if (text != nullptr) value_draw(item, y, text, intensity, alpha, arrows);
                   });
}

void menu_sim_param_draw() {
    page_rows_draw(page_sim_param, g_menu_sim_param, g_menu_sim_param_items, MENU_SIM_PARAM_ROWS,
                   [](int r, MenuItem& item, int y, std::int32_t alpha) {
                       menu_label_draw(g_menu_sim_param_items[r], item.x, item.y, item.depth, alpha);
                       if (r < 1 || r > 6) return;
                       const int v = sim_option(g_menu_sim_param_value_tables[r - 1]);
                       // The setting load accepts up to 10 for power_up_item, so the value is
                       // checked against the row's own count before it indexes the table.
                       if (v < 0 || v >= g_menu_sim_param_value_counts[r - 1]) return;
                       value_draw(item, y, g_menu_sim_param_values[r - 1][v], bright, alpha,
                                  g_menu_sim_param.row == r);
                   });
}

void menu_sim_rule_gauge_draw(int x, int y, int alpha, int intensity, int value_index) {
    int full = 0;
    std::size_t field = 0;
    switch (value_index) {
    case value_index_rank: full = 255; field = sim::rank; break;
    case value_index_hyper_time: full = 100; field = sim::hyper_time; break;
    case value_index_hyper_gauge: full = 500; field = sim::hyper_gauge; break;
    // Any other index stops here, before full, still 0, could be used as a divisor.
    default: return;
    }
    int v = sim_option(field);
    // The clamp keeps the bar inside its frame and v usable as an index into the number texts
    // below.
    v = v < 0 ? 0 : (v > full ? full : v);
    // Whole units, rounded down: a rank of 128 gives 128 * 60 / 255 = 30, and a rank of 4 gives 0
    // and no bar. Only a full value reaches 60, which is what selects the other bar colour.
    const int b = v * gauge_length / full;
    const int c = intensity == bright ? 200 : dim;
    gfx_draw_color_box(x - 8, y, 16, 64, gauge_depth, alpha, 20, 20, 20);
    if (b != 0) {
        if (b == gauge_length) {
            gfx_draw_color_box(x - 6, y + 2, 14, b + 1, gauge_depth, alpha, c, 0, 0);
        } else {
            gfx_draw_color_box(x - 6, y + 2, 14, b + 1, gauge_depth, alpha, 0, 0, c);
        }
    }
    const bool gauge = value_index == value_index_hyper_gauge;
    if (gauge && v >= 100) {
        // One hundred of the gauge is 12 units, so whole hypers are painted over the bar up to
        // their dividing line: 250 gives 13 + 12 * 1 = 25, ending on the line at y + 26.
        const int length = v >= 500 ? b + 1 : 13 + 12 * (v / 100 - 1);
        gfx_draw_color_box(x - 6, y + 2, 14, length, gauge_depth, alpha, c, 0, 0);
    }
    // The frame is drawn after the bars, so its line at y + 62 covers the last unit of a full bar,
    // which is 61 long from y + 2.
    gfx_draw_color_box(x - 7, y, 14, 1, gauge_depth, alpha, c, c, c);
    gfx_draw_color_box(x - 8, y + 1, 16, 1, gauge_depth, alpha, c, c, c);
    gfx_draw_color_box(x - 8, y + 62, 16, 1, gauge_depth, alpha, c, c, c);
    gfx_draw_color_box(x - 7, y + 63, 14, 1, gauge_depth, alpha, c, c, c);
    if (gauge) {
        // Dividers at y + 14, 26, 38 and 50 mark 100, 200, 300 and 400.
        for (int i = 0; i < 4; ++i) gfx_draw_color_box(x - 8, y + 14 + 12 * i, 16, 1, gauge_depth, alpha, c, c, c);
    }
    gfx_draw_color_box(x - 8, y + 1, 2, 62, gauge_depth, alpha, c, c, c);
    gfx_draw_color_box(x + 6, y + 1, 2, 62, gauge_depth, alpha, c, c, c);
    // Rank is shown as a bar alone; the other two add their number and a percent text below.
    if (value_index == value_index_rank) return;
    const int number_intensity = intensity == bright ? 200 : dim;
    reg_a0 = menu_text_pointer(g_menu_numbers_0_to_500[v]);
    glyph_queue_add(x - 4, y + 66, gauge_depth, 0, number_intensity, alpha, 0);
    reg_a0 = menu_text_pointer(g_menu_percent_text);
    glyph_queue_add(x - 4, y + 90, gauge_depth, 0, number_intensity, alpha, 0);
}
