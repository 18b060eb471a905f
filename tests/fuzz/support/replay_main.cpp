// A fuzz target in the ordinary build: replays inputs through the target without libFuzzer.
//   fuzz_replay_<target> [--seeds] [--depth] [FILE | FOLDER]...
// --seeds writes the target's seed corpus into the scratch folder and replays it first; a folder
// replays every file in it (a missing folder holds none). --depth prints at the end how many
// inputs reached each check the target marks (fuzz_depth.hpp). A broken contract or a sanitizer
// report ends the program abnormally, which fails the test that runs it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/fuzz/support/fuzz_depth.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tests/fuzz/support/sanitizer_options.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> files_of(const std::string& argument) {
    std::error_code error;
    if (!fs::is_directory(argument, error)) return {argument};
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(argument, error)) {
        if (entry.is_regular_file(error)) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    fuzz_environment();
    fuzz_setup();
    std::vector<std::string> inputs;
    bool depth = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--depth") == 0) {
            depth = true;
        } else if (std::strcmp(argv[i], "--seeds") == 0) {
            const std::string folder = fuzz_scratch_path("seeds");
            FuzzSeeds seeds(folder);
            fuzz_write_seeds(seeds);
            if (!seeds.ok() || seeds.count() == 0) {
                std::fprintf(stderr, "could not write the seed corpus to %s\n", folder.c_str());
                return 1;
            }
            for (std::string& file : files_of(folder)) inputs.push_back(std::move(file));
        } else {
            std::error_code error;
            if (!fs::exists(argv[i], error)) continue;
            for (std::string& file : files_of(argv[i])) inputs.push_back(std::move(file));
        }
    }
    for (const std::string& file : inputs) {
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        const std::vector<std::uint8_t> bytes = fuzz_read_file(file);
        std::printf("replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
        std::fflush(stdout);
        fuzz_one_input(bytes);
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    if (depth) fuzz_depth_report(inputs.size());
    return 0;
}
