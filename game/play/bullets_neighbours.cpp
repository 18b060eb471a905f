#include "game/play/bullets_neighbours.hpp"

#include "game/runtime/registers.hpp"


namespace {
// Takes the words of every request: no spawn request queue is kept here.
std::uint8_t spare_request[80];
}  // namespace

void spawn_request_add() { reg_a0 = spare_request; }
