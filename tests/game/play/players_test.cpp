// The player ship in a frame-stepped game: spawn, invincibility, movement and limits, roll,
// sprite and hit box, shadow, shield and flame frames, the loss sequence and the powers it
// carries, the bomb items and MAXIMUM, the bomb row.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/rank.hpp"
#include "game/play/maximum.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/player_draw.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/motion.hpp"
#include "game/play/options.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/menus/simulation.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/support/game_fixture.hpp"
#include "tests/game/support/register_image.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "module/quick_state.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#include "tests/support/temp_folder.hpp"

namespace players_test_cases {

constexpr ArcadeInputWord UP = 0x01, DOWN = 0x02, LEFT = 0x04, RIGHT = 0x08, SHOT = 0x10, BOMB = 0x20;

std::uint8_t* p1() { return reinterpret_cast<std::uint8_t*>(g_player1); }
std::uint16_t w(std::size_t offset) { return arcade_word_read(p1(), offset); }
std::int16_t sw(std::size_t offset) { return static_cast<std::int16_t>(arcade_word_read(p1(), offset)); }
std::uint8_t b(std::size_t offset) { return arcade_byte_read(p1(), offset); }
std::uint8_t* maximum() { return player_maximum_record(0); }

// The sprite codes queued this frame into a category.
std::vector<std::uint16_t> codes_in(SpriteCategory category) {
    std::vector<std::uint16_t> codes;
    const SpriteEntry* entries = sprite_queue_entries(category);
    for (std::size_t i = 0; i < sprite_queue_used(category) / SPRITE_ENTRY_BYTES; ++i) codes.push_back(entries[i].code_low);
    return codes;
}
bool has_code_in(SpriteCategory category, std::uint16_t first, std::uint16_t last) {
    const auto codes = codes_in(category);
    return std::any_of(codes.begin(), codes.end(), [&](std::uint16_t c) { return c >= first && c <= last; });
}

class Players : public GameFixture {
protected:
    void SetUp() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        g_game_mode = 0;
        g_stage_load_state = 0;
        g_setting_ship_stock = 0;
        g_setting_rapid_fire = 1;
        g_setting_hitbox_display = 0;
        g_scroll_line = 0;
        g_loop = 0;
        // The hyper words belong to scoring, which a new game does not clear yet.
        g_p1_hyper_items = g_p2_hyper_items = 0;
        g_p1_hyper_total = g_p2_hyper_total = 0;
        g_p1_hyper_active = g_p2_hyper_active = 0;
    }
    void TearDown() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        g_loop = 0;
        task_reset_all();
    }
    // A game with player 1 alone, run until the ship has spawned.
    void start_p1(std::uint16_t type = 0, std::uint16_t style = 2, std::uint16_t stage = 0) {
        start_game(type, style, NOT_PLAYING, NOT_PLAYING, stage);
        for (int i = 0; i < 8 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        ASSERT_TRUE(w(pr::flags) & PLAYER_IN_PLAY) << "player 1's ship never spawned";
    }
    void end_invincibility() {
        arcade_byte_write(p1(), pr::invincible, 0);
        frame();
    }
};

TEST_F(Players, ASpawnedShipHasItsTemplateAndTables) {
    start_p1(2, 4);
    EXPECT_EQ(w(pr::pos_long), 0x1000);
    EXPECT_EQ(w(pr::pos_short), 0x0E00);
    EXPECT_EQ(sw(pr::offset_long), -1536);
    EXPECT_EQ(sw(pr::offset_short), -1024);
    EXPECT_EQ(w(pr::size), 0x0620);
    EXPECT_EQ(w(pr::box_up), 0xC0);  // ship type 2's box
    EXPECT_EQ(w(pr::box_down), 0x100);
    EXPECT_EQ(w(pr::box_right), 192);
    EXPECT_EQ(w(pr::box_left), 192);
    EXPECT_EQ(arcade_long_read(p1(), pr::sprite), 744u);  // type 2 at roll 0
    EXPECT_EQ(b(pr::speed), 18);
    EXPECT_EQ(b(pr::normal_speed), 18);
    EXPECT_EQ(b(pr::laser_speed), 15);
    EXPECT_EQ(b(pr::volley_base), 1);
    EXPECT_EQ(b(pr::volley_interval), 3);
    EXPECT_EQ(b(pr::option_volley_base), 1);
    EXPECT_EQ(b(pr::option_volley_interval), 4);
    EXPECT_EQ(b(pr::bomb_capacity), 2);  // style 4 starts with two
    EXPECT_EQ(b(pr::bomb_stock), 2);
    EXPECT_EQ(b(pr::hyper_palette), 4);
    EXPECT_EQ(b(pr::normal_palette), 2);
    EXPECT_EQ(b(pr::side), 0);
    EXPECT_EQ(w(pr::ship_type), 2);
    EXPECT_EQ(w(pr::power_style), 4);
    EXPECT_EQ(w(pr::shot_power), 0);
    EXPECT_EQ(arcade_long_read(p1(), pr::maximum_mark), 3137u);
    // The level links name the row's level tables at power 0.
    const auto* shot_level = static_cast<const std::uint16_t*>(pc_arcade_address_decode(arcade_long_get(g_p1_weapon_level_data)));
    EXPECT_EQ(shot_level, player_shot_levels[3]);
}

TEST_F(Players, InvincibilityLasts240FramesThatRan) {
    start_p1();
    ASSERT_EQ(b(pr::invincible), 240);  // set by the spawn; the updates count from the next frame
    g_game_frame_ran = 0;
    frames(10);
    EXPECT_EQ(b(pr::invincible), 240) << "frames in which no game frame ran do not count";
    g_game_frame_ran = 1;
    frames(239);
    EXPECT_EQ(b(pr::invincible), 1);
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
    arcade_word_write(p1(), pr::colour, 0x4A07);
    frame();
    EXPECT_EQ(b(pr::invincible), 0);
    EXPECT_FALSE(w(pr::flags) & PLAYER_HIT) << "a hit during invincibility is dropped";
    EXPECT_TRUE(w(pr::flags) & PLAYER_IN_PLAY);
    frame();
    EXPECT_EQ(w(pr::colour), 0x4A00) << "out of invincibility the colour word's low byte (the palette) is the side value";
}

TEST_F(Players, MovesByTheUnitVectorTimesSpeedWithinTheLimits) {
    start_p1();
    struct Case {
        ArcadeInputWord held;
        std::uint8_t direction;
        std::int16_t dy, dx;
    };
    // Speed 22: along an axis 179 x 22 >> 4 = 246 or 119 x 22 >> 4 = 163; on a diagonal (fold 32)
    // 125 x 22 >> 4 = 171 and 84 x 22 >> 4 = 115; signed by the quarter.
    for (const Case c : {Case{UP, 0x00, 246, 0}, Case{UP | RIGHT, 0x08, 171, 115}, Case{RIGHT, 0x10, 0, 163},
                         Case{DOWN | RIGHT, 0x18, -171, 115}, Case{DOWN, 0x20, -246, 0}, Case{DOWN | LEFT, 0x28, -171, -115},
                         Case{LEFT, 0x30, 0, -163}, Case{UP | LEFT, 0x38, 171, -115}}) {
        SCOPED_TRACE(c.held);
        arcade_word_write(p1(), pr::pos_long, 0x3000);
        arcade_word_write(p1(), pr::pos_short, 0x1C00);
        const std::int16_t dy = c.dy, dx = c.dx;
        frame(c.held);
        EXPECT_EQ(b(pr::direction), c.direction);
        EXPECT_EQ(sw(pr::pos_long), 0x3000 + dy);
        EXPECT_EQ(sw(pr::pos_short), 0x1C00 + dx);
        EXPECT_EQ(sw(pr::moved_long), dy);
        EXPECT_EQ(sw(pr::moved_short), dx);
    }
    for (const ArcadeInputWord none : {ArcadeInputWord{0}, ArcadeInputWord(UP | DOWN), ArcadeInputWord(LEFT | RIGHT),
                                       ArcadeInputWord(UP | DOWN | LEFT)}) {
        frame(none);
        EXPECT_EQ(b(pr::direction), 0xFF) << none;
        EXPECT_EQ(w(pr::moved_long), 0);
    }
    // Against the limits: the ship is held there and +48/+50 keep the distance moved.
    arcade_word_write(p1(), pr::pos_long, 0x6500 - 10);
    frame(UP);
    EXPECT_EQ(w(pr::pos_long), 0x6500);
    EXPECT_EQ(sw(pr::moved_long), 10);
    frames(100, UP | RIGHT);
    EXPECT_EQ(w(pr::pos_long), 0x6500);
    EXPECT_EQ(w(pr::pos_short), 0x3500);
    EXPECT_EQ(w(pr::moved_short), 0);
    frames(200, DOWN | LEFT);
    EXPECT_EQ(w(pr::pos_long), 0x0800);
    EXPECT_EQ(w(pr::pos_short), 0x0300);
}

TEST_F(Players, RollsThroughItsSequenceWithSpriteAndHitBox) {
    start_p1();
    // Left held: the roll steps by -4 on every third frame down to -32, the code and box follow.
    std::vector<std::int16_t> rolls;
    for (int i = 0; i < 30; ++i) {
        frame(LEFT);
        rolls.push_back(sw(pr::roll));
        const int k = (sw(pr::roll) + 32) / 4;
        EXPECT_EQ(arcade_long_read(p1(), pr::sprite), static_cast<std::uint32_t>(719 + k));
        EXPECT_EQ(w(pr::box_right), k <= 8 ? 64 + 16 * k : 192);
        EXPECT_EQ(w(pr::box_left), k >= 8 ? 192 - 16 * (k - 8) : 192);
    }
    EXPECT_EQ((std::vector<std::int16_t>{rolls.begin(), rolls.begin() + 7}),
              (std::vector<std::int16_t>{-4, -4, -4, -8, -8, -8, -12}));
    EXPECT_EQ(rolls.back(), -32);
    EXPECT_EQ(w(pr::box_right), 64);
    EXPECT_EQ(w(pr::box_left), 192);
    // Released: back toward 0 by 4 a frame.
    frame();
    EXPECT_EQ(sw(pr::roll), -28);
    frames(7);
    EXPECT_EQ(sw(pr::roll), 0);
    EXPECT_EQ(arcade_long_read(p1(), pr::sprite), 727u);
    frames(30, RIGHT);
    EXPECT_EQ(sw(pr::roll), 32);
    EXPECT_EQ(arcade_long_read(p1(), pr::sprite), 735u);
    EXPECT_EQ(w(pr::box_right), 192);
    EXPECT_EQ(w(pr::box_left), 64);
}

#if !EMBER_EDITION
TEST_F(Players, IvoryCrownHitBoxesAre64Smaller) {
    g_ivory_crown_active = 1;
    start_p1();
    EXPECT_EQ(w(pr::box_right), 128);
    EXPECT_EQ(w(pr::box_left), 128);
    EXPECT_EQ(w(pr::box_up), 0x80);
    EXPECT_EQ(w(pr::box_down), 0x100);
    frames(30, LEFT);
    EXPECT_EQ(w(pr::box_right), 0);
    EXPECT_EQ(w(pr::box_left), 128);
}
#endif

TEST_F(Players, ShadowOnEvenFramesOfTheFirstLoopShieldAndFlameOnOddOnes) {
    struct Case {
        std::uint16_t stage, loop;
        bool shadows;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0, true}, Case{2, 0, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " loop " << c.loop);
        start_p1(0, 2, c.stage);
        g_loop = c.loop;
        for (int i = 0; i < 6; ++i) {
            frame();
            const bool odd = g_frame_mod2 != 0;  // as the frame's tasks saw it
            EXPECT_EQ(sprite_queue_used(SpriteCategory::player_shadows) != 0, c.shadows && !odd) << i;
            if (g_sprite_player_shadows_used != 0) {
                EXPECT_EQ(codes_in(SpriteCategory::player_shadows)[0], 2640 + 8);
            }
            EXPECT_EQ(has_code_in(SpriteCategory::players, 2570, 2585), odd) << "shield";
            EXPECT_EQ(has_code_in(SpriteCategory::players, 753, 786), odd) << "flame";
            EXPECT_TRUE(has_code_in(SpriteCategory::players, 727, 727)) << "the ship every frame";
        }
        g_loop = 0;
    }
}

TEST_F(Players, ALossPlays38ExplosionFramesWaits32AndHandsTheSideOver) {
    start_p1(0, 2);
    end_invincibility();
    arcade_word_write(p1(), pr::shot_power, 6);
    arcade_word_write(p1(), pr::laser_power, 4);
    const std::int16_t lives = g_p1_lives;
    g_p1_maximum_level = 8;  // a MAXIMUM at its last level: the loss takes it back to the first
    g_p1_maximum_anim_delay = g_p1_maximum_anim_delay_reset = 0;
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
    frame();
    ASSERT_EQ(w(pr::flags) & (PLAYER_IN_PLAY | PLAYER_DESTROYED_FLAG), PLAYER_DESTROYED_FLAG);
    EXPECT_EQ(g_p1_maximum_level, 0);
    EXPECT_EQ(g_p1_maximum_anim_delay, 8);
    EXPECT_EQ(g_p1_maximum_anim_delay_reset, 8);
    EXPECT_EQ(g_p1_missed, 1);
    EXPECT_EQ(g_p1_past_first_ship, 1);
    EXPECT_EQ(g_p1_stage_misses, 2);
    int explosion_frames = has_code_in(SpriteCategory::players, 2586, 2635) ? 1 : 0;
    int frames_until_next = 0;
    bool saw_last_code = false;
    while (!(w(pr::flags) & PLAYER_IN_PLAY) && frames_until_next < 200) {
        frame();
        ++frames_until_next;
        if (has_code_in(SpriteCategory::players, 2586, 2635)) ++explosion_frames;
        saw_last_code = saw_last_code || has_code_in(SpriteCategory::players, 2629, 2629);
    }
    EXPECT_EQ(explosion_frames, 38);
    EXPECT_TRUE(saw_last_code);
    // 37 more explosion frames, the 32-frame wait ending on the 33rd update, then the slot's step
    // and the new task's first call.
    EXPECT_GT(frames_until_next, 37 + 32);
    EXPECT_LT(frames_until_next, 37 + 32 + 6);
    EXPECT_EQ(g_p1_lives, lives - 1);
    // Style 2 in the normal edition: shot power one step down, laser power 0, capacity + 1.
    EXPECT_EQ(w(pr::shot_power), 4);
    EXPECT_EQ(w(pr::laser_power), 0);
    EXPECT_EQ(b(pr::bomb_capacity), 4);
    EXPECT_EQ(b(pr::bomb_stock), 4);
    EXPECT_EQ(b(pr::invincible), 240);
}

#if !EMBER_EDITION
TEST_F(Players, AnIvoryCrownShipStartsANewChainButKeepsTheBestOne) {
    g_ivory_crown_active = 1;
    start_p1(0, 2);
    end_invincibility();
    g_p1_hits = 12;
    g_p1_max_hits = 57;
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
    frame();
    ASSERT_FALSE(w(pr::flags) & PLAYER_IN_PLAY);
    for (int i = 0; i < 100 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
    ASSERT_TRUE(w(pr::flags) & PLAYER_IN_PLAY);
    EXPECT_EQ(g_p1_hits, 0) << "the new ship's chain starts empty";
    EXPECT_EQ(g_p1_max_hits, 57) << "the ranking keeps the side's best chain";
}
#endif

TEST_F(Players, ThePowersCarriedOverFollowTheStyleTable) {
    struct Case {
        const char* name;
        std::uint16_t style, loop;
        bool ivory;
        std::uint16_t shot, laser, next_shot, next_laser;
    };
    const Case cases[] = {
        {"style 2", 2, 0, false, 6, 4, 4, 0},
        {"style 4", 4, 0, false, 6, 4, 0, 2},
        {"style 2 at 0", 2, 0, false, 0, 0, 0, 0},
#if !EMBER_EDITION
        {"style 4, Ivory Crown first loop", 4, 0, true, 6, 4, 0, 2},
        {"style 4, Ivory Crown second loop", 4, 1, true, 6, 4, 4, 2},
        {"style 2, Ivory Crown second loop", 2, 1, true, 6, 4, 4, 2},
        {"style 2, Ivory Crown second loop, no laser", 2, 1, true, 6, 0, 0, 0},
        {"style 6, laser 0", 6, 0, true, 8, 0, 0, 0},
        {"style 6", 6, 0, true, 8, 2, 6, 0},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        start_p1(0, c.style);
        g_loop = c.loop;
        end_invincibility();
        arcade_word_write(p1(), pr::shot_power, c.shot);
        arcade_word_write(p1(), pr::laser_power, c.laser);
        arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
        frame();
        ASSERT_FALSE(w(pr::flags) & PLAYER_IN_PLAY);
        for (int i = 0; i < 100 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        EXPECT_EQ(w(pr::shot_power), c.next_shot);
        EXPECT_EQ(w(pr::laser_power), c.next_laser);
        g_loop = 0;
    }
}

TEST_F(Players, ALossInAHyperKeepsTheCapacityAndQuartersTheTotal) {
    start_p1(0, 2);
    end_invincibility();
    g_p1_hyper_active = 1;
    g_p1_hyper_total = 15;
    g_p1_hyper_items = 2;
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
    frame();
    EXPECT_EQ(g_p1_died_in_hyper, 1);
    EXPECT_EQ(g_p1_hyper_total, 3);
    EXPECT_EQ(g_p1_hyper_items, 0);
    ASSERT_FALSE(w(pr::flags) & PLAYER_IN_PLAY);
    for (int i = 0; i < 100 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
    EXPECT_EQ(b(pr::bomb_capacity), 3);
}

// The bomb button with hyper stock held starts a hyper: the cancel gets 8 more frames with the
// side's hyper kind for the stock (player 1 0x20 to 0x2C, player 2 0x30 to 0x3C, stock 2 to 5),
// which the side's own cancel request then cannot overwrite; a stock of 1 has the plain kind -1,
// so that request sets the timer back to 1 and the cancel is over after the frame's bullet update.
// The HUD starts the hyper in the same frame (level = stock, stock 0, 80 frames of invincibility);
// while its panel intro runs it waits, and the ship has the start's own 2 frames of invincibility.
// The start forces the next 20 slowdown decisions (one every third frame) slow, and no more.
TEST_F(Players, AHyperStartCancelsBulletsAndForcesTwentySlowDecisions) {
    struct Case {
        int side;
        std::uint16_t stock, cancel_after;
        std::int16_t kind_after;
        bool intro = false;
    };
    const Case cases[] = {
        {0, 1, 0, 0}, {0, 2, 7, 0x20}, {0, 3, 7, 0x24}, {0, 4, 7, 0x28}, {0, 5, 7, 0x2C},
        {1, 1, 0, 0}, {1, 2, 7, 0x30}, {1, 5, 7, 0x3C}, {0, 3, 7, 0x24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.side + 1 << ", stock " << c.stock << (c.intro ? ", intro" : ""));
        start_game(0, 2, 2, 2);
        std::uint8_t* const r = player_record(c.side);
        for (int i = 0; i < 8 && !(arcade_word_read(r, pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        ASSERT_TRUE(arcade_word_read(r, pr::flags) & PLAYER_IN_PLAY);
        g_scroll_line = 4;       // no bomb or hyper in the first lines of a stage
        g_score_panel_intro = c.intro ? 1 : 0;  // the HUD's panel intro runs or has ended
        g_boss_hp_bar_move_count = 200;
        (c.side == 0 ? g_p1_hyper_items : g_p2_hyper_items) = c.stock;
        g_bullet_cancel = 0;
        g_bullet_cancel_kind = 0;
        slowdown_reset();
        g_slowdown_off = 1;  // only the forced decisions slow
        ASSERT_NE(g_stage_jump_state, 255);
        (c.side == 0 ? g_p1_hyper_time : g_p2_hyper_time) = 2399;  // as the item left it
        int slow = 0;
        for (int i = 0; i < 90; ++i) {
            if (i == 0) {
                c.side == 0 ? frame(BOMB) : frame(0, BOMB);
                EXPECT_EQ(g_bullet_cancel, c.cancel_after);
                EXPECT_EQ(g_bullet_cancel_kind, c.kind_after);
                EXPECT_NE(arcade_word_read(r, pr::flags) & PLAYER_HYPER, 0);
                EXPECT_EQ(c.side == 0 ? g_p1_hyper_active : g_p2_hyper_active, c.intro ? 0 : 1);
                EXPECT_EQ(c.side == 0 ? g_p1_hyper_level : g_p2_hyper_level, c.intro ? 0 : c.stock);
                EXPECT_EQ(c.side == 0 ? g_p1_hyper_items : g_p2_hyper_items, c.intro ? c.stock : 0);
                EXPECT_EQ(arcade_byte_read(r, pr::invincible), c.intro ? 2 : 80);
            } else {
                frame();
            }
            g_slowdown_frame_state = 0;  // as the frame end leaves it
            slowdown_update();
            if (g_slowdown_frame_state == 2) {
                EXPECT_EQ(g_frame_mod3, 0) << "slow only on decision frames";
                ++slow;
            }
        }
        EXPECT_EQ(slow, 20) << "of the 30 decisions of 90 frames";
        g_slowdown_off = 0;
        task_reset_all();
    }
    g_p1_hyper_active = g_p2_hyper_active = 0;
    g_p1_hyper_items = g_p1_hyper_in_effect = 0;
}

TEST_F(Players, BombItemsBuildTheMaximumValue) {
    start_p1(0, 2);
    const std::uint16_t v = 22;
    // Full stock, not suspended: the first item counts twice, the next ones once.
    p1_bomb_item_take();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(arcade_word_read(maximum(), mr::value), 2 * v);
    EXPECT_EQ(arcade_word_read(maximum(), mr::counter), 2);
    EXPECT_EQ(arcade_long_read(maximum(), mr::value_bcd), 0x44u);
    EXPECT_EQ(arcade_long_read(maximum(), mr::half_bcd), 0x22u);
    EXPECT_EQ(arcade_word_read(maximum(), mr::counter_bcd), 0x02);
    p1_bomb_item_take();
    EXPECT_EQ(arcade_word_read(maximum(), mr::value), 3 * v);
    EXPECT_EQ(arcade_word_read(maximum(), mr::counter), 3);
    // A bomb costs 2v and suspends; an item at full stock resumes with v and 1 only.
    end_invincibility();
    g_scroll_line = 4;
    frame(BOMB);
    g_scroll_line = 0;
    EXPECT_EQ(b(pr::bomb_stock), 2);
    EXPECT_TRUE(w(pr::flags) & PLAYER_MAXIMUM_SUSPENDED);
    EXPECT_EQ(arcade_word_read(maximum(), mr::value), v);
    EXPECT_EQ(arcade_word_read(maximum(), mr::counter), 1);
    // The stock fills: v and 1, and the state runs again.
    p1_bomb_item_take();
    EXPECT_EQ(b(pr::bomb_stock), 3);
    EXPECT_FALSE(w(pr::flags) & PLAYER_MAXIMUM_SUSPENDED);
    EXPECT_EQ(arcade_word_read(maximum(), mr::value), 2 * v);
    EXPECT_EQ(arcade_word_read(maximum(), mr::counter), 2);
    // The counter stops at 99, the value with it.
    arcade_word_write(maximum(), mr::counter, 99);
    arcade_word_write(maximum(), mr::value, 99 * v);
    p1_bomb_item_take();
    EXPECT_EQ(arcade_word_read(maximum(), mr::counter), 99);
    EXPECT_EQ(arcade_word_read(maximum(), mr::value), 99 * v);
    // Below 99 the item that fills the stock still counts once.
    arcade_byte_write(p1(), pr::bomb_stock, 2);
    arcade_word_write(maximum(), mr::counter, 89);
    arcade_word_write(maximum(), mr::value, 89 * v);
    p1_bomb_item_take();
    EXPECT_EQ(b(pr::bomb_stock), 3);
    EXPECT_EQ(arcade_word_read(maximum(), mr::counter), 90);
    EXPECT_EQ(arcade_word_read(maximum(), mr::value), 90 * v);
}

TEST_F(Players, MaximumAdds22PointsEveryThirdFrame) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        start_p1(0, 2);
        g_loop = loop;
        arcade_byte_write(p1(), pr::bomb_stock, 2);
        p1_bomb_item_take();  // fills the stock: value 22, counter 1
        ASSERT_EQ(arcade_word_read(maximum(), mr::value), 22);
        // The score task applies the pending adds in the frame they are made: the score shows them.
        g_p1_score_pending = 0;
        g_p1_score = 0;
        std::vector<std::uint32_t> pending;
        for (int i = 0; i < 9; ++i) {
            frame();
            pending.push_back(g_p1_score);
        }
        // One add on every third frame (twice over in the second loop), in packed decimal.
        std::vector<std::uint32_t> changes;
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (pending[i] != (i == 0 ? 0 : pending[i - 1])) changes.push_back(i);
        ASSERT_EQ(changes.size(), 3u);
        EXPECT_EQ(changes[1] - changes[0], 3u);
        EXPECT_EQ(changes[2] - changes[1], 3u);
        EXPECT_EQ(pending[changes[0]], loop == 0 ? 0x22u : 0x44u);
        EXPECT_EQ(pending[changes[2]], loop == 0 ? 0x66u : 0x132u) << std::hex << pending[changes[2]];
        g_loop = 0;
    }
}

TEST(BcdAdd, AddsEightPackedDigitsAndDropsTheTopCarry) {
    struct Case {
        std::uint32_t a, b, sum;
    };
    for (const Case c : {Case{0x22, 0x22, 0x44}, Case{0x99, 0x01, 0x100}, Case{0x00999999, 0x1, 0x01000000},
                         Case{0x99999999, 0x2, 0x1}}) {
        std::uint32_t d = c.a;
        bcd_add(&d, &c.b);
        EXPECT_EQ(d, c.sum) << std::hex << c.a << " + " << c.b;
    }
}

// The deferred-text blocks of a bomb row: for each block its first cell's offset in the text
// layer and its first value.
struct Block {
    std::size_t offset;
    std::uint32_t value;
    bool operator==(const Block&) const = default;
};
std::vector<Block> bomb_row_blocks() {
    std::vector<Block> blocks;
    const auto* layer = reinterpret_cast<const std::uint8_t*>(g_text_layer);
    for (std::size_t i = 0; i < DEFERRED_TEXT_CAPACITY; ++i) {
        const DeferredTextEntry& e = g_deferred_text.entries[i];
        if (e.cell == DEFERRED_TEXT_END) break;
        // A block begins with its first cell value; the others of the block count up from it.
        if (!blocks.empty()) {
            const std::uint32_t high = e.value >> 16;
            const std::uint32_t first = blocks.back().value >> 16;
            if (high > first && high < first + 6) continue;
        }
        const auto* cell = static_cast<const std::uint8_t*>(pc_arcade_address_decode(e.cell));
        blocks.push_back({static_cast<std::size_t>(cell - layer), e.value});
    }
    return blocks;
}

TEST_F(Players, TheBombRowShowsStockFreeAndLockedPlaces) {
    start_p1(0, 2);
    constexpr std::uint32_t sheet = 0x02D8000A, stock = 0x02CC000A, free = 0x02C0000A, locked = 0x02C6000A,
                            end = 0x02D2000A;
    struct Case {
        std::uint8_t capacity, stock_count;
        std::vector<std::uint32_t> places;
    };
    const Case cases[] = {
        {1, 1, {stock, locked, locked, locked, locked, locked}},
        {1, 0, {free, locked, locked, locked, locked, locked}},
        {6, 4, {stock, stock, stock, stock, free, free}},
        {6, 6, {stock, stock, stock, stock, stock, stock}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << int(c.capacity) << " stock " << int(c.stock_count));
        arcade_byte_write(p1(), pr::bomb_capacity, c.capacity);
        arcade_byte_write(p1(), pr::bomb_stock, c.stock_count);
        deferred_text_reset();
        reg_a6 = p1();
        p1_bomb_stock_draw();
        std::vector<Block> expected{{8, sheet}};
        for (std::size_t i = 0; i < 6; ++i) expected.push_back({8 + 256 + 512 * i, c.places[i]});
        expected.push_back({8 + 256 + 512 * 6, end});
        EXPECT_EQ(bomb_row_blocks(), expected);
    }
    // Player 2's row runs toward lower columns from its own start.
    arcade_byte_write(reinterpret_cast<std::uint8_t*>(g_player2), pr::bomb_capacity, 1);
    arcade_byte_write(reinterpret_cast<std::uint8_t*>(g_player2), pr::bomb_stock, 1);
    deferred_text_reset();
    reg_a6 = reinterpret_cast<std::uint8_t*>(g_player2);
    p2_bomb_stock_draw();
    const std::vector<Block> blocks = bomb_row_blocks();
    ASSERT_EQ(blocks.size(), 8u);
    EXPECT_EQ(blocks[0], (Block{8 + 6912, 0x02D8008A}));
    EXPECT_EQ(blocks[1], (Block{8 + 6400, stock}));
    EXPECT_EQ(blocks[2], (Block{8 + 5888, locked}));
    EXPECT_EQ(blocks[7], (Block{8 + 3328, end}));
}

TEST_F(Players, TheSpawnRequestsTheBombPanelThroughTheSlot) {
    start_p1(0, 4);
    frame();
    EXPECT_EQ(g_bomb_panel_seen, 1);
}

TEST_F(Players, APowerUpRaisesLaserThenShotAndIsRefusedAtFull) {
    start_p1(0, 2);
    const std::uint32_t first = arcade_long_get(g_p1_weapon_level_data);
    // A running laser ends with the raise: the pods' laser bits 13 and 2 go, their other bits stay.
    auto* const options = reinterpret_cast<std::uint8_t*>(g_p1_options);
    arcade_word_write(options, 0, 0x8000 | 0x2004 | 0x0010);
    arcade_word_write(options, 2, 0x1234);
    p1_power_up();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(arcade_word_read(options, 0), 0x8010);
    EXPECT_EQ(arcade_word_read(options, 2), 0x1234);
    EXPECT_EQ(w(pr::shot_power), 2);
    EXPECT_EQ(w(pr::laser_power), 2);
    EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), first + 2);
    for (int i = 0; i < 3; ++i) p1_power_up();
    EXPECT_EQ(w(pr::shot_power), 8);
    EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), first + 8);
    p1_power_up();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(reg_d0, 16u);
    EXPECT_EQ(arcade_long_get(g_p1_weapon_level_data), first + 8);
}

TEST_F(Players, HyperBulletSpeedBonus) {
    start_p1();
    g_p1_hyper_total = g_p2_hyper_total = 0;
    hyper_bullet_speed_update();
    EXPECT_EQ(g_hyper_bullet_speed, edition::ember ? 10 : 0);
    g_loop = 1;
    hyper_bullet_speed_update();
    EXPECT_EQ(g_hyper_bullet_speed, edition::ember ? 10 : 1);
    g_loop = 0;
#if !EMBER_EDITION
    // During a hyper, first loop, no boss: the step for the hyper total t = 1 to 25.
    const std::uint16_t steps[25] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    g_p1_hyper_active = 1;
    for (std::uint16_t t = 1; t <= 25; ++t) {
        g_p1_hyper_total = t;
        hyper_bullet_speed_update();
        EXPECT_EQ(g_hyper_bullet_speed, steps[t - 1]) << "total " << t;
    }
#endif
    g_p1_hyper_total = 200;  // a total past the table reads its last step
    g_p1_hyper_active = 1;
    hyper_bullet_speed_update();
    EXPECT_EQ(g_hyper_bullet_speed, 10);
    g_p1_hyper_active = 0;
    g_p1_hyper_total = 0;
}

#if !EMBER_EDITION
// The bonus rule on the step b (a hyper total of 1 gives b = 1 in every step table): with the boss
// counting (bit 2 of the boss word's high byte), by stage (S), with the true last boss (T) and the
// Ivory Crown single-loop final (SL with T at least 2).
TEST_F(Players, TheHyperBulletSpeedBonusFollowsLoopBossAndStage) {
    struct Case {
        const char* name;
        bool ivory;
        std::uint16_t loop, stage;
        bool boss;
        std::int16_t last_boss;
        std::uint16_t single_loop, bonus;
    };
    const Case cases[] = {
        {"normal, first loop", false, 0, 0, false, 0, 0, 1},
        {"normal, first loop, boss", false, 0, 0, true, 0, 0, 3},
        {"normal, second loop", false, 1, 0, false, 0, 0, 2},
        {"normal, second loop, boss", false, 1, 0, true, 0, 0, 4},
        {"normal, second loop, last boss", false, 1, 4, false, 1, 0, 6},
        {"normal, second loop, last boss counting", false, 1, 4, true, 1, 0, 8},
        {"Ivory, first loop", true, 0, 0, false, 0, 0, 1},
        {"Ivory, first loop, boss at stage 1", true, 0, 1, true, 0, 0, 2},
        {"Ivory, first loop, boss at stage 2", true, 0, 2, true, 0, 0, 3},
        {"Ivory, single-loop final", true, 0, 4, false, 2, 1, 6},
        {"Ivory, second loop", true, 1, 0, false, 0, 0, 2},
        {"Ivory, second loop, boss at stage 1", true, 1, 1, true, 0, 0, 3},
        {"Ivory, second loop, boss at stage 2", true, 1, 2, true, 0, 0, 4},
        {"Ivory, second loop, last boss", true, 1, 4, false, 1, 0, 6},
        {"Ivory, second loop, last boss counting", true, 1, 4, true, 1, 0, 8},
    };
    const std::uint16_t stage = g_stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ivory_crown_active = c.ivory ? 1 : 0;
        g_loop = c.loop;
        g_stage = c.stage;
        g_boss_present = c.boss ? 0x0400 : 0;
        g_true_last_boss = c.last_boss;
        g_ivory_crown_single_loop = c.single_loop;
        g_p1_hyper_active = 1;
        g_p1_hyper_total = 1;
        hyper_bullet_speed_update();
        EXPECT_EQ(g_hyper_bullet_speed, c.bonus);
    }
    g_ivory_crown_active = 0;
    g_loop = 0;
    g_stage = stage;
    g_boss_present = 0;
    g_true_last_boss = 0;
    g_ivory_crown_single_loop = 0;
    g_p1_hyper_active = 0;
    g_p1_hyper_total = 0;
}
#endif

TEST_F(Players, EachLossCountsTheDropsUnlessTheSideContinuedOrHasNoSpareShip) {
    struct Case {
        const char* name;
        std::uint16_t continued;
        std::int16_t lives;
        std::uint16_t deaths_after_two_losses;
    };
    for (const Case c : {Case{"spare ships", 0, 3, 2}, Case{"continued", 1, 3, 0}, Case{"last ship", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        start_p1();
        for (int loss = 0; loss < 2; ++loss) {
            g_p1_continued = c.continued;
            g_p1_lives = c.lives;
            end_invincibility();
            arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
            frame();
            ASSERT_FALSE(w(pr::flags) & PLAYER_IN_PLAY);
            g_p1_lives = 1;  // the next ship comes whatever the case
            for (int i = 0; i < 100 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        }
        EXPECT_EQ(g_p1_death_count, c.deaths_after_two_losses);
        g_p1_continued = 0;
    }
}

TEST_F(Players, APracticeRunSpawnsWithItsBombAndMaximumSettings) {
    struct Case {
        std::uint16_t max_bombs, bomb_stock, style;
        std::uint8_t capacity, stock;
        std::uint16_t maximum_value;
    };
    const Case cases[] = {
        {6, 8, 2, 3, 3, 0},   // max bomb setting 6: the style's capacity
        {1, 8, 2, 2, 2, 0},   // m + 1 below twice the style's
        {9, 1, 4, 4, 1, 0},   // at most twice the style's; a stock setting below the capacity
        {3, 7, 2, 4, 4, 44},  // setting 7: full, and a running MAXIMUM of bomb count + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.max_bombs << " " << c.bomb_stock);
        g_replay_header[REPLAY_HEADER_SIM_MAX_BOMBS / 2] = c.max_bombs;
        g_replay_header[REPLAY_HEADER_SIM_BOMB_STOCK / 2] = c.bomb_stock;
        g_replay_header[REPLAY_HEADER_SIM_MAXIMUM_BOMBS / 2] = 1;
        g_replay_header[REPLAY_HEADER_SIM_SHOT_LEVEL / 2] = 6;
        g_replay_header[REPLAY_HEADER_SIM_HYPER_COUNT / 2] = 7;
        g_simulation_active = 1;
        start_p1(0, c.style);
        g_simulation_active = 0;
        EXPECT_EQ(b(pr::bomb_capacity), c.capacity);
        EXPECT_EQ(b(pr::bomb_stock), c.stock);
        EXPECT_EQ(arcade_word_read(maximum(), mr::value), c.maximum_value);
        EXPECT_EQ(w(pr::shot_power), 6);
        EXPECT_EQ(g_p1_hyper_total, 7);
    }
    std::fill(std::begin(g_replay_header), std::end(g_replay_header), std::uint16_t{0});
}

TEST_F(Players, TheSimulationGameGivesFullPower) {
    g_game_mode = 2;
    start_p1(2, 4);
    g_game_mode = 0;
    EXPECT_EQ(w(pr::shot_power), 8);
    EXPECT_EQ(w(pr::laser_power), 8);
    EXPECT_EQ(b(pr::bomb_capacity), 4);
    EXPECT_EQ(b(pr::bomb_stock), 4);
    EXPECT_TRUE(w(pr::flags) & PLAYER_MAXIMUM_SUSPENDED);
    EXPECT_EQ(g_p1_hyper_items_pending, 4);
    EXPECT_EQ(g_p1_hyper_gauge, 2399);
    EXPECT_EQ(g_p1_hyper_total, 15);
    EXPECT_EQ(g_p2_hyper_total, edition::ember ? 15 : 0);
    EXPECT_EQ(g_hyper_bullet_speed, edition::ember ? 10 : 0);
#if EMBER_EDITION
    // The very-hard bonus of 2, whatever the difficulty setting (easy: -1).
    const std::uint8_t difficulty = g_setting_difficulty;
    g_setting_difficulty = 0;
    g_game_mode = 2;
    start_p1(2, 4);
    g_game_mode = 0;
    g_setting_difficulty = difficulty;
    EXPECT_EQ(g_bullet_speed_bonus, 2);
    EXPECT_EQ(g_hyper_bullet_speed, 10);
    ember_D_00290DC0 = 1;
    g_game_mode = 2;
    start_p1(2, 4);
    g_game_mode = 0;
    ember_D_00290DC0 = 0;
    EXPECT_EQ(g_p1_hyper_items_pending, 0) << "the second round starts without pending items";
    EXPECT_EQ(g_p1_hyper_gauge, 0);
    EXPECT_EQ(g_p1_hyper_total, 15);
#endif
}

#if EMBER_EDITION
// The live items of the power-up pool by item code.
std::vector<std::uint16_t> power_items() {
    std::vector<std::uint16_t> codes;
    for (const Item& item : g_items)
        if (arcade_word_read(&item, it::flags) & ITEM_LIVE) codes.push_back(arcade_word_read(&item, it::flags) & ITEM_CODE_MASK);
    return codes;
}

// A miss in a practice run drops power-up items by the run's power-item setting n: n - 1 of them
// (none for 1), with or without spare ships; never the max power-up of a last ship.
TEST_F(Players, APracticeMissDropsOneLessThanThePowerItemSetting) {
    struct Case {
        std::uint16_t setting;
        std::int16_t lives;
        std::size_t drops;
    };
    for (const Case& c : {Case{1, 3, 0}, Case{3, 3, 2}, Case{3, 0, 2}, Case{5, 0, 4}}) {
        SCOPED_TRACE(testing::Message() << c.setting << " " << c.lives);
        g_replay_header[REPLAY_HEADER_SIM_POWER_ITEMS / 2] = c.setting;
        g_simulation_active = 1;
        start_p1();
        end_invincibility();
        items_clear();
        g_p1_lives = c.lives;
        arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
        frame();
        g_simulation_active = 0;
        EXPECT_EQ(power_items(), std::vector<std::uint16_t>(c.drops, ITEM_POWER_UP));
        items_clear();
    }
    std::fill(std::begin(g_replay_header), std::end(g_replay_header), std::uint16_t{0});
}

// The hyper gauge of a practice run with start gauge g (HYPER rule off, revival on): a first ship
// gets (g mod 100) x 24 and g / 100 pending items; a ship after a miss gets no pending items and
// g x 24 up to g = 99, else 2399 (one item short of a stock). The top setting, 500, gives 4 pending
// items and 2399, not 5 and 0: no more than 4 items ever wait.
TEST_F(Players, APracticeShipAfterAMissGetsTheGaugeButNoPendingItems) {
    struct Case {
        std::uint16_t g;
        std::uint16_t first_gauge, first_pending, later_gauge;
    };
    const Case cases[] = {{250, 1200, 2, 2399}, {50, 1200, 0, 1200}, {99, 2376, 0, 2376}, {100, 0, 1, 2399},
                          {499, 2376, 4, 2399}, {500, 2399, 4, 2399}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        g_start_hyper_gauge = c.g;
        g_start_rule_death = 1;
        D_0028E2B0 = 0;
        g_simulation_active = 1;
        start_p1();
        EXPECT_EQ(g_p1_hyper_gauge, c.first_gauge);
        EXPECT_EQ(g_p1_hyper_items_pending, c.first_pending);
        end_invincibility();
        g_p1_lives = 3;
        arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
        frame();
        ASSERT_FALSE(w(pr::flags) & PLAYER_IN_PLAY);
        for (int i = 0; i < 200 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        ASSERT_TRUE(w(pr::flags) & PLAYER_IN_PLAY);
        EXPECT_EQ(g_p1_hyper_gauge, c.later_gauge);
        EXPECT_EQ(g_p1_hyper_items_pending, 0);
        g_simulation_active = 0;
        items_clear();
    }
    g_start_hyper_gauge = 0;
    g_start_rule_death = 0;
}
#endif

// Routines that keep registers: the cells they may change besides their results.
TEST_F(Players, RoutinesKeepTheRegistersTheyPromise) {
    start_p1();
    std::uint8_t task[80] = {};
    struct Row {
        const char* name;
        Routine routine;
        std::vector<std::string> may_change;
    };
    const std::vector<std::string> bank1{"reg_save_d0", "reg_save_d5", "reg_save_d6", "reg_save_d7",
                                         "reg_save_a0", "reg_save_a1", "reg_save_a2", "reg_save_a6"};
    const Row rows[] = {
        {"p1_stage_clear_reward", p1_stage_clear_reward, {}},
        {"p1_bomb_stock_draw", p1_bomb_stock_draw, {}},
        {"bomb_stock_draw_for_task", bomb_stock_draw_for_task, {}},
        {"p1_bomb_capacity_draw", p1_bomb_capacity_draw, {}},
        {"p1_bomb_stock_draw_empty", p1_bomb_stock_draw_empty, {}},
        // It ends the side's hyper, whose laser release keeps its registers in save bank 1.
        {"player_displays_reset", player_displays_reset, bank1},
        {"player_spawn_power_setup", player_spawn_power_setup, {}},
        {"ship_afterimage_update", ship_afterimage_update, {}},
        {"shooter_drone_debug_print", shooter_drone_debug_print, {}},
        {"p1_laser_clear", p1_laser_clear, bank1},
        {"p1_afterimage_reset", p1_afterimage_reset, {}},
    };
    arcade_byte_write(p1(), pr::laser_firing, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test_support::fill_register_sentinels();
        reg_a6 = p1();
        reg_a5 = task;
        const auto before = test_support::RegisterImage::capture();
        row.routine();
        const auto after = test_support::RegisterImage::capture();
        for (const std::string& cell : test_support::changed_cells(before, after)) {
            if (cell == "cond_flag") continue;
            EXPECT_NE(std::find(row.may_change.begin(), row.may_change.end(), cell), row.may_change.end()) << cell;
        }
    }
}

TEST_F(Players, WithBothSidesInPlayAShipNotMovingSidewaysDriftsWithTheSideScroll) {
    start_game(0, 2, 2, 2);
    for (int i = 0; i < 8 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
    ASSERT_EQ(g_two_player_game, 0);
    auto* const p2 = reinterpret_cast<std::uint8_t*>(g_player2);
    ASSERT_TRUE(arcade_word_read(p2, pr::flags) & PLAYER_IN_PLAY);
    g_side_scroll_step = 0x10;
    const std::uint16_t x1 = w(pr::pos_short), x2 = arcade_word_read(p2, pr::pos_short);
    frame(UP, RIGHT);
    g_side_scroll_step = 0;
    EXPECT_EQ(w(pr::pos_short), x1 - 0x10) << "moving up only: drifts";
    EXPECT_EQ(arcade_word_read(p2, pr::pos_short), x2 + arcade_word_read(p2, pr::moved_short))
        << "moving sideways: no drift";
}

TEST_F(Players, AQuickStateWithAShipLinkOutsideItsTableIsRefused) {
    start_p1();
    end_invincibility();
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
    frame();  // destroyed: the explosion cursor is live
    ASSERT_TRUE(w(pr::flags) & PLAYER_DESTROYED_FLAG);
    // On past its first entry: any entry before the end word is taken.
    for (int i = 0; i < 8 && arcade_long_read(p1(), pr::explosion_cursor) == pc_arcade_address_encode(D_00255EE0.data()); ++i)
        frame();
    ASSERT_EQ(arcade_long_read(p1(), pr::explosion_cursor), pc_arcade_address_encode(D_00255EE0.data()) + 4);
    const SnapshotBytes good = capture_bytes();
    TempFolder temp;
    const std::string path = temp.file("quick.state");
    constexpr std::uint64_t build = 0x0000'2000'BEEF'F00Dull;
    const std::uint32_t cursor = arcade_long_read(p1(), pr::explosion_cursor);
    const std::uint32_t level = arcade_long_get(g_p1_weapon_level_data);
    struct Case {
        const char* name;
        const void* global;
        std::size_t offset;
        std::uint32_t value;  // written high word first
    };
    const std::size_t p1_cursor = PLAYER_RECORD_BYTES + pr::explosion_cursor;
    const Case cases[] = {
        {"cursor on the end word", g_player_records, p1_cursor,
         cursor + static_cast<std::uint32_t>(4 * PLAYER_EXPLOSION_FRAMES)},
        {"cursor between entries", g_player_records, p1_cursor, cursor + 2},
        {"cursor past the image", g_player_records, p1_cursor, 0xFFFFFF00u},
        {"level link past its tables", &g_p1_weapon_level_data, 0, level + 64},
        {"level link at an odd byte", &g_p1_weapon_level_data, 0, level + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotBytes bytes = good;
        arcade_long_write(bytes.data() + payload_offset_of(c.global) + c.offset, 0, c.value);
        ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, bytes.data(), bytes.size())) << SDL_GetError();
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
        EXPECT_EQ(arcade_long_read(p1(), pr::explosion_cursor), cursor);
    }
    // Player 2's record (the first) is checked as well: destroyed with its cursor between entries.
    {
        SCOPED_TRACE("player 2's cursor between entries");
        SnapshotBytes bytes = good;
        std::uint8_t* p2 = bytes.data() + payload_offset_of(g_player_records);
        arcade_word_write(p2, pr::flags, static_cast<std::uint16_t>(arcade_word_read(p2, pr::flags) | PLAYER_DESTROYED_FLAG));
        arcade_long_write(p2, pr::explosion_cursor, cursor + 2);
        ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, bytes.data(), bytes.size()));
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
    }
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, good.data(), good.size()));
    EXPECT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
}

// The explosion's bands: one piece each side of the ship, leaving 0x1000 free beside it; a ship
// near an edge draws only the other piece. Every piece stands 0x400 behind the ship (a ship at
// long 0x2000: pixel 0x70); the left one from short 0 is 0x400 + (x - 0x1000) / 64 long, the right
// one from x + 0x1000 is 0x400 + (0x3800 - x - 0x1000) / 64 long.
TEST_F(Players, ExplosionBandsLeaveRoomBesideTheShip) {
    struct Piece {
        std::uint16_t long_px, short_px, size;
    };
    struct Case {
        std::uint16_t x;
        std::vector<Piece> pieces;  // in queue order
    };
    const Case cases[] = {
        {0x0800, {{0x70, 0x1800 >> 6, 0x480}}},
        {0x2C00, {{0x70, 0, 0x470}}},
        {0x1C00, {{0x70, 0, 0x430}, {0x70, 0x2C00 >> 6, 0x430}}},
        {0x1C3F, {{0x70, 0, 0x430}, {0x70, 0x2C3F >> 6, 0x42F}}},  // the lengths round down
        {0x1C01, {{0x70, 0, 0x430}, {0x70, 0x2C01 >> 6, 0x42F}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        start_p1();
        end_invincibility();
        arcade_word_write(p1(), pr::pos_long, 0x2000);
        arcade_word_write(p1(), pr::pos_short, c.x);
        arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
        frame();
        frames(24);  // explosion frame 24: the first with a band
        std::vector<Piece> pieces;
        const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::players);
        for (std::size_t i = 0; i < g_sprite_players_used / SPRITE_ENTRY_BYTES; ++i) {
            if (entries[i].code_low == 2616)
                pieces.push_back({static_cast<std::uint16_t>(entries[i].position_long & 0x7FF),
                                  static_cast<std::uint16_t>(entries[i].position_short & 0x3FF), entries[i].size});
        }
        EXPECT_EQ(pieces.size(), c.pieces.size());
        for (std::size_t i = 0; i < std::min(pieces.size(), c.pieces.size()); ++i) {
            EXPECT_EQ(pieces[i].long_px, c.pieces[i].long_px) << i;
            EXPECT_EQ(pieces[i].short_px, c.pieces[i].short_px) << i;
            EXPECT_EQ(pieces[i].size, c.pieces[i].size) << i;
        }
        EXPECT_TRUE(has_code_in(SpriteCategory::players, 2604, 2604));
    }
}

// Where the explosion's sprites stand: the ship's position plus each run's offsets as one pair
// addition, so a negative short offset that passes 0 carries one into the long axis. A ship at
// (0x237F, 0x1A00): frames 0-5 (-0x1300, -0xA00) give (0x1080, 0x1000); frames 6-21 (-0x1600,
// -0xE00) give (0x0D80, 0x0C00); frames 22-23 (-0x1600, -0x1A00) give (0x0D80, 0); frames 24-34
// (-0x1600, -0x1000) give (0x0D80, 0x0A00); frames 35-37 move the ship to short 0x1C00 and with
// (-0x400, -0x1C00) give (0x1F80, 0). Palette 2 for player 1.
TEST_F(Players, TheExplosionsSpritesStandAtTheirRunsOffsetsFromTheShip) {
    struct Run {
        std::uint16_t first, last;  // sprite codes
        std::uint16_t long_px, short_px, size;
        int seen = 0;
    };
    Run runs[] = {
        {2630, 2635, 0x042, 0x040, 0x0E50}, {2586, 2601, 0x036, 0x030, 0x1670}, {2602, 2603, 0x036, 0x000, 0x16D0},
        {2604, 2614, 0x036, 0x028, 0x1680}, {2627, 2629, 0x07E, 0x000, 0x04E0},
    };
    start_p1();
    end_invincibility();
    arcade_word_write(p1(), pr::pos_long, 0x237F);
    arcade_word_write(p1(), pr::pos_short, 0x1A00);
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_HIT);
    for (int i = 0; i < 40; ++i) {
        frame();
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::players);
        for (std::size_t k = 0; k < g_sprite_players_used / SPRITE_ENTRY_BYTES; ++k) {
            for (Run& run : runs) {
                if (e[k].code_low < run.first || e[k].code_low > run.last) continue;
                SCOPED_TRACE(e[k].code_low);
                ++run.seen;
                EXPECT_EQ(e[k].position_long & 0x7FF, run.long_px);
                EXPECT_EQ(e[k].position_short & 0x3FF, run.short_px);
                EXPECT_EQ(e[k].size, run.size);
                EXPECT_EQ(e[k].attribute & 0x1F, 2);
            }
        }
    }
    const int frames_of_run[] = {6, 16, 2, 11, 3};
    for (std::size_t r = 0; r < std::size(runs); ++r) EXPECT_EQ(runs[r].seen, frames_of_run[r]) << runs[r].first;
}

TEST_F(Players, TheBarrierOfARecoilReplacesTheShield) {
    start_p1();
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_RECOIL);
    arcade_word_write(p1(), pr::barrier_reload, 0x0101);
    arcade_word_write(p1(), pr::shield_frame, 12);
    std::vector<std::uint16_t> barrier;
    for (int i = 0; i < 8; ++i) {
        frame();
        const auto codes = codes_in(SpriteCategory::players);
        for (const std::uint16_t code : codes) {
            if (code >= 2321 && code <= 2324) barrier.push_back(code);
        }
        EXPECT_FALSE(has_code_in(SpriteCategory::players, 2570, 2585)) << "no shield while the barrier shows";
    }
    // +40 = 12, 8, 4, 0 in turn, each for two frames.
    EXPECT_EQ(barrier, (std::vector<std::uint16_t>{2321, 2321, 2322, 2322, 2323, 2323, 2324, 2324}));
}

// Where the overlays of a ship in play are drawn from its position, on an odd frame: the
// invincibility shield 0xD00 and 0x500 back, each axis on its own (so at the left edge the short
// axis wraps and the long one keeps its value); the laser-bomb barrier 0x07FF0600 back as one
// pair (at the left edge the short axis borrows one from the long); the flame by the ship type's
// placement, less the recoil on the long axis, the pulling-back flame of a type 2 ship holding
// down. Pixels are the coordinates / 64.
TEST_F(Players, TheShieldBarrierAndFlameSitAtTheirOffsetsFromTheShip) {
    struct Case {
        const char* name;
        int side;
        std::uint16_t type, pos_long, pos_short;
        bool recoil;
        std::uint8_t invincible, held;
        std::uint16_t shield_frame, flame_frame;
        std::int16_t roll, last_recoil;
        std::uint16_t code, long_px, short_px, size, palette;
    };
    const Case cases[] = {
        {"shield, player 1", 0, 0, 0x2340, 0x1A00, false, 10, 0, 8, 0, 0, 0, 2583, 0x059, 0x054, 0xA28, 2},
        {"shield at the left edge", 0, 0, 0x2340, 0x0300, false, 10, 0, 60, 0, 0, 0, 2570, 0x059, 0x3F8, 0xA28, 2},
        {"shield, player 2", 1, 2, 0x2340, 0x1A00, false, 10, 0, 0, 0, 0, 0, 2585, 0x059, 0x054, 0xA28, 3},
        {"barrier, type 0", 0, 0, 0x233F, 0x1A00, true, 0, 0, 12, 0, 0, 0, 2321, 0x06D, 0x050, 0x830, 6},
        {"barrier at the left edge", 0, 0, 0x233F, 0x0300, true, 0, 0, 12, 0, 0, 0, 2321, 0x06C, 0x3F4, 0x830, 6},
        {"barrier, type 2, player 2", 1, 2, 0x233F, 0x1A00, true, 0, 0, 0, 0, 0, 0, 2496, 0x06D, 0x050, 0x830, 6},
        {"flame, type 0", 0, 0, 0x2340, 0x1A00, false, 0, 0, 60, 0, 0, 0, 761, 0x06F, 0x058, 0x220, 26},
        {"flame, type 0, second frame, recoil", 0, 0, 0x2340, 0x1A00, false, 0, 0, 60, 4, 0, 0x100, 778, 0x06B, 0x058,
         0x220, 26},
        {"flame, type 0, roll 32, holding down", 0, 0, 0x2340, 0x1A00, false, 0, 0x02, 60, 0, 32, 0, 769, 0x06F, 0x058,
         0x220, 26},
        {"flame, type 2, roll -32", 1, 2, 0x2340, 0x1A00, false, 0, 0, 60, 0, -32, 0, 787, 0x070, 0x060, 0x210, 26},
        {"pulling-back flame, type 2", 0, 2, 0x2340, 0x1A00, false, 0, 0x02, 60, 4, 0, 0, 880, 0x085, 0x058, 0x420, 26},
    };
    start_game(0, 2, 2, 2);
    for (int i = 0; i < 8 && !(arcade_word_read(player_record(1), pr::flags) & PLAYER_IN_PLAY); ++i) frame();
    g_frame_mod2 = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int side = 0; side < 2; ++side) arcade_byte_write(player_record(side), pr::invincible, 0);
        std::uint8_t* const r = player_record(c.side);
        ASSERT_TRUE(arcade_word_read(r, pr::flags) & PLAYER_IN_PLAY);
        arcade_word_write(r, pr::ship_type, c.type);
        arcade_word_write(r, pr::pos_long, c.pos_long);
        arcade_word_write(r, pr::pos_short, c.pos_short);
        const std::uint16_t flags = arcade_word_read(r, pr::flags);
        arcade_word_write(r, pr::flags, static_cast<std::uint16_t>(c.recoil ? flags | PLAYER_RECOIL : flags & ~PLAYER_RECOIL));
        arcade_byte_write(r, pr::invincible, c.invincible);
        arcade_byte_write(r, pr::held, c.held);
        arcade_word_write(r, pr::shield_frame, c.shield_frame);
        arcade_word_write(r, pr::flame_frame, c.flame_frame);
        arcade_word_write(r, pr::roll, static_cast<std::uint16_t>(c.roll));
        arcade_word_write(r, pr::last_recoil, static_cast<std::uint16_t>(c.last_recoil));
        arcade_byte_write(r, pr::barrier_reload, 1);
        arcade_byte_write(r, pr::barrier_delay, 1);
        sprite_lists_reset();
        (c.side == 0 ? p1_draw : p2_draw)();
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::players);
        const std::size_t n = sprite_queue_used(SpriteCategory::players) / SPRITE_ENTRY_BYTES;
        const SpriteEntry* found = std::find_if(e, e + n, [&](const SpriteEntry& s) { return s.code_low == c.code; });
        ASSERT_NE(found, e + n) << "sprite " << c.code << " not drawn";
        EXPECT_EQ(found->position_long & 0x7FF, c.long_px);
        EXPECT_EQ(found->position_short & 0x3FF, c.short_px);
        EXPECT_EQ(found->size, c.size);
        EXPECT_EQ(found->attribute & 0x1F, c.palette);
        arcade_word_write(r, pr::flags, static_cast<std::uint16_t>(arcade_word_read(r, pr::flags) & ~PLAYER_RECOIL));
        arcade_word_write(r, pr::roll, 0);
        arcade_word_write(r, pr::last_recoil, 0);
    }
    // The shield frame steps down by 4 at each drawn shield, from 0 back to 60.
    std::uint8_t* const r = player_record(0);
    arcade_byte_write(r, pr::invincible, 10);
    arcade_word_write(r, pr::shield_frame, 4);
    std::vector<std::uint16_t> shield;
    for (int i = 0; i < 3; ++i) {
        sprite_lists_reset();
        p1_draw();
        shield.push_back(sprite_queue_entries(SpriteCategory::players)[0].code_low);
    }
    EXPECT_EQ(shield, (std::vector<std::uint16_t>{2584, 2585, 2570}));
    EXPECT_EQ(arcade_word_read(r, pr::shield_frame), 56);
}

// The shadow lies halfway between the ship and (0x1400, 0x1C00), then 0x01FF0200 back as one pair:
// a ship at (0x23FE, 0x1A00) puts it at (0x1BFF, 0x1B00) less that, (0x1A00, 0x1900).
TEST_F(Players, TheShadowLiesHalfwayToTheFieldPointAndBack) {
    start_p1(2, 2);
    arcade_byte_write(p1(), pr::invincible, 0);
    arcade_word_write(p1(), pr::pos_long, 0x23FE);
    arcade_word_write(p1(), pr::pos_short, 0x1A00);
    for (int i = 0; i < 2; ++i) {
        frame();
        if (g_frame_mod2 == 0) break;
    }
    ASSERT_EQ(g_frame_mod2, 0);
    ASSERT_EQ(w(pr::pos_long), 0x23FE) << "the ship stands";
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::player_shadows);
    const std::size_t n = sprite_queue_used(SpriteCategory::player_shadows) / SPRITE_ENTRY_BYTES;
    const SpriteEntry* found = std::find_if(e, e + n, [](const SpriteEntry& s) { return s.code_low == 2657 + 8; });
    ASSERT_NE(found, e + n) << "the ship's shadow at roll 0";
    const SpriteEntry& shadow = *found;
    EXPECT_EQ(shadow.position_long & 0x7FF, 0x068);
    EXPECT_EQ(shadow.position_short & 0x3FF, 0x064);
    EXPECT_EQ(shadow.size, 0x210);
    EXPECT_EQ(shadow.attribute & 0x1F, 24);
}

TEST_F(Players, HiddenShipsAndTheHitBoxDisplay) {
    start_p1();
    g_setting_hitbox_display = 1;
    frames(2);
    EXPECT_FALSE(has_code_in(SpriteCategory::players, 719, 752)) << "no ship sprite with the hit box display";
    bool flame_seen = false;
    for (int i = 0; i < 2; ++i) {
        frame();
        flame_seen = flame_seen || has_code_in(SpriteCategory::players, 753, 786);
    }
    EXPECT_TRUE(flame_seen) << "the flame is still drawn";
    g_setting_hitbox_display = 0;
    g_players_hidden = 1;
    frames(2);
    EXPECT_EQ(g_sprite_players_used, 0);
    EXPECT_EQ(g_sprite_player_shadows_used, 0);
    g_players_hidden = 0;
}

TEST_F(Players, TheHyperReadyMarkRunsHoldsAndLoops) {
    std::uint16_t delay = 257;
    ArcadeLong code = arcade_long_make(3120);
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 80; ++i) {
        sprite_lists_reset();
        reg_a0 = reinterpret_cast<std::uint8_t*>(&delay);
        reg_a1 = reinterpret_cast<std::uint8_t*>(&code);
        reg_d1 = 0x00810000;
        hyper_ready_mark_draw();
        drawn.push_back(sprite_queue_entries(SpriteCategory::hyper_ready)[0].code_low);
    }
    EXPECT_EQ((std::vector<std::uint32_t>{drawn.begin(), drawn.begin() + 5}),
              (std::vector<std::uint32_t>{3120, 3121, 3121, 3122, 3122}));
    EXPECT_EQ(std::count(drawn.begin(), drawn.begin() + 40, 3130u), 17) << "the hold at 3130";
    const auto after_3136 = std::find(drawn.begin(), drawn.end(), 3136u);
    ASSERT_NE(after_3136, drawn.end());
    EXPECT_EQ(*std::find_if(after_3136, drawn.end(), [](std::uint32_t c) { return c != 3136; }), 3126u);
    EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 3136u);
}

// With a running MAXIMUM (a value, flags bit 14 clear) the hyper-ready marks blink: player 1's
// (short 0) shows on the frames whose g_frame_mod4 is 1, 2 or 3, player 2's (short 0x1C00, pixel
// 0x70) on those with bit 1 of the game frame set; a suspended MAXIMUM shows player 1's every frame.
TEST_F(Players, WithARunningMaximumTheHyperReadyMarksBlink) {
    start_game(0, 2, 2, 2);
    std::uint8_t* const p2 = player_record(1);
    for (int i = 0; i < 8 && !((w(pr::flags) & PLAYER_IN_PLAY) && (arcade_word_read(p2, pr::flags) & PLAYER_IN_PLAY)); ++i)
        frame();
    ASSERT_TRUE(arcade_word_read(p2, pr::flags) & PLAYER_IN_PLAY);
    g_p1_hyper_items = g_p2_hyper_items = 1;
    arcade_word_write(player_maximum_record(0), mr::value, 44);
    arcade_word_write(player_maximum_record(1), mr::value, 44);
    struct Case {
        std::uint16_t frame;
        bool suspended, p1, p2;
    };
    const Case cases[] = {{0, false, false, false}, {1, false, true, false}, {2, false, true, true},
                          {3, false, true, true},   {4, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << (c.suspended ? " suspended" : ""));
        g_game_frame = c.frame;
        g_frame_mod4 = c.frame & 3;
        const std::uint16_t flags = w(pr::flags);
        arcade_word_write(p1(), pr::flags, c.suspended ? flags | PLAYER_MAXIMUM_SUSPENDED : flags & ~PLAYER_MAXIMUM_SUSPENDED);
        sprite_lists_reset();
        hyper_ready_marks_draw();
        bool p1_seen = false, p2_seen = false;
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::hyper_ready);
        for (std::size_t i = 0; i < g_sprite_hyper_ready_used / SPRITE_ENTRY_BYTES; ++i) {
            p1_seen = p1_seen || (e[i].position_short & 0x3FF) == 0;
            p2_seen = p2_seen || (e[i].position_short & 0x3FF) == 0x70;
        }
        EXPECT_EQ(p1_seen, c.p1);
        EXPECT_EQ(p2_seen, c.p2);
    }
    arcade_word_write(p1(), pr::flags, w(pr::flags) & ~PLAYER_MAXIMUM_SUSPENDED);
    g_p1_hyper_items = g_p2_hyper_items = 0;
}

// While the laser fires the ship leaves afterimages: on frames with g_frame_mod2 set the history
// entries 14, 11, 8, 5 and 2 (in that order) are drawn with their sprite code at their position
// less 0x05FF0400 (one pair subtraction), size 0x620, palette 31; then every entry takes the one
// before it and entry 0 takes the ship. Player 1 uses its own histories, not player 2's.
TEST_F(Players, WhileTheLaserFiresTheShipLeavesAfterimages) {
    start_p1();
    const std::uint16_t y = 0x2000, x = 0x1800;
    arcade_word_write(p1(), pr::pos_long, y);
    arcade_word_write(p1(), pr::pos_short, x);
    arcade_byte_write(p1(), pr::laser_firing, 1);
    std::uint16_t* const sprites = g_player_afterimages + AFTERIMAGES_P1_SPRITES / 2;
    std::uint16_t* const positions = g_player_afterimages + AFTERIMAGES_P1_POSITIONS / 2;
    std::fill_n(g_player_afterimages + AFTERIMAGES_P2_SPRITES / 2, 32, std::uint16_t{0x0777});
    std::fill_n(g_player_afterimages + AFTERIMAGES_P2_POSITIONS / 2, 32, std::uint16_t{0x0777});
    for (std::uint16_t k = 0; k < 16; ++k) {
        sprites[2 * k] = 0;
        sprites[2 * k + 1] = static_cast<std::uint16_t>(1000 + k);
        positions[2 * k] = static_cast<std::uint16_t>(y - 0x100 * k);
        positions[2 * k + 1] = static_cast<std::uint16_t>(x + 0x40 * k);
    }
    g_frame_mod2 = 1;
    sprite_lists_reset();
    reg_a6 = p1();
    ship_afterimage_update();
    ASSERT_EQ(g_sprite_laser_trail_used, 5 * SPRITE_ENTRY_BYTES);
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::laser_trail);
    const std::uint16_t drawn[5] = {14, 11, 8, 5, 2};
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint16_t k = drawn[i];
        SCOPED_TRACE(k);
        EXPECT_EQ(e[i].code_low, 1000 + k);
        EXPECT_EQ(e[i].position_long & 0x7FF, ((y - 0x100 * k - 0x5FF) >> 6) & 0x7FF);
        EXPECT_EQ(e[i].position_short & 0x3FF, ((x + 0x40 * k - 0x400) >> 6) & 0x3FF);
        EXPECT_EQ(e[i].size, 0x620);
        EXPECT_EQ(e[i].attribute & 0x1F, 31);
    }
    for (std::uint16_t k = 1; k < 16; ++k) {
        EXPECT_EQ(sprites[2 * k + 1], 1000 + k - 1) << k;
        EXPECT_EQ(positions[2 * k], static_cast<std::uint16_t>(y - 0x100 * (k - 1))) << k;
        EXPECT_EQ(positions[2 * k + 1], static_cast<std::uint16_t>(x + 0x40 * (k - 1))) << k;
    }
    EXPECT_EQ(sprites[1], arcade_word_read(p1(), pr::sprite + 2));
    EXPECT_EQ(positions[0], y);
    EXPECT_EQ(positions[1], x);
    arcade_byte_write(p1(), pr::laser_firing, 0);
}

TEST_F(Players, HyperStockMarksFollowTheShipsTrail) {
    start_p1();
    p1_hyper_item_take();
    ASSERT_EQ(g_p1_hyper_items, 1);
    EXPECT_EQ(g_p1_hyper_time, 2399);
    EXPECT_EQ(g_p1_position_trail[30], w(pr::pos_long)) << "the first item puts the whole trail at the ship";
    const std::uint16_t y = w(pr::pos_long), x = w(pr::pos_short);
    frame();
    ASSERT_EQ(g_sprite_hyper_display_used, SPRITE_ENTRY_BYTES) << "one stock: mark 1 only";
    const SpriteEntry& mark = sprite_queue_entries(SpriteCategory::hyper_display)[0];
    EXPECT_EQ(mark.position_long & 0x7FF, ((y - 0x400) >> 6) & 0x7FF);
    EXPECT_EQ(mark.position_short & 0x3FF, ((x - 0x340) >> 6) & 0x3FF);
    EXPECT_EQ(mark.size, 0x418);
    for (int i = 0; i < 4; ++i) p1_hyper_item_take();
    frame();
    EXPECT_EQ(g_sprite_hyper_display_used, 5 * SPRITE_ENTRY_BYTES);
    // Codes rise by one from mark 5 to mark 1 and stay within 2882-2898.
    const auto codes = codes_in(SpriteCategory::hyper_display);
    for (std::size_t i = 1; i < codes.size(); ++i) {
        EXPECT_TRUE(codes[i] == codes[i - 1] + 1 || (codes[i - 1] == 2898 && codes[i] == 2883)) << codes[i];
    }
    g_players_hidden = 1;
    frame();
    EXPECT_EQ(g_sprite_hyper_display_used, 0);
    g_players_hidden = 0;
    g_p1_hyper_items = 0;
}

// Where the five hyper stock marks stand: a ship still at (0x2000, 0x1800) that takes five items
// has its whole trail at its place, so the first frame draws marks 5 to 1 at long 0x2000 - 0x1000,
// - 0xD00, - 0xA00, - 0x700 and - 0x400, short 0x1800 - 0x340. The trail's newest pair is the ship
// lowered by 0x900 (ship type 0) or 0x800 (type 2), which mark 1 shows from the third frame.
TEST_F(Players, HyperStockMarksStandAtTheirOffsetsAlongTheTrail) {
    for (const std::uint16_t type : {0, 2}) {
        SCOPED_TRACE(type);
        start_p1(type, 2);
        arcade_word_write(p1(), pr::pos_long, 0x2000);
        arcade_word_write(p1(), pr::pos_short, 0x1800);
        for (int i = 0; i < 5; ++i) p1_hyper_item_take();
        frame();
        ASSERT_EQ(g_sprite_hyper_display_used, 5 * SPRITE_ENTRY_BYTES);
        const std::uint16_t longs[5] = {0x1000, 0x1300, 0x1600, 0x1900, 0x1C00};
        for (std::size_t m = 0; m < 5; ++m) {
            const SpriteEntry& e = sprite_queue_entries(SpriteCategory::hyper_display)[m];
            EXPECT_EQ(e.position_long & 0x7FF, longs[m] >> 6) << "mark " << 5 - m;
            EXPECT_EQ(e.position_short & 0x3FF, (0x1800 - 0x340) >> 6) << "mark " << 5 - m;
        }
        frames(2);
        ASSERT_EQ(g_sprite_hyper_display_used, 5 * SPRITE_ENTRY_BYTES);
        const SpriteEntry& mark1 = sprite_queue_entries(SpriteCategory::hyper_display)[4];
        EXPECT_EQ(mark1.position_long & 0x7FF, (0x2000 - (type == 0 ? 0x900 : 0x800) - 0x400) >> 6);
        g_p1_hyper_items = 0;
    }
}

TEST_F(Players, BeforeAReplaysFirstFrameTheStoredStartRecordsAreDrawn) {
    start_p1();
    std::uint8_t* const stored = pc_replay + 0x400 + 0x0C16;  // player 1's record in the replay snapshot
    std::memset(stored, 0, 98);
    arcade_word_write(stored, pr::flags, PLAYER_IN_PLAY);
    arcade_word_write(stored, pr::pos_long, 0x2000);
    arcade_word_write(stored, pr::ship_type, 2);
    g_replay_mode = 2;
    g_replay_position = 0;
    g_players_hidden = 1;  // not looked at
    arcade_word_write(stored, pr::pos_short, 0x1A00);
    arcade_word_write(stored, pr::last_recoil, 0x100);
    // Its flame: none on even frames; on odd ones the normal flame at roll 0, the first code on
    // frame 1 of four and the second on frame 3, at the type's placement (-0x740, -0x200) without
    // the recoil: (0x18C0, 0x1800).
    struct Flame {
        std::uint16_t mod2, mod4;
        int entries;
        std::uint16_t code;
    };
    for (const Flame f : {Flame{0, 0, 1, 0}, Flame{1, 1, 2, 795}, Flame{1, 3, 2, 812}}) {
        SCOPED_TRACE(f.mod4);
        g_frame_mod2 = f.mod2;
        g_frame_mod4 = f.mod4;
        sprite_lists_reset();
        p1_draw();
        ASSERT_EQ(sprite_queue_used(SpriteCategory::players), f.entries * SPRITE_ENTRY_BYTES);
        EXPECT_EQ(codes_in(SpriteCategory::players).at(0), 744) << "ship type 2 at roll 0";
        if (f.entries == 2) {
            const SpriteEntry& flame = sprite_queue_entries(SpriteCategory::players)[1];
            EXPECT_EQ(flame.code_low, f.code);
            EXPECT_EQ(flame.position_long & 0x7FF, 0x063);
            EXPECT_EQ(flame.position_short & 0x3FF, 0x060);
            EXPECT_EQ(flame.size, 0x210);
            EXPECT_EQ(flame.attribute & 0x1F, 26);
        }
    }
    EXPECT_EQ(arcade_long_read(stored, pr::sprite), 0u) << "the stored record's code is put back";
    EXPECT_EQ(arcade_word_read(stored, pr::flame_frame), 0) << "the stored flame frame is kept";
    g_replay_position = 1;
    sprite_lists_reset();
    p1_draw();
    EXPECT_EQ(g_sprite_players_used, 0) << "from the first recorded frame on, the live ship (hidden here)";
    g_replay_mode = 0;
    g_players_hidden = 0;
    std::memset(stored, 0, 98);
}

TEST_F(Players, TheAttractDemoShipTakesTheDemosPower) {
#if EMBER_EDITION
    D_0028E810 = 6;
#else
    g_ivory_crown_active = 1;
#endif
    g_attract_demo = 1;
    start_p1();
    g_attract_demo = 0;
#if EMBER_EDITION
    D_0028E810 = 0;
    EXPECT_EQ(w(pr::shot_power), 6);
    EXPECT_EQ(w(pr::laser_power), 6);
    EXPECT_EQ(g_p1_hyper_items, 0);
#else
    EXPECT_EQ(w(pr::shot_power), 0);  // no demo scripts yet: power 0
    EXPECT_EQ(g_p1_hyper_items, 5);
#endif
}

// The MAXIMUM marks beside the HUD: player 1's at short axis 0x0200, player 2's at 0x1E00, both at
// long axis 0xFF01 (-255, -4 pixels); the code steps on each frame and 3232 wraps to 3137; the
// side's palette on even frames, the level's on odd ones.
TEST_F(Players, TheMaximumMarksStepTheirCodeBesideTheHud) {
    struct Case {
        const char* name;
        std::uint16_t frame_mod2, level;
        std::uint32_t p1_mark, p2_mark;
        std::uint16_t p1_code, p2_code, p1_palette, p2_palette;
        std::uint16_t boss_present = 0;
    };
    // While the boss's bit 0x01 of byte 1 is set, a mark at 3137 holds there.
    const Case cases[] = {
        {"even frame", 0, 0, 3137, 3232, 3138, 3137, 7, 8},
        {"odd frame, level 0", 1, 0, 3200, 3140, 3201, 3141, 25, 25},
        {"odd frame, level 8", 1, 8, 3137, 3137, 3138, 3138, 26, 26},
        {"boss bit 0x01: 3137 holds", 0, 0, 3137, 3200, 3137, 3201, 7, 8, 0x0100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        players_clear();
        for (int side = 0; side < 2; ++side) {
            std::uint8_t* rec = player_record(side);
            arcade_word_write(rec, pr::flags, PLAYER_IN_PLAY);
            arcade_long_write(rec, pr::maximum_mark, side == 0 ? c.p1_mark : c.p2_mark);
            arcade_word_write(player_maximum_record(side), mr::value, 22);
        }
        g_p1_maximum_level = g_p2_maximum_level = c.level;
        g_frame_mod2 = c.frame_mod2;
        g_boss_present = c.boss_present;
        sprite_lists_reset();
        maximum_marks_draw();
        g_boss_present = 0;
        ASSERT_EQ(sprite_queue_used(SpriteCategory::maximum), 2 * SPRITE_ENTRY_BYTES);
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::maximum);
        const std::uint16_t codes[2] = {c.p1_code, c.p2_code}, palettes[2] = {c.p1_palette, c.p2_palette};
        const std::uint16_t shorts[2] = {0x0200 >> 6, 0x1E00 >> 6};
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(e[side].code_low, codes[side]) << side;
            EXPECT_EQ(e[side].position_long & 0x7FF, 0x7FC) << side;
            EXPECT_EQ(e[side].position_short & 0x3FF, shorts[side]) << side;
            EXPECT_EQ(e[side].size, 0x460) << side;
            EXPECT_EQ(e[side].attribute & 0x1F, palettes[side]) << side;
            EXPECT_EQ(arcade_long_read(player_record(side), pr::maximum_mark), codes[side]) << side;
        }
    }
    g_frame_mod2 = 0;
    players_clear();
}

TEST_F(Players, EachStageClearedWithARunningMaximumRaisesItsLevel) {
    start_p1();
    arcade_byte_write(p1(), pr::bomb_stock, 2);
    p1_bomb_item_take();  // a running MAXIMUM
    std::vector<std::uint16_t> levels, delays;
    for (int stage = 0; stage < 3; ++stage) {
        p1_next_stage_setup();
        levels.push_back(g_p1_maximum_level);
        delays.push_back(g_p1_maximum_anim_delay_reset);
    }
    EXPECT_EQ(levels, (std::vector<std::uint16_t>{4, 8, 8}));
    EXPECT_EQ(delays, (std::vector<std::uint16_t>{1, 0, 0}));
    // Suspended by a bomb: no level.
    g_p1_maximum_level = 0;
    arcade_word_write(p1(), pr::flags, w(pr::flags) | PLAYER_MAXIMUM_SUSPENDED);
    p1_next_stage_setup();
    EXPECT_EQ(g_p1_maximum_level, 0);
    // Running but worth nothing: no level either.
    arcade_word_write(p1(), pr::flags, w(pr::flags) & ~PLAYER_MAXIMUM_SUSPENDED);
    arcade_long_write(maximum(), mr::value_bcd, 0);
    p1_next_stage_setup();
    EXPECT_EQ(g_p1_maximum_level, 0);
}

// The MAXIMUM level's colours go into the first colours of the side's palette (player 1: seven
// colours of palette 7; player 2: three of palette 8): visible, and different at each level.
TEST_F(Players, EachMaximumLevelLoadsItsOwnVisibleColours) {
    struct Side {
        void (*show)();
        std::uint16_t& level;
        std::size_t palette, colours;
    };
    const Side sides[] = {{p1_maximum_level_show, g_p1_maximum_level, 7, 7},
                          {p2_maximum_level_show, g_p2_maximum_level, 8, 3}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.palette);
        std::set<ArcadeColor> brightest;
        for (const std::uint16_t level : {0, 4, 8}) {
            std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0x7FFF});
            side.level = level;
            side.show();
            const ArcadeColor* p = g_palette_bank_b + side.palette * PALETTE_COLORS;
            EXPECT_EQ(p[0], 0u) << "level " << level << ": colour 0 stays transparent";
            for (std::size_t i = 1; i < side.colours; ++i) {
                const ArcadeColor c = p[i];
                EXPECT_GE((c & 31u) + ((c >> 5) & 31u) + ((c >> 10) & 31u), 12u) << "level " << level << " colour " << i;
            }
            EXPECT_EQ(p[side.colours], 0x7FFF) << "level " << level << ": only its colours are loaded";
            brightest.insert(p[side.colours - 1]);
        }
        EXPECT_EQ(brightest.size(), 3u) << "each level has colours of its own";
        side.level = 0;
    }
}

TEST_F(Players, ANewGameClearsEverySidesCounters) {
    std::uint16_t* const words[] = {
        &g_p1_missed,           &g_p2_missed,           &g_p1_past_first_ship, &g_p2_past_first_ship,
        &g_p1_continued,        &g_p2_continued,        &g_p1_death_count,     &g_p2_death_count,
        &g_p1_stage_misses,     &g_p2_stage_misses,     &g_p1_bombs_used,      &g_p2_bombs_used,
        &g_p1_stage_bomb_used,  &g_p2_stage_bomb_used,  &g_p1_died_in_hyper,   &g_p2_died_in_hyper,
        &g_p1_loop2_extend_ok,  &g_p2_loop2_extend_ok,
    };
    for (std::uint16_t* word : words) *word = 1;
    players_clear();
    for (std::size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(*words[i], 0) << "word " << i;
}

TEST_F(Players, TheStageClearExtraShip) {
    struct Case {
        const char* name;
        std::uint8_t game_mode;
        std::uint16_t loop;
        bool ivory;
        std::uint16_t misses, bomb_used, continued;
        std::int16_t lives;
        std::int16_t lives_after;
    };
    const Case cases[] = {
        {"first loop", 0, 0, false, 0, 0, 0, 2, 2},
        {"second loop, no loss", 0, 1, false, 0, 1, 0, 2, 3},
        {"second loop, no bomb", 0, 1, false, 2, 0, 0, 2, 3},
        {"second loop, loss and bomb", 0, 1, false, 2, 1, 0, 2, 2},
        {"simulation game", 2, 0, false, 2, 1, 0, 2, 3},
        {"at 20", 2, 0, false, 0, 0, 0, 20, 20},
#if !EMBER_EDITION
        {"Ivory Crown, last ship, no loss", 0, 1, true, 0, 1, 0, 0, 1},
        {"Ivory Crown, spare ships", 0, 1, true, 0, 0, 0, 2, 2},
        {"Ivory Crown, continued", 0, 1, true, 0, 0, 1, 0, 0},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_game_mode = c.game_mode;
        g_loop = c.loop;
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        g_p1_stage_misses = c.misses;
        g_p1_stage_bomb_used = c.bomb_used;
        g_p1_continued = c.continued;
        g_p1_lives = c.lives;
        p1_stage_clear_reward();
        EXPECT_EQ(g_p1_lives, c.lives_after);
    }
    g_game_mode = 0;
    g_loop = 0;
    g_p1_continued = 0;
}

#if !EMBER_EDITION
// The extend sound of a stage-clear extra ship plays only before any bomb panel has been drawn in
// the run and only while the stage number (from 0) is at most 3; the ship is given either way.
TEST_F(Players, TheStageClearExtraShipSoundsOnlyBeforeTheBombPanelAndUpToStage3) {
    struct Case {
        std::uint16_t stage;
        std::uint8_t panel_seen;
        bool sound;
    };
    SoundCommandRecorder recorder;
    recorder.install();
    sfx_extend();
    const std::vector<SoundCommand> extend = recorder.take();
    ASSERT_FALSE(extend.empty());
    const std::uint16_t stage = g_stage;
    for (const Case c : {Case{0, 0, true}, Case{3, 0, true}, Case{4, 0, false}, Case{1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " panel seen " << int{c.panel_seen});
        g_game_mode = 2;  // the simulation game always gives the ship
        g_stage = c.stage;
        g_bomb_panel_seen = c.panel_seen;
        g_p1_lives = 2;
        p1_stage_clear_reward();
        EXPECT_EQ(g_p1_lives, 3);
        const std::vector<SoundCommand> sent = recorder.take();
        EXPECT_EQ(std::search(sent.begin(), sent.end(), extend.begin(), extend.end()) != sent.end(), c.sound);
    }
    SoundCommandRecorder::uninstall();
    g_game_mode = 0;
    g_stage = stage;
    g_bomb_panel_seen = 0;
}

// A practice first ship at the stage-select choice 5 with the HYPER rule off and hyper stock to
// take (two items) starts with hyper time 0 and the stage start timer at 120, the hold that the
// hyper's end turns into 10 frames; with no stock, or at another choice, the timer stays 0.
TEST_F(Players, APracticeStartAtChoice5WithHyperStockHoldsTheStageStartTimerAt120) {
    struct Case {
        std::uint8_t choice;
        std::uint16_t stock, timer;
    };
    for (const Case c : {Case{5, 2, 120}, Case{5, 0, 0}, Case{1, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << "choice " << int{c.choice} << " stock " << c.stock);
        g_replay_header[REPLAY_HEADER_SIM_HYPER_STOCK / 2] = c.stock;
        D_0028E2B0 = 0;
        g_simulation_active = 1;
        start_game(0, 2, NOT_PLAYING, NOT_PLAYING);
        g_stage_select_choice = c.choice;
        g_p1_stage_start_timer = 0;
        g_p1_hyper_time = 77;
        for (int i = 0; i < 8 && !(w(pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        ASSERT_TRUE(w(pr::flags) & PLAYER_IN_PLAY);
        g_simulation_active = 0;
        EXPECT_EQ(g_p1_hyper_items, c.stock);
        EXPECT_EQ(g_p1_stage_start_timer, c.timer);
        if (c.timer != 0) {
            EXPECT_EQ(g_p1_hyper_time, 0);
        }
    }
    std::fill(std::begin(g_replay_header), std::end(g_replay_header), std::uint16_t{0});
    g_stage_select_choice = 0;
    g_p1_stage_start_timer = 0;
    g_p1_hyper_items = 0;
}
#endif

// A laser bomb's recoil (type 0 ship): from the frame after the bomb each frame takes the value of
// recoil index 46, 44, ... 2 from the ship sprite's long-axis offset and keeps it as the flame's
// drop: 0 four times, 256 twice, -64 three times, -32 five times, -24 four times, -16 three times
// and -8 twice, which brings the sprite from -1536 down 512 and back to -1536.
TEST_F(Players, ALaserBombsRecoilPushesTheShipsSpriteDownAndBack) {
    start_p1();
    g_scroll_line = 10;
    arcade_byte_write(p1(), pr::laser_firing, 1);  // the laser fires: the bomb is a laser bomb
    frame(BOMB);
    ASSERT_TRUE(w(pr::flags) & PLAYER_RECOIL);
    ASSERT_EQ(sw(pr::offset_long), -1536);
    std::vector<std::int16_t> offsets, drops;
    for (int i = 0; i < 24; ++i) {
        frame();
        offsets.push_back(sw(pr::offset_long));
        drops.push_back(sw(pr::last_recoil));
    }
    const std::vector<std::int16_t> expected_drops = {0,   0,   0,   0,   256, 256, -64, -64, -64, -32, -32, -32,
                                                      -32, -32, -24, -24, -24, -24, -16, -16, -16, -8,  -8,  -8};
    const std::vector<std::int16_t> expected_offsets = {
        -1536, -1536, -1536, -1536, -1792, -2048, -1984, -1920, -1856, -1824, -1792, -1760,
        -1728, -1696, -1672, -1648, -1624, -1600, -1584, -1568, -1552, -1544, -1536, -1536};
    EXPECT_EQ(drops, expected_drops) << "the last frame (index 0) takes nothing and keeps the last drop";
    EXPECT_EQ(offsets, expected_offsets);
}

// A spread bomb restarts the invincibility shield at frame 60: from the bomb's frame on, the
// shield drawn on odd frames runs 2570, 2571, 2572, 2573 (2585 - frame / 4, the frame 4 less at
// each drawing), whatever frame the spawn's shield had reached.
TEST_F(Players, ASpreadBombRestartsTheShieldAtItsFirstFrame) {
    start_p1();
    g_scroll_line = 10;
    arcade_word_write(p1(), pr::shield_frame, 20);
    std::vector<std::uint16_t> shields;
    for (int i = 0; i < 8; ++i) {
        frame(i == 0 ? BOMB : 0);
        if (i == 0) {
            ASSERT_TRUE(w(pr::flags) & PLAYER_BOMBER);
        }
        ASSERT_FALSE(w(pr::flags) & PLAYER_RECOIL);
        for (const std::uint16_t code : codes_in(SpriteCategory::players))
            if (code >= 2570 && code <= 2585) shields.push_back(code);
    }
    EXPECT_EQ(shields, (std::vector<std::uint16_t>{2570, 2571, 2572, 2573}));
}

// The shot button's volley (type 0, style 2, power 0: base 2, interval 3): a press fires a step at
// once and the two others every third frame while no new press comes; a press on the frame after
// a step waits one frame for its first step, then again every third frame. A step shows as a new
// shot in the first shot's slots 14 to 18.
TEST_F(Players, AShotPressFiresAtOnceButOneRightAfterAStepWaitsAFrame) {
    start_p1(0, 2);
    const ArcadeInputWord held[] = {SHOT, SHOT, SHOT, 0, SHOT, SHOT, SHOT, SHOT, SHOT, SHOT, 0, 0};
    auto live = [] {
        int n = 0;
        for (std::size_t i = 14; i <= 18; ++i)
            if (arcade_word_read(reinterpret_cast<const std::uint8_t*>(D_0029E390) + i * PLAYER_SHOT_BYTES, 0) != 0) ++n;
        return n;
    };
    std::vector<int> steps;
    int before = live();
    for (int i = 0; i < static_cast<int>(std::size(held)); ++i) {
        frame(held[i]);
        if (live() > before) steps.push_back(i);
        before = live();
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 3, 5, 8}));
}

}  // namespace players_test_cases

namespace players_test_cases {

// Each ship and power style's speeds and volley bytes, as spawned, and the step a held direction
// moves it by: the motion routine's step for that row's speed.
TEST_F(Players, EachShipAndStyleSpawnsWithItsSpeedsAndMovesByThem) {
    struct Case {
        std::uint16_t type, style;
        bool ivory;
        std::uint8_t speed, laser_speed, volley_base, volley_interval, option_base, option_interval, bombs;
    };
    std::vector<Case> cases = {
        {0, 2, false, 22, 9, 2, 3, 2, 3, 3},  {2, 2, false, 18, 9, 2, 3, 2, 3, 3},
        {0, 4, false, 22, 16, 1, 3, 1, 3, 2}, {2, 4, false, 18, 15, 1, 3, 1, 4, 2},
        {0, 6, false, 22, 16, 1, 3, 1, 3, 1}, {2, 6, false, 18, 15, 1, 3, 1, 3, 1},
    };
#if !EMBER_EDITION
    const std::vector<Case> ivory = {
        {0, 2, true, 22, 12, 2, 3, 2, 3, 3}, {2, 2, true, 19, 12, 2, 3, 2, 3, 3},
        {0, 4, true, 22, 16, 1, 3, 1, 3, 2}, {2, 4, true, 19, 15, 1, 3, 1, 4, 2},
        {0, 6, true, 22, 16, 1, 3, 1, 3, 1}, {2, 6, true, 19, 15, 1, 3, 1, 3, 1},
    };
    cases.insert(cases.end(), ivory.begin(), ivory.end());
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " style " << c.style << (c.ivory ? " Ivory Crown" : ""));
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        start_p1(c.type, c.style);
        EXPECT_EQ(b(pr::speed), c.speed);
        EXPECT_EQ(b(pr::normal_speed), c.speed);
        EXPECT_EQ(b(pr::laser_speed), c.laser_speed);
        EXPECT_EQ(b(pr::volley_base), c.volley_base);
        EXPECT_EQ(b(pr::volley_interval), c.volley_interval);
        EXPECT_EQ(b(pr::option_volley_base), c.option_base);
        EXPECT_EQ(b(pr::option_volley_interval), c.option_interval);
        EXPECT_EQ(b(pr::bomb_capacity), c.bombs);
        const std::uint16_t across = w(pr::pos_short);
        frame(RIGHT);
        // The step straight sideways at this row's speed: 119 x speed >> 4 (22: 163, 18: 133, 19: 141).
        const std::int16_t step = c.speed == 22 ? 163 : c.speed == 18 ? 133 : 141;
        EXPECT_EQ(static_cast<std::int16_t>(w(pr::pos_short) - across), step);
        EXPECT_EQ(sw(pr::moved_short), step);
        task_reset_all();
    }
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
}

}  // namespace players_test_cases
