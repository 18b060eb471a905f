#include "game/play/stage_clear.hpp"

std::uint16_t g_stage_clear_wait_timer;

void stage_clear_state_clear() {}
void stage_clear_color_orders_shuffle() {}
