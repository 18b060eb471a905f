#include "game/tables/pointer_tables.hpp"

#include "game/tables/tables_local.hpp"

namespace {

// Enemies: debris_random_patterns_8 to debris_random_patterns_12, one link each at +6, to
// debris_pattern_0 to debris_pattern_4 in that order. Unchecked.
constexpr auto debris_frame_links = link_rows();

constexpr LinkStoreList lists[] = {{"debris_frame_addresses_init", debris_frame_links}};

}  // namespace

std::span<const LinkStoreList> debris_frame_addresses_init_lists() { return lists; }

void debris_frame_addresses_init() { link_stores_run(debris_frame_links); }
