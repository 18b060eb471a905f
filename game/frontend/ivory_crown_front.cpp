#include "game/frontend/ivory_crown_front.hpp"

#include "game/runtime/registers.hpp"

void ivory_crown_title_init() {}

std::uint16_t g_ivory_crown_single_loop;

std::uint8_t ivory_crown_demo_input() { return 0; }
void ivory_crown_demo_power() { reg_d0 = 0; }
