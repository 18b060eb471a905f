#pragma once
// The text and overlay queues: kanji glyphs queued one entry per character (looked up in the
// glyph cache and uploaded when not resident), then flushed in queue order as GIF packets of at
// most six glyphs. Menus flush the text queue as quarter-turned quads; the frame end draws what
// is left in it as upright half-height sprites; only the card message frame uses the overlay
// queue.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One queued glyph: the glyph's 26 x 26 texels at (u, v) of the glyph page stretched to the
// w x h box at (x, y).
struct TextQueueEntry {
    std::int16_t x, y;       // box's left and top edge, pixels of the game's frame
    std::uint16_t z;         // depth
    std::uint16_t u, v;      // the glyph's cell in the glyph page
    std::uint16_t palette;   // 0-16, 20 the alternate palette, 74 or 14386 the menu-frame table
    std::uint16_t w, h;      // box size
    std::uint16_t alpha;     // vertex alpha, 0x80 opaque
};
static_assert(sizeof(TextQueueEntry) == 18 && std::is_trivially_copyable_v<TextQueueEntry>);

inline constexpr int TEXT_QUEUE_CAPACITY = 512;
// At most this many glyphs are uploaded by one string call; the rest of the string is cut.
inline constexpr int TEXT_UPLOADS_PER_CALL = 30;
// Glyphs per flushed packet.
inline constexpr int TEXT_BATCH_GLYPHS = 6;
// The default box and depth, for w = 0 and z = 0.
inline constexpr int TEXT_DEFAULT_SIZE = 26;
// The Shift-JIS code that ends a text like a NUL, and the byte that ends a single-byte text.
inline constexpr std::uint16_t TEXT_SJIS_END = 0x818F;
inline constexpr std::uint8_t TEXT_ASCII_END = 0x40;

extern TextQueueEntry g_text_queue[TEXT_QUEUE_CAPACITY];
extern std::int32_t g_text_queue_count;
extern TextQueueEntry g_overlay_queue[TEXT_QUEUE_CAPACITY];
extern std::int32_t g_overlay_queue_count;

// Queue writers. All arguments are 16-bit values; w = 0 gives a 26 x 26 box (h ignored), z = 0
// depth 1. A full queue skips characters (positions still advance); a glyph number outside the
// font is skipped the same way (a blank glyph).
// A Shift-JIS text ended by a NUL lead byte or the code 0x818F; x advances by w per character.
// A text ending inside a two-byte code stops at its NUL.
void text_queue_sjis(int x, int y, const char* text, int palette, int w, int h, int alpha, int z);
void overlay_queue_sjis(int x, int y, const char* text, int palette, int w, int h, int alpha,
                        int z);
// The same with y advancing by h.
void text_queue_sjis_vertical(int x, int y, const char* text, int palette, int w, int h, int alpha,
                              int z);
void overlay_queue_sjis_vertical(int x, int y, const char* text, int palette, int w, int h,
                                 int alpha, int z);
// A single-byte text ended by NUL or 0x40, glyph 8333 + byte; x advances by w div 2.
void text_queue_ascii(int x, int y, const char* text, int palette, int w, int h, int alpha, int z);
void overlay_queue_ascii(int x, int y, const char* text, int palette, int w, int h, int alpha,
                         int z);
// One glyph by number; its upload (slot 0) is not waited for.
void text_queue_glyph(int x, int y, int glyph, int palette, int w, int h, int alpha, int z);
void overlay_queue_glyph(int x, int y, int glyph, int palette, int w, int h, int alpha, int z);
// One menu-frame tile: 27 x 27, the menu-frame table, waited for when uploaded.
void text_queue_tile(int x, int y, int glyph, int alpha, int z);

// Empties the text queue / both queues.
void text_queue_clear();
void text_queue_clear_all();
// Draw and empty the text / overlay queue as glyph quads, after the text set-up packet; nothing
// at all is sent for an empty queue.
void text_flush();
void overlay_flush();
// Frame end: draws and empties what the text queue still holds as upright half-height sprites.
void text_flush_rects();

// Write the DMA chain for n entries from entry first of the queue into buffer (16-byte aligned,
// room for 16 (or 10) x n + 2 quadwords); return its length in bytes up to the end tag, which
// lies at that offset, as quad_build_packet counts.
std::size_t text_build_quad_packet(void* buffer, int first, int n);
std::size_t overlay_build_quad_packet(void* buffer, int first, int n);
std::size_t text_build_rect_packet(void* buffer, int first, int n);
