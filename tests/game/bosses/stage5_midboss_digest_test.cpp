// The stage-5 mid-bosses through a synthetic fight each, on the whole objects task with players in
// place, hits on the way and the scroll line stepping: the same start twice gives one digest of
// the gameplay snapshot.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

#include "game/bosses/stage5_midboss_3.hpp"
#include "game/bosses/stage5_midboss_4.hpp"
#include "game/bosses/stage5_midboss_5.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace {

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

void clean_start() {
    task_reset_all();
    fades_reset();
    vibration_stop_all();
    slowdown_init();
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
    g_enemy_signal_1 = g_enemy_signal_2 = g_enemy_signal_3 = g_enemy_signal_4 = 0;
    p1_chain_state_clear();
    p2_chain_state_clear();
    g_p1_hyper_gauge = g_p2_hyper_gauge = 0;
    std::fill(std::begin(g_bg_layer), std::end(g_bg_layer), 0u);
}

std::uint64_t fight(const Fight& f) {
    clean_start();
    EnemyScenario s;
    set_up(s, f);
    s.run(f.frames);
    const std::uint64_t d = EnemyScenario::digest();
    EXPECT_GT(s.bullets.size(), 100u);
    g_enemy_signal_1 = g_enemy_signal_2 = g_enemy_signal_3 = g_enemy_signal_4 = 0;
    g_scroll_line = 0;
    return d;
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

}  // namespace
