/*
 * Places, moves and queues short-lived spark sprites. A spawn entry that goes ahead saves the
 * registers, picks a setup and one half of the record pool, and fills free records there; the
 * velocity code then selects the routine that gives a spark its motion. The registers are put back
 * afterwards, leaving cond_flag as the result. The update ages, moves, releases and queues the
 * live records. Spawning and releasing must keep g_spark_count equal to the number of records with
 * non-zero flags, because the update stops looking once it has met that many.
 */
#include "game/enemies/effects.hpp"

#include <cstring>

#include "game/enemies/effects_local.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets_neighbours.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/host/arcade_address.hpp"

// The two halves lie one after the other, one per player. A record is free exactly when its flags
// word is 0.
constinit Spark g_sparks[2 * SPARK_HALF_COUNT]{};
constinit std::int16_t g_spark_count = 0;

namespace {

// The release line of the update: the 32-bit position taken unsigned at or past this OR the
// remaining budget, in effect y of 0x7000 or more or negative.
constexpr std::uint32_t FIELD_END = 0x70000000u;
constexpr std::uint32_t SPARK_BUDGET = 208;
constexpr std::uint16_t BOMB_RUNNING = 0x8000, BOMB_OF_PLAYER2 = 0x0080;
constexpr std::int16_t BOMB_SPAN = 192;
// The laser power word of a player record: 0, 2, 4, 6 or 8.
constexpr std::size_t PLAYER_LASER_POWER = 34;

// Timer words: the low byte is the reload, the high byte the countdown.
std::uint8_t timer_reload(std::uint16_t timers) { return static_cast<std::uint8_t>(timers); }
std::uint8_t timer_countdown(std::uint16_t timers) { return static_cast<std::uint8_t>(timers >> 8); }
// Replaces the high byte and keeps the reload: 0x0503 with countdown 4 becomes 0x0403.
std::uint16_t timer_with_countdown(std::uint16_t timers, std::uint8_t countdown) {
    return static_cast<std::uint16_t>((timers & 0x00FF) | (countdown << 8));
}

Spark& spark_at_a0() { return *reinterpret_cast<Spark*>(reg_a0); }

// There is one bank and no nesting: a second save before the restore would overwrite the caller's
// registers.
void save_bank4() {
    reg_save4_d0 = reg_d0, reg_save4_d1 = reg_d1, reg_save4_d2 = reg_d2, reg_save4_d3 = reg_d3;
    reg_save4_d4 = reg_d4, reg_save4_d5 = reg_d5, reg_save4_d6 = reg_d6, reg_save4_d7 = reg_d7;
    reg_save4_a0 = reg_a0, reg_save4_a1 = reg_a1, reg_save4_a2 = reg_a2, reg_save4_a3 = reg_a3;
    reg_save4_a4 = reg_a4, reg_save4_a5 = reg_a5, reg_save4_a6 = reg_a6;
}
void restore_bank4() {
    reg_d0 = reg_save4_d0, reg_d1 = reg_save4_d1, reg_d2 = reg_save4_d2, reg_d3 = reg_save4_d3;
    reg_d4 = reg_save4_d4, reg_d5 = reg_save4_d5, reg_d6 = reg_save4_d6, reg_d7 = reg_save4_d7;
    reg_a0 = reg_save4_a0, reg_a1 = reg_save4_a1, reg_a2 = reg_save4_a2, reg_a3 = reg_save4_a3;
    reg_a4 = reg_save4_a4, reg_a5 = reg_save4_a5, reg_a6 = reg_save4_a6;
}

// Sets up the spark at reg_a0 from setup S with velocity code `code` (reg_a6 = the source).
void spark_init(const SparkSetup& s, std::uint16_t code) {
    Spark& k = spark_at_a0();
    const std::uint8_t* source = reg_a6;
    // Bit 15 keeps the flags non-zero even for velocity code 0, so the record counts as taken.
    k.flags = static_cast<std::uint16_t>(code | 0x8000);
    k.timer_mode = s[0];
    k.y = static_cast<std::int16_t>(arcade_word_read(source, 2) + s[1]);
    k.x = static_cast<std::int16_t>(arcade_word_read(source, 4) + s[2]);
    k.size = s[3];
    // A negative setup word stands for the low byte of the source's word at 28; otherwise the
    // setup word is used whole.
    std::uint16_t attribute = static_cast<std::int16_t>(s[4]) < 0 ? arcade_word_read(source, 28) & 0xFF : s[4];
    rng_next_bit_d5();
    if (reg_w(reg_d5) == 0) attribute |= 0x2000;
    k.attribute = attribute;
    k.frame_timers = s[6];
    k.frame_offset = s[7];
    k.frames = {s[8], s[9]};
    k.second_timers = s[10];
    ++g_spark_count;
    // Runs last, because the velocity routines move the position and may rewrite the attribute set
    // above. Codes go in steps of 4, so code 8 picks entry 2.
    call_routine(routine_at(spark_velocity_routines, code / 4u, "Spark velocity code past its routines"));
}

// Places up to `count` sparks in one half (reg_a6 = the source): every record walked uses up
// one of the half's slots, free or not. cond_flag 1 when the slots ran out on a taken record.
void sparks_spawn_in_slots(Spark* half, const SparkSetup& s, std::uint16_t code, unsigned count) {
    // Outside a two-player game the search stops after the limited count, while the update still
    // walks the whole pool.
    const std::size_t slots = g_two_player_game != 0 ? SPARK_HALF_COUNT : SPARK_HALF_COUNT_LIMITED;
    for (std::size_t i = 0; i < slots; ++i) {
        const bool last_slot = i + 1 == slots;
        if (half[i].flags != 0) {
            if (last_slot) cond_flag = 1;
            continue;
        }
        reg_a0 = effect_bytes(half[i]);
        spark_init(s, code);
        // Filling the last slot counts as success even if more sparks were wanted. With two
        // wanted, one placed early and the last slot taken, cond_flag ends as 1 although a spark
        // was placed. The count must start at 1 or more, since it is lowered before the test.
        if (--count == 0 || last_slot) {
            cond_flag = 0;
            return;
        }
    }
}

// Needs save_bank4 to have run first: the restore here undoes what the spawn entries and velocity
// routines did to the registers.
void spawn(Spark* half, const SparkSetup& s, std::uint16_t code, unsigned count) {
    sparks_spawn_in_slots(half, s, code, count);
    const std::uint8_t result = cond_flag;
    restore_bank4();
    cond_flag = result;
}

// One step of the random cursor for the direction tables; the entry (c & 63).
std::size_t direction_entry() {
    // Only the low byte steps, wrapping without a carry into the high byte: 0x12FF becomes 0x1200.
    // A low byte of 72 gives entry 8.
    rng_cursor = static_cast<std::uint16_t>((rng_cursor & 0xFF00) | ((rng_cursor + 1) & 0x00FF));
    return rng_cursor & 63;
}
std::uint8_t random_speed() {
    rng_next_masked();
    // The speed is at least 8 for a small draw and at most 36: a draw of 20 gives 28, a draw of 40
    // gives 36.
    const std::uint32_t s = reg_d0 + 8;
    return static_cast<std::uint8_t>(s > 36 ? 36 : s);
}
std::uint8_t source_direction() { return arcade_byte_read(reg_a6, 26); }

// Velocity of `speed` in `direction` into the spark; its start moves by four steps of it.
void velocity_set(void (*velocity)(), std::uint8_t direction, std::uint8_t speed) {
    reg_d0 = speed;
    reg_d1 = direction;
    velocity();
    Spark& k = spark_at_a0();
    k.velocity_y = static_cast<std::int16_t>(reg_w(reg_d2));
    k.velocity_x = static_cast<std::int16_t>(reg_w(reg_d3));
    k.y = static_cast<std::int16_t>(k.y + 4 * k.velocity_y);
    k.x = static_cast<std::int16_t>(k.x + 4 * k.velocity_x);
}

// Advances the frame: false when the list has run out and the spark was released.
bool spark_advance(Spark& k) {
    // The list is read from its end towards its start, and an offset below 4 ends it. A start
    // offset of 12 shows the entries at 12, 8 and 4, and the next advance releases the spark.
    const std::uint16_t o = k.frame_offset;
    k.frame_offset = static_cast<std::uint16_t>(o - 4);
    if (o < 4) {
        k.flags = 0;
        --g_spark_count;
        return false;
    }
    const auto* list = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(k.frames)));
    k.sprite_word = arcade_word_read(list, o);
    k.sprite_code = arcade_word_read(list, o + 2u);
    return true;
}

// A frame lasts one update more than the reload: with reload 3 the countdown runs 3, 2, 1, 0 and
// the list advances on the fourth update.
bool spark_frame_timer(Spark& k) {
    const std::uint8_t countdown = timer_countdown(k.frame_timers);
    if (countdown == 0) {
        k.frame_timers = timer_with_countdown(k.frame_timers, timer_reload(k.frame_timers));
        return spark_advance(k);
    }
    k.frame_timers = timer_with_countdown(k.frame_timers, static_cast<std::uint8_t>(countdown - 1));
    return true;
}

// The timers of the spark's mode; false when it was released.
bool spark_timers(Spark& k) {
    const std::uint8_t second = timer_countdown(k.second_timers);
    switch (k.timer_mode) {
        case 0: return spark_frame_timer(k);
        // The second timer forces an extra advance each time it runs out; the frame timer stands
        // still on that update.
        case 4:
            if (second == 0) {
                k.second_timers = timer_with_countdown(k.second_timers, timer_reload(k.second_timers));
                return spark_advance(k);
            }
            k.second_timers = timer_with_countdown(k.second_timers, static_cast<std::uint8_t>(second - 1));
            return spark_frame_timer(k);
        case 8: return spark_advance(k);
        // With a zero reload, the frame timer sets the pace until the second countdown is used up,
        // then the list advances on every update: 0x0300 gives three timed updates first. With a
        // non-zero reload the frame timer stays in charge.
        case 12:
            if (second != 0) {
                k.second_timers = timer_with_countdown(k.second_timers, static_cast<std::uint8_t>(second - 1));
                return spark_frame_timer(k);
            }
            if (timer_reload(k.second_timers) != 0) {
                k.second_timers =
                    timer_with_countdown(k.second_timers, static_cast<std::uint8_t>(timer_reload(k.second_timers) - 1));
                return spark_frame_timer(k);
            }
            return spark_advance(k);
        default: routine_table_fatal("Spark timer mode past its steps", k.timer_mode);
    }
}

}  // namespace

// Expects reg_d7 from the spawner: negative for a bomb, 0 for player 1's laser, any other value
// for player 2's. The direction scatters around 24 or 40, which lie 8 to either side of 32.
void spark_velocity_spread() {
    rng_next_unsigned();
    const unsigned base = (reg_w(reg_d0) & 0x80) != 0 ? 40 : 24;
    const auto direction = static_cast<std::uint8_t>((base + spark_random_dirs64[direction_entry()]) & 63);
    rng_next_masked();
    reg_d0 += 4;
    reg_d1 = direction;
    velocity_from_direction();
    Spark& k = spark_at_a0();
    k.velocity_y = static_cast<std::int16_t>(reg_w(reg_d2));
    k.velocity_x = static_cast<std::int16_t>(reg_w(reg_d3));
    k.y = static_cast<std::int16_t>(k.y + k.velocity_y);
    std::int16_t span;
    if (static_cast<std::int16_t>(reg_w(reg_d7)) < 0) {
        span = BOMB_SPAN;
        const std::uint8_t palette = (g_bomb_entities[0] & BOMB_OF_PLAYER2) != 0 ? 3 : 2;
        // Only the low byte changes, so the random 0x2000 bit from the setup survives.
        k.attribute = static_cast<std::uint16_t>((k.attribute & 0xFF00) | palette);
    } else {
        const std::uint16_t* player = reg_w(reg_d7) == 0 ? g_player1 : g_player2;
        // The offset is in bytes and the record is an array of words, hence the halving. The power
        // is even, so power 6 picks span entry 3.
        const std::uint16_t power = player[PLAYER_LASER_POWER / 2];
        span = routine_at(spark_spans_by_laser_power, power / 2u, "Laser power past the spark spans");
    }
    // A second vector in the same direction, as long as the span, moves only x. This spreads the
    // starting points sideways without changing the velocity.
    reg_d0 = static_cast<std::uint16_t>(span);
    reg_d1 = direction;
    velocity_from_direction();
    k.x = static_cast<std::int16_t>(k.x + static_cast<std::int16_t>(reg_w(reg_d3)));
}

void spark_velocity_none() {}

void spark_velocity_random64() {
    // The speed is drawn in a statement of its own because C++ leaves the evaluation order of
    // arguments open, and a swapped order could change the random sequence.
    const std::uint8_t speed = random_speed();
    velocity_set(velocity_from_direction, static_cast<std::uint8_t>(spark_random_dirs64[direction_entry()] & 63),
                 speed);
}
void spark_velocity_random256() {
    const std::uint8_t speed = random_speed();
    velocity_set(velocity_from_dir256, static_cast<std::uint8_t>(spark_random_dirs256[direction_entry()]), speed);
}
void spark_velocity_forward64() {
    const std::uint8_t speed = random_speed();
    // The mask wraps the sum around the 64 directions: source direction 60 plus 10 gives 6.
    velocity_set(velocity_from_direction,
                 static_cast<std::uint8_t>((source_direction() + spark_random_dirs64[direction_entry()]) & 63), speed);
}
void spark_velocity_forward256() {
    const std::uint8_t speed = random_speed();
    velocity_set(velocity_from_dir256,
                 static_cast<std::uint8_t>(source_direction() + spark_random_dirs256[direction_entry()]), speed);
}
void spark_velocity_sideways64() {
    const std::uint8_t speed = random_speed();
    direction_entry();  // drawn and not used: keeps the random sequence
    // Adding 32 of 64 directions is half a turn, with no scatter: source direction 40 gives 8.
    velocity_set(velocity_from_direction, static_cast<std::uint8_t>((source_direction() + 32) & 63), speed);
}
void spark_velocity_backward256() {
    const std::uint8_t speed = random_speed();
    // Half a turn in 256 directions plus the scatter, wrapped by the byte cast: 200 - 128 + 5
    // gives 77.
    velocity_set(velocity_from_dir256,
                 static_cast<std::uint8_t>(source_direction() - 128 + spark_random_dirs256[direction_entry()]), speed);
}

void sparks_clear() {
    std::memset(g_sparks, 0, sizeof g_sparks);
    g_spark_count = 0;
}

void sparks_spawn_for_shot() {
    // No shot sparks outside loop 0. The caller gets the same cond_flag as for a full half, and
    // the registers are untouched.
    if (g_loop != 0) {
        cond_flag = 1;
        return;
    }
    save_bank4();
    rng_cursor = static_cast<std::uint16_t>((rng_cursor & 0xFF00) | ((rng_cursor + 1) & 0x00FF));
    const SparkSetup& s = *spark_setups_shot[rng_cursor & 0xFF];
    // reg_a4 names the shooter; any pointer other than player 1's record takes the second half.
    // The low word of reg_d0 is the velocity code.
    Spark* half = reg_a4 == reinterpret_cast<std::uint8_t*>(g_player1) ? g_sparks : g_sparks_second_half;
    spawn(half, s, reg_w(reg_d0), 1);
}

void sparks_spawn_for_laser() {
    save_bank4();
    const bool second = arcade_word_read(reg_a6, 26) == 0;
    // Set after the save, so the caller's reg_d7 comes back; the spread routine reads it to find
    // whose laser power applies.
    reg_d7 = second ? 1 : 0;
    spawn(second ? g_sparks_second_half : g_sparks, spark_setup_laser, 0, 2);
}

void sparks_spawn_for_laser_first_half() {
    save_bank4();
    reg_d7 = 0;
    spawn(g_sparks, spark_setup_laser, 0, 1);
}

void sparks_spawn_for_laser_second_half() {
    save_bank4();
    reg_d7 = 1;
    spawn(g_sparks_second_half, spark_setup_laser, 0, 1);
}

void sparks_spawn_for_bomb() {
    save_bank4();
    rng_next_0_to_2();
    const SparkSetup& s = *routine_at(spark_setups_bomb, reg_d0, "Bomb spark setup past its table");
    // A negative low word tells the spread routine to use the bomb's span and palette instead of a
    // player's laser power.
    reg_set_w(reg_d7, 0xFFFF);
    Spark* half = (g_bomb_entities[0] & BOMB_OF_PLAYER2) != 0 ? g_sparks_second_half : g_sparks;
    spawn(half, s, 0, 1);
}

void sparks_update() {
    if (g_spark_count == 0) return;
    SpriteEntry* const out = sprite_queue_entries(SpriteCategory::sparks);
    const std::size_t room = sprite_queue_room(SpriteCategory::sparks);
    std::size_t written = 0;
    // A copy is counted down because releases lower g_spark_count during the walk, which would
    // otherwise end it before the last live sparks.
    std::int16_t left = g_spark_count;
    std::uint32_t budget = SPARK_BUDGET;
    for (std::size_t i = 0; i < std::size(g_sparks) && left > 0; ++i) {
        Spark& k = g_sparks[i];
        if (k.flags == 0) continue;
        --left;
        --budget;
        if (!spark_timers(k)) continue;
        const std::uint32_t pair = effect_pair(k.y, k.x) + effect_pair(k.velocity_y, k.velocity_x);
        effect_pair_store(pair, k.y, k.x);
        // The budget has already dropped for this spark, so the first live one is tested against
        // 0x700000CF (207 left).
        if (pair >= (FIELD_END | budget)) {
            k.flags = 0;
            --g_spark_count;
            continue;
        }
        // With the queue full the spark is not drawn, but it has already aged and moved, and the
        // walk goes on for the rest.
        if (written == room) continue;
        const std::uint32_t words = coord_pair_sprite_words(pair);
        out[written++] = {static_cast<std::uint16_t>(words >> 16), static_cast<std::uint16_t>(words), k.sprite_word,
                          k.sprite_code, k.size, k.attribute};
    }
    // Stored even when nothing was written, so the update that releases the last spark leaves zero
    // bytes used; later calls return at the top.
    sprite_queue_used(SpriteCategory::sparks) = static_cast<std::uint16_t>(written * SPRITE_ENTRY_BYTES);
}
