#include "platform/host/arcade_address.hpp"

#include <cstdlib>

#include "platform/host/arcade_address_extent.hpp"
#include "platform/host/fatal.hpp"

std::uint64_t pc_arcade_image_base = 0;
std::uint32_t pc_arcade_image_size = 0;

namespace {

// Any object of this file lies in the image we want: the module links this code statically.
const char image_anchor = 0;

}  // namespace

void pc_arcade_address_init() {
    const ImageExtent extent = pc_host_image_extent(&image_anchor);
    // Packed values are 32 bits wide: an image that cannot be addressed by them is as fatal as
    // one that was not found.
    if (extent.size == 0 || extent.size > UINT32_MAX) std::abort();
    pc_arcade_image_base = extent.base;
    pc_arcade_image_size = static_cast<std::uint32_t>(extent.size);
}

void pc_arcade_address_invalid(std::uint64_t value) {
    pc_fatal("Invalid packed arcade address or slot: 0x%llx\n",
             static_cast<unsigned long long>(value));
}

PackedArcadeAddress pc_arcade_address_encode(const void* address) {
    const std::uint64_t native = reinterpret_cast<std::uintptr_t>(address);
    const std::uint64_t offset = native - pc_arcade_image_base;
    if (offset >= pc_arcade_image_size) pc_arcade_address_invalid(native);
    return static_cast<PackedArcadeAddress>(offset + 1);
}
