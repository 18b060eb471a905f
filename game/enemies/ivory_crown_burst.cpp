// The Ivory Crown edition's final boss burst.
#include "game/enemies/effects.hpp"

#include <array>

#include "game/enemies/effects_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/registers.hpp"

namespace {

// Per row: kind, draw code, start offset (long, short), direction (low byte) and speed (high
// byte), debris pieces - 1, debris variant, delay. The 40th row is never read.
constexpr std::uint16_t W = 0x0400;
// Negative offsets are kept as 16-bit two's complement so that one element type holds every field
// of a row: off(-4096) is 0xF000.
constexpr std::uint16_t off(std::int16_t value) { return static_cast<std::uint16_t>(value); }
constexpr std::size_t BLAST_ROWS = 39;

// Rows stand in spawn order, not in order of delay: row 25 is the only read row with delay 0,
// while the rows before it wait 4 to 11. Row numbers matter, because the loop below treats row 2
// apart; a row put in ahead of it would move that treatment to another explosion.
constexpr std::array<std::array<std::uint16_t, 8>, BLAST_ROWS + 1> blasts{{
    {0x85, 16, off(-4096), 3584, arcade_byte_pair(0x40, 9), 0, W, 4},
    {0x85, 16, off(-12800), off(-512), arcade_byte_pair(0x80, 10), 0, W, 5},
    {0x85, 16, off(-4096), off(-3584), arcade_byte_pair(0xC0, 9), 0, W, 6},
    {0x85, 16, 1536, off(-3584), arcade_byte_pair(0xB0, 6), 0, W, 7},
    {13, 16, 512, 2560, arcade_byte_pair(0x50, 6), 0, W, 8},
    {0x85, 16, off(-8192), 3584, arcade_byte_pair(0x50, 6), 0, W, 9},
    {13, 16, off(-8192), off(-2560), arcade_byte_pair(0xB0, 8), 0, W, 10},
    {13, 16, 2048, off(-512), arcade_byte_pair(0x00, 2), 0, W, 11},
    {0x85, 12, off(-5120), 4608, arcade_byte_pair(0x40, 15), 0, W, 9},
    {0x85, 12, off(-9728), off(-1536), arcade_byte_pair(0x80, 16), 0, W, 9},
    {0x85, 12, off(-5120), off(-4608), arcade_byte_pair(0xC0, 15), 0, W, 9},
    {0x85, 12, 512, off(-4608), arcade_byte_pair(0xB8, 12), 0, W, 7},
    {13, 12, off(-512), 3584, arcade_byte_pair(0x48, 12), 0, W, 7},
    {13, 12, 0, off(-4096), arcade_byte_pair(0xC8, 11), 0, W, 8},
    {0x85, 12, 1024, 3072, arcade_byte_pair(0x38, 11), 0, W, 8},
    {0x85, 12, 1536, off(-4096), arcade_byte_pair(0xD0, 11), 0, W, 9},
    {13, 12, 512, 4608, arcade_byte_pair(0x30, 12), 0, W, 9},
    {0x85, 12, off(-9216), 4096, arcade_byte_pair(0x50, 12), 0, W, 7},
    {13, 12, off(-9216), off(-3072), arcade_byte_pair(0xB0, 14), 0, W, 7},
    {13, 12, off(-9728), 3072, arcade_byte_pair(0x60, 12), 0, W, 8},
    {0x85, 12, off(-9728), off(-4096), arcade_byte_pair(0xA0, 14), 0, W, 8},
    {0x85, 12, off(-10240), 4096, arcade_byte_pair(0x70, 12), 0, W, 9},
    {13, 12, off(-10240), off(-3072), arcade_byte_pair(0x90, 14), 0, W, 9},
    {13, 12, 3584, off(-1536), arcade_byte_pair(0x00, 9), 0, W, 7},
    {13, 12, off(-9728), 1536, arcade_byte_pair(0x78, 16), 0, W, 7},
    {13, 16, 1024, 0, arcade_byte_pair(0x84, 4), 0, W, 0},
    {0x84, 16, 1024, 512, arcade_byte_pair(0x4C, 4), 0, 0, 1},
    {0x84, 16, 1024, off(-512), arcade_byte_pair(0xB4, 4), 0, W, 2},
    {13, 16, off(-1536), off(-512), arcade_byte_pair(0x78, 6), 0, 0, 2},
    {0x85, 16, off(-1024), 256, arcade_byte_pair(0x88, 8), 0, 0, 3},
    {0x85, 16, off(-3072), off(-512), arcade_byte_pair(0x88, 10), 0, W, 3},
    {13, 16, off(-3072), 1024, arcade_byte_pair(0x78, 10), 0, W, 2},
    {13, 16, off(-4096), off(-3584), arcade_byte_pair(0xA0, 4), 0, W, 4},
    {13, 16, off(-4096), 3584, arcade_byte_pair(0x60, 4), 0, W, 4},
    {0x85, 16, off(-5632), off(-2560), arcade_byte_pair(0x90, 10), 0, W, 5},
    {0x85, 16, off(-5632), 2560, arcade_byte_pair(0x70, 10), 0, W, 5},
    {13, 16, off(-9728), 512, arcade_byte_pair(0x88, 5), 0, W, 4},
    {12, 16, off(-11264), 1536, arcade_byte_pair(0x78, 4), 0, 0, 6},
    {0x84, 16, off(-11264), off(-2560), arcade_byte_pair(0x88, 4), 0, W, 6},
    {},
}};

}  // namespace

// Each row becomes one explosion at the same point, and only its start offset spreads it out. The
// clearing call has to stay ahead of the loop, or it would act on the burst's own explosions.
void ivory_crown_boss_burst(std::int16_t long_axis, std::int16_t short_axis) {
    explosions_clear();
    for (std::size_t row = 0; row < BLAST_ROWS; ++row) {
        const auto& b = blasts[row];
        reg_set_w(reg_d0, b[0]);
        explosion_spawn();
        // explosion_spawn takes the kind in the low word of reg_d0 and hands back its record in
        // reg_a0, so the reference must be taken before another call reuses that register.
        auto& e = *reinterpret_cast<Explosion*>(reg_a0);
        e.y = long_axis;
        e.x = short_axis;
        e.draw_code = b[1];
        e.start_offset = {b[2], b[3]};
        // The packed word is split by hand: its low byte goes to +26 and its high byte to +27.
        arcade_byte_write(&e, 26, static_cast<std::uint8_t>(b[4]));
        arcade_byte_write(&e, 27, static_cast<std::uint8_t>(b[4] >> 8));
        // This is the piece count less one, and it is 0 in each row, so a blast throws a single
        // piece.
        e.debris = static_cast<std::int16_t>(b[5]);
        e.debris_variant = b[6];
        e.delay = b[7];
        e.ground = g_stage == 4 ? 2 : 1;
        // Row 2, the blast at (-4096, -3584) with delay 6, is the only one that gets this byte.
        if (row == 2) arcade_byte_write(&e, 29, 0x40);
    }
    // Called once, after the last row has been set up.
    ivory_crown_shake_start();
}
