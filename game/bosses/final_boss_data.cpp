// The final boss's fixed tables: entity template, state table, routine tables, blast and wreck
// tables, palettes and fade scripts.
#include "game/bosses/final_boss.hpp"

#include <array>

#include "game/bosses/final_boss_local.hpp"
#include "game/tables/neutral_colours.hpp"
#include "game/tables/neutral_fades.hpp"
#include "game/tables/table_checks.hpp"

namespace {

// The cast makes a negative word legal in the braced rows, where a negative constant would be
// rejected as narrowing. It keeps the two's complement bits, so N(-0x2200) is stored as 0xDE00.
constexpr std::uint16_t N(int v) { return static_cast<std::uint16_t>(v); }

// Template rows: the flag word, then entity words 3 to 15.
using Row = std::array<std::uint16_t, 14>;
// Index 0 of a row is the flag word, and index i from 1 on is entity word i + 2, so index 13 is
// word 15. This row sets the flag word alone and leaves the other thirteen at zero.
constexpr Row blank{0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// 0x1400 and 0x2200 are the body's hit_up and hit_down at rest. stage5_boss_draw_belly rewrites
// both from the same two numbers plus or minus the sway, so a new box size has to be changed in
// both places.
constexpr Row body{0xA000, 0, 0, 0, 0, 0, 0x1400, 0x2200, 0x0C00, 0x0C00, 0x7FFF, arcade_byte_pair(0, 24), 0, 0};
// 0x0A00 and 0x0600 are the hit box at rest that draw_arm_gun rebuilds around the chest sway on
// each draw. Changing them here alone lasts until the gun is first drawn.
constexpr Row gun{0xA000, 0xF200, 0xF600, 0, 0, 0x0E50, 0x0A00, 0x0600, 0x0300, 0x0300, 0x7FFF, arcade_byte_pair(32, 0), arcade_byte_pair(22, 0), 0};
// Palette bytes 17 / 16, 22 / 18, - / 19, 23 / -, - / 15 (low / high of words 3 to 7).
constexpr Row palettes{0x8000, arcade_byte_pair(17, 16), arcade_byte_pair(22, 18), arcade_byte_pair(0, 19), arcade_byte_pair(23, 0), arcade_byte_pair(0, 15), 0, 0, 0, 0, 0, 0,
                       0, 0};
// Neither this row nor form2_b has its box rewritten by the sway code, unlike the body, the guns
// and the weak point. Their position is copied from the body by stage5_boss_parts_follow.
constexpr Row form2_a{0x8000, 0, 0, 0, 0, 0, 0x1000, 0x2400, 0x0800, 0x0800, 0x7FFF, 0, 0, 0};
// The 0x1000 in the hit_down place is also the number stage5_boss_move_form2_ascend writes when
// form 2 starts to rise, so the two have to stay equal.
constexpr Row form2_b{0x8000, 0, 0, 0, 0, 0, 0x1400, 0x1000, 0x1A00, 0x1A00, 0x7FFF, 0, 0, 0};
// The box is 0x0600 up and 0x0800 down, far smaller than that of the body row. In ember-mode the
// row is used a second time, so an edit here changes the starting values of both twins.
constexpr Row core{0x8000, 0, 0, 0, 0, 0, 0x0600, 0x0800, 0x0500, 0x0500, 0x7FFF, 0, 0, 0};
// A negative hit_up puts the top edge below the entity's own place. The box runs from 0x2200 to
// 0x2600 below it, a strip 0x0400 high that begins exactly where the body's box, 0x2200 down,
// ends.
constexpr Row weak_point{0xA000, 0, 0, 0, 0, 0, N(-0x2200), 0x2600, 0x0800, 0x0800, 0x7FFF, 0, 0, 0};

// Flattens the rows into one run of words, so entity e starts at word 14 * e; the weak point,
// entity 13, starts at word 182. The place of a row is its entity number: the guns have to stay at
// 1 to 6, because the draws name them by those numbers. A row too many fails to compile, but a
// missing one would be filled with zeros, without even the 0x8000 flag.
constexpr std::array<std::uint16_t, 14 * STAGE5_BOSS_ENTITIES> make_template() {
    // Ember-mode's second twin starts as a copy of the core; the fire points are bare heads.
    const Row rows[STAGE5_BOSS_ENTITIES] = {body,  gun,   gun,     gun,     gun,  gun,        gun,   palettes,
                                            blank, blank, form2_a, form2_b, core, weak_point, blank, blank,
#if EMBER_EDITION
                                            core,  blank, blank
#endif
    };
    // Both arrays are sized by STAGE5_BOSS_ENTITIES, so the write index ends exactly at the size
    // of t: 16 rows give 224 words, and the 19 of ember-mode give 266.
    std::array<std::uint16_t, 14 * STAGE5_BOSS_ENTITIES> t{};
    std::size_t w = 0;
    // Rows go out in entity order and words in row order. That order is the layout of the table,
    // so the two loops cannot be exchanged.
    for (const Row& r : rows)
        for (const std::uint16_t v : r) t[w++] = v;
    return t;
}


// Pair p holds its start routine at index 2 * p and its per-frame routine at 2 * p + 1, so the
// horn, pair 3, sits at 6 and 7. These five attacks stand in the same order as the first five of
// stage5_boss_fire_routines, and make_single_loop relies on that.
constexpr std::array<Routine, 2 * STAGE5_BOSS_FIRE_LOOP1_PAIRS> stage5_boss_fire_loop1_routines{
    stage5_boss_fire_loop1_form1_arm_guns_aimed_start, stage5_boss_fire_loop1_form1_arm_guns_aimed,
    stage5_boss_fire_loop1_form1_mouth_start,          stage5_boss_fire_loop1_form1_mouth,
    stage5_boss_fire_loop1_form1_arm_guns_fixed_start, stage5_boss_fire_loop1_form1_arm_guns_fixed,
    stage5_boss_fire_loop1_form1_horn_start, stage5_boss_fire_loop1_form1_horn,
    stage5_boss_fire_loop1_form1_rage_start, stage5_boss_fire_loop1_form1_rage,
};
// Pairs 0 to 4 belong to form 1, 5 to 8 to form 2 and 9 to 13 to form 3. The ember-mode pairs from
// 14 on alternate between the twins, even for the first and odd for the second: attack b is 16 and
// 17, the jet 28 and 29. An insertion in the middle would renumber the pairs after it, so
// additions belong at the end.
constexpr std::array<Routine, 2 * STAGE5_BOSS_FIRE_PAIRS> stage5_boss_fire_routines{
    stage5_boss_fire_form1_arm_guns_aimed_start, stage5_boss_fire_form1_arm_guns_aimed,
    stage5_boss_fire_form1_mouth_start,          stage5_boss_fire_form1_mouth,
    stage5_boss_fire_form1_arm_guns_fixed_start, stage5_boss_fire_form1_arm_guns_fixed,
    stage5_boss_fire_form1_horn_start,     stage5_boss_fire_form1_horn,
    stage5_boss_fire_form1_rage_start,     stage5_boss_fire_form1_rage,
    stage5_boss_fire_form2_mouth_start,    stage5_boss_fire_form2_mouth,
    stage5_boss_fire_form2_jet_start,      stage5_boss_fire_form2_jet,
    stage5_boss_fire_form2_horn_start,     stage5_boss_fire_form2_horn,
    stage5_boss_fire_form2_stinger_start,  stage5_boss_fire_form2_stinger,
    stage5_boss_fire_form3_attack_a_start, stage5_boss_fire_form3_attack_a,
    stage5_boss_fire_form3_attack_b_start, stage5_boss_fire_form3_attack_b,
    stage5_boss_fire_form3_attack_c_start, stage5_boss_fire_form3_attack_c,
    stage5_boss_fire_form3_spiral_start,   stage5_boss_fire_form3_spiral,
    stage5_boss_fire_form3_rage_start,     stage5_boss_fire_form3_rage,
#if EMBER_EDITION
    // 14 and 15 repeat the stinger of 24 and 25.
    twin_boss_first_fire_stinger_start,     twin_boss_first_fire_stinger,
    twin_boss_second_fire_stinger_start,    twin_boss_second_fire_stinger,
    twin_boss_first_fire_attack_b_start,    twin_boss_first_fire_attack_b,
    twin_boss_second_fire_attack_b_start,   twin_boss_second_fire_attack_b,
    twin_boss_first_fire_attack_c_start,    twin_boss_first_fire_attack_c,
    twin_boss_second_fire_attack_c_start,   twin_boss_second_fire_attack_c,
    twin_boss_first_fire_spiral_start,      twin_boss_first_fire_spiral,
    twin_boss_second_fire_spiral_start,     twin_boss_second_fire_spiral,
    twin_boss_first_fire_rage_start,        twin_boss_first_fire_rage,
    twin_boss_second_fire_rage_start,       twin_boss_second_fire_rage,
    twin_boss_first_fire_stinger_start,     twin_boss_first_fire_stinger,
    twin_boss_second_fire_stinger_start,    twin_boss_second_fire_stinger,
    twin_boss_first_fire_form1_rage_start,  twin_boss_first_fire_form1_rage,
    twin_boss_second_fire_form1_rage_start, twin_boss_second_fire_form1_rage,
    twin_boss_first_fire_jet_start,         twin_boss_first_fire_jet,
    twin_boss_second_fire_jet_start,        twin_boss_second_fire_jet,
#endif
};
// Fixed at build time, so a quick state restored in a freshly loaded module finds it filled.
constexpr std::array<Routine, 2 * STAGE5_BOSS_FIRE_PAIRS> make_single_loop() {
    // Builds a table as long as the full fire table, with the loop-1 routines in front and the
    // full table's own entries behind. One attack number therefore picks the same attack from
    // either table, and just the form-1 versions differ.
    std::array<Routine, 2 * STAGE5_BOSS_FIRE_PAIRS> t{};
    // The limit is counted in routines, not pairs. Five loop-1 pairs make ten entries, so index 9,
    // the form-1 rage, still comes from the loop-1 table and index 10, the start of the form-2
    // mouth, is the first from the full one.
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = i < stage5_boss_fire_loop1_routines.size() ? stage5_boss_fire_loop1_routines[i] : stage5_boss_fire_routines[i];
    return t;
}
constexpr std::array<Routine, 2 * STAGE5_BOSS_FIRE_PAIRS> single_loop_attack_routines = make_single_loop();

// The pair number is the movement number: movement_start(2), at the end of the form-2 ascent,
// selects the mouth wander. The wander boxes in the draw file carry the same numbers, box2 for
// pair 2 up to box11 for pair 11. The pairs without a purpose of their own, such as 10, hold a
// place so that later numbers stay put.
constexpr std::array<Routine, 2 * STAGE5_BOSS_MOVE_PAIRS> stage5_boss_move_routines{
    stage5_boss_move_enter_start,                stage5_boss_move_enter,
    stage5_boss_move_form2_ascend_start,         stage5_boss_move_form2_ascend,
    stage5_boss_move_form2_mouth_wander_start,   stage5_boss_move_form2_mouth_wander,
    stage5_boss_move_form2_death_descend_start,  stage5_boss_move_form2_death_descend,
    stage5_boss_move_form3_wander_a_start,       stage5_boss_move_form3_wander_a,
    stage5_boss_move_form2_jet_wander_start,     stage5_boss_move_form2_jet_wander,
    stage5_boss_move_form2_horn_wander_start,    stage5_boss_move_form2_horn_wander,
    stage5_boss_move_form2_stinger_wander_start, stage5_boss_move_form2_stinger_wander,
    stage5_boss_move_form3_wander_b_start,       stage5_boss_move_form3_wander_b,
    stage5_boss_move_form3_wander_c_start,       stage5_boss_move_form3_wander_c,
    stage5_boss_move_form3_wander_d_start,       stage5_boss_move_form3_wander_d,
    stage5_boss_move_form3_rage_wander_start,    stage5_boss_move_form3_rage_wander,
#if EMBER_EDITION
    twin_boss_move_wander_a_start, twin_boss_move_wander_a,
    twin_boss_move_wander_b_start, twin_boss_move_wander_b,
    twin_boss_move_wander_c_start, twin_boss_move_wander_c,
    twin_boss_move_wander_d_start, twin_boss_move_wander_d,
    twin_boss_move_wander_e_start, twin_boss_move_wander_e,
#endif
};

// The ascent calls animation_start(3) and animation_start(4), which are the exhaust and the wings
// here. Pair 5 is a pair of empty routines that keeps the form-3 body at 6 and the bomb barrier at
// 7.
constexpr std::array<Routine, 2 * STAGE5_BOSS_ANIM_PAIRS> stage5_boss_anim_routines{
    stage5_boss_head_anim_start,               stage5_boss_head_anim,
    stage5_boss_belly_anim_start,              stage5_boss_belly_anim,
    stage5_boss_arm_guns_track_start,          stage5_boss_arm_guns_track,
    stage5_boss_form2_exhaust_anim_start,      stage5_boss_form2_exhaust_anim,
    stage5_boss_form2_wings_anim_start,        stage5_boss_form2_wings_anim,
    stage5_boss_anim_unused_start,             stage5_boss_anim_unused,
    stage5_boss_form3_body_anim_start,         stage5_boss_form3_body_anim,
    stage5_boss_form3_bomb_barrier_anim_start, stage5_boss_form3_bomb_barrier_anim,
};

// The numbers do not follow the order of the fight. The explosions and changes of form take 1 to
// 5, the form-1 rage stands at 14 after the form-2 attacks, and the form-1 afterglow at 20 after
// the form-3 rage. In ember-mode one mode pair serves both twins, while the fire table has a pair
// for each twin.
constexpr std::array<Routine, 2 * STAGE5_BOSS_MODE_PAIRS> stage5_boss_mode_routines{
    stage5_boss_mode_form1_idle_start,                stage5_boss_mode_form1_idle,
    stage5_boss_mode_form1_explosion_start,           stage5_boss_mode_form1_explosion,
    stage5_boss_mode_form1_to_form2_start,            stage5_boss_mode_form1_to_form2,
    stage5_boss_mode_form2_explosion_start,           stage5_boss_mode_form2_explosion,
    stage5_boss_mode_form2_to_form3_start,            stage5_boss_mode_form2_to_form3,
    stage5_boss_mode_form3_explosion_start,           stage5_boss_mode_form3_explosion,
    stage5_boss_mode_form1_arm_guns_aimed_start,      stage5_boss_mode_form1_arm_guns_aimed,
    stage5_boss_mode_form1_mouth_start,               stage5_boss_mode_form1_mouth,
    stage5_boss_mode_form1_arm_guns_fixed_start,      stage5_boss_mode_form1_arm_guns_fixed,
    stage5_boss_mode_form1_horn_start,                stage5_boss_mode_form1_horn,
    stage5_boss_mode_form2_mouth_start,               stage5_boss_mode_form2_mouth,
    stage5_boss_mode_form2_jet_start,                 stage5_boss_mode_form2_jet,
    stage5_boss_mode_form2_horn_start,                stage5_boss_mode_form2_horn,
    stage5_boss_mode_form2_stinger_start,             stage5_boss_mode_form2_stinger,
    stage5_boss_mode_form1_rage_start,                stage5_boss_mode_form1_rage,
    stage5_boss_mode_form3_attack_a_start,            stage5_boss_mode_form3_attack_a,
    stage5_boss_mode_form3_attack_b_start,            stage5_boss_mode_form3_attack_b,
    stage5_boss_mode_form3_attack_c_start,            stage5_boss_mode_form3_attack_c,
    stage5_boss_mode_form3_attack_d_start,            stage5_boss_mode_form3_attack_d,
    stage5_boss_mode_form3_rage_start,                stage5_boss_mode_form3_rage,
    stage5_boss_mode_form1_explosion_afterglow_start, stage5_boss_mode_form1_explosion_afterglow,
#if EMBER_EDITION
    twin_boss_mode_stinger_start,  twin_boss_mode_stinger,
    twin_boss_mode_attack_b_start, twin_boss_mode_attack_b,
    twin_boss_mode_attack_c_start, twin_boss_mode_attack_c,
    twin_boss_mode_spiral_start,   twin_boss_mode_spiral,
    twin_boss_mode_rage_start,     twin_boss_mode_rage,
    twin_boss_mode_jet_start,      twin_boss_mode_jet,
#endif
};

// Parts have one routine and no start, so the part number is the index itself, not doubled as in
// the pair tables. The forms share this list: 0 to 9 draw form 1, 10 to 15 form 2 and 16 to 18
// form 3. Part 17 is an empty routine that keeps the bomb barrier at 18.
constexpr std::array<Routine, STAGE5_BOSS_DRAW_PARTS> stage5_boss_draw_routines{
    stage5_boss_draw_belly,           stage5_boss_draw_chest,
    stage5_boss_draw_stinger,         stage5_boss_draw_left_arm_gun_low,
    stage5_boss_draw_left_arm_gun_mid, stage5_boss_draw_left_arm_gun_high,
    stage5_boss_draw_right_arm_gun_low, stage5_boss_draw_right_arm_gun_mid,
    stage5_boss_draw_right_arm_gun_high, stage5_boss_draw_head,
    stage5_boss_draw_form2_wings,     stage5_boss_draw_form2_belly,
    stage5_boss_draw_form2_stinger,   stage5_boss_draw_form2_chest,
    stage5_boss_draw_form2_exhaust,   stage5_boss_draw_form2_head,
    stage5_boss_draw_form3_body,      stage5_boss_draw_unused,
    stage5_boss_draw_form3_bomb_barrier,
};

}  // namespace

const std::array<std::uint16_t, 14 * STAGE5_BOSS_ENTITIES> stage5_boss_start_table_2 = make_template();
const std::array<std::uint16_t, 5> stage5_boss_start_table{0x0003, 0xF000, 0x6270, 0x0004, 0xD000};

const BossRoutineTables stage5_boss_move_table{stage5_boss_move_routines};
const BossRoutineTables stage5_boss_anim_table{stage5_boss_anim_routines};
const BossRoutineTables stage5_boss_mode_table{stage5_boss_mode_routines};
// The one table here made of single routines; the others hold start and per-frame pairs.
const BossRoutineTables stage5_boss_draw_table{stage5_boss_draw_routines};
// Holds pairs 0 to 4 alone. A form-2 or form-3 attack number, 5 or more, has no entry in it.
const BossRoutineTables stage5_boss_fire_loop1_table{stage5_boss_fire_loop1_routines};
const BossRoutineTables stage5_boss_fire_table{stage5_boss_fire_routines};
// Has the same length as stage5_boss_fire_table, so the numbers of forms 2 and 3 also work here.
const BossRoutineTables single_loop_attacks{single_loop_attack_routines};

// The colours of the boss's palettes are unknown to this program: they are its neutral colours,
// each in the hue of the sprite palette it is loaded into (16 to 23, then 15).
const std::array<std::array<std::uint16_t, 32>, 9> stage5_boss_palettes{
    neutral_palette(16), neutral_palette(17), neutral_palette(18), neutral_palette(19), neutral_palette(20),
    neutral_palette(21), neutral_palette(22), neutral_palette(23), neutral_palette(15)};
// The seven palette numbers match the first range of stage5_boss_flash_palettes_a, sprite palette
// 30, followed by its six background ranges 8, 10, 11, 22, 23 and 29, in the same order.
const std::array<std::array<std::uint16_t, 32>, 7> stage5_boss_flash_targets{
    neutral_palette(30), neutral_palette(8),  neutral_palette(10), neutral_palette(11),
    neutral_palette(22), neutral_palette(23), neutral_palette(29)};

const std::array<std::uint16_t, 8> stage5_boss_blast_kinds{13, 133, 9, 5, 132, 12, 10, 4};

// The rows are positional, so a new member in the middle of the struct would shift the values
// after it. Several members take negative values such as -0x0A00 and have to stay signed, or the
// braces no longer compile.
const std::array<Stage5BossClosingBlast, 9> stage5_boss_closing_blasts{{
    {13, false, 0x1400, 0, false, 0, 0, 0, 0x400},
    {133, true, 0x1400, 0x0600, true, 2, 0x58, 6, 0},
    {13, true, 0x0C00, -0x0200, true, 2, 0xA8, 6, 0},
    {133, true, 0x0400, -0x0400, true, 6, 0x88, 10, 0x400},
    {13, true, 0x0600, 0x0400, true, 4, 0x78, 10, 0x400},
    {133, true, -0x0A00, 0x0A00, true, 10, 0x70, 10, 0x400},
    {13, true, -0x1000, -0x0200, true, 8, 0x88, 5, 0x400},
    {133, true, -0x2000, -0x0400, true, 8, 0xA0, 4, 0x400},
    {13, true, -0x2800, 0x0400, true, 8, 0x60, 4, 0x400},
}};

namespace {
// Packs a place into one long, y in the high half and x in the low half, the layout pair_of in the
// draw file also builds.
constexpr std::uint32_t at(int y, int x) {
    // Each half is cut to 16 bits before it is widened. at(0x0E00, -0x0A00) gives 0x0E00F600;
    // without the cut, the sign bits of the negative x would fill the high half and wipe out y.
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
}  // namespace

// The first sixteen entries alternate between positive and negative x, so wreckage taken in order
// switches sides. The last five lie within 0x0200 of the centre line.
const std::array<std::uint32_t, 21> stage5_boss_wreck_positions{
    at(0x0E00, 0x0800),   at(0x0E00, -0x0A00),  at(0x0C00, 0x1400),  at(0x0C00, -0x1400),  at(0x0400, 0x1C00),
    at(0x0400, -0x1C00),  at(-0x0400, 0x1200),  at(-0x0400, -0x1200), at(0x0200, 0x0A00),  at(-0x0200, -0x0800),
    at(-0x1000, 0x0C00),  at(-0x1000, -0x0A00), at(-0x2000, 0x0800),  at(-0x2000, -0x0600), at(-0x3000, 0x0E00),
    at(-0x3000, -0x0800), at(0x0C00, -0x0100),  at(-0x0200, 0),        at(-0x1200, 0x0200),  at(-0x2400, 0x0200),
    at(-0x3400, 0),
};

// The second eight rows repeat the first eight with the last value negated: row 1 ends in 0x0A00
// and row 9 in -0x0A00. An edit to one half needs the same edit in the other to keep the mirror.
const std::array<Stage5BossFinalBlast, 16> stage5_boss_final_blasts{{
    {9, 0, 0, 0},           {133, 0, -0x1800, 0x0A00}, {12, 0, -0x1000, -0x0600}, {133, 0, -0x2400, -0x0200},
    {9, 0, -0x0400, 0x0800}, {12, 0, 0x0800, -0x0A00},  {9, 0, -0x0800, -0x0C00},  {133, 0, -0x1C00, 0x0C00},
    {9, 0, 0, 0},           {133, 0, -0x1800, -0x0A00}, {12, 0, -0x1000, 0x0600},  {133, 0, -0x2400, 0x0200},
    {9, 0, -0x0400, -0x0800}, {12, 0, 0x0800, 0x0A00},  {9, 0, -0x0800, 0x0C00},   {133, 0, -0x1C00, -0x0C00},
}};

// The flashes fade whole palettes from white back to the boss's and the stage's own colours.
namespace {
using FadeRange = NeutralFadeRange;  // each with its own speed code
// The kind is part of a range's identity, because the same number names different colours in each:
// the first flash script below fades both sprite palette 22 and background palette 22.
constexpr std::uint16_t SPRITE = NEUTRAL_FADE_SPRITES, BACKGROUND = NEUTRAL_FADE_BACKGROUND;

// The number of ranges has to be given at the call, since it cannot be deduced from the nested
// braces. It also sets the length, one word plus a fixed block per range. Too many ranges fail to
// compile, but too few would leave empty ranges at the end, so the count and the list have to
// change together.
template <std::size_t Ranges>
consteval std::array<std::uint16_t, 1 + Ranges * STAGE5_BOSS_FADE_IN_WORDS> flash_words(
    const std::array<FadeRange, Ranges>& ranges) {
    return neutral_fade_in(ranges, NEUTRAL_FADE_SCRIPT_SPEED, NEUTRAL_FADE_WHITE);
}
}  // namespace

// constinit has the script computed at build time but leaves the array writable, unlike the const
// tables above. The four sprite palettes are 16, 17, 18 and 22, at speed code 3.
constinit std::array<std::uint16_t, 1 + 4 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_fade_palettes_b =
    flash_words<4>({{{SPRITE, 16, 3}, {SPRITE, 17, 3}, {SPRITE, 18, 3}, {SPRITE, 22, 3}}});
// Covers sprite palettes 16 to 22 and six background palettes. Sprite palettes 23 and 15 are left
// out; the next script takes those instead.
constinit std::array<std::uint16_t, 1 + 14 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_flash_palettes_a =
    flash_words<14>({{{SPRITE, 30, 4},
                      {SPRITE, 16, 5},
                      {SPRITE, 17, 5},
                      {SPRITE, 18, 5},
                      {SPRITE, 19, 5},
                      {SPRITE, 20, 5},
                      {SPRITE, 21, 5},
                      {SPRITE, 22, 5},
                      {BACKGROUND, 8, 5},
                      {BACKGROUND, 10, 5},
                      {BACKGROUND, 11, 5},
                      {BACKGROUND, 22, 5},
                      {BACKGROUND, 23, 5},
                      {BACKGROUND, 29, 5}}});
// Sprite palettes 23 and 15 are the ones the last script fades to the colours of the core and the
// bomb barrier. The six background palettes are those of the script above, with speed code 6 in
// place of 5.
constinit std::array<std::uint16_t, 1 + 9 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_flash_palettes_b =
    flash_words<9>({{{SPRITE, 30, 4},
                     {SPRITE, 23, 6},
                     {SPRITE, 15, 6},
                     {BACKGROUND, 8, 6},
                     {BACKGROUND, 10, 6},
                     {BACKGROUND, 11, 6},
                     {BACKGROUND, 22, 6},
                     {BACKGROUND, 23, 6},
                     {BACKGROUND, 29, 6}}});
// Has no palette from 15 to 23 among its sprite ranges, so the boss's own sprite colours stay as
// they are. Background palette 29 is also absent, which leaves five background ranges.
constinit std::array<std::uint16_t, 1 + 6 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_flash_palettes_c =
    flash_words<6>({{{SPRITE, 30, 4},
                     {BACKGROUND, 8, 6},
                     {BACKGROUND, 10, 6},
                     {BACKGROUND, 11, 6},
                     {BACKGROUND, 22, 6},
                     {BACKGROUND, 23, 6}}});
// Two ranges toward the core's and the bomb barrier's own colours, speed code 20.
constinit std::array<std::uint16_t, 1 + 2 * STAGE5_BOSS_FADE_OUT_WORDS> stage5_boss_fade_palettes_a =
    neutral_fade_out<2>({{{SPRITE, 23}, {SPRITE, 15}}}, 20);
