#pragma once
// The register file: the global cells, laid out as a 68000's data and address registers,
// through which game routines take their arguments and leave their results.
//
// Calling convention of game routines (the runtime core's drawing, text, disc and sound
// services and the platform layer take ordinary arguments instead):
//  - the caller puts the arguments in the cells the callee reads, calls it without function
//    arguments and takes the results from the cells it writes, cond_flag included;
//  - a routine leaves every cell that is not one of its results as it found it;
//  - a computed call stores its target in reg_call_target first (call_routine).
//
// Data cells are unsigned 32-bit. A word write changes bits 0-15 only and a byte write bits
// 0-7 only (reg_set_w, reg_set_b); word arithmetic wraps at 16 bits and never carries into the
// high word. Address cells hold native pointers, never packed arcade addresses. Everything is
// zero at module load and nothing resets it: each cell holds what the last routine left there.
// Only the game thread touches the register file.

#include <cstdint>

using Routine = void (*)();

// Data cells.
extern std::uint32_t reg_d0;  // main argument and main result
extern std::uint32_t reg_d1, reg_d2, reg_d3, reg_d4;  // further arguments and results, in order
extern std::uint32_t reg_d5, reg_d6;  // further arguments or working values
extern std::uint32_t reg_d7;  // loop counter in its low word; also a further argument

// Address cells.
extern std::uint8_t* reg_a0;  // pointer argument and pointer result
extern std::uint8_t* reg_a1;
extern std::uint8_t* reg_a2;
extern std::uint8_t* reg_a3;
extern std::uint8_t* reg_a4;  // working record or destination cursor of a routine family
extern std::uint8_t* reg_a5;  // the running task's slot, or the owner whose routine runs
extern std::uint8_t* reg_a6;  // the current object record of an object loop
extern std::uint8_t* reg_atmp;  // scratch of an exchange of two address cells

// Scratch data cells: reg_tmp holds a long being assembled from or split into words, or a
// packed address just encoded.
extern std::uint32_t reg_tmp;
extern std::uint32_t reg_tmp1, reg_tmp2, reg_tmp3, reg_tmp4, reg_tmp5, reg_tmp6, reg_tmp7;

// Target of the computed call in progress.
extern Routine reg_call_target;

// Yes/no result, always 0 or 1. Searches and allocations write 1 for not found, no room or
// failure; predicates write 1 for yes.
extern std::uint8_t cond_flag;

// Save banks: one saved set each, so the members of a family that shares a bank never run
// inside one another between a save and its restore.
// Bank 1: fade starters, player laser clear/stop/release, bomb stock/capacity/panel draws,
// afterimage resets, bullet cancels, player targeting, two stage-3 boss fire routines.
extern std::uint32_t reg_save_d0, reg_save_d1, reg_save_d2, reg_save_d3;
extern std::uint32_t reg_save_d4, reg_save_d5, reg_save_d6, reg_save_d7;
extern std::uint8_t *reg_save_a0, *reg_save_a1, *reg_save_a2, *reg_save_a3;
extern std::uint8_t *reg_save_a4, *reg_save_a5, *reg_save_a6, *reg_save_atmp;
// Bank 2: the ranking screen.
extern std::uint32_t reg_save2_d0, reg_save2_d1, reg_save2_d2, reg_save2_d3;
extern std::uint32_t reg_save2_d4, reg_save2_d5, reg_save2_d6, reg_save2_d7;
extern std::uint8_t *reg_save2_a0, *reg_save2_a1, *reg_save2_a2, *reg_save2_a3;
extern std::uint8_t *reg_save2_a4, *reg_save2_a5, *reg_save2_a6;
// Bank 3: ranking-entry insertion of either player.
extern std::uint32_t reg_save3_d0, reg_save3_d1, reg_save3_d2, reg_save3_d3;
extern std::uint32_t reg_save3_d4, reg_save3_d5, reg_save3_d6, reg_save3_d7;
extern std::uint8_t *reg_save3_a0, *reg_save3_a1, *reg_save3_a2, *reg_save3_a3;
extern std::uint8_t *reg_save3_a4, *reg_save3_a5, *reg_save3_a6;
// Bank 4: the spark spawners.
extern std::uint32_t reg_save4_d0, reg_save4_d1, reg_save4_d2, reg_save4_d3;
extern std::uint32_t reg_save4_d4, reg_save4_d5, reg_save4_d6, reg_save4_d7;
extern std::uint8_t *reg_save4_a0, *reg_save4_a1, *reg_save4_a2, *reg_save4_a3;
extern std::uint8_t *reg_save4_a4, *reg_save4_a5, *reg_save4_a6;

// The same cells seen as other pointer types (not further cells).
inline std::int8_t* reg_a0_as_s8_p() { return reinterpret_cast<std::int8_t*>(reg_a0); }
inline std::uint16_t* reg_a4_as_u16_p() { return reinterpret_cast<std::uint16_t*>(reg_a4); }
inline Routine reg_call_target_as_fn() { return reg_call_target; }
inline const std::uint8_t* reg_call_target_as_u8_p() {
    return reinterpret_cast<const std::uint8_t*>(reg_call_target);
}

// Size rules of the data cells.
inline std::uint16_t reg_w(std::uint32_t cell) { return static_cast<std::uint16_t>(cell); }
inline std::uint8_t reg_b(std::uint32_t cell) { return static_cast<std::uint8_t>(cell); }
inline std::uint16_t reg_hi(std::uint32_t cell) { return static_cast<std::uint16_t>(cell >> 16); }
inline void reg_set_w(std::uint32_t& cell, std::uint16_t value) {
    cell = (cell & 0xFFFF0000u) | value;
}
inline void reg_set_b(std::uint32_t& cell, std::uint8_t value) {
    cell = (cell & 0xFFFFFF00u) | value;
}
inline void reg_set_hi(std::uint32_t& cell, std::uint16_t value) {
    cell = (cell & 0x0000FFFFu) | (static_cast<std::uint32_t>(value) << 16);
}

// Loops of n passes (1 to 32768) count in the low word of their counter cell:
//   reg_loop_start(reg_d7, n); do { body } while (reg_loop_next(reg_d7));
// Afterwards the low word is 0xFFFF and the high word is untouched; code after a loop may rely
// on that value.
inline void reg_loop_start(std::uint32_t& counter, std::uint32_t passes) {
    reg_set_w(counter, static_cast<std::uint16_t>(passes - 1));
}
inline bool reg_loop_next(std::uint32_t& counter) {
    reg_set_w(counter, static_cast<std::uint16_t>(reg_w(counter) - 1));
    return static_cast<std::int16_t>(reg_w(counter)) >= 0;
}

// The data and address cells as a routine found them, for the routines that keep every register:
//   const RegisterImage kept;  ...  kept.restore();
struct RegisterImage {
    std::uint32_t d[8]{reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7};
    std::uint8_t* a[7]{reg_a0, reg_a1, reg_a2, reg_a3, reg_a4, reg_a5, reg_a6};
    void restore() const {
        reg_d0 = d[0], reg_d1 = d[1], reg_d2 = d[2], reg_d3 = d[3];
        reg_d4 = d[4], reg_d5 = d[5], reg_d6 = d[6], reg_d7 = d[7];
        reg_a0 = a[0], reg_a1 = a[1], reg_a2 = a[2], reg_a3 = a[3];
        reg_a4 = a[4], reg_a5 = a[5], reg_a6 = a[6];
    }
};

// A computed call: routine tables, task callbacks and decoded routine links all go through it.
inline void call_routine(Routine target) {
    reg_call_target = target;
    target();
}
