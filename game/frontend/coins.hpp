#pragma once
// Coins and credits: the pulse filter of the two coin switches, the conversion of coins into
// credits by the coin mode, the accounts of the players, the coin meters, the spends of a start,
// join or continue and the credit status line.
//
// In free play (coin mode 18) nothing here samples a switch, every spend succeeds and every query
// answers 0 and 0.

#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"

inline constexpr std::uint8_t COIN_MODE_FREE_PLAY = 18;
inline constexpr std::uint8_t COIN_MODE_COINS = 17;
inline constexpr std::uint8_t COIN_MODE_COUNT = 19;
inline constexpr std::uint8_t CHUTE_TYPE_MULTI = 1;
// The highest coin or credit count: the status line shows each as one digit.
inline constexpr std::uint8_t COIN_COUNT_MAX = 9;
// A switch closure counts as a coin when it lasts this many frames (inclusive).
inline constexpr std::uint16_t COIN_PULSE_MIN = 3, COIN_PULSE_MAX = 38;
// Coin prices of coin mode 17: to start, and to continue after a paid start.
inline constexpr std::uint8_t COIN_PRICE_START = 2, COIN_PRICE_CONTINUE = 1;

// One coin switch's pulse filter.
struct CoinSlot {
    std::uint8_t spare;    // 0x00  cleared with the slot, never read
    std::uint8_t state;    // 0x01  0 idle, 1 switch closed, 2 switch seen open for one frame
    std::uint16_t length;  // 0x02  frames counted while closed; stops at 65535
    std::int16_t result;   // 0x04  0 none, 128 coin accepted (not yet taken), 1 pulse rejected
};
static_assert(sizeof(CoinSlot) == 6);
inline constexpr std::uint8_t COIN_SLOT_IDLE = 0, COIN_SLOT_CLOSED = 1, COIN_SLOT_OPEN_ONCE = 2;
inline constexpr std::int16_t COIN_RESULT_ACCEPTED = 128, COIN_RESULT_REJECTED = 1;
extern CoinSlot g_coin_slot_1, g_coin_slot_2;

// Player 1's account, which is also the shared one unless each player has a chute: coins (0-9),
// the coin price of coin mode 17, credits (0-9).
extern std::uint8_t g_credit_display_last;
extern std::uint8_t g_p1_coin_price;
extern std::uint8_t g_credit_display_last_coins;
// Player 2's account: coins and credits only with a chute per player; its price in every chute
// type.
extern std::uint8_t g_coin_counts;
extern std::uint8_t g_p2_coin_price;
extern std::uint8_t g_p2_credits;
// The ratios of the coin mode in force: coins per credit (modes 9-16) and credits per coin
// (modes 0-8); 0 where the mode has none. Taken from the tables whenever a coin rule reads them.
extern std::uint8_t g_coins_per_credit, g_credits_per_coin;
// The counts the change check reported last, per side.
extern std::uint8_t g_p1_coins_shown, g_p1_credits_shown, g_p2_coins_shown, g_p2_credits_shown;
// Pending pulses of the four coin meters; meters 3 and 4 only from the operator's output test.
extern std::uint8_t g_coin_meter_1_pending, g_coin_meter_2_pending, g_coin_meter_3_pending,
    g_coin_meter_4_pending;
// Meter sequencer: 0 idle, 1 on, 2 off; frames left in the phase; the output word (bits 0-3 drive
// meters 1-4 while on). Nothing reads the output: it stands for the cabinet's meter outputs.
extern std::uint8_t g_coin_meter_state, g_coin_meter_timer;
extern std::uint16_t coin_inputs_update_state;
inline constexpr std::uint8_t COIN_METER_PHASE_FRAMES = 6;

// Coins per credit and credits per coin by coin mode.
extern const std::uint8_t coin_init_table[COIN_MODE_COUNT];
extern const std::uint8_t coin_init_table_2[COIN_MODE_COUNT];

// One account's three bytes, as coin_to_credit finds them through reg_a0.
struct CreditRecord {
    std::uint8_t* coins;
    std::uint8_t* price;
    std::uint8_t* credits;
};
extern const CreditRecord credit_record_p1, credit_record_p2;

// Boot: clears both slots, every count, shown count, pending pulse and the meter sequencer, sets
// both prices to 2 and takes the ratios of the coin mode in force.
void coin_init();
// Frame end, first, paused frames too: the pulse filter of both switches (switch 1 on bit 0 of
// the coin port, switch 2 on bit 1, active low). Nothing while a stage loads or in free play.
// Keeps every register.
void coin_update();
// Frame end, after coin_update: accepted coins into credits with the coin sound and a meter pulse,
// then the meter sequencer; not while a stage loads or in free play. Uses reg_a0, reg_d0, reg_d1.
void coin_inputs_update();

// in: reg_a0 = a CreditRecord. One coin into that account by the coin mode in force; nothing when
// its credits are 9 already. keeps: reg_d0, reg_d1.
void coin_to_credit();
// Takes one pending pulse from each meter that has one. out: reg_d0 = mask of those meters
// (bit 0-3 = meters 1-4), cond_flag 1 when any.
void coin_counter_pulses_take();

// Queries; reg_d0 and reg_d1 whole, 0 and 0 in free play.
// The coin prompt of player 1 (or the shared account): out: reg_d0 = coins needed, reg_d1 = coins.
void credits_get();
// The coin prompt of player 2: out: reg_d0 = coins needed, reg_d1 = coins of the account it pays
// from.
void coins_get();
// out: reg_d0 = player 1's credits, reg_d1 = player 2's credits.
void p1_credits_get();
// out: reg_d0 = player 1's coins, reg_d1 = player 2's coins.
void p2_credits_get();

// Spends: player 1 from its account; player 2 from its own with a chute per player, else from
// the shared one, at its own price in coin mode 17. in: reg_d3 low word = 0 only answers whether
// the side could pay. out: cond_flag 0 paid (or could pay), 1 not enough (nothing changes).
void p1_credit_spend();
void p2_credit_spend();
// The same, paying.
void p1_credit_spend_one();
void p2_credit_spend_one();
// The side's coin price back to 2: a continue offer that ended without a continue.
void p1_continue_discount_reset();
void p2_continue_discount_reset();

// in: reg_d0 low word = side (0 player 1 or shared, otherwise player 2). out: cond_flag 1 when the
// side's coin count, else its credit count, differs from the count shown last (which then takes
// it), 0 when both are unchanged.
void credit_display_changed_check();
// The halves of the change check and the small answers, which nothing calls.
void credit_display_changed_check_side();
void credit_display_changed_check_coins();
void credit_display_changed_check_side_coins();
void credit_display_changed();
void credit_display_unchanged();
void credit_spend_refuse();
void credit_spend_accept();
// Both slots cleared.
void coin_slots_clear();
// out: reg_d1 = mask of the slots holding an accepted coin (bit 0 slot 1, bit 1 slot 2), taken.
void coin_slots_take();

#if !EMBER_EDITION
// The credit status lines on the text layer: shared, player 1's side, player 2's side.
void free_play_text_print();
void free_play_text_print_p1();
void free_play_text_print_p2();
// in: reg_d0 column, reg_d1 row.
void free_play_text_print_at();
void coins_text_print();
void coins_text_print_p1();
void coins_text_print_p2();
void credits_with_coins_text_print();
void credits_with_coins_text_print_p1();
void credits_with_coins_text_print_p2();
void credits_text_print();
void credits_text_print_p1();
void credits_text_print_p2();
// in: reg_d0 column, reg_d1 row, reg_d2 attribute, reg_d4 low 4 bits = value. One text cell with
// the hexadecimal digit of the value. Registers kept.
void text_layer_put_hex_digit();
#endif

// Whether restored coin state selects what exists: slot states 0-2 and a meter state 0-2.
bool coin_state_restore_valid(std::uint8_t slot_1_state, std::uint8_t slot_2_state, std::uint8_t meter_state);
