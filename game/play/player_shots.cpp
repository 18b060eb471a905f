#include "game/play/player_shots.hpp"

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

std::uint16_t D_0029E390[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
std::uint16_t D_0029EA50[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
std::uint16_t g_player_shot_count;

void player_shots_update() {}

void player_shot_fire() {}

void player_volley_step() {
    const bool hyper = (arcade_word_read(reg_a6, 0) & 0x0001) != 0;
    const bool fast = arcade_word_read(reg_a6, 88) == 0 && arcade_word_read(reg_a6, 32) == 8;
    arcade_byte_write(reg_a6, 43, hyper || fast ? 2 : arcade_byte_read(reg_a6, 45));
}
