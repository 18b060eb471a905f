// The option pods' shots: the volley step timing, the slot ranges each style searches with their
// two-player caps, the all-or-nothing styles 4 and 6, and the wide shot's placement by aim.
#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/laser_tables.hpp"
#include "game/play/option_shots.hpp"
#include "game/play/options.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace option_shots_test_cases {

std::uint8_t* p1() { return reinterpret_cast<std::uint8_t*>(g_player1); }
std::uint8_t* opts() { return reinterpret_cast<std::uint8_t*>(g_p1_options); }
std::uint8_t* shot(std::size_t i) { return reinterpret_cast<std::uint8_t*>(D_0029E390) + i * PLAYER_SHOT_BYTES; }
std::uint16_t w(const std::uint8_t* p, std::size_t o) { return arcade_word_read(p, o); }
std::uint8_t b(const std::uint8_t* p, std::size_t o) { return arcade_byte_read(p, o); }

std::set<std::size_t> taken_slots() {
    std::set<std::size_t> taken;
    for (std::size_t i = 0; i < PLAYER_SHOT_COUNT; ++i)
        if (w(shot(i), 0) != 0) taken.insert(i);
    return taken;
}
std::set<std::size_t> slots(std::initializer_list<std::pair<std::size_t, std::size_t>> ranges) {
    std::set<std::size_t> s;
    for (const auto& [first, last] : ranges)
        for (std::size_t i = first; i <= last; ++i) s.insert(i);
    return s;
}

int g_fired;
void count_fire() { ++g_fired; }

class OptionShots : public GameFixture {
protected:
    void SetUp() override {
        g_p1_hyper_active = g_p2_hyper_active = 0;
        g_loop = 0;
    }
    void TearDown() override {
        task_reset_all();
        g_two_player_game = 1;
    }
    void start_formed(std::uint16_t type, std::uint16_t style) {
        start_game(type, style);
        for (int i = 0; i < 80 && (w(opts(), os::flags) & OPTIONS_FORMED) == 0; ++i) frame();
        ASSERT_TRUE(w(opts(), os::flags) & OPTIONS_FORMED);
        std::fill(std::begin(D_0029E390), std::end(D_0029E390), 0);
    }
    // One volley step of player 1's pods by the style's fire routine.
    static void fire(Routine routine) {
        reg_a6 = opts();
        reg_a4 = p1();
        reg_d7 = 1;
        routine();
    }
};

TEST_F(OptionShots, EachStyleSearchesItsSlotRangesWithTheTwoPlayerCaps) {
    struct Case {
        std::uint16_t style;
        bool both_play, hyper;
        std::set<std::size_t> reached;
    };
    // In a hyper the option level is 6; outside, ship type 0 at shot power 0 has level 3 (style 4:
    // n = 5, over the cap of 4 when both play).
    const Case cases[] = {
        {2, false, true, slots({{0, 6}, {7, 13}})},
        {2, true, true, slots({{0, 4}, {7, 11}})},
        {4, false, true, slots({{0, 8}, {23, 31}})},
        {4, true, true, slots({{0, 4}, {23, 27}})},
        {4, true, false, slots({{0, 4}, {23, 27}})},
        {6, false, true, slots({{0, 13}})},  // m = 13: pairs up to slot 13, the later one may reach 14
        {6, true, true, slots({{0, 9}})},    // m = 9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << (c.both_play ? " both" : " one")
                                        << (c.hyper ? " hyper" : ""));
        start_formed(0, c.style);
        if (c.hyper) arcade_word_write(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
        g_two_player_game = c.both_play ? 0 : 1;
        const Routine routine = c.style == 2   ? option_shots_fire_style_a
                                : c.style == 4 ? option_shots_fire_style_b
                                               : option_shots_fire_style_c;
        for (int i = 0; i < 40; ++i) fire(routine);
        EXPECT_EQ(taken_slots(), c.reached);
        task_reset_all();
    }
}

// Outside a hyper the pods' search follows the ship's row of the laser level table by shot power
// (0, 2, 4, 6, 8): for level n, volleys into a pool whose shots never leave fill slots 0 to n and
// 7 to 7 + n (style 2), 0 to n + 2 and 23 to 25 + n (style 4), n + 1 pairs from slot 0 (style 6).
TEST_F(OptionShots, EachShipsPodsSearchAsFarAsItsLaserLevelAtEachPower) {
    struct Row {
        std::uint16_t type, style;
        std::size_t levels[5];
    };
    const Row rows[] = {
        {0, 2, {4, 5, 5, 6, 6}}, {2, 2, {3, 4, 5, 5, 6}}, {0, 4, {3, 4, 5, 6, 6}},
        {2, 4, {3, 4, 5, 5, 6}}, {0, 6, {4, 5, 5, 6, 6}}, {2, 6, {3, 4, 5, 5, 6}},
    };
    g_two_player_game = 1;
    for (const Row& row : rows) {
        start_formed(row.type, row.style);
        const Routine routine = row.style == 2   ? option_shots_fire_style_a
                                : row.style == 4 ? option_shots_fire_style_b
                                                 : option_shots_fire_style_c;
        for (std::uint16_t power = 0; power <= 8; power += 2) {
            const std::size_t n = row.levels[power / 2];
            SCOPED_TRACE(testing::Message() << "type " << row.type << " style " << row.style << " power " << power);
            arcade_word_write(p1(), pr::shot_power, power);
            weapon_level_data_set(p1());
            std::fill(std::begin(D_0029E390), std::end(D_0029E390), 0);
            for (int i = 0; i < 40; ++i) fire(routine);
            const std::set<std::size_t> expected = row.style == 2   ? slots({{0, n}, {7, 7 + n}})
                                                   : row.style == 4 ? slots({{0, n + 2}, {23, 25 + n}})
                                                                    : slots({{0, 2 * n + 1}});
            EXPECT_EQ(taken_slots(), expected);
        }
        task_reset_all();
    }
}

TEST_F(OptionShots, StylesFourAndSixFireAllOrNothing) {
    start_formed(0, 4);
    g_two_player_game = 1;
    // Style 4 at level + 2: fill pod range Y (slots 23 on) so one pod has no record.
    const std::size_t n = w(static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(g_p1_option_level_data))), 0) + 2u;
    for (std::size_t i = 23; i <= 23 + n; ++i) arcade_word_write(shot(i), 0, 0x8000);
    fire(option_shots_fire_style_b);
    EXPECT_EQ(taken_slots(), slots({{23, 23 + n}})) << "neither pod fires";
    task_reset_all();

    start_formed(0, 6);
    g_two_player_game = 0;
    arcade_word_write(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
    // m = 9: only slot 9 free below 10 finds its partner at m + 1 = 10.
    for (std::size_t i = 0; i < 9; ++i) arcade_word_write(shot(i), 0, 0x8000);
    fire(option_shots_fire_style_c);
    EXPECT_EQ(taken_slots(), slots({{0, 10}}));
    const std::uint16_t first_colour = w(shot(10), 28), second_colour = w(shot(9), 28);
    EXPECT_EQ(first_colour & 0x4000, 0x4000) << "pod 1 fires the first (mirrored) template into the later record";
    EXPECT_EQ(second_colour & 0x4000, 0);
    EXPECT_EQ(w(shot(10), 2), w(opts(), os::pos_long) + 1280) << "from pod 1";
    EXPECT_EQ(w(shot(9), 4), w(opts(), os::pod2 + os::pos_short)) << "from pod 2";
    // Only slot 10 free: the first search (0 to m) finds nothing, so nothing is fired.
    arcade_word_write(shot(10), 0, 0);
    fire(option_shots_fire_style_c);
    EXPECT_EQ(w(shot(10), 0), 0) << "a lone free record past m fires nothing";
    arcade_word_write(shot(5), 0, 0);
    fire(option_shots_fire_style_c);
    EXPECT_EQ(taken_slots(), slots({{0, 10}})) << "slots 5 and 10 taken as a pair";
}

// Each ship type fires its own option shots, in and out of a hyper: pod 1's shot at shot power 0
// (kind word, damage, speed and direction, how far ahead of the pod it starts, and its sprite
// offsets and size: class A (-1024, -512, 0x0410), in a hyper class C (-1536, -1024, 0x0620)).
TEST_F(OptionShots, EachShipTypeAndHyperStateFiresItsOwnShots) {
    struct Case {
        const char* name;
        std::uint16_t type, style;
        bool hyper;
        std::size_t slot;  // pod 1's record
        std::uint16_t kind, damage, speed, direction, ahead;
    };
    const Case cases[] = {
        {"style 2, ship type 0", 0, 2, false, 0, 0x8002, 28, 68, 1, 1216},
        {"style 2, ship type 0, hyper", 0, 2, true, 0, 0x8006, 34, 168, 6, 1472},
        {"style 2, ship type 2", 2, 2, false, 0, 0x8003, 31, 64, 16, 1216},
        {"style 2, ship type 2, hyper", 2, 2, true, 0, 0x8007, 37, 164, 16, 1472},
        {"style 6, ship type 0", 0, 6, false, 1, 0x8002, 30, 74, 2, 1024},
        {"style 6, ship type 2", 2, 6, false, 1, 0x8003, 33, 70, 12, 1024},
        {"style 6, ship type 2, hyper", 2, 6, true, 1, 0x8007, 39, 164, 12, 1280},
    };
    const auto expect_look = [](const std::uint8_t* s, bool hyper) {
        EXPECT_EQ(static_cast<std::int16_t>(w(s, 6)), hyper ? -1536 : -1024);
        EXPECT_EQ(static_cast<std::int16_t>(w(s, 8)), hyper ? -1024 : -512);
        EXPECT_EQ(w(s, 14), hyper ? 0x0620 : 0x0410);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_formed(c.type, c.style);
        g_two_player_game = 1;
        if (c.hyper) arcade_word_write(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
        ASSERT_EQ(w(p1(), pr::shot_power), 0);
        fire(c.style == 2 ? option_shots_fire_style_a : option_shots_fire_style_c);
        const std::uint8_t* s = shot(c.slot);
        EXPECT_EQ(w(s, 0), c.kind);
        EXPECT_EQ(w(s, 24), c.damage);
        EXPECT_EQ(w(s, 26), (c.speed << 8) | c.direction);
        EXPECT_EQ(w(s, 2), static_cast<std::uint16_t>(w(opts(), os::pos_long) + c.ahead));
        expect_look(s, c.hyper);
        task_reset_all();
    }
    // Style 4's wide shots: ship type 2's kind, damage and speed (the direction follows the aim).
    for (const bool hyper : {false, true}) {
        SCOPED_TRACE(hyper ? "style 4, ship type 2, hyper" : "style 4, ship type 2");
        start_formed(2, 4);
        g_two_player_game = 1;
        if (hyper) arcade_word_write(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
        fire(option_shots_fire_style_b);
        const std::uint8_t* s = shot(w(shot(0), 0) != 0 ? 0 : 23);
        EXPECT_EQ(w(s, 0), hyper ? 0x8007 : 0x8003);
        EXPECT_EQ(w(s, 24), hyper ? 41 : 35);
        EXPECT_EQ(w(s, 26) >> 8, hyper ? 164 : 72);
        expect_look(s, hyper);
        task_reset_all();
    }
}

// Both gun cycles step 8, 4, 0, 8 with each volley step (style 4: once more between its pods);
// the first picks the shot's gun frame, the second gives its frame offset (+36).
TEST_F(OptionShots, TheGunCyclesStepEightFourZero) {
    start_formed(0, 2);
    g_two_player_game = 1;
    const auto* guns = static_cast<const std::uint8_t*>(
        pc_arcade_address_decode(arcade_long_read(option_shot_list_1_templates[0].data(), SHOT_GUN_SLOT)));
    arcade_word_write(opts(), os::gun_cycle, 8);
    arcade_word_write(opts(), os::gun_cycle_2, 8);
    std::vector<std::uint16_t> offsets;
    for (int i = 0; i < 4; ++i) {
        std::fill(std::begin(D_0029E390), std::end(D_0029E390), 0);
        fire(option_shots_fire_style_a);
        offsets.push_back(w(shot(0), 36));
        EXPECT_EQ(w(shot(7), 36), w(shot(0), 36)) << "both pods of a step alike";
        EXPECT_EQ(arcade_long_read(shot(0), 10), arcade_long_read(guns, w(shot(0), 36))) << "step " << i;
    }
    EXPECT_EQ(offsets, (std::vector<std::uint16_t>{4, 0, 8, 4}));
    task_reset_all();

    // Style 4 with pod 1 aimed ahead: pod 1 fires into slot 23, pod 2 into slot 0.
    start_formed(0, 4);
    g_two_player_game = 1;
    arcade_byte_write(opts(), os::aim, 0);
    arcade_byte_write(opts(), os::aim2, 32);
    arcade_word_write(opts(), os::gun_cycle, 8);
    arcade_word_write(opts(), os::gun_cycle_2, 8);
    std::vector<std::uint16_t> pods;
    for (int i = 0; i < 2; ++i) {
        std::fill(std::begin(D_0029E390), std::end(D_0029E390), 0);
        fire(option_shots_fire_style_b);
        pods.push_back(w(shot(23), 36));
        pods.push_back(w(shot(0), 36));
    }
    EXPECT_EQ(pods, (std::vector<std::uint16_t>{4, 0, 8, 4}));
}

TEST_F(OptionShots, AWideShotAtAngleFortyIsMirroredFromPlacementTwelve) {
    start_formed(2, 4);
    g_two_player_game = 1;
    arcade_byte_write(opts(), os::aim, 40);
    arcade_word_write(opts(), os::gun_cycle, 8);
    arcade_word_write(opts(), os::gun_cycle_2, 8);
    reg_a0 = shot(0);
    reg_a1 = const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(option_shot_list_3_templates[10].data()));
    reg_a6 = opts();
    reg_a4 = p1();
    reg_d6 = 4;
    reg_d7 = 0;
    option_shot_fire_wide();
    EXPECT_EQ(w(shot(0), 0), 0x8003);
    EXPECT_EQ(b(shot(0), 26), 256 - 8) << "direction negated (the low byte of +26)";
    EXPECT_EQ(b(shot(0), 27), 72) << "speed (the high byte of +26)";
    EXPECT_EQ(w(shot(0), 28) & 0x4000, 0x4000) << "mirrored sprite";
    EXPECT_EQ(w(shot(0), 2), w(opts(), os::pos_long) + 896);
    EXPECT_EQ(arcade_long_read(shot(0), 30), arcade_long_read(wide_option_placement_records[0][12].data(), 4));
    EXPECT_EQ(arcade_long_read(shot(0), 10), arcade_long_read(option_shot_gun_frames[1].data(), 4));
    EXPECT_EQ(w(shot(0), 38), 40);
    EXPECT_EQ(reg_a6, opts());
}

TEST_F(OptionShots, VolleyStepsFollowThePressTheIntervalAndTheRapidPress) {
    start_formed(0, 2);
    const auto step = [](bool pressed) {
        arcade_byte_write(opts(), os::pressed, pressed ? 0x10 : 0);
        reg_a6 = opts();
        reg_a4 = p1();
        reg_d7 = 1;
        option_volley_step(count_fire);
    };
    const std::uint8_t base = b(p1(), pr::option_volley_base), interval = b(p1(), pr::option_volley_interval);
    // A press fires at once and 1 + count steps in all, every interval frames.
    g_fired = 0;
    std::vector<int> fired_at;
    for (int f = 0; f < 40; ++f) {
        const int before = g_fired;
        step(f == 0);
        if (g_fired != before) fired_at.push_back(f);
    }
    std::vector<int> expected;
    for (int k = 0; k <= base; ++k) expected.push_back(k * interval);
    EXPECT_EQ(fired_at, expected);
    // A press in the frame right after a step fires one frame later.
    g_fired = 0;
    step(true);
    ASSERT_EQ(g_fired, 1);
    step(false);
    step(false);
    arcade_byte_write(p1(), pr::option_volley_timer, 1);
    step(false);  // a step fires (bit 4 set)
    ASSERT_EQ(g_fired, 2);
    step(true);
    EXPECT_EQ(g_fired, 2) << "not in the frame of the press";
    step(false);
    EXPECT_EQ(g_fired, 3) << "one frame later";
    // A rapid-fire press fires at once and starts no further steps.
    for (int f = 0; f < 20; ++f) step(false);
    g_fired = 0;
    arcade_word_write(opts(), os::flags, w(opts(), os::flags) | OPTIONS_RAPID_PRESS);
    step(true);
    EXPECT_EQ(g_fired, 1);
    EXPECT_EQ(b(p1(), pr::option_volley_steps), 0);
    for (int f = 0; f < 20; ++f) step(false);
    EXPECT_EQ(g_fired, 1);
}

}  // namespace option_shots_test_cases

namespace option_shots_test_cases {

// The mirrored-pair styles' shots at every shot power. Pod 1's (style 2's list-1 shot in slot 0,
// style 6's first in slot 1): how far ahead of the pod it starts, its direction, speed, damage,
// table offset, hit box and look (class A, B at power 8, C in a hyper), mirrored. Pod 2's (slot 7,
// style 6's second in slot 0): the same but direction 256 - d, table offset less 4, not mirrored.
TEST_F(OptionShots, EachPowerStartsItsShotAheadWithItsDirectionAndSpeed) {
    struct Case {
        std::uint16_t type, style;
        bool hyper;
        std::size_t slot;
        // by shot power 0, 2, 4, 6, 8
        std::uint16_t ahead[5], direction[5], speed[5], damage[5], table[5];
    };
    const Case cases[] = {
        {0, 2, false, 0, {1216, 1216, 1344, 1344, 1472}, {1, 2, 3, 4, 5}, {68, 80, 88, 96, 120}, {28, 30, 31, 33, 34},
         {4, 12, 20, 28, 36}},
        {2, 2, false, 0, {1216, 1216, 1344, 1344, 1472}, {16, 16, 16, 16, 16}, {64, 76, 84, 92, 116}, {31, 32, 33, 35, 36},
         {4, 12, 20, 28, 36}},
        {0, 2, true, 0, {1472, 1472, 1472, 1472, 1472}, {6, 6, 6, 6, 6}, {168, 168, 168, 168, 168}, {34, 36, 37, 39, 40},
         {36, 36, 36, 36, 36}},
        {2, 2, true, 0, {1472, 1472, 1472, 1472, 1472}, {16, 16, 16, 16, 16}, {164, 164, 164, 164, 164},
         {37, 38, 39, 41, 42}, {36, 36, 36, 36, 36}},
        {0, 6, false, 1, {1024, 1024, 1152, 1152, 1280}, {2, 3, 4, 5, 6}, {74, 86, 94, 102, 126}, {30, 32, 33, 35, 36},
         {64, 72, 80, 88, 96}},
        {2, 6, false, 1, {1024, 1024, 1152, 1152, 1280}, {12, 12, 12, 12, 12}, {70, 82, 90, 98, 122}, {33, 34, 35, 37, 38},
         {64, 72, 80, 88, 96}},
        {0, 6, true, 1, {1280, 1280, 1280, 1280, 1280}, {8, 8, 8, 8, 8}, {168, 168, 168, 168, 168}, {36, 38, 39, 41, 42},
         {96, 96, 96, 96, 96}},
        {2, 6, true, 1, {1280, 1280, 1280, 1280, 1280}, {12, 12, 12, 12, 12}, {164, 164, 164, 164, 164},
         {39, 40, 41, 43, 44}, {96, 96, 96, 96, 96}},
    };
    // Hit boxes (+16 to +22) by power: ship type 0, ship type 2; a hyper's at every power.
    const std::uint16_t boxes[2][5][4] = {
        {{640, 1280, 640, 640}, {960, 1920, 768, 768}, {1408, 2816, 896, 896}, {1792, 3584, 1024, 1024},
         {2432, 4864, 1152, 1152}},
        {{768, 1408, 512, 512}, {896, 1856, 640, 640}, {1152, 2560, 1024, 1024}, {1408, 3200, 1152, 1152},
         {1664, 4096, 1536, 1536}},
    };
    const std::uint16_t hyper_box[4] = {2176, 4352, 1280, 1280};
    for (const Case& c : cases) {
        for (std::size_t p = 0; p < 5; ++p) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style << (c.hyper ? " hyper" : "")
                                            << " power " << 2 * p);
            start_formed(c.type, c.style);
            g_two_player_game = 1;
            arcade_word_write(p1(), pr::shot_power, static_cast<std::uint16_t>(2 * p));
            if (c.hyper) arcade_word_write(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
            fire(c.style == 2 ? option_shots_fire_style_a : option_shots_fire_style_c);
            const std::int16_t look[3] = {static_cast<std::int16_t>(c.hyper ? -1536 : -1024),
                                          static_cast<std::int16_t>(c.hyper ? -1024 : p == 4 ? -768 : -512),
                                          static_cast<std::int16_t>(c.hyper ? 0x0620 : p == 4 ? 0x0418 : 0x0410)};
            const std::uint16_t* box = c.hyper ? hyper_box : boxes[c.type / 2][p];
            for (const bool second : {false, true}) {
                SCOPED_TRACE(second ? "pod 2" : "pod 1");
                const std::size_t slot = !second ? c.slot : c.style == 2 ? 7 : 0;
                const std::uint8_t* s = shot(slot);
                const std::uint8_t* pod = opts() + (second ? os::pod2 : 0);
                ASSERT_NE(w(s, 0), 0);
                EXPECT_EQ(static_cast<std::uint16_t>(w(s, 2) - w(pod, os::pos_long)), c.ahead[p]);
                EXPECT_EQ(w(s, 4), w(pod, os::pos_short));
                EXPECT_EQ(b(s, 26), second ? (256 - c.direction[p]) & 0xFF : c.direction[p]);
                EXPECT_EQ(b(s, 27), c.speed[p]);
                EXPECT_EQ(w(s, 24), c.damage[p]);
                EXPECT_EQ(w(s, 38), second ? c.table[p] - 4 : c.table[p]);
                for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(w(s, 16 + 2 * i), box[i]) << "box word " << i;
                EXPECT_EQ(static_cast<std::int16_t>(w(s, 6)), look[0]);
                EXPECT_EQ(static_cast<std::int16_t>(w(s, 8)), look[1]);
                EXPECT_EQ(w(s, 14), static_cast<std::uint16_t>(look[2]));
                EXPECT_EQ(w(s, 28) & 0x4000, second ? 0 : 0x4000);
            }
            task_reset_all();
        }
    }
}

// Style 4's wide shots at every shot power, pod 1 aimed at 0 (slot 23) and pod 2 at 32 (slot 0),
// neither mirrored: kind, direction, speed, damage, table offset, hit box, look (class A, B at
// power 8, C in a hyper) and how far ahead of the pod it starts (896 at powers 0 and 2, 1024 at 4
// and 6, 1152 at 8; in a hyper 1152 for ship type 0, 1280 for ship type 2).
TEST_F(OptionShots, EachPowerFiresItsWideShot) {
    struct Case {
        std::uint16_t type;
        bool hyper;
        std::uint16_t kind;
        // by shot power 0, 2, 4, 6, 8
        std::uint16_t ahead[5], direction[5], speed[5], damage[5], table[5];
    };
    const Case cases[] = {
        {0, false, 0x8002, {896, 896, 1024, 1024, 1152}, {0, 0, 0, 0, 0}, {72, 86, 100, 114, 128}, {32, 34, 35, 37, 38},
         {40, 44, 48, 52, 56}},
        {0, true, 0x8006, {1152, 1152, 1152, 1152, 1152}, {0, 0, 0, 0, 0}, {168, 168, 168, 168, 168}, {38, 40, 41, 43, 44},
         {56, 56, 56, 56, 56}},
        {2, false, 0x8003, {896, 896, 1024, 1024, 1152}, {8, 8, 9, 9, 10}, {72, 82, 92, 104, 116}, {35, 36, 37, 39, 40},
         {40, 44, 48, 52, 56}},
        {2, true, 0x8007, {1280, 1280, 1280, 1280, 1280}, {10, 10, 10, 10, 10}, {164, 164, 164, 164, 164},
         {41, 42, 43, 45, 46}, {56, 56, 56, 56, 56}},
    };
    const std::uint16_t boxes[5][4] = {{640, 1280, 512, 512}, {1024, 1984, 640, 640}, {1024, 2432, 768, 768},
                                       {1280, 3072, 896, 896}, {1600, 4032, 1024, 1024}};
    const std::uint16_t hyper_box[4] = {2176, 4352, 1280, 1280};
    for (const Case& c : cases) {
        for (std::size_t p = 0; p < 5; ++p) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << (c.hyper ? " hyper" : "") << " power " << 2 * p);
            start_formed(c.type, 4);
            g_two_player_game = 1;
            arcade_word_write(p1(), pr::shot_power, static_cast<std::uint16_t>(2 * p));
            if (c.hyper) arcade_word_write(p1(), pr::flags, w(p1(), pr::flags) | PLAYER_HYPER);
            arcade_byte_write(opts(), os::aim, 0);
            arcade_byte_write(opts(), os::aim2, 32);
            fire(option_shots_fire_style_b);
            const std::int16_t look[3] = {static_cast<std::int16_t>(c.hyper ? -1536 : -1024),
                                          static_cast<std::int16_t>(c.hyper ? -1024 : p == 4 ? -768 : -512),
                                          static_cast<std::int16_t>(c.hyper ? 0x0620 : p == 4 ? 0x0418 : 0x0410)};
            const std::uint16_t* box = c.hyper ? hyper_box : boxes[p];
            for (const bool second : {false, true}) {
                SCOPED_TRACE(second ? "pod 2" : "pod 1");
                const std::uint8_t* s = shot(second ? 0 : 23);
                const std::uint8_t* pod = opts() + (second ? os::pod2 : 0);
                EXPECT_EQ(w(s, 0), c.kind);
                EXPECT_EQ(static_cast<std::uint16_t>(w(s, 2) - w(pod, os::pos_long)), c.ahead[p]);
                EXPECT_EQ(w(s, 4), w(pod, os::pos_short));
                EXPECT_EQ(b(s, 26), c.direction[p]);
                EXPECT_EQ(b(s, 27), c.speed[p]);
                EXPECT_EQ(w(s, 24), c.damage[p]);
                EXPECT_EQ(w(s, 38), c.table[p]);
                for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(w(s, 16 + 2 * i), box[i]) << "box word " << i;
                EXPECT_EQ(static_cast<std::int16_t>(w(s, 6)), look[0]);
                EXPECT_EQ(static_cast<std::int16_t>(w(s, 8)), look[1]);
                EXPECT_EQ(w(s, 14), static_cast<std::uint16_t>(look[2]));
                EXPECT_EQ(w(s, 28) & 0x4000, 0);
            }
            task_reset_all();
        }
    }
}

}  // namespace option_shots_test_cases
