#pragma once
// Marks bytes that a reader must not touch, in builds with AddressSanitizer: inside one large
// work area the sanitizer cannot tell one buffer from the next, so a target poisons the part of a
// buffer that holds nothing the reader was given. Nothing happens in other builds.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ILKROVAN_FUZZ_POISON 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ILKROVAN_FUZZ_POISON 1
#endif

#if defined(ILKROVAN_FUZZ_POISON)
#include <sanitizer/asan_interface.h>
inline void fuzz_poison(const void* bytes, std::size_t size) { ASAN_POISON_MEMORY_REGION(bytes, size); }
inline void fuzz_unpoison(const void* bytes, std::size_t size) { ASAN_UNPOISON_MEMORY_REGION(bytes, size); }
#else
inline void fuzz_poison(const void*, std::size_t) {}
inline void fuzz_unpoison(const void*, std::size_t) {}
#endif
