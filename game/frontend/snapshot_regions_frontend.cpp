// Frame regions of the front end: attract, ship select, stage clear, settings notice and the
// scripted demo input. Entries of globals that do not exist yet go in at their place, in order.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/frontend/attract.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/frontend/select_screens.hpp"

// The attract step and two start bytes.
constinit const FrameRegion pc_attract_regions[] = {
    frame_region(g_attract_demo), frame_region(D_0028DF08), frame_region(g_attract_demo_stage),
#if EMBER_EDITION
    frame_region(D_0028E810),
#endif
    frame_region_end,
};

// Ship select state, palette pulse, the loop choice of the ship select (play-mode: the Ivory
// Crown round select).
constinit const FrameRegion pc_ship_select_regions[] = {
    frame_region(g_select_screen_active),
#if !EMBER_EDITION
    frame_region(g_ivory_crown_single_loop),
#endif
    frame_region_end,
};

// The stage clear screen state and counters, the game task id.
constinit const FrameRegion pc_stage_clear_regions[] = {
    frame_region(g_ending_started),
    frame_region_end,
};

// Stage clear colour state, the stage door records.
constinit const FrameRegion pc_clear_color_regions[] = {
    frame_region_end,
};

// Door counters.
constinit const FrameRegion pc_clear_door_regions[] = {
    frame_region_end,
};

// Settings notice state.
constinit const FrameRegion pc_notice_regions[] = {
    frame_region_end,
};

#if !EMBER_EDITION
// The Ivory Crown scripted demo input cursor: demo_input_index, demo_input_ticks, demo_wait,
// demo_buttons.
constinit const FrameRegion pc_demo_input_regions[] = {
    frame_region_end,
};
#endif
