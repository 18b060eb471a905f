// Fixed colour tables: the two whose colours are unknown to this program hold the neutral colours;
// the other two are named by their content.
#include "game/runtime/video/gfx_upload.hpp"

#include "game/tables/neutral_colours.hpp"

namespace {
// The default 16-colour table is uploaded exactly as stored: its colours between the first and the
// last carry their alpha bit (set: opaque).
constexpr std::array<ArcadeColor, 16> opaque_between_ends(std::array<ArcadeColor, 16> colours) {
    for (std::size_t i = 1; i + 1 < colours.size(); ++i) colours[i] = static_cast<ArcadeColor>(colours[i] | 0x8000);
    return colours;
}
}  // namespace

std::array<ArcadeColor, 16> g_default_palette = opaque_between_ends(neutral_palette<16>(0));
std::array<ArcadeColor, TEXT_PALETTE_COLORS> g_default_text_palette = neutral_text_palette(0);
ArcadeColor palette_white[32] = {
    0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF,
    0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF,
    0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF,
};
ArcadeColor palette_black[32];
