// The water flower turret's tables. Its muzzle offsets and its bob wave past the first values
// are unknown to this program, which keeps only their shape: the muzzles are all (0, 0), shots
// leave from the flower's centre; the wave is 0 past its first five values.
#include "game/enemies/ground_turrets.hpp"

namespace {

constexpr std::array<ArcadeLong, 32> flower_sprites() {
    std::array<ArcadeLong, 32> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = arcade_long_make(static_cast<std::uint32_t>(0x1937 + i));
    return t;
}

constexpr std::array<std::int16_t, 256> bob_wave() {
    std::array<std::int16_t, 256> t{};
    t[0] = t[1] = t[2] = t[3] = 172;
    t[4] = 170;
    return t;
}

}  // namespace

const std::array<ArcadeLong, 32> water_flower_turret_sprites = flower_sprites();
const std::array<std::uint32_t, 6> water_flower_turret_table{0x195D, 0x195C, 0x195B, 0x195A, 0x1959, 0x1958};
const std::array<CoordOffset, 32> water_flower_turret_table_2{};
const std::array<std::int16_t, 256> water_flower_turret_table_3 = bob_wave();
const std::array<std::uint32_t, 4> water_flower_turret_table_4{0x13D8, 0x13D9, 0x13DA, 0x13DB};
