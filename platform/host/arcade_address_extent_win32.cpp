#include "platform/host/arcade_address_extent.hpp"

#include <windows.h>

// The module's PE header gives its mapped extent: SizeOfImage from the module base covers
// every section, uninitialised data included.
ImageExtent pc_host_image_extent(const void* anchor) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(anchor), &module)) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes + dos->e_lfanew);
    return {reinterpret_cast<std::uintptr_t>(module), nt->OptionalHeader.SizeOfImage};
}
