// Hyper gauge and hyper mode: the full-gauge rule with pending items and cancels, the release of
// pending items, the start, time and end of a hyper, the stock text and the gauge bars.
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/frontend/select_screens.hpp"
#include "game/play/bullets.hpp"
#include "game/runtime/system.hpp"
#include "tests/game/play/scoring_fixture.hpp"

namespace hyper_test_cases {

// A full gauge is either held at 2399, or emptied for an item at once or for one more pending
// item. It is held with 5 stocks or with 4 pending. A running hyper sends the award to pending,
// and so does a boss wait, unless the ship is in play without a bomb. In these rows a cancel comes
// with the pending item only while the ship is in play.
TEST_F(ScoringTest, TheFullRule) {
    struct Case {
        const char* name;
        std::uint16_t stocks, pending, hyper, boss_wait, bomb_stock;
        bool in_play;
        std::uint16_t gauge_after, pending_after;
        std::vector<SpawnedItem> spawned;
        // A cancel's length follows the pending count after the award, as 16 + 15 per item: 1
        // pending gives 31, 2 give 46, and player two's 4 give 76 in the next test.
        std::uint32_t d0, d1;  // the item code, or the cancel kind and its length
    };
    const std::vector<Case> cases = {
        {"2 stocks: an item at once", 2, 0, 0, 0, 0, true, 0, 0, {{12, 0x7000}}, 12, 0},
        {"5 stocks: held", 5, 0, 0, 0, 0, true, 2399, 0, {}, 0, 0},
        {"4 pending: held", 0, 4, 1, 0, 0, true, 2399, 4, {}, 0, 0},
        {"in hyper with 1 pending: a cancel of 46", 0, 1, 1, 0, 0, true, 0, 2, {}, 32, 46},
        {"in hyper, out of play: pending only", 0, 1, 1, 0, 0, false, 0, 2, {}, 12, 0},
        {"boss wait with a bomb: pending and a cancel", 0, 0, 0, 1, 1, true, 0, 1, {}, 32, 31},
        {"boss wait without a bomb: an item at once", 0, 0, 0, 1, 0, true, 0, 0, {{12, 0x7000}}, 12, 0},
        {"boss wait, out of play: pending", 0, 0, 0, 1, 0, false, 0, 1, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, not once per row, so each row calls it again.
        // Otherwise the spawned items and pending counts of one row would reach the comparisons of
        // the next.
        SetUp();
        // 2403 lies past the full mark of 2399, so the held rows also prove the clamp down to
        // 2399, and the awarding rows prove that the excess of 4 is dropped and not carried into
        // the next gauge.
        g_p1_hyper_gauge = 2395 + 8;
        g_p1_hyper_items = c.stocks;
        g_p1_hyper_items_pending = c.pending;
        g_p1_hyper_active = c.hyper;
        g_boss_hyper_wait = c.boss_wait;
        arcade_byte_write(g_player1, 37, static_cast<std::uint8_t>(c.bomb_stock));
        if (!c.in_play) arcade_word_write(g_player1, 0, 0);
        // Marker values: the check has to hand reg_d2 and reg_d6 back untouched, while reg_d0 and
        // reg_d1 carry its result.
        reg_d2 = 0x2222;
        reg_d6 = 0x6666;
        p1_hyper_gauge_check_full();
        EXPECT_EQ(g_p1_hyper_gauge, c.gauge_after);
        EXPECT_EQ(g_p1_hyper_items_pending, c.pending_after);
        EXPECT_EQ(g_spawned_items, c.spawned);
        // A zero in the table means "not compared", not "must be zero". The held rows therefore
        // say nothing about reg_d0, and the row in hyper but out of play says nothing about
        // reg_d1.
        if (c.d0 != 0) {
            EXPECT_EQ(reg_d0, c.d0);
        }
        if (c.d1 != 0) {
            EXPECT_EQ(reg_d1, c.d1);
        }
        EXPECT_EQ(reg_d2, 0x2222u);
        EXPECT_EQ(reg_d6, 0x6666u);
    }
}

TEST_F(ScoringTest, PlayerTwosFullRuleUsesItsItemCodeAndCancelKind) {
    g_p2_hyper_gauge = 2400;
    p2_hyper_gauge_check_full();
    EXPECT_EQ(g_spawned_items, (std::vector<SpawnedItem>{{20, 0x7000}}));
    // The second call runs in a hyper with 3 pending, one below the limit, so the award still goes
    // through: pending becomes 4 and the cancel lasts 16 + 15 x 4 = 76.
    g_p2_hyper_gauge = 2400;
    g_p2_hyper_active = 1;
    g_p2_hyper_items_pending = 3;
    p2_hyper_gauge_check_full();
    EXPECT_EQ(reg_d0, 48u);
    EXPECT_EQ(reg_d1, 76u);
    EXPECT_EQ(g_bullet_cancel, 76) << "the cancel is requested";
    EXPECT_EQ(g_bullet_cancel_kind, 48);
    EXPECT_EQ(g_p2_hyper_items_pending, 4);
}

// The full rule also has to run from the kill path, not just when called directly. Starting 4
// short of 2399 with 3 stocks, one kill empties the gauge and spawns the item; starting 1 short
// with 5 stocks, the same kill stops at 2399 and spawns nothing.
TEST_F(ScoringTest, AKillThatFillsTheGaugeRunsTheAward) {
    g_stage = 2;
    g_p1_hyper_items = 3;
    g_p1_hyper_gauge = 2395;
    g_p1_combo_timer = 50;
    kill(0x1);
    EXPECT_EQ(g_p1_hyper_gauge, 0);
    EXPECT_EQ(g_spawned_items, (std::vector<SpawnedItem>{{12, 0x7000}}));

    SetUp();
    g_p1_hyper_items = 5;
    g_p1_hyper_gauge = 2398;
    g_p1_combo_timer = 50;
    kill(0x1);
    EXPECT_EQ(g_p1_hyper_gauge, 2399);
    EXPECT_TRUE(g_spawned_items.empty());
}

// Ending a hyper pays out everything it held back: 2 pending items plus one for the full gauge
// make three, each placed 0x800 beyond the one before so that they do not overlap at 0x7000.
TEST_F(ScoringTest, HyperEndReleasesPendingItemsAndAFullGauge) {
    g_p1_hyper_active = 1;
    g_p1_hyper_items_pending = 2;
    g_p1_hyper_gauge = 2399;
    g_p1_hyper_time = 100;
    g_p1_hyper_level = 2;
    arcade_word_write(g_player1, pr::flags, static_cast<std::uint16_t>(PLAYER_IN_PLAY | PLAYER_HYPER));
    // A marker again: reg_d0 must survive the call, although items are spawned on the way.
    reg_d0 = 0x1234;
    p1_hyper_end();
    EXPECT_EQ(arcade_word_read(g_player1, pr::flags), PLAYER_IN_PLAY) << "the laser is released with the hyper flag";
    EXPECT_EQ(g_spawned_items, (std::vector<SpawnedItem>{{12, 0x7000}, {12, 0x7800}, {12, 0x8000}}));
    EXPECT_EQ(g_p1_hyper_gauge, 0);
    EXPECT_EQ(g_p1_hyper_items_pending, 0);
    EXPECT_EQ(g_p1_hyper_active, 0);
    EXPECT_EQ(g_p1_hyper_time, 0);
    EXPECT_EQ(g_p1_hyper_level, 0);
    EXPECT_EQ(g_p1_hyper_effect_frame, 72);
    EXPECT_EQ(reg_d0, 0x1234u);
    EXPECT_EQ(reg_w(reg_d6), 0x7000);
}

// During a boss wait the bomb stock decides for a ship in play, and the lives decide for one out
// of play. The third row has no bombs and is still held, because the bomb test does not apply once
// the ship is out of play.
TEST_F(ScoringTest, ABossWaitHoldsPendingItems) {
    struct Case {
        const char* name;
        bool in_play;
        std::uint8_t bombs;
        // Signed, because -1 is the value for "out of ships"; 0 still counts as having ships left.
        std::int16_t lives;
        bool released;
    };
    constexpr Case cases[] = {
        {"in play with a bomb: held", true, 1, 2, false},
        {"in play without a bomb: released", true, 0, 2, true},
        {"out of play with ships left: held", false, 0, 0, false},
        {"out of ships: released", false, 0, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_boss_hyper_wait = 1;
        g_p1_hyper_items_pending = 1;
        g_p1_lives = c.lives;
        arcade_byte_write(g_player1, 37, c.bombs);
        if (!c.in_play) arcade_word_write(g_player1, 0, 0);
        p1_hyper_items_update();
        EXPECT_EQ(g_spawned_items.size(), c.released ? 1u : 0u);
        // The count is 1 in every row for two different reasons: in the held rows this call
        // releases the item, and in the released rows the update has already used it up, so the
        // take must not spawn a second one.
        p1_hyper_items_pending_take();
        EXPECT_EQ(g_spawned_items.size(), 1u) << "the pending take ignores the wait";
    }
}

TEST_F(ScoringTest, StartingAHyperTurnsTheStocksIntoTheLevel) {
    struct Case {
        bool ivory_crown;
        std::uint16_t total_before, total_after;
        std::uint16_t combo_before, combo_after;
    };
    // The total is capped at 15, at 35 in the Ivory Crown edition. A running combo timer starts
    // again full; a stopped one stays stopped.
    std::vector<Case> cases = {{false, 14, 15, 5, 56}, {false, 14, 15, 0, 0}};
#if !EMBER_EDITION
    // The 3 stocks are added to the total before the cap: 14 + 3 = 17 passes under the higher cap,
    // where the normal one cuts it to 15, and 34 + 3 = 37 is cut to 35. These rows are compiled
    // only when EMBER_EDITION is zero or undefined.
    cases.push_back({true, 14, 17, 5, 56});
    cases.push_back({true, 34, 35, 5, 56});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ivory_crown << ", total " << c.total_before << ", combo "
                                        << c.combo_before);
        SetUp();
        ivory_crown_set(c.ivory_crown);
        g_p1_hyper_items = 3;
        g_p1_hyper_total = c.total_before;
        // This flag is the request that the update answers; together with a stock in hand it makes
        // the next update start the hyper.
        g_p1_hyper_in_effect = 1;
        g_p1_hyper_time = 2399;
        g_p1_combo_timer = c.combo_before;
        g_max_combo_time = 56;
        // Cleared first, so that the 80 read back below can only come from the start of the hyper.
        arcade_byte_write(g_player1, pr::invincible, 0);
        hud_p1_hyper_update();
        EXPECT_EQ(g_p1_hyper_active, 1);
        EXPECT_EQ(g_p1_hyper_level, 3);
        EXPECT_EQ(g_p1_hyper_items, 0);
        EXPECT_EQ(g_p1_hyper_total, c.total_after);
        EXPECT_EQ(g_p1_combo_timer, c.combo_after);
        EXPECT_EQ(g_p1_hyper_effect_flag, 1);
        EXPECT_EQ(arcade_byte_read(g_player1, pr::invincible), 80) << "the start makes the ship invincible";
        const auto values = deferred_values();
        ASSERT_EQ(values.size(), 18u) << "the stock text, 6 x 3 cells";
        EXPECT_EQ(values[0], 0x0414000Au) << "in hyper";
    }
}

TEST_F(ScoringTest, AHyperRequestWaitsWhileTheShipIsDestroyedOrHit) {
    g_p1_hyper_items = 1;
    g_p1_hyper_in_effect = 1;
    for (std::uint16_t flag : {0x0100, 0x1000}) {
        // The in-play bit stays set, so the refusal must come from the added bit and not from the
        // ship being out of play.
        arcade_word_write(g_player1, 0, static_cast<std::uint16_t>(PLAYER_IN_PLAY | flag));
        hud_p1_hyper_update();
        EXPECT_EQ(g_p1_hyper_active, 0);
    }
}

// A running hyper ends at once when the ship is destroyed (flag word bit 8) and the end effect
// starts at 72; the other flag bits, such as the rapid-fire toggle, leave it running.
TEST_F(ScoringTest, ARunningHyperEndsWhenTheShipIsDestroyed) {
    struct Case {
        const char* name;
        std::uint16_t flags;
        std::uint16_t active_after, time_after, end_effect_frame;
    };
    constexpr Case cases[] = {
        {"in play", PLAYER_IN_PLAY, 1, 98, 0},
        {"rapid-fire toggle", PLAYER_IN_PLAY | PLAYER_RAPID_TOGGLE, 1, 98, 0},
        {"destroyed", PLAYER_IN_PLAY | PLAYER_DESTROYED_FLAG, 0, 0, 72},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_p1_hyper_active = 1;
        g_p1_hyper_time = 100;
        arcade_word_write(g_player1, 0, c.flags);
        // Hyper time is counted only in updates that follow a game frame, 2 units each, which is
        // why the surviving rows go from 100 to 98. The flag is a global, so it is put back to 0
        // straight after the call.
        g_game_frame_ran = 1;
        hud_p1_hyper_update();
        g_game_frame_ran = 0;
        EXPECT_EQ(g_p1_hyper_active, c.active_after);
        EXPECT_EQ(g_p1_hyper_time, c.time_after);
        EXPECT_EQ(g_p1_hyper_effect_frame, c.end_effect_frame);
    }
}

// The time starts at 2399 and loses 2 per game frame, which gives 2399 / 2 rounded up = 1200
// frames, with the frame of the start included.
TEST_F(ScoringTest, HyperTimeLastsTwelveHundredGameFrames) {
    g_p1_hyper_items = 1;
    g_p1_hyper_in_effect = 1;
    g_p1_hyper_time = 2399;
    g_p1_stage_start_timer = 120;
    int frames = 0;
    // The hyper is not yet active before the first call, hence the exception for call 0. With two
    // of every three calls counted, frame 1200 falls on the 1799th call; the limit of 3000 only
    // stops the loop if the hyper never ends.
    for (int call = 0; call < 3000 && (call == 0 || g_p1_hyper_active != 0); ++call) {
        // Every third call is a frame in which no game frame ran (pause, loading).
        g_game_frame_ran = call % 3 == 2 ? 0 : 1;
        if (g_game_frame_ran) ++frames;
        hud_p1_hyper_update();
    }
    g_game_frame_ran = 0;
    EXPECT_EQ(frames, 1200);
    EXPECT_EQ(g_p1_hyper_active, 0);
    EXPECT_EQ(g_p1_stage_start_timer, 10);
}

// Each of the three conditions is set alone for one update and cleared before the next, so none
// can hide the failure of another.
TEST_F(ScoringTest, HyperTimeStandsStillOnSelectScreensDefeatAndTheSavePrompt) {
    g_p1_hyper_active = 1;
    g_p1_hyper_time = 100;
    g_game_frame_ran = 1;
    g_select_screen_active = 1;
    hud_p1_hyper_update();
    g_select_screen_active = 0;
    g_boss_present = 0x4001;
    hud_p1_hyper_update();
    g_boss_present = 0;
    g_replay_save_prompt_active = 1;
    hud_p1_hyper_update();
    g_replay_save_prompt_active = 0;
    EXPECT_EQ(g_p1_hyper_time, 100);
    // The control call: with all three conditions cleared the time moves from 100 to 98, which
    // proves that they stopped it and not some missing setup.
    hud_p1_hyper_update();
    g_game_frame_ran = 0;
    EXPECT_EQ(g_p1_hyper_time, 98);
}

TEST_F(ScoringTest, TheStartEffectShowsItsFirstSpriteOnceAndTheRestTwice) {
    p1_hyper_effect_start();
    EXPECT_EQ(g_p1_hyper_effect_delay, 0x0001) << "reload 1 in the low byte, countdown 0 in the high byte";
    std::vector<std::uint32_t> shown;
    while (g_p1_hyper_effect_flag != 0 && shown.size() < 100) {
        // The sprite is noted before the draw, because the draw call also advances the animation.
        shown.push_back(g_p1_hyper_effect_sprite);
        sprite_lists_reset();
        p1_hyper_effect_draw_first();
        ASSERT_EQ(sprite_queue_used(SpriteCategory::hyper_display), SPRITE_ENTRY_BYTES);
    }
    // 0x9E9 to 0xA03 is 27 sprites, so 1 + 2 x 27 = 55 draws. The first sprite shows once because
    // the countdown starts at 0; the later ones get the reload of 1 and stay for a second draw.
    ASSERT_EQ(shown.size(), 1u + 2u * (0xA03 - 0x9E9 + 1));
    EXPECT_EQ(shown[0], 0x9E8u);
    EXPECT_EQ(shown[1], 0x9E9u);
    EXPECT_EQ(shown[2], 0x9E9u);
    EXPECT_EQ(shown.back(), 0xA03u);
    sprite_lists_reset();
    arcade_word_write(g_player1, 0, 0);
    p1_hyper_effect_start();
    p1_hyper_effect_draw_first();
    EXPECT_EQ(sprite_queue_used(SpriteCategory::hyper_display), 0) << "nothing drawn for a ship out of play";
}

// The effect's place is the ship's pair less 0x0DFF0A00 in one 32-bit subtraction: a ship at
// long 0x5000, short 0x0900 gives 0x4200FF00 (the short axis borrows from the long one), drawn
// at long 0x4200 >> 6 = 0x108 and short 0xFF00 >> 6 = 0x3FC.
// While the ships are hidden nothing is drawn, but the animation runs on.
TEST_F(ScoringTest, EffectsDrawAtTheShipUnlessTheShipsAreHidden) {
    arcade_word_write(g_player1, 2, 0x5000);
    arcade_word_write(g_player1, 4, 0x0900);
    p1_hyper_effect_start();
    p1_hyper_effect_draw_first();
    ASSERT_EQ(sprite_queue_used(SpriteCategory::hyper_display), SPRITE_ENTRY_BYTES);
    const SpriteEntry& e = sprite_queue_entries(SpriteCategory::hyper_display)[0];
    EXPECT_EQ(e.position_long, 0x8000 | 0x108);
    EXPECT_EQ(e.position_short, 0x8000 | 0x3FC);
    EXPECT_EQ((std::uint32_t{e.code_high} << 16) | e.code_low, 0x9E8u);
    EXPECT_EQ(e.size, 0xE50);
    EXPECT_EQ(e.attribute, 4);

    g_players_hidden = 1;
    g_p1_hyper_effect_frame = 72;
    sprite_lists_reset();
    // The visible draw above already moved the sprite on to 0x9E9. These two hidden draws use up
    // its two showings and leave 0x9EA, while the single end effect draw takes its counter from 72
    // to 68.
    p1_hyper_effect_draw_first();
    p1_hyper_effect_draw_first();
    p1_hyper_effect_draw();
    EXPECT_EQ(sprite_queue_used(SpriteCategory::hyper_display), 0) << "hidden ships show no effect";
    EXPECT_EQ(g_p1_hyper_effect_sprite, 0x9EAu) << "the start effect runs on";
    EXPECT_EQ(g_p1_hyper_effect_frame, 68) << "the end effect runs on";
    g_players_hidden = 0;
}

// The counter falls by 4 a draw, so 72 gives 18 draws. The counter divided by 4 is the entry
// shown, and the effect is over when it reaches 0.
TEST_F(ScoringTest, TheEndEffectShowsEighteenFrames) {
    g_p1_hyper_effect_frame = 72;
    int frames = 0;
    std::vector<std::uint16_t> codes;
    while (g_p1_hyper_effect_frame != 0 && frames < 100) {
        sprite_lists_reset();
        p1_hyper_effect_draw();
        ASSERT_EQ(sprite_queue_used(SpriteCategory::hyper_display), SPRITE_ENTRY_BYTES);
        codes.push_back(sprite_queue_entries(SpriteCategory::hyper_display)[0].code_low);
        ++frames;
    }
    EXPECT_EQ(frames, 18);
    // Entries 18 down to 1: 0x9FF down to 0x9F4, then 0xA04 up to 0xA09.
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{0x9FF, 0x9FE, 0x9FD, 0x9FC, 0x9FB, 0x9FA, 0x9F9, 0x9F8, 0x9F7, 0x9F6,
                                                 0x9F5, 0x9F4, 0xA04, 0xA05, 0xA06, 0xA07, 0xA08, 0xA09}));
}

TEST_F(ScoringTest, StockTextByStocksAndInTheBossLayout) {
    g_p1_hyper_items = 2;
    hud_p1_hyper_count_put();
    auto values = deferred_values();
    ASSERT_EQ(values.size(), 18u);
    // Each text is a block of 18 consecutive cell codes, and 2 stocks start two blocks (36) past
    // 0x426. The in-hyper text at 0x414, checked above, is the block just before 0x426.
    EXPECT_EQ(values[0], ((0x426u + 36) << 16) | 0xA);
    // The queue must be emptied here, or the cells of the first call would still be in it when the
    // next check expects none.
    deferred_text_reset();
    g_boss_present = 0x0001;  // boss layout, the bar not in place
    hud_p1_hyper_count_put();
    EXPECT_TRUE(deferred_values().empty());
    g_boss_bar_flags = 0x10;
    hud_p1_hyper_count_put();
    EXPECT_EQ(deferred_values().size(), 18u);
}

// Both bars scale a full 2400 to their number of frames and round down: time x 44 / 2400 and gauge
// x 32 / 2400. So 55 gives 1 and 54 gives 0 on the time bar, 75 gives 1 and 74 gives 0 on the
// gauge bar, and 1200 gives 22 and 16.
TEST_F(ScoringTest, TheBarsFollowTimeAndGauge) {
    struct Case {
        std::uint16_t time, gauge;
        std::uint32_t time_frame, gauge_frame;
    };
    constexpr Case cases[] = {
        {2399, 2399, 43, 31}, {55, 75, 1, 1}, {54, 74, 0, 0}, {1200, 1200, 22, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        SetUp();
        g_p1_hyper_active = 1;
        g_p1_hyper_time = c.time;
        g_p1_hyper_gauge = c.gauge;
        // One pending item is needed for the mark to be drawn; it is queued between the time bar
        // and the gauge bar, and the indexes below depend on that order.
        g_p1_hyper_items_pending = 1;
        hud_p1_hyper_gauge_draw();
        const auto codes = score_sprite_codes();
        ASSERT_EQ(codes.size(), 3u);
        EXPECT_EQ(codes[0], 0xD6Bu - c.time_frame) << "0xD6B down to 0xD3F";
        EXPECT_EQ(codes[1], 0xCFFu) << "the pending mark";
        EXPECT_EQ(codes[2], 0xD1Eu - c.gauge_frame) << "player 1's bar frames, 0xD1E down to 0xCFF";
        // Sizes: the time bar 32 pixels long by 48 across, the mark and the gauge bar 48 by 8.
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::score);
        // The high byte is the length in units of 8 pixels and the low byte the width in pixels:
        // 0x430 is 4 x 8 = 32 by 48, and 0x608 is 6 x 8 = 48 by 8.
        EXPECT_EQ(e[0].size, 0x430);
        EXPECT_EQ(e[1].size, 0x608);
        EXPECT_EQ(e[2].size, 0x608);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(e[i].attribute, 9) << i;
    }
}

// The time bar's place (long, short axis, 1/64 pixel): over the panel; on the boss bar while it
// moves in (bit 0x10 of the bar's flags clear), one pixel per move step; on the standing bar,
// one pixel per step while the boss's bit 0x08 is set, else at the bar's corner. Player 2
// mirrors the short axis.
TEST_F(ScoringTest, TheTimeBarSitsOverThePanelOrOnTheBossBar) {
    struct Case {
        const char* name;
        std::uint16_t boss_present, bar_flags;
        // In each row the two short values add up to 0x2C00, which is the mirror rule; a new row
        // has to keep that sum.
        std::uint16_t p1_long, p1_short, p2_long, p2_short;
    };
    constexpr Case cases[] = {
        {"no boss", 0x0000, 0x00, 0x5EC0, 0x0400, 0x5EC0, 0x2800},
        {"boss bar moving in", 0x0001, 0x00, 0x60C0 - 3 * 64, 5 * 128, 0x60C0 - 3 * 64, 0x2C00 - 5 * 128},
        {"boss bar standing, bit 0x08", 0x0801, 0x10, 0x5EC0 + 3 * 64, 0x0400 - 5 * 64, 0x5EC0 + 3 * 64,
         0x2800 + 5 * 64},
        {"boss bar standing", 0x0001, 0x10, 0x60C0, 0x0000, 0x60C0, 0x2C00},
    };
    // The queue holds a position pair as 1/64 pixel shifted down by 6, both halves marked.
    const auto entry_position = [](std::uint16_t long_axis, std::uint16_t short_axis) {
        return std::pair<int, int>{0x8000 | (long_axis >> 6), 0x8000 | (short_axis >> 6)};
    };
    for (const auto& c : cases) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << c.name << ", player " << side + 1);
            SetUp();
            g_boss_present = c.boss_present;
            g_boss_hp_bar_flags = 0;
            g_boss_bar_flags = c.bar_flags;
            // The two moves differ on purpose: x acts on the short axis and y on the long one, so
            // swapped axes would give a wrong position.
            g_lives_display_move_x = 5;
            g_lives_display_move_y = 3;
            (side == 0 ? g_p1_hyper_active : g_p2_hyper_active) = 1;
            (side == 0 ? g_p1_hyper_time : g_p2_hyper_time) = 2399;
            (side == 0 ? hud_p1_hyper_gauge_draw : hud_p2_hyper_gauge_draw)();
            // At least one entry, not exactly one: other parts of the gauge display may be queued
            // too, but the time bar comes first.
            ASSERT_GE(sprite_queue_used(SpriteCategory::score), SPRITE_ENTRY_BYTES);
            const SpriteEntry& e = sprite_queue_entries(SpriteCategory::score)[0];
            EXPECT_EQ((std::uint32_t{e.code_high} << 16) | e.code_low, 0xD40u) << "the time bar's frame 43, 0xD6B - 43";
            const auto expected = side == 0 ? entry_position(c.p1_long, c.p1_short)
                                            : entry_position(c.p2_long, c.p2_short);
            EXPECT_EQ((std::pair<int, int>{e.position_long, e.position_short}), expected);
        }
    }
    // These globals choose the layout and shift the bars, so they are cleared for whatever runs
    // next.
    g_boss_present = 0;
    g_boss_bar_flags = 0;
    g_lives_display_move_x = g_lives_display_move_y = 0;
}

// The boss bar's variant draws the gauge 0xF000 further across (16-bit: player 1 at short 0,
// player 2 at 0x2600 - 0xF000 = 0x3600) and reg_d7 nearer along; nothing once the lives are gone.
TEST_F(ScoringTest, TheBossBarVariantPlacesTheGaugeBar) {
    struct Case {
        int side;
        std::int16_t lives;
        bool drawn;
        std::uint16_t short_axis;
    };
    constexpr Case cases[] = {{0, 2, true, 0x0000}, {1, 2, true, 0x3600}, {0, -1, false, 0}, {1, -1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.side + 1 << ", lives " << c.lives);
        SetUp();
        (c.side == 0 ? g_p1_lives : g_p2_lives) = c.lives;
        (c.side == 0 ? g_p1_hyper_gauge : g_p2_hyper_gauge) = 2399;
        reg_d6 = 0x1234;
        // 0x0200 is 8 pixels in 1/64 units: the bar's long position becomes 0x5FC0 - 0x0200 =
        // 0x5DC0, stored as 0x177 after the shift by 6.
        reg_d7 = 0x0200;
        (c.side == 0 ? hud_p1_hyper_gauge_draw_boss : hud_p2_hyper_gauge_draw_boss)();
        // Checked before the branch, since reg_d6 must be preserved on the path that draws nothing
        // as well.
        EXPECT_EQ(reg_d6, 0x1234u);
        if (!c.drawn) {
            EXPECT_EQ(sprite_queue_used(SpriteCategory::score), 0);
            continue;
        }
        ASSERT_EQ(sprite_queue_used(SpriteCategory::score), SPRITE_ENTRY_BYTES);
        const SpriteEntry& e = sprite_queue_entries(SpriteCategory::score)[0];
        EXPECT_EQ((std::uint32_t{e.code_high} << 16) | e.code_low,
                  c.side == 0 ? 0xCFFu : 0xE3Au) << "frame 31: 0xD1E - 31, 0xE59 - 31";
        EXPECT_EQ(e.position_long, 0x8000 | ((0x5FC0 - 0x0200) >> 6));
        EXPECT_EQ(e.position_short, 0x8000 | (c.short_axis >> 6));
    }
}

// The bonus adds 600 but stops at 2398, one short of full: 100 becomes 700, while 2000 + 600 is
// cut to 2398. The bonus alone thus never completes the gauge; only the hold call sets it to 2399.
TEST_F(ScoringTest, GaugeBonusAndHold) {
    g_p1_hyper_gauge = 2000;
    p1_hyper_gauge_bonus_add();
    EXPECT_EQ(g_p1_hyper_gauge, 2398);
    g_p2_hyper_gauge = 100;
    p2_hyper_gauge_bonus_add();
    EXPECT_EQ(g_p2_hyper_gauge, 700);
    p2_hyper_gauge_hold_full();
    EXPECT_EQ(g_p2_hyper_gauge, 2399);
}

}  // namespace hyper_test_cases
