// The stage-2 boss's plan: the nine modes of its phase slots and the final explosion.
#include <algorithm>
#include <cstdint>

#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage2_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/fade.hpp"

using namespace stage2_boss;

namespace {

// Drives the boss's fight as a set of small state machines. A mode's start routine fills the work
// area of its slot, and its running routine counts those values down and launches movements,
// animations and attacks, then polls until they finish before moving on. The work area is reached
// as words through w() or as bytes through b(), and every mode lays it out its own way, so a
// mode's start has to run before its running routine. Modes hand over by freeing their slot and
// then calling phase_start: the dive, the recoil and the rise sway lead to high fast, the plain
// rise to high slow. The final explosion instead closes the boss's slots and frees its own.
constexpr std::uint8_t MODE_HIGH_SLOW = 3, MODE_HIGH_FAST = 4;
constexpr std::uint16_t DRAW_LAYER_8 = 8, DRAW_LAYER_4 = 4;
constexpr std::size_t FINAL_BLASTS = 16;
constexpr std::size_t SOUND_INDEX_STEP = 4, SOUND_INDEX_WRAP = 32;

CoordPair torso_pair() { return pair_of(entity(TORSO)); }

// The index moves in steps of 4 and wraps at 32, so it takes eight values: 0 plays entry 0 and
// leaves 4, 28 plays entry 7 and goes back to 0. The extra modulo keeps the lookup inside the
// table if it has fewer than eight entries. The index belongs to the caller, which must set it to
// 0 first.
void play_blast_sound(std::int16_t& index) {
    const Kept kept;
    call_routine(blast_sounds[static_cast<std::size_t>(index) / SOUND_INDEX_STEP % blast_sounds.size()]);
    index = static_cast<std::int16_t>((index + SOUND_INDEX_STEP) % SOUND_INDEX_WRAP);
}

// The script's address travels in reg_a0, so it has to be set before the starter is called.
void fade_start(std::uint16_t* script, Routine starter) {
    const Kept kept;
    reg_a0 = reinterpret_cast<std::uint8_t*>(script);
    call_routine(starter);
}

// The result is copied out of reg_d0 before kept is destroyed at the end of the scope.
std::uint8_t random_byte() {
    const Kept kept;
    rng_next();
    return static_cast<std::uint8_t>(reg_d0);
}

std::int16_t movement_current() {
    const Kept kept;
    boss_movement_current();
    return static_cast<std::int16_t>(reg_w(reg_d0));
}

// The four sweeps are tested together because the random pick in high slow can start different
// attacks, and the next step must not begin while one is still going.
bool any_sweep_running() {
    return attack_running(ATTACK_SWEEP_A) || attack_running(ATTACK_SWEEP_B) || attack_running(ATTACK_SWEEP_C) ||
           attack_running(ATTACK_SWEEP_D);
}

// The attack has to be started first, since that call supplies the slot whose duration word is
// then filled in.
void sweep_start(std::uint8_t attack, std::uint16_t duration) {
    word_of(attack_start(attack), PARAM_DURATION) = static_cast<std::int16_t>(duration);
}

}  // namespace

// ---- Mode 0: the entrance ----

void stage2_boss_mode_enter_start() {
    movement_start(MOVE_ENTER);
    for (const std::uint8_t a : {ANIM_LOWER_SPLASH, ANIM_TORSO_IDLE, ANIM_MOUNT, ANIM_SIDE_GUN, ANIM_RIPPLE_REQUEST})
        animation_start(a);
    // The entrance needs no steps of its own: once the movement and the animations are started,
    // the slot is given back at once.
    slot_free();
}
void stage2_boss_mode_enter() { slot_free(); }

// ---- Mode 3: high slow, the first phase ----
// Work words: step, timer, last pick, sweep count, knee-gun base, knee-gun reload, knee-gun
// countdown, the missile parameter bytes (bytes 14 and 15), missile count.
namespace {
constexpr std::size_t M3_STEP = 0, M3_TIMER = 1, M3_LAST = 2, M3_SWEEPS = 3, M3_KNEE_BASE = 4, M3_KNEE_RELOAD = 5,
                      M3_KNEE_COUNT = 6, M3_MISSILE_RELOAD_BYTE = 14, M3_MISSILE_COUNTDOWN_BYTE = 15,
                      M3_MISSILES = 8;
// The lower limit for the missile countdown, which drops by 8 per missile. Four missiles from 64
// leave it at 32, so the limit comes into play only if the missile count or the starting value
// changes.
constexpr std::uint8_t MISSILE_COUNTDOWN_STEP = 8, MISSILE_COUNTDOWN_FLOOR = 16;
}  // namespace

// Sets up the opening wait of 64 calls. The last pick starts as 0, so the first random draw can
// give 1, 2 or 3 but not 0. The knee-gun reload and the missile values are left alone here because
// step 3 sets them before it reads them.
void stage2_boss_mode_high_slow_start() {
    movement_start(MOVE_HOVER_HIGH);
    animation_start(ANIM_RADOME_SPIN);
    w(M3_STEP) = 0;
    w(M3_TIMER) = 64;
    w(M3_LAST) = 0;
    w(M3_SWEEPS) = 0;
    w(M3_KNEE_BASE) = 2;
}

// Step 0 waits and fires the opening sweep, step 2 fires three random sweeps one after another,
// and step 3 mixes missiles with knee-gun volleys. Steps 2 and 3 then alternate for as long as the
// mode lasts.
void stage2_boss_mode_high_slow() {
    switch (w(M3_STEP)) {
    case 0:
        if (w(M3_TIMER) != 0) {
            // The 64th call brings the timer to 0, drops the shield and starts the sweep. From
            // then on the timer stays 0, so later calls go straight to the test for the sweep's
            // end.
            if (--w(M3_TIMER) != 0) return;
            stage2_boss_shield_off();
            if (g_loop != 0) animation_stop(ANIM_RIPPLE_REQUEST);
            sweep_start(ATTACK_SWEEP_A, 160);
            return;
        }
        if (!attack_running(ATTACK_SWEEP_A)) w(M3_STEP) = 2;
        return;
    case 2: {
        if (any_sweep_running()) return;
        // The draw never repeats the previous pick; the real tables always vary, so it ends.
        std::uint8_t pick;
        do {
            pick = static_cast<std::uint8_t>(random_masked() & 3);
        } while (pick == w(M3_LAST));
        w(M3_LAST) = pick;
        sweep_start(high_slow_attacks[pick].attack, high_slow_attacks[pick].duration);
        // The third sweep is already running when the step changes, so step 3 first waits for it
        // to end. The count and timer are reset here for the next round.
        if (++w(M3_SWEEPS) < 3) return;
        w(M3_SWEEPS) = 0;
        w(M3_TIMER) = 64;
        w(M3_STEP) = 3;
        return;
    }
    case 3:
        if (any_sweep_running()) return;
        if (w(M3_TIMER) != 0) {
            // When the wait ends, the code runs on into the missile part in the same call. The
            // timer then stays 0, so this setup happens once per visit to the step.
            if (--w(M3_TIMER) != 0) return;
            w(M3_KNEE_RELOAD) = 32;
            w(M3_KNEE_COUNT) = 0;
            b(M3_MISSILE_RELOAD_BYTE) = 64;
            b(M3_MISSILE_COUNTDOWN_BYTE) = 64;
            w(M3_MISSILES) = 4;
        }
        if (!attack_running(ATTACK_SHOULDER_MISSILE)) {
            BossSlot* missile = attack_start(ATTACK_SHOULDER_MISSILE);
            missile->data[PARAM_MISSILE_RELOAD] = b(M3_MISSILE_RELOAD_BYTE);
            missile->data[PARAM_MISSILE_COUNTDOWN] = b(M3_MISSILE_COUNTDOWN_BYTE);
            // The present value goes to this missile and the lowered one is kept for the next: the
            // four missiles of a visit get 64, 56, 48 and 40, while their reload stays 64.
            b(M3_MISSILE_COUNTDOWN_BYTE) = static_cast<std::uint8_t>(
                std::max<int>(b(M3_MISSILE_COUNTDOWN_BYTE) - MISSILE_COUNTDOWN_STEP, MISSILE_COUNTDOWN_FLOOR));
            // Launching the fourth missile ends the step without waiting for that missile or for a
            // knee gun that is still firing.
            if (--w(M3_MISSILES) == 0) {
                w(M3_STEP) = 2;
                return;
            }
        }
        if (attack_running(ATTACK_KNEE_GUN)) return;
        if (!tick(w(M3_KNEE_COUNT), w(M3_KNEE_RELOAD))) return;
        // Two to five volleys: the base of 2 plus a random 0 to 3.
        word_of(attack_start(ATTACK_KNEE_GUN), PARAM_VOLLEYS) =
            static_cast<std::int16_t>(w(M3_KNEE_BASE) + (random_masked() & 3));
        return;
    default:
        return;
    }
}

// ---- Mode 1: the second phase's start ----
namespace {
constexpr std::size_t M1_STEP = 0, M1_TIMER = 1, M1_SOUND_RELOAD = 2, M1_SOUND_COUNT = 3, M1_SOUND_INDEX = 4;
}

// Turns hits off for the radome and on for the torso and lower part, raises the shield, and sets
// off a table of explosions around the torso.
void stage2_boss_mode_second_phase_start() {
    movement_start(MOVE_DIVE);
    for (const auto& [index, take] : {std::pair<std::size_t, bool>{RADOME, false}, {TORSO, true}, {LOWER, true}}) {
        const Kept kept;
        // The part is named by its byte offset into the entity array, not by its index.
        reg_set_w(reg_d0, static_cast<std::uint16_t>(index * sizeof(EnemyEntity)));
        take ? stage2_boss_part_take_hits() : stage2_boss_part_stop_hits();
    }
    stage2_boss_shield_on();
    w(M1_STEP) = 0;
    w(M1_TIMER) = 16;
    w(M1_SOUND_RELOAD) = 4;
    w(M1_SOUND_COUNT) = 0;
    w(M1_SOUND_INDEX) = 0;
    const Kept kept;
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<BlastRow*>(second_phase_blasts.data()));
    reg_d2 = torso_pair();
    stage2_boss_explosions_from_table();
    // The registers are put back before the slot's work area is touched again.
    kept.restore();
    w(M1_STEP) = 1;
}

void stage2_boss_mode_second_phase() {
    if (tick(w(M1_SOUND_COUNT), w(M1_SOUND_RELOAD))) play_blast_sound(w(M1_SOUND_INDEX));
    // The blasts' sounds play for 16 calls, then the mode hands over to high fast.
    if (--w(M1_TIMER) != 0) return;
    part_hide(2);
    slot_free();
    phase_start(MODE_HIGH_FAST);
}

// ---- Mode 4: high fast ----
// Work bytes: cannon step, gun state, timer, rapid reload and countdown, rapid count and sign,
// body-spread reload and countdown, its two parameter bytes, special countdown and reload, wait
// reload and countdown, cannon spacing reload and countdown, volley count and reload.
namespace {
enum M4 : std::size_t {
    M4_STEP, M4_GUN, M4_TIMER, M4_RAPID_RELOAD, M4_RAPID_COUNT, M4_RAPID_SHOTS, M4_RAPID_SIGN, M4_SPREAD_RELOAD,
    M4_SPREAD_COUNT, M4_SPREAD_P1, M4_SPREAD_P2, M4_SPECIAL_COUNT, M4_SPECIAL_RELOAD, M4_WAIT_RELOAD, M4_WAIT_COUNT,
    M4_SPACING_RELOAD, M4_SPACING_COUNT, M4_VOLLEYS, M4_VOLLEYS_RELOAD
};
constexpr std::uint8_t RAPID_SHOTS_MAX = 40, SPACING_STEP = 4, SPACING_FLOOR = 16;
constexpr std::int32_t FAST_SPREAD_HP = 30464, FAST_SPREAD_HP_IVORY_CROWN = 26880;

// Fills in a spread that has already been started. The fan count comes from the mode's own work
// byte, so both kinds of spread share it.
void body_spread_params(BossSlot* s, std::uint8_t step, std::int16_t speed, std::int16_t type_1, std::int16_t type_2) {
    s->data[PARAM_SPREAD_FANS] = b(M4_SPREAD_P1);
    s->data[PARAM_SPREAD_STEP] = step;
    word_of(s, PARAM_SPREAD_SPEED) = speed;
    word_of(s, PARAM_SPREAD_TYPE_1) = type_1;
    word_of(s, PARAM_SPREAD_TYPE_2) = type_2;
}

// Alternates between two states: 1 fires body spreads until a special one is due, 2 fires a single
// torso burst and returns to 1. State 0, before the torso opens, does nothing.
void guns_step() {
    if (b(M4_GUN) == 1) {
        if (attack_running(ATTACK_TORSO_RAPID) || attack_running(ATTACK_BODY_SPREAD)) return;
        const std::int32_t fast_below = ivory_crown_active() ? FAST_SPREAD_HP_IVORY_CROWN : FAST_SPREAD_HP;
        // Below the hit point threshold the countdown reloads with 8 instead of 36, so spreads
        // follow each other faster. The threshold is lower while ivory_crown_active() holds.
        if (!tick(b(M4_SPREAD_COUNT), hp() < fast_below ? 8 : b(M4_SPREAD_RELOAD))) return;
        BossSlot* spread = attack_start(ATTACK_BODY_SPREAD);
        body_spread_params(spread, b(M4_SPREAD_P2), ivory_crown_active() ? -7 : -5, 4, 5);
        if (!tick(b(M4_SPECIAL_COUNT), b(M4_SPECIAL_RELOAD))) return;
        // The special spread overwrites the parameters of the one just started, so it replaces a
        // normal spread and does not add a second.
        body_spread_params(spread, 4, -6, 11, 12);
        b(M4_GUN) = 2;
    } else if (b(M4_GUN) == 2) {
        if (attack_running(ATTACK_TORSO_RAPID)) return;
        if (!tick(b(M4_RAPID_COUNT), b(M4_RAPID_RELOAD))) return;
        BossSlot* rapid = attack_start(ATTACK_TORSO_RAPID);
        word_of(rapid, PARAM_SIGN) = static_cast<std::int8_t>(b(M4_RAPID_SIGN));
        word_of(rapid, PARAM_COUNT) = b(M4_RAPID_SHOTS);
        // The sign is kept in an unsigned byte, so -1 is stored as 255 and must be read back
        // through int8_t. Bursts thus alternate between 1 and -1.
        b(M4_RAPID_SIGN) = static_cast<std::uint8_t>(-static_cast<std::int8_t>(b(M4_RAPID_SIGN)));
        // Bursts grow by one shot each time: 30, 31 and so on, reaching 40 at the eleventh and
        // staying there.
        b(M4_RAPID_SHOTS) = std::min<std::uint8_t>(static_cast<std::uint8_t>(b(M4_RAPID_SHOTS) + 1), RAPID_SHOTS_MAX);
        b(M4_GUN) = 1;
    }
}

// Cycles through wait, open, fire and close as steps 2 to 5. It runs beside guns_step and shares
// no work bytes with it, so the two keep their own pace.
void cannon_step() {
    switch (b(M4_STEP)) {
    case 2:
        if (animation_running(ANIM_CANNON_CLOSE) || attack_running(ATTACK_ROTATING_SPREAD)) return;
        if (!tick(b(M4_WAIT_COUNT), b(M4_WAIT_RELOAD))) return;
        b(M4_TIMER) = 32;
        b(M4_STEP) = 3;
        return;
    case 3:
        if (attack_running(ATTACK_ROTATING_SPREAD)) return;
        // This count stands still while a rotating spread is running, because the test above
        // returns first.
        if (--b(M4_TIMER) != 0) return;
        animation_start(ANIM_CANNON_OPEN);
        b(M4_STEP) = 4;
        return;
    case 4:
        if (animation_running(ANIM_CANNON_OPEN) || attack_running(ATTACK_SHOULDER_CANNON)) return;
        if (!tick(b(M4_SPACING_COUNT), b(M4_SPACING_RELOAD))) return;
        word_of(attack_start(ATTACK_SHOULDER_CANNON), PARAM_CANNON_SHOTS) = 4;
        // A round is three volleys of four shots, each volley waiting for the one before to
        // finish.
        if (--b(M4_VOLLEYS) != 0) return;
        b(M4_VOLLEYS) = b(M4_VOLLEYS_RELOAD);
        // Rounds speed up: the spacing goes 32, 28, 24, 20 and then stays at 16. The countdown is
        // loaded with the new spacing, so the next round also waits before its first volley,
        // unlike the very first round, which starts from 0.
        b(M4_SPACING_RELOAD) = static_cast<std::uint8_t>(std::max<int>(b(M4_SPACING_RELOAD) - SPACING_STEP, SPACING_FLOOR));
        b(M4_SPACING_COUNT) = b(M4_SPACING_RELOAD);
        b(M4_STEP) = 5;
        return;
    case 5:
        if (attack_running(ATTACK_SHOULDER_CANNON)) return;
        animation_start(ANIM_CANNON_CLOSE);
        b(M4_STEP) = 2;
        return;
    default:
        return;
    }
}
}  // namespace

// The values are bytes, so a count has to stay within 255. The timer byte serves twice: for the 96
// calls before the torso opens and later for the cannon's wait of 32.
void stage2_boss_mode_high_fast_start() {
    b(M4_STEP) = 0;
    b(M4_GUN) = 0;
    b(M4_TIMER) = 96;
    b(M4_RAPID_RELOAD) = 96;
    b(M4_RAPID_COUNT) = 96;
    b(M4_RAPID_SHOTS) = 30;
    b(M4_RAPID_SIGN) = 1;
    b(M4_SPREAD_RELOAD) = 36;
    b(M4_SPREAD_COUNT) = 32;
    b(M4_SPREAD_P1) = 2;
    b(M4_SPREAD_P2) = 2;
    b(M4_SPECIAL_COUNT) = 3;
    b(M4_SPECIAL_RELOAD) = 3;
    b(M4_WAIT_RELOAD) = 64;
    b(M4_WAIT_COUNT) = 48;
    b(M4_SPACING_RELOAD) = 32;
    b(M4_SPACING_COUNT) = 0;
    b(M4_VOLLEYS) = 3;
    b(M4_VOLLEYS_RELOAD) = 3;
}

void stage2_boss_mode_high_fast() {
    if (b(M4_STEP) == 0) {
        // Guns and cannon stay idle until the 96th call, which swaps the torso's idle animation
        // for the opening one and enables both from the next call on.
        if (--b(M4_TIMER) != 0) return;
        animation_stop(ANIM_TORSO_IDLE);
        animation_start(ANIM_TORSO_OPEN);
        b(M4_STEP) = 2;
        b(M4_GUN) = 1;
        return;
    }
    guns_step();
    cannon_step();
}

// ---- Mode 8: rage ----

void stage2_boss_mode_rage_start() {
    // Rage has no steps: this animation and the body attack do the work, and the mode itself keeps
    // its slot.
    animation_start(ANIM_CANNON_CLOSE);
    attack_start(ATTACK_BODY_RAGE);
}
void stage2_boss_mode_rage() {}

// ---- Mode 2: the final explosion ----
namespace {
enum M2 : std::size_t {
    M2_STEP, M2_TIMER, M2_INTERVAL, M2_BLAST_COUNT, M2_ENTRY, M2_PASSES, M2_BONUS, M2_SHRINK_RELOAD, M2_SHRINK_COUNT,
    M2_BURST_RELOAD, M2_BURST_COUNT, M2_SOUND_RELOAD, M2_SOUND_COUNT, M2_SOUND_INDEX
};
constexpr std::int16_t LAST_INTERVAL = 2;

// The next table entry; true when the sixteenth has gone off and the table starts again.
bool next_final_blast(bool drifting) {
    const FinalBlast& row = final_blasts[static_cast<std::size_t>(w(M2_ENTRY))];
    if (drifting) {
        const std::uint8_t direction = random_unsigned();
        // A quarter of a signed random byte lies between -32 and 31; half the bonus and 2 are
        // added. The result is kept as an unsigned byte, so a sum of -30 becomes 226.
        const auto speed = static_cast<std::uint8_t>((static_cast<std::int8_t>(random_byte()) >> 2) + (w(M2_BONUS) >> 1) + 2);
        explosion_at(static_cast<std::uint16_t>(row.kind), torso_pair(), offset_pair(row.offset_y, row.offset_x),
                     DRAW_LAYER_8, -1, static_cast<std::uint8_t>(row.attribute), 0, direction, speed);
    } else {
        explosion_at(static_cast<std::uint16_t>(row.kind), torso_pair(), offset_pair(row.offset_y, row.offset_x),
                     DRAW_LAYER_8, 0, static_cast<std::uint8_t>(row.attribute));
    }
    if (++w(M2_ENTRY) < static_cast<std::int16_t>(FINAL_BLASTS)) return false;
    w(M2_ENTRY) = 0;
    return true;
}

// Places an extra burst at a random point near the torso: x within -8192 to 8191, y within -20480
// to 12287, since the 4096 taken off shifts the whole range.
void final_burst() {
    const std::uint8_t angle = random_unsigned();
    const std::int16_t short_axis = static_cast<std::int16_t>(random_word() / 4);
    const std::int16_t long_axis = static_cast<std::int16_t>(random_word() / 2 - 4096);
    {
        const Kept kept;
        reg_d0 = 0;
        reg_d1 = angle;
        reg_d2 = coord_pair_add(torso_pair(), offset_pair(long_axis, short_axis));
        reg_d3 = 8;
        explosion_burst_medium();
    }
    const Kept kept;
    sfx_explosion_ground_medium();
}

void big_blast() {
    // In a function that is not a template, the branch dropped by if constexpr must still compile,
    // so the preprocessor test is needed as well to take out the call itself.
    if constexpr (!edition::ember) {
        if (ivory_crown_active()) {
#if !EMBER_EDITION
            ivory_crown_boss_burst(entity(TORSO).y, entity(TORSO).x);
#endif
        }
    }
    // Without the crown all sixteen table blasts go off in one call. The large blast and the sound
    // below follow in either case.
    if (!ivory_crown_active()) {
        for (std::size_t i = 0; i < FINAL_BLASTS; ++i) {
            const FinalBlast& row = final_blasts[i];
            const std::uint8_t direction = random_unsigned();
            // The final step of the shrinking interval leaves the bonus at 14, so 18 is added to
            // the random byte here, and the sum wraps at 256.
            const auto speed = static_cast<std::uint8_t>(random_byte() + w(M2_BONUS) + 4);
            explosion_at(static_cast<std::uint16_t>(row.kind), torso_pair(), offset_pair(row.offset_y, row.offset_x),
                         DRAW_LAYER_8, 0, static_cast<std::uint8_t>(row.attribute), static_cast<std::uint16_t>(i),
                         direction, speed);
        }
    }
    explosion_at(30, coord_pair_add(torso_pair(), offset_pair(-3072, 0)), 0, DRAW_LAYER_4, -1);
    const Kept kept;
    sfx_explosion_boss();
}
}  // namespace

// The timer and the shrink values are not set here; later steps fill them in before they are read.
// The boss retreats and fades while step 0 runs.
void stage2_boss_mode_final_explosion_start() {
    movement_start(MOVE_RETREAT);
    fade_start(stage2_boss_fade_palettes.data(), fade_out_and_release);
    w(M2_STEP) = 0;
    w(M2_INTERVAL) = 1;
    w(M2_BLAST_COUNT) = 1;
    w(M2_ENTRY) = 0;
    w(M2_PASSES) = 1;
    w(M2_BONUS) = 0;
    w(M2_BURST_RELOAD) = 32;
    w(M2_BURST_COUNT) = 32;
    w(M2_SOUND_RELOAD) = 4;
    w(M2_SOUND_COUNT) = 0;
    w(M2_SOUND_INDEX) = 0;
}

void stage2_boss_mode_final_explosion() {
    switch (w(M2_STEP)) {
    case 0:
        if (tick(w(M2_SOUND_COUNT), w(M2_SOUND_RELOAD))) play_blast_sound(w(M2_SOUND_INDEX));
        if (!tick(w(M2_BLAST_COUNT), w(M2_INTERVAL))) return;
        // The pass counter is touched only when the table has wrapped, thanks to the short
        // circuit. With one pass, step 0 ends after sixteen blasts.
        if (!next_final_blast(false) || --w(M2_PASSES) != 0) return;
        w(M2_INTERVAL) = 16;
        w(M2_BLAST_COUNT) = 32;
        w(M2_SHRINK_RELOAD) = 17;
        w(M2_SHRINK_COUNT) = 17;
        w(M2_SOUND_RELOAD) = 1;
        w(M2_SOUND_COUNT) = 1;
        w(M2_SOUND_INDEX) = 0;
        w(M2_STEP) = 1;
        return;
    case 1:
        if (tick(w(M2_BURST_COUNT), w(M2_BURST_RELOAD))) final_burst();
        // The interval falls from 16 to 2 one at a time while the bonus rises from 0 to 14, so
        // blasts come faster and fly differently as the step goes on.
        if (tick(w(M2_SHRINK_COUNT), w(M2_SHRINK_RELOAD)) && w(M2_INTERVAL) != LAST_INTERVAL) {
            --w(M2_INTERVAL);
            ++w(M2_BONUS);
        }
        if (!tick(w(M2_BLAST_COUNT), w(M2_INTERVAL))) return;
        // This comes after the blast test, so here the sounds are paced by the blasts and not by
        // the calls.
        if (tick(w(M2_SOUND_COUNT), w(M2_SOUND_RELOAD))) play_blast_sound(w(M2_SOUND_INDEX));
        // The step ends at the end of a table pass, and only if the interval has reached 2 by
        // then; otherwise another pass begins.
        if (!next_final_blast(true) || w(M2_INTERVAL) != LAST_INTERVAL) return;
        {
            const Kept kept;
            reg_d0 = 22;
            boss_flash_start();
        }
        w(M2_STEP) = 2;
        return;
    case 2: {
        {
            const Kept kept;
            boss_flash_running();
            // A nonzero cond_flag means the flash is still going. The parts are hidden and the
            // fade in begins only after it ends.
            if (cond_flag != 0) return;
        }
        if (ivory_crown_active()) stage2_boss_flash_palettes[STAGE2_BOSS_FLASH_FIRST_SPEED] = 3;
        fade_start(stage2_boss_flash_palettes.data(), fade_in_and_release);
        {
            const Kept kept;
            boss_part_hide_all();
        }
        w(M2_STEP) = 3;
        if (ivory_crown_active()) w(M2_TIMER) = 8;
        return;
    }
    case 3:
        // The timer is set and counted only with the crown, where the big blast comes on the
        // eighth call; without it the blast comes at once.
        if (ivory_crown_active() && --w(M2_TIMER) != 0) return;
        big_blast();
        w(M2_TIMER) = 128;
        w(M2_STEP) = 4;
        return;
    case 4:
        // The 128 calls after the big blast leave time for it to play before the boss's slots are
        // closed.
        if (--w(M2_TIMER) != 0) return;
        {
            const Kept kept;
            boss_slots_end();
        }
        slot_free();
        return;
    default:
        return;
    }
}

// ---- Modes that nothing starts ----

namespace {
// The last word holds two direction bytes, one per muzzle, kept from shot to shot.
constexpr std::size_t M5_STEP = 0, M5_TIMER = 1, M5_RELOAD = 2, M5_COUNT = 3, M5_SHOTS = 4, M5_DIRECTIONS = 5;
constexpr std::array<CoordOffset, 2> recoil_muzzles{{{-1600, -3968}, {-640, -1792}}};
// The shoulder cannon's shot count for each start of this mode: one shot per recoil.
constexpr std::int16_t RECOIL_CANNON_SHOTS = 1;
}  // namespace

void stage2_boss_mode_recoil_start() {
    w(M5_STEP) = 0;
    w(M5_TIMER) = 96;
    w(M5_RELOAD) = 0;
    w(M5_COUNT) = 0;
    w(M5_SHOTS) = 8;
}

void stage2_boss_mode_recoil() {
    auto* directions = reinterpret_cast<std::uint8_t*>(&w(M5_DIRECTIONS));
    if (w(M5_STEP) == 0) {
        // After 96 calls both muzzles take their first aim directly; later shots turn toward the
        // target from there.
        if (--w(M5_TIMER) != 0) return;
        for (std::size_t i = 0; i < 2; ++i)
            aim_from(coord_pair_add(torso_pair(), offset_pair(recoil_muzzles[i].y, recoil_muzzles[i].x)), directions[i]);
        w(M5_STEP) = 1;
        return;
    }
    // The recoil animation sets the pace, as the reload is 0: the next shot waits until it has
    // finished.
    if (animation_running(ANIM_RECOIL)) return;
    if (!tick(w(M5_COUNT), w(M5_RELOAD))) return;
    animation_start(ANIM_RECOIL);
    for (std::size_t i = 0; i < 2; ++i) {
        std::uint8_t aimed = directions[i];
        aim_from(coord_pair_add(torso_pair(), offset_pair(recoil_muzzles[i].y, recoil_muzzles[i].x)), aimed);
        // Two turning steps per shot, so a muzzle may lag behind a target that moves quickly.
        directions[i] = turn_toward(turn_toward(directions[i], aimed), aimed);
    }
    BossSlot* cannon = attack_start(ATTACK_SHOULDER_CANNON);
    // The first muzzle's direction goes in the high byte: 0x10 and 0x20 give 0x1020.
    word_of(cannon, PARAM_CANNON_WORK) = static_cast<std::int16_t>(directions[0] << 8 | directions[1]);
    word_of(cannon, PARAM_CANNON_SHOTS) = RECOIL_CANNON_SHOTS;
    // After the eighth shot the mode hands over, though the cannon attack just started may still
    // be running.
    if (--w(M5_SHOTS) != 0) return;
    slot_free();
    phase_start(MODE_HIGH_FAST);
}

namespace {
constexpr std::size_t M6_TIMER = 0;
constexpr std::size_t M7_TIMER = 0, M7_INDEX = 1, M7_SIGN = 2;
}  // namespace

void stage2_boss_mode_rise_start() {
    movement_start(MOVE_RISE);
    w(M6_TIMER) = 32;
}
void stage2_boss_mode_rise() {
    // The 32 calls are counted only while the boss is in its wander movement, so the climb itself
    // does not use them up.
    if (movement_current() != MOVE_WANDER) return;
    if (--w(M6_TIMER) != 0) return;
    slot_free();
    phase_start(MODE_HIGH_SLOW);
}

void stage2_boss_mode_rise_sway_start() {
    w(M7_TIMER) = 32;
    w(M7_INDEX) = 0;
    w(M7_SIGN) = 1;
}
// After 32 calls of waiting, a new waypoint is taken whenever the movement is back to wandering.
void stage2_boss_mode_rise_sway() {
    if (w(M7_TIMER) != 0) {
        --w(M7_TIMER);
        return;
    }
    if (movement_current() == MOVE_WANDER) stage2_boss_rise_sway_next();
}

void stage2_boss_rise_sway_next() {
    const auto index = static_cast<std::size_t>(w(M7_INDEX));
    // Running past the last waypoint ends the mode. The test comes before the table is read, so
    // the index stays in range.
    if (index >= rise_sway_waypoints.size()) {
        slot_free();
        phase_start(MODE_HIGH_FAST);
        return;
    }
    // The movement must be started first, because that call returns the place where its target is
    // written, y before x.
    std::uint16_t* params = movement_start(MOVE_RISE_SWAY);
    params[0] = static_cast<std::uint16_t>(rise_sway_waypoints[index].y);
    params[1] = static_cast<std::uint16_t>(rise_sway_waypoints[index].x);
    ++w(M7_INDEX);
    {
        const Kept kept;
        enemy_switch_target_player();
    }
    // The trip to the first waypoint has no shots. Each later one starts the quad gun, with the
    // sign going 1, -1, 1 and so on.
    if (index == 0) return;
    word_of(attack_start(ATTACK_QUAD_GUN), PARAM_QUAD_SIGN) = w(M7_SIGN);
    w(M7_SIGN) = static_cast<std::int16_t>(-w(M7_SIGN));
}
