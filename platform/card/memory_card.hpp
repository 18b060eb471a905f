#pragma once
// Memory cards kept in host folders, served to the game through the console's card calls.
//
// Each port is a folder under the card root: "card1" for port 0, "card2" for port 1. Beside a
// card folder may lie its unformatted marker (the card folder's name + ".unformatted") and the
// folders that a format or an unformat set aside (+ ".backup-" and a time stamp); nothing deletes
// those. A file being written lives under the target's name + ".write-" and a time stamp until
// its close renames it over the target, so a target is always its old or its complete new form.
//
// One worker thread, "IlkRoVan card", does the file work; the game thread queues one request at
// a time and collects it with sceMcSync. The buffers and result places of a queued request belong
// to the worker until sceMcSync has returned 1 for it.
//
// Results: 0 (done, or a call's request was queued) or a count; 1 from an open (the descriptor);
// -1 bad port or slot; -2 the card is unformatted; -4 failure, or a call refused because the
// storage is closed, a request is still pending or the arguments are refused.

#include <cstddef>
#include <cstdint>

// One entry of a directory listing, in the console library's layout.
struct McDirEntry {
    std::uint8_t times[16];       // 0x00  creation and modification times: always 0
    std::uint32_t size;           // 0x10  bytes; 0xFFFFFFFF when larger than 4 GiB
    std::uint16_t attributes;     // 0x14  mc_attr_folder or mc_attr_file
    std::uint8_t reserved[10];    // 0x16  0
    char name[32];                // 0x20  NUL-terminated, at most 31 characters
};
static_assert(sizeof(McDirEntry) == 64);
static_assert(offsetof(McDirEntry, size) == 16 && offsetof(McDirEntry, attributes) == 20 &&
              offsetof(McDirEntry, reserved) == 22 && offsetof(McDirEntry, name) == 32);

inline constexpr std::uint16_t mc_attr_folder = 0x8427;
inline constexpr std::uint16_t mc_attr_file = 0x8497;

// Open modes of sceMcOpen: read an existing file, or create or replace one.
inline constexpr int mc_open_read = 3;
inline constexpr int mc_open_write = 0x203;

// The card path syntax: "/NAME1" or "/NAME1/NAME2". NAME1 is 1 to 31 letters, digits, '_' or
// '-'; NAME2 may also hold '.', though not first nor last, or, with allow_wildcard, be exactly
// "*". Everything else (empty or third components, "..", a trailing '/') is refused.
bool card_path_valid(const char* path, bool allow_wildcard);

// Opens the storage on the card root (created with missing parents) and starts the worker.
// False when already open, root is nullptr, or the folder, lock or thread cannot be had.
bool pc_mc_open_storage(const char* root);
// At mode end: stops the worker, discards a file left open (removing its unfinished new form)
// and clears the state. Harmless when the storage was never opened.
void pc_mc_close_storage();
// True when the storage is closed, or no request is queued and no file is open: a quick
// savestate may then be taken or loaded.
bool pc_mc_idle();

// Test seam: called by the worker, without the lock, just before it performs each request, so a
// test can hold a request "in flight". nullptr (the default) for none. Survives close and open.
using McWorkGate = void (*)(void* user);
void pc_mc_set_work_gate(McWorkGate gate, void* user);

// Test seam: what a card in a host folder cannot show. Each field applies while set; nullptr
// (the default) for none. Survives close and open.
struct McFaults {
    bool info;             // information requests answer info_result, type, free and format
    int info_result;       // e.g. -1 a changed card, -10 no card
    int type;              // 2 a card of this console, other values another console's
    int free;              // kilobytes
    int format;            // 0 unformatted
    int write_result;      // non-zero: every write answers this (e.g. -3 card full) and fails
    int read_short;        // every read returns this many bytes fewer than it would
};
void pc_mc_set_faults(const McFaults* faults);

// Test seam: how an information request learns the bytes still free on the host file system that
// holds the card root (given as a UTF-8 path): true with *bytes, or false when that cannot be
// told. nullptr (the default) asks the host. Survives close and open. A card reports that space
// in kilobytes, at most the 8192 a card holds; 8192 when the space cannot be told.
using McFreeSpaceQuery = bool (*)(const char* root, std::uint64_t* bytes);
void pc_mc_set_free_space_query(McFreeSpaceQuery query);

// Runner and test seam: waits until a queued request has been performed, without collecting it
// (the next sceMcSync poll finds it finished). Returns at once when nothing is queued.
void pc_mc_wait_performed();

// Opens the storage under the preference folder ("cards"): 0, or -4 when the folder is not
// available or the storage does not open. 0 when it is already open.
int sceMcInit();
// -1 when nothing is queued (or the storage is closed). A finished request: its result goes to
// *result, the request is collected, 1. A running one: mode 0 waits for it, any other mode
// returns 0 at once. *cmd is never written.
int sceMcSync(int mode, int* cmd, int* result);
int sceMcGetInfo(int port, int slot, int* type, int* free, int* format);
int sceMcGetDir(int port, int slot, const char* name, unsigned mode, int maxent, McDirEntry* table);
int sceMcMkdir(int port, int slot, const char* name);
int sceMcOpen(int port, int slot, const char* name, int mode);
int sceMcClose(int fd);
int sceMcRead(int fd, void* buf, int size);
int sceMcWrite(int fd, const void* buf, int size);
int sceMcFormat(int port, int slot);
int sceMcUnformat(int port, int slot);
