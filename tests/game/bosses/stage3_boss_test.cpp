// The stage-3 boss on the scenario bench: its start values, the entrance walk, the pooled damage
// intake (the largest single damage of a frame, the shield, the warning palette, the simulation
// game's gains), the second-phase trigger and the second phase's start, the defeat by damage and
// by time, and the normal edition's last chain of explosions.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/bosses/stage3_boss_bench.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage3_boss_test_cases {

using test_support::EnemyScenario;
using test_support::Stage3Bench;

// Its start loads sprite palettes 16, 17 and 18 from the entrance flash's three source tables, 19
// and 20 from its two start tables and 10 from the white palette, and no other sprite palette.
TEST(Stage3Boss, ItsStartLoadsItsTablesIntoItsPalettes) {
    using namespace boss_palette_checks;
    const std::pair<std::size_t, const Stage3Palette*> loads[] = {
        {16, &stage3_boss_enter_flash_at_4}, {17, &stage3_boss_enter_flash_at_11},
        {18, &stage3_boss_enter_flash_at_18}, {19, &stage3_boss_start_table},
        {20, &stage3_boss_start_table_2}};
    for (const auto& [n, table] : loads) ASSERT_TRUE(differs_from_fill(*table)) << n;
    Stage3Bench b;
    fill_sprite_bank();
    b.s.run(1);
    for (const auto& [n, table] : loads) EXPECT_TRUE(holds(sprite_palette(n), *table)) << "palette " << n;
    expect_filled(sprite_palette(10), WHITE);
    expect_others_untouched(g_palette_bank_b, {16, 17, 18, 19, 20, 10});
}

TEST(Stage3Boss, StartsWithItsBarUnitAndNoPartHittable) {
    Stage3Bench b;
    b.s.run(1);
    EXPECT_EQ(g_boss_hp_unit, 1184u);
    EXPECT_EQ(static_cast<std::uint32_t>(b.hp()) / g_boss_hp_unit, 224u) << "the bar shows 224 units";
    EXPECT_EQ(b.hp(), 265216);
    EXPECT_EQ(g_boss_hp, b.s.slot()->state);
    EXPECT_EQ(b.s.slot()->state[2], edition::ember ? 14400 : 14400 - 1)
        << "the time limit, counted from the first frame (never counted in the second edition)";
    EXPECT_EQ(boss_present_b1(), 0x05);
    EXPECT_EQ(boss_present_b0() & 1, 1);
    EXPECT_EQ(g_boss_hyper_wait, 1);
    EXPECT_EQ(g_bullet_limit_raised_1 + g_bullet_limit_raised_2, 2);
    EXPECT_EQ(g_bullet_limit_raised_3, 0);
    for (const std::size_t e : stage3_boss_hittable) EXPECT_EQ(b.s.entity(e)->flags, 0x8000) << e;
    EXPECT_EQ(b.boss_word(S3_WORD_SHIELD), 0) << "no shield: nothing is hittable yet";
    // A hit during the entrance finds no hittable part: the collision pass would leave no bits,
    // and the intake takes nothing from a part that is not hittable.
    EXPECT_EQ(b.shown_parts(), std::vector<int>{9});
}

// The walk in slows from speed 12 to 4 by one every 25 frames; the fight begins when the entrance
// animation ends, and the first fighting mode starts once the walk has reached speed 4.
TEST(Stage3Boss, TheEntranceSlowsInStepsOf25FramesAndOpensTheFight) {
    Stage3Bench b;
    std::vector<std::pair<int, int>> speeds;
    int fight_at = 0, mode2_at = 0;
    b.s.add_probe([&](EnemyScenario& s, int frame) {
        const int speed = arcade_byte_read(s.entity(0), ENTITY_SPEED);
        if (speeds.empty() || speeds.back().first != speed) speeds.push_back({speed, frame});
        if (fight_at == 0 && boss_present_b1() == 0x17) fight_at = frame;
        if (mode2_at == 0 && b.mode_running(2)) mode2_at = frame;
    });
    b.s.run(400);
    ASSERT_EQ(speeds.size(), 9u);
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        EXPECT_EQ(speeds[i].first, 12 - static_cast<int>(i));
        // The start half runs the first frame's countdown too: speed 12 lasts 24 frames.
        if (i > 0) {
            EXPECT_EQ(speeds[i].second - speeds[i - 1].second, i == 1 ? 24 : 25);
        }
    }
    ASSERT_GT(fight_at, 0);
    ASSERT_GT(mode2_at, fight_at);
    for (const std::size_t e : stage3_boss_hittable) EXPECT_EQ(b.s.entity(e)->flags, 0xA001) << e;
    EXPECT_EQ(b.shown_parts(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ((mode2_at - speeds.back().second) % 25, 0) << "the mode starts when the walk's countdown runs out";
}

// In the fight the nine parts queue one sprite each on layer 2, in part order, with the palettes
// of entity 3 and their positions as 32-bit differences from the body's pair.
TEST(Stage3Boss, ThePartsDrawOnLayer2) {
    Stage3Bench b;
    b.to_first_mode();
    b.s.run(1);
    ASSERT_EQ(g_sprite_layer2_used, 9 * sizeof(SpriteEntry));
    const auto* sprites = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer2));
    const EnemyEntity& body = *b.s.entity(S3_BODY);
    const std::uint32_t pair = static_cast<std::uint32_t>(static_cast<std::uint16_t>(body.y)) << 16 |
                               static_cast<std::uint16_t>(body.x);
    const auto position = [](std::uint32_t p) {
        return std::pair<std::uint16_t, std::uint16_t>{static_cast<std::uint16_t>(((p >> 22) & 0x7FF) | 0x8000),
                                                       static_cast<std::uint16_t>(((p >> 6) & 0x3FF) | 0x8000)};
    };
    const SpriteEntry& body_sprite = sprites[1];
    EXPECT_EQ(body_sprite.code_low, 0x1BFA);
    EXPECT_EQ(body_sprite.size, 0x22A0);
    EXPECT_EQ(body_sprite.attribute & 0xFF, 16);
    EXPECT_EQ((std::pair<std::uint16_t, std::uint16_t>{body_sprite.position_long, body_sprite.position_short}),
              position(pair - 0x21FF1400u));
    EXPECT_GE(sprites[0].code_low, 0x1C0B);
    EXPECT_LE(sprites[0].code_low, 0x1C1A);
    EXPECT_EQ(sprites[0].attribute & 0xFF, 18) << "the legs' palette";
    EXPECT_EQ(sprites[2].code_low, 0x1C23) << "the left bar";
    EXPECT_EQ(sprites[3].attribute, 0x4011) << "the right bar, mirrored";
    EXPECT_EQ(sprites[4].code_low, 0x1BFB + b.anim_word(S3_LID_IDLE_FRAME) / 4);
    EXPECT_EQ(sprites[5].code_low, 0x1C0A - b.anim_word(S3_LID_IDLE_FRAME) / 4);
    EXPECT_EQ(sprites[6].code_low, 0x15A6 + (b.anim_word(S3_TURRET_DIR_LEFT) & 0x3E) / 2);
    EXPECT_EQ(sprites[7].code_low, 0x15A6 + (b.anim_word(S3_TURRET_DIR_RIGHT) & 0x3E) / 2);
    EXPECT_EQ(sprites[8].code_low, 0x1C1B) << "the six-gun, closed";
}

// Every part's sprite position: a pair less a constant is one 32-bit subtraction; the bars sit off
// the body by one 32-bit sum, the lids (with their turrets) at the body + (-2048, -+3072) plus
// their slide offsets (to the 1/64 pixel a packed add may carry); the turret sprites off their
// lids each axis on its own.
TEST(Stage3Boss, EachPartIsDrawnAtItsPosition) {
    Stage3Bench b;
    b.to_first_mode();
    b.s.run(1);
    ASSERT_EQ(g_sprite_layer2_used, 9 * sizeof(SpriteEntry));
    const auto* sprites = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer2));
    const auto pair_of = [&](std::size_t e) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(b.s.entity(e)->y)) << 16 |
               static_cast<std::uint16_t>(b.s.entity(e)->x);
    };
    const auto halves = [](std::uint32_t p, int along, int across) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>((p >> 16) + along)) << 16 |
               static_cast<std::uint16_t>((p & 0xFFFF) + across);
    };
    const std::uint32_t body = pair_of(S3_BODY);
    // The lids: no slide in the first mode.
    EXPECT_EQ(arcade_word_read(b.s.entity(S3_LID_LEFT), 2 * S3_LID_SLIDE_LONG), 0);
    // The offset pair is added as one packed long: a negative short half may carry a 1/64 pixel.
    for (const auto& [lid, across] : {std::pair<std::size_t, int>{S3_LID_LEFT, -3072}, {S3_LID_RIGHT, 3072}}) {
        EXPECT_NEAR(static_cast<std::int16_t>((pair_of(lid) >> 16) - (body >> 16)), -2048, 1) << lid;
        EXPECT_EQ(static_cast<std::int16_t>(pair_of(lid) - body), across) << lid;
    }
    EXPECT_EQ(pair_of(S3_TURRET_LEFT), pair_of(S3_LID_LEFT));
    EXPECT_EQ(pair_of(S3_TURRET_RIGHT), pair_of(S3_LID_RIGHT));
    const std::uint32_t left = pair_of(S3_LID_LEFT), right = pair_of(S3_LID_RIGHT);
    const std::uint32_t want[9] = {
        body - 0x2FBF1800u,
        body - 0x21FF1400u,
        body + 0x04C0F600u - 0x0FFF0400u,  // + (1216, -2560) as one long, then the constant
        body + 0x04C00A00u - 0x0FFF0400u,  // + (1216, 2560)
        left - 0x1BFF0900u,
        right - 0x1BFF0900u,
        halves(left, 0x0D00, -0x0280),
        halves(right, 0x0D00, -0x0380),
        body - 0x13BF0C00u,
    };
    const std::uint16_t sizes[9] = {0x14C0, 0x22A0, 0x1020, 0x1020, 0x1C48, 0x1C48, 0x0418, 0x0418, 0x0A60};
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t words = test_support::sprite_words_at(want[i]);
        EXPECT_EQ(sprites[i].position_long, words >> 16);
        EXPECT_EQ(sprites[i].position_short, words & 0xFFFF);
        EXPECT_EQ(sprites[i].size, sizes[i]);
    }
}

// The turrets turn toward the player every 2 frames; with nobody in play they keep their
// directions.
TEST(Stage3Boss, TheTurretsTrackThePlayerInPlay) {
    Stage3Bench b;
    b.to_first_mode();
    b.s.player1(0x1000, 0x3800);  // the player moves far to the side
    const std::uint16_t left = b.anim_word(S3_TURRET_DIR_LEFT);
    b.s.run(8);
    EXPECT_EQ(b.anim_word(S3_TURRET_DIR_LEFT), left - 4) << "one step every 2 frames toward the player";
    b.s.player1_out();
    const std::uint16_t kept_left = b.anim_word(S3_TURRET_DIR_LEFT), kept_right = b.anim_word(S3_TURRET_DIR_RIGHT);
    b.s.run(8);
    EXPECT_EQ(b.anim_word(S3_TURRET_DIR_LEFT), kept_left);
    EXPECT_EQ(b.anim_word(S3_TURRET_DIR_RIGHT), kept_right);
}

// The turrets turn from their pivots: the lid's position + (0x1100, +0x80) for the left one and
// + (0x1100, -0x80) for the right one, as one 32-bit sum, so a carry out of the short half moves
// the pivot one unit along. Each row puts the lid where the sum carries (or not) and player 1
// where the halves added on their own would put the pivot; the turret, at direction 16, turns one
// step toward the player: to 17 when the player lies back along (direction 32), to 15 when ahead.
TEST(Stage3BossPairSums, TheTurretsTurnFromPivotsAddedAsOneLong) {
    struct Case {
        const char* name;
        std::size_t lid, direction_word;
        std::uint16_t lid_long, lid_short, player_long, player_short, turned;
    };
    const Case cases[] = {
        // 0x50002000 + 0x1100FF80 = 0x61011F80: the player at (0x6100, 0x1F80) lies one unit back.
        {"right, the short half carries", S3_LID_RIGHT, S3_TURRET_DIR_RIGHT, 0x5000, 0x2000, 0x6100, 0x1F80, 17},
        // 0x5000FFC0 + 0x11000080 = 0x61010040.
        {"left, the short half carries", S3_LID_LEFT, S3_TURRET_DIR_LEFT, 0x5000, 0xFFC0, 0x6100, 0x0040, 17},
        // 0x50002000 + 0x11000080 = 0x61002080: no carry, the player one unit back.
        {"left, no carry", S3_LID_LEFT, S3_TURRET_DIR_LEFT, 0x5000, 0x2000, 0x60FF, 0x2080, 17},
        // 0x50000040 + 0x1100FF80 = 0x6100FFC0: no carry, the player one unit ahead.
        {"right, no carry", S3_LID_RIGHT, S3_TURRET_DIR_RIGHT, 0x5000, 0x0040, 0x6101, 0xFFC0, 15},
    };
    Stage3Bench b;
    b.to_first_mode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyEntity& lid = *b.s.entity(c.lid);
        lid.y = static_cast<std::int16_t>(c.lid_long);
        lid.x = static_cast<std::int16_t>(c.lid_short);
        arcade_word_write(b.s.entity(S3_ANIM), 2 * c.direction_word, 16);
        b.s.player1(c.player_long, c.player_short).player2_out();
        BossSlot own{};
        arcade_byte_write(&own, 2, 1);  // reload 1, countdown 0: this call steps
        reg_a4 = reinterpret_cast<std::uint8_t*>(&own);
        reg_a5 = reinterpret_cast<std::uint8_t*>(b.s.slot());
        reg_a6 = reinterpret_cast<std::uint8_t*>(b.s.entity(S3_BODY));
        stage3_boss_anim_routines[2 * 1 + 1]();  // the side turrets' tracking
        EXPECT_EQ(b.anim_word(c.direction_word), c.turned);
    }
}

// Far to the right inside the long window: the low window turns the boss back toward smaller
// short coordinates, the high window has no such test and lets it walk straight on.
TEST(Stage3Boss, TheHighWanderWindowHasNoRightEdge) {
    Stage3Bench b;
    b.to_first_mode();
    const auto hold = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            b.s.entity(S3_BODY)->y = 0x6800;
            b.s.entity(S3_BODY)->x = 0x3000;
            b.s.run(1);
        }
    };
    const auto work = [](std::size_t byte) { return arcade_byte_read(D_00295E50.work, byte); };
    ASSERT_EQ(D_00295E50.current, 1);
    hold(1);
    EXPECT_EQ(work(0), 1) << "turning";
    EXPECT_GE(work(1), 41);
    EXPECT_LE(work(1), 55) << "toward (r + 48) AND 63";
    while (D_00295E50.current != 2 && b.s.frame() < 2000) b.s.run(1);
    ASSERT_EQ(D_00295E50.current, 2);
    hold(80);
    const std::uint8_t direction = arcade_byte_read(b.s.entity(S3_BODY), ENTITY_DIRECTION);
    EXPECT_EQ(work(0), 0) << "no new target";
    hold(20);
    EXPECT_EQ(arcade_byte_read(b.s.entity(S3_BODY), ENTITY_DIRECTION), direction) << "straight on";
}

// One hit-point count: two entities hit in one frame cost the larger damage, not the sum.
TEST(Stage3Boss, TwoEntitiesHitInOneFrameCostTheLarger) {
    Stage3Bench b;
    b.to_fight();
    const std::int32_t before = b.hp();
    const int f = b.s.frame() + 1;
    b.s.damage(f, S3_LID_LEFT, 300).damage(f, S3_TURRET_RIGHT, 500, 1).run(1);
    EXPECT_EQ(b.hp(), before - 500);
    EXPECT_EQ(b.boss_word(S3_WORD_CREDIT), 0x18) << "both sides' hit bits";
    for (const std::size_t e : stage3_boss_hittable) {
        EXPECT_EQ(b.s.entity(e)->hp, 0x7FFF) << e;
        EXPECT_EQ(entity_flag_byte(b.s.entity(e)) & 0x5C, 0) << e;
    }
    EXPECT_EQ(b.palette(3, true), 31) << "the body flashes";
    EXPECT_EQ(b.palette(4, false), 17) << "the bars never flash";
    b.s.run(1);
    EXPECT_EQ(b.palette(3, true), 16);
}

TEST(Stage3Boss, TheWarningPaletteShowsOnlyOnQuietFramesAtLowHitPoints) {
    Stage3Bench b;
    b.to_fight();
    b.set_hp(35840);
    g_enemies_stopped = 0;
    int warned = 0;
    b.s.add_probe([&](EnemyScenario&, int) { warned += b.palette(3, true) == 25 ? 1 : 0; });
    b.s.run(32);
    EXPECT_EQ(warned, 0) << "above 35839";
    b.set_hp(35839);
    b.s.run(32);
    EXPECT_EQ(warned, 4) << "on the two frames of 16 with the blink counter at 0";
}

// The second phase begins on the first frame below 71680, hit or not, and only once: the phase
// explosion with the shield on, then 128 frames of mode 8, then the lids open with the main gun and
// the side turrets and the shield goes off.
TEST(Stage3Boss, BelowTheSecondPhaseLineThePhaseExplosionStartsOnce) {
    Stage3Bench b;
    b.to_first_mode();
    b.set_hp(71680);
    b.s.run(3);
    EXPECT_FALSE(b.mode_running(9));
    b.set_hp(71679);  // no hit this frame
    int starts = 0, mode8_at = 0, opened_at = 0, explosions = 0;
    const std::uint8_t delay = arcade_byte_read(b.s.entity(S3_COUNTERS_A), 21);
    b.s.add_probe([&](EnemyScenario&, int frame) {
        if (mode8_at == 0 && b.mode_running(8)) mode8_at = frame;
        if (opened_at == 0 && b.animation_running(2)) opened_at = frame;
    });
    const int start = b.s.frame() + 1;
    b.s.run(1);
    ASSERT_TRUE(b.mode_running(9));
    ++starts;
    EXPECT_EQ(b.boss_word(S3_WORD_SHIELD), 1);
    EXPECT_EQ(arcade_byte_read(b.s.entity(S3_WORDS), 2 * S3_WORD_PHASE + 1), 1) << "the second-phase flag";
    EXPECT_EQ(g_bullet_limit_raised_3, 1);
    for (std::size_t i = 0; i < BOSS_ATTACK_SLOTS; ++i) EXPECT_EQ(D_002960B0[i].word, 0) << i;
    // Hits during the phase explosion score and flash but take nothing.
    const std::int32_t hp = b.hp();
    b.s.damage(b.s.frame() + 1, 0, 1000).run(1);
    EXPECT_EQ(b.hp(), hp);
    b.s.run(400);
    EXPECT_EQ(starts, 1);
    for (const auto& e : b.s.explosions) explosions += e.frame >= start && e.frame <= mode8_at ? 1 : 0;
    EXPECT_GE(explosions, 24) << "24 blasts and their debris-free bursts";
    ASSERT_GT(mode8_at, start);
    EXPECT_EQ(mode8_at - start, 119) << "24 blasts, one every 5 frames";
    EXPECT_EQ(opened_at - mode8_at, 128);
    EXPECT_EQ(b.boss_word(S3_WORD_SHIELD), 0);
    EXPECT_TRUE(b.attack_running(1));
    EXPECT_TRUE(b.attack_running(2));
    EXPECT_FALSE(b.mode_running(9));
    EXPECT_FALSE(b.mode_running(8));
    EXPECT_EQ(arcade_byte_read(b.s.entity(S3_COUNTERS_A), 21), delay) << "the six-gun delay is kept";

    // The lids slide open by their table, end on pair 36 (pair 34 again) and send out the drones.
    while (!b.animation_running(3) && b.s.frame() < 2000) b.s.run(1);
    ASSERT_TRUE(b.animation_running(3));
    const auto slide = [&](std::size_t lid) {
        return std::pair<int, int>{static_cast<std::int16_t>(arcade_word_read(b.s.entity(lid), 6)),
                                   static_cast<std::int16_t>(arcade_word_read(b.s.entity(lid), 8))};
    };
    EXPECT_EQ(slide(S3_LID_LEFT), (std::pair<int, int>{-800, -1856}));
    EXPECT_EQ(slide(S3_LID_RIGHT), (std::pair<int, int>{-800, 1856}));
    b.s.run(1);
    // The lids and turrets follow the body with the slide, as 32-bit sums of position pairs.
    const auto pair_of = [](const EnemyEntity& e) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.y)) << 16 | static_cast<std::uint16_t>(e.x);
    };
    const auto offset = [](int y, int x) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
    };
    const std::uint32_t body = pair_of(*b.s.entity(S3_BODY));
    EXPECT_EQ(pair_of(*b.s.entity(S3_LID_LEFT)), body + offset(-800, -1856) + offset(-2048, -3072));
    EXPECT_EQ(pair_of(*b.s.entity(S3_TURRET_LEFT)), pair_of(*b.s.entity(S3_LID_LEFT)));
    EXPECT_EQ(pair_of(*b.s.entity(S3_LID_RIGHT)), body + offset(-800, 1856) + offset(-2048, 3072));
    EXPECT_EQ(pair_of(*b.s.entity(S3_TURRET_RIGHT)), pair_of(*b.s.entity(S3_LID_RIGHT)));
    std::vector<const test_support::ScenarioRequest*> drones;
    for (const auto& q : b.s.requests)
        if (q.kind == STAGE3_BOSS_DRONE_KIND) drones.push_back(&q);
    ASSERT_EQ(drones.size(), 2u);
    EXPECT_EQ(drones[0]->state[2], 17) << "the left drone: the bar palette";
    EXPECT_EQ(drones[1]->state[2], 0x4011) << "the right drone: mirrored";
    EXPECT_EQ(b.shown_parts(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    b.s.run(1);
    EXPECT_EQ(b.shown_parts(), (std::vector<int>{0, 1, 4, 5, 6, 7})) << "the bars leave as drones; the six-gun is gone";
}

TEST(Stage3Boss, ASimulationGameHealsUpToTheStart) {
    Stage3Bench b;
    b.to_fight();
    g_game_mode = 2;
    b.set_hp(STAGE3_BOSS_HP - 100);
    // A weapon that raised the accumulator by 300: the hit points rise, but not past the start.
    b.s.damage(b.s.frame() + 1, S3_LID_RIGHT, -300).run(1);
    EXPECT_EQ(b.hp(), 265216);
    b.set_hp(1000);
    b.s.damage(b.s.frame() + 1, S3_BODY, -300).run(1);
    EXPECT_EQ(b.hp(), 1300);
    g_game_mode = 0;
}

// A kill gives the clear bonus; the normal edition's last chain shows one explosion a frame; the
// stage clear follows the end of the final explosion.
TEST(Stage3Boss, AKillSetsTheBonusAndTheFinalExplosionEndsTheFight) {
    Stage3Bench b;
    b.to_fight();
    b.set_hp(100);
    b.s.damage(b.s.frame() + 1, S3_TURRET_LEFT, 200).run(1);
    EXPECT_EQ(boss_present_b1(), 0xD7);
    EXPECT_EQ(g_boss_score, 0x50000u);
    EXPECT_EQ(b.hp(), -1);
    EXPECT_TRUE(b.mode_running(1));
    for (const std::size_t e : stage3_boss_hittable) EXPECT_EQ(b.s.entity(e)->flags, 0x8000) << e;
    std::vector<std::uint16_t> chain_delays;
    bool chained = false;
    std::vector<bool> live(EXPLOSION_COUNT);
    b.s.add_probe([&](EnemyScenario&, int) {
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) live[i] = g_explosions[i].kind != 0;
    });
    // The explosions that the frame of state 3 spawned, as they stand right after the enemy pass.
    b.s.add_pass_probe([&](EnemyScenario&, int) {
        const BossSlot* mode = b.mode_slot(1);
        if (chained || mode == nullptr || arcade_word_read(mode, 2) != 4) return;
        chained = true;
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i)
            if (g_explosions[i].kind != 0 && !live[i]) chain_delays.push_back(g_explosions[i].delay);
    });
    while (b.s.removal_frame() == 0 && b.s.frame() < 2000) b.s.run(1);
    ASSERT_TRUE(chained);
    std::vector<std::uint16_t> expected;
    for (std::uint16_t d = 0; d < 16; ++d) expected.push_back(d);
    EXPECT_EQ(chain_delays, expected) << "the whole chain at once, one more frame of delay each, in chain order";
    EXPECT_NE(b.s.removal_frame(), 0);
    EXPECT_EQ(boss_present_b1() & 0x18, 0x08) << "the stage clear";
}

#if !EMBER_EDITION
TEST(Stage3Boss, ATimeOutEndsTheFightWithoutTheBonus) {
    Stage3Bench b;
    b.to_fight();
    b.s.slot()->state[2] = 3;
    b.s.run(2);
    EXPECT_EQ(boss_present_b1(), 0x17);
    b.s.run(1);
    EXPECT_EQ(boss_present_b1(), 0xD7);
    EXPECT_EQ(g_boss_score, 0u);
    EXPECT_EQ(b.boss_word(S3_WORD_CREDIT), 0);
    EXPECT_TRUE(b.mode_running(1));
}
#else
// No time limit runs in this edition: past 14400 frames the fight goes on, with a player in play
// or without, and the time-limit word keeps its start value (nothing re-arms it).
TEST(Stage3Boss, TheFightHasNoTimeLimit) {
    for (const bool nobody : {false, true}) {
        SCOPED_TRACE(nobody);
        Stage3Bench b;
        b.to_fight();
        if (nobody) b.s.player1_out();
        b.s.run(14500 - b.s.frame());
        EXPECT_EQ(boss_present_b1(), 0x17);
        EXPECT_EQ(b.s.slot()->state[2], 14400);
        EXPECT_EQ(b.s.removal_frame(), 0);
        EXPECT_EQ(g_boss_score, 0u);
    }
}
#endif

TEST(Stage3Boss, WithNobodyAliveTheBossKeepsStanding) {
    Stage3Bench b;
    b.to_fight();
    b.set_hp(100);
    b.s.player1_out();
    b.s.damage(b.s.frame() + 1, S3_BODY, 200).run(1);
    EXPECT_EQ(b.hp(), 512);
    EXPECT_EQ(boss_present_b1(), 0x17);
    EXPECT_TRUE(b.mode_running(9)) << "512 lies below the second-phase line";
#if !EMBER_EDITION
    b.s.slot()->state[2] = 1;
    b.s.run(1);
    EXPECT_EQ(b.s.slot()->state[2], 120);
#endif
}

}  // namespace stage3_boss_test_cases

namespace stage3_boss_test_cases {

// The gameplay snapshot holds all of the fight: a run repeated, or restored midway through the
// first phase and run on, ends in the same snapshot.
TEST(Stage3Boss, RunsRepeatAndRestoreToTheSameDigest) {
    const auto run = [](int frames) {
        Stage3Bench b;
        b.s.run(frames);
        return EnemyScenario::digest();
    };
    const std::uint64_t first = run(1500);
    EXPECT_EQ(run(1500), first);
    Stage3Bench b;
    b.s.run(900);
    const auto mark = b.s.mark();
    b.s.run(600);
    const std::uint64_t straight = EnemyScenario::digest();
    EXPECT_EQ(straight, first);
    ASSERT_TRUE(b.s.back_to(mark));
    b.s.run(600);
    EXPECT_EQ(EnemyScenario::digest(), straight);
}

#if !EMBER_EDITION
// The Ivory Crown edition: the hyper wait from the entrance's end; the final flash fades back at
// speed 3 and the boss burst replaces the last chain.
TEST(Stage3Boss, TheIvoryCrownEditionsEntranceAndFinalBurst) {
    g_ivory_crown_active = 1;
    {
        Stage3Bench b;
        b.s.run(1);
        EXPECT_EQ(g_boss_hyper_wait, 0);
        b.to_fight();
        EXPECT_EQ(g_boss_hyper_wait, 1);
        b.set_hp(10);
        b.s.damage(b.s.frame() + 1, S3_BODY, 100).run(1);
        int burst_at = 0, state3_at = 0;
        b.s.add_probe([&](EnemyScenario&, int frame) {
            const BossSlot* mode = b.mode_slot(1);
            const std::uint16_t state = mode == nullptr ? 0 : arcade_word_read(mode, 2);
            if (state3_at == 0 && state == 3) state3_at = frame;
            if (burst_at == 0 && state == 4) burst_at = frame;
        });
        while (b.s.removal_frame() == 0 && b.s.frame() < 3000) b.s.run(1);
        EXPECT_EQ(stage3_boss_final_flash[7], 3);
        ASSERT_GT(state3_at, 0);
        EXPECT_EQ(burst_at - state3_at, 9) << "the burst after the 8-frame countdown";
    }
    g_ivory_crown_active = 0;
    stage3_boss_final_flash[7] = 4;
}
#endif

}  // namespace stage3_boss_test_cases
