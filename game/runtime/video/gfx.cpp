/*
 * Holds the 16-byte-aligned packet buffer and a DMA channel pointer that starts null.
 */
#include "game/runtime/video/gfx.hpp"

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/layers.hpp"

alignas(16) std::uint8_t g_gif_buf[GIF_BUF_BYTES];
DmaChannel* g_dma_gif;
