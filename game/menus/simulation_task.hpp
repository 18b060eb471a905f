#pragma once
// The simulation task (task type 21): starts the simulation game (game mode 2), a one-player
// game at the boss of the first stage of the second round, on the hardest difficulty, with the
// ship stock setting's first value and no extend, played by the side that started it. It starts
// the game task, hands the ships over once the stage doors have closed, waits for the game's
// first frame and for the doors to open, and stops itself; the game task runs the game on. The
// attract sequence's mode-2 step starts it (no menu page of this build leaves for that step).
// A simulation game is no practice run: it is not recorded and opens no result menu.

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/runtime/registers.hpp"

// The rules the task starts the game with: signed 16-bit words at fixed offsets, kept after the
// task has stopped (the second edition reads them during its game).
struct SimRules {
    std::int16_t p1_ship_type;  // 0x00  255: player 1 does not play
    std::int16_t p1_doll;       // 0x02  power style; 255 with the ship
    std::int16_t p2_ship_type;  // 0x04
    std::int16_t p2_doll;       // 0x06
    std::int16_t difficulty;    // 0x08  3 very hard
    std::int16_t round;         // 0x0A  1 the second round
    std::int16_t stage;         // 0x0C  stage of the round; 0 also starts background music 2
    std::int16_t ship_stock;    // 0x0E  the ship stock setting's value
    std::int16_t extend;        // 0x10  3 no extend
    std::int16_t chosen_doll;   // 0x12  the second edition: the doll value of the ship select
    std::int16_t step;          // 0x14  the run phase's step
};
static_assert(sizeof(SimRules) == 0x16 && offsetof(SimRules, difficulty) == 0x08 &&
              offsetof(SimRules, extend) == 0x10 && offsetof(SimRules, step) == 0x14);
static_assert(std::is_trivially_copyable_v<SimRules> && std::is_standard_layout_v<SimRules>);
extern SimRules g_sim_rules;

inline constexpr std::int16_t SIM_RULES_SIDE_ABSENT = 255;

// The phases' routines: begin, run, stop (task_stop_self).
inline constexpr std::size_t SIMULATION_TASK_PHASES = 3;
extern const std::array<Routine, SIMULATION_TASK_PHASES> simulation_task_routines;

// Task routine of type 21 (reg_a5 = the task record; phase byte +3): phase 0 begin, 1 run, 2 stop;
// any other phase does nothing.
void simulation_task();
// Phase 0: game mode 2, the rules, the game task started at the rules' stage, the doors cleared,
// the text layer cleared and text palette 0 from the default text palette; phase 1.
// The second edition keeps the ships and dolls of its ship select and runs every game at
// difficulty 3, extend setting 3, loop 1: in its first round (ember_D_00290DC0 0) the ship stock
// setting follows the chosen doll (2 gives 3, 6 gives 1, else 0) and the ship select's game task
// runs on; in its second round the ship stock setting is 3, the scores and largest chains of the
// first round are kept and a new game task starts. It writes "ember round[%d]\n".
// keeps: d0-d7, a0-a6
void simulation_task_begin();
// Phase 1, once a frame: the doors' update, then the rules' step (0 doors open request; 1-15
// count; 16 the rules into the game's settings and the ships handed over, input locked; 17 the
// score panel intro's end; 18 the first game frame: input free, the round, enemies resumed,
// music; 19 phase 2 once the doors report open).  keeps: d0-d7, a0-a6
// The second edition: 2 also resets the fades; 16 in the second round also arms the score
// hand-over (ember_D_00290DBC) and gives back the largest chains; 17 ends the hand-over; 18 the
// score panel intro's end; 19 the first game frame (music only after it); 20 the doors.
void simulation_task_run();
// The rules' ships to ship_select_apply, starting the players.  keeps: d0-d7, a0-a6
void simulation_ships_start();
// task_stop_self under the task's own name; nothing calls it.
void task_stop_self_entry();
