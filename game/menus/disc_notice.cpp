#include "game/menus/disc_notice.hpp"

#include "game/runtime/cd_io.hpp"

std::uint8_t g_disc_notice_kind;

void disc_notice_begin() {
    g_cd_async_state = 0;
    g_disc_notice_kind = 1;
    g_cd_async_busy = 1;
}

void disc_notice_end() { g_disc_notice_kind = 0; }

void disc_notice_draw() {}
