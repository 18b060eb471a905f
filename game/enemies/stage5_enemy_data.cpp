// The stage-5 ground guns' and hatches' tables: explosion lists, sweeps, frame sprites, and the
// palettes of the bee drone and the spiderling.
#include "game/enemies/stage5_enemy.hpp"

#include "game/tables/neutral_colours.hpp"

// Holds the constant tables that the stage-5 gun, hatch and flyer routines index by frame, zoom or
// swing step. Small constexpr helpers expand a start value or sixteen poses into full tables. The
// head sweeps share one folding rule, so direction, muzzle offset and sprite code read at the same
// swing step describe the same pose. The explosion lists are written out by hand and end with a -1
// word.
const std::array<std::uint16_t, 32> bee_drone_palette = neutral_palette(21);
const std::array<std::uint16_t, 32> spiderling_palette = neutral_palette(21);

namespace {

constexpr std::array<std::uint16_t, 8> run8(std::uint16_t first) {
    std::array<std::uint16_t, 8> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::uint16_t>(first + i);
    return codes;
}
// Steps 0-15 out and 14 down to 1 back: the step that a swing step s shows.
constexpr std::size_t folded(std::size_t s) { return s <= 15 ? s : 30 - s; }
// Swing step 16 takes pose 14 and step 29 takes pose 1, so the end poses 0 and 15 appear once per
// cycle and wrapping from 29 to 0 shows no pose twice in a row. The highest index reached is 15,
// the last element of the input.
template <typename T>
constexpr std::array<T, SWEEP_STEPS> fold(const std::array<T, 16>& out) {
    std::array<T, SWEEP_STEPS> all{};
    for (std::size_t s = 0; s < SWEEP_STEPS; ++s) all[s] = out[folded(s)];
    return all;
}
// A sweep of directions from `first` by `step` a swing step to step 15, then back.
constexpr std::array<std::uint8_t, SWEEP_STEPS> sweep(int first, int step) {
    std::array<std::uint8_t, SWEEP_STEPS> all{};
    // The sum is formed in int so that a negative step works, and the cast then keeps the low
    // byte. sweep(154, -6) reaches 154 - 90 = 64 at step 15 and is back at 148 at step 29.
    for (std::size_t s = 0; s < SWEEP_STEPS; ++s) all[s] = static_cast<std::uint8_t>(first + step * static_cast<int>(folded(s)));
    return all;
}
constexpr std::array<std::uint16_t, SWEEP_STEPS> codes_folded(std::uint16_t first) {
    std::array<std::uint16_t, SWEEP_STEPS> all{};
    for (std::size_t s = 0; s < SWEEP_STEPS; ++s) all[s] = static_cast<std::uint16_t>(first + folded(s));
    return all;
}

}  // namespace

// The row count is part of the array type, here 5 * 6 words plus the end word, so adding or
// removing a row also means changing the extern declaration in the header. 0xFFFF is -1 as a
// signed word.
const std::array<std::uint16_t, 5 * 6 + 1> stage5_small_spider_turret_table{
    0, 0x008D, 0x0000, 0xFC00, 0x0000, 0,
    0, 0x0084, 0x0000, 0xFE00, 0x0000, 0,
    2, 0x0004, 0x0040, 0x0200, 0xFA00, 0,
    0, 0x0007, 0x0000, 0xF200, 0x0400, 0,
    2, 0x0005, 0x0040, 0xF600, 0xFC00, 0,
    0xFFFF};
const std::array<std::uint16_t, 4 * 6 + 1> stage5_small_spider_head_table_5{
    0, 0x008D, 0x0000, 0xFC00, 0x0000, 0,
    0, 0x0084, 0x0000, 0xFE00, 0x0000, 0,
    0, 0x0007, 0x0000, 0xF400, 0x0400, 0,
    0, 0x0007, 0x0040, 0xF800, 0xFC00, 0,
    0xFFFF};
const std::array<std::uint16_t, 8 * 6 + 1> stage5_large_spider_turret_table_2{
    0, 0x008D, 0x0000, 0xFC00, 0x0000, 0,
    4, 0x008D, 0x0000, 0xE800, 0x0000, 0,
    0, 0x0084, 0x0000, 0xFE00, 0x0000, 0,
    4, 0x0005, 0x0040, 0x0600, 0xF800, 0,
    0, 0x0007, 0x0040, 0xEE00, 0xF400, 0,
    2, 0x0007, 0x0040, 0xF400, 0x0A00, 0,
    0, 0x0005, 0x0040, 0xF600, 0xFC00, 0,
    0, 0x0007, 0x0000, 0xE800, 0x0A00, 0,
    0xFFFF};
const std::array<std::uint16_t, 6 * 6 + 1> stage5_large_spider_head_table_2{
    0, 0x008D, 0x0000, 0xFC00, 0x0000, 0,
    0, 0x0084, 0x0000, 0xFC00, 0x0200, 0,
    0, 0x0085, 0x0000, 0xF400, 0xFA00, 0,
    4, 0x0085, 0x0000, 0xEE00, 0x0600, 0,
    0, 0x0007, 0x0000, 0xF000, 0x0400, 0,
    2, 0x0007, 0x0040, 0xF400, 0xF800, 0,
    0xFFFF};
const std::array<std::uint16_t, 5 * 6 + 1> stage5_bee_drone_table_2{
    0, 0x008D, 0x0000, 0xFC00, 0x0000, 0,
    2, 0x0084, 0x0000, 0xFC00, 0x0200, 0,
    4, 0x0085, 0x0000, 0xF200, 0x0600, 0,
    6, 0x0007, 0x0000, 0xF400, 0x0400, 0,
    8, 0x0007, 0x0040, 0xF800, 0xF800, 0,
    0xFFFF};

const std::array<std::uint8_t, SWEEP_STEPS> stage5_small_spider_head_table_4 = sweep(154, -6);
const std::array<Stage5Offset, SWEEP_STEPS> stage5_small_spider_head_table_2 =
    fold(std::array<Stage5Offset, 16>{{{0x80, -0x300}, {0x80, -0x200}, {0x80, -0x140}, {0xC0, -0x80}, {0x140, 0x0}, {0x180, 0xC0}, {0x1C0, 0x1C0}, {0x280, 0x240}, {0x300, 0x300}, {0x3C0, 0x380}, {0x480, 0x3C0}, {0x540, 0x400}, {0x640, 0x480}, {0x700, 0x480}, {0x8C0, 0x4C0}, {0x900, 0x4C0}}});
const std::array<std::uint8_t, SWEEP_STEPS> stage5_large_spider_head_table_4 = sweep(176, -8);
// The negation of the table above on the 256-step circle: at each step the two add up to 256, for
// example 136 and 120 at step 5. Change both together or the two sweeps stop being reflections of
// each other.
const std::array<std::uint8_t, SWEEP_STEPS> stage5_large_spider_head_table_5 = sweep(80, 8);
const std::array<Stage5Offset, SWEEP_STEPS> stage5_large_spider_head_table_3 =
    fold(std::array<Stage5Offset, 16>{{{0x380, -0x740}, {0x380, -0x5C0}, {0x400, -0x400}, {0x4C0, -0x2C0}, {0x540, -0x140}, {0x600, 0x40}, {0x680, 0x180}, {0x800, 0x300}, {0x900, 0x440}, {0xA80, 0x540}, {0xC00, 0x600}, {0xDC0, 0x680}, {0xF40, 0x740}, {0x1100, 0x780}, {0x1300, 0x7C0}, {0x14C0, 0x800}}});
const std::array<std::uint16_t, SWEEP_STEPS> stage5_large_spider_head_table = codes_folded(0x1F32);

// Eight entries at four frames each cover frames 0 to 31; the last code is 0x1F29.
const std::array<std::uint16_t, 8> stage5_small_turret_table = run8(0x1F22);
// Five sprites played out and back, with neither end doubled, so the 32-frame cycle loops
// smoothly.
const std::array<std::uint16_t, 8> stage5_small_spider_turret_draw_table{0x1F59, 0x1F5A, 0x1F5B, 0x1F5C,
                                                                         0x1F5D, 0x1F5C, 0x1F5B, 0x1F5A};
const std::array<std::uint16_t, 8> stage5_large_spider_turret_table{0x1F43, 0x1F44, 0x1F45, 0x1F46,
                                                                    0x1F47, 0x1F46, 0x1F45, 0x1F44};
const std::array<std::uint16_t, 8> stage5_bee_hatch_table = run8(0x1F2A);

namespace {
constexpr std::array<BeeDroneFrame, 16> bee_drone_frames() {
    std::array<BeeDroneFrame, 16> frames{};
    for (std::size_t i = 0; i < 8; ++i) {
        // Entries 0 to 7 serve frames 0 to 127 and entries 8 to 15 frames 128 to 255. Each half
        // has its own long offset and size word, which must stay with its run of codes.
        frames[i] = {static_cast<std::uint16_t>(0x18D2 + i), {-0x1000, -0xC00}, 0x1060};
        frames[8 + i] = {static_cast<std::uint16_t>(0x18CA + i), {-0x1400, -0xC00}, 0x1460};
    }
    return frames;
}
constexpr std::array<std::uint16_t, 16> spiderling_zooms() {
    std::array<std::uint16_t, 16> zooms{};
    // The last entry is 0x8000 + 0x800 * 15 = 0xF800; a seventeenth would overflow the 16-bit word
    // to 0.
    for (std::size_t k = 0; k < zooms.size(); ++k) zooms[k] = static_cast<std::uint16_t>(0x8000 + 0x800 * k);
    return zooms;
}
}  // namespace

const std::array<BeeDroneFrame, 16> stage5_bee_drone_table = bee_drone_frames();
const std::array<std::uint16_t, 2> stage5_spiderling_table_2{0x1F67, 0x1F68};
const std::array<std::uint16_t, 16> stage5_spiderling_table = spiderling_zooms();
