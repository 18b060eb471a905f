/*
 * Gives storage to the register cells and the four save banks through which game routines exchange
 * values; the copying between cells and banks is left to the routines that use them.
 */
#include "game/runtime/registers.hpp"

// All cells are zero-initialised data: every load of the module starts with a clean set.

std::uint32_t reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7;
std::uint8_t *reg_a0, *reg_a1, *reg_a2, *reg_a3, *reg_a4, *reg_a5, *reg_a6, *reg_atmp;
std::uint32_t reg_tmp, reg_tmp1, reg_tmp2, reg_tmp3, reg_tmp4, reg_tmp5, reg_tmp6, reg_tmp7;
// Null until call_routine stores its first target.
Routine reg_call_target;
std::uint8_t cond_flag;

std::uint32_t reg_save_d0, reg_save_d1, reg_save_d2, reg_save_d3,
    reg_save_d4, reg_save_d5, reg_save_d6, reg_save_d7;
// Bank 1 has a cell for reg_atmp as well; banks 2 to 4 stop at a6, with eight data and seven
// address cells per bank.
std::uint8_t *reg_save_a0, *reg_save_a1, *reg_save_a2, *reg_save_a3,
    *reg_save_a4, *reg_save_a5, *reg_save_a6, *reg_save_atmp;
std::uint32_t reg_save2_d0, reg_save2_d1, reg_save2_d2, reg_save2_d3,
    reg_save2_d4, reg_save2_d5, reg_save2_d6, reg_save2_d7;
std::uint8_t *reg_save2_a0, *reg_save2_a1, *reg_save2_a2, *reg_save2_a3,
    *reg_save2_a4, *reg_save2_a5, *reg_save2_a6;
std::uint32_t reg_save3_d0, reg_save3_d1, reg_save3_d2, reg_save3_d3,
    reg_save3_d4, reg_save3_d5, reg_save3_d6, reg_save3_d7;
std::uint8_t *reg_save3_a0, *reg_save3_a1, *reg_save3_a2, *reg_save3_a3,
    *reg_save3_a4, *reg_save3_a5, *reg_save3_a6;
std::uint32_t reg_save4_d0, reg_save4_d1, reg_save4_d2, reg_save4_d3,
    reg_save4_d4, reg_save4_d5, reg_save4_d6, reg_save4_d7;
std::uint8_t *reg_save4_a0, *reg_save4_a1, *reg_save4_a2, *reg_save4_a3,
    *reg_save4_a4, *reg_save4_a5, *reg_save4_a6;
