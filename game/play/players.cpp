#include "game/play/players.hpp"

std::uint16_t g_player1[PLAYER_RECORD_BYTES / 2];
std::uint16_t g_player2[PLAYER_RECORD_BYTES / 2];

void players_clear() {
    for (std::uint16_t& word : g_player1) word = 0;
    for (std::uint16_t& word : g_player2) word = 0;
}
