#pragma once
// Reads back what the label glyph queue holds after a frame: the tall labels of the menus, one
// character a step of 8 along y, each the upper tile of its character's pair.

#include <string>

#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/video/layers.hpp"

// The characters at (x, y), (x, y + 8), ... up to the first place without one.
inline std::string label_at(int x, int y) {
    std::string text;
    for (;; y += 8) {
        char found = 0;
        for (int i = 0; i < g_glyph_queue_count && found == 0; ++i) {
            const GlyphQueueEntry& g = g_glyph_queue[i];
            if (g.x != x || g.y != y) continue;
            for (int c = 32; c < 128; ++c) {
                if (g_wide_font_codes[c - 32] == g.code) found = static_cast<char>(c);
            }
        }
        if (found == 0) return text;
        text += found;
    }
}

// The label at (x, y) alone: the value arrows of the cursor's row ("<" right before a value, ">"
// right after it) are cut off.
inline std::string shown(int x, int y) {
    const std::string line = label_at(x, y);
    return line.substr(0, line.find_first_of("<>"));
}
