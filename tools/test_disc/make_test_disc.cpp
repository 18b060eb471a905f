// make-test-disc OUT.iso: writes the synthetic test disc.
// make-test-disc --pack-demo-replay NAME IMAGE: prints the packed form of a recorded replay file
// image, as the builder keeps its demo replays (tools/test_disc/demo_replays/NAME.inc).

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

// Messages go to stderr and the packed text alone to stdout, so the output can be redirected
// straight into a file.
int pack(const char* name, const char* image_path) {
    std::ifstream in(image_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make-test-disc: could not read %s\n", image_path);
        return 1;
    }
    // Stream buffer iterators take the bytes as they are, without skipping whitespace as formatted
    // input would.
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string text = test_disc::pack_demo_replay(name, image);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it exists.
    const bool packing = argc == 4 && std::strcmp(argv[1], "--pack-demo-replay") == 0;
    if (argc != 2 && !packing) {
        // argc can be 0, in which case argv[0] is a null pointer and must not be printed.
        const char* program = argc > 0 ? argv[0] : "make-test-disc";
        std::fprintf(stderr, "Usage: %s OUT.iso\n       %s --pack-demo-replay NAME IMAGE\n", program, program);
        return 1;
    }
    try {
        if (packing) return pack(argv[2], argv[3]);
        if (!iso::save_file(argv[1], iso::build_image(test_disc::build_test_disc()))) {
            std::fprintf(stderr, "make-test-disc: could not write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        // Exceptions from building or packing end here with status 1, like the other failures.
        std::fprintf(stderr, "make-test-disc: %s\n", error.what());
        return 1;
    }
    return 0;
}
