// The card tasks of the load side: the load question, the load check, the read of a whole file,
// the automatic read of the game file, the continue question, the replay list, the start-up
// check and the system-data check.
#include "game/saves/card_local.hpp"

#include <cstdio>
#include <cstring>

#include "game/runtime/sound_rpc.hpp"

// Runs card loading as frame-driven state machines: a task function does one frame of work, picked
// by its step variable, and sets the step for a later frame. A card request usually takes two
// steps, one that issues it and one that polls mc_sync, so the screen keeps drawing while the card
// works. mc_task_read_checked and mc_task_replay_list step on g_mc_task_step and lend g_mc_step to
// the readers they drive, which move g_mc_task_step on when a file is done. File bytes land in
// shared buffers or slot records, and a failure shows its message before the task goes on or ends
// through mc_fade_and_end.
std::uint8_t g_mc_game_file_missing;
std::uint8_t g_mc_startup_found;
std::int32_t g_mc_startup_needed;
std::int32_t g_mc_startup_missing;
std::uint8_t g_mc_read_count_bad;

namespace {

constexpr std::uint8_t choice_yes = MC_CHOICE_YES, choice_no = MC_CHOICE_NO;
constexpr std::uint8_t read_delay = 60;
// Frames the no-data message stays up in an automatic load, where no button ends it; the value
// must fit the 8-bit g_mc_wait.
constexpr std::uint8_t no_data_frames = 180;
constexpr std::uint8_t list_delay = 2;
constexpr std::uint8_t header_delay = 10;
constexpr std::uint8_t startup_delay = 60;
constexpr std::uint8_t watch_period = 60;
constexpr std::uint8_t busy_loading = 1, busy_reading_checked = 2;

// A file's buffer as it was before a read into it, put back when the read is refused: a file that
// is missing, short, damaged or of another build leaves the game's buffer as it was.
std::uint8_t read_kept[CARD_REPLAY_FILE_BYTES];
// One copy serves both kinds of file, so it must hold the larger. A second keep overwrites the
// first, so reads that rely on it cannot overlap.
static_assert(CARD_REPLAY_FILE_BYTES >= CARD_GAME_FILE_BYTES);
void buffer_keep(int file) {
    if (std::uint8_t* buffer = mc_file_buffer(file)) std::memcpy(read_kept, buffer, mc_file_bytes(file));
}
// Copies the whole file size back, however few bytes the read delivered, so a read that stopped
// partway leaves no mix of old and new bytes.
void buffer_put_back(int file) {
    if (std::uint8_t* buffer = mc_file_buffer(file)) std::memcpy(buffer, read_kept, mc_file_bytes(file));
}
// Task steps of the replay list that stand for files 1 to 10: the file number is the task step
// less one.
constexpr std::uint32_t list_first_file_step = 2, list_last_file_step = 11;

bool confirmed() {
    mc_confirm_draw();
    return mc_confirm_pressed();
}

const char* data_path(int file) { return g_mc_file_paths[file]; }

void clear_file_flags() {
    for (std::uint32_t& flag : g_mc_file_loaded) flag = 0;
}

// A read's sync: the byte count must be the whole of what was asked for; the file is closed
// either way, and the mark fails the read after the close.
void read_count_sync(int expected, std::uint8_t next) {
    int result = 0;
    if (!mc_sync(&result)) return;
    // Marked, not failed at once: the file is still open, so the close has to come first and the
    // caller tests the mark after it. A negative error code differs from the expected count too
    // and is caught the same way.
    if (result != expected) g_mc_read_count_bad = 1;
    // The read may have used up retries; the close request gets a full count of its own.
    g_mc_wait = MC_REQUEST_RETRIES;
    g_mc_step = next;
}

// Step 3 of a read of file after file: the listing's entry count. None: step 20, the file is
// missing; with `check_listing`, a listing without the whole data file: step 37; otherwise the
// open's retries and step 4.
void listing_sync_step(int file, bool check_listing) {
    int result = 0;
    if (!mc_sync(&result)) return;
    // A negative result, a listing that failed, is handled like an empty one.
    if (result < 1) {
        g_mc_step = 20;
    } else if (check_listing && !mc_listing_has_valid_data_file(file, result, false)) {
        g_mc_step = 37;
    } else {
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = 4;
    }
}

// Steps 4 and 5 of a read of file after file: the open request, then its descriptor in g_mc_fd
// and the read's retries (true); a failed open goes to step 20, the file missing.
bool open_steps(int file) {
    if (g_mc_step == 4) {
        mc_request_step(sceMcOpen(g_mc_port, g_mc_slot, data_path(file), mc_open_read), 5, 20);
        return false;
    }
    int result = 0;
    if (!mc_sync(&result)) return false;
    if (result < 0) {
        g_mc_step = 20;
        return false;
    }
    // The step is still 5 here. The caller must set the next one in the same frame when this
    // returns true, or the next frame would poll a sync with no request behind it.
    g_mc_fd = result;
    g_mc_wait = MC_REQUEST_RETRIES;
    return true;
}

// Three steps from `first` of a read: the read of `bytes` into `buffer`, its count checked, the
// close; a request refused too often goes to step 30.
void read_close_steps(std::uint8_t first, void* buffer, int bytes) {
    // With first = 4, step 4 issues the read, 5 checks its count, 6 issues the close, and an
    // accepted close leads to 7. The sync of that close, at first + 3, is left to the caller, as
    // is the test of g_mc_read_count_bad.
    if (g_mc_step == first) {
        mc_request_step(sceMcRead(g_mc_fd, buffer, bytes), static_cast<std::uint8_t>(first + 1), 30);
    } else if (g_mc_step == first + 1) {
        read_count_sync(bytes, static_cast<std::uint8_t>(first + 2));
    } else {
        mc_request_step(sceMcClose(g_mc_fd), static_cast<std::uint8_t>(first + 3), 30);
    }
}

// Step 20 of a read of file after file: the file is missing, the task goes on to the next.
void file_missing_step(int file) {
    std::printf("file nasi[%d]\n", file);
    // Nothing is marked for the file, so it stays as the task's reset left it. g_mc_step goes back
    // to 0 because the next file's read starts there.
    ++g_mc_task_step;
    g_mc_step = 0;
}

// Step 30 of a read of file after file: the buffer as it was, and the task's failure steps.
void read_failed_step(int file) {
    buffer_put_back(file);
    std::printf("kaku load err[%d]\n", file);
    g_mc_step = 0;
    g_mc_task_step = 30;
}

// Steps 30 and 31 of a task that reads file after file: the failure sound, then the load-failed
// message; true on circle.
bool read_failure_steps() {
    // The sound has a step to itself so that it plays once and not on each frame of the message.
    if (g_mc_task_step == 30) {
        sfx_explosion_air_small();
        g_mc_task_step = 31;
        return false;
    }
    return mc_load_failed_step();
}

}  // namespace

void mc_task_load_ask() {
    // An automatic load has no one to answer, so it goes straight where "はい" would lead.
    if (g_mc_auto != 0) {
        mc_go_task(MC_TASK_ROUTE);
        return;
    }
    // The autoload question has its own text at entry 11, just past the entries of files 0 to 10.
    const int entry = g_mc_operation == MC_OP_AUTOLOAD ? MC_LOAD_ASK_AUTOLOAD : g_mc_file;
    mc_question(g_mc_msg_load_ask[entry], choice_no, MC_TASK_ROUTE, true);
}

void mc_task_load_continue_ask() { mc_question(g_mc_msg_load_continue, choice_no, MC_TASK_ROUTE, true); }

// Decides whether card and file are fit to read before a read task takes over. Steps 0 to 2 check
// the card, 3 to 5 list the wanted file and compare its size, and 60 to 62 look for the game file
// of an autoload. The other steps show a message and leave through step 9, or through 67 in an
// automatic run.
void mc_task_load_check_card() {
    mc_title_draw();
    if (g_mc_step == 1 || g_mc_step == 2) mc_text_draw(g_mc_msg_checking, MC_X_MESSAGE);
    const int file = g_mc_file;
    if (g_mc_step <= 2) {
        // mc_check_card_steps moves g_mc_step itself when there is no card (20) or a foreign one
        // (30); a ready or unformatted card is routed here. The return below holds the new step
        // back until the next frame.
        const int code = mc_check_card_steps();
        if (code == MC_CARD_READY) {
            if (g_mc_operation == MC_OP_AUTOLOAD) {
                g_mc_step = 60;
            } else if (g_mc_operation == MC_OP_REPLAY_LIST || g_mc_operation == MC_OP_NEXT_PART) {
                mc_go_task(MC_TASK_REPLAY_LIST);
            } else {
                g_mc_step = 3;
            }
        } else if (code == MC_CARD_UNFORMATTED) {
            g_mc_step = 40;
        }
        return;
    }
    int result = 0;
    switch (g_mc_step) {
    case 3:
        mc_request_step(sceMcGetDir(g_mc_port, g_mc_slot, data_path(file), 0, MC_LISTING_ENTRIES, card_directory), 4,
                        10);
        break;
    case 4:
        if (!mc_sync(&result)) break;
        g_mc_step = result <= 0 ? 50 : 5;
        break;
    case 5:
        std::printf("--file size[%d]--\n", static_cast<int>(card_directory[0].size));
        // The path names one file, so its entry is the first. A file even one byte off the exact
        // size is reported as damaged without being read.
        if (card_directory[0].size == mc_file_bytes(file)) {
            mc_go_task(MC_TASK_READ);
        } else {
            g_mc_step = 35;
        }
        break;
    case 9:
        if (g_mc_auto != 0) {
            g_mc_step = 67;
        } else {
            mc_go_task(MC_TASK_LOAD_CONTINUE);
        }
        break;
    case 10:
        if (mc_load_failed_step()) g_mc_step = 9;
        break;
    // Step 20 is no card and step 30 a foreign card; both get the same text.
    case 20:
    case 30:
        mc_text_draw(g_mc_msg_no_card, MC_X_MESSAGE);
        if (confirmed()) g_mc_step = 9;
        break;
    case 35:
        mc_damaged_draw(file, false);
        if (confirmed()) g_mc_step = 9;
        break;
    case 40:
        mc_text_draw(g_mc_msg_not_formatted, MC_X_MESSAGE);
        if (confirmed()) g_mc_step = 9;
        break;
    case 50:
        mc_no_data_draw(file);
        if (confirmed()) g_mc_step = 9;
        break;
    case 60:
        g_mc_game_file_missing = 0;
        mc_request_step(
            sceMcGetDir(g_mc_port, g_mc_slot, data_path(MC_GAME_FILE), 0, MC_LISTING_ENTRIES, card_directory), 61,
            10);
        break;
    case 61:
        if (!mc_sync(&result)) break;
        if (result <= 0) g_mc_game_file_missing = 1;
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = 62;
        break;
    case 62:
        // Sets the count for the message at step 66. It has to come after step 61, which put the
        // request retries in the same counter.
        g_mc_wait = no_data_frames;
        if (g_mc_game_file_missing != 0) {
            g_mc_step = 66;
        } else {
            mc_go_task(MC_TASK_READ_CHECKED);
        }
        break;
    case 66:
        mc_no_data_draw(MC_GAME_FILE);
        // In an automatic run the message goes away after 180 counts; otherwise it stays until
        // circle.
        if (g_mc_auto != 0) {
            if (mc_wait_done()) g_mc_step = 67;
        } else if (confirmed()) {
            g_mc_step = 9;
        }
        break;
    case 67:
        mc_fade_and_end();
        break;
    default:
        break;
    }
}

// Reads the whole of file g_mc_file into its buffer: wait, open, read, close, checksum, done
// message, fade. g_mc_load_succeeded is cleared at step 0 and set at step 12, so a failed read
// ends the task with it still 0.
void mc_task_read() {
    mc_title_draw();
    if (g_mc_step <= 7) mc_busy_message_draw(busy_loading);
    const int file = g_mc_file;
    int result = 0;
    switch (g_mc_step) {
    case 0:
        g_mc_load_succeeded = 0;
        g_mc_read_count_bad = 0;
        // The copy must be taken before step 4 writes into the buffer. Step 30 puts it back even
        // when the open failed and nothing was read.
        buffer_keep(file);
        mc_wait_begin(g_mc_wait_timer, read_delay);
        break;
    case 1:
        if (mc_timer_then_request()) g_mc_step = 2;
        break;
    case 2:
        mc_request_step(sceMcOpen(g_mc_port, g_mc_slot, data_path(file), mc_open_read), 3, 30);
        break;
    case 3:
        if (!mc_sync(&result)) break;
        if (result < 0) {
            g_mc_step = 30;
            break;
        }
        g_mc_fd = result;
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = 4;
        break;
    case 4:
    case 5:
    case 6:
        read_close_steps(4, mc_file_buffer(file), static_cast<int>(mc_file_bytes(file)));
        break;
    case 7:
        if (!mc_sync(&result)) break;
        // The order matters: the close result and the byte count are tested first, so the checksum
        // is worked out only after a full read.
        if (result < 0 || g_mc_read_count_bad != 0 || mc_buffer_checksum_check() != 0) {
            g_mc_step = 30;
        } else {
            g_mc_step = 10;
        }
        break;
    case 10:
        mc_load_done_begin(g_mc_wait);
        g_mc_step = 11;
        break;
    case 11:
        // With g_mc_replay_autosave set the message ends by its count, otherwise on circle.
        if (mc_load_done_step(g_mc_wait, g_mc_replay_autosave != 0)) g_mc_step = 12;
        break;
    case 12:
        g_mc_load_succeeded = 1;
        g_mc_step = 13;
        break;
    case 13:
        mc_fade_and_end();
        break;
    case 30:
        buffer_put_back(file);
        sfx_explosion_air_small();
        g_mc_step = 31;
        break;
    case 31:
        if (!mc_load_failed_step()) break;
        if (g_mc_auto != 0) {
            g_mc_step = 13;
        } else {
            mc_go_task(MC_TASK_LOAD_CONTINUE);
        }
        break;
    default:
        break;
    }
}

// Reads and checks the game file for task step 2 of mc_task_read_checked, and must start with
// g_mc_step 0. It reports through g_mc_task_step: one up when the file is loaded or missing, 30
// when the read failed, 35 when size or checksum is wrong. g_mc_file_loaded tells loaded from
// missing.
void mc_read_step() {
    constexpr int file = MC_GAME_FILE;
    int result = 0;
    switch (g_mc_step) {
    case 0:
        g_mc_file_loaded[file] = 0;
        g_mc_read_count_bad = 0;
        buffer_keep(file);
        g_mc_step = 1;
        break;
    case 1:
        // A card that is gone counts as a failed read (30), not as a missing file (20).
        mc_present_check_step(30, 2);
        break;
    case 2:
        mc_request_step(sceMcGetDir(g_mc_port, g_mc_slot, data_path(file), 0, MC_LISTING_ENTRIES, card_directory), 3,
                        20);
        break;
    case 3:
        listing_sync_step(file, false);
        break;
    case 4:
    case 5:
        if (!open_steps(file)) break;
        std::printf("--file size[%d]--\n", static_cast<int>(card_directory[0].size));
        // The entry is still the one from the listing at step 2. The file is already open, so a
        // wrong size has to go through the close at step 35; the buffer is untouched so far and
        // needs no put back.
        g_mc_step = card_directory[0].size != CARD_GAME_FILE_BYTES ? 35 : 6;
        break;
    case 6:
    case 7:
    case 8:
        read_close_steps(6, g_mc_save_buf, static_cast<int>(CARD_GAME_FILE_BYTES));
        break;
    case 9:
        if (!mc_sync(&result)) break;
        if (result < 0 || g_mc_read_count_bad != 0) {
            g_mc_step = 30;
            break;
        }
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_file = file;
        if (mc_buffer_checksum_check() != 0) {
            std::printf("--chksum err--");
            // The read itself worked, so this goes to the damaged-file message by way of step 40
            // and not to the plain failure at 30.
            g_mc_step = 40;
        } else {
            g_mc_step = 10;
        }
        break;
    case 10:
        g_mc_step = 11;
        break;
    case 11:
        std::printf("kaku load ok[%d]\n", file);
        g_mc_file_loaded[file] = 1;
        g_mc_step = 0;
        ++g_mc_task_step;
        break;
    case 20:
        file_missing_step(file);
        break;
    case 30:
        read_failed_step(file);
        break;
    case 35:
        mc_request_step(sceMcClose(g_mc_fd), 36, 30);
        break;
    case 36:
        if (!mc_sync(&result)) break;
        if (result < 0) {
            g_mc_step = 30;
        } else {
            g_mc_step = 0;
            g_mc_task_step = 35;
        }
        break;
    case 40:
        // Unlike on the wrong-size path, the bad bytes are already in the buffer.
        buffer_put_back(file);
        g_mc_step = 0;
        g_mc_task_step = 35;
        break;
    default:
        break;
    }
}

// Drives mc_read_step and shows how it came out. Task steps 0 and 1 reset and wait, 2 reads, 3 to
// 5 pass one frame each, 6 judges the flags, and 7 and 10 finish. Steps 30 and 31 show the
// failure, 35 and 36 the damaged file.
void mc_task_read_checked() {
    mc_title_draw();
    if (g_mc_task_step <= 5) mc_busy_message_draw(busy_reading_checked);
    switch (g_mc_task_step) {
    case 0:
        clear_file_flags();
        g_mc_wait_timer = read_delay;
        g_mc_step = 0;
        g_mc_task_step = 1;
        break;
    case 1:
        if (mc_timer_done()) g_mc_task_step = 2;
        break;
    case 2:
        g_mc_file = MC_GAME_FILE;
        mc_read_step();
        break;
    case 3:
    case 4:
    case 5:
        ++g_mc_task_step;
        break;
    case 6:
        // The flags were cleared at task step 0 and mc_read_step sets the game file's on success,
        // so a missing file arrives here with four zeros and is reported as a failed load.
        if (g_mc_file_loaded[0] == 0 && g_mc_file_loaded[1] == 0 && g_mc_file_loaded[2] == 0 &&
            g_mc_file_loaded[3] == 0) {
            g_mc_task_step = 30;
            break;
        }
        mc_load_done_begin(g_mc_wait_timer);
        g_mc_task_step = 7;
        break;
    case 7:
        if (mc_load_done_step(g_mc_wait_timer, g_mc_auto != 0)) g_mc_task_step = 10;
        break;
    case 10:
        mc_fade_and_end();
        break;
    case 30:
    case 31:
        if (!read_failure_steps()) break;
        clear_file_flags();
        if (g_mc_auto != 0) {
            g_mc_task_step = 10;
        } else {
            mc_go_task(MC_TASK_LOAD_CONTINUE);
        }
        break;
    case 35:
        sfx_explosion_air_small();
        g_mc_task_step = 36;
        break;
    case 36:
        mc_damaged_draw(MC_GAME_FILE, false);
        // The load-failed message follows after circle, with the sound of step 30 on top of the
        // one from step 35.
        if (confirmed()) g_mc_task_step = 30;
        break;
    default:
        break;
    }
}

// Reads the head of replay file g_mc_file straight into its slot record. A valid, other-version,
// damaged or missing file lets the list go on to the next slot; a missing one leaves the record as
// replay_slot_infos_clear made it. A lost card or a failed read ends the whole list through task
// step 30.
void mc_replay_headers_read() {
    const int file = g_mc_file;
    // File 0 is the game file and has no slot record; the range keeps file - 1 within 0 to 9.
    if (file < 1 || file > MC_REPLAY_SLOTS) return;
    ReplaySlotInfo& record = g_replay_slot_infos[file - 1];
    int result = 0;
    switch (g_mc_step) {
    case 0:
        g_mc_wait_timer = header_delay;
        g_mc_read_count_bad = 0;
        g_mc_step = 1;
        break;
    case 1:
        mc_present_check_step(30, 2);
        break;
    case 2:
        // Lists by the directory's pattern, not by the data file's path, so entries can turn up
        // without a whole data file among them. Step 3 can then tell a damaged slot (37) from an
        // absent one (20).
        mc_request_step(
            sceMcGetDir(g_mc_port, g_mc_slot, g_mc_dir_patterns[file], 0, MC_PATTERN_ENTRIES, card_directory), 3, 20);
        break;
    case 3:
        listing_sync_step(file, true);
        break;
    case 4:
    case 5:
        if (!open_steps(file)) break;
        std::printf("--file size[%d]--\n", static_cast<int>(CARD_REPLAY_FILE_BYTES));
        g_mc_step = 6;
        break;
    case 6:
    case 7:
    case 8:
        // The checksum lies far behind these 1024 bytes, so it is not tested here; mc_task_read
        // does that when the file is loaded.
        read_close_steps(6, &record, static_cast<int>(MC_REPLAY_HEAD_BYTES));
        break;
    case 9:
        if (!mc_sync(&result)) break;
        g_mc_wait = MC_REQUEST_RETRIES;
        g_mc_step = result < 0 || g_mc_read_count_bad != 0 ? 30 : 10;
        break;
    case 10: {
        std::uint16_t version = 0;
        // Copied out as bytes, which needs neither alignment nor a matching type at that offset.
        std::memcpy(&version, reinterpret_cast<const std::uint8_t*>(&record) + SLOT_VERSION_OFFSET, sizeof version);
        if (version == SLOT_VERSION) {
            record.state = SLOT_VALID;
            std::printf("head load ok[%d]\n", file);
        } else {
            record.state = SLOT_OTHER_VERSION;
            std::printf("--version err-[%d] [%d][%d]\n", file, version, SLOT_VERSION);
        }
        ++g_mc_task_step;
        g_mc_step = 0;
        break;
    }
    case 20:
        file_missing_step(file);
        break;
    case 30:
        read_failed_step(file);
        break;
    case 37:
        std::printf("--hason[%d]\n", file);
        record.state = SLOT_DAMAGED;
        ++g_mc_task_step;
        g_mc_step = 0;
        break;
    default:
        break;
    }
}

// Fills the slot records, then ends, or for MC_OP_NEXT_PART turns into an automatic load of the
// next part. Task steps 2 to 11 fall to the default case: step 2 reads file 1, step 11 reads file
// 10, and the reader's increment after file 10 gives step 12.
void mc_task_replay_list() {
    mc_title_draw();
    if (g_mc_task_step <= list_last_file_step) mc_text_draw(g_mc_msg_checking, MC_X_MESSAGE);
    switch (g_mc_task_step) {
    case 0:
        replay_slot_infos_clear();
        g_mc_step = 0;
        g_mc_wait_timer = list_delay;
        g_mc_task_step = 1;
        break;
    case 1:
        if (mc_timer_done()) g_mc_task_step = list_first_file_step;
        break;
    case 12:
        g_mc_task_step = g_mc_operation == MC_OP_NEXT_PART ? 13 : 20;
        break;
    case 13: {
        const int slot = replay_slot_infos_next();
        if (slot == REPLAY_NO_NEXT_PART) {
            g_mc_task_step = 20;
            break;
        }
        g_mc_file = slot;
        // The operation has to change here: mc_task_load_check_card sends MC_OP_NEXT_PART back to
        // this list, which would go round for ever. g_mc_auto = 1 then skips the load question.
        g_mc_operation = MC_OP_LOAD;
        g_mc_auto = 1;
        g_mc_replay_list_loaded = 1;
        // The operation carries on as a load without ending in between, so earlier results and the
        // card check's step are cleared by hand.
        clear_file_flags();
        g_mc_operation_done = 0;
        g_mc_save_succeeded = 0;
        g_mc_load_succeeded = 0;
        g_mc_overwrite_confirmed = 0;
        g_mc_poll_step = 0;
        g_mc_step = 0;
        g_mc_task = MC_TASK_LOAD_ASK;
        std::printf("---next load file no[%d]\n", slot);
        break;
    }
    case 20:
        mc_fade_and_end();
        break;
    case 30:
    case 31:
        if (!read_failure_steps()) break;
        // A list read halfway is thrown away, so slots read before the failure do not pass for a
        // complete list.
        replay_slot_infos_clear();
        g_mc_task_step = 20;
        break;
    default:
        if (g_mc_task_step >= list_first_file_step && g_mc_task_step <= list_last_file_step) {
            g_mc_file = static_cast<std::int32_t>(g_mc_task_step - 1);
            mc_replay_headers_read();
        }
        break;
    }
}

namespace {

// Each question shares its picture with the step that waits for a running check (3 with 30, 11
// with 40), so it does not flicker after circle.
void startup_question_draw(std::uint8_t step) {
    if (step == 3 || step == 30) {
        mc_text_draw(g_mc_msg_start_no_card, MC_X_SLOT);
        mc_choice_draw();
    } else if (step == 11 || step == 40) {
        mc_text_draw(g_mc_msg_start_no_space, MC_X_SLOT);
        mc_text_draw(g_mc_msg_start_without_save, 208);
        mc_choice_draw();
    }
}

// The boot questions: a changed card restarts the check; circle answers (after the check that
// runs has ended, at `pending`); "いいえ" checks again from the start.
void startup_question(std::uint8_t pending, std::uint8_t yes_step) {
    const int code = mc_question_watch();
    if (code == MC_CARD_CHANGED) {
        g_mc_step = 0;
        return;
    }
    if (mc_confirm_pressed()) {
        // The card check is spread over frames and must not be left halfway. The answer stays in
        // g_mc_choice while the pending step finishes the check.
        if (mc_card_check_running()) {
            g_mc_step = pending;
        } else {
            g_mc_step = g_mc_choice == choice_yes ? yes_step : 0;
        }
        return;
    }
    mc_answer_input();
}

// Finishes the check that was running when circle was pressed, then acts on the stored answer. A
// changed card drops the answer and starts over.
void startup_answer_after_check(std::uint8_t yes_step, bool restart_watch) {
    const int code = mc_card_check(1);
    if (code < 0) return;
    if (code == MC_CARD_CHANGED) {
        g_mc_step = 0;
        return;
    }
    if (restart_watch) g_memcard_watch_delay = 0;
    g_mc_step = g_mc_choice == choice_yes ? yes_step : 0;
}

// The listing steps: a refused listing is asked again the next frame.
void startup_list(const char* name, std::uint8_t next) {
    if (sceMcGetDir(g_mc_port, g_mc_slot, name, 0, MC_LISTING_ENTRIES, card_directory) == 0) g_mc_step = next;
}

}  // namespace

// Checks the card at port 0, slot 0 and leaves the outcome in g_mc_startup_flags. A ready card
// goes through 50 to 71, which list the directories of files 0 to 10, then 80 for a second card
// check and 10 for the decision, with the no-space question at 11 if needed. "いいえ" or a changed
// card leads back to step 0.
void mc_task_startup_check() {
    // Kept for the whole frame: the switch may change g_mc_step, but the question drawn at the end
    // belongs to the step that ran.
    const std::uint8_t step = g_mc_step;
    if (step == 1 || step == 2 || (step >= 50 && step <= 71)) mc_text_draw(g_mc_msg_checking, MC_X_MESSAGE);
    int result = 0;
    switch (step) {
    case 0:
        g_mc_wait_timer = startup_delay;
        // Cleared on each restart because step 21 reads it for an unformatted card too, which does
        // not pass step 50; a mark left by an earlier card would count there.
        g_mc_startup_found = 0;
        g_mc_step = 1;
        break;
    case 1:
        mc_wait_step(g_mc_wait_timer);
        break;
    case 2: {
        g_mc_port = 0;
        g_mc_slot = 0;
        g_mc_startup_flags = 0;
        const int code = mc_card_check(0);
        if (code < 0) break;
        if (code == MC_CARD_FOREIGN || code == MC_CARD_NONE) {
            g_mc_startup_flags = MC_STARTUP_NO_CARD;
            // The first answer is "いいえ", so a hasty circle checks again and does not go on without
            // a card.
            g_mc_choice = choice_no;
            g_memcard_watch_delay = 0;
            g_mc_step = 3;
        } else if (code == MC_CARD_UNFORMATTED) {
            g_mc_startup_flags = MC_STARTUP_UNFORMATTED;
            g_mc_step = 20;
        } else {
            g_mc_step = 50;
        }
        break;
    }
    case 3:
        startup_question(30, 5);
        break;
    case 30:
        startup_answer_after_check(5, true);
        break;
    case 5:
        mc_fade_and_end();
        break;
    case 50:
        g_mc_startup_needed = 0;
        g_mc_startup_missing = 0;
        g_mc_startup_found = 0;
        startup_list(g_mc_dir_names[MC_GAME_FILE], 51);
        break;
    case 51:
        if (!mc_sync(&result)) break;
        if (result > 0) {
            g_mc_startup_found = 1;
        } else {
            // A missing game directory is what adds to the space needed; missing replay
            // directories are counted in g_mc_startup_missing but claim no room.
            g_mc_startup_needed += g_mc_needed_kilobytes[MC_GAME_FILE][0];
        }
        g_mc_step = 52;
        break;
    case 10:
        // A lack of space leaves the flags at 0 in step 71, so that case has neither bit and gets
        // the question.
        if ((g_mc_startup_flags & 0x0C) != 0) {
            g_mc_step = 20;
        } else {
            g_memcard_watch_delay = 0;
            g_mc_choice = choice_no;
            g_mc_step = 11;
        }
        break;
    case 11:
        startup_question(40, 21);
        break;
    case 40:
        startup_answer_after_check(21, false);
        break;
    case 20:
        g_mc_step = 21;
        break;
    case 21:
        mc_fade_and_end();
        // Tested after mc_fade_and_end, which is what ends the operation, so the flag is added
        // once the fade is over.
        if (g_mc_operation_phase == MC_PHASE_END && g_mc_startup_found != 0) {
            g_mc_startup_flags |= MC_STARTUP_KEEPS_DATA;
        }
        break;
    case 71:
        if (!mc_sync(&result)) break;
        if (result <= 0) ++g_mc_startup_missing;
        std::printf("free[%d] size[%d] nasi[%d]\n", g_mc_card_free_kilobytes, g_mc_startup_needed,
                    g_mc_startup_missing);
        // With the game directory present the need is 0 and even a full card passes. With it
        // absent and a need of, say, 100 against 60 free, the flags become 0 and step 10 asks.
        if (g_mc_startup_needed > 0 && g_mc_startup_needed > g_mc_card_free_kilobytes) {
            g_mc_startup_flags = 0;
        } else {
            g_mc_startup_flags |= MC_STARTUP_KEEPS_DATA;
        }
        g_mc_step = 80;
        break;
    // The listings took many frames, so the card is checked once more; a result other than ready
    // starts the whole check over.
    case 80: {
        g_mc_port = 0;
        g_mc_slot = 0;
        const int code = mc_card_check(1);
        if (code < 0) break;
        g_mc_step = code == MC_CARD_READY ? 10 : 0;
        break;
    }
    default:
        // Even steps request a listing and odd steps take its result. Step 52 lists file (52 - 50)
        // / 2 = 1, step 53 takes it, and step 70 lists file 10, whose result goes to case 71 along
        // with the summing up.
        if (step >= 52 && step <= 70) {
            if ((step & 1) == 0) {
                startup_list(g_mc_dir_names[(step - 50) / 2], static_cast<std::uint8_t>(step + 1));
            } else {
                if (!mc_sync(&result)) break;
                if (result <= 0) ++g_mc_startup_missing;
                g_mc_step = static_cast<std::uint8_t>(step + 1);
            }
        }
        break;
    }
    startup_question_draw(step);
}

// Tests for a card being present, not for data on it: a ready or an unformatted card sets
// g_mc_load_succeeded. Without one the message stays until circle ends the operation with that
// mark at 0, or until a changed card starts the check again.
void mc_task_no_system_data() {
    mc_title_draw();
    if (g_mc_step == 1 || g_mc_step == 2) mc_text_draw(g_mc_msg_checking, MC_X_MESSAGE);
    switch (g_mc_step) {
    case 0:
        g_mc_load_succeeded = 0;
        // The watch at step 20 counts up from here, so the message gets a full period before the
        // card is checked again.
        g_memcard_watch_delay = 0;
        mc_wait_begin(g_mc_wait, MC_SETTLE_FRAMES);
        break;
    case 1:
        mc_wait_step(g_mc_wait);
        break;
    case 2: {
        const int code = mc_card_check(0);
        if (code < 0) break;
        if (code == MC_CARD_READY || code == MC_CARD_UNFORMATTED) {
            g_mc_load_succeeded = 1;
            g_mc_step = 3;
        } else {
            sfx_explosion_air_small();
            g_mc_step = 20;
        }
        break;
    }
    case 3:
        mc_fade_and_end();
        break;
    case 20: {
        mc_text_draw(g_mc_msg_no_card_no_system_data, MC_X_MESSAGE);
        g_mc_port = 0;
        g_mc_slot = 0;
        if (mc_question_watch() == MC_CARD_CHANGED) {
            g_mc_step = 0;
            break;
        }
        if (confirmed()) g_mc_step = 3;
        break;
    }
    default:
        break;
    }
}
