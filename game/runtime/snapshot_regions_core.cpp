// Frame regions of the runtime core (registers, frame counters, settings, pause and slowdown,
// vibration, pads and input, disc reads) and of the small front-end and menu globals that the
// system group carries. The video model, text and glyph globals have lists of their own
// (snapshot_regions_video.cpp, snapshot_regions_text.cpp).
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/edition/white_fade.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/splash.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/text/text_font.hpp"
#include "platform/host/arcade_address.hpp"

// The data registers, the scratch cells, the first save bank and the condition flag (the address
// registers hold only pointers of the running frame and are left out); the frame counters and the
// random cursor; the settings with the option pages' value buffers, the practice ranking and the
// autosave's step; pause with the input copy it puts back, slowdown, vibration and
// stage loading; the arcade ports, coins and credits; the sound layer's stored effect volume and
// channel, music fades and music start check.
constinit const FrameRegion pc_system_regions[] = {
    frame_region(reg_d0), frame_region(reg_d1), frame_region(reg_d2), frame_region(reg_d3),
    frame_region(reg_d4), frame_region(reg_d5), frame_region(reg_d6), frame_region(reg_d7),
    frame_region(reg_tmp), frame_region(reg_tmp1), frame_region(reg_tmp2), frame_region(reg_tmp3),
    frame_region(reg_tmp4), frame_region(reg_tmp5), frame_region(reg_tmp6), frame_region(reg_tmp7),
    frame_region(reg_save_d0), frame_region(reg_save_d1), frame_region(reg_save_d2), frame_region(reg_save_d3),
    frame_region(reg_save_d4), frame_region(reg_save_d5), frame_region(reg_save_d6), frame_region(reg_save_d7),
    frame_region(cond_flag),
    frame_region(g_game_frame), frame_region(g_frame_mod2), frame_region(g_frame_mod3),
    frame_region(g_frame_mod4), frame_region(g_frame_mod8), frame_region(g_frame_mod16),
    frame_region(rng_cursor),
    frame_region(g_setting_coin_mode), frame_region(g_setting_continue), frame_region(g_setting_demo_sound),
    frame_region(g_setting_chute_type), frame_region(g_setting_difficulty), frame_region(g_setting_extend),
    frame_region(g_setting_ship_stock), frame_region(g_setting_rapid_fire), frame_region(g_setting_wallpaper),
    frame_region(g_screen_wide), frame_region(g_display_offset_x), frame_region(g_display_offset_y),
    frame_region(g_stage_map_enabled), frame_region(g_pad_tate_rotate), frame_region(g_pad_vib_enabled),
    frame_region(g_pad_input_locked), frame_region(g_bgm_alternate_set), frame_region(g_setting_hitbox_display),
    frame_region(g_setting_hitbox_bullets_shown), frame_region(g_setting_start_round),
    frame_region(g_setting_loop_count), frame_region(g_setting_replay_save), frame_region(g_no_enemy_bullets), frame_region(g_menu_pad), frame_region(g_display_control),
    frame_region(g_splash_visible),
    frame_region(g_paused), frame_region(g_pause_lock_timer), frame_region(g_pause_player), frame_region(g_input_copy),
    frame_region(g_slowdown_setting), frame_region(g_slowdown_frame_state), frame_region(g_slowdown_timer),
    frame_region(g_game_frame_ran), frame_region(sys_init_state),
#if !EMBER_EDITION
    frame_region(g_boot_scratch),
#endif
    frame_region(g_pad_vib_state_p1), frame_region(g_pad_vib_state_p2), frame_region(g_pad_vib_power_p1),
    frame_region(g_pad_vib_power_p2), frame_region(g_pad_vib_timer_p1), frame_region(g_pad_vib_timer_p2),
    frame_region(g_pad_vib_saved_power_p1), frame_region(g_pad_vib_saved_power_p2),
    frame_region(g_pad_vib_saved_timer_p1), frame_region(g_pad_vib_saved_timer_p2),
    frame_region(g_pad_act_direct), frame_region(g_pad_act_align),
    frame_region(g_stage_load_state), frame_region(g_loaded_stage),
    frame_region(g_p1_btn_map_a), frame_region(g_p1_btn_map_b), frame_region(g_p1_btn_map_c),
    frame_region(g_p2_btn_map_a), frame_region(g_p2_btn_map_b), frame_region(g_p2_btn_map_c),
    frame_region(g_p1_btn_map_d), frame_region(g_p2_btn_map_d), frame_region(g_setting_screen_mode),
    frame_region(g_setting_screen_variant), frame_region(g_setting_autosave), frame_region(g_unlocked_options),
    frame_region(g_unlocked_options_shown), frame_region(g_stage_select_unlocked),
    frame_region(g_session_date), frame_region(g_session_stage_reached),
    frame_region(menu_game_option_adjust_buffer), frame_region(menu_save_load_adjust_buffer),
    frame_region(menu_debug_option_adjust_buffer), frame_region(menu_arcade_adjust_buffer),
    frame_region(menu_system_option_adjust_buffer), frame_region(g_practice_ranking),
    frame_region(g_autosave_step),
    frame_region(g_mc_operation_done), frame_region(g_mc_startup_flags), frame_region(g_mc_file_loaded),
    frame_region(g_arcade_input_port), frame_region(g_arcade_coin_port),
    frame_region(g_credit_display_last_coins), frame_region(g_p2_credits), frame_region(g_credit_display_last),
    frame_region(g_coin_counts), frame_region(g_coin_meter_1_pending), frame_region(g_coin_meter_2_pending), frame_region(g_coin_meter_3_pending),
    frame_region(g_coin_meter_4_pending), frame_region(g_coin_slot_1), frame_region(g_coin_slot_2),
    frame_region(g_p1_coin_price), frame_region(g_p2_coin_price), frame_region(g_coins_per_credit),
    frame_region(g_credits_per_coin), frame_region(g_p1_coins_shown), frame_region(g_p1_credits_shown),
    frame_region(g_p2_coins_shown), frame_region(g_p2_credits_shown), frame_region(g_coin_meter_state),
    frame_region(g_coin_meter_timer), frame_region(coin_inputs_update_state),
    frame_region(g_se_volume), frame_region(g_se_priority), frame_region(g_bgm_fade_state),
    frame_region(g_music_started),
    frame_region_end,
};

// The frame counter, the display reset flag, the full-screen fade, the stage map progress, the
// pad records and every pad word array, the glyph upload buffer, the splash file buffer (in the
// second edition followed by the white fade flag and the noise picture), the stage-map file
// buffer and the background tile pixels.
constinit const FrameRegion pc_stage_maps_regions[] = {
    frame_region(g_frame_counter), frame_region(g_display_reset_pending),
    frame_region(g_fade_state), frame_region(g_fade_alpha), frame_region(g_fade_step),
    frame_region(g_stage_map_progress),
    frame_region(g_pads), frame_region(g_pad_held), frame_region(g_pad_prev_held), frame_region(g_pad_trigger),
    frame_region(g_pad_repeat), frame_region(g_pad_repeat_timer), frame_region(g_pad_fast_repeat),
    frame_region(g_pad_fast_repeat_timer),
    frame_region(g_pad_dma_buf_0), frame_region(g_pad_dma_buf_1), frame_region(g_pad_dma_area),
    frame_link_region(g_pad_dma_buf),
    frame_region(g_glyph_upload_buf), frame_region(g_splash_file_buf),
#if EMBER_EDITION
    frame_region(g_fade_white), frame_region(g_noise_file_buf),
#endif
    frame_region(g_stage_map_file_buf),
    frame_region(g_bg_tile_pixels),
    frame_region_end,
};

// Held, pressed and previous input words of both players.
constinit const FrameRegion pc_input_regions[] = {
    frame_region(g_input_p1_held), frame_region(g_input_p2_held),
    frame_region(g_input_p1_pressed), frame_region(g_input_p2_pressed),
    frame_region(g_input_p1_previous), frame_region(g_input_p2_previous),
    frame_region_end,
};

// The screen mode the display is set up from.
constinit const FrameRegion pc_screen_mode_regions[] = {
    frame_region(g_screen_mode),
    frame_region_end,
};

// The asynchronous disc read: busy, state, retry timer, the byte count of the last read and the
// current file.
constinit const FrameRegion pc_cd_regions[] = {
    frame_region(g_cd_async_busy), frame_region(g_cd_async_state), frame_region(g_cd_retry_timer),
    frame_region(g_cd_last_read_size), frame_region(g_cd_file),
    frame_region_end,
};

bool pc_core_regions_check(const IncomingRegions& incoming) {
    // The pad driver reads the report through this cell: it must name one of its own buffers.
    const std::uint32_t pad_buffer = incoming.packed_link(&g_pad_dma_buf);
    const bool pad_buffer_known = pad_buffer == 0 || pad_buffer == pc_arcade_address_encode(g_pad_dma_buf_0) ||
                                  pad_buffer == pc_arcade_address_encode(g_pad_dma_buf_1) ||
                                  pad_buffer == pc_arcade_address_encode(g_pad_dma_area);
    // State numbers that select a step of their routine, and the pausing pad's index.
    const std::uint8_t* fades = incoming.bytes_of(g_bgm_fade_state, sizeof g_bgm_fade_state);
    for (std::size_t i = 0; i < std::size(g_bgm_fade_state); ++i) {
        if (!music_fade_slot_valid(IncomingRegions::element<MusicFadeSlot>(fades, i))) return false;
    }
    return pad_buffer_known && incoming.value(g_cd_async_state) <= 3 && incoming.value(g_cd_async_busy) <= 1 &&
           incoming.value(g_fade_state) <= 3 && incoming.value(g_pause_player) <= 1 &&
           settings_restore_valid(incoming.value(g_menu_pad), incoming.value(g_screen_mode),
                                  incoming.value(g_screen_wide)) &&
           screen_settings_restore_valid(incoming.value(g_setting_screen_mode),
                                         incoming.value(g_setting_screen_variant)) &&
           screen_settings_restore_valid(
               IncomingRegions::element<std::uint8_t>(
                   incoming.bytes_of(menu_system_option_adjust_buffer, MENU_VALUE_ROWS), SYSTEM_ROW_LEVER),
               0) &&
           incoming.value(g_setting_coin_mode) < COIN_MODE_COUNT &&
           coin_state_restore_valid(incoming.value(g_coin_slot_1).state, incoming.value(g_coin_slot_2).state,
                                    incoming.value(g_coin_meter_state)) &&
           test_mode_restore_valid(incoming.value(g_test_screen), incoming.value(g_test_screen_state),
                                   incoming.value(g_test_cursor));
}
