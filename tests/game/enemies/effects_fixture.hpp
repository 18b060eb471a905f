#pragma once
// A field for the effect pools: the boot's link stores run once, every pool and queue empty, one
// side playing in the first loop, no scroll, no boss and no bomb; frames step the counters the
// way the game step does.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets_neighbours.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

namespace effects_test {

class EffectsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        pc_arcade_address_init();
        // Once per process: a second run would report every checked slot (tests of the boot may
        // have run the stores already).
        if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    }
    void SetUp() override {
        explosions_clear();
        debris_clear();
        sparks_clear();
        wrecks_clear();
        sprite_lists_reset();
        frame_counters_reset();
        g_loop = 0;
        g_stage = 0;
        g_two_player_game = 1;
        g_side_scroll_step = 0;
        g_layer_b_shift = 0;
        g_enemies_stopped = 0;
        g_boss_present = 0;
        g_bomb_entities[0] = 0;
    }
public:
    // The frame's queues emptied and the counters advanced, as between two game steps.
    static void next_frame() {
        sprite_lists_reset();
        frame_counters_advance();
    }
    // Sets the game frame (and its residues) to `frame`.
    static void at_frame(std::uint16_t frame) {
        frame_counters_reset();
        while (g_game_frame != frame) frame_counters_advance();
    }
    static std::vector<SpriteEntry> queued(SpriteCategory category) {
        const SpriteEntry* entries = sprite_queue_entries(category);
        return {entries, entries + sprite_queue_used(category) / SPRITE_ENTRY_BYTES};
    }
};

// An entity-like source record for the spawns: +2 y, +4 x, +26/+27 direction and speed, +28
// attribute.
struct Source {
    std::uint16_t words[16] = {};
    Source(std::int16_t y, std::int16_t x) {
        words[1] = static_cast<std::uint16_t>(y);
        words[2] = static_cast<std::uint16_t>(x);
    }
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words); }
};

}  // namespace effects_test
