/*
 * Encodes RGBA pixels as a PNG in memory and puts it on disk through a temporary file. The rows
 * are gathered first, then wrapped in an uncompressed zlib stream, and each chunk is appended to
 * one growing buffer. The result is therefore slightly larger than the raw pixels.
 */
#include "tools/headless_runner/png_writer.hpp"

#include <SDL3/SDL.h>

#include <algorithm>

#include "platform/host/byte_io.hpp"

namespace {

void chunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    ByteWriter w{out};
    w.u32be(static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it starts here.
    const std::size_t start = w.position();
    w.chars({type, 4}).bytes(data);
    w.u32be(SDL_crc32(0, out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks (at most 65535 bytes each) with its Adler-32.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    ByteWriter w{z};
    std::size_t at = 0;
    // Runs at least once, so empty input still yields a final block; 70000 bytes give blocks of
    // 65535 and 4465.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        w.u8(last ? 1 : 0).u16le(static_cast<std::uint16_t>(n)).u16le(static_cast<std::uint16_t>(~n));
        w.bytes(raw.data() + at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 covers the raw bytes, without the block headers.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    w.u32be(b << 16 | a);
    return z;
}

}  // namespace

// Expects tightly packed rows, top row first: at width 2, each takes 8 bytes from rgba and 9 in
// raw.
std::vector<std::uint8_t> png_encode(const std::uint8_t* rgba, int width, int height) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    ByteWriter{header}
        .u32be(static_cast<std::uint32_t>(width))
        .u32be(static_cast<std::uint32_t>(height))
        .u8(8)   // bits per channel
        .u8(6)   // RGBA
        .fill(0, 3);  // deflate, no filter, no interlace
    chunk(out, "IHDR", header);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const std::uint8_t* line = rgba + row * static_cast<std::size_t>(y);
        raw.insert(raw.end(), line, line + row);
    }
    chunk(out, "IDAT", zlib_stored(raw));
    chunk(out, "IEND", {});
    return out;
}

bool png_write(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    const std::vector<std::uint8_t> bytes = png_encode(rgba, width, height);
    // Written beside the target, so the rename stays within one directory and a failed write
    // leaves path untouched.
    const std::string temporary = path + ".tmp" + std::to_string(SDL_GetTicksNS());
    SDL_IOStream* file = SDL_IOFromFile(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = SDL_WriteIO(file, bytes.data(), bytes.size()) == bytes.size();
    // Closing can fail while flushing buffered data, so its result counts too.
    const bool closed = SDL_CloseIO(file);
    if (!written || !closed || !SDL_RenamePath(temporary.c_str(), path.c_str())) {
        SDL_RemovePath(temporary.c_str());
        return false;
    }
    return true;
}
