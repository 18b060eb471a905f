// The join select of player 2 while player 1 plays: START held with a credit opens the choice,
// which takes the ship after 945 frames and the doll 1200 frames later; the only other player's
// doll is never offered; no credit keeps the prompt; a stage clear stops the timers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/frontend/coins.hpp"
#include "game/frontend/select_screen_data.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/game_start.hpp"

namespace {

using test_support::GameStart;

constexpr std::uint16_t TASK_JOIN = 11;
constexpr std::uint16_t START = 0x8000, MOVE_DOWN = 0x04, MOVE_UP = 0x08;

struct Join : ::testing::Test {
    GameStart game;

    void SetUp() override {
        g_setting_start_round = 0;
        g_setting_coin_mode = 18;
        g_p2_continue_count = 9;
        g_input_p1_held = g_input_p2_held = g_input_p1_pressed = g_input_p2_pressed = 0;
        game.begin();
        GameStart::apply(0, 4, 255, 255);  // player 1 on doll 1 (power style 4)
        GameStart::frame();
    }
    void TearDown() override {
        sprite_lists_reset();
        g_setting_coin_mode = 0;
        D_0028E95C = 0;
    }

    static std::uint8_t* join_task() {
        for (TaskSlot& slot : active_tasks)
            if (slot.type == (TASK_TYPE_BUSY | TASK_JOIN)) return reinterpret_cast<std::uint8_t*>(&slot);
        return nullptr;
    }
    static std::uint8_t step() { return arcade_byte_read(join_task(), 13); }
    static std::uint8_t doll() { return arcade_byte_read(join_task(), 14); }
    static void hold_start() {
        g_input_p2_held = START;
        GameStart::frame();
        g_input_p2_held = 0;
    }
    // The taken-doll marks the panel queued in the frame just run.
    static std::vector<SpriteEntry> taken_marks() {
        sprite_lists_reset();
        GameStart::frame();
        std::vector<SpriteEntry> out;
        const std::size_t count = sprite_queue_used(SpriteCategory::ship_select) / SPRITE_ENTRY_BYTES;
        for (std::size_t i = 0; i < count; ++i) {
            SpriteEntry e;
            std::memcpy(&e, g_sprite_queues + sprite_queue_offset(SpriteCategory::ship_select) + i * SPRITE_ENTRY_BYTES,
                        sizeof e);
            if (e.code_low == 0x1557) out.push_back(e);
        }
        return out;
    }
    static void press(std::uint16_t bits) {
        g_input_p2_pressed = bits;
        GameStart::frame();
        g_input_p2_pressed = 0;
    }
};

TEST_F(Join, UntouchedTheShipIsTakenAfter945FramesAndTheDoll1200Later) {
    ASSERT_NE(join_task(), nullptr);
    EXPECT_EQ(step(), 0);
    hold_start();  // free play: the panel opens at once; this is the ship choice's first frame
    ASSERT_EQ(step(), 1);
    int frames = 1;
    while (join_task() != nullptr && step() == 1 && frames < 2000) {
        GameStart::frame();
        ++frames;
    }
    EXPECT_EQ(frames, 945);
    ASSERT_EQ(step(), 2);
    int doll_frames = 0;
    while (g_p2_ship_type == 255 && doll_frames < 2000) {
        GameStart::frame();
        ++doll_frames;
    }
    EXPECT_EQ(doll_frames, 1200);
    EXPECT_EQ(g_p2_ship_type, 2);  // player 2's own ship cursor, 1, is where the choice starts
    EXPECT_NE(g_p2_power_style, 4);
}

TEST_F(Join, TheOnlyOtherPlayersDollIsNeverOfferedUnlessBothAreOut) {
    ASSERT_EQ(g_two_player_game, 1);
    hold_start();
    press(0x10);  // ship taken
    ASSERT_EQ(step(), 2);
    for (std::uint16_t bits : {MOVE_DOWN, MOVE_DOWN, MOVE_UP, MOVE_UP, MOVE_DOWN}) {
        press(bits);
        EXPECT_NE(doll(), 1);
    }
    reg_a5 = join_task();
    reg_d7 = 1;
    join_select_doll_taken_check();
    EXPECT_EQ(cond_flag, 1);
    // The taken doll is marked on the panel, at doll 1's place.
    std::vector<SpriteEntry> marks = taken_marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].position_short & 0x3FF, (0x2600 + 0x0600) >> 6);
    g_two_player_game = 0;  // nobody plays: every doll is free
    reg_a5 = join_task();
    join_select_doll_taken_check();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_TRUE(taken_marks().empty());
}

TEST_F(Join, TheSideReadsStartAndPaysThroughItsJoinTable) {
    // Player 2's join table linked to player 1's held input: player 2's START alone opens nothing.
    const std::uint32_t kept = arcade_long_read(join_select_p2_table.data(), JOIN_HELD_LINK);
    arcade_long_write(join_select_p2_table.data(), JOIN_HELD_LINK,
                      pc_arcade_address_encode(reinterpret_cast<const void*>(&input_get_p1_held)));
    hold_start();
    EXPECT_EQ(step(), 0);
    g_input_p1_held = START;
    GameStart::frame();
    g_input_p1_held = 0;
    arcade_long_write(join_select_p2_table.data(), JOIN_HELD_LINK, kept);
    EXPECT_EQ(step(), 1);
    // The panel's palette, the join table's palette word 1, is loaded as the panel opens.
    EXPECT_EQ(std::memcmp(&g_palette_bank_b[32], select_screen_art.palette.data(), 64), 0);
}

TEST_F(Join, WithoutACreditStartKeepsThePrompt) {
    g_setting_coin_mode = 0;
    g_credit_display_last = g_credit_display_last_coins = 0;
    g_coin_counts = g_p2_credits = 0;
    for (int i = 0; i < 5; ++i) hold_start();
    EXPECT_EQ(step(), 0);
}

TEST_F(Join, TheTimersStandDuringAStageClear) {
    hold_start();
    const std::uint16_t timer = arcade_word_read(join_task(), 18);
    D_0028E95C = 1;
    for (int i = 0; i < 10; ++i) GameStart::frame();
    EXPECT_EQ(arcade_word_read(join_task(), 18), timer);
    D_0028E95C = 0;
    GameStart::frame();
    EXPECT_EQ(arcade_word_read(join_task(), 18), timer - 1);
}

TEST_F(Join, NoContinuesLeftMeansNoJoin) {
    g_p2_continue_count = 0;
    hold_start();
    EXPECT_EQ(step(), 0);
}

}  // namespace
