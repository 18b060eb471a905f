#pragma once
// Disc file access: the file tables located at boot and the asynchronous reader that the boot
// frames and the stage loader step once a frame.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"

// One located file: size in bytes, then first logical sector.
struct DiscFileEntry {
    std::uint32_t size;
    std::uint32_t sector;
};
static_assert(sizeof(DiscFileEntry) == 8 && offsetof(DiscFileEntry, sector) == 4);
static_assert(std::is_trivially_copyable_v<DiscFileEntry>);

// The data files ("\DATA\FONT.GF;1" first), filled by disc_files_locate.
extern DiscFileEntry g_data_files[DATA_FILE_COUNT];

// Asynchronous read: state 0 starts a new request at the next call, 1 waits for the drive, 2
// issues the read, 3 waits for its end. Busy stays 1 while a read is under way.
extern std::uint8_t g_cd_async_state;
extern std::uint8_t g_cd_async_busy;

// One step of an asynchronous read of size bytes from sector into buffer. No drive is read yet:
// reports the read finished at once (busy 0, state 0) and transfers nothing.
void cd_read_async(void* buffer, std::uint32_t size, std::uint32_t sector);
// Boot: fills the disc file tables. Does nothing yet: the tables stay empty.
void disc_files_locate();
