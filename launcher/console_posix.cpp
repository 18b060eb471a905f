#include "launcher/console.hpp"

#include <cstdio>

void launcher_console_attach() {
    // The game's debug lines reach a log file or a pipe as they are written, not at the exit.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}
