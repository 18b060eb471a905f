/*
 * Builds at compile time the three row lists that link the option and laser tables together, for
 * link_stores_run to write into the tables later. element_tables and link_table describe the
 * tables that hold links; the descriptions are namespace constants because a row keeps a pointer
 * to its table. power_rows, table_rows and shot_rows then pair a table and a byte slot with a
 * target, one row per four-byte link. Each builder fills an array of fixed size and compares its
 * counter with that size at the end, so a row added without a new total stops the build.
 */
#pragma once
// The link stores of the option and laser tables (game/play/laser_tables.hpp), for the lists of
// option_power_pointers_store (the templates' links to their scripts, frame lists and header and
// glow templates, and the impact table) and option_tables_init (the link tables of the templates
// and the style templates' links). Included by pointer_tables.cpp only.

#include <array>
#include <cstddef>
#include <utility>

#include "game/play/laser_tables.hpp"
#include "game/tables/pointer_tables.hpp"

namespace option_links {

// One LinkTable per element of an array of templates: each element is an arcade table of its own.
template <class A, std::size_t... I>
consteval std::array<LinkTable, sizeof...(I)> element_tables(A& templates, std::index_sequence<I...>) {
    return {link_table(templates[I])...};
}
template <class A>
consteval auto element_tables(A& templates) {
    // The element count comes from the array type through std::tuple_size_v, so A must be a
    // std::array or another type with that trait; a plain C array does not compile here.
    return element_tables(templates, std::make_index_sequence<std::tuple_size_v<A>>{});
}

inline constexpr auto power_value_tbl = element_tables(option_power_value);
inline constexpr auto strong_param_tbl = element_tables(option_strong_param);
inline constexpr auto hyper_param_tbl = element_tables(option_hyper_param);
inline constexpr auto glow_tbl = element_tables(laser_glow_templates);
inline constexpr auto glow_sets_tbl = element_tables(laser_option_glow_sets);
inline constexpr auto glow_frame_sets_0_tbl = element_tables(laser_option_glow_frame_sets[0]);
inline constexpr auto glow_frame_sets_1_tbl = element_tables(laser_option_glow_frame_sets[1]);
inline constexpr auto glow_frame_sets_2_tbl = element_tables(laser_option_glow_frame_sets[2]);
inline constexpr auto segment_a_00_tbl = element_tables(option_sprites_a_00_);
inline constexpr auto segment_a_01_tbl = element_tables(option_sprites_a_01_);
inline constexpr auto segment_strong_tbl = element_tables(option_strong_sprite_a_);
// There is a single hyper segment template, shared by the five slots of option_hyper_sprites_a, so
// this is one LinkTable and not an array of them.
inline constexpr LinkTable segment_hyper_tbl = link_table(option_hyper_sprite_a_00);
inline constexpr auto front_b_00_tbl = element_tables(option_sprites_b_00_);
inline constexpr auto front_b_01_tbl = element_tables(option_sprites_b_01_);
inline constexpr auto front_strong_00_tbl = element_tables(option_strong_sprites_b_00_);
inline constexpr auto front_strong_01_tbl = element_tables(option_strong_sprites_b_01_);
inline constexpr auto front_hyper_tbl = element_tables(option_hyper_sprite_b_);
inline constexpr LinkTable impact_tbl = link_table(D_002576C0);
inline constexpr auto style_tbl = element_tables(option_style_param);
inline constexpr LinkTable style_params_tbl = link_table(option_style_params);
inline constexpr LinkTable power_values_tbl = link_table(option_power_values);
inline constexpr LinkTable strong_params_tbl = link_table(option_strong_params);
inline constexpr LinkTable hyper_params_tbl = link_table(option_hyper_params);
inline constexpr LinkTable sprites_a_tables_tbl = link_table(option_sprites_a_tables);
inline constexpr LinkTable sprites_a_00_tbl = link_table(option_sprites_a_00);
inline constexpr LinkTable sprites_a_01_tbl = link_table(option_sprites_a_01);
inline constexpr LinkTable strong_sprites_a_tbl = link_table(option_strong_sprites_a);
inline constexpr LinkTable hyper_sprites_a_tbl = link_table(option_hyper_sprites_a);
inline constexpr LinkTable sprites_b_tables_tbl = link_table(option_sprites_b_tables);
inline constexpr LinkTable strong_sprites_b_tables_tbl = link_table(option_strong_sprites_b_tables);
inline constexpr LinkTable sprites_b_00_tbl = link_table(option_sprites_b_00);
inline constexpr LinkTable sprites_b_01_tbl = link_table(option_sprites_b_01);
inline constexpr LinkTable strong_sprites_b_00_tbl = link_table(option_strong_sprites_b_00);
inline constexpr LinkTable strong_sprites_b_01_tbl = link_table(option_strong_sprites_b_01);
inline constexpr LinkTable hyper_sprites_b_tbl = link_table(option_hyper_sprites_b);

// Muzzle templates 25 x 3, glow templates 5 x 2, glow sets 15, frame sets 15, segments 16, fronts
// 25, impacts 20.
inline constexpr std::size_t POWER_ROWS = 75 + 10 + 15 + 15 + 16 + 25 + 20;

consteval std::array<LinkStore, POWER_ROWS> power_rows() {
    std::array<LinkStore, POWER_ROWS> r{};
    std::size_t n = 0;
    auto muzzle = [&](const LinkTable& t, const MuzzleScript& script, std::size_t glow,
                      const HeaderTemplate& header) consteval {
        r[n++] = link_store(t, MUZZLE_SCRIPT_SLOT, link_to(script));
        r[n++] = link_store(t, MUZZLE_GLOW_SLOT, link_to(laser_glow_templates[glow]));
        r[n++] = link_store(t, MUZZLE_HEADER_SLOT, link_to(header));
    };
    // Ten power and ten strong templates are done side by side, six rows a turn. For i = 7, b is
    // true and i % 5 is 2: the power template gets script b, glow 1 and header 2, the strong one
    // the strong script, glow 3 and strong header 2.
    for (std::size_t i = 0; i < 10; ++i) {
        const bool b = i >= 5;
        muzzle(power_value_tbl[i], b ? laser_muzzle_script_b : laser_muzzle_script_a, b ? 1 : 0,
               laser_header_templates[i % 5]);
        muzzle(strong_param_tbl[i], laser_muzzle_script_strong, b ? 3 : 2, laser_strong_header_templates[i % 5]);
    }
    // The five hyper templates share one script, glow template 4 and one header, so only the table
    // changes between turns. They bring the muzzle rows to 60 + 15 = 75.
    for (std::size_t i = 0; i < 5; ++i)
        muzzle(hyper_param_tbl[i], laser_muzzle_script_hyper, 4, laser_hyper_header_template);
    // Glow groups a, b, strong, strong, hyper use the looks and frame sets of a and b, strong, hyper.
    constexpr std::size_t glow_look[5] = {0, 0, 1, 1, 2};
    // Group 3, the second strong one, has look 1, so its two links go to laser_ship_glow_frames[1]
    // and laser_option_glow_sets[1], the same targets as group 2.
    for (std::size_t g = 0; g < 5; ++g) {
        r[n++] = link_store(glow_tbl[g], GLOW_SHIP_FRAMES_SLOT, link_to(laser_ship_glow_frames[glow_look[g]]));
        r[n++] = link_store(glow_tbl[g], GLOW_OPTION_SETS_SLOT, link_to(laser_option_glow_sets[glow_look[g]]));
    }
    const std::array<LinkTable, 5>* frame_sets_tbl[3] = {&glow_frame_sets_0_tbl, &glow_frame_sets_1_tbl,
                                                         &glow_frame_sets_2_tbl};
    // Two levels are linked for each g: five slots of the glow set, four bytes apart, point at
    // five frame sets, and each frame set has one link at byte 0 to its frames. With g = 1 and p =
    // 3, slot 12 of set 1 names frame set [1][3], whose slot 0 names
    // laser_option_glow_frames[1][3].
    for (std::size_t g = 0; g < 3; ++g) {
        for (std::size_t p = 0; p < 5; ++p)
            r[n++] = link_store(glow_sets_tbl[g], static_cast<std::uint32_t>(4 * p),
                                link_to(laser_option_glow_frame_sets[g][p]));
        for (std::size_t p = 0; p < 5; ++p)
            r[n++] = link_store((*frame_sets_tbl[g])[p], 0, link_to(laser_option_glow_frames[g][p]));
    }
    for (std::size_t p = 0; p < 5; ++p) {
        r[n++] = link_store(segment_a_00_tbl[p], SEGMENT_FRAMES_SLOT, link_to(laser_segment_frames[0]));
        r[n++] = link_store(segment_a_01_tbl[p], SEGMENT_FRAMES_SLOT, link_to(laser_segment_frames[1]));
        r[n++] = link_store(segment_strong_tbl[p], SEGMENT_FRAMES_SLOT, link_to(laser_segment_frames[2]));
    }
    // The lone hyper segment template is written once, outside the loop. Inside it the same slot
    // would be stored five times, which link_rows_fault reports as slot_written_twice.
    r[n++] = link_store(segment_hyper_tbl, SEGMENT_FRAMES_SLOT, link_to(laser_segment_frames[3]));
    // Five arrays of five templates give 25 rows from four frame lists: both strong arrays take
    // list 2 and hyper takes list 3.
    for (std::size_t p = 0; p < 5; ++p) {
        r[n++] = link_store(front_b_00_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[0]));
        r[n++] = link_store(front_b_01_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[1]));
        r[n++] = link_store(front_strong_00_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[2]));
        r[n++] = link_store(front_strong_01_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[2]));
        r[n++] = link_store(front_hyper_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[3]));
    }
    // An entry's link stands 4 bytes into it, and five entries in a row share a frame list: entry
    // 7 is written at 7 * IMPACT_ENTRY_BYTES + 4 and points at laser_impact_frames[1].
    for (std::size_t e = 0; e < IMPACT_ENTRIES; ++e)
        r[n++] = link_store(impact_tbl, static_cast<std::uint32_t>(IMPACT_ENTRY_BYTES * e + 4),
                            link_to(laser_impact_frames[e / 5]));
    // A throw reached during constant evaluation is a build error. Without it, too few rows would
    // leave default-made ones at the end of the list.
    if (n != POWER_ROWS) throw "option power rows miscounted";
    return r;
}

// Style params 3, style templates 3 x 4, muzzle link tables 25, segment tables 2 + 20, front
// tables 2 + 4 + 25.
inline constexpr std::size_t TABLE_ROWS = 93;

// Rows for the tables that lead to the templates, by style, by power and by sprite part. The links
// inside the templates come from power_rows, except those of the style templates, which are
// written here.
consteval std::array<LinkStore, TABLE_ROWS> table_rows() {
    std::array<LinkStore, TABLE_ROWS> r{};
    std::size_t n = 0;
    for (std::size_t s = 0; s < 3; ++s)
        r[n++] = link_store(style_params_tbl, static_cast<std::uint32_t>(4 * s), link_to(option_style_param[s]));
    // The form block is stored twice in a style template, under STYLE_FORM_SLOT and
    // STYLE_FIRST_FORM_SLOT, so both slots start out with the same block.
    for (std::size_t s = 0; s < 3; ++s) {
        r[n++] = link_store(style_tbl[s], STYLE_FORM_SLOT, link_to(option_laser_form_blocks[s]));
        r[n++] = link_store(style_tbl[s], STYLE_FIRST_FORM_SLOT, link_to(option_laser_form_blocks[s]));
        r[n++] = link_store(style_tbl[s], STYLE_SPRITES_SLOT, link_to(option_sprite_lists[s]));
        r[n++] = link_store(style_tbl[s], STYLE_SHADOWS_SLOT, link_to(option_shadow_lists[s]));
    }
    // The ten-entry tables use the template's number as index: template 7 goes to byte 28 in both,
    // which keeps the two halves of five in the order power_rows relies on.
    for (std::size_t i = 0; i < 10; ++i) {
        const auto slot = static_cast<std::uint32_t>(4 * i);
        r[n++] = link_store(power_values_tbl, slot, link_to(option_power_value[i]));
        r[n++] = link_store(strong_params_tbl, slot, link_to(option_strong_param[i]));
    }
    for (std::size_t i = 0; i < 5; ++i)
        r[n++] = link_store(hyper_params_tbl, static_cast<std::uint32_t>(4 * i), link_to(option_hyper_param[i]));
    r[n++] = link_store(sprites_a_tables_tbl, 0, link_to(option_sprites_a_00));
    r[n++] = link_store(sprites_a_tables_tbl, 4, link_to(option_sprites_a_01));
    r[n++] = link_store(sprites_b_tables_tbl, 0, link_to(option_sprites_b_00));
    r[n++] = link_store(sprites_b_tables_tbl, 4, link_to(option_sprites_b_01));
    // Links 2 and 3 are stored like the first two and never read.
    for (std::uint32_t i = 0; i < 4; ++i)
        r[n++] = link_store(strong_sprites_b_tables_tbl, 4 * i,
                            link_to(i % 2 == 0 ? option_strong_sprites_b_00 : option_strong_sprites_b_01));
    for (std::size_t p = 0; p < 5; ++p) {
        const auto slot = static_cast<std::uint32_t>(4 * p);
        r[n++] = link_store(sprites_a_00_tbl, slot, link_to(option_sprites_a_00_[p]));
        r[n++] = link_store(sprites_a_01_tbl, slot, link_to(option_sprites_a_01_[p]));
        r[n++] = link_store(strong_sprites_a_tbl, slot, link_to(option_strong_sprite_a_[p]));
        // p selects the slot but not the target here: the five slots all name the one hyper
        // segment template.
        r[n++] = link_store(hyper_sprites_a_tbl, slot, link_to(option_hyper_sprite_a_00));
        r[n++] = link_store(sprites_b_00_tbl, slot, link_to(option_sprites_b_00_[p]));
        r[n++] = link_store(sprites_b_01_tbl, slot, link_to(option_sprites_b_01_[p]));
        r[n++] = link_store(strong_sprites_b_00_tbl, slot, link_to(option_strong_sprites_b_00_[p]));
        r[n++] = link_store(strong_sprites_b_01_tbl, slot, link_to(option_strong_sprites_b_01_[p]));
        r[n++] = link_store(hyper_sprites_b_tbl, slot, link_to(option_hyper_sprite_b_[p]));
    }
    // The sum is 3 + 12 + 20 + 5 + 4 + 4 + 45 = 93, so a loop bound that changes must change
    // TABLE_ROWS as well.
    if (n != TABLE_ROWS) throw "option table rows miscounted";
    return r;
}

// ---- Option shots: the lists and their entry tables (option_shot_lists_init), then the
// templates' frame and placement links and the wide shots' placements.
inline constexpr auto shot_lists_tbl = element_tables(option_shot_lists);
inline constexpr auto shot_entries_1_tbl = element_tables(option_shot_list_entries[0]);
inline constexpr auto shot_entries_2_tbl = element_tables(option_shot_list_entries[1]);
inline constexpr auto shot_entries_3_tbl = element_tables(option_shot_list_entries[2]);
inline constexpr auto shot_entries_4_tbl = element_tables(option_shot_list_entries[3]);
inline constexpr auto shot_list_1_tbl = element_tables(option_shot_list_1_templates);
inline constexpr auto shot_list_2_tbl = element_tables(option_shot_list_2_templates);
inline constexpr auto shot_list_3_tbl = element_tables(option_shot_list_3_templates);
inline constexpr auto shot_list_4_tbl = element_tables(option_shot_list_4_templates);
inline constexpr auto placements_tbl = element_tables(wide_option_placements);
inline constexpr std::array<std::array<LinkTable, WIDE_PLACEMENTS>, WIDE_PLACEMENT_TABLES> placement_records_tbl = {
    element_tables(wide_option_placement_records[0]), element_tables(wide_option_placement_records[1]),
    element_tables(wide_option_placement_records[2]), element_tables(wide_option_placement_records[3]),
    element_tables(wide_option_placement_records[4])};

// The frame lists of entry e's shot kind (entries 0-3 are kinds 2, 6, 3, 7; the lists run 2, 3,
// 6, 7).
inline constexpr std::size_t shot_frames_of_entry[4] = {0, 2, 1, 3};
// The placement table of a wide template: by shot power out of hyper, by ship type in hyper.
consteval std::size_t placement_table_of(std::size_t entry, std::size_t power_index) {
    if (entry == 1) return 3;
    if (entry == 3) return 4;
    // Entries 0 and 2 share tables 0 to 2: powers 0 and 1 give 0, powers 2 and 3 give 1, power 4
    // gives 2.
    return power_index < 2 ? 0 : power_index < 4 ? 1 : 2;
}

// Lists 16 and entry tables 80; templates 2 x 20, 2 x 20, 4 x 20, wide 2 x 20; placement tables
// 5 x 17 and records 5 x 17.
inline constexpr std::size_t SHOT_ROWS = 16 + 80 + 40 + 40 + 80 + 40 + 85 + 85;

// Follows the path from list to entry table to template to frames or placements, and writes the
// links level by level. A link is an address and not a copy, so a level may be linked before the
// one below it is filled.
consteval std::array<LinkStore, SHOT_ROWS> shot_rows() {
    std::array<LinkStore, SHOT_ROWS> r{};
    std::size_t n = 0;
    const std::array<LinkTable, 4>* entries_tbl[4] = {&shot_entries_1_tbl, &shot_entries_2_tbl, &shot_entries_3_tbl,
                                                      &shot_entries_4_tbl};
    for (std::size_t l = 0; l < 4; ++l)
        for (std::size_t e = 0; e < 4; ++e)
            r[n++] = link_store(shot_lists_tbl[l], static_cast<std::uint32_t>(4 * e), link_to(option_shot_list_entries[l][e]));
    for (std::size_t l = 0; l < 4; ++l)
        for (std::size_t e = 0; e < 4; ++e)
            for (std::size_t p = 0; p < 5; ++p) {
                const auto slot = static_cast<std::uint32_t>(4 * p);
                // The template arrays are flat, with five powers an entry: e = 2 and p = 3 is
                // template 13, stored at slot 12 of entry 2's table.
                const std::size_t i = 5 * e + p;
                const LinkTable& t = (*entries_tbl[l])[e];
                // The template arrays are four named objects, so the list number picks one by a
                // test; exactly one of the four lines adds a row in a turn.
                if (l == 0) r[n++] = link_store(t, slot, link_to(option_shot_list_1_templates[i]));
                if (l == 1) r[n++] = link_store(t, slot, link_to(option_shot_list_2_templates[i]));
                if (l == 2) r[n++] = link_store(t, slot, link_to(option_shot_list_3_templates[i]));
                if (l == 3) r[n++] = link_store(t, slot, link_to(option_shot_list_4_templates[i]));
            }
    for (std::size_t i = 0; i < OPTION_SHOT_TEMPLATES; ++i) {
        // The division undoes the flat numbering: template 13 gives entry 13 / 5 = 2, and
        // shot_frames_of_entry[2] is frame list 1.
        const std::size_t e = i / 5, f = shot_frames_of_entry[e];
        for (const std::array<LinkTable, OPTION_SHOT_TEMPLATES>* list : {&shot_list_1_tbl, &shot_list_2_tbl}) {
            r[n++] = link_store((*list)[i], SHOT_GUN_SLOT, link_to(option_shot_gun_frames[f]));
            r[n++] = link_store((*list)[i], SHOT_FLIGHT_SLOT, link_to(option_shot_flight_frames[f]));
        }
        // An element of list 4 holds two shot templates back to back. The second starts 2 *
        // SHOT_TEMPLATE_WORDS bytes in, at two bytes a word, and its slots are counted from there.
        for (std::uint32_t half : {0u, static_cast<std::uint32_t>(2 * SHOT_TEMPLATE_WORDS)}) {
            r[n++] = link_store(shot_list_4_tbl[i], half + SHOT_GUN_SLOT, link_to(option_shot_gun_frames[f]));
            r[n++] = link_store(shot_list_4_tbl[i], half + SHOT_FLIGHT_SLOT, link_to(option_shot_flight_frames[f]));
        }
        // A wide template gets no flight link of its own: it links a placement table, whose
        // records carry the flight frames. Template 13 (entry 2, power 3) gets table 1.
        r[n++] = link_store(shot_list_3_tbl[i], WIDE_PLACEMENTS_SLOT,
                            link_to(wide_option_placements[placement_table_of(e, i % 5)]));
        r[n++] = link_store(shot_list_3_tbl[i], WIDE_GUN_SLOT, link_to(option_shot_gun_frames[f]));
    }
    for (std::size_t t = 0; t < WIDE_PLACEMENT_TABLES; ++t)
        for (std::size_t a = 0; a < WIDE_PLACEMENTS; ++a) {
            r[n++] = link_store(placements_tbl[t], static_cast<std::uint32_t>(4 * a),
                                link_to(wide_option_placement_records[t][a]));
            // Tables 0 to 2 give each placement its own flight frames. Tables 3 and 4 use one shot
            // flight list throughout, 2 and 3, the same numbers shot_frames_of_entry gives entries
            // 1 and 3, which use those tables.
            r[n++] = link_store(placement_records_tbl[t][a], 4,
                                t < 3 ? link_to(wide_option_flight_frames[a]) : link_to(option_shot_flight_frames[t == 3 ? 2 : 3]));
        }
    if (n != SHOT_ROWS) throw "option shot rows miscounted";
    return r;
}

}  // namespace option_links
