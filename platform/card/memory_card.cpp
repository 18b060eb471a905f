#include "platform/card/memory_card.hpp"

#include <cstring>

#include <SDL3/SDL.h>

#include "platform/host/host_file.hpp"

namespace {

constexpr const char* preference_organisation = "IlkRoVan";
constexpr const char* preference_application = "IlkRoVan";

constexpr int mc_ok = 0;
constexpr int mc_bad_port = -1;
constexpr int mc_unformatted = -2;
constexpr int mc_failed = -4;

constexpr int mc_descriptor = 1;       // the one file that may be open
constexpr int mc_type_ps2 = 2;         // what an information request reports
constexpr int mc_capacity_kilobytes = 8192;  // what a card holds
constexpr int mc_listing_limit = 99;
constexpr int mc_open_write_flag = 0x200;
constexpr std::size_t mc_name_capacity = sizeof(McDirEntry{}.name);  // 31 characters + NUL
// "/" NAME1 "/" NAME2 and its terminator.
constexpr std::size_t mc_path_capacity = 1 + (mc_name_capacity - 1) + 1 + (mc_name_capacity - 1) + 1;

enum McOperation : int {
    op_info = 0,
    op_listing = 1,
    op_mkdir = 2,
    op_format = 3,
    op_unformat = 4,
    op_open = 5,
    op_close = 6,
    op_read = 7,
    op_write = 8,
};

struct McRequest {
    int operation;
    int port;                    // or the descriptor of close, read and write
    int slot;
    char path[mc_path_capacity]; // a checked card path, copied at the call; empty for none
    int count;                   // open mode, listing maximum, read or write size
    void* buffer;                // read or write buffer, listing table
    int* type;                   // information result places, each optional
    int* free;
    int* format;
};

// The one open file. Used only by the worker while it runs, and by the close after it ended.
struct McOpenFile {
    SDL_IOStream* stream;
    char* final_path;            // SDL_malloc'd
    char* temp_path;             // SDL_malloc'd; set only when opened for writing
    bool write_error;
};

// The whole storage: all zero while closed, so a fresh module load starts closed.
struct McStorage {
    char* root;                  // SDL_malloc'd
    SDL_Mutex* mutex;
    SDL_Condition* condition;
    SDL_Thread* worker;
    bool quit, queued, done;
    McRequest request;
    int result;
    bool file_open;              // mirror of file.stream, kept under the mutex for pc_mc_idle
    McOpenFile file;
};

McStorage card;

// The test seam; kept apart from the storage so that it survives a close.
McWorkGate g_mc_work_gate;
void* g_mc_work_gate_user;
McFaults g_mc_faults;         // as set; all zero: none
McFaults g_mc_active_faults;  // the worker's copy for the request it performs
McFreeSpaceQuery g_mc_free_space_query;  // nullptr: the host's
McFreeSpaceQuery g_mc_active_free_space_query;  // the worker's copy

bool name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

// Length of a NAME1 at text, or 0 when it is not one (ended by '/' or the end of the text).
std::size_t first_name_length(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0' && text[length] != '/') {
        if (!name_char(text[length])) return 0;
        ++length;
    }
    return length < mc_name_capacity ? length : 0;
}

bool second_name_valid(const char* text, bool allow_wildcard) {
    if (allow_wildcard && std::strcmp(text, "*") == 0) return true;
    std::size_t length = 0;
    while (text[length] != '\0') {
        const char c = text[length];
        if (!name_char(c) && c != '.') return false;
        ++length;
    }
    if (length == 0 || length >= mc_name_capacity) return false;
    return text[0] != '.' && text[length - 1] != '.';
}

// "%s%s" into an SDL_malloc'd string; nullptr when the allocation fails.
char* join(const char* a, const char* b) {
    char* joined = nullptr;
    if (SDL_asprintf(&joined, "%s%s", a, b) < 0) return nullptr;
    return joined;
}

// A path with a time stamp appended ("%s<tag>%lld"), SDL_malloc'd; nullptr when the clock or
// the allocation fails.
char* stamped_path(const char* path, const char* tag) {
    SDL_Time now = 0;
    if (!SDL_GetCurrentTime(&now)) return nullptr;
    char* stamped = nullptr;
    if (SDL_asprintf(&stamped, "%s%s%" SDL_PRIs64, path, tag, static_cast<Sint64>(now)) < 0) return nullptr;
    return stamped;
}

SDL_PathType path_type(const char* path) {
    SDL_PathInfo info{};
    if (!SDL_GetPathInfo(path, &info)) return SDL_PATHTYPE_NONE;
    return info.type;
}

// Fills one listing entry for a host entry; false when the entry is not listed (a name too long
// for the table, something that is neither file nor folder). The name and size come from the
// host folder, which the user may have changed: both are checked.
bool fill_entry(McDirEntry& entry, const char* host_path, const char* name) {
    const std::size_t length = std::strlen(name);
    if (length >= mc_name_capacity) return false;
    SDL_PathInfo info{};
    if (!SDL_GetPathInfo(host_path, &info)) return false;
    if (info.type != SDL_PATHTYPE_FILE && info.type != SDL_PATHTYPE_DIRECTORY) return false;
    entry = McDirEntry{};
    entry.size = info.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(info.size);
    entry.attributes = info.type == SDL_PATHTYPE_DIRECTORY ? mc_attr_folder : mc_attr_file;
    std::memcpy(entry.name, name, length);
    return true;
}

struct ListingCursor {
    McDirEntry* table;
    int maxent;
    int filled;
};

SDL_EnumerationResult SDLCALL list_entry(void* user, const char* folder, const char* name) {
    auto& cursor = *static_cast<ListingCursor*>(user);
    // An unfinished write is not a file of the card yet.
    if (std::strstr(name, ".write-") != nullptr) return SDL_ENUM_CONTINUE;
    char* host_path = join(folder, name);
    if (!host_path) return SDL_ENUM_FAILURE;
    if (fill_entry(cursor.table[cursor.filled], host_path, name)) ++cursor.filled;
    SDL_free(host_path);
    return cursor.filled < cursor.maxent ? SDL_ENUM_CONTINUE : SDL_ENUM_SUCCESS;
}

int perform_listing(const McRequest& request, char* full_path) {
    auto* table = static_cast<McDirEntry*>(request.buffer);
    for (int i = 0; i < request.count; ++i) table[i] = McDirEntry{};
    char* last_slash = std::strrchr(full_path, '/');
    if (last_slash && std::strcmp(last_slash + 1, "*") == 0) {
        last_slash[1] = '\0';
        ListingCursor cursor{table, request.count, 0};
        if (!SDL_EnumerateDirectory(full_path, list_entry, &cursor)) return 0;
        return cursor.filled;
    }
    const char* name = last_slash ? last_slash + 1 : full_path;
    return fill_entry(table[0], full_path, name) ? 1 : 0;
}

// Closes the open file. A file opened for writing replaces its target only when committed
// without any write error; otherwise its unfinished new form is removed and the old one stays.
void close_file(bool commit) {
    McOpenFile& file = card.file;
    if (file.stream && !SDL_CloseIO(file.stream)) file.write_error = true;
    file.stream = nullptr;
    if (file.temp_path) {
        if (commit && !file.write_error) {
            if (!SDL_RenamePath(file.temp_path, file.final_path)) {
                file.write_error = true;
                SDL_RemovePath(file.temp_path);
            }
        } else {
            SDL_RemovePath(file.temp_path);
        }
    }
    SDL_free(file.temp_path);
    SDL_free(file.final_path);
    file.temp_path = nullptr;
    file.final_path = nullptr;
}

int perform_open(const McRequest& request, char* full_path) {
    McOpenFile& file = card.file;
    if (file.stream) return mc_failed;
    if ((request.count & ~mc_open_write_flag) != mc_open_read) return mc_failed;
    file.write_error = false;
    if (request.count == mc_open_read) {
        file.stream = SDL_IOFromFile(full_path, "rb");
    } else {
        file.temp_path = stamped_path(full_path, ".write-");
        file.final_path = SDL_strdup(full_path);
        if (file.temp_path && file.final_path) file.stream = SDL_IOFromFile(file.temp_path, "wb");
    }
    if (!file.stream) {
        close_file(false);
        return mc_failed;
    }
    return mc_descriptor;
}

int perform_read(const McRequest& request) {
    McOpenFile& file = card.file;
    if (!file.stream || file.temp_path || request.port != mc_descriptor) return mc_failed;
    auto* buffer = static_cast<std::uint8_t*>(request.buffer);
    std::size_t got = 0;
    const auto wanted = static_cast<std::size_t>(request.count);
    while (got < wanted) {
        const std::size_t n = SDL_ReadIO(file.stream, buffer + got, wanted - got);
        if (n == 0) break;
        got += n;
    }
    if (g_mc_active_faults.read_short > 0) {
        const auto cut = static_cast<std::size_t>(g_mc_active_faults.read_short);
        got = got > cut ? got - cut : 0;
    }
    return static_cast<int>(got);
}

int perform_write(const McRequest& request) {
    McOpenFile& file = card.file;
    if (!file.stream || !file.temp_path || request.port != mc_descriptor) return mc_failed;
    const auto wanted = static_cast<std::size_t>(request.count);
    if (g_mc_active_faults.write_result != 0) {
        file.write_error = true;
        return g_mc_active_faults.write_result;
    }
    if (SDL_WriteIO(file.stream, request.buffer, wanted) != wanted) {
        file.write_error = true;
        return mc_failed;
    }
    return request.count;
}

int perform_close(const McRequest& request) {
    if (!card.file.stream || request.port != mc_descriptor) return mc_failed;
    close_file(true);
    return card.file.write_error ? mc_failed : mc_ok;
}

// Format and unformat set the card folder aside, then leave the card formatted and empty, or
// unformatted.
int perform_format(int operation, const char* card_path, const char* marker_path, bool marked) {
    if (card.file.stream) return mc_failed;
    if (path_type(card_path) != SDL_PATHTYPE_NONE) {
        char* backup = stamped_path(card_path, ".backup-");
        const bool moved = backup && SDL_RenamePath(card_path, backup);
        SDL_free(backup);
        if (!moved) return mc_failed;
    }
    if (operation == op_format) {
        if (marked && !SDL_RemovePath(marker_path)) return mc_failed;
    } else if (!SDL_CreateDirectory(marker_path)) {
        return mc_failed;
    }
    return mc_ok;
}

// The free space of a card: what the host's file system under the card root still takes, in
// kilobytes, at most a card's capacity; the capacity when the host cannot tell.
int free_kilobytes(McFreeSpaceQuery query) {
    std::uint64_t bytes = 0;
    const bool known = query ? query(card.root, &bytes) : pc_host_free_bytes(card.root, &bytes);
    if (!known) return mc_capacity_kilobytes;
    const std::uint64_t kilobytes = bytes / 1024;
    return kilobytes < mc_capacity_kilobytes ? static_cast<int>(kilobytes) : mc_capacity_kilobytes;
}

// The requests that name a card: port and slot checked, paths built, the marker consulted.
int perform_on_card(const McRequest& request, const char* card_path, const char* marker_path) {
    char* full_path = nullptr;
    if (request.path[0] != '\0') {
        full_path = join(card_path, request.path);
        if (!full_path) return mc_failed;
    }
    const bool marked = path_type(marker_path) != SDL_PATHTYPE_NONE;
    int result = mc_failed;
    switch (request.operation) {
    case op_info:
        if (g_mc_active_faults.info) {
            if (request.type) *request.type = g_mc_active_faults.type;
            if (request.free) *request.free = g_mc_active_faults.free;
            if (request.format) *request.format = g_mc_active_faults.format;
            result = g_mc_active_faults.info_result;
            break;
        }
        if (request.type) *request.type = mc_type_ps2;
        if (request.free) *request.free = free_kilobytes(g_mc_active_free_space_query);
        if (request.format) *request.format = marked ? 0 : 1;
        result = mc_ok;
        break;
    case op_format:
    case op_unformat:
        result = perform_format(request.operation, card_path, marker_path, marked);
        break;
    case op_listing:
    case op_mkdir:
    case op_open:
        if (marked) {
            result = mc_unformatted;
        } else if (!full_path) {
            result = mc_failed;
        } else if (request.operation == op_listing) {
            result = perform_listing(request, full_path);
        } else if (request.operation == op_mkdir) {
            result = SDL_CreateDirectory(full_path) ? mc_ok : mc_failed;
        } else {
            result = perform_open(request, full_path);
        }
        break;
    default:
        break;
    }
    SDL_free(full_path);
    return result;
}

int perform(const McRequest& request) {
    switch (request.operation) {
    case op_close: return perform_close(request);
    case op_read: return perform_read(request);
    case op_write: return perform_write(request);
    default: break;
    }
    if (request.port < 0 || request.port > 1 || request.slot != 0) return mc_bad_port;
    char* card_path = join(card.root, request.port == 0 ? "/card1" : "/card2");
    char* marker_path = card_path ? join(card_path, ".unformatted") : nullptr;
    const int result = marker_path ? perform_on_card(request, card_path, marker_path) : mc_failed;
    SDL_free(marker_path);
    SDL_free(card_path);
    return result;
}

int SDLCALL card_worker(void*) {
    SDL_LockMutex(card.mutex);
    while (!card.quit) {
        if (card.queued && !card.done) {
            const McRequest request = card.request;
            const McWorkGate gate = g_mc_work_gate;
            void* const gate_user = g_mc_work_gate_user;
            g_mc_active_faults = g_mc_faults;
            g_mc_active_free_space_query = g_mc_free_space_query;
            SDL_UnlockMutex(card.mutex);
            if (gate) gate(gate_user);
            const int result = perform(request);
            SDL_LockMutex(card.mutex);
            card.result = result;
            card.file_open = card.file.stream != nullptr;
            card.done = true;
            SDL_BroadcastCondition(card.condition);
        } else {
            SDL_WaitCondition(card.condition, card.mutex);
        }
    }
    SDL_UnlockMutex(card.mutex);
    return 0;
}

// Queues a filled request: 0, or -4 when the storage is closed or a request is still pending.
int queue_request(const McRequest& request) {
    if (!card.mutex) return mc_failed;
    SDL_LockMutex(card.mutex);
    if (card.queued) {
        SDL_UnlockMutex(card.mutex);
        return mc_failed;
    }
    card.request = request;
    card.queued = true;
    card.done = false;
    SDL_SignalCondition(card.condition);
    SDL_UnlockMutex(card.mutex);
    return mc_ok;
}

McRequest card_request(int operation, int port, int slot, const char* path) {
    McRequest request{};
    request.operation = operation;
    request.port = port;
    request.slot = slot;
    if (path) SDL_strlcpy(request.path, path, sizeof request.path);
    return request;
}

}  // namespace

bool card_path_valid(const char* path, bool allow_wildcard) {
    if (!path || path[0] != '/') return false;
    const char* first = path + 1;
    const std::size_t first_length = first_name_length(first);
    if (first_length == 0) return false;
    if (first[first_length] == '\0') return true;
    return second_name_valid(first + first_length + 1, allow_wildcard);
}

bool pc_mc_open_storage(const char* root) {
    if (card.mutex || card.root || !root) return false;
    if (!SDL_CreateDirectory(root)) return false;
    card.root = SDL_strdup(root);
    card.mutex = SDL_CreateMutex();
    card.condition = SDL_CreateCondition();
    if (card.root && card.mutex && card.condition) {
        card.worker = SDL_CreateThread(card_worker, "IlkRoVan card", nullptr);
    }
    if (!card.worker) {
        pc_mc_close_storage();
        return false;
    }
    return true;
}

void pc_mc_close_storage() {
    if (card.worker) {
        SDL_LockMutex(card.mutex);
        card.quit = true;
        SDL_BroadcastCondition(card.condition);
        SDL_UnlockMutex(card.mutex);
        SDL_WaitThread(card.worker, nullptr);
    }
    // A mode run that ends with a file open for writing leaves the old file as it was.
    close_file(false);
    if (card.condition) SDL_DestroyCondition(card.condition);
    if (card.mutex) SDL_DestroyMutex(card.mutex);
    SDL_free(card.root);
    card = McStorage{};
}

bool pc_mc_idle() {
    if (!card.mutex) return true;
    SDL_LockMutex(card.mutex);
    const bool idle = !card.queued && !card.file_open;
    SDL_UnlockMutex(card.mutex);
    return idle;
}

void pc_mc_set_work_gate(McWorkGate gate, void* user) {
    if (card.mutex) SDL_LockMutex(card.mutex);
    g_mc_work_gate = gate;
    g_mc_work_gate_user = user;
    if (card.mutex) SDL_UnlockMutex(card.mutex);
}

void pc_mc_set_faults(const McFaults* faults) {
    if (card.mutex) SDL_LockMutex(card.mutex);
    g_mc_faults = faults ? *faults : McFaults{};
    if (card.mutex) SDL_UnlockMutex(card.mutex);
}

void pc_mc_set_free_space_query(McFreeSpaceQuery query) {
    if (card.mutex) SDL_LockMutex(card.mutex);
    g_mc_free_space_query = query;
    if (card.mutex) SDL_UnlockMutex(card.mutex);
}

void pc_mc_wait_performed() {
    if (!card.mutex) return;
    SDL_LockMutex(card.mutex);
    while (card.queued && !card.done) SDL_WaitCondition(card.condition, card.mutex);
    SDL_UnlockMutex(card.mutex);
}

int sceMcInit() {
    if (card.mutex) return mc_ok;
    char* folder = SDL_GetPrefPath(preference_organisation, preference_application);
    if (!folder) return mc_failed;
    char* root = join(folder, "cards");
    SDL_free(folder);
    const bool opened = root && pc_mc_open_storage(root);
    SDL_free(root);
    return opened ? mc_ok : mc_failed;
}

int sceMcSync(int mode, int* /*cmd*/, int* result) {
    if (!card.mutex) return -1;
    SDL_LockMutex(card.mutex);
    int answer = -1;
    while (card.queued) {
        if (card.done) {
            if (result) *result = card.result;
            card.queued = false;
            card.done = false;
            answer = 1;
            break;
        }
        if (mode != 0) {
            answer = 0;
            break;
        }
        SDL_WaitCondition(card.condition, card.mutex);
    }
    SDL_UnlockMutex(card.mutex);
    return answer;
}

int sceMcGetInfo(int port, int slot, int* type, int* free, int* format) {
    McRequest request = card_request(op_info, port, slot, nullptr);
    request.type = type;
    request.free = free;
    request.format = format;
    return queue_request(request);
}

int sceMcGetDir(int port, int slot, const char* name, unsigned mode, int maxent, McDirEntry* table) {
    if (maxent < 1 || maxent > mc_listing_limit || mode != 0 || !table || !card_path_valid(name, true)) {
        return mc_failed;
    }
    McRequest request = card_request(op_listing, port, slot, name);
    request.count = maxent;
    request.buffer = table;
    return queue_request(request);
}

int sceMcMkdir(int port, int slot, const char* name) {
    if (!card_path_valid(name, false)) return mc_failed;
    return queue_request(card_request(op_mkdir, port, slot, name));
}

int sceMcOpen(int port, int slot, const char* name, int mode) {
    if (!card_path_valid(name, false)) return mc_failed;
    McRequest request = card_request(op_open, port, slot, name);
    request.count = mode;
    return queue_request(request);
}

int sceMcClose(int fd) {
    McRequest request = card_request(op_close, fd, 0, nullptr);
    request.count = fd;
    return queue_request(request);
}

int sceMcRead(int fd, void* buf, int size) {
    if (size < 0 || !buf) return mc_failed;
    McRequest request = card_request(op_read, fd, 0, nullptr);
    request.count = size;
    request.buffer = buf;
    return queue_request(request);
}

int sceMcWrite(int fd, const void* buf, int size) {
    if (size < 0 || !buf) return mc_failed;
    McRequest request = card_request(op_write, fd, 0, nullptr);
    request.count = size;
    request.buffer = const_cast<void*>(buf);
    return queue_request(request);
}

int sceMcFormat(int port, int slot) { return queue_request(card_request(op_format, port, slot, nullptr)); }

int sceMcUnformat(int port, int slot) { return queue_request(card_request(op_unformat, port, slot, nullptr)); }
