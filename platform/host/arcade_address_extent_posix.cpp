#include "platform/host/arcade_address_extent.hpp"

#include <cstddef>

#include <link.h>

namespace {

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

}  // namespace

ImageExtent pc_host_image_extent(const void* anchor) {
    PhdrSearch search{reinterpret_cast<std::uintptr_t>(anchor), {}};
    dl_iterate_phdr(find_anchor_object, &search);
    return search.extent;
}
