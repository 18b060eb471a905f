// The gallery's calls of the platform's GS entry points, in one place.
#include "gallery/gallery_local.hpp"

#include "platform/gs/gs.hpp"

namespace gallery {

// DMA channel 2 feeds the GIF. The call waits for the transfer to end, so the caller may refill
// its buffer on return.
void gs_send_packet(const void* data, int qwc) {
    sceDmaSendN(sceDmaGetChan(2), data, qwc);
    sceGsSyncPath(0, 0);
}

void gs_send_chain(const void* chain, std::size_t bytes) {
    pc_dma_send_chain(sceDmaGetChan(2), chain, bytes);
    sceGsSyncPath(0, 0);
}

void gs_load_image(int tbp, int tbw, int psm, int x, int y, int w, int h, const void* pixels) {
    GsLoadImage descriptor;
    sceGsSetDefLoadImage(&descriptor, static_cast<short>(tbp), static_cast<short>(tbw), static_cast<short>(psm),
                         static_cast<short>(x), static_cast<short>(y), static_cast<short>(w), static_cast<short>(h));
    // Writes the data cache back to memory first; the DMA would otherwise read stale pixels.
    FlushCache(0);
    sceGsExecLoadImage(&descriptor, pixels);
    sceGsSyncPath(0, 0);
}

}  // namespace gallery
