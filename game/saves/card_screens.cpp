// The card operations: the phase machine and its drivers, the boot's card set-up, the autosave,
// the card watch and the replay slot records.
#include "game/saves/card_screens.hpp"

#include <cstdio>
#include <cstring>

#include "game/frontend/attract.hpp"
#include "game/game.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/text/text.hpp"
#include "game/saves/card_local.hpp"
#include "platform/pad/pad.hpp"

std::uint8_t g_mc_operation_done;
std::uint8_t g_mc_startup_flags;
std::uint32_t g_mc_file_loaded[4];
std::uint8_t g_mc_frame_visible;
std::uint32_t g_autosave_unread_flag;
std::uint8_t g_mc_load_succeeded;

std::uint32_t g_mc_operation;
std::int32_t g_mc_file;
std::uint8_t g_mc_auto;
std::uint32_t g_mc_operation_phase;
std::uint32_t g_mc_message_alpha;
std::uint32_t g_mc_message_fade_out;
std::uint32_t g_mc_replay_list_loaded;
std::uint8_t g_mc_replay_autosave;
std::uint32_t g_memcard_watch_step;
ReplaySlotInfo g_replay_slot_infos[10];

namespace {

constexpr std::uint32_t alpha_step = 8;
constexpr std::uint8_t watch_delay = 30;
constexpr std::uint8_t autosave_off = 0;
constexpr char game_icon_path[] = "\\DATA\\QMRC3_1.ICO;1";
constexpr char replay_icon_path[] = "\\DATA\\QMRC3_2.ICO;1";

std::uint8_t first_task(std::uint32_t operation) {
    switch (operation) {
    case MC_OP_SAVE: return MC_TASK_SAVE_ASK;
    case MC_OP_LOAD:
    case MC_OP_AUTOLOAD:
    case MC_OP_REPLAY_LIST:
    case MC_OP_NEXT_PART: return MC_TASK_LOAD_ASK;
    case MC_OP_UNFORMAT: return MC_TASK_UNFORMAT_ASK;
    case MC_OP_STARTUP: return MC_TASK_STARTUP_ENTRY;
    case MC_OP_SYSTEM_DATA: return MC_TASK_NO_SYSTEM_DATA;
    case MC_OP_OPTION_UNLOCKED: return MC_TASK_OPTION_UNLOCKED;
    default: return MC_TASK_OPTION_UNLOCKED;  // ends at once
    }
}

void file_flags_clear() {
    for (std::uint32_t& flag : g_mc_file_loaded) flag = 0;
}

void operation_begin() {
    g_mc_message_alpha = 0;
    g_mc_message_fade_out = 0;
    g_mc_frame_visible = 1;
    file_flags_clear();
    g_mc_operation_phase = MC_PHASE_RUN;
    g_mc_operation_done = 0;
    g_mc_save_succeeded = 0;
    g_mc_load_succeeded = 0;
    g_mc_overwrite_confirmed = 0;
    g_mc_step = 0;
    g_mc_poll_step = 0;
    g_mc_replay_list_loaded = 0;
    g_mc_task = first_task(g_mc_operation);
    if (g_mc_operation == MC_OP_SAVE) {
        save_block_from_settings();
        mc_buffer_checksum_put();
    }
}

void operation_end() {
    mc_state_reset();
    g_mc_frame_visible = 0;
    g_mc_operation_done = 1;
    g_mc_operation_phase = MC_PHASE_BEGIN;
    g_mc_task_step = 0;
    g_mc_replay_list_loaded = 0;
    g_mc_replay_autosave = 0;
}

void set_operation(std::uint32_t operation, int file, std::uint8_t automatic) {
    g_mc_operation = operation;
    g_mc_file = file;
    g_mc_auto = automatic;
}

// The headless runner's save (game_test_card_save_*): set from its start to its end, and while
// the runner steps it. In between, every driver call of the game's own callers waits as if the
// card were slow, so the one phase machine serves one operation at a time.
bool runner_save_running;
bool runner_save_in_call;

// The boot's card check and automatic load (the attract sequence's card-load step) still to
// come: the game saves nothing before it has loaded what the card holds.
bool boot_card_load_pending() {
    if (g_attract_step != ATTRACT_STEP_CARD_LOAD) return false;
    for (const TaskSlot& slot : active_tasks) {
        if ((slot.type & TASK_TYPE_BUSY) != 0 && (slot.type & 0xFF) == ATTRACT_TASK_TYPE) return true;
    }
    return false;
}

bool card_held_by_runner() { return runner_save_running && !runner_save_in_call; }

// The buttons the runner's player presses in this frame of its save: on a question, the arrow
// towards the wanted answer until it is chosen, then circle; circle on every message. It wants
// "はい" to the save and overwrite questions and "いいえ" to formatting the card and to going on
// after a failure, so a save that fails ends and reports it. At the first step of the plain
// questions, which choose their first answer in the same frame, it presses nothing.
PadButtons runner_save_answer() {
    std::uint8_t wanted = 0;  // "はい"
    bool asking = false;
    switch (g_mc_task) {
    case MC_TASK_SAVE_ASK:
    case MC_TASK_SAVE_CONTINUE:
        if (g_mc_step == 0) return 0;
        asking = g_mc_step == 1;
        wanted = g_mc_task == MC_TASK_SAVE_CONTINUE ? 1 : 0;
        break;
    case MC_TASK_OVERWRITE_ASK:
    case MC_TASK_SAVE_CONFIRM:
    case MC_TASK_FORMAT_ASK:
        asking = g_mc_step == 2;
        wanted = g_mc_task == MC_TASK_FORMAT_ASK ? 1 : 0;
        break;
    default:
        break;
    }
    if (asking && g_mc_choice != wanted) return wanted == 0 ? pad_button_left : pad_button_right;
    return pad_button_circle;
}

}  // namespace

bool game_card_operation_running() { return g_mc_frame_visible != 0 || g_mc_operation_phase != MC_PHASE_BEGIN; }

void mc_operation_begin() { operation_begin(); }
void mc_operation_end() { operation_end(); }

std::uint32_t mc_operation_update() {
    if (card_held_by_runner()) return g_mc_message_alpha;
    text_queue_clear_all();
    switch (g_mc_operation_phase) {
    case MC_PHASE_BEGIN: operation_begin(); break;
    case MC_PHASE_RUN: mc_task_update(); break;
    case MC_PHASE_END: operation_end(); break;
    default: g_mc_operation_phase = MC_PHASE_BEGIN; break;
    }
    if (g_mc_message_fade_out != 0) {
        g_mc_message_alpha = g_mc_message_alpha <= alpha_step ? 0 : g_mc_message_alpha - alpha_step;
    } else {
        g_mc_message_alpha = g_mc_message_alpha + alpha_step >= MC_ALPHA_FULL ? MC_ALPHA_FULL
                                                                              : g_mc_message_alpha + alpha_step;
    }
    return g_mc_message_alpha;
}

std::uint32_t mc_save_update(int file) {
    set_operation(MC_OP_SAVE, file, 0);
    return mc_operation_update();
}

std::uint32_t mc_autosave_update(int file) {
    set_operation(MC_OP_SAVE, file, 1);
    return mc_operation_update();
}

std::uint32_t mc_load_update(int file) {
    set_operation(MC_OP_LOAD, file, 0);
    return mc_operation_update();
}

std::uint32_t mc_replay_load_begin(int file) {
    set_operation(MC_OP_LOAD, file, 1);
    return mc_operation_update();
}

std::uint32_t mc_replay_save_begin(int file) {
    set_operation(MC_OP_SAVE, file, 0);
    return mc_operation_update();
}

std::uint32_t mc_startup_load_begin() {
    set_operation(MC_OP_STARTUP, MC_GAME_FILE, 0);
    return mc_operation_update();
}

std::uint32_t mc_autoload_update() {
    g_mc_operation = MC_OP_AUTOLOAD;
    g_mc_auto = 1;
    return mc_operation_update();
}

std::uint32_t mc_watch_check_begin() {
    set_operation(MC_OP_REPLAY_LIST, MC_GAME_FILE, 1);
    return mc_operation_update();
}

std::uint32_t mc_replay_autosave_begin() {
    if (g_mc_replay_list_loaded == 0) {
        set_operation(MC_OP_NEXT_PART, MC_GAME_FILE, 1);
        g_mc_replay_autosave = 1;
    }
    return mc_operation_update();
}

void mc_init() {
    g_mc_game_icon_size = cd_load_file(g_mc_game_icon_file, sizeof g_mc_game_icon_file, game_icon_path) == 0
                              ? static_cast<std::int32_t>(g_cd_last_read_size)
                              : 0;
    g_mc_replay_icon_size = cd_load_file(g_mc_replay_icon_file, sizeof g_mc_replay_icon_file, replay_icon_path) == 0
                                ? static_cast<std::int32_t>(g_cd_last_read_size)
                                : 0;
    mc_state_reset();
    g_mc_poll_error = 0;
    g_mc_operation_done = 0;
    g_mc_operation_phase = MC_PHASE_BEGIN;
    g_mc_task_step = 0;
    g_mc_message_alpha = 0;
    g_memcard_watch_step = 0;
    g_mc_replay_list_loaded = 0;
    g_mc_replay_autosave = 0;
}

int autosave_update() {
    if (g_setting_autosave == autosave_off) {
        save_snapshot_take();
        g_autosave_step = 0;
        return 1;
    }
    // The block is not rebuilt under a save of the runner's that has not written it yet.
    if (g_autosave_step != 0 && card_held_by_runner()) return 0;
    switch (g_autosave_step) {
    case 1:
        save_block_from_settings();
        g_autosave_step = 2;
        g_mc_operation_done = 0;
        [[fallthrough]];
    case 2:
        set_operation(MC_OP_SAVE, MC_GAME_FILE, 1);
        mc_operation_update();
        if (g_mc_operation_done == 0) return 0;
        g_mc_operation_done = 0;
        save_snapshot_take();
        g_autosave_step = 0;
        return 1;
    default:
        if (save_snapshot_changed_check() == 0) {
            save_snapshot_take();
            g_autosave_step = 0;
            return 1;
        }
        g_autosave_step = 1;
        return 0;
    }
}

int memcard_watch_update() {
    // Its card check would collect the requests of the runner's save.
    if (card_held_by_runner()) return g_memcard_watch_step >= 2 ? 1 : 0;
    switch (g_memcard_watch_step) {
    case 0:
        g_mc_operation_done = 0;
        g_memcard_watch_step = 1;
        return 0;
    case 1:
        set_operation(MC_OP_REPLAY_LIST, MC_GAME_FILE, 1);
        mc_operation_update();
        if (g_mc_operation_done == 0) return 0;
        g_mc_operation_done = 0;
        g_memcard_watch_delay = watch_delay;
        g_memcard_watch_step = 2;
        return 1;
    case 2:
        if (g_memcard_watch_delay > 0) --g_memcard_watch_delay;
        if (g_memcard_watch_delay == 0) g_memcard_watch_step = 3;
        return 1;
    case 3: {
        mc_card_present_poll(1);
        if (g_mc_poll_step != 0 || g_mc_poll_retries != 0) return 1;
        if (g_mc_poll_error == MC_CARD_CHANGED) {
            g_memcard_watch_step = 0;
            return 0;
        }
        if (g_mc_poll_error != MC_CARD_READY) replay_slot_infos_clear();
        g_memcard_watch_delay = watch_delay;
        g_memcard_watch_step = 2;
        return 1;
    }
    default:
        g_memcard_watch_step = 0;
        return 0;
    }
}

void memcard_watch_recheck() {
    g_memcard_watch_delay = watch_delay;
    g_mc_operation_done = 0;
    g_memcard_watch_step = 2;
}

int unlock_notice_reset() {
    g_autosave_unread_flag = 0;
    g_unlocked_options_shown = g_unlocked_options;
    return 1;
}

void replay_slot_infos_clear() { std::memset(g_replay_slot_infos, 0, sizeof g_replay_slot_infos); }

void replay_slot_info_fill(int record) {
    if (record < 0 || record >= MC_REPLAY_SLOTS) return;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&g_replay_slot_infos[record]);
    const auto copy_words = [&](int first, int last) {
        std::memcpy(bytes + 2 * first, pc_replay + 2 * first, static_cast<std::size_t>(2 * (last - first + 1)));
    };
    g_replay_slot_infos[record].state = SLOT_VALID;
    copy_words(1, 17);
    copy_words(19, 25);
    copy_words(27, 27);
    bytes[2 * 32] = 0;
    bytes[2 * 32 + 1] = 0;
}

int replay_slot_infos_next() {
    constexpr std::size_t part = SESSION_DATE_PART;
    ++pc_loaded_replay_id[part];
    const int next = pc_loaded_replay_id[part];
    if (next > REPLAY_PART_LAST) return REPLAY_NO_NEXT_PART;
    std::printf("--next no[%d]\n", next);
    for (int i = 0; i < MC_REPLAY_SLOTS; ++i) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&g_replay_slot_infos[i]);
        const std::uint8_t* id = bytes + SLOT_SESSION_OFFSET;
        std::printf("[%d][%d][%d][%d][%d]-[%d] no[%d]\n", id[0], id[1], id[2], id[3], id[4], id[5], i);
        if (g_replay_slot_infos[i].state == SLOT_VALID && std::memcmp(id, pc_loaded_replay_id, part) == 0 &&
            id[part] == next) {
            std::printf("[%d][%d][%d][%d][%d]-[%d] no[%d]\n", id[0], id[1], id[2], id[3], id[4], id[5], i + 1);
            return i + 1;
        }
    }
    return REPLAY_NO_NEXT_PART;
}

bool game_test_card_save_start() {
    if (runner_save_running || game_card_operation_running() || boot_card_load_pending()) return false;

    runner_save_running = true;
    g_mc_operation_done = 0;
    return true;
}

int game_test_card_save_frame() {
    if (!runner_save_running) return -1;
    // The runner's answer replaces the merged pads' new presses for this call alone: the game's
    // own input of the frame is back in place before anything else reads it.
    const PadButtons pressed = g_pad_trigger[2];
    g_pad_trigger[2] = runner_save_answer();
    runner_save_in_call = true;
    mc_autosave_update(MC_GAME_FILE);
    runner_save_in_call = false;
    g_pad_trigger[2] = pressed;
    if (g_mc_operation_done == 0) return 0;
    g_mc_operation_done = 0;
    runner_save_running = false;
    return g_mc_save_succeeded != 0 ? 1 : 2;
}

const std::uint8_t* game_test_card_file(std::size_t* size) {
    *size = CARD_GAME_FILE_BYTES;
    return g_mc_save_buf;
}

bool game_test_card_file_check(const std::uint8_t* bytes, std::size_t size) {
    if (size != mc_file_bytes(MC_GAME_FILE)) return false;
    std::uint32_t stored = 0;
    std::memcpy(&stored, bytes + MC_GAME_CHECKSUM_OFFSET, sizeof stored);  // little-endian, as the file holds it
    return stored == mc_checksum(bytes, MC_GAME_CHECKSUM_OFFSET);
}
