// Tables of the stage-4 gate and lift, the mounted tanks and the heavy cannon. The 32-colour
// palettes of these installations are unknown to this program: they are its neutral colours, each
// numbered by the sprite palette it is loaded into. So are the palette ranges of the cannon's fade
// script: it acts on the cannon's whole palettes. The burning animations of the damage lists are
// unknown too (their sequences start nothing).
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemies/stage4_installations.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace {

template <std::size_t N>
constexpr std::array<std::uint16_t, 2 * N> code_run(std::uint16_t first) {
    std::array<std::uint16_t, 2 * N> longs{};
    for (std::size_t i = 0; i < N; ++i) longs[2 * i + 1] = static_cast<std::uint16_t>(first + i);
    return longs;
}

constexpr std::uint16_t w(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

const std::array<std::uint16_t, 128> small_tank_a_body_sprites = code_run<64>(0x17C7);
const std::array<std::uint16_t, 128> small_tank_b_body_sprites = code_run<64>(0x16C7);
const std::array<std::uint16_t, 64> small_tank_a_turret_sprites = code_run<32>(0x1807);
const std::array<std::uint16_t, 64> small_tank_b_turret_sprites = code_run<32>(0x1707);

// Body (long form) then state record (long form: words for +32 and +38 to +62). Each state word
// holds the byte at its own offset low and the next one high: +38/+39 turret interval and
// countdown, +40 burst interval, +42/+43 burst size and shots left, +47 fire countdown.
constinit std::array<std::uint16_t, MOUNTED_TANK_TEMPLATE_WORDS> D_00242020 = slot_placeholders_stamp(
    std::array<std::uint16_t, MOUNTED_TANK_TEMPLATE_WORDS>{
        0xA200, w(-2048), w(-1536), 0, 0, 0x0830, 0x0600, 0x06C0, 0x0540, 0x0540, 192, 0, arcade_byte_pair(20, 0), 0,
        0x8000, arcade_byte_pair(1, 1), arcade_byte_pair(7, 0), arcade_byte_pair(2, 2), 0, arcade_byte_pair(0, 80), 0, 0, 0, 0, 0, 0, 0, 0},
    {MOUNTED_TANK_TEMPLATE_BODY_DRAW, 4, 2});
constinit std::array<std::uint16_t, MOUNTED_TANK_TEMPLATE_WORDS> D_00242070 = slot_placeholders_stamp(
    std::array<std::uint16_t, MOUNTED_TANK_TEMPLATE_WORDS>{
        0xA200, w(-1536), w(-1024), 0, 0, 0x0620, 0x0480, 0x0600, 0x0440, 0x0440, 56, 0, arcade_byte_pair(21, 0), 0,
        0x8000, arcade_byte_pair(1, 1), arcade_byte_pair(7, 0), arcade_byte_pair(2, 2), 0, arcade_byte_pair(0, 96), 0, 0, 0, 0, 0, 0, 0, 0},
    {MOUNTED_TANK_TEMPLATE_BODY_DRAW, 4, 2});

constinit std::array<std::uint16_t, 6> D_002420A8 = slot_placeholders_stamp(std::array<std::uint16_t, 6>{}, {0, 4, 3});
const std::array<std::uint16_t, 8> D_002420C0{0, 0x130B, 0, 0x130A, 0, 0x1309, 0, 0x1308};
const std::array<std::uint16_t, 8> D_002420D0{0, 0x130F, 0, 0x130E, 0, 0x130D, 0, 0x130C};
const std::array<std::uint16_t, 8> D_002420E0{0, 0x130F, 0, 0x130E, 0, 0x130D, 0, 0x130C};

const std::array<std::uint16_t, 28> stage4_gate_start_table_2{
    0xA000, 0xE000, 0xEA00, 0, 0x1D83, 0x20B0, 0x2000, 0x1C00, 0x1600, 0x1000, 0x7FFF, arcade_byte_pair(0, 16), arcade_byte_pair(22, 0), 0,
    0xA000, 0xE000, 0xEC00, 0, 0x1D82, 0x20A0, 0x2000, 0x1C00, 0x0E00, 0x1400, 0x7FFF, arcade_byte_pair(0, 16), arcade_byte_pair(22, 0), 0};
// Loaded into palette 22 (20 at scroll line 25).
const std::array<std::uint16_t, 32> stage4_gate_start_table = neutral_palette(22);

const std::array<std::uint16_t, 14> stage4_lift_start_table_3{
    0x8000, 0xE600, 0xEC00, 0, 0x1D85, 0x1AA0, 0x1400, 0x1000, 0x1000, 0x1000, 0x1200, arcade_byte_pair(0, 16), arcade_byte_pair(23, 0), 0};
// From +22: on-screen flag, travel (36, 52), budget, travel animation period and countdown,
// next travel frame, flash mask and colour, closing frames, burst pause and shot countdown,
// shots per burst and fired, base direction and shot period, muzzle offset.
const std::array<std::uint16_t, 12> stage4_lift_start_table_2{
    0, 36, 52, 0x23C0, arcade_byte_pair(1, 0), 12, arcade_byte_pair(0x08, 0x17), 24, arcade_byte_pair(0x0F, 0x20),
    arcade_byte_pair(5, 0), arcade_byte_pair(0x7C, 3), 0x0C00};
const std::array<std::int16_t, 15> stage4_lift_start_value{
    0x1000, -0x0680, 0x0010, 0x0600, -0x0600, 0x0010, -0x0400, -0x0700, 0x0010,
    0x0B00, 0,       0x0010, -0x00C0, 0x0080, 0x0010};
const std::array<std::int16_t, 6> stage4_lift_start_table{0x0E00, 0x0200, 0x0030, -0x0080, 0x0300, 0x0030};
const std::array<std::uint16_t, 8> stage4_lift_table{0, 0x1D88, 0, 0x1D87, 0, 0x1D86, 0, 0x1D85};
const std::array<std::uint16_t, 32> stage4_scroll_palettes_at_48 = neutral_palette(23);

constinit std::array<std::uint16_t, HEAVY_CANNON_WORDS> D_002638B0 = slot_placeholders_stamp(
    std::array<std::uint16_t, HEAVY_CANNON_WORDS>{
        0xA000, w(-0x3400), w(-0x1600), 0, 0x1D89, 0x34B0, 0x1C00, 0x3400, 0x0E00, 0x0E00, 0x7000, arcade_byte_pair(0, 16), arcade_byte_pair(15, 0), 0,
        0xA000, w(-0x2800), w(-0x1000), 0, 0x1D99, 0x2880, 0x2800, 0x1800, 0x0800, 0x1000, 0x2200, 0, arcade_byte_pair(15, 0), 42,
        0xA000, w(-0x2800), w(-0x1000), 0, 0x1D9B, 0x2880, 0x2800, 0x1800, 0x1000, 0x0800, 0x2200, 0, arcade_byte_pair(15, 0), 42,
        0x4E34, 0x0400, w(-0x0600), 0x0014, 0, 0, 0,
        0x3D72, w(-0x0600), 0x0600, 0x0014, 0, 0, 0,
        0x2CB0, w(-0x0200), w(-0x0800), 0x0008, 0, 0, 0,
        0x1BEE, 0x0800, 0x0800, 0x0014, 0, 0, 0,
        0xFFFF},
    {HEAVY_CANNON_ANIMS_AT + 10, 14, 4});
// From +22: on-screen flag, mode, flash mask and colour, the wait of mode 0, aimed volleys,
// animation and muzzle-flash offsets, destruction frames, random-explosion and animation periods,
// protection frames, side-gun pause and countdown, frames to the extend and to the signal's end,
// the killing credit, side-gun volleys.
const std::array<std::uint16_t, 16> stage4_heavy_cannon_start_table_4{
    0, 0, arcade_byte_pair(0x10, 0x0F), arcade_byte_pair(0xA0, 144), arcade_byte_pair(1, 1), 0, 12, 192,
    arcade_byte_pair(3, 3), arcade_byte_pair(1, 0), 120, arcade_byte_pair(28, 28), 64, 128, 0, arcade_byte_pair(2, 2)};
const std::array<std::uint16_t, 32> stage4_heavy_cannon_start_table = neutral_palette(15);
const std::array<std::uint16_t, 32> stage4_heavy_cannon_start_table_2 = neutral_palette(16);
const std::array<std::uint16_t, 32> stage4_heavy_cannon_start_table_3 = neutral_palette(17);
const std::array<std::uint16_t, 40> stage4_heavy_cannon_tables_3_2{
    0, 0x1DD8, 0, 0x1DD7, 0, 0x1DD6, 0, 0x1DD5,
    0, 0x1D89, 0, 0x1D8A, 0, 0x1D8B, 0, 0x1D8C, 0, 0x1D8D, 0, 0x1D8E, 0, 0x1D8F, 0, 0x1D90,
    0, 0x1D91, 0, 0x1D92, 0, 0x1D93, 0, 0x1D94, 0, 0x1D95, 0, 0x1D96, 0, 0x1D97, 0, 0x1D98};
const std::array<std::uint8_t, 8> stage4_heavy_cannon_table{0x0D, 0x85, 0x09, 0x05, 0x84, 0x0C, 0x0A, 0x04};
const std::array<std::uint16_t, 14> stage4_heavy_cannon_casing_start_table{
    0xA001, w(-0x0E00), w(-0x0A00), 0, 0x1D9D, 0x0E50, 0x0E00, 0x0E00, 0x0600, 0x0600, 0x0400, 0, arcade_byte_pair(16, 0), 0};
// From +22: on-screen flag, flash mask and colour, long-axis velocity, drift step, distance,
// drift period and countdown, spin offset, phase.
const std::array<std::uint16_t, 8> stage4_heavy_cannon_casing_start_table_2{
    0, arcade_byte_pair(0x0F, 0x10), 0x0600, 32, 0, 0, 124, 0};
const std::array<std::uint16_t, 64> D_00263A50 = [] {
    std::array<std::uint16_t, 64> longs{};
    longs[1] = 0x1D9D;
    for (std::size_t i = 1; i < 32; ++i) longs[2 * i + 1] = static_cast<std::uint16_t>(0x1DBC - (i - 1));
    return longs;
}();
constinit std::array<std::uint16_t, HEAVY_CANNON_FADE_WORDS> D_002639B0 =
    neutral_fade_in(neutral_sprite_ranges<HEAVY_CANNON_FADE_RANGES>(15), NEUTRAL_FADE_SPEED);
// Code 24 names a zero definition: a sequence that starts nothing.
const std::array<std::uint16_t, 2> D_0028C0C8{0x0018, 0xFFFF};
const std::array<std::uint16_t, 2> large_tank_entities_at_47{0x0018, 0xFFFF};
