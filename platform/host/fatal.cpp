/*
 * Formats the message straight to stderr, then aborts, so control never returns.
 */
#include "platform/host/fatal.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void pc_fatal(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::abort();
}
