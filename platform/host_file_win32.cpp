/*
 * Covers the host file services on Windows: opening a file by UTF-8 path, 64-bit seek and tell,
 * the process id and absolute UTF-16 paths. Text is converted to or passed on as wide strings
 * here, and temporary buffers are released before each function returns.
 */
#include "platform/host_file.hpp"

#include <process.h>
#include <stdlib.h>
#include <windows.h>

#include <SDL3/SDL.h>

std::FILE* pc_host_fopen_utf8(const char* utf8_path, const char* mode) {
    if (!utf8_path || !pc_host_utf8_valid(utf8_path)) return nullptr;
    // A length of -1 makes the count include the terminating null, so the buffers sized from it
    // hold complete strings; malformed UTF-8 gives 0.
    const int path_units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path, -1, nullptr, 0);
    const int mode_units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, mode, -1, nullptr, 0);
    if (path_units <= 0 || mode_units <= 0) return nullptr;
    auto* wide_path = static_cast<wchar_t*>(SDL_malloc(sizeof(wchar_t) * path_units));
    auto* wide_mode = static_cast<wchar_t*>(SDL_malloc(sizeof(wchar_t) * mode_units));
    std::FILE* file = nullptr;
    if (wide_path && wide_mode &&
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8_path, -1, wide_path, path_units) > 0 &&
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, mode, -1, wide_mode, mode_units) > 0) {
        file = _wfopen(wide_path, wide_mode);
    }
    SDL_free(wide_path);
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

char16_t* pc_host_full_path16(const char16_t* path) {
    wchar_t* full = _wfullpath(nullptr, reinterpret_cast<const wchar_t*>(path), 0);
    if (!full) return nullptr;
    // The CRT allocated full, so the result moves to SDL_malloc memory for the caller to release
    // with SDL_free.
    const std::size_t units = wcslen(full) + 1;
    auto* result = static_cast<char16_t*>(SDL_malloc(units * sizeof(char16_t)));
    if (result) SDL_memcpy(result, full, units * sizeof(char16_t));
    free(full);
    return result;
}
