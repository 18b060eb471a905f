/*
 * Runs a carrier and two battleships that share one frame routine. When it starts, the carrier
 * requests another enemy slot and leaves a position and motion word there, in the same words
 * ship_start reads before loading its own state. ship_frame then handles hits, sinking, sailing
 * off, opening and firing, in that order. Firing goes through a table of links picked by variant
 * and step, where step 1 aims and step 2 fires until the set ends. The slot at reg_a5 holds the
 * ship's state and the entities at reg_a6 hold the gun state; calls may move reg_a6, so it is put
 * back after them.
 */
#include "game/enemies/launched_ships.hpp"

#include <initializer_list>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemies_local.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/table_checks.hpp"

// The links ship their placeholders; the boot's link stores fill them.
constinit std::array<std::uint16_t, 16> D_00258560 =
    slot_placeholders_stamp(std::array<std::uint16_t, 16>{}, {0, 4, 8});
// Four links, two for each of battleship c's two variants; battleship b's table above has eight
// for its four. fire_dispatch counts on this layout.
constinit std::array<std::uint16_t, 8> D_002586E0 = slot_placeholders_stamp(std::array<std::uint16_t, 8>{}, {0, 4, 4});

namespace {


// ---- Data ----

constexpr std::array<std::uint16_t, 14> D_00258490{0x8000, 0, 0, 0, 0, 0, 0x0500, 0x0400, 0x0400, 0x0400,
                                                   0x0100, arcade_byte_pair(0x20, 0x10), arcade_byte_pair(22, 0), 0};
constexpr std::array<std::uint16_t, 17> D_00258460{};

constexpr std::array<std::uint16_t, 14 + 8> D_002584E0{
    0xA000, 0, 0, 0, 0, 0, 0x2900, 0x0800, 0x1000, 0x1000, 0x2400, 0, 0, 0,
    0, 0x8000, 0, 0, 0, 0, 0, 0,
};
constexpr std::array<std::uint16_t, 14 * 4> D_002585B0{
    0xA000, 0, 0, 0, 0, 0, 0x2900, 0x0800, 0x0C00, 0x0C00, 0x2400, 0, 0, 0,
    0x8000, 0, 0, 0, 0, 0, 0, 0, 0x0400, 0x0400, 0x0100, arcade_byte_pair(0x20, 0x10), arcade_byte_pair(22, 0), 0,
    0x8000, 0, 0, 0, 0, 0, 0, 0, 0x0400, 0x0400, 0x0100, arcade_byte_pair(0x20, 0x10), arcade_byte_pair(22, 0), 0,
    0x8000, 0, 0, 0, 0, 0, 0, 0, 0x0400, 0x0400, 0x0100, arcade_byte_pair(0x20, 0x10), arcade_byte_pair(22, 0), 0,
};
// Slot state from +22 (18 words).
constexpr std::array<std::uint16_t, 18> D_002584B0{
    0, arcade_byte_pair(0x0A, 0x15), 0, 0, 0, arcade_byte_pair(4, 4), arcade_byte_pair(0xE0, 0), arcade_byte_pair(4, 0), 0, arcade_byte_pair(0x10, 0x10), 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint16_t, 18> D_00258580{
    0, arcade_byte_pair(0x0B, 0x14), 0, 0, 0, arcade_byte_pair(2, 2), arcade_byte_pair(0xE0, 0), arcade_byte_pair(4, 0), 0, arcade_byte_pair(0x18, 0x10), 0, 0, 0, 0, 0, 0, 0, 0};

constexpr std::array<ArcadeLong, 16> sprite_run(std::uint32_t first) {
    std::array<ArcadeLong, 16> t{};
    for (std::uint32_t i = 0; i < t.size(); ++i) t[i] = arcade_long_make(first + i);
    return t;
}
constexpr std::array<ArcadeLong, 16> D_00258520 = sprite_run(0x1C9B);
constexpr std::array<ArcadeLong, 16> D_00258620 = sprite_run(0x1CAB);

// The sinking list: delay, kind, byte +29, long and short offset.
struct SinkEntry {
    // SINK_AT moves on by 12 for each entry and is divided by 12 to find it, so it does not depend
    // on the size of this struct.
    std::uint16_t delay, kind, byte29;
    std::int16_t y, x;
};
constexpr std::array<SinkEntry, 7> D_00258660{{
    {0, 0x0D, 0, 0x0A00, 0},
    {0, 0x04, 0, -0x1E00, -0x0580},
    {0, 0x0D, 0x40, -0x1400, 0x05C0},
    {0, 0x85, 0x40, -0x1000, -0x0500},
    {0, 0x85, 0x40, -0x0400, 0x0500},
    {0, 0x04, 0, 0, -0x0440},
    {0, 0x0D, 0, 0x0800, -0x0440},
}};

// Battleship c's side guns, read at 5 - k for gun record k.
constexpr std::array<std::uint8_t, 6> battleship_c_volley_update_table{192, 64, 160, 96, 128, 128};
// Long and short offsets for the same index as the directions above. Entries come in mirrored
// pairs: 192 at short offset -2688 faces 64 at +2688, and 160 faces 96.
constexpr std::array<std::int16_t, 12> D_002586C0{-4160, -2688, -4160, 2688, -5312, -2688,
                                                  -5312, 2688,  -5504, -1472, -5504, 1472};

// ---- Slot and entity fields ----

constexpr std::size_t PHASE = 22, FLASH = 24, COLOUR = 25, OPEN_FRAME = 30, OPEN_PERIOD = 32, OPEN_COUNT = 33;
constexpr std::size_t LAYER2_FRAMES = 34, SAILING = 35, ACCEL_PERIOD = 36, ACCEL_COUNT = 37, SPEED = 38;
constexpr std::size_t PAUSE = 40, PAUSE_COUNT = 41, VARIANT = 42, STEP = 44, SINKING = 46, SINK_AT = 48;
constexpr std::size_t SINK_PERIOD = 50, SINK_COUNT = 51, SINK_PASSES = 52, CANCEL_FRAMES = 54, CREDIT = 56;
// E0's draw byte: its current colour at +28, the hidden flag at +30.
constexpr std::size_t SHIP_COLOUR = 28, HIDDEN = 30;
// Gun state from E0.
constexpr std::size_t C_PERIOD = 38, C_COUNT = 39, G_PERIOD = 40, G_COUNT = 41, G_LEFT = 44, C_ADJUST = 44;
constexpr std::size_t TARGET_A = 46, TARGET_B = 47, FAN_A = 48, FAN_B = 49, C_LEFT = 40;
constexpr std::size_t SIDE_STARTED = 71, SIDE_PERIOD = 72, SIDE_COUNT = 73, SIDE_NEXT = 74, SIDE_RECORDS = 102;

// Equal to the hit points in both ships' templates, so restoring it undoes all damage taken so
// far.
constexpr std::int16_t HIT_POINTS_DOCKED = 0x2400;

std::uint8_t slot_byte(std::size_t o) { return arcade_byte_read(reg_a5, o); }
void slot_byte_set(std::size_t o, unsigned v) { arcade_byte_write(reg_a5, o, static_cast<std::uint8_t>(v)); }
std::uint16_t slot_word(std::size_t o) { return arcade_word_read(reg_a5, o); }
void slot_word_set(std::size_t o, unsigned v) { arcade_word_write(reg_a5, o, static_cast<std::uint16_t>(v)); }
EnemyEntity& bow() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
std::uint8_t gun_byte(std::size_t o) { return arcade_byte_read(reg_a6, o); }
void gun_byte_set(std::size_t o, unsigned v) { arcade_byte_write(reg_a6, o, static_cast<std::uint8_t>(v)); }
std::uint16_t gun_word(std::size_t o) { return arcade_word_read(reg_a6, o); }
void gun_word_set(std::size_t o, unsigned v) { arcade_word_write(reg_a6, o, static_cast<std::uint16_t>(v)); }

std::uint32_t pair(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
std::uint32_t bow_pair() { return pair(bow().y, bow().x); }

// Test-then-count: the old value tested, the byte decremented, reloaded on the frame it was 0.
template <auto Read, auto Write>
bool countdown(std::size_t offset, unsigned reload) {
    // A period of n therefore gives true once in n + 1 calls, and a count of 0 gives true at once.
    const std::uint8_t old = Read(offset);
    if (old != 0) {
        Write(offset, old - 1u);
        return false;
    }
    Write(offset, reload);
    return true;
}
bool slot_countdown(std::size_t count, std::size_t period) {
    return countdown<slot_byte, slot_byte_set>(count, slot_byte(period));
}
bool gun_countdown(std::size_t count, std::size_t period) {
    return countdown<gun_byte, gun_byte_set>(count, gun_byte(period));
}

// aim256_at_player from (y, x); cond_flag 1 without a target, the direction in reg_d1.
bool aim256_from(int y, int x) {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(x));
    aim256_at_player();
    return cond_flag == 0;
}

// Loads the registers that the bullet routines read and calls one of them. The direction is cut to
// a byte, so callers may add or subtract past either end. The position comes from reg_a6, which is
// why callers restore that register after each shot.
void shot(Routine entry, std::uint32_t d0, unsigned direction, std::uint32_t d3) {
    reg_d0 = d0;
    reg_d1 = direction & 0xFF;
    reg_d2 = bow_pair();
    reg_d3 = d3;
    reg_d4 = 0;
    call_routine(entry);
}

std::uint8_t step_toward(std::uint8_t from, std::uint8_t to) {
    reg_set_b(reg_d0, from);
    reg_set_b(reg_d1, to);
    direction_step_toward();
    return static_cast<std::uint8_t>(reg_d0);
}

// A fire routine's end of its set: step 0 and the next variant (b: 0-3, c: 0-1).
void set_end(unsigned variants) {
    // Step 0 sends ship_frame back to its pause, after which the next variant starts, wrapping to
    // 0 after the last.
    slot_word_set(STEP, 0);
    slot_word_set(VARIANT, (slot_word(VARIANT) + 1u) % variants);
}

// The step moves from 1 to 2 before the call, but the link is chosen with the old value. Variant 3
// at step 1 reads byte 24, and from the next frame on step 2 reads byte 28. Step 0 must not get
// here, as it would index in front of the variant's links.
void fire_dispatch(const std::uint16_t* table) {
    const std::uint16_t step = slot_word(STEP);
    if (step != 2) slot_word_set(STEP, step + 1u);
    const std::size_t at = slot_word(VARIANT) * 8u + (step - 1u) * 4u;
    call_routine(reinterpret_cast<Routine>(pc_arcade_address_decode(arcade_long_read(table, at))));
}

enum class Ship { b, c };

template <Ship S>
void ship_start(const std::uint16_t* templates, const std::uint16_t* state) {
    // These words have to be read first, because the state loaded further down is written over the
    // slot from +22 on.
    const std::int16_t y = static_cast<std::int16_t>(slot_word(22));
    const std::int16_t x = static_cast<std::int16_t>(slot_word(24));
    const std::uint16_t motion = slot_word(26);
    EnemyEntity* first = &bow();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(templates));
    enemy_init_entities();
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    // The templates hold zeros for the position, so the carried values go in after the entities
    // are set up.
    bow().y = y;
    bow().x = x;
    arcade_word_write(first, ENTITY_DIRECTION, motion);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(state));
    // The count is passed less one: 17 for 18 words.
    reg_set_w(reg_d0, 17);
    enemy_set_task_state();
    // Only battleship b sets these two globals. ship_frame clears the slowdown one again both when
    // b is destroyed and when it sails off the field.
    if constexpr (S == Ship::b) {
        g_bullet_limit_raised_1 = 1;
        g_slowdown_boss_allowed = 1;
    }
}

template <Ship S>
void ship_draw() {
    if (gun_byte(HIDDEN) != 0) return;
    const auto& sprites = S == Ship::b ? D_00258520 : D_00258620;
    reg_d2 = arcade_long_get(sprites[(slot_word(OPEN_FRAME) / 4) & 15]);
    // The subtraction is done on the whole 32-bit pair. For b, a short position of 0x3000 takes
    // 0x27FF off the long half, while 0x0100 is less than 0x0E00, borrows, and takes off 0x2800.
    reg_d1 = coord_pair_sub(bow_pair(), S == Ship::b ? 0x27FF0E00u : 0x29FF1000u);
    reg_set_w(reg_d3, S == Ship::b ? 0x2870 : 0x2A80);
    reg_d4 = gun_byte(SHIP_COLOUR);
    EnemyEntity* const first = &bow();
    if (slot_byte(LAYER2_FRAMES) != 0) {
        sprite_draw_layer2();
    } else {
        sprite_draw_layer4();
    }
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
}

// One frame of either ship, with the order deciding what still runs when. Hits and sinking come
// first and work even while enemies are stopped; once destroyed, the ship returns from the cancel
// block and neither sails nor fires; only a live ship gets as far as moving, opening and shooting.
// The differences between b and c are settled at compile time.
template <Ship S>
void ship_frame() {
    EnemyEntity* const first = &bow();
    entity_velocity();
    const auto hits = static_cast<std::uint8_t>(entity_flag_byte(first) & 0x5C);
    if (hits != 0) {
        // The hit bits are cleared as soon as they are read, so one hit is scored and flashed
        // once.
        entity_flag_byte_set(first, entity_flag_byte(first) & static_cast<std::uint8_t>(~0x5C));
        reg_d1 = hits;
        score_add_no_chain();
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
        // Hits on successive frames toggle the colour back and forth; the first frame without a
        // hit restores the normal one.
        gun_byte_set(SHIP_COLOUR, gun_byte(SHIP_COLOUR) ^ slot_byte(FLASH));
        // Until the ship has fully opened, every hit frame puts the hit points back, so it can
        // score and flash but not be destroyed.
        if (slot_byte(PHASE) != 2) {
            first->hp = HIT_POINTS_DOCKED;
        } else if (first->hp < 0) {
            // Frames for which bullets are cancelled, counted from this one. The slot is released
            // when they run out, so they must outlast the 25 frames of sinking.
            std::uint16_t cancel = 64;
            if (ivory_crown_active()) cancel = S == Ship::b ? 88 : 96;
            slot_word_set(CANCEL_FRAMES, cancel);
            slot_word_set(CREDIT, hits);
            reg_d0 = S == Ship::b ? 0x234 : 0x563;
            reg_d1 = hits;
            score_add();
            reg_a6 = reinterpret_cast<std::uint8_t*>(first);
            if constexpr (S == Ship::b) g_slowdown_boss_allowed = 0;
            first->flags = ENTITY_LIVE;
            slot_word_set(SINKING, 1);
            gun_byte_set(SHIP_COLOUR, slot_byte(COLOUR));
        }
    } else {
        gun_byte_set(SHIP_COLOUR, slot_byte(COLOUR));
    }
    if (slot_word(SINKING) != 0) {
        // Value 1 marks the first frame only: it resets the explosion list and plays the sound,
        // then 2 keeps battleship_b_blow_up running, for ship c as well.
        if (slot_word(SINKING) == 1) {
            slot_word_set(SINKING, 2);
            slot_word_set(SINK_AT, 0);
            slot_byte_set(SINK_PERIOD, 3);
            slot_byte_set(SINK_COUNT, 0);
            slot_word_set(SINK_PASSES, 0);
            sfx_explosion_ground_large();
        }
        battleship_b_blow_up();
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    }
    if (slot_word(CANCEL_FRAMES) != 0) {
        reg_d1 = slot_word(CREDIT);
        bullet_cancel_with_flags();
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
        slot_word_set(CANCEL_FRAMES, slot_word(CANCEL_FRAMES) - 1u);
        if (slot_word(CANCEL_FRAMES) == 0) {
            enemy_remove();
            return;
        }
        // Sinking is back at 0 once the explosion list is done, so for the remaining cancel frames
        // nothing is drawn.
        if (slot_word(SINKING) != 0) ship_draw<S>();
        return;
    }
    if (g_enemies_stopped != 0) {
        ship_draw<S>();
        return;
    }
    const auto y = static_cast<std::uint16_t>(first->y);
    // Once set, this flag stays, so the ship goes on sailing after its own movement has carried it
    // back above the limit.
    if (y <= (S == Ship::b ? 0x6400 : 0x5A00)) slot_byte_set(SAILING, 1);
    if (slot_byte(SAILING) != 0) {
        if (slot_byte(LAYER2_FRAMES) != 0) slot_byte_set(LAYER2_FRAMES, slot_byte(LAYER2_FRAMES) - 1);
        // Speed rises by 1 at a time and stops at 128, since 127 is the last value that is still
        // raised.
        if (slot_countdown(ACCEL_COUNT, ACCEL_PERIOD) && slot_word(SPEED) <= 127) slot_word_set(SPEED, slot_word(SPEED) + 1u);
        first->y = static_cast<std::int16_t>(first->y + slot_word(SPEED));
        if (static_cast<std::uint16_t>(first->y) > 0x97FF) {
            if constexpr (S == Ship::b) g_slowdown_boss_allowed = 0;
            enemy_remove();
            return;
        }
    }
    if (slot_byte(PHASE) == 0 && static_cast<std::uint16_t>(first->y) <= 0x6600) slot_byte_set(PHASE, 1);
    if (slot_byte(PHASE) == 1) {
        // The opening frame goes from 0 to 60 in fifteen steps of 4. For b, count and period are
        // 4, so a step takes five frames and the opening 75; for c both are 2, which makes 45.
        if (slot_countdown(OPEN_COUNT, OPEN_PERIOD)) slot_word_set(OPEN_FRAME, slot_word(OPEN_FRAME) + 4u);
        if (slot_word(OPEN_FRAME) > 59) slot_byte_set(PHASE, 2);
    }
    if (slot_byte(PHASE) == 2) {
        // The side guns run on every frame of this phase, including the pauses between the main
        // guns' sets.
        if constexpr (S == Ship::c) {
            battleship_c_volley_update();
            reg_a6 = reinterpret_cast<std::uint8_t*>(first);
        }
        // The pause is counted only while no set is running. With b's value of 16 a new set begins
        // on the seventeenth frame.
        if (slot_word(STEP) == 0 && slot_countdown(PAUSE_COUNT, PAUSE)) slot_word_set(STEP, 1);
        if (slot_word(STEP) != 0) {
            if constexpr (S == Ship::b) {
                battleship_b_fire();
            } else {
                battleship_c_fire();
            }
            reg_a6 = reinterpret_cast<std::uint8_t*>(first);
        }
    }
    ship_draw<S>();
}

}  // namespace

void stage3_carrier_first() { enemy_set_entity_count(0); }

// Sets up the carrier, then requests one further slot, whose number depends on the scroll line.
// That comes after the path start, because the carrier's position must be known and the path may
// already have ended.
void stage3_carrier_start() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(D_00258490.data()));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(D_00258460.data()));
    reg_set_w(reg_d0, D_00258460.size() - 1);
    enemy_set_task_state();
    enemy_path_start();
    if (enemy_move_end_requested != 0) return;
    const EnemyEntity& carrier = bow();
    if (g_scroll_line == 360) {
        reg_set_w(reg_d0, 24);
        enemy_request_start();
    } else {
        reg_set_w(reg_d0, 23);
        reg_set_w(reg_d1, 32);
        enemy_request_start_flags();
    }
    // Both request calls leave the new slot in reg_a0. The place handed over is the carrier's plus
    // (0x1000, 0x0400), added as one 32-bit number, so a carry out of the short half moves the
    // long half by one.
    arcade_long_write(reg_a0, 22, coord_pair_add(pair(carrier.y, carrier.x), 0x10000400u));
    arcade_word_write(reg_a0, 26, arcade_word_read(&carrier, 26));
    arcade_word_write(reg_a0, 28, carrier.colour);
}

void stage3_carrier() {
    const EnemyEntity& c = bow();
    // In range means a short position from -0x27FF to 0x5FFF and a long one of at least -15359.
    // Byte 23 remembers that the carrier has been in range, so it is not removed while still
    // approaching.
    if (static_cast<std::uint16_t>(c.x + 0x27FF) <= 0x87FE && c.y >= -15359) {
        slot_byte_set(23, 1);
    } else if (slot_byte(23) != 0) {
        enemy_remove();
        return;
    }
    enemy_path_step();
    if (enemy_move_end_requested != 0) return;
    const EnemyEntity& e = bow();
    const std::uint16_t colour = e.colour & 0xFF;
    // Taken after the path step, and put back by the lambda after each draw call so that the next
    // use of reg_a6 still finds the carrier.
    EnemyEntity* const first = &bow();
    auto piece = [&](std::uint32_t code, std::uint32_t position, Routine draw, std::uint16_t size) {
        reg_d1 = position;
        reg_d2 = code;
        reg_set_w(reg_d3, size);
        reg_d4 = colour;
        draw();
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    };
    // Every piece's place is the position pair less an offset in one 32-bit subtraction: a short
    // half below the offset's borrows from the long half.
    const CoordPair at = pair(e.y, e.x);
    const bool long_in = e.y >= -15359 && e.y <= 0x6FFF;
    // Each piece has its own visible range: this one is drawn for short positions 1 to 0x60FF, and
    // the next for -0x27FF to 0x38FF.
    if (long_in && static_cast<std::uint16_t>(e.x - 1) <= 0x60FE)
        piece(0x1CBB, coord_pair_sub(at, coord_pair_offset(0, 0x2800)), sprite_draw_layer1_keep, 0x1EA0);
    if (long_in && static_cast<std::uint16_t>(e.x + 0x27FF) <= 0x60FE)
        piece(0x1CBC, at, sprite_draw_layer1_keep, 0x1EA0);
    // The last two pieces share one range test, made on this piece's place rather than the
    // carrier's. The second lies 0x2400 further along the short axis: its constant amounts to
    // adding (-0x2C00, 0x0400).
    const CoordPair p3 = coord_pair_sub(at, 0x2C002000u);
    const auto p3y = static_cast<std::int16_t>(p3 >> 16);
    const auto p3x = static_cast<std::uint16_t>(p3);
    if (p3y >= -16383 && p3y <= 0x6FFF && static_cast<std::uint16_t>(p3x + 0x23FF) <= 0x5CFE) {
        piece(0x1CBD, p3, sprite_draw_layer3_keep, 0x2090);
        piece(0x1CBE, coord_pair_sub(at, 0x2BFFFC00u), sprite_draw_layer3_keep, 0x2090);
    }
}

void battleship_b_first() { enemy_set_entity_count(1); }
void battleship_b_start() { ship_start<Ship::b>(D_002584E0.data(), D_002584B0.data()); }
void battleship_b() { ship_frame<Ship::b>(); }
void battleship_b_fire() { fire_dispatch(D_00258560.data()); }
void battleship_c_first() { enemy_set_entity_count(3); }
void battleship_c_start() { ship_start<Ship::c>(D_002585B0.data(), D_00258580.data()); }
void battleship_c() { ship_frame<Ship::c>(); }
void battleship_c_fire() { fire_dispatch(D_002586E0.data()); }

// One frame of sinking for either ship: it drifts back by 38 and, on every fourth call, spawns the
// next explosion of the list at its current place. The first call spawns at once because the count
// starts at 0, so the seven entries fall on calls 1, 5, 9 and so on to 25.
void battleship_b_blow_up() {
    EnemyEntity* const first = &bow();
    first->y = static_cast<std::int16_t>(first->y - 38);
    if (!slot_countdown(SINK_COUNT, SINK_PERIOD)) return;
    const std::size_t at = slot_word(SINK_AT) / 12u;
    if (at < D_00258660.size()) {
        const SinkEntry& entry = D_00258660[at];
        reg_set_w(reg_d0, entry.kind);
        explosion_spawn();
        auto* x = reinterpret_cast<Explosion*>(reg_a0);
        x->y = first->y;
        x->x = first->x;
        x->delay = entry.delay;
        arcade_byte_write(x, 29, static_cast<std::uint8_t>(entry.byte29));
        arcade_long_set(x->start_offset, pair(entry.y, entry.x));
        x->draw_code = 12;
        x->debris = 0;
        x->debris_variant = 0;
    }
    slot_word_set(SINK_AT, slot_word(SINK_AT) + 12u);
    // The seventh entry brings the position to 84 = 12 * 7. The ship is hidden and sinking ends on
    // that same call, which leaves the cancel count to finish the removal.
    if (slot_word(SINK_AT) >= 12u * D_00258660.size()) {
        arcade_byte_write(first, HIDDEN, 1);
        slot_word_set(SINK_PASSES, 1);
        slot_word_set(SINKING, 0);
    }
}

// Fires six side guns in rotation. A gun record is four bytes, using +1 for shots left, +2 for the
// period and +3 for the count. Every ninth call gives the next record four shots, and each loaded
// record fires every fifth call, so a volley lasts 16 calls and overlaps the start of the next
// gun's. A full round takes 54 calls.
void battleship_c_volley_update() {
    if (gun_byte(SIDE_STARTED) == 0) {
        gun_byte_set(SIDE_STARTED, 1);
        for (std::size_t k = 0; k < 6; ++k) {
            gun_byte_set(SIDE_RECORDS + 4 * k + 1, 0);
            gun_byte_set(SIDE_RECORDS + 4 * k + 2, 4);
            gun_byte_set(SIDE_RECORDS + 4 * k + 3, 0);
        }
        gun_byte_set(SIDE_PERIOD, 8);
        gun_byte_set(SIDE_COUNT, 0);
        gun_word_set(SIDE_NEXT, 0);
    }
    if (gun_countdown(SIDE_COUNT, SIDE_PERIOD)) {
        const std::size_t at = SIDE_RECORDS + (gun_word(SIDE_NEXT) % 24u);
        // The count is set to 0, so the gun fires its first shot further down in this same call.
        gun_byte_set(at + 1, 4);
        gun_byte_set(at + 2, 4);
        gun_byte_set(at + 3, 0);
        // The offset runs 0, 4, 8 to 20 and then returns to 0, one record at a time.
        gun_word_set(SIDE_NEXT, gun_word(SIDE_NEXT) >= 20 ? 0 : gun_word(SIDE_NEXT) + 4u);
    }
    EnemyEntity* const first = &bow();
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t at = SIDE_RECORDS + 4 * k;
        if (gun_byte(at + 1) == 0) continue;
        if (!gun_countdown(at + 3, at + 2)) continue;
        // Records run through the tables backwards: record 0 uses entry 5, direction 128 at
        // (-5504, 1472), and record 5 uses entry 0.
        const std::size_t i = 5 - k;
        shot(bullet_fire256_2way, 5, battleship_c_volley_update_table[i],
             pair(D_002586C0[2 * i], D_002586C0[2 * i + 1]));
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
        gun_byte_set(at + 1, gun_byte(at + 1) - 1);
    }
}

// Starts two fans that sweep across each other, each aimed from its own gun's place, 0x0300 and
// 0x0B00 behind the ship's position.
void ground_gun_a_aim() {
    EnemyEntity* const first = &bow();
    if (!aim256_from(first->y - 0x0300, first->x)) return;
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    gun_byte_set(FAN_A, reg_w(reg_d1) - 64);
    if (aim256_from(first->y - 0x0B00, first->x)) {}
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    gun_byte_set(FAN_B, reg_w(reg_d1) + 56);
    // G_COUNT is not reset here, so the first shots wait out whatever the previous set left in it.
    gun_word_set(G_LEFT, 8);
    gun_byte_set(G_PERIOD, 4);
    ground_gun_a_fire();
}

// Every fifth call fires three parallel shots from each of the two guns, eight times. Relative to
// its aim, fan A goes from -64 up by 20 to 76, while fan B goes from 56 down by 20 to -84.
void ground_gun_a_fire() {
    EnemyEntity* const first = &bow();
    if (!gun_countdown(G_COUNT, G_PERIOD)) return;
    // The three places are (-0x300, 0) and 0x100 to either side; 0xFCFFFF00 has a long half of
    // -0x301 because the negative short half borrows.
    for (const std::uint32_t d3 : {0xFD000000u, 0xFCFFFF00u, 0xFD000100u}) {
        shot(bullet_fire256, 0x00040007, gun_byte(FAN_A), d3);
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    }
    gun_byte_set(FAN_A, gun_byte(FAN_A) + 20);
    for (const std::uint32_t d3 : {0xF5000000u, 0xF4FFFF00u, 0xF5000100u}) {
        shot(bullet_fire256, 0x00040007, gun_byte(FAN_B), d3);
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    }
    gun_byte_set(FAN_B, gun_byte(FAN_B) - 20);
    gun_word_set(G_LEFT, gun_word(G_LEFT) - 1u);
    if (gun_word(G_LEFT) == 0) set_end(4);
}

// Starts two streams 48 directions to either side of the target, which then close in on it. The
// target directions are fixed here and not aimed again during the set.
void ground_gun_b_aim() {
    EnemyEntity* const first = &bow();
    if (!aim256_from(first->y, first->x)) return;
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    gun_byte_set(TARGET_A, reg_w(reg_d1));
    gun_byte_set(FAN_A, reg_w(reg_d1) - 48);
    aim256_from(first->y, first->x);
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    gun_byte_set(TARGET_B, reg_w(reg_d1));
    gun_byte_set(FAN_B, reg_w(reg_d1) + 48);
    gun_byte_set(G_PERIOD, 2);
    gun_word_set(G_LEFT, 22);
    ground_gun_b_fire();
}

// Fires on every third call, 22 times. Both directions are stepped twice before each firing,
// making 44 step calls for the 48 directions between start and target.
void ground_gun_b_fire() {
    EnemyEntity* const first = &bow();
    if (!gun_countdown(G_COUNT, G_PERIOD)) return;
    for (int twice = 0; twice < 2; ++twice) {
        gun_byte_set(FAN_A, step_toward(gun_byte(FAN_A), gun_byte(TARGET_A)));
        gun_byte_set(FAN_B, step_toward(gun_byte(FAN_B), gun_byte(TARGET_B)));
    }
    shot(bullet_fire256_fixed, 0x00160007, gun_byte(FAN_A), 0x078005C0);
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    // The second bullet of each gun goes 6 directions nearer the target side: plus for the stream
    // coming from below, minus for the one coming from above.
    shot(bullet_fire256_fast, 0x00160007, gun_byte(FAN_A) + 6u, 0x078005C0);
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    shot(bullet_fire256_fixed, 0x00160007, gun_byte(FAN_B), 0x077FFA40);
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    shot(bullet_fire256_fast, 0x00160007, gun_byte(FAN_B) - 6u, 0x077FFA40);
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    gun_word_set(G_LEFT, gun_word(G_LEFT) - 1u);
    if (gun_word(G_LEFT) == 0) set_end(4);
}

void ground_gun_c_aim() {
    EnemyEntity* const first = &bow();
    gun_byte_set(C_PERIOD, 2);
    // Clearing the count lets the first shots leave in this same call.
    gun_byte_set(C_COUNT, 0);
    gun_word_set(C_LEFT, 14);
    gun_word_set(C_ADJUST, 4);
    aim256_from(first->y, first->x);
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    gun_byte_set(TARGET_B, reg_w(reg_d1));
    ground_gun_c_fire();
}

// Unlike guns a and b, this one aims again at each of its 14 firings and turns its stored
// direction toward the player, so the stream follows with a lag.
void ground_gun_c_fire() {
    EnemyEntity* const first = &bow();
    if (!gun_countdown(C_COUNT, C_PERIOD)) return;
    aim256_from(first->y, first->x);
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    gun_byte_set(TARGET_B, step_toward(gun_byte(TARGET_B), static_cast<std::uint8_t>(reg_d1)));
    // The high word grows with each firing, from 4 on the first to 56 on the fourteenth, while the
    // low word stays 7.
    const std::uint32_t d0 = (static_cast<std::uint32_t>(gun_word(C_ADJUST)) << 16) | 7;
    gun_word_set(C_ADJUST, gun_word(C_ADJUST) + 4u);
    // Four parallel shots in the same direction, from short offsets -0x300, 0x300, 0x640 and
    // -0x640; the negative ones borrow one from the long half 0x1340.
    for (const std::uint32_t d3 : {0x133FFD00u, 0x13400300u, 0x13400640u, 0x133FF9C0u}) {
        shot(bullet_fire256_fast, d0, gun_byte(TARGET_B), d3);
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    }
    gun_word_set(C_LEFT, gun_word(C_LEFT) - 1u);
    if (gun_word(C_LEFT) == 0) set_end(2);
}
