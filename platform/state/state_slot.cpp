#include "platform/state/state_slot.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <SDL3/SDL.h>

#include "platform/host/host_file.hpp"

namespace {

std::size_t default_write(const void* bytes, std::size_t size, std::FILE* file) {
    return std::fwrite(bytes, 1, size, file);
}

StateSlotWriteFunction write_bytes = &default_write;

void put_u32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_u64(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get_u32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

std::uint64_t get_u64(const std::uint8_t* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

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

    std::uint8_t header[QUICK_STATE_HEADER_BYTES];
    std::memcpy(header, QUICK_STATE_MAGIC, sizeof QUICK_STATE_MAGIC);
    put_u32(header + offsetof(QuickStateHeader, version), QUICK_STATE_VERSION);
    put_u32(header + offsetof(QuickStateHeader, mode), static_cast<std::uint32_t>(mode));
    put_u64(header + offsetof(QuickStateHeader, build), build);
    put_u32(header + offsetof(QuickStateHeader, payload_length), static_cast<std::uint32_t>(length));
    put_u32(header + offsetof(QuickStateHeader, payload_crc), SDL_crc32(0, payload, length));

    // The previous state stays whole until the new one is complete on disk: the new bytes go to a
    // file of their own, which only then takes the state's name.
    char* temporary_name = nullptr;
    if (SDL_asprintf(&temporary_name, "%s.%d.tmp", path, pc_host_process_id()) < 0) return false;
    const std::string temporary = temporary_name;
    SDL_free(temporary_name);
    std::FILE* file = pc_host_fopen_utf8(temporary.c_str(), "wb");
    if (!file) {
        return SDL_SetError("Could not create %s: %s", temporary.c_str(), std::strerror(errno));
    }
    bool written = write_bytes(header, sizeof header, file) == sizeof header &&
                   write_bytes(payload, length, file) == length;
    if (!written) SDL_SetError("Could not write %s: %s", temporary.c_str(), std::strerror(errno));
    if (std::fclose(file) != 0 && written) {
        written = false;
        SDL_SetError("Could not write %s: %s", temporary.c_str(), std::strerror(errno));
    }
    if (written && pc_host_replace_file(temporary.c_str(), path)) return true;
    pc_host_remove_file(temporary.c_str());
    return false;
}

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
    const std::size_t header_read = std::fread(header, 1, sizeof header, file);
    const auto have = [&](std::size_t end) { return header_read >= end; };
    std::uint32_t length = 0;
    std::int64_t file_size = -1;
    if (!have(offsetof(QuickStateHeader, payload_length)) ||
        std::memcmp(header, QUICK_STATE_MAGIC, sizeof QUICK_STATE_MAGIC) != 0 ||
        get_u32(header + offsetof(QuickStateHeader, version)) != QUICK_STATE_VERSION ||
        get_u32(header + offsetof(QuickStateHeader, mode)) != static_cast<std::uint32_t>(mode) ||
        get_u64(header + offsetof(QuickStateHeader, build)) != build) {
        fail_format();
    } else if (!have(sizeof header) ||
               (length = get_u32(header + offsetof(QuickStateHeader, payload_length))) == 0 ||
               length > QUICK_STATE_MAX_PAYLOAD || !pc_host_seek(file, 0, SEEK_END) ||
               (file_size = pc_host_tell(file)) != static_cast<std::int64_t>(length) + 32 ||
               !pc_host_seek(file, sizeof header, SEEK_SET)) {
        fail_length();
    } else if (!(payload = SDL_malloc(length))) {
        SDL_OutOfMemory();
    } else if (std::fread(payload, 1, length, file) != length ||
               SDL_crc32(0, payload, length) != get_u32(header + offsetof(QuickStateHeader, payload_crc))) {
        SDL_free(payload);
        payload = nullptr;
        fail_payload();
    } else {
        *out_length = length;
    }
    std::fclose(file);
    return payload;
}
