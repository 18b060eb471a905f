// The stage-1 boss's fixed tables. The sprite codes of the sides, the gatling, the turrets and the
// core are unknown to this program: they are 0. So are the colours of the five sprite palettes:
// they are the program's neutral colours, each in the hue of the palette slot it is loaded into,
// and the three flashes fade from white back to those palettes over their whole 32 colours.
#include "game/bosses/stage1_boss.hpp"
#include "game/bosses/stage1_boss_local.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace stage1_boss {

namespace {

// Stores a negative offset as its 16-bit pattern, -512 as 0xFE00. Without the cast, a negative
// constant in a braced list of unsigned words doesn't compile.
constexpr std::uint16_t w(int v) { return static_cast<std::uint16_t>(v); }

// Builds 24 regular records in two groups of 12, then a 16-word tail. The two number formulas join
// without a gap, 0x1A5B to 0x1A66 and 0x1A67 to 0x1A72; only the offsets and word 4 differ between
// the groups. Words that aren't set stay 0.
constexpr std::array<std::uint16_t, ENTRANCE_RECORDS * ENTRANCE_RECORD_WORDS> entrance_records() {
    std::array<std::uint16_t, ENTRANCE_RECORDS * ENTRANCE_RECORD_WORDS> t{};
    for (std::size_t r = 0; r < 24; ++r) {
        const bool first = r < 12;
        const std::size_t at = r * ENTRANCE_RECORD_WORDS;
        t[at + 1] = static_cast<std::uint16_t>(first ? 0x1A5B + r : 0x1A67 + (r - 12));
        t[at + 2] = w(first ? -0x1A00 : -0x2000);
        t[at + 3] = w(first ? -0x1200 : -0x1B00);
        t[at + 4] = first ? 0x1A90 : 0x20D8;
    }
    // Records 24 and 25 are also the template of the breakable bullet a (kind 15).
    constexpr std::uint16_t tail[16] = {0xA201, w(-512), w(-512), 0, 0, 0x0210, 0x0080, 0x0080,
                                        0x0080, 0x0080, 8,       0, 0, 0,      0,      0};
    for (std::size_t i = 0; i < 16; ++i) t[24 * ENTRANCE_RECORD_WORDS + i] = tail[i];
    return t;
}

// A triangle wave: it falls from 0xC000 at entry 0 to 0x4000 at entry 16 and climbs to 0xB800 at
// entry 31. One more step of 0x0800 would give 0xC000 again, so an index that wraps at 32 moves
// without a jump. Both halves of each pair are equal.
constexpr std::array<ZoomPair, 32> rotor_offsets() {
    std::array<ZoomPair, 32> t{};
    for (std::size_t i = 0; i < 32; ++i) {
        const auto v = static_cast<std::uint16_t>(i <= 16 ? 0xC000 - 0x0800 * i : 0x4000 + 0x0800 * (i - 16));
        t[i] = {v, v};
    }
    return t;
}

// Repeats one pattern of eight records through the whole table, so record 8 is record 0 again.
// Changing one of the eight changes every repeat of it.
constexpr std::array<ChainRecord, CHAIN_RECORDS> blast_chain() {
    constexpr ChainRecord first[8] = {
        {133, 0, -6144, -1024, arcade_byte_pair(0xC0, 4), {}},
        {135, 0, -3072, 2048, arcade_byte_pair(0x40, 4), {}},
        {13, 0, -512, 0, arcade_byte_pair(0x00, 4), {}},
        {135, 64, -2560, -2048, arcade_byte_pair(0xC0, 4), {}},
        {135, 64, 1024, -3072, arcade_byte_pair(0xC0, 4), {}},
        {7, 0, -6144, 2048, arcade_byte_pair(0x40, 4), {}},
        {5, 64, 3072, 1024, arcade_byte_pair(0x40, 4), {}},
        {13, 64, -2560, 0, arcade_byte_pair(0x80, 4), {}},
    };
    std::array<ChainRecord, CHAIN_RECORDS> t{};
    for (std::size_t i = 0; i < CHAIN_RECORDS; ++i) t[i] = first[i % 8];
    return t;
}

// Closes each list below. The lists have different lengths and carry no count, and no real entry
// starts with a negative number, so a new list needs this entry too.
constexpr ListEntry END{-1, 0, 0, 0, 0, 0};

}  // namespace

// Rows carry no name and are told apart only by position, so their order must match the entity
// indices. Rows 1 and 3 are the same except that their ninth and tenth values, 0x0780 and 0x0500,
// are swapped, as for a mirrored pair.
const std::array<Template, ENTITY_COUNT> stage1_boss_entities{{
    {0xA001, 0, 0, 0, 0, 0, 0x0E00, 0x1780, 0x0800, 0x0800, 0x7FFF, arcade_byte_pair(0, 16), PALETTE_BODY, 0},
    {0xA001, 0, 0, 0, 0, 0, 0x0B00, 0x0D00, 0x0780, 0x0500, 0x7FFF, arcade_byte_pair(0, 16), PALETTE_SIDE, 0},
    {0x8000, 0x8000, 0x8000, 0x8240, 0, 0, 0x0B00, 0x0D00, 0x0780, 0x0500, 0, arcade_byte_pair(0, 16), PALETTE_SIDE, 0},
    {0xA001, 0, 0, 0, 0, 0, 0x0B00, 0x0D00, 0x0500, 0x0780, 0x7FFF, arcade_byte_pair(0, 16), PALETTE_SIDE, 0},
    {0x8000, 0x8000, 0x8000, 0x82C0, 0, 0, 0x0B00, 0x0D00, 0x0780, 0x0500, 0, arcade_byte_pair(0, 16), PALETTE_SIDE, 0},
    {0x8000, 0, 0, 0, 0, 0x0808, 0, 0, 0, 0, 0, arcade_byte_pair(0, 16), PALETTE_GATLING, 0},
    {0x8000, arcade_byte_pair(32, 32), arcade_byte_pair(32, 32), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0x0008, 0x1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};

const std::array<std::uint16_t, STATE_WORDS> stage1_boss_state_init{0x0001, 0x6C00, 0x0000, 0x9000, 0x0000, 0x9000,
                                                                   10800,  0};

// This table and the next pull against each other: volleys go up while the wait goes down. Taken
// entry by entry, 32 volleys with a wait of 10 come to about 320 counts and 64 with a wait of 3 to
// about 192, so the last level fires twice as often in less time.
const std::array<std::uint8_t, 8> stage1_boss_turret_volleys{32, 32, 32, 40, 48, 56, 60, 64};
const std::array<std::uint8_t, 8> stage1_boss_turret_shot_waits{10, 8, 6, 4, 4, 3, 3, 3};
const std::array<std::uint8_t, 8> stage1_boss_beam_waits{72, 64, 56, 48, 44, 40, 36, 32};
const std::array<std::int16_t, 8> stage1_boss_beam_speeds{-4, -4, -4, -4, -2, 0, 2, 4};
const std::array<LevelPair, 8> stage1_boss_gatling_levels{
    {{3, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {8, 4}, {8, 4}, {9, 5}}};
const std::array<std::int16_t, 3> stage1_boss_normal_rounds{3, 2, -1};

// The three waypoint tables share the same eight second coordinates in the same order, between
// 0x1400 and 0x2400; only the first coordinate tells them apart.
const std::array<CoordOffset, 8> stage1_boss_wander_waypoints{{{0x5C00, 0x2200}, {0x6000, 0x2400}, {0x5E00, 0x1800},
                                                               {0x5800, 0x2200}, {0x5A00, 0x1400}, {0x6000, 0x2000},
                                                               {0x5E00, 0x1400}, {0x5800, 0x2000}}};
const std::array<CoordOffset, 8> stage1_boss_sway_waypoints{{{0x6A00, 0x2200}, {0x6800, 0x2400}, {0x6C00, 0x1800},
                                                             {0x6800, 0x2200}, {0x6A00, 0x1400}, {0x6C00, 0x2000},
                                                             {0x6C00, 0x1400}, {0x6800, 0x2000}}};
// Each point is the matching point of stage1_boss_sway_waypoints moved by 0x0A00 in the first
// coordinate, 0x6A00 becoming 0x7400. A change to one path needs the same change in the other to
// keep them parallel.
const std::array<CoordOffset, 8> stage1_boss_sway_b_waypoints{{{0x7400, 0x2200}, {0x7200, 0x2400}, {0x7600, 0x1800},
                                                               {0x7200, 0x2200}, {0x7400, 0x1400}, {0x7600, 0x2000},
                                                               {0x7600, 0x1400}, {0x7200, 0x2000}}};
const std::array<ZoomPair, 32> stage1_boss_rotor_offsets = rotor_offsets();
const std::array<ArcadeLong, 32> stage1_boss_right_side_sprites{};
const std::array<ArcadeLong, 32> stage1_boss_left_side_sprites{};
const std::array<ArcadeLong, 32> stage1_boss_turret_sprites{};
const std::array<std::array<ArcadeLong, GATLING_FRAMES>, GATLING_ROWS> stage1_boss_gatling_sprites{};
const ArcadeLong stage1_boss_core_sprite{};
const std::array<std::uint16_t, ENTRANCE_RECORDS * ENTRANCE_RECORD_WORDS> stage1_entrance_data = entrance_records();

const ListEntry stage1_boss_right_wreck_debris[] = {
    {0, 13, 0, 512, 0, 0},       {7, 5, 0, -2048, 1024, 1},       {6, 3, 0, -512, 0, 0},
    {9, 3, 0, -2560, -1024, 0},  {4, 135, 64, -2560, -1024, 2},   {9, 3, 0, -4096, 0, 0},
    {12, 4, 0, 512, 0, 3},       {8, 133, 0, -2560, 1536, 0},     END};
// The mirror of the right side's list: only the sign of the fifth value differs, 1024 there being
// -1024 here. Edit both lists together.
const ListEntry stage1_boss_left_wreck_debris[] = {
    {0, 13, 0, 512, 0, 0},       {7, 5, 0, -2048, -1024, 1},      {6, 3, 0, -512, 0, 0},
    {9, 3, 0, -2560, 1024, 0},   {4, 135, 64, -2560, 1024, 2},    {9, 3, 0, -4096, 0, 0},
    {12, 4, 0, 512, 0, 3},       {8, 133, 0, -2560, -1536, 0},    END};
const ListEntry stage1_boss_right_wreck_blasts[] = {
    {0, 13, 0, 512, 0, arcade_byte_pair(0x00, 8)},
    {1, 5, 0, -2048, 1024, arcade_byte_pair(0x00, 4)},
    {2, 3, 0, -512, 0, 0},
    {3, 3, 0, -2560, -1024, 0},
    END};
// Mirrors the right side's blasts in the same way, by the sign of the fifth value alone.
const ListEntry stage1_boss_left_wreck_blasts[] = {
    {0, 13, 0, 512, 0, arcade_byte_pair(0x00, 8)},
    {1, 5, 0, -2048, -1024, arcade_byte_pair(0x00, 4)},
    {2, 3, 0, -512, 0, 0},
    {3, 3, 0, -2560, 1024, 0},
    END};
// Has the same kinds, flags and first offsets as the eight blast chain records, with the second
// offset halved: 2048 in the chain is 1024 here.
const ListEntry stage1_boss_body_debris[] = {
    {0, 133, 0, -6144, -512, 0}, {2, 135, 0, -3072, 1024, 0}, {4, 13, 0, -512, 0, 0},
    {5, 135, 64, -2560, -1024, 0}, {6, 135, 64, 1024, -1536, 0}, {5, 7, 0, -6144, 1024, 0},
    {8, 5, 64, 3072, 512, 0},     {9, 13, 64, -2560, 0, 1},     END};
// Keeps the kinds, flags and second offsets of the first four entries of the list above, but
// strings them out in a row, each 1024 beyond the last, from -7168 to -10240.
const ListEntry stage1_boss_body_debris_b[] = {
    {0, 133, 0, -7168, -512, 0}, {2, 135, 0, -8192, 1024, 0}, {4, 13, 0, -9216, 0, 0}, {5, 135, 64, -10240, -1024, 0},
    END};
// Uses the offsets of stage1_boss_body_debris with kind 13 throughout. The high byte of the last
// value climbs by 0x20 per entry, so the eight entries go exactly once round a byte.
const ListEntry stage1_boss_final_blasts[] = {
    {0, 13, 0, -6144, -512, arcade_byte_pair(0x00, 8)},
    {1, 13, 0, -3072, 1024, arcade_byte_pair(0x20, 8)},
    {2, 13, 0, -512, 0, arcade_byte_pair(0x40, 8)},
    {3, 13, 64, -2560, -1024, arcade_byte_pair(0x60, 8)},
    {4, 13, 64, 1024, -1536, arcade_byte_pair(0x80, 8)},
    {5, 13, 0, -6144, 1024, arcade_byte_pair(0xA0, 8)},
    {6, 13, 64, 3072, 512, arcade_byte_pair(0xC0, 8)},
    {7, 13, 64, -2560, 0, arcade_byte_pair(0xE0, 8)},
    END};
const std::array<ChainRecord, CHAIN_RECORDS> stage1_boss_blast_chain = blast_chain();

// Order matters to ports_rage: entry 0 fires at the aim plus the spread and entry 1 at the aim
// minus it. Swapping the two would make their streams cross instead of opening. Entries 2 and 3
// are the inner pair, fired at plus and minus 2.
const std::array<CoordOffset, 4> stage1_boss_port_offsets{{{-1152, -896}, {-1152, 896}, {-2688, -576}, {-2688, 576}}};
// Entries 2 and 3 lie 640 beyond 0 and 1 on the same two columns. The spread attack uses only the
// first two, the rage attack all four.
const std::array<CoordOffset, 4> stage1_boss_front_gun_offsets{
    {{-5312, -1024}, {-5312, 1024}, {-5952, -1024}, {-5952, 1024}}};
// In the order of the packed turret bytes. The pairs aren't exact mirrors, 0x0400 facing -0x03C0
// and 0x0600 facing -0x0640, so one side can't be worked out from the other.
const std::array<CoordOffset, 4> stage1_boss_turret_offsets{
    {{0x09C0, 0x0400}, {0x09C0, -0x03C0}, {0x0F40, 0x0600}, {0x0F40, -0x0640}}};
// Symmetric about row 7, the centred gun: rows 7 - k and 7 + k share the first offset and have
// opposite second ones. gatling_c reaches a row by adding 7 to the gun position.
const std::array<CoordOffset, GATLING_ROWS> stage1_boss_gatling_muzzles{
    {{-960, 1344}, {-1024, 1152}, {-1152, 1024}, {-1280, 768}, {-1344, 640}, {-1344, 384}, {-1408, 192}, {-1408, 0},
     {-1408, -192}, {-1344, -384}, {-1344, -640}, {-1280, -768}, {-1152, -1024}, {-1024, -1152}, {-960, -1344}}};
const std::array<std::int16_t, 8> stage1_boss_turret_speeds{-7, -7, -6, -5, -4, -3, 3, 7};
// The speed word of the first shell; the second gets one more, so level index 0 sends -4 and then
// -3. The Ivory Crown edition skips this table and starts from -3.
const std::array<std::int16_t, 8> stage1_boss_shell_burst_speed_levels{-4, -4, -4, -3, -1, 1, 3, 5};
// Together with the steps below this sets how far the ports open. At level index 7, ten shots with
// a step of 4 take the spread from 8 to 44. No entry may be 0, as ports_rage lowers the count
// before testing it and would wrap to 65535.
const std::array<std::uint8_t, 8> stage1_boss_rage_shots{3, 4, 5, 6, 7, 8, 9, 10};
const std::array<std::uint8_t, 8> stage1_boss_rage_spread_steps{11, 10, 9, 8, 7, 6, 5, 4};
const std::array<std::uint8_t, 8> stage1_boss_front_gun_shots{1, 2, 3, 4, 4, 5, 5, 6};
// The spread attack fires just two volleys, so this is the single gap between them, from 48 down
// to 12.
const std::array<std::uint8_t, 8> stage1_boss_front_spread_waits{48, 32, 24, 16, 16, 14, 14, 12};
// Holds the same eight values as stage1_boss_rage_spread_steps but is a separate table;
// ports_rage_start reads the other one, so a change here doesn't reach it.
const std::array<std::uint8_t, 8> D_0028DC38{11, 10, 9, 8, 7, 6, 5, 4};

// Sixteen numbers in a row, 0x1A4B to 0x1A5A. They start right after the entrance table's last,
// 0x1A4A, and end right before the entrance records' first, 0x1A5B, so none of the three runs can
// grow without overlapping another.
const std::array<ArcadeLong, 16> stage1_boss_shell_table = [] {
    std::array<ArcadeLong, 16> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = arcade_long_make(static_cast<std::uint32_t>(0x1A4B + i));
    return t;
}();
const std::array<ArcadeLong, 16> stage1_boss_entrance_table = [] {
    std::array<ArcadeLong, 16> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = arcade_long_make(static_cast<std::uint32_t>(0x1A3B + i));
    return t;
}();
const Template stage1_boss_shell_start_table{0x8001, w(-1024), w(-512), 0,      0x01B8, 0x0410, 0x0200,
                                             0x0200, 0x0200,   0x0200,  0x7FFF, 0,      arcade_byte_pair(26, 0), 0};
// Matches the tail of the entrance records field by field except for the first word, 0x8000 here
// and 0xA201 there.
const Template stage1_boss_entrance_start_table_2{0x8000, w(-512), w(-512), 0, 0, 0x0210, 0x0080,
                                                  0x0080, 0x0080,  0x0080,  8, 0, 0,      0};
const std::array<Template, 2> stage1_boss_breakable_bullet_b_start_table{{
    {0x8001, w(-1024), w(-512), 0, 0, 0x0410, 0x0080, 0x0080, 0x0080, 0x0080, 0x7FFF, 0, 0, 0},
    {0x8000, 0, 0x0100, 0, 0, 0x0210, 0x0500, 0x0500, 0x0500, 0x0500, 0x7FFF, 0, arcade_byte_pair(5, 0x1A), 0},
}};

const std::array<std::uint16_t, 32> D_0025FA70 = neutral_palette(PALETTE_SIDE);
const std::array<std::uint16_t, 32> stage1_boss_start_table = neutral_palette(PALETTE_GATLING);
const std::array<std::uint16_t, 32> stage1_boss_start_table_2 = neutral_palette(PALETTE_TURRETS);
const std::array<std::uint16_t, 32> stage1_boss_start_table_3 = neutral_palette(PALETTE_SHELL);
const std::array<std::uint16_t, 32> stage1_boss_palette = neutral_palette(PALETTE_BODY);
// Built from the same palette slot as stage1_boss_palette, so the entrance and the boss itself
// have identical colours.
const std::array<std::uint16_t, 32> stage1_boss_entrance_start_table = neutral_palette(PALETTE_BODY);

namespace {

// A flash: ranges from white over whole sprite palettes, each back to the palette the boss loads
// there (the target links are stored at boot), at one speed code.
template <std::size_t Ranges>
consteval std::array<std::uint16_t, 1 + Ranges * STAGE1_BOSS_FLASH_RANGE_WORDS> flash_words(
    const std::array<std::uint8_t, Ranges>& palettes, std::uint16_t speed) {
    // Runs at compile time, so the flash arrays are complete before any start-up code touches
    // them. The result is one word plus a fixed block per palette, in the order the palettes are
    // listed.
    return neutral_fade_in(neutral_sprite_ranges_of(palettes), speed, NEUTRAL_FADE_WHITE);
}

// The entrance flash and the blast chain's flashes whiten every palette of the boss; the final
// flash the body's and the gatling's, the parts still shown.
constexpr std::array<std::uint8_t, 5> all_palettes{PALETTE_BODY, PALETTE_SIDE, PALETTE_GATLING, PALETTE_TURRETS,
                                                   PALETTE_SHELL};
// The number of entries must agree with the factor in the size of stage1_boss_final_flash; adding
// a palette here without raising the 2 there stops the build.
constexpr std::array<std::uint8_t, 2> final_palettes{PALETTE_BODY, PALETTE_GATLING};

}  // namespace

}  // namespace stage1_boss

// Speed codes: 3 for the entrance (one unit a frame, 32 frames), 0 for the short flashes of the
// blast chain (four units a frame, 8 frames), 4 for the final flash (one unit every 2 frames, 64
// frames; the Ivory Crown edition sets 3 before each start).
constinit std::array<std::uint16_t, 1 + 5 * STAGE1_BOSS_FLASH_RANGE_WORDS> stage1_boss_enter_flash =
    stage1_boss::flash_words(stage1_boss::all_palettes, 3);
// Differs from the entrance flash only in its speed code. The flash arrays are constinit but not
// const, because their link words, and the final flash's speed, are still written while the
// program runs.
constinit std::array<std::uint16_t, 1 + 5 * STAGE1_BOSS_FLASH_RANGE_WORDS> stage1_boss_blast_flash =
    stage1_boss::flash_words(stage1_boss::all_palettes, 0);
constinit std::array<std::uint16_t, 1 + 2 * STAGE1_BOSS_FLASH_RANGE_WORDS> stage1_boss_final_flash =
    stage1_boss::flash_words(stage1_boss::final_palettes, 4);

// The enemy bullets' attribute byte per look (word k for look k), read by the breakable bullet
// a; unknown to this program, so no look is flipped.
const std::array<std::uint16_t, 32> D_0024EEF0{};
