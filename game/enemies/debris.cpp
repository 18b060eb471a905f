/*
 * Runs a fixed pool of thrown pieces from spawn to release. debris_spawn claims free records and
 * debris_init fills each from a pattern record and random draws; debris_update then hands each
 * live record to debris_step, which moves, culls, animates, ages and draws it. Arguments travel in
 * the register globals: reg_a6 is the source during a spawn but the piece itself during an update.
 * g_debris_count must match the records with non-zero flags, because the update stops once it has
 * seen that many.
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

constinit Debris g_debris[DEBRIS_COUNT]{};
constinit std::int16_t g_debris_count = 0;
constinit std::uint32_t debris_spawn_state = 0;

// Indexed like debris_pattern_records, so both must keep the same order. Only pattern 0 also draws
// its frame list at random.
constinit const std::array<Routine, DEBRIS_PATTERN_COUNT> debris_start_routines{
    debris_pattern_random, debris_delay_random, debris_delay_random, debris_delay_random, debris_delay_random};

namespace {

// Field tests, made on every eighth frame only: ((x + margin) & 0xFFFF) at or past the limit,
// likewise for y (a directed piece while a boss is present: y itself, unsigned).
constexpr std::uint16_t FIELD_X_MARGIN = 0x400, FIELD_X_LIMIT = 0x4000;
// Adding the margin before an unsigned compare tests both edges at once: x stays from -1024 to
// 15359 (-16 to just under 240 pixels), and a y of -0x601 wraps to 0xFFFF and is out.
constexpr std::uint16_t FIELD_Y_MARGIN = 0x600, FIELD_Y_LIMIT = 0x7C00, BOSS_Y_LIMIT = 0x7000;

// Records the spawn searches: 10 while both sides play or in the second loop, else 20.
std::size_t debris_usable() {
    return (g_two_player_game == 0 || g_loop != 0) ? DEBRIS_COUNT_LIMITED : DEBRIS_COUNT;
}

std::uint8_t speed_of(const Debris& d) { return arcade_byte_read(&d, 27); }
void speed_set(Debris& d, std::uint8_t speed) { arcade_byte_write(&d, 27, speed); }

// Sets up the piece at reg_a0 from the spawn word (reg_a6 = the source).
void debris_init(std::uint32_t word, bool several) {
    auto& d = *reinterpret_cast<Debris*>(reg_a0);
    const auto* source = reg_a6;
    const auto b = static_cast<std::uint8_t>(word >> 8);
    std::uint8_t selector;
    // Bit 7 of this byte marks a directed piece; the sign of variant carries that to debris_step.
    if (b < 0x80) {
        selector = b;
        d.flags = DEBRIS_LIVE;
        d.variant = b;
    } else if ((b & 1) != 0) {
        selector = static_cast<std::uint8_t>(~b);
        d.flags = DEBRIS_LIVE;
        d.variant = static_cast<std::int8_t>(b);
    } else {
        // Directed selectors are stored inverted, with bit 0 clear for a narrow piece. 0xFB and
        // 0xFA both give selector 4 and variant -5, but 0xFA also sets DEBRIS_NARROW.
        selector = static_cast<std::uint8_t>(~b & 0xFE);
        d.flags = DEBRIS_LIVE | DEBRIS_NARROW;
        d.variant = static_cast<std::int8_t>(b | 1);
    }
    // Bits 2-4 of the selector: 0x0B gives pattern 2. Values above 4 have no pattern listed.
    const std::size_t pattern_index = (selector & 0x1C) / 4u;
    d.y = static_cast<std::int16_t>(arcade_word_read(source, 2));
    d.x = static_cast<std::int16_t>(arcade_word_read(source, 4));
    // A lone piece starts exactly on its source; the pieces of a group are scattered along x only.
    if (several) {
        rng_next_pair_medium_d4();
        d.x = static_cast<std::int16_t>(d.x + static_cast<std::int16_t>(reg_w(reg_d4)));
    }
    const DebrisPattern& p = *routine_at(debris_pattern_records, pattern_index, "Debris pattern past its table");
    d.offset_y = static_cast<std::int16_t>(p[0]);
    d.offset_x = static_cast<std::int16_t>(p[1]);
    rng_next_bit();  // drawn and not used: keeps the random sequence
    d.attribute = 0x1E;
    d.draw_code = 0;
    d.size = p[2];
    d.frames = {p[3], p[4]};
    d.rise = p[5];
    d.blink = p[6];
    d.frame_offset = p[7];
    d.frame_restart = p[7];
    rng_next_unsigned();
    speed_set(d, static_cast<std::uint8_t>((reg_w(reg_d0) & 0xF) + 26));
    rng_next_wide();
    d.life = static_cast<std::uint16_t>(4 * static_cast<std::int16_t>(reg_w(reg_d0)) + 48);
    // Must follow the frame_offset setup, since the start routine subtracts from it; frame_restart
    // keeps the full 124.
    call_routine(routine_at(debris_start_routines, pattern_index));

    std::uint8_t direction;  // 64 steps
    if (d.variant >= 0) {
        rng_next_masked();
        direction = static_cast<std::uint8_t>(reg_d0);
        // Turns directions 22 to 42 by half a turn, so that band stays empty: 22 becomes 54 and 42
        // becomes 10.
        if (direction >= 22 && direction <= 42) direction = static_cast<std::uint8_t>((direction + 32) & 63);
        if ((d.variant & 0x20) != 0) {
            // Squeezes the remaining directions into 21 to 42, the side avoided above: 0 gives 32,
            // 21 gives 42, 43 gives 21 and 63 gives 31.
            direction = static_cast<std::uint8_t>((((direction + 22) / 2) & 31) + 21);
            d.variant = static_cast<std::int16_t>(d.variant & ~0x20);
        }
    } else {
        arcade_byte_write(&d, 33, static_cast<std::uint8_t>(d.rise + 16));
        rng_next_unsigned();
        const auto r = static_cast<std::uint8_t>(reg_w(reg_d0) & 0xF);
        const std::uint8_t speed = speed_of(d);
        // From a base of 26 to 41, a narrow piece ends at 18 to 40 and any other directed piece at
        // 26 to 56.
        speed_set(d, static_cast<std::uint8_t>((d.flags & DEBRIS_NARROW) ? speed - 8 + r / 2 : speed + r));
        rng_next();
        // A signed byte shifted by two gives -32 to 31, up to half a turn either way in 64 steps.
        const auto spread = static_cast<std::int8_t>(static_cast<std::int8_t>(reg_b(reg_d0)) >> 2);
        direction = static_cast<std::uint8_t>((word >> 24) + spread);
    }
    if (direction > 31) arcade_byte_write(&d, 29, static_cast<std::uint8_t>(arcade_byte_read(&d, 29) | 0x20));
    // Converts 64 steps to 256; the byte cast wraps sums below zero, so 250 (-6) becomes 232,
    // which is step 58.
    arcade_byte_write(&d, 26, static_cast<std::uint8_t>(direction * 4));
}

// The frame state of the update, read once at its start.
struct DebrisFrame {
    bool boss;
    std::uint16_t game_frame, mod8, mod2;
};

// The flags and the count must change together, or debris_update would stop too early or scan for
// pieces that are gone.
void debris_release(Debris& d) {
    d.flags = 0;
    --g_debris_count;
}

// One live piece's update (reg_a6 = the piece).
void debris_step(Debris& d, const DebrisFrame& f) {
    const bool directed = d.variant < 0;
    std::uint8_t speed = speed_of(d);
    if (!directed) {
        if (speed != 0) {
            // Undirected pieces lose one speed step every second frame down to 8, then one every
            // fourth frame, and settle at 5.
            if (speed > 8) {
                if ((f.game_frame & 1) == 0) --speed;
            } else if (speed >= 6 && (f.game_frame & 3) == 0) {
                --speed;
            }
            speed_set(d, speed);
            reg_d0 = speed;
            reg_d1 = arcade_byte_read(&d, 26);
            velocity_from_dir256();
            const auto vy = static_cast<std::int16_t>(reg_w(reg_d2));
            const auto vx = static_cast<std::int16_t>(reg_w(reg_d3));
            d.y = static_cast<std::int16_t>(d.y + vy);
            // The x velocity is cut to about three quarters: 100 moves the piece by 75.
            d.x = static_cast<std::int16_t>(d.x + vx - (vx >> 2));
        }
        // The constant pull outweighs the speed term more as the piece slows: -6 at speed 41, -78
        // at speed 5.
        d.y = static_cast<std::int16_t>(d.y + 2 * speed - 88);
    } else if (f.boss) {
        // With a boss present a directed piece does not slow down, and y also loses the byte +33
        // set by debris_init, 0x70 + 16 = 128, or two pixels.
        entity_advance256();
        d.y = static_cast<std::int16_t>(d.y - arcade_byte_read(&d, 33));
    } else {
        if (speed > 2) {
            if (speed > 8) {
                --speed;
            } else if (speed >= 6 && (f.game_frame & 3) == 0) {
                --speed;
            }
            speed_set(d, speed);
            entity_advance256();
        }
        d.y = static_cast<std::int16_t>(d.y - 32);
    }
    d.x = static_cast<std::int16_t>(d.x - static_cast<std::int16_t>(g_side_scroll_step));

    if (f.mod8 == 0) {
        const bool x_out = static_cast<std::uint16_t>(d.x + FIELD_X_MARGIN) >= FIELD_X_LIMIT;
        const bool y_out = (directed && f.boss) ? static_cast<std::uint16_t>(d.y) >= BOSS_Y_LIMIT
                                                : static_cast<std::uint16_t>(d.y + FIELD_Y_MARGIN) >= FIELD_Y_LIMIT;
        if (x_out || y_out) {
            debris_release(d);
            return;
        }
    }

    speed = speed_of(d);
    // The animation slows with the piece: speed 20 skips four entries an update, 12 two and 8 one.
    const unsigned steps = speed > 13 ? 4 : speed >= 10 ? 2 : 1;
    const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(d.frames)));
    d.sprite_word = arcade_word_read(list, d.frame_offset);
    d.sprite_code = arcade_word_read(list, d.frame_offset + 2u);
    // Entries are four bytes and run backwards, wrapping after entry 0. Four steps from offset 8
    // go 4, 0, 124, 120.
    for (unsigned i = 0; i < steps; ++i)
        d.frame_offset = d.frame_offset < 4 ? d.frame_restart : static_cast<std::uint16_t>(d.frame_offset - 4);

    if (d.life != 0) {
        --d.life;
    } else {
        // The blink countdown is the low byte of its word.
        const auto blink = static_cast<std::uint8_t>(d.blink - 1);
        // Only the low byte counts, so the high byte is kept. From 30, the piece is released on
        // the 30th update after its life runs out.
        d.blink = static_cast<std::uint16_t>((d.blink & 0xFF00) | blink);
        if (blink == 0) {
            debris_release(d);
            return;
        }
        // While blinking, the piece still moves and animates but is drawn on alternate frames
        // only.
        if (f.mod2 == 0) return;
    }
    effect_draw(d.draw_code);
}

}  // namespace

void debris_pattern_random() {
    auto& d = *reinterpret_cast<Debris*>(reg_a0);
    rng_next_0_to_3();
    d.frames = debris_random_patterns[reg_d0 & 3];
    rng_next_0_to_3();
    d.frame_offset = static_cast<std::uint16_t>(d.frame_offset - (32 * reg_d0 + 28));
}

// Starts the piece at offset 96, 64, 32 or 0 (124 less 28 and 32 times the draw), so pieces
// spawned together do not turn in step.
void debris_delay_random() {
    auto& d = *reinterpret_cast<Debris*>(reg_a0);
    rng_next_0_to_3();
    d.frame_offset = static_cast<std::uint16_t>(d.frame_offset - (32 * reg_d0 + 28));
}

void debris_clear() {
    std::memset(g_debris, 0, sizeof g_debris);
    g_debris_count = 0;
}

void debris_spawn() {
    const std::uint32_t word = reg_d0;
    // The random draws and debris_init work through these registers, so they are saved here and
    // restored for the caller.
    const std::uint32_t d1 = reg_d1, d2 = reg_d2, d4 = reg_d4, d5 = reg_d5, d6 = reg_d6, d7 = reg_d7;
    // The count is stored less one, so a zero byte still throws one piece and 0xFF asks for 256.
    const unsigned pieces = ((word >> 16) & 0xFF) + 1;
    const std::size_t usable = debris_usable();
    cond_flag = 0;
    reg_loop_start(reg_d3, pieces);
    do {
        std::size_t i = 0;
        while (i < usable && g_debris[i].flags != 0) ++i;
        if (i == usable) {
            // Pieces already placed stay live when the pool runs out; only the rest are dropped.
            cond_flag = 1;
            break;
        }
        reg_a0 = effect_bytes(g_debris[i]);
        debris_spawn_state = word;
        debris_init(word, pieces > 1);
        ++g_debris_count;
    } while (reg_loop_next(reg_d3));
    reg_d0 = word;
    reg_d1 = cond_flag != 0 ? 0x0000FFFFu : d1;
    reg_d2 = d2;
    reg_d4 = d4;
    reg_d5 = d5;
    reg_d6 = d6;
    reg_d7 = d7;
}

void debris_update() {
    if (g_debris_count == 0) return;
    const DebrisFrame f{g_boss_present != 0, g_game_frame, g_frame_mod8, g_frame_mod2};
    // The second loop's pool is its first 10 records, the only ones its spawns fill.
    const std::size_t records = g_loop != 0 ? DEBRIS_COUNT_LIMITED : DEBRIS_COUNT;
    // A copy, because debris_release lowers g_debris_count during the loop and the live count
    // would end the scan before the last pieces.
    std::int16_t left = g_debris_count;
    std::uint8_t* const a5 = reg_a5;
    for (std::size_t i = 0; i < records && left > 0; ++i) {
        Debris& d = g_debris[i];
        if (d.flags == 0) continue;
        --left;
        // Must be set before the step: entity_advance256 takes no argument and finds the piece
        // through this register.
        reg_a6 = effect_bytes(d);
        debris_step(d, f);
    }
    reg_a5 = a5;
}
