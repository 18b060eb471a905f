// The stage tally's drawing (the frame around the two players' panels with its two animated
// pieces, and each playing side's four counts in digit sprites) and the bomb palette loaders. The stage clear (gameplay) owns
// the tally record and calls both routines every frame of its tally screen with reg_a6 = the
// record. Positions are CoordPairs from the record's words, first word in the high half (the long
// axis). The panels and the counts stand at offsets from those positions, each added to or taken
// from the pair as one long; the record's offset words move a piece along the short axis alone.
#include "game/frontend/continue.hpp"

#include "game/play/game_util.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"

namespace {

// Record fields read here.
constexpr std::size_t T_DIV_A_RELOAD = 0x10, T_DIV_A = 0x11, T_DIV_B_RELOAD = 0x12, T_DIV_B = 0x13;
constexpr std::size_t T_P1_PIECES = 0x08, T_P2_PIECES = 0x0C;
constexpr std::size_t T_P1_POS = 0x40, T_P2_POS = 0x44, T_FRAME_POS = 0x48;
constexpr std::size_t T_PIECE_A = 0x4C, T_PIECE_B = 0x50;
constexpr std::size_t T_ANIM_A = 0x54, T_ANIM_B = 0x58;
constexpr std::size_t T_P1_COUNTS = 0x18, T_P2_COUNTS = 0x22;

constexpr std::uint32_t ANIM_A_FIRST = 0x0BCF, ANIM_A_END = 0x0BDF, ANIM_B_FIRST = 0x0C0F, ANIM_B_END = 0x0C1F;

struct Piece {
    std::uint32_t code;
    std::uint16_t size, attribute;
};
constexpr Piece PANEL_P1{5297, 4320, 21}, PANEL_P2{5298, 4320, 21}, FRAME{5290, 3808, 21};
constexpr Piece SLIDE_A{5296, 4320, 21}, SLIDE_B{5295, 4320, 21};
constexpr std::uint16_t SLIDE_P2_ATTRIBUTE = 0x6015;  // mirrored
constexpr Piece FRAME_A{5299, 1680, 21}, FRAME_B{5300, 1680, 21}, FRAME_C{5291, 2208, 20}, FRAME_D{5292, 2208, 20};
constexpr Piece PLATE{5289, 3184, 19}, LABEL_P1{5293, 560, 18}, LABEL_P2{5294, 560, 18};
constexpr std::uint16_t ANIM_SIZE = 0x0418, ANIM_ATTRIBUTE = 0x1C;
constexpr std::uint32_t ANIM_POSITIONS[2][2] = {{0x4F011000, 0x43811000}, {0x2EC11000, 0x23411000}};

constexpr std::uint16_t DIGIT_SIZE = 520, DIGIT_ATTRIBUTE = 22;
constexpr std::uint16_t DIGIT_STEP = 512;

// The panels less (0x0FFF, 0x1C00), the frame less (0x0DFF, 0x1C00).
constexpr CoordPair PANEL_OFFSET = coord_pair_offset(0x0FFF, 0x1C00), FRAME_OFFSET = coord_pair_offset(0x0DFF, 0x1C00);
// A side's four counts: the units of the first two lines at its position plus, of the last two at
// its position less, these pairs.
constexpr CoordPair FIRST_NUMBER = coord_pair_offset(0x0601, 0x00C0), FIRST_HUNDREDS = coord_pair_offset(0x0101, 0x08C0),
                    SECOND_NUMBER = coord_pair_offset(0x04BF, -0x00C0), SECOND_HUNDREDS = coord_pair_offset(0x09BF, -0x08C0);

// A piece moved along the short axis by a word of the record, the long half untouched.
CoordPair slid(CoordPair at, int by) { return coord_pair_add_halves(at, coord_pair_offset(0, by)); }

std::uint32_t pair_at(const std::uint8_t* r, std::size_t at) {
    return static_cast<std::uint32_t>(arcade_word_read(r, at)) << 16 | arcade_word_read(r, at + 2);
}

int offset_at(const std::uint8_t* r, std::size_t at) { return static_cast<std::int16_t>(arcade_word_read(r, at)); }

void draw(void (*layer)(), const Piece& piece, std::uint32_t position, std::uint16_t attribute) {
    reg_d1 = position;
    reg_d2 = piece.code;
    reg_set_w(reg_d3, piece.size);
    reg_set_w(reg_d4, attribute);
    layer();
}
void draw(void (*layer)(), const Piece& piece, std::uint32_t position) { draw(layer, piece, position, piece.attribute); }

bool in_play(int side) { return (arcade_word_read(player_record(side), pr::flags) & PLAYER_IN_PLAY) != 0; }

// One animation: the divider counts down; when it goes negative it is reloaded and the code long
// moves to its next frame, after the last back to the first.
void animation_step(std::uint8_t* r, std::size_t reload, std::size_t divider, std::size_t code_at,
                    std::uint32_t first, std::uint32_t end) {
    const auto left = static_cast<std::int8_t>(arcade_byte_read(r, divider) - 1);
    if (left >= 0) {
        arcade_byte_write(r, divider, static_cast<std::uint8_t>(left));
        return;
    }
    arcade_byte_write(r, divider, arcade_byte_read(r, reload));
    const std::uint32_t next = arcade_long_read(r, code_at) + 1;
    arcade_long_write(r, code_at, next >= end ? first : next);
}

// Digits of bcd from the units outward, at most `most`, leading zeros left out (one digit at
// least). reg_d1 = where the digit before the units would stand; it ends on the last digit.
void digits_draw(std::uint32_t bcd, int most) {
    int count = 1;
    for (int i = 1; i < most; ++i)
        if ((bcd >> (4 * i)) != 0) count = i + 1;
    for (int i = 0; i < count; ++i) {
        reg_d7 = (bcd >> (4 * i)) & 0x0F;
        tally_digit_draw();
    }
}

// reg_d1 one digit past `units` on the short half alone, so that the digit draw's own step back
// (the low half less 512) puts the first digit on `units`.
void units_place(CoordPair units) { reg_d1 = slid(units, DIGIT_STEP); }

// A number's line: reg_d1 placed so that its first digit lands on `units`.
void number_draw(std::uint32_t units, std::uint32_t bcd, int most) {
    units_place(units);
    digits_draw(bcd, most);
}

// A count times 100: "0", and when the count is not 0, a second "0" and the count's digits.
void hundreds_draw(std::uint32_t units, std::uint16_t count, int most) {
    units_place(units);
    reg_d7 = 0;
    tally_digit_draw();
    if (count == 0) return;
    tally_digit_draw();
    reg_set_w(reg_d0, count);
    binary_to_bcd();
    digits_draw(reg_d2, most);
}

}  // namespace

const std::array<std::uint16_t, 20> tally_players_draw_table{
    0, 5419, 0, 5420, 0, 5421, 0, 5422, 0, 5423, 0, 5424, 0, 5425, 0, 5426, 0, 5427, 0, 5428,
};

void tally_frame_animate() {
    const RegisterImage kept;
    std::uint8_t* r = reg_a6;
    animation_step(r, T_DIV_A_RELOAD, T_DIV_A, T_ANIM_A, ANIM_A_FIRST, ANIM_A_END);
    animation_step(r, T_DIV_B_RELOAD, T_DIV_B, T_ANIM_B, ANIM_B_FIRST, ANIM_B_END);

    const std::uint32_t panel[2] = {coord_pair_sub(pair_at(r, T_P1_POS), PANEL_OFFSET),
                                    coord_pair_sub(pair_at(r, T_P2_POS), PANEL_OFFSET)};
    const std::uint32_t frame = coord_pair_sub(pair_at(r, T_FRAME_POS), FRAME_OFFSET);
    draw(sprite_draw_layer1, PANEL_P1, panel[0]);
    draw(sprite_draw_layer1, PANEL_P2, panel[1]);
    draw(sprite_draw_layer1, FRAME, frame);
    const std::size_t pieces[2] = {T_P1_PIECES, T_P2_PIECES};
    for (int side = 0; side < 2; ++side) {
        const std::uint16_t attribute = side == 0 ? SLIDE_A.attribute : SLIDE_P2_ATTRIBUTE;
        draw(sprite_draw_layer3, SLIDE_A, slid(panel[side], offset_at(r, pieces[side])), attribute);
        draw(sprite_draw_layer3, SLIDE_B, slid(panel[side], offset_at(r, pieces[side] + 2)), attribute);
    }
    draw(sprite_draw_layer3, FRAME_A, slid(frame, offset_at(r, T_PIECE_A)));
    draw(sprite_draw_layer3, FRAME_B, slid(frame, offset_at(r, T_PIECE_A + 2)));
    draw(sprite_draw_layer3, FRAME_C, slid(frame, offset_at(r, T_PIECE_B)));
    draw(sprite_draw_layer3, FRAME_D, slid(frame, offset_at(r, T_PIECE_B + 2)));

    for (int side = 0; side < 2; ++side) {
        if (!in_play(side)) continue;
        draw(sprite_draw_layer1, PLATE, panel[side]);
        draw(sprite_draw_layer1, side == 0 ? LABEL_P1 : LABEL_P2, panel[side]);
        draw(sprite_draw_layer1, Piece{arcade_long_read(r, T_ANIM_A), ANIM_SIZE, ANIM_ATTRIBUTE},
             ANIM_POSITIONS[side][0]);
        draw(sprite_draw_layer1, Piece{arcade_long_read(r, T_ANIM_B), ANIM_SIZE, ANIM_ATTRIBUTE},
             ANIM_POSITIONS[side][1]);
    }
    kept.restore();
}

void tally_players_draw() {
    const RegisterImage kept;
    const std::uint8_t* r = reg_a6;
    const std::size_t positions[2] = {T_P1_POS, T_P2_POS};
    const std::size_t counts[2] = {T_P1_COUNTS, T_P2_COUNTS};
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(tally_players_draw_table.data()));
    reg_set_w(reg_d3, DIGIT_SIZE);
    reg_set_w(reg_d4, DIGIT_ATTRIBUTE);
    for (int side = 0; side < 2; ++side) {
        if (!in_play(side)) continue;
        const std::uint32_t at = pair_at(r, positions[side]);
        const std::size_t c = counts[side];
        number_draw(coord_pair_add(at, FIRST_NUMBER), arcade_word_read(r, c), 3);
        hundreds_draw(coord_pair_add(at, FIRST_HUNDREDS), arcade_word_read(r, c + 2), 4);
        number_draw(coord_pair_sub(at, SECOND_NUMBER), arcade_word_read(r, c + 4), 3);
        hundreds_draw(coord_pair_sub(at, SECOND_HUNDREDS), arcade_word_read(r, c + 6), 5);
    }
    kept.restore();
}

// Sprite palette 6 from the 32 colours at reg_a0.  keeps: every register.
void bomb_palette_load() {
    const RegisterImage kept;
    reg_set_w(reg_d0, BOMB_PALETTE);
    sprite_palette_load();
    kept.restore();
}

void bomb_palette_load_first() {
    const RegisterImage kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(bomb_palette_load_first_table.data()));
    bomb_palette_load();
    kept.restore();
}

void bomb_palette_load_second() {
    const RegisterImage kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(bomb_palette_load_second_table.data()));
    bomb_palette_load();
    kept.restore();
}
