// The stage-4 boss's fighting modes: attack modes a and b of its first form, attack mode c of its
// second form with the pods' slide and drift, and the rage.
#include <array>

#include "game/bosses/stage4_boss.hpp"
#include "game/bosses/stage4_boss_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"

using namespace stage4;

namespace {

// These numbers are the keys given to attack_start, attack_running and attack_stop. The rage start
// stops 6 through 10 in one loop, so the right pod's number must stay the first and
// FIRE_CUTTER_BAY_B the last of that unbroken run.
constexpr std::uint8_t FIRE_RIGHT_SPINNER = 1, FIRE_LEFT_SPINNER = 2, FIRE_AIMED_GUN = 3, FIRE_CENTER_HATCH = 5,
                       FIRE_RIGHT_POD = 6, FIRE_LEFT_POD = 7, FIRE_CUTTER_BAY = 8, FIRE_CUTTERS = 9,
                       FIRE_CUTTER_BAY_B = 10, FIRE_CUTTERS_B = 11, FIRE_BOTH_SIDES = 13, FIRE_RAGE_WINGS = 14;
constexpr std::uint8_t PATTERN_VOLLEYS = 0, PATTERN_VOLLEYS_B = 1, PATTERN_ARMS = 2, PATTERN_SWEEP = 3;
constexpr std::uint8_t ANIM_HATCH_OPEN = 1, ANIM_HATCH_CLOSE = 2, ANIM_BAY_OPEN = 3, ANIM_BAY_CLOSE = 4,
                       ANIM_RIGHT_POD_OPEN = 5, ANIM_RIGHT_POD_CLOSE = 6, ANIM_LEFT_POD_OPEN = 7,
                       ANIM_LEFT_POD_CLOSE = 8;
constexpr std::uint8_t MOVE_WANDER_B = 4, MOVE_HOVER = 7, MOVE_RAGE = 8;

// The attack slot's word 1 (the spinners' pattern number) and word 8 (the count of volleys or
// bursts of both sides and the rage wings), by byte offset.
constexpr std::size_t ATTACK_PATTERN = 2, ATTACK_COUNT = 16;

// Starts a fire routine with `value` in the slot's word at `word_offset`.
void fire_with(std::uint8_t fire, std::size_t word_offset, std::uint16_t value) {
    // The start comes first because it returns the slot that the word is written into.
    std::uint8_t* slot = attack_start(fire);
    arcade_word_write(slot, word_offset, value);
}
void spinner_fire(std::uint8_t fire, std::uint8_t pattern) { fire_with(fire, ATTACK_PATTERN, pattern); }

// Keeps only the low byte of the angle word, the width of the byte targets it is compared with.
std::uint8_t spinner_angle(std::size_t e) { return static_cast<std::uint8_t>(ew(e, S4_WORD_A)); }

// ---- Attack mode a ----
constexpr std::size_t A_STEP = 2, A_PERIOD = 3, A_COUNTDOWN = 4, A_OFFSET = 5, A_RIGHT_TARGET = 6, A_LEFT_TARGET = 7,
                      A_SPEEDUP_PERIOD = 8, A_SPEEDUP_COUNT = 9, A_VOLLEYS = 10, A_ARMS_PERIOD = 11, A_ARMS_COUNT = 12,
                      A_RIGHT_ARMS = 13, A_LEFT_ARMS = 14, A_DELAY = 15, A_REPEATS = 16;

// One volley each time the countdown is due, at a quickening pace. With the start values, every
// second volley shortens the period instead of lowering A_VOLLEYS until the period reaches 6. From
// period 12 that takes 12 volleys, 6 of them counted; the other 26 counted ones follow at period
// 6, so 38 are fired in all.
void volley_step() {
    if (!due(A_COUNTDOWN)) return;
    // Reloaded before the period may shrink below, so a shorter period is first felt one volley
    // later.
    sb_set(A_COUNTDOWN, sb(A_PERIOD));
    if (sb(A_SPEEDUP_COUNT) != 0) {
        sb_set(A_SPEEDUP_COUNT, static_cast<std::uint8_t>(sb(A_SPEEDUP_COUNT) - 1));
        sb_set(A_VOLLEYS, static_cast<std::uint8_t>(sb(A_VOLLEYS) - 1));
    } else {
        sb_set(A_SPEEDUP_COUNT, sb(A_SPEEDUP_PERIOD));
        if (sb(A_PERIOD) != 6)
            sb_set(A_PERIOD, static_cast<std::uint8_t>(sb(A_PERIOD) - 1));
        else
            sb_set(A_VOLLEYS, static_cast<std::uint8_t>(sb(A_VOLLEYS) - 1));
    }
    const std::uint8_t offset = sb(A_OFFSET);
    // The offset flips between 0 and 1, so successive volleys use the two table entries in turn as
    // fire routine numbers.
    spinner_fire(static_cast<std::uint8_t>(stage4_form2_volley[offset & 1]), PATTERN_VOLLEYS);
    sb_set(A_OFFSET, static_cast<std::uint8_t>(offset ^ 1));
    if (sb(A_VOLLEYS) != 0) return;
    // The period is left at its final 6, and steps 2 and 3 go on using it for their volleys.
    sb_set(A_STEP, 2);
    sb_set(A_DELAY, 96);
}

// Steps 2 and 3: one spinner's volleys b beside the other's arms; `own` fires the volleys,
// `other` the arms with its count at `arms_count`.
void volleys_and_arms(std::uint8_t own, std::uint8_t other, std::size_t arms_count, std::uint8_t next_step) {
    if (due(A_COUNTDOWN)) {
        sb_set(A_COUNTDOWN, sb(A_PERIOD));
        spinner_fire(own, PATTERN_VOLLEYS_B);
    }
    // The arms countdown stands still while the other spinner's attack runs, so A_ARMS_PERIOD is
    // the gap after a burst, not the time between starts.
    if (attack_running(other)) return;
    if (!due(A_ARMS_COUNT)) return;
    sb_set(A_ARMS_COUNT, sb(A_ARMS_PERIOD));
    // The count is lowered before the test, so a count of 2 gives one burst: 2 to 1 fires, 1 to 0
    // ends the step.
    sb_set(arms_count, static_cast<std::uint8_t>(sb(arms_count) - 1));
    if (sb(arms_count) != 0) {
        spinner_fire(other, PATTERN_ARMS);
        return;
    }
    // Refilled to the start value, so that this spinner's arms work again should the step be
    // entered once more.
    sb_set(arms_count, 2);
    sb_set(A_STEP, next_step);
    // A_REPEATS counts finished steps, not pairs. Starting at 2, it goes to 1 after step 2 and to
    // 0 after step 3, and then step 4 replaces the next step just stored.
    sb_set(A_REPEATS, static_cast<std::uint8_t>(sb(A_REPEATS) - 1));
    if (sb(A_REPEATS) != 0) return;
    sb_set(A_STEP, 4);
    sb_set(A_DELAY, 16);
}

}  // namespace

void stage4_boss_mode_attack_a_start() {
    // The clear has to precede the fields below, which live in the same slot work. The closing
    // call then runs step 0 at once.
    slot_work_clear();
    sb_set(A_STEP, 0);
    sb_set(A_PERIOD, 12);
    sb_set(A_COUNTDOWN, 32);
    sb_set(A_OFFSET, 0);
    // Each target is 0 to 15, drawn separately for the two spinners.
    sb_set(A_RIGHT_TARGET, static_cast<std::uint8_t>(rng_unsigned() & 15));
    sb_set(A_LEFT_TARGET, static_cast<std::uint8_t>(rng_unsigned() & 15));
    sb_set(A_SPEEDUP_PERIOD, 1);
    sb_set(A_SPEEDUP_COUNT, 1);
    sb_set(A_VOLLEYS, 32);
    sb_set(A_ARMS_PERIOD, 8);
    sb_set(A_ARMS_COUNT, 8);
    sb_set(A_RIGHT_ARMS, 2);
    sb_set(A_LEFT_ARMS, 2);
    sb_set(A_DELAY, 16);
    sb_set(A_REPEATS, 2);
    stage4_boss_mode_attack_a();
}

void stage4_boss_mode_attack_a() {
    switch (sb(A_STEP)) {
    case 0: {
        // Both comparisons are made before either turn, so the step ends on a call that finds both
        // spinners already on target. Only exact equality stops a spinner, so the turning routines
        // must be able to land on each value from 0 to 15.
        const bool right = spinner_angle(S4_RIGHT_SPINNER) != sb(A_RIGHT_TARGET);
        const bool left = spinner_angle(S4_LEFT_SPINNER) != sb(A_LEFT_TARGET);
        if (right) stage4_boss_right_spinner_turn();
        if (left) stage4_boss_left_spinner_turn_back();
        if (!right && !left) sb_set(A_STEP, 1);
        return;
    }
    case 1:
        volley_step();
        return;
    case 2:
        // The 96-call pause set by the last volley is used up here once; it stays 0 afterwards.
        if (sb(A_DELAY) != 0) {
            sb_set(A_DELAY, static_cast<std::uint8_t>(sb(A_DELAY) - 1));
            return;
        }
        // The right spinner's own attack holds up the whole step, the arms countdown of the left
        // one included. Step 3 has no such gate.
        if (attack_running(FIRE_RIGHT_SPINNER)) return;
        volleys_and_arms(FIRE_RIGHT_SPINNER, FIRE_LEFT_SPINNER, A_LEFT_ARMS, 3);
        return;
    case 3:
        volleys_and_arms(FIRE_LEFT_SPINNER, FIRE_RIGHT_SPINNER, A_RIGHT_ARMS, 2);
        return;
    case 4:
        sb_set(A_DELAY, static_cast<std::uint8_t>(sb(A_DELAY) - 1));
        if (sb(A_DELAY) != 0) return;
        sb_set(A_STEP, 5);
        spinner_fire(FIRE_RIGHT_SPINNER, PATTERN_SWEEP);
        spinner_fire(FIRE_LEFT_SPINNER, PATTERN_SWEEP);
        return;
    default:
        // Both sweeps must end before the slot is given up and the next phase starts.
        if (attack_running(FIRE_RIGHT_SPINNER) || attack_running(FIRE_LEFT_SPINNER)) return;
        slot_free();
        phase_start(4);
        return;
    }
}

// ---- Attack mode b ----

namespace {

// B_TIMER and B_ENTRY are words, taking bytes 4-5 and 6-7 of the slot work.
constexpr std::size_t B_STEP = 2, B_TIMER = 4, B_ENTRY = 6;

// Counts down first and tests afterwards, so a timer of 32 runs out on the 32nd call. A timer
// already at 0 would wrap to 65535; callers must not count it again.
bool b_timer_out() {
    sw_set(B_TIMER, static_cast<std::uint16_t>(sw(B_TIMER) - 1));
    return sw(B_TIMER) == 0;
}

}  // namespace

void stage4_boss_mode_attack_b_start() {
    slot_work_clear();
    sb_set(B_STEP, 0);
    sw_set(B_TIMER, 32);
    sw_set(B_ENTRY, 0);
    stage4_boss_mode_attack_b();
}

// The aimed gun started in step 0 keeps its own course while the hatch opens and fires its five
// table entries; step 3 stops it once the last hatch attack is over.
void stage4_boss_mode_attack_b() {
    switch (sb(B_STEP)) {
    case 0:
        if (!b_timer_out()) return;
        sb_set(B_STEP, 1);
        sw_set(B_TIMER, 32);
        attack_start(FIRE_AIMED_GUN);
        return;
    case 1:
        if (!b_timer_out()) return;
        animation_start(ANIM_HATCH_OPEN);
        sb_set(B_STEP, 2);
        sw_set(B_TIMER, 16);
        return;
    case 2: {
        // The timer stays at 0 after the 16-call wait, and the zero test keeps b_timer_out from
        // wrapping it on the later entries.
        if (sw(B_TIMER) != 0 && !b_timer_out()) return;
        if (attack_running(FIRE_CENTER_HATCH)) return;
        const std::uint16_t entry = sw(B_ENTRY);
        // Each entry is three words, so entry 4 starts at word 12. The second and third go to slot
        // offsets 8 and 4, not in table order.
        const std::uint16_t* words = stage4_boss_mode_attack_b_table.data() + 3 * (entry % 5);
        std::uint8_t* slot = attack_start(FIRE_CENTER_HATCH);
        arcade_word_write(slot, 2, words[0]);
        arcade_word_write(slot, 8, words[1]);
        arcade_word_write(slot, 4, words[2]);
        sw_set(B_ENTRY, static_cast<std::uint16_t>(entry + 1));
        // Entry 4 is the last one fired: 4 + 1 reaches 5 and the step moves on.
        if (entry + 1 >= 5) sb_set(B_STEP, 3);
        return;
    }
    case 3:
        if (attack_running(FIRE_CENTER_HATCH)) return;
        attack_stop(FIRE_AIMED_GUN);
        sb_set(B_STEP, 4);
        sw_set(B_TIMER, 128);
        animation_start(ANIM_HATCH_CLOSE);
        return;
    default:
        if (!b_timer_out()) return;
        slot_free();
        phase_start(3);
        return;
    }
}

// ---- Attack mode c ----

namespace {

// C_SPEED and C_TIMER are words at bytes 4-5 and 6-7. The one timer serves several states in turn,
// so each state sets it on handing over.
constexpr std::size_t C_STATE = 2, C_REQUESTS = 3, C_SPEED = 4, C_TIMER = 6, C_CUTTER_COUNT = 8;
// State bits, not step numbers: ST_DRIFT stays set beside the others once the slide is over, while
// pod fire, wait, cutters and cutters out replace one another in a ring.
constexpr std::uint8_t ST_SLIDE = 1, ST_DRIFT = 2, ST_POD_FIRE = 4, ST_WAIT = 8, ST_CUTTERS = 0x10, ST_CUTTERS_OUT = 0x20;
constexpr std::int16_t SLIDE_OUT = 0xE00;

// Clears `from` and sets `to` in one write, leaving the other bits as they were.
void state_swap(std::uint8_t from, std::uint8_t to) {
    sb_set(C_STATE, static_cast<std::uint8_t>((sb(C_STATE) & ~from) | to));
}
void request_swap(std::uint8_t from, std::uint8_t to) {
    sb_set(C_REQUESTS, static_cast<std::uint8_t>((sb(C_REQUESTS) & ~from) | to));
}
bool c_timer_out() {
    sw_set(C_TIMER, static_cast<std::uint16_t>(sw(C_TIMER) - 1));
    return sw(C_TIMER) == 0;
}

// The velocities are kept in the offsets entity, but the limits are tested against each pod
// entity's own position word.
void drift_both() {
    stage4_boss_pod_drift(entity(S4_OFFSETS) + S4_RIGHT_DRIFT, entity(S4_RIGHT_POD) + 2);
    stage4_boss_pod_drift(entity(S4_OFFSETS) + S4_LEFT_DRIFT, entity(S4_LEFT_POD) + 2);
}

// Speeds up by 4 a call and moves the pods equally in opposite directions. From a left offset of 0
// the distance after n calls is 2n(n + 1): 3444 after 41, and the 42nd would make 3612, past 0xE00
// (3584), so that call pins both pods to the limit.
void slide() {
    const auto speed = static_cast<std::int16_t>(sws(C_SPEED) + 4);
    sw_set(C_SPEED, static_cast<std::uint16_t>(speed));
    const std::size_t right = S4_RIGHT_POD_OFFSET + 2, left = S4_LEFT_POD_OFFSET + 2;
    const int next_left = ews(S4_OFFSETS, left) + speed;
    if (next_left <= SLIDE_OUT - 1) {
        ew_set(S4_OFFSETS, right, static_cast<std::uint16_t>(ews(S4_OFFSETS, right) - speed));
        ew_set(S4_OFFSETS, left, static_cast<std::uint16_t>(next_left));
        return;
    }
    ew_set(S4_OFFSETS, left, static_cast<std::uint16_t>(SLIDE_OUT));
    ew_set(S4_OFFSETS, right, static_cast<std::uint16_t>(-SLIDE_OUT));
    state_swap(ST_SLIDE, ST_DRIFT | ST_POD_FIRE);
    // Zero velocity makes the drift routine pick a random direction for each pod.
    ew_set(S4_OFFSETS, S4_RIGHT_DRIFT, 0);
    ew_set(S4_OFFSETS, S4_LEFT_DRIFT, 0);
    drift_both();
    sw_set(C_TIMER, 16);
}

bool pods_closing() { return animation_running(ANIM_RIGHT_POD_CLOSE) || animation_running(ANIM_LEFT_POD_CLOSE); }
bool pods_opening() { return animation_running(ANIM_RIGHT_POD_OPEN) || animation_running(ANIM_LEFT_POD_OPEN); }

// Requests run in two chains: 1 opens the pods and becomes 2, which fires the cutter bay once they
// are open; 4 opens them and becomes 8, which just clears itself.
void requests() {
    const std::uint8_t r = sb(C_REQUESTS);
    if ((r & 1) != 0 && !pods_closing()) {
        animation_start(ANIM_RIGHT_POD_OPEN);
        animation_start(ANIM_LEFT_POD_OPEN);
        request_swap(1, 2);
    }
    // The byte is read afresh, since the block above may have just changed it.
    if ((sb(C_REQUESTS) & 2) != 0 && !pods_opening()) {
        attack_start(FIRE_CUTTER_BAY);
        request_swap(2, 0);
    }
    if ((sb(C_REQUESTS) & 4) != 0 && !pods_closing()) {
        animation_start(ANIM_RIGHT_POD_OPEN);
        animation_start(ANIM_LEFT_POD_OPEN);
        request_swap(4, 8);
    }
    if ((sb(C_REQUESTS) & 8) != 0 && !pods_opening()) request_swap(8, 0);
}

}  // namespace

void stage4_boss_mode_attack_c_start() {
    slot_work_clear();
    movement_start(MOVE_WANDER_B);
    sb_set(C_STATE, ST_SLIDE);
    sb_set(C_REQUESTS, 0);
    sw_set(C_SPEED, 0);
    stage4_boss_mode_attack_c();
}

// The blocks run in a fixed order, so a state set in one can be acted on by a later block in the
// same call. Requests are handled near the top, so those raised further down wait for the next
// call. The ring of states has no end here.
void stage4_boss_mode_attack_c() {
    if ((sb(C_STATE) & ST_SLIDE) != 0) slide();
    requests();
    if ((sb(C_STATE) & ST_DRIFT) != 0) {
        drift_both();
        // Adding as unsigned words wraps, which makes negative velocities work: adding 0xFFF0
        // lowers the offset by 16.
        for (const auto& [velocity, offset] : {std::pair{S4_RIGHT_DRIFT, S4_RIGHT_POD_OFFSET}, std::pair{S4_LEFT_DRIFT, S4_LEFT_POD_OFFSET}})
            ew_set(S4_OFFSETS, offset, static_cast<std::uint16_t>(ew(S4_OFFSETS, offset) + ew(S4_OFFSETS, velocity)));
    }
    if ((sb(C_STATE) & ST_POD_FIRE) != 0 && !animation_running(ANIM_BAY_CLOSE)) {
        // A timer of 0 means the pod fire has begun; testing it first keeps the timer from
        // wrapping while the attack runs.
        if (sw(C_TIMER) != 0) {
            if (c_timer_out()) {
                attack_stop(FIRE_CUTTER_BAY);
                attack_start(FIRE_RIGHT_POD);
                attack_start(FIRE_CUTTER_BAY_B);
                sb_set(C_REQUESTS, static_cast<std::uint8_t>(sb(C_REQUESTS) | 4));
            }
        } else if (!attack_running(FIRE_CUTTER_BAY_B)) {
            attack_stop(FIRE_RIGHT_POD);
            attack_stop(FIRE_LEFT_POD);
            animation_start(ANIM_RIGHT_POD_CLOSE);
            animation_start(ANIM_LEFT_POD_CLOSE);
            state_swap(ST_POD_FIRE, ST_WAIT);
            sw_set(C_TIMER, 64);
        }
    }
    // c_timer_out comes last in the condition so that the shared timer is counted only while this
    // state is set.
    if ((sb(C_STATE) & ST_WAIT) != 0 && c_timer_out()) {
        sb_set(C_REQUESTS, static_cast<std::uint8_t>(sb(C_REQUESTS) | 1));
        animation_start(ANIM_BAY_OPEN);
        movement_start(MOVE_HOVER);
        state_swap(ST_WAIT, ST_CUTTERS);
    }
    // After the first salvo the count is left at 4, so the next round spends four calls lowering
    // it and fires on the fifth.
    if ((sb(C_STATE) & ST_CUTTERS) != 0 && !animation_running(ANIM_BAY_OPEN) && !attack_running(FIRE_CUTTERS)) {
        if (sb(C_CUTTER_COUNT) == 0) {
            sb_set(C_CUTTER_COUNT, 4);
            attack_start(FIRE_CUTTERS);
            state_swap(ST_CUTTERS, ST_CUTTERS_OUT);
            sw_set(C_TIMER, 224);
        } else {
            sb_set(C_CUTTER_COUNT, static_cast<std::uint8_t>(sb(C_CUTTER_COUNT) - 1));
        }
    }
    // The 224 calls are counted only after the cutters' attack has ended.
    if ((sb(C_STATE) & ST_CUTTERS_OUT) != 0 && !attack_running(FIRE_CUTTERS) && c_timer_out()) {
        movement_start(MOVE_WANDER_B);
        animation_start(ANIM_BAY_CLOSE);
        state_swap(ST_CUTTERS_OUT, ST_POD_FIRE);
        sw_set(C_TIMER, 64);
    }
}

// Keeps a pod moving to and fro and writes only its velocity. A falling position turns at 0x5A00
// or below, a rising one at 0x6400 or above; between them the velocity is left alone.
void stage4_boss_pod_drift(std::uint8_t* velocity, std::uint8_t* position) {
    const auto v = static_cast<std::int16_t>(arcade_word_read(velocity, 0));
    const auto p = static_cast<std::int16_t>(arcade_word_read(position, 0));
    std::uint8_t direction;
    if (v == 0)
        direction = static_cast<std::int8_t>(rng_byte()) < 0 ? 128 : 0;
    else if (v < 0) {
        if (p > 0x5A00) return;
        direction = 0;
    } else {
        if (p <= 0x63FF) return;
        direction = 128;
    }
    // The random byte is halved with its sign, then raised by 4: 0x20 gives 20, while 0xF0 gives
    // -4, stored as 252.
    const auto speed = static_cast<std::uint8_t>((static_cast<std::int8_t>(rng_byte()) >> 1) + 4);
    // The velocity routine works through the shared registers, so all four are put back for
    // whatever the caller holds in them.
    const std::uint32_t d0 = reg_d0, d1 = reg_d1, d2 = reg_d2, d3 = reg_d3;
    reg_d0 = speed;
    reg_d1 = direction;
    velocity_from_dir256();
    arcade_word_write(velocity, 0, reg_w(reg_d2));
    reg_d0 = d0, reg_d1 = d1, reg_d2 = d2, reg_d3 = d3;
}

// ---- Rage ----

namespace {

constexpr std::size_t R_STEP = 2, R_SUB = 3, R_TIMER = 4, R_COUNTDOWN = 6, R_WINGS = 8, R_SIDES = 9;

}  // namespace

void stage4_boss_mode_rage_start() {
    slot_work_clear();
    g_enemy_signal_e = 2;
    g_enemy_signal_c = 0;
    g_enemy_signal_a = 0xFFFF;
    g_enemy_signal_b = 0xFFFF;
    movement_start(MOVE_RAGE);
    sb_set(R_STEP, 0);
    // A closing bay is stopped before the opening starts, so the two animations do not compete.
    animation_stop(ANIM_BAY_CLOSE);
    animation_start(ANIM_BAY_OPEN);
    // Covers numbers 6 to 10, leaving FIRE_CUTTERS_B out; the rage starts that one itself once the
    // bay is open.
    for (std::uint8_t fire = FIRE_RIGHT_POD; fire <= FIRE_CUTTER_BAY_B; ++fire) attack_stop(fire);
    sw_set(R_TIMER, 384);
    sb_set(R_SUB, 0);
    sw_set(R_COUNTDOWN, 256);
    sb_set(R_WINGS, 8);
    sb_set(R_SIDES, g_loop != 0 ? 3 : 1);
    g_enemy_signal_d = 0;
    stage4_boss_mode_rage();
}

// Two independent sequences run in each call: the signal timer first, then the alternation of
// wings and both sides. The order matters, because the second part returns early while it waits.
void stage4_boss_mode_rage() {
    if (sb(R_STEP) == 0) {
        if (!animation_running(ANIM_BAY_OPEN)) {
            attack_start(FIRE_CUTTERS_B);
            sb_set(R_STEP, 1);
        }
    } else {
        // The signal is 1 for a single call each time the timer runs out, first after 384 calls,
        // then after a random 448 to 575.
        g_enemy_signal_d = 0;
        sw_set(R_TIMER, static_cast<std::uint16_t>(sw(R_TIMER) - 1));
        if (sw(R_TIMER) == 0) {
            g_enemy_signal_d = 1;
            sw_set(R_TIMER, static_cast<std::uint16_t>((rng_unsigned() & 0x7F) + 448));
        }
    }
    if (sb(R_SUB) == 0) {
        // The countdown waits for the previous attack to end, so 64 and 48 are pauses between
        // attacks.
        if (attack_running(FIRE_BOTH_SIDES)) return;
        sw_set(R_COUNTDOWN, static_cast<std::uint16_t>(sw(R_COUNTDOWN) - 1));
        if (sw(R_COUNTDOWN) != 0) return;
        fire_with(FIRE_RAGE_WINGS, ATTACK_COUNT, sb(R_WINGS));
        sb_set(R_SUB, 1);
        sw_set(R_COUNTDOWN, 48);
        return;
    }
    if (attack_running(FIRE_RAGE_WINGS)) return;
    sw_set(R_COUNTDOWN, static_cast<std::uint16_t>(sw(R_COUNTDOWN) - 1));
    if (sw(R_COUNTDOWN) != 0) return;
    sb_set(R_SUB, 0);
    fire_with(FIRE_BOTH_SIDES, ATTACK_COUNT, sb(R_SIDES));
    sw_set(R_COUNTDOWN, 64);
    const std::uint8_t most = g_loop != 0 ? 5 : 3;
    // Raised after firing, so the counts go 1, 2, 3, 3 when g_loop is 0 and 3, 4, 5, 5 otherwise.
    if (sb(R_SIDES) < most) sb_set(R_SIDES, static_cast<std::uint8_t>(sb(R_SIDES) + 1));
}
