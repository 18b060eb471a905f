// The stage-4 boss's kind routines, damage intake, triggers, defeat, pod blow-off, explosion
// lists, and its entrance, break-up and final-explosion modes.
#include "game/bosses/stage4_boss.hpp"

#include <array>
#include <cstring>

#include "game/bosses/boss_pattern.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/test_objects.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"

using namespace stage4;

namespace {

// The two masks are complements: 0x5C picks the hit bits out of a flag byte and 0xA3 clears just
// those, so a change to one needs the matching change to the other.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3;
constexpr std::uint8_t PRESENT_START = 0x05, PRESENT_DEFEATED = 0xC0;
constexpr std::uint8_t FLASH_PALETTE = 18, WINGS_PALETTE = 21;
// These are XOR masks: applying one twice gives back the first palette number, so a part hit on
// successive frames alternates between two palettes. A mask goes with a normal palette, which is
// why the gun, coloured like the spine, takes the spine's mask.
constexpr std::uint8_t CORE_FLASH_MASK = 0x0C, SPINE_FLASH_MASK = 0x0B, WINGS_FLASH_MASK = 0x0A;
constexpr std::uint32_t SIMULATION_HP_CAP = 0x45FFF;
constexpr std::uint16_t ACCUMULATOR_FULL = BOSS_ACCUMULATOR_FULL;
constexpr std::size_t HIT_PARTS[3] = {S4_CORE, S4_SPINE, S4_CROSSBAR};

// The pattern's words: the state entity carries the damage-stop, shield and credit words.
constexpr BossPattern pattern{nullptr, 0, S4_STATE, -1, -1, STAGE4_BOSS_HIT_POINTS / 224, STAGE4_BOSS_KILL_SCORE,
                              nullptr, true};

// Reads a5 on each call, so hp(), hp_set() and state_word() reach the boss only while a5 points at
// its slot. Code that may change a5 has to restore it before using them.
EnemySlot& slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
// The hit points are a signed long at the start of the slot's state words. The sign matters:
// stage4_boss_take_damage takes a value below zero as defeat.
std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(slot().state, 0)); }
void hp_set(std::int32_t v) { arcade_long_write(slot().state, 0, static_cast<std::uint32_t>(v)); }
std::uint16_t& state_word(std::size_t w) { return slot().state[w]; }

std::uint8_t flag_byte(std::size_t e) { return entity_flag_byte(entity(e)); }
void flag_byte_and(std::size_t e, std::uint8_t mask) {
    entity_flag_byte_set(entity(e), static_cast<std::uint8_t>(flag_byte(e) & mask));
}

// The two pods are left out because pod_intake sets their palettes itself, from their own hits.
void palettes_normal() {
    palette_set(S4_PAL_SPINE, S4_PALETTE_SPINE);
    palette_set(S4_PAL_CORE, S4_PALETTE_CORE);
    palette_set(S4_PAL_RIGHT_SPINNER, S4_PALETTE_WINGS);
    palette_set(S4_PAL_CROSSBAR, S4_PALETTE_WINGS);
    palette_set(S4_PAL_GUN, S4_PALETTE_SPINE);
    palette_set(S4_PAL_LEFT_SPINNER, S4_PALETTE_WINGS);
}

// Alternates the hit parts' palettes. From the warning colour the spine and wings first go back to
// normal, since XORing the warning number would give a palette outside the normal and flash pair;
// the core and gun go straight to the flash palette.
void hit_flash() {
    if (palette(S4_PAL_CORE) == BOSS_PALETTE_WARNING) {
        palette_set(S4_PAL_SPINE, S4_PALETTE_SPINE);
        palette_set(S4_PAL_RIGHT_SPINNER, S4_PALETTE_WINGS);
        palette_set(S4_PAL_CROSSBAR, S4_PALETTE_WINGS);
        palette_set(S4_PAL_LEFT_SPINNER, S4_PALETTE_WINGS);
        palette_set(S4_PAL_CORE, BOSS_PALETTE_FLASH);
        palette_set(S4_PAL_GUN, BOSS_PALETTE_FLASH);
    } else {
        palette_set(S4_PAL_CORE, static_cast<std::uint8_t>(palette(S4_PAL_CORE) ^ CORE_FLASH_MASK));
        palette_set(S4_PAL_GUN, static_cast<std::uint8_t>(palette(S4_PAL_GUN) ^ SPINE_FLASH_MASK));
    }
    // In the second form the spine and the wings are gone: only the core and the gun flash.
    if (eb(S4_SPINE, S4_OWN) != 0) return;
    palette_set(S4_PAL_SPINE, static_cast<std::uint8_t>(palette(S4_PAL_SPINE) ^ SPINE_FLASH_MASK));
    for (const std::size_t b : {S4_PAL_RIGHT_SPINNER, S4_PAL_CROSSBAR, S4_PAL_LEFT_SPINNER})
        palette_set(b, static_cast<std::uint8_t>(palette(b) ^ WINGS_FLASH_MASK));
}

bool bomb_active() { return (g_bomb_entities[0] & 0x8000u) != 0; }

#if EMBER_EDITION
// g_sim_rules word 9: the power style (doll) of the side that started the game, as the ship
// select stores it.
std::uint16_t power_style() { return static_cast<std::uint16_t>(g_sim_rules.chosen_doll); }

// What damage m that the pods and cutters pass on during a bomb raises the body by: by the
// edition round and the power style; 0 lets the body take m.
std::uint32_t bomb_rise(std::uint32_t m) {
    const std::uint16_t style = power_style();
    // With the round flag set, styles 2, 4 and 6 double the rise. Without it a damage of 30 gives
    // 0 for style 2, 6 for style 4, 3 for style 6 and 30 for the others. The divisions round down,
    // so small damage can also give 0 and then hurts the body.
    if (ember_D_00290DC0 != 0) return style == 2 || style == 4 || style == 6 ? 2 * m : m;
    switch (style) {
    case 2:
        return 0;
    case 4:
        return m / 5;
    case 6:
        return m / 10;
    default:
        return m;
    }
}
#else
// Rounds down: damage 30 raises the body by 5, while damage under 6 gives 0 and is taken as
// ordinary damage.
std::uint32_t bomb_rise(std::uint32_t m) { return m / 6; }
#endif

// Steps 1 and 2 of the intake: the damage source, the score and flash, the hit points.
void intake_parts() {
    std::uint16_t credit;
    std::uint16_t damage = 0;
    // Damage handed over by the pods on an earlier frame takes the place of the body's own hits:
    // while it is pending, the damage of the three parts is not measured, yet their hit bits and
    // accumulators are still reset below.
    const bool pending = g_enemy_signal_8 != 0;
    if (pending) {
        credit = g_enemy_signal_9;
        // The body takes half of what the pod took, rounded down, so 9 becomes 4. The signal is
        // then zeroed, so that the same damage is not taken twice and pod_intake starts its
        // comparison from 0.
        damage = static_cast<std::uint16_t>(g_enemy_signal_8 >> 1);
        g_enemy_signal_8 = 0;
        // The second edition raises signal 7 on every frame that takes handed-over damage.
        if constexpr (edition::ember) g_enemy_signal_7 = 1;
    } else {
        // Credit is the union of the hit bits of the three body parts. Zero means a frame without
        // hits, which only refreshes the palettes and leaves the stored credit of the last hit
        // alone.
        credit = static_cast<std::uint8_t>((flag_byte(S4_CORE) | flag_byte(S4_SPINE) | flag_byte(S4_CROSSBAR)) & HIT_BITS);
        if (credit == 0) {
            palettes_normal();
            // The unsigned comparison makes negative hit points look huge, so a boss already below
            // zero does not blink. Otherwise the warning colour shows on frames where the blink
            // counter is 0, over the normal palettes just set.
            if (static_cast<std::uint32_t>(hp()) <= STAGE4_BOSS_WARNING_HP && g_damage_blink_counter == 0)
                for (const std::size_t b : {S4_PAL_SPINE, S4_PAL_CORE, S4_PAL_RIGHT_SPINNER, S4_PAL_CROSSBAR, S4_PAL_GUN,
                                            S4_PAL_LEFT_SPINNER})
                    palette_set(b, BOSS_PALETTE_WARNING);
            return;
        }
    }
    // Stored because the kill score in stage4_boss_take_damage is credited from this word, after
    // the hit bits themselves have been cleared.
    ew_set(S4_STATE, S4_CREDIT, credit);
    for (const std::size_t e : HIT_PARTS) flag_byte_and(e, HIT_BITS_CLEAR);
    {
        KeepRegs keep;
        reg_d1 = credit;
        score_add_no_chain();
    }
    hit_flash();
    // Tracks the highest accumulator for the raising case and the largest loss for the damage
    // case. Losses are not added up: parts that lost 3, 8 and 0 cost the body 8, not 11.
    std::uint16_t largest_accumulator = 0;
    for (const std::size_t e : HIT_PARTS) {
        const auto accumulator = static_cast<std::uint16_t>(ent(e).hp);
        if (accumulator > largest_accumulator) largest_accumulator = accumulator;
        const auto taken = static_cast<std::uint16_t>(ACCUMULATOR_FULL - accumulator);
        if (!pending && taken > damage) damage = taken;
    }
    // The shield spares only the hit points. Score, flash and credit have been handled above, and
    // the accumulators are refilled below, so hits on a shielded boss are not saved up for later.
    if (ew(S4_STATE, S4_SHIELD) == 0) {
        std::uint32_t gain = largest_accumulator;
        // Adding the full accumulator puts the bomb's rise on the same scale as a part's
        // accumulator, where only the excess over full counts. A rise of 0 therefore fails the
        // test below and the body takes the damage.
        if (pending && bomb_active()) gain = bomb_rise(damage) + ACCUMULATOR_FULL;
        if (g_game_mode == 2 && gain > ACCUMULATOR_FULL) {
            // In game mode 2 an excess over full is added to the hit points: 1000 with an excess
            // of 6 becomes 1006. Past the cap the value goes back to the starting hit points, not
            // to the cap.
            std::uint32_t v = static_cast<std::uint32_t>(hp()) + gain - ACCUMULATOR_FULL;
            if (v > SIMULATION_HP_CAP) v = static_cast<std::uint32_t>(STAGE4_BOSS_HIT_POINTS);
            hp_set(static_cast<std::int32_t>(v));
        } else {
            hp_set(hp() - damage);
        }
    }
    for (const std::size_t e : HIT_PARTS) ent(e).hp = static_cast<std::int16_t>(ACCUMULATOR_FULL);
}

// Step 4: a pod's damage handed over to the next frame; of two pods the larger wins.
void pod_intake(std::size_t e, std::size_t palette_byte) {
    // Only a pod with hit bits set is measured. Its loss goes into signals 8 and 9 rather than to
    // the body, because intake_parts has already run this frame and picks them up at the next
    // intake.
    const auto hits = static_cast<std::uint8_t>(flag_byte(e) & HIT_BITS);
    if (hits == 0) {
        palette_set(palette_byte, S4_PALETTE_CORE);
        return;
    }
    flag_byte_and(e, HIT_BITS_CLEAR);
    const std::uint8_t p = palette(palette_byte);
    palette_set(palette_byte, p == BOSS_PALETTE_WARNING ? BOSS_PALETTE_FLASH : static_cast<std::uint8_t>(p ^ CORE_FLASH_MASK));
    const auto taken = static_cast<std::int16_t>(ACCUMULATOR_FULL - static_cast<std::uint16_t>(ent(e).hp));
    // The larger loss replaces the smaller together with its credit: right 12 and left 9 leave 12,
    // of which the body later takes 6. On a tie the right pod, which is handled first, keeps the
    // credit.
    if (taken > static_cast<std::int16_t>(g_enemy_signal_8)) {
        g_enemy_signal_8 = static_cast<std::uint16_t>(taken);
        g_enemy_signal_9 = hits;
    }
    ent(e).hp = static_cast<std::int16_t>(ACCUMULATOR_FULL);
}

bool players_alive() {
    KeepRegs keep;
    active_players_mask();
    return reg_w(reg_d0) != 0;
}

void second_form_trigger() {
    if (eb(S4_STATE, S4_SECOND_FORM) != 0) return;
    // The time limit is tested first so that boss_time_limit_run_out is called on each pass until
    // the change, whatever the hit points are. Either condition alone is enough.
    if (!boss_time_limit_run_out(state_word(S4_FIRST_LIMIT_WORD)) && hp() > STAGE4_BOSS_SECOND_FORM_HP) return;
    // Set before anything is stopped or started, so the change happens once. It also lets
    // stage4_boss_time_limit begin on the second limit.
    eb_set(S4_STATE, S4_SECOND_FORM, 1);
    {
        KeepRegs keep;
        boss_attack_stop_all();
        boss_phase_stop_all();
        bullet_cancel_on_boss_hit();
    }
    if (ivory_crown_active()) g_enemy_signal_5 = 1;
    phase_start(1);
    // The spine's own byte is what hit_flash reads to leave the spine and wings out of the flash
    // from now on.
    eb_set(S4_SPINE, S4_OWN, 1);
}

// Runs once, when the hit points fall to the rage threshold. It follows second_form_trigger in the
// same intake, so one large loss can set off both on a single frame.
void rage_trigger() {
    if (eb(S4_STATE, S4_RAGE) != 0 || hp() > STAGE4_BOSS_RAGE_HP) return;
    eb_set(S4_STATE, S4_RAGE, 1);
    g_enemy_signal_c = 1;
    if (ivory_crown_active()) {
        KeepRegs keep;
        boss_attack_stop_all();
        boss_phase_stop_all();
    } else {
        // Outside the Ivory Crown edition just phase 5, the third attack, is stopped before phase
        // 6 takes over; the edition's branch above stops every attack and phase.
        phase_stop(5);
    }
    phase_start(6);
    stage4_boss_right_pod_blow_off();
    stage4_boss_left_pod_blow_off();
    KeepRegs keep;
    bullet_cancel_on_boss_hit();
}

// The pod's own byte makes this a one-time step, so both the rage and the defeat can call it: a
// pod already lost in the rage is skipped at the defeat. Hits are turned off before the explosions
// are spawned.
void pod_blow_off(std::size_t e, std::size_t palette_byte, std::uint8_t part, const std::uint16_t* list) {
    if (eb(e, S4_OWN) != 0) return;
    eb_set(e, S4_OWN, 1);
    ent(e).hp = -1;
    ent(e).flags = BOSS_PART_NO_HITS;
    palette_set(palette_byte, S4_PALETTE_CORE);
    part_hide(part);
    KeepRegs keep;
    sfx_explosion_ground_medium();
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(list));
    reg_d2 = position(e);
    stage4_boss_explosions_from_table();
    // Clears the low word of d0 before the random call and again before the burst, which gets a
    // random direction in d1, the pod's position in d2 and 16 in d3.
    reg_set_w(reg_d0, 0);
    rng_next_unsigned();
    reg_d1 = reg_b(reg_d0);
    reg_set_w(reg_d0, 0);
    reg_d2 = position(e);
    reg_d3 = 16;
    explosion_burst_small();
}

// Walks rows of six words from a1 until a first word of 0xFFFF, so each list must end with that
// word. The d2 long holds the centre, y in the high half and x in the low half. The sixth word of
// a row is not read here.
void explosions_walk(bool scattered) {
    const auto* row = reinterpret_cast<const std::uint16_t*>(reg_a1);
    const std::uint32_t where = reg_d2;
    while (row[0] != 0xFFFF) {
        std::uint32_t offset = pair(static_cast<std::int16_t>(row[3]), static_cast<std::int16_t>(row[4]));
        // By default a blast takes the body's motion so that it drifts along with the boss. The
        // direction is scaled by four to fill a byte: 0x10 becomes 0x40.
        std::uint8_t direction = static_cast<std::uint8_t>(eb(S4_BODY, ENTITY_DIRECTION) * 4);
        std::uint8_t speed = eb(S4_BODY, ENTITY_SPEED);
        if (scattered) {
            // Halving a signed random word spreads each axis by -16384 to 16383 around the row's
            // offset. Speed and direction are then drawn at random too, replacing the body's
            // motion.
            const std::int16_t y = static_cast<std::int16_t>(rng_word() >> 1);
            const std::int16_t x = static_cast<std::int16_t>(rng_word() >> 1);
            offset = pair(static_cast<std::int16_t>(row[3]) + y, static_cast<std::int16_t>(row[4]) + x);
            speed = static_cast<std::uint8_t>(rng_byte() + 16);
            direction = rng_unsigned();
        }
        std::uint8_t* x = explosion_at(row[1], where, 16, direction, speed, offset);
        reinterpret_cast<Explosion*>(x)->delay = row[0];
        arcade_byte_write(x, 29, static_cast<std::uint8_t>(row[2]));
        row += 6;
    }
}

}  // namespace

namespace stage4 {

// Spawns one explosion and fills in its place and motion. The new record comes back in a0 and as
// the result, so callers can set the delay and attribute byte afterwards; d0 is put back, a0 is
// not.
std::uint8_t* explosion_at(std::uint16_t kind, std::uint32_t where, std::uint16_t priority, std::uint8_t direction,
                           std::uint8_t speed, std::uint32_t offset) {
    const std::uint32_t d0 = reg_d0;
    reg_set_w(reg_d0, kind);
    explosion_spawn();
    reg_d0 = d0;
    auto& x = *reinterpret_cast<Explosion*>(reg_a0);
    x.y = static_cast<std::int16_t>(where >> 16);
    x.x = static_cast<std::int16_t>(where);
    x.draw_code = priority;
    x.debris = 0;
    x.debris_variant = 0;
    arcade_byte_write(&x, 26, direction);
    arcade_byte_write(&x, 27, speed);
    arcade_long_set(x.start_offset, offset);
    return reg_a0;
}

// The three random helpers leave their result in d0 as well as returning it, so a caller that
// needs d0 has to save it first.
std::uint8_t rng_byte() {
    rng_next();
    return reg_b(reg_d0);
}
std::uint8_t rng_unsigned() {
    rng_next_unsigned();
    return reg_b(reg_d0);
}
std::int16_t rng_word() {
    rng_next_word();
    return static_cast<std::int16_t>(reg_w(reg_d0));
}

}  // namespace stage4

// The count is passed less one, like the table size in stage4_boss_start.
void stage4_boss_first() { enemy_set_entity_count(S4_ENTITIES - 1); }

void stage4_boss_start() {
    KeepRegs keep;
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage4_boss_start_table.data()));
    enemy_init_entities();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage4_boss_start_table_2.data()));
    reg_set_w(reg_d0, static_cast<std::uint16_t>(stage4_boss_start_table_2.size() - 1));
    enemy_set_task_state();
    // As a signed word 0xC800 is -14336, so the body starts at a negative y, with x at 7168.
    ent(S4_BODY).y = static_cast<std::int16_t>(0xC800);
    ent(S4_BODY).x = 0x1C00;
    // The five routine tables go in a0 to a4 in this order for boss_slots_init, which has to run
    // before phase_start can put the entrance into a slot.
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage4_boss_move_routines));
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage4_boss_fire_routines));
    reg_a2 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage4_boss_draw_routines));
    reg_a3 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage4_boss_anim_routines));
    reg_a4 = reinterpret_cast<std::uint8_t*>(const_cast<BossRoutineTables*>(&stage4_boss_mode_routines));
    boss_slots_init();
    phase_start(0);
    for (const auto& [number, colours] : {std::pair{std::uint8_t{19}, stage4_boss_enter_flash_at_4.data()},
                                          std::pair{std::uint8_t{20}, stage4_boss_enter_flash_at_11.data()}}) {
        reg_set_w(reg_d0, number);
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(colours));
        sprite_palette_load();
    }
    // Palette 18 is loaded with white here, long before its use: the final explosion passes the
    // same number to boss_flash_start.
    reg_set_w(reg_d0, FLASH_PALETTE);
    reg_a0 = reinterpret_cast<std::uint8_t*>(palette_white);
    sprite_palette_load();
    g_boss_hyper_wait = 1;
    slowdown_turn_off();
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    if (g_loop != 0) g_bullet_limit_raised_3 = 1;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | PRESENT_START));
    boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 1));
    // Clearing signals 8 and 9 keeps pod damage left from earlier play from being taken on this
    // boss's first intake.
    g_enemy_signal_8 = g_enemy_signal_9 = g_enemy_signal_c = g_enemy_signal_6 = 0;
    if (ivory_crown_active()) g_enemy_signal_5 = 0;
    g_boss_hp_unit = pattern.hp_unit;
    // Publishes a pointer to the state words themselves, not a copy, so readers follow each hp_set
    // without further updates.
    g_boss_hp = slot().state;
    stage4_boss_damage_none();
    stage4_boss_shield_on();
    stage4_boss_start_none();
}

// Runs the slots first and the damage after them; when boss_slots_run_or_clear returns true,
// nothing else happens this frame. Copies of a5 and a6 are kept because the damage code and the
// slot routines work through these registers.
void stage4_boss_main() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    if (boss_slots_run_or_clear(a5, a6)) return;
    stage4_boss_damage();
    reg_a5 = a5;
    reg_a6 = a6;
    for (std::size_t e = S4_CORE; e <= S4_LEFT_POD; ++e) {
        reg_a0 = entity(e);
        enemy_hitbox_debug_draw();
    }
    reg_a6 = a6;
}

// The stop word skips the whole intake, including score, flash, triggers and time limit, whereas
// the shield holds back only the change in hit points.
void stage4_boss_damage() {
    if (ew(S4_STATE, S4_STOP) != 0) return;
    stage4_boss_take_damage();
}

void stage4_boss_take_damage() {
    KeepRegs keep;
    // The order sets the one-pass delay: the body first uses up what the pods left last time, then
    // the pods write their new loss. Handling the pods first would pass their damage on at once.
    intake_parts();
    pod_intake(S4_RIGHT_POD, S4_PAL_RIGHT_POD);
    pod_intake(S4_LEFT_POD, S4_PAL_LEFT_POD);
    // Exactly 0 is still alive: 5 hit points less 5 damage leave 0, and one more point is needed
    // for the defeat.
    if (hp() < 0) {
        if (players_alive()) {
            {
                KeepRegs inner;
                reg_d0 = STAGE4_BOSS_KILL_SCORE;
                reg_d1 = ew(S4_STATE, S4_CREDIT);
                score_add();
            }
            g_boss_score = STAGE4_BOSS_KILL_SCORE;
            stage4_boss_defeated();
            // Leaving here keeps the triggers and the time limit from starting new phases over the
            // final explosion that the defeat has just begun.
            return;
        }
        // With no player alive the boss cannot be defeated, so the hit points are set back and the
        // fight goes on.
        hp_set(BOSS_HP_WITHOUT_PLAYERS);
    }
    second_form_trigger();
    rage_trigger();
    stage4_boss_time_limit();
}

void stage4_boss_time_limit() {
    if (g_enemies_stopped != 0 || eb(S4_STATE, S4_SECOND_FORM) == 0) return;
    // Held by reference so that both the limit check and the reset below act on the state word
    // itself.
    std::uint16_t& limit = state_word(S4_SECOND_LIMIT_WORD);
    if (!boss_time_limit_run_out(limit)) return;
    if (!players_alive()) {
        limit = BOSS_TIME_LIMIT_WITHOUT_PLAYERS;
        return;
    }
    // A defeat by time is credited to nobody and skips the kill score that stage4_boss_take_damage
    // adds.
    ew_set(S4_STATE, S4_CREDIT, 0);
    stage4_boss_defeated();
}

void stage4_boss_defeated() {
    KeepRegs keep;
    g_enemy_signal_c = 1;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | PRESENT_DEFEATED));
    slowdown_turn_off();
    boss_kill_counter_clamp();
    boss_defeat_begin();
    // a5 and a6 are reloaded after the shared defeat code, since hp_set and the entity accesses
    // below depend on them.
    reg_a5 = keep.a5;
    reg_a6 = keep.a6;
    bullet_cancel_for_alive_players();
    stage4_boss_stop_damage();
    // Everything running is stopped before phase 2 starts at the end; in the other order the final
    // explosion would be stopped too.
    boss_attack_stop_all();
    boss_phase_stop_all();
    // Needed for a defeat by time, where the hit points may still be above zero.
    hp_set(-1);
    ent(S4_CORE).flags = BOSS_PART_NO_HITS;
    eb_set(S4_CORE, S4_OWN, 1);
    palettes_normal();
    stage4_boss_right_pod_blow_off();
    stage4_boss_left_pod_blow_off();
    phase_start(2);
}

void stage4_boss_right_pod_blow_off() {
    pod_blow_off(S4_RIGHT_POD, S4_PAL_RIGHT_POD, 7, stage4_boss_right_pod_blow_off_table.data());
}
void stage4_boss_left_pod_blow_off() {
    pod_blow_off(S4_LEFT_POD, S4_PAL_LEFT_POD, 8, stage4_boss_left_pod_blow_off_table.data());
}

void stage4_boss_shield_on() { boss_pattern_shield_on(pattern); }
void stage4_boss_shield_off() { boss_pattern_shield_off(pattern); }
void stage4_boss_stop_damage() { boss_pattern_stop(pattern); }

// The low word of d0 is a byte offset from a6, not an entity number: entities are 32 bytes apart,
// so entity 3 is passed as 96.
void stage4_boss_part_take_hits() {
    reg_a0 = reg_a6 + reg_w(reg_d0);
    reinterpret_cast<EnemyEntity*>(reg_a0)->flags = BOSS_PART_TAKES_HITS;
}
void stage4_boss_part_stop_hits() {
    reg_a0 = reg_a6 + reg_w(reg_d0);
    reinterpret_cast<EnemyEntity*>(reg_a0)->flags = BOSS_PART_NO_HITS;
}

void stage4_boss_explosions_from_table() {
    KeepRegs keep;
    const std::uint32_t d0 = reg_d0;
    explosions_walk(false);
    reg_d0 = d0;
}
// Saves d0 because the random calls in the scattered walk leave their results there.
void stage4_boss_explosions_scattered() {
    KeepRegs keep;
    const std::uint32_t d0 = reg_d0;
    explosions_walk(true);
    reg_d0 = d0;
}

void stage4_boss_damage_none() {}
void stage4_boss_start_none() {}

// ---- Mode 0: the entrance ----

void stage4_boss_mode_enter_start() {
    reg_set_w(reg_d0, WINGS_PALETTE);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(D_0025FF30.data()));
    sprite_palette_load();
    movement_start(0);
    part_show(10);
    // The entrance needs no ticks of its own, so the slot is released in the same call that starts
    // the movement.
    slot_free();
}
void stage4_boss_mode_enter() { slot_free(); }

// ---- Mode 1: the break-up into the second form ----

namespace {

// Work bytes of mode 1.
constexpr std::size_t M1_STEP = 2, M1_TIMER = 4, M1_A_PERIOD = 6, M1_A_COUNT = 7, M1_B_PERIOD = 8, M1_B_COUNT = 9;
// Work bytes of mode 2.
constexpr std::size_t M2_STEP = 2, M2_TIMER = 4, M2_A_PERIOD = 6, M2_A_COUNT = 7, M2_B_PERIOD = 8, M2_B_COUNT = 9,
                      M2_SERIES = 10, M2_SERIES_PERIOD = 12, M2_SERIES_COUNT = 13, M2_REPEATS = 14,
                      M2_SOUND_PERIOD = 16, M2_SOUND_COUNT = 17, M2_SOUND_INDEX = 18;
// Marks an emitter as not started. Mode 2 tests for it, while emitter B of mode 1 simply counts
// down from 255 and is set to 0 by step 1 long before it would run out.
constexpr std::uint8_t EMITTER_OFF = 255;

void smoke(std::uint16_t kind, std::size_t at, std::uint16_t priority, int long_bias, int short_bias) {
    const auto direction = static_cast<std::uint8_t>(rng_byte() * 2);
    // An eighth of a random word spreads each axis by -4096 to 4095 before the bias, so a bias of
    // -512 gives -4608 to 3583.
    const int y = (rng_word() >> 3) + long_bias;
    const int x = (rng_word() >> 3) + short_bias;
    explosion_at(kind, position(at), priority, direction, 0x10, pair(y, x));
}

void burst_small(std::uint32_t where, std::uint8_t direction, std::uint16_t code) {
    KeepRegs keep;
    reg_set_w(reg_d0, 0);
    reg_d1 = direction;
    reg_d2 = where;
    reg_d3 = code;
    explosion_burst_small();
}

void blasts(const std::uint16_t* list, std::uint32_t where) {
    KeepRegs keep;
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(list));
    reg_d2 = where;
    stage4_boss_explosions_from_table();
}

}  // namespace

void stage4_boss_mode_second_form_start() {
    slot_work_clear();
    stage4_boss_shield_on();
    // The parts about to break off stop taking hits before the first blast; the entity number
    // times 32 is the byte offset the routine expects.
    for (const std::size_t e : {S4_SPINE, S4_CROSSBAR}) call_with(stage4_boss_part_stop_hits, static_cast<std::uint32_t>(e * 32));
    movement_start(2);
    sb_set(M1_STEP, 0);
    sw_set(M1_TIMER, 1);
    sb_set(M1_A_PERIOD, 2);
    sb_set(M1_A_COUNT, EMITTER_OFF);
    sb_set(M1_B_PERIOD, 4);
    sb_set(M1_B_COUNT, EMITTER_OFF);
    // Runs the first tick in the same frame, so the timer of 1 lets the first blast come on the
    // next call.
    stage4_boss_mode_second_form();
}

void stage4_boss_mode_second_form() {
    if (due(M1_A_COUNT)) {
        sb_set(M1_A_COUNT, sb(M1_A_PERIOD));
        smoke(1, S4_GUN, 12, -512, 0);
    }
    // Smoke comes on every fifth call: the count is reloaded with 4 and takes four calls to reach
    // 0 before the next puff.
    if (sb(M1_B_COUNT) == 0) {
        sb_set(M1_B_COUNT, sb(M1_B_PERIOD));
        smoke(16, S4_RIGHT_SPINNER, 12, -1024, 0);
        smoke(16, S4_LEFT_SPINNER, 12, -1024, 0);
    } else {
        sb_set(M1_B_COUNT, static_cast<std::uint8_t>(sb(M1_B_COUNT) - 1));
    }
    // A step is due when the timer drops below zero, not at zero, so a value of 8 lasts nine
    // calls.
    const auto timer = static_cast<std::int16_t>(sws(M1_TIMER) - 1);
    sw_set(M1_TIMER, static_cast<std::uint16_t>(timer));
    if (timer >= 0) return;
    switch (sb(M1_STEP)) {
    case 0:
        // Setting a count to 0 is what switches its emitter on; the gun smokes from here until the
        // last step.
        sb_set(M1_A_COUNT, 0);
        blasts(stage4_boss_second_form_blasts_a.data(), position(S4_GUN));
        part_hide(5);
        sfx_explosion_ground_medium();
        sw_set(M1_TIMER, 8);
        sb_set(M1_STEP, 1);
        break;
    case 1:
        sb_set(M1_B_COUNT, 0);
        burst_small(position(S4_RIGHT_SPINNER), rng_unsigned(), 16);
        blasts(stage4_boss_second_form_blasts_b.data(), position(S4_RIGHT_SPINNER));
        blasts(stage4_boss_second_form_blasts_b.data(), position(S4_LEFT_SPINNER));
        part_hide(3);
        part_hide(4);
        sfx_explosion_air_small();
        sw_set(M1_TIMER, 8);
        sb_set(M1_STEP, 2);
        break;
    case 2:
        sfx_explosion_air_medium();
        blasts(stage4_boss_second_form_blasts_c.data(), position(S4_CROSSBAR));
        part_hide(2);
        sw_set(M1_TIMER, 96);
        sb_set(M1_STEP, 3);
        break;
    default:
        sb_set(M1_A_COUNT, EMITTER_OFF);
        sb_set(M1_B_COUNT, EMITTER_OFF);
        // Moves both halves of the packed position in one subtraction: taking off 0x0FFFFC00
        // equals adding 0xF0000400, which is y - 4096 and x + 1024. The next line gives y - 5120
        // and x - 1024. A carry or borrow in x shifts y by one.
        burst_small(position(S4_CROSSBAR) - 0x0FFFFC00u, static_cast<std::uint8_t>(rng_byte() * 2 + 48), 16);
        burst_small(position(S4_CROSSBAR) - 0x14000400u, static_cast<std::uint8_t>(rng_byte() - 48), 16);
        blasts(stage4_boss_second_form_blasts_d.data(), position(S4_SPINE));
        part_hide(1);
        movement_start(3);
        sfx_explosion_ground_large();
        slot_free();
        break;
    }
}

// ---- Mode 2: the final explosion ----

void stage4_boss_mode_final_explosion_start() {
    slot_work_clear();
    movement_start(5);
    {
        KeepRegs keep;
        reg_a0 = reinterpret_cast<std::uint8_t*>(stage4_boss_fade_palettes.data());
        fade_out_and_release();
    }
    sb_set(M2_STEP, 0);
    sw_set(M2_TIMER, 16);
    sb_set(M2_A_PERIOD, 2);
    sb_set(M2_A_COUNT, EMITTER_OFF);
    sb_set(M2_B_PERIOD, 4);
    sb_set(M2_B_COUNT, EMITTER_OFF);
    sw_set(M2_SERIES, 0);
    sb_set(M2_SERIES_PERIOD, 12);
    sb_set(M2_SERIES_COUNT, 12);
    sw_set(M2_REPEATS, 3);
    sb_set(M2_SOUND_PERIOD, 4);
    sb_set(M2_SOUND_COUNT, 0);
    sw_set(M2_SOUND_INDEX, 0);
    // The first tick runs in the start frame, so every counter and step above must be set before
    // this call.
    stage4_boss_mode_final_explosion();
}

void stage4_boss_mode_final_explosion() {
    if (sb(M2_A_COUNT) != EMITTER_OFF && due(M2_A_COUNT)) {
        sb_set(M2_A_COUNT, sb(M2_A_PERIOD));
        smoke(1, S4_CORE, 16, -2560, 1024);
    }
    if (sb(M2_B_COUNT) != EMITTER_OFF) {
        if (sb(M2_B_COUNT) == 0) {
            sb_set(M2_B_COUNT, sb(M2_B_PERIOD));
            smoke(16, S4_CORE, 12, -3072, -1536);
        } else {
            sb_set(M2_B_COUNT, static_cast<std::uint8_t>(sb(M2_B_COUNT) - 1));
        }
    }
    // Steps 0 to 4 belong to stage4_boss_final_explosion_step. Step 5 only waits out the last
    // timer, then ends all the boss slots and frees its own; both emitters are off by then.
    if (sb(M2_STEP) != 5) {
        stage4_boss_final_explosion_step();
        return;
    }
    sw_set(M2_TIMER, static_cast<std::uint16_t>(sw(M2_TIMER) - 1));
    if (sw(M2_TIMER) != 0) return;
    boss_slots_end();
    slot_free();
}

namespace {

void sound_tick() {
    if (!due(M2_SOUND_COUNT)) return;
    sb_set(M2_SOUND_COUNT, sb(M2_SOUND_PERIOD));
    const std::uint16_t index = sw(M2_SOUND_INDEX);
    {
        KeepRegs keep;
        stage4_boss_blast_sounds[(index / 4) % stage4_boss_blast_sounds.size()]();
    }
    // The index moves in fours and wraps at 32, so it takes the values 0, 4 and so on to 28 and
    // then 0 again; dividing by 4 gives the sound number.
    sw_set(M2_SOUND_INDEX, static_cast<std::uint16_t>((index + 4) & 0x1F));
}

// One series tick; true after the sixth entry, when the series starts over.
bool series_tick(bool random_drift) {
    if (!due(M2_SERIES_COUNT)) return false;
    sb_set(M2_SERIES_COUNT, sb(M2_SERIES_PERIOD));
    const std::uint16_t entry = sw(M2_SERIES);
    const std::uint16_t* row = stage4_boss_final_blast_series.data() + 6 * (entry % 6);
    std::uint8_t direction = static_cast<std::uint8_t>(eb(S4_BODY, ENTITY_DIRECTION) * 4);
    std::uint8_t speed = eb(S4_BODY, ENTITY_SPEED);
    if (random_drift) {
        speed = static_cast<std::uint8_t>(rng_byte() + 16);
        direction = rng_unsigned();
    }
    std::uint8_t* x = explosion_at(row[1], position(S4_CORE), 16, direction, speed,
                                   pair(static_cast<std::int16_t>(row[3]), static_cast<std::int16_t>(row[4])));
    reinterpret_cast<Explosion*>(x)->delay = row[0];
    arcade_byte_write(x, 29, static_cast<std::uint8_t>(row[2]));
    const auto next = static_cast<std::uint16_t>(entry + 1);
    // Entry 5 makes next 6, which resets the series to 0 and returns true. The callers use that to
    // count whole passes of six blasts.
    sw_set(M2_SERIES, next >= 6 ? 0 : next);
    return next >= 6;
}

void final_blow() {
    blasts(stage4_boss_final_blasts.data(), position(S4_CORE));
    {
        KeepRegs keep;
        reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage4_boss_final_blasts.data()));
        reg_d2 = position(S4_CORE);
        stage4_boss_explosions_scattered();
    }
    // Again one addition for both halves: the first burst lies at y - 2048 and x + 1024, the
    // second at y + 512 and x - 1536, where the carry out of x completes the 0x01FF to 0x0200.
    burst_small(position(S4_CORE) + static_cast<std::uint32_t>(-0x07FFFC00), static_cast<std::uint8_t>(rng_byte() * 2 + 16), 12);
    burst_small(position(S4_CORE) + 0x01FFFA00u, static_cast<std::uint8_t>(rng_byte() * 2 - 16), 12);
    KeepRegs keep;
    sfx_explosion_boss();
}

}  // namespace

void stage4_boss_final_explosion_step() {
    switch (sb(M2_STEP)) {
    case 0: {
        sound_tick();
        const auto timer = static_cast<std::int16_t>(sws(M2_TIMER) - 1);
        sw_set(M2_TIMER, static_cast<std::uint16_t>(timer));
        if (timer >= 0) return;
        blasts(stage4_boss_final_blasts.data(), position(S4_CORE));
        sb_set(M2_A_COUNT, 0);
        sb_set(M2_B_COUNT, 0);
        sw_set(M2_TIMER, 80);
        sb_set(M2_SOUND_PERIOD, 16);
        sb_set(M2_SOUND_COUNT, 0);
        sw_set(M2_SOUND_INDEX, 0);
        sb_set(M2_STEP, 1);
        return;
    }
    case 1:
        // Waits out the 80 calls and then falls through in the call that reaches 0. The timer
        // stays at 0, so later calls go straight to the sounds and the series.
        if (sw(M2_TIMER) != 0) {
            sw_set(M2_TIMER, static_cast<std::uint16_t>(sw(M2_TIMER) - 1));
            if (sw(M2_TIMER) != 0) return;
        }
        sound_tick();
        if (!series_tick(false)) return;
        sb_set(M2_SERIES_PERIOD, 6);
        sb_set(M2_SERIES_COUNT, 6);
        sb_set(M2_SOUND_PERIOD, 8);
        sb_set(M2_SOUND_COUNT, 0);
        sw_set(M2_SOUND_INDEX, 0);
        sb_set(M2_STEP, 2);
        return;
    case 2:
        sound_tick();
        if (!series_tick(true)) return;
        // Counts finished passes: three passes of six give 18 randomly drifting blasts before the
        // flash begins.
        sw_set(M2_REPEATS, static_cast<std::uint16_t>(sw(M2_REPEATS) - 1));
        if (sw(M2_REPEATS) != 0) return;
        sb_set(M2_STEP, 3);
        part_hide(9);
        call_with(boss_flash_start, FLASH_PALETTE);
        sb_set(M2_A_COUNT, EMITTER_OFF);
        sb_set(M2_B_COUNT, EMITTER_OFF);
        return;
    case 3: {
        // Holds the step until the flash has ended, so the fade back in does not overlap it.
        if (running(boss_flash_running, 0)) return;
        // The speed word has to be written before the table is handed to fade_in_and_release
        // below.
        if (ivory_crown_active()) stage4_boss_flash_palettes[STAGE4_FLASH_SPEED_WORD] = 3;
        {
            KeepRegs keep;
            reg_a0 = reinterpret_cast<std::uint8_t*>(stage4_boss_flash_palettes.data());
            fade_in_and_release();
        }
        sb_set(M2_STEP, 4);
        // Ivory Crown waits 8 calls in step 4 for its burst; otherwise the final blow comes at
        // once and step 4 is passed over.
        if (ivory_crown_active()) {
            sw_set(M2_TIMER, 8);
            return;
        }
        final_blow();
        sw_set(M2_TIMER, 128);
        sb_set(M2_STEP, 5);
        return;
    }
    default:
        // Step 4 of the Ivory Crown edition: its burst after a short wait.
        sw_set(M2_TIMER, static_cast<std::uint16_t>(sw(M2_TIMER) - 1));
        if (sw(M2_TIMER) != 0) return;
#if !EMBER_EDITION
        {
            KeepRegs keep;
            sfx_explosion_boss();
            ivory_crown_boss_burst(ent(S4_BODY).y, ent(S4_BODY).x);
        }
#endif
        sw_set(M2_TIMER, 128);
        sb_set(M2_STEP, 5);
        return;
    }
}

namespace {

// Routines stand in pairs, start then per-frame, so mode n uses entries 2n and 2n + 1:
// phase_start(2) at the defeat leads to entries 4 and 5. A new mode must add both, and moving a
// pair changes its phase number.
constexpr std::array<Routine, 14> mode_routines{
    stage4_boss_mode_enter_start,           stage4_boss_mode_enter,
    stage4_boss_mode_second_form_start,     stage4_boss_mode_second_form,
    stage4_boss_mode_final_explosion_start, stage4_boss_mode_final_explosion,
    stage4_boss_mode_attack_a_start,        stage4_boss_mode_attack_a,
    stage4_boss_mode_attack_b_start,        stage4_boss_mode_attack_b,
    stage4_boss_mode_attack_c_start,        stage4_boss_mode_attack_c,
    stage4_boss_mode_rage_start,            stage4_boss_mode_rage,
};

}  // namespace

const BossRoutineTables stage4_boss_mode_routines{mode_routines};
