#pragma once
// The few host C-runtime services the system needs that differ between Windows and POSIX.
// host_file_win32.cpp and host_file_posix.cpp implement this header; CMake picks one.

#include <cstdint>
#include <cstdio>

// Opens a file by its UTF-8 path. A path that is not well-formed UTF-8 (overlong forms,
// surrogates, values past U+10FFFF, stray continuation bytes) is refused with nullptr.
std::FILE* pc_host_fopen_utf8(const char* utf8_path, const char* mode);

// 64-bit seek and tell on a stream opened above. Seek returns false on failure; tell -1.
bool pc_host_seek(std::FILE* file, std::int64_t offset, int whence);
std::int64_t pc_host_tell(std::FILE* file);

// The absolute form of a UTF-16 path (NUL-terminated), resolved lexically against the
// current directory as the C runtime's full-path function does. The result is allocated
// with SDL_malloc and NUL-terminated; nullptr on failure.
char16_t* pc_host_full_path16(const char16_t* path);

// The process id, for temporary file names.
int pc_host_process_id();

// Renames the file from over the file to (UTF-8 paths), replacing it in one step where it exists:
// readers see either the old or the new file, never a mix. False on failure, with the system's
// reason in SDL's error string.
bool pc_host_replace_file(const char* from, const char* to);
// Removes a file by its UTF-8 path; false when it could not be removed.
bool pc_host_remove_file(const char* path);

// The bytes that this process may still write on the file system that holds the folder (UTF-8
// path), into *bytes; false, *bytes untouched, when the system cannot tell.
bool pc_host_free_bytes(const char* folder, std::uint64_t* bytes);

// True when the bytes form well-formed UTF-8 (the checked form the file open relies on).
bool pc_host_utf8_valid(const char* text);
