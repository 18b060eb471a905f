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

}  // namespace midsize_drawing_test_cases
