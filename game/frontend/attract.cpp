#include "game/frontend/attract.hpp"

#include "game/runtime/registers.hpp"

std::uint16_t g_attract_demo;
std::uint8_t D_0028DF08;
std::uint16_t g_attract_demo_stage;
#if EMBER_EDITION
std::uint16_t D_0028E810;
#endif
std::uint16_t g_debug_number;

void attract_demo_state_clear() {
    g_attract_demo = 0;
    D_0028DF08 = 0;
}

void attract_task() {}

void debug_number_get() { reg_set_w(reg_d0, g_debug_number); }
