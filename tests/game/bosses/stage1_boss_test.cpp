// The stage-1 boss on the bench (the whole objects task, player 1 fixed in place): its entrance,
// the cycle of its modes, the time limit and the final explosion to the stage clear, the side
// kills and the body kill, the Ivory Crown edition's values and held rage, and the routine
// tables it hands the framework.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage1_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/players.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/task.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace {

using test_support::EnemyScenario;
using test_support::ScenarioBossFrame;

constexpr std::uint8_t BOSS_KIND = 14;
constexpr std::size_t BODY = 0, RIGHT = 1, LEFT = 3, GATLING = 5;
constexpr std::size_t TIME_LIMIT_WORD = 6, CANCEL_WORD = 7;
constexpr std::uint8_t ANIM_BODY_EXPLODE = 6;

struct Bench {
    EnemyScenario s;
    explicit Bench(bool ivory = false) {
#if !EMBER_EDITION
        g_ivory_crown_active = ivory ? 1 : 0;
#else
        (void)ivory;
#endif
        task_reset_all();
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        g_player_shots_disabled = 0;
        items_clear();
        s.objects().player1(0x1000, 0x1C00).record();
        // The fixed player stays in play whatever the boss's bullets do to it.
        s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
        s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
    std::uint8_t byte1() const { return boss_present_b1(); }
    void to_fight() {
        while (byte1() != 0x17 && s.frame() < 400) s.run(1);
        ASSERT_EQ(byte1(), 0x17);
    }
    std::int32_t hp(std::size_t word) { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 2 * word)); }
    void hp_set(std::size_t word, std::int32_t v) { arcade_long_write(s.slot()->state, 2 * word, static_cast<std::uint32_t>(v)); }
    std::uint8_t palette(std::size_t entity) { return static_cast<std::uint8_t>(s.entity(entity)->colour); }
    bool destroyed(std::size_t entity) { return arcade_byte_read(s.entity(entity), 31) != 0; }
    const ScenarioBossFrame& frame_at(int f) const { return s.boss_frames.at(static_cast<std::size_t>(f - 1)); }
    // Frames in which a mode was first seen started, in order.
    std::vector<std::pair<int, int>> mode_starts() const {
        std::vector<std::pair<int, int>> starts;
        std::array<std::uint16_t, BOSS_PHASE_SLOTS> before{};
        for (const auto& f : s.boss_frames) {
            for (std::size_t i = 0; i < BOSS_PHASE_SLOTS; ++i) {
                const std::uint16_t w = f.phases[i];
                if ((w & BOSS_SLOT_STARTED) != 0 && w != before[i]) starts.push_back({w & 0xFF, f.frame});
                before[i] = w;
            }
        }
        return starts;
    }
};
bool animation_runs(const ScenarioBossFrame& f, int index) {
    return std::any_of(f.animations.begin(), f.animations.end(), [&](std::uint16_t w) { return w != 0 && (w & 0xFF) == index; });
}
// The step word of the running body explosion, -1 when none runs.
int explosion_step() {
    for (const BossSlot& slot : boss_animation_storage.slots)
        if (slot.word != 0 && (slot.word & 0xFF) == ANIM_BODY_EXPLODE) return slot.data[0] | slot.data[1] << 8;
    return -1;
}

// The undamaged fight: the entrance, the modes' cycle, the time limit's defeat without the clear
// bonus, the steps of the body explosion and the stage clear.
void undamaged_fight(bool ivory) {
    Bench b(ivory);
    std::vector<std::pair<int, int>> steps;  // (step, frame) at each change
    int burst_frame = 0;
    b.s.add_probe([&](EnemyScenario& s, int frame) {
        const int step = explosion_step();
        if (step >= 0 && (steps.empty() || steps.back().first != step)) steps.push_back({step, frame});
        if (burst_frame == 0 && shake_frame != 0) burst_frame = frame;
        (void)s;
    });
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0x05);
    EXPECT_EQ(b.frame_at(1).phases[0], 0x8100) << "mode 0 with the boss";
    EXPECT_EQ(b.s.entity(RIGHT)->flags, BOSS_PART_NO_HITS) << "no hits before the entrance ends";
    EXPECT_EQ(b.s.entity(BODY)->hp, 0x7FFF);
    EXPECT_EQ(b.s.entity(8)->hp, 0) << "entity 8's word 12 is the gatling burst growth";
    if (ivory) {
        EXPECT_EQ(b.hp(2), 40960);
        EXPECT_EQ(b.hp(4), 40960);
    } else {
        EXPECT_EQ(b.hp(2), 36864);
        EXPECT_EQ(b.hp(4), 36864);
    }
    b.s.run(192);
    EXPECT_EQ(b.frame_at(192).phases[0], 0x8100);
    EXPECT_EQ(b.frame_at(193).phases[0], 0) << "mode 0 ends after 192 frames";
    EXPECT_EQ(b.frame_at(193).movement, 0) << "and starts the entrance movement";
    b.to_fight();
    const int fight = b.s.frame();
    for (std::size_t part = 0; part < 7; ++part) EXPECT_EQ(D_00295EA0[part].flags, 0x8001) << "part " << part;
    for (const int anim : {0, 1, 2, 3, 7}) EXPECT_TRUE(animation_runs(b.frame_at(fight), anim)) << anim;
    EXPECT_EQ(std::count_if(b.frame_at(fight).animations.begin(), b.frame_at(fight).animations.end(),
                            [](std::uint16_t w) { return w != 0; }),
              5);
    EXPECT_EQ(b.s.entity(RIGHT)->flags, BOSS_PART_TAKES_HITS);

    while (b.byte1() == 0x17 && b.s.frame() < 11000) b.s.run(1);
    const int defeat = b.s.frame();
    EXPECT_EQ(b.byte1(), 0xD7);
    EXPECT_EQ(defeat, 10800) << "the limit counts every frame from the boss's first";
    EXPECT_EQ(g_boss_score, 0u);
    std::vector<int> order;
    for (const auto& [mode, frame] : b.mode_starts())
        if (frame < defeat) order.push_back(mode);
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{0, 1, 3, 6, 2, 1}));

    while (b.s.removal_frame() == 0 && b.s.frame() < 13000) b.s.run(1);
    ASSERT_NE(b.s.removal_frame(), 0);
    EXPECT_EQ(b.byte1(), 0xCF) << "the stage clear";
    ASSERT_EQ(g_task_start_requests_used, sizeof(TaskSlot));
    EXPECT_EQ(start_requests[0].type & 0xFF, 6);
    std::vector<int> seen;
    for (const auto& [step, frame] : steps) seen.push_back(step);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[0].second, defeat) << "the explosion starts with the defeat";
    EXPECT_EQ(b.s.removal_frame() - steps[6].second, 130) << "128 frames of wait counted down, then the end is seen";
    if (ivory) {
        EXPECT_EQ(burst_frame - steps[5].second, 9) << "the burst after eight frames of wait from the final flash";
        EXPECT_EQ(stage1_boss_final_flash[7], 3);
    } else {
        EXPECT_EQ(burst_frame, 0) << "no Ivory Crown burst";
        EXPECT_EQ(steps[6].second - steps[5].second, 1) << "the big blast follows the final flash at once";
    }
}

TEST(Stage1Boss, AnUndamagedFightRunsItsModesToTheTimeLimitAndTheStageClear) { undamaged_fight(false); }
#if !EMBER_EDITION
TEST(Stage1Boss, TheIvoryCrownFightEndsWithItsBurst) { undamaged_fight(true); }
#endif

// A side killed by either player: its score and hyper item on the kill frame, the other side
// falls next frame without either, modes 4 and 5 a frame later; bullets are cancelled for 110
// frames; the limit counts neither of the two frames.
TEST(Stage1Boss, ASideKillScoresAndTheOtherSideFallsNextFrame) {
    struct Case {
        std::size_t side, other;
        int player;
        std::uint16_t credit;
        const Item* pool;
    };
    const Case cases[] = {{RIGHT, LEFT, 0, 0x10, g_items_hyper_p1},
                          {LEFT, RIGHT, 1, 0x08, g_items_hyper_p2},
                          {RIGHT, LEFT, 1, 0x08, g_items_hyper_p2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " player " << c.player);
        Bench b;
        b.s.player2(0x1000, 0x2400);
        b.to_fight();
        const int k = b.s.frame() + 3;
        std::vector<std::uint16_t> limits, cancels;
        b.s.add_pass_probe([&](EnemyScenario& s, int frame) {
            if (frame >= k - 1 && frame <= k + 112) {
                limits.push_back(s.slot()->state[TIME_LIMIT_WORD]);
                cancels.push_back(g_bullet_cancel);
                g_bullet_cancel = 0;
                g_bullet_cancel_kind = 0;
            }
        });
        b.s.damage(k, c.side, 30000, c.player).damage(k, c.side, 6865, c.player);
        b.s.run(k + 2 - b.s.frame());
        const auto live = [](const Item* pool) { return std::count_if(pool, pool + 6, [](const Item& i) { return i.flags != 0; }); };
        EXPECT_EQ(live(c.pool), 1) << "one hyper item for the killer";
        EXPECT_EQ(live(g_items_hyper_p1) + live(g_items_hyper_p2), 1);
        std::vector<std::pair<int, std::uint32_t>> scores;
        for (const auto& sc : b.s.scores) scores.push_back({sc.frame, sc.value});
        EXPECT_EQ(scores, (std::vector<std::pair<int, std::uint32_t>>{{k, 0x1001}}))
            << "the per-hit point and the kill's 0x1000 on the kill frame, nothing for the other side";
        EXPECT_TRUE(b.destroyed(c.side));
        EXPECT_TRUE(b.destroyed(c.other));
        EXPECT_EQ(b.s.entity(c.other)->flags, BOSS_PART_NO_HITS);
        const auto modes = [&](int frame) {
            std::vector<int> m;
            for (std::uint16_t w : b.frame_at(frame).phases)
                if (w != 0 && (w & 0xFF) >= 4 && (w & 0xFF) <= 5) m.push_back(w & 0xFF);
            std::sort(m.begin(), m.end());
            return m;
        };
        EXPECT_TRUE(modes(k + 1).empty());
        EXPECT_EQ(modes(k + 2), (std::vector<int>{4, 5})) << "both start together on the frame after the fall";
        // Limits seen after frames k - 1, k, k + 1, k + 2: the kill's and the fall's frames count nothing.
        ASSERT_GE(limits.size(), 4u);
        EXPECT_EQ(limits[1], limits[0]);
        EXPECT_EQ(limits[2], limits[0]);
        EXPECT_EQ(limits[3], limits[0] - 1);
        b.s.run(115);
        ASSERT_GE(cancels.size(), 113u);
        EXPECT_EQ(cancels[0], 0);
        for (std::size_t i = 1; i <= 110; ++i) EXPECT_NE(cancels[i], 0) << "cancel frame " << i;
        EXPECT_EQ(cancels[111], 0);
        EXPECT_EQ(b.s.slot()->state[CANCEL_WORD], 0);
    }
}

TEST(Stage1Boss, ASideKilledDuringTheSpinDropsASecondItemAtTheOtherSide) {
    Bench b;
    b.to_fight();
    reinterpret_cast<std::uint16_t*>(b.s.entity(8))[10] = 1;  // entity 8's spin word: the spin is turning
    const int k = b.s.frame() + 1;
    b.s.damage(k, RIGHT, 30000).damage(k, RIGHT, 6865);
    b.s.run(1);
    std::vector<std::int16_t> at;
    for (const Item& i : g_items_hyper_p1)
        if (i.flags != 0) at.push_back(i.x);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_LT(std::abs(at[0] - b.s.entity(RIGHT)->x), 0x100) << "the first at the killed side";
    EXPECT_LT(std::abs(at[1] - b.s.entity(LEFT)->x), 0x100) << "the second at the other";
}

TEST(Stage1Boss, TheBodyKilledByDamageSetsTheClearBonus) {
    Bench b;
    b.to_fight();
    // At most 65535 a frame: the intake reads the accumulator's 16-bit difference.
    const int f = b.s.frame();
    b.s.damage(f + 1, BODY, 30000).damage(f + 1, BODY, 30000).damage(f + 2, BODY, 30000).damage(f + 2, BODY, 3184);
    b.s.run(2);
    EXPECT_EQ(b.hp(0), 0) << "exactly 0 stands";
    EXPECT_EQ(b.byte1(), 0x17);
    b.s.damage(b.s.frame() + 1, BODY, 1);
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0xD7);
    EXPECT_EQ(g_boss_score, 0x30000u);
    EXPECT_TRUE(b.destroyed(RIGHT) && b.destroyed(LEFT)) << "the sides fall with the body, without score";
    EXPECT_EQ(b.hp(2), -1);
    EXPECT_EQ(b.palette(BODY), 19);
    EXPECT_EQ(b.palette(GATLING), 22);
    EXPECT_EQ(b.frame_at(b.s.frame()).movement, 1) << "the dying drift";
    EXPECT_TRUE(animation_runs(b.frame_at(b.s.frame()), ANIM_BODY_EXPLODE));
}

// The body's flash and warning palettes, with the gatling following it.
TEST(Stage1Boss, TheGatlingFlashesWithTheBody) {
    for (const bool ivory : {false, true}) {
#if EMBER_EDITION
        if (ivory) continue;
#endif
        SCOPED_TRACE(ivory);
        Bench b(ivory);
        b.to_fight();
        b.s.damage(b.s.frame() + 1, BODY, 1);
        b.s.run(1);
        EXPECT_EQ(b.palette(BODY), 31);
        EXPECT_EQ(b.palette(GATLING), 31);
        b.s.damage(b.s.frame() + 1, BODY, 1);
        b.s.run(1);
        EXPECT_EQ(b.palette(BODY), 19);
        EXPECT_EQ(b.palette(GATLING), 22);
        const std::int32_t warning = ivory ? 18636 : 27955;
        for (const std::int32_t hp : {warning + 1, warning}) {
            b.hp_set(0, hp);
            do {
                b.s.run(1);
            } while (g_damage_blink_counter != 0);
            const std::uint8_t expected = hp == warning ? 25 : 19;
            EXPECT_EQ(b.palette(BODY), expected) << hp;
            EXPECT_EQ(b.palette(GATLING), hp == warning ? 25 : 22) << hp;
        }
    }
}

#if !EMBER_EDITION
// With both sides gone the rage attacks start, but in the Ivory Crown edition fire only once the
// body is at 18635 hit points or below (their bullet types 3 and 19 are theirs alone here).
TEST(Stage1Boss, TheIvoryCrownRageHoldsItsFireUntilTheBodyIsWeak) {
    Bench b(true);
    b.to_fight();
    b.s.damage(b.s.frame() + 1, RIGHT, 30000).damage(b.s.frame() + 1, RIGHT, 10961);
    b.hp_set(0, 18636);
    const auto rage = [&] {
        return std::count_if(b.s.bullets.begin(), b.s.bullets.end(), [](const auto& x) { return x.type == 3 || x.type == 19; });
    };
    b.s.run(400);
    EXPECT_TRUE(std::any_of(b.s.boss_frames.back().attacks.begin(), b.s.boss_frames.back().attacks.end(),
                            [](std::uint16_t w) { return w != 0 && ((w & 0xFF) == 0 || (w & 0xFF) == 11 || (w & 0xFF) == 12); }))
        << "the modes keep their rage attacks started";
    EXPECT_EQ(rage(), 0);
    b.hp_set(0, 18635);
    b.s.run(200);
    EXPECT_GT(rage(), 0);
}
#endif

TEST(Stage1Boss, ItsRoutineTablesAreWhole) {
    struct Table {
        const BossRoutineTables& table;
        std::size_t size;
    };
    const Table tables[] = {{stage1_boss_mode_routines, 2 * 7}, {stage1_boss_move_routines, 2 * 9},
                            {stage1_boss_fire_routines, 2 * 15}, {stage1_boss_anim_routines, 2 * 21},
                            {stage1_boss_draw_routines, 7}};
    for (const Table& t : tables) {
        EXPECT_EQ(t.table.routines.size(), t.size);
        for (const Routine r : t.table.routines) EXPECT_NE(r, nullptr);
    }
}

}  // namespace
