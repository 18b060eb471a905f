/*
 * Writes the addresses that tie the game's tables together: a row names a table, a byte slot and a
 * target, and running it packs the target's address and stores it in the slot. The rows are
 * compile-time lists, and pointer_tables_init runs them in a fixed order. link_store_run does the
 * work for one row, including the optional check of the slot and the choice between two targets.
 * The same lists are handed out through link_store_lists together with those of other steps, and
 * link_rows_fault examines a list for rows that are bad or overlap.
 */
#include "game/tables/pointer_tables.hpp"

#include <utility>

#include "game/bosses/stage1_midboss.hpp"
#include "game/bosses/stage2_midboss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/battleships.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/hatch_gunner.hpp"
#include "game/enemies/launched_ships.hpp"
#include "game/enemies/small_tanks.hpp"
#include "game/enemies/stage4_installations.hpp"
#include "game/enemies/test_objects.hpp"
#include "game/enemies/wave_cannon.hpp"
#include "game/enemies/wing_gunners.hpp"
#include "game/play/bomb_tables.hpp"
#include "game/play/player_tables.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "game/tables/option_links.hpp"
#include "game/tables/player_shot_links.hpp"
#include "game/tables/tables_local.hpp"
#include "platform/host/arcade_address.hpp"

// Gives the host address to be packed. A target is either a routine or an object with a byte
// offset; the routine wins when it is set, and the offset is then not used.
const void* link_target_address(const LinkTarget& target) {
    // Routines are packed like data: the image holds code and data alike.
    if (target.routine != nullptr) return reinterpret_cast<const void*>(target.routine);
    // The offset is in bytes whatever the object's type, so a target can lie inside a table: a
    // link to frames.beam_rows with offset 64 points 64 bytes into it.
    return static_cast<const std::uint8_t*>(target.object) + target.offset;
}

// Writes one link. The address is first turned into its arcade form by pc_arcade_address_encode,
// since a slot is four bytes wide and does not hold a host pointer. slot_offset counts bytes from
// arcade_table.
void link_slot_store(void* arcade_table, std::size_t slot_offset, const void* target) {
    // The encoded value goes through reg_tmp, which is declared outside this function, so a link
    // store overwrites what reg_tmp held before.
    reg_tmp = pc_arcade_address_encode(target);
    arcade_long_write(arcade_table, slot_offset, reg_tmp);
}

// Runs one row: find the table, check the slot if the row asks for it, choose the target, store.
// The rows are constants, so what is known only at run time, the edition and the packed address,
// is settled here.
void link_store_run(const LinkStore& row) {
    // start leads from the program array to the arcade table inside it, such as one impact record
    // of a shot kind, and the slot counts from there.
    void* arcade_table = static_cast<std::uint8_t*>(row.table->program_table) + row.table->start;
    // The check has to come first, because the store below overwrites the value the slot shipped
    // with.
    if (row.check == LinkCheck::placeholder)
        link_slot_check(arcade_table, row.slot, row.table->name);
    // ivory_crown_target is used only if the row has one and ivory_crown_active() says so. The
    // kind is tested first, so that call is made only for rows with a second target. The choice is
    // made when the row runs: a later change of edition leaves the stored links as they are until
    // the list is run again.
    const LinkTarget& target =
        row.ivory_crown_target.kind != LinkTargetKind::none && ivory_crown_active()
            ? row.ivory_crown_target
            : row.target;
    link_slot_store(arcade_table, row.slot, link_target_address(target));
}

// Stores the rows from first to last. An empty list does nothing, so a group without rows can
// still be run.
void link_stores_run(std::span<const LinkStore> rows) {
    for (const LinkStore& row : rows) link_store_run(row);
}

namespace {

// Two links clash when their four-byte slots share a byte of the same program array.
bool link_rows_overlap(const LinkStore& a, const LinkStore& b) {
    if (a.table->program_table != b.table->program_table) return false;
    // Counting from the start of the program array finds clashes between two LinkTables that
    // describe parts of one array: start 0 with slot 14 and start 8 with slot 6 are both byte 14.
    const std::size_t at = a.table->start + a.slot, bt = b.table->start + b.slot;
    // The larger place comes first in the subtraction, since these are unsigned and would wrap
    // below 0. Places 8 and 10 are 2 apart and overlap; 8 and 12 are 4 apart and do not.
    return (at > bt ? at - bt : bt - at) < 4;
}

}  // namespace

// Finds the first fault in a list, or gives {rows.size(), none} if there is none, as for an empty
// list. The rows are tested singly over the whole list before pairs are compared, so a bad row 9
// is reported ahead of a clash between rows 0 and 1.
LinkRowsFault link_rows_fault(std::span<const LinkStore> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const LinkFault f = link_row_fault(rows[i]); f != LinkFault::none) return {i, f};
    }
    // Each row is compared with the ones before it, and the later row of a pair is the one
    // reported. The work grows with the square of the length: the 176 rows of option_power_links
    // make 15,400 comparisons.
    for (std::size_t j = 1; j < rows.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (link_rows_overlap(rows[i], rows[j])) return {j, LinkFault::slot_written_twice};
        }
    }
    // The index is one past the last row here, so a caller must look at the fault before it uses
    // the index.
    return {rows.size(), LinkFault::none};
}

// Gathers six groups of lists for a caller that goes through them. The array is returned by value,
// but its spans only point at the lists, which must outlive it; step_1_lists does, being a
// namespace constant.
std::array<std::span<const LinkStoreList>, 6> link_store_lists() {
    return {pointer_tables_init_lists(),         table_checks_lists(),
            startup_pointers_store_a_lists(),    startup_pointers_store_b_lists(),
            debris_frame_addresses_init_lists(), spark_and_wreck_frame_addresses_init_lists()};
}

namespace {

// The lists of step 1, in the order the step runs them. The tables belong to gameplay, enemies
// and bosses; each owner adds the rows of its tables to the lists named after the routine that
// stores them, in the order of the tables given with each list.

// Gameplay: option_offsets +0x34, +0x3C, +0x44, +0x4C (they ship holding 0: link_store_ships_zero).
constexpr auto option_offsets_links = link_rows();
// Gameplay: spread_bomb_phase1_template to spread_bomb_phase3_template, laser_bomb_template,
// laser_bomb_a_beam_table, laser_bomb_a_beam_frames, laser_bomb_b_beam_table,
// laser_bomb_b_beam_frames.
constexpr LinkTable spread_phase1_tbl = link_table(spread_bomb_phase1_template);
constexpr LinkTable spread_phase2_tbl = link_table(spread_bomb_phase2_template);
constexpr LinkTable spread_phase3_tbl = link_table(spread_bomb_phase3_template);
constexpr LinkTable laser_bomb_template_tbl = link_table(laser_bomb_template);
// The a pair is used from both ends: laser_bomb_template links to these two arrays, and they hold
// links of their own, filled in the loops of bomb_rows.
constexpr LinkTable laser_bomb_a_beam_table_tbl = link_table(laser_bomb_a_beam_table);
constexpr LinkTable laser_bomb_a_beam_frames_tbl = link_table(laser_bomb_a_beam_frames);
constexpr LinkTable laser_bomb_b_beam_table_tbl = link_table(laser_bomb_b_beam_table);
constexpr LinkTable laser_bomb_b_beam_frames_tbl = link_table(laser_bomb_b_beam_frames);
// Joins nine single links with the rows of the two laser bombs' beam tables. The single ones are
// written out because their slots follow no common step.
consteval auto bomb_rows() {
    constexpr auto fixed = link_rows(
        link_store(spread_phase1_tbl, 0x10, link_to(spread_bomb_a_phase1_frames)),
        link_store(spread_phase2_tbl, 0x14, link_to(spread_bomb_a_phase2_frames)),
        link_store(spread_phase3_tbl, 0x14, link_to(spread_bomb_a_phase3_frames)),
        link_store(laser_bomb_template_tbl, 0x14, link_to(laser_bomb_a_frames.base)),
        link_store(laser_bomb_template_tbl, 0x1E, link_to(laser_bomb_a_beam_table)),
        link_store(laser_bomb_template_tbl, 0x22, link_to(laser_bomb_a_beam_frames)),
        link_store(laser_bomb_template_tbl, 0x3C, link_to(laser_bomb_a_frames.tip)),
        link_store(laser_bomb_template_tbl, 0x64, link_to(laser_bomb_a_frames.muzzle)),
        link_store(laser_bomb_template_tbl, 0x8C, link_to(laser_bomb_a_frames.impact)));
    // Each bomb adds one row a script record and one a beam frame, hence the factor of 2. The
    // loops below use the same two constants, so the array is filled exactly.
    std::array<LinkStore, fixed.size() + 2 * (LASER_BOMB_SCRIPT_RECORDS + LASER_BOMB_BEAM_FRAMES)> rows{};
    std::size_t at = 0;
    for (const LinkStore& row : fixed) rows[at++] = row;
    // false is bomb a and true is bomb b. The frames, the record table and the beam frame table
    // must switch together, or one bomb's links would lead to the other's frames.
    for (const bool b : {false, true}) {
        const LaserBombFrames& frames = b ? laser_bomb_b_frames : laser_bomb_a_frames;
        const LinkTable& table = b ? laser_bomb_b_beam_table_tbl : laser_bomb_a_beam_table_tbl;
        const LinkTable& beam_frames = b ? laser_bomb_b_beam_frames_tbl : laser_bomb_a_beam_frames_tbl;
        // A record is 20 bytes with its link at 0x10, and the target rows are 32 bytes apart:
        // record 3 has slot 16 + 60 = 76 and its target 96 bytes into beam_rows.
        for (std::uint32_t i = 0; i < LASER_BOMB_SCRIPT_RECORDS; ++i)
            rows[at++] = link_store(table, 0x10 + 20 * i, link_to(frames.beam_rows, 32 * i));
        // The links are 4 bytes apart and the frame lists 12: frame 3 is slot 12 and points 36
        // bytes into beam_frame_lists.
        for (std::uint32_t i = 0; i < LASER_BOMB_BEAM_FRAMES; ++i)
            rows[at++] = link_store(beam_frames, 4 * i, link_to(frames.beam_frame_lists, 12 * i));
    }
    return rows;
}
// bomb_tables_init and step_1_lists both use this one array, so the rows handed out for
// examination are the rows that get stored. The other lists below work the same way.
constexpr auto bomb_tables_links = bomb_rows();
// Gameplay: the ship0_shot_list_1/2 lists of shot 1, player_shot_1_flight_table,
// player_shot_1_impact_table, player_shot_1_impact_00 to _24.
constexpr auto player_shot_1_links = player_shot_links::ship_kind_rows<0>();
// Gameplay: the ship0_shot_list_3 lists of shot 2, player_shot_2_flight_table,
// player_shot_2_impact_table, player_shot_2_impact_00 to _24.
constexpr auto player_shot_2_links = player_shot_links::ship_kind_rows<1>();
// Gameplay: the ship0_shot_list_1/2 lists of shot 5, player_shot_5_flight_table,
// player_shot_5_impact_table, player_shot_5_impact_00 to _24.
constexpr auto player_shot_5_links = player_shot_links::ship_kind_rows<4>();
// Gameplay: the ship0_shot_list_3 lists of shot 6, player_shot_6_flight_table,
// player_shot_6_impact_table, player_shot_6_impact_00 to _24.
constexpr auto player_shot_6_links = player_shot_links::ship_kind_rows<5>();
// Gameplay: the option_shot_list_*_00_* lists and sub-lists, wide_option_placements_3_1 to _3_5,
// player_shot_3_flight_table, player_shot_3_impact_table, the 15 player_shot_3_impact_ records.
constexpr auto player_shot_3_links = player_shot_links::option_kind_rows<2>();
// Gameplay: the option_shot_list_*_02_* lists and sub-lists, wide_option_placements_4_1 to _4_5,
// player_shot_4_flight_table, player_shot_4_impact_table, the 15 player_shot_4_impact_ records.
constexpr auto player_shot_4_links = player_shot_links::option_kind_rows<3>();
// Gameplay: the option_shot_list_*_03_* lists, option_shot_list_3_03_00_00, shot8_placements_1
// to _4, wide_option_placements_8, player_shot_8_flight_table, player_shot_8_impact_table, the
// 15 player_shot_8_impact_ records.
constexpr auto player_shot_8_links = player_shot_links::option_kind_rows<7>();
// Gameplay: player_weapon_tables, player_laser_levels_5, the ship sprite, hit-box and shadow
// tables, ship0_shot_lists_1 to _3, the 16 two-number ship0_shot_list_ tables, the shield and
// exhaust sprite tables, D_0028C868, D_0028C880, D_00255D48, D_00255E08, D_00255EE0.
constexpr LinkTable player_weapon_tables_tbl = link_table(player_weapon_tables);
constexpr LinkTable player_explosion_tbl = link_table(D_00255EE0);
// Twelve weapon links, then one link per explosion frame. link_rows takes its rows as arguments,
// so the pack K supplies the frame numbers 0 to PLAYER_EXPLOSION_FRAMES - 1. Weapon links come in
// pairs of 8 bytes, shot levels then laser levels: pair 3 is bytes 24 and 28. An explosion start
// is counted in units of two bytes and is doubled for the link: a start of 10 is 20 bytes into
// player_explosion_lists.
template <std::size_t... K>
consteval auto player_tables_rows(std::index_sequence<K...>) {
    return link_rows(
        link_store(player_weapon_tables_tbl, 0, link_to(player_shot_levels[0])),
        link_store(player_weapon_tables_tbl, 4, link_to(player_laser_levels[0])),
        link_store(player_weapon_tables_tbl, 8, link_to(player_shot_levels[1])),
        link_store(player_weapon_tables_tbl, 12, link_to(player_laser_levels[1])),
        link_store(player_weapon_tables_tbl, 16, link_to(player_shot_levels[2])),
        link_store(player_weapon_tables_tbl, 20, link_to(player_laser_levels[2])),
        link_store(player_weapon_tables_tbl, 24, link_to(player_shot_levels[3])),
        link_store(player_weapon_tables_tbl, 28, link_to(player_laser_levels[3])),
        link_store(player_weapon_tables_tbl, 32, link_to(player_shot_levels[4])),
        link_store(player_weapon_tables_tbl, 36, link_to(player_laser_levels[4])),
        link_store(player_weapon_tables_tbl, 40, link_to(player_shot_levels[5])),
        link_store(player_weapon_tables_tbl, 44, link_to(player_laser_levels[5])),
        link_store(player_explosion_tbl, 4 * K,
                   link_to(player_explosion_lists, 2 * player_explosion::layout.starts[K]))...);
}
// Joined into one list, so player_tables_init stores the 96 rows of the ship lists right after the
// weapon and explosion links.
constexpr auto player_tables_links = link_rows_join(
    player_tables_rows(std::make_index_sequence<PLAYER_EXPLOSION_FRAMES>{}), player_shot_links::ship_list_rows());
// Gameplay: p1_maximum_level_texts, p2_maximum_level_texts, D_0028C5E8, D_0028C5F0.
constexpr LinkTable p1_maximum_level_texts_tbl = link_table(p1_maximum_level_texts);
constexpr LinkTable p2_maximum_level_texts_tbl = link_table(p2_maximum_level_texts);
// Both players' tables get the same three targets. The links are 8 bytes apart, so the four bytes
// after each one are not touched.
constexpr auto maximum_level_texts_links = link_rows(
    link_store(p1_maximum_level_texts_tbl, 0, link_to(hit_count_high_palette)),
    link_store(p1_maximum_level_texts_tbl, 8, link_to(D_00261E30)),
    link_store(p1_maximum_level_texts_tbl, 16, link_to(D_00261E70)),
    link_store(p2_maximum_level_texts_tbl, 0, link_to(hit_count_high_palette)),
    link_store(p2_maximum_level_texts_tbl, 8, link_to(D_00261E30)),
    link_store(p2_maximum_level_texts_tbl, 16, link_to(D_00261E70)));
// Gameplay: the option power, strong and hyper templates and their second parts, the option
// sprite lists, replay_targets_option_sprites_15 to _18, D_00256FD8 to D_002576C0.
constexpr auto option_power_links = option_links::power_rows();
// Gameplay: option_style_params, option_style_param_00 to _02, the option template tables and
// the option sprite tables.
constexpr auto option_tables_links = option_links::table_rows();
// Gameplay: option_shot_lists_1 to _4, option_shot_list_1_00 to option_shot_list_4_03; then the
// option shot templates' frame and placement links and the wide-shot placements.
constexpr auto option_shot_lists_links = option_links::shot_rows();
// Enemies: battleship_start_data, D_00258560, D_002586E0, D_00258760, D_00258770, D_0028C9D8,
// D_002589B0, D_00257C10.
constexpr LinkTable battleship_templates_tbl = link_table(D_00257C10);
// Eight routine links in aim and fire pairs, gun a and then gun b, the four repeated once: slots
// 0x10 to 0x1C name the same routines as 0x00 to 0x0C.
constexpr LinkTable battleship_b_volleys_tbl = link_table(D_00258560);
constexpr LinkTable battleship_c_volleys_tbl = link_table(D_002586E0);
// Four links here against eight in the late table, and the order differs: this one begins with
// ground_pointer_rows_fill and goes on with wing_gunner_fire three times, the late one has the
// fill at 0x08, 0x0C and 0x1C.
constexpr LinkTable wing_gunner_volleys_tbl = link_table(D_00258760);
constexpr LinkTable wing_gunner_late_volleys_tbl = link_table(D_00258770);
constexpr LinkTable hover_gunner_sprites_tbl = link_table(D_0028C9D8);
// Its links at 0x14 and 0x18 are the layer 1 pair that small_tank_a_state and small_tank_b_state
// get in small_tank_links, but this table's are stored with the ground enemies'.
constexpr LinkTable small_tank_c_state_tbl = link_table(D_002589B0);
// Routine and object targets mix in this list, and link_target_address tells them apart row by
// row. The four battleship damage links are one entry apart: entries 0 and 1 point at D_0028C0DC,
// 2 and 3 at D_0028C0D8.
constexpr auto ground_enemy_links = link_rows(
    link_store(battleship_b_volleys_tbl, 0x00, link_to(ground_gun_a_aim)),
    link_store(battleship_b_volleys_tbl, 0x04, link_to(ground_gun_a_fire)),
    link_store(battleship_b_volleys_tbl, 0x08, link_to(ground_gun_b_aim)),
    link_store(battleship_b_volleys_tbl, 0x0C, link_to(ground_gun_b_fire)),
    link_store(battleship_b_volleys_tbl, 0x10, link_to(ground_gun_a_aim)),
    link_store(battleship_b_volleys_tbl, 0x14, link_to(ground_gun_a_fire)),
    link_store(battleship_b_volleys_tbl, 0x18, link_to(ground_gun_b_aim)),
    link_store(battleship_b_volleys_tbl, 0x1C, link_to(ground_gun_b_fire)),
    link_store(battleship_c_volleys_tbl, 0x00, link_to(ground_gun_c_aim)),
    link_store(battleship_c_volleys_tbl, 0x04, link_to(ground_gun_c_fire)),
    link_store(battleship_c_volleys_tbl, 0x08, link_to(ground_gun_c_aim)),
    link_store(battleship_c_volleys_tbl, 0x0C, link_to(ground_gun_c_fire)),
    link_store(wing_gunner_volleys_tbl, 0x00, link_to(ground_pointer_rows_fill)),
    link_store(wing_gunner_volleys_tbl, 0x04, link_to(wing_gunner_fire)),
    link_store(wing_gunner_volleys_tbl, 0x08, link_to(wing_gunner_fire)),
    link_store(wing_gunner_volleys_tbl, 0x0C, link_to(wing_gunner_fire)),
    link_store(wing_gunner_late_volleys_tbl, 0x00, link_to(wing_gunner_fire)),
    link_store(wing_gunner_late_volleys_tbl, 0x04, link_to(wing_gunner_fire)),
    link_store(wing_gunner_late_volleys_tbl, 0x08, link_to(ground_pointer_rows_fill)),
    link_store(wing_gunner_late_volleys_tbl, 0x0C, link_to(ground_pointer_rows_fill)),
    link_store(wing_gunner_late_volleys_tbl, 0x10, link_to(wing_gunner_fire)),
    link_store(wing_gunner_late_volleys_tbl, 0x14, link_to(wing_gunner_fire)),
    link_store(wing_gunner_late_volleys_tbl, 0x18, link_to(wing_gunner_fire)),
    link_store(wing_gunner_late_volleys_tbl, 0x1C, link_to(ground_pointer_rows_fill)),
    link_store(hover_gunner_sprites_tbl, 0x00, link_to(D_00258880)),
    link_store(hover_gunner_sprites_tbl, 0x04, link_to(D_00258900)),
    link_store(small_tank_c_state_tbl, 0x14, link_to(entity_draw_layer1)),
    link_store(small_tank_c_state_tbl, 0x18, link_to(sprite_draw_layer1)),
    link_store(battleship_templates_tbl, BATTLESHIP_DAMAGE_LINK_AT + 0 * BATTLESHIP_DAMAGE_ENTRY_BYTES, link_to(D_0028C0DC)),
    link_store(battleship_templates_tbl, BATTLESHIP_DAMAGE_LINK_AT + 1 * BATTLESHIP_DAMAGE_ENTRY_BYTES, link_to(D_0028C0DC)),
    link_store(battleship_templates_tbl, BATTLESHIP_DAMAGE_LINK_AT + 2 * BATTLESHIP_DAMAGE_ENTRY_BYTES, link_to(D_0028C0D8)),
    link_store(battleship_templates_tbl, BATTLESHIP_DAMAGE_LINK_AT + 3 * BATTLESHIP_DAMAGE_ENTRY_BYTES, link_to(D_0028C0D8)));
// Enemies: g_explosion_test_labels +0, +4.
constexpr LinkTable explosion_test_labels_tbl = link_table(g_explosion_test_labels);
constexpr auto explosion_test_labels_links =
    link_rows(link_store(explosion_test_labels_tbl, 0, link_to(g_explosion_test_labels_at_0)),
              link_store(explosion_test_labels_tbl, 4, link_to(g_explosion_test_labels_at_2)));
// Enemies: small_tank_draw_routines, small_tank_a_state, small_tank_b_state,
// large_tank_entities, hatch_gunner_entities.
constexpr LinkTable small_tank_draw_tbl = link_table(small_tank_draw_routines);
constexpr LinkTable small_tank_a_state_tbl = link_table(small_tank_a_state);
constexpr LinkTable small_tank_b_state_tbl = link_table(small_tank_b_state);
// The animation links stand 14 bytes apart, here and in hatch_gunner_entities. This table's four
// take D_0028C0C8 twice and then large_tank_entities_at_47 twice; the hatch gunner's two take one
// of each.
constexpr LinkTable large_tank_entities_tbl = link_table(large_tank_entities);
constexpr LinkTable hatch_gunner_entities_tbl = link_table(hatch_gunner_entities);
// The draw routines come in pairs of 8 bytes, entity then sprite, and the first two pairs are both
// layer 1. From pair 1 on, the pair's number is the layer: pair 3 is slot 0x18 for the entity and
// 0x1C for the sprite, both on layer 3. The state tables always take the layer 1 routines.
constexpr auto small_tank_links = link_rows(
    link_store(small_tank_draw_tbl, 0x00, link_to(entity_draw_layer1)),
    link_store(small_tank_draw_tbl, 0x04, link_to(sprite_draw_layer1)),
    link_store(small_tank_draw_tbl, 0x08, link_to(entity_draw_layer1)),
    link_store(small_tank_draw_tbl, 0x0C, link_to(sprite_draw_layer1)),
    link_store(small_tank_draw_tbl, 0x10, link_to(entity_draw_layer2)),
    link_store(small_tank_draw_tbl, 0x14, link_to(sprite_draw_layer2)),
    link_store(small_tank_draw_tbl, 0x18, link_to(entity_draw_layer3)),
    link_store(small_tank_draw_tbl, 0x1C, link_to(sprite_draw_layer3)),
    link_store(small_tank_draw_tbl, 0x20, link_to(entity_draw_layer4)),
    link_store(small_tank_draw_tbl, 0x24, link_to(sprite_draw_layer4)),
    link_store(small_tank_draw_tbl, 0x28, link_to(entity_draw_layer5)),
    link_store(small_tank_draw_tbl, 0x2C, link_to(sprite_draw_layer5)),
    link_store(small_tank_a_state_tbl, 0x14, link_to(entity_draw_layer1)),
    link_store(small_tank_a_state_tbl, 0x18, link_to(sprite_draw_layer1)),
    link_store(small_tank_b_state_tbl, 0x14, link_to(entity_draw_layer1)),
    link_store(small_tank_b_state_tbl, 0x18, link_to(sprite_draw_layer1)),
    link_store(large_tank_entities_tbl, LARGE_TANK_ANIM_LINKS_AT + 0 * 14, link_to(D_0028C0C8)),
    link_store(large_tank_entities_tbl, LARGE_TANK_ANIM_LINKS_AT + 1 * 14, link_to(D_0028C0C8)),
    link_store(large_tank_entities_tbl, LARGE_TANK_ANIM_LINKS_AT + 2 * 14, link_to(large_tank_entities_at_47)),
    link_store(large_tank_entities_tbl, LARGE_TANK_ANIM_LINKS_AT + 3 * 14, link_to(large_tank_entities_at_47)),
    link_store(hatch_gunner_entities_tbl, HATCH_GUNNER_ANIM_LINKS_AT + 0 * 14, link_to(D_0028C0C8)),
    link_store(hatch_gunner_entities_tbl, HATCH_GUNNER_ANIM_LINKS_AT + 1 * 14, link_to(large_tank_entities_at_47)));
// Bosses: stage1_midboss_entities +0x1E6, stage1_midboss_fade_script.
constexpr LinkTable stage1_midboss_fade_tbl = link_table(stage1_midboss_fade_script);
// The slots are 14 bytes apart, the step of a fade-in script: one count word, then seven words a
// range with the link in the fourth and fifth. The link of range i is therefore at 8 + 14 * i,
// which gives 0x08, 0x16 and 0x24.
constexpr auto stage1_midboss_links = link_rows(
    link_store(stage1_midboss_fade_tbl, 0x08, link_to(stage1_midboss_fade_script_at_11)),
    link_store(stage1_midboss_fade_tbl, 0x16, link_to(stage1_midboss_fade_script_at_18)),
    link_store(stage1_midboss_fade_tbl, 0x24, link_to(stage1_midboss_fade_script_at_25)));
// Bosses: D_00265B60 +0xB6, D_00265F60 +6, D_00266330 +6.
constexpr auto stage5_group_links = link_rows();
// Gameplay: entity_draw_by_layer_routines, sprite_draw_by_layer_routines (two arcade tables
// each, at +0 and +0x20); enemies: D_0025A0B0, D_0025A160, D_0025A230, D_0025A2C0, D_0025A3B0,
// D_0025A4B0, D_0025A5A0, D_0025AD90, D_0025AE50.
constexpr LinkTable entity_draw_by_layer_tbl = link_table(entity_draw_by_layer_routines);
// Like the entity table, this holds two sets of six links, the second 0x20 bytes on with the _keep
// routines. Six links end at 0x18, so bytes 0x18 to 0x1F get no link.
constexpr LinkTable sprite_draw_by_layer_tbl = link_table(sprite_draw_by_layer_routines);
constexpr LinkTable zoomed_draw_by_layer_tbl = link_table(D_0025AE50);
// In each set index 0 repeats layer 1, and indexes 1 to 5 are layers 1 to 5. Layer 3 is at 4 * 3 =
// 0x0C, and in the _keep set at 0x20 + 0x0C = 0x2C. The zoomed table has one set only.
constexpr auto part_7_links = link_rows(
    link_store(entity_draw_by_layer_tbl, 0x00, link_to(entity_draw_layer1)),
    link_store(entity_draw_by_layer_tbl, 0x04, link_to(entity_draw_layer1)),
    link_store(entity_draw_by_layer_tbl, 0x08, link_to(entity_draw_layer2)),
    link_store(entity_draw_by_layer_tbl, 0x0C, link_to(entity_draw_layer3)),
    link_store(entity_draw_by_layer_tbl, 0x10, link_to(entity_draw_layer4)),
    link_store(entity_draw_by_layer_tbl, 0x14, link_to(entity_draw_layer5)),
    link_store(entity_draw_by_layer_tbl, 0x20, link_to(entity_draw_layer1_keep)),
    link_store(entity_draw_by_layer_tbl, 0x24, link_to(entity_draw_layer1_keep)),
    link_store(entity_draw_by_layer_tbl, 0x28, link_to(entity_draw_layer2_keep)),
    link_store(entity_draw_by_layer_tbl, 0x2C, link_to(entity_draw_layer3_keep)),
    link_store(entity_draw_by_layer_tbl, 0x30, link_to(entity_draw_layer4_keep)),
    link_store(entity_draw_by_layer_tbl, 0x34, link_to(entity_draw_layer5_keep)),
    link_store(sprite_draw_by_layer_tbl, 0x00, link_to(sprite_draw_layer1)),
    link_store(sprite_draw_by_layer_tbl, 0x04, link_to(sprite_draw_layer1)),
    link_store(sprite_draw_by_layer_tbl, 0x08, link_to(sprite_draw_layer2)),
    link_store(sprite_draw_by_layer_tbl, 0x0C, link_to(sprite_draw_layer3)),
    link_store(sprite_draw_by_layer_tbl, 0x10, link_to(sprite_draw_layer4)),
    link_store(sprite_draw_by_layer_tbl, 0x14, link_to(sprite_draw_layer5)),
    link_store(sprite_draw_by_layer_tbl, 0x20, link_to(sprite_draw_layer1_keep)),
    link_store(sprite_draw_by_layer_tbl, 0x24, link_to(sprite_draw_layer1_keep)),
    link_store(sprite_draw_by_layer_tbl, 0x28, link_to(sprite_draw_layer2_keep)),
    link_store(sprite_draw_by_layer_tbl, 0x2C, link_to(sprite_draw_layer3_keep)),
    link_store(sprite_draw_by_layer_tbl, 0x30, link_to(sprite_draw_layer4_keep)),
    link_store(sprite_draw_by_layer_tbl, 0x34, link_to(sprite_draw_layer5_keep)),
    link_store(zoomed_draw_by_layer_tbl, 0x00, link_to(entity_draw_layer1_zoom)),
    link_store(zoomed_draw_by_layer_tbl, 0x04, link_to(entity_draw_layer1_zoom)),
    link_store(zoomed_draw_by_layer_tbl, 0x08, link_to(entity_draw_layer2_zoom)),
    link_store(zoomed_draw_by_layer_tbl, 0x0C, link_to(entity_draw_layer3_zoom)),
    link_store(zoomed_draw_by_layer_tbl, 0x10, link_to(entity_draw_layer4_zoom)),
    link_store(zoomed_draw_by_layer_tbl, 0x14, link_to(entity_draw_layer5_zoom)));
// Enemies: D_00263030, D_002630D0 (the gunship's entry fade: sprite palettes 21 to 23),
// D_00263290 (its destruction flash: the fifteen map palettes).
constexpr LinkTable gunship_entry_fade_tbl = link_table(D_002630D0);
constexpr LinkTable gunship_destruction_flash_tbl = link_table(D_00263290);
// Both scripts have the fade-in step of 14 bytes, and range i takes colour set i of its own array;
// the flash's last link, range 14, is at 8 + 14 * 14 = 0xCC. A range added to a script needs a row
// here, or its link is never stored.
constexpr auto part_8_links = link_rows(
    link_store(gunship_entry_fade_tbl, 0x08, link_to(stage2_midboss_palettes[0])),
    link_store(gunship_entry_fade_tbl, 0x16, link_to(stage2_midboss_palettes[1])),
    link_store(gunship_entry_fade_tbl, 0x24, link_to(stage2_midboss_palettes[2])),
    link_store(gunship_destruction_flash_tbl, 0x08, link_to(stage2_midboss_map_colours[0])),
    link_store(gunship_destruction_flash_tbl, 0x16, link_to(stage2_midboss_map_colours[1])),
    link_store(gunship_destruction_flash_tbl, 0x24, link_to(stage2_midboss_map_colours[2])),
    link_store(gunship_destruction_flash_tbl, 0x32, link_to(stage2_midboss_map_colours[3])),
    link_store(gunship_destruction_flash_tbl, 0x40, link_to(stage2_midboss_map_colours[4])),
    link_store(gunship_destruction_flash_tbl, 0x4E, link_to(stage2_midboss_map_colours[5])),
    link_store(gunship_destruction_flash_tbl, 0x5C, link_to(stage2_midboss_map_colours[6])),
    link_store(gunship_destruction_flash_tbl, 0x6A, link_to(stage2_midboss_map_colours[7])),
    link_store(gunship_destruction_flash_tbl, 0x78, link_to(stage2_midboss_map_colours[8])),
    link_store(gunship_destruction_flash_tbl, 0x86, link_to(stage2_midboss_map_colours[9])),
    link_store(gunship_destruction_flash_tbl, 0x94, link_to(stage2_midboss_map_colours[10])),
    link_store(gunship_destruction_flash_tbl, 0xA2, link_to(stage2_midboss_map_colours[11])),
    link_store(gunship_destruction_flash_tbl, 0xB0, link_to(stage2_midboss_map_colours[12])),
    link_store(gunship_destruction_flash_tbl, 0xBE, link_to(stage2_midboss_map_colours[13])),
    link_store(gunship_destruction_flash_tbl, 0xCC, link_to(stage2_midboss_map_colours[14])));
// Enemies: D_002638B0, D_002639B0, D_00263A50, D_00263B80, D_00263C70, D_00263C80, D_00263C90,
// D_00263CF0 (the damage-animation lists' code-sequence links; the fade scripts' targets: the
// fade-ins' (+8, +0x16, +0x24) the cannons' palettes, the fade-outs' (+6, +0x12, +0x1E)
// palette_black).
constexpr LinkTable heavy_cannon_templates_tbl = link_table(D_002638B0);
constexpr LinkTable wave_cannon_templates_tbl = link_table(D_00263B80);
constexpr LinkTable heavy_cannon_fade_tbl = link_table(D_002639B0);
// This script and the kill fade have their links at 0x06, 0x12 and 0x1E, 12 bytes apart. A
// fade-out range has no start colour, so it is one word shorter than a fade-in range and its link
// stands one word earlier.
constexpr LinkTable wave_cannon_charge_fade_tbl = link_table(D_00263C70);
constexpr LinkTable wave_cannon_kill_fade_tbl = link_table(D_00263C80);
// The blast and charged fades share their three targets. The second range takes
// stage4_wave_cannon_start_table_2 and the third the table without a number, so the numbers in the
// names do not follow the ranges.
constexpr LinkTable wave_cannon_blast_fade_tbl = link_table(D_00263C90);
constexpr LinkTable wave_cannon_charged_fade_tbl = link_table(D_00263CF0);
// Both cannon templates hold four animation links, 14 bytes apart from +10 of their own anims
// offset: the first two go to D_0028C0C8, the last two to large_tank_entities_at_47.
constexpr auto part_9_links = link_rows(
    link_store(heavy_cannon_templates_tbl, HEAVY_CANNON_ANIMS_AT + 10, link_to(D_0028C0C8)),
    link_store(heavy_cannon_templates_tbl, HEAVY_CANNON_ANIMS_AT + 24, link_to(D_0028C0C8)),
    link_store(heavy_cannon_templates_tbl, HEAVY_CANNON_ANIMS_AT + 38, link_to(large_tank_entities_at_47)),
    link_store(heavy_cannon_templates_tbl, HEAVY_CANNON_ANIMS_AT + 52, link_to(large_tank_entities_at_47)),
    link_store(wave_cannon_templates_tbl, WAVE_CANNON_ANIMS_AT + 10, link_to(D_0028C0C8)),
    link_store(wave_cannon_templates_tbl, WAVE_CANNON_ANIMS_AT + 24, link_to(D_0028C0C8)),
    link_store(wave_cannon_templates_tbl, WAVE_CANNON_ANIMS_AT + 38, link_to(large_tank_entities_at_47)),
    link_store(wave_cannon_templates_tbl, WAVE_CANNON_ANIMS_AT + 52, link_to(large_tank_entities_at_47)),
    link_store(heavy_cannon_fade_tbl, 0x08, link_to(stage4_heavy_cannon_start_table)),
    link_store(heavy_cannon_fade_tbl, 0x16, link_to(stage4_heavy_cannon_start_table_2)),
    link_store(heavy_cannon_fade_tbl, 0x24, link_to(stage4_heavy_cannon_start_table_3)),
    link_store(wave_cannon_charge_fade_tbl, 0x06, link_to(palette_black)),
    link_store(wave_cannon_charge_fade_tbl, 0x12, link_to(palette_black)),
    link_store(wave_cannon_charge_fade_tbl, 0x1E, link_to(palette_black)),
    link_store(wave_cannon_kill_fade_tbl, 0x06, link_to(palette_black)),
    link_store(wave_cannon_kill_fade_tbl, 0x12, link_to(palette_black)),
    link_store(wave_cannon_kill_fade_tbl, 0x1E, link_to(palette_black)),
    link_store(wave_cannon_blast_fade_tbl, 0x08, link_to(D_002618B0)),
    link_store(wave_cannon_blast_fade_tbl, 0x16, link_to(stage4_wave_cannon_start_table_2)),
    link_store(wave_cannon_blast_fade_tbl, 0x24, link_to(stage4_wave_cannon_start_table)),
    link_store(wave_cannon_charged_fade_tbl, 0x08, link_to(D_002618B0)),
    link_store(wave_cannon_charged_fade_tbl, 0x16, link_to(stage4_wave_cannon_start_table_2)),
    link_store(wave_cannon_charged_fade_tbl, 0x24, link_to(stage4_wave_cannon_start_table)));
// Enemies: D_00242020, D_00242070, D_002420A8.
constexpr LinkTable mounted_tank_a_tbl = link_table(D_00242020);
constexpr LinkTable mounted_tank_b_tbl = link_table(D_00242070);
constexpr LinkTable tank_wreck_frames_tbl = link_table(D_002420A8);
// Both mounted tanks draw on layer 1, the body through entity_draw_layer1 and the sprite through
// sprite_draw_layer1. The wreck table then gets three links in a row, at 0, 4 and 8.
constexpr auto part_10_links = link_rows(
    link_store(mounted_tank_a_tbl, MOUNTED_TANK_TEMPLATE_BODY_DRAW, link_to(entity_draw_layer1)),
    link_store(mounted_tank_a_tbl, MOUNTED_TANK_TEMPLATE_SPRITE_DRAW, link_to(sprite_draw_layer1)),
    link_store(mounted_tank_b_tbl, MOUNTED_TANK_TEMPLATE_BODY_DRAW, link_to(entity_draw_layer1)),
    link_store(mounted_tank_b_tbl, MOUNTED_TANK_TEMPLATE_SPRITE_DRAW, link_to(sprite_draw_layer1)),
    link_store(tank_wreck_frames_tbl, 0, link_to(D_002420C0)),
    link_store(tank_wreck_frames_tbl, 4, link_to(D_002420D0)),
    link_store(tank_wreck_frames_tbl, 8, link_to(D_002420E0)));

// Without the two checked sub-steps, whose lists table_checks keeps.
constexpr LinkStoreList step_1_lists[] = {
    {"option offsets group", option_offsets_links},
    {"bomb_tables_init", bomb_tables_links},
    {"player_shot_1_tables_init", player_shot_1_links},
    {"player_shot_2_tables_init", player_shot_2_links},
    {"player_shot_5_tables_init", player_shot_5_links},
    {"player_shot_6_tables_init", player_shot_6_links},
    {"player_shot_3_tables_init", player_shot_3_links},
    {"player_shot_4_tables_init", player_shot_4_links},
    {"player_shot_8_tables_init", player_shot_8_links},
    {"player_tables_init", player_tables_links},
    {"maximum_level_texts_init", maximum_level_texts_links},
    {"option_power_pointers_store", option_power_links},
    {"option_tables_init", option_tables_links},
    {"option_shot_lists_init", option_shot_lists_links},
    {"ground_enemy_pointers_store", ground_enemy_links},
    {"explosion test labels group", explosion_test_labels_links},
    {"small_tank_pointers_store", small_tank_links},
    {"stage1_midboss_pointers_store", stage1_midboss_links},
    {"stage-5 group", stage5_group_links},
    {"pointers_store_part_7", part_7_links},
    {"pointers_store_part_8", part_8_links},
    {"pointers_store_part_9", part_9_links},
    {"pointers_store_part_10", part_10_links},
};

}  // namespace

// Hands out the lists in the order pointer_tables_init runs them, each with the name of its
// routine or group. The span points at a constant array, so it stays valid for the whole run.
std::span<const LinkStoreList> pointer_tables_init_lists() { return step_1_lists; }

// Each routine from here to pointers_store_part_10 runs one list, so a new link is added as a row
// of the list and the routine stays as it is.
void bomb_tables_init() { link_stores_run(bomb_tables_links); }
void player_shot_1_tables_init() { link_stores_run(player_shot_1_links); }
void player_shot_2_tables_init() { link_stores_run(player_shot_2_links); }
void player_shot_5_tables_init() { link_stores_run(player_shot_5_links); }
void player_shot_6_tables_init() { link_stores_run(player_shot_6_links); }
void player_shot_3_tables_init() { link_stores_run(player_shot_3_links); }
void player_shot_4_tables_init() { link_stores_run(player_shot_4_links); }
void player_shot_8_tables_init() { link_stores_run(player_shot_8_links); }
void player_tables_init() { link_stores_run(player_tables_links); }
void maximum_level_texts_init() { link_stores_run(maximum_level_texts_links); }
void option_power_pointers_store() { link_stores_run(option_power_links); }
void option_tables_init() { link_stores_run(option_tables_links); }
void option_shot_lists_init() { link_stores_run(option_shot_lists_links); }
void ground_enemy_pointers_store() { link_stores_run(ground_enemy_links); }
void small_tank_pointers_store() { link_stores_run(small_tank_links); }
void stage1_midboss_pointers_store() { link_stores_run(stage1_midboss_links); }
void pointers_store_part_7() { link_stores_run(part_7_links); }
void pointers_store_part_8() { link_stores_run(part_8_links); }
void pointers_store_part_9() { link_stores_run(part_9_links); }
void pointers_store_part_10() { link_stores_run(part_10_links); }

// Runs the lists of step_1_lists in their order, with two more steps among them. The calls are
// written out and not driven by step_1_lists, so a new list has to be added in both places. Links
// hold addresses and not contents, so a table can be linked before or after its own links are
// stored: the shot templates get theirs before player_tables_init points the ship lists at them.
void pointer_tables_init() {
    link_stores_run(option_offsets_links);
    bomb_tables_init();
    player_shot_1_tables_init();
    player_shot_2_tables_init();
    player_shot_5_tables_init();
    player_shot_6_tables_init();
    player_shot_3_tables_init();
    player_shot_4_tables_init();
    player_shot_8_tables_init();
    player_tables_init();
    maximum_level_texts_init();
    option_power_pointers_store();
    option_tables_init();
    option_shot_lists_init();
    ground_enemy_pointers_store();
    // This group has no routine of its own, so its list is run directly, in its place between the
    // ground enemies and the small tanks.
    link_stores_run(explosion_test_labels_links);
    small_tank_pointers_store();
    stage1_midboss_pointers_store();
    // Runs between the stage 1 and stage 5 groups, though step_1_lists goes straight from one to
    // the other.
    stage3_midboss_pointers_store();
    link_stores_run(stage5_group_links);
    pointers_store_part_7();
    pointers_store_part_8();
    pointers_store_part_9();
    pointers_store_part_10();
    // Shot 7 comes last, apart from the other shots. kind_table_rows marks the rows of kind 6 as
    // checked, unlike those of the shots stored above.
    player_shot_7_tables_init();
}
