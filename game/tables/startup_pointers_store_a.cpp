#include "game/tables/pointer_tables.hpp"

#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/play/side_panel.hpp"
#include "game/tables/tables_local.hpp"

namespace {

// Step 3, in this order. Unchecked.

// Front end: g_startup_palette_fade, D_00269800, D_00269840, D_002698B0, D_00269920.
constexpr auto startup_fade_links = link_rows();
// Front end: continue_player1, continue_player2 (+4, +8, +0xC, +0x10).
constexpr auto continue_links = link_rows();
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
// #if !EMBER_EDITION, with g_pickups alone in ember-mode), debug_table_views (+8, +0x18, +0x28).
constexpr auto debug_view_links = link_rows();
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
    link_store(ranking_fade_tbl, 0x08, link_to(ranking_fade_in_palettes[0])),
    link_store(ranking_fade_tbl, 0x16, link_to(ranking_fade_in_palettes[1])),
    link_store(ranking_fade_tbl, 0x24, link_to(ranking_fade_in_palettes[2])),
    link_store(ranking_fade_tbl, 0x32, link_to(ranking_fade_in_palettes[3])),
    link_store(ranking_fade_tbl, 0x4E, link_to(ranking_fade_in_palettes[5])),
    link_store(ranking_fade_tbl, 0x40, link_to(ranking_fade_in_palettes[4])),
    link_store(ranking_fade_tbl, 0x5C, link_to(ranking_fade_in_palettes[6])));
// Bosses: stage2_boss_flash_palettes, stage2_boss_fade_palettes, stage2_boss_enter_flash,
// stage3_boss_enter_flash, stage3_boss_final_flash, stage3_boss_final_fade.
constexpr auto boss_palette_links = link_rows();

constexpr LinkStoreList lists[] = {
    {"startup_pointers_store_a: start-up and stage-clear fades", startup_fade_links},
    {"startup_pointers_store_a: continue", continue_links},
    {"startup_pointers_store_a: player starts", player_start_links},
    {"startup_pointers_store_a: stage palette list", stage_palette_links},
    {"startup_pointers_store_a: debug views", debug_view_links},
    {"startup_pointers_store_a: ranking and settings-notice fades", screen_fade_links},
    {"startup_pointers_store_a: stage-2 and stage-3 bosses", boss_palette_links},
};

}  // namespace

std::span<const LinkStoreList> startup_pointers_store_a_lists() { return lists; }

void startup_pointers_store_a() {
    for (const LinkStoreList& list : lists) link_stores_run(list.rows);
}
