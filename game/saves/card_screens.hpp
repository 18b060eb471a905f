#pragma once
// The memory-card operations as the rest of the game uses them: save and load the game file and
// the replay files, the boot's card check and automatic load, the replay list and the next part
// of a replay, the autosave and the card watch, and the framed card messages they show.
//
// The operation protocol: a caller clears g_mc_operation_done, calls one operation driver every
// frame, and once it reads 1 clears it and reads the results. Only one operation runs at a time:
// all drivers share one phase machine.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"

// 1 from the start to the end of a card operation: its message frame is drawn.
extern std::uint8_t g_mc_frame_visible;
// Set while an unlock the autosave has not stored yet is pending.
extern std::uint32_t g_autosave_unread_flag;

// Last step of the system start-up: loads the card icons from the disc and resets the card
// state.
void mc_init();
// Frame end: the card message frame and the card texts queued during the frame.
void mc_frame_draw();

#if !EMBER_EDITION
// Boot, Ivory Crown edition only: the card directories, patterns and data-file paths with that
// edition's suffix "QZ".
void ivory_crown_card_init();
#endif

// Set to 1 in the frame an operation ends; only the callers clear it.
extern std::uint8_t g_mc_operation_done;
// Result of the start-up check: 0x01 no usable card, 0x04 game data can be kept on the card,
// 0x10 card not formatted.
extern std::uint8_t g_mc_startup_flags;
inline constexpr std::uint8_t MC_STARTUP_NO_CARD = 0x01, MC_STARTUP_KEEPS_DATA = 0x04,
                              MC_STARTUP_UNFORMATTED = 0x10;
// Per card file: set when the automatic load read it with a right checksum (only entry 0, the
// game file).
extern std::uint32_t g_mc_file_loaded[4];
// 1 when the save wrote its data file / the load read its file with a right checksum.
extern std::uint32_t g_mc_save_succeeded;
extern std::uint8_t g_mc_load_succeeded;

// Operation drivers, one frame each; each returns the message alpha. `file` is the file number:
// 0 the game file, 1-10 replay slots 1-10.
std::uint32_t mc_operation_update();           // the caller has set operation, file, automatic
std::uint32_t mc_save_update(int file);        // save, with the save question
std::uint32_t mc_autosave_update(int file);    // save, automatic
std::uint32_t mc_load_update(int file);        // load, with the load question
std::uint32_t mc_replay_load_begin(int file);  // load, automatic
std::uint32_t mc_replay_save_begin(int file);  // save, with the save question
std::uint32_t mc_startup_load_begin();         // the boot's card check
std::uint32_t mc_autoload_update();            // the boot's automatic load of the game file
std::uint32_t mc_watch_check_begin();          // the replay list
std::uint32_t mc_replay_autosave_begin();      // the next part of the replay being played

// The autosave after a game; 1 in the frame it has finished (saved, or nothing to save).
int autosave_update();
// One frame of the card watch of the replay slot screens: 1 while the slot records stand, 0
// while they are being read or must be read again.
int memcard_watch_update();
// Puts the watch back to its wait: delay 30, g_mc_operation_done 0.
void memcard_watch_recheck();
extern std::uint32_t g_memcard_watch_step;
// Marks the unlock notice read: g_autosave_unread_flag 0 and every unlocked option shown.
// Returns 1.
int unlock_notice_reset();

// One replay slot record: the first 1024 bytes of the slot's replay file with word 0 replaced by
// the slot's state.
struct ReplaySlotInfo {
    std::uint16_t state;          // 0x000  0 empty, 1 valid, 2 damaged, 3 other version
    std::uint8_t header[64];      // 0x002  words 1-32 of the replay header
    std::uint8_t rest[958];       // 0x042  the rest of the file's first 1024 bytes
};
static_assert(sizeof(ReplaySlotInfo) == 1024 && std::is_trivially_copyable_v<ReplaySlotInfo>);
inline constexpr std::uint16_t SLOT_EMPTY = 0, SLOT_VALID = 1, SLOT_DAMAGED = 2, SLOT_OTHER_VERSION = 3;
// Byte offsets in a record: the version word (valid: the version this edition writes into its
// replay headers, so each edition lists the other's replays as of another version) and the
// session id, whose byte 5 is the part number.
inline constexpr std::size_t SLOT_VERSION_OFFSET = 0x036, SLOT_SESSION_OFFSET = 0x038;
inline constexpr std::uint16_t SLOT_VERSION = REPLAY_HEADER_VERSION;
inline constexpr int REPLAY_PART_LAST = 10;
inline constexpr int REPLAY_NO_NEXT_PART = 255;
extern ReplaySlotInfo g_replay_slot_infos[10];
// Record 0-9 from the working replay image after a save.
void replay_slot_info_fill(int record);
// The slot (1-10) of the next part of the replay loaded last, or 255.
int replay_slot_infos_next();

// The card check, one frame (the caller calls it until g_mc_poll_retries is 0), and the same
// check done at once; with give_up_on_change 1 a changed card ends it at once.
void mc_card_present_poll(int give_up_on_change);
std::uint32_t mc_card_info_wait(int give_up_on_change);
// The checksum of file number g_mc_file's buffer: stored after the data, or compared with the
// stored word (1 when they differ).
void mc_buffer_checksum_put();
int mc_buffer_checksum_check();

// Test seam: every card text and question word drawn, with its x, as it is queued; nullptr for
// none.
using McTextObserver = void (*)(const char* text, int x);
void mc_text_observer_install(McTextObserver observer);
