// The card files as the game reads them: the input lays out a memory card (the game directory and
// the ten replay directories, their data files of any size and content, other files beside them),
// then one of the game's own operations reads it: the automatic load of the game file, the replay
// list, or the automatic load of one replay slot, circle pressed every other frame. The operation
// must end, leave no card file open, load a file only when it has its whole size and a right
// checksum, and give every slot one of its four states, valid only for a whole file of the right
// version. A refused file leaves the game's buffers (g_mc_save_buf, g_replay_file_loaded), its
// working replay and its game state as they were; a loaded one is in its buffer byte for byte; no
// operation changes anything in the card folder.
//
// The game is booted once and the card storage stays open; each input lays out its card afresh
// and runs its one operation, and the few globals an operation sets are put back after it.
//
// Input: a byte naming the operation (byte % 3: 0 the game file's automatic load, 1 the replay
// list, 2 the load of replay slot 1 + byte / 3 % 10), then at most 24 entries of a kind (0 a data
// file, 1 another file, 2 a directory alone), a file number (byte % 11), a size (three bytes, at
// most 140000), a flag byte and the content: with flag bit 1 the file's bytes themselves (zeros
// past the input), else a pattern (a length byte and that many bytes) repeated over the file.
// Flag bit 0 stores the card checksum; bit 2, of a replay, first stores the checksum of its
// snapshot as a replay file holds it. The seeds hold real files: the game file and the replays of
// both editions that the game's own card saves wrote, each card read by each operation.
//
// Compiled in the second edition (card_files_ember: EMBER_EDITION 1, the ember-mode game) the
// same card holds that edition's replays as its own and the first edition's as the other's.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/runtime/input.hpp"
#include "game/saves/card_local.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/pad/pad.hpp"
#include "tests/fuzz/support/fuzz_depth.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t size_limit = 140000;
constexpr int entry_limit = 24;
constexpr int frame_limit = 3000;
constexpr std::uint8_t flag_card_sum = 1, flag_verbatim = 2, flag_snapshot_sum = 4;
enum Operation { op_game_file = 0, op_replay_list = 1, op_replay_load = 2 };
std::string root;
int load_slot;  // the replay slot of a load, for its operation driver

// The buffers of an input's files live from input to input: a card file is past the sanitizer's
// small-allocation size, and a fresh one per file and input would be mapped and faulted in anew
// each time, at more cost than the card operation.
struct Laid {
    Bytes data[MC_FILES];  // the data file of each number, as written
    bool has_data[MC_FILES] = {};
    bool has_dir[MC_FILES] = {};
    int entries[MC_FILES] = {};  // entries in each directory
    Bytes extra;                 // the content of another file
};
Laid laid;

fs::path card() { return fs::path(root) / "card1"; }
fs::path dir_of(int file) { return card() / (g_mc_dir_names[file] + 1); }

// The snapshot checksum of a replay file's image as its recording stores it: over the coded
// snapshot before its running sums.
void snapshot_sum_store(Bytes& bytes) {
    if (bytes.size() < REPLAY_IMAGE_BYTES) return;
    static std::uint8_t snapshot[REPLAY_SNAPSHOT_BYTES];
    std::memcpy(snapshot, bytes.data() + REPLAY_IMAGE_SNAPSHOT, sizeof snapshot);
    delta_encode(snapshot);
    const std::uint32_t sum = replay_snapshot_checksum(snapshot);
    std::memcpy(bytes.data() + REPLAY_IMAGE_CHECKSUM, &sum, 4);
}

// The pattern repeated over bytes, by doubling copies (a loop per byte would cost more than the
// card operation under the coverage instrumentation).
void pattern_fill(Bytes& bytes, FuzzBytes pattern) {
    std::fill(bytes.begin(), bytes.end(), 0);
    if (pattern.empty() || bytes.empty()) return;
    std::size_t filled = std::min(pattern.size(), bytes.size());
    std::memcpy(bytes.data(), pattern.data(), filled);
    while (filled < bytes.size()) {
        const std::size_t more = std::min(filled, bytes.size() - filled);
        std::memcpy(bytes.data() + filled, bytes.data(), more);
        filled += more;
    }
}

// The card folder's files and folders, files with their bytes, in the order of their paths. The
// entries and their buffers are kept from input to input.
struct FolderEntry {
    std::string path;
    bool folder = false;
    Bytes bytes;
};
struct Folder {
    std::vector<FolderEntry> entries;
    std::size_t count = 0;

    FolderEntry& add(const std::string& path, bool folder) {
        for (std::size_t i = 0; i < count; ++i) {
            if (entries[i].path == path) return entries[i];
        }
        if (count == entries.size()) entries.emplace_back();
        FolderEntry& entry = entries[count++];
        entry.path = path;
        entry.folder = folder;
        entry.bytes.clear();
        return entry;
    }
    void sort() {
        std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count),
                  [](const FolderEntry& x, const FolderEntry& y) { return x.path < y.path; });
    }
};
Folder laid_folder;  // as the input laid it out

// Whole files through the system calls: the standard streams would allocate a buffer per file.
bool write_whole(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && done == bytes.size();
}

bool read_whole(const std::string& path, Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat info {};
    bool read = ::fstat(fd, &info) == 0;
    if (read) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        std::uint8_t more = 0;
        read = done == bytes.size() && ::read(fd, &more, 1) == 0;
    }
    ::close(fd);
    return read;
}

// The storage's folder as it is now (the card folder and anything beside it), read into `into`.
void folder_read(Folder& into) {
    into.count = 0;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        FolderEntry& entry = into.add(it->path().string(), it->is_directory(error));
        if (!entry.folder) FUZZ_REQUIRE(read_whole(entry.path, entry.bytes), "a file of the card folder reads");
    }
    FUZZ_REQUIRE(!error, "the card folder lists");
    into.sort();
}

bool folder_same(const Folder& a, const Folder& b) {
    if (a.count != b.count) return false;
    for (std::size_t i = 0; i < a.count; ++i) {
        const FolderEntry &x = a.entries[i], &y = b.entries[i];
        if (x.path != y.path || x.folder != y.folder || x.bytes.size() != y.bytes.size()) return false;
        if (!x.bytes.empty() && std::memcmp(x.bytes.data(), y.bytes.data(), x.bytes.size()) != 0) return false;
    }
    return true;
}

// Empties the card folder of what the last input laid out (its folder was found unchanged).
void card_clear() {
    for (std::size_t i = laid_folder.count; i-- > 0;) {
        const FolderEntry& entry = laid_folder.entries[i];
        FUZZ_REQUIRE((entry.folder ? ::rmdir(entry.path.c_str()) : ::unlink(entry.path.c_str())) == 0,
                     "the last card's files are removed");
    }
    laid_folder.count = 0;
}

bool stored_sum_right(int file) {
    const std::size_t covered = file == 0 ? MC_GAME_CHECKSUM_OFFSET : MC_REPLAY_CHECKSUM_OFFSET;
    const Bytes& bytes = laid.data[file];
    if (bytes.size() < covered + 4) return false;
    std::uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + covered, 4);
    return stored == mc_checksum(bytes.data(), covered);
}

void lay_out(FuzzCursor& cursor) {
    card_clear();
    FUZZ_REQUIRE(::mkdir(card().c_str(), 0755) == 0, "the card folder is made");
    laid_folder.add(card().string(), true);
    for (int file = 0; file < MC_FILES; ++file) {
        laid.has_data[file] = laid.has_dir[file] = false;
        laid.entries[file] = 0;
    }
    int extra = 0;
    for (int entry = 0; entry < entry_limit && !cursor.empty(); ++entry) {
        const int kind = cursor.u8() % 3;
        const int file = cursor.u8() % MC_FILES;
        std::size_t size = cursor.u8();
        size |= static_cast<std::size_t>(cursor.u8()) << 8;
        size |= static_cast<std::size_t>(cursor.u8()) << 16;
        size = std::min(size, size_limit);
        const std::uint8_t flags = cursor.u8();
        Bytes& bytes = kind == 0 ? laid.data[file] : laid.extra;
        bytes.resize(size);
        if ((flags & flag_verbatim) != 0) {
            const FuzzBytes content = cursor.take(size);
            std::copy(content.begin(), content.end(), bytes.begin());
            std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(content.size()), bytes.end(), 0);
        } else {
            pattern_fill(bytes, cursor.take(cursor.u8()));
        }
        const std::string dir = dir_of(file).string();
        if (!laid.has_dir[file]) {
            FUZZ_REQUIRE(::mkdir(dir.c_str(), 0755) == 0, "a card directory is made");
            laid_folder.add(dir, true);
        }
        laid.has_dir[file] = true;
        if (kind == 2) continue;
        if (kind == 1) {
            ++laid.entries[file];
            const std::string path = dir + "/extra" + std::to_string(extra++);
            FUZZ_REQUIRE(write_whole(path, bytes), "a card file is written");
            laid_folder.add(path, false).bytes = bytes;
            continue;
        }
        if ((flags & flag_snapshot_sum) != 0 && file != MC_GAME_FILE) snapshot_sum_store(bytes);
        const std::size_t covered = file == 0 ? MC_GAME_CHECKSUM_OFFSET : MC_REPLAY_CHECKSUM_OFFSET;
        if ((flags & flag_card_sum) != 0 && size >= covered + 4) {
            const std::uint32_t sum = mc_checksum(bytes.data(), covered);
            std::memcpy(bytes.data() + covered, &sum, 4);
        }
        if (!laid.has_data[file]) ++laid.entries[file];
        laid.has_data[file] = true;
        const std::string path = dir + "/" + g_mc_data_file_names[file];
        FUZZ_REQUIRE(write_whole(path, bytes), "a card file is written");
        laid_folder.add(path, false).bytes = bytes;
    }
    laid_folder.sort();
}

// Worked out for the files the operation reads (the checksum costs more than a card write).
bool whole_and_summed(int file) {
    return laid.has_data[file] && laid.data[file].size() == mc_file_bytes(file) && stored_sum_right(file);
}

// Runs one operation to its end with circle every other frame.
void run_operation(void (*driver)()) {
    g_mc_operation_done = 0;
    for (int frame = 0; frame < frame_limit; ++frame) {
        g_pad_trigger[2] = (frame & 1) != 0 ? pad_button_circle : 0;
        driver();
        g_pad_trigger[2] = 0;
        pc_mc_wait_performed();
        if (g_mc_operation_done != 0) {
            g_mc_operation_done = 0;
            FUZZ_REQUIRE(pc_mc_idle(), "an ended operation leaves no card file open");
            return;
        }
    }
    FUZZ_REQUIRE(false, "the operation ends");
}

// The game's state that no card read may change: its run state as a replay snapshot captures it.
void game_state(Bytes& s) {
    s.resize(REPLAY_SNAPSHOT_BYTES);
    capture_replay_snapshot(s.data(), 0);
}

// A data file as the game's card save writes it: the file's buffer, its checksum put by the save's
// own step.
Bytes saved_by_the_game(int file) {
    g_mc_file = file;
    mc_buffer_checksum_put();
    const std::uint8_t* buffer = mc_file_buffer(file);
    return Bytes(buffer, buffer + mc_file_bytes(file));
}

// A replay image recorded by the headless runner after a stage clear, kept in the repository.
Bytes kept_image(const char* name) {
    Bytes image = fuzz_read_file(std::string(ILKROVAN_FUZZ_KEPT_SEEDS) + "/" + name);
    FUZZ_REQUIRE(image.size() == REPLAY_IMAGE_BYTES, "a kept replay image is whole");
    return image;
}

bool same(const Bytes& kept, const std::uint8_t* now) { return std::equal(kept.begin(), kept.end(), now); }

// What an input's operation must leave as it was, kept in buffers reused from input to input.
struct Before {
    Bytes save_buf, loaded, working, state;
};
Before before;
Folder after;

void game_file_load() {
    run_operation([] { mc_autoload_update(); });
    const bool game_loaded = g_mc_file_loaded[0] != 0;
    FUZZ_REQUIRE(game_loaded == whole_and_summed(0),
                 "the game file loads exactly when it is whole with a right checksum");
    if (game_loaded) {
        FUZZ_REACHED("the game file loads");
        FUZZ_REQUIRE(std::equal(laid.data[0].begin(), laid.data[0].end(), g_mc_save_buf),
                     "a loaded game file is in its buffer");
    } else {
        FUZZ_REQUIRE(same(before.save_buf, g_mc_save_buf), "a refused game file leaves its buffer as it was");
    }
    FUZZ_REQUIRE(same(before.loaded, g_replay_file_loaded), "the game file's load leaves the replay buffer alone");
}

void replay_list() {
    run_operation([] { mc_watch_check_begin(); });
    for (int slot = 1; slot <= MC_REPLAY_SLOTS; ++slot) {
        const ReplaySlotInfo& record = g_replay_slot_infos[slot - 1];
        FUZZ_REQUIRE(record.state <= SLOT_OTHER_VERSION, "a slot state is one of the four");
        if (record.state == SLOT_VALID || record.state == SLOT_OTHER_VERSION) {
            FUZZ_REACHED(record.state == SLOT_VALID ? "a slot lists as valid" : "a slot lists as another version");
            FUZZ_REQUIRE(laid.has_data[slot] && laid.data[slot].size() == CARD_REPLAY_FILE_BYTES,
                         "a read slot has a whole data file");
            FUZZ_REQUIRE(std::memcmp(reinterpret_cast<const std::uint8_t*>(&record) + 2,
                                     laid.data[slot].data() + 2, MC_REPLAY_HEAD_BYTES - 2) == 0,
                         "a read slot holds the file's first bytes");
            std::uint16_t version = 0;
            std::memcpy(&version, laid.data[slot].data() + SLOT_VERSION_OFFSET, sizeof version);
            FUZZ_REQUIRE((record.state == SLOT_VALID) == (version == SLOT_VERSION),
                         "a read slot is valid exactly when its version is this edition's");
        }
        if (!laid.has_dir[slot] || laid.entries[slot] == 0) {
            FUZZ_REQUIRE(record.state == SLOT_EMPTY, "a slot without files is empty");
        }
    }
    FUZZ_REQUIRE(same(before.save_buf, g_mc_save_buf) && same(before.loaded, g_replay_file_loaded),
                 "the replay list leaves the file buffers alone");
}

void replay_load(int slot) {
    g_mc_load_succeeded = 0;
    run_operation([] { mc_replay_load_begin(load_slot); });
    const bool whole = whole_and_summed(slot);
    if (whole) FUZZ_REACHED("the replay to load is whole with a right card checksum");
    const bool loadable = whole && replay_file_image_check(laid.data[slot].data());
    FUZZ_REQUIRE((g_mc_load_succeeded != 0) == loadable,
                 "a replay loads exactly when it is whole with a right checksum and the replay check passes");
    if (loadable) {
        FUZZ_REACHED("the replay loads");
        FUZZ_REQUIRE(std::equal(laid.data[slot].begin(), laid.data[slot].end(), g_replay_file_loaded),
                     "a loaded replay is in its buffer");
    } else {
        FUZZ_REQUIRE(same(before.loaded, g_replay_file_loaded), "a refused replay leaves its buffer as it was");
    }
    FUZZ_REQUIRE(same(before.save_buf, g_mc_save_buf), "a replay's load leaves the game file's buffer alone");
}

}  // namespace

void fuzz_setup() {
    root = fuzz_scratch_path("cards");
    fuzz_game_start();
    // The card operation that the boot left running ends on an empty card, so that each input's
    // operation is the one it starts; the storage stays open on the fuzzed card from here on.
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(card(), error);
    pc_mc_close_storage();
    FUZZ_REQUIRE(pc_mc_open_storage(root.c_str()), "the card storage opens");
    run_operation([] { mc_autoload_update(); });
    for (std::uint32_t& flag : g_mc_file_loaded) flag = 0;
    fs::remove(card(), error);
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const auto entry = [](Bytes& seed, int kind, int file, std::size_t size, std::uint8_t flags, const Bytes& content) {
        seed.insert(seed.end(), {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(file),
                                 static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size >> 16), flags});
        if ((flags & flag_verbatim) == 0) seed.push_back(static_cast<std::uint8_t>(content.size()));
        seed.insert(seed.end(), content.begin(), content.end());
    };
    // Each card once per operation, the replay load naming `slot`.
    const auto add_each = [&seeds](const std::string& name, const Bytes& card_entries, int slot) {
        const char* names[3] = {"-game-file", "-replay-list", "-replay-load"};
        for (int op = 0; op < 3; ++op) {
            Bytes seed{static_cast<std::uint8_t>(op + 3 * (slot - 1))};
            seed.insert(seed.end(), card_entries.begin(), card_entries.end());
            seeds.add(name + names[op], seed);
        }
    };
    // The files of the game's own saves: the game file from the running game's settings, then the
    // runner's replays of both editions, this edition's first.
    const Bytes save_buf(g_mc_save_buf, g_mc_save_buf + CARD_GAME_FILE_BYTES);
    const Bytes loaded(g_replay_file_loaded, g_replay_file_loaded + CARD_REPLAY_FILE_BYTES);
    save_block_from_settings();
    const Bytes game_file = saved_by_the_game(MC_GAME_FILE);
    Bytes replays[2];
    const char* names[2] = {"play-replay-after-stage-clear.img", "ember-replay-after-stage-clear.img"};
    for (int e = 0; e < 2; ++e) {
        const Bytes image = kept_image(names[EMBER_EDITION ? 1 - e : e]);
        std::fill(std::begin(g_replay_file_loaded), std::end(g_replay_file_loaded), 0);
        std::copy(image.begin(), image.end(), g_replay_file_loaded);
        replays[e] = saved_by_the_game(1);
    }
    std::copy(save_buf.begin(), save_buf.end(), g_mc_save_buf);
    std::copy(loaded.begin(), loaded.end(), g_replay_file_loaded);
    FUZZ_REQUIRE(replay_file_image_check(replays[0].data()), "this edition's replay is one this build plays");

    // The whole card: the game file, this edition's replay in slot 1, the other edition's in 2,
    // this edition's one byte short in 3, a directory alone in 4, an extra file in 5.
    Bytes whole;
    entry(whole, 0, 0, game_file.size(), flag_verbatim, game_file);
    entry(whole, 0, 1, replays[0].size(), flag_verbatim, replays[0]);
    entry(whole, 0, 2, replays[1].size(), flag_verbatim, replays[1]);
    entry(whole, 0, 3, replays[0].size() - 1, flag_verbatim, Bytes(replays[0].begin(), replays[0].end() - 1));
    entry(whole, 2, 4, 0, 0, {});
    entry(whole, 1, 5, 964, 0, {'i'});
    add_each("whole-card", whole, 1);

    // Slot 2 holds the other edition's replay.
    Bytes other;
    entry(other, 0, 2, replays[1].size(), flag_verbatim, replays[1]);
    add_each("other-edition", other, 2);

    // A replay whose header is damaged behind right checksums, the game file damaged.
    Bytes damaged_replay = replays[0];
    damaged_replay[rh::difficulty] = 0x7F;
    Bytes damaged_game = game_file;
    damaged_game[100] ^= 1;
    Bytes damaged;
    entry(damaged, 0, 0, damaged_game.size(), flag_verbatim, damaged_game);
    entry(damaged, 0, 1, damaged_replay.size(), flag_verbatim | flag_card_sum | flag_snapshot_sum, damaged_replay);
    add_each("damaged", damaged, 1);

    // Patterns: a game file whole and summed, slot 1 crowded with other files.
    Bytes header(56, 0);
    header[SLOT_VERSION_OFFSET] = SLOT_VERSION & 0xFF;
    header[SLOT_VERSION_OFFSET + 1] = SLOT_VERSION >> 8;
    Bytes crowded;
    entry(crowded, 0, 0, CARD_GAME_FILE_BYTES, flag_card_sum, {0, 1, 2, 3});
    for (int i = 0; i < 6; ++i) entry(crowded, 1, 1, 10, 0, {static_cast<std::uint8_t>(i)});
    entry(crowded, 0, 1, CARD_REPLAY_FILE_BYTES, flag_card_sum, header);
    add_each("crowded", crowded, 1);
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    const std::uint8_t first = cursor.u8();
    const int operation = first % 3;
    const int slot = 1 + first / 3 % MC_REPLAY_SLOTS;
    lay_out(cursor);
    before.save_buf.assign(g_mc_save_buf, g_mc_save_buf + CARD_GAME_FILE_BYTES);
    before.loaded.assign(g_replay_file_loaded, g_replay_file_loaded + CARD_REPLAY_FILE_BYTES);
    before.working.assign(pc_replay, pc_replay + REPLAY_IMAGE_BYTES);
    game_state(before.state);

    switch (operation) {
    case op_game_file:
        game_file_load();
        break;
    case op_replay_list:
        replay_list();
        break;
    default:
        load_slot = slot;
        replay_load(slot);
        break;
    }

    FUZZ_REQUIRE(same(before.working, pc_replay), "no card read changes the working replay");
    static Bytes state;
    game_state(state);
    FUZZ_REQUIRE(state == before.state, "no card read changes the game's state");
    folder_read(after);
    FUZZ_REQUIRE(folder_same(after, laid_folder), "no card read changes the card folder");

    // Back to the state the setup left: no slot listed, no file loaded, the buffers as they were.
    if (operation == op_replay_list) replay_slot_infos_clear();
    for (std::uint32_t& flag : g_mc_file_loaded) flag = 0;
    g_mc_load_succeeded = 0;
    std::copy(before.save_buf.begin(), before.save_buf.end(), g_mc_save_buf);
    std::copy(before.loaded.begin(), before.loaded.end(), g_replay_file_loaded);
}
