// The headless runner's ways into the replays: arming a recording, the file image of a recorded
// part, the playback of a replay file, and the gameplay digest that compares them.
#include "game/game.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "game/frontend/attract.hpp"
#include "game/enemies/ground.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/menus/settings.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/clock.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"
#include "game/saves/replay_snapshot_local.hpp"

namespace {

constexpr std::uint8_t game_mode_arcade = 0;
constexpr std::uint8_t mode_recording = 1, mode_playback = 2, buffer_armed = 2, buffer_running = 1;
constexpr std::uint16_t task_replay = 20;
constexpr std::size_t phase_byte = 3, screen_byte = 5;

// The digest's work area: the player and the combat block (module data, never the stack: the
// blocks are large).
std::uint8_t digest_blocks[SNAPSHOT_PLAYER_BYTES + SNAPSHOT_COMBAT_BYTES];

}  // namespace

void game_test_replay_arm() { g_game_mode = game_mode_arcade; }

bool game_test_replay_record() {
    if (g_stage_load_finished == 0) return false;
    g_replay_mode = mode_recording;
    g_replay_buffer_state = buffer_armed;
    g_replay_begin_pending = 1;
    replay_begin_pending();
    return true;
}

const std::uint8_t* game_test_replay_file(std::size_t* size) {
    replay_file_image_make();
    *size = REPLAY_IMAGE_BYTES;
    return g_replay_file_loaded;
}

bool game_test_replay_play(const std::uint8_t* image, std::size_t size) {
    if (size != REPLAY_IMAGE_BYTES || !replay_file_image_check(image)) return false;
    std::memcpy(g_replay_file_loaded, image, REPLAY_IMAGE_BYTES);
    if (!replay_file_adopt()) return false;
    music_stop();
    sound_stop_effects();
    fades_reset();
    task_reset_all();
    frame_counters_reset();
    g_attract_demo = 0;
    g_game_mode = game_mode_arcade;
    g_replay_mode = mode_playback;
    reg_set_w(reg_d0, task_replay);
    task_start();
    arcade_byte_write(reg_a0, phase_byte, 0);
    arcade_byte_write(reg_a0, screen_byte, REPLAY_SCREEN_PLAYBACK_START);
    return true;
}

bool game_test_replay_position(std::uint32_t* used, std::uint8_t* last_input) {
    if (g_replay_buffer_state != buffer_running || g_replay_position == 0 ||
        g_replay_position > REPLAY_IMAGE_INPUT_BYTES) {
        return false;
    }
    const std::uint32_t last = g_replay_position - 1;
    *used = g_replay_position;
    *last_input = static_cast<std::uint8_t>(pc_replay[REPLAY_IMAGE_INPUT + last] ^
                                            pc_replay[REPLAY_IMAGE_KEY + last % REPLAY_KEY_BYTES]);
    return true;
}

std::uint64_t game_test_gameplay_digest() {
    std::uint8_t* const player = digest_blocks;
    std::uint8_t* const combat = digest_blocks + SNAPSHOT_PLAYER_BYTES;
    pc_player_state_capture(player);
    // The text layer is what the HUD shows, not play.
    std::memset(player + REPLAY_SNAPSHOT_TEXT_LAYER, 0, REPLAY_TEXT_LAYER_BYTES);
    pc_combat_capture(combat);
    // A stage-0 part plays back from the stage's line 56, past the opening's map loop and line
    // hold that the recorded game ran through. What that leaves different is no part of play: the
    // ring row of the ground layer that the next map row goes into (where the picture is kept in
    // the layer), and the words of a map loop that has ended (each loop sets them all anew).
    std::memset(player + REPLAY_SNAPSHOT_GROUND_STATE + offsetof(GroundState, map_row), 0,
                sizeof(GroundState::map_row));
    for (std::size_t plane = 0; plane < 2; ++plane) {
        const std::size_t list = SNAPSHOT_COMBAT_SCROLL_EVENTS + offsetof(ScrollEventState, planes) +
                                 plane * sizeof(ScrollListState);
        if (arcade_long_read(combat + list, offsetof(ScrollListState, loop_target)) != 0) continue;
        std::memset(combat + list + offsetof(ScrollListState, repeats), 0,
                    sizeof(ScrollListState) - offsetof(ScrollListState, repeats));
    }
    // The player slots keep the ids of their side's player, join and continue tasks: ids count the
    // tasks this run has started, so a playback's differ from the recorded game's. Whether a
    // side has such a task is play; which id it got is not.
    for (std::size_t side = 0; side < PLAYER_SLOT_COUNT; ++side) {
        std::uint8_t* const slot = player + replay_snapshot_detail::PLAYER_SLOTS + side * sizeof(PlayerSlot);
        for (const std::size_t id : {offsetof(PlayerSlot, player_task), offsetof(PlayerSlot, join_task),
                                     offsetof(PlayerSlot, continue_task)}) {
            const bool present = arcade_long_read(slot + id, 0) != 0;
            arcade_long_write(slot + id, 0, present ? 1 : 0);
        }
    }
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (const std::uint8_t byte : digest_blocks) hash = (hash ^ byte) * 0x100000001B3u;
    return hash;
}

void game_test_replay_save_on() {
    g_setting_replay_save = 1;
    std::memset(g_session_date, 0, sizeof g_session_date);
    if (clock_read(g_session_date) != 0) std::memset(g_session_date, 0, sizeof g_session_date);
}

int game_test_replay_slots_state() { return g_replay_slots_state; }

void game_test_replay_slot_row(int row, char* out, std::size_t size) {
    if (size == 0) return;
    out[0] = 0;
    if (row < 0 || row >= REPLAY_SLOT_ROWS) return;
    ReplaySlotRowText texts[REPLAY_SLOT_ROW_TEXTS];
    const int count =
        replay_slot_row_texts(row, reinterpret_cast<const std::uint8_t*>(&g_replay_slot_infos[row]), texts);
    std::size_t used = 0;
    for (int i = 0; i < count && used + 1 < size; ++i) {
        const int written = std::snprintf(out + used, size - used, i == 0 ? "%s" : " %s", texts[i].text);
        if (written < 0) break;
        used += static_cast<std::size_t>(written);
    }
}
