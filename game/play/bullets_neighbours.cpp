#include "game/play/bullets_neighbours.hpp"

#include "game/runtime/registers.hpp"

std::uint16_t g_hyper_bullet_speed;
std::int16_t g_side_scroll_step;

namespace {
// Takes the words of every request: no spawn request queue is kept here.
std::uint8_t spare_request[80];
}  // namespace

void spawn_request_add() { reg_a0 = spare_request; }
