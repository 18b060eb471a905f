/*
 * Ties five debris tables to the patterns they point at. One constexpr list of link stores is
 * built here and used twice: debris_frame_addresses_init runs it, and
 * debris_frame_addresses_init_lists hands it out under its name, so a changed row reaches both
 * together.
 */
#include "game/tables/pointer_tables.hpp"

#include "game/enemies/effects_tables.hpp"
#include "game/tables/tables_local.hpp"

namespace {

// Enemies: debris_random_patterns_8 to debris_random_patterns_12, one link each at +6, to
// debris_pattern_0 to debris_pattern_4 in that order. Unchecked.
constexpr LinkTable debris_pattern_8_tbl = link_table(debris_random_patterns_8);
constexpr LinkTable debris_pattern_9_tbl = link_table(debris_random_patterns_9);
constexpr LinkTable debris_pattern_10_tbl = link_table(debris_random_patterns_10);
constexpr LinkTable debris_pattern_11_tbl = link_table(debris_random_patterns_11);
constexpr LinkTable debris_pattern_12_tbl = link_table(debris_random_patterns_12);
// The target's number is the source's less 8: debris_random_patterns_10 links to debris_pattern_2.
constexpr auto debris_frame_links =
    link_rows(link_store(debris_pattern_8_tbl, DEBRIS_PATTERN_LINK, link_to(debris_pattern_0)),
              link_store(debris_pattern_9_tbl, DEBRIS_PATTERN_LINK, link_to(debris_pattern_1)),
              link_store(debris_pattern_10_tbl, DEBRIS_PATTERN_LINK, link_to(debris_pattern_2)),
              link_store(debris_pattern_11_tbl, DEBRIS_PATTERN_LINK, link_to(debris_pattern_3)),
              link_store(debris_pattern_12_tbl, DEBRIS_PATTERN_LINK, link_to(debris_pattern_4)));

constexpr LinkStoreList lists[] = {{"debris_frame_addresses_init", debris_frame_links}};

}  // namespace

// The span views an array of static storage, so it stays valid after the call.
std::span<const LinkStoreList> debris_frame_addresses_init_lists() { return lists; }

void debris_frame_addresses_init() { link_stores_run(debris_frame_links); }
