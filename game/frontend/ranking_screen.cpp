/*
 * Draws the five-entry ranking table from the ranking arrays and, outside the menu, runs its timed
 * showing. ranking_screen_begin starts the fade-in; ranking_screen_update then runs once a frame,
 * moves the state from fading in through shown to fading out, and answers in cond_flag: 1 while
 * the screen goes on, 0 when it is over. With the menu flag set, update never draws or counts
 * down, and the table appears only through ranking_screen_draw. Sprites go out through registers
 * reg_d1 to reg_d4, so the entry points put the caller's values back.
 */
#include "game/frontend/ranking_screen.hpp"

#include <cstddef>
#include <span>

#include "game/play/rankings.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_entry.hpp"

// Nonzero moves the table along the long axis, drops two title pieces and keeps
// ranking_screen_update from drawing.
std::uint8_t g_ranking_opened_from_menu;
std::uint16_t g_ranking_screen_state;
// Frames left in the shown state; it does not run down during either fade.
std::uint16_t g_ranking_screen_time;
// Handle of the fade in progress, first the fade-in's and then the fade-out's; each is released
// once it stops running.
std::uint32_t g_ranking_screen_fade;

namespace {

constexpr std::uint16_t state_fading_in = 0, state_shown = 1, state_fading_out = 2;

// Positions in 1/64 pixel. Rows go down the long axis; the menu's layout sits further along it.
constexpr std::uint16_t row_step = 0x11C0, menu_shift = 0x0F00;

struct ShipRecord {
    std::uint32_t code;
    std::uint16_t attribute, fourth;
};
// By ship code 0, 2, 4, 6: the record of code t lies at byte 4 t of the table.
constexpr ShipRecord ranking_ship_types_draw_table[] = {
    {5306, 0x0418, 0}, {5308, 0x0418, 1}, {5307, 0x0418, 0}, {5309, 0x0418, 1}};
constexpr std::uint32_t ranking_header_draw_table[RANKING_ROWS] = {5429, 5430, 5431, 5432, 5433};
// Styles 2, 4, 6.
constexpr std::uint32_t ranking_power_styles_draw_table[] = {5322, 5323, 5324};

// A run of consecutive sprite codes for the values 0 to count - 1. With first 5437 and count 9,
// value 5 gives 5442 and value 9 draws nothing.
struct DigitCodes {
    std::uint32_t first;
    std::uint32_t count;
};
constexpr DigitCodes ranking_loops_and_stages_draw_table{5437, 9};
constexpr DigitCodes ranking_hits_draw_table{5311, 10};
constexpr DigitCodes ranking_score_digits_top{5419, 10};
constexpr DigitCodes ranking_score_digits{5409, 10};

// Index is the letter code / 4: code 40 gives index 10, sprite 5363, or 5391 in the top row. The
// sprite for index 28 directly follows the 27 letters, because index 27 has none.
constexpr std::size_t name_letters = 27;                 // index 0-26: consecutive codes
constexpr std::size_t name_blank = 27, name_end = 28;    // index 27 draws nothing
constexpr std::uint32_t names_first_top = 5381, names_end_top = 5408;
constexpr std::uint32_t names_first = 5353, names_end = 5380;
constexpr std::uint32_t name_repair_code = NAME_CODE_LAST_LETTER;

constexpr std::uint32_t backdrop_code = 5208, title_piece_code = 5434, blink_piece_code = 5447,
                        title_code = 5435, label_a_code = 5448, label_b_code = 5321,
                        loop_stage_code = 5310, separator_code = 5446;

std::uint16_t shift() { return g_ranking_opened_from_menu != 0 ? menu_shift : 0; }

std::uint32_t pair(std::uint16_t long_axis, std::uint16_t short_axis) {
    return static_cast<std::uint32_t>(long_axis) << 16 | short_axis;
}

// Hands the sprite to draw in registers: position in reg_d1 (long axis in the high half), code in
// reg_d2, the last two in the low words of reg_d3 and reg_d4. The old values are lost, so callers
// outside must save them.
void put(void (*draw)(), std::uint16_t long_axis, std::uint16_t short_axis, std::uint32_t code,
         std::uint16_t attribute, std::uint16_t fourth) {
    reg_d1 = pair(long_axis, short_axis);
    reg_d2 = code;
    reg_set_w(reg_d3, attribute);
    reg_set_w(reg_d4, fourth);
    draw();
}

// A sprite of one row of a column: the column's row-0 position less r rows.
void put_row(std::size_t r, std::uint16_t long_axis, std::uint16_t short_axis, std::uint32_t code,
             std::uint16_t attribute, std::uint16_t fourth) {
    // Row 2 of a column at 0x5380 lands at 0x5380 - 2 x 0x11C0 = 0x3000, 192 pixels; the menu adds
    // 60 pixels.
    const auto at = static_cast<std::uint16_t>(long_axis + shift() - r * row_step);
    put(sprite_draw_keep, at, short_axis, code, attribute, fourth);
}

void put_digit(std::size_t r, std::uint16_t long_axis, std::uint16_t short_axis, const DigitCodes& table,
               std::uint32_t digit, std::uint16_t attribute, std::uint16_t fourth) {
    // A value outside the table leaves its place empty instead of picking an unrelated sprite.
    if (digit >= table.count) return;
    put_row(r, long_axis, short_axis, table.first + digit, attribute, fourth);
}

void title_draw() {
    const std::uint16_t s = shift();
    put(sprite_draw, 0, 0, backdrop_code, 0x38E0, 7);
    if (g_ranking_opened_from_menu == 0) {
        put(sprite_draw, 0x5F00, 0x0400, title_piece_code, 0x08C0, 6);
        if (g_frame_mod2 != 0) put(sprite_draw, 0x6300, 0x0800, blink_piece_code, 0x04A0, 5);
    }
    put(sprite_draw, static_cast<std::uint16_t>(0x05C0 + s), 0, title_code, 0x2EE0, 6);
}

void header_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) put_row(r, 0x5380, 0x04C0, ranking_header_draw_table[r], 0x0610, 5);
}

void ship_types_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const std::uint16_t type = g_ranking_ship_types[r];
        // An odd or too large type leaves this cell empty; type 4 takes record 2, sprite 5307.
        if (type % 2 != 0 || type / 2 >= std::size(ranking_ship_types_draw_table)) continue;
        const ShipRecord& ship = ranking_ship_types_draw_table[type / 2];
        put_row(r, 0x5300, 0x0A80, ship.code, ship.attribute, ship.fourth);
    }
}

void power_styles_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const std::uint16_t style = g_ranking_power_styles[r];
        // Styles other than 2, 4 and 6 draw nothing; style 4 takes index 1, sprite 5323.
        if (style < 2 || style % 2 != 0 || static_cast<std::size_t>(style - 2) / 2 >= std::size(ranking_power_styles_draw_table)) continue;
        put_row(r, 0x4F00, 0x09C0, ranking_power_styles_draw_table[(style - 2) / 2], 0x0220, 8);
    }
}

void column_label_a_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) put_row(r, 0x4FC0, 0x1800, label_a_code, 0x0228, 5);
}

void column_label_b_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) put_row(r, 0x57C0, 0x2BC0, label_b_code, 0x0220, 8);
}

// Loop 0 shows the stage alone, in the middle place. Loop 1 with stage 3 shows 5438, the separator
// and 5440 side by side; loop 1 with stage 5 has one sprite of its own instead.
void loops_and_stages_draw() {
    const DigitCodes& digits = ranking_loops_and_stages_draw_table;
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const std::uint16_t loop = g_ranking_loops[r], stage = g_ranking_stages[r];
        if (loop == 0) {
            put_digit(r, 0x4FC0, 0x2600, digits, stage, 0x0208, 5);
        } else if ((loop & 0xFF) == 1 && (stage & 0xFF) == 5) {
            put_row(r, 0x4FC0, 0x2400, loop_stage_code, 0x0218, 5);
        } else {
            put_digit(r, 0x4FC0, 0x2400, digits, loop, 0x0208, 5);
            put_row(r, 0x4FC0, 0x2600, separator_code, 0x0208, 5);
            put_digit(r, 0x4FC0, 0x2800, digits, stage, 0x0208, 5);
        }
    }
}

// Lowest digit first, down the short axis; at least one digit, no leading zeros, four at most.
void hits_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        std::uint16_t value = g_ranking_hits[r];
        std::uint16_t at = 0x31C0;
        for (int n = 0; n < 4; ++n) {
            put_digit(r, 0x5480, at, ranking_hits_draw_table, value & 0xF, 0x0208, 8);
            value = static_cast<std::uint16_t>(value >> 4);
            at = static_cast<std::uint16_t>(at - 0x200);
            // Tested after drawing, so 0 still shows one digit; 0x0120 draws 0, 2, 1 and stops.
            if (value == 0) break;
        }
    }
}

void names_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        bool repaired = false;
        for (std::size_t i = 0; i < RANKING_NAME_WORDS; ++i) {
            // A reference, so the repair below changes the stored ranking and not just the
            // picture.
            std::uint32_t& code = g_ranking_names[r][i];
            // Once one code is out of range, the rest of the name is replaced too: a bad second
            // letter keeps the first and overwrites the second and third.
            if (code > NAME_CODE_BLANK) repaired = true;
            if (repaired) code = name_repair_code;
            const std::size_t index = code / 4;
            if (index == name_blank) continue;
            const bool top = r == 0;
            const std::uint32_t sprite = index < name_letters ? (top ? names_first_top : names_first) + index
                                         : index == name_end  ? (top ? names_end_top : names_end)
                                                              : 0;
            if (sprite == 0) continue;
            put_row(r, 0x57C0, static_cast<std::uint16_t>(0x1680 + 0x400 * i), sprite, 0x0410, 5);
        }
    }
}

// Lowest digit first, down the short axis, no leading zeros; with a ninth digit all eight and
// then the ninth.
void scores_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const DigitCodes& digits = r == 0 ? ranking_score_digits_top : ranking_score_digits;
        const std::uint16_t top = g_ranking_score_tops[r];
        std::uint32_t value = g_ranking_scores[r];
        std::uint16_t at = 0x2580;
        for (int n = 0; n < 8; ++n) {
            put_digit(r, 0x53C0, at, digits, value & 0xF, 0x0208, 5);
            value >>= 4;
            at = static_cast<std::uint16_t>(at - 0x200);
            // Score 0x1230 stops after four digits when top is 0. With top 1 the zeros above are
            // drawn as well, and the ninth digit lands at 0x1580.
            if (value == 0 && top == 0) break;
        }
        if (top != 0) put_digit(r, 0x53C0, at, digits, top, 0x0208, 5);
    }
}

void continues_draw() {
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        const DigitCodes& digits = r == 0 ? ranking_score_digits_top : ranking_score_digits;
        // One digit step (0x200) past the lowest score digit and in the same digit set, so the
        // continues read as the last digit of the score.
        put_digit(r, 0x53C0, 0x2780, digits, g_ranking_continues[r] & 0xF, 0x0208, 5);
    }
}

void table_draw() {
    title_draw();
    header_draw();
    ship_types_draw();
    power_styles_draw();
    column_label_a_draw();
    loops_and_stages_draw();
    column_label_b_draw();
    hits_draw();
    names_draw();
    scores_draw();
    continues_draw();
}


}  // namespace

void ranking_screen_begin() {
    const RegisterImage kept;
    music_stop();
    g_ranking_screen_state = state_fading_in;
    reg_a0 = reinterpret_cast<std::uint8_t*>(ranking_fade_in_script.data());
    fade_in();
    // The handle has to be taken from reg_d0 before the restore below.
    g_ranking_screen_fade = reg_d0;
    g_ranking_screen_time = RANKING_SCREEN_FRAMES;
    kept.restore();
}

// Gives the shown state its full time again; once the fade-out has started this has no effect, as
// the time is no longer read.
void ranking_screen_time_reset() { g_ranking_screen_time = RANKING_SCREEN_FRAMES; }

void ranking_screen_update() {
    const RegisterImage kept;
    const bool menu = g_ranking_opened_from_menu != 0;
    bool finished = false, draw = false;
    if (g_ranking_screen_state == state_fading_in) {
        if (fade_handle_running(g_ranking_screen_fade)) {
            draw = !menu;
        } else {
            // draw stays false here, so outside the menu the shown branch below runs in this same
            // frame and already counts it.
            fade_handle_release(g_ranking_screen_fade);
            g_ranking_screen_state = state_shown;
        }
    }
    if (!draw && !menu && g_ranking_screen_state == state_shown) {
        draw = true;
        // The frame that reaches 0 starts the fade-out and is normally still drawn. A time of 0 on
        // entry would wrap to 65535, so it must be set before the shown state.
        if (--g_ranking_screen_time == 0) {
            reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(ranking_fade_out_script.data()));
            fade_to_black();
            g_ranking_screen_fade = reg_d0;
            g_ranking_screen_state = state_fading_out;
            // If the fade is not running right after its start, the screen ends in this frame
            // without waiting for another update.
            if (!fade_handle_running(g_ranking_screen_fade)) {
                fade_handle_release(g_ranking_screen_fade);
                finished = true;
            }
        }
    } else if (!draw && !menu && g_ranking_screen_state == state_fading_out) {
        draw = true;
        if (!fade_handle_running(g_ranking_screen_fade)) {
            fade_handle_release(g_ranking_screen_fade);
            finished = true;
        }
    }
    // The last frame draws no table. The state stays at fading out, so ranking_screen_begin has to
    // run before the next showing.
    if (finished) {
        music_stop();
        kept.restore();
        cond_flag = 0;
        return;
    }
    if (draw) table_draw();
    kept.restore();
    cond_flag = 1;
}

void ranking_screen_draw() {
    const RegisterImage kept;
    table_draw();
    kept.restore();
}

// Draws the backdrop alone and puts back just the four registers that put writes, without a full
// register image.
void ranking_sprite_draw() {
    const std::uint32_t d1 = reg_d1, d2 = reg_d2, d3 = reg_d3, d4 = reg_d4;
    put(sprite_draw, 0, 0, backdrop_code, 0x38E0, 7);
    reg_d1 = d1, reg_d2 = d2, reg_d3 = d3, reg_d4 = d4;
}
