#include "tools/test_disc/test_disc.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/disc/disc_image.hpp"
#include "platform/sound/sfx_adpcm.hpp"
#include "tests/support/subprocess.hpp"
#include "tests/support/disc_test_support.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

// What a file holds: the boot file's text, headerless music, a tagged placeholder, a demo
// replay (a stored replay image: a recorded game's part), a sound-effect bank, or the gallery's
// picture archive (checked by the gallery's tests), or a picture or stage background in its real
// format (checked by the graphics-memory and stage loader tests), or the kanji font (checked by
// the text tests), or a sprite file (checked by the sprite renderer's tests).
enum class Content { boot, music, placeholder, replay, sound_bank, gallery, picture, font, sprite };

struct Expected {
    std::string path;        // console form
    std::uint32_t capacity;  // bytes of the buffer the game reads the whole file into; 0: none
    Content content;
};

std::string numbered(const char* format, int n) {
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// Every file the game locates or reads, written out here from the game's own tables rather than
// taken from the builder, so a file the builder forgets is caught.
std::vector<Expected> expected_files() {
    std::vector<Expected> files;
    files.push_back({"\\QTRX_418.06;1", 0, Content::boot});
    // The music table: two sets of 13 streams, played straight from the disc.
    for (int n = 1; n <= 13; ++n) files.push_back({numbered("\\BGM\\BGM%d.D2;1", n), 0, Content::music});
    for (int n = 21; n <= 33; ++n) files.push_back({numbered("\\BGM\\BGM%d.D2;1", n), 0, Content::music});
    // The stage background table: tile offsets (18432-byte area) and tile pixels per stage.
    for (int stage = 1; stage <= 5; ++stage) {
        files.push_back({numbered("\\SPRITE\\ST%dBG.PHD;1", stage), 18432, Content::picture});
        files.push_back({numbered("\\SPRITE\\ST%dBG.PRS;1", stage), 2129920, Content::picture});
    }
    // The data file table, with the second edition's two pictures at its end.
    files.push_back({"\\DATA\\FONT.GF;1", 3145728, Content::font});
    files.push_back({"\\SPRITE\\BULLET.DAT;1", 524288, Content::sprite});
    files.push_back({"\\SPRITE\\EXP.DAT;1", 524288, Content::sprite});
    files.push_back({"\\SPRITE\\SPDAT.PRS;1", 12713984, Content::sprite});
    files.push_back({"\\SPRITE\\SPHED.PRS;1", 65536, Content::sprite});
    // Stage sprites are read behind the unpacked ones: from byte 6146048 of an 8935424-byte buffer.
    for (int stage = 1; stage <= 5; ++stage)
        files.push_back({numbered("\\SPRITE\\ST%dSP.PRS;1", stage), 8935424 - 6146048, Content::sprite});
    files.push_back({"\\DATA\\QMRC3_02.DAT;1", 307200, Content::picture});
    files.push_back({"\\DATA\\WAKU.8;1", 0, Content::picture});
    files.push_back({"\\DATA\\ZOLTE.8;1", 133120, Content::picture});
    files.push_back({"\\DATA\\MAP2.8;1", 131072, Content::picture});
    files.push_back({"\\DATA\\KEL.8;1", 133120, Content::picture});
    files.push_back({"\\DATA\\NOIZU.8;1", 133120, Content::picture});
    // The demo replays, loaded through the 307200-byte load buffer.
    for (int n = 0; n <= 9; ++n)
        files.push_back({numbered("\\REP\\SP%02d.DAT;1", n), 307200, Content::replay});
    // Sound-effect banks, read whole (at most 1048576 bytes each).
    for (int bank = 1; bank <= 7; ++bank)
        files.push_back({numbered("\\DATA\\SE%d.VAG;1", bank), 1048576, Content::sound_bank});
    // Card icons, each into a 34816-byte buffer.
    files.push_back({"\\DATA\\QMRC3_1.ICO;1", 34816, Content::placeholder});
    files.push_back({"\\DATA\\QMRC3_2.ICO;1", 34816, Content::placeholder});
    files.push_back({"\\GALLERY\\GALLERY.DA;1", 0, Content::gallery});
    return files;
}

// "\DATA\FONT.GF;1" as the tree names it: "DATA/FONT.GF;1".
std::string tree_path(const std::string& console_path) {
    std::string path = console_path.substr(1);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::map<std::string, const std::vector<std::uint8_t>*> files_by_path(const iso::Image& image) {
    std::map<std::string, const std::vector<std::uint8_t>*> files;
    for (const auto& file : image.files) files[file.path] = &file.data;
    return files;
}

std::vector<std::uint8_t> read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TestDiscImage : public testing::Test {
protected:
    static void SetUpTestSuite() {
        image_ = new iso::Image(test_disc::build_test_disc());
        folder_ = new TempFolder;
        disc_ = open_image(*image_, folder_->file("test-disc.iso")).release();
    }
    static void TearDownTestSuite() {
        disc_image_close(disc_);
        delete folder_;
        delete image_;
    }
    static iso::Image* image_;
    static TempFolder* folder_;
    static DiscImage* disc_;
};
iso::Image* TestDiscImage::image_ = nullptr;
TempFolder* TestDiscImage::folder_ = nullptr;
DiscImage* TestDiscImage::disc_ = nullptr;

// The launcher recognises the game's disc by its boot file; the test disc must pass that check
// through the same reader.
TEST_F(TestDiscImage, HoldsTheBootFileTheLauncherLooksFor) {
    ASSERT_NE(disc_, nullptr);
    EXPECT_EQ(read_disc_file(disc_, "cdrom0:\\QTRX_418.06;1"), test_disc::boot_file_contents());
    EXPECT_FALSE(test_disc::boot_file_contents().empty());
}

// The exported list is what the headless runner and the tests check a disc against: it must
// name exactly the files the game reads, and exactly the files of the tree.
TEST_F(TestDiscImage, ListsExactlyTheFilesTheGameReads) {
    const std::vector<std::string> listed = test_disc::console_paths();
    const std::set<std::string> listed_set(listed.begin(), listed.end());
    EXPECT_EQ(listed_set.size(), listed.size()) << "a path is listed twice";

    std::set<std::string> expected_set;
    for (const Expected& file : expected_files()) expected_set.insert(file.path);
    EXPECT_EQ(listed_set, expected_set);

    std::set<std::string> tree;
    for (const auto& file : image_->files) tree.insert(file.path);
    std::set<std::string> listed_tree;
    for (const std::string& path : listed) listed_tree.insert(tree_path(path));
    EXPECT_EQ(tree.size(), image_->files.size()) << "a file is in the tree twice";
    EXPECT_EQ(listed_tree, tree);
}

// Every path the game uses is found in the console form, with the size the builder gave, and
// reads back as the builder's bytes; the whole file, in whole sectors, fits the buffer the game
// reads it into.
TEST_F(TestDiscImage, EveryFileIsFoundWithTheSizeTheBuilderGave) {
    ASSERT_NE(disc_, nullptr);
    const auto built = files_by_path(*image_);
    for (const Expected& file : expected_files()) {
        SCOPED_TRACE(file.path);
        const auto it = built.find(tree_path(file.path));
        ASSERT_NE(it, built.end()) << "not in the tree";
        const std::vector<std::uint8_t>& data = *it->second;

        DiscExtent extent{};
        ASSERT_TRUE(disc_image_find(disc_, file.path.c_str(), &extent));
        EXPECT_EQ(extent.size, data.size());
        EXPECT_GT(extent.size, 0u);
        EXPECT_TRUE(read_disc_file(disc_, file.path.c_str()) == data) << "read back differs";
        if (file.capacity != 0) {
            const std::uint64_t read_bytes = (std::uint64_t{extent.size} + 2047) / 2048 * 2048;
            EXPECT_LE(read_bytes, file.capacity);
        }
    }
}

// The platform layer looks the sound banks up by their bare names.
TEST_F(TestDiscImage, SoundBanksAreFoundByTheirPlatformNames) {
    ASSERT_NE(disc_, nullptr);
    for (int bank = 1; bank <= 7; ++bank) {
        SCOPED_TRACE(bank);
        DiscExtent bare{}, console{};
        ASSERT_TRUE(disc_image_find(disc_, numbered("DATA/SE%u.VAG", bank).c_str(), &bare));
        ASSERT_TRUE(disc_image_find(disc_, numbered("\\DATA\\SE%d.VAG;1", bank).c_str(), &console));
        EXPECT_EQ(bare.sector, console.sector);
        EXPECT_EQ(bare.size, console.size);
        EXPECT_GE(bare.size, 4u);
    }
}

// A placeholder names itself in its first bytes, so a dump or a screenshot shows which file
// reached the buffer; a demo replay is a stored replay image of the first edition (the boot sets
// the header's first word itself). No two files hold the same bytes.
TEST_F(TestDiscImage, PlaceholderFilesStartWithTheirTag) {
    ASSERT_NE(disc_, nullptr);
    std::set<std::vector<std::uint8_t>> contents;
    for (const Expected& file : expected_files()) {
        SCOPED_TRACE(file.path);
        const auto bytes = read_disc_file(disc_, file.path.c_str());
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(contents.insert(*bytes).second) << "same bytes as another file";

        const std::string tag = "IlkRoVan test disc: " + file.path + "\n";
        EXPECT_EQ(test_disc::placeholder_tag(file.path), tag);
        std::size_t tag_at = 0;
        switch (file.content) {
            case Content::boot:
            case Content::music:
            case Content::sound_bank:
            case Content::gallery:
            case Content::picture:
            case Content::font:
            case Content::sprite:
                continue;
            case Content::placeholder:
                break;
            case Content::replay:
                // A recorded game's part (the runner tests play them): no tag.
                ASSERT_EQ(bytes->size(), 131816u) << "the disc load copies a whole replay image";
                EXPECT_EQ((*bytes)[0], 0) << "the boot sets the slot state word";
                EXPECT_EQ((*bytes)[0x36] | (*bytes)[0x37] << 8, 203) << "the replay version";
                continue;
        }
        ASSERT_GE(bytes->size(), tag_at + tag.size() + 2048);
        EXPECT_EQ(std::string(bytes->begin() + tag_at, bytes->begin() + tag_at + tag.size()), tag);
        // After the tag the content varies: not a run of one byte value.
        const auto body = bytes->begin() + static_cast<std::ptrdiff_t>(tag_at + tag.size());
        EXPECT_NE(std::count(body, body + 2048, *body), 2048);
    }
}

std::int16_t sample_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

int largest_step(const std::vector<std::int16_t>& samples) {
    int largest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    return largest;
}

// Music is headerless PCM in 1024-byte blocks of 256 left then 256 right samples. Each track is
// a tone: read in that layout, both channels change smoothly across the whole file, block
// boundaries included; read as plainly interleaved frames, the same bytes jump.
TEST_F(TestDiscImage, MusicTracksAreDistinctTonesInTheBlockLayout) {
    ASSERT_NE(disc_, nullptr);
    std::set<std::vector<std::uint8_t>> tracks;
    for (const Expected& file : expected_files()) {
        if (file.content != Content::music) continue;
        SCOPED_TRACE(file.path);
        const auto bytes = read_disc_file(disc_, file.path.c_str());
        ASSERT_TRUE(bytes.has_value());
        ASSERT_GE(bytes->size(), 16u * 1024u);
        ASSERT_EQ(bytes->size() % 1024, 0u) << "only whole blocks are played";
        EXPECT_LE(bytes->size(), 1024u * 1024u) << "keep the disc small";
        EXPECT_TRUE(tracks.insert(*bytes).second) << "same tone as another track";

        std::vector<std::int16_t> left, right, misread_first;
        for (std::size_t block = 0; block < bytes->size(); block += 1024) {
            for (std::size_t j = 0; j < 256; ++j) {
                left.push_back(sample_at(*bytes, block + 2 * j));
                right.push_back(sample_at(*bytes, block + 512 + 2 * j));
                misread_first.push_back(sample_at(*bytes, block + 4 * j));
            }
        }
        EXPECT_LE(largest_step(left), 512);
        EXPECT_LE(largest_step(right), 512);
        EXPECT_GT(largest_step(misread_first), 2048);
        EXPECT_NE(left, right);
        const auto [low, high] = std::minmax_element(left.begin(), left.end());
        EXPECT_GT(*high - *low, 4096) << "audible, not near silence";
    }
    EXPECT_EQ(tracks.size(), 26u);
}

// The seven banks decode, in load order, into the 56 effects; exactly the six sounds the game
// plays looped carry a loop, which ends with the sound. The banks use every filter, both loop
// flags and the empty end block, so the decoder meets each of them on the disc.
TEST_F(TestDiscImage, SoundBanksDecodeIntoTheFiftySixEffects) {
    ASSERT_NE(disc_, nullptr);
    std::vector<EffectSound> sounds;
    std::set<unsigned> filters;
    std::set<std::uint8_t> flags;
    for (int bank = 1; bank <= 7; ++bank) {
        SCOPED_TRACE(bank);
        const auto bytes = read_disc_file(disc_, numbered("DATA/SE%u.VAG", bank).c_str());
        ASSERT_TRUE(bytes.has_value());
        const std::size_t before = sounds.size();
        ASSERT_TRUE(pc_sfx_decode_bank(*bytes, static_cast<std::uint32_t>(56 - before), sounds));
        EXPECT_GT(sounds.size(), before);
        // Walk the blocks of each entry for the filters and flags used.
        const std::uint32_t n = (*bytes)[0] | (*bytes)[1] << 8 | (*bytes)[2] << 16 | (*bytes)[3] << 24;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::size_t at = 4 + 4 * k;
            const std::size_t begin = (*bytes)[at] | (*bytes)[at + 1] << 8 | (*bytes)[at + 2] << 16 | (*bytes)[at + 3] << 24;
            const std::size_t end = k + 1 < n ? static_cast<std::size_t>((*bytes)[at + 4] | (*bytes)[at + 5] << 8 |
                                                                         (*bytes)[at + 6] << 16 | (*bytes)[at + 7] << 24)
                                              : bytes->size();
            for (std::size_t b = begin + 48; b + 16 <= end; b += 16) {
                if (((*bytes)[b + 1] & 7) != 7) filters.insert((*bytes)[b] >> 4);
                flags.insert((*bytes)[b + 1]);
            }
        }
    }
    ASSERT_EQ(sounds.size(), 56u);
    EXPECT_EQ(filters, (std::set<unsigned>{0, 1, 2, 3, 4}));
    for (std::uint8_t f : {0x00, 0x01, 0x03, 0x04, 0x07}) EXPECT_TRUE(flags.count(f)) << int(f);

    const std::set<std::size_t> looped{1, 9, 17, 36, 44, 49};
    std::set<std::vector<std::int16_t>> distinct;
    for (std::size_t n = 0; n < sounds.size(); ++n) {
        SCOPED_TRACE(n);
        const EffectSound& s = sounds[n];
        EXPECT_TRUE(distinct.insert(s.samples).second) << "same samples as another sound";
        EXPECT_TRUE(s.rate == 22050 || s.rate == 44100);
        if (looped.count(n)) {
            EXPECT_EQ(s.loop_end, s.length);
            EXPECT_GT(s.loop_start, 0u);
            EXPECT_LT(s.loop_start, s.loop_end);
        } else {
            EXPECT_EQ(s.loop_end, 0u);
        }
        const auto [low, high] = std::minmax_element(s.samples.begin(), s.samples.end());
        EXPECT_GT(*high - *low, 8000) << "audible, not near silence";
        // A tone: the sound crosses zero about twice per period of its pitch, 220 Hz x 2^(n/12).
        std::size_t crossings = 0;
        for (std::size_t i = 1; i < s.samples.size(); ++i)
            if ((s.samples[i - 1] < 0) != (s.samples[i] < 0)) ++crossings;
        const double expected = 2 * 220.0 * std::pow(2.0, static_cast<double>(n) / 12.0) * s.length / s.rate;
        if (n % 7 != 3) {  // the noisy ones cross far more often
            EXPECT_NEAR(static_cast<double>(crossings), expected, expected * 0.1 + 4);
        }
    }
}

TEST(TestDisc, TwoBuildsGiveTheSameBytes) {
    EXPECT_EQ(iso::build_image(test_disc::build_test_disc()), iso::build_image(test_disc::build_test_disc()));
}

std::vector<std::string> tool_environment() {
    std::vector<std::string> environment;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
}

TEST(TestDisc, TheToolWritesTheSameBytes) {
    TempFolder temp;
    const std::string out = temp.file("written.iso");
    const ProcessResult result =
        run_process({MAKE_TEST_DISC_PROGRAM, out}, tool_environment(), temp.path().string(), 60);
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.timed_out);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_host_file(out), iso::build_image(test_disc::build_test_disc()));
}

TEST(TestDisc, TheToolRefusesAMissingOrExtraArgument) {
    TempFolder temp;
    const std::vector<std::vector<std::string>> calls = {
        {MAKE_TEST_DISC_PROGRAM},
        {MAKE_TEST_DISC_PROGRAM, temp.file("a.iso"), temp.file("b.iso")},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.size());
        const ProcessResult result = run_process(call, tool_environment(), temp.path().string(), 60);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.err.find("Usage:"), std::string::npos) << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(temp.file("a.iso")));
}

}  // namespace
