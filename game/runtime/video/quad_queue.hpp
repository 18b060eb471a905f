#pragma once
// The quad queue: every textured rectangle the runtime draws (text and background tiles, the
// splash, the stage map, tile-font glyphs, arcade sprites) is queued here from entry 0 and sent
// as GIF packets of six rectangles, alternating between the two halves of the packet buffer.
// Coordinates are game coordinates (448 x 224, x along the long side); the packets carry them as
// (x + 1792) x 16 + 8 and (y + 1936) x 16 + 8, half a pixel in.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Texture layouts of a queued rectangle: the common tile texture (4-bit, 1024 x 1024), the
// 8-bit pictures of buffer width 512 (tile cache, splash, stage map, bullets, single sprites)
// and the 8-bit explosion picture (1024 x 512).
inline constexpr std::uint16_t QUAD_MODE_TILES4 = 0;
inline constexpr std::uint16_t QUAD_MODE_PICTURE8 = 1;
inline constexpr std::uint16_t QUAD_MODE_EXPLOSION8 = 3;
inline constexpr std::int16_t QUAD_OPAQUE = 0x80;
inline constexpr std::uint16_t QUAD_OWN_COLOUR = 0x80;

struct QuadQueueEntry {
    std::int16_t x[4];   // slot 0 the first corner, 1 the opposite one; 2 and 3 unused
    std::int16_t y[4];
    std::int16_t u[4];   // texels; u[0] > u[1] mirrors
    std::int16_t v[4];
    std::int16_t z;      // depth written with the vertices
    std::uint16_t pad0_;
    std::uint32_t tex;   // texture block, ORed into the texture register's low word
    std::uint32_t clut;  // colour-table block
    std::uint16_t mode;  // QUAD_MODE_*
    std::int16_t alpha;  // vertex alpha, 0x80 opaque
    std::uint16_t brightness;  // vertex red = green = blue, 0x80 the texture's own colour
    std::uint16_t pad1_;
};
static_assert(sizeof(QuadQueueEntry) == 52 && offsetof(QuadQueueEntry, z) == 32 &&
              offsetof(QuadQueueEntry, tex) == 36 && offsetof(QuadQueueEntry, mode) == 44);
static_assert(std::is_trivially_copyable_v<QuadQueueEntry>);

inline constexpr std::size_t QUAD_QUEUE_CAPACITY = 4000;
// Rectangles per packet, and the quadwords of one rectangle.
inline constexpr int QUAD_BATCH = 6;
inline constexpr int QUAD_QWORDS = 15;
// One packet half of the packet buffer.
inline constexpr std::size_t QUAD_HALF_BYTES = 65536;

extern QuadQueueEntry g_quad_queue[QUAD_QUEUE_CAPACITY];
// Rectangles queued; every draw starts at 0 and leaves 0 after its flush.
extern std::uint32_t g_quad_count;

// Writes the DMA chain for entries first .. first + count - 1 into buffer (16-byte aligned, room
// for (15 count + 2) quadwords) and returns its length without the end tag, (15 count + 1) x 16.
// A count below 1 writes an empty tag and the end tag and returns 16.
std::size_t quad_build_packet(void* buffer, int first, int count);
// Sends the g_quad_count queued rectangles, six to a packet, in halves 0, 1, 0, ... of
// g_gif_buf, waiting for the drawing path before each send and once after; leaves g_quad_count
// at 0. Nothing queued: returns at once.
void quad_flush();
// The next free entry, counted; nullptr (nothing counted) when the queue is full.
QuadQueueEntry* quad_queue_next();
// Fills a rectangle from (x0, y0) to (x1, y1) with texels (u0, v0) to (u1, v1).
void quad_set_rect(QuadQueueEntry& e, int x0, int y0, int x1, int y1, int u0, int v0, int u1,
                   int v1);
