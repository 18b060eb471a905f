/*
 * Turns fixed disc paths into size and sector entries at boot, then serves reads by path, by
 * sector range, or one step per call. A search leaves its result in g_cd_file, from which the
 * locating loop fills its table and cd_load_file takes the range to read. Both blocking reads end
 * in read_blocking, while cd_read_async keeps its progress in globals between calls. Failures are
 * counted on every route, and reaching attempt_limit stops the run through stop_about. The
 * routines test pc_mode_stopped first, so one stop makes the rest of a boot sequence fall through.
 */
#include "game/runtime/cd_io.hpp"

#include <cstdio>
#include <cstring>

#include "platform/frame/mode.hpp"

// An index here is also the index in g_bgm_files. The file numbers jump from 13 to 21, so index 12
// is BGM13 and index 13 is BGM21.
const char* const g_bgm_file_paths[BGM_FILE_COUNT] = {
    "\\BGM\\BGM1.D2;1",  "\\BGM\\BGM2.D2;1",  "\\BGM\\BGM3.D2;1",  "\\BGM\\BGM4.D2;1",
    "\\BGM\\BGM5.D2;1",  "\\BGM\\BGM6.D2;1",  "\\BGM\\BGM7.D2;1",  "\\BGM\\BGM8.D2;1",
    "\\BGM\\BGM9.D2;1",  "\\BGM\\BGM10.D2;1", "\\BGM\\BGM11.D2;1", "\\BGM\\BGM12.D2;1",
    "\\BGM\\BGM13.D2;1", "\\BGM\\BGM21.D2;1", "\\BGM\\BGM22.D2;1", "\\BGM\\BGM23.D2;1",
    "\\BGM\\BGM24.D2;1", "\\BGM\\BGM25.D2;1", "\\BGM\\BGM26.D2;1", "\\BGM\\BGM27.D2;1",
    "\\BGM\\BGM28.D2;1", "\\BGM\\BGM29.D2;1", "\\BGM\\BGM30.D2;1", "\\BGM\\BGM31.D2;1",
    "\\BGM\\BGM32.D2;1", "\\BGM\\BGM33.D2;1",
};
const char* const g_stage_bg_paths[STAGE_BG_FILE_COUNT] = {
    "\\SPRITE\\ST1BG.PHD;1", "\\SPRITE\\ST1BG.PRS;1", "\\SPRITE\\ST2BG.PHD;1", "\\SPRITE\\ST2BG.PRS;1",
    "\\SPRITE\\ST3BG.PHD;1", "\\SPRITE\\ST3BG.PRS;1", "\\SPRITE\\ST4BG.PHD;1", "\\SPRITE\\ST4BG.PRS;1",
    "\\SPRITE\\ST5BG.PHD;1", "\\SPRITE\\ST5BG.PRS;1",
};
// The edition's extra paths come last, so the indices before them are the same in both editions.
const char* const g_data_file_paths[DATA_FILE_COUNT] = {
    "\\DATA\\FONT.GF;1",
    "\\SPRITE\\BULLET.DAT;1",
    "\\SPRITE\\EXP.DAT;1",
    "\\SPRITE\\SPDAT.PRS;1",
    "\\SPRITE\\SPHED.PRS;1",
    "\\SPRITE\\ST1SP.PRS;1",
    "\\SPRITE\\ST2SP.PRS;1",
    "\\SPRITE\\ST3SP.PRS;1",
    "\\SPRITE\\ST4SP.PRS;1",
    "\\SPRITE\\ST5SP.PRS;1",
    "\\DATA\\QMRC3_02.DAT;1",
    "\\DATA\\WAKU.8;1",
    "\\DATA\\ZOLTE.8;1",
    "\\DATA\\MAP2.8;1",
#if EMBER_EDITION
    "\\DATA\\KEL.8;1",    // the speech scene's picture
    "\\DATA\\NOIZU.8;1",  // the noise picture drawn over it
#endif
};
const char* const g_replay_file_paths[REPLAY_FILE_COUNT] = {
    "\\REP\\SP00.DAT;1", "\\REP\\SP01.DAT;1", "\\REP\\SP02.DAT;1", "\\REP\\SP03.DAT;1",
    "\\REP\\SP04.DAT;1", "\\REP\\SP05.DAT;1", "\\REP\\SP06.DAT;1", "\\REP\\SP07.DAT;1",
    "\\REP\\SP08.DAT;1", "\\REP\\SP09.DAT;1",
};

DiscFileEntry g_bgm_files[BGM_FILE_COUNT];
DiscFileEntry g_stage_bg_files[STAGE_BG_FILE_COUNT];
DiscFileEntry g_data_files[DATA_FILE_COUNT];
DiscFileEntry g_replay_files[REPLAY_FILE_COUNT];
std::uint16_t g_replay_file_headers[REPLAY_FILE_COUNT][REPLAY_HEADER_WORDS];
CdFile g_cd_file;
std::uint32_t g_cd_last_read_size;
std::uint8_t g_cd_async_state;
std::uint8_t g_cd_async_busy;
std::uint8_t g_cd_retry_timer;

namespace {

// Searches and reads that fail this many times in a row end the run. The image cannot change
// during a run, so a search that fails once fails for ever; reads are served off the game thread
// and complete, so no transient state of the drive lasts anywhere near this long.
constexpr int attempt_limit = 100;
// Frames the asynchronous reader waits for a busy drive before it waits the other read out.
constexpr int busy_frame_limit = 60;

constexpr CdReadMode read_mode{0, 1, 0, 0};

// Failed attempts of the asynchronous request under way.
int async_attempts;
// The demo replay's first sector while its header is copied out.
alignas(64) std::uint8_t replay_sector[cd_sector_size];

// Ties a path list to the entries filled from it; paths[i] and entries[i] describe the same file.
struct FileTable {
    const char* const* paths;
    DiscFileEntry* entries;
    std::size_t count;
};

// The locate functions pick their table by position, 0 to 3, so reordering these rows would fill
// the wrong entries.
const FileTable file_tables[] = {
    {g_bgm_file_paths, g_bgm_files, BGM_FILE_COUNT},
    {g_stage_bg_paths, g_stage_bg_files, STAGE_BG_FILE_COUNT},
    {g_data_file_paths, g_data_files, DATA_FILE_COUNT},
    {g_replay_file_paths, g_replay_files, REPLAY_FILE_COUNT},
};

// Rounds up to whole sectors: 2048 bytes give 1, 2049 give 2, and 0 gives 0. The sum is made in 64
// bits so that a size near the 32-bit limit cannot wrap to a small count.
std::uint64_t sectors_for(std::uint32_t size) {
    return (std::uint64_t{size} + cd_sector_size - 1) / cd_sector_size;
}

// The located file whose sectors hold sector, for messages about reads that know no path.
const char* path_at(std::uint32_t sector) {
    for (const FileTable& table : file_tables) {
        for (std::size_t i = 0; i < table.count; ++i) {
            const DiscFileEntry& entry = table.entries[i];
            if (entry.size == 0 && entry.sector == 0) continue;  // not located
            // An empty file still claims one sector, so a read at its start can be named. The sum
            // is 64 bits wide and cannot wrap.
            const std::uint64_t end = entry.sector + (entry.size ? sectors_for(entry.size) : 1);
            if (sector >= entry.sector && sector < end) return table.paths[i];
        }
    }
    // With no match the message falls back to the sector number.
    return nullptr;
}

void stop_about(const char* what, const char* path, std::uint32_t sector) {
    char message[512];
    if (path) {
        std::snprintf(message, sizeof message, "%s: %s", what, path);
    } else {
        std::snprintf(message, sizeof message, "%s: sector %u", what, static_cast<unsigned>(sector));
    }
    pc_mode_stop(message);
}

// A file that does not fit its destination in whole sectors is refused before anything is read.
bool fits(std::size_t capacity, std::uint32_t size, const char* path, std::uint32_t sector) {
    // Compares whole sectors, not the file size: a 3000-byte file needs a capacity of 4096,
    // because the read fills the second sector to its end.
    if (sectors_for(size) * cd_sector_size <= capacity) return true;
    stop_about("A file on the disc is larger than its buffer", path ? path : path_at(sector), sector);
    return false;
}

// The blocking read loop of cd_load_file (error line "cd1") and cd_read_sync ("cd4").
int read_blocking(void* buffer, std::uint32_t size, std::uint32_t sector, const char* error_line,
                  const char* path) {
    const auto sectors = static_cast<std::uint32_t>(sectors_for(size));
    for (int attempts = 0;;) {
        if (pc_mode_stopped()) return -1;
        sceCdDiskReady(0);
        // Set before the read is issued, so it holds the requested size even when the attempt
        // fails.
        g_cd_last_read_size = size;
        // A refused read and a read that ends in an error both fall through to the same attempt
        // count; only an error-free end returns 0.
        if (sceCdRead(sector, sectors, buffer, &read_mode)) {
            sceCdSync(0);
            const int error = sceCdGetError();
            if (error == 0) return 0;
            std::printf(error_line, static_cast<unsigned>(error));
            sceCdBreak();
        }
        if (++attempts >= attempt_limit) {
            stop_about("Could not read a file from the disc", path ? path : path_at(sector), sector);
            return -1;
        }
    }
}

// Stops at the first path that cannot be found. Entries already filled stay, and later ones keep
// their zeros, which path_at takes as not located.
void locate_table(const FileTable& table) {
    for (std::size_t i = 0; i < table.count; ++i) {
        if (!cd_search_file(table.paths[i])) return;
        table.entries[i] = DiscFileEntry{g_cd_file.size, g_cd_file.lsn};
    }
}

}  // namespace

int cd_search_file(const char* path) {
    for (int attempts = 0;;) {
        if (pc_mode_stopped()) return 0;
        sceCdDiskReady(0);
        if (sceCdSearchFile(&g_cd_file, path)) return 1;
        if (++attempts >= attempt_limit) {
            // The path is given, so the message names it and the sector argument of 0 is not
            // printed.
            stop_about("Could not find a file on the disc", path, 0);
            return 0;
        }
    }
}

int cd_load_file(void* buffer, std::size_t capacity, const char* path) {
    if (!cd_search_file(path)) return -1;
    // The size is known only after the search, so the capacity check sits between the search and
    // the read.
    if (!fits(capacity, g_cd_file.size, path, g_cd_file.lsn)) return -1;
    return read_blocking(buffer, g_cd_file.size, g_cd_file.lsn, "cd1 err[%x]\n", path);
}

int cd_read_sync(void* buffer, std::size_t capacity, std::uint32_t size, std::uint32_t sector) {
    if (pc_mode_stopped()) return -1;
    std::memset(&g_cd_file, 0, sizeof g_cd_file);
    g_cd_file.lsn = sector;
    g_cd_file.size = size;
    if (!fits(capacity, size, nullptr, sector)) return -1;
    return read_blocking(buffer, size, sector, "cd4 err[%x]\n", nullptr);
}

// Each call does at most one step, so a request needs at least four: start, drive ready, read
// issued, read finished. The finishing call returns the state to 0, where a further call would
// start the same read again; callers must therefore stop once busy is 0.
void cd_read_async(void* buffer, std::size_t capacity, std::uint32_t size, std::uint32_t sector) {
    if (pc_mode_stopped()) return;
    switch (g_cd_async_state) {
    case 1:
        // The argument 1 asks without waiting, and 2 is the ready answer. The read itself is left
        // to the next call.
        if (sceCdDiskReady(1) == 2) {
            g_cd_async_state = 2;
            return;
        }
        // The timer is raised before the test, so the 61st busy call is the one that breaks off
        // the other read. The limit has to stay below 127 for the signed comparison to be reached.
        if (static_cast<std::int8_t>(++g_cd_retry_timer) > busy_frame_limit) {
            sceCdBreak();  // waits the other read out
            g_cd_retry_timer = 0;
            std::puts("err cd break");
            // Each wait counts as an attempt: only a drive without a disc stays not ready
            // through them all.
            if (++async_attempts >= attempt_limit) {
                stop_about("Could not read a file from the disc", path_at(sector), sector);
            }
        }
        return;
    case 2:
        // A refusal stops the run, so the next call returns at the top and the state stays at 2.
        if (!fits(capacity, size, nullptr, sector)) return;
        g_cd_last_read_size = size;
        if (sceCdRead(sector, static_cast<std::uint32_t>(sectors_for(size)), buffer, &read_mode)) {
            // A refused read leaves the state at 2, and the next call issues it again without
            // asking for the drive first.
            g_cd_async_state = 3;
        } else if (++async_attempts >= attempt_limit) {
            stop_about("Could not read a file from the disc", path_at(sector), sector);
        }
        return;
    case 3: {
        // Polls without waiting; a nonzero answer means the read is still running and the buffer
        // is not ready.
        if (sceCdSync(1) != 0) return;
        const int error = sceCdGetError();
        if (error != 0) {
            std::printf("cd3 err[%x]\n", static_cast<unsigned>(error));
            g_cd_retry_timer = 0;
            // Goes back to 1 and not to 0: state 0 clears async_attempts, and a read that kept
            // failing would then never reach the limit.
            g_cd_async_state = 1;
            sceCdBreak();
            if (++async_attempts >= attempt_limit) {
                stop_about("Could not read a file from the disc", path_at(sector), sector);
            }
            return;
        }
        g_cd_async_busy = 0;
        g_cd_async_state = 0;
        return;
    }
    default:  // 0: a new request
        g_cd_async_busy = 1;
        g_cd_last_read_size = 0;
        g_cd_retry_timer = 0;
        g_cd_async_state = 1;
        async_attempts = 0;
        return;
    }
}

void bgm_files_locate() { locate_table(file_tables[0]); }

void stage_bg_files_locate() { locate_table(file_tables[1]); }

void data_files_locate() { locate_table(file_tables[2]); }

// The table must be filled first, since the header reads take their sectors from it. If locating
// stopped the run, the first cd_read_sync returns -1 and no header is written.
void replay_files_locate() {
    locate_table(file_tables[3]);
    for (std::size_t i = 0; i < REPLAY_FILE_COUNT; ++i) {
        if (cd_read_sync(replay_sector, sizeof replay_sector, cd_sector_size, g_replay_files[i].sector) != 0) {
            return;
        }
        // A whole sector is read into replay_sector because the 66-byte header row could not hold
        // one. Word 0 is overwritten after the copy, which would otherwise put the file's own
        // value back.
        std::memcpy(g_replay_file_headers[i], replay_sector, sizeof g_replay_file_headers[i]);
        g_replay_file_headers[i][0] = 1;
    }
}

// After a stop in one step, the later ones return without filling their tables.
void disc_files_locate() {
    bgm_files_locate();
    stage_bg_files_locate();
    data_files_locate();
    replay_files_locate();
}
