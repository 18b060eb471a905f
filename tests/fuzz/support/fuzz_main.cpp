// The libFuzzer entry points of a fuzz target. With ILKROVAN_FUZZ_SEEDS set to a folder the
// program writes the target's seed corpus there and exits instead of fuzzing (tools/fuzz.sh).
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/support/fuzz_target.hpp"
#include "tests/fuzz/support/sanitizer_options.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_environment();
    fuzz_setup();
    if (const char* folder = std::getenv("ILKROVAN_FUZZ_SEEDS")) {
        FuzzSeeds seeds(folder);
        fuzz_write_seeds(seeds);
        std::printf("wrote %zu seeds to %s\n", seeds.count(), folder);
        std::exit(seeds.ok() && seeds.count() > 0 ? 0 : 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_one_input(FuzzBytes(data, size));
    return 0;
}
