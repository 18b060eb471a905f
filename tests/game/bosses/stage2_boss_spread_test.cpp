// The stage-2 boss's spread bullet (kind 51), which no routine of the fight starts, started alone
// through a spawn request: the pictures of its four-frame look list, how it moves and where it is
// drawn with the enemy bullets.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/play/bullets_local.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage2_boss_spread_test_cases {

using test_support::EnemyScenario;

// A four-frame look list of this test's own codes; every link of the enemy bullets' look lists
// points at it while a case runs (set after the scenario's boot has stored them, put back after),
// so whichever look the direction picks shows these frames.
ArcadeLong test_list[4];

struct LinkedLooks {
    std::array<ArcadeLong, 9> kept{};
    LinkedLooks() {
        for (std::size_t i = 0; i < D_0024EBC0.size(); ++i) kept[i] = D_0024EBC0[i];
        for (std::size_t i = 0; i < 4; ++i) test_list[i] = arcade_long_make(static_cast<std::uint32_t>(0x0301 + i));
        for (ArcadeLong& link : D_0024EBC0) link = arcade_long_make(enemy_link_pack(test_list));
    }
    ~LinkedLooks() {
        for (std::size_t i = 0; i < D_0024EBC0.size(); ++i) D_0024EBC0[i] = kept[i];
    }
};

// Requested at (0x3000, 0x1000) with the motion word's low byte the 256-step direction and its
// high byte the speed. The move per frame is the direction's unit pair (179 along the long axis,
// 119 along the short) times the speed / 16:
//   direction 0x40 (a quarter turn), speed 32: short axis +119 * 32 / 16 = +238, long axis 0;
//   direction 0x80 (a half turn), speed 16: long axis -179 * 16 / 16 = -179, short axis 0;
//   direction 0x00, speed 48: long axis +179 * 48 / 16 = +537.
// It starts on the first frame, and its start and first step share that frame, so on frame n it
// stands n moves from the request. The frame countdown (reload 2, from 2) shows frame 0 on its frames 1-2, frame 1 on
// 3-5, frame 2 on 6-8, frame 3 on 9-11, frame 0 again from 12: frame (n / 3) mod 4. Drawn on the
// bullets' queue at its place less (512, 512), each axis on its own, size 0x0210, attribute
// 0x001A.
TEST(Stage2BossSpread, ItsLookListStepsEveryThirdFrameAsItMoves) {
    struct Case {
        std::uint16_t motion;
        int long_step, short_step;
    };
    for (const Case c : {Case{0x2040, 0, 238}, Case{0x1080, -179, 0}, Case{0x3000, 537, 0}}) {
        SCOPED_TRACE(c.motion);
        EnemyScenario s;
        s.objects().player1(0x1000, 0x1C00).record();
        const LinkedLooks looks;  // after the boot's link stores, which objects() makes
        s.request(51, -1);
        const std::size_t state = offsetof(SpawnRequest, slot_copy) + 4;
        arcade_word_write(reg_a0, state, 0x3000);
        arcade_word_write(reg_a0, state + 2, 0x1000);
        arcade_word_write(reg_a0, state + 4, c.motion);
        std::map<int, std::uint32_t> at;
        std::map<int, std::vector<test_support::Drawn>> drawn;
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            if (sc.slot_index() < 0 || g_enemy_slots[sc.slot_index()].in_use == 0) return;
            at[frame] = test_support::pair_of(EnemyScenario::slot_entity(static_cast<std::size_t>(sc.slot_index())));
        });
        s.add_probe([&](EnemyScenario&, int frame) { drawn[frame] = test_support::queued(SpriteCategory::bullets); });
        s.run(16);
        for (int frame = 2; frame <= 16; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(at.count(frame), 1u);
            const int n = frame;
            const std::uint32_t place = test_support::halves(0x30001000u, c.long_step * n, c.short_step * n);
            EXPECT_EQ(at.at(frame), place);
            const std::uint16_t code = static_cast<std::uint16_t>(0x0301 + (n / 3) % 4);
            EXPECT_EQ(drawn[frame], std::vector<test_support::Drawn>{
                                        test_support::drawn_at(test_support::halves(place, -512, -512), code, 0x0210, 0x001A)});
        }
    }
}

}  // namespace stage2_boss_spread_test_cases
