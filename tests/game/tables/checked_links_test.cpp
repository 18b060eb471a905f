// The checked link stores of the boot's bullet tables and staff-roll script, edition by edition:
// how many slots each named table stores and checks, the edition's 37th bullet slots, and the
// report of a damaged 37th slot, which is stored all the same.

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/frontend/staff_roll.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "game/tables/tables_local.hpp"
#include "platform/host/arcade_address.hpp"

namespace checked_links_test_cases {

struct Counts {
    int stores = 0, checks = 0;
};

// The rows of checked_pointers_store itself (its sub-steps and the later routines kept in the
// same file are left out), by arcade table name; unnamed tables under "".
std::map<std::string, Counts> checked_store_counts() {
    std::map<std::string, Counts> counts;
    for (const LinkStoreList& list : table_checks_lists()) {
        if (std::string_view(list.routine).rfind("checked_pointers_store", 0) != 0) continue;
        for (const LinkStore& row : list.rows) {
            Counts& c = counts[std::string(row.table->name)];
            ++c.stores;
            if (row.check == LinkCheck::placeholder) ++c.checks;
        }
    }
    return counts;
}

TEST(CheckedLinks, TheBulletTablesAndTheStaffRollStoreAndCheckTheEditionsSlots) {
    struct Row {
        const char* table;
        Counts play, ember;
    };
    const Row rows[] = {
        {"shot_para_tbl", {36, 36}, {37, 37}},
        {"shot_tbl", {36, 36}, {37, 37}},
        {"bulljmp", {36, 36}, {37, 37}},
        // 31 checked text links, then 3 (play-mode) or 8 (ember-mode) stored without a check.
        {"stf_tbl", {34, 31}, {39, 31}},
    };
    const auto counts = checked_store_counts();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.table);
        const Counts& expected = edition::ember ? r.ember : r.play;
        ASSERT_TRUE(counts.contains(r.table));
        EXPECT_EQ(counts.at(r.table).stores, expected.stores);
        EXPECT_EQ(counts.at(r.table).checks, expected.checks);
    }
    // The staff roll's unchecked slots lie ten bytes apart after the checked ones: half-words
    // 158, 163 and 168 in both editions, then 173 to 193 in ember-mode.
    std::vector<std::uint32_t> unchecked;
    for (const LinkStoreList& list : table_checks_lists()) {
        for (const LinkStore& row : list.rows)
            if (row.table->name == "stf_tbl" && row.check == LinkCheck::none) unchecked.push_back(row.slot / 2);
    }
    const std::vector<std::uint32_t> expected_unchecked =
        edition::ember ? std::vector<std::uint32_t>{158, 163, 168, 173, 178, 183, 188, 193}
                       : std::vector<std::uint32_t>{158, 163, 168};
    EXPECT_EQ(unchecked, expected_unchecked);
}

// In a fresh copy of the test program: the first half-word of the last bullet_move_routines slot
// damaged, the boot's checked stores report exactly that slot and still store its routine.
void damaged_last_move_slot() {
    pc_arcade_address_init();
    const std::size_t last = BULLET_TYPE_COUNT - 1;
    arcade_word_write(bullet_move_routines.data(), 4 * last, 0x1234);
    testing::internal::CaptureStdout();
    checked_pointers_store();
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string expected = edition::ember ? "error! bulljmp[72]\n" : "error! bulljmp[70]\n";
    int faults = 0;
    if (printed != expected) {
        std::fprintf(stderr, "printed: [%s]\n", printed.c_str());
        ++faults;
    }
#if EMBER_EDITION
    const Routine stored = bullet_type_24_setup;
#else
    const Routine stored = bullet_move_type_35;
#endif
    if (pc_arcade_address_decode(arcade_long_read(bullet_move_routines.data(), 4 * last)) !=
        reinterpret_cast<const void*>(stored)) {
        std::fprintf(stderr, "the slot does not link its routine\n");
        ++faults;
    }
    std::fflush(stderr);
    std::_Exit(faults == 0 ? 0 : 1);
}

TEST(CheckedLinks, ADamagedLastMoveSlotIsReportedAndStoredAnyway) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(damaged_last_move_slot(), testing::ExitedWithCode(0), "^$");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace checked_links_test_cases
