#include "game/runtime/text.hpp"

void text_queue_clear() {}

void text_flush_rects() {}

void label_draw(const RenderTarget* /*target*/, int /*x*/, int /*y*/, const char* /*text*/) {}
