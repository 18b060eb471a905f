#pragma once

// The bomb tests' start: a game with both sides in play, player 1's ship seen in play, the bomb
// parts, the afterglow, the laser bomb's hit and the side scroll cleared, and neither ship moved;
// a bomb started and stepped as the player update does it.

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bombs.hpp"
#include "game/play/collision.hpp"
#include "game/play/players.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/sprite_queue.hpp"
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
    // The bomb's header as the player update writes it.
    static void start(int side, std::uint16_t type, bool laser) {
        std::uint8_t* const r = player_record(side);
        std::uint8_t* const header = reinterpret_cast<std::uint8_t*>(g_bomb_entities);
        arcade_word_write(header, 0, static_cast<std::uint16_t>(0x8000 | (side ? 0x80 : 0) | type | (laser ? 1 : 0)));
        arcade_word_write(header, 2, arcade_word_read(r, pr::pos_long));
        arcade_word_write(header, 4, arcade_word_read(r, pr::pos_short));
        arcade_word_write(r, pr::flags, static_cast<std::uint16_t>(arcade_word_read(r, pr::flags) | PLAYER_BOMBER));
    }
    static void step() {
        ++g_game_frame;
        sprite_lists_reset();
        bombs_update();
    }
};

}  // namespace bomb_bench
