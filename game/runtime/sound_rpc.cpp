#include "game/runtime/sound_rpc.hpp"

void sound_init() {}

void sound_unused() {}

void sound_update() {}

void sfx_confirm() {}
