#pragma once
// The pickup, bee, item and bullet cancel tests' common ground: the scoring fixture's clean state
// (both ships in play, no boss, first stage, normal edition) with empty pickup, item and bullet
// pools, the ground at rest, the frame counters and the random cursor at 0.

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/items.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/play/scoring_fixture.hpp"

class PickupsTest : public ScoringTest {
protected:
    void SetUp() override {
        ScoringTest::SetUp();
        ivory_crown_set(false);
        pickups_clear();
#if !EMBER_EDITION
        std::memset(ivory_crown_pickups, 0, sizeof ivory_crown_pickups);
#endif
        items_clear();
        bullets_clear();
        g_side_scroll_step = 0;
        g_side_scroll_x = 0;
        g_layer_b_shift = 0;
        g_enemies_stopped = 0;
        frame_set(0);
        rng_cursor = 0;
        g_bullet_cancel = 0;
        g_bullet_cancel_kind = 0;
        g_p1_stage_misses = g_p2_stage_misses = 0;
        g_boss_hits = 0;
        g_boss_hit_decay_timer = 0;
        arcade_word_write(g_player1, 2, 0x2000);
        arcade_word_write(g_player1, 4, 0x1000);
        arcade_word_write(g_player2, 2, 0x2000);
        arcade_word_write(g_player2, 4, 0x2800);
    }

    static void frame_set(std::uint16_t frame) {
        g_game_frame = frame;
        g_frame_mod2 = frame & 1;
        g_frame_mod4 = frame & 3;
        g_frame_mod8 = frame & 7;
    }

    // A record at (y, x) whose position spawns take.
    struct Source {
        alignas(4) std::uint16_t words[16]{};
        Source(std::uint16_t y, std::uint16_t x) {
            words[1] = y;
            words[2] = x;
        }
        std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words); }
    };

    // Spawns a pickup of the kind at (y, x) through pickup_spawn_variant_here (draw layer 1 unless
    // given) and returns the record it took.
    static std::uint8_t* spawn(std::uint16_t kind, std::uint16_t y, std::uint16_t x, std::uint16_t layer = 1) {
        ScorePickup* pool = pickups_active_pool();
        std::size_t slot = 0;
        while (slot < PICKUP_SPAWN_SLOTS && pool[slot].flags != 0) ++slot;
        Source source{y, x};
        reg_a6 = source.bytes();
        reg_d0 = static_cast<std::uint32_t>(kind * 4);
        reg_d2 = layer;
        pickup_spawn_variant_here();
        EXPECT_EQ(cond_flag, 0);
        return slot < PICKUP_SPAWN_SLOTS ? reinterpret_cast<std::uint8_t*>(&pool[slot]) : nullptr;
    }

    static std::uint16_t live_pickups() {
        std::uint16_t n = 0;
        for (const ScorePickup& p : g_pickups) n += p.flags != 0;
        return n;
    }

    static std::size_t special_items_drawn() { return g_sprite_special_items_used / SPRITE_ENTRY_BYTES; }

    // One walk of the pool in the given frame, with the queues emptied first.
    static void walk(std::uint16_t frame) {
        frame_set(frame);
        sprite_lists_reset();
        pickups_update();
    }
};
