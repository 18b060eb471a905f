// The bullet cancel: the requests against a running cancel (a hyper cancel refuses them), the
// timer's end, the credit sweep's payments per side over the whole pool, the plain marking and the
// star conversion within the search limit, a full pickup pool, and the hyper cancel's request
// from the full gauge.
#include <cstdint>

#include <gtest/gtest.h>

#include "game/play/player_support.hpp"
#include "tests/game/play/pickups_fixture.hpp"

namespace bullet_cancel_test_cases {

// Shares the pickups fixture and adds one helper that places bullets straight into chosen pool
// slots. The slot matters in these tests, because the marking and the conversion work within a
// search limit while the score sweep covers the whole pool.
class BulletCancel : public PickupsTest {
protected:
    // A live bullet in the slot at (y, x).
    static EnemyBullet& bullet_at(std::size_t slot, std::uint16_t y = 0x3000, std::uint16_t x = 0x1800) {
        EnemyBullet& b = g_bullets.bullets[slot];
        // The flags are assigned, not or-ed, so marks left in the slot are dropped and the bullet
        // starts as plain type 1.
        b.flags = BULLET_LIVE | 1;
        b.y = y;
        b.x = x;
        return b;
    }
};

// A request is refused only while the timer is non-zero and the kind is a hyper one; the rows use
// 32, 48 and 60 as hyper kinds and 64 as the first value past them. An accepted request restarts
// the timer at 1 even when the running one was longer, and replaces the kind. A refused one leaves
// both as they were, such as timer 9 with kind 32.
TEST_F(BulletCancel, RequestsAgainstTheRunningCancel) {
    struct Case {
        const char* name;
        std::uint16_t timer;
        std::int16_t kind;
        Routine request;
        // The expected cond_flag: 1 when the request is refused, 0 when it is taken.
        std::uint8_t refused;
        std::uint16_t timer_after;
        std::int16_t kind_after;
    };
    const Case cases[] = {
        {"idle: the plain cancel", 0, 0, bullet_cancel_begin, 0, 1, -1},
        {"a longer plain cancel restarts at 1", 5, -1, bullet_cancel_begin, 0, 1, -1},
        {"a kind-0 cancel restarts as plain", 3, 0, bullet_cancel_on_boss_hit, 0, 1, -1},
        {"the stars request", 0, 0, bullet_cancel_with_flags_plain, 0, 1, 0},
        {"hyper kind 32 refuses", 9, 32, bullet_cancel_begin, 1, 9, 32},
        {"hyper kind 60 refuses", 2, 60, bullet_cancel_with_flags_plain, 1, 2, 60},
        {"hyper kind 48 refuses the player's", 4, 48, bullet_cancel_by_player1, 1, 4, 48},
        {"kind 64 is no hyper cancel", 4, 64, bullet_cancel_begin, 0, 1, -1},
        {"a hyper kind whose timer ran out", 0, 40, bullet_cancel_for_alive_players, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bullet_cancel = c.timer;
        g_bullet_cancel_kind = c.kind;
        // 7 is neither answer, so a request that fails to write the flag cannot pass on a leftover
        // value.
        cond_flag = 7;
        c.request();
        EXPECT_EQ(cond_flag, c.refused);
        EXPECT_EQ(g_bullet_cancel, c.timer_after);
        EXPECT_EQ(g_bullet_cancel_kind, c.kind_after);
    }
    // The query needs the timer as well as the kind: kind 32 stays set for both calls, and only
    // the timer going from 31 to 0 changes the answer.
    g_bullet_cancel = 31;
    g_bullet_cancel_kind = 32;
    bullet_cancel_hyper_active();
    EXPECT_EQ(cond_flag, 1);
    g_bullet_cancel = 0;
    bullet_cancel_hyper_active();
    EXPECT_EQ(cond_flag, 0);
}

// The kind has to survive until the tick that brings the timer to 0, since the update and the
// refusal check read it while the cancel runs. Here 2 to 1 keeps kind 36, and 1 to 0 clears it.
TEST_F(BulletCancel, TheTimerEndsTheCancelAndResetsTheKind) {
    g_bullet_cancel = 2;
    g_bullet_cancel_kind = 36;
    bullets_hold_timer_tick();
    EXPECT_EQ(g_bullet_cancel, 1);
    EXPECT_EQ(g_bullet_cancel_kind, 36);
    bullets_hold_timer_tick();
    EXPECT_EQ(g_bullet_cancel, 0);
    EXPECT_EQ(g_bullet_cancel_kind, 0);
}

// Three live bullets (one above the search limit, one already fading) and a free slot between.
TEST_F(BulletCancel, TheSweepPaysEverySideItCreditsPerLiveBulletOfThePool) {
    struct Case {
        const char* name;
        Routine request;
        // The credit bits passed in reg_d1: 0x10 for player 1 and 0x08 for player 2. The starters
        // named for a player, or for the sides in play, pay the same with 0 here.
        std::uint32_t d1;
        bool p2_destroyed, boss_fight, ivory_crown;
        // Pending scores in BCD: 23 a bullet makes 69 for the three, and 46 a bullet makes 138,
        // not the binary sum 0xD2.
        std::uint32_t p1, p2;
        bool p2_out = false;  // player 2's flag word 0: neither in play nor destroyed
    };
    const Case cases[] = {
        {"player 1's hyper", bullet_cancel_by_player1, 0, false, false, false, 0x69, 0},
        {"player 2's hyper", bullet_cancel_by_player2, 0, false, false, false, 0, 0x69},
        {"both credit bits", bullet_cancel_with_flags, 0x18, false, false, false, 0x69, 0x69},
        {"the caller's bit for player 2", bullet_cancel_with_flags_plain, 0x08, false, false, false, 0, 0x69},
        {"the sides in play", bullet_cancel_for_alive_players, 0, false, false, false, 0x69, 0x69},
        {"a destroyed ship is not in play", bullet_cancel_for_alive_players, 0, true, false, false, 0x69, 0},
        {"a side out of play is not in play", bullet_cancel_for_alive_players, 0, false, false, false, 0x69, 0, true},
        {"a stage boss's fight pays nothing", bullet_cancel_with_flags, 0x18, false, true, false, 0, 0},
        {"the laser bomb pays nothing", bullet_cancel_begin, 0x18, false, false, false, 0, 0},
#if !EMBER_EDITION
        {"Ivory Crown: 0x46 a bullet", bullet_cancel_by_player1, 0, false, false, true, 0x138, 0},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, so each row calls it again to start without the
        // scores and the cancel of the row before.
        SetUp();
        ivory_crown_set(c.ivory_crown);
        bullet_at(0);
        // A bullet already marked as cancelled still has its live bit, so it is paid like the
        // others.
        bullet_at(5).flags |= BULLET_CANCELLED;
        bullet_at(BULLET_POOL_SIZE - 1);
        // The in-play bit stays set beside the destroyed bit, so this row fails if the sweep looks
        // at the in-play bit alone.
        if (c.p2_destroyed) arcade_word_write(g_player2, 0, PLAYER_IN_PLAY | PLAYER_DESTROYED_FLAG);
        if (c.p2_out) arcade_word_write(g_player2, 0, 0);
        if (c.boss_fight) boss_present_b1_set(0x12);
        reg_d1 = c.d1;
        c.request();
        EXPECT_EQ(g_p1_score_pending, c.p1);
        EXPECT_EQ(g_p2_score_pending, c.p2);
        EXPECT_EQ(g_bullet_cancel, 1);
        EXPECT_EQ(g_bullets.bullets[0].flags, BULLET_LIVE | 1) << "the request leaves the bullets as they are";
    }
}

// The registers are globals shared with the calling routine, so a sweep that uses them as scratch
// has to put them back. Each gets a distinct value, which also exposes a swap between two of them.
TEST_F(BulletCancel, ASweepingStarterReturnsEveryRegisterUnchanged) {
    bullet_at(3);
    // The low byte 0x08 of reg_d1 doubles as player 2's credit bit for bullet_cancel_with_flags.
    reg_d0 = 0xD0D0D0D0, reg_d1 = 0xD1D1D108, reg_d2 = 0xD2, reg_d3 = 0xD3, reg_d4 = 0xD4;
    reg_d5 = 0xD5, reg_d6 = 0xD6, reg_d7 = 0xD7;
    std::uint8_t cells[7];
    reg_a0 = &cells[0], reg_a1 = &cells[1], reg_a2 = &cells[2], reg_a3 = &cells[3];
    reg_a4 = &cells[4], reg_a5 = &cells[5], reg_a6 = &cells[6];
    const RegisterImage before;
    for (Routine r : {bullet_cancel_by_player2, bullet_cancel_with_flags, bullet_cancel_for_alive_players}) {
        // With the timer at 0 no cancel is running, so each starter is accepted and sweeps again.
        g_bullet_cancel = 0;
        r();
        const RegisterImage after;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(after.d[i], before.d[i]) << "reg_d" << i;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(after.a[i], before.a[i]) << "reg_a" << i;
    }
    // All three starters credit player 2 for the single bullet: 3 x 23 in BCD. This proves that
    // the sweeps ran and did not keep the registers by doing nothing.
    EXPECT_EQ(g_p2_score_pending, 0x69u);
}

// The limit is exclusive: slot limit - 1 is marked and slot limit is not. A bullet on its first
// frame is marked too.
TEST_F(BulletCancel, ThePlainCancelMarksOnlyTheBulletsWithinTheSearchLimit) {
    const std::size_t limit = bullet_search_limit();
    bullet_at(0);
    bullet_at(limit - 1);
    bullet_at(limit);
    bullet_at(1).flags |= BULLET_FIRST_FRAME;
    bullet_cancel_begin();
    bullets_cancel_update();
    for (std::size_t slot : {std::size_t{0}, std::size_t{1}, limit - 1}) {
        EXPECT_NE(g_bullets.bullets[slot].flags & BULLET_CANCELLED, 0) << slot;
        EXPECT_EQ(g_bullets.bullets[slot].pickup_kind, -1) << slot;
    }
    EXPECT_EQ(g_bullets.bullets[limit].flags & BULLET_CANCELLED, 0);
    EXPECT_EQ(g_bullet_count, 0) << "a plain cancel leaves no pickup";
}

TEST_F(BulletCancel, AConvertingCancelTurnsEachLiveBulletIntoAStarAndFreesIt) {
    struct Case {
        const char* name;
        std::int16_t kind;
        // Pickups placed before the update; 70 fills the pool.
        std::uint16_t stars_first;
        // The pickup kind is the cancel kind divided by 4: 36 gives 9 and 60 gives 15.
        std::uint16_t expected_kind;
    };
    const Case cases[] = {
        {"player 1's hyper with a stock of 2", 36, 0, 9},
        {"player 2's hyper with a stock of 5", 60, 0, 15},
        {"the stars request", 0, 0, 0},
        {"a full pickup pool", 32, 70, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (std::size_t i = 0; i < c.stars_first; ++i) {
            g_pickups[i].flags = PICKUP_LIVE;
            // Despite its name, this counts the live pickups, so it has to rise with each slot
            // filled by hand.
            ++g_bullet_count;
        }
        bullet_at(2, 0x3000, 0x1000);
        bullet_at(7, 0x3400, 0x1400).flags |= BULLET_FIRST_FRAME;
        g_bullet_cancel = 1;
        g_bullet_cancel_kind = c.kind;
        reg_d7 = 0x77;
        bullets_cancel_update();
        EXPECT_EQ(g_bullets.bullets[2].flags, 0);
        EXPECT_EQ(g_bullets.bullets[2].y, 0xFFFF);
        EXPECT_EQ(g_bullets.bullets[7].flags, 0);
        // With the pool full, slot 0 holds a pickup placed above and not a converted bullet, so
        // the checks on kind and position do not apply.
        if (c.stars_first != 0) {
            EXPECT_EQ(g_bullet_count, c.stars_first) << "the bullets are freed without stars";
            continue;
        }
        ASSERT_EQ(g_bullet_count, 2);
        // Kinds 8-15 are homing stars; kind 0 is an air star.
        EXPECT_EQ((g_pickups[0].flags & PICKUP_KIND_MASK) >> 2, c.expected_kind);
        EXPECT_EQ(g_pickups[0].y, 0x3000);
        EXPECT_EQ(g_pickups[0].x, 0x1000);
        EXPECT_EQ(g_pickups[1].y, 0x3400);
    }
}

#if !EMBER_EDITION
// Only the first PICKUP_SPAWN_SLOTS entries may receive stars. With all of them taken, the bullet
// is freed without a star and the slots behind them stay empty.
TEST_F(BulletCancel, TheIvoryCrownConversionNeverTakesTheBeeSlots) {
    ivory_crown_set(true);
    for (std::size_t i = 0; i < PICKUP_SPAWN_SLOTS; ++i) ivory_crown_pickups[i].flags = PICKUP_LIVE;
    g_bullet_count = PICKUP_SPAWN_SLOTS;
    bullet_at(0);
    g_bullet_cancel = 1;
    g_bullet_cancel_kind = 32;
    bullets_cancel_update();
    EXPECT_EQ(g_bullets.bullets[0].flags, 0);
    for (std::size_t i = PICKUP_SPAWN_SLOTS; i < IVORY_CROWN_PICKUP_SLOTS; ++i) EXPECT_EQ(ivory_crown_pickups[i].flags, 0);
    EXPECT_EQ(g_bullet_count, PICKUP_SPAWN_SLOTS);
}
#else
TEST_F(BulletCancel, AType36BulletLeavesNoStar) {
    bullet_at(0);
    // Replaces the helper's type 1 outright; or-ing 0x24 onto it would give type 0x25.
    bullet_at(1).flags = BULLET_LIVE | 0x24;
    g_bullet_cancel = 1;
    g_bullet_cancel_kind = 40;
    bullets_cancel_update();
    EXPECT_EQ(g_bullets.bullets[1].flags, 0);
    EXPECT_EQ(g_bullet_count, 1);
}
#endif

// A full gauge during a hyper starts the hyper cancel: its kind and its length by the pending
// items, over any cancel under way.
TEST_F(BulletCancel, TheFullGaugeStartsTheHyperCancel) {
    // A plain cancel is running, so the new timer and kind show that the hyper cancel overrides
    // it.
    g_bullet_cancel = 1;
    g_bullet_cancel_kind = -1;
    g_p2_hyper_gauge = HYPER_GAUGE_FULL;
    g_p2_hyper_active = 1;
    g_p2_hyper_items_pending = 2;
    p2_hyper_gauge_check_full();
    EXPECT_EQ(g_bullet_cancel, 61);
    EXPECT_EQ(g_bullet_cancel_kind, 48);
    bullet_cancel_begin();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(g_bullet_cancel_kind, 48) << "a laser bomb leaves the hyper cancel running";
}

}  // namespace bullet_cancel_test_cases
