#pragma once
// The graphics synthesiser's vocabulary, one copy for everything that writes or reads GS packets:
// the game's and the gallery's packet builders, the GIF decoder, the drawing, the image store and
// their tests. Register addresses, GIF register descriptors, PRIM codes, pixel storage formats,
// builders and readers for the register fields the project uses, GIF tags and the DMA tags of the
// GIF path's chains. The numbers are the console's published hardware formats; a test pins them.
// Builders mask every field to its width, so that no value spills into the next field.

#include <bit>
#include <cstdint>
#include <initializer_list>

// ---- Packet data ----

// One quadword of packet data as its two little-endian 64-bit words.
struct GifQuadword {
    std::uint64_t lo;
    std::uint64_t hi;
};
// A GIF tag: lo holds NLOOP, EOP, PRE, PRIM, FLG and NREG, hi the sixteen register descriptors.
using GifTag = GifQuadword;

// ---- GS register addresses (A+D and REGLIST writes) ----

enum GsRegister : std::uint8_t {
    gs_prim = 0x00,
    gs_rgbaq = 0x01,
    gs_uv = 0x03,
    gs_xyzf2 = 0x04,
    gs_xyz2 = 0x05,
    gs_tex0_1 = 0x06,
    gs_clamp_1 = 0x08,
    gs_tex1_1 = 0x14,
    gs_xyoffset_1 = 0x18,
    gs_texa = 0x3B,
    gs_texflush = 0x3F,
    gs_scissor_1 = 0x40,
    gs_alpha_1 = 0x42,
    gs_test_1 = 0x47,
    gs_frame_1 = 0x4C,
    gs_zbuf_1 = 0x4E,
};

// ---- GIF tags ----

// Register descriptors of a tag's REGS field. In REGLIST mode a descriptor is also the register
// address of the write.
enum GifDescriptor : std::uint8_t {
    gif_desc_prim = 0x0,
    gif_desc_rgbaq = 0x1,
    gif_desc_st = 0x2,
    gif_desc_uv = 0x3,
    gif_desc_xyzf2 = 0x4,
    gif_desc_xyz2 = 0x5,
    gif_desc_tex0_1 = 0x6,
    gif_desc_tex0_2 = 0x7,
    gif_desc_clamp_1 = 0x8,
    gif_desc_clamp_2 = 0x9,
    gif_desc_fog = 0xA,
    gif_desc_xyzf3 = 0xC,
    gif_desc_xyz3 = 0xD,
    gif_desc_ad = 0xE,
    gif_desc_nop = 0xF,
};

// The data format of a tag (FLG); 3 is not a format and the decoder refuses it.
enum GifFlg : std::uint64_t { gif_flg_packed = 0, gif_flg_reglist = 1, gif_flg_image = 2 };

struct GifTagFields {
    std::uint64_t nloop = 0;
    std::uint64_t flg = gif_flg_packed;
    std::uint64_t nreg = 0;   // 0 stands for 16
    std::uint64_t regs = 0;   // descriptor 0 in the lowest nibble
    bool eop = false;
    bool pre = false;         // PACKED only: write prim to PRIM before the data
    std::uint64_t prim = 0;
};

constexpr GifTag gif_tag(const GifTagFields& f) {
    return GifTag{(f.nloop & 0x7FFF) | (std::uint64_t{f.eop} << 15) | (std::uint64_t{f.pre} << 46) |
                      ((f.prim & 0x7FF) << 47) | ((f.flg & 3) << 58) | ((f.nreg & 0xF) << 60),
                  f.regs};
}

// The REGS field of descriptors listed first to last, the list repeated times over.
constexpr std::uint64_t gif_regs(std::initializer_list<GifDescriptor> descriptors, int times = 1) {
    std::uint64_t regs = 0;
    int at = 0;
    for (int t = 0; t < times; ++t) {
        for (const GifDescriptor d : descriptors) regs |= std::uint64_t{d & 0xFu} << (4 * at++);
    }
    return regs;
}

// The common tag of register writes: PACKED, one A+D descriptor, nloop writes.
constexpr GifTag gif_ad_tag(std::uint64_t nloop, bool eop) {
    return gif_tag({.nloop = nloop, .nreg = 1, .regs = gif_desc_ad, .eop = eop});
}

// Fields of a tag's low word.
constexpr std::uint64_t gif_tag_nloop(std::uint64_t lo) { return lo & 0x7FFF; }
constexpr bool gif_tag_pre(std::uint64_t lo) { return ((lo >> 46) & 1) != 0; }
constexpr std::uint64_t gif_tag_prim(std::uint64_t lo) { return (lo >> 47) & 0x7FF; }
constexpr std::uint64_t gif_tag_flg(std::uint64_t lo) { return (lo >> 58) & 3; }
// NREG as a count: 0 stands for 16.
constexpr std::uint64_t gif_tag_register_count(std::uint64_t lo) {
    const std::uint64_t nreg = lo >> 60;
    return nreg == 0 ? 16 : nreg;
}
// The descriptor at index of a tag's REGS field.
constexpr std::uint8_t gif_tag_descriptor(std::uint64_t regs, std::uint64_t index) {
    return static_cast<std::uint8_t>((regs >> (4 * index)) & 0xF);
}

// ---- PACKED data (the quadword that follows a descriptor other than A+D) ----

constexpr GifQuadword gif_packed_rgbaq(int r, int g, int b, int a) {
    return {(static_cast<std::uint64_t>(r) & 0xFF) | (static_cast<std::uint64_t>(g) & 0xFF) << 32,
            (static_cast<std::uint64_t>(b) & 0xFF) | (static_cast<std::uint64_t>(a) & 0xFF) << 32};
}
// Texel coordinates in 1/16 texel.
constexpr GifQuadword gif_packed_uv(int u, int v) {
    return {(static_cast<std::uint64_t>(u) & 0x3FFF) | (static_cast<std::uint64_t>(v) & 0x3FFF) << 32, 0};
}
// Position in 1/16 pixel, 24-bit depth and fog.
constexpr GifQuadword gif_packed_xyzf2(int x, int y, std::uint32_t z, std::uint32_t f = 0) {
    return {(static_cast<std::uint64_t>(x) & 0xFFFF) | (static_cast<std::uint64_t>(y) & 0xFFFF) << 32,
            (std::uint64_t{z} & 0xFFFFFF) << 4 | (std::uint64_t{f} & 0xFF) << 36};
}
// Position in 1/16 pixel, 32-bit depth.
constexpr GifQuadword gif_packed_xyz2(int x, int y, std::uint32_t z = 0) {
    return {(static_cast<std::uint64_t>(x) & 0xFFFF) | (static_cast<std::uint64_t>(y) & 0xFFFF) << 32, z};
}
// ADC: bit 111 of an XYZF2 or XYZ2 quadword (bit 47 of its high word) adds no vertex.
constexpr bool gif_packed_adc(std::uint64_t hi) { return ((hi >> 47) & 1) != 0; }

// Fields of PACKED RGBAQ, UV and XYZF2/XYZ2 quadwords.
constexpr std::uint8_t gif_packed_r(std::uint64_t lo) { return static_cast<std::uint8_t>(lo); }
constexpr std::uint8_t gif_packed_g(std::uint64_t lo) { return static_cast<std::uint8_t>(lo >> 32); }
constexpr std::uint8_t gif_packed_b(std::uint64_t hi) { return static_cast<std::uint8_t>(hi); }
constexpr std::uint8_t gif_packed_a(std::uint64_t hi) { return static_cast<std::uint8_t>(hi >> 32); }
constexpr std::uint32_t gif_packed_u(std::uint64_t lo) { return static_cast<std::uint32_t>(lo & 0x3FFF); }
constexpr std::uint32_t gif_packed_v(std::uint64_t lo) { return static_cast<std::uint32_t>((lo >> 32) & 0x3FFF); }
constexpr std::uint32_t gif_packed_x(std::uint64_t lo) { return static_cast<std::uint32_t>(lo & 0xFFFF); }
constexpr std::uint32_t gif_packed_y(std::uint64_t lo) { return static_cast<std::uint32_t>((lo >> 32) & 0xFFFF); }

// ---- PRIM ----

enum GsPrimType : std::uint32_t {
    gs_prim_point = 0,
    gs_prim_line = 1,
    gs_prim_linestrip = 2,
    gs_prim_triangle = 3,
    gs_prim_tristrip = 4,
    gs_prim_trifan = 5,
    gs_prim_sprite = 6,
};

struct GsPrimFields {
    std::uint32_t type = gs_prim_point;
    bool iip = false;   // Gouraud shading
    bool tme = false;   // textured
    bool fge = false;   // fogged
    bool abe = false;   // alpha blended
    bool aa1 = false;   // antialiased
    bool fst = false;   // UV texel coordinates rather than STQ
    bool ctxt = false;  // second drawing context
    bool fix = false;   // fixed fragment value
};

constexpr std::uint64_t gs_prim_value(const GsPrimFields& f) {
    return (std::uint64_t{f.type} & 7) | std::uint64_t{f.iip} << 3 | std::uint64_t{f.tme} << 4 |
           std::uint64_t{f.fge} << 5 | std::uint64_t{f.abe} << 6 | std::uint64_t{f.aa1} << 7 |
           std::uint64_t{f.fst} << 8 | std::uint64_t{f.ctxt} << 9 | std::uint64_t{f.fix} << 10;
}

constexpr std::uint32_t gs_prim_type(std::uint64_t prim) { return static_cast<std::uint32_t>(prim & 7); }
constexpr bool gs_prim_iip(std::uint64_t prim) { return ((prim >> 3) & 1) != 0; }
constexpr bool gs_prim_tme(std::uint64_t prim) { return ((prim >> 4) & 1) != 0; }
constexpr bool gs_prim_abe(std::uint64_t prim) { return ((prim >> 6) & 1) != 0; }
constexpr bool gs_prim_fst(std::uint64_t prim) { return ((prim >> 8) & 1) != 0; }

// ---- Pixel storage formats (PSM codes) ----

enum : std::uint32_t {
    gs_psm_ct32 = 0,
    gs_psm_ct24 = 1,
    gs_psm_ct16 = 2,
    gs_psm_t8 = 0x13,
    gs_psm_t4 = 0x14,
};

// ---- RGBAQ, UV, XYZ2 (A+D and REGLIST form) ----

// Colour bytes and Q, the float that divides STQ coordinates.
constexpr std::uint64_t gs_rgbaq_value(int r, int g, int b, int a, float q = 0.0f) {
    return (static_cast<std::uint64_t>(r) & 0xFF) | (static_cast<std::uint64_t>(g) & 0xFF) << 8 |
           (static_cast<std::uint64_t>(b) & 0xFF) << 16 | (static_cast<std::uint64_t>(a) & 0xFF) << 24 |
           std::uint64_t{std::bit_cast<std::uint32_t>(q)} << 32;
}
// Texel coordinates in 1/16 texel.
constexpr std::uint64_t gs_uv_value(int u, int v) {
    return (static_cast<std::uint64_t>(u) & 0x3FFF) | (static_cast<std::uint64_t>(v) & 0x3FFF) << 16;
}
// Position in 1/16 pixel and 32-bit depth.
constexpr std::uint64_t gs_xyz2_value(int x, int y, std::uint32_t z = 0) {
    return (static_cast<std::uint64_t>(x) & 0xFFFF) | (static_cast<std::uint64_t>(y) & 0xFFFF) << 16 |
           std::uint64_t{z} << 32;
}

constexpr std::uint8_t gs_rgbaq_r(std::uint64_t v) { return static_cast<std::uint8_t>(v); }
constexpr std::uint8_t gs_rgbaq_g(std::uint64_t v) { return static_cast<std::uint8_t>(v >> 8); }
constexpr std::uint8_t gs_rgbaq_b(std::uint64_t v) { return static_cast<std::uint8_t>(v >> 16); }
constexpr std::uint8_t gs_rgbaq_a(std::uint64_t v) { return static_cast<std::uint8_t>(v >> 24); }
constexpr std::uint32_t gs_uv_u(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0x3FFF); }
constexpr std::uint32_t gs_uv_v(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 16) & 0x3FFF); }
// XYZ2 and XYZF2 alike.
constexpr std::uint32_t gs_xyz_x(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0xFFFF); }
constexpr std::uint32_t gs_xyz_y(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 16) & 0xFFFF); }

// ---- TEX0: the texture and its colour table ----

struct GsTex0Fields {
    int tbp0 = 0;  // image block
    int tbw = 0;   // buffer width in 64 pixels
    int psm = 0;
    int tw = 0, th = 0;  // log2 of the size
    int tcc = 0;   // 1: texture alpha used
    int tfx = 0;   // 0: modulate
    int cbp = 0;   // colour-table block
    int cpsm = 0;
    int csm = 0, csa = 0;
    int cld = 0;   // colour-table load control
};

// Where CBP starts, for callers that OR a block number in whole.
inline constexpr int gs_tex0_cbp_shift = 37;

constexpr std::uint64_t gs_tex0_value(const GsTex0Fields& f) {
    const auto at = [](int v, std::uint64_t mask, int shift) {
        return (static_cast<std::uint64_t>(v) & mask) << shift;
    };
    return at(f.tbp0, 0x3FFF, 0) | at(f.tbw, 0x3F, 14) | at(f.psm, 0x3F, 20) | at(f.tw, 0xF, 26) |
           at(f.th, 0xF, 30) | at(f.tcc, 1, 34) | at(f.tfx, 3, 35) | at(f.cbp, 0x3FFF, gs_tex0_cbp_shift) |
           at(f.cpsm, 0xF, 51) | at(f.csm, 1, 55) | at(f.csa, 0x1F, 56) | at(f.cld, 7, 61);
}

constexpr std::uint32_t gs_tex0_tbp0(std::uint64_t t) { return static_cast<std::uint32_t>(t & 0x3FFF); }
constexpr std::uint32_t gs_tex0_psm(std::uint64_t t) { return static_cast<std::uint32_t>((t >> 20) & 0x3F); }
constexpr std::uint32_t gs_tex0_tw(std::uint64_t t) { return static_cast<std::uint32_t>((t >> 26) & 0xF); }
constexpr std::uint32_t gs_tex0_th(std::uint64_t t) { return static_cast<std::uint32_t>((t >> 30) & 0xF); }
constexpr bool gs_tex0_tcc(std::uint64_t t) { return ((t >> 34) & 1) != 0; }
constexpr std::uint32_t gs_tex0_cbp(std::uint64_t t) {
    return static_cast<std::uint32_t>((t >> gs_tex0_cbp_shift) & 0x3FFF);
}
constexpr std::uint32_t gs_tex0_cpsm(std::uint64_t t) { return static_cast<std::uint32_t>((t >> 51) & 0xF); }
// CSM and CSA together (bits 55-60).
constexpr std::uint32_t gs_tex0_csm_csa(std::uint64_t t) { return static_cast<std::uint32_t>((t >> 55) & 0x3F); }
inline constexpr std::uint64_t gs_tex0_cld_mask = std::uint64_t{7} << 61;

// ---- TEX1: filtering ----

// MMAG (bit 5) and MMIN (bits 6-8): nearest, or bilinear both ways.
inline constexpr std::uint64_t gs_tex1_nearest = 0;
inline constexpr std::uint64_t gs_tex1_bilinear = 0x60;
constexpr bool gs_tex1_mmag(std::uint64_t t) { return ((t >> 5) & 1) != 0; }

// ---- TEXA: the alpha of 16- and 24-bit texels ----

constexpr std::uint64_t gs_texa_value(int ta0, bool aem, int ta1) {
    return (static_cast<std::uint64_t>(ta0) & 0xFF) | std::uint64_t{aem} << 15 |
           (static_cast<std::uint64_t>(ta1) & 0xFF) << 32;
}
constexpr std::uint8_t gs_texa_ta0(std::uint64_t t) { return static_cast<std::uint8_t>(t & 0xFF); }
constexpr bool gs_texa_aem(std::uint64_t t) { return ((t >> 15) & 1) != 0; }
constexpr std::uint8_t gs_texa_ta1(std::uint64_t t) { return static_cast<std::uint8_t>((t >> 32) & 0xFF); }

// ---- ALPHA: (A - B) x C + D ----

// A, B and D pick the source colour, the destination colour or zero; C the source alpha, the
// destination alpha or FIX.
enum : int { gs_blend_cs = 0, gs_blend_cd = 1, gs_blend_zero = 2 };
enum : int { gs_blend_as = 0, gs_blend_ad = 1, gs_blend_fix = 2 };

constexpr std::uint64_t gs_alpha_value(int a, int b, int c, int d, int fix = 0) {
    return (static_cast<std::uint64_t>(a) & 3) | (static_cast<std::uint64_t>(b) & 3) << 2 |
           (static_cast<std::uint64_t>(c) & 3) << 4 | (static_cast<std::uint64_t>(d) & 3) << 6 |
           (static_cast<std::uint64_t>(fix) & 0xFF) << 32;
}
// The three equations the drawing serves: (Cs - Cd) x As + Cd, Cs x As + Cd, (Cd - Cs) x 0x80.
inline constexpr std::uint64_t gs_alpha_blend = gs_alpha_value(gs_blend_cs, gs_blend_cd, gs_blend_as, gs_blend_cd);
inline constexpr std::uint64_t gs_alpha_add = gs_alpha_value(gs_blend_cs, gs_blend_zero, gs_blend_as, gs_blend_cd);
inline constexpr std::uint64_t gs_alpha_subtract =
    gs_alpha_value(gs_blend_cd, gs_blend_cs, gs_blend_fix, gs_blend_zero, 0x80);

// ---- TEST: alpha and depth tests ----

struct GsTestFields {
    int ate = 0;    // alpha test on
    int atst = 0;   // alpha test method
    int aref = 0;
    int afail = 0;
    int date = 0, datm = 0;
    int zte = 0;    // depth test on
    int ztst = 0;   // depth test method
};
enum : int { gs_atst_notequal = 7 };
enum : int { gs_ztst_always = 1 };

constexpr std::uint64_t gs_test_value(const GsTestFields& f) {
    const auto at = [](int v, std::uint64_t mask, int shift) {
        return (static_cast<std::uint64_t>(v) & mask) << shift;
    };
    return at(f.ate, 1, 0) | at(f.atst, 7, 1) | at(f.aref, 0xFF, 4) | at(f.afail, 3, 12) | at(f.date, 1, 14) |
           at(f.datm, 1, 15) | at(f.zte, 1, 16) | at(f.ztst, 3, 17);
}
// Depth test on with every depth passing; the alpha test passes texels whose alpha is not 0, or
// is off.
inline constexpr std::uint64_t gs_test_alpha_nonzero =
    gs_test_value({.ate = 1, .atst = gs_atst_notequal, .zte = 1, .ztst = gs_ztst_always});
inline constexpr std::uint64_t gs_test_alpha_off =
    gs_test_value({.atst = gs_atst_notequal, .zte = 1, .ztst = gs_ztst_always});

// ---- FRAME, ZBUF, XYOFFSET, SCISSOR ----

// FBP in pages of 32 blocks, FBW in 64 pixels.
constexpr std::uint64_t gs_frame_value(std::uint32_t fbp, std::uint32_t fbw, std::uint32_t psm) {
    return (std::uint64_t{fbp} & 0x1FF) | (std::uint64_t{fbw} & 0x3F) << 16 | (std::uint64_t{psm} & 0x3F) << 24;
}
constexpr std::uint32_t gs_frame_fbp(std::uint64_t frame) { return static_cast<std::uint32_t>(frame & 0x1FF); }

constexpr std::uint64_t gs_zbuf_value(std::uint32_t zbp, std::uint32_t psm, bool zmsk) {
    return (std::uint64_t{zbp} & 0x1FF) | (std::uint64_t{psm} & 0xF) << 24 | std::uint64_t{zmsk} << 32;
}

// The drawing offset in 1/16 pixel.
constexpr std::uint64_t gs_xyoffset_value(int x, int y) {
    return (static_cast<std::uint64_t>(x) & 0xFFFF) | (static_cast<std::uint64_t>(y) & 0xFFFF) << 32;
}
constexpr std::uint32_t gs_xyoffset_ofx(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0xFFFF); }
constexpr std::uint32_t gs_xyoffset_ofy(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 32) & 0xFFFF); }

// Inclusive pixel bounds.
constexpr std::uint64_t gs_scissor_value(int x0, int x1, int y0, int y1) {
    const auto f = [](int v) { return static_cast<std::uint64_t>(v) & 0x7FF; };
    return f(x0) | f(x1) << 16 | f(y0) << 32 | f(y1) << 48;
}
constexpr std::uint32_t gs_scissor_x0(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0x7FF); }
constexpr std::uint32_t gs_scissor_x1(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 16) & 0x7FF); }
constexpr std::uint32_t gs_scissor_y0(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 32) & 0x7FF); }
constexpr std::uint32_t gs_scissor_y1(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 48) & 0x7FF); }

// ---- Image transfers: BITBLTBUF, TRXPOS and TRXREG ----

constexpr std::uint64_t gs_bitbltbuf_value(int dbp, int dbw, int dpsm) {
    return (static_cast<std::uint64_t>(dbp) & 0x3FFF) << 32 | (static_cast<std::uint64_t>(dbw) & 0x3F) << 48 |
           (static_cast<std::uint64_t>(dpsm) & 0x3F) << 56;
}
constexpr std::uint64_t gs_trxpos_value(int x, int y) {
    return (static_cast<std::uint64_t>(x) & 0x7FF) << 32 | (static_cast<std::uint64_t>(y) & 0x7FF) << 48;
}
constexpr std::uint64_t gs_trxreg_value(int w, int h) {
    return (static_cast<std::uint64_t>(w) & 0xFFF) | (static_cast<std::uint64_t>(h) & 0xFFF) << 32;
}
constexpr std::uint32_t gs_bitbltbuf_dbp(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 32) & 0x3FFF); }
constexpr std::uint32_t gs_bitbltbuf_dbw(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 48) & 0x3F); }
constexpr std::uint32_t gs_bitbltbuf_dpsm(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 56) & 0x3F); }
constexpr std::uint32_t gs_trxpos_x(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 32) & 0x7FF); }
constexpr std::uint32_t gs_trxpos_y(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 48) & 0x7FF); }
constexpr std::uint32_t gs_trxreg_w(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0xFFF); }
constexpr std::uint32_t gs_trxreg_h(std::uint64_t v) { return static_cast<std::uint32_t>((v >> 32) & 0xFFF); }

// ---- DMA tags of the GIF path's chains ----

// cnt: the tag's data, then the next tag; end: the tag's data ends the chain.
enum : std::uint32_t { dma_id_cnt = 1, dma_id_end = 7 };

// A tag of qwc data quadwords, its upper half zero.
constexpr GifQuadword dma_tag(std::uint32_t qwc, std::uint32_t id) {
    return {(std::uint64_t{qwc} & 0xFFFF) | (std::uint64_t{id} & 7) << 28, 0};
}
constexpr std::uint32_t dma_tag_qwc(std::uint64_t tag) { return static_cast<std::uint32_t>(tag & 0xFFFF); }
constexpr std::uint32_t dma_tag_id(std::uint64_t tag) { return static_cast<std::uint32_t>((tag >> 28) & 7); }
