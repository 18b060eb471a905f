/*
 * Runs the damage, phase and defeat logic of a large boss made of twelve entities, and holds the
 * routine tables that its movement, fire, drawing, animation and phases run from. Once per frame
 * the main routine first takes in the hits the entities have gathered, then runs the boss slots.
 * The intake lowers one shared hit point count, blows off turrets and shoulders, and may start the
 * second phase, the rage phase or the defeat; the time limit can also end the fight. Arguments and
 * results pass through the global reg_* registers, so most helpers hold a Kept, which puts the
 * registers back when its scope ends.
 */
#include "game/bosses/stage2_boss.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage2_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/video/gfx_upload.hpp"

using namespace stage2_boss;

namespace {

// The two masks are complements (0x5C ^ 0xA3 = 0xFF), so clearing the hit bits of an entity's flag
// byte leaves its other flags as they were.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3;
// Equals 0x5000, the hit points that entities 2 to 5 have in the start table, so a part hit under
// the shield goes back to its full starting strength.
constexpr std::uint16_t BLOWN_OFF_HP_RESET = 20480;
constexpr std::uint32_t PART_WARNING_HP = 6144;
constexpr std::uint32_t WARNING_HP = 30464, WARNING_HP_IVORY_CROWN = 26880;
constexpr std::uint32_t PART_KILL_SCORE = 0x800;
constexpr std::int32_t HP_WITHOUT_PLAYERS = 512;
constexpr std::uint16_t TIME_LIMIT_WITHOUT_PLAYERS = 120;
// A mode number selects a pair in the mode routine table, first the start step and then the
// running step: MODE_RAGE = 8 stands for entries 16 and 17. Reordering that table means changing
// these numbers too.
constexpr std::uint8_t MODE_ENTER = 0, MODE_SECOND_PHASE = 1, MODE_FINAL_EXPLOSION = 2, MODE_RAGE = 8;
// Number of the ripple animation, entries 26 and 27 of the animation table; the defeat stops it by
// this number.
constexpr std::uint8_t ANIM_RIPPLES = 13;
constexpr std::uint16_t DRAW_LAYER_8 = 8;

// The four turrets start pointing at direction 32, standing still.
constexpr std::uint16_t TURRET_MOTION = arcade_byte_pair(32, 0);
// Twelve 14-word templates: flag word, sprite words, size, box extents, hit points, motion,
// attribute, draw layer. Entity 9 carries the normal palette bytes of the drawn parts.
constexpr std::uint16_t start_table[ENTITIES][14] = {
    {0x8000, 0, 0, 0, 0, 0, 0x1100, 0x0C00, 0x1180, 0x1180, 0x7FFF, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0x0C40, 0x0400, 0x0900, 0x0F00, 0x7FFF, 0, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x0300, 0x0300, 0x0280, 0x0280, 0x5000, TURRET_MOTION, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x0300, 0x0300, 0x0280, 0x0280, 0x5000, TURRET_MOTION, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x0600, 0x0600, 0x0500, 0x0500, 0x5000, TURRET_MOTION, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x0600, 0x0600, 0x0500, 0x0500, 0x5000, TURRET_MOTION, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x0800, 0x0500, 0x0500, 0x0500, 0x5000, 0, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x0800, 0x0500, 0x0500, 0x0500, 0x5000, 0, 0, 0},
    {0xA000, 0, 0, 0, 0, 0, 0x1400, 0x17C0, 0x1180, 0x1180, 0x7FFF, 0, 0, 0},
    {0x8000, arcade_byte_pair(16, 18), arcade_byte_pair(17, 23), arcade_byte_pair(18, 17), arcade_byte_pair(19, 18),
     arcade_byte_pair(17, 13), arcade_byte_pair(0, 19), 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x8000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
static_assert([] {
    // Two palette bytes share a word, starting at word 1 of the template, with the even byte in
    // the low half: p = 3 reads the high half of word 2. A change to either the template or
    // normal_palettes alone stops the build.
    for (std::size_t p = 0; p < PALETTE_BYTES; ++p)
        if (((start_table[PALETTES][1 + p / 2] >> (p % 2 * 8)) & 0xFF) != normal_palettes[p]) return false;
    return true;
}(), "entity 9 starts with the normal palette bytes");
// The state words the slot starts with: the 32-bit hit points, high word first, then the time
// limit. 0x00012345 would be stored as 0x0001, 0x2345.
constexpr std::uint16_t start_table_2[3] = {static_cast<std::uint16_t>(STAGE2_BOSS_HP >> 16),
                                            static_cast<std::uint16_t>(STAGE2_BOSS_HP), STAGE2_BOSS_TIME_LIMIT};
// START_Y does not fit a positive 16-bit coordinate: stored in the signed field it becomes -25600.
constexpr std::uint16_t START_Y = 0x9C00, START_X = 0x1C00;

// The palettes of the second phase's body, and the parts 2 to 5 with their palette bytes.
constexpr std::array<PaletteIndex, 7> body_palettes{PAL_TORSO,      PAL_LOWER,      PAL_CANNON, PAL_SIDE_GUN_A,
                                                    PAL_RADOME,     PAL_SIDE_GUN_B, PAL_MOUNT};
// The seven body palettes plus those of the four parts that can be blown off, in one list for the
// hits taken through the radome.
constexpr std::array<PaletteIndex, 11> drawn_palettes{PAL_TORSO,      PAL_LOWER,  PAL_TURRET_2,   PAL_CANNON,
                                                      PAL_SHOULDER_A, PAL_TURRET_3, PAL_SIDE_GUN_A, PAL_SHOULDER_B,
                                                      PAL_RADOME,     PAL_SIDE_GUN_B, PAL_MOUNT};
// Ties a part's hit entity to its palette byte and its blow-off routine, so that the hit intake
// and the start of the second phase can walk the same four rows.
struct BlownPart {
    std::size_t entity;
    PaletteIndex palette;
    Routine blow_off;
};
constexpr std::array<BlownPart, 4> blown_parts{{{TURRET_2, PAL_TURRET_2, stage2_boss_part2_blow_off},
                                                {TURRET_3, PAL_TURRET_3, stage2_boss_part3_blow_off},
                                                {SHOULDER_A, PAL_SHOULDER_A, stage2_boss_part4_blow_off},
                                                {SHOULDER_B, PAL_SHOULDER_B, stage2_boss_part5_blow_off}}};

bool ivory_crown() { return ivory_crown_active(); }

// Swaps between the normal and the flash palette, so a part hit on successive frames flickers. A
// palette with any other value, such as the warning one, is left alone, which is why callers
// handle the warning case themselves.
void toggle(PaletteIndex p) {
    if (palette(p) == normal_palettes[p]) {
        palette_set(p, PALETTE_FLASH);
    } else if (palette(p) == PALETTE_FLASH) {
        palette_set(p, normal_palettes[p]);
    }
}

// The leader's palette decides for the whole set: if it shows the warning, all turn to the flash
// at once; otherwise each palette toggles by its own current value.
template <std::size_t N>
void palettes_on_hit(const std::array<PaletteIndex, N>& set, PaletteIndex leader) {
    if (palette(leader) == PALETTE_WARNING) {
        for (const PaletteIndex p : set) palette_set(p, PALETTE_FLASH);
        return;
    }
    for (const PaletteIndex p : set) toggle(p);
}
template <std::size_t N>
void palettes_normal(const std::array<PaletteIndex, N>& set) {
    for (const PaletteIndex p : set) palette_set(p, normal_palettes[p]);
}

// One intake of a body made of the given entities: the largest loss of the frame, never the
// sum; in a simulation game the largest raised accumulator gains instead.
template <std::size_t N>
bool body_intake(const std::array<std::size_t, N>& body) {
    // The hit bits of all the entities are merged first, so a hit on any one of them counts as a
    // hit on the whole body and is scored once.
    std::uint8_t hits = 0;
    for (const std::size_t i : body) hits |= static_cast<std::uint8_t>(entity_flag_byte(&entity(i)) & HIT_BITS);
    if (hits == 0) return false;
    // Each entity's hp works as an accumulator that starts at ACCUMULATOR_FULL and is lowered by
    // shots. With entities at full - 100, full - 40 and full, the damage is 100, not 140, so a
    // shot that overlaps several boxes is not counted several times.
    std::uint16_t damage = 0, raised = 0;
    for (const std::size_t i : body) {
        EnemyEntity& e = entity(i);
        entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
        const auto accumulator = static_cast<std::uint16_t>(e.hp);
        damage = std::max(damage, static_cast<std::uint16_t>(ACCUMULATOR_FULL - accumulator));
        raised = std::max(raised, accumulator);
    }
    flag_word_set(FLAG_LAST_HITS, hits);
    {
        // The scoring call takes the hit bits in reg_d1; the inner scope gives the registers back
        // before the hit points are touched.
        const Kept kept;
        reg_d1 = hits;
        score_add_no_chain();
    }
    // Under the shield the hits still score and are still recorded, but the boss's hit points do
    // not move.
    if (flag_word(FLAG_SHIELD) == 0) {
        if (g_game_mode == 2 && raised > ACCUMULATOR_FULL) {
            // The gain is capped at the starting hit points, so the boss cannot be healed above
            // its full bar.
            hp_set(std::min(hp() + (raised - ACCUMULATOR_FULL), STAGE2_BOSS_HP));
        } else {
            hp_set(hp() - damage);
        }
    }
    // Refilling happens under the shield as well; without it the same loss would be subtracted
    // again at the next hit.
    for (const std::size_t i : body) entity(i).hp = static_cast<std::int16_t>(ACCUMULATOR_FULL);
    return true;
}

// Handles one frame of hits on a turret or shoulder, which has hit points of its own, apart from
// the boss's shared count. A part whose flags are just FLAGS_PRESENT, because it is switched off
// or already blown off, is skipped.
void part_intake(const BlownPart& part) {
    EnemyEntity& e = entity(part.entity);
    if (e.flags == FLAGS_PRESENT) return;
    const auto hits = static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS);
    if (hits == 0) {
        // The unsigned comparison keeps negative hit points out of the warning: -1 reads as 65535,
        // far above 6144. The blink counter limits the warning palette to the frames where it is
        // 0, and the normal palette shows in between.
        const bool warn = static_cast<std::uint16_t>(e.hp) <= PART_WARNING_HP && g_damage_blink_counter == 0;
        palette_set(part.palette, warn ? PALETTE_WARNING : normal_palettes[part.palette]);
        return;
    }
    entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
    flag_word_set(FLAG_LAST_HITS, hits);
    {
        const Kept kept;
        // The scoring call gets the part through reg_a6, which otherwise holds the boss's first
        // entity; the inner Kept must put it back before other entities are reached.
        reg_a6 = reinterpret_cast<std::uint8_t*>(&e);
        reg_d1 = hits;
        score_add_no_chain();
    }
    // The warning palette needs its own case because toggle() ignores it, and the hit would then
    // not flash.
    if (palette(part.palette) == PALETTE_WARNING) {
        palette_set(part.palette, PALETTE_FLASH);
    } else {
        toggle(part.palette);
    }
    if (flag_word(FLAG_SHIELD) != 0) {
        e.hp = static_cast<std::int16_t>(BLOWN_OFF_HP_RESET);
        return;
    }
    // A part survives at exactly 0 and is lost only below it: 100 hit points less a hit of 150
    // gives -50 and goes on to the kill score and the blow-off.
    if (e.hp >= 0) return;
    {
        const Kept kept;
        reg_d0 = PART_KILL_SCORE;
        reg_d1 = flag_word(FLAG_LAST_HITS);
        score_add();
    }
    if (arcade_byte_read(&e, ENTITY_VARIANT) == 0) call_routine(part.blow_off);
}

bool anyone_in_play() {
    const Kept kept;
    active_players_mask();
    // The result is read from reg_d0 before Kept's destructor restores the registers. The wrappers
    // below that return a register value depend on the same order.
    return reg_w(reg_d0) != 0;
}

// Running attacks and phases are stopped before the new phase starts; in the reverse order the
// stop would also end the phase just started.
void phase_change(std::uint8_t mode) {
    const Kept kept;
    boss_attack_stop_all();
    boss_phase_stop_all();
    phase_start(mode);
}

// Entered when all four parts are gone or when the boss's hit points fall below the threshold. In
// the second case the parts still attached are blown off here, without the kill score that
// part_intake() gives.
void second_phase_start() {
    phase_change(MODE_SECOND_PHASE);
    for (const BlownPart& part : blown_parts)
        if (arcade_byte_read(&entity(part.entity), ENTITY_VARIANT) == 0) call_routine(part.blow_off);
    palette_set(PAL_SIDE_GUN_A, normal_palettes[PAL_SIDE_GUN_A]);
    palette_set(PAL_SIDE_GUN_B, normal_palettes[PAL_SIDE_GUN_B]);
    flag_byte_set(FLAG_SECOND_PHASE, 1);
    const Kept kept;
    bullet_cancel_on_boss_hit();
}

// The steps every blow-off shares; false when the part was blown off already.
bool blow_off_begin(std::size_t index, PaletteIndex p, std::uint8_t drawn_part) {
    // ENTITY_VARIANT marks the part as gone, so the explosions, the hiding and the palette reset
    // happen once, whichever caller comes first. Setting the flags to FLAGS_PRESENT also makes
    // part_intake() skip the part from then on.
    EnemyEntity& e = entity(index);
    if (arcade_byte_read(&e, ENTITY_VARIANT) != 0) return false;
    arcade_byte_write(&e, ENTITY_VARIANT, 1);
    e.hp = -1;
    e.flags = FLAGS_PRESENT;
    palette_set(p, normal_palettes[p]);
    part_hide(drawn_part);
    return true;
}

void turret_blow_off(std::size_t index, PaletteIndex p, std::uint8_t drawn_part, std::uint16_t kind) {
    if (!blow_off_begin(index, p, drawn_part)) return;
    explosion_at(kind, pair_of(entity(index)), 0, DRAW_LAYER_8, 0x0800);
}

void shoulder_blow_off(std::size_t index, PaletteIndex p, std::uint8_t drawn_part, const BlastRow* table) {
    if (!blow_off_begin(index, p, drawn_part)) return;
    const Kept kept;
    // The position is copied to a local because reg_d2 has to be loaded twice, once for the table
    // of explosions and again for the burst after the random number call.
    const CoordPair at = pair_of(entity(index));
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<BlastRow*>(table));
    reg_d2 = at;
    stage2_boss_explosions_from_table();
    rng_next_unsigned();
    // The random byte has to leave reg_d0 before the next line clears that register for the burst
    // call.
    reg_d1 = reg_d0 & 0xFF;
    reg_d0 = 0;
    reg_d2 = at;
    reg_d3 = 8;
    explosion_burst_small();
}

}  // namespace

// ---- Shared steps of the boss's sources ----

namespace stage2_boss {

BossSlot* attack_start(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_attack_start();
    return reinterpret_cast<BossSlot*>(reg_a0);
}
bool attack_running(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_attack_running();
    return cond_flag != 0;
}
void animation_start(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_animation_start();
}
bool animation_running(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_animation_running();
    return cond_flag != 0;
}
void animation_stop(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_animation_stop();
}
void phase_start(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_phase_start();
}
std::uint16_t* movement_start(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_movement_start();
    return reinterpret_cast<std::uint16_t*>(reg_a0);
}
void part_hide(std::uint8_t index) {
    const Kept kept;
    reg_d0 = index;
    boss_part_hide();
}

// Spawns an explosion and fills in its record, which explosion_spawn() returns in reg_a0. A
// negative debris_parameter sets debris to -1 with variant 0; any other value sets debris to 0 and
// becomes the variant, so the turrets' 0x0800 gives variant 0x0800.
void explosion_at(std::uint16_t kind, CoordPair position, CoordPair offset, std::uint16_t draw_code,
                  std::int32_t debris_parameter, std::uint8_t attribute, std::uint16_t delay,
                  std::uint8_t drift_direction, std::uint8_t drift_speed) {
    const Kept kept;
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = static_cast<std::int16_t>(coord_pair_y(position));
    x.x = static_cast<std::int16_t>(coord_pair_x(position));
    x.draw_code = draw_code;
    x.delay = delay;
    x.debris = debris_parameter < 0 ? -1 : 0;
    x.debris_variant = static_cast<std::uint16_t>(debris_parameter < 0 ? 0 : debris_parameter);
    arcade_byte_write(&x, offsetof(Explosion, attribute) + 1, attribute);
    arcade_byte_write(&x, offsetof(Explosion, drift), drift_direction);
    arcade_byte_write(&x, offsetof(Explosion, drift) + 1, drift_speed);
    arcade_long_write(&x, offsetof(Explosion, start_offset), offset);
}

// Returns false and leaves direction unchanged when aim_at_player() sets cond_flag, so the
// caller's earlier direction stays valid. Otherwise the direction is reduced to 0 to 63, a full
// circle in 64 steps.
bool aim_from(CoordPair from, std::uint8_t& direction) {
    const Kept kept;
    reg_set_w(reg_d0, coord_pair_y(from));
    reg_set_w(reg_d1, coord_pair_x(from));
    aim_at_player();
    if (cond_flag != 0) return false;
    direction = static_cast<std::uint8_t>(reg_d1 & 63);
    return true;
}
std::uint8_t direction_to(const EnemyEntity& e, CoordPair target) {
    const Kept kept;
    reg_set_w(reg_d0, static_cast<std::uint16_t>(e.y));
    reg_set_w(reg_d1, static_cast<std::uint16_t>(e.x));
    reg_set_w(reg_d2, coord_pair_y(target));
    reg_set_w(reg_d3, coord_pair_x(target));
    direction_between();
    return static_cast<std::uint8_t>(reg_d1 & 63);
}
std::uint16_t distance_to(CoordPair target) {
    const Kept kept;
    reg_set_w(reg_d2, coord_pair_y(target));
    reg_set_w(reg_d3, coord_pair_x(target));
    entity_distance_to();
    return reg_w(reg_d0);
}
// The mask wraps the result around the circle, so a step up from 63 gives 0 and a step down from 0
// gives 63.
std::uint8_t turn_toward(std::uint8_t from, std::uint8_t to) {
    const Kept kept;
    reg_d0 = from;
    reg_d1 = to;
    direction_turn_toward();
    return static_cast<std::uint8_t>(reg_d0 & 63);
}

}  // namespace stage2_boss

// ---- Kind 48 ----

void stage2_boss_first() { enemy_set_entity_count(ENTITIES - 1); }

// Sets up the entities, then the slot's state words, then the routine slots, and only then starts
// the entrance phase, which needs those slots. The boss begins shielded and with its parts closed
// to hits.
void stage2_boss_start() {
    const Kept kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(&start_table[0][0]));
    enemy_init_entities();
    // Brings back the slot and body registers after the call, because the state words and the
    // torso below are reached through them.
    kept.restore();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(start_table_2));
    reg_set_w(reg_d0, std::size(start_table_2) - 1);
    enemy_set_task_state();
    EnemyEntity& torso = entity(TORSO);
    torso.y = static_cast<std::int16_t>(START_Y);
    // The side scroll is subtracted so that the starting column is fixed in the stage and not on
    // the screen.
    torso.x = static_cast<std::int16_t>(START_X - g_side_scroll_x);
    g_slowdown_boss_allowed = 0;
    // boss_slots_init() takes the five tables by register: movement in reg_a0, fire in reg_a1,
    // drawing in reg_a2, animation in reg_a3 and phases in reg_a4. Swapping two would run the
    // wrong kind of routine without any error from the compiler.
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage2_boss_move_table));
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage2_boss_fire_table));
    reg_a2 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage2_boss_draw_table));
    reg_a3 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage2_boss_anim_table));
    reg_a4 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage2_boss_mode_table));
    boss_slots_init();
    kept.restore();
    boss_part_show_all();
    phase_start(MODE_ENTER);
    // The entrance flash's targets, loaded at once: palettes 16, 17, 18, 23 and 19 (13 follows
    // near the entrance's end), and the white of the flash effects.
    constexpr std::array<std::pair<std::uint16_t, std::size_t>, 5> loads{{{16, 0}, {17, 1}, {18, 2}, {23, 3}, {19, 5}}};
    for (const auto& [number, index] : loads) {
        reg_set_w(reg_d0, number);
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<ArcadeColor*>(stage2_boss_palettes[index].data()));
        sprite_palette_load();
    }
    reg_set_w(reg_d0, 22);
    reg_a0 = reinterpret_cast<std::uint8_t*>(palette_white);
    sprite_palette_load();
    if (!ivory_crown()) g_boss_hyper_wait = 1;
    g_boss_hp_unit = 802;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x05));
    // Points at the live state words and not at a copy, so later changes to the hit points show
    // through it.
    g_boss_hp = slot().state;
    stage2_boss_damage_none();
    stage2_boss_shield_on();
    stage2_boss_parts_stop_hits();
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    if (g_loop != 0) g_bullet_limit_raised_3 = 1;
}

void stage2_boss_main() {
    const Kept kept;
    // Damage comes before the slots run, so a phase started by this frame's hits is already in
    // place when they do.
    stage2_boss_take_damage();
    kept.restore();
    // boss_slots_run keeps reg_a4 and enemy_remove reads only reg_a5; `kept` hands back reg_a4,
    // reg_a5 and reg_a6 on the way out, after the slot is freed too.
    boss_slots_run_or_clear(kept.a5, kept.a6);
}

// ---- Damage ----

void stage2_boss_take_damage() {
    const Kept kept;
    if (flag_word(FLAG_DEFEATED) != 0) return;
    if (flag_byte(FLAG_SECOND_PHASE) != 0) {
        // The side guns belong to this group and to the radome group further down. This intake
        // clears their hit bits and refills their accumulators, so the later one cannot charge the
        // same hit twice.
        if (body_intake(std::array<std::size_t, 4>{TORSO, LOWER, SIDE_GUN_A, SIDE_GUN_B})) {
            // The toggles follow the intake's palette rule: 25 on the torso turns all seven to 31.
            palettes_on_hit(body_palettes, PAL_TORSO);
        } else {
            palettes_normal(body_palettes);
            const std::uint32_t warning = ivory_crown() ? WARNING_HP_IVORY_CROWN : WARNING_HP;
            if (static_cast<std::uint32_t>(hp()) <= warning && g_damage_blink_counter == 0)
                for (const PaletteIndex p : body_palettes) palette_set(p, PALETTE_WARNING);
        }
    }
    // Exactly 0 hit points is not yet a defeat. With no player in play the boss is set back to
    // 512, so it cannot be destroyed while nobody is there to take the win.
    if (hp() < 0) {
        if (anyone_in_play()) {
            g_boss_score = STAGE2_BOSS_CLEAR_BONUS;
            stage2_boss_defeated();
            return;
        }
        hp_set(HP_WITHOUT_PLAYERS);
    }
    for (const BlownPart& part : blown_parts) part_intake(part);
    // The radome counts only after its flags have been opened by stage2_boss_radome_show(); until
    // then hits on the side guns do not reach the boss through this group.
    if (entity(RADOME).flags != FLAGS_PRESENT) {
        if (body_intake(std::array<std::size_t, 3>{RADOME, SIDE_GUN_A, SIDE_GUN_B})) {
            palettes_on_hit(drawn_palettes, PAL_RADOME);
        } else {
            palettes_normal(drawn_palettes);
        }
    }
    if (flag_byte(FLAG_SECOND_PHASE) == 0) {
        const bool all_blown = std::all_of(blown_parts.begin(), blown_parts.end(), [](const BlownPart& p) {
            return arcade_byte_read(&entity(p.entity), ENTITY_VARIANT) != 0;
        });
        if (all_blown || hp() < STAGE2_BOSS_SECOND_PHASE_HP) second_phase_start();
    }
    // If one frame's damage passes both thresholds, the second phase has just been started above
    // and this call replaces it with the rage phase; the parts are still blown off and both flags
    // are set.
    if (flag_byte(FLAG_RAGE) == 0 && hp() <= STAGE2_BOSS_RAGE_HP) {
        flag_byte_set(FLAG_RAGE, 1);
        phase_change(MODE_RAGE);
    }
    stage2_boss_time_limit();
}

// The clock stands still while the enemies are stopped. When it runs out, the boss goes through
// the normal defeat if someone is in play; otherwise it gets 120 more counts and the test comes
// round again.
void stage2_boss_time_limit() {
    const Kept kept;
    if (g_enemies_stopped != 0) return;
    std::uint16_t& counter = slot().state[STATE_TIME_LIMIT];
    if (!boss_time_limit_run_out(counter)) return;
    if (anyone_in_play()) {
        // Clears the record of the last hit, so that a defeat by time is not put down to whoever
        // hit the boss last.
        flag_word_set(FLAG_LAST_HITS, 0);
        stage2_boss_defeated();
    } else {
        counter = TIME_LIMIT_WITHOUT_PLAYERS;
    }
}

// Shared ending for lost hit points and for the time limit. It raises FLAG_DEFEATED, which makes
// stage2_boss_take_damage() return at once from then on, so the defeat cannot run twice.
void stage2_boss_defeated() {
    const Kept kept;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0xC0));
    slowdown_turn_off();
    boss_kill_counter_clamp();
    boss_defeat_begin();
    kept.restore();
    stage2_boss_stop_damage();
    boss_attack_stop_all();
    boss_phase_stop_all();
    kept.restore();
    hp_set(-1);
    for (const std::size_t i : {TORSO, LOWER, SIDE_GUN_A, SIDE_GUN_B}) entity(i).flags = FLAGS_PRESENT;
    arcade_byte_write(&entity(TORSO), ENTITY_VARIANT, 1);
    for (std::size_t p = 0; p < PALETTE_BYTES; ++p) palette_set(p, normal_palettes[p]);
    animation_stop(ANIM_RIPPLES);
    // Has to follow boss_phase_stop_all() above, which would otherwise stop the final explosion
    // too.
    phase_start(MODE_FINAL_EXPLOSION);
}

// The third argument is the part's place in the draw table, which must match for the right drawing
// to be hidden: 6 and 7 are the two turrets, 8 and 9 the two shoulder turrets.
void stage2_boss_part2_blow_off() { turret_blow_off(TURRET_2, PAL_TURRET_2, 6, 135); }
void stage2_boss_part3_blow_off() { turret_blow_off(TURRET_3, PAL_TURRET_3, 7, 132); }
void stage2_boss_part4_blow_off() { shoulder_blow_off(SHOULDER_A, PAL_SHOULDER_A, 8, part4_blow_off_table.data()); }
void stage2_boss_part5_blow_off() { shoulder_blow_off(SHOULDER_B, PAL_SHOULDER_B, 9, part5_blow_off_table.data()); }

// Takes the first row in reg_a1 and the centre in reg_d2, and spawns one explosion per row until a
// delay equal to TABLE_END; a table without that end row would be read past its end. The drift
// word holds the direction in its low byte and the speed in its high byte: 0x0310 is direction
// 0x10 at speed 3.
void stage2_boss_explosions_from_table() {
    const auto* row = reinterpret_cast<const BlastRow*>(reg_a1);
    const CoordPair at = reg_d2;
    for (; row->delay != TABLE_END; ++row) {
        explosion_at(row->kind, at, offset_pair(row->offset_y, row->offset_x), DRAW_LAYER_8, 0,
                     static_cast<std::uint8_t>(row->attribute), static_cast<std::uint16_t>(row->delay),
                     static_cast<std::uint8_t>(row->drift), static_cast<std::uint8_t>(row->drift >> 8));
    }
}

void stage2_boss_shield_on() { flag_word_set(FLAG_SHIELD, 1); }
void stage2_boss_shield_off() { flag_word_set(FLAG_SHIELD, 0); }
// Adds the bits to the present flags, unlike stage2_boss_part_take_hits(), which replaces the
// whole flag word and so drops any hit bits waiting in it.
void stage2_boss_radome_show() { entity(RADOME).flags |= FLAGS_HITTABLE; }
void stage2_boss_parts_stop_hits() {
    for (std::size_t i = TURRET_2; i <= RADOME; ++i) entity(i).flags = FLAGS_PRESENT;
}
// reg_d0 holds a byte offset from the first entity, not an index: 3 * sizeof(EnemyEntity) selects
// entity 3. No Kept is used, so reg_a0 is left pointing at that entity.
void stage2_boss_part_take_hits() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(&entity(reg_w(reg_d0) / sizeof(EnemyEntity)));
    reinterpret_cast<EnemyEntity*>(reg_a0)->flags = FLAGS_HITTABLE;
}
void stage2_boss_part_stop_hits() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(&entity(reg_w(reg_d0) / sizeof(EnemyEntity)));
    reinterpret_cast<EnemyEntity*>(reg_a0)->flags = FLAGS_PRESENT;
}
void stage2_boss_stop_damage() { flag_word_set(FLAG_DEFEATED, 1); }
void stage2_boss_damage_none() {}

// ---- Routine tables ----

const std::array<Routine, 18> stage2_boss_mode_routines{
    stage2_boss_mode_enter_start,      stage2_boss_mode_enter,
    stage2_boss_mode_second_phase_start, stage2_boss_mode_second_phase,
    stage2_boss_mode_final_explosion_start, stage2_boss_mode_final_explosion,
    stage2_boss_mode_high_slow_start,  stage2_boss_mode_high_slow,
    stage2_boss_mode_high_fast_start,  stage2_boss_mode_high_fast,
    stage2_boss_mode_recoil_start,     stage2_boss_mode_recoil,
    stage2_boss_mode_rise_start,       stage2_boss_mode_rise,
    stage2_boss_mode_rise_sway_start,  stage2_boss_mode_rise_sway,
    stage2_boss_mode_rage_start,       stage2_boss_mode_rage};
// Entries go in pairs, start step then running step. Movement 1 names the same routine twice, so
// it has no separate start step.
const std::array<Routine, 16> stage2_boss_move_routines{
    stage2_boss_move_enter_start,      stage2_boss_move_enter,
    stage2_boss_move_retreat,          stage2_boss_move_retreat,
    stage2_boss_move_hover_high_start, stage2_boss_move_hover_high,
    stage2_boss_move_dive_start,       stage2_boss_move_dive,
    stage2_boss_move_rise_start,       stage2_boss_move_rise,
    stage2_boss_move_wander_start,     stage2_boss_move_wander,
    stage2_boss_move_rise_sway_start,  stage2_boss_move_rise_sway,
    stage2_boss_move_dash_sideways_start, stage2_boss_move_dash_sideways};
// Animation numbers are pair positions in this list, so a new pair belongs at the end, or
// ANIM_RIPPLES and the other numbers in use would shift. The two turret aiming animations, 4 and
// 5, use one routine for both steps.
const std::array<Routine, 28> stage2_boss_anim_routines{
    stage2_boss_lower_splash_start,          stage2_boss_lower_splash,
    stage2_boss_radome_idle_start,           stage2_boss_radome_idle,
    stage2_boss_torso_idle_start,            stage2_boss_torso_idle,
    stage2_boss_radome_spin_start,           stage2_boss_radome_spin,
    stage2_boss_shoulder_turrets_aim,        stage2_boss_shoulder_turrets_aim,
    stage2_boss_shoulder_turrets_aim_wide,   stage2_boss_shoulder_turrets_aim_wide,
    stage2_boss_torso_open_start,            stage2_boss_torso_open,
    stage2_boss_torso_close_start,           stage2_boss_torso_close,
    stage2_boss_recoil_start,                stage2_boss_recoil,
    stage2_boss_shoulder_cannon_open_start,  stage2_boss_shoulder_cannon_open,
    stage2_boss_shoulder_cannon_close_start, stage2_boss_shoulder_cannon_close,
    stage2_boss_shoulder_turret_anim_start,  stage2_boss_shoulder_turret_anim,
    stage2_boss_side_gun_anim_start,         stage2_boss_side_gun_anim,
    stage2_boss_ripple_request_start,        stage2_boss_ripple_request};
// Attack numbers are pair positions too; attacks 4 and 5, the single and the triple shoulder shot,
// repeat one routine for both steps.
const std::array<Routine, 32> stage2_boss_fire_routines{
    stage2_boss_fire_shoulder_spread_start,  stage2_boss_fire_shoulder_spread,
    stage2_boss_fire_torso_rapid_start,      stage2_boss_fire_torso_rapid,
    stage2_boss_fire_quad_gun_start,         stage2_boss_fire_quad_gun,
    stage2_boss_fire_side_gun_start,         stage2_boss_fire_side_gun,
    stage2_boss_fire_shoulder_shot,          stage2_boss_fire_shoulder_shot,
    stage2_boss_fire_shoulder_triple,        stage2_boss_fire_shoulder_triple,
    stage2_boss_fire_shoulder_sweep_a_start, stage2_boss_fire_shoulder_sweep_a,
    stage2_boss_fire_shoulder_sweep_b_start, stage2_boss_fire_shoulder_sweep_b,
    stage2_boss_fire_shoulder_sweep_c_start, stage2_boss_fire_shoulder_sweep_c,
    stage2_boss_fire_shoulder_sweep_d_start, stage2_boss_fire_shoulder_sweep_d,
    stage2_boss_fire_knee_gun_start,         stage2_boss_fire_knee_gun,
    stage2_boss_fire_shoulder_missile_start, stage2_boss_fire_shoulder_missile,
    stage2_boss_fire_rotating_spread_start,  stage2_boss_fire_rotating_spread,
    stage2_boss_fire_shoulder_cannon_start,  stage2_boss_fire_shoulder_cannon,
    stage2_boss_fire_body_spread_start,      stage2_boss_fire_body_spread,
    stage2_boss_fire_body_rage_start,        stage2_boss_fire_body_rage};
// One routine per drawn part and no pairs, so the position is itself the part number given to
// part_hide().
const std::array<Routine, 11> stage2_boss_draw_routines{
    stage2_boss_draw_lower,      stage2_boss_draw_shoulder_cannon,   stage2_boss_draw_shoulder_turret_mount,
    stage2_boss_draw_torso,      stage2_boss_draw_side_gun_a,        stage2_boss_draw_side_gun_b,
    stage2_boss_draw_turret_2,   stage2_boss_draw_turret_3,          stage2_boss_draw_shoulder_turret_a,
    stage2_boss_draw_shoulder_turret_b, stage2_boss_draw_radome};
const BossRoutineTables stage2_boss_mode_table{stage2_boss_mode_routines};
const BossRoutineTables stage2_boss_move_table{stage2_boss_move_routines};
const BossRoutineTables stage2_boss_anim_table{stage2_boss_anim_routines};
const BossRoutineTables stage2_boss_fire_table{stage2_boss_fire_routines};
const BossRoutineTables stage2_boss_draw_table{stage2_boss_draw_routines};
