// The shared boss pattern on a synthetic boss run by the enemy engine in the scenario bench: the
// states of g_boss_present from the start to the stage clear, the damage intake through the
// shield, the hit flash, the simulation game's gains, the defeat and time-limit rules; the rule
// of the breakable boss bullets; and the bench's own promise that a run repeated, or saved and
// restored midway, ends in the same gameplay snapshot.
#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/breakable_bullets.hpp"
#include "game/enemies/effects.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace boss_pattern_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t BOSS = 230, SHELL = 231;
constexpr std::int32_t BOSS_HP = 1000;
constexpr std::uint16_t TIME_LIMIT = 300;
constexpr int ENTRANCE_FRAMES = 20, EXPLOSION_FRAMES = 30;
constexpr std::uint8_t BODY_PALETTE = 19;
constexpr std::uint32_t CLEAR_BONUS = 0x00500000;

// Mode 0 walks in for ENTRANCE_FRAMES steps and ends the entrance: it starts attack 0, which
// fires a bullet every 16 steps, and sends out one breakable shell. Mode 1 is the final
// explosion: an explosion every 10 steps, the end of the slots after EXPLOSION_FRAMES steps.
void final_explosion();
constexpr BossHitPart body_part{0, 0, BODY_PALETTE, BODY_PALETTE ^ BOSS_PALETTE_FLASH, 250, BOSS_HP, nullptr, nullptr};
constexpr BossPattern pattern{&body_part, 1, 1, 2, -1, BOSS_HP / 224, CLEAR_BONUS, final_explosion};

int g_main_calls;

std::uint16_t& countdown() { return *reinterpret_cast<std::uint16_t*>(reinterpret_cast<BossSlot*>(reg_a4)->data); }
constexpr std::uint32_t SHELL_AT = 0x20002400;
EnemyEntity& body() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint32_t body_pair() {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(body().y) << 16 | static_cast<std::uint16_t>(body().x));
}
void entrance_start() { countdown() = ENTRANCE_FRAMES; }
void entrance() {
    if (--countdown() != 0) return;
    boss_pattern_entrance_end(pattern);
    reinterpret_cast<BossSlot*>(reg_a4)->word = 0;
    reg_set_w(reg_d0, 0);
    boss_attack_start();
    reg_set_w(reg_d0, static_cast<std::uint16_t>((SLOT_CONTROL_START_POSITION << 8) | SHELL));
    spawn_request_add();
    arcade_word_write(reg_a0, 72, static_cast<std::uint16_t>(SHELL_AT >> 16));
    arcade_word_write(reg_a0, 74, static_cast<std::uint16_t>(SHELL_AT));
}
void explosion_start() { countdown() = EXPLOSION_FRAMES; }
void explosion() {
    if (countdown() % 10 == 0) {
        reg_set_w(reg_d0, 7);
        explosion_spawn();
        arcade_word_write(reg_a0, 2, static_cast<std::uint16_t>(body().y));
        arcade_word_write(reg_a0, 4, static_cast<std::uint16_t>(body().x));
    }
    if (--countdown() == 0) boss_slots_end();
}
void fire_start() { countdown() = 0; }
void fire() {
    if (countdown()++ % 16 != 0) return;
    reg_d0 = 3u << 16 | 1;  // speed 3, type 1
    reg_d1 = 64;
    reg_d2 = body_pair();
    reg_d3 = 0;
    bullet_fire256_fixed();
}
constexpr std::array<Routine, 4> phase_routines{entrance_start, entrance, explosion_start, explosion};
constexpr BossRoutineTables phase_table{phase_routines};
constexpr std::array<Routine, 2> attack_routines{fire_start, fire};
constexpr BossRoutineTables attack_table{attack_routines};
constexpr std::array<const BossRoutineTables*, 2> test_tables{&phase_table, &attack_table};

// The shell: one entity at the requested start that stands still until the breakable-bullet
// rule finishes it.
void shell_first() { enemy_set_entity_count(0); }
void shell_start() {
    auto& slot = *reinterpret_cast<EnemySlot*>(reg_a5);
    body().flags = 0xA001;
    body().y = static_cast<std::int16_t>(slot.start_y);
    body().x = static_cast<std::int16_t>(slot.start_x);
}
void shell_frame() {
    reg_d1 = entity_flag_byte(reg_a6);
    breakable_bullet_check();
    if (cond_flag != 0) enemy_remove();
}
constexpr EnemyKindRoutines shell_kind{shell_first, shell_start, shell_frame};

void final_explosion() {
    reg_set_w(reg_d0, 1);
    boss_phase_start();
}

// Body and the boss-words entity, 14-word templates: the body's accumulator starts full.
constexpr std::uint16_t templates[2][14] = {
    {0x8000, 0, 0, 0, 0x1000, 0x0202, 0x0400, 0x0400, 0x0800, 0x0800, 0x7FFF, 0, BODY_PALETTE, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
constexpr std::uint16_t state_table[] = {static_cast<std::uint16_t>(BOSS_HP >> 16), static_cast<std::uint16_t>(BOSS_HP),
                                         TIME_LIMIT, 0};
// The same boss with the stage-4 order of its main and a bullet-cancel counter in state word 3.
constexpr BossPattern late_pattern{&body_part, 1, 1, 2, 3, BOSS_HP / 224, CLEAR_BONUS, final_explosion, true};

void boss_first() { enemy_set_entity_count(1); }
void boss_start() {
    g_main_calls = 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(&templates[0][0]));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(state_table));
    reg_set_w(reg_d0, std::size(state_table) - 1);
    enemy_set_task_state();
    auto* body = reinterpret_cast<EnemyEntity*>(reg_a6);
    body->y = 0x1800;
    body->x = 0x2000;
    reg_a0 = reg_a2 = reg_a3 = nullptr;
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&attack_table));
    reg_a4 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&phase_table));
    boss_slots_init();
    reg_set_w(reg_d0, 0);
    boss_phase_start();
    reg_set_w(reg_d0, 30);
    reg_a0 = reinterpret_cast<std::uint8_t*>(palette_white);
    sprite_palette_load();
    boss_pattern_start(pattern);
}
void boss_main() {
    ++g_main_calls;
    boss_pattern_main(pattern);
}
constexpr EnemyKindRoutines boss_kind{boss_first, boss_start, boss_main};
void late_boss_main() {
    ++g_main_calls;
    boss_pattern_main(late_pattern);
}
constexpr EnemyKindRoutines late_boss_kind{boss_first, boss_start, late_boss_main};

struct Bench {
    EnemyScenario s;
    explicit Bench(const EnemyKindRoutines& kind = boss_kind) {
        task_reset_all();
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        g_player_shots_disabled = 0;
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = 0;
        boss_routine_tables_for_test(test_tables);
        s.kind(BOSS, kind).kind(SHELL, shell_kind).objects().player1(0x6000, 0x1C00).record();
        s.place(BOSS, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    }
    // The boss's routine tables are cleared with the seam, so that no later test's snapshot meets
    // them.
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        boss_routine_tables_for_test({});
    }
    std::uint8_t byte1() const { return boss_present_b1(); }
    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    std::uint8_t palette() { return static_cast<std::uint8_t>(s.entity(0)->colour); }
    std::uint16_t& boss_word(std::size_t word) { return reinterpret_cast<std::uint16_t*>(s.entity(1))[word]; }
    // Runs until the entrance is over.
    void to_fight() {
        while (byte1() != 0x17 && s.frame() < 200) s.run(1);
        ASSERT_EQ(byte1(), 0x17);
    }
    // Hit bits and a lowered accumulator before the next frame, as a collision pass leaves them.
    void hit(std::int16_t amount, int side = 0) { s.damage(s.frame() + 1, 0, amount, side); }
};

TEST(BossPattern, TheFightRunsFromTheEntranceToTheStageClear) {
    Bench b;
    std::vector<std::pair<std::uint8_t, int>> states;
    int pickups_at_defeat = -1;
    b.s.add_probe([&](EnemyScenario& s, int frame) {
        if (states.empty() || states.back().first != boss_present_b1()) states.push_back({boss_present_b1(), frame});
        (void)s;
        if (boss_present_b1() == 0xD7 && pickups_at_defeat < 0)
            pickups_at_defeat = static_cast<int>(std::count_if(std::begin(g_pickups), std::end(g_pickups), [](const ScorePickup& p) {
                // Near the shell: the pickup has made its first move already.
                return p.flags != 0 && (p.flags & PICKUP_KIND_MASK) == 0 && std::abs(p.y - 0x2000) < 0x80 &&
                       std::abs(p.x - 0x2400) < 0x80;
            }));
    });
    b.s.run(1);
    EXPECT_EQ(boss_present_b0() & 1, 1) << "a boss is on stage";
    EXPECT_EQ(g_boss_hp, b.s.slot()->state);
    EXPECT_EQ(g_boss_hp_unit, 4u);
    EXPECT_EQ(g_bullet_limit_raised_1 + g_bullet_limit_raised_2, 2);
    EXPECT_EQ(g_bullet_limit_raised_3, 0) << "first loop";
    EXPECT_EQ(g_boss_hyper_wait, 1) << "normal edition: at the start";
    EXPECT_EQ(b.s.entity(0)->flags, BOSS_PART_NO_HITS);
    EXPECT_EQ(b.boss_word(BOSS_WORD_SHIELD), 1);
    b.to_fight();
    EXPECT_EQ(b.s.entity(0)->flags, BOSS_PART_TAKES_HITS);
    EXPECT_EQ(b.boss_word(BOSS_WORD_SHIELD), 0);
    const int defeat_at = b.s.frame() + 40;
    b.s.damage(defeat_at, 0, 1001);
    b.s.run(40 + EXPLOSION_FRAMES + 10);

    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0].first, 0x05);
    EXPECT_EQ(states[1].first, 0x17);
    EXPECT_EQ(states[2].first, 0xD7);
    EXPECT_EQ(states[2].second, defeat_at) << "damage of a frame is taken in that frame";
    EXPECT_EQ(states[3].first, 0xCF);
    EXPECT_EQ(b.s.removal_frame(), states[3].second) << "the stage clear and the removal share a frame";
    EXPECT_EQ(states[3].second - states[2].second, EXPLOSION_FRAMES + 1)
        << "the explosion's start half runs in the defeat frame; the end is seen one frame after";
    EXPECT_EQ(g_boss_score, CLEAR_BONUS);
    EXPECT_EQ(g_player_shots_disabled, 1);

    // What the bench saw of it: the attack's bullets from the body, one every 16 frames while
    // the fight was on; the shell's request; the explosions of the final explosion; the slots.
    const int fight_at = states[1].second;
    ASSERT_GE(b.s.bullets.size(), 2u);
    for (std::size_t i = 0; i < b.s.bullets.size(); ++i) {
        const auto& bullet = b.s.bullets[i];
        EXPECT_EQ(bullet.type, 1);
        EXPECT_EQ(bullet.direction, 64);
        EXPECT_EQ(bullet.origin, 0x18002000u);
        EXPECT_GT(bullet.frame, fight_at);
        EXPECT_LT(bullet.frame, defeat_at);
        if (i > 0) {
            EXPECT_EQ(bullet.frame - b.s.bullets[i - 1].frame, 16);
        }
    }
    ASSERT_EQ(b.s.requests.size(), 1u);
    EXPECT_EQ(b.s.requests[0].kind, SHELL);
    EXPECT_EQ(b.s.requests[0].frame, fight_at);
    EXPECT_EQ((b.s.requests[0].start_y << 16 | b.s.requests[0].start_x), SHELL_AT);
    ASSERT_EQ(b.s.explosions.size(), 3u);
    for (const auto& e : b.s.explosions) {
        EXPECT_EQ(e.kind, 7);
        EXPECT_EQ(e.position, 0x18002000u);
    }
    const auto frame_of = [&](int f) { return b.s.boss_frames.at(static_cast<std::size_t>(f - 1)); };
    EXPECT_EQ(frame_of(fight_at + 1).attacks[0], 0x8100);
    EXPECT_EQ(frame_of(defeat_at).attacks[0], 0) << "attacks stop at the defeat";
    EXPECT_EQ(frame_of(defeat_at).phases[0], 0x8101) << "the final explosion mode";
    EXPECT_TRUE(frame_of(states[3].second - 1).ended);
    EXPECT_EQ(pickups_at_defeat, 1) << "the shell turned into a kind-0 pickup where it stood when the boss was beaten";
    EXPECT_FALSE(b.s.sounds().at(static_cast<std::size_t>(states[3].second - 1)).empty()) << "the clear music";
    EXPECT_EQ(g_players_stage_clear, 1);
    ASSERT_EQ(g_task_start_requests_used, sizeof(TaskSlot)) << "the stage clear task";
    EXPECT_EQ(start_requests[0].type & 0xFF, 6);
}

#if !EMBER_EDITION
TEST(BossPattern, TheIvoryCrownEditionWaitsForTheEntranceBeforeTheHyperWait) {
    g_ivory_crown_active = 1;
    {
        Bench b;
        b.s.run(1);
        EXPECT_EQ(g_boss_hyper_wait, 0);
        b.to_fight();
        EXPECT_EQ(g_boss_hyper_wait, 1);
    }
    g_ivory_crown_active = 0;
}
#endif

// The two orders of the main, seen in the frames from the defeat to the stage clear; and the
// bullet-cancel counter, which cancels on each frame it counts down.
TEST(BossPattern, TheMainsOrderAndTheCancelCounter) {
    const auto defeat_to_clear = [](const EnemyKindRoutines& kind) {
        Bench b(kind);
        b.to_fight();
        b.hit(2000);
        b.s.run(1);
        EXPECT_EQ(b.byte1(), 0xD7);
        const int defeated = b.s.frame();
        while (b.byte1() != 0xCF && b.s.frame() < 200) b.s.run(1);
        EXPECT_EQ(b.s.removal_frame(), b.s.frame());
        return b.s.frame() - defeated;
    };
    EXPECT_EQ(defeat_to_clear(boss_kind), EXPLOSION_FRAMES + 1);
    EXPECT_EQ(defeat_to_clear(late_boss_kind), EXPLOSION_FRAMES + 2)
        << "the defeat comes after the step, so the final explosion starts a frame later";

    Bench b(late_boss_kind);
    b.to_fight();
    b.s.slot()->state[3] = 2;
    std::vector<std::uint16_t> counters;
    std::vector<std::int16_t> kinds;
    b.s.add_pass_probe([&](EnemyScenario& s, int) {
        counters.push_back(s.slot()->state[3]);
        kinds.push_back(g_bullet_cancel != 0 ? g_bullet_cancel_kind : 0);
    });
    for (int i = 0; i < 3; ++i) {
        g_bullet_cancel = 0;
        g_bullet_cancel_kind = 0;
        b.s.run(1);
    }
    EXPECT_EQ(counters, (std::vector<std::uint16_t>{1, 0, 0}));
    EXPECT_EQ(kinds, (std::vector<std::int16_t>{-1, -1, 0})) << "a plain cancel on each counted frame";
}

TEST(BossPattern, HitsScoreAndFlashThroughTheShieldWithoutDamage) {
    Bench b;
    b.to_fight();
    b.boss_word(BOSS_WORD_SHIELD) = 1;
    b.hit(100);
    b.s.run(1);
    EXPECT_EQ(b.hp(), BOSS_HP);
    EXPECT_EQ(b.palette(), BOSS_PALETTE_FLASH);
    EXPECT_EQ(b.s.entity(0)->hp, 0x7FFF) << "the accumulator is read all the same";
    EXPECT_EQ(b.boss_word(BOSS_WORD_CREDIT), 0x10);
    EXPECT_FALSE(b.s.scores.empty()) << "the per-hit score";
    b.boss_word(BOSS_WORD_SHIELD) = 0;
    b.hit(100, 1);
    b.s.run(1);
    EXPECT_EQ(b.hp(), BOSS_HP - 100);
    EXPECT_EQ(b.boss_word(BOSS_WORD_CREDIT), 0x08);
}

TEST(BossPattern, DamageWithoutAHitWaitsForTheNextHitFrame) {
    Bench b;
    b.to_fight();
    b.s.entity(0)->hp = 0x7FFF - 50;
    b.s.run(2);
    EXPECT_EQ(b.hp(), BOSS_HP);
    EXPECT_EQ(b.s.entity(0)->hp, 0x7FFF - 50);
    b.hit(10);
    b.s.run(1);
    EXPECT_EQ(b.hp(), BOSS_HP - 60);
}

TEST(BossPattern, TheFlashAlternatesOnConsecutiveHitsAndTheWarningBlinks) {
    Bench b;
    b.to_fight();
    std::vector<std::uint8_t> palettes;
    for (int i = 0; i < 4; ++i) {
        b.hit(1);
        b.s.run(1);
        palettes.push_back(b.palette());
    }
    b.s.run(1);
    palettes.push_back(b.palette());
    EXPECT_EQ(palettes, (std::vector<std::uint8_t>{31, BODY_PALETTE, 31, BODY_PALETTE, BODY_PALETTE}));

    b.hit(static_cast<std::int16_t>(BOSS_HP - 4 - 250));  // down to the warning threshold
    b.s.run(1);
    ASSERT_EQ(b.hp(), 250);
    std::vector<std::uint8_t> quiet;
    for (int i = 0; i < 16; ++i) {
        b.s.run(1);
        quiet.push_back(b.palette());
        EXPECT_EQ(b.palette(), g_damage_blink_counter == 0 ? BOSS_PALETTE_WARNING : BODY_PALETTE) << i;
    }
    EXPECT_EQ(std::count(quiet.begin(), quiet.end(), BOSS_PALETTE_WARNING), 2) << "2 frames of 16";
    while (b.palette() != BOSS_PALETTE_WARNING) b.s.run(1);
    b.hit(1);
    b.s.run(1);
    EXPECT_EQ(b.palette(), BOSS_PALETTE_FLASH) << "a hit on the warning palette flashes";
}

TEST(BossPattern, ASimulationGameGainsHitPointsUpToTheStart) {
    Bench b;
    b.s.game_mode(2);
    b.to_fight();
    b.hit(50);
    b.s.run(1);
    EXPECT_EQ(b.hp(), BOSS_HP - 50);
    b.hit(-30);  // the accumulator above 0x7FFF
    b.s.run(1);
    EXPECT_EQ(b.hp(), BOSS_HP - 20);
    b.hit(-100);
    b.s.run(1);
    EXPECT_EQ(b.hp(), BOSS_HP) << "never above the starting hit points";
    b.s.game_mode(0);
    b.hit(-100);
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0xD7) << "outside a simulation game the 16-bit difference (0xFF9B) is damage";
}

TEST(BossPattern, DefeatNeedsAPlayerAliveAndAValueBelowZero) {
    Bench b;
    b.to_fight();
    b.hit(static_cast<std::int16_t>(BOSS_HP));
    b.s.run(1);
    EXPECT_EQ(b.hp(), 0);
    EXPECT_EQ(b.byte1(), 0x17) << "exactly 0 is still alive";
    b.s.player1_out();
    b.hit(1);
    b.s.run(1);
    EXPECT_EQ(b.hp(), BOSS_HP_WITHOUT_PLAYERS);
    EXPECT_EQ(b.byte1(), 0x17);
    EXPECT_EQ(g_boss_score, 0u);
    b.s.player1(0x6000, 0x1C00);
    b.hit(600);
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0xD7);
    EXPECT_EQ(b.hp(), -1);
    EXPECT_EQ(b.s.entity(0)->flags, BOSS_PART_NO_HITS);
    EXPECT_EQ(arcade_byte_read(b.s.entity(0), 30), 1) << "the destroyed byte, the low byte of word 15";
    EXPECT_EQ(b.boss_word(BOSS_WORD_STOP), 1);
    b.hit(100);
    b.s.run(1);
    EXPECT_EQ(b.hp(), -1) << "no damage after the defeat";
}

#if !EMBER_EDITION
TEST(BossPattern, TheTimeLimitEndsTheFightWithoutTheBonus) {
    Bench b;
    b.to_fight();
    while (b.byte1() == 0x17 && b.s.frame() < 1000) b.s.run(1);
    EXPECT_EQ(b.byte1(), 0xD7);
    EXPECT_EQ(g_main_calls, TIME_LIMIT) << "counted from the first main call, entrance included";
    EXPECT_EQ(g_boss_score, 0u);
    EXPECT_EQ(b.boss_word(BOSS_WORD_CREDIT), 0) << "no credit for a timeout";
}

TEST(BossPattern, AnExpiredLimitWithNobodyAliveStartsAgain) {
    Bench b;
    b.s.player1_out();
    b.s.run(TIME_LIMIT + 5);
    EXPECT_EQ(b.byte1(), 0x17);
    EXPECT_EQ(b.s.slot()->state[2], BOSS_TIME_LIMIT_WITHOUT_PLAYERS - 5);
    b.s.set(g_enemies_stopped, 1).run(10);
    EXPECT_EQ(b.s.slot()->state[2], BOSS_TIME_LIMIT_WITHOUT_PLAYERS - 5) << "stopped enemies stop the limit";
}
#else
// No boss time limit runs in this edition: the word keeps its start value, the fight goes on
// until the kill, and with nobody alive nothing re-arms.
TEST(BossPattern, TheFightHasNoTimeLimit) {
    for (const bool nobody : {false, true}) {
        SCOPED_TRACE(nobody);
        Bench b;
        if (nobody) b.s.player1_out();
        b.to_fight();
        b.s.run(3 * TIME_LIMIT);
        EXPECT_EQ(b.byte1(), 0x17) << "still fighting";
        EXPECT_EQ(b.s.slot()->state[2], TIME_LIMIT);
        EXPECT_EQ(g_boss_score, 0u);
        if (nobody) continue;
        b.hit(BOSS_HP + 1);
        b.s.run(1);
        EXPECT_EQ(b.byte1(), 0xD7) << "the kill ends it";
        EXPECT_EQ(g_boss_score, CLEAR_BONUS);
    }
}
#endif

// An aim from a point depends only on the way from it to the target: moved together by a unit
// along either axis (an odd short or long axis), the two points give the same direction.
TEST(BossPattern, AnAimIsTakenFromThePointAsItIs) {
    // 64 along and 3 across: a way whose direction lies between two of the 64-step ratios.
    for (const auto& [dy, dx] : {std::pair<int, int>{0x40, 3}, {3, 0x40}, {-0x40, -3}, {0x40, -3}}) {
        SCOPED_TRACE(testing::Message() << dy << "," << dx);
        std::vector<int> seen;
        for (const auto& [y, x] : {std::pair<int, int>{0x3000, 0x2000}, {0x3000, 0x2001}, {0x3001, 0x2000}, {0x3001, 0x2001}}) {
            const std::uint16_t target[3] = {0, static_cast<std::uint16_t>(y + dy), static_cast<std::uint16_t>(x + dx)};
            seen.push_back(boss_aim_from(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x), target));
        }
        EXPECT_EQ(seen, std::vector<int>(4, seen[0]));
    }
}

// The breakable bullets' rule: a truth table over the bomb word, the boss defeat, the hit bits
// and the cancel.
TEST(BreakableBullet, TruthTable) {
    enum Out { GOES_ON, GONE, PICKUP_0, FADES, PICKUP_CANCEL };
    struct Case {
        const char* name;
        std::uint16_t bomb;
        bool beaten;
        std::uint8_t hits;
        std::uint16_t cancel;
        std::int16_t kind;
        Out out;
        bool no_boss = false;  // no boss on stage: the presence word 0
    };
    const Case cases[] = {
        {"nothing", 0, false, 0, 0, 0, GOES_ON},
        {"hit, nothing else", 0, false, 0x10, 0, 0, GOES_ON},
        {"spread bomb", 0x8000, false, 0, 0, 0, PICKUP_0},
        {"spread bomb, hit", 0x8000, false, 0x08, 0, 0, PICKUP_0},
        {"boss beaten", 0, true, 0, 0, 0, PICKUP_0},
        {"boss beaten, hit", 0, true, 0x10, 0, 0, PICKUP_0},
        {"laser bomb, hit", 0x8001, false, 0x10, 0, 0, GONE},
        {"laser bomb, other bits only", 0x8001, false, 0xA3, 0, 0, GOES_ON},
        {"laser bomb, unhit", 0x8001, false, 0, 0, 0, GOES_ON},
        {"laser bomb, unhit, beaten", 0x8001, true, 0, 0, 0, PICKUP_0},
        {"laser bomb, hit, beaten", 0x8001, true, 0x04, 0, 0, GONE},
        {"laser bomb, unhit, plain cancel", 0x8001, false, 0, 5, -1, FADES},
        {"bomb word without bit 15", 0x0001, false, 0x10, 0, 0, GOES_ON},
        {"bomb word without bit 15, hit, beaten", 0x0001, true, 0x10, 0, 0, GONE},
        {"bomb word without bit 15, unhit, beaten", 0x0001, true, 0, 0, 0, PICKUP_0},
        {"laser bomb, unhit, no boss", 0x8001, false, 0, 0, 0, GOES_ON, true},
        {"plain cancel", 0, false, 0, 5, -1, FADES},
        {"plain cancel, hit", 0, false, 0x10, 5, -1, FADES},
        {"hyper cancel", 0, false, 0, 5, 40, PICKUP_CANCEL},
        {"pickup cancel of kind 0", 0, false, 0, 5, 0, PICKUP_0},
    };
    pc_arcade_address_init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pickups_clear();
        g_bomb_entities[0] = c.bomb;
        g_boss_present = c.no_boss ? 0 : c.beaten ? 0xD705 : 0x1705;
        g_bullet_cancel = c.cancel;
        g_bullet_cancel_kind = c.kind;
        EnemyEntity bullet{};
        bullet.flags = static_cast<std::uint16_t>(0xA001 | (c.hits << 8));
        bullet.y = 0x2000;
        bullet.x = 0x1800;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&bullet);
        reg_d1 = bullet.flags >> 8;
        cond_flag = 1;
        breakable_bullet_check();
        std::vector<int> kinds;
        for (const ScorePickup& p : g_pickups)
            if (p.flags != 0) kinds.push_back((p.flags & PICKUP_KIND_MASK) >> 2);
        EXPECT_EQ(cond_flag, c.out == GOES_ON ? 0 : 1);
        EXPECT_EQ(bullet.flags & 0xFF, c.out == FADES ? BREAKABLE_BULLET_FADE : 0x01);
        const std::vector<int> expected = c.out == PICKUP_0 ? std::vector<int>{0}
                                          : c.out == PICKUP_CANCEL ? std::vector<int>{40 / 4}
                                                                   : std::vector<int>{};
        EXPECT_EQ(kinds, expected);
        if (!kinds.empty()) {
            EXPECT_EQ(g_pickups[0].y, 0x2000);
        }
    }
    g_bomb_entities[0] = 0;
    g_boss_present = 0;
    g_bullet_cancel = 0;
    g_bullet_cancel_kind = 0;
    pickups_clear();
}

// The same rule on the running shell: under a laser bomb it flies on unhit and vanishes without
// a pickup once hit.
TEST(BreakableBullet, AHitShellBreaksUnderALaserBombWithoutAPickup) {
    Bench b;
    b.to_fight();
    b.s.run(2);
    int shell = -1;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
        if (g_enemy_slots[i].in_use != 0 && static_cast<int>(i) != b.s.slot_index()) shell = static_cast<int>(i);
    ASSERT_GE(shell, 0);
    const auto live_pickups = [] {
        return std::count_if(std::begin(g_pickups), std::end(g_pickups), [](const ScorePickup& p) { return p.flags != 0; });
    };
    const auto before = live_pickups();
    g_bomb_entities[0] = 0x8001;
    b.s.run(3);
    EXPECT_NE(EnemyScenario::slot_entity(static_cast<std::size_t>(shell)), nullptr) << "unhit, it flies on";
    b.s.damage_slot(b.s.frame() + 1, static_cast<std::size_t>(shell), 0, 1, 1);
    b.s.run(1);
    EXPECT_EQ(EnemyScenario::slot_entity(static_cast<std::size_t>(shell)), nullptr);
    EXPECT_EQ(live_pickups(), before);
    g_bomb_entities[0] = 0;
}

// The bench in the whole objects task: the same run twice, and a run saved midway, taken
// elsewhere and brought back to the saved frame, end in the same gameplay snapshot, in either
// edition.
std::uint64_t bench_run(int save_at) {
    Bench b;
    b.s.rng(0x0040).rank(120).loop(1).player2(0x6000, 0x3000);
    for (int f = 25; f < 200; f += 7) b.s.damage(f, 0, 40, f % 2);
    if (save_at > 0) {
        b.s.run(save_at);
        const EnemyScenario::Mark mark = b.s.mark();
        EXPECT_FALSE(mark.snapshot.empty());
        // A different course: the boss moved, the random cursor elsewhere, and once the fight is
        // on, a hit that fells it.
        const bool fighting = b.byte1() == 0x17;
        b.s.rng(0x1234);
        b.s.entity(0)->y += 0x100;
        b.s.entity(0)->hp = 0x7FFF - 1100;
        b.s.entity(0)->flags |= 0x1000;
        b.s.run(60);
        EXPECT_EQ(b.byte1(), fighting ? 0xCF : 0x17);
        EXPECT_NE(EnemyScenario::save(), mark.snapshot);
        EXPECT_TRUE(b.s.back_to(mark)) << "the mid-run state is one the quick load takes";
        EXPECT_EQ(EnemyScenario::save(), mark.snapshot);
    }
    b.s.run(260 - b.s.frame());
    EXPECT_EQ(g_bullet_limit_raised_3, 1) << "second loop";
    EXPECT_EQ(b.byte1(), 0x17) << "still fighting";
    return EnemyScenario::digest();
}

TEST(BossBench, RunsRepeatAndRestoreToTheSameDigest) {
    const std::uint64_t first = bench_run(0);
    EXPECT_EQ(bench_run(0), first);
    EXPECT_EQ(bench_run(90), first);
    EXPECT_EQ(bench_run(10), first) << "saved during the entrance";
}

}  // namespace boss_pattern_test_cases
