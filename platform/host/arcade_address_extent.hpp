#pragma once
// The extent of a loaded module image, which the packed arcade addresses count from.
// arcade_address_extent_posix.cpp and arcade_address_extent_win32.cpp implement this header;
// CMake picks one.

#include <cstdint>

struct ImageExtent {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
};

// The loaded image (executable or shared object) that holds `anchor`: its lowest address and
// the bytes from there that cover every routine and static object, zero-filled storage
// included. {0, 0} when no loaded image holds it.
ImageExtent pc_host_image_extent(const void* anchor);
