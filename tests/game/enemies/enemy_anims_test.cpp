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
#include "tests/game/support/sprite_capture.hpp"

namespace enemy_anims_test_cases {

using test_support::Drawn;
using test_support::EnemyScenario;
using test_support::queued;

// Code sequences: one code followed by the end mark, or two codes.
std::uint16_t g_code0_once[] = {0, 0xFFFF};
std::uint16_t g_code4_once[] = {4, 0xFFFF};
std::uint16_t g_code8_once[] = {8, 0xFFFF};
std::uint16_t g_code12_once[] = {12, 0xFFFF};
std::uint16_t g_code16_once[] = {16, 0xFFFF};
std::uint16_t g_code20_once[] = {20, 0xFFFF};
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

// Each definition draws its sprite at the owner plus the offset plus its own sprite offsets, with
// its size word and its low byte under the flags byte, in the layer its draw code names, and
// walks its frame table from the last frame down to the first and round again. The owner sits so
// that the animation lands on whole pixels (long 0x3100 = 196 px, short 0x1000 = 64 px).
TEST_F(EnemyAnims, EachDefinitionDrawsItsFramesInItsLayer) {
    struct Row {
        const std::uint16_t* sequence;
        std::uint16_t draw_code;
        SpriteCategory layer;
        std::uint16_t at_long, at_short, size;
        std::uint16_t codes[9];  // the frame codes of the first nine steps
    };
    const Row rows[] = {
        {g_code0_once, 0, SpriteCategory::layer2, 196 - 16, 64 - 8, 0x0410,
         {0x13D8, 0x13D9, 0x13DA, 0x13DB, 0x13D8, 0x13D9, 0x13DA, 0x13DB, 0x13D8}},
        {g_code4_once, 1, SpriteCategory::layer1, 196 - 24, 64 - 12, 0x0618,
         {0x13D0, 0x13D1, 0x13D2, 0x13D3, 0x13D0, 0x13D1, 0x13D2, 0x13D3, 0x13D0}},
        {g_code8_once, 2, SpriteCategory::layer2, 196 - 32, 64 - 20, 0x0828,
         {0x13C0, 0x13C1, 0x13C2, 0x13C3, 0x13C4, 0x13C5, 0x13C6, 0x13C7, 0x13C0}},
        {g_code12_once, 3, SpriteCategory::layer3, 196 - 16, 64 - 8, 0x0410,
         {0x13DC, 0x13DD, 0x13DE, 0x13DF, 0x13DC, 0x13DD, 0x13DE, 0x13DF, 0x13DC}},
        {g_code16_once, 4, SpriteCategory::layer4, 196 - 24, 64 - 16, 0x0620,
         {0x13D4, 0x13D5, 0x13D6, 0x13D7, 0x13D4, 0x13D5, 0x13D6, 0x13D7, 0x13D4}},
        {g_code20_once, 5, SpriteCategory::layer5, 196 - 32, 64 - 24, 0x0830,
         {0x13C8, 0x13C9, 0x13CA, 0x13CB, 0x13CC, 0x13CD, 0x13CE, 0x13CF, 0x13C8}},
    };
    owner_->x = 0x1000 - 0x0020;  // the list entry's short offset is 0x0020
    g_frame_mod2 = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sequence[0]);
        enemy_anims_clear();
        sprite_lists_reset();
        arcade_long_set(slot_->anim_cursor, packed(g_list));
        list_entry(0, 100, row.sequence, row.draw_code, 0x0000);
        enemy_anims_spawn_listed();
        for (std::size_t step = 0; step < 9; ++step) {
            enemy_anims_update();
            const std::vector<Drawn> drawn = queued(row.layer);
            ASSERT_EQ(drawn.size(), step + 1) << "step " << step;
            const Drawn expected{static_cast<std::uint16_t>(0x8000 | row.at_long),
                                 static_cast<std::uint16_t>(0x8000 | row.at_short), row.codes[step], row.size,
                                 arcade_byte_pair(0x1E, 0x00)};
            EXPECT_EQ(drawn.back(), expected) << "step " << step;
        }
    }
}

// The mirror bits 0x20 and 0x40 of the flags byte (complemented first when bit 7 is set) each
// take one random bit, which toggles the mirror bit when it is 0; other bits draw nothing. The
// drawn palette word carries the byte.
TEST_F(EnemyAnims, EachMirrorBitTakesOneRandomBit) {
    // rng_next_bit reads bit 0 of the unsigned table after the advance: entry 0 (195) is 1,
    // entries 1 (16) and 2 (118) are 0, entry 3 (233) is 1.
    struct Row {
        std::uint16_t flags, cursor;
        std::uint8_t byte29;
        std::uint16_t cursor_after;
    };
    const Row rows[] = {
        {0x0020, 0, 0x00, 1},    // bit 0: toggled
        {0x0020, 255, 0x20, 0},  // bit 1: kept
        {0x0040, 0, 0x00, 1},
        {0x0060, 1, 0x40, 3},    // 0x20 toggled by entry 2, 0x40 kept by entry 3
        {0x00A0, 0, 0x1F, 1},    // complemented to 0x5F, then 0x40 toggled
        {0x0001, 0, 0x01, 0},    // no mirror bit: no draw
    };
    g_frame_mod2 = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        enemy_anims_clear();
        sprite_lists_reset();
        arcade_long_set(slot_->anim_cursor, packed(g_list));
        list_entry(0, 100, g_code0_once, 0, row.flags);
        rng_cursor = row.cursor;
        enemy_anims_spawn_listed();
        EXPECT_EQ(rng_cursor, row.cursor_after);
        EXPECT_EQ(arcade_byte_read(&g_enemy_anims.anims[0], 29), row.byte29);
        enemy_anims_update();
        const std::vector<Drawn> drawn = queued(SpriteCategory::layer2);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].palette, arcade_byte_pair(0x1E, row.byte29));
    }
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
