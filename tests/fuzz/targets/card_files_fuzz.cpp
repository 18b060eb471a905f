// The card files as the game reads them: the input lays out a memory card (the game directory and
// the ten replay directories, their data files of any size and content, other files beside them),
// then the game's own operations read it: the automatic load of the game file, the replay list
// and the automatic load of one replay slot, circle pressed every other frame. Each operation must
// end, leave no card file open, load a file only when it has its whole size and a right checksum,
// and give every slot one of its four states, valid only for a whole file of the right version.
// A refused file leaves the game's buffers (g_mc_save_buf, g_replay_file_loaded), its working
// replay and its game state as they were; a loaded one is in its buffer byte for byte; no
// operation changes anything in the card folder.
//
// Input: a byte naming the replay slot to load (1 + byte % 10), then entries of a kind (0 a data
// file, 1 another file, 2 a directory alone), a file number (byte % 11), a size (three bytes,
// at most 140000), a flag byte and the content: with flag bit 1 the file's bytes themselves (zeros
// past the input), else a pattern (a length byte and that many bytes) repeated over the file.
// Flag bit 0 stores the card checksum; bit 2, of a replay, first stores the checksum of its
// snapshot as a replay file holds it. The seeds hold real files: the game file and the replays of
// both editions that the game's own card saves wrote.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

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
constexpr int frame_limit = 3000;
constexpr std::uint8_t flag_card_sum = 1, flag_verbatim = 2, flag_snapshot_sum = 4;
std::string root;

struct Laid {
    Bytes data[MC_FILES];  // the data file of each number, as written
    bool has_data[MC_FILES] = {};
    bool has_dir[MC_FILES] = {};
    int entries[MC_FILES] = {};  // entries in each directory
};

fs::path card() { return fs::path(root) / "card1"; }
fs::path dir_of(int file) { return card() / (g_mc_dir_names[file] + 1); }

// The snapshot checksum of a replay file's image as its recording stores it: over the coded
// snapshot before its running sums.
void snapshot_sum_store(Bytes& bytes) {
    if (bytes.size() < REPLAY_IMAGE_BYTES) return;
    Bytes snapshot(bytes.begin() + REPLAY_IMAGE_SNAPSHOT, bytes.begin() + REPLAY_IMAGE_SNAPSHOT + REPLAY_SNAPSHOT_BYTES);
    delta_encode(snapshot.data());
    const std::uint32_t sum = replay_snapshot_checksum(snapshot.data());
    std::memcpy(bytes.data() + REPLAY_IMAGE_CHECKSUM, &sum, 4);
}

Laid lay_out(FuzzCursor& cursor) {
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(card(), error);
    Laid laid;
    int extra = 0;
    while (!cursor.empty()) {
        const int kind = cursor.u8() % 3;
        const int file = cursor.u8() % MC_FILES;
        std::size_t size = cursor.u8();
        size |= static_cast<std::size_t>(cursor.u8()) << 8;
        size |= static_cast<std::size_t>(cursor.u8()) << 16;
        size = std::min(size, size_limit);
        const std::uint8_t flags = cursor.u8();
        Bytes bytes(size);
        if ((flags & flag_verbatim) != 0) {
            const FuzzBytes content = cursor.take(size);
            std::copy(content.begin(), content.end(), bytes.begin());
        } else {
            const FuzzBytes pattern = cursor.take(cursor.u8());
            for (std::size_t i = 0; i < size && !pattern.empty(); ++i) bytes[i] = pattern[i % pattern.size()];
        }
        fs::create_directories(dir_of(file), error);
        laid.has_dir[file] = true;
        if (kind == 2) continue;
        if (kind == 1) {
            const fs::path path = dir_of(file) / ("extra" + std::to_string(extra++));
            if (!fs::exists(path)) ++laid.entries[file];
            fuzz_write_file(path.string(), bytes);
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
        laid.data[file] = bytes;
        fuzz_write_file((dir_of(file) / g_mc_data_file_names[file]).string(), bytes);
    }
    return laid;
}

// Every file under the card folder with its bytes.
std::map<std::string, Bytes> folder_contents() {
    std::map<std::string, Bytes> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        files[it->path().string()] = it->is_regular_file(error) ? fuzz_read_file(it->path().string()) : Bytes{};
    }
    return files;
}

bool whole_and_summed(const Laid& laid, int file) {
    if (!laid.has_data[file] || laid.data[file].size() != mc_file_bytes(file)) return false;
    const std::size_t covered = file == 0 ? MC_GAME_CHECKSUM_OFFSET : MC_REPLAY_CHECKSUM_OFFSET;
    std::uint32_t stored = 0;
    std::memcpy(&stored, laid.data[file].data() + covered, 4);
    return stored == mc_checksum(laid.data[file].data(), covered);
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
Bytes game_state() {
    Bytes s(REPLAY_SNAPSHOT_BYTES);
    capture_replay_snapshot(s.data(), 0);
    return s;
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

int replay_slot;

}  // namespace

void fuzz_setup() {
    root = fuzz_scratch_path("cards");
    fuzz_game_start();
    // The card operation that the boot left running ends on an empty card, so that each input's
    // first operation is the one it starts.
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(card(), error);
    pc_mc_close_storage();
    FUZZ_REQUIRE(pc_mc_open_storage(root.c_str()), "the card storage opens");
    run_operation([] { mc_autoload_update(); });
    pc_mc_close_storage();
    for (std::uint32_t& flag : g_mc_file_loaded) flag = 0;
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const auto entry = [](Bytes& seed, int kind, int file, std::size_t size, std::uint8_t flags, const Bytes& content) {
        seed.insert(seed.end(), {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(file),
                                 static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size >> 16), flags});
        if ((flags & flag_verbatim) == 0) seed.push_back(static_cast<std::uint8_t>(content.size()));
        seed.insert(seed.end(), content.begin(), content.end());
    };
    // The files of the game's own saves: the game file from the running game's settings, then the
    // runner's replays of both editions.
    const Bytes save_buf(g_mc_save_buf, g_mc_save_buf + CARD_GAME_FILE_BYTES);
    const Bytes loaded(g_replay_file_loaded, g_replay_file_loaded + CARD_REPLAY_FILE_BYTES);
    save_block_from_settings();
    const Bytes game_file = saved_by_the_game(MC_GAME_FILE);
    Bytes replays[2];
    const char* names[2] = {"play-replay-after-stage-clear.img", "ember-replay-after-stage-clear.img"};
    for (int e = 0; e < 2; ++e) {
        const Bytes image = kept_image(names[e]);
        std::fill(std::begin(g_replay_file_loaded), std::end(g_replay_file_loaded), 0);
        std::copy(image.begin(), image.end(), g_replay_file_loaded);
        replays[e] = saved_by_the_game(1);
    }
    std::copy(save_buf.begin(), save_buf.end(), g_mc_save_buf);
    std::copy(loaded.begin(), loaded.end(), g_replay_file_loaded);
    FUZZ_REQUIRE(replay_file_image_check(replays[0].data()), "the play-mode replay is one this build plays");

    // The whole card: the game file, this edition's replay in slot 1, the other edition's in 2,
    // this edition's one byte short in 3, a directory alone in 4, an extra file in 5.
    std::vector<std::uint8_t> seed{0};
    entry(seed, 0, 0, game_file.size(), flag_verbatim, game_file);
    entry(seed, 0, 1, replays[0].size(), flag_verbatim, replays[0]);
    entry(seed, 0, 2, replays[1].size(), flag_verbatim, replays[1]);
    entry(seed, 0, 3, replays[0].size() - 1, flag_verbatim, replays[0]);
    entry(seed, 2, 4, 0, 0, {});
    entry(seed, 1, 5, 964, 0, {'i'});
    seeds.add("whole-card", seed);

    // Slot 2 holds the other edition's replay and is loaded.
    std::vector<std::uint8_t> other{1};
    entry(other, 0, 2, replays[1].size(), flag_verbatim, replays[1]);
    seeds.add("other-edition", other);

    // A replay whose header is damaged behind right checksums, the game file damaged.
    Bytes damaged_replay = replays[0];
    damaged_replay[rh::difficulty] = 0x7F;
    Bytes damaged_game = game_file;
    damaged_game[100] ^= 1;
    std::vector<std::uint8_t> damaged{0};
    entry(damaged, 0, 0, damaged_game.size(), flag_verbatim, damaged_game);
    entry(damaged, 0, 1, damaged_replay.size(), flag_verbatim | flag_card_sum | flag_snapshot_sum, damaged_replay);
    seeds.add("damaged", damaged);

    // Patterns: a game file whole and summed, slot 1 crowded with other files.
    Bytes header(56, 0);
    header[SLOT_VERSION_OFFSET] = SLOT_VERSION;
    std::vector<std::uint8_t> crowded{0};
    entry(crowded, 0, 0, CARD_GAME_FILE_BYTES, flag_card_sum, {0, 1, 2, 3});
    for (int i = 0; i < 6; ++i) entry(crowded, 1, 1, 10, 0, {static_cast<std::uint8_t>(i)});
    entry(crowded, 0, 1, CARD_REPLAY_FILE_BYTES, flag_card_sum, header);
    seeds.add("crowded", crowded);
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    replay_slot = 1 + cursor.u8() % MC_REPLAY_SLOTS;
    const Laid laid = lay_out(cursor);
    const std::map<std::string, Bytes> folder = folder_contents();
    const Bytes save_buf(g_mc_save_buf, g_mc_save_buf + CARD_GAME_FILE_BYTES);
    const Bytes loaded(g_replay_file_loaded, g_replay_file_loaded + CARD_REPLAY_FILE_BYTES);
    const Bytes working(pc_replay, pc_replay + REPLAY_IMAGE_BYTES);
    const Bytes state = game_state();
    FUZZ_REQUIRE(pc_mc_open_storage(root.c_str()), "the card storage opens");

    run_operation([] { mc_autoload_update(); });
    const bool game_loaded = g_mc_file_loaded[0] != 0;
    FUZZ_REQUIRE(game_loaded == whole_and_summed(laid, 0),
                 "the game file loads exactly when it is whole with a right checksum");
    if (game_loaded) {
        FUZZ_REACHED("the game file loads");
        FUZZ_REQUIRE(std::equal(laid.data[0].begin(), laid.data[0].end(), g_mc_save_buf),
                     "a loaded game file is in its buffer");
    } else {
        FUZZ_REQUIRE(std::equal(save_buf.begin(), save_buf.end(), g_mc_save_buf),
                     "a refused game file leaves its buffer as it was");
    }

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
        }
        if (!laid.has_dir[slot] || laid.entries[slot] == 0) {
            FUZZ_REQUIRE(record.state == SLOT_EMPTY, "a slot without files is empty");
        }
    }

    const Bytes loaded_before = Bytes(g_replay_file_loaded, g_replay_file_loaded + CARD_REPLAY_FILE_BYTES);
    run_operation([] { mc_replay_load_begin(replay_slot); });
    if (whole_and_summed(laid, replay_slot)) FUZZ_REACHED("the replay to load is whole with a right card checksum");
    const bool loadable = whole_and_summed(laid, replay_slot) && replay_file_image_check(laid.data[replay_slot].data());
    FUZZ_REQUIRE((g_mc_load_succeeded != 0) == loadable,
                 "a replay loads exactly when it is whole with a right checksum and the replay check passes");
    if (loadable) {
        FUZZ_REACHED("the replay loads");
        FUZZ_REQUIRE(std::equal(laid.data[replay_slot].begin(), laid.data[replay_slot].end(), g_replay_file_loaded),
                     "a loaded replay is in its buffer");
    } else {
        FUZZ_REQUIRE(loaded_before == Bytes(g_replay_file_loaded, g_replay_file_loaded + CARD_REPLAY_FILE_BYTES),
                     "a refused replay leaves its buffer as it was");
    }
    FUZZ_REQUIRE(std::equal(working.begin(), working.end(), pc_replay), "no card read changes the working replay");
    FUZZ_REQUIRE(game_state() == state, "no card read changes the game's state");
    pc_mc_close_storage();
    FUZZ_REQUIRE(folder_contents() == folder, "no card read changes the card folder");

    replay_slot_infos_clear();
    for (std::uint32_t& flag : g_mc_file_loaded) flag = 0;
    g_mc_load_succeeded = 0;
    std::copy(save_buf.begin(), save_buf.end(), g_mc_save_buf);
    std::copy(loaded.begin(), loaded.end(), g_replay_file_loaded);
}
