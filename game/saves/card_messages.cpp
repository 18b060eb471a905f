// The card screens' drawing: the title and slot line, the message composites, the busy line, the
// needed-space figure, the question box with its answer input, and the message frame.
#include "game/saves/card_local.hpp"

#include <cstdio>

#include "game/menus/menu.hpp"
#include "game/play/arcade_sprites.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/text/text.hpp"
#include "platform/pad/pad.hpp"

namespace {

// Every line goes through mc_text_draw with this one y, so the lines of a message are set apart by
// x alone.
constexpr int text_y = 24;
constexpr int x_no_space = 288, x_to_save = 228, x_needed_space = 188, x_figure = 148, x_delete_line = 148,
              x_no_data = 208;
constexpr int x_busy_warning = 148;
// The question box.
constexpr int box_x = 84, box_yes_y = 48, box_slash_y = 104, box_no_y = 136;
constexpr int box_w = 20, box_h = 14, box_depth = 100, box_palette = 0, box_chosen_palette = 4;
constexpr std::uint8_t choice_yes = 0, choice_no = 1;
// The merged pads' newly pressed buttons.
constexpr int both_pads = 2;

// Null until one is installed, and observe then does nothing, so installing null switches the
// reports off again.
McTextObserver text_observer;

// The fade counter is 32 bits wide and the text queues are given 16, so only its low half is
// passed on.
std::uint16_t message_alpha() { return static_cast<std::uint16_t>(g_mc_message_alpha & 0xFFFF); }

void observe(const char* text, int x) {
    if (text_observer) text_observer(text, x);
}

void box_word(const char* word, int y, bool chosen) {
    // Reports the resting x, so the observer gets the same position however far the chosen word
    // has grown.
    observe(word, box_x);
    if (!chosen) {
        overlay_queue_sjis_vertical(box_x, y, word, box_palette, box_w, box_h, message_alpha(), box_depth);
        return;
    }
    // The chosen word grows by k and shifts by half of that. With k at 4, "はい" moves from 84, 48
    // to 86, 46 and its size goes from 20 by 14 to 24 by 18.
    const int k = g_mc_choice_cursor, h = k / 2;
    overlay_queue_sjis_vertical(box_x + h, y - h, word, box_chosen_palette, box_w + k, box_h + k, message_alpha(),
                                box_depth);
}

}  // namespace

void mc_text_observer_install(McTextObserver observer) { text_observer = observer; }

void mc_text_draw(const char* text, int x) {
    observe(text, x);
    // The string travels in reg_a0 rather than as an argument, so the caller's value is kept and
    // put back afterwards.
    std::uint8_t* const kept = reg_a0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    menu_text_queue_plain(x, text_y, message_alpha());
    reg_a0 = kept;
}

void mc_title_draw() {
    const char* title = nullptr;
    // The automatic and manual titles are separate tables with their own bounds. An operation past
    // the end of its table leaves the title null, and only the slot line is drawn.
    if (g_mc_auto != 0) {
        if (g_mc_operation < MC_TITLE_AUTO_OPERATIONS) title = g_mc_msg_title_auto[g_mc_operation];
    } else if (g_mc_operation < MC_TITLE_OPERATIONS) {
        title = g_mc_msg_title[g_mc_operation];
    }
    if (title) mc_text_draw(title, MC_X_TITLE);
    mc_text_draw(g_mc_msg_slot_name, MC_X_SLOT);
}

void mc_busy_message_draw(int line) {
    if (line < 0 || line >= MC_BUSY_LINES) return;
    mc_text_draw(g_mc_file == MC_GAME_FILE ? g_mc_msg_busy_game[line] : g_mc_msg_busy_replay[line], MC_X_MESSAGE);
    mc_text_draw(g_mc_msg_do_not_remove, x_busy_warning);
}

void mc_no_space_message_draw(int file) {
    if (file < 0 || file >= MC_FILES) return;
    mc_text_draw(g_mc_msg_no_space, x_no_space);
    mc_text_draw(g_mc_msg_to_save[file], x_to_save);
    mc_text_draw(g_mc_msg_needed_space, x_needed_space);
    // The figure lands in the blank after the needed-space line's "空き容量".
    char figure[32];
    std::snprintf(figure, sizeof figure, file == MC_GAME_FILE ? g_mc_figure_game_format : g_mc_figure_replay_format,
                  g_mc_needed_kilobytes[file][0]);
    mc_text_draw(figure, x_figure);
}

void mc_choice_draw() {
    // Drawing also advances the growth: after a reset to 0, successive calls draw at 2, then 4,
    // and it stays there. A second call in one frame would speed it up.
    if (g_mc_choice_cursor <= 3) g_mc_choice_cursor = static_cast<std::uint8_t>(g_mc_choice_cursor + 2);
    box_word(g_mc_word_yes, box_yes_y, g_mc_choice == choice_yes);
    // The slash is never the chosen word, so it keeps its resting size and palette.
    box_word(g_mc_word_slash, box_slash_y, false);
    box_word(g_mc_word_no, box_no_y, g_mc_choice == choice_no);
}

void mc_confirm_draw() { mc_text_draw(g_mc_msg_confirm_button, MC_X_CONFIRM); }

void mc_damaged_draw(int file, bool at_save) {
    if (file < 0 || file >= MC_FILES) return;
    mc_text_draw(g_mc_msg_damaged[file], MC_X_DAMAGED);
    if (at_save) mc_text_draw(g_mc_msg_delete_to_save, x_delete_line);
}

void mc_no_data_draw(int file) {
    if (file < 0 || file > MC_FILES) return;
    mc_text_draw(g_mc_msg_on_card, MC_X_MESSAGE);
    mc_text_draw(g_mc_msg_no_data[file], x_no_data);
}

bool mc_confirm_pressed() {
    // game_test_card_save_frame swaps its own answer into this entry during its call, so a circle
    // from the runner counts here like a player's.
    if ((g_pad_trigger[both_pads] & pad_button_circle) == 0) return false;
    sfx_confirm();
    return true;
}

void mc_answer_input() {
    const PadButtons pressed = g_pad_trigger[both_pads];
    if (g_mc_choice == choice_no && (pressed & pad_button_left) != 0) {
        sfx_countdown();
        g_mc_choice = choice_yes;
        g_mc_choice_cursor = 0;
    }
    // This tests the choice as the block above left it. With left and right pressed together on
    // "いいえ", the choice goes to "はい" and back, playing the sound twice.
    if (g_mc_choice == choice_yes && (pressed & pad_button_right) != 0) {
        sfx_countdown();
        g_mc_choice = choice_no;
        g_mc_choice_cursor = 0;
    }
}

void mc_frame_draw() {
    // Both tests matter: operation_end clears the visible flag but leaves the alpha as it was,
    // while operation_begin sets the flag with the alpha still at 0.
    if (g_mc_frame_visible == 0 || g_mc_message_alpha == 0) return;
    frame_image_draw(g_mc_message_alpha);
    overlay_flush();
}
