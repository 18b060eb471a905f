// The card files: the names of the eleven directories and their files, the layouts' sizes and
// buffers, the checksum, the icon description record, the data-file validity test of a listing
// and the card check that every card task starts with.
#include "game/saves/card_local.hpp"

#include <cstdio>
#include <cstring>

#include "game/saves/replay.hpp"
#include "platform/frame/vblank.hpp"

// Maps a card file number to its paths, size, buffer and checksum position, and finds out what
// state the card is in. Index 0 of the path tables is the plain game entry and 1 to 10 are the
// replay entries, in the same order throughout, so a change to one table has to be made in the
// others. The checksum functions work on the buffer that g_mc_file selects. The card check exists
// as a step machine, mc_card_present_poll, and as a blocking call, mc_card_info_wait; both write
// the same card globals and rate the answer with mc_poll_code.
const char* g_mc_dir_names[MC_FILES + 1] = {
    "/BIQTRX-41806",
    "/BIQTRX-41806REPLAY1",
    "/BIQTRX-41806REPLAY2",
    "/BIQTRX-41806REPLAY3",
    "/BIQTRX-41806REPLAY4",
    "/BIQTRX-41806REPLAY5",
    "/BIQTRX-41806REPLAY6",
    "/BIQTRX-41806REPLAY7",
    "/BIQTRX-41806REPLAY8",
    "/BIQTRX-41806REPLAY9",
    "/BIQTRX-41806REPLAY10",
    nullptr,
};
// Each entry is the directory name at the same index with a wildcard added, which makes a listing
// return the directory's contents. The closing nullptr lets a walk stop without knowing MC_FILES.
const char* g_mc_dir_patterns[MC_FILES + 1] = {
    "/BIQTRX-41806/*",
    "/BIQTRX-41806REPLAY1/*",
    "/BIQTRX-41806REPLAY2/*",
    "/BIQTRX-41806REPLAY3/*",
    "/BIQTRX-41806REPLAY4/*",
    "/BIQTRX-41806REPLAY5/*",
    "/BIQTRX-41806REPLAY6/*",
    "/BIQTRX-41806REPLAY7/*",
    "/BIQTRX-41806REPLAY8/*",
    "/BIQTRX-41806REPLAY9/*",
    "/BIQTRX-41806REPLAY10/*",
    nullptr,
};
// A data file carries the name of its directory, so the name appears twice in each path.
const char* g_mc_file_paths[MC_FILES + 1] = {
    "/BIQTRX-41806/BIQTRX-41806",
    "/BIQTRX-41806REPLAY1/BIQTRX-41806REPLAY1",
    "/BIQTRX-41806REPLAY2/BIQTRX-41806REPLAY2",
    "/BIQTRX-41806REPLAY3/BIQTRX-41806REPLAY3",
    "/BIQTRX-41806REPLAY4/BIQTRX-41806REPLAY4",
    "/BIQTRX-41806REPLAY5/BIQTRX-41806REPLAY5",
    "/BIQTRX-41806REPLAY6/BIQTRX-41806REPLAY6",
    "/BIQTRX-41806REPLAY7/BIQTRX-41806REPLAY7",
    "/BIQTRX-41806REPLAY8/BIQTRX-41806REPLAY8",
    "/BIQTRX-41806REPLAY9/BIQTRX-41806REPLAY9",
    "/BIQTRX-41806REPLAY10/BIQTRX-41806REPLAY10",
    nullptr,
};
// Bare names without a slash, the form in which a directory listing reports them. There is no
// closing nullptr, so loops must stop at MC_FILES.
const char* const g_mc_data_file_names[MC_FILES] = {
    "BIQTRX-41806",
    "BIQTRX-41806REPLAY1",
    "BIQTRX-41806REPLAY2",
    "BIQTRX-41806REPLAY3",
    "BIQTRX-41806REPLAY4",
    "BIQTRX-41806REPLAY5",
    "BIQTRX-41806REPLAY6",
    "BIQTRX-41806REPLAY7",
    "BIQTRX-41806REPLAY8",
    "BIQTRX-41806REPLAY9",
    "BIQTRX-41806REPLAY10",
};
const char* const g_mc_icon_sys_paths[MC_FILES] = {
    "/BIQTRX-41806/icon.sys",
    "/BIQTRX-41806REPLAY1/icon.sys",
    "/BIQTRX-41806REPLAY2/icon.sys",
    "/BIQTRX-41806REPLAY3/icon.sys",
    "/BIQTRX-41806REPLAY4/icon.sys",
    "/BIQTRX-41806REPLAY5/icon.sys",
    "/BIQTRX-41806REPLAY6/icon.sys",
    "/BIQTRX-41806REPLAY7/icon.sys",
    "/BIQTRX-41806REPLAY8/icon.sys",
    "/BIQTRX-41806REPLAY9/icon.sys",
    "/BIQTRX-41806REPLAY10/icon.sys",
};
// The last part of each path has to agree with icon_file_name, the name that mc_icon_build writes
// into the icon record.
const char* const g_mc_icon_file_paths[MC_FILES] = {
    "/BIQTRX-41806/icon1.ico",
    "/BIQTRX-41806REPLAY1/icon1.ico",
    "/BIQTRX-41806REPLAY2/icon1.ico",
    "/BIQTRX-41806REPLAY3/icon1.ico",
    "/BIQTRX-41806REPLAY4/icon1.ico",
    "/BIQTRX-41806REPLAY5/icon1.ico",
    "/BIQTRX-41806REPLAY6/icon1.ico",
    "/BIQTRX-41806REPLAY7/icon1.ico",
    "/BIQTRX-41806REPLAY8/icon1.ico",
    "/BIQTRX-41806REPLAY9/icon1.ico",
    "/BIQTRX-41806REPLAY10/icon1.ico",
};
#if !EMBER_EDITION
// Chosen by mc_icon_sys_path while ivory_crown_active() holds; each directory name gains the
// suffix QZ.
const char* const g_mc_icon_sys_paths_ivory[MC_FILES] = {
    "/BIQTRX-41806QZ/icon.sys",
    "/BIQTRX-41806REPLAY1QZ/icon.sys",
    "/BIQTRX-41806REPLAY2QZ/icon.sys",
    "/BIQTRX-41806REPLAY3QZ/icon.sys",
    "/BIQTRX-41806REPLAY4QZ/icon.sys",
    "/BIQTRX-41806REPLAY5QZ/icon.sys",
    "/BIQTRX-41806REPLAY6QZ/icon.sys",
    "/BIQTRX-41806REPLAY7QZ/icon.sys",
    "/BIQTRX-41806REPLAY8QZ/icon.sys",
    "/BIQTRX-41806REPLAY9QZ/icon.sys",
    "/BIQTRX-41806REPLAY10QZ/icon.sys",
};
const char* const g_mc_icon_file_paths_ivory[MC_FILES] = {
    "/BIQTRX-41806QZ/icon1.ico",
    "/BIQTRX-41806REPLAY1QZ/icon1.ico",
    "/BIQTRX-41806REPLAY2QZ/icon1.ico",
    "/BIQTRX-41806REPLAY3QZ/icon1.ico",
    "/BIQTRX-41806REPLAY4QZ/icon1.ico",
    "/BIQTRX-41806REPLAY5QZ/icon1.ico",
    "/BIQTRX-41806REPLAY6QZ/icon1.ico",
    "/BIQTRX-41806REPLAY7QZ/icon1.ico",
    "/BIQTRX-41806REPLAY8QZ/icon1.ico",
    "/BIQTRX-41806REPLAY9QZ/icon1.ico",
    "/BIQTRX-41806REPLAY10QZ/icon1.ico",
};
#endif

// These three are writable arrays that start as empty strings, so they have to be filled before
// they serve as paths.
char g_mc_ivory_dir_names[MC_FILES][MC_IVORY_DIR_BYTES];
char g_mc_ivory_dir_patterns[MC_FILES][MC_IVORY_PATTERN_BYTES];
char g_mc_ivory_file_paths[MC_FILES][MC_IVORY_PATH_BYTES];

IconSys g_mc_icon;
std::uint8_t g_mc_game_icon_file[MC_ICON_FILE_CAPACITY];
std::uint8_t g_mc_replay_icon_file[MC_ICON_FILE_CAPACITY];
std::int32_t g_mc_game_icon_size;
std::int32_t g_mc_replay_icon_size;

// Row 0 is the game file and the rest are replays. Both columns of a row hold the same figure.
const std::int32_t g_mc_needed_kilobytes[MC_FILES][2] = {
    {40, 40},   {170, 170}, {170, 170}, {170, 170}, {170, 170}, {170, 170},
    {170, 170}, {170, 170}, {170, 170}, {170, 170}, {170, 170},
};

// Holds one listing at a time. mc_listing_has_valid_data_file reads whatever the last listing left
// here.
McDirEntry card_directory[MC_LISTING_ENTRIES];
// The card checks below ask for port 0, slot 0 directly and do not read these two.
std::int32_t g_mc_port;
std::int32_t g_mc_slot;

// Set to MC_CARD_READY when a check starts, so it is a result only once g_mc_poll_step has
// returned to 0.
std::uint32_t g_mc_poll_error;
// 0 waits for the card service to be idle, 1 sends the request, 2 awaits the answer. A finished
// check also returns to 0.
std::uint32_t g_mc_poll_step;
// Answers still allowed, counting the one being awaited.
std::uint32_t g_mc_poll_retries;
// The card service fills this and the next two after sceMcGetInfo has returned, so they are valid
// only once sceMcSync reports the request finished.
std::int32_t g_mc_card_type;
std::int32_t g_mc_card_free_kilobytes;
std::int32_t g_mc_card_formatted;
// 0 means the request was accepted; with other values no answer will follow.
std::int32_t g_mc_info_call_result;

namespace {

// The icon record's fixed values.
constexpr std::uint32_t g_mc_icon_bg_color[4][4] = {{128, 0, 0, 0}, {0, 128, 0, 0}, {0, 0, 128, 0}, {128, 128, 128, 0}};
constexpr float g_mc_icon_light_dir[3][4] = {{0.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 1.0f, 0.0f}};
// Only the first light has a colour, so the other two add nothing although they have a direction.
constexpr float g_mc_icon_light_color[3][4] = {{0.5f, 0.5f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
constexpr float g_mc_icon_ambient[4] = {0.2f, 0.2f, 0.2f, 0.0f};
// Byte offset in the title where its second line begins. A title with a first line of another
// length needs another value.
constexpr std::uint16_t icon_second_line = 14;
constexpr std::uint32_t icon_transparency = 96;
constexpr char icon_file_name[] = "icon1.ico";

// sceMcGetInfo's card type of a card of this console.
constexpr int card_type_console = 2;
// With sync_poll sceMcSync returns at once, giving 0 while a request runs; with sync_wait it
// blocks until the request is done.
constexpr int sync_poll = 1;
constexpr int sync_wait = 0;
constexpr int sync_nothing_queued = -1;

bool game_file(int file) { return file == MC_GAME_FILE; }
bool replay_file(int file) { return file >= 1 && file <= MC_REPLAY_SLOTS; }

// One finished information request: the code, and whether the check ends with it.
bool poll_attempt_ends(std::uint32_t code, int give_up_on_change) {
    // A changed card ends the check only when the flag is exactly 1. Other codes use up an attempt
    // and are asked again.
    return code == MC_CARD_READY || (code == MC_CARD_CHANGED && give_up_on_change == 1);
}

}  // namespace

std::size_t mc_file_bytes(int file) {
    if (game_file(file)) return CARD_GAME_FILE_BYTES;
    if (replay_file(file)) return CARD_REPLAY_FILE_BYTES;
    return 0;
}

// Returns nullptr for the same numbers that give mc_file_bytes 0. The checksum functions leave on
// a zero span before they use the pointer.
std::uint8_t* mc_file_buffer(int file) {
    if (game_file(file)) return g_mc_save_buf;
    if (replay_file(file)) return g_replay_file_loaded;
    return nullptr;
}

// The file number is used as an index without a range test, so it must lie in 0 to MC_FILES - 1.
const char* mc_icon_sys_path(int file) {
#if !EMBER_EDITION
    if (ivory_crown_active()) return g_mc_icon_sys_paths_ivory[file];
#endif
    return g_mc_icon_sys_paths[file];
}

const char* mc_icon_file_path(int file) {
#if !EMBER_EDITION
    if (ivory_crown_active()) return g_mc_icon_file_paths_ivory[file];
#endif
    return g_mc_icon_file_paths[file];
}

// XORs the bytes after widening each with its sign. Bytes 0x01 and 0x80 give 0x00000001 ^
// 0xFFFFFF80 = 0xFFFFFF81. No bytes give 0.
std::uint32_t mc_checksum(const std::uint8_t* bytes, std::size_t n) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The step through int8_t is part of the file format: without it a byte of 0x80 or more
        // would leave the upper 24 bits alone and stored sums would no longer match.
        sum ^= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(bytes[i])));
    }
    return sum;
}

namespace {

// The data bytes the checksum of a file number covers and where the word lies; 0 bytes for
// other numbers.
std::size_t checksum_span(int file) {
    // The checksum word follows directly after the data, so its offset is also the number of bytes
    // covered and the word never covers itself.
    if (game_file(file)) return MC_GAME_CHECKSUM_OFFSET;
    if (replay_file(file)) return MC_REPLAY_CHECKSUM_OFFSET;
    return 0;
}

std::uint32_t stored_word(const std::uint8_t* at) {
    std::uint32_t word = 0;
    std::memcpy(&word, at, sizeof word);  // little-endian, as the file holds it
    return word;
}

}  // namespace

// Must run after the last change to the data, or mc_buffer_checksum_check will refuse the file.
void mc_buffer_checksum_put() {
    const std::size_t n = checksum_span(g_mc_file);
    if (n == 0) return;
    std::uint8_t* buffer = mc_file_buffer(g_mc_file);
    const std::uint32_t sum = mc_checksum(buffer, n);
    std::memcpy(buffer + n, &sum, sizeof sum);
    std::printf("put flg[%d]size[%d]sum[%x]\n", g_mc_file, static_cast<int>(n), sum);
}

// Returns 0 for a good buffer and 1 for a bad one. A file number without a checksum also gives 0.
int mc_buffer_checksum_check() {
    const std::size_t n = checksum_span(g_mc_file);
    if (n == 0) return 0;
    const std::uint8_t* buffer = mc_file_buffer(g_mc_file);
    const std::uint32_t sum = mc_checksum(buffer, n);
    std::printf("flg[%d]size[%d]sum[%x]\n", g_mc_file, static_cast<int>(n), sum);
    if (sum != stored_word(buffer + n)) return 1;
    // A replay with a matching sum must also pass the content check; the game file is judged by
    // its sum alone.
    if (replay_file(g_mc_file) && !mc_replay_image_valid(buffer)) return 1;
    return 0;
}

bool mc_replay_image_valid(const std::uint8_t* image) { return replay_file_image_check(image); }

// True when the listing has an entry with both the expected name and the exact size, so a file cut
// short counts as not valid. A count of 0 or less gives false.
bool mc_listing_has_valid_data_file(int file, int count, bool print_size) {
    if (count > MC_LISTING_ENTRIES) count = MC_LISTING_ENTRIES;
    const std::size_t size = mc_file_bytes(file);
    bool valid = false;
    for (int i = 0; i < count; ++i) {
        const McDirEntry& entry = card_directory[i];
        // The name comes from the host folder: read it only up to the field's end.
        if (std::strncmp(entry.name, g_mc_data_file_names[file], sizeof entry.name) != 0) continue;
        if (print_size) {
            if (game_file(file)) {
                std::printf("--net file size[%d]--\n", static_cast<int>(entry.size));
            } else {
                std::printf("--replay%d file size[%d]--\n", file, static_cast<int>(entry.size));
            }
        }
        if (entry.size == size) valid = true;
    }
    return valid;
}

void mc_icon_build(int file) {
    // Clearing the whole record first leaves the fields not set below, and the bytes after each
    // name, at zero.
    g_mc_icon = IconSys{};
    std::memcpy(g_mc_icon.magic, "PS2D", 4);
    g_mc_icon.second_line = icon_second_line;
    g_mc_icon.transparency = icon_transparency;
    std::memcpy(g_mc_icon.bg_colors, g_mc_icon_bg_color, sizeof g_mc_icon.bg_colors);
    std::memcpy(g_mc_icon.light_dirs, g_mc_icon_light_dir, sizeof g_mc_icon.light_dirs);
    std::memcpy(g_mc_icon.light_colors, g_mc_icon_light_color, sizeof g_mc_icon.light_colors);
    std::memcpy(g_mc_icon.ambient, g_mc_icon_ambient, sizeof g_mc_icon.ambient);
    if (game_file(file)) {
        std::snprintf(g_mc_icon.title, sizeof g_mc_icon.title, "%s", g_mc_icon_title_game);
    } else {
        // A number outside the replay range falls back to digit 1, which keeps the index inside
        // the table.
        std::snprintf(g_mc_icon.title, sizeof g_mc_icon.title, "%s%s", g_mc_icon_title_replay,
                      g_mc_icon_slot_digits[replay_file(file) ? file : 1]);
    }
    // The list, copy and delete views share one icon. The size includes the terminating zero.
    std::memcpy(g_mc_icon.list_icon, icon_file_name, sizeof icon_file_name);
    std::memcpy(g_mc_icon.copy_icon, icon_file_name, sizeof icon_file_name);
    std::memcpy(g_mc_icon.delete_icon, icon_file_name, sizeof icon_file_name);
}

// The request result is judged first, since -1 and -2 report a card swapped since the last
// request. Result 0, type 2 and formatted 0 give MC_CARD_UNFORMATTED.
std::uint32_t mc_poll_code(int result, int type, int formatted) {
    if (result == -1 || result == -2) return MC_CARD_CHANGED;
    if (result != 0) return MC_CARD_NONE;
    if (type != card_type_console) return MC_CARD_FOREIGN;
    return formatted != 0 ? MC_CARD_READY : MC_CARD_UNFORMATTED;
}

// Does at most one step per call and never blocks. Call it until g_mc_poll_step is 0 again, then
// stop, because a further call starts a new check.
void mc_card_present_poll(int give_up_on_change) {
    int cmd = 0, result = 0;
    switch (g_mc_poll_step) {
    case 0:
        // Wait until no earlier request runs; nothing queued counts as none running.
        if (sceMcSync(sync_poll, &cmd, &result) == 0) return;
        g_mc_poll_step = 1;
        g_mc_poll_error = MC_CARD_READY;
        g_mc_poll_retries = MC_POLL_ATTEMPTS;
        return;
    case 1:
        g_mc_info_call_result =
            sceMcGetInfo(0, 0, &g_mc_card_type, &g_mc_card_free_kilobytes, &g_mc_card_formatted);
        // A refused request stays at this step and is sent again on the next call without using up
        // an attempt.
        if (g_mc_info_call_result == 0) g_mc_poll_step = 2;
        return;
    case 2: {
        const int answer = sceMcSync(sync_poll, &cmd, &result);
        if (answer == 0) return;
        // A service that reports nothing queued has been closed: no usable card.
        const std::uint32_t code = answer == sync_nothing_queued
                                       ? static_cast<std::uint32_t>(MC_CARD_NONE)
                                       : mc_poll_code(result, g_mc_card_type, g_mc_card_formatted);
        g_mc_poll_error = code;
        // With one attempt left this was the last answer, so its code stands whatever it is.
        if (poll_attempt_ends(code, give_up_on_change) || g_mc_poll_retries <= 1) {
            g_mc_poll_step = 0;
            g_mc_poll_retries = 0;
            return;
        }
        --g_mc_poll_retries;
        g_mc_poll_step = 1;
        return;
    }
    // An unknown step value goes back to the start instead of sticking.
    default:
        g_mc_poll_step = 0;
        return;
    }
}

// The blocking form of the check: it returns the code directly and leaves the g_mc_poll globals
// alone.
std::uint32_t mc_card_info_wait(int give_up_on_change) {
    std::uint32_t code = MC_CARD_NONE;
    for (std::uint32_t attempt = 0; attempt < MC_POLL_ATTEMPTS; ++attempt) {
        int cmd = 0, result = 0;
        for (;;) {
            g_mc_info_call_result =
                sceMcGetInfo(0, 0, &g_mc_card_type, &g_mc_card_free_kilobytes, &g_mc_card_formatted);
            if (g_mc_info_call_result == 0) break;
            // Lets a frame pass before asking again, then waits for the request that was in the
            // way.
            sceGsSyncV(0);
            // Refused with nothing running: the storage is closed, and stays so.
            if (sceMcSync(sync_wait, &cmd, &result) == sync_nothing_queued) return MC_CARD_NONE;
        }
        code = sceMcSync(sync_wait, &cmd, &result) == 1 ? mc_poll_code(result, g_mc_card_type, g_mc_card_formatted)
                                                        : static_cast<std::uint32_t>(MC_CARD_NONE);
        if (poll_attempt_ends(code, give_up_on_change)) return code;
        // Spaces the attempts a frame apart, which gives a swapped card time to settle into a
        // normal answer.
        sceGsSyncV(0);
    }
    // Reached when the attempts run out; the caller gets the code of the last one.
    return code;
}
