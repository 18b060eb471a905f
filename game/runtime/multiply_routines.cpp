/*
 * Supplies the constant multiplications behind the two routine tables of the zoom set-up. A caller
 * puts the multiplicand in the low word of reg_d1 or reg_d7, picks a table entry by index and
 * finds the product in the same cell. Two templates do the arithmetic, and the named functions are
 * thin instances that give the tables plain function addresses without arguments. The register
 * cells are the shared state: the d1 routines for 3 and 5 also write reg_d0, so a caller holding a
 * value in its low word must expect to lose it there.
 */
#include "game/runtime/multiply_routines.hpp"

namespace {

// Works modulo 65536. The 16-bit operand times an unsigned Factor is computed unsigned, so a large
// product wraps instead of overflowing a signed int. With Factor 20 and cell 0x00051000 the
// product 0x14000 is cut to 0x4000 and the cell becomes 0x00054000.
template <unsigned Factor>
void multiply_low_word(std::uint32_t& cell) {
    // Going through reg_set_w keeps bits 16-31, which a plain multiplication of the cell would
    // change.
    reg_set_w(cell, static_cast<std::uint16_t>(reg_w(cell) * Factor));
}

// The factors 3 and 5 leave the multiplicand in reg_d0.w as a side product.
template <unsigned Factor>
void multiply_d1_keeping_factor_in_d0() {
    // The copy has to come before the multiplication, which overwrites its source. With reg_d1.w =
    // 7 and Factor 5, reg_d0.w ends as 7 and reg_d1.w as 35.
    reg_set_w(reg_d0, reg_w(reg_d1));
    multiply_low_word<Factor>(reg_d1);
}

}  // namespace

// Also fills table entries 0 and 32-63, so index 0 keeps the value rather than giving zero.
void multiply_d1_by_1() {}
void multiply_d1_by_2() { multiply_low_word<2>(reg_d1); }
void multiply_d1_by_3() { multiply_d1_keeping_factor_in_d0<3>(); }
void multiply_d1_by_4() { multiply_low_word<4>(reg_d1); }
void multiply_d1_by_5() { multiply_d1_keeping_factor_in_d0<5>(); }
void multiply_d1_by_6() { multiply_low_word<6>(reg_d1); }
void multiply_d1_by_7() { multiply_low_word<7>(reg_d1); }
void multiply_d1_by_8() { multiply_low_word<8>(reg_d1); }
void multiply_d1_by_9() { multiply_low_word<9>(reg_d1); }
void multiply_d1_by_10() { multiply_low_word<10>(reg_d1); }
void multiply_d1_by_11() { multiply_low_word<11>(reg_d1); }
void multiply_d1_by_12() { multiply_low_word<12>(reg_d1); }
void multiply_d1_by_13() { multiply_low_word<13>(reg_d1); }
void multiply_d1_by_14() { multiply_low_word<14>(reg_d1); }
void multiply_d1_by_15() { multiply_low_word<15>(reg_d1); }
void multiply_d1_by_16() { multiply_low_word<16>(reg_d1); }
void multiply_d1_by_17() { multiply_low_word<17>(reg_d1); }
void multiply_d1_by_18() { multiply_low_word<18>(reg_d1); }
void multiply_d1_by_19() { multiply_low_word<19>(reg_d1); }
void multiply_d1_by_20() { multiply_low_word<20>(reg_d1); }
void multiply_d1_by_21() { multiply_low_word<21>(reg_d1); }
void multiply_d1_by_22() { multiply_low_word<22>(reg_d1); }
void multiply_d1_by_23() { multiply_low_word<23>(reg_d1); }
void multiply_d1_by_24() { multiply_low_word<24>(reg_d1); }
void multiply_d1_by_25() { multiply_low_word<25>(reg_d1); }
void multiply_d1_by_26() { multiply_low_word<26>(reg_d1); }
void multiply_d1_by_27() { multiply_low_word<27>(reg_d1); }
void multiply_d1_by_28() { multiply_low_word<28>(reg_d1); }
void multiply_d1_by_29() { multiply_low_word<29>(reg_d1); }
void multiply_d1_by_30() { multiply_low_word<30>(reg_d1); }
void multiply_d1_by_31() { multiply_low_word<31>(reg_d1); }

void multiply_d7_by_1() {}
void multiply_d7_by_2() { multiply_low_word<2>(reg_d7); }
// Unlike their d1 counterparts, the d7 routines for 3 and 5 leave reg_d0 alone.
void multiply_d7_by_3() { multiply_low_word<3>(reg_d7); }
void multiply_d7_by_4() { multiply_low_word<4>(reg_d7); }
void multiply_d7_by_5() { multiply_low_word<5>(reg_d7); }
void multiply_d7_by_6() { multiply_low_word<6>(reg_d7); }
void multiply_d7_by_7() { multiply_low_word<7>(reg_d7); }
void multiply_d7_by_8() { multiply_low_word<8>(reg_d7); }
void multiply_d7_by_9() { multiply_low_word<9>(reg_d7); }
void multiply_d7_by_10() { multiply_low_word<10>(reg_d7); }
void multiply_d7_by_11() { multiply_low_word<11>(reg_d7); }
void multiply_d7_by_12() { multiply_low_word<12>(reg_d7); }
void multiply_d7_by_13() { multiply_low_word<13>(reg_d7); }
void multiply_d7_by_14() { multiply_low_word<14>(reg_d7); }
void multiply_d7_by_15() { multiply_low_word<15>(reg_d7); }
void multiply_d7_by_16() { multiply_low_word<16>(reg_d7); }
void multiply_d7_by_17() { multiply_low_word<17>(reg_d7); }
void multiply_d7_by_18() { multiply_low_word<18>(reg_d7); }
void multiply_d7_by_19() { multiply_low_word<19>(reg_d7); }
void multiply_d7_by_20() { multiply_low_word<20>(reg_d7); }
void multiply_d7_by_21() { multiply_low_word<21>(reg_d7); }
void multiply_d7_by_22() { multiply_low_word<22>(reg_d7); }
void multiply_d7_by_23() { multiply_low_word<23>(reg_d7); }
void multiply_d7_by_24() { multiply_low_word<24>(reg_d7); }
void multiply_d7_by_25() { multiply_low_word<25>(reg_d7); }
void multiply_d7_by_26() { multiply_low_word<26>(reg_d7); }
void multiply_d7_by_27() { multiply_low_word<27>(reg_d7); }
void multiply_d7_by_28() { multiply_low_word<28>(reg_d7); }
void multiply_d7_by_29() { multiply_low_word<29>(reg_d7); }
void multiply_d7_by_30() { multiply_low_word<30>(reg_d7); }
void multiply_d7_by_31() { multiply_low_word<31>(reg_d7); }
// Wraps early because of the large factor: 1170 gives 65520, but 1171 gives 65576, stored as 40.
void multiply_d7_by_56() { multiply_low_word<56>(reg_d7); }
