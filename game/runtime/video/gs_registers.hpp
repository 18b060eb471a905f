#pragma once
// Graphics-synthesiser register addresses and the GIF tags that the runtime's register packets
// use.

#include <cstdint>

inline constexpr std::uint32_t gs_tex0_1 = 0x06;
inline constexpr std::uint32_t gs_tex1_1 = 0x14;
inline constexpr std::uint32_t gs_xyoffset_1 = 0x18;
inline constexpr std::uint32_t gs_texflush = 0x3F;
inline constexpr std::uint32_t gs_scissor_1 = 0x40;
inline constexpr std::uint32_t gs_test_1 = 0x47;
inline constexpr std::uint32_t gs_frame_1 = 0x4C;
inline constexpr std::uint32_t gs_zbuf_1 = 0x4E;

// A+D: packed, one address-plus-data descriptor, NLOOP added; end of packet.
inline constexpr std::uint64_t gs_tag_ad = 0x1000000000008000ull;
inline constexpr std::uint64_t gs_descriptor_ad = 0x0E;
// Register lists of one loop: primitive, colour and two positions (a clear) / primitive, colour
// and four texel coordinate and position pairs (a fan).
inline constexpr std::uint64_t gs_tag_clear = 0x4400000000008001ull;
inline constexpr std::uint64_t gs_descriptors_clear = 0x5510;
inline constexpr std::uint64_t gs_tag_fan = 0xA400000000008001ull;
inline constexpr std::uint64_t gs_descriptors_fan = 0x5353535310ull;
