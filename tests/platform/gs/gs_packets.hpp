#pragma once
// Register writes for graphics tests and the tools beside them, sent as A+D packets through the
// DMA entry point.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"
#include "tests/support/gif_recorder.hpp"

inline constexpr std::uint32_t target_block = 0x1000;  // FBP 128: the block that names the target texture
inline constexpr std::uint64_t frame_target = target_block / 32;
inline constexpr std::uint64_t frame_window = 0;
inline constexpr std::uint64_t offset_8 = 8 | (std::uint64_t{8} << 32);

enum : std::uint8_t {
    r_prim = 0x00, r_rgbaq = 0x01, r_uv = 0x03, r_xyz2 = 0x05, r_tex0 = 0x06, r_tex1 = 0x14, r_xyoffset = 0x18,
    r_texa = 0x3B, r_scissor = 0x40, r_alpha = 0x42, r_frame = 0x4C,
};

struct PrimFields {
    std::uint64_t type = 6;
    bool iip = false, tme = false, abe = false, fst = true;
};
inline std::uint64_t prim(const PrimFields& p) {
    return p.type | (std::uint64_t{p.iip} << 3) | (std::uint64_t{p.tme} << 4) | (std::uint64_t{p.abe} << 6) |
           (std::uint64_t{p.fst} << 8);
}
inline std::uint64_t rgbaq(unsigned r, unsigned g, unsigned b, unsigned a) { return r | (g << 8) | (b << 16) | (std::uint64_t{a} << 24); }
// A position in whole pixels from the drawing offset.
inline std::uint64_t xyz(int x, int y) { return static_cast<std::uint64_t>(x * 16) | (static_cast<std::uint64_t>(y * 16) << 16); }
inline std::uint64_t uv(int u, int v) { return static_cast<std::uint64_t>(u * 16) | (static_cast<std::uint64_t>(v * 16) << 16); }
inline std::uint64_t scissor(int x0, int x1, int y0, int y1) {
    return static_cast<std::uint64_t>(x0) | (static_cast<std::uint64_t>(x1) << 16) | (static_cast<std::uint64_t>(y0) << 32) |
           (static_cast<std::uint64_t>(y1) << 48);
}

using Writes = std::vector<std::pair<std::uint8_t, std::uint64_t>>;

// Register writes sent as one A+D packet through sceDmaSendN.
inline void send_unsynced(const Writes& writes) {
    std::vector<std::uint64_t> buffer(writes.size() * 2 + 4);
    GifPacket p{};
    sceGifPkInit(&p, buffer.data());
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_packed, .nreg = 1, .regs = 0xE, .eop = true}));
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
    return {{r_prim, prim({.type = 6, .abe = abe})}, {r_rgbaq, colour}, {r_xyz2, xyz(x0, y0)}, {r_xyz2, xyz(x1, y1)}};
}
