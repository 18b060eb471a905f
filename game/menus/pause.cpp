/*
 * Runs the in-game pause as a state machine on g_paused, plus the screen position editor shared
 * with front-end page 16. pause_update handles one state per call, and handlers move on by writing
 * g_paused, so a new state takes effect at the next call. The draw entries read the same globals
 * and also advance the fades and the growth of the chosen answer, so those keep the pace of
 * drawing. Text reaches the queues through reg_a0, which is why the update and draw entries save
 * and restore the registers. Practice runs and replay playback change the wording and what YES
 * does.
 */
#include "game/menus/pause.hpp"

#include <cstdio>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_draw_local.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/text/menu_frames.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/saves/replay.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"

std::uint8_t g_paused;
std::uint8_t g_pause_stage_choice, g_pause_loop_choice;
std::uint8_t g_pause_menu_cursor;
std::uint8_t g_pause_confirm_cursor;
std::uint8_t g_pause_input_delay;
std::uint16_t g_pause_box_alpha;
std::uint8_t g_pause_box_fade_state;
std::int8_t g_menu_display_offset_x, g_menu_display_offset_y;

// Indexed by row; row 0 is the heading, which the cursor never takes. Text runs along y, so the
// rows lie side by side along x, 32 apart: row r from 1 on is at 320 - 32 * (r - 1), which puts
// row 7 at 128.
const PausePosition g_pause_menu_positions[PAUSE_ROWS] = {
    {352, 92}, {320, 12}, {288, 12}, {256, 12}, {224, 12}, {192, 12}, {160, 12}, {128, 12},
};

namespace {

// These numbers index the position, item and help tables, and their order matters: the value loops
// run from row_monitor to row_map, and the cursor skips row_retry by stepping once more past it.
constexpr std::uint8_t row_monitor = 1, row_vibration = 2, row_wallpaper = 3, row_map = 4, row_adjust = 5,
                       row_retry = 6, row_quit = 7;
#if EMBER_EDITION
// A debug row beyond the cursor's reach: the edition round, 0 or 1.
constexpr std::uint8_t row_round_select = 8;
#endif
constexpr std::uint8_t answer_yes = 0, answer_no = 1;
// A pause swaps these two: 1 becomes 3 on opening and 3 becomes 1 on closing. A buffer in another
// state is left as it is.
constexpr std::uint8_t buffer_recording = 1, buffer_held = 3;
constexpr std::uint8_t replay_playback = 2;
constexpr std::uint8_t lever_tate = 1;
constexpr std::uint16_t vibration_test_power = 120, vibration_test_frames = 20;
constexpr std::uint16_t attract_after_game = ATTRACT_STEP_AUTOSAVE;
constexpr int label_depth = 300;
constexpr int page_system_option = 15;

bool practice() { return g_simulation_active != 0; }
bool playback() { return g_replay_mode == replay_playback; }

// A player number above 1 falls back to pad 0, so the index stays 0 or 1.
std::size_t pause_pad() { return g_pause_player <= 1 ? g_pause_player : 0; }
// Confirming, cancelling and choosing an answer read the trigger words; cursor moves and value
// changes read the repeat words.
bool pause_pressed(PadButtons b) { return (g_pad_trigger[pause_pad()] & b) != 0; }
bool pause_repeated(PadButtons b) { return (g_pad_repeat[pause_pad()] & b) != 0; }

// Returned by reference, so that monitor_mode_step can write page 15's buffer through it.
std::uint8_t& variant_copy() { return menu_system_option_adjust_buffer[SYSTEM_ROW_MONITOR_MODE]; }

// Wraps from row 1 to 7. Outside practice runs a step from 7 lands on 6 and is pushed on to 5,
// because RETRY is not shown there.
void cursor_move_up() {
    if (g_pause_menu_cursor <= row_monitor) {
        g_pause_menu_cursor = row_quit;
    } else {
        --g_pause_menu_cursor;
        if (!practice() && g_pause_menu_cursor == row_retry) g_pause_menu_cursor = row_adjust;
    }
}

// Mirror of the upward step: 7 wraps to 1, and outside practice runs 5 goes to 6 and on to 7.
void cursor_move_down() {
    if (g_pause_menu_cursor >= row_quit) {
        g_pause_menu_cursor = row_monitor;
    } else {
        ++g_pause_menu_cursor;
        if (!practice() && g_pause_menu_cursor == row_retry) g_pause_menu_cursor = row_quit;
    }
}

// The up/down rule; true when the cursor moved (up wins over down).
bool cursor_step() {
    if (pause_repeated(pad_button_up)) {
        sfx_menu_move();
        cursor_move_up();
        return true;
    }
    if (pause_repeated(pad_button_down)) {
        sfx_menu_move();
        cursor_move_down();
        return true;
    }
    return false;
}

// The option page's buffer and the live setting are written together so that they agree. Adding
// modes before the remainder keeps the sum from going negative: with four modes, variant 0 and a
// step of -1 give (0 - 1 + 4) % 4 = 3.
void monitor_mode_step(int direction) {
    sfx_menu_tick();
    const int modes = g_setting_screen_mode == lever_tate ? 2 : 4;
    const int variant = (variant_copy() + direction + modes) % modes;
    variant_copy() = static_cast<std::uint8_t>(variant);
    g_setting_screen_variant = static_cast<std::uint8_t>(variant);
    g_display_reset_pending = 1;
}

void vibration_toggle() {
    sfx_menu_tick();
    g_pad_vib_enabled = g_pad_vib_enabled != 0 ? 0 : 1;
    // Switching off ends here, so the test pulse is given only when vibration has just come on.
    if (g_pad_vib_enabled == 0) return;
    // The pads of the sides in play feel the change at once, though the game's own vibration is
    // held meanwhile.
    vibration_start_pad1(vibration_test_power, vibration_test_frames);
    vibration_start_pad2(vibration_test_power, vibration_test_frames);
}

// WALLPAPER_NONE is the last value of the ring, so a step left from 0 reaches it. The first
// remainder brings a setting beyond the ring back into it before the step is added.
void wallpaper_step(int direction) {
    sfx_menu_tick();
    const int count = static_cast<int>(WALLPAPER_NONE) + 1;
    const int value = (static_cast<int>(g_setting_wallpaper % count) + direction + count) % count;
    g_setting_wallpaper = static_cast<std::uint16_t>(value);
    menu_wallpaper_load(static_cast<unsigned>(value));
}

// The screen adjust on one pad's words; true when it left.
bool screen_adjust_step(PadButtons trigger, PadButtons repeat) {
    // Circle takes the edited offsets over as the current ones; until then g_display_offset_x and
    // g_display_offset_y keep the values from before the edit.
    if ((trigger & pad_button_circle) != 0) {
        sfx_menu_confirm();
        g_display_offset_x = g_menu_display_offset_x;
        g_display_offset_y = g_menu_display_offset_y;
        display_set_offset(g_display_offset_x, g_display_offset_y);
        return true;
    }
    // Cross leaves the kept offsets unchanged and only puts them back on the display, which has
    // been showing the edited ones.
    if ((trigger & pad_button_cross) != 0) {
        sfx_menu_confirm();
        display_set_offset(g_display_offset_x, g_display_offset_y);
        return true;
    }
    // Select zeroes the edit without leaving, and a direction held in the same frame then counts
    // from 0.
    if ((trigger & pad_button_select) != 0) {
        sfx_menu_confirm();
        g_menu_display_offset_x = g_menu_display_offset_y = 0;
        display_set_offset(0, 0);
    }
    // Screen modes 2 and 3 swap the axes, so that a direction key moves the other offset: down is
    // x - 1 normally and y + 1 when turned.
    const bool turned = g_screen_mode == 2 || g_screen_mode == 3;
    std::int8_t& down_up = turned ? g_menu_display_offset_y : g_menu_display_offset_x;
    std::int8_t& right_left = turned ? g_menu_display_offset_x : g_menu_display_offset_y;
    const int down_sign = turned ? 1 : -1;
    const auto nudge = [](std::int8_t& value, int by) {
        sfx_menu_tick();
        // The sum is made and clamped as an int before it is narrowed, so a nudge at the limit
        // stays at the limit.
        int next = value + by;
        if (next > DISPLAY_OFFSET_LIMIT) next = DISPLAY_OFFSET_LIMIT;
        if (next < -DISPLAY_OFFSET_LIMIT) next = -DISPLAY_OFFSET_LIMIT;
        value = static_cast<std::int8_t>(next);
    };
    if ((repeat & pad_button_down) != 0) nudge(down_up, down_sign);
    if ((repeat & pad_button_up) != 0) nudge(down_up, -down_sign);
    if ((repeat & pad_button_right) != 0) nudge(right_left, 1);
    if ((repeat & pad_button_left) != 0) nudge(right_left, -1);
    // Applied every frame, so the picture follows the edit before it is confirmed.
    display_set_offset(g_menu_display_offset_x, g_menu_display_offset_y);
    return false;
}

// The second edition has no practice wording: a practice run reads as arcade play.
const char* const* help_table() {
    if (playback()) return g_menu_pause_help_c;
#if !EMBER_EDITION
    if (practice()) return g_menu_pause_help_b;
#endif
    return g_menu_pause_help_a;
}

// The RETRY row is tested first, since its question is the same whatever the run; the remaining
// cases are all QUIT. Playback goes before practice, so a replayed practice run gets the replay
// wording.
const char* question_text() {
    if (g_pause_menu_cursor == row_retry) return g_menu_pause_questions[PAUSE_QUESTION_RETRY];
    if (playback()) return g_menu_pause_questions[PAUSE_QUESTION_REPLAY];
#if !EMBER_EDITION
    if (practice()) return g_menu_pause_questions[PAUSE_QUESTION_PRACTICE];
#endif
    return g_menu_pause_questions[PAUSE_QUESTION_GAME];
}

// The row whose position shows the cursor: QUIT sits in RETRY's place outside practice runs.
std::uint8_t shown_row(std::uint8_t row) {
    // A row past the table falls back to row 1, which keeps the position lookup in bounds.
    if (row >= PAUSE_ROWS) return row_monitor;
    if (!practice() && row == row_quit) return row_retry;
    return row;
}

// The text pointer travels in reg_a0, which is left changed; the callers' entry point restores it.
void label(const char* text, int x, int y, int alpha) {
    reg_a0 = menu_text_pointer(text);
    glyph_queue_add(x, y, label_depth, 0, 128, alpha, 1);
}

// Rows without a value give nullptr, so callers must stay within row_monitor to row_map.
const char* value_text(std::uint8_t row) {
    switch (row) {
    case row_monitor:
        return g_setting_screen_mode == lever_tate ? menu_text_at(g_menu_monitor_mode_tate_names, g_setting_screen_variant)
                                                   : menu_text_at(g_menu_monitor_mode_names, g_setting_screen_variant);
    case row_vibration:
        return menu_text_at(g_menu_off_on_names, g_pad_vib_enabled);
    case row_wallpaper:
        return menu_text_at(pause_menu_draw_table, g_setting_wallpaper);
    case row_map:
        return menu_text_at(g_menu_off_on_names, g_stage_map_enabled);
    default:
        return nullptr;
    }
}

// The highlight gains 4 per draw and so takes 16 draws from 0 to 64. It is a strip 18 wide that
// starts 8 before the row's x: row 1 at 320 gives 312 to 330.
void pause_menu_box_draw() {
    if (g_pause_box_fade_state == 1) {
        g_pause_box_alpha = static_cast<std::uint16_t>(g_pause_box_alpha + 4);
        if (g_pause_box_alpha >= 64) {
            g_pause_box_alpha = 64;
            g_pause_box_fade_state = 0;
        }
    }
    const PausePosition& at = g_pause_menu_positions[shown_row(g_pause_menu_cursor)];
    gfx_draw_color_box(at.x - 8, 0, 18, 224, 90, g_pause_box_alpha, 180, 1, 1);
}

// The chosen answer is left out of the plain pass and drawn last, enlarged. g_pause_item_shrink
// goes 0, 2, 4 over two draws, and half of it is taken off the position so that the text grows
// about its centre: at 4 the size 20 by 16 becomes 24 by 20, moved back by 2.
void pause_menu_item_draw() {
    reg_a0 = menu_text_pointer(question_text());
    menu_message_draw(54, 8);
    if (g_pause_item_shrink <= 3) g_pause_item_shrink = static_cast<std::int8_t>(g_pause_item_shrink + 2);
    const int s = g_pause_item_shrink;
    const bool yes = g_pause_confirm_cursor == answer_yes;
    constexpr int x = 18, yes_y = 52, slash_y = 102, no_y = 127;
    if (!yes) text_queue_sjis_vertical(x, yes_y, g_menu_yes_text, 0, 20, 16, 128, 300);
    text_queue_sjis_vertical(x, slash_y, g_menu_slash_text, 0, 20, 16, 128, 300);
    if (yes) text_queue_sjis_vertical(x, no_y, g_menu_no_text, 0, 20, 16, 128, 300);
    text_queue_sjis_vertical(x - s / 2, (yes ? yes_y : no_y) - s / 2, yes ? g_menu_yes_text : g_menu_no_text, 4, 20 + s,
                             16 + s, 128, 300);
}

void pause_menu_items_draw() {
    if (g_menu_fade_state == 1) {
        g_menu_alpha += 4;
        if (g_menu_alpha >= MENU_ALPHA_FULL) {
            g_menu_alpha = MENU_ALPHA_FULL;
            g_menu_fade_state = 0;
        }
    }
    text_queue_clear();
    frame_draw_left_panel(g_menu_alpha);
    // The backing fades in with the panel but stops at 64, so it stays translucent while
    // g_menu_alpha goes on rising.
    gfx_draw_color_box(12, 8, 64, 208, 300, g_menu_alpha < 64 ? g_menu_alpha : 64, 1, 1, 64);
    if (g_paused == PAUSE_QUESTION) {
        pause_menu_item_draw();
    } else {
        reg_a0 = menu_text_pointer(help_table()[g_pause_menu_cursor < PAUSE_ROWS ? g_pause_menu_cursor : 0]);
        menu_message_draw(54, 8);
    }
    text_flush();
}

// The item texts go first and the values 120 further along y. Outside practice runs QUIT is drawn
// at RETRY's position, in agreement with shown_row.
void pause_labels_draw() {
    glyph_queue_clear();
    const PausePosition* at = g_pause_menu_positions;
    for (std::uint8_t row = 0; row <= row_adjust; ++row) label(g_menu_pause_items[row], at[row].x, at[row].y, 128);
    for (std::uint8_t row = row_monitor; row <= row_map; ++row) label(value_text(row), at[row].x, at[row].y + 120, 128);
    if (practice()) {
        label(g_menu_pause_items[row_retry], at[row_retry].x, at[row_retry].y, 128);
        label(g_menu_pause_items[row_quit], at[row_quit].x, at[row_quit].y, 128);
    } else {
        label(g_menu_pause_items[row_quit], at[row_retry].x, at[row_retry].y, 128);
    }
    const std::uint8_t row = g_pause_menu_cursor;
    // The bounds also protect the length loop below, which reads through value_text's result and
    // could not take the nullptr of other rows.
    if (row >= row_monitor && row <= row_map) {
        const int f = static_cast<int>(g_frame_counter & 63);
        // A pulse over 64 frames: f = 0 gives 128, f = 31 gives 66, f = 32 gives 64 and f = 63
        // gives 126.
        const int alpha = (g_frame_counter & 0x20) != 0 ? 2 * f : 128 - 2 * f;
        int length = 0;
        // Each character takes 8 units, so the second arrow follows the value's end: four
        // characters put it at y + 152.
        for (const char* p = value_text(row); *p != 0; ++p) ++length;
        label(g_menu_arrow_text[0], at[row].x, at[row].y + 112, alpha);
        label(g_menu_arrow_text[1], at[row].x, at[row].y + 120 + 8 * length, alpha);
    }
    glyph_queue_flush();
}

// The adjustment grid: 14 vertical and 14 horizontal lines, sent at once as a packet of its own.
void screen_adjust_frame_draw() {
    constexpr int lines = 14;
    constexpr std::uint64_t prim_line = 0x101;
    GifPacket pk;
    sceGifPkInit(&pk, g_gif_buf);
    // The count must match what follows the tag: two GIF tags, one colour register and 28 line
    // quadwords, 31 in all.
    pc_gif_pk_add_quadword(&pk, dma_tag(3 + 2 * lines, dma_id_cnt));
    pc_gif_pk_add_quadword(&pk, gif_tag({.nloop = 1, .nreg = 1, .regs = gif_desc_ad, .pre = true, .prim = prim_line}));
    sceGifPkAddGsAD(&pk, gs_rgbaq, gs_rgbaq_value(128, 128, 128, 128, 1.0f));
    pc_gif_pk_add_quadword(&pk, gif_tag({.nloop = 2 * lines, .flg = gif_flg_reglist, .nreg = 2,
                                         .regs = gif_regs({gif_desc_xyz2, gif_desc_xyz2}), .eop = true}));
    // Each quadword holds both ends of one line. GS coordinates carry four fraction bits, so 0x200
    // is 32 pixels across and the 0x100 used below is 16 down; the grid covers 448 by 224.
    for (int i = 0; i < lines; ++i) {
        const int x = 0x7000 + 0x200 * i;
        pc_gif_pk_add_quadword(&pk, GifQuadword{gs_xyz2_value(x, 0x7900), gs_xyz2_value(x, 0x8700)});
    }
    for (int j = 0; j < lines; ++j) {
        const int y = 0x7900 + 0x100 * j;
        pc_gif_pk_add_quadword(&pk, GifQuadword{gs_xyz2_value(0x7000, y), gs_xyz2_value(0x8C00, y)});
    }
    pc_gif_pk_add_quadword(&pk, dma_tag(0, dma_id_end));
    // The cache is written back before the transfer, so that DMA reads the finished packet from
    // memory, and the sync afterwards waits for it to drain before the shared buffer is used
    // again.
    FlushCache(0);
    pc_dma_send_chain(g_dma_gif, g_gif_buf, GIF_BUF_BYTES / 2);
    sceGsSyncPath(0, 0);
}

// Returns to page 15 without a slide: each row is put straight at its target with its timer at the
// full count, and the page fades in from alpha 0.
void leave_page_16() {
    for (std::size_t r = 0; r < MENU_SYSTEM_OPTION_ROWS; ++r) {
        MenuItem& item = g_menu_items[page_system_option][r];
        item.x = item.target_x = g_menu_item_positions_b[r].x;
        item.y = item.target_y = g_menu_item_positions_b[r].y;
        item.timer = MENU_SLIDE_FRAMES;
        item.alpha = 0;
        item.depth = 100 + page_system_option;
        item.visible = 1;
    }
    g_menu_alpha = 0;
    g_menu_fade_state = 1;
    g_menu_page = page_system_option;
    g_menu_system_option_step = 3;
    g_menu_system_option_fade_state = 1;
}

}  // namespace

// The highlight and the texts start at alpha 0 with their fades set, and the draw calls raise
// them.
void pause_begin() {
    g_paused = PAUSE_OPENING;
    g_pause_box_alpha = 0;
    g_pause_box_fade_state = 1;
    g_pause_menu_cursor = row_monitor;
    g_menu_alpha = 0;
    g_menu_fade_state = 1;
    g_pause_input_delay = PAUSE_INPUT_DELAY;
#if EMBER_EDITION
    g_pause_loop_choice = ember_D_00290DC0;
#endif
    vibration_suspend();
    vibration_stop_all();
    streams_pause();
    if (g_replay_buffer_state == buffer_recording) g_replay_buffer_state = buffer_held;
}

// Undoes pause_begin. Only a buffer in the held state goes back to recording, so a pause cannot
// start a recording that was not running.
void pause_end() {
    g_paused = PAUSE_OFF;
    streams_resume();
    g_pause_lock_timer = PAUSE_REOPEN_LOCK;
    vibration_resume();
    if (g_replay_buffer_state == buffer_held) g_replay_buffer_state = buffer_recording;
}

void pause_menu_cursor_move() { cursor_step(); }

// Does nothing when the attract sequence is already at its settings notice or menu step. Otherwise
// the screen is torn down before the attract task starts, with its first step passed in reg_d0.
void pause_menu_quit_confirm() {
    if (g_attract_step == ATTRACT_STEP_SETTINGS_NOTICE || g_attract_step == ATTRACT_STEP_MENU) return;
    game_screen_teardown();
    sfx_menu_confirm();
    reg_set_w(reg_d0, attract_after_game);
    attract_task_start();
}

void pause_menu_update() {
    if (g_pause_input_delay > 0) --g_pause_input_delay;
    // The delay is counted down just before this test, so from 40 it reaches 0 on the fortieth
    // menu frame and Start already works in that frame.
    if (g_pause_input_delay == 0 && pause_pressed(pad_button_start)) {
        sfx_menu_confirm();
        g_paused = PAUSE_CLOSING;
        return;
    }
    // A cursor move uses up the frame, so left or right pressed with it cannot change the row just
    // reached.
    if (cursor_step()) return;
    const bool left = pause_repeated(pad_button_left), right = pause_repeated(pad_button_right);
    switch (g_pause_menu_cursor) {
    case row_monitor:
        if (left || right) monitor_mode_step(left ? -1 : 1);
        break;
    case row_vibration:
        if (left || right) vibration_toggle();
        break;
    case row_wallpaper:
        if (left || right) wallpaper_step(left ? -1 : 1);
        break;
    case row_map:
        if (left || right) {
            sfx_menu_tick();
            g_stage_map_enabled = g_stage_map_enabled != 0 ? 0 : 1;
        }
        break;
    case row_adjust:
        if (pause_pressed(pad_button_circle)) {
            sfx_menu_confirm();
            g_menu_alpha = MENU_ALPHA_FULL;
            // The edit starts from the offsets in force; cross can then drop it without anything
            // to undo but the display.
            g_menu_display_offset_x = g_display_offset_x;
            g_menu_display_offset_y = g_display_offset_y;
            g_paused = PAUSE_SCREEN_ADJUST;
        }
        break;
    case row_retry:
    case row_quit:
        if (pause_pressed(pad_button_circle)) {
            sfx_menu_confirm();
            g_pause_confirm_cursor = answer_no;
            g_paused = PAUSE_QUESTION;
        }
        break;
#if EMBER_EDITION
    case row_round_select:
        if (left || right) {
            sfx_menu_tick();
            g_pause_loop_choice = g_pause_loop_choice != 0 ? 0 : 1;
        }
        break;
#endif
    // A cursor outside the known rows is brought back to the first one.
    default:
        g_pause_menu_cursor = row_monitor;
        break;
    }
#if EMBER_EDITION
    ember_D_00290DC0 = g_pause_loop_choice;
#endif
}

// YES in a practice run or playback goes to the replay code; in arcade play only QUIT has an
// effect. Circle on NO and cross on either answer return to the menu.
void pause_menu_confirm() {
    if (pause_pressed(pad_button_circle) && g_pause_confirm_cursor == answer_yes) {
        if (practice() || playback()) {
            // The replay task takes over: QUIT through its result screen (the exit screen in a
            // playback), RETRY from the run's start.
            sfx_menu_confirm();
            if (g_pause_menu_cursor == row_quit) {
                replay_start_result();
            } else {
                game_screen_teardown();
                replay_start_run();
            }
            return;
        }
        if (g_pause_menu_cursor == row_quit) pause_menu_quit_confirm();
        return;
    }
    if ((pause_pressed(pad_button_circle) && g_pause_confirm_cursor == answer_no) || pause_pressed(pad_button_cross)) {
        sfx_menu_confirm();
        g_paused = PAUSE_MENU;
        return;
    }
    // The answers lie left and right, YES first, so left acts only on NO and right only on YES.
    // Zeroing the growth makes the newly chosen text swell again.
    if (pause_pressed(pad_button_left) && g_pause_confirm_cursor == answer_no) {
        sfx_menu_tick();
        g_pause_confirm_cursor = answer_yes;
        g_pause_item_shrink = 0;
    } else if (pause_pressed(pad_button_right) && g_pause_confirm_cursor == answer_yes) {
        sfx_menu_tick();
        g_pause_confirm_cursor = answer_no;
        g_pause_item_shrink = 0;
    }
}

// On leaving, the menu texts fade in again from 0, because the adjust picture had replaced them.
void pause_screen_adjust_update() {
    const std::size_t pad = pause_pad();
    if (!screen_adjust_step(g_pad_trigger[pad], g_pad_repeat[pad])) return;
    g_menu_alpha = 0;
    g_menu_fade_state = 1;
    g_paused = PAUSE_MENU;
}

// Handlers write reg_a0 and reg_d0, so the whole register image and cond_flag are kept across the
// step. A value a handler leaves in a register therefore serves only calls made within that step.
void pause_update() {
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    switch (g_paused) {
    case PAUSE_REQUESTED:
        pause_begin();
        break;
    case PAUSE_OPENING:
        sfx_menu_confirm();
        g_paused = PAUSE_MENU;
        break;
    case PAUSE_MENU:
        pause_menu_update();
        break;
    case PAUSE_CLOSING:
        pause_end();
        break;
    case PAUSE_QUESTION:
        pause_menu_confirm();
        break;
    case PAUSE_SCREEN_ADJUST:
        pause_screen_adjust_update();
        break;
    default:
        break;
    }
    cond_flag = kept_flag;
    kept.restore();
}

// Reads entry 2 of the pad arrays instead of the pausing pad. The edited offsets are not loaded
// here, so whoever opens the page must set them first.
void menu_screen_adjust_page() {
    if (screen_adjust_step(g_pad_trigger[2], g_pad_repeat[2])) leave_page_16();
}

void menu_screen_adjust_draw() {
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    gfx_draw_color_box(0, 0, 450, 224, 80, 96, 1, 1, 1);
    screen_adjust_frame_draw();
    text_queue_clear();
    frame_draw_wide_left_panel(128);
    gfx_draw_color_box(12, 8, 112, 208, 300, 64, 1, 1, 64);
    reg_a0 = menu_text_pointer(g_menu_screen_adjust_help);
    menu_message_draw(98, 8);
    text_flush();
    char pair[16];
    // The buffer has room for the longest pair two signed bytes can give, and it stays alive until
    // the queue is flushed below.
    std::snprintf(pair, sizeof pair, "%3d,%d", g_menu_display_offset_x, g_menu_display_offset_y);
    glyph_queue_clear();
    reg_a0 = reinterpret_cast<std::uint8_t*>(pair);
    glyph_queue_add(216, 84, 300, 0, 128, 128, 1);
    glyph_queue_flush();
    cond_flag = kept_flag;
    kept.restore();
}

void pause_menu_draw() {
    if (g_paused == PAUSE_OFF) return;
    // Tested before the range check below, which would otherwise reject 11 along with the unknown
    // states. The adjust picture saves the registers itself.
    if (g_paused == PAUSE_SCREEN_ADJUST) {
        menu_screen_adjust_draw();
        return;
    }
    if (g_paused > PAUSE_QUESTION) return;
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    gfx_draw_color_box(0, 0, 450, 224, 80, 96, 1, 1, 1);
    pause_menu_box_draw();
    pause_menu_items_draw();
    pause_labels_draw();
    cond_flag = kept_flag;
    kept.restore();
}
