#pragma once
// The boot-time link stores: every link slot of the arcade-layout tables receives the packed
// arcade address of its target, once per module run, before any task runs. A link cannot be
// compiled into the data because a packed address depends on where the module was loaded, so
// each slot ships holding a placeholder (table_checks.hpp) and one list of stores fills them all.
//
// The lists are written in one declarative form. A row (LinkStore) names
//   - its table, by a LinkTable object the compiler resolves (never a name looked up at run
//     time), which carries the program table, its size, where the arcade table starts inside it
//     and the arcade table's name for the report of a checked slot;
//   - the slot's byte offset from the arcade table's start;
//   - the target, any object or routine of the module, with a byte offset into an object;
//   - whether the slot's placeholder is checked first.
// A LinkTable is defined beside the lists that use it, as a namespace-scope constexpr; an extern
// declaration of a program table or target carries its size (an array its bound), which the
// checks need. Rows are made by consteval functions, so a slot past the end of its table, an odd
// slot offset, a checked slot of an unnamed table or a target offset past its object do not
// compile. Tests check every list once more, and all of them together for slots written twice.
//
//   constexpr LinkTable stage_maps_tbl = link_table(stage_maps, "stg_tbl");
//   constexpr auto stage_map_links = link_rows(
//       link_store_checked(stage_maps_tbl, 0, link_to(stage1_map)),
//       link_store_checked(stage_maps_tbl, 4, link_to(stage2_map, 0x10)),
//       link_store(stage_maps_tbl, 8, link_to(stage_map_draw)));   // a routine

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "game/runtime/registers.hpp"
#include "game/tables/table_checks.hpp"

// A table that holds link slots, as the arcade code saw it. Its program table is writable data
// of the module (links are stored into it at boot); the arcade table begins `start` bytes into
// it, and k of its slots counts from there.
struct LinkTable {
    void* program_table;
    std::size_t program_size;  // bytes of the program table
    std::size_t start;         // byte offset of the arcade table in the program table
    std::string_view name;     // the arcade table's name; empty when none of its slots is checked
};

// The longest arcade table name a report line takes.
inline constexpr std::size_t LINK_TABLE_NAME_MAX = 48;

// `program_table` is the module global that holds the slots (an array or a record).
template <class T>
constexpr LinkTable link_table(T& program_table, std::string_view arcade_name = {},
                               std::size_t arcade_start = 0) {
    static_assert(!std::is_function_v<T>, "link slots live in data, not in routines");
    static_assert(!std::is_const_v<T>,
                  "link slots are written at boot: the table must be writable");
    return {&program_table, sizeof(T), arcade_start, arcade_name};
}

enum class LinkTargetKind : std::uint8_t { none, object, routine };

// What a slot links to: a data object of the module with a byte offset into it, or a routine.
// The kind says which; compile-time checks never compare the addresses themselves (the address
// of an object of another file is not a constant that can be compared in every build).
struct LinkTarget {
    const void* object;         // for an object
    Routine routine;            // for a routine
    std::uint32_t offset;       // bytes into the object
    std::uint32_t object_size;  // bytes of the object, to keep the offset inside it
    LinkTargetKind kind;
};

template <class T>
    requires(!std::is_function_v<T>)
constexpr LinkTarget link_to(const T& object, std::uint32_t offset = 0) {
    static_assert(sizeof(T) <= UINT32_MAX, "a link target lies inside a 32-bit image");
    return {&object, nullptr, offset, static_cast<std::uint32_t>(sizeof(T)),
            LinkTargetKind::object};
}
constexpr LinkTarget link_to(Routine routine) {
    return {nullptr, routine, 0, 0, LinkTargetKind::routine};
}
LinkTarget link_to(std::nullptr_t) = delete;  // every link has a target

enum class LinkCheck : std::uint8_t {
    none,         // ships its placeholder; stored without a look
    placeholder,  // the placeholder is compared first and a mismatch reported; stored anyway
    ships_zero,   // ships 0 instead of a placeholder (the option_offsets slots); stored without a
                  // look
};

// One row of a list: one slot and the link it receives.
struct LinkStore {
    const LinkTable* table;
    std::uint32_t slot;  // byte offset from the arcade table's start
    LinkCheck check;
    LinkTarget target;
    // The target in the Ivory Crown edition, for the one slot whose target depends on it; kind
    // none for every other slot.
    LinkTarget ivory_crown_target;
};

// Faults of rows, found at compile time by the row and list makers and by tests.
enum class LinkFault : std::uint8_t {
    none,
    no_table,
    slot_at_odd_offset,
    slot_past_its_table,
    slot_index_too_large,
    checked_slot_without_table_name,
    table_name_too_long,
    no_target,
    target_offset_past_its_object,
    slot_written_twice,
};

constexpr const char* link_fault_text(LinkFault fault) {
    switch (fault) {
        case LinkFault::none: return "none";
        case LinkFault::no_table: return "the row names no table";
        case LinkFault::slot_at_odd_offset: return "the slot lies at an odd offset";
        case LinkFault::slot_past_its_table: return "the slot lies past the end of its table";
        case LinkFault::slot_index_too_large:
            return "the slot's half-word index does not fit a placeholder";
        case LinkFault::checked_slot_without_table_name:
            return "a checked slot's table has no arcade name";
        case LinkFault::table_name_too_long: return "the arcade table name is too long";
        case LinkFault::no_target: return "the row has no target";
        case LinkFault::target_offset_past_its_object:
            return "the target offset lies past its object";
        case LinkFault::slot_written_twice: return "the slot is written by an earlier row too";
    }
    return "unknown";
}

constexpr LinkFault link_target_fault(const LinkTarget& target) {
    switch (target.kind) {
        case LinkTargetKind::none: return LinkFault::no_target;
        case LinkTargetKind::object:
            // Made by reference at compile time, so never null there.
            if (!std::is_constant_evaluated() && target.object == nullptr)
                return LinkFault::no_target;
            return target.offset < target.object_size ? LinkFault::none
                                                      : LinkFault::target_offset_past_its_object;
        case LinkTargetKind::routine:
            if (!std::is_constant_evaluated() && target.routine == nullptr)
                return LinkFault::no_target;
            return target.offset == 0 ? LinkFault::none : LinkFault::target_offset_past_its_object;
    }
    return LinkFault::no_target;
}

// The first fault of one row, or LinkFault::none.
constexpr LinkFault link_row_fault(const LinkStore& row) {
    // The row makers take their table by reference, so it is never null at compile time.
    if (!std::is_constant_evaluated() &&
        (row.table == nullptr || row.table->program_table == nullptr)) {
        return LinkFault::no_table;
    }
    const LinkTable& table = *row.table;
    if (table.program_size == 0) return LinkFault::no_table;
    if (row.slot % 2 != 0 || table.start % 2 != 0) return LinkFault::slot_at_odd_offset;
    if (table.start > table.program_size || row.slot > table.program_size - table.start ||
        table.program_size - table.start - row.slot < 4) {
        return LinkFault::slot_past_its_table;
    }
    if (row.slot >= LINK_SLOT_OFFSET_LIMIT) return LinkFault::slot_index_too_large;
    if (table.name.size() > LINK_TABLE_NAME_MAX) return LinkFault::table_name_too_long;
    if (row.check == LinkCheck::placeholder && table.name.empty()) {
        return LinkFault::checked_slot_without_table_name;
    }
    if (const LinkFault f = link_target_fault(row.target); f != LinkFault::none) return f;
    if (row.ivory_crown_target.kind != LinkTargetKind::none) {
        return link_target_fault(row.ivory_crown_target);
    }
    return LinkFault::none;
}

struct LinkRowsFault {
    std::size_t row;  // index of the faulty row; rows.size() when there is none
    LinkFault fault;
};

// The first fault of a list: a faulty row, or a row that writes bytes of a slot an earlier row
// writes (arcade tables may share a program table). Run by tests over every list and over all
// of them together; the list makers check rows one by one only, as comparing the addresses of
// two tables is not a compile-time constant in every build.
LinkRowsFault link_rows_fault(std::span<const LinkStore> rows);

// Called only while a row is made at compile time: each fault stops the compilation at a
// function that names it. They are never defined.
namespace link_fault_at_compile_time {
void the_row_names_no_table();
void the_slot_lies_at_an_odd_offset();
void the_slot_lies_past_the_end_of_its_table();
void the_slot_half_word_index_does_not_fit_a_placeholder();
void a_checked_slot_table_has_no_arcade_name();
void the_arcade_table_name_is_too_long();
void the_row_has_no_target();
void the_target_offset_lies_past_its_object();
}  // namespace link_fault_at_compile_time

consteval void link_fault_reject(LinkFault fault) {
    namespace at = link_fault_at_compile_time;
    switch (fault) {
        case LinkFault::none: return;
        case LinkFault::no_table: at::the_row_names_no_table(); return;
        case LinkFault::slot_at_odd_offset: at::the_slot_lies_at_an_odd_offset(); return;
        case LinkFault::slot_past_its_table: at::the_slot_lies_past_the_end_of_its_table(); return;
        case LinkFault::slot_index_too_large:
            at::the_slot_half_word_index_does_not_fit_a_placeholder();
            return;
        case LinkFault::checked_slot_without_table_name:
            at::a_checked_slot_table_has_no_arcade_name();
            return;
        case LinkFault::table_name_too_long: at::the_arcade_table_name_is_too_long(); return;
        case LinkFault::no_target: at::the_row_has_no_target(); return;
        case LinkFault::target_offset_past_its_object:
            at::the_target_offset_lies_past_its_object();
            return;
        case LinkFault::slot_written_twice: return;  // found by tests
    }
}

consteval LinkStore link_row_made(const LinkTable& table, std::uint32_t slot, LinkCheck check,
                                  LinkTarget target, LinkTarget ivory_crown_target) {
    const LinkStore row{&table, slot, check, target, ivory_crown_target};
    link_fault_reject(link_row_fault(row));
    return row;
}

// Row makers. The slot offset counts from the arcade table's start.
consteval LinkStore link_store(const LinkTable& table, std::uint32_t slot, LinkTarget target) {
    return link_row_made(table, slot, LinkCheck::none, target, {});
}
consteval LinkStore link_store_checked(const LinkTable& table, std::uint32_t slot,
                                       LinkTarget target) {
    return link_row_made(table, slot, LinkCheck::placeholder, target, {});
}
consteval LinkStore link_store_ships_zero(const LinkTable& table, std::uint32_t slot,
                                          LinkTarget target) {
    return link_row_made(table, slot, LinkCheck::ships_zero, target, {});
}
// The slot whose target is another in play-mode's Ivory Crown edition (ember-mode names only
// the usual target, with link_store).
consteval LinkStore link_store_by_edition(const LinkTable& table, std::uint32_t slot,
                                          LinkTarget usual, LinkTarget ivory_crown) {
    return link_row_made(table, slot, LinkCheck::none, usual, ivory_crown);
}

// A list of rows, run in order. An empty list is link_rows().
template <class... Rows>
    requires(std::is_same_v<Rows, LinkStore> && ...)
consteval std::array<LinkStore, sizeof...(Rows)> link_rows(const Rows&... rows) {
    return {rows...};
}

// A list together with the routine or group of stores that runs it.
struct LinkStoreList {
    const char* routine;
    std::span<const LinkStore> rows;
};

// Every list of the boot's link stores, grouped by the file that keeps them, for tests: each list
// and all of them together are checked against their tables and for slots written twice.
std::array<std::span<const LinkStoreList>, 6> link_store_lists();

// The native address that a target names.
const void* link_target_address(const LinkTarget& target);

// One link store: packs `target` (a module object or routine) and writes it at `slot_offset`
// bytes from `arcade_table`, high half-word first. The packed value passes through reg_tmp,
// the only register cell a store changes. A target outside the module image is fatal
// (pc_arcade_address_invalid).
void link_slot_store(void* arcade_table, std::size_t slot_offset, const void* target);

// One row: the check when the row asks for it (a mismatch is reported, not acted on), then the
// store of the target of the running edition.
void link_store_run(const LinkStore& row);
// A list, row by row in order; the check lines come out in that order.
void link_stores_run(std::span<const LinkStore> rows);

// The four steps, called once per module run by game_boot_begin right after sys_start and in
// this order: pointer_tables_init, checked_pointers_store (table_checks.hpp),
// startup_pointers_store_a, startup_pointers_store_b. pc_arcade_address_init has run before.
// No argument, no result; they change the link slots and reg_tmp only, and running them again
// stores the same values.

// Step 1: the shot, option, bomb, player, ground-enemy, tank, mid-boss and draw-routine tables,
// by the sub-steps below in this order (stage3_midboss_pointers_store and
// player_shot_7_tables_init, all checked, are in table_checks.hpp).
void pointer_tables_init();
void bomb_tables_init();
void player_shot_1_tables_init();
void player_shot_2_tables_init();
void player_shot_5_tables_init();
void player_shot_6_tables_init();
void player_shot_3_tables_init();
void player_shot_4_tables_init();
void player_shot_8_tables_init();
void player_tables_init();
void maximum_level_texts_init();
void option_power_pointers_store();
void option_tables_init();
void option_shot_lists_init();
void ground_enemy_pointers_store();
void small_tank_pointers_store();
void stage1_midboss_pointers_store();
void pointers_store_part_7();
void pointers_store_part_8();
void pointers_store_part_9();
void pointers_store_part_10();

// Step 3: start-up, stage-clear, ranking and settings-notice fades, continue data, player
// starts, the debug views and the stage-2 and stage-3 bosses' palettes.
void startup_pointers_store_a();
// Step 4: the stage-1 and stage-4 bosses' palettes and three small data tables.
void startup_pointers_store_b();

// Run by checked_pointers_store: the debris patterns' frame links (after the explosion tables),
// and the spark and wreck set-ups' frame links (after the debris table). Unchecked.
void debris_frame_addresses_init();
void spark_and_wreck_frame_addresses_init();
