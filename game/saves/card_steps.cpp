// The step routines that the card tasks of both sides share: the card check and its codes, the
// frame waits between steps, the first check that lets a found card settle, and the check
// before a request.
#include "game/saves/card_local.hpp"

bool mc_card_check_running() { return g_mc_poll_step != 0 || g_mc_poll_retries != 0; }

int mc_card_check(int give_up_on_change) {
    mc_card_present_poll(give_up_on_change);
    if (mc_card_check_running()) return -1;
    return static_cast<int>(g_mc_poll_error);
}

bool mc_no_card(int code) { return code == MC_CARD_NONE || code == MC_CARD_CHANGED; }

void mc_wait_begin(std::uint8_t& counter, std::uint8_t frames) {
    counter = frames;
    g_mc_step = 1;
}

void mc_wait_step(std::uint8_t& counter) {
    if (counter > 0) --counter;
    if (counter == 0) g_mc_step = 2;
}

void mc_settle_check_steps(std::uint8_t no_card_step) {
    if (g_mc_step == 1) {
        mc_wait_step(g_mc_wait);
        return;
    }
    const int code = mc_card_check(0);
    if (code < 0) return;
    if (mc_no_card(code)) {
        g_mc_step = no_card_step;
    } else {
        mc_wait_begin(g_mc_wait, MC_SETTLE_FRAMES);
    }
}

void mc_present_check_step(std::uint8_t no_card_step, std::uint8_t next) {
    const int code = mc_card_check(0);
    if (code < 0) return;
    if (mc_no_card(code)) {
        g_mc_step = no_card_step;
    } else {
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = next;
    }
}
