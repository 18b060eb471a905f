#include "game/tables/pointer_tables.hpp"

#include "game/bosses/stage3_boss.hpp"
#include "game/edition/scripted_demo.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/name_entry.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/input.hpp"
#include "game/tables/tables_local.hpp"

namespace {

// Step 3, in this order. Unchecked.

// Front end: g_startup_palette_fade, D_00269800, D_00269840, D_002698B0, D_00269920.
constexpr auto startup_fade_links = link_rows();
// Gameplay: the stage clear's fades. D_00269840 (from +8, every 14 bytes): the tally's palettes,
// the last one D_00260FF0; D_002698B0 (from +6, every 12 bytes): palette_white, all eight;
// D_00269920 (from +6, every 12 bytes): palette_black, all nineteen.
constexpr LinkTable tally_fade_in_tbl = link_table(D_00269840);
constexpr LinkTable play_fade_out_tbl = link_table(D_002698B0);
constexpr LinkTable playback_fade_out_tbl = link_table(D_00269920);
constexpr auto stage_clear_fade_links = []() consteval {
    constexpr const TallyPalette* targets[TALLY_FADE_IN_RANGES] = {
        &D_00261F30, &stage_clear_screen_update_table, &stage_clear_screen_update_table_2,
        &stage_clear_screen_update_table_3, &stage_clear_screen_update_table_4, &stage_clear_screen_update_table_5,
        &D_00260FF0};
    std::array<LinkStore, TALLY_FADE_IN_RANGES + PLAY_FADE_OUT_RANGES + PLAYBACK_FADE_OUT_RANGES> rows{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < TALLY_FADE_IN_RANGES; ++i)
        rows[n++] = link_store(tally_fade_in_tbl, 8 + 14 * i, link_to(*targets[i]));
    for (std::size_t i = 0; i < PLAY_FADE_OUT_RANGES; ++i)
        rows[n++] = link_store(play_fade_out_tbl, 6 + 12 * i, link_to(palette_white));
    for (std::size_t i = 0; i < PLAYBACK_FADE_OUT_RANGES; ++i)
        rows[n++] = link_store(playback_fade_out_tbl, 6 + 12 * i, link_to(palette_black));
    return rows;
}();
// Front end: continue_player1, continue_player2 (+4, +8, +0xC, +0x10): the side's start-price
// reset, held-input and pressed-input routines, and the digit byte of its continue panel.
constexpr LinkTable continue_player1_tbl = link_table(continue_player1);
constexpr LinkTable continue_player2_tbl = link_table(continue_player2);
constexpr auto continue_links = link_rows(
    link_store(continue_player1_tbl, CONTINUE_RECORD_PRICE_RESET, link_to(p1_continue_discount_reset)),
    link_store(continue_player1_tbl, CONTINUE_RECORD_HELD, link_to(input_get_p1_held)),
    link_store(continue_player1_tbl, CONTINUE_RECORD_PRESSED, link_to(input_get_p1_pressed)),
    link_store(continue_player1_tbl, CONTINUE_RECORD_DIGIT,
               link_to(g_continue_panels[0], CONTINUE_PANEL_DIGIT)),
    link_store(continue_player2_tbl, CONTINUE_RECORD_PRICE_RESET, link_to(p2_continue_discount_reset)),
    link_store(continue_player2_tbl, CONTINUE_RECORD_HELD, link_to(input_get_p2_held)),
    link_store(continue_player2_tbl, CONTINUE_RECORD_PRESSED, link_to(input_get_p2_pressed)),
    link_store(continue_player2_tbl, CONTINUE_RECORD_DIGIT,
               link_to(g_continue_panels[1], CONTINUE_PANEL_DIGIT)));
// Gameplay: player_starts (+0xC, +0x1C), each side's lives word.
constexpr LinkTable player_starts_tbl = link_table(player_starts);
constexpr auto player_start_links = link_rows(link_store(player_starts_tbl, 0xC, link_to(g_p1_lives)),
                                              link_store(player_starts_tbl, 0x1C, link_to(g_p2_lives)));
// Gameplay: the stage palette list D_0025F5F0, its four colour links.
constexpr LinkTable stage_palette_list_tbl = link_table(D_0025F5F0);
constexpr auto stage_palette_links = link_rows(link_store(stage_palette_list_tbl, 4, link_to(stage_sprite_palettes[0])),
                                               link_store(stage_palette_list_tbl, 12, link_to(stage_sprite_palettes[1])),
                                               link_store(stage_palette_list_tbl, 20, link_to(stage_sprite_palettes[2])),
                                               link_store(stage_palette_list_tbl, 28, link_to(stage_sprite_palettes[3])));
// Front end: debug_list_views (34 records, a link at +6 of each; the slot at +0x286 links
// ivory_crown_pickups in the Ivory Crown edition: link_store_by_edition, under
// #if !EMBER_EDITION, with g_pickups alone in ember-mode), debug_table_views (+8, +0x18, +0x28:
// the scripted demos' input scripts; ember-mode, the only build that has the table).
#if EMBER_EDITION
constexpr LinkTable debug_table_views_tbl = link_table(debug_table_views);
constexpr auto debug_view_links = link_rows(
    link_store(debug_table_views_tbl, 0x08, link_to(D_00274040)),
    link_store(debug_table_views_tbl, 0x18, link_to(D_00274840)),
    link_store(debug_table_views_tbl, 0x28, link_to(D_00275040)));
#else
constexpr auto debug_view_links = link_rows();
#endif
// Front end: the logo's fade-in (+8, +0x16), settings_notice_fade_palettes (+8, +0x16, +0x24,
// +0x32), ranking_fade_in_script (in the order +8, +0x16, +0x24, +0x32, +0x4E, +0x40, +0x5C):
// each range's source palette.
constexpr LinkTable logo_fade_tbl = link_table(logo_fade_in_script);
constexpr LinkTable notice_fade_tbl = link_table(settings_notice_fade_palettes);
constexpr LinkTable ranking_fade_tbl = link_table(ranking_fade_in_script);
constexpr auto screen_fade_links = link_rows(
    link_store(logo_fade_tbl, 0x08, link_to(logo_sprite_palette)),
    link_store(logo_fade_tbl, 0x16, link_to(logo_bank_a_palette)),
    link_store(notice_fade_tbl, 0x08, link_to(settings_notice_fade_palettes_at_4)),
    link_store(notice_fade_tbl, 0x16, link_to(settings_notice_fade_palettes_at_11)),
    link_store(notice_fade_tbl, 0x24, link_to(settings_notice_fade_palettes_at_18)),
    link_store(notice_fade_tbl, 0x32, link_to(settings_notice_bank_a_palette)),
    link_store(ranking_fade_tbl, 0x08, link_to(D_00262230)),
    link_store(ranking_fade_tbl, 0x16, link_to(D_00262270)),
    link_store(ranking_fade_tbl, 0x24, link_to(D_002622F0)),
    link_store(ranking_fade_tbl, 0x32, link_to(D_00262330)),
    link_store(ranking_fade_tbl, 0x4E, link_to(D_00261F30)),
    link_store(ranking_fade_tbl, 0x40, link_to(D_00262370)),
    link_store(ranking_fade_tbl, 0x5C, link_to(stage_clear_screen_update_table_5)));
// Front end: game_over_fade_script (+8) and name_entry_fade_in_script (+8, +0x16, +0x24, +0x32):
// each range's target colours.
constexpr LinkTable game_over_fade_tbl = link_table(game_over_fade_script);
constexpr LinkTable name_entry_fade_tbl = link_table(name_entry_fade_in_script);
constexpr auto after_game_fade_links = link_rows(
    link_store(game_over_fade_tbl, 0x08, link_to(game_over_fade_palette)),
    link_store(name_entry_fade_tbl, 0x08, link_to(name_entry_palettes[0])),
    link_store(name_entry_fade_tbl, 0x16, link_to(name_entry_palettes[1])),
    link_store(name_entry_fade_tbl, 0x24, link_to(name_entry_palettes[2])),
    link_store(name_entry_fade_tbl, 0x32, link_to(name_entry_palettes[3])));
// Bosses: stage2_boss_flash_palettes, stage2_boss_fade_palettes, stage2_boss_enter_flash.
constexpr auto boss_palette_links = link_rows();
// Bosses: stage3_boss_enter_flash (+8, +0x16, +0x24), stage3_boss_final_flash (+8, +0x16, ...
// +0xDA: sprite palette 30's grey ramp, then the fifteen map palettes), stage3_boss_final_fade
// (+6, +0x12, +0x1E): each range's target colours.
constexpr LinkTable stage3_enter_flash_tbl = link_table(stage3_boss_enter_flash);
constexpr LinkTable stage3_final_flash_tbl = link_table(stage3_boss_final_flash);
constexpr LinkTable stage3_final_fade_tbl = link_table(stage3_boss_final_fade);
constexpr auto stage3_boss_palette_links = link_rows(
    link_store(stage3_enter_flash_tbl, 0x08, link_to(stage3_boss_enter_flash_at_4)),
    link_store(stage3_enter_flash_tbl, 0x16, link_to(stage3_boss_enter_flash_at_11)),
    link_store(stage3_enter_flash_tbl, 0x24, link_to(stage3_boss_enter_flash_at_18)),
    link_store(stage3_final_flash_tbl, 0x08, link_to(stage3_boss_grey_ramp)),
    link_store(stage3_final_flash_tbl, 0x16, link_to(stage3_boss_map_colours[0])),
    link_store(stage3_final_flash_tbl, 0x24, link_to(stage3_boss_map_colours[1])),
    link_store(stage3_final_flash_tbl, 0x32, link_to(stage3_boss_map_colours[2])),
    link_store(stage3_final_flash_tbl, 0x40, link_to(stage3_boss_map_colours[3])),
    link_store(stage3_final_flash_tbl, 0x4E, link_to(stage3_boss_map_colours[4])),
    link_store(stage3_final_flash_tbl, 0x5C, link_to(stage3_boss_map_colours[5])),
    link_store(stage3_final_flash_tbl, 0x6A, link_to(stage3_boss_map_colours[6])),
    link_store(stage3_final_flash_tbl, 0x78, link_to(stage3_boss_map_colours[7])),
    link_store(stage3_final_flash_tbl, 0x86, link_to(stage3_boss_map_colours[8])),
    link_store(stage3_final_flash_tbl, 0x94, link_to(stage3_boss_map_colours[9])),
    link_store(stage3_final_flash_tbl, 0xA2, link_to(stage3_boss_map_colours[10])),
    link_store(stage3_final_flash_tbl, 0xB0, link_to(stage3_boss_map_colours[11])),
    link_store(stage3_final_flash_tbl, 0xBE, link_to(stage3_boss_map_colours[12])),
    link_store(stage3_final_flash_tbl, 0xCC, link_to(stage3_boss_map_colours[13])),
    link_store(stage3_final_flash_tbl, 0xDA, link_to(stage3_boss_map_colours[14])),
    link_store(stage3_final_fade_tbl, 0x06, link_to(stage3_boss_fire_colours)),
    link_store(stage3_final_fade_tbl, 0x12, link_to(stage3_boss_fire_colours)),
    link_store(stage3_final_fade_tbl, 0x1E, link_to(stage3_boss_fire_colours)));

constexpr LinkStoreList lists[] = {
    {"startup_pointers_store_a: start-up and stage-clear fades", startup_fade_links},
    {"startup_pointers_store_a: stage-clear fades", stage_clear_fade_links},
    {"startup_pointers_store_a: continue", continue_links},
    {"startup_pointers_store_a: player starts", player_start_links},
    {"startup_pointers_store_a: stage palette list", stage_palette_links},
    {"startup_pointers_store_a: debug views", debug_view_links},
    {"startup_pointers_store_a: ranking and settings-notice fades", screen_fade_links},
    {"startup_pointers_store_a: stage-2 and stage-3 bosses", boss_palette_links},
    {"startup_pointers_store_a: stage-3 boss", stage3_boss_palette_links},
    {"startup_pointers_store_a: game over and name entry fades", after_game_fade_links},
};

}  // namespace

std::span<const LinkStoreList> startup_pointers_store_a_lists() { return lists; }

void startup_pointers_store_a() {
    for (const LinkStoreList& list : lists) link_stores_run(list.rows);
}
