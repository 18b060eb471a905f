#pragma once
// Coins and credits.

#include <cstdint>

#include "game/edition/edition.hpp"

// Credit counts: player 1's (or the shared one with one chute), player 2's with separate chutes.
extern std::uint8_t g_credit_display_last_coins;
extern std::uint8_t D_0028E1DA;
// Coin counts: player 1's (or the shared one), player 2's with separate chutes.
extern std::uint8_t g_credit_display_last;
extern std::uint8_t g_coin_counts;
// Coin meter state: pulse state, pulse timer, meter counts of slots 2 and 1.
extern std::uint8_t D_0028E1FC, D_0028E200, D_0028E204, D_0028E208;

// Resets the coin slots, counters, credit display and coin meter. Resets the counts and meter
// bytes above; the coin slots and ratios arrive with the coin code.
void coin_init();

#if !EMBER_EDITION
// The credit status lines on the text layer: shared, player 1's side, player 2's side. Print
// nothing yet: their texts and places arrive with the attract screens.
void free_play_text_print();
void free_play_text_print_p1();
void free_play_text_print_p2();
void coins_text_print();
void coins_text_print_p1();
void coins_text_print_p2();
void credits_with_coins_text_print();
void credits_with_coins_text_print_p1();
void credits_with_coins_text_print_p2();
void credits_text_print();
void credits_text_print_p1();
void credits_text_print_p2();
#endif
