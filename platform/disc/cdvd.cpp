#include "platform/disc/cdvd.hpp"

#include <cstring>

#include <SDL3/SDL.h>

#include "platform/disc/disc_image.hpp"

namespace {

// The one drive of a module; all zero while no disc is mounted. The mutex guards the request
// and the flags; the worker holds it except while it reads the image.
struct Drive {
    DiscImage* image;
    SDL_Mutex* mutex;
    SDL_Condition* condition;
    SDL_Thread* worker;
    std::uint64_t offset;   // the pending read: byte offset, byte length, destination
    std::uint64_t length;
    void* buffer;
    bool busy;              // a read is queued or running
    bool quit;              // the worker is to end
    std::int32_t error;     // 1 when the last read failed
    bool held;              // test seam: a queued read waits to be let go
};

Drive drive;

bool host_calendar(CdCalendarTime* time) {
    SDL_Time now = 0;
    SDL_DateTime local{};
    if (!SDL_GetCurrentTime(&now) || !SDL_TimeToDateTime(now, &local, true)) return false;
    *time = {local.year, local.month, local.day, local.hour, local.minute, local.second};
    return true;
}

constinit CdCalendarFunction calendar = &host_calendar;

int worker_main(void* /*unused*/) {
    SDL_LockMutex(drive.mutex);
    while (!drive.quit) {
        if (drive.busy && !drive.held) {
            const std::uint64_t offset = drive.offset;
            const std::uint64_t length = drive.length;
            void* const buffer = drive.buffer;
            SDL_UnlockMutex(drive.mutex);
            // The image is the worker's alone while the drive is busy: no other call reads it.
            const bool ok = disc_image_read(drive.image, offset, buffer, length);
            SDL_LockMutex(drive.mutex);
            drive.busy = false;
            drive.error = ok ? 0 : 1;
            SDL_BroadcastCondition(drive.condition);
        } else {
            SDL_WaitCondition(drive.condition, drive.mutex);
        }
    }
    SDL_UnlockMutex(drive.mutex);
    return 0;
}

bool mounted() { return drive.worker != nullptr; }

// The blocking waits of the game thread: until the worker has finished the pending read.
void wait_idle() {
    SDL_LockMutex(drive.mutex);
    if (drive.held) {
        drive.held = false;
        SDL_BroadcastCondition(drive.condition);
    }
    while (drive.busy) SDL_WaitCondition(drive.condition, drive.mutex);
    SDL_UnlockMutex(drive.mutex);
}

bool is_busy() {
    SDL_LockMutex(drive.mutex);
    const bool busy = drive.busy;
    SDL_UnlockMutex(drive.mutex);
    return busy;
}

constexpr std::uint8_t packed_decimal(int value) {
    return static_cast<std::uint8_t>((value / 10) << 4 | value % 10);
}

void release_drive() {
    if (drive.condition) SDL_DestroyCondition(drive.condition);
    if (drive.mutex) SDL_DestroyMutex(drive.mutex);
    disc_image_close(drive.image);
    drive = Drive{};
}

}  // namespace

bool pc_cdvd_mount(const char* disc_path) {
    if (drive.image) return SDL_SetError("A disc image is already mounted");
    drive.image = disc_image_open(disc_path);
    if (!drive.image) {
        // The image reader sets no error text; the caller reports this one.
        return SDL_SetError("Could not open the disc image %s", disc_path ? disc_path : "(none)");
    }
    drive.mutex = SDL_CreateMutex();
    drive.condition = drive.mutex ? SDL_CreateCondition() : nullptr;
    drive.worker = drive.condition ? SDL_CreateThread(worker_main, "IlkRoVan disc", nullptr) : nullptr;
    if (!drive.worker) {
        release_drive();
        return false;  // SDL's error string names what could not be created
    }
    return true;
}

void pc_cdvd_unmount() {
    if (drive.worker) {
        SDL_LockMutex(drive.mutex);
        drive.quit = true;
        SDL_BroadcastCondition(drive.condition);
        SDL_UnlockMutex(drive.mutex);
        SDL_WaitThread(drive.worker, nullptr);
    }
    release_drive();
}

int sceCdSearchFile(CdFile* file, const char* name) {
    if (!mounted() || !file || !name) return 0;
    DiscExtent extent{};
    if (!disc_image_find(drive.image, name, &extent)) return 0;
    std::memset(file, 0, sizeof *file);
    file->lsn = extent.sector;
    file->size = extent.size;
    return 1;
}

int sceCdRead(std::uint32_t lsn, std::uint32_t sectors, void* buf, const CdReadMode* mode) {
    if (!mounted() || !mode || mode->datapattern != 0 || (sectors > 0 && !buf)) return 0;
    SDL_LockMutex(drive.mutex);
    if (drive.busy) {
        SDL_UnlockMutex(drive.mutex);
        return 0;
    }
    drive.offset = std::uint64_t{lsn} * cd_sector_size;
    drive.length = std::uint64_t{sectors} * cd_sector_size;
    drive.buffer = buf;
    drive.error = 0;
    drive.busy = true;
    SDL_BroadcastCondition(drive.condition);
    SDL_UnlockMutex(drive.mutex);
    return 1;
}

int sceCdSync(int mode) {
    if (!mounted()) return 0;
    if (mode == 0) {
        wait_idle();
        return 0;
    }
    return is_busy() ? 1 : 0;
}

int sceCdDiskReady(int mode) {
    if (!mounted()) return 0;
    if (mode == 0) {
        wait_idle();
        return 2;
    }
    return is_busy() ? 0 : 2;
}

int sceCdGetError() {
    if (!mounted()) return 1;
    SDL_LockMutex(drive.mutex);
    const int error = drive.error;
    SDL_UnlockMutex(drive.mutex);
    return error;
}

int sceCdBreak() {
    if (!mounted()) return 0;
    wait_idle();
    return 1;
}

int sceCdInit(int mode) { return mode == 0 && mounted() ? 1 : 0; }

int sceCdMmode(int media) { return media == 2 && mounted() ? 1 : 0; }

int sceCdReadClock(CdClock* clock) {
    CdCalendarTime time{};
    const bool ok = calendar(&time) && time.year >= 0 && time.month >= 1 && time.month <= 12 &&
                    time.day >= 1 && time.day <= 31 && time.hour >= 0 && time.hour <= 23 &&
                    time.minute >= 0 && time.minute <= 59 && time.second >= 0 && time.second <= 60;
    if (!ok) {
        *clock = CdClock{1, 0, 0, 0, 0, 0, 0, 0};
        return 0;
    }
    *clock = CdClock{0,
                     packed_decimal(time.second),
                     packed_decimal(time.minute),
                     packed_decimal(time.hour),
                     0,
                     packed_decimal(time.day),
                     packed_decimal(time.month),
                     packed_decimal(time.year % 100)};
    return 1;
}

void pc_cdvd_calendar_install(CdCalendarFunction function) {
    calendar = function ? function : &host_calendar;
}

void pc_cdvd_hold_reads(bool hold) {
    if (!mounted()) return;
    SDL_LockMutex(drive.mutex);
    drive.held = hold;
    SDL_BroadcastCondition(drive.condition);
    SDL_UnlockMutex(drive.mutex);
}
