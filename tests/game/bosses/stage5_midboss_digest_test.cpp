// The stage-5 mid-bosses through a synthetic fight each, on the whole objects task with players in
// place, hits on the way and the scroll line stepping: the same start twice gives one digest of
// the gameplay snapshot.
#include <cstdint>

#include <gtest/gtest.h>

#include "game/bosses/stage5_midboss_3.hpp"
#include "game/bosses/stage5_midboss_4.hpp"
#include "game/bosses/stage5_midboss_5.hpp"
#include "game/play/game_flow.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_fight.hpp"

namespace stage5_midboss_digest_test_cases {

using test_support::EnemyScenario;

struct Fight {
    std::uint8_t kind;
    std::uint16_t first_line;
    int frames;
};

void set_up(EnemyScenario& s, const Fight& f) {
    s.objects().record();
    s.place(f.kind, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, static_cast<std::int16_t>(f.first_line));
    for (int frame = 150; frame < f.frames; frame += 41) s.damage(frame, 0, 2500, frame % 2);
    s.player1(0x1000, 0x1800).player2(0x1400, 0x2400);
    s.add_probe([f](EnemyScenario&, int frame) {
        g_scroll_line = static_cast<std::uint16_t>(f.first_line + frame / 16);
    });
}

std::uint64_t fight(const Fight& f) {
    static const test_support::MidbossFight fights{&g_enemy_signal_1, &g_enemy_signal_2, &g_enemy_signal_3,
                                                   &g_enemy_signal_4};
    return fights.run([&](EnemyScenario& s) { set_up(s, f); }, f.frames,
                      [](EnemyScenario& s) { EXPECT_GT(s.bullets.size(), 100u); });
}

TEST(Stage5MidbossDigest, EachFightTwiceGivesOneDigest) {
    // The carrier twice: placed on its own line it leaves at line 496; placed early it is killed.
    for (const Fight& f : {Fight{71, 352, 1400}, Fight{67, 158, 1200}, Fight{STAGE5_MIDBOSS5_KIND, 440, 1000},
                           Fight{STAGE5_MIDBOSS5_KIND, 100, 1500}}) {
        SCOPED_TRACE(static_cast<int>(f.kind));
        const std::uint64_t first = fight(f);
        EXPECT_EQ(first, fight(f));
    }
}

}  // namespace stage5_midboss_digest_test_cases
