#include "game/frontend/coins.hpp"

std::uint8_t g_credit_display_last_coins;
std::uint8_t D_0028E1DA;
std::uint8_t g_credit_display_last;
std::uint8_t g_coin_counts;
std::uint8_t D_0028E1FC, D_0028E200, D_0028E204, D_0028E208;

void coin_init() {
    g_credit_display_last_coins = 0;
    D_0028E1DA = 0;
    g_credit_display_last = 0;
    g_coin_counts = 0;
    D_0028E1FC = D_0028E200 = D_0028E204 = D_0028E208 = 0;
}
