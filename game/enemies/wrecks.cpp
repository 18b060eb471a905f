/*
 * Keeps a fixed pool of wreck records that are spawned, animated, scrolled, drawn and released. A
 * spawn takes the first record whose flags word is zero, fills it from the setup of its kind and
 * frees it again when the crowding check refuses the spot. The update then walks the live records
 * until it has met as many as g_wreck_count says. Flags and count must therefore change together:
 * a count that is too low leaves live records unprocessed.
 */
#include "game/enemies/effects.hpp"

#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects_local.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets_neighbours.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"

constinit Wreck g_wrecks[WRECK_COUNT]{};
constinit std::int16_t g_wreck_count = 0;
constinit std::int16_t g_wreck_same_x_allowance = 0;
constinit std::int16_t g_wreck_kind1_allowance = 0;

namespace {

// The new wreck's y moves this far away while the crowding check runs, so that it never counts
// as near itself.
constexpr std::int16_t CROWDING_AWAY = 0x4400;
constexpr std::uint16_t NEAR = 2048, NEAR_KIND1 = 2560;
constexpr std::uint16_t KIND_BITS = 0x3C, KIND1 = 4;
constexpr std::uint16_t FINAL_STAGE = 4;
constexpr std::uint8_t BOSS_PHASE_NO_CROWDING = 0x40;

// The full pool is open only to a two-player game with g_loop at 0. wrecks_update still scans all
// WRECK_COUNT records, so wrecks beyond the smaller limit run out normally if the limit drops.
std::size_t wrecks_usable() {
    return (g_two_player_game != 0 && g_loop == 0) ? WRECK_COUNT : WRECK_COUNT_LIMITED;
}

// The crowding check of the new record `w` (its y and x already written): false when the spot
// is crowded.
bool wreck_spot_free(Wreck& w, std::size_t usable) {
    const std::int16_t y = w.y, x = w.x;
    // Only y moves: the new record is already live and still matches its own x, so it uses one of
    // the two same-x allowances. One other wreck may share the exact x; a second one refuses the
    // spot.
    w.y = static_cast<std::int16_t>(w.y + CROWDING_AWAY);
    g_wreck_same_x_allowance = 2;
    g_wreck_kind1_allowance = 10;
    for (std::size_t i = 0; i < usable; ++i) {
        const Wreck& r = g_wrecks[i];
        if ((r.flags & WRECK_LIVE) == 0) continue;
        if (r.x == x) {
            if (g_wreck_same_x_allowance == 0) return false;
            --g_wreck_same_x_allowance;
        }
        std::uint16_t threshold = NEAR;
        // The kind sits in bits 2 to 5 of the flags: 0x8004 AND 0x3C gives 4, kind 1. With g_loop
        // nonzero such wrecks need more distance and are also capped in number.
        if (g_loop != 0 && (r.flags & KIND_BITS) == KIND1) {
            if (g_wreck_kind1_allowance == 0) return false;
            --g_wreck_kind1_allowance;
            threshold = NEAR_KIND1;
        }
        reg_set_w(reg_d0, static_cast<std::uint16_t>(y));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(x));
        reg_set_w(reg_d2, static_cast<std::uint16_t>(r.y));
        reg_set_w(reg_d3, static_cast<std::uint16_t>(r.x));
        distance_between();
        if (reg_w(reg_d0) < threshold) return false;
    }
    w.y = y;
    return true;
}

void wreck_init(Wreck& w, const WreckSetup& s, std::size_t usable, std::uint8_t draw_code) {
    const bool crowding = !(g_stage == FINAL_STAGE && (boss_present_b1() & BOSS_PHASE_NO_CROWDING) != 0);
    if (crowding && !wreck_spot_free(w, usable)) {
        // Zero flags return the record to the pool. This happens before g_wreck_count rises, so a
        // refusal leaves the count right.
        w.flags = 0;
        return;
    }
    w.offset_y = static_cast<std::int16_t>(s[1]);
    w.offset_x = static_cast<std::int16_t>(s[2]);
    rng_next_bit();
    arcade_byte_write(&w, 29, reg_w(reg_d0) == 0 ? 0x20 : 0);
    w.size = s[3];
    arcade_byte_write(&w, 28, 0x1E);
    w.setup_word4 = s[4];
    rng_next_0_to_2();
    // Frame entries are four bytes, a sprite word and a code: a draw of 2 starts at offset 8, the
    // third entry.
    w.frame_offset = static_cast<std::uint16_t>(4 * reg_d0);
    w.frame_restart = s[5];
    arcade_byte_write(&w, 31, draw_code);
    w.release_line = static_cast<std::int16_t>(s[6]);
    // The sign of setup word 7 picks the draw among the frame links; the setups of wrecks_data.cpp
    // hold 0 there.
    const auto choice = static_cast<std::int16_t>(s[7]);
    if (choice < 0)
        rng_next_bit();
    else if (choice == 0)
        rng_next_0_to_2();
    else
        rng_next_0_to_3();
    // The setups hold three links: a choice of four would read past them.
    const std::uint32_t r = reg_w(reg_d0);
    if (r >= 3) routine_table_fatal("Wreck frame list past its setup", r);
    w.frames = {s[8 + 2 * r], s[9 + 2 * r]};
    const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(w.frames)));
    // The first frame is loaded here because wrecks_update refreshes the sprite only when
    // g_frame_mod2 is 0.
    w.sprite_word = arcade_word_read(list, w.frame_offset);
    w.sprite_code = arcade_word_read(list, w.frame_offset + 2u);
    ++g_wreck_count;
    arcade_byte_write(&w, 30, 0);
}

void wreck_spawn_at(std::uint32_t pair) {
    const std::uint32_t d0 = reg_d0, d1 = reg_d1, d2 = reg_d2, d3 = reg_d3, d4 = reg_d4;
    const std::size_t usable = wrecks_usable();
    std::size_t i = 0;
    while (i < usable && g_wrecks[i].flags != 0) ++i;
    // A full pool reports cond_flag 1. A crowded spot ends with cond_flag 0 instead, and reg_a0
    // then points at a record whose flags are 0.
    if (i == usable) {
        reg_a0 = effect_bytes(g_wrecks[usable - 1]);
        reg_d3 = 0x0000FFFF;
        cond_flag = 1;
        return;
    }
    // With reg_d0 at 8 the index is 2, and wreck_setup_2 carries the same kind bits in its flags
    // word, 0x8008.
    const WreckSetup& s = *routine_at(wreck_setups, (d0 >> 2) & 0xF, "Wreck kind past its setups");
    Wreck& w = g_wrecks[i];
    w.flags = s[0];
    effect_pair_store(pair, w.y, w.x);
    reg_a0 = effect_bytes(w);
    wreck_init(w, s, usable, reg_b(d1));
    reg_d0 = d0, reg_d1 = d1, reg_d2 = d2, reg_d3 = d3, reg_d4 = d4;
    cond_flag = 0;
}

std::uint32_t source_pair() {
    return effect_pair(static_cast<std::int16_t>(arcade_word_read(reg_a6, 2)),
                       static_cast<std::int16_t>(arcade_word_read(reg_a6, 4)));
}

}  // namespace

void wrecks_clear() {
    std::memset(g_wrecks, 0, sizeof g_wrecks);
    g_wreck_count = 0;
    g_wreck_same_x_allowance = 0;
    g_wreck_kind1_allowance = 0;
}

void wreck_spawn() { wreck_spawn_at(source_pair()); }
// The offset is added as one 32-bit value, so a carry out of the low half reaches the high half.
void wreck_spawn_a() { wreck_spawn_at(source_pair() + reg_d2); }
void wreck_spawn_b() { wreck_spawn_at(reg_d2); }

void wrecks_update() {
    if (g_wreck_count == 0) return;
    // A copy, because releases lower g_wreck_count while the loop still counts the records left to
    // visit.
    std::int16_t left = g_wreck_count;
    for (std::size_t i = 0; i < WRECK_COUNT && left > 0; ++i) {
        Wreck& w = g_wrecks[i];
        if ((w.flags & WRECK_LIVE) == 0) continue;
        --left;
        if (g_frame_mod2 == 0) {
            const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(w.frames)));
            w.sprite_word = arcade_word_read(list, w.frame_offset);
            w.sprite_code = arcade_word_read(list, w.frame_offset + 2u);
            // The offset counts down and wraps to frame_restart: 8, 4, 0, 12, 8.
            const auto next = static_cast<std::int16_t>(w.frame_offset - 4);
            w.frame_offset = next < 0 ? w.frame_restart : static_cast<std::uint16_t>(next);
        }
        reg_a6 = effect_bytes(w);
        entity_follow_scroll();
        w.x = static_cast<std::int16_t>(w.x - static_cast<std::int16_t>(g_side_scroll_step));
        // With a release line of -1024, y = -1024 stays and y = -1025 goes, but only on a frame
        // where g_frame_mod8 is 0.
        if (g_frame_mod8 == 0 && w.release_line > w.y) {
            w.flags = 0;
            --g_wreck_count;
            continue;
        }
        effect_draw(arcade_byte_read(&w, 31));
    }
}
