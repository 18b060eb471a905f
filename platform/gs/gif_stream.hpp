#pragma once
// The GIF stream decoder: walks finished packet data tag by tag and hands every register write,
// packed datum and image block to a sink, at once and in stream order. The GS drawing layer is
// the game's sink; tests record what reaches it.

#include <cstddef>
#include <cstdint>

// Three operations, each given the sink's state first. The decoder never looks inside the
// state. A sink that fails keeps the failure in its own state: the walk goes on regardless.
struct GifSink {
    // A register write: A+D quadwords, REGLIST words and the PRIM of a tag with PRE set.
    void (*write_register)(void* state, std::uint8_t address, std::uint64_t value);
    // A PACKED quadword of any descriptor other than A+D and NOP.
    void (*write_packed)(void* state, std::uint8_t descriptor, std::uint64_t low, std::uint64_t high);
    // The data of an IMAGE tag with a non-zero loop count.
    void (*write_image)(void* state, const std::uint8_t* data, std::size_t bytes);
};

// Decodes bytes of packet data. True when the whole block was walked; false on a malformed block
// (a length that is not whole quadwords, missing data, a tag whose data runs past the end, or
// FLG 3), which is never read past its end. Sinks called for earlier tags keep their effect.
bool pc_gif_decode(const void* data, std::size_t bytes, const GifSink& sink, void* state);
