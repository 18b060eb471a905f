#include "game/enemies/ground.hpp"

std::uint16_t g_scroll_line;
std::uint16_t g_side_scroll_x;
std::uint8_t g_stage_load_finished;
std::uint16_t g_scroll_line_step;
std::uint16_t g_side_scroll_step;

void ground_task() {}
void side_scroll_reset() {}
void side_scroll_follow_at_limit() {}
