// Frame regions of the front end: attract, ship select, stage clear, settings notice and the
// scripted demo input. Entries of globals that do not exist yet go in at their place, in order.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/frontend/attract.hpp"
#include "game/frontend/attract_demo.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/ending.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/frontend/name_entry.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/frontend/splash.hpp"
#include "game/frontend/staff_roll.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/play/pickups.hpp"
#include "game/play/stage_clear.hpp"
#include "game/saves/replay.hpp"

// The attract step and two start bytes.
constinit const FrameRegion pc_attract_regions[] = {
    frame_region(g_attract_demo), frame_region(g_attract_demo_step), frame_region(g_attract_demo_stage),
    frame_region(g_attract_demo_time), frame_region(g_attract_demo_playing), frame_region(attract_demo_start_state),
    frame_region(attract_demo_start_state_2), frame_region(g_attract_picture_frame), frame_region(demo_wait),
    frame_region(demo_input_index), frame_region(demo_input_ticks), frame_region(demo_buttons),
#if EMBER_EDITION
    frame_region(D_0028E810),
#endif
    frame_region(g_attract_step), frame_region(g_attract_start_mask), frame_region(g_attract_blink_timer),
    frame_region(g_attract_title_return), frame_region(g_p1_continue_count), frame_region(g_p2_continue_count),
    frame_region(g_ranking_opened_from_menu), frame_region(g_ranking_screen_state),
    frame_region(g_ranking_screen_time), frame_region(g_ranking_screen_fade),
    frame_region(g_continue_panels), frame_region(name_entry_state), frame_region(g_name_entry_sides_seen),
    frame_region_end,
};

// Ship select state, palette pulse, the loop choice of the ship select (play-mode: the Ivory
// Crown round select).
constinit const FrameRegion pc_ship_select_regions[] = {
    frame_region(g_select_screen_active),
    frame_region(g_ship_select_state), frame_region(g_select_doll_objects), frame_region(g_select_join_closed),
    frame_region(g_select_launch_music_started), frame_region(g_select_ships_started),
    frame_region(round_select_done), frame_region(single_loop_highlighted), frame_region(round_select_delay),
    frame_region(round_select_blink),
    frame_region(g_select_pulse_base_palette), frame_region(ship_select_palette_pulse_buffer),
    frame_region(ship_select_palette_pulse_state),
#if !EMBER_EDITION
    frame_region(g_ivory_crown_single_loop),
#endif
    frame_region_end,
};

// The stage clear screen state and counters, the game task id; the ending and the staff roll.
constinit const FrameRegion pc_stage_clear_regions[] = {
    frame_region(g_ending_started),
    frame_region(g_ending_work),
    frame_region(g_ending_script_offset),
    frame_region(g_ending_glyph_speed),
    frame_region(g_ending_wait),
    frame_region(g_ending_script_fade),
    frame_region(g_ending_glyph_pos),
    frame_region(g_ending_picture),
    frame_region(g_picture_change_state),
    frame_region(g_picture_change_next),
    frame_region(g_picture_change_group),
    frame_region(g_picture_change_fade),
    frame_region(g_ending_picture_blink_reload),
    frame_region(g_ending_picture_blink),
    frame_region(g_ending_picture_phase),
    frame_region(g_ending_offer_cursor),
    frame_region(g_ending_offer_time),
    frame_region(g_ending_offer_state),
#if !EMBER_EDITION
    frame_region(ending_glyph_priority),
    frame_region(ivory_crown_credits),
#endif
    frame_region(g_credits_roll),
    frame_region(g_stage_clear),
    frame_region(D_0028E95C),
    frame_region(D_0028E958),
    frame_region(D_0028E960),
    frame_region(D_0028E950),
    frame_region(D_0028E954),
    frame_region(g_stage_clear_screen_shown),
    frame_region(g_p1_stage_stars_small),
    frame_region(g_p1_stage_stars_large),
    frame_region(g_p2_stage_stars_small),
    frame_region(g_p2_stage_stars_large),
    frame_region(D_002BAE90),
#if EMBER_EDITION
    frame_region(ember_D_00290434),
    frame_region(ember_D_00290438),
    frame_region(ember_D_00290568),
#endif
    frame_region_end,
};

// Stage clear colour state, the stage door records.
constinit const FrameRegion pc_clear_color_regions[] = {
    frame_region(D_002BB430),
    frame_region(D_0028E784),
    frame_region(D_0028E794),
    frame_region(D_0028E788),
    frame_region(D_0028E78C),
    frame_region(stage_clear_colors_update_state),
    frame_region(D_0028E790),
    frame_region(g_stage_clear_color_index),
    frame_region(D_002BB470),
    frame_region_end,
};

// Door counters.
constinit const FrameRegion pc_clear_door_regions[] = {
    frame_region(D_002BB458),
    frame_region(stage_doors_clear_buffer),
    frame_region(D_0028E7A0),
    frame_region(D_0028E798),
    frame_region(D_0028E79C),
    frame_region_end,
};

// Settings notice state, the logo and the splash screens.
constinit const FrameRegion pc_notice_regions[] = {
    frame_region(g_settings_notice_time), frame_region(g_settings_notice_fade), frame_region(g_settings_notice_loaded),
    frame_region(g_settings_notice_shown), frame_region(settings_notice_begin_state),
    frame_region(g_logo_state), frame_region(g_logo_time), frame_region(g_logo_fade),
    frame_region(g_splash_step), frame_region(g_splash_timer),
    frame_region_end,
};

#if !EMBER_EDITION
// The Ivory Crown scripted demo input cursor: demo_input_index, demo_input_ticks, demo_wait,
// demo_buttons.
constinit const FrameRegion pc_demo_input_regions[] = {
    frame_region_end,
};
#endif

// The attract step picks the attract task's routine for the frame.
bool pc_frontend_regions_check(const IncomingRegions& incoming) {
    return incoming.value(g_attract_step) < ATTRACT_STEP_COUNT;
}
