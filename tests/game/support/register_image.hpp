/*
 * Two tables pair each register cell's name with its address, and capture, restore, fill and
 * compare all walk them by index, so position i means the same cell in each. A contract test fills
 * the sentinels, captures an image, calls the routine, captures again and passes both images to
 * changed_cells. The cells are globals, so a test that needs their earlier values captures them
 * before the fill and restores that image afterwards.
 */
#pragma once
// A copy of every register-file cell, for contract tests: fill the cells with sentinels, call a
// routine, and list the cells it changed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/registers.hpp"

namespace test_support {

struct DataCellRef {
    const char* name;
    std::uint32_t* cell;
};
struct AddressCellRef {
    const char* name;
    std::uint8_t** cell;
};

// An empty argument is allowed: TS_D() pastes to reg_save_d0 and its name joins to "reg_save_d0",
// while TS_D(2) gives reg_save2_d0.
#define TS_D(b) {"reg_save" #b "_d0", &reg_save##b##_d0}, {"reg_save" #b "_d1", &reg_save##b##_d1}, \
    {"reg_save" #b "_d2", &reg_save##b##_d2}, {"reg_save" #b "_d3", &reg_save##b##_d3},            \
    {"reg_save" #b "_d4", &reg_save##b##_d4}, {"reg_save" #b "_d5", &reg_save##b##_d5},            \
    {"reg_save" #b "_d6", &reg_save##b##_d6}, {"reg_save" #b "_d7", &reg_save##b##_d7}
#define TS_A(b) {"reg_save" #b "_a0", &reg_save##b##_a0}, {"reg_save" #b "_a1", &reg_save##b##_a1}, \
    {"reg_save" #b "_a2", &reg_save##b##_a2}, {"reg_save" #b "_a3", &reg_save##b##_a3},            \
    {"reg_save" #b "_a4", &reg_save##b##_a4}, {"reg_save" #b "_a5", &reg_save##b##_a5},            \
    {"reg_save" #b "_a6", &reg_save##b##_a6}

// The size must match the rows: 8 + 8 + 4 banks of 8 = 48. A larger size would still compile but
// leave null cell pointers at the end, which capture would dereference.
inline const std::array<DataCellRef, 48> data_cells{{
    {"reg_d0", &reg_d0}, {"reg_d1", &reg_d1}, {"reg_d2", &reg_d2}, {"reg_d3", &reg_d3},
    {"reg_d4", &reg_d4}, {"reg_d5", &reg_d5}, {"reg_d6", &reg_d6}, {"reg_d7", &reg_d7},
    {"reg_tmp", &reg_tmp}, {"reg_tmp1", &reg_tmp1}, {"reg_tmp2", &reg_tmp2},
    {"reg_tmp3", &reg_tmp3}, {"reg_tmp4", &reg_tmp4}, {"reg_tmp5", &reg_tmp5},
    {"reg_tmp6", &reg_tmp6}, {"reg_tmp7", &reg_tmp7},
    TS_D(), TS_D(2), TS_D(3), TS_D(4),
}};

// 8 + 7 + 1 + 3 banks of 7 = 37 rows, under the same size rule as data_cells.
inline const std::array<AddressCellRef, 37> address_cells{{
    {"reg_a0", &reg_a0}, {"reg_a1", &reg_a1}, {"reg_a2", &reg_a2}, {"reg_a3", &reg_a3},
    {"reg_a4", &reg_a4}, {"reg_a5", &reg_a5}, {"reg_a6", &reg_a6}, {"reg_atmp", &reg_atmp},
    TS_A(), {"reg_save_atmp", &reg_save_atmp}, TS_A(2), TS_A(3), TS_A(4),
}};

#undef TS_D
#undef TS_A

// reg_call_target is left out: every computed call writes it.
struct RegisterImage {
    std::array<std::uint32_t, data_cells.size()> data{};
    // Only the pointers are kept, so a routine's writes to the memory behind them neither show up
    // in a comparison nor are undone by restore.
    std::array<std::uint8_t*, address_cells.size()> address{};
    std::uint8_t cond = 0;

    static RegisterImage capture() {
        RegisterImage r;
        for (std::size_t i = 0; i < data_cells.size(); ++i) r.data[i] = *data_cells[i].cell;
        for (std::size_t i = 0; i < address_cells.size(); ++i) r.address[i] = *address_cells[i].cell;
        r.cond = cond_flag;
        return r;
    }
    void restore() const {
        for (std::size_t i = 0; i < data_cells.size(); ++i) *data_cells[i].cell = data[i];
        for (std::size_t i = 0; i < address_cells.size(); ++i) *address_cells[i].cell = address[i];
        cond_flag = cond;
    }
};

// Distinct values in every cell: each data cell's words differ from every other cell's, and no
// address cell is null.
inline void fill_register_sentinels() {
    // Static, so the addresses left in the cells stay valid after the return; one byte per cell
    // makes each address distinct.
    static std::uint8_t targets[address_cells.size()];
    // Cell 0 gets 0xA5015A00 and cell 47 gets 0xA5305A2F: high words run 0xA501 to 0xA530 and low
    // words 0x5A00 to 0x5A2F, so a copied half also shows.
    for (std::size_t i = 0; i < data_cells.size(); ++i) {
        *data_cells[i].cell = 0xA5000000u | static_cast<std::uint32_t>((i + 1) << 16) |
                              static_cast<std::uint32_t>(0x5A00 + i);
    }
    for (std::size_t i = 0; i < address_cells.size(); ++i) *address_cells[i].cell = &targets[i];
    // A routine that sets the flag to 1 is not listed as changing it, since only differing values
    // count.
    cond_flag = 1;
}

// Names of the cells whose values differ between two images.
inline std::vector<std::string> changed_cells(const RegisterImage& before, const RegisterImage& after) {
    // Names come in table order, data cells first, then address cells, then cond_flag, whatever
    // order the routine wrote them in.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < data_cells.size(); ++i) {
        if (before.data[i] != after.data[i]) names.emplace_back(data_cells[i].name);
    }
    for (std::size_t i = 0; i < address_cells.size(); ++i) {
        if (before.address[i] != after.address[i]) names.emplace_back(address_cells[i].name);
    }
    if (before.cond != after.cond) names.emplace_back("cond_flag");
    return names;
}

}  // namespace test_support
