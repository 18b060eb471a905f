// The sprite entry builders: position words, zoom offsets, and the register contracts of the
// layer and category operations.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/runtime/video/sprite_queue.hpp"

namespace sprite_entry_test_cases {

// A 32-byte entity record with the words that these tests give to the entity forms: the position
// at offsets 2 and 4, sprite offsets at 6 and 8, the code at 10 and 12, the size at 14 and the
// attribute at 28. The other bytes stay zero. Positions are in 1/64 pixel, so 6400 stands for
// pixel 100.
struct Record {
    std::uint8_t bytes[32] = {};
    // The default size 0x0410 is 4 units of 8 pixels on the long axis and 2 on the short one, a
    // sprite of 32 x 16 pixels.
    Record(std::uint16_t long_pos, std::uint16_t short_pos, std::uint16_t size = 0x0410) {
        arcade_word_write(bytes, 2, long_pos);
        arcade_word_write(bytes, 4, short_pos);
        arcade_word_write(bytes, 6, 0);
        arcade_word_write(bytes, 8, 0);
        arcade_word_write(bytes, 10, 0x0012);
        arcade_word_write(bytes, 12, 0x3456);
        arcade_word_write(bytes, 14, size);
        arcade_word_write(bytes, 28, 0x0007);
    }
};

// The queues are global, so they are emptied before each test, which lets a test expect its first
// entry at index 0, and again afterwards, so that no entry is left for the tests that follow.
class SpriteEntries : public ::testing::Test {
protected:
    void SetUp() override { sprite_lists_reset(); }
    void TearDown() override { sprite_lists_reset(); }
    // Reads the queue's storage without comparing n with the used count; the caller must have
    // appended at least n + 1 entries since the last reset.
    static const SpriteEntry& queued(SpriteCategory c, std::size_t n = 0) {
        return sprite_queue_entries(c)[n];
    }
};

TEST_F(SpriteEntries, PositionWordsFromCoordinates) {
    struct Case {
        std::uint16_t long_pos, short_pos;
        std::uint16_t word0, word1;
    };
    // Each word is the coordinate shifted right by 6, under the top bit 0x8000: 6400 >> 6 is 100,
    // giving 0x8064. For -128 (0xFF80) the shift gives 0x3FE, and the long axis adds its sign
    // 0x400, giving 0x87FE. The short axis keeps ten bits only, so 0xFFC0 becomes 0x83FF.
    const Case cases[] = {
        {6400, 3200, 0x8064, 0x8032},
        {static_cast<std::uint16_t>(-128), 0, 0x87FE, 0x8000},  // the sign sits in bit 10
        {0, 0xFFC0, 0x8000, 0x83FF},                            // no sign bit for the short axis
        {0x7FC0, 0x7FC0, 0x81FF, 0x81FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.long_pos << "," << c.short_pos);
        // Without this reset the second case would append at index 1, and the checks of entry 0
        // would read the first case's result.
        sprite_lists_reset();
        Record r(c.long_pos, c.short_pos);
        reg_a6 = r.bytes;
        entity_draw_layer2();
        EXPECT_EQ(queued(SpriteCategory::layer2).position_long, c.word0);
        EXPECT_EQ(queued(SpriteCategory::layer2).position_short, c.word1);
        EXPECT_EQ(reg_d0, (std::uint32_t{c.word0} << 16) | c.word1);

        // The register form takes the same position packed in one register, long axis in the high
        // half, and must build the same two words as the entity form. The high halves of reg_d3
        // and reg_d4 are filled with ones to show that only their low words reach the entry.
        reg_d1 = (std::uint32_t{c.long_pos} << 16) | c.short_pos;
        reg_d2 = 0x00123456;
        reg_d3 = 0xFFFF0410;
        reg_d4 = 0xFFFF0007;
        sprite_draw_layer3();
        const SpriteEntry& e = queued(SpriteCategory::layer3);
        EXPECT_EQ(e.position_long, c.word0);
        EXPECT_EQ(e.position_short, c.word1);
        EXPECT_EQ(e.code_high, 0x0012);
        EXPECT_EQ(e.code_low, 0x3456);
        EXPECT_EQ(e.size, 0x0410);
        EXPECT_EQ(e.attribute, 0x0007);
    }
}

TEST_F(SpriteEntries, EntityFormResults) {
    // 6400 + 64 = 6464 is pixel 101 (0x65) and 3200 - 64 = 3136 is pixel 49 (0x31), hence
    // 0x80658031 in reg_d0.
    Record r(6400, 3200);
    arcade_word_write(r.bytes, 6, 64);    // sprite offsets: +1 and -1 pixel
    arcade_word_write(r.bytes, 8, static_cast<std::uint16_t>(-64));
    reg_a6 = r.bytes;
    // A marked high half shows that the builder writes only the low word of reg_tmp.
    reg_tmp = 0xABCD0000;
    entity_draw_layer2();
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(sprite_queue_entries(SpriteCategory::layer2) + 1));
    EXPECT_EQ(reg_d0, 0x80658031u);
    // The record pointer ends just past the size word at offset 14.
    EXPECT_EQ(reg_a1, r.bytes + 16);
    EXPECT_EQ(reg_tmp, 0xABCD0000u | 6464) << "the long-axis sum before conversion";
    EXPECT_EQ(g_sprite_layer2_used, 12);
}

// Zoom offsets keep a zoomed sprite's centre: (128 - z) times the size in units of 8 pixels.
TEST_F(SpriteEntries, ZoomOffsets) {
    struct Case {
        std::uint32_t zoom;
        std::uint16_t size;
        std::uint16_t long_offset, short_offset;  // 1/64 pixel
    };
    // The factor z is the high byte of a zoom word, with the long axis in the upper word. For
    // 0x4000, z is 64, so size 0x0410 gives 64 x 4 = 256 and 64 x 2 = 128. For 0xA000, z is 160
    // and the factor is -32, giving -128 and -64.
    const Case cases[] = {
        {0x80008000, 0x0410, 0, 0},          // natural size: no offset
        {0x40004000, 0x0410, 256, 128},      // z 64, 32 x 16 pixels: 4 and 2 pixels
        {0x40004000, 0x0001, 64, 64},        // size fields 0 and 1 still move by (128 - z) x 1
        {0xA000A000, 0x0410, static_cast<std::uint16_t>(-128), static_cast<std::uint16_t>(-64)},
        {0x40008000, 0x0410, 256, 0},        // each axis its own zoom word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.zoom << " " << c.size);
        Record r(6400, 3200, c.size);
        reg_a6 = r.bytes;
        reg_d6 = c.zoom;
        sprite_zoom_prepare_entity();
        // The offsets are packed the other way round from a position: short axis in the high half,
        // long axis in the low half.
        EXPECT_EQ(reg_d1, (std::uint32_t{c.short_offset} << 16) | c.long_offset);

        // reg_d6 is not loaded again, so this call also relies on the entity form leaving the zoom
        // words intact.
        reg_d3 = c.size;
        reg_d4 = 7;
        sprite_zoom_prepare_regs();
        EXPECT_EQ(reg_d7, (std::uint32_t{c.short_offset} << 16) | c.long_offset);
        EXPECT_EQ(reg_d4, 0x00070007u) << "the attribute word moves to the high half";
    }
}

TEST_F(SpriteEntries, ZoomedBuildersCarryTheZoomWords) {
    Record r(6400, 3200, 0x0410);
    reg_a6 = r.bytes;
    reg_d6 = 0x80008000;
    entity_draw_layer1_zoom();
    EXPECT_EQ(queued(SpriteCategory::layer1).position_long, 0x8064) << "0x8000 zooms like the plain builder";
    EXPECT_EQ(queued(SpriteCategory::layer1).position_short, 0x8032);

    // The zoom offsets are added before the conversion: 6400 + 256 = 6656 is pixel 104 and 3200 +
    // 128 = 3328 is pixel 52. The zoom's 0x4000 takes the place of 0x8000 in both words. The queue
    // was not reset, so this entry is at index 1.
    reg_d6 = 0x40004000;
    entity_draw_layer1_zoom();
    EXPECT_EQ(queued(SpriteCategory::layer1, 1).position_long, 0x4000 | 104);
    EXPECT_EQ(queued(SpriteCategory::layer1, 1).position_short, 0x4000 | 52);
    EXPECT_EQ(reg_d1, 0x40684034u);
    EXPECT_EQ(reg_tmp1 & 0xFFFF, 6400u + 256u);

    // The same position, size and zoom through the register form, which leaves the packed position
    // words in reg_d7, where the entity form leaves them in reg_d1.
    reg_d1 = (6400u << 16) | 3200u;
    reg_d2 = 0x00010002;
    reg_d3 = 0x0410;
    reg_d4 = 0xFFFF0009;
    reg_d6 = 0x40004000;
    sprite_draw_layer5_zoom();
    const SpriteEntry& e = queued(SpriteCategory::layer5);
    EXPECT_EQ(e.position_long, 0x4000 | 104);
    EXPECT_EQ(e.position_short, 0x4000 | 52);
    EXPECT_EQ(e.attribute, 9);
    EXPECT_EQ(reg_d7, 0x40684034u);
    EXPECT_EQ(reg_d4 & 0xFFFF, 9u) << "the attribute word is back in the low half";
}

// The register form's table multiplies a size field of 56 by 56 (the 448-pixel stage-clear
// sprite); the entity form's takes it as 1.
TEST_F(SpriteEntries, SizeFieldFiftySixDiffersBetweenTheForms) {
    // The short field is 0 and its zoom word is 0x8000, so only the long axis moves: 64 x 1 in the
    // entity form against 64 x 56 = 3584 in the register form.
    const std::uint16_t size = 28 << 9;  // long field 28: j = 56
    Record r(0, 0, size);
    reg_a6 = r.bytes;
    reg_d6 = 0x40008000;
    sprite_zoom_prepare_entity();
    EXPECT_EQ(reg_d1 & 0xFFFF, 64u);
    reg_d3 = size;
    sprite_zoom_prepare_regs();
    EXPECT_EQ(reg_d7 & 0xFFFF, 64u * 56u);
}

// A copy of the data and address registers, stored so that an array index equals the register
// number; the index lists of the keep test depend on that order. The temporaries such as reg_tmp
// are not included.
struct Cells {
    std::uint32_t d[8];
    std::uint8_t* a[7];
    static Cells capture() {
        return {{reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7},
                {reg_a0, reg_a1, reg_a2, reg_a3, reg_a4, reg_a5, reg_a6}};
    }
};

// The keep forms leave their registers as they were.
TEST_F(SpriteEntries, KeepFormsKeepTheirRegisters) {
    static std::uint8_t scratch[8][16];
    Record r(100, 200);
    struct Case {
        const char* name;
        void (*op)();
        std::vector<int> kept_d, kept_a;  // indexes that must not change
    };
    const std::vector<int> all_d{0, 1, 2, 3, 4, 5, 6, 7}, all_a{0, 1, 2, 3, 4, 5, 6};
    const Case cases[] = {
        {"sprite_draw_layer2_keep", sprite_draw_layer2_keep, all_d, all_a},
        {"sprite_draw_keep", sprite_draw_keep, all_d, all_a},
        {"sprite_draw_with_score_keep", sprite_draw_with_score_keep, all_d, all_a},
        {"entity_draw_layer4_keep", entity_draw_layer4_keep, {0, 1, 2, 3, 4, 5, 6, 7}, all_a},
        {"entity_draw_with_bombs_keep", entity_draw_with_bombs_keep, all_d, all_a},
        {"entity_draw_with_players_keep", entity_draw_with_players_keep, all_d, all_a},
        {"entity_draw_with_options_keep", entity_draw_with_options_keep, all_d, all_a},
        {"entity_draw_with_player_shots_keep", entity_draw_with_player_shots_keep, all_d, all_a},
        {"entity_draw_with_player_lasers_keep", entity_draw_with_player_lasers_keep, all_d, all_a},
        {"entity_draw_with_special_items_keep", entity_draw_with_special_items_keep, all_d, all_a},
        {"sprite_draw_layer3_zoom_keep", sprite_draw_layer3_zoom_keep, {0, 1, 2, 3, 4, 5, 6, 7}, all_a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every register is loaded again for each case, with distinct fill values and separate
        // scratch rows, so that a register overwritten or exchanged with another shows up. Those
        // that the builders read hold usable input instead, and reg_a6 must point to a real
        // record.
        reg_d0 = 0xD0D0D0D0;
        reg_d1 = (6400u << 16) | 3200u;
        reg_d2 = 0x00120034;
        reg_d3 = 0x0410;
        reg_d4 = 0xD4D40007;
        reg_d5 = 0xD5D5D5D5;
        reg_d6 = 0x40004000;
        reg_d7 = 0xD7D7D7D7;
        reg_a0 = scratch[0];
        reg_a1 = scratch[1];
        reg_a2 = scratch[2];
        reg_a3 = scratch[3];
        reg_a4 = scratch[4];
        reg_a5 = scratch[5];
        reg_a6 = r.bytes;
        const Cells before = Cells::capture();
        c.op();
        const Cells after = Cells::capture();
        for (int i : c.kept_d) EXPECT_EQ(after.d[i], before.d[i]) << "d" << i;
        for (int i : c.kept_a) EXPECT_EQ(after.a[i], before.a[i]) << "a" << i;
    }
    // The queues are not reset between cases. Six of the eleven operations account for this total,
    // one 12-byte entry each; the sum shows that keeping the registers did not come from doing
    // nothing.
    EXPECT_EQ(g_sprite_layer2_used + g_sprite_layer1_used + g_sprite_score_used + g_sprite_layer4_used +
                  g_sprite_bombs_used + g_sprite_layer3_used,
              6 * 12);
    EXPECT_EQ(queued(SpriteCategory::layer3).position_long, 0x4000 | 104);
}

// Each category operation appends to its own queue.
TEST_F(SpriteEntries, CategoryOperationsFillTheirOwnQueue) {
    Record r(6400, 3200);
    struct Case {
        void (*op)();
        SpriteCategory c;
    };
    const Case cases[] = {
        {sprite_draw_with_items, SpriteCategory::items},
        {entity_draw_with_special_items, SpriteCategory::special_items},
        {sprite_draw_with_player_shadows, SpriteCategory::player_shadows},
        {entity_draw_with_players, SpriteCategory::players},
        {entity_draw_with_options, SpriteCategory::options},
        {entity_draw_with_player_shots, SpriteCategory::player_shots},
        {entity_draw_with_player_shots_zoom, SpriteCategory::player_shots},
        {entity_draw_with_player_lasers, SpriteCategory::player_lasers},
        {sprite_draw_with_bullets, SpriteCategory::bullets},
        {sprite_draw_with_bullets_zoom, SpriteCategory::bullets},
        {entity_draw_with_warning, SpriteCategory::warning},
        {sprite_draw_with_laser_trail_keep, SpriteCategory::laser_trail},
        {sprite_draw_with_last_boss_keep, SpriteCategory::last_boss},
        {sprite_draw_with_ship_select_keep, SpriteCategory::ship_select},
        {sprite_draw_with_maximum, SpriteCategory::maximum},
        {sprite_draw_with_hyper_ready, SpriteCategory::hyper_ready},
        {sprite_draw_with_hyper_display, SpriteCategory::hyper_display},
        {sprite_draw_with_score, SpriteCategory::score},
    };
    for (const Case& c : cases) {
        // Player shots and bullets each appear twice in the table, so the count is read first
        // rather than taken as zero; the second operation's entry is then found at index 12 / 12 =
        // 1.
        const std::uint16_t before = sprite_queue_used(c.c);
        // Both forms' inputs are loaded for every case, because an operation may leave results in
        // them: the zoomed entity builder overwrites reg_d1. The natural zoom 0x80008000 adds no
        // offset, so plain and zoomed operations share the expected word 0x8064.
        reg_a6 = r.bytes;
        reg_d1 = (6400u << 16) | 3200u;
        reg_d3 = 0x0410;
        reg_d6 = 0x80008000;
        c.op();
        EXPECT_EQ(sprite_queue_used(c.c), before + 12) << static_cast<int>(c.c);
        EXPECT_EQ(sprite_queue_entries(c.c)[before / 12].position_long, 0x8064) << static_cast<int>(c.c);
    }
}

}  // namespace sprite_entry_test_cases
