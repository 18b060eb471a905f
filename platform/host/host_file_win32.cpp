#include "platform/host/host_file.hpp"

#include <process.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

#include <SDL3/SDL.h>

namespace {

// The UTF-16 form of a checked UTF-8 path, allocated with SDL_malloc; nullptr when it has none.
wchar_t* wide_path(const char* utf8_path) {
    if (!utf8_path || !pc_host_utf8_valid(utf8_path)) return nullptr;
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path, -1, nullptr, 0);
    if (units <= 0) return nullptr;
    auto* wide = static_cast<wchar_t*>(SDL_malloc(sizeof(wchar_t) * units));
    if (wide && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path, -1, wide, units) <= 0) {
        SDL_free(wide);
        wide = nullptr;
    }
    return wide;
}

}  // namespace

// The file is opened by its wide (UTF-16) name, so that any name Windows can hold is reachable
// whatever the system's code page; a path that is not well-formed UTF-8 never reaches the file
// system.
std::FILE* pc_host_fopen_utf8(const char* utf8_path, const char* mode) {
    wchar_t* path = wide_path(utf8_path);
    wchar_t* wide_mode = wide_path(mode);
    std::FILE* file = path && wide_mode ? _wfopen(path, wide_mode) : nullptr;
    SDL_free(path);
    SDL_free(wide_mode);
    return file;
}

bool pc_host_seek(std::FILE* file, std::int64_t offset, int whence) {
    return _fseeki64(file, offset, whence) == 0;
}

std::int64_t pc_host_tell(std::FILE* file) {
    return _ftelli64(file);
}

int pc_host_process_id() {
    return _getpid();
}

bool pc_host_replace_file(const char* from, const char* to) {
    wchar_t* wide_from = wide_path(from);
    wchar_t* wide_to = wide_path(to);
    bool ok = false;
    if (!wide_from || !wide_to) {
        SDL_SetError("Invalid file name");
    } else if (MoveFileExW(wide_from, wide_to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = true;
    } else {
        SDL_SetError("Could not rename %s (error %lu)", from, static_cast<unsigned long>(GetLastError()));
    }
    SDL_free(wide_from);
    SDL_free(wide_to);
    return ok;
}

bool pc_host_remove_file(const char* path) {
    wchar_t* wide = wide_path(path);
    const bool ok = wide && _wremove(wide) == 0;
    SDL_free(wide);
    return ok;
}

bool pc_host_free_bytes(const char* folder, std::uint64_t* bytes) {
    if (!bytes) return false;
    wchar_t* wide = wide_path(folder);
    // The bytes left to this caller, within any quota the system holds it to.
    ULARGE_INTEGER available{};
    const bool ok = wide && GetDiskFreeSpaceExW(wide, &available, nullptr, nullptr);
    SDL_free(wide);
    if (ok) *bytes = static_cast<std::uint64_t>(available.QuadPart);
    return ok;
}

// Windows' wide characters are UTF-16 code units: the two forms share their bytes.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

char16_t* pc_host_full_path16(const char16_t* path) {
    // An empty path has no absolute form (the C runtime would answer with the current folder).
    if (!path || !*path) return nullptr;
    wchar_t* full = _wfullpath(nullptr, reinterpret_cast<const wchar_t*>(path), 0);
    if (!full) return nullptr;
    const std::size_t units = wcslen(full) + 1;
    auto* result = static_cast<char16_t*>(SDL_malloc(units * sizeof(char16_t)));
    if (result) SDL_memcpy(result, full, units * sizeof(char16_t));
    free(full);
    return result;
}
