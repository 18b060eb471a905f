// The credit status line: the texts and the count digits of each printer, at their text-layer
// columns and rows (row 3, the line above the screen's bottom edge; the player 1 half on the left,
// the player 2 half from column 17).
#include "game/frontend/coins.hpp"

#include "game/menus/settings.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/layers.hpp"

namespace {

constexpr std::uint32_t status_row = 3;

// Overwrites reg_a0 and reg_d0 to reg_d2 without keeping them. The casts only fit the text to the
// register's type.
void print_at(const char* text, std::uint32_t column, std::uint32_t row) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    text_layer_print();
}

// Changes reg_d0 to reg_d2 and reg_d4. Only the low four bits of the value are shown, so 10 to 15
// appear as A to F.
void digit_at(std::uint32_t column, std::uint32_t row, unsigned value) {
    reg_d0 = column;
    reg_d1 = row;
    reg_d2 = 0;
    reg_d4 = value;
    text_layer_put_hex_digit();
}

// A coin mode outside the table gives 0 instead of reading past its end.
std::uint8_t coins_per_credit_in_force() {
    return g_setting_coin_mode < COIN_MODE_COUNT ? coin_init_table[g_setting_coin_mode] : 0;
}

}  // namespace

void text_layer_put_hex_digit() {
    const std::uint32_t kept[] = {reg_d0, reg_d1, reg_d2, reg_d3, reg_d4};
    static constexpr char digits[] = "0123456789ABCDEF";
    const auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(digits[reg_d4 & 0x0F]));
    reg_d3 = 0;
    // The cell has the character code in its high half and the caller's reg_d2 low word beneath
    // it: value 12 with reg_d2 = 0 gives 'C', 0x43, and so 0x00430000.
    reg_d4 = (code << 16) | reg_w(kept[2]);
    reg_d2 = 0;
    text_layer_put();
    reg_d0 = kept[0], reg_d1 = kept[1], reg_d2 = kept[2], reg_d3 = kept[3], reg_d4 = kept[4];
}

void free_play_text_print_at() {
    const std::uint32_t column = reg_d0, row = reg_d1;
    print_at("FREE PLAY", column, row);
}

void free_play_text_print() { print_at("FREE PLAY", 10, status_row); }
void free_play_text_print_p1() { print_at("FREE PLAY", 3, status_row); }
void free_play_text_print_p2() { print_at("FREE PLAY", 17, status_row); }

// The shared line adds both sides' coins, which the _p1 and _p2 forms show separately. The six
// characters fill columns 11 to 16, so the digit follows at 17.
void coins_text_print() {
    print_at("COINS:", 11, status_row);
    digit_at(17, status_row, g_credit_display_last + g_coin_counts);
}
void coins_text_print_p1() {
    print_at("COINS:", 4, status_row);
    digit_at(10, status_row, g_credit_display_last);
}
void coins_text_print_p2() {
    print_at("COINS:", 18, status_row);
    digit_at(24, status_row, g_coin_counts);
}

// The text goes first because the digits fill its blanks: from column 7 these fall at 15, 17 and
// 19, for credits, coins and coins per credit.
void credits_with_coins_text_print() {
    // Printing also refreshes this global from the coin mode, so a changed setting shows at the
    // next print.
    g_coins_per_credit = coins_per_credit_in_force();
    print_at("CREDITS: ( / )", 7, status_row);
    digit_at(15, status_row, g_credit_display_last_coins);
    digit_at(17, status_row, g_credit_display_last + g_coin_counts);
    digit_at(19, status_row, g_coins_per_credit);
}
// The half-width form puts the heading on row 4 and the figures on row 3; the blanks of the second
// text lie at columns 4, 6 and 8.
void credits_with_coins_text_print_p1() {
    g_coins_per_credit = coins_per_credit_in_force();
    print_at("CREDITS", 3, status_row + 1);
    print_at("  ( / )", 3, status_row);
    digit_at(4, status_row, g_credit_display_last_coins);
    digit_at(6, status_row, g_credit_display_last);
    digit_at(8, status_row, g_coins_per_credit);
}
void credits_with_coins_text_print_p2() {
    g_coins_per_credit = coins_per_credit_in_force();
    print_at("CREDITS", 17, status_row + 1);
    print_at("  ( / )", 17, status_row);
    digit_at(18, status_row, g_p2_credits);
    digit_at(20, status_row, g_coin_counts);
    digit_at(22, status_row, g_coins_per_credit);
}

// Shows the same count as the player 1 form, since shared credits are kept as player 1's; only the
// player 2 form reads g_p2_credits.
void credits_text_print() {
    print_at("CREDITS:", 10, status_row);
    digit_at(18, status_row, g_credit_display_last_coins);
}
void credits_text_print_p1() {
    print_at("CREDITS:", 3, status_row);
    digit_at(11, status_row, g_credit_display_last_coins);
}
void credits_text_print_p2() {
    print_at("CREDITS:", 17, status_row);
    digit_at(25, status_row, g_p2_credits);
}
