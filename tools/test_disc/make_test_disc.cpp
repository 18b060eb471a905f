// make-test-disc OUT.iso: writes the synthetic test disc.

#include <cstdio>
#include <exception>

#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s OUT.iso\n", argc > 0 ? argv[0] : "make-test-disc");
        return 1;
    }
    try {
        if (!iso::save_file(argv[1], iso::build_image(test_disc::build_test_disc()))) {
            std::fprintf(stderr, "make-test-disc: could not write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-test-disc: %s\n", error.what());
        return 1;
    }
    return 0;
}
