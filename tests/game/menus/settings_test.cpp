// The operator settings' boot defaults, their range check and the test mode's start-up check,
// which puts every setting back to its default when one that a card load brought is out of range.
#include "game/menus/settings.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "game/menus/disc_notice.hpp"
#include "game/menus/test_mode.hpp"
#include "game/runtime/registers.hpp"

namespace {

struct Operator {
    const char* name;
    std::uint8_t* value;
    std::uint8_t last;           // highest value in range
    std::uint8_t default_value;  // after settings_reset
};
// In the order of the range check.
const Operator operators[] = {
    {"coin mode", &g_setting_coin_mode, 18, 18},    {"continue", &g_setting_continue, 1, 1},
    {"demo sound", &g_setting_demo_sound, 1, 1},    {"chute type", &g_setting_chute_type, 2, 2},
    {"difficulty", &g_setting_difficulty, 3, 1},    {"extend", &g_setting_extend, 3, 0},
    {"ship stock", &g_setting_ship_stock, 4, 0},    {"rapid fire", &g_setting_rapid_fire, 1, 1},
};

class Settings : public testing::Test {
protected:
    void SetUp() override { settings_reset(); }
    void TearDown() override { settings_reset(); }
    // Every operator setting at its highest value in range, and two other settings off their
    // defaults, which only a reset brings back.
    static void set_all_in_range() {
        for (const Operator& o : operators) *o.value = o.last;
        g_setting_wallpaper = 2;
        g_stage_map_enabled = 0;
    }
};

TEST_F(Settings, ResetGivesTheCabinetDefaultsAndEndsTheNotice) {
    for (const Operator& o : operators) *o.value = 0xEE;
    g_disc_notice_kind = DISC_NOTICE_FULL_SCREEN;
    g_start_rule_rank = 0xEE;
    settings_reset();
    for (const Operator& o : operators) EXPECT_EQ(*o.value, o.default_value) << o.name;
    EXPECT_EQ(g_setting_wallpaper, 5);
    EXPECT_EQ(g_start_rule_rank, 2);
    EXPECT_EQ(g_disc_notice_kind, 0);
}

TEST_F(Settings, ValidateReportsTheFirstValueOutOfRange) {
    set_all_in_range();
    reg_d0 = 0xABCD1200;
    cond_flag = 1;
    settings_validate();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(reg_d0, 0xABCD1201u) << "the rapid fire value in the low byte";

    for (const Operator& o : operators) {
        SCOPED_TRACE(o.name);
        set_all_in_range();
        *o.value = static_cast<std::uint8_t>(o.last + 1);
        g_setting_rapid_fire = 0x80;  // also out of range, but checked last
        if (o.value == &g_setting_rapid_fire) g_setting_rapid_fire = 2;
        reg_d0 = 0xABCD1200;
        settings_validate();
        EXPECT_EQ(cond_flag, 1);
        EXPECT_EQ(reg_d0, 0xABCD1200u | *o.value);
    }
}

// A chute type of 3, a coin mode of 19 or an extend byte of 0x80 at boot puts the whole set back
// to the defaults; settings all in range stay as they are.
TEST_F(Settings, TestModeStartUpResetsEverySettingWhenOneIsOutOfRange) {
    struct Case {
        const char* name;
        std::uint8_t* value;
        std::uint8_t bad;
    };
    for (const Case& c : {Case{"chute type 3", &g_setting_chute_type, 3}, Case{"coin mode 19", &g_setting_coin_mode, 19},
                          Case{"extend 0x80", &g_setting_extend, 0x80}}) {
        SCOPED_TRACE(c.name);
        set_all_in_range();
        *c.value = c.bad;
        test_mode_init();
        for (const Operator& o : operators) EXPECT_EQ(*o.value, o.default_value) << o.name;
        EXPECT_EQ(g_setting_wallpaper, 5);
        EXPECT_EQ(g_stage_map_enabled, 1);
    }
    set_all_in_range();
    test_mode_init();
    for (const Operator& o : operators) EXPECT_EQ(*o.value, o.last) << o.name;
    EXPECT_EQ(g_setting_wallpaper, 2);
    EXPECT_EQ(g_stage_map_enabled, 0);
}

}  // namespace
