#pragma once

// The bomb tests' start: a game with both sides in play, player 1's ship seen in play, the bomb
// parts, the afterglow, the laser bomb's hit and the side scroll cleared, and neither ship moved.

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bombs.hpp"
#include "game/play/collision.hpp"
#include "game/play/players.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/palette.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace bomb_bench {

class BombBench : public GameFixture {
protected:
    void SetUp() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        start_game(0, 2, 2, 2);
        for (int i = 0; i < 8 && !(arcade_word_read(player_record(0), pr::flags) & PLAYER_IN_PLAY); ++i) frame();
        ASSERT_TRUE(arcade_word_read(player_record(0), pr::flags) & PLAYER_IN_PLAY);
        std::memset(g_bomb_entities, 0, sizeof g_bomb_entities);
        g_bomb_afterglow_timer = 0;
        g_laser_bomb_hit_entity = 0;
        g_side_scroll_step = 0;
        for (int side = 0; side < 2; ++side) {
            arcade_word_write(player_record(side), pr::moved_long, 0);
            arcade_word_write(player_record(side), pr::moved_short, 0);
        }
    }
    void TearDown() override {
        g_scroll_line = 0;
        task_reset_all();
    }
};

}  // namespace bomb_bench
