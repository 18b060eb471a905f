// The disc drive's library calls on images written by the project's own ISO writer: one read at
// a time served by the worker, the polls and waits, the error flag and the clock record. A
// pending read is made to stay pending by holding the worker, never by timing.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "platform/disc/cdvd.hpp"
#include "tests/support/disc_test_support.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"

namespace {

constexpr std::size_t file_a_size = 5000;  // three sectors, the last one partly
// Exactly one sector, so a one-sector read covers the whole file without padding.
constexpr std::size_t file_b_size = 2048;

// Builds a small image, mounts it and looks up both files, so each test starts with an idle drive.
// The same image stays in memory as the reference that the sectors read are compared with.
class Drive : public ::testing::Test {
protected:
    void SetUp() override {
        iso::Image image;
        image.files.push_back({"DATA/A.BIN;1", pattern_bytes(file_a_size, 1)});
        image.files.push_back({"DATA/B.BIN;1", pattern_bytes(file_b_size, 2)});
        bytes = iso::build_image(image);
        path = folder.file("drive.iso");
        ASSERT_TRUE(iso::save_file(path, bytes));
        ASSERT_TRUE(pc_cdvd_mount(path.c_str())) << SDL_GetError();
        ASSERT_EQ(sceCdSearchFile(&a, "\\DATA\\A.BIN;1"), 1);
        ASSERT_EQ(sceCdSearchFile(&b, "\\DATA\\B.BIN;1"), 1);
    }
    // Also runs after tests that have already unmounted the drive themselves, so a second unmount
    // has to do no harm.
    void TearDown() override { pc_cdvd_unmount(); }

    // The expected contents of a read: sector 20, for instance, starts at byte 20 * 2048 = 40960.
    // The range must lie inside the image, since nothing here checks it.
    std::vector<std::uint8_t> image_bytes(std::uint32_t lsn, std::size_t length) const {
        const std::size_t at = std::size_t{lsn} * cd_sector_size;
        return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + length)};
    }
    // The highest sector that can be read is one less than this.
    std::uint32_t image_sectors() const { return static_cast<std::uint32_t>(bytes.size() / cd_sector_size); }

    TempFolder folder;
    std::string path;
    std::vector<std::uint8_t> bytes;
    CdFile a{}, b{};
    // The mode the drive accepts. RefusedReadsChangeNothing uses one that differs only in the
    // third value.
    static constexpr CdReadMode mode{0, 1, 0, 0};
};

TEST_F(Drive, SearchFillsSectorAndSizeAndZeroesTheRest) {
    EXPECT_EQ(a.size, file_a_size);
    EXPECT_EQ(b.size, file_b_size);
    EXPECT_NE(a.lsn, b.lsn);
    // The device prefix, the kind of slash, the leading slash, the version suffix and the letter
    // case may all vary and still lead to the same file.
    for (const char* name : {"cdrom0:\\DATA\\A.BIN;1", "/DATA/A.BIN", "data\\a.bin"}) {
        SCOPED_TRACE(name);
        CdFile found;
        // Filled with a pattern first, so zeroes found afterwards were written by the search.
        std::memset(&found, 0xAA, sizeof found);
        ASSERT_EQ(sceCdSearchFile(&found, name), 1);
        EXPECT_EQ(found.lsn, a.lsn);
        EXPECT_EQ(found.size, a.size);
        // The sector and the size take the first 8 bytes, and the 28 after them make up the rest
        // of the record.
        const auto* tail = reinterpret_cast<const std::uint8_t*>(&found) + 8;
        EXPECT_EQ(std::vector<std::uint8_t>(tail, tail + 28), std::vector<std::uint8_t>(28, 0));
    }
    CdFile untouched;
    std::memset(&untouched, 0xAA, sizeof untouched);
    EXPECT_EQ(sceCdSearchFile(&untouched, "\\DATA\\C.BIN;1"), 0);
    // A search that finds nothing returns 0 and leaves the caller's record as it was.
    EXPECT_EQ(untouched.lsn, 0xAAAAAAAAu);
}

TEST_F(Drive, AReadTransfersWholeSectorsFromTheImage) {
    // The 16 bytes beyond three sectors act as a guard against a transfer that runs too far.
    std::vector<std::uint8_t> buffer(3 * cd_sector_size + 16, 0xEE);
    ASSERT_EQ(sceCdRead(a.lsn, 3, buffer.data(), &mode), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdGetError(), 0);
    // File A has 5000 bytes, but three sectors are 6144. The other 1144 bytes must match the image
    // as well, because a read works in sectors and knows nothing of file sizes.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 3 * cd_sector_size),
              image_bytes(a.lsn, 3 * cd_sector_size));
    EXPECT_EQ(buffer[3 * cd_sector_size], 0xEE) << "nothing past the sectors asked for";

    // A read of no sectors needs no buffer and succeeds inside the image.
    ASSERT_EQ(sceCdRead(b.lsn, 0, nullptr, &mode), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdGetError(), 0);
}

TEST_F(Drive, ASecondReadWhileOneIsPendingIsRefusedAndTheFirstIsServed) {
    std::vector<std::uint8_t> first(cd_sector_size, 0), second(cd_sector_size, 0x55);
    // With reads held, the first one is sure to be pending for the checks below, however fast the
    // worker is.
    pc_cdvd_hold_reads(true);
    ASSERT_EQ(sceCdRead(b.lsn, 1, first.data(), &mode), 1);
    EXPECT_EQ(sceCdRead(a.lsn, 1, second.data(), &mode), 0);
    EXPECT_EQ(sceCdSync(1), 1);
    EXPECT_EQ(sceCdSync(7), 1) << "any mode but 0 only looks";
    EXPECT_EQ(sceCdDiskReady(1), 0);
    EXPECT_EQ(sceCdSync(1), 1) << "polling does not end the read";

    // The test never turns the hold off: a call that waits lets the held read through, while the
    // polls above leave it pending.
    EXPECT_EQ(sceCdSync(0), 0) << "mode 0 waits for the end";
    EXPECT_EQ(sceCdSync(1), 0);
    EXPECT_EQ(sceCdDiskReady(1), 2);
    EXPECT_EQ(sceCdGetError(), 0);
    EXPECT_EQ(first, image_bytes(b.lsn, cd_sector_size));
    EXPECT_EQ(second, std::vector<std::uint8_t>(cd_sector_size, 0x55)) << "the refused read wrote nothing";

    // Idle: waits return at once, and the drive takes the next read.
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdDiskReady(0), 2);
    EXPECT_EQ(sceCdBreak(), 1);
    ASSERT_EQ(sceCdRead(a.lsn, 1, second.data(), &mode), 1);
    EXPECT_EQ(sceCdBreak(), 1) << "a break waits the read out";
    EXPECT_EQ(sceCdSync(1), 0);
    // The data has arrived in full, so sceCdBreak did not cut the transfer short.
    EXPECT_EQ(second, image_bytes(a.lsn, cd_sector_size));
}

// A wait through sceCdDiskReady(0) finishes a held read just as sceCdSync(0) does, and it reports
// 2 for ready instead of 0.
TEST_F(Drive, DiskReadyModeZeroWaitsForThePendingRead) {
    std::vector<std::uint8_t> buffer(cd_sector_size);
    pc_cdvd_hold_reads(true);
    ASSERT_EQ(sceCdRead(b.lsn, 1, buffer.data(), &mode), 1);
    EXPECT_EQ(sceCdDiskReady(0), 2);
    EXPECT_EQ(sceCdSync(1), 0);
    EXPECT_EQ(buffer, image_bytes(b.lsn, cd_sector_size));
}

TEST_F(Drive, RefusedReadsChangeNothing) {
    std::uint8_t buffer[cd_sector_size] = {};
    const CdReadMode other_pattern{0, 1, 1, 0};
    EXPECT_EQ(sceCdRead(b.lsn, 1, buffer, nullptr), 0);
    EXPECT_EQ(sceCdRead(b.lsn, 1, buffer, &other_pattern), 0);
    // A null buffer is refused as soon as there is a sector to transfer. Only a read of no sectors
    // may go without one.
    EXPECT_EQ(sceCdRead(b.lsn, 1, nullptr, &mode), 0);
    EXPECT_EQ(sceCdSync(1), 0) << "nothing was queued";
}

TEST_F(Drive, AReadPastTheImageEndFailsUntilTheNextGoodRead) {
    std::vector<std::uint8_t> buffer(2 * cd_sector_size);
    const std::uint32_t last = image_sectors() - 1;
    // The first of the two sectors is inside the image and the second is not. The read is still
    // accepted with 1, and its failure shows only in sceCdGetError once it has ended.
    ASSERT_EQ(sceCdRead(last, 2, buffer.data(), &mode), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdGetError(), 1);
    EXPECT_EQ(sceCdGetError(), 1) << "the error stays until the next read";
    ASSERT_EQ(sceCdRead(image_sectors() + 100, 0, nullptr, &mode), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdGetError(), 1) << "an empty read outside the image fails too";

    // The very last sector is still readable, and this success clears the error.
    ASSERT_EQ(sceCdRead(last, 1, buffer.data(), &mode), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdGetError(), 0);
}

// Each call knows one mode here: 0 for sceCdInit and 2 for sceCdMmode. Another value is answered
// with 0 even though a disc is mounted.
TEST_F(Drive, InitAndMediaAnswerOnlyForTheirModes) {
    EXPECT_EQ(sceCdInit(0), 1);
    EXPECT_EQ(sceCdInit(1), 0);
    EXPECT_EQ(sceCdMmode(2), 1);
    EXPECT_EQ(sceCdMmode(1), 0);
}

TEST_F(Drive, UnmountDropsAQueuedReadThatHasNotStarted) {
    std::vector<std::uint8_t> buffer(cd_sector_size, 0x33);
    // Keeps the worker from starting the read, so the unmount is sure to find it still queued.
    pc_cdvd_hold_reads(true);
    ASSERT_EQ(sceCdRead(b.lsn, 1, buffer.data(), &mode), 1);
    pc_cdvd_unmount();
    // The fill is intact, so the dropped read did not write into the caller's buffer.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(cd_sector_size, 0x33));
    // The drive is free again for a new mount.
    ASSERT_TRUE(pc_cdvd_mount(path.c_str())) << SDL_GetError();
    ASSERT_EQ(sceCdRead(b.lsn, 1, buffer.data(), &mode), 1);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(buffer, image_bytes(b.lsn, cd_sector_size));
}

#if defined(__linux__)
// Linux lists one folder per thread under /proc/self/task, with the thread's name in its comm
// file. A thread that ends while the list is being read fails the getline and is left out.
std::vector<std::string> thread_names() {
    std::vector<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name)) names.push_back(name);
    }
    return names;
}

TEST_F(Drive, TheWorkerIsNamedAndEndsWithTheUnmount) {
    auto count = [] {
        int n = 0;
        // Each comparison adds 0 or 1, so this counts the threads with that name. Linux keeps 15
        // characters of a thread name, and this one has 13.
        for (const std::string& name : thread_names()) n += name == "IlkRoVan disc";
        return n;
    };
    // The thread names itself as it starts: once it has served a read, it has started.
    std::vector<std::uint8_t> buffer(cd_sector_size);
    ASSERT_EQ(sceCdRead(b.lsn, 1, buffer.data(), &mode), 1);
    ASSERT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(count(), 1);
    pc_cdvd_unmount();
    // Checked straight after the unmount, so the unmount must not return before its worker has
    // ended.
    EXPECT_EQ(count(), 0);
}
#endif

TEST(DriveUnmounted, EveryCallAnswersNoDisc) {
    // Makes sure no disc is mounted, and shows that unmounting an empty drive is allowed.
    pc_cdvd_unmount();
    std::uint8_t buffer[cd_sector_size];
    const CdReadMode mode{0, 1, 0, 0};
    CdFile file{};
    EXPECT_EQ(sceCdSearchFile(&file, "\\DATA\\A.BIN;1"), 0);
    EXPECT_EQ(sceCdRead(0, 1, buffer, &mode), 0);
    EXPECT_EQ(sceCdSync(0), 0);
    EXPECT_EQ(sceCdSync(1), 0);
    EXPECT_EQ(sceCdDiskReady(0), 0);
    EXPECT_EQ(sceCdDiskReady(1), 0);
    // Without a disc the error flag reads 1, while the calls around it answer 0.
    EXPECT_EQ(sceCdGetError(), 1);
    EXPECT_EQ(sceCdBreak(), 0);
    EXPECT_EQ(sceCdInit(0), 0);
    EXPECT_EQ(sceCdMmode(2), 0);
    pc_cdvd_hold_reads(true);  // harmless without a disc
    pc_cdvd_unmount();
}

// The calendar hook is a plain function without a user argument, so the test hands it the time and
// the return value through these globals.
CdCalendarTime calendar_time;
bool calendar_ok;
// Stores the time even when it reports failure, so the failing case can show that none of it
// reaches the clock record.
bool fixed_calendar(CdCalendarTime* time) {
    *time = calendar_time;
    return calendar_ok;
}

TEST(DriveClock, ReadsLocalCalendarTimeAsPackedDecimal) {
    struct Case {
        CdCalendarTime time;
        bool ok;
        int result;
        std::uint8_t bytes[8];
    };
    // Each decimal digit takes four bits, so 59 seconds become 0x59 and the 14th hour 0x14. Only
    // the last two digits of the year are kept: 2007 gives 0x07 and 2100 gives 0x00. If the
    // calendar fails, the first byte is 1 and the rest are zero.
    const Case cases[] = {
        {{2007, 3, 9, 14, 5, 59}, true, 1, {0x00, 0x59, 0x05, 0x14, 0x00, 0x09, 0x03, 0x07}},
        {{1999, 12, 31, 23, 59, 58}, true, 1, {0x00, 0x58, 0x59, 0x23, 0x00, 0x31, 0x12, 0x99}},
        {{2100, 1, 1, 0, 0, 0}, true, 1, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00}},
        {{2007, 3, 9, 14, 5, 59}, false, 0, {0x01, 0, 0, 0, 0, 0, 0, 0}},
    };
    pc_cdvd_calendar_install(&fixed_calendar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time.year);
        calendar_time = c.time;
        calendar_ok = c.ok;
        CdClock clock;
        // The pattern shows that all eight bytes are written, including the fifth, which is zero
        // in each case.
        std::memset(&clock, 0xAA, sizeof clock);
        EXPECT_EQ(sceCdReadClock(&clock), c.result);
        EXPECT_EQ(0, std::memcmp(&clock, c.bytes, sizeof clock));
    }
    // Passing null puts the host's own clock back for the check below and for later tests.
    pc_cdvd_calendar_install(nullptr);

    // The host's own clock gives a valid record.
    CdClock clock{};
    EXPECT_EQ(sceCdReadClock(&clock), 1);
    EXPECT_EQ(clock.stat, 0);
    // In packed decimal neither half of a byte may exceed 9. The actual time is unknown here, so
    // only the form is checked.
    for (std::uint8_t digits : {clock.second, clock.minute, clock.hour, clock.day, clock.month, clock.year}) {
        EXPECT_LE(digits & 0x0F, 9);
        EXPECT_LE(digits >> 4, 9);
    }
    EXPECT_GE(clock.month, 0x01);
    // 0x12 is December in packed decimal, not 18.
    EXPECT_LE(clock.month, 0x12);
}

}  // namespace
