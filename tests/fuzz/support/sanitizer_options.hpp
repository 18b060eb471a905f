#pragma once
// The sanitizers' defaults of the fuzz and replay programs, included by their main files only (a
// definition in a library would not be linked in). Leaks inside the system libraries that SDL
// loads are not ours to fix (tools/lsan.supp).

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ILKROVAN_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ILKROVAN_FUZZ_ASAN 1
#endif

#if defined(ILKROVAN_FUZZ_ASAN)
extern "C" const char* __lsan_default_options() {
    return "suppressions=" ILKROVAN_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif
