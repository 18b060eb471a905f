// The quick savestate file: its header, the checks of a read, and the replacement of the file in
// one step so that a failed write never costs the previous state.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include "platform/host/host_file.hpp"
#include "platform/state/crc32.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

// The two halves differ, 0x00012345 and 0x89ABCDEF, so a header that swaps or drops one of them
// can't pass for the right build.
constexpr std::uint64_t test_build = 0x0001'2345'89AB'CDEFull;

// The i >> 8 term keeps the pattern from repeating every 256 bytes: with seed 3, byte 0 is 3 but
// byte 256 is 3 + 1792 + 1, which wraps to 4. Data shifted by a whole 256-byte block therefore
// still compares unequal.
std::vector<std::uint8_t> payload_of(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

// Little-endian, taken from the highest byte down: EF CD AB 89 gives 0x89ABCDEF. The cast keeps a
// char of 0x80 or more from being sign-extended over the bytes already gathered. The string must
// hold four bytes from `at`.
std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Overwrites four bytes in place, lowest first, and never grows the string: 268'435'457
// (0x10000001) is stored as 01 00 00 10.
void put_u32_at(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Paths left in the folder besides the state itself (temporary files).
std::vector<std::string> other_files(const TempFolder& folder, const std::string& state) {
    // The state is recognised by its whole path, so `state` has to be built from the same folder
    // path, as TempFolder::file does.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().string() != state) names.push_back(entry.path().filename().string());
    }
    return names;
}

class QuickStateFile : public ::testing::Test {
protected:
    // An installed writer would outlast its test, and the next one would then save through
    // interrupted_write with its budget already spent.
    void TearDown() override { pc_state_slot_write_install(nullptr); }

    TempFolder temp;
    // Initialised from `temp`, so it has to stay declared after it.
    std::string path = temp.file("quick.state");
};

TEST_F(QuickStateFile, WritesTheHeaderThenThePayload) {
    const auto payload = payload_of(1000, 3);
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 4, test_build, payload.data(), payload.size())) << SDL_GetError();
    const std::string bytes = read_file(path);
    // The header is 8 bytes of magic and six 32-bit fields, 8 + 6 * 4 = 32.
    ASSERT_EQ(bytes.size(), 32 + payload.size());
    EXPECT_EQ(bytes.substr(0, 8), "KVXSTATE");
    EXPECT_EQ(u32_at(bytes, 8), 1u);
    EXPECT_EQ(u32_at(bytes, 12), 4u);
    EXPECT_EQ(u32_at(bytes, 16), 0x89ABCDEFu);  // build, low half first
    EXPECT_EQ(u32_at(bytes, 20), 0x00012345u);
    EXPECT_EQ(u32_at(bytes, 24), payload.size());
    // The checksum covers the payload only, so the header fields have to be checked one by one on
    // reading.
    EXPECT_EQ(u32_at(bytes, 28), SDL_crc32(0, payload.data(), payload.size()));
    EXPECT_EQ(std::memcmp(bytes.data() + 32, payload.data(), payload.size()), 0);

    // A value that isn't the payload's size, so the read has to set it.
    std::size_t length = 99;
    void* read = pc_state_slot_read(path.c_str(), 4, test_build, &length);
    ASSERT_NE(read, nullptr) << SDL_GetError();
    ASSERT_EQ(length, payload.size());
    EXPECT_EQ(std::memcmp(read, payload.data(), length), 0);
    // The buffer read belongs to the caller and is released with SDL_free.
    SDL_free(read);
}

TEST_F(QuickStateFile, RefusesEveryDamagedOrForeignFile) {
    const auto payload = payload_of(300, 11);
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, test_build, payload.data(), payload.size()));
    const std::string good = read_file(path);

    constexpr char format[] = "Savestate format, build or game mode does not match";
    constexpr char length[] = "Invalid savestate length";
    constexpr char damaged[] = "Damaged savestate payload";
    // `mode` and `build` are what the reader asks for, not what the file holds. An undamaged file
    // can so be made foreign by asking for something else.
    struct Case {
        const char* name;
        void (*damage)(std::string& bytes);
        int mode;
        std::uint64_t build;
        const char* message;
    };
    // The message shows which check refused the file, and so their order: a file cut to 20 bytes
    // ends halfway through the build and fails on format, while one cut to 26 has its build whole
    // and fails on length. Flipping bit 40 of the build changes only the upper half, 0x00012345 to
    // 0x00012245, which a comparison of the low half alone would miss.
    const Case cases[] = {
        {"magic", [](std::string& b) { b[3] = 'Z'; }, 1, test_build, format},
        {"version 2", [](std::string& b) { put_u32_at(b, 8, 2); }, 1, test_build, format},
        {"other mode", [](std::string&) {}, 4, test_build, format},
        {"other build", [](std::string&) {}, 1, test_build + 1, format},
        {"other module size", [](std::string&) {}, 1, test_build ^ (1ull << 40), format},
        {"header cut in the build", [](std::string& b) { b.resize(20); }, 1, test_build, format},
        {"header cut in the length", [](std::string& b) { b.resize(26); }, 1, test_build, length},
        {"length 0", [](std::string& b) { put_u32_at(b, 24, 0); }, 1, test_build, length},
        {"length above the limit", [](std::string& b) { put_u32_at(b, 24, 268'435'457); }, 1, test_build, length},
        {"one byte appended", [](std::string& b) { b.push_back('\0'); }, 1, test_build, length},
        {"payload cut short", [](std::string& b) { b.pop_back(); }, 1, test_build, length},
        {"payload byte flipped", [](std::string& b) { b[32 + 150] ^= 0x10; }, 1, test_build, damaged},
        {"checksum changed", [](std::string& b) { b[28] ^= 1; }, 1, test_build, damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good file, so damages don't add up.
        std::string bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(write_file(path, bytes));
        std::size_t out = 7;
        void* read = pc_state_slot_read(path.c_str(), c.mode, c.build, &out);
        EXPECT_EQ(read, nullptr);
        // A refused read sets the length to 0 rather than leaving the caller's 7.
        EXPECT_EQ(out, 0u);
        EXPECT_STREQ(SDL_GetError(), c.message);
        SDL_free(read);
    }
}

TEST_F(QuickStateFile, AMissingFileReportsTheOpenError) {
    // Without this, an error left from earlier could satisfy the search for the file name below.
    SDL_ClearError();
    std::size_t out = 7;
    EXPECT_EQ(pc_state_slot_read(path.c_str(), 1, test_build, &out), nullptr);
    EXPECT_EQ(out, 0u);
    EXPECT_NE(std::string(SDL_GetError()).find("quick.state"), std::string::npos) << SDL_GetError();
}

TEST_F(QuickStateFile, RefusesPayloadsOfNoOrTooGreatASize) {
    const std::uint8_t byte = 1;
    EXPECT_FALSE(pc_state_slot_write(path.c_str(), 1, test_build, nullptr, 10));
    EXPECT_STREQ(SDL_GetError(), "Invalid savestate size");
    EXPECT_FALSE(pc_state_slot_write(path.c_str(), 1, test_build, &byte, 0));
    EXPECT_STREQ(SDL_GetError(), "Invalid savestate size");
    // The size is refused before a byte of the payload is read.
    EXPECT_FALSE(pc_state_slot_write(path.c_str(), 1, test_build, &byte, std::size_t{268'435'456} + 1));
    EXPECT_STREQ(SDL_GetError(), "Invalid savestate size");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(other_files(temp, path).empty());
}

TEST_F(QuickStateFile, SavingTwiceLeavesOneFileAndNoTemporaryFile) {
    const auto first = payload_of(500, 1), second = payload_of(200, 2);
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, test_build, first.data(), first.size()));
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, test_build, second.data(), second.size()));
    // The second payload is the shorter one: 232 bytes must remain, where writing over the old
    // file without cutting it would leave 532.
    EXPECT_EQ(read_file(path).size(), 32 + second.size());
    EXPECT_TRUE(other_files(temp, path).empty());
}

// Shared by all calls of interrupted_write, so the budget holds for the whole save however it is
// split into writes. Set it before each save.
std::size_t writes_left;
// Writes what the budget allows and then stops short, as a full disk or a killed write does.
std::size_t interrupted_write(const void* bytes, std::size_t size, std::FILE* file) {
    // The short count returned is what tells the caller of the failure, as with fwrite itself.
    const std::size_t now = std::min(size, writes_left);
    writes_left -= now;
    return std::fwrite(bytes, 1, now, file);
}

TEST_F(QuickStateFile, AnInterruptedWriteLeavesThePreviousFile) {
    // Equal sizes, so only the contents can tell the old state from the new.
    const auto first = payload_of(4000, 5), second = payload_of(4000, 6);
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, test_build, first.data(), first.size()));
    const std::string before = read_file(path);

    // A whole file takes 32 + 4000 = 4032 bytes. The budgets stop it before the first byte, inside
    // the header, right after it, inside the payload and one byte short of the end.
    for (std::size_t budget : {std::size_t{0}, std::size_t{16}, std::size_t{32}, std::size_t{2000}, std::size_t{4031}}) {
        SCOPED_TRACE(budget);
        writes_left = budget;
        pc_state_slot_write_install(&interrupted_write);
        EXPECT_FALSE(pc_state_slot_write(path.c_str(), 1, test_build, second.data(), second.size()));
        EXPECT_EQ(read_file(path), before);
        EXPECT_TRUE(other_files(temp, path).empty()) << "the temporary file is removed";
        std::size_t out = 0;
        void* read = pc_state_slot_read(path.c_str(), 1, test_build, &out);
        ASSERT_NE(read, nullptr) << SDL_GetError();
        EXPECT_EQ(std::memcmp(read, first.data(), first.size()), 0);
        SDL_free(read);
    }
}

TEST_F(QuickStateFile, ATemporaryFileThatCannotBeCreatedLeavesThePreviousFile) {
    const auto first = payload_of(64, 5), second = payload_of(64, 6);
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, test_build, first.data(), first.size()));
    const std::string before = read_file(path);
    // A folder where the temporary file would go: it can be neither created nor renamed over.
    const std::string temporary = path + "." + std::to_string(pc_host_process_id()) + ".tmp";
    // The name has to match the one the writer makes from the process id, or the save would simply
    // succeed.
    std::filesystem::create_directory(temporary);
    SDL_ClearError();
    EXPECT_FALSE(pc_state_slot_write(path.c_str(), 1, test_build, second.data(), second.size()));
    EXPECT_STRNE(SDL_GetError(), "");
    EXPECT_EQ(read_file(path), before);
    // A failed save must not clear away something it didn't create.
    EXPECT_TRUE(std::filesystem::is_directory(temporary));
}

// The file's checksum keeps SDL_crc32's value, which files written before carry: every length
// round an eight-byte step, at every alignment, started fresh and continued.
TEST(QuickStateChecksum, EqualsSdlCrc32) {
    // The furthest read ends at 7 + 4096 = 4103, within these 4160 bytes.
    const std::vector<std::uint8_t> bytes = payload_of(4096 + 64, 0x5A);
    // Eight consecutive start addresses cover each alignment to eight bytes, wherever the vector's
    // memory begins.
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t size : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 4096}) {
            SCOPED_TRACE("offset " + std::to_string(offset) + " size " + std::to_string(size));
            const std::uint8_t* at = bytes.data() + offset;
            EXPECT_EQ(pc_crc32(0, at, size), SDL_crc32(0, at, size));
            EXPECT_EQ(pc_crc32(0xDEADBEEFu, at, size), SDL_crc32(0xDEADBEEFu, at, size));
            // Continuing from the first third's checksum must equal one pass: size 17 splits into
            // 5 and 12. Size 1 splits into 0 and 1, so an empty first part has to hand its start
            // value on unchanged.
            EXPECT_EQ(pc_crc32(pc_crc32(0, at, size / 3), at + size / 3, size - size / 3), SDL_crc32(0, at, size));
        }
    }
    // The check value of the standard CRC-32.
    EXPECT_EQ(pc_crc32(0, "123456789", 9), 0xCBF43926u);
}

}  // namespace
