// The stage-4 boss on the scenario bench: its entrance, the first form's alternating attack
// modes and spinner patterns, the damage intake with the pods' hand-over, the thresholds and
// time limits of its forms, the break-up and the second form's pods, the rage, the defeat and
// the final explosion's timing.
#include <algorithm>
#include <array>
#include <functional>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/test_objects.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/player_support.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/ivory_burst_watch.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage4_boss_test_cases {

using test_support::EnemyScenario;

// The direction of each barrel angle.
constexpr std::uint8_t BARREL_DIRECTIONS[24] = {0,   8,   20,  32,  40,  48,  52,  64,  72,  80,  98,  114,
                                                128, 142, 158, 176, 184, 192, 204, 208, 216, 224, 236, 248};

// The muzzle offset (long, short) of each barrel angle from the spinner's position.
constexpr std::int16_t BARREL_MUZZLES[24][2] = {
    {1856, 0},     {1856, 320},   {1792, 640},   {1536, 896},   {1280, 1088},  {960, 1216},
    {512, 1280},   {128, 1216},   {-192, 1216},  {-512, 1024},  {-832, 704},   {-960, 320},
    {-1024, 0},    {-1024, -448}, {-832, -832},  {-512, -1024}, {-192, -1216}, {128, -1216},
    {512, -1280},  {512, -1344},  {896, -1216},  {1280, -1152}, {1600, -960},  {1792, -640}};

struct Bench {
    EnemyScenario s;
    explicit Bench(std::uint16_t loop = 0) {
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        g_player_shots_disabled = 0;
        s.objects().loop(loop).player1(0x1000, 0x1C00).record();  // out of the boss's way
        s.place(STAGE4_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_enemies_stopped = 0;
        stage4_boss_flash_palettes[STAGE4_FLASH_SPEED_WORD] = 4;
    }
    std::uint8_t byte1() const { return boss_present_b1(); }
    EnemyEntity& e(std::size_t i) { return *s.entity(i); }
    std::uint8_t* bytes(std::size_t i) { return reinterpret_cast<std::uint8_t*>(s.entity(i)); }
    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void hp_set(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    std::uint16_t& limit(std::size_t w) { return s.slot()->state[w]; }
    std::uint16_t word(std::size_t entity, std::size_t offset) { return arcade_word_read(bytes(entity), offset); }
    std::uint8_t byte(std::size_t entity, std::size_t offset) { return arcade_byte_read(bytes(entity), offset); }
    std::uint8_t palette(std::size_t b) { return byte(S4_PALETTES, b); }
    // The phase slot running mode `m`, or null.
    static BossSlot* mode(std::uint8_t m) {
        for (BossSlot& slot : boss_phase_storage.slots)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == m) return &slot;
        return nullptr;
    }
    void run_until(const std::function<bool()>& done, int limit_frames) {
        const int end = s.frame() + limit_frames;
        while (!done() && s.frame() < end) s.run(1);
        ASSERT_TRUE(done()) << "not reached by frame " << s.frame();
    }
    void to_fight() { run_until([&] { return byte1() == 0x17; }, 400); }
    // The break-up, the spin and the arrival: mode 5 runs.
    void to_second_form() {
        to_fight();
        hp_set(STAGE4_BOSS_SECOND_FORM_HP);
        run_until([&] { return mode(5) != nullptr; }, 2000);
    }
    // The boss's registers for a direct call of one of its routines.
    void regs() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
        reg_a6 = bytes(0);
    }
    // Where a barrel's bullets start: the spinner's position plus the muzzle, axis by axis.
    std::uint32_t muzzle(std::size_t spinner, std::uint8_t angle) {
        const auto& m = BARREL_MUZZLES[angle];
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(e(spinner).y + m[0])) << 16 |
               static_cast<std::uint16_t>(e(spinner).x + m[1]);
    }
};

// The start loads palettes 19 and 20 from their tables and 18 white; the entrance shows palette 21
// from D_0025FF30 and its end from its own table, when the entrance flash whitens all three and
// fades them back toward their tables at one unit a frame, done after 32 frames. The final
// explosion's fade-out moves palette 21 toward black one unit every 18 steps (speed code 20).
TEST(Stage4Boss, ItsPalettesShowTheEntranceFlashsFadeBackAndTheFinalFadeOut) {
    using namespace boss_palette_checks;
    const std::pair<std::size_t, const std::array<std::uint16_t, 32>*> loads[] = {
        {19, &stage4_boss_enter_flash_at_4}, {20, &stage4_boss_enter_flash_at_11}, {21, &stage4_boss_enter_flash_at_18}};
    for (const auto& [n, table] : loads) ASSERT_TRUE(differs_from_fill(*table)) << n;
    ASSERT_TRUE(differs_from_fill(D_0025FF30));
    Bench b;
    fill_sprite_bank();
    b.s.run(1);
    EXPECT_TRUE(holds(sprite_palette(19), stage4_boss_enter_flash_at_4));
    EXPECT_TRUE(holds(sprite_palette(20), stage4_boss_enter_flash_at_11));
    expect_filled(sprite_palette(18), WHITE);
    b.s.run(2);
    EXPECT_TRUE(holds(sprite_palette(21), D_0025FF30)) << "during the entrance";
    expect_others_untouched(g_palette_bank_b, {18, 19, 20, 21});
    b.to_fight();
    for (const std::size_t n : {19, 20, 21}) expect_filled(sprite_palette(n), WHITE);
    EXPECT_EQ(steps_until_done(), 32);
    for (const auto& [n, table] : loads) EXPECT_TRUE(holds(sprite_palette(n), faded_from_white(*table))) << n;

    const auto before = snapshot(sprite_palette(21));
    std::array<ArcadeColor, PALETTE_COLORS> black{};
    reg_a0 = reinterpret_cast<std::uint8_t*>(stage4_boss_fade_palettes.data());
    fade_out_and_release();
    for (int step = 0; step < 17; ++step) fades_update();
    EXPECT_TRUE(holds(sprite_palette(21), before)) << "no move before the 18th step";
    fades_update();
    EXPECT_TRUE(holds(sprite_palette(21), test_support::fade_tick(before, black, 1))) << "one unit move on the 18th";
    steps_until_done();
    expect_filled(sprite_palette(21), 0);
    fades_reset();
}

TEST(Stage4Boss, TheEntranceEndsAtItsStationAndOpensTheFight) {
    Bench b;
    std::vector<std::int16_t> ys;
    b.s.add_probe([&](EnemyScenario& s, int) {
        if (s.entity() != nullptr) ys.push_back(s.entity()->y);
    });
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0x05);
    EXPECT_EQ(b.word(S4_STATE, S4_SHIELD), 0) << "the entrance movement switches the shield off at once";
    EXPECT_EQ(g_boss_hp_unit, 1280u);
    EXPECT_EQ(g_boss_hp, b.s.slot()->state);
    EXPECT_EQ(g_boss_hyper_wait, 1);
    b.to_fight();
    const auto moving = std::count_if(ys.begin() + 1, ys.end(), [&, prev = ys[0]](std::int16_t y) mutable {
        const bool moved = y != prev;
        prev = y;
        return moved;
    });
    EXPECT_EQ(moving, 128);
    EXPECT_EQ(static_cast<std::uint16_t>(b.e(S4_BODY).y), 0x6940);
    EXPECT_EQ(b.e(S4_BODY).x, 0x1C00) << "the sway has died out with the speed";
    for (const std::size_t part : {S4_CORE, S4_SPINE, S4_CROSSBAR}) EXPECT_EQ(b.e(part).flags, 0xA001);
    for (const std::size_t part : {S4_RIGHT_POD, S4_LEFT_POD}) EXPECT_EQ(b.e(part).flags, 0x8000);
    b.s.run(1);
    EXPECT_NE(Bench::mode(3), nullptr);
    EXPECT_EQ(D_00295E50.current, 1) << "wander high";
    EXPECT_EQ(b.e(S4_CORE).y, b.e(S4_BODY).y);
    EXPECT_EQ(b.e(S4_SPINE).y, b.e(S4_BODY).y - 0x2200);
}

// Mode 3's volleys turn their spinner once each, so the turns count the volleys.
TEST(Stage4Boss, AttackModeAVolleysThenVolleysBAndArmsThenSweepsThenModeB) {
    Bench b;
    b.to_fight();
    std::vector<int> volleys;
    std::vector<int> right_turns_step2, left_turns_step2;
    std::vector<std::uint8_t> modes;
    int step1_from = 0;
    std::uint8_t before = 0xFF;  // the step the frame started in
    std::uint16_t right = 0, left = 0;
    b.s.add_probe([&](EnemyScenario&, int frame) {
        const std::uint16_t r = b.word(S4_RIGHT_SPINNER, S4_WORD_A), l = b.word(S4_LEFT_SPINNER, S4_WORD_A);
        BossSlot* a = Bench::mode(3);
        const std::uint8_t step = before;
        before = a == nullptr ? 0xFF : arcade_byte_read(a, 2);
        if (before == 1 && step1_from == 0) step1_from = frame;
        const bool first_run = modes.size() <= 1;
        if (first_run && step == 1 && (r != right || l != left)) volleys.push_back(frame);
        if (first_run && step == 2 && r != right) right_turns_step2.push_back(frame);
        if (first_run && step == 2 && l != left) left_turns_step2.push_back(frame);
        right = r, left = l;
        for (std::uint8_t m = 3; m <= 4; ++m)
            if (Bench::mode(m) != nullptr && (modes.empty() || modes.back() != m)) modes.push_back(m);
    });
    b.s.run(2400);
    ASSERT_EQ(volleys.size(), 38u);
    EXPECT_EQ(volleys.front() - step1_from, 33) << "the first volley 33 frames after both spinners reach their targets";
    EXPECT_EQ(volleys.back() - volleys.front(), 301) << "38 volleys in 334 frames";
    std::vector<int> gaps;
    for (std::size_t i = 1; i < 14; ++i) gaps.push_back(volleys[i] - volleys[i - 1]);
    EXPECT_EQ(gaps, (std::vector<int>{13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8, 7}));
    ASSERT_GE(right_turns_step2.size(), 3u);
    EXPECT_EQ(right_turns_step2[1] - right_turns_step2[0], 7) << "the right spinner's volleys b";
    ASSERT_GE(left_turns_step2.size(), 100u) << "the left spinner's arms turn it every frame";
    EXPECT_EQ(modes, (std::vector<std::uint8_t>{3, 4, 3}));
}

TEST(Stage4Boss, SpinnerVolleysComeFromThreeBarrelsThatWrapAt24) {
    Bench b;
    b.to_fight();
    b.regs();
    bullets_clear();
    arcade_word_write(b.bytes(S4_RIGHT_SPINNER), S4_WORD_A, 19);  // the volley turns it to 20
    BossSlot slot{};
    slot.word = 0x8001;
    arcade_word_write(&slot, 2, 8);  // pattern 8 is pattern 0 of the eight
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    stage4_boss_fire_right_spinner_start();
    EXPECT_EQ(slot.word, 0) << "one tick";
    EXPECT_EQ(b.word(S4_RIGHT_SPINNER, S4_WORD_A), 20);
    std::map<std::uint32_t, std::set<std::uint8_t>> by_origin;
    int count = 0;
    for (const EnemyBullet& bullet : g_bullets.bullets) {
        if (bullet.flags == 0) continue;
        ++count;
        by_origin[static_cast<std::uint32_t>(bullet.y) << 16 | bullet.x].insert(bullet.direction);
    }
    EXPECT_EQ(count, 30);
    for (const std::uint8_t angle : {20, 4, 12}) {
        const std::uint32_t origin = b.muzzle(S4_RIGHT_SPINNER, angle);
        SCOPED_TRACE(angle);
        ASSERT_EQ(by_origin.count(origin), 1u);
        const std::uint8_t d = BARREL_DIRECTIONS[angle];
        EXPECT_EQ(by_origin[origin].count(d), 1u);
        EXPECT_EQ(by_origin[origin].count(static_cast<std::uint8_t>(d + 32 - 6)), 1u);
    }
}

TEST(Stage4Boss, VolleysBThirdBarrelFiresOnlyFastShots) {
    Bench b(1);
    b.to_fight();
    b.regs();
    bullets_clear();
    arcade_word_write(b.bytes(S4_LEFT_SPINNER), S4_WORD_A, 1);  // turned back to 0: barrels 0, 8, 16
    BossSlot slot{};
    slot.word = 0x8002;
    arcade_word_write(&slot, 2, 1);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    stage4_boss_fire_left_spinner_start();
    EXPECT_EQ(b.word(S4_LEFT_SPINNER, S4_WORD_A), 0);
    std::map<std::uint32_t, std::multiset<std::uint8_t>> speeds;
    for (const EnemyBullet& bullet : g_bullets.bullets)
        if (bullet.flags != 0) speeds[static_cast<std::uint32_t>(bullet.y) << 16 | bullet.x].insert(bullet.speed);
    const auto barrel = [&](std::uint8_t angle) { return speeds[b.muzzle(S4_LEFT_SPINNER, angle)]; };
    // The second loop doubles a plain shot and speeds up a fast one: six bullets from a barrel
    // whose first shot is plain, five of one speed from the barrel whose shots are all fast.
    EXPECT_EQ(barrel(0).size(), 6u);
    EXPECT_EQ(barrel(8).size(), 6u);
    const auto third = barrel(16);
    ASSERT_EQ(third.size(), 5u);
    EXPECT_EQ(third.count(*third.begin()), 5u);
    EXPECT_EQ(barrel(0).count(*third.begin()), 4u);
}

// The sweep parts its two bullets by twice its offset, a byte that wraps after 255 frames.
TEST(Stage4Boss, TheSweepOffsetWrapsAsAByte) {
    Bench b;
    b.to_fight();
    b.regs();
    arcade_word_write(b.bytes(S4_RIGHT_SPINNER), S4_WORD_A, 0);
    BossSlot slot{};
    slot.word = 0x8001;
    arcade_word_write(&slot, 2, 3);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    std::vector<int> spreads;
    int frames = 0;
    const auto record = [&] {
        std::vector<std::uint8_t> first, second;
        for (const EnemyBullet& bullet : g_bullets.bullets) {
            if (bullet.flags == 0) continue;
            ((bullet.flags & 0x3F) == 4 ? first : second).push_back(bullet.direction);
        }
        if (!first.empty()) {
            ASSERT_EQ(first.size(), 3u);
            ASSERT_EQ(second.size(), 3u);
            spreads.push_back(static_cast<std::uint8_t>(second[0] - first[0]));
        }
        bullets_clear();
    };
    bullets_clear();
    stage4_boss_fire_right_spinner_start();
    record();
    while (slot.word != 0 && frames < 1000) {
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
        b.regs();
        stage4_boss_fire_right_spinner();
        record();
        ++frames;
    }
    ASSERT_EQ(spreads.size(), 80u);
    EXPECT_EQ(frames + 1, 64 + 79 * 5) << "64 frames of turning and rest, the last of them the first volley, then 5 frames apart";
    EXPECT_EQ(b.word(S4_RIGHT_SPINNER, S4_WORD_A), 0) << "two full turns back";
    for (std::size_t k = 0; k < spreads.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(spreads[k], static_cast<std::uint8_t>(2 * static_cast<std::uint8_t>(2 + 5 * k)));
    }
    EXPECT_EQ(spreads[51], 2) << "late volleys come together again";
}

// The three first-form parts share the largest damage of the frame; a pod's damage waits a frame
// and lands at half strength with its own credit, dropping that frame's hits on the core. The
// second edition sets g_enemy_signal_7 on the frame the handed-over damage lands; the first
// leaves it alone.
TEST(Stage4Boss, PodDamageLandsAtHalfTheNextFrameAndTheLargerPodWins) {
    Bench b;
    b.to_fight();
    int f = b.s.frame() + 1;
    b.s.damage(f, S4_CORE, 300).damage(f, S4_SPINE, 500).damage(f, S4_CROSSBAR, 100);
    std::int32_t before = b.hp();
    b.s.run(1);
    EXPECT_EQ(before - b.hp(), 500) << "the largest of the three";
    EXPECT_EQ(b.palette(S4_PAL_CORE), BOSS_PALETTE_FLASH);
    EXPECT_EQ(b.palette(S4_PAL_SPINE), BOSS_PALETTE_FLASH);

    for (const std::size_t pod : {S4_RIGHT_POD, S4_LEFT_POD}) b.e(pod).flags = 0xA001;
    struct Case {
        std::int16_t right, left;
        std::uint16_t credit;
        std::int32_t lost;
    };
    for (const Case c : {Case{101, 60, 0x10, 50}, Case{60, 151, 0x08, 75}}) {
        b.s.run(8);
        f = b.s.frame() + 1;
        b.s.damage(f, S4_RIGHT_POD, c.right, 0).damage(f, S4_LEFT_POD, c.left, 1);
        b.s.damage(f + 1, S4_CORE, 1000);
        before = b.hp();
        g_enemy_signal_7 = 0;
        b.s.run(1);
        EXPECT_EQ(b.hp(), before) << "handed over, not yet taken";
        EXPECT_EQ(static_cast<std::int16_t>(g_enemy_signal_8), std::max(c.right, c.left));
        EXPECT_EQ(g_enemy_signal_7, 0);
        b.s.run(1);
        EXPECT_EQ(g_enemy_signal_7, edition::ember ? 1 : 0);
        EXPECT_EQ(before - b.hp(), c.lost) << "half, by a logical shift; the core's hit of that frame is dropped";
        EXPECT_EQ(b.word(S4_STATE, S4_CREDIT), c.credit);
        EXPECT_EQ(b.e(S4_CORE).hp, 0x7FFF);
        EXPECT_EQ(g_enemy_signal_8, 0);
    }
    g_enemy_signal_7 = 0;
}

// Damage that a pod passes on while a bomb is active (m: half the pod's damage, a frame later).
// The first edition raises the body by m / 6 in a simulation game (game mode 2); the second
// edition by a rise chosen by its round and the power style (g_sim_rules word 9): round 1 2 x m
// for styles 2, 4 and 6 and m for any other; round 0 nothing for style 2, m / 5 for 4, m / 10
// for 6 and m for any other. A rise of 0 lets the body take m, and no rise passes 286720.
TEST(Stage4Boss, PodDamageDuringABombRaisesTheBodyInASimulationGame) {
    struct Case {
        std::uint8_t round;
        std::uint16_t style;
        std::int16_t m;
        bool bomb;
        std::uint8_t game_mode;
        std::int32_t hp, change;
    };
    constexpr std::int32_t HP = 200000;
    const std::vector<Case> cases = edition::ember
        ? std::vector<Case>{{1, 2, 50, true, 2, HP, 100},   {1, 4, 50, true, 2, HP, 100},
                            {1, 6, 50, true, 2, HP, 100},   {1, 5, 50, true, 2, HP, 50},
                            {1, 0, 50, true, 2, HP, 50},    {0, 2, 50, true, 2, HP, -50},
                            {0, 4, 4, true, 2, HP, -4},     {0, 4, 50, true, 2, HP, 10},
                            {0, 4, 54, true, 2, HP, 10},    {0, 6, 50, true, 2, HP, 5},
                            {0, 6, 9, true, 2, HP, -9},     {0, 3, 50, true, 2, HP, 50},
                            {0, 255, 50, true, 2, HP, 50},  {1, 2, 50, false, 2, HP, -50},
                            {0, 4, 50, false, 2, HP, -50},  {0, 3, 50, false, 2, HP, -50},
                            {1, 2, 50, true, 0, HP, -50},   {0, 4, 50, true, 0, HP, -50},
                            {1, 2, 50, true, 2, 286700, 20}, {1, 2, 50, true, 2, 286720, 0}}
        : std::vector<Case>{{0, 0, 50, true, 2, HP, 8},     {1, 2, 50, true, 2, HP, 8},
                            {0, 0, 53, true, 2, HP, 8},     {0, 0, 5, true, 2, HP, -5},
                            {0, 0, 50, false, 2, HP, -50},  {0, 0, 50, true, 0, HP, -50},
                            {0, 0, 60, true, 2, 286715, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << int{c.round} << " style " << c.style << " m " << c.m
                                        << " bomb " << c.bomb << " game mode " << int{c.game_mode} << " hp " << c.hp);
#if EMBER_EDITION
        ember_D_00290DC0 = c.round;
#endif
        const auto style = static_cast<std::int16_t>(c.style);
        std::memcpy(reinterpret_cast<std::uint8_t*>(&g_sim_rules) + 9 * 2, &style, sizeof style);
        Bench b;
        b.s.game_mode(c.game_mode);
        b.to_fight();
        for (const std::size_t pod : {S4_RIGHT_POD, S4_LEFT_POD}) b.e(pod).flags = 0xA001;
        b.s.run(8);
        b.hp_set(c.hp);
        const int f = b.s.frame() + 1;
        b.s.damage(f, S4_RIGHT_POD, static_cast<std::int16_t>(2 * c.m));
        b.s.run(1);
        EXPECT_EQ(b.hp(), c.hp) << "handed over, not yet taken";
        g_bomb_entities[0] = c.bomb ? 0x8001 : 0;
        b.s.run(1);
        g_bomb_entities[0] = 0;
        EXPECT_EQ(b.hp() - c.hp, c.change);
    }
#if EMBER_EDITION
    ember_D_00290DC0 = 0;
#endif
    std::memset(reinterpret_cast<std::uint8_t*>(&g_sim_rules) + 9 * 2, 0, 2);
}

TEST(Stage4Boss, HitPointThresholdsOfTheFormsAndTheRage) {
    struct Case {
        std::int32_t hp;
        bool second_form, rage, warning;
    };
    for (const Case c : {Case{143360, false, false, false}, Case{143359, true, false, false},
                         Case{50176, true, false, true}, Case{50175, true, true, true}}) {
        SCOPED_TRACE(c.hp);
        Bench b;
        b.to_fight();
        while ((g_game_frame + 1) & 0x0E) b.s.run(1);  // the next frame's blink counter is 0
        b.hp_set(c.hp);
        b.s.run(1);
        EXPECT_EQ(b.byte(S4_STATE, S4_SECOND_FORM) != 0, c.second_form);
        EXPECT_EQ(b.byte(S4_STATE, S4_RAGE) != 0, c.rage);
        EXPECT_EQ(b.palette(S4_PAL_CORE) == BOSS_PALETTE_WARNING, c.warning);
        EXPECT_EQ(Bench::mode(1) != nullptr, c.second_form);
        EXPECT_EQ(Bench::mode(6) != nullptr, c.rage);
        EXPECT_EQ(Bench::mode(3) != nullptr, !c.second_form && !c.rage);
        EXPECT_EQ(b.byte(S4_RIGHT_POD, S4_OWN) != 0, c.rage) << "the pods are blown off at the rage";
        EXPECT_EQ(b.byte(S4_LEFT_POD, S4_OWN) != 0, c.rage);
    }
}

#if !EMBER_EDITION
TEST(Stage4Boss, TheFirstLimitCountsWhileStoppedTheSecondDoesNot) {
    Bench b;
    b.to_fight();
    b.limit(S4_FIRST_LIMIT_WORD) = 3;
    b.s.set(g_enemies_stopped, 1);
    b.s.run(2);
    EXPECT_EQ(b.byte(S4_STATE, S4_SECOND_FORM), 0);
    b.s.run(1);
    EXPECT_NE(b.byte(S4_STATE, S4_SECOND_FORM), 0) << "7200 frames run out even while enemies are stopped";
    EXPECT_NE(Bench::mode(1), nullptr);
    b.limit(S4_SECOND_LIMIT_WORD) = 2;
    b.s.run(10);
    EXPECT_EQ(b.limit(S4_SECOND_LIMIT_WORD), 2);
    b.s.set(g_enemies_stopped, 0);
    b.s.run(1);
    EXPECT_EQ(b.limit(S4_SECOND_LIMIT_WORD), 1);
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0xD7) << "the time-out defeat";
    EXPECT_EQ(g_boss_score, 0u) << "a time-out pays nothing";
    EXPECT_EQ(b.word(S4_STATE, S4_CREDIT), 0);
    EXPECT_NE(Bench::mode(2), nullptr);
}
#else
// No time limit runs in this edition: the first form outlasts its 7200 frames and gives way only
// at 143359 hit points; the second form outlasts its own 7200, with a player in play or without;
// both words keep their start values and nothing re-arms.
TEST(Stage4Boss, NeitherFormHasATimeLimit) {
    Bench b;
    b.to_fight();
    b.s.run(7300);
    EXPECT_EQ(b.byte(S4_STATE, S4_SECOND_FORM), 0);
    EXPECT_EQ(b.limit(S4_FIRST_LIMIT_WORD), 7200);
    b.hp_set(143360);
    b.s.run(1);
    EXPECT_EQ(b.byte(S4_STATE, S4_SECOND_FORM), 0);
    b.hp_set(143359);
    b.s.run(1);
    EXPECT_NE(b.byte(S4_STATE, S4_SECOND_FORM), 0);
    b.s.run(7300);
    EXPECT_EQ(b.byte1(), 0x17);
    EXPECT_EQ(b.limit(S4_SECOND_LIMIT_WORD), 7200);
    b.s.player1_out();
    b.s.run(7300);
    EXPECT_EQ(b.byte1(), 0x17);
    EXPECT_EQ(b.limit(S4_FIRST_LIMIT_WORD), 7200);
    EXPECT_EQ(b.limit(S4_SECOND_LIMIT_WORD), 7200);
    EXPECT_EQ(b.s.removal_frame(), 0);
    EXPECT_EQ(g_boss_score, 0u);
}
#endif

TEST(Stage4Boss, AKillPaysTheKillScoreAndTheClearBonus) {
    Bench b;
    b.to_fight();
    b.s.run(3);
    b.hp_set(100);
    b.s.damage(b.s.frame() + 1, S4_CORE, 200, 1);
    b.s.run(1);
    EXPECT_EQ(b.byte1(), 0xD7);
    EXPECT_EQ(g_boss_score, 0x60000u);
    EXPECT_EQ(b.hp(), -1);
    EXPECT_EQ(b.e(S4_CORE).flags, 0x8000);
    EXPECT_EQ(arcade_word_read(&b.e(S4_CORE), 30), 0x0001) << "the defeated byte, the low byte of word 15";
    EXPECT_EQ(g_enemy_signal_c, 1);
    std::uint32_t paid = 0;
    for (const auto& score : b.s.scores)
        if (score.frame == b.s.frame()) {
            EXPECT_EQ(score.credit, 0x08) << "the credit of the last hit";
            paid += score.value;
        }
    EXPECT_GE(paid, 0x60000u) << "the kill score beside the per-hit score";
}

// From the defeat: the final explosion's flash on its 300th frame; its fade, then 128 frames (136
// in the Ivory Crown edition) to the end of the slots; the stage clear on the next frame.
TEST(Stage4Boss, TheFinalExplosionFlashesAfter300FramesAndEndsTheStage) {
    const auto run = [](bool ivory) {
#if !EMBER_EDITION
        g_ivory_crown_active = ivory ? 1 : 0;
#else
        (void)ivory;
#endif
        Bench b;
        b.to_fight();
        b.hp_set(10);
        b.s.damage(b.s.frame() + 1, S4_CORE, 100);
        b.s.run(1);
        const int defeat = b.s.frame();
        int flash = 0, flash_over = 0, ended = 0;
        b.s.add_probe([&](EnemyScenario&, int frame) {
            if (flash == 0 && boss_phase_storage.flash_state != 0) flash = frame;
            if (flash != 0 && flash_over == 0 && boss_phase_storage.flash_state == 0) flash_over = frame;
            if (ended == 0 && boss_phase_storage.ended != 0) ended = frame;
        });
        b.s.run(600);
        EXPECT_EQ(flash - defeat, 300) << "the mode starts on the frame after the defeat";
        EXPECT_EQ(b.s.removal_frame(), ended + 1);
        EXPECT_EQ(boss_present_b1() & 0x08, 0x08) << "the stage clear";
        EXPECT_EQ(stage4_boss_flash_palettes[STAGE4_FLASH_SPEED_WORD], ivory ? 3 : 4);
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        return ended - (flash_over + 1);
    };
    EXPECT_EQ(run(false), 128);
    if (!edition::ember) {
        EXPECT_EQ(run(true), 136);
    }
}

#if !EMBER_EDITION
// The Ivory Crown edition's final burst: its 39 explosions at the body, the long axis in the
// high half and the short axis in the low half.
TEST(Stage4Boss, TheIvoryCrownBurstLandsAtTheBody) {
    g_ivory_crown_active = 1;
    {
        Bench b;
        b.to_fight();
        b.hp_set(10);
        b.s.damage(b.s.frame() + 1, S4_CORE, 100);
        const auto burst = test_support::ivory_burst_watch(b.s, S4_BODY);
        b.s.run(600);
        EXPECT_EQ(burst->count, 39);
        EXPECT_EQ(burst->at, burst->entity_at) << std::hex << burst->at << " " << burst->entity_at;
        EXPECT_NE(burst->entity_at >> 16, burst->entity_at & 0xFFFF) << "the axes differ, so a swap would show";
    }
    g_ivory_crown_active = 0;
}
#endif

// The break-up, the spin at the station, then mode 5: the pods slide out to exactly 0xE00 either
// side and drift between 0x5A00 and 0x6400.
TEST(Stage4Boss, TheSecondFormsPodsSlideOutAndDriftInTheirBand) {
    Bench b;
    b.to_fight();
    b.hp_set(STAGE4_BOSS_SECOND_FORM_HP);
    std::vector<std::int16_t> moves;
    b.s.add_probe([&](EnemyScenario&, int) {
        const std::int16_t m = D_00295E50.current;
        if (moves.empty() || moves.back() != m) moves.push_back(m);
    });
    b.run_until([&] { return Bench::mode(5) != nullptr; }, 2000);
    EXPECT_EQ(moves, (std::vector<std::int16_t>{1, 2, 3, -1}));
    EXPECT_EQ(b.word(S4_STATE, S4_SHIELD), 0);
    for (const std::size_t pod : {S4_RIGHT_POD, S4_LEFT_POD}) EXPECT_EQ(b.e(pod).flags, 0xA001);
    EXPECT_EQ(b.e(S4_CORE).hit_up, 0x0C00);
    EXPECT_EQ(b.e(S4_CORE).hit_down, 0x0D80);
    EXPECT_EQ(D_00295EA0[9].flags & BOSS_PART_SHOWN, BOSS_PART_SHOWN);
    EXPECT_EQ(D_00295EA0[6].flags & BOSS_PART_SHOWN, 0);
    EXPECT_EQ(D_00295EA0[1].flags & BOSS_PART_SHOWN, 0);
    b.run_until([&] { return b.word(S4_OFFSETS, S4_LEFT_POD_OFFSET + 2) == 0xE00; }, 200);
    EXPECT_EQ(b.word(S4_OFFSETS, S4_RIGHT_POD_OFFSET + 2), 0xF200);
    int in_band = 0, turns = 0;
    std::int16_t last_velocity = 0;
    for (int i = 0; i < 1500; ++i) {
        b.s.run(1);
        const auto y = b.e(S4_LEFT_POD).y;
        const auto v = static_cast<std::int16_t>(b.word(S4_OFFSETS, S4_LEFT_DRIFT));
        EXPECT_EQ(b.word(S4_OFFSETS, S4_LEFT_POD_OFFSET + 2), 0xE00);
        if (y > 0x5A00 && y <= 0x6400) ++in_band;
        if (in_band > 0) {
            EXPECT_GE(y, 0x5A00 - 0x80);
            EXPECT_LE(y, 0x6400 + 0x80);
        }
        if ((v < 0) != (last_velocity < 0) && last_velocity != 0 && v != 0) {
            ++turns;
            const int seen = y - v;  // the place the turn was decided at, before this frame's step
            EXPECT_TRUE(v < 0 ? seen > 0x63FF : seen <= 0x5A00) << "a pod turns only past an edge of its band";
        }
        last_velocity = v;
    }
    EXPECT_GT(in_band, 1000);
    EXPECT_GE(turns, 2);
}

// The rage: the normal edition stops mode 5 alone and leaves the running attacks to the rage,
// the Ivory Crown edition stops everything first; the side count starts at 1, at 3 in the second
// loop.
TEST(Stage4Boss, TheRageStopsModeFiveAndCountsItsSides) {
    struct Case {
        bool ivory;
        std::uint16_t loop;
        std::uint8_t sides;
    };
    for (const Case c : {Case{false, 0, 1}, Case{false, 1, 3}, Case{true, 0, 1}}) {
        if (c.ivory && edition::ember) continue;
        SCOPED_TRACE(c.loop + 10 * c.ivory);
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        Bench b(c.loop);
        b.to_second_form();
        // A held attack the rage does not stop by number.
        D_002960B0[9].word = BOSS_SLOT_BUSY | BOSS_SLOT_PAUSED | 12;
        b.hp_set(STAGE4_BOSS_RAGE_HP);
        b.s.run(1);
        EXPECT_EQ(Bench::mode(5), nullptr);
        ASSERT_NE(Bench::mode(6), nullptr);
        EXPECT_EQ(D_002960B0[9].word != 0, !c.ivory);
        EXPECT_EQ(g_enemy_signal_c, 1);
        EXPECT_EQ(b.e(S4_RIGHT_POD).flags, 0x8000);
        EXPECT_EQ(b.e(S4_LEFT_POD).flags, 0x8000);
        b.s.run(1);
        EXPECT_EQ(arcade_byte_read(Bench::mode(6), 9), c.sides);
        EXPECT_EQ(g_enemy_signal_c, 0) << "cleared again when the rage starts";
        EXPECT_EQ(g_enemy_signal_e, 2);
        D_002960B0[9].word = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
}

// The rage's two attacks take turns: eight bursts of the rage wings (type 19, bursts of 5 to 12
// shots), 48 frames after their end both sides start and fire their first volley (type 11) 8
// frames later, one volley the first time and one more each time up to 3 (3 to 5 in the second
// loop); 64 frames after the last volley the wings start again and shoot 7 frames later.
TEST(Stage4Boss, TheRageAlternatesEightWingBurstsWithAGrowingRunOfSideVolleys) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        Bench b(loop);
        b.to_second_form();
        b.hp_set(STAGE4_BOSS_RAGE_HP);
        b.s.run(1);
        ASSERT_NE(Bench::mode(6), nullptr);
        const std::size_t before = b.s.bullets.size();
        b.s.run(1750);
        ASSERT_NE(Bench::mode(6), nullptr) << "the rage runs on";
        // Shot frames of each attack, grouped in runs (a pause of 40 frames or more between runs).
        struct Run {
            std::vector<int> frames;  // one entry per shot
        };
        std::vector<std::pair<std::uint16_t, Run>> runs;
        for (std::size_t i = before; i < b.s.bullets.size(); ++i) {
            const auto& shot = b.s.bullets[i];
            if (shot.type != 19 && shot.type != 11) continue;
            if (runs.empty() || runs.back().first != shot.type || shot.frame - runs.back().second.frames.back() >= 40)
                runs.push_back({shot.type, {}});
            runs.back().second.frames.push_back(shot.frame);
        }
        ASSERT_GE(runs.size(), 5u);
        ASSERT_EQ(runs[0].first, 19) << "the wings first";
        const std::vector<int> sides = loop == 0 ? std::vector<int>{1, 2, 3, 3} : std::vector<int>{3, 4, 5, 5};
        for (std::size_t r = 0; r + 1 < runs.size(); ++r) {
            SCOPED_TRACE(r);
            const std::vector<int>& f = runs[r].second.frames;
            EXPECT_EQ(runs[r].first, r % 2 == 0 ? 19 : 11) << "the two attacks take turns";
            if (runs[r].first == 19) {
                // Bursts: shots 4 frames apart within a burst.
                std::vector<int> bursts{1};
                for (std::size_t i = 1; i < f.size(); ++i) {
                    if (f[i] - f[i - 1] == 4) ++bursts.back();
                    else bursts.push_back(1);
                }
                EXPECT_EQ(bursts, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
                EXPECT_EQ(runs[r + 1].second.frames.front() - f.back(), 56);
            } else {
                const std::set<int> volleys(f.begin(), f.end());
                EXPECT_EQ(static_cast<int>(volleys.size()), sides[r / 2]);
                EXPECT_EQ(runs[r + 1].second.frames.front() - f.back(), 71);
            }
        }
    }
}

// A run saved in its second form and put back runs on to the same snapshot, through the break-up
// into the rage and the final explosion; the saved state is one the quick load accepts.
TEST(Stage4Boss, ARunPutBackMidwayEndsInTheSameSnapshot) {
    Bench b;
    b.to_second_form();
    b.s.run(300);
    const EnemyScenario::Mark mark = b.s.mark();
    const auto finish = [&] {
        b.s.run(5);
        b.hp_set(STAGE4_BOSS_RAGE_HP);
        b.s.run(200);
        b.hp_set(0);
        b.s.damage(b.s.frame() + 1, S4_CORE, 10);
        b.s.run(200);
        return EnemyScenario::digest();
    };
    const std::uint64_t first = finish();
    EXPECT_EQ(b.byte1(), 0xD7);
    ASSERT_TRUE(b.s.back_to(mark));
    EXPECT_EQ(finish(), first);
}

// Mode 4: the aimed gun after 32 frames, the hatch open after 64, five hatch entries (26, 34, 42,
// 50 and 158 frames of launches), then the hatch closes and mode 3 follows 128 frames after the
// last entry has ended.
TEST(Stage4Boss, AttackModeBOpensTheHatchForItsFiveEntriesAndHandsBackToModeA) {
    Bench b;
    b.to_fight();
    b.regs();
    boss_phase_stop_all();
    reg_d0 = 4;
    boss_phase_start();
    const int start = b.s.frame() + 1;
    int mode3 = 0, hatch_open = 0, hatch_shut = 0;
    std::vector<std::uint16_t> sides;
    std::vector<std::uint16_t> first_counts;
    b.s.add_probe([&](EnemyScenario&, int frame) {
        const std::uint16_t hatch = b.word(S4_CROSSBAR, S4_WORD_A);
        if (hatch == 28 && hatch_open == 0) hatch_open = frame;
        if (hatch_open != 0 && hatch == 0 && hatch_shut == 0) hatch_shut = frame;
        if (mode3 == 0 && Bench::mode(3) != nullptr) mode3 = frame;
        for (const BossSlot& slot : D_002960B0)
            if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == 5) {
                const std::uint16_t side = arcade_word_read(&slot, 2);
                if (sides.empty() || sides.back() != side || arcade_word_read(&slot, 8) > first_counts.back()) {
                    sides.push_back(side);
                    first_counts.push_back(arcade_word_read(&slot, 8));
                }
            }
    });
    b.s.run(560);
    EXPECT_EQ(mode3 - start, 517);
    EXPECT_GT(hatch_open - start, 64);
    EXPECT_LT(hatch_open - start, 84);
    EXPECT_GT(hatch_shut, start + 84 + 310);
    // The entries' words went into the fire routine's words 1 and 4.
    EXPECT_EQ(sides, (std::vector<std::uint16_t>{0x0100, 0x0200, 0x0100, 0x0200, 0x0300}));
    EXPECT_EQ(first_counts, (std::vector<std::uint16_t>{4, 8, 12, 16, 32}));
}

TEST(Stage4Boss, ItsRoutineTablesAreWholeAndKnownToTheQuickLoad) {
    struct Table {
        const BossRoutineTables& table;
        std::size_t size;
        bool known;
    };
    for (const Table& t : {Table{stage4_boss_move_routines, 18, true}, Table{stage4_boss_fire_routines, 30, true},
                           Table{stage4_boss_draw_routines, 12, true}, Table{stage4_boss_anim_routines, 22, true},
                           Table{stage4_boss_mode_routines, 14, true}, Table{stage4_boss_right_spinner_routines, 16, false},
                           Table{stage4_boss_left_spinner_routines, 16, false}}) {
        EXPECT_EQ(t.table.routines.size(), t.size);
        for (const Routine r : t.table.routines) EXPECT_NE(r, nullptr);
        EXPECT_EQ(std::count(g_boss_routine_tables.begin(), g_boss_routine_tables.end(), &t.table), t.known ? 1 : 0);
    }
}

// The arms turn their spinner every frame and fire five ticks 33 frames apart, each from the next
// barrel's muzzle where the spinner stands then, as lines of four or more.
TEST(Stage4Boss, TheArmsFireFromBarrelAfterBarrelWhileTheSpinnerTurns) {
    Bench b;
    b.to_fight();
    b.regs();
    arcade_word_write(b.bytes(S4_LEFT_SPINNER), S4_WORD_A, 5);
    BossSlot slot{};
    slot.word = 0x8002;
    arcade_word_write(&slot, 2, 2);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    std::vector<int> ticks;
    int frame = 0;
    const auto record = [&] {
        std::set<std::uint32_t> origins;
        int count = 0;
        for (const EnemyBullet& bullet : g_bullets.bullets) {
            if (bullet.flags == 0) continue;
            ++count;
            EXPECT_EQ(bullet.flags & 0x3F, 11);
            origins.insert(static_cast<std::uint32_t>(bullet.y) << 16 | bullet.x);
        }
        if (count == 0) return;
        ticks.push_back(frame);
        EXPECT_GE(count, 4);
        const auto angle = static_cast<std::uint8_t>(b.word(S4_LEFT_SPINNER, S4_WORD_A));
        const std::uint8_t barrel = static_cast<std::uint8_t>((angle + 8 * ((ticks.size() - 1) % 3)) % 24);
        EXPECT_EQ(origins, (std::set<std::uint32_t>{b.muzzle(S4_LEFT_SPINNER, barrel)}));
        bullets_clear();
    };
    bullets_clear();
    stage4_boss_fire_left_spinner_start();
    record();
    while (slot.word != 0 && frame < 400) {
        ++frame;
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
        b.regs();
        stage4_boss_fire_left_spinner();
        record();
    }
    EXPECT_EQ(ticks, (std::vector<int>{32, 65, 98, 131, 164}));
    EXPECT_EQ(b.word(S4_LEFT_SPINNER, S4_WORD_A), (5 + 24 * 7 - 165) % 24) << "one step back every frame";
}

}  // namespace stage4_boss_test_cases

namespace stage4_boss_test_cases {

// In the fight each shown part is drawn on its layer at its entity's position less its pair (one
// 32-bit subtraction), found by its size word; the spinners share theirs.
TEST(Stage4Boss, EachShownPartIsDrawnAtItsEntityLessItsPair) {
    Bench b;
    b.to_fight();
    b.s.run(3);
    const auto at = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(b.e(i).y)) << 16 | static_cast<std::uint16_t>(b.e(i).x);
    };
    const struct {
        const char* name;
        SpriteCategory layer;
        std::uint16_t size;
        std::vector<std::uint32_t> positions;
    } parts[] = {
        {"core", SpriteCategory::layer4, 0x1290, {at(S4_CORE) - 0x11FF1200u}},
        {"spine", SpriteCategory::layer4, 0x18A0, {at(S4_SPINE) - 0x17FF1400u}},
        {"crossbar", SpriteCategory::layer4, 0x0A30, {at(S4_CROSSBAR) - 0x09FF0600u}},
        {"spinners", SpriteCategory::layer4, 0x0830, {at(S4_RIGHT_SPINNER) - 0x07FF0600u, at(S4_LEFT_SPINNER) - 0x07FF0600u}},
        {"aimed gun", SpriteCategory::layer4, 0x0628, {at(S4_GUN) - 0x05FF0500u}},
        {"core spin", SpriteCategory::layer4, 0x1AB0, {at(S4_CORE) - 0x1DFF1600u}},
        {"pods", SpriteCategory::layer2, 0x1040, {at(S4_RIGHT_POD) - 0x0FFF0800u, at(S4_LEFT_POD) - 0x0FFF0800u}},
        {"pod doors", SpriteCategory::layer2, 0x0620, {at(S4_RIGHT_POD) - 0x0CBF0200u, at(S4_LEFT_POD) - 0x0CBF05C0u}},
        {"lower hull", SpriteCategory::layer5, 0x28C0, {at(S4_HULL) - 0x27FF1800u}},
    };
    int found = 0;
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        std::multiset<std::uint32_t> seen, want;
        const SpriteEntry* e = sprite_queue_entries(p.layer);
        for (std::size_t i = 0; i < sprite_queue_used(p.layer) / SPRITE_ENTRY_BYTES; ++i)
            if (e[i].size == p.size) seen.insert(static_cast<std::uint32_t>(e[i].position_long) << 16 | e[i].position_short);
        if (seen.empty()) continue;  // a part hidden in this form
        ++found;
        for (const std::uint32_t pos : p.positions) want.insert(test_support::sprite_words_at(pos));
        EXPECT_EQ(seen, want);
    }
    EXPECT_EQ(found, 5) << "the core, spine, crossbar, spinners and aimed gun show in the first form";
}

// Where each entity stands, placed every frame from the body B and the offsets: the core at B plus
// its own offset, axis by axis; the spine, the crossbar and the aimed gun 0x2200, 0x1800 and 0x26C0
// behind the core along the long axis, level with it across; the right spinner at the core plus
// (-0x17C0, -0xA40) and the left at the core plus (-0x17C0, +0xA40), axis by axis (a short axis
// below 0xA40 wraps without touching the long one); the right pod at B less 0x0D400B00 and the
// left at B less 0x0CFFF540, each plus its own offset pair, and the lower hull at B less
// 0x14000000, each as one 32-bit sum.
TEST(Stage4Boss, EachEntityStandsAtItsPlaceFromTheBodyAndItsOffsets) {
    struct Case {
        std::int16_t core_long, core_short;
        std::uint32_t right_pod, left_pod;
    };
    // The second: the core 0x300 ahead and 0x1600 across, so its short axis lies below 0xA40.
    const Case cases[] = {{0, 0, 0, 0}, {0x0300, -0x1600, 0x01000200u, 0xFEFFFD00u}};
    Bench b;
    b.to_fight();
    const auto pair = [](int y, int x) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
    };
    const auto at = [&](std::size_t i) { return pair(b.e(i).y, b.e(i).x); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.core_short);
        std::uint8_t* const offsets = b.bytes(S4_OFFSETS);
        arcade_word_write(offsets, S4_CORE_OFFSET, static_cast<std::uint16_t>(c.core_long));
        arcade_word_write(offsets, S4_CORE_OFFSET + 2, static_cast<std::uint16_t>(c.core_short));
        arcade_long_write(offsets, S4_RIGHT_POD_OFFSET, c.right_pod);
        arcade_long_write(offsets, S4_LEFT_POD_OFFSET, c.left_pod);
        b.s.run(1);
        const std::uint32_t body = at(S4_BODY);
        const int cy = static_cast<std::int16_t>(b.e(S4_BODY).y + c.core_long);
        const int cx = static_cast<std::int16_t>(b.e(S4_BODY).x + c.core_short);
        ASSERT_EQ(c.core_short == 0, cx >= 0x0A40) << "the second case wraps the right spinner's short axis";
        const struct {
            const char* name;
            std::size_t entity;
            std::uint32_t expected;
        } places[] = {
            {"core", S4_CORE, pair(cy, cx)},
            {"spine", S4_SPINE, pair(cy - 0x2200, cx)},
            {"crossbar", S4_CROSSBAR, pair(cy - 0x1800, cx)},
            {"aimed gun", S4_GUN, pair(cy - 0x26C0, cx)},
            {"right spinner", S4_RIGHT_SPINNER, pair(cy - 0x17C0, cx - 0x0A40)},
            {"left spinner", S4_LEFT_SPINNER, pair(cy - 0x17C0, cx + 0x0A40)},
            {"right pod", S4_RIGHT_POD, body - 0x0D400B00u + c.right_pod},
            {"left pod", S4_LEFT_POD, body - 0x0CFFF540u + c.left_pod},
            {"lower hull", S4_HULL, body - 0x14000000u},
        };
        for (const auto& p : places) EXPECT_EQ(at(p.entity), p.expected) << p.name << std::hex << " " << at(p.entity);
    }
}

}  // namespace stage4_boss_test_cases

namespace stage4_boss_test_cases {

// A spinner volley's five ways around each barrel's direction d go at speed word 0, the five
// around d + 32 at -1, all bullet type 4.
TEST(Stage4Boss, SpinnerVolleyWaysAndTheirSpeeds) {
    Bench b;
    b.to_fight();
    b.regs();
    bullets_clear();
    arcade_word_write(b.bytes(S4_RIGHT_SPINNER), S4_WORD_A, 19);
    BossSlot slot{};
    slot.word = 0x8001;
    arcade_word_write(&slot, 2, 8);
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    stage4_boss_fire_right_spinner_start();
    std::map<std::uint32_t, std::map<std::uint8_t, int>> by_origin;  // origin -> direction -> speed word
    const int add = test_support::type_speed_add(4);
    for (const EnemyBullet& bullet : g_bullets.bullets) {
        if (bullet.flags == 0) continue;
        EXPECT_EQ(bullet.flags & BULLET_TYPE_MASK, 4);
        by_origin[static_cast<std::uint32_t>(bullet.y) << 16 | bullet.x][static_cast<std::uint8_t>(bullet.direction)] =
            static_cast<std::int8_t>(bullet.speed - add - g_bullet_speed_bonus - g_hyper_bullet_speed);
    }
    for (const std::uint8_t angle : {20, 4, 12}) {
        SCOPED_TRACE(angle);
        const std::uint8_t d = BARREL_DIRECTIONS[angle];
        std::map<std::uint8_t, int> want;
        for (const int k : {0, 3, 6, -3, -6}) {
            want[static_cast<std::uint8_t>(d + k)] = 0;
            want[static_cast<std::uint8_t>(d + 32 + k)] = -1;
        }
        EXPECT_EQ(by_origin[b.muzzle(S4_RIGHT_SPINNER, angle)], want);
    }
    bullets_clear();
}

}  // namespace stage4_boss_test_cases

namespace stage4_boss_test_cases {

int fired_speed_word(const EnemyBullet& bullet) {
    const int type = bullet.flags & BULLET_TYPE_MASK;
    const int add = test_support::type_speed_add(type);
    return static_cast<std::int8_t>(bullet.speed - add - g_bullet_speed_bonus - g_hyper_bullet_speed);
}

// The sweep's volleys, barrel by barrel from the spinner back at its angle after two turns: type 4
// at d - S with the speed word v, type 9 at d + S with v - 4, from the barrel's muzzle; S is 2 at
// the first volley and grows 5 a volley (a byte), v starts at -4 and grows by 1 every ninth volley.
TEST(Stage4Boss, TheSweepsVolleysLeaveEachBarrelAtTheirDirectionsAndSpeeds) {
    Bench b;
    b.to_fight();
    b.regs();
    arcade_word_write(b.bytes(S4_RIGHT_SPINNER), S4_WORD_A, 5);
    BossSlot slot{};
    slot.word = 0x8001;
    arcade_word_write(&slot, 2, 3);
    // Each volley's bullets as rows, the frame the volley's number.
    std::vector<std::vector<test_support::ShotRow>> volleys;
    const auto record = [&] {
        std::vector<test_support::ShotRow> v;
        const int k = static_cast<int>(volleys.size());
        for (const EnemyBullet& bullet : g_bullets.bullets) {
            if (bullet.flags == 0) continue;
            v.push_back({k, static_cast<std::uint16_t>(bullet.flags & BULLET_TYPE_MASK), bullet.direction & 0xFF,
                         fired_speed_word(bullet), static_cast<std::uint32_t>(bullet.y) << 16 | bullet.x});
        }
        if (!v.empty()) volleys.push_back(v);
        bullets_clear();
    };
    bullets_clear();
    reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
    stage4_boss_fire_right_spinner_start();
    record();
    for (int frames = 0; slot.word != 0 && frames < 1000; ++frames) {
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
        b.regs();
        stage4_boss_fire_right_spinner();
        record();
    }
    ASSERT_EQ(volleys.size(), 80u);
    for (std::size_t k = 0; k < volleys.size(); ++k) {
        SCOPED_TRACE(k);
        const auto s = static_cast<std::uint8_t>(2 + 5 * k);
        const int v = -4 + static_cast<int>(k / 9);
        std::vector<test_support::ShotRow> want;
        const int at = static_cast<int>(k);
        for (const std::uint8_t angle : {5, 13, 21}) {
            const std::uint8_t d = BARREL_DIRECTIONS[angle];
            want.push_back({at, 4, static_cast<std::uint8_t>(d - s), v, b.muzzle(S4_RIGHT_SPINNER, angle)});
            want.push_back({at, 9, static_cast<std::uint8_t>(d + s), v - 4, b.muzzle(S4_RIGHT_SPINNER, angle)});
        }
        EXPECT_TRUE(test_support::same_shots(volleys[k], want, test_support::InFrame::any_order));
    }
}

// Each arms shot is one of three shapes, every line four bullets of type 11 at the speed words 4,
// 2, 0 and -2 in one direction: a single line; two lines at c - k and c + k, k from 3 to 10; or
// three lines at c, c - k and c + k, k from 6 to 21.
TEST(Stage4Boss, TheArmsLinesFallAtTheirSpeedsAndSpreads) {
    std::map<int, int> shapes;  // lines -> ticks
    for (int run = 0; run < 6; ++run) {
        Bench b;
        b.to_fight();
        b.s.run(run * 7);  // other draws
        b.regs();
        arcade_word_write(b.bytes(S4_LEFT_SPINNER), S4_WORD_A, 0);
        BossSlot slot{};
        slot.word = 0x8002;
        arcade_word_write(&slot, 2, 2);
        const auto record = [&] {
            std::map<std::uint8_t, std::multiset<int>> lines;  // direction -> speed words
            for (const EnemyBullet& bullet : g_bullets.bullets) {
                if (bullet.flags == 0) continue;
                EXPECT_EQ(bullet.flags & BULLET_TYPE_MASK, 11);
                lines[bullet.direction].insert(fired_speed_word(bullet));
            }
            bullets_clear();
            if (lines.empty()) return;
            ++shapes[static_cast<int>(lines.size())];
            for (const auto& [direction, speeds] : lines) {
                SCOPED_TRACE(int(direction));
                EXPECT_EQ(std::set<int>(speeds.begin(), speeds.end()), (std::set<int>{4, 2, 0, -2}));
            }
            std::vector<std::uint8_t> d;
            for (const auto& [direction, speeds] : lines) d.push_back(direction);
            if (d.size() == 2) {
                const int k = static_cast<std::uint8_t>(d[1] - d[0]) <= 128 ? static_cast<std::uint8_t>(d[1] - d[0])
                                                                            : static_cast<std::uint8_t>(d[0] - d[1]);
                EXPECT_GE(k, 6);
                EXPECT_LE(k, 20);
                EXPECT_EQ(k % 2, 0) << "c - k and c + k";
            } else if (d.size() == 3) {
                // One direction lies halfway between the other two, k from 6 to 21 off each.
                bool found = false;
                for (int c = 0; c < 3 && !found; ++c) {
                    const std::uint8_t lo = d[(c + 1) % 3], hi = d[(c + 2) % 3];
                    for (int k = 6; k <= 21; ++k) {
                        const auto m = static_cast<std::uint8_t>(d[c] - k), p = static_cast<std::uint8_t>(d[c] + k);
                        if ((m == lo && p == hi) || (m == hi && p == lo)) found = true;
                    }
                }
                EXPECT_TRUE(found);
            } else {
                EXPECT_EQ(d.size(), 1u);
            }
        };
        bullets_clear();
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
        stage4_boss_fire_left_spinner_start();
        record();
        for (int frame = 0; slot.word != 0 && frame < 400; ++frame) {
            reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
            b.regs();
            stage4_boss_fire_left_spinner();
            record();
        }
    }
    EXPECT_GT(shapes[1] + shapes[2] + shapes[3], 25);
    EXPECT_GT(shapes[1], 0);
    EXPECT_GT(shapes[2], 0);
    EXPECT_GT(shapes[3], 0);
}

// The spread lines' k by the generator's next unsigned draw r: (r AND 7) + 3 off each side for
// the doubles' pair of lines, (r AND 15) + 6 for the three lines of 2-ways; each line four type-11
// bullets at speed words 4, 2, 0, -2.
TEST(Stage4Boss, TheArmsSpreadsTakeTheirWidthFromTheNextDraw) {
    Bench b;
    b.to_fight();
    const std::uint16_t cursor = rng_cursor;
    for (const bool three : {false, true}) {
        for (int n = 0; n < 24; ++n) {
            SCOPED_TRACE(testing::Message() << (three ? "2-ways" : "doubles") << " draw " << n);
            rng_cursor = static_cast<std::uint16_t>(cursor + 5 * n);
            const int r = test_support::written::Draws(rng_cursor).unsigned_byte();
            const int k = three ? (r & 15) + 6 : (r & 7) + 3;
            const std::uint8_t d = static_cast<std::uint8_t>(0x30 + 7 * n);
            bullets_clear();
            b.regs();
            reg_d0 = 4u << 16 | 11;
            reg_d1 = d;
            reg_d2 = static_cast<std::uint32_t>(0x5000) << 16 | 0x1C00;
            reg_d3 = 0;
            reg_d4 = 0;
            (three ? stage4_boss_fire_2ways_3way : stage4_boss_fire_doubles_3way)();
            std::map<std::uint8_t, std::set<int>> lines;
            for (const EnemyBullet& bullet : g_bullets.bullets) {
                if (bullet.flags == 0) continue;
                EXPECT_EQ(bullet.flags & BULLET_TYPE_MASK, 11);
                lines[bullet.direction].insert(fired_speed_word(bullet));
            }
            std::map<std::uint8_t, std::set<int>> want;
            const std::set<int> speeds{4, 2, 0, -2};
            want[static_cast<std::uint8_t>(d - k)] = speeds;
            want[static_cast<std::uint8_t>(d + k)] = speeds;
            if (three) want[d] = speeds;
            EXPECT_EQ(lines, want);
        }
    }
    rng_cursor = cursor;
    bullets_clear();
}

}  // namespace stage4_boss_test_cases
