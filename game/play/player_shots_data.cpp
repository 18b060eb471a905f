// The ship's shot tables: templates and lists, flight and impact records and tables, frame lists.
// The sprite codes of the frame lists are this program's own choice, not the retail pictures.
#include "game/play/player_shot_tables.hpp"

#include "game/tables/table_checks.hpp"

namespace {

using Words19 = std::array<std::uint16_t, SHOT_TEMPLATE_WORDS>;

// Copied into words 8 to 11 of a template, which become the shot's box at +16 to +22. In the
// values below, right and half are equal.
struct HitBox {
    std::uint16_t far, length, right, half;
};
// Shared by the hyper rows of both tables at all five powers.
constexpr HitBox HYPER_BOX{3584, 7168, 1664, 1664};
// The out-of-hyper muzzle sprite offsets and size in their three steps.
struct Muzzle {
    // Across the Muzzle values here the offsets follow from the size: offset_long is -256 times
    // its high byte and offset_short -32 times its low byte. 0x0618 gives -6 * 256 = -1536 and -24
    // * 32 = -768. Change them together.
    std::int16_t offset_long, offset_short;
    std::uint16_t size;
};
constexpr Muzzle muzzle_steps[3] = {{-1024, -512, 0x0410}, {-1536, -768, 0x0618}, {-1536, -1024, 0x0620}};
constexpr Muzzle HYPER_MUZZLE{-2560, -1280, 0x0A28};
// Entries 0 and 4 step at powers 2 and 6, entry 2 at powers 4 and 8.
constexpr std::size_t steps_at_2_and_6[5] = {0, 1, 1, 2, 2};
// Both step tables are indexed by shot power / 2. At power 6 (index 3) this one gives step 1, size
// 0x0618, while the other already gives step 2, size 0x0620.
constexpr std::size_t steps_at_4_and_8[5] = {0, 0, 1, 1, 2};

// One row of the template table: a (list family, entry) for all five powers.
struct TemplateRow {
    // Goes into the low bits of word 0 and so selects the update routine. The hyper rows use the
    // kind of the row before them plus 4.
    std::uint16_t kind;
    std::uint16_t damage[5];
    // Packed into the high byte of the direction word, so it has to stay below 256; the largest
    // here is 232.
    std::uint16_t speed[5];
    std::uint8_t direction[5];      // the first (list 1) shot's direction
    std::int16_t start_short[5];    // the first shot's short-axis start offset
    // Added to the ship's long-axis position when the shot is fired. It is the same for both shots
    // of a pair.
    std::uint16_t start_long[5];
    HitBox box[5];
    const std::size_t* steps;       // null in a hyper
    // Byte offset into the link tables of the kind, four bytes to a link. It becomes the shot's
    // +38 and selects both its flight and its impact record.
    std::uint16_t table_offset[5];  // the first shot's
};

// One box per power index. The style 4 row of pair_rows runs one step behind: it starts with a
// smaller box of its own and then uses entries 0 to 3.
constexpr HitBox pair_boxes[5] = {{1280, 2560, 384, 384}, {1472, 2944, 640, 640}, {1920, 3840, 704, 704},
                                  {2304, 4608, 768, 768}, {3712, 6144, 1024, 1024}};
// The same arrangement for third_rows, including the one-step lag in its style 4 row.
constexpr HitBox third_boxes[5] = {{1024, 2048, 1152, 1152}, {1280, 2560, 1408, 1408}, {1536, 3072, 1536, 1536},
                                   {1792, 3584, 1792, 1792}, {2304, 4608, 2048, 2048}};
// Repeats one value for the five powers. The argument must not contain a bare comma, as a braced
// list would be split into several macro arguments; that is why the hyper box is passed by name.
#define FIVE(v) {v, v, v, v, v}
// Rows follow the entry offset worked out in player_volley_step: style 2, style 2 hyper, style 4,
// style 4 hyper, style 6, style 6 hyper. A hyper row does 6 more damage than the row before it at
// each power, and its table offset is that row's last one (32, 56, 92), so hyper shots use the
// records of the highest power throughout.
constexpr TemplateRow pair_rows[SHOT_ENTRIES] = {
    {0, {47, 50, 52, 57, 60}, {80, 88, 96, 104, 128}, {255, 255, 255, 255, 254}, {-320, -384, -448, -576, -640},
     FIVE(960), {pair_boxes[0], pair_boxes[1], pair_boxes[2], pair_boxes[3], pair_boxes[4]}, steps_at_2_and_6,
     {0, 8, 16, 24, 32}},
    {4, {53, 56, 58, 63, 66}, FIVE(232), FIVE(254), FIVE(-896), FIVE(1984), FIVE(HYPER_BOX), nullptr, FIVE(32)},
    {0, {59, 62, 64, 69, 72}, {64, 72, 80, 88, 112}, FIVE(0), FIVE(0), FIVE(1216),
     {{896, 1792, 384, 384}, pair_boxes[0], pair_boxes[1], pair_boxes[2], pair_boxes[3]}, steps_at_4_and_8,
     {40, 44, 48, 52, 56}},
    {4, {65, 68, 70, 75, 78}, FIVE(232), FIVE(0), FIVE(0), FIVE(1984), FIVE(HYPER_BOX), nullptr, FIVE(56)},
    {0, {51, 54, 56, 61, 64}, {86, 94, 102, 110, 134}, {255, 255, 255, 255, 254}, {-384, -448, -512, -704, -704},
     FIVE(960), {pair_boxes[0], pair_boxes[1], pair_boxes[2], pair_boxes[3], pair_boxes[4]}, steps_at_2_and_6,
     {60, 68, 76, 84, 92}},
    {4, {57, 60, 62, 67, 70}, FIVE(232), FIVE(254), FIVE(-1024), FIVE(1984), FIVE(HYPER_BOX), nullptr, FIVE(92)},
};
// Same row order and hyper rules as pair_rows, with kinds 1 and 5. Both shots of a pair use the
// row's table offset unchanged, so the offsets that pair_rows leaves for a second shot (4, 12 and
// so on) are not used here.
constexpr TemplateRow third_rows[SHOT_ENTRIES] = {
    {1, {45, 48, 51, 54, 57}, {64, 72, 80, 88, 112}, {254, 254, 253, 253, 252}, {-448, -512, -640, -768, -768},
     {640, 896, 896, 1152, 1152}, {third_boxes[0], third_boxes[1], third_boxes[2], third_boxes[3], third_boxes[4]},
     steps_at_2_and_6, {0, 8, 16, 24, 32}},
    {5, {51, 54, 57, 60, 63}, FIVE(216), FIVE(252), FIVE(-832), FIVE(1984), FIVE(HYPER_BOX), nullptr, FIVE(32)},
    {1, {57, 60, 63, 66, 69}, {60, 68, 76, 84, 108}, FIVE(0), FIVE(0), {1024, 1024, 1280, 1280, 1408},
     {{512, 1024, 640, 640}, third_boxes[0], third_boxes[1], third_boxes[2], third_boxes[3]}, steps_at_4_and_8,
     {40, 44, 48, 52, 56}},
    {5, {63, 66, 69, 72, 75}, FIVE(216), FIVE(0), FIVE(0), FIVE(1984), FIVE(HYPER_BOX), nullptr, FIVE(56)},
    {1, {49, 52, 55, 58, 61}, {68, 76, 84, 92, 116}, {255, 255, 254, 254, 253}, {-448, -512, -640, -768, -768},
     {640, 896, 896, 1152, 1152}, {third_boxes[0], third_boxes[1], third_boxes[2], third_boxes[3], third_boxes[4]},
     steps_at_2_and_6, {60, 68, 76, 84, 92}},
    {5, {55, 58, 61, 64, 67}, FIVE(216), FIVE(253), FIVE(-832), FIVE(1984), FIVE(HYPER_BOX), nullptr, FIVE(92)},
};
#undef FIVE

// One template. `mirrored`: the second shot of a pair (short axis and direction mirrored).
consteval Words19 make_template(const TemplateRow& row, std::size_t p, bool mirrored, std::uint16_t colour,
                                std::uint16_t table_offset) {
    // Words left at zero are the two links (5-6 and 15-16), which stamp_template handles, and word
    // 17, which is copied to the shot's spare word.
    Words19 t{};
    const bool hyper = row.steps == nullptr;
    const Muzzle m = hyper ? HYPER_MUZZLE : muzzle_steps[row.steps[p]];
    // Directions count in 256ths of a turn, so mirroring is 256 - direction: 255 becomes 1 and 252
    // becomes 4. A direction of 0 gives 256, which the cast brings back to 0.
    const std::uint8_t dir = mirrored ? static_cast<std::uint8_t>(256 - row.direction[p]) : row.direction[p];
    // The live bit also keeps kind 0 usable: without it word 0 would be 0 and the record would
    // count as free.
    t[0] = static_cast<std::uint16_t>(0x8000 | row.kind);
    t[1] = row.start_long[p];
    t[2] = static_cast<std::uint16_t>(mirrored ? -row.start_short[p] : row.start_short[p]);
    t[3] = static_cast<std::uint16_t>(m.offset_long);
    t[4] = static_cast<std::uint16_t>(m.offset_short);
    t[7] = m.size;
    // Words 8 to 11 are bytes 16 to 23, part of the run that player_shot_fire copies to the same
    // offsets in the shot.
    t[8] = row.box[p].far, t[9] = row.box[p].length, t[10] = row.box[p].right, t[11] = row.box[p].half;
    t[12] = row.damage[p];
    // Speed 80 with direction 255 packs to 0x50FF, the form velocity_take splits again.
    t[13] = static_cast<std::uint16_t>((row.speed[p] << 8) | dir);
    t[14] = colour;
    // Word 18 is byte 36 of the template but lands at +38 of the shot, because the shot keeps its
    // frame counter at +36.
    t[18] = table_offset;
    return t;
}

// byte_offset must be even, as it is halved into a word index.
template <std::size_t N>
consteval void put(std::array<std::uint16_t, N>& words, std::size_t byte_offset, const Words19& t) {
    for (std::size_t i = 0; i < SHOT_TEMPLATE_WORDS; ++i) words[byte_offset / 2 + i] = t[i];
}

// The template's two links: the gun frame list at +10 and the flight frame list at +30.
template <std::size_t N>
consteval std::array<std::uint16_t, N> stamp_template(std::array<std::uint16_t, N> words, std::size_t at) {
    // Two slots that start at +10 and lie 20 bytes apart, hence +10 and +30.
    return slot_placeholders_stamp(words, {at + 10, 20, 2});
}

// Builds the templates for list 1, or for list 2 when `second` is set. Entries the list does not
// have stay all zero.
consteval auto pair_templates(bool second) {
    std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * SHOT_TEMPLATE_WORDS> words{};
    for (std::size_t e = 0; e < SHOT_ENTRIES; ++e) {
        if (!ship0_list_has_entry(second ? 2 : 1, e)) continue;
        for (std::size_t p = 0; p < SHOT_POWERS; ++p) {
            const TemplateRow& row = pair_rows[e];
            // A straight shot has no mirror image, so it keeps its direction and start offset.
            const bool mirrored = second && row.direction[p] != 0;
            // The second shot takes the link right after the first one's. At entry 0, index 1,
            // list 1 uses offset 8 and list 2 offset 12, which is why the row's offsets rise by 8
            // where there is a pair.
            const std::uint16_t offset = static_cast<std::uint16_t>(row.table_offset[p] + (second ? 4 : 0));
            const std::size_t at = ship0_template_offset(e, p);
            put(words, at, make_template(row, p, mirrored, second ? 0x4000 : 0, offset));
            words = stamp_template(words, at);
        }
    }
    return words;
}

// Holds two templates side by side for each entry and power. player_volley_step depends on this:
// it fires the first through the list link and the second from where player_shot_fire leaves
// reg_a1.
consteval auto third_templates() {
    std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2 * SHOT_TEMPLATE_WORDS> words{};
    for (std::size_t e = 0; e < SHOT_ENTRIES; ++e) {
        for (std::size_t p = 0; p < SHOT_POWERS; ++p) {
            const TemplateRow& row = third_rows[e];
            const std::size_t at = ship0_template_offset(e, p, 2);
            put(words, at, make_template(row, p, false, 0, row.table_offset[p]));
            words = stamp_template(words, at);
            // Styles 2 and 6 fire a pair: the second template mirrors the first.
            if (e == 2 || e == 3) continue;
            // Unlike list 2, the mirrored template here keeps colour 0 and the same table offset
            // as the first.
            put(words, at + SHOT_TEMPLATE_BYTES, make_template(row, p, true, 0, row.table_offset[p]));
            words = stamp_template(words, at + SHOT_TEMPLATE_BYTES);
        }
    }
    return words;
}

// The inner lists: for each entry five 4-byte links, one per power, so an entry takes 20 bytes.
// Entry 5 at shot power 8 is at 5 * 20 + 16 = byte 116.
template <std::size_t List>
consteval auto two_number_lists() {
    std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2> words{};
    for (std::size_t e = 0; e < SHOT_ENTRIES; ++e) {
        if (ship0_list_has_entry(List, e)) words = slot_placeholders_stamp(words, {20 * e, 4, SHOT_POWERS});
    }
    return words;
}

// The outer list, with one 4-byte link per entry. The volley indexes it with its `entry` byte
// offset and follows the link to that entry's five power links.
template <std::size_t List>
consteval auto six_link_list() {
    std::array<std::uint16_t, SHOT_ENTRIES * 2> words{};
    for (std::size_t e = 0; e < SHOT_ENTRIES; ++e) {
        if (ship0_list_has_entry(List, e)) words = slot_placeholders_stamp(words, {4 * e, 4, 1});
    }
    return words;
}

// Flight and impact tables have the same shape, so one offset in the shot works for both.
consteval ShotLinkTable link_table_words() { return slot_placeholders_stamp(ShotLinkTable{}, {0, 4, SHOT_TABLE_ENTRIES}); }

// Flight records by kind, style set (2/6, 4, and kind 3's own set 6) and power index.
struct Flight {
    // The first three words replace the muzzle sprite's offsets and size at launch.
    std::int16_t offset_long, offset_short;
    std::uint16_t size;
    // Long-axis shift at launch. launch applies it only for kinds 0, 1, 4 and 5, and the sets of
    // the other kinds hold 0.
    std::int16_t adjust;
};
using FlightSet = Flight[5];
constexpr FlightSet k0_26 = {{-1536, -256, 0x0608, 0}, {-1536, -512, 0x0610, 0}, {-2048, -512, 0x0810, 0},
                             {-2560, -768, 0x0A18, 512}, {-4096, -768, 0x1018, 1024}};
constexpr FlightSet k0_4 = {{-1024, -256, 0x0408, 0}, {-1536, -256, 0x0608, 0}, {-1536, -512, 0x0610, 0},
                            {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 512}};
constexpr FlightSet k1_26 = {{-1024, -1024, 0x0420, 0}, {-1024, -1280, 0x0428, 0}, {-1536, -1280, 0x0628, 0},
                             {-1536, -1536, 0x0630, 0}, {-2048, -1792, 0x0838, 0}};
constexpr FlightSet k1_4 = {{-512, -768, 0x0218, 0}, {-1024, -1024, 0x0420, 0}, {-1024, -1280, 0x0428, 0},
                            {-1536, -1280, 0x0628, 0}, {-1536, -1536, 0x0630, 512}};
constexpr FlightSet k4_26 = {{-1536, -512, 0x0610, 0}, {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 0},
                             {-3072, -1024, 0x0C20, 512}, {-4096, -1024, 0x1020, 1024}};
constexpr FlightSet k4_4 = {{-1536, -512, 0x0610, 0}, {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 0},
                            {-3072, -1024, 0x0C20, 0}, {-4096, -1024, 0x1020, 512}};
constexpr FlightSet k2_26 = {{-1024, -256, 0x0408, 0}, {-1536, -256, 0x0608, 0}, {-1536, -512, 0x0610, 0},
                             {-2048, -512, 0x0810, 0}, {-2560, -768, 0x0A18, 0}};
constexpr FlightSet k2_4 = {{-1024, -256, 0x0408, 0}, {-1536, -512, 0x0610, 0}, {-1536, -512, 0x0610, 0},
                            {-1536, -768, 0x0618, 0}, {-2560, -1024, 0x0A20, 0}};
constexpr FlightSet k3_2 = {{-512, -512, 0x0210, 0}, {-1024, -768, 0x0418, 0}, {-1024, -1024, 0x0420, 0},
                            {-1536, -1280, 0x0628, 0}, {-2048, -1792, 0x0838, 0}};
constexpr FlightSet k3_4 = {{-1024, -256, 0x0408, 0}, {-1024, -512, 0x0410, 0}, {-1536, -512, 0x0610, 0},
                            {-1536, -768, 0x0618, 0}, {-2048, -1024, 0x0820, 0}};
constexpr FlightSet k3_6 = {{-512, -512, 0x0210, 0}, {-1024, -512, 0x0410, 0}, {-1024, -768, 0x0418, 0},
                            {-1536, -1024, 0x0620, 0}, {-1536, -1536, 0x0630, 0}};
constexpr FlightSet k6 = {{-1024, -256, 0x0408, 0}, {-1024, -512, 0x0410, 0}, {-1536, -512, 0x0610, 0},
                          {-2048, -768, 0x0818, 0}, {-2560, -768, 0x0A18, 0}};
constexpr FlightSet k7 = {{-1024, -256, 0x0408, 0}, {-1024, -512, 0x0410, 0}, {-1536, -512, 0x0610, 0},
                          {-2048, -768, 0x0818, 0}, {-2048, -768, 0x0A18, 0}};
// [kind][set]
constexpr const Flight* flight_sets[SHOT_KINDS][3] = {
    {k0_26, k0_4, k0_26}, {k1_26, k1_4, k1_26}, {k2_26, k2_4, k2_26}, {k3_2, k3_4, k3_6},
    {k4_26, k4_4, k4_26}, {k4_26, k4_4, k4_26}, {k6, k6, k6},         {k7, k7, k7},
};

// Lays out four words per table entry in the order launch reads them, at bytes 0, 2, 4 and 6. The
// signed values are stored as 16-bit patterns, and launch reads the last one back as signed.
consteval ShotFlightRecords flight_records(std::size_t kind) {
    ShotFlightRecords r{};
    for (std::size_t e = 0; e < SHOT_TABLE_ENTRIES; ++e) {
        const Flight& f = flight_sets[kind][shot_entry_set(e)][shot_entry_power(e)];
        r[e * 4] = static_cast<std::uint16_t>(f.offset_long);
        r[e * 4 + 1] = static_cast<std::uint16_t>(f.offset_short);
        r[e * 4 + 2] = f.size;
        r[e * 4 + 3] = static_cast<std::uint16_t>(f.adjust);
    }
    return r;
}

// Impact sprite offsets and size by kind and power index.
constexpr Muzzle impact_a{-1024, -768, 0x0418}, impact_b{-1024, -1024, 0x0420}, impact_c{-1536, -1536, 0x0630};
constexpr Muzzle impact_d{-1536, -1280, 0x0628}, impact_e{-2048, -1536, 0x0830}, impact_f{-2560, -2048, 0x0A40};
// Columns are power indexes. The kinds come in pairs, 0 and 1, 4 and 5, 6 and 7, with equal rows;
// only kinds 2 and 3 differ from each other.
constexpr Muzzle impact_shapes[SHOT_KINDS][5] = {
    {impact_a, impact_b, impact_b, impact_c, impact_c},
    {impact_a, impact_b, impact_b, impact_c, impact_c},
    {{-512, -768, 0x0218}, {-512, -768, 0x0218}, impact_b, impact_b, impact_c},
    {impact_a, impact_a, impact_b, impact_b, impact_c},
    {impact_d, impact_e, impact_e, impact_f, impact_f},
    {impact_d, impact_e, impact_e, impact_f, impact_f},
    {impact_a, impact_d, impact_d, impact_e, impact_e},
    {impact_a, impact_d, impact_d, impact_e, impact_e},
};

consteval ShotImpactRecords impact_records(std::size_t kind) {
    ShotImpactRecords r{};
    for (std::size_t e = 0; e < SHOT_TABLE_ENTRIES; ++e) {
        // Several table entries can share one impact record. Only the entry whose number is its
        // own index writes it, so each record is filled once and takes the shape of that entry's
        // power.
        const std::size_t n = shot_impact_number(kind, e);
        if (n != e) continue;
        // Index in words. The stamp below takes bytes, hence i * 2, and its + 6 lands on words 3
        // and 4, which the assignments leave free for the frame list link.
        const std::size_t i = shot_impact_index(kind, n) * SHOT_IMPACT_RECORD_WORDS;
        const Muzzle& m = impact_shapes[kind][shot_entry_power(e)];
        r[i] = static_cast<std::uint16_t>(m.offset_long);
        r[i + 1] = static_cast<std::uint16_t>(m.offset_short);
        r[i + 2] = m.size;
        r[i + 5] = kind < 4 ? 1 : 0;
        // Start of the countdown in impact_frame, four per picture: 28 shows seven pictures and 16
        // shows four. The frame list must have at least that many slots.
        r[i + 6] = shot_kind_is_option(kind) ? 28 : 16;
        // Each record is an arcade table of its own: its link is at k = 3.
        r = slot_placeholders_stamp(r, {i * 2 + 6, 0, 1, i * 2});
    }
    return r;
}

// Fills the gun, flight and impact picture lists. The list offsets are in bytes and halved to
// words. A slot is 4 bytes with the code in its second word, so slot f is read at offset 4 * f;
// gun phase 8 picks slot 2.
consteval auto frame_lists() {
    std::array<std::uint16_t, SHOT_FRAME_LIST_BYTES / 2> w{};
    for (std::size_t family = 0; family < 2; ++family) {
        for (std::size_t e = 0; e < SHOT_ENTRIES; ++e) {
            for (std::size_t p = 0; p < SHOT_POWERS; ++p) {
                for (std::size_t f = 0; f < SHOT_FRAME_SLOTS; ++f) {
                    w[shot_gun_frames_at(family, e, p) / 2 + 2 * f + 1] = shot_gun_code(family, e, p, f);
                    w[shot_flight_frames_at(family, e, p) / 2 + 2 * f + 1] = shot_flight_code(family, e, p, f);
                }
            }
        }
    }
    for (std::size_t k = 0; k < SHOT_KINDS; ++k) {
        for (std::size_t g = 0; g < SHOT_IMPACT_GROUPS; ++g) {
            // impact_frame counts its offset down, so these slots play from the highest used one
            // to slot 0.
            for (std::size_t f = 0; f < SHOT_IMPACT_SLOTS; ++f)
                w[shot_impact_frames_at(k, g) / 2 + 2 * f + 1] = shot_impact_code(k, g, f);
        }
    }
    return w;
}

}  // namespace

// Arrays with stamped links are constinit but not const, so their slots can still be written at
// run time. The flight records and picture lists hold no links and are const.
constinit std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * SHOT_TEMPLATE_WORDS> ship0_shot_list_1_templates =
    pair_templates(false);
constinit std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * SHOT_TEMPLATE_WORDS> ship0_shot_list_2_templates =
    pair_templates(true);
// Twice the size of the other two, for the second template of each pair.
constinit std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2 * SHOT_TEMPLATE_WORDS> ship0_shot_list_3_templates =
    third_templates();
// Reached through the outer lists below; the volley never indexes these inner lists directly.
constinit std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2> ship0_shot_list_1_links = two_number_lists<1>();
constinit std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2> ship0_shot_list_2_links = two_number_lists<2>();
constinit std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2> ship0_shot_list_3_links = two_number_lists<3>();
constinit std::array<std::uint16_t, SHOT_ENTRIES * 2> ship0_shot_lists_1 = six_link_list<1>();
constinit std::array<std::uint16_t, SHOT_ENTRIES * 2> ship0_shot_lists_2 = six_link_list<2>();
constinit std::array<std::uint16_t, SHOT_ENTRIES * 2> ship0_shot_lists_3 = six_link_list<3>();

// One flight and one impact table per kind; the number in the name is the kind plus 1, as with the
// update routines.
constinit ShotLinkTable player_shot_1_flight_table = link_table_words(), player_shot_1_impact_table = link_table_words();
constinit ShotLinkTable player_shot_2_flight_table = link_table_words(), player_shot_2_impact_table = link_table_words();
constinit ShotLinkTable player_shot_3_flight_table = link_table_words(), player_shot_3_impact_table = link_table_words();
constinit ShotLinkTable player_shot_4_flight_table = link_table_words(), player_shot_4_impact_table = link_table_words();
constinit ShotLinkTable player_shot_5_flight_table = link_table_words(), player_shot_5_impact_table = link_table_words();
constinit ShotLinkTable player_shot_6_flight_table = link_table_words(), player_shot_6_impact_table = link_table_words();
constinit ShotLinkTable player_shot_7_flight_table = link_table_words(), player_shot_7_impact_table = link_table_words();
constinit ShotLinkTable player_shot_8_flight_table = link_table_words(), player_shot_8_impact_table = link_table_words();

const ShotFlightRecords player_shot_flight_records[SHOT_KINDS] = {
    flight_records(0), flight_records(1), flight_records(2), flight_records(3),
    flight_records(4), flight_records(5), flight_records(6), flight_records(7)};

constinit ShotImpactRecords player_shot_impact_records[SHOT_KINDS] = {
    impact_records(0), impact_records(1), impact_records(2), impact_records(3),
    impact_records(4), impact_records(5), impact_records(6), impact_records(7)};

const std::array<std::uint16_t, SHOT_FRAME_LIST_BYTES / 2> player_shot_frame_lists = frame_lists();

// Indexed by the shot's stored power / 2 in impact_frame, for kind 1 only. The sixth entry is for
// power 10, which needs both shot power 8 and a style with bit 2 set.
const std::uint32_t player_shot_2_frame_set_table[6] = {0x8000A000, 0x8000B000, 0x8000C000,
                                                        0x8000D000, 0x8000E000, 0x8000F800};
