/*
 * Launches a simulation game through a small task whose record is in reg_a5 and whose phase byte
 * picks the routine to run. The begin phase fills g_sim_rules and leaves the phase at run. The run
 * phase then moves at most one step per call, with its place held in g_sim_rules.step: it asks for
 * the doors, counts, copies the rules into the game's settings, hands over the ships and waits for
 * the game's first frame. Both sides share g_game_frame_ran, cleared before the hand-over and
 * awaited after it. Once the doors report open, the phase becomes stop and the task ends itself.
 */
#include "game/menus/simulation_task.hpp"

#include <array>
#include <cstdio>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/hud.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/saves/replay.hpp"

// Outlives the task, so a begin routine must set step back to 0; the other words stay readable
// once the task has stopped.
SimRules g_sim_rules;

namespace {

constexpr std::uint16_t task_game = 10;
// The phase byte is reached through reg_a5, this task's record; the stage word through reg_a0
// straight after task_start, so nothing may change a0 between the two.
constexpr std::size_t phase_byte = 3, game_task_stage_word = 4;
// Phase values are indexes into simulation_task_routines and must follow its order.
constexpr std::uint8_t phase_run = 1, phase_stop = 2;
constexpr std::uint8_t game_mode_simulation = 2;
// The first ship type and the first power style of the attract's game-start tables.
constexpr std::int16_t first_ship_type = 0, first_power_style = 2;
// second_round reaches g_loop only at the first-frame step, while first_stage also decides whether
// background music 2 starts there.
constexpr std::int16_t very_hard = 3, second_round = 1, first_stage = 0, first_ship_stock = 0, no_extend = 3;
constexpr std::uint8_t rank_rule_fixed = 255;
// Steps between the named ones only count calls. Step 0 moves to 1 on the first call and 15 moves
// to 16 on the sixteenth, so the rules are applied on the seventeenth.
constexpr std::int16_t step_doors_requested = 1, step_rules = 16, step_intro = 17, step_first_frame = 18,
                       step_doors_open = 19;
#if EMBER_EDITION
// The second edition's run: the fade reset at 2, the hand-over's end at 17 and one step more
// before the doors.
constexpr std::int16_t step_fade = 2, step_hand_over_end = 17, ember_step_intro = 18, ember_step_first_frame = 19,
                       ember_step_doors_open = 20;
constexpr std::int16_t ember_extend = 3, second_round_stock = 3;
// Ship stock settings by the doll chosen in the first round.
constexpr std::int16_t doll_full_stock = 2, doll_one_stock = 6, full_stock = 3, one_stock = 1;
#endif

// The rules are signed words but the settings are bytes, so just the low half survives: 3 stays 3,
// and -1 would become 255.
std::uint8_t low_byte(std::int16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
// Goes through the unsigned type first so that the upper half of the register is zero: -1 gives
// 0x0000FFFF, not 0xFFFFFFFF, and the absent mark 255 stays 0x000000FF.
std::uint32_t zero_extended(std::int16_t word) { return static_cast<std::uint16_t>(word); }

void rules_step(std::int16_t step) { g_sim_rules.step = step; }

// The rules step: a boss start, enemy bullets on, the fixed rank and no death rule, the
// difficulty, extend and ship stock from the rules, and the ships started.
void rules_apply() {
    g_simulation_boss_start = 1;
    g_no_enemy_bullets = 0;
    g_start_rule_rank = rank_rule_fixed;
    g_start_rule_death = 0;
    g_setting_difficulty = low_byte(g_sim_rules.difficulty);
    g_setting_extend = low_byte(g_sim_rules.extend);
    g_setting_ship_stock = low_byte(g_sim_rules.ship_stock);
    // Comes after the settings, so the ships are handed over with the rules already in place.
    simulation_ships_start();
}

}  // namespace

// Indexed by the phase byte: 0, 1, 2. The stop phase needs no routine of its own.
const std::array<Routine, SIMULATION_TASK_PHASES> simulation_task_routines{
    {simulation_task_begin, simulation_task_run, task_stop_self}};

void simulation_task() {
    const std::uint8_t phase = arcade_byte_read(reg_a5, phase_byte);
    if (phase >= simulation_task_routines.size()) return;
    // One routine per call: a phase written by the routine takes effect at the next call of the
    // task.
    call_routine(routine_at(simulation_task_routines, phase));
}

#if EMBER_EDITION
namespace {

// What both rounds clear before their run.
void ember_run_state_clear() {
    ember_D_00290DBC = 0;
    // A finished run leaves step at 20; without this reset the next run would go straight to the
    // door check and skip the rules and the ships.
    rules_step(0);
    g_ember_boss_form = 0;
    ember_D_00290850 = 0;
    // Cleared so that a frame of an earlier game is not taken for the first frame of this one.
    g_game_frame_ran = 0;
    g_bomb_panel_seen = 0;
    g_replay_file_finalized = 0;
}

}  // namespace

void simulation_task_begin() {
    // task_start is given its task type in d0 and its result is used through a0, so the caller's
    // registers are saved here and put back before the phase is written.
    const RegisterImage kept;
    g_sim_rules.difficulty = very_hard;
    g_sim_rules.round = second_round;
    g_sim_rules.stage = first_stage;
    // The default for a first round whose doll has no stock of its own: doll 4, for example, keeps
    // 0. The branches below may replace it.
    g_sim_rules.ship_stock = first_ship_stock;
    g_game_mode = game_mode_simulation;
    g_loop = 0;
    g_sim_rules.extend = ember_extend;
    if (ember_D_00290DC0 != 0) {
        ember_run_state_clear();
        g_sim_rules.ship_stock = second_round_stock;
        // The scores and the largest chains are copied before the new game task is started, while
        // the globals still hold the first round's values.
        g_replay_start_p1_score_digits = g_p1_score_digits;
        g_replay_start_p1_score = g_p1_score;
        g_replay_start_p1_score_billions = g_p1_score_billions;
        g_replay_start_p2_score_digits = g_p2_score_digits;
        g_replay_start_p2_score = g_p2_score;
        g_replay_start_p2_score_billions = g_p2_score_billions;
        // Held here until the rules step writes them back, after the ships have been started
        // again.
        ember_D_00290DB8 = g_p1_max_hits;
        ember_D_00290DB4 = g_p2_max_hits;
        reg_set_w(reg_d0, task_game);
        task_start();
        arcade_word_write(reg_a0, game_task_stage_word, static_cast<std::uint16_t>(g_sim_rules.stage));
    } else {
        // No game task is started on this path, as the one from the ship select is still running.
        if (g_sim_rules.chosen_doll == doll_full_stock) g_sim_rules.ship_stock = full_stock;
        if (g_sim_rules.chosen_doll == doll_one_stock) g_sim_rules.ship_stock = one_stock;
        ember_run_state_clear();
    }
    stage_doors_clear();
    std::printf("ember round[%d]\n", ember_D_00290DC0);
    text_layer_default_palette();
    kept.restore();
    // Written after the restore, when reg_a5 is again sure to be this task's record.
    arcade_byte_write(reg_a5, phase_byte, phase_run);
}
#else
void simulation_task_begin() {
    const RegisterImage kept;
    g_game_mode = game_mode_simulation;
    // Both sides are marked absent first and one is then filled in, so exactly one side plays,
    // whatever an earlier game left in the rules.
    g_sim_rules.p1_ship_type = g_sim_rules.p1_doll = SIM_RULES_SIDE_ABSENT;
    g_sim_rules.p2_ship_type = g_sim_rules.p2_doll = SIM_RULES_SIDE_ABSENT;
    // Bit 0 of the mask decides alone: masks 1 and 3 give player 1, masks 0 and 2 give player 2.
    if ((g_attract_start_mask & 1) != 0) {
        g_sim_rules.p1_ship_type = first_ship_type;
        g_sim_rules.p1_doll = first_power_style;
    } else {
        g_sim_rules.p2_ship_type = first_ship_type;
        g_sim_rules.p2_doll = first_power_style;
    }
    g_game_frame_ran = 0;
    g_bomb_panel_seen = 0;
    g_replay_file_finalized = 0;
    g_sim_rules.extend = no_extend;
    // A finished run leaves step at 19, which would make the new run begin at the door check.
    rules_step(0);
    g_sim_rules.difficulty = very_hard;
    g_sim_rules.round = second_round;
    g_sim_rules.stage = first_stage;
    g_sim_rules.ship_stock = first_ship_stock;
    reg_set_w(reg_d0, task_game);
    task_start();
    // The new task's stage is set through the a0 that task_start leaves, so this has to follow the
    // call directly.
    arcade_word_write(reg_a0, game_task_stage_word, static_cast<std::uint16_t>(g_sim_rules.stage));
    stage_doors_clear();
    text_layer_default_palette();
    kept.restore();
    // Follows the restore because task_start and the calls after it may have changed the register
    // that finds the record.
    arcade_byte_write(reg_a5, phase_byte, phase_run);
}
#endif

#if EMBER_EDITION
void simulation_task_run() {
    const RegisterImage kept;
    bool doors_open = false;
    stage_doors_update();
    // Read once, so a step set below is acted on at the next call, never in the same one.
    const std::int16_t step = g_sim_rules.step;
    switch (step) {
    case 0:
        stage_doors_open_request();
        rules_step(step_doors_requested);
        break;
    case step_fade:
        fade_reset();
        // Moves itself on to 3, as the counting default is not reached from here; the fade reset
        // therefore adds no frame to the count.
        rules_step(step_fade + 1);
        break;
    case step_rules:
        rules_apply();
        // Input stays locked from here until the first-frame step has seen the game run.
        g_pad_input_locked = 1;
        if (ember_D_00290DC0 != 0) {
            // Raised for one step: the next call, at step 17, lowers it again.
            ember_D_00290DBC = 1;
            // Must follow rules_apply, which starts the ships, so that the kept values are the
            // last ones written in this step.
            g_p1_max_hits = static_cast<std::uint16_t>(ember_D_00290DB8);
            g_p2_max_hits = static_cast<std::uint16_t>(ember_D_00290DB4);
        }
        rules_step(step_hand_over_end);
        break;
    case step_hand_over_end:
        ember_D_00290DBC = 0;
        rules_step(ember_step_intro);
        break;
    case ember_step_intro:
        // Stays at this step for as long as the score panel's intro is running.
        if (g_score_panel_intro == 0) rules_step(ember_step_first_frame);
        break;
    case ember_step_first_frame:
        // Repeated on each call while waiting, so the counters have just been reset when the
        // game's first frame is noticed.
        frame_counters_reset();
        if (g_game_frame_ran != 0) {
            rules_step(ember_step_doors_open);
            g_pad_input_locked = 0;
            // The round is 1 here, which replaces the 0 that the begin phase put in g_loop.
            g_loop = static_cast<std::uint16_t>(g_sim_rules.round);
            enemies_resume();
            fade_reset();
            if (g_sim_rules.stage == 0) music_play_bgm2();
        }
        break;
    case ember_step_doors_open:
        stage_doors_open_requested_check();
        // The check answers in cond_flag, where 0 means open; it is read at once, before another
        // call can change it.
        doors_open = cond_flag == 0;
        break;
    default:
        rules_step(static_cast<std::int16_t>(step + 1));
        break;
    }
    kept.restore();
    // Held back until after the restore, because the write needs the task's own reg_a5.
    if (doors_open) arcade_byte_write(reg_a5, phase_byte, phase_stop);
}
#else
void simulation_task_run() {
    const RegisterImage kept;
    bool doors_open = false;
    stage_doors_update();
    const std::int16_t step = g_sim_rules.step;
    if (step == 0) {
        stage_doors_open_request();
        rules_step(step_doors_requested);
    } else if (step < step_rules) {
        // Steps 1 to 15 count up by one a call; a negative step is left as it is.
        if (step > 0) rules_step(static_cast<std::int16_t>(step + 1));
    } else if (step == step_rules) {
        rules_apply();
        rules_step(step_intro);
        // Unlocked again at the first-frame step, so the player has no control during the score
        // panel's intro.
        g_pad_input_locked = 1;
    } else if (step == step_intro) {
        if (g_score_panel_intro == 0) rules_step(step_first_frame);
    } else if (step == step_first_frame) {
        frame_counters_reset();
        // Nothing moves on until the game task has run a frame since the ships were handed over;
        // that is what unlocks input and resumes the enemies.
        if (g_game_frame_ran != 0) {
            rules_step(step_doors_open);
            g_pad_input_locked = 0;
            g_loop = static_cast<std::uint16_t>(g_sim_rules.round);
            enemies_resume();
            if (g_sim_rules.stage == 0) music_play_bgm2();
        }
    } else if (step == step_doors_open) {
        stage_doors_open_requested_check();
        // A cond_flag of 0 means the doors are open; otherwise the step stays at 19 and the check
        // is repeated at the next call.
        doors_open = cond_flag == 0;
    } else {
        rules_step(static_cast<std::int16_t>(step + 1));
    }
    kept.restore();
    if (doors_open) arcade_byte_write(reg_a5, phase_byte, phase_stop);
}
#endif

// Passes the rules in registers: d0 and d1 for player 1's ship and doll, d2 and d3 for player 2's.
// An absent side goes over as 255 in both of its registers.
void simulation_ships_start() {
    const RegisterImage kept;
    reg_d0 = zero_extended(g_sim_rules.p1_ship_type);
    reg_d1 = zero_extended(g_sim_rules.p1_doll);
    reg_d2 = zero_extended(g_sim_rules.p2_ship_type);
    reg_d3 = zero_extended(g_sim_rules.p2_doll);
    reg_d4 = 1;
    // Cleared before the ships are applied, so the first-frame step can be satisfied only by a
    // frame that runs from here on.
    g_game_frame_ran = 0;
    ship_select_apply();
    kept.restore();
}

void task_stop_self_entry() { task_stop_self(); }
