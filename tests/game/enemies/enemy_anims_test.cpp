// Enemy animation slots: spawning from a list by hit points, the stagger, the frame tables, the
// owner rules and the sweep.
#include <cstring>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace enemy_anims_test_cases {

using test_support::EnemyScenario;

// Code sequences: one code followed by the end mark, or two codes.
std::uint16_t g_code0_once[] = {0, 0xFFFF};
std::uint16_t g_code8_then_4[] = {8, 4, 0xFFFF};
std::uint16_t g_code24_once[] = {24, 0xFFFF};
// An animation list of up to 12 short entries and its end.
std::uint16_t g_list[12 * 7 + 1];

std::uint32_t packed(const void* p) { return pc_arcade_address_encode(p); }

// Fills entry i of g_list: threshold, offset (long, short), flags (draw code, flags), sequence.
void list_entry(std::size_t i, std::uint16_t threshold, const std::uint16_t* sequence, std::uint16_t draw_code = 0,
                std::uint16_t flags = 0) {
    std::uint16_t* e = g_list + 7 * i;
    const std::uint32_t link = packed(sequence);
    const std::uint16_t words[7] = {threshold, 0x0100, 0x0020, draw_code, flags,
                                    static_cast<std::uint16_t>(link >> 16), static_cast<std::uint16_t>(link)};
    std::memcpy(e, words, sizeof words);
    e[7] = 0xFFFF;
}

class EnemyAnims : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(g_list, 0xFF, sizeof g_list);
        g_boss_present = 0;
        scenario_.player1(0x1000, 0x1C00);
        slot_ = &g_enemy_slots[10];
        owner_ = &g_enemy_entities[0];
        owner_->flags = ENTITY_LIVE;
        owner_->y = 0x3000;
        owner_->x = 0x1000;
        owner_->hp = 100;
        arcade_long_set(slot_->first_entity, packed(owner_));
        arcade_long_set(slot_->anim_cursor, packed(g_list));
        reg_a5 = reinterpret_cast<std::uint8_t*>(slot_);
        reg_a6 = reinterpret_cast<std::uint8_t*>(owner_);
    }
    void TearDown() override { g_boss_present = 0; }
    EnemyScenario scenario_;
    EnemySlot* slot_ = nullptr;
    EnemyEntity* owner_ = nullptr;
};

// Four spawns after a clear subtract staggers 0, 12, 8, 4 from the start index 12.
TEST_F(EnemyAnims, SpawnsAreStaggered) {
    for (std::size_t i = 0; i < 5; ++i) list_entry(i, 100, g_code0_once);
    enemy_anims_spawn_listed();
    EXPECT_EQ(cond_flag, 0);
    ASSERT_EQ(g_enemy_anims.count, 5);
    const std::int16_t expected[] = {12, 0, 4, 8, 12};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(g_enemy_anims.anims[i].frame_index, expected[i]) << i;
    const EnemyAnim& a = g_enemy_anims.anims[0];
    EXPECT_EQ(a.word0, 0x8080) << "the code is the last of its sequence";
    EXPECT_EQ(a.sprite_dy, -1024);
    EXPECT_EQ(a.sprite_word, 0x0410);
    EXPECT_EQ(a.countdown, 180);
    EXPECT_EQ(arcade_long_get(slot_->anim_cursor), packed(g_list + 5 * 7));
}

// The threshold is compared unsigned with the hit points; equal spawns, one below does not.
TEST_F(EnemyAnims, AThresholdEqualToTheHitPointsSpawns) {
    list_entry(0, 60, g_code0_once);
    list_entry(1, 59, g_code0_once);
    owner_->hp = 61;
    enemy_anims_spawn_listed();
    EXPECT_EQ(g_enemy_anims.count, 0);
    owner_->hp = 60;
    enemy_anims_spawn_listed();
    EXPECT_EQ(g_enemy_anims.count, 1);
    owner_->hp = -1;  // 0xFFFF unsigned: above every threshold
    enemy_anims_spawn_listed();
    EXPECT_EQ(g_enemy_anims.count, 1);
}

// The long form compares 32-bit signed thresholds with reg_d0, which it keeps.
TEST_F(EnemyAnims, LongThresholdsCompareWithDZero) {
    // A two-word threshold, the six words of the entry, the end mark.
    static std::uint16_t list[9];
    const std::uint32_t link = packed(g_code0_once);
    const std::uint16_t words[9] = {0x0000, 0x3000, 0, 0, 0, 0, static_cast<std::uint16_t>(link >> 16),
                                    static_cast<std::uint16_t>(link), 0xFFFF};
    std::memcpy(list, words, sizeof words);
    arcade_long_set(slot_->anim_cursor, packed(list));
    reg_d0 = 0x3001;
    enemy_anims_spawn_listed_long();
    EXPECT_EQ(g_enemy_anims.count, 0);
    reg_d0 = 0x3000;
    enemy_anims_spawn_listed_long();
    EXPECT_EQ(g_enemy_anims.count, 1);
    EXPECT_EQ(reg_d0, 0x3000u);
}

// With all ten records live a due entry is consumed without spawning; so is an entry whose code
// names one of the zero definitions.
TEST_F(EnemyAnims, FullSlotsAndZeroDefinitionsConsumeTheEntry) {
    for (std::size_t i = 0; i < 11; ++i) list_entry(i, 100, g_code0_once);
    enemy_anims_spawn_listed();
    EXPECT_EQ(g_enemy_anims.count, 10);
    EXPECT_EQ(arcade_long_get(slot_->anim_cursor), packed(g_list + 11 * 7));

    enemy_anims_clear();
    arcade_long_set(slot_->anim_cursor, packed(g_list));
    list_entry(0, 100, g_code24_once);
    list_entry(1, 100, g_code0_once);
    enemy_anims_spawn_listed();
    EXPECT_EQ(g_enemy_anims.count, 1);
    EXPECT_EQ(g_enemy_anims.anims[0].word0, 0x8080);
    EXPECT_EQ(g_enemy_anims.anims[1].word0, 0);
}

// Animations step and draw on odd frames only, follow their owner (with the offset, as one
// 32-bit addition) and walk their frame table down.
TEST_F(EnemyAnims, AnimationsStepOnAlternateFrames) {
    list_entry(0, 100, g_code0_once);
    enemy_anims_spawn_listed();
    EnemyAnim& a = g_enemy_anims.anims[0];
    g_frame_mod2 = 0;
    const std::uint16_t drawn = g_sprite_layer2_used;
    enemy_anims_update();
    EXPECT_EQ(a.frame_code, 0);
    EXPECT_EQ(g_sprite_layer2_used, drawn);
    g_frame_mod2 = 1;
    const std::uint16_t codes[] = {0x13D8, 0x13D9, 0x13DA, 0x13DB, 0x13D8};
    for (const std::uint16_t code : codes) {
        enemy_anims_update();
        EXPECT_EQ(a.frame_code, code);
    }
    EXPECT_EQ(a.y, 0x3000 + 0x0100);
    EXPECT_EQ(a.x, 0x1000 + 0x0020);
    EXPECT_GT(g_sprite_layer2_used, drawn);
    EXPECT_EQ(a.countdown, 180) << "the last animation of its sequence does not count down";
}

// Kind bits 6 to 9 keep the frame words they have; 20 and up are neither stepped nor drawn.
TEST_F(EnemyAnims, SomeKindsKeepTheirFrame) {
    list_entry(0, 100, g_code0_once);
    enemy_anims_spawn_listed();
    EnemyAnim& a = g_enemy_anims.anims[0];
    a.word0 = 0x8018 | 0x80;
    a.frame_code = 0x1234;
    g_frame_mod2 = 1;
    const std::uint16_t drawn = g_sprite_layer2_used;
    enemy_anims_update();
    EXPECT_EQ(a.frame_code, 0x1234);
    EXPECT_GT(g_sprite_layer2_used, drawn);
    a.word0 = 0x8050 | 0x80;
    const std::uint16_t before = g_sprite_layer2_used;
    enemy_anims_update();
    EXPECT_EQ(g_sprite_layer2_used, before);
}

// Every 180 steps an animation restarts with the next code of its sequence, until the last.
TEST_F(EnemyAnims, AnAnimationRestartsWithTheNextCode) {
    list_entry(0, 100, g_code8_then_4);
    enemy_anims_spawn_listed();
    EnemyAnim& a = g_enemy_anims.anims[0];
    EXPECT_EQ(a.word0, 0x8008);
    g_frame_mod2 = 1;
    for (int i = 0; i < 179; ++i) enemy_anims_update();
    EXPECT_EQ(a.word0, 0x8008);
    enemy_anims_update();
    EXPECT_EQ(a.word0, 0x8084);
    EXPECT_EQ(a.sprite_word, 0x0618);
    EXPECT_EQ(g_enemy_anims.count, 1);
}

// An animation dies with its owner, before it is drawn; a detached one does not. A defeated boss
// ends the attached ones.
TEST_F(EnemyAnims, AnimationsDieWithTheirOwner) {
    list_entry(0, 100, g_code0_once);
    list_entry(1, 100, g_code0_once);
    enemy_anims_spawn_listed();
    g_enemy_anims.anims[1].word0 |= 0x200;
    entity_flag_byte_set(owner_, 1);  // released this frame
    g_frame_mod2 = 1;
    const std::uint16_t drawn = g_sprite_layer2_used;
    enemy_anims_update();
    EXPECT_EQ(g_enemy_anims.anims[0].word0, 0);
    EXPECT_NE(g_enemy_anims.anims[1].word0, 0);
    EXPECT_EQ(g_enemy_anims.count, 1);
    EXPECT_EQ(g_sprite_layer2_used, drawn + 12) << "only the detached one is drawn";

    enemy_anims_clear();
    owner_->flags = ENTITY_LIVE;
    arcade_long_set(slot_->anim_cursor, packed(g_list));
    enemy_anims_spawn_listed();
    boss_present_b1_set(0xC0);
    enemy_anims_update();
    EXPECT_EQ(g_enemy_anims.count, 0);
}

// The walk handles as many records as the count says and never leaves the pool, whatever the
// count holds.
TEST_F(EnemyAnims, TheWalkStaysInThePool) {
    list_entry(0, 100, g_code0_once);
    enemy_anims_spawn_listed();
    g_enemy_anims.count = 0xFFFF;
    g_frame_mod2 = 1;
    enemy_anims_update();
    EXPECT_EQ(reg_w(reg_d7), 1);
}

}  // namespace enemy_anims_test_cases
