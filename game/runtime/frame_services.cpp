/*
 * Advances and resets the frame counters, spends from the coin and credit cells, and picks the
 * printers for the credit status line. The spending routines are templates over a pair of cell
 * pointers, so both players run the same code on different cells. Arguments and results pass
 * through the emulated registers reg_d0 and reg_d1, whose untouched bytes callers may still read.
 */
#include "game/runtime/frame_services.hpp"

#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"

std::uint16_t g_game_frame;
std::uint16_t g_frame_mod2;
std::uint16_t g_frame_mod3;
std::uint16_t g_frame_mod4, g_frame_mod8, g_frame_mod16;

void frame_counters_advance() {
    ++g_game_frame;
    g_frame_mod2 ^= 1;
    // Counted on its own because 65536 is not a multiple of 3: g_game_frame mod 3 would give 0 at
    // 65535 and 0 again after the wrap. The masks below have no such break, as 4, 8 and 16 divide
    // 65536.
    g_frame_mod3 = g_frame_mod3 >= 2 ? 0 : static_cast<std::uint16_t>(g_frame_mod3 + 1);
    g_frame_mod4 = g_game_frame & 3;
    g_frame_mod8 = g_game_frame & 7;
    g_frame_mod16 = g_game_frame & 15;
}

void frame_counters_reset() {
    g_game_frame = 0;
    g_frame_mod2 = g_frame_mod3 = g_frame_mod4 = g_frame_mod8 = g_frame_mod16 = 0;
    rng_cursor = 0;
}

void frame_counters_init() {
    frame_counters_reset();
    g_select_screen_active = 0;
    slowdown_reset();
    g_simulation_active = 0;
    g_replay_mode = 0;
    replay_header_clear();
    g_attract_demo = 0;
    g_attract_demo_stage = 0;
    g_test_mode_entered = 0;
}

namespace {

// The cells one player spends from: with one chute both players use player 1's.
struct CoinSide {
    std::uint8_t* credits;
    std::uint8_t* coins;
};
// These need static storage, because the templates below take them as reference arguments fixed at
// compile time.
const CoinSide coin_side_p1{&g_credit_display_last_coins, &g_credit_display_last};
const CoinSide coin_side_p2{&g_p2_credits, &g_coin_counts};

template <const CoinSide& S>
void coins_decrement_body() {
    reg_set_b(reg_d0, *S.credits);
    // The test keeps a count of 0 from wrapping to 255. The register still holds the count from
    // before the decrement, so a caller reads 0 there when nothing was spent.
    if (reg_b(reg_d0) != 0) *S.credits = static_cast<std::uint8_t>(reg_b(reg_d0) - 1);
}

// Callers rely on the signed test: a count of 128 or more minus any amount reads as negative
// and leaves the count at 0, as on the cabinet.
template <const CoinSide& S>
void credits_subtract_body() {
    // A count of 5 less 2 stores 3. A count of 3 less 5 gives 254, which reads as -2 as a signed
    // byte, so 0 is stored.
    const auto result = static_cast<std::uint8_t>(*S.coins - reg_b(reg_d0));
    if (static_cast<std::int8_t>(result) < 0) {
        *S.coins = 0;
        reg_d1 = 0;
    } else {
        *S.coins = result;
        reg_set_b(reg_d1, result);
    }
}

}  // namespace

void p1_coins_decrement() { coins_decrement_body<coin_side_p1>(); }
void p2_coins_decrement() { coins_decrement_body<coin_side_p2>(); }
void p1_credits_subtract() { credits_subtract_body<coin_side_p1>(); }
void p2_credits_subtract() { credits_subtract_body<coin_side_p2>(); }

void coin_counters_pulse() { g_coin_meter_1_pending = g_coin_meter_2_pending = g_coin_meter_3_pending = g_coin_meter_4_pending = 1; }

#if !EMBER_EDITION
namespace {

constexpr std::uint8_t coin_mode_free_play = 18;
constexpr std::uint8_t coin_mode_coins = 17;
constexpr std::uint8_t coin_mode_credits_with_coins_first = 9;
constexpr std::uint8_t coin_mode_credits_with_coins_last = 16;
constexpr std::uint8_t chute_type_separate = 1;

// One status line in three forms: a shared one, and one for each player.
struct StatusPrinters {
    Routine shared, p1, p2;
};
constexpr StatusPrinters free_play_printers{free_play_text_print, free_play_text_print_p1,
                                            free_play_text_print_p2};
constexpr StatusPrinters coins_printers{coins_text_print, coins_text_print_p1, coins_text_print_p2};
constexpr StatusPrinters credits_with_coins_printers{credits_with_coins_text_print,
                                                     credits_with_coins_text_print_p1,
                                                     credits_with_coins_text_print_p2};
constexpr StatusPrinters credits_printers{credits_text_print, credits_text_print_p1,
                                          credits_text_print_p2};

}  // namespace

// Chooses the kind of line from the coin mode, then the form from the chute type. Modes 9 to 16
// show credits with coins, 17 coins and 18 free play; any other value, such as 0 to 8, keeps the
// plain credits default.
void credit_status_draw() {
    reg_d0 = 0;
    reg_d1 = 0;
    reg_set_b(reg_d0, g_setting_coin_mode);
    reg_set_b(reg_d1, g_setting_chute_type);
    const std::uint8_t mode = reg_b(reg_d0);
    const StatusPrinters* printers = &credits_printers;
    if (mode == coin_mode_free_play) {
        printers = &free_play_printers;
    } else if (mode == coin_mode_coins) {
        printers = &coins_printers;
    } else if (mode >= coin_mode_credits_with_coins_first &&
               mode <= coin_mode_credits_with_coins_last) {
        printers = &credits_with_coins_printers;
    }
    // Only chute type 1 prints two lines; every other value prints the shared one.
    if (reg_b(reg_d1) == chute_type_separate) {
        call_routine(printers->p1);
        call_routine(printers->p2);
    } else {
        call_routine(printers->shared);
    }
}
#endif
