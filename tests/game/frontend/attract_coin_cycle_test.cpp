// The first edition's attract cycle in a coin mode, booted from the test disc with no coin in:
// after the splash comes the timed settings notice (not the free-play title), then the demo; the
// splash and the notice each hold 240 frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/splash.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/settings.hpp"
#include "tests/game/support/attract_boot.hpp"

namespace attract_coin_cycle_test_cases {

class AttractCoinCycle : public test_support::AttractBootTest {
protected:
    AttractCoinCycle() : AttractBootTest(5000) {}
    void SetUp() override {
        if (edition::ember) GTEST_SKIP() << "the second edition goes from the card check to the menu";
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
    }
};

// Coin mode 0 (one coin a credit) with nothing inserted: card check (17), caution (13), ranking
// (2), logo (12), splash (9), then step 1, the settings notice with its fade-in, and the demo (5).
// The splash shows its picture 240 frames between its fades; the notice counts 240 frames from
// the frame its fade-in ends.
TEST_F(AttractCoinCycle, AfterTheSplashComesTheTimedNoticeThenTheDemo) {
    ASSERT_NO_FATAL_FAILURE(boot());
    g_setting_coin_mode = 0;
    std::vector<std::uint16_t> walk;
    int splash_shown = -1, splash_out = -1, notice_shown = -1, notice_out = -1;
    std::uint16_t last_splash = 0, last_shown = 0, last_time = 1;
    testing::internal::CaptureStdout();
    std::uint16_t step_before = 0;
    while (frames_run < 4000 && walk.size() < 7) {
        step_before = g_attract_step;
        frame();
        if (walk.empty() || walk.back() != g_attract_step) walk.push_back(g_attract_step);
        if (g_attract_step == ATTRACT_STEP_SPLASH && g_splash_step != last_splash) {
            if (g_splash_step == 1 && splash_shown < 0) splash_shown = frames_run;
            if (g_splash_step == 2 && splash_out < 0) splash_out = frames_run;
            last_splash = g_splash_step;
        }
        // The notice's own state, from the step's first frame on.
        if (g_attract_step == ATTRACT_STEP_SETTINGS_NOTICE && step_before == ATTRACT_STEP_SETTINGS_NOTICE) {
            if (g_settings_notice_shown != last_shown && notice_shown < 0) notice_shown = frames_run;
            if (g_settings_notice_time == 0 && last_time != 0 && notice_out < 0) notice_out = frames_run;
            last_shown = g_settings_notice_shown;
            last_time = g_settings_notice_time;
        }
    }
    testing::internal::GetCapturedStdout();
    g_setting_coin_mode = COIN_MODE_FREE_PLAY;
    EXPECT_EQ(walk, (std::vector<std::uint16_t>{ATTRACT_STEP_CARD_LOAD, ATTRACT_STEP_CAUTION, ATTRACT_STEP_RANKING,
                                                ATTRACT_STEP_LOGO, ATTRACT_STEP_SPLASH, ATTRACT_STEP_SETTINGS_NOTICE,
                                                ATTRACT_STEP_DEMO}));
    ASSERT_GT(splash_shown, 0);
    EXPECT_EQ(splash_out - splash_shown, 240) << "the picture's hold";
    ASSERT_GT(notice_shown, 0);
    EXPECT_EQ(notice_out - notice_shown + 1, 240) << "the notice's countdown, its first frame included";
}

}  // namespace attract_coin_cycle_test_cases
