// The stage tally's drawing, read back from the sprite queues of one frame: the frame and panels
// with their pieces moved by the record's offset words, the plate, label and the two animated
// sprites of each side in play; each side's four counts as digit sprites; the stage clear's tally
// screen drawing both. And the bomb palette loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/frontend/continue.hpp"
#include "game/play/players.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/register_image.hpp"

namespace stage_tally_test_cases {

struct Drawn {
    std::uint32_t code;
    std::uint16_t size, attribute;
    int long_px, short_px;
    bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> queued(SpriteCategory c) {
    std::vector<Drawn> out;
    const SpriteEntry* e = sprite_queue_entries(c);
    for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i) {
        out.push_back({static_cast<std::uint32_t>(e[i].code_high) << 16 | e[i].code_low, e[i].size, e[i].attribute,
                       e[i].position_long & 0x7FF, e[i].position_short & 0x3FF});
    }
    return out;
}

const Drawn* find(const std::vector<Drawn>& list, std::uint32_t code) {
    for (const Drawn& d : list)
        if (d.code == code) return &d;
    return nullptr;
}

// Pixels of a 1/64-pixel coordinate.
int px(int value) { return (value & 0xFFFF) >> 6; }

struct StageTally : ::testing::Test {
    std::uint8_t* record = reinterpret_cast<std::uint8_t*>(g_stage_clear) + STAGE_CLEAR_TALLY;

    void SetUp() override {
        std::memset(g_stage_clear, 0, sizeof g_stage_clear);
        sprite_lists_reset();
        sides(true, false);
        // The panels as the tally sets them: player 1, player 2 and the frame; the animated
        // codes' first frames; both dividers at reload 1.
        const std::uint16_t display[] = {0x4D00, 0x1C00, 0x2D00, 0x1C00, 0x0E00, 0x1C00, 0,
                                         0,      0,      0,      0,      0x0BCF, 0,      0x0C0F};
        for (std::size_t i = 0; i < std::size(display); ++i) arcade_word_write(record, 0x40 + 2 * i, display[i]);
        arcade_word_write(record, 0x10, 0x0101);
        arcade_word_write(record, 0x12, 0x0101);
        reg_a6 = record;
    }
    void TearDown() override {
        std::memset(g_stage_clear, 0, sizeof g_stage_clear);
        sides(false, false);
        sprite_lists_reset();
    }
    static void sides(bool p1, bool p2) {
        arcade_word_write(player_record(0), pr::flags, p1 ? PLAYER_IN_PLAY : 0);
        arcade_word_write(player_record(1), pr::flags, p2 ? PLAYER_IN_PLAY : 0);
    }
};

TEST_F(StageTally, TheFrameDrawsPanelsPiecesAndTheSidesInPlay) {
    arcade_word_write(record, 0x08, 0x0400);   // player 1's first piece 16 px along
    arcade_word_write(record, 0x0A, 0x0600);   // its second 24 px
    arcade_word_write(record, 0x0C, 0x0700);   // player 2's first piece 28 px
    arcade_word_write(record, 0x0E, 0x0800);   // player 2's second piece 32 px along
    arcade_word_write(record, 0x4C, 0x0100);   // the frame's four pieces 4, 12, 8 and 20 px along
    arcade_word_write(record, 0x4E, 0x0300);
    arcade_word_write(record, 0x50, 0x0200);
    arcade_word_write(record, 0x52, 0x0500);
    const auto before = test_support::RegisterImage::capture();
    tally_frame_animate();
    EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), std::vector<std::string>{})
        << "every register kept";

    const std::vector<Drawn> layer1 = queued(SpriteCategory::layer1);
    const std::vector<Drawn> layer3 = queued(SpriteCategory::layer3);
    // Layer 1: both panels, the frame, then player 1's plate, label and animated pair only.
    ASSERT_EQ(layer1.size(), 3u + 4u);
    EXPECT_EQ(layer1[0], (Drawn{5297, 4320, 21, px(0x4D00 - 0x0FFF), 0}));
    EXPECT_EQ(layer1[1], (Drawn{5298, 4320, 21, px(0x2D00 - 0x0FFF), 0}));
    EXPECT_EQ(layer1[2], (Drawn{5290, 3808, 21, px(0x0E00 - 0x0DFF), 0}));
    EXPECT_EQ(layer1[3], (Drawn{5289, 3184, 19, px(0x4D00 - 0x0FFF), 0}));
    EXPECT_EQ(layer1[4], (Drawn{5293, 560, 18, px(0x4D00 - 0x0FFF), 0}));
    EXPECT_EQ(layer1[5], (Drawn{0x0BCF, 0x0418, 0x1C, px(0x4F01), px(0x1000)}));
    EXPECT_EQ(layer1[6], (Drawn{0x0C0F, 0x0418, 0x1C, px(0x4381), px(0x1000)}));
    EXPECT_EQ(find(layer1, 5294), nullptr) << "player 2 is not in play";

    // Layer 3: each side's two pieces (player 2's mirrored), then the frame's four.
    ASSERT_EQ(layer3.size(), 8u);
    EXPECT_EQ(layer3[0], (Drawn{5296, 4320, 21, px(0x4D00 - 0x0FFF), 16}));
    EXPECT_EQ(layer3[1], (Drawn{5295, 4320, 21, px(0x4D00 - 0x0FFF), 24}));
    EXPECT_EQ(layer3[2], (Drawn{5296, 4320, 0x6015, px(0x2D00 - 0x0FFF), 28}));
    EXPECT_EQ(layer3[3], (Drawn{5295, 4320, 0x6015, px(0x2D00 - 0x0FFF), 32}));
    EXPECT_EQ(layer3[4], (Drawn{5299, 1680, 21, px(0x0E00 - 0x0DFF), 4}));
    EXPECT_EQ(layer3[5], (Drawn{5300, 1680, 21, px(0x0E00 - 0x0DFF), 12}));
    EXPECT_EQ(layer3[6], (Drawn{5291, 2208, 20, px(0x0E00 - 0x0DFF), 8}));
    EXPECT_EQ(layer3[7], (Drawn{5292, 2208, 20, px(0x0E00 - 0x0DFF), 20}));

    // Both sides in play: player 2's plate, label and pair at its own fixed places.
    sides(true, true);
    sprite_lists_reset();
    tally_frame_animate();
    const std::vector<Drawn> both = queued(SpriteCategory::layer1);
    ASSERT_EQ(both.size(), 3u + 8u);
    EXPECT_EQ(both[7], (Drawn{5289, 3184, 19, px(0x2D00 - 0x0FFF), 0}));
    EXPECT_EQ(both[8], (Drawn{5294, 560, 18, px(0x2D00 - 0x0FFF), 0}));
    EXPECT_EQ(both[9].long_px, px(0x2EC1));
    EXPECT_EQ(both[10].long_px, px(0x2341));
}

TEST_F(StageTally, TheTwoAnimationsStepOnTheirDividersThroughSixteenFrames) {
    arcade_word_write(record, 0x12, 0x0303);  // the second animation: a step every 4 frames
    std::vector<std::uint32_t> first, second;
    for (int frame = 0; frame < 34; ++frame) {
        tally_frame_animate();
        first.push_back(arcade_long_read(record, 0x54));
        second.push_back(arcade_long_read(record, 0x58));
    }
    // Reload 1: a step every second frame; 0x0BCF to 0x0BDE, then back to 0x0BCF.
    EXPECT_EQ(first[0], 0x0BCFu);
    EXPECT_EQ(first[1], 0x0BD0u);
    EXPECT_EQ(first[29], 0x0BDEu);
    EXPECT_EQ(first[31], 0x0BCFu) << "sixteen frames, then the first again";
    EXPECT_EQ(first[33], 0x0BD0u);
    EXPECT_EQ(second[0], 0x0C0Fu);
    EXPECT_EQ(second[2], 0x0C0Fu);
    EXPECT_EQ(second[3], 0x0C10u);
    EXPECT_EQ(second[6], 0x0C10u);
    EXPECT_EQ(second[7], 0x0C11u);
    // The animated sprites show the codes of the frame.
    sprite_lists_reset();
    tally_frame_animate();
    const std::vector<Drawn> layer1 = queued(SpriteCategory::layer1);
    EXPECT_NE(find(layer1, arcade_long_read(record, 0x54)), nullptr);
    EXPECT_NE(find(layer1, arcade_long_read(record, 0x58)), nullptr);
}

// The codes of the digits "0" to "9".
constexpr std::uint32_t digit(int n) { return 5419u + static_cast<std::uint32_t>(n); }

TEST_F(StageTally, EachSideShowsItsFourCountsFromTheUnitsOutward) {
    sides(true, true);
    // Player 1: 7 small stars (70 units: "7000"), 105 large (no units: "0"); player 2: a packed
    // number wider than its three places, no small units, no large stars and 12345 large units.
    arcade_word_write(record, 0x18, 0x0007);
    arcade_word_write(record, 0x1A, 70);
    arcade_word_write(record, 0x1C, 0x0105);
    arcade_word_write(record, 0x1E, 0);
    arcade_word_write(record, 0x22, 0x1234);
    arcade_word_write(record, 0x24, 0);
    arcade_word_write(record, 0x26, 0);
    arcade_word_write(record, 0x28, 12345);
    const auto before = test_support::RegisterImage::capture();
    tally_players_draw();
    EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), std::vector<std::string>{})
        << "every register kept";

    const std::vector<Drawn> drawn = queued(SpriteCategory::layer1);
    std::vector<std::uint32_t> codes;
    for (const Drawn& d : drawn) codes.push_back(d.code);
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{
                         digit(7),                                      // 7
                         digit(0), digit(0), digit(0), digit(7),        // 70 x 100
                         digit(5), digit(0), digit(1),                  // 105, inner zero drawn
                         digit(0),                                      // no large units
                         digit(4), digit(3), digit(2),                  // three places of 1234
                         digit(0),                                      // no small units
                         digit(0),                                      // no large stars
                         digit(0), digit(0), digit(5), digit(4), digit(3), digit(2), digit(1),  // 12345 x 100
                     }));
    ASSERT_EQ(drawn.size(), 21u);
    for (const Drawn& d : drawn) {
        EXPECT_EQ(d.size, 520);
        EXPECT_EQ(d.attribute, 22);
    }
    // Units at their places; every further digit 8 px back along the short axis.
    EXPECT_EQ(drawn[0].long_px, px(0x4D00 + 0x0601));
    EXPECT_EQ(drawn[0].short_px, px(0x1C00 + 0x00C0));
    EXPECT_EQ(drawn[1].long_px, px(0x4D00 + 0x0101));
    EXPECT_EQ(drawn[1].short_px, px(0x1C00 + 0x08C0));
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(drawn[i].short_px, drawn[1].short_px - 8 * (i - 1));
    EXPECT_EQ(drawn[5].long_px, px(0x4D00 - 0x04BF));
    EXPECT_EQ(drawn[5].short_px, px(0x1C00 + 0x00C0));
    EXPECT_EQ(drawn[7].short_px, drawn[5].short_px - 16);
    EXPECT_EQ(drawn[8].long_px, px(0x4D00 - 0x09BF));
    EXPECT_EQ(drawn[8].short_px, px(0x1C00 + 0x08C0));
    EXPECT_EQ(drawn[9].long_px, px(0x2D00 + 0x0601)) << "player 2 at its own panel";

    // A side out of play shows nothing.
    sides(false, true);
    sprite_lists_reset();
    tally_players_draw();
    EXPECT_EQ(queued(SpriteCategory::layer1).size(), 12u);

    // The digits not drawn above: 0x0986 shows 6, 8 and 9, each a code of the table's ten.
    sides(true, false);
    arcade_word_write(record, 0x18, 0x0986);
    sprite_lists_reset();
    tally_players_draw();
    const std::vector<Drawn> more = queued(SpriteCategory::layer1);
    ASSERT_GE(more.size(), 3u);
    EXPECT_EQ(more[0].code, digit(6));
    EXPECT_EQ(more[1].code, digit(8));
    EXPECT_EQ(more[2].code, digit(9));
}

// The panels, the frame and the counts stand at offset pairs from the record's positions, each
// added or taken as one long: a carry or borrow out of the short half moves the long half by one
// unit. Positions chosen so that the unit crosses a pixel; player 1 alone, every count 0, so each
// count line is one "0" at its units place.
TEST_F(StageTally, PanelsAndCountsStandAtOffsetPairsTakenAsOneLong) {
    struct Row {
        const char* what;
        std::size_t position;  // record offset of the pair
        std::uint16_t along, across;
        bool counts;           // tally_players_draw (else tally_frame_animate)
        SpriteCategory layer;
        std::size_t index;
        int long_px, short_px;
    };
    const Row rows[] = {
        // 0x4D3F1BC0 - 0x0FFF1C00 = 0x3D3FFFC0 (the short half borrows)
        {"player 1's panel", 0x40, 0x4D3F, 0x1BC0, false, SpriteCategory::layer1, 0, 0x3D3F >> 6, 0xFFC0 >> 6},
        // 0x0E3F1BC0 - 0x0DFF1C00 = 0x003FFFC0
        {"the frame", 0x48, 0x0E3F, 0x1BC0, false, SpriteCategory::layer1, 2, 0x003F >> 6, 0xFFC0 >> 6},
        // 0x4D3EFF80 + 0x060100C0 = 0x53400040 (the short half carries)
        {"the first number", 0x40, 0x4D3E, 0xFF80, true, SpriteCategory::layer1, 0, 0x5340 >> 6, 0x0040 >> 6},
        // 0x4D3EF800 + 0x010108C0 = 0x4E4000C0
        {"the first hundreds", 0x40, 0x4D3E, 0xF800, true, SpriteCategory::layer1, 1, 0x4E40 >> 6, 0x00C0 >> 6},
        // 0x4CFF1C00 - 0x04BFFF40 = 0x483F1CC0
        {"the second number", 0x40, 0x4CFF, 0x1C00, true, SpriteCategory::layer1, 2, 0x483F >> 6, 0x1CC0 >> 6},
        // 0x4CFF1C00 - 0x09BFF740 = 0x433F24C0
        {"the second hundreds", 0x40, 0x4CFF, 0x1C00, true, SpriteCategory::layer1, 3, 0x433F >> 6, 0x24C0 >> 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sprite_lists_reset();
        arcade_word_write(record, row.position, row.along);
        arcade_word_write(record, row.position + 2, row.across);
        reg_a6 = record;
        (row.counts ? tally_players_draw : tally_frame_animate)();
        const std::vector<Drawn> drawn = queued(row.layer);
        ASSERT_GT(drawn.size(), row.index);
        EXPECT_EQ(drawn[row.index].long_px, row.long_px);
        EXPECT_EQ(drawn[row.index].short_px, row.short_px);
    }
}

TEST_F(StageTally, TheTallyScreenDrawsTheFrameWhileSlidingAndTheCountsAfter) {
    TaskSlot task{};
    reg_a5 = reinterpret_cast<std::uint8_t*>(&task);
    // Set up, background cleared, sliding.
    arcade_byte_write(record, tally::flags, 0x01 | 0x04);
    arcade_word_write(record, tally::slide_step, 0);
    arcade_word_write(record, 0x18, 0x0003);
    stage_clear_screen_update();
    EXPECT_NE(find(queued(SpriteCategory::layer1), 5290), nullptr) << "the frame while sliding";
    EXPECT_EQ(find(queued(SpriteCategory::layer1), digit(3)), nullptr) << "no counts yet";
    // In place, bonuses known, waiting: frame and counts.
    sprite_lists_reset();
    arcade_byte_write(record, tally::flags, 0x01 | 0x04 | 0x02);
    arcade_word_write(record, tally::slide_step, 0xFFFF);
    arcade_word_write(record, tally::wait, 5);
    reg_a6 = record;
    stage_clear_screen_update();
    EXPECT_NE(find(queued(SpriteCategory::layer1), 5290), nullptr);
    EXPECT_NE(find(queued(SpriteCategory::layer1), digit(3)), nullptr);
    EXPECT_EQ(arcade_word_read(record, tally::wait), 4);
}

TEST(BombPalettes, EachLoaderFillsSpritePaletteSixFromItsTable) {
    for (const auto& [load, table] : {std::pair{&bomb_palette_load_first, &bomb_palette_load_first_table},
                                      std::pair{&bomb_palette_load_second, &bomb_palette_load_second_table}}) {
        // Palette 6 filled with a colour the table does not hold throughout, so that the load shows.
        ASSERT_NE(std::count(table->begin(), table->end(), ArcadeColor{0x7FFF}), static_cast<std::ptrdiff_t>(PALETTE_COLORS));
        for (std::size_t i = 0; i < PALETTE_COLORS; ++i) g_palette_bank_b[BOMB_PALETTE * PALETTE_COLORS + i] = 0x7FFF;
        fade_areas_1 = 0;
        const auto before = test_support::RegisterImage::capture();
        load();
        EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), std::vector<std::string>{})
        << "every register kept";
        EXPECT_EQ(std::memcmp(g_palette_bank_b + BOMB_PALETTE * PALETTE_COLORS, table->data(),
                              PALETTE_COLORS * sizeof(ArcadeColor)),
                  0);
        EXPECT_NE(fade_areas_1, 0) << "the sprite bank is marked for upload";
        EXPECT_EQ(g_palette_bank_b[(BOMB_PALETTE + 1) * PALETTE_COLORS], 0) << "palette 7 untouched";
    }
    fade_areas_1 = 0;
}

}  // namespace stage_tally_test_cases
