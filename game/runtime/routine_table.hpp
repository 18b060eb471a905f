#pragma once
// Routine tables: constexpr arrays of native routines (or of records of routines) indexed by a
// game value, and the one checked lookup every caller goes through:
//   call_routine(routine_at(multiply_d1_routines, index));
// An index past the end is a program fault, not outside input: the lookup writes
// "<fault>: <index>" to stderr and aborts. Arcade-layout tables that hold packed links are
// writable data and are not routine tables.
// Every routine table is listed in the registry of tests/game/runtime/routine_tables_test.cpp,
// which checks that no entry is null except the ones documented there.

#include <array>
#include <cstddef>

#include "platform/host/fatal.hpp"

// What the lookup reports when its caller gives no fault text of its own.
inline constexpr const char* ROUTINE_INDEX_FAULT = "Routine index past the end of its table";

// Writes "<fault>: <index>\n" to stderr and aborts. A lookup that also refuses a null entry
// (the task types) reports it through this with the same text.
[[noreturn]] inline void routine_table_fatal(const char* fault, std::size_t index) {
    pc_fatal("%s: %llu\n", fault, static_cast<unsigned long long>(index));
}

template <class T, std::size_t N>
const T& routine_at(const std::array<T, N>& table, std::size_t index,
                    const char* fault = ROUTINE_INDEX_FAULT) {
    if (index >= N) routine_table_fatal(fault, index);
    return table[index];
}
