#pragma once
// CRC-32 (the zlib polynomial, reflected, with the inverted start and end that SDL_crc32 and
// zlib's crc32 use): the same value as SDL_crc32 for the same arguments, eight bytes a step
// through tables. The quick savestate's payload and the module file's build identity are some
// 14 MB each, on which SDL's byte-at-a-time loop cost a fifth of a second per pass.

#include <cstddef>
#include <cstdint>

// The CRC of size bytes at data continued from crc (0 to start).
std::uint32_t pc_crc32(std::uint32_t crc, const void* data, std::size_t size);
