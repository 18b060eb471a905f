// The register contracts of the effect spawns: every cell filled with a sentinel, the spawn run
// with its arguments, and the changed cells compared with the declared results.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "tests/game/enemies/effects_fixture.hpp"
#include "tests/game/support/register_image.hpp"

namespace effects_test {
namespace effects_registers_test_cases {

// The changed list is compared for exact equality, so it must name every changed cell, in the
// order in which changed_cells reports them.
struct ContractCase {
    const char* name;
    Routine routine;
    void (*arguments)(std::uint8_t* source);
    std::vector<std::string> changed;
};

// The fifteen cells of one save bank, which the laser and bomb spark spawns are expected to
// overwrite.
const std::vector<std::string> bank4 = {"reg_save4_d0", "reg_save4_d1", "reg_save4_d2", "reg_save4_d3",
                                        "reg_save4_d4", "reg_save4_d5", "reg_save4_d6", "reg_save4_d7",
                                        "reg_save4_a0", "reg_save4_a1", "reg_save4_a2", "reg_save4_a3",
                                        "reg_save4_a4", "reg_save4_a5", "reg_save4_a6"};
// Takes the first list by value, so appending to it leaves the shared bank4 as it was.
std::vector<std::string> with(std::vector<std::string> cells, const std::vector<std::string>& more) {
    cells.insert(cells.end(), more.begin(), more.end());
    return cells;
}

TEST_F(EffectsTest, TheSpawnsChangeOnlyTheirResultCells) {
    const ContractCase cases[] = {
        {"explosion_spawn", explosion_spawn, [](std::uint8_t*) { reg_d0 = 0xA5A50004; }, {"reg_a0"}},
        {"debris_spawn (one piece)", debris_spawn,
         [](std::uint8_t* source) {
             reg_a6 = source;
             reg_d0 = 0x00000400;
         },
         {"reg_d3", "reg_a0", "cond_flag"}},
        {"debris_spawn (three pieces)", debris_spawn,
         [](std::uint8_t* source) {
             reg_a6 = source;
             // The 2 in the low byte of the high word asks for three pieces, where the 0 of the
             // case above asks for one.
             reg_d0 = 0x1002FB00;
         },
         {"reg_d3", "reg_a0", "cond_flag"}},
        {"wreck_spawn", wreck_spawn,
         [](std::uint8_t* source) {
             reg_a6 = source;
             reg_d0 = 0x0C;
             reg_d1 = 0;
         },
         {"reg_a0", "cond_flag"}},
        {"wreck_spawn_b", wreck_spawn_b,
         [](std::uint8_t*) {
             reg_d0 = 0;
             reg_d1 = 4;
             // This spawn takes its position from the register, 0x3000 in the high word and 0x2000
             // in the low word, so the source record is ignored.
             reg_d2 = 0x30002000;
         },
         {"reg_a0", "cond_flag"}},
        {"sparks_spawn_for_laser", sparks_spawn_for_laser,
         [](std::uint8_t* source) { reg_a6 = source; }, with(bank4, {"cond_flag"})},
        {"sparks_spawn_for_bomb", sparks_spawn_for_bomb,
         [](std::uint8_t* source) { reg_a6 = source; }, with(bank4, {"cond_flag"})},
    };
    for (const ContractCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Run again for each case, so that no spawn finds the records of the one before. It has to
        // come before the sentinels, as the clearing routines could otherwise disturb them.
        SetUp();
        Source source{0x3000, 0x2000};
        test_support::fill_register_sentinels();
        c.arguments(source.bytes());
        // Captured after the arguments are loaded, so the argument cells count as changed only if
        // the routine itself alters them.
        const auto before = test_support::RegisterImage::capture();
        c.routine();
        EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), c.changed);
    }
}

}  // namespace effects_registers_test_cases
}  // namespace effects_test
