#pragma once
// The tile-font glyph queue: short texts of menus, notices and the replay label in the 8 x 8
// font of the common tile texture. A screen clears the queue, adds its strings and flushes it;
// each glyph becomes a rectangle of the quad queue. And the blinking replay label.

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct RenderTarget;

struct GlyphQueueEntry {
    std::int16_t x, y;
    std::int16_t extra;  // the add's fourth argument, kept and not read
    std::int16_t code;   // tile of the common tile texture
    std::int16_t z;
    std::int16_t alpha;
    std::int16_t brightness;
};
static_assert(sizeof(GlyphQueueEntry) == 14 && std::is_trivially_copyable_v<GlyphQueueEntry>);

inline constexpr std::size_t GLYPH_QUEUE_CAPACITY = 1024;
extern GlyphQueueEntry g_glyph_queue[GLYPH_QUEUE_CAPACITY];
extern std::int32_t g_glyph_queue_count;

// The label box's alpha while it fades in (0-96) and the frame of the text's 256-frame cycle.
extern std::int32_t g_label_fade;
extern std::int32_t g_label_timer;

void glyph_queue_clear();
// Adds the NUL-terminated string at reg_a0: one glyph per character (its byte is the tile code)
// advancing 8 along y, or with two_tile set two glyphs per character from g_wide_font_codes (code
// at (x, y), code + 16 at (x - 8, y)). Glyphs past the queue's capacity are dropped; in the
// two-tile form a character outside 32-127 adds nothing but still takes its place. reg_a0,
// reg_a1 and reg_d4 are kept.
void glyph_queue_add(int x, int y, int z, int extra, int brightness, int alpha, int two_tile);
// Draws every queued glyph (the queue keeps them); nothing when empty.
void glyph_queue_flush();
// Appends glyph index's rectangle to the quad queue at g_quad_count.
void glyph_queue_emit(int index);
// One frame of the label text with its box at (x, y - 16). A null text restarts the label's fade
// and cycle and draws nothing.
void label_draw(const RenderTarget* target, int x, int y, const char* text);
