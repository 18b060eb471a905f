// xorriso as an independent ISO 9660 writer and reader: the disc image reader must index
// every file of an image that xorriso wrote, and xorriso must read back every file of an
// image that our writer wrote.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/disc/disc_image.hpp"
#include "tests/support/disc_test_support.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

struct TreeFile {
    const char* host_path;  // as created on the host, in lower case
    std::size_t size;
};

// Nested folders and sizes around the sector size, with 8.3 names so that the ISO 9660
// names are the host names in upper case.
constexpr TreeFile tree_files[] = {
    {"qtrx_418.06", 52},
    {"readme.txt", 10},
    {"data/font.gf", 3000},
    {"data/se/se0.vag", 0},
    {"data/se/se1.vag", 2048},
    {"data/stage/st1/map.bin", 1},
    {"data/stage/st1/tiles/a.bin", 5000},
    {"data/stage/st1/tiles/b.bin", 2047},
    {"data/stage/st2/map.bin", 70000},
    {"movie/intro.pcm", 4097},
};

bool xorriso_present() {
    return std::system("command -v xorriso >/dev/null 2>&1") == 0;
}

// Runs a shell command and returns its exit status; xorriso's chatter goes to a log file
// that is shown when the command fails.
int run(const std::string& command, const std::string& log) {
    const int status = std::system((command + " >" + log + " 2>&1").c_str());
    if (status != 0) {
        std::ifstream in(log);
        ADD_FAILURE() << command << "\n" << std::string(std::istreambuf_iterator<char>(in), {});
    }
    return status;
}

std::vector<std::uint8_t> host_file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

TEST(DiscImageXorriso, ReaderIndexesAnImageWrittenByXorriso) {
    ASSERT_TRUE(xorriso_present()) << "xorriso is required for this test (apt-get install xorriso)";
    TempFolder temp;
    const fs::path tree = temp.path() / "tree";
    for (std::size_t i = 0; i < std::size(tree_files); ++i) {
        const fs::path file = tree / tree_files[i].host_path;
        fs::create_directories(file.parent_path());
        const auto bytes = pattern_bytes(tree_files[i].size, static_cast<std::uint32_t>(i + 10));
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string iso_path = temp.file("xorriso.iso");
    ASSERT_EQ(run("xorriso -as mkisofs -J -R -o '" + iso_path + "' '" + tree.string() + "'",
                  temp.file("xorriso.log")),
              0);

    DiscImagePtr disc{disc_image_open(iso_path.c_str())};
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->count, std::size(tree_files));
    for (std::size_t i = 0; i < std::size(tree_files); ++i) {
        const std::string host = tree_files[i].host_path;
        SCOPED_TRACE(host);
        const auto expected = pattern_bytes(tree_files[i].size, static_cast<std::uint32_t>(i + 10));
        EXPECT_EQ(read_disc_file(disc.get(), host.c_str()), expected);
        std::string console = "cdrom0:\\" + upper(host) + ";1";
        for (char& c : console)
            if (c == '/') c = '\\';
        EXPECT_EQ(read_disc_file(disc.get(), console.c_str()), expected);
    }
}

TEST(DiscImageXorriso, XorrisoReadsAnImageOfOurWriter) {
    ASSERT_TRUE(xorriso_present()) << "xorriso is required for this test (apt-get install xorriso)";
    TempFolder temp;
    iso::Image image;
    image.empty_directories = {"EMPTY", "DATA/NOTHING"};
    for (std::size_t i = 0; i < std::size(tree_files); ++i)
        image.files.push_back({upper(tree_files[i].host_path) + ";1",
                               pattern_bytes(tree_files[i].size, static_cast<std::uint32_t>(i + 10))});
    // Enough records in one folder that the folder spans several sectors.
    for (int i = 0; i < 150; ++i)
        image.files.push_back({"MANY/FILE" + std::to_string(i) + ".DAT;1", text_bytes(std::to_string(i))});

    const std::string iso_path = temp.file("ours.iso");
    ASSERT_TRUE(iso::save_file(iso_path, iso::build_image(image)));
    const fs::path out = temp.path() / "out";
    ASSERT_EQ(run("xorriso -abort_on FAILURE -return_with SORRY 32 -osirrox on -indev '" + iso_path +
                      "' -extract / '" + out.string() + "'",
                  temp.file("xorriso.log")),
              0);

    std::size_t extracted = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.is_regular_file()) ++extracted;
    EXPECT_EQ(extracted, image.files.size());
    for (const auto& f : image.files) {
        // xorriso shows plain ISO 9660 names without their version suffix.
        const std::string name = f.path.substr(0, f.path.find(';'));
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::is_regular_file(out / name));
        EXPECT_EQ(host_file_bytes(out / name), f.data);
    }
    EXPECT_TRUE(fs::is_directory(out / "EMPTY"));
    EXPECT_TRUE(fs::is_directory(out / "DATA" / "NOTHING"));
}

}  // namespace
