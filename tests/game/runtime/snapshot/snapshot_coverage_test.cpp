// Every writable global of the edition's game module is in the gameplay snapshot (a frame region or
// a structured block) or on the written list of what the snapshot leaves out, with the reason. The
// module file's symbol table names the globals. The region lists are those of the same game
// objects, linked into this program; this program's own symbol table names the globals they point
// at, so that the two files meet by name.
#include <cxxabi.h>
#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "tests/support/elf_symbols.hpp"

namespace {

// A global as the tables name it: "name" for a global of the whole module, "file.cpp:name" for one
// that only its source file sees (names of those repeat across files).
struct Listed {
    // Compared character for character with WritableGlobal::key, so it has to be spelled the way
    // writable_globals builds that key: the demangled name, including "(anonymous namespace)::",
    // and for a static inside a function the whole signature, as in
    // "bgm.cpp:pc_bgm_virtual_play(unsigned int)::discard". A misspelled entry shows up twice in
    // the result: the real global as missing and the entry as stale.
    const char* global;
    // Written for the reader of the tables. The test decides by the name alone, so rewording a
    // reason changes no result, and a reason that no longer holds is not noticed by the test
    // either.
    const char* reason;
};

// Globals that a structured block of the snapshot holds.
const Listed block_globals[] = {
    {"active_tasks", "task block"},
    {"start_requests", "task block"},
    {"stop_requests", "task block"},
    {"dummy_task", "task block"},
    {"g_task_last_id", "task block"},
    {"g_task_start_requests_used", "task block"},
    {"g_task_stop_requests_used", "task block"},
    {"g_stage_base_ranks", "player block: the base-rank link"},
    {"pc_replay", "replay block: the working replay image"},
    {"g_replay_file_loaded", "replay block: the replay file image"},
    {"g_replay_mode", "replay block: state values"},
    {"g_replay_taken_over", "replay block: state values"},
    {"g_replay_buffer_state", "replay block: state values"},
    {"g_replay_file_finalized", "replay block: state values"},
    {"g_simulation_active", "replay block: state values"},
    {"g_replay_begin_pending", "replay block: state values"},
    {"g_replay_save_prompt_active", "replay block: state values"},
    {"g_replay_start_pending", "replay block: state values"},
    {"g_replay_save_asked", "replay block: state values"},
    {"g_replay_mode_begun", "replay block: state values"},
    {"g_replay_watch_after_run", "replay block: state values"},
    {"g_game_over_after_continue", "replay block: state values"},
    {"g_replay_checksum", "replay block: state words"},
    {"g_replay_start_p1_score_digits", "replay block: state words"},
    {"g_replay_start_p2_score_digits", "replay block: state words"},
    {"g_replay_header_saved", "replay block: the saved header"},
    {"g_replay_fade_id", "replay block: the result menu's fade handle"},
#if !EMBER_EDITION
    {"g_replay_start_p1_score", "replay block: state words"},
    {"g_replay_start_p2_score", "replay block: state words"},
    {"g_replay_start_p1_score_billions", "replay block: state words"},
    {"g_replay_start_p2_score_billions", "replay block: state words"},
#endif
    {"g_boss_hp", "player block: the boss hit-point link"},
    {"g_p1_options", "player block: the replay snapshot and the option set tails"},
    {"g_p2_options", "player block: the replay snapshot and the option set tails"},
    {"g_player_afterimages", "player block: the replay snapshot"},
    {"D_0029E390", "player block: the replay snapshot (player 1's shots)"},
    {"D_0029EA50", "player block: the replay snapshot (player 2's shots)"},
    {"g_p1_laser_entities", "player block: the replay snapshot"},
    {"g_p2_laser_entities", "player block: the replay snapshot"},
    {"g_p1_laser_segments", "player block: the replay snapshot"},
    {"g_p2_laser_segments", "player block: the replay snapshot"},
    {"D_0029D730", "player block: the replay snapshot (player 1's laser impact)"},
    {"D_0029D710", "player block: the replay snapshot (player 2's laser impact)"},
    {"g_bomb_entities", "player block: the replay snapshot"},
    {"g_laser_bomb_hit_entity", "player block: the replay snapshot (its entity link)"},
    {"g_bullets", "combat block: the enemy bullets and their control words"},
    {"g_replay_header", "replay block: the header in effect"},
    {"g_explosion_pool", "combat block: the explosions and the spare record"},
    {"g_sparks", "combat block: both spark halves"},
    {"g_spark_count", "combat block: behind the sparks"},
    {"g_wrecks", "combat block: the wrecks"},
    {"g_wreck_count", "combat block: the wreck words"},
    {"g_wreck_same_x_allowance", "combat block: the wreck words"},
    {"g_wreck_kind1_allowance", "combat block: the wreck words"},
    {"g_debris", "combat block: the debris"},
    {"g_debris_count", "combat block: behind the debris"},
    {"debris_spawn_state", "combat block: the debris spawn word"},
    {"gs_texture.cpp:(anonymous namespace)::images", "image store"},
    {"bgm.cpp:(anonymous namespace)::music",
     "music block: the tracks' records; the rest is the service's worker, lock, streams and disc handle"},
    {"sfx.cpp:(anonymous namespace)::mixer",
     "effects block: the voices and the cursor; the rest is the loaded sounds and the device stream"},
    {"g_scroll_events", "combat block"},
    {"g_scenery", "combat block: the objects and the setup table's link"},
    {"g_enemy_slots", "combat block"},
    {"g_enemy_entities", "combat block"},
    {"g_spare_entities", "combat block"},
    {"g_spawn_requests", "combat block"},
    {"g_spawn_request_spare", "combat block"},
    {"g_stage_enemy_cursor", "combat block"},
    {"g_spawn_request_end", "combat block"},
    {"g_enemy_count", "combat block"},
    {"g_enemy_count_second", "combat block"},
    {"D_0028E7EC", "combat block"},
    {"D_0028E7E0", "combat block"},
    {"D_0028E7DC", "combat block"},
    {"D_0028E7D8", "combat block"},
};

// Writable globals that the snapshot leaves out on purpose.
const Listed left_out[] = {
    // Work words that the ending's and the game flow's state clears zero and nothing reads.
    {"ending_state_clear_buffer", "zeroed by the ending's state clear, read by nothing"},
    {"ending_state_clear_buffer_2", "zeroed by the ending's state clear, read by nothing"},
    {"g_game_flow_debug_value", "zeroed by the game flow's debug clear, read by nothing"},
    {"game_flow_debug_clear_state", "zeroed by the game flow's debug clear, read by nothing"},
    {"game_flow_debug_clear_state_2", "zeroed by the game flow's debug clear, read by nothing"},
    {"game_flow_debug_clear_state_3", "zeroed by the game flow's debug clear, read by nothing"},
    // The register file: the snapshot keeps the data registers, the scratch cells, save bank 1's
    // data registers and the condition flag.
    {"reg_a0", "address register: a pointer of the running frame only"},
    {"reg_a1", "address register"},
    {"reg_a2", "address register"},
    {"reg_a3", "address register"},
    {"reg_a4", "address register"},
    {"reg_a5", "address register"},
    {"reg_a6", "address register"},
    {"reg_atmp", "address scratch cell of one routine"},
    {"reg_call_target", "the routine being called, set by each call"},
    {"reg_save_a0", "address cell of save bank 1"},
    {"reg_save_a1", "address cell of save bank 1"},
    {"reg_save_a2", "address cell of save bank 1"},
    {"reg_save_a3", "address cell of save bank 1"},
    {"reg_save_a4", "address cell of save bank 1"},
    {"reg_save_a5", "address cell of save bank 1"},
    {"reg_save_a6", "address cell of save bank 1"},
    {"reg_save_atmp", "address cell of save bank 1"},
    {"reg_save2_d0", "save bank 2: kept only inside the routine that saved it"},
    {"reg_save2_d1", "save bank 2"},
    {"reg_save2_d2", "save bank 2"},
    {"reg_save2_d3", "save bank 2"},
    {"reg_save2_d4", "save bank 2"},
    {"reg_save2_d5", "save bank 2"},
    {"reg_save2_d6", "save bank 2"},
    {"reg_save2_d7", "save bank 2"},
    {"reg_save2_a0", "save bank 2"},
    {"reg_save2_a1", "save bank 2"},
    {"reg_save2_a2", "save bank 2"},
    {"reg_save2_a3", "save bank 2"},
    {"reg_save2_a4", "save bank 2"},
    {"reg_save2_a5", "save bank 2"},
    {"reg_save2_a6", "save bank 2"},
    {"reg_save3_d0", "save bank 3: kept only inside the routine that saved it"},
    {"reg_save3_d1", "save bank 3"},
    {"reg_save3_d2", "save bank 3"},
    {"reg_save3_d3", "save bank 3"},
    {"reg_save3_d4", "save bank 3"},
    {"reg_save3_d5", "save bank 3"},
    {"reg_save3_d6", "save bank 3"},
    {"reg_save3_d7", "save bank 3"},
    {"reg_save3_a0", "save bank 3"},
    {"reg_save3_a1", "save bank 3"},
    {"reg_save3_a2", "save bank 3"},
    {"reg_save3_a3", "save bank 3"},
    {"reg_save3_a4", "save bank 3"},
    {"reg_save3_a5", "save bank 3"},
    {"reg_save3_a6", "save bank 3"},
    {"reg_save4_d0", "save bank 4: kept only inside the routine that saved it"},
    {"reg_save4_d1", "save bank 4"},
    {"reg_save4_d2", "save bank 4"},
    {"reg_save4_d3", "save bank 4"},
    {"reg_save4_d4", "save bank 4"},
    {"reg_save4_d5", "save bank 4"},
    {"reg_save4_d6", "save bank 4"},
    {"reg_save4_d7", "save bank 4"},
    {"reg_save4_a0", "save bank 4"},
    {"reg_save4_a1", "save bank 4"},
    {"reg_save4_a2", "save bank 4"},
    {"reg_save4_a3", "save bank 4"},
    {"reg_save4_a4", "save bank 4"},
    {"reg_save4_a5", "save bank 4"},
    {"reg_save4_a6", "save bank 4"},

    // Set by the boot and not changed after it; quick states are served only once the boot has
    // ended, and the disc tables describe the disc of the running session.
    {"boot_phase", "the boot's step, at its end whenever a quick state is served"},
    {"g_bgm_files", "disc file table located at boot"},
    {"g_data_files", "disc file table located at boot"},
    {"g_stage_bg_files", "disc file table located at boot"},
    {"g_replay_files", "disc file table located at boot"},
    {"g_replay_file_headers", "the disc's demo replay headers, read at boot"},
    {"text_font.cpp:(anonymous namespace)::font_buffer", "the font file, read at boot"},
    {"g_font_file_buf", "points at the font buffer from the boot on"},
    {"g_font_glyph_data", "points at the font buffer from the boot on"},
    {"g_stage_sprite_buf", "points at g_stage_sprite_area from the boot on"},
    {"g_sprite_images", "the sprite records as the boot's sprite load leaves them"},
    {"g_sprite_image_count", "set by the boot's sprite load"},
    {"g_sprite_pixels", "the sprite pixels as the boot's sprite load leaves them"},
    {"g_sprite_pixels_bytes", "set by the boot's sprite load"},
    {"g_sprite_image_area", "the sprite records, read at boot"},
    {"g_sprite_pixel_area", "the sprite pixels, read at boot"},
    {"g_sprite_image_ok", "the records' check, made when the boot's sprite load ends"},
    {"g_frame_file_buf", "the card-message frame picture, read at boot"},
    {"g_arcade_zoom_table", "set at boot; nothing reads it"},
    {"g_arcade_zoom_port", "set at boot; nothing reads it"},
    {"g_menu_wallpapers_1", "the first menu wallpaper's palette, loaded at boot"},
    {"g_menu_page_item_counts", "the menu pages' row counts, set for the edition at boot"},
    {"g_menu_main_items", "menu texts, chosen for the edition at boot"},
    {"g_menu_main_help", "menu texts, chosen for the edition at boot"},
#if !EMBER_EDITION
    {"g_menu_launch_ask", "menu texts, chosen for the edition at boot"},
    {"g_menu_launch_warning", "menu texts, chosen for the edition at boot"},
#endif
    {"g_menu_extend_names", "menu texts, chosen for the edition at boot"},
    {"g_menu_simulation_items", "menu texts, chosen for the edition at boot"},
    {"g_menu_simulation_help", "menu texts, chosen for the edition at boot"},
    {"g_dma_gif", "the GIF DMA channel, taken at start-up"},

    // What the memory card holds, not the game's state: a quick state is served only while the card
    // is idle, and after a restore the autosave compares the restored settings with the card's.
    {"g_mc_save_buf", "the game file's buffer, filled by a card load and written by a card save"},
    {"settings_snapshot", "the autosave's copy of the settings and rankings the card holds"},
    {"g_mc_dir_names", "the card names of the run's edition, set at boot"},
    {"g_mc_dir_patterns", "the card names of the run's edition, set at boot"},
    {"g_mc_file_paths", "the card names of the run's edition, set at boot"},
    {"g_mc_ivory_dir_names", "the card names of the run's edition, set at boot"},
    {"g_mc_ivory_dir_patterns", "the card names of the run's edition, set at boot"},
    {"g_mc_ivory_file_paths", "the card names of the run's edition, set at boot"},
    {"g_mc_game_icon_file", "read from the disc at boot"},
    {"g_mc_replay_icon_file", "read from the disc at boot"},
    {"g_mc_game_icon_size", "read from the disc at boot"},
    {"g_mc_replay_icon_size", "read from the disc at boot"},
    {"g_mc_icon", "built by each card write just before it is written"},
    {"card_directory", "filled by each card listing, read in the frame that collects it"},
    {"card_load_tasks.cpp:(anonymous namespace)::read_kept",
     "a card read's copy of the buffer it fills, put back when the read is refused; quick states are "
     "served only while the card is idle"},

    // Tables the game reads and never writes; writable data because they keep the arcade layout.
    {"g_task_table", "the task types' priorities"},
    {"g_default_palette", "fixed colour table"},
    {"g_default_text_palette", "fixed colour table"},
    {"palette_white", "fixed colour table"},
    {"palette_black", "fixed colour table"},
    {"text_palette_0", "fixed colour table"},
    {"text_palette_1", "fixed colour table"},
    {"text_palette_2", "fixed colour table"},
    {"text_palette_3", "fixed colour table"},
    {"text_palette_4", "fixed colour table"},
    {"player_starts", "fixed start positions; its lives links are stored at boot"},
    {"bullet_type_records", "link table stored at boot"},
    {"entity_draw_by_layer_routines", "link table stored at boot"},
    {"sprite_draw_by_layer_routines", "link table stored at boot"},
    {"D_0025AE50", "link table stored at boot"},
    {"g_explosion_test_labels", "link table stored at boot"},
    {"small_tank_draw_routines", "link table stored at boot"},
    {"D_00242020", "tank template; its link slots are stored at boot"},
    {"stage2_boss_enter_flash", "palette script; its link slots are stored at boot"},
    {"stage2_boss_fade_palettes", "palette script; its link slots are stored at boot"},
    {"D_002698B0", "palette script; its link slots are stored at boot"},
    {"D_00263C80", "palette script; its link slots are stored at boot"},
    {"D_002639B0", "palette script; its link slots are stored at boot"},
    {"D_00263C70", "palette script; its link slots are stored at boot"},
    {"D_00263C90", "palette script; its link slots are stored at boot"},
    {"D_00263CF0", "palette script; its link slots are stored at boot"},
    {"D_00269840", "palette script; its link slots are stored at boot"},
    {"D_00269920", "palette script; its link slots are stored at boot"},
    {"D_00242070", "tank template; its link slots are stored at boot"},
    {"D_002420A8", "link table stored at boot"},
    {"D_002638B0", "templates and animation list; its link slots are stored at boot"},
    {"D_00263B80", "templates and animation list; its link slots are stored at boot"},
    {"large_tank_entities", "templates and animation list; its link slots are stored at boot"},
    {"hatch_gunner_entities", "templates and animation list; its link slots are stored at boot"},
    {"small_tank_a_state", "fixed start words; its link slots are stored at boot"},
    {"small_tank_b_state", "fixed start words; its link slots are stored at boot"},
    {"g_debug_number", "developer word: nothing in the game writes it"},
    {"bullet_type_setup_routines", "link table stored at boot"},
    {"bullet_move_routines", "link table stored at boot"},
    {"D_0024EBC0", "link table stored at boot"},
    {"D_0024EDB0", "link table stored at boot"},
    {"D_0024EF30", "fixed look table; its speed-jump links are stored at boot"},
    {"explosion_scripts", "fixed effect table; its frame-list links are stored at boot"},
    {"explosion_scripts_b", "fixed effect table; its frame-list links are stored at boot"},
    {"debris_random_patterns", "fixed effect table; its frame-list links are stored at boot"},
    {"debris_random_patterns_8", "fixed effect table; its frame-list links are stored at boot"},
    {"debris_random_patterns_9", "fixed effect table; its frame-list links are stored at boot"},
    {"debris_random_patterns_10", "fixed effect table; its frame-list links are stored at boot"},
    {"debris_random_patterns_11", "fixed effect table; its frame-list links are stored at boot"},
    {"debris_random_patterns_12", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_laser", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_bomb_0", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_bomb_1", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_bomb_2", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_00", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_01", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_02", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_03", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_04", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_05", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_06", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_07", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_08", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_09", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_10", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_11", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_12", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_13", "fixed effect table; its frame-list links are stored at boot"},
    {"spark_setup_shot_14", "fixed effect table; its frame-list links are stored at boot"},
    {"wreck_setup_0", "fixed effect table; its frame-list links are stored at boot"},
    {"wreck_setup_1", "fixed effect table; its frame-list links are stored at boot"},
    {"wreck_setup_2", "fixed effect table; its frame-list links are stored at boot"},
    {"wreck_setup_3", "fixed effect table; its frame-list links are stored at boot"},
    {"player_weapon_tables", "fixed table; its level links are stored at boot"},
    {"D_0025F5F0", "the fixed stage palette list; its colour links are stored at boot"},
    {"D_00255EE0", "the fixed explosion sequence; its links are stored at boot"},
    {"D_002576C0", "fixed option or laser table; its links are stored at boot"},
    {"laser_glow_templates", "fixed option or laser table; its links are stored at boot"},
    {"laser_option_glow_frame_sets", "fixed option or laser table; its links are stored at boot"},
    {"laser_option_glow_sets", "fixed option or laser table; its links are stored at boot"},
    {"option_hyper_param", "fixed option or laser table; its links are stored at boot"},
    {"option_hyper_params", "fixed option or laser table; its links are stored at boot"},
    {"option_hyper_sprite_a_00", "fixed option or laser table; its links are stored at boot"},
    {"option_hyper_sprite_b_", "fixed option or laser table; its links are stored at boot"},
    {"option_hyper_sprites_a", "fixed option or laser table; its links are stored at boot"},
    {"option_hyper_sprites_b", "fixed option or laser table; its links are stored at boot"},
    {"option_power_value", "fixed option or laser table; its links are stored at boot"},
    {"option_power_values", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_a_00", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_a_00_", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_a_01", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_a_01_", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_a_tables", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_b_00", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_b_00_", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_b_01", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_b_01_", "fixed option or laser table; its links are stored at boot"},
    {"option_sprites_b_tables", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_param", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_params", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_sprite_a_", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_sprites_a", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_sprites_b_00", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_sprites_b_00_", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_sprites_b_01", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_sprites_b_01_", "fixed option or laser table; its links are stored at boot"},
    {"option_strong_sprites_b_tables", "fixed option or laser table; its links are stored at boot"},
    {"option_style_param", "fixed option or laser table; its links are stored at boot"},
    {"option_style_params", "fixed option or laser table; its links are stored at boot"},
    {"option_shot_list_1_templates", "fixed option shot table; its links are stored at boot"},
    {"option_shot_list_2_templates", "fixed option shot table; its links are stored at boot"},
    {"option_shot_list_3_templates", "fixed option shot table; its links are stored at boot"},
    {"option_shot_list_4_templates", "fixed option shot table; its links are stored at boot"},
    {"option_shot_list_entries", "fixed option shot table; its links are stored at boot"},
    {"option_shot_lists", "fixed option shot table; its links are stored at boot"},
    {"wide_option_placement_records", "fixed option shot table; its links are stored at boot"},
    {"wide_option_placements", "fixed option shot table; its links are stored at boot"},
    {"p1_maximum_level_texts", "fixed table; its colour links are stored at boot"},
    {"p2_maximum_level_texts", "fixed table; its colour links are stored at boot"},
    {"ship0_shot_list_1_templates", "fixed shot templates; their frame-list links are stored at boot"},
    {"ship0_shot_list_2_templates", "fixed shot templates; their frame-list links are stored at boot"},
    {"ship0_shot_list_3_templates", "fixed shot templates; their frame-list links are stored at boot"},
    {"ship0_shot_list_1_links", "link table stored at boot"},
    {"ship0_shot_list_2_links", "link table stored at boot"},
    {"ship0_shot_list_3_links", "link table stored at boot"},
    {"ship0_shot_lists_1", "link table stored at boot"},
    {"ship0_shot_lists_2", "link table stored at boot"},
    {"ship0_shot_lists_3", "link table stored at boot"},
    {"player_shot_1_flight_table", "link table stored at boot"},
    {"player_shot_1_impact_table", "link table stored at boot"},
    {"player_shot_2_flight_table", "link table stored at boot"},
    {"player_shot_2_impact_table", "link table stored at boot"},
    {"player_shot_3_flight_table", "link table stored at boot"},
    {"player_shot_3_impact_table", "link table stored at boot"},
    {"player_shot_4_flight_table", "link table stored at boot"},
    {"player_shot_4_impact_table", "link table stored at boot"},
    {"player_shot_5_flight_table", "link table stored at boot"},
    {"player_shot_5_impact_table", "link table stored at boot"},
    {"player_shot_6_flight_table", "link table stored at boot"},
    {"player_shot_6_impact_table", "link table stored at boot"},
    {"player_shot_7_flight_table", "link table stored at boot"},
    {"player_shot_7_impact_table", "link table stored at boot"},
    {"player_shot_8_flight_table", "link table stored at boot"},
    {"player_shot_8_impact_table", "link table stored at boot"},
    {"player_shot_impact_records", "fixed impact records; their frame-list links are stored at boot"},
    {"spread_bomb_phase1_template", "fixed bomb template; its frame-list links are stored at boot"},
    {"spread_bomb_phase2_template", "fixed bomb template; its frame-list links are stored at boot"},
    {"spread_bomb_phase3_template", "fixed bomb template; its frame-list links are stored at boot"},
    {"laser_bomb_template", "fixed bomb template; its frame-list links are stored at boot"},
    {"laser_bomb_a_beam_frames", "link table stored at boot"},
    {"laser_bomb_b_beam_frames", "link table stored at boot"},
    {"laser_bomb_a_beam_table", "fixed beam script; its beam-row links are stored at boot"},
    {"laser_bomb_b_beam_table", "fixed beam script; its beam-row links are stored at boot"},
    {"battleship_start_data", "fixed start words; its link slots are stored at boot"},
    {"ranking_fade_in_script", "fixed fade script; its source links are stored at boot"},
    {"game_over_fade_script", "fixed fade script; its target link is stored at boot"},
    {"name_entry_fade_in_script", "fixed fade script; its target links are stored at boot"},
    {"continue_player1", "fixed continue record; its links are stored at boot"},
    {"continue_player2", "fixed continue record; its links are stored at boot"},
#if EMBER_EDITION
    {"debug_table_views", "fixed scripted demo records; their script links are stored at boot"},
#endif
    {"stage3_boss_enter_flash", "fixed fade script; its target links are stored at boot"},
    {"stage3_boss_final_fade", "fixed fade script; its target links are stored at boot"},
    {"stage3_boss_final_flash",
     "fade script; its target links are stored at boot, and the Ivory Crown edition writes its first speed just before every read"},
    {"settings_notice_fade_palettes", "fixed fade script; its source links are stored at boot"},
    {"ending_picture_fades", "fixed fade scripts; their target links are stored at boot"},
    {"ending_fade_in_table", "fixed fade script; its target links are stored at boot"},
    {"g_credits_script", "fixed staff-roll script; its text links are stored at boot"},
    {"figsel_data_1p", "fixed ship choice record; its input links are stored at boot"},
    {"figsel_data_2p", "fixed ship choice record; its input links are stored at boot"},
    {"doll_select_p1", "fixed doll choice record; its links are stored at boot"},
    {"doll_select_p2", "fixed doll choice record; its links are stored at boot"},
    {"sel_win_kyok_tbl", "fixed doll picture table; its links are stored at boot"},
    {"join_select_p1_table", "fixed join table; its links are stored at boot"},
    {"join_select_p2_table", "fixed join table; its links are stored at boot"},
    {"logo_fade_in_script", "fixed fade script; its source links are stored at boot"},
    {"stage1_boss_enter_flash", "fixed fade script; its target links are stored at boot"},
    {"stage1_boss_blast_flash", "fixed fade script; its target links are stored at boot"},
    {"stage1_boss_final_flash", "fixed fade script; the Ivory Crown edition sets one word before each start"},
    {"stage1_midboss_fade_script", "fixed fade script; its target links are stored at boot"},
    {"D_002630D0", "fixed fade script; its target links are stored at boot"},
    {"D_00263290", "fixed fade script; its target links are stored at boot"},
    {"stage3_midboss_flash_palettes", "fixed fade script; its target links are stored at boot"},
    {"stage4_boss_enter_flash", "fixed fade script; its target links are stored at boot"},
    {"stage4_boss_fade_palettes", "fixed fade script; its target link is stored at boot"},
    {"stage5_boss_fade_palettes_a", "fixed fade script; its target links are stored at boot"},
    {"stage5_boss_fade_palettes_b", "fixed fade script; its target links are stored at boot"},
    {"stage5_boss_flash_palettes_a", "fixed fade script; its target links are stored at boot"},
    {"stage5_boss_flash_palettes_b", "fixed fade script; its target links are stored at boot"},
    {"stage5_boss_flash_palettes_c", "fixed fade script; its target links are stored at boot"},
    {"settings_notice_extend_texts", "fixed texts; the Ivory Crown edition's boot set-up replaces three"},
    {"settings_notice_bank_a_palette", "fixed colour table; the Ivory Crown edition's boot set-up replaces it"},
    {"settings_notice_fade_palettes_at_4", "fixed colour table; the Ivory Crown edition's boot set-up replaces it"},
    {"settings_notice_fade_palettes_at_11", "fixed colour table; the Ivory Crown edition's boot set-up replaces it"},
    {"D_00257C10", "fixed battleship templates; the damage-animation links are stored at boot"},
    {"D_00258560", "link table stored at boot"},
    {"D_002586E0", "link table stored at boot"},
    {"D_00258760", "link table stored at boot"},
    {"D_00258770", "link table stored at boot"},
    {"D_0028C9D8", "link table stored at boot"},
    {"D_002589B0", "fixed start words; its link slots are stored at boot"},
    {"text_palette_5", "fixed colour table"},
    {"text_palette_6", "fixed colour table"},
    {"text_palette_7", "fixed colour table"},
    {"text_palette_8", "fixed colour table"},
    {"text_palette_11", "fixed colour table"},

    // Scratch: filled and used within one routine or one frame's drawing.
    {"g_load_buf", "read and uploaded in one call"},
    {"g_image_unpack_buf", "unpacked into and copied out of in one call"},
    {"tile_draw.cpp:(anonymous namespace)::bg_tile_pixels", "one tile, unpacked and uploaded in one call"},
    {"cd_io.cpp:(anonymous namespace)::replay_sector", "a demo replay's first sector while its header is copied out"},
    {"fade.cpp:(anonymous namespace)::saved_a", "address registers kept across one call"},
    {"layers.cpp:(anonymous namespace)::bg_layer_spare_cell", "cleared and handed out for a cell outside the layer"},
    {"g_sprite_dropped_entry", "takes the words of an entry added to a full queue; never read"},
    {"g_bullet_spawn_saved_d0", "register cell kept only inside the bullet spawn"},
    {"g_bullet_spawn_saved_d7", "register cell kept only inside a bullet spawn, cancel or pickup spawn"},
    {"g_bullet_spawn_saved_a0", "register cell kept only inside the bullet spawn"},
    {"g_bullet_spawn_saved_a1", "register cell kept only inside the bullet spawn"},
    {"g_bullet_fire_saved_d0", "register cell kept only inside a bullet fire entry"},
    {"g_bullet_fire_saved_d1", "register cell kept only inside a bullet fire entry"},
    {"g_bullet_fire_saved_a0", "register cell kept only inside a bullet fire entry"},
    {"D_0028DE90", "register cell kept only inside a pickup spawn"},
    {"D_0028DE8C", "register cell kept only inside a pickup spawn"},
    {"D_0028DE94", "the offset of the last pickup spawn; written, never read"},
    {"g_bullet_queue_a_used", "the bullet update's first queue cursor, set at its start"},
    {"D_00299770", "the bullet update's second queue cursor, set from the queue's count at its start"},
    {"g_gif_buf", "packets of one frame's drawing"},
    {"g_gs_load_image", "filled by every upload before it is sent"},
    {"g_tex_upload_tbp", "set by each caller before its upload"},
    {"g_clut_upload_cbp", "set by each caller before its colour tables"},
    {"g_quad_queue", "empty between frames: every draw flushes it"},
    {"g_quad_count", "0 between frames: every draw flushes the queue"},
    {"g_glyph_queue", "empty between frames: every draw flushes it"},
    {"g_glyph_queue_count", "0 between frames: every draw flushes the queue"},
    {"g_gs_dbuff", "follows from the screen settings, set again by the display reset after a restore"},

    {"cd_io.cpp:(anonymous namespace)::async_attempts",
     "failed attempts of the read under way: decides only when an unreadable disc ends the run"},
#if !EMBER_EDITION
    {"g_ivory_crown_active", "set from the run's mode index; a quick state loads only into a run of its own mode"},
#else
    {"intro_text_update_state",
     "the speech scene's state, outside this edition's quick-state; the scene starts over when it points "
     "outside the script"},
#endif
#if EMBER_EDITION
    // The scripted attract demo's state: the edition's quick state keeps none of it (only the demo
    // flag, its index and its power word), and its attract cycle never starts the demo.
    {"D_0028E7F8", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E7FC", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E800", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E804", "scripted attract demo state, not in the edition's quick state"},
    {"ember_D_00291195", "scripted attract demo state, not in the edition's quick state"},
    {"menu_ember_option_adjust_buffer",
     "the edition option page's two values, not in the edition's quick state; nothing outside the page "
     "reads them"},
    {"D_0028E80C", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E814", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E818", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E81C", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E820", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E824", "scripted attract demo state, not in the edition's quick state"},
    {"D_0028E828", "scripted attract demo state, not in the edition's quick state"},
#endif

    // Test and runner seams.
    {"task_types.cpp:(anonymous namespace)::g_task_routine_overrides", "test seam"},
    {"replay_runner.cpp:(anonymous namespace)::digest_blocks", "runner seam: the gameplay digest's work area"},
    {"card_screens.cpp:(anonymous namespace)::runner_save_running", "runner seam: the runner's card save runs"},
    {"card_screens.cpp:(anonymous namespace)::runner_save_in_call", "runner seam: inside the runner's card save call"},
    {"objects_task.cpp:(anonymous namespace)::g_objects_steps_override", "test seam"},
    {"objects_task.cpp:(anonymous namespace)::g_objects_collisions_override", "test seam"},
    {"bullets_update.cpp:(anonymous namespace)::g_pickup_spawn_override", "test seam"},
    {"bullets_update.cpp:(anonymous namespace)::g_spawn_request_override", "test seam"},
    {"g_hyper_item_spawn", "test seam: the item spawn of hyper items"},
    {"g_item_test_spawn", "test seam: the item spawn of the item test object"},
    {"enemies.cpp:(anonymous namespace)::g_stage_tables_override", "test seam: synthetic stages"},
    {"enemies.cpp:(anonymous namespace)::g_kind_overrides", "test seam: kinds of the scenario tests"},
    {"ground.cpp:(anonymous namespace)::g_ground_override", "test seam: synthetic stages"},
    {"ground.cpp:(anonymous namespace)::g_loader_override", "test seam: the stage loader"},
    {"scroll_events.cpp:(anonymous namespace)::g_scroll_override", "test seam: synthetic stages"},
    {"boss_slots.cpp:(anonymous namespace)::g_test_tables", "test seam: bosses of the scenario tests"},
    {"enemy_move_end_requested", "set and read within one call of the path interpreter"},
    {"sound_rpc.cpp:(anonymous namespace)::command_function", "test seam: the sound command sink"},
    {"card_messages.cpp:(anonymous namespace)::text_observer", "test seam: the card texts drawn"},
    {"state_slot.cpp:(anonymous namespace)::write_bytes", "test seam: the state file's writer"},
    {"bgm.cpp:(anonymous namespace)::read_hook", "test seam"},
    {"bgm.cpp:(anonymous namespace)::use_virtual_device", "runner seam: the virtual music device"},
    {"sfx.cpp:(anonymous namespace)::use_virtual_device", "runner seam: the virtual effect device"},
    {"g_pad_script_active", "runner seam: scripted pads"},
    {"g_pad_script_buttons", "runner seam: scripted pads"},
    {"pad.cpp:(anonymous namespace)::key_held", "test seam: the keyboard state"},
    {"cdvd.cpp:(anonymous namespace)::calendar", "test seam: the clock"},
    {"vblank.cpp:(anonymous namespace)::sdl_clock", "the field clock"},
    {"vblank.cpp:(anonymous namespace)::field_clock", "the field clock in use (a test installs its own)"},
    {"pc_gs_geometry_calls", "test counter of SDL geometry calls"},

    // Platform services and the module entry: the host's side, not the game's.
    {"g_field_pacing", "field pacing: wall-clock deadlines of this run"},
    {"pc_arcade_image_base", "this load of the module"},
    {"pc_arcade_image_size", "this load of the module"},
    {"build", "the module file's build identity"},
    {"requested_mode", "a mode request lives from the step that makes it to the frame loop that takes it"},
    {"mode.cpp:(anonymous namespace)::stopped", "the run's stop, which ends it"},
    {"mode.cpp:(anonymous namespace)::stop_message", "the run's stop, which ends it"},
    {"gs", "graphics synthesiser: the bound renderer, target texture and drawing registers"},
    {"skip_window_draws", "set by the frame loop for each frame"},
    {"leave_out_pixels", "runner seam: a headless run that reads no picture"},
    {"gs.cpp:(anonymous namespace)::gif_channel", "the DMA channel of the graphics synthesiser"},
    {"gs_draw.cpp:(anonymous namespace)::batch", "geometry not yet handed to SDL, issued within the frame"},
    {"gs_texture.cpp:(anonymous namespace)::textures", "texture cache, rebuilt from the image store"},
    {"gs_texture.cpp:(anonymous namespace)::sprites", "sprite texture cache, rebuilt from the image store"},
    {"gs_texture.cpp:(anonymous namespace)::cache_clock", "the caches' stamps; the image store load sets it"},
    {"gs_texture.cpp:(anonymous namespace)::frame_clock", "the caches' stamp at the frame's start; the image store load sets it"},
    {"bgm.cpp:pc_bgm_virtual_play(unsigned int)::discard", "the virtual device's audio, thrown away"},
    {"sfx.cpp:(anonymous namespace)::silent_playback", "the host's silent output when it has no audio device"},
    {"bgm.cpp:(anonymous namespace)::silent_tracks", "the host's silent outputs when it has no audio device"},
    {"silent_output.cpp:(anonymous namespace)::open_outputs", "count of the silent outputs, for the one warning"},
    {"cdvd.cpp:(anonymous namespace)::drive", "disc drive and its worker; the capture waits for its read"},
    {"pad.cpp:(anonymous namespace)::ports", "the pads opened on the host"},
    {"memory_card.cpp:(anonymous namespace)::card", "card storage; quick states are served only while it is idle"},
    {"memory_card.cpp:(anonymous namespace)::g_mc_work_gate", "test seam of the card worker"},
    {"memory_card.cpp:(anonymous namespace)::g_mc_work_gate_user", "test seam of the card worker"},
    {"memory_card.cpp:(anonymous namespace)::g_mc_faults", "test seam of the card worker"},
    {"memory_card.cpp:(anonymous namespace)::g_mc_active_faults", "test seam of the card worker"},
    {"memory_card.cpp:(anonymous namespace)::g_mc_free_space_query", "test seam of the card worker"},
    {"memory_card.cpp:(anonymous namespace)::g_mc_active_free_space_query", "test seam of the card worker"},
    {"quick_state_hooks.cpp:(anonymous namespace)::image_store_hooks", "the services registered with the snapshot"},
    {"quick_state_hooks.cpp:(anonymous namespace)::music_hooks", "the services registered with the snapshot"},
    {"quick_state_hooks.cpp:(anonymous namespace)::effects_hooks", "the services registered with the snapshot"},

    // The C++ runtime.
    {"crtstuff.c:completed.0", "the C runtime's own flag"},
    {"DW.ref.__gxx_personality_v0", "exception handling's personality routine"},
};

// One variable taken from an ELF symbol table. The test builds these for two files, the module and
// this program, and joins them by key: the same global has its own address in each file, so
// addresses may be compared only between entries of one file.
struct WritableGlobal {
    std::string key;         // as in the tables
    // The symbol's value as the file records it. Adding the bias of the loaded file gives the
    // address in memory; region_spans goes the other way and subtracts the bias from live
    // pointers.
    std::uint64_t address;   // relative to the load bias
    // In bytes, as the symbol table states it. Not 0, since writable_globals skips symbols without
    // a size; covers relies on that to tell an uncovered global from a covered one.
    std::uint64_t size;
};

// Turns a C++ symbol into the spelling the tables use: "_ZN12_GLOBAL__N_16imagesE" becomes
// "(anonymous namespace)::images". Names that do not demangle come back as they are, which is how
// plain names such as g_bullets or the C runtime's completed.0 keep their own spelling as keys.
std::string demangled(const std::string& name) {
    int status = 0;
    // With a null output buffer the C++ runtime allocates the text with malloc, and this function
    // then owns it.
    char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    // A non-zero status is the normal outcome for a name that was not mangled, not an error of the
    // test. No text was allocated in that case, so there is nothing to free on this path.
    if (status != 0 || !text) return name;
    // Copied before the buffer is released, since the returned string must not point into it.
    std::string result = text;
    // The buffer came from malloc inside the runtime, so it needs free and not delete.
    std::free(text);
    return result;
}

// .data and .bss with their per-object variants; .data.rel.ro is read-only once relocated.
bool writable(const ElfSection& section) {
    const std::string& n = section.name;
    // The trailing dot in the prefixes admits per-variable sections such as .data.foo or .bss.foo
    // without admitting an unrelated name that merely begins with ".data", for example .data1.
    // Read-only sections such as .rodata fail here, which is why a global made const drops out of
    // the check.
    const bool data = n == ".data" || n == ".bss" || n.starts_with(".data.") || n.starts_with(".bss.");
    // The name test for .data.rel.ro is needed besides the flags: such a section carries SHF_WRITE
    // because the loader stores relocated pointers in it before it is protected.
    // ".data.rel.ro.local" would pass the ".data." prefix above and is turned away here, while
    // ".data.rel.local" stays in. SHF_ALLOC requires that the section occupies memory at run time.
    return data && !n.starts_with(".data.rel.ro") && (section.flags & SHF_WRITE) && (section.flags & SHF_ALLOC);
}

// The object symbols of the writable sections that hold bytes. A file's own symbols follow its
// STT_FILE symbol. The link turns hidden globals into locals: the BFD linker puts them after an
// STT_FILE with an empty name (their visibility reset to default), gold after the last file's own
// symbols with their hidden visibility kept; either way they are names of the whole module.
// AddressSanitizer's one-definition-rule indicators, a byte beside each global of an instrumented
// build, are the sanitizer's own.
std::vector<WritableGlobal> writable_globals(const ElfSymbols& symbols) {
    // Filled in symbol table order, not by address. region_spans sorts its own copy before
    // searching it; the test's loop over the module needs no order.
    std::vector<WritableGlobal> globals;
    // Name from the latest STT_FILE symbol. It is empty before the first one and again after a
    // nameless one, and empty means that the symbols which follow belong to no single file.
    std::string file;
    // The walk depends on the table's own order, because a local symbol does not name its file:
    // only its position after an STT_FILE entry tells. Sorting or filtering the symbols before
    // this loop would attach locals to the wrong file.
    for (const ElfSymbol& s : symbols.all) {
        // File entries only move the current file name on and are not variables themselves. The
        // nameless entry needs no case of its own: it stores the empty string, which switches the
        // prefix off for the locals behind it.
        if (s.type == STT_FILE) {
            file = s.name;
            continue;
        }
        // The order of these conditions matters. Reserved section indices such as SHN_ABS (0xfff1)
        // lie past the section list, so the bound has to be tested before the index is used for
        // writable. SHN_UNDEF marks a symbol that another file defines, and a size of 0 marks a
        // label rather than storage, so neither has bytes here that a snapshot could hold.
        if (s.type != STT_OBJECT || s.size == 0 || s.section == SHN_UNDEF || s.section >= symbols.sections.size() ||
            !writable(symbols.sections[s.section]) || s.name.starts_with("__odr_asan.")) {
            continue;
        }
        // Covers the gold layout: a global turned local still carries its hidden visibility there,
        // and without this test it would be given the name of whichever file came last.
        const bool hidden = s.visibility == STV_HIDDEN || s.visibility == STV_INTERNAL;
        // All three conditions are needed. The binding excludes real globals, which follow the
        // locals in an ELF table while file may still hold the last file's name. The visibility
        // excludes gold's converted globals, and the empty name excludes those of the BFD linker.
        // What remains is a static or an anonymous-namespace variable of the current file.
        const bool of_one_file = s.bind == STB_LOCAL && !hidden && !file.empty();
        // Under "gs_texture.cpp", a local "(anonymous namespace)::images" gets the key
        // "gs_texture.cpp:(anonymous namespace)::images", while g_bullets stays "g_bullets". The
        // prefix keeps use_virtual_device of bgm.cpp apart from the one in sfx.cpp; without it the
        // two would share a key and one table entry would answer for both.
        globals.push_back({of_one_file ? file + ":" + demangled(s.name) : demangled(s.name), s.value, s.size});
    }
    return globals;
}

using Span = std::pair<std::uint64_t, std::uint64_t>;  // [first, end) inside a global

// The bytes of each global that the frame regions hold, from the lists of this program's game
// objects and this program's symbols. A region that lies in no writable global fails the test.
std::map<std::string, std::vector<Span>> region_spans(const ElfSymbols& program) {
    // One global can gather several spans, in the order of the region lists, and they may touch or
    // overlap. Ordering and merging is left to covers. A global that no region touches has no
    // entry at all.
    std::map<std::string, std::vector<Span>> spans;
    // Any symbol would serve whose address is known both in the file and in the running process.
    // This one is used because the code can name it directly, and its plain name can be looked up
    // without demangling.
    const ElfSymbol* anchor = elf_find(program.all, "pc_system_regions");
    if (!anchor) {
        // Reported with ADD_FAILURE because the ASSERT macros return without a value and cannot be
        // used in a function that returns one. The empty map then makes the test list the globals
        // that depend on regions as missing; this message is the one that tells the cause.
        ADD_FAILURE() << "this program's symbol table has no pc_system_regions";
        return spans;
    }
    // Distance between where the program was linked and where it was loaded. With a symbol value
    // of 0x4000 and the array found at 0x555555558000, the bias is 0x555555554000. A
    // position-independent program may get another bias on each run, so it is measured here and
    // not assumed; a program loaded at its linked addresses gives 0.
    const std::uintptr_t bias = reinterpret_cast<std::uintptr_t>(pc_system_regions) - anchor->value;
    // Has to be this program's list and not the module's: the region pointers lead into this
    // process, and the module file lays the same variables out at other addresses.
    std::vector<WritableGlobal> globals = writable_globals(program);
    // The binary search below requires ascending addresses, which the symbol table does not
    // promise.
    std::sort(globals.begin(), globals.end(), [](const auto& a, const auto& b) { return a.address < b.address; });
    // Goes through the same groups as payload_offset_of does, so a list that the groups leave out
    // counts as not captured, even if its regions are defined somewhere.
    for (const FrameRegion* list : pc_frame_region_groups()) {
        // A list has no length of its own and ends at the first entry whose size is 0. An entry
        // with a zero size in the middle would hide the regions behind it, and their globals would
        // then be reported as missing.
        for (const FrameRegion* region = list; region->size != 0; ++region) {
            // Brings the live pointer back to the numbering of the symbol table. With the bias
            // 0x555555554000, a region at 0x555555558010 becomes 0x4010.
            const std::uint64_t at = reinterpret_cast<std::uintptr_t>(region->address) - bias;
            // For a link, size is the width of its entry in the payload, while what it covers in
            // memory is one pointer. Using size here could make a link seem to cover too little of
            // its global or to reach past its end.
            const std::uint64_t bytes = region->link ? sizeof(void*) : region->size;
            // Finds the first global that starts beyond the region, so the one before it is the
            // last that starts at or below it. With globals at 0x4000 and 0x4020 and a region at
            // 0x4010, after is the one at 0x4020 and std::prev(after) the one at 0x4000.
            auto after = std::upper_bound(globals.begin(), globals.end(), at,
                                          [](std::uint64_t a, const WritableGlobal& g) { return a < g.address; });
            // The begin test must come first, because there is nothing before begin for std::prev
            // to reach. The second test wants the whole region inside one global: 16 bytes at
            // 0x4010 end at 0x4020 and just fit a global of 0x20 bytes at 0x4000, while 17 bytes
            // would run into the next one and fail.
            if (after == globals.begin() || at + bytes > std::prev(after)->address + std::prev(after)->size) {
                // The size goes out before std::hex and so stays decimal; only the address is
                // printed in hexadecimal. It is the address relative to the bias, which can be
                // looked up in a symbol listing of this program.
                ADD_FAILURE() << "a frame region of " << bytes << " bytes at 0x" << std::hex << at
                              << " lies in no writable global";
                // Goes on with the next region, so one run names all regions that fit no global.
                // No span is recorded for this one, so a global it was meant to cover may be
                // reported as missing as well.
                continue;
            }
            const WritableGlobal& global = *std::prev(after);
            // Stored relative to the start of the global, because the result is applied to the
            // module's copy, which lies elsewhere. A region of 16 bytes at 0x4010 in a global at
            // 0x4000 becomes the span 16 to 32.
            spans[global.key].push_back({at - global.address, at - global.address + bytes});
        }
    }
    return spans;
}

// Whether spans cover [0, size) whole.
bool covers(std::vector<Span> spans, std::uint64_t size) {
    // Pairs sort by their start first, which the single pass below needs. The vector is a
    // parameter by value, so the caller's spans keep their order.
    std::sort(spans.begin(), spans.end());
    // Everything below reached is known to be covered; the loop keeps that true from one span to
    // the next.
    std::uint64_t reached = 0;
    for (const Span& span : spans) {
        // The spans are sorted, so no later one can start earlier and close this gap. Spans 0 to 4
        // and 4 to 8 touch and pass; 0 to 4 and 6 to 8 fail at 6 > 4. Padding between two members
        // is a gap like any other, so regions that list members one by one may leave a struct
        // uncovered.
        if (span.first > reached) return false;
        // The maximum matters when one span lies inside another: after 0 to 8, the span 2 to 4
        // must not pull reached back to 4.
        reached = std::max(reached, span.second);
    }
    // Catches an uncovered tail: a single span 0 to 4 of an 8-byte global leaves reached at 4.
    // Without spans reached stays 0, which is less than the size of a listed global, so the answer
    // is false. More than the size is accepted.
    return reached >= size;
}

// Formats names for a failure message, one to a line and indented by two spaces. An empty list
// gives an empty text.
std::string lines(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += "  " + item + "\n";
    return text;
}

// The module says which globals exist and how large they are, this program's region lists say
// which bytes are captured, and the two tables account for the rest. The findings are gathered in
// four lists before anything is checked, so one run shows the complete picture. A new writable
// global makes this test fail until it is put in a region list or a table, and a removed one until
// its entry is taken out.
TEST(SnapshotCoverage, EveryWritableGlobalIsInTheSnapshotOrOnTheList) {
    // Read as a file, so what the test learns from the module is names, sections and sizes. Its
    // symbol addresses are not used for the comparison.
    const ElfSymbols module = elf_read_symbols(MODE_MODULE);
    // Fatal, as are the three checks that follow: without both symbol tables the comparison would
    // only produce misleading lists.
    ASSERT_TRUE(module.ok);
    // A stripped module can be read without error and still name nothing. The loop over its
    // globals would then run zero times, the missing list would stay empty, and the main check
    // would pass without having compared anything.
    ASSERT_FALSE(module.all.empty()) << "the module has no symbol table";
    // On Linux this path leads to the executable of the running process, so the symbols belong to
    // the very image that the region pointers lead into, whatever directory the test is started
    // from.
    const ElfSymbols program = elf_read_symbols("/proc/self/exe");
    ASSERT_TRUE(program.ok);
    // Without these symbols region_spans would have no anchor and no names for the addresses in
    // the region lists, so captured globals would look missing.
    ASSERT_FALSE(program.all.empty()) << "this program has no symbol table";
    // The failures that region_spans reports do not stop the test; it goes on with the spans that
    // could be placed.
    const std::map<std::string, std::vector<Span>> spans = region_spans(program);

    // Both tables go into one map, since the check does not care which of them accounts for a
    // global. The map is ordered by name, so the stale entries collected from it come out
    // alphabetically.
    std::map<std::string, std::string> listed;
    std::vector<std::string> listed_twice;
    // The two arrays have different lengths and therefore different types; viewing both as spans
    // lets one loop walk them. An entry that has to exist in one edition only needs its #if in the
    // table, because nothing here filters by edition.
    for (std::span<const Listed> table : {std::span<const Listed>(block_globals), std::span<const Listed>(left_out)}) {
        for (const Listed& entry : table) {
            // emplace leaves an existing entry alone and returns false in second, so the first
            // reason is kept and the repeat is noted. This catches a name repeated within one
            // table as well as one that stands in both, where the tables would contradict each
            // other about whether the snapshot holds it.
            if (!listed.emplace(entry.global, entry.reason).second) listed_twice.push_back(entry.global);
        }
    }

    // The two ways in which a global can be wrongly accounted for: by nothing, or by a region and
    // a table at once.
    std::vector<std::string> missing, in_regions_and_listed;
    // Collected during the loop below for the check in the opposite direction, from the tables
    // back to the module.
    std::set<std::string> present;
    // Walks the module's globals and not this program's, because this program also contains the
    // test's own variables and those of its libraries, which the snapshot does not concern.
    for (const WritableGlobal& global : writable_globals(module)) {
        // Done before the global is judged, so that an entry whose global is also in the regions
        // is reported for that alone and not as stale too.
        present.insert(global.key);
        // The step where the two files meet: the key comes from the module, the spans from this
        // program. It works because writable_globals builds the keys of both files by the same
        // rules.
        const auto found = spans.find(global.key);
        // A global counts as captured by regions when its spans leave no byte out, measured
        // against its size in the module. One that is partly covered is treated as not captured
        // and needs an entry in a table.
        const bool in_regions = found != spans.end() && covers(found->second, global.size);
        // Looks the name up in both tables at once; the reason beside it plays no part in the
        // decision.
        const bool on_a_list = listed.contains(global.key);
        // Full coverage makes a table entry wrong: either the reason for leaving the global out no
        // longer holds or a block stores it a second time. A global that is partly covered and
        // also listed takes neither branch and passes, which suits one whose remaining bytes a
        // block holds or the snapshot leaves out.
        if (in_regions && on_a_list) {
            in_regions_and_listed.push_back(global.key);
        } else if (!in_regions && !on_a_list) {
            // Both forms close the bracket themselves. A 64-byte global with one region over its
            // first half is shown with "(64 bytes, partly in the frame regions)", one without
            // regions with "(64 bytes)". The first form points to a region that is too short or to
            // a member left out, the second to a global that nobody has dealt with.
            missing.push_back(global.key + " (" + std::to_string(global.size) + " bytes" +
                              (found != spans.end() ? ", partly in the frame regions)" : ")"));
        }
    }
    // Names in the tables that the module does not have. This keeps the tables from outliving the
    // code they describe: an old entry could otherwise silently excuse a later global that happens
    // to take the same name.
    std::vector<std::string> stale;
    // Has to run after the loop over the module, since present is complete only then.
    for (const auto& [key, reason] : listed) {
        // An entry ends up here when its global was removed or renamed, when it became constant
        // and left the writable sections, or when a file-local one moved to another source file,
        // because the file's name is part of the key. It also happens when the linker dropped a
        // variable that nothing refers to.
        if (!present.contains(key)) stale.push_back(key);
    }

    // EXPECT rather than ASSERT, here and in the checks below, so that a failure in one list does
    // not hide the others. A renamed global, for instance, appears in this list under its new name
    // and in the stale list under its old one, and seeing both at once explains the failure.
    EXPECT_TRUE(missing.empty())
        << "writable globals that are in no frame region and no block and not on the list of what the snapshot "
           "leaves out: add each to its subsystem's region list, or with its reason to a list of this test\n"
        << lines(missing);
    // The remedy is to drop one of the two: the table entry if the region is meant, or the region
    // if the reason in the table still holds.
    EXPECT_TRUE(in_regions_and_listed.empty()) << "in the frame regions and on a list of this test as well\n"
                                               << lines(in_regions_and_listed);
    // Before deleting such an entry, look for its counterpart among the missing globals: a rename
    // or a move to another file calls for a corrected key and not for a removal.
    EXPECT_TRUE(stale.empty()) << "listed here but not in the module\n" << lines(stale);
    // Which of the two entries is the right one is not decided here. The other checks ran with the
    // names of both tables merged, so their results do not depend on which one is taken out.
    EXPECT_TRUE(listed_twice.empty()) << "listed twice\n" << lines(listed_twice);
}

}  // namespace
