#pragma once
// Quick savestates: the running game written to and read back from one file ("quick.state" in the
// preference folder), tied to the mode and to the exact module build that wrote it.
//
// The file is a 32-byte QuickStateHeader (all integers little-endian) followed by the payload, one
// gameplay snapshot. It is outside input: every field is checked before the payload is used.

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct QuickStateHeader {
    char magic[8];                  // 0x00  "KVXSTATE", no terminator
    std::uint32_t version;          // 0x08  QUICK_STATE_VERSION
    std::uint32_t mode;             // 0x0C  mode index of the run that wrote it, 1 to 4
    std::uint64_t build;            // 0x10  build identity of the module that wrote it
    std::uint32_t payload_length;   // 0x18  1 to QUICK_STATE_MAX_PAYLOAD
    std::uint32_t payload_crc;      // 0x1C  SDL's CRC-32 of the payload, initial value 0
};
inline constexpr std::size_t QUICK_STATE_HEADER_BYTES = 32;
inline constexpr char QUICK_STATE_MAGIC[8] = {'K', 'V', 'X', 'S', 'T', 'A', 'T', 'E'};
inline constexpr std::uint32_t QUICK_STATE_VERSION = 1;
inline constexpr std::uint32_t QUICK_STATE_MAX_PAYLOAD = 268'435'456;
static_assert(offsetof(QuickStateHeader, build) == 0x10 && offsetof(QuickStateHeader, payload_crc) == 0x1C);

// Writes the header and the payload to "<path>.<process id>.tmp" and renames that over path. True
// when the file has been replaced; otherwise false with the reason in SDL's error string, the
// temporary file removed and any earlier file at path untouched. A payload that is missing, empty
// or above QUICK_STATE_MAX_PAYLOAD bytes is refused with "Invalid savestate size".
bool pc_state_slot_write(const char* path, int mode, std::uint64_t build, const void* payload, std::size_t length);

// Reads and checks the file at path. Returns the payload (free it with SDL_free) and its length
// in *out_length; or nullptr with *out_length 0 and the reason in SDL's error string.
void* pc_state_slot_read(const char* path, int mode, std::uint64_t build, std::size_t* out_length);

// Writes the quick savestate to path. True when the file has been written; otherwise false with
// the reason in SDL's error string.
bool pc_game_save(const char* path, int mode, std::uint64_t build);
// Makes the quick savestate at path the running state. True when it is; otherwise false with
// the reason in SDL's error string, and the running game as it was.
bool pc_game_load(const char* path, int mode, std::uint64_t build);

// Test seam: the function that writes the temporary file's bytes (fwrite by default; nullptr puts
// it back). A test installs one that stops short to see an interrupted write leave the previous
// file in place.
using StateSlotWriteFunction = std::size_t (*)(const void* bytes, std::size_t size, std::FILE* file);
void pc_state_slot_write_install(StateSlotWriteFunction function);
