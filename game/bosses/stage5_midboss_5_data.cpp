// The tables of the stage-5 carrier and its swarm. The colours of its three sprite palettes are
// unknown to this program: they are its neutral colours in the hues of slots 18, 19 and 20.
#include "game/bosses/midboss_explode.hpp"
#include "game/bosses/stage5_midboss_5.hpp"
#include "game/tables/neutral_colours.hpp"

namespace {

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

constexpr std::array<Stage5DroneRow, 32> make_drone_rows() {
    std::array<Stage5DroneRow, 32> t{};
    for (int r = 0; r < 32; ++r) {
        // Rows past 16 are the rows before it, mirrored.
        const int from = r <= 16 ? r : 32 - r;
        t[static_cast<std::size_t>(r)] = {{N(0x1E9D + from), N(0x1EAE + from), N(0x1EBF + from)},
                                          N(r <= 16 ? 0 : 0x40)};
    }
    return t;
}

}  // namespace

const std::array<Stage5Midboss5Point, 2> stage5_midboss5_move_between_points_table{{{0x5000, 0x2A00}, {0x5000, 0x0E00}}};
const std::array<Stage5Midboss5Point, 8> D_00266270{{
    {0x340, 0x1E0}, {0x3C0, 0xC0}, {0x460, -0x60}, {0x520, -0x180},
    {0x2A0, 0xE0}, {0x360, -0x60}, {0x400, -0x180}, {0x460, -0x2A0},
}};
const std::array<std::uint16_t, 36> stage5_midboss5_dying_table{
    0, 0x08, 0,    0x0800,     0x0400,     0, 0, 0x85, 0, 0,          0x0200, 0,
    0, 0x8D, 0,    N(-0x0800), 0,          0, 0, 0x08, 0x40, N(-0x1000), N(-0x0400), 0,
    0, 0x85, 0,    N(-0x1800), N(-0x0400), 0, 0, 0x8D, 0, N(-0x1800), 0x0800, 0,
};
const std::array<std::uint16_t, 37> stage5_midboss5_dying_table_2{
    2, 0x08, 0,    0x0800,     0x0400,     0, 4,  0x85, 0, 0,          0x0200, 0,
    0, 0x8D, 0,    N(-0x0800), 0,          0, 6,  0x08, 0x40, N(-0x1000), N(-0x0400), 0,
    8, 0x85, 0,    N(-0x1800), N(-0x0400), 0, 10, 0x8D, 0, N(-0x1800), 0x0800, 0,
    EXPLOSION_LIST_END,
};
const std::array<std::array<std::uint16_t, 32>, 3> stage5_midboss5_palettes = neutral_palettes<32, 3>(18);
const std::array<Stage5DroneRow, 32> stage5_midboss5_drone_draw_animated_table = make_drone_rows();
const std::array<std::uint16_t, 8> stage5_midboss5_drone_draw_flying_table{0x1E95, 0x1E96, 0x1E97, 0x1E98,
                                                                            0x1E99, 0x1E9A, 0x1E9B, 0x1E9C};
