#include "game/tables/pointer_tables.hpp"

#include "game/tables/tables_local.hpp"

namespace {

// Step 4. Bosses, unchecked, in this order: stage1_boss_blast_flash, stage1_boss_final_flash,
// stage1_boss_enter_flash, D_0026ED10, D_0028DC68, D_0028DC6C, stage4_boss_flash_palettes,
// stage4_boss_fade_palettes, stage4_boss_enter_flash.
constexpr auto boss_links = link_rows();

constexpr LinkStoreList lists[] = {{"startup_pointers_store_b", boss_links}};

}  // namespace

std::span<const LinkStoreList> startup_pointers_store_b_lists() { return lists; }

void startup_pointers_store_b() { link_stores_run(boss_links); }
