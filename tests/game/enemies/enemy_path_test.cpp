// The enemy path byte code, run through the scenario harness with a kind that starts and steps
// its path: exact positions frame by frame.
#include "game/enemies/enemy_path.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace enemy_path_test_cases {

using test_support::EnemyScenario;
using test_support::ScenarioPosition;

void walker_first() { enemy_set_entity_count(0); }
std::uint8_t g_start_end_flag;
void walker_start() {
    enemy_path_start();
    g_start_end_flag = enemy_move_end_requested;
}
std::uint8_t g_step_cond;
void walker_frame() {
    enemy_path_step();
    g_step_cond = cond_flag;
}
constexpr EnemyKindRoutines walker{walker_first, walker_start, walker_frame};
constexpr std::uint8_t WALKER = 210;

// Direction 0 at speed 16 moves +179 along the long axis a frame; direction 32 the other way.
constexpr std::int16_t STEP = 179;

std::vector<std::int16_t> ys(const EnemyScenario& s) {
    std::vector<std::int16_t> out;
    for (const ScenarioPosition& p : s.positions()) out.push_back(p.y);
    return out;
}

// A motion entry with count 3 moves for 3 frames; the next entry takes over on the fourth.
TEST(EnemyPath, ACountOfThreeMovesForThreeFrames) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00,  // start (0x1000, 0x1000)
                            0xC0, 16,                // speed 16
                            0x00, 3,                 // +y for 3 frames
                            0x20, 2,                 // -y for 2 frames
                            0x40, 0}));              // stand still for ever
    s.run(8);
    // The start applies no motion, but the per-frame pass runs the new enemy in its start frame:
    // frames 1-3 move up, 4-5 down.
    const std::int16_t y0 = 0x1000;
    EXPECT_EQ(ys(s), (std::vector<std::int16_t>{y0 + STEP, y0 + 2 * STEP, y0 + 3 * STEP, y0 + 2 * STEP, y0 + STEP,
                                                y0 + STEP, y0 + STEP, y0 + STEP}));
    EXPECT_EQ(arcade_byte_read(s.entity(), ENTITY_DIRECTION), 0x40);
    EXPECT_EQ(g_step_cond, 0);
}

// Columns are 8-pixel steps from 32 pixels left of the path's own position: column 4 is the
// path's position, 0 is 2048 units low, 127 (a 7-bit -1) 2560 units low.
TEST(EnemyPath, TheColumnOffsetsTheStart) {
    struct Case {
        std::uint16_t column;
        int offset;
    };
    for (const Case c : {Case{4, 0}, Case{0, -2048}, Case{127, -2560}, Case{0xFFFF, -2560}, Case{64, -32768 - 2048}}) {
        SCOPED_TRACE(c.column);
        EnemyScenario s;
        s.kind(WALKER, walker);
        s.place(WALKER, s.path({0x10, 0x00, 0x1C, 0x00, 0x40, 0}), 0, c.column);
        s.run(1);
        EXPECT_EQ(s.positions()[0].x, static_cast<std::int16_t>(0x1C00 + c.offset));
    }
}

// With control flag 0x40 the slot gives the start position (short axis plus the side scroll)
// and the path has no header.
TEST(EnemyPath, ARequestMayGiveTheStartPosition) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    g_side_scroll_x = 0x0100;
    s.request(WALKER, s.path({0x40, 0}), 0, SLOT_CONTROL_START_POSITION);
    arcade_word_write(reg_a0, 72, 0x2000);
    arcade_word_write(reg_a0, 74, 0x1000);
    s.run(1);
    EXPECT_EQ(s.positions()[0].y, 0x2000);
    EXPECT_EQ(s.positions()[0].x, 0x1000 + 0x0100 - 0x0800) << "column 0 of a request";
    g_side_scroll_x = 0;
}

// Commands and speed entries ahead of a motion take effect in the same frame; two speed entries
// both apply before the next motion.
TEST(EnemyPath, EntriesBeforeAMotionRunInOneFrame) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 1,  // one frame at speed 0
                            0xC0, 8, 0xC0, 32,                // speeds 8 then 32
                            0x81, 3,                          // draw layer 3
                            0x83, 2,                          // air target, hittable
                            0x88, 0x5A,                       // the kind's byte
                            0x00, 1, 0x40, 0}));
    s.run(4);
    EXPECT_EQ(ys(s), (std::vector<std::int16_t>{0x1000, 0x1000 + 2 * STEP, 0x1000 + 2 * STEP, 0x1000 + 2 * STEP}));
    EXPECT_EQ(arcade_byte_read(s.entity(), ENTITY_SPEED), 32);
    EXPECT_EQ(arcade_byte_read(s.entity(), ENTITY_LAYER), 3);
    EXPECT_EQ(arcade_byte_read(s.entity(), ENTITY_OWN), 0x5A);
    EXPECT_EQ(s.entity()->flags & 0x2001, 0x2001);
}

// The loop command jumps back 2n - 2 bytes: n = 3 repeats the two entries before it for good.
TEST(EnemyPath, TheLoopRepeatsTheEntriesBeforeIt) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00, 0xC0, 16, 0x00, 1, 0x20, 1, 0x80, 3}));
    s.run(7);
    const std::int16_t y0 = 0x1000;
    EXPECT_EQ(ys(s), (std::vector<std::int16_t>{y0 + STEP, y0, y0 + STEP, y0, y0 + STEP, y0, y0 + STEP}));
}

// A loop that holds no motion, or a command outside the table, ends the enemy instead of
// hanging or calling past the table.
TEST(EnemyPath, RunawayLoopsAndUnknownCommandsEndTheEnemy) {
    for (const std::uint8_t command : {std::uint8_t{0x80}, std::uint8_t{0x8C}, std::uint8_t{0x8F}}) {
        SCOPED_TRACE(int(command));
        EnemyScenario s;
        s.kind(WALKER, walker);
        s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 1, command, 1, 0x40, 0}));
        s.run(3);
        EXPECT_EQ(s.removal_frame(), 2);
        EXPECT_EQ(g_step_cond, 0);
    }
}

// The end command removes the enemy at once; at the start it leaves the end flag for the kind.
TEST(EnemyPath, TheEndCommandRemovesTheEnemy) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 2, 0x8A, 0x40, 0}));
    s.run(5);
    EXPECT_EQ(s.removal_frame(), 3);
    EXPECT_EQ(g_step_cond, 0);
    EXPECT_EQ(g_enemy_entities[0].flags, 0);

    EnemyScenario t;
    t.kind(WALKER, walker);
    t.place(WALKER, t.path({0x10, 0x00, 0x10, 0x00, 0x8A, 0x40, 0}));
    t.run(1);
    EXPECT_EQ(g_start_end_flag, 1);
    EXPECT_EQ(t.removal_frame(), 1);
}

// A placement without a path (an index past the offset table) is removed in its start.
TEST(EnemyPath, NoPathRemovesTheEnemyAtOnce) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, 0x0FFF);
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 1);
    EXPECT_EQ(g_enemy_entities[0].flags, 0) << "freed at once, not at the sweep";
}

// While the enemies are stopped the path neither advances nor moves the entity.
TEST(EnemyPath, StoppedEnemiesStandStill) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00, 0xC0, 16, 0x00, 2, 0x20, 0}), SPAWN_GROUND);
    s.run(2);
    g_enemies_stopped = 1;
    s.run(3);
    g_enemies_stopped = 0;
    s.run(2);
    const std::int16_t y0 = 0x1000;
    EXPECT_EQ(ys(s), (std::vector<std::int16_t>{y0 + STEP, y0 + 2 * STEP, y0 + 2 * STEP, y0 + 2 * STEP, y0 + 2 * STEP,
                                                y0 + STEP, y0}));
}

// Pokes: a word built from the two arguments, at byte offset o / 2 of the slot or the entity;
// a word that would leave the record is not written.
TEST(EnemyPath, PokesStayInsideTheirRecord) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00,
                            0x85, 60, 0x01, 0x20, 0x03, 0x40,   // slot +30 = 0x1234
                            0x86, 56, 0x0A, 0xB0, 0x0C, 0xD0,   // entity +28 = 0xABCD
                            0x86, 62, 0xFF, 0xFF, 0xFF, 0xFF,   // entity +31: past the record
                            0x85, 158, 0xFF, 0xFF, 0xFF, 0xFF,  // slot +79: past the record
                            0x40, 0}));
    const std::uint16_t next_slot_word = g_enemy_slots[11].in_use;
    s.run(1);
    EXPECT_EQ(arcade_word_read(s.slot(), 30), 0x1234);
    EXPECT_EQ(s.entity()->colour, 0xABCD);
    EXPECT_EQ(arcade_word_read(s.entity(), 30), 0);
    EXPECT_EQ(g_enemy_entities[1].flags, 0);
    EXPECT_EQ(g_enemy_slots[11].in_use, next_slot_word);
}

// A ground enemy follows layer B's shift on every step.
TEST(EnemyPath, GroundEnemiesFollowTheScroll) {
    EnemyScenario s;
    s.kind(WALKER, walker);
    s.place(WALKER, s.path({0x10, 0x00, 0x10, 0x00, 0x40, 0}), SPAWN_GROUND);
    g_layer_b_shift = static_cast<std::uint16_t>(-64);
    s.run(3);
    g_layer_b_shift = 0;
    EXPECT_EQ(ys(s), (std::vector<std::int16_t>{0x1000 - 64, 0x1000 - 128, 0x1000 - 192}));
}

}  // namespace enemy_path_test_cases
