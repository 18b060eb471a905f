/*
 * Runs the logo, the caution text and the settings notice as routines called once a frame, with
 * their progress kept in globals or, for the caution text, in the attract task's record. The logo
 * and the notice each need their begin routine first: it resets the state and lays out the panel
 * they share. Their updates then start a fade, poll its handle, release it when it is over and
 * draw the sprites again on each call but the last. Arguments reach the drawing and text routines
 * through the emulated registers, which the screen routines save and put back before they set
 * cond_flag.
 */
#include "game/frontend/title_screens.hpp"

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/stage_assets.hpp"

std::uint16_t g_logo_state;
std::uint16_t g_logo_time;
// Holds the fade-in's handle first and the fade-out's later; the first is released before the
// second is stored.
std::uint32_t g_logo_fade;

std::uint16_t g_settings_notice_time;
std::uint32_t g_settings_notice_fade;
// Set by the first call of settings_notice_update_timed or settings_notice_draw_static after a
// begin, so that the palettes are loaded once and not every frame.
std::uint16_t g_settings_notice_loaded;
std::uint16_t g_settings_notice_shown;
std::uint16_t settings_notice_begin_state;

namespace {

constexpr std::uint16_t state_fading_in = 0, state_shown = 1, state_fading_out = 2;
// These are bits, not successive values: settings_notice_begin_state goes from 0 to 1 and then to
// 1 | 2 = 3.
constexpr std::uint16_t begin_fade_started = 1, begin_fade_over = 2;


// Changes reg_d1 to reg_d4 and does not restore them, so a caller that must keep them takes a
// RegisterImage. The notice pieces pass their sprite palette number as the fourth argument.
void put_sprite(std::uint32_t position, std::uint32_t code, std::uint16_t attribute, std::uint16_t fourth) {
    reg_d1 = position;
    reg_d2 = code;
    reg_set_w(reg_d3, attribute);
    reg_set_w(reg_d4, fourth);
    sprite_draw();
}

void print_line(const char* line, std::uint16_t row) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(line));
    reg_d0 = 0;
    reg_d1 = row;
    reg_d2 = 0;
    text_layer_print();
}

void sprite_palette_from(std::uint16_t palette, const std::uint16_t* colours) {
    reg_set_w(reg_d0, palette);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(colours));
    sprite_palette_load();
}

// Background palette 0, the panel's colours.
void bank_a_palette_load() {
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) g_palette_bank_a[i] = settings_notice_bank_a_palette[i];
    fade_areas_3 = 1;
}

// Loads the colours at once, without a fade script. With false, background palette 0 keeps what it
// holds.
void palettes_direct_load(bool with_bank_a) {
    if (with_bank_a) bank_a_palette_load();
    sprite_palette_from(0, settings_notice_fade_palettes_at_4.data());
    sprite_palette_from(1, settings_notice_fade_palettes_at_11.data());
    sprite_palette_from(2, settings_notice_fade_palettes_at_18.data());
}

// Set the result after kept.restore(), so that the restore cannot undo it.
void running() { cond_flag = 1; }
void finished() { cond_flag = 0; }

}  // namespace

// ---- Logo ----

void logo_sprite_draw() { put_sprite(0x2000u << 16 | 0x0E00, 5469, 0x1870, 0); }

void logo_screen_begin() {
    const RegisterImage kept;
    g_logo_time = LOGO_FRAMES;
    g_logo_state = state_fading_in;
    g_logo_fade = 0;
    g_logo_fade = fade_started(fade_in, logo_fade_in_script.data());
    settings_notice_layers_setup();
    kept.restore();
}

// The hold counts from the frame the fade-in ends, that frame included; the voice starts then.
void logo_screen_update() {
    const RegisterImage kept;
    bool draw = true, done = false;
    // Three separate ifs, not an else chain: a state set by one is seen by the next in the same
    // frame. The frame that ends the fade-in therefore already takes g_logo_time from 240 to 239.
    if (g_logo_state == state_fading_in) {
        if (!fade_handle_running(g_logo_fade)) {
            fade_handle_release(g_logo_fade);
            g_logo_state = state_shown;
            voice_logo();
        }
    }
    if (g_logo_state == state_shown) {
        if (--g_logo_time == 0) {
            g_logo_fade = fade_started(fade_to_black, logo_screen_update_table.data());
            g_logo_state = state_fading_out;
        }
    }
    // The frame that finds the fade-out over draws nothing and reports 0. The state stays at
    // fading out, so logo_screen_begin must run before the logo is shown again.
    if (g_logo_state == state_fading_out && !fade_handle_running(g_logo_fade)) {
        fade_handle_release(g_logo_fade);
        draw = false;
        done = true;
    }
    if (draw) logo_sprite_draw();
    kept.restore();
    cond_flag = done ? 0 : 1;
}

// ---- Caution text ----

namespace {
// Byte offsets of 16-bit fields in the attract task's record; the byte at 2 marks that the step
// has been set up.
constexpr std::size_t work_timer = 4, work_line_offset = 6, work_line_position = 8, work_line_delay = 10;
// The end offset is 14 lines * 32 bytes = 448, and the version line at 416 is index 13, the last.
// Positions fall by 12 a line, from 184 to 184 - 13 * 12 = 28.
constexpr std::uint16_t caution_first_position = 184, caution_position_step = 12, caution_line_bytes = 32,
                        caution_end_offset = 448, caution_version_offset = 416;
// As wide as the table's lines, 28 characters, so it covers the same cells as the line it
// replaces.
constexpr char caution_ivory_version[] = "    2002.10.07.IVORY VER    ";
constexpr std::uint16_t attract_step_ranking = 2;
}  // namespace

void attract_step_caution_text() {
    std::uint8_t* const task = reg_a5;
    if (arcade_byte_read(task, 2) == 0) {
        arcade_byte_write(task, 2, 1);
        g_attract_title_return = 0;
        text_layer_default_palette();
        arcade_word_write(task, work_line_offset, 0);
        arcade_word_write(task, work_line_position, caution_first_position);
        arcade_word_write(task, work_line_delay, 1);
        arcade_word_write(task, work_timer, CAUTION_TIMER);
        layers_reset();
    }
    const std::uint16_t offset = arcade_word_read(task, work_line_offset);
    if (offset < caution_end_offset) {
        // The delay starts at 1, drops to 0 on the first call and is not reloaded, so one line is
        // printed per call from the first on. After the 14th call the offset is 448 and printing
        // stops.
        std::uint16_t delay = arcade_word_read(task, work_line_delay);
        bool print = delay == 0;
        if (delay != 0) {
            arcade_word_write(task, work_line_delay, --delay);
            print = delay == 0;
        }
        if (print) {
            const std::uint16_t position = arcade_word_read(task, work_line_position);
            const char* line = attract_step_caution_text_table[offset / caution_line_bytes];
            if (ivory_crown_active() && offset == caution_version_offset) line = caution_ivory_version;
            reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(line));
            reg_d0 = position;
            reg_d1 = 0;
            reg_d2 = 0;
            text_layer_print_wide();
            arcade_word_write(task, work_line_offset, static_cast<std::uint16_t>(offset + caution_line_bytes));
            arcade_word_write(task, work_line_position, static_cast<std::uint16_t>(position - caution_position_step));
        }
    }
    // The timer also runs while lines are being printed: of the 300 calls, the first 14 print and
    // the last clears the text.
    const auto timer = static_cast<std::uint16_t>(arcade_word_read(task, work_timer) - 1);
    arcade_word_write(task, work_timer, timer);
    if (timer == 0) {
        // Clearing the set-up byte makes the step start afresh the next time it is entered.
        arcade_byte_write(task, 2, 0);
        reg_set_w(reg_d0, attract_step_ranking);
        g_attract_step = attract_step_ranking;
        text_layer_clear();
    }
}

// ---- Settings notice ----

void settings_notice_layers_setup() {
    // The layer is cleared before the panel is written, or the clear would wipe it.
    bg_scroll_reset();
    bg_layer_clear();
    layers_reset();
    for (std::size_t c = 0; c < NOTICE_PANEL_COLUMNS; ++c) {
        for (std::size_t r = 0; r < NOTICE_PANEL_ROWS; ++r) {
            // The source is stored column by column, the layer row by row: column 2, row 3 reads
            // cell 7 * 2 + 3 = 17 and writes BG_LAYER_COLUMNS * 3 + 2. The tile base is added to
            // the high half only.
            g_bg_layer[BG_LAYER_COLUMNS * r + c] =
                settings_notice_panel_cells[NOTICE_PANEL_ROWS * c + r] + (NOTICE_PANEL_TILE_BASE << 16);
        }
    }
}

void settings_notice_print_rank() {
    // The mask keeps the index inside the four texts whatever the setting holds: 5 would give 1.
    print_line(settings_notice_rank_texts[g_setting_difficulty & 3], 13);
}

void settings_notice_print_extend() {
    // The second line goes one row lower in number: rows 16 and 15 in the Ivory Crown edition,
    // otherwise 15 and 14.
    const std::uint16_t row = ivory_crown_active() ? 16 : 15;
    const auto& lines = settings_notice_extend_texts[g_setting_extend & 3];
    print_line(lines[0], row);
    print_line(lines[1], static_cast<std::uint16_t>(row - 1));
}

#if EMBER_EDITION
const char* const settings_notice_rapid_fire_texts[2] = {settings_notice_rapid_fire[0], settings_notice_rapid_fire[1]};

// The second edition always shows the rapid-fire line, on its own row.
void settings_notice_print_rapid_fire() { print_line(settings_notice_rapid_fire_texts[g_setting_rapid_fire & 1], 12); }
#else
void settings_notice_print_rapid_fire() {
    if (ivory_crown_active()) print_line(settings_notice_rapid_fire[g_setting_rapid_fire & 1], 11);
}
#endif

// Prepares the layers and text but loads no palettes and draws no sprites; the first update or
// static draw does that. The time set here serves the fade-in path, since
// settings_notice_update_timed replaces it.
void settings_notice_begin() {
    const RegisterImage kept;
    g_settings_notice_time = ivory_crown_active() ? SETTINGS_NOTICE_FRAMES_IVORY : SETTINGS_NOTICE_FRAMES;
    g_settings_notice_fade = 0;
    g_settings_notice_loaded = 0;
    g_settings_notice_shown = 0;
    settings_notice_begin_state = 0;
    settings_notice_layers_setup();
    settings_notice_print_rank();
    settings_notice_print_extend();
    settings_notice_print_rapid_fire();
    kept.restore();
}

// Piece 1 draws with sprite palette 1; the other four with palette 0 in the first edition and 1 in
// the second.
constexpr std::uint16_t NOTICE_PIECE_PALETTE = edition::ember ? 1 : 0;
void settings_notice_draw_piece_1() { put_sprite(0x1A00u << 16 | 0x0800, 5466, 0x20A0, 1); }
void settings_notice_draw_piece_0() { put_sprite(0x0E00u << 16 | 0x0200, 5468, 0x30C0, NOTICE_PIECE_PALETTE); }
void settings_notice_draw_piece_2() { put_sprite(0x4A00u << 16 | 0x1C00, 5465, 0x0260, NOTICE_PIECE_PALETTE); }
void settings_notice_draw_piece_3() { put_sprite(0x6400u << 16 | 0x3000, 5464, 0x0410, NOTICE_PIECE_PALETTE); }
void settings_notice_draw_piece_4() { put_sprite(0x0400u << 16 | 0x0400, 5467, 0x0620, NOTICE_PIECE_PALETTE); }

void settings_notice_objects_draw() {
    const RegisterImage kept;
    for (const NoticeGlyph& glyph : settings_notice_sprites) {
        // The end mark is an entry of the table itself; the glyphs before it all use sprite
        // palette 2.
        if (glyph.position == NOTICE_GLYPHS_END) break;
        reg_d1 = glyph.position;
        reg_d2 = glyph.code;
        reg_set_w(reg_d3, 0x0208);
        reg_set_w(reg_d4, 2);
        sprite_draw_keep();
    }
    kept.restore();
}

void settings_notice_draw() {
    const RegisterImage kept;
    settings_notice_draw_piece_1();
    settings_notice_draw_piece_0();
    settings_notice_draw_piece_2();
    if (!ivory_crown_active()) settings_notice_draw_piece_3();
    settings_notice_draw_piece_4();
    settings_notice_objects_draw();
    kept.restore();
    running();
}

// The countdown: a held button sets 600 frames (also while a stage loads); otherwise the time
// moves only while no stage loads, and the fade to black starts as it reaches 0.
void settings_notice_update_until_fade_out() {
    const RegisterImage kept;
    // Once the time is 0 this block is skipped, so a held button cannot call the notice back
    // during the fade-out.
    if (g_settings_notice_time != 0) {
        if (g_pad_held[2] != 0) {
            g_settings_notice_time = SETTINGS_NOTICE_FRAMES_HELD;
        } else if (g_stage_load_state == 0) {
            if (--g_settings_notice_time == 0) {
                g_settings_notice_fade = fade_started(fade_to_black, settings_notice_fade_palettes_b.data());
            }
        }
    }
    // In the frame that starts the fade the handle has just been stored, so the notice is still
    // drawn while that fade runs. The closing frame returns without drawing.
    if (g_settings_notice_time == 0 && !fade_handle_running(g_settings_notice_fade)) {
        fade_handle_release(g_settings_notice_fade);
        kept.restore();
        finished();
        return;
    }
    settings_notice_draw();
    kept.restore();
    running();
}

void settings_notice_update_with_fade_in() {
    const RegisterImage kept;
    if ((settings_notice_begin_state & begin_fade_started) == 0) {
        g_settings_notice_fade = fade_started(fade_in, settings_notice_fade_palettes.data());
        settings_notice_begin_state |= begin_fade_started;
    }
    if ((settings_notice_begin_state & begin_fade_over) == 0) {
        // The countdown stands still during the fade-in, so the full 240 or 480 frames follow it.
        // The frame that finds the fade over goes on to the countdown below.
        if (fade_handle_running(g_settings_notice_fade)) {
            settings_notice_draw();
            kept.restore();
            running();
            return;
        }
        fade_handle_release(g_settings_notice_fade);
        g_settings_notice_fade = 0;
        g_settings_notice_shown = 1;
        settings_notice_begin_state |= begin_fade_over;
    }
    settings_notice_update_until_fade_out();
    // The result is read before the restore and written again after it, so it reaches the caller
    // whatever the restore does to cond_flag.
    const bool still = cond_flag != 0;
    kept.restore();
    cond_flag = still ? 1 : 0;
}

void settings_notice_update_timed() {
    const RegisterImage kept;
    if (g_settings_notice_loaded == 0) {
        g_settings_notice_loaded = 1;
        // This first call only sets the time and draws. Counting starts with the second call,
        // which leaves 599 if no button is held and no stage loads.
        g_settings_notice_time = SETTINGS_NOTICE_FRAMES_HELD;
        palettes_direct_load(true);
        settings_notice_draw();
        kept.restore();
        running();
        return;
    }
    settings_notice_update_until_fade_out();
    const bool still = cond_flag != 0;
    kept.restore();
    cond_flag = still ? 1 : 0;
}

// Leaves the time alone and reports 1 on every call, so the caller decides when the notice goes.
void settings_notice_draw_static() {
    const RegisterImage kept;
    if (g_settings_notice_loaded == 0) {
        g_settings_notice_loaded = 1;
        palettes_direct_load(true);
    }
    settings_notice_draw();
    kept.restore();
    running();
}

// Loads colours only: background palette 0 and sprite palettes 0 to 2. It does not set
// g_settings_notice_loaded, so a later first timed or static call still loads them again.
void settings_notice_graphics_load() {
    const RegisterImage kept;
    palettes_direct_load(true);
    kept.restore();
}

void settings_notice_palettes_load() {
    const RegisterImage kept;
    palettes_direct_load(false);
    kept.restore();
}
