#pragma once
// The one reader and writer of bytes for every format that crosses the program's edge: the disc
// image and its files, the quick savestate and its snapshot blocks, card and replay files.
//
// A ByteReader walks a span it does not own. Every read checks that its bytes are there; the
// first read that would leave the span fails the reader, and from then on the reader stays failed:
// every read answers 0 (a view answers an empty span, a copy zero bytes) and moves nothing. A
// parser therefore reads a whole header into locals, asks `ok()` once, checks the values, and
// only then commits:
//
//     ByteReader r{bytes};
//     const std::uint32_t count = r.u32le();
//     const std::span<const std::uint8_t> table = r.view(std::size_t{count} * 4);
//     if (!r.ok() || count == 0) return SDL_SetError("...");
//
// A ByteWriter writes into a fixed buffer (the first write that does not fit fails it, with the
// same stickiness) or appends to a byte vector, which grows.
//
// Sizes and offsets are compared against what is left, never added to a position first, so a
// count read from a file cannot wrap round to a small number. No operation throws except a
// growing vector's allocation.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace byte_io_detail {

// value with its bytes in the other order.
template <class T>
constexpr T byte_swapped(T value) {
#if defined(__GNUC__) || defined(__clang__)
    if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(value));
    if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(value));
    if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(value));
#endif
    T swapped = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        swapped = static_cast<T>(swapped << 8 | (value & 0xFF));
        value = static_cast<T>(value >> 8);
    }
    return swapped;
}

// Converts between the host's order and little-endian (big_endian false) or big-endian.
template <bool big_endian, class T>
constexpr T host_order(T value) {
    constexpr bool host_big = std::endian::native == std::endian::big;
    if constexpr (sizeof(T) == 1 || host_big == big_endian) {
        return value;
    } else {
        return byte_swapped(value);
    }
}

}  // namespace byte_io_detail

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    ByteReader(const void* data, std::size_t size) : bytes_(static_cast<const std::uint8_t*>(data), size) {}

    // False once any operation has failed; stays false.
    bool ok() const { return ok_; }
    // The whole span's size, the offset of the next read, and the bytes after it (0 once failed).
    std::size_t size() const { return bytes_.size(); }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - position_ : 0; }
    // True when every byte has been read and nothing failed: a format with nothing after its end.
    bool at_end() const { return ok_ && position_ == bytes_.size(); }

    // Fails the reader on purpose: a value read was refused, so nothing after it counts.
    ByteReader& fail() {
        ok_ = false;
        return *this;
    }
    // Moves on by count bytes; fails when fewer remain.
    ByteReader& skip(std::size_t count) {
        if (take(count)) position_ += count;
        return *this;
    }
    // Moves to offset from the span's start (the end itself included); fails beyond it.
    ByteReader& seek(std::size_t offset) {
        if (ok_ && offset <= bytes_.size()) {
            position_ = offset;
        } else {
            ok_ = false;
        }
        return *this;
    }

    std::uint8_t u8() { return unsigned_value<std::uint8_t, false>(); }
    std::uint16_t u16le() { return unsigned_value<std::uint16_t, false>(); }
    std::uint16_t u16be() { return unsigned_value<std::uint16_t, true>(); }
    std::uint32_t u32le() { return unsigned_value<std::uint32_t, false>(); }
    std::uint32_t u32be() { return unsigned_value<std::uint32_t, true>(); }
    std::uint64_t u64le() { return unsigned_value<std::uint64_t, false>(); }
    std::uint64_t u64be() { return unsigned_value<std::uint64_t, true>(); }
    std::int8_t s8() { return static_cast<std::int8_t>(u8()); }
    std::int16_t s16le() { return static_cast<std::int16_t>(u16le()); }
    std::int16_t s16be() { return static_cast<std::int16_t>(u16be()); }
    std::int32_t s32le() { return static_cast<std::int32_t>(u32le()); }
    std::int32_t s32be() { return static_cast<std::int32_t>(u32be()); }

    // The same reads into a local; each answers ok().
    bool u8(std::uint8_t& out) { return store(out, u8()); }
    bool u16le(std::uint16_t& out) { return store(out, u16le()); }
    bool u16be(std::uint16_t& out) { return store(out, u16be()); }
    bool u32le(std::uint32_t& out) { return store(out, u32le()); }
    bool u32be(std::uint32_t& out) { return store(out, u32be()); }
    bool u64le(std::uint64_t& out) { return store(out, u64le()); }
    bool u64be(std::uint64_t& out) { return store(out, u64be()); }

    // The next count bytes, in place; an empty span when they are not all there.
    std::span<const std::uint8_t> view(std::size_t count) {
        if (!take(count)) return {};
        const std::span<const std::uint8_t> taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }
    // A reader of its own over the next count bytes (a record inside a table); a failed reader when
    // they are not all there.
    ByteReader sub(std::size_t count) {
        ByteReader inner;
        if (take(count)) {
            inner.bytes_ = view(count);
        } else {
            inner.ok_ = false;
        }
        return inner;
    }
    // Copies the next count bytes to out; when they are not all there, out gets count zero bytes.
    bool bytes(void* out, std::size_t count) {
        const std::span<const std::uint8_t> taken = view(count);
        if (!ok_) {
            if (count != 0) std::memset(out, 0, count);
            return false;
        }
        if (count != 0) std::memcpy(out, taken.data(), count);
        return true;
    }
    // Reads text.size() bytes and answers whether they are text (a magic number, a tag). A mismatch
    // leaves the reader ok; bytes that are not there fail it.
    bool tag(std::string_view text) {
        const std::span<const std::uint8_t> taken = view(text.size());
        return ok_ && (text.empty() || std::memcmp(taken.data(), text.data(), text.size()) == 0);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;

    // Whether count more bytes can be taken; fails the reader when not.
    bool take(std::size_t count) {
        if (ok_ && count <= bytes_.size() - position_) return true;
        ok_ = false;
        return false;
    }

    template <class T, bool big_endian>
    T unsigned_value() {
        if (!take(sizeof(T))) return 0;
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof value);
        position_ += sizeof value;
        return byte_io_detail::host_order<big_endian>(value);
    }

    template <class T>
    bool store(T& out, T value) {
        out = value;
        return ok_;
    }
};

class ByteWriter {
public:
    // Writes into buffer from its start; a write that does not fit fails the writer and writes
    // nothing.
    explicit ByteWriter(std::span<std::uint8_t> buffer) : fixed_(buffer) {}
    ByteWriter(void* data, std::size_t size) : fixed_(static_cast<std::uint8_t*>(data), size) {}
    // Appends to bytes, which grows as needed; positions count from the vector's start. (To write
    // over a vector's bytes without growing it, pass std::span(bytes).)
    explicit ByteWriter(std::vector<std::uint8_t>& bytes) : growing_(&bytes), position_(bytes.size()) {}

    // False once any operation has failed; stays false.
    bool ok() const { return ok_; }
    // The offset of the next write.
    std::size_t position() const { return position_; }
    // Room left in a fixed buffer (0 once failed); a growing vector has no limit of its own.
    std::size_t remaining() const { return ok_ && !growing_ ? fixed_.size() - position_ : 0; }

    ByteWriter& fail() {
        ok_ = false;
        return *this;
    }
    // Moves on by count bytes. A fixed buffer's bytes are left as they are; bytes a vector gains
    // this way are zero.
    ByteWriter& skip(std::size_t count) {
        if (room(count)) position_ += count;
        return *this;
    }
    // Moves to offset from the start; within what a fixed buffer holds or a vector has so far.
    ByteWriter& seek(std::size_t offset) {
        const std::size_t end = growing_ ? growing_->size() : fixed_.size();
        if (ok_ && offset <= end) {
            position_ = offset;
        } else {
            ok_ = false;
        }
        return *this;
    }

    ByteWriter& u8(std::uint8_t v) { return unsigned_value<false>(v); }
    ByteWriter& u16le(std::uint16_t v) { return unsigned_value<false>(v); }
    ByteWriter& u16be(std::uint16_t v) { return unsigned_value<true>(v); }
    ByteWriter& u32le(std::uint32_t v) { return unsigned_value<false>(v); }
    ByteWriter& u32be(std::uint32_t v) { return unsigned_value<true>(v); }
    ByteWriter& u64le(std::uint64_t v) { return unsigned_value<false>(v); }
    ByteWriter& u64be(std::uint64_t v) { return unsigned_value<true>(v); }
    ByteWriter& s8(std::int8_t v) { return u8(static_cast<std::uint8_t>(v)); }
    ByteWriter& s16le(std::int16_t v) { return u16le(static_cast<std::uint16_t>(v)); }
    ByteWriter& s16be(std::int16_t v) { return u16be(static_cast<std::uint16_t>(v)); }
    ByteWriter& s32le(std::int32_t v) { return u32le(static_cast<std::uint32_t>(v)); }
    ByteWriter& s32be(std::int32_t v) { return u32be(static_cast<std::uint32_t>(v)); }

    ByteWriter& bytes(const void* data, std::size_t count) {
        if (std::uint8_t* out = reserve(count); out && count != 0) std::memcpy(out, data, count);
        return *this;
    }
    ByteWriter& bytes(std::span<const std::uint8_t> data) { return bytes(data.data(), data.size()); }
    // The characters of text, without a terminator.
    ByteWriter& chars(std::string_view text) { return bytes(text.data(), text.size()); }
    ByteWriter& fill(std::uint8_t value, std::size_t count) {
        if (std::uint8_t* out = reserve(count); out && count != 0) std::memset(out, value, count);
        return *this;
    }

private:
    std::span<std::uint8_t> fixed_;
    std::vector<std::uint8_t>* growing_ = nullptr;
    std::size_t position_ = 0;
    bool ok_ = true;

    // Whether count more bytes fit from the position; a vector grows (zero-filled) to hold them.
    bool room(std::size_t count) {
        if (!ok_) return false;
        if (growing_) {
            if (count > growing_->max_size() - position_) return ok_ = false;
            if (growing_->size() < position_ + count) growing_->resize(position_ + count);
            return true;
        }
        if (count <= fixed_.size() - position_) return true;
        return ok_ = false;
    }

    // The place of the next count bytes, the position moved past them; nullptr when they do not
    // fit.
    std::uint8_t* reserve(std::size_t count) {
        if (!room(count)) return nullptr;
        std::uint8_t* out = (growing_ ? growing_->data() : fixed_.data()) + position_;
        position_ += count;
        return out;
    }

    template <bool big_endian, class T>
    ByteWriter& unsigned_value(T value) {
        std::uint8_t* out = reserve(sizeof value);
        if (!out) return *this;
        value = byte_io_detail::host_order<big_endian>(value);
        std::memcpy(out, &value, sizeof value);
        return *this;
    }
};
