// The stage-1 boss's modes: the entrance wait, the normal mode of turrets and beams, the vulcan,
// side-attack and gatling modes that follow one another, and the two modes that run beside them
// once a side or both are lost. Each keeps its step and counters in its own slot.
#include <algorithm>

#include "game/bosses/stage1_boss_local.hpp"
#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/palette.hpp"

using namespace stage1_boss;

namespace {

// Work words of the modes.
constexpr std::size_t STEP = 1, WAIT = 2;
// Normal mode.
constexpr std::size_t A_COUNT = 3, A_RELOAD = 4, VOLLEYS = 5, SHOT_WAIT = 6, BEAM_COUNT = 7, BEAM_RELOAD = 8,
                      BEAM_SIDE = 9, BEAM_SPEED = 10;
// Gatling mode.
constexpr std::size_t AIM_COUNT = 3, AIM_RELOAD = 4, BURST_COUNT = 5, BURST_RELOAD = 6, BURST_SPEED = 7,
                      BURST_LENGTH = 8, BURSTS = 9;
// Side-lost mode.
constexpr std::size_t A_VOLLEYS = 5, B_COUNT = 6, B_RELOAD = 7, B_VOLLEYS = 8;
constexpr std::uint16_t SIDE_LOST_VOLLEYS = 4;

// Attack work words the modes fill (stage1_boss_attack.cpp reads them at the same places).
constexpr std::size_t PARAM_0 = 1, PARAM_1 = 2, PARAM_2 = 3;

// Some counter words hold two bytes with separate uses, so a mode takes one half with these and
// must write it back without touching the other.
std::uint8_t low(std::uint16_t v) { return static_cast<std::uint8_t>(v); }
std::uint8_t high(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

void mode_enter_start() { work()[WAIT] = 192; }
// Once the 192 set at the start has run out, this starts the entrance movement, loads the body's
// colours and ends its own slot. It makes no phase_start, so it names no successor.
void mode_enter() {
    if (!decrement_to_zero(work()[WAIT])) return;
    movement_start(MOVE_ENTER);
    // sprite_palette_load takes the palette number in reg_d0 and the address of the colours in
    // reg_a0, so both must be set before the call.
    reg_set_w(reg_d0, PALETTE_BODY);
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(stage1_boss_palette.data()));
    call_kept(sprite_palette_load);
    slot_end();
}

// The saved growth counters are read first and updated afterwards, so this round uses what earlier
// rounds left and the change shows at the next start.
void mode_normal_start() {
    std::uint16_t* const w = work();
    movement_start(MOVE_DOWN);
    const std::size_t level = level_index();
    w[STEP] = 0;
    w[A_COUNT] = 16;
    w[A_RELOAD] = 0;
    std::uint16_t& growth_word = word(COUNTERS, VOLLEY_GROWTH);
    const int growth = high(growth_word);
    // The level's table value plus the growth, capped at 128: 10 with a growth of 4 gives 14
    // volleys, and the next start then sees a growth of 6.
    w[VOLLEYS] = static_cast<std::uint16_t>(std::min(stage1_boss_turret_volleys[level] + growth, 128));
    std::uint16_t& cut_word = word(COUNTERS, SHOT_WAIT_CUT);
    const int cut = static_cast<std::int8_t>(low(cut_word));
    const int base = stage1_boss_turret_shot_waits[level] + (ivory_crown_active() ? 1 : 0);
    // The floor of 3 is applied before the last addition, so with the ivory crown and a nonzero
    // g_loop the shortest wait is 4. A table value of 5 and a cut of 3 without the crown give
    // max(2, 3) = 3.
    w[SHOT_WAIT] = static_cast<std::uint16_t>(std::max(base - cut, 3) + (ivory_crown_active() && g_loop != 0 ? 1 : 0));
    // The masks here and below keep the half of the word that is not being updated. A growth of
    // 128 still fits because high() reads the byte back unsigned.
    growth_word = static_cast<std::uint16_t>((growth_word & 0x00FF) | std::min(growth + 2, 128) << 8);
    cut_word = static_cast<std::uint16_t>((cut_word & 0xFF00) | low(static_cast<std::uint16_t>(std::max(cut - 1, 3))));
    // The first single beam waits 96 at any level; the level's table value is the reload for the
    // later ones.
    w[BEAM_COUNT] = 96;
    w[BEAM_RELOAD] = stage1_boss_beam_waits[level];
    w[BEAM_SIDE] = 0;
    std::uint16_t& beam_growth = word(COUNTERS, BEAM_GROWTH);
    w[BEAM_SPEED] = static_cast<std::uint16_t>(std::min(stage1_boss_beam_speeds[level] + static_cast<std::int16_t>(beam_growth), 32));
    beam_growth = static_cast<std::uint16_t>(std::min(static_cast<std::int16_t>(beam_growth) + 2, 32));
}

bool beam_running() { return attack_running(FIRE_RIGHT_BEAM) || attack_running(FIRE_LEFT_BEAM); }

// Step 0 starts the turrets, step 1 adds single beams from alternating sides while the turrets
// fire, step 2 fires both beams together after a pause, and the last step waits for all of it to
// end before choosing the next mode.
void mode_normal() {
    std::uint16_t* const w = work();
    switch (w[STEP]) {
    case 0: {
        // The count stands still while the turret attack runs, because the left side of the test
        // already decides the return.
        if (attack_running(FIRE_TURRETS) || !countdown(w[A_COUNT], w[A_RELOAD])) return;
        w[STEP] = 1;
        std::uint16_t& burst = word(COUNTERS, TURRET_BURST);
        // The burst base is copied before it is raised, so this attack gets the old value. From 0,
        // six attacks bring the counter to its cap of 12.
        const std::uint16_t shot_wait = w[SHOT_WAIT], volleys = w[VOLLEYS], base = burst;
        std::uint16_t* const a = attack_start(FIRE_TURRETS);
        a[PARAM_0] = shot_wait;
        a[PARAM_1] = volleys;
        a[PARAM_2] = base;
        burst = static_cast<std::uint16_t>(std::min<int>(burst + 2, 12));
        return;
    }
    case 1:
        // Testing the beams first keeps single beams from overlapping, stops the beam count while
        // one is out, and holds back step 2 until the last one has ended.
        if (beam_running()) return;
        if (attack_running(FIRE_TURRETS)) {
            if (!countdown(w[BEAM_COUNT], w[BEAM_RELOAD])) return;
            std::uint16_t* const a = attack_start(w[BEAM_SIDE] == 0 ? FIRE_RIGHT_BEAM : FIRE_LEFT_BEAM);
            a[PARAM_0] = 4;
            a[PARAM_1] = 0;
            // Flips between 0 and 1; the start sets 0, so the right beam comes first in each
            // round.
            w[BEAM_SIDE] ^= 1;
            return;
        }
        w[STEP] = 2;
        // The sum wraps at 8 bits, so the pause can be shorter than 32: a random byte of 200 gives
        // 232, but 240 gives 272 - 256 = 16.
        w[WAIT] = static_cast<std::uint8_t>(32 + static_cast<std::uint8_t>(random_byte()));
        return;
    case 2: {
        if (!decrement_to_zero(w[WAIT]) || beam_running()) return;
        call_kept(rng_next_bit);
        // The random bit makes this 1 or 2, while the single beams of step 1 pass 0. It is drawn
        // once before the loop so that both beams get the same variant.
        const auto variant = static_cast<std::uint16_t>(reg_w(reg_d0) + 1);
        for (const std::uint8_t beam : {FIRE_RIGHT_BEAM, FIRE_LEFT_BEAM}) {
            std::uint16_t* const a = attack_start(beam);
            a[PARAM_0] = 8;
            a[PARAM_1] = variant;
            a[PARAM_2] = w[BEAM_SPEED];
        }
        w[STEP] = 3;
        return;
    }
    default: {
        if (attack_running(FIRE_TURRETS) || beam_running()) return;
        std::uint16_t& cycle = word(COUNTERS, CYCLE);
        // The cycle counter moves in twos, hence the halving: 6 selects entry 3. Past the end the
        // last entry is used again, and a negative entry leaves the counter where it is.
        const std::size_t entry = std::min<std::size_t>(cycle / 2, stage1_boss_normal_rounds.size() - 1);
        if (stage1_boss_normal_rounds[entry] >= 0) {
            cycle = static_cast<std::uint16_t>(cycle + 2);
        } else {
            // The draw moves the random sequence on, so dropping it would change the later draws
            // even though the next mode is the same on both branches.
            call_kept(rng_next_bit);
        }
        // The modes run in a ring: normal, side attack, gatling, vulcan, normal. With both sides
        // lost the side attack and the vulcan pass straight on, which leaves normal and gatling
        // taking turns.
        phase_start(MODE_SIDE_ATTACK);
        slot_end();
        return;
    }
    }
}

// Modes 2 and 3 hand over at once, at their start and on any frame, once both sides are lost.
bool hand_over(std::uint8_t next) {
    // A true result means the slot has already been ended, so the caller must return without
    // touching its work words.
    if (!both_sides_destroyed()) return false;
    phase_start(next);
    slot_end();
    return true;
}

void mode_vulcan_start() {
    if (hand_over(MODE_NORMAL)) return;
    work()[STEP] = 0;
    work()[WAIT] = 16;
    movement_start(MOVE_UP_C);
}
// Waits for the climb to turn into the sway, opens both sides, pauses, spins, then closes while
// descending. Each step starts its animations and the following one waits for them, so a step must
// not move on before its start calls.
void mode_vulcan() {
    if (hand_over(MODE_NORMAL)) return;
    std::uint16_t* const w = work();
    switch (w[STEP]) {
    case 0:
        if (movement_current() != MOVE_SWAY) return;
        animation_start(ANIM_RIGHT_OPEN);
        animation_start(ANIM_LEFT_OPEN);
        w[STEP] = 1;
        return;
    case 1:
        if (animation_running(ANIM_RIGHT_OPEN) || animation_running(ANIM_LEFT_OPEN)) return;
        w[STEP] = 2;
        return;
    case 2:
        // The reload is 0 because this count is used once: the step changes on the frame it runs
        // out.
        if (!countdown(w[WAIT], 0)) return;
        animation_start(ANIM_SPIN);
        w[STEP] = 3;
        return;
    case 3:
        if (animation_running(ANIM_SPIN)) return;
        animation_start(ANIM_RIGHT_CLOSE);
        animation_start(ANIM_LEFT_CLOSE);
        movement_start(MOVE_DOWN);
        w[STEP] = 4;
        return;
    default:
        // The closing must be over before the gatling is recentred and the normal mode begins.
        if (attack_running(FIRE_GATLING_A) || animation_running(ANIM_RIGHT_CLOSE) || animation_running(ANIM_LEFT_CLOSE))
            return;
        animation_start(ANIM_GATLING_RECENTER);
        phase_start(MODE_NORMAL);
        slot_end();
        return;
    }
}

void mode_side_attack_start() {
    if (hand_over(MODE_GATLING)) return;
    work()[STEP] = 0;
    movement_start(MOVE_UP);
}
// Same climb and wait for the sway as the vulcan mode, but the steps after the opening are timed
// by counts instead of by the animations' ends.
void mode_side_attack() {
    if (hand_over(MODE_GATLING)) return;
    std::uint16_t* const w = work();
    switch (w[STEP]) {
    case 0:
        if (movement_current() != MOVE_SWAY) return;
        animation_start(ANIM_RIGHT_OPEN_WIDE);
        animation_start(ANIM_LEFT_OPEN_WIDE);
        w[STEP] = 1;
        return;
    case 1:
        // The open animations of the vulcan mode are asked for, not the wide ones this mode
        // started: the wait starts at once.
        if (animation_running(ANIM_LEFT_OPEN) || animation_running(ANIM_RIGHT_OPEN)) return;
        // This count, not the end of the wide opening, sets the moment of the burst.
        w[WAIT] = 64;
        w[STEP] = 2;
        return;
    case 2:
        if (!decrement_to_zero(w[WAIT])) return;
        // The burst and the closing start on the same frame; the next 64 counts then pass before
        // the descent.
        attack_start(FIRE_MAIN_GUNS_BURST);
        animation_start(ANIM_RIGHT_CLOSE_WIDE);
        animation_start(ANIM_LEFT_CLOSE_WIDE);
        w[WAIT] = 64;
        w[STEP] = 3;
        return;
    case 3:
        if (!decrement_to_zero(w[WAIT])) return;
        call_kept(rng_next_bit);
        w[STEP] = 4;
        movement_start(MOVE_DOWN);
        return;
    default:
        // Attacks this boss never starts: the mode hands over on its first frame here.
        if (attack_running(FIRE_GATLING_B) || attack_running(FIRE_PORTS_RAPID) || attack_running(FIRE_PORTS_AIMED))
            return;
        phase_start(MODE_GATLING);
        slot_end();
        return;
    }
}

void mode_gatling_start() {
    std::uint16_t* const w = work();
    w[STEP] = 0;
    w[AIM_COUNT] = 2;
    w[AIM_RELOAD] = 2;
    // The first burst waits 112. Each burst then takes 8 off the reload, so the following waits
    // are 72, 64, 56 and 48.
    w[BURST_COUNT] = 112;
    w[BURST_RELOAD] = 80;
    w[BURST_SPEED] = 13;
    w[BURST_LENGTH] = stage1_boss_gatling_levels[level_index()].first;
    std::uint16_t& growth = word(COUNTERS, GATLING_GROWTH);
    // A growth of 0, 1 or 2 gives 3, 4 or 5 bursts, and more growth adds nothing. With at most 5
    // bursts the reload ends no lower than 40, so the subtraction cannot wrap.
    w[BURSTS] = static_cast<std::uint16_t>(std::min(3 + growth, 5));
    growth = static_cast<std::uint16_t>(std::min(growth + 1, 5));
    movement_start(MOVE_UP_B);
}
void mode_gatling() {
    std::uint16_t* const w = work();
    switch (w[STEP]) {
    case 0:
        if (movement_current() != MOVE_SWAY_B) return;
        animation_stop(ANIM_GATLING_SPIN);
        animation_start(ANIM_GATLING_FAST_SPIN);
        call_kept(rng_next_bit);
        call_kept(rng_next);
        // There is no case 1: a step of 1 would land in the closing step below.
        w[STEP] = 2;
        return;
    case 2:
        // Aiming comes before the attack and burst tests, so the gun keeps following the player
        // during a burst and between bursts.
        if (countdown(w[AIM_COUNT], w[AIM_RELOAD])) {
            reg_set_w(reg_d0, static_cast<std::uint16_t>(entity(GATLING).y));
            reg_set_w(reg_d1, static_cast<std::uint16_t>(entity(GATLING).x));
            call_kept(aim_at_player);
            if (cond_flag == 0) {
                std::uint16_t& gun = word(GATLING, GUN);
                // GUN is an offset from direction 32. The aim is limited to 25 to 39, seven steps
                // either way: an aim of 50 becomes 39, and a gun of 3 goes in as 35 and, if it
                // comes back as 36, is stored as 4.
                reg_d1 = static_cast<std::uint32_t>(std::clamp<int>(reg_w(reg_d1) & 63, 25, 39));
                reg_d0 = static_cast<std::uint16_t>(gun + 32);
                call_kept(direction_turn_toward);
                gun = static_cast<std::uint16_t>(reg_w(reg_d0) - 32);
            }
        }
        if (attack_running(FIRE_GATLING_C)) return;
        if (!countdown(w[BURST_COUNT], w[BURST_RELOAD])) return;
        w[BURST_RELOAD] = static_cast<std::uint16_t>(w[BURST_RELOAD] - 8);
        // Written over whatever the countdown left, so the shortened wait already applies to the
        // next burst.
        w[BURST_COUNT] = w[BURST_RELOAD];
        {
            const std::uint16_t speed = w[BURST_SPEED], length = w[BURST_LENGTH];
            std::uint16_t* const a = attack_start(FIRE_GATLING_C);
            a[PARAM_0] = speed;
            a[PARAM_1] = length;
        }
        w[BURST_SPEED] = static_cast<std::uint16_t>(w[BURST_SPEED] + 4);
        w[BURST_LENGTH] = static_cast<std::uint16_t>(w[BURST_LENGTH] + 2);
        w[BURSTS] = static_cast<std::uint16_t>(w[BURSTS] - 1);
        if (w[BURSTS] == 0) {
            w[STEP] = 3;
            w[WAIT] = 80;
        }
        return;
    default:
        // The 80 counts start to run after the last burst has ended, since the attack is tested
        // first.
        if (attack_running(FIRE_GATLING_C) || !countdown(w[WAIT], 0)) return;
        animation_start(ANIM_GATLING_RECENTER);
        animation_stop(ANIM_GATLING_FAST_SPIN);
        animation_start(ANIM_GATLING_SPIN);
        phase_start(MODE_VULCAN);
        slot_end();
        return;
    }
}

void mode_one_side_lost_start() {
    std::uint16_t* const w = work();
    w[STEP] = 0;
    w[WAIT] = 128;
    w[A_RELOAD] = 64;
    w[A_COUNT] = 0;
    w[A_VOLLEYS] = SIDE_LOST_VOLLEYS;
    w[B_RELOAD] = 96;
    w[B_COUNT] = 96;
    w[B_VOLLEYS] = SIDE_LOST_VOLLEYS;
}
// After the first wait the two front-gun attacks take turns in runs of four, and no step ends the
// slot. The counts stand still while an attack runs, so the reloads are gaps after its end.
void mode_one_side_lost() {
    std::uint16_t* const w = work();
    switch (w[STEP]) {
    case 0:
        if (decrement_to_zero(w[WAIT])) w[STEP] = 1;
        return;
    case 1:
        if (attack_running(FIRE_FRONT_GUNS_RAGE)) return;
        if (w[A_VOLLEYS] == 0) {
            // Refilled on leaving, so that the next turn of this step again finds four volleys.
            w[A_VOLLEYS] = SIDE_LOST_VOLLEYS;
            w[STEP] = 2;
            return;
        }
        if (!countdown(w[A_COUNT], w[A_RELOAD])) return;
        attack_start(FIRE_FRONT_GUNS_RAGE);
        w[A_VOLLEYS] = static_cast<std::uint16_t>(w[A_VOLLEYS] - 1);
        return;
    default:
        if (attack_running(FIRE_FRONT_GUNS_SPREAD)) return;
        if (w[B_VOLLEYS] == 0) {
            w[B_VOLLEYS] = SIDE_LOST_VOLLEYS;
            w[STEP] = 1;
            return;
        }
        if (!countdown(w[B_COUNT], w[B_RELOAD])) return;
        attack_start(FIRE_FRONT_GUNS_SPREAD);
        w[B_VOLLEYS] = static_cast<std::uint16_t>(w[B_VOLLEYS] - 1);
        return;
    }
}

void mode_both_sides_lost_start() {
    work()[STEP] = 1;
    work()[A_COUNT] = 0;
}
void mode_both_sides_lost() {
    if (attack_running(FIRE_PORTS_RAGE)) return;
    // The 64 is counted after the previous attack has ended, because of the return above.
    if (countdown(work()[A_COUNT], 64)) attack_start(FIRE_PORTS_RAGE);
}

// Start routine and frame routine in pairs, in the order of the mode numbers: mode 2, the vulcan,
// sits at entries 4 and 5. A new mode must be added as a pair.
constexpr std::array<Routine, 14> mode_routines{
    mode_enter_start,         mode_enter,         mode_normal_start,       mode_normal,
    mode_vulcan_start,        mode_vulcan,        mode_side_attack_start,  mode_side_attack,
    mode_one_side_lost_start, mode_one_side_lost, mode_both_sides_lost_start, mode_both_sides_lost,
    mode_gatling_start,       mode_gatling};

}  // namespace

const BossRoutineTables stage1_boss_mode_routines{mode_routines};
