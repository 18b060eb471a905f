#include "game/bosses/midboss_explode.hpp"

#include <cstddef>

#include "game/enemies/effects.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace {

constexpr std::size_t ATTRIBUTE_BYTE = 29;

}  // namespace

void explosions_by_table_walk(std::uint16_t priority) {
    const auto* row = reinterpret_cast<const std::uint16_t*>(reg_a1);
    const std::uint32_t saved_d0 = reg_d0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(explosion_spawn_buffer);
    while (row[0] != EXPLOSION_LIST_END) {
        reg_set_w(reg_d0, row[1]);
        explosion_spawn();
        auto& x = *reinterpret_cast<Explosion*>(reg_a0);
        x.delay = row[0];
        arcade_byte_write(&x, ATTRIBUTE_BYTE, static_cast<std::uint8_t>(row[2]));
        arcade_long_write(&x, offsetof(Explosion, start_offset), (static_cast<std::uint32_t>(row[3]) << 16) | row[4]);
        // The motion word: direction (low byte) at +26, speed (high byte) at +27.
        arcade_byte_write(&x, 26, static_cast<std::uint8_t>(row[5]));
        arcade_byte_write(&x, 27, static_cast<std::uint8_t>(row[5] >> 8));
        x.y = static_cast<std::int16_t>(reg_d2 >> 16);
        x.x = static_cast<std::int16_t>(reg_d2);
        x.draw_code = priority;
        x.debris = 0;
        x.debris_variant = 0;
        row += 6;
    }
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(row + 1));
    reg_d0 = saved_d0;
}

void midboss_explode_by_table() { explosions_by_table_walk(MIDBOSS_EXPLOSION_PRIORITY); }
