// The card tasks of the save side and the dispatcher: the save question, the save check, the
// directory, the overwrite and needed-space questions, the writes, the continue question, format
// and unformat, the option-unlocked notice; and the step idioms every card task uses.
#include "game/saves/card_local.hpp"

#include <cstdio>

#include "game/runtime/sound_rpc.hpp"

// The task picks the routine that mc_task_update calls, and the step picks that routine's work for
// the frame. Step numbers mean something only within their task, so the two are changed together
// through mc_go_task or by setting the step to 0 beside the task.
std::uint8_t g_mc_task;
std::uint8_t g_mc_step;
// Holds the failure step, 45 or 48, while the write task closes its open file in steps 43 and 44.
std::uint32_t g_mc_task_step;
// Shared by the settle wait and by the retry count of requests. An accepted request does not
// refill it, so steps set it to MC_REQUEST_RETRIES again before the next request.
std::uint8_t g_mc_wait;
std::uint8_t g_mc_wait_timer;
std::uint8_t g_memcard_watch_delay;
std::uint8_t g_mc_choice;
std::uint8_t g_mc_choice_cursor;
std::uint8_t g_mc_overwrite_confirmed;
// 0 means that no file is open; write_fail closes a file only when this is above 0.
std::int32_t g_mc_fd;
// Set by the save check when the data file's path lists nothing, and read by
// mc_task_make_directory, which then skips creating the directory.
std::uint8_t g_mc_directory_without_data;
std::uint32_t g_mc_save_succeeded;

namespace {

constexpr std::uint8_t choice_yes = MC_CHOICE_YES, choice_no = MC_CHOICE_NO;
constexpr std::uint8_t watch_period = 60;
constexpr std::uint8_t question_delay = 3;
constexpr std::uint8_t write_delay = 60;
constexpr std::uint8_t format_delay = 30;
constexpr int sync_poll = 1;
// Any negative result counts as a failure, but this one must differ from result_card_full, or a
// lost request would show the no-space message.
constexpr int result_failed = -4;
constexpr int result_card_full = -3;
constexpr std::uint8_t busy_saving = 0, busy_formatting = 3, busy_unformatting = 4;


const char* data_path() { return g_mc_file_paths[g_mc_file]; }

}  // namespace

// Returns 1 when the service took the request, 0 to try again next frame and -1 when the retries
// are used up. With g_mc_wait at 2, the first refusal lowers it to 1 and gives 0, and the second
// lowers it to 0 and gives -1.
int mc_request(int call_result) {
    if (call_result == 0) return 1;
    return mc_wait_done() ? -1 : 0;
}

// Polls without blocking and returns 0 while the request is still running. The result may be read
// only after a return of 1, which is why callers leave their step first.
int mc_sync(int* result) {
    int cmd = 0;
    const int answer = sceMcSync(sync_poll, &cmd, result);
    if (answer == 0) return 0;
    // Nothing to collect: the storage was closed under the request, which failed.
    if (answer != 1) *result = result_failed;
    return 1;
}

void mc_state_reset() {
    g_mc_choice = choice_no;
    g_mc_step = 0;
    g_mc_wait = 0;
    g_mc_wait_timer = 0;
    g_memcard_watch_delay = 0;
    g_mc_overwrite_confirmed = 0;
    // With both poll fields at 0, mc_card_check_running is false, so the next card check starts
    // from its beginning.
    g_mc_poll_step = 0;
    g_mc_poll_retries = 0;
}

// Must be called every frame from a step that stays put: it asks for the fade and returns until
// the alpha has reached 0. Only then does it hand the phase machine its end phase.
void mc_fade_and_end() {
    g_mc_message_fade_out = 1;
    if (g_mc_message_alpha != 0) return;
    g_mc_step = 0;
    g_mc_operation_phase = MC_PHASE_END;
}

// Calls 1 to 60 only raise the delay and return -1; from call 61 the card check runs. The delay
// stays at 60 while the check is unfinished, so later calls carry on with it, and a finished check
// sets it to 0 for the next wait.
int mc_question_watch() {
    if (g_memcard_watch_delay < watch_period) {
        ++g_memcard_watch_delay;
        return -1;
    }
    const int code = mc_card_check(1);
    if (code >= 0) g_memcard_watch_delay = 0;
    return code;
}

void mc_card_check_restart() {
    if (!mc_card_check_running()) {
        g_mc_poll_step = 0;
        g_mc_poll_retries = 0;
    }
}

namespace {

// A message with the confirm line: on circle to step `next` (or the continue question when next
// is 0xFF).
constexpr std::uint8_t to_save_continue = 0xFF;
void confirm_then(std::uint8_t next) {
    mc_confirm_draw();
    if (!mc_confirm_pressed()) return;
    if (next == to_save_continue) {
        mc_go_task(MC_TASK_SAVE_CONTINUE);
    } else {
        g_mc_step = next;
    }
}

// A message with the confirm line that goes on to the continue question.
void message_then_continue(const char* text) {
    mc_text_draw(text, MC_X_MESSAGE);
    confirm_then(to_save_continue);
}

// Tasks 13, 18 and 30: the questions with a watch.
void watched_question(const char* text, bool (*bad_code)(int), void (*on_yes)()) {
    // Steps 0 and 1 hold the buttons back for a few frames, step 2 takes the answer while the card
    // is watched, step 4 checks the card once more and acts, and step 20 reports a missing card.
    // The caller's bad_code decides which codes count as bad, and on_yes has to change the task,
    // or step 4 would run again.
    mc_title_draw();
    // Taken before the switch, so the whole frame goes by the step it began with. A frame in which
    // the task changes, and the step drops to 0, still draws its choice at the end.
    const bool shows_question = g_mc_step != 0 && g_mc_step != 20;
    if (shows_question) mc_text_draw(text, MC_X_MESSAGE);
    switch (g_mc_step) {
    case 0:
        g_mc_choice = choice_no;
        g_memcard_watch_delay = 0;
        mc_wait_begin(g_mc_wait_timer, question_delay);
        break;
    case 1:
        mc_wait_step(g_mc_wait_timer);
        break;
    case 2: {
        // A code of -1 means there is no news of the card, and the buttons are still read. A bad
        // code goes before a press in the same frame.
        const int code = mc_question_watch();
        if (code >= 0 && bad_code(code)) {
            g_mc_step = 20;
        } else if (mc_confirm_pressed()) {
            mc_card_check_restart();
            g_mc_step = 4;
        } else {
            mc_answer_input();
        }
        break;
    }
    case 4: {
        // The card may have been pulled since the last watch, so it is checked again before the
        // answer counts. A bad code leads to the message even when the answer was no.
        const int code = mc_card_check(1);
        if (code < 0) break;
        if (bad_code(code)) {
            g_mc_step = 20;
        } else if (g_mc_choice == choice_no) {
            mc_go_task(MC_TASK_SAVE_CONTINUE);
        } else {
            on_yes();
        }
        break;
    }
    case 20:
        message_then_continue(g_mc_msg_no_card);
        break;
    default:
        break;
    }
    // The step is tested again because step 2 or 4 may just have moved to 20, and the choice must
    // not be drawn once the card has been found bad.
    if (shows_question && g_mc_step != 20) mc_choice_draw();
}

bool any_but_ready(int code) { return code != MC_CARD_READY; }

// The save check's branch for a file without a directory of its own, or a directory without a
// data file: not enough room, or the needed-space question.
void new_file_branch() {
    // Free space exactly equal to the need is enough; only less goes to the no-space message in
    // step 50 of the save check.
    if (g_mc_card_free_kilobytes < g_mc_needed_kilobytes[g_mc_file][0]) {
        g_mc_step = 50;
    } else {
        mc_go_task(MC_TASK_SAVE_CONFIRM);
    }
}

// The write's failure: a file still open is closed first (steps 43 and 44, its new form
// dropped, so the old file stays), then the failure step.
void write_fail(std::uint8_t step) {
    // The retry count is refilled because the failure may have come from using it up, and the
    // close needs retries of its own. A full card with a file open thus runs through 43, 44, 48
    // and 49; a failed open has no descriptor and goes straight to 45.
    if (g_mc_fd > 0) {
        g_mc_task_step = step;
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = 43;
    } else {
        g_mc_step = step;
    }
}

// Sync of a write's open: the descriptor, or the failure.
void write_open_sync(std::uint8_t next) {
    int result = 0;
    if (!mc_sync(&result)) return;
    if (result < 0) {
        write_fail(45);
        return;
    }
    g_mc_fd = result;
    g_mc_wait = MC_REQUEST_RETRIES;
    g_mc_step = next;
}

// Sync of a write: -3 (card full) to 48, another negative result to 45.
void write_sync(std::uint8_t next) {
    int result = 0;
    if (!mc_sync(&result)) return;
    if (result == result_card_full) {
        write_fail(48);
    } else if (result < 0) {
        write_fail(45);
    } else {
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = next;
    }
}

// A close request: the descriptor is given up once the service has the request.
void write_close(std::uint8_t next) {
    const int outcome = mc_request(sceMcClose(g_mc_fd));
    if (outcome > 0) {
        // Cleared before the close is collected, so a failure reported afterwards cannot lead to a
        // second close of the same descriptor.
        g_mc_fd = 0;
        g_mc_step = next;
    } else if (outcome < 0) {
        write_fail(45);
    }
}

// A write request with retry: step next when accepted; refused too often, the save fails.
void write_request(int call_result, std::uint8_t next) {
    const int outcome = mc_request(call_result);
    if (outcome > 0) g_mc_step = next;
    if (outcome < 0) write_fail(45);
}

// Sets the failure step directly instead of going through write_fail, since write_close has
// already given up the descriptor.
void close_sync(std::uint8_t next, std::uint8_t failure) {
    int result = 0;
    if (!mc_sync(&result)) return;
    g_mc_step = result < 0 ? failure : next;
    if (result >= 0) g_mc_wait = MC_REQUEST_RETRIES;
}

}  // namespace

// An automatic save skips the question and goes to the route task, the same place a yes leads to.
void mc_task_save_ask() {
    if (g_mc_auto != 0) {
        mc_go_task(MC_TASK_ROUTE);
        return;
    }
    mc_question(g_mc_msg_save_to_card_ask[g_mc_file], choice_no, MC_TASK_ROUTE, false);
}

// Reached from the failures of the save tasks. A yes goes back through the route task, which
// starts the same operation again from its card check; a no fades out and ends the operation.
void mc_task_save_continue_ask() { mc_question(g_mc_msg_save_continue, choice_yes, MC_TASK_ROUTE, false); }

// Steps 0 to 2 check the card, 3 to 5 look for a valid data file in the listing, and 6 and 7 ask
// for the data file by its own path. A valid file leads to the overwrite question, a file that is
// present but not valid to the damaged message, and no file to new_file_branch. The message steps
// all meet in step 40, which asks whether to continue.
void mc_task_save_check_card() {
    mc_title_draw();
    if (g_mc_step >= 1 && g_mc_step <= 7) mc_text_draw(g_mc_msg_checking, MC_X_MESSAGE);
    if (g_mc_step <= 2) {
        // An unformatted card leads to the format question, and mc_task_format comes back to this
        // task from step 0. The card is then checked and listed afresh.
        const int code = mc_check_card_steps();
        if (code == MC_CARD_READY) {
            g_mc_step = 3;
        } else if (code == MC_CARD_UNFORMATTED) {
            mc_go_task(MC_TASK_FORMAT_ASK);
        }
        return;
    }
    int result = 0;
    switch (g_mc_step) {
    case 3:
        g_mc_directory_without_data = 0;
        mc_request_step(sceMcGetDir(g_mc_port, g_mc_slot, g_mc_dir_patterns[g_mc_file], 0, MC_PATTERN_ENTRIES,
                                    card_directory),
                        4, 10);
        break;
    case 4:
        if (!mc_sync(&result)) break;
        // An empty listing and a negative result are treated alike, as a file that is not there
        // yet.
        if (result < 1) {
            new_file_branch();
        } else {
            g_mc_wait = MC_REQUEST_RETRIES;
            g_mc_step = 5;
        }
        break;
    case 5:
        // The result of the listing is its entry count, at most the 5 asked for.
        if (mc_listing_has_valid_data_file(g_mc_file, MC_PATTERN_ENTRIES, true)) {
            mc_go_task(MC_TASK_OVERWRITE_ASK);
        } else {
            g_mc_step = 6;
        }
        break;
    case 6:
        // No valid data file among the listed entries: the data file's own path tells a
        // directory that a failed first save left without one from a damaged file.
        mc_request_step(sceMcGetDir(g_mc_port, g_mc_slot, data_path(), 0, MC_LISTING_ENTRIES, card_directory), 7, 10);
        break;
    case 7:
        if (!mc_sync(&result)) break;
        if (result < 1) {
            g_mc_directory_without_data = 1;
            new_file_branch();
        } else {
            g_mc_step = 35;
        }
        break;
    case 10:
        mc_text_draw(g_mc_msg_save_failed, MC_X_MESSAGE);
        confirm_then(40);
        break;
    case 20:
    case 30:
        mc_text_draw(g_mc_msg_no_card, MC_X_MESSAGE);
        confirm_then(40);
        break;
    case 35:
        mc_damaged_draw(g_mc_file, true);
        confirm_then(40);
        break;
    case 40:
        mc_go_task(MC_TASK_SAVE_CONTINUE);
        break;
    case 50:
        mc_no_space_message_draw(g_mc_file);
        confirm_then(40);
        break;
    default:
        break;
    }
}

void mc_task_make_directory() {
    mc_title_draw();
    switch (g_mc_step) {
    case 0: {
        // A refused request below leaves the step at 0, so the card is checked again before each
        // new attempt to make the directory.
        const int code = mc_card_check(1);
        if (code < 0) break;
        if (code != MC_CARD_READY) {
            g_mc_step = 20;
            break;
        }
        g_mc_save_succeeded = 0;
        if (g_mc_directory_without_data != 0) {
            // The directory is there already: only its files are written.
            g_mc_overwrite_confirmed = 0;
            mc_go_task(MC_TASK_WRITE);
            break;
        }
        mc_request_step(sceMcMkdir(g_mc_port, g_mc_slot, g_mc_dir_names[g_mc_file]), 1, 30);
        break;
    }
    case 1: {
        mc_busy_message_draw(busy_saving);
        int result = 0;
        if (!mc_sync(&result)) break;
        if (result == 0) {
            g_mc_overwrite_confirmed = 0;
            mc_go_task(MC_TASK_WRITE);
        } else {
            g_mc_step = 30;
        }
        break;
    }
    case 20:
        message_then_continue(g_mc_msg_no_card);
        break;
    case 30:
        message_then_continue(g_mc_msg_save_failed);
        break;
    default:
        break;
    }
}

void mc_task_overwrite_ask() {
    watched_question(g_mc_msg_overwrite_ask[g_mc_file], any_but_ready, [] {
        // Makes the write task go straight to step 36, so only the data file is written and the
        // icon files stay as they are.
        g_mc_overwrite_confirmed = 1;
        mc_go_task(MC_TASK_WRITE);
    });
}

void mc_task_save_confirm() {
    // A yes goes to the directory task even when the directory exists, as that task itself decides
    // whether to create it.
    watched_question(g_mc_msg_save_ask[g_mc_file], any_but_ready, [] { mc_go_task(MC_TASK_MAKE_DIRECTORY); });
}

void mc_task_format_ask() {
    // Uses mc_no_card instead of any_but_ready because an unformatted card is the very case this
    // question is for. With any_but_ready it would end in the no-card message.
    watched_question(g_mc_msg_format_ask, mc_no_card, [] { mc_go_task(MC_TASK_FORMAT); });
}

// Writes up to three files in turn, each by open, write and close with a sync after every request:
// the icon description in steps 2 to 8, the icon in 9 to 15 and the data in 36 to 41. The data
// comes last, so a first save that breaks off earlier leaves a directory without a data file,
// which the save check recognises in step 7.
void mc_task_write() {
    mc_title_draw();
    if (g_mc_step <= 41) mc_busy_message_draw(busy_saving);
    const int file = g_mc_file;
    const bool game = file == MC_GAME_FILE;
    int result = 0;
    switch (g_mc_step) {
    case 0:
        g_mc_save_succeeded = 0;
        g_mc_fd = 0;
        mc_wait_begin(g_mc_wait_timer, write_delay);
        break;
    case 1:
        // After an overwrite question was answered with yes, the icons are already on the card and
        // step 36 goes to the data at once.
        if (mc_timer_then_request()) g_mc_step = g_mc_overwrite_confirmed != 0 ? 36 : 2;
        break;
    case 2:
        mc_request_step(sceMcOpen(g_mc_port, g_mc_slot, mc_icon_sys_path(file), mc_open_write), 3, 45);
        break;
    case 3:
        write_open_sync(4);
        break;
    case 4:
        mc_icon_build(file);
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = 5;
        break;
    case 5:
        write_request(sceMcWrite(g_mc_fd, &g_mc_icon, static_cast<int>(sizeof g_mc_icon)), 6);
        break;
    case 6:
        write_sync(7);
        break;
    case 7:
        write_close(8);
        break;
    case 8:
        close_sync(9, 45);
        break;
    case 9:
        std::printf("icon1 start[%d]\n", game ? g_mc_game_icon_size : g_mc_replay_icon_size);
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = 10;
        break;
    case 10:
        mc_request_step(sceMcOpen(g_mc_port, g_mc_slot, mc_icon_file_path(file), mc_open_write), 11, 45);
        break;
    case 11:
        write_open_sync(12);
        break;
    case 12:
        write_request(game ? sceMcWrite(g_mc_fd, g_mc_game_icon_file, g_mc_game_icon_size)
                           : sceMcWrite(g_mc_fd, g_mc_replay_icon_file, g_mc_replay_icon_size),
                      13);
        break;
    case 13:
        write_sync(14);
        break;
    case 14:
        write_close(15);
        break;
    case 15:
        // Joins the path of an overwrite: from step 36 on, both kinds of save run the same steps.
        close_sync(36, 45);
        break;
    case 36:
        mc_request_step(sceMcOpen(g_mc_port, g_mc_slot, data_path(), mc_open_write), 37, 45);
        break;
    case 37:
        write_open_sync(38);
        break;
    case 38:
        // The service reads the buffer while the request runs, so its contents must not change
        // until step 39 has collected the result.
        write_request(sceMcWrite(g_mc_fd, mc_file_buffer(file), static_cast<int>(mc_file_bytes(file))), 39);
        break;
    case 39:
        write_sync(40);
        break;
    case 40:
        write_close(41);
        break;
    case 41:
        // The save counts as done only when this last close has succeeded. The descriptor is
        // already 0 here, so a failure needs no further close.
        if (!mc_sync(&result)) break;
        if (result < 0) {
            g_mc_step = 45;
        } else {
            sfx_extend();
            g_mc_step = 50;
        }
        break;
    case 43: {
        // Closing a file after a failure: the close commits nothing that failed to write.
        const int outcome = mc_request(sceMcClose(g_mc_fd));
        if (outcome == 0) break;
        g_mc_fd = 0;
        // The descriptor is given up either way. If the close was taken, step 44 collects it; if
        // it was refused too often, there is nothing to collect and the stored failure step
        // follows directly.
        g_mc_step = outcome > 0 ? 44 : static_cast<std::uint8_t>(g_mc_task_step);
        break;
    }
    case 44:
        // The result of this close is not looked at, since the save has already failed and the
        // stored step says how. It still has to be collected before another request is made.
        if (!mc_sync(&result)) break;
        g_mc_step = static_cast<std::uint8_t>(g_mc_task_step);
        break;
    case 45:
        // The sound has a step to itself so that it plays once, while step 46 repeats each frame
        // until the player confirms.
        sfx_explosion_air_small();
        g_mc_step = 46;
        break;
    case 46:
        message_then_continue(g_mc_msg_save_failed);
        break;
    case 48:
        sfx_explosion_air_small();
        g_mc_step = 49;
        break;
    case 49:
        mc_no_space_message_draw(file);
        confirm_then(to_save_continue);
        break;
    case 50:
        mc_text_draw(g_mc_msg_save_done, MC_X_MESSAGE);
        confirm_then(51);
        break;
    case 51:
        // Set only after the player has confirmed the message, so the flag still reads 0 while
        // that message is on screen.
        g_mc_save_succeeded = 1;
        g_mc_step = 52;
        break;
    case 52:
        mc_fade_and_end();
        break;
    default:
        break;
    }
}

// Waits 30 frames, asks for the card's information, formats and reports. Both the success and the
// failure message lead through step 7 to the save check, so the save goes on only if that check
// accepts the card.
void mc_task_format() {
    mc_title_draw();
    if (g_mc_step < 6) mc_busy_message_draw(busy_formatting);
    int result = 0;
    switch (g_mc_step) {
    case 0:
        mc_wait_begin(g_mc_wait_timer, format_delay);
        break;
    case 1:
        if (mc_timer_then_request()) g_mc_step = 2;
        break;
    case 2:
        mc_request_step(sceMcGetInfo(0, 0, &g_mc_card_type, &g_mc_card_free_kilobytes, &g_mc_card_formatted), 3, 10);
        break;
    case 3:
        if (!mc_sync(&result)) break;
        // Any result other than 0 ends in the failure message before a format has been requested.
        g_mc_step = result != 0 ? 10 : 4;
        g_mc_wait = MC_REQUEST_RETRIES;
        break;
    case 4:
        mc_request_step(sceMcFormat(0, 0), 5, 10);
        break;
    case 5:
        if (!mc_sync(&result)) break;
        g_mc_step = result != 0 ? 10 : 6;
        break;
    case 6:
        mc_text_draw(g_mc_msg_format_done, MC_X_MESSAGE);
        confirm_then(7);
        break;
    case 7:
        mc_go_task(MC_TASK_SAVE_CHECK);
        break;
    case 10:
        mc_text_draw(g_mc_msg_format_failed, MC_X_MESSAGE);
        confirm_then(7);
        break;
    default:
        break;
    }
}

void mc_task_unformat_ask() {
    if (g_mc_step != 20) mc_text_draw(g_mc_msg_unformat_ask, MC_X_MESSAGE);
    switch (g_mc_step) {
    case 0:
        g_mc_choice = choice_no;
        mc_wait_begin(g_mc_wait_timer, question_delay);
        break;
    case 1:
        mc_wait_step(g_mc_wait_timer);
        break;
    case 2:
        // A no fades out through step 4. A yes goes to the route task, which reaches
        // mc_task_unformat only when g_mc_operation is none of the save and load operations it
        // lists.
        mc_answer_step(4, MC_TASK_ROUTE);
        break;
    case 4:
        mc_fade_and_end();
        break;
    default:
        break;
    }
    if (g_mc_step != 20) mc_choice_draw();
}

void mc_task_unformat() {
    mc_title_draw();
    int result = 0;
    switch (g_mc_step) {
    case 0:
        // This check finishes within the call, so the step takes a single frame and needs no test
        // for a check still running.
        g_mc_step = mc_no_card(static_cast<int>(mc_card_info_wait(0))) ? 20 : 1;
        break;
    case 1:
        if (sceMcUnformat(0, 0) == 0) g_mc_step = 2;
        break;
    case 2:
        mc_busy_message_draw(busy_unformatting);
        if (!mc_sync(&result)) break;
        g_mc_step = result != 0 ? 10 : 3;
        break;
    case 3:
        mc_text_draw(g_mc_msg_unformat_done, MC_X_MESSAGE);
        confirm_then(4);
        break;
    case 4:
        g_mc_step = 5;
        break;
    case 5:
        mc_fade_and_end();
        break;
    case 10:
        mc_text_draw(g_mc_msg_unformat_failed, MC_X_MESSAGE);
        confirm_then(4);
        break;
    case 20:
        mc_text_draw(g_mc_msg_no_card, MC_X_MESSAGE);
        confirm_then(4);
        break;
    default:
        break;
    }
}

// Which unlocked option each notice text names is not known, so the notice announces none: it
// fades and ends.
void mc_task_option_unlocked() { mc_fade_and_end(); }

// Runs one routine per call, and a task set by that routine first runs on the next call. A yes to
// the save question therefore spends one call in the route task before the save check begins. An
// unknown task number does nothing.
void mc_task_update() {
    switch (g_mc_task) {
    case MC_TASK_STARTUP_ENTRY:
        // The reset leaves g_mc_task alone, so the change to the start-up check has to be made
        // here.
        mc_state_reset();
        g_mc_task = MC_TASK_STARTUP_CHECK;
        break;
    case MC_TASK_ROUTE:
        mc_title_draw();
        // The save check, directory and write tasks pass this port and slot to the card calls, so
        // they are set before any of those tasks is entered.
        g_mc_port = 0;
        g_mc_slot = 0;
        g_mc_step = 0;
        // The four reading operations share one card check, and any value not listed falls to the
        // unformat task. A new operation therefore needs a case of its own here.
        switch (g_mc_operation) {
        case MC_OP_SAVE: g_mc_task = MC_TASK_SAVE_CHECK; break;
        case MC_OP_LOAD:
        case MC_OP_AUTOLOAD:
        case MC_OP_REPLAY_LIST:
        case MC_OP_NEXT_PART: g_mc_task = MC_TASK_LOAD_CHECK; break;
        default: g_mc_task = MC_TASK_UNFORMAT; break;
        }
        break;
    case MC_TASK_SAVE_ASK: mc_task_save_ask(); break;
    case MC_TASK_SAVE_CHECK: mc_task_save_check_card(); break;
    case MC_TASK_MAKE_DIRECTORY: mc_task_make_directory(); break;
    case MC_TASK_OVERWRITE_ASK: mc_task_overwrite_ask(); break;
    case MC_TASK_WRITE: mc_task_write(); break;
    case MC_TASK_SAVE_CONTINUE: mc_task_save_continue_ask(); break;
    case MC_TASK_SAVE_CONFIRM: mc_task_save_confirm(); break;
    case MC_TASK_LOAD_ASK: mc_task_load_ask(); break;
    case MC_TASK_LOAD_CHECK: mc_task_load_check_card(); break;
    case MC_TASK_READ: mc_task_read(); break;
    case MC_TASK_READ_CHECKED: mc_task_read_checked(); break;
    case MC_TASK_LOAD_CONTINUE: mc_task_load_continue_ask(); break;
    case MC_TASK_REPLAY_LIST: mc_task_replay_list(); break;
    case MC_TASK_FORMAT_ASK: mc_task_format_ask(); break;
    case MC_TASK_FORMAT: mc_task_format(); break;
    case MC_TASK_UNFORMAT_ASK: mc_task_unformat_ask(); break;
    case MC_TASK_UNFORMAT: mc_task_unformat(); break;
    case MC_TASK_STARTUP_CHECK: mc_task_startup_check(); break;
    case MC_TASK_NO_SYSTEM_DATA: mc_task_no_system_data(); break;
    case MC_TASK_OPTION_UNLOCKED: mc_task_option_unlocked(); break;
    default: break;
    }
}
