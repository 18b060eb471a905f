/*
 * Keeps a fixed pool of explosions moving, animating and drawing. A spawn takes a free record,
 * resets it and returns its address in reg_a0; the caller then writes position, draw code and
 * motion before the next update. The update counts down a record's delay, starts its script once
 * and steps it until it leaves the field or its timing list ends, which frees the record by
 * setting its kind to 0. The bursts spawn a series of pieces with staggered delays.
 */
#include "game/enemies/effects.hpp"

#include <cstring>

#include "game/enemies/effects_local.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets_neighbours.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "platform/host/arcade_address.hpp"

// A record with kind 0 is free. The spare record lies outside the updated array and takes the
// writes of callers whose spawn found no room.
constinit ExplosionPool g_explosion_pool{};

namespace {

constexpr std::uint16_t KIND_SECOND_TABLE = 0x80;
constexpr std::uint16_t KIND_ENTRY = 0x7F;
constexpr std::uint16_t ITEM_HEADER = 0xFFFF;
constexpr std::uint16_t TIMING_END = 0xFFFF;
// Off-field release: ((x + margin) & 0xFFFF) at or past the x limit, likewise for y.
constexpr std::uint16_t FIELD_MARGIN = 0x1000, FIELD_X_LIMIT = 0x5800, FIELD_Y_LIMIT = 0xF000;

// Reads the frame list under the cursor: performs headers and shifts, stores the frame entry
// it stops on and moves the cursor past it. reg_d0 = the entry's two words, the first high.
void explosion_next_frame(Explosion& e) {
    const std::uint32_t cursor = arcade_long_get(e.frame_cursor);
    const auto* item = static_cast<const std::uint16_t*>(pc_arcade_address_decode(cursor));
    std::uint32_t read = 0;
    // The top bit of the first word tells a four-word header or shift from a two-word frame entry.
    // After one header and one frame, read is 4 and the cursor moves 2 x (4 + 2) = 12 bytes.
    while (static_cast<std::int16_t>(item[read]) < 0) {
        if (item[read] == ITEM_HEADER) {
            e.size = item[read + 1];
            e.offset_y = static_cast<std::int16_t>(item[read + 2]);
            e.offset_x = static_cast<std::int16_t>(item[read + 3]);
        } else {
            const std::uint32_t pair = effect_pair(e.y, e.x) + ((static_cast<std::uint32_t>(item[read + 2]) << 16) |
                                                                 item[read + 3]);
            effect_pair_store(pair, e.y, e.x);
        }
        read += 4;
    }
    e.sprite_word = item[read];
    e.sprite_code = item[read + 1];
    reg_d0 = (static_cast<std::uint32_t>(e.sprite_word) << 16) | e.sprite_code;
    // Packed addresses count bytes, so the cursor moves like a pointer.
    arcade_long_set(e.frame_cursor, cursor + 2 * (read + 2));
}

void explosion_start(Explosion& e) {
    const ExplosionScriptTable& table = (e.kind & KIND_SECOND_TABLE) ? explosion_scripts_b : explosion_scripts;
    const std::size_t entry = e.kind & KIND_ENTRY;
    const std::uint32_t frames = arcade_long_get(table[2 * entry]);
    const std::uint32_t timings = arcade_long_get(table[2 * entry + 1]);
    const auto* timing = static_cast<const std::uint16_t*>(pc_arcade_address_decode(timings));
    // explosion_step counts this down in the same update, hence the extra 1. A timing of 2 becomes
    // 3, then shows the frame at 2, 1 and 0: three updates, the same as for later frames, which
    // load after the countdown.
    e.frame_updates = static_cast<std::int16_t>(timing[0] + 1);
    arcade_long_set(e.timing_cursor, timings + 2);
    arcade_long_set(e.frame_cursor, frames);
    explosion_next_frame(e);
    effect_pair_store(effect_pair(e.y, e.x) + arcade_long_get(e.start_offset), e.y, e.x);
}

// Steps 4-11 of a started explosion's update; false when it was released.
bool explosion_step(Explosion& e, bool draw) {
    // Debris spawns once, then -1 marks it done. From the top, reg_d0 holds draw code, debris byte
    // and variant: 16, 3 and 2 give 0x10030002.
    if (e.debris >= 0) {
        reg_a6 = effect_bytes(e);
        const auto high = static_cast<std::uint16_t>(e.debris | (e.draw_code << 8));
        reg_d0 = (static_cast<std::uint32_t>(high) << 16) | e.debris_variant;
        debris_spawn();
        e.debris = -1;
    }
    e.x = static_cast<std::int16_t>(e.x - static_cast<std::int16_t>(g_side_scroll_step));
    if (e.ground != 0) {
        reg_a6 = effect_bytes(e);
        entity_follow_scroll();
    }
    // Speed and direction become a velocity once; clearing the speed keeps later updates from
    // overwriting a velocity that deceleration has changed.
    if (const std::uint8_t speed = arcade_byte_read(&e, 27); speed != 0) {
        reg_d0 = speed;
        reg_d1 = arcade_byte_read(&e, 26);
        velocity_from_dir256();
        e.velocity_y = static_cast<std::int16_t>(reg_w(reg_d2));
        e.velocity_x = static_cast<std::int16_t>(reg_w(reg_d3));
        arcade_byte_write(&e, 27, 0);
    }
    if (e.decel_y != 0 || e.decel_x != 0) {
        // With byte 32 at 3 the velocity changes on one update in four: three count down, the
        // fourth reloads and subtracts.
        if (const std::uint8_t countdown = arcade_byte_read(&e, 33); countdown != 0) {
            arcade_byte_write(&e, 33, static_cast<std::uint8_t>(countdown - 1));
        } else {
            arcade_byte_write(&e, 33, arcade_byte_read(&e, 32));
            e.velocity_y = static_cast<std::int16_t>(e.velocity_y - e.decel_y);
            e.velocity_x = static_cast<std::int16_t>(e.velocity_x - e.decel_x);
        }
    }
    e.x = static_cast<std::int16_t>(e.x + e.velocity_x);
    e.y = static_cast<std::int16_t>(e.y + e.velocity_y);
    // The 16-bit wrap turns each two-sided test into one comparison: x stays on the field from
    // -0x1000 up to 0x47FF, since 0x4800 + 0x1000 reaches 0x5800.
    if (static_cast<std::uint16_t>(e.x + FIELD_MARGIN) >= FIELD_X_LIMIT ||
        static_cast<std::uint16_t>(e.y + FIELD_MARGIN) >= FIELD_Y_LIMIT) {
        e.kind = 0;
        return false;
    }
    e.frame_updates = static_cast<std::int16_t>(e.frame_updates - 1);
    if (e.frame_updates < 0) {
        const std::uint32_t timings = arcade_long_get(e.timing_cursor);
        const std::uint16_t timing = *static_cast<const std::uint16_t*>(pc_arcade_address_decode(timings));
        // The end is found here, before the frame list is read, because the frame list has no end
        // mark.
        if (timing == TIMING_END) {
            e.kind = 0;
            return false;
        }
        e.frame_updates = static_cast<std::int16_t>(timing);
        arcade_long_set(e.timing_cursor, timings + 2);
        explosion_next_frame(e);
    }
    if (draw) {
        reg_a6 = effect_bytes(e);
        effect_draw(e.draw_code);
    }
    return true;
}

struct BurstPiece {
    std::uint8_t kind, speed, delay;
};
constexpr BurstPiece burst_large[] = {{7, 5, 0},   {4, 7, 1},   {7, 10, 2},  {4, 14, 3},
                                      {7, 18, 6},  {4, 22, 8},  {7, 28, 10}, {5, 34, 12},
                                      {4, 40, 14}, {5, 46, 16}, {5, 52, 18}};
constexpr BurstPiece burst_medium[] = {{7, 5, 0},  {4, 7, 1},  {7, 10, 2},  {4, 14, 3},
                                       {5, 18, 6}, {4, 22, 8}, {5, 28, 10}, {5, 34, 12}};
constexpr BurstPiece burst_small[] = {{4, 5, 0}, {7, 7, 1}, {4, 10, 2}, {5, 14, 3}, {5, 18, 6}};

template <std::size_t N>
void explosion_burst(const BurstPiece (&pieces)[N]) {
    const std::uint16_t shift = reg_w(reg_d0);
    reg_d6 = shift;
    const std::uint8_t direction = reg_b(reg_d1);
    const std::uint32_t position = reg_d2;
    const std::uint16_t draw_code = reg_w(reg_d3);
    for (const BurstPiece& piece : pieces) {
        reg_set_w(reg_d0, piece.kind);
        explosion_spawn();
        auto& e = *reinterpret_cast<Explosion*>(reg_a0);
        e.draw_code = draw_code;
        effect_pair_store(position, e.y, e.x);
        // A shift of 1 halves the speeds, 28 to 14; from 8 on the speed is 0 and the piece gets no
        // velocity.
        arcade_byte_write(&e, 27, static_cast<std::uint8_t>(shift >= 8 ? 0 : piece.speed >> shift));
        arcade_byte_write(&e, 26, direction);
        rng_next();
        // The signed random byte divided by four is -32 to 31, so a piece strays at most an eighth
        // of a turn; the byte sum wraps past 255.
        const auto spread = static_cast<std::int8_t>(static_cast<std::int8_t>(reg_b(reg_d0)) >> 2);
        arcade_byte_write(&e, 26, static_cast<std::uint8_t>(arcade_byte_read(&e, 26) + spread));
        e.delay = piece.delay;
    }
}

}  // namespace

void explosions_clear() { std::memset(&g_explosion_pool, 0, sizeof g_explosion_pool); }

void explosion_spawn() {
    const std::uint16_t kind = reg_w(reg_d0);
    reg_a0 = effect_bytes(g_explosion_pool.spare);
    // The test looks at the low seven bits, so the second-table bit passes; a refused kind leaves
    // reg_a0 on the spare record.
    if ((kind & KIND_ENTRY) >= EXPLOSION_SCRIPT_ENTRIES) return;
    for (Explosion& e : g_explosion_pool.records) {
        if (e.kind != 0) continue;
        // Bit 0x8000 makes even kind 0 count as occupied.
        e.kind = static_cast<std::uint16_t>(kind | 0x8000);
        e.ground = 0;
        e.debris = -1;
        e.delay = 0;
        e.drift = 0;
        arcade_byte_write(&e, 28, 0x1E);
        arcade_byte_write(&e, 29, 0);
        e.draw_code = 0;
        e.decel_y = 0;
        e.decel_x = 0;
        e.start_offset = {};
        e.velocity_y = 0;
        e.velocity_x = 0;
        reg_a0 = effect_bytes(e);
        return;
    }
}

void explosions_update() {
    // While a bomb runs, explosions are drawn on odd game frames only.
    const bool draw = (g_bomb_entities[0] & 0x8000) == 0 || (g_game_frame & 1) != 0;
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
        Explosion& e = g_explosion_pool.records[i];
        reg_a6 = effect_bytes(e);
        reg_set_w(reg_d7, static_cast<std::uint16_t>(EXPLOSION_COUNT - 1 - i));
        if (e.kind == 0) continue;
        if (e.delay != 0) {
            // A delay of 1 skips one update, and a waiting record neither moves nor draws.
            --e.delay;
            continue;
        }
        if ((e.kind & EXPLOSION_STARTED) == 0) {
            e.kind |= EXPLOSION_STARTED;
            explosion_start(e);
        }
        explosion_step(e, draw);
    }
}

void explosion_burst_large() { explosion_burst(burst_large); }
void explosion_burst_medium() { explosion_burst(burst_medium); }
void explosion_burst_small() { explosion_burst(burst_small); }
