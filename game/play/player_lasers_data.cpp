// The lasers' templates and frame lists: muzzle templates and scripts, header, glow, segment and
// front templates, the impact table and the laser damage table.
//
// The sprite codes of the scripts and frame lists are this program's own numbering (a run of
// codes per list, from LASER_CODES), not the retail pictures; sprite offsets and size words that
// the game does not give are 0.
#include <cstddef>
#include <cstdint>

#include "game/play/laser_tables.hpp"
#include "game/tables/table_checks.hpp"

namespace {

// Narrows modulo 65536, so negative offsets become their two's complement words: -2048 is stored
// as 0xF800.
constexpr std::uint16_t w(int v) { return static_cast<std::uint16_t>(v); }

// First codes of the lists.
constexpr std::uint16_t LASER_CODES = 0x0C00;
// Ten codes of each group's sixteen are used by the segment lists; the runs from here to the
// impacts must not overlap. This one covers 0x0C00-0x0C3F with its four groups.
constexpr std::uint16_t SEGMENT_CODES = LASER_CODES;            // 16 per kind group
constexpr std::uint16_t FRONT_CODES = LASER_CODES + 0x40;       // 2 per kind group
// Four kinds of eight frames fill 0x0C50-0x0C6F exactly, so a ninth frame or a fifth kind would
// run into the ship glow codes.
constexpr std::uint16_t MUZZLE_CODES = LASER_CODES + 0x50;      // 8 per laser kind
constexpr std::uint16_t SHIP_GLOW_CODES = LASER_CODES + 0x70;   // 6 per glow group
// Three groups of 15 end at 0x0CBC, just below the impact codes at 0x0CC0.
constexpr std::uint16_t OPTION_GLOW_CODES = LASER_CODES + 0x90; // 3 per power, 15 per group
constexpr std::uint16_t IMPACT_CODES = LASER_CODES + 0xC0;      // 4 per kind group

// The kind words of the laser parts: live bit and kind.
constexpr std::uint16_t part_kind(int kind) { return w(0x8000 | kind); }
// The order must match the part routine tables, which are indexed by 5 x group + part. The hyper
// option glow is 5 x 3 + 4 = 19, the last of the 20 kinds.
constexpr int KIND_SEGMENT = 0, KIND_FRONT = 1, KIND_MUZZLE = 2, KIND_SHIP_GLOW = 3, KIND_OPTION_GLOW = 4;
// Laser kind groups a, b, strong, hyper: five kinds each.
constexpr int kind_of(int group, int part) { return 5 * group + part; }

// Group b alone gets 0x0300 in word 14. The nested stamps mark three link slots, each given as
// first byte offset, byte stride and count, and each call returns a new copy of the template.
consteval MuzzleTemplate muzzle(int group) {
    MuzzleTemplate t{};
    t[0] = part_kind(kind_of(group, KIND_MUZZLE));
    t[14] = group == 1 ? 0x0300 : 0x0A00;
    return slot_placeholders_stamp(slot_placeholders_stamp(slot_placeholders_stamp(t, {MUZZLE_SCRIPT_SLOT, 4, 1}),
                                                           {MUZZLE_GLOW_SLOT, 4, 1}),
                                   {MUZZLE_HEADER_SLOT, 4, 1});
}

template <std::size_t N>
consteval std::array<MuzzleTemplate, N> muzzles(int first_group, int second_group) {
    // Entries 0-4 take the first group and the rest the second, so a table of five never uses its
    // second argument.
    std::array<MuzzleTemplate, N> t{};
    for (std::size_t i = 0; i < N; ++i) t[i] = muzzle(i < 5 ? first_group : second_group);
    return t;
}

template <std::size_t N>
consteval std::array<std::uint16_t, N> links(std::size_t count) {
    // A link takes two words, so N has to be twice the count for the slots to fill the array: ten
    // links need 20 words.
    return slot_placeholders_stamp(std::array<std::uint16_t, N>{}, {0, 4, count});
}

// Eight frames; the start of the laser at `start` (0-based), the end after the eighth.
consteval MuzzleScript muzzle_script(int kind_group, std::size_t start) {
    // Each frame is three words: the control word, then the sprite code as a long whose high word
    // stays 0. For the strong kind (group 2, start 2), frame 2 puts the start mark in word 6 and
    // code 0x0C62 in word 8. A start of 8 or more would leave the script with no start mark.
    MuzzleScript s{};
    for (std::size_t i = 0; i < 8; ++i) {
        s[3 * i] = i == start ? MUZZLE_SCRIPT_START : 0;
        s[3 * i + 2] = w(MUZZLE_CODES + 8 * kind_group + static_cast<int>(i));
    }
    // The end mark stands where a ninth frame's control word would be, so the script is 25 words
    // long at least.
    s[3 * 8] = MUZZLE_SCRIPT_END;
    return s;
}

// The extent is written twice, in words 4 and 5, the places of extent_high and extent_low in the
// LaserHeader layout.
constexpr HeaderTemplate header(std::uint16_t extent) { return {0x8000, 0x0800, 0, 0, extent, extent, 0}; }

// Glow groups: 0 kind a, 1 kind b, 2 strong of ship type 0, 3 strong of ship type 2, 4 hyper.
consteval GlowTemplate glow(int glow_group) {
    // Groups 2 and 3 share the strong part kinds and the same offsets, so the colour word is all
    // that separates the two ship types. Group 4 maps to kind group 3, giving kind words 0x8012
    // and 0x8013.
    const int kind_group = glow_group <= 1 ? glow_group : glow_group == 4 ? 3 : 2;
    const int look = glow_group <= 1 ? 0 : glow_group == 4 ? 2 : 1;
    constexpr int offsets[3][3] = {{-2048, -1280, 0x0828}, {-2560, -1792, 0x0A38}, {-4608, -2560, 0x0E50}};
    const std::uint16_t colour = glow_group == 3 ? 1 : 0;
    GlowTemplate t{};
    t[0] = part_kind(kind_of(kind_group, KIND_SHIP_GLOW));
    t[1] = w(offsets[look][0]), t[2] = w(offsets[look][1]), t[3] = w(offsets[look][2]);
    t[8] = colour;
    t[11] = 20, t[12] = 20;
    // The option glow's half starts here; words 0-12 belong to the ship glow, and
    // laser_parts_spawn splits the template at this word.
    t[13] = part_kind(kind_of(kind_group, KIND_OPTION_GLOW));
    t[14] = colour;
    t[17] = 0x0001;
    t[18] = 8, t[19] = 8;
    t[20] = 0xFFFF;
    return slot_placeholders_stamp(slot_placeholders_stamp(t, {GLOW_SHIP_FRAMES_SLOT, 4, 1}), {GLOW_OPTION_SETS_SLOT, 4, 1});
}

consteval SegmentTemplate segment(int kind_group) {
    SegmentTemplate t{};
    t[0] = part_kind(kind_of(kind_group, KIND_SEGMENT));
    t[6] = 40;
    return slot_placeholders_stamp(t, {SEGMENT_FRAMES_SLOT, 4, 1});
}
// The five power entries are equal copies, since a segment template depends on its kind group
// alone.
consteval std::array<SegmentTemplate, 5> segments(int kind_group) {
    std::array<SegmentTemplate, 5> t{};
    for (auto& s : t) s = segment(kind_group);
    return t;
}

// The damage table's rows: style 2, 4, 6 of ship type 0, the same of ship type 2, hyper.
constexpr std::uint16_t damage_rows[7][5] = {
    {148, 150, 152, 154, 156}, {156, 160, 164, 168, 172}, {158, 162, 166, 170, 174},
    {142, 144, 146, 148, 150}, {156, 160, 164, 168, 172}, {160, 164, 168, 172, 176},
    {150, 152, 154, 156, 158},
};

// The power index must be 0-4. It picks the damage from the row, and being consteval, an index
// past the row would fail to compile instead of reading on.
consteval FrontTemplate front(int kind_group, int power_index, int damage_row) {
    FrontTemplate t{};
    t[0] = part_kind(kind_of(kind_group, KIND_FRONT));
    constexpr int looks[4][3] = {{-2048, -1024, 0x0820}, {-2560, -1536, 0x0A30}, {-3072, -2048, 0x0C40},
                                 {-2560, -2304, 0x0A48}};
    // Powers pair up as looks 0, 0, 1, 1, 2 through the integer division; hyper uses look 3 at
    // every power.
    const int look = kind_group == 3 ? 3 : power_index / 2;
    t[1] = w(looks[look][0]), t[2] = w(looks[look][1]), t[3] = w(looks[look][2]);
    t[8] = damage_rows[damage_row][power_index];
    t[13] = 4;
    // The same value goes in both bytes and shrinks with power: 0x0505 at index 0, 0x0101 at index
    // 4.
    const int timer = 5 - power_index;
    t[14] = w(timer << 8 | timer);
    t[15] = w(-0x400);
    return slot_placeholders_stamp(t, {FRONT_FRAMES_SLOT, 4, 1});
}
consteval std::array<FrontTemplate, 5> fronts(int kind_group, int damage_row) {
    std::array<FrontTemplate, 5> t{};
    for (int p = 0; p < 5; ++p) t[static_cast<std::size_t>(p)] = front(kind_group, p, damage_row);
    return t;
}

// Flattens the rows that the front templates also read, so both agree on damage. Row 4 at power
// index 3 lands in word 23 as 168.
constexpr std::array<std::uint16_t, 35> damage_table() {
    std::array<std::uint16_t, 35> t{};
    for (std::size_t r = 0; r < 7; ++r)
        for (std::size_t p = 0; p < 5; ++p) t[5 * r + p] = damage_rows[r][p];
    return t;
}

// Writes N longs with a zero high word, the code in each odd word. A run of two from 0x0C42 gives
// 0, 0x0C42, 0, 0x0C43.
template <std::size_t N>
constexpr std::array<std::uint16_t, 2 * N> code_run(std::uint16_t first) {
    std::array<std::uint16_t, 2 * N> t{};
    for (std::size_t i = 0; i < N; ++i) t[2 * i + 1] = w(first + static_cast<int>(i));
    return t;
}

// A frame is five words with the code in the fourth; the others stay 0. Group 2, frame 1 puts
// 0x0CC9 in word 8.
constexpr std::array<std::array<std::uint16_t, 20>, 4> impact_frames() {
    std::array<std::array<std::uint16_t, 20>, 4> t{};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t f = 0; f < 4; ++f) t[g][5 * f + 3] = w(IMPACT_CODES + static_cast<int>(4 * g + f));
    return t;
}

// Each entry holds 30 in its second word and a link at byte 4. The word index steps by four, so
// this fits only while IMPACT_ENTRY_BYTES is 8.
consteval std::array<std::uint16_t, IMPACT_ENTRIES * IMPACT_ENTRY_BYTES / 2> impact_table() {
    std::array<std::uint16_t, IMPACT_ENTRIES * IMPACT_ENTRY_BYTES / 2> t{};
    for (std::size_t e = 0; e < IMPACT_ENTRIES; ++e) t[4 * e + 1] = 30;
    return slot_placeholders_stamp(t, {4, IMPACT_ENTRY_BYTES, IMPACT_ENTRIES});
}

}  // namespace

// Tables with link slots are writable and constinit, so their placeholders are in place before any
// dynamic initialisation runs; the tables without links are const. Here entries 0-4 are kind a and
// 5-9 kind b.
constinit std::array<MuzzleTemplate, 10> option_power_value = muzzles<10>(0, 1);
// All ten are equal, both halves being the strong group.
constinit std::array<MuzzleTemplate, 10> option_strong_param = muzzles<10>(2, 2);
constinit std::array<MuzzleTemplate, 5> option_hyper_param = muzzles<5>(3, 3);
constinit std::array<std::uint16_t, 20> option_power_values = links<20>(10);
constinit std::array<std::uint16_t, 20> option_strong_params = links<20>(10);
constinit std::array<std::uint16_t, 10> option_hyper_params = links<10>(5);

// The laser starts on the fourth frame for kinds a and b, the third for strong, the second for
// hyper.
const MuzzleScript laser_muzzle_script_a = muzzle_script(0, 3);
const MuzzleScript laser_muzzle_script_b = muzzle_script(1, 3);
const MuzzleScript laser_muzzle_script_strong = muzzle_script(2, 2);
const MuzzleScript laser_muzzle_script_hyper = muzzle_script(3, 1);

const std::array<HeaderTemplate, 5> laser_header_templates = {header(0x180), header(0x1C0), header(0x2C0),
                                                              header(0x3C0), header(0x500)};
const std::array<HeaderTemplate, 5> laser_strong_header_templates = {header(0x180), header(0x200), header(0x2C0),
                                                                     header(0x3C0), header(0x540)};
// The largest extent of all the header templates, and the same one at every power, as hyper has a
// single template.
const HeaderTemplate laser_hyper_header_template = header(0x680);

// Indexed by glow group, so the order here must follow the group numbers that glow() takes.
constinit std::array<GlowTemplate, 5> laser_glow_templates = {glow(0), glow(1), glow(2), glow(3), glow(4)};
constinit std::array<std::array<std::uint16_t, 10>, 3> laser_option_glow_sets = {links<10>(5), links<10>(5),
                                                                                  links<10>(5)};
// Three groups of five sets, each five words long: the link takes the first two words and the
// other three stay 0.
constinit std::array<std::array<std::array<std::uint16_t, 5>, 5>, 3> laser_option_glow_frame_sets = []() consteval {
    std::array<std::array<std::array<std::uint16_t, 5>, 5>, 3> t{};
    for (auto& group : t)
        for (auto& set : group) set = slot_placeholders_stamp(std::array<std::uint16_t, 5>{}, {0, 4, 1});
    return t;
}();
const std::array<std::array<std::uint16_t, 12>, 3> laser_ship_glow_frames = {
    code_run<6>(SHIP_GLOW_CODES), code_run<6>(SHIP_GLOW_CODES + 6), code_run<6>(SHIP_GLOW_CODES + 12)};
// Codes advance by 3 per power and 15 per group, so group 1 at power index 2 starts at 0x0CA5.
const std::array<std::array<std::array<std::uint16_t, 6>, 5>, 3> laser_option_glow_frames = [] {
    std::array<std::array<std::array<std::uint16_t, 6>, 5>, 3> t{};
    for (std::size_t g = 0; g < 3; ++g)
        for (std::size_t p = 0; p < 5; ++p) t[g][p] = code_run<3>(w(OPTION_GLOW_CODES + static_cast<int>(15 * g + 3 * p)));
    return t;
}();

constinit std::array<SegmentTemplate, 5> option_sprites_a_00_ = segments(0);
constinit std::array<SegmentTemplate, 5> option_sprites_a_01_ = segments(1);
constinit std::array<SegmentTemplate, 5> option_strong_sprite_a_ = segments(2);
constinit SegmentTemplate option_hyper_sprite_a_00 = segment(3);
constinit std::array<std::uint16_t, 4> option_sprites_a_tables = links<4>(2);
constinit std::array<std::uint16_t, 10> option_sprites_a_00 = links<10>(5);
constinit std::array<std::uint16_t, 10> option_sprites_a_01 = links<10>(5);
constinit std::array<std::uint16_t, 10> option_strong_sprites_a = links<10>(5);
// Keeps the five link slots of the other kinds although hyper has only one segment template.
constinit std::array<std::uint16_t, 10> option_hyper_sprites_a = links<10>(5);
const std::array<std::array<std::uint16_t, 20>, 4> laser_segment_frames = {
    code_run<10>(SEGMENT_CODES), code_run<10>(SEGMENT_CODES + 16), code_run<10>(SEGMENT_CODES + 32),
    code_run<10>(SEGMENT_CODES + 48)};

// The fronts' damage words: rows of the damage table (strong: style 4's rows).
constinit std::array<FrontTemplate, 5> option_sprites_b_00_ = fronts(0, 0);
constinit std::array<FrontTemplate, 5> option_sprites_b_01_ = fronts(1, 3);
constinit std::array<FrontTemplate, 5> option_strong_sprites_b_00_ = fronts(2, 1);
// Equal in content to the set above, because damage rows 1 and 4 hold the same values; a change to
// either row makes them differ.
constinit std::array<FrontTemplate, 5> option_strong_sprites_b_01_ = fronts(2, 4);
constinit std::array<FrontTemplate, 5> option_hyper_sprite_b_ = fronts(3, 6);
constinit std::array<std::uint16_t, 4> option_sprites_b_tables = links<4>(2);
constinit std::array<std::uint16_t, 8> option_strong_sprites_b_tables = links<8>(4);
constinit std::array<std::uint16_t, 10> option_sprites_b_00 = links<10>(5);
constinit std::array<std::uint16_t, 10> option_sprites_b_01 = links<10>(5);
constinit std::array<std::uint16_t, 10> option_strong_sprites_b_00 = links<10>(5);
constinit std::array<std::uint16_t, 10> option_strong_sprites_b_01 = links<10>(5);
constinit std::array<std::uint16_t, 10> option_hyper_sprites_b = links<10>(5);
const std::array<std::array<std::uint16_t, 4>, 4> laser_front_frames = {
    code_run<2>(FRONT_CODES), code_run<2>(FRONT_CODES + 2), code_run<2>(FRONT_CODES + 4), code_run<2>(FRONT_CODES + 6)};

constinit std::array<std::uint16_t, IMPACT_ENTRIES * IMPACT_ENTRY_BYTES / 2> D_002576C0 = impact_table();
const std::array<std::array<std::uint16_t, 20>, 4> laser_impact_frames = impact_frames();

// Seven rows of five words, at byte offset 10 x row + 2 x power index. Hyper is row 6, so its top
// power is at byte 68 and holds 158.
const std::array<std::uint16_t, 35> laser_segment_spawn_table = damage_table();
