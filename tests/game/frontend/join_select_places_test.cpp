// Where the mid-game join draws, each frame compared whole: player 2 joining while player 1 plays
// doll 1, its prompt at column 14 of rows 55 and 54, then its ship panel and its doll panel with
// the cursor on the choice and the mark on the doll player 1 plays; player 1's panels at its own
// place.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/frontend/coins.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/frontend/screen_places.hpp"
#include "tests/game/support/game_start.hpp"

namespace join_select_places_test_cases {

using screen_places::ANY_ATTRIBUTE;
using screen_places::Placed;
using screen_places::Printed;
using test_support::GameStart;
constexpr SpriteCategory PANEL = SpriteCategory::ship_select;
constexpr std::uint16_t TASK_JOIN = 11, START = 0x8000, SHOT_A = 0x10;

std::uint8_t* join_task(int side) {
    for (TaskSlot& slot : active_tasks) {
        auto* record = reinterpret_cast<std::uint8_t*>(&slot);
        if (slot.type == (TASK_TYPE_BUSY | TASK_JOIN) && arcade_byte_read(record, 6) == side) return record;
    }
    return nullptr;
}

// The panel's sprites (codes 0x1549 to 0x1557) as queued in the frame just run, in place of the
// queue's other sprites.
void keep_panel_sprites() {
    const std::vector<SpriteEntry> all = screen_places::queued(PANEL);
    sprite_queue_used(PANEL) = 0;
    for (const SpriteEntry& e : all) {
        if (e.code_high == 0 && e.code_low >= 0x1549 && e.code_low <= 0x1557) *sprite_queue_reserve(PANEL) = e;
    }
}

// The cursor's frame of this game frame: bits 1-2 of the frame counter pick one of four.
std::uint32_t cursor_code(int side) { return (side == 0 ? 0x1549u : 0x154Du) + ((g_game_frame >> 1) & 3u); }

struct JoinPlaces : ::testing::Test {
    GameStart game;

    void SetUp() override {
        g_setting_start_round = 0;
        g_setting_coin_mode = 18;
        g_p1_continue_count = g_p2_continue_count = 9;
        g_input_p1_held = g_input_p2_held = g_input_p1_pressed = g_input_p2_pressed = 0;
    }
    void TearDown() override {
        sprite_lists_reset();
        g_setting_coin_mode = 0;
        g_input_p1_held = g_input_p2_held = 0;
    }
    static void frame() {
        sprite_lists_reset();
        GameStart::frame();
    }
    // The side holds START (free play): the panel opens; the cursor is then set to `ship` and a
    // frame of the ship choice runs.
    static void open(int side, std::uint8_t ship) {
        (side == 0 ? g_input_p1_held : g_input_p2_held) = START;
        frame();
        (side == 0 ? g_input_p1_held : g_input_p2_held) = 0;
        ASSERT_EQ(arcade_byte_read(join_task(side), 13), 1) << "the ship choice";
        arcade_byte_write(join_task(side), 15, ship);
        frame();
    }
};

// Player 2 (palette word 1) while player 1 plays doll 1: the prompt before, the ship panel at
// (0x5BC0, 0x2C00) with its labels at + (0x0400, 0x0100) and a further 0x0600 across, the cursor
// on ship 1 at + 0x0600 across; the doll panel at (0x5BC0, 0x2600), the cursor on doll 2 at
// + 0x0C00 across, and the mark on player 1's doll 1 at + 0x0600 across.
TEST_F(JoinPlaces, PlayerTwosPromptShipPanelAndDollPanel) {
    game.begin();
    GameStart::apply(0, 4, 255, 255);  // player 1 on ship 0, doll 1 (power style 4)
    frame();
    frame();  // the join task's set-up was the frame before
    // The free-play prompt, at column 14 of row 55 over a blank row 54.
    screen_places::expect_text({{"player 2's \"  FREE PLAY   \"", 14, 55, "  FREE PLAY   ", 0},
                                {"player 2's second prompt row, blank", 14, 54, std::string(14, ' '), 0}});

    open(1, 1);
    keep_panel_sprites();
    screen_places::expect_sprites(
        {{"the ship panel", PANEL, 0x1552, 0x5BC0, 0x2C00, 0x0630, 1},
         {"player 2's first label", PANEL, 0x1555, 0x5FC0, 0x2D00, 0x0410, 25},
         {"player 2's second label", PANEL, 0x1556, 0x5FC0, 0x3300, 0x0410, 25},
         {"the cursor on ship 1", PANEL, cursor_code(1), 0x5BC0, 0x3200, 0x0618, 1}},
        {PANEL});

    g_input_p2_pressed = SHOT_A;
    frame();
    g_input_p2_pressed = 0;
    ASSERT_EQ(arcade_byte_read(join_task(1), 13), 2) << "the doll choice";
    arcade_byte_write(join_task(1), 14, 2);
    frame();
    keep_panel_sprites();
    screen_places::expect_sprites(
        {{"the doll panel", PANEL, 0x1551, 0x5BC0, 0x2600, 0x0648, 1},
         {"the cursor on doll 2", PANEL, cursor_code(1), 0x5BC0, 0x3200, 0x0618, 1},
         {"the mark on player 1's doll 1", PANEL, 0x1557, 0x5BC0, 0x2C00, 0, 0, screen_places::NATURAL_SIZE, false}},
        {PANEL});
}

// Player 1 (palette word 0) while player 2 plays doll 0: the ship panel at (0x5BC0, 0x0000), the
// cursor on ship 0; the doll panel at the same place, the cursor on doll 2, the mark on doll 0.
TEST_F(JoinPlaces, PlayerOnesShipPanelAndDollPanel) {
    game.begin();
    GameStart::apply(255, 255, 0, 2);  // player 2 on ship 0, doll 0 (power style 2)
    frame();
    frame();  // the join task's set-up was the frame before
    screen_places::expect_text({{"player 1's \"  FREE PLAY   \"", 0, 55, "  FREE PLAY   ", 0},
                                {"player 1's second prompt row, blank", 0, 54, std::string(14, ' '), 0}});

    open(0, 0);
    keep_panel_sprites();
    screen_places::expect_sprites(
        {{"the ship panel", PANEL, 0x1552, 0x5BC0, 0x0000, 0x0630, 0},
         {"player 1's first label", PANEL, 0x1553, 0x5FC0, 0x0100, 0x0410, 25},
         {"player 1's second label", PANEL, 0x1554, 0x5FC0, 0x0700, 0x0410, 25},
         {"the cursor on ship 0", PANEL, cursor_code(0), 0x5BC0, 0x0000, 0x0618, 0}},
        {PANEL});

    g_input_p1_pressed = SHOT_A;
    frame();
    g_input_p1_pressed = 0;
    ASSERT_EQ(arcade_byte_read(join_task(0), 13), 2) << "the doll choice";
    arcade_byte_write(join_task(0), 14, 2);
    frame();
    keep_panel_sprites();
    screen_places::expect_sprites(
        {{"the doll panel", PANEL, 0x1551, 0x5BC0, 0x0000, 0x0648, 0},
         {"the cursor on doll 2", PANEL, cursor_code(0), 0x5BC0, 0x0C00, 0x0618, 0},
         {"the mark on player 2's doll 0", PANEL, 0x1557, 0x5BC0, 0x0000, 0, 0, screen_places::NATURAL_SIZE, false}},
        {PANEL});
}

}  // namespace join_select_places_test_cases
