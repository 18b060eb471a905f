#pragma once
// A clean scoring state for the scoring tests: scores reset, both ships in play with the given
// ship type, laser power 8 and power style 4, no bomb, no boss, first loop, first stage, the
// normal edition, and a recorder of the hyper items spawned.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bombs.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

struct SpawnedItem {
    std::uint16_t code, long_axis;
    bool operator==(const SpawnedItem&) const = default;
};

inline std::vector<SpawnedItem> g_spawned_items;
inline void spawned_item_record() {
    g_spawned_items.push_back({reg_w(reg_d0), reg_w(reg_d6)});
}

// The values of the deferred text writes queued this frame, in queue order.
inline std::vector<std::uint32_t> deferred_values() {
    std::vector<std::uint32_t> values;
    for (const auto& e : g_deferred_text.entries) {
        if (e.cell == DEFERRED_TEXT_END) break;
        values.push_back(e.value);
    }
    return values;
}

// The codes of the score queue's sprites this frame, in queue order.
inline std::vector<std::uint32_t> score_sprite_codes() {
    std::vector<std::uint32_t> codes;
    const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::score);
    const std::size_t count = sprite_queue_used(SpriteCategory::score) / SPRITE_ENTRY_BYTES;
    for (std::size_t i = 0; i < count; ++i)
        codes.push_back((static_cast<std::uint32_t>(entries[i].code_high) << 16) | entries[i].code_low);
    return codes;
}

inline void ivory_crown_set([[maybe_unused]] bool on) {
#if !EMBER_EDITION
    g_ivory_crown_active = on ? 1 : 0;
#endif
}

class ScoringTest : public testing::Test {
protected:
    static void SetUpTestSuite() { pc_arcade_address_init(); }
    void SetUp() override {
        scores_reset();
        score_cells_init();
        players_clear();
        for (auto& w : g_bomb_entities) w = 0;
        g_boss_present = 0;
        g_loop = 0;
        g_stage = 0;
        g_two_player_game = 0;
        g_two_player_state = 1;
        g_simulation_active = 0;
        replay_header_clear();
        g_setting_extend = 0;
        g_setting_start_round = 0;
        g_p1_lives = g_p2_lives = 2;
        g_p1_ship_type = g_p2_ship_type = 0;
        ivory_crown_set(false);
        ship_set(g_player1, 0);
        ship_set(g_player2, 0);
        g_spawned_items.clear();
        g_hyper_item_spawn = spawned_item_record;
        deferred_text_reset();
        sprite_lists_reset();
        reg_d0 = reg_d1 = reg_d2 = reg_d3 = 0;
    }
    void TearDown() override {
        g_hyper_item_spawn = item_spawn_at_y;
        ivory_crown_set(false);
    }

    static void ship_set(std::uint16_t* record, std::uint16_t ship_type, std::uint16_t power_style = 4) {
        arcade_word_write(record, 0, PLAYER_IN_PLAY);
        arcade_word_write(record, 34, 8);
        arcade_word_write(record, 88, ship_type);
        arcade_word_write(record, 90, power_style);
    }
    // A kill of value v credited with the bits.
    static void kill(std::uint32_t value, std::uint32_t bits = CREDIT_P1) {
        reg_d0 = value;
        reg_d1 = bits;
        score_add();
    }
};
