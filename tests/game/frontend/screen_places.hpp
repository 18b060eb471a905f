#pragma once
// A front-end screen's frame compared whole with a table written out by hand: every sprite it
// queued, in queue order, with its place, code and two words; every text cell it printed. A row
// names its entry, so a sprite or a line drawn at another place, missing or extra, is reported by
// name.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>
#include <vector>

#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace screen_places {

inline constexpr std::uint32_t NATURAL_SIZE = 0x80008000;

// One sprite of a screen: the queue it goes to, the position pair in 1/64 pixel (long axis,
// short axis), the sprite code, the attribute word (reg_d3) and the fourth word (reg_d4), and the
// zoom words (reg_d6; natural size unless given). A zoomed row carries the position with the zoom
// offsets already added. `words` false where the screen gives the sprite's place but not its two
// words: they are not compared.
struct Placed {
    const char* entry;
    SpriteCategory layer;
    std::uint32_t code;
    std::uint16_t along, across;
    std::uint16_t word3, word4;
    std::uint32_t zoom = NATURAL_SIZE;
    bool words = true;
};

// The entry's two position words for a pair: the pixel bits of a natural-size sprite at that
// pair, with the zoom words in bits 11-15 of each half in place of natural size.
inline std::uint32_t position_words(std::uint16_t along, std::uint16_t across, std::uint32_t zoom) {
    return (test_support::sprite_words_at(static_cast<std::uint32_t>(along) << 16 | across) & 0x07FF03FF) | zoom;
}

inline std::string describe(const SpriteEntry& e) {
    std::ostringstream out;
    out << std::hex << "code " << (static_cast<std::uint32_t>(e.code_high) << 16 | e.code_low) << " at {"
        << e.position_long << "," << e.position_short << "} words " << e.size << "," << e.attribute;
    return out.str();
}

inline std::string describe(const Placed& p) {
    SpriteEntry e{};
    const std::uint32_t words = position_words(p.along, p.across, p.zoom);
    e.position_long = static_cast<std::uint16_t>(words >> 16);
    e.position_short = static_cast<std::uint16_t>(words);
    e.code_high = static_cast<std::uint16_t>(p.code >> 16);
    e.code_low = static_cast<std::uint16_t>(p.code);
    e.size = p.word3;
    e.attribute = p.word4;
    return describe(e);
}

inline std::vector<SpriteEntry> queued(SpriteCategory layer) {
    const SpriteEntry* e = sprite_queue_entries(layer);
    return {e, e + sprite_queue_used(layer) / SPRITE_ENTRY_BYTES};
}

// Each of `layers` holds exactly the table's rows of that layer, in table order.
inline void expect_sprites(const std::vector<Placed>& table, const std::vector<SpriteCategory>& layers) {
    for (SpriteCategory layer : layers) {
        std::vector<const Placed*> want;
        for (const Placed& p : table)
            if (p.layer == layer) want.push_back(&p);
        const std::vector<SpriteEntry> got = queued(layer);
        for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
            if (i >= got.size()) {
                ADD_FAILURE() << want[i]->entry << ": not drawn (layer " << static_cast<int>(layer) << ", row " << i
                              << "), wanted " << describe(*want[i]);
                continue;
            }
            if (i >= want.size()) {
                ADD_FAILURE() << "an extra sprite on layer " << static_cast<int>(layer) << ", row " << i << ": "
                              << describe(got[i]);
                continue;
            }
            const Placed& p = *want[i];
            const SpriteEntry& e = got[i];
            const std::uint32_t words = position_words(p.along, p.across, p.zoom);
            const bool same = e.position_long == static_cast<std::uint16_t>(words >> 16) &&
                              e.position_short == static_cast<std::uint16_t>(words) &&
                              e.code_high == static_cast<std::uint16_t>(p.code >> 16) &&
                              e.code_low == static_cast<std::uint16_t>(p.code) &&
                              (!p.words || (e.size == p.word3 && e.attribute == p.word4));
            if (!same) ADD_FAILURE() << p.entry << ": wanted " << describe(p) << ", drawn " << describe(e);
        }
    }
}

// One line on the text layer: its first cell (column, row), its characters and the attribute as
// the print is given it (the cell holds it doubled); ANY_ATTRIBUTE where the screen's blanking
// leaves it open; CLEARED for a blank line whose cells another routine of the same frame may have
// emptied (a blank or nothing shows there).
inline constexpr int ANY_ATTRIBUTE = -1, CLEARED = -2;
struct Printed {
    const char* entry;
    int column, row;
    std::string text;
    int attribute;
};

inline TileCell text_cell(int column, int row) {
    return g_text_layer[static_cast<std::size_t>(column) * TEXT_LAYER_ROWS + static_cast<std::size_t>(row)];
}

// Every line of the table stands at its cells. Then every other cell of `rows` is empty: a line
// printed anywhere else on those rows is reported with its first cell.
inline void expect_text(const std::vector<Printed>& table, const std::vector<int>& rows = {}) {
    bool covered[TEXT_LAYER_COLUMNS][TEXT_LAYER_ROWS] = {};
    for (const Printed& line : table) {
        bool reported = false;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const int column = line.column + static_cast<int>(i);
            const auto code = static_cast<TileCell>(static_cast<std::uint8_t>(line.text[i]));
            const TileCell want = code << 16 | static_cast<TileCell>(line.attribute < 0 ? 0 : line.attribute) << 1;
            const TileCell got = text_cell(column, line.row);
            covered[column][line.row] = true;
            const bool same = line.attribute == CLEARED         ? got == 0 || got >> 16 == code
                              : line.attribute == ANY_ATTRIBUTE ? got >> 16 == code
                                                                : got == want;
            if (!same && !reported) {
                ADD_FAILURE() << line.entry << ": column " << column << " row " << line.row << " wanted '"
                              << line.text[i] << "' (" << std::hex << want << "), holds " << got;
                reported = true;
            }
        }
    }
    for (int row : rows) {
        for (int column = 0; column < static_cast<int>(TEXT_LAYER_COLUMNS); ++column) {
            if (!covered[column][row] && text_cell(column, row) != 0) {
                ADD_FAILURE() << "a cell printed outside the table at column " << column << " row " << row << ": '"
                              << static_cast<char>(text_cell(column, row) >> 16) << "'";
                break;
            }
        }
    }
}

// A block of tile cells as the deferred puts lay it out: `width` columns from `column`, `height`
// rows from `row` towards row 0, the first cell's value given, +0x10000 (the next tile) a column,
// each block row starting `sheet` tiles after the one before.
struct Block {
    const char* entry;
    int column, row, width, height;
    TileCell first;
    int sheet;
};

// Every cell of each block holds its value; every other cell of `rows` is empty.
inline void expect_blocks(const std::vector<Block>& table, const std::vector<int>& rows = {}) {
    bool covered[TEXT_LAYER_COLUMNS][TEXT_LAYER_ROWS] = {};
    for (const Block& b : table) {
        bool reported = false;
        for (int k = 0; k < b.height; ++k) {
            for (int j = 0; j < b.width; ++j) {
                const int column = b.column + j, row = b.row - k;
                covered[column][row] = true;
                const TileCell want = b.first + static_cast<TileCell>(k * b.sheet + j) * 0x10000;
                if (!reported && text_cell(column, row) != want) {
                    ADD_FAILURE() << b.entry << ": column " << column << " row " << row << " wanted " << std::hex
                                  << want << ", holds " << text_cell(column, row);
                    reported = true;
                }
            }
        }
    }
    for (int row : rows) {
        for (int column = 0; column < static_cast<int>(TEXT_LAYER_COLUMNS); ++column) {
            if (!covered[column][row] && text_cell(column, row) != 0) {
                ADD_FAILURE() << "a cell outside the blocks at column " << column << " row " << row << ": " << std::hex
                              << text_cell(column, row);
                break;
            }
        }
    }
}

}  // namespace screen_places
