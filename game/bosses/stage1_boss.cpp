// The stage-1 boss's kind routines: its start, the per-frame main with the bullet-cancel counter,
// the damage intake of the body and the two sides, the side kills and destructions, the defeat;
// and the helpers its other sources share.
#include "game/bosses/stage1_boss.hpp"

#include <algorithm>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage1_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/items.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"

namespace stage1_boss {

namespace {

// HIT_BITS_CLEAR is the complement of HIT_BITS (0xFF - 0x5C = 0xA3). Change both together, or a
// hit bit survives into the next frame or a flag that is no hit gets erased.
constexpr std::uint8_t HIT_BITS = 0x5C, HIT_BITS_CLEAR = 0xA3;
constexpr std::uint32_t KILL_SCORE = 0x1000, CLEAR_BONUS = 0x30000;
constexpr std::uint16_t BOSS_HP_UNIT = 416;
// Both casts give negative starts: 0x97FF is -26625 and 0xFE00 is -512.
constexpr std::int16_t START_LONG = static_cast<std::int16_t>(0x97FF), START_SHORT = static_cast<std::int16_t>(0xFE00);
constexpr std::uint8_t BODY_FLASH_MASK = 0x0C, GATLING_FLASH_MASK = 0x09, SIDE_FLASH_MASK = 0x0A;
constexpr std::int32_t BODY_HP = 93184, SIDE_HP = 36864;
// The normal limits are 30 % of the start HP, rounded down (93184 gives 27955, 36864 gives 11059);
// the Ivory Crown body turns to the warning at 20 % (18636).
constexpr std::uint32_t BODY_WARNING = 27955, IVORY_BODY_WARNING = 18636;
constexpr std::uint32_t SIDE_WARNING = 11059, IVORY_SIDE_WARNING = 12288;

void final_explosion();
// Plain functions the part tables can point to. Both end in side_destroyed, which returns at once
// for a side already down.
void right_kill_destroyed() { stage1_boss_right_side_destroyed(); }
void left_kill_destroyed() { stage1_boss_left_side_destroyed(); }

// The pattern's view of this boss: the parts in intake order, the boss-words entity, the time
// limit and cancel words. Its intake is this boss's own (the gatling flashes with the body, the
// sides fall one after the other), so only the values the pattern's start, switches, time limit
// and defeat read matter here.
constexpr BossHitPart parts_normal[] = {
    {BODY, HP_BODY, PALETTE_BODY, BODY_FLASH_MASK, BODY_WARNING, BODY_HP, nullptr, nullptr},
    {RIGHT, HP_RIGHT, PALETTE_SIDE, SIDE_FLASH_MASK, SIDE_WARNING, SIDE_HP, nullptr, right_kill_destroyed},
    {LEFT, HP_LEFT, PALETTE_SIDE, SIDE_FLASH_MASK, SIDE_WARNING, SIDE_HP, nullptr, left_kill_destroyed},
};
constexpr BossHitPart parts_ivory[] = {
    {BODY, HP_BODY, PALETTE_BODY, BODY_FLASH_MASK, IVORY_BODY_WARNING, BODY_HP, nullptr, nullptr},
    {RIGHT, HP_RIGHT, PALETTE_SIDE, SIDE_FLASH_MASK, IVORY_SIDE_WARNING, IVORY_SIDE_HP, nullptr, right_kill_destroyed},
    {LEFT, HP_LEFT, PALETTE_SIDE, SIDE_FLASH_MASK, IVORY_SIDE_WARNING, IVORY_SIDE_HP, nullptr, left_kill_destroyed},
};
// The 3 is the row count of the part table and has to follow it. stage1_boss_damage also indexes
// the rows directly: 0 body, 1 right, 2 left.
constexpr BossPattern pattern_normal{parts_normal, 3, WORDS, TIME_LIMIT, CANCEL, BOSS_HP_UNIT, CLEAR_BONUS,
                                     final_explosion};
constexpr BossPattern pattern_ivory{parts_ivory, 3, WORDS, TIME_LIMIT, CANCEL, BOSS_HP_UNIT, CLEAR_BONUS,
                                    final_explosion};
const BossPattern& pattern() { return ivory_crown_active() ? pattern_ivory : pattern_normal; }

// Handed to the pattern as its last field. The gatling flashes with the body but has no row in the
// part tables, so its own palette is put back here before the blast starts.
void final_explosion() {
    palette_set(GATLING, PALETTE_GATLING);
    movement_start(MOVE_DYING);
    animation_start(ANIM_BODY_EXPLODE);
}

// The address registers hold non-const pointers, so constness is cast away here; a routine given a
// const table must only read it.
std::uint8_t* address(const void* p) { return reinterpret_cast<std::uint8_t*>(const_cast<void*>(p)); }

void palette_load(std::uint16_t number, const std::uint16_t* colours) {
    reg_set_w(reg_d0, number);
    reg_a0 = address(colours);
    sprite_palette_load();
}

// One part's hits of the frame: the per-hit score, the flash, the damage through the shield and
// the accumulator put back. `follower` flashes with the part (the gatling with the body).
void take_hits(const BossHitPart& part, std::size_t follower, std::uint8_t follower_palette,
               std::uint8_t follower_mask) {
    EnemyEntity& e = entity(part.entity);
    // The hit bits say who hit the part this frame; the amount of damage is in e.hp, an
    // accumulator that counts down from BOSS_ACCUMULATOR_FULL.
    const auto hits = static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS);
    // BODY as follower means that no second part flashes along, which is what the sides pass.
    const bool follows = follower != BODY;
    if (hits == 0) {
        // The unsigned cast turns a negative HP into a huge number, so a part below zero does not
        // show the warning palette. Otherwise a weak part shows it on the frames where the blink
        // counter is zero.
        const bool warn = static_cast<std::uint32_t>(hp(part.hp_word)) <= part.warning_hp && g_damage_blink_counter == 0;
        palette_set(part.entity, warn ? BOSS_PALETTE_WARNING : part.palette);
        if (follows) palette_set(follower, warn ? BOSS_PALETTE_WARNING : follower_palette);
        return;
    }
    entity_flag_byte_set(&e, static_cast<std::uint8_t>(entity_flag_byte(&e) & HIT_BITS_CLEAR));
    // Kept for side_kill, which reads the same bits to decide who gets the score and whose item
    // drops.
    word(WORDS, BOSS_WORD_CREDIT) = hits;
    std::uint8_t* const a6 = reg_a6;
    // The score routine works on the entity in reg_a6, so the part stands in for the boss during
    // the call.
    reg_a6 = reinterpret_cast<std::uint8_t*>(&e);
    reg_set_w(reg_d1, hits);
    score_add_no_chain();
    reg_a6 = a6;
    const std::uint8_t palette = palette_of(part.entity);
    if (palette == BOSS_PALETTE_WARNING) {
        palette_set(part.entity, BOSS_PALETTE_FLASH);
        if (follows) palette_set(follower, BOSS_PALETTE_FLASH);
    } else {
        // The XOR is its own inverse: a hit on the next frame brings the first palette back, so
        // steady fire makes the part flicker between two palettes.
        palette_set(part.entity, static_cast<std::uint8_t>(palette ^ part.flash_mask));
        if (follows) palette_set(follower, static_cast<std::uint8_t>(palette_of(follower) ^ follower_mask));
    }
    // A shielded part has already scored and flashed by now; only the HP change is skipped.
    if (word(WORDS, BOSS_WORD_SHIELD) == 0) {
        const auto accumulator = static_cast<std::uint16_t>(e.hp);
        std::int32_t value = hp(part.hp_word);
        // In game mode 2 an accumulator with its top bit set is added to the HP instead of taken
        // off, and the result is held at the part's start HP.
        if (g_game_mode == 2 && (accumulator & 0x8000u) != 0) {
            value += accumulator - BOSS_ACCUMULATOR_FULL;
            value = std::min(value, part.start_hp);
        } else {
            // An accumulator 30 below full takes 30 HP. The 16-bit cast keeps the difference
            // within 0 to 65535.
            value -= static_cast<std::uint16_t>(BOSS_ACCUMULATOR_FULL - accumulator);
        }
        hp_set(part.hp_word, value);
    }
    // Refilled even under the shield, so damage held off by it cannot pile up and land when the
    // shield drops.
    e.hp = BOSS_ACCUMULATOR_FULL;
}

// A side's kill by damage: its score and hyper item, the cancel, the spin's second item, and its
// destruction.
void side_kill(const Side& s) {
    const std::uint16_t credit = word(WORDS, BOSS_WORD_CREDIT);
    reg_d0 = KILL_SCORE;
    reg_d1 = credit;
    call_kept(score_add);
    // Bit 0x10 of the credit picks the first player's item; a credit without it gives the second
    // player's.
    const std::uint16_t item = (credit & 0x10) != 0 ? ITEM_HYPER_P1 : ITEM_HYPER_P2;
    // item_spawn takes its place from the entity in reg_a6, so that register points at the chosen
    // side for the call and is put back afterwards.
    const auto drop = [&](std::size_t at) {
        std::uint8_t* const a6 = reg_a6;
        reg_d0 = item;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&entity(at));
        item_spawn();
        reg_a6 = a6;
    };
    drop(s.side);
    bullet_cancel_on_boss_hit();
    // stage1_boss_main counts this down after the damage routine, so the bullet cancel repeats
    // from this same frame on, once per frame, until the word is zero.
    slot().state[CANCEL] = BOSS_CANCEL_FRAMES;
    // SPIN is set by the body spin animation while the sides are turning. The second item appears
    // at the other side, which falls on a following intake without a kill of its own.
    if (word(COUNTERS, SPIN) != 0) drop(s.other);
    side_destroyed(s);
}

// A side's turn in the damage routine; true when the routine returns after it.
bool side_intake(const Side& s, const BossHitPart& part, const Side& other) {
    if (entity(s.side).flags == BOSS_PART_NO_HITS) return false;
    take_hits(part, BODY, 0, 0);
    // Losing one side brings down the other. If the right side is killed in one frame, the left
    // side's next intake finds it destroyed and falls too, with no kill score and no item from
    // side_kill.
    if (destroyed(other.side)) {
        side_destroyed(s);
        return true;
    }
    // A side with exactly 0 HP still stands; it takes one more point of damage to kill it.
    if (hp(s.hp_word) < 0) {
        side_kill(s);
        return true;
    }
    return false;
}

}  // namespace

// The two sides mirror each other: 0x093FFEC0 is 0x09400000 - 0x140 and the left side's 0x09400140
// is 0x09400000 + 0x140. The closing 64 and 192 are opposite directions on the 256-step circle,
// and the spin animation puts the sides back on the same two values.
const Side right_side{RIGHT, RIGHT_ROTOR, LEFT, HP_RIGHT, ANIM_RIGHT_HOVER, ANIM_RIGHT_ROTOR,
                      ANIM_RIGHT_WRECK, ANIM_RIGHT_OPEN, ANIM_RIGHT_ROTOR_OPENED, ANIM_RIGHT_CLOSE,
                      ANIM_RIGHT_OPEN_WIDE, ANIM_RIGHT_CLOSE_WIDE, PART_RIGHT, 0x80, false, 0x093FFEC0, 64};
const Side left_side{LEFT, LEFT_ROTOR, RIGHT, HP_LEFT, ANIM_LEFT_HOVER, ANIM_LEFT_ROTOR,
                     ANIM_LEFT_WRECK, ANIM_LEFT_OPEN, ANIM_LEFT_ROTOR_OPENED, ANIM_LEFT_CLOSE,
                     ANIM_LEFT_OPEN_WIDE, ANIM_LEFT_CLOSE_WIDE, PART_LEFT, 0x80, true, 0x09400140, 192};

// Saves only reg_a4 to reg_a6, the framework's slot and entity pointers. The data registers,
// reg_a0 and cond_flag come back as the routine left them, and the wrappers below read their
// results there.
void call_kept(Routine routine) {
    std::uint8_t* const a4 = reg_a4;
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    call_routine(routine);
    reg_a4 = a4;
    reg_a5 = a5;
    reg_a6 = a6;
}

namespace {
// Hands back what the start routine left in reg_a0, read as 16-bit words.
std::uint16_t* started(Routine start, std::uint8_t index) {
    reg_set_w(reg_d0, index);
    call_kept(start);
    return reinterpret_cast<std::uint16_t*>(reg_a0);
}
bool asked(Routine running, std::uint8_t index) {
    reg_set_w(reg_d0, index);
    call_kept(running);
    return cond_flag != 0;
}
}  // namespace

std::uint16_t* phase_start(std::uint8_t mode) { return started(boss_phase_start, mode); }
bool phase_running(std::uint8_t mode) { return asked(boss_phase_running, mode); }
std::uint16_t* attack_start(std::uint8_t attack) { return started(boss_attack_start, attack); }
bool attack_running(std::uint8_t attack) { return asked(boss_attack_running, attack); }
// Shares the call shape of the running test; the answer is dropped.
void attack_stop(std::uint8_t attack) { asked(boss_attack_stop, attack); }
std::uint16_t* animation_start(std::uint8_t anim) { return started(boss_animation_start, anim); }
bool animation_running(std::uint8_t anim) { return asked(boss_animation_running, anim); }
void animation_stop(std::uint8_t anim) { asked(boss_animation_stop, anim); }
void movement_start(std::uint8_t move) { started(boss_movement_start, move); }
std::uint16_t movement_current() {
    call_kept(boss_movement_current);
    return reg_w(reg_d0);
}
void part_show(std::uint16_t part) {
    reg_set_w(reg_d0, part);
    call_kept(boss_part_show);
}
void part_hide(std::uint16_t part) {
    reg_set_w(reg_d0, part);
    call_kept(boss_part_hide);
}
// Held to 0..7, so it can index a table of eight levels.
std::size_t level_index() {
    call_kept(boss_level_get_from_58);
    return std::min<std::size_t>(reg_w(reg_d0), 7);
}
// The low byte read as signed, -128 to 127; 0xF0 comes out as -16.
std::int8_t random_byte() {
    call_kept(rng_next);
    return static_cast<std::int8_t>(reg_d0 & 0xFF);
}

void explosion_at(std::uint16_t kind, CoordPair at, std::uint16_t priority, std::uint8_t speed, std::uint8_t direction,
                  std::int16_t offset_long, std::int16_t offset_short) {
    reg_set_w(reg_d0, kind);
    call_kept(explosion_spawn);
    // The new record stays in reg_a0 after the return, and list_explosion and the blast chain read
    // it from there to fill further fields. No call that changes reg_a0 may be put in between.
    auto& e = *reinterpret_cast<Explosion*>(reg_a0);
    e.y = static_cast<std::int16_t>(coord_pair_y(at));
    e.x = static_cast<std::int16_t>(coord_pair_x(at));
    e.draw_code = priority;
    arcade_byte_write(&e, 26, direction);
    arcade_byte_write(&e, 27, speed);
    arcade_long_set(e.start_offset, coord_pair_make(static_cast<ArcadeCoord>(offset_long), static_cast<ArcadeCoord>(offset_short)));
}

namespace {
// One list entry's explosion: its kind, start delay, mirror byte and start offset.
Explosion& list_explosion(const ListEntry& entry, CoordPair at, std::uint16_t priority) {
    // Speed and direction start at 0; explosions_spawn overwrites both bytes, while
    // explode_by_table leaves them.
    explosion_at(static_cast<std::uint16_t>(entry.kind), at, priority, 0, 0, entry.offset_long, entry.offset_short);
    auto& e = *reinterpret_cast<Explosion*>(reg_a0);
    e.delay = static_cast<std::uint16_t>(entry.delay);
    arcade_byte_write(&e, 29, static_cast<std::uint8_t>(entry.attribute));
    return e;
}
}  // namespace

void explode_by_table(const ListEntry* list, CoordPair at, std::uint16_t* flags) {
    for (const ListEntry* entry = list; entry->delay != -1; ++entry) {
        Explosion& e = list_explosion(*entry, at, 12);
        e.debris = 0;
        e.debris_variant = 0;
        // The row's last word is a bit number counted from 1: 1 sets bit 0, 2 sets bit 1, and 0
        // sets nothing. The bits are set at once, not when the row's delay has run out; the wreck
        // and body animations use them to switch their sparks on.
        if (entry->last != 0 && flags != nullptr)
            *flags = static_cast<std::uint16_t>(*flags | (1u << (entry->last - 1)));
    }
}

void explosions_spawn(const ListEntry* list, CoordPair at) {
    for (const ListEntry* entry = list; entry->delay != -1; ++entry) {
        Explosion& e = list_explosion(*entry, at, 4);
        e.debris = 0;
        e.debris_variant = 0x0400;
        // Here the last word is a motion: 0x1840 gives speed 0x18 and base direction 0x40.
        const auto motion = static_cast<std::uint16_t>(entry->last);
        arcade_byte_write(&e, 27, static_cast<std::uint8_t>(motion >> 8));
        // The turn covers the full circle and the sum wraps at 256, so each blast leaves in a
        // direction of its own.
        const std::int8_t turn = random_byte();
        arcade_byte_write(&e, 26, static_cast<std::uint8_t>((motion & 0xFF) + turn));
    }
}

void side_destroyed(const Side& s) {
    // Makes repeated calls harmless, since the damage routine, the pattern's callbacks and the
    // public routines can all get here.
    if (destroyed(s.side)) return;
    hp_set(s.hp_word, -1);
    entity(s.side).flags = BOSS_PART_NO_HITS;
    arcade_byte_write(&entity(s.side), DESTROYED_BYTE, 1);
    palette_set(s.side, PALETTE_SIDE);
    // The side may have been hit in the middle of any of these. The wide opening and closing are
    // not in the list because they end themselves once they see the destroyed byte.
    for (const std::uint8_t anim : {s.hover, s.rotor_anim, s.open, s.rotor_opened, s.close}) animation_stop(anim);
    animation_start(s.wreck);
}

void entrance_end() {
    boss_pattern_entrance_end(pattern());
    movement_start(MOVE_WANDER);
    phase_start(MODE_NORMAL);
    for (const std::uint8_t anim : {ANIM_RIGHT_HOVER, ANIM_LEFT_HOVER, ANIM_RIGHT_ROTOR, ANIM_LEFT_ROTOR,
                                    ANIM_GATLING_SPIN})
        animation_start(anim);
    // Relies on the part numbers from PART_RIGHT to PART_TURRETS being consecutive.
    for (std::uint16_t part = PART_RIGHT; part <= PART_TURRETS; ++part) part_show(part);
    reg_d0 = 6;
    reg_a0 = address(stage1_boss_enter_flash.data());
    call_kept(fade_in_and_release);
}

}  // namespace stage1_boss

using namespace stage1_boss;

void stage1_boss_first() { enemy_set_entity_count(ENTITY_COUNT - 1); }

void stage1_boss_start() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    reg_a0 = address(stage1_boss_entities.data());
    enemy_init_entities();
    // The two pointers are put back here because the calls that follow work on this slot and its
    // entities.
    reg_a5 = a5;
    reg_a6 = a6;
    reg_a0 = address(stage1_boss_state_init.data());
    // The byte size becomes a word count less one: 64 would give 31.
    reg_set_w(reg_d0, stage1_boss_start_value / 2 - 1);
    enemy_set_task_state();
    if (ivory_crown_active()) {
        // Replaces side HP set up by the steps above, so it has to come after them.
        hp_set(HP_RIGHT, IVORY_SIDE_HP);
        hp_set(HP_LEFT, IVORY_SIDE_HP);
    }
    entity(BODY).y = START_LONG;
    // The scroll already made is taken off, so the boss enters at the same place of the scene
    // wherever the screen stands.
    entity(BODY).x = static_cast<std::int16_t>(START_SHORT - static_cast<std::int16_t>(g_side_scroll_x));
    // The order of the registers is fixed: movements, attacks, draws, animations, modes. The slots
    // must be set up before the first part_show and phase_start below.
    reg_a0 = address(&stage1_boss_move_routines);
    reg_a1 = address(&stage1_boss_fire_routines);
    reg_a2 = address(&stage1_boss_draw_routines);
    reg_a3 = address(&stage1_boss_anim_routines);
    reg_a4 = address(&stage1_boss_mode_routines);
    call_kept(boss_slots_init);
    part_show(PART_ENTRANCE);
    phase_start(MODE_ENTER);
    palette_load(PALETTE_SIDE, D_0025FA70.data());
    palette_load(PALETTE_GATLING, stage1_boss_start_table.data());
    palette_load(PALETTE_TURRETS, stage1_boss_start_table_2.data());
    palette_load(PALETTE_WHITE, palette_white);
    palette_load(PALETTE_SHELL, stage1_boss_start_table_3.data());
    boss_pattern_start(pattern());
    stage1_boss_damage_init();
    reg_a5 = a5;
    reg_a6 = a6;
}

void stage1_boss_main() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    // Damage runs first, so a side killed in this frame starts its bullet cancel and its wreck
    // before the slots run.
    stage1_boss_damage();
    std::uint16_t& cancel = slot().state[CANCEL];
    if (cancel != 0) {
        cancel = static_cast<std::uint16_t>(cancel - 1);
        bullet_cancel_on_boss_hit();
    }
    // On true the frame ends here, without the hitbox drawing.
    if (boss_slots_run_or_clear(a5, a6)) return;
    for (const std::size_t part : {BODY, RIGHT, LEFT}) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(&entity(part));
        enemy_hitbox_debug_draw();
    }
    reg_a6 = a6;
}

void stage1_boss_damage() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    const auto done = [&] {
        reg_a5 = a5;
        reg_a6 = a6;
    };
    // The stop word holds back the whole intake, the time limit included.
    if (word(WORDS, BOSS_WORD_STOP) != 0) return done();
    const BossPattern& p = pattern();
    take_hits(p.parts[0], GATLING, PALETTE_GATLING, GATLING_FLASH_MASK);
    if (hp(HP_BODY) < 0) {
        // The boss can only be beaten while a player is active. With none, the HP is set to a
        // fixed value and the fight goes on.
        active_players_mask();
        if (reg_w(reg_d0) != 0) {
            g_boss_score = CLEAR_BONUS;
            stage1_boss_body_destroyed();
            return done();
        }
        hp_set(HP_BODY, BOSS_HP_WITHOUT_PLAYERS);
    }
    // A side that falls ends the routine for this frame, so the mode change and the time limit
    // wait for the next one.
    if (side_intake(right_side, p.parts[1], left_side)) return done();
    if (side_intake(left_side, p.parts[2], right_side)) return done();
    if (entity(LEFT).flags == BOSS_PART_NO_HITS) {
        // The running tests keep a mode from being started over on every frame after the loss.
        if (both_sides_destroyed() && !phase_running(MODE_BOTH_SIDES_LOST)) phase_start(MODE_BOTH_SIDES_LOST);
        if (destroyed(RIGHT) && !phase_running(MODE_ONE_SIDE_LOST)) phase_start(MODE_ONE_SIDE_LOST);
        if (destroyed(LEFT) && !phase_running(MODE_ONE_SIDE_LOST)) phase_start(MODE_ONE_SIDE_LOST);
    }
    stage1_boss_time_limit();
    done();
}

void stage1_boss_time_limit() {
    std::uint8_t* const a6 = reg_a6;
    boss_pattern_time_limit(pattern());
    reg_a6 = a6;
}

void stage1_boss_body_destroyed() {
    std::uint8_t* const a5 = reg_a5;
    std::uint8_t* const a6 = reg_a6;
    boss_pattern_defeat(pattern());
    reg_a5 = a5;
    reg_a6 = a6;
}

void stage1_boss_right_side_destroyed() { side_destroyed(right_side); }
void stage1_boss_left_side_destroyed() { side_destroyed(left_side); }
// This and the next four pass the edition's pattern on, so callers need not know which one is in
// force.
void stage1_boss_shield_on() { boss_pattern_shield_on(pattern()); }
void stage1_boss_shield_off() { boss_pattern_shield_off(pattern()); }
void stage1_boss_parts_enable() { boss_pattern_parts_enable(pattern()); }
void stage1_boss_parts_disable() { boss_pattern_parts_disable(pattern()); }
void stage1_boss_stop() { boss_pattern_stop(pattern()); }
// Nothing to prepare here; stage1_boss_start calls it after the pattern's own start.
void stage1_boss_damage_init() {}
