// Coins and credits: the pulse filter of the coin switches, the conversion by coin mode (with the
// ratios of the mode in force, also when the mode arrives after boot), the accounts of the chute
// types, the spends, the coin meters, the change check and the status line's digit cells.
#include "game/frontend/coins.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/register_image.hpp"

namespace coins_test_cases {

constexpr std::uint16_t switch_1 = 1, switch_2 = 2;
constexpr std::int32_t coin_sound = 18;

class Coins : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        settings_reset();
        g_attract_demo = 0;
        g_stage_load_state = 0;
        recorder.install();
        start(0, 2);
    }
    void TearDown() override {
        SoundCommandRecorder::uninstall();
        g_arcade_coin_port = 0xFFFF;
        settings_reset();
        coin_init();
    }
    // Boot in a coin mode and chute type.
    static void start(std::uint8_t mode, std::uint8_t chute) {
        g_setting_coin_mode = mode;
        g_setting_chute_type = chute;
        coin_init();
    }
    // One frame of both steps with the given switches closed.
    static void frame(std::uint16_t closed = 0) {
        g_arcade_coin_port = static_cast<std::uint16_t>(0xFFFF & ~closed);
        coin_update();
        coin_inputs_update();
    }
    static void frames(int n, std::uint16_t closed = 0) {
        for (int k = 0; k < n; ++k) frame(closed);
    }
    // A pulse of `length` frames and the two open frames that credit it.
    static void coin(std::uint16_t closed = switch_1, int length = 5) {
        frames(length, closed);
        frames(2);
    }
    int coin_sounds() {
        int n = 0;
        for (const SoundCommand& c : recorder.take()) n += c.code == 0x500 && c.a == coin_sound;
        return n;
    }
    SoundCommandRecorder recorder;
};

// 3 to 38 closed frames are a coin, credited in the second frame that reads open.
TEST_F(Coins, APulseOf3To38FramesIsACoinCreditedInTheSecondOpenFrame) {
    struct Case {
        int length;
        bool coin;
    };
    for (const Case c : {Case{2, false}, Case{3, true}, Case{38, true}, Case{39, false}, Case{1000, false}}) {
        SCOPED_TRACE(c.length);
        start(0, 2);
        frames(c.length, switch_1);
        frame();
        EXPECT_EQ(g_credit_display_last_coins, 0) << "not in the first open frame";
        frame();
        EXPECT_EQ(g_credit_display_last_coins, c.coin ? 1 : 0);
        EXPECT_EQ(g_coin_slot_1.result, c.coin ? 0 : COIN_RESULT_REJECTED);
        EXPECT_EQ(coin_sounds(), c.coin ? 1 : 0);
        frames(20);
        EXPECT_EQ(g_credit_display_last_coins, c.coin ? 1 : 0) << "one pulse, one coin";
    }
}

// A single open frame inside a pulse continues it; neither it nor the frame that closes the switch
// again is counted: 2 and 2 closed frames count 3 (a coin), 37 and 2 count 38 (a coin), 37 and 3
// count 39 (none), 2 and 1 count 2 (none).
TEST_F(Coins, AOneFrameDropContinuesThePulseUncounted) {
    struct Case {
        int before, after;
        bool coin;
    };
    for (const Case c : {Case{2, 2, true}, Case{37, 2, true}, Case{37, 3, false}, Case{2, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.before << "+" << c.after);
        start(0, 2);
        frames(c.before, switch_1);
        frame();
        frames(c.after, switch_1);
        frames(2);
        EXPECT_EQ(g_credit_display_last_coins, c.coin ? 1 : 0);
    }
}

TEST_F(Coins, TwoPulsesEndingTogetherBothPayTheSharedAccount) {
    start(0, 2);
    coin(switch_1 | switch_2);
    EXPECT_EQ(g_credit_display_last_coins, 2);
    EXPECT_EQ(g_p2_credits, 0);
    EXPECT_EQ(coin_sounds(), 2);
}

// Coin mode 8 gives 9 credits a coin; a coin that finds 9 still sounds and pulses meter 1.
TEST_F(Coins, ACoinThatFindsNineCreditsIsLostButSoundsAndPulses) {
    start(8, 2);
    coin();
    EXPECT_EQ(g_credit_display_last_coins, 9);
    frames(30);  // the first meter pulse runs out
    recorder.take();
    coin();
    EXPECT_EQ(g_credit_display_last_coins, 9);
    EXPECT_EQ(coin_sounds(), 1);
    EXPECT_EQ(coin_inputs_update_state, 1) << "meter 1 is on again";
}

// Each pending pulse keeps its meter on for 6 frames, then off for 6 more and the idle frame that
// takes the next pulse; with chute type 0 all four meters follow.
TEST_F(Coins, TheMeterSequencerPlaysEachPulseFor6FramesOn6Off) {
    struct Case {
        std::uint8_t chute;
        std::uint16_t on_word;
    };
    for (const Case c : {Case{2, 1}, Case{0, 15}}) {
        SCOPED_TRACE(int{c.chute});
        start(0, c.chute);
        g_coin_meter_1_pending = 2;
        std::string trace;
        for (int k = 0; k < 26; ++k) {
            frame();
            trace += coin_inputs_update_state == c.on_word ? '1' : coin_inputs_update_state == 0 ? '0' : '?';
        }
        EXPECT_EQ(trace, "11111100000001111110000000");
        EXPECT_EQ(g_coin_meter_1_pending, 0);
    }
}

// The status line's three cells in coin mode 12 (5 coins 1 credit): credits, coins, coins per
// credit.
#if !EMBER_EDITION
TEST_F(Coins, FiveCoinsMakeOneCreditInModeTwelveAsTheStatusCellsShow) {
    const auto cell = [](int column) { return static_cast<char>(g_text_layer[column * 64 + 3] >> 16); };
    start(12, 2);
    for (int k = 0; k < 4; ++k) coin();
    credit_status_draw();
    EXPECT_EQ(std::string({cell(15), cell(17), cell(19)}), "045");
    coin();
    credit_status_draw();
    EXPECT_EQ(std::string({cell(15), cell(17), cell(19)}), "105");
    std::string line;
    for (int column = 7; column <= 20; ++column) line += cell(column);
    EXPECT_EQ(line, "CREDITS:1(0/5)");
    for (int column = 7; column <= 20; ++column) {
        EXPECT_EQ(g_text_layer[column * 64 + 3] & 0xFFFF, 0u) << "attribute 0, column " << column;
    }
    // The digit cell's printer keeps every register for the printing that follows it.
    reg_d0 = 5;
    reg_d1 = 7;
    reg_d2 = 0;
    reg_d3 = 0x1234;
    reg_d4 = 9;
    const auto before = test_support::RegisterImage::capture();
    text_layer_put_hex_digit();
    EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), std::vector<std::string>{});
    EXPECT_EQ(cell(5), '\0') << "row 7, not row 3";
    EXPECT_EQ(static_cast<char>(g_text_layer[5 * 64 + 7] >> 16), '9');
}
#endif

#if !EMBER_EDITION
// The status line of each kind and chute type: its texts at their columns of rows 3 and 4, the
// counts as single digit cells inside them. Player 1 (or the shared account) holds 1 credit and 2
// coins, player 2 3 credits and 4 coins; coin mode 12 needs 5 coins a credit.
TEST_F(Coins, EachStatusLinePrintsItsTextsAndCountsAtTheirColumns) {
    struct Text {
        int column, row;
        const char* text;
    };
    struct Case {
        std::uint8_t mode, chute;
        std::vector<Text> texts;
    };
    const Case cases[] = {
        {COIN_MODE_FREE_PLAY, 2, {{10, 3, "FREE PLAY"}}},
        {COIN_MODE_FREE_PLAY, 1, {{3, 3, "FREE PLAY"}, {17, 3, "FREE PLAY"}}},
        {COIN_MODE_COINS, 2, {{11, 3, "COINS:6"}}},  // 2 + 4 coins
        {COIN_MODE_COINS, 1, {{4, 3, "COINS:2"}, {18, 3, "COINS:4"}}},
        {12, 2, {{7, 3, "CREDITS:1(6/5)"}}},
        {12, 1, {{3, 4, "CREDITS"}, {3, 3, " 1(2/5)"}, {17, 4, "CREDITS"}, {17, 3, " 3(4/5)"}}},
        {0, 2, {{10, 3, "CREDITS:1"}}},
        {0, 1, {{3, 3, "CREDITS:1"}, {17, 3, "CREDITS:3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << ", chute " << int{c.chute});
        g_setting_coin_mode = c.mode;
        g_setting_chute_type = c.chute;
        g_credit_display_last_coins = 1;
        g_credit_display_last = 2;
        g_p2_credits = 3;
        g_coin_counts = 4;
        std::memset(g_text_layer, 0, sizeof g_text_layer);
        credit_status_draw();
        std::string rows[2], expected[2];
        for (int r = 0; r < 2; ++r) {
            for (int column = 0; column < 28; ++column) {
                rows[r] += static_cast<char>(g_text_layer[column * 64 + 3 + r] >> 16);
            }
            expected[r] = std::string(28, '\0');
        }
        for (const Text& t : c.texts) expected[t.row - 3].replace(t.column, std::strlen(t.text), t.text);
        EXPECT_EQ(rows[0], expected[0]);
        EXPECT_EQ(rows[1], expected[1]);
    }
}
#endif

// Coin mode 17: two coins start, one coin continues; the price goes back to 2 when a continue
// offer ends without a continue.
TEST_F(Coins, ModeSeventeenPricesTwoThenOneThenTwo) {
    start(COIN_MODE_COINS, 2);
    coin();
    EXPECT_EQ(g_credit_display_last, 1);
    p1_credit_spend_one();
    EXPECT_EQ(cond_flag, 1) << "one coin does not start";
    EXPECT_EQ(g_credit_display_last, 1);
    coin();
    p1_credit_spend_one();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_credit_display_last, 0);
    EXPECT_EQ(g_p1_coin_price, COIN_PRICE_CONTINUE);
    coin();
    p1_credit_spend_one();
    EXPECT_EQ(cond_flag, 0) << "one coin continues";
    EXPECT_EQ(g_credit_display_last, 0);
    p1_continue_discount_reset();
    EXPECT_EQ(g_p1_coin_price, COIN_PRICE_START);

    // With shared chutes player 2 pays from the shared coins at its own price.
    coin();
    coin();
    coin();
    g_p1_coin_price = COIN_PRICE_CONTINUE;
    p2_credit_spend_one();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_credit_display_last, 1) << "player 2's price of 2";
    EXPECT_EQ(g_p2_coin_price, COIN_PRICE_CONTINUE);
}

// Chute type 1: switch 2 pays player 2 only, and the player 2 printers show it.
TEST_F(Coins, ChuteTypeOneKeepsAnAccountPerPlayer) {
    start(0, CHUTE_TYPE_MULTI);
    coin(switch_2);
    EXPECT_EQ(g_p2_credits, 1);
    EXPECT_EQ(g_credit_display_last_coins, 0);
    p1_credit_spend_one();
    EXPECT_EQ(cond_flag, 1) << "player 1 cannot start from player 2's coin";
    p1_credits_get();
    EXPECT_EQ(reg_d0, 0u);
    EXPECT_EQ(reg_d1, 1u);
#if !EMBER_EDITION
    credit_status_draw();
    EXPECT_EQ(static_cast<char>(g_text_layer[25 * 64 + 3] >> 16), '1') << "player 2's credits cell";
    EXPECT_EQ(static_cast<char>(g_text_layer[11 * 64 + 3] >> 16), '0') << "player 1's credits cell";
#endif
    p2_credit_spend_one();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_p2_credits, 0);
}

TEST_F(Coins, FreePlaySamplesNothingAndPaysEverySpend) {
    start(COIN_MODE_FREE_PLAY, 2);
    coin(switch_1 | switch_2);
    EXPECT_EQ(g_coin_slot_1.state, COIN_SLOT_IDLE);
    EXPECT_EQ(g_credit_display_last_coins, 0);
    EXPECT_EQ(coin_sounds(), 0);
    for (void (*spend)() : {p1_credit_spend_one, p2_credit_spend_one}) {
        cond_flag = 1;
        spend();
        EXPECT_EQ(cond_flag, 0);
    }
    for (void (*query)() : {credits_get, coins_get, p1_credits_get, p2_credits_get}) {
        reg_d0 = reg_d1 = 0xFFFFFFFF;
        query();
        EXPECT_EQ(reg_d0, 0u);
        EXPECT_EQ(reg_d1, 0u);
    }
#if !EMBER_EDITION
    credit_status_draw();
    std::string line;
    for (int column = 10; column < 19; ++column) line += static_cast<char>(g_text_layer[column * 64 + 3] >> 16);
    EXPECT_EQ(line, "FREE PLAY");
#endif
}

// A coin mode set after a free-play boot (a card load, the test mode) converts by its own ratios.
TEST_F(Coins, AModeSetAfterBootCreditsByItsOwnRatio) {
    struct Case {
        std::uint8_t mode;
        int coins;
        std::uint8_t credits, coins_left, coins_needed;
    };
    for (const Case c : {Case{0, 1, 1, 0, 0}, Case{3, 2, 8, 0, 0}, Case{9, 3, 1, 1, 2}, Case{16, 20, 2, 2, 9},
                         Case{9, 30, 9, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << ", " << c.coins << " coins");
        start(COIN_MODE_FREE_PLAY, 2);
        g_setting_coin_mode = c.mode;
        for (int k = 0; k < c.coins; ++k) coin();
        EXPECT_EQ(g_credit_display_last_coins, c.credits);
        EXPECT_EQ(g_credit_display_last, c.coins_left);
        EXPECT_LE(g_credit_display_last, COIN_COUNT_MAX);
        credits_get();
        EXPECT_EQ(reg_d0, c.coins_needed);
    }
}

// The end-of-frame flush runs both steps first, so coins count in paused frames too; while a
// stage loads the switches are not sampled at all.
TEST_F(Coins, TheFlushCountsCoinsButNotWhileAStageLoads) {
    start(0, 2);
    g_arcade_coin_port = static_cast<std::uint16_t>(~switch_1);
    for (int k = 0; k < 5; ++k) slowdown_update();
    g_arcade_coin_port = 0xFFFF;
    for (int k = 0; k < 2; ++k) slowdown_update();
    EXPECT_EQ(g_credit_display_last_coins, 1);

    g_stage_load_state = 1;
    frames(5, switch_1);
    EXPECT_EQ(g_coin_slot_1.state, COIN_SLOT_IDLE);
    EXPECT_EQ(g_coin_slot_1.length, 0);
    g_stage_load_state = 0;
}

// A change of both counts is reported by two calls: coins first, then credits.
TEST_F(Coins, TheChangeCheckReportsOneCountPerCall) {
    start(9, CHUTE_TYPE_MULTI);
    g_coin_counts = 1;
    g_p2_credits = 3;
    std::vector<int> answers;
    for (int k = 0; k < 3; ++k) {
        reg_d0 = 1;
        credit_display_changed_check();
        answers.push_back(cond_flag);
    }
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(g_p2_coins_shown, 1);
    EXPECT_EQ(g_p2_credits_shown, 3);
    reg_d0 = 0;
    credit_display_changed_check();
    EXPECT_EQ(cond_flag, 0) << "player 1's counts are unchanged";
}

// coin_update keeps every register; coin_inputs_update changes only reg_a0, reg_d0 and reg_d1.
TEST_F(Coins, TheFrameStepsKeepTheirRegisters) {
    start(0, 2);
    frames(5, switch_1);
    frame();
    const std::uint32_t d[] = {0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7};
    reg_d0 = d[0], reg_d1 = d[1], reg_d2 = d[2], reg_d3 = d[3];
    reg_d4 = d[4], reg_d5 = d[5], reg_d6 = d[6], reg_d7 = d[7];
    std::uint8_t sentinel[2];
    reg_a0 = reg_a1 = sentinel;
    g_arcade_coin_port = 0xFFFF;
    coin_update();
    EXPECT_EQ((std::vector<std::uint32_t>{reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7}),
              (std::vector<std::uint32_t>(std::begin(d), std::end(d))));
    EXPECT_EQ(reg_a0, sentinel);
    coin_inputs_update();
    EXPECT_EQ(g_credit_display_last_coins, 1);
    EXPECT_EQ((std::vector<std::uint32_t>{reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7}),
              (std::vector<std::uint32_t>(std::begin(d) + 2, std::end(d))));
    EXPECT_EQ(reg_a1, sentinel);
}

}  // namespace coins_test_cases
