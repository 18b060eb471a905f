// The stage-2 boss's fixed tables. The colours of the boss's six sprite palettes and of its final
// flash's targets are unknown to this program: they are its neutral colours, each in the hue of
// the palette it goes to.
#include <array>
#include <cstdint>

#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage2_boss_local.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace {


// Holds the constant data that drives a multi-part boss: palette fades and their target colours,
// explosion lists, attack choices, waypoints, muzzle offsets and draw codes. The two helpers only
// build initialisers; this one fills a table with consecutive codes counting up from its argument.
// One palette list feeds both six-range fades and the target colours, so their orders stay in
// step. The fade arrays are writable, while the other tables are const. Explosion lists end in a
// TABLE_END row; the remaining tables have no end mark, so an index must stay within their
// declared size.
template <std::size_t N>
constexpr std::array<ArcadeLong, N> codes_from(std::uint32_t first) {
    std::array<ArcadeLong, N> codes{};
    for (std::size_t i = 0; i < N; ++i) codes[i] = arcade_long_make(static_cast<std::uint32_t>(first + i));
    return codes;
}
// Builds an up-and-down cycle: indexes 0 to 7 hold 0x1B4E to 0x1B55, then 8 to 13 hold 0x1B54 down
// to 0x1B4F. Neither end code is doubled, so stepping from index 13 back to 0 moves by one code
// like every other step.
constexpr std::array<ArcadeLong, 14> mount_codes() {
    std::array<ArcadeLong, 14> codes{};
    for (std::size_t i = 0; i < 8; ++i) codes[i] = arcade_long_make(static_cast<std::uint32_t>(0x1B4E + i));
    for (std::size_t i = 0; i < 6; ++i) codes[8 + i] = arcade_long_make(static_cast<std::uint32_t>(0x1B54 - i));
    return codes;
}

// Six fade-in ranges from white into the boss's sprite palettes, targets linked at boot.
constexpr std::array<std::uint16_t, 6> enter_palettes{16, 17, 18, 23, 13, 19};


}  // namespace

// The entrance flash from white into the boss's sprite palettes, the fade toward them, and the
// flash of sprite palette 30 and background palette 16.
constinit std::array<std::uint16_t, 1 + 6 * STAGE2_BOSS_FADE_RANGE_WORDS> stage2_boss_enter_flash =
    neutral_fade_in(neutral_sprite_ranges_of(enter_palettes), 3, NEUTRAL_FADE_WHITE);
// One leading word and six words for each of six ranges, 37 in all. Adding a palette to
// enter_palettes means resizing this array, the flash above and stage2_boss_palettes together.
constinit std::array<std::uint16_t, 1 + 6 * 6> stage2_boss_fade_palettes =
    neutral_fade_out(neutral_sprite_ranges_of(enter_palettes), 20);
constinit std::array<std::uint16_t, 1 + 2 * STAGE2_BOSS_FADE_RANGE_WORDS> stage2_boss_flash_palettes =
    neutral_fade_in<2>({{{NEUTRAL_FADE_SPRITES, 30}, {NEUTRAL_FADE_BACKGROUND, 16}}}, 4, NEUTRAL_FADE_WHITE);
// Entry i belongs to enter_palettes[i], the same order as the ranges of the two fades. Those six
// numbers are also all the non-zero ones in normal_palettes, so no part's normal palette is left
// out.
const std::array<std::array<ArcadeColor, 32>, 6> stage2_boss_palettes{
    neutral_palette(enter_palettes[0]), neutral_palette(enter_palettes[1]), neutral_palette(enter_palettes[2]),
    neutral_palette(enter_palettes[3]), neutral_palette(enter_palettes[4]), neutral_palette(enter_palettes[5])};
// Sprite palette 30 and background palette 16.
const std::array<std::array<ArcadeColor, 32>, 2> stage2_boss_flash_targets{neutral_palette(30), neutral_palette(16)};

namespace stage2_boss {

// A namespace-scope const is private to its source unless an extern declaration comes first, so
// the local header must stay included. The sizes are repeated there and count the end row. The
// first and fourth blasts share a kind and sit at x 3264 and -3264, the short offsets of the two
// shoulders.
const std::array<BlastRow, 5> second_phase_blasts{{{0, 9, 0, -2048, 3264, 0},
                                                    {2, 5, 0, -3072, 1536, 0},
                                                    {4, 5, 0, -2560, -1664, 0},
                                                    {0, 9, 0, -2048, -3264, 0},
                                                    {TABLE_END, 0, 0, 0, 0, 0}}};
const std::array<BlastRow, 4> part4_blow_off_table{{{0, 132, 0, -1536, -512, arcade_byte_pair(0xA0, 4)},
                                                     {2, 135, 0, -2048, 1024, arcade_byte_pair(0x50, 4)},
                                                     {4, 13, 0, -512, 0, arcade_byte_pair(0x00, 2)},
                                                     {TABLE_END, 0, 0, 0, 0, 0}}};
// Same delays and kinds as part 4, with every x offset negated and the 0xA0 and 0x50 drift bytes
// exchanged between the first two rows. A change to one table normally needs its counterpart here.
const std::array<BlastRow, 4> part5_blow_off_table{{{0, 132, 0, -1536, 512, arcade_byte_pair(0x50, 4)},
                                                     {2, 135, 0, -2048, -1024, arcade_byte_pair(0xA0, 4)},
                                                     {4, 13, 0, -512, 0, arcade_byte_pair(0x00, 2)},
                                                     {TABLE_END, 0, 0, 0, 0, 0}}};
// These rows have no delay field, so TABLE_END stands in the kind. Rows 9 to 16 repeat rows 1 to 8
// with x negated: the second is (-6144, 2560) and the tenth (-6144, -2560).
const std::array<FinalBlast, 17> final_blasts{{{9, 0, 0, 0, 0},
                                               {133, 0, -6144, 2560, 0},
                                               {12, 0, -4096, -1536, 0},
                                               {133, 0, -9216, -512, 0},
                                               {9, 0, -1024, 2048, 0},
                                               {140, 0, 2048, -2560, 0},
                                               {9, 0, -2048, -3072, 0},
                                               {133, 0, -7168, 3072, 0},
                                               {9, 0, 0, 0, 0},
                                               {133, 0, -6144, -2560, 0},
                                               {12, 0, -4096, 1536, 0},
                                               {133, 0, -9216, 512, 0},
                                               {9, 0, -1024, -2048, 0},
                                               {140, 0, 2048, 2560, 0},
                                               {9, 0, -2048, 3072, 0},
                                               {133, 0, -7168, -3072, 0},
                                               {TABLE_END, 0, 0, 0, 0}}};
// Attacks 6 to 9 are ATTACK_SWEEP_A to ATTACK_SWEEP_D, so reordering the Attack enum would
// silently change these picks.
const std::array<AttackPick, 4> high_slow_attacks{{{6, 64}, {7, 160}, {8, 64}, {9, 48}}};
// Repeats act as weights: an even pick from 0 to 7 gives small air three chances, medium air and
// small ground two each, and medium ground one.
const std::array<Routine, 8> blast_sounds{sfx_explosion_air_small,   sfx_explosion_air_medium,
                                          sfx_explosion_air_small,   sfx_explosion_air_medium,
                                          sfx_explosion_ground_small, sfx_explosion_air_small,
                                          sfx_explosion_ground_medium, sfx_explosion_ground_small};
// A closed loop around (0x5400, 0x1C00), reaching 0x800 either way in the first coordinate and
// 0x1000 in the second. The last point is one ordinary step from the first, so wrapping the index
// causes no jump.
const std::array<CoordOffset, 16> hover_waypoints{{{0x5C00, 0x1C00}, {0x5A00, 0x1E00}, {0x5800, 0x2200},
                                                   {0x5600, 0x2800}, {0x5400, 0x2C00}, {0x5200, 0x2800},
                                                   {0x5000, 0x2200}, {0x4E00, 0x1E00}, {0x4C00, 0x1C00},
                                                   {0x4E00, 0x1A00}, {0x5000, 0x1600}, {0x5200, 0x1000},
                                                   {0x5400, 0x0C00}, {0x5600, 0x1000}, {0x5800, 0x1600},
                                                   {0x5A00, 0x1A00}}};
// Unlike the hover loop, neighbours here lie far apart: the third to the fourth point moves the
// second coordinate from 0x1000 to 0x2200.
const std::array<CoordOffset, 8> dash_waypoints{{{0x5C00, 0x2200}, {0x6000, 0x1C00}, {0x5E00, 0x1000},
                                                 {0x5800, 0x2200}, {0x5A00, 0x1600}, {0x6000, 0x2800},
                                                 {0x5E00, 0x1600}, {0x5800, 0x2800}}};
// Two pairs, each centred on -768 in the second coordinate: (-2816 + 1280) / 2 and (-3840 + 2304)
// / 2 both give it.
const std::array<CoordOffset, 4> ripple_request_table{{{-4096, -2816}, {-4096, 1280}, {-2944, -3840}, {-2944, 2304}}};
// Rises and falls in steps of 4 without doubling either end, so the wrap from 4 to 0 is as smooth
// as the rest.
const std::array<std::int16_t, 6> torso_idle_table{0, 4, 8, 12, 8, 4};
// Swings wide to one side, then to the other, and ends at 0x1C00, the middle of the hover loop,
// while the first coordinate climbs throughout.
const std::array<CoordOffset, 3> rise_sway_waypoints{{{0x4600, 0x3800}, {0x5600, 0x0800}, {0x6400, 0x1C00}}};
// One offset for each of 32 steps round a circle, with quarter turns at indexes 0, 8, 16 and 24.
// The ring is uneven, (2048, 256) at index 1 but (2112, -256) at 31, so one half can't be derived
// by mirroring the other.
const std::array<CoordOffset, 32> shoulder_muzzles{{{2048, 0},     {2048, 256},    {2112, 576},    {1984, 768},
                                                    {1856, 1088},  {1664, 1280},   {1344, 1408},   {1024, 1472},
                                                    {512, 1408},   {256, 1408},    {-256, 1344},   {-448, 1280},
                                                    {-704, 1088},  {-960, 832},    {-1024, 512},   {-1152, 256},
                                                    {-1152, 0},    {-1152, -320},  {-1088, -640},  {-832, -832},
                                                    {-704, -1088}, {-448, -1280},  {-192, -1408},  {192, -1472},
                                                    {576, -1472},  {960, -1472},   {1280, -1408},  {1728, -1344},
                                                    {1984, -1152}, {2240, -960},   {2432, -704},   {2112, -256}}};
// Uses the same 32-step order as shoulder_muzzles, but with a smaller first coordinate at the
// quarter turns: 1536 against 2048 at index 0, and -128 against 512 at index 8.
const std::array<CoordOffset, 32> shoulder_spread_table{{{1536, 0},     {1536, 256},    {1536, 576},    {1472, 832},
                                                         {1344, 1088},  {1024, 1280},   {768, 1344},    {384, 1472},
                                                         {-128, 1408},  {-448, 1408},   {-704, 1344},   {-1280, 960},
                                                         {-1344, 1088}, {-1408, 832},   {-1536, 512},   {-1664, 256},
                                                         {-1600, 0},    {-1536, -256},  {-1536, -576},  {-1408, -832},
                                                         {-1152, -1024}, {-896, -1280}, {-768, -1344},  {-384, -1472},
                                                         {-128, -1472}, {384, -1472},   {768, -1472},   {1152, -1344},
                                                         {1472, -1152}, {1664, -960},   {1792, -768},   {1408, -256}}};
const std::array<CoordOffset, 4> quad_gun_table{{{-640, -1792}, {-640, 256}, {-1280, -1792}, {-1280, 256}}};
// The last two offsets equal the first two of quad_gun_table, so moving those muzzles means
// editing both tables.
const std::array<CoordOffset, 4> cannon_muzzles{{{-1600, -3968}, {-1600, -3072}, {-640, -1792}, {-640, 256}}};
// The code runs from here to ripple_table join without gaps, though not in listing order: this one
// ends at 0x1AFD and draw_turret_table starts at 0x1AFE. Lengthening a table would run into its
// neighbour's codes.
const std::array<ArcadeLong, 8> draw_lower_table = codes_from<8>(0x1AF6);
const std::array<ArcadeLong, 9> draw_torso_table = codes_from<9>(0x1ACD);
const std::array<ArcadeLong, 16> draw_shoulder_cannon_table = codes_from<16>(0x1B1E);
const std::array<ArcadeLong, 14> draw_shoulder_turret_mount_table = mount_codes();
// Gun A takes the higher run, 0x1B3E to 0x1B4D, and gun B the one just below it.
const std::array<ArcadeLong, 16> draw_side_gun_a_table = codes_from<16>(0x1B3E);
const std::array<ArcadeLong, 16> draw_side_gun_b_table = codes_from<16>(0x1B2E);
const std::array<ArcadeLong, 32> draw_turret_table = codes_from<32>(0x1AFE);
const std::array<ArcadeLong, 32> draw_shoulder_turret_table = codes_from<32>(0x1B56);
const std::array<ArcadeLong, 32> draw_radome_table = codes_from<32>(0x1AD6);
const std::array<ArcadeLong, 8> ripple_table = codes_from<8>(0x1B76);
// Written out because the codes descend, which codes_from can't produce.
const std::array<ArcadeLong, 2> cannon_shell_table{arcade_long_make(0x01B8), arcade_long_make(0x01B7)};
const std::array<std::uint8_t, 16> shoulder_bullet_buffer{};

}  // namespace stage2_boss
