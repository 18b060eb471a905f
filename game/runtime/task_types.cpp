// The task types: their priorities and routines, behind one checked lookup.
#include "game/runtime/task.hpp"

#include <array>

#include "game/enemies/ground.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/game_task.hpp"
#include "game/play/hud.hpp"
#include "game/play/objects_task.hpp"
#include "game/play/players.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/routine_table.hpp"
#include "game/saves/replay_task.hpp"

TaskTypeEntry g_task_table[TASK_TYPE_COUNT] = {
    {{0, 0}, 9, 0},   // 0 score
    {{0, 0}, 26, 0},  // 1 ground
    {{0, 0}, 28, 0},  // 2 player 1
    {{0, 0}, 27, 0},  // 3 player 2
    {{0, 0}, 9, 0},   // 4 player panel
    {{0, 0}, 24, 0},  // 5 objects
    {{0, 0}, 10, 0},  // 6 stage clear
    {{0, 0}, 30, 0},  // 7 ending
    {{0, 0}, 10, 0},  // 8 attract
    {{0, 0}, 10, 0},  // 9 ship select
    {{0, 0}, 31, 0},  // 10 game flow
    {{0, 0}, 10, 0},  // 11 join select
    {{0, 0}, 9, 0},   // 12 name entry
    {{0, 0}, 11, 0},  // 13 continue
    {{0, 0}, 20, 0},  // 14 game over
    {{0, 0}, 30, 0},  // 15 staff roll
    {{0, 0}, 30, 0},  // 16 test mode
    {{0, 0}, 10, 0},  // 17 selection, second step
    {{0, 0}, 10, 0},  // 18 no routine
    {{0, 0}, 30, 0},  // 19 clear bonus
    {{0, 0}, 8, 0},   // 20 replay
    {{0, 0}, 8, 0},   // 21 simulation
};

// The routine of each type, named beside its entry. Type 18 has none: starting or running it is a
// program fault, and so is starting a type whose entry is empty. The routine-table test lists
// the empty entries, so whoever fills one takes it off that list.
constexpr std::array<Routine, TASK_TYPE_COUNT> task_routines{{
    score_task,
    ground_task,
    player1_task,
    player2_task,
    player_panel_task,
    objects_task,
    stage_clear_task,
    ending_task,
    attract_task,
    ship_select_task,
    game_task,
    join_select_task,
    name_entry_task,
    continue_task,
    game_over_task,
    credits_task,
    test_mode_task,  // started by nothing in the game
    select_step2_task,
    nullptr,  // 18 none
    clear_bonus_task,
    replay_task,
    simulation_task,
}};

namespace {

// The fault text of both a type past the table and a type without routine.
constexpr const char* TASK_TYPE_FAULT = "Task type without routine";

// Set only by tests; empty in the game.
Routine g_task_routine_overrides[TASK_TYPE_COUNT];

}  // namespace

bool task_type_has_routine(std::uint16_t type) {
    if (type >= TASK_TYPE_COUNT) return false;
    return g_task_routine_overrides[type] != nullptr || task_routines[type] != nullptr;
}

Routine task_routine_at(std::uint16_t type) {
    const Routine own = routine_at(task_routines, type, TASK_TYPE_FAULT);
    const Routine routine = g_task_routine_overrides[type] ? g_task_routine_overrides[type] : own;
    if (!routine) routine_table_fatal(TASK_TYPE_FAULT, type);
    return routine;
}

void task_routine_override(std::uint16_t type, Routine routine) {
    if (type < TASK_TYPE_COUNT) g_task_routine_overrides[type] = routine;
}
