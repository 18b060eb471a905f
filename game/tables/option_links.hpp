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
    for (std::size_t i = 0; i < 10; ++i) {
        const bool b = i >= 5;
        muzzle(power_value_tbl[i], b ? laser_muzzle_script_b : laser_muzzle_script_a, b ? 1 : 0,
               laser_header_templates[i % 5]);
        muzzle(strong_param_tbl[i], laser_muzzle_script_strong, b ? 3 : 2, laser_strong_header_templates[i % 5]);
    }
    for (std::size_t i = 0; i < 5; ++i)
        muzzle(hyper_param_tbl[i], laser_muzzle_script_hyper, 4, laser_hyper_header_template);
    // Glow groups a, b, strong, strong, hyper use the looks and frame sets of a and b, strong, hyper.
    constexpr std::size_t glow_look[5] = {0, 0, 1, 1, 2};
    for (std::size_t g = 0; g < 5; ++g) {
        r[n++] = link_store(glow_tbl[g], GLOW_SHIP_FRAMES_SLOT, link_to(laser_ship_glow_frames[glow_look[g]]));
        r[n++] = link_store(glow_tbl[g], GLOW_OPTION_SETS_SLOT, link_to(laser_option_glow_sets[glow_look[g]]));
    }
    const std::array<LinkTable, 5>* frame_sets_tbl[3] = {&glow_frame_sets_0_tbl, &glow_frame_sets_1_tbl,
                                                         &glow_frame_sets_2_tbl};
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
    r[n++] = link_store(segment_hyper_tbl, SEGMENT_FRAMES_SLOT, link_to(laser_segment_frames[3]));
    for (std::size_t p = 0; p < 5; ++p) {
        r[n++] = link_store(front_b_00_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[0]));
        r[n++] = link_store(front_b_01_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[1]));
        r[n++] = link_store(front_strong_00_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[2]));
        r[n++] = link_store(front_strong_01_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[2]));
        r[n++] = link_store(front_hyper_tbl[p], FRONT_FRAMES_SLOT, link_to(laser_front_frames[3]));
    }
    for (std::size_t e = 0; e < IMPACT_ENTRIES; ++e)
        r[n++] = link_store(impact_tbl, static_cast<std::uint32_t>(IMPACT_ENTRY_BYTES * e + 4),
                            link_to(laser_impact_frames[e / 5]));
    if (n != POWER_ROWS) throw "option power rows miscounted";
    return r;
}

// Style params 3, style templates 3 x 4, muzzle link tables 25, segment tables 2 + 20, front
// tables 2 + 4 + 25.
inline constexpr std::size_t TABLE_ROWS = 93;

consteval std::array<LinkStore, TABLE_ROWS> table_rows() {
    std::array<LinkStore, TABLE_ROWS> r{};
    std::size_t n = 0;
    for (std::size_t s = 0; s < 3; ++s)
        r[n++] = link_store(style_params_tbl, static_cast<std::uint32_t>(4 * s), link_to(option_style_param[s]));
    for (std::size_t s = 0; s < 3; ++s) {
        r[n++] = link_store(style_tbl[s], STYLE_FORM_SLOT, link_to(option_laser_form_blocks[s]));
        r[n++] = link_store(style_tbl[s], STYLE_FIRST_FORM_SLOT, link_to(option_laser_form_blocks[s]));
        r[n++] = link_store(style_tbl[s], STYLE_SPRITES_SLOT, link_to(option_sprite_lists[s]));
        r[n++] = link_store(style_tbl[s], STYLE_SHADOWS_SLOT, link_to(option_shadow_lists[s]));
    }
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
        r[n++] = link_store(hyper_sprites_a_tbl, slot, link_to(option_hyper_sprite_a_00));
        r[n++] = link_store(sprites_b_00_tbl, slot, link_to(option_sprites_b_00_[p]));
        r[n++] = link_store(sprites_b_01_tbl, slot, link_to(option_sprites_b_01_[p]));
        r[n++] = link_store(strong_sprites_b_00_tbl, slot, link_to(option_strong_sprites_b_00_[p]));
        r[n++] = link_store(strong_sprites_b_01_tbl, slot, link_to(option_strong_sprites_b_01_[p]));
        r[n++] = link_store(hyper_sprites_b_tbl, slot, link_to(option_hyper_sprite_b_[p]));
    }
    if (n != TABLE_ROWS) throw "option table rows miscounted";
    return r;
}

}  // namespace option_links
