// The run start state of a replay image (the player side when the second-loop select began) and
// the snapshot's text layer at a playback start.
//
// The start state holds a subset of the snapshot's fields in a shorter layout: runs of fields
// that lie in the same order in both. It is filled from a snapshot captured into scratch space,
// and loaded by patching those runs into a snapshot of the cleared game and loading that.
#include "game/saves/replay.hpp"

#include <cstring>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/items.hpp"
#include "game/play/pickups.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/layers.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif

namespace {

struct Run {
    std::size_t start_state, snapshot, size;
};
// Start-state offset, snapshot offset, bytes.
constexpr Run runs[] = {
    {0x000, 0x0C0A, 0x0D0},  // bees, bee value step, stage stars, both player records
    {0x0D0, 0x312C, 0x020},  // player 1's then player 2's afterimage counters
    {0x0F0, 0x314C, 0x040},  // MAXIMUM levels to the laser bomb's hit position
    {0x130, 0x3190, 0x056},  // the laser bomb's push-back to the lives
    {0x188, 0x31E8, 0x008},  // play time, damage blink, name entry players
    {0x190, 0x31FC, 0x022},  // enemy signals, boss present
    {0x1B4, 0x327C, 0x19A},  // scores, score cells, chain blocks, boss hits, boss bar flags
    {0x34E, 0x3428, 0x022},  // hit counts and hyper timers of both sides, hyper text slide
    {0x370, 0x344A, 0x00C},  // hyper level, hyper in effect, hyper items
    {0x37C, 0x34D8, 0x004},  // pending hyper items
    {0x380, 0x34DC, 0x00E},  // boss hyper wait to the score task flag
    {0x390, 0x34EC, 0x014},  // hyper effect sprites, frames, flags, delays
};
constexpr std::size_t ivory_single_loop_byte = 0x186;

constexpr bool runs_fit() {
    std::size_t end = 0;
    for (const Run& run : runs) {
        if (run.start_state < end || run.snapshot + run.size > REPLAY_SNAPSHOT_BYTES) return false;
        end = run.start_state + run.size;
    }
    return end == REPLAY_START_STATE_BYTES;
}
static_assert(runs_fit(), "the runs lie in order inside both records and end with the start state");

std::uint8_t* start_state() { return pc_replay + REPLAY_IMAGE_START_STATE; }

void game_clear() {
    game_objects_clear();
    game_state_clear();
    pickups_clear();
    scores_reset();
    score_cells_init();
    players_clear();
}

}  // namespace

void replay_start_state_save() {
    std::uint8_t snapshot[REPLAY_SNAPSHOT_BYTES];
    capture_replay_snapshot(snapshot, 0);
    for (const Run& run : runs) std::memcpy(start_state() + run.start_state, snapshot + run.snapshot, run.size);
#if !EMBER_EDITION
    if (ivory_crown_active()) start_state()[ivory_single_loop_byte] = static_cast<std::uint8_t>(g_ivory_crown_single_loop);
#endif
}

void replay_start_state_load() {
    game_clear();
    std::uint8_t snapshot[REPLAY_SNAPSHOT_BYTES];
    capture_replay_snapshot(snapshot, 0);
    for (const Run& run : runs) std::memcpy(snapshot + run.snapshot, start_state() + run.start_state, run.size);
    // A start state whose links do not hold is not loaded: the game stays cleared.
    if (!replay_snapshot_links_check(snapshot)) return;
    replay_snapshot_load(snapshot);
#if !EMBER_EDITION
    if (ivory_crown_active()) g_ivory_crown_single_loop = start_state()[ivory_single_loop_byte] == 1 ? 1 : 0;
#endif
}

void replay_text_layer_load(const std::uint8_t* snapshot) {
    static_assert(sizeof g_text_layer == REPLAY_TEXT_LAYER_BYTES);
    std::memcpy(g_text_layer, snapshot + REPLAY_SNAPSHOT_TEXT_LAYER, REPLAY_TEXT_LAYER_BYTES);
}
