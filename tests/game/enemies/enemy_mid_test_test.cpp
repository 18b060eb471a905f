// The developer test kinds among the mid-size enemies: the shooter drone (kind 135), which
// test-fires the bullet type of the debug number and counts its damage, and the mid test craft
// (kind 165), which turns its gun toward its target and fires on the formation pulse. Also the
// dummy kind's numbers, whose placements produce nothing.
#include "game/enemies/enemy_mid_test.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace enemy_mid_test_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t SHOOTER_DRONE = 135, MID_TEST = 165;
constexpr std::size_t DRONE_RESERVE = 24, CRAFT_GUN = 38;
constexpr std::int16_t CRAFT_Y = 0x3000, CRAFT_X = 0x1C00;

void boot_links() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    pointer_tables_init();
}

std::uint16_t still_path(EnemyScenario& s, std::int16_t y = CRAFT_Y, std::int16_t x = CRAFT_X) {
    const auto uy = static_cast<std::uint16_t>(y), ux = static_cast<std::uint16_t>(x);
    return s.path({static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy), static_cast<std::uint8_t>(ux >> 8),
                   static_cast<std::uint8_t>(ux), 0x40, 0x00});
}

std::uint8_t palette_of(const EnemyEntity* e) { return static_cast<std::uint8_t>(e->colour & 0xFF); }

class MidTestKinds : public testing::Test {
protected:
    void SetUp() override {
        boot_links();
        g_debug_number = 0;
        g_enemy_signal_1 = 0;
        g_bullets_blocked = 0;
        bullets_clear();
        explosions_clear();
    }
    void TearDown() override {
        g_debug_number = 0;
        g_enemy_signal_1 = 0;
        g_enemy_signal_2 = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
};

// Every 128th frame the drone flashes its muzzle and fires one bullet of the debug number's type
// at player 1 from its centre; 26 is the last type it fires: 27 flashes but fires nothing.
TEST_F(MidTestKinds, TheShooterDroneTestFiresTheDebugNumbersType) {
    struct Case {
        std::uint16_t number;
        bool fires;
    };
    for (const Case c : {Case{0, true}, Case{9, true}, Case{26, true}, Case{27, false}}) {
        SCOPED_TRACE(c.number);
        bullets_clear();
        explosions_clear();
        EnemyScenario s;
        s.place(SHOOTER_DRONE, s.path({0x00})).player1(0x6000, 0x1C00).record();
        g_debug_number = c.number;
        s.run(260);
        std::vector<int> flashes;
        for (const auto& x : s.explosions)
            if (x.kind == 7) flashes.push_back(x.frame);
        EXPECT_EQ(flashes, (std::vector<int>{128, 256}));
        if (!c.fires) {
            EXPECT_TRUE(s.bullets.empty());
            continue;
        }
        ASSERT_EQ(s.bullets.size(), 2u);
        for (const auto& b : s.bullets) {
            EXPECT_EQ(b.type, c.number);
            EXPECT_EQ(b.direction, 0) << "straight at player 1";
            EXPECT_EQ(b.origin, 0x38001C00u) << "from the drone's centre, no offset";
        }
        EXPECT_EQ(s.bullets[0].frame, 128);
        EXPECT_EQ(s.bullets[1].frame, 256);
    }
}

// Hits never destroy the drone: each frame's damage comes off the 32-bit reserve and the hit
// points are whole again; the hit frame flashes palette 31, and once the reserve is below 0x1FFFF
// the drone blinks palette 25 on the frames the blink counter is 0.
TEST_F(MidTestKinds, TheShooterDroneCountsItsDamageAndNeverDies) {
    EnemyScenario s;
    s.place(SHOOTER_DRONE, s.path({0x00})).player1(0x6000, 0x1C00).record();
    g_debug_number = 30;
    s.damage(2, 0, 100);
    s.run(2);
    ASSERT_NE(s.entity(), nullptr);
    EXPECT_EQ(arcade_long_read(s.slot(), DRONE_RESERVE), 0x7FFFFu - 100);
    EXPECT_EQ(s.entity()->hp, 32767);
    EXPECT_EQ(palette_of(s.entity()), 31);
    for (int f = 3; f <= 15; ++f) s.damage(f, 0, 32767);
    s.run(13);
    ASSERT_NE(s.entity(), nullptr) << "never destroyed";
    const std::uint32_t reserve = 0x7FFFFu - 100 - 13u * 32767;
    EXPECT_EQ(arcade_long_read(s.slot(), DRONE_RESERVE), reserve);
    ASSERT_LT(reserve, 0x1FFFFu);
    bool blinked = false, plain = false;
    for (int f = 0; f < 16; ++f) {
        s.run(1);
        (palette_of(s.entity()) == 25 ? blinked : plain) = true;
        EXPECT_EQ(palette_of(s.entity()) == 25, g_damage_blink_counter == 0);
    }
    EXPECT_TRUE(blinked);
    EXPECT_TRUE(plain);
}

// Player 2's stick steers the drone at speed 16: a frame of up moves it 179 along the long axis,
// right 119 along the short axis, up and right (direction 8) 125 and 84; with the stick let go it
// stands still with its direction byte at 64.
TEST_F(MidTestKinds, TheShooterDroneMovesWithPlayer2sStickAtSpeed16) {
    struct Case {
        std::uint16_t held;
        std::uint8_t direction;
        int dy, dx;
    };
    constexpr std::uint16_t UP = 0x01, RIGHT = 0x08;
    const Case cases[] = {{UP, 0, 179, 0}, {RIGHT, 16, 0, 119}, {UP | RIGHT, 8, 125, 84}, {0, 64, 0, 0}};
    EnemyScenario s;
    s.place(SHOOTER_DRONE, s.path({0x00})).player1(0x6000, 0x1C00).record();
    g_debug_number = 30;
    g_input_p2_held = 0;
    s.run(1);
    ASSERT_NE(s.entity(), nullptr);
    EXPECT_EQ(arcade_byte_read(s.entity(), ENTITY_SPEED), 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        const int y = s.entity()->y, x = s.entity()->x;
        g_input_p2_held = c.held;
        s.run(1);
        EXPECT_EQ(arcade_byte_read(s.entity(), ENTITY_DIRECTION), c.direction);
        EXPECT_EQ(s.entity()->y - y, c.dy);
        EXPECT_EQ(s.entity()->x - x, c.dx);
    }
    g_input_p2_held = 0;
}

// The craft fires one type-7 bullet from its muzzle on exactly the frames the formation pulse is
// set, whatever else it is doing; with the pulse never set it never fires.
TEST_F(MidTestKinds, TheMidTestCraftFiresOnlyOnThePulse) {
    EnemyScenario s;
    s.place(MID_TEST, still_path(s)).player1(0x6000, CRAFT_X).record();
    const std::vector<int> pulses{5, 6, 17, 40};
    for (int f = 1; f <= 50; ++f) {
        g_enemy_signal_1 = std::find(pulses.begin(), pulses.end(), f) != pulses.end() ? 1 : 0;
        s.run(1);
    }
    std::vector<int> fired;
    for (const auto& b : s.bullets) {
        fired.push_back(b.frame);
        EXPECT_EQ(b.type, 7);
        EXPECT_EQ(b.direction, 0);
        const MidTestOffset muzzle = mid_test_update_table[0];
        EXPECT_EQ(b.origin, (static_cast<std::uint32_t>(static_cast<std::uint16_t>(CRAFT_Y + muzzle.y)) << 16) |
                                static_cast<std::uint16_t>(CRAFT_X + muzzle.x));
    }
    EXPECT_EQ(fired, pulses);
}

// The gun turns one step a frame toward the target and both sprites follow it; with nobody in
// play it holds its direction and still fires on the pulse.
TEST_F(MidTestKinds, TheMidTestCraftTurnsTowardItsTargetAndHoldsWithoutOne) {
    EnemyScenario s;
    s.place(MID_TEST, still_path(s)).player1(CRAFT_Y, 0x3400).record();  // beside it: direction 16
    s.run(1);
    ASSERT_NE(s.slot(), nullptr);
    EXPECT_EQ(arcade_word_read(s.slot(), CRAFT_GUN), 16) << "aimed at the start, then held";
    s.player1(0x6000, CRAFT_X);  // straight ahead: direction 0
    for (int step = 1; step <= 4; ++step) {
        s.run(1);
        EXPECT_EQ(arcade_word_read(s.slot(), CRAFT_GUN), 16 - step);
        EXPECT_EQ(s.entity()->sprite[1], D_0025AF40[(16 - step) >> 1]);
        EXPECT_EQ(arcade_long_read(s.slot(), 34), D_0025AFC0[(16 - step) >> 1]);
    }
    s.player1_out().player2_out();
    s.run(5);
    EXPECT_EQ(arcade_word_read(s.slot(), CRAFT_GUN), 12);
    g_enemy_signal_1 = 1;
    s.run(1);
    ASSERT_EQ(s.bullets.size(), 1u);
    EXPECT_EQ(s.bullets[0].direction, 4 * 12) << "kept in 256 steps";
}

// The speed adjustment of the craft's shots: 3 and 5 by loop, 1 and 3 in the Ivory Crown
// edition, -2 and 0 on the fourth stage from scroll line 576. Compared within a loop, as the
// fired speed adds the type's own.
TEST_F(MidTestKinds, TheMidTestCraftsShotSpeedByLoopEditionAndStage) {
    struct Case {
        std::uint16_t loop, stage, line;
        bool ivory_crown;
        int adjustment;
    };
    const Case cases[] = {
        {0, 0, 1, false, 3},   {0, 3, 575, false, 3}, {0, 3, 576, false, -2}, {0, 3, 576, true, -2},
        {1, 0, 1, false, 5},   {1, 3, 576, false, 0}, {0, 0, 1, true, 1},     {1, 0, 1, true, 3},
    };
    int base[2] = {0, 0};
    for (const Case& c : cases) {
        if (c.ivory_crown && edition::ember) continue;
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " stage " << c.stage << " line " << c.line
                                        << (c.ivory_crown ? " IC" : ""));
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory_crown ? 1 : 0;
#endif
        bullets_clear();
        EnemyScenario s;
        s.stage(c.stage).loop(c.loop).place(MID_TEST, still_path(s), 0, 4, static_cast<std::int16_t>(c.line));
        s.player1(0x6000, CRAFT_X).record();
        s.run(1);
        g_enemy_signal_1 = 1;
        s.run(1);
        g_enemy_signal_1 = 0;
        ASSERT_FALSE(s.bullets.empty());
        const int speed = static_cast<std::int8_t>(s.bullets[0].speed);
        if (c.stage == 0 && !c.ivory_crown) base[c.loop] = speed - c.adjustment;
        EXPECT_EQ(speed - base[c.loop], c.adjustment);
    }
}

// On the fourth stage the craft vanishes in its start while g_enemy_signal_2 is set (on another
// stage it flies); a kill scores 0x11, blasts it with explosion kind 2 and, in the second loop
// only, fires a parting type-12 pair at the target.
TEST_F(MidTestKinds, TheMidTestCraftsStartAndKill) {
    {
        EnemyScenario s;
        g_enemy_signal_2 = 1;
        s.stage(3).place(MID_TEST, still_path(s)).player1(0x6000, CRAFT_X).run(2);
        EXPECT_EQ(s.removal_frame(), 1);
        EnemyScenario other;
        other.stage(2).place(MID_TEST, still_path(other)).player1(0x6000, CRAFT_X).run(2);
        EXPECT_EQ(other.removal_frame(), 0);
        g_enemy_signal_2 = 0;
    }
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        bullets_clear();
        explosions_clear();
        chain_states_clear();  // a chain an earlier kill opened would add to this one
        EnemyScenario s;
        s.loop(loop).place(MID_TEST, still_path(s)).player1(0x6000, CRAFT_X).record();
        s.damage(3, 0, 50).damage(4, 0, 100);
        s.run(5);
        EXPECT_EQ(s.removal_frame(), 4);
        std::vector<std::uint32_t> values;
        for (const auto& sc : s.scores) values.push_back(sc.value);
        ASSERT_FALSE(values.empty());
        // The second loop's scoring multiplies what the kill adds: the value itself shows in the first.
        if (loop == 0) {
            EXPECT_EQ(values.back(), 0x11u);
        }
        bool blast = false;
        for (const auto& x : s.explosions) blast = blast || (x.kind == 2 && x.frame == 4);
        EXPECT_TRUE(blast);
        std::size_t parting = 0;
        for (const auto& b : s.bullets) parting += b.type == 12 && b.frame == 4 ? 1 : 0;
        EXPECT_EQ(parting != 0, loop == 1);
    }
}

// On odd frames the craft's second sprite is drawn at the position plus (-0x1200, 0x200) in one
// 32-bit addition: a short half that wraps past 0xFFFF carries one into the long half. The craft
// sits where the long half lands on a 64-unit edge, so the one shows in the sprite word.
TEST_F(MidTestKinds, TheMidTestCraftsSecondSpriteIsPlacedByOneLongSum) {
    struct Case {
        const char* name;
        std::int16_t x;
        std::uint16_t drawn_long, drawn_short;
    };
    const Case cases[] = {
        // 0x31FFFF00 + 0xEE000200 = 0x20000100 (the carry out of the long half is lost).
        {"short wrapping", -0x100, 0x8080, 0x8004},
        // 0x31FF1C00 + 0xEE000200 = 0x1FFF1E00.
        {"short not wrapping", CRAFT_X, 0x807F, 0x8078},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyScenario s;
        s.place(MID_TEST, still_path(s, 0x31FF, c.x)).player1(0x6000, CRAFT_X).run(2);
        for (int frame = 0; frame < 2; ++frame) {
            sprite_lists_reset();
            s.run(1);
            if (g_frame_mod2 != 0) break;
        }
        ASSERT_NE(g_frame_mod2, 0);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer4), SPRITE_ENTRY_BYTES);
        EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer4)[0].position_long, c.drawn_long);
        EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer4)[0].position_short, c.drawn_short);
    }
}

// The gun's muzzle by direction, as the craft's shot leaves it: entry k of the ellipse serves
// directions 2k and 2k + 1, and each half of the offset is added to its own half of the position.
// With nobody in play the gun holds the direction written into the slot.
TEST_F(MidTestKinds, TheMidTestCraftsShotLeavesFromTheMuzzleOfItsGunDirection) {
    struct Muzzle {
        std::int16_t y, x;
    };
    const Muzzle ellipse[32] = {
        {0x680, 0},       {0x640, 0xC0},    {0x600, 0x180},   {0x580, 0x1C0},   {0x480, 0x240},   {0x380, 0x300},
        {0x300, 0x380},   {0x200, 0x3C0},   {0x80, 0x400},    {-0x100, 0x3C0},  {-0x280, 0x380},  {-0x380, 0x300},
        {-0x400, 0x240},  {-0x440, 0x1C0},  {-0x4C0, 0x180},  {-0x500, 0xC0},   {-0x5C0, 0},      {-0x500, -0xC0},
        {-0x4C0, -0x180}, {-0x440, -0x1C0}, {-0x400, -0x240}, {-0x380, -0x300}, {-0x280, -0x380}, {-0x100, -0x3C0},
        {0x80, -0x400},   {0x200, -0x3C0},  {0x300, -0x380},  {0x380, -0x300},  {0x480, -0x240},  {0x580, -0x1C0},
        {0x600, -0x180},  {0x640, -0xC0},
    };
    for (std::uint16_t gun = 0; gun < 64; ++gun) {
        SCOPED_TRACE(gun);
        bullets_clear();
        EnemyScenario s;
        s.place(MID_TEST, still_path(s)).player1_out().player2_out().record();
        s.run(1);
        ASSERT_NE(s.slot(), nullptr);
        arcade_word_write(s.slot(), CRAFT_GUN, gun);
        g_enemy_signal_1 = 1;
        s.run(1);
        g_enemy_signal_1 = 0;
        ASSERT_EQ(s.bullets.size(), 1u);
        const Muzzle m = ellipse[gun / 2];
        EXPECT_EQ(s.bullets[0].origin, test_support::halves(test_support::pair_of(CRAFT_Y, CRAFT_X), m.y, m.x));
        EXPECT_EQ(s.bullets[0].direction, 4 * gun);
    }
}

// The craft's palette by stage (normal 18, 13 on the fourth stage); a hit turns it to 31 either
// way (18 ^ 13); from 27 hit points down it blinks palette 25 on the frames the blink counter is 0,
// at 28 it never does. The drawn sprite carries it.
TEST_F(MidTestKinds, TheMidTestCraftsPalettesByStageHitAndBlink) {
    struct Case {
        std::uint16_t stage;
        std::int16_t damage;  // the first hit; the craft has 112 hit points
        std::uint8_t normal;
        bool blinks;
    };
    const Case cases[] = {
        {0, 84, 18, false}, {1, 85, 18, true}, {2, 10, 18, false}, {3, 85, 13, true}, {3, 84, 13, false}, {4, 1, 18, false},
    };
    const std::uint16_t stage = g_stage, stage_x2 = g_stage_x2, stage_x4 = g_stage_x4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " damage " << c.damage);
        EnemyScenario s;
        s.stage(c.stage).place(MID_TEST, still_path(s)).player1(0x6000, CRAFT_X);
        s.damage(3, 0, c.damage);
        auto drawn_palette = [] {
            const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer5);
            EXPECT_EQ(sprite_queue_used(SpriteCategory::layer5), SPRITE_ENTRY_BYTES);
            return e[0].attribute;
        };
        s.run(1);
        sprite_lists_reset();
        s.run(1);
        EXPECT_EQ(drawn_palette(), c.normal) << "unhit";
        sprite_lists_reset();
        s.run(1);
        EXPECT_EQ(drawn_palette(), 31) << "the hit frame";
        for (int f = 0; f < 4; ++f) {
            g_damage_blink_counter = static_cast<std::uint16_t>(2 * (f & 1));
            sprite_lists_reset();
            s.run(1);
            const bool blink = c.blinks && g_damage_blink_counter == 0;
            EXPECT_EQ(drawn_palette(), blink ? 25 : c.normal) << "frame " << f;
        }
    }
    g_damage_blink_counter = 0;
    g_stage = stage;
    g_stage_x2 = stage_x2;
    g_stage_x4 = stage_x4;
}

// The craft is drawn with sprite code 0x1727 + k and its second sprite with 0x1747 + k in palette
// 24, k = the gun direction / 2: aimed at player 1 below it (0), beside it (16), above it (32) and
// on its other side (48).
TEST_F(MidTestKinds, TheMidTestCraftsSpritesShowItsGunDirection) {
    struct Case {
        std::int16_t player_y, player_x;
        std::uint32_t craft_code, second_code;
    };
    const Case cases[] = {
        {0x6000, CRAFT_X, 0x1727, 0x1747},
        {CRAFT_Y, 0x3400, 0x1727 + 8, 0x1747 + 8},
        {0x1000, CRAFT_X, 0x1727 + 16, 0x1747 + 16},
        {CRAFT_Y, 0x0400, 0x1727 + 24, 0x1747 + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.craft_code);
        EnemyScenario s;
        s.place(MID_TEST, still_path(s)).player1(c.player_y, c.player_x).run(1);
        for (int frame = 0; frame < 2; ++frame) {
            sprite_lists_reset();
            s.run(1);
            if (g_frame_mod2 != 0) break;
        }
        ASSERT_NE(g_frame_mod2, 0);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer5), SPRITE_ENTRY_BYTES);
        const SpriteEntry craft = sprite_queue_entries(SpriteCategory::layer5)[0];
        EXPECT_EQ((static_cast<std::uint32_t>(craft.code_high) << 16) | craft.code_low, c.craft_code);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer4), SPRITE_ENTRY_BYTES);
        const SpriteEntry second = sprite_queue_entries(SpriteCategory::layer4)[0];
        EXPECT_EQ((static_cast<std::uint32_t>(second.code_high) << 16) | second.code_low, c.second_code);
        EXPECT_EQ(second.size, 0x0410);
        EXPECT_EQ(second.attribute, 24);
    }
}

// Once inside its window (short + 0xE00 below 0x5400, long + 0x600 below 0x7C00, each taken as 16
// bits) the craft is removed on the first frame it is outside; one that has never been inside
// stays.
TEST_F(MidTestKinds, TheMidTestCraftLeavesItsWindowOnlyAfterBeingSeen) {
    struct Case {
        std::int16_t y, x;
        bool removed;
    };
    const Case cases[] = {
        {0x75FF, CRAFT_X, false}, {0x7600, CRAFT_X, true}, {-0x600, CRAFT_X, false}, {-0x601, CRAFT_X, true},
        {CRAFT_Y, 0x45FF, false}, {CRAFT_Y, 0x4600, true}, {CRAFT_Y, -0xE00, false}, {CRAFT_Y, -0xE01, true},
    };
    g_side_scroll_x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.y << ", " << c.x);
        EnemyScenario s;
        s.place(MID_TEST, still_path(s)).player1(0x6000, CRAFT_X).run(2);
        ASSERT_NE(s.entity(), nullptr);
        s.entity()->y = c.y;
        s.entity()->x = c.x;
        s.run(1);
        EXPECT_EQ(s.removal_frame(), c.removed ? 3 : 0);
    }
    EnemyScenario never;
    never.place(MID_TEST, still_path(never, 0x7700, CRAFT_X)).player1(0x6000, CRAFT_X).run(4);
    EXPECT_EQ(never.removal_frame(), 0) << "never inside: it stays";
}

// Every number of the dummy kind removes its enemy in the start: nothing of it is ever drawn or
// left behind.
TEST_F(MidTestKinds, TheDummyKindsRemoveThemselvesAtTheirStart) {
    std::vector<std::uint8_t> kinds{0, 29, 45, 46, 47};
    for (int k = 90; k <= 126; ++k) kinds.push_back(static_cast<std::uint8_t>(k));
    for (const std::uint8_t kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        EnemyScenario s;
        s.place(kind, still_path(s)).run(2);
        EXPECT_EQ(s.removal_frame(), 1);
    }
}

}  // namespace enemy_mid_test_test_cases
