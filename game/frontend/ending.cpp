/*
 * Runs the game's ending as a task whose phase byte in its slot goes begin, run, finish. A run
 * frame calls the current mode's routine, which feeds text scripts to an interpreter; that places
 * glyphs in records and requests pictures, and the task then draws the glyphs and moves the
 * picture change on. Finishing replays the sequence for a second player, starts the credits, or,
 * after an accepted offer, loads stage 0 for the second loop. Progress lives in g_ending_work and
 * the globals below, while arguments and results pass through the reg_ variables and cond_flag.
 * The EMBER_EDITION build keeps the task, the qualification check and the finish but runs
 * intro_text_update instead of modes and pictures.
 */
#include "game/frontend/ending.hpp"

#include <cstring>

#include "game/edition/speech_scene.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

std::uint8_t g_ending_started;
std::uint16_t g_ending_work[ENDING_WORK_BYTES / 2];
// Byte offset into the script of 16-bit words, so the word index is half of it; commands advance
// it by 4 or 6, a placed glyph by 2.
std::uint16_t g_ending_script_offset;
// High byte is the frames left before the next glyph, low byte the value it is reloaded with.
std::uint16_t g_ending_glyph_speed;
// Counts up to the operand of the wait command and returns to 0 when it is reached.
std::uint16_t g_ending_wait;
// Handle of the fade a script is waiting on; 0 means the fade command has not started one yet.
std::uint32_t g_ending_script_fade;
// Packed position of the next glyph; only the low word moves as text is placed.
std::uint32_t g_ending_glyph_pos;
// Index into ending_task_table; 0 means no picture is shown.
std::uint16_t g_ending_picture;
// State: 0 idle, 1 requested, 2 old picture fading out, 3 swap, 4 new picture fading in. A new
// request is taken only in state 0.
std::uint16_t g_picture_change_state, g_picture_change_next, g_picture_change_group;
std::uint32_t g_picture_change_fade;
std::uint8_t g_ending_picture_blink_reload, g_ending_picture_blink;
std::uint16_t g_ending_picture_phase;
// The state outlives the offer mode: ending_finish reads it to tell a normal ending (0) from an
// answered offer (1) and a running stage load (2).
std::uint16_t g_ending_offer_cursor, g_ending_offer_time, g_ending_offer_state;
#if !EMBER_EDITION
// Parallel to the glyph records by index; written and read only while ivory_crown_active() holds.
std::uint16_t ending_glyph_priority[ENDING_GLYPH_RECORDS];
#endif

static_assert(sizeof(g_spare_entities) >= ENDING_GLYPH_RECORDS * ENDING_GLYPH_RECORD_BYTES,
              "the glyph records lie inside the spare entities");

std::uint16_t ending_state_clear_buffer, ending_state_clear_buffer_2;

void ending_state_clear() {
    g_ending_started = 0;
    ending_state_clear_buffer = 0;
    ending_state_clear_buffer_2 = 0;
    game_flow_debug_clear();
    reg_a0 = reinterpret_cast<std::uint8_t*>(&ending_state_clear_buffer);
}

namespace {

constexpr std::size_t TASK_PHASE = 3;
constexpr std::uint8_t PHASE_BEGIN = 0, PHASE_RUN = 1, PHASE_FINISH = 2;
constexpr std::uint16_t TASK_CREDITS = 15, TASK_SECOND_LOOP_SELECT = 17;
constexpr std::uint16_t OFFER_NONE = 0, OFFER_SHOWN = 1, OFFER_LOADING = 2;
constexpr std::uint16_t CURSOR_ACCEPT = 0, CURSOR_DECLINE = 1;
constexpr std::uint16_t OFFER_FRAMES = 600;
constexpr std::uint16_t TEXT_PALETTE = 0;
#if !EMBER_EDITION
constexpr std::uint16_t OFFER_CURSOR_PALETTE = 3;
constexpr std::uint16_t BUTTON_LEFT = 0x04, BUTTON_RIGHT = 0x08, BUTTONS_CONFIRM = 0x70;
constexpr std::uint32_t OFFER_CURSOR_CODE = 232;
constexpr std::uint32_t OFFER_COUNTDOWN_AT = 0x5E001C00;
constexpr std::uint32_t OFFER_CURSOR_MIRROR = 0x1000;
constexpr std::uint32_t PICTURE_AT = 0x38000000;
constexpr std::uint16_t PICTURE_SIZE = 0x1CE0, GLYPH_SIZE = 0x0410, OFFER_SIZE = 0x0210;
constexpr std::uint16_t GLYPH_STEP = 0x0400;
#endif

std::uint8_t* work() { return reinterpret_cast<std::uint8_t*>(g_ending_work); }
std::uint16_t work_word(std::size_t offset) { return arcade_word_read(work(), offset); }
void set_work_word(std::size_t offset, std::uint16_t value) { arcade_word_write(work(), offset, value); }
std::uint8_t* glyph_record(std::size_t i) {
    return reinterpret_cast<std::uint8_t*>(g_spare_entities) + i * ENDING_GLYPH_RECORD_BYTES;
}

// The bool results are added up in ending_task_begin to count the players in play.
bool in_play(const std::uint16_t* record) { return (record[0] & PLAYER_IN_PLAY) != 0; }

void start_task(std::uint16_t type) {
    reg_set_w(reg_d0, type);
    task_start();
}

#if !EMBER_EDITION
std::uint8_t* script_bytes(const void* words) { return reinterpret_cast<std::uint8_t*>(const_cast<void*>(words)); }
#endif

void sprite_palette_from(std::uint16_t palette, const std::uint16_t* colours) {
    reg_set_w(reg_d0, palette);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(colours));
    sprite_palette_load();
}

// The style index of a power style; any other value leaves the index as it is.
void style_index_from(std::uint16_t power_style) {
    // ending_task_reset does not clear the index, so an unmatched style on a second ending keeps
    // the first player's index; on the first ending it is 0 from the cleared work block.
    switch (power_style) {
        case 2: set_work_word(ending_work::style_index, 0); break;
        case 4: set_work_word(ending_work::style_index, 1); break;
        case 6: set_work_word(ending_work::style_index, 2); break;
        default: break;
    }
}

#if !EMBER_EDITION
void put_sprite(void (*layer)(), std::uint32_t position, std::uint32_t code, std::uint16_t size,
                std::uint16_t fourth) {
    // Overwrites reg_d1 to reg_d4 without restoring them; a caller that needs them must hold a
    // RegisterImage, as ending_text_lines_draw and ending_task do.
    reg_d1 = position;
    reg_d2 = code;
    reg_set_w(reg_d3, size);
    reg_set_w(reg_d4, fourth);
    layer();
}
#endif

}  // namespace

// ---- Text lines ----

void ending_text_lines_clear() {
    std::memset(g_spare_entities, 0, ENDING_GLYPH_RECORDS * ENDING_GLYPH_RECORD_BYTES);
#if !EMBER_EDITION
    std::memset(ending_glyph_priority, 0, sizeof ending_glyph_priority);
#endif
    // The script state is rewound together with the records, so the next script begins at its
    // first word with no pacing or wait left over.
    g_ending_script_offset = 0;
    g_ending_glyph_speed = 0;
    g_ending_wait = 0;
    g_ending_script_fade = 0;
    g_ending_glyph_pos = 0;
    // The palette load goes through reg_d0 and reg_a0, so the registers are put back for the
    // caller.
    const RegisterImage kept;
    sprite_palette_from(TEXT_PALETTE, ending_fade_in_table_at_4.data());
    kept.restore();
}

void ending_text_lines_place() {
    for (std::size_t i = 0; i < ENDING_GLYPH_RECORDS; ++i) {
        std::uint8_t* record = glyph_record(i);
        // A zero code marks a free record, and the first free one is taken. If none is free the
        // loop runs out and the glyph is dropped without notice.
        if (arcade_long_read(record, 0) != 0) continue;
        arcade_long_write(record, 0, reg_d0);
        // The packed position is split over two words, high half first; ending_text_lines_draw
        // joins them the same way.
        arcade_word_write(record, 4, reg_hi(reg_d1));
        arcade_word_write(record, 6, reg_w(reg_d1));
#if !EMBER_EDITION
        if (ivory_crown_active()) ending_glyph_priority[i] = reg_w(reg_d2);
#endif
        return;
    }
}

#if !EMBER_EDITION
void ending_text_lines_draw() {
    const RegisterImage kept;
    for (std::size_t i = 0; i < ENDING_GLYPH_RECORDS; ++i) {
        const std::uint8_t* record = glyph_record(i);
        const std::uint32_t code = arcade_long_read(record, 0);
        if (code == 0) continue;
        const std::uint32_t position =
            static_cast<std::uint32_t>(arcade_word_read(record, 4)) << 16 | arcade_word_read(record, 6);
        void (*layer)() = sprite_draw_keep;
        // A non-zero priority word selects layer 2, zero selects layer 3. Glyphs from script_glyph
        // are placed with 0.
        if (ivory_crown_active()) layer = ending_glyph_priority[i] != 0 ? sprite_draw_layer2_keep : sprite_draw_layer3_keep;
        put_sprite(layer, position, code, GLYPH_SIZE, 0);
    }
    kept.restore();
}

// ---- Scripts ----

namespace {

// The pacing word of a 0x8000 command. The Ivory Crown offer's text runs at double speed.
std::uint16_t pacing_of(std::uint16_t w) {
    if (!ivory_crown_active() || work_word(ending_work::mode) != ENDING_MODE_OFFER) return w;
    // Halving both bytes would also shorten the first delay (0x2002); this keeps the 64-frame
    // lead-in and halves only the repeat, from 4 to 2.
    if (w == 0x4004) return 0x4002;
    // Halves both bytes in one shift; the mask removes the bit that falls from the high byte into
    // the low one. 0x0503 shifts to 0x0281 and masks to 0x0201, so 5 becomes 2 and 3 becomes 1.
    return static_cast<std::uint16_t>((w >> 1) & 0x7F7F);
}

// One glyph word: counts the pacing down and places the glyph once it goes negative.
void script_glyph(std::uint16_t glyph) {
    // The signed cast makes a counter of 0 turn into -1, which lets the glyph through. With a
    // reload of 4 the next four calls only count down and the fifth places a glyph; with 0 there
    // is one glyph per call.
    const auto counter = static_cast<std::int8_t>((g_ending_glyph_speed >> 8) - 1);
    if (counter >= 0) {
        // The script offset is left alone here, so the same glyph word is read again next frame.
        g_ending_glyph_speed = static_cast<std::uint16_t>((static_cast<std::uint8_t>(counter) << 8) |
                                                          (g_ending_glyph_speed & 0xFF));
        return;
    }
    const auto reload = static_cast<std::uint8_t>(g_ending_glyph_speed & 0xFF);
    g_ending_glyph_speed = static_cast<std::uint16_t>(reload << 8 | reload);
    const RegisterImage kept;
    reg_d0 = ENDING_GLYPH_CODE_BASE + glyph;
    reg_d1 = g_ending_glyph_pos;
    reg_d2 = 0;
    ending_text_lines_place();
    kept.restore();
    // The addition is cut to 16 bits so that an overflow wraps within the low word and does not
    // carry into the other coordinate: 0x5E00FC00 becomes 0x5E000000.
    g_ending_glyph_pos = (g_ending_glyph_pos & 0xFFFF0000u) |
                         static_cast<std::uint16_t>(g_ending_glyph_pos + GLYPH_STEP);
    g_ending_script_offset = static_cast<std::uint16_t>(g_ending_script_offset + 2);
}

}  // namespace

void ending_text_script_step() {
    // Takes the script in reg_a0 and runs commands until one uses up the frame. cond_flag comes
    // back 1 while the script is still going and 0 once it has ended.
    const auto* words = reinterpret_cast<const std::uint16_t*>(reg_a0);
    for (;;) {
        const std::size_t at = g_ending_script_offset / 2;
        const std::uint16_t w = words[at];
        // Values below ENDING_PACE are glyphs, the rest are commands. A glyph ends the frame's
        // work whether it was placed or is still being paced.
        if (w < ENDING_PACE) {
            script_glyph(w);
            cond_flag = 1;
            return;
        }
        switch (w) {
            case ENDING_PACE:
                g_ending_glyph_speed = pacing_of(words[at + 1]);
                g_ending_script_offset = static_cast<std::uint16_t>(g_ending_script_offset + 4);
                continue;
            case ENDING_AT:
                g_ending_glyph_pos = static_cast<std::uint32_t>(words[at + 1]) << 16 | words[at + 2];
                g_ending_script_offset = static_cast<std::uint16_t>(g_ending_script_offset + 6);
                continue;
            case ENDING_PICTURE:
                // The script moves on even if an earlier change is still running, and this picture
                // is then skipped, so scripts must leave enough time between picture commands.
                if (g_picture_change_state == 0) {
                    const RegisterImage kept;
                    reg_set_w(reg_d0, words[at + 1]);
                    reg_set_w(reg_d1, words[at + 2]);
                    picture_change_request();
                    kept.restore();
                }
                g_ending_script_offset = static_cast<std::uint16_t>(g_ending_script_offset + 6);
                continue;
            case ENDING_WAIT:
                // An operand of 3 holds the script for three calls and goes on in the fourth; 0
                // does not wait at all.
                if (g_ending_wait != words[at + 1]) {
                    ++g_ending_wait;
                    cond_flag = 1;
                    return;
                }
                g_ending_wait = 0;
                g_ending_script_offset = static_cast<std::uint16_t>(g_ending_script_offset + 4);
                continue;
            case ENDING_FADE: {
                // The first call only starts the fade and gives up the frame; later calls find the
                // handle set and poll it.
                if (g_ending_script_fade == 0) {
                    const RegisterImage kept;
                    g_ending_script_fade = fade_started(fade_to_black, ending_common[words[at + 1]].data());
                    kept.restore();
                    cond_flag = 1;
                    return;
                }
                const RegisterImage kept;
                const bool running = fade_handle_running(g_ending_script_fade);
                if (!running) fade_handle_release(g_ending_script_fade);
                kept.restore();
                if (running) {
                    cond_flag = 1;
                    return;
                }
                // The handle must go back to 0 here, or the next fade command would take it for
                // its own fade and start nothing.
                g_ending_script_fade = 0;
                g_ending_script_offset = static_cast<std::uint16_t>(g_ending_script_offset + 4);
                continue;
            }
            default:
                // Any other command value ends the script. The offset still points at it, so the
                // caller has to rewind before running another script.
                cond_flag = 0;
                return;
        }
    }
}

// ---- Pictures ----

void picture_change_request() {
    if (g_picture_change_state != 0) return;
    g_picture_change_next = reg_w(reg_d0);
    g_picture_change_group = reg_w(reg_d1);
    g_picture_change_state = 1;
}

void picture_change_update() {
    const RegisterImage kept;
    // The states are tested one after another, not as alternatives, so several can pass in one
    // call: with no picture on screen a request goes 1, 3, 4 in the same frame.
    if (g_picture_change_state == 1) {
        if (g_ending_picture != 0) {
            g_picture_change_fade = fade_started(fade_to_black, picture_change_update_table[g_picture_change_group].data());
            g_picture_change_state = 2;
        } else {
            g_picture_change_state = 3;
        }
    }
    if (g_picture_change_state == 2) {
        if (fade_handle_running(g_picture_change_fade)) {
            kept.restore();
            return;
        }
        fade_handle_release(g_picture_change_fade);
        g_picture_change_fade = 0;
        g_picture_change_state = 3;
    }
    if (g_picture_change_state == 3) {
        // The number changes only after the old picture's fade-out is over, so the swap is not
        // visible.
        g_ending_picture = g_picture_change_next;
        // A request for picture 0 just removes the current one; there is nothing to fade in.
        if (g_ending_picture == 0) {
            g_picture_change_state = 0;
        } else {
            g_picture_change_fade = fade_started(fade_in, ending_picture_fades[g_picture_change_group].data());
            g_picture_change_state = 4;
        }
    }
    if (g_picture_change_state == 4 && !fade_handle_running(g_picture_change_fade)) {
        fade_handle_release(g_picture_change_fade);
        g_picture_change_fade = 0;
        g_picture_change_state = 0;
    }
    kept.restore();
}
#endif

void picture_change_reset() {
    g_picture_change_state = 0;
    g_picture_change_next = 0;
    g_picture_change_group = 0;
    g_picture_change_fade = 0;
}

// ---- Modes ----

void ending_mode_set() {
    // The step goes back to 0 with every mode change, because each mode does its setup, such as
    // clearing the text, on step 0.
    set_work_word(ending_work::mode, reg_w(reg_d0));
    set_work_word(ending_work::mode_step, 0);
}

#if !EMBER_EDITION
namespace {

// Steps 0 and 1 of a list mode. Returns false when the list has ended (nothing more was run).
bool list_mode_step(const EndingScriptList& list, bool clear_after_script) {
    if (work_word(ending_work::mode_step) == 0) {
        set_work_word(ending_work::mode_step, 1);
        ending_text_lines_clear();
        set_work_word(ending_work::list_position, 0);
    }
    // The position is a byte offset over 4-byte entries, so 8 selects entry 2. The list ends at
    // its size or at a null entry, whichever comes first.
    const std::size_t entry = work_word(ending_work::list_position) / 4;
    const std::uint16_t* script = entry < list.size() ? list[entry] : nullptr;
    if (script == nullptr) return false;
    const RegisterImage kept;
    reg_a0 = script_bytes(script);
    ending_text_script_step();
    const bool running = cond_flag != 0;
    kept.restore();
    if (!running) {
        set_work_word(ending_work::list_position, static_cast<std::uint16_t>(work_word(ending_work::list_position) + 4));
        // Clearing the lines also rewinds the script offset; when the text is to stay on screen,
        // the offset has to be rewound by itself.
        if (clear_after_script) {
            ending_text_lines_clear();
        } else {
            g_ending_script_offset = 0;
        }
    }
    // Also true on the frame a script ends; the end of the list is noticed on the next call.
    return true;
}

void doll_mode(const EndingScriptList& list) {
    // The finish phase takes effect on the task's next call, as ending_task has already chosen its
    // branch for this one.
    if (!list_mode_step(list, true)) arcade_byte_write(reg_a5, TASK_PHASE, PHASE_FINISH);
}

std::uint16_t offer_input() {
    // The routine address is stored when the offer enters step 2, so this must not be called
    // earlier. The buttons come back in reg_d0.
    const auto routine =
        reinterpret_cast<Routine>(pc_arcade_address_decode(arcade_long_read(work(), ending_work::offer_input)));
    call_routine(routine);
    return reg_w(reg_d0);
}

void offer_confirm() {
    sfx_confirm();
    // Reached by button and by timeout alike, so a timeout confirms whatever the cursor is on.
    // ending_finish reads the cursor after the fade.
    arcade_long_write(work(), ending_work::offer_fade, fade_started(fade_to_black, ending_mode_doll_a_table.data()));
    set_work_word(ending_work::mode_step, 3);
}

void offer_draw() {
    const std::uint32_t at = ending_mode_doll_a_table_3[g_ending_offer_cursor & 1];
    put_sprite(sprite_draw_layer5_keep, at, OFFER_CURSOR_CODE, OFFER_SIZE, 3);
    // The cursor is one sprite code drawn twice: the second copy sits 0x1000 further in the low
    // word and has bit 0x40 set in its last argument.
    put_sprite(sprite_draw_layer5_keep, (at & 0xFFFF0000u) | static_cast<std::uint16_t>(at + OFFER_CURSOR_MIRROR),
               OFFER_CURSOR_CODE, OFFER_SIZE, 3 | 0x40);
    // 599 frames left give entry 9. A confirm on the first choice frame leaves 600, entry 10,
    // which the size check also covers.
    const std::size_t seconds = g_ending_offer_time / 60;
    const std::uint32_t digit = seconds < std::size(ending_mode_doll_a_table_2) ? ending_mode_doll_a_table_2[seconds] : 0;
    put_sprite(sprite_draw_layer5_keep, OFFER_COUNTDOWN_AT, digit, OFFER_SIZE, 3);
}

}  // namespace

void ending_mode_common() {
    text_layer_clear();
    // Has to come before list_mode_step, which sets the step to 1; that way the music is started
    // once and not every frame.
    if (work_word(ending_work::mode_step) == 0) music_play_bgm11();
    const std::uint16_t style = work_word(ending_work::style_index);
    if (list_mode_step(ending_common_lists[style < 3 ? style : 0], true)) return;
    // The common part leads into the mode for the style: index 0 to mode 1, 1 to mode 2, 2 to mode
    // 3, which is ending_mode_second_loop_message in the table below.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(style + 1));
    ending_mode_set();
}

void ending_mode_doll_b() { doll_mode(ending_doll_b); }
void ending_mode_doll_c() { doll_mode(ending_doll_c); }
void ending_mode_second_loop_message() { doll_mode(ending_mode_second_loop_message_table); }

void ending_mode_doll_a() {
    switch (work_word(ending_work::mode_step)) {
        case 0:
            set_work_word(ending_work::mode_step, 1);
            ending_text_lines_clear();
            set_work_word(ending_work::list_position, 0);
            // From here on ending_finish treats the end of this mode as an answer to the offer,
            // not as an ending played.
            g_ending_offer_state = OFFER_SHOWN;
            // Decline is preselected, so an offer nobody touches is declined after 600 frames.
            g_ending_offer_cursor = CURSOR_DECLINE;
            g_ending_offer_time = OFFER_FRAMES;
            sprite_palette_from(OFFER_CURSOR_PALETTE, settings_notice_fade_palettes_at_18.data());
            [[fallthrough]];
        case 1: {
            // The message's lines stay once its script has ended: the choice is drawn over them.
            if (list_mode_step(ending_mode_doll_a_table_4, false)) return;
            set_work_word(ending_work::mode_step, 2);
            // Player 1 answers if in play, otherwise player 2. The chosen routine is stored
            // encoded and decoded again in offer_input.
            const Routine input = in_play(g_player1) ? input_get_p1_pressed : input_get_p2_pressed;
            arcade_long_write(work(), ending_work::offer_input, pc_arcade_address_encode(reinterpret_cast<const void*>(input)));
            return;
        }
        case 2:
            if (offer_input() & BUTTON_LEFT) {
                // With two choices, left and right both just flip the cursor, and the mask below
                // brings it back to 0 or 1. Both pressed in the same frame add 2 and leave it
                // where it was.
                ++g_ending_offer_cursor;
                sfx_cursor_move();
            }
            if (offer_input() & BUTTON_RIGHT) {
                ++g_ending_offer_cursor;
                sfx_cursor_move();
            }
            g_ending_offer_cursor &= 1;
            if (offer_input() & BUTTONS_CONFIRM) {
                offer_confirm();
            } else if (--g_ending_offer_time == 0) {
                offer_confirm();
            }
            break;
        case 3: {
            const std::uint32_t fade = arcade_long_read(work(), ending_work::offer_fade);
            // The choice is still drawn while the fade runs; the task finishes only when the fade
            // is over.
            if (!fade_handle_running(fade)) {
                fade_handle_release(fade);
                arcade_byte_write(reg_a5, TASK_PHASE, PHASE_FINISH);
            }
            break;
        }
        default: return;
    }
    offer_draw();
}

// Indexed by the mode number. Entries 1 to 3 must stay in style order, since the mode is computed
// as style index plus 1.
constinit const std::array<Routine, ENDING_MODES> ending_task_table_2{
    {ending_mode_common, ending_mode_doll_b, ending_mode_doll_c, ending_mode_second_loop_message, ending_mode_doll_a}};
#endif

// ---- The task ----

void ending_task_reset() {
    arcade_byte_write(reg_a5, TASK_PHASE, PHASE_RUN);
    ending_text_lines_clear();
    picture_change_reset();
    set_work_word(ending_work::mode_step, 0);
    set_work_word(ending_work::mode, ENDING_MODE_COMMON);
    g_ending_picture = 0;
    const std::uint16_t players = work_word(ending_work::players);
    const std::uint16_t played = work_word(ending_work::endings_played);
    // With one player the style is that of whoever is in play; with two, the first ending uses
    // player 1's style and the second player 2's.
    if (players == 1) {
        style_index_from(in_play(g_player1) ? g_p1_power_style : g_p2_power_style);
    } else if (players == 2) {
        style_index_from(played == 0 ? g_p1_power_style : g_p2_power_style);
    }
    // A second ending skips the common part: with one ending played and player 2 at power style 4,
    // the index is 1 and the mode 2.
    if (played != 0) set_work_word(ending_work::mode, static_cast<std::uint16_t>(work_word(ending_work::style_index) + 1));
}

void ending_second_loop_check() {
    // Result in cond_flag: 1 if the second loop is to be offered. Each early return leaves it 0.
    cond_flag = 0;
    if (g_setting_loop_count != 0 || g_game_mode == 1 || g_loop != 0) return;
    if constexpr (edition::ember) {
        // Games of the second edition's own mode never take a second loop.
        if (g_game_mode == 2) return;
    }
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        if (g_ivory_crown_single_loop == 1) return;
        g_p1_hyper_total = 0;
        g_p2_hyper_total = 0;
    }
#endif
    {
        const RegisterImage kept;
        // Running hypers are ended before the player's results are judged, so this happens even
        // when no offer follows.
        if (g_p1_hyper_active != 0) {
            p1_hyper_end();
            p1_hyper_state_clear_for_ending();
        }
        if (g_p2_hyper_active != 0) {
            p2_hyper_end();
            p2_hyper_state_clear_for_ending();
        }
        if (!ivory_crown_active()) hyper_ready_displays_reset();
        kept.restore();
    }
    g_boss_hyper_wait = 0;
    cond_flag = 0;
    if (g_two_player_seen == 3) return;
    // Only games without both sides seen get here; negative lives for player 1 mean that player
    // 2's results count.
    const bool second = g_p1_lives < 0;
    if ((second ? g_p2_score_digits : g_p1_score_digits) != 0) return;
    const std::uint16_t deaths = second ? g_p2_death_count : g_p1_death_count;
    const std::uint16_t bombs = second ? g_p2_bombs_used : g_p1_bombs_used;
    // No deaths or no bombs also satisfies the test below, so a side given this flag here goes on
    // to qualify.
    if (deaths == 0 || bombs == 0) (second ? g_p2_loop2_extend_ok : g_p1_loop2_extend_ok) = 1;
    // One condition is enough: 5 deaths with 3 bombs qualifies, while 3 deaths, 4 bombs and a bee
    // step of 11 does not.
    if (!(g_bee_value_step > 11 || deaths <= 2 || bombs <= 3)) return;
    cond_flag = 1;
    if (!ivory_crown_active()) {
        std::uint8_t* record = player_record(second ? 1 : 0);
        // The refill is given on qualifying, before the player has answered the offer.
        const std::uint8_t refill = player_start_capacity(second ? g_p2_power_style : g_p1_power_style);
        arcade_byte_write(record, pr::bomb_capacity, refill);
        arcade_byte_write(record, pr::bomb_stock, refill);
    }
}

void ending_task_begin() {
    arcade_byte_write(reg_a5, TASK_PHASE, PHASE_RUN);
    g_ending_picture_phase = 0;
    g_ending_started = 1;
    std::memset(g_ending_work, 0, sizeof g_ending_work);
    // Must follow the clearing of the work block and come before ending_task_reset, which picks
    // the style from this count.
    set_work_word(ending_work::players, static_cast<std::uint16_t>(in_play(g_player1) + in_play(g_player2)));
    g_ending_picture_blink_reload = 1;
    g_ending_picture_blink = 1;
    layers_clear_all();
    music_stop();
    sound_stop_effects();
    sound_stop_loops();
    ending_task_reset();
    // Comes after the reset because the reset selects the common mode, which the offer then
    // replaces.
    ending_second_loop_check();
    if (cond_flag != 0) {
        reg_set_w(reg_d0, ENDING_MODE_OFFER);
        ending_mode_set();
    }
}

void ending_finish() {
    if (g_ending_offer_state == OFFER_NONE) {
        const auto played = static_cast<std::uint16_t>(work_word(ending_work::endings_played) + 1);
        set_work_word(ending_work::endings_played, played);
        // Every player in play has had an ending (none in play counts as done, so the task cannot
        // replay endings for ever).
        if (played >= work_word(ending_work::players)) {
            start_task(TASK_CREDITS);
            task_stop_self();
            return;
        }
        ending_task_reset();
        return;
    }
    if (g_ending_offer_state == OFFER_SHOWN) {
        if (g_ending_offer_cursor != CURSOR_ACCEPT) {
            // With the state back at none, the ending now plays from the common part, and its
            // finish is counted as an ending played.
            g_ending_offer_state = OFFER_NONE;
            ending_task_reset();
            return;
        }
        g_cd_async_busy = 1;
        // Moving to the loading state makes this setup run once. The phase stays at finish, so
        // later calls go straight to the load step below.
        g_ending_offer_state = OFFER_LOADING;
        g_stage_load_state = 0;
        g_cd_async_state = 0;
        disc_notice_begin();
    }
    g_stage = 0;
    stage_load_step();
    // Called again every frame until the loaded stage matches; only then are the loop set and the
    // next task started.
    if (g_loaded_stage != g_stage) return;
    // A non-zero loop also keeps ending_second_loop_check from making the offer again at the next
    // ending.
    g_loop = 1;
    g_ending_offer_state = OFFER_NONE;
    disc_notice_end();
    start_task(TASK_SECOND_LOOP_SELECT);
    task_stop_self();
}

void ending_task() {
    switch (arcade_byte_read(reg_a5, TASK_PHASE)) {
        case PHASE_BEGIN:
            g_replay_file_finalized = 0;
            g_stage_jump_state = 255;
            ending_task_begin();
            return;
        case PHASE_RUN: break;
        default: ending_finish(); return;
    }
    reg_a6 = work();
#if EMBER_EDITION
    // The second edition's ending is the speech scene, which sets the finish phase at its end.
    intro_text_update();
#else
    // The mode runs before the drawing and the picture update, so a glyph placed or a picture
    // requested by its script is handled in the same frame.
    call_routine(routine_at(ending_task_table_2, work_word(ending_work::mode), "Ending mode without routine"));
    ending_text_lines_draw();
    picture_change_update();
    if (g_ending_picture == 0) return;
    const RegisterImage kept;
    // A picture number outside the table gives code 0 instead of a read past its end.
    const std::uint32_t code = g_ending_picture < ENDING_PICTURES ? ending_task_table[g_ending_picture] : 0;
    put_sprite(ivory_crown_active() ? sprite_draw_layer3_keep : sprite_draw_keep, PICTURE_AT, code, PICTURE_SIZE,
               static_cast<std::uint16_t>(g_ending_picture_phase + 1));
    kept.restore();
    --g_ending_picture_blink;
    // The unsigned byte goes from 0 to 255, which reads as -1 here. With the reload of 1 the phase
    // flips every second frame, and the sprite's last argument alternates between 1 and 2.
    if (static_cast<std::int8_t>(g_ending_picture_blink) < 0) {
        g_ending_picture_blink = g_ending_picture_blink_reload;
        g_ending_picture_phase ^= 1;
    }
#endif
}
