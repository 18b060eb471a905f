// The stage-4 boss's parts and their lists on the scenario bench: the hit boxes its entities
// start with, the explosions each of its blast lists starts (delay, kind, attribute, offsets),
// the barrel each spinner angle fires from (direction and muzzle, all 24 angles), and the
// centre hatch's five launch runs as attack mode b hands them out, and each part's picture: its
// code by its frame, where it is drawn, its size, palette and layer.
#include <cstdint>
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/player_support.hpp"
#include "tests/game/bosses/stage4_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage4_boss_parts_cases {

using test_support::EnemyScenario;

struct Bench {
    EnemyScenario s;
    Bench() {
        test_support::place_stage4_boss(s);
    }
    ~Bench() {
        test_support::clear_stage4_boss();
        g_enemy_signal_e = g_enemy_signal_c = 0;
    }
    EnemyEntity& e(std::size_t i) { return *s.entity(i); }
    void to_fight() {
        test_support::run_stage4_to_fight(s);
        ASSERT_EQ(boss_present_b1(), 0x17);
    }
    void regs() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
        reg_a6 = reinterpret_cast<std::uint8_t*>(s.entity(0));
    }
};

// The hit boxes of the template: ahead, behind, to the increasing and to the decreasing short
// side of the body, the core, the spine, the crossbar and the two pods.
TEST(Stage4BossParts, EachEntityStartsWithItsHitBox) {
    Bench b;
    b.s.run(1);
    const struct {
        std::size_t entity;
        std::int16_t box[4];
    } boxes[] = {
        {S4_BODY, {0x1000, 0x0F00, 0x1000, 0x1000}},     {S4_CORE, {0x1000, 0x0F00, 0x1000, 0x1000}},
        {S4_SPINE, {0x1400, 0x0E00, 0x0700, 0x0700}},    {S4_CROSSBAR, {0x0300, 0x1200, 0x1180, 0x1180}},
        {S4_RIGHT_POD, {0x0D00, 0x0F00, 0x0500, 0x0400}}, {S4_LEFT_POD, {0x0D00, 0x0F00, 0x0400, 0x0500}},
    };
    for (const auto& x : boxes) {
        const EnemyEntity& e = b.e(x.entity);
        EXPECT_EQ((std::vector<int>{e.hit_up, e.hit_down, e.hit_right, e.hit_left}),
                  (std::vector<int>(x.box, x.box + 4)))
            << "entity " << x.entity;
    }
}

// One explosion as a list starts it: its kind, where it stands, its delay, the attribute byte,
// the start offset pair, the drift bytes, the draw priority and the cleared debris words.
struct Blast {
    int kind;
    std::uint32_t at;
    int delay, attribute;
    std::uint32_t offset;
    int direction, speed, priority, debris, variant;
    auto operator<=>(const Blast&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Blast& x) {
    return os << "{kind " << x.kind << std::hex << " at 0x" << x.at << std::dec << " delay " << x.delay << " attr "
              << x.attribute << std::hex << " offset 0x" << x.offset << std::dec << " drift " << x.direction << "/"
              << x.speed << " priority " << x.priority << " debris " << x.debris << "/" << x.variant << "}";
}

// The lists written out: (delay, kind, attribute, long offset, short offset); the sixth word is
// never read.
TEST(Stage4BossParts, EachBlastListStartsItsExplosions) {
    using Row = std::vector<int>;
    const struct {
        const char* name;
        const std::uint16_t* list;
        std::vector<Row> rows;
    } lists[] = {
        {"right pod blow-off",
         stage4_boss_right_pod_blow_off_table.data(),
         {{0, 132, 0, -1536, -512}, {2, 135, 0, -2048, 1024}, {4, 13, 0, -512, 0}}},
        {"left pod blow-off",
         stage4_boss_left_pod_blow_off_table.data(),
         {{0, 132, 0, -1536, 512}, {2, 135, 0, -2048, -1024}, {4, 13, 0, -512, 0}}},
        {"second form a", stage4_boss_second_form_blasts_a.data(), {{0, 5, 0, 0, 0}, {0, 8, 0, 0, 0}}},
        {"second form b", stage4_boss_second_form_blasts_b.data(), {{0, 5, 0, 0, 0}}},
        {"second form c",
         stage4_boss_second_form_blasts_c.data(),
         {{4, 8, 0, 2048, 1024}, {8, 133, 0, 0, 512}, {0, 141, 0, -2048, 0}, {12, 8, 64, -4096, -1024},
          {16, 133, 0, -6144, -1024}}},
        {"second form d",
         stage4_boss_second_form_blasts_d.data(),
         {{4, 8, 0, 2048, 1024}, {2, 133, 0, 0, -2048}, {0, 141, 0, -2048, 0}, {6, 8, 64, -4096, -1024},
          {8, 133, 0, -6144, -2048}, {7, 133, 0, -5120, 2560}}},
        {"final",
         stage4_boss_final_blasts.data(),
         {{2, 8, 0, 2048, 1024}, {4, 133, 0, 0, 512}, {0, 141, 0, -2048, 0}, {6, 8, 64, -4096, -1024},
          {8, 133, 0, -6144, -1024}, {10, 141, 0, -6144, 2048}}},
        {"final series",
         stage4_boss_final_blast_series.data(),
         {{0, 8, 0, 2048, 1024}, {0, 133, 0, 0, 512}, {0, 141, 0, -2048, 0}, {0, 8, 64, -4096, -1024},
          {0, 133, 0, -6144, -1024}, {0, 141, 0, -6144, 2048}}},
    };
    Bench b;
    b.to_fight();
    // The body's sprite word: heading 13, speed 5; the explosions drift at 13 x 4 = 52 and 5.
    arcade_byte_write(&b.e(S4_BODY), ENTITY_DIRECTION, 13);
    arcade_byte_write(&b.e(S4_BODY), ENTITY_SPEED, 5);
    const std::uint32_t at = 0x52401A80;
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        explosions_clear();
        b.regs();
        reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(l.list));
        reg_d2 = at;
        stage4_boss_explosions_from_table();
        std::vector<Blast> seen, expected;
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            Explosion& x = g_explosions[i];
            if (x.kind == 0) continue;
            seen.push_back({x.kind & 0xFF, test_support::pair_of(x.y, x.x), x.delay, arcade_byte_read(&x, 29),
                            arcade_long_get(x.start_offset), arcade_byte_read(&x, 26), arcade_byte_read(&x, 27),
                            x.draw_code, x.debris, x.debris_variant});
        }
        for (const Row& r : l.rows)
            expected.push_back({r[1], at, r[0], r[2], test_support::constant(r[3], r[4]), 52, 5, 16, 0, 0});
        EXPECT_EQ(seen, expected);
    }
    explosions_clear();
}

// The spinners' 24 angles: a volley turned up onto angle a fires its first shot of each barrel
// (type 4, speed word 0) at the direction of angles a, a + 8 and a + 16 (mod 24), from the
// spinner's place plus that angle's muzzle, each half on its own.
TEST(Stage4BossParts, EverySpinnerAngleFiresFromItsBarrel) {
    constexpr int DIRECTIONS[24] = {0,   8,   20,  32,  40,  48,  52,  64,  72,  80,  98,  114,
                                    128, 142, 158, 176, 184, 192, 204, 208, 216, 224, 236, 248};
    constexpr int MUZZLES[24][2] = {
        {1856, 0},    {1856, 320},   {1792, 640},   {1536, 896},   {1280, 1088},  {960, 1216},
        {512, 1280},  {128, 1216},   {-192, 1216},  {-512, 1024},  {-832, 704},   {-960, 320},
        {-1024, 0},   {-1024, -448}, {-832, -832},  {-512, -1024}, {-192, -1216}, {128, -1216},
        {512, -1280}, {512, -1344},  {896, -1216},  {1280, -1152}, {1600, -960},  {1792, -640}};
    Bench b;
    b.to_fight();
    const std::uint32_t spinner = test_support::pair_of(b.e(S4_RIGHT_SPINNER).y, b.e(S4_RIGHT_SPINNER).x);
    for (int a = 0; a < 24; ++a) {
        SCOPED_TRACE(a);
        arcade_word_write(reinterpret_cast<std::uint8_t*>(&b.e(S4_RIGHT_SPINNER)), S4_WORD_A,
                          static_cast<std::uint16_t>((a + 23) % 24));
        BossSlot slot{};
        slot.word = 0x8001;
        arcade_word_write(&slot, 2, 0);
        bullets_clear();
        b.regs();
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
        stage4_boss_fire_right_spinner_start();
        std::vector<test_support::ShotRow> seen, expected;
        for (const EnemyBullet& bullet : g_bullets.bullets) {
            if (bullet.flags == 0) continue;
            const auto type = static_cast<std::uint16_t>(bullet.flags & BULLET_TYPE_MASK);
            const int speed = static_cast<std::int8_t>(bullet.speed - test_support::type_speed_add(type) -
                                                       g_bullet_speed_bonus - g_hyper_bullet_speed);
            seen.push_back({0, type, bullet.direction & 0xFF, speed, test_support::pair_of(bullet.y, bullet.x)});
        }
        for (const int k : {0, 8, 16}) {
            const int angle = (a + k) % 24, d = DIRECTIONS[angle];
            const std::uint32_t from = test_support::halves(spinner, MUZZLES[angle][0], MUZZLES[angle][1]);
            for (const int w : {0, 3, 6, -3, -6}) expected.push_back({0, 4, (d + w) & 0xFF, 0, from});
            for (const int w : {0, 3, 6, -3, -6}) expected.push_back({0, 4, (d + 32 + w) & 0xFF, -1, from});
        }
        test_support::expect_shots(seen, expected, test_support::InFrame::any_order);
    }
    bullets_clear();
}

// Volleys b from the left spinner at angle 6, turned back to 5: barrels 5, 13 and 21, each at d,
// d + 10, d + 20, d - 10 and d - 20 (type 4, speed word 0), the first shot of the first two
// barrels through the plain entry (doubled at + 6 in the second loop) and the rest through the
// fast one (+ 4 in the second loop).
TEST(Stage4BossParts, VolleysBFanOutTwentyEitherSideOfEachBarrel) {
    const int directions[3] = {48, 142, 224};  // angles 5, 13 and 21
    const int muzzles[3][2] = {{960, 1216}, {-1024, -448}, {1280, -1152}};
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        Bench b;
        b.s.loop(loop);
        b.to_fight();
        const std::uint32_t spinner = test_support::pair_of(b.e(S4_LEFT_SPINNER).y, b.e(S4_LEFT_SPINNER).x);
        arcade_word_write(reinterpret_cast<std::uint8_t*>(&b.e(S4_LEFT_SPINNER)), S4_WORD_A, 6);
        BossSlot slot{};
        slot.word = 0x8002;
        arcade_word_write(&slot, 2, 1);
        bullets_clear();
        b.regs();
        reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
        stage4_boss_fire_left_spinner_start();
        std::vector<test_support::ShotRow> seen, expected;
        for (const EnemyBullet& bullet : g_bullets.bullets) {
            if (bullet.flags == 0) continue;
            const auto type = static_cast<std::uint16_t>(bullet.flags & BULLET_TYPE_MASK);
            seen.push_back({0, type, bullet.direction & 0xFF,
                            static_cast<std::int8_t>(bullet.speed - test_support::type_speed_add(type) -
                                                     g_bullet_speed_bonus - g_hyper_bullet_speed),
                            test_support::pair_of(bullet.y, bullet.x)});
        }
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t from = test_support::halves(spinner, muzzles[k][0], muzzles[k][1]);
            for (const int w : {0, 10, 20, -10, -20}) {
                const int d = (directions[k] + w) & 0xFF;
                if (w == 0 && k < 2) {
                    expected.push_back({0, 4, d, 0, from});
                    if (loop != 0) expected.push_back({0, 4, d, 6, from});
                } else {
                    expected.push_back({0, 4, d, loop != 0 ? 4 : 0, from});
                }
            }
        }
        test_support::expect_shots(seen, expected);
        EXPECT_EQ(slot.word, 0) << "one tick";
    }
    bullets_clear();
}

// The sweep's first phase turns its spinner one step back a frame while its counter of 64 stays
// above 16 (48 steps, two whole turns), then holds it 16 frames: the right spinner from 5 and the
// left from 17.
TEST(Stage4BossParts, TheSweepsTurnTheirSpinnersBackTwiceRound) {
    Bench b;
    b.to_fight();
    struct Sweep {
        std::size_t spinner;
        int routine;
        Routine start, step;
        int from;
    };
    for (const Sweep& w : {Sweep{S4_RIGHT_SPINNER, 1, stage4_boss_fire_right_spinner_start, stage4_boss_fire_right_spinner, 5},
                           Sweep{S4_LEFT_SPINNER, 2, stage4_boss_fire_left_spinner_start, stage4_boss_fire_left_spinner, 17}}) {
        const auto [spinner, routine, start, step, from] = w;
        SCOPED_TRACE(routine);
        auto* const bytes = reinterpret_cast<std::uint8_t*>(&b.e(spinner));
        arcade_word_write(bytes, S4_WORD_A, static_cast<std::uint16_t>(from));
        BossSlot slot{};
        slot.word = static_cast<std::uint16_t>(0x8000 | routine);
        arcade_word_write(&slot, 2, 3);
        std::vector<int> seen, expected;
        for (int f = 0; f < 64; ++f) {
            b.regs();
            reg_a4 = reinterpret_cast<std::uint8_t*>(&slot);
            (f == 0 ? start : step)();
            seen.push_back(arcade_word_read(bytes, S4_WORD_A));
            expected.push_back(((from - std::min(f + 1, 48)) % 24 + 24) % 24);
        }
        bullets_clear();
        EXPECT_EQ(seen, expected);
    }
}

// Attack mode b's five hatch entries, as the centre hatch launches them: side 1 four times 3
// frames apart after 16 frames, side 2 eight times after 12, side 1 twelve times after 8, side 2
// sixteen times after 4, then both sides 32 times after 64; each entry starts the same number of
// frames after the one before it ends.
TEST(Stage4BossParts, AttackModeBHandsTheHatchItsFiveEntries) {
    Bench b;
    b.to_fight();
    b.regs();
    boss_phase_stop_all();
    boss_attack_stop_all();
    b.s.run(2);
    b.regs();
    reg_d0 = 4;
    boss_phase_start();
    const std::size_t from = b.s.requests.size();
    b.s.run(600);
    struct Launch {
        int frame;
        std::uint16_t motion;  // speed byte and heading byte
    };
    std::vector<Launch> launches;
    for (std::size_t i = from; i < b.s.requests.size(); ++i)
        if (b.s.requests[i].kind == 65) launches.push_back({b.s.requests[i].frame, b.s.requests[i].state[2]});
    ASSERT_EQ(launches.size(), 4u + 8 + 12 + 16 + 64);
    const struct {
        int sides, count, first;
    } entries[] = {{1, 4, 16}, {2, 8, 12}, {1, 12, 8}, {2, 16, 4}, {3, 32, 64}};
    std::vector<int> seen_frames, expected_frames;
    std::vector<int> seen_sides, expected_sides;
    for (const Launch& l : launches) {
        seen_frames.push_back(l.frame);
        // A side-1 heading is a draw (-7 to 7) + 48, a side-2 heading a draw + 16.
        seen_sides.push_back((l.motion & 0xFF) >= 41 && (l.motion & 0xFF) <= 55 ? 1 : (l.motion & 0xFF) <= 23 ? 2 : 0);
    }
    // Entry 1 starts 16 frames before its first launch; each later entry the same number of
    // frames after the last launch of the one before as entry 2 after entry 1.
    int start = launches.front().frame - 16;
    const int gap = launches[4].frame - 12 - launches[3].frame;
    for (const auto& entry : entries) {
        int last = 0;
        for (int j = 0; j < entry.count; ++j) {
            last = start + entry.first + 3 * j;
            for (const int side : {1, 2})
                if ((entry.sides & side) != 0) expected_frames.push_back(last), expected_sides.push_back(side);
        }
        start = last + gap;
    }
    EXPECT_EQ(seen_frames, expected_frames);
    EXPECT_EQ(seen_sides, expected_sides);
}

// Each part draw with its entity's frame words set: the code its frame picks (the first code plus
// the frame / 4, the spinners by angle mod 8, the gun by ((heading + 1) >> 1) AND 31), drawn at
// the entity less its pair (one 32-bit subtraction), its size word, the palette byte of its group
// (each group given its own number here) and its layer; the pods add their doors, the cutter bay
// its cover at the core plus 0x0300F600.
TEST(Stage4BossParts, EachPartDrawsItsFramesCodeAtItsPlace) {
    Bench b;
    b.to_fight();
    constexpr std::uint32_t AT = 0x61401C80;  // every entity put here
    for (std::size_t e = S4_CORE; e <= S4_HULL; ++e) {
        b.e(e).y = static_cast<std::int16_t>(AT >> 16);
        b.e(e).x = static_cast<std::int16_t>(AT & 0xFFFF);
    }
    auto* const pal = reinterpret_cast<std::uint8_t*>(&b.e(S4_PALETTES));
    const std::size_t bytes[8] = {S4_PAL_SPINE, S4_PAL_CORE, S4_PAL_RIGHT_SPINNER, S4_PAL_CROSSBAR,
                                  S4_PAL_GUN,   S4_PAL_LEFT_SPINNER, S4_PAL_LEFT_POD, S4_PAL_RIGHT_POD};
    for (std::size_t i = 0; i < 8; ++i) arcade_byte_write(pal, bytes[i], static_cast<std::uint8_t>(1 + i));
    const int SPINE = 1, CORE = 2, RIGHT_SPINNER = 3, CROSSBAR = 4, GUN = 5, LEFT_SPINNER = 6, LEFT_POD = 7, RIGHT_POD = 8;
    const auto word = [&](std::size_t e, std::size_t at, int v) {
        arcade_word_write(reinterpret_cast<std::uint8_t*>(&b.e(e)), at, static_cast<std::uint16_t>(v));
    };
    using test_support::drawn_at;
    struct Case {
        const char* name;
        Routine draw;
        std::function<void()> set;
        SpriteCategory layer;
        std::vector<test_support::Drawn> expected;
    };
    const Case cases[] = {
        {"core, body frame 28", stage4_boss_piece_0_draw, [&] { word(S4_CORE, S4_WORD_A, 28); }, SpriteCategory::layer4,
         {drawn_at(AT - 0x11FF1200u, 0x1CD5 + 7, 0x1290, CORE)}},
        {"spine, body frame 20", stage4_boss_piece_1_draw, [&] { word(S4_SPINE, S4_WORD_A, 20); }, SpriteCategory::layer4,
         {drawn_at(AT - 0x17FF1400u, 0x1CDD + 5, 0x18A0, SPINE)}},
        {"crossbar, hatch frame 24", stage4_boss_piece_2_draw, [&] { word(S4_CROSSBAR, S4_WORD_A, 24); },
         SpriteCategory::layer4, {drawn_at(AT - 0x09FF0600u, 0x1CE5 + 6, 0x0A30, CROSSBAR)}},
        {"right spinner, angle 21", stage4_boss_piece_3_draw, [&] { word(S4_RIGHT_SPINNER, S4_WORD_A, 21); },
         SpriteCategory::layer4, {drawn_at(AT - 0x07FF0600u, 0x1CEE + 5, 0x0830, RIGHT_SPINNER)}},
        {"left spinner, angle 10", stage4_boss_piece_4_draw, [&] { word(S4_LEFT_SPINNER, S4_WORD_A, 10); },
         SpriteCategory::layer4, {drawn_at(AT - 0x07FF0600u, 0x1CEE + 2, 0x0830, LEFT_SPINNER)}},
        {"aimed gun, heading 45", stage4_boss_piece_5_draw,
         [&] { arcade_byte_write(&b.e(S4_GUN), ENTITY_DIRECTION, 45); }, SpriteCategory::layer4,
         {drawn_at(AT - 0x05FF0500u, 0x1D4A + 23, 0x0628, GUN)}},
        {"aimed gun, heading 63", stage4_boss_piece_5_draw,
         [&] { arcade_byte_write(&b.e(S4_GUN), ENTITY_DIRECTION, 63); }, SpriteCategory::layer4,
         {drawn_at(AT - 0x05FF0500u, 0x1D4A + 0, 0x0628, GUN)}},
        {"core spin, frame 36", stage4_boss_piece_6_draw, [&] { word(S4_GUN, S4_WORD_A, 36); }, SpriteCategory::layer4,
         {drawn_at(AT - 0x1DFF1600u, 0x1CF6 + 9, 0x1AB0, CORE)}},
        {"core spin, frame 60: the table's empty sixteenth", stage4_boss_piece_6_draw,
         [&] { word(S4_GUN, S4_WORD_A, 60); }, SpriteCategory::layer4, {drawn_at(AT - 0x1DFF1600u, 0, 0x1AB0, CORE)}},
        {"right pod, frame 12, door 32", stage4_boss_piece_7_draw,
         [&] { word(S4_RIGHT_POD, S4_WORD_A, 12), word(S4_RIGHT_POD, S4_WORD_B, 32); }, SpriteCategory::layer2,
         {drawn_at(AT - 0x0FFF0800u, 0x1D29 + 3, 0x1040, RIGHT_POD), drawn_at(AT - 0x0CBF0200u, 0x1D39 + 8, 0x0620, RIGHT_POD)}},
        {"left pod, frame 4, door 20", stage4_boss_piece_8_draw,
         [&] { word(S4_LEFT_POD, S4_WORD_A, 4), word(S4_LEFT_POD, S4_WORD_B, 20); }, SpriteCategory::layer2,
         {drawn_at(AT - 0x0FFF0800u, 0x1D31 + 1, 0x1040, LEFT_POD), drawn_at(AT - 0x0CBF05C0u, 0x1D39 + 5, 0x0620, LEFT_POD)}},
        {"cutter bay, frame 60", stage4_boss_piece_9_draw, [&] { word(S4_GUN, S4_WORD_A, 60); }, SpriteCategory::layer4,
         {drawn_at(AT - 0x15FF1D00u, 0x1D19 + 15, 0x14E8, CORE), drawn_at(AT + 0x0300F600u, 0x1D05, 0x0A50, CORE)}},
        {"cutter bay, frame 28", stage4_boss_piece_9_draw, [&] { word(S4_GUN, S4_WORD_A, 28); }, SpriteCategory::layer4,
         {drawn_at(AT - 0x15FF1D00u, 0x1D19 + 7, 0x14E8, CORE), drawn_at(AT + 0x0300F600u, 0x1D05, 0x0A50, CORE)}},
        {"lower hull banking, frame 60", stage4_boss_piece_10_draw, [&] { word(S4_HULL, S4_WORD_A, 60); },
         SpriteCategory::layer5, {drawn_at(AT - 0x27FF1800u, 0x1D6A + 15, 0x28C0, 21)}},
        {"lower hull rising, frame 28", stage4_boss_piece_11_draw, [&] { word(S4_HULL, S4_WORD_B, 28); },
         SpriteCategory::layer5, {drawn_at(AT - 0x23FF1200u, 0x1D7A + 7, 0x2490, 21)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        sprite_lists_reset();
        b.regs();
        c.draw();
        EXPECT_EQ(test_support::queued(c.layer), c.expected);
    }
    sprite_lists_reset();
}

}  // namespace stage4_boss_parts_cases
