#pragma once
// Register writes for graphics tests and the tools beside them, sent as A+D packets through the
// DMA entry point.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_vocabulary.hpp"
#include "tests/support/gif_recorder.hpp"

inline constexpr std::uint32_t target_block = 0x1000;  // FBP 128: the block that names the target texture
inline constexpr std::uint64_t frame_target = gs_frame_value(target_block / 32, 0, gs_psm_ct32);
inline constexpr std::uint64_t frame_window = gs_frame_value(0, 0, gs_psm_ct32);
inline constexpr std::uint64_t offset_8 = gs_xyoffset_value(8, 8);

// PRIM with the tests' defaults: a sprite with UV coordinates.
struct PrimFields {
    std::uint64_t type = gs_prim_sprite;
    bool iip = false, tme = false, abe = false, fst = true;
};
inline std::uint64_t prim(const PrimFields& p) {
    return gs_prim_value(
        {.type = static_cast<std::uint32_t>(p.type), .iip = p.iip, .tme = p.tme, .abe = p.abe, .fst = p.fst});
}
inline std::uint64_t rgbaq(unsigned r, unsigned g, unsigned b, unsigned a) {
    return gs_rgbaq_value(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), static_cast<int>(a));
}
// A position in whole pixels from the drawing offset.
inline std::uint64_t xyz(int x, int y) { return gs_xyz2_value(x * 16, y * 16); }
inline std::uint64_t uv(int u, int v) { return gs_uv_value(u * 16, v * 16); }

using Writes = std::vector<std::pair<std::uint8_t, std::uint64_t>>;

// Register writes sent as one A+D packet through sceDmaSendN.
inline void send_unsynced(const Writes& writes) {
    std::vector<std::uint64_t> buffer(writes.size() * 2 + 4);
    GifPacket p{};
    sceGifPkInit(&p, buffer.data());
    sceGifPkOpenGifTag(&p, gif_ad_tag(0, true));
    for (const auto& [reg, value] : writes) sceGifPkAddGsAD(&p, reg, value);
    sceGifPkCloseGifTag(&p);
    sceDmaSendN(sceDmaGetChan(2), buffer.data(), sceGifPkSize(&p));
}

// Sent and synced as the game does, so that everything drawn has reached SDL.
inline void send(const Writes& writes) {
    send_unsynced(writes);
    sceGsSyncPath(0, 0);
}

inline Writes operator+(Writes a, const Writes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A flat rectangle in pixels.
inline Writes rect(int x0, int y0, int x1, int y1, std::uint64_t colour, bool abe = false) {
    return {{gs_prim, prim({.type = gs_prim_sprite, .abe = abe})},
            {gs_rgbaq, colour},
            {gs_xyz2, xyz(x0, y0)},
            {gs_xyz2, xyz(x1, y1)}};
}
