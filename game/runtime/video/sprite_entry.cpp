/*
 * Turns a sprite's position, code, size and attribute into a six-word queue entry, taken either
 * from the entity record at reg_a6 or from reg_d1 to reg_d4. State passes through the shared
 * registers: a builder writes at reg_a0 and moves it past the entry, so the queue position must be
 * in reg_a0 first. Zoomed entries take two steps: a preparation turns the size word and the zoom
 * in reg_d6 into centring offsets, then the matching builder adds them to the position. The entity
 * pair hands the offsets over in reg_d1, the register pair in reg_d7. The draw functions at the
 * end bind these steps to one layer queue each.
 */
#include "game/runtime/video/sprite_entry.hpp"

#include <cstdint>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/multiply_routines.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/video/sprite_ops.hpp"
#include "game/runtime/video/sprite_queue.hpp"

namespace {

// Keeps 11 bits of the long axis and 10 of the short one. It also clears bits 10-15, where the
// long axis's fraction lands after the shift.
constexpr std::uint32_t position_mask = 0x07FF03FF;
constexpr std::uint32_t natural_zoom = 0x80008000;

// Entity record fields.
constexpr std::size_t entity_long = 2, entity_short = 4, entity_long_offset = 6,
                      entity_short_offset = 8, entity_code_high = 10, entity_code_low = 12,
                      entity_size = 14, entity_attribute = 28;

// One shift converts both axes. For example, 25 and 50 pixels give the pair 0x06400C80, which
// becomes 0x00190032 and, at natural zoom, 0x80198032. The shift must be arithmetic: bit 26, the
// top bit of the long field, is a copy of the sign, so -1 pixel gives 0x7FF. The zoom is ORed in
// unmasked, so stray bits below bit 11 of either zoom word would corrupt the position.
std::uint32_t to_position_words(std::uint32_t pair, std::uint32_t zoom) {
    return ((static_cast<std::uint32_t>(static_cast<std::int32_t>(pair) >> 6)) & position_mask) | zoom;
}

std::uint32_t pair_of(std::uint16_t long_axis, std::uint16_t short_axis) {
    return (std::uint32_t{long_axis} << 16) | short_axis;
}

void write_entry(std::uint8_t* at, std::uint32_t words01, std::uint16_t code_high,
                 std::uint16_t code_low, std::uint16_t size, std::uint16_t attribute) {
    arcade_word_write(at, 0, static_cast<std::uint16_t>(words01 >> 16));
    arcade_word_write(at, 2, static_cast<std::uint16_t>(words01));
    arcade_word_write(at, 4, code_high);
    arcade_word_write(at, 6, code_low);
    arcade_word_write(at, 8, size);
    arcade_word_write(at, 10, attribute);
}

// Expects reg_a0 and reg_a6 to be set, and moves reg_a0 only after the entry is written.
void write_entity_entry(std::uint32_t words01) {
    const std::uint8_t* record = reg_a6;
    write_entry(reg_a0, words01, arcade_word_read(record, entity_code_high),
                arcade_word_read(record, entity_code_low), arcade_word_read(record, entity_size),
                arcade_word_read(record, entity_attribute));
    reg_a0 += SPRITE_ENTRY_BYTES;
    reg_a1 = reg_a6 + 16;
}

// Adding each axis by itself in 16 bits keeps a short-axis carry out of the long axis, which a
// single 32-bit addition of the pairs would not.
std::uint16_t sum16(std::uint16_t a, std::uint16_t b) { return static_cast<std::uint16_t>(a + b); }

// The short-axis size in units of 8 pixels (0-63) and the long-axis size in units of 8 pixels,
// doubled from the 5-bit field (even, 0-62): the indexes of the multiply routine tables.
std::size_t short_size_index(std::uint16_t size) { return (size & 0x1FFu) >> 3; }
// Size word 0x0410 gives 4 here and 2 for the short axis, that is 32 by 16 pixels. The mask drops
// bit 8, which belongs to the short size.
std::size_t long_size_index(std::uint16_t size) { return (size >> 8) & 0x3Eu; }

// (128 - z) for the zoom word's high byte, as the 16-bit value the multiply routines take.
std::uint16_t zoom_complement(std::uint16_t zoom_word) {
    // Zoom word 0x8000 gives 0, so natural size needs no shift; 0x4000 gives 64, and 0xC000 gives
    // -64 as 0xFFC0.
    return static_cast<std::uint16_t>(128 - (zoom_word >> 8));
}

}  // namespace

void sprite_entry_from_entity() {
    const std::uint8_t* record = reg_a6;
    const std::uint16_t long_sum =
        sum16(arcade_word_read(record, entity_long), arcade_word_read(record, entity_long_offset));
    const std::uint16_t short_sum = sum16(arcade_word_read(record, entity_short),
                                          arcade_word_read(record, entity_short_offset));
    const std::uint32_t words = to_position_words(pair_of(long_sum, short_sum), natural_zoom);
    write_entity_entry(words);
    reg_d0 = words;
    reg_set_w(reg_tmp, long_sum);
}

void sprite_entry_from_regs() {
    const std::uint32_t words = to_position_words(reg_d1, natural_zoom);
    write_entry(reg_a0, words, reg_hi(reg_d2), reg_w(reg_d2), reg_w(reg_d3), reg_w(reg_d4));
    reg_a0 += SPRITE_ENTRY_BYTES;
    reg_d0 = words;
}

// Must run before the zoomed entity builder. Both products pass through reg_d1.w, so the short one
// is saved before the long one is computed.
void sprite_zoom_prepare_entity() {
    const std::uint16_t size = arcade_word_read(reg_a6, entity_size);
    // The multiply routines work on reg_d1.w; some of them also copy into reg_d0.w.
    reg_set_w(reg_d1, zoom_complement(reg_w(reg_d6)));
    call_routine(routine_at(multiply_d1_routines, short_size_index(size)));
    const std::uint16_t short_offset = reg_w(reg_d1);
    reg_set_w(reg_d1, zoom_complement(reg_hi(reg_d6)));
    call_routine(routine_at(multiply_d1_routines, long_size_index(size)));
    const std::uint16_t long_offset = reg_w(reg_d1);
    // The halves are the reverse of a position pair, with the short axis high. The builder reads
    // them crosswise, so this order cannot be changed here alone.
    reg_d1 = pair_of(short_offset, long_offset);
    reg_set_w(reg_tmp1, long_offset);
}

// Uses up the offsets: reg_d1 is read for both sums and then replaced by the position words, so
// another zoomed entry needs a new preparation.
void sprite_entry_from_entity_zoomed() {
    const std::uint8_t* record = reg_a6;
    const std::uint16_t long_sum =
        sum16(sum16(arcade_word_read(record, entity_long), arcade_word_read(record, entity_long_offset)),
              reg_w(reg_d1));
    const std::uint16_t short_sum =
        sum16(sum16(arcade_word_read(record, entity_short), arcade_word_read(record, entity_short_offset)),
              reg_hi(reg_d1));
    const std::uint32_t words = to_position_words(pair_of(long_sum, short_sum), reg_d6);
    write_entity_entry(words);
    reg_d1 = words;
    reg_set_w(reg_tmp1, long_sum);
}

// Run this before loading reg_a0 with the queue position, since the preparation may change that
// register.
void sprite_zoom_prepare_regs() {
    const std::uint16_t size = reg_w(reg_d3);
    // Parks the attribute in the high half, where the zoomed builder looks for it; the previous
    // high half is lost.
    reg_set_hi(reg_d4, reg_w(reg_d4));
    reg_set_w(reg_d7, zoom_complement(reg_w(reg_d6)));
    call_routine(routine_at(multiply_d7_routines, short_size_index(size)));
    const std::uint16_t short_offset = reg_w(reg_d7);
    reg_set_w(reg_tmp4, short_offset);
    reg_set_w(reg_d7, zoom_complement(reg_hi(reg_d6)));
    call_routine(routine_at(multiply_d7_routines, long_size_index(size)));
    const std::uint16_t long_offset = reg_w(reg_d7);
    reg_set_w(reg_tmp7, long_offset);
    reg_d7 = pair_of(short_offset, long_offset);
}

// Needs reg_d4 and reg_d7 as the preparation left them. The offsets are crossed: the long position
// in reg_d1's high half takes reg_d7's low half.
void sprite_entry_from_regs_zoomed() {
    const std::uint16_t long_sum = sum16(reg_hi(reg_d1), reg_w(reg_d7));
    const std::uint16_t short_sum = sum16(reg_w(reg_d1), reg_hi(reg_d7));
    reg_set_w(reg_tmp4, short_sum);
    reg_set_w(reg_tmp7, long_sum);
    const std::uint32_t words = to_position_words(pair_of(long_sum, short_sum), reg_d6);
    reg_set_w(reg_tmp1, long_sum);
    const std::uint16_t attribute = reg_hi(reg_d4);
    write_entry(reg_a0, words, reg_hi(reg_d2), reg_w(reg_d2), reg_w(reg_d3), attribute);
    // Puts the attribute back in the low word, so the caller can draw again with the same reg_d4.
    reg_set_w(reg_d4, attribute);
    reg_a0 += SPRITE_ENTRY_BYTES;
    reg_d7 = words;
}

// The names without a layer number instantiate the same templates as the layer1 names, so both
// feed one queue.
void entity_draw() { sprite_ops::entity<SpriteCategory::layer1>(); }
void entity_draw_keep() { sprite_ops::entity_keep<SpriteCategory::layer1>(); }
void sprite_draw() { sprite_ops::regs<SpriteCategory::layer1>(); }
void sprite_draw_keep() { sprite_ops::regs_keep<SpriteCategory::layer1>(); }
void entity_draw_layer1() { sprite_ops::entity<SpriteCategory::layer1>(); }
void entity_draw_layer2() { sprite_ops::entity<SpriteCategory::layer2>(); }
void entity_draw_layer3() { sprite_ops::entity<SpriteCategory::layer3>(); }
void entity_draw_layer4() { sprite_ops::entity<SpriteCategory::layer4>(); }
void entity_draw_layer5() { sprite_ops::entity<SpriteCategory::layer5>(); }

void entity_draw_layer1_keep() { sprite_ops::entity_keep<SpriteCategory::layer1>(); }
void entity_draw_layer2_keep() { sprite_ops::entity_keep<SpriteCategory::layer2>(); }
void entity_draw_layer3_keep() { sprite_ops::entity_keep<SpriteCategory::layer3>(); }
void entity_draw_layer4_keep() { sprite_ops::entity_keep<SpriteCategory::layer4>(); }
void entity_draw_layer5_keep() { sprite_ops::entity_keep<SpriteCategory::layer5>(); }

// These take the zoom from reg_d6, which the caller sets beforehand.
void entity_draw_layer1_zoom() { sprite_ops::entity_zoom<SpriteCategory::layer1>(); }
void entity_draw_layer2_zoom() { sprite_ops::entity_zoom<SpriteCategory::layer2>(); }
void entity_draw_layer3_zoom() { sprite_ops::entity_zoom<SpriteCategory::layer3>(); }
void entity_draw_layer4_zoom() { sprite_ops::entity_zoom<SpriteCategory::layer4>(); }
void entity_draw_layer5_zoom() { sprite_ops::entity_zoom<SpriteCategory::layer5>(); }

// The builder only reads reg_d1 to reg_d4, so a caller can draw a row of sprites by changing just
// reg_d1 between calls.
void sprite_draw_layer1() { sprite_ops::regs<SpriteCategory::layer1>(); }
void sprite_draw_layer2() { sprite_ops::regs<SpriteCategory::layer2>(); }
void sprite_draw_layer3() { sprite_ops::regs<SpriteCategory::layer3>(); }
void sprite_draw_layer4() { sprite_ops::regs<SpriteCategory::layer4>(); }
void sprite_draw_layer5() { sprite_ops::regs<SpriteCategory::layer5>(); }

void sprite_draw_layer1_keep() { sprite_ops::regs_keep<SpriteCategory::layer1>(); }
void sprite_draw_layer2_keep() { sprite_ops::regs_keep<SpriteCategory::layer2>(); }
void sprite_draw_layer3_keep() { sprite_ops::regs_keep<SpriteCategory::layer3>(); }
void sprite_draw_layer4_keep() { sprite_ops::regs_keep<SpriteCategory::layer4>(); }
void sprite_draw_layer5_keep() { sprite_ops::regs_keep<SpriteCategory::layer5>(); }

void sprite_draw_layer1_zoom_keep() { sprite_ops::regs_zoom_keep<SpriteCategory::layer1>(); }
void sprite_draw_layer2_zoom_keep() { sprite_ops::regs_zoom_keep<SpriteCategory::layer2>(); }
void sprite_draw_layer3_zoom_keep() { sprite_ops::regs_zoom_keep<SpriteCategory::layer3>(); }
void sprite_draw_layer4_zoom_keep() { sprite_ops::regs_zoom_keep<SpriteCategory::layer4>(); }
void sprite_draw_layer5_zoom_keep() { sprite_ops::regs_zoom_keep<SpriteCategory::layer5>(); }

// Unlike the keep form, this leaves the position words in reg_d7 and a copy of the attribute in
// reg_d4's high half.
void sprite_draw_layer5_zoom() { sprite_ops::regs_zoom<SpriteCategory::layer5>(); }
