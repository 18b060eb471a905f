// The memory cards as host folders: the card calls' result codes, the one-request worker, listing,
// format and unformat, and that a file is replaced only by its complete new form.
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/card/memory_card.hpp"
#include "tests/support/temp_folder.hpp"

namespace fs = std::filesystem;

namespace {

// Holds the worker just before it performs a request, until the test lets it go.
struct WorkerHold {
    // Guards the three fields below. One condition variable carries both signals, "a request has
    // arrived" and "go on", so each wait names the flag it is waiting for.
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are only ever set, never cleared, so one WorkerHold stops a single request: once
    // released is true, a later pass through gate does not block. A test that wants to hold again
    // needs a new object.
    bool entered = false;
    bool released = false;
    std::string thread_name;

    // Matches the plain callback form of pc_mc_set_work_gate, so the object comes in through the
    // user pointer. It must stay alive until no request can reach the gate any more.
    static void gate(void* user) {
        auto& hold = *static_cast<WorkerHold*>(user);
        char name[32] = {};
        // Reads the name of the thread that runs the gate, not of the test's thread. The zeroed
        // buffer leaves an empty string if the call fails.
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::unique_lock lock(hold.mutex);
        hold.thread_name = name;
        hold.entered = true;
        hold.changed.notify_all();
        // The wait gives up the mutex while it sleeps, which is what lets wait_entered and release
        // take it. If release came first, the predicate is already true and the wait returns at
        // once.
        hold.changed.wait(lock, [&] { return hold.released; });
    }
    // After this returns the worker is known to sit in the gate. thread_name is written before
    // entered under the same mutex, so the test can then read it without locking.
    void wait_entered() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return entered; });
    }
    // A held request makes no progress until this is called, so a test must reach it, from its own
    // thread or another, or a sceMcSync(0) on that request would not return.
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// Gives each test an opened storage in a temporary folder of its own. The tests drive it through
// the card calls and check the outcome directly on the host through root and card1, the folder
// behind port 0.
class MemoryCard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pc_mc_open_storage(root.string().c_str())) << SDL_GetError(); }
    // The gate and the free space query are set through free functions and are not part of the
    // fixture object, so they are taken out here rather than left installed for the next test.
    void TearDown() override {
        pc_mc_close_storage();
        pc_mc_set_work_gate(nullptr, nullptr);
        pc_mc_set_free_space_query(nullptr);
    }

    // A queued request's result, waited for with sceMcSync(0).
    static int finish(int queued) {
        // Wraps only calls that are expected to queue. A call refused on the spot counts as a
        // failure here and is returned without a sync, because there would be nothing to collect.
        // Tests of such refusals compare the call's own return value instead.
        EXPECT_EQ(queued, 0);
        if (queued != 0) return queued;
        // A start value that no card call in these tests yields, so a sync that forgets to store
        // the result stands out.
        int result = 12345;
        EXPECT_EQ(sceMcSync(0, nullptr, &result), 1);
        return result;
    }
    // Descriptor 1 is the one a successful open reports. The result is the number of bytes taken
    // or a negative code, and finish waits before returning, so the caller's string outlives the
    // request.
    static int write_all(const std::string& bytes) {
        return finish(sceMcWrite(1, bytes.data(), static_cast<int>(bytes.size())));
    }
    // size is an upper limit. The raw result goes to got, because an empty string alone cannot
    // tell the end of the file from a failed read.
    static std::string read_up_to(int size, int* got) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        *got = finish(sceMcRead(1, bytes.data(), size));
        // A negative code must not reach the cast: as an unsigned size it would become a huge
        // length.
        bytes.resize(*got > 0 ? static_cast<std::size_t>(*got) : 0);
        return bytes;
    }
    // Names in a folder that belong to unfinished writes.
    static std::vector<std::string> temp_names(const fs::path& folder) {
        std::vector<std::string> found;
        for (const auto& name : folder_names(folder)) {
            // The marker may stand anywhere in the name, since it follows the target's own name,
            // as in "file.dat.write-123".
            if (name.find(".write-") != std::string::npos) found.push_back(name);
        }
        return found;
    }

    // The order of these three matters: members are initialised as declared, and root is built
    // from temp, card1 from root.
    TempFolder temp;
    fs::path root = temp.path() / "prefs" / "cards";
    fs::path card1 = root / "card1";
};

TEST(CardPath, Syntax) {
    // 31 characters is the longest component accepted, and 32 is the first length refused, in
    // either position.
    const std::string name31(31, 'a');
    const std::string name32(32, 'a');
    struct Case {
        std::string path;
        bool plain, wildcard;
    };
    const Case cases[] = {
        {"/SAVE", true, true},
        {"/a-Z_09/file.bin", true, true},
        {"/" + name31, true, true},
        {"/" + name31 + "/" + name31, true, true},
        {"/DIR/a.b.c", true, true},
        {"/DIR/*", false, true},
        {"", false, false},
        {"SAVE", false, false},
        {"/", false, false},
        {"//x", false, false},
        {"/DIR/", false, false},
        {"/DIR/a/b", false, false},
        {"/" + name32, false, false},
        {"/DIR/" + name32, false, false},
        {"/a.b", false, false},          // no '.' in the first component
        {"/..", false, false},
        {"/DIR/..", false, false},
        {"/../x", false, false},
        {"/DIR/.hidden", false, false},
        {"/DIR/name.", false, false},
        {"/*", false, false},            // the wildcard only as the second component
        {"/*/x", false, false},
        {"/DIR/*x", false, false},
        {"/DIR/a*", false, false},
        {"/DIR/**", false, false},
        {"/DIR/a b", false, false},
        {"/DIR/a\\b", false, false},
        {"/D\xc3\xa9", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(card_path_valid(c.path.c_str(), false), c.plain);
        EXPECT_EQ(card_path_valid(c.path.c_str(), true), c.wildcard);
    }
    // A null path is answered as invalid, even with the wildcard allowed.
    EXPECT_FALSE(card_path_valid(nullptr, true));
}

// Does not use the fixture, so no storage is open. The requests are refused by the call itself
// with -4 and nothing is queued, which is why sceMcSync finds nothing to wait for and gives -1.
TEST(CardStorage, ClosedStorageRefusesEverything) {
    int value = 0;
    EXPECT_TRUE(pc_mc_idle());
    EXPECT_EQ(sceMcSync(0, nullptr, &value), -1);
    EXPECT_EQ(sceMcGetInfo(0, 0, &value, &value, &value), -4);
    EXPECT_EQ(sceMcMkdir(0, 0, "/SAVE"), -4);
    EXPECT_EQ(sceMcFormat(0, 0), -4);
    EXPECT_EQ(sceMcClose(1), -4);
    pc_mc_close_storage();  // harmless when never opened
}

// Covers the ways an open fails, and that a failed open leaves the storage closed but still able
// to be opened properly afterwards.
TEST(CardStorage, OpenRefusals) {
    TempFolder temp;
    EXPECT_FALSE(pc_mc_open_storage(nullptr));
    // The root cannot be created under a file.
    ASSERT_TRUE(write_file(temp.path() / "file", "x"));
    EXPECT_FALSE(pc_mc_open_storage((temp.path() / "file" / "cards").string().c_str()));
    // Still refused at the call, as with a storage that was never opened.
    EXPECT_EQ(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr), -4);

    // The missing parents "a" and "b" are created along with the root.
    ASSERT_TRUE(pc_mc_open_storage((temp.path() / "a" / "b" / "cards").string().c_str()));
    EXPECT_TRUE(fs::is_directory(temp.path() / "a" / "b" / "cards"));
    // This root could be created, so the refusal comes from the storage already being open: one
    // root at a time.
    EXPECT_FALSE(pc_mc_open_storage((temp.path() / "other").string().c_str()));
    pc_mc_close_storage();
}

// On Linux SDL places the preference folder under XDG_DATA_HOME, so pointing that at a temporary
// folder keeps the test out of the user's real data.
TEST(CardStorage, InitUsesThePreferenceFolder) {
    TempFolder temp;
    const char* old = SDL_getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, because the pointer from SDL_getenv need not stay
    // valid after that.
    const std::string saved = old ? old : "";
    ASSERT_EQ(SDL_setenv_unsafe("XDG_DATA_HOME", temp.path().string().c_str(), 1), 0);
    EXPECT_EQ(sceMcInit(), 0);
    EXPECT_EQ(sceMcInit(), 0);  // already open
    int result = 0;
    // Ports count from 0 and the host folders from 1, so port 1 must show up as "card2" in the
    // path checked below.
    ASSERT_EQ(sceMcMkdir(1, 0, "/SAVE"), 0);
    ASSERT_EQ(sceMcSync(0, nullptr, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fs::is_directory(temp.path() / "IlkRoVan" / "IlkRoVan" / "cards" / "card2" / "SAVE"));
    // Closed before the variable is restored and the temporary folder goes away, so that the
    // storage does not keep working on a removed folder.
    pc_mc_close_storage();
    // A variable that was not set before is removed again rather than left as an empty string.
    if (old) {
        SDL_setenv_unsafe("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        SDL_unsetenv_unsafe("XDG_DATA_HOME");
    }
}

TEST_F(MemoryCard, InformationAndPortChecks) {
    // format starts at -1 because both 0 and 1 are real answers, so a value that was never stored
    // would be noticed.
    int type = 0, free_space = 0, format = -1;
    EXPECT_EQ(finish(sceMcGetInfo(1, 0, &type, &free_space, &format)), 0);
    EXPECT_EQ(type, 2);
    // The host file system's free space under the card root, at most the card's 8192 KB.
    const std::uintmax_t host_kilobytes = fs::space(root).available / 1024;
    EXPECT_EQ(free_space, static_cast<int>(std::min<std::uintmax_t>(host_kilobytes, 8192)));
    EXPECT_EQ(format, 1);
    // Each of the output pointers may be null, and the request still succeeds.
    EXPECT_EQ(finish(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr)), 0);

    McDirEntry table[4];
    struct Case {
        int port, slot;
    };
    // The valid pairs are port 0 or 1 with slot 0, and each pair here breaks one half of that.
    // These requests are queued and fail with -1 as their result, unlike malformed arguments,
    // which the call refuses with -4.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{-1, 0}, Case{0, -1}}) {
        SCOPED_TRACE(testing::Message() << c.port << "," << c.slot);
        EXPECT_EQ(finish(sceMcGetInfo(c.port, c.slot, &type, &free_space, &format)), -1);
        EXPECT_EQ(finish(sceMcMkdir(c.port, c.slot, "/SAVE")), -1);
        EXPECT_EQ(finish(sceMcOpen(c.port, c.slot, "/SAVE", mc_open_read)), -1);
        EXPECT_EQ(finish(sceMcGetDir(c.port, c.slot, "/SAVE/*", 0, 4, table)), -1);
        EXPECT_EQ(finish(sceMcFormat(c.port, c.slot)), -1);
        EXPECT_EQ(finish(sceMcUnformat(c.port, c.slot)), -1);
    }
    // Port 2 would map to "card3", so this shows that the refused requests did not create a folder
    // for it.
    EXPECT_FALSE(fs::exists(root / "card3"));
}

// What the host's file system has free: the seam answers for it, as a nearly full disk would.
struct FreeSpace {
    // The query is a bare function pointer without a user argument, so its answer and what it was
    // asked live in static members. They keep their values between cases, and the loop sets them
    // anew for each one.
    static inline bool known = true;
    static inline std::uint64_t bytes = 0;
    static inline std::string asked_root;
    static bool query(const char* folder, std::uint64_t* free_bytes) {
        asked_root = folder;
        // When the amount is unknown, free_bytes is left alone and only the false return says so.
        if (known) *free_bytes = bytes;
        return known;
    }
};

TEST_F(MemoryCard, FreeSpaceIsTheHostsInKilobytesCappedAtTheCard) {
    pc_mc_set_free_space_query(FreeSpace::query);
    struct Case {
        bool known;
        std::uint64_t bytes;
        int kilobytes;
    };
    // Bytes are divided by 1024 and rounded down, then capped. 40 * 1024 - 1 is 40959 bytes and
    // gives 39, and one byte short of 8 MB gives 8191.
    const Case cases[] = {
        {true, 0, 0},
        {true, 1023, 0},
        {true, 40 * 1024 - 1, 39},          // a partial kilobyte is not free room
        {true, 40 * 1024, 40},
        {true, 8191 * 1024 + 1023, 8191},
        {true, 8192 * 1024, 8192},
        {true, std::uint64_t{1} << 40, 8192},  // a large disk: the card is full at 8 MB
        {false, 0, 8192},                      // the host cannot tell: the card's capacity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.known << " " << c.bytes);
        FreeSpace::known = c.known;
        FreeSpace::bytes = c.bytes;
        // Cleared so that the check at the end of the loop proves the query ran for this case, not
        // for an earlier one.
        FreeSpace::asked_root.clear();
        int type = 0, free_space = -1, format = -1;
        EXPECT_EQ(finish(sceMcGetInfo(0, 0, &type, &free_space, &format)), 0);
        EXPECT_EQ(free_space, c.kilobytes);
        EXPECT_EQ(type, 2);
        EXPECT_EQ(format, 1);
        EXPECT_EQ(FreeSpace::asked_root, root.string());
    }
}

// The calls are compared directly, without finish, because they must be turned down before
// anything is queued. The checks of sceMcSync, pc_mc_idle and the empty root at the end confirm
// that none of them left a request or a folder behind.
TEST_F(MemoryCard, RefusedArgumentsQueueNothing) {
    // Large enough for 100 entries, so the refusal of that count comes from its limit and not from
    // a lack of room.
    McDirEntry table[100];
    char buffer[8] = {};
    EXPECT_EQ(sceMcGetDir(0, 0, "/SAVE/*", 0, 0, table), -4);
    EXPECT_EQ(sceMcGetDir(0, 0, "/SAVE/*", 0, 100, table), -4);
    // The fourth argument must be 0. The entry count and the table are good here, so it alone
    // causes the refusal.
    EXPECT_EQ(sceMcGetDir(0, 0, "/SAVE/*", 1, 10, table), -4);
    EXPECT_EQ(sceMcGetDir(0, 0, "/SAVE/*", 0, 10, nullptr), -4);
    EXPECT_EQ(sceMcGetDir(0, 0, "/*", 0, 10, table), -4);
    EXPECT_EQ(sceMcGetDir(0, 0, "/SAVE/..", 0, 10, table), -4);
    EXPECT_EQ(sceMcMkdir(0, 0, "/a.b"), -4);
    EXPECT_EQ(sceMcMkdir(0, 0, "/SAVE/*"), -4);
    EXPECT_EQ(sceMcMkdir(0, 0, "/SAVE/.x"), -4);
    EXPECT_EQ(sceMcOpen(0, 0, "/../etc", mc_open_read), -4);
    EXPECT_EQ(sceMcOpen(0, 0, "/SAVE/x.", mc_open_write), -4);
    EXPECT_EQ(sceMcOpen(0, 0, nullptr, mc_open_read), -4);
    EXPECT_EQ(sceMcRead(1, buffer, -1), -4);
    EXPECT_EQ(sceMcRead(1, nullptr, 8), -4);
    EXPECT_EQ(sceMcWrite(1, buffer, -1), -4);
    EXPECT_EQ(sceMcWrite(1, nullptr, 8), -4);
    EXPECT_EQ(sceMcSync(1, nullptr, nullptr), -1);
    EXPECT_TRUE(pc_mc_idle());
    EXPECT_TRUE(folder_names(root).empty());

    // Accepted at the edges: 1 and 99 entries, a 31-character name with an inner '.'.
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/SAVE/*", 0, 1, table)), 0);
    // "/SAVE" was never created. Listing a missing folder is not an error but a result of 0
    // entries.
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/SAVE/*", 0, 99, table)), 0);
    // 15 + 1 + 15 makes 31 characters after the leading slash, the longest name allowed.
    const std::string name31 = "/" + std::string(15, 'a') + "." + std::string(15, 'b');
    // Neither level exists yet, so the one request has to create the parent as well as the folder.
    EXPECT_EQ(finish(sceMcMkdir(0, 0, ("/" + std::string(31, 'D') + name31).c_str())), 0);
    // The leading slash is cut off because joining a path with an absolute one would discard card1
    // and the folder before it.
    EXPECT_TRUE(fs::is_directory(card1 / std::string(31, 'D') / name31.substr(1)));
}

// Follows one request through its states: queued and held, performed but not yet collected,
// collected. A new request is refused in the first two and accepted only after the last.
TEST_F(MemoryCard, OneRequestAtATimeOnTheNamedWorker) {
    WorkerHold hold;
    pc_mc_set_work_gate(&WorkerHold::gate, &hold);
    EXPECT_EQ(sceMcMkdir(0, 0, "/SAVE"), 0);
    // Without this wait the name might be read before the worker has stored it.
    hold.wait_entered();
    EXPECT_EQ(hold.thread_name, "IlkRoVan card");

    int result = 12345;
    // Mode 1 polls: 0 means still pending, and the result variable is left as it was.
    EXPECT_EQ(sceMcSync(1, nullptr, &result), 0);
    EXPECT_EQ(result, 12345);
    EXPECT_FALSE(pc_mc_idle());
    // While one request is pending the next is refused by the call itself and not put in line
    // behind it.
    EXPECT_EQ(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr), -4);
    EXPECT_EQ(sceMcFormat(0, 0), -4);

    hold.release();
    // Once the work shows on the host the request may or may not be marked done: either way it
    // stays pending until collected.
    while (!fs::is_directory(card1 / "SAVE")) std::this_thread::yield();
    EXPECT_EQ(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr), -4);
    EXPECT_FALSE(pc_mc_idle());
    int sync = 0;
    while ((sync = sceMcSync(1, nullptr, &result)) == 0) std::this_thread::yield();
    EXPECT_EQ(sync, 1);
    EXPECT_EQ(result, 0);
    // Collecting a request empties the slot, so a further sync has nothing to report in either
    // mode.
    EXPECT_EQ(sceMcSync(1, nullptr, &result), -1);
    EXPECT_EQ(sceMcSync(0, nullptr, &result), -1);
    EXPECT_TRUE(pc_mc_idle());
    pc_mc_set_work_gate(nullptr, nullptr);
    EXPECT_EQ(finish(sceMcGetInfo(0, 0, nullptr, nullptr, nullptr)), 0);
}

// The counterpart to polling: mode 0 must block until the held request has been let go and
// performed.
TEST_F(MemoryCard, WaitingSyncCollectsAHeldRequest) {
    WorkerHold hold;
    pc_mc_set_work_gate(&WorkerHold::gate, &hold);
    int format = -1;
    // The request writes to format later, on the worker, so the variable has to outlive the sync
    // that collects it.
    ASSERT_EQ(sceMcGetInfo(0, 0, nullptr, nullptr, &format), 0);
    hold.wait_entered();
    // The test's own thread is about to block in sceMcSync(0), so the release has to come from
    // another one. The outcome is the same whichever of the two runs first.
    std::thread releaser([&] { hold.release(); });
    int result = 12345;
    EXPECT_EQ(sceMcSync(0, nullptr, &result), 1);
    releaser.join();
    EXPECT_EQ(result, 0);
    // The output value is in place by the time the request has been collected.
    EXPECT_EQ(format, 1);
}

TEST_F(MemoryCard, FilesRoundTrip) {
    ASSERT_EQ(finish(sceMcMkdir(0, 0, "/SAVE")), 0);
    ASSERT_EQ(finish(sceMcOpen(0, 0, "/SAVE/data.bin", mc_open_write)), 1);
    EXPECT_FALSE(pc_mc_idle());  // a file is open
    // One file at a time: the second open is queued and fails with -4, and the first file stays
    // open, as the writes below show.
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/SAVE/other", mc_open_write)), -4);
    char buffer[16] = {};
    EXPECT_EQ(finish(sceMcRead(1, buffer, 4)), -4);  // opened for writing
    EXPECT_EQ(finish(sceMcWrite(2, "xx", 2)), -4);   // no such descriptor
    // The explicit length keeps the zero byte, so a write or read that treated the data as a C
    // string would lose the rest.
    const std::string first = std::string("head\0", 5), second = "tail-bytes";
    EXPECT_EQ(write_all(first), 5);
    EXPECT_EQ(write_all(second), static_cast<int>(second.size()));
    EXPECT_EQ(write_all(""), 0);
    // Nothing reaches the target before the close.
    EXPECT_FALSE(fs::exists(card1 / "SAVE" / "data.bin"));
    // Until then the bytes sit in one temporary file next to the target.
    EXPECT_EQ(temp_names(card1 / "SAVE").size(), 1u);
    // A close with the wrong descriptor must not end the write in progress, and the proper close
    // after it still succeeds.
    EXPECT_EQ(finish(sceMcClose(2)), -4);
    EXPECT_EQ(finish(sceMcClose(1)), 0);
    EXPECT_TRUE(pc_mc_idle());
    EXPECT_EQ(read_file(card1 / "SAVE" / "data.bin"), first + second);
    EXPECT_TRUE(temp_names(card1 / "SAVE").empty());
    EXPECT_EQ(finish(sceMcClose(1)), -4);  // nothing open

    ASSERT_EQ(finish(sceMcOpen(0, 0, "/SAVE/data.bin", mc_open_read)), 1);
    EXPECT_EQ(finish(sceMcWrite(1, "xx", 2)), -4);  // opened for reading
    int got = 0;
    EXPECT_EQ(read_up_to(4, &got), "head");
    // 15 bytes were written and 4 are read, so 11 are left: the zero byte and the 10 of
    // "tail-bytes".
    EXPECT_EQ(read_up_to(64, &got), first.substr(4) + second);  // fewer at the end of the file
    EXPECT_EQ(read_up_to(8, &got), "");
    EXPECT_EQ(got, 0);
    EXPECT_EQ(finish(sceMcClose(1)), 0);

    // A rewrite replaces the whole file.
    ASSERT_EQ(finish(sceMcOpen(0, 0, "/SAVE/data.bin", mc_open_write)), 1);
    // Shorter than the 15 bytes already there, so any leftover of the old contents would show in
    // the comparison.
    EXPECT_EQ(write_all("new"), 3);
    EXPECT_EQ(finish(sceMcClose(1)), 0);
    EXPECT_EQ(read_file(card1 / "SAVE" / "data.bin"), "new");

    // Modes other than 3 and 0x203, and missing files, do not open.
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/SAVE/data.bin", 1)), -4);
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/SAVE/data.bin", 0x201)), -4);
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/SAVE/missing", mc_open_read)), -4);
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/NODIR/file", mc_open_write)), -4);
    EXPECT_TRUE(pc_mc_idle());
    // Opening for writing does not create the missing folder.
    EXPECT_FALSE(fs::exists(card1 / "NODIR"));
}

// Closing the storage without sceMcClose stands in for a program that ends in the middle of a
// write. The new form is dropped and the target keeps its old bytes.
TEST_F(MemoryCard, AnInterruptedWriteLeavesTheOldFile) {
    ASSERT_EQ(finish(sceMcMkdir(0, 0, "/SAVE")), 0);
    ASSERT_TRUE(write_file(card1 / "SAVE" / "rank", "old contents"));
    ASSERT_EQ(finish(sceMcOpen(0, 0, "/SAVE/rank", mc_open_write)), 1);
    EXPECT_EQ(write_all("half of the new"), 15);
    pc_mc_close_storage();
    EXPECT_EQ(read_file(card1 / "SAVE" / "rank"), "old contents");
    // The exact listing also shows that the temporary file is gone.
    EXPECT_EQ(folder_names(card1 / "SAVE"), std::vector<std::string>{"rank"});

    // The next run starts with no file open.
    ASSERT_TRUE(pc_mc_open_storage(root.string().c_str()));
    EXPECT_TRUE(pc_mc_idle());
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/SAVE/rank", mc_open_read)), 1);
    EXPECT_EQ(finish(sceMcClose(1)), 0);
}

TEST_F(MemoryCard, AFailedCommitReportsAndRemovesTheNewForm) {
    // The target is a folder that holds a file: the rename over it fails.
    ASSERT_EQ(finish(sceMcMkdir(0, 0, "/SAVE/target")), 0);
    ASSERT_TRUE(write_file(card1 / "SAVE" / "target" / "keep", "kept"));
    // The open succeeds although the name belongs to a folder, because the bytes go to a temporary
    // file first. The conflict only appears when the close renames it.
    ASSERT_EQ(finish(sceMcOpen(0, 0, "/SAVE/target", mc_open_write)), 1);
    EXPECT_EQ(write_all("new"), 3);
    EXPECT_EQ(finish(sceMcClose(1)), -4);
    // The failed close still ends the open file, so the card is free for the next request and
    // there is nothing to close again.
    EXPECT_TRUE(pc_mc_idle());
    EXPECT_EQ(folder_names(card1 / "SAVE"), std::vector<std::string>{"target"});
    EXPECT_EQ(read_file(card1 / "SAVE" / "target" / "keep"), "kept");
}

TEST_F(MemoryCard, Listing) {
    ASSERT_EQ(finish(sceMcMkdir(0, 0, "/SAVE/sub")), 0);
    ASSERT_TRUE(write_file(card1 / "SAVE" / "file.dat", std::string(300, 'x')));
    // The new form of an unfinished write and a name too long for the table are not listed.
    ASSERT_TRUE(write_file(card1 / "SAVE" / "file.dat.write-123", "partial"));
    ASSERT_TRUE(write_file(card1 / "SAVE" / std::string(32, 'n'), "long"));
    // A folder's size depends on the host file system, so the expected value is asked from SDL
    // instead of being written down.
    SDL_PathInfo sub_info{};
    ASSERT_TRUE(SDL_GetPathInfo((card1 / "SAVE" / "sub").string().c_str(), &sub_info));

    McDirEntry table[8];
    // The fill pattern makes entries the call wrote distinguishable from those it did not.
    std::memset(table, 0xAB, sizeof table);
    ASSERT_EQ(finish(sceMcGetDir(0, 0, "/SAVE/*", 0, 6, table)), 2);
    // The order of the entries is not relied on. If the first is not the file, the second is taken
    // for it, and the name checks below catch the case where neither is.
    const McDirEntry* file = std::strcmp(table[0].name, "file.dat") == 0 ? &table[0] : &table[1];
    const McDirEntry* sub = file == &table[0] ? &table[1] : &table[0];
    EXPECT_STREQ(file->name, "file.dat");
    EXPECT_EQ(file->size, 300u);
    EXPECT_EQ(file->attributes, mc_attr_file);
    EXPECT_STREQ(sub->name, "sub");
    EXPECT_EQ(sub->size, static_cast<std::uint32_t>(sub_info.size));
    EXPECT_EQ(sub->attributes, mc_attr_folder);
    const McDirEntry zero{};
    for (const McDirEntry* e : {file, sub}) {
        EXPECT_EQ(std::memcmp(e->times, zero.times, sizeof zero.times), 0);
        EXPECT_EQ(std::memcmp(e->reserved, zero.reserved, sizeof zero.reserved), 0);
    }
    // The unfilled entries up to maxent are cleared; the ones after it are not touched.
    for (int i = 2; i < 6; ++i) EXPECT_EQ(std::memcmp(&table[i], &zero, sizeof zero), 0) << i;
    for (int i = 6; i < 8; ++i) EXPECT_EQ(reinterpret_cast<unsigned char*>(&table[i])[0], 0xAB) << i;

    std::memset(table, 0xAB, sizeof table);
    // Two entries match, but the result is capped at the one the caller has room for, and the
    // second table entry keeps its fill.
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/SAVE/*", 0, 1, table)), 1);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&table[1])[0], 0xAB);

    // One named entry.
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/SAVE", 0, 4, table)), 1);
    EXPECT_STREQ(table[0].name, "SAVE");
    EXPECT_EQ(table[0].attributes, mc_attr_folder);
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/SAVE/file.dat", 0, 4, table)), 1);
    EXPECT_EQ(table[0].attributes, mc_attr_file);
    EXPECT_EQ(table[0].size, 300u);
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/NONE", 0, 4, table)), 0);
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/NONE/*", 0, 4, table)), 0);
    // "/SAVE" exists on port 0 only, so the two cards do not share contents.
    EXPECT_EQ(finish(sceMcGetDir(1, 0, "/SAVE", 0, 4, table)), 0);  // the other card
}

// Neither operation deletes data: the card's folder is renamed to a backup, and a marker folder
// beside it records the unformatted state. The test walks a card through unformat, format, reuse
// and a second format.
TEST_F(MemoryCard, UnformatAndFormatSetTheCardAside) {
    ASSERT_EQ(finish(sceMcMkdir(0, 0, "/SAVE")), 0);
    ASSERT_TRUE(write_file(card1 / "SAVE" / "rank", "ranking"));

    ASSERT_EQ(finish(sceMcOpen(0, 0, "/SAVE/rank", mc_open_read)), 1);
    // Both are refused while a file is open, even one opened just for reading.
    EXPECT_EQ(finish(sceMcUnformat(0, 0)), -4);  // a file is open
    EXPECT_EQ(finish(sceMcFormat(0, 0)), -4);
    EXPECT_EQ(finish(sceMcClose(1)), 0);

    EXPECT_EQ(finish(sceMcUnformat(0, 0)), 0);
    EXPECT_TRUE(fs::is_directory(root / "card1.unformatted"));
    EXPECT_FALSE(fs::exists(card1));
    std::vector<std::string> names = folder_names(root);
    ASSERT_EQ(names.size(), 2u);
    // Relies on folder_names being sorted: "card1.backup-" comes before "card1.unformatted".
    const std::string backup = names[0];
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(backup.rfind("card1.backup-", 0), 0u) << backup;
    EXPECT_EQ(read_file(root / backup / "SAVE" / "rank"), "ranking");

    int format = -1;
    McDirEntry table[4];
    EXPECT_EQ(finish(sceMcGetInfo(0, 0, nullptr, nullptr, &format)), 0);
    EXPECT_EQ(format, 0);
    // -2 is the result for an unformatted card, distinct from the 0 that a missing folder gives on
    // a formatted one.
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/SAVE/*", 0, 4, table)), -2);
    EXPECT_EQ(finish(sceMcMkdir(0, 0, "/SAVE")), -2);
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/SAVE/rank", mc_open_read)), -2);
    EXPECT_EQ(finish(sceMcOpen(0, 0, "/SAVE/rank", mc_open_write)), -2);
    // The other card is not affected.
    EXPECT_EQ(finish(sceMcGetInfo(1, 0, nullptr, nullptr, &format)), 0);
    EXPECT_EQ(format, 1);

    EXPECT_EQ(finish(sceMcFormat(0, 0)), 0);
    EXPECT_FALSE(fs::exists(root / "card1.unformatted"));
    EXPECT_EQ(finish(sceMcGetInfo(0, 0, nullptr, nullptr, &format)), 0);
    EXPECT_EQ(format, 1);
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/SAVE/*", 0, 4, table)), 0);
    // Only the backup is left and there is no card1 folder, yet the card was just reported as
    // formatted. A card without a folder counts as formatted and empty, and the folder appears
    // with the first mkdir.
    EXPECT_EQ(folder_names(root), std::vector<std::string>{backup});

    // Formatting a card with contents sets them aside too, and the card is usable again.
    ASSERT_EQ(finish(sceMcMkdir(0, 0, "/NEW")), 0);
    EXPECT_EQ(finish(sceMcFormat(0, 0)), 0);
    names = folder_names(root);
    ASSERT_EQ(names.size(), 2u);
    // The first backup is kept under its old name, and the second must sort after it for these two
    // checks to hold.
    EXPECT_EQ(names[0], backup);
    EXPECT_EQ(names[1].rfind("card1.backup-", 0), 0u) << names[1];
    EXPECT_TRUE(fs::is_directory(root / names[1] / "NEW"));
    EXPECT_EQ(finish(sceMcGetDir(0, 0, "/NEW", 0, 4, table)), 0);
    EXPECT_EQ(finish(sceMcMkdir(0, 0, "/NEW")), 0);
    EXPECT_TRUE(fs::is_directory(card1 / "NEW"));
}

}  // namespace
