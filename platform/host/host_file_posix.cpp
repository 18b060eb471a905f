/*
 * Implements the host file services with POSIX calls. Narrow paths stay UTF-8 from end to end:
 * they are checked with pc_host_utf8_valid, then handed to the system unconverted. Only the
 * full-path function works in UTF-16, joining a relative path to the current directory and
 * rebuilding it from its components.
 */
#include "platform/host/host_file.hpp"

#include <sys/statvfs.h>
#include <sys/types.h>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <string>
#include <vector>

#include <SDL3/SDL.h>

std::FILE* pc_host_fopen_utf8(const char* utf8_path, const char* mode) {
    if (!utf8_path || !pc_host_utf8_valid(utf8_path)) return nullptr;
    return std::fopen(utf8_path, mode);
}

bool pc_host_seek(std::FILE* file, std::int64_t offset, int whence) {
    return fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t pc_host_tell(std::FILE* file) {
    return static_cast<std::int64_t>(ftello(file));
}

int pc_host_process_id() {
    return static_cast<int>(getpid());
}

bool pc_host_replace_file(const char* from, const char* to) {
    if (!from || !to || !pc_host_utf8_valid(from) || !pc_host_utf8_valid(to)) {
        return SDL_SetError("Invalid file name");
    }
    // POSIX rename replaces an existing target atomically, so the target needs no prior removal.
    // SDL_SetError returns false, which becomes the answer here.
    if (std::rename(from, to) != 0) return SDL_SetError("Could not rename %s: %s", from, std::strerror(errno));
    return true;
}

bool pc_host_remove_file(const char* path) {
    return path && pc_host_utf8_valid(path) && std::remove(path) == 0;
}

bool pc_host_free_bytes(const char* folder, std::uint64_t* bytes) {
    if (!folder || !bytes || !pc_host_utf8_valid(folder)) return false;
    struct statvfs info {};
    if (statvfs(folder, &info) != 0) return false;
    // The blocks left to a process without the privileges of the system's reserve.
    *bytes = static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
    return true;
}

char16_t* pc_host_full_path16(const char16_t* path) {
    if (!path || !*path) return nullptr;
    std::u16string input(path);
    std::u16string joined;
    if (input[0] != u'/') {
        std::vector<char> cwd(4096);
        // Each failure doubles the buffer, from 4096 bytes up to 1 MiB. The cap also ends the loop
        // when getcwd fails for a reason other than size.
        while (!getcwd(cwd.data(), cwd.size())) {
            if (cwd.size() >= (1u << 20)) return nullptr;
            cwd.resize(cwd.size() * 2);
        }
        // The length includes the terminator, so the converted text ends in a 16-bit NUL, which
        // the assignment to joined relies on.
        char* wide = SDL_iconv_string("UTF-16LE", "UTF-8", cwd.data(), SDL_strlen(cwd.data()) + 1);
        if (!wide) return nullptr;
        joined = reinterpret_cast<const char16_t*>(wide);
        SDL_free(wide);
        joined += u'/';
    }
    joined += input;

    // Lexical resolution of "." and ".." components, as the Windows full-path function does;
    // symbolic links are left as they are.
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    // Empty components vanish, so repeated and trailing slashes collapse, and ".." at the root is
    // dropped. "/a/./b/../c" leaves a and c, giving "/a/c".
    while (start <= joined.size()) {
        std::size_t end = joined.find(u'/', start);
        if (end == std::u16string::npos) end = joined.size();
        std::u16string part = joined.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != u".") {
            parts.push_back(std::move(part));
        }
        // After the last component end equals the size, so this steps past it and ends the loop.
        start = end + 1;
    }
    std::u16string out;
    for (const auto& part : parts) out += u'/' + part;
    // With no components left, as for "/..", the result is the root.
    if (out.empty()) out = u"/";

    auto* result = static_cast<char16_t*>(SDL_malloc((out.size() + 1) * sizeof(char16_t)));
    if (!result) return nullptr;
    SDL_memcpy(result, out.c_str(), (out.size() + 1) * sizeof(char16_t));
    return result;
}
