// The helicopters' sprite and muzzle tables.
#include <array>
#include <cstdint>

#include "game/enemies/helicopters.hpp"

namespace {

constexpr std::array<ArcadeLong, 32> codes_from(std::uint32_t first) {
    std::array<ArcadeLong, 32> codes{};
    for (std::uint32_t i = 0; i < codes.size(); ++i) codes[i] = arcade_long_make(first + i);
    return codes;
}

}  // namespace

// Three runs of codes lie end to end: bodies 0x1827 to 0x1846, rotor frames 0x1847 to 0x184A, then
// shadows from 0x184B. Heading index i adds i, so index 31 takes body code 0x1846.
const std::array<ArcadeLong, 32> D_002578D0 = codes_from(0x1827);
const std::array<ArcadeLong, 32> D_00257950 = codes_from(0x184B);
const std::array<ArcadeLong, 4> heli_draw_rotor_and_shadow_table{
    arcade_long_make(0x1847), arcade_long_make(0x1848), arcade_long_make(0x1849), arcade_long_make(0x184A)};
// Entry i starts at element 2 * i. Direction 32 gives (33 >> 1) AND 31 = 16, elements 32 and 33,
// the pair (-1024, 0).
const std::array<std::int16_t, 64> heli_muzzle_offset_table{
    896,   0,    832,   192,  768,   320,  704,   448,  576,   576,  384,   704,  128,   768,  0,     832,
    -192,  832,  -384,  832,  -576,  768,  -704,  704,  -832,  576,  -896,  448,  -960,  320,  -1024, 192,
    -1024, 0,    -1024, -192, -960,  -320, -896,  -448, -832,  -576, -704,  -704, -576,  -768, -384,  -832,
    -192,  -832, 0,     -832, 128,   -768, 384,   -704, 576,   -576, 704,   -448, 768,   -320, 832,   -192,
};
