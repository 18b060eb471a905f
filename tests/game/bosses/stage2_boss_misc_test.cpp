// The stage-2 boss's cannon shell (kind 52), which no routine of the fight starts, started alone
// through a spawn request: its picture and where it is drawn, the blasts it leaves and its motion.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage2_boss_misc_test_cases {

using test_support::EnemyScenario;

// A shell requested at (0x403F, 0x1000) with the motion word 0x0450 (direction 0x50, kept as 0x10,
// a quarter turn along the short axis; speed 4): drawn with the enemy layer-5 draw of its entity
// at its place less (1024, 512), each axis on its own, size 0x0410, attribute 0x001A (its long
// place less 1024 is 0x3C3F, one unit short of the next pixel); its picture
// 0x01B8, then 0x01B7 from frame 3 and back every third frame (reload 2 from 2; its start and first
// step share the request's frame); a blast of kind 6 at its place, draw priority 16, on frame 5 and
// every fifth frame after (reload 4 from 4).
TEST(Stage2BossMisc, TheCannonShellsPicturesAndBlasts) {
    EnemyScenario s;
    s.objects().player1(0x1000, 0x1C00).record();
    s.request(52, -1);
    const std::size_t state = offsetof(SpawnRequest, slot_copy) + 4;
    arcade_word_write(reg_a0, state, 0x403F);
    arcade_word_write(reg_a0, state + 2, 0x1000);
    arcade_word_write(reg_a0, state + 4, 0x0450);
    std::map<int, std::vector<test_support::Drawn>> drawn;
    std::map<int, std::uint32_t> at;
    std::map<int, std::vector<test_support::BlastRow>> blasts;
    s.add_pass_probe([&](EnemyScenario& sc, int frame) {
        if (sc.slot_index() < 0 || g_enemy_slots[sc.slot_index()].in_use == 0) return;
        const EnemyEntity* e = EnemyScenario::slot_entity(static_cast<std::size_t>(sc.slot_index()));
        at[frame] = test_support::pair_of(e);
        EXPECT_EQ(arcade_byte_read(e, 26), 0x10) << frame;
        EXPECT_EQ(arcade_byte_read(e, 27), 4) << frame;
        for (const test_support::BlastRow& r : test_support::started_blast_rows(frame)) blasts[frame].push_back(r);
        explosions_clear();
    });
    s.add_probe([&](EnemyScenario&, int frame) { drawn[frame] = test_support::queued(SpriteCategory::layer5); });
    s.run(16);
    for (int frame = 2; frame <= 16; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(at.count(frame), 1u);
        const std::uint16_t code = (frame / 3) % 2 == 0 ? 0x01B8 : 0x01B7;
        EXPECT_EQ(drawn.at(frame), std::vector<test_support::Drawn>{
                                       test_support::drawn_at(test_support::halves(at.at(frame), -1024, -512), code, 0x0410, 0x001A)});
        const bool blast = frame % 5 == 0;
        ASSERT_EQ(blasts[frame].size(), blast ? 1u : 0u);
        if (blast) {
            EXPECT_EQ(blasts[frame][0].kind, 6);
            EXPECT_EQ(blasts[frame][0].at, at.at(frame));
            EXPECT_EQ(blasts[frame][0].draw_code, 16);
        }
    }
}

}  // namespace stage2_boss_misc_test_cases
