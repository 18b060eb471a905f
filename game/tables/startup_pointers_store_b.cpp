/*
 * Builds at compile time the links from the palette scripts of three bosses to their colour
 * tables, then passes them to link_stores_run in two batches. The first batch holds the stage-1
 * and stage-4 rows, the second the stage-2 rows. Each row pairs a script and a byte offset with a
 * target palette, and the offsets follow the script's record spacing: 14 bytes for flashes, 12 for
 * fades. The same two batches are also offered to callers as named lists.
 */
#include "game/tables/pointer_tables.hpp"

#include "game/tables/tables_local.hpp"

#include "game/bosses/stage1_boss.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"

namespace {

// Step 4. Bosses, unchecked, in this order: stage1_boss_blast_flash, stage1_boss_final_flash,
// stage1_boss_enter_flash, D_0026ED10, D_0028DC68, D_0028DC6C, stage4_boss_flash_palettes,
// stage4_boss_fade_palettes, stage4_boss_enter_flash. The stage-1 boss's flashes fade back to
// the palettes it loads: 19, 21, 22, 23 and 17 (the final flash 19 and 22).
constexpr LinkTable stage1_blast_flash_tbl = link_table(stage1_boss_blast_flash);
// Has two links where the blast and entrance flashes have five. Its second goes to
// stage1_boss_start_table, which is the third target of the other two, so the target lists cannot
// be matched by position.
constexpr LinkTable stage1_final_flash_tbl = link_table(stage1_boss_final_flash);
constexpr LinkTable stage1_enter_flash_tbl = link_table(stage1_boss_enter_flash);
// The stage-4 boss's final flash fades 19 and 20 back to its palettes, its fade-out takes 21 to
// black, its entrance flash fades 19, 20 and 21 back to its palettes.
constexpr LinkTable stage4_flash_palettes_tbl = link_table(stage4_boss_flash_palettes);
constexpr LinkTable stage4_fade_palettes_tbl = link_table(stage4_boss_fade_palettes);
// Shares its first two targets with the final flash and adds a third, so a change to either shared
// palette reaches both scripts.
constexpr LinkTable stage4_enter_flash_tbl = link_table(stage4_boss_enter_flash);
// Flash links sit at 8 + 14 * i: for i = 0 to 4 that gives 0x08, 0x16, 0x24, 0x32 and 0x40. The
// one fade link here sits at 6. These offsets are not multiples of four throughout, so the slots
// cannot be treated as an aligned pointer array.
constexpr auto boss_links = link_rows(
    link_store(stage1_blast_flash_tbl, 0x08, link_to(stage1_boss::stage1_boss_palette)),
    link_store(stage1_blast_flash_tbl, 0x16, link_to(stage1_boss::D_0025FA70)),
    link_store(stage1_blast_flash_tbl, 0x24, link_to(stage1_boss::stage1_boss_start_table)),
    link_store(stage1_blast_flash_tbl, 0x32, link_to(stage1_boss::stage1_boss_start_table_2)),
    link_store(stage1_blast_flash_tbl, 0x40, link_to(stage1_boss::stage1_boss_start_table_3)),
    link_store(stage1_final_flash_tbl, 0x08, link_to(stage1_boss::stage1_boss_palette)),
    link_store(stage1_final_flash_tbl, 0x16, link_to(stage1_boss::stage1_boss_start_table)),
    link_store(stage1_enter_flash_tbl, 0x08, link_to(stage1_boss::stage1_boss_palette)),
    link_store(stage1_enter_flash_tbl, 0x16, link_to(stage1_boss::D_0025FA70)),
    link_store(stage1_enter_flash_tbl, 0x24, link_to(stage1_boss::stage1_boss_start_table)),
    link_store(stage1_enter_flash_tbl, 0x32, link_to(stage1_boss::stage1_boss_start_table_2)),
    link_store(stage1_enter_flash_tbl, 0x40, link_to(stage1_boss::stage1_boss_start_table_3)),
    link_store(stage4_flash_palettes_tbl, 0x08, link_to(stage4_boss_enter_flash_at_4)),
    link_store(stage4_flash_palettes_tbl, 0x16, link_to(stage4_boss_enter_flash_at_11)),
    link_store(stage4_fade_palettes_tbl, 0x06, link_to(palette_black)),
    link_store(stage4_enter_flash_tbl, 0x08, link_to(stage4_boss_enter_flash_at_4)),
    link_store(stage4_enter_flash_tbl, 0x16, link_to(stage4_boss_enter_flash_at_11)),
    link_store(stage4_enter_flash_tbl, 0x24, link_to(stage4_boss_enter_flash_at_18)));

// The stage-2 boss's palette scripts: the entrance flash's six targets, the fade-out's six
// (black) and the final flash's two.
constexpr LinkTable stage2_enter_flash_tbl = link_table(stage2_boss_enter_flash);
// All six of its links share the single palette_black table, so only the offset differs between
// its rows.
constexpr LinkTable stage2_fade_palettes_tbl = link_table(stage2_boss_fade_palettes);
constexpr LinkTable stage2_flash_palettes_tbl = link_table(stage2_boss_flash_palettes);
// The offsets are decimal here but follow the same spacing as the hexadecimal ones above: the
// sixth entrance link is at 8 + 14 * 5 = 78, and the sixth fade link at 6 + 12 * 5 = 66.
constexpr auto stage2_boss_links = link_rows(
    link_store(stage2_enter_flash_tbl, 8, link_to(stage2_boss_palettes[0])),
    link_store(stage2_enter_flash_tbl, 22, link_to(stage2_boss_palettes[1])),
    link_store(stage2_enter_flash_tbl, 36, link_to(stage2_boss_palettes[2])),
    link_store(stage2_enter_flash_tbl, 50, link_to(stage2_boss_palettes[3])),
    link_store(stage2_enter_flash_tbl, 64, link_to(stage2_boss_palettes[4])),
    link_store(stage2_enter_flash_tbl, 78, link_to(stage2_boss_palettes[5])),
    link_store(stage2_fade_palettes_tbl, 6, link_to(palette_black)),
    link_store(stage2_fade_palettes_tbl, 18, link_to(palette_black)),
    link_store(stage2_fade_palettes_tbl, 30, link_to(palette_black)),
    link_store(stage2_fade_palettes_tbl, 42, link_to(palette_black)),
    link_store(stage2_fade_palettes_tbl, 54, link_to(palette_black)),
    link_store(stage2_fade_palettes_tbl, 66, link_to(palette_black)),
    link_store(stage2_flash_palettes_tbl, 8, link_to(stage2_boss_flash_targets[0])),
    link_store(stage2_flash_palettes_tbl, 22, link_to(stage2_boss_flash_targets[1])));

// Both entries carry the same name, so a caller can tell them apart only by position or by their
// rows.
constexpr LinkStoreList lists[] = {{"startup_pointers_store_b", boss_links},
                                   {"startup_pointers_store_b", stage2_boss_links}};

}  // namespace

std::span<const LinkStoreList> startup_pointers_store_b_lists() { return lists; }

// Runs the batches in the order they have in lists, but names each one itself, so a new batch has
// to be added in both places.
void startup_pointers_store_b() {
    link_stores_run(boss_links);
    link_stores_run(stage2_boss_links);
}
