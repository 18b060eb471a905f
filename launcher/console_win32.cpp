#include "launcher/console.hpp"

#include <cstdio>

#include <windows.h>

#include <SDL3/SDL_log.h>

namespace {

// A standard handle that leads somewhere: a console, a file or a pipe.
bool stream_usable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

const char* priority_prefix(SDL_LogPriority priority) {
    switch (priority) {
    case SDL_LOG_PRIORITY_VERBOSE: return "VERBOSE: ";
    case SDL_LOG_PRIORITY_DEBUG: return "DEBUG: ";
    case SDL_LOG_PRIORITY_INFO: return "INFO: ";
    case SDL_LOG_PRIORITY_WARN: return "WARN: ";
    case SDL_LOG_PRIORITY_ERROR: return "ERROR: ";
    case SDL_LOG_PRIORITY_CRITICAL: return "CRITICAL: ";
    default: return "";
    }
}

// SDL's own Windows logger writes only to a console it attaches itself, so a redirected error
// stream would get nothing; this one writes wherever the error stream leads.
void SDLCALL write_log_line(void*, int, SDL_LogPriority priority, const char* message) {
    std::fprintf(stderr, "%s%s\n", priority_prefix(priority), message);
    std::fflush(stderr);
}

}  // namespace

void launcher_console_attach() {
    const bool output = stream_usable(STD_OUTPUT_HANDLE);
    const bool error = stream_usable(STD_ERROR_HANDLE);
    bool attached = false;
    if ((!output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Streams that were redirected keep their target.
        if (!output) attached = std::freopen("CONOUT$", "w", stdout) != nullptr;
        if (!error) attached = std::freopen("CONOUT$", "w", stderr) != nullptr;
    }
    if (error || attached) SDL_SetLogOutputFunction(write_log_line, nullptr);
    // The game's debug lines reach the console, a log file or a pipe as they are written. The C
    // runtime here buffers a "line-buffered" stream fully, so the stream is left unbuffered.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}
