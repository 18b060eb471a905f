// What each mid-size kind queues in a frame of the first loop on stage index 0: its body and
// parts on their layers, and the flyers' shadow on layer 4 every other frame.
#include <gtest/gtest.h>

#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/enemies/midsize_bench.hpp"

namespace midsize_drawing_test_cases {

using namespace midsize_bench;

struct DrawCase {
    std::uint8_t kind;
    std::size_t layer, count;  // entries on that layer each frame
    std::size_t shadows;       // layer-4 entries over two frames
};

std::size_t entries(SpriteCategory category) { return sprite_queue_used(category) / SPRITE_ENTRY_BYTES; }

TEST(MidsizeDrawing, BodiesPartsAndShadows) {
    const DrawCase cases[] = {
        {128, 5, 3, 1}, {129, 5, 4, 1}, {130, 5, 2, 1}, {131, 5, 2, 1}, {149, 5, 2, 1},
        {132, 1, 5, 0}, {136, 1, 4, 0}, {151, 1, 2, 0}, {133, 5, 2, 1}, {134, 5, 2, 1},
        {139, 1, 0, 0}, {142, 1, 1, 0}, {137, 1, 1, 0}, {143, 1, 1, 0}, {141, 1, 2, 0},
    };
    const SpriteCategory layers[] = {SpriteCategory::layer1, SpriteCategory::layer1, SpriteCategory::layer2,
                                     SpriteCategory::layer3, SpriteCategory::layer4, SpriteCategory::layer5};
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        std::size_t shadows = 0;
        for (int frame = 0; frame < 2; ++frame) {
            sprite_lists_reset();
            s.run(1);
            EXPECT_EQ(entries(layers[c.layer]), c.count);
            shadows += entries(SpriteCategory::layer4);
        }
        EXPECT_EQ(shadows, c.shadows);
    }
}

// The flyers' shadow (palette 24) over two frames by stage and start line: mid_flyer_e drops it
// on stage 2 beyond line 363, mid_flyer_d on stage 3.
TEST(MidsizeDrawing, ShadowsByStageAndLine) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t stage;
        std::int16_t line;
        std::size_t shadows;
    };
    const Case cases[] = {{149, 0, 400, 1}, {149, 1, 363, 1}, {149, 1, 364, 0}, {149, 2, 400, 1},
                          {131, 1, 1, 1},   {131, 2, 1, 0},   {131, 3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " stage index " << c.stage << " line " << c.line);
        clean();
        EnemyScenario s;
        s.stage(c.stage);
        s.place(c.kind, still_path(s), 0, 4, c.line).player1(0x1000, KIND_X);
        std::size_t shadows = 0;
        for (int frame = 0; frame < 2; ++frame) {
            sprite_lists_reset();
            s.run(1);
            shadows += entries(SpriteCategory::layer4);
            if (entries(SpriteCategory::layer4) != 0) {
                EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer4)[0].attribute & 0x1F, 24) << "palette";
            }
        }
        EXPECT_EQ(shadows, c.shadows);
    }
}

// The hatches on layer 5, second entry after the body, from the body at (0x5000, 0x1C00): code,
// size word and place (body + offset as one 32-bit pair, shifted right by 6 into pixels with
// 0x8000 set): b 0x186E at (-0x0C00, -0x0500), d 0x1878 at (hatch offset 0 - 0x0E00, -0x0C00),
// e 0x187F at (-0x0300, -0x0900).
TEST(MidsizeDrawing, HatchSprites) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t code, size, position_long, position_short;
    };
    const Case cases[] = {{129, 0x186E, 0x0428, 0x8110, 0x805C},
                          {131, 0x1878, 0x0E60, 0x8108, 0x8040},
                          {149, 0x187F, 0x0648, 0x8134, 0x804C}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        sprite_lists_reset();
        s.run(1);
        ASSERT_GE(entries(SpriteCategory::layer5), 2u);
        const SpriteEntry& e = sprite_queue_entries(SpriteCategory::layer5)[1];
        EXPECT_EQ(e.code_high, 0);
        EXPECT_EQ(e.code_low, c.code);
        EXPECT_EQ(e.size, c.size);
        EXPECT_EQ(e.position_long, c.position_long);
        EXPECT_EQ(e.position_short, c.position_short);
    }
}

}  // namespace midsize_drawing_test_cases
