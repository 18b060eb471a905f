// The option shots' templates, lists, wide-shot placements and frame lists.
//
// The sprite codes of the gun and flight frame lists are this program's own numbering (a run of
// codes per list, from OPTION_SHOT_CODES), not the retail pictures.
#include <cstddef>
#include <cstdint>

#include "game/play/laser_tables.hpp"
#include "game/tables/table_checks.hpp"

namespace {

// Builds the tables behind the option pods' shots: compact rows of numbers become fixed word
// templates for three fire styles, and the list, placement and frame tables are laid out beside
// them. The template builders walk a grid of four entries by five columns and store a result at 5
// * entry + column, the same shape as the link tables. Address slots get placeholders from
// slot_placeholders_stamp, whose offsets count bytes, while the templates are indexed in words.
// The grid shape, the row order and the byte offsets must change together.
constexpr std::uint16_t w(int v) { return static_cast<std::uint16_t>(v); }

constexpr std::uint16_t OPTION_SHOT_CODES = 0x0E00;
constexpr std::uint16_t GUN_CODES = OPTION_SHOT_CODES;                // 4 per kind
// The blocks must not overlap: four kinds of four gun codes take 0x0E00 to 0x0E0F, so the flight
// codes can start at +0x10, and their own sixteen end at 0x0E1F, just before the codes of the wide
// placements.
constexpr std::uint16_t FLIGHT_CODES = OPTION_SHOT_CODES + 0x10;      // 4 per kind
constexpr std::uint16_t WIDE_FLIGHT_CODES = OPTION_SHOT_CODES + 0x20; // 4 per placement

// Kind words by entry: shot kinds 2, 6, 3, 7.
constexpr std::uint16_t kind_words[4] = {0x8002, 0x8006, 0x8003, 0x8007};

// Sprite offset and size classes A, B, C.
struct Look {
    int offset_long, offset_short, size;
};
// Class A serves the first four columns of entries 0 and 2, class B their fifth column, and class
// C the rows made by hyper_row.
constexpr Look class_a{-1024, -512, 0x0410}, class_b{-1024, -768, 0x0418}, class_c{-1536, -1024, 0x0620};

// The numbers of one template before packing. The fields are plain ints, so offsets can be written
// as negative values and are cut to words later: -1024 is stored as 0xFC00. Speed and direction
// end up sharing one word, so both must fit in a byte.
struct Row {
    int start;
    Look look;
    int box[4];
    int damage, direction, speed, table;
};

// Entries 1 and 3 of the three row tables are made here. Look and box are fixed, so within such an
// entry the five columns differ in damage alone.
constexpr Row hyper_row(int start, int damage, int direction, int speed, int table) {
    return {start, class_c, {2176, 4352, 1280, 1280}, damage, direction, speed, table};
}

// Style 2, list 1 (list 2: direction 256 - d, table offset less 4, colour 0).
constexpr Row style2_rows[4][5] = {
    {{1216, class_a, {640, 1280, 640, 640}, 28, 1, 68, 4}, {1216, class_a, {960, 1920, 768, 768}, 30, 2, 80, 12},
     {1344, class_a, {1408, 2816, 896, 896}, 31, 3, 88, 20}, {1344, class_a, {1792, 3584, 1024, 1024}, 33, 4, 96, 28},
     {1472, class_b, {2432, 4864, 1152, 1152}, 34, 5, 120, 36}},
    {hyper_row(1472, 34, 6, 168, 36), hyper_row(1472, 36, 6, 168, 36), hyper_row(1472, 37, 6, 168, 36),
     hyper_row(1472, 39, 6, 168, 36), hyper_row(1472, 40, 6, 168, 36)},
    {{1216, class_a, {768, 1408, 512, 512}, 31, 16, 64, 4}, {1216, class_a, {896, 1856, 640, 640}, 32, 16, 76, 12},
     {1344, class_a, {1152, 2560, 1024, 1024}, 33, 16, 84, 20}, {1344, class_a, {1408, 3200, 1152, 1152}, 35, 16, 92, 28},
     {1472, class_b, {1664, 4096, 1536, 1536}, 36, 16, 116, 36}},
    {hyper_row(1472, 37, 16, 164, 36), hyper_row(1472, 38, 16, 164, 36), hyper_row(1472, 39, 16, 164, 36),
     hyper_row(1472, 41, 16, 164, 36), hyper_row(1472, 42, 16, 164, 36)},
};

// Style 6, list 4: the first template of a pair (the second: direction 256 - d, table offset less
// 4, colour 0).
constexpr Row style6_rows[4][5] = {
    {{1024, class_a, {640, 1280, 640, 640}, 30, 2, 74, 64}, {1024, class_a, {960, 1920, 768, 768}, 32, 3, 86, 72},
     {1152, class_a, {1408, 2816, 896, 896}, 33, 4, 94, 80}, {1152, class_a, {1792, 3584, 1024, 1024}, 35, 5, 102, 88},
     {1280, class_b, {2432, 4864, 1152, 1152}, 36, 6, 126, 96}},
    {hyper_row(1280, 36, 8, 168, 96), hyper_row(1280, 38, 8, 168, 96), hyper_row(1280, 39, 8, 168, 96),
     hyper_row(1280, 41, 8, 168, 96), hyper_row(1280, 42, 8, 168, 96)},
    {{1024, class_a, {768, 1408, 512, 512}, 33, 12, 70, 64}, {1024, class_a, {896, 1856, 640, 640}, 34, 12, 82, 72},
     {1152, class_a, {1152, 2560, 1024, 1024}, 35, 12, 90, 80}, {1152, class_a, {1408, 3200, 1152, 1152}, 37, 12, 98, 88},
     {1280, class_b, {1664, 4096, 1536, 1536}, 38, 12, 122, 96}},
    {hyper_row(1280, 39, 12, 164, 96), hyper_row(1280, 40, 12, 164, 96), hyper_row(1280, 41, 12, 164, 96),
     hyper_row(1280, 43, 12, 164, 96), hyper_row(1280, 44, 12, 164, 96)},
};

// Style 4, list 3 (start offsets come from the placements).
constexpr Row wide_rows[4][5] = {
    {{0, class_a, {640, 1280, 512, 512}, 32, 0, 72, 40}, {0, class_a, {1024, 1984, 640, 640}, 34, 0, 86, 44},
     {0, class_a, {1024, 2432, 768, 768}, 35, 0, 100, 48}, {0, class_a, {1280, 3072, 896, 896}, 37, 0, 114, 52},
     {0, class_b, {1600, 4032, 1024, 1024}, 38, 0, 128, 56}},
    {hyper_row(0, 38, 0, 168, 56), hyper_row(0, 40, 0, 168, 56), hyper_row(0, 41, 0, 168, 56),
     hyper_row(0, 43, 0, 168, 56), hyper_row(0, 44, 0, 168, 56)},
    {{0, class_a, {640, 1280, 512, 512}, 35, 8, 72, 40}, {0, class_a, {1024, 1984, 640, 640}, 36, 8, 82, 44},
     {0, class_a, {1024, 2432, 768, 768}, 37, 9, 92, 48}, {0, class_a, {1280, 3072, 896, 896}, 39, 9, 104, 52},
     {0, class_b, {1600, 4032, 1024, 1024}, 40, 10, 116, 56}},
    {hyper_row(0, 41, 10, 164, 56), hyper_row(0, 42, 10, 164, 56), hyper_row(0, 43, 10, 164, 56),
     hyper_row(0, 45, 10, 164, 56), hyper_row(0, 46, 10, 164, 56)},
};

// Leaves words 2, 5, 6, 15 and 16 as it finds them, so the caller passes a zeroed array and stamps
// the address slots afterwards.
constexpr void shot_words(std::uint16_t* t, std::size_t entry, const Row& r, bool mirror_half) {
    t[0] = kind_words[entry];
    t[1] = w(r.start);
    t[3] = w(r.look.offset_long), t[4] = w(r.look.offset_short);
    t[7] = w(r.look.size);
    for (int i = 0; i < 4; ++i) t[8 + i] = w(r.box[i]);
    t[12] = w(r.damage);
    // Mirroring negates the direction within a circle of 256 steps. The mask below is needed
    // because direction 0 would give 256 and spill into the speed byte. With speed 68 and
    // direction 1 the word is 0x4401, or 0x44FF when mirrored.
    const int direction = mirror_half ? 256 - r.direction : r.direction;
    t[13] = w(r.speed << 8 | (direction & 0xFF));
    t[14] = mirror_half ? 0 : 0x4000;
    t[17] = 1;
    // The offsets go in steps of 4 and are shared out between the styles without overlap: style 2
    // uses 0 to 36, style 4 uses 40 to 56 and style 6 uses 60 to 96. The first style 2 row has 4,
    // so its mirrored twin gets 0.
    t[18] = w(mirror_half ? r.table - 4 : r.table);
}

consteval std::array<OptionShotTemplate, OPTION_SHOT_TEMPLATES> style2_templates(bool list_2) {
    std::array<OptionShotTemplate, OPTION_SHOT_TEMPLATES> all{};
    for (std::size_t e = 0; e < 4; ++e)
        for (std::size_t p = 0; p < 5; ++p) {
            OptionShotTemplate t{};
            shot_words(t.data(), e, style2_rows[e][p], list_2);
            // The three stamp arguments are the first slot's byte offset, the distance to the next
            // slot and the number of slots.
            all[5 * e + p] = slot_placeholders_stamp(t, {SHOT_GUN_SLOT, SHOT_FLIGHT_SLOT - SHOT_GUN_SLOT, 2});
        }
    return all;
}

consteval std::array<OptionShotPair, OPTION_SHOT_TEMPLATES> style6_templates() {
    std::array<OptionShotPair, OPTION_SHOT_TEMPLATES> all{};
    for (std::size_t e = 0; e < 4; ++e)
        for (std::size_t p = 0; p < 5; ++p) {
            OptionShotPair t{};
            shot_words(t.data(), e, style6_rows[e][p], false);
            // The two templates of a pair lie back to back, the mirrored one second. The pointer
            // here advances in words, but the stamp below needs the same distance in bytes, hence
            // the factor 2 there.
            shot_words(t.data() + SHOT_TEMPLATE_WORDS, e, style6_rows[e][p], true);
            for (std::size_t half : {std::size_t{0}, 2 * SHOT_TEMPLATE_WORDS})
                t = slot_placeholders_stamp(t, {half + SHOT_GUN_SLOT, SHOT_FLIGHT_SLOT - SHOT_GUN_SLOT, 2});
            all[5 * e + p] = t;
        }
    return all;
}

consteval std::array<WideTemplate, OPTION_SHOT_TEMPLATES> wide_templates() {
    std::array<WideTemplate, OPTION_SHOT_TEMPLATES> all{};
    for (std::size_t e = 0; e < 4; ++e)
        for (std::size_t p = 0; p < 5; ++p) {
            const Row& r = wide_rows[e][p];
            // The wide layout is not the one shot_words writes: it has no start offset and no
            // mirror word, and its last two values sit in words 15 and 16 instead of 17 and 18.
            WideTemplate t{};
            t[0] = kind_words[e];
            t[3] = w(r.look.offset_long), t[4] = w(r.look.offset_short);
            t[7] = w(r.look.size);
            for (int i = 0; i < 4; ++i) t[8 + i] = w(r.box[i]);
            t[12] = w(r.damage);
            // No mask is needed on the direction, since the wide rows hold just 0 to 10.
            t[13] = w(r.speed << 8 | r.direction);
            t[15] = 1;
            t[16] = w(r.table);
            all[5 * e + p] = slot_placeholders_stamp(t, {WIDE_PLACEMENTS_SLOT, WIDE_GUN_SLOT - WIDE_PLACEMENTS_SLOT, 2});
        }
    return all;
}

// Makes a table of 32-bit links, two words to a link, so count must be half of N. The stride of 4
// is in bytes.
template <std::size_t N>
consteval std::array<std::uint16_t, N> links(std::size_t count) {
    return slot_placeholders_stamp(std::array<std::uint16_t, N>{}, {0, 4, count});
}

// Long-axis offsets of the placement tables: powers 0-2, 4-6, 8, hyper of ship type 0 and 2.
constexpr int placement_offsets[WIDE_PLACEMENT_TABLES] = {896, 1024, 1152, 1152, 1280};

// A placement record is four words: the long-axis offset, a zero, and a link slot that starts at
// byte 4. Within one table the records begin with the same offset.
consteval std::array<std::array<std::array<std::uint16_t, 4>, WIDE_PLACEMENTS>, WIDE_PLACEMENT_TABLES> placements() {
    std::array<std::array<std::array<std::uint16_t, 4>, WIDE_PLACEMENTS>, WIDE_PLACEMENT_TABLES> all{};
    for (std::size_t t = 0; t < WIDE_PLACEMENT_TABLES; ++t)
        for (std::size_t a = 0; a < WIDE_PLACEMENTS; ++a)
            all[t][a] = slot_placeholders_stamp(std::array<std::uint16_t, 4>{w(placement_offsets[t]), 0, 0, 0}, {4, 4, 1});
    return all;
}

// Writes N two-word entries, a zero word and then the code, counting up from first: a run of 3
// from 0x0E00 is 0, 0x0E00, 0, 0x0E01, 0, 0x0E02.
template <std::size_t N>
constexpr std::array<std::uint16_t, 2 * N> code_run(std::uint16_t first) {
    std::array<std::uint16_t, 2 * N> t{};
    for (std::size_t i = 0; i < N; ++i) t[2 * i + 1] = w(first + static_cast<int>(i));
    return t;
}

}  // namespace

// These tables are constant-initialised but not const, so their link slots stay writable while the
// program runs.
constinit std::array<OptionShotTemplate, OPTION_SHOT_TEMPLATES> option_shot_list_1_templates = style2_templates(false);
constinit std::array<OptionShotTemplate, OPTION_SHOT_TEMPLATES> option_shot_list_2_templates = style2_templates(true);
constinit std::array<WideTemplate, OPTION_SHOT_TEMPLATES> option_shot_list_3_templates = wide_templates();
constinit std::array<OptionShotPair, OPTION_SHOT_TEMPLATES> option_shot_list_4_templates = style6_templates();

constinit std::array<std::array<std::uint16_t, 8>, 4> option_shot_lists = {links<8>(4), links<8>(4), links<8>(4),
                                                                           links<8>(4)};
// Indexed by list, entry and column, with five links to an entry. The order has to match the 5 *
// entry + column order of the template arrays.
constinit std::array<std::array<std::array<std::uint16_t, 10>, 4>, 4> option_shot_list_entries = []() consteval {
    std::array<std::array<std::array<std::uint16_t, 10>, 4>, 4> t{};
    for (auto& list : t)
        for (auto& entry : list) entry = links<10>(5);
    return t;
}();

constinit std::array<std::array<std::uint16_t, 2 * WIDE_PLACEMENTS>, WIDE_PLACEMENT_TABLES> wide_option_placements = {
    links<2 * WIDE_PLACEMENTS>(WIDE_PLACEMENTS), links<2 * WIDE_PLACEMENTS>(WIDE_PLACEMENTS),
    links<2 * WIDE_PLACEMENTS>(WIDE_PLACEMENTS), links<2 * WIDE_PLACEMENTS>(WIDE_PLACEMENTS),
    links<2 * WIDE_PLACEMENTS>(WIDE_PLACEMENTS)};
constinit std::array<std::array<std::array<std::uint16_t, 4>, WIDE_PLACEMENTS>, WIDE_PLACEMENT_TABLES>
    wide_option_placement_records = placements();

// Three frames are used from a block of four codes, so the last code of a gun block, such as
// 0x0E03, stays free.
const std::array<std::array<std::uint16_t, 6>, 4> option_shot_gun_frames = {
    code_run<3>(GUN_CODES), code_run<3>(GUN_CODES + 4), code_run<3>(GUN_CODES + 8), code_run<3>(GUN_CODES + 12)};
const std::array<std::array<std::uint16_t, 8>, 4> option_shot_flight_frames = {
    code_run<4>(FLIGHT_CODES), code_run<4>(FLIGHT_CODES + 4), code_run<4>(FLIGHT_CODES + 8),
    code_run<4>(FLIGHT_CODES + 12)};
const std::array<std::array<std::uint16_t, 8>, WIDE_PLACEMENTS> wide_option_flight_frames = [] {
    std::array<std::array<std::uint16_t, 8>, WIDE_PLACEMENTS> t{};
    // Placement a takes the four codes from 0x0E20 + 4 * a, so placement 3 has 0x0E2C to 0x0E2F.
    for (std::size_t a = 0; a < WIDE_PLACEMENTS; ++a) t[a] = code_run<4>(w(WIDE_FLIGHT_CODES + static_cast<int>(4 * a)));
    return t;
}();

const std::array<std::uint8_t, 2> D_0028D960 = {6, 6};
