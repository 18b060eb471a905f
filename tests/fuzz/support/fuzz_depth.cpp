/*
 * Counts marks in one process-wide list, searched from the front at each call; it keeps the
 * pointers, so a mark's text must outlive the report.
 */
#include "tests/fuzz/support/fuzz_depth.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Mark {
    const char* what;
    std::size_t inputs;
};
std::vector<Mark>& marks() {
    static std::vector<Mark> list;
    return list;
}

}  // namespace

void fuzz_reached(const char* mark) {
    for (Mark& m : marks()) {
        // Equal literals in different translation units may have different addresses, so the text
        // decides.
        if (m.what == mark || std::strcmp(m.what, mark) == 0) {
            ++m.inputs;
            return;
        }
    }
    marks().push_back({mark, 1});
}

void fuzz_depth_report(std::size_t inputs) {
    for (const Mark& m : marks()) std::printf("reached %zu of %zu inputs: %s\n", m.inputs, inputs, m.what);
    std::fflush(stdout);
}
