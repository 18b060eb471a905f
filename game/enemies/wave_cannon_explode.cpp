// The explosion cluster of the stage-4 wave cannon, which the final boss also sets off at its
// form changes.
#include <array>
#include <cstdint>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"

namespace {

// Per explosion: kind, delay, direction, speed, debris pieces - 1, debris variant, start offset
// (long, short).
struct ClusterRow {
    std::uint16_t kind, delay;
    std::uint8_t direction, speed;
    std::int16_t debris;
    std::uint16_t debris_variant;
    std::int16_t offset_long, offset_short;
};
constexpr std::uint16_t W = 0x0400;
// Start offsets run from 0x2800 down to -0x2C00 on the long axis, so the blasts spread along a
// line. Row order is only spawn order. The delays set the timing: the fifth row (delay 4) is due
// before the fourth (delay 6).
constexpr std::array<ClusterRow, 11> cluster{{
    {0x0D, 0, 0x00, 0, 0, W, 0x2800, 0},
    {0x85, 2, 0x58, 6, 0, 0, 0x2800, 0x0600},
    {0x0D, 2, 0xA8, 6, 0, 0, 0x2000, -0x0200},
    {0x85, 6, 0x88, 10, 0, W, 0x1800, -0x0400},
    {0x0D, 4, 0x78, 10, 0, W, 0x1A00, 0x0400},
    {0x85, 10, 0x70, 10, 0, W, 0x0A00, 0x0A00},
    {0x0D, 8, 0x88, 5, 0, W, 0x0400, -0x0200},
    {0x85, 8, 0xA0, 4, 0, W, -0x0C00, -0x0400},
    {0x0D, 8, 0x60, 4, 0, W, -0x1400, 0x0400},
    {0x85, 10, 0xA0, 4, 0, W, -0x2400, -0x0400},
    {0x0D, 10, 0x60, 4, 0, W, -0x2C00, 0x0400},
}};
constexpr std::uint16_t CLUSTER_DRAW_CODE = 16;

}  // namespace

// The caller must have reg_a6 on the entity that blows up. Its position is the shared centre of
// all eleven explosions, and the entity itself is only read.
void wave_cannon_explode() {
    sfx_explosion_ground_medium();
    const auto& entity = *reinterpret_cast<const EnemyEntity*>(reg_a6);
    for (const ClusterRow& row : cluster) {
        reg_set_w(reg_d0, row.kind);
        explosion_spawn();
        // explosion_spawn takes the kind from reg_d0 and leaves the new record in reg_a0, so both
        // are handled anew for each row.
        auto& e = *reinterpret_cast<Explosion*>(reg_a0);
        e.y = entity.y;
        e.x = entity.x;
        e.debris = row.debris;
        e.debris_variant = row.debris_variant;
        e.delay = row.delay;
        arcade_byte_write(&e, 26, row.direction);
        arcade_byte_write(&e, 27, row.speed);
        e.draw_code = CLUSTER_DRAW_CODE;
        // Negative offsets keep their bit pattern: -0x0200 is stored as 0xFE00.
        e.start_offset = {static_cast<std::uint16_t>(row.offset_long), static_cast<std::uint16_t>(row.offset_short)};
    }
}
