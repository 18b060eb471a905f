#pragma once
// The ship's arcade-layout tables that hold links, with the layout of what they link to, shared
// by the player code and the boot's link stores (game/tables). Links are ArcadeLong packed
// addresses stored at boot; each slot ships its placeholder.

#include <array>
#include <cstddef>
#include <cstdint>

// The explosion of a lost ship: one command list per frame of D_00255EE0 (players.hpp), each a
// run of ArcadeLong values with operands: a negative value ends the list; 0 sets the explosion
// offsets and size word (three words); 1 draws a band (an ArcadeLong sprite code); 2 sets the
// record's short-axis position (a word); any other value is a sprite code.
namespace player_explosion {
inline constexpr std::size_t FRAMES = 38;
inline constexpr std::uint16_t CMD_PLACE = 0, CMD_BAND = 1, CMD_SHORT = 2;

struct Run {
    std::size_t first, last;        // frames
    std::int16_t long_offset, short_offset;
    std::uint16_t size;
    std::uint16_t first_code;
    std::uint16_t first_band;       // 0: no band
    std::uint16_t short_position;   // 0: the position stays
};
inline constexpr Run runs[] = {
    {0, 5, -4864, -2560, 0x0E50, 2630, 0, 0},
    {6, 21, -5632, -3584, 0x1670, 2586, 0, 0},
    {22, 23, -5632, -6656, 0x16D0, 2602, 0, 0},
    {24, 34, -5632, -4096, 0x1680, 2604, 2616, 0},
    {35, 37, -1024, -7168, 0x04E0, 2627, 0, 0x1C00},
};

struct Lists {
    std::array<std::uint16_t, 256> words{};
    std::array<std::uint16_t, FRAMES> starts{};  // word index of each frame's list
    std::size_t used = 0;
};

consteval Lists lists_build() {
    Lists l;
    std::size_t w = 0;
    auto put = [&](std::uint16_t v) { l.words[w++] = v; };
    for (const Run& run : runs) {
        for (std::size_t f = run.first; f <= run.last; ++f) {
            l.starts[f] = static_cast<std::uint16_t>(w);
            if (f == run.first) {
                put(0), put(CMD_PLACE);
                put(static_cast<std::uint16_t>(run.long_offset));
                put(static_cast<std::uint16_t>(run.short_offset));
                put(run.size);
                if (run.short_position != 0) put(0), put(CMD_SHORT), put(run.short_position);
            }
            put(0), put(static_cast<std::uint16_t>(run.first_code + (f - run.first)));
            if (run.first_band != 0) {
                put(0), put(CMD_BAND);
                put(0), put(static_cast<std::uint16_t>(run.first_band + (f - run.first)));
            }
            put(0xFFFF), put(0xFFFF);
        }
    }
    l.used = w;
    return l;
}
inline constexpr Lists layout = lists_build();
static_assert(layout.used <= layout.words.size());
}  // namespace player_explosion

// The lists themselves (player_explosion::layout.words), the targets of D_00255EE0's links.
extern const std::array<std::uint16_t, 256> player_explosion_lists;

// The MAXIMUM level colour records of each side: three 8-byte records by level / 4, each an
// ArcadeLong link to 16-bit colours (stored at boot), the palette number and the colour count
// less 1.
extern std::array<std::uint16_t, 12> p1_maximum_level_texts, p2_maximum_level_texts;
// The colours those records link to: level 0, 4 and 8 (unknown to this program: its neutral
// colours, numbered 12, 14 and 9 so that the levels differ from each other and from the hit
// counter's flash and base palettes).
// hit_count_high_palette is also the big hit counter's 32-colour palette for 100 hits and more.
extern const std::array<std::uint16_t, 32> hit_count_high_palette;
extern const std::array<std::uint16_t, 16> D_00261E30, D_00261E70;
