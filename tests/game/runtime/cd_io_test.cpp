// Disc file access on the synthetic test disc, mounted in the real drive: the boot's file tables
// and replay headers, the blocking and asynchronous reads with their debug lines, and the run's
// stop for a file that is missing, cannot be read or does not fit its buffer.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "game/runtime/cd_io.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/disc/disc_image.hpp"
#include "platform/frame/mode.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace cd_io_test_cases {

// The fixture builds the disc image in memory, saves it to a temporary file and opens that file
// twice: mounted in the drive for the game code, and as a plain image handle for lookups. Expected
// sectors and sizes come from the handle and expected contents from bytes, so the results are not
// checked against the code under test.
class CdIo : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("disc.iso");
        bytes = iso::build_image(test_disc::build_test_disc());
        ASSERT_TRUE(iso::save_file(path, bytes));
        ASSERT_TRUE(pc_cdvd_mount(path.c_str())) << SDL_GetError();
        image = disc_image_open(path.c_str());
        ASSERT_NE(image, nullptr);
        // The stop and the async state are globals that outlive a test. A stop left standing would
        // make the read routines return at once, so it is cleared before and after a test.
        pc_mode_stop_reset();
        g_cd_async_state = 0;
        g_cd_async_busy = 0;
    }
    void TearDown() override {
        pc_cdvd_unmount();
        disc_image_close(image);
        pc_mode_stop_reset();
    }

    // A path that is not on the image fails the expectation but does not end the test; the caller
    // then goes on with the zeroed extent, size 0 at sector 0.
    DiscExtent find(const char* console_path) const {
        DiscExtent extent{};
        EXPECT_TRUE(disc_image_find(image, console_path, &extent)) << console_path;
        return extent;
    }
    // Copies length bytes from the start of a sector, for example from offset 40960 for sector 20
    // with 2048-byte sectors. The range must lie inside the image.
    std::vector<std::uint8_t> image_bytes(std::uint32_t sector, std::size_t length) const {
        const std::size_t at = std::size_t{sector} * cd_sector_size;
        return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + length)};
    }
    // Sectors count from 0, so this number is also the first sector past the end; the failing-read
    // tests add 5 to it.
    std::uint32_t image_sectors() const { return static_cast<std::uint32_t>(bytes.size() / cd_sector_size); }

    // Calls the asynchronous reader once a frame, letting the drive finish between frames as a
    // field's wait would, until busy clears or the run stops; the number of calls.
    int run_async(void* buffer, std::size_t capacity, std::uint32_t size, std::uint32_t sector, int limit) {
        g_cd_async_state = 0;
        g_cd_async_busy = 1;
        int calls = 0;
        // The limit keeps a reader that never finishes from hanging the test. The caller tells the
        // outcomes apart by looking at busy and the stop afterwards.
        while (g_cd_async_busy && !pc_mode_stopped() && calls < limit) {
            cd_read_async(buffer, capacity, size, sector);
            ++calls;
            sceCdSync(0);
        }
        return calls;
    }

    TempFolder folder;
    std::string path;
    std::vector<std::uint8_t> bytes;
    DiscImage* image = nullptr;
};

struct Table {
    const char* name;
    const char* const* paths;
    const DiscFileEntry* entries;
    std::size_t count;
};

TEST_F(CdIo, TheBootLocatesEveryFileAndKeepsEachReplayHeaderAsUsable) {
    // The fill gives the headers known wrong contents, so the values checked below must have been
    // written by the boot and not left from an earlier run.
    std::memset(g_replay_file_headers, 0xAA, sizeof g_replay_file_headers);
    disc_files_locate();
    ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();

    // Pairs each path list with the entries the boot filled in for it, so that one loop can
    // compare index i of both against the image.
    const Table tables[] = {
        {"bgm", g_bgm_file_paths, g_bgm_files, BGM_FILE_COUNT},
        {"stage bg", g_stage_bg_paths, g_stage_bg_files, STAGE_BG_FILE_COUNT},
        {"data", g_data_file_paths, g_data_files, DATA_FILE_COUNT},
        {"replay", g_replay_file_paths, g_replay_files, REPLAY_FILE_COUNT},
    };
    std::size_t located = 0;
    for (const Table& table : tables) {
        for (std::size_t i = 0; i < table.count; ++i) {
            SCOPED_TRACE(table.paths[i]);
            const DiscExtent extent = find(table.paths[i]);
            EXPECT_EQ(table.entries[i].size, extent.size);
            EXPECT_EQ(table.entries[i].sector, extent.sector);
            EXPECT_GT(extent.size, 0u);
            ++located;
        }
    }
    // The fixed numbers cover the three tables other than the data files, so a change in their
    // total fails here. The data table is counted by its constant, as its last file differs
    // between editions.
    EXPECT_EQ(located, 26 + 10 + 10 + DATA_FILE_COUNT);
    EXPECT_STREQ(g_data_file_paths[DATA_FILE_COUNT - 1],
                 edition::ember ? "\\DATA\\NOIZU.8;1" : "\\DATA\\MAP2.8;1");
    EXPECT_STREQ(g_bgm_file_paths[13], "\\BGM\\BGM21.D2;1");

    for (std::size_t i = 0; i < REPLAY_FILE_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_replay_file_headers[i][0], 1) << "the file holds 0 there";
        // 66 bytes are the 2 skipped at the start plus the 64 compared. The comparison begins at
        // byte 2 because the boot puts 1 in the first element, where the file holds 0.
        const std::vector<std::uint8_t> file = image_bytes(g_replay_files[i].sector, 66);
        EXPECT_EQ(0, std::memcmp(reinterpret_cast<const std::uint8_t*>(g_replay_file_headers[i]) + 2,
                                 file.data() + 2, 64));
    }
}

TEST_F(CdIo, BlockingReadsTransferWholeSectors) {
    const DiscExtent font = find("\\DATA\\FONT.GF;1");
    struct Case {
        std::uint32_t size;
        std::size_t bytes_written;
    };
    // Sizes round up to 2048-byte sectors: 2049 bytes take two sectors and write 4096, 1 byte
    // takes a whole sector, and 0 transfers nothing yet still succeeds.
    const Case cases[] = {{2049, 4096}, {2048, 2048}, {1, 2048}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Three sectors leave room behind the largest transfer of two, so the byte just after the
        // data exists and must still hold the fill.
        std::vector<std::uint8_t> buffer(3 * cd_sector_size, 0xEE);
        ASSERT_EQ(cd_read_sync(buffer.data(), buffer.size(), c.size, font.sector), 0);
        EXPECT_EQ(g_cd_file.lsn, font.sector);
        // The globals keep the size that was asked for in bytes, not the rounded one: 2049 stays
        // 2049 although 4096 bytes arrive.
        EXPECT_EQ(g_cd_file.size, c.size);
        EXPECT_EQ(g_cd_last_read_size, c.size);
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + c.bytes_written),
                  image_bytes(font.sector, c.bytes_written));
        EXPECT_EQ(buffer[c.bytes_written], 0xEE);
    }

    const DiscExtent waku = find("\\DATA\\WAKU.8;1");
    // Rounds the file size up to whole sectors, since the load also writes the rest of the last
    // sector. A buffer of exactly the file's size would be refused.
    std::vector<std::uint8_t> whole((waku.size + cd_sector_size - 1) / cd_sector_size * cd_sector_size);
    // Cleared so that the size checked below can only come from this load and not from the last
    // case of the loop.
    g_cd_last_read_size = 0;
    ASSERT_EQ(cd_load_file(whole.data(), whole.size(), "\\DATA\\WAKU.8;1"), 0);
    EXPECT_EQ(g_cd_last_read_size, waku.size);
    EXPECT_EQ(whole, image_bytes(waku.sector, whole.size()));
    EXPECT_FALSE(pc_mode_stopped());
}

TEST_F(CdIo, AFileLargerThanItsBufferStopsTheRunAndIsNotRead) {
    const DiscExtent waku = find("\\DATA\\WAKU.8;1");
    const std::size_t fits = (waku.size + cd_sector_size - 1) / cd_sector_size * cd_sector_size;
    std::vector<std::uint8_t> buffer(fits, 0x11);
    // This makes fits - 1 at least the file's size. If the file filled its last sector, fits - 1
    // would be smaller than the file, and the test would no longer show that whole sectors are
    // what counts.
    ASSERT_GT(fits, waku.size) << "the file ends inside its last sector";

    // Its size fits the buffer, but the whole last sector does not.
    EXPECT_EQ(cd_load_file(buffer.data(), fits - 1, "\\DATA\\WAKU.8;1"), -1);
    ASSERT_TRUE(pc_mode_stopped());
    EXPECT_STREQ(pc_mode_stop_message(), "A file on the disc is larger than its buffer: \\DATA\\WAKU.8;1");
    EXPECT_STREQ(SDL_GetError(), pc_mode_stop_message());
    // The unchanged fill shows that the size is checked before the transfer starts: not even the
    // sectors that would have fitted were written.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(fits, 0x11));

    // Once stopped, every routine returns at once.
    EXPECT_EQ(cd_read_sync(buffer.data(), buffer.size(), 16, waku.sector), -1);
    EXPECT_EQ(cd_search_file("\\DATA\\WAKU.8;1"), 0);
    g_cd_async_state = 0;
    g_cd_async_busy = 1;
    cd_read_async(buffer.data(), buffer.size(), 16, waku.sector);
    // A running reader would go from state 0 to 1 on this call, so a state still at 0 shows that
    // it returned before its first step.
    EXPECT_EQ(g_cd_async_state, 0);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(fits, 0x11));
}

// The two read routines are given a sector and no path. The path in the message can only be found
// through the file tables, which is why the boot's search has to run first.
TEST_F(CdIo, ARangeReadOrAsyncReadLargerThanItsBufferNamesTheLocatedFile) {
    disc_files_locate();
    const DiscFileEntry waku = g_data_files[11];
    std::vector<std::uint8_t> buffer(cd_sector_size, 0x11);
    EXPECT_EQ(cd_read_sync(buffer.data(), buffer.size(), waku.size, waku.sector), -1);
    EXPECT_STREQ(pc_mode_stop_message(), "A file on the disc is larger than its buffer: \\DATA\\WAKU.8;1");

    // Without the reset the async reader would return at once, and the checks below would see the
    // message left by the blocking read.
    pc_mode_stop_reset();
    run_async(buffer.data(), buffer.size(), waku.size, g_data_files[11].sector, 10);
    ASSERT_TRUE(pc_mode_stopped());
    EXPECT_STREQ(pc_mode_stop_message(), "A file on the disc is larger than its buffer: \\DATA\\WAKU.8;1");
    EXPECT_EQ(g_cd_async_busy, 1) << "the caller never sees the read finished";
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(cd_sector_size, 0x11));
}

TEST_F(CdIo, AFileMissingFromTheImageStopsTheRunWithItsPath) {
    EXPECT_EQ(cd_search_file("\\DATA\\NOTHERE.BIN;1"), 0);
    ASSERT_TRUE(pc_mode_stopped());
    EXPECT_STREQ(pc_mode_stop_message(), "Could not find a file on the disc: \\DATA\\NOTHERE.BIN;1");
    EXPECT_STREQ(SDL_GetError(), pc_mode_stop_message());

    // The first stop has to go before the second call, or the load would return without searching
    // and the old message would pass for its own.
    pc_mode_stop_reset();
    // 16 bytes are less than a sector, yet the message names a missing file and not a small
    // buffer: the search comes before the size check.
    std::uint8_t buffer[16] = {};
    EXPECT_EQ(cd_load_file(buffer, sizeof buffer, "\\DATA\\NOTHERE.BIN;1"), -1);
    EXPECT_STREQ(pc_mode_stop_message(), "Could not find a file on the disc: \\DATA\\NOTHERE.BIN;1");
}

TEST_F(CdIo, ABlockingReadThatCanNeverSucceedRetriesThenStopsTheRun) {
    std::vector<std::uint8_t> buffer(cd_sector_size, 0x11);
    // A sector past the end of the image makes a read that fails however often it is tried. It
    // belongs to no file, so the stop message gives the sector number instead of a path.
    const std::uint32_t past = image_sectors() + 5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(cd_read_sync(buffer.data(), buffer.size(), cd_sector_size, past), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 matches at the very start or not at all, so this checks that the
    // output begins with the error line.
    ASSERT_EQ(out.rfind("cd4 err[1]\n", 0), 0u) << out;
    // The line has 11 characters, so the output must be longer than 110, more than ten such lines.
    EXPECT_GT(out.size(), 10 * std::string("cd4 err[1]\n").size()) << "it retried";
    ASSERT_TRUE(pc_mode_stopped());
    EXPECT_EQ(std::string(pc_mode_stop_message()),
              "Could not read a file from the disc: sector " + std::to_string(past));
}

// Walks the reader through its states one call at a time: 0 to 1 arms, 1 to 2 finds the drive
// free, 2 to 3 issues the read, and 3 back to 0 ends it and clears busy. 3000 bytes fill both
// sectors of the buffer.
TEST_F(CdIo, AnAsyncReadCompletesOnTheFourthCall) {
    const DiscExtent font = find("\\DATA\\FONT.GF;1");
    std::vector<std::uint8_t> buffer(2 * cd_sector_size, 0xEE);
    g_cd_async_state = 0;
    g_cd_async_busy = 1;
    // A value that is neither 0 nor the size shows both changes: arming clears it, and issuing the
    // read sets it to 3000.
    g_cd_last_read_size = 77;
    cd_read_async(buffer.data(), buffer.size(), 3000, font.sector);  // arm
    EXPECT_EQ(g_cd_async_state, 1);
    EXPECT_EQ(g_cd_last_read_size, 0u);
    cd_read_async(buffer.data(), buffer.size(), 3000, font.sector);  // drive ready
    EXPECT_EQ(g_cd_async_state, 2);
    // With argument 1 sceCdSync only asks whether the drive is busy and does not wait; 0 means
    // that nothing is pending.
    EXPECT_EQ(sceCdSync(1), 0) << "not issued yet";
    cd_read_async(buffer.data(), buffer.size(), 3000, font.sector);  // issue
    EXPECT_EQ(g_cd_async_state, 3);
    EXPECT_EQ(g_cd_last_read_size, 3000u);
    EXPECT_EQ(g_cd_async_busy, 1);
    sceCdSync(0);  // the field passes
    cd_read_async(buffer.data(), buffer.size(), 3000, font.sector);  // end
    EXPECT_EQ(g_cd_async_busy, 0);
    EXPECT_EQ(g_cd_async_state, 0);
    EXPECT_EQ(buffer, image_bytes(font.sector, buffer.size()));

    // Called again without arming: state 0 starts over and raises busy.
    cd_read_async(buffer.data(), buffer.size(), 3000, font.sector);
    EXPECT_EQ(g_cd_async_busy, 1);
    EXPECT_EQ(g_cd_async_state, 1);
}

TEST_F(CdIo, ADriveBusyFor61FramesIsWaitedOutOnce) {
    const DiscExtent font = find("\\DATA\\FONT.GF;1");
    const DiscExtent waku = find("\\DATA\\WAKU.8;1");
    std::vector<std::uint8_t> other(cd_sector_size), buffer(cd_sector_size, 0xEE);
    const CdReadMode mode{0, 1, 0, 0};
    // Held reads stay pending, so the read issued next keeps the drive busy for as many frames as
    // the test needs.
    pc_cdvd_hold_reads(true);
    ASSERT_EQ(sceCdRead(waku.sector, 1, other.data(), &mode), 1);  // another read holds the drive

    g_cd_async_state = 0;
    g_cd_async_busy = 1;
    testing::internal::CaptureStdout();
    cd_read_async(buffer.data(), buffer.size(), 100, font.sector);  // arm
    // After the arming call these 60 calls find the drive busy and each adds one to the retry
    // timer. 60 is still within the limit, so nothing is printed.
    for (int frame = 1; frame <= 60; ++frame) cd_read_async(buffer.data(), buffer.size(), 100, font.sector);
    const std::string after_60 = testing::internal::GetCapturedStdout();
    EXPECT_EQ(after_60, "");
    EXPECT_EQ(g_cd_retry_timer, 60);
    EXPECT_EQ(sceCdSync(1), 1) << "the other read is still pending";

    testing::internal::CaptureStdout();
    cd_read_async(buffer.data(), buffer.size(), 100, font.sector);  // the 61st busy frame
    const std::string after_61 = testing::internal::GetCapturedStdout();
    EXPECT_EQ(after_61, "err cd break\n");
    EXPECT_EQ(g_cd_retry_timer, 0);
    EXPECT_EQ(g_cd_async_state, 1);
    EXPECT_EQ(sceCdSync(1), 0) << "the break waited the other read out";
    // The break lets the other read finish, so its data arrives in full and is not lost.
    EXPECT_EQ(other, image_bytes(waku.sector, cd_sector_size));

    testing::internal::CaptureStdout();
    // run_async starts again from state 0, so with the drive free the read needs at most the usual
    // four calls.
    const int calls = run_async(buffer.data(), buffer.size(), 100, font.sector, 10);
    (void)testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_cd_async_busy, 0);
    EXPECT_LE(calls, 4);
    EXPECT_EQ(buffer, image_bytes(font.sector, cd_sector_size));
}

TEST_F(CdIo, AnAsyncReadAgainstAFailingDriveReportsRetriesAndStops) {
    std::vector<std::uint8_t> buffer(cd_sector_size, 0x11);
    const std::uint32_t past = image_sectors() + 5;
    g_cd_async_state = 0;
    g_cd_async_busy = 1;
    testing::internal::CaptureStdout();
    // Three calls arm, find the drive ready and issue the read. The failure shows only on the
    // fourth, after the drive has finished, and sends the reader back to state 1 with busy still
    // raised.
    for (int call = 0; call < 3; ++call) cd_read_async(buffer.data(), buffer.size(), 16, past);
    sceCdSync(0);
    cd_read_async(buffer.data(), buffer.size(), 16, past);
    const std::string first = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, "cd3 err[1]\n");
    EXPECT_EQ(g_cd_async_state, 1) << "the read is issued again";
    EXPECT_EQ(g_cd_async_busy, 1);
    EXPECT_FALSE(pc_mode_stopped());

    testing::internal::CaptureStdout();
    g_cd_async_state = 0;
    run_async(buffer.data(), buffer.size(), 16, past, 10000);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(pc_mode_stopped()) << "a read that can never succeed ends the run";
    EXPECT_EQ(std::string(pc_mode_stop_message()),
              "Could not read a file from the disc: sector " + std::to_string(past));
    // The break line belongs to a drive that stays busy. Here the drive finishes between calls, so
    // the retries end through the read error alone.
    EXPECT_EQ(out.find("err cd break"), std::string::npos);
    EXPECT_EQ(g_cd_async_busy, 1);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(cd_sector_size, 0x11));
}

// No fixture is used, as it would mount a disc. The message names the first file the boot looks
// for, which shows that the search ends there instead of going through the rest.
TEST(CdIoWithoutDisc, TheBootStopsInsteadOfSearchingForEver) {
    pc_cdvd_unmount();
    pc_mode_stop_reset();
    disc_files_locate();
    ASSERT_TRUE(pc_mode_stopped());
    EXPECT_STREQ(pc_mode_stop_message(), "Could not find a file on the disc: \\BGM\\BGM1.D2;1");
    // There is no TearDown here to clear the stop, which would otherwise carry over into the next
    // test.
    pc_mode_stop_reset();
}

}  // namespace cd_io_test_cases
