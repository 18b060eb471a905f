#include "game/enemies/signal_timer.hpp"

#include <cstdint>

#include "game/enemies/enemies.hpp"
#include "game/enemies/stage3_kinds_local.hpp"
#include "game/play/game_flow.hpp"

using namespace stage3_kinds;

namespace {

// Slot bytes: the pulse period and its countdown, the pulses of a group minus one and their
// count.
constexpr std::size_t PERIOD = 22, COUNT = 23, PULSES = 24, PULSES_LEFT = 25;
constexpr std::uint8_t GROUP_GAP = 16;

// Template D_00258980: live, not hittable, never drawn.
constexpr std::uint16_t signal_timer_entity[14] = {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

void signal_timer_first() { enemy_set_entity_count(0); }

void signal_timer_start() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(signal_timer_entity));
    enemy_init_entities();
    entity().y = 0x3800;
    entity().x = 0x1C00;
    slot_byte_set(PERIOD, 4);
    slot_byte_set(COUNT, 0);
    slot_byte_set(PULSES, 3);
    slot_byte_set(PULSES_LEFT, 3);
}

void signal_timer() {
    g_enemy_signal_8 = 0;
    if (!countdown(COUNT, slot_byte(PERIOD))) return;
    g_enemy_signal_8 = 1;
    if (slot_byte(PULSES_LEFT) != 0) {
        slot_byte_set(PULSES_LEFT, slot_byte(PULSES_LEFT) - 1);
        return;
    }
    slot_byte_set(COUNT, GROUP_GAP);
    slot_byte_set(PULSES_LEFT, slot_byte(PULSES));
}
