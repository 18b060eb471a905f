#pragma once
// The graphics synthesiser as the text tests see it: the console entry points that the font,
// text queues and boxes call, recorded in order instead of drawn. Each DMA chain is decoded at
// the send with pc_gif_decode, so a test checks what would reach the GS; each image transfer
// keeps a copy of its pixels. Linked in place of the platform's GS, with the packet buffer and
// the GIF channel that the video model would own, and a recorder of the asynchronous disc read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/gif_recorder.hpp"

namespace text_gs {

// One DMA chain handed to pc_dma_send_chain: where it was, its bytes up to its end tag and the
// GIF data of its tags, decoded.
struct Send {
    const std::uint8_t* address;
    std::vector<std::uint8_t> chain;
    GifRecorder gif;
    bool decoded;
};

// One image transfer: the descriptor's fields and the bytes it carried.
struct Upload {
    int block, buffer_width, psm, x, y, w, h;
    std::vector<std::uint8_t> pixels;
};

// One asynchronous read request.
struct Read {
    void* buffer;
    std::size_t capacity;
    std::uint32_t size, sector;
};

// The order of events: "send", "upload", "sync" and "clut_upload_defaults", as they happened.
extern std::vector<std::string> events;
extern std::vector<Send> sends;
extern std::vector<Upload> uploads;
extern std::vector<Read> reads;

// Forgets everything recorded.
void clear();

}  // namespace text_gs
