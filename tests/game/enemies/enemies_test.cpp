// The enemy engine: slot groups, entity runs, release and sweep, the kind tables, placements and
// the request queue, on synthetic stages and kinds of the tests' own.
#include "game/enemies/enemies.hpp"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/play/game_flow.hpp"
#include "game/tables/pointer_tables.hpp"
#include "tests/game/enemies/ground_rig.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/register_image.hpp"

namespace enemies_test_cases {

using test_support::EnemyScenario;

// Kinds of the tests: one entity (or `extra` more), a path, and per-frame steps.
std::uint16_t g_extra_entities;
void one_entity_first() { enemy_set_entity_count(g_extra_entities); }
void path_start() { enemy_path_start(); }
void path_frame() { enemy_path_step(); }
void idle() {}
void remove_in_frame() { enemy_remove(); }

constexpr EnemyKindRoutines walker{one_entity_first, path_start, path_frame};
constexpr EnemyKindRoutines sitter{one_entity_first, idle, idle};
constexpr EnemyKindRoutines self_remover{one_entity_first, idle, remove_in_frame};

constexpr std::uint8_t KIND_A = 200, KIND_B = 201, KIND_C = 202;

std::size_t slot_index_of(const std::uint8_t* slot) {
    return static_cast<std::size_t>(reinterpret_cast<const EnemySlot*>(slot) - g_enemy_slots);
}

class Enemies : public ::testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        g_extra_entities = 0;
    }
    // A claim as the placements and requests make it.
    static bool claim(std::uint16_t kind, std::uint16_t flags, std::uint16_t d3 = 0) {
        reg_set_w(reg_d0, kind);
        reg_set_w(reg_d1, flags);
        reg_set_w(reg_d3, d3);
        enemy_slot_claim();
        return cond_flag == 0;
    }
    static std::size_t claimed() { return slot_index_of(reg_a0); }
};

// Slot groups: the spawner kinds only ever take slots 2-9, requests with bit 15 slots 0-1, the
// rest slots 10-57; a full group hands out the spare.
TEST_F(Enemies, SlotsAreClaimedByGroup) {
    EnemyScenario s;
    struct Case {
        std::uint16_t kind, flags;
        std::size_t first, last;
    };
    const Case cases[] = {
        {32, 0, 2, 9},   {35, 0, 2, 9},          {33, REQUEST_RESERVED_SLOTS, 2, 9},
        {40, REQUEST_RESERVED_SLOTS, 0, 1},       {36, 0, 10, 57}, {31, 0x80, 10, 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        enemies_reset();
        for (std::size_t i = c.first; i <= c.last; ++i) {
            ASSERT_TRUE(claim(c.kind, c.flags));
            EXPECT_EQ(claimed(), i);
            EXPECT_EQ(arcade_byte_read(reg_a0, SLOT_KIND), c.kind);
            EXPECT_EQ(arcade_byte_read(reg_a0, SLOT_SPAWN_FLAGS), static_cast<std::uint8_t>(c.flags));
        }
        EXPECT_FALSE(claim(c.kind, c.flags));
        EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&enemy_spare_slot()));
        // Nothing outside the group was taken.
        for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
            if (i < c.first || i > c.last) {
                EXPECT_EQ(g_enemy_slots[i].in_use, 0) << i;
            }
        }
    }
}

// The in-use word counts the group's busy slots passed; its bit 0 picks the target player. The
// small groups count on from reg_d3.
TEST_F(Enemies, TheInUseWordCountsTheSlotsPassed) {
    EnemyScenario s;
    ASSERT_TRUE(claim(50, 0));
    EXPECT_EQ(g_enemy_slots[10].in_use, 0x8000);
    ASSERT_TRUE(claim(50, 0));
    EXPECT_EQ(g_enemy_slots[11].in_use, 0x8001);
    EXPECT_EQ(reg_w(reg_d3), 0x8001);
    g_enemy_slots[10].in_use = 0;
    ASSERT_TRUE(claim(50, 0));
    EXPECT_EQ(g_enemy_slots[10].in_use, 0x8000);
    ASSERT_TRUE(claim(32, 0, 5));
    EXPECT_EQ(g_enemy_slots[2].in_use, 0x8005);
}

// Bit 0 of the in-use count picks the target player: the start routine finds the side in the
// slot's target byte and reg_a0 on that player's record. Three requests drain last in, first
// out into slots 10, 11 and 12 (counts 0, 1, 2).
struct TargetSeen {
    std::size_t slot;
    std::uint8_t target;
    const std::uint8_t* player;
};
std::vector<TargetSeen> g_targets_seen;
void target_start() {
    g_targets_seen.push_back({slot_index_of(reg_a5), arcade_byte_read(reg_a5, SLOT_TARGET), reg_a0});
}
constexpr EnemyKindRoutines target_recorder{one_entity_first, target_start, idle};

TEST_F(Enemies, AnOddCountTargetsPlayerTwo) {
    EnemyScenario s;
    g_targets_seen.clear();
    s.kind(KIND_A, target_recorder).request(KIND_A, -1).request(KIND_A, -1).request(KIND_A, -1);
    enemies_frame();
    const auto* p1 = reinterpret_cast<const std::uint8_t*>(g_player1);
    const auto* p2 = reinterpret_cast<const std::uint8_t*>(g_player2);
    ASSERT_EQ(g_targets_seen.size(), 3u);
    const TargetSeen want[] = {{10, 0, p1}, {11, 1, p2}, {12, 0, p1}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g_targets_seen[i].slot, want[i].slot) << i;
        EXPECT_EQ(g_targets_seen[i].target, want[i].target) << i;
        EXPECT_EQ(g_targets_seen[i].player, want[i].player) << i;
    }
}

// First fit on consecutive free records: enough free entities in total are not enough.
TEST_F(Enemies, AnEntityRunIsFirstFitOnConsecutiveRecords) {
    EnemyScenario s;
    for (std::size_t i = 0; i < ENEMY_ENTITY_COUNT; i += 2) g_enemy_entities[i].flags = ENTITY_LIVE;
    EnemySlot& slot = g_enemy_slots[10];
    reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
    reg_set_w(reg_d0, 1);
    EXPECT_NE(enemy_entities_claim(), 0);
    reg_set_w(reg_d0, 0);
    ASSERT_EQ(enemy_entities_claim(), 0);
    EXPECT_EQ(reg_a6, reinterpret_cast<std::uint8_t*>(&g_enemy_entities[1]));
    EXPECT_EQ(reg_w(reg_d0), 0xFFFF);
    g_enemy_entities[4].flags = 0;
    reg_set_w(reg_d0, 2);
    ASSERT_EQ(enemy_entities_claim(), 0) << "records 3, 4, 5 are free";
    EXPECT_EQ(reg_a6, reinterpret_cast<std::uint8_t*>(&g_enemy_entities[3]));
    EXPECT_EQ(g_enemy_entities[5].flags, ENTITY_LIVE);
}

// Spawn flag bit 7 or bit 5 takes the entities from the second pool.
TEST_F(Enemies, BitsSevenAndFiveChooseTheSecondPool) {
    for (const std::uint8_t flags : {std::uint8_t{0x80}, std::uint8_t{0x20}, std::uint8_t{0x00}}) {
        EnemyScenario s;
        s.kind(KIND_A, sitter).place(KIND_A, s.path({0x10, 0x00, 0x10, 0x00, 0x40, 0x00}), flags).run(1);
        ASSERT_NE(s.entity(), nullptr);
        const bool second = s.entity() >= enemy_entities_second();
        EXPECT_EQ(second, flags != 0) << int(flags);
        EXPECT_EQ(flags != 0 ? g_enemy_count_second : g_enemy_count, 1);
    }
}

// A release by a per-frame routine is swept in the same frame; one made after the sweep (as the
// collision pass does) keeps the entity taken until the next frame's sweep.
TEST_F(Enemies, ReleasedEntitiesAreFreeAfterTheSweep) {
    EnemyScenario s;
    s.kind(KIND_A, self_remover).place(KIND_A, s.path({0, 0, 0, 0, 0x40, 0})).run(1);
    EXPECT_EQ(s.removal_frame(), 1);
    EXPECT_EQ(g_enemy_entities[0].flags, 0) << "released by its routine, swept in the same frame";

    EnemyScenario t;
    t.kind(KIND_B, sitter).place(KIND_B, t.path({0, 0, 0, 0, 0x40, 0})).run(1);
    reg_a5 = reinterpret_cast<std::uint8_t*>(t.slot());
    enemy_remove();
    EXPECT_EQ(entity_flag_byte(&g_enemy_entities[0]), 1);
    EnemySlot& other = g_enemy_slots[20];
    reg_a5 = reinterpret_cast<std::uint8_t*>(&other);
    reg_set_w(reg_d0, 0);
    ASSERT_EQ(enemy_entities_claim(), 0);
    EXPECT_EQ(reg_a6, reinterpret_cast<std::uint8_t*>(&g_enemy_entities[1])) << "not the released record";
    enemy_anims_update();
    EXPECT_EQ(g_enemy_entities[0].flags, 0);
}

// The null kind holds one entity for one frame and gives its slot back in its start; the dummy
// kind spawns nothing.
TEST_F(Enemies, NullAndDummyKindsLeaveNothing) {
    for (const std::uint8_t kind : {std::uint8_t{180}, std::uint8_t{0}, std::uint8_t{100}}) {
        SCOPED_TRACE(int(kind));
        EnemyScenario s;
        s.place(kind, s.path({0, 0, 0, 0, 0x40, 0}));
        enemies_start_due();
        EXPECT_EQ(g_enemy_slots[10].in_use, 0);
        EXPECT_EQ(entity_flag_byte(&g_enemy_entities[0]), 1);
        enemy_anims_update();
        EXPECT_EQ(g_enemy_entities[0].flags, 0);
    }
}

// A kind removed by its own per-frame routine is not counted.
TEST_F(Enemies, TheCountsLeaveOutEnemiesGoneInTheirFrame) {
    g_extra_entities = 2;
    EnemyScenario s;
    s.kind(KIND_A, sitter).kind(KIND_B, self_remover);
    s.place(KIND_A, s.path({0, 0, 0, 0, 0x40, 0}));
    s.place(KIND_B, 0);
    s.run(1);
    EXPECT_EQ(g_enemy_count, 3);
    EXPECT_EQ(D_0028E7DC, 0);
}

// The clear-all: hittable entities of the first pool get -1 hit points and the credit bits of
// the players in play; clear-all ones -1; the second pool is not touched.
TEST_F(Enemies, RemoveAllDestroysTheFirstPoolOnly) {
    EnemyScenario s;
    s.player1(0x1000, 0x1C00);
    g_enemy_entities[0].flags = ENTITY_LIVE | ENTITY_HITTABLE;
    g_enemy_entities[1].flags = ENTITY_LIVE | ENTITY_CLEAR_ALL;
    g_enemy_entities[2].flags = ENTITY_LIVE;
    enemy_entities_second()[0].flags = ENTITY_LIVE | ENTITY_HITTABLE;
    for (EnemyEntity& e : g_enemy_entities) e.hp = 50;
    enemies_remove_all();
    EXPECT_EQ(g_enemy_entities[0].hp, -1);
    EXPECT_EQ(g_enemy_entities[0].flags, ENTITY_LIVE | ENTITY_HITTABLE | 0x1000);
    EXPECT_EQ(g_enemy_entities[1].hp, -1);
    EXPECT_EQ(g_enemy_entities[1].flags, ENTITY_LIVE | ENTITY_CLEAR_ALL);
    EXPECT_EQ(g_enemy_entities[2].hp, 50);
    EXPECT_EQ(enemy_entities_second()[0].hp, 50);
}

// Templates: the short form sets the live bit and clears the hit box, hit points and motion; the
// long form copies everything.
TEST_F(Enemies, TemplatesFillEntitiesInOrder) {
    EnemyScenario s;
    static const std::uint16_t templates[] = {
        0x0021, 1, 2, 3, 4, 5, 6, 7,                                     // short
        0x8020, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,       // long
    };
    std::memset(g_enemy_entities, 0xAB, 2 * sizeof(EnemyEntity));
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(templates));
    reg_a6 = reinterpret_cast<std::uint8_t*>(g_enemy_entities);
    reg_set_w(reg_d7, 1);
    enemy_init_entities_n();
    const EnemyEntity& a = g_enemy_entities[0];
    EXPECT_EQ(a.flags, 0x8021);
    EXPECT_EQ(a.y, static_cast<std::int16_t>(0xABAB)) << "positions are left alone";
    EXPECT_EQ(a.sprite_dy, 1);
    EXPECT_EQ(a.sprite[2], 5);
    EXPECT_EQ(a.hit_up, 0);
    EXPECT_EQ(a.hp, 0);
    EXPECT_EQ(a.colour, 6);
    EXPECT_EQ(arcade_word_read(&a, 30), 7);
    const EnemyEntity& b = g_enemy_entities[1];
    EXPECT_EQ(b.flags, 0x8020);
    EXPECT_EQ(b.sprite_dy, 11);
    EXPECT_EQ(b.hp, 20);
    EXPECT_EQ(arcade_word_read(&b, 30), 23);
    EXPECT_EQ(reg_a0, reinterpret_cast<const std::uint8_t*>(templates + 22));
    EXPECT_EQ(reg_a1, reinterpret_cast<std::uint8_t*>(&g_enemy_entities[2]));
    EXPECT_EQ(reg_w(reg_d7), 0xFFFF);
}

// The state copy stops at the end of the slot whatever the count says.
TEST_F(Enemies, TheStateCopyStaysInsideTheSlot) {
    EnemyScenario s;
    static std::uint16_t words[64];
    for (std::uint16_t i = 0; i < 64; ++i) words[i] = static_cast<std::uint16_t>(0x100 + i);
    reg_a5 = reinterpret_cast<std::uint8_t*>(&g_enemy_slots[10]);
    reg_a0 = reinterpret_cast<std::uint8_t*>(words);
    reg_set_w(reg_d0, 63);
    enemy_set_task_state();
    EXPECT_EQ(g_enemy_slots[10].state[0], 0x100);
    EXPECT_EQ(arcade_long_get(g_enemy_slots[10].routine), (0x11Bu << 16) | 0x11C);
    EXPECT_EQ(g_enemy_slots[11].in_use, 0) << "the next slot is untouched";
}

// Placements start on their line only, once, in list order; a line the counter has passed is
// skipped, never started late.
TEST_F(Enemies, PlacementsStartOnTheirLine) {
    EnemyScenario s;
    s.kind(KIND_A, sitter);
    const std::uint16_t path = s.path({0, 0, 0, 0, 0x40, 0});
    s.place(KIND_A, path, 0, 4, 5);
    s.place(KIND_A, path, 0, 4, 7);
    s.place(KIND_A, path, 0, 4, 7);
    s.place(KIND_A, path, 0, 4, 9);
    g_scroll_line = 4;
    enemies_frame();
    EXPECT_EQ(g_enemy_count, 0);
    g_scroll_line = 5;
    enemies_frame();
    enemies_frame();
    EXPECT_EQ(g_enemy_count, 1) << "a line that stays current starts its entries once";
    g_scroll_line = 8;  // line 7 jumped over
    enemies_frame();
    EXPECT_EQ(g_enemy_count, 1);
    g_scroll_line = 9;
    enemies_frame();
    EXPECT_EQ(g_enemy_count, 2);
}

// Requests are drained last in, first out; a request queued by a start routine during the drain
// starts in the same frame, before older ones.
std::vector<std::uint8_t> g_start_order;
void record_start() {
    const std::uint8_t kind = arcade_byte_read(reg_a5, SLOT_KIND);
    g_start_order.push_back(kind);
    if (kind == KIND_B) {
        const std::uint32_t d0 = reg_d0;
        reg_set_w(reg_d0, KIND_C);
        spawn_request_add();
        reg_d0 = d0;
    }
}
constexpr EnemyKindRoutines recorder{one_entity_first, record_start, idle};

TEST_F(Enemies, RequestsAreDrainedLastInFirstOut) {
    EnemyScenario s;
    g_start_order.clear();
    s.kind(KIND_A, recorder).kind(KIND_B, recorder).kind(KIND_C, recorder);
    s.request(KIND_A, -1).request(KIND_B, -1).request(KIND_A, -1);
    EXPECT_EQ(g_spawn_request_end, 240);
    enemies_frame();
    EXPECT_EQ(g_start_order, (std::vector<std::uint8_t>{KIND_A, KIND_B, KIND_C, KIND_A}));
    EXPECT_EQ(g_spawn_request_end, 0);
}

// A full queue hands out the spare; the forty queued requests all start in the next drain.
TEST_F(Enemies, TheFortyFirstRequestGetsTheSpare) {
    EnemyScenario s;
    s.kind(KIND_A, sitter);
    for (int i = 0; i < 40; ++i) s.request(KIND_A, -1);
    reg_set_w(reg_d0, KIND_A);
    enemy_request_start();
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_spawn_request_spare));
    EXPECT_EQ(g_spawn_request_end, 3200);
    enemies_frame();
    EXPECT_EQ(g_enemy_count, 40);
    // Slots 10-49 in use: the last request took slot 10.
    EXPECT_EQ(g_enemy_slots[49].in_use & 0x8000, 0x8000);
}

// The request's words +18 to +75 and its control byte reach the slot; request flags 128 take
// the second pool.
TEST_F(Enemies, ARequestFillsItsSlot) {
    EnemyScenario s;
    s.kind(KIND_A, sitter);
    reg_set_w(reg_d0, static_cast<std::uint16_t>(0x4000 | KIND_A));
    enemy_request_start();
    auto* request = reinterpret_cast<SpawnRequest*>(reg_a0);
    arcade_word_write(request, 22, 0x1234);
    arcade_word_write(request, 72, 0x5678);
    enemies_frame();
    const EnemySlot& slot = g_enemy_slots[10];
    EXPECT_EQ(arcade_byte_read(&slot, SLOT_CONTROL), 0x40);
    EXPECT_EQ(slot.state[0], 0x1234);
    EXPECT_EQ(slot.start_y, 0x5678);
    EXPECT_EQ(g_enemy_count_second, 1);
}

// Which pool a request takes and whether its enemy starts on the ground: spawn_request_add asks
// for flags 0 (first pool, not on the ground), enemy_request_start for 128 (second pool); flag
// bit 0 (ground) takes the side scroll off the short position the start routine set.
void start_at_0x1000() { reinterpret_cast<EnemyEntity*>(reg_a6)->x = 0x1000; }
constexpr EnemyKindRoutines placed_at_0x1000{one_entity_first, start_at_0x1000, idle};

TEST_F(Enemies, TheRequestRoutinesChooseThePoolAndTheGround) {
    struct Row {
        void (*queue)();
        std::uint16_t d1;
        std::uint8_t spawn_flags;
        bool second_pool;
        std::int16_t x;
    };
    const Row rows[] = {
        {spawn_request_add, 0, 0x00, false, 0x1000},
        {enemy_request_start, 0, 0x80, true, 0x1000},
        {enemy_request_start_flags, 0x0001, 0x01, false, 0x1000 - 0x0100},
    };
    const std::uint16_t saved_scroll = g_side_scroll_x;
    const std::int16_t saved_step = g_side_scroll_step;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spawn_flags);
        EnemyScenario s;
        s.kind(KIND_A, placed_at_0x1000);
        g_side_scroll_x = 0x0100;
        g_side_scroll_step = 0;
        reg_set_w(reg_d0, KIND_A);
        reg_set_w(reg_d1, row.d1);
        row.queue();
        enemies_frame();
        const EnemySlot& slot = g_enemy_slots[10];
        ASSERT_EQ(slot.in_use, 0x8000);
        EXPECT_EQ(arcade_byte_read(&slot, SLOT_SPAWN_FLAGS), row.spawn_flags);
        EXPECT_EQ(row.second_pool ? g_enemy_count_second : g_enemy_count, 1);
        const auto* first = static_cast<const EnemyEntity*>(pc_arcade_address_decode(arcade_long_get(slot.first_entity)));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->x, row.x);
    }
    g_side_scroll_x = saved_scroll;
    g_side_scroll_step = saved_step;
}

// The boss-start lists are taken in game mode 2, the stage lists otherwise; the cursor's links
// are packed.
TEST_F(Enemies, TheBossStartListIsSelectedInGameModeTwo) {
    enemy_stage_tables_override(nullptr);
    for (std::uint16_t stage = 0; stage < 5; ++stage) {
        g_stage_x4 = static_cast<std::uint16_t>(4 * stage);
        g_game_mode = 2;
        stage_enemies_select();
        EXPECT_EQ(arcade_long_get(g_stage_enemy_cursor.placement),
                  pc_arcade_address_encode(g_stage_boss_start_enemies[stage].placements));
        g_game_mode = 0;
        stage_enemies_select();
        EXPECT_EQ(arcade_long_get(g_stage_enemy_cursor.placement),
                  pc_arcade_address_encode(g_stage_enemies[stage].placements));
    }
    g_stage_x4 = 0;
}

// The shipped boss-start lists: in line order, ended, and the edition's entries.
TEST_F(Enemies, TheBossStartListsAreTheEditionsOwn) {
    const std::size_t lengths[] = {3, edition::ember ? 2u : 3u, edition::ember ? 2u : 3u, edition::ember ? 2u : 3u,
                                   edition::ember ? 2u : 4u};
    for (std::size_t stage = 0; stage < 5; ++stage) {
        const SpawnListEntry* list = g_stage_boss_start_enemies[stage].placements;
        std::size_t n = 0;
        for (; list[n].line != -1; ++n) {
            if (n > 0) {
                EXPECT_LE(list[n - 1].line, list[n].line);
            }
        }
        EXPECT_EQ(n, lengths[stage]) << stage;
    }
    EXPECT_EQ(g_stage_boss_start_enemies[4].placements[0].flags_kind, (176 << 8) | 0x80);
}

// Every entry of the boss-start lists, stage by stage: the line it spawns at, its column word,
// spawn flags, kind and path word. Ember-mode has no item (133) or bomb (134) carrier before a
// boss, and its stage-5 boss comes at line 794 with the warning sign at 807.
TEST_F(Enemies, EachBossStartEntrySpawnsItsKindAtItsLine) {
    struct Entry {
        std::int16_t line;
        std::uint16_t column;
        std::uint8_t flags, kind;
        std::uint16_t path;
    };
    const bool ember = edition::ember;
    std::vector<std::vector<Entry>> stages = {
        {{464, 0x0000, 0x01, 36, 0x0096}, {481, 0x0000, 0x80, 49, 0x0091}, {488, 0x0000, 0x80, 14, 0x0092}},
        {{476, 0x0000, 0x80, 48, 0x0000}, {483, 0x0000, 0x00, 49, 0x0076}},
        {{415, 0x0000, 0x00, 49, 0x0067}, {423, 0x0000, 0x80, 160, 0x0067}},
        {{728, 0x0000, 0x00, 49, 0x0076}, {744, 0x0000, 0x80, 64, 0x009C}},
        {{794, 0x0000, 0x80, 176, 0x10F6}, {807, 0x0000, 0x00, 49, 0x10F7}},
    };
    if (!ember) {
        stages[1].insert(stages[1].begin(), Entry{469, 0x000F, 0x00, 134, 0x0002});
        stages[2].insert(stages[2].begin(), Entry{410, 0xFFFA, 0x00, 133, 0x0008});
        stages[3].insert(stages[3].begin(), Entry{709, 0x000F, 0x00, 134, 0x0002});
        stages[4].insert(stages[4].begin() + 1, {Entry{798, 0x000B, 0x00, 133, 0x0102}, Entry{800, 0x0000, 0x00, 134, 0x0102}});
    }
    for (std::size_t stage = 0; stage < 5; ++stage) {
        const SpawnListEntry* list = g_stage_boss_start_enemies[stage].placements;
        for (std::size_t n = 0; n < stages[stage].size(); ++n) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " entry " << n);
            const Entry& e = stages[stage][n];
            EXPECT_EQ(list[n].line, e.line);
            EXPECT_EQ(list[n].column, e.column);
            EXPECT_EQ(list[n].flags_kind, (e.kind << 8) | e.flags);
            EXPECT_EQ(list[n].path, e.path);
        }
        EXPECT_EQ(list[stages[stage].size()].line, -1) << stage;
    }
}

// ---- The shipped scroll events ----

// Stage 1's ground slows from 512 to 64 by the events of its opening: 448, 384, 320, 256, 192, 128
// and 64 from lines 60, 68, 76, 84, 92, 96 and 104; seen as the speed layer A scrolls at on the
// first frame of every line (a line's events run in the step that follows its arrival).
TEST_F(Enemies, StageOnesGroundSlowsOnItsLines) {
    test_support::GroundRig rig;
    scroll_events_override(nullptr);
    rig.start();
    const std::pair<std::uint16_t, std::uint16_t> ramp[] = {{0, 512},  {60, 448}, {68, 384}, {76, 320},
                                                            {84, 256}, {92, 192}, {96, 128}, {104, 64}};
    std::int32_t checked = -1;
    for (int frame = 0; frame < 4000 && g_scroll_line < 112; ++frame) {
        const std::uint16_t line = g_scroll_line;
        rig.frame();
        if (line == checked) continue;
        checked = line;
        std::uint16_t expected = 0;
        for (const auto& [from, speed] : ramp)
            if (line >= from) expected = speed;
        EXPECT_EQ(rig.word(GROUND_SPEED_A), expected) << "line " << line;
    }
    EXPECT_GE(g_scroll_line, 112);
}

// Where every stage's scenery objects start: the entry on its line at the long-axis argument
// (0x7000 unless the stage says otherwise) and the short-axis argument less 0x800 (no side scroll
// yet). Setups of the test's own note each start and let the object go at once.
struct SceneryStart {
    std::uint16_t line;
    int entry;
    std::int16_t y, x;
};
std::vector<SceneryStart> g_scenery_starts;
void scenery_release_at_once() { entity_release(); }
template <int N>
void scenery_start_noted() {
    const auto& object = *reinterpret_cast<const SceneryObject*>(reg_a6);
    g_scenery_starts.push_back({g_scroll_line, N, object.y, object.x});
    arcade_long_set(reinterpret_cast<SceneryObject*>(reg_a6)->routine,
                    pc_arcade_address_encode(reinterpret_cast<const void*>(&scenery_release_at_once)));
}
constexpr Routine noted_setups[13] = {
    scenery_start_noted<0>, scenery_start_noted<1>, scenery_start_noted<2>,  scenery_start_noted<3>,
    scenery_start_noted<4>, scenery_start_noted<5>, scenery_start_noted<6>,  scenery_start_noted<7>,
    scenery_start_noted<8>, scenery_start_noted<9>, scenery_start_noted<10>, scenery_start_noted<11>,
    scenery_start_noted<12>,
};

TEST_F(Enemies, EveryStagesSceneryStartsWhereItsEventPutsIt) {
    constexpr std::int16_t L = 0x7000;
    auto at = [](std::uint16_t line, int entry, std::int16_t y, std::int16_t short_argument) {
        return SceneryStart{line, entry, y, static_cast<std::int16_t>(short_argument - 0x800)};
    };
    const std::vector<std::vector<SceneryStart>> stages = {
        {at(144, 12, L, 0x0C00), at(146, 1, L, 0), at(158, 2, L, 0x2400), at(192, 0, L, 0x0A00), at(238, 3, L, 0),
         at(254, 5, L, 0x3000), at(276, 4, L, 0), at(294, 6, L, 0x1800), at(326, 8, L, 0), at(334, 7, L, 0x3000),
         at(368, 9, L, 0), at(396, 10, L, 0x2800), at(429, 11, L, 0)},
        {at(36, 0, L, 0), at(145, 6, L, 0x4000), at(224, 1, L, 0), at(326, 2, L, 0), at(358, 3, L, 0),
         at(360, 4, 0x7040, 0x3400), at(392, 5, 0x7040, 0x3400), at(444, 7, 0x7200, 0x2400)},
        {at(32, 0, L, 0), at(60, 1, L, 0), at(88, 2, L, 0), at(112, 4, L, 0), at(116, 3, L, 0x3800), at(140, 5, L, 0),
         at(168, 6, L, 0), at(196, 7, L, 0)},
        {at(0, 5, 0x6200, 0), at(164, 1, L, 0), at(360, 2, L, 0), at(528, 3, L, 0), at(696, 4, L, 0)},
        {at(74, 0, L, 0), at(104, 1, L, 0), at(144, 2, L, 0), at(375, 3, L, 0)},
    };
    for (std::size_t stage = 0; stage < SCROLL_STAGES; ++stage) {
        SCOPED_TRACE(testing::Message() << "stage " << stage + 1);
        test_support::GroundRig rig;
        ScrollStageOverride tables{};
        for (std::size_t i = 0; i < SCROLL_STAGES; ++i) {
            tables.lists[i] = stage_scroll_event_lists[i];
            tables.setups[i] = ScenerySetups{noted_setups, std::size(noted_setups)};
        }
        scroll_events_override(&tables);
        g_stage = static_cast<std::uint8_t>(stage);
        g_stage_x2 = static_cast<std::uint16_t>(2 * stage);
        g_stage_x4 = static_cast<std::uint16_t>(4 * stage);
        g_scenery_starts.clear();
        rig.start();
        const std::uint16_t last = stages[stage].back().line;
        for (int frame = 0; frame < 40000 && g_scroll_line <= last; ++frame) rig.frame();
        scroll_events_override(nullptr);
        ASSERT_EQ(g_scenery_starts.size(), stages[stage].size());
        for (std::size_t n = 0; n < stages[stage].size(); ++n) {
            SCOPED_TRACE(n);
            const SceneryStart& seen = g_scenery_starts[n];
            const SceneryStart& due = stages[stage][n];
            EXPECT_EQ(seen.line, due.line);
            EXPECT_EQ(seen.entry, due.entry);
            EXPECT_EQ(seen.y, due.y);
            EXPECT_EQ(seen.x, due.x);
        }
    }
    g_stage = 0;
    g_stage_x2 = g_stage_x4 = 0;
}

// Register contracts: each routine changes only its results (the scratch cells excepted).
TEST_F(Enemies, RoutinesKeepTheCellsTheirCallersRelyOn) {
    EnemyScenario s;
    static std::uint16_t words[4] = {1, 2, 3, 4};
    struct Row {
        const char* name;
        void (*prepare)();
        Routine routine;
        std::vector<std::string> changed;
    };
    const Row rows[] = {
        {"enemy_slot_claim", [] { reg_d0 = 50; reg_d1 = 0; }, enemy_slot_claim, {"reg_d3", "reg_a0", "cond_flag"}},
        {"enemy_request_start", [] { reg_d0 = 50; }, enemy_request_start, {"reg_a0"}},
        {"spawn_request_add", [] { reg_d0 = 50; }, spawn_request_add, {"reg_a0"}},
        {"enemy_request_start_flags", [] { reg_d0 = 50; reg_d1 = 0x8000; }, enemy_request_start_flags, {"reg_a0"}},
        {"enemy_set_task_state",
         [] {
             reg_a5 = reinterpret_cast<std::uint8_t*>(&g_enemy_slots[12]);
             reg_a0 = reinterpret_cast<std::uint8_t*>(words);
             reg_d0 = 3;
         },
         enemy_set_task_state, {}},
        {"scenery_start",
         [] {
             scenery_reset();
             reg_d0 = 0;
             reg_d1 = 0x70000000;
         },
         // The setup it calls uses the scratch cell for the update's packed address.
         scenery_start, {"reg_tmp"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::fill_register_sentinels();
        row.prepare();
        const auto before = test_support::RegisterImage::capture();
        call_routine(row.routine);
        EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), row.changed);
    }
}

// The battleship's start words reach its slot whole, and the boot's stores into the data's link
// slots land behind them.
TEST_F(Enemies, TheBattleshipLinksLieBehindItsStartWords) {
    EnemyScenario s;
    EXPECT_EQ(battleship_start_data[4], 4);
    EXPECT_EQ(battleship_start_data[6], 6) << "the slots ship their placeholders";
    std::array<std::uint16_t, BATTLESHIP_START_WORDS> saved = battleship_start_data;
    link_slot_store(battleship_start_data.data(), BATTLESHIP_START_LINKS_AT, &g_enemy_slots[0]);
    link_slot_store(battleship_start_data.data(), BATTLESHIP_START_LINKS_AT + 4, &g_enemy_slots[1]);
    reg_a5 = reinterpret_cast<std::uint8_t*>(&g_enemy_slots[10]);
    reg_a0 = reinterpret_cast<std::uint8_t*>(battleship_start_data.data());
    reg_set_w(reg_d0, BATTLESHIP_START_STATE_WORDS - 1);
    enemy_set_task_state();
    EXPECT_EQ(arcade_word_read(&g_enemy_slots[10], 22), 0);
    EXPECT_EQ(arcade_byte_read(&g_enemy_slots[10], 24), 0x0F);
    EXPECT_EQ(arcade_byte_read(&g_enemy_slots[10], 25), 0x10);
    EXPECT_EQ(arcade_long_read(&g_enemy_slots[10], 26), 0x3000u) << "the damage total";
    EXPECT_EQ(arcade_word_read(&g_enemy_slots[10], 30), 0) << "nothing past the four words";
    battleship_start_data = saved;
}

}  // namespace enemies_test_cases
