/*
 * Runs two undrawn enemy kinds that act only through other objects: one files start requests for
 * child enemies, the other writes a shared signal word. Both work through the register globals,
 * with the slot in reg_a5 and the entity in reg_a6. Setup must run before main, because it decodes
 * the parameter block or loads the counter that main then counts down. Both main routines handle
 * removal first and then hold still while g_enemies_stopped is set.
 */
#include "game/enemies/spawners.hpp"

#include <cstddef>
#include <cstdint>

#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// Short templates: present, not hittable, never drawn (no sprite).
constexpr std::uint16_t g_enemy_spawner_entities[8] = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint16_t g_formation_fire_timer_entities[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// Spawner: slot words from +22: the kind, the count (low byte), the interval reload (byte +26)
// and countdown (byte +27). Entity words +16 (stays fixed) and +18 (seen), which a body that is
// never hit leaves free.
constexpr std::size_t KIND = 22, COUNT = 24, RELOAD = 26, COUNTDOWN = 27;
constexpr std::size_t FIXED = 16, SEEN = 18;
constexpr std::uint8_t STAY_FIXED = 2;
constexpr std::size_t REQUEST_PATH = 18, REQUEST_START_Y = 72, REQUEST_START_X = 74;

// Formation fire timer: the countdown in entity word +4, the phase in bit 0x40 of the low flag
// byte.
constexpr std::size_t PULSE_COUNT = 4;
constexpr std::uint16_t PULSE_PHASE = 0x0040;
constexpr std::uint16_t TIMER_LAST_LINE = 735;

EnemyEntity& entity() { return *reinterpret_cast<EnemyEntity*>(reg_a6); }
EnemySlot& slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }

void init_from(const std::uint16_t* templates) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(templates));
    enemy_init_entities();
}

}  // namespace

void enemy_spawner_first() { enemy_set_entity_count(0); }

// Reads the block byte by byte, high byte first, so its alignment and the host's byte order do not
// matter. Without a decodable block there is no position or kind, so the spawner is removed at
// once.
void enemy_spawner_setup() {
    init_from(g_enemy_spawner_entities);
    const auto* block = static_cast<const std::uint8_t*>(pc_arcade_address_decode(arcade_long_get(slot().path)));
    if (block == nullptr) {
        enemy_remove();
        return;
    }
    entity().y = static_cast<std::int16_t>((block[0] << 8) | block[1]);
    entity().x = static_cast<std::int16_t>((block[2] << 8) | block[3]);
    std::uint8_t kind = block[5];
    block += 6;
    arcade_word_write(reg_a6, FIXED, 0);
    // The marker 2 shifts the rest of the block by one byte pair. With second bytes 2 and then 32,
    // the spawner stays fixed and starts kind 32.
    if (kind == STAY_FIXED) {
        arcade_word_write(reg_a6, FIXED, 1);
        kind = block[1];
        block += 2;
    }
    arcade_word_write(reg_a6, SEEN, 0);
    arcade_word_write(reg_a5, KIND, kind);
    arcade_byte_write(reg_a5, COUNT, block[1]);
    arcade_byte_write(reg_a5, RELOAD, block[3]);
    // A countdown of 0 makes the first start due on the first main call that is not stopped.
    arcade_byte_write(reg_a5, COUNTDOWN, 0);
    // The slot's path now points past the parameters, at the children's path, so the block cannot
    // be read from it a second time.
    arcade_long_set(slot().path, pc_arcade_address_encode(block + 4));
}

void enemy_spawner_main() {
    if (arcade_word_read(reg_a6, FIXED) == 0) entity_follow_scroll();
    // Adding before an unsigned compare tests both limits at once. The long position is inside
    // from -0x7FF to 0x77FF, and anything lower wraps to a large value. Being outside before SEEN
    // is set neither removes the spawner nor holds back its starts.
    const auto shorts = static_cast<std::uint16_t>(entity().x + g_side_scroll_x + 0x1C00);
    const auto longs = static_cast<std::uint16_t>(entity().y + 0x07FF);
    if (shorts < 0x7000 && longs < 0x7FFF) {
        arcade_word_write(reg_a6, SEEN, 1);
    } else if (arcade_word_read(reg_a6, SEEN) != 0) {
        enemy_remove();
        return;
    }
    if (g_enemies_stopped != 0) return;
    const std::uint8_t countdown = arcade_byte_read(reg_a5, COUNTDOWN);
    if (countdown != 0) {
        arcade_byte_write(reg_a5, COUNTDOWN, static_cast<std::uint8_t>(countdown - 1));
        return;
    }
    arcade_byte_write(reg_a5, COUNTDOWN, arcade_byte_read(reg_a5, RELOAD));
    // A full queue hands out its spare record: the child is lost, and still counted below.
    reg_set_w(reg_d0, static_cast<std::uint16_t>((SLOT_CONTROL_START_POSITION << 8) | (arcade_word_read(reg_a5, KIND) & 0xFF)));
    reg_set_w(reg_d1, arcade_byte_read(reg_a5, SLOT_SPAWN_FLAGS));
    enemy_request_start_flags();
    // The request call leaves its record in reg_a0, so these fields must be filled before another
    // call can change that register.
    arcade_long_write(reg_a0, REQUEST_PATH, arcade_long_get(slot().path));
    arcade_word_write(reg_a0, REQUEST_START_Y, static_cast<std::uint16_t>(entity().y));
    arcade_word_write(reg_a0, REQUEST_START_X, static_cast<std::uint16_t>(entity().x));
    const std::uint8_t count = arcade_byte_read(reg_a5, COUNT);
    if (count == 0) return;
    arcade_byte_write(reg_a5, COUNT, static_cast<std::uint8_t>(count - 1));
    // Removal must come in the same call that takes the count from 1 to 0, because a stored 0
    // would mean starts without end on the next call.
    if (count == 1) enemy_remove();
}

void formation_fire_timer_first() { enemy_set_entity_count(0); }

void formation_fire_timer_setup() {
    init_from(g_formation_fire_timer_entities);
    // A value of 7 gives seven waiting calls and a pulse on the eighth.
    arcade_word_write(reg_a6, PULSE_COUNT, 7);
}

void formation_fire_timer_main() {
    if (g_scroll_line > TIMER_LAST_LINE) {
        enemy_remove();
        return;
    }
    if (g_enemies_stopped != 0) return;
    // Clearing the signal on every running frame limits a pulse to one frame.
    g_enemy_signal_1 = 0;
    const auto count = static_cast<std::int16_t>(arcade_word_read(reg_a6, PULSE_COUNT) - 1);
    if (count >= 0) {
        arcade_word_write(reg_a6, PULSE_COUNT, static_cast<std::uint16_t>(count));
        return;
    }
    // The period is the reload plus one frame. Speed 0 gives 7, speeds 1 to 6 give 6, speed 14
    // gives 4, and speed 42 gives 0, a pulse on every frame.
    const std::uint16_t reload = g_hyper_bullet_speed == 0 ? 7 : static_cast<std::uint16_t>(6 - g_hyper_bullet_speed / 7);
    arcade_word_write(reg_a6, PULSE_COUNT, reload);
    entity().flags = static_cast<std::uint16_t>(entity().flags ^ PULSE_PHASE);
    g_enemy_signal_1 = (entity().flags & PULSE_PHASE) != 0 ? 1 : 0xFFFF;
}
