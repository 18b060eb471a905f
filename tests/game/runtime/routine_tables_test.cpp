#include "game/runtime/routine_table.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/bosses/stage1_boss.hpp"
#include "game/bosses/stage3_midboss.hpp"
#include "game/bosses/stage5_midboss_5.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/ending.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/menus/test_mode.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/enemies/scenery.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_task.hpp"
#include "game/play/items.hpp"
#include "game/play/objects_task.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_shots.hpp"
#include "game/runtime/multiply_routines.hpp"
#include "game/runtime/task.hpp"

namespace routine_tables_test_cases {

// Whether an entry leaves a routine out. A table of records of routines adds an overload for
// its record that is true when any of the record's routines is null.
constexpr bool has_null(Routine routine) { return routine == nullptr; }
constexpr bool has_null(const TestScreenRoutines& pair) { return pair.begin == nullptr || pair.update == nullptr; }

// One routine table as the registry sees it: its name, how to find its null entries and the
// entries that are null by documentation (in ascending order).
struct RoutineTableView {
    const char* name;
    std::vector<std::size_t> (*null_entries)();
    std::span<const std::size_t> documented_nulls;
};

template <const auto& Table>
std::vector<std::size_t> null_entries_of() {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < Table.size(); ++i) {
        if (has_null(Table[i])) found.push_back(i);
    }
    return found;
}

template <const auto& Table>
constexpr RoutineTableView routine_table(const char* name,
                                         std::span<const std::size_t> documented_nulls = {}) {
    return {name, &null_entries_of<Table>, documented_nulls};
}

// Type 18 has no routine by design; the others wait for the owners of those screens and
// objects (task_types.cpp names the routine of each). Providing one takes its type off here.
constexpr std::size_t task_types_without_routine[] = {18};
// Step 0 means "no step": the slot update never calls through it.
constexpr std::size_t player_slot_steps_without_routine[] = {0};
// Draw layers 6 and 7 have no routine: a pickup spawned with them is not drawn.
constexpr std::size_t pickup_draw_layers_without_routine[] = {6, 7};
// Move 6 is the stage-5 carrier's dying: no move step runs while it dies.
constexpr std::size_t stage5_midboss5_moves_without_routine[] = {6};
// Panel step 0 is "off": the panel update never calls through it.
constexpr std::size_t continue_steps_without_routine[] = {0};

// Every routine table of the game, one line each.
constexpr RoutineTableView routine_tables[] = {
    routine_table<task_routines>("task_routines", task_types_without_routine),
    routine_table<multiply_d1_routines>("multiply_d1_routines"),
    routine_table<multiply_d7_routines>("multiply_d7_routines"),
    routine_table<player_slot_steps>("player_slot_steps", player_slot_steps_without_routine),
    routine_table<player_panel_steps>("player_panel_steps"),
    routine_table<objects_frame_steps>("objects_frame_steps"),
    routine_table<bullet_case_routines>("bullet_case_routines"),
    routine_table<pickup_spawn_init_table>("pickup_spawn_init_table"),
    routine_table<pickups_update_loop_table>("pickups_update_loop_table"),
    routine_table<entity_draw_layer_routines>("entity_draw_layer_routines", pickup_draw_layers_without_routine),
    routine_table<item_kind_routines>("item_kind_routines"),
    routine_table<player_shot_update_routines>("player_shot_update_routines"),
    routine_table<effect_draw_routines>("effect_draw_routines"),
    routine_table<debris_start_routines>("debris_start_routines"),
    routine_table<spark_velocity_routines>("spark_velocity_routines"),
    routine_table<g_enemy_first_routines>("g_enemy_first_routines"),
    routine_table<g_enemy_routines>("g_enemy_routines"),
    routine_table<g_enemy_first_routines_high>("g_enemy_first_routines_high"),
    routine_table<g_enemy_routines_high>("g_enemy_routines_high"),
    routine_table<g_enemy_path_commands>("g_enemy_path_commands"),
    routine_table<scroll_event_routines>("scroll_event_routines"),
    routine_table<scroll_sound_routines>("scroll_sound_routines"),
    routine_table<stage3_midboss_mode_routines>("stage3_midboss_mode_routines"),
    routine_table<stage3_midboss2_state_routines_1>("stage3_midboss2_state_routines_1"),
    routine_table<stage5_midboss5_move_routines>("stage5_midboss5_move_routines", stage5_midboss5_moves_without_routine),
    routine_table<stage1_scenery_setups>("stage1_scenery_setups"),
    routine_table<stage2_scenery_setups>("stage2_scenery_setups"),
    routine_table<stage3_scenery_setups>("stage3_scenery_setups"),
    routine_table<stage4_scenery_setups>("stage4_scenery_setups"),
    routine_table<stage5_scenery_setups>("stage5_scenery_setups"),
    routine_table<p1_laser_part_routines>("p1_laser_part_routines"),
    routine_table<p2_laser_part_routines>("p2_laser_part_routines"),
    routine_table<attract_step_routines>("attract_step_routines"),
    routine_table<continue_step_routines>("continue_step_routines", continue_steps_without_routine),
    routine_table<stage2_boss_mode_routines>("stage2_boss_mode_routines"),
    routine_table<stage2_boss_move_routines>("stage2_boss_move_routines"),
    routine_table<stage2_boss_anim_routines>("stage2_boss_anim_routines"),
    routine_table<stage2_boss_fire_routines>("stage2_boss_fire_routines"),
    routine_table<stage2_boss_draw_routines>("stage2_boss_draw_routines"),
    routine_table<stage3_boss_mode_routines>("stage3_boss_mode_routines"),
    routine_table<stage3_boss_move_routines>("stage3_boss_move_routines"),
    routine_table<stage3_boss_fire_routines>("stage3_boss_fire_routines"),
    routine_table<stage3_boss_anim_routines>("stage3_boss_anim_routines"),
    routine_table<stage3_boss_draw_routines>("stage3_boss_draw_routines"),
    routine_table<menu_page_routines>("menu_page_routines"),
    routine_table<stage1_boss_blast_sounds>("stage1_boss_blast_sounds"),
    routine_table<stage1_boss_rotor_draw_routines>("stage1_boss_rotor_draw_routines"),
    routine_table<test_screen_routines>("test_screen_routines"),
    routine_table<test_system_value_printers>("test_system_value_printers"),
    routine_table<test_game_value_printers>("test_game_value_printers"),
    routine_table<test_sound_requests>("test_sound_requests"),
    routine_table<simulation_task_routines>("simulation_task_routines"),
#if !EMBER_EDITION
    routine_table<ending_task_table_2>("ending_task_table_2"),
#endif
};

std::vector<std::size_t> as_vector(std::span<const std::size_t> indices) {
    return {indices.begin(), indices.end()};
}

// A null entry would crash the first call through it, long after the table was written; the
// documented ones fault with a message instead, and a filled one must leave the list.
TEST(RoutineTables, NoEntryIsNullExceptTheDocumentedOnes) {
    for (const RoutineTableView& table : routine_tables) {
        SCOPED_TRACE(table.name);
        EXPECT_EQ(table.null_entries(), as_vector(table.documented_nulls));
    }
}

// The check itself finds a null that nobody documented, wherever it lies.
constexpr std::array<Routine, 4> planted_null_routines{
    {multiply_d1_by_1, multiply_d1_by_2, nullptr, multiply_d1_by_4}};
constexpr std::array<Routine, 2> planted_last_null_routines{{multiply_d1_by_1, nullptr}};
TEST(RoutineTables, TheCheckFindsAnUndocumentedNull) {
    static constexpr std::size_t documented[] = {3};
    constexpr RoutineTableView planted[] = {
        routine_table<planted_null_routines>("planted_null_routines"),
        routine_table<planted_null_routines>("planted_null_routines", documented),
        routine_table<planted_last_null_routines>("planted_last_null_routines"),
    };
    for (const RoutineTableView& table : planted) {
        SCOPED_TRACE(table.name);
        EXPECT_NE(table.null_entries(), as_vector(table.documented_nulls));
    }
    EXPECT_EQ(planted[0].null_entries(), std::vector<std::size_t>{2});
    EXPECT_EQ(planted[2].null_entries(), std::vector<std::size_t>{1});
}

TEST(RoutineTables, TheLookupReturnsTheEntry) {
    EXPECT_EQ(routine_at(multiply_d7_routines, 56), &multiply_d7_by_56);
    EXPECT_EQ(&routine_at(multiply_d1_routines, 63), &multiply_d1_routines[63]);
}

TEST(RoutineTableDeathTest, ALookupPastTheEndStopsWithItsFaultText) {
    EXPECT_DEATH(routine_at(multiply_d1_routines, 64),
                 "^Routine index past the end of its table: 64\n$");
    EXPECT_DEATH(routine_at(multiply_d7_routines, 0x10000, "Zoom factor without routine"),
                 "^Zoom factor without routine: 65536\n$");
}

}  // namespace routine_tables_test_cases
