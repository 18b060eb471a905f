// The menu's frame-end drawing: the two hooks, the highlight boxes, the value arrows, the
// Shift-JIS text layout with its control glyphs, the help box, the yes/no line and the password
// panel.
#include "game/menus/menu.hpp"

#include "game/edition/edition.hpp"
#include "game/edition/ember_option_page.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_replay_pages.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/practice_ranking.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/text/menu_frames.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/save_block.hpp"

namespace {

constexpr int text_depth = 300, text_palette = 0, text_w = 20, text_h = 16;
constexpr int icon_palette = 20, icon_w = 38, icon_h = 20;
constexpr int glyph_circle = 8828, glyph_cross = 8829;
// The limit counts characters, not bytes: a two-byte character counts as one, so a text of nothing
// but pairs is read for up to 512 bytes before the layout gives up.
constexpr int layout_limit = 256;
constexpr int line_step = 20;
// Each code is a Shift-JIS pair with the first byte high, the form text_layout builds: the bytes
// 0x81 0x5E become 0x815E, the line break.
constexpr std::uint16_t code_line_break = 0x815E, code_end = 0x818F, code_circle = 0x819B,
                        code_cross = 0x817E, code_dots = 0x8197, code_open_quote = 0x8167,
                        code_open_paren = 0x8169, code_close_quote = 0x8168, code_close_paren = 0x816A;
constexpr char full_width_point[] = "\x81\x44";
constexpr int box_depth = 90, box_red = 180, box_green = 1, box_blue = 1;
constexpr std::int32_t notice_opening = 1, notice_closing = 2, notice_open = 3;
constexpr std::uint8_t autosave_step = 4;
constexpr int page_main = 0, page_game_option = 1, page_save_load = 2, page_debug_option = 3,
              page_practice_ranking = 13, page_arcade = 14, page_system_option = 15, page_screen_adjust = 16,
              page_launch = 21, page_ember_option = 23, page_ranking = 24;

// Lets one layout routine serve both queues. The three helpers below pick the matching call and
// pass the same palette, size and depth either way.
enum class Queue { text, overlay };

void queue_ascii(Queue q, int x, int y, const char* s, int alpha) {
    if (q == Queue::text) {
        text_queue_ascii(x, y, s, text_palette, text_w, text_h, alpha, text_depth);
    } else {
        overlay_queue_ascii(x, y, s, text_palette, text_w, text_h, alpha, text_depth);
    }
}
void queue_sjis(Queue q, int x, int y, const char* s, int alpha) {
    if (q == Queue::text) {
        text_queue_sjis(x, y, s, text_palette, text_w, text_h, alpha, text_depth);
    } else {
        overlay_queue_sjis(x, y, s, text_palette, text_w, text_h, alpha, text_depth);
    }
}
// The icon is larger than a text cell, so it is shifted here and the layout can go on counting in
// plain text positions. An icon at x 54, y 8 is queued at 38, 10.
void queue_icon(Queue q, int x, int y, int glyph, int alpha) {
    if (q == Queue::text) {
        text_queue_glyph(x - 16, y + 2, glyph, icon_palette, icon_w, icon_h, alpha, text_depth);
    } else {
        overlay_queue_glyph(x - 16, y + 2, glyph, icon_palette, icon_w, icon_h, alpha, text_depth);
    }
}

// Lays out the text at reg_a0 and leaves reg_a0 behind the last byte read.
void text_layout(Queue q, int x, int y, int alpha, bool nul_ends) {
    // Kept because a line break returns y to the start of the line, wherever the caller put it.
    const int start_y = y;
    const auto* p = reinterpret_cast<const std::uint8_t*>(reg_a0);
    for (int n = 0; n < layout_limit; ++n) {
        const std::uint8_t lead = *p++;
        // Without nul_ends a NUL does not stop the loop: it passes as a one-byte character and the
        // bytes behind it are read on. Texts for that form must therefore carry code_end or
        // code_dots.
        if (nul_ends && lead == 0) break;
        // Any byte above 0x80 is taken as the first half of a pair, so a text may mix ASCII and
        // two-byte characters but no other single-byte codes. ASCII advances y by 8, half a
        // full-width character.
        if (lead <= 0x80) {
            const char one[2] = {static_cast<char>(lead), 0};
            queue_ascii(q, x, y, one, alpha);
            y += 8;
            continue;
        }
        const std::uint8_t trail = *p++;
        const char character[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
        switch (static_cast<std::uint16_t>(lead << 8 | trail)) {
        case code_line_break:
            x -= line_step;
            y = start_y;
            break;
        // p has already passed both bytes of the code, so reg_a0 ends up behind it and not on it.
        case code_end:
            reg_a0 = const_cast<std::uint8_t*>(p);
            return;
        case code_circle:
            queue_icon(q, x, y, glyph_circle, alpha);
            y += 16;
            break;
        case code_cross:
            queue_icon(q, x, y, glyph_cross, alpha);
            y += 16;
            break;
        // Animated dots that also end the text; nothing behind this code is drawn. The count
        // changes every 32 steps of g_game_frame and runs 0, 1, 2, 3: at frame 70, 70 >> 5 is 2,
        // so two points appear, at y and y + 5.
        case code_dots: {
            const int dots = (g_game_frame >> 5) & 3;
            for (int i = 0; i < dots; ++i) queue_sjis(q, x, y + 5 * i, full_width_point, alpha);
            reg_a0 = const_cast<std::uint8_t*>(p);
            return;
        }
        // An opening mark is pulled 4 back towards the character before it, and the next one still
        // starts 16 after the place where it was drawn. With y at 100 the mark goes to 96 and the
        // next character to 112.
        case code_open_quote:
        case code_open_paren:
            queue_sjis(q, x, y - 4, character, alpha);
            y += 12;
            break;
        // A closing mark keeps its place, but the following character moves 4 closer, since y
        // advances by 12 instead of 16.
        case code_close_quote:
        case code_close_paren:
            queue_sjis(q, x, y, character, alpha);
            y += 12;
            break;
        default:
            queue_sjis(q, x, y, character, alpha);
            y += 16;
            break;
        }
    }
    // Reached through the NUL or the character limit. After a NUL, reg_a0 stands one byte behind
    // it.
    reg_a0 = const_cast<std::uint8_t*>(p);
}

// Moves alpha by 4 a call, so a full fade takes 32 calls, and drops the state to 0 on arrival.
// State 0 therefore means idle at either end, and alpha tells which. Changing the state halfway
// turns the fade round from the current alpha without a jump.
void fade_step(std::uint8_t& state, std::int32_t& alpha) {
    if (state == 1) {
        alpha += 4;
        if (alpha >= MENU_ALPHA_FULL) {
            alpha = MENU_ALPHA_FULL;
            state = 0;
        }
    } else if (state == 2) {
        alpha -= 4;
        if (alpha <= 0) {
            alpha = 0;
            state = 0;
        }
    }
}

// The same step for the byte-sized box alpha, with a ceiling set by the caller: 8 calls to reach
// 32, 16 to reach 64. The sums are done in int because 2 - 4 in a byte would wrap to 254 and miss
// the test for zero. The ceiling is applied only while fading in.
void box_fade_step(std::uint8_t cap) {
    if (g_menu_box_fade_state == 1) {
        const int alpha = g_menu_box_alpha + 4;
        if (alpha > cap - 1) {
            g_menu_box_alpha = cap;
            g_menu_box_fade_state = 0;
        } else {
            g_menu_box_alpha = static_cast<std::uint8_t>(alpha);
        }
    } else if (g_menu_box_fade_state == 2) {
        const int alpha = g_menu_box_alpha - 4;
        if (alpha <= 0) {
            g_menu_box_alpha = 0;
            g_menu_box_fade_state = 0;
        } else {
            g_menu_box_alpha = static_cast<std::uint8_t>(alpha);
        }
    }
}

void message(const char* text, int x, int y) {
    reg_a0 = menu_text_pointer(text);
    menu_message_draw(x, y);
}

// The help text of the current page, or null for none.
const char* help_text() {
    switch (g_menu_page) {
    case page_main:
        if (g_menu_exit_code == MENU_EXIT_SIMULATION_RUN) return nullptr;
        // A null result leaves the help box on screen without text. Here that needs both the
        // page's step and a running g_autosave_step; page_arcade below goes by its step alone.
        if (g_menu_main_step == autosave_step && g_autosave_step != 0) return nullptr;
        return menu_text_at(g_menu_main_help, g_menu_main_cursor);
    case page_game_option:
        return menu_text_at(g_menu_game_option_help, g_menu_game_option_cursor);
    case page_save_load:
        return menu_text_at(g_menu_save_load_help, g_menu_save_load_cursor);
    case page_debug_option: {
        // The locked-row help follows its own table of rows: row 5 is tested against bit 0x10,
        // which no debug row's unlock owns (play-mode's EXIT, the second edition's TAMA LIMIT,
        // which changes all the same), and HIT DISP T (row 3) is never tested.
        const std::int8_t row = g_menu_debug_option_cursor;
        const std::uint16_t bit = row == 1 ? 0x01 : row == 2 ? 0x02 : row == 4 ? 0x08 : row == 5 ? 0x10 : 0;
        // A bit of 0 skips the lock test. For example, row 2 with g_unlocked_options at 0x09 gives
        // 0x09 & 0x02 = 0, so the unlock condition is shown in place of the row's own help.
        if (bit != 0 && (g_unlocked_options & bit) == 0) return g_menu_unlock_condition_help[0];
        return menu_text_at(g_menu_debug_option_help, row);
    }
    case page_arcade:
        if (g_menu_arcade_step == autosave_step) return nullptr;
        return menu_text_at(g_menu_arcade_help, g_menu_arcade_cursor);
    case page_system_option:
        return menu_text_at(g_menu_system_option_help, g_menu_system_option_cursor);
    case page_ranking:
        return g_menu_ranking_help[0];
#if EMBER_EDITION
    case page_ember_option:
        return menu_ember_option_help_text();
#endif
    case 11:
    case 22:
        return menu_replay_page_help(g_menu_page);
    default:
        // The remaining page numbers go to the simulation pages' lookup, whose result may be null
        // as far as the caller is concerned.
        return sim_page_help_text(g_menu_page);
    }
}

// Takes the place of the help text on page_launch. The two messages fade with g_menu_alpha and the
// bar with g_menu_box_alpha, while the yes/no line is drawn at full alpha as soon as this runs.
void launch_help_draw() {
    if (g_menu_box_alpha != 0) {
        gfx_draw_color_box(224, 0, 110, 224, box_depth, g_menu_box_alpha, box_red, box_green, box_blue);
    }
#if EMBER_EDITION
    message(menu_text_at(menu_help_draw_table_2, g_menu_launch_kind), 54, 8);
    message(menu_text_at(menu_help_draw_table_3, g_menu_launch_kind), 310, 8);
#else
    message(menu_text_at(g_menu_launch_ask, g_menu_launch_kind), 54, 8);
    message(menu_text_at(g_menu_launch_warning, g_menu_launch_kind), 310, 8);
#endif
    menu_help_item_draw(12, 4);
}

}  // namespace

// ---- Shared helpers of the page drawings ----

void menu_label_draw(const char* text, int x, int y, int depth, int alpha) {
    reg_a0 = menu_text_pointer(text);
    glyph_queue_add(x, y, depth, 0, 128, alpha, 1);
}

// Opens the local fade to the page drawings. Call it once per fade and frame, as a second call
// would double the speed.
void menu_page_fade_step(std::uint8_t& state, std::int32_t& alpha) { fade_step(state, alpha); }

// Labels are indexed by row, with the title at 0. A visible row beyond label_count draws no label
// but still records the alpha, while a hidden row keeps its old one. The bound of
// MENU_ROWS_PER_PAGE keeps the index inside the page's block whatever the count says.
void menu_page_rows_draw(int page, std::int32_t alpha, const char* const* labels, std::size_t label_count) {
    const int count = g_menu_page_item_counts[page];
    for (int r = 0; r < count && r < static_cast<int>(MENU_ROWS_PER_PAGE); ++r) {
        MenuItem& item = g_menu_items[page][r];
        if (item.visible == 0) continue;
        if (static_cast<std::size_t>(r) < label_count) menu_label_draw(labels[r], item.x, item.y, item.depth, alpha);
        item.alpha = alpha;
    }
}

// The value takes its x from the row record, so it follows the row during a slide in that
// direction, but its y comes from the fixed column. row must be 0 to 13, the extent of
// g_menu_value_column; it is not checked here.
void menu_value_draw(int page, int row, const char* value, int y_offset, std::int32_t alpha) {
    const MenuItem& item = g_menu_items[page][row];
    if (item.visible == 0) return;
    const int y = g_menu_value_column[row] + y_offset;
    menu_label_draw(value, item.x, y, item.depth, alpha);
    // The page must match as well as the row: g_menu_cursor belongs to the current page, and a
    // page that is not current may be drawn too.
    if (g_menu_page == page && g_menu_cursor == row) menu_arrows_draw(item.x, y, item.depth, 128, alpha);
}

// ---- Hooks ----

void menu_draw() {
    // The drawing below works through reg_a0 and other shared registers, so the hook copies them
    // and puts them back on both ways out. The condition flag is kept separately. The return for
    // exit code 0 comes before anything is changed and needs no restore.
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    if (g_menu_exit_code == 0) return;
    if (g_menu_page == page_screen_adjust) {
        menu_screen_adjust_draw();
        cond_flag = kept_flag;
        kept.restore();
        return;
    }
    // Exactly one of the two box routines runs here, so the box fade they share advances one step
    // per frame.
    if (g_menu_alpha_b != 0) {
        menu_box_draw();
    } else {
        gfx_draw_color_box(0, 0, 450, 224, 80, 96, 1, 1, 1);
        menu_box_draw_wide();
    }
    // Labels collect from here until glyph_queue_flush. A drawing that adds glyphs, including the
    // password letters of menu_notice_draw, has to stay between the two calls.
    glyph_queue_clear();
    menu_main_draw();
    menu_game_option_draw();
    menu_save_load_draw();
    menu_debug_option_draw();
    menu_arcade_draw();
    menu_system_option_draw();
#if EMBER_EDITION
    menu_ember_option_draw();
#endif
    // Stepped before the test, so the first frame of a fade-in already shows the panel at alpha 4
    // and the frame that reaches 0 no longer draws it.
    menu_alpha_b_update();
    if (g_menu_alpha_b != 0) {
        g_ranking_opened_from_menu = 1;
        ranking_screen_draw();
    }
    menu_simulation_draw();
    menu_stage_select_draw();
    menu_sim_setting_draw();
    menu_sim_player_draw();
    menu_sim_rules_draw();
    menu_sim_param_draw();
    menu_practice_ranking_draw();
    menu_notice_draw();
    glyph_queue_flush();
    menu_file_select_draw();
    // Must follow menu_notice_draw: both use the text queue, and this one clears it before its own
    // text. The password title has been flushed by then.
    menu_help_draw();
    cond_flag = kept_flag;
    kept.restore();
}

// Shows the password panel outside the menu's own drawing, so it brings its own clear and flush of
// the glyph queue for the letters.
void menu_overlay_draw() {
    if (g_menu_notice_step == 0) return;
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    glyph_queue_clear();
    menu_notice_draw();
    glyph_queue_flush();
    cond_flag = kept_flag;
    kept.restore();
}

void menu_box_draw() {
    box_fade_step(32);
    // The fade has already been stepped, so it runs on even with no row chosen. The range test
    // guards the five-entry table, -1 included.
    if (g_menu_box_alpha == 0 || g_menu_cursor < 0 || g_menu_cursor >= 5) return;
    const int x = g_menu_item_positions_c[g_menu_cursor].x;
    gfx_draw_color_box(x - 8, 0, 72, 224, box_depth, g_menu_box_alpha, box_red, box_green, box_blue);
}

void menu_box_draw_wide() {
    box_fade_step(64);
    // Row 0 is the title and never gets the bar, hence <= 0 and not < 0.
    if (g_menu_box_alpha == 0 || g_menu_cursor <= 0 || g_menu_cursor >= static_cast<int>(MENU_ROWS_PER_PAGE)) return;
    const MenuPosition* positions =
        g_menu_page == page_system_option ? g_menu_item_positions_b : g_menu_item_positions_a;
    // Uses the position at rest and not the moving record, so the bar stands at its final place
    // while rows are still sliding in.
    const int x = positions[g_menu_cursor].x;
    gfx_draw_color_box(x - 8, 0, 18, 224, box_depth, g_menu_box_alpha, box_red, box_green, box_blue);
}

void menu_alpha_b_update() { fade_step(g_menu_alpha_b_fade_state, g_menu_alpha_b); }

// The text at reg_a0 must end in a NUL, since its length places the right arrow at 8 per byte. A
// value of five characters at y 200 gets its arrows at 192 and 240.
void menu_arrows_draw(int x, int y, int depth, int intensity, int alpha) {
    std::uint8_t* const text = reg_a0;
    int length = 0;
    for (const std::uint8_t* p = text; *p != 0; ++p) ++length;
    const int f = static_cast<int>(g_frame_counter & 63);
    // A triangle wave over 64 frames: 128 at f = 0, falling to 64 at f = 32, then rising to 126 at
    // f = 63. Shifting by 7 divides by 128, so at full alpha the arrows swing between 64 and 128.
    const int pulse = f >= 32 ? 2 * f : 128 - 2 * f;
    const int arrow_alpha = (alpha * pulse) >> 7;
    reg_a0 = menu_text_pointer(g_menu_arrow_text[0]);
    glyph_queue_add(x, y - 8, depth, 0, intensity, arrow_alpha, 1);
    reg_a0 = menu_text_pointer(g_menu_arrow_text[1]);
    glyph_queue_add(x, y + 8 * length, depth, 0, intensity, arrow_alpha, 1);
    reg_a0 = text;
}

void menu_text_queue(int x, int y, int alpha) { text_layout(Queue::text, x, y, alpha, false); }
void menu_text_queue_plain(int x, int y, int alpha) { text_layout(Queue::overlay, x, y, alpha, true); }
void menu_message_draw(int x, int y) { text_layout(Queue::text, x, y, g_menu_alpha, false); }

void menu_help_draw() {
    if (g_menu_fade_state == 1) {
        g_menu_alpha += 4;
        g_menu_left_panel_alpha += 4;
#if EMBER_EDITION
        // The panel rises on its own: it stops where it is when the help text is full first.
        if (g_menu_left_panel_alpha > 127) g_menu_left_panel_alpha = MENU_ALPHA_FULL;
        if (g_menu_alpha > 127) {
            g_menu_alpha = MENU_ALPHA_FULL;
            g_menu_fade_state = 0;
        }
#else
        if (g_menu_left_panel_alpha > MENU_ALPHA_FULL) g_menu_left_panel_alpha = MENU_ALPHA_FULL;
        if (g_menu_alpha > 127) {
            // The text alpha decides when the fade is over and takes the panel with it: if the
            // text gets to 128 while the panel is at 64, the panel jumps to 128.
            g_menu_alpha = g_menu_left_panel_alpha = MENU_ALPHA_FULL;
            g_menu_fade_state = 0;
        }
#endif
    } else if (g_menu_fade_state == 2) {
        // Only the text alpha falls in this routine. The frame panel is drawn with the alpha it
        // holds until g_menu_alpha reaches 0 and the whole box is skipped.
        g_menu_alpha -= 4;
        if (g_menu_alpha <= 0) {
            g_menu_alpha = 0;
            g_menu_fade_state = 0;
        }
    }
    // Placed after the fade so that it keeps advancing on this page although no box is drawn.
    if (g_menu_page == page_practice_ranking) return;
    if (g_menu_alpha != 0) {
        text_queue_clear();
        frame_draw_left_panel(g_menu_left_panel_alpha);
        // The backing stops at 64: at text alpha 30 it is 30, at 100 it is 64. It is thus complete
        // halfway through the fade-in.
        gfx_draw_color_box(12, 8, 64, 208, text_depth, g_menu_alpha < 64 ? g_menu_alpha : 64, 1, 1, 64);
        if (g_menu_page == page_launch) {
            launch_help_draw();
        } else if (const char* text = help_text()) {
            message(text, 54, 8);
            // The second line is at x 34, one line step of 20 below the help text at 54.
            if (g_menu_page == page_system_option && g_menu_system_option_cursor == 1) {
                message(menu_text_at(g_menu_lever_set_help, g_setting_screen_mode), 34, 8);
            }
        }
    }
    text_flush();
}

void menu_help_item_draw(int p, int q) {
    // Grows by 2 a frame from 0 to 4 and then stays, so the word swells for two frames. Whoever
    // moves the choice must set it back to 0 for the effect to repeat.
    if (g_pause_item_shrink <= 3) g_pause_item_shrink = static_cast<std::int8_t>(g_pause_item_shrink + 2);
    // Half the growth is taken off both coordinates to keep the word centred: at g = 4 it measures
    // 24 by 20 and starts 2 earlier each way.
    const int g = g_pause_item_shrink, c = g / 2;
    const int x = q + 10;
    const bool yes = g_menu_launch_cursor == 1;
    const int yes_y = p + 40, slash_y = p + 90, no_y = p + 115;
    // The word not chosen is drawn at normal size, and the chosen one last, enlarged and in
    // palette 4. With p = 12 the parts start at y 52, 102 and 127.
    if (!yes) text_queue_sjis_vertical(x, yes_y, g_menu_yes_text, text_palette, text_w, text_h, 128, text_depth);
    text_queue_sjis_vertical(x, slash_y, g_menu_slash_text, text_palette, text_w, text_h, 128, text_depth);
    if (yes) text_queue_sjis_vertical(x, no_y, g_menu_no_text, text_palette, text_w, text_h, 128, text_depth);
    const char* chosen = yes ? g_menu_yes_text : g_menu_no_text;
    const int chosen_y = yes ? yes_y : no_y;
    text_queue_sjis_vertical(x - c, chosen_y - c, chosen, 4, text_w + g, text_h + g, 128, text_depth);
}

// Steps the panel's fade, then draws it; states 0 and 3 leave the alpha as it is. The letters go
// on the glyph queue, so the caller has to clear that queue before and flush it after, as both
// hooks do.
void menu_notice_draw() {
    if (g_menu_ranking_state_a == notice_opening) {
        g_menu_notice_alpha += 4;
        if (g_menu_notice_alpha > 127) {
            g_menu_notice_alpha = MENU_ALPHA_FULL;
            g_menu_ranking_state_a = notice_open;
        }
    } else if (g_menu_ranking_state_a == notice_closing) {
        g_menu_notice_alpha -= 4;
        if (g_menu_notice_alpha <= 0) {
            g_menu_notice_alpha = 0;
            g_menu_ranking_state_a = 0;
        }
    }
    const int alpha = g_menu_notice_alpha;
    if (alpha != 0) {
        text_queue_clear();
        frame_draw_right_panel(alpha);
        gfx_draw_color_box(236, 8, 64, 208, text_depth, alpha < 96 ? alpha : 96, 1, 1, 64);
        reg_a0 = menu_text_pointer(g_menu_password_title);
        menu_text_queue(278, 8, alpha);
        // A ranking entry outside the table (no entry chosen) shows the panel without letters.
        if (g_menu_cursor >= 0 && g_menu_cursor < static_cast<int>(RANKING_ROWS)) {
            std::uint8_t* const after_title = reg_a0;
            const std::uint8_t* row =
                (edition::ember ? g_stored_ranking_texts : g_ember_crown_ranking_texts)[g_menu_cursor];
            for (int i = 0; i < static_cast<int>(RANKING_TEXT_LETTERS); ++i) {
                char letter[2] = {static_cast<char>(row[i]), 0};
                reg_a0 = reinterpret_cast<std::uint8_t*>(letter);
                // Letters stand 9 apart with 5 more after each group of five: letter 4 is at 14 +
                // 36 = 50, letter 5 at 14 + 45 + 5 = 64.
                glyph_queue_add(262, 14 + 9 * i + 5 * (i / 5), 310, 0, 128, alpha, 1);
            }
            // reg_a0 was pointing at the loop's local letter, which no longer exists here, so it
            // goes back to where the title's layout left it.
            reg_a0 = after_title;
        }
    }
    text_flush();
}
