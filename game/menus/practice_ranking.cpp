/*
 * Shows the practice ranking in two forms: menu page 13, where left and right pick the stage, and
 * the notice that follows a run. Both are small step machines (enter, slide in, wait for input,
 * left) whose rows are moved by the shared menu item functions. Both format g_practice_ranking
 * into the same score texts just before labelling them. The draw functions also advance the fades,
 * and the notice reports its end once its fade is idle, so it must go on being drawn after the
 * button press.
 */
#include "game/menus/practice_ranking.hpp"

#include <cstring>

#include "game/menus/menu.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/replay.hpp"

std::uint8_t g_result_notice_step, g_result_notice_state;
std::int32_t g_menu_ranking_alpha;
// The place the run took, 0 to 4; 5 or more means none, and then no place is highlighted.
std::uint8_t result_notice_slide_state;
// The run's own score in tens, like the table entries; it fills the text after the five places.
std::int32_t menu_ranking_scores_format_state;
// One set of texts serves every difficulty, so labels must be queued before the next format call
// overwrites them.
char g_menu_ranking_score_texts[RANKING_SCORE_TEXTS][RANKING_SCORE_TEXT_BYTES];

// Joins the place number into both columns of a row. The scores are labelled over it separately,
// at y 16 and 128, just behind each number.
#define PLACES_TEXT(n) n ".            " n "."
const char* const g_menu_practice_ranking_text[PRACTICE_RANKING_ROWS] = {
    "PRACTICE STAGE RANKING",
    "1   STAGE                 ",
    "1   EASY         NORMAL",
    PLACES_TEXT("1"),
    PLACES_TEXT("2"),
    PLACES_TEXT("3"),
    PLACES_TEXT("4"),
    PLACES_TEXT("5"),
    "    HARD        VERY HARD",
    PLACES_TEXT("1"),
    PLACES_TEXT("2"),
    PLACES_TEXT("3"),
    PLACES_TEXT("4"),
    PLACES_TEXT("5"),
    "              EXIT",
};
#undef PLACES_TEXT
const char* const g_menu_ranking_page_text[RANKING_NOTICE_ROWS] = {
    "PRACTICE STAGE RANKING",
    "STAGE ",
    " ",
    "  1ST             PTS",
    "  2ND             PTS",
    "  3RD             PTS",
    "  4TH             PTS",
    "  5TH             PTS",
    " ",
    "SCORE             PTS",
    " ",
    "            EXIT",
};
const char* const g_menu_round_names[PRACTICE_STAGE_NAMES] = {"1-1", "1-2", "1-3", "1-4", "1-5",
                                                              "2-1", "2-2", "2-3", "2-4", "2-5"};
const char* const g_menu_cancel_text = "\x81\x7E\x81\x8F";               // ×￥
const char* const g_menu_confirm_cancel_text = "\x81\x9B\x81\x7E\x81\x8F";  // ○×￥

namespace {

constexpr PadButtons pad_left = 0x8000, pad_right = 0x2000, pad_circle = 0x0020, pad_cross = 0x0040;
// The page and the notice share these steps. In step_left the page does nothing more, while the
// notice waits for its fade.
constexpr std::uint8_t step_enter = 0, step_slide = 1, step_input = 2, step_left = 3;
constexpr std::uint8_t fade_idle = 0, fade_in = 1, fade_out = 2;
constexpr std::int16_t page_alpha_entering = 64;
constexpr std::uint8_t last_stage = PRACTICE_STAGE_NAMES - 1;
constexpr std::uint8_t simulation_row_back = 4;
constexpr int label_intensity = 128;
// Row numbers into the two text tables. row_second_places and row_score are both 9 but belong to
// different tables: the first to page 13, the second to the notice.
constexpr int row_stage = 1, row_first_places = 3, row_second_places = 9, row_exit = 14, row_score = 9;
constexpr int y_left_score = 16, y_right_score = 128, y_stage_name = 112, y_right_arrow = 208;
constexpr int y_notice_value = 56, y_notice_difficulty = 120, x_notice_message = 64;
constexpr int message_x_back = 10, message_y_exit = 88;
constexpr std::uint8_t notice_places = 5;
constexpr std::int8_t no_place_bar = -1;
constexpr int bar_y = 0, bar_w = 18, bar_h = 224, bar_depth = 90, bar_red = 180, bar_green = 1, bar_blue = 1;
constexpr int bar_alpha_full = 64, score_bar_x = 164;
constexpr std::int32_t largest_shown = 999999999;
constexpr std::size_t digits_shown = 9;

// The mask keeps the index at 0 or 1 whatever g_menu_pad holds.
PadButtons menu_pad_repeat() { return g_pad_repeat[g_menu_pad & 1u]; }
PadButtons menu_pad_trigger() { return g_pad_trigger[g_menu_pad & 1u]; }

void label(const char* text, int x, int y, int depth, int alpha) {
    reg_a0 = menu_text_pointer(text);
    glyph_queue_add(x, y, depth, 0, label_intensity, alpha, 1);
}

// Right-aligns the value and ends it with a fixed 0, because scores are stored divided by 10:
// 12345 becomes four spaces and 123450. Zero and negative values show a single 0. The buffer needs
// at least 11 bytes, or the fixed 0 would overwrite the terminator.
void score_text_fill(char* text, std::int32_t value) {
    std::memset(text, ' ', RANKING_SCORE_TEXT_BYTES - 1);
    text[RANKING_SCORE_TEXT_BYTES - 1] = '\0';
    text[digits_shown] = '0';
    // A stored value of ten digits cannot be shown in nine places: it shows as the largest that
    // can.
    std::int32_t v = value > largest_shown ? largest_shown : value;
    // Digits are written from the right, starting beside the fixed 0, and the loop stops when the
    // value runs out, which leaves the spaces in front.
    for (std::size_t i = digits_shown; v > 0 && i > 0; --i) {
        text[i - 1] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

// The pulse of the value arrows: 128 down to 64 and back over 64 frames.
int arrow_alpha(int alpha) {
    const int f = static_cast<int>(g_frame_counter & 63);
    const int pulse = f >= 32 ? 2 * f : 128 - 2 * f;
    // Scales the pulse by the page's alpha over 128, so the arrows fade with the page: a pulse of
    // 64 at alpha 64 gives 32.
    return (pulse * alpha) >> 7;
}

// Moves alpha by 4 per draw and goes idle at either end. The alpha is signed, so a step below 0 is
// caught and set to 0.
void page_fade_step(MenuPageState& page) {
    if (page.fade == fade_in) {
        page.alpha = static_cast<std::int16_t>(page.alpha + 4);
        if (page.alpha >= MENU_ALPHA_FULL) {
            page.alpha = MENU_ALPHA_FULL;
            page.fade = fade_idle;
        }
    } else if (page.fade == fade_out) {
        page.alpha = static_cast<std::int16_t>(page.alpha - 4);
        if (page.alpha <= 0) {
            page.alpha = 0;
            page.fade = fade_idle;
        }
    }
}

// The same fade on the notice's own globals. Going idle after the fade out is the signal
// result_notice_finish waits for.
void notice_fade_step() {
    if (g_result_notice_state == fade_in) {
        g_menu_ranking_alpha += 4;
        if (g_menu_ranking_alpha > MENU_ALPHA_FULL - 1) {
            g_menu_ranking_alpha = MENU_ALPHA_FULL;
            g_result_notice_state = fade_idle;
        }
    } else if (g_result_notice_state == fade_out) {
        g_menu_ranking_alpha -= 4;
        if (g_menu_ranking_alpha <= 0) {
            g_menu_ranking_alpha = 0;
            g_result_notice_state = fade_idle;
        }
    }
}

}  // namespace

// ---- Score texts ----

void menu_ranking_scores_format(int stage_index, int difficulty) {
    const bool in_block = stage_index >= 0 && stage_index < static_cast<int>(PRACTICE_STAGES) && difficulty >= 0 &&
                          difficulty < static_cast<int>(PRACTICE_DIFFICULTIES);
    for (std::size_t p = 0; p < PRACTICE_PLACES; ++p) {
        score_text_fill(g_menu_ranking_score_texts[p], in_block ? g_practice_ranking[stage_index][difficulty][p] : 0);
    }
    score_text_fill(g_menu_ranking_score_texts[PRACTICE_PLACES], menu_ranking_scores_format_state);
}

// ---- Page 13 ----

void menu_practice_ranking_step0() {
    MenuPageState& page = g_menu_practice_ranking;
    page.alpha = page_alpha_entering;
    page.step = step_slide;
    page.fade = fade_in;
    g_menu_alpha = page_alpha_entering;
    g_menu_box_fade_state = 0;
    g_menu_box_alpha = 0;
    menu_items_slide_in(MENU_PAGE_PRACTICE_RANKING);
    page.row = 0;
    g_menu_cursor = 1;
    g_menu_fade_state = fade_out;
}

// Input waits until the slide reports its end, so the stage cannot change while the rows are
// moving.
void menu_practice_ranking_step1() {
    if (menu_items_slide_update(MENU_PAGE_PRACTICE_RANKING) != 0) g_menu_practice_ranking.step = step_input;
}

// Left from stage 0 goes to 9 and right from 9 to 0; a row beyond 9 is brought back into range by
// either key. Left wins over right, and both win over cross in the same frame.
void menu_practice_ranking_step2() {
    MenuPageState& page = g_menu_practice_ranking;
    if ((menu_pad_repeat() & pad_left) != 0) {
        sfx_menu_tick();
        page.row = page.row == 0 || page.row > last_stage ? last_stage : static_cast<std::uint8_t>(page.row - 1);
    } else if ((menu_pad_repeat() & pad_right) != 0) {
        sfx_menu_tick();
        page.row = page.row >= last_stage ? 0 : static_cast<std::uint8_t>(page.row + 1);
    } else if ((menu_pad_trigger() & pad_cross) != 0) {
        sfx_menu_confirm();
        // Alpha 0 makes the page's draw return early at once, with no fade out. The simulation
        // page is then entered from its first step with its cursor on row 4.
        page.step = step_left;
        page.fade = fade_idle;
        page.alpha = 0;
        g_menu_fade_state = fade_in;
        g_menu_alpha = 0;
        g_menu_box_fade_state = 0;
        g_menu_box_alpha = 0;
        g_menu_simulation.step = 0;
        g_menu_simulation.row = simulation_row_back;
        g_menu_page = MENU_PAGE_SIMULATION;
    }
}

// Once left, the page stays in step_left and ignores input, so its step must be set to 0 before it
// is opened again.
void menu_practice_ranking_page() {
    switch (g_menu_practice_ranking.step) {
    case step_enter:
        menu_practice_ranking_step0();
        break;
    case step_slide:
        menu_practice_ranking_step1();
        break;
    case step_input:
        menu_practice_ranking_step2();
        break;
    default:
        break;
    }
}

void menu_practice_ranking_draw() {
    MenuPageState& page = g_menu_practice_ranking;
    // The fade is stepped before the alpha test; tested first, a page at alpha 0 could never fade
    // in.
    page_fade_step(page);
    if (page.alpha <= 0) return;
    const int alpha = page.alpha;
    text_queue_clear();
    MenuItem* const rows = g_menu_items[MENU_PAGE_PRACTICE_RANKING];
    const std::uint8_t stage = page.row <= last_stage ? page.row : 0;
    for (int r = 0; r < static_cast<int>(PRACTICE_RANKING_ROWS); ++r) {
        MenuItem& item = rows[r];
        if (item.visible == 0) continue;
        item.alpha = alpha;
        label(g_menu_practice_ranking_text[r], item.x, item.y, item.depth, alpha);
        if (r == row_stage) {
            label(g_menu_arrow_text[0], item.x, item.y - 8, item.depth, arrow_alpha(alpha));
            label(g_menu_arrow_text[1], item.x, item.y + y_right_arrow, item.depth, arrow_alpha(alpha));
            label(g_menu_round_names[stage], item.x, item.y + y_stage_name, item.depth, alpha);
        }
    }
    // Lays the difficulties out two by two: 0 and 1 on rows 3 to 7, 2 and 3 on rows 9 to 13, the
    // even ones on the left. Difficulty 3, place 0 is thus on row 9 at y offset 128.
    for (int d = 0; d < static_cast<int>(PRACTICE_DIFFICULTIES); ++d) {
        menu_ranking_scores_format(stage, d);
        const int first_row = d < 2 ? row_first_places : row_second_places;
        const int y_offset = d % 2 == 0 ? y_left_score : y_right_score;
        for (int k = 0; k < static_cast<int>(PRACTICE_PLACES); ++k) {
            const MenuItem& item = rows[first_row + k];
            if (item.visible == 0) continue;
            label(g_menu_ranking_score_texts[k], item.x, item.y + y_offset, item.depth, alpha);
        }
    }
    g_menu_alpha = alpha;
    reg_a0 = menu_text_pointer(g_menu_cancel_text);
    menu_message_draw(rows[row_exit].x - message_x_back, rows[row_exit].y + message_y_exit);
    text_flush();
}

// ---- New-record notice ----

int result_notice_begin() {
    g_result_notice_step = step_slide;
    g_menu_ranking_alpha = 0;
    menu_items_slide_in(MENU_NOTICE_BLOCK);
    g_result_notice_state = fade_in;
    return 0;
}

// When the rows have arrived, the highlight goes to the place taken: place 2 gives row 3 + 2 = 5.
// Without a place the cursor becomes -1, which the bar drawing skips.
int result_notice_slide() {
    if (menu_items_slide_update(MENU_NOTICE_BLOCK) == 0) return 0;
    g_result_notice_step = step_input;
    g_menu_cursor = result_notice_slide_state < notice_places
                        ? static_cast<std::int8_t>(row_first_places + result_notice_slide_state)
                        : no_place_bar;
    g_menu_box_fade_state = fade_in;
    return 0;
}

// Circle and cross do the same. Texts and bars start fading out together, and the step moves on at
// once.
int result_notice_wait_button() {
    if ((menu_pad_trigger() & (pad_circle | pad_cross)) == 0) return 0;
    sfx_menu_confirm();
    g_result_notice_step = step_left;
    g_menu_box_fade_state = fade_out;
    g_result_notice_state = fade_out;
    return 0;
}

// Tests the text fade alone; that fade moves only in menu_ranking_draw.
int result_notice_finish() { return g_result_notice_state == fade_idle ? 1 : 0; }

int result_notice_update() {
    switch (g_result_notice_step) {
    case step_enter:
        return result_notice_begin();
    case step_slide:
        return result_notice_slide();
    case step_input:
        return result_notice_wait_button();
    default:
        return result_notice_finish();
    }
}

// Draws up to two bars, one on the place taken and one on the run's score, sharing one alpha that
// runs between 0 and 64.
void menu_ranking_box_draw() {
    if (g_menu_box_fade_state == fade_in) {
        const int alpha = g_menu_box_alpha + 4;
        if (alpha > bar_alpha_full - 1) {
            g_menu_box_alpha = bar_alpha_full;
            g_menu_box_fade_state = fade_idle;
        } else {
            g_menu_box_alpha = static_cast<std::uint8_t>(alpha);
        }
    } else if (g_menu_box_fade_state == fade_out) {
        // Worked out as an int, because the stored alpha is an unsigned byte and 0 - 4 would wrap
        // to 252 instead of ending the fade.
        const int alpha = g_menu_box_alpha - 4;
        if (alpha <= 0) {
            g_menu_box_alpha = 0;
            g_menu_box_fade_state = fade_idle;
            return;
        }
        g_menu_box_alpha = static_cast<std::uint8_t>(alpha);
    }
    const int alpha = g_menu_box_alpha;
    if (alpha == 0) return;
    if (g_menu_cursor >= 0 && g_menu_cursor < static_cast<int>(MENU_ROWS_PER_PAGE)) {
        const int x = g_menu_item_positions_a[g_menu_cursor].x;
        gfx_draw_color_box(x - 8, bar_y, bar_w, bar_h, bar_depth, alpha, bar_red, bar_green, bar_blue);
    }
    // Drawn even when no place was taken, so the run's own score is highlighted in both cases.
    gfx_draw_color_box(score_bar_x - 8, bar_y, bar_w, bar_h, bar_depth, alpha, bar_red, bar_green, bar_blue);
}

void menu_ranking_draw() {
    std::uint8_t* const kept_a0 = reg_a0;
    notice_fade_step();
    const int loop = replay_image_word(pc_replay, rh::round), stage = replay_image_word(pc_replay, rh::stage);
    const int difficulty = replay_image_word(pc_replay, rh::difficulty);
    // Five stages to a loop: loop 1, stage 2 gives 1 * 5 + 2 = 7, which is round 2-3 in the name
    // table and the same index in the ranking.
    const int stage_index = loop * static_cast<int>(PRACTICE_STAGES / 2) + stage;
    menu_ranking_scores_format(stage_index, difficulty);
    menu_ranking_box_draw();
    glyph_queue_clear();
    const int alpha = g_menu_ranking_alpha;
    MenuItem* const rows = g_menu_items[MENU_NOTICE_BLOCK];
    int last_visible_x = 0;
    for (int r = 0; r < static_cast<int>(RANKING_NOTICE_ROWS); ++r) {
        MenuItem& item = rows[r];
        if (item.visible == 0) continue;
        // Noted before the alpha test, so the button message keeps its place beside the last
        // visible row even while the texts are at alpha 0.
        last_visible_x = item.x;
        item.alpha = alpha;
        if (alpha == 0) continue;
        label(g_menu_ranking_page_text[r], item.x, item.y, item.depth, alpha);
        if (r == row_stage) {
            // Names outside the tables (a header out of range) are left out.
            if (stage_index >= 0 && stage_index < static_cast<int>(PRACTICE_STAGE_NAMES)) {
                label(g_menu_round_names[stage_index], item.x, item.y + y_notice_value, item.depth, alpha);
            }
            if (difficulty < static_cast<int>(PRACTICE_DIFFICULTIES)) {
                label(g_menu_difficulty_names[difficulty], item.x, item.y + y_notice_difficulty, item.depth, alpha);
            }
        } else if (r >= row_first_places && r < row_first_places + static_cast<int>(PRACTICE_PLACES)) {
            label(g_menu_ranking_score_texts[r - row_first_places], item.x, item.y + y_notice_value, item.depth, alpha);
        } else if (r == row_score) {
            label(g_menu_ranking_score_texts[PRACTICE_PLACES], item.x, item.y + y_notice_value, item.depth, alpha);
        }
    }
    glyph_queue_flush();
    text_queue_clear();
    g_menu_alpha = alpha;
    reg_a0 = menu_text_pointer(g_menu_confirm_cancel_text);
    menu_message_draw(last_visible_x - message_x_back, x_notice_message);
    text_flush();
    // The labels and the message leave their text pointers in reg_a0, so the caller's value is put
    // back.
    reg_a0 = kept_a0;
}
