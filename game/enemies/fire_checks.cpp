#include "game/enemies/fire_checks.hpp"

#include <cstddef>

#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

const std::array<std::uint16_t, 8> enemy_fire_distances{7168, 7168, 6144, 5120, 4096, 4096, 4096, 0};

namespace {

// The stage index reads tables of five (windows) and eight (thresholds) entries; g_stage never
// leaves 0-4 in play, and a stray value takes the last stage's row rather than a neighbour's
// memory.
std::size_t stage_row(std::size_t rows) { return g_stage < rows ? g_stage : rows - 1; }

// Inside when ((c - low) mod 65536) + width < 65536, width = 65536 - A; the sums are the arcade
// code's 16-bit carry test.
bool in_window(const ShotLimit& limit, std::uint16_t c) {
    const std::uint32_t width = 0x10000u - static_cast<std::uint16_t>(limit.neg_width);
    const std::uint16_t offset = static_cast<std::uint16_t>(c - limit.low);
    return offset < width;
}

}  // namespace

void enemy_fire_distance_check() {
    nearest_player_distance();
    const std::uint16_t* entry = &enemy_fire_distances[stage_row(enemy_fire_distances.size())];
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(entry));
    reg_set_w(reg_d4, *entry);
    cond_flag = reg_w(reg_d0) < *entry ? 1 : 0;
}

void enemy_fire_zone_check() {
    cond_flag = 0;
    const std::size_t stage = stage_row(5);
    const ShotLimit& x = (g_loop != 0 ? shot_limits_x_second_loop : shot_limits_x)[stage];
    const ShotLimit& y = (g_loop != 0 ? shot_limits_y_second_loop : shot_limits_y)[stage];
    if (!in_window(x, arcade_word_read(reg_a6, 4)) || !in_window(y, arcade_word_read(reg_a6, 2))) {
        cond_flag = 1;
        return;
    }
    enemy_fire_distance_check();
}
