#pragma once
// Shared pieces of the graphics tests: the video fixture (a software renderer drawing into a
// surface whose pixels the tests read back), image transfers, and TEX0 values.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gs/gs.hpp"
#include "platform/gs/gs_texture.hpp"
#include "platform/gs/gs_vocabulary.hpp"
#include "tests/support/video_fixture.hpp"

struct Transfer {
    int dbp = 0;
    int dbw = 16;  // 1024 pixels
    int psm = 0;
    int x = 0, y = 0, w = 0, h = 0;
};

inline GsLoadImage load_image(const Transfer& t) {
    GsLoadImage d{};
    sceGsSetDefLoadImage(&d, static_cast<short>(t.dbp), static_cast<short>(t.dbw), static_cast<short>(t.psm),
                         static_cast<short>(t.x), static_cast<short>(t.y), static_cast<short>(t.w),
                         static_cast<short>(t.h));
    return d;
}

inline bool upload(const Transfer& t, const void* pixels) {
    const GsLoadImage d = load_image(t);
    return pc_gs_texture_upload(&d, pixels);
}

// TEX0 with the tests' defaults: a 16 x 16 texture whose alpha is used.
struct Tex0Fields {
    std::uint64_t tbp0 = 0;
    std::uint64_t psm = 0;
    std::uint64_t tw = 4, th = 4;  // log2 of the size
    bool tcc = true;
    std::uint64_t cbp = 0;
    std::uint64_t cpsm = 0;
    std::uint64_t csm = 0;
    std::uint64_t csa = 0;
    std::uint64_t cld = 0;
};

inline std::uint64_t tex0(const Tex0Fields& f) {
    const auto i = [](std::uint64_t v) { return static_cast<int>(v); };
    return gs_tex0_value({.tbp0 = i(f.tbp0), .psm = i(f.psm), .tw = i(f.tw), .th = i(f.th), .tcc = f.tcc ? 1 : 0,
                          .cbp = i(f.cbp), .cpsm = i(f.cpsm), .csm = i(f.csm), .csa = i(f.csa), .cld = i(f.cld)});
}

inline std::uint64_t texa(std::uint8_t ta0, bool aem, std::uint8_t ta1) { return gs_texa_value(ta0, aem, ta1); }

// The console's alpha range 0 to 0x80 mapped to 0 to 255.
inline std::uint8_t expanded_alpha(unsigned a) { return static_cast<std::uint8_t>(((a < 128 ? a : 128) * 255 + 64) >> 7); }
