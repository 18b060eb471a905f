/*
 * Drives a stage boss frame by frame from the values in its BossPattern. boss_pattern_main takes
 * the damage into the hittable parts, counts the time limit, steps the boss's slots and leaves
 * once those have ended. A body below 0 hit points or a time limit that has run out leads to
 * boss_pattern_defeat, whose damage-stop word makes later frames skip the damage. The helpers find
 * the boss through reg_a5 and reg_a6, so both must point at it again after a call that may move
 * them.
 */
#include "game/bosses/boss_pattern.hpp"

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"

namespace {

// The masks are complements (0x5C + 0xA3 = 0xFF), so taking the hits leaves the other bits of the
// flag byte alone. Change them together.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3;
constexpr std::uint8_t PRESENT_BYTE0_BOSS = 0x01;
constexpr std::uint8_t PRESENT_START = 0x05, PRESENT_FIGHT = 0x12, PRESENT_DEFEATED = 0xC0;
// The destroyed byte: the low byte of an entity's word 15.
constexpr std::size_t ENTITY_DESTROYED = 30;

EnemySlot& slot() { return *reinterpret_cast<EnemySlot*>(reg_a5); }
EnemyEntity* entities() { return reinterpret_cast<EnemyEntity*>(reg_a6); }
EnemyEntity& part_entity(const BossPattern& p, std::size_t index) { return entities()[p.parts[index].entity]; }
std::uint16_t& boss_word(const BossPattern& p, std::size_t word) {
    return reinterpret_cast<std::uint16_t*>(&entities()[p.words_entity])[word];
}

std::int32_t hp_get(const BossHitPart& part) {
    return static_cast<std::int32_t>(arcade_long_read(slot().state, 2 * part.hp_word));
}
void hp_set(const BossHitPart& part, std::int32_t value) {
    arcade_long_write(slot().state, 2 * part.hp_word, static_cast<std::uint32_t>(value));
}
void palette_set(EnemyEntity& e, std::uint8_t palette) {
    e.colour = static_cast<std::uint16_t>((e.colour & 0xFF00u) | palette);
}

// Calls a boss routine with the boss's registers put back afterwards.
void call_kept(Routine routine) {
    if (routine == nullptr) return;
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    call_routine(routine);
    reg_a5 = a5;
    reg_a6 = a6;
}

// Moves one part's damage from its accumulator to its hit points, sets its palette and handles its
// fall. Skipping a flag word of exactly 0x8000 keeps a destroyed part from being scored again on
// each frame.
void intake(const BossPattern& p, std::size_t index) {
    const BossHitPart& part = p.parts[index];
    EnemyEntity& e = part_entity(p, index);
    if (e.flags == BOSS_PART_NO_HITS) return;
    const auto hits = static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS);
    if (hits != 0) {
        entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
        boss_word(p, BOSS_WORD_CREDIT) = hits;
        std::uint8_t* const a6 = reg_a6;
        // score_add_no_chain gets the struck part in reg_a6 and the hit bits in reg_d1. The
        // pointer goes back before boss_word is used again, since that counts from entity 0.
        reg_a6 = reinterpret_cast<std::uint8_t*>(&e);
        reg_set_w(reg_d1, hits);
        score_add_no_chain();
        reg_a6 = a6;
        const auto palette = static_cast<std::uint8_t>(e.colour);
        // With palette 24 and mask 7 a hit gives 31 and a hit on the next frame gives 24 again, so
        // steady fire flickers. The warning palette needs its own case: 25 XOR 7 would give 30.
        palette_set(e, palette == BOSS_PALETTE_WARNING ? BOSS_PALETTE_FLASH
                                                       : static_cast<std::uint8_t>(palette ^ part.flash_mask));
        if (boss_word(p, BOSS_WORD_SHIELD) == 0) {
            const auto accumulator = static_cast<std::uint16_t>(e.hp);
            std::int32_t hp = hp_get(part);
            // In mode 2 an accumulator above 0x7FFF is a gain: 0x8010 adds 17 points, up to
            // start_hp.
            if (g_game_mode == 2 && (accumulator & 0x8000u) != 0) {
                hp += accumulator - BOSS_ACCUMULATOR_FULL;
                if (hp > part.start_hp) hp = part.start_hp;
            } else {
                // An accumulator of 0x7FEF means 16 points of damage. The 16-bit cast also covers
                // damage that took it below 0: 0xFFFF gives 32768.
                hp -= static_cast<std::uint16_t>(BOSS_ACCUMULATOR_FULL - accumulator);
            }
            hp_set(part, hp);
        }
        // Refilled under the shield too, or the damage absorbed there would be charged with the
        // first hit after it drops.
        e.hp = BOSS_ACCUMULATOR_FULL;
    } else {
        const bool warn = static_cast<std::uint32_t>(hp_get(part)) <= part.warning_hp && g_damage_blink_counter == 0;
        palette_set(e, warn ? BOSS_PALETTE_WARNING : part.palette);
    }
    if (hp_get(part) >= 0) return;
    if (index != 0) {
        call_kept(part.scored);
        call_kept(part.destroyed);
        return;
    }
    active_players_mask();
    if (reg_w(reg_d0) != 0) {
        g_boss_score = p.clear_bonus;
        boss_pattern_defeat(p);
    } else {
        hp_set(part, BOSS_HP_WITHOUT_PLAYERS);
    }
}

// Cancels bullets on each frame that finds the counter above 0, the last one included: a counter
// of 110 gives 110 frames.
void damage_and_cancel(const BossPattern& p) {
    boss_pattern_damage(p);
    if (p.cancel_word < 0) return;
    std::uint16_t& counter = slot().state[p.cancel_word];
    if (counter == 0) return;
    counter = static_cast<std::uint16_t>(counter - 1);
    bullet_cancel_on_boss_hit();
}

}  // namespace

std::int32_t boss_pattern_part_hp(const BossPattern& pattern, std::size_t index) {
    return hp_get(pattern.parts[index]);
}

void boss_pattern_shield_on(const BossPattern& p) { boss_word(p, BOSS_WORD_SHIELD) = 1; }
void boss_pattern_shield_off(const BossPattern& p) { boss_word(p, BOSS_WORD_SHIELD) = 0; }
void boss_pattern_stop(const BossPattern& p) { boss_word(p, BOSS_WORD_STOP) = 1; }
void boss_pattern_parts_enable(const BossPattern& p) {
    for (std::size_t i = 0; i < p.part_count; ++i) part_entity(p, i).flags |= BOSS_PART_TAKES_HITS;
}
void boss_pattern_parts_disable(const BossPattern& p) {
    for (std::size_t i = 0; i < p.part_count; ++i) part_entity(p, i).flags = BOSS_PART_NO_HITS;
}

void boss_pattern_start(const BossPattern& p) {
    if (!ivory_crown_active()) g_boss_hyper_wait = 1;
    boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | PRESENT_BYTE0_BOSS));
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | PRESENT_START));
    g_boss_hp_unit = p.hp_unit;
    g_boss_hp = slot().state;
    boss_pattern_shield_on(p);
    boss_pattern_parts_disable(p);
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    if (g_loop != 0) g_bullet_limit_raised_3 = 1;
}

void boss_pattern_entrance_end(const BossPattern& p) {
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | PRESENT_FIGHT));
    if (ivory_crown_active()) g_boss_hyper_wait = 1;
    boss_pattern_shield_off(p);
    boss_pattern_parts_enable(p);
}

// The count stands still while g_enemies_stopped is set. With nobody in play the word is reloaded,
// so where it is counted down the next try comes 120 frames later.
void boss_pattern_time_limit(const BossPattern& p) {
    if (p.time_limit_word < 0 || g_enemies_stopped != 0) return;
    std::uint16_t& counter = slot().state[p.time_limit_word];
    if (!boss_time_limit_run_out(counter)) return;
    active_players_mask();
    if (reg_w(reg_d0) != 0) {
        boss_word(p, BOSS_WORD_CREDIT) = 0;
        boss_pattern_defeat(p);
    } else {
        counter = BOSS_TIME_LIMIT_WITHOUT_PLAYERS;
    }
}

void boss_pattern_damage(const BossPattern& p) {
    std::uint8_t* const a6 = reg_a6;
    if (boss_word(p, BOSS_WORD_STOP) != 0) return;
    for (std::size_t i = 0; i < p.part_count; ++i) {
        intake(p, i);
        // boss_word reads through reg_a6, so the pointer goes back first. The stop word is tested
        // after each part because a defeat inside intake sets it, and going on could let the time
        // limit start a second one.
        reg_a6 = a6;
        if (boss_word(p, BOSS_WORD_STOP) != 0) return;
    }
    boss_pattern_time_limit(p);
    reg_a6 = a6;
}

// The final explosion comes last because the stops before it would empty any attack or phase slot
// it fills. Further parts whose destroyed byte is already set are not destroyed twice. The body is
// put at -1 because a time-limit defeat can come with hit points left.
void boss_pattern_defeat(const BossPattern& p) {
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | PRESENT_DEFEATED));
    slowdown_turn_off();
    boss_kill_counter_clamp();
    boss_defeat_begin();
    boss_pattern_stop(p);
    for (std::size_t i = 1; i < p.part_count; ++i)
        if (arcade_byte_read(&part_entity(p, i), ENTITY_DESTROYED) == 0) call_kept(p.parts[i].destroyed);
    boss_attack_stop_all();
    boss_phase_stop_all();
    EnemyEntity& body = part_entity(p, 0);
    hp_set(p.parts[0], -1);
    body.flags = BOSS_PART_NO_HITS;
    arcade_byte_write(&body, ENTITY_DESTROYED, 1);
    palette_set(body, p.parts[0].palette);
    call_kept(p.final_explosion);
}

bool boss_slots_run_or_clear(std::uint8_t* a5, std::uint8_t* a6) {
    boss_slots_run();
    reg_a5 = a5;
    reg_a6 = a6;
    if (cond_flag == 0) return false;
    stage_clear_to_next_stage();
    reg_a5 = a5;
    enemy_remove();
    return true;
}

void boss_pattern_main(const BossPattern& p) {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    if (!p.slots_first) damage_and_cancel(p);
    reg_a5 = a5;
    reg_a6 = a6;
    // The boss's enemy slot has been freed by now, so nothing below may run for it.
    if (boss_slots_run_or_clear(a5, a6)) return;
    if (p.slots_first) {
        damage_and_cancel(p);
        reg_a5 = a5;
        reg_a6 = a6;
    }
    for (std::size_t i = 0; i < p.part_count; ++i) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(&part_entity(p, i));
        enemy_hitbox_debug_draw();
    }
    reg_a6 = a6;
}

const std::uint16_t* boss_target_player() {
    std::uint8_t* const a0 = reg_a0;
    std::uint8_t* const a1 = reg_a1;
    target_player_get();
    const auto* target = cond_flag != 0 ? nullptr : reinterpret_cast<const std::uint16_t*>(reg_a0);
    reg_a0 = a0;
    reg_a1 = a1;
    return target;
}

// `from` holds one coordinate in each half: 0x00400080 puts 0x40 in reg_d0 and 0x80 in reg_d1. The
// direction comes back in reg_d1, over the input.
std::uint8_t boss_aim_from(std::uint32_t from, const std::uint16_t* target) {
    reg_d0 = from >> 16;
    reg_d1 = from & 0xFFFF;
    reg_d2 = target[1];
    reg_d3 = target[2];
    direction256_between();
    return static_cast<std::uint8_t>(reg_d1);
}
