// The continue countdown of a side out of ships (task 13) and the two continue panels the game task
// draws: the small " CONTINUE     " line of one side while the other plays on, and the wide
// countdown when nobody plays (enemies stand still meanwhile). When the offer runs out the side
// either leaves and the other plays on, or the game is over: every task ends and GAME OVER starts.
#include "game/frontend/continue.hpp"

#include "game/edition/edition.hpp"
#include "game/frontend/coins.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/pickups.hpp"
#include "game/play/scores.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

std::uint8_t g_name_entry_player;
std::uint8_t g_name_entry_player_pad;
std::int32_t D_0028E998, D_0028E99C;
std::uint16_t g_p1_continue_count, g_p2_continue_count;
// Panel 0 serves player 1's small countdown and also the wide one, whichever side asks for it;
// panel 1 serves player 2's small countdown.
ContinuePanel g_continue_panels[2];

// The links (+4 to +16) are stored at boot.
constinit std::array<std::uint16_t, CONTINUE_RECORD_WORDS> continue_player1 = slot_placeholders_stamp(
    std::array<std::uint16_t, CONTINUE_RECORD_WORDS>{0x0036, 1}, {CONTINUE_RECORD_PRICE_RESET, 4, 4});
constinit std::array<std::uint16_t, CONTINUE_RECORD_WORDS> continue_player2 = slot_placeholders_stamp(
    std::array<std::uint16_t, CONTINUE_RECORD_WORDS>{0x0036, 15}, {CONTINUE_RECORD_PRICE_RESET, 4, 4});

namespace {

// Continue task work bytes.
constexpr std::size_t C_SEEN = 2, C_PHASE = 3, C_FRAMES = 4, C_DIGIT = 5, C_SIDE = 6, C_RECORD = 8, C_BEGUN = 0x14;
constexpr std::uint8_t PHASE_RUN = 1, PHASE_CLOSE = 2, PHASE_REJOINED = 3, PHASE_GAME_OVER = 4;
// Each digit lasts 61 runs, since the frame count goes from 60 down to 0 and falls below it on the
// 61st; from 9 to the end of 0 that makes 610 runs when nothing restarts, holds or shortens the
// count.
constexpr std::uint8_t DIGIT_FRAMES = 60, FIRST_DIGIT = 9;
constexpr std::uint16_t SHOT_BUTTONS = 0x70;
constexpr std::uint16_t TASK_GAME_OVER = 14;
constexpr std::uint16_t PANEL_ROW = 51, PANEL_ATTRIBUTE = 2, P1_COLUMN = 1, P2_COLUMN = 15, DIGIT_COLUMN = 10;
#if EMBER_EDITION
// The credit lines: a side's remaining joins, on the row above the countdown.
constexpr std::uint16_t CREDIT_ROW = 50, CREDIT_COUNT_OFFSET = 10;
constexpr char credit_label_p1[] = "1P_CREDIT     ", credit_label_p2[] = "2P_CREDIT     ";
#endif
constexpr std::uint16_t IVORY_CROWN_NO_CONTINUE_STAGE = 4;
// The wide countdown's two deferred blocks: (row offset, column offset, height - 1, width - 1).
constexpr std::uint32_t TITLE_ROW = 140, TITLE_COLUMN = 1024, TITLE_HEIGHT = 3, TITLE_WIDTH = 19;
constexpr std::uint32_t DIGIT_ROW = 116, DIGIT_COLUMN_OFFSET = 3072, DIGIT_HEIGHT = 7, DIGIT_WIDTH = 3,
                        DIGIT_SHEET_WIDTH = 12;
// The indexes move in steps of 4 and are divided by 4 on use: the title runs from 0 to 64, which
// is 17 frames, and the digit through 0, 4 and 8, which is 3.
constexpr std::uint16_t TITLE_INDEX_LAST = 64, DIGIT_INDEX_LAST = 11;

std::uint8_t* task() { return reg_a5; }
int side_of(const std::uint8_t* t) { return arcade_byte_read(t, C_SIDE) == 0 ? 0 : 1; }

std::uint8_t* record_of(const std::uint8_t* t) {
    return static_cast<std::uint8_t*>(pc_arcade_address_decode(arcade_long_read(t, C_RECORD)));
}
void* record_link(const std::uint8_t* record, std::size_t at) {
    return pc_arcade_address_decode(arcade_long_read(record, at));
}
void record_call(const std::uint8_t* record, std::size_t at) {
    call_routine(reinterpret_cast<Routine>(record_link(record, at)));
}

// The digit byte that the side's record links to (the side's own panel).
void digit_write(const std::uint8_t* t, std::uint8_t digit) {
    *static_cast<std::uint8_t*>(record_link(record_of(t), CONTINUE_RECORD_DIGIT)) = digit;
}

// +4/+5 = 60/9; with `shown`, the 9 also goes to the side's panel.
void count_restart(std::uint8_t* t, bool shown) {
    arcade_byte_write(t, C_FRAMES, DIGIT_FRAMES);
    arcade_byte_write(t, C_DIGIT, FIRST_DIGIT);
    if (shown) digit_write(t, FIRST_DIGIT);
}

bool nobody_plays() {
    game_both_players_out_check();
    return cond_flag != 0;
}
bool stage_clear_runs() {
    stage_clear_running_check();
    return cond_flag != 0;
}

void panel_close(int side) {
    reg_set_w(reg_d1, static_cast<std::uint16_t>(side));
    continue_panel_close();
}
void panel_step_set(std::uint16_t step, int panel) {
    reg_set_w(reg_d0, step);
    reg_set_w(reg_d1, static_cast<std::uint16_t>(panel));
    continue_panel_step_set();
}

// With the setting on and no simulation, the first loop offers a continue on every stage; later
// loops offer one only while ivory_crown_active holds, and not on stage 4.
bool continue_offered() {
    if (g_setting_continue == 0 || g_simulation_active != 0) return false;
    if (g_loop == 0) return true;
    return ivory_crown_active() && g_stage != IVORY_CROWN_NO_CONTINUE_STAGE;
}

// Every task ends; GAME OVER begins. A game over on the first stage of the first loop never
// offers the replay save.
void continue_to_game_over() {
    music_stop();
    sound_stop_effects();
    fades_reset();
    // Has to come before task_start, or the game over task would be ended with the others.
    task_reset_all();
    reg_set_w(reg_d0, TASK_GAME_OVER);
    task_start();
    if (g_loop != 0 || g_stage != 0) g_game_over_after_continue = 1;
}

void continue_task_begin(std::uint8_t* t) {
    const int side = side_of(t);
    arcade_byte_write(t, C_PHASE, PHASE_RUN);
    auto& record = side == 0 ? continue_player1 : continue_player2;
    // The record must be stored before count_restart, which finds the panel's digit byte through
    // it. This run just sets up; counting begins on the next one.
    arcade_long_write(t, C_RECORD, pc_arcade_address_encode(record.data()));
    arcade_word_write(t, C_BEGUN, 1);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    player_panel_show();
    (side == 0 ? hud_p1_caption_clear_shifted : hud_p2_caption_clear_shifted)();
    count_restart(t, true);
}

// The offer has run out, or there was none.
void continue_offer_end(std::uint8_t* t) {
    const int side = side_of(t);
    record_call(record_of(t), CONTINUE_RECORD_PRICE_RESET);
    // This test is wider than continue_offered: on stage 4 of a later loop with ivory_crown_active
    // no continue is offered, yet the side merely leaves while the other still plays.
    if (g_simulation_active == 0 && (ivory_crown_active() || g_loop == 0) && !nobody_plays()) {
        arcade_byte_write(t, C_PHASE, PHASE_CLOSE);
        count_restart(t, true);
        panel_close(side);
        task_stop_self();
        return;
    }
    arcade_byte_write(t, C_PHASE, PHASE_GAME_OVER);
    continue_to_game_over();
}

void continue_task_run(std::uint8_t* t) {
    const int side = side_of(t);
    // Asked on each run, so a countdown already under way ends as soon as the offer no longer
    // holds.
    if (!continue_offered()) return continue_offer_end(t);
    const bool alone = nobody_plays();
    if (alone) {
        if (arcade_byte_read(t, C_SEEN) == 0) {
            // C_SEEN remembers that the wide countdown is on, so the restart from 9 happens once
            // at the change and not on every run.
            arcade_byte_write(t, C_SEEN, 1);
            bee_counts_reset();
            count_restart(t, true);
        }
        // Asked for again on each run, and by either side's task; continue_panel_step_set ignores
        // a step already in force, so repeating it does not restart the drawing.
        panel_step_set(3, 0);
        enemies_stop();
    } else {
        if (arcade_byte_read(t, C_SEEN) != 0) {
            // A player has come back: the wide countdown gives way to the small one.
            arcade_byte_write(t, C_SEEN, 0);
            // For side 0 the erase step set here is replaced at once by step 1 below, and the
            // small countdown's first run clears the wide blocks itself. For side 1, panel 0
            // erases while panel 1 starts.
            panel_close(side);
            count_restart(t, true);
        }
        panel_step_set(1, side);
    }
    // A running stage clear holds the count: no digit is lost, and a coin added meanwhile is
    // noticed afterwards, because this task leaves the shown counts alone until then.
    if (stage_clear_runs()) return;

    record_call(record_of(t), CONTINUE_RECORD_PRESSED);
    if ((reg_w(reg_d0) & SHOT_BUTTONS) != 0) {
        if (alone) {
            // Both sides' continue tasks lose the rest of their digit.
            reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
            reg_set_w(reg_d1, PLAYER_SLOT_CLEAR_CONTINUE_FLAGS);
            player_slot_request();
        } else {
            // 0 becomes -1 just below, so the digit drops in this same run.
            arcade_byte_write(t, C_FRAMES, 0);
        }
    }
    auto frames = static_cast<std::int8_t>(arcade_byte_read(t, C_FRAMES) - 1);
    if (frames < 0) {
        frames = DIGIT_FRAMES;
        const auto digit = static_cast<std::int8_t>(arcade_byte_read(t, C_DIGIT) - 1);
        arcade_byte_write(t, C_DIGIT, static_cast<std::uint8_t>(digit));
        // Digit 0 has had its full time by now. Leaving here keeps the stored 255 from reaching a
        // panel, whose digit selects an entry of continue_digit_frames.
        if (digit < 0) {
            arcade_byte_write(t, C_FRAMES, static_cast<std::uint8_t>(frames));
            return continue_offer_end(t);
        }
    }
    arcade_byte_write(t, C_FRAMES, static_cast<std::uint8_t>(frames));

    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    credit_display_changed_check();
    // A change in the side's coins or credits gives the full countdown back. The panel needs no
    // write here because the digit is stored just below.
    if (cond_flag != 0) count_restart(t, false);

    const std::uint8_t digit = arcade_byte_read(t, C_DIGIT);
    if (!nobody_plays()) {
        digit_write(t, digit);
    } else {
        // The wide countdown reads panel 0 whichever side's task runs, so player 2's digit goes
        // there too and not through its own record.
        arcade_byte_write(&g_continue_panels[0], CONTINUE_PANEL_DIGIT, digit);
    }
}

// ---- Panels ----

ContinuePanel& panel() { return *reinterpret_cast<ContinuePanel*>(reg_a4); }

void print(const char* text, std::uint16_t column, std::uint16_t row) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = PANEL_ATTRIBUTE;
    text_layer_print();
}

// One cell of the row (51 unless given) with the hexadecimal digit of the value's low four bits
// (both editions; the first edition's coin texts have the same routine).
void hex_digit_put(std::uint16_t column, std::uint32_t value, std::uint16_t row = PANEL_ROW) {
    static constexpr char digits[] = "0123456789ABCDEF";
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    reg_d3 = 0;
    // The character goes in the high word and the attribute in the low one: value 7 is the
    // character 0x37, so with attribute 2 reg_d4 becomes 0x00370002.
    reg_d4 = static_cast<std::uint32_t>(static_cast<unsigned char>(digits[value & 0x0F])) << 16 | PANEL_ATTRIBUTE;
    text_layer_put();
}

void rows_blank(std::uint16_t column) {
    print(continue_text_blank, column, PANEL_ROW);
    print(continue_text_blank, column, PANEL_ROW - 1);
}

void deferred_block(std::uint32_t row, std::uint32_t column, std::uint32_t height, std::uint32_t width) {
    reg_d0 = row;
    reg_d1 = column;
    reg_d2 = height;
    reg_d3 = width;
}

void wide_blocks_clear() {
    deferred_block(TITLE_ROW, TITLE_COLUMN, TITLE_HEIGHT, TITLE_WIDTH);
    deferred_text_clear();
    deferred_block(DIGIT_ROW, DIGIT_COLUMN_OFFSET, DIGIT_HEIGHT, DIGIT_WIDTH);
    deferred_text_clear();
}

std::uint16_t small_column(const ContinuePanel& p) { return p.side == 0 ? P1_COLUMN : P2_COLUMN; }

#if EMBER_EDITION
// A side's credit line on row 50: its label and its remaining joins (the low four bits).
void credit_line_print(int side) {
    const std::uint16_t column = side == 0 ? P1_COLUMN : P2_COLUMN;
    print(side == 0 ? credit_label_p1 : credit_label_p2, column, CREDIT_ROW);
    // Printed after the label, whose trailing spaces cover this cell: a label at column 1 has its
    // count at 11, one at column 15 at 25.
    hex_digit_put(static_cast<std::uint16_t>(column + CREDIT_COUNT_OFFSET),
                  side == 0 ? g_p1_continue_count : g_p2_continue_count, CREDIT_ROW);
}
#endif

// A changed digit plays the countdown sound.
void digit_sound(ContinuePanel& p) {
    const std::uint8_t digit = arcade_byte_read(&p, CONTINUE_PANEL_DIGIT);
    // CONTINUE_PANEL_LAST is set to 0 when a countdown starts, so the first 9 already plays the
    // sound.
    if (digit == arcade_byte_read(&p, CONTINUE_PANEL_LAST)) return;
    arcade_byte_write(&p, CONTINUE_PANEL_LAST, digit);
    sfx_countdown();
}

}  // namespace

// Indexed by the panel's step, so the order must match the numbers that continue_panel_step_set
// and continue_panel_close store.
const std::array<ContinueRoutine, CONTINUE_STEP_COUNT> continue_step_routines{{
    nullptr,  // 0: off, never called
    continue_panel_step_countdown,
    continue_panel_step_erase_small,
    continue_panel_step_countdown_wide,
    continue_panel_step_erase_wide,
}};

void continue_task() {
    std::uint8_t* const t = task();
    const std::uint8_t phase = arcade_byte_read(t, C_PHASE);
    if (phase == 0) return continue_task_begin(t);
    switch (phase) {
    case PHASE_CLOSE:
        panel_close(side_of(t));
        task_stop_self();
        return;
    case PHASE_REJOINED:
        arcade_byte_write(t, C_PHASE, PHASE_CLOSE);
        count_restart(t, true);
        panel_close(side_of(t));
        task_stop_self();
        return;
    case PHASE_GAME_OVER:
        return continue_to_game_over();
    default:
        return continue_task_run(t);
    }
}

void continue_panels_clear() {
    g_continue_panels[0] = ContinuePanel{};
    g_continue_panels[1] = ContinuePanel{};
    const RegisterImage kept;
    reg_set_w(reg_d0, CONTINUE_TEXT_PALETTE);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(continue_palette.data()));
    text_palette_load();
    kept.restore();
}

void continue_panels_update() {
    for (int n = 0; n < 2; ++n) {
        ContinuePanel& p = g_continue_panels[n];
        // Step 0 has a null entry in the table and must not be called.
        if (p.step == 0) continue;
        // The step routines find their panel through reg_a4. Panel 0 runs first, so its wide
        // countdown can turn panel 1 off, and its erase can blank row 50, before panel 1 draws.
        reg_a4 = reinterpret_cast<std::uint8_t*>(&p);
        reg_d7 = n == 0 ? 1 : 0;
        call_routine(routine_at(continue_step_routines, p.step));
    }
}

void continue_panel_step_set() {
    ContinuePanel& p = g_continue_panels[reg_w(reg_d1) == 0 ? 0 : 1];
    if (p.step == reg_w(reg_d0)) return;
    p.step = reg_w(reg_d0);
    // Tells the step routine to do its first-run work; with the flag left at 1 a changed step
    // would skip its clearing and setup.
    p.started = 0;
    p.side = reg_w(reg_d1);
}

void continue_panel_close() {
    const std::uint16_t side = reg_w(reg_d1);
    ContinuePanel* changed = nullptr;
    // Player 2 closing while the wide countdown is up must act on panel 0, as its own panel was
    // turned off when the wide one began.
    if (side == 1 && g_continue_panels[0].step == 3) {
        changed = &g_continue_panels[0];
        changed->step = 4;
    } else {
        ContinuePanel& own = g_continue_panels[side == 0 ? 0 : 1];
        if (own.step == 0) return;
        own.step = own.step == 1 ? 2 : 4;
        changed = &own;
    }
    changed->started = 0;
    changed->side = side;
}

void continue_panel_step_countdown() {
    const RegisterImage kept;
    ContinuePanel& p = panel();
    if (stage_clear_runs()) {
        rows_blank(small_column(p));
        // A countdown task that still runs sets step 1 again, so the line stays blank until the
        // stage clear ends and is then drawn after a fresh setup.
        p.step = 0;
        return kept.restore();
    }
    if (p.started == 0) {
        // Both columns are blanked, because the wide countdown prints credit lines for both sides
        // in the edition that has them.
        rows_blank(P1_COLUMN);
        rows_blank(P2_COLUMN);
        p.started = 1;
        arcade_byte_write(&p, CONTINUE_PANEL_LAST, 0);
        wide_blocks_clear();
        p.row = PANEL_ROW;
        p.column = small_column(p);
    }
    print(continue_text_continue, p.column, PANEL_ROW);
    digit_sound(p);
    hex_digit_put(static_cast<std::uint16_t>(p.column + DIGIT_COLUMN), arcade_byte_read(&p, CONTINUE_PANEL_DIGIT));
#if EMBER_EDITION
    credit_line_print(p.side == 0 ? 0 : 1);
#endif
    kept.restore();
}

void continue_panel_step_erase_small() {
    ContinuePanel& p = panel();
    if (p.started != 0) return;
    const RegisterImage kept;
    rows_blank(small_column(p));
    p.step = 0;
    kept.restore();
}

void continue_panel_step_countdown_wide() {
    const RegisterImage kept;
    ContinuePanel& p = panel();
    if (p.started == 0) {
        p.started = 1;
        arcade_byte_write(&p, CONTINUE_PANEL_TITLE_RELOAD, 3);
        // A divider of 0 falls below 0 at once, so the title is drawn on the first run and then,
        // with the reload of 3, on every 4th; its 17 frames take 68 runs.
        arcade_byte_write(&p, CONTINUE_PANEL_TITLE_DIV, 0);
        p.title_index = 0;
        arcade_byte_write(&p, CONTINUE_PANEL_DIGIT_RELOAD, 0);
        // Starts at 1 with a reload of 0, so the first digit frame is drawn for two runs, and from
        // then on the frame advances on each run.
        arcade_byte_write(&p, CONTINUE_PANEL_DIGIT_DIV, 1);
        p.digit_index = 0;
        arcade_byte_write(&p, CONTINUE_PANEL_LAST, 0);
        print(continue_text_blank, P1_COLUMN, PANEL_ROW);
        print(continue_text_blank, P2_COLUMN, PANEL_ROW);
#if EMBER_EDITION
        print(continue_text_blank, P1_COLUMN, CREDIT_ROW);
        print(continue_text_blank, P2_COLUMN, CREDIT_ROW);
#endif
        // The two countdowns must not run together: panel 1 would print over row 51, just blanked.
        g_continue_panels[1].step = 0;
    }
#if EMBER_EDITION
    credit_line_print(0);
    credit_line_print(1);
#endif
    auto title_div = static_cast<std::int8_t>(arcade_byte_read(&p, CONTINUE_PANEL_TITLE_DIV) - 1);
    if (title_div < 0) {
        title_div = static_cast<std::int8_t>(arcade_byte_read(&p, CONTINUE_PANEL_TITLE_RELOAD));
        deferred_block(TITLE_ROW, TITLE_COLUMN, TITLE_HEIGHT, TITLE_WIDTH);
        reg_d4 = routine_at(continue_title_frames, p.title_index / 4);
        deferred_text_put();
        p.title_index = static_cast<std::uint16_t>(p.title_index + 4);
        if (p.title_index > TITLE_INDEX_LAST) p.title_index = 0;
    }
    arcade_byte_write(&p, CONTINUE_PANEL_TITLE_DIV, static_cast<std::uint8_t>(title_div));

    const std::uint8_t digit = arcade_byte_read(&p, CONTINUE_PANEL_DIGIT);
    deferred_block(DIGIT_ROW, DIGIT_COLUMN_OFFSET, DIGIT_HEIGHT, DIGIT_WIDTH);
    // The digit selects a list of frames and digit_index / 4 the frame in it: index 8 draws frame
    // 2 and then returns to 0, as 12 is above 11.
    reg_d4 = routine_at(routine_at(continue_digit_frames, digit), p.digit_index / 4);
    reg_d5 = DIGIT_SHEET_WIDTH;
    deferred_text_put_sheet();
    auto digit_div = static_cast<std::int8_t>(arcade_byte_read(&p, CONTINUE_PANEL_DIGIT_DIV) - 1);
    if (digit_div < 0) {
        digit_div = static_cast<std::int8_t>(arcade_byte_read(&p, CONTINUE_PANEL_DIGIT_RELOAD));
        p.digit_index = static_cast<std::uint16_t>(p.digit_index + 4);
        if (p.digit_index > DIGIT_INDEX_LAST) p.digit_index = 0;
    }
    arcade_byte_write(&p, CONTINUE_PANEL_DIGIT_DIV, static_cast<std::uint8_t>(digit_div));
    digit_sound(p);
    kept.restore();
}

void continue_panel_step_erase_wide() {
    ContinuePanel& p = panel();
    if (p.started == 0) {
        const RegisterImage kept;
        wide_blocks_clear();
        // Row 51 needs no blanking here: the wide countdown cleared it when it began and prints
        // nothing there itself.
        print(continue_text_blank, P1_COLUMN, PANEL_ROW - 1);
        print(continue_text_blank, P2_COLUMN, PANEL_ROW - 1);
        kept.restore();
    }
    p.step = 0;
}

void player_slot_request_destroyed() {
    // reg_d0 is passed through as the caller left it, which is where continue_task_run puts the
    // side for its own request.
    reg_set_w(reg_d1, PLAYER_SLOT_NEXT_SHIP);
    player_slot_request();
}

void player_slot_request_bomb_display() {
    reg_set_w(reg_d1, PLAYER_SLOT_DRAW_BOMBS);
    player_slot_request();
}
