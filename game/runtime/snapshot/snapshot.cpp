#include "game/runtime/snapshot/snapshot.hpp"

#include <cstring>
#include <span>

#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

// The structured blocks hold only the globals that exist in the game so far; the rest of each
// block stays zero on capture and is not read back. The owners of the missing globals (the replay
// snapshot of the run state, option sets and player slots, the enemy, bullet and effect arrays,
// the replay headers and position) fill in their parts at the offsets of snapshot.hpp.

namespace {

std::uint16_t get_u16le(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

std::uint32_t get_u32le(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void put_u16le(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// Replay state values, one byte each, in this order from SNAPSHOT_REPLAY_STATE.
std::uint8_t* const replay_state_values[] = {&g_replay_mode, &g_replay_taken_over, &g_replay_buffer_state,
                                             &g_replay_file_finalized, &g_simulation_active};

bool tasks_check(const std::uint8_t* block) {
    // The scheduler's own restore is the one judge of its block and changes nothing when it
    // refuses; when it accepts, the running tables go straight back in (they are the scheduler's
    // own, so it takes them again).
    static std::uint8_t running[TASK_STATE_BYTES];
    pc_tasks_capture(std::span<std::uint8_t, TASK_STATE_BYTES>(running, TASK_STATE_BYTES));
    if (!pc_tasks_restore(std::span<const std::uint8_t, TASK_STATE_BYTES>(block, TASK_STATE_BYTES))) return false;
    pc_tasks_restore(std::span<const std::uint8_t, TASK_STATE_BYTES>(running, TASK_STATE_BYTES));
    return true;
}

}  // namespace

void pc_combat_capture(std::uint8_t* block) {
    std::memset(block, 0, SNAPSHOT_COMBAT_BYTES);
    // The enemy, bullet and effect arrays are added here at their offsets as they arrive; the
    // scenery link is packed (pc_arcade_address_encode: a pointer outside the module is fatal).
}

bool pc_combat_check(const std::uint8_t* block) {
    const std::uint16_t spawn_end = get_u16le(block + SNAPSHOT_COMBAT_SPAWN_REQUEST_END);
    return get_u32le(block + SNAPSHOT_COMBAT_SCENERY_LINK) <= pc_arcade_image_size &&
           spawn_end <= COMBAT_SPAWN_REQUEST_END_LIMIT && spawn_end % COMBAT_SPAWN_REQUEST_BYTES == 0;
}

bool pc_combat_restore(const std::uint8_t* block) { return pc_combat_check(block); }

void pc_player_state_capture(std::uint8_t* block) {
    std::memset(block, 0, SNAPSHOT_PLAYER_BYTES);
    constexpr std::size_t tail = PLAYER_RECORD_BYTES - SNAPSHOT_PLAYER_RECORD_TAIL_FROM;
    std::memcpy(block + SNAPSHOT_PLAYER1_TAIL, reinterpret_cast<const std::uint8_t*>(g_player1) +
                SNAPSHOT_PLAYER_RECORD_TAIL_FROM, tail);
    std::memcpy(block + SNAPSHOT_PLAYER2_TAIL, reinterpret_cast<const std::uint8_t*>(g_player2) +
                SNAPSHOT_PLAYER_RECORD_TAIL_FROM, tail);
    put_u16le(block + SNAPSHOT_RNG_CURSOR, rng_cursor);
}

bool pc_player_state_check(const std::uint8_t* block) {
    return get_u32le(block + SNAPSHOT_BOSS_HP_LINK) <= pc_arcade_image_size &&
           get_u32le(block + SNAPSHOT_BASE_RANKS_LINK) <= pc_arcade_image_size;
}

bool pc_player_state_restore(const std::uint8_t* block) {
    if (!pc_player_state_check(block)) return false;
    constexpr std::size_t tail = PLAYER_RECORD_BYTES - SNAPSHOT_PLAYER_RECORD_TAIL_FROM;
    std::memcpy(reinterpret_cast<std::uint8_t*>(g_player1) + SNAPSHOT_PLAYER_RECORD_TAIL_FROM,
                block + SNAPSHOT_PLAYER1_TAIL, tail);
    std::memcpy(reinterpret_cast<std::uint8_t*>(g_player2) + SNAPSHOT_PLAYER_RECORD_TAIL_FROM,
                block + SNAPSHOT_PLAYER2_TAIL, tail);
    rng_cursor = get_u16le(block + SNAPSHOT_RNG_CURSOR);
    return true;
}

void pc_replay_frame_capture(std::uint8_t* block) {
    std::memset(block, 0, SNAPSHOT_REPLAY_BYTES);
    std::memcpy(block + SNAPSHOT_REPLAY_WORKING_IMAGE, pc_replay, sizeof pc_replay);
    std::memcpy(block + SNAPSHOT_REPLAY_FILE_IMAGE, g_replay_file_loaded, sizeof g_replay_file_loaded);
    std::uint8_t* state = block + SNAPSHOT_REPLAY_STATE;
    for (const std::uint8_t* value : replay_state_values) *state++ = *value;
}

bool pc_replay_frame_check(const std::uint8_t* block) {
    // Mode 0-2 and buffer state 0-2 select the recording and playback steps.
    const std::uint8_t* state = block + SNAPSHOT_REPLAY_STATE;
    return state[0] <= 2 && state[2] <= 2;
}

bool pc_replay_frame_restore(const std::uint8_t* block) {
    if (!pc_replay_frame_check(block)) return false;
    std::memcpy(pc_replay, block + SNAPSHOT_REPLAY_WORKING_IMAGE, sizeof pc_replay);
    std::memcpy(g_replay_file_loaded, block + SNAPSHOT_REPLAY_FILE_IMAGE, sizeof g_replay_file_loaded);
    const std::uint8_t* state = block + SNAPSHOT_REPLAY_STATE;
    for (std::uint8_t* value : replay_state_values) *value = *state++;
    return true;
}

static_assert(SNAPSHOT_REPLAY_FILE_IMAGE == SNAPSHOT_REPLAY_WORKING_IMAGE + PC_REPLAY_BYTES);
static_assert(SNAPSHOT_REPLAY_STATE == SNAPSHOT_REPLAY_FILE_IMAGE + CARD_REPLAY_FILE_BYTES);
static_assert(SNAPSHOT_REPLAY_STATE + std::size(replay_state_values) <= SNAPSHOT_REPLAY_BYTES);

std::size_t pc_snapshot_fixed_size() { return SNAPSHOT_FIXED_BYTES + pc_frame_regions_size(); }

bool pc_snapshot_fixed_capture(std::uint8_t* fixed, std::size_t size) {
    const std::size_t regions = pc_frame_regions_size();
    if (size != SNAPSHOT_FIXED_BYTES + regions) return false;
    std::memset(fixed, 0, size);
    pc_player_state_capture(fixed + SNAPSHOT_PLAYER_OFFSET);
    pc_combat_capture(fixed + SNAPSHOT_COMBAT_OFFSET);
    pc_tasks_capture(std::span<std::uint8_t, TASK_STATE_BYTES>(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES));
    pc_replay_frame_capture(fixed + SNAPSHOT_REPLAY_OFFSET);
    return pc_frame_regions_capture(fixed + SNAPSHOT_REGIONS_OFFSET, regions) &&
           pc_snapshot_music_capture(fixed + SNAPSHOT_MUSIC_OFFSET) &&
           pc_snapshot_effects_capture(fixed + SNAPSHOT_EFFECTS_OFFSET);
}

bool pc_snapshot_fixed_check(const std::uint8_t* fixed, std::size_t size) {
    const std::size_t regions = pc_frame_regions_size();
    if (size != SNAPSHOT_FIXED_BYTES + regions) return false;
    return get_u32le(fixed + SNAPSHOT_REGIONS_OFFSET + regions) == 0 &&
           pc_combat_check(fixed + SNAPSHOT_COMBAT_OFFSET) && tasks_check(fixed + SNAPSHOT_TASK_OFFSET) &&
           pc_player_state_check(fixed + SNAPSHOT_PLAYER_OFFSET) &&
           pc_replay_frame_check(fixed + SNAPSHOT_REPLAY_OFFSET) &&
           pc_frame_regions_check(fixed + SNAPSHOT_REGIONS_OFFSET, regions) &&
           pc_snapshot_music_check(fixed + SNAPSHOT_MUSIC_OFFSET) &&
           pc_snapshot_effects_check(fixed + SNAPSHOT_EFFECTS_OFFSET);
}

bool pc_snapshot_fixed_restore(const std::uint8_t* fixed, std::size_t size) {
    if (!pc_snapshot_fixed_check(fixed, size)) return false;
    const std::size_t regions = size - SNAPSHOT_FIXED_BYTES;
    // Every block passed its check, so the game's own blocks go in whole; only a service hook
    // (music, effects) may still refuse here.
    pc_tasks_restore(std::span<const std::uint8_t, TASK_STATE_BYTES>(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES));
    pc_combat_restore(fixed + SNAPSHOT_COMBAT_OFFSET);
    pc_player_state_restore(fixed + SNAPSHOT_PLAYER_OFFSET);
    pc_replay_frame_restore(fixed + SNAPSHOT_REPLAY_OFFSET);
    pc_frame_regions_restore(fixed + SNAPSHOT_REGIONS_OFFSET, regions);
    return pc_snapshot_music_restore(fixed + SNAPSHOT_MUSIC_OFFSET) &&
           pc_snapshot_effects_restore(fixed + SNAPSHOT_EFFECTS_OFFSET) && pc_snapshot_indices_valid();
}

bool pc_snapshot_indices_valid() {
    // The task queues' byte counts and the spawn-request end are checked with their blocks.
    return pc_core_regions_valid() && pc_video_regions_valid() && pc_text_regions_valid();
}
