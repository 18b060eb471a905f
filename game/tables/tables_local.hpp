#pragma once
// Internals of the link-store files: each file that keeps lists of link stores hands them to
// link_store_lists() through one of these.

#include <span>

#include "game/tables/pointer_tables.hpp"

std::span<const LinkStoreList> pointer_tables_init_lists();
std::span<const LinkStoreList> table_checks_lists();
std::span<const LinkStoreList> startup_pointers_store_a_lists();
std::span<const LinkStoreList> startup_pointers_store_b_lists();
std::span<const LinkStoreList> debris_frame_addresses_init_lists();
std::span<const LinkStoreList> spark_and_wreck_frame_addresses_init_lists();
