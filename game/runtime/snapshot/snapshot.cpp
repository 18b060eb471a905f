/*
 * Saves the running game into one flat buffer and puts it back, in three passes: capture, check
 * and apply. The buffer holds player, combat, task, replay, music and effects blocks at constant
 * offsets, plus the frame regions, whose size is asked for at run time. Capture zeroes the buffer
 * and copies the live globals into it, storing pointers as packed links. Check judges the stored
 * bytes before the game is touched, including facts that span blocks, such as which player tasks
 * will run. Apply overwrites the globals without repeating those tests, so it must follow a
 * successful check of the same buffer.
 */
#include "game/runtime/snapshot/snapshot.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/scroll_events.hpp"
#include "game/play/bullets.hpp"
#include "game/play/hud.hpp"
#include "game/play/options.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_snapshot.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/host/byte_io.hpp"

// The structured blocks hold only the globals that exist in the game so far; the rest of each
// block stays zero on capture and is not read back. The player block starts with the replay
// snapshot of the run state (the capture that recording uses), whose links the check judges
// before anything is installed.

namespace {

// Replay state values, one byte each, in this order from SNAPSHOT_REPLAY_STATE; the words of
// SNAPSHOT_REPLAY_WORDS follow them.
std::uint8_t* const replay_state_values[] = {&g_replay_mode, &g_replay_taken_over, &g_replay_buffer_state,
                                             &g_replay_file_finalized, &g_simulation_active,
                                             &g_replay_begin_pending, &g_replay_save_prompt_active,
                                             &g_replay_start_pending, &g_replay_save_asked,
                                             &g_replay_mode_begun, &g_replay_watch_after_run,
                                             &g_game_over_after_continue};
// Behind the bytes: the checksum (u32), the start scores' digit counts (u16); in the play-mode
// build the start scores (u32) and their high parts (u16), which the ember-mode build keeps among
// the menus' frame regions. The position is a frame region of the game flow.
constexpr std::size_t SNAPSHOT_REPLAY_WORDS = SNAPSHOT_REPLAY_STATE + 12;
// The second header follows the first without a gap, because capture and apply run through both
// with one seek.
constexpr std::size_t SNAPSHOT_REPLAY_HEADER_SAVED = SNAPSHOT_REPLAY_HEADER + REPLAY_HEADER_BYTES;
// These four bytes sit between the saved header and the state bytes, so they come before
// SNAPSHOT_REPLAY_WORDS in the block.
constexpr std::size_t SNAPSHOT_REPLAY_FADE_ID = SNAPSHOT_REPLAY_HEADER_SAVED + REPLAY_HEADER_BYTES;

// Field order and widths are the storage format and must match replay_words_read. The run takes 8
// bytes, or 20 with the start scores. Without the scores those 12 bytes keep the zeroes that
// pc_replay_frame_capture put there.
void replay_words_write(ByteWriter& state) {
    state.seek(SNAPSHOT_REPLAY_WORDS);
    state.u32le(g_replay_checksum);
    state.u16le(g_replay_start_p1_score_digits).u16le(g_replay_start_p2_score_digits);
#if !EMBER_EDITION
    state.u32le(g_replay_start_p1_score).u32le(g_replay_start_p2_score);
    state.u16le(g_replay_start_p1_score_billions).u16le(g_replay_start_p2_score_billions);
#endif
    // Needs its own seek, since the fade id lies in front of the words just written.
    state.seek(SNAPSHOT_REPLAY_FADE_ID).u32le(g_replay_fade_id);
}

// Every read moves the cursor on, so a field added or dropped here but not in replay_words_write
// shifts the ones after it.
void replay_words_read(ByteReader& state) {
    state.seek(SNAPSHOT_REPLAY_WORDS);
    g_replay_checksum = state.u32le();
    g_replay_start_p1_score_digits = state.u16le();
    g_replay_start_p2_score_digits = state.u16le();
#if !EMBER_EDITION
    g_replay_start_p1_score = state.u32le();
    g_replay_start_p2_score = state.u32le();
    g_replay_start_p1_score_billions = state.u16le();
    g_replay_start_p2_score_billions = state.u16le();
#endif
    g_replay_fade_id = state.seek(SNAPSHOT_REPLAY_FADE_ID).u32le();
}

// The combat block's plain ranges: a global and its place in the block.
struct CombatRange {
    // Not const, because pc_combat_apply writes through the same pointer that pc_combat_capture
    // reads.
    void* global;
    std::size_t size;
    // Counted from the start of the combat block, not of the whole buffer.
    std::size_t offset;
};
// Capture and apply both walk this table, so a new entry is saved and restored together. The
// copies are raw bytes in the host's layout, and neither loop tests for overlap: an entry must
// have its own space in the block. The six counters take two bytes each, at +0 to +10.
const CombatRange combat_ranges[] = {
    {&g_scroll_events, sizeof g_scroll_events, SNAPSHOT_COMBAT_SCROLL_EVENTS},
    {g_scenery.objects, sizeof g_scenery.objects, SNAPSHOT_COMBAT_SCENERY},
    {g_enemy_slots, sizeof g_enemy_slots, SNAPSHOT_COMBAT_ENEMY_SLOTS},
    {g_enemy_entities, sizeof g_enemy_entities, SNAPSHOT_COMBAT_ENEMY_ENTITIES},
    {g_spare_entities, sizeof g_spare_entities, SNAPSHOT_COMBAT_SPARE_ENTITIES},
    {g_spawn_requests, sizeof g_spawn_requests, SNAPSHOT_COMBAT_SPAWN_REQUESTS},
    {&g_spawn_request_spare, sizeof g_spawn_request_spare, SNAPSHOT_COMBAT_SPAWN_REQUEST_SPARE},
    {&g_stage_enemy_cursor, sizeof g_stage_enemy_cursor, SNAPSHOT_COMBAT_ENEMY_CURSOR},
    {&g_spawn_request_end, 2, SNAPSHOT_COMBAT_SPAWN_REQUEST_END},
    {&g_enemy_count, 2, SNAPSHOT_COMBAT_ENEMY_COUNTERS},
    {&g_enemy_count_second, 2, SNAPSHOT_COMBAT_ENEMY_COUNTERS + 2},
    {&D_0028E7EC, 2, SNAPSHOT_COMBAT_ENEMY_COUNTERS + 4},
    {&D_0028E7E0, 2, SNAPSHOT_COMBAT_ENEMY_COUNTERS + 6},
    {&D_0028E7DC, 2, SNAPSHOT_COMBAT_ENEMY_COUNTERS + 8},
    {&D_0028E7D8, 2, SNAPSHOT_COMBAT_ENEMY_COUNTERS + 10},
};
// These sizes must equal the distance to the next offset. An array that grew without its offsets
// moving would overwrite its neighbour on capture, so the build stops instead.
static_assert(sizeof g_scenery.objects == SNAPSHOT_COMBAT_SCENERY_LINK - SNAPSHOT_COMBAT_SCENERY);
static_assert(sizeof g_enemy_slots == SNAPSHOT_COMBAT_ENEMY_ENTITIES - SNAPSHOT_COMBAT_ENEMY_SLOTS);
static_assert(sizeof g_enemy_entities == SNAPSHOT_COMBAT_SPARE_ENTITIES - SNAPSHOT_COMBAT_ENEMY_ENTITIES);
static_assert(sizeof g_spare_entities == SNAPSHOT_COMBAT_SPAWN_REQUESTS - SNAPSHOT_COMBAT_SPARE_ENTITIES);
static_assert(sizeof g_spawn_requests == SNAPSHOT_COMBAT_SPAWN_REQUEST_SPARE - SNAPSHOT_COMBAT_SPAWN_REQUESTS);
// The cursor ends exactly where the bullets begin, which closes the chain of ranges.
static_assert(SNAPSHOT_COMBAT_ENEMY_CURSOR + sizeof g_stage_enemy_cursor == SNAPSHOT_COMBAT_BULLETS);

// The player tasks of a task block that the next frames run: a busy slot or a queued start
// request of type 2 (player 1's) or 3 (player 2's) whose id no queued stop request names (the
// stops are served before the next run). runs: the task's first-call mark (bit 0 of byte +2, the
// byte the player task reads) is set, so that the task runs the update on its record as a ship.
// keeps: the task has still to make its first call, which spawns the ship, and keeps the record
// and the level links (byte +7 set: the second loop's start).
constexpr std::uint16_t PLAYER1_TASK_TYPE = 2, PLAYER2_TASK_TYPE = 3;
// Byte offsets inside a task slot; the id at +0x4C is compared as four raw bytes.
constexpr std::size_t PLAYER_TASK_STARTED_BYTE = 2, PLAYER_TASK_KEEP_BYTE = 7, TASK_ID_BYTE = 0x4C;
// Reads the saved task block, not the live tasks. Index 0 is player 1 and index 1 player 2. A
// flag, once set, stays set whatever later slots hold. A task with neither the first-call mark nor
// byte +7 set raises no flag.
void player_tasks_running(std::span<const std::uint8_t, TASK_STATE_BYTES> tasks, bool runs[2], bool keeps[2]) {
    runs[0] = runs[1] = keeps[0] = keeps[1] = false;
    ByteReader in{tasks.data(), tasks.size()};
    const auto queued = [&](std::size_t used) {
        // Turns a byte count into a slot count: three slots' worth of bytes gives 3, and a partial
        // slot is dropped. The clamp keeps an oversized stored count from sending the loops beyond
        // TASK_SLOT_COUNT slots.
        return std::min<std::size_t>(in.seek(used).u16le() / TASK_SLOT_BYTES, TASK_SLOT_COUNT);
    };
    const std::size_t started = queued(TASK_STATE_START_USED), stopped = queued(TASK_STATE_STOP_USED);
    // True if a queued stop request carries the id of the slot at this offset; such a task is gone
    // before it could run again.
    const auto stopping = [&](std::size_t at) {
        const std::uint8_t* id = tasks.data() + at + TASK_ID_BYTE;
        for (std::size_t i = 0; i < stopped; ++i)
            if (std::memcmp(tasks.data() + TASK_STATE_STOP_REQUESTS + i * TASK_SLOT_BYTES, id, 4) == 0) return true;
        return false;
    };
    const auto look = [&](std::size_t at) {
        const std::uint16_t type = in.seek(at).u16le();
        // Gives 1 for every type but 2, so side has a meaning only after the test below has thrown
        // out types other than 2 and 3.
        const std::size_t side = (type & 0xFF) == PLAYER1_TASK_TYPE ? 0 : 1;
        if ((type & TASK_TYPE_BUSY) == 0 || ((type & 0xFF) != PLAYER1_TASK_TYPE && (type & 0xFF) != PLAYER2_TASK_TYPE) ||
            stopping(at))
            return;
        // The mark is tested first: a task that has made its first call counts as running even if
        // byte +7 is set.
        if (tasks[at + PLAYER_TASK_STARTED_BYTE] & 1)
            runs[side] = true;
        else if (tasks[at + PLAYER_TASK_KEEP_BYTE] != 0)
            keeps[side] = true;
    };
    // Active slots are scanned in full, as the busy test drops the free ones. Start requests are
    // scanned up to the used count, so leftovers behind it are ignored.
    for (std::size_t i = 0; i < TASK_SLOT_COUNT; ++i) look(TASK_STATE_ACTIVE + i * TASK_SLOT_BYTES);
    for (std::size_t i = 0; i < started; ++i) look(TASK_STATE_START_REQUESTS + i * TASK_SLOT_BYTES);
}

}  // namespace

// The zeroing comes first because the writers below leave gaps, which would otherwise carry old
// bytes of the buffer into the snapshot.
void pc_combat_capture(std::uint8_t* block) {
    std::memset(block, 0, SNAPSHOT_COMBAT_BYTES);
    effects_state_capture(block);
    for (const CombatRange& range : combat_ranges) std::memcpy(block + range.offset, range.global, range.size);
    // The scenery link is packed: a pointer outside the module is fatal.
    const std::uint32_t link = g_scenery.setups == nullptr
                                   ? 0
                                   : pc_arcade_address_encode(reinterpret_cast<const void*>(g_scenery.setups));
    ByteWriter{block, SNAPSHOT_COMBAT_BYTES}.seek(SNAPSHOT_COMBAT_SCENERY_LINK).u32le(link);
    std::memcpy(block + SNAPSHOT_COMBAT_BULLETS, &g_bullets, sizeof g_bullets);
}

// Judges the block without changing the game. The spawn request end must lie within its limit and
// on a request boundary: two whole requests can pass, two requests and one byte cannot. A scenery
// link of 0, written for a null pointer, passes the range test.
bool pc_combat_check(const std::uint8_t* block) {
    ByteReader r{block, SNAPSHOT_COMBAT_BYTES};
    const std::uint16_t spawn_end = r.seek(SNAPSHOT_COMBAT_SPAWN_REQUEST_END).u16le();
    return r.seek(SNAPSHOT_COMBAT_SCENERY_LINK).u32le() <= pc_arcade_image_size &&
           spawn_end <= COMBAT_SPAWN_REQUEST_END_LIMIT && spawn_end % COMBAT_SPAWN_REQUEST_BYTES == 0 &&
           bullets_block_check(block + SNAPSHOT_COMBAT_BULLETS) && effects_state_check(block) &&
           pc_enemies_combat_check(block);
}

// Overwrites live combat state and reports no failure, so the block must have passed
// pc_combat_check.
void pc_combat_apply(const std::uint8_t* block) {
    effects_state_apply(block);
    for (const CombatRange& range : combat_ranges) std::memcpy(range.global, block + range.offset, range.size);
    ByteReader r{block, SNAPSHOT_COMBAT_BYTES};
    // The pointer travels as a link because a native address need not be valid in another run. It
    // is therefore absent from combat_ranges and restored by hand.
    g_scenery.setups = static_cast<const Routine*>(pc_arcade_address_decode(r.seek(SNAPSHOT_COMBAT_SCENERY_LINK).u32le()));
    std::memcpy(&g_bullets, block + SNAPSHOT_COMBAT_BULLETS, sizeof g_bullets);
}

// The replay snapshot holds the first part of both player records. The tails copied after it add
// the next bytes, up to +0x70, and the last part of both option sets.
void pc_player_state_capture(std::uint8_t* block) {
    std::memset(block, 0, SNAPSHOT_PLAYER_BYTES);
    capture_replay_snapshot(block + SNAPSHOT_PLAYER_OFFSET, 0);
    // The distance between the two tail offsets is the tail length, so moving one offset changes
    // how much of both records is copied.
    constexpr std::size_t tail = SNAPSHOT_PLAYER2_TAIL - SNAPSHOT_PLAYER1_TAIL;
    // The cast to bytes matters: g_player1 is made of 16-bit words, and adding the offset to it
    // directly would land twice as far in.
    std::memcpy(block + SNAPSHOT_PLAYER1_TAIL, reinterpret_cast<const std::uint8_t*>(g_player1) +
                SNAPSHOT_PLAYER_RECORD_TAIL_FROM, tail);
    std::memcpy(block + SNAPSHOT_PLAYER2_TAIL, reinterpret_cast<const std::uint8_t*>(g_player2) +
                SNAPSHOT_PLAYER_RECORD_TAIL_FROM, tail);
    std::memcpy(block + SNAPSHOT_OPTIONS1_TAIL, reinterpret_cast<const std::uint8_t*>(g_p1_options) +
                SNAPSHOT_OPTION_SET_TAIL_FROM, SNAPSHOT_OPTION_SET_TAIL_BYTES);
    std::memcpy(block + SNAPSHOT_OPTIONS2_TAIL, reinterpret_cast<const std::uint8_t*>(g_p2_options) +
                SNAPSHOT_OPTION_SET_TAIL_FROM, SNAPSHOT_OPTION_SET_TAIL_BYTES);
    ByteWriter w{block, SNAPSHOT_PLAYER_BYTES};
    // A null pointer is stored as 0 without calling the encoder.
    w.seek(SNAPSHOT_BOSS_HP_LINK).u32le(g_boss_hp ? pc_arcade_address_encode(g_boss_hp) : 0);
    w.seek(SNAPSHOT_BASE_RANKS_LINK).u32le(pc_stage_base_ranks_link());
    w.seek(SNAPSHOT_RNG_CURSOR).u16le(rng_cursor);
}

// Needs the task block because what the replay snapshot must satisfy depends on which sides have a
// ship running. The keeps flags are computed along the way but matter only to
// pc_player_state_regions_check.
bool pc_player_state_check(const std::uint8_t* block, std::span<const std::uint8_t, TASK_STATE_BYTES> tasks,
                           bool playback_waits) {
    ByteReader r{block, SNAPSHOT_PLAYER_BYTES};
    const std::uint32_t boss_hp_link = r.seek(SNAPSHOT_BOSS_HP_LINK).u32le();
    const std::uint32_t base_ranks_link = r.seek(SNAPSHOT_BASE_RANKS_LINK).u32le();
    bool runs[2], keeps[2];
    player_tasks_running(tasks, runs, keeps);
    return boss_hp_link <= pc_arcade_image_size && pc_stage_base_ranks_link_check(base_ranks_link) &&
           replay_snapshot_play_check(block + SNAPSHOT_PLAYER_OFFSET, runs, playback_waits);
}

// Some player fields are stored twice, in the replay snapshot and in the frame regions, and apply
// installs the regions last. Requiring equal copies ensures that the values judged in the player
// block are the ones the game ends up with.
bool pc_player_state_regions_check(const std::uint8_t* block, const std::uint8_t* regions,
                                   std::span<const std::uint8_t, TASK_STATE_BYTES> tasks) {
    // Finds the stored bytes of a global by the address of the live one. The regions must already
    // have passed pc_frame_regions_check, which pc_snapshot_fixed_check runs earlier.
    const IncomingRegions incoming(regions);
    const std::uint8_t* snapshot = block + SNAPSHOT_PLAYER_OFFSET;
    constexpr std::size_t fields = pr::fields_end;  // what the replay snapshot holds of a record
    static_assert(fields == SNAPSHOT_PLAYER_RECORD_TAIL_FROM);
    const std::pair<const std::uint16_t*, std::size_t> records[] = {{g_player1, REPLAY_SNAPSHOT_PLAYER1},
                                                                    {g_player2, REPLAY_SNAPSHOT_PLAYER2}};
    for (const auto& [record, at] : records)
        if (std::memcmp(incoming.bytes_of(record, fields), snapshot + at, fields) != 0) return false;
    // The order is that of the links in the replay snapshot, as the index gives the place: player
    // 2's weapon link has index 2 and lies 2 * sizeof(ArcadeLong) behind the first.
    const ArcadeLong* links[] = {&g_p1_weapon_level_data, &g_p1_option_level_data, &g_p2_weapon_level_data,
                                 &g_p2_option_level_data};
    for (std::size_t i = 0; i < std::size(links); ++i) {
        const std::size_t at = REPLAY_SNAPSHOT_LEVEL_LINKS + i * sizeof(ArcadeLong);
        if (std::memcmp(incoming.bytes_of(links[i], sizeof(ArcadeLong)), snapshot + at, sizeof(ArcadeLong)) != 0)
            return false;
    }
    // The links against the ships that follow them, the sides' choices among them.
    bool runs[2], keeps[2];
    player_tasks_running(tasks, runs, keeps);
    // Ship type and power style come from the incoming regions, because the live globals still
    // belong to the game about to be replaced.
    const ReplaySideChoice choices[2] = {
        {incoming.value(g_p1_ship_type), incoming.value(g_p1_power_style), keeps[0]},
        {incoming.value(g_p2_ship_type), incoming.value(g_p2_power_style), keeps[1]}};
    return replay_snapshot_level_links_check(snapshot, choices);
}

// Mirrors pc_player_state_capture. The tails start where the record fields of the replay snapshot
// end, so the two parts of a record join without overlap. Links are decoded untested, so
// pc_player_state_check must have accepted them.
void pc_player_state_apply(const std::uint8_t* block) {
    replay_snapshot_load(block + SNAPSHOT_PLAYER_OFFSET);
    constexpr std::size_t tail = SNAPSHOT_PLAYER2_TAIL - SNAPSHOT_PLAYER1_TAIL;
    std::memcpy(reinterpret_cast<std::uint8_t*>(g_player1) + SNAPSHOT_PLAYER_RECORD_TAIL_FROM,
                block + SNAPSHOT_PLAYER1_TAIL, tail);
    std::memcpy(reinterpret_cast<std::uint8_t*>(g_player2) + SNAPSHOT_PLAYER_RECORD_TAIL_FROM,
                block + SNAPSHOT_PLAYER2_TAIL, tail);
    std::memcpy(reinterpret_cast<std::uint8_t*>(g_p1_options) + SNAPSHOT_OPTION_SET_TAIL_FROM,
                block + SNAPSHOT_OPTIONS1_TAIL, SNAPSHOT_OPTION_SET_TAIL_BYTES);
    std::memcpy(reinterpret_cast<std::uint8_t*>(g_p2_options) + SNAPSHOT_OPTION_SET_TAIL_FROM,
                block + SNAPSHOT_OPTIONS2_TAIL, SNAPSHOT_OPTION_SET_TAIL_BYTES);
    ByteReader r{block, SNAPSHOT_PLAYER_BYTES};
    // Read from inside the replay snapshot, hence the two offsets added together; the other values
    // below have places of their own in the block.
    g_boss_hp_bar_move_count = r.seek(SNAPSHOT_PLAYER_OFFSET + REPLAY_SNAPSHOT_BOSS_HP_BAR_MOVE_COUNT).u16le();
    g_boss_hp = static_cast<std::uint16_t*>(pc_arcade_address_decode(r.seek(SNAPSHOT_BOSS_HP_LINK).u32le()));
    pc_stage_base_ranks_link_apply(r.seek(SNAPSHOT_BASE_RANKS_LINK).u32le());
    rng_cursor = r.seek(SNAPSHOT_RNG_CURSOR).u16le();
}

// The two replay images are copied raw, while headers and state go through the writer in
// little-endian order.
void pc_replay_frame_capture(std::uint8_t* block) {
    std::memset(block, 0, SNAPSHOT_REPLAY_BYTES);
    std::memcpy(block + SNAPSHOT_REPLAY_WORKING_IMAGE, pc_replay, sizeof pc_replay);
    std::memcpy(block + SNAPSHOT_REPLAY_FILE_IMAGE, g_replay_file_loaded, sizeof g_replay_file_loaded);
    ByteWriter state{block, SNAPSHOT_REPLAY_BYTES};
    state.seek(SNAPSHOT_REPLAY_HEADER);
    for (const std::uint16_t word : g_replay_header) state.u16le(word);
    // Continues where the first header ended; a seek or an extra field between the loops would
    // break SNAPSHOT_REPLAY_HEADER_SAVED.
    for (const std::uint16_t word : g_replay_header_saved) state.u16le(word);
    // Skips the four bytes of the fade id, which replay_words_write fills.
    state.seek(SNAPSHOT_REPLAY_STATE);
    // The table order fixes the byte positions: mode is byte 0 and buffer state byte 2, where the
    // two checks below look for them.
    for (const std::uint8_t* value : replay_state_values) state.u8(*value);
    replay_words_write(state);
}

// Tells pc_player_state_check whether playback is selected with its buffer state still 0: state
// bytes 2, x, 0 give true and 2, x, 1 give false. It reads the stored block, since the live replay
// mode may differ.
bool pc_replay_playback_waits(const std::uint8_t* block) {
    ByteReader state{block, SNAPSHOT_REPLAY_BYTES};
    const std::uint8_t mode = state.seek(SNAPSHOT_REPLAY_STATE).u8();
    // The skip passes the taken-over flag at byte 1.
    const std::uint8_t buffer_state = state.skip(1).u8();
    return mode == 2 && buffer_state == 0;
}

// A new mode or buffer state needs these limits raised, or snapshots that carry it are refused.
bool pc_replay_frame_check(const std::uint8_t* block) {
    // Mode 0-2 and buffer state 0-3 select the recording and playback steps; 3 is a recording held
    // by the pause menu, which a state saved while paused carries.
    ByteReader state{block, SNAPSHOT_REPLAY_BYTES};
    const std::uint8_t mode = state.seek(SNAPSHOT_REPLAY_STATE).u8();
    const std::uint8_t buffer_state = state.skip(1).u8();
    return mode <= 2 && buffer_state <= 3;
}

// Reads in the order pc_replay_frame_capture writes. The state bytes go straight into the globals,
// so pc_replay_frame_check must have accepted the mode and buffer state.
void pc_replay_frame_apply(const std::uint8_t* block) {
    std::memcpy(pc_replay, block + SNAPSHOT_REPLAY_WORKING_IMAGE, sizeof pc_replay);
    std::memcpy(g_replay_file_loaded, block + SNAPSHOT_REPLAY_FILE_IMAGE, sizeof g_replay_file_loaded);
    ByteReader state{block, SNAPSHOT_REPLAY_BYTES};
    state.seek(SNAPSHOT_REPLAY_HEADER);
    for (std::uint16_t& word : g_replay_header) word = state.u16le();
    for (std::uint16_t& word : g_replay_header_saved) word = state.u16le();
    state.seek(SNAPSHOT_REPLAY_STATE);
    for (std::uint8_t* value : replay_state_values) *value = state.u8();
    replay_words_read(state);
}

// Pins the offsets as numbers. A size change earlier in the block would move them and make
// snapshots of the former layout read wrong bytes; here it stops the build.
static_assert(SNAPSHOT_PLAYER_REPLAY_SNAPSHOT_BYTES == REPLAY_SNAPSHOT_BYTES &&
              SNAPSHOT_PLAYER1_TAIL == REPLAY_SNAPSHOT_BYTES && SNAPSHOT_OPTIONS1_TAIL == 21840 &&
              SNAPSHOT_PLAYER_SLOTS == 21864 && SNAPSHOT_BOSS_HP_LINK == 21872 && SNAPSHOT_RNG_CURSOR == 21880);
// The tail must reach the exact end of an option set, or its last bytes would go unsaved.
static_assert(SNAPSHOT_OPTION_SET_TAIL_FROM + SNAPSHOT_OPTION_SET_TAIL_BYTES == OPTION_SET_BYTES);
static_assert(SNAPSHOT_PLAYER_RECORD_TAIL_FROM + SNAPSHOT_PLAYER2_TAIL - SNAPSHOT_PLAYER1_TAIL == 0x70,
              "the record tails end at +0x70; the rest of each record is a frame region");

static_assert(SNAPSHOT_REPLAY_FILE_IMAGE == SNAPSHOT_REPLAY_WORKING_IMAGE + PC_REPLAY_BYTES);
static_assert(SNAPSHOT_REPLAY_HEADER == SNAPSHOT_REPLAY_FILE_IMAGE + CARD_REPLAY_FILE_BYTES);
static_assert(SNAPSHOT_REPLAY_STATE == SNAPSHOT_REPLAY_HEADER + 2 * REPLAY_HEADER_BYTES + 4,
              "the saved header and the result menu's fade handle lie between");
// The twelve state bytes fill the space up to the words exactly, so a thirteenth fails here until
// SNAPSHOT_REPLAY_WORDS moves.
static_assert(SNAPSHOT_REPLAY_STATE + std::size(replay_state_values) <= SNAPSHOT_REPLAY_WORDS);
// The 20 bytes are the checksum (4), two digit counts (4), two scores (8) and their two high parts
// (4).
static_assert(SNAPSHOT_REPLAY_WORDS + 20 <= SNAPSHOT_REPLAY_BYTES, "the words fit the block");
static_assert(SNAPSHOT_REPLAY_FADE_ID + 4 == SNAPSHOT_REPLAY_STATE);

// Callers size the buffer with this; capture and check refuse a buffer of another length.
std::size_t pc_snapshot_fixed_size() { return SNAPSHOT_FIXED_BYTES + pc_frame_regions_size(); }

// A wrong size returns false with the buffer untouched. A later failure also returns false but
// leaves the buffer partly filled, so its contents must then be discarded.
bool pc_snapshot_fixed_capture(std::uint8_t* fixed, std::size_t size) {
    const std::size_t regions = pc_frame_regions_size();
    if (size != SNAPSHOT_FIXED_BYTES + regions) return false;
    std::memset(fixed, 0, size);
    pc_player_state_capture(fixed + SNAPSHOT_PLAYER_OFFSET);
    pc_combat_capture(fixed + SNAPSHOT_COMBAT_OFFSET);
    pc_tasks_capture(std::span<std::uint8_t, TASK_STATE_BYTES>(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES));
    pc_replay_frame_capture(fixed + SNAPSHOT_REPLAY_OFFSET);
    // The chain stops at the first failure: if the regions cannot be captured, music and effects
    // are not attempted.
    return pc_frame_regions_capture(fixed + SNAPSHOT_REGIONS_OFFSET, regions) &&
           pc_snapshot_music_capture(fixed + SNAPSHOT_MUSIC_OFFSET) &&
           pc_snapshot_effects_capture(fixed + SNAPSHOT_EFFECTS_OFFSET);
}

// The order carries meaning. The size test comes first, as the offsets below rely on it, and the
// regions are checked before they are compared with the player block. The game's state is replaced
// only by the apply step, so a refused snapshot can simply be dropped.
bool pc_snapshot_fixed_check(const std::uint8_t* fixed, std::size_t size) {
    const std::size_t regions = pc_frame_regions_size();
    if (size != SNAPSHOT_FIXED_BYTES + regions) return false;
    const std::span<const std::uint8_t, TASK_STATE_BYTES> tasks(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES);
    // The word right behind the frame regions must be zero, as the memset in capture leaves it.
    return ByteReader{fixed, size}.seek(SNAPSHOT_REGIONS_OFFSET + regions).u32le() == 0 &&
           pc_combat_check(fixed + SNAPSHOT_COMBAT_OFFSET) && pc_tasks_check(tasks) &&
           pc_player_state_check(fixed + SNAPSHOT_PLAYER_OFFSET, tasks,
                                 pc_replay_playback_waits(fixed + SNAPSHOT_REPLAY_OFFSET)) &&
           pc_replay_frame_check(fixed + SNAPSHOT_REPLAY_OFFSET) &&
           pc_frame_regions_check(fixed + SNAPSHOT_REGIONS_OFFSET, regions) &&
           pc_player_state_regions_check(fixed + SNAPSHOT_PLAYER_OFFSET, fixed + SNAPSHOT_REGIONS_OFFSET, tasks) &&
           pc_snapshot_music_check(fixed + SNAPSHOT_MUSIC_OFFSET) &&
           pc_snapshot_effects_check(fixed + SNAPSHOT_EFFECTS_OFFSET);
}

// The size must have passed pc_snapshot_fixed_check: the subtraction is unsigned and would wrap
// for a value below SNAPSHOT_FIXED_BYTES. A false result comes from music or effects, when tasks,
// combat, player, replay and regions are already installed; nothing is rolled back.
bool pc_snapshot_fixed_apply(const std::uint8_t* fixed, std::size_t size) {
    const std::size_t regions = size - SNAPSHOT_FIXED_BYTES;
    pc_tasks_apply(std::span<const std::uint8_t, TASK_STATE_BYTES>(fixed + SNAPSHOT_TASK_OFFSET, TASK_STATE_BYTES));
    pc_combat_apply(fixed + SNAPSHOT_COMBAT_OFFSET);
    pc_player_state_apply(fixed + SNAPSHOT_PLAYER_OFFSET);
    pc_replay_frame_apply(fixed + SNAPSHOT_REPLAY_OFFSET);
    // Runs after the player block, so fields held by both finish with the regions' copy, which the
    // check found equal.
    pc_frame_regions_apply(fixed + SNAPSHOT_REGIONS_OFFSET, regions);
    return pc_snapshot_music_apply(fixed + SNAPSHOT_MUSIC_OFFSET) &&
           pc_snapshot_effects_apply(fixed + SNAPSHOT_EFFECTS_OFFSET);
}
