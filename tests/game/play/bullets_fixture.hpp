#pragma once
// The bullet tests' common ground: the boot's links stored, an empty pool, every input of the
// fire entries and the update at rest, and recorders in place of the pickup and spawn-request
// calls.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/bullets_neighbours.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

namespace bullets_test {

struct PickupCall {
    std::uint16_t kind_x4;
    std::uint16_t y, x;
};
struct SpawnRequestCall {
    std::uint16_t kind;
};
inline std::vector<PickupCall> g_pickup_calls;
inline std::vector<SpawnRequestCall> g_spawn_request_calls;
inline std::uint8_t g_request[80];
// The firing enemy slot (80 bytes) and its first entity (32 bytes), in the module image as links
// need them.
alignas(4) inline std::uint8_t g_slot_record[80];
alignas(4) inline std::uint8_t g_entity[32];

inline void record_pickup() {
    g_pickup_calls.push_back({reg_w(reg_d0), arcade_word_read(reg_a6, 2), arcade_word_read(reg_a6, 4)});
    cond_flag = 0;
}
inline void record_spawn_request() {
    g_spawn_request_calls.push_back({reg_w(reg_d0)});
    reg_a0 = g_request;
}

inline EnemyBullet& slot(std::size_t i) { return g_bullets.bullets[i]; }
inline std::uint8_t* slot_bytes(std::size_t i) { return reinterpret_cast<std::uint8_t*>(&g_bullets.bullets[i]); }
inline std::size_t live_count() {
    std::size_t n = 0;
    for (const EnemyBullet& b : g_bullets.bullets) n += (b.flags & BULLET_LIVE) != 0;
    return n;
}

class BulletsTest : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        // The boot's stores, once per program: a second run would report every slot it finds
        // already stored.
        if (arcade_long_get(bullet_type_records[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
        bullets_clear();
        sprite_lists_reset();
        g_loop = 0;
        g_stage = 0;
        g_enemies_stopped = 0;
        g_bullets_blocked = 0;
        g_bomb_entities[0] = 0;
        g_no_enemy_bullets = 0;
        g_attract_demo = 0;
        g_bullet_speed_bonus = 0;
        g_hyper_bullet_speed = 0;
        g_boss_present = 0;
        g_side_scroll_step = 0;
        g_slowdown_setting = 0;
        g_slowdown_timer = 0;
        g_enemy_signal_0 = g_enemy_signal_1 = g_enemy_signal_2 = 0;
        g_game_frame = 0;
        g_frame_mod2 = 0;
#if EMBER_EDITION
        g_ember_boss_form = 0;
        g_twin_boss_bullets_halved = 1;
        g_twin_boss_bullet_speed_limit = 42;
        g_twin_boss_first_bullets = g_twin_boss_second_bullets = 0;
#else
        g_ivory_crown_active = 0;
#endif
        std::fill(std::begin(g_player1), std::end(g_player1), 0);
        std::fill(std::begin(g_player2), std::end(g_player2), 0);
        g_pickup_calls.clear();
        g_spawn_request_calls.clear();
        bullets_neighbour_calls_for_test(record_pickup, record_spawn_request);
        std::fill(std::begin(g_slot_record), std::end(g_slot_record), 0);
        std::fill(std::begin(g_entity), std::end(g_entity), 0);
        arcade_long_write(slot_record, 6, pc_arcade_address_encode(entity));
        reg_a5 = slot_record;
        reg_a6 = entity;
    }
    void TearDown() override {
        bullets_neighbour_calls_for_test(nullptr, nullptr);
        std::fill(std::begin(g_player1), std::end(g_player1), 0);
        std::fill(std::begin(g_player2), std::end(g_player2), 0);
        bullets_clear();
        sprite_lists_reset();
        g_loop = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }

    // One game frame of the update, with the frame counters of frame `frame`.
    void run_frame(std::uint16_t frame) {
        g_game_frame = frame;
        g_frame_mod2 = frame & 1;
        g_sprite_bullets_used = 0;
        g_sprite_bullets2_used = 0;
        bullets_update();
    }

    std::uint8_t* const slot_record = g_slot_record;
    std::uint8_t* const entity = g_entity;
};

// The fire registers: speed word, type, direction byte, position and offset pairs.
inline void fire_registers(std::int16_t speed, std::uint16_t type, std::uint8_t direction, std::uint16_t y,
                           std::uint16_t x, std::uint32_t offset = 0, std::uint32_t d4 = 0, std::uint32_t d5 = 0) {
    reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(speed)) << 16) | type;
    reg_d1 = direction;
    reg_d2 = (static_cast<std::uint32_t>(y) << 16) | x;
    reg_d3 = offset;
    reg_d4 = d4;
    reg_d5 = d5;
}

}  // namespace bullets_test
