/*
 * Spawns delayed explosions from tables of 16-bit words and fades one palette to black. The table
 * walk takes its list from reg_a1 and a shared position from reg_d2, while the single-blast
 * function gets its row and position as arguments. Both pass the row's second word to
 * explosion_spawn in reg_d0 and fill in the explosion that reg_a0 then points to.
 */
#include "game/bosses/midboss_explode.hpp"

#include <array>
#include <cstddef>

#include "game/enemies/effects.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

constexpr std::size_t ATTRIBUTE_BYTE = 29;

}  // namespace

void explosions_by_table_walk(std::uint16_t priority) {
    const auto* row = reinterpret_cast<const std::uint16_t*>(reg_a1);
    const std::uint32_t saved_d0 = reg_d0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(explosion_spawn_buffer);
    // The marker is tested before spawning, so an empty list creates nothing.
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
    // Leaves reg_a1 just past the end marker, where a following list could begin.
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(row + 1));
    reg_d0 = saved_d0;
}

void midboss_explode_by_table() { explosions_by_table_walk(MIDBOSS_EXPLOSION_PRIORITY); }

// Uses only the row's first five words. Motion and debris fields are not set here; the returned
// reference lets the caller set them.
Explosion& midboss_dying_blast(const std::uint16_t* row, std::int16_t y, std::int16_t x) {
    reg_set_w(reg_d0, row[1]);
    explosion_spawn();
    auto& blast = *reinterpret_cast<Explosion*>(reg_a0);
    blast.delay = row[0];
    arcade_byte_write(&blast, ATTRIBUTE_BYTE, static_cast<std::uint8_t>(row[2]));
    arcade_long_write(&blast, offsetof(Explosion, start_offset),
                      (static_cast<std::uint32_t>(row[3]) << 16) | static_cast<std::uint16_t>(row[4]));
    blast.y = y;
    blast.x = x;
    blast.draw_code = MIDBOSS_EXPLOSION_PRIORITY;
    return blast;
}

void midboss_palette_fade_to_black(std::uint8_t palette) {
    const std::uint32_t target = pc_arcade_address_encode(palette_black);
    const std::array<std::uint16_t, 7> script{1, 0, static_cast<std::uint16_t>(palette * 64),
                                              static_cast<std::uint16_t>(target >> 16), static_cast<std::uint16_t>(target), 31, 9};
    std::array<std::uint8_t, 14> bytes{};
    for (std::size_t i = 0; i < script.size(); ++i) arcade_word_write(bytes.data(), 2 * i, script[i]);
    // The registers are captured before reg_a0 is pointed at the script, so the restore also
    // brings back the caller's reg_a0.
    const RegisterImage kept;
    reg_a0 = bytes.data();
    fade_out_and_release();
    kept.restore();
}
