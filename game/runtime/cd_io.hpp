#pragma once
// Disc file access: the file tables located at boot, the demo replay headers, and the three ways
// to read (a blocking load by path, a blocking read of a range, and the asynchronous reader that
// the boot frames and the stage loader step once a frame). A read always transfers whole
// sectors, so every destination holds its size rounded up to a multiple of 2048.
//
// On a well-formed disc every search and read repeats until it succeeds, as the drive may be
// busy with another read. One that can never succeed (a file the image lacks, a range past its
// end) or a file larger than its destination ends the mode run with a message naming the file
// (pc_mode_stop); from then on the routines return at once and write nothing.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "platform/disc/cdvd.hpp"

// One located file: size in bytes, then first logical sector (the reverse of CdFile).
struct DiscFileEntry {
    std::uint32_t size;
    std::uint32_t sector;
};
static_assert(sizeof(DiscFileEntry) == 8 && offsetof(DiscFileEntry, sector) == 4);
static_assert(std::is_trivially_copyable_v<DiscFileEntry>);

inline constexpr std::size_t BGM_FILE_COUNT = 26;
inline constexpr std::size_t STAGE_BG_FILE_COUNT = 10;
inline constexpr std::size_t REPLAY_FILE_COUNT = 10;
inline constexpr std::size_t REPLAY_HEADER_WORDS = 33;  // the 66-byte ReplayHeader

// The music streams: "\BGM\BGM1.D2;1" .. "\BGM\BGM13.D2;1", then "\BGM\BGM21.D2;1" ..
// "\BGM\BGM33.D2;1".
extern const char* const g_bgm_file_paths[BGM_FILE_COUNT];
extern DiscFileEntry g_bgm_files[BGM_FILE_COUNT];
// Per stage n, entry 2(n-1) its header file and 2(n-1)+1 its data file.
extern const char* const g_stage_bg_paths[STAGE_BG_FILE_COUNT];
extern DiscFileEntry g_stage_bg_files[STAGE_BG_FILE_COUNT];
// The data files, "\DATA\FONT.GF;1" first; the second edition adds its two pictures at the end.
extern const char* const g_data_file_paths[DATA_FILE_COUNT];
extern DiscFileEntry g_data_files[DATA_FILE_COUNT];
// The demo replays "\REP\SP00.DAT;1" .. "\REP\SP09.DAT;1".
extern const char* const g_replay_file_paths[REPLAY_FILE_COUNT];
extern DiscFileEntry g_replay_files[REPLAY_FILE_COUNT];
// Each demo replay's first 66 bytes with word 0 set to 1, the slot state of a usable replay.
extern std::uint16_t g_replay_file_headers[REPLAY_FILE_COUNT][REPLAY_HEADER_WORDS];

// The last search's result; also the sector and size of the last blocking range read.
extern CdFile g_cd_file;
// Size in bytes of the read last started by any read routine; the card-icon load takes it as
// the loaded file's size.
extern std::uint32_t g_cd_last_read_size;

// Asynchronous read: state 0 starts a new request at the next call, 1 waits for the drive, 2
// issues the read, 3 waits for its end. Busy stays 1 while a read is under way. The retry timer
// counts frames the drive was found busy, compared as a signed byte.
extern std::uint8_t g_cd_async_state;
extern std::uint8_t g_cd_async_busy;
extern std::uint8_t g_cd_retry_timer;

// Looks path up until it is found; the result is in g_cd_file. 1, or 0 when the run stopped.
int cd_search_file(const char* path);
// Blocking: finds path and reads the whole file into buffer (capacity bytes), retrying until
// the read succeeds. 0, with the file's size in g_cd_last_read_size; -1 when the run stopped
// (the file is missing, larger than capacity, or cannot be read).
int cd_load_file(void* buffer, std::size_t capacity, const char* path);
// Blocking: reads size bytes from sector into buffer (capacity bytes), retrying until the read
// succeeds. g_cd_file becomes (sector, size) first. 0, or -1 when the run stopped.
int cd_read_sync(void* buffer, std::size_t capacity, std::uint32_t size, std::uint32_t sector);
// One step of an asynchronous read, called once a frame with the same arguments: the caller arms
// it (state 0, busy 1) and calls until busy is 0; buffer belongs to the read until then. After a
// stop, busy stays 1 and nothing is written.
void cd_read_async(void* buffer, std::size_t capacity, std::uint32_t size, std::uint32_t sector);

// Boot: the four locating steps in order, each filling its table; the last also reads the demo
// replay headers.
void disc_files_locate();
void bgm_files_locate();
void stage_bg_files_locate();
void data_files_locate();
void replay_files_locate();

