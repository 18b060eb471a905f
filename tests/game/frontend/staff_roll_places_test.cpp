// The staff roll as the player sees it: the lines on screen in one frame, every character's
// sprite at its place, compared whole; and the Ivory Crown edition's own heading line.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/staff_roll.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/frontend/screen_places.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace staff_roll_places_test_cases {

#if !EMBER_EDITION
using screen_places::Placed;
constexpr SpriteCategory L1 = SpriteCategory::layer1;

// The sprites of one line: each character's code in the font (small: character + 96, attribute
// word 0x0208, 0x200 apart; large: character + 192, 0x0210, 0x400 apart), fourth word 2.
std::vector<Placed> line_of(const char* entry, const std::string& text, std::uint16_t along, std::uint16_t across,
                            bool large) {
    std::vector<Placed> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        out.push_back({entry, L1, static_cast<std::uint32_t>(c + (large ? 192 : 96)), along,
                       static_cast<std::uint16_t>(across + i * (large ? 0x400 : 0x200)),
                       static_cast<std::uint16_t>(large ? 0x0210 : 0x0208), 2});
    }
    return out;
}

class StaffRollPlaces : public testing::Test {
protected:
    static void SetUpTestSuite() { GameFixture::SetUpTestSuite(); }
    void SetUp() override {
        g_ivory_crown_active = 0;
        std::memset(g_spare_entities, 0, sizeof g_spare_entities);
        sprite_lists_reset();
    }
    void TearDown() override {
        g_ivory_crown_active = 0;
        std::memset(g_spare_entities, 0, sizeof g_spare_entities);
        sprite_lists_reset();
    }
    static void updates(int count) {
        for (int i = 0; i < count; ++i) {
            sprite_lists_reset();
            credits_roll_update();
        }
    }
};

// Update 194: "<STAFF>" (placed in update 17, 178 moves of 32 from 0xF800: 0xF800 + 0x1640 =
// 0x0E40 past the wrap) and "PRODUCER" (placed in update 17 + 129 = 146, 49 moves: 0xF800 +
// 0x620 = 0xFE20); the first name comes 49 updates after its title, in update 195.
TEST_F(StaffRollPlaces, TheFirstTwoLinesInUpdate194) {
    credits_roll_begin();
    updates(194);
    std::vector<Placed> table = line_of("\"<STAFF>\"", "<STAFF>", 0x0E40, 0x0E00, true);
    const std::vector<Placed> title = line_of("\"PRODUCER\"", "PRODUCER", 0xFE20, 0x0C00, false);
    table.insert(table.end(), title.begin(), title.end());
    screen_places::expect_sprites(table, {L1, SpriteCategory::layer2, SpriteCategory::layer3,
                                          SpriteCategory::layer4, SpriteCategory::layer5});
}

// The Ivory Crown roll's heading of its own staff, placed 449 updates after the last name of
// the normal block: entries 0 to 30 take 81 + 13 x 257 (titles) + 13 x 65 + 4 x 41 (names) =
// 4431 updates, the heading comes in update 4431 + 449 = 4880 at 0xF820, small font from short
// axis 0x0100. The other lines of that frame are at other places along the long axis.
TEST_F(StaffRollPlaces, TheIvoryCrownHeadingLine) {
    g_ivory_crown_active = 1;
    credits_roll_begin();
    updates(4879);
    std::vector<SpriteEntry> before;
    for (const SpriteEntry& e : screen_places::queued(L1))
        if (e.position_long == 0x87E0) before.push_back(e);  // 0xF820 >> 6, 11 bits
    EXPECT_TRUE(before.empty()) << "nothing at the heading's place in update 4879";
    updates(1);
    const std::vector<SpriteEntry> all = screen_places::queued(L1);
    // Only the heading's sprites: those at its long-axis word.
    sprite_lists_reset();
    for (const SpriteEntry& e : all) {
        if (e.position_long != 0x87E0) continue;
        *sprite_queue_reserve(L1) = e;
    }
    screen_places::expect_sprites(
        line_of("\"   < IVORY CROWN STAFF >    \"", "   < IVORY CROWN STAFF >    ", 0xF820, 0x0100, false), {L1});
}
#endif

}  // namespace staff_roll_places_test_cases
