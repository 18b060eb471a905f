#pragma once
// Packed arcade addresses: 32-bit links to code or data inside this module's own loaded image,
// stored where the arcade layout has room for 32 bits but not for a native pointer.
//   0                          no target
//   1 .. pc_arcade_image_size  pc_arcade_image_base + value - 1
//   anything larger            invalid: a fault, reported and fatal
// A packed value is an offset into one build of one module: savestates made with it are tied to
// the build.

#include <cstdint>

using PackedArcadeAddress = std::uint32_t;

// Lowest address of the module's loaded image; 0 until pc_arcade_address_init.
extern std::uint64_t pc_arcade_image_base;
// Bytes from the base that cover every routine and static object of the module, zero-filled
// storage included; 0 until pc_arcade_address_init.
extern std::uint32_t pc_arcade_image_size;

// Records the image base and size of the module that contains this code. The first step of
// the boot, before any link is packed or unpacked. An empty image aborts without a message.
void pc_arcade_address_init();

// Writes "Invalid packed arcade address or slot: 0x%llx\n" to stderr and aborts. The value is
// the native address when packing failed and the packed value when unpacking failed.
[[noreturn]] void pc_arcade_address_invalid(std::uint64_t value);

// Packs a non-null native address of the module image. Callers store a null link as 0
// themselves; an address outside the image is fatal.
PackedArcadeAddress pc_arcade_address_encode(const void* address);

// Unpacks a link: 0 gives nullptr, a value past the image size is fatal. Every reader of a
// link goes through this (it is inline because links are followed in the hottest loops).
inline void* pc_arcade_address_decode(PackedArcadeAddress value) {
    if (value == 0) return nullptr;
    if (value > pc_arcade_image_size) pc_arcade_address_invalid(value);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(pc_arcade_image_base + value - 1));
}
