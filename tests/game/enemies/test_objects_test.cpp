// The developer test objects (kinds 1, 2, 3 and 127) placed through a spawn list and driven by
// scripted player-2 input, and the shared enemy routines of the draw layer, the boss level, the
// target switch and the helicopters' field check.
#include "game/enemies/test_objects.hpp"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/items.hpp"
#include "game/play/motion.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_probe.hpp"

namespace test_objects_test_cases {

using test_support::EnemyScenario;

constexpr std::uint16_t UP = 0x01, RIGHT = 0x08, BUTTON_B = 0x20, BUTTON_C = 0x40;

// The boot's link stores, once per process (a second run would report every checked slot).
void boot_links() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(entity_draw_by_layer_routines.data(), 0) == arcade_long_get(slot_placeholder(0)))
        pointer_tables_init();
}

std::vector<SpriteEntry> queued(SpriteCategory category, std::uint16_t used) {
    std::vector<SpriteEntry> entries(used / sizeof(SpriteEntry));
    std::memcpy(entries.data(), g_sprite_queues + sprite_queue_offset(category), used);
    return entries;
}
std::uint32_t code_of(const SpriteEntry& e) { return (static_cast<std::uint32_t>(e.code_high) << 16) | e.code_low; }

// Item spawns the item test asked for: item code, the entity's position, frame.
struct ItemSpawn {
    std::uint16_t code;
    std::int16_t y, x;
};
std::vector<ItemSpawn> g_item_spawns;
void record_item_spawn() {
    const auto& e = *reinterpret_cast<const EnemyEntity*>(reg_a6);
    g_item_spawns.push_back({reg_w(reg_d0), e.y, e.x});
}

class TestObjects : public testing::Test {
protected:
    void SetUp() override {
        boot_links();
        explosions_clear();
        debris_clear();
        sprite_lists_reset();
        g_debug_number = 0;
        g_input_p2_held = g_input_p2_pressed = 0;
        g_item_spawns.clear();
        g_item_test_spawn = record_item_spawn;
        g_layer_b_shift = 0;
    }
    void TearDown() override {
        g_item_test_spawn = item_spawn;
        g_debug_number = 0;
        g_input_p2_held = g_input_p2_pressed = 0;
    }
    // One frame with player 2 holding `held` and newly pressing `pressed`.
    static void frame(EnemyScenario& s, std::uint16_t held, std::uint16_t pressed = 0) {
        g_input_p2_held = held;
        g_input_p2_pressed = pressed;
        sprite_lists_reset();
        s.run(1);
    }
    EnemyScenario s_;
    const std::uint16_t path_ = s_.path({0x00});
};

// Kind 1 starts at the field's centre and drops an item of code 4 x the debug number on a newly
// pressed C, once its four-frame start delay has run; numbers above 4 drop nothing. The entity
// is drawn on sprite layer 1 every frame.
TEST_F(TestObjects, TheItemTestDropsItemsOfTheDebugNumber) {
    s_.place(1, path_);
    g_debug_number = 3;
    for (int f = 1; f <= 4; ++f) frame(s_, 0, BUTTON_C);
    EXPECT_TRUE(g_item_spawns.empty()) << "the start delay";
    ASSERT_NE(s_.entity(), nullptr);
    EXPECT_EQ(s_.entity()->y, 0x3800);
    EXPECT_EQ(s_.entity()->x, 0x1C00);
    frame(s_, 0, BUTTON_C);
    ASSERT_EQ(g_item_spawns.size(), 1u);
    EXPECT_EQ(g_item_spawns[0].code, 12);
    EXPECT_EQ(g_item_spawns[0].y, 0x3800);
    frame(s_, BUTTON_C, 0);
    EXPECT_EQ(g_item_spawns.size(), 1u) << "held, not newly pressed";
    frame(s_, 0, BUTTON_B);
    EXPECT_EQ(g_item_spawns.size(), 1u) << "another button";
    g_debug_number = 5;
    frame(s_, 0, BUTTON_C);
    EXPECT_EQ(g_item_spawns.size(), 1u) << "no item code for 5";
    g_debug_number = 0;
    frame(s_, 0, BUTTON_C);
    ASSERT_EQ(g_item_spawns.size(), 2u);
    EXPECT_EQ(g_item_spawns[1].code, 0);
    const auto layer1 = queued(SpriteCategory::layer1, g_sprite_layer1_used);
    ASSERT_EQ(layer1.size(), 1u);
    EXPECT_EQ(code_of(layer1[0]), 235u);
    EXPECT_EQ(layer1[0].size, 0x0210);
}

// Kind 3 throws three pieces of debris pattern n (variant byte 4 x n) per press after its start
// delay; with debug number 5 or more nothing is thrown.
TEST_F(TestObjects, TheDebrisTestThrowsThreePiecesOfThePattern) {
    s_.place(3, path_);
    g_debug_number = 2;
    for (int f = 1; f <= 4; ++f) frame(s_, 0, BUTTON_C);
    EXPECT_EQ(g_debris_count, 0);
    frame(s_, 0, BUTTON_C);
    EXPECT_EQ(g_debris_count, 3);
    int live = 0;
    for (const Debris& d : g_debris) live += d.flags != 0;
    EXPECT_EQ(live, 3);
    EXPECT_EQ(debris_spawn_state, 0x00020800u) << "three pieces, variant word 2 x 1024";
    g_debug_number = 5;
    frame(s_, 0, BUTTON_C);
    EXPECT_EQ(g_debris_count, 3);
}

// Kind 2 spawns its set of nine explosions 17 frames after its start and every 113 frames after,
// at the nine places with draw code 16; up or down switches the set, and button B held chooses
// the second script table. Every frame it draws 18 marker sprites on layer 5.
TEST_F(TestObjects, TheExplosionTestShowsSetsOfNine) {
    s_.place(2, path_);
    auto live_kinds = [] {
        std::vector<std::uint16_t> kinds;
        for (const Explosion& e : g_explosion_pool.records)
            if (e.kind != 0) kinds.push_back(static_cast<std::uint16_t>(e.kind & 0xFF));
        return kinds;
    };
    for (int f = 1; f <= 16; ++f) frame(s_, 0);
    EXPECT_TRUE(live_kinds().empty());
    frame(s_, 0);
    const std::vector<std::uint16_t> first{0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(live_kinds(), first);
    EXPECT_EQ(g_explosions[0].draw_code, 16);
    const std::int16_t places[9][2] = {{23040, 2560}, {23040, 7168}, {23040, 11776}, {15360, 2560}, {15360, 7168},
                                       {15360, 11776}, {7680, 2560},  {7680, 7168},  {7680, 11776}};
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_explosions[i].y, places[i][0]);
        EXPECT_EQ(g_explosions[i].x, places[i][1]);
    }
    const auto markers = queued(SpriteCategory::layer5, g_sprite_layer5_used);
    ASSERT_EQ(markers.size(), 18u);
    EXPECT_EQ(code_of(markers[0]), 43u);
    EXPECT_EQ(markers[0].size, 0x0208);
    EXPECT_EQ(markers[0].position_long, static_cast<std::uint16_t>((((23040 - 768) >> 6) & 0x7FF) | 0x8000));

    frame(s_, 0, UP);  // frame 18: the set switches
    explosions_clear();
    for (int f = 19; f <= 129; ++f) frame(s_, BUTTON_B);
    EXPECT_TRUE(live_kinds().empty());
    frame(s_, BUTTON_B);  // frame 130
    const std::vector<std::uint16_t> second{0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91};
    EXPECT_EQ(live_kinds(), second);
}

// Kind 127 turns to player 2's stick (64 when none is held) and is drawn into the bullets queue
// with its own attribute word.
TEST_F(TestObjects, TheMapCellMarkerFollowsTheStickIntoTheBulletsQueue) {
    s_.place(127, path_);
    frame(s_, RIGHT);
    ASSERT_NE(s_.entity(), nullptr);
    EXPECT_EQ(arcade_byte_read(s_.entity(), ENTITY_DIRECTION), 16);  // right alone: direction 16
    frame(s_, 0);
    EXPECT_EQ(arcade_byte_read(s_.entity(), ENTITY_DIRECTION), 64);
    const auto bullets = queued(SpriteCategory::bullets, g_sprite_bullets_used);
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(code_of(bullets[0]), 235u);
    EXPECT_EQ(bullets[0].attribute, 0x0800);
}

// Kind 4 leaves a wreck of kind n (code 4n) under itself per press of C after its start delay,
// for debug numbers 0 to 3 only: 4 and the negative -1 leave nothing.
TEST_F(TestObjects, TheWreckTestLeavesWrecksOfKindsZeroToThree) {
    s_.place(4, path_);
    wrecks_clear();
    for (int f = 1; f <= 4; ++f) frame(s_, 0, BUTTON_C);
    EXPECT_EQ(g_wreck_count, 0) << "the start delay";
    struct Case {
        std::int16_t number;
        bool wreck;
    };
    const Case cases[] = {{3, true}, {0, true}, {4, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        wrecks_clear();
        g_debug_number = static_cast<std::uint16_t>(c.number);
        frame(s_, 0, BUTTON_C);
        ASSERT_EQ(g_wreck_count, c.wreck ? 1 : 0);
        if (!c.wreck) continue;
        const Wreck* made = nullptr;
        for (const Wreck& w : g_wrecks)
            if ((w.flags & WRECK_LIVE) != 0) made = &w;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->flags, WRECK_LIVE | (4 * c.number));
        EXPECT_EQ(made->y, 0x3800);
        EXPECT_EQ(made->x, 0x1C00);
    }
    frame(s_, RIGHT);
    EXPECT_GT(s_.entity()->x, 0x1C00) << "the stick moves it at speed 16";
}

// Kinds 86 and 87 show frame after frame of their table, a new one every third update, looping
// after 16 and 8 frames; the stick moves them, the drawn sprite keeps its offset from the entity,
// and hits never lower anything but the hit points the collision pass took.
TEST_F(TestObjects, TheAnimationTestsLoopTheirFramesWhereTheStickTakesThem) {
    struct Case {
        std::uint8_t kind;
        const std::uint16_t* frames;
        std::size_t count;
        std::int16_t back_y, back_x;
        std::uint16_t size;
    };
    const Case cases[] = {
        {86, stage5_anim_test_a_table.data(), stage5_anim_test_a_table.size(), 0x27FF, 0x1800, 0x28C0},
        {87, stage5_anim_test_b_table.data(), stage5_anim_test_b_table.size(), 0x23FF, 0x1200, 0x2490},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EnemyScenario s;
        s.place(c.kind, s.path({0x00}));
        std::vector<std::uint16_t> shown;
        for (int f = 1; f <= static_cast<int>(3 * c.count + 3); ++f) {
            frame(s, 0);
            if (f == 1) {
                // The slot holds the frame interval at +28 and the countdown at +29.
                EXPECT_EQ(arcade_byte_read(s.slot(), 28), 2) << "interval";
                EXPECT_EQ(arcade_byte_read(s.slot(), 29), 1) << "countdown, one update in";
            }
            const auto layer5 = queued(SpriteCategory::layer5, g_sprite_layer5_used);
            ASSERT_EQ(layer5.size(), 1u);
            shown.push_back(static_cast<std::uint16_t>(code_of(layer5[0])));
            EXPECT_EQ(layer5[0].size, c.size);
        }
        // The first update finds the countdown at 2: frames change on updates 3, 6, 9, ...
        for (std::size_t f = 0; f < shown.size(); ++f)
            EXPECT_EQ(shown[f], c.frames[((f + 1) / 3) % c.count]) << "update " << f + 1;
        ASSERT_NE(s.entity(), nullptr);
        const std::int16_t y = s.entity()->y;
        frame(s, RIGHT);
        EXPECT_GT(s.entity()->x, 0x1C00) << "the stick moves it";
        EXPECT_EQ(s.entity()->y, y);
        EXPECT_EQ(s.entity()->colour & 0xFF, 21);
    }
}

// The animation tests' frames are codes 0x1D6A on (a, 16 of them) and 0x1D7A on (b, 8), drawn at
// the entity's position pair less (0x27FF, 0x1800) or (0x23FF, 0x1200) in one 32-bit subtraction:
// a short half below the subtrahend's borrows one from the long half, which shows where the long
// half lands on a 64-unit edge.
TEST_F(TestObjects, TheAnimationTestsDrawTheirCodesBackFromTheEntity) {
    struct Case {
        std::uint8_t kind;
        std::uint32_t first_code;
        int count;
        std::int16_t y, x;
        std::uint16_t drawn_long, drawn_short;
    };
    const Case cases[] = {
        // 0x37FF1800 - 0x27FF1800 = 0x10000000.
        {86, 0x1D6A, 16, 0x37FF, 0x1800, 0x8040, 0x8000},
        // 0x37FF1000 - 0x27FF1800 = 0x0FFFF800: long 0x0FFF (pixel 63), short -0x800 (pixel -32).
        {86, 0x1D6A, 16, 0x37FF, 0x1000, 0x803F, 0x83E0},
        // 0x33FF1200 - 0x23FF1200 = 0x10000000.
        {87, 0x1D7A, 8, 0x33FF, 0x1200, 0x8040, 0x8000},
        // 0x33FF1000 - 0x23FF1200 = 0x0FFFFE00: long 0x0FFF, short -0x200 (pixel -8).
        {87, 0x1D7A, 8, 0x33FF, 0x1000, 0x803F, 0x83F8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << std::hex << c.y << ", " << c.x);
        EnemyScenario s;
        s.place(c.kind, s.path({0x00}));
        frame(s, 0);
        ASSERT_NE(s.entity(), nullptr);
        s.entity()->y = c.y;
        s.entity()->x = c.x;
        // Updates 2 to 3 count + 1: the frames change on updates 3, 6, 9, ...
        for (int f = 2; f <= 3 * c.count + 1; ++f) {
            frame(s, 0);
            const auto layer5 = queued(SpriteCategory::layer5, g_sprite_layer5_used);
            ASSERT_EQ(layer5.size(), 1u);
            EXPECT_EQ(code_of(layer5[0]), c.first_code + static_cast<std::uint32_t>((f / 3) % c.count)) << f;
            EXPECT_EQ(layer5[0].position_long, c.drawn_long);
            EXPECT_EQ(layer5[0].position_short, c.drawn_short);
        }
    }
}

// The animation tests take shots on a box reaching 0x400 to every side of the entity: a shot on
// an edge hits, one unit beyond it misses.
TEST_F(TestObjects, TheAnimationTestsTakeShotsOnTheirBox) {
    for (const std::uint8_t kind : {86, 87}) {
        SCOPED_TRACE(int{kind});
        EnemyScenario s;
        s.place(kind, s.path({0x00}));
        frame(s, 0);
        ASSERT_NE(s.entity(), nullptr);
        test_support::expect_box_edges(s, 0, 0x400, 0x400, 0x400, 0x400);
    }
}

// ---- Shared routines ----

// The layer draws and draw codes by draw layer; layers 0 and 1 share sprite layer 1, and a layer
// byte past the table (or a kind's own byte beside it) draws as layer 5.
TEST(EnemyUtils, TheDrawLayerChoosesDrawsAndDrawCodes) {
    boot_links();
    struct Case {
        std::uint8_t layer, own;
        std::int16_t word, timer_a, timer_b;
        std::uint16_t* used;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 4, &g_sprite_layer1_used},   {1, 0, 0, 0, 4, &g_sprite_layer1_used},
        {2, 0, 4, 4, 8, &g_sprite_layer2_used},   {3, 0, 8, 8, 12, &g_sprite_layer3_used},
        {4, 0, 12, 12, 16, &g_sprite_layer4_used}, {5, 0, 16, 16, 16, &g_sprite_layer5_used},
        {9, 0, 16, 16, 16, &g_sprite_layer5_used}, {2, 7, 4, 4, 8, &g_sprite_layer2_used},
    };
    EnemyEntity entity{};
    entity.flags = ENTITY_LIVE;
    Explosion record{};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.layer) << "/" << int(c.own));
        arcade_byte_write(&entity, ENTITY_LAYER, c.layer);
        arcade_byte_write(&entity, ENTITY_OWN, c.own);
        reg_a6 = reinterpret_cast<std::uint8_t*>(&entity);
        for (const Routine draw : {enemy_variant_offset_a_get, enemy_variant_offset_c_get}) {
            sprite_lists_reset();
            reg_d1 = 0x10001000;
            reg_d2 = 235;
            reg_d3 = 0x0210;
            reg_d4 = 0;
            reg_a6 = reinterpret_cast<std::uint8_t*>(&entity);
            draw();
            EXPECT_EQ(*c.used, sizeof(SpriteEntry));
        }
        sprite_lists_reset();
        reg_d6 = 0x40004000;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&entity);
        enemy_variant_offset_b_get();
        EXPECT_EQ(*c.used, sizeof(SpriteEntry)) << "zoomed";
        reg_a6 = reinterpret_cast<std::uint8_t*>(&entity);
        enemy_variant_word_get();
        EXPECT_EQ(reg_w(reg_d1), c.word);
        EXPECT_EQ(reg_w(reg_d0), 2 * c.word);
        reg_a0 = reinterpret_cast<std::uint8_t*>(&record);
        enemy_variant_timer_a_set();
        EXPECT_EQ(record.draw_code, c.timer_a);
        enemy_variant_timer_b_set();
        EXPECT_EQ(record.draw_code, c.timer_b);
        enemy_variant_get();
        EXPECT_EQ(reg_w(reg_d2), c.layer | (c.own << 8)) << "the whole word";
    }
    sprite_lists_reset();
}

TEST(EnemyUtils, BossLevelTargetSwitchAndHelicopterBounds) {
    EnemyScenario s;
    const std::uint16_t saved_rank = g_rank;
    // The boss level is the rank / 22 or the rank / 30.
    struct Level {
        std::uint16_t rank, by_22, by_30;
    };
    const Level levels[] = {{240, 10, 8}, {230, 10, 7}, {22, 1, 0}, {21, 0, 0}};
    for (const Level& level : levels) {
        SCOPED_TRACE(level.rank);
        g_rank = level.rank;
        boss_level_get_from_58();
        EXPECT_EQ(reg_w(reg_d2), level.by_22);
        boss_level_get_from_78();
        EXPECT_EQ(reg_w(reg_d2), level.by_30);
        EXPECT_EQ(reg_d0, 4u);
    }
    g_rank = saved_rank;

    EnemySlot& slot = g_enemy_slots[20];
    EnemyEntity& entity = g_enemy_entities[0];
    reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
    arcade_byte_write(&slot, SLOT_TARGET, 0);
    enemy_switch_target_player();
    EXPECT_EQ(arcade_byte_read(&slot, SLOT_TARGET), 1);
    enemy_switch_target_player();
    EXPECT_EQ(arcade_byte_read(&slot, SLOT_TARGET), 0);

    // A helicopter arriving from outside stays until it has been on the field; after that,
    // leaving the field removes it.
    slot.in_use = SLOT_IN_USE;
    slot.entity_count = 0;
    arcade_long_set(slot.first_entity, pc_arcade_address_encode(&entity));
    entity.flags = ENTITY_LIVE;
    g_side_scroll_x = 0;
    struct Step {
        std::int16_t y;
        std::uint8_t cond;
        bool removed;
    };
    const Step steps[] = {{0x7800, 0, false}, {0x6000, 0, false}, {0x7800, 1, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.y);
        entity.y = step.y;
        entity.x = 0x1C00;
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        reg_a6 = reinterpret_cast<std::uint8_t*>(&entity);
        heli_bounds_check();
        EXPECT_EQ(cond_flag, step.cond);
        EXPECT_EQ(slot.in_use == 0, step.removed);
    }
}

}  // namespace test_objects_test_cases
