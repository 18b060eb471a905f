#pragma once
// Arcade-layout data in native memory. Every game access to records, tables, task work areas
// and link slots goes through these accessors, so the layout rules live in one place:
//  - a 16-bit field is a native word at its arcade offset;
//  - a 32-bit field (ArcadeLong) is two such words, the high word at the lower offset, at any
//    even offset (link slots sit at +6, +0x12, +0x1E, ...), so nothing assumes 4-byte alignment;
//  - the record layouts give every byte at the native offset where it lies (the arcade placed it
//    at offset ^ 1): a byte at an odd offset is the high byte of the word before it, so a word
//    written at n is read back as bytes with its low half at n and its high half at n + 1;
//  - data only ever read byte by byte in sequence (text, byte code) keeps its natural order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct ArcadeLong {
    std::uint16_t hi;  // at the lower address
    std::uint16_t lo;
};
static_assert(sizeof(ArcadeLong) == 4 && alignof(ArcadeLong) == 2);
static_assert(std::is_trivially_copyable_v<ArcadeLong> && std::is_standard_layout_v<ArcadeLong>);

inline constexpr std::uint32_t arcade_long_get(ArcadeLong v) {
    return (static_cast<std::uint32_t>(v.hi) << 16) | v.lo;
}
inline constexpr ArcadeLong arcade_long_make(std::uint32_t value) {
    return {static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value)};
}
inline constexpr void arcade_long_set(ArcadeLong& slot, std::uint32_t value) {
    slot = arcade_long_make(value);
}

// Words at an arcade byte offset of a record.
inline std::uint16_t arcade_word_read(const void* record, std::size_t offset) {
    std::uint16_t w;
    std::memcpy(&w, static_cast<const std::uint8_t*>(record) + offset, sizeof w);
    return w;
}
inline void arcade_word_write(void* record, std::size_t offset, std::uint16_t value) {
    std::memcpy(static_cast<std::uint8_t*>(record) + offset, &value, sizeof value);
}

// Longs at an arcade byte offset of a record (an even offset).
inline std::uint32_t arcade_long_read(const void* record, std::size_t offset) {
    return (static_cast<std::uint32_t>(arcade_word_read(record, offset)) << 16) |
           arcade_word_read(record, offset + 2);
}
inline void arcade_long_write(void* record, std::size_t offset, std::uint32_t value) {
    arcade_word_write(record, offset, static_cast<std::uint16_t>(value >> 16));
    arcade_word_write(record, offset + 2, static_cast<std::uint16_t>(value));
}

// The byte at a record's layout offset: every reader and writer of a single byte of an
// arcade-layout record goes through these two.
inline std::uint8_t arcade_byte_read(const void* record, std::size_t offset) {
    return static_cast<const std::uint8_t*>(record)[offset];
}
inline void arcade_byte_write(void* record, std::size_t offset, std::uint8_t value) {
    static_cast<std::uint8_t*>(record)[offset] = value;
}
// The native word at an even offset n that holds the byte `at_n` at n and `at_next` at n + 1
// (a direction and speed pair at +26: arcade_byte_pair(direction, speed)).
inline constexpr std::uint16_t arcade_byte_pair(std::uint8_t at_n, std::uint8_t at_next) {
    return static_cast<std::uint16_t>((at_next << 8) | at_n);
}
