#include "game/play/players.hpp"

std::uint16_t g_player1[PLAYER_RECORD_BYTES / 2];
std::uint16_t g_player2[PLAYER_RECORD_BYTES / 2];

void players_clear() {
    for (std::uint16_t& word : g_player1) word = 0;
    for (std::uint16_t& word : g_player2) word = 0;
}

std::uint16_t g_p1_ship_type, g_p1_power_style, g_p2_ship_type, g_p2_power_style;
std::int16_t g_p1_lives, g_p2_lives;
std::uint16_t g_p1_past_first_ship, g_p2_past_first_ship;
std::uint16_t g_p1_continued, g_p2_continued;
std::uint16_t g_p1_death_count, g_p2_death_count;

void player1_task() {}
void player2_task() {}
std::uint16_t g_loop2_starting_lives[2];
