/*
 * Runs and draws a two-row menu as a small state machine. result_menu_reset sets step 1,
 * result_menu_update then acts on the current step, and result_menu_input moves the cursor or
 * calls choose, after which the row is returned once. The fades advance in the drawing, not in the
 * update: result_menu_items_draw calls the routines that change the alphas, while the update waits
 * for the bar's alpha to reach 0. Without the drawing, the step would stay at 3 after a choice.
 */
#include "game/menus/result_menu.hpp"

#include "game/menus/menu_draw_local.hpp"
#include "game/menus/practice_ranking.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/text/menu_frames.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/replay_slots.hpp"
#include "platform/pad/pad.hpp"


std::uint8_t g_result_menu_step;
std::uint8_t g_result_menu_cursor;
std::int32_t g_result_menu_box_alpha;
std::int32_t g_result_menu_box_fade_state;

const char* const g_menu_result_items[RESULT_MENU_ROWS] = {"RESULT MENU", "RETRY", "QUIT"};
// The rows share y 8 and step down in x. Items, positions and help texts are indexed by the same
// row number, so the three tables must keep one order.
const MenuPosition g_menu_result_positions[RESULT_MENU_ROWS] = {{396, 8}, {356, 8}, {332, 8}};
const char* const g_menu_result_help[RESULT_MENU_ROWS] = {
    "\x81\x8F",  // ￥
    // ステージの最初から／やり直します。￥
    "\x83\x58\x83\x65\x81\x5B\x83\x57\x82\xCC\x8D\xC5\x8F\x89\x82\xA9\x82\xE7\x81\x5E\x82\xE2\x82\xE8\x92\xBC\x82\xB5"
    "\x82\xDC\x82\xB7\x81\x42\x81\x8F",
    // ゲームを終了して／ステージセレクト画面へ／戻ります。￥
    "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xC4\x81\x5E\x83\x58\x83\x65\x81\x5B\x83\x57\x83\x5A"
    "\x83\x8C\x83\x4E\x83\x67\x89\xE6\x96\xCA\x82\xD6\x81\x5E\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x81\x42\x81\x8F",
};

namespace {

// Used for two separate fade states, the bar's and the help box's; each drawing routine sets its
// own back to idle at the end of its fade.
constexpr std::int32_t fade_idle = 0, fade_in = 1, fade_out = 2;
// Both fades move by 4 per drawn frame: from its rest at 60 the bar reaches 0 in 15 frames.
constexpr std::int32_t box_step = 4, box_alpha_top = 64;
constexpr int label_depth = 300;

// The darkened screen, the bar and the help box.
constexpr int screen_width = 450, screen_height = 224, dark_depth = 80, dark_alpha = 32;
constexpr int bar_width = 18, bar_depth = 90, bar_red = 180;
constexpr int help_x = 12, help_y = 8, help_width = 64, help_height = 208, help_depth = 300, help_blue = 64;
constexpr int help_text_x = 54, help_text_y = 8;

// A pad number above 1 reads pad 0, which keeps the index into the trigger and repeat arrays at 0
// or 1.
std::size_t pad() { return g_menu_pad <= 1 ? g_menu_pad : 0; }

// A cursor restored from a quick state is only ever 1 or 2; anything else shows the title's row.
std::size_t row_index(std::uint8_t row) { return row < RESULT_MENU_ROWS ? row : 0; }

// The cursor must already hold the wanted row, because the next result_menu_update returns it.
// Both fades turn round from the alpha they have reached, so a choice during the fade-in need not
// wait for its end.
void choose() {
    sfx_menu_confirm();
    g_result_menu_step = RESULT_MENU_STEP_CHOSEN;
    g_result_menu_box_fade_state = fade_out;
    g_menu_fade_state = fade_out;
}

// The labels have no fade of their own: a bar alpha of 20 gives them 40. reg_a0 hands each text to
// the queue, so it is set before each glyph_queue_add.
void labels_draw() {
    glyph_queue_clear();
    for (std::size_t row = 0; row < RESULT_MENU_ROWS; ++row) {
        reg_a0 = menu_text_pointer(g_menu_result_items[row]);
        glyph_queue_add(g_menu_result_positions[row].x, g_menu_result_positions[row].y, label_depth, 0, 128,
                        2 * g_result_menu_box_alpha, 1);
    }
    glyph_queue_flush();
}

}  // namespace

void result_menu_reset() {
    g_result_menu_step = RESULT_MENU_STEP_INPUT;
    g_result_menu_box_alpha = 0;
    g_result_menu_box_fade_state = fade_in;
    g_menu_fade_state = fade_in;
    g_menu_alpha = 0;
    g_menu_left_panel_alpha = 0;
    replay_slots_reset();
    // Nothing chooses a row the menu does not have: a cursor the menus did not set starts on RETRY.
    if (g_result_menu_cursor != RESULT_MENU_RETRY && g_result_menu_cursor != RESULT_MENU_QUIT) {
        g_result_menu_cursor = RESULT_MENU_RETRY;
    }
}

int result_menu_update() {
    switch (g_result_menu_step) {
    case 0:
        return 0;
    case RESULT_MENU_STEP_INPUT:
        result_menu_input();
        return 0;
    case RESULT_MENU_STEP_CHOSEN:
        // The step moves on before the return, so a second call cannot report the same row again.
        // Rows start at 1, which leaves 0 free to mean that nothing was chosen.
        g_result_menu_step = RESULT_MENU_STEP_FADING;
        return g_result_menu_cursor;
    case RESULT_MENU_STEP_FADING:
        result_menu_wait_faded();
        return 0;
    case RESULT_MENU_STEP_LAST:
        g_result_menu_step = 0;
        return 0;
    case RESULT_MENU_STEP_NOTICE:
        // The new-record notice runs until it has faded out.
        if (result_notice_update() != 0) g_result_menu_step = RESULT_MENU_STEP_NOTICE_DONE;
        return 0;
    // During steps 80 and 81 neither the bar nor the help box is drawn, so their fade-ins stand
    // still and begin with the menu itself.
    case RESULT_MENU_STEP_NOTICE_DONE:
        g_result_menu_step = RESULT_MENU_STEP_INPUT;
        return 0;
    default:
        // From step 4, 28 calls count up to 32, and the call after that ends at 0. The screen
        // stays darkened throughout, though the bar has already gone.
        ++g_result_menu_step;
        return 0;
    }
}

void result_menu_input() {
    const PadButtons trigger = g_pad_trigger[pad()];
    const PadButtons repeat = g_pad_repeat[pad()];
    // Cross is tested first, so cross and circle in the same frame take QUIT. The cursor is set
    // before choose, which reports whatever row it holds.
    if ((trigger & pad_button_cross) != 0) {
        g_result_menu_cursor = RESULT_MENU_QUIT;
        choose();
        return;
    }
    if ((trigger & pad_button_circle) != 0) {
        choose();
        return;
    }
    if ((repeat & pad_button_up) != 0) {
        sfx_menu_move();
        // With two rows, up and down both swap them. The comparisons give 1 or 2 even from a
        // cursor outside that range.
        g_result_menu_cursor = g_result_menu_cursor <= RESULT_MENU_RETRY ? RESULT_MENU_QUIT : RESULT_MENU_RETRY;
    } else if ((repeat & pad_button_down) != 0) {
        sfx_menu_move();
        g_result_menu_cursor = g_result_menu_cursor >= RESULT_MENU_QUIT ? RESULT_MENU_RETRY : RESULT_MENU_QUIT;
    }
}

void result_menu_wait_faded() {
    // Testing for exactly 0 is enough, since result_menu_box_draw clamps the alpha there.
    if (g_result_menu_box_alpha == 0) g_result_menu_step = RESULT_MENU_STEP_FADING + 1;
}

void result_menu_box_draw() {
    if (g_result_menu_box_fade_state == fade_in) {
        g_result_menu_box_alpha += box_step;
        // The bar rests below the top it is tested against: the labels then rest at 120.
        if (g_result_menu_box_alpha >= box_alpha_top) {
            g_result_menu_box_alpha = RESULT_MENU_BOX_ALPHA_REST;
            g_result_menu_box_fade_state = fade_idle;
        }
    } else if (g_result_menu_box_fade_state == fade_out) {
        g_result_menu_box_alpha -= box_step;
        if (g_result_menu_box_alpha <= 0) {
            g_result_menu_box_alpha = 0;
            g_result_menu_box_fade_state = fade_idle;
        }
    }
    if (g_result_menu_box_alpha == 0) return;
    // The bar starts 8 before the row's x: RETRY at 356 puts it at 348, 18 wide and the full
    // screen height.
    const int x = g_menu_result_positions[row_index(g_result_menu_cursor)].x;
    gfx_draw_color_box(x - 8, 0, bar_width, screen_height, bar_depth, g_result_menu_box_alpha, bar_red, 1, 1);
}

void result_menu_draw() {
    if (g_menu_fade_state == fade_in) {
        g_menu_alpha += box_step;
        if (g_menu_alpha >= MENU_ALPHA_FULL) {
            g_menu_alpha = MENU_ALPHA_FULL;
            g_menu_fade_state = fade_idle;
        }
    } else if (g_menu_fade_state == fade_out) {
        g_menu_alpha -= box_step;
        if (g_menu_alpha <= 0) {
            g_menu_alpha = 0;
            g_menu_fade_state = fade_idle;
        }
    }
    const std::int32_t a = g_menu_alpha;
    // A faded-out box leaves before the text queue is cleared or anything is drawn.
    if (a == 0) return;
    text_queue_clear();
    frame_draw_left_panel(a);
    gfx_draw_color_box(help_x, help_y, help_width, help_height, help_depth, a < MENU_ALPHA_HELP ? a : MENU_ALPHA_HELP,
                       1, 1, help_blue);
    reg_a0 = menu_text_pointer(menu_text_at(g_menu_result_help, g_result_menu_cursor));
    menu_message_draw(help_text_x, help_text_y);
    text_flush();
}

void result_menu_items_draw() {
    if (g_result_menu_step == 0) return;
    // The drawing writes reg_a0, so the registers and the condition flag are kept here and put
    // back at the end; an early return added in between would have to restore them too.
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    gfx_draw_color_box(0, 0, screen_width, screen_height, dark_depth, dark_alpha, 1, 1, 1);
    if (g_result_menu_step == RESULT_MENU_STEP_NOTICE || g_result_menu_step == RESULT_MENU_STEP_NOTICE_DONE) {
        // The notice alone over the darkened screen.
        menu_ranking_draw();
    } else {
        // The bar goes before the labels, which use the alpha it has just stepped in this frame.
        result_menu_box_draw();
        result_menu_draw();
        replay_slots_draw();
        labels_draw();
    }
    cond_flag = kept_flag;
    kept.restore();
}
