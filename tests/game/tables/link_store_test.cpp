/*
 * Checks how rows of a link list become packed addresses inside tables, first on small tables of
 * its own, then on the lists the boot runs. A row names a table, a slot, a kind of check and a
 * target; a run encodes the target, writes it as two half-words and, for a checked row, first
 * compares the slot with its placeholder and prints an error line on a mismatch. Because a store
 * overwrites the placeholder, fixture tests restore their tables and the shipped-data test runs in
 * a fresh process. Totals and a real boot cover the lists themselves.
 */
#include "game/tables/pointer_tables.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <span>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/disc_boot.hpp"
#include "tests/game/support/register_image.hpp"

namespace link_store_test_cases {

// Test tables, module globals shipped with their placeholders as the owners' tables are.

// Word table "test_words": slots at +0 and +6 (an offset 2 more than a multiple of 4) and +0xC.
constexpr std::array<std::uint16_t, 10> test_words_initial =
    slot_placeholders_stamp(std::array<std::uint16_t, 10>{0xAAAA, 0xAAAA, 0x1234, 0xAAAA, 0xAAAA,
                                                          0x5678, 0xAAAA, 0xAAAA, 0x9ABC, 0xDEF0},
                            {0, 6, 3});
// The writable copy that stores change. The constexpr original stays intact, so the compile-time
// checks can read it and reship_test_tables can copy it back.
constinit std::array<std::uint16_t, 10> g_test_words = test_words_initial;

// Records whose link sits at +6 of each 10-byte record: k counts through the whole table.
struct TestRecord {
    // Three half-words before the link put it at +6, an offset that is not a multiple of 4.
    std::uint16_t kind;
    std::uint16_t flags;
    std::uint16_t speed;
    ArcadeLong link;  // +6
};
// Size 10 proves that the link needs no 4-byte alignment. With padding it would move to +8, and
// the slot offsets 6, 16 and 26 used below would miss the links.
static_assert(sizeof(TestRecord) == 10);
// The three slots lie at 6, 16 and 26, so their placeholders begin with half-word indexes 3, 8 and
// 13. Those are the numbers that the error lines print for this table.
constinit TestRecord g_test_records[3] = {
    {1, 0, 0, slot_placeholder(6)},
    {2, 0, 0, slot_placeholder(16)},
    {3, 0, 0, slot_placeholder(26)},
};

// A program table whose arcade table "nested_tbl" begins 0x10 bytes in; its slot at +2 of the
// arcade table (+0x12 of the program table) ships {1, 2}.
constinit std::array<std::uint16_t, 12> g_nested_words =
    slot_placeholders_stamp(std::array<std::uint16_t, 12>{}, {0x12, 4, 1, 0x10});

// Four slots that ship holding 0, stored without a check.
constinit std::array<std::uint16_t, 8> g_zero_slots{};

// Targets: data of every kind of storage, and routines.
std::uint8_t g_target_data[64];
// Four bytes long, which the row checks rely on: offset 4 into it is the first one past its end.
constinit std::uint32_t g_target_counter = 0;
const char target_text[] = "target text";
// Counts calls of test_routine, so that a test can prove that a decoded link leads to the routine
// by calling it.
int g_routine_calls = 0;
void test_routine() { ++g_routine_calls; }
void other_routine() {}

constexpr LinkTable test_words_tbl = link_table(g_test_words, "test_words");
constexpr LinkTable test_records_tbl = link_table(g_test_records, "test_records");
// Slots in rows count from the arcade table's start, not the program table's: slot 2 here is byte
// 0x10 + 2 = 0x12 of g_nested_words.
constexpr LinkTable nested_tbl = link_table(g_nested_words, "nested_tbl", 0x10);
// Has no name, so its rows can only be unchecked ones: an error line needs a table name to print.
constexpr LinkTable zero_slots_tbl = link_table(g_zero_slots);

std::uint16_t word_at(const void* table, std::size_t offset) {
    return arcade_word_read(table, offset);
}
std::uint32_t link_at(const void* table, std::size_t offset) {
    return arcade_long_read(table, offset);
}
// Turns the stored link back into a host pointer, so tests compare it with the target's real
// address instead of with a packed number.
const void* decoded_at(const void* table, std::size_t offset) {
    return pc_arcade_address_decode(link_at(table, offset));
}
// Gives a routine the same pointer type that decoded_at returns, so the two can be compared
// directly.
const void* routine_address(Routine r) { return reinterpret_cast<const void*>(r); }

// Puts the shipped placeholders back, so each test starts from the shipped data.
void reship_test_tables() {
    // Needed because a store replaces a placeholder with a link; a later checked store to that
    // slot would then print an error line that its test does not expect.
    g_test_words = test_words_initial;
    // Only the links are restored. The tests never write kind, flags or speed, and they read some
    // of those fields to see that a store left them alone.
    for (std::size_t i = 0; i < 3; ++i) g_test_records[i].link = slot_placeholder(i * 10 + 6);
    g_nested_words = slot_placeholders_stamp(std::array<std::uint16_t, 12>{}, {0x12, 4, 1, 0x10});
    g_zero_slots = {};
}

// Runs `f` and returns what it wrote to standard output.
template <class F>
std::string stdout_of(F f) {
    // GoogleTest allows one capture of standard output at a time, so `f` must not start another
    // one itself.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Prepares address coding once for the suite and restores the four test tables before each test,
// so no test sees the links that another one stored.
class LinkStoreTest : public testing::Test {
protected:
    static void SetUpTestSuite() { pc_arcade_address_init(); }
    void SetUp() override { reship_test_tables(); }
};

// The placeholder helpers.

static_assert(arcade_long_get(slot_placeholder(0)) == 0x00000001u);
// Offset 12 is half-word 6, so the slot holds indexes 6 and 7, which read as one long give
// 0x00060007.
static_assert(arcade_long_get(slot_placeholder(12)) == 0x00060007u);
// The array was stamped from byte 0 in steps of 6, three times: bytes 0, 6 and 12 are half-words
// 0, 3 and 6, and each slot also takes the half-word after it.
static_assert(test_words_initial[0] == 0 && test_words_initial[1] == 1);
static_assert(test_words_initial[3] == 3 && test_words_initial[4] == 4);
static_assert(test_words_initial[6] == 6 && test_words_initial[7] == 7);
static_assert(test_words_initial[2] == 0x1234 && test_words_initial[9] == 0xDEF0,
              "words between the slots keep their data");

// An index is the byte offset divided by 2, so 0x1E6 gives 0xF3 and 0xF4. Offset 0x1FFFC is the
// last multiple of 4 whose second index, 0xFFFF, still fits in a half-word.
TEST(SlotPlaceholder, HoldsTheSlotsOwnTwoHalfWordIndexes) {
    struct Case {
        std::size_t offset;
        std::uint16_t first, second;
    };
    constexpr Case cases[] = {{0, 0, 1}, {6, 3, 4}, {0x1E6, 0xF3, 0xF4}, {0x1FFFC, 0xFFFE, 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const SlotPlaceholder p = slot_placeholder(c.offset);
        EXPECT_EQ(p.hi, c.first);
        EXPECT_EQ(p.lo, c.second);
    }
    // Inside a larger table, k counts from the arcade table's own start.
    const auto nested =
        slot_placeholders_stamp(std::array<std::uint16_t, 14>{}, {0x12, 4, 2, 0x10});
    // The slot at byte 0x12 is array element 9, but it holds (0x12 - 0x10) / 2 = 1. The next slot,
    // 4 bytes on at 0x16, is element 11 and holds 3.
    EXPECT_EQ(nested[9], 1);
    EXPECT_EQ(nested[10], 2);
    EXPECT_EQ(nested[11], 3) << "the second slot, k = 3";
    EXPECT_EQ(nested[12], 4);
}

// One store.

TEST_F(LinkStoreTest, StoresThePackedTargetHighWordFirst) {
    // The expected pointer of each case is written out separately from its target, so a wrong
    // offset calculation in link_to cannot hide itself.
    struct Case {
        const LinkTable* table;
        std::uint32_t slot;
        LinkTarget target;
        const void* expected;
    };
    // The cases mix zero-filled, initialized and constant data, and include odd target offsets
    // (0x2B, 3): a slot must lie at an even offset, but its target need not.
    const Case cases[] = {
        {&test_words_tbl, 0, link_to(g_target_data), &g_target_data[0]},
        {&test_words_tbl, 6, link_to(g_target_data, 0x2B), &g_target_data[0x2B]},
        {&test_words_tbl, 0xC, link_to(target_text, 3), &target_text[3]},
        {&test_records_tbl, 16, link_to(g_target_counter), &g_target_counter},
        {&nested_tbl, 2, link_to(g_test_records, 10), &g_test_records[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // The last member, left empty, is the second edition's target. With none set, the row's
        // ordinary target is stored in either edition.
        const LinkStore row{c.table, c.slot, LinkCheck::none, c.target, {}};
        link_store_run(row);
        // The row's slot is relative to the arcade table, so the table's start has to be added
        // before reading it back.
        const auto* arcade_table =
            static_cast<const std::uint8_t*>(c.table->program_table) + c.table->start;
        const std::uint32_t packed = pc_arcade_address_encode(c.expected);
        // The upper half lies at the lower offset: a packed 0x12345678 would read as 0x1234 at the
        // slot and 0x5678 two bytes later.
        EXPECT_EQ(word_at(arcade_table, c.slot), packed >> 16);
        EXPECT_EQ(word_at(arcade_table, c.slot + 2), packed & 0xFFFF);
        EXPECT_EQ(decoded_at(arcade_table, c.slot), c.expected);
    }
    // Half-words 2 and 5 lie between the stored slots, which cover half-words 0-1, 3-4 and 6-7. In
    // the records, the speed of record 1 ends right before the stored link and the kind of record
    // 2 begins right after it.
    EXPECT_EQ(g_test_words[2], 0x1234) << "a store writes its slot and nothing beside it";
    EXPECT_EQ(g_test_words[5], 0x5678);
    EXPECT_EQ(g_test_records[1].speed, 0);
    EXPECT_EQ(g_test_records[2].kind, 3);
}

TEST_F(LinkStoreTest, RoutineTargetsDecodeToTheRoutine) {
    // Routines are accepted both by name and with an explicit address operator. The rows are
    // constexpr, so link_rows checks them while compiling.
    constexpr auto rows = link_rows(link_store(test_records_tbl, 6, link_to(test_routine)),
                                    link_store(test_records_tbl, 16, link_to(&other_routine)));
    link_stores_run(rows);
    EXPECT_EQ(decoded_at(g_test_records, 6), routine_address(test_routine));
    EXPECT_EQ(decoded_at(g_test_records, 16), routine_address(other_routine));
    // Game code calls a routine link after decoding it.
    g_routine_calls = 0;
    // The void pointer has to be cast back to the routine type before the call; the count going
    // from 0 to 1 shows that the right code ran.
    call_routine(reinterpret_cast<Routine>(const_cast<void*>(decoded_at(g_test_records, 6))));
    EXPECT_EQ(g_routine_calls, 1);
}

TEST_F(LinkStoreTest, ChangesOnlyTheSlotsAndRegTmp) {
    constexpr auto rows = link_rows(link_store_checked(test_words_tbl, 0, link_to(g_target_data)),
                                    link_store(test_words_tbl, 6, link_to(test_routine)));
    // Filling the registers with known marks first makes a stray write visible, which it might not
    // be if the register already held the value written.
    test_support::fill_register_sentinels();
    const auto before = test_support::RegisterImage::capture();
    link_stores_run(rows);
    const auto after = test_support::RegisterImage::capture();
    // The names in data_cells run parallel to the captured data values, so index i serves both.
    // The address registers and the condition state are compared whole, with no exception.
    for (std::size_t i = 0; i < test_support::data_cells.size(); ++i) {
        const std::string name = test_support::data_cells[i].name;
        if (name == "reg_tmp") continue;
        EXPECT_EQ(after.data[i], before.data[i]) << name;
    }
    EXPECT_EQ(after.address, before.address);
    EXPECT_EQ(after.cond, before.cond);
    // The row for slot 6 runs last, so its packed link is the value left in reg_tmp. Swapping the
    // two rows would change the expected value.
    EXPECT_EQ(reg_tmp, link_at(g_test_words.data(), 6)) << "the last packed value passed reg_tmp";
}

// Checked stores.

TEST_F(LinkStoreTest, AShippedPlaceholderPassesTheCheckSilently) {
    // The four checked slots hold first indexes 0, 3, 13 and 1, each its slot offset divided by 2.
    // The last one shows that a table starting inside a larger one is also counted from its own
    // start.
    constexpr auto rows =
        link_rows(link_store_checked(test_words_tbl, 0, link_to(g_target_data)),
                  link_store_checked(test_words_tbl, 6, link_to(g_target_data, 1)),
                  link_store_checked(test_records_tbl, 26, link_to(test_routine)),
                  link_store_checked(nested_tbl, 2, link_to(g_target_counter)));
    EXPECT_EQ(stdout_of([&] { link_stores_run(rows); }), "");
    EXPECT_EQ(decoded_at(g_test_words.data(), 6), &g_target_data[1]);
    EXPECT_EQ(decoded_at(g_test_records, 26), routine_address(test_routine));
    // This reads through the program table, so the offset is 0x12, while the row above names the
    // same slot as 2.
    EXPECT_EQ(decoded_at(g_nested_words.data(), 0x12), &g_target_counter);
}

TEST_F(LinkStoreTest, AChangedFirstHalfWordIsReportedAndStillStored) {
    struct Case {
        const char* what;
        const LinkTable* table;
        std::uint32_t slot;
        std::uint16_t first, second;  // what the slot holds before the store
        const char* line;
    };
    // The check looks at the first half-word only: 0x7777 in the second passes without a word. The
    // index printed is slot / 2, so slot 16 reports 8. In the nested case the slot is given 9, the
    // index counted from the program table's start, and that is reported because the arcade
    // table's own index is 1.
    const Case cases[] = {
        {"first half-word changed", &test_words_tbl, 6, 0x0004, 4, "error! test_words[3]\n"},
        {"both changed", &test_records_tbl, 16, 0xFFFF, 0xFFFF, "error! test_records[8]\n"},
        {"zero", &test_words_tbl, 0xC, 0, 0, "error! test_words[6]\n"},
        {"k counted from the arcade table", &nested_tbl, 2, 9, 2, "error! nested_tbl[1]\n"},
        {"second half-word alone changed", &test_words_tbl, 0, 0, 0x7777, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once per test, not once per case, so the links left by the previous case are
        // cleared here.
        reship_test_tables();
        auto* arcade_table = static_cast<std::uint8_t*>(c.table->program_table) + c.table->start;
        arcade_word_write(arcade_table, c.slot, c.first);
        arcade_word_write(arcade_table, c.slot + 2, c.second);
        // Built by hand because the table and slot come from the case at run time. The report does
        // not stop the store, which is why the target is checked after every line, silent or not.
        const LinkStore row{c.table, c.slot, LinkCheck::placeholder, link_to(g_target_data, 5), {}};
        EXPECT_EQ(stdout_of([&] { link_store_run(row); }), c.line);
        EXPECT_EQ(decoded_at(arcade_table, c.slot), &g_target_data[5]);
    }
}

TEST_F(LinkStoreTest, OnlyCheckedRowsLookAtTheirSlots) {
    g_test_words[0] = 0x4444;  // an unchecked slot that lost its placeholder
    // Both slots would fail a check: the first holds 0x4444 instead of 0, the second holds 0 where
    // the placeholder for offset 4 would begin with 2.
    constexpr auto rows =
        link_rows(link_store(test_words_tbl, 0, link_to(g_target_data)),
                  link_store_ships_zero(zero_slots_tbl, 4, link_to(test_routine)));
    EXPECT_EQ(stdout_of([&] { link_stores_run(rows); }), "");
    EXPECT_EQ(decoded_at(g_test_words.data(), 0), &g_target_data[0]);
    EXPECT_EQ(decoded_at(g_zero_slots.data(), 4), routine_address(test_routine))
        << "a slot that ships 0 is filled all the same";
}

TEST_F(LinkStoreTest, AListRunsInOrderAndASecondRunReportsEveryCheckedSlot) {
    constexpr auto rows =
        link_rows(link_store_checked(test_records_tbl, 26, link_to(g_target_data, 2)),
                  link_store(test_words_tbl, 0xC, link_to(g_target_data, 3)),
                  link_store_checked(test_words_tbl, 0, link_to(g_target_data, 0)),
                  link_store_checked(test_records_tbl, 6, link_to(g_target_data, 1)));
    // Two of the three checked slots are damaged, one in each table, and the third is left intact.
    // The first run must therefore print two lines, in the order of the rows and not of the tables
    // or offsets.
    g_test_records[2].link.hi = 0;
    g_test_words[0] = 0x0100;
    EXPECT_EQ(stdout_of([&] { link_stores_run(rows); }),
              "error! test_records[13]\nerror! test_words[0]\n");
    // The raw packed values are kept, not just the decoded pointers, so the second run can be
    // shown to write the very same bits.
    const std::uint32_t first_pass[] = {
        link_at(g_test_records, 26), link_at(g_test_words.data(), 0xC),
        link_at(g_test_words.data(), 0), link_at(g_test_records, 6)};
    EXPECT_EQ(decoded_at(g_test_records, 26), &g_target_data[2]);
    EXPECT_EQ(decoded_at(g_test_words.data(), 0xC), &g_target_data[3]);
    EXPECT_EQ(decoded_at(g_test_words.data(), 0), &g_target_data[0]);
    EXPECT_EQ(decoded_at(g_test_records, 6), &g_target_data[1]);

    // The slots now hold links, not placeholders: every checked row reports, in row order, and
    // the same values are stored again.
    EXPECT_EQ(stdout_of([&] { link_stores_run(rows); }),
              "error! test_records[13]\nerror! test_words[0]\nerror! test_records[3]\n");
    // A checked row reports now because the upper half of a packed link takes the place of the
    // index; the expected lines rest on those halves differing from 13, 0 and 3.
    const std::uint32_t second_pass[] = {
        link_at(g_test_records, 26), link_at(g_test_words.data(), 0xC),
        link_at(g_test_words.data(), 0), link_at(g_test_records, 6)};
    // Copied into vectors because comparing two plain arrays this way would compare their
    // addresses, not their elements.
    EXPECT_EQ(std::vector<std::uint32_t>(std::begin(second_pass), std::end(second_pass)),
              std::vector<std::uint32_t>(std::begin(first_pass), std::end(first_pass)));
}

TEST_F(LinkStoreTest, TheEditionSlotFollowsTheRunsEdition) {
    // The first target is the ordinary one and the second is for the other edition. Both are fixed
    // in the constexpr row; which one is stored is settled when the row runs.
    constexpr auto rows = link_rows(link_store_by_edition(
        test_words_tbl, 6, link_to(g_target_data, 0x10), link_to(g_target_data, 0x20)));
#if EMBER_EDITION
    link_stores_run(rows);
    EXPECT_EQ(decoded_at(g_test_words.data(), 6), &g_target_data[0x10]);
#else
    // The flag is a game global, so it is saved and put back at the end. The checks between do not
    // leave the function on failure, so the last line is reached even then.
    const std::uint32_t saved = g_ivory_crown_active;
    g_ivory_crown_active = 1;
    link_stores_run(rows);
    EXPECT_EQ(decoded_at(g_test_words.data(), 6), &g_target_data[0x20]);
    // Running the same rows again with the flag cleared replaces the first link, which shows that
    // the choice is made anew at every run.
    g_ivory_crown_active = 0;
    link_stores_run(rows);
    EXPECT_EQ(decoded_at(g_test_words.data(), 6), &g_target_data[0x10]);
    g_ivory_crown_active = saved;
#endif
}

// Heap memory serves as a target that no packed address can express. The store must end the
// program, so it runs in a child process.
TEST_F(LinkStoreTest, ATargetOutsideTheImageIsFatal) {
    const auto outside = std::make_unique<std::uint8_t[]>(16);
    char report[96];
    // The report quotes the pointer itself, so the pattern is built at run time. It matches only
    // if the child has the buffer at the same address, as a forked child does.
    std::snprintf(report, sizeof report, "^Invalid packed arcade address or slot: 0x%llx\n$",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(outside.get())));
    EXPECT_DEATH(link_slot_store(g_test_words.data(), 0, outside.get()), report);
}

// The list format's checks.

constinit std::array<std::uint16_t, 4> g_small_words{};  // 8 bytes: slots at +0 to +4 fit
constexpr LinkTable small_tbl = link_table(g_small_words, "small_tbl");
constexpr LinkTable small_unnamed_tbl = link_table(g_small_words);
// The start takes 2 of the 8 bytes, so the last slot that fits is 2: 2 + 2 + 4 = 8.
constexpr LinkTable small_inner_tbl = link_table(g_small_words, "small_inner", 2);
// The start, 10, lies past the table's 8 bytes, so even slot 0 has no room.
constexpr LinkTable small_far_start_tbl = link_table(g_small_words, "far", 10);
constexpr LinkTable long_name_tbl =
    link_table(g_small_words, "a_name_longer_than_any_arcade_table_name_could_be");

// Builds a row without checking it, so that faulty rows can exist as values and be passed to
// link_row_fault, both while compiling and in the tests.
constexpr LinkStore row(const LinkTable* t, std::uint32_t slot, LinkCheck check = LinkCheck::none,
                        LinkTarget target = link_to(g_target_data)) {
    return {t, slot, check, target, {}};
}

// The same checks hold at compile time: the row and list makers reject these rows there.
static_assert(link_row_fault(row(&small_tbl, 4)) == LinkFault::none);
// A slot takes 4 bytes: 6 + 4 = 10 is more than the table's 8, while 4 + 4 = 8 just fits.
static_assert(link_row_fault(row(&small_tbl, 6)) == LinkFault::slot_past_its_table);
// Only a checked row needs the name, for its error line; the same table is accepted below in an
// unchecked row.
static_assert(link_row_fault(row(&small_unnamed_tbl, 0, LinkCheck::placeholder)) ==
              LinkFault::checked_slot_without_table_name);

TEST(LinkRowChecks, RejectFaultyRows) {
    // The targets below are filled in by hand so that kind, pointer and offset can contradict each
    // other.
    constexpr LinkTarget past_object = link_to(g_target_counter, 4);
    constexpr LinkTarget routine_with_offset{nullptr, test_routine, 2, 0, LinkTargetKind::routine};
    constexpr LinkTarget null_object{nullptr, nullptr, 0, 4, LinkTargetKind::object};
    constexpr LinkTarget null_routine{nullptr, nullptr, 0, 0, LinkTargetKind::routine};
    constexpr LinkTable no_object_tbl{nullptr, 8, 0, "no_object"};
    struct Case {
        const char* what;
        LinkStore row;
        LinkFault fault;
    };
    // Every faulty row breaks a single rule, so the expected result does not depend on the order
    // of the checks. The odd slot, for example, would end at byte 5 and fit; in the inner table,
    // slot 4 ends at 2 + 4 + 4 = 10 and does not.
    const Case cases[] = {
        {"last slot that fits", row(&small_tbl, 4), LinkFault::none},
        {"last slot of an inner arcade table", row(&small_inner_tbl, 2), LinkFault::none},
        {"one half-word past", row(&small_tbl, 6), LinkFault::slot_past_its_table},
        {"at the end", row(&small_tbl, 8), LinkFault::slot_past_its_table},
        {"far past", row(&small_tbl, 0x1000), LinkFault::slot_past_its_table},
        {"past, counted from an inner start", row(&small_inner_tbl, 4),
         LinkFault::slot_past_its_table},
        {"arcade table starting past its program table", row(&small_far_start_tbl, 0),
         LinkFault::slot_past_its_table},
        {"odd slot", row(&small_tbl, 1), LinkFault::slot_at_odd_offset},
        {"no table", row(nullptr, 0), LinkFault::no_table},
        {"checked slot of an unnamed table", row(&small_unnamed_tbl, 0, LinkCheck::placeholder),
         LinkFault::checked_slot_without_table_name},
        {"unchecked slot of an unnamed table", row(&small_unnamed_tbl, 0), LinkFault::none},
        {"name too long for the report", row(&long_name_tbl, 0, LinkCheck::placeholder),
         LinkFault::table_name_too_long},
        {"no target", row(&small_tbl, 0, LinkCheck::none, LinkTarget{}), LinkFault::no_target},
        {"target offset at the object's end", row(&small_tbl, 0, LinkCheck::none, past_object),
         LinkFault::target_offset_past_its_object},
        {"routine with an offset", row(&small_tbl, 0, LinkCheck::none, routine_with_offset),
         LinkFault::target_offset_past_its_object},
        {"null object", row(&small_tbl, 0, LinkCheck::none, null_object), LinkFault::no_target},
        {"null routine", row(&small_tbl, 0, LinkCheck::none, null_routine), LinkFault::no_target},
        {"table without its object", row(&no_object_tbl, 0), LinkFault::no_table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(link_row_fault(c.row), c.fault) << link_fault_text(link_row_fault(c.row));
    }
    // An empty second target is allowed, as the rows above show. Once one is set, it must meet the
    // same rules as the first, although the first one here is valid.
    LinkStore edition_row = row(&small_tbl, 0);
    edition_row.ivory_crown_target = null_object;
    EXPECT_EQ(link_row_fault(edition_row), LinkFault::no_target) << "the edition's target too";
    edition_row.ivory_crown_target = past_object;
    EXPECT_EQ(link_row_fault(edition_row), LinkFault::target_offset_past_its_object);
}

TEST(LinkRowChecks, FindTheFirstFaultyRowAndSlotsWrittenTwice) {
    const LinkStore good[] = {row(&small_tbl, 0), row(&small_tbl, 4)};
    // Without a fault, the row number equals the number of rows, here 2. The faulty list below
    // also gives 2, there as the index of its third row, so the number means something only
    // together with the fault.
    EXPECT_EQ(link_rows_fault(good).fault, LinkFault::none);
    EXPECT_EQ(link_rows_fault(good).row, 2u);
    EXPECT_EQ(link_rows_fault(std::span<const LinkStore>{}).fault, LinkFault::none);

    const LinkStore bad[] = {row(&small_tbl, 0), row(&small_tbl, 4), row(&small_tbl, 8)};
    EXPECT_EQ(link_rows_fault(bad).row, 2u);
    EXPECT_EQ(link_rows_fault(bad).fault, LinkFault::slot_past_its_table);

    struct Case {
        const char* what;
        LinkStore a, b;
        LinkFault fault;
    };
    // Two rows clash when their 4-byte ranges share memory, whatever table names they use. Slots 2
    // and 4 share bytes 4 and 5; slot 0 of the inner table begins at byte 2 of the same words,
    // just as slot 2 of the outer one does.
    const Case cases[] = {
        {"same slot", row(&small_tbl, 4), row(&small_tbl, 4), LinkFault::slot_written_twice},
        {"overlapping by a half-word", row(&small_tbl, 2), row(&small_tbl, 4),
         LinkFault::slot_written_twice},
        {"same slot through another arcade table", row(&small_tbl, 2), row(&small_inner_tbl, 0),
         LinkFault::slot_written_twice},
        {"adjacent slots", row(&small_tbl, 0), row(&small_tbl, 4), LinkFault::none},
        {"same offset of other tables", row(&small_tbl, 0), row(&test_words_tbl, 0),
         LinkFault::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LinkStore pair[] = {c.a, c.b};
        EXPECT_EQ(link_rows_fault(pair).fault, c.fault);
    }
}

// The boot's own lists.

// Every row of every list, in boot-list files' order.
std::vector<LinkStore> all_real_rows() {
    // The lists are joined into one sequence, and the row numbers in the failure messages below
    // are positions in it, not within a single list.
    std::vector<LinkStore> rows;
    for (const auto& group : link_store_lists()) {
        for (const LinkStoreList& list : group)
            rows.insert(rows.end(), list.rows.begin(), list.rows.end());
    }
    return rows;
}

TEST(BootLinkLists, EveryListFitsItsTablesAndNoSlotIsWrittenTwice) {
    // Checking each list alone first ties a fault to the name of its routine.
    for (const auto& group : link_store_lists()) {
        for (const LinkStoreList& list : group) {
            SCOPED_TRACE(list.routine);
            const LinkRowsFault f = link_rows_fault(list.rows);
            EXPECT_EQ(f.fault, LinkFault::none)
                << "row " << f.row << ": " << link_fault_text(f.fault);
        }
    }
    // The joined rows are checked again because a slot written by two different lists shows up
    // only when both lists are looked at together.
    const std::vector<LinkStore> rows = all_real_rows();
    const LinkRowsFault f = link_rows_fault(rows);
    EXPECT_EQ(f.fault, LinkFault::none) << "row " << f.row << ": " << link_fault_text(f.fault);
}

// Whether a slot still holds what it ships with: its placeholder, or 0 for those that ship 0.
bool slot_as_shipped(const LinkStore& r) {
    const auto* arcade_table =
        static_cast<const std::uint8_t*>(r.table->program_table) + r.table->start;
    // Rows stored without a check are expected to ship a placeholder too; only those marked as
    // shipping zero are exempt.
    const SlotPlaceholder expected =
        r.check == LinkCheck::ships_zero ? SlotPlaceholder{0, 0} : slot_placeholder(r.slot);
    // Compares both half-words, which is stricter than the check made by a store, since that one
    // ignores the second.
    return word_at(arcade_table, r.slot) == expected.hi &&
           word_at(arcade_table, r.slot + 2) == expected.lo;
}

// In a fresh copy of the test program, whose data is as shipped: every listed slot holds its
// placeholder, the four steps print nothing, and afterwards every slot links its target.
void boot_steps_on_shipped_data() {
    // This runs outside the LinkStoreTest fixture, so that fixture's suite set-up does not prepare
    // the addresses for it.
    pc_arcade_address_init();
    const std::vector<LinkStore> rows = all_real_rows();
    int faults = 0;
    // This loop has to come before the steps, because they overwrite the placeholders it looks
    // for.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!slot_as_shipped(rows[i])) {
            std::fprintf(stderr, "row %zu does not ship its placeholder\n", i);
            ++faults;
        }
    }
    // The error lines go to standard output, while the parent process matches only standard error,
    // so the output is captured here and any text in it is counted as a fault.
    testing::internal::CaptureStdout();
    pointer_tables_init();
    checked_pointers_store();
    startup_pointers_store_a();
    startup_pointers_store_b();
    const std::string printed = testing::internal::GetCapturedStdout();
    if (!printed.empty()) {
        std::fprintf(stderr, "the steps printed:\n%s", printed.c_str());
        ++faults;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LinkStore& r = rows[i];
        const auto* arcade_table =
            static_cast<const std::uint8_t*>(r.table->program_table) + r.table->start;
        // Repeats the choice a store makes: the second target counts only if the row has one and
        // that edition is running; otherwise the ordinary target is expected.
        const LinkTarget& target =
            r.ivory_crown_target.kind != LinkTargetKind::none && ivory_crown_active()
                ? r.ivory_crown_target
                : r.target;
        if (decoded_at(arcade_table, r.slot) != link_target_address(target)) {
            std::fprintf(stderr, "row %zu does not link its target\n", i);
            ++faults;
        }
    }
    // _Exit runs no destructors or exit handlers and need not flush streams, so the messages are
    // flushed first. The exit code tells the parent whether there was a fault.
    std::fflush(stderr);
    std::_Exit(faults == 0 ? 0 : 1);
}

TEST(BootLinkLists, TheStepsFillShippedSlotsWithoutAWord) {
    // Re-executed, so that no store made by another test in this process is seen.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // This style starts the program again for the child instead of forking it with its changed
    // tables. The setting is global, so the old value is put back afterwards.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child passes only with exit code 0 and nothing at all on standard error, so each message
    // printed above also makes the test fail.
    EXPECT_EXIT(boot_steps_on_shipped_data(), testing::ExitedWithCode(0), "^$");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(BootLinkLists, TheStepsChangeNoRegisterButRegTmp) {
    pc_arcade_address_init();
    test_support::fill_register_sentinels();
    const std::uint32_t tmp_before = reg_tmp;
    const auto before = test_support::RegisterImage::capture();
    // In a process where the boot steps have already run, the checked rows find links instead of
    // placeholders and print errors. The text does not matter here, so it is captured and dropped.
    testing::internal::CaptureStdout();
    pointer_tables_init();
    checked_pointers_store();
    startup_pointers_store_a();
    startup_pointers_store_b();
    testing::internal::GetCapturedStdout();
    auto after = test_support::RegisterImage::capture();
    const std::vector<LinkStore> rows = all_real_rows();
    // Putting the old reg_tmp back and capturing again allows whole images to be compared with no
    // exception. If the lists were empty, reg_tmp would have to be unchanged as well.
    if (!rows.empty()) {
        // reg_tmp carries the last packed value; the rest is kept.
        reg_tmp = tmp_before;
        after = test_support::RegisterImage::capture();
    }
    EXPECT_EQ(after.data, before.data);
    EXPECT_EQ(after.address, before.address);
    EXPECT_EQ(after.cond, before.cond);
}

// ---- The totals of the boot list ----
//
// The whole boot list has 3385 stores with 938 checks (the Ember Crown build: 3393 with 941, its
// step 2 has three more bullet slots and five more staff-roll records). This program leaves out
// the rows below; each row of the table is one group with its reason. What it has of its own
// (stores the list does not have) is in `own_rows`. When rows are added to the boot lists, lower
// or remove the matching left-out row here (or raise `own_rows`); the test then tells whether
// the totals still agree with what the lists hold.

enum BootStep : std::size_t { step_1, step_2, step_3, step_4, step_count };

// Checks are counted within the stores, not in addition to them, so a step can never have more
// checks than stores.
struct StepTotals {
    int stores;
    int checks;
};

// The full list, per step (step 2 with its two unchecked sub-steps, 5 + 31 stores).
constexpr std::array<StepTotals, step_count> full_list{{
    {2558, 312},
#if EMBER_EDITION
    {637 + 36, 629},
#else
    {629 + 36, 626},
#endif
    {133, 0},
    {29, 0},
}};

// One group of rows to subtract from a step. Its `what` text labels the failure if the group's own
// numbers make no sense.
struct LeftOut {
    BootStep step;
    int stores;
    int checks;
    const char* what;
    const char* reason;
};

// Each entry lowers its step's expected totals. The step 2 entries add up to 251 stores, all
// checked, so without the Ember Crown rows 665 stores become 414 and 626 checks become 375.
constexpr LeftOut left_out[] = {
    // Step 1.
    {step_1, 4, 0, "option_offsets (4)", "the program's option_offsets is 20 words of offsets (40 bytes): the slots at +0x34 to +0x4C "
     "lie past its end, and option_offset_13 and option_offset_19 are not in this program"},
    {step_1, 290, 0, "option shot lists of shots 3, 4 and 8 (3 x 285 - 3 x 65 - 370 stored by option_shot_lists_init)",
     "the option shot lists are kept as shared templates (option_shot_lists_init), in fewer slots than one table per list"},
    {step_1, 124, 0, "player_tables_init (270 - 146)",
     "the ship sprite, hit-box, shadow, shield and exhaust tables are native tables of the player draw"},
    {step_1, 2, 0, "D_0028C5E8, D_0028C5F0", "unknown to this program: no table"},
    {step_1, 6, 0, "option_power_pointers_store (182 - 176)", "the replay-target option sprites 15 to 18 and part of D_00256FD8 to D_002576C0 are not in this program"},
    {step_1, 2, 0, "battleship_start_data (2)", "the ground shot routines they name are not built"},
    {step_1, 12, 0, "stage1_midboss_entities, stage1_midboss_fade_script (12)",
     "the damage-animation link's target D_0028C0D0 is not in this program (the link is 0); the program's "
     "fade script holds three ranges, not fourteen (the other eleven ranges' palettes are unknown to it)"},
    {step_1, 24, 24, "stage3_midboss_pointers_store (27 - 3)",
     "the mid-boss keeps its table, mode and state routines as native tables; no shot routine table"},
    {step_1, 3, 0, "D_00265B60, D_00265F60, D_00266330", "the three palette records are not in this program"},
    {step_1, 26, 0, "D_0025A0B0 to D_0025A5A0, D_0025AD90 (pointers_store_part_7)",
     "the tank entity tables D_0025A0B0 to D_0025AD90 are not in this program"},
    {step_1, 4, 0, "pointers_store_part_8 (22 - 18)", "entity records that are not in this program"},
    {step_1, 5, 0, "pointers_store_part_9 (28 - 23)", "entity records that are not in this program"},
    {step_1, 220, 220, "player_shot_7_tables_init's option shot lists and laser flight records (285 - 65)",
     "the option shot lists are shared templates (stored unchecked by option_shot_lists_init) and "
     "the laser shot's flight records hold no links"},
    // Step 2.
    {step_2, 168, 168, "stage maps and scroll events (stg_tbl, bg_pal_tbl, groevent_tbl, gev_snd_proc_tbl, "
                       "gro_stg*_tbl, avram_*)",
     "the stage content is not included: the maps, scroll-event lists and routine tables are "
     "native tables of this program, the per-stage lists do not exist"},
    {step_2, 32, 32, "name_fin_tbl (4), nam_mozi_dir (28)", "the name entry's fades and letter table are native tables"},
    {step_2, 46, 46, "subsel_* (46)", "the select screen's art is unknown: no such tables"},
    {step_2, 4, 4, "st5b_2_tsuno_sht_ofs_tbl (4)", "the final boss's horn shot offsets are a native table"},
    {step_2, 1, 1, "st5bflush0_tbl[46]", "the flash list's seventh range is unknown: the list has six"},
    // Step 3.
    {step_3, 4, 0, "g_startup_palette_fade, D_00269800 (2 each)", "the start-up fade tables are not in this program"},
    {step_3, 34, 0, "debug_list_views (34)", "debug_list_views is not in this program; nothing would read it"},
#if !EMBER_EDITION
    {step_3, 3, 0, "debug_table_views (3)", "only the Ember Crown build has the table"},
#endif
    {step_3, 14, 0, "stage2_boss_flash_palettes, _fade_palettes, _enter_flash (14)",
     "stored by step 4 with the other bosses' palettes (counted there as its own)"},
    // Step 4.
    {step_4, 8, 0, "D_0026ED10 (8)", "the stage-4 boss's cutter volley list is a native table of pointers"},
    {step_4, 2, 0, "D_0028DC68, D_0028DC6C", "unknown to this program: no table"},
    {step_4, 1, 0, "stage4_boss_enter_flash's fourth slot", "the flash list holds three ranges in this program"},
};

// Stores this program makes that the list does not have, per step.
constexpr std::array<int, step_count> own_rows{
    0,
    0,
    // The stage palette list (4), the GAME OVER and name entry fades (5), and the logo's fade
    // (2) in place of D_0026A3F0's one slot.
    4 + 5 + 1,
    // The stage-2 boss's palettes (14) moved from step 3.
    14,
};

// The program's lists by step (the lists' routine names tell the step).
BootStep step_of(std::string_view routine) {
    constexpr std::string_view step_2_routines[] = {"checked_pointers_store", "debris_frame_addresses_init",
                                                    "spark_and_wreck_frame_addresses_init"};
    // Only the beginning of the name is compared, so routines whose names extend one of these are
    // counted in step 2 as well.
    for (std::string_view r : step_2_routines)
        if (routine.starts_with(r)) return step_2;
    if (routine.starts_with("startup_pointers_store_a")) return step_3;
    if (routine.starts_with("startup_pointers_store_b")) return step_4;
    // Any name not recognized above counts as step 1, so a list added under a new name for another
    // step would change the wrong totals until it is listed here.
    return step_1;
}

std::array<StepTotals, step_count> measured_totals() {
    std::array<StepTotals, step_count> t{};
    for (const auto& group : link_store_lists()) {
        for (const LinkStoreList& list : group) {
            StepTotals& s = t[step_of(list.routine)];
            for (const LinkStore& r : list.rows) {
                ++s.stores;
                // Rows that ship zero count as stores but not as checks, like the plain unchecked
                // ones.
                if (r.check == LinkCheck::placeholder) ++s.checks;
            }
        }
    }
    return t;
}

TEST(BootLinkTotals, EachStepHoldsTheListLessWhatIsLeftOut) {
    const std::array<StepTotals, step_count> measured = measured_totals();
    int all_stores = 0;
    int all_checks = 0;
    int list_stores = 0;
    int list_checks = 0;
    for (std::size_t step = 0; step < step_count; ++step) {
        SCOPED_TRACE("step " + std::to_string(step + 1));
        StepTotals expected = full_list[step];
        // Summed before anything is subtracted, so the comparison after the loop tests the numbers
        // of full_list on their own, apart from what the program holds.
        list_stores += expected.stores;
        list_checks += expected.checks;
        for (const LeftOut& l : left_out) {
            if (l.step != step) continue;
            // A group with no stores left should be deleted, not kept at zero, and a group cannot
            // leave out more checks than stores.
            EXPECT_GT(l.stores, 0) << l.what;
            EXPECT_LE(l.checks, l.stores) << l.what;
            expected.stores -= l.stores;
            expected.checks -= l.checks;
        }
        // Only stores are added, so the program's own rows must be unchecked ones or the check
        // totals will disagree. For step 3 without the Ember Crown rows this gives 133 - 55 + 10 =
        // 88.
        expected.stores += own_rows[step];
        EXPECT_EQ(measured[step].stores, expected.stores);
        EXPECT_EQ(measured[step].checks, expected.checks);
        all_stores += measured[step].stores;
        all_checks += measured[step].checks;
    }
#if EMBER_EDITION
    EXPECT_EQ(list_stores, 3393);
    EXPECT_EQ(list_checks, 941);
#else
    EXPECT_EQ(list_stores, 3385);
    EXPECT_EQ(list_checks, 938);
#endif
    std::printf("[ ILKROVAN ] boot link stores of this build: %d stores, %d checks (the list: %d, %d)\n",
                all_stores, all_checks, list_stores, list_checks);
}

// The boot of the game, not the steps called by hand, makes every store of the lists: after a
// boot from the test disc each slot links its target in this edition.
class BootLinkStoresTest : public test_support::DiscBootTest {
protected:
    // The disc must be mounted before the boot reads it. A fatal failure inside a helper only
    // leaves that helper, so each call is wrapped to stop the set-up there; GoogleTest then skips
    // the test body.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
        ASSERT_NO_FATAL_FAILURE(boot());
    }
};

TEST_F(BootLinkStoresTest, TheBootLinksEverySlotOfTheLists) {
    const std::vector<LinkStore> rows = all_real_rows();
    const std::array<StepTotals, step_count> measured = measured_totals();
    // Ties the joined rows to the per-step totals: both must count the same number of stores
    // before the slots are looked at one by one.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::accumulate(
                               measured.begin(), measured.end(), 0,
                               [](int sum, const StepTotals& s) { return sum + s.stores; })));
    int linked = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LinkStore& r = rows[i];
        const auto* arcade_table = static_cast<const std::uint8_t*>(r.table->program_table) + r.table->start;
        // The edition is asked for after the boot, so the expected target follows the edition that
        // the boot actually set.
        const LinkTarget& target = r.ivory_crown_target.kind != LinkTargetKind::none && ivory_crown_active()
                                       ? r.ivory_crown_target
                                       : r.target;
        if (decoded_at(arcade_table, r.slot) == link_target_address(target)) {
            ++linked;
        } else {
            // Records a failure without stopping, so one run lists every slot that is wrong, with
            // its table and offset.
            ADD_FAILURE() << "row " << i << " of table " << r.table->name << " at +" << r.slot
                          << " does not link its target";
        }
    }
    EXPECT_EQ(linked, static_cast<int>(rows.size()));
}

}  // namespace link_store_test_cases
