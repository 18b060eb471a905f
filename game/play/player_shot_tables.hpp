#pragma once
// The arcade-layout tables of the ship's shots, shared by the shot code and the boot's link
// stores (game/tables): the ship's shot lists and their templates, and for each of the eight shot
// kinds its flight and impact tables, flight records, impact records and frame lists. Links are
// ArcadeLong packed addresses stored at boot; each slot ships its placeholder.

#include <array>
#include <cstddef>
#include <cstdint>

// ShotTemplate: 38 bytes (19 words): +0 kind word, +2/+4 start offsets, +6/+8 sprite offsets,
// +10 link of the gun frame list (three frames, picked by the gun phase 0, 4, 8), +14 size word,
// +16 to +22 hit box, +24 damage, +26 direction (low byte) and speed (high byte), +28 colour
// word, +30 link of the flight frame list, +34 spare word, +36 table offset.
inline constexpr std::size_t SHOT_TEMPLATE_BYTES = 38, SHOT_TEMPLATE_WORDS = SHOT_TEMPLATE_BYTES / 2;
inline constexpr std::size_t SHOT_ENTRIES = 6, SHOT_POWERS = 5;
// Entries of the (power style, hyper) lists, byte offset 4 x style - 8, plus 4 in a hyper.
inline constexpr std::size_t ship0_shot_entry(std::size_t style, bool hyper) {
    return style - 2 + (hyper ? 1 : 0);
}

// The templates behind the two-number lists, [entry][power], list 3 two templates per entry (the
// second of style 4's entries stays empty). List 2 has no style-4 entries.
extern std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * SHOT_TEMPLATE_WORDS> ship0_shot_list_1_templates;
extern std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * SHOT_TEMPLATE_WORDS> ship0_shot_list_2_templates;
extern std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2 * SHOT_TEMPLATE_WORDS> ship0_shot_list_3_templates;
inline constexpr std::size_t ship0_template_offset(std::size_t entry, std::size_t power_index,
                                                   std::size_t per_entry = 1) {
    return (entry * SHOT_POWERS + power_index) * per_entry * SHOT_TEMPLATE_BYTES;
}
// The two-number lists ship0_shot_list_N_EE: per entry five links by shot power (20 bytes an
// entry, byte offset 2 x shot power), and the six-link lists ship0_shot_lists_1 to _3.
extern std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2> ship0_shot_list_1_links;
extern std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2> ship0_shot_list_2_links;
extern std::array<std::uint16_t, SHOT_ENTRIES * SHOT_POWERS * 2> ship0_shot_list_3_links;
extern std::array<std::uint16_t, SHOT_ENTRIES * 2> ship0_shot_lists_1, ship0_shot_lists_2, ship0_shot_lists_3;
// Whether the list has the entry (list 2 holds no style-4 entries).
inline constexpr bool ship0_list_has_entry(std::size_t list, std::size_t entry) {
    return list != 2 || (entry != 2 && entry != 3);
}

// Per shot kind: 25 entries (0-9 power style 2, two per power; 10-14 style 4; 15-24 style 6),
// the entry number times 4 is the shot's +38.
inline constexpr std::size_t SHOT_TABLE_ENTRIES = 25;
inline constexpr std::size_t SHOT_KINDS = 8;
// The style set (0 style 2, 1 style 4, 2 style 6) and power index (0-4) of a table entry.
inline constexpr std::size_t shot_entry_set(std::size_t entry) { return entry < 10 ? 0 : entry < 15 ? 1 : 2; }
inline constexpr std::size_t shot_entry_power(std::size_t entry) {
    return entry < 10 ? entry / 2 : entry < 15 ? entry - 10 : (entry - 15) / 2;
}

// Flight and impact tables: 25 links each.
using ShotLinkTable = std::array<std::uint16_t, SHOT_TABLE_ENTRIES * 2>;
extern ShotLinkTable player_shot_1_flight_table, player_shot_1_impact_table;
extern ShotLinkTable player_shot_2_flight_table, player_shot_2_impact_table;
extern ShotLinkTable player_shot_3_flight_table, player_shot_3_impact_table;
extern ShotLinkTable player_shot_4_flight_table, player_shot_4_impact_table;
extern ShotLinkTable player_shot_5_flight_table, player_shot_5_impact_table;
extern ShotLinkTable player_shot_6_flight_table, player_shot_6_impact_table;
extern ShotLinkTable player_shot_7_flight_table, player_shot_7_impact_table;
extern ShotLinkTable player_shot_8_flight_table, player_shot_8_impact_table;
inline ShotLinkTable* const player_shot_flight_tables[SHOT_KINDS] = {
    &player_shot_1_flight_table, &player_shot_2_flight_table, &player_shot_3_flight_table,
    &player_shot_4_flight_table, &player_shot_5_flight_table, &player_shot_6_flight_table,
    &player_shot_7_flight_table, &player_shot_8_flight_table};
inline ShotLinkTable* const player_shot_impact_tables[SHOT_KINDS] = {
    &player_shot_1_impact_table, &player_shot_2_impact_table, &player_shot_3_impact_table,
    &player_shot_4_impact_table, &player_shot_5_impact_table, &player_shot_6_impact_table,
    &player_shot_7_impact_table, &player_shot_8_impact_table};

// ShotFlightRecord: sprite offset long, short, size word, and for kinds 0, 1, 4, 5 the long-axis
// adjustment of the launch; one record per table entry, kept four words apart.
inline constexpr std::size_t SHOT_FLIGHT_RECORD_WORDS = 4;
using ShotFlightRecords = std::array<std::uint16_t, SHOT_TABLE_ENTRIES * SHOT_FLIGHT_RECORD_WORDS>;
extern const ShotFlightRecords player_shot_flight_records[SHOT_KINDS];

// ShotImpactRecord (seven words): sprite offset long, short, size word, link of the impact frame
// list (+6), spare word, first frame offset. Kinds 0, 1, 4, 5 have one per entry; the option
// kinds 2, 3, 6, 7 have fifteen (numbers 00, 02, 04, 06, 08, 10-14, 15, 17, 19, 21, 23), which the
// entries between share.
inline constexpr std::size_t SHOT_IMPACT_RECORD_WORDS = 7, SHOT_IMPACT_RECORD_BYTES = 14;
inline constexpr bool shot_kind_is_option(std::size_t kind) { return kind == 2 || kind == 3 || kind == 6 || kind == 7; }
inline constexpr std::size_t shot_impact_record_count(std::size_t kind) { return shot_kind_is_option(kind) ? 15 : 25; }
// The record number an entry links to, and the index of that record in its kind's array.
inline constexpr std::size_t shot_impact_number(std::size_t kind, std::size_t entry) {
    if (!shot_kind_is_option(kind)) return entry;
    return entry < 10 ? entry & ~std::size_t{1} : entry < 15 ? entry : 15 + ((entry - 15) & ~std::size_t{1});
}
inline constexpr std::size_t shot_impact_index(std::size_t kind, std::size_t number) {
    if (!shot_kind_is_option(kind)) return number;
    return number < 10 ? number / 2 : number < 15 ? number - 5 : 10 + (number - 15) / 2;
}
using ShotImpactRecords = std::array<std::uint16_t, 25 * SHOT_IMPACT_RECORD_WORDS>;
extern ShotImpactRecords player_shot_impact_records[SHOT_KINDS];

// Frame lists (runs of ArcadeLong sprite codes). The ship's templates have a gun list (three
// frames) and a flight list (up to three) per list family (0: the pair lists 1 and 2, which
// share them; 1: list 3), entry and power (a hyper entry's templates share those of power 0).
// The impact lists go by kind and impact group: records whose impact shapes are equal share a
// list (kinds 0, 1, 4, 5 one per style and power, the 15 numbers 00, 02, 04, 06, 08, 10-14, 15,
// 17, 19, 21, 23; kinds 2 and 3 one per style and step at powers 0-2, 4-6, 8, numbers 00, 04, 08,
// 10, 12, 14, 15, 19, 23; kinds 6 and 7 at powers 0, 2-4, 6-8, numbers 00, 02, 06, 10, 11, 13,
// 15, 17, 21). Their sprite codes are this program's own choice, not the retail pictures.
inline constexpr std::size_t SHOT_FRAME_SLOTS = 3, SHOT_IMPACT_SLOTS = 7, SHOT_IMPACT_GROUPS = 15;
inline constexpr std::size_t SHOT_FAMILY_LISTS = SHOT_ENTRIES * SHOT_POWERS;
inline constexpr std::size_t shot_gun_frames_at(std::size_t family, std::size_t entry, std::size_t power_index) {
    return 4 * SHOT_FRAME_SLOTS * (family * SHOT_FAMILY_LISTS + entry * SHOT_POWERS + power_index);
}
inline constexpr std::size_t shot_flight_frames_at(std::size_t family, std::size_t entry, std::size_t power_index) {
    return 4 * SHOT_FRAME_SLOTS * (2 * SHOT_FAMILY_LISTS + family * SHOT_FAMILY_LISTS + entry * SHOT_POWERS + power_index);
}
inline constexpr std::size_t shot_impact_frames_at(std::size_t kind, std::size_t group) {
    return 4 * (4 * SHOT_FRAME_SLOTS * SHOT_FAMILY_LISTS + SHOT_IMPACT_SLOTS * (kind * SHOT_IMPACT_GROUPS + group));
}
inline constexpr std::size_t SHOT_FRAME_LIST_BYTES = shot_impact_frames_at(SHOT_KINDS, 0);
// The impact group of a kind's table entry.
inline constexpr std::size_t shot_impact_group(std::size_t kind, std::size_t entry) {
    const std::size_t set = shot_entry_set(entry), p = shot_entry_power(entry);
    if (!shot_kind_is_option(kind)) return set * SHOT_POWERS + p;
    constexpr std::size_t steps_a[5] = {0, 0, 1, 1, 2}, steps_c[5] = {0, 1, 1, 2, 2};
    return set * 3 + (kind == 2 || kind == 3 ? steps_a[p] : steps_c[p]);
}
extern const std::array<std::uint16_t, SHOT_FRAME_LIST_BYTES / 2> player_shot_frame_lists;
// The chosen codes: gun 0x0800, flight 0x0900 (plus family x 128, entry x 16 and power index x 3),
// impact 0x0A00 (plus kind x 128 and group x 7), and the frame's place.
inline constexpr std::uint16_t shot_gun_code(std::size_t family, std::size_t entry, std::size_t power_index,
                                             std::size_t frame) {
    return static_cast<std::uint16_t>(0x0800 + family * 128 + entry * 16 + power_index * 3 + frame);
}
inline constexpr std::uint16_t shot_flight_code(std::size_t family, std::size_t entry, std::size_t power_index,
                                                std::size_t frame) {
    return static_cast<std::uint16_t>(0x0900 + family * 128 + entry * 16 + power_index * 3 + frame);
}
inline constexpr std::uint16_t shot_impact_code(std::size_t kind, std::size_t group, std::size_t frame) {
    return static_cast<std::uint16_t>(0x0A00 + kind * 128 + group * 7 + frame);
}

// The zoom pairs of kind 1's impact by shot +42 / 2 (long axis high, short axis low).
extern const std::uint32_t player_shot_2_frame_set_table[6];
