#pragma once
// The kind bench's clean start for a mid-boss's own tests, and the BCD sum their score checks
// use.

#include <cstdint>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

namespace test_support {

// The arcade address image ready, the checked pointer tables stored once, no explosions, no
// bullets and empty sprite lists.
inline void midboss_bench_start() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    explosions_clear();
    bullets_clear();
    sprite_lists_reset();
}

// The clean start with the rank cleared and the random sequence from its start.
inline void midboss_bench_start_fresh_rank() {
    midboss_bench_start();
    rank_clear();
    rng_cursor = 0;
}

// The clean start with both players' chains cleared.
inline void midboss_bench_start_no_chains() {
    midboss_bench_start();
    p1_chain_state_clear();
    p2_chain_state_clear();
}

// The sum of two scores of 8 BCD digits (a carry out of the top digit is lost).
inline std::uint32_t bcd_add(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0, carry = 0;
    for (int shift = 0; shift < 32; shift += 4) {
        std::uint32_t d = ((a >> shift) & 15) + ((b >> shift) & 15) + carry;
        carry = d > 9 ? 1 : 0;
        if (carry != 0) d -= 10;
        out |= d << shift;
    }
    return out;
}

}  // namespace test_support
