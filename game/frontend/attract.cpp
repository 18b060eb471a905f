#include "game/frontend/attract.hpp"

std::uint16_t g_attract_demo;
std::uint8_t D_0028DF08;
std::uint16_t g_attract_demo_stage;
#if EMBER_EDITION
std::uint16_t D_0028E810;
#endif

void attract_demo_state_clear() {
    g_attract_demo = 0;
    D_0028DF08 = 0;
}

void attract_task() {}
