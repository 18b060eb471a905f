/*
 * Runs a boss of up to three forms: sets it up, then each frame turns hits on its entities into
 * lost hit points and starts the next stage of the fight. stage5_boss_main runs the damage step
 * first and the slot framework second; the damage step picks the routine for the value of form().
 * Hits move an accumulator in each hittable entity away from ACC_FULL; the step charges the
 * difference to the shared hit points and refills it. Hit points below zero, or a time limit that
 * runs out, lead to the form's defeat routine, which halts the damage step, frees running slots
 * and starts an explosion phase.
 */
#include "game/bosses/final_boss.hpp"

#include <algorithm>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/palette.hpp"

std::uint16_t g_stage5_boss_all_forms;

using namespace stage5_boss;

namespace {

constexpr std::uint8_t GAME_MODE_SIMULATION = 2;
constexpr std::uint16_t START_LONG = 0x3800, START_SHORT = 0x1C00;
// The MODE numbers are places in stage5_boss_mode_table, which the start routine hands over as the
// phase table; reordering that table means changing these as well.
constexpr std::uint16_t MODE_FORM1_ENTRANCE = 0, MODE_FORM1_EXPLOSION = 1, MODE_FORM2_EXPLOSION = 3,
                        MODE_FORM3_EXPLOSION = 5, MODE_FORM1_RAGE = 14, MODE_FORM3_RAGE = 19;
constexpr std::uint16_t MOVE_FORM3_RAGE = 11, ANIM_ARM_GUNS = 2;
constexpr std::uint8_t PRESENT_DEFEATED = 0xC0;
constexpr std::uint16_t BARRIER_FRAMES = 40, CORE_BOX_WIDE = 0x800, CORE_BOX = 0x500;
constexpr std::int32_t HP_WITHOUT_PLAYERS = 512;
constexpr std::uint16_t TIME_WITHOUT_PLAYERS = 120;

// The choice of start step 4, one row per (edition, second loop, simulation, single loop).
struct ChoiceRow {
    bool ivory_crown, second_loop, simulation, single_loop;
    Stage5BossChoice choice;
};
constexpr auto L1 = Stage5BossAttacks::first_loop, L2 = Stage5BossAttacks::second_loop,
               SL = Stage5BossAttacks::single_loop;
// The single-loop choice exists only in the Ivory Crown edition; the normal edition's rows
// ignore it.
constexpr ChoiceRow choice_rows[] = {
    {false, false, false, false, {false, L1}}, {false, false, false, true, {false, L1}},
    {false, false, true, false, {true, L2}},   {false, false, true, true, {true, L2}},
    {false, true, false, false, {true, L2}},   {false, true, false, true, {true, L2}},
    {false, true, true, false, {true, L2}},    {false, true, true, true, {true, L2}},
    {true, false, false, false, {false, L1}},  {true, false, false, true, {true, SL}},
    {true, false, true, false, {true, L2}},    {true, false, true, true, {true, L2}},
    {true, true, false, false, {true, L2}},    {true, true, false, true, {true, L2}},
    {true, true, true, false, {true, L2}},     {true, true, true, true, {true, L2}},
};

// The second-loop table is returned after the switch, so it also serves as the result for a value
// outside the three cases.
const BossRoutineTables& attack_table_of(Stage5BossAttacks attacks) {
    switch (attacks) {
    case Stage5BossAttacks::first_loop: return stage5_boss_fire_loop1_table;
    case Stage5BossAttacks::single_loop: return single_loop_attacks;
    case Stage5BossAttacks::second_loop: break;
    }
    return stage5_boss_fire_table;
}

// The registers hold plain byte pointers, hence the casts; boss_slots_init takes the tables as
// pointers to const.
std::uint8_t* table_arg(const BossRoutineTables& t) {
    return reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&t));
}

bool player_alive() {
    kept([] { active_players_mask(); });
    return reg_w(reg_d0) != 0;
}

std::uint8_t hit_bits_of(std::size_t e) { return static_cast<std::uint8_t>(entity_flag_byte(&entity(e)) & HIT_BITS); }
void hit_bits_clear(std::size_t e) {
    entity_flag_byte_set(&entity(e), static_cast<std::uint8_t>(entity_flag_byte(&entity(e)) & HIT_BITS_CLEAR));
}
void score_hit(std::uint8_t hits) {
    kept([&] {
        reg_set_w(reg_d1, hits);
        score_add_no_chain();
    });
}

// A palette byte of the record and its flash mask.
struct PaletteByte {
    std::size_t offset;
    std::uint8_t normal, mask;
};
// In each entry normal XOR mask is 31 (17 ^ 0x0E, 16 ^ 0x0F and so on), so a second XOR gives the
// normal number back. A new entry has to keep this.
constexpr PaletteByte form1_palettes[] = {{PAL_17, 17, 0x0E}, {PAL_16, 16, 0x0F}, {PAL_22, 22, 0x09}, {PAL_18, 18, 0x0D}};
constexpr PaletteByte form2_palettes[] = {{PAL_17, 17, 0x0E}, {PAL_16, 16, 0x0F}, {PAL_18, 18, 0x0D}};
constexpr PaletteByte core_palette{PAL_23, 23, 0x08};

// Writes the whole set at once, so PAL_16 can stand for the set when palettes_flash asks whether
// the warning colour is on.
template <std::size_t N>
void palettes_normal(const PaletteByte (&bytes)[N], bool warn) {
    for (const PaletteByte& p : bytes) byte_set(PALETTES, p.offset, warn ? WARNING : p.normal);
}
template <std::size_t N>
void palettes_flash(const PaletteByte (&bytes)[N]) {
    // Read before the loop, because the loop overwrites the PAL_16 byte itself and the entries
    // after it would then miss the warning.
    const bool all = byte_of(PALETTES, PAL_16) == WARNING;
    for (const PaletteByte& p : bytes)
        byte_set(PALETTES, p.offset, all ? FLASH : static_cast<std::uint8_t>(byte_of(PALETTES, p.offset) ^ p.mask));
}
// The unsigned compare turns negative hit points into a huge number, so a form at -1 gives no
// warning. The counter test limits the warning to frames where it reads 0, which makes the colour
// blink.
bool warning_due(std::uint32_t threshold) {
    return static_cast<std::uint32_t>(hp()) < threshold && g_damage_blink_counter == 0;
}

// A simulation game's gain: never above the cap, and never below what the form already has (a
// form may start above the cap, as the Ivory Crown single-loop form 1 and form 2 do).
void heal(std::uint16_t accumulator, std::int32_t cap) {
    const std::int32_t before = hp();
    std::int32_t after = before + (accumulator - ACC_FULL);
    // With cap 258048, 258000 plus a gain of 100 ends at 258048, while a form already at 260000
    // stays at 260000 instead of dropping to the cap.
    if (after > cap) after = std::max(cap, before);
    hp_set(after);
}

constexpr std::size_t form1_parts[] = {0, 1, 2, 3, 4, 5, 6, WEAK_POINT};
// The parts whose accumulators a simulation game's gain reads: ember-mode reads all eight.
#if EMBER_EDITION
constexpr std::size_t form1_heal_parts[] = {0, 1, 2, 3, 4, 5, 6, WEAK_POINT};
#else
// Entities 4 and 5 are missing here but not in form1_parts: a gain on them alone is reset with the
// others and heals nothing.
constexpr std::size_t form1_heal_parts[] = {0, 1, 2, 3, 6, WEAK_POINT};
#endif

// The time limit of the current form; `ended` ends the form without score. Ember-mode only
// compares the word with 0 and never counts it down: its final boss has no time-out.
void time_limit_step(Routine ended) {
    if (g_enemies_stopped != 0) return;
    if (!boss_time_limit_run_out(time_limit())) return;
    if (!player_alive()) {
        // A form does not time out with nobody alive: the word goes back to 120 and is tested
        // again on later frames.
        time_limit() = TIME_WITHOUT_PLAYERS;
        return;
    }
    // The word still holds the bits of the last hit, so it is zeroed before the defeat routine
    // starts.
    word_set(CONTROL, CTRL_CREDIT, 0);
    call_kept(ended);
}

// Frees the attack and phase slots but leaves movement and animations running. Start a new phase
// after this call, not before, or it is freed with the rest.
void stop_everything() {
    kept([] {
        boss_attack_stop_all();
        boss_phase_stop_all();
    });
}

void bullet_limits_raise() {
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    g_bullet_limit_raised_3 = 1;
}

// Starts the rage phase once, with CTRL_RAGE1 as the latch. In the Ivory Crown edition it needs
// the first loop and fewer than 143360 hit points; in the normal edition it needs a fight of form
// 1 alone and fewer than 172032.
void form1_rage_test() {
    if (byte_of(CONTROL, CTRL_RAGE1) != 0) return;
    std::int32_t threshold;
    if (ivory_crown_active()) {
        if (g_loop != 0) return;
        threshold = 0x23000;
    } else {
        if (g_stage5_boss_all_forms != 0) return;
        threshold = 0x2A000;
    }
    if (hp() >= threshold) return;
    stop_everything();
    phase_start(MODE_FORM1_RAGE);
    // With the shield up, hits still score and flash but take no hit points, so the rage phase
    // begins without loss until the shield is lowered.
    stage5_boss_shield_on();
    byte_set(CONTROL, CTRL_RAGE1, 1);
    kept([] { bullet_cancel_on_boss_hit(); });
}

// One frame of form 1: gathers the hit bits of its eight entities, sets the colours, charges or
// heals the hit points, then tests for rage and time-out. A frame without hits skips the
// accumulators and goes straight to those tests.
void form1_intake() {
    std::uint8_t hits = 0;
    for (const std::size_t e : form1_parts) hits |= hit_bits_of(e);
    if (hits == 0) {
        palettes_normal(form1_palettes, warning_due(ivory_crown_active() ? 0xEB33 : 0x15000));
    } else {
        // The bits are cleared once read, so the same hit is not counted again next frame.
        for (const std::size_t e : form1_parts) hit_bits_clear(e);
        word_set(CONTROL, CTRL_CREDIT, hits);
        score_hit(hits);
        palettes_flash(form1_palettes);
        // The loss is the largest one among the parts, not their sum: accumulators at ACC_FULL -
        // 40 and ACC_FULL - 25 cost 40 hit points. Starting from ACC_FULL makes a frame without
        // any loss cost 0.
        std::int16_t smallest = ACC_FULL;
        for (const std::size_t e : form1_parts) smallest = std::min(smallest, entity(e).hp);
        std::uint16_t largest = 0;
        for (const std::size_t e : form1_heal_parts) largest = std::max(largest, static_cast<std::uint16_t>(entity(e).hp));
        // The refill happens before the shield test, so damage dealt to a shielded form is dropped
        // and does not pile up for the moment the shield falls.
        for (const std::size_t e : form1_parts) entity(e).hp = static_cast<std::int16_t>(ACC_FULL);
        if (word_of(CONTROL, CTRL_SHIELD) == 0) {
            // A gain takes precedence: if one of the healing parts stands above ACC_FULL, losses
            // on the other parts are ignored for this frame.
            if (g_game_mode == GAME_MODE_SIMULATION && largest > ACC_FULL) {
                heal(largest, 0x3F000);
            } else {
                hp_set(hp() - static_cast<std::uint16_t>(ACC_FULL - smallest));
                // Exactly 0 hit points still counts as alive; the form falls only below 0.
                if (hp() < 0) {
                    if (!player_alive()) {
                        hp_set(HP_WITHOUT_PLAYERS);
                    } else {
                        // When more forms follow, the score is added at once, credited by the last
                        // hit bits. When form 1 is the whole fight, it goes into g_boss_score
                        // instead. 0x70000 is packed BCD for 70000.
                        if (g_stage5_boss_all_forms != 0) {
                            kept([] {
                                reg_d0 = 0x70000;
                                reg_d1 = word_of(CONTROL, CTRL_CREDIT);
                                score_add();
                            });
                        } else {
                            g_boss_score = 0x70000;
                        }
                        stage5_boss_form1_defeated();
                        // Leaving here matters: the defeat has set the hit points to -1, and the
                        // rage test below could take that for a low value, free the explosion
                        // phase and start the rage in its place.
                        return;
                    }
                }
            }
        }
    }
    form1_rage_test();
    // The time limit comes after the rage test for the same reason: a time-out replaces a rage
    // begun this frame, never the other way round.
    time_limit_step(stage5_boss_form1_defeated);
}

}  // namespace

// The sixteen rows cover each combination of the four flags once, so a single row matches. The
// normal edition in its first loop outside simulation gives form 1 alone with the first-loop
// attacks, whatever single_loop says; the Ivory Crown edition with single_loop set gives all forms
// with the single-loop attacks.
Stage5BossChoice stage5_boss_choice(bool ivory_crown, bool second_loop, bool simulation, bool single_loop) {
    for (const ChoiceRow& r : choice_rows)
        if (r.ivory_crown == ivory_crown && r.second_loop == second_loop && r.simulation == simulation &&
            r.single_loop == single_loop)
            return r.choice;
    return {true, Stage5BossAttacks::second_loop};
}

#if EMBER_EDITION
// The twin form addresses the boss's entities 16 to 18 by their places in the second pool, so the
// boss starts only when it is spawned into the second pool and the pool's first 19 entities are
// free (the claim then takes exactly those); otherwise it asks for more entities than the pool
// has, the claim fails and the spawn is dropped.
void stage5_boss_first() {
    const EnemySlot& own = *reinterpret_cast<const EnemySlot*>(reg_a5);
    const bool second_pool = (arcade_byte_read(&own, SLOT_SPAWN_FLAGS) & (SPAWN_SECOND_POOL | SPAWN_SECOND_POOL_ALT)) != 0;
    const EnemyEntity* const block = enemy_entities_second();
    const bool free = std::all_of(block, block + STAGE5_BOSS_ENTITIES,
                                  [](const EnemyEntity& e) { return entity_flag_byte(&e) == 0; });
    // The count is passed less one, so the claim of 19 entities is written as 18.
    enemy_set_entity_count(second_pool && free ? STAGE5_BOSS_ENTITIES - 1 : ENEMY_ENTITY_ALL);
}
#else
void stage5_boss_first() { enemy_set_entity_count(STAGE5_BOSS_ENTITIES - 1); }
#endif

// Sets up the entities, chooses forms and attacks, hands the routine tables to the slot framework,
// then shows the parts, starts the entrance and loads the palettes. The boss cannot be hit at the
// end of it.
void stage5_boss_start() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage5_boss_start_table_2.data()));
    enemy_init_entities();
    // Both work pointers are put back after the call, so the steps below work from the values this
    // routine was entered with.
    reg_a5 = a5;
    reg_a6 = a6;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage5_boss_start_table.data()));
    reg_set_w(reg_d0, stage5_boss_start_value / 2 - 1);
    enemy_set_task_state();
    entity(BODY).y = static_cast<std::int16_t>(START_LONG);
    entity(BODY).x = static_cast<std::int16_t>(START_SHORT);

    const Stage5BossChoice choice =
        stage5_boss_choice(ivory_crown_active(), g_loop != 0, g_game_mode == GAME_MODE_SIMULATION,
                           single_loop_game());
    // Fixed here for the whole fight: form 1's rage test, its score and its defeat all depend on
    // it.
    g_stage5_boss_all_forms = choice.all_forms ? 1 : 0;
    // boss_slots_init clears the slot storage and rebuilds the part list, so showing parts and
    // starting the entrance phase have to come after it.
    kept([&] {
        reg_a0 = table_arg(stage5_boss_move_table);
        reg_a1 = table_arg(attack_table_of(choice.attacks));
        reg_a2 = table_arg(stage5_boss_draw_table);
        reg_a3 = table_arg(stage5_boss_anim_table);
        reg_a4 = table_arg(stage5_boss_mode_table);
        boss_slots_init();
    });
    for (const std::uint16_t part : {0, 1, 2, 5, 4, 3, 8, 7, 6, 9}) part_show(part);
    phase_start(MODE_FORM1_ENTRANCE);
    // Paired by position with stage5_boss_palettes: its entry 0 goes to palette 16 and its entry 8
    // to palette 15, so both lists must change together.
    constexpr std::uint16_t palette_numbers[] = {16, 17, 18, 19, 20, 21, 22, 23, 15};
    for (std::size_t i = 0; i < std::size(palette_numbers); ++i) {
        reg_set_w(reg_d0, palette_numbers[i]);
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage5_boss_palettes[i].data()));
        sprite_palette_load();
    }
    bullet_limits_raise();
    // Form 1 starts closed to hits; stage5_boss_form1_take_hits opens it.
    stage5_boss_form1_stop_hits();
#if EMBER_EDITION
    // The first twin's fire point keeps that twin's escalation counters: none yet.
    std::fill(std::begin(g_twin_boss_first_fire_point), std::end(g_twin_boss_first_fire_point), std::uint8_t{0});
#endif
}

// Damage goes before the slots, so a phase started by a rage or a defeat is already in place when
// the slots run in the same frame.
void stage5_boss_main() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    stage5_boss_form1_take_damage();
    reg_a5 = a5;
    reg_a6 = a6;
    // On true the routine returns at once and does not touch the entities again.
    if (boss_slots_run_or_clear(a5, a6)) return;
    for (const std::size_t e : {0, 1, 2, 3, 4, 5, 6, 13, 10, 11, 12}) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(&entity(e));
        enemy_hitbox_debug_draw();
        reg_a5 = a5;
        reg_a6 = a6;
    }
}

// The gate for all three forms: while CTRL_STOP is set, neither hits nor time limits are handled.
// Form value 0 is dealt with here, 1 by the second form's routine, and other values fall through
// to the third's.
void stage5_boss_form1_take_damage() {
    if (word_of(CONTROL, CTRL_STOP) != 0) return;
    if (form() != 0) {
        stage5_boss_form2_take_damage();
        return;
    }
    form1_intake();
}

// Works like form 1 with two entities and no rage. Its score is always added directly, because its
// defeat does not end the fight.
void stage5_boss_form2_take_damage() {
    if (form() != 1) {
        stage5_boss_form3_take_damage();
        return;
    }
    const std::uint8_t hits = static_cast<std::uint8_t>(hit_bits_of(FORM2_A) | hit_bits_of(FORM2_B));
    if (hits == 0) {
        palettes_normal(form2_palettes, warning_due(ivory_crown_active() ? 0x11800 : 0xE000));
    } else {
        hit_bits_clear(FORM2_A);
        hit_bits_clear(FORM2_B);
        word_set(CONTROL, CTRL_CREDIT, hits);
        score_hit(hits);
        palettes_flash(form2_palettes);
        // The two entities share the hit points and the larger loss counts: ACC_FULL - 12 and
        // ACC_FULL - 30 cost 30.
        const std::int16_t smaller = std::min(entity(FORM2_A).hp, entity(FORM2_B).hp);
        const std::uint16_t larger =
            std::max(static_cast<std::uint16_t>(entity(FORM2_A).hp), static_cast<std::uint16_t>(entity(FORM2_B).hp));
        entity(FORM2_A).hp = static_cast<std::int16_t>(ACC_FULL);
        entity(FORM2_B).hp = static_cast<std::int16_t>(ACC_FULL);
        if (word_of(CONTROL, CTRL_SHIELD) == 0) {
            if (g_game_mode == GAME_MODE_SIMULATION && larger > ACC_FULL) {
                heal(larger, 0x2A000);
            } else {
                hp_set(hp() - static_cast<std::uint16_t>(ACC_FULL - smaller));
                if (hp() < 0) {
                    if (!player_alive()) {
                        hp_set(HP_WITHOUT_PLAYERS);
                    } else {
                        kept([] {
                            reg_d0 = 0x80000;
                            reg_d1 = word_of(CONTROL, CTRL_CREDIT);
                            score_add();
                        });
                        stage5_boss_form2_defeated();
                        return;
                    }
                }
            }
        }
    }
    stage5_boss_form2_time_limit();
}

void stage5_boss_form2_time_limit() { time_limit_step(stage5_boss_form2_defeated); }

namespace {

// The third form's hit flash: the core's palette flashes (from the warning palette to the flash
// one).
void form3_hit_flash() {
    const std::uint8_t p = byte_of(PALETTES, core_palette.offset);
    // From the normal 23 the XOR with 8 gives 31, and the next damaging frame gives 23 again, so
    // steady fire makes the core flicker.
    byte_set(PALETTES, core_palette.offset, p == WARNING ? FLASH : static_cast<std::uint8_t>(p ^ core_palette.mask));
}

// The third form's damage `d` taken from the hit points while the shield is down. Below 0 with
// nobody alive the hit points hold at HP_WITHOUT_PLAYERS; with a player alive the form is
// beaten: true, its defeat has begun.
bool form3_damage_take(std::uint16_t d) {
    if (word_of(CONTROL, CTRL_SHIELD) != 0) return false;
    hp_set(hp() - d);
    if (hp() >= 0) return false;
    if (!player_alive()) {
        hp_set(HP_WITHOUT_PLAYERS);
        return false;
    }
    // Set before the defeat routine, so the score is in place when boss_defeat_begin runs. A
    // time-out does not pass through here and leaves g_boss_score as it was.
    g_boss_score = 0x100000;
    stage5_boss_form3_defeated();
    return true;
}

// The third form's barrier shows while bullets are blocked, a bomb is out or its timer runs.
void form3_barrier_show(bool bomb, std::uint16_t timer) {
    if (g_bullets_blocked != 0 || timer != 0 || bomb) {
        part_show(PART_BARRIER);
    } else {
        part_hide(PART_BARRIER);
    }
}

}  // namespace

// The twins (ember mode) and the single core take their damage apart: two bodies share the hit
// points there, and the warning, the hit boxes and the rage differ.
#if EMBER_EDITION
namespace {

constexpr std::uint16_t TWIN_BOX = 0x500, TWIN_BOX_WIDE = 0x800;
constexpr std::uint16_t MODE_TWIN_RAGE = 25, MODE_TWIN_JET = 26, MOVE_TWIN_WANDER_E = 16;

// Both twins get the same square box, all four sides alike.
void twin_boxes(std::int16_t box) {
    for (const std::size_t e : {CORE, TWIN_SECOND}) {
        entity(e).hit_up = box;
        entity(e).hit_down = box;
        entity(e).hit_right = box;
        entity(e).hit_left = box;
    }
}

// The jet below 143360 hit points, the rage below 95424: each stops what runs, raises the
// shield until its attacks start, and clears the screen.
void twin_escalate(std::uint16_t mode, std::uint8_t stage) {
    stop_everything();
    movement_start(MOVE_TWIN_WANDER_E);
    phase_start(mode);
    stage5_boss_shield_on();
    // The stage is also the latch: 1 shuts out a second jet and opens the rage test, 2 closes
    // both.
    byte_set(CONTROL, CTRL_RAGE3, stage);
    bullet_limits_raise();
    g_bullets_clear_request = 1;
    kept([] { bullet_cancel_on_boss_hit(); });
}

}  // namespace

// The twins share one pool of hit points: a frame's damage is the larger of their two hits.
void stage5_boss_form3_take_damage() {
    const bool bomb = g_bomb_entities[0] != 0;
    const std::uint8_t hits = static_cast<std::uint8_t>(hit_bits_of(CORE) | hit_bits_of(TWIN_SECOND));
    // Stays false when the barrier takes the hit, so the core then gets its normal or warning
    // colour as in a frame without hits.
    bool damaged = false;
    if (hits != 0) {
        word_set(CONTROL, CTRL_CREDIT, hits);
        hit_bits_clear(CORE);
        hit_bits_clear(TWIN_SECOND);
        if (bomb) word_set(ANIMATION, AN_BARRIER_TIMER, BARRIER_FRAMES);
        if (g_bullets_blocked != 0 || bomb || word_of(ANIMATION, AN_BARRIER_TIMER) != 0) {
            part_show(PART_BARRIER);
            entity(CORE).hp = static_cast<std::int16_t>(ACC_FULL);
            entity(TWIN_SECOND).hp = static_cast<std::int16_t>(ACC_FULL);
            hp_set(hp_backup());
        } else {
            damaged = true;
            score_hit(hits);
            form3_hit_flash();
            const std::int16_t smaller = std::min(entity(CORE).hp, entity(TWIN_SECOND).hp);
            const auto d = static_cast<std::uint16_t>(ACC_FULL - smaller);
            entity(CORE).hp = static_cast<std::int16_t>(ACC_FULL);
            entity(TWIN_SECOND).hp = static_cast<std::int16_t>(ACC_FULL);
            if (form3_damage_take(d)) return;
        }
    }
    if (!damaged) {
        // At most 0x1ECCB means below 126156 hit points, in either edition.
        const bool warn = hp() <= 0x1ECCB && g_damage_blink_counter == 0;
        byte_set(PALETTES, core_palette.offset, warn ? WARNING : core_palette.normal);
    }
    hp_backup_set(hp());
    std::uint16_t timer = word_of(ANIMATION, AN_BARRIER_TIMER);
    if (timer != 0) {
        timer = static_cast<std::uint16_t>(timer - 1);
        word_set(ANIMATION, AN_BARRIER_TIMER, timer);
        twin_boxes(TWIN_BOX_WIDE);
    } else {
        twin_boxes(TWIN_BOX);
    }
    form3_barrier_show(bomb, timer);
    if (byte_of(CONTROL, CTRL_RAGE3) == 0 && hp() < 0x23000) twin_escalate(MODE_TWIN_JET, 1);
    // Tested right after the jet, so one large loss can pass both: from 150000 to 90000 the jet
    // starts first, then the rage frees its phase and takes over.
    if (byte_of(CONTROL, CTRL_RAGE3) == 1 && hp() < 0x174C0) twin_escalate(MODE_TWIN_RAGE, 2);
    stage5_boss_form3_time_limit();
}

void stage5_boss_form3_time_limit() { time_limit_step(stage5_boss_form3_defeated); }
#else
void stage5_boss_form3_take_damage() {
    const bool bomb = g_bomb_entities[0] != 0;
    const std::uint8_t hits = hit_bits_of(CORE);
    bool palette_due = hits == 0;
    if (hits != 0) {
        word_set(CONTROL, CTRL_CREDIT, hits);
        hit_bits_clear(CORE);
        // Set to 40 on each hit under a bomb and counted down below in the same frame, so the
        // barrier takes hits in that frame and in the 39 after it, even once the bomb is gone.
        if (bomb) word_set(ANIMATION, AN_BARRIER_TIMER, BARRIER_FRAMES);
        if (g_bullets_blocked != 0 || bomb || word_of(ANIMATION, AN_BARRIER_TIMER) != 0) {
            // The barrier takes the hit: no score and no damage, not even the part of it that
            // reached the hit points in the frame before.
            part_show(PART_BARRIER);
            entity(CORE).hp = static_cast<std::int16_t>(ACC_FULL);
            hp_set(hp_backup());
            palette_due = true;
        } else {
            score_hit(hits);
            form3_hit_flash();
            const auto d = static_cast<std::uint16_t>(ACC_FULL - entity(CORE).hp);
            entity(CORE).hp = static_cast<std::int16_t>(ACC_FULL);
            if (form3_damage_take(d)) return;
        }
    }
    if (palette_due) {
        // The warning starts below 86016 hit points in the Ivory Crown edition and below 126156
        // otherwise.
        const bool warn = warning_due(ivory_crown_active() ? 0x15000 : 0x1ECCC);
        byte_set(PALETTES, core_palette.offset, warn ? WARNING : core_palette.normal);
    }
    // Saved after this frame's damage: a barrier hit next frame puts the hit points back to
    // exactly this value.
    hp_backup_set(hp());
    std::uint16_t timer = word_of(ANIMATION, AN_BARRIER_TIMER);
    std::int16_t box = CORE_BOX;
    if (timer != 0) {
        timer = static_cast<std::uint16_t>(timer - 1);
        word_set(ANIMATION, AN_BARRIER_TIMER, timer);
        // Chosen from the timer before its decrement: in the frame where it goes from 1 to 0 the
        // box is still wide, though the timer no longer keeps the barrier shown.
        box = CORE_BOX_WIDE;
    }
    entity(CORE).hit_right = box;
    entity(CORE).hit_left = box;
    form3_barrier_show(bomb, timer);
    // The rage starts once, below 143360 hit points. The slots are freed first, since the new
    // phase would otherwise be stopped along with the old ones.
    if (byte_of(CONTROL, CTRL_RAGE3) == 0 && hp() < 0x23000) {
        stop_everything();
        movement_start(MOVE_FORM3_RAGE);
        phase_start(MODE_FORM3_RAGE);
        stage5_boss_shield_on();
        byte_set(CONTROL, CTRL_RAGE3, 1);
        bullet_limits_raise();
        g_bullets_clear_request = 1;
        kept([] { bullet_cancel_on_boss_hit(); });
    }
    time_limit_step(stage5_boss_form3_defeated);
}
#endif

// Reached by damage and by time-out alike, so it sets the end state itself and does not rely on
// the hit points being negative already.
void stage5_boss_form1_defeated() {
    kept([] {
        music_stop();
        slowdown_turn_off();
    });
    if (g_stage5_boss_all_forms != 0) {
        // More forms follow, so the limit is refilled for the next one and the boss is not marked
        // as defeated.
        time_limit() = TIME_LIMIT;
    } else {
        // 0xC0 in the high byte makes g_boss_present negative, which breakable_bullet_check reads
        // as the boss being beaten.
        boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | PRESENT_DEFEATED));
        kept([] { boss_defeat_begin(); });
        byte_set(BODY, LAST_LOW, 1);
    }
    kept([] {
        boss_kill_counter_clamp();
        bullet_cancel_on_boss_hit();
    });
    stop_everything();
    for (const std::size_t e : form1_parts) entity(e).flags = NO_HITS;
    // Closes the damage step, so the -1 hit points set below cannot trigger a second defeat on
    // later frames.
    stage5_boss_stop_damage();
    animation_stop(ANIM_ARM_GUNS);
    hp_set(-1);
    palettes_normal(form1_palettes, false);
    phase_start(MODE_FORM1_EXPLOSION);
}

// Form 3 follows, so this refills the time limit and leaves g_boss_present alone.
void stage5_boss_form2_defeated() {
    kept([] {
        music_stop();
        slowdown_turn_off();
    });
    time_limit() = TIME_LIMIT;
    kept([] {
        boss_kill_counter_clamp();
        bullet_cancel_on_boss_hit();
    });
    stage5_boss_stop_damage();
    stop_everything();
    hp_set(-1);
    palettes_normal(form2_palettes, false);
    entity(FORM2_A).flags = NO_HITS;
    entity(FORM2_B).flags = NO_HITS;
    byte_set(FORM2_A, LAST_HIGH, 1);
    part_hide(PART_EXHAUST);
    part_hide(PART_WINGS);
    phase_start(MODE_FORM2_EXPLOSION);
}

// The end of the fight: marks the boss as defeated without refilling the time limit. The explosion
// phase is started last, after the old phases are freed.
void stage5_boss_form3_defeated() {
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | PRESENT_DEFEATED));
    kept([] {
        slowdown_turn_off();
        boss_kill_counter_clamp();
        boss_defeat_begin();
        bullet_cancel_on_boss_hit();
    });
    stage5_boss_stop_damage();
    stop_everything();
    hp_set(-1);
    entity(CORE).flags = NO_HITS;
#if EMBER_EDITION
    entity(TWIN_SECOND).flags = NO_HITS;
#endif
    byte_set(FORM2_A, LAST_LOW, 1);
    byte_set(PALETTES, core_palette.offset, core_palette.normal);
    part_hide(PART_BARRIER);
    phase_start(MODE_FORM3_EXPLOSION);
}

// The shield blocks changes to the hit points but not the time limit; CTRL_STOP below suspends the
// whole damage step.
void stage5_boss_shield_on() { word_set(CONTROL, CTRL_SHIELD, 1); }
void stage5_boss_shield_off() { word_set(CONTROL, CTRL_SHIELD, 0); }
void stage5_boss_start_damage() { word_set(CONTROL, CTRL_STOP, 0); }
void stage5_boss_stop_damage() { word_set(CONTROL, CTRL_STOP, 1); }
void stage5_boss_form1_take_hits() {
    // Adds its bits to the flags already there, while the stop routine overwrites the whole word.
    for (const std::size_t e : form1_parts) entity(e).flags |= TAKES_HITS;
}
void stage5_boss_form1_stop_hits() {
    for (const std::size_t e : form1_parts) entity(e).flags = NO_HITS;
}
void stage5_boss_form2_take_hits() {
    entity(FORM2_A).flags |= TAKES_HITS;
    entity(FORM2_B).flags |= TAKES_HITS;
}
void stage5_boss_form3_take_hits() {
    entity(CORE).flags |= TAKES_HITS;
#if EMBER_EDITION
    entity(TWIN_SECOND).flags |= TAKES_HITS;
#endif
}
