#include "game/frontend/continue.hpp"

#include "game/play/game_task.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"

std::uint8_t g_name_entry_player;
std::uint8_t g_name_entry_player_pad;
std::int32_t D_0028E998, D_0028E99C;
std::uint16_t g_p1_continue_count, g_p2_continue_count;

void continue_task() {}
void game_over_task() {}
void name_entry_task() {}
void continue_panels_clear() {}
void continue_panels_update() {}

void player_slot_request_destroyed() {
    reg_set_w(reg_d1, PLAYER_SLOT_NEXT_SHIP);
    player_slot_request();
}

void player_slot_request_bomb_display() {
    reg_set_w(reg_d1, PLAYER_SLOT_DRAW_BOMBS);
    player_slot_request();
}
