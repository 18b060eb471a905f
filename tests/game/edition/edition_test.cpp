/*
 * Checks that the game code under test was built for one edition and has that edition's sizes,
 * counts and address bases. One table holds the expected numbers of both editions, and
 * edition::ember picks the column. EMBER_EDITION then selects the flag tests: an ember build must
 * lack the Ivory Crown flag, while the other build sets it directly and through
 * game_select_edition. Those tests share one global, so they leave it at 0.
 */
#include "game/edition/edition.hpp"
#include "game/game.hpp"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#if EMBER_EDITION
// The ember objects must not define the flag at all; a weak reference stays null.
extern std::uint32_t g_ivory_crown_active __attribute__((weak));
#endif

namespace edition_test_cases {

TEST(Edition, BuiltForTheEditionOfThisExecutable) {
    EXPECT_STREQ(ILKROVAN_TEST_EDITION, edition::ember ? "ember" : "play");
}

struct Row {
    const char* name;
    // Brace initialisation rejects narrowing, so a negative constant in the table would fail to
    // compile rather than wrap.
    std::uint64_t actual, play, ember;
};

const Row rows[] = {
    {"BULLET_POOL_SIZE", BULLET_POOL_SIZE, 210, 1050},
    {"BULLET_BLOCK_BYTES", BULLET_BLOCK_BYTES, 13456, 67216},
    {"BULLET_SEARCH_LIMITS[0]", BULLET_SEARCH_LIMITS[0], 70, 350},
    {"BULLET_SEARCH_LIMITS[1]", BULLET_SEARCH_LIMITS[1], 110, 550},
    {"BULLET_SEARCH_LIMITS[2]", BULLET_SEARCH_LIMITS[2], 160, 800},
    {"BULLET_SEARCH_LIMITS[3]", BULLET_SEARCH_LIMITS[3], 190, 950},
    {"BULLET_SEARCH_LIMITS[4]", BULLET_SEARCH_LIMITS[4], 210, 1050},
    {"SPRITE_LAYER_QUEUE_BYTES", SPRITE_LAYER_QUEUE_BYTES, 5984, 14016},
    {"SPRITE_MERGE_LIMIT_BYTES", SPRITE_MERGE_LIMIT_BYTES, 5976, 14016},
    {"SPRITE_BUDGET_BYTES", SPRITE_BUDGET_BYTES, 5988, 14028},
    {"SPRITE_BULLET_QUEUE_BYTES", SPRITE_BULLET_QUEUE_BYTES, 2528, 12608},
    {"SPRITE_WIDE_QUEUE_BYTES", SPRITE_WIDE_QUEUE_BYTES, 11952, 28032},
    {"SPRITE_QUEUES_BYTES", SPRITE_QUEUES_BYTES, 60048, 144496},
    {"ARCADE_SPRITE_WORDS", ARCADE_SPRITE_WORDS, 1280, 3000},
    {"ARCADE_SPRITE_ENTRY_COUNT", ARCADE_SPRITE_ENTRY_COUNT, 512, 1200},
    {"BOSS_MOVE_BLOCK_WORDS", BOSS_MOVE_BLOCK_WORDS, 16, 32},
    {"DATA_FILE_COUNT", DATA_FILE_COUNT, 14, 16},
    {"REPLAY_HEADER_VERSION", REPLAY_HEADER_VERSION, 203, 110},
    {"FRAME_REGION_GROUP_COUNT", FRAME_REGION_GROUP_COUNT, 32, 31},
    {"SNAPSHOT_COMBAT_BYTES", SNAPSHOT_COMBAT_BYTES, 37576, 91336},
    {"SNAPSHOT_FIXED_BYTES", SNAPSHOT_FIXED_BYTES, 329648, 383408},
    {"TEXT_LAYER_ADDRESS_BASE", TEXT_LAYER_ADDRESS_BASE, 0x2B4D50, 0x2FAED0},
    {"ENEMY_SLOTS_ADDRESS_BASE", ENEMY_SLOTS_ADDRESS_BASE, 0x2BE0C0, 0x690C30},
};

TEST(Edition, ConstantsHaveThisEditionsValues) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // In an ember build the first row compares BULLET_POOL_SIZE with 1050, otherwise with 210.
        // EXPECT lets the loop go on, so one run reports each wrong row.
        EXPECT_EQ(r.actual, edition::ember ? r.ember : r.play);
    }
}

#if EMBER_EDITION

// Compiles only if ivory_crown_active() is a constant expression here, so it cannot depend on a
// run-time flag.
static_assert(!ivory_crown_active(), "no Ivory Crown edition in ember-mode");

TEST(Edition, EmberBuildHasNoIvoryCrownFlag) {
    // Take the address only; reading the value would go through a null address.
    EXPECT_EQ(&g_ivory_crown_active, nullptr);
}

#else

TEST(Edition, IvoryCrownFollowsTheRunFlag) {
    // Holds only while tests run earlier in the same process put the flag back to 0.
    EXPECT_EQ(g_ivory_crown_active, 0u);  // zero at load
    EXPECT_FALSE(ivory_crown_active());
    g_ivory_crown_active = 1;
    EXPECT_TRUE(ivory_crown_active());
    g_ivory_crown_active = 0;
    EXPECT_FALSE(ivory_crown_active());
}

// The run's mode index picks the edition: only 4 is the Ivory Crown, whatever the flag held before.
TEST(Edition, OnlyModeIndexFourStartsTheIvoryCrown) {
    struct Case {
        int mode_index;
        std::uint32_t before, after;
    };
    // {1, 1, 0} proves that other modes clear a set flag, {4, 1, 1} that mode 4 does not toggle
    // it.
    constexpr Case cases[] = {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 0, 1}, {4, 1, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode_index);
        g_ivory_crown_active = c.before;
        game_select_edition(c.mode_index);
        EXPECT_EQ(g_ivory_crown_active, c.after);
    }
    // Needed when the last case fails, since EXPECT does not stop the test.
    g_ivory_crown_active = 0;
}

#endif

}  // namespace edition_test_cases
