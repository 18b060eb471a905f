/*
 * Writes and reads one savestate file: a 32-byte header followed by the payload. The writer puts
 * both into a temporary file and then moves it over the state's name. The reader compares the
 * identity fields first, then the lengths, and checks the payload's CRC last, so a caller gets
 * either a complete payload or nullptr with an SDL error set. Both sides handle the header fields
 * in the same order, and a change to one needs the same change in the other.
 */
#include "platform/state/state_slot.hpp"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <SDL3/SDL.h>

#include "platform/host/byte_io.hpp"
#include "platform/host/host_file.hpp"
#include "platform/state/crc32.hpp"

namespace {

std::size_t default_write(const void* bytes, std::size_t size, std::FILE* file) {
    return std::fwrite(bytes, 1, size, file);
}

// Both the header and the payload go through this pointer, so an installed function sees two calls
// per state and must return the number of bytes it wrote.
StateSlotWriteFunction write_bytes = &default_write;

// The header's fields are written and read in the order of QuickStateHeader.
static_assert(sizeof(QuickStateHeader) == QUICK_STATE_HEADER_BYTES && offsetof(QuickStateHeader, version) == 8 &&
              offsetof(QuickStateHeader, mode) == 12 && offsetof(QuickStateHeader, payload_length) == 24);
constexpr std::string_view magic_text{QUICK_STATE_MAGIC, sizeof QUICK_STATE_MAGIC};

// SDL_SetError returns false, which lets these helpers and the writer's early exits report and
// fail in one expression.
bool fail_format() { return SDL_SetError("Savestate format, build or game mode does not match"); }
bool fail_length() { return SDL_SetError("Invalid savestate length"); }
bool fail_payload() { return SDL_SetError("Damaged savestate payload"); }

}  // namespace

void pc_state_slot_write_install(StateSlotWriteFunction function) {
    write_bytes = function ? function : &default_write;
}

bool pc_state_slot_write(const char* path, int mode, std::uint64_t build, const void* payload, std::size_t length) {
    if (!payload || length == 0 || length > QUICK_STATE_MAX_PAYLOAD) return SDL_SetError("Invalid savestate size");
    if (!path) return SDL_SetError("Could not locate the savestate directory");

    // 8 bytes of magic, then 4 + 4 + 8 + 4 + 4 for version, mode, build, length and CRC fill the
    // 32 bytes.
    std::uint8_t header[QUICK_STATE_HEADER_BYTES];
    ByteWriter{header}
        .chars(magic_text)
        .u32le(QUICK_STATE_VERSION)
        .u32le(static_cast<std::uint32_t>(mode))
        .u64le(build)
        .u32le(static_cast<std::uint32_t>(length))
        .u32le(pc_crc32(0, payload, length));

    // The previous state stays whole until the new one is complete on disk: the new bytes go to a
    // file of their own, which only then takes the state's name.
    char* temporary_name = nullptr;
    // The process id keeps two running processes off the same temporary: for process 12, "a.sav"
    // is written as "a.sav.12.tmp", next to its target.
    if (SDL_asprintf(&temporary_name, "%s.%d.tmp", path, pc_host_process_id()) < 0) return false;
    const std::string temporary = temporary_name;
    SDL_free(temporary_name);
    std::FILE* file = pc_host_fopen_utf8(temporary.c_str(), "wb");
    if (!file) {
        return SDL_SetError("Could not create %s: %s", temporary.c_str(), std::strerror(errno));
    }
    bool written = write_bytes(header, sizeof header, file) == sizeof header &&
                   write_bytes(payload, length, file) == length;
    // Reported before fclose, which may change errno.
    if (!written) SDL_SetError("Could not write %s: %s", temporary.c_str(), std::strerror(errno));
    // Buffered bytes may reach the disk only in fclose, so its failure counts as a failed write.
    // It runs in either case, and testing written afterwards keeps an earlier error message.
    if (std::fclose(file) != 0 && written) {
        written = false;
        SDL_SetError("Could not write %s: %s", temporary.c_str(), std::strerror(errno));
    }
    if (written && pc_host_replace_file(temporary.c_str(), path)) return true;
    pc_host_remove_file(temporary.c_str());
    return false;
}

// On success the caller owns the returned buffer, which comes from SDL_malloc; on any failure the
// length stays 0.
void* pc_state_slot_read(const char* path, int mode, std::uint64_t build, std::size_t* out_length) {
    *out_length = 0;
    if (!path) {
        SDL_SetError("Could not locate the savestate directory");
        return nullptr;
    }
    std::FILE* file = pc_host_fopen_utf8(path, "rb");
    if (!file) {
        SDL_SetError("Couldn't open %s: %s", path, std::strerror(errno));
        return nullptr;
    }
    void* payload = nullptr;
    std::uint8_t header[QUICK_STATE_HEADER_BYTES];
    // The reader is given the count fread returned, so a short file never exposes the
    // uninitialised rest of header.
    ByteReader r{header, std::fread(header, 1, sizeof header, file)};
    const bool magic = r.tag(magic_text);
    const std::uint32_t version = r.u32le();
    const std::uint32_t file_mode = r.u32le();
    const std::uint64_t file_build = r.u64le();
    // A file cut short inside these fields is of another format; one cut in the length is short.
    const bool format = r.ok() && magic && version == QUICK_STATE_VERSION &&
                        file_mode == static_cast<std::uint32_t>(mode) && file_build == build;
    const std::uint32_t length = r.u32le();
    const std::uint32_t crc = r.u32le();
    std::int64_t file_size = -1;
    // The length is bounded and compared with the real file size before anything is allocated: a
    // length of 100 needs a file of exactly 132 bytes, so missing and trailing bytes are both
    // refused. Measuring moves the position to the end, hence the seek back to the payload.
    if (!format) {
        fail_format();
    } else if (!r.ok() || length == 0 || length > QUICK_STATE_MAX_PAYLOAD || !pc_host_seek(file, 0, SEEK_END) ||
               (file_size = pc_host_tell(file)) != static_cast<std::int64_t>(length) + 32 ||
               !pc_host_seek(file, sizeof header, SEEK_SET)) {
        fail_length();
    } else if (!(payload = SDL_malloc(length))) {
        SDL_OutOfMemory();
    } else if (std::fread(payload, 1, length, file) != length || pc_crc32(0, payload, length) != crc) {
        SDL_free(payload);
        // Cleared because the common exit below returns this pointer.
        payload = nullptr;
        fail_payload();
    } else {
        *out_length = length;
    }
    std::fclose(file);
    return payload;
}
