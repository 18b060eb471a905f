// The credit status line and the boot's counter reset against recorders: frame_services.cpp is
// linked with recorders in place of the coin printers and the neighbours it calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"

namespace {
std::vector<std::string> calls;
}  // namespace

// ---- Recorders and the globals that frame_services.cpp reads ----
std::uint16_t g_select_screen_active;
std::uint8_t g_simulation_active;
std::uint8_t g_replay_mode;
std::uint16_t g_attract_demo;
std::uint16_t g_attract_demo_stage;
std::uint8_t g_test_mode_entered;
std::uint16_t rng_cursor;
std::uint8_t g_credit_display_last_coins, g_p2_credits, g_credit_display_last, g_coin_counts;
std::uint8_t g_coin_meter_1_pending, g_coin_meter_2_pending, g_coin_meter_3_pending, g_coin_meter_4_pending;
std::uint8_t g_setting_coin_mode, g_setting_chute_type;

// What the state looked like when the neighbour was called: which of the later clears had run.
void slowdown_reset() {
    calls.push_back(std::string("slowdown_reset") +
                    (g_select_screen_active == 0 ? " after select" : "") +
                    (g_simulation_active == 0 ? " after simulation" : ""));
}
void replay_header_clear() {
    calls.push_back(std::string("replay_header_clear") +
                    (g_replay_mode == 0 ? " after replay mode" : "") +
                    (g_attract_demo == 0 ? " after demo" : ""));
}

#if !EMBER_EDITION
// Each printer logs its name and the coin mode and chute type it finds in reg_d0 and reg_d1;
// like every routine without results it leaves the registers as it found them.
#define PRINTER(name)                                                             \
    void name() {                                                                 \
        calls.push_back(std::string(#name) + "(" + std::to_string(reg_d0) + "," + \
                        std::to_string(reg_d1) + ")");                            \
    }
PRINTER(free_play_text_print)
PRINTER(free_play_text_print_p1)
PRINTER(free_play_text_print_p2)
PRINTER(coins_text_print)
PRINTER(coins_text_print_p1)
PRINTER(coins_text_print_p2)
PRINTER(credits_with_coins_text_print)
PRINTER(credits_with_coins_text_print_p1)
PRINTER(credits_with_coins_text_print_p2)
PRINTER(credits_text_print)
PRINTER(credits_text_print_p1)
PRINTER(credits_text_print_p2)
#undef PRINTER
#endif

namespace {

TEST(FrameCountersInit, ClearsTheRunStateAroundItsTwoCallsInOrder) {
    calls.clear();
    g_select_screen_active = 1;
    g_simulation_active = 1;
    g_replay_mode = 1;
    g_attract_demo = 1;
    g_attract_demo_stage = 1;
    g_test_mode_entered = 1;
    rng_cursor = 0x1FF;
    frame_counters_init();
    EXPECT_EQ(calls, (std::vector<std::string>{"slowdown_reset after select",
                                               "replay_header_clear after replay mode"}));
    EXPECT_EQ(g_simulation_active, 0);
    EXPECT_EQ(g_attract_demo, 0);
    EXPECT_EQ(g_attract_demo_stage, 0);
    EXPECT_EQ(g_test_mode_entered, 0);
    EXPECT_EQ(rng_cursor, 0);
}

#if !EMBER_EDITION
TEST(CreditStatus, PrintsTheLineOfTheCoinModeForEachChute) {
    struct Case {
        std::uint8_t mode, chute;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {12,
         1,
         {"credits_with_coins_text_print_p1(12,1)", "credits_with_coins_text_print_p2(12,1)"}},
        {9, 0, {"credits_with_coins_text_print(9,0)"}},
        {16, 2, {"credits_with_coins_text_print(16,2)"}},
        {18, 0, {"free_play_text_print(18,0)"}},
        {18, 1, {"free_play_text_print_p1(18,1)", "free_play_text_print_p2(18,1)"}},
        {17, 1, {"coins_text_print_p1(17,1)", "coins_text_print_p2(17,1)"}},
        {17, 0, {"coins_text_print(17,0)"}},
        {8, 0, {"credits_text_print(8,0)"}},
        {0, 1, {"credits_text_print_p1(0,1)", "credits_text_print_p2(0,1)"}},
        {255, 0, {"credits_text_print(255,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " chute " << int(c.chute));
        calls.clear();
        g_setting_coin_mode = c.mode;
        g_setting_chute_type = c.chute;
        reg_d0 = reg_d1 = 0xFFFFFFFF;
        credit_status_draw();
        EXPECT_EQ(calls, c.printed);
        EXPECT_EQ(reg_d0, c.mode);
        EXPECT_EQ(reg_d1, c.chute);
    }
}
#endif

}  // namespace
