// Tables of the stage-4 crane turret, rail turret and reactor.
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemies/stage4_turrets.hpp"
#include "game/runtime/arcade_long.hpp"

namespace {

constexpr std::uint16_t w(int value) { return static_cast<std::uint16_t>(value); }

template <std::size_t N>
constexpr std::array<std::uint16_t, 2 * N> code_run(std::uint16_t first, int step) {
    std::array<std::uint16_t, 2 * N> longs{};
    for (std::size_t i = 0; i < N; ++i) longs[2 * i + 1] = static_cast<std::uint16_t>(first + step * static_cast<int>(i));
    return longs;
}

}  // namespace

const std::array<std::uint16_t, 14> crane_turret_start_table_3{
    0xA000, w(-0x1C00), w(-0x0B00), 0, 0x18FC, 0x1C58, 0x1400, 0x1A00, 0x0800, 0x0800, 0x1600, arcade_byte_pair(0, 16), 0, 0};
// From +22: shot period and on-screen flag, mode, flash mask and colour (set at start), the
// countdown, shots per angle step and left, frame offset, frame period and countdown, two unused
// words, the barrels' muzzle offsets, an unused word, wreck frames, sweep steps and step, return
// shots and counter.
const std::array<std::uint16_t, 15> crane_turret_start_table_2{
    arcade_byte_pair(1, 0), 0, 0, arcade_byte_pair(0, 96), arcade_byte_pair(5, 5), 0, arcade_byte_pair(1, 0), 0, 0,
    0x0300, 0x04C0, 0, 16, arcade_byte_pair(11, 0), arcade_byte_pair(31, 31)};
const std::array<std::uint8_t, 10> crane_turret_start_table{0x12, 0x0D, 0x11, 0x0E, 0x12, 0x0D, 0x0F, 0x10, 0x12, 0x0D};
const std::array<std::uint16_t, 46> crane_turret_table = code_run<23>(0x18FC, 1);

const std::array<std::uint16_t, 28> rail_turret_start_table_2{
    0x8000, w(-0x0800), w(-0x2400), 0, 0x191C, 0x0920, 0, 0, 0, 0, 0, arcade_byte_pair(0, 16), arcade_byte_pair(10, 0), 0,
    0xA000, w(-0x0E00), w(-0x0900), 0, 0x1914, 0x0E48, 0x0C00, 0x0800, 0x0600, 0x0800, 0x1E00, arcade_byte_pair(0, 16), arcade_byte_pair(12, 0), 0};
// From +22: volley shot period and on-screen flag, mode, rail flash mask and colour, the
// countdown, volley shots and left, frame offset, frame period and countdown, wreck frames,
// turret flash mask and colour, volley direction, speed and offset along the rail, chain period
// and countdown, chain offsets, the volley's direction steps, fan pause and countdown, fans.
const std::array<std::uint16_t, 20> rail_turret_start_table{
    arcade_byte_pair(2, 0), 0, arcade_byte_pair(0x15, 0x0A), arcade_byte_pair(0, 32), arcade_byte_pair(7, 7), 0,
    arcade_byte_pair(1, 0), 21, arcade_byte_pair(0x13, 0x0C), 0, 128, 0, arcade_byte_pair(2, 0), 0, 0, 0, 0,
    arcade_byte_pair(16, 16), arcade_byte_pair(6, 6), 0};
const std::array<std::uint16_t, 16> rail_turret_table = code_run<8>(0x1914, 1);
const std::array<std::int16_t, 8> rail_turret_tables_3_2{12, -24, -15, 54, -12, 24, 15, -54};

const std::array<std::uint16_t, 14> stage4_reactor_start_table{
    0x8000, w(-0x3A00), w(-0x2200), 0, 0, 0x3B10, 0, 0, 0, 0, 0, arcade_byte_pair(0, 16), arcade_byte_pair(18, 0), 0};
const std::array<std::uint16_t, 3> stage4_reactor_start_table_2{0, 0, 60};
const std::array<std::uint16_t, 32> stage4_reactor_table = code_run<16>(0x1DD1, -1);
