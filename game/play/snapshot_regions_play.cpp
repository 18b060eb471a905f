// Frame regions of the gameplay: game flow, collision, items and pickups, slowdown, score cells.
// Entries of the gameplay globals that do not exist yet go in at their place, in the order given.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/slowdown.hpp"

// Ship types and power styles, two-player state, g_stage with its doubled and quadrupled forms,
// loop, rank and its fractions, lives, play time, scroll line and step, the enemy signals, boss
// presence, the ids of the running tasks, the player slots.
constinit const FrameRegion pc_game_flow_regions[] = {
    frame_region(g_game_mode), frame_region(g_stage), frame_region(g_stage_x4), frame_region(g_loop),
    frame_region(g_stage_jump_state), frame_region(g_enemies_stopped), frame_region(g_side_scroll_x),
    frame_region(g_scroll_line), frame_region(g_stage_load_finished), frame_region(g_bomb_panel_seen),
    frame_region_end,
};

// Collision hit bits and bounds, the player-hit flag.
constinit const FrameRegion pc_collision_regions[] = {
    frame_region_end,
};

// The items and the item count.
constinit const FrameRegion pc_items_regions[] = {
    frame_region_end,
};

// The score pickups (and, in play-mode, the Ivory Crown pickups).
constinit const FrameRegion pc_pickups_regions[] = {
    frame_region_end,
};

// Boss shake frame and burst wait, then the boss shake offsets y and x. The second edition keeps
// this group empty.
constinit const FrameRegion pc_slowdown_regions[] = {
#if !EMBER_EDITION
    frame_region(g_boss_shake_y), frame_region(g_boss_shake_x),
#endif
    frame_region_end,
};

// Score cells, both ranking sets with names and texts, the rank insert buffers.
constinit const FrameRegion pc_score_cells_regions[] = {
    frame_region_end,
};
