/*
 * Both sprite list calls return at once and change no state.
 */
#include "game/runtime/sprite_queue.hpp"

void sprite_lists_reset() {}

void sprite_lists_build() {}
