// The stage-3 boss's tables: entity templates, start words, explosion lists, lid slide, sprite
// codes, muzzles, the drone's tables, palettes and fade scripts. The colours of the palettes and
// of the fades' targets are unknown to this program: they are its neutral colours.
#include "game/bosses/stage3_boss.hpp"

#include "game/tables/neutral_colours.hpp"

#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::uint16_t neg(int v) { return static_cast<std::uint16_t>(v); }

}  // namespace

// 14-word templates: flag word, sprite offsets, code (two words), size, hit box (long +, long -,
// short +, short -), hit points, motion word, attribute word, draw-layer word. The hit-point word
// of a hittable entity is its damage accumulator; the other entities' words are the boss's state.
const std::uint16_t stage3_boss_start_table_3[S3_ENTITIES][S3_TEMPLATE_WORDS] = {
    {0xA000, 0, 0, 0, 0, 0, 0x1400, 0x1800, 0x1000, 0x1000, 0x7FFF, arcade_byte_pair(0, 16), 0, 0},
    {0xA000, 0, 0, 0, 0, 0, neg(-0x0400), 0x1600, 0x0800, 0x0100, 0x7FFF, 0, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, neg(-0x0400), 0x1600, 0x0100, 0x0800, 0x7FFF, 0, 0, 0},
    // Palettes: lid, turrets and six-gun 17 (low) and body 16 (high); bar 17 and legs 18.
    {0x8000, arcade_byte_pair(17, 16), arcade_byte_pair(17, 18), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x1600, 0x0A00, 0x0800, 0x0700, 0x7FFF, 0, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x1600, 0x0A00, 0x0700, 0x0800, 0x7FFF, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0x7000, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Hit points (ArcadeLong), then the time limit in frames.
const std::uint16_t stage3_boss_start_table_4[3] = {static_cast<std::uint16_t>(STAGE3_BOSS_HP >> 16),
                                                    static_cast<std::uint16_t>(STAGE3_BOSS_HP & 0xFFFF),
                                                    STAGE3_BOSS_TIME_LIMIT};

const std::uint16_t stage3_boss_phase_blasts[8] = {13, 133, 13, 133, 132, 12, 10, 4};

const std::int16_t stage3_boss_blast_chain[S3_CHAIN_ROWS * 4 + 1] = {
    9,   0, 0,     0,     133, 0, -6144, 2560,  12, 0, -4096, -1536, 133, 0, -9216, -512,
    9,   0, -1024, 2048,  12,  0, 2048,  -2560, 9,  0, -2048, -3072, 133, 0, -7168, 3072,
    9,   0, 0,     0,     133, 0, -6144, -2560, 12, 0, -4096, 1536,  133, 0, -9216, 512,
    9,   0, -1024, -2048, 12,  0, 2048,  2560,  9,  0, -2048, 3072,  133, 0, -7168, -3072,
    -1,
};

namespace {

consteval std::array<std::array<std::int16_t, 2>, 40> lid_frames() {
    std::array<std::array<std::int16_t, 2>, 40> p{};
    p[1] = {64, 0};
    for (int i = 2; i <= 9; ++i) p[i] = {static_cast<std::int16_t>(64 - 8 * (i - 1)), static_cast<std::int16_t>(-32 * (i - 1))};
    for (int i = 10; i <= 35; ++i)
        p[i] = {static_cast<std::int16_t>(-32 * (i - 9)), static_cast<std::int16_t>(-256 - 64 * (i - 9))};
    p[36] = {-800, -1856};
    p[37] = {-768, -1792};
    return p;
}
constexpr auto lid_pairs = lid_frames();
static_assert(lid_pairs[9][0] == 0 && lid_pairs[9][1] == -256 && lid_pairs[35][0] == -832 && lid_pairs[35][1] == -1920);
// The slide ends on pair 36, which repeats pair 34: the lids come back slightly at the end.
static_assert(lid_pairs[36] == lid_pairs[34]);

}  // namespace

const std::int16_t stage3_boss_lid_frames[40][2] = {
#define S3_PAIR(i) {lid_pairs[i][0], lid_pairs[i][1]}
    S3_PAIR(0),  S3_PAIR(1),  S3_PAIR(2),  S3_PAIR(3),  S3_PAIR(4),  S3_PAIR(5),  S3_PAIR(6),  S3_PAIR(7),
    S3_PAIR(8),  S3_PAIR(9),  S3_PAIR(10), S3_PAIR(11), S3_PAIR(12), S3_PAIR(13), S3_PAIR(14), S3_PAIR(15),
    S3_PAIR(16), S3_PAIR(17), S3_PAIR(18), S3_PAIR(19), S3_PAIR(20), S3_PAIR(21), S3_PAIR(22), S3_PAIR(23),
    S3_PAIR(24), S3_PAIR(25), S3_PAIR(26), S3_PAIR(27), S3_PAIR(28), S3_PAIR(29), S3_PAIR(30), S3_PAIR(31),
    S3_PAIR(32), S3_PAIR(33), S3_PAIR(34), S3_PAIR(35), S3_PAIR(36), S3_PAIR(37), S3_PAIR(38), S3_PAIR(39),
#undef S3_PAIR
};

const std::uint32_t stage3_boss_legs_draw_table[16] = {0x1C0B, 0x1C0C, 0x1C0D, 0x1C0E, 0x1C0F, 0x1C10, 0x1C11, 0x1C12,
                                                       0x1C13, 0x1C14, 0x1C15, 0x1C16, 0x1C17, 0x1C18, 0x1C19, 0x1C1A};
const std::uint32_t stage3_boss_bar_draw_table[8] = {0x1C23, 0x1C24, 0x1C25, 0x1C26, 0x1C27, 0x1C28, 0x1C29, 0x1C2A};
const std::uint32_t stage3_boss_lid_left_draw_table[8] = {0x1BFB, 0x1BFC, 0x1BFD, 0x1BFE,
                                                          0x1BFF, 0x1C00, 0x1C01, 0x1C02};
const std::uint32_t stage3_boss_lid_right_draw_table[8] = {0x1C0A, 0x1C09, 0x1C08, 0x1C07,
                                                           0x1C06, 0x1C05, 0x1C04, 0x1C03};
const std::uint32_t stage3_boss_six_gun_draw_table[7] = {0x1C1B, 0x1C1C, 0x1C1D, 0x1C1E, 0x1C1F, 0x1C20, 0x1C21};

namespace {

consteval std::array<std::array<std::uint16_t, 6>, 40> entrance_records() {
    std::array<std::array<std::uint16_t, 6>, 40> r{};
    for (int i = 0; i < 40; ++i) {
        const bool first = i < 16, second = i >= 16 && i < 32;
        r[i] = {0, static_cast<std::uint16_t>(0x1C3A + i),
                neg(first ? -7680 : second ? -9216 : -10240), neg(first || second ? -4608 : -5888),
                static_cast<std::uint16_t>(first ? 0x1E90 : second ? 0x2490 : 0x28B8),
                static_cast<std::uint16_t>(i < 32 ? 0x13 : 0x14)};
    }
    return r;
}
constexpr auto entrance = entrance_records();

}  // namespace

const std::uint16_t stage3_boss_entrance_draw_table[40][6] = {
#define S3_RECORD(i) {entrance[i][0], entrance[i][1], entrance[i][2], entrance[i][3], entrance[i][4], entrance[i][5]}
    S3_RECORD(0),  S3_RECORD(1),  S3_RECORD(2),  S3_RECORD(3),  S3_RECORD(4),  S3_RECORD(5),  S3_RECORD(6),
    S3_RECORD(7),  S3_RECORD(8),  S3_RECORD(9),  S3_RECORD(10), S3_RECORD(11), S3_RECORD(12), S3_RECORD(13),
    S3_RECORD(14), S3_RECORD(15), S3_RECORD(16), S3_RECORD(17), S3_RECORD(18), S3_RECORD(19), S3_RECORD(20),
    S3_RECORD(21), S3_RECORD(22), S3_RECORD(23), S3_RECORD(24), S3_RECORD(25), S3_RECORD(26), S3_RECORD(27),
    S3_RECORD(28), S3_RECORD(29), S3_RECORD(30), S3_RECORD(31), S3_RECORD(32), S3_RECORD(33), S3_RECORD(34),
    S3_RECORD(35), S3_RECORD(36), S3_RECORD(37), S3_RECORD(38), S3_RECORD(39),
#undef S3_RECORD
};

const std::int16_t stage3_boss_six_gun_muzzles[6][2] = {{-1216, -2176}, {-2752, -2496}, {-3840, -1600},
                                                        {-1216, 2176},  {-2752, 2496},  {-3840, 1600}};
const std::int16_t stage3_boss_six_gun_muzzles_b[3][2] = {{-3840, 1600}, {-2752, 2496}, {-1216, 2176}};

// The drone: body (draw offset, bar code 0x1C23, size, hit box, direction 0 at speed 8) and its
// second, larger box.
const std::uint16_t stage3_boss_drone_start_table_3[2][S3_TEMPLATE_WORDS] = {
    {0xA001, neg(-4096), neg(-1024), 0, 0x1C23, 0x1020, 0x0E00, 0x0D00, 0x02C0, 0x02C0, 0, arcade_byte_pair(0, 8), 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x0F80, 0x0F80, 0x0600, 0x0600, 0, 0, 0, 0},
};
// Slot words from +22 (of a byte pair the first named is the high byte): on-screen flag; flight
// phase; flash mask 0x0E and normal palette 17; fire countdown 14 and alternate reload 12; volley
// group reload and countdown 8, 8; fire reload 18; acceleration reload 3 and countdown 64; muzzle
// pair index 96; bar frame reload 2 and countdown 0; bar frame 0; drone frame reload 1 and
// countdown 0; drone frame 28; the bullet (speed 0, type 7); a spare word.
const std::uint16_t stage3_boss_drone_start_table_2[S3_DRONE_STATE_WORDS] = {
    0x0000, 0x0000, arcade_byte_pair(17, 0x0E), arcade_byte_pair(12, 14), arcade_byte_pair(8, 8),
    arcade_byte_pair(0, 18), arcade_byte_pair(64, 3), 96, arcade_byte_pair(0, 2), 0, arcade_byte_pair(0, 1), 28,
    0, 7, 0};
// By boss level; the boss level is always 4.
const Stage3DroneLevel stage3_boss_drone_start_table[8] = {
    {}, {}, {}, {}, {12, 14, 3, 18, 0, STAGE3_BOSS_DRONE_HP}, {}, {}, {},
};
const std::uint32_t stage3_boss_drone_table[8] = {0x1C32, 0x1C31, 0x1C30, 0x1C2F, 0x1C2E, 0x1C2D, 0x1C2C, 0x1C2B};
const std::int16_t stage3_boss_drone_table_2[18][3] = {
    {192, -1856, -320}, {64, -1856, 320}, {192, -1792, -640}, {64, -1792, 640}, {192, -576, -320}, {64, -576, 320},
    {192, -512, -640},  {64, -512, 640},  {192, 576, -320},   {64, 576, 320},   {192, 640, -640},  {64, 640, 640},
    {192, 1792, -320},  {64, 1792, 320},  {192, 1856, -640},  {64, 1856, 640},  {192, 3072, -320}, {64, 3072, 320},
};

// Each in the hue of the palette it is loaded into or flashed back to: sprite palettes 16 to 20,
// background palettes 0 to 14. The fire palette that the final fade moves toward is the orange
// ramp (hue 7), the grey ramp of sprite palette 30's flash the grey one (hue 0).
const Stage3Palette stage3_boss_enter_flash_at_4 = neutral_palette(16);
const Stage3Palette stage3_boss_enter_flash_at_11 = neutral_palette(17);
const Stage3Palette stage3_boss_enter_flash_at_18 = neutral_palette(18);
const Stage3Palette stage3_boss_start_table = neutral_palette(19);
const Stage3Palette stage3_boss_start_table_2 = neutral_palette(20);
const Stage3Palette stage3_boss_fire_colours = neutral_palette(7);
const Stage3Palette stage3_boss_grey_ramp = neutral_palette(0);
const std::array<Stage3Palette, S3_MAP_PALETTES> stage3_boss_map_colours = neutral_palettes<32, S3_MAP_PALETTES>(0);

namespace {

// The final flash: sprite palette 30 at speed 4, then background palettes 0 to 14 at speed 5.
consteval std::array<NeutralFadeRange, 16> final_flash_ranges() {
    std::array<NeutralFadeRange, 16> r{};
    r[0] = {NEUTRAL_FADE_SPRITES, 30, 4};
    for (std::uint16_t i = 1; i < 16; ++i) r[i] = {NEUTRAL_FADE_BACKGROUND, static_cast<std::uint16_t>(i - 1), 5};
    return r;
}

}  // namespace

constinit std::array<std::uint16_t, S3_ENTER_FLASH_WORDS> stage3_boss_enter_flash =
    neutral_fade_in(neutral_sprite_ranges<3>(16), 3, NEUTRAL_FADE_WHITE);
constinit std::array<std::uint16_t, S3_FINAL_FADE_WORDS> stage3_boss_final_fade =
    neutral_fade_out(neutral_sprite_ranges<3>(16), 20);
constinit std::array<std::uint16_t, S3_FINAL_FLASH_WORDS> stage3_boss_final_flash =
    neutral_fade_in(final_flash_ranges(), NEUTRAL_FADE_SCRIPT_SPEED, NEUTRAL_FADE_WHITE);
