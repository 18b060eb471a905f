/*
 * Builds GIF packets in a caller's buffer by moving one cursor, current, forward as words are
 * stored. A packet starts with sceGifPkInit or sceGifPkReset. Data then follows either a tag whose
 * loops the caller counted or one opened with sceGifPkOpenGifTag, whose loop count
 * sceGifPkCloseGifTag derives from the distance between tag and cursor. Closing also pads to a
 * quadword, so the next tag starts on a boundary.
 */
#include "platform/gs/gif_packet.hpp"

#include <bit>
#include <cstddef>
#include <cstring>

// The packet bytes go to the GS decoder as they are: its word order is the console's.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::ptrdiff_t quadword_bytes = 16;

// The callers' buffers may be declared with any element type: store through memcpy.
void store_word(std::uint64_t* at, std::uint64_t value) { std::memcpy(at, &value, sizeof value); }

std::ptrdiff_t bytes_written(const GifPacket* packet) {
    return reinterpret_cast<const std::byte*>(packet->current) -
           reinterpret_cast<const std::byte*>(packet->buffer_start);
}

}  // namespace

void sceGifPkInit(GifPacket* packet, void* buffer) {
    packet->buffer_start = static_cast<std::uint64_t*>(buffer);
    packet->current = packet->buffer_start;
    packet->open_tag = nullptr;
}

std::uint64_t* sceGifPkReset(GifPacket* packet) {
    packet->current = packet->buffer_start;
    packet->open_tag = nullptr;
    return packet->buffer_start;
}

std::uint64_t* sceGifPkAddGsData(GifPacket* packet, std::uint64_t data) {
    std::uint64_t* at = packet->current;
    store_word(at, data);
    packet->current = at + 1;
    return at;
}

std::uint64_t* sceGifPkAddGsAD(GifPacket* packet, std::uint32_t address, std::uint64_t value) {
    std::uint64_t* at = packet->current;
    store_word(at, value);
    store_word(at + 1, address);
    packet->current = at + 2;
    return at;
}

std::uint64_t* sceGifPkOpenGifTag(GifPacket* packet, GifTag tag) {
    std::uint64_t* at = packet->current;
    store_word(at, tag.lo);
    store_word(at + 1, tag.hi);
    packet->open_tag = at;
    packet->current = at + 2;
    return at;
}

int sceGifPkCloseGifTag(GifPacket* packet) {
    std::uint64_t* tag = packet->open_tag;
    // The tag itself takes two words, so its data starts at tag + 2.
    const auto bytes = static_cast<std::uint64_t>(reinterpret_cast<const std::byte*>(packet->current) -
                                                  reinterpret_cast<const std::byte*>(tag + 2));
    std::uint64_t lo = 0;
    std::memcpy(&lo, tag, sizeof lo);
    const std::uint64_t flg = gif_tag_flg(lo);
    const std::uint64_t nreg = gif_tag_register_count(lo);
    std::uint64_t loops = 0;
    if (flg == gif_flg_image) {
        loops = bytes / 16;
    } else if (flg == gif_flg_reglist) {
        // REGLIST stores 8 bytes per register, and a started loop counts as whole: 5 words with 2
        // registers give (5 + 1) / 2 = 3 loops.
        loops = (bytes / 8 + nreg - 1) / nreg;
    } else {
        // Here each register takes a quadword: 96 bytes with 4 registers are 6 quadwords, and (6 +
        // 3) / 4 = 2 loops.
        loops = (bytes / 16 + nreg - 1) / nreg;
    }
    // Added to the whole low word, as the console library does: the callers keep NLOOP in range.
    store_word(tag, lo + loops);
    packet->open_tag = nullptr;
    return sceGifPkTerminate(packet);
}

int sceGifPkTerminate(GifPacket* packet) {
    const std::ptrdiff_t used = bytes_written(packet);
    // The outer remainder turns a full 16 into 0: 40 bytes used need 8 more, 48 need none.
    const std::ptrdiff_t pad = (quadword_bytes - used % quadword_bytes) % quadword_bytes;
    auto* at = reinterpret_cast<std::byte*>(packet->current);
    std::memset(at, 0, static_cast<std::size_t>(pad));
    packet->current = reinterpret_cast<std::uint64_t*>(at + pad);
    return static_cast<int>(pad);
}

int sceGifPkSize(GifPacket* packet) { return static_cast<int>(bytes_written(packet) / quadword_bytes); }
