#pragma once
// FNV-1a over bytes of the game state: the digests that runs repeated from one start compare.

#include <cstddef>
#include <cstdint>

namespace test_support {

inline constexpr std::uint64_t FNV_OFFSET = 0xCBF29CE484222325ull;

inline std::uint64_t fnv(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

}  // namespace test_support
