/*
 * Both fade entry points are empty, so calling them changes no state.
 */
#include "game/runtime/fade.hpp"

void fades_reset() {}

void fades_update() {}
