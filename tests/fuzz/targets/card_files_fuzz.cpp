// The card files as the game reads them: the input lays out a memory card (the game directory and
// the ten replay directories, their data files of any size and content, other files beside them),
// then the game's own operations read it: the automatic load of the game file, the replay list
// and the automatic load of one replay slot, circle pressed every other frame. Each operation must
// end, leave no card file open, load a file only when it has its whole size and a right checksum,
// and give every slot one of its four states, valid only for a whole file of the right version.
//
// Input: a byte naming the replay slot to load (1 + byte % 10), then entries of a kind (0 a data
// file, 1 another file, 2 a directory alone), a file number (byte % 11), a size (three bytes,
// at most 140000), a flag byte (bit 0: store the right checksum) and a pattern (a length byte and
// that many bytes) repeated over the file.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "game/runtime/input.hpp"
#include "game/saves/card_local.hpp"
#include "game/saves/replay.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/pad/pad.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t size_limit = 140000;
constexpr int frame_limit = 3000;
std::string root;

struct Laid {
    std::vector<std::uint8_t> data[MC_FILES];  // the data file of each number, as written
    bool has_data[MC_FILES] = {};
    bool has_dir[MC_FILES] = {};
    int entries[MC_FILES] = {};  // entries in each directory
};

fs::path card() { return fs::path(root) / "card1"; }
fs::path dir_of(int file) { return card() / (g_mc_dir_names[file] + 1); }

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
        const bool fix_checksum = (cursor.u8() & 1) != 0;
        const FuzzBytes pattern = cursor.take(cursor.u8());
        fs::create_directories(dir_of(file), error);
        laid.has_dir[file] = true;
        if (kind == 2) continue;
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size && !pattern.empty(); ++i) bytes[i] = pattern[i % pattern.size()];
        if (kind == 1) {
            const fs::path path = dir_of(file) / ("extra" + std::to_string(extra++));
            if (!fs::exists(path)) ++laid.entries[file];
            fuzz_write_file(path.string(), bytes);
            continue;
        }
        const std::size_t covered = file == 0 ? MC_GAME_CHECKSUM_OFFSET : MC_REPLAY_CHECKSUM_OFFSET;
        if (fix_checksum && size >= covered + 4) {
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

int replay_slot;

}  // namespace

void fuzz_setup() {
    root = fuzz_scratch_path("cards");
    fuzz_game_start();
    pc_mc_close_storage();
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    // A game file and replays written whole with their checksums (slot 1 of the right version,
    // slot 2 of another), a damaged replay one byte short, a directory alone, extra files.
    const auto entry = [](std::vector<std::uint8_t>& seed, int kind, int file, std::size_t size, bool sum,
                          std::vector<std::uint8_t> pattern) {
        seed.insert(seed.end(), {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(file),
                                 static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(sum ? 1 : 0),
                                 static_cast<std::uint8_t>(pattern.size())});
        seed.insert(seed.end(), pattern.begin(), pattern.end());
    };
    std::vector<std::uint8_t> seed{0};
    entry(seed, 0, 0, CARD_GAME_FILE_BYTES, true, {0, 1, 2, 3});
    // A pattern whose bytes 54-55 hold 203, the replay version.
    std::vector<std::uint8_t> header(56, 0);
    header[SLOT_VERSION_OFFSET] = SLOT_VERSION;
    entry(seed, 0, 1, CARD_REPLAY_FILE_BYTES, true, header);
    entry(seed, 0, 2, CARD_REPLAY_FILE_BYTES, true, {9, 9});
    entry(seed, 0, 3, CARD_REPLAY_FILE_BYTES - 1, true, header);
    entry(seed, 2, 4, 0, false, {});
    entry(seed, 1, 5, 964, false, {'i'});
    seeds.add("whole-card", seed);

    std::vector<std::uint8_t> damaged{1};
    entry(damaged, 0, 0, CARD_GAME_FILE_BYTES - 1, true, {7});
    entry(damaged, 0, 2, CARD_REPLAY_FILE_BYTES, false, header);
    seeds.add("damaged", damaged);

    std::vector<std::uint8_t> crowded{0};
    for (int i = 0; i < 6; ++i) entry(crowded, 1, 1, 10, false, {static_cast<std::uint8_t>(i)});
    entry(crowded, 0, 1, CARD_REPLAY_FILE_BYTES, true, header);
    seeds.add("crowded", crowded);
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    replay_slot = 1 + cursor.u8() % MC_REPLAY_SLOTS;
    const Laid laid = lay_out(cursor);
    FUZZ_REQUIRE(pc_mc_open_storage(root.c_str()), "the card storage opens");

    run_operation([] { mc_autoload_update(); });
    FUZZ_REQUIRE((g_mc_file_loaded[0] != 0) == whole_and_summed(laid, 0),
                 "the game file loads exactly when it is whole with a right checksum");

    run_operation([] { mc_watch_check_begin(); });
    for (int slot = 1; slot <= MC_REPLAY_SLOTS; ++slot) {
        const ReplaySlotInfo& record = g_replay_slot_infos[slot - 1];
        FUZZ_REQUIRE(record.state <= SLOT_OTHER_VERSION, "a slot state is one of the four");
        if (record.state == SLOT_VALID || record.state == SLOT_OTHER_VERSION) {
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

    run_operation([] { mc_replay_load_begin(replay_slot); });
    const bool loadable = whole_and_summed(laid, replay_slot) &&
                          replay_file_image_check(reinterpret_cast<const std::uint8_t*>(laid.data[replay_slot].data()));
    FUZZ_REQUIRE((g_mc_load_succeeded != 0) == loadable,
                 "a replay loads exactly when it is whole with a right checksum and the replay check passes");

    pc_mc_close_storage();
    replay_slot_infos_clear();
    for (std::uint32_t& flag : g_mc_file_loaded) flag = 0;
    g_mc_load_succeeded = 0;
}
