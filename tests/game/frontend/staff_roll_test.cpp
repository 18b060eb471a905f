// The staff roll: the timing of its entries, the lines' movement, drawing and freeing, the stop
// marker, a full set of line slots, and the Ivory Crown edition's slower roll with its own block.
#include "game/frontend/staff_roll.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace staff_roll_test_cases {

// Drives the credits roll one update at a time and checks the script words, the line slots and the
// queued sprites against worked numbers. A script entry is 10 bytes: delay, short axis and font
// words, then a long at byte 6 linking its text or holding the stop marker. A due entry goes into
// a free 32-byte slot of g_spare_entities, with a flag at byte 0, the long-axis position at byte 2
// and the text link at byte 16. These arrays are global, so the fixture begins the roll before a
// test and clears up after it.
const std::uint8_t* line(std::size_t i) { return reinterpret_cast<const std::uint8_t*>(g_spare_entities) + 32 * i; }
bool in_use(std::size_t i) { return arcade_word_read(line(i), 0) == CREDITS_LINE_IN_USE; }
std::string text_of(std::uint32_t link) { return static_cast<const char*>(pc_arcade_address_decode(link)); }

class StaffRollScript : public testing::Test {
protected:
    static void SetUpTestSuite() { GameFixture::SetUpTestSuite(); }
    void SetUp() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        // The fill has to come before credits_roll_begin: with 0xA5 in the slots, a test can tell
        // a word the begin cleared from one it left alone. Filling afterwards would overwrite the
        // cleared flags.
        std::memset(g_spare_entities, 0xA5, sizeof g_spare_entities);
        sprite_lists_reset();
        credits_roll_begin();
    }
    void TearDown() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        // The slots and sprite queues outlive the test, so the leftover lines and fill bytes are
        // wiped for whatever runs next.
        std::memset(g_spare_entities, 0, sizeof g_spare_entities);
        sprite_lists_reset();
    }
};

TEST_F(StaffRollScript, BeginFreesTheSlotsAndSetsTheSpeed) {
    for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) EXPECT_FALSE(in_use(i)) << i;
    EXPECT_EQ(arcade_word_read(line(0), 2), 0xA5A5) << "only the flag words are cleared";
    EXPECT_EQ(g_credits_roll[credits_roll::offset], 0);
    EXPECT_EQ(g_credits_roll[credits_roll::counter], 0);
    EXPECT_EQ(g_credits_roll[credits_roll::speed], 32);
}

// Each character 0x20 to 0x7F has its sprite in both fonts: the small font's code + 96, the
// large font's code + 192.
TEST_F(StaffRollScript, EachCharacterHasItsSpriteInBothFonts) {
    // Both tables start at the space character, so the index is c - 0x20: index 0 holds 128 in the
    // small font and 224 in the large one.
    for (std::uint32_t c = 0x20; c < 0x80; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(g_credits_small_font[c - 0x20], c + 96);
        EXPECT_EQ(g_credits_large_font[c - 0x20], c + 192);
    }
}

TEST_F(StaffRollScript, TheScriptLinksItsTexts) {
    // Byte offsets here: entry e has its text link at 10 * e + 6, so entry 28's is at byte 286.
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 6)), "<STAFF>");
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 28 + 6)), "SPECIAL ASSIST");
#if EMBER_EDITION
    // The edition's own closing texts in entries 31-33 and five more entries before the stop.
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 31 + 6)), "<EMBER STAFF>");
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 32 + 6)), "PLANNER");
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 33 + 6)), "");
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 34 + 6)), "PROGRAMMER");
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 36 + 6)), "DESIGNER");
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 38 + 6)), std::string(14, ' '));
    EXPECT_EQ(arcade_long_read(g_credits_script.data(), 10 * 39 + 6), CREDITS_STOP_MARKER);
    // This index counts words, not bytes: 40 entries of 5 words put the end word at word 200,
    // straight after the stop marker's entry 39.
    EXPECT_EQ(g_credits_script[40 * 5], CREDITS_SCRIPT_END);
#else
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 31 + 6)), "2002 DEVELOPER");
    EXPECT_EQ(text_of(arcade_long_read(g_credits_script.data(), 10 * 33 + 6)), std::string(14, ' '));
    EXPECT_EQ(arcade_long_read(g_credits_script.data(), 10 * 34 + 6), CREDITS_STOP_MARKER);
    // Entries 0 to 34 take 35 * 5 = 175 words, so the end word is word 175.
    EXPECT_EQ(g_credits_script[35 * 5], CREDITS_SCRIPT_END);
#endif
}

#if !EMBER_EDITION
// The position is a 16-bit word that wraps: read as signed, 0xF820 is -2016, and moves of 32 carry
// it through 0 to positive values.
std::uint16_t long_axis(std::size_t i) { return arcade_word_read(line(i), 2); }

class StaffRollUpdate : public StaffRollScript {
protected:
    // One update; returns the update's number (from 1).
    int update() {
        // Emptying the queues first means layer1() returns the sprites of this update alone;
        // without it they would pile up from one update to the next.
        sprite_lists_reset();
        credits_roll_update();
        return ++updates;
    }
    // The update numbers in which an entry was taken, up to the stop.
    std::vector<int> placements(int limit) {
        // An entry counts as taken when the script offset changes, which also catches the stop
        // marker, since it draws nothing. The loop ends when the speed becomes 0; the limit keeps
        // a roll that never stops from hanging the test.
        std::vector<int> taken;
        while (g_credits_roll[credits_roll::speed] != 0 && updates < limit) {
            const std::uint16_t offset = g_credits_roll[credits_roll::offset];
            update();
            if (g_credits_roll[credits_roll::offset] != offset) taken.push_back(updates);
        }
        return taken;
    }
    static std::vector<SpriteEntry> layer1() {
        const auto* e = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer1));
        // g_sprite_layer1_used is a byte count, so it is divided by the entry size to get the end
        // pointer.
        return {e, e + g_sprite_layer1_used / sizeof(SpriteEntry)};
    }
    // GoogleTest builds a new fixture object for each test, so the count starts at 0 together with
    // the roll begun in SetUp.
    int updates = 0;
};

TEST_F(StaffRollUpdate, TheFirstLineComesInUpdate17AndMovesAtOnce) {
    // An entry is taken on the update after its delay has run out, that is delay + 1 updates after
    // the one before it; the first therefore comes in update 17, not 16.
    for (int i = 0; i < 16; ++i) update();
    EXPECT_FALSE(in_use(0));
    EXPECT_TRUE(layer1().empty());
    update();
    ASSERT_TRUE(in_use(0));
    EXPECT_EQ(long_axis(0), 0xF820);
    const std::vector<SpriteEntry> drawn = layer1();
    const std::string staff = "<STAFF>";
    ASSERT_EQ(drawn.size(), staff.size());
    for (std::size_t i = 0; i < staff.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].code_low, staff[i] + 192) << "the large font";
        EXPECT_EQ(drawn[i].position_long & 0x7FF, 0x7E0) << "pixel -32: 0xF820 / 64, rounded down";
        // Positions are in 1/64 pixel: the first character is at 0x0E00 / 64 = 56, the next at 72,
        // and the seventh at 152.
        EXPECT_EQ(drawn[i].position_short & 0x3FF, (0x0E00 + 0x0400 * i) >> 6);
        EXPECT_EQ(drawn[i].size, 0x0210);
        EXPECT_EQ(drawn[i].attribute, 2);
    }
    // The first title, "PRODUCER", 129 updates later: the small font from short axis 0x0C00, a
    // character every 0x0200.
    for (int i = 0; i < 129; ++i) update();
    std::vector<SpriteEntry> title;
    for (const SpriteEntry& e : layer1()) {
        // The two fonts' code ranges do not overlap: small runs from 128 to 223, large from 224 to
        // 319. This picks the title out while "<STAFF>" is still on screen.
        if (e.code_low >= 128 && e.code_low <= 223) title.push_back(e);
    }
    const std::string producer = "PRODUCER";
    ASSERT_EQ(title.size(), producer.size());
    for (std::size_t i = 0; i < producer.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(title[i].code_low, producer[i] + 96) << "the small font";
        EXPECT_EQ(title[i].position_long & 0x7FF, 0x7E0);
        EXPECT_EQ(title[i].position_short & 0x3FF, (0x0C00 + 0x0200 * i) >> 6);
        EXPECT_EQ(title[i].size, 0x0208);
        EXPECT_EQ(title[i].attribute, 2);
    }
}

TEST_F(StaffRollUpdate, EntriesFollowTheirDelaysAndTheRollStopsInUpdate3523) {
    const std::vector<int> taken = placements(10000);
    // An assertion that ends the test, because the lines below index up to entry 31 and would read
    // past a shorter list.
    ASSERT_EQ(taken.size(), CREDITS_ENTRIES);
    EXPECT_EQ(taken.front(), 17);
    EXPECT_EQ(taken.back(), 3523);
    EXPECT_EQ(updates, 3523) << "the speed is 0 after the update that placed the stop marker";
    EXPECT_EQ(taken[1] - taken[0], 129) << "a title";
    EXPECT_EQ(taken[2] - taken[1], 49) << "a group's first name";
    EXPECT_EQ(taken[15] - taken[14], 33) << "a further name of the group";
    EXPECT_EQ(taken[31] - taken[30], 449) << "the closing lines";
}

TEST_F(StaffRollUpdate, ALineIsFreedInItsThousandTwentyFourthFrame) {
    // The line already moves in the update that places it, so after 17 + 1022 updates it has made
    // 1023 moves: 0xF820 + 1022 * 32 wraps to 0x77E0. One more move reaches 0x7800, where it is
    // freed.
    for (int i = 0; i < 17 + 1022; ++i) update();
    EXPECT_TRUE(in_use(0));
    EXPECT_EQ(long_axis(0), 0x77E0);
    const int drawn = static_cast<int>(layer1().size());
    update();
    EXPECT_FALSE(in_use(0)) << "freed at 0x7800";
    EXPECT_EQ(long_axis(0), 0x7800);
    // Other lines share the layer at this point, so the sprite count is compared with the one
    // before instead of with a fixed number.
    EXPECT_LT(static_cast<int>(layer1().size()), drawn) << "and no longer drawn";
}

TEST_F(StaffRollUpdate, TheStopMarkerFreezesEveryLineAndIsNeverFreed) {
    placements(10000);
    // CREDITS_LINE_SLOTS stands for "not found"; the assertion after the loop keeps it from being
    // used as a slot index.
    std::size_t marker = CREDITS_LINE_SLOTS;
    for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) {
        if (in_use(i) && arcade_long_read(line(i), 16) == CREDITS_STOP_MARKER) marker = i;
    }
    ASSERT_LT(marker, CREDITS_LINE_SLOTS);
    std::vector<std::uint16_t> positions;
    // A free slot is recorded as 0, because its position word may hold stale data that says
    // nothing about the roll.
    for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) positions.push_back(in_use(i) ? long_axis(i) : 0);
    const std::uint16_t offset = g_credits_roll[credits_roll::offset];
    for (int i = 0; i < 2000; ++i) update();
    EXPECT_TRUE(in_use(marker));
    // The marker made its one move in the update that placed it, before the speed of 0 took
    // effect.
    EXPECT_EQ(long_axis(marker), 0xF820);
    for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) EXPECT_EQ(in_use(i) ? long_axis(i) : 0, positions[i]) << i;
    EXPECT_EQ(g_credits_roll[credits_roll::offset], offset) << "nothing is taken after the end word";
    // The closing lines stay drawn; the marker draws nothing: "2002 DEVELOPER", "      BY      "
    // and the maker's line of spaces, in the large font.
    EXPECT_EQ(layer1().size(), 14u * 3);
}

TEST_F(StaffRollUpdate, ADueEntryWaitsWhileEverySlotIsInUse) {
    auto* slots = reinterpret_cast<std::uint8_t*>(g_spare_entities);
    const std::uint32_t empty_text = pc_arcade_address_encode(credits_text_pool.data() + credits_text_offsets[2]);
    for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) {
        arcade_word_write(slots + 32 * i, 0, CREDITS_LINE_IN_USE);
        // Starting at 0 keeps the slots busy for the whole test: 34 updates of 32 reach only 1088,
        // far below 0x7800, so none is freed on its own.
        arcade_word_write(slots + 32 * i, 2, 0);
        arcade_long_write(slots + 32 * i, 16, empty_text);
    }
    for (int i = 0; i < 17; ++i) update();
    EXPECT_EQ(g_credits_roll[credits_roll::offset], 0) << "the entry was not taken";
    // A failed attempt restarts the delay, so the next one comes 17 updates later and not in the
    // update after a slot becomes free.
    EXPECT_EQ(g_credits_roll[credits_roll::counter], 0) << "its delay counts again";
    EXPECT_EQ(long_axis(0), 17 * 32);
    EXPECT_EQ(long_axis(49), 17 * 32);
    // Slot 7 is now the sole free one, so the entry has to land there.
    arcade_word_write(slots + 32 * 7, 0, 0);
    for (int i = 0; i < 17; ++i) update();
    EXPECT_EQ(g_credits_roll[credits_roll::offset], CREDITS_ENTRY_BYTES) << "taken once a slot is free";
    EXPECT_EQ(long_axis(7), 0xF820);
}

TEST_F(StaffRollUpdate, IvoryCrownRollIsSlowerAndNamesItsOwnStaff) {
    g_ivory_crown_active = 1;
    // SetUp has already begun a roll with the flag clear, so it is begun again now that the flag
    // is set.
    credits_roll_begin();
    const std::uint16_t* s = ivory_crown_credits;
    // The script is a word array here, 5 words to an entry, while the arcade_word_read and
    // arcade_long_read calls below take byte offsets: 470 is the end of 47 entries.
    auto delay = [s](std::size_t e) { return s[5 * e]; };
    EXPECT_EQ(delay(0), 80);
    EXPECT_EQ(delay(1), 256);
    EXPECT_EQ(delay(2), 64);
    EXPECT_EQ(delay(15), 40);
    EXPECT_EQ(std::vector<std::uint16_t>({delay(43), delay(44), delay(45), delay(46)}),
              std::vector<std::uint16_t>({448, 64, 64, 512}));
    EXPECT_EQ(arcade_word_read(s, 470), CREDITS_SCRIPT_END);
    // The edition's block, entries 31 to 42: delay, short axis, small font (font word not 0).
    struct Block {
        std::uint16_t delay, short_axis;
        bool small;
    };
    const Block block[] = {{448, 0x0100, true}, {256, 0x0C00, true}, {64, 0x0E00, true}, {256, 0x0C00, true},
                           {64, 0x0E00, true},  {256, 0x0C00, true}, {64, 0x0E00, true}, {256, 0x0C00, true},
                           {64, 0x0E00, true},  {40, 0x0E00, true},  {40, 0x0E00, true}, {448, 0x0200, false}};
    for (std::size_t i = 0; i < std::size(block); ++i) {
        SCOPED_TRACE(31 + i);
        EXPECT_EQ(delay(31 + i), block[i].delay);
        EXPECT_EQ(s[5 * (31 + i) + 1], block[i].short_axis);
        EXPECT_EQ(s[5 * (31 + i) + 2] != 0, block[i].small);
    }
    EXPECT_EQ(text_of(arcade_long_read(s, 10 * 31 + 6)), "   < IVORY CROWN STAFF >    ");
    EXPECT_EQ(text_of(arcade_long_read(s, 10 * 38 + 6)), "SPECIAL ASSIST");
    EXPECT_EQ(text_of(arcade_long_read(s, 10 * 42 + 6)), std::string(14, ' '));
    EXPECT_EQ(arcade_long_read(s, 10 * 46 + 6), CREDITS_STOP_MARKER);

    const std::vector<int> taken = placements(20000);
    ASSERT_EQ(taken.size(), IVORY_CROWN_CREDITS_ENTRIES);
    EXPECT_EQ(taken.front(), 81);
    // The sum of delay + 1 over the entries: the last normal name comes in update 4431, the
    // heading 449 later in 4880, entries 32 to 41 add 1370, entry 42 adds 449, and entries 43 to
    // 46 add 449 + 65 + 65 + 513 = 1092, giving 7791.
    EXPECT_EQ(updates, 7791);
    EXPECT_EQ(taken[31] - taken[30], 449) << "the edition's block after the last name of the normal block";
    EXPECT_EQ(taken[42] - taken[41], 449) << "the seller's line after the edition's last name";
}
#endif

}  // namespace staff_roll_test_cases
