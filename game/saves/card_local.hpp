#pragma once
// The memory-card code's internals: the card files and their names, the card check, the task
// state and the task routines, the message tables and their drawing. Callers use
// card_screens.hpp.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"
#include "platform/card/memory_card.hpp"

// ---- Files ----

// File numbers: 0 the game file, 1-10 the replay files of replay slots 1-10.
inline constexpr int MC_FILES = 11;
inline constexpr int MC_GAME_FILE = 0;
inline constexpr int MC_REPLAY_SLOTS = 10;

// The directory, listing pattern and data-file path of each file number, then a null entry.
// The Ivory Crown edition points the entries at its own names once at boot.
extern const char* g_mc_dir_names[MC_FILES + 1];
extern const char* g_mc_dir_patterns[MC_FILES + 1];
extern const char* g_mc_file_paths[MC_FILES + 1];
// The data file's name inside its directory (the directory without its slash), both editions.
extern const char* const g_mc_data_file_names[MC_FILES];
// "icon.sys" and "icon1.ico" of each directory, without and with the Ivory Crown suffix.
extern const char* const g_mc_icon_sys_paths[MC_FILES];
extern const char* const g_mc_icon_file_paths[MC_FILES];
#if !EMBER_EDITION
extern const char* const g_mc_icon_sys_paths_ivory[MC_FILES];
extern const char* const g_mc_icon_file_paths_ivory[MC_FILES];
#endif
// Buffers of the Ivory Crown names.
inline constexpr std::size_t MC_IVORY_DIR_BYTES = 32, MC_IVORY_PATTERN_BYTES = 34, MC_IVORY_PATH_BYTES = 64;
extern char g_mc_ivory_dir_names[MC_FILES][MC_IVORY_DIR_BYTES];
extern char g_mc_ivory_dir_patterns[MC_FILES][MC_IVORY_PATTERN_BYTES];
extern char g_mc_ivory_file_paths[MC_FILES][MC_IVORY_PATH_BYTES];

// The game file: the save block, the checksum of its bytes, the carried bytes.
inline constexpr std::size_t MC_GAME_CHECKSUM_OFFSET = 0x5A4;
inline constexpr std::size_t MC_CARRIED_BYTES = 1024;
static_assert(MC_GAME_CHECKSUM_OFFSET == SAVE_BLOCK_BYTES);
static_assert(MC_GAME_CHECKSUM_OFFSET + 4 + MC_CARRIED_BYTES == CARD_GAME_FILE_BYTES);
// The replay file: the replay image, its checksum, the carried bytes.
inline constexpr std::size_t MC_REPLAY_CHECKSUM_OFFSET = 0x202E8;
static_assert(MC_REPLAY_CHECKSUM_OFFSET == REPLAY_IMAGE_BYTES);
static_assert(MC_REPLAY_CHECKSUM_OFFSET + 4 + MC_CARRIED_BYTES == CARD_REPLAY_FILE_BYTES);
// What the replay list reads of a replay file: the slot record.
inline constexpr std::size_t MC_REPLAY_HEAD_BYTES = 1024;

// The icon description record written as "icon.sys".
struct IconSys {
    char magic[4];                    // 0x000  "PS2D"
    std::uint16_t reserved_04;        // 0x004
    std::uint16_t second_line;        // 0x006  byte offset of the title's second line
    std::uint32_t reserved_08;        // 0x008
    std::uint32_t transparency;       // 0x00C
    std::uint32_t bg_colors[4][4];    // 0x010
    float light_dirs[3][4];           // 0x050
    float light_colors[3][4];         // 0x080
    float ambient[4];                 // 0x0B0
    char title[68];                   // 0x0C0  Shift-JIS, zero-padded
    char list_icon[64];               // 0x104
    char copy_icon[64];               // 0x144
    char delete_icon[64];             // 0x184
    std::uint8_t reserved_1c4[512];   // 0x1C4
};
inline constexpr std::size_t MC_ICON_SYS_BYTES = 964;
static_assert(sizeof(IconSys) == MC_ICON_SYS_BYTES && std::is_trivially_copyable_v<IconSys>);
static_assert(offsetof(IconSys, transparency) == 0x00C && offsetof(IconSys, bg_colors) == 0x010 &&
              offsetof(IconSys, light_dirs) == 0x050 && offsetof(IconSys, light_colors) == 0x080 &&
              offsetof(IconSys, ambient) == 0x0B0 && offsetof(IconSys, title) == 0x0C0 &&
              offsetof(IconSys, list_icon) == 0x104 && offsetof(IconSys, copy_icon) == 0x144 &&
              offsetof(IconSys, delete_icon) == 0x184 && offsetof(IconSys, reserved_1c4) == 0x1C4);
extern IconSys g_mc_icon;

// The icon files read from the disc at boot and their byte sizes.
inline constexpr std::size_t MC_ICON_FILE_CAPACITY = 34816;
extern std::uint8_t g_mc_game_icon_file[MC_ICON_FILE_CAPACITY];
extern std::uint8_t g_mc_replay_icon_file[MC_ICON_FILE_CAPACITY];
extern std::int32_t g_mc_game_icon_size;
extern std::int32_t g_mc_replay_icon_size;

// Free kilobytes a file needs (the first of each pair is used).
extern const std::int32_t g_mc_needed_kilobytes[MC_FILES][2];

// Listings land here.
inline constexpr int MC_LISTING_ENTRIES = 99;
inline constexpr int MC_PATTERN_ENTRIES = 5;
extern McDirEntry card_directory[MC_LISTING_ENTRIES];

// The card in use: port 0, slot 0.
extern std::int32_t g_mc_port;
extern std::int32_t g_mc_slot;

// Byte size of a file number's data file; 0 for other numbers.
std::size_t mc_file_bytes(int file);
// The buffer that a file number's data file is read into and written from; nullptr for others.
std::uint8_t* mc_file_buffer(int file);
// The data file's icon paths for the edition in use.
const char* mc_icon_sys_path(int file);
const char* mc_icon_file_path(int file);
// The checksum of n bytes: each byte sign-extended to 32 bits, all exclusive-or'ed.
std::uint32_t mc_checksum(const std::uint8_t* bytes, std::size_t n);
// Whether a listing of `count` entries in card_directory holds the file number's data file at
// its whole size. Prints the size line of the save check for an entry of that name when
// `print_size` is set.
bool mc_listing_has_valid_data_file(int file, int count, bool print_size);
// Builds g_mc_icon for a file number.
void mc_icon_build(int file);
// The replay engine's own check of a replay image read from a card, after the card checksum
// matched (replay_file_image_check: snapshot checksum, header, snapshot links, stage and loop).
bool mc_replay_image_valid(const std::uint8_t* image);

// ---- Card check ----

// Codes of the card check.
enum McPollCode : std::uint32_t {
    MC_CARD_READY = 0,        // formatted card of this console
    MC_CARD_UNFORMATTED = 1,
    MC_CARD_FOREIGN = 2,      // not a card of this console
    MC_CARD_NONE = 3,         // no usable card
    MC_CARD_CHANGED = 4,
};
inline constexpr std::uint32_t MC_POLL_ATTEMPTS = 6;
extern std::uint32_t g_mc_poll_error;
extern std::uint32_t g_mc_poll_step;
extern std::uint32_t g_mc_poll_retries;
extern std::int32_t g_mc_card_type;
extern std::int32_t g_mc_card_free_kilobytes;
extern std::int32_t g_mc_card_formatted;
extern std::int32_t g_mc_info_call_result;
// The code an information result stands for.
std::uint32_t mc_poll_code(int result, int type, int formatted);

// ---- Task state ----

extern std::uint32_t g_mc_operation;
extern std::int32_t g_mc_file;
extern std::uint8_t g_mc_auto;
extern std::uint32_t g_mc_operation_phase;
extern std::uint32_t g_mc_message_alpha;
extern std::uint32_t g_mc_message_fade_out;
extern std::uint32_t g_mc_replay_list_loaded;
extern std::uint8_t g_mc_replay_autosave;

extern std::uint8_t g_mc_task;
extern std::uint8_t g_mc_step;
extern std::uint32_t g_mc_task_step;
extern std::uint8_t g_mc_wait;
extern std::uint8_t g_mc_wait_timer;
extern std::uint8_t g_memcard_watch_delay;
extern std::uint8_t g_mc_choice;
extern std::uint8_t g_mc_choice_cursor;
extern std::uint8_t g_mc_overwrite_confirmed;
extern std::int32_t g_mc_fd;
// The save check found the file's directory without any data file: the write makes no
// directory.
extern std::uint8_t g_mc_directory_without_data;
// Task-local marks: the load check's missing game file; the start-up check's found game
// directory, needed kilobytes and missing directories.
extern std::uint8_t g_mc_game_file_missing;
extern std::uint8_t g_mc_startup_found;
extern std::int32_t g_mc_startup_needed;
extern std::int32_t g_mc_startup_missing;
// A read of this frame's file returned another count than asked for: the read fails once the
// file is closed.
extern std::uint8_t g_mc_read_count_bad;

// Operations.
enum McOperation : std::uint32_t {
    MC_OP_SAVE = 0,
    MC_OP_LOAD = 1,
    MC_OP_UNFORMAT = 2,
    MC_OP_STARTUP = 3,
    MC_OP_AUTOLOAD = 4,
    MC_OP_SYSTEM_DATA = 5,
    MC_OP_REPLAY_LIST = 6,
    MC_OP_NEXT_PART = 7,
    MC_OP_OPTION_UNLOCKED = 8,
};

// Task numbers.
enum McTask : std::uint8_t {
    MC_TASK_STARTUP_ENTRY = 0,
    MC_TASK_ROUTE = 2,
    MC_TASK_SAVE_ASK = 10,
    MC_TASK_SAVE_CHECK = 11,
    MC_TASK_MAKE_DIRECTORY = 12,
    MC_TASK_OVERWRITE_ASK = 13,
    MC_TASK_WRITE = 16,
    MC_TASK_SAVE_CONTINUE = 17,
    MC_TASK_SAVE_CONFIRM = 18,
    MC_TASK_LOAD_ASK = 20,
    MC_TASK_LOAD_CHECK = 21,
    MC_TASK_READ = 22,
    MC_TASK_READ_CHECKED = 23,
    MC_TASK_LOAD_CONTINUE = 25,
    MC_TASK_REPLAY_LIST = 27,
    MC_TASK_FORMAT_ASK = 30,
    MC_TASK_FORMAT = 31,
    MC_TASK_UNFORMAT_ASK = 40,
    MC_TASK_UNFORMAT = 41,
    MC_TASK_STARTUP_CHECK = 50,
    MC_TASK_NO_SYSTEM_DATA = 70,
    MC_TASK_OPTION_UNLOCKED = 80,
};

// The phases of an operation.
inline constexpr std::uint32_t MC_PHASE_BEGIN = 0, MC_PHASE_RUN = 1, MC_PHASE_END = 2;
inline constexpr std::uint32_t MC_ALPHA_FULL = 128;

// The tasks (one frame each) and the dispatcher.
void mc_task_update();
void mc_task_save_ask();
void mc_task_save_check_card();
void mc_task_make_directory();
void mc_task_overwrite_ask();
void mc_task_write();
void mc_task_save_continue_ask();
void mc_task_save_confirm();
void mc_task_format_ask();
void mc_task_format();
void mc_task_unformat_ask();
void mc_task_unformat();
void mc_task_option_unlocked();
void mc_task_load_ask();
void mc_task_load_check_card();
void mc_task_read();
void mc_task_read_checked();
void mc_task_load_continue_ask();
void mc_task_replay_list();
void mc_task_startup_check();
void mc_task_no_system_data();
void mc_read_step();
void mc_replay_headers_read();

// Task-state reset of the start-up entry and the operation end: answer 1, step 0, the counters,
// the overwrite flag and the card check state.
void mc_state_reset();
// Fade and end: fade out; once the alpha is 0, step 0 and the operation ends.
void mc_fade_and_end();
// The circle button was newly pressed on either pad (plays the confirm sound when it was).
bool mc_confirm_pressed();
// The answer input of a question.
void mc_answer_input();
// The watch of a question: counts to 60, then checks the card until the check ends. Returns
// the code of a check that finished this frame, or -1.
int mc_question_watch();
// One frame of the card check with argument 1 run from phase 0 again when no check runs.
void mc_card_check_restart();
// Request with retry: the request's call result; counts g_mc_wait down on a refusal. Returns 1
// accepted, 0 refused (try again), -1 refused too often.
int mc_request(int call_result);
// Sync: 1 with *result when the request has finished, 0 while it runs.
int mc_sync(int* result);

// ---- Step routines shared by the card tasks (card_steps.cpp) ----

// Frames a found card settles before the next check; refusals a request may meet.
inline constexpr std::uint8_t MC_SETTLE_FRAMES = 60, MC_REQUEST_RETRIES = 10;
// Hands over to `task` at its step 0.
void mc_go_task(std::uint8_t task);
// Count g_mc_wait_timer and g_mc_wait down; true once the counter has reached 0.
bool mc_timer_done();
bool mc_wait_done();
// A request with retry: step next when accepted, step failure when refused too often.
void mc_request_step(int call_result, std::uint8_t next, std::uint8_t failure);
// True while a card check runs.
bool mc_card_check_running();
// One frame of the card check; -1 while it runs, else its code.
int mc_card_check(int give_up_on_change);
// The check's code says no card is there (none, or another card than before).
bool mc_no_card(int code);
// Starts a wait: counter = frames, step 1.
void mc_wait_begin(std::uint8_t& counter, std::uint8_t frames);
// Step 1 of a wait: counts counter down; step 2 once it has reached 0.
void mc_wait_step(std::uint8_t& counter);
// Steps 0 and 1 of a check that lets a found card settle: step 0 checks the card (no card: step
// no_card_step; a card: a wait of MC_SETTLE_FRAMES in g_mc_wait, step 1); step 1 waits, then
// step 2.
void mc_settle_check_steps(std::uint8_t no_card_step);
// A card check before a request: no card: step no_card_step; a card: the request's retries in
// g_mc_wait, step next. Nothing while the check runs.
void mc_present_check_step(std::uint8_t no_card_step, std::uint8_t next);
// The step before the load-done message: the success sound, and the message's 60 frames in
// counter.
void mc_load_done_begin(std::uint8_t& counter);
// One frame of the load-done message: counted, it counts counter down and is over at 0;
// otherwise it draws the confirm line and is over on circle. True once over.
bool mc_load_done_step(std::uint8_t& counter, bool counted);
// One frame of the load-failed message with the confirm line; true on circle.
bool mc_load_failed_step();
// The answers of a question box.
inline constexpr std::uint8_t MC_CHOICE_YES = 0, MC_CHOICE_NO = 1;
// Step 0 of a question without a wait: the first answer, and step 1 in the same frame.
void mc_question_begin(std::uint8_t first_answer);
// The answer taken: "いいえ" to step no_step, "はい" to task yes_task.
void mc_answer_go(std::uint8_t no_step, std::uint8_t yes_task);
// A frame of a question's answer: circle takes the answer (mc_answer_go), other frames move it.
void mc_answer_step(std::uint8_t no_step, std::uint8_t yes_task);
// Steps 0 to 2 of the load and save checks: the settle of a found card (mc_settle_check_steps,
// no card to step 20), then at step 2 the check of the settled card, which returns its code (-1
// otherwise, and while it runs). A ready card gets the request's retries in g_mc_wait; a foreign
// card goes to step 30, no card to step 20; an unformatted card is the caller's.
int mc_check_card_steps();
// A question without a watch (the load and save questions and their continue questions): the
// first answer at step 0, the answer input, and "いいえ" fading the message out. The load side
// takes the answer in the frame of circle ("いいえ": step 3); the save side one frame later, at
// step 3 ("いいえ": step 4). "はい" goes to task yes_task.
void mc_question(const char* text, std::uint8_t first_answer, std::uint8_t yes_task, bool answer_at_circle);
// The wait before a task's first request: true once g_mc_wait_timer has run out, the request's
// retries then in g_mc_wait.
bool mc_timer_then_request();

// ---- Messages ----

inline constexpr int MC_TITLE_OPERATIONS = 8;
inline constexpr int MC_TITLE_AUTO_OPERATIONS = 9;
inline constexpr int MC_BUSY_LINES = 5;
inline constexpr int MC_OPTION_UNLOCKED_TEXTS = 4;
inline constexpr int MC_LOAD_ASK_AUTOLOAD = 11;
extern const char* const g_mc_msg_title[MC_TITLE_OPERATIONS];
extern const char* const g_mc_msg_title_auto[MC_TITLE_AUTO_OPERATIONS];
extern const char* const g_mc_msg_slot_name;
extern const char* const g_mc_msg_checking;
extern const char* const g_mc_msg_no_card;
extern const char* const g_mc_msg_not_formatted;
extern const char* const g_mc_msg_confirm_button;
extern const char* const g_mc_msg_busy_game[MC_BUSY_LINES];
extern const char* const g_mc_msg_busy_replay[MC_BUSY_LINES];
extern const char* const g_mc_msg_do_not_remove;
extern const char* const g_mc_msg_damaged[MC_FILES];
extern const char* const g_mc_msg_delete_to_save;
extern const char* const g_mc_msg_on_card;
extern const char* const g_mc_msg_no_data[MC_FILES + 1];
extern const char* const g_mc_msg_save_to_card_ask[MC_FILES];
extern const char* const g_mc_msg_save_ask[MC_FILES];
extern const char* const g_mc_msg_overwrite_ask[MC_FILES];
extern const char* const g_mc_msg_save_continue;
extern const char* const g_mc_msg_save_done;
extern const char* const g_mc_msg_save_failed;
extern const char* const g_mc_msg_no_space;
extern const char* const g_mc_msg_to_save[MC_FILES];
extern const char* const g_mc_msg_needed_space;
extern const char* const g_mc_msg_load_ask[MC_FILES + 1];
extern const char* const g_mc_msg_load_continue;
extern const char* const g_mc_msg_load_done;
extern const char* const g_mc_msg_load_failed;
extern const char* const g_mc_msg_format_ask;
extern const char* const g_mc_msg_format_done;
extern const char* const g_mc_msg_format_failed;
extern const char* const g_mc_msg_unformat_ask;
extern const char* const g_mc_msg_unformat_done;
extern const char* const g_mc_msg_unformat_failed;
extern const char* const g_mc_msg_start_no_card;
extern const char* const g_mc_msg_start_no_space;
extern const char* const g_mc_msg_start_without_save;
extern const char* const g_mc_msg_no_card_no_system_data;
extern const char* const g_mc_msg_option_unlocked[MC_OPTION_UNLOCKED_TEXTS];
extern const char* const g_mc_word_yes;
extern const char* const g_mc_word_slash;
extern const char* const g_mc_word_no;
extern const char* const g_mc_figure_game_format;
extern const char* const g_mc_figure_replay_format;
extern const char* const g_mc_icon_title_game;
extern const char* const g_mc_icon_title_replay;
extern const char* const g_mc_icon_slot_digits[MC_FILES];

// One text at (x, 24) with the message alpha; reg_a0 keeps its value.
void mc_text_draw(const char* text, int x);
void mc_title_draw();
void mc_busy_message_draw(int line);
void mc_no_space_message_draw(int file);
void mc_choice_draw();
// The composites the tasks draw.
void mc_confirm_draw();
void mc_damaged_draw(int file, bool at_save);
void mc_no_data_draw(int file);

// Text x positions.
inline constexpr int MC_X_TITLE = 348, MC_X_SLOT = 328, MC_X_MESSAGE = 248, MC_X_DAMAGED = 268,
                     MC_X_CONFIRM = 88;
