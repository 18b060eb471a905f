#pragma once
// Sprite entry builders and the layer operations. An entry's six words are computed from an
// entity record or from registers, at natural size or zoomed, and appended to one of the five
// layer queues. The category operations of sprite_queue.hpp use the same builders.
//
// Position conversion: a CoordPair (long axis in the high half, short axis in the low half, both
// in 1/64 pixel) becomes words 0 and 1 as ((pair >> 6, arithmetic) AND 0x07FF03FF) OR the zoom
// words (0x80008000 at natural size): the long-axis pixel position as an 11-bit two's-complement
// number, the short-axis one as 10 bits, and the zoom index in bits 11-15 of each.
//
// Entity record: +2 long position, +4 short position, +6 long sprite offset, +8 short sprite
// offset, +10/+12 sprite code (high word first), +14 size word, +28 attribute word.
//
// The builders test nothing: positions wrap to their fields; a full queue keeps no entry.

// in: reg_a6 = entity record, reg_a0 = where the entry goes.
// out: reg_d0 = words 0-1 (word 0 high), reg_a0 = past the entry, reg_a1 = record + 16, reg_tmp.w =
// the long-axis sum before conversion.
void sprite_entry_from_entity();
// in: reg_d1 = CoordPair, reg_d2 = code, reg_d3.w = size word, reg_d4.w = attribute word,
// reg_a0 = where the entry goes.  out: reg_d0 = words 0-1, reg_a0 = past the entry.
void sprite_entry_from_regs();
// in: reg_d6 = zoom words (long axis high, short axis low: z x 256, z = 0..248 in steps of 8),
// reg_a6 = entity record (its size word).  out: reg_d1 = short-axis offset in the high half,
// long-axis offset in the low half (1/64 pixel: the sprite keeps its centre); reg_d0, reg_a0 and
// reg_tmp1.w change.
void sprite_zoom_prepare_entity();
// in: reg_a6, reg_a0, reg_d1 (offsets), reg_d6.  out: reg_d1 = words 0-1, reg_a0 = past the
// entry, reg_a1 = record + 16, reg_tmp1.w = the long-axis sum.
void sprite_entry_from_entity_zoomed();
// in: reg_d6, reg_d3.w = size word.  out: reg_d7 = short-axis offset high, long-axis offset low;
// reg_d4's low word moves to its high half; reg_a0, reg_tmp4 and reg_tmp7 change.
void sprite_zoom_prepare_regs();
// in: reg_d1, reg_d2, reg_d3, reg_d4 (as the preparation left it), reg_d7 (offsets), reg_d6,
// reg_a0.  out: reg_d7 = words 0-1, reg_a0 = past the entry, reg_d4.w = the attribute word again;
// reg_tmp1, reg_tmp4 and reg_tmp7 change.
void sprite_entry_from_regs_zoomed();

// ---- Layer operations: one entry appended to the layer's queue ----
// entity_draw*: the entity builder; results as sprite_entry_from_entity.
// *_keep of the entity form: keeps reg_d0, reg_a0 and reg_a1.
// entity_draw_layerN_zoom: preparation, then the zoomed entity builder.
// sprite_draw*: the register builder; results as sprite_entry_from_regs.
// sprite_draw*_keep: every register kept.
// sprite_draw_layer5_zoom: preparation, then the zoomed register builder.
// sprite_draw_layerN_zoom_keep: as the zoom form; keeps reg_d4, reg_d7 and reg_a0.
// entity_draw, entity_draw_keep, sprite_draw and sprite_draw_keep are the layer-1 operations.
void entity_draw();
void entity_draw_keep();
void sprite_draw();
void sprite_draw_keep();
void entity_draw_layer1();
void entity_draw_layer2();
void entity_draw_layer3();
void entity_draw_layer4();
void entity_draw_layer5();
void entity_draw_layer1_keep();
void entity_draw_layer2_keep();
void entity_draw_layer3_keep();
void entity_draw_layer4_keep();
void entity_draw_layer5_keep();
void entity_draw_layer1_zoom();
void entity_draw_layer2_zoom();
void entity_draw_layer3_zoom();
void entity_draw_layer4_zoom();
void entity_draw_layer5_zoom();
void sprite_draw_layer1();
void sprite_draw_layer2();
void sprite_draw_layer3();
void sprite_draw_layer4();
void sprite_draw_layer5();
void sprite_draw_layer1_keep();
void sprite_draw_layer2_keep();
void sprite_draw_layer3_keep();
void sprite_draw_layer4_keep();
void sprite_draw_layer5_keep();
void sprite_draw_layer5_zoom();
void sprite_draw_layer1_zoom_keep();
void sprite_draw_layer2_zoom_keep();
void sprite_draw_layer3_zoom_keep();
void sprite_draw_layer4_zoom_keep();
void sprite_draw_layer5_zoom_keep();
