/*
 * Decides for each game step how long the frame is to last, by leaving a small state in
 * g_slowdown_frame_state. Sources are tried in a fixed order: forced decisions, the Ivory Crown
 * burst, the off switch, the boss allowance and last the load against a threshold. The first
 * source that applies settles the frame, so the later ones and their counters stay untouched.
 * Bosses and other play code steer this through the shared allowance, off and counter words, and
 * the shake code sets the same words at its start and end.
 */
#include "game/play/slowdown.hpp"

#include <algorithm>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/coins.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif
#include "game/menus/pause.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"

std::uint8_t g_slowdown_frame_state;
std::uint8_t g_slowdown_timer;
std::uint16_t g_slowdown_forced_frames;
std::uint16_t g_slowdown_loop2_allowed;
std::uint16_t g_slowdown_budget;
std::uint16_t g_slowdown_boss_allowed;
std::uint16_t g_slowdown_off;
std::uint8_t slowdown_init_state;
#if !EMBER_EDITION
std::uint16_t burst_wait;
std::uint16_t shake_frame;
std::int16_t g_boss_shake_x, g_boss_shake_y;

// The shake step stops at the first pair whose y is 0, so only the last row may have y = 0; a 0
// earlier would cut the shake short.
const std::array<ShakeOffset, SHAKE_TABLE_SIZE> g_shake_offsets{{
    {-24, 0}, {-24, 0}, {-24, 0}, {-8, 16}, {-8, 12}, {-8, 8},  {16, 8},  {16, 8},  {12, 8},
    {6, 4},   {6, 4},   {6, 4},   {6, -8},  {6, -8},  {6, -8},  {6, -4},  {6, -4},  {6, -4},
    {-9, 0},  {-9, 0},  {-3, 12}, {-3, 12}, {6, 6},   {6, 6},   {3, 3},   {3, 3},   {3, -6},
    {3, -6},  {3, -3},  {3, -3},  {-6, 0},  {-2, 8},  {4, 4},   {2, 2},   {2, -4},  {2, -2},
    {-3, 0},  {-1, 4},  {2, 2},   {1, 1},   {1, -2},  {1, -1},  {0, 0},
}};
#endif

const std::array<SlowdownThreshold, SLOWDOWN_STAGE_COUNT> slowdown_load_thresholds{{
    {110, 20}, {105, 20}, {100, 20}, {95, 20}, {90, 20}}};
const std::array<SlowdownThreshold, SLOWDOWN_STAGE_COUNT> slowdown_load_thresholds_loop2{{
    {90, 20}, {90, 20}, {90, 20}, {90, 20}, {90, 20}}};
// Example for stage index 0: two overloaded decisions fill the budget 0, 2, 4, and four more slow
// decisions follow once the load drops.
const std::array<std::int16_t, SLOWDOWN_STAGE_COUNT> slowdown_budget_limits{4, 8, 12, 16, 20};
const std::array<std::int16_t, SLOWDOWN_STAGE_COUNT> slowdown_budget_limits_loop2{20, 20, 20, 20, 20};

namespace {

// Slow decisions: a frame state of 2, or 0 while no stage runs so that the frame end adds nothing.
constexpr std::uint8_t STATE_NORMAL = 1;
constexpr std::uint8_t STATE_SLOW = 2;
constexpr std::uint8_t STAGE_JUMP_NO_STAGE = 255;
#if !EMBER_EDITION
constexpr std::uint16_t FORCED_BURST_DECISIONS = 20;
constexpr std::uint8_t STATE_BURST_HEAVY = 3;
constexpr std::uint16_t BURST_HEAVY_ABOVE = 15;
constexpr std::uint16_t BOSS_ALLOWANCE_BURST = 6;
constexpr std::uint16_t BOSS_ALLOWANCE_AS_STATE_ABOVE = 4;
#endif
// What a running hyper adds to the threshold, and the second loop's base.
constexpr int HYPER_THRESHOLD_BONUS = 30;
constexpr int LOOP2_THRESHOLD_BASE = 40;

// The stage's row: the stage index comes back with quick states and replay headers, and one past
// the last reads the last row.
std::size_t stage_row() { return std::min<std::size_t>(g_stage, SLOWDOWN_STAGE_COUNT - 1); }

// Callers spend their counter before this call, so forced frames and budget run down even when the
// state written is 0.
void slow_decision() {
    g_slowdown_frame_state = g_stage_jump_state == STAGE_JUMP_NO_STAGE ? 0 : STATE_SLOW;
}

// The table and base of the threshold, or false when no load-based slowdown runs at all.
struct ThresholdRule {
    const std::array<SlowdownThreshold, SLOWDOWN_STAGE_COUNT>* table;
    // Added to the row's threshold; a negative base makes slowdown start at a lower load.
    int base;
    bool loop2_limits;
};

bool threshold_rule(ThresholdRule& rule) {
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        const std::size_t row = stage_row();
        const bool stage_1_or_2 = row == 1 || row == 2;
        if (g_loop != 0) {
            // Unlike the other branch below, the Ivory Crown second loop does not ask for
            // g_slowdown_loop2_allowed.
            rule = {&slowdown_load_thresholds_loop2, LOOP2_THRESHOLD_BASE, true};
        } else if (g_ivory_crown_single_loop != 0 && static_cast<std::uint16_t>(g_true_last_boss) >= 2) {
            // The true final boss's later forms take the second loop's tables.
            rule = {&slowdown_load_thresholds_loop2, stage_1_or_2 ? 35 : 40, true};
        } else {
            // Row 1 gives 105 - 5 = 100 and row 2 gives 100 - 5 = 95.
            rule = {&slowdown_load_thresholds, stage_1_or_2 ? -5 : 0, false};
        }
        return true;
    }
#endif
    if (g_loop == 0) {
        rule = {&slowdown_load_thresholds, 0, false};
        return true;
    }
    if (g_slowdown_loop2_allowed == 0) return false;
    rule = {&slowdown_load_thresholds_loop2, LOOP2_THRESHOLD_BASE, true};
    return true;
}

void decide() {
    if (g_paused != 0) return;
    // Set before the tests below, so that each early return leaves a normal frame.
    g_slowdown_frame_state = STATE_NORMAL;
    const std::uint16_t decision_frame = ivory_crown_active() ? 1 : 0;
    // Counters below step once per decision, not per frame: 20 forced decisions spread over about
    // 60 frames.
    if (g_frame_mod3 != decision_frame) return;
    if (g_slowdown_forced_frames != 0) {
        --g_slowdown_forced_frames;
        slow_decision();
        return;
    }
#if !EMBER_EDITION
    if (ivory_crown_active() && burst_wait != 0) {
        --burst_wait;
        // Tested after the decrement: from 20, the first four decisions (19 to 16 left) give state
        // 3, the other sixteen state 2.
        g_slowdown_frame_state = burst_wait > BURST_HEAVY_ABOVE ? STATE_BURST_HEAVY : STATE_SLOW;
        return;
    }
#endif
    if (g_slowdown_off != 0) return;
    const int load = g_bullets_alive + g_player_shot_count + 2 * g_player_laser_count;
    if (g_enemy_count_second != 0) {
        if (g_slowdown_boss_allowed == 0) return;
#if !EMBER_EDITION
        if (ivory_crown_active() && g_slowdown_boss_allowed > BOSS_ALLOWANCE_AS_STATE_ABOVE) {
            g_slowdown_frame_state = static_cast<std::uint8_t>(g_slowdown_boss_allowed);
            return;
        }
#endif
    }
    ThresholdRule rule{};
    if (!threshold_rule(rule)) return;
    const SlowdownThreshold& row = (*rule.table)[stage_row()];
    // Stage index 0 in the first loop: 110, with the raised bullet limit 130, with a hyper as well
    // 160. Two hypers at once add the bonus once.
    int threshold = rule.base + row.threshold;
    if (g_bullet_limit_raised_2 != 0) threshold += row.raise;
    if (g_p1_hyper_active != 0 || g_p2_hyper_active != 0) threshold += HYPER_THRESHOLD_BONUS;
    // A load equal to the threshold already counts as overloaded.
    if (load < threshold) {
        if (g_slowdown_budget == 0) return;
        --g_slowdown_budget;
        slow_decision();
        return;
    }
    const auto& limits = rule.loop2_limits ? slowdown_budget_limits_loop2 : slowdown_budget_limits;
    // The limit is tested before adding, so an odd budget can end one above it: 3 under a limit of
    // 4 becomes 5.
    if (static_cast<std::int16_t>(g_slowdown_budget) < limits[stage_row()])
        g_slowdown_budget = static_cast<std::uint16_t>(g_slowdown_budget + 2);
    slow_decision();
}

}  // namespace

void slowdown_init() {
    slowdown_reset();
    g_slowdown_frame_state = 0;
    slowdown_init_state = 0;
}

// With both the allowance and the off flag at 0, the load rules run until a second-pool enemy
// appears, then wait for slowdown_allow_with_boss().
void slowdown_reset() {
#if !EMBER_EDITION
    burst_wait = 0;
#endif
    g_slowdown_forced_frames = 0;
    g_slowdown_budget = 0;
    g_slowdown_boss_allowed = 0;
    g_slowdown_off = 0;
    g_slowdown_loop2_allowed = 0;
}

void slowdown_allow_with_boss() {
    g_slowdown_boss_allowed = 1;
    g_slowdown_off = 0;
}

// Forced frames and a running burst still slow the game, since decide() tests them before the off
// flag.
void slowdown_turn_off() {
    g_slowdown_boss_allowed = 0;
    g_slowdown_off = 1;
}

#if !EMBER_EDITION
void ivory_crown_shake_start() {
    shake_frame = 1;
    g_boss_shake_x = g_boss_shake_y = 0;
    g_slowdown_boss_allowed = BOSS_ALLOWANCE_BURST;
    burst_wait = FORCED_BURST_DECISIONS;
    // The off flag is tested before the boss allowance, so it must be 0 for the allowance of 6 to
    // take effect after the burst.
    g_slowdown_off = 0;
}

void ivory_crown_shake_step() {
    if (shake_frame == 0) return;
    const ShakeOffset pair = g_shake_offsets[shake_frame - 1];
    g_boss_shake_y = pair.y;
    g_boss_shake_x = pair.x;
    // The ending pair has been copied by now, which brings both offsets back to 0.
    if (pair.y == 0) {
        shake_frame = 0;
        g_slowdown_boss_allowed = 0;
        g_slowdown_off = 1;
        return;
    }
    ++shake_frame;
}

void ivory_crown_shake_stop() { shake_frame = 0; }
#endif

void frame_layers_flush() {
    coin_update();
    coin_inputs_update();
    palette_banks_flush();
    layer_a_apply_scroll();
    deferred_text_flush();
    score_cells_flush();
    display_control_pulse_bit_3();
}

// The flush stays outside decide(), whose pause test returns early and would otherwise skip it.
void slowdown_update() {
    frame_layers_flush();
    decide();
}
