#include "game/play/stage_clear.hpp"

void stage_clear_state_clear() {}
void stage_clear_color_orders_shuffle() {}
