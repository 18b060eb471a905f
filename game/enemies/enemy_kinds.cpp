// The kind tables: three routines per kind number. The numbers that no kind uses run as the null
// kind; every other number runs as the dummy kind (its spawn produces nothing) until a kind's own
// routines take its entries.
#include <array>
#include <cstddef>

#include "game/bosses/final_boss.hpp"
#include "game/bosses/stage1_midboss.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage2_midboss.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/bosses/stage1_boss.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/bosses/stage3_midboss.hpp"
#include "game/bosses/stage5_midboss_3.hpp"
#include "game/bosses/stage5_midboss_4.hpp"
#include "game/bosses/stage5_midboss_5.hpp"
#include "game/enemies/battleships.hpp"
#include "game/enemies/carriers.hpp"
#include "game/enemies/ground_turrets.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_mid_test.hpp"
#include "game/enemies/hatch_gunner.hpp"
#include "game/enemies/helicopters.hpp"
#include "game/enemies/launched_ships.hpp"
#include "game/enemies/midsize_flyers.hpp"
#include "game/enemies/midsize_tanks.hpp"
#include "game/enemies/signal_timer.hpp"
#include "game/enemies/small_flyers.hpp"
#include "game/enemies/small_tanks.hpp"
#include "game/enemies/spawners.hpp"
#include "game/enemies/stage5_enemy.hpp"
#include "game/enemies/stage2_installations.hpp"
#include "game/enemies/stage3_cloud.hpp"
#include "game/enemies/stage3_guns.hpp"
#include "game/enemies/stage4_installations.hpp"
#include "game/enemies/stage4_turrets.hpp"
#include "game/enemies/test_objects.hpp"
#include "game/enemies/warning_sign.hpp"
#include "game/enemies/wave_cannon.hpp"
#include "game/enemies/wing_gunners.hpp"

namespace {

// Builds the lookup tables that turn a kind number into its routines, at compile time. Both
// builders first fill a table with defaults, chosen by this test, and then lay the rows of
// kind_rows over them. Kinds 0 to 127 go into one pair of tables and 128 to 255 into a second
// pair, indexed from 128. In each pair one table holds the first routine per kind and the other
// holds start and per-frame routines side by side. The null ranges leave a gap at 176, which has a
// row of its own.
constexpr bool null_kind(std::size_t kind) { return (kind >= 167 && kind <= 175) || kind >= 177; }

// The kinds that have their own routines: number, first, start, per-frame.
struct KindRow {
    // The full kind number, not an index into a table; the builders subtract their base from it. A
    // number of 256 or more would fall outside both halves and be dropped without an error.
    std::size_t kind;
    // The three routines end up in two different tables: first goes to the table with one entry
    // per kind, while start and frame become neighbours in the paired table. The first routines
    // defined here just set an entity count; the start and frame routines here do the removing.
    Routine first, start, frame;
};
// Rows are placed by their number, so their order here is free, but if a number were listed twice
// the later row would win silently. A row also overrides the null default, so giving a routine set
// to a kind in the null range needs no change to null_kind. Kinds may share routines: 5 and 37 are
// identical, as are 6 and 38 and so on up to 12 and 44, and 32 to 35 run one spawner. Kinds 55 to
// 58 differ in first and start but share stage3_gun_a per frame. Numbers such as 0, 29 and 45 to
// 47 have no row and stay dummies.
constexpr KindRow kind_rows[] = {
    {1, item_test_count_0, item_test_begin, item_test_update},
    {2, explosion_test_first, explosion_test_setup, explosion_test_main},
    {3, debris_test_first, debris_test_setup, debris_test_main},
    {4, wreck_test_first, wreck_test_setup, wreck_test_main},
    {5, heli_a_first, heli_a_start, heli_a}, {37, heli_a_first, heli_a_start, heli_a},
    {6, heli_b_first, heli_b_start, heli_b}, {38, heli_b_first, heli_b_start, heli_b},
    {7, heli_c_first, heli_c_start, heli_c}, {39, heli_c_first, heli_c_start, heli_c},
    {8, heli_d_first, heli_d_start, heli_d}, {40, heli_d_first, heli_d_start, heli_d},
    {9, heli_e_first, heli_e_start, heli_e}, {41, heli_e_first, heli_e_start, heli_e},
    {10, heli_f_first, heli_f_start, heli_f}, {42, heli_f_first, heli_f_start, heli_f},
    {11, heli_g_first, heli_g_start, heli_g}, {43, heli_g_first, heli_g_start, heli_g},
    {12, heli_h_first, heli_h_start, heli_h}, {44, heli_h_first, heli_h_start, heli_h},
    {13, stage1_midboss_first, stage1_midboss_start, stage1_midboss_main},
    {16, small_tank_a_first, small_tank_a_start, small_tank_a},
    {17, small_tank_b_first, small_tank_b_start, small_tank_b},
    {21, stage3_carrier_first, stage3_carrier_start, stage3_carrier},
    {23, battleship_b_first, battleship_b_start, battleship_b},
    {24, battleship_c_first, battleship_c_start, battleship_c},
    {26, large_tank_first, large_tank_start, large_tank},
    {27, hatch_gunner_first, hatch_gunner_start, hatch_gunner},
    {28, stage1_midboss_wreck_first, stage1_midboss_wreck_start, stage1_midboss_wreck},
    {32, enemy_spawner_first, enemy_spawner_setup, enemy_spawner_main},
    {33, enemy_spawner_first, enemy_spawner_setup, enemy_spawner_main},
    {34, enemy_spawner_first, enemy_spawner_setup, enemy_spawner_main},
    {35, enemy_spawner_first, enemy_spawner_setup, enemy_spawner_main},
    {48, stage2_boss_first, stage2_boss_start, stage2_boss_main},
    {49, warning_sign_first, warning_sign_start, warning_sign},
    {50, stage2_boss_shoulder_bullet_first, stage2_boss_shoulder_bullet_start, stage2_boss_shoulder_bullet},
    {51, stage2_boss_spread_bullet_first, stage2_boss_spread_bullet_start, stage2_boss_spread_bullet},
    {52, stage2_boss_cannon_shell_first, stage2_boss_cannon_shell_start, stage2_boss_cannon_shell},
    {53, stage2_boss_dropped_bomb_first, stage2_boss_dropped_bomb_start, stage2_boss_dropped_bomb},
    {54, battleship_first, battleship_start, battleship},
    {64, stage4_boss_first, stage4_boss_start, stage4_boss_main},
    {65, stage4_boss_missile_first, stage4_boss_missile_start, stage4_boss_missile},
    {66, stage4_boss_cutter_first, stage4_boss_cutter_start, stage4_boss_cutter},
    {69, stage5_small_turret_first, stage5_small_turret_start, stage5_small_turret},
    {70, stage5_bee_hatch_first, stage5_bee_hatch_start, stage5_bee_hatch},
    {72, stage5_small_spider_turret_first, stage5_small_spider_turret_start, stage5_small_spider_turret},
    {73, stage5_small_spider_head_first, stage5_small_spider_head_start, stage5_small_spider_head},
    {74, stage5_large_spider_turret_first, stage5_large_spider_turret_start, stage5_large_spider_turret},
    {75, stage5_large_spider_head_first, stage5_large_spider_head_start, stage5_large_spider_head},
    {77, stage2_boss_ripple_first, stage2_boss_ripple_start, stage2_boss_ripple},
    {84, stage5_spiderling_first, stage5_spiderling_start, stage5_spiderling},
    {85, stage5_bee_drone_first, stage5_bee_drone_start, stage5_bee_drone},
    {86, stage5_anim_test_a_first, stage5_anim_test_a_start, stage5_anim_test_a},
    {87, stage5_anim_test_b_first, stage5_anim_test_b_start, stage5_anim_test_b},
    {127, map_cell_test_first, map_cell_test_setup, map_cell_test_main},
    {135, shooter_drone_first, shooter_drone_start, shooter_drone},
    {140, stage2_midboss_first, stage2_midboss_start, stage2_midboss},
    {144, stage2_blooming_base_first, stage2_blooming_base_start, stage2_blooming_base},
    {145, stage2_long_warehouse_first, stage2_long_warehouse_start, stage2_long_warehouse},
    {146, stage2_square_warehouse_first, stage2_square_warehouse_start, stage2_square_warehouse},
    {147, stage2_gymnasium_first, stage2_gymnasium_start, stage2_gymnasium},
    {148, stage2_sliding_gun_first, stage2_sliding_gun_start, stage2_sliding_gun},
    {150, stage2_wrecker_gun_first, stage2_wrecker_gun_start, stage2_wrecker_gun},
    {152, stage2_boss_hangar_first, stage2_boss_hangar_start, stage2_boss_hangar},
    {153, stage3_boss_drone_first, stage3_boss_drone_start, stage3_boss_drone},
    {154, stage3_boss_lid_bullet_first, stage3_boss_lid_bullet_start, stage3_boss_lid_bullet},
    {155, stage4_gate_first, stage4_gate_start, stage4_gate},
    {156, stage4_lift_first, stage4_lift_start, stage4_lift},
    {157, stage4_heavy_cannon_first, stage4_heavy_cannon_start, stage4_heavy_cannon},
    {158, stage4_heavy_cannon_casing_first, stage4_heavy_cannon_casing_start, stage4_heavy_cannon_casing},
    {159, stage4_wave_cannon_first, stage4_wave_cannon_start, stage4_wave_cannon},
    {160, stage3_boss_first, stage3_boss_start, stage3_boss_main},
    {161, stage4_reactor_first, stage4_reactor_start, stage4_reactor},
    {162, crane_turret_first, crane_turret_start, crane_turret},
    {163, rail_turret_first, rail_turret_start, rail_turret},
    {164, stage4_tachyon_particle_first, stage4_tachyon_particle_start, stage4_tachyon_particle},
    {165, mid_test_count_0, mid_test_begin, mid_test_update},
    {166, formation_fire_timer_first, formation_fire_timer_setup, formation_fire_timer_main},
    {20, stage3_cloud_first, stage3_cloud_start, stage3_cloud},
    {18, stage3_midboss_first, stage3_midboss_start, stage3_midboss_main},
    {19, stage3_midboss_pod_first, stage3_midboss_pod_start, stage3_midboss_pod},
    {71, stage5_midboss3_first, stage5_midboss3_start, stage5_midboss3_main},
    {67, stage5_midboss4_arrival_first, stage5_midboss4_arrival_start, stage5_midboss4_arrival},
    {68, stage5_midboss4_first, stage5_midboss4_start, stage5_midboss4_main},
    {83, stage5_midboss4_wave_beam_first, stage5_midboss4_wave_beam_start, stage5_midboss4_wave_beam},
    {76, stage5_midboss5_first, stage5_midboss5_start, stage5_midboss5_main},
    {78, stage5_midboss5_small_missile_first, stage5_midboss5_small_missile_start, stage5_midboss5_small_missile},
    {79, stage5_midboss5_small_blast_first, stage5_midboss5_small_blast_start, stage5_midboss5_small_blast},
    {80, stage5_midboss5_large_missile_first, stage5_midboss5_large_missile_start, stage5_midboss5_large_missile},
    {81, stage5_midboss5_large_blast_first, stage5_midboss5_large_blast_start, stage5_midboss5_large_blast},
    {82, stage5_midboss5_drone_first, stage5_midboss5_drone_start, stage5_midboss5_drone},
    {88, stage5_midboss5_spin_drone_first, stage5_midboss5_spin_drone_start, stage5_midboss5_spin_drone},
    {22, hover_gunner_first, hover_gunner_start, hover_gunner},
    {25, signal_timer_first, signal_timer_start, signal_timer},
    {55, stage3_gun_a_first, stage3_gun_a_start, stage3_gun_a},
    {56, stage3_gun_b_first, stage3_gun_b_start, stage3_gun_a},
    {57, stage3_gun_c_first, stage3_gun_c_start, stage3_gun_a},
    {58, stage3_gun_d_first, stage3_gun_d_start, stage3_gun_a},
    {59, stage3_large_gun_first, stage3_large_gun_start, stage3_large_gun},
    {60, wing_gunner_first, wing_gunner_start, wing_gunner},
    {61, small_tank_c_first, small_tank_c_start, small_tank_c},
    {62, small_flyer_a_first, small_flyer_a_start, small_flyer_a},
    {63, small_flyer_b_first, small_flyer_b_start, small_flyer_b},
    {89, flyer_spawner_first, flyer_spawner_start, flyer_spawner},
    {128, mid_flyer_a_first, mid_flyer_a_start, mid_flyer_a},
    {129, mid_flyer_b_first, mid_flyer_b_start, mid_flyer_b},
    {130, mid_flyer_c_first, mid_flyer_c_start, mid_flyer_c},
    {131, mid_flyer_d_first, mid_flyer_d_start, mid_flyer_d},
    {149, mid_flyer_e_first, mid_flyer_e_start, mid_flyer_e},
    {132, mid_tank_vertical_first, mid_tank_vertical_start, mid_tank_vertical},
    {136, mid_tank_horizontal_first, mid_tank_horizontal_start, mid_tank_horizontal},
    {151, mid_tank_horizontal_b_first, mid_tank_horizontal_b_start, mid_tank_horizontal_b},
    {133, item_carrier_first, item_carrier_start, item_carrier},
    {134, bomb_carrier_first, bomb_carrier_start, item_carrier},
    {138, bee_container_first, bee_container_start, bee_container},
    {139, star_container_first, star_container_start, star_container},
    {142, ground_turret_a_first, ground_turret_a_start, ground_turret_a},
    {137, ground_turret_b_first, ground_turret_b_start, ground_turret_b},
    {143, ground_turret_c_first, ground_turret_c_start, ground_turret_c},
    {141, water_flower_turret_first, water_flower_turret_start, water_flower_turret},
    {14, stage1_boss_first, stage1_boss_start, stage1_boss_main},
    {15, stage1_boss_breakable_bullet_first, stage1_boss_breakable_bullet_start, stage1_boss_breakable_bullet},
    {30, stage1_boss_shell_first, stage1_boss_shell_start, stage1_boss_shell},
    {31, stage1_boss_breakable_bullet_b_first, stage1_boss_breakable_bullet_b_start, stage1_boss_breakable_bullet_b},
    {36, stage1_boss_entrance_first, stage1_boss_entrance_start, stage1_boss_entrance},
    {176, stage5_boss_first, stage5_boss_start, stage5_boss_main},
};

// Makes the one-entry-per-kind table for the 128 kinds that begin at base. Entry i belongs to kind
// base + i, so with base 128 the routine of kind 144 is at index 16. The defaults must be written
// before the rows, or they would wipe out the kinds' own routines.
constexpr std::array<Routine, 128> first_routines(std::size_t base) {
    std::array<Routine, 128> table{};
    // With base 128, entries 39 to 47 (kinds 167 to 175) and 49 to 127 (177 to 255) get the null
    // routine. Entry 48 is kind 176, which receives the dummy here and its own routine in the next
    // loop. With base 0 no entry is null.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = null_kind(base + i) ? enemy_pattern_count_0 : dummy_enemy_first;
    // The lower bound is tested first because the numbers are unsigned: for kind 5 and base 128
    // the subtraction would wrap to a huge index.
    for (const KindRow& row : kind_rows)
        if (row.kind >= base && row.kind < base + 128) table[row.kind - base] = row.first;
    return table;
}
// Makes the paired table for the same 128 kinds, two entries a kind: start at twice the index,
// per-frame at the odd entry after it. Kind 48 with base 0 uses entries 96 and 97. Whoever reads
// the table has to double the index in the same way.
constexpr std::array<Routine, 256> routines(std::size_t base) {
    std::array<Routine, 256> table{};
    // Counts kinds, not entries, so 128 passes fill all 256 places and leave no null pointer in
    // the table, even for numbers without a row.
    for (std::size_t i = 0; i < 128; ++i) {
        const bool null = null_kind(base + i);
        // Both halves of a pair come from the same null test, so a kind cannot start as a null
        // kind and then run as a dummy.
        table[2 * i] = null ? enemy_remove_entry_entry : dummy_enemy_main;
        table[2 * i + 1] = null ? enemy_remove_entry : dummy_enemy_main_b;
    }
    // Start and frame are replaced together from one row, which keeps them from belonging to
    // different kinds.
    for (const KindRow& row : kind_rows) {
        // Rows of the other half are skipped: kind 135 is passed over with base 0, and with base
        // 128 it becomes index 7 and fills entries 14 and 15.
        if (row.kind < base || row.kind >= base + 128) continue;
        table[2 * (row.kind - base)] = row.start;
        table[2 * (row.kind - base) + 1] = row.frame;
    }
    return table;
}

}  // namespace

// The builders are constexpr and their inputs are constants, so the four tables are filled before
// any run-time initialisation and can be read by other static initialisers. For kinds below 128
// the kind number is the index.
const std::array<Routine, 128> g_enemy_first_routines = first_routines(0);
// For kinds below 128, start is at 2 * kind and per-frame at 2 * kind + 1.
const std::array<Routine, 256> g_enemy_routines = routines(0);
// Indexed by kind - 128, so kind 176 is entry 48; using the full number would read past the end.
const std::array<Routine, 128> g_enemy_first_routines_high = first_routines(128);
// Kind 176 has its start at entry 96 and its per-frame routine at 97.
const std::array<Routine, 256> g_enemy_routines_high = routines(128);

// The null kind holds one entity until the next sweep and frees its slot in its start.
void enemy_pattern_count_0() { enemy_set_entity_count(0); }
// Sits in the start places of the null kinds.
void enemy_remove_entry_entry() { enemy_remove(); }
// Sits in the per-frame places of the null kinds. It removes the enemy as well, so the outcome is
// the same whichever half of the pair is called.
void enemy_remove_entry() { enemy_remove(); }

// The dummy kind removes itself in its start, so a placement of it produces nothing.
void dummy_enemy_first() { enemy_set_entity_count(0); }
// Start entry of the dummy kind. It does the same as the null kind's, but a separate function
// keeps the two cases apart in the tables.
void dummy_enemy_main() { enemy_remove(); }
// Per-frame entry of the dummy kind, present so that the pair has a valid pointer in both places.
void dummy_enemy_main_b() { enemy_remove(); }
