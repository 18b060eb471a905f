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
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/bosses/stage1_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage1_boss_test_cases {

using test_support::EnemyScenario;
using test_support::ScenarioBossFrame;
using test_support::ScenarioBullet;
using test_support::ScenarioExplosion;
using test_support::ScenarioPosition;
using test_support::ScenarioRequest;
using test_support::type_speed_add;

constexpr std::uint8_t BOSS_KIND = 14;
constexpr std::size_t BODY = 0, RIGHT = 1, LEFT = 3, GATLING = 5;
constexpr std::size_t TIME_LIMIT_WORD = 6, CANCEL_WORD = 7;
constexpr std::uint8_t ANIM_BODY_EXPLODE = 6;

struct Bench {
    EnemyScenario s;
    bool keep_player1 = true;
    explicit Bench(bool ivory = false) {
        test_support::stage1_boss_bench_start(s, ivory);
        // The fixed player stays in play whatever the boss's bullets do to it (unless taken out).
        s.add_pass_probe([this](EnemyScenario&, int) {
            if (keep_player1) g_player1[0] = PLAYER_IN_PLAY;
        });
        s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
    }
    ~Bench() {
        test_support::stage1_boss_bench_end();
    }
    std::uint8_t byte1() const { return boss_present_b1(); }
    void to_fight() {
        while (byte1() != 0x17 && s.frame() < 400) s.run(1);
        ASSERT_EQ(byte1(), 0x17);
    }
    // Stops every mode and attack, runs two frames, then starts `attack` with its parameter words.
    void start_attack_alone(std::uint8_t attack, const std::vector<std::uint16_t>& params) {
        boss_phase_stop_all();
        boss_attack_stop_all();
        s.run(2);
        reg_set_w(reg_d0, attack);
        boss_attack_start();
        auto* words = reinterpret_cast<std::uint16_t*>(reg_a0);
        std::size_t i = 1;
        for (const std::uint16_t p : params) words[i++] = p;
    }
    std::int32_t hp(std::size_t word) { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 2 * word)); }
    void hp_set(std::size_t word, std::int32_t v) { arcade_long_write(s.slot()->state, 2 * word, static_cast<std::uint32_t>(v)); }
    std::uint8_t palette(std::size_t entity) { return static_cast<std::uint8_t>(s.entity(entity)->colour); }
    bool destroyed(std::size_t entity) { return arcade_byte_read(s.entity(entity), 30) != 0; }  // low byte of word 15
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
#if !EMBER_EDITION
        if (burst_frame == 0 && shake_frame != 0) burst_frame = frame;  // the burst starts the shake
#endif
        (void)s;
    });
    // Where the burst goes off: its records at the body, the long axis in the high half.
    std::uint32_t burst_at = 0, body_at = 0;
    b.s.add_pass_probe([&](EnemyScenario& s, int) {
#if !EMBER_EDITION
        if (burst_at != 0 || shake_frame == 0) return;
        burst_at = static_cast<std::uint32_t>(static_cast<std::uint16_t>(g_explosions[0].y)) << 16 |
                   static_cast<std::uint16_t>(g_explosions[0].x);
        body_at = static_cast<std::uint32_t>(static_cast<std::uint16_t>(s.entity(BODY)->y)) << 16 |
                  static_cast<std::uint16_t>(s.entity(BODY)->x);
#else
        (void)s;
#endif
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
#if !EMBER_EDITION
    const int defeat = b.s.frame();
    EXPECT_EQ(b.byte1(), 0xD7);
    EXPECT_EQ(defeat, 10800) << "the limit counts every frame from the boss's first";
    EXPECT_EQ(g_boss_score, 0u);
#else
    // No time limit in this edition: the word keeps its 10800 and the fight ends with the kill.
    EXPECT_EQ(b.byte1(), 0x17) << "still fighting after 11000 frames";
    EXPECT_EQ(b.s.slot()->state[TIME_LIMIT_WORD], 10800);
    b.hp_set(0, 0);
    b.s.damage(b.s.frame() + 1, BODY, 1);
    b.s.run(1);
    const int defeat = b.s.frame();
    EXPECT_EQ(b.byte1(), 0xD7);
    EXPECT_EQ(g_boss_score, 0x30000u);
#endif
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
        EXPECT_EQ(burst_at, body_at) << std::hex << burst_at << " " << body_at;
        EXPECT_NE(body_at >> 16, body_at & 0xFFFF) << "the axes differ, so a swap would show";
    } else {
        EXPECT_EQ(burst_frame, 0) << "no Ivory Crown burst";
        EXPECT_EQ(steps[6].second - steps[5].second, 1) << "the big blast follows the final flash at once";
    }
}

TEST(Stage1Boss, AnUndamagedFightRunsItsModesToTheTimeLimitAndTheStageClear) { undamaged_fight(false); }
#if !EMBER_EDITION
TEST(Stage1Boss, TheIvoryCrownFightEndsWithItsBurst) { undamaged_fight(true); }
#else
// With nobody in play past 10800 frames the boss stays, fights on and re-arms nothing: its
// time-limit word keeps its start value.
TEST(Stage1Boss, WithNobodyAliveTheFightGoesOnWithoutATimeLimit) {
    Bench b;
    b.to_fight();
    b.keep_player1 = false;
    b.s.player1_out();
    b.s.run(11000 - b.s.frame());
    EXPECT_EQ(b.byte1(), 0x17);
    EXPECT_EQ(b.s.slot()->state[TIME_LIMIT_WORD], 10800);
    EXPECT_EQ(b.s.removal_frame(), 0);
    EXPECT_EQ(b.hp(0), 93184);
}
#endif

// A side killed by either player: its score and hyper item on the kill frame, the other side
// falls next frame without either, modes 4 and 5 a frame later; bullets are cancelled for 110
// frames; the limit counts neither of the two frames.
// The boss's start loads palettes 21, 22, 23 and 17 from its four start tables and 18 with the
// white of its flashes, and no other; when it moves in, the entrance flash whitens all five with
// 19 (loaded from the boss's palette table) and fades them back at one unit a frame (speed code 3,
// every range arrived after 32).
TEST(Stage1Boss, ItsPalettesShowAndTheEntranceFlashFadesThemBackFromWhite) {
    using namespace boss_palette_checks;
    const std::pair<std::size_t, const std::array<std::uint16_t, 32>*> loads[] = {
        {21, &stage1_boss::D_0025FA70}, {22, &stage1_boss::stage1_boss_start_table}, {23, &stage1_boss::stage1_boss_start_table_2},
        {17, &stage1_boss::stage1_boss_start_table_3}};
    for (const auto& [n, table] : loads) ASSERT_TRUE(differs_from_fill(*table)) << n;
    Bench b;
    fill_sprite_bank();
    b.s.run(1);
    for (const auto& [n, table] : loads) EXPECT_TRUE(holds(sprite_palette(n), *table)) << "palette " << n;
    expect_filled(sprite_palette(18), WHITE);
    expect_others_untouched(g_palette_bank_b, {21, 22, 23, 17, 18});
    b.to_fight();
    for (const std::size_t n : {19, 21, 22, 23, 17}) expect_filled(sprite_palette(n), WHITE);
    EXPECT_EQ(steps_until_done(), 32);
    for (const auto& [n, table] : loads) EXPECT_EQ(snapshot(sprite_palette(n)), faded_from_white(*table)) << "palette " << n;
    EXPECT_EQ(snapshot(sprite_palette(19)), faded_from_white(stage1_boss::stage1_boss_palette)) << "palette 19";
}

// The final flash whitens the body's and the gatling's palettes, 19 and 22, and fades them back
// to what they showed, one unit every second step (speed code 4; the Ivory Crown edition's speed
// code 3 for the first range, one unit a step), every range arrived after 2 x 32.
TEST(Stage1Boss, TheFinalFlashFadesTheBodyAndTheGatlingBackFromWhite) {
    using namespace boss_palette_checks;
    for (const bool ivory : {false, true}) {
        SCOPED_TRACE(ivory);
        Bench b(ivory);
        b.to_fight();
        steps_until_done();
        fades_reset();
        const auto body = snapshot(sprite_palette(19)), gatling = snapshot(sprite_palette(22));
        stage1_boss_final_flash[7] = ivory ? 3 : 4;
        reg_a0 = reinterpret_cast<std::uint8_t*>(stage1_boss_final_flash.data());
        fade_in_and_release();
        expect_filled(sprite_palette(19), WHITE);
        expect_filled(sprite_palette(22), WHITE);
        EXPECT_EQ(steps_until_done(), 64);
        EXPECT_EQ(snapshot(sprite_palette(19)), body);
        EXPECT_EQ(snapshot(sprite_palette(22)), gatling);
        stage1_boss_final_flash[7] = 4;
    }
}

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
        // Limits seen after frames k - 1, k, k + 1, k + 2: the kill's and the fall's frames count
        // nothing (and no frame counts in this edition, which has no time limit).
        ASSERT_GE(limits.size(), 4u);
        EXPECT_EQ(limits[1], limits[0]);
        EXPECT_EQ(limits[2], limits[0]);
        EXPECT_EQ(limits[3], edition::ember ? 10800 : limits[0] - 1);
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

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// ---- The first volley of every attack the boss uses ----

struct Volley {
    std::size_t count = 0;
    std::vector<std::uint16_t> types;     // sorted, unique
    std::vector<int> speeds;              // speed words, sorted
    std::vector<int> turns;               // each bullet's direction minus the first's, in order
    int first_direction = -1;
    std::vector<int> directions;          // in the order fired
    std::vector<ScenarioRequest> requests;
};

// Starts `attack` with its parameters on a boss whose fight is on and whose modes and attacks
// were stopped, and returns what it fires in its first firing frame.
Volley first_volley(std::uint8_t attack, const std::vector<std::uint16_t>& params, std::uint16_t loop, bool ivory,
                    std::int32_t body_hp) {
    Bench b(ivory);
    b.s.loop(loop);
    b.to_fight();
    if (body_hp >= 0) b.hp_set(0, body_hp);
    // The speed the fire family adds to every bullet, as it stood in each frame's enemy pass.
    std::vector<int> added;
    b.s.add_pass_probe([&](EnemyScenario&, int) { added.push_back(g_bullet_speed_bonus + g_hyper_bullet_speed); });
    b.start_attack_alone(attack, params);
    const std::size_t bullets_before = b.s.bullets.size(), requests_before = b.s.requests.size();
    Volley v;
    for (int f = 0; f < 200 && b.s.bullets.size() == bullets_before && b.s.requests.size() == requests_before; ++f) b.s.run(1);
    const int frame = b.s.frame();
    for (std::size_t r = requests_before; r < b.s.requests.size(); ++r) v.requests.push_back(b.s.requests[r]);
    for (std::size_t k = bullets_before; k < b.s.bullets.size(); ++k) {
        const auto& x = b.s.bullets[k];
        if (x.frame != frame) continue;
        ++v.count;
        v.types.push_back(x.type);
        const int bonus = added.at(added.size() - static_cast<std::size_t>(b.s.frame() - x.frame) - 1);
        v.speeds.push_back(static_cast<std::int8_t>(x.speed - type_speed_add(x.type) - bonus));
        if (v.first_direction < 0) v.first_direction = x.direction;
        v.directions.push_back(x.direction);
        v.turns.push_back(static_cast<std::int8_t>(x.direction - v.first_direction));
    }
    std::sort(v.types.begin(), v.types.end());
    v.types.erase(std::unique(v.types.begin(), v.types.end()), v.types.end());
    std::sort(v.speeds.begin(), v.speeds.end());
    return v;
}

struct VolleyCase {
    const char* name;
    std::uint8_t attack;
    std::vector<std::uint16_t> params;
    std::uint16_t loop;
    bool ivory;
    std::size_t count;
    std::vector<std::uint16_t> types;
    std::vector<int> speeds;
    std::vector<int> turns;  // empty: not compared
    int direction;           // -1: aimed, not compared
    std::int32_t body_hp = -1;  // set before the attack starts; -1: as the fight left it
};

std::vector<int> repeated(std::initializer_list<int> values, std::size_t times) {
    std::vector<int> v;
    for (std::size_t i = 0; i < times; ++i) v.insert(v.end(), values);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Stage1BossAttacks, EachFirstVolley) {
    const std::vector<int> none;
    std::vector<VolleyCase> cases = {
        {"0 rage", 0, {}, 0, false, 4, {3}, repeated({0}, 4), {0, -4, 6, -10}, -1},
        {"0 rage, loop 2", 0, {}, 1, false, 8, {3}, repeated({0}, 8), {0, 16, -4, 12, 6, 22, -10, 6}, -1},
        {"1 turrets", 1, {4, 48, 8}, 0, false, 4, {12}, repeated({4}, 4), none, -1},
        {"1 turrets, loop 2", 1, {4, 48, 8}, 1, false, 12, {12}, repeated({4, 4, 6}, 4), none, -1},
        {"3 right beam", 3, {8, 1, static_cast<std::uint16_t>(-2)}, 0, false, 3, {7}, repeated({-2}, 3), {0, 20, 40}, -1},
        {"4 left beam, loop 2", 4, {8, 1, 6}, 1, false, 7, {7}, repeated({10}, 7), {0, 10, 20, 30, 40, 50, 60}, -1},
        {"5 right main gun", 5, {}, 0, false, 2, {19}, repeated({-6}, 2), {0, -128}, -1},
        {"6 left main gun, loop 2", 6, {}, 1, false, 6, {19}, {-5, -5, -5, -5, -5, -5}, none, -1},
        {"11 front guns", 11, {}, 0, false, 4, {19}, repeated({8}, 4), {0, 0, 0, 0}, 128},
        {"12 front spread", 12, {}, 0, false, 10, {19}, repeated({0}, 10), {0, 12, 24, -12, -24, 0, 12, 24, -12, -24}, 128},
        {"12 front spread, loop 2", 12, {}, 1, false, 20, {19}, repeated({0}, 20), none, 120},
        {"13 gatling", 13, {13, 6}, 0, false, 32 + 18, {7, 11},
         [] {
             std::vector<int> v(32, -7);
             for (int row = 0, base = 13; row < 6; ++row, base += 2) {
                 v.push_back(base - 20);
                 v.push_back(base + 2 - 21);
                 v.push_back(base + 2 - 22);
             }
             std::sort(v.begin(), v.end());
             return v;
         }(),
         none, -1},
        {"14 side spread", 14, {}, 0, false, 6, {4}, repeated({-2}, 6), none, -1},
        {"14 side spread, loop 2", 14, {}, 1, false, 14, {3}, repeated({0}, 14), none, -1},
    };
#if !EMBER_EDITION
    const std::vector<VolleyCase> ivory_cases = {
        {"0 rage, Ivory Crown", 0, {}, 0, true, 2, {3}, repeated({0}, 2), {0, -16}, -1, 18635},
        {"1 turrets, Ivory Crown", 1, {5, 48, 8}, 0, true, 4, {12}, repeated({3}, 4), none, -1},
        {"5 right main gun, Ivory Crown loop 2", 5, {}, 1, true, 6, {19}, repeated({-7}, 6), none, -1},
        {"12 front spread, Ivory Crown", 12, {}, 0, true, 10, {19}, repeated({0}, 10),
         {0, 18, 36, -18, -36, -8, 10, 28, -26, -44}, 132, 18635},
        {"14 side spread, Ivory Crown loop 2", 14, {}, 1, true, 14, {4}, repeated({0}, 14), none, -1},
    };
    cases.insert(cases.end(), ivory_cases.begin(), ivory_cases.end());
#endif
    for (const VolleyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Volley v = first_volley(c.attack, c.params, c.loop, c.ivory, c.body_hp);
        EXPECT_EQ(v.count, c.count);
        EXPECT_EQ(v.types, c.types);
        EXPECT_EQ(v.speeds, c.speeds);
        if (!c.turns.empty()) {
            EXPECT_EQ(v.turns, c.turns);
        }
        if (c.direction >= 0) {
            EXPECT_EQ(v.first_direction, c.direction);
        }
    }
}

// The side spread's fan from each side, aimed at the player: 3 bullets 2 apart from aim - 2 in the
// first loop, 7 bullets 4 apart from aim - 12 in the second, so that in both loops the middle
// bullet flies at the aim (the same in both loops: the boss stands at the same place).
TEST(Stage1BossAttacks, TheSideSpreadFansByLoop) {
    const Volley first = first_volley(14, {}, 0, false, -1), second = first_volley(14, {}, 1, false, -1);
    ASSERT_EQ(first.directions.size(), 6u);
    ASSERT_EQ(second.directions.size(), 14u);
    for (std::size_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        const int aim = first.directions[3 * side + 1];
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ(first.directions[3 * side + k], static_cast<std::uint8_t>(aim - 2 + 2 * static_cast<int>(k)));
        for (std::size_t k = 0; k < 7; ++k)
            EXPECT_EQ(second.directions[7 * side + k], static_cast<std::uint8_t>(aim - 12 + 4 * static_cast<int>(k)));
    }
}

// A side warns (palette 25 on quiet frames whose blink counter is 0, while it takes hits) at 11059
// hit points or fewer, never at 11060.
TEST(Stage1Boss, ASideWarnsAt11059HitPointsOrFewer) {
    Bench b;
    b.to_fight();
    for (const std::int32_t hp : {11060, 11059}) {
        SCOPED_TRACE(hp);
        int warned[2] = {0, 0};
        for (int f = 0; f < 128; ++f) {
            b.hp_set(2, hp);  // the right side's long, then the left's
            b.hp_set(4, hp);
            b.s.run(1);
            warned[0] += b.palette(RIGHT) == 25 ? 1 : 0;
            warned[1] += b.palette(LEFT) == 25 ? 1 : 0;
        }
        EXPECT_EQ(warned[0] > 0, hp <= 11059) << warned[0];
        EXPECT_EQ(warned[1] > 0, hp <= 11059) << warned[1];
    }
}

// Attack 8 fires no bullet itself: each shot is a shell request at the side's muzzle.
TEST(Stage1BossAttacks, TheMainGunsBurstRequestsShells) {
    struct Case {
        std::uint16_t loop;
        bool ivory;
        std::vector<std::uint16_t> motions;
        std::uint16_t adjustment;
    };
    std::vector<Case> cases = {{0, false, {0x2020}, static_cast<std::uint16_t>(-1)},
                               {1, false, {0x2020, 0x1A28}, static_cast<std::uint16_t>(-1)}};
#if !EMBER_EDITION
    cases.push_back({0, true, {0x1C20}, static_cast<std::uint16_t>(-3)});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " ivory " << c.ivory);
        const Volley v = first_volley(8, {}, c.loop, c.ivory, -1);
        EXPECT_EQ(v.count, 0u);
        ASSERT_EQ(v.requests.size(), c.motions.size());
        for (std::size_t i = 0; i < c.motions.size(); ++i) {
            EXPECT_EQ(v.requests[i].kind, 30);
            // The shell's motion word and speed adjustment; 0x1A28 is the right side's second shell
            // (0x1A18 the left's): the side is drawn at random, so either may come first.
            if (c.motions[i] == 0x1A28) {
                EXPECT_TRUE(v.requests[i].state[2] == 0x1A28 || v.requests[i].state[2] == 0x1A18);
            } else {
                EXPECT_EQ(v.requests[i].state[2], c.motions[i]);
            }
            EXPECT_EQ(v.requests[i].state[3], c.adjustment);
        }
    }
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// ---- The kinds of the boss's set ----

struct SubBench {
    EnemyScenario s;
    SubBench() {
        g_boss_present = 0;
        s.objects().player1(0x1000, 0x1C00).record();
    }
    ~SubBench() { g_boss_present = 0; }
    // A spawn request of `kind` with its state words.
    void request(std::uint8_t kind, std::initializer_list<std::uint16_t> words) {
        s.request(kind, -1);
        std::size_t at = 22;
        for (const std::uint16_t w : words) {
            arcade_word_write(reg_a0, at, w);
            at += 2;
        }
    }
};

constexpr std::uint32_t SHELL_AT = 0x5000'1C00;

struct ShellRun {
    int started = 0, burst = 0;
    std::vector<ScenarioBullet> bullets;
    std::vector<ScenarioExplosion> explosions;
};
ShellRun shell_run(bool ivory, bool blocked) {
#if !EMBER_EDITION
    g_ivory_crown_active = ivory ? 1 : 0;
#else
    (void)ivory;
#endif
    ShellRun r;
    {
        SubBench b;
        b.request(30, {static_cast<std::uint16_t>(SHELL_AT >> 16), static_cast<std::uint16_t>(SHELL_AT), 0x2020,
                       static_cast<std::uint16_t>(-1)});
        b.s.set(g_bullets_blocked, blocked ? 1 : 0);
        b.s.add_pass_probe([&](EnemyScenario& s, int frame) {
            g_bullets_blocked = blocked ? 1 : 0;  // as the game flow would hold it
            const bool live = std::any_of(g_enemy_slots, g_enemy_slots + ENEMY_SLOT_COUNT,
                                          [](const EnemySlot& e) { return e.in_use != 0; });
            if (r.started == 0 && live) r.started = frame;
            if (r.started != 0 && r.burst == 0 && !live) r.burst = frame;
            (void)s;
        });
        b.s.run(40);
        r.bullets = b.s.bullets;
        r.explosions = b.s.explosions;
        b.s.set(g_bullets_blocked, 0);
    }
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
    return r;
}

TEST(Stage1BossShell, BurstsOnItsThirtySecondFrameIntoThreeRings) {
    for (const bool ivory : {false, true}) {
#if EMBER_EDITION
        if (ivory) continue;
#endif
        SCOPED_TRACE(ivory);
        const ShellRun r = shell_run(ivory, false);
        ASSERT_NE(r.started, 0);
        EXPECT_EQ(r.burst - r.started, 31) << "the 32nd frame counting its start frame";
        ASSERT_EQ(r.bullets.size(), 48u);
        for (const auto& x : r.bullets) EXPECT_EQ(x.frame, r.burst);
        ASSERT_EQ(r.explosions.size(), 1u);
        EXPECT_EQ(r.explosions[0].kind, 1);
        // Ring k: 16 bullets of type 3 + k, in rising 64-step directions d + 2k, d + 2k + 4, ...
        const int d = r.bullets[0].direction / 4;
        const int speeds[3] = {-1, ivory ? -5 : -6, ivory ? -8 : -11};
        for (int ring = 0; ring < 3; ++ring) {
            for (int k = 0; k < 16; ++k) {
                const auto& x = r.bullets[static_cast<std::size_t>(16 * ring + k)];
                EXPECT_EQ(x.type, 3 + ring);
                EXPECT_EQ(x.direction, ((d + 2 * ring + 4 * k) & 63) * 4) << ring << " " << k;
                EXPECT_EQ(static_cast<std::int8_t>(x.speed - type_speed_add(x.type) - g_bullet_speed_bonus -
                                                   g_hyper_bullet_speed),
                          speeds[ring]);
            }
        }
    }
    const ShellRun blocked = shell_run(false, true);
    EXPECT_EQ(blocked.burst - blocked.started, 31);
    EXPECT_TRUE(blocked.bullets.empty()) << "no bullets while they are blocked";
    EXPECT_EQ(blocked.explosions.size(), 1u) << "the burst's explosion all the same";
}

TEST(Stage1BossShell, GoesWithOneExplosionOnceTheBossIsBeaten) {
    SubBench b;
    b.request(30, {0x5000, 0x1C00, 0x2020, 0});
    b.s.run(5);
    ASSERT_EQ(b.s.removal_frame(), 0);
    b.s.set(g_boss_present, 0xD705);
    b.s.run(1);
    EXPECT_EQ(b.s.removal_frame(), 6);
    EXPECT_TRUE(b.s.bullets.empty());
    ASSERT_EQ(b.s.explosions.size(), 1u);
    EXPECT_EQ(b.s.explosions[0].kind, 1);
}

// The breakable bullets no routine requests: their look tables give them no frame table, which
// leaves their picture as it is; once the boss is beaten a is gone with an explosion and b
// bursts into four bullets of type 5.
TEST(Stage1BossBreakableBullets, FlyWithoutFramesAndGoWhenTheBossIsBeaten) {
    {
        SubBench b;
        b.request(15, {0x5000, 0x1C00, 0x0420});
        b.s.run(1);
        EnemySlot* slot = b.s.slot();
        ASSERT_NE(slot, nullptr);
        arcade_long_write(slot->state, 22, 0);  // no frame table
        const std::uint32_t code = static_cast<std::uint32_t>(b.s.entity()->sprite[0]) << 16 | b.s.entity()->sprite[1];
        b.s.run(10);
        EXPECT_EQ(static_cast<std::uint32_t>(b.s.entity()->sprite[0]) << 16 | b.s.entity()->sprite[1], code);
        EXPECT_LT(b.s.positions().back().y, 0x5000) << "it flies";
        b.s.set(g_boss_present, 0xD705).run(1);
        EXPECT_EQ(b.s.removal_frame(), 12);
        EXPECT_TRUE(b.s.bullets.empty());
        ASSERT_EQ(b.s.explosions.size(), 1u);
        EXPECT_EQ(b.s.explosions[0].kind, 1);
    }
    {
        SubBench b;
        b.request(31, {0x5000, 0x1C00, 0x0480, static_cast<std::uint16_t>(-2), 0, 0x0300});
        b.s.run(3);
        ASSERT_EQ(b.s.removal_frame(), 0);
        b.s.set(g_boss_present, 0xD705).run(1);
        EXPECT_EQ(b.s.removal_frame(), 4);
        ASSERT_EQ(b.s.bullets.size(), 4u);
        for (const auto& x : b.s.bullets) EXPECT_EQ(x.type, 5);
        ASSERT_EQ(b.s.explosions.size(), 1u);
        EXPECT_EQ(b.s.explosions[0].kind, 2);
    }
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// What the part draws queue once the fight is on: the body on layer 3 at its place and, on
// layer 5, record 24 of the entrance pictures, which the sprite renderer draws as nothing.
TEST(Stage1BossDraws, TheBodyAndTheEntrancePartsLastRecordAreQueued) {
    Bench b;
    b.to_fight();
    b.s.run(1);
    const auto find = [](SpriteCategory layer, std::uint16_t code_low) -> const SpriteEntry* {
        const SpriteEntry* e = sprite_queue_entries(layer);
        for (std::size_t i = 0; i < sprite_queue_used(layer) / SPRITE_ENTRY_BYTES; ++i)
            if (e[i].code_low == code_low) return &e[i];
        return nullptr;
    };
    const SpriteEntry* body = find(SpriteCategory::layer3, 0x195E);
    ASSERT_NE(body, nullptr);
    const std::uint32_t at = test_support::sprite_words_at(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(b.s.entity(BODY)->y)) << 16 |
         static_cast<std::uint16_t>(b.s.entity(BODY)->x)) -
        0x19FF0C00u);
    EXPECT_EQ(body->position_long, at >> 16);
    EXPECT_EQ(body->position_short, at & 0xFFFF);
    EXPECT_EQ(body->size, 0x1A60);
    EXPECT_EQ(body->attribute & 0xFF, 19);
    const SpriteEntry* entrance = find(SpriteCategory::layer5, 0xFE00);
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(entrance->code_high, 0xA201);
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// The entrance piece drifts for 288 frames, turns to direction 55 at speed 5 and speeds up, its
// picture running one code a frame until its speed reaches 16 and three from then on; it leaves
// past -8703 on the short axis, and stands drawn in place while enemies are stopped.
TEST(Stage1BossEntrancePiece, DriftsTurnsAndSpeedsAway) {
    // The edge: a piece held still (speed 0) at -8703 stays; at -8704 it goes in that frame.
    for (const auto& [x, gone] : {std::pair<std::int16_t, bool>{-8703, false}, {-8704, true}}) {
        SCOPED_TRACE(x);
        EnemyScenario e;
        e.player1(0x1000, 0x1C00);
        e.place(36, e.path({0x60, 0x00, 0x1C, 0x00, 0xC0, 2, 0x20, 0}), 0x01);
        e.run(1);
        ASSERT_EQ(e.removal_frame(), 0);
        e.entity()->x = x;
        arcade_byte_write(e.entity(), 27, 0);
        e.run(1);
        EXPECT_EQ(e.removal_frame(), gone ? 2 : 0);
        if (!gone) {
            EXPECT_EQ(e.entity()->x, x) << "held still";
        }
    }
    EnemyScenario s;
    s.player1(0x1000, 0x1C00);
    // Start at (0x6000, 0x1C00), speed 2, direction 32 held.
    s.place(36, s.path({0x60, 0x00, 0x1C, 0x00, 0xC0, 2, 0x20, 0}), 0x01);
    std::vector<int> directions, speeds, offsets;
    s.add_probe([&](EnemyScenario& sc, int) {
        EnemySlot* slot = sc.slot();
        EnemyEntity* e = sc.removal_frame() == 0 ? sc.entity() : nullptr;
        directions.push_back(e ? arcade_byte_read(e, 26) : -1);
        speeds.push_back(e ? arcade_byte_read(e, 27) : -1);
        offsets.push_back(slot && e ? slot->state[7] : -1);
    });
    s.run(320);
    const auto turn = static_cast<std::size_t>(std::find(directions.begin(), directions.end(), 55) - directions.begin());
    ASSERT_LT(turn + 17, directions.size());
    EXPECT_EQ(turn + 1, 288u) << "the 288th frame";
    EXPECT_EQ(speeds[turn], 5);
    EXPECT_EQ(speeds[turn + 7], 5);
    EXPECT_EQ(speeds[turn + 8], 6) << "the first rise 8 frames after the turn";
    EXPECT_EQ(speeds[turn + 16], 6);
    EXPECT_EQ(speeds[turn + 17], 7) << "then one every 9 frames";
    EXPECT_EQ((offsets[11] - offsets[10]) & 0x3F, 4) << "one code a frame";

    const ScenarioPosition before = s.positions().back();

    s.set(g_enemies_stopped, 1).run(20);
    EXPECT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(s.positions().back().y, before.y);
    EXPECT_EQ(s.positions().back().x, before.x);
    s.set(g_enemies_stopped, 0);
    while (s.removal_frame() == 0 && s.frame() < 3000) s.run(1);
    ASSERT_NE(s.removal_frame(), 0);
    const auto fast = std::find_if(speeds.begin(), speeds.end(), [](int v) { return v >= 16; });
    ASSERT_NE(fast, speeds.end());
    const auto at = static_cast<std::size_t>(fast - speeds.begin());
    ASSERT_LT(at + 2, offsets.size());
    EXPECT_EQ((offsets[at + 2] - offsets[at + 1]) & 0x3F, 12) << "three codes a frame from speed 16";
    const std::int16_t last_x = s.positions()[static_cast<std::size_t>(s.removal_frame() - 2)].x;
    EXPECT_GE(last_x, -8703) << "the frame before it left it was still in";
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// A killed side falls as a wreck: its zoom shrinks by 2048 a drop (a side at rest starts at
// 0x8000) until the second word turns negative, then its part is hidden; it keeps its ground
// position while the field scrolls sideways. The left wreck's smoke emitters throw explosions of
// kinds 16 and 6, the right wreck has none.
TEST(Stage1BossWreck, ShrinksByItsDropsAndKeepsItsGroundPosition) {
    for (const std::size_t side : {RIGHT, LEFT}) {
        SCOPED_TRACE(side);
        Bench b;
        b.to_fight();
        const std::size_t rotor = side + 1;
        const std::uint16_t part = side == RIGHT ? 0 : 1;
        const int k = b.s.frame() + 1;
        b.s.damage(k, side, 30000).damage(k, side, 6865);
        std::vector<std::uint16_t> zooms;
        std::vector<std::int16_t> xs;
        std::vector<std::pair<std::int16_t, std::int16_t>> sides;  // (right x, left x) by frame
        int hidden = 0;
        b.s.add_probe([&](EnemyScenario& s, int frame) {
            if (frame < k) return;
            const std::uint16_t z = reinterpret_cast<const std::uint16_t*>(s.entity(rotor))[4];
            if (frame > k && (zooms.empty() || zooms.back() != z)) zooms.push_back(z);
            xs.push_back(s.entity(side)->x);
            sides.push_back({s.entity(RIGHT)->x, s.entity(LEFT)->x});
            if (hidden == 0 && (D_00295EA0[part].flags & BOSS_PART_SHOWN) == 0) hidden = frame;
            g_side_scroll_step = 64;  // the field moves sideways from the next frame on
        });
        b.s.run(400);
        g_side_scroll_step = 0;
        ASSERT_NE(hidden, 0);
        std::vector<std::uint16_t> expected;
        for (int z = 0x8000; z >= 0; z -= 0x800) expected.push_back(static_cast<std::uint16_t>(z));
        EXPECT_EQ(zooms, expected) << "0x8000 at rest, 2048 less a drop, 0 when the word went negative";
        for (std::size_t i = 2; i < 20; ++i) EXPECT_EQ(xs[i], xs[i - 1] - 64) << i;
        // The other side falls a frame later and wrecks too: the emitters' explosions all lie at
        // the left side.
        int smoke[2] = {0, 0};
        for (const auto& e : b.s.explosions) {
            if ((e.kind != 16 && e.kind != 6) || e.frame < k) continue;
            const auto x = static_cast<std::int16_t>(e.position);
            const auto& [right_x, left_x] = sides.at(static_cast<std::size_t>(e.frame - k));
            ++smoke[std::abs(x - left_x) < std::abs(x - right_x) ? 1 : 0];
        }
        EXPECT_EQ(smoke[0], 0) << "none at the right side";
        EXPECT_GT(smoke[1], 0);
    }
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// The sides' draws by orbit direction: at rest (right 64, left 192) each once on layer 3; off
// 192 the right side on its orbit's layer, the left on its orbit's layer and again on layer 3.
TEST(Stage1BossDraws, TheLeftSideIsQueuedTwiceOffItsRestingOrbit) {
    Bench b;
    b.to_fight();
    const auto sides_on = [](SpriteCategory layer) {
        const SpriteEntry* e = sprite_queue_entries(layer);
        int n = 0;
        for (std::size_t i = 0; i < sprite_queue_used(layer) / SPRITE_ENTRY_BYTES; ++i) n += e[i].size == 0x1460 ? 1 : 0;
        return n;
    };
    b.s.run(1);
    EXPECT_EQ(sides_on(SpriteCategory::layer3), 2);
    EXPECT_EQ(sides_on(SpriteCategory::layer2) + sides_on(SpriteCategory::layer4), 0);
    // Orbit direction 100 (entry 3 of the rotor draws: layer 2) for both sides.
    for (const std::size_t rotor : {std::size_t{2}, std::size_t{4}}) {
        std::uint16_t& orbit = reinterpret_cast<std::uint16_t*>(b.s.entity(rotor))[5];
        orbit = static_cast<std::uint16_t>((orbit & 0xFF00) | 100);
    }
    b.s.run(1);
    EXPECT_EQ(sides_on(SpriteCategory::layer2), 2) << "each side on its orbit's layer";
    EXPECT_EQ(sides_on(SpriteCategory::layer3), 1) << "the left side once more";
}

// A beam of variant 0 fires nothing, yet keeps its slot for its four shot steps.
TEST(Stage1BossAttacks, ABeamOfVariantZeroHoldsItsSlotForFourSteps) {
    Bench b;
    b.to_fight();
    b.start_attack_alone(3, {4, 0});
    const std::size_t bullets = b.s.bullets.size();
    int busy = 0;
    for (int f = 0; f < 40; ++f) {
        b.s.run(1);
        if (b.s.boss_frames.back().attacks[0] != 0) ++busy;
    }
    EXPECT_EQ(b.s.bullets.size(), bullets);
    EXPECT_EQ(busy, 15) << "steps on its first frame and every fifth after; the fourth ends it";
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// The fight in the whole objects task, second loop, two players, hits on the body and the sides:
// the same run twice, and a run saved midway, taken elsewhere and brought back, end in the same
// gameplay snapshot.
std::uint64_t fight_run(int save_at) {
    Bench b;
    b.s.rng(0x0040).rank(120).loop(1).player2(0x1000, 0x2800);
    // Every run starts from one state: what earlier runs and tests leave in the gameplay globals
    // the bench does not set (palettes, the players' slots) is put back as the first run found it.
    static std::vector<std::uint8_t> start;
    if (start.empty()) {
        start = EnemyScenario::save();
    } else {
        EXPECT_TRUE(EnemyScenario::restore(start));
    }
    for (int f = 280; f < 900; f += 9) b.s.damage(f, f % 3 == 0 ? BODY : (f % 3 == 1 ? RIGHT : LEFT), 400, f % 2);
    if (save_at > 0) {
        b.s.run(save_at);
        const EnemyScenario::Mark mark = b.s.mark();
        EXPECT_FALSE(mark.snapshot.empty());
        b.s.rng(0x1234);
        b.s.entity(BODY)->y = static_cast<std::int16_t>(b.s.entity(BODY)->y + 0x100);
        b.s.run(50);
        EXPECT_NE(EnemyScenario::save(), mark.snapshot);
        EXPECT_TRUE(b.s.back_to(mark)) << "the mid-fight state is one the quick load takes";
    }
    b.s.run(900 - b.s.frame());
    EXPECT_EQ(b.byte1(), 0x17) << "still fighting";
    return EnemyScenario::digest();
}

TEST(Stage1BossBench, RunsRepeatAndRestoreToTheSameDigest) {
    const std::uint64_t first = fight_run(0);
    EXPECT_EQ(fight_run(0), first);
    EXPECT_EQ(fight_run(500), first) << "saved during the fight";
    EXPECT_EQ(fight_run(100), first) << "saved during the entrance wait";
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// With both sides gone, modes 3 and 2 hand over on their first frame (3 to 6, 2 to 1), so the
// cycle is mode 1 and mode 6.
TEST(Stage1Boss, WithBothSidesGoneTheCycleIsModes1And6) {
    Bench b;
    b.to_fight();
    const int k = b.s.frame() + 1;
    b.s.damage(k, RIGHT, 30000).damage(k, RIGHT, 6865);
    b.s.run(2500);
    std::vector<std::pair<int, int>> starts;
    for (const auto& [mode, frame] : b.mode_starts())
        if (frame > k + 1 && mode != 4 && mode != 5) starts.push_back({mode, frame});
    std::vector<int> order;
    for (const auto& [mode, frame] : starts) order.push_back(mode);
    ASSERT_GE(order.size(), 6u);
    // Modes 3 and 2 start and hand over within their first step: no frame ever ends with them.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 6), (std::vector<int>{6, 1, 6, 1, 6, 1}));
}

TEST(Stage1Boss, TheBodyFallenWithNobodyAliveComesBackTo512) {
    Bench b;
    b.to_fight();
    b.hp_set(0, 100);
    b.s.player1_out();
    b.s.damage(b.s.frame() + 1, BODY, 200);
    b.s.run(1);
    EXPECT_EQ(b.hp(0), 512);
    EXPECT_EQ(b.byte1(), 0x17);
    EXPECT_EQ(g_boss_score, 0u);
}

// In a simulation game a part's gains stop at its starting hit points: the body at 93184, a side
// at 36864 (40960 in the Ivory Crown edition).
TEST(Stage1Boss, ASimulationGamesGainsStopAtTheStartingHitPoints) {
    for (const bool ivory : {false, true}) {
#if EMBER_EDITION
        if (ivory) continue;
#endif
        SCOPED_TRACE(ivory);
        Bench b(ivory);
        b.s.game_mode(2);
        b.to_fight();
        b.s.damage(b.s.frame() + 1, BODY, 100).damage(b.s.frame() + 1, RIGHT, 100);
        b.s.run(1);
        EXPECT_EQ(b.hp(0), 93184 - 100);
        b.s.damage(b.s.frame() + 1, BODY, -300).damage(b.s.frame() + 1, RIGHT, -300);
        b.s.run(1);
        EXPECT_EQ(b.hp(0), 93184);
        EXPECT_EQ(b.hp(2), ivory ? 40960 : 36864);
    }
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// The final body explosion after a time-limit defeat (a kill in the second edition; D: the frame
// the defeat starts it), at the body as it drifts. D + 1:
// the body debris list (its last entry switches spark A on). Spark A, two explosions of kind 16
// at the body, from D + 2 every 9 frames; 32 frames of wait later (D + 34) the second list, step 2
// and spark B, whose count of 18 lets its first kind-5 explosion go at D + 53 and then every 10
// frames. 128 frames after that the chain: eight records 13 frames apart from D + 163, the eighth
// (D + 254) ends step 2; then sixteen records, the first 13 frames on and then every 5 frames, the
// sixteenth (D + 342) ends step 3.
TEST(Stage1BossExplosion, ItsListsSparksAndChainComeAtTheirFrames) {
    Bench b;
    b.to_fight();
#if !EMBER_EDITION
    b.s.slot()->state[TIME_LIMIT_WORD] = 3;
#else
    b.hp_set(0, 0);  // this edition has no time limit: a kill three frames on
    b.s.damage(b.s.frame() + 3, BODY, 1);
#endif
    std::vector<std::pair<int, int>> steps;
    std::vector<std::uint32_t> body_at;  // the body's pair after each frame's enemy pass
    b.s.add_pass_probe([&](EnemyScenario& s, int) {
        body_at.push_back(static_cast<std::uint32_t>(static_cast<std::uint16_t>(s.entity(BODY)->y)) << 16 |
                          static_cast<std::uint16_t>(s.entity(BODY)->x));
    });
    b.s.add_probe([&](EnemyScenario&, int frame) {
        const int step = explosion_step();
        if (step >= 0 && (steps.empty() || steps.back().first != step)) steps.push_back({step, frame});
    });
    const int first = b.s.frame() + 1;
    b.s.run(400);
    ASSERT_GE(steps.size(), 5u);
    const int d = steps[0].second;
    EXPECT_EQ(steps[0].first, 0);
    const std::vector<std::pair<int, int>> expected_steps{{0, d}, {1, d + 1}, {2, d + 34}, {3, d + 254}, {4, d + 342}};
    const std::vector<std::pair<int, int>> seen(steps.begin(), steps.begin() + 5);
    EXPECT_EQ(seen, expected_steps);

    // The defeat wrecks the sides as well; their explosions lie at the sides, these at the body.
    std::vector<int> debris_kinds, spark_a, spark_b;
    for (const auto& e : b.s.explosions) {
        if (e.frame < d || e.position != body_at.at(static_cast<std::size_t>(e.frame - first))) continue;
        if (e.frame == d + 1) debris_kinds.push_back(e.kind);
        if (e.frame > d + 162) continue;  // the chain's records and bursts from here on
        if (e.kind == 16) spark_a.push_back(e.frame - d);
        if (e.kind == 5 && e.frame > d + 1) spark_b.push_back(e.frame - d);
    }
    EXPECT_EQ(debris_kinds, (std::vector<int>{133, 135, 13, 135, 135, 7, 5, 13}));
    std::vector<int> expected_a, expected_b;
    for (int f = 2; f <= 162; f += 9) expected_a.insert(expected_a.end(), {f, f});
    for (int f = 53; f <= 162; f += 10) expected_b.push_back(f);
    EXPECT_EQ(spark_a, expected_a);
    EXPECT_EQ(spark_b, expected_b);
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// Breakable bullet b's burst once the boss is beaten: four bullets of type 5 from its place, each
// with two draws of rng_next, r1 and r2: direction = direction byte x 4 + r1 x (spread + 1)
// (256 steps), speed adjustment = the burst adjustment + r2 halved as a signed value (-7 gives -4,
// -1 gives -1) - 6. Direction byte 0x21 (x 4: 0x84), spread 3, adjustment -2.
TEST(Stage1BossBreakableBullets, BBurstsIntoFourBulletsSpreadByItsDraws) {
    // From cursor 3 the eight draws (entries 4 to 11) are 5, -3, 0, -7, 6, -1, -4, 1: three odd
    // negative second draws, where a halving that rounds toward 0 would show.
    constexpr std::uint16_t CURSOR = 3;
    struct Expected {
        int direction, adjustment;
    };
    const Expected expected[4] = {
        {0x98, -10},  // 0x84 + 4 x 5; -2 + (-3 >> 1 = -2) - 6
        {0x84, -12},  // 0x84 + 4 x 0; -2 + (-7 >> 1 = -4) - 6
        {0x9C, -9},   // 0x84 + 4 x 6; -2 + (-1 >> 1 = -1) - 6
        {0x74, -8},   // 0x84 - 4 x 4; -2 + (1 >> 1 = 0) - 6
    };
    SubBench b;
    b.request(31, {0x5000, 0x1C00, 0x0421, static_cast<std::uint16_t>(-2), 0, 0x0300});
    b.s.run(3);
    ASSERT_EQ(b.s.removal_frame(), 0);
    const ScenarioPosition at = b.s.positions().back();
    b.s.set(g_boss_present, 0xD705).rng(CURSOR).run(1);
    EXPECT_EQ(b.s.removal_frame(), 4);
    ASSERT_EQ(b.s.bullets.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& x = b.s.bullets[i];
        EXPECT_EQ(x.type, 5);
        EXPECT_EQ(x.direction, expected[i].direction);
        EXPECT_EQ(static_cast<std::int8_t>(x.speed - type_speed_add(x.type) - g_bullet_speed_bonus - g_hyper_bullet_speed),
                  expected[i].adjustment);
        EXPECT_EQ(x.origin, static_cast<std::uint32_t>(static_cast<std::uint16_t>(at.y)) << 16 |
                                static_cast<std::uint16_t>(at.x));
    }
    ASSERT_EQ(b.s.explosions.size(), 1u);
    EXPECT_EQ(b.s.explosions[0].kind, 2);
}

}  // namespace stage1_boss_test_cases

namespace stage1_boss_test_cases {

// ---- Where each attack's bullets leave ----

// A position pair plus an offset pair, half by half (no carry between the axes).
std::uint32_t at_offset(std::uint32_t at, int dy, int dx) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>((at >> 16) + dy)) << 16 |
           static_cast<std::uint16_t>((at & 0xFFFF) + dx);
}

// The bullets of `attack`'s first firing frame as rows (frame 0), each origin the bullet's origin
// less entity `part`'s position, half by half.
std::vector<test_support::ShotRow> first_shots(std::uint8_t attack, const std::vector<std::uint16_t>& params, std::size_t part) {
    std::vector<std::uint32_t> part_at;  // after each frame's pass; before the bench, which may run its probes
    std::vector<int> added;
    Bench b;
    b.to_fight();
    b.s.add_pass_probe([&](EnemyScenario& s, int) {
        const EnemyEntity* e = s.entity(part);
        part_at.push_back(e == nullptr ? 0
                                       : static_cast<std::uint32_t>(static_cast<std::uint16_t>(e->y)) << 16 |
                                             static_cast<std::uint16_t>(e->x));
        added.push_back(g_bullet_speed_bonus + g_hyper_bullet_speed);
    });
    b.start_attack_alone(attack, params);
    const std::size_t before = b.s.bullets.size();
    for (int f = 0; f < 200 && b.s.bullets.size() == before; ++f) b.s.run(1);
    std::vector<test_support::ShotRow> shots;
    for (std::size_t k = before; k < b.s.bullets.size(); ++k) {
        const auto& x = b.s.bullets[k];
        const std::uint32_t at = part_at.at(part_at.size() - static_cast<std::size_t>(b.s.frame() - x.frame) - 1);
        const int bonus = added.at(added.size() - static_cast<std::size_t>(b.s.frame() - x.frame) - 1);
        shots.push_back({0, x.type, x.direction & 0xFF, static_cast<std::int8_t>(x.speed - type_speed_add(x.type) - bonus),
                         static_cast<std::uint32_t>(static_cast<std::uint16_t>((x.origin >> 16) - (at >> 16))) << 16 |
                             static_cast<std::uint16_t>((x.origin & 0xFFFF) - (at & 0xFFFF))});
    }
    return shots;
}

std::uint32_t offset(int dy, int dx) { return at_offset(0, dy, dx); }

// The front guns and the ports sit at fixed offsets from the body; the side muzzles are the
// side's position less 0x093FFEC0 (right) or 0x09400140 (left) as one 32-bit value, which with a
// side's short axis below 0xFEC0 and above 0x0140 is 0x0940 up the long axis and 0x0140 out.
TEST(Stage1BossAttacks, BulletsLeaveFromTheirGunsAndMuzzles) {
    struct Case {
        const char* name;
        std::uint8_t attack;
        std::vector<std::uint16_t> params;
        std::size_t part;
        std::vector<std::uint32_t> from;  // in firing order
        std::vector<int> directions;      // in firing order; empty: aimed or random, only turns below
        std::vector<int> turns;           // each direction less the first; empty: not compared
    };
    const std::uint32_t right_muzzle = offset(-0x0940, 0x0140), left_muzzle = offset(-0x0940, -0x0140);
    const std::vector<Case> cases = {
        {"11 front guns: guns 1, 3, 0, 2 straight down", 11, {}, BODY,
         {offset(-5312, 1024), offset(-5952, 1024), offset(-5312, -1024), offset(-5952, -1024)},
         {128, 128, 128, 128}, {}},
        {"12 front spread: five from gun 0, five from gun 1", 12, {}, BODY,
         {offset(-5312, -1024), offset(-5312, -1024), offset(-5312, -1024), offset(-5312, -1024), offset(-5312, -1024),
          offset(-5312, 1024), offset(-5312, 1024), offset(-5312, 1024), offset(-5312, 1024), offset(-5312, 1024)},
         {128, 140, 152, 116, 104, 128, 140, 152, 116, 104}, {}},
        {"0 rage: ports 2, 3, 0, 1", 0, {}, BODY,
         {offset(-2688, -576), offset(-2688, 576), offset(-1152, -896), offset(-1152, 896)}, {}, {0, -4, 6, -10}},
        {"5 right main gun", 5, {}, RIGHT, {right_muzzle, right_muzzle}, {}, {0, -128}},
        {"6 left main gun", 6, {}, LEFT, {left_muzzle, left_muzzle}, {}, {0, -128}},
        {"3 right beam", 3, {8, 1, 0}, RIGHT, {right_muzzle, right_muzzle, right_muzzle}, {}, {0, 20, 40}},
        {"4 left beam", 4, {8, 1, 0}, LEFT, {left_muzzle, left_muzzle, left_muzzle}, {}, {0, 20, 40}},
        {"1 turrets 0 to 3", 1, {4, 48, 8}, BODY,
         {offset(0x09C0, 0x0400), offset(0x09C0, -0x03C0), offset(0x0F40, 0x0600), offset(0x0F40, -0x0640)}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<test_support::ShotRow> shots = first_shots(c.attack, c.params, c.part);
        ASSERT_EQ(shots.size(), c.from.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shots[i].origin, c.from[i]) << std::hex << shots[i].origin << " " << c.from[i];
            if (!c.directions.empty()) {
                EXPECT_EQ(shots[i].direction, c.directions[i]);
            }
            if (!c.turns.empty()) {
                EXPECT_EQ(static_cast<std::int8_t>(shots[i].direction - shots[0].direction), c.turns[i]);
            }
        }
    }
}

}  // namespace stage1_boss_test_cases
