// The join select of player 2 while player 1 plays: START held with a credit opens the choice,
// which takes the ship after 945 frames and the doll 1200 frames later; the only other player's
// doll is never offered; no credit keeps the prompt; a stage clear stops the timers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/select_screen_data.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/maximum.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/game_start.hpp"

namespace join_select_test_cases {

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
    // What the choice panel queued in the frame just run.
    static std::vector<SpriteEntry> panel_sprites() {
        std::vector<SpriteEntry> out;
        const std::size_t count = sprite_queue_used(SpriteCategory::ship_select) / SPRITE_ENTRY_BYTES;
        for (std::size_t i = 0; i < count; ++i) {
            SpriteEntry e;
            std::memcpy(&e, g_sprite_queues + sprite_queue_offset(SpriteCategory::ship_select) + i * SPRITE_ENTRY_BYTES,
                        sizeof e);
            if (e.code_low >= 0x1549 && e.code_low <= 0x1557) out.push_back(e);
        }
        return out;
    }
    // Player 2's prompt: its 14 columns from column 14 on a text row.
    static std::string prompt_row(int row) {
        std::string text;
        for (int c = 14; c < 28; ++c) text += static_cast<char>(g_text_layer[c * 64 + row] >> 16);
        return text;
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

// No join without continues left, in the normal edition's second loop, with the start-round
// option or in a simulation run: START keeps the side on its prompt step.
TEST_F(Join, NoContinuesLeftMeansNoJoin) {
    struct Case {
        const char* what;
        void (*set)();
        void (*reset)();
    };
    const Case cases[] = {
        {"no continues left", [] { g_p2_continue_count = 0; }, [] { g_p2_continue_count = 9; }},
        {"second loop", [] { g_loop = 1; }, [] { g_loop = 0; }},
        {"start round", [] { g_setting_start_round = 1; }, [] { g_setting_start_round = 0; }},
        {"simulation run", [] { g_simulation_active = 1; }, [] { g_simulation_active = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        hold_start();
        EXPECT_EQ(step(), 0);
        c.reset();
    }
    hold_start();
    EXPECT_EQ(step(), 1) << "and with none of them the side joins";
}

// The second edition counts a side's joins: each accepted join spends one, and a side with none
// left cannot join. The first edition leaves the count as it is.
TEST_F(Join, AnAcceptedJoinSpendsOneCreditInTheSecondEditionOnly) {
    g_p2_continue_count = 1;
    g_p1_continue_count = 5;
    hold_start();
    ASSERT_EQ(step(), 1);
    EXPECT_EQ(g_p2_continue_count, edition::ember ? 0 : 1);
    EXPECT_EQ(g_p1_continue_count, 5) << "the other side's count stays";
    // Held on, START spends nothing more while the side chooses.
    for (int i = 0; i < 3; ++i) hold_start();
    EXPECT_EQ(g_p2_continue_count, edition::ember ? 0 : 1);

    // With the count spent, a fresh join task of the side refuses START.
    if (edition::ember) {
        GameStart fresh;
        SetUp();
        g_p2_continue_count = 0;
        for (int i = 0; i < 3; ++i) hold_start();
        EXPECT_EQ(step(), 0);
        EXPECT_EQ(g_p2_continue_count, 0);
    }
}

// Player 2's panel: the ship choice at (0x5BC0, 0x2C00) with its labels 0x0400 further along the
// long axis and 0x0100 and 0x0700 across, the cursor on ship 1 at 0x0600 across; then the doll
// choice at (0x5BC0, 0x2600) with the cursor 0x0600 per doll. Positions are 1/64 pixel.
TEST_F(Join, ThePanelStandsAtPlayer2sPlaceWithItsCursorOnTheChoice) {
    struct Piece {
        std::uint16_t code_low;  // 0 for the cursor, whose frame changes
        int long_px, short_px;
        std::uint16_t size, attribute;
    };
    const auto check = [](const std::vector<SpriteEntry>& drawn, const std::vector<Piece>& pieces) {
        ASSERT_EQ(drawn.size(), pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            if (pieces[i].code_low != 0) {
                EXPECT_EQ(drawn[i].code_low, pieces[i].code_low);
            } else {
                EXPECT_GE(drawn[i].code_low, 0x154D) << "player 2's cursor frames";
                EXPECT_LE(drawn[i].code_low, 0x1550);
            }
            EXPECT_EQ(drawn[i].position_long & 0x7FF, pieces[i].long_px);
            EXPECT_EQ(drawn[i].position_short & 0x3FF, pieces[i].short_px);
            EXPECT_EQ(drawn[i].size, pieces[i].size);
            EXPECT_EQ(drawn[i].attribute, pieces[i].attribute);
        }
    };
    hold_start();
    ASSERT_EQ(step(), 1);
    sprite_lists_reset();
    GameStart::frame();
    check(panel_sprites(), {{0x1552, 0x5BC0 >> 6, 0x2C00 >> 6, 0x0630, 1},
                            {0x1555, (0x5BC0 + 0x0400) >> 6, (0x2C00 + 0x0100) >> 6, 0x0410, 25},
                            {0x1556, (0x5BC0 + 0x0400) >> 6, (0x2C00 + 0x0700) >> 6, 0x0410, 25},
                            {0, 0x5BC0 >> 6, (0x2C00 + 0x0600) >> 6, 0x0618, 1}});
    sprite_lists_reset();
    press(MOVE_UP);  // ship 1 wraps to ship 0
    check(panel_sprites(), {{0x1552, 0x5BC0 >> 6, 0x2C00 >> 6, 0x0630, 1},
                            {0x1555, (0x5BC0 + 0x0400) >> 6, (0x2C00 + 0x0100) >> 6, 0x0410, 25},
                            {0x1556, (0x5BC0 + 0x0400) >> 6, (0x2C00 + 0x0700) >> 6, 0x0410, 25},
                            {0, 0x5BC0 >> 6, 0x2C00 >> 6, 0x0618, 1}});
    press(0x10);
    ASSERT_EQ(step(), 2);
    sprite_lists_reset();
    GameStart::frame();
    const std::vector<SpriteEntry> drawn = panel_sprites();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].code_low, 0x1551);
    EXPECT_EQ(drawn[0].position_long & 0x7FF, 0x5BC0 >> 6);
    EXPECT_EQ(drawn[0].position_short & 0x3FF, 0x2600 >> 6);
    EXPECT_EQ(drawn[0].size, 0x0648);
    EXPECT_EQ(drawn[1].position_long & 0x7FF, 0x5BC0 >> 6);
    EXPECT_EQ(drawn[1].position_short & 0x3FF, (0x2600 + 0x0600 * doll()) >> 6);
    EXPECT_EQ(drawn[1].size, 0x0618);
    EXPECT_EQ(drawn[2].code_low, 0x1557) << "the doll player 1 plays";
}

// Player 1 joining a game of player 2: its panel at (0x5BC0, 0x0000) with player 1's labels and
// cursor frames 0x1549 to 0x154C (bits 1-2 of the game frame), and the ship it takes sets player
// 1's ship palette set to its cursor, player 2's left as it was.
TEST_F(Join, PlayerOneJoinsAtItsOwnPlaceWithItsOwnCursorAndShipColours) {
    GameStart fresh;
    g_p1_continue_count = 9;
    fresh.begin();
    GameStart::apply(255, 255, 0, 4);  // player 2 on ship 0, doll 1
    GameStart::frame();
    const std::int32_t p2_set = g_p2_ship_palette_set;
    g_input_p1_held = START;
    GameStart::frame();
    g_input_p1_held = 0;
    std::uint8_t* task = join_task();
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(arcade_byte_read(task, 6), 0) << "player 1's task";
    ASSERT_EQ(step(), 1);
    for (int i = 0; i < 4; ++i) {
        sprite_lists_reset();
        GameStart::frame();
        const std::vector<SpriteEntry> drawn = panel_sprites();
        ASSERT_EQ(drawn.size(), 4u);
        const std::uint8_t ship = arcade_byte_read(task, 15);
        EXPECT_EQ(drawn[0].code_low, 0x1552);
        EXPECT_EQ(drawn[0].position_short & 0x3FF, 0);
        EXPECT_EQ(drawn[0].attribute, 0) << "palette word 0";
        EXPECT_EQ(drawn[1].code_low, 0x1553);
        EXPECT_EQ(drawn[1].position_short & 0x3FF, 0x0100 >> 6);
        EXPECT_EQ(drawn[2].code_low, 0x1554);
        EXPECT_EQ(drawn[2].position_short & 0x3FF, 0x0700 >> 6);
        EXPECT_EQ(drawn[3].code_low, 0x1549 + ((g_game_frame >> 1) & 3));
        EXPECT_EQ(drawn[3].position_long & 0x7FF, 0x5BC0 >> 6);
        EXPECT_EQ(drawn[3].position_short & 0x3FF, (0x0600 * ship) >> 6);
    }
    const std::uint8_t ship = arcade_byte_read(task, 15);
    g_input_p1_pressed = 0x10;
    GameStart::frame();
    g_input_p1_pressed = 0;
    ASSERT_EQ(step(), 2);
    EXPECT_EQ(g_p1_ship_palette_set, ship);
    EXPECT_EQ(g_p2_ship_palette_set, p2_set);
}

// The task's begin draws its own side's bomb row empty, the row player 1's or player 2's own
// drawer writes, and not the other side's.
TEST_F(Join, ItsBeginDrawsItsOwnSidesBombRowEmpty) {
    const auto written = [] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const DeferredTextEntry& e : g_deferred_text.entries) {
            if (e.cell == DEFERRED_TEXT_END) break;
            out.emplace_back(e.cell, e.value);
        }
        return out;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rows[2];
    for (int side = 0; side < 2; ++side) {
        deferred_text_reset();
        (side == 0 ? p1_bomb_stock_draw_empty : p2_bomb_stock_draw_empty)();
        rows[side] = written();
    }
    ASSERT_NE(rows[0], rows[1]);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        TaskSlot slot{};
        arcade_byte_write(&slot, 6, static_cast<std::uint8_t>(side));
        deferred_text_reset();
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        join_select_task();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> begun = written();
        ASSERT_GE(begun.size(), rows[side].size());
        begun.resize(rows[side].size());
        EXPECT_EQ(begun, rows[side]);
    }
    deferred_text_reset();
}

// The prompt at player 2's place, column 14, rows 55 and 54: it stays up while the side chooses.
TEST_F(Join, ThePromptShowsAtColumn14AndStaysWhileTheSideChooses) {
    const std::string blank(14, ' ');
    GameStart::frame();
    EXPECT_EQ(prompt_row(55), "  FREE PLAY   ");
    EXPECT_EQ(prompt_row(54), blank);
    for (int c = 14; c < 28; ++c) EXPECT_EQ(g_text_layer[c * 64 + 55] & 0xFFFF, 0u) << "attribute 0, column " << c;
    hold_start();
    ASSERT_EQ(step(), 1);
    std::memset(g_text_layer, 0, sizeof g_text_layer);
    GameStart::frame();
    EXPECT_EQ(prompt_row(55), "  FREE PLAY   ") << "the ship choice";
    press(0x10);
    ASSERT_EQ(step(), 2);
    std::memset(g_text_layer, 0, sizeof g_text_layer);
    GameStart::frame();
    EXPECT_EQ(prompt_row(55), "  FREE PLAY   ") << "the doll choice";
}

// Two coins a credit (coin mode 9), none yet: INSERT over COINS with the 2 at column 15; one coin
// in: one more coin.
TEST_F(Join, TheCoinPromptCountsTheCoinsTheCreditStillNeeds) {
    g_setting_coin_mode = 9;
    g_setting_chute_type = 2;
    g_credit_display_last = g_credit_display_last_coins = 0;
    g_coin_counts = g_p2_credits = 0;
    GameStart::frame();
    EXPECT_EQ(prompt_row(55), " INSERT       ");
    EXPECT_EQ(prompt_row(54), " 2 COINS      ");
    g_credit_display_last = 1;
    GameStart::frame();
    EXPECT_EQ(prompt_row(55), " INSERT       ");
    EXPECT_EQ(prompt_row(54), " 1 MORE COIN  ");
    g_credit_display_last = 0;
}

}  // namespace join_select_test_cases
