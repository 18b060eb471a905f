/*
 * Stands in for the GS, DMA, cache and disc calls by appending to global lists, without drawing or
 * reading anything. Sends and uploads go both into their own list and, as a name, into the shared
 * event list, which is what lets a test check their order against the waits. An image transfer
 * takes two calls: the first packs its geometry into the descriptor and the second unpacks it. The
 * lists grow until clear(), so a test calls that just before the step it examines.
 */
#include "tests/game/runtime/text/text_gs_recorder.hpp"

#include <cstring>

#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_vocabulary.hpp"

namespace text_gs {

std::vector<std::string> events;
std::vector<Send> sends;
std::vector<Upload> uploads;
std::vector<Read> reads;

void clear() {
    events.clear();
    sends.clear();
    uploads.clear();
    reads.clear();
}

}  // namespace text_gs

namespace {

// The one channel object: g_dma_gif and sceDmaGetChan(2) both lead to it, so a send can be
// recognised by address.
DmaChannel gif_channel{2};

}  // namespace

alignas(16) std::uint8_t g_gif_buf[GIF_BUF_BYTES];
DmaChannel* g_dma_gif = &gif_channel;

DiscFileEntry g_data_files[DATA_FILE_COUNT];
GsLoadImage g_gs_load_image;

// The default colour tables are the video model's; here their upload is only an event.
void clut_upload_defaults() { text_gs::events.push_back("clut_upload_defaults"); }

// Leaves the buffer untouched and adds no event, so a read's order relative to sends and uploads
// is not recorded.
void cd_read_async(void* buffer, std::size_t capacity, std::uint32_t size, std::uint32_t sector) {
    text_gs::reads.push_back({buffer, capacity, size, sector});
}

DmaChannel* sceDmaGetChan(int id) { return id == 2 ? &gif_channel : nullptr; }

void pc_dma_send_chain(DmaChannel* channel, const void* chain, std::size_t bytes) {
    // The decoded flag starts out false for a chain sent on another channel, whatever its bytes
    // hold.
    text_gs::Send send{static_cast<const std::uint8_t*>(chain), {}, {}, channel == &gif_channel};
    const auto* words = static_cast<const std::uint64_t*>(chain);
    std::size_t at = 0;  // in quadwords
    // The chains here use only "cnt" (id 1) and "end" (id 7) tags, each followed by its data.
    while ((at + 1) * 16 <= bytes) {
        const std::uint64_t tag = words[2 * at];
        const std::size_t qwc = dma_tag_qwc(tag);
        const std::uint32_t id = dma_tag_id(tag);
        // A tag takes one quadword and its data qwc more: a tag at 0 with 8 quadwords puts the
        // next tag at 9.
        const std::size_t end = at + 1 + qwc;
        // On a bad tag the position stays put, so the copy below ends before it.
        if (end * 16 > bytes || (id != dma_id_cnt && id != dma_id_end)) {
            send.decoded = false;
            break;
        }
        if (qwc && !send.gif.decode(words + 2 * (at + 1), qwc * 16)) send.decoded = false;
        // Advances before the end test, so that the copy includes the end tag.
        at = end;
        if (id == dma_id_end) break;
    }
    // Copied now, because callers build later packets in the same buffer.
    send.chain.assign(send.address, send.address + at * 16);
    text_gs::sends.push_back(std::move(send));
    text_gs::events.push_back("send");
}

int sceGsSyncPath(int, int) {
    text_gs::events.push_back("sync");
    return 0;
}

// Records no event, so cache flushes do not appear in the expected order.
void FlushCache(int) {}

int sceGsSetDefLoadImage(GsLoadImage* descriptor, short dbp, short dbw, short dpsm, short x, short y,
                         short w, short h) {
    std::memset(descriptor, 0, sizeof *descriptor);
    // Only these three words are filled, the ones sceGsExecLoadImage reads back; the others stay
    // zero.
    descriptor->words[2] = gs_bitbltbuf_value(dbp, dbw, dpsm);
    descriptor->words[4] = gs_trxpos_value(x, y);
    descriptor->words[6] = gs_trxreg_value(w, h);
    return 0;
}

int sceGsExecLoadImage(GsLoadImage* descriptor, const void* pixels) {
    text_gs::Upload upload{};
    const std::uint64_t* w = descriptor->words;
    upload.block = static_cast<int>(gs_bitbltbuf_dbp(w[2]));
    upload.buffer_width = static_cast<int>(gs_bitbltbuf_dbw(w[2]));
    upload.psm = static_cast<int>(gs_bitbltbuf_dpsm(w[2]));
    upload.x = static_cast<int>(gs_trxpos_x(w[4]));
    upload.y = static_cast<int>(gs_trxpos_y(w[4]));
    upload.w = static_cast<int>(gs_trxreg_w(w[6]));
    upload.h = static_cast<int>(gs_trxreg_h(w[6]));
    // The byte count follows from the pixel format: a 26 x 26 glyph at 4 bits is 676 / 2 = 338
    // bytes, and an 8 x 2 palette at 32 bits is 64. A format not listed copies no pixels.
    const std::size_t count = static_cast<std::size_t>(upload.w) * static_cast<std::size_t>(upload.h);
    std::size_t bytes = 0;
    switch (upload.psm) {
        case gs_psm_ct32: bytes = count * 4; break;
        case gs_psm_ct16: bytes = count * 2; break;
        case gs_psm_t8: bytes = count; break;
        case gs_psm_t4: bytes = (count + 1) / 2; break;
        default: break;
    }
    const auto* p = static_cast<const std::uint8_t*>(pixels);
    upload.pixels.assign(p, p + bytes);
    text_gs::uploads.push_back(std::move(upload));
    text_gs::events.push_back("upload");
    return 0;
}
