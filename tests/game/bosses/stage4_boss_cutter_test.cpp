// The stage-4 boss's cutter blades and missile on the scenario bench, started by spawn requests
// beside a boss whose own routines are idle: coming out around the core, the leave, the rage
// pulses and aim blades, the explode signal, the damage hand-over and the missile's brake and
// turn.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/player_support.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/sprite_capture.hpp"
#include "tests/game/support/shot_math.hpp"

namespace stage4_boss_cutter_test_cases {

using test_support::EnemyScenario;

struct Bench {
    EnemyScenario s;
    explicit Bench(std::uint16_t loop = 0) {
        g_boss_present = 0;
        g_player_shots_disabled = 0;
        g_enemy_signal_c = g_enemy_signal_d = g_enemy_signal_e = g_enemy_signal_6 = 0;
        g_enemy_signal_8 = g_enemy_signal_9 = 0;
        s.objects().loop(loop).player1(0x1000, 0x1C00).record();
        s.place(STAGE4_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
        s.run(1);
        boss_slots_init();  // the boss stands still and starts nothing
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_enemies_stopped = 0;
        g_enemy_signal_c = g_enemy_signal_d = g_enemy_signal_e = g_enemy_signal_6 = 0;
        g_enemy_signal_8 = g_enemy_signal_9 = 0;
    }
    std::uint8_t* boss_bytes(std::size_t i) { return reinterpret_cast<std::uint8_t*>(s.entity(i)); }
    std::uint16_t counter() { return arcade_word_read(boss_bytes(S4_OFFSETS), S4_CUTTER_COUNTER); }
    std::uint8_t* queue(std::uint8_t kind) {
        reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
        reg_a6 = boss_bytes(0);
        reg_set_w(reg_d0, kind);
        spawn_request_add();
        return reg_a0;
    }
    void cutter(std::uint8_t direction, std::int8_t rotation, std::uint8_t order = 255) {
        std::uint8_t* r = queue(STAGE4_BOSS_CUTTER_KIND);
        const std::uint32_t link = enemy_link_pack(boss_bytes(0));
        arcade_word_write(r, 22, static_cast<std::uint16_t>(s.entity(S4_CORE)->y));
        arcade_word_write(r, 24, static_cast<std::uint16_t>(s.entity(S4_CORE)->x));
        arcade_word_write(r, 26, static_cast<std::uint16_t>(static_cast<std::uint8_t>(rotation) << 8 | direction));
        arcade_word_write(r, 28, static_cast<std::uint16_t>(link >> 16));
        arcade_word_write(r, 30, static_cast<std::uint16_t>(link));
        arcade_word_write(r, 32, static_cast<std::uint16_t>(72 << 8 | order));
    }
    static std::vector<EnemySlot*> of_kind(std::uint8_t kind) {
        std::vector<EnemySlot*> v;
        for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
            if (g_enemy_slots[i].in_use != 0 && arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) == kind)
                v.push_back(&g_enemy_slots[i]);
        return v;
    }
    static EnemyEntity* blade(EnemySlot* slot) { return enemy_link_unpack<EnemyEntity>(slot->first_entity); }
    static std::uint8_t state_byte(EnemySlot* slot, std::size_t entity, std::size_t offset) {
        return arcade_byte_read(&blade(slot)[entity], offset);
    }
    static std::int16_t state_word(EnemySlot* slot, std::size_t entity, std::size_t offset) {
        return static_cast<std::int16_t>(arcade_word_read(&blade(slot)[entity], offset));
    }
};

constexpr std::uint8_t RING[9] = {0, 240, 224, 85, 69, 53, 171, 155, 139};

TEST(Stage4BossCutter, ARingOfNineComesOutOneByOneWithinATurn) {
    Bench b;
    for (const std::uint8_t d : RING) b.cutter(d, 14);
    std::vector<int> counts;
    int all_out = -1;
    for (int f = 0; f < 320; ++f) {
        b.s.run(1);
        counts.push_back(b.counter());
        if (all_out < 0 && b.counter() == 9) all_out = f;
    }
    ASSERT_EQ(Bench::of_kind(STAGE4_BOSS_CUTTER_KIND).size(), 9u);
    EXPECT_EQ(counts[1], 1) << "the blade at direction 0 is out at once";
    // The last of this ring starts at direction 53: (256 - 53) x 16 / 14 frames; a full turn
    // would take 293.
    EXPECT_GE(all_out, 225);
    EXPECT_LE(all_out, 240);
    for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i] - counts[i - 1], 1);
    for (EnemySlot* slot : Bench::of_kind(STAGE4_BOSS_CUTTER_KIND)) EXPECT_EQ(Bench::blade(slot)->flags & 0xFF00, 0xA000);
}

TEST(Stage4BossCutter, TheExplodeSignalRemovesEveryBladeAndOnlyThoseOutExplode) {
    Bench b;
    for (const std::uint8_t d : RING) b.cutter(d, 14);
    b.s.run(40);
    const int out = b.counter();
    ASSERT_GT(out, 0);
    ASSERT_LT(out, 9);
    g_enemy_signal_8 = 100;
    g_enemy_signal_c = 1;
    const std::size_t before = b.s.explosions.size();
    b.s.run(1);
    EXPECT_TRUE(Bench::of_kind(STAGE4_BOSS_CUTTER_KIND).empty());
    std::size_t kind2 = 0;
    for (std::size_t i = before; i < b.s.explosions.size(); ++i) kind2 += b.s.explosions[i].kind == 2;
    EXPECT_EQ(kind2, static_cast<std::size_t>(out));
}

TEST(Stage4BossCutter, LeavingBladesShrinkToEightThenGrowUntilTheyAreGone) {
    Bench b;
    b.cutter(0, 14);
    b.s.run(20);
    auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
    ASSERT_EQ(cutters.size(), 1u);
    EnemySlot* slot = cutters[0];
    g_enemy_signal_e = 1;
    std::vector<int> radii;
    std::size_t bullets_before = b.s.bullets.size();
    for (int f = 0; f < 400 && !Bench::of_kind(STAGE4_BOSS_CUTTER_KIND).empty(); ++f) {
        radii.push_back(Bench::state_byte(slot, 1, 21));
        b.s.run(1);
    }
    EXPECT_TRUE(Bench::of_kind(STAGE4_BOSS_CUTTER_KIND).empty());
    ASSERT_GT(radii.size(), 96u + 64u);
    EXPECT_EQ(radii[50], 72) << "the radius holds during the leave timer";
    const auto low = std::min_element(radii.begin(), radii.end());
    // Down to 8, then the same frame grows it by 2.
    EXPECT_EQ(*low, 9);
    EXPECT_EQ(*(low + 1), 10);
    EXPECT_EQ(*(low + 2), 12);
    EXPECT_EQ(*(low - 1), 10);
    EXPECT_GT(b.s.bullets.size(), bullets_before) << "it fires along its orbit while leaving";
    // During the 96-frame leave timer: one type-7 shot along the orbit every fourth frame, all
    // at one speed.
    std::vector<int> frames;
    for (std::size_t i = bullets_before; i < b.s.bullets.size(); ++i)
        if (b.s.bullets[i].frame < b.s.bullets[bullets_before].frame + 90) {
            EXPECT_EQ(b.s.bullets[i].type, 7);
            EXPECT_EQ(b.s.bullets[i].speed, b.s.bullets[bullets_before].speed);
            frames.push_back(b.s.bullets[i].frame);
        }
    ASSERT_GE(frames.size(), 20u);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 4);
}

TEST(Stage4BossCutter, RagePulsesSwingTheRotationAndTheAimBladesNeverFire) {
    Bench b;
    b.cutter(0, 14, 0);
    b.cutter(232, 14, 112);
    b.cutter(104, 14, 113);
    b.s.run(2);
    auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
    ASSERT_EQ(cutters.size(), 3u);
    g_enemy_signal_e = 2;
    std::vector<std::int16_t> targets{14};
    std::vector<std::uint32_t> origins;
    for (int pulse = 0; pulse < 6; ++pulse) {
        g_enemy_signal_d = 1;
        b.s.run(1);
        g_enemy_signal_d = 0;
        for (int f = 0; f < 300; ++f) {
            b.s.run(1);
            const std::int16_t t = Bench::state_word(cutters[0], 1, 10);
            if (Bench::state_word(cutters[0], 2, 20) == 0) break;
            if (pulse == 0 && t == 4 && targets.back() != 4) targets.push_back(4);
        }
        targets.push_back(Bench::state_word(cutters[0], 1, 10));
    }
    EXPECT_EQ(targets, (std::vector<std::int16_t>{14, 4, -10, 12, -14, 16, -16, 16}));
    // Blades 112 and 113 are never drawn nor fire; their aim bytes stand in g_enemy_signal_6.
    const std::uint32_t aim1 = static_cast<std::uint32_t>(static_cast<std::uint16_t>(Bench::blade(cutters[1])->y)) << 16 |
                               static_cast<std::uint16_t>(Bench::blade(cutters[1])->x);
    for (const auto& bullet : b.s.bullets) EXPECT_NE(bullet.origin, aim1);
    EXPECT_NE(g_enemy_signal_6, 0);
}

TEST(Stage4BossCutter, HitsGoToTheBossAsPendingDamage) {
    Bench b;
    b.cutter(0, 14);
    b.s.run(3);
    auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
    ASSERT_EQ(cutters.size(), 1u);
    EnemyEntity* e = Bench::blade(cutters[0]);
    g_enemy_signal_8 = 0;
    e->hp = 0x7FFF - 40;
    e->flags = static_cast<std::uint16_t>(e->flags | 0x1000);
    b.s.run(1);
    EXPECT_EQ(e->hp, 0x7FFF) << "the blade itself loses nothing";
    // The boss's slot comes first, so the hand-over waits for its next intake.
    EXPECT_EQ(g_enemy_signal_8, 40);
    EXPECT_EQ(g_enemy_signal_9, 0x10);
}

// The rage ring's aim blades (orders 112 and 113) come out and take hits like the others: their
// damage reaches the boss.
TEST(Stage4BossCutter, AnAimBladeTakesHitsForTheBoss) {
    Bench b;
    b.cutter(0, 14, 112);
    b.s.run(3);
    auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
    ASSERT_EQ(cutters.size(), 1u);
    EnemyEntity* e = Bench::blade(cutters[0]);
    ASSERT_EQ(e->flags & 0xFF00, 0xA000) << "out and hittable";
    g_enemy_signal_8 = 0;
    e->hp = 0x7FFF - 24;
    e->flags = static_cast<std::uint16_t>(e->flags | 0x0800);
    b.s.run(1);
    EXPECT_EQ(g_enemy_signal_8, 24);
    EXPECT_EQ(g_enemy_signal_9, 0x08);
}

// A blade's state after the enemy pass of a frame, for telling which blade fired or drew.
struct BladeFrame {
    std::uint8_t order, quiet, phase, orbit;
    std::int16_t y, x;
    std::uint32_t game_frame;
    std::uint32_t at() const {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
    }
};
std::vector<BladeFrame> blades_now() {
    std::vector<BladeFrame> v;
    for (EnemySlot* slot : Bench::of_kind(STAGE4_BOSS_CUTTER_KIND)) {
        const EnemyEntity* e = Bench::blade(slot);
        v.push_back({Bench::state_byte(slot, 1, 19), Bench::state_byte(slot, 1, 18), Bench::state_byte(slot, 2, 6),
                     static_cast<std::uint8_t>(static_cast<std::uint16_t>(Bench::state_word(slot, 1, 6)) / 16), e->y, e->x,
                     g_game_frame});
    }
    return v;
}
// The blade a shot came from: the one that stood at the shot's origin after that frame's pass.
const BladeFrame* fired_by(const std::map<int, std::vector<BladeFrame>>& seen, const test_support::ScenarioBullet& shot) {
    const auto frame = seen.find(shot.frame);
    if (frame == seen.end()) return nullptr;
    const auto from = std::find_if(frame->second.begin(), frame->second.end(),
                                   [&](const BladeFrame& f) { return f.at() == shot.origin; });
    return from == frame->second.end() ? nullptr : &*from;
}
// The blade pictures (codes 0x1D42 to 0x1D49) queued in this frame's layer-3 and bullet queues.
int blade_pictures() {
    int n = 0;
    for (const SpriteCategory c : {SpriteCategory::layer3, SpriteCategory::bullets}) {
        const SpriteEntry* entries = sprite_queue_entries(c);
        for (std::size_t i = 0; i < sprite_queue_used(c) / SPRITE_ENTRY_BYTES; ++i)
            n += entries[i].code_low >= 0x1D42 && entries[i].code_low <= 0x1D49;
    }
    return n;
}

// In the rage the aim blades (orders 112 and 113) are out and take hits for the boss like the
// firing blade, but only the firing blade is drawn and every shot comes from it.
TEST(Stage4BossCutter, InTheRageTheAimBladesTakeHitsButAreNeverDrawnAndNeverFire) {
    Bench b;
    b.cutter(0, 14, 0);
    b.cutter(250, 14, 112);
    b.cutter(246, 14, 113);
    b.s.run(16);
    ASSERT_EQ(b.counter(), 3) << "all three out";
    std::map<int, std::vector<BladeFrame>> seen;
    std::map<int, int> pictures;
    b.s.add_pass_probe([&](EnemyScenario&, int frame) {
        seen[frame] = blades_now();
        pictures[frame] = blade_pictures();
    });
    g_enemy_signal_e = 2;
    const std::size_t bullets_before = b.s.bullets.size();
    for (const std::uint8_t order : {112, 113}) {
        b.s.run(20);
        EnemySlot* aim = nullptr;
        for (EnemySlot* slot : Bench::of_kind(STAGE4_BOSS_CUTTER_KIND))
            if (Bench::state_byte(slot, 1, 19) == order) aim = slot;
        ASSERT_NE(aim, nullptr);
        EnemyEntity* e = Bench::blade(aim);
        ASSERT_EQ(e->flags & 0xFF00, 0xA000) << "hittable";
        g_enemy_signal_8 = 0;
        e->hp = 0x7FFF - 30;
        e->flags = static_cast<std::uint16_t>(e->flags | 0x1000);
        b.s.run(1);
        EXPECT_EQ(e->hp, 0x7FFF);
        EXPECT_EQ(g_enemy_signal_8, 30) << int(order);
        EXPECT_EQ(g_enemy_signal_9, 0x10) << int(order);
    }
    b.s.run(60);
    ASSERT_EQ(Bench::of_kind(STAGE4_BOSS_CUTTER_KIND).size(), 3u);
    for (const auto& [frame, n] : pictures) EXPECT_EQ(n, 1) << "only the firing blade is drawn, frame " << frame;
    ASSERT_GT(b.s.bullets.size(), bullets_before + 8) << "the firing blade shoots every 7 frames";
    for (std::size_t i = bullets_before; i < b.s.bullets.size(); ++i) {
        const auto& shot = b.s.bullets[i];
        const BladeFrame* from = fired_by(seen, shot);
        ASSERT_NE(from, nullptr) << "a shot from a blade, frame " << shot.frame;
        EXPECT_EQ(from->order, 0) << "frame " << shot.frame;
    }
}

// Leaving, a blade fires along its orbit while the timer runs and its circle shrinks; once the
// circle grows again it fires back across it (the direction opposite its orbit point) at speed
// word -6, except near the top of the field and for a quiet blade.
TEST(Stage4BossCutter, AGrowingLeavingBladeFiresBackAcrossItsCircleUnlessQuiet) {
    Bench b;
    // The boss stands where the growing circles stay on the field for a while and the loud one
    // passes the top rows (long coordinate 0x600 or less) before it leaves.
    for (const std::size_t i : {std::size_t{0}, S4_CORE}) {
        b.s.entity(i)->y = 0x2000;
        b.s.entity(i)->x = 0x2000;
    }
    b.cutter(0, 14);    // loud
    b.cutter(16, -14);  // quiet: started at direction 16
    b.s.run(20);
    ASSERT_EQ(b.counter(), 2) << "both out";
    std::map<int, std::vector<BladeFrame>> seen;
    b.s.add_pass_probe([&](EnemyScenario&, int frame) { seen[frame] = blades_now(); });
    g_enemy_signal_e = 1;
    const std::size_t bullets_before = b.s.bullets.size();
    for (int f = 0; f < 500 && !Bench::of_kind(STAGE4_BOSS_CUTTER_KIND).empty(); ++f) b.s.run(1);
    ASSERT_TRUE(Bench::of_kind(STAGE4_BOSS_CUTTER_KIND).empty());
    // Shots by (blade, frame); every shot comes from a blade.
    std::map<std::pair<int, int>, std::vector<test_support::ScenarioBullet>> shots;
    for (std::size_t i = bullets_before; i < b.s.bullets.size(); ++i) {
        const auto& shot = b.s.bullets[i];
        const BladeFrame* from = fired_by(seen, shot);
        ASSERT_NE(from, nullptr) << "frame " << shot.frame;
        EXPECT_EQ(shot.type, 7);
        shots[{from->quiet, shot.frame}].push_back(shot);
    }
    int shrinking_speed = -1;
    int growing[2] = {}, growing_shots[2] = {}, shrinking_shots[2] = {}, near_top = 0;
    for (const auto& [frame, blades] : seen) {
        for (const BladeFrame& f : blades) {
            const auto it = shots.find({f.quiet, frame});
            const std::size_t n = it == shots.end() ? 0 : it->second.size();
            if ((f.game_frame & 3) != 0) {
                EXPECT_EQ(n, 0u) << "only every fourth frame, frame " << frame;
                continue;
            }
            if (f.phase == 0) {
                ASSERT_EQ(n, 1u) << "along the orbit, frame " << frame << " quiet " << int(f.quiet);
                EXPECT_EQ(it->second[0].direction & 0xFF, f.orbit);
                if (shrinking_speed < 0) shrinking_speed = it->second[0].speed;
                EXPECT_EQ(it->second[0].speed, shrinking_speed);
                ++shrinking_shots[f.quiet];
                continue;
            }
            ++growing[f.quiet];
            if (f.quiet != 0 || f.y <= 0x600) {
                near_top += f.quiet == 0;
                EXPECT_EQ(n, 0u) << "quiet or near the top, frame " << frame;
                continue;
            }
            ASSERT_EQ(n, 1u) << "back across the circle, frame " << frame;
            EXPECT_EQ(it->second[0].direction & 0xFF, static_cast<std::uint8_t>(f.orbit - 128)) << "frame " << frame;
            EXPECT_EQ(static_cast<std::uint8_t>(shrinking_speed - it->second[0].speed), 6)
                << "speed word -6, frame " << frame;
            ++growing_shots[f.quiet];
        }
    }
    EXPECT_GT(shrinking_shots[0], 20);
    EXPECT_GT(shrinking_shots[1], 20) << "the quiet blade fires while its circle shrinks";
    EXPECT_GT(growing[0], 8);
    EXPECT_GT(growing[1], 8);
    EXPECT_GT(growing_shots[0], 2);
    EXPECT_EQ(growing_shots[1], 0);
    EXPECT_GT(near_top, 0) << "the loud blade also grows past the top rows";
}

// With enemies stopped the missile stays where it is, but it still brakes, turns and speeds up.
TEST(Stage4BossMissile, WhileEnemiesAreStoppedItStaysButBrakesAndTurns) {
    Bench b;
    std::uint8_t* r = b.queue(STAGE4_BOSS_MISSILE_KIND);
    arcade_word_write(r, 22, 0x3000);
    arcade_word_write(r, 24, 0x1C00);
    arcade_word_write(r, 26, 6 << 8 | 16);
    b.s.run(1);
    auto missiles = Bench::of_kind(STAGE4_BOSS_MISSILE_KIND);
    ASSERT_EQ(missiles.size(), 1u);
    EnemyEntity* e = Bench::blade(missiles[0]);
    g_enemies_stopped = 1;
    const std::int16_t y = e->y, x = e->x;
    b.s.run(12);
    EXPECT_EQ(e->y, y);
    EXPECT_EQ(e->x, x);
    EXPECT_NE(arcade_byte_read(e, ENTITY_DIRECTION), 16) << "turned toward the player";
    EXPECT_GT(arcade_byte_read(e, ENTITY_SPEED), 0) << "braked to 0 and speeding up again";
    EXPECT_LT(arcade_byte_read(e, ENTITY_SPEED), 12);
}

// The missile's picture comes through the enemy bullets' look lists: a look whose list link is 0
// draws nothing, and the missile flies on.
TEST(Stage4BossMissile, ALookWithoutAListDrawsNoPicture) {
    for (const bool linked : {true, false}) {
        Bench b;
        const ArcadeLong kept = D_0024EBC0[0];
        if (!linked) D_0024EBC0[0] = arcade_long_make(0);
        std::uint8_t* r = b.queue(STAGE4_BOSS_MISSILE_KIND);
        arcade_word_write(r, 22, 0x3000);
        arcade_word_write(r, 24, 0x1C00);
        arcade_word_write(r, 26, 20 << 8 | 16);
        b.s.run(2);
        EXPECT_EQ(Bench::of_kind(65).size(), 1u) << linked;
        EXPECT_EQ(g_sprite_bullets_used != 0, linked) << linked;
        D_0024EBC0[0] = kept;
    }
}

TEST(Stage4BossMissile, BrakesForItsSpeedThenTurnsOnceAndSpeedsUpTo36) {
    Bench b;
    std::uint8_t* r = b.queue(STAGE4_BOSS_MISSILE_KIND);
    arcade_word_write(r, 22, 0x3000);
    arcade_word_write(r, 24, 0x1C00);
    arcade_word_write(r, 26, 20 << 8 | 16);
    b.s.run(1);
    auto missiles = Bench::of_kind(STAGE4_BOSS_MISSILE_KIND);
    ASSERT_EQ(missiles.size(), 1u);
    EnemyEntity* e = Bench::blade(missiles[0]);
    std::vector<int> speeds;
    std::vector<int> headings;
    for (int f = 0; f < 60 && !Bench::of_kind(STAGE4_BOSS_MISSILE_KIND).empty(); ++f) {
        speeds.push_back(arcade_byte_read(e, ENTITY_SPEED));
        headings.push_back(arcade_byte_read(e, ENTITY_DIRECTION));
        b.s.run(1);
    }
    ASSERT_GE(speeds.size(), 55u);
    const auto stop = std::find(speeds.begin(), speeds.end(), 0);
    ASSERT_NE(stop, speeds.end());
    EXPECT_LE(stop - speeds.begin(), 20);
    EXPECT_GE(stop - speeds.begin(), 18);
    EXPECT_EQ(speeds.back(), 36);
    const int turned = headings[static_cast<std::size_t>(stop - speeds.begin()) + 1];
    for (std::size_t i = static_cast<std::size_t>(stop - speeds.begin()) + 1; i < headings.size(); ++i)
        EXPECT_EQ(headings[i], turned) << "the turn is made once";
    EXPECT_NE(turned, 16) << "toward the player below, not its launch heading";
}

// The speed word a bullet was fired with: its speed less its type's addition and the bonuses.
int speed_word(const test_support::ScenarioBullet& x) {
    const auto add = test_support::type_speed_add(x.type);
    return static_cast<std::int8_t>(x.speed - add - g_bullet_speed_bonus - g_hyper_bullet_speed);
}

// A blade chases its orbit point at the speed its distance gives: up to 64 a bound of 1, then 2,
// from 192 every 64 more 2 more up to 46 at 1536, and 64 beyond. Without rotation the point of a
// blade started at direction 0 stays at the core less 0x2000 plus 8 x (72 x 179 / 16 = 805) on
// the long axis; put the blade d short of it on the short axis and it steps toward +short (a
// quarter turn) by speed x 119 / 16 in one frame.
TEST(Stage4BossCutter, ABladeChasesItsPointAtTheSpeedItsDistanceGives) {
    struct Case {
        int distance, speed;
    };
    for (const Case c : {Case{40, 1}, Case{64, 1}, Case{100, 2}, Case{128, 2}, Case{129, 4}, Case{192, 4}, Case{193, 6},
                         Case{200, 6}, Case{256, 6}, Case{257, 8}, Case{1000, 30}, Case{1536, 46},
                         Case{1537, 64}, Case{1570, 64}, Case{1600, 64}, Case{3000, 64}}) {
        SCOPED_TRACE(c.distance);
        Bench b;
        b.cutter(0, 0);
        b.s.run(2);
        auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
        ASSERT_EQ(cutters.size(), 1u);
        EnemyEntity* e = Bench::blade(cutters[0]);
        const int point_y = b.s.entity(S4_CORE)->y - 0x2000 + 8 * 805, point_x = b.s.entity(S4_CORE)->x;
        e->y = static_cast<std::int16_t>(point_y);
        e->x = static_cast<std::int16_t>(point_x - c.distance);
        b.s.run(1);
        EXPECT_EQ(int{arcade_byte_read(e, ENTITY_DIRECTION)}, 64);
        EXPECT_EQ(int{arcade_byte_read(e, ENTITY_SPEED)}, c.speed);
        EXPECT_EQ(e->y, point_y);
        EXPECT_EQ(e->x, point_x - c.distance + (c.speed * 119 >> 4));
    }
}

// A blade starts on its orbit point worked out each coordinate on its own: long = the core's long +
// 8 l - 0x2000, short = the core's short + 8 s, with (l, s) the radius 72 at the start direction:
// 0 and -(72 x 119 / 16 = 535) at direction 192, 0 and +535 at 64, so 8 s = -0x10B8 or +0x10B8. A
// short coordinate that wraps leaves the long one alone. With enemies stopped the blade stays
// where its start put it.
TEST(Stage4BossCutterPairSums, ABladeStartsOnItsOrbitPointEachAxisOnItsOwn) {
    struct Case {
        const char* name;
        std::uint8_t direction;
        std::uint16_t core_short, blade_long, blade_short;
    };
    const Case cases[] = {
        // 0x1C00 - 0x10B8 = 0x0B48 (as a word sum 0x1C00 + 0xEF48 = 0x10B48: the carry is dropped).
        {"192, the short word wraps", 192, 0x1C00, 0x3000, 0x0B48},
        // 0xF000 + 0x10B8 = 0x100B8: 0x00B8, the long stays 0x5000 - 0x2000.
        {"64, the short word wraps", 64, 0xF000, 0x3000, 0x00B8},
        {"64, no wrap", 64, 0x1C00, 0x3000, 0x2CB8},  // 0x1C00 + 0x10B8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.s.entity(S4_CORE)->y = 0x5000;
        b.s.entity(S4_CORE)->x = static_cast<std::int16_t>(c.core_short);
        g_enemies_stopped = 1;
        b.cutter(c.direction, 14);
        b.s.run(1);
        const auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
        ASSERT_EQ(cutters.size(), 1u);
        const EnemyEntity* e = Bench::blade(cutters[0]);
        EXPECT_EQ(static_cast<std::uint16_t>(e->y), c.blade_long);
        EXPECT_EQ(static_cast<std::uint16_t>(e->x), c.blade_short);
    }
}

// Orbiting (neither leaving nor raging) a blade that is out fires a burst of four every 32
// frames: armed on a frame whose game frame is a multiple of 32, the shots 2, 5, 8 and 11 frames
// later, each a type-7 bullet from the blade toward the orbit direction of the arming frame, at
// speed word 0 in the first loop and 4 (the fast shot) in the second.
TEST(Stage4BossCutter, AnOrbitingBladeFiresBurstsOfFourAlongItsOrbitPoint) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        Bench b(loop);
        b.cutter(0, 14);
        std::map<int, std::vector<BladeFrame>> seen;
        b.s.add_pass_probe([&](EnemyScenario&, int frame) { seen[frame] = blades_now(); });
        const std::size_t before = b.s.bullets.size();
        b.s.run(110);
        std::vector<test_support::ScenarioBullet> shots(b.s.bullets.begin() + static_cast<std::ptrdiff_t>(before),
                                                         b.s.bullets.end());
        int bursts = 0;
        for (const auto& [frame, blades] : seen) {
            ASSERT_EQ(blades.size(), 1u);
            if ((blades[0].game_frame & 0x1F) != 0) continue;
            ++bursts;
            for (const int later : {2, 5, 8, 11}) {
                SCOPED_TRACE(testing::Message() << "armed at " << frame << ", +" << later);
                const auto at = seen.find(frame + later);
                if (at == seen.end()) continue;
                const auto shot = std::find_if(shots.begin(), shots.end(),
                                               [&](const test_support::ScenarioBullet& x) { return x.frame == frame + later; });
                ASSERT_NE(shot, shots.end());
                EXPECT_EQ(shot->type, 7);
                EXPECT_EQ(shot->direction & 0xFF, blades[0].orbit);
                EXPECT_EQ(shot->origin, at->second[0].at());
                EXPECT_EQ(speed_word(*shot), loop == 0 ? 0 : 4);
            }
        }
        EXPECT_GE(bursts, 3);
        for (const auto& shot : shots) {
            int arming = 0;
            for (const int later : {2, 5, 8, 11}) {
                const auto at = seen.find(shot.frame - later);
                arming += at != seen.end() && (at->second[0].game_frame & 0x1F) == 0;
            }
            EXPECT_EQ(arming, 1) << "a shot outside the bursts, frame " << shot.frame;
        }
    }
}

// In the rage every blade other than the two aim blades fires every 7 frames, at speed word -3,
// back across the ring from the aim bytes of g_enemy_signal_6 (H its high byte, L its low byte):
// two ways 8 steps either side in the second loop.
TEST(Stage4BossCutter, RageBladesFireAcrossTheRingFromTheAimBytes) {
    constexpr std::uint8_t H = 64, L = 16;
    struct Case {
        std::uint8_t order, direction;
        bool two_way;
    };
    const Case cases[] = {
        {0, H + 112, true},           {1, H + 124, false}, {2, static_cast<std::uint8_t>(H - 124), false},
        {3, static_cast<std::uint8_t>(H - 112), true},     {4, L + 112, true},
        {5, static_cast<std::uint8_t>(L - 132), false},    {6, static_cast<std::uint8_t>(L - 124), false},
        {7, static_cast<std::uint8_t>(L - 112), true},     {200, static_cast<std::uint8_t>(H - 128), false},
        {50, static_cast<std::uint8_t>(L - 128), false},   {120, static_cast<std::uint8_t>(L - 128), false},
    };
    Bench b(1);
    // All out on their first frame (rotations below 32), soon apart by their rotations.
    for (std::size_t i = 0; i < std::size(cases); ++i) b.cutter(0, static_cast<std::int8_t>(10 + 2 * i), cases[i].order);
    b.s.run(30);
    ASSERT_EQ(b.counter(), std::size(cases));
    std::map<int, std::vector<BladeFrame>> seen;
    b.s.add_pass_probe([&](EnemyScenario&, int frame) { seen[frame] = blades_now(); });
    g_enemy_signal_e = 2;
    g_enemy_signal_6 = H << 8 | L;
    const std::size_t before = b.s.bullets.size();
    b.s.run(14);
    std::map<std::uint8_t, std::vector<test_support::ScenarioBullet>> by_order;
    std::map<std::uint8_t, std::set<int>> frames;
    for (std::size_t i = before; i < b.s.bullets.size(); ++i) {
        const auto& shot = b.s.bullets[i];
        const BladeFrame* from = fired_by(seen, shot);
        ASSERT_NE(from, nullptr) << "frame " << shot.frame;
        by_order[from->order].push_back(shot);
        frames[from->order].insert(shot.frame);
    }
    const int first = seen.begin()->first;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.order));
        EXPECT_EQ(frames[c.order], (std::set<int>{first + 6, first + 13})) << "the 7th frame of the rage, then every 7";
        std::multiset<std::uint8_t> directions;
        for (const auto& shot : by_order[c.order]) {
            EXPECT_EQ(shot.type, 7);
            EXPECT_EQ(speed_word(shot), -3);
            if (shot.frame == first + 6) directions.insert(static_cast<std::uint8_t>(shot.direction));
        }
        if (c.two_way)
            EXPECT_EQ(directions, (std::multiset<std::uint8_t>{static_cast<std::uint8_t>(c.direction - 8),
                                                                static_cast<std::uint8_t>(c.direction + 8)}));
        else
            EXPECT_EQ(directions, (std::multiset<std::uint8_t>{c.direction}));
    }
}

// The missile flies along its heading at its speed (179 / 16 of it a frame along the long
// axis): launched at speed 12 straight away from the player (heading 0), it brakes 12, 11, ...,
// 1, turns once toward the player straight behind it (heading 32) and comes back at 1, 2, ...
// speeding up to 36, never leaving its short-axis line.
TEST(Stage4BossMissile, ItBrakesAlongItsHeadingThenComesBackStraightAtThePlayer) {
    Bench b;
    std::uint8_t* r = b.queue(STAGE4_BOSS_MISSILE_KIND);
    arcade_word_write(r, 22, 0x3000);
    arcade_word_write(r, 24, 0x1C00);
    arcade_word_write(r, 26, 12 << 8 | 0);
    std::vector<int> ys;
    std::vector<int> headings;
    EnemyEntity* e = nullptr;
    for (int f = 0; f < 40; ++f) {
        b.s.run(1);
        auto missiles = Bench::of_kind(STAGE4_BOSS_MISSILE_KIND);
        ASSERT_EQ(missiles.size(), 1u);
        e = Bench::blade(missiles[0]);
        EXPECT_EQ(e->x, 0x1C00);
        ys.push_back(e->y);
        headings.push_back(arcade_byte_read(e, ENTITY_DIRECTION));
    }
    // The moves of the frames from the launch, by the speed each frame moves at.
    std::vector<int> expected;
    for (int speed = 12; speed >= 1; --speed) expected.push_back(speed * 179 >> 4);
    expected.push_back(0);
    for (int speed = 1; expected.size() < 40; ++speed) expected.push_back(-(std::min(speed, 36) * 179 >> 4));
    std::vector<int> moves{ys[0] - 0x3000};
    for (std::size_t i = 1; i < ys.size(); ++i) moves.push_back(ys[i] - ys[i - 1]);
    if (moves[0] == 0) moves.erase(moves.begin());  // started this frame, first move next frame
    moves.resize(std::min(moves.size(), std::size_t{36}));
    expected.resize(moves.size());
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(headings.back(), 32);
}

// In the rage a blade's radius breathes, each countdown tested before it drops (a countdown of n
// acts on its (n + 1)-th frame): 65 frames at 72 (the pause of 64), out to 96 by 1 every 2 frames
// (the step countdown of 1, its first drop on the pause's last frame), 66 frames at 96 (its step
// frame and the pause), in to 32 the same way, 66 frames at 32, out again.
TEST(Stage4BossCutter, InTheRageARadiusPausesAndBreathesBetween32And96) {
    Bench b;
    b.cutter(0, 14, 0);
    b.s.run(2);
    auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
    ASSERT_EQ(cutters.size(), 1u);
    g_enemy_signal_e = 2;
    std::vector<int> radii;
    for (int f = 0; f < 520; ++f) {
        b.s.run(1);
        radii.push_back(Bench::state_byte(cutters[0], 1, 21));
    }
    // Runs of one radius: (radius, frames).
    std::vector<std::pair<int, int>> runs;
    for (const int r : radii) {
        if (runs.empty() || runs.back().first != r) runs.push_back({r, 0});
        ++runs.back().second;
    }
    std::vector<std::pair<int, int>> expected{{72, 65}};
    for (int r = 73; r < 96; ++r) expected.push_back({r, 2});
    expected.push_back({96, 1 + 65});
    for (int r = 95; r > 32; --r) expected.push_back({r, 2});
    expected.push_back({32, 1 + 65});
    ASSERT_GE(runs.size(), expected.size());
    runs.resize(expected.size());
    EXPECT_EQ(runs, expected);
}

// A blade that is out shows the eight pictures 0x1D42 to 0x1D49 in turn, one a frame, at its
// place less 0x05FF0400 with the size word 0x0620 and its normal palette 19.
TEST(Stage4BossCutter, ABladeTurnsThroughItsEightPictures) {
    Bench b;
    b.cutter(0, 14);
    std::vector<int> codes;
    for (int f = 0; f < 12; ++f) {
        b.s.run(1);
        auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
        if (cutters.empty()) continue;
        const EnemyEntity* e = Bench::blade(cutters[0]);
        for (const test_support::Drawn& d : test_support::queued(SpriteCategory::layer3)) {
            if (d.code < 0x1D42 || d.code > 0x1D49) continue;
            codes.push_back(d.code);
            EXPECT_EQ(d, test_support::drawn_at(test_support::pair_of(e->y, e->x) - 0x05FF0400u, d.code, 0x0620, 19));
        }
    }
    ASSERT_GE(codes.size(), 9u);
    for (std::size_t i = 1; i < codes.size(); ++i) EXPECT_EQ(codes[i], 0x1D42 + (codes[i - 1] - 0x1D42 + 1) % 8) << i;
}

// The explode signal leaves one kind-2 explosion where an out blade stood, drawn at priority 16,
// drifting with the blade's own heading and speed, with no start offset.
TEST(Stage4BossCutter, AnExplodingBladeLeavesItsExplosionWhereItStood) {
    Bench b;
    b.cutter(0, 14);
    b.s.run(6);
    auto cutters = Bench::of_kind(STAGE4_BOSS_CUTTER_KIND);
    ASSERT_EQ(cutters.size(), 1u);
    const EnemyEntity* e = Bench::blade(cutters[0]);
    const std::uint32_t at = test_support::pair_of(e->y, e->x);
    const int heading = arcade_byte_read(e, ENTITY_DIRECTION), speed = arcade_byte_read(e, ENTITY_SPEED);
    ASSERT_NE(speed, 0);
    explosions_clear();
    g_enemy_signal_c = 1;
    // The record as the enemy pass leaves it, before the explosions' own update.
    std::vector<Explosion> found;
    b.s.add_pass_probe([&](EnemyScenario&, int) {
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i)
            if ((g_explosions[i].kind & 0xFF) == 2) found.push_back(g_explosions[i]);
    });
    b.s.run(1);
    ASSERT_EQ(found.size(), 1u);
    const Explosion& x = found[0];
    EXPECT_EQ(x.draw_code, 16);
    EXPECT_EQ(arcade_long_get(x.start_offset), 0u);
    EXPECT_EQ(int{arcade_byte_read(&x, 26)}, heading);
    EXPECT_EQ(int{arcade_byte_read(&x, 27)}, speed);
    ASSERT_FALSE(b.s.explosions.empty());
    EXPECT_EQ(b.s.explosions.back().kind, 2);
    EXPECT_EQ(b.s.explosions.back().position, at) << "placed at the blade";
}

}  // namespace stage4_boss_cutter_test_cases
