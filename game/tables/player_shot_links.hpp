/*
 * Builds at compile time the rows that link the ship's shot templates, flight tables, impact
 * tables and impact records to one another and to their frame lists. Kinds count from 0, so kind 6
 * is shot 7. ship_kind_rows puts the template rows of a ship kind before its table rows,
 * option_kind_rows gives the table rows alone, and ship_list_rows links the upper levels, from
 * lists through links to templates. The helpers share one counter, passed by reference as at, so
 * each goes on where the last one stopped.
 */
#pragma once
// The link rows of the ship's shot tables (game/play/player_shot_tables.hpp), for the lists of
// pointer_tables.cpp and table_checks.cpp that store them: per shot kind the templates of its
// ship lists, its flight and impact tables and its impact records; the ship lists themselves go
// with the player tables.

#include <algorithm>
#include <array>
#include <cstddef>

#include "game/play/player_shot_tables.hpp"
#include "game/tables/pointer_tables.hpp"

// Rows of several lists, one after the other.
template <std::size_t... N>
consteval auto link_rows_join(const std::array<LinkStore, N>&... lists) {
    std::array<LinkStore, (N + ... + 0)> rows{};
    // The comma fold below runs from left to right, so a list is copied at the offset left by
    // those before it: lists of 3 and 5 rows go to 0 and 3, and at ends at 8.
    std::size_t at = 0;
    ((std::copy(lists.begin(), lists.end(), rows.begin() + static_cast<std::ptrdiff_t>(at)), at += N), ...);
    return rows;
}

namespace player_shot_links {

inline constexpr LinkTable list_1_templates_tbl = link_table(ship0_shot_list_1_templates);
inline constexpr LinkTable list_2_templates_tbl = link_table(ship0_shot_list_2_templates);
inline constexpr LinkTable list_3_templates_tbl = link_table(ship0_shot_list_3_templates);
inline constexpr LinkTable list_1_links_tbl = link_table(ship0_shot_list_1_links);
inline constexpr LinkTable list_2_links_tbl = link_table(ship0_shot_list_2_links);
inline constexpr LinkTable list_3_links_tbl = link_table(ship0_shot_list_3_links);
inline constexpr LinkTable lists_1_tbl = link_table(ship0_shot_lists_1);
inline constexpr LinkTable lists_2_tbl = link_table(ship0_shot_lists_2);
inline constexpr LinkTable lists_3_tbl = link_table(ship0_shot_lists_3);

// Indexed by kind from 0. Only entry 6 is given a name, the one link_slot_check receives when shot
// 7's checked rows run.
inline constexpr LinkTable flight_tbls[SHOT_KINDS] = {
    link_table(player_shot_1_flight_table), link_table(player_shot_2_flight_table),
    link_table(player_shot_3_flight_table), link_table(player_shot_4_flight_table),
    link_table(player_shot_5_flight_table), link_table(player_shot_6_flight_table),
    link_table(player_shot_7_flight_table, "hoa_data"), link_table(player_shot_8_flight_table)};
inline constexpr LinkTable impact_tbls[SHOT_KINDS] = {
    link_table(player_shot_1_impact_table), link_table(player_shot_2_impact_table),
    link_table(player_shot_3_impact_table), link_table(player_shot_4_impact_table),
    link_table(player_shot_5_impact_table), link_table(player_shot_6_impact_table),
    link_table(player_shot_7_impact_table, "hoa_tou_data"), link_table(player_shot_8_impact_table)};

// Each impact record is an arcade table of its own (its link at +6); shot 7's are checked under
// their names.
inline constexpr const char* shot_7_impact_names[15] = {
    "hot_sh_a1_r", "hot_sh_a2_r", "hot_sh_a3_r", "hot_sh_a4_r", "hot_sh_a5_r",
    "hot_la_a1",   "hot_la_a2",   "hot_la_a3",   "hot_la_a4",   "hot_la_a5",
    "hot_ex_a1_r", "hot_ex_a2_r", "hot_ex_a3_r", "hot_ex_a4_r", "hot_ex_a5_r"};
// Describes each impact record as a table that begins r * SHOT_IMPACT_RECORD_BYTES into its kind's
// array, so slot 6 means byte 6 of the record itself. A kind with fewer than 25 records leaves the
// remaining elements default-made, and no row may use those.
consteval std::array<std::array<LinkTable, 25>, SHOT_KINDS> impact_record_tables() {
    std::array<std::array<LinkTable, 25>, SHOT_KINDS> t{};
    for (std::size_t k = 0; k < SHOT_KINDS; ++k) {
        for (std::size_t r = 0; r < shot_impact_record_count(k); ++r) {
            t[k][r] = link_table(player_shot_impact_records[k], k == 6 ? shot_7_impact_names[r] : "",
                                 r * SHOT_IMPACT_RECORD_BYTES);
        }
    }
    return t;
}
inline constexpr auto impact_record_tbls = impact_record_tables();

// The templates of one list family whose kind is `kind`, with their gun and flight links. Hyper
// templates share the power-0 lists.
template <std::size_t Count>
consteval void template_rows(std::array<LinkStore, Count>& rows, std::size_t& at, const LinkTable& table,
                             std::size_t list, std::size_t per_entry, bool hyper) {
    // Even entries are the ordinary templates and odd ones the hyper templates, so a step of two
    // visits one sort only: 0, 2, 4 or 1, 3, 5.
    for (std::size_t e = hyper ? 1 : 0; e < SHOT_ENTRIES; e += 2) {
        if (!ship0_list_has_entry(list, e)) continue;
        for (std::size_t p = 0; p < SHOT_POWERS; ++p) {
            const std::size_t pk = hyper ? 0 : p;
            const std::size_t family = list == 3 ? 1 : 0;
            // Only list 3 is passed with per_entry 2, and its entries 2 and 3 still hold one
            // template. Its three entries of either sort therefore give 2 + 1 + 2 templates a
            // power, 25 over five powers.
            const std::size_t shots = per_entry == 2 && e != 2 && e != 3 ? 2 : 1;
            for (std::size_t s = 0; s < shots; ++s) {
                const auto t = static_cast<std::uint32_t>(ship0_template_offset(e, p, per_entry) + s * SHOT_TEMPLATE_BYTES);
                rows[at++] = link_store(table, t + 10, link_to(player_shot_frame_lists, static_cast<std::uint32_t>(shot_gun_frames_at(family, e, pk))));
                rows[at++] = link_store(table, t + 30, link_to(player_shot_frame_lists, static_cast<std::uint32_t>(shot_flight_frames_at(family, e, pk))));
            }
        }
    }
}

consteval LinkStore kind_store(bool checked, const LinkTable& table, std::uint32_t slot, LinkTarget target) {
    return checked ? link_store_checked(table, slot, target) : link_store(table, slot, target);
}

// A kind's flight table, impact table and impact records.
template <std::size_t Count>
consteval void kind_table_rows(std::array<LinkStore, Count>& rows, std::size_t& at, std::size_t kind) {
    const bool checked = kind == 6;
    for (std::size_t e = 0; e < SHOT_TABLE_ENTRIES; ++e) {
        rows[at++] = kind_store(checked, flight_tbls[kind], static_cast<std::uint32_t>(4 * e),
                           link_to(player_shot_flight_records[kind], static_cast<std::uint32_t>(8 * e)));
    }
    for (std::size_t e = 0; e < SHOT_TABLE_ENTRIES; ++e) {
        // Entries can share an impact record: shot_impact_number gives the number that stands for
        // entry e, and shot_impact_index turns it into the record's place in the array.
        const std::size_t r = shot_impact_index(kind, shot_impact_number(kind, e));
        rows[at++] = kind_store(checked, impact_tbls[kind], static_cast<std::uint32_t>(4 * e),
                           link_to(player_shot_impact_records[kind], static_cast<std::uint32_t>(r * SHOT_IMPACT_RECORD_BYTES)));
    }
    for (std::size_t e = 0; e < SHOT_TABLE_ENTRIES; ++e) {
        const std::size_t n = shot_impact_number(kind, e);
        // An entry whose number is not its own uses a record that belongs to another entry.
        // Skipping it stores the record's link once; link_rows_fault would report a second store
        // of the slot.
        if (n != e) continue;
        const std::size_t r = shot_impact_index(kind, n);
        rows[at++] = kind_store(checked, impact_record_tbls[kind][r], 6,
                           link_to(player_shot_frame_lists, static_cast<std::uint32_t>(shot_impact_frames_at(kind, shot_impact_group(kind, e)))));
    }
}

// Two tables of 25 links, then one link a record: a kind with 15 records has 65 rows, one with 25
// has 75.
inline constexpr std::size_t kind_table_row_count(std::size_t kind) { return 50 + shot_impact_record_count(kind); }

// Kind 0 and kind 4 (the pair lists 1 and 2), kind 1 and kind 5 (list 3).
template <std::size_t Kind>
consteval auto ship_kind_rows() {
    constexpr bool hyper = Kind >= 4;
    constexpr bool third = Kind == 1 || Kind == 5;
    // Both forms hold 25 templates: lists 1 and 2 have 3 and 2 entries of one sort at five powers,
    // list 3 has the 2 + 1 + 2 split of template_rows. A template has two links, so 50 rows come
    // before the kind's tables.
    constexpr std::size_t templates = third ? 3 * 5 + 2 * 5 : 3 * 5 + 2 * 5;
    std::array<LinkStore, 2 * templates + kind_table_row_count(Kind)> rows{};
    std::size_t at = 0;
    if constexpr (third) {
        template_rows(rows, at, list_3_templates_tbl, 3, 2, hyper);
    } else {
        template_rows(rows, at, list_1_templates_tbl, 1, 1, hyper);
        template_rows(rows, at, list_2_templates_tbl, 2, 1, hyper);
    }
    kind_table_rows(rows, at, Kind);
    if (at != rows.size()) throw "shot link rows miscounted";
    return rows;
}

// The option kinds' tables alone (their shot lists belong to the option pods).
template <std::size_t Kind>
consteval auto option_kind_rows() {
    std::array<LinkStore, kind_table_row_count(Kind)> rows{};
    std::size_t at = 0;
    kind_table_rows(rows, at, Kind);
    return rows;
}

// ship0_shot_lists_1 to _3 and the two-number lists, for the player tables.
consteval auto ship_list_rows() {
    // 16 rows for the list tables, with 6, 4 and 6 entries, then five powers for each of those
    // entries, 80 rows.
    std::array<LinkStore, 6 + 4 + 6 + 30 + 20 + 30> rows{};
    std::size_t at = 0;
    const LinkTable* six[3] = {&lists_1_tbl, &lists_2_tbl, &lists_3_tbl};
    const LinkTable* two[3] = {&list_1_links_tbl, &list_2_links_tbl, &list_3_links_tbl};
    for (std::size_t l = 0; l < 3; ++l) {
        for (std::size_t e = 0; e < SHOT_ENTRIES; ++e) {
            // ship0_list_has_entry counts lists from 1, hence l + 1. An entry the list lacks gets
            // no row, so nothing is stored in its slot.
            if (!ship0_list_has_entry(l + 1, e)) continue;
            rows[at++] = link_store(*six[l], static_cast<std::uint32_t>(4 * e),
                                    link_to(l == 0 ? ship0_shot_list_1_links : l == 1 ? ship0_shot_list_2_links : ship0_shot_list_3_links,
                                            static_cast<std::uint32_t>(20 * e)));
        }
    }
    for (std::size_t l = 0; l < 3; ++l) {
        for (std::size_t e = 0; e < SHOT_ENTRIES; ++e) {
            if (!ship0_list_has_entry(l + 1, e)) continue;
            for (std::size_t p = 0; p < SHOT_POWERS; ++p) {
                // An entry's five links take 20 bytes: entry 3, power 2 is slot 60 + 8 = 68,
                // inside the block that the first loop pointed at with 20 * 3.
                const auto slot = static_cast<std::uint32_t>(20 * e + 4 * p);
                if (l == 0) rows[at++] = link_store(*two[l], slot, link_to(ship0_shot_list_1_templates, static_cast<std::uint32_t>(ship0_template_offset(e, p))));
                if (l == 1) rows[at++] = link_store(*two[l], slot, link_to(ship0_shot_list_2_templates, static_cast<std::uint32_t>(ship0_template_offset(e, p))));
                // The 2 must match the per_entry that template_rows is given for list 3, or the
                // link would miss the templates whose frame links are set there.
                if (l == 2) rows[at++] = link_store(*two[l], slot, link_to(ship0_shot_list_3_templates, static_cast<std::uint32_t>(ship0_template_offset(e, p, 2))));
            }
        }
    }
    if (at != rows.size()) throw "ship list rows miscounted";
    return rows;
}

}  // namespace player_shot_links
