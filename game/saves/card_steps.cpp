// The step routines that the card tasks share: the hand-over to another task, the counters, the
// request with retry, the card check and its codes, the frame waits between steps, the first
// check that lets a found card settle, the check before a request, and the load-done and
// load-failed message steps of the reads.
#include "game/saves/card_local.hpp"

#include "game/runtime/sound_rpc.hpp"

namespace {

// mc_load_done_step counts down before it tests, so with 60 set here the message stands for 60
// counted calls and the 60th returns true.
constexpr std::uint8_t load_done_frames = 60;

}  // namespace

// The step goes back to 0 because each task numbers its own steps and sets itself up in the first
// ones. The counters and the choice carry over, so the new task must set those it relies on.
void mc_go_task(std::uint8_t task) {
    g_mc_step = 0;
    g_mc_task = task;
}

// Counts down first and then tests: a timer of 60 is done on the 60th call. A timer already at 0
// is done at once and does not wrap round.
bool mc_timer_done() {
    if (g_mc_wait_timer > 0) --g_mc_wait_timer;
    return g_mc_wait_timer == 0;
}

bool mc_wait_done() {
    if (g_mc_wait > 0) --g_mc_wait;
    return g_mc_wait == 0;
}

// The caller issues the card request in its argument list, so the request has already gone out
// when this runs. On outcome 0 the step stays, and the caller's next frame issues the same request
// again.
void mc_request_step(int call_result, std::uint8_t next, std::uint8_t failure) {
    const int outcome = mc_request(call_result);
    if (outcome > 0) g_mc_step = next;
    if (outcome < 0) g_mc_step = failure;
}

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

// Step 0 polls the card and step 1 lets the frames pass, ending in step 2. An unformatted or
// foreign card also gets the wait; only a missing or changed one leaves early.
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
        // The request in the next step spends this count on refusals, so it has to be full before
        // that step starts.
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = next;
    }
}

void mc_load_done_begin(std::uint8_t& counter) {
    sfx_extend();
    counter = load_done_frames;
}

bool mc_load_done_step(std::uint8_t& counter, bool counted) {
    mc_text_draw(g_mc_msg_load_done, MC_X_MESSAGE);
    if (!counted) {
        mc_confirm_draw();
        return mc_confirm_pressed();
    }
    if (counter > 0) --counter;
    return counter == 0;
}

bool mc_load_failed_step() {
    mc_text_draw(g_mc_msg_load_failed, MC_X_MESSAGE);
    mc_confirm_draw();
    return mc_confirm_pressed();
}

void mc_question_begin(std::uint8_t first_answer) {
    if (g_mc_step != 0) return;
    g_mc_choice = first_answer;
    g_mc_step = 1;
}

void mc_answer_go(std::uint8_t no_step, std::uint8_t yes_task) {
    if (g_mc_choice == MC_CHOICE_NO) {
        g_mc_step = no_step;
    } else {
        mc_go_task(yes_task);
    }
}

void mc_answer_step(std::uint8_t no_step, std::uint8_t yes_task) {
    if (mc_confirm_pressed()) {
        mc_answer_go(no_step, yes_task);
    } else {
        mc_answer_input();
    }
}

// For a ready or an unformatted card the step stays at 2 and the caller must move on by the
// returned code. The other codes set step 20 or 30 here, so a task using this needs both as
// message steps. While the check runs the result is -1.
int mc_check_card_steps() {
    if (g_mc_step < 2) {
        mc_settle_check_steps(20);
        return -1;
    }
    const int code = mc_card_check(0);
    if (code == MC_CARD_READY) {
        g_mc_wait = MC_REQUEST_RETRIES;
    } else if (code == MC_CARD_FOREIGN) {
        g_mc_step = 30;
    } else if (code >= 0 && code != MC_CARD_UNFORMATTED) {
        g_mc_step = 20;
    }
    return code;
}

bool mc_timer_then_request() {
    if (!mc_timer_done()) return false;
    g_mc_wait = MC_REQUEST_RETRIES;
    return true;
}

void mc_question(const char* text, std::uint8_t first_answer, std::uint8_t yes_task, bool answer_at_circle) {
    mc_title_draw();
    mc_text_draw(text, MC_X_MESSAGE);
    // With answer_at_circle the answer is acted on in the frame of the press and step 3 is the
    // fade. Otherwise step 3 acts on the answer one frame later and step 4 is the fade. That is
    // why the fade is tested before step 3 below.
    const std::uint8_t fade_step = answer_at_circle ? 3 : 4;
    if (g_mc_step <= 1) {
        mc_question_begin(first_answer);
        if (!mc_confirm_pressed()) {
            mc_answer_input();
        } else if (answer_at_circle) {
            mc_answer_go(fade_step, yes_task);
        } else {
            g_mc_step = 3;
        }
    } else if (g_mc_step == fade_step) {
        mc_fade_and_end();
    } else if (g_mc_step == 3) {
        mc_answer_go(fade_step, yes_task);
    }
    mc_choice_draw();
}
