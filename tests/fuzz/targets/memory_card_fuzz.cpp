// The memory-card folders: the input lays out the card root (the two card folders, folders and
// files in them with any names the host allows, any contents, unformatted markers), then the
// card calls look at it as the game would: information, listings of each folder into a table of
// exactly the maximum asked for, every listed file opened and read into a buffer of exactly the
// size asked for, and a save written and read back. Listings stay within their table with names
// that end inside their field; reads never return more than asked; a written save reads back
// whole.
//
// Input: the listing maximum (1 to 99, one byte), the read size (two bytes), then entries of a
// kind (0 file, 1 folder, 2 the card's unformatted marker), a port, a folder name and a file name
// (a length byte and the bytes each) and, for a file, its contents (a 16-bit length and the
// bytes).
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/card/memory_card.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int mc_failed = -4;
std::string root;

int sync() {
    int result = 0;
    FUZZ_REQUIRE(sceMcSync(0, nullptr, &result) == 1, "a queued request completes");
    return result;
}

// A call that queues a request: its result, or the refusal itself.
int call(int queued) { return queued == 0 ? sync() : queued; }

// A host file name from input bytes: no separator, no terminator, not "." or "..".
std::string host_name(FuzzBytes bytes) {
    std::string name(bytes.begin(), bytes.end());
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    if (name == "." || name == "..") name += '_';
    return name;
}

struct Layout {
    int maxent = 1;
    int read_size = 0;
    std::set<std::string> folders[2];  // folder names per port, as created
};

Layout lay_out(FuzzBytes input) {
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(fs::path(root) / "card1", error);
    fs::create_directories(fs::path(root) / "card2", error);
    FuzzCursor cursor(input);
    Layout layout;
    layout.maxent = 1 + cursor.u8() % 99;
    layout.read_size = cursor.u16();
    while (!cursor.empty()) {
        const std::uint8_t kind = cursor.u8() % 3;
        const int port = cursor.u8() % 2;
        const std::string folder = host_name(cursor.take(cursor.u8()));
        const std::string file = host_name(cursor.take(cursor.u8()));
        const fs::path card = fs::path(root) / (port == 0 ? "card1" : "card2");
        if (kind == 2) {
            fs::create_directories(card.string() + ".unformatted", error);
            continue;
        }
        if (folder.empty()) continue;
        fs::create_directories(card / folder, error);
        if (!error) layout.folders[port].insert(folder);
        if (kind == 1 || file.empty()) continue;
        const FuzzBytes contents = cursor.take(cursor.u16());
        fuzz_write_file((card / folder / file).string(), contents);
    }
    return layout;
}

void check_listing(const std::vector<McDirEntry>& table, int result, int maxent) {
    FUZZ_REQUIRE(result == -2 || result == mc_failed || (result >= 0 && result <= maxent),
                 "a listing fills at most its maximum");
    for (int i = 0; i < result; ++i) {
        const McDirEntry& e = table[static_cast<std::size_t>(i)];
        FUZZ_REQUIRE(strnlen(e.name, sizeof e.name) < sizeof e.name, "a listed name ends inside its field");
        FUZZ_REQUIRE(e.attributes == mc_attr_file || e.attributes == mc_attr_folder, "a listed entry is a file or a folder");
    }
}

void read_listed_files(int port, const std::string& folder, const std::vector<McDirEntry>& table, int count,
                       int read_size) {
    for (int i = 0; i < count; ++i) {
        const McDirEntry& e = table[static_cast<std::size_t>(i)];
        if (e.attributes != mc_attr_file) continue;
        const std::string path = "/" + folder + "/" + e.name;
        const int fd = call(sceMcOpen(port, 0, path.c_str(), mc_open_read));
        if (fd < 0) continue;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(read_size) + 1);  // never empty
        const int got = call(sceMcRead(fd, buffer.data(), read_size));
        FUZZ_REQUIRE(got <= read_size, "a read returns at most what was asked for");
        FUZZ_REQUIRE(got < 0 || static_cast<std::uint32_t>(got) <= e.size, "a read returns at most the file");
        FUZZ_REQUIRE(call(sceMcClose(fd)) == 0, "a file opened for reading closes");
    }
}

void write_and_read_back(int port, int read_size) {
    if (call(sceMcMkdir(port, 0, "/FUZZSAVE")) < 0) return;  // unformatted, or a file of that name
    std::vector<std::uint8_t> save(static_cast<std::size_t>(read_size % 4096) + 1);
    for (std::size_t i = 0; i < save.size(); ++i) save[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const int fd = call(sceMcOpen(port, 0, "/FUZZSAVE/SAVE.DAT", mc_open_write));
    if (fd < 0) return;  // a folder of that name
    FUZZ_REQUIRE(call(sceMcWrite(fd, save.data(), static_cast<int>(save.size()))) == static_cast<int>(save.size()),
                 "a save is written whole");
    FUZZ_REQUIRE(call(sceMcClose(fd)) == 0, "a written save commits");
    const int again = call(sceMcOpen(port, 0, "/FUZZSAVE/SAVE.DAT", mc_open_read));
    FUZZ_REQUIRE(again >= 0, "a committed save opens");
    std::vector<std::uint8_t> back(save.size());
    FUZZ_REQUIRE(call(sceMcRead(again, back.data(), static_cast<int>(back.size()))) == static_cast<int>(back.size()) &&
                     back == save,
                 "a committed save reads back whole");
    FUZZ_REQUIRE(call(sceMcClose(again)) == 0, "a file opened for reading closes");
}

}  // namespace

void fuzz_setup() { root = fuzz_scratch_path("cards"); }

void fuzz_write_seeds(FuzzSeeds& seeds) {
    // Cards written through the card calls: a game folder with its files on card 1 and a second
    // folder on card 2; the seed describes the folders they left.
    std::error_code error;
    fs::remove_all(root, error);
    FUZZ_REQUIRE(pc_mc_open_storage(root.c_str()), "the card storage opens");
    const auto write = [](int port, const char* folder, const char* file, std::size_t size) {
        call(sceMcMkdir(port, 0, folder));
        const std::string path = std::string(folder) + "/" + file;
        const int fd = call(sceMcOpen(port, 0, path.c_str(), mc_open_write));
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i ^ size);
        call(sceMcWrite(fd, bytes.data(), static_cast<int>(size)));
        call(sceMcClose(fd));
    };
    write(0, "/BISLPM-65530", "ICON.SYS", 964);
    write(0, "/BISLPM-65530", "GAME.DAT", 2472);
    write(1, "/BISLPM-65531", "REPLAY.DAT", 4000);
    pc_mc_close_storage();

    std::vector<std::uint8_t> seed{18, 0x00, 0x10};
    for (int port = 0; port < 2; ++port) {
        const fs::path card = fs::path(root) / (port == 0 ? "card1" : "card2");
        for (const auto& folder : fs::directory_iterator(card, error)) {
            for (const auto& file : fs::directory_iterator(folder.path(), error)) {
                const std::string f = folder.path().filename().string(), n = file.path().filename().string();
                const std::vector<std::uint8_t> contents = fuzz_read_file(file.path().string());
                seed.push_back(0);
                seed.push_back(static_cast<std::uint8_t>(port));
                seed.push_back(static_cast<std::uint8_t>(f.size()));
                seed.insert(seed.end(), f.begin(), f.end());
                seed.push_back(static_cast<std::uint8_t>(n.size()));
                seed.insert(seed.end(), n.begin(), n.end());
                seed.push_back(static_cast<std::uint8_t>(contents.size()));
                seed.push_back(static_cast<std::uint8_t>(contents.size() >> 8));
                seed.insert(seed.end(), contents.begin(), contents.end());
            }
        }
    }
    seeds.add("written-cards", seed);
    std::vector<std::uint8_t> unformatted = seed;
    unformatted.insert(unformatted.end(), {2, 1, 0, 0});
    seeds.add("second-unformatted", unformatted);
}

void fuzz_one_input(FuzzBytes input) {
    const Layout layout = lay_out(input);
    FUZZ_REQUIRE(pc_mc_open_storage(root.c_str()), "the card storage opens");
    for (int port = 0; port < 2; ++port) {
        int type = 0, free = 0, format = 0;
        FUZZ_REQUIRE(call(sceMcGetInfo(port, 0, &type, &free, &format)) == 0, "a card answers its information");
        for (const std::string& folder : layout.folders[port]) {
            std::vector<McDirEntry> table(static_cast<std::size_t>(layout.maxent));
            const std::string pattern = "/" + folder + "/*";
            const int listed = call(sceMcGetDir(port, 0, pattern.c_str(), 0, layout.maxent, table.data()));
            check_listing(table, listed, layout.maxent);
            read_listed_files(port, folder, table, listed, layout.read_size);
            const std::string itself = "/" + folder;
            check_listing(table, call(sceMcGetDir(port, 0, itself.c_str(), 0, 1, table.data())), 1);
        }
        write_and_read_back(port, layout.read_size);
    }
    pc_mc_close_storage();
}
