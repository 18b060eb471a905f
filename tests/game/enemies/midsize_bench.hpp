#pragma once
// The mid-size kinds on the bench: one kind placed on a still path at a fixed point, the players
// fixed, the whole objects task stepped and what it fired recorded.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/items.hpp"
#include "game/play/pickups.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/small_tanks.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace midsize_bench {

using test_support::EnemyScenario;
using test_support::ScenarioBullet;

constexpr std::int16_t KIND_Y = 0x5000, KIND_X = 0x1C00;

// A path from (y, x) that stands still for good (motion byte 0x40) or moves in `motion`.
inline std::uint16_t still_path(EnemyScenario& s, std::int16_t y = KIND_Y, std::int16_t x = KIND_X,
                                std::initializer_list<std::uint8_t> prefix = {}, std::uint8_t motion = 0x40) {
    const auto uy = static_cast<std::uint16_t>(y), ux = static_cast<std::uint16_t>(x);
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy),
                                    static_cast<std::uint8_t>(ux >> 8), static_cast<std::uint8_t>(ux)};
    bytes.insert(bytes.end(), prefix);
    bytes.push_back(motion);
    bytes.push_back(0);
    switch (bytes.size()) {  // the scenario takes an initializer list
    case 6: return s.path({bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]});
    case 8: return s.path({bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]});
    case 10:
        return s.path({bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                       bytes[9]});
    default:
        return s.path({bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                       bytes[9], bytes[10], bytes[11]});
    }
}

// A clean bench: the boot's links stored, effects, bullets, items and pickups empty, no chain running, rank 0, one side.
// With no chain running, a kill's value is the chain's first score (g_p1_chain_first_score).
inline void clean() {
    // The boot's link stores, once per program: the layer draws and the effects follow them.
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(small_tank_draw_routines.data(), 0) == arcade_long_get(slot_placeholder(0)))
        pointer_tables_init();
    explosions_clear();
    wrecks_clear();
    bullets_clear();
    items_clear();
    rank_clear();
    chain_states_clear();
    pickups_clear();
    sprite_lists_reset();
    g_two_player_game = 1;
    g_bomb_entities[0] = 0;
}

// The bullets fired on frame `frame`.
inline std::vector<ScenarioBullet> on_frame(const std::vector<ScenarioBullet>& all, int frame) {
    std::vector<ScenarioBullet> out;
    for (const auto& b : all)
        if (b.frame == frame) out.push_back(b);
    return out;
}
// The frames on which bullets were fired, each once.
inline std::vector<int> shot_frames(const std::vector<ScenarioBullet>& all) {
    std::vector<int> frames;
    for (const auto& b : all)
        if (frames.empty() || frames.back() != b.frame) frames.push_back(b.frame);
    return frames;
}

inline int live_items(const Item* pool, std::size_t n) {
    int live = 0;
    for (std::size_t i = 0; i < n; ++i) live += (pool[i].flags & ITEM_LIVE) != 0;
    return live;
}

// The palettes a kind draws by stage, (base, flash) for stages 1 to 5: the given entries of the
// layer's queue are drawn in the base palette on a frame without a hit and in the base XOR the
// flash on the hit frame. `exactly` non-zero: the layer holds that many entries.
inline void expect_palettes_by_stage(std::uint8_t kind, const std::uint8_t (&palettes)[5][2], SpriteCategory layer,
                                     std::initializer_list<std::size_t> entries, std::size_t exactly = 0) {
    for (std::uint16_t stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(testing::Message() << int{kind} << " stage index " << stage);
        clean();
        EnemyScenario s;
        s.stage(stage);
        s.place(kind, still_path(s)).player1(0x1000, KIND_X).damage(2, 0, 1);
        const std::uint8_t base = palettes[stage][0], flash = palettes[stage][1];
        for (const std::uint8_t palette : {base, static_cast<std::uint8_t>(base ^ flash)}) {
            sprite_lists_reset();
            s.run(1);
            if (exactly != 0) {
                ASSERT_EQ(sprite_queue_used(layer), exactly * SPRITE_ENTRY_BYTES);
            }
            for (const std::size_t entry : entries) {
                ASSERT_GT(sprite_queue_used(layer), entry * SPRITE_ENTRY_BYTES);
                EXPECT_EQ(sprite_queue_entries(layer)[entry].attribute & 31, palette) << "entry " << entry;
            }
        }
    }
    g_stage = g_stage_x2 = g_stage_x4 = 0;
}

// A kind's visibility window at one point: moved there from the bench point, where it has been
// seen, the enemy is removed at once when the point is outside; placed at an outside point it
// stays unseen there, and is seen, not removed, once it comes onto the field.
inline void expect_window_at(std::uint8_t kind, std::int16_t y, std::int16_t x, bool inside) {
    SCOPED_TRACE(testing::Message() << std::hex << y << ", " << x);
    clean();
    {
        EnemyScenario s;
        s.place(kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(2);
        EXPECT_EQ(arcade_byte_read(s.slot(), 23), 1) << "seen";
        s.entity(0)->y = y;
        s.entity(0)->x = x;
        s.run(1);
        EXPECT_EQ(s.removal_frame(), inside ? 0 : 3);
    }
    if (inside) return;
    clean();
    EnemyScenario s;
    s.place(kind, still_path(s, y, x)).player1(0x1000, KIND_X);
    s.run(3);
    ASSERT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(arcade_byte_read(s.slot(), 23), 0) << "not seen outside";
    s.entity(0)->y = KIND_Y;
    s.entity(0)->x = KIND_X;
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(arcade_byte_read(s.slot(), 23), 1) << "seen on the field";
}

}  // namespace midsize_bench
