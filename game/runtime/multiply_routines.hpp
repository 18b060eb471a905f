#pragma once
// The two multiply routine tables of the sprite zoom set-up. Each routine multiplies the low
// word of its cell by a constant, wrapping at 16 bits; the high word is never touched.
// Callers index the tables with 0-63 (bits 3-8 of a size field) or an even 0-62 (a 5-bit field
// doubled), so every entry is reachable: entries 0, 1 and 32-63 leave the value as it is, except
// entry 56 of the d7 table.

#include <array>

#include "game/runtime/registers.hpp"

// in: reg_d1.w.  out: reg_d1.w = reg_d1.w * N (mod 65536).  keeps: everything else, except
// that multiply_d1_by_3 and multiply_d1_by_5 also copy the old reg_d1.w into reg_d0.w (the
// zoom set-up relies on that copy).
void multiply_d1_by_1();
void multiply_d1_by_2();
void multiply_d1_by_3();
void multiply_d1_by_4();
void multiply_d1_by_5();
void multiply_d1_by_6();
void multiply_d1_by_7();
void multiply_d1_by_8();
void multiply_d1_by_9();
void multiply_d1_by_10();
void multiply_d1_by_11();
void multiply_d1_by_12();
void multiply_d1_by_13();
void multiply_d1_by_14();
void multiply_d1_by_15();
void multiply_d1_by_16();
void multiply_d1_by_17();
void multiply_d1_by_18();
void multiply_d1_by_19();
void multiply_d1_by_20();
void multiply_d1_by_21();
void multiply_d1_by_22();
void multiply_d1_by_23();
void multiply_d1_by_24();
void multiply_d1_by_25();
void multiply_d1_by_26();
void multiply_d1_by_27();
void multiply_d1_by_28();
void multiply_d1_by_29();
void multiply_d1_by_30();
void multiply_d1_by_31();

// in: reg_d7.w.  out: reg_d7.w = reg_d7.w * N (mod 65536).  keeps: everything else.
void multiply_d7_by_1();
void multiply_d7_by_2();
void multiply_d7_by_3();
void multiply_d7_by_4();
void multiply_d7_by_5();
void multiply_d7_by_6();
void multiply_d7_by_7();
void multiply_d7_by_8();
void multiply_d7_by_9();
void multiply_d7_by_10();
void multiply_d7_by_11();
void multiply_d7_by_12();
void multiply_d7_by_13();
void multiply_d7_by_14();
void multiply_d7_by_15();
void multiply_d7_by_16();
void multiply_d7_by_17();
void multiply_d7_by_18();
void multiply_d7_by_19();
void multiply_d7_by_20();
void multiply_d7_by_21();
void multiply_d7_by_22();
void multiply_d7_by_23();
void multiply_d7_by_24();
void multiply_d7_by_25();
void multiply_d7_by_26();
void multiply_d7_by_27();
void multiply_d7_by_28();
void multiply_d7_by_29();
void multiply_d7_by_30();
void multiply_d7_by_31();
void multiply_d7_by_56();

// Used by sprite_zoom_prepare_entity.
inline constexpr std::array<Routine, 64> multiply_d1_routines{{
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_2, multiply_d1_by_3,
    multiply_d1_by_4, multiply_d1_by_5, multiply_d1_by_6, multiply_d1_by_7,
    multiply_d1_by_8, multiply_d1_by_9, multiply_d1_by_10, multiply_d1_by_11,
    multiply_d1_by_12, multiply_d1_by_13, multiply_d1_by_14, multiply_d1_by_15,
    multiply_d1_by_16, multiply_d1_by_17, multiply_d1_by_18, multiply_d1_by_19,
    multiply_d1_by_20, multiply_d1_by_21, multiply_d1_by_22, multiply_d1_by_23,
    multiply_d1_by_24, multiply_d1_by_25, multiply_d1_by_26, multiply_d1_by_27,
    multiply_d1_by_28, multiply_d1_by_29, multiply_d1_by_30, multiply_d1_by_31,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1,
    multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1, multiply_d1_by_1
}};

// Used by sprite_zoom_prepare_regs.
inline constexpr std::array<Routine, 64> multiply_d7_routines{{
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_2, multiply_d7_by_3,
    multiply_d7_by_4, multiply_d7_by_5, multiply_d7_by_6, multiply_d7_by_7,
    multiply_d7_by_8, multiply_d7_by_9, multiply_d7_by_10, multiply_d7_by_11,
    multiply_d7_by_12, multiply_d7_by_13, multiply_d7_by_14, multiply_d7_by_15,
    multiply_d7_by_16, multiply_d7_by_17, multiply_d7_by_18, multiply_d7_by_19,
    multiply_d7_by_20, multiply_d7_by_21, multiply_d7_by_22, multiply_d7_by_23,
    multiply_d7_by_24, multiply_d7_by_25, multiply_d7_by_26, multiply_d7_by_27,
    multiply_d7_by_28, multiply_d7_by_29, multiply_d7_by_30, multiply_d7_by_31,
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1,
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1,
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1,
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1,
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1,
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1,
    multiply_d7_by_56, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1,
    multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1, multiply_d7_by_1
}};
