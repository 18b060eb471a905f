// The clear bonus after a loop's last stage: who collects, the awards of each stage (ships, the
// MAXIMUM value, bombs) in both loops and editions, the shared fanfare and wait of two sides, the
// closing fade and the hand-over to the ending; and the staff roll's way to the game-over task.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/game_fixture.hpp"
#include "tests/game/support/game_start.hpp"

namespace clear_bonus_test_cases {

int sound_commands = 0;
int count_command(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    ++sound_commands;
    return 0;
}

// A packed decimal score as its number.
std::uint64_t decimal(std::uint32_t bcd) {
    std::uint64_t value = 0;
    for (int shift = 28; shift >= 0; shift -= 4) value = value * 10 + ((bcd >> shift) & 0xF);
    return value;
}

struct SideSetup {
    bool in_play = true;
    std::int16_t lives = 0;
    std::uint8_t bombs = 0;
    std::uint16_t maximum = 0;
    std::uint16_t digits = 0;  // continue digit
};

class ClearBonus : public testing::Test {
protected:
    // The closing fade's target links are stored at boot.
    static void SetUpTestSuite() { GameFixture::SetUpTestSuite(); }
    void SetUp() override {
        pc_arcade_address_init();
        task_reset_all();
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
        players_clear();
        fades_reset();
        g_loop = 0;
        g_replay_mode = 0;
        g_p1_score_pending = g_p2_score_pending = 0;
        g_game_mode = 0;
        // The stage in memory: the second edition's clear bonus would otherwise load it.
        g_stage = 4;
        g_loaded_stage = 4;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#else
        // No doll chosen: a bomb pays 3,000,000.
        g_sim_rules.p1_doll = g_sim_rules.p2_doll = SIM_RULES_SIDE_ABSENT;
#endif
        slot = {};
        slot.type = TASK_TYPE_BUSY | 19;
        sound_commands = 0;
        sound_command_install(count_command);
    }
    void TearDown() override {
        sound_command_install(nullptr);
        players_clear();
        task_reset_all();
        fades_reset();
        g_loop = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }

    static void side(int index, const SideSetup& s) {
        std::uint8_t* rec = player_record(index);
        arcade_word_write(rec, pr::flags, s.in_play ? PLAYER_IN_PLAY : 0);
        arcade_byte_write(rec, pr::bomb_stock, s.bombs);
        arcade_word_write(player_maximum_record(index), mr::value, s.maximum);
        (index == 0 ? g_p1_lives : g_p2_lives) = s.lives;
        (index == 0 ? g_p1_score_digits : g_p2_score_digits) = s.digits;
    }

    // One frame of the task on its own slot, then the fades' step, as the frame loop runs them.
    void frame() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        clear_bonus_task();
        fades_update();
    }

    // The awards (pending score added per frame, packed BCD) of each side until nobody collects
    // and the end countdown has run, with the frame of each award.
    struct Award {
        int frame;
        std::uint64_t p1, p2;
    };
    std::vector<Award> run(int frames = 2000) {
        std::vector<Award> awards;
        for (int i = 0; i < frames; ++i) {
            const std::uint32_t p1 = g_p1_score_pending, p2 = g_p2_score_pending;
            frame();
            if (g_p1_score_pending != p1 || g_p2_score_pending != p2)
                awards.push_back({i, decimal(g_p1_score_pending) - decimal(p1), decimal(g_p2_score_pending) - decimal(p2)});
            if (slot.type == 0 && i > 0) break;
        }
        return awards;
    }
    static std::vector<std::uint64_t> p1_amounts(const std::vector<Award>& awards) {
        std::vector<std::uint64_t> out;
        for (const Award& a : awards)
            if (a.p1 != 0) out.push_back(a.p1);
        return out;
    }

    TaskSlot slot{};
};

TEST_F(ClearBonus, FirstLoopPaysEachShipAndNothingForBombsOrMaximum) {
    side(0, {.lives = 2, .bombs = 3, .maximum = 500});
    side(1, {.in_play = false, .lives = -1});
    task_routine_override(7, [] {});
    const auto awards = run();
    EXPECT_EQ(p1_amounts(awards), (std::vector<std::uint64_t>{1'000'000, 1'000'000}));
    ASSERT_EQ(awards.size(), 2u);
    EXPECT_EQ(awards[0].frame, 98) << "96 frames of wait, the set-up step, then the first award";
    EXPECT_EQ(awards[1].frame - awards[0].frame, 49) << "48 frames of wait between two awards";
    EXPECT_EQ(g_p1_lives, 0);
    EXPECT_EQ(arcade_byte_read(player_record(0), pr::bomb_stock), 3);
    EXPECT_EQ(g_p1_extend_score, 0xFFFFFFFFu) << "no further extends";
    EXPECT_EQ(slot.type, 0) << "the slot is freed at once";
    EXPECT_EQ(test_support::GameStart::count_of_type(7), 0) << "started by next_stage_begin, runs next pass";
    task_run_all();
    EXPECT_EQ(test_support::GameStart::count_of_type(7), 1) << "the ending follows";
}

TEST_F(ClearBonus, SecondLoopPaysShipsThenMaximumThenBombs) {
    g_loop = 1;
    side(0, {.lives = 1, .bombs = 2, .maximum = 321});
    side(1, {.in_play = false, .lives = -1});
    task_routine_override(7, [] {});
    task_routine_override(14, [] {});
    const std::uint64_t ship = edition::ember ? 7'000'000 : 5'000'000;
    const std::uint64_t bomb = edition::ember ? 3'000'000 : 1'000'000;
    EXPECT_EQ(p1_amounts(run()), (std::vector<std::uint64_t>{ship, 10'000'000, bomb, bomb}));
    EXPECT_EQ(arcade_word_read(player_maximum_record(0), mr::value), 0);
    EXPECT_EQ(arcade_byte_read(player_record(0), pr::bomb_stock), 0);
}

TEST_F(ClearBonus, ASuspendedMaximumIsNotPaid) {
    g_loop = 1;
    side(0, {.lives = 0, .bombs = 1, .maximum = 321});
    arcade_word_write(player_record(0), pr::flags, PLAYER_IN_PLAY | PLAYER_MAXIMUM_SUSPENDED);
    side(1, {.in_play = false, .lives = -1});
    task_routine_override(7, [] {});
    task_routine_override(14, [] {});
    const std::uint64_t bomb = edition::ember ? 3'000'000 : 1'000'000;
    EXPECT_EQ(p1_amounts(run()), (std::vector<std::uint64_t>{bomb}));
}

TEST_F(ClearBonus, ASideThatContinuedOrIsOutGetsNothing) {
    side(0, {.lives = 3, .bombs = 3, .digits = 1});
    side(1, {.in_play = false, .lives = 3, .bombs = 3});
    task_routine_override(7, [] {});
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(g_p1_lives, 3);
    EXPECT_EQ(g_p2_lives, 3);
    EXPECT_EQ(g_p1_extend_score, 0xFFFFFFFFu) << "a side in play gets no further extends either way";
}

// A playback's clear bonus ends, after its fade, in the replay task: the exit screen (work byte
// +5 = 2) after the second loop's last stage, else the end of the chained part (4). No ending.
TEST_F(ClearBonus, APlaybackEndsInTheReplayTasksExitOrRunEndScreen) {
    struct Case {
        const char* name;
        std::uint16_t loop;
        std::uint8_t screen;
    };
    const Case cases[] = {
        {"second loop's last stage: the exit screen", 1, 2},
        {"first loop's last stage: the part's end", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        task_routine_override(7, [] {});
        task_routine_override(20, [] {});
        g_replay_mode = 2;
        g_attract_demo = 0;
        g_loop = c.loop;
        side(0, {.in_play = false, .lives = -1});
        side(1, {.in_play = false, .lives = -1});
        run();
        EXPECT_EQ(slot.type, 0) << "the slot is freed at once";
        task_run_all();
        const TaskSlot* replay = nullptr;
        for (const TaskSlot& s : active_tasks)
            if (s.type == (TASK_TYPE_BUSY | 20)) replay = &s;
        ASSERT_NE(replay, nullptr);
        EXPECT_EQ(arcade_byte_read(replay, 5), c.screen);
        EXPECT_EQ(test_support::GameStart::count_of_type(7), 0) << "no ending";
    }
    g_replay_mode = 0;
}

TEST_F(ClearBonus, BothSidesAwardingInOneFrameShareOneFanfareAndOneWait) {
    side(0, {.lives = 1});
    side(1, {.lives = 1});
    task_routine_override(7, [] {});
    // One side alone: the commands of one fanfare.
    side(1, {.in_play = false, .lives = -1});
    for (int i = 0; i < 98; ++i) frame();
    sound_commands = 0;
    frame();
    const int one_fanfare = sound_commands;
    ASSERT_GT(one_fanfare, 0);

    SetUp();
    side(0, {.lives = 1});
    side(1, {.lives = 2});
    task_routine_override(7, [] {});
    for (int i = 0; i < 98; ++i) frame();
    sound_commands = 0;
    const std::uint32_t p1 = g_p1_score_pending, p2 = g_p2_score_pending;
    frame();
    EXPECT_EQ(g_p1_score_pending - p1, 0x01000000u);
    EXPECT_EQ(g_p2_score_pending - p2, 0x01000000u);
    EXPECT_EQ(sound_commands, one_fanfare);
    EXPECT_EQ(arcade_word_read(D_002BAE90, 10), 48);
    EXPECT_EQ(arcade_byte_read(D_002BAE90, 17) & 1, 0) << "player 2 took player 1's award bit";
    // Player 2 alone next time: its own fanfare.
    for (int i = 0; i < 48; ++i) frame();
    sound_commands = 0;
    frame();
    EXPECT_EQ(g_p2_lives, 0);
    EXPECT_EQ(sound_commands, one_fanfare);
}

#if !EMBER_EDITION
TEST_F(ClearBonus, IvoryCrownFirstLoopCarriesTheShipsAndSecondLoopPaysHalfABomb) {
    g_ivory_crown_active = 1;
    g_loop2_starting_lives[0] = 0;
    side(0, {.lives = 2, .bombs = 3, .maximum = 9});
    side(1, {.in_play = false, .lives = -1});
    task_routine_override(7, [] {});
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(g_loop2_starting_lives[0], 2);
    EXPECT_EQ(g_p1_lives, 2);

    SetUp();
    g_ivory_crown_active = 1;
    g_loop = 1;
    side(0, {.lives = 1, .bombs = 2, .maximum = 9});
    side(1, {.in_play = false, .lives = -1});
    task_routine_override(7, [] {});
    EXPECT_EQ(p1_amounts(run()), (std::vector<std::uint64_t>{5'000'000, 10'000'000, 500'000, 500'000}));
}
#endif

#if EMBER_EDITION
TEST_F(ClearBonus, BetweenStagesOfGameModeTwoItHandsBackOnceTheNextStageIsLoaded) {
    g_game_mode = 2;
    g_loop = 1;
    g_stage_clear_screen_shown = 0;
    ember_D_00290568 = 0;
    side(0, {.lives = 1});
    side(1, {.in_play = false, .lives = -1});
    g_stage = 2;
    g_loaded_stage = 1;  // still loading
    task_routine_override(7, [] {});
    for (int i = 0; i < 400; ++i) {
        g_stage_clear_wait_timer = 60;  // the load has not begun
        frame();
    }
    EXPECT_NE(slot.type, 0) << "holds at end countdown 1 while the stage loads";
    EXPECT_EQ(arcade_word_read(D_002BAE90, 12), 1);
    g_loaded_stage = 2;
    g_stage_clear_wait_timer = 0;
    frame();
    EXPECT_EQ(ember_D_00290568, 1);
    EXPECT_EQ(slot.type, 0);
    EXPECT_EQ(arcade_long_read(D_002BAE90, 18), 0u) << "no fade started";
    g_game_mode = 0;
    g_loaded_stage = 255;
}
#endif

class StaffRoll : public ClearBonus {
protected:
    void roll_frame() {
        reg_a5 = reinterpret_cast<std::uint8_t*>(&roll);
        credits_task();
        fades_update();
    }
    TaskSlot roll{};
};

TEST_F(StaffRoll, FirstLoopGoesToTheGameOverTaskOnItsNextFrame) {
    task_routine_override(14, [] {});
    task_routine_override(21, [] {});
    g_loop = 0;
    g_ending_started = 1;
#if EMBER_EDITION
    ember_D_00290DC0 = 0;
    // A task of the first round still running: the second round starts without it.
    task_routine_override(5, [] {});
    reg_set_w(reg_d0, 5);
    task_start();
    task_run_all();
    ASSERT_EQ(test_support::GameStart::count_of_type(5), 1);
#endif
    roll_frame();
    EXPECT_EQ(arcade_byte_read(&roll, 3), 2);
    EXPECT_EQ(arcade_long_read(&roll, 8), 0u) << "no fade in the first loop";
    roll_frame();
    task_run_all();
    if constexpr (edition::ember) {
        EXPECT_EQ(test_support::GameStart::count_of_type(21), 1) << "the second round's simulation task";
#if EMBER_EDITION
        EXPECT_EQ(ember_D_00290DC0, 1) << "the edition's second round";
        EXPECT_EQ(test_support::GameStart::count_of_type(5), 0) << "every task was reset";
        ember_D_00290DC0 = 0;
#endif
    } else {
        EXPECT_EQ(test_support::GameStart::count_of_type(14), 1);
        EXPECT_EQ(g_ending_started, 0);
        EXPECT_EQ(g_game_completed, 0);
    }
}

TEST_F(StaffRoll, SecondLoopHoldsFadesAndEnds) {
    task_routine_override(14, [] {});
    task_routine_override(21, [] {});
    g_loop = 1;
    g_game_completed = 0;
#if EMBER_EDITION
    ember_D_00290DC0 = 0;
#endif
    std::fill_n(g_palette_bank_b, 3 * PALETTE_COLORS, ArcadeColor{0x1234});
    roll_frame();
    EXPECT_EQ(g_game_completed, edition::ember ? 0 : 1);
    EXPECT_TRUE(std::equal(settings_notice_fade_palettes_at_18.begin(), settings_notice_fade_palettes_at_18.end(),
                           g_palette_bank_b + 2 * PALETTE_COLORS))
        << "the first call loads the roll's colours into sprite palette 2";
    EXPECT_EQ(g_palette_bank_b[PALETTE_COLORS + 1], 0x1234) << "palette 1 untouched";
    // The roll's lines are drawn in sprite palette 2: white here, so the fade shows.
    ArcadeColor* const roll_palette = g_palette_bank_b + 2 * PALETTE_COLORS;
    std::fill_n(roll_palette, PALETTE_COLORS, ArcadeColor{0x7FFF});
    int frames = 0, fade_start = -1;
    std::vector<unsigned> red;  // colour 5's red level after each frame of the fade
    while (arcade_byte_read(&roll, 3) == 1 && frames < 8000) {
        roll_frame();
        ++frames;
        if (fade_start < 0 && arcade_word_read(&roll, 4) == 1) fade_start = frames;
        if (fade_start >= 0) red.push_back(roll_palette[5] & 31u);
    }
    // The roll stops in its 3,523rd update, and the hold counts 128 frames from that update on
    // before the fade (the second edition rolls nothing and fades at once). The fade to black
    // moves the whole palette one level a frame and has arrived after 32 steps; the task sees
    // that in the frame after.
    EXPECT_EQ(fade_start, edition::ember ? 1 : 3523 + 127);
    EXPECT_EQ(frames, fade_start + 32);
    ASSERT_EQ(red.size(), 33u);
    EXPECT_EQ(red[0], 30u) << "one level down in the fade's first frame";
    for (std::size_t i = 1; i < red.size(); ++i) EXPECT_LE(red[i], red[i - 1]) << "frame " << i;
    EXPECT_GT(red[15], 0u) << "still on its way half-way";
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) EXPECT_EQ(roll_palette[i], 0u) << "colour " << i;
    EXPECT_EQ(arcade_word_read(&roll, 4), 1);
    // The end comes in the frame after the fade: the second edition's second round.
    EXPECT_EQ(arcade_byte_read(&roll, 3), 2);
#if EMBER_EDITION
    task_run_all();
    EXPECT_EQ(test_support::GameStart::count_of_type(21), 0) << "nothing starts while the fade runs";
    EXPECT_EQ(ember_D_00290DC0, 0);
    roll_frame();
    task_run_all();
    EXPECT_EQ(test_support::GameStart::count_of_type(21), 1);
    EXPECT_EQ(ember_D_00290DC0, 1);
    ember_D_00290DC0 = 0;
#endif
    g_loop = 0;
}

}  // namespace clear_bonus_test_cases
