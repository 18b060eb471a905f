// Tables of the stage-4 wave cannon and its tachyon particles. The four 32-colour palettes and the
// palette ranges of the four fade scripts are unknown to this program: the palettes are its
// neutral colours, each numbered by the sprite palette it is loaded into (the wreck's by palette
// 19), and the scripts act on the cannon's whole palettes 19 to 21.
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemies/wave_cannon.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::uint16_t w(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

constinit std::array<std::uint16_t, WAVE_CANNON_WORDS> D_00263B80 = slot_placeholders_stamp(
    std::array<std::uint16_t, WAVE_CANNON_WORDS>{
        0x8000, w(-0x3800), w(-0x2400), 0, 0x1DD2, 0x3920, 0x0400, 0x2400, 0x1000, 0x1000, 0x7800, arcade_byte_pair(0, 16), arcade_byte_pair(19, 0), 0,
        0x8000, w(-0x1E00), w(-0x2400), 0, 0, 0x1F20, 0x0600, 0x1E00, 0x0E00, 0x0E00, 0x7FFF, 0, arcade_byte_pair(21, 0), 0,
        0x8000, 0, 0, 0, 0, 0, 0x0400, 0x2400, 0x1000, 0x1000, 0x7800, 0, 0, 0,
        0x53F2, 0x0400, w(-0x0600), 0x0014, 0, 0, 0,
        0x41F5, w(-0x0600), 0x0600, 0x0014, 0, 0, 0,
        0x2FF8, w(-0x0200), w(-0x0800), 0x0008, 0, 0, 0,
        0x1DFB, 0x0800, 0x0800, 0x0014, 0, 0, 0,
        0xFFFF},
    {WAVE_CANNON_ANIMS_AT + 10, 14, 4});
// From +22: on-screen flag, mode, two unused words, cover slide, an unused word, emitter period
// and countdown, emitter offset, loop end and restart, distance slid out, destruction frames,
// random-explosion period and countdown, frames to the wreck, protection frames, the kill's fade
// handle, sound timer, the killing credit.
const std::array<std::uint16_t, 19> stage4_wave_cannon_start_table_3{
    0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 224, arcade_byte_pair(3, 3), 42, 300, 0, 0, 0, 0};
const std::array<std::uint16_t, 32> D_002618B0 = neutral_palette(19);
const std::array<std::uint16_t, 32> stage4_wave_cannon_start_table_2 = neutral_palette(20);
const std::array<std::uint16_t, 32> stage4_wave_cannon_start_table = neutral_palette(21);
const std::array<std::uint16_t, 32> stage4_wave_cannon_table = neutral_palette(19);
const std::array<std::uint16_t, 30> stage4_wave_cannon_table_3 = [] {
    std::array<std::uint16_t, 30> longs{};
    for (std::size_t k = 0; k < 15; ++k) longs[2 * k + 1] = static_cast<std::uint16_t>(0x1DD9 + k);
    return longs;
}();
const std::array<std::uint8_t, 8> stage4_wave_cannon_table_2{0x0D, 0x85, 0x09, 0x05, 0x84, 0x0C, 0x0A, 0x04};
constinit std::array<std::uint16_t, WAVE_CANNON_FADE_OUT_WORDS> D_00263C70 =
    neutral_fade_out(neutral_sprite_ranges<WAVE_CANNON_FADE_RANGES>(19), NEUTRAL_FADE_SPEED);
constinit std::array<std::uint16_t, WAVE_CANNON_FADE_IN_WORDS> D_00263CF0 =
    neutral_fade_in(neutral_sprite_ranges<WAVE_CANNON_FADE_RANGES>(19), NEUTRAL_FADE_SPEED);
constinit std::array<std::uint16_t, WAVE_CANNON_FADE_OUT_WORDS> D_00263C80 =
    neutral_fade_out(neutral_sprite_ranges<WAVE_CANNON_FADE_RANGES>(19), NEUTRAL_FADE_SPEED);
constinit std::array<std::uint16_t, WAVE_CANNON_FADE_IN_WORDS> D_00263C90 =
    neutral_fade_in(neutral_sprite_ranges<WAVE_CANNON_FADE_RANGES>(19), NEUTRAL_FADE_SPEED);

const std::array<std::uint16_t, 14> stage4_tachyon_particle_start_table_2{
    0x8000, w(-0x0400), w(-0x0300), 0, 0, 0x0418, 0, 0, 0, 0, 0, 0, arcade_byte_pair(21, 0), 0};
// From +22: the end code long, frame period and countdown, trail position, short-axis offset.
const std::array<std::uint16_t, 7> D_00263EB8{0, 0, arcade_byte_pair(1, 1), 0, 0, 6, 0};
const std::array<std::uint16_t, 12> stage4_tachyon_particle_start_table{
    0, 0x09D0, 0, 0x09D8, 0, 0x09D8, 0, 0x09E0, 0, 0x09E0, 0, 0x09E8};
