/*
 * Turns pulses on two coin switches into coins and credits, and charges starts and continues
 * against them. Each frame coin_update filters the port bits into a result per slot;
 * coin_inputs_update then takes the accepted results, pays them into an account through a
 * CreditRecord and steps the meter sequencer. Spends and queries work on the same accounts, with
 * chutes_separate deciding whether player 2 uses its own or player 1's. Arguments and answers
 * travel in the global registers, and yes or no answers in cond_flag, so a caller has to read them
 * before its next call.
 */
#include "game/frontend/coins.hpp"

#include "game/menus/settings.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/stage_assets.hpp"

CoinSlot g_coin_slot_1, g_coin_slot_2;
std::uint8_t g_credit_display_last;
std::uint8_t g_p1_coin_price;
std::uint8_t g_credit_display_last_coins;
std::uint8_t g_coin_counts;
std::uint8_t g_p2_coin_price;
std::uint8_t g_p2_credits;
std::uint8_t g_coins_per_credit, g_credits_per_coin;
std::uint8_t g_p1_coins_shown, g_p1_credits_shown, g_p2_coins_shown, g_p2_credits_shown;
std::uint8_t g_coin_meter_1_pending, g_coin_meter_2_pending, g_coin_meter_3_pending, g_coin_meter_4_pending;
std::uint8_t g_coin_meter_state, g_coin_meter_timer;
std::uint16_t coin_inputs_update_state;

// Mode 9 needs 2 coins for a credit and mode 16 needs 9; the zeros mark modes that do not convert
// this way.
const std::uint8_t coin_init_table[COIN_MODE_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2,
                                                       3, 4, 5, 6, 7, 8, 9, 0, 0};
const std::uint8_t coin_init_table_2[COIN_MODE_COUNT] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0,
                                                         0, 0, 0, 0, 0, 0, 0, 0, 0};

// The members are coins, price and credits in that order, so g_credit_display_last holds coins and
// g_credit_display_last_coins holds credits; in the second record g_coin_counts is the coins.
const CreditRecord credit_record_p1{&g_credit_display_last, &g_p1_coin_price, &g_credit_display_last_coins};
const CreditRecord credit_record_p2{&g_coin_counts, &g_p2_coin_price, &g_p2_credits};

namespace {

constexpr std::uint8_t coin_mode_credits_per_coin_last = 8;
constexpr std::uint8_t meter_idle = 0, meter_on = 1, meter_off = 2;
constexpr std::uint16_t all_meters = 0x0F;
constexpr std::uint8_t chute_type_two_single = 0;

bool chutes_separate() { return g_setting_chute_type == CHUTE_TYPE_MULTI; }

// The ratios follow the coin mode in force, so that a mode set after boot (a card load, the
// operator test mode) converts by its own ratios; a mode outside the tables has none.
void coin_ratios_take() {
    const std::uint8_t mode = g_setting_coin_mode;
    g_coins_per_credit = mode < COIN_MODE_COUNT ? coin_init_table[mode] : 0;
    g_credits_per_coin = mode < COIN_MODE_COUNT ? coin_init_table_2[mode] : 0;
}

// Neither step samples or pays while a stage loads or in free play.
bool coins_idle() { return g_stage_load_state != 0 || g_setting_coin_mode == COIN_MODE_FREE_PLAY; }

void slot_clear(CoinSlot& slot) { slot = CoinSlot{}; }

void slot_sample(CoinSlot& slot, bool closed) {
    switch (slot.state) {
    case COIN_SLOT_IDLE:
        if (closed) {
            slot.state = COIN_SLOT_CLOSED;
            slot.length = 1;
            // A new closure drops the previous result, so an accepted coin has to be taken before
            // the switch closes again.
            slot.result = 0;
        }
        break;
    case COIN_SLOT_CLOSED:
        if (closed) {
            // Holding at 65535 keeps a stuck switch out of range: a wrap to 0 could bring the
            // length back into the 3 to 38 window and pass as a coin.
            if (slot.length != 0xFFFF) ++slot.length;
        } else {
            slot.state = COIN_SLOT_OPEN_ONCE;
        }
        break;
    case COIN_SLOT_OPEN_ONCE:
        // One open frame inside a pulse is a bounce of the switch: the pulse goes on, and the
        // open frame is not counted.
        if (closed) {
            // The frame that resumes the pulse is not counted either: closed, closed, open,
            // closed, open, open ends with length 2, below COIN_PULSE_MIN, and is rejected.
            slot.state = COIN_SLOT_CLOSED;
        } else {
            // Two open frames in a row end the pulse, so the verdict falls on the second one.
            // Lengths of 3 and 38 pass; 2 and 39 do not.
            slot.state = COIN_SLOT_IDLE;
            const std::uint16_t length = slot.length;
            slot.length = 0;
            slot.result = length >= COIN_PULSE_MIN && length <= COIN_PULSE_MAX ? COIN_RESULT_ACCEPTED
                                                                               : COIN_RESULT_REJECTED;
        }
        break;
    default:
        break;
    }
}

void coin_to_credit_record(const CreditRecord& record) {
    // A full credit count refuses the coin altogether, so the coin count does not move either; the
    // meter pulse is added by coin_inputs_update and still counts.
    if (*record.credits == COIN_COUNT_MAX || g_setting_coin_mode == COIN_MODE_FREE_PLAY) return;
    coin_ratios_take();
    const std::uint8_t mode = g_setting_coin_mode;
    if (mode == COIN_MODE_COINS) {
        if (*record.coins < COIN_COUNT_MAX) ++*record.coins;
    } else if (mode > coin_mode_credits_per_coin_last) {
        ++*record.coins;
        // With g_coins_per_credit at 2 the first coin leaves the count at 1; the second brings it
        // to 2, clears it and adds a credit. The test is >= so that a count left over from a mode
        // with a higher ratio still converts.
        if (*record.coins >= g_coins_per_credit) {
            *record.coins = 0;
            if (*record.credits < COIN_COUNT_MAX) ++*record.credits;
        }
    } else {
        // Added in a wider type and then clamped: 8 credits plus 3 makes 11, stored as 9.
        const unsigned credits = *record.credits + g_credits_per_coin;
        *record.credits = static_cast<std::uint8_t>(credits > COIN_COUNT_MAX ? COIN_COUNT_MAX : credits);
    }
}

// One call is one frame of the cycle. The output stays on for 6 steps and off for 6, and the step
// after that may take the next pulse, so pending pulses start 13 steps apart. The off phase keeps
// successive pulses distinct.
void meter_sequencer_step() {
    switch (g_coin_meter_state) {
    case meter_idle:
        coin_counter_pulses_take();
        if (cond_flag) {
            // With chute type 0 any pending meter drives all four bits; otherwise the output is
            // the mask that coin_counter_pulses_take has just left in reg_d0.
            coin_inputs_update_state =
                g_setting_chute_type == chute_type_two_single ? all_meters : reg_w(reg_d0);
            g_coin_meter_timer = COIN_METER_PHASE_FRAMES;
            g_coin_meter_state = meter_on;
        }
        break;
    case meter_on:
        if (--g_coin_meter_timer == 0) {
            coin_inputs_update_state = 0;
            g_coin_meter_timer = COIN_METER_PHASE_FRAMES;
            g_coin_meter_state = meter_off;
        }
        break;
    default:
        if (--g_coin_meter_timer == 0) g_coin_meter_state = meter_idle;
        break;
    }
}

// A side's paying record and price: player 2 pays from the shared record unless each player has
// a chute, but always at its own price.
struct Payer {
    std::uint8_t* coins;
    std::uint8_t* credits;
    std::uint8_t* price;
};
Payer payer_p1() { return {&g_credit_display_last, &g_credit_display_last_coins, &g_p1_coin_price}; }
Payer payer_p2() {
    if (chutes_separate()) return {&g_coin_counts, &g_p2_credits, &g_p2_coin_price};
    return {&g_credit_display_last, &g_credit_display_last_coins, &g_p2_coin_price};
}

void credit_spend_by(const Payer& payer) {
    const bool pay = reg_w(reg_d3) != 0;
    if (g_setting_coin_mode == COIN_MODE_FREE_PLAY) {
        cond_flag = 0;
        return;
    }
    if (g_setting_coin_mode == COIN_MODE_COINS) {
        if (*payer.coins < *payer.price) {
            cond_flag = 1;
            return;
        }
        // The payment uses the old price before lowering it: 5 coins at price 2 leave 3, and the
        // next payment costs 1 until the price is reset.
        if (pay) {
            *payer.coins = *payer.coins > *payer.price ? static_cast<std::uint8_t>(*payer.coins - *payer.price) : 0;
            *payer.price = COIN_PRICE_CONTINUE;
        }
        cond_flag = 0;
        return;
    }
    if (*payer.credits == 0) {
        cond_flag = 1;
        return;
    }
    if (pay) --*payer.credits;
    cond_flag = 0;
}

// The first differing count of a side goes into its shown copy: the coin count before the credit
// count, so that a change of both is reported by two calls.
void changed_check(std::uint8_t coins, std::uint8_t credits, std::uint8_t& coins_shown, std::uint8_t& credits_shown) {
    if (coins != coins_shown) {
        // The shown copy is updated together with the report, so asking again without a new change
        // answers 0.
        coins_shown = coins;
        cond_flag = 1;
    } else if (credits != credits_shown) {
        credits_shown = credits;
        cond_flag = 1;
    } else {
        cond_flag = 0;
    }
}

std::uint8_t side_2_coins() { return chutes_separate() ? g_coin_counts : g_credit_display_last; }
std::uint8_t side_2_credits() { return chutes_separate() ? g_p2_credits : g_credit_display_last_coins; }

}  // namespace

void coin_init() {
    slot_clear(g_coin_slot_1);
    slot_clear(g_coin_slot_2);
    g_credit_display_last = g_credit_display_last_coins = 0;
    g_coin_counts = g_p2_credits = 0;
    g_p1_coin_price = g_p2_coin_price = COIN_PRICE_START;
    g_p1_coins_shown = g_p1_credits_shown = g_p2_coins_shown = g_p2_credits_shown = 0;
    g_coin_meter_1_pending = g_coin_meter_2_pending = g_coin_meter_3_pending = g_coin_meter_4_pending = 0;
    g_coin_meter_state = g_coin_meter_timer = 0;
    coin_inputs_update_state = 0;
    coin_ratios_take();
}

void coin_update() {
    if (coins_idle()) return;
    const auto closed = static_cast<std::uint16_t>(~g_arcade_coin_port);
    slot_sample(g_coin_slot_1, (closed & 1) != 0);
    slot_sample(g_coin_slot_2, (closed & 2) != 0);
}

void coin_inputs_update() {
    if (coins_idle()) return;
    coin_slots_take();
    const std::uint32_t taken = reg_d1;
    if (taken & 1) {
        sfx_coin();
        reg_a0 = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(&credit_record_p1));
        coin_to_credit();
        ++g_coin_meter_1_pending;
    }
    if (taken & 2) {
        sfx_coin();
        // Switch 2 pays into player 2's account only with separate chutes; its meter pulse goes to
        // meter 2 either way.
        const CreditRecord& record = chutes_separate() ? credit_record_p2 : credit_record_p1;
        reg_a0 = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(&record));
        coin_to_credit();
        ++g_coin_meter_2_pending;
    }
    // Runs without a coin too, since these steps time the phases. A pulse added above can start in
    // this same call when the sequencer is idle.
    meter_sequencer_step();
}

void coin_to_credit() { coin_to_credit_record(*reinterpret_cast<const CreditRecord*>(reg_a0)); }

void coin_counter_pulses_take() {
    std::uint8_t* const meters[] = {&g_coin_meter_1_pending, &g_coin_meter_2_pending, &g_coin_meter_3_pending,
                                    &g_coin_meter_4_pending};
    std::uint32_t mask = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        // One pulse per meter and call, the rest staying pending: counts 2, 0, 1, 0 become 1, 0,
        // 0, 0 with mask 5.
        if (*meters[i] != 0) {
            --*meters[i];
            mask |= 1u << i;
        }
    }
    reg_d0 = mask;
    cond_flag = mask != 0 ? 1 : 0;
}

void credits_get() {
    reg_d0 = reg_d1 = 0;
    if (g_setting_coin_mode == COIN_MODE_FREE_PLAY) return;
    coin_ratios_take();
    reg_d0 = g_setting_coin_mode == COIN_MODE_COINS ? g_p1_coin_price : g_coins_per_credit;
    reg_d1 = g_credit_display_last;
}

void coins_get() {
    reg_d0 = reg_d1 = 0;
    if (g_setting_coin_mode == COIN_MODE_FREE_PLAY) return;
    coin_ratios_take();
    reg_d0 = g_setting_coin_mode == COIN_MODE_COINS ? g_p2_coin_price : g_coins_per_credit;
    reg_d1 = side_2_coins();
}

void p1_credits_get() {
    reg_d0 = reg_d1 = 0;
    if (g_setting_coin_mode == COIN_MODE_FREE_PLAY) return;
    // Reads each player's own count directly, so reg_d1 is g_p2_credits even when player 2 pays
    // from the shared account.
    reg_d0 = g_credit_display_last_coins;
    reg_d1 = g_p2_credits;
}

void p2_credits_get() {
    reg_d0 = reg_d1 = 0;
    if (g_setting_coin_mode == COIN_MODE_FREE_PLAY) return;
    reg_d0 = g_credit_display_last;
    reg_d1 = g_coin_counts;
}

void p1_credit_spend() { credit_spend_by(payer_p1()); }
void p2_credit_spend() { credit_spend_by(payer_p2()); }

void p1_credit_spend_one() {
    // reg_d3 is forced to nonzero so that the spend pays, then put back; cond_flag carries the
    // answer out.
    const std::uint32_t kept = reg_d3;
    reg_d3 = 1;
    p1_credit_spend();
    reg_d3 = kept;
}

void p2_credit_spend_one() {
    const std::uint32_t kept = reg_d3;
    reg_d3 = 1;
    p2_credit_spend();
    reg_d3 = kept;
}

void p1_continue_discount_reset() { g_p1_coin_price = COIN_PRICE_START; }
void p2_continue_discount_reset() { g_p2_coin_price = COIN_PRICE_START; }

void credit_display_changed_check() {
    if (reg_w(reg_d0) == 0) {
        changed_check(g_credit_display_last, g_credit_display_last_coins, g_p1_coins_shown, g_p1_credits_shown);
    } else {
        credit_display_changed_check_side();
    }
}

void credit_display_changed_check_side() {
    changed_check(side_2_coins(), side_2_credits(), g_p2_coins_shown, g_p2_credits_shown);
}

void credit_display_changed_check_coins() {
    // Compares the credits alone, so a change in coins is not reported here.
    if (g_credit_display_last_coins != g_p1_credits_shown) {
        g_p1_credits_shown = g_credit_display_last_coins;
        cond_flag = 1;
    } else {
        cond_flag = 0;
    }
}

void credit_display_changed_check_side_coins() {
    const std::uint8_t credits = side_2_credits();
    if (credits != g_p2_credits_shown) {
        g_p2_credits_shown = credits;
        cond_flag = 1;
    } else {
        cond_flag = 0;
    }
}

void credit_display_changed() { cond_flag = 1; }
void credit_display_unchanged() { cond_flag = 0; }
void credit_spend_refuse() { cond_flag = 1; }
void credit_spend_accept() { cond_flag = 0; }

void coin_slots_clear() {
    slot_clear(g_coin_slot_1);
    slot_clear(g_coin_slot_2);
}

void coin_slots_take() {
    std::uint32_t mask = 0;
    if (g_coin_slot_1.result == COIN_RESULT_ACCEPTED) {
        // Clearing the result makes a coin pay once. A rejected result gives no bit and stays
        // until the next closure.
        g_coin_slot_1.result = 0;
        mask |= 1;
    }
    if (g_coin_slot_2.result == COIN_RESULT_ACCEPTED) {
        g_coin_slot_2.result = 0;
        mask |= 2;
    }
    reg_d1 = mask;
}

// The limits matter because slot_sample does nothing for a state above 2, which would leave that
// slot stuck, and meter_sequencer_step would treat any larger meter state as the off phase.
bool coin_state_restore_valid(std::uint8_t slot_1_state, std::uint8_t slot_2_state, std::uint8_t meter_state) {
    return slot_1_state <= COIN_SLOT_OPEN_ONCE && slot_2_state <= COIN_SLOT_OPEN_ONCE && meter_state <= meter_off;
}
