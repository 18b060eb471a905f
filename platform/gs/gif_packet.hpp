#pragma once
// The console library's GIF packet writer: 64-bit words, A+D register pairs and GIF tags appended
// to a caller's buffer. Nothing here checks for room, tag order or the loop count's range: the
// callers size their buffers for what they append and keep NLOOP within its 15 bits.

#include <cstdint>
#include <cstring>

#include "platform/gs/gs_vocabulary.hpp"

// The writer's cursor over a caller-owned, 16-byte aligned buffer.
struct GifPacket {
    std::uint64_t* buffer_start;  // first word of the packet buffer
    std::uint64_t* current;       // next word to write
    std::uint64_t* open_tag;      // tag opened by sceGifPkOpenGifTag and not yet closed, or none
};

// Starts a packet at buffer, with no tag open.
void sceGifPkInit(GifPacket* packet, void* buffer);
// Rewinds to the buffer start and forgets any open tag; returns the buffer start.
std::uint64_t* sceGifPkReset(GifPacket* packet);
// Appends one 64-bit word; returns where it was stored.
std::uint64_t* sceGifPkAddGsData(GifPacket* packet, std::uint64_t data);
// Appends a whole quadword, low word first, as two sceGifPkAddGsData calls would: a GIF tag whose
// NLOOP the caller counted itself, a PACKED datum, or the DMA tag of a chain. Returns where it was
// stored. Inline: the packet builders append most of their data through it.
inline std::uint64_t* pc_gif_pk_add_quadword(GifPacket* packet, GifQuadword quadword) {
    std::uint64_t* at = packet->current;
    std::memcpy(at, &quadword.lo, sizeof quadword.lo);
    std::memcpy(at + 1, &quadword.hi, sizeof quadword.hi);
    packet->current = at + 2;
    return at;
}
// Appends an A+D quadword: the value, then the register address widened to 64 bits. Returns
// where the pair was stored.
std::uint64_t* sceGifPkAddGsAD(GifPacket* packet, std::uint32_t address, std::uint64_t value);
// Appends tag unchanged and remembers it as the open tag, whose NLOOP the close will count up.
// Returns where the tag was stored.
std::uint64_t* sceGifPkOpenGifTag(GifPacket* packet, GifTag tag);
// Adds the loops written since the open tag to its NLOOP, forgets it and pads the packet to a
// whole quadword; returns the number of padding bytes. Only called while a tag is open.
int sceGifPkCloseGifTag(GifPacket* packet);
// Pads with zero bytes up to the next multiple of 16 bytes from the buffer start; returns the
// number of padding bytes (0 to 15).
int sceGifPkTerminate(GifPacket* packet);
// The packet's length in whole quadwords.
int sceGifPkSize(GifPacket* packet);
