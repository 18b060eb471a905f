// The replay slot list, the save prompt after a recorded run, the next part of a replay being
// played, and the loads of the disc's demo replays.
#include "game/saves/replay_slots.hpp"

#include <cstdio>
#include <cstring>

#include "game/edition/edition.hpp"
#include "game/menus/menu.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/text/menu_frames.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#if EMBER_EDITION
#include "game/menus/simulation.hpp"
#endif

std::uint8_t g_replay_slots_state;
std::uint8_t g_replay_slots_cursor;
std::uint8_t g_replay_slots_fade;
// Runs from 0 to 128 and is moved by replay_slots_draw, while replay_slots_closing waits for it to
// reach 0.
std::int32_t g_replay_slots_alpha;
// Index into the pad arrays; 2 is the merged pad, which also stands in for a value out of range.
std::uint8_t g_replay_slots_pad;
std::uint8_t g_replay_slots_saving;
// Chooses between card and disc for the list, and also for the search for the next part in
// replay_save_prompt_update.
std::uint8_t g_replay_slots_from_disc;
// Shared by the card save and the card load; the circle press in select_input sets it back to the
// start.
std::uint8_t g_replay_slots_step;
// Holds the outcome of a save while the card is checked again, since the result is returned some
// frames after the write has ended.
std::uint32_t replay_slots_card_save_state;
std::uint8_t g_replay_slot_loaded;
// One counter with two uses: replay_file_finalize runs it through 0, 1 and 2 to 17, the search for
// the next part through lookup_start to lookup_end. Zero means that no prompt is active, and
// replay_save_prompt_draw then draws nothing.
std::uint32_t g_replay_save_prompt_step;
std::uint8_t g_replay_disc_load_step;
// Keeps the row between the calls of replay_disc_file_load, whose last step reads this and not its
// argument.
std::uint8_t g_replay_disc_load_slot;
std::uint8_t g_replay_disc_load_failed;

// Three sections and a prompt: 0 to 3 are the difficulties, 4 to 7 the power styles by doll / 2, 8
// and 9 the ships by type / 2. Entry 4 is empty because a doll value of 0 names no style. The last
// entry is Shift-JIS text. A moved entry needs the text_ constants below changed with it.
const char* const g_replay_slot_difficulty_names[REPLAY_SLOT_TEXTS] = {
    "EASY",
    "NORMAL",
    "HARD",
    "V-HARD",
    "",
    "SHOT",
    "LASER",
    "EXPERT",
    "ATYPE",
    "BTYPE",
    "\x83\x5A\x81\x5B\x83\x75\x82\xB7\x82\xE9\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x81\x5E\x91\x49\x91\xF0"
    "\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42\x81\x5E      \x81\x9B\x8C\x88\x92\xE8  \x81\x7E\x96\xDF"
    "\x82\xE9\x81\x8F",  // "セーブするファイルを／選択して下さい。／      ○決定  ×戻る￥"
};

namespace {

constexpr std::uint8_t fade_none = 0, fade_in = 1, fade_out = 2;
// The list's alpha takes 32 draws from 0 to 128 in steps of 4; the overlay takes 16 in steps of 8.
constexpr std::int32_t alpha_full = 128, alpha_step = 4, overlay_step = 8, menu_alpha_half = 64;
constexpr int pads = 3, merged_pads = 2;
constexpr std::uint8_t step_start = 0, step_running = 1, step_card_check = 2;
// The 16 prompt steps from 2 to 17 match the overlay's fade-out: 128 / 8 = 16 draws.
constexpr std::uint32_t prompt_list = 1, prompt_fade_first = 2, prompt_done = 17;
constexpr std::uint32_t lookup_start = 0, lookup_find = 1, lookup_load = 2, lookup_end = 3;
constexpr std::uint8_t no_stage = 255;
constexpr std::uint16_t style_absent = 255;
constexpr std::size_t text_difficulty_first = 0, text_difficulty_end = 4, text_style_first = 4,
                      text_style_end = 8, text_ship_first = 8, text_ship_end = 10;
constexpr int depth = 300, intensity = 128;
// Rows run down the picture from x 394, 34 apart.
constexpr int row_x_first = 394, row_x_step = 34;
// Image offsets of the scores stored in a replay's snapshot.
constexpr std::size_t stored_p1_digits = 0x368E, stored_p1_score = 0x367C, stored_p1_billions = 0x3688,
                      stored_p2_digits = 0x3692, stored_p2_score = 0x3680, stored_p2_billions = 0x368A;
// Only the first six bytes of the session id decide whether two parts belong to the same run.
constexpr std::size_t session_compared = 6;

// A cursor outside the list counts as row 0, so the result can index g_replay_slot_infos without a
// further check.
int cursor_row() { return g_replay_slots_cursor < REPLAY_SLOT_ROWS ? g_replay_slots_cursor : 0; }

const std::uint8_t* record_bytes(int row) { return reinterpret_cast<const std::uint8_t*>(&g_replay_slot_infos[row]); }

// Reads a word low byte first, whatever the host's byte order or the record's alignment.
std::uint16_t record_word(const std::uint8_t* record, std::size_t offset) {
    return static_cast<std::uint16_t>(record[offset] | record[offset + 1] << 8);
}

// The list fades in again with the overlay's dim box from half.
void list_fade_in() {
    g_replay_slots_fade = fade_in;
    g_menu_alpha = menu_alpha_half;
    g_menu_fade_state = 1;
}

// Starts the card watch again from its first step and empties the rows, so no row of an earlier
// card stays on show. The cursor is not touched.
void card_rescan() {
    g_memcard_watch_step = 0;
    replay_slot_infos_clear();
    g_replay_slots_state = REPLAY_SLOTS_SCANNING;
}

// Up and down with repeat move the cursor, wrapping both ways, with the move sound.
void cursor_input(std::size_t pad) {
    const PadButtons repeat = g_pad_repeat[pad];
    if ((repeat & pad_button_up) != 0) {
        sfx_menu_move();
        // Row 0 wraps to REPLAY_SLOT_ROWS - 1. Up is tested first, so it wins when both directions
        // are set.
        g_replay_slots_cursor = static_cast<std::uint8_t>(cursor_row() == 0 ? REPLAY_SLOT_ROWS - 1 : cursor_row() - 1);
    } else if ((repeat & pad_button_down) != 0) {
        sfx_menu_move();
        g_replay_slots_cursor =
            static_cast<std::uint8_t>(cursor_row() == REPLAY_SLOT_ROWS - 1 ? 0 : cursor_row() + 1);
    }
}

// Cross closes the list, circle saves or loads; the cursor moves in the same frame whatever
// happened.
void select_input(bool can_save) {
    const std::size_t pad = g_replay_slots_pad < pads ? g_replay_slots_pad : merged_pads;
    const PadButtons trigger = g_pad_trigger[pad];
    if ((trigger & pad_button_cross) != 0) {
        sfx_menu_confirm();
        // The list is not closed yet: replay_slots_draw fades it out first, and
        // replay_slots_closing sets the closed state once the alpha is 0.
        g_replay_slots_state = REPLAY_SLOTS_CLOSING;
        g_replay_slots_fade = fade_out;
    } else if ((trigger & pad_button_circle) != 0) {
        g_replay_slots_step = step_start;
        // Saving needs both the card's list and a list opened for saving; otherwise circle loads
        // the row.
        if (can_save && g_replay_slots_saving != 0) {
            g_replay_slots_state = REPLAY_SLOTS_SAVING;
            sfx_menu_confirm();
        } else {
            const std::uint16_t row_state = g_replay_slot_infos[cursor_row()].state;
            // Empty rows and rows of another version ignore circle without a sound. A damaged row
            // goes on to the load, which makes its own checks.
            if (row_state != SLOT_EMPTY && row_state != SLOT_OTHER_VERSION) {
                g_replay_slots_state = REPLAY_SLOTS_LOADING;
                sfx_menu_confirm();
            }
        }
    }
    cursor_input(pad);
}

// After a load: the list's help fades in again and the row is remembered.
void load_finished() {
    g_menu_fade_state = 1;
    g_menu_alpha = menu_alpha_half;
    // Set once the load has ended, before its success is known, so a refused replay's row is
    // remembered too.
    g_replay_slot_loaded = static_cast<std::uint8_t>(cursor_row());
}

template <typename T>
T stored_value(const std::uint8_t* image, std::size_t offset) {
    T value;
    // The copy avoids an aligned read: an offset such as 0x368E is not a multiple of four.
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

// One start score against the file's: printed, then compared to the bit.
template <typename T>
bool start_value_matches(const char* line, T start, const std::uint8_t* image, std::size_t offset) {
    // The type of the start value also sets how many bytes are read from the image, so a variable
    // of another width would change the comparison.
    const T stored = stored_value<T>(image, offset);
    std::printf(line, static_cast<unsigned>(start), static_cast<unsigned>(stored));
    return start == stored;
}

// A text of the row table, or the empty text for an index outside [first, end).
const char* row_text(std::size_t index, std::size_t first, std::size_t end) {
    // An index outside the section gives the empty text and not a neighbour's: ship type 4 makes 8
    // + 2 = 10, which is past the ships and would otherwise reach the prompt.
    return index >= first && index < end ? g_replay_slot_difficulty_names[index] : "";
}

void row_label(const char* text, int x, int y, std::int32_t alpha, int wide) {
    // glyph_queue_add takes its text from a0, so the register has to be set directly before the
    // call.
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    glyph_queue_add(x, y, depth, 0, intensity, alpha, wide);
}

}  // namespace

// ---- The list ----

void replay_slots_open(int saving, int pad, int from_disc) {
    // Opening just notes the request. The next replay_slots_update calls replay_slots_start, which
    // clears the fade, the alpha and the cursor and begins the scan.
    g_replay_slots_state = REPLAY_SLOTS_OPENING;
    g_replay_slots_saving = static_cast<std::uint8_t>(saving);
    g_replay_slots_pad = static_cast<std::uint8_t>(pad);
    g_replay_slots_from_disc = static_cast<std::uint8_t>(from_disc);
}

void replay_slots_close() {
    g_replay_slots_state = REPLAY_SLOTS_CLOSING;
    g_replay_slots_fade = fade_out;
}

void replay_slots_reset() {
    // Closes at once, without the fade-out that replay_slots_close asks for.
    g_replay_slots_fade = fade_none;
    g_replay_slots_alpha = 0;
    g_replay_slots_state = REPLAY_SLOTS_CLOSED;
}

void replay_slots_start() {
    g_replay_slots_fade = fade_none;
    g_replay_slots_alpha = 0;
    g_replay_slots_cursor = 0;
    // The disc's list comes through here as well: the scanning state set by the rescan leads
    // replay_slots_update to the disc's headers.
    card_rescan();
}

void replay_slots_card_scan_begin() { card_rescan(); }

int replay_slots_card_scan_wait() {
    // Called once a frame until the watch reports the card as ready; the list then begins to fade
    // in.
    const int ready = memcard_watch_update();
    if (ready != 0) {
        g_replay_slots_state = REPLAY_SLOTS_READY;
        list_fade_in();
    }
    return ready;
}

int replay_slots_card_ready() {
    // The card is asked once more before input is taken; if it is no longer ready, the scan starts
    // over.
    if (memcard_watch_update() != 0) {
        g_replay_slots_state = REPLAY_SLOTS_SELECTING;
    } else {
        card_rescan();
    }
    return g_replay_slots_state;
}

void replay_slots_card_select() {
    if (memcard_watch_update() == 0) {
        // The card went or changed: its rows are read again, the cursor stays.
        card_rescan();
        return;
    }
    select_input(true);
}

void replay_slots_disc_select() { select_input(false); }

int replay_slots_card_save() {
    // The card functions count slots from 1, the list counts rows from 0.
    const int slot = cursor_row() + 1;
    switch (g_replay_slots_step) {
    case step_start:
        g_replay_slots_step = step_running;
        g_mc_operation_done = 0;
        [[fallthrough]];
    case step_running:
        // Called again in each frame until g_mc_operation_done is set, so this step must stay
        // repeatable.
        mc_replay_save_begin(slot);
        if (g_mc_operation_done == 0) return REPLAY_SLOTS_RESULT_BUSY;
        memcard_watch_recheck();
        g_replay_slots_step = step_card_check;
        g_mc_operation_done = 0;
        g_memcard_watch_step = 0;
        // Kept now because the result is not returned until the card watch, restarted above, is
        // ready again.
        replay_slots_card_save_state = g_mc_save_succeeded;
        // Only a successful save renews the row's record; after a failure the row keeps showing
        // what it did.
        if (g_mc_save_succeeded != 0) replay_slot_info_fill(cursor_row());
        return REPLAY_SLOTS_RESULT_BUSY;
    case step_card_check:
        // The list takes no input until the card is ready again after the write.
        if (memcard_watch_update() == 0) return REPLAY_SLOTS_RESULT_BUSY;
        g_menu_fade_state = 1;
        g_menu_alpha = menu_alpha_half;
        g_replay_slots_state = REPLAY_SLOTS_SELECTING;
        g_replay_slots_step = step_start;
        // A failed save also returns to the selection, and the caller sees no more than the busy
        // result.
        return replay_slots_card_save_state != 0 ? REPLAY_SLOTS_RESULT_SAVED : REPLAY_SLOTS_RESULT_BUSY;
    default:
        return REPLAY_SLOTS_RESULT_BUSY;
    }
}

int replay_slots_card_load() {
    switch (g_replay_slots_step) {
    case step_start:
        g_replay_slots_step = step_running;
        g_mc_operation_done = 0;
        [[fallthrough]];
    case step_running:
        mc_replay_load_begin(cursor_row() + 1);
        if (g_mc_operation_done == 0) return REPLAY_SLOTS_RESULT_BUSY;
        memcard_watch_recheck();
        // Set before the outcome is known, so a failed or refused load leaves the list open for
        // another choice.
        g_replay_slots_state = REPLAY_SLOTS_SELECTING;
        g_mc_operation_done = 0;
        load_finished();
        g_replay_slots_step = step_start;
        if (g_mc_load_succeeded == 0) return REPLAY_SLOTS_RESULT_BUSY;
        // The card load checked the file; the adoption checks it again before it is played.
        return replay_file_adopt() ? REPLAY_SLOTS_RESULT_LOADED : REPLAY_SLOTS_RESULT_BUSY;
    default:
        return REPLAY_SLOTS_RESULT_BUSY;
    }
}

int replay_slots_disc_load() {
    const int row = cursor_row();
    // Nonzero means that the load has ended, not that it succeeded; g_replay_disc_load_failed and
    // the adoption decide that.
    if (replay_disc_file_load(row) == 0) return REPLAY_SLOTS_RESULT_BUSY;
    load_finished();
    if (g_replay_disc_load_failed != 0 || !replay_file_adopt()) {
        // A demo replay that cannot be played: nothing adopted, the list takes input again.
        std::puts("repdat broken");
        g_replay_slots_state = REPLAY_SLOTS_SELECTING;
        g_replay_slots_step = step_start;
        return REPLAY_SLOTS_RESULT_BUSY;
    }
    // Unlike the card's load, success leaves the state at loading, so another update would begin
    // the same load again. The caller has to leave or reset the list on this result.
    return REPLAY_SLOTS_RESULT_LOADED;
}

void replay_slots_disc_scan() {
    // The disc's headers are already in memory, so this scan is over in one call and needs no
    // waiting state.
    replay_disc_headers_load();
    g_replay_slots_state = REPLAY_SLOTS_READY;
    list_fade_in();
}

void replay_slots_disc_ready() { g_replay_slots_state = REPLAY_SLOTS_SELECTING; }

std::int32_t replay_slots_closing() {
    // The alpha is lowered by replay_slots_draw, so a list that is updated but not drawn stays in
    // the closing state.
    if (g_replay_slots_alpha <= 0) g_replay_slots_state = REPLAY_SLOTS_CLOSED;
    return g_replay_slots_alpha;
}

// Runs one state per call. Only the closed state and the end of a save or load give a result other
// than busy.
int replay_slots_update() {
    const bool disc = g_replay_slots_from_disc != 0;
    switch (g_replay_slots_state) {
    case REPLAY_SLOTS_CLOSED:
        return REPLAY_SLOTS_RESULT_CLOSED;
    case REPLAY_SLOTS_OPENING:
        replay_slots_start();
        break;
    case REPLAY_SLOTS_SCANNING:
        if (disc) {
            replay_slots_disc_scan();
        } else {
            replay_slots_card_scan_wait();
        }
        break;
    case REPLAY_SLOTS_READY:
        if (disc) {
            replay_slots_disc_ready();
        } else {
            replay_slots_card_ready();
        }
        break;
    case REPLAY_SLOTS_SELECTING:
        if (disc) {
            replay_slots_disc_select();
        } else {
            replay_slots_card_select();
        }
        break;
    case REPLAY_SLOTS_SAVING:
        if (!disc) return replay_slots_card_save();
        std::puts("program error");  // the disc cannot be written
        break;
    case REPLAY_SLOTS_LOADING:
        return disc ? replay_slots_disc_load() : replay_slots_card_load();
    case REPLAY_SLOTS_CLOSING:
        replay_slots_closing();
        break;
    default:
        break;
    }
    return REPLAY_SLOTS_RESULT_BUSY;
}

// ---- Drawing ----

int replay_slots_draw() {
    // Returns 0 for a closed list and 1 otherwise, even in a frame where the alpha leaves nothing
    // to draw.
    if (g_replay_slots_state == REPLAY_SLOTS_CLOSED) return 0;
    if (g_replay_slots_fade == fade_in) {
        g_replay_slots_alpha += alpha_step;
        if (g_replay_slots_alpha > alpha_full - 1) {
            g_replay_slots_alpha = alpha_full;
            g_replay_slots_fade = fade_none;
        }
    } else if (g_replay_slots_fade == fade_out) {
        g_replay_slots_alpha -= alpha_step;
        if (g_replay_slots_alpha <= 0) {
            g_replay_slots_alpha = 0;
            g_replay_slots_fade = fade_none;
            // The fade has reached 0: no rows are drawn, and the next update can set the closed
            // state.
            return 1;
        }
    } else if (g_replay_slots_alpha <= 0) {
        return 1;
    }
    for (int row = 0; row < REPLAY_SLOT_ROWS; ++row) {
        replay_slot_draw(row, row_x_first - row_x_step * row, 0, g_replay_slots_alpha, row == cursor_row(),
                         record_bytes(row));
    }
    return 1;
}

int replay_slot_row_texts(int row, const std::uint8_t* record, ReplaySlotRowText (&texts)[REPLAY_SLOT_ROW_TEXTS]) {
    int count = 0;
    // Adds a text without checking the count. An ordinary row adds seven (number, stage,
    // difficulty, ship, style and two for the session id), so REPLAY_SLOT_ROW_TEXTS must not be
    // smaller. Text that is too long is cut to fit.
    const auto add = [&](const char* text, int x, int y, int wide) {
        ReplaySlotRowText& out = texts[count++];
        std::snprintf(out.text, sizeof out.text, "%s", text);
        out.x = x;
        out.y = y;
        out.wide = wide;
    };
    // A row played by player 2 alone shows player 2's ship and power style.
    const bool p2 = record_word(record, rh::p1_doll) == style_absent;
    const std::uint16_t ship = record_word(record, p2 ? rh::p2_ship_type : rh::p1_ship_type);
    const std::uint16_t style = record_word(record, p2 ? rh::p2_doll : rh::p1_doll);
    char text[sizeof texts[0].text];
    std::snprintf(text, sizeof text, "NO.%02d", row + 1);
    add(text, 17, 12, 1);
    // The record's first word is the slot's state; the three special states show one message in
    // place of the replay's data.
    switch (record_word(record, 0)) {
    case SLOT_DAMAGED:
        add("BROKEN DATA", 17, 108, 1);
        break;
    case SLOT_OTHER_VERSION:
        add("VERSION ERR", 17, 108, 1);
        break;
    case SLOT_EMPTY:
        add("NO DATA", 17, 108, 1);
        break;
    default: {
        // Round and stage are stored from 0 and shown from 1: round 1, stage 4 reads "STG 2-5".
        std::snprintf(text, sizeof text, "STG %d-%d", record_word(record, rh::round) + 1,
                      record_word(record, rh::stage) + 1);
        add(text, 17, 58, 0);
        add(row_text(text_difficulty_first + record_word(record, rh::difficulty), text_difficulty_first,
                     text_difficulty_end),
            9, 58, 0);
        // Ship types 0 and 1 halve to entry 8, types 2 and 3 to entry 9; higher types show
        // nothing.
        add(row_text(text_ship_first + ship / 2u, text_ship_first, text_ship_end), 17, 120, 0);
        // Dolls 2, 4 and 6 halve to 1, 2 and 3, which gives entries 5, 6 and 7: SHOT, LASER and
        // EXPERT. An absent side's 255 falls outside and shows nothing.
        add(row_text(text_style_first + style / 2u, text_style_first, text_style_end), 17, 168, 0);
        const std::uint8_t* id = record + rh::session_id;
        // The session id is a copy of the start of g_session_date; its byte 3 is the minute that
        // also goes into the replay key.
        std::snprintf(text, sizeof text, "%2d/%d", id[0], id[1]);
        add(text, 9, 120, 0);
        std::snprintf(text, sizeof text, "%2d:%02d", id[2], id[3]);
        add(text, 9, 168, 0);
        break;
    }
    }
    return count;
}

void replay_slot_draw(int row, int x, int y, std::int32_t alpha, int selected, const std::uint8_t* record) {
    if (alpha == 0) return;
    // The drawing passes arguments through the emulated registers, so these and the condition flag
    // are kept here and put back at the end for the game code around it.
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    text_queue_clear();
    frame_draw_column(x, y, alpha);
    if (selected != 0) {
        gfx_draw_color_box(x + 8, y + 8, 26, 208, depth, alpha, 255, 1, 1);
    } else {
        // The box of an unselected row stops at alpha 64, half of the full value, while the
        // selected one follows the list up to 128.
        gfx_draw_color_box(x + 8, y + 8, 26, 208, depth, alpha < 64 ? alpha : 64, 1, 1, 64);
    }
    // The frame and box go out before the glyph queue is filled, which keeps them apart from the
    // row's texts.
    text_flush();
    glyph_queue_clear();

    ReplaySlotRowText texts[REPLAY_SLOT_ROW_TEXTS];
    const int count = replay_slot_row_texts(row, record, texts);
    for (int i = 0; i < count; ++i) row_label(texts[i].text, x + texts[i].x, y + texts[i].y, alpha, texts[i].wide);
    glyph_queue_flush();
    cond_flag = kept_flag;
    kept.restore();
}

// ---- The save prompt ----

void replay_save_prompt_text_draw() {
    text_queue_clear();
    // The panel follows the overlay's alpha all the way, but the box behind the text is held at 64
    // from the halfway point on.
    if (g_menu_alpha >= menu_alpha_half) {
        frame_draw_left_panel(g_menu_alpha);
        gfx_draw_color_box(12, 8, 64, 208, depth, menu_alpha_half, 1, 1, 64);
    } else if (g_menu_alpha >= 1) {
        frame_draw_left_panel(g_menu_alpha);
        gfx_draw_color_box(12, 8, 64, 208, depth, g_menu_alpha, 1, 1, 64);
    }
    const std::uint8_t state = g_replay_slots_state;
    // The request to choose a file is left out while the card is scanned, written or read.
    if (state == REPLAY_SLOTS_READY || state == REPLAY_SLOTS_SELECTING || state == REPLAY_SLOTS_CLOSING) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(
            const_cast<char*>(g_replay_slot_difficulty_names[REPLAY_SLOT_TEXT_PROMPT]));
        menu_message_draw(54, 8);
    }
    text_flush();
}

void replay_save_prompt_draw() {
    if (g_replay_save_prompt_step == 0) return;
    const RegisterImage kept;
    const std::uint8_t kept_flag = cond_flag;
    glyph_queue_clear();
    std::int32_t dim = 0;
    // Drawing also moves the overlay's fade: state 1 raises g_menu_alpha by 8 a call up to 128,
    // state 2 lowers it to 0, and both then clear the state. The dim box gets half of that alpha,
    // 64 at most.
    if (g_menu_fade_state == 1) {
        g_menu_alpha += overlay_step;
        if (g_menu_alpha >= alpha_full) {
            g_menu_alpha = alpha_full;
            g_menu_fade_state = 0;
            dim = menu_alpha_half;
        } else {
            dim = g_menu_alpha / 2;
        }
    } else if (g_menu_fade_state == 2) {
        // Tested before the subtraction, so the alpha ends at exactly 0 and does not go below it.
        if (g_menu_alpha - overlay_step <= 0) {
            g_menu_alpha = 0;
            g_menu_fade_state = 0;
            dim = 0;
        } else {
            g_menu_alpha -= overlay_step;
            dim = g_menu_alpha / 2;
        }
    } else {
        dim = g_menu_alpha / 2;
    }
    gfx_draw_color_box(0, 0, 450, 224, 80, dim, 1, 1, 1);
    // Mode 1 is a recording. In other modes the prompt step serves the search for the next part,
    // which dims the picture but shows no list.
    if (g_replay_mode == 1) {
        if (g_menu_alpha != 0) replay_save_prompt_text_draw();
        replay_slots_draw();
    }
    glyph_queue_flush();
    cond_flag = kept_flag;
    kept.restore();
}

// Called once a frame after a recorded run; returns 0 while the prompt is up and 1 in the frame it
// ends.
int replay_file_finalize() {
    switch (g_replay_save_prompt_step) {
    case 0:
        g_replay_save_prompt_active = 1;
        g_stage_jump_state = no_stage;
        g_replay_file_finalized = 0;
        // Session id, copy, codes, checksum and running sums: the working image keeps its form.
        replay_file_image_make();
        g_replay_save_prompt_step = prompt_list;
        replay_slots_open(1, merged_pads, 0);
        // replay_slots_open leaves these two alone, and the list could be drawn with old values
        // before the first update clears them.
        g_replay_slots_alpha = 0;
        g_replay_slots_fade = fade_none;
        g_menu_alpha = 0;
        g_menu_fade_state = 1;
        g_menu_left_panel_alpha = 0;
        return 0;
    case prompt_list:
        // A save result does not end the prompt; it goes on until the list itself has closed.
        if (replay_slots_update() != REPLAY_SLOTS_RESULT_CLOSED) return 0;
        g_replay_save_prompt_step = prompt_fade_first;
        g_menu_fade_state = 2;
        return 0;
    case prompt_done:
        break;
    default:
        // The overlay fades out, one step a frame.
        if (g_replay_save_prompt_step < prompt_done) {
            ++g_replay_save_prompt_step;
            return 0;
        }
        break;
    }
    // Back to 0, so that the next recorded run starts the prompt from the beginning.
    g_replay_save_prompt_step = 0;
    g_replay_save_prompt_active = 0;
    g_replay_file_finalized = 1;
    return 1;
}

// ---- The next part ----

int replay_loaded_file_adopt() {
    // A file of another session is no continuation. The id it is compared with was kept by
    // replay_file_adopt when the current replay was loaded.
    if (std::memcmp(g_replay_file_loaded + rh::session_id, pc_loaded_replay_id, session_compared) != 0) return 0;
    // Nothing from outside is decoded before the replay engine has accepted it.
    if (!replay_file_image_check(g_replay_file_loaded)) {
        std::puts("--next part broken--");
        return 0;
    }
    // The names follow the running sums, not the packing: delta_encode takes the differences and
    // so unpacks the snapshot. From here on g_replay_file_loaded is in working form and would no
    // longer pass the file check.
    delta_encode(g_replay_file_loaded + REPLAY_IMAGE_SNAPSHOT);
    replay_file_pointers_decode(g_replay_file_loaded);
    const std::uint8_t* image = g_replay_file_loaded;
    // The next part must start with exactly the scores the run ended on. Each call stands before
    // "&& same", so all six pairs are printed even after one has failed.
    bool same = start_value_matches("sco1up  [%x] -> [%x]\n", g_replay_start_p1_score_digits, image, stored_p1_digits);
    same = start_value_matches("sco1cnt [%x] -> [%x]\n", g_replay_start_p1_score, image, stored_p1_score) && same;
    same = start_value_matches("sco1oku [%x] -> [%x]\n", g_replay_start_p1_score_billions, image,
                               stored_p1_billions) &&
           same;
    same = start_value_matches("sco2up  [%x] -> [%x]\n", g_replay_start_p2_score_digits, image, stored_p2_digits) &&
           same;
    same = start_value_matches("sco2cnt [%x] -> [%x]\n", g_replay_start_p2_score, image, stored_p2_score) && same;
    same = start_value_matches("sco2oku [%x] -> [%x]\n", g_replay_start_p2_score_billions, image,
                               stored_p2_billions) &&
           same;
    // The working image is replaced only after all comparisons have passed.
    if (!same) return 0;
    std::memcpy(pc_replay, g_replay_file_loaded, REPLAY_IMAGE_BYTES);
    // The callers ignore the return value; this flag, cleared when the search starts, is what
    // tells that another part follows.
    g_replay_watch_after_run = 1;
    return 1;
}

int replay_save_prompt_update_disc() {
    switch (g_replay_save_prompt_step) {
    case lookup_start:
        g_replay_save_prompt_active = 1;
        g_replay_save_prompt_step = lookup_find;
        g_replay_watch_after_run = 0;
        g_stage_jump_state = no_stage;
        [[fallthrough]];
    case lookup_find: {
        const int slot = replay_slot_infos_next();
        // Slots are counted from 1 here, so slot 3 becomes row 2. A value outside the list ends
        // the search as if there were no next part.
        if (slot == REPLAY_NO_NEXT_PART || slot < 1 || slot > REPLAY_SLOT_ROWS) {
            g_replay_save_prompt_step = lookup_end;
        } else {
            g_replay_disc_load_slot = static_cast<std::uint8_t>(slot - 1);
            g_replay_save_prompt_step = lookup_load;
        }
        return 0;
    }
    case lookup_load:
        if (replay_disc_file_load(g_replay_disc_load_slot) != 0) {
            // Set whether or not the part could be read or adopted, so the search ends in the next
            // call either way.
            g_replay_save_prompt_step = lookup_end;
            if (g_replay_disc_load_failed == 0) replay_loaded_file_adopt();
        }
        return 0;
    case lookup_end:
        g_replay_save_prompt_step = 0;
        g_replay_save_prompt_active = 0;
        return 1;
    default:
        return 0;
    }
}

int replay_save_prompt_update_card() {
    // The card needs no separate search step: once the start values are set, the same frame goes
    // on to the card request below.
    if (g_replay_save_prompt_step == lookup_start) {
        g_replay_save_prompt_active = 1;
        g_replay_save_prompt_step = lookup_find;
        g_replay_watch_after_run = 0;
        g_mc_operation_done = 0;
        g_stage_jump_state = no_stage;
    }
    if (g_replay_save_prompt_step != lookup_find) return 0;
    // Asked again in each frame until g_mc_operation_done is set.
    mc_replay_autosave_begin();
    if (g_mc_operation_done == 0) return 0;
    g_mc_operation_done = 0;
    g_replay_save_prompt_step = 0;
    g_replay_save_prompt_active = 0;
    if (g_mc_load_succeeded != 0) replay_loaded_file_adopt();
    return 1;
}

int replay_save_prompt_update() {
    return g_replay_slots_from_disc != 0 ? replay_save_prompt_update_disc() : replay_save_prompt_update_card();
}

// ---- The disc's demo replays ----

bool replay_disc_file_size_ok(int n) {
    if (n < 0 || n >= static_cast<int>(REPLAY_FILE_COUNT)) return false;
    const std::uint32_t size = g_replay_files[n].size;
    // The lower bound lets the load copy a full image out of the buffer; the upper bound keeps the
    // read inside g_load_buf.
    return size >= REPLAY_IMAGE_BYTES && size <= LOAD_BUF_BYTES;
}

int replay_disc_headers_load() {
    replay_slot_infos_clear();
    for (int i = 0; i < static_cast<int>(REPLAY_FILE_COUNT) && i < REPLAY_SLOT_ROWS; ++i) {
        std::memcpy(&g_replay_slot_infos[i], g_replay_file_headers[i], sizeof g_replay_file_headers[i]);
        // Such a row stays in the list and is marked as damaged, so it is drawn as BROKEN DATA.
        if (g_replay_slot_infos[i].state != SLOT_EMPTY && !replay_disc_file_size_ok(i)) {
            g_replay_slot_infos[i].state = SLOT_DAMAGED;
        }
    }
    return 1;
}

int replay_disc_file_load(int n) {
    // Spread over several calls: check, wait for the reader, read. Returns 0 until the load has
    // ended, then 1 for success and failure alike. The caller has to go on calling until it gets
    // 1, or the next load would begin in the middle.
    switch (g_replay_disc_load_step) {
    case 0:
        if (!replay_disc_file_size_ok(n)) {
            // Too short to hold a replay image or too long for the load buffer: nothing is read,
            // and the file image holds no replay that a caller could take for this one.
            std::printf("repdat size err[%d]\n", n);
            std::memset(g_replay_file_loaded, 0, REPLAY_IMAGE_BYTES);
            g_replay_disc_load_failed = 1;
            return 1;
        }
        g_replay_disc_load_failed = 0;
        g_replay_disc_load_slot = static_cast<std::uint8_t>(n);
        g_replay_disc_load_step = 1;
        music_stop();
        std::puts("repdat load start");
        return 0;
    case 1:
        // The first edition waits for the reader to be armed. The second edition's loads leave it
        // idle when they end (busy 0, as the read left it), so its next load starts at once: a
        // wait there would never end after a demo replay that was read and then refused.
        if (!edition::ember && g_cd_async_busy == 0) return 0;
        g_cd_async_busy = 1;
        g_cd_async_state = 0;
        g_replay_disc_load_step = 2;
        return 0;
    case 2: {
        const int slot = g_replay_disc_load_slot;
        // Checked again because the row now comes from g_replay_disc_load_slot and no longer from
        // the argument.
        if (!replay_disc_file_size_ok(slot)) {
            g_replay_disc_load_step = 0;
            std::memset(g_replay_file_loaded, 0, REPLAY_IMAGE_BYTES);
            g_replay_disc_load_failed = 1;
            return 1;
        }
        const DiscFileEntry& file = g_replay_files[slot];
        cd_read_async(g_load_buf, LOAD_BUF_BYTES, file.size, file.sector);
        // The read is complete when the reader is no longer busy; until then this step repeats
        // with the same request.
        if (g_cd_async_busy != 0) return 0;
        // The first edition arms the reader for the next request; the second leaves it as the
        // finished read left it.
        if constexpr (!edition::ember) {
            g_cd_async_busy = 1;
            g_cd_async_state = 0;
        }
        g_replay_disc_load_step = 0;
        // Copies the leading image bytes and leaves any rest of the file behind. The contents are
        // not checked here; the adopting functions do that.
        std::memcpy(g_replay_file_loaded, g_load_buf, REPLAY_IMAGE_BYTES);
        std::puts("repdat load end");
        return 1;
    }
    default:
        return 0;
    }
}
