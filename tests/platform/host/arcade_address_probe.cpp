// A module built like the game modules, for the packed-address tests: it records its own image
// extent and packs and unpacks addresses with its own copy of the platform layer.

#include <cstdint>

#include "platform/host/arcade_address.hpp"

#if defined(_WIN32)
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
// Zero-filled storage placed after the module's initialised data.
std::uint8_t probe_bss[1 << 16];
}  // namespace

PROBE_EXPORT void probe_init() { pc_arcade_address_init(); }
PROBE_EXPORT std::uint64_t probe_image_base() { return pc_arcade_image_base; }
PROBE_EXPORT std::uint32_t probe_image_size() { return pc_arcade_image_size; }
PROBE_EXPORT const void* probe_bss_last_byte() { return &probe_bss[sizeof probe_bss - 1]; }
PROBE_EXPORT const void* probe_code() { return reinterpret_cast<const void*>(&probe_init); }
PROBE_EXPORT std::uint32_t probe_encode(const void* address) {
    return pc_arcade_address_encode(address);
}
PROBE_EXPORT const void* probe_decode(std::uint32_t value) {
    return pc_arcade_address_decode(value);
}
