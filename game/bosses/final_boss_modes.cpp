// The final boss's modes: the form-1 entrance, the attack cycles of the three forms, the two
// rages, the two form changes and the explosions that end form 1, form 2 and the boss.
#include "game/bosses/final_boss.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"

using namespace stage5_boss;

namespace {

// Work words of a mode slot: the wait, the second counter, then bytes of its own.
constexpr std::size_t WAIT = 0, SECOND = 2;

void body_speed_set(std::uint8_t v) { byte_set(BODY, ENTITY_SPEED, v); }
// kept() restores only reg_a4, reg_a5 and reg_a6, so the draw's result is still in reg_d0
// afterwards; the low word is what the callers get.
std::uint16_t draw_w(void (*draw)()) {
    kept(draw);
    return reg_w(reg_d0);
}

// ---- The attack-mode rule ----

struct AttackMode {
    // Counted down by attack_mode_step only while g_bullets_blocked is 0, so blocked bullets hold
    // the attack back. A wait of 0 skips that check and starts the attack regardless.
    std::uint16_t wait;       // 0: the attack starts at the mode start
    std::uint16_t attack;
    // Steps to hold once the attack is found ended, before the next mode is started.
    std::uint16_t after_wait;  // 0: none
    std::uint16_t next;
    // Each may be null. The start actions run before the first step, the attack actions right
    // after attack_start, and the end actions after the next mode has been started.
    Routine start_actions, attack_actions, end_actions;
};

void tracking_start() { animation_start(2); }
void jet_attack() {
    part_hide(PART_EXHAUST);
    // Set to 0 for the length of the jet attack; jet_end puts 0x1000 back when the mode hands
    // over.
    entity(FORM2_B).hit_down = 0;
    movement_start(5);
}
void jet_end() {
    part_show(PART_EXHAUST);
    entity(FORM2_B).hit_down = 0x1000;
}
void horn2_start() { movement_start(6); }
void stinger_start() {
    movement_start(7);
    // This speed lasts through mode 13's wait; speed_slow lowers it to 4 when the attack itself
    // starts.
    body_speed_set(12);
}
void speed_slow() { body_speed_set(4); }
void stinger_end() { movement_start(2); }
// Runs as mode 15 hands over to mode 17, so the movement and the speed of 12 belong to mode 17's
// wait. Mode 17 has no start actions to replace them, and its speed_slow ends the fast part.
void form3_a_end() {
    movement_start(9);
    body_speed_set(12);
}
void form3_c_end() { movement_start(8); }
void form3_b_end() { movement_start(4); }

// The next fields close one ring per form: 6, 7, 8, 9 and back to 6; 10, 11, 12, 13 and back to
// 10; 15, 17, 16 and back to 15. Changing one entry's next can cut modes out of its ring.
constexpr AttackMode mode6{0, 0, 0, 7, tracking_start, nullptr, nullptr};
constexpr AttackMode mode7{96, 1, 0, 8, nullptr, nullptr, nullptr};
constexpr AttackMode mode8{96, 2, 0, 9, nullptr, nullptr, nullptr};
constexpr AttackMode mode9{96, 3, 64, 6, nullptr, nullptr, nullptr};
// A wait of 1 is not the same as 0: the attack still starts within the start call, but only if
// bullets are not blocked at that moment; otherwise it waits until they are released.
constexpr AttackMode mode10{1, 5, 0, 11, nullptr, nullptr, nullptr};
constexpr AttackMode mode11{64, 6, 0, 12, nullptr, jet_attack, jet_end};
constexpr AttackMode mode12{80, 7, 0, 13, horn2_start, nullptr, nullptr};
constexpr AttackMode mode13{96, 8, 64, 10, stinger_start, speed_slow, stinger_end};
constexpr AttackMode mode15{96, 9, 0, 17, nullptr, nullptr, form3_a_end};
constexpr AttackMode mode17{96, 11, 0, 16, nullptr, speed_slow, form3_c_end};
constexpr AttackMode mode16{96, 10, 0, 15, nullptr, nullptr, form3_b_end};

void do_actions(Routine r) {
    if (r != nullptr) call_kept(r);
}

// Runs three stages from two counters: the wait, the attack, and the pause after it. The stage is
// not stored: WAIT at 0 means the attack has been started, and attack_running then tells whether
// the pause may count.
void attack_mode_step(const AttackMode& m) {
    if (work(WAIT) != 0) {
        if (g_bullets_blocked != 0) return;
        work_set(WAIT, static_cast<std::uint16_t>(work(WAIT) - 1));
        if (work(WAIT) != 0) return;
        // Reached only in the step that takes WAIT from 1 to 0, so the attack is started once.
        // Control then falls through to the running test in the same step.
        attack_start(m.attack);
        do_actions(m.attack_actions);
    }
    if (attack_running(m.attack)) return;
    if (m.after_wait != 0) {
        // With after_wait at 64, the first step that finds the attack ended makes this 63, and the
        // 64th makes it 0 and lets the mode change. An after_wait of 0 must skip this, since
        // decrementing 0 would wrap to 65535.
        work_set(SECOND, static_cast<std::uint16_t>(work(SECOND) - 1));
        if (work(SECOND) != 0) return;
    }
    // own_slot() reads reg_a4, so the slot is fixed here before the next mode is started; its word
    // is cleared only after the end actions have run.
    BossSlot& own = own_slot();
    phase_start(m.next);
    do_actions(m.end_actions);
    own.word = 0;
}

// Loads both counters before anything reads them and ends with a first step in the same call. A
// wait of 96 is therefore already 95 when this returns, unless bullets are blocked.
void attack_mode_start(const AttackMode& m) {
    work_set(WAIT, m.wait);
    work_set(SECOND, m.after_wait);
    do_actions(m.start_actions);
    // The step starts an attack only when a nonzero wait runs out, so a mode without a wait has to
    // start its attack here.
    if (m.wait == 0) {
        attack_start(m.attack);
        do_actions(m.attack_actions);
    }
    attack_mode_step(m);
}

// ---- Explosions of forms 1 and 2 ----

constexpr std::size_t DURATION = 0, BLAST_RELOAD = 2, BLAST_COUNT = 3;
constexpr std::uint16_t EXPLOSION_FRAMES = 192;
constexpr std::uint16_t DRAW_PRIORITY_16 = 16, DRAW_PRIORITY_8 = 8;

// Packs a position as one long, y in the high word and x in the low. The casts to unsigned 16 bits
// keep a negative x from spilling into y: y 0x1000 with x -1 gives 0x1000FFFF.
std::uint32_t pair_of(std::size_t e) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(entity(e).y)) << 16) |
           static_cast<std::uint16_t>(entity(e).x);
}
// Runs `spawn(origin)` at the body, or in ember-mode at the first twin and then at the second
// twin (each run makes its own random draws).
template <class F>
void at_each_twin(F&& spawn) {
    spawn(BODY);
    if (edition::ember) spawn(TWIN_SECOND);
}

// Spawns an explosion at the origin entity and returns it for the caller to finish. Only position,
// draw code and debris are set here; other fields keep what the spawn gave them, which
// closing_blasts relies on.
Explosion* spawn_at_body(std::uint16_t kind, std::uint16_t draw_code, std::size_t origin = BODY) {
    const std::uint32_t at = pair_of(origin);
    Explosion* x = nullptr;
    kept([&] {
        reg_set_w(reg_d0, kind);
        explosion_spawn();
        x = reinterpret_cast<Explosion*>(reg_a0);
    });
    x->y = static_cast<std::int16_t>(at >> 16);
    x->x = static_cast<std::int16_t>(at);
    x->draw_code = draw_code;
    x->debris = 0;
    return x;
}
std::uint16_t draw_unsigned() { return draw_w(rng_next_unsigned); }

// Takes one random draw and lets bit 7 choose the sound, so calling it also moves the random
// sequence on for the draws that follow.
void air_blast_sound() {
    if ((draw_unsigned() & 0x80) != 0) {
        sfx_explosion_air_large();
    } else {
        sfx_explosion_air_medium();
    }
}

// The draws are separate statements so their order is fixed: sound, kind, speed, direction, then
// the two offset words. Reordering them would give different blasts from the same random sequence.
void random_blast(bool form1) {
    air_blast_sound();
    const std::uint16_t kind = stage5_boss_blast_kinds[draw_unsigned() & 7];
    const auto speed = static_cast<std::uint8_t>(draw_w(rng_next_0_to_3) + 3);
    const auto direction = static_cast<std::uint8_t>(draw_unsigned());
    const auto w = static_cast<std::int16_t>(draw_w(rng_next_word));
    const auto w_short = static_cast<std::int16_t>(draw_w(rng_next_word));
    // Form 1 spreads its blasts half as far again along the long axis. For w = 0x1000 it gives
    // 0x1000 + 0x800 - 0x800 = 0x1000, while form 2 gives 0x1000 - 0x800 = 0x800.
    const auto offset_long = static_cast<std::int16_t>(form1 ? w + (w >> 1) - 0x800 : w - 0x800);
    Explosion* x = spawn_at_body(kind, DRAW_PRIORITY_16);
    x->debris_variant = 0x800;
    arcade_byte_write(x, 26, direction);
    arcade_byte_write(x, 27, speed);
    // The long-axis offset goes in the high word and half of the second draw in the low word, the
    // same layout as a packed position.
    x->start_offset = arcade_long_make((static_cast<std::uint32_t>(static_cast<std::uint16_t>(offset_long)) << 16) |
                                       static_cast<std::uint16_t>(static_cast<std::int16_t>(w_short >> 1)));
}

// The Ivory Crown edition's burst at the body, 0x1400 below its position (nothing in the ember
// build, which has no such burst).
void ivory_burst_at_body() {
#if !EMBER_EDITION
    const EnemyEntity& body = entity(BODY);
    const auto long_axis = static_cast<std::int16_t>(body.y + 0x1400);
    const std::int16_t short_axis = body.x;
    kept([&] { ivory_crown_boss_burst(long_axis, short_axis); });
#endif
}

// The second form's parts give way to the last body, which starts its two animations and stops.
void last_body_show() {
    // Movement is stopped at the end of this function, so a caller must start the new movement
    // after it, as to_twins and to_form3 do.
    for (const std::uint16_t part : {PART_F2_BELLY, PART_F2_STINGER, PART_F2_CHEST, PART_F2_HEAD}) part_hide(part);
    part_show(PART_BODY3);
    animation_start(6);
    animation_start(7);
    kept([] { boss_movement_stop(); });
}

// The last form's fight begins: the shield down, its hits and its damage taken, every bullet
// limit raised, the screen's bullets cleared, the slowdown off and its music on.
void last_form_fight_start() {
    // The form changes call this last, when the hit points, their backup and the gauge's unit and
    // pointer are already those of the new form, so damage never starts against the old values.
    stage5_boss_shield_off();
    stage5_boss_form3_take_hits();
    stage5_boss_start_damage();
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 1;
    g_bullet_limit_raised_3 = 1;
    g_bullets_clear_request = 1;
    kept([] {
        slowdown_turn_off();
        music_play_bgm9();
    });
}

void closing_blasts() {
    for (const Stage5BossClosingBlast& b : stage5_boss_closing_blasts) {
        Explosion* x = spawn_at_body(b.kind, DRAW_PRIORITY_16);
        x->debris_variant = b.debris_parameter;
        // The offset the spawn itself left in the explosion. Its low word is kept when the table
        // entry gives no short offset; the high word is replaced in either case.
        const std::uint32_t given = arcade_long_get(x->start_offset);
        const std::uint16_t offset_short = b.offset_short_given ? static_cast<std::uint16_t>(b.offset_short)
                                                                : static_cast<std::uint16_t>(given);
        x->start_offset =
            arcade_long_make((static_cast<std::uint32_t>(static_cast<std::uint16_t>(b.offset_long)) << 16) | offset_short);
        // Without given motion, the delay, direction and speed stay as the spawn set them.
        if (b.motion_given) {
            x->delay = b.delay;
            arcade_byte_write(x, 26, b.direction);
            arcade_byte_write(x, 27, b.speed);
        }
    }
}

void pads_shake() {
    vibration_start_pad1(200, 80);
    vibration_start_pad2(200, 80);
}

void ground_speeds(std::uint16_t a, std::uint16_t b) {
    kept([&] {
        reg_set_w(reg_d0, a);
        reg_set_w(reg_d1, b);
        ground_speeds_request();
    });
}

// A wave-cannon cluster with the body moved for the call to `at`, its place restored afterwards.
void wave_cannon_at(std::uint32_t at) {
    // The target is computed by the caller from the body's place before this moves it. Restoring
    // both coordinates matters because the second cluster's target is worked out from the body
    // again.
    EnemyEntity& body = entity(BODY);
    const std::int16_t y = body.y, x = body.x;
    body.y = static_cast<std::int16_t>(coord_pair_y(at));
    body.x = static_cast<std::int16_t>(coord_pair_x(at));
    kept([] { wave_cannon_explode(); });
    body.y = y;
    body.x = x;
}

void form1_explosion_close() {
    // Clearing comes first; after closing_blasts it would remove the explosions that have just
    // been spawned.
    kept([] { explosions_clear(); });
    closing_blasts();
    // (long - 0x0C00, short - 0x0F00) and (long - 0x0C00, short + 0x0F00), each one long.
    wave_cannon_at(coord_pair_sub(pair_of(BODY), coord_pair_offset(0x0C00, 0x0F00)));
    wave_cannon_at(coord_pair_add(pair_of(BODY), coord_pair_offset(-0x0C00, 0x0F00)));
#if !EMBER_EDITION
    if (ivory_crown_active()) kept([] { ivory_crown_shake_start(); });
#endif
    fade_script(fade_in_and_release, stage5_boss_flash_palettes_a.data());
    // With all forms in play the fight goes on to mode 2, the change to form 2. Otherwise form 1
    // is the end: the parts are hidden, wrecks are spawned from the position table, and mode 20
    // waits before ending the boss.
    if (g_stage5_boss_all_forms != 0) {
        pads_shake();
        if (ivory_crown_active()) {
            // This permission lasts until form_change_start withdraws it at the start of the next
            // mode.
            g_slowdown_boss_allowed = 1;
            g_slowdown_timer = 0;
        } else {
            g_slowdown_timer = 80;
        }
        sfx_explosion_extra_1();
        ground_speeds(16, 16);
        phase_start(2);
        return;
    }
    sfx_explosion_boss();
    kept([] { boss_part_hide_all(); });
    for (const std::uint32_t offset : stage5_boss_wreck_positions) {
        kept([&] {
            reg_d0 = 12;
            reg_d1 = 0;
            reg_d2 = offset;
            wreck_spawn_a();
        });
    }
    phase_start(20);
}

void form2_explosion_close() {
    sfx_explosion_extra_1();
    if (ivory_crown_active()) {
        ivory_burst_at_body();
        g_slowdown_boss_allowed = 1;
    } else {
        closing_blasts();
        pads_shake();
    }
    fade_script(fade_in_and_release, stage5_boss_flash_palettes_b.data());
    ground_speeds(0x200, 0x200);
    phase_start(4);
}

// Shared by modes 1 and 3. The duration is decremented before the test, so the step that brings it
// to 0 spawns no random blast and goes straight to the form's closing.
void explosion_step(bool form1) {
    work_set(DURATION, static_cast<std::uint16_t>(work(DURATION) - 1));
    if (work(DURATION) != 0) {
        // The count is tested before it is lowered, so a reload of 3 gives a blast on every fourth
        // step. From 192, with the closing on the last step, that makes 47 random blasts, on steps
        // 4, 8 and so on to 188.
        if (work_byte(BLAST_COUNT) != 0) {
            work_byte_set(BLAST_COUNT, static_cast<std::uint8_t>(work_byte(BLAST_COUNT) - 1));
            return;
        }
        work_byte_set(BLAST_COUNT, 3);
        random_blast(form1);
        return;
    }
    BossSlot& own = own_slot();
    if (form1) {
        form1_explosion_close();
    } else {
        form2_explosion_close();
    }
    own.word = 0;
}

void explosion_start() {
    work_set(DURATION, EXPLOSION_FRAMES);
    work_byte_set(BLAST_RELOAD, 3);
    work_byte_set(BLAST_COUNT, 3);
}

// ---- The final explosion ----

constexpr std::size_t F_STEP = 0, F_INTERVAL_RELOAD = 2, F_INTERVAL = 3, F_INDEX = 4, F_PASSES = 5, F_BONUS = 6,
                      F_BURST_RELOAD = 7, F_BURST = 8, F_SOUND = 9, F_TOGGLE = 10, F_STEP_RELOAD = 11,
                      F_STEP_COUNT = 12, F_WAIT = 14;

// A countdown byte tested before it is decremented: true when it was found at 0.
bool passes(std::size_t offset) {
    const std::uint8_t v = work_byte(offset);
    if (v == 0) return true;
    work_byte_set(offset, static_cast<std::uint8_t>(v - 1));
    return false;
}

// Spawns one entry of the final blast table at the given origin. Direction, speed and delay are
// left to the caller: step 0 sets none of them, step 1 sets the first two, and step 3 sets all
// three.
Explosion* final_blast(std::size_t index, std::size_t origin) {
    const Stage5BossFinalBlast& b = stage5_boss_final_blasts[index];
    Explosion* x = spawn_at_body(b.kind, DRAW_PRIORITY_8, origin);
    arcade_byte_write(x, 29, b.word14_high);
    x->debris_variant = 0;
    x->start_offset = arcade_long_make((static_cast<std::uint32_t>(static_cast<std::uint16_t>(b.offset_long)) << 16) |
                                       static_cast<std::uint16_t>(b.offset_short));
    return x;
}

// Advances the table index; true when it wrapped to the first entry.
bool index_advance() {
    const auto next = static_cast<std::uint8_t>(work_byte(F_INDEX) + 1);
    if (next < stage5_boss_final_blasts.size()) {
        work_byte_set(F_INDEX, next);
        return false;
    }
    work_byte_set(F_INDEX, 0);
    return true;
}

void final_step0() {
    // A reload of n gives a blast every n + 1 steps, because passes() spends one step finding the
    // 0. The starting reload of 1 therefore fires on every second step.
    if (!passes(F_INTERVAL)) return;
    work_byte_set(F_INTERVAL, work_byte(F_INTERVAL_RELOAD));
    // The value from before the flip is tested, so with a start at 0 the first blast is silent and
    // the second has a sound, and so on in turn.
    const std::uint8_t toggle = work_byte(F_TOGGLE);
    work_byte_set(F_TOGGLE, static_cast<std::uint8_t>(toggle ^ 1));
    if (toggle != 0) air_blast_sound();
    // Both twins use the same table entry; the index moves on only after both have spawned.
    at_each_twin([](std::size_t at) { final_blast(work_byte(F_INDEX), at); });
    if (!index_advance()) return;
    work_byte_set(F_PASSES, static_cast<std::uint8_t>(work_byte(F_PASSES) - 1));
    if (work_byte(F_PASSES) != 0) return;
    // Sets up step 1: the first blast there comes after a pause of 32 steps, later ones at an
    // interval that starts from a reload of 16 and shrinks.
    work_byte_set(F_INTERVAL_RELOAD, 16);
    work_byte_set(F_INTERVAL, 32);
    work_byte_set(F_STEP_RELOAD, 17);
    work_byte_set(F_STEP_COUNT, 17);
    work_set(F_STEP, 1);
}

void final_step1() {
    // Taken before the reload can be lowered further down, so the burst's sound depends on the
    // pace at the start of this step, not on a change made during it.
    const bool quickest = work_byte(F_INTERVAL_RELOAD) == 2;
    if (passes(F_BURST)) {
        work_byte_set(F_BURST, 32);
        at_each_twin([](std::size_t at) {
            const std::uint16_t d = draw_unsigned();
            const auto w1 = static_cast<std::int16_t>(draw_w(rng_next_word));
            const auto w2 = static_cast<std::int16_t>(draw_w(rng_next_word));
            // The body plus the offset ((w2 >> 1) - 0x1000, w1 >> 2) as one long.
            const std::uint32_t burst = coord_pair_add(pair_of(at), coord_pair_offset((w2 >> 1) - 0x1000, w1 >> 2));
            kept([&] {
                reg_set_w(reg_d0, 0);
                reg_set_b(reg_d1, static_cast<std::uint8_t>(d));
                reg_d2 = burst;
                reg_set_w(reg_d3, DRAW_PRIORITY_8);
                explosion_burst_medium();
            });
        });
        if (!quickest) sfx_explosion_ground_medium();
    }
    // Every 18 steps the reload drops by one and the bonus rises by one. From 16 the reload
    // reaches its floor of 2 after 14 drops, that is 252 steps, with the bonus at 14; both then
    // stay put.
    if (passes(F_STEP_COUNT)) {
        work_byte_set(F_STEP_COUNT, 17);
        if (work_byte(F_INTERVAL_RELOAD) != 2) {
            work_byte_set(F_INTERVAL_RELOAD, static_cast<std::uint8_t>(work_byte(F_INTERVAL_RELOAD) - 1));
            work_byte_set(F_BONUS, static_cast<std::uint8_t>(work_byte(F_BONUS) + 1));
        }
    }
    if (!passes(F_INTERVAL)) return;
    work_byte_set(F_INTERVAL, work_byte(F_INTERVAL_RELOAD));
    // The order of the two tests matters: at the quickest pace passes() is not called, so the
    // sound countdown stands still. Before that, the sound comes with every fifth blast, starting
    // with the first.
    if (work_byte(F_INTERVAL_RELOAD) != 2 && passes(F_SOUND)) {
        work_byte_set(F_SOUND, 4);
        sfx_explosion_air_large();
    }
    at_each_twin([](std::size_t at) {
        const auto r = static_cast<std::int8_t>(draw_w(rng_next));
        const auto bonus = static_cast<std::int8_t>(work_byte(F_BONUS));
        // The arithmetic is signed and the sum is cut to a byte. With a draw of 20 and the bonus
        // at 14 the speed is 5 + 7 + 2 = 14; early on, with the bonus at 0, the same draw gives 7.
        const auto speed = static_cast<std::uint8_t>((r >> 2) + (bonus >> 1) + 2);
        const auto direction = static_cast<std::uint8_t>(draw_unsigned());
        Explosion* x = final_blast(work_byte(F_INDEX), at);
        arcade_byte_write(x, 26, direction);
        arcade_byte_write(x, 27, speed);
    });
    // Step 1 ends only when the table wraps while the reload is already 2. A wrap at a slower pace
    // just begins the table again, so the last pass is always played to its end.
    if (!index_advance()) return;
    if (work_byte(F_INTERVAL_RELOAD) != 2) return;
    kept([] {
        reg_d0 = 14;
        boss_flash_start();
    });
    work_set(F_STEP, 2);
}

void final_step2() {
    // The answer comes back in cond_flag, which must be read before another framework call can
    // change it. The boss's parts stay shown until the flash is over.
    kept([] { boss_flash_running(); });
    if (cond_flag != 0) return;
    fade_script(fade_in_and_release, stage5_boss_flash_palettes_c.data());
    kept([] { boss_part_hide_all(); });
    work_set(F_STEP, 3);
    work_set(F_WAIT, 8);
}

void final_step3() {
    // The Ivory Crown path spends the 8 steps set by step 2 before its single burst. The other
    // path ignores that count and fires the whole table at once on its first call.
    if (ivory_crown_active()) {
        if (work(F_WAIT) != 0) {
            work_set(F_WAIT, static_cast<std::uint16_t>(work(F_WAIT) - 1));
            if (work(F_WAIT) != 0) return;
        }
        ivory_burst_at_body();
    } else {
        at_each_twin([](std::size_t at) {
            for (std::size_t n = 0; n < stage5_boss_final_blasts.size(); ++n) {
                const auto r = static_cast<std::uint8_t>(draw_w(rng_next));
                const auto speed = static_cast<std::uint8_t>(r + work_byte(F_BONUS) + 4);
                const auto direction = static_cast<std::uint8_t>(draw_unsigned());
                Explosion* x = final_blast(n, at);
                // The blasts are spawned together but given delays 0, 1, 2 and so on, so the table
                // index also sets their order in time. F_INDEX is not used here.
                x->delay = static_cast<std::uint16_t>(n);
                arcade_byte_write(x, 26, direction);
                arcade_byte_write(x, 27, speed);
            }
        });
    }
    // Reuses the wait word for step 4, which ends the slots on the 128th call after this one.
    work_set(F_WAIT, 128);
    work_set(F_STEP, 4);
    sfx_explosion_boss();
}

void final_step4() {
    work_set(F_WAIT, static_cast<std::uint16_t>(work(F_WAIT) - 1));
    if (work(F_WAIT) != 0) return;
    // The slot reference is taken while reg_a4 is known to hold this slot, so its word can still
    // be cleared after boss_slots_end.
    BossSlot& own = own_slot();
    kept([] { boss_slots_end(); });
    own.word = 0;
}

// ---- Form changes ----

void form_change_start() {
    if (ivory_crown_active()) g_slowdown_boss_allowed = 0;
    // A first counter of 1 runs out on the first step, which the start routines make themselves,
    // so the change happens in the very call that starts the mode.
    work_set(WAIT, 1);
    work_set(SECOND, 128);
}

// The first counter's step, then the second counter's run; true in the frame the mode ends.
bool form_change_step(void (*change)(), std::uint16_t next) {
    // The step that calls the change returns at once, so the second counter begins on the
    // following step. Its 128 steps are the pause between the new form's appearance and its first
    // attack mode.
    if (work(WAIT) != 0) {
        work_set(WAIT, static_cast<std::uint16_t>(work(WAIT) - 1));
        if (work(WAIT) == 0) call_kept(change);
        return false;
    }
    work_set(SECOND, static_cast<std::uint16_t>(work(SECOND) - 1));
    if (work(SECOND) != 0) return false;
    BossSlot& own = own_slot();
    phase_start(next);
    own.word = 0;
    return true;
}

void to_form2() {
    for (const std::uint16_t part : {0, 1, 9, 2, 5, 4, 3, 8, 7, 6}) part_hide(part);
    // Shows the same four parts that last_body_show later hides, so a part added to form 2 has to
    // go in both lists.
    for (const std::uint16_t part : {PART_F2_BELLY, PART_F2_STINGER, PART_F2_CHEST, PART_F2_HEAD}) part_show(part);
    movement_start(1);
    // form() reads this byte back, so it has to change together with the parts shown.
    byte_set(CONTROL, CTRL_FORM, 1);
    entity(FORM2_B).hit_down = 0;
    hp_set(ivory_crown_active() ? static_cast<std::int32_t>(0x2BC00) : static_cast<std::int32_t>(0x23000));
    stage5_boss_shield_off();
    stage5_boss_form2_take_hits();
    stage5_boss_start_damage();
    kept([] { slowdown_turn_off(); });
    if (ivory_crown_active()) g_true_last_boss = 2;
}

// The twins' split and the single third form set their hit points and marks apart (the editions
// differ in both).
#if EMBER_EDITION
// The split into the twins: both stand at the first twin's place and wander apart; one pool of
// hit points for both.
void to_twins() {
    last_body_show();
    movement_start(16);
    // Placed on the first twin before the fight begins, so the two separate from one point.
    entity(TWIN_SECOND).y = entity(BODY).y;
    entity(TWIN_SECOND).x = entity(BODY).x;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x12));
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x05));
    boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x01));
    byte_set(CONTROL, CTRL_FORM, 2);
    g_true_last_boss = -1;
    hp_set(0x4D000);
    hp_backup_set(0x4D000);
    // The unit is the full hit points divided by 224: 0x4D000 is 315392, and 315392 / 224 = 1408.
    // The entrance and to_form3 keep the same ratio, so hit points and unit must be changed
    // together.
    g_boss_hp_unit = 1408;
    // Points at the state words, whose first long is the value hp_set writes, so the gauge's
    // source follows damage without being copied.
    g_boss_hp = slot().state;
    last_form_fight_start();
}
#endif

#if !EMBER_EDITION
// The third form (the second edition splits into the twins instead).
void to_form3() {
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x12));
    last_body_show();
    movement_start(4);
    byte_set(CONTROL, CTRL_FORM, 2);
    g_true_last_boss = -1;
    // The unit chosen below must match this choice: 0x46000 / 1280 and 0x4D000 / 1408 both come to
    // 224.
    const std::int32_t points = ivory_crown_active() ? 0x46000 : 0x4D000;
    hp_set(points);
    hp_backup_set(points);
    g_boss_hp_unit = ivory_crown_active() ? 1280 : 1408;
    g_boss_hp = slot().state;
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x05));
    boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x01));
    last_form_fight_start();
}
#endif

}  // namespace

// ---- Mode 0: the form-1 entrance ----

void stage5_boss_mode_form1_idle_start() {
#if EMBER_EDITION
    g_ember_boss_form = 0;
#endif
    animation_start(0);
    animation_start(1);
    movement_start(0);
    kept([] { slowdown_turn_off(); });
    work_set(WAIT, 608);
    work_set(SECOND, 352);
    if (g_stage5_boss_all_forms != 0) {
        // A second counter of 0 switches off the gauge set-up in the idle step. The hit points
        // then stay as they already are, except in the single-loop game, which sets its own here.
        work_set(SECOND, 0);
        if (single_loop_game()) hp_set(0x62000);
    }
    stage5_boss_mode_form1_idle();
}

void stage5_boss_mode_form1_idle() {
    if (work(SECOND) != 0) {
        work_set(SECOND, static_cast<std::uint16_t>(work(SECOND) - 1));
        // True once, on step 352 of 608, so the gauge appears 256 steps before the boss takes
        // hits. The points and unit are paired at 224 units again: 0x62000 with 1792, 0x69000 with
        // 1920.
        if (work(SECOND) == 0) {
            boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x01));
            boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x05));
            g_boss_hp_unit = ivory_crown_active() ? 1792 : 1920;
            hp_set(ivory_crown_active() ? 0x62000 : 0x69000);
            g_boss_hp = slot().state;
        }
    }
    work_set(WAIT, static_cast<std::uint16_t>(work(WAIT) - 1));
    if (work(WAIT) != 0) return;
    g_boss_hyper_wait = 1;
    if (g_stage5_boss_all_forms != 0) {
        g_true_last_boss = 1;
    } else {
        // These bits are set only where the last fight begins: here when form 1 is the whole boss,
        // otherwise at the change to the third form or the twins.
        boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x12));
    }
    stage5_boss_form1_take_hits();
    fade_script(fade_in_and_release, stage5_boss_fade_palettes_b.data());
    BossSlot& own = own_slot();
    phase_start(6);
    own.word = 0;
}

// ---- Modes 1 and 3: the explosions of forms 1 and 2; mode 20 the wait after form 1 ----

void stage5_boss_mode_form1_explosion_start() {
    explosion_start();
    stage5_boss_mode_form1_explosion();
}
void stage5_boss_mode_form1_explosion() { explosion_step(true); }
void stage5_boss_mode_form2_explosion_start() {
    explosion_start();
    // Started before the first explosion step, so the body is already on this movement while the
    // random blasts follow it.
    movement_start(3);
    stage5_boss_mode_form2_explosion();
}
void stage5_boss_mode_form2_explosion() { explosion_step(false); }

void stage5_boss_mode_form1_explosion_afterglow_start() {
    work_set(WAIT, 128);
    stage5_boss_mode_form1_explosion_afterglow();
}
void stage5_boss_mode_form1_explosion_afterglow() {
    // The start routine makes the first of the 128 steps itself, and the boss's slots are ended on
    // the last.
    work_set(WAIT, static_cast<std::uint16_t>(work(WAIT) - 1));
    if (work(WAIT) != 0) return;
    BossSlot& own = own_slot();
    kept([] { boss_slots_end(); });
    own.word = 0;
}

// ---- Modes 2 and 4: the form changes ----

void stage5_boss_mode_form1_to_form2_start() {
#if EMBER_EDITION
    g_ember_boss_form = 1;
#endif
    form_change_start();
    // Gives the second form a full time limit of its own, whatever was left from the first.
    time_limit() = TIME_LIMIT;
    stage5_boss_mode_form1_to_form2();
}
void stage5_boss_mode_form1_to_form2() { form_change_step(to_form2, 10); }
void stage5_boss_mode_form2_to_form3_start() {
#if EMBER_EDITION
    g_ember_boss_form = 2;
#endif
    form_change_start();
    g_enemy_signal_2 = 0;
    stage5_boss_mode_form2_to_form3();
}
#if EMBER_EDITION
// The twins fight 128 frames after the split, from the stinger mode on.
void stage5_boss_mode_form2_to_form3() { form_change_step(to_twins, 21); }
#else
void stage5_boss_mode_form2_to_form3() { form_change_step(to_form3, 15); }
#endif

// ---- Mode 5: the final explosion ----

void stage5_boss_mode_form3_explosion_start() {
    kept([] {
        // The palette number goes in reg_d0 and the colours in reg_a0. Neither is among the
        // registers kept() restores.
        reg_set_w(reg_d0, 14);
        reg_a0 = reinterpret_cast<std::uint8_t*>(palette_white);
        sprite_palette_load();
    });
    fade_script(fade_out_and_release, stage5_boss_fade_palettes_a.data());
    work_set(F_STEP, 0);
    work_byte_set(F_INTERVAL_RELOAD, 1);
    work_byte_set(F_INTERVAL, 1);
    work_byte_set(F_INDEX, 0);
    // One pass through the blast table in step 0. This and the bytes below share the slot's work
    // area with the other modes' counters, so each has to be set before the first step reads it.
    work_byte_set(F_PASSES, 1);
    work_byte_set(F_BONUS, 0);
    work_byte_set(F_BURST_RELOAD, 32);
    work_byte_set(F_BURST, 32);
    work_byte_set(F_SOUND, 0);
    work_byte_set(F_TOGGLE, 0);
    stage5_boss_mode_form3_explosion();
}

void stage5_boss_mode_form3_explosion() {
    // The step is read once per call, so a handler that sets the next step takes effect on the
    // following call. A value of 4 or above runs the closing wait.
    switch (work(F_STEP)) {
    case 0: final_step0(); break;
    case 1: final_step1(); break;
    case 2: final_step2(); break;
    case 3: final_step3(); break;
    default: final_step4(); break;
    }
}

// ---- The attack modes ----

void stage5_boss_mode_form1_arm_guns_aimed_start() { attack_mode_start(mode6); }
void stage5_boss_mode_form1_arm_guns_aimed() { attack_mode_step(mode6); }
void stage5_boss_mode_form1_mouth_start() { attack_mode_start(mode7); }
void stage5_boss_mode_form1_mouth() { attack_mode_step(mode7); }
void stage5_boss_mode_form1_arm_guns_fixed_start() { attack_mode_start(mode8); }
void stage5_boss_mode_form1_arm_guns_fixed() { attack_mode_step(mode8); }
void stage5_boss_mode_form1_horn_start() { attack_mode_start(mode9); }
void stage5_boss_mode_form1_horn() { attack_mode_step(mode9); }
void stage5_boss_mode_form2_mouth_start() { attack_mode_start(mode10); }
void stage5_boss_mode_form2_mouth() { attack_mode_step(mode10); }
void stage5_boss_mode_form2_jet_start() { attack_mode_start(mode11); }
void stage5_boss_mode_form2_jet() { attack_mode_step(mode11); }
void stage5_boss_mode_form2_horn_start() { attack_mode_start(mode12); }
void stage5_boss_mode_form2_horn() { attack_mode_step(mode12); }
void stage5_boss_mode_form2_stinger_start() { attack_mode_start(mode13); }
void stage5_boss_mode_form2_stinger() { attack_mode_step(mode13); }
void stage5_boss_mode_form3_attack_a_start() { attack_mode_start(mode15); }
void stage5_boss_mode_form3_attack_a() { attack_mode_step(mode15); }
void stage5_boss_mode_form3_attack_b_start() { attack_mode_start(mode16); }
void stage5_boss_mode_form3_attack_b() { attack_mode_step(mode16); }
void stage5_boss_mode_form3_attack_c_start() { attack_mode_start(mode17); }
void stage5_boss_mode_form3_attack_c() { attack_mode_step(mode17); }
// Mode 18: no transition starts it.
void stage5_boss_mode_form3_attack_d_start() {}
void stage5_boss_mode_form3_attack_d() {}

// ---- The rages ----

void stage5_boss_mode_form1_rage_start() {
    work_set(WAIT, 64);
    work_set(SECOND, 1);
    // Clears the high byte of the last word in gun entities 1 to 6 before the rage attack; the low
    // byte is left alone.
    for (std::size_t gun = GUN_FIRST; gun <= GUN_LAST; ++gun) byte_set(gun, LAST_HIGH, 0);
    stage5_boss_mode_form1_rage();
}

void stage5_boss_mode_form1_rage() {
    if (work(WAIT) != 0) {
        if (g_bullets_blocked != 0) return;
        work_set(WAIT, static_cast<std::uint16_t>(work(WAIT) - 1));
        if (work(WAIT) != 0) return;
        attack_start(4);
    }
    // With the second counter at 1, the shield drops in the same step that starts the attack.
    // Later steps find both counters at 0 and do nothing, since this mode starts no next mode of
    // its own.
    if (work(SECOND) == 0) return;
    work_set(SECOND, static_cast<std::uint16_t>(work(SECOND) - 1));
    if (work(SECOND) == 0) stage5_boss_shield_off();
}

void stage5_boss_mode_form3_rage_start() {
    work_set(WAIT, 96);
    movement_start(11);
    stage5_boss_mode_form3_rage();
}

void stage5_boss_mode_form3_rage() {
    // The zero test keeps the mode idle after its attack has started, and also keeps the counter
    // from wrapping to 65535 and starting attack 13 again.
    if (work(WAIT) == 0 || g_bullets_blocked != 0) return;
    work_set(WAIT, static_cast<std::uint16_t>(work(WAIT) - 1));
    if (work(WAIT) != 0) return;
    attack_start(13);
    stage5_boss_shield_off();
}
