// The stage-4 boss's fixed tables: entity template and state, explosion lists, waypoints, the
// spinners' directions and muzzles, attack mode b's hatch entries, palettes and fade scripts. The
// palettes' colours are unknown to this program: they are its neutral colours, and the fades act
// on the whole palettes.
#include "game/bosses/stage4_boss.hpp"

#include "game/runtime/sound_rpc.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/table_checks.hpp"

namespace {

constexpr std::uint16_t WHITE = 0x7FFF, SPRITE_AREA = 0;

constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

// 14-word entity records: flag word, the words after the position (+6 to +14), the hit box
// (ahead, behind, increasing short side, decreasing side), the damage accumulator, the motion
// word (direction at +26, speed at +27), the palette word, the kind's own word.
constexpr std::array<std::uint16_t, 14 * S4_ENTITIES> make_template() {
    std::array<std::uint16_t, 14 * S4_ENTITIES> t{};
    struct Box {
        std::uint16_t ahead, behind, right, left;
    };
    constexpr Box boxes[S4_ENTITIES] = {
        {0x1000, 0x0F00, 0x1000, 0x1000}, {0x1000, 0x0F00, 0x1000, 0x1000}, {0x1400, 0x0E00, 0x0700, 0x0700},
        {0x0300, 0x1200, 0x1180, 0x1180}, {0x0D00, 0x0F00, 0x0500, 0x0400}, {0x0D00, 0x0F00, 0x0400, 0x0500},
        {}, {}, {}, {}, {}, {}, {},
    };
    for (std::size_t e = 0; e < S4_ENTITIES; ++e) {
        std::uint16_t* row = &t[14 * e];
        row[0] = 0x8000;
        row[6] = boxes[e].ahead;
        row[7] = boxes[e].behind;
        row[8] = boxes[e].right;
        row[9] = boxes[e].left;
        row[10] = e <= S4_GUN ? 0x7FFF : 0;
        // Speed 16 with heading 0, the aimed gun heading 32; nothing for the hull and state.
        row[11] = e < S4_GUN ? arcade_byte_pair(0, 0x10) : e == S4_GUN ? arcade_byte_pair(0x20, 0x10) : 0;
    }
    // The palette entity's eight bytes from +6: spine, core, right spinner, crossbar, aimed gun,
    // left spinner, left pod, right pod.
    std::uint16_t* palettes = &t[14 * S4_PALETTES];
    palettes[1] = arcade_byte_pair(S4_PALETTE_SPINE, S4_PALETTE_CORE);
    palettes[2] = arcade_byte_pair(S4_PALETTE_WINGS, S4_PALETTE_WINGS);
    palettes[3] = arcade_byte_pair(S4_PALETTE_SPINE, S4_PALETTE_WINGS);
    palettes[4] = arcade_byte_pair(S4_PALETTE_CORE, S4_PALETTE_CORE);
    return t;
}

constexpr std::uint16_t END = 0xFFFF;

}  // namespace

const std::array<std::uint16_t, 14 * S4_ENTITIES> stage4_boss_start_table = make_template();
const std::array<std::uint16_t, 4> stage4_boss_start_table_2{
    static_cast<std::uint16_t>(STAGE4_BOSS_HIT_POINTS >> 16), static_cast<std::uint16_t>(STAGE4_BOSS_HIT_POINTS),
    STAGE4_BOSS_TIME_LIMIT, STAGE4_BOSS_TIME_LIMIT};

const std::array<std::uint16_t, 3 * 6 + 1> stage4_boss_right_pod_blow_off_table{
    0, 132, 0, N(-1536), N(-512), 1184, 2, 135, 0, N(-2048), 1024, 1104, 4, 13, 0, N(-512), 0, 512, END};
const std::array<std::uint16_t, 3 * 6 + 1> stage4_boss_left_pod_blow_off_table{
    0, 132, 0, N(-1536), 512, 1104, 2, 135, 0, N(-2048), N(-1024), 1184, 4, 13, 0, N(-512), 0, 512, END};
const std::array<std::uint16_t, 2 * 6 + 1> stage4_boss_second_form_blasts_a{0, 5, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, END};
const std::array<std::uint16_t, 1 * 6 + 1> stage4_boss_second_form_blasts_b{0, 5, 0, 0, 0, 0, END};
const std::array<std::uint16_t, 5 * 6 + 1> stage4_boss_second_form_blasts_c{
    4, 8, 0, 2048, 1024, 0, 8, 133, 0, 0, 512, 0, 0, 141, 0, N(-2048), 0, 0,
    12, 8, 64, N(-4096), N(-1024), 0, 16, 133, 0, N(-6144), N(-1024), 0, END};
const std::array<std::uint16_t, 6 * 6 + 1> stage4_boss_second_form_blasts_d{
    4, 8, 0, 2048, 1024, 0, 2, 133, 0, 0, N(-2048), 0, 0, 141, 0, N(-2048), 0, 0,
    6, 8, 64, N(-4096), N(-1024), 0, 8, 133, 0, N(-6144), N(-2048), 0, 7, 133, 0, N(-5120), 2560, 0, END};
const std::array<std::uint16_t, 6 * 6 + 1> stage4_boss_final_blasts{
    2, 8, 0, 2048, 1024, 0, 4, 133, 0, 0, 512, 0, 0, 141, 0, N(-2048), 0, 0,
    6, 8, 64, N(-4096), N(-1024), 0, 8, 133, 0, N(-6144), N(-1024), 0, 10, 141, 0, N(-6144), 2048, 0, END};
const std::array<std::uint16_t, 6 * 6 + 1> stage4_boss_final_blast_series{
    0, 8, 0, 2048, 1024, 0, 0, 133, 0, 0, 512, 0, 0, 141, 0, N(-2048), 0, 0,
    0, 8, 64, N(-4096), N(-1024), 0, 0, 133, 0, N(-6144), N(-1024), 0, 0, 141, 0, N(-6144), 2048, 0, END};

const std::array<Stage4Point, 4> stage4_boss_wander_waypoints{{{0x7800, 0x1C00}, {0x7600, 0x1E00}, {0x7400, 0x1600}, {0x7200, 0x1800}}};
const std::array<Stage4Point, 4> stage4_boss_wander_b_waypoints{{{0x6000, 0x0C00}, {0x5E00, 0x2E00}, {0x5C00, 0x0A00}, {0x5A00, 0x2C00}}};
const std::array<Stage4Point, 4> stage4_boss_hover_waypoints{{{0x6800, 0x1A00}, {0x6600, 0x1E00}, {0x6400, 0x1800}, {0x6200, 0x2000}}};
const std::array<Stage4Point, 8> stage4_boss_rage_waypoints{{{0x6600, 0x1A00}, {0x6400, 0x2000}, {0x6200, 0x1800}, {0x6000, 0x1E00},
                                                             {0x5E00, 0x1800}, {0x6000, 0x2000}, {0x6200, 0x1A00}, {0x6400, 0x2000}}};
const std::array<std::uint16_t, 4> stage4_form2_volley{1, 2, 0x6000, 0x1C00};
// Centre-hatch entries: the side bits (high byte of the slot's word 1), the launch count (word 4),
// and the first countdown (high) and period (low) of word 2.
const std::array<std::uint16_t, 15> stage4_boss_mode_attack_b_table{
    arcade_byte_pair(0, 1), 4,  arcade_byte_pair(2, 0x10),
    arcade_byte_pair(0, 2), 8,  arcade_byte_pair(2, 0x0C),
    arcade_byte_pair(0, 1), 12, arcade_byte_pair(2, 0x08),
    arcade_byte_pair(0, 2), 16, arcade_byte_pair(2, 0x04),
    arcade_byte_pair(0, 3), 32, arcade_byte_pair(2, 0x40)};

const std::array<std::uint8_t, 24> D_0026EC60{0,   8,   20,  32,  40,  48,  52,  64,  72,  80,  98,  114,
                                              128, 142, 158, 176, 184, 192, 204, 208, 216, 224, 236, 248};
const std::array<Stage4Point, 24> D_0026EBF0{{
    {1856, 0}, {1856, 320}, {1792, 640}, {1536, 896}, {1280, 1088}, {960, 1216}, {512, 1280}, {128, 1216},
    {-192, 1216}, {-512, 1024}, {-832, 704}, {-960, 320}, {-1024, 0}, {-1024, -448}, {-832, -832}, {-512, -1024},
    {-192, -1216}, {128, -1216}, {512, -1280}, {512, -1344}, {896, -1216}, {1280, -1152}, {1600, -960}, {1792, -640},
}};
const std::array<Routine, 4> stage4_boss_spinner_arms_table{stage4_boss_fire_doubles, stage4_boss_fire_doubles_3way,
                                                            stage4_boss_fire_2ways_3way, stage4_boss_fire_doubles};
const std::array<Routine, 8> stage4_boss_blast_sounds{sfx_explosion_air_small,    sfx_explosion_air_medium,
                                                      sfx_explosion_air_small,    sfx_explosion_air_medium,
                                                      sfx_explosion_ground_small, sfx_explosion_air_small,
                                                      sfx_explosion_ground_medium, sfx_explosion_ground_small};

const std::array<std::uint16_t, 32> stage4_boss_enter_flash_at_4 = neutral_palette(19);
const std::array<std::uint16_t, 32> stage4_boss_enter_flash_at_11 = neutral_palette(20);
const std::array<std::uint16_t, 32> stage4_boss_enter_flash_at_18 = neutral_palette(21);
// Speed codes: 3 for the entrance (one unit a frame), 20 for the fade-out (one unit every 18
// frames), 4 for the final flash (one unit every 2 frames).
constinit std::array<std::uint16_t, 1 + 3 * 7> stage4_boss_enter_flash = slot_placeholders_stamp(
    std::array<std::uint16_t, 1 + 3 * 7>{3, WHITE, SPRITE_AREA, 19 * 64, 0, 0, 31, 3,
                                         WHITE, SPRITE_AREA, 20 * 64, 0, 0, 31, 3,
                                         WHITE, SPRITE_AREA, 21 * 64, 0, 0, 31, 3},
    {8, 14, 3});
constinit std::array<std::uint16_t, 1 + 6> stage4_boss_fade_palettes =
    slot_placeholders_stamp(std::array<std::uint16_t, 1 + 6>{1, SPRITE_AREA, 21 * 64, 0, 0, 31, 20}, {6, 12, 1});
constinit std::array<std::uint16_t, 1 + 2 * 7> stage4_boss_flash_palettes = slot_placeholders_stamp(
    std::array<std::uint16_t, 1 + 2 * 7>{2, WHITE, SPRITE_AREA, 19 * 64, 0, 0, 31, 4,
                                         WHITE, SPRITE_AREA, 20 * 64, 0, 0, 31, 4},
    {8, 14, 2});
