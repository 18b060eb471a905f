// The graphics synthesiser's vocabulary against the console's documented numbers. Every other
// test builds its packets from the same header, so a wrong number here would pass there
// unnoticed: this table is where the numbers are checked.

#include "platform/gs/gs_vocabulary.hpp"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Checks constants, bit packers and field readers from the vocabulary header against numbers
// written out by hand. Each check is one row of a table that pairs a label with the value the
// header gives and the value expected. A single test walks the table and compares the two values
// row by row, using the label to say which row failed. Rows share no state and can stand in any
// order, so covering another name or builder takes just a new row.
struct Pin {
    // Plays no part in the comparison and appears just in failure output. Where a row pins a
    // layout, the label also gives bit positions, so a mismatch can be traced to a field without
    // decoding the number.
    const char* name;
    // Constants, flags and whole registers all widen to 64 bits, which the TEX0 value
    // 0x20131806253216C0 needs. The 128-bit GIF tags and packed registers don't fit, so their rows
    // take .lo or .hi, and bit 68 of the whole becomes bit 4 of .hi.
    std::uint64_t header;
    // Keep this a literal worked out apart from the header, since a value built with the header's
    // own helpers would agree with any mistake in them. The FLG reader row does name
    // gif_flg_reglist, but another row pins that constant to 1.
    std::uint64_t documented;
};

// Builder rows fix where fields land. The textured sprite PRIM is type 6 plus 0x10 for tme, 0x40
// for abe, 0x80 for aa1 and 0x100 for fst, giving 0x1D6. In gif_regs the first descriptor takes
// the lowest four bits, so 1, 3, 4 given twice reads 0x431431. Many inputs are all ones or differ
// from their neighbours, so that a shifted or swapped field changes the result. Reader rows start
// from literals, not builder output, so an error shared by a builder and its reader can't cancel
// out.
const Pin pins[] = {
    // Register addresses.
    {"PRIM", gs_prim, 0x00},
    {"RGBAQ", gs_rgbaq, 0x01},
    {"UV", gs_uv, 0x03},
    {"XYZF2", gs_xyzf2, 0x04},
    {"XYZ2", gs_xyz2, 0x05},
    {"TEX0_1", gs_tex0_1, 0x06},
    {"CLAMP_1", gs_clamp_1, 0x08},
    {"TEX1_1", gs_tex1_1, 0x14},
    {"XYOFFSET_1", gs_xyoffset_1, 0x18},
    {"TEXA", gs_texa, 0x3B},
    {"TEXFLUSH", gs_texflush, 0x3F},
    {"SCISSOR_1", gs_scissor_1, 0x40},
    {"ALPHA_1", gs_alpha_1, 0x42},
    {"TEST_1", gs_test_1, 0x47},
    {"FRAME_1", gs_frame_1, 0x4C},
    {"ZBUF_1", gs_zbuf_1, 0x4E},
    // GIF register descriptors and data formats.
    {"descriptor PRIM", gif_desc_prim, 0x0},
    {"descriptor RGBAQ", gif_desc_rgbaq, 0x1},
    {"descriptor ST", gif_desc_st, 0x2},
    {"descriptor UV", gif_desc_uv, 0x3},
    {"descriptor XYZF2", gif_desc_xyzf2, 0x4},
    {"descriptor XYZ2", gif_desc_xyz2, 0x5},
    {"descriptor TEX0_1", gif_desc_tex0_1, 0x6},
    {"descriptor TEX0_2", gif_desc_tex0_2, 0x7},
    {"descriptor CLAMP_1", gif_desc_clamp_1, 0x8},
    {"descriptor CLAMP_2", gif_desc_clamp_2, 0x9},
    {"descriptor FOG", gif_desc_fog, 0xA},
    {"descriptor XYZF3", gif_desc_xyzf3, 0xC},
    {"descriptor XYZ3", gif_desc_xyz3, 0xD},
    {"descriptor A+D", gif_desc_ad, 0xE},
    {"descriptor NOP", gif_desc_nop, 0xF},
    {"FLG PACKED", gif_flg_packed, 0},
    {"FLG REGLIST", gif_flg_reglist, 1},
    {"FLG IMAGE", gif_flg_image, 2},
    // Primitive types and pixel storage formats.
    {"POINT", gs_prim_point, 0},
    {"LINE", gs_prim_line, 1},
    {"LINESTRIP", gs_prim_linestrip, 2},
    {"TRIANGLE", gs_prim_triangle, 3},
    {"TRISTRIP", gs_prim_tristrip, 4},
    {"TRIFAN", gs_prim_trifan, 5},
    {"SPRITE", gs_prim_sprite, 6},
    {"PSMCT32", gs_psm_ct32, 0},
    {"PSMCT24", gs_psm_ct24, 1},
    {"PSMCT16", gs_psm_ct16, 2},
    {"PSMT8", gs_psm_t8, 19},
    {"PSMT4", gs_psm_t4, 20},
    // Whole register values and tags the formats give.
    {"ALPHA_1 (Cs - Cd) x As + Cd", gs_alpha_blend, 0x44},
    {"ALPHA_1 Cs x As + Cd", gs_alpha_add, 0x48},
    {"ALPHA_1 (Cd - Cs) x FIX 0x80", gs_alpha_subtract, 0x80000000A1},
    {"TEST_1 alpha not 0, depth always", gs_test_alpha_nonzero, 0x3000F},
    {"TEXA TA0 0x80, AEM, TA1 0x80", gs_texa_value(0x80, true, 0x80), 0x8000008080},
    {"TEX1 bilinear", gs_tex1_bilinear, 0x60},
    {"PRIM sprite, textured, blended, antialiased, UV",
     gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .aa1 = true, .fst = true}), 0x1D6},
    {"PRIM fan, textured, UV", gs_prim_value({.type = gs_prim_trifan, .tme = true, .fst = true}), 0x115},
    {"PRIM strip, Gouraud, blended, UV",
     gs_prim_value({.type = gs_prim_tristrip, .iip = true, .abe = true, .fst = true}), 0x14C},
    {"GIF tag: sprite of six PACKED registers, low",
     gif_tag({.nloop = 1, .nreg = 6, .regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyzf2}, 2), .eop = true,
              .pre = true, .prim = 0x1D6})
         .lo,
     0x60EB400000008001},
    {"GIF tag: sprite of six PACKED registers, high",
     gif_tag({.regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyzf2}, 2)}).hi, 0x431431},
    {"GIF tag: seven A+D writes", gif_ad_tag(7, true).lo, 0x1000000000008007},
    {"TEX0 of the wallpaper",
     gs_tex0_value({.tbp0 = 0x16C0, .tbw = 8, .psm = gs_psm_t8, .tw = 9, .th = 8, .tcc = 1, .cbp = 0x18C0,
                    .cpsm = gs_psm_ct16, .cld = 1}),
     0x20131806253216C0},
    {"BITBLTBUF DBP 32, DBW 48, DPSM 56", gs_bitbltbuf_value(0x3FFF, 0x3F, 0x3F), 0x3F3F3FFF00000000},
    {"TRXPOS DSAX 32, DSAY 48", gs_trxpos_value(0x7FF, 0x7FF), 0x07FF07FF00000000},
    {"TRXREG RRW 0, RRH 32", gs_trxreg_value(0xFFF, 0xFFF), 0x00000FFF00000FFF},
    {"RGBAQ bytes and Q 1.0", gs_rgbaq_value(0x80, 0x81, 0x82, 0x83, 1.0f), 0x3F80000083828180},
    {"UV U 0, V 16", gs_uv_value(0x3FFF, 0x1234), 0x12343FFF},
    {"XYZ2 X 0, Y 16, Z 32", gs_xyz2_value(0xFFFF, 0x1234, 0x89ABCDEF), 0x89ABCDEF1234FFFF},
    {"XYOFFSET OFX 0, OFY 32", gs_xyoffset_value(0x6C00, 0x7900), 0x0000790000006C00},
    {"SCISSOR SCAX0 0, SCAX1 16, SCAY0 32, SCAY1 48", gs_scissor_value(1, 2, 3, 0x7FF), 0x07FF000300020001},
    {"FRAME FBP 0, FBW 16, PSM 24", gs_frame_value(0x1FF, 10, gs_psm_ct16), 0x020A01FF},
    {"ZBUF with depth writes masked", gs_zbuf_value(0, 0, true), 0x100000000},
    {"PACKED RGBAQ, low", gif_packed_rgbaq(1, 2, 3, 4).lo, 0x0000000200000001},
    {"PACKED RGBAQ, high", gif_packed_rgbaq(1, 2, 3, 4).hi, 0x0000000400000003},
    {"PACKED UV", gif_packed_uv(0x3FFF, 0x1234).lo, 0x0000123400003FFF},
    {"PACKED XYZF2, low", gif_packed_xyzf2(0xFFFF, 0x1234, 0xABCDEF, 0x5A).lo, 0x000012340000FFFF},
    {"PACKED XYZF2, high: Z from bit 68, F from bit 100", gif_packed_xyzf2(0, 0, 0xABCDEF, 0x5A).hi, 0x5A00ABCDEF0},
    {"PACKED XYZ2, high: Z from bit 64", gif_packed_xyz2(0, 0, 0x89ABCDEF).hi, 0x89ABCDEF},
    {"DMA cnt of 8 quadwords", dma_tag(8, dma_id_cnt).lo, 0x10000008},
    {"DMA end", dma_tag(0, dma_id_end).lo, 0x70000000},
    // Readers of documented values.
    {"TEX0 TBP0", gs_tex0_tbp0(0x20131806253216C0), 0x16C0},
    {"TEX0 PSM", gs_tex0_psm(0x20131806253216C0), 0x13},
    {"TEX0 TW", gs_tex0_tw(0x20131806253216C0), 9},
    {"TEX0 TH", gs_tex0_th(0x20131806253216C0), 8},
    {"TEX0 TCC", gs_tex0_tcc(0x20131806253216C0), 1},
    {"TEX0 CBP", gs_tex0_cbp(0x20131806253216C0), 0x18C0},
    {"TEX0 CPSM", gs_tex0_cpsm(0x20131806253216C0), 2},
    {"TEX0 CSM and CSA", gs_tex0_csm_csa(0x1F80000000000000), 0x3F},
    {"TEXA TA0", gs_texa_ta0(0x8000008040), 0x40},
    {"TEXA AEM", gs_texa_aem(0x8000008040), 1},
    {"TEXA TA1", gs_texa_ta1(0x8000008040), 0x80},
    {"TEX1 MMAG", gs_tex1_mmag(0x20), 1},
    {"PRIM type", gs_prim_type(0x1D6), 6},
    {"PRIM IIP", gs_prim_iip(0x14C), 1},
    {"PRIM TME", gs_prim_tme(0x115), 1},
    {"PRIM ABE", gs_prim_abe(0x14C), 1},
    {"PRIM FST", gs_prim_fst(0x115), 1},
    {"GIF tag NLOOP", gif_tag_nloop(0x60EB400000008001), 1},
    {"GIF tag PRE", gif_tag_pre(0x60EB400000008001), 1},
    {"GIF tag PRIM", gif_tag_prim(0x60EB400000008001), 0x1D6},
    {"GIF tag FLG", gif_tag_flg(0x0400000000000000), gif_flg_reglist},
    {"GIF tag NREG", gif_tag_register_count(0x60EB400000008001), 6},
    {"GIF tag NREG 0 counts 16", gif_tag_register_count(0x0000000000008001), 16},
    {"PACKED ADC", gif_packed_adc(std::uint64_t{1} << 47), 1},
    {"FRAME FBP", gs_frame_fbp(0x020A01FF), 0x1FF},
    {"SCISSOR SCAY1", gs_scissor_y1(0x07FF000000000000), 0x7FF},
    {"DMA QWC", dma_tag_qwc(0x1000FFFF), 0xFFFF},
    {"DMA ID", dma_tag_id(0x70000000), 7},
};

// One test covers the whole table, so the runner reports a single pass or fail and the trace label
// tells the rows apart.
TEST(GsVocabulary, NamesAndBuildersGiveTheDocumentedNumbers) {
    for (const Pin& p : pins) {
        // The expectation below sits on one source line for every row, so without this label a
        // failure would not say which entry broke. The trace lasts until the end of the iteration,
        // so labels don't pile up.
        SCOPED_TRACE(p.name);
        // EXPECT rather than ASSERT lets the loop carry on after a mismatch, so one run lists all
        // the wrong rows. Both sides are std::uint64_t, which avoids sign or width surprises, but
        // failures print in decimal: 0x1D6 shows as 470.
        EXPECT_EQ(p.header, p.documented);
    }
}

}  // namespace
