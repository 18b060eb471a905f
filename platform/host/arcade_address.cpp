#include "platform/host/arcade_address.hpp"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <link.h>
#endif

#include "platform/host/fatal.hpp"

std::uint64_t pc_arcade_image_base = 0;
std::uint32_t pc_arcade_image_size = 0;

namespace {

struct ImageExtent {
    std::uint64_t base = 0;
    std::uint64_t size = 0;
};

// Any object of this file lies in the image we want: the module links this code statically.
const char image_anchor = 0;

#if defined(_WIN32)

// The module's PE header gives its mapped extent: SizeOfImage from the module base covers
// every section, uninitialised data included.
ImageExtent own_image_extent() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&image_anchor), &module)) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes + dos->e_lfanew);
    return {reinterpret_cast<std::uintptr_t>(module), nt->OptionalHeader.SizeOfImage};
}

#else

struct PhdrSearch {
    std::uintptr_t anchor;
    ImageExtent extent;
};

// Picks the loaded object one of whose PT_LOAD segments holds the anchor; its image runs from
// the lowest PT_LOAD to the end of the highest (memsz, so .bss is inside).
int find_anchor_object(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<PhdrSearch*>(data);
    bool holds_anchor = false;
    std::uint64_t low = UINT64_MAX, high = 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        const std::uint64_t start = info->dlpi_addr + ph.p_vaddr;
        const std::uint64_t end = start + ph.p_memsz;
        if (search->anchor >= start && search->anchor < end) holds_anchor = true;
        if (start < low) low = start;
        if (end > high) high = end;
    }
    if (!holds_anchor) return 0;
    search->extent = {low, high - low};
    return 1;
}

ImageExtent own_image_extent() {
    PhdrSearch search{reinterpret_cast<std::uintptr_t>(&image_anchor), {}};
    dl_iterate_phdr(find_anchor_object, &search);
    return search.extent;
}

#endif

}  // namespace

void pc_arcade_address_init() {
    const ImageExtent extent = own_image_extent();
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
