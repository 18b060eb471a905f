#pragma once
// The emulated disc drive: the console's disc library calls over the mounted disc image. One
// worker thread ("IlkRoVan disc") does the reading, so the game thread can start a read and poll
// for its end once a frame. The drive serves one read at a time.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The result of a file search, in the console library's 36-byte layout. Only the sector and
// the size are filled; the rest is always zero.
struct CdFile {
    std::uint32_t lsn;     // first logical sector (2048 bytes each)
    std::uint32_t size;    // bytes
    char name[16];
    std::uint8_t date[8];
    std::uint32_t flag;
};
static_assert(sizeof(CdFile) == 36 && offsetof(CdFile, size) == 4 && offsetof(CdFile, name) == 8 &&
              offsetof(CdFile, date) == 24 && offsetof(CdFile, flag) == 32);
static_assert(std::is_trivially_copyable_v<CdFile> && std::is_standard_layout_v<CdFile>);

// The read mode of a read. Only the data pattern is looked at: it must be 0 (2048-byte sectors).
struct CdReadMode {
    std::uint8_t trycount;
    std::uint8_t spindlctrl;
    std::uint8_t datapattern;
    std::uint8_t pad;
};
static_assert(sizeof(CdReadMode) == 4 && offsetof(CdReadMode, datapattern) == 2);

// The clock record, two packed decimal digits per byte (tens in the high nibble).
struct CdClock {
    std::uint8_t stat;    // 0 read, 1 failure
    std::uint8_t second;
    std::uint8_t minute;
    std::uint8_t hour;
    std::uint8_t pad;     // 0
    std::uint8_t day;
    std::uint8_t month;   // 1-12
    std::uint8_t year;    // last two digits
};
static_assert(sizeof(CdClock) == 8 && offsetof(CdClock, day) == 5 && offsetof(CdClock, year) == 7);

inline constexpr std::uint32_t cd_sector_size = 2048;

// Mounts the disc image at disc_path (UTF-8) and starts the drive's worker. False when a disc is
// already mounted, the image does not open or the worker cannot be started; nothing is left
// behind, and SDL's error string says which (the image's path when it does not open).
bool pc_cdvd_mount(const char* disc_path);
// Ends the worker (a queued read that has not started is dropped; one that runs is finished
// first), closes the image. Harmless when nothing is mounted.
void pc_cdvd_unmount();

// 1 and the record filled (sector and size, the rest zeroed) when name is on the mounted image
// ("cdrom0:" prefix, either separator and the ";1" suffix accepted); 0 and the record untouched
// otherwise.
int sceCdSearchFile(CdFile* file, const char* name);
// Queues a read of sectors x 2048 bytes from byte lsn x 2048 into buf: 1 when queued, 0 when
// refused (no disc, no mode or a data pattern other than 0, no buffer for a read of sectors, or
// a read already pending). buf belongs to the drive until the read has ended.
int sceCdRead(std::uint32_t lsn, std::uint32_t sectors, void* buf, const CdReadMode* mode);
// Mode 0 waits until no read is pending; any other mode only looks. 1 while a read is pending,
// else 0 (0 without a disc).
int sceCdSync(int mode);
// 2 ready, 0 not ready (always 0 without a disc). Mode 0 waits for a pending read first; any
// other mode answers 0 while a read is pending.
int sceCdDiskReady(int mode);
// 0 when the last read succeeded, 1 when it failed or no disc is mounted.
int sceCdGetError();
// Waits until no read is pending: a read is never cancelled, it runs to its end. 1, or 0
// without a disc.
int sceCdBreak();
// 1 when mode is 0 and a disc is mounted, else 0.
int sceCdInit(int mode);
// 1 when media is 2 (DVD) and a disc is mounted, else 0.
int sceCdMmode(int media);
// Fills the record from the host's local calendar time: 1. When the time cannot be had, the
// record is status 1 and zeros: 0.
int sceCdReadClock(CdClock* clock);

// Test seams.
// The local calendar time that sceCdReadClock reads; false when it cannot be had.
struct CdCalendarTime {
    int year;    // e.g. 2007
    int month;   // 1-12
    int day;     // 1-31
    int hour;
    int minute;
    int second;
};
using CdCalendarFunction = bool (*)(CdCalendarTime* time);
// Installs the calendar that sceCdReadClock reads; nullptr restores the host's.
void pc_cdvd_calendar_install(CdCalendarFunction function);
// While held, the worker leaves a queued read unstarted, so polls see it pending for as long as
// a test needs. Any blocking wait of the game thread (sceCdSync(0), sceCdDiskReady(0),
// sceCdBreak) ends the hold, as a real drive would have served the read by then.
void pc_cdvd_hold_reads(bool hold);
