#include "tools/headless_runner/module_digest.hpp"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

static_assert(std::endian::native == std::endian::little, "words are read as little-endian bytes");

// FNV-1a, 64-bit, fed byte by byte: the same on every platform.
constexpr std::uint64_t fnv_offset_basis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

// What a word is taken for: written into the hash before its value.
constexpr unsigned char word_value = 'V', word_module_pointer = 'M', word_other_pointer = 'P';
// Where a program's mappings lie on 64-bit Linux, whatever the layout: from 16 TiB (a
// position-independent program and its heap, the sanitizers' heap, the libraries, the stack) to
// the top of the 48-bit user half. A word in this range that does not point into the module is
// taken for a pointer elsewhere whether or not something is mapped under it now: asking the
// kernel would count a word of game data (four colours, the top one zero) as a pointer only in
// the runs where a mapping happens to lie under its value, and the digest would follow the
// layout after all.
constexpr std::uint64_t pointers_from = std::uint64_t{1} << 44, pointers_to = std::uint64_t{1} << 48;

struct Range {
    std::uintptr_t begin, end;  // [begin, end)
};

struct ModuleImage {
    const link_map* map;
    bool found = false;
    std::uintptr_t base = 0;   // load bias: module offsets are counted from here
    Range image{~std::uintptr_t{0}, 0};  // lowest PT_LOAD to the end of the highest
    std::vector<Range> writable;
};

int find_module(dl_phdr_info* info, std::size_t /*size*/, void* data) {
    auto* module = static_cast<ModuleImage*>(data);
    if (info->dlpi_addr != module->map->l_addr || !info->dlpi_name || !module->map->l_name ||
        std::strcmp(info->dlpi_name, module->map->l_name) != 0) {
        return 0;
    }
    module->found = true;
    module->base = info->dlpi_addr;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) continue;
        const Range segment{info->dlpi_addr + header.p_vaddr, info->dlpi_addr + header.p_vaddr + header.p_memsz};
        module->image.begin = std::min(module->image.begin, segment.begin);
        module->image.end = std::max(module->image.end, segment.end);
        if ((header.p_flags & PF_W) != 0) module->writable.push_back(segment);
    }
    return 1;
}

struct Hasher {
    std::uint64_t hash = fnv_offset_basis;
    void byte(unsigned char b) {
        hash ^= b;
        hash *= fnv_prime;
    }
    void word(unsigned char kind, std::uint64_t value) {
        byte(kind);
        for (int i = 0; i < 8; ++i) byte(static_cast<unsigned char>(value >> (8 * i)));
    }
};

// The module's globals include the red zones that AddressSanitizer places between them, which an
// instrumented read would report: these reads are not instrumented, and go byte by byte (no
// library call that the sanitizer would check).
__attribute__((no_sanitize("address"))) unsigned char read_byte(std::uintptr_t address) {
    return *reinterpret_cast<const volatile unsigned char*>(address);
}

std::uint64_t read_word(std::uintptr_t address) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{read_byte(address + i)} << (8 * i);
    return value;
}

void hash_segment(Hasher& hasher, const ModuleImage& module, Range segment) {
    std::uintptr_t at = segment.begin;
    for (; at < segment.end && at % 8 != 0; ++at) hasher.byte(read_byte(at));
    for (; at + 8 <= segment.end; at += 8) {
        const std::uint64_t value = read_word(at);
        if (value >= module.image.begin && value < module.image.end) {
            hasher.word(word_module_pointer, value - module.base);
        } else if (value >= pointers_from && value < pointers_to) {
            hasher.word(word_other_pointer, 0);
        } else {
            hasher.word(word_value, value);
        }
    }
    for (; at < segment.end; ++at) hasher.byte(read_byte(at));
}

}  // namespace

bool module_digest(void* handle, std::uint64_t& digest) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
    ModuleImage module{map};
    dl_iterate_phdr(find_module, &module);
    if (!module.found || module.writable.empty()) return false;

    Hasher hasher;
    for (const Range& segment : module.writable) hash_segment(hasher, module, segment);
    digest = hasher.hash;
    return true;
}
