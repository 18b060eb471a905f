// The name entry (task 12): the board, both sides' cursors and names, the lever rules, the end of
// the screen and the hand-back to the attract sequence.
#include "game/frontend/name_entry.hpp"

#include <cstdio>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

// Takes each ranked side through writing three letters straight into its row of the ranking table.
// The first call ranks the players and records the sides as bits in the task; later calls update
// the sides whose bits remain. A side's first update finds its row by a marker and fills its
// record, and the following ones count frames, read input and draw. The sides share
// name_entry_state: still_entering holds the ending back until both names are done, and one side,
// the fade owner, draws the board and runs the closing countdown. The finish clears the game state
// and starts the attract sequence.
NameEntryState name_entry_state;
std::uint16_t g_name_entry_sides_seen;

namespace {

constexpr std::size_t N_PHASE = 3, N_SIDES = 4;
constexpr std::uint8_t PHASE_RUN = 1, PHASE_FINISH = 2;
// Limits on a side's frame counter, which is 1 on its first update: up to 47 the cursor is not
// shown and input is ignored, 48 to 1847 give 1800 frames of entry, and 1848 forces the name to
// finish.
constexpr std::uint16_t LEAD_IN_LAST = 47, WINDOW_LAST = 1847;
// The closing countdown starts at 112 once no side is entering, and the fade to black starts when
// it reaches 48.
constexpr std::uint16_t END_COUNTDOWN = 112, FADE_OUT_AT = 48;
constexpr std::uint16_t START = 0x8000, BUTTON_A = 0x10, BUTTON_B = 0x20, BUTTON_C = 0x40;
constexpr std::uint16_t UP = 1, DOWN = 2, LEFT = 4, RIGHT = 8;
constexpr std::uint8_t LEVER_WAIT = 4;
constexpr std::uint16_t TASK_ATTRACT = 8, AFTER_GAME_STEP = 18;
constexpr std::uint8_t GAME_MODE_SIMULATION = 2;
// Letter codes are multiples of 4 from 0 to 104, 27 in all. Going 52 further and wrapping at 108
// is the same as going back 56.
constexpr std::uint16_t ROLLING_LAST = 104, ROLLING_FURTHER = 52, ROLLING_WRAP = 56, ROLLING_TOP = 107;
constexpr std::uint32_t LETTER_ZOOM = 0x40004000;

// reg_a4 is the hidden argument of the routines that call this, so it must point at the side's
// record before they run.
NameEntrySide& side_record() { return *reinterpret_cast<NameEntrySide*>(reg_a4); }
// The link leads to the side's own row in the ranking table, not to a copy, so each letter written
// through it changes the table at once.
std::uint32_t* name_words(const NameEntrySide& s) {
    return static_cast<std::uint32_t*>(pc_arcade_address_decode(arcade_long_get(s.name_link)));
}
std::uint32_t marker_of(int side) { return side == 0 ? NAME_MARKER_P1 : NAME_MARKER_P2; }
// Bits of the task's N_SIDES byte. still_entering is numbered differently, by 1 << own_bit, which
// gives 2 and 4.
std::uint8_t side_bit(int side) { return side == 0 ? 1 : 2; }

// Where each side's cursor starts, and the cursor animation it starts with.
struct SideSetup {
    std::uint16_t cell;
    std::uint8_t anim_reload;
    // Both count down through four pictures: 12 / 4 and 24 / 8 are each picture 3, the last.
    std::uint16_t highlight_step, frame_step;
};
constexpr SideSetup side_setups[2] = {{0, 1, 12, 24}, {1, 1, 12, 24}};

std::uint32_t pair(std::uint16_t long_axis, std::uint16_t short_axis) {
    return static_cast<std::uint32_t>(long_axis) << 16 | short_axis;
}

void sprite(void (*draw)(), std::uint32_t position, std::uint32_t code, std::uint16_t size,
            std::uint16_t attribute) {
    reg_d1 = position;
    reg_d2 = code;
    reg_d3 = size;
    reg_d4 = attribute;
    draw();
}

void zoomed(std::uint32_t position, std::uint32_t code, std::uint16_t size, std::uint16_t attribute) {
    reg_d6 = LETTER_ZOOM;
    sprite(sprite_draw_layer4_zoom_keep, position, code, size, attribute);
}

// A letter's code is its board cell times 4, so cell 5 has code 20 and sprite 5216. The blank lies
// outside that sequence and has a sprite of its own.
std::uint32_t letter_sprite(std::uint32_t code) {
    return code == NAME_CODE_BLANK ? 5209 : 5211 + code / 4;
}

// ---- Drawing ----

void board_draw() {
    sprite(sprite_draw_layer1, pair(0x1801, 0x0600), 5210, 0x12B0, 4);
    sprite(sprite_draw_layer3, pair(0x0001, 0x0000), 5207, 0x38E0, 2);
    sprite(sprite_draw_layer4, pair(0x0001, 0x0000), 5254, 0x38E0, 3);
    sprite(sprite_draw_layer4, pair(0x5C81, 0x0640), 5204, 0x06B0, 4);
}

// Only player 1 enters: player 2's half is covered, and the other way round.
void cover_draw(int covered_side) {
    if (covered_side == 1) {
        sprite(sprite_draw_layer4, pair(0x4481, 0x2080), 5205, 0x0A58, 0x43);
        sprite(sprite_draw_layer4, pair(0x3E01, 0x2000), 5206, 0x0458, 0x43);
    } else {
        sprite(sprite_draw_layer4, pair(0x4481, 0x0180), 5205, 0x0A58, 3);
        sprite(sprite_draw_layer4, pair(0x3E01, 0x0200), 5206, 0x0458, 3);
    }
}

// The continues digit, then the score's digits from the lowest up: leading zeros left out unless
// the score has a high part, which then follows all eight.
void score_draw(const NameEntrySide& s) {
    std::uint16_t short_axis = s.side == 0 ? 0x1540 : 0x3300;
    const auto digit = [&short_axis](std::uint32_t value) {
        sprite(sprite_draw_layer4, pair(0x4040, short_axis), 5244 + (value & 0xF), 0x0208, 4);
        short_axis = static_cast<std::uint16_t>(short_axis - 0x200);
    };
    digit(s.continues);
    const std::uint32_t score = arcade_long_get(s.score);
    int digits = 8;
    if (s.score_high == 0) {
        while (digits > 1 && ((score >> (4 * (digits - 1))) & 0xF) == 0) --digits;
    }
    for (int i = 0; i < digits; ++i) digit(score >> (4 * i));
    if (s.score_high != 0) digit(s.score_high);
}

void player_and_rank_draw(const NameEntrySide& s) {
    const bool p1 = s.side == 0;
    sprite(sprite_draw_layer3, p1 ? pair(0x5200, 0x0C00) : pair(0x5200, 0x2240), p1 ? 5196 : 5197, 0x0228, 5);
    sprite(sprite_draw_layer4, p1 ? pair(0x5200, 0x0440) : pair(0x5200, 0x2D40), 5239u + s.rank, 0x0218, 4);
}

// The entered letters zoomed; with fewer than three the letter under the cursor unzoomed next;
// with none or one entered the rolling letters after it.
void name_draw(NameEntrySide& s) {
    const std::uint32_t* name = name_words(s);
    const std::uint16_t first_short = s.side == 0 ? 0x0380 : 0x2240;
    const auto at = [first_short](unsigned position) {
        return pair(0x4840, static_cast<std::uint16_t>(first_short + 0x600 * position));
    };
    if (s.end_countdown != 0) {
        for (unsigned i = 0; i < 3; ++i) zoomed(at(i), letter_sprite(name[i]), 0x0418, 4);
        return;
    }
    const unsigned entered = s.letters;
    for (unsigned i = 0; i < entered && i < 3; ++i) zoomed(at(i), letter_sprite(name[i]), 0x0418, 4);
    if (entered >= 3) return;
    sprite(sprite_draw_layer4, at(entered), letter_sprite(s.cursor_cell * 4u), 0x0418, 4);
    if (entered > 1) return;
    std::uint16_t code = s.rolling;
    for (unsigned position = entered + 1; position < 3; ++position) {
        zoomed(at(position), letter_sprite(code), 0x0418, 4);
        // From code 0 the next place shows 52 and the one after it 104; from 56 the sum 108 is too
        // high, so it wraps to 0.
        code = static_cast<std::uint16_t>(code + ROLLING_FURTHER > ROLLING_TOP ? code - ROLLING_WRAP
                                                                                : code + ROLLING_FURTHER);
    }
    // The rolling start moves on one letter per draw, but only while fewer than two letters are
    // entered, because the draw returns earlier otherwise.
    s.rolling = static_cast<std::uint16_t>(s.rolling + 4 > ROLLING_LAST ? 0 : s.rolling + 4);
}

// Three sprites follow the cursor's cell, each at a fixed offset. frame_step changes the first two
// on every call, running 24, 16, 8, 0 and back to 24.
void cursor_draw(NameEntrySide& s) {
    const bool p1 = s.side == 0;
    const std::uint32_t position = pair(s.cursor_long, s.cursor_short);
    const unsigned k = s.frame_step / 8;
    sprite(sprite_draw_layer2, coord_pair_add(position, p1 ? 0xC8010100u : 0xC800FD00u), (p1 ? 5259u : 5267u) + k, 0x3808, 5);
    sprite(sprite_draw_layer2, coord_pair_add(position, 0xFB80C800u), (p1 ? 5255u : 5263u) + k, 0x03C0, 5);
    sprite(sprite_draw_layer3, coord_pair_add(position, 0xFA00FC00u), (p1 ? 5271u : 5275u) + s.highlight_step / 4u, 0x0620, 5);
    s.frame_step = static_cast<std::uint16_t>(s.frame_step < 8 ? 24 : s.frame_step - 8);
    // The test comes before the decrement, so a reload value of 1 changes the highlight every
    // second call. A countdown of 0 wraps for a moment but is reloaded straight away.
    if (s.anim_countdown-- == 0) {
        s.anim_countdown = s.anim_reload;
        s.highlight_step = static_cast<std::uint16_t>(s.highlight_step < 4 ? 12 : s.highlight_step - 4);
    }
}

// ---- Finishing a name ----

void name_set(NameEntrySide& s, const std::uint32_t (&name)[3]) {
    std::uint32_t* words = name_words(s);
    for (int i = 0; i < 3; ++i) words[i] = name[i];
}

// Empty, blank or refused names become KVX.
void list_check(NameEntrySide& s) {
    std::uint32_t* words = name_words(s);
    for (const auto& row : name_entry_replaced_names) {
        if (static_cast<std::int32_t>(row[0]) == -1) return;
        if (row[0] == words[0] && row[1] == words[1] && row[2] == words[2]) return name_set(s, NAME_DEFAULT);
    }
}

// The check runs first so that the copies in the side's other rows receive the replacement too.
// Setting the countdown is what marks this side as finished: from then on its updates take no
// input. Pass false when the default name has just been set.
void name_finish(NameEntrySide& s, bool checked) {
    if (checked) list_check(s);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&s);
    name_entry_name_copy_to_own_ranks();
    name_entry_state.still_entering &= static_cast<std::uint16_t>(~(1u << s.own_bit));
    s.end_countdown = END_COUNTDOWN;
}

void blanks_fill(NameEntrySide& s) {
    std::uint32_t* words = name_words(s);
    for (unsigned i = s.letters; i < 3; ++i) words[i] = NAME_CODE_BLANK;
}

// Has no bound of its own: callers must make sure that fewer than three letters are entered and
// that the cursor is not on the end cell.
void letter_add(NameEntrySide& s) {
    name_words(s)[s.letters] = s.cursor_cell * 4u;
    ++s.letters;
}

// Also used for START once a letter is entered. On the end cell the default name replaces
// everything, letters included; elsewhere the letter under the cursor is added first. One letter
// entered and the cursor on cell 5 give that letter, code 20 and a blank.
void timeout_rule(NameEntrySide& s) {
    if (s.cursor_cell == NAME_END_CELL) {
        name_set(s, NAME_DEFAULT);
        return name_finish(s, false);
    }
    if (s.letters < 3) letter_add(s);
    blanks_fill(s);
    name_finish(s, true);
}

// One action per frame, with START before B and B before A or C. Confirming on the end cell keeps
// the letters entered and fills up with blanks, unlike START there, which goes to timeout_rule.
void buttons(NameEntrySide& s) {
    const std::uint16_t pressed = s.pressed;
    if ((pressed & START) != 0) {
        sfx_confirm();
        if (s.letters == 0) {
            name_set(s, NAME_DEFAULT);
            return name_finish(s, false);
        }
        return timeout_rule(s);
    }
    if ((pressed & BUTTON_B) != 0) {
        // With nothing entered B does nothing, which keeps the unsigned count from wrapping below
        // 0.
        if (s.letters != 0) {
            --s.letters;
            name_words(s)[s.letters] = 0;
        }
        return;
    }
    if ((pressed & (BUTTON_A | BUTTON_C)) == 0) return;
    sfx_confirm();
    if (s.cursor_cell == NAME_END_CELL) {
        blanks_fill(s);
        return name_finish(s, true);
    }
    letter_add(s);
    if (s.letters == 3) name_finish(s, true);
}

// The first side to get this far becomes the fade owner and the other returns at once, so the fade
// starts once and the board is drawn once a frame.
void side_begin_fade(NameEntrySide& s) {
    if (name_entry_state.fade_started != 0) return;
    s.fade_owner = 1;
    name_entry_state.fade_started = 1;
    // Saves the registers, which the fade call and its argument overwrite, so the caller finds
    // them as they were.
    const RegisterImage kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(name_entry_fade_in_script.data()));
    fade_in_and_release();
    kept.restore();
}

// Clears the side's bit so that it is not updated again. When no bit is left the phase moves on,
// and the screen finishes on the task's next call.
void side_drops_out(int side) {
    const auto left = static_cast<std::uint8_t>(arcade_byte_read(reg_a5, N_SIDES) & ~side_bit(side));
    arcade_byte_write(reg_a5, N_SIDES, left);
    if (left == 0) arcade_byte_write(reg_a5, N_PHASE, PHASE_FINISH);
}

// Must directly follow a successful name_entry_rank_find, whose registers it reads: the name row
// in reg_a0, the score in reg_a1, the rank in reg_d1, and in reg_d2 the score's high part above
// the continues.
void side_setup(NameEntrySide& s, int side) {
    s.name_link = arcade_long_make(pc_arcade_address_encode(reg_a0));
    s.rank = reg_w(reg_d1);
    s.score = arcade_long_make(*reinterpret_cast<const std::uint32_t*>(reg_a1));
    s.score_high = static_cast<std::uint16_t>(reg_d2 >> 16);
    s.continues = reg_w(reg_d2);
    name_entry_state.still_entering |= static_cast<std::uint16_t>(1u << s.own_bit);
    const SideSetup& setup = side_setups[side];
    s.cursor_cell = setup.cell;
    s.cursor_long = name_entry_cell_positions[setup.cell][0];
    s.cursor_short = name_entry_cell_positions[setup.cell][1];
    s.letters = 0;
    s.lever_state = 0;
    s.lever_countdown = 0;
    s.direction = 0;
    s.anim_reload = setup.anim_reload;
    s.highlight_step = setup.highlight_step;
    s.frame_step = setup.frame_step;
}

void side_frame(int side) {
    NameEntrySide& s = name_entry_state.sides[side];
    reg_a4 = reinterpret_cast<std::uint8_t*>(&s);
    s.held = side == 0 ? g_input_p1_held : g_input_p2_held;
    s.pressed = side == 0 ? g_input_p1_pressed : g_input_p2_pressed;
    // A counter of 0 means the side has not been set up yet. Its row can be looked up only now,
    // because the first letter entered overwrites the marker that identifies it.
    if (s.frame_counter != 0) return name_entry_side_update();
    s.side = static_cast<std::uint16_t>(side);
    s.own_bit = static_cast<std::uint16_t>(side + 1);
    reg_d0 = marker_of(side);
    name_entry_rank_find();
    // No row carries the side's marker, so there is no name to enter and the side leaves before
    // its record is set up.
    if (cond_flag != 0) return side_drops_out(side);
    side_setup(s, side);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&s);
    side_begin_fade(s);
    name_entry_side_update();
}

}  // namespace

void name_entry_task() {
    switch (arcade_byte_read(reg_a5, N_PHASE)) {
    case 0:
        return name_entry_task_begin();
    case PHASE_RUN: {
        // Read once for both tests, so player 1 dropping out in this call does not keep player 2
        // from being updated.
        const std::uint8_t sides = arcade_byte_read(reg_a5, N_SIDES);
        if (sides == 0) return name_entry_task_finish();
        if ((sides & 1) != 0) name_entry_p1_update();
        if ((sides & 2) != 0) name_entry_p2_update();
        return;
    }
    default:
        return name_entry_task_finish();
    }
}

void name_entry_task_begin() {
    stage_map_reset();
#if !EMBER_EDITION
    // Copied now because name_entry_task_finish clears the game state later.
    g_name_entry_sides_seen = g_two_player_seen;
#endif
    text_layer_clear();
    arcade_byte_write(reg_a5, N_PHASE, PHASE_RUN);
    // Zeroes both sides' records, and the rest relies on it: a frame counter of 0 triggers the
    // setup, and fade_started 0 lets a side claim the fade.
    name_entry_state = NameEntryState{};
    // The four palettes go to sprite palettes 2 to 5.
    for (std::uint16_t palette = 0; palette < 4; ++palette) {
        reg_set_w(reg_d0, static_cast<std::uint16_t>(palette + 2));
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(name_entry_palettes[palette].data()));
        sprite_palette_load();
    }
    // Only a player still in play is ranked here, and cond_flag 0 adds the side's bit. Bits
    // already in g_name_entry_player are kept, so a side can also enter without passing this test.
    if ((arcade_word_read(g_player1, pr::flags) & PLAYER_IN_PLAY) != 0) {
        p1_rank_entry_insert();
        if (cond_flag == 0) g_name_entry_player |= 1;
    }
    if ((arcade_word_read(g_player2, pr::flags) & PLAYER_IN_PLAY) != 0) {
        p2_rank_entry_insert();
        if (cond_flag == 0) g_name_entry_player |= 2;
    }
    // With no side to enter, the music is not started and the next call goes straight to the
    // finish.
    arcade_byte_write(reg_a5, N_SIDES, g_name_entry_player);
    if (g_name_entry_player != 0) music_play_bgm13();
}

void name_entry_p1_update() { side_frame(0); }
void name_entry_p2_update() { side_frame(1); }

// One frame of one side, with its record in reg_a4 and the task in reg_a5. A finished side only
// draws its name and, if it owns the fade, runs the countdown; one still entering moves on its
// counter and handles lever and buttons.
void name_entry_side_update() {
    NameEntrySide& s = side_record();
    const std::uint8_t entering = arcade_byte_read(reg_a5, N_SIDES);
    if (s.fade_owner != 0) {
        board_draw();
        // With just one side's bit set, the other half of the board is covered. The test follows
        // the task's bits, so the cover appears when a side drops out as well.
        if (entering == 1) cover_draw(1);
        if (entering == 2) cover_draw(0);
    }
    score_draw(s);
    player_and_rank_draw(s);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&s);

    if (s.end_countdown != 0) {
        name_draw(s);
        // The countdown waits for the slower side, and only the fade owner runs it, so two
        // finished sides do not count it down twice.
        if (name_entry_state.still_entering != 0 || s.fade_owner == 0) return;
        // Stepping past 48 by hand makes the fade start exactly once; the remaining 47 counts then
        // run down to the finish.
        if (s.end_countdown == FADE_OUT_AT) {
            s.end_countdown = FADE_OUT_AT - 1;
            const RegisterImage kept;
            reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(name_entry_fade_out_script.data()));
            fade_to_black_and_release();
            kept.restore();
            return;
        }
        if (--s.end_countdown == 0) arcade_byte_write(reg_a5, N_PHASE, PHASE_FINISH);
        return;
    }

    ++s.frame_counter;
    if (s.frame_counter <= LEAD_IN_LAST) return name_draw(s);
    if (s.frame_counter > WINDOW_LAST) {
        // Sets the closing countdown, so the next update takes the finished branch above and the
        // timeout rule runs only once.
        timeout_rule(s);
        return name_draw(s);
    }
    // A new direction press goes to the lever rules, which count the wait down themselves. The
    // other branch does it on frames without one, so a pending direction still moves the cursor
    // when its wait runs out.
    if ((s.pressed & (UP | DOWN | LEFT | RIGHT)) != 0) {
        name_entry_lever_input();
    } else if (s.lever_state != 0 && --s.lever_countdown == 0) {
        name_entry_cursor_move();
    }
    cursor_draw(s);
    name_draw(s);
    // Handled after the lever and the drawing, so a button takes the cell the cursor has just
    // moved to, and the new letter shows from the next frame.
    buttons(s);
}

// Holds a single direction back for a few frames so that two presses slightly apart can make a
// diagonal. UP alone moves four frames later; UP followed by LEFT two frames later becomes 1 | 4 =
// 5 and moves at once. When opposite directions arrive together, UP and LEFT win.
void name_entry_lever_input() {
    NameEntrySide& s = side_record();
    const std::uint16_t in = s.pressed;
    const bool vertical = (in & (UP | DOWN)) != 0, horizontal = (in & (LEFT | RIGHT)) != 0;
    const std::uint16_t vertical_code = (in & UP) != 0 ? UP : DOWN;
    const std::uint16_t horizontal_code = (in & LEFT) != 0 ? LEFT : RIGHT;
    if (s.lever_state == 0) {
        if (vertical && horizontal) {
            s.direction = static_cast<std::uint16_t>(vertical_code | horizontal_code);
            return name_entry_cursor_move();
        }
        s.direction = vertical ? vertical_code : horizontal_code;
        s.lever_state = 1;
        s.lever_countdown = LEVER_WAIT;
        return;
    }
    // The wait has run out on this very frame: the pending direction is used, and the new press is
    // dropped.
    if (--s.lever_countdown == 0) return name_entry_cursor_move();
    const bool pending_vertical = (s.direction & (UP | DOWN)) != 0;
    if (pending_vertical) {
        if (horizontal) {
            s.direction = static_cast<std::uint16_t>(s.direction | horizontal_code);
            return name_entry_cursor_move();
        }
        // A further vertical press restarts the wait but leaves the pending direction as it was,
        // so UP followed by DOWN still moves up.
        s.lever_countdown = LEVER_WAIT;
        return;
    }
    // Without a vertical press the horizontal wait simply goes on; unlike the vertical one, it is
    // not restarted.
    if (vertical) {
        s.direction = static_cast<std::uint16_t>(s.direction | vertical_code);
        name_entry_cursor_move();
    }
}

void name_entry_cursor_move() {
    NameEntrySide& s = side_record();
    const std::uint16_t code = s.direction;
    // Cleared before any of the returns, so a move that leads nowhere also ends the wait and
    // leaves the lever ready for a new press.
    s.lever_state = 0;
    s.lever_countdown = 0;
    s.direction = 0;
    if (s.cursor_cell >= NAME_BOARD_CELLS || code >= NAME_DIRECTIONS) return;
    const std::int8_t target = name_entry_neighbours[s.cursor_cell][code];
    // A negative entry means there is no cell that way: the cursor stays and no sound is played.
    if (target < 0) return;
    s.cursor_cell = static_cast<std::uint16_t>(target);
    s.cursor_long = name_entry_cell_positions[s.cursor_cell][0];
    s.cursor_short = name_entry_cell_positions[s.cursor_cell][1];
    sfx_cursor_move();
}

// A player can hold several rows, all still carrying the marker apart from the one being edited.
// Each of them gets the finished name, which also replaces its marker.
void name_entry_name_copy_to_own_ranks() {
    const NameEntrySide& s = side_record();
    const std::uint32_t* name = name_words(s);
    // Copied first, so the source words cannot change while rows of the same table are being
    // written.
    const std::uint32_t copy[3] = {name[0], name[1], name[2]};
    const std::uint32_t marker = marker_of(s.side);
    for (auto& row : g_ranking_names) {
        if (row[0] != marker) continue;
        for (int i = 0; i < 3; ++i) row[i] = copy[i];
    }
}

// Takes the marker in reg_d0 and stops at the first row that has it, the lowest index if there are
// several. For row 2 it returns 2 in reg_d1, 2 in reg_d4 and 8 in reg_d0, so the marker has to be
// loaded again before another search.
void name_entry_rank_find() {
    const std::uint32_t wanted = reg_d0;
    for (std::uint32_t entry = 0; entry < RANKING_ROWS; ++entry) {
        if (g_ranking_names[entry][0] != wanted) continue;
        reg_a0 = reinterpret_cast<std::uint8_t*>(g_ranking_names[entry]);
        reg_d1 = entry;
        reg_d4 = 4 - entry;
        reg_d0 = entry * 4;
        reg_a1 = reinterpret_cast<std::uint8_t*>(&g_ranking_scores[entry]);
        reg_a2 = reinterpret_cast<std::uint8_t*>(&g_ranking_loops[entry]);
        reg_a3 = reinterpret_cast<std::uint8_t*>(&g_ranking_hits[entry]);
        reg_d2 = static_cast<std::uint32_t>(g_ranking_score_tops[entry]) << 16 | g_ranking_continues[entry];
        reg_d3 = static_cast<std::uint32_t>(g_ranking_power_styles[entry]) << 16 | g_ranking_ship_types[entry];
        cond_flag = 0;
        return;
    }
    // Not found: the row number is one past the last, cond_flag is 1, and the address registers
    // keep their old values, so they must not be used.
    reg_d1 = RANKING_ROWS;
    reg_d4 = 0xFFFFFFFFu;
    cond_flag = 1;
}

void name_entry_rank_find_p1() {
    reg_d0 = NAME_MARKER_P1;
    name_entry_rank_find();
}

void name_entry_rank_find_p2() {
    reg_d0 = NAME_MARKER_P2;
    name_entry_rank_find();
}

void name_entry_task_finish() {
#if EMBER_EDITION
    // The password's rule reads the sides seen in the game, so it is decided before the game's
    // state is cleared (afterwards every game would look like a one-player game).
    const bool password = g_game_mode == GAME_MODE_SIMULATION || password_conditions_check() == 1;
#endif
    players_clear();
    game_state_clear();
    ending_state_clear();
    // Stopping the task does not leave this function, and the steps below still have to run.
    task_stop_self();
    sound_stop_effects();
    text_layer_clear();
    text_palette_0_load(text_palette_0.data());
    // Only ever raised: a session that got less far does not take unlocked stages away.
    if (g_session_stage_reached > g_stage_select_unlocked) g_stage_select_unlocked = g_session_stage_reached;
#if !EMBER_EDITION
    const bool password = g_game_mode == GAME_MODE_SIMULATION || password_conditions_check() == 1;
#endif
    if (password) {
        password_make();
    } else {
        g_ranking_entry_index = RANKING_NO_ENTRY;
    }
    // The step at which the attract sequence resumes, handed over in the low word of reg_d0.
    reg_set_w(reg_d0, AFTER_GAME_STEP);
    attract_task_start();
}
